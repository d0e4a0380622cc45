// Firebird and database server maintenance: the client version check, a real Firebird 3 server started here
// on a private loopback port (installation folder, waiting for it, installing function libraries), and the
// index, audit and scrambling statements on an embedded database.

#include "DesktopBus.h"
#include "GeneralTestSupport.h"

#include "general/RyGenelU.h"
#include "general/RyGenelU_Firebird.h"
#include "platform/db/ADConnection.h"
#include "platform/db/ADQuery.h"
#include "platform/db/FirebirdService.h"
#include "platform/db/IBSQL.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Forms.h"
#include "support/Forked.h"
#include "support/ScopedEnv.h"
#include "support/fakesetup/VersionNote.h"
#include "support/firebird/FirebirdFixture.h"
#include "support/firebird/FirebirdServer.h"

#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using general::TRyGenelCmp;
namespace ops = general::ops;

namespace {

// The value holds an apostrophe and a hash, which mean something in SQL and shell text, so a call
// that pasted it in without quoting would not log in.
const QString Password = QStringLiteral("Ts7'pw#9");

// Writes a small shell script from the body. The owner's execute bit is set separately because the
// script is started as a program by its path.
void WriteServiceProgram(const QString& path, const QString& body) {
    WriteFile(path, ("#!/bin/sh\n" + body + "\n").toUtf8());
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

// The first part checks the version rule alone through the table; the second drives the component,
// where a refused version must also show a message and open the installation note.
TEST(FirebirdClientVersion, SupportedVersionsAndTheMessageForOthers) {
    // The third number matters in the 2.0 series: 2.0.3 passes and 2.0.1 does not. An empty
    // version, as when none could be read, counts as unsupported.
    struct Case {
        const char* version;
        bool supported;
    } cases[] = {
        {"2.5.9.27139", true}, {"2.1.7.18553", true},  {"2.0.3.12981", true}, {"3.0.11.33637", true},
        {"3.0.5.33220", true}, {"2.0.1.12855", false}, {"4.0.2.2816", false}, {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ops::FirebirdClientSupported(QString::fromLatin1(c.version)), c.supported) << c.version;

    // The note has to lie in the program folder before the check runs, since a refusal opens it
    // from there.
    TempProgramFolder home;
    WriteFile(home.home() + QStringLiteral("FIREBIRD2KURULUM.TXT"), "kurulum notu");
    BoxRecorder boxes;
    ShellRecorder shell;
    TRyGenelCmp genel;
    EXPECT_TRUE(db::fbClientVersion().startsWith(QLatin1String("3.0."))) << db::fbClientVersion();
    EXPECT_TRUE(genel.FirebirdSurumKontrol()); // the client library this build runs with
    EXPECT_TRUE(genel.FirebirdSurumKontrol(QStringLiteral("2.5.9.27139")));
    // Both accepted versions must stay silent; otherwise the single box counted after the refusal
    // could have come from one of them.
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_FALSE(genel.FirebirdSurumKontrol(QStringLiteral("4.0.2.2816")));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, QStringLiteral("Bilgi"));
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Uyumsuz firebird sürümü : \r\nKullanılan Sürüm : 4.0.2.2816\r\n"
                                                  "Gerekli Sürüm : 2.5.xxxx"));
    EXPECT_EQ(boxes.boxes[0].flags, vcl::MB_OK);
    EXPECT_EQ(shell.opened, QList<QUrl>{QUrl::fromLocalFile(home.home() + QStringLiteral("FIREBIRD2KURULUM.TXT"))});
}

namespace {

// One server for the suite; tests that stop it start it again.
class FirebirdServerTest : public ::testing::Test {
protected:
    // Runs once, before any fixture object exists, so the members below can already read the
    // server's port in their initializers.
    static void SetUpTestSuite() {
        s_server = new fbtest::FirebirdServer(Password);
        s_server->Start(); // a failure shows in each test's SetUp
    }
    static void TearDownTestSuite() {
        delete s_server;
        s_server = nullptr;
    }
    // Start is called again before each test, so it must also return true for a server that is
    // already running. A failed assertion here keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(s_server->Start()) << s_server->Error(); }

