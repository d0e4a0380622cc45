// SMS through the sender program's exchange folder (a fake sender program stands in), the long-SMS switch,
// the counter text under an SMS editor, and message templates filled from data sets.

#include "GeneralTestSupport.h"

#include "general/RyGenelU.h"
#include "platform/db/Fields.h"
#include "platform/db/MemData.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"

#include "support/SmsSenderLock.h"

#include <QDeadlineTimer>
#include <QThread>
#include <gtest/gtest.h>

using namespace general;

namespace {

// InstallSender copies the fake program to this name and CalisanProgramSay counts running programs
// by it, so both must use the same text.
const QString SenderName = QStringLiteral("smsserver.exe");

// Members are destroyed in reverse order, so senderLock, declared first, is released after the
// component and the temporary folder are gone.
class SmsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The message file is named after the clock, so a fixed time gives a known name:
        // 2026-12-16 10:30:15.123 becomes 20261216103015123.txt. Messages sent within one test
        // therefore share one file.
        rtl::SetClock([] { return rtl::EncodeDateTime(2026, 12, 16, 10, 30, 15, 123); });
        folder = home.dir.path() + QStringLiteral("/SmsApp/");
        QDir().mkpath(folder);
    }
    // The clock belongs to the whole process; without the reset, later tests would still see the
    // fixed time.
    void TearDown() override { rtl::ResetClock(); }

    void InstallSender() {
        ASSERT_TRUE(QFile::copy(QStringLiteral(FAKESMS_PATH), folder + SenderName));
        QFile(folder + SenderName).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The waits of the poll are recorded; while `waitForSender`, each lasts until no sender runs any more.
    void RecordWaits(bool waitForSender) {
        cmp.SmsSleep = [this, waitForSender](int ms) {
            waits.push_back(ms);
            if (!waitForSender) return;
            // The limit of 60 seconds keeps a sender that hangs from blocking the run; the count
            // of running senders checked after the call then fails instead.
            const QDeadlineTimer deadline(60000);
            while (cmp.CalisanProgramSay(SenderName) > 0 && !deadline.hasExpired())
                QThread::msleep(10);
        };
    }
    QString Exchange(const QString& name) const { return folder + QStringLiteral("SMS/") + name; }

    SmsSenderLock senderLock;
    TempProgramFolder home;
    TRyGenelCmp cmp{nullptr};
    QString folder;
    std::vector<int> waits;
};

} // namespace

// One test: the sender is found by its program name, so no other sender may run meanwhile.
TEST_F(SmsTest, TheSenderAnswersOkErrorOrNothing) {
    InstallSender();
    const QString file = QStringLiteral("20261216103015123.txt");
    struct Case {
        const char* what;
        QString message;
        bool senderAnswers;
        QString expected;
        std::vector<int> waits;
    } cases[] = {
        {"sent", QStringLiteral("Sayın müşterimiz,\r\nborcunuz ödendi.\nTeşekkürler"), true, QString(), {2000}},
        {"sender's error", QStringLiteral("HATA"), true, QStringLiteral("Kontör yetersiz"), {2000}},
        {"no answer", QStringLiteral("BEKLE"), false, QStringLiteral("Mesaj gönderilemedi."), {}},
    };
    // The full wait without an answer: 2000 ms at first, 21 polls of 500 ms, then a last 2000 ms,
    // 14500 ms in all. An answered message needs just the first 2000, since the hook lets the
    // sender finish within that wait.
    std::vector<int> noAnswer{2000};
    for (int i = 0; i < 21; ++i)
        noAnswer.push_back(500);
    noAnswer.push_back(2000);
    cases[2].waits = noAnswer;

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture lives through all three cases, so the waits of the case before must go
        // first.
        waits.clear();
        RecordWaits(c.senderAnswers);
        // Answers left over from an earlier message never count.
        WriteFile(Exchange(QStringLiteral("smsok.txt")), "OK\r\n");
        EXPECT_EQ(cmp.OtomatikSMSGonder(folder, QStringLiteral("0532 123 45 67"), c.message), c.expected);
        EXPECT_EQ(waits, c.waits);
        // This matters most for the case without an answer, where the hook did not wait for the
        // process: the call must not leave a sender running.
        EXPECT_EQ(cmp.CalisanProgramSay(SenderName), 0);
        EXPECT_FALSE(QFileInfo::exists(Exchange(QStringLiteral("smsok.txt"))));
        EXPECT_FALSE(QFileInfo::exists(Exchange(QStringLiteral("smserror.txt"))));
        EXPECT_EQ(QString::fromUtf8(ReadFile(Exchange(QStringLiteral("args.txt")))),
                  QStringLiteral("TOPLUSMS_SILENT\n") + file);
    }
    // The last message file: the text on one line in the ANSI code page, then the recipient twice.
    EXPECT_EQ(ReadFile(Exchange(file)),
              rtl::UnicodeToAnsi(QStringLiteral("BEKLE\r\n0532 123 45 67|0532 123 45 67|\r\n")));
}

