// Mail over SMTP, SMS through the sender program's exchange folder, message templates filled from data sets,
// the SMS counter text and calls through a virtual PBX web API.

#include "general/RyGenelU.h"
#include "general/RyGenelU_Http.h"
#include "general/RyGenelU_Text.h"

#include "core/SystemSettings.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/net/Smtp.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextFile.h"
#include "platform/win/DriveMap.h"
#include "platform/win/Process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkRequest>
#include <QThread>
#include <QUrl>

namespace general {

namespace {

// The exchange with the sender: OtomatikSMSGonder writes a message file into the SMS folder,
// starts this program and, once none of that name runs, looks for one of the two reply files. The
// mere presence of the ok file means success; only the error file is opened.
const QString SmsProgram = QStringLiteral("smsserver.exe");
const QString SmsOk = QStringLiteral("smsok.txt");
const QString SmsError = QStringLiteral("smserror.txt");
// Polls of a running sender before it is ended, and ends tried before giving up.
constexpr int SmsPollsBeforeEnd = 20;
constexpr int SmsEndTries = 5;

// Runs twice in a send: before the start, so that a reply left by an earlier send is not taken for
// this one's, and again when the method is left. A file that is not there is no error.
void RemoveReplies(const QDir& exchange) {
    QFile::remove(exchange.filePath(SmsOk));
    QFile::remove(exchange.filePath(SmsError));
}

} // namespace

// --- mail ----------------------------------------------------------------------------------------------

QString TRyGenelCmp::OtmMailGonder(const QString& MailSunucu, const QString& GoruntuAdi, const QString& MailAdresi,
                                   const QString& KullaniciAdi, const QString& KullaniciPwd, const QString& Alici,
                                   const QString& Konu, const QString& Mesaj, int Port, bool SSL,
                                   const rtl::TStrings* AAttachments) {
    // A null list counts as no attachments. The names are only copied into a QStringList; the
    // overload below does the work.
    QStringList files;
    for (int i = 0; AAttachments && i < AAttachments->Count(); ++i)
        files << AAttachments->Strings(i);
    return OtmMailGonder(MailSunucu, GoruntuAdi, MailAdresi, KullaniciAdi, KullaniciPwd, Alici, Konu, Mesaj, Port, SSL,
                         files);
}

// Fills one net::MailMessage and sends it in a single call. The result is empty on success;
// otherwise it is a text for the user, the translated word for error, the time and what SendMail
// reported, so callers test for an empty text and not for an exception.
QString TRyGenelCmp::OtmMailGonder(const QString& MailSunucu, const QString& GoruntuAdi, const QString& MailAdresi,
                                   const QString& KullaniciAdi, const QString& KullaniciPwd, const QString& Alici,
                                   const QString& Konu, const QString& Mesaj, int Port, bool SSL,
                                   const QStringList& AAttachments) {
    net::MailMessage m;
    m.Host = MailSunucu.trimmed();
    m.Port = Port;
    m.Tls = SSL;
    m.UserName = KullaniciAdi;
    m.Password = KullaniciPwd;
    m.FromName = GoruntuAdi.trimmed();
    m.FromAddress = MailAdresi;
    m.ReplyTo = MailAdresi;
    m.To = Alici;
    m.Subject = Konu;
    // The bare opening html tag, in upper or lower case, decides the format. A tag that carries
    // attributes does not match, and such a message goes out as plain text.
    if (Mesaj.toLower().contains(QLatin1String("<html>"))) {
        // With an HTML message the plain part holds just this fixed text, so a mail reader that
        // shows plain text does not get the message itself.
        m.PlainText = QStringLiteral("HTML MESSAGE");
        m.HtmlText = Mesaj;
    } else {
        m.PlainText = Mesaj;
    }
    for (const QString& file : AAttachments)
        m.Attachments << win::LocalPath(file);
    m.TimeoutMs = core::settings::MailTimeoutMs();
    const QString error = net::SendMail(m);
    if (error.isEmpty()) return QString();
    return _(QStringLiteral("Hata")) + QStringLiteral(" : ") +
           rtl::FormatDateTime(QStringLiteral("dd.mm.yyyy:hh:nn "), rtl::Now()) + error;
}

// --- SMS -----------------------------------------------------------------------------------------------

QString TRyGenelCmp::OtomatikSMSGonder(const QString& SMSAppFolder, const QString& Alici, const QString& Mesaj) {
    // CepTelKontrol marks a bad number with a question mark in its result. The result is used for
    // this test only; the message file gets Alici as it was passed.
    if (CepTelKontrol(Alici).contains(QLatin1Char('?')))
        return _(QStringLiteral("Cep telefonu numarası girilmemiş veya hatalı")) + QStringLiteral(" - ") + Alici;
    // Waits go through SmsSleep when it is set, so the waiting below can be replaced; without it
    // the calling thread is blocked.
    const auto sleep = [this](int ms) {
        if (SmsSleep)
            SmsSleep(ms);
        else
            QThread::msleep(ulong(ms));
    };

    // The message file is built of lines, so line breaks inside the text or the recipient are
    // turned to blanks first; otherwise one message would spread over several lines.
    const QString text = CepTelHarfDuzelt(ops::LineBreaksToBlanks(Mesaj));
    const QString recipient = ops::LineBreaksToBlanks(Alici);
    // Two lines: the text, then the recipient twice with a bar after each. Text "Hello" for
    // recipient N gives "Hello", CRLF, "N|N|", CRLF, all in the ANSI code page.
    const QByteArray content = rtl::UnicodeToAnsi(text + QStringLiteral("\r\n") + recipient + QLatin1Char('|') +
                                                  recipient + QStringLiteral("|\r\n"));
    // The folder names are joined without a separator, here and for the program below, so
    // SMSAppFolder has to end with one.
    const QDir exchange(win::LocalPath(SMSAppFolder + QStringLiteral("SMS")));
    // In this format mm is the month and nn the minutes; zzz adds milliseconds, so sends at
    // different moments get different names.
    const QString fileName =
        rtl::FormatDateTime(QStringLiteral("yyyymmddhhnnsszzz"), rtl::Now()) + QStringLiteral(".txt");
    // The reply files go at the end of every road from here on.
    struct RepliesRemover {
        // A reference, so `exchange` has to outlive the guard. It does, being declared earlier:
        // locals are destroyed in reverse order.
        const QDir& exchange;
        ~RepliesRemover() { RemoveReplies(exchange); }
    } removeAtEnd{exchange};
    QDir().mkpath(exchange.absolutePath());
    // When the file cannot be written the sender is not started at all.
    if (!rtl::TrySaveBytesToFile(exchange.filePath(fileName), content))
        return _(QStringLiteral("Mesaj gönderilemedi."));
    // Has to come before the start: a leftover smsok.txt would turn a failed send into a success.
    RemoveReplies(exchange);

    const QString program = win::LocalPath(SMSAppFolder + SmsProgram);
    if (!QFileInfo::exists(program))
        return _(QStringLiteral("SmsServer.exe programı bulunamadı. Bu programı Cd nizdeki RY_ARAC klasöründen veya "
                                "internet sitemizden edinebilirsiniz."));

    // An empty result means sent; every other outcome is a text for the user.
    QString result;
    qint64 sender = 0;
    // The sender gets the bare file name, not the path, and its own folder as working directory.
    if (!win::StartDetached(program, {QStringLiteral("TOPLUSMS_SILENT"), fileName}, sender,
                            win::LocalPath(SMSAppFolder))
             .Started) {
        result = _(QStringLiteral("Mesaj gönderilemedi."));
    } else {
        // A count of zero is read as "finished" below, so the sender gets two seconds before the
        // first count.
        sleep(2000);
        int polls = 0;
        int ends = 0;
        while (true) {
            // The replies are looked at only after the sender is gone. The count goes by program
            // name, so another running copy keeps the wait going as well.
            if (CalisanProgramSay(SmsProgram) == 0) {
                if (QFileInfo::exists(exchange.filePath(SmsOk))) {
                    result.clear();
                } else if (QFileInfo::exists(exchange.filePath(SmsError))) {
                    rtl::TStringList reply;
                    try {
                        reply.LoadFromFile(exchange.filePath(SmsError));
                        result = reply.Values(QStringLiteral("DESCRIPTION"));
                    } catch (const rtl::Exception&) {
                        result = _(QStringLiteral("Mesaj gönderilemedi."));
                    }
                } else {
                    result = _(QStringLiteral("Mesaj gönderilemedi."));
                }
                break;
            }
            sleep(500);
            // The 21st poll is the first over the limit, about 12.5 seconds after the start (2 s +
            // 21 x 0.5 s). `polls` is not reset, so each later pass ends the sender again: polls
            // 21 to 25 make the five tries, and poll 26 gives up.
            if (++polls > SmsPollsBeforeEnd) {
                // Only the sender started here is ended; one that never goes ends the wait.
                if (++ends > SmsEndTries) {
                    result = _(QStringLiteral("Mesaj gönderilemedi."));
                    break;
                }
                win::EndProgram(sender, 5000);
                sleep(2000);
            }
        }
    }
    return result;
}

// Long messages are off unless smsayar.txt in the program folder can be read and holds exactly
// "True" for this name; the comparison is case-sensitive, so "true" leaves them off.
bool TRyGenelCmp::UzunSmsAktif() {
    const QString file = ProgramDizini() + QStringLiteral("smsayar.txt");
    if (!QFileInfo::exists(win::LocalPath(file))) return false;
    rtl::TStringList settings;
    try {
        settings.LoadFromFile(win::LocalPath(file));
    } catch (const rtl::Exception&) {
        return false;
    }
    return settings.Values(QStringLiteral("KARAKTERSAYISISERBEST")) == QLatin1String("True");
}

QString TRyGenelCmp::SmsMemoLabelCaption(const QString& SmsMesaji, bool IzinLinkiGonder) {
    // 66 characters are counted in for the permission link, which is not part of SmsMesaji yet.
    const qsizetype n = SmsMesaji.size() + (IzinLinkiGonder ? 66 : 0);
    if (UzunSmsAktif()) {
        // Rounds up to whole messages of 160: 160 characters give 1, 161 give 2, and an empty text
        // gives 0.
        const qsizetype count = n / 160 + (n % 160 ? 1 : 0);
        return QString::number(n) + QLatin1Char(' ') + _(QStringLiteral("karakter")) + QLatin1Char(' ') +
               QString::number(count) + QLatin1Char(' ') + _(QStringLiteral("SMS"));
    }
    // The characters left, which turn negative past the limit: 100 characters plus the link make
    // 166 and show "-6/160".
    return QString::number(160 - n) + QStringLiteral("/160");
}

// --- templates -----------------------------------------------------------------------------------------

QString TRyGenelCmp::MakeMailSMSSablon(const QString& ASablon, const QStringList& ATableNames,
                                       const QList<db::TDataSet*>& ADataSets, bool ARaise, QChar AStart, QChar AEnd) {
    QString result = ASablon;
    // Left to right: what is before `from` is final, so a value that holds the start character is kept as it is.
    qsizetype from = 0;
    // Each pass handles one start character and moves `from` on or shortens the text, so the loop
    // ends when no start character is left.
    while (true) {
        const qsizetype s = result.indexOf(AStart, from);
        if (s < 0) break;
        const qsizetype e = result.indexOf(AEnd, s + 1);
        if (e < 0) {
            // A start character with no end after it is dropped and the rest kept: "a[b" becomes
            // "ab".
            result.remove(s, 1);
            from = s;
            continue;
        }
        const QString inner = result.mid(s + 1, e - s - 1);
        // The first dot splits table from field: "T.A.B" is field "A.B" of table "T". Without a
        // dot the table name is empty and matches only an empty entry in ATableNames.
        const qsizetype dot = inner.indexOf(QLatin1Char('.'));
        const QString table = dot < 0 ? QString() : inner.left(dot);
        const QString field = dot < 0 ? inner : inner.mid(dot + 1);
        db::TDataSet* ds = nullptr;
        // Names and data sets belong together by position; surplus entries of the longer list are
        // ignored, and the first name that matches wins.
        for (qsizetype i = 0; i < ATableNames.size() && i < ADataSets.size(); ++i)
            if (ATableNames.at(i).compare(table, Qt::CaseInsensitive) == 0) {
                ds = ADataSets.at(i);
                break;
            }
        QString value;
        if (ds) {
            if (db::TField* f = ds->FindField(field))
                value = f->DisplayText();
            else if (ARaise)
                throw rtl::Exception(_(QStringLiteral("Tanımlanamayan Alan Adı : ")) + QStringLiteral("\r\n") + field);
        } else if (ARaise) {
            // Also raised when the name matches but its data set is null. Without ARaise an
            // unknown table or field simply leaves nothing in the placeholder's place.
            throw rtl::Exception(_(QStringLiteral("Tanımlanamayan Tablo Adı : ")) + QStringLiteral("\r\n") + table);
        }
        // Later occurrences of the same placeholder get the same value as the scan reaches them; the values
        // put in are not read again.
        result = result.left(s) + value + result.mid(e + 1);
        // Continues behind the inserted value: a placeholder at 6 replaced by a value of 3
        // characters resumes at 9.
        from = s + value.size();
    }
    return result;
}

// --- virtual PBX ---------------------------------------------------------------------------------------

QString TRyGenelCmp::SanalSantralCagri(const QString& ApiUrl, const QString& Numara, QObject* HintCtrl) {
    // Keeps ASCII digits only, so "+1 (2) 3-4" becomes "1234".
    QString digits;
    for (QChar c : Numara)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
    const bool kobikom = ApiUrl.contains(core::settings::KobikomDomain(), Qt::CaseInsensitive);
    const QString prefix = kobikom ? QStringLiteral("Kobikom ") : QString();
    const QString kobikomSent = QStringLiteral("Kobikom telefon çağrısı isteği gönderildi.\r\n");

    http::Answer answer;
    // Here the whole setting is the address of a GET request; the time-out of 0 selects the HTTP
    // time-out setting.
    if (!kobikom) {
        QString address = ApiUrl;
        address.replace(QLatin1String("[PHONE]"), digits);
        QNetworkRequest request{QUrl(address.trimmed())};
        answer = http::Send(nullptr, request, "GET", QByteArray(), 0, core::settings::HttpConnectTimeoutMs());
    } else {
        // For this provider the setting is an address followed directly by a JSON object; the
        // first brace separates them. Without a brace there are no members to send.
        const qsizetype brace = ApiUrl.indexOf(QLatin1Char('{'));
        const QString address = brace < 0 ? ApiUrl : ApiUrl.left(brace);
        QString body = brace < 0 ? QString() : ApiUrl.mid(brace);
        body.replace(QLatin1String("[PHONE]"), digits);
        const std::unique_ptr<rtl::TStringList> members = ops::ParseSimpleJson(body);
        QNetworkRequest request{QUrl(address.trimmed())};
        request.setRawHeader("API", members->Values(QStringLiteral("ApiKey")).toUtf8());
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        QByteArrayList fields;
        // Starts at the second member: the first is taken to be ApiKey, which travels in the
        // header. The header finds it by name but this loop skips by position, so ApiKey has to
        // stand first in the setting.
        for (int i = 1; i < members->Count(); ++i) {
            const QString line = members->Strings(i);
            // Only the first equals sign separates: "a=b=c" is sent as a=b%3Dc. A line without one
            // becomes a name with an empty value.
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            fields << QUrl::toPercentEncoding(line.left(eq < 0 ? line.size() : eq)) + '=' +
                          QUrl::toPercentEncoding(eq < 0 ? QString() : line.mid(eq + 1));
        }
        // Both limits are 1,000,000 ms, nearly 17 minutes, and the caller waits in this call for
        // as long.
        answer = http::Send(nullptr, request, "POST", fields.join('&'), 1000000, 1000000);
    }
    if (!answer.ok) {
        MesajBilgi(_(prefix + QStringLiteral("Sanal santral bağlantısı yapılamadı. API linkinin doğruluğunu kontrol "
                                             "ediniz.")) +
                       QStringLiteral("\r\n") + answer.error,
                   1, nullptr);
        // An empty id therefore stands for a failed request as well as for an answer without a
        // usable id.
        return QString();
    }
    QString id = ops::ParseSimpleJson(QString::fromUtf8(answer.body))->Values(QStringLiteral("uniqueId"));
    if (id == QLatin1String("<unknown>")) id.clear();
    const QString sent = kobikom ? kobikomSent : QStringLiteral("Telefon çağrısı isteği gönderildi.\r\n");
    // Type 2 allows a balloon on HintCtrl, whereas the failure message above uses type 1 and
    // forces a box.
    MesajBilgi(_(sent + _(QStringLiteral("Çağrı başlatılmadı ise ayarlarını kontrol ediniz ya da tekrar deneyiniz."))),
               2, HintCtrl);
    return id;
}

} // namespace general