    // Attaches to the services of the test's server, counting the tries and waits of a wait.
    struct Counted {
        int tries = 0;
        QList<int> waits;
    };
    // Runs the retry loop with a 7 ms pause, but the pause function only notes the milliseconds,
    // so no time passes. Each try uses a new service manager, and since the lambda returns
    // nothing, a failed attach can reach the loop only as an exception.
    bool Wait(Counted& c, const QString& password, int maxTry, bool showError = false) {
        db::FbServiceParams params;
        params.port = s_server->Port();
        params.password = password;
        return ops::WaitForAttach(
            maxTry, 7, showError,
            [&] {
                ++c.tries;
                db::FbServiceManager service;
                service.attach(params);
            },
            [&](int ms) { c.waits << ms; });
    }

    static inline fbtest::FirebirdServer* s_server = nullptr;
    // The component is given no port, so it learns it from this variable. The value is read when
    // the fixture is built, before SetUp, so a server that is stopped and started again has to
    // keep its port.
    ScopedEnv port{"MIRLET_FB_PORT", QString::number(s_server->Port())};
    TempProgramFolder home;
    TRyGenelCmp genel;
};

} // namespace

TEST_F(FirebirdServerTest, InstallationFolderComesFromTheServer) {
    // The folder is asked from the running server after logging in, so a wrong password raises
    // instead of giving an empty path.
    EXPECT_EQ(genel.GetFirebirdPath(Password), s_server->Root());
    EXPECT_THROW(genel.GetFirebirdPath(QStringLiteral("yanlış")), rtl::EDatabaseError);
}

TEST_F(FirebirdServerTest, WaitEndsAtOnceWhenTheServerIsUpOrThePasswordWrong) {
    Counted up;
    EXPECT_TRUE(Wait(up, Password, 3));
    EXPECT_EQ(up.tries, 1);
    EXPECT_TRUE(up.waits.isEmpty());

    // A refused password is a final answer: of the three tries allowed one is used, and no wait
    // follows, because trying again could not change the result.
    Counted wrong;
    EXPECT_FALSE(Wait(wrong, QStringLiteral("yanlış"), 3));
    EXPECT_EQ(wrong.tries, 1);
    EXPECT_TRUE(wrong.waits.isEmpty());
    // With showError set, the same refusal comes out as an exception carrying the server's own
    // text instead of a false result.
    Counted raised;
    try {
        Wait(raised, QStringLiteral("yanlış"), 3, true);
        ADD_FAILURE() << "no error";
    } catch (const rtl::Exception& e) {
        EXPECT_TRUE(e.Message().contains(QLatin1String("password"))) << e.Message();
    }

    // The same three outcomes through the component, here with three tries and a 10 ms pause; it
    // reaches the test's server through the port variable of the fixture.
    EXPECT_TRUE(genel.WaitForFirebird(Password, 3, 10, false));
    EXPECT_FALSE(genel.WaitForFirebird(QStringLiteral("yanlış"), 3, 10, false));
    EXPECT_THROW(genel.WaitForFirebird(QStringLiteral("yanlış"), 3, 10, true), rtl::Exception);
}

TEST_F(FirebirdServerTest, WaitTriesAgainWhileTheServerIsDown) {
    // A stopped server, unlike a refused password, may come back, so the loop uses up its tries.
    s_server->Stop();
    Counted down;
    EXPECT_FALSE(Wait(down, Password, 3));
    EXPECT_EQ(down.tries, 3);
    // Waits lie between tries only: three tries give two waits of 7 ms, and none follows the last
    // failure.
    EXPECT_EQ(down.waits, (QList<int>{7, 7}));
    // A limit of zero returns false without a single attach, so the caller cannot read it as "try
    // once".
    Counted none;
    EXPECT_FALSE(Wait(none, Password, 0));
    EXPECT_EQ(none.tries, 0);

    EXPECT_FALSE(genel.WaitForFirebird(Password, 2, 1, false));
    EXPECT_THROW(genel.WaitForFirebird(Password, 2, 1, true), rtl::Exception);

    // The host's form carries the wait text while the wait lasts, and is usable again afterwards.
    vcl::TForm host;
    TRyGenelCmp owned(&host);
    bool overlaid = false;
    // The timer can fire only if the wait keeps handling events. Two tries with 300 ms between
    // them leave room for the check at 50 ms, which must find the panel on the form and the form
    // disabled.
    QTimer::singleShot(
        50, &host, [&] { overlaid = host.FindComponent(QStringLiteral("PanelFILTRE")) != nullptr && !host.Enabled(); });
    // This wait ends with an exception, so the checks after it prove that the panel is removed and
    // the form enabled on the error path too.
    EXPECT_THROW(owned.WaitForFirebird(Password, 2, 300, true), rtl::Exception);
    EXPECT_TRUE(overlaid);
    EXPECT_EQ(host.FindComponent(QStringLiteral("PanelFILTRE")), nullptr);
    EXPECT_TRUE(host.Enabled());
    ASSERT_TRUE(s_server->Start()) << s_server->Error();
    EXPECT_TRUE(genel.WaitForFirebird(Password, 2, 1, false));
}

