// Every Firebird text of the dialect corpus is prepared by a real embedded Firebird 3 database, so the
// server's own parser checks the rewriting. Nothing is executed.

#include "test_dialect_corpus.h"

#include "support/firebird/FirebirdFixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ibase.h>

#include <memory>
#include <string>

using namespace data;

namespace {

// fb_interpret moves p on to the next message of the status vector and returns 0 at its end, so
// the loop joins the whole chain, each message followed by "; ".
std::string statusText(const ISC_STATUS* status) {
    std::string text;
    char buffer[512];
    const ISC_STATUS* p = status;
    while (fb_interpret(buffer, sizeof buffer, &p))
        text += std::string(buffer) + "; ";
    return text;
}

// Parameter block item: tag, one length byte, bytes.
void addText(std::string& dpb, char tag, const std::string& value) {
    dpb += tag;
    // The length has a single byte, so a value may hold at most 255 bytes.
    dpb += static_cast<char>(value.size());
    dpb += value;
}

void addByte(std::string& dpb, char tag, char value) {
    dpb += tag;
    dpb += '\1';
    dpb += value;
}

// Stand-ins for the server objects the rewritten statements use.
const char* const kSchema[] = {
    "CREATE TABLE T (ID BIGINT, A VARCHAR(50), B VARCHAR(50), N VARCHAR(50), ADI VARCHAR(50), "
    "FIRST_NAME VARCHAR(50), TARIH TIMESTAMP, TUTAR NUMERIC(15,2), KOD INTEGER, TEL VARCHAR(30), FISNO BIGINT)",
    "CREATE TABLE S (ID BIGINT, T_ID BIGINT, TUTAR NUMERIC(15,2), ACIKLAMA VARCHAR(100))",
    "CREATE TABLE PTMP_STOK (ID BIGINT, KOD VARCHAR(20), MIKTAR NUMERIC(15,3))",
    "CREATE SEQUENCE GEN_T",
    "CREATE SEQUENCE GEN_S",
    "CREATE PROCEDURE SP_GEN_ID (GEN_NAME VARCHAR(63), INC BIGINT = 0) RETURNS (GEN_VALUE BIGINT) AS "
    "BEGIN EXECUTE STATEMENT 'SELECT GEN_ID(' || GEN_NAME || ', ' || INC || ') FROM RDB$DATABASE' INTO :GEN_VALUE; "
    "SUSPEND; END",
    "CREATE PROCEDURE FISNO_URET (FISTIPI INTEGER) RETURNS (FIS_NO BIGINT) AS "
    "BEGIN FIS_NO = FISTIPI * 1000; SUSPEND; END",
    "CREATE PROCEDURE P_KAYDET (A INTEGER) AS BEGIN UPDATE T SET KOD = :A WHERE ID = 0; END",
    "CREATE FUNCTION SAYIYUVARLA (V DOUBLE PRECISION, D INTEGER) RETURNS DOUBLE PRECISION AS "
    "BEGIN RETURN ROUND(V, D); END",
    "CREATE FUNCTION XSAYIYUVARLA (V DOUBLE PRECISION, D INTEGER) RETURNS DOUBLE PRECISION AS "
    "BEGIN RETURN ROUND(V, D); END",
    "CREATE FUNCTION TELEFONDUZENLE (V VARCHAR(30)) RETURNS VARCHAR(30) AS BEGIN RETURN TRIM(V); END",
    "CREATE FUNCTION ANALIZGUNBUL (D TIMESTAMP, P INTEGER) RETURNS INTEGER AS "
    "BEGIN RETURN EXTRACT(DAY FROM D) + P; END",
    "CREATE FUNCTION ANALIZGUNBULSIRA (D TIMESTAMP, P INTEGER) RETURNS INTEGER AS "
    "BEGIN RETURN EXTRACT(WEEKDAY FROM D) + P; END",
    "CREATE FUNCTION MAXMINVAL (A DOUBLE PRECISION, B DOUBLE PRECISION, M INTEGER) RETURNS DOUBLE PRECISION AS "
    "BEGIN RETURN IIF(M = 1, MAXVALUE(A, B), MINVALUE(A, B)); END",
    "CREATE FUNCTION ENDECRYPT (V VARCHAR(200), I INTEGER) RETURNS VARCHAR(200) AS BEGIN RETURN REVERSE(V); END",
    "CREATE FUNCTION NUMARAURET (V VARCHAR(50)) RETURNS VARCHAR(50) AS BEGIN RETURN V; END",
    "CREATE FUNCTION STRLEN (V VARCHAR(8191)) RETURNS INTEGER AS BEGIN RETURN CHAR_LENGTH(V); END",
};

// An embedded database in a temporary folder: no server process, no password.
class EmbeddedFirebird {
public:
    // Builds the database, commits the schema and leaves m_tr open for Prepare. On failure it
    // returns false with the message in error; the destructor then releases whatever was already
    // opened.
    bool Create(std::string* error) {
        if (!m_dir.isValid()) return *error = "no temporary folder", false;
        // the engine's lock files: one folder for the whole process (the engine reads it once)
        fbtest::prepareEmbeddedEngine();
        const std::string path = QDir(m_dir.path()).filePath(QStringLiteral("dialect.fdb")).toStdString();
        // The block has to begin with its version byte; the tagged items follow it.
        std::string dpb(1, static_cast<char>(isc_dpb_version1));
        addText(dpb, isc_dpb_user_name, "SYSDBA");
        // Limits the connection to Firebird 3's own engine, so no remote provider is tried.
        addText(dpb, isc_dpb_config, "Providers=Engine12");
        addText(dpb, isc_dpb_set_db_charset, "UTF8");
        // Prepare sends its statements as UTF-8, so the connection must use that character set
        // too.
        addText(dpb, isc_dpb_lc_ctype, "UTF8");
        addByte(dpb, isc_dpb_sql_dialect, SQL_DIALECT_V6);
        if (isc_create_database(m_status, 0, path.c_str(), &m_db, static_cast<short>(dpb.size()), dpb.data(), 0))
            return *error = statusText(m_status), false;
        // Each definition is committed before the next one starts, because later ones build on
        // earlier ones: the body of P_KAYDET updates table T, for example.
        for (const char* ddl : kSchema) {
            isc_tr_handle tr = 0;
            if (isc_start_transaction(m_status, &tr, 1, &m_db, 0, nullptr) ||
                isc_dsql_execute_immediate(m_status, &m_db, &tr, 0, ddl, SQL_DIALECT_V6, nullptr)) {
                *error = std::string(ddl) + ": " + statusText(m_status);
                // The message was copied to error first, since the rollback overwrites m_status.
                // The handle is still 0 when the transaction itself could not start.
                if (tr) isc_rollback_transaction(m_status, &tr);
                return false;
            }
            if (isc_commit_transaction(m_status, &tr)) return *error = statusText(m_status), false;
        }
        // This one transaction serves every later Prepare call and ends only in the destructor.
        if (isc_start_transaction(m_status, &m_tr, 1, &m_db, 0, nullptr)) return *error = statusText(m_status), false;
        return true;
    }