TEST_F(SmsTest, TheMessageFileHoldsOneLineInTheAnsiCodePage) {
    // InstallSender is not called here, so the call ends with the text for a missing program. The
    // message file is written all the same, and no wait takes place.
    RecordWaits(false);
    const QString expected =
        QStringLiteral("SmsServer.exe programı bulunamadı. Bu programı Cd nizdeki RY_ARAC klasöründen "
                       "veya internet sitemizden edinebilirsiniz.");
    EXPECT_EQ(
        cmp.OtomatikSMSGonder(folder, QStringLiteral("05321234567"), QStringLiteral("Ödeme\r\nalındı\rşimdi\nbitti")),
        expected);
    const QByteArray bytes = ReadFile(Exchange(QStringLiteral("20261216103015123.txt")));
    // Both lines end in CR LF, so splitting at LF leaves a CR on each and an empty third part
    // after the last break.
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_EQ(lines.size(), 3) << bytes.toStdString();
    // CR LF, a lone CR and a lone LF each become one blank. The expected text goes through
    // CepTelHarfDuzelt too, so the test does not depend on which letters that method changes.
    EXPECT_EQ(lines[0], rtl::UnicodeToAnsi(cmp.CepTelHarfDuzelt(QStringLiteral("Ödeme alındı şimdi bitti"))) + '\r');
    EXPECT_EQ(lines[1], "05321234567|05321234567|\r");
    EXPECT_TRUE(waits.empty());
}

// The sender's reply files go on every road after the message file, also when that file cannot be written.
TEST_F(SmsTest, ReplyFilesAreDeletedWhenTheMessageFileCannotBeWritten) {
    RecordWaits(false);
    // A folder of the same name makes opening the file fail whatever rights the user has. It works
    // because the fixed clock makes the name known beforehand.
    ASSERT_TRUE(QDir().mkpath(Exchange(QStringLiteral("20261216103015123.txt")))); // a folder in its place
    WriteFile(Exchange(QStringLiteral("smsok.txt")), "eski");
    WriteFile(Exchange(QStringLiteral("smserror.txt")), "DESCRIPTION=eski");
    // No sender is installed here either, yet the answer is not the one for a missing program: the
    // failed write is reported first.
    EXPECT_EQ(cmp.OtomatikSMSGonder(folder, QStringLiteral("05321234567"), QStringLiteral("metin")),
              QStringLiteral("Mesaj gönderilemedi."));
    EXPECT_FALSE(QFileInfo::exists(Exchange(QStringLiteral("smsok.txt"))));
    EXPECT_FALSE(QFileInfo::exists(Exchange(QStringLiteral("smserror.txt"))));
    EXPECT_TRUE(waits.empty());
}

TEST_F(SmsTest, AWrongNumberWritesNothing) {
    EXPECT_EQ(cmp.OtomatikSMSGonder(folder, QStringLiteral("12"), QStringLiteral("metin")),
              QStringLiteral("Cep telefonu numarası girilmemiş veya hatalı - 12"));
    // SetUp makes the outer folder but not SMS, so its absence shows that the number is checked
    // before anything is created.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("SMS")));
}