namespace {

// Function libraries to install, a service manager that only notes its calls, and the user's answers.
class UdfInstall : public FirebirdServerTest {
protected:
    // The server's UDF folder outlives each test, and one test puts a plain file in its place.
    // Both the file and the folder form are therefore removed before an empty folder is made.
    void SetUp() override {
        FirebirdServerTest::SetUp();
        QFile::remove(udf());
        QDir(udf()).removeRecursively();
        QDir().mkpath(udf());
        // The script appends its arguments to a log, one line for each call, so stopping the
        // service shows up as "stop" followed by the service name. It never touches the real
        // server.
        WriteServiceProgram(tmp.path() + QStringLiteral("/servis"),
                            QStringLiteral("echo \"$@\" >> '%1'").arg(tmp.path() + QStringLiteral("/servis.log")));
    }
    // The folder name is appended directly, so Root has to end with a separator.
    QString udf() const { return s_server->Root() + QStringLiteral("UDF"); }
    QString Source(const char* name, const QByteArray& bytes) {
        const QString path = tmp.path() + QStringLiteral("/kaynak/") + QLatin1String(name);
        WriteFile(path, bytes);
        return path;
    }
    // The log exists only after the script has run once. ReadFile marks an absent file with
    // "<missing>", which is turned into empty bytes so that "no calls" compares as empty.
    QByteArray ServiceCalls() const {
        const QByteArray calls = ReadFile(tmp.path() + QStringLiteral("/servis.log"));
        return calls == "<missing>" ? QByteArray() : calls;
    }
    // Runs the installation; true when it ended the user's action.
    bool Install(const QStringList& files) {
        // EAbort is the quiet way to end an action, and it is the only exception caught; any other
        // error leaves this method and fails the test.
        try {
            genel.FirebirdUDFKopyala(files, Password);
            return false;
        } catch (const rtl::EAbort&) {
            return true;
        }
    }

    // Must stay above the service variable, whose initializer uses its path; members are built in
    // the order they are declared.
    QTemporaryDir tmp;
    ScopedEnv service{"MIRLET_SERVICE_COMMAND", tmp.path() + QStringLiteral("/servis")};
    ScopedEnv name{"MIRLET_FB_SERVICE", QStringLiteral("firebird3.0")};
    BoxRecorder boxes;
    ShellRecorder shell;
};

} // namespace

TEST_F(UdfInstall, AMissingLibraryIsCopiedWithoutAsking) {
    const QStringList files = {Source("rfunc.so", ElfWithVersionNote("2.5.1")), Source("rudf.so", "ikinci")};
    EXPECT_FALSE(Install(files));
    EXPECT_EQ(ReadFile(udf() + QStringLiteral("/rfunc.so")), ElfWithVersionNote("2.5.1"));
    EXPECT_EQ(ReadFile(udf() + QStringLiteral("/rudf.so")), QByteArray("ikinci"));
    EXPECT_TRUE(boxes.boxes.empty());
    // An absent library cannot be loaded by the server, so it is copied while the server runs,
    // with no stop or start.
    EXPECT_EQ(ServiceCalls(), QByteArray());
}

// Libraries named with "\" between their folders, as scripts write them after the program folder, are the files there.
TEST_F(UdfInstall, LibrariesNamedWithBackslashesAreCopiedFromTheirFolder) {
    Source("rfunc.so", ElfWithVersionNote("2.5.1"));
    Source("rudf.so", "ikinci");
    // The first path mixes both separators and the second uses only backslashes below the
    // temporary folder; both must lead to the files written above.
    const QStringList written = {tmp.path() + QStringLiteral("/kaynak\\rfunc.so"),
                                 tmp.path() + QStringLiteral("\\kaynak\\rudf.so")};
    EXPECT_FALSE(Install(written));
    EXPECT_EQ(ReadFile(udf() + QStringLiteral("/rfunc.so")), ElfWithVersionNote("2.5.1"));
    EXPECT_EQ(ReadFile(udf() + QStringLiteral("/rudf.so")), QByteArray("ikinci"));
    // On Linux a backslash is a legal character in a file name. The exact listing shows that the
    // copies got plain names and not ones such as "kaynak\rfunc.so".
    EXPECT_EQ(QDir(udf()).entryList(QDir::Files), (QStringList{"rfunc.so", "rudf.so"}));
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(ServiceCalls(), QByteArray());
}

