/*
 * Checks how TRyGenelCmp tells the user something and what it does afterwards. A message goes to
 * the hook first; when the hook does not accept it, a box is shown, which BoxRecorder catches and
 * answers, and the exit variants then abort or return false. Other tests cover the error log, the
 * advice texts found for database errors, and the ways a lost connection or a restart ends the
 * program. Clock, main form and terminate procedure are set for the whole process, so the tests
 * that replace them put them back.
 */
#include "GeneralTestSupport.h"

#include "core/AppPaths.h"
#include "core/Cache.h"
#include "general/RyGenelU.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Process.h"
#include "support/HangGuard.h"
#include "support/restartstub/RunLog.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using general::TRyGenelCmp;

namespace {

struct HookCall {
    general::TMesajHookType kind;
    QString text;
};

// A hook that records each call and answers with `accept` and `result`.
void InstallHook(TRyGenelCmp& g, std::vector<HookCall>& calls, bool accept, int result) {
    // The call list is held by reference and must outlive the component's messages; accept and
    // result are copied, so they stay as given here.
    g.SetOnMessageHook([&calls, accept, result](bool& a, general::TMesajHookType k, const QString& t, int& r) {
        calls.push_back({k, t});
        a = accept;
        r = result;
    });
}

} // namespace

TEST(GeneralMessages, AnAcceptingHookTakesOverEveryKind) {
    TempProgramFolder home;
    BoxRecorder boxes;
    TRyGenelCmp g;
    std::vector<HookCall> calls;
    InstallHook(g, calls, true, 6);

    g.MesajBilgi("bilgi");
    // The condition is true, yet an accepted message does not abort; when the hook declines, the
    // same call raises EAbort.
    EXPECT_NO_THROW(g.MesajBilgiExit(true, "exit"));
    EXPECT_FALSE(g.MesajBilgiExitF(true, "exitf")); // accepted with a result other than 1
    // Question methods hand back the hook's result unchanged, so the 6 given to InstallHook comes
    // out.
    EXPECT_EQ(g.MesajYESNO("soru", 0, 0), 6);
    EXPECT_EQ(g.MesajGosterONAY(general::mtKayitSil, 0), 6);

    EXPECT_TRUE(boxes.boxes.empty());
    ASSERT_EQ(calls.size(), 5u);
    const std::vector<general::TMesajHookType> kinds{general::mhtMesajBilgi, general::mhtMesajBilgiExit,
                                                     general::mhtMesajBilgiExitF, general::mhtMesajYesNo,
                                                     general::mhtMesajOnay};
    for (size_t i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(calls[i].kind, kinds[i]) << i;
    EXPECT_EQ(calls[0].text, "bilgi");
    EXPECT_EQ(calls[4].text, "Bu kaydı silmek istediğinizden emin misiniz?");
}

TEST(GeneralMessages, WithoutTheHookMessagesGoToTheBox) {
    BoxRecorder boxes;
    TRyGenelCmp g;
    QCoreApplication::setApplicationName("Mirlet");
    g.MesajBilgi("Kayıt^Mtamam");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Kayıt^Mtamam"); // the caller's text as passed
    EXPECT_EQ(boxes.boxes[0].caption, "Mirlet - Bilgi");
    EXPECT_EQ(boxes.boxes[0].flags, vcl::MB_ICONINFORMATION | vcl::MB_OK);

    boxes.answer = vcl::IDNO;
    // The method adds MB_YESNO to the button and icon flags it was given and returns the box's
    // answer.
    EXPECT_EQ(g.MesajYESNO("Silinsin mi?", vcl::MB_DEFBUTTON2, vcl::MB_ICONWARNING), vcl::IDNO);
    EXPECT_EQ(boxes.boxes[1].caption, "Mirlet Soru");
    EXPECT_EQ(boxes.boxes[1].flags, vcl::MB_DEFBUTTON2 | vcl::MB_ICONWARNING | vcl::MB_YESNO);

    boxes.answer = vcl::IDCANCEL;
    EXPECT_EQ(g.MesajGosterONAY(general::mtFormClose, vcl::MB_DEFBUTTON2), vcl::IDCANCEL);
    EXPECT_EQ(boxes.boxes[2].text, "Kart üzerindeki değişiklikleri kaydetmek ister misiniz?");
    EXPECT_EQ(boxes.boxes[2].caption, "Soru");
    EXPECT_EQ(boxes.boxes[2].flags, vcl::MB_ICONQUESTION | vcl::MB_YESNOCANCEL); // default button not used
    // Deleting offers only yes and no and does keep the caller's default button. Only the flags
    // matter here, so the answer is ignored.
    g.MesajGosterONAY(general::mtKayitSil, vcl::MB_DEFBUTTON2);
    EXPECT_EQ(boxes.boxes[3].flags, vcl::MB_DEFBUTTON2 | vcl::MB_ICONQUESTION | vcl::MB_YESNO);
}

TEST(GeneralMessages, ExitAbortsAfterItsMessageUnlessTheConditionFails) {
    BoxRecorder boxes;
    TRyGenelCmp g;
    std::vector<HookCall> calls;
    InstallHook(g, calls, false, 0);

    EXPECT_NO_THROW(g.MesajBilgiExit(false, "yok"));
    EXPECT_TRUE(calls.empty()); // neither the hook nor a box
    EXPECT_TRUE(boxes.boxes.empty());

    EXPECT_THROW(g.MesajBilgiExit(true, "Ad boş olamaz"), rtl::EAbort);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Ad boş olamaz");
}

// A validation message on a control of a hidden tab sheet first brings that sheet to the front.
TEST(GeneralMessages, ValidationOnAHiddenTabSheetShowsTheSheet) {
    BoxRecorder boxes;
    TRyGenelCmp g;
    vcl::TForm form;
    auto* pages = new vcl::TPageControl(&form, &form);
    auto* first = new vcl::TTabSheet(&form, pages);
    auto* second = new vcl::TTabSheet(&form, pages);
    auto* edit = new vcl::TEdit(&form, second);
    form.show();
    // The three variants get kind 1, which keeps the message in a box. The first two abort and the
    // last returns false, but each must switch the sheet.
    const std::function<void()> messages[] = {
        [&] { EXPECT_THROW(g.MesajBilgiExit(true, "Ad boş olamaz", 1, edit), rtl::EAbort); },
        [&] { EXPECT_THROW(g.MesajBilgiExitDs(nullptr, true, "Ad boş olamaz", 1, edit), rtl::EAbort); },
        [&] { EXPECT_FALSE(g.MesajBilgiExitF(true, "Ad boş olamaz", 1, edit)); },
    };
    for (const auto& message : messages) {
        // Goes back to the first sheet, or a switch made by the previous variant would let this
        // one pass.
        pages->SetActivePage(first);
        message();
        EXPECT_EQ(pages->ActivePage(), second);
    }
    EXPECT_EQ(boxes.boxes.size(), 3u);
}

TEST(GeneralMessages, ExitFReturnsFalseWithoutAborting) {
    struct Case {
        bool sart;
        bool accept;
        int result;
        bool expected;
        size_t boxesShown;
    };
    const Case cases[] = {
        {false, false, 0, true, 0}, // no condition: True, no hook
        {true, false, 0, false, 1}, // shown, False, no abort
        {true, true, 1, true, 0},   // accepted with result 1
        {true, true, 7, false, 0},  // accepted with another result
    };
    for (const Case& c : cases) {
        // Fresh objects for each row keep box and call counts from adding up.
        BoxRecorder boxes;
        TRyGenelCmp g;
        std::vector<HookCall> calls;
        InstallHook(g, calls, c.accept, c.result);
        bool r = false;
        EXPECT_NO_THROW(r = g.MesajBilgiExitF(c.sart, "mesaj"));
        EXPECT_EQ(r, c.expected) << c.sart << c.accept << c.result;
        EXPECT_EQ(boxes.boxes.size(), c.boxesShown);
        EXPECT_EQ(calls.empty(), !c.sart);
    }
}

TEST(GeneralMessages, ErrorLogLinesUnderAnInjectedClock) {
    TempProgramFolder home;
    // Seconds are cut off, not rounded: 09:07:59 is logged as 09:07.
    rtl::SetClock([] { return rtl::EncodeDateTime(2024, 3, 5, 9, 7, 59, 0); });
    TRyGenelCmp g;
    g.LoginUserName = "AYSE";
    g.AddError("Birinci hata");
    rtl::SetClock([] { return rtl::EncodeDateTime(2024, 12, 25, 23, 45, 0, 0); });
    // A line break inside the text is written as it is, so the second line carries no time of its
    // own.
    g.AddError("İkinci\r\nsatır");
    // Resets the clock before the first assertion, as a failed ASSERT leaves the test and would
    // carry the fixed time into later tests.
    rtl::ResetClock();

    QFile f(home.home() + "Settings/Ini/AYSE/Error.Log");
    // Opened without text mode, so the CRLF line ends can be compared byte for byte.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()),
              "05.03.2024 09:07 : Birinci hata\r\n25.12.2024 23:45 : İkinci\r\nsatır\r\n");
    // Users outside the owner and group may neither read nor write the log.
    EXPECT_EQ(QFileInfo(f).permissions() & (QFile::ReadOther | QFile::WriteOther), QFile::Permissions());
}