TEST_F(SmsTest, CounterTextFollowsTheLongSmsSwitch) {
    // The opt-out text counts as 66 characters: 160 - 100 - 66 = -6 without the long-SMS switch,
    // and 94 + 66 = 160, still one SMS, with it. The switch needs the exact spelling "True";
    // "true" leaves it off.
    struct Case {
        const char* settings; // null: no settings file
        int length;
        bool optOut;
        QString expected;
    } cases[] = {
        {nullptr, 100, true, QStringLiteral("-6/160")},
        {nullptr, 0, false, QStringLiteral("160/160")},
        {"KARAKTERSAYISISERBEST=true\r\n", 10, false, QStringLiteral("150/160")},
        {"KARAKTERSAYISISERBEST=True\r\n", 170, false, QStringLiteral("170 karakter 2 SMS")},
        {"X=1\r\nKARAKTERSAYISISERBEST=True\r\n", 160, false, QStringLiteral("160 karakter 1 SMS")},
        {"KARAKTERSAYISISERBEST=True\r\n", 94, true, QStringLiteral("160 karakter 1 SMS")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        const QString file = cmp.ProgramDizini() + QStringLiteral("smsayar.txt");
        QFile::remove(file);
        if (c.settings) WriteFile(file, c.settings);
        // Just the long form of the caption contains "SMS", so the expected caption also tells
        // which state of the switch is expected.
        EXPECT_EQ(cmp.UzunSmsAktif(), c.expected.contains(QLatin1String("SMS")));
        EXPECT_EQ(cmp.SmsMemoLabelCaption(QString(c.length, QLatin1Char('a')), c.optOut), c.expected);
    }
}

TEST(MailSmsTemplate, PlaceholdersAreFilledFromTheirDataSets) {
    TRyGenelCmp cmp{nullptr};
    db::TMemoryData cari;
    for (const char* name : {"UNVAN", "BAKIYE"}) {
        auto* f = new db::TStringField(&cari);
        f->SetFieldName(QString::fromLatin1(name));
        f->SetSize(40);
        f->SetDataSet(&cari);
    }
    cari.Open();
    cari.Append();
    // The value holds brackets of its own. They must come out unchanged, which shows that
    // filled-in text is not searched for placeholders again.
    cari.FieldByName(QStringLiteral("UNVAN"))->SetAsString(QStringLiteral("Çelik [A.Ş.]"));
    cari.FieldByName(QStringLiteral("BAKIYE"))->SetAsString(QStringLiteral("1.250,00"));
    cari.Post();
    // The two lists run in parallel: names[i] is the table name that placeholders use for sets[i],
    // compared without case.
    const QStringList names{QStringLiteral("Cari")};
    const QList<db::TDataSet*> sets{&cari};

    // With the flag false, an unknown table, an unknown field or a name without a table becomes
    // empty text. An opening bracket that is not closed is dropped and the text after it stays.
    struct Case {
        QString text, expected;
    } cases[] = {
        {"Sayın [CARI.UNVAN], bakiyeniz [cari.BAKIYE] TL. [Cari.UNVAN]",
         "Sayın Çelik [A.Ş.], bakiyeniz 1.250,00 TL. Çelik [A.Ş.]"},
        {"Eksik [ işaret", "Eksik  işaret"},
        {"[STOK.ADI] yok, [Cari.YOK] boş, [UNVAN] tablosuz", " yok,  boş,  tablosuz"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cmp.MakeMailSMSSablon(c.text, names, sets, false, QLatin1Char('['), QLatin1Char(']')), c.expected);

    const auto raised = [&](const QString& text) {
        try {
            cmp.MakeMailSMSSablon(text, names, sets, true, QLatin1Char('['), QLatin1Char(']'));
        } catch (const rtl::Exception& e) {
            return e.Message();
        }
        return QStringLiteral("<none>");
    };
    EXPECT_EQ(raised(QStringLiteral("[Cari.YOK]")), QStringLiteral("Tanımlanamayan Alan Adı : \r\nYOK"));
    EXPECT_EQ(raised(QStringLiteral("[STOK.ADI]")), QStringLiteral("Tanımlanamayan Tablo Adı : \r\nSTOK"));
}
