// General HTTP requests and the client of the accounting product's data service: command texts, their wire
// form (base64 of UTF-8, the form field "DATA" or the GET address) and the login-post-logout road.

#include "general/RyGenelU.h"
#include "general/RyGenelU_Http.h"
#include "general/RyGenelU_Text.h"

#include "core/HelperRy.h"
#include "core/MirletSabitler.h"
#include "core/SystemSettings.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win/DriveMap.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>

namespace general {

namespace {

// Both limits are in seconds; _SDK_HttpMessage turns them into milliseconds.
constexpr int SessionTimeoutSec = 10; // login and logout
constexpr int PostingTimeoutSec = 20;

// Also the key for the translation in Send, so the "%s" must stay in the text and in its
// translations.
const QString kRefusedValue = QStringLiteral("Veri servisine gönderilecek \"%s\" değeri \"&\" içeremez.");

// A value that the command cannot carry, by its name in the command.
class ERefusedValue : public rtl::Exception {
public:
    // Carries the complete text for a caller that only shows the message. The name is kept apart
    // so that Send can put it into the translated sentence.
    explicit ERefusedValue(const QString& name)
        : rtl::Exception(QString(kRefusedValue).replace(QLatin1String("%s"), name)), Name(name) {}
    QString Name;
};

// Values are placed as they are. One holding "&" would split the command into other values, so it is
// refused; only the XML document, the command's last value, may hold it (its entity references).
QString Value(const QString& text, const char* name) {
    // For example, a company code "A&B" would reach the service as the code "A" and a further
    // parameter "B".
    if (text.contains(QLatin1Char('&'))) throw ERefusedValue(QLatin1String(name));
    return text;
}

// Sends the command that `build` makes; a refused value is told to the user, nothing is sent and the answer
// is empty, as for any failed request.
template <class Build> QString Send(TRyGenelCmp* g, QObject* client, Build build, int timeoutSec) {
    QString command;
    try {
        // Only the building of the command is covered, so the handler deals with refused values
        // and nothing else.
        command = build();
    } catch (const ERefusedValue& e) {
        // The text is translated while it still holds "%s"; with the name already in it, the
        // translation would not be found.
        g->MesajBilgi(g->_(kRefusedValue).replace(QLatin1String("%s"), e.Name), g->MesajTipi, nullptr);
        return QString();
    }
    return g->_SDK_HttpMessage(client, command, HTTP_POST, timeoutSec);
}

// The common form of the posting commands. All values go into one arg call, which fills the places
// in a single pass, so a "%1" inside the XML is not taken for a place. The document skips the "&"
// check and has its line breaks turned into blanks.
QString Posting(const char* command, const QString& pass, const QString& xml, const QString& company,
                const QString& year) {
    return QStringLiteral("&tpwd=%1&command=%2&sirketKodu=%3&calismaYili=%4&xmlValue=%5&")
        .arg(Value(pass, "tpwd"), QLatin1String(command), Value(company, "sirketKodu"), Value(year, "calismaYili"),
             ops::LineBreaksToBlanks(xml));
}

} // namespace

// --- command texts -------------------------------------------------------------------------------------

QString TRyGenelCmp::_SDK_GetLinkOrj(TMessageType AMessageType) {
    // The GET form ends in "?", because the encoded command is appended to it directly; the POST
    // form is only the server's address.
    const QString format =
        AMessageType == HTTP_GET ? QStringLiteral("http://%1:%2/getdata.html?") : QStringLiteral("http://%1:%2/");
    return format.arg(KPServer(), Server_UpdatePort);
}

QString TRyGenelCmp::_SDK_GetLoginUrl() {
    // The service is sent the MD5 form. A stored password of 32 characters, the length of an MD5
    // in hex, is taken as already hashed and sent as it is.
    const QString password = LoginUserPass.size() == 32 ? LoginUserPass : core::TUtils::MD5(LoginUserPass);
    return QStringLiteral("command=wlogin&username=%1&password=%2&devCode=%3&devPass=%4")
        .arg(Value(LoginUserName, "username"), Value(password, "password"),
             Value(core::settings::DataServiceDevCode(), "devCode"),
             Value(core::settings::DataServiceDevPass(core::settings::DataServiceDevMode()), "devPass"));
}

// ATrsfPass is the session value that SDK_Login returned.
QString TRyGenelCmp::_SDK_GetLogoutUrl(const QString& ATrsfPass) {
    return QStringLiteral("command=wlogout&tPwd=%1").arg(Value(ATrsfPass, "tPwd"));
}

// This and the builders below, down to _SDK_TeklifUrl, differ only in their command word. They
// just make the text, and may throw ERefusedValue; the SDK_ operations call them inside Send,
// which catches it.
QString TRyGenelCmp::_SDK_GetFaturaUrl(const QString& ATrsfPass, const QString& AXML, const QString& AAktifSirketKodu,
                                       const QString& AAktifCalismaYili) {
    return Posting("postxml_fatura", ATrsfPass, AXML, AAktifSirketKodu, AAktifCalismaYili);
}

QString TRyGenelCmp::_SDK_GetFaturaIptalUrl(const QString& ATrsfPass, const QString& AXML,
                                            const QString& AAktifSirketKodu, const QString& AAktifCalismaYili) {
    return Posting("postxml_faturaiptal", ATrsfPass, AXML, AAktifSirketKodu, AAktifCalismaYili);
}

QString TRyGenelCmp::_SDK_GetSiparisUrl(const QString& ATrsfPass, const QString& AXML, const QString& AAktifSirketKodu,
                                        const QString& AAktifCalismaYili) {
    return Posting("postxml_siparis", ATrsfPass, AXML, AAktifSirketKodu, AAktifCalismaYili);
}

QString TRyGenelCmp::_SDK_StokUrl(const QString& ATrsfPass, const QString& AXML, const QString& AAktifSirketKodu,
                                  const QString& AAktifCalismaYili) {
    return Posting("postxml_stok", ATrsfPass, AXML, AAktifSirketKodu, AAktifCalismaYili);
}

QString TRyGenelCmp::_SDK_GetIrsaliyeUrl(const QString& ATrsfPass, const QString& AXML, const QString& AAktifSirketKodu,
                                         const QString& AAktifCalismaYili) {
    return Posting("postxml_irsaliye", ATrsfPass, AXML, AAktifSirketKodu, AAktifCalismaYili);
}

QString TRyGenelCmp::_SDK_GetIrsaliyeIptalUrl(const QString& ATrsfPass, const QString& AXML,
                                              const QString& AAktifSirketKodu, const QString& AAktifCalismaYili) {
    return Posting("postxml_irsaliyeiptal", ATrsfPass, AXML, AAktifSirketKodu, AAktifCalismaYili);
}

QString TRyGenelCmp::_SDK_CariUrl(const QString& ATrsfPass, const QString& AXML, const QString& AAktifSirketKodu,
                                  const QString& AAktifCalismaYili) {
    return Posting("postxml_cari", ATrsfPass, AXML, AAktifSirketKodu, AAktifCalismaYili);
}

QString TRyGenelCmp::_SDK_CariHrUrl(const QString& ATrsfPass, const QString& AXML, const QString& AAktifSirketKodu,
                                    const QString& AAktifCalismaYili) {
    return Posting("postxml_carihrk", ATrsfPass, AXML, AAktifSirketKodu, AAktifCalismaYili);
}

QString TRyGenelCmp::_SDK_CariHrIptalUrl(const QString& ATrsfPass, const QString& AXML, const QString& AAktifSirketKodu,
                                         const QString& AAktifCalismaYili) {
    return Posting("postxml_carihrkiptal", ATrsfPass, AXML, AAktifSirketKodu, AAktifCalismaYili);
}

QString TRyGenelCmp::_SDK_TeklifUrl(const QString& ATrsfPass, const QString& AXML, const QString& AAktifSirketKodu,
                                    const QString& AAktifCalismaYili) {
    return Posting("postxml_teklif", ATrsfPass, AXML, AAktifSirketKodu, AAktifCalismaYili);
}

// A query, so it carries no XML document. All five values are checked, which means that a
// condition in AEkSart holding "&" is refused as well.
QString TRyGenelCmp::_SDK_CariBakiyeUrl(const QString& ATrsfPass, const QString& AAktifSirketKodu,
                                        const QString& AAktifCalismaYili, const QString& AEkSart,
                                        const QString& AField) {
    return QStringLiteral("&tpwd=%1&command=get_caribakiyeler&sirketKodu=%2&calismaYili=%3&ekSart=%4&fieldList=%5&"
                          "XMLCData=1&")
        .arg(Value(ATrsfPass, "tpwd"), Value(AAktifSirketKodu, "sirketKodu"), Value(AAktifCalismaYili, "calismaYili"),
             Value(AEkSart, "ekSart"), Value(AField, "fieldList"));
}

// --- messages ------------------------------------------------------------------------------------------

QString TRyGenelCmp::_SDK_HttpMessage(QObject* IdHttp, const QString& AData, TMessageType AMessageType, int ATimeOut) {
    // An object of another type, or null, becomes a null manager, and http::Send is then called
    // without one.
    auto* manager = qobject_cast<QNetworkAccessManager*>(IdHttp);
    // Encoded as UTF-8 first, so Turkish letters survive the trip; base64 leaves only ASCII
    // characters.
    const QByteArray data = AData.toUtf8().toBase64();
    http::Answer answer;
    if (AMessageType == HTTP_GET) {
        const QNetworkRequest request{QUrl(_SDK_GetLinkOrj(HTTP_GET) + QString::fromLatin1(data))};
        answer = http::Send(manager, request, "GET", QByteArray(), ATimeOut * 1000);
    } else {
        QNetworkRequest request{QUrl(_SDK_GetLinkOrj(HTTP_POST))};
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        // Base64 can hold "+", "/" and "=". In a form body "+" is read as a blank, so the text is
        // percent-encoded once more.
        answer = http::Send(manager, request, "POST", "DATA=" + QUrl::toPercentEncoding(QString::fromLatin1(data)),
                            ATimeOut * 1000);
    }
    if (!answer.ok) return QString();
    // The answer comes back in the same wire form; it is trimmed so that line ends around it do
    // not get into the decoding.
    return QString::fromUtf8(QByteArray::fromBase64(answer.body.trimmed()));
}

// Opens a session and returns the value that the other SDK_ calls take as ATrsfPass. An answer
// starting with "1" is a success, and its first two characters are cut off; any other answer gives
// an empty string.
QString TRyGenelCmp::SDK_Login(QObject* IdHttp) {
    const QString reply = Send(
        this, IdHttp, [this] { return _SDK_GetLoginUrl(); }, SessionTimeoutSec);
    return reply.startsWith(QLatin1Char('1')) ? reply.mid(2) : QString();
}

// Ends the session opened by SDK_Login and returns the service's answer as it came.
QString TRyGenelCmp::SDK_Logout(QObject* IdHttp, const QString& ATrsfPass) {
    return Send(
        this, IdHttp, [&] { return _SDK_GetLogoutUrl(ATrsfPass); }, SessionTimeoutSec);
}

// Makes one method for each posting: the builder runs inside Send, so a refused value ends in a
// message to the user instead of an exception. The lambda captures by reference, which is sound
// because Send calls it before returning.
#define MIRLET_SDK_POSTING(Operation, Builder)                                                                         \
    QString TRyGenelCmp::Operation(QObject* IdHttp, const QString& ATrsfPass, const QString& AXML,                     \
                                   const QString& AAktifSirketKodu, const QString& AAktifCalismaYili) {                \
        return Send(                                                                                                   \
            this, IdHttp, [&] { return Builder(ATrsfPass, AXML, AAktifSirketKodu, AAktifCalismaYili); },               \
            PostingTimeoutSec);                                                                                        \
    }
// Each line pairs an operation with its builder. A new posting needs a builder above, a line here
// and its declaration in the class.
MIRLET_SDK_POSTING(SDK_FaturaKaydet, _SDK_GetFaturaUrl)
MIRLET_SDK_POSTING(SDK_FaturaIptal, _SDK_GetFaturaIptalUrl)
MIRLET_SDK_POSTING(SDK_SiparisKaydet, _SDK_GetSiparisUrl)
MIRLET_SDK_POSTING(SDK_StokKaydet, _SDK_StokUrl)
MIRLET_SDK_POSTING(SDK_IrsaliyeKaydet, _SDK_GetIrsaliyeUrl)
MIRLET_SDK_POSTING(SDK_IrsaliyeIptal, _SDK_GetIrsaliyeIptalUrl)
MIRLET_SDK_POSTING(SDK_CariKaydet, _SDK_CariUrl)
MIRLET_SDK_POSTING(SDK_CariHrKaydet, _SDK_CariHrUrl)
MIRLET_SDK_POSTING(SDK_CariHrkIptal, _SDK_CariHrIptalUrl)
MIRLET_SDK_POSTING(SDK_TeklifKaydet, _SDK_TeklifUrl)
#undef MIRLET_SDK_POSTING

QString TRyGenelCmp::SDK_CariBakiyeleri(QObject* IdHttp, const QString& ATrsfPass, const QString& AAktifSirketKodu,
                                        const QString& AAktifCalismaYili, const QString& AEkSart,
                                        const QString& AField) {
    // Not made by the macro, since it takes a condition and a field list in place of the XML
    // document.
    return Send(
        this, IdHttp,
        [&] { return _SDK_CariBakiyeUrl(ATrsfPass, AAktifSirketKodu, AAktifCalismaYili, AEkSart, AField); },
        PostingTimeoutSec);
}

// --- general requests ----------------------------------------------------------------------------------

namespace {

// ASSL is kept for callers: an https address is always under the TLS policy, an http one never.
http::Answer PlainRequest(const QString& url, const QByteArray& verb, const QByteArray& body, int timeoutMs) {
    // Unlike the data service calls, these requests use the address as given and send the body
    // without base64.
    QNetworkRequest request{QUrl(url)};
    request.setRawHeader("Pragma", "no-cache");
    request.setRawHeader("Cache-Control", "no-cache");
    if (verb == "POST")
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/plain; charset=utf-8"));
    http::Answer answer = http::Send(nullptr, request, verb, body, timeoutMs);
    // A failed request throws here, while _SDK_HttpMessage returns an empty text and
    // PostDataToServer a marked one.
    if (!answer.ok) throw rtl::Exception(answer.error);
    return answer;
}

} // namespace

// The body goes out as UTF-8 plain text and the answer is read as UTF-8. ATimeOut is in
// milliseconds, not in seconds as for the SDK_ calls.
QString TRyGenelCmp::HTTPPostData(const QString& AUrl, const QString& ABody, bool ASSL, int ATimeOut) {
    return QString::fromUtf8(PlainRequest(AUrl, "POST", ABody.toUtf8(), ATimeOut).body);
}

QString TRyGenelCmp::HTTPGetData(const QString& AUrl, bool ASSL, int ATimeOut) {
    return QString::fromUtf8(PlainRequest(AUrl, "GET", QByteArray(), ATimeOut).body);
}

// Sends "name=value" entries as a multipart form. A name containing "file_" makes its value the
// path of a file to upload; every other entry becomes a text field.
QString TRyGenelCmp::PostDataToServer(const QString& AUrl, const QStringList& AFields, bool ASSL) {
    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const QString& entry : AFields) {
        // Split at the first "=", so the value may hold more of them: "a=b=c" gives the name "a"
        // and the value "b=c". An entry without one is a name with an empty value.
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? entry : entry.left(eq);
        const QString value = eq < 0 ? QString() : entry.mid(eq + 1);
        QString disposition = name;
        // The name stands between double quotes in the header, so a double quote inside it would
        // end it early. The file name below is treated the same way.
        disposition.replace(QLatin1Char('"'), QLatin1Char('\''));
        QHttpPart part;
        if (name.contains(QLatin1String("file_"))) {
            // The form is the file's parent, so the file stays open as long as the form needs to
            // read from it and goes away with it.
            auto* file = new QFile(win::LocalPath(value), form);
            // A missing path, a directory or a file that cannot be opened leaves out this entry
            // only; the rest of the form is still sent.
            if (!QFileInfo(file->fileName()).isFile() || !file->open(QIODevice::ReadOnly)) {
                delete file;
                continue;
            }
            QString fileName = QFileInfo(file->fileName()).fileName();
            fileName.replace(QLatin1Char('"'), QLatin1Char('\''));
            part.setHeader(QNetworkRequest::ContentDispositionHeader,
                           QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"").arg(disposition, fileName));
            part.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
            // The part reads from the open file while sending instead of loading it all into
            // memory first.
            part.setBodyDevice(file);
        } else {
            part.setHeader(QNetworkRequest::ContentDispositionHeader,
                           QStringLiteral("form-data; name=\"%1\"").arg(disposition));
            part.setBody(value.toUtf8());
        }
        form->append(part);
    }
    const http::Answer answer =
        http::SendMultipart(nullptr, QNetworkRequest{QUrl(AUrl)}, form, 0, core::settings::HttpConnectTimeoutMs());
    // Failure is reported in the text, not by an exception: callers must look for the
    // "CONNECTIONERROR" prefix, which is followed by the error.
    QString result = answer.ok ? QString::fromUtf8(answer.body) : QStringLiteral("CONNECTIONERROR") + answer.error;
    // Turns the HTML line breaks of the answer into Windows ones, so it can be shown as plain
    // text.
    result.replace(QLatin1String("<br>"), QLatin1String("\r\n"));
    return result;
}

// --- lookups -------------------------------------------------------------------------------------------

QString TRyGenelCmp::EDevletEntegratorStr(int AIntegratorIndex) {
    // The index is the position in this table, so a new name belongs at the end; one put in
    // between would shift the meaning of the later numbers. Valid indexes are 0 to 5, and any
    // other gives an empty string, as 0 does.
    static const char* const names[] = {"", "DTP", "EDM", "IZIBIZ", "QNB", "SUPER"};
    if (AIntegratorIndex < 0 || AIntegratorIndex >= int(std::size(names))) return QString();
    return QString::fromLatin1(names[AIntegratorIndex]);
}

int TRyGenelCmp::GetMirletVersion() {
    return core::Sabitler().MirletVersion();
}

} // namespace general