TEST(GeneralMessages, ErrorLogNeverRaises) {
    TempProgramFolder home;
    TRyGenelCmp g;
    g.LoginUserName = "../disari"; // refused as a folder name
    EXPECT_NO_THROW(g.AddError("x"));
    // This is where Settings/Ini/../disari would have led.
    EXPECT_FALSE(QFileInfo::exists(home.home() + "Settings/disari/Error.Log"));
}

TEST(GeneralMessages, AdviceTextsByTheFirstMatchingRule) {
    TRyGenelCmp g;
    const QString nl = "\r\n";
    struct Case {
        QString message;
        QString starts;
    };
    // The first message names a lock conflict, a deadlock and a failed update at once, and one
    // advice must win. Only the beginning of each text is compared.
    const Case cases[] = {
        {"lock conflict: DEADLOCK; cannot update", "Problem  :\r\n   İşlem yapmaya"},
        {"connect time out", "Problem  :\r\n   Aktif bir internet"},
        {"Connection failed: host down", "Problem  :\r\n   Aktif bir internet"},
        {"Login failed for user 'sa'.", "Problem  :\r\n   Geçersiz kullanıcı"},
        {"Cannot delete from dataset", "Problem  :\r\n   Kayıt silmek"},
        {"sqlite: database is locked", "Yerel veritabanı üzerinde"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(g.HataMesajBul(nullptr, nullptr, c.message).startsWith(c.starts)) << c.message;

    EXPECT_EQ(g.HataMesajBul(nullptr, nullptr, "bilinmeyen"),
              "Programda bir hatayla karşılaşıldı!.." + nl + "bilinmeyen");
    // The same error in capitals finds the same advice; here the text is compared in full.
    const QString internet = g.HataMesajBul(nullptr, nullptr, "CONNECT TIME OUT");
    EXPECT_EQ(internet, "Problem  :\r\n   Aktif bir internet bağlantısı bulunamadı...\r\n\r\nÇözüm :\r\n   İşletim "
                        "sistemi internete bağlanma yönlendirmelerini inceleyiniz.");
}

// A lost server closes the application's main form, wherever the component sits: on a data module, or on another
// form, which stays.
TEST(GeneralMessages, ALostServerClosesTheApplicationsMainForm) {
    vcl::TForm main, list;
    int mainClosed = 0, listClosed = 0;
    // With caNone the form stays open, so each further message can try to close it again and be
    // counted.
    main.OnClose = [&](QObject*, vcl::TCloseAction& action) {
        ++mainClosed;
        action = vcl::caNone; // the test's program goes on
    };
    list.OnClose = [&](QObject*, vcl::TCloseAction&) { ++listClosed; };
    vcl::SetApplicationMainForm(&main);
    vcl::TObjectComponent dataModule;
    // Declared after their owners, so they are destroyed before them.
    TRyGenelCmp onModule(&dataModule), onList(&list);
    for (TRyGenelCmp* g : {&onModule, &onList})
        for (const char* message :
             {"Unable to complete network request to host \"srv\".", "Connection lost to database"})
            g->HataMesajBul(nullptr, nullptr, message);
    // Takes the address back before main goes out of scope.
    vcl::SetApplicationMainForm(nullptr);
    // Two components with two messages each give four attempts.
    EXPECT_EQ(mainClosed, 4);
    EXPECT_EQ(listClosed, 0);
}

TEST(GeneralMessages, DatabaseFileNameIsCutOutSafely) {
    TRyGenelCmp g;
    struct Case {
        QString message;
        QString file;
    };
    // The name is taken only when the I/O error text comes first and the open error follows it,
    // after either kind of line break. In the other rows a pair of empty quotes stands in its
    // place.
    const Case cases[] = {
        {"I/O error for file \"C:\\DB\\CARI.FDB\"\r\nError while trying to open file", "\"C:\\DB\\CARI.FDB\""},
        {"I/O error for file \"/srv/db/cari.fdb\"\nError while trying to open file", "\"/srv/db/cari.fdb\""},
        {"I/O error for file without quotes", "\"\""},
        {"I/O error for file \"x.fdb\" and nothing else", "\"\""},
        {"Error while trying before I/O error for file \"x\"", "\"\""},
    };
    for (const Case& c : cases) {
        const QString r = g.HataMesajBul(nullptr, nullptr, c.message);
        // Sections count from 0, so this is the third line of the advice, indented by three
        // spaces.
        EXPECT_EQ(r.section("\r\n", 2, 2), "   " + c.file) << c.message;
    }
}

TEST(GeneralMessages, UniqueViolationTextWithoutALookupConnection) {
    TRyGenelCmp g;
    // An empty answer means the message is no unique-key violation.
    EXPECT_EQ(g.UNIQUEMesajBul(nullptr, "some other error"), "");
    for (auto type : {general::dbtFirebird, general::dbtSQLServer}) {
        g.DatabaseType = type;
        // Malformed violations: the names stay empty and nothing breaks.
        for (const QString& m :
             {QString("violation of PRIMARY or UNIQUE KEY constraint"),
              QString("Violation of UNIQUE KEY constraint 'UQ_X"), QString("VIOLATION OF UNIQUE KEY CONSTRAINT")}) {
            const QString r = g.UNIQUEMesajBul(nullptr, m);
            EXPECT_TRUE(r.startsWith("Problem  :\r\n   Bu veri değeri daha önce kaydedilmiş.")) << m;
            // Nothing between the colon's blank and the line end shows that the table name stayed
            // empty.
            EXPECT_TRUE(r.contains("Veri Tablosu\t: \r\n")) << m;
        }
    }
}

TEST(GeneralMessages, LostConnectionWritesTheCacheAndExitsWithCodeZero) {
    TempProgramFolder home;
    BoxRecorder boxes;
    std::vector<int> exits;
    // Replaces the real end of the process with a list of exit codes; without it the test program
    // would end at the third call.
    auto old = general::SetTerminateProc([&](int code) { exits.push_back(code); });
    TRyGenelCmp g;

    EXPECT_FALSE(g.ConnectionLost(nullptr, "unable to complete network request")); // no connection reports open
    EXPECT_FALSE(g.ConnectionLost(nullptr, "deadlock"));
    EXPECT_TRUE(exits.empty());

    core::SettingsCache()->Add("son.islem", QStringLiteral("kayit"));
    // This text is recognised as a lost connection even with no connection object.
    EXPECT_TRUE(g.ConnectionLost(nullptr, "Bağlantı zorla kapatıldı"));
    EXPECT_EQ(exits, std::vector<int>{0});
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Dikkat : Veritabanı bağlantısı koptu!.\r\nŞimdi program kapatılacaktır.");
    QFile json(core::ExeFileNameWithExt(".json"));
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    EXPECT_TRUE(json.readAll().contains("kayit"));
    general::SetTerminateProc(old);
}

// The restart starts the running program's own file again, without arguments, wherever it lies (the program
// folder names another place), and ends the old one; a program file that cannot be started is told, and the
// program goes on after a silent abort.
TEST(GeneralMessages, ApplicationRestartStartsTheRunningProgramOrTellsWhyNot) {
    HangGuard guard("restart");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath(QStringLiteral("runs.txt"));
    // The program lies in bin while MIRLET_HOME names another folder, so a restart looking in the
    // program folder would not find it.
    const QString program = dir.filePath(QStringLiteral("bin/yeniden"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("bin"))));
    const ScopedEnv logEnv("RESTARTSTUB_LOG", log);
    const ScopedEnv home("MIRLET_HOME", dir.filePath(QStringLiteral("program")));
    const auto lines = [&] { return runlog::Lines(log); };
    // The number after run counts the arguments: the first start gets two, the restarted copy
    // none.
    const struct {
        const char* what;
        bool removed;
        QByteArrayList expected;
    } cases[] = {
        {"restarted", false, {"run 2", "run 0", "exit handler"}},
        {"cannot start",
         true,
         {"run 2", "message Program yeniden başlatılamadı:|" + program.toUtf8(), "abort", "exit handler"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round starts with an empty log, and QFile::copy does not overwrite, so the old
        // program file has to go first.
        QFile::remove(log);
        QFile::remove(program);
        ASSERT_TRUE(QFile::copy(QStringLiteral(GENELRESTARTSTUB_PATH), program));
        const ScopedEnv remove("RESTARTSTUB_REMOVE", c.removed ? QStringLiteral("1") : QString());
        const win::ProcessResult first = win::StartAndWait(program, {QStringLiteral("bir"), QStringLiteral("iki")});
        ASSERT_TRUE(first.Started) << first.ErrorText.toStdString();
        EXPECT_EQ(first.ExitCode, 0);
        // The new copy runs on its own; a restart that never came is seen by the lines after a while.
        const QDeadlineTimer enough(30000);
        // Waits until enough lines are there or 30 seconds have passed; in the second case the
        // comparison below shows which lines are missing.
        ProcessEventsUntil([&] { return lines().size() >= c.expected.size() || enough.hasExpired(); });
        EXPECT_EQ(lines(), c.expected);
    }
}