TEST_F(UdfInstall, TheSameVersionIsLeftAloneWithoutAsking) {
    // The extra bytes after the version note leave the version equal but the content different, so
    // an overwritten file would be noticed.
    WriteFile(udf() + QStringLiteral("/rfunc.so"), ElfWithVersionNote("2.5.1") + "kurulu");
    const QStringList files = {Source("rfunc.so", ElfWithVersionNote("2.5.1")), Source("rudf.so", "ikinci")};
    EXPECT_FALSE(Install(files));
    EXPECT_EQ(ReadFile(udf() + QStringLiteral("/rfunc.so")), ElfWithVersionNote("2.5.1") + "kurulu");
    // rudf.so is absent from the server and still not copied: the matching version of rfunc.so,
    // the first in the list, settles the whole installation.
    EXPECT_FALSE(QFileInfo::exists(udf() + QStringLiteral("/rudf.so")));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(UdfInstall, AnotherVersionInUseIsReplacedWithTheServerStoppedWhenTheUserAgrees) {
    WriteFile(udf() + QStringLiteral("/rfunc.so"), ElfWithVersionNote("2.1.0"));
    const QStringList files = {Source("rfunc.so", ElfWithVersionNote("2.5.1"))};
    // The recorder answers the question with this value while Install is running, so it has to be
    // set before the call.
    boxes.answer = vcl::IDYES;
    EXPECT_FALSE(Install(files));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(boxes.boxes[0].text.startsWith(QStringLiteral("Dikkat : Programı kullanmaya devam edebilmeniz için\r\n"
                                                              "Firebird veritabanının kapatılıp yeniden açılması")))
        << boxes.boxes[0].text;
    EXPECT_TRUE(boxes.boxes[0].text.endsWith(QStringLiteral("kapatılacaktır.\r\nDevam etmek istiyor musunuz?")));
    // Only the button and icon bits are compared; other flags, such as the default button, are
    // left open.
    EXPECT_EQ(boxes.boxes[0].flags & (vcl::MB_TYPEMASK | vcl::MB_ICONMASK), vcl::MB_YESNO | vcl::MB_ICONQUESTION);
    // The order in the log matters: the service is stopped first and started again at the end, so
    // the user is not left without a database.
    EXPECT_EQ(ServiceCalls(), QByteArray("stop firebird3.0\nstart firebird3.0\n"));
    EXPECT_EQ(ReadFile(udf() + QStringLiteral("/rfunc.so")), ElfWithVersionNote("2.5.1"));
}

TEST_F(UdfInstall, DecliningEndsTheActionWithNothingTouched) {
    // Neither file carries a version note, so no equal version can be found and the user is asked.
    // The answer No becomes EAbort, which Install reports as true.
    WriteFile(udf() + QStringLiteral("/rfunc.so"), "eski sürümsüz");
    const QStringList files = {Source("rfunc.so", "yeni sürümsüz")};
    boxes.answer = vcl::IDNO;
    EXPECT_TRUE(Install(files));
    EXPECT_EQ(ReadFile(udf() + QStringLiteral("/rfunc.so")), QByteArray("eski sürümsüz"));
    EXPECT_EQ(ServiceCalls(), QByteArray());
}

TEST_F(UdfInstall, ACopyThatDidNotTakeEffectTellsTheUserWhatToCopy) {
    DesktopBus desktop(true);
    ASSERT_EQ(desktop.Error(), QString());
    // With a plain file in place of the folder nothing can be copied into it, even for root, whom
    // permission bits would not hold back. The next SetUp clears the file away.
    QDir(udf()).removeRecursively();
    WriteFile(udf(), "bir dosya, klasör değil");
    const QString source = Source("rfunc.so", ElfWithVersionNote("2.5.1"));
    EXPECT_TRUE(Install({source}));
    // The only box is the failure message; a missing library raises no question beforehand.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text,
              QStringLiteral("Dikkat : Programın çalışması için gerekli olan \"rfunc.so\" dosyası kopyalanamadı "
                             "(güvenlik seviyesi yazılımlarından kaynaklanabilir).\r\nProgramın çalışmaya devam "
                             "edebilmesi için aşağıdaki dosyayı belirtilen hedefe kopyalayınız.\r\nKaynak Dosya : ") +
                  source + QStringLiteral("\r\nHedef Klasör : ") + udf());
    // The target folder opens, and the file to copy shows selected in the file manager.
    EXPECT_EQ(shell.opened, QList<QUrl>{QUrl::fromLocalFile(udf())});
    // The file manager receives a URL and not a path, so the expected text is the source file's
    // fully encoded URL.
    EXPECT_EQ(desktop.Shown(), QStringList{QUrl::fromLocalFile(source).toString(QUrl::FullyEncoded)});
}