    // Empty when the server accepts the statement, else its message.
    std::string Prepare(const QString& sql) {
        isc_stmt_handle stmt = 0;
        if (isc_dsql_allocate_statement(m_status, &m_db, &stmt)) return statusText(m_status);
        const QByteArray utf8 = sql.toUtf8();
        std::string result;
        // Preparing makes the server parse the text and resolve its tables, columns and functions
        // without running it. No output description is requested, as only success or failure
        // matters.
        if (isc_dsql_prepare(m_status, &m_tr, &stmt, static_cast<unsigned short>(utf8.size()), utf8.constData(),
                             SQL_DIALECT_V6, nullptr))
            result = statusText(m_status);
        // The statement is dropped after a failed prepare as well, so handles do not pile up over
        // the corpus. The separate status array keeps the outcome of the prepare in m_status.
        ISC_STATUS_ARRAY status;
        isc_dsql_free_statement(status, &stmt, DSQL_drop);
        return result;
    }

    // The transaction has to end before the database can be dropped. Both happen before the
    // members are destroyed, so the temporary folder still exists while the engine deletes its
    // file.
    ~EmbeddedFirebird() {
        if (m_tr) isc_rollback_transaction(m_status, &m_tr);
        if (m_db) isc_drop_database(m_status, &m_db);
    }

private:
    QTemporaryDir m_dir;
    ISC_STATUS_ARRAY m_status = {};
    isc_db_handle m_db = 0;
    isc_tr_handle m_tr = 0;
};

// One database serves the whole suite, because creating it and its schema for each test would be
// slow. Tests share it without disturbing each other, as they only prepare statements.
class DialectFirebird : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_db = std::make_unique<EmbeddedFirebird>();
        // A failed creation leaves s_db null and its reason in s_error. SetUp then fails each test
        // with that reason before its body can use the pointer.
        if (!s_db->Create(&s_error)) s_db.reset();
    }
    static void TearDownTestSuite() { s_db.reset(); }
    void SetUp() override { ASSERT_TRUE(s_db) << "embedded Firebird: " << s_error; }

    // The statements a Firebird text holds: the whole text, or each non-empty line of a script.
    static QStringList statements(const DialectCase& c, const QString& text) {
        // A text that is not a script stays whole even when it spans several lines. A script is
        // split at CR LF, the separator the corpus loader joins lines with.
        if (!c.script) return {text};
        QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        return lines;
    }

    // Every Firebird output of a case with whether the server must accept it.
    static std::vector<std::pair<QString, bool>> outputs(const DialectCase& c) {
        // The SQL Server texts and the "@other" text are left out, since Firebird is not expected
        // to parse them. A section missing from the case adds nothing.
        std::vector<std::pair<QString, bool>> out;
        if (c.ib) out.emplace_back(*c.ib, c.ibValid);
        if (c.ibquery) out.emplace_back(*c.ibquery, c.ibqueryValid);
        if (c.strip) out.emplace_back(*c.strip, c.stripValid);
        return out;
    }

    static inline std::unique_ptr<EmbeddedFirebird> s_db;
    static inline std::string s_error;
};

