// The query log beside the executable: its switch, its modes, its rights and what it hides.
#include "data/RyAdConnection.h"
#include "data/RyAdQuery.h"
#include "data/RyIBQuery.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateTime.h"

#include "support/ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace data;

namespace {

// Runs queries in a temporary program folder and compares the sqlquery.txt they leave there. The
// file sqldebug.txt is the switch: without it nothing is logged, with ALLSQL=1 entries are
// appended, and otherwise the latest replaces the one before. TRyAdQuery logs the rewritten
// statement with its values filled in and secrets masked, while TRyIBQuery uses a format of its
// own. The clock is frozen during a test so that whole entries can be compared.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Keeps only the nine permission bits. A file that stat cannot reach gives -1, which equals no
// real mode.
int unixMode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// Returns void because ASSERT_TRUE requires it; a failure there leaves this helper, not the
// calling test.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A temporary program folder with a SQLite connection in it and a fixed clock.
class QueryLog : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_home.isValid());
        rtl::SetClock([] { return rtl::EncodeDateTime(2024, 3, 5, 14, 7, 9, 0); });
        m_con.SetDriverName("SQLite");
        m_con.Params().SetValues("Database", m_home.filePath("log.rydb"));
        m_con.ExecSQL("CREATE TABLE T (ID INTEGER, IDX INTEGER, AD VARCHAR(40), SIFRE VARCHAR(40))");
    }
    void TearDown() override { rtl::ResetClock(); }
    QString path(const char* name) const { return m_home.filePath(QLatin1String(name)); }
    // Decodes the log as ANSI text, the encoding TRyAdQuery writes. The log of TRyIBQuery is
    // UTF-8, so its test compares raw bytes instead.
    QString log() const { return rtl::AnsiToUnicode(readAll(path("sqlquery.txt"))); }
    void open(const QString& sql) {
        TRyAdQuery q;
        q.SetConnection(&m_con);
        q.SQL().SetText(sql);
        q.Open();
    }

    // Member order matters: the folder must exist before its path goes into the setting, and the
    // connection, declared last, is destroyed before the folder holding its database is removed.
    QTemporaryDir m_home;
    ScopedEnv m_homeSetting{"MIRLET_HOME", m_home.path()};
    TRyAdConnection m_con;
};

// Tied to the clock set in SetUp: 5 March 2024, 14:07:09, written day first. Changing one means
// changing the other.
const QString kHeader = QStringLiteral("05.03.2024 14:07:09 : ") + QString(107, QLatin1Char('-'));

} // namespace

TEST_F(QueryLog, NothingIsWrittenWithoutTheSwitchFile) {
    open("SELECT * FROM T");
    EXPECT_FALSE(QFileInfo::exists(path("sqlquery.txt")));
}

TEST_F(QueryLog, WithoutAllSqlOnlyTheLastStatementIsKept) {
    writeFile(path("sqldebug.txt"), "ALLSQL=0\r\n");
    open("SELECT * FROM T WHERE ID = 1");
    open("SELECT * FROM T WHERE ID = 2");
    EXPECT_EQ(log(), kHeader + "\r\nSELECT * FROM T WHERE ID = 2\r\n\r\n");
    EXPECT_EQ(unixMode(path("sqlquery.txt")), 0600);
}

TEST_F(QueryLog, AllSqlAppendsAndRestartsAboveTheLimit) {
    writeFile(path("sqldebug.txt"), "X=1\r\nALLSQL=1\r\n");
    const QString entry1 = kHeader + "\r\nSELECT 1 FROM T\r\n\r\n";
    const QString entry2 = kHeader + "\r\nSELECT 2 FROM T\r\n\r\n";
    open("SELECT 1 FROM T");
    open("SELECT 2 FROM T");
    EXPECT_EQ(log(), entry1 + entry2);

    // A sparse file exactly at the limit still takes the entry; one byte more and it starts anew.
    struct Case {
        qint64 size;
        qint64 expectedSize;
    };
    // Measured in ANSI bytes, as the entry lies in the file, because the limit is compared with a
    // file size.
    const qint64 entrySize = rtl::UnicodeToAnsi(entry1).size();
    for (const Case c :
         {Case{SqlLogRestartSize, SqlLogRestartSize + entrySize}, Case{SqlLogRestartSize + 1, entrySize}}) {
        QFile f(path("sqlquery.txt"));
        // In the second round this cuts the file, by then the limit plus one entry, back to one
        // byte above the limit. That round restarts the log, so afterwards it holds entry1 alone.
        ASSERT_TRUE(f.resize(c.size));
        open("SELECT 1 FROM T");
        EXPECT_EQ(QFileInfo(path("sqlquery.txt")).size(), c.expectedSize) << c.size;
    }
    EXPECT_EQ(log(), entry1);
}