namespace {

// Each test opens its own connection, but the tables are made once for the suite. A test that adds
// rows or tables or switches indexes off has to put them back, or later tests start from another
// state.
class DatabaseMaintenance : public fbtest::FirebirdSuite {
protected:
    static void SetUpTestSuite() {
        // The base creates the database that the statements below run in, so it has to come first.
        fbtest::FirebirdSuite::SetUpTestSuite();
        database().exec({
            "CREATE TABLE CARI (ID INTEGER NOT NULL PRIMARY KEY, KOD VARCHAR(20), UNVAN VARCHAR(60))",
            "CREATE UNIQUE INDEX UX_CARI_KOD ON CARI (KOD)",
            "CREATE INDEX IX_CARI_UNVAN ON CARI (UNVAN)",
            "CREATE DESCENDING INDEX IX_CARI_ID_DESC ON CARI (ID)",
            "INSERT INTO CARI VALUES (1, 'C1', 'Ağaoğlu Ltd.')",
            // A stand-in for the family's scrambling function.
            "CREATE FUNCTION ENDECRYPT (V VARCHAR(200), I INTEGER) RETURNS VARCHAR(210) AS "
            "BEGIN RETURN REVERSE(V) || '#' || I; END",
        });
    }
    void SetUp() override { database().open(con); }
    void TearDown() override { con.Close(); }

    // Index name -> active, for the user indexes of CARI.
    std::map<QString, bool> Indexes() {
        db::TADQuery q;
        q.SetConnection(&con);
        // Names are stored padded with blanks, hence TRIM. The inactive flag may be null for an
        // index that was never switched, and COALESCE counts that as active.
        q.SQL().SetText("SELECT TRIM(RDB$INDEX_NAME), COALESCE(RDB$INDEX_INACTIVE, 0) FROM RDB$INDICES "
                        "WHERE RDB$RELATION_NAME = 'CARI'");
        q.Open();
        std::map<QString, bool> out;
        for (; !q.Eof(); q.Next())
            out[q.Fields()[0]->AsString()] = q.Fields()[1]->AsInteger() == 0;
        return out;
    }
    int InactiveSystemIndexes() {
        return con
            .ExecSQLScalar("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$SYSTEM_FLAG = 1 AND "
                           "RDB$INDEX_INACTIVE = 1")
            .toInt();
    }

    db::TADConnection con;
    TRyGenelCmp genel;
};

} // namespace