// Proves that Prepare can tell good from bad before the corpus relies on it: foreign syntax and an
// unknown function give a message, while the Firebird form of the first query gives none.
TEST_F(DialectFirebird, ServerRejectsWhatItShould) {
    EXPECT_FALSE(s_db->Prepare(QStringLiteral("SELECT TOP 1 A FROM T")).empty());
    EXPECT_FALSE(s_db->Prepare(QStringLiteral("SELECT NO_SUCH_FUNCTION(A) FROM T")).empty());
    EXPECT_EQ(s_db->Prepare(QStringLiteral("SELECT FIRST 1 A FROM T")), "");
}

// The expected texts of the corpus, exactly as written there.
TEST_F(DialectFirebird, CorpusFirebirdTextsPrepare) {
    // Counts only the statements that must be accepted, so a valid script of three lines adds
    // three. The minimum at the end keeps the test from passing when the corpus yields few or no
    // texts.
    int prepared = 0;
    for (const DialectCase& c : LoadDialectCorpus()) {
        for (const auto& [text, valid] : outputs(c)) {
            for (const QString& sql : statements(c, text)) {
                const std::string error = s_db->Prepare(sql);
                if (valid) {
                    EXPECT_EQ(error, "") << c.name.toStdString() << ": " << sql.toStdString();
                    ++prepared;
                } else {
                    // In a script marked invalid, each line must be rejected on its own, not just
                    // one of them.
                    EXPECT_NE(error, "") << c.name.toStdString()
                                         << " is marked invalid but prepares: " << sql.toStdString();
                }
            }
        }
    }
    EXPECT_GE(prepared, 60);
}

// What the rewriting produces now, also for texts rewritten twice.
TEST_F(DialectFirebird, RewrittenTextsPrepare) {
    // The engine version is left empty here; the driver name selects the Firebird rewriting.
    FakeDialectConnection ib(QStringLiteral("IB"));
    for (const DialectCase& c : LoadDialectCorpus()) {
        // Cases whose expected Firebird text is marked invalid are skipped, since their rewriting
        // is not expected to prepare.
        if (!c.ib || !c.ibValid) continue;
        const QString once = ConvertSQLDialect(&ib, c.in);
        // Feeds the first result through the rewriting again and prepares the second, so a rewrite
        // that damages its own output fails here.
        for (const QString& sql : statements(c, ConvertSQLDialect(&ib, once)))
            EXPECT_EQ(s_db->Prepare(sql), "") << c.name.toStdString() << ": " << sql.toStdString();
    }
}

} // namespace