TEST_F(QueryLog, ParametersAreWrittenLastFirstAndSecretsMasked) {
    writeFile(path("sqldebug.txt"), "");
    // An existing log made by someone else is narrowed to its owner.
    writeFile(path("sqlquery.txt"), "old");
    // This is mode 0644, so the 0600 expected below has to come from the log writer.
    QFile::setPermissions(path("sqlquery.txt"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadOther | QFileDevice::ReadGroup);
    TRyAdQuery q;
    q.SetConnection(&m_con);
    // :ID is the beginning of :IDX, so plain replacement starting with ID would turn :IDX into
    // "7X". The last three names are the ones whose values must be masked.
    q.SQL().SetText("SELECT * FROM T WHERE ID = :ID AND IDX = :IDX AND AD = :AD AND SIFRE = :SIFRE AND "
                    "AD <> :KullaniciParola AND AD <> :ApiToken");
    q.ParamByName("ID").SetAsInteger(7);
    q.ParamByName("IDX").SetAsInteger(8);
    q.ParamByName("AD").SetAsString("O'Brien || İŞĞ");
    q.ParamByName("SIFRE").SetAsString("gizli1");
    q.ParamByName("KullaniciParola").SetAsString("gizli2");
    q.ParamByName("ApiToken").SetAsString("gizli3");
    q.Open();
    const QString text = log();
    EXPECT_TRUE(text.contains("WHERE ID = 7 AND IDX = 8 AND AD = 'O''Brien || İŞĞ' AND SIFRE = '*****' AND "
                              "AD <> '*****' AND AD <> '*****'"))
        << text.toStdString();
    EXPECT_FALSE(text.contains("gizli"));
    EXPECT_EQ(unixMode(path("sqlquery.txt")), 0600);
}

TEST_F(QueryLog, ParameterNamesThatPrefixOthersAndValuesHoldingNamesAreLoggedExactly) {
    writeFile(path("sqldebug.txt"), "");
    TRyAdQuery q;
    q.SetConnection(&m_con);
    // Here the longer name comes first, so plain replacement from the last parameter back would
    // turn :ID2 into "12". It would also put 1 into the value "a :ID b", where :ID is only text.
    q.SQL().SetText("SELECT * FROM T WHERE IDX = :ID2 AND ID = :ID AND AD = :AD");
    q.ParamByName("ID2").SetAsInteger(2);
    q.ParamByName("ID").SetAsInteger(1);
    q.ParamByName("AD").SetAsString("a :ID b");
    q.Open();
    const QString text = log();
    EXPECT_TRUE(text.contains("WHERE IDX = 2 AND ID = 1 AND AD = 'a :ID b'")) << text.toStdString();
}

TEST_F(QueryLog, ExecSqlIsRewrittenAndLoggedLikeOpen) {
    writeFile(path("sqldebug.txt"), "");
    TRyAdQuery q;
    int beforeOpen = 0;
    // ExecSQL raises BeforeOpen too, although it opens no result set.
    q.BeforeOpen = [&](db::TDataSet*) { ++beforeOpen; };
    q.SetConnection(&m_con);
    q.SQL().SetText("INSERT INTO T (ID, AD) VALUES (:ID, 'x#002y#002')");
    q.ParamByName("ID").SetAsInteger(3);
    q.ExecSQL();
    EXPECT_EQ(beforeOpen, 1);
    // Markers are rewritten for any driver; on SQLite "#002" keeps nothing.
    EXPECT_EQ(log(), kHeader + "\r\nINSERT INTO T (ID, AD) VALUES (3, 'x')\r\n\r\n");
    // The stored value shows that the rewritten statement is also the one that ran, not just the
    // one logged.
    EXPECT_EQ(m_con.ExecSQLScalar("SELECT AD FROM T WHERE ID = 3").toString(), "x");
}

TEST_F(QueryLog, InterBaseQueryKeepsTheLastStatementInUtf8WithItsParameters) {
    writeFile(path("sqldebug.txt"), "ALLSQL=1\r\n"); // not read by this query
    for (int i : {1, 2}) {
        TRyIBQuery q;
        q.SetDatabase(&m_con);
        q.SQL().SetText(QString("SELECT * FROM T\r\nWHERE ID = :ID AND AD = :AD AND SIFRE = :SIFRE -- %1").arg(i));
        q.ParamByName("ID").SetAsInteger(i);
        q.ParamByName("AD").SetAsString("Şule");
        q.ParamByName("SIFRE").SetAsString("gizli");
        q.Open();
    }
    const QByteArray bytes = readAll(path("sqlquery.txt"));
    // The statement keeps its parameter names, and the values follow under their own heading in
    // parameter order. Only the second round is there, recognisable by "-- 2", so each statement
    // replaces the one before despite ALLSQL=1.
    EXPECT_EQ(bytes, QByteArray("\xEF\xBB\xBF") + QString("SELECT * FROM T\r\nWHERE ID = :ID AND AD = :AD AND SIFRE = "
                                                          ":SIFRE -- 2\r\n//Parameters\r\n2\r\nŞule\r\n*****\r\n")
                                                      .toUtf8());
    EXPECT_EQ(unixMode(path("sqlquery.txt")), 0600);
}