TEST_F(DatabaseMaintenance, NonUniqueIndexesGoOffAndOnWhileUniqueAndSystemOnesStay) {
    genel.DBIndexSetEnabled(&con, false);
    // The state is read back from the system tables, so the test sees what the server did and not
    // what the component reports.
    std::map<QString, bool> state = Indexes();
    EXPECT_FALSE(state["IX_CARI_UNVAN"]);
    EXPECT_FALSE(state["IX_CARI_ID_DESC"]);
    // Unique indexes guard the data as well as speeding up queries; with this one off, a second
    // row with KOD 'C1' would be accepted.
    EXPECT_TRUE(state["UX_CARI_KOD"]);
    for (const auto& [name, active] : state) {
        if (name.startsWith(QLatin1String("RDB$"))) {
            EXPECT_TRUE(active) << name; // the primary key
        }
    }
    EXPECT_EQ(InactiveSystemIndexes(), 0);

    genel.DBIndexSetEnabled(&con, true);
    for (const auto& [name, active] : Indexes())
        EXPECT_TRUE(active) << name;

    // Through an InterBase statement: the block runs in the statement's transaction, which its owner commits.
    db::TIBSQL statement;
    statement.SetDatabase(&con);
    // The statement already holds a query of its own; switching the indexes must not leave it open
    // afterwards.
    statement.SQL().SetText(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
    genel.DBIndexSetEnabled(&statement, false);
    EXPECT_FALSE(statement.Active());
    // The component leaves the transaction open, and the index change takes effect only with the
    // commit that follows, so Indexes is read after it.
    EXPECT_TRUE(con.InTransaction());
    con.Commit();
    EXPECT_FALSE(Indexes()["IX_CARI_UNVAN"]);
    EXPECT_TRUE(Indexes()["UX_CARI_KOD"]);
    genel.DBIndexSetEnabled(&statement, true);
    con.Commit();
    for (const auto& [name, active] : Indexes())
        EXPECT_TRUE(active) << name;

    // The target's type is looked at when the call runs: an object that is neither a connection
    // nor a statement, and a null one, are passed over without an error.
    QObject other;
    genel.DBIndexSetEnabled(&other, false); // nothing runs for other objects
    genel.DBIndexSetEnabled(nullptr, false);
    for (const auto& [name, active] : Indexes())
        EXPECT_TRUE(active) << name;
}

// Through an InterBase statement the server's errors are dropped: the index of a foreign key cannot be switched
// off, which the connection's road reports. A statement without a database runs nothing, and running a statement
// without a database is an error, not a crash.
TEST_F(DatabaseMaintenance, ThroughAStatementTheServersErrorsAreDropped) {
    // The new table refers to CARI, and Firebird can refuse such a change while another attachment
    // is using it, so the fixture's connection is closed for the duration.
    con.Close();
    database().exec(
        {"CREATE TABLE CARI_HAREKET (ID INTEGER NOT NULL PRIMARY KEY, CARI_ID INTEGER REFERENCES CARI (ID))"});
    con.Open();
    db::TIBSQL statement;
    statement.SetDatabase(&con);
    EXPECT_NO_THROW(genel.DBIndexSetEnabled(&statement, false));
    // Ends the transaction the swallowed failure was in, so that the call through the connection
    // begins with a new one.
    con.Rollback();
    EXPECT_THROW(genel.DBIndexSetEnabled(&con, false), rtl::Exception);
    db::TIBSQL loose;
    EXPECT_NO_THROW(genel.DBIndexSetEnabled(&loose, true));
    // Runs in a child process, so that a crash would be reported through the result instead of
    // ending the whole test program. The message comes back as the child's output.
    const ForkedResult r = RunForked([&] {
        try {
            genel.SQLCalistirIB1(&loose, QStringLiteral("SELECT 1 FROM RDB$DATABASE"), 0, true, false);
            return QStringLiteral("no error");
        } catch (const rtl::Exception& e) {
            return e.Message();
        }
    });
    // The table is dropped before the first fatal assertion; otherwise a failed child would leave
    // its foreign key in the shared database for the following tests.
    con.Close();
    database().exec({"DROP TABLE CARI_HAREKET"});
    con.Open();
    ASSERT_TRUE(r.ok()) << r.failure();
    EXPECT_EQ(r.output, QStringLiteral("Veritabanı bağlantısı verilmedi."));
    for (const auto& [name, active] : Indexes())
        EXPECT_TRUE(active) << name;
}

TEST_F(DatabaseMaintenance, IndexStatisticsAreRebuiltOnFirebirdOnly) {
    // Made over one row, the index's selectivity says 1 until it is computed again over four.
    auto selectivity = [&] {
        // For a single-column index the stored value is one divided by the number of distinct
        // keys: one name gives 1.0, four different names give 0.25.
        return con.ExecSQLScalar("SELECT RDB$STATISTICS FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IX_CARI_UNVAN'")
            .toDouble();
    };
    // Rows that another test may have left would change the starting value, so only the row with
    // ID 1 stays.
    con.ExecSQL("DELETE FROM CARI WHERE ID > 1");
    genel.DBIndexSetEnabled(&con, true); // activating rebuilds, over the one row
    ASSERT_DOUBLE_EQ(selectivity(), 1.0);
    for (const char* row : {"2, 'C2', 'Bilgin'", "3, 'C3', 'Cengiz'", "4, 'C4', 'Dede'"})
        con.ExecSQL(QStringLiteral("INSERT INTO CARI VALUES (%1)").arg(QLatin1String(row)));
    // Inserting rows does not update the stored figure, so the later 0.25 can only come from the
    // rebuild.
    EXPECT_DOUBLE_EQ(selectivity(), 1.0);
    EXPECT_TRUE(genel.ReBuildIndexInFB(&con));
    EXPECT_DOUBLE_EQ(selectivity(), 0.25);
    // Brings the shared table back to its single row.
    con.ExecSQL("DELETE FROM CARI WHERE ID > 1");

    // The driver name alone must decide here. The address points at a local port where no database
    // is expected, so an attempt to connect would fail instead of quietly returning false.
    db::TADConnection sqlServer;
    sqlServer.SetDriverName("MSSQL");
    sqlServer.Params().SetValues("Server", "127.0.0.1");
    sqlServer.Params().SetValues("Port", "1");
    EXPECT_FALSE(genel.ReBuildIndexInFB(&sqlServer));
    EXPECT_FALSE(sqlServer.Connected()); // never contacted
    EXPECT_FALSE(genel.ReBuildIndexInFB(nullptr));
}

TEST_F(DatabaseMaintenance, TheLoggedInUserReachesTheSessionUnchanged) {
    genel.LoginUserName = QStringLiteral("O'Brien Şükrü");
    genel.CreateAuditConstsOnDB(&con);
    // Context variables of USER_SESSION belong to one attachment, so the name has to be read
    // through the same connection. The apostrophe and the Turkish letters show that quoting and
    // character set leave it intact.
    EXPECT_EQ(con.ExecSQLScalar("SELECT RDB$GET_CONTEXT('USER_SESSION', 'USER_NAME') FROM RDB$DATABASE").toString(),
              QStringLiteral("O'Brien Şükrü"));
}

TEST_F(DatabaseMaintenance, ScramblingRunsTheServerFunctionAndFallsBackToTheValue) {
    // The test function turns a'b%2ç round into ç2%b'a and appends # and the number 3. The
    // apostrophe would break unescaped SQL, and %2 would be taken for a placeholder if the value
    // passed through QString::arg formatting.
    EXPECT_EQ(genel.EnDeCryptDB(&con, QStringLiteral("a'b%2ç"), 3), QStringLiteral("ç2%b'a#3"));
    // The database file does not exist, so opening it fails; the caller then gets the value back
    // as it was, without an exception.
    db::TADConnection closed;
    closed.SetDriverName("IB");
    closed.Params().SetValues("Database", database().path() + QStringLiteral(".yok"));
    EXPECT_EQ(genel.EnDeCryptDB(&closed, QStringLiteral("değer"), 1), QStringLiteral("değer"));
}

// Only the text of the batches is checked, so no SQL Server is needed. The first argument picks
// the SQL Server form; the second of IndexSwitchSql chooses REBUILD for true and DISABLE for
// false.
TEST(DatabaseMaintenanceSql, SqlServerBatchesAsTheFamilyRunsThem) {
    const QString off = ops::IndexSwitchSql(true, false);
    EXPECT_TRUE(off.startsWith(QLatin1String("DECLARE @INDEXES TABLE( NUM INT IDENTITY(1,1) PRIMARY KEY CLUSTERED,")));
    EXPECT_TRUE(
        off.contains(QLatin1String("SELECT @SQL = N'ALTER INDEX ' + @IDXNAME + N' ON ' + @TBLNAME + ' DISABLE ';"
                                   "EXEC SP_SQLEXEC @SQL SET @I = @I + 1 END ")));
    EXPECT_TRUE(ops::IndexSwitchSql(true, true).contains(QLatin1String("' REBUILD ';")));
    EXPECT_FALSE(off.contains(QLatin1Char('\n')));

    const QStringList lines = ops::AuditUserSql(true, QStringLiteral("O'Brien")).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 15); // fourteen lines, each ended by CR LF
    EXPECT_EQ(lines[0], QStringLiteral("DECLARE @TNAME VARCHAR(32); "));
    // The apostrophe is doubled inside the literal, so O'Brien becomes 'O''Brien' and does not end
    // the string early.
    EXPECT_EQ(lines[10], QStringLiteral("SET @USER = 'O''Brien';"));
    EXPECT_EQ(lines[13], QStringLiteral("EXEC sp_executesql @SQL1, N'@USER NVARCHAR(32)', @USER;"));
    EXPECT_EQ(lines[14], QString());
}
