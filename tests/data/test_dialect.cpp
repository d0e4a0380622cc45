#include "test_dialect_corpus.h"

#include "platform/rtl/Exceptions.h"

#include <QRegularExpression>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace data;

namespace {

std::string s(const QString& q) {
    return q.toStdString();
}

QString convert(const QString& driver, const QString& sql) {
    FakeDialectConnection connection(driver);
    return ConvertSQLDialect(&connection, sql);
}

QString convertQuery(const QString& driver, const QString& sql) {
    FakeDialectConnection connection(driver);
    return ConvertQuerySQLDialect(&connection, sql);
}

const std::vector<DialectCase>& corpus() {
    static const std::vector<DialectCase> cases = LoadDialectCorpus();
    return cases;
}

TEST(DialectCorpus, HoldsAtLeastSixtyStatementsPerServer) {
    int mssql = 0, ib = 0;
    for (const DialectCase& c : corpus()) {
        mssql += c.mssql || c.mssqlError ? 1 : 0;
        ib += c.ib ? 1 : 0;
        EXPECT_FALSE(c.in.isEmpty()) << s(c.name);
    }
    EXPECT_GE(mssql, 60);
    EXPECT_GE(ib, 60);
}

TEST(DialectCorpus, GoldenOutputs) {
    for (const DialectCase& c : corpus()) {
        SCOPED_TRACE(s(c.name));
        if (c.mssql) {
            EXPECT_EQ(s(ConvertForMSSQL(c, c.in)), s(*c.mssql));
        }
        if (c.mssqlError) {
            try {
                ConvertForMSSQL(c, c.in);
                ADD_FAILURE() << "no error";
            } catch (const rtl::Exception& e) {
                EXPECT_EQ(QString::fromLatin1(e.ClassName()), *c.mssqlError);
            }
        }
        if (c.ib) {
            EXPECT_EQ(s(convert(QStringLiteral("IB"), c.in)), s(*c.ib));
        }
        if (c.ibquery) {
            EXPECT_EQ(s(convertQuery(QStringLiteral("IB"), c.in)), s(*c.ibquery));
        }
        if (c.other) {
            EXPECT_EQ(s(convert(QStringLiteral("SQLite"), c.in)), s(*c.other));
        }
        if (c.strip) {
            EXPECT_EQ(s(IBStripDialectMarkers(c.in)), s(*c.strip));
        }
    }
}

// The query class rewrites the same text again on every open.
TEST(DialectCorpus, RewritingTwiceChangesNothing) {
    for (const DialectCase& c : corpus()) {
        SCOPED_TRACE(s(c.name));
        if (!c.mssqlError) {
            const QString once = ConvertForMSSQL(c, c.in);
            EXPECT_EQ(s(ConvertForMSSQL(c, once)), s(once));
        }
        for (const QString& driver : {QStringLiteral("IB"), QStringLiteral("SQLite")}) {
            const QString once = convert(driver, c.in);
            EXPECT_EQ(s(convert(driver, once)), s(once)) << s(driver);
        }
        const QString query = convertQuery(QStringLiteral("IB"), c.in);
        EXPECT_EQ(s(convertQuery(QStringLiteral("IB"), query)), s(query));
        const QString stripped = IBStripDialectMarkers(c.in);
        EXPECT_EQ(s(IBStripDialectMarkers(stripped)), s(stripped));
    }
}

// Blanks out literals, quoted identifiers (but their text with `keepNames`) and comments; false when one of
// them is left open.
bool codeOnly(const QString& sql, QString* code, bool keepNames = false) {
    *code = sql;
    enum { Code, Literal, Ident, Line, Block } st = Code;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i], next = i + 1 < sql.size() ? sql[i + 1] : QChar();
        switch (st) {
        case Code:
            if (c == u'\'')
                st = Literal;
            else if (c == u'"')
                st = Ident;
            else if (c == u'-' && next == u'-')
                st = Line;
            else if (c == u'/' && next == u'*')
                st = Block;
            if (st != Code) (*code)[i] = u' ';
            continue;
        case Literal:
        case Ident: {
            const QChar q = st == Literal ? u'\'' : u'"';
            if (c == q && next == q)
                (*code)[i++] = u' ';
            else if (c == q)
                st = Code;
            else if (keepNames && st == Ident)
                continue;
            break;
        }
        case Line:
            if (c == u'\n' || c == u'\r') {
                st = Code;
                continue;
            }
            break;
        case Block:
            if (c == u'*' && next == u'/') (*code)[i++] = u' ', st = Code;
            break;
        }
        (*code)[i] = u' ';
    }
    return st == Code || st == Line;
}

// What must never reach SQL Server outside literals and comments.
void checkMSSQLInvariants(const QString& sql) {
    QString code;
    EXPECT_TRUE(codeOnly(sql, &code)) << "open literal or comment";
    for (const char* word : {"||", "STARTING WITH", " FIRST ", "RDB$DATABASE", "#00", "PTMP_", "GM_FISNOURET"})
        EXPECT_FALSE(code.contains(QLatin1String(word))) << word;
    // the temporary tables' prefix names a server object, quoted or not
    QString names;
    codeOnly(sql, &names, true);
    static const QRegularExpression prefix(QStringLiteral("(^|[^A-Za-z0-9_$])PTMP_"));
    EXPECT_FALSE(names.contains(prefix)) << "PTMP_ in a quoted name";
    int depth = 0;
    for (const QChar c : code) {
        depth += c == u'(' ? 1 : c == u')' ? -1 : 0;
        EXPECT_GE(depth, 0) << "closing parenthesis without an opening one";
        if (depth < 0) break;
    }
    EXPECT_EQ(depth, 0) << "unbalanced parentheses";
    // every generator variable is declared before its first use
    static const QRegularExpression use(QStringLiteral("@GEN_VALUE(\\d+)\\b"));
    for (auto it = use.globalMatch(code); it.hasNext();) {
        const QString var = it.next().captured(0);
        const qsizetype first =
            code.indexOf(QRegularExpression(QRegularExpression::escape(var) + QStringLiteral("\\b")));
        const qsizetype lineStart = code.lastIndexOf(u'\n', first) + 1;
        const QString line = code.mid(lineStart, code.indexOf(u'\r', first) - lineStart);
        EXPECT_TRUE(line.startsWith(QStringLiteral("DECLARE")) &&
                    code.mid(first).startsWith(var + QStringLiteral(" BIGINT")))
            << s(var) << " is used before it is declared";
    }
}

TEST(DialectCorpus, SQLServerOutputsKeepTheInvariants) {
    for (const bool unicode : {false, true}) {
        for (const bool sequences : {false, true}) {
            for (DialectCase c : corpus()) {
                if (c.malformed || c.mssqlError) continue;
                SCOPED_TRACE(s(c.name) + (unicode ? " unicode" : "") + (sequences ? " sequences" : ""));
                c.unicode = c.unicode || unicode;
                if (sequences) {
                    c.sequences = true;
                    if (c.engine.isEmpty()) c.engine = QStringLiteral("16.0.1000.6");
                }
                const QString out = ConvertForMSSQL(c, c.in);
                SCOPED_TRACE(s(out));
                checkMSSQLInvariants(out);
            }
        }
    }
}

// The scan itself must see the faults it is there for.
TEST(DialectCorpus, InvariantScanCatchesLeftovers) {
    const char* bad[] = {
        "SELECT A||B FROM T",       "SELECT A FROM T WHERE A STARTING WITH 'X'",
        "SELECT FIRST 1 A FROM T",  "SELECT 1 FROM RDB$DATABASE",
        "SELECT #001A FROM T",      "SELECT * FROM PTMP_X",
        "SELECT * FROM \"PTMP_X\"", "SELECT (A FROM T",
        "SELECT 'A FROM T",         "DECLARE @GEN_VALUE2 BIGINT\r\nINSERT INTO T VALUES (@GEN_VALUE4)\r\n",
    };
    for (const char* sql : bad) {
        ::testing::TestPartResultArray failures;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            checkMSSQLInvariants(QString::fromUtf8(sql));
        }
        EXPECT_GT(failures.size(), 0) << sql;
    }
}

TEST(Dialect, ConvertSwitchedOffLeavesEveryTextAlone) {
    DialectSettingsGuard guard;
    DialectConvert = false;
    const QString sql = QStringLiteral("INSERT INTO T (ID) VALUES (GEN_ID(G, 1)) -- #001A#001 || FIRST");
    for (const QString& driver : {QStringLiteral("MSSQL"), QStringLiteral("IB"), QStringLiteral("SQLite")})
        EXPECT_EQ(s(convert(driver, sql)), s(sql)) << s(driver);
}

// The driver identifier is compared exactly; anything else takes the Firebird words and drops the markers.
TEST(Dialect, DriverIdentifierIsComparedExactly) {
    const QString sql = QStringLiteral("SELECT FIRST 1 #002A#002 FROM T LEFT JOIN1 S ON 1=1");
    const QString other = QStringLiteral("SELECT FIRST 1  FROM T LEFT JOIN S ON 1=1");
    for (const QString& driver : {QStringLiteral("mssql"), QStringLiteral("ib"), QStringLiteral("MSSQL "), QString()})
        EXPECT_EQ(s(convert(driver, sql)), s(other)) << s(driver);
    EXPECT_EQ(s(ConvertSQLDialect(nullptr, sql)), s(other));
    EXPECT_EQ(s(convert(QStringLiteral("MSSQL"), sql)), "SELECT TOP 1 A FROM T OUTER APPLY S ON 1=1");
}

// Only an SQL Server text with INSERT INTO asks the connection for its engine version (which connects it).
TEST(Dialect, EngineVersionIsAskedOnlyForSQLServerInserts) {
    const struct {
        const char* driver;
        const char* sql;
        int reads;
    } cases[] = {
        {"MSSQL", "INSERT INTO T (ID) VALUES (1)", 1},
        {"MSSQL", "SELECT A FROM T", 0},
        {"MSSQL", "insert into T (ID) VALUES (1)", 0},
        {"IB", "INSERT INTO T (ID) VALUES (GEN_ID(G, 1))", 0},
    };
    for (const auto& c : cases) {
        FakeDialectConnection connection(QString::fromLatin1(c.driver), QStringLiteral("15.0.2000.5"));
        ConvertSQLDialect(&connection, QString::fromLatin1(c.sql));
        EXPECT_EQ(connection.versionReads, c.reads) << c.driver << " " << c.sql;
    }
}

// The query class keeps the Firebird-only stretch on Firebird alone.
TEST(Dialect, QueryTextKeepsFirebirdOnlyStretchOnFirebird) {
    const QString sql = QStringLiteral("SELECT A FROM T#003 WITH LOCK#003");
    EXPECT_EQ(s(convertQuery(QStringLiteral("IB"), sql)), "SELECT A FROM T WITH LOCK");
    EXPECT_EQ(s(convertQuery(QStringLiteral("MSSQL"), sql)), "SELECT A FROM T");
    EXPECT_EQ(s(ConvertQuerySQLDialect(nullptr, sql)), "SELECT A FROM T");
}

// A quote left open at the end, before blanks or not, gets no prefix, also after a rewrite added a line.
TEST(Dialect, DanglingQuoteAtTheEndOpensNothing) {
    DialectSettingsGuard guard;
    DialectIsUnicode = true;
    const struct {
        const char* sql;
        const char* mssql;
    } cases[] = {
        {"SELECT A FROM T WHERE B = '", "SELECT A FROM T WHERE B = '"},
        {"SELECT A FROM T WHERE B = ' \r\n", "SELECT A FROM T WHERE B = ' \r\n"},
        {"SELECT 'x' FROM T'", "SELECT N'x' FROM T'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(s(convert(QStringLiteral("MSSQL"), QString::fromLatin1(c.sql))), c.mssql) << c.sql;
    const QString receipt = QStringLiteral("SELECT 'a', GM_FISNOURET(2)) AS F2 FROM RDB$DATABASE 'b'c'");
    const QString once = convert(QStringLiteral("MSSQL"), receipt);
    EXPECT_EQ(s(convert(QStringLiteral("MSSQL"), once)), s(once));
}

// The temporary tables' prefix is rewritten once, also where the name goes on with the prefix again.
TEST(Dialect, TemporaryTablePrefixIsRewrittenOnce) {
    const struct {
        const char* sql;
        const char* mssql;
    } cases[] = {
        {"SELECT * FROM PTMP_PTMP_X", "SELECT * FROM ##PTMP_X"},
        {"SELECT * FROM \"PTMP_PTMP_X\" JOIN PTMP_Y", "SELECT * FROM \"##PTMP_X\" JOIN ##Y"},
    };
    for (const auto& c : cases) {
        const QString once = convert(QStringLiteral("MSSQL"), QString::fromLatin1(c.sql));
        EXPECT_EQ(s(once), c.mssql);
        EXPECT_EQ(s(convert(QStringLiteral("MSSQL"), once)), c.mssql);
    }
}

// A line break after FROM or FOR in SUBSTRING stays whole, so that a later rewrite splitting the lines
// finds the same text.
TEST(Dialect, SubstringKeepsLineBreaksWhole) {
    for (const char* sql : {"SELECT SUBSTRING(A FROM\r\n2 FOR\r\n3) FROM T",
                            "INSERT INTO T (ID, A) VALUES (GEN_ID(G, 1), SUBSTRING(:A FROM\r\n2))",
                            "INSERT INTO T (ID) VALUES (GEN_ID(G, 1))\nSELECT SUBSTRING(A FROM\n2) FROM T"}) {
        const QString once = convert(QStringLiteral("MSSQL"), QString::fromLatin1(sql));
        EXPECT_TRUE(once.contains(QStringLiteral(",\n2")) || once.contains(QStringLiteral(",\r\n2"))) << s(once);
        EXPECT_FALSE(once.contains(QStringLiteral(",\n2")) && QString::fromLatin1(sql).contains(u'\r')) << s(once);
        EXPECT_EQ(s(convert(QStringLiteral("MSSQL"), once)), s(once)) << sql;
    }
}

// Taking "#002" out joins "#0" and "01" into "#001": the result holds no marker for a second rewrite to expand.
TEST(Dialect, MarkersJoinedByTakingOthersOutAreExpandedToo) {
    const QString sql = QStringLiteral("SELECT #SELECT #001#001 FRO001#0#00201 FROM T");
    for (const QString& driver : {QStringLiteral("IB"), QStringLiteral("MSSQL")}) {
        const QString once = convert(driver, sql);
        EXPECT_FALSE(once.contains(QStringLiteral("#00"))) << s(once);
        EXPECT_EQ(s(convert(driver, once)), s(once)) << s(driver);
    }
    const QString stripped = IBStripDialectMarkers(sql);
    EXPECT_FALSE(stripped.contains(QStringLiteral("#00"))) << s(stripped);
    EXPECT_EQ(s(IBStripDialectMarkers(stripped)), s(stripped));
}

// A literal right after a receipt-number call: the call becomes a variable, and the N stays a prefix apart.
TEST(Dialect, PrefixAfterACallTurnedVariableStaysAPrefix) {
    DialectSettingsGuard guard;
    DialectIsUnicode = true;
    const QString once = convert(QStringLiteral("MSSQL"), QStringLiteral("SELECT GM_FISNOURET(2))'b' FROM T"));
    EXPECT_TRUE(once.contains(QStringLiteral("\nSELECT @GM_FISNO N'b' FROM T"))) << s(once);
    EXPECT_EQ(s(convert(QStringLiteral("MSSQL"), once)), s(once));
}

// A marker pair around a double quote would take the quote away after the generators were rewritten as if it
// stood: such a pair is none, and the quote stays.
TEST(Dialect, MarkerPairNeverCrossesTheEdgeOfANameOrAComment) {
    const QString sql = QStringLiteral("SELECT Y#003Y\"#003 FROM T WHERE A = GEN_ID(G, 1)");
    const QString once = convert(QStringLiteral("IB"), sql);
    EXPECT_EQ(s(once), "SELECT YY\" FROM T WHERE A = GEN_ID(G, 1)");
    EXPECT_EQ(s(convert(QStringLiteral("IB"), once)), s(once));
    // inside a literal a double quote is a character like any other
    EXPECT_EQ(s(convert(QStringLiteral("IB"), QStringLiteral("SELECT '#003a\"b#003c' FROM T"))), "SELECT 'c' FROM T");
    // nor the opening of a comment that hides code behind it
    const QString comment = QStringLiteral("SELECT A#004x/*y#004||B FROM T */ FROM T");
    const QString mssql = convert(QStringLiteral("MSSQL"), comment);
    EXPECT_EQ(s(mssql), "SELECT A%x/*y%||B FROM T */ FROM T");
    EXPECT_EQ(s(convert(QStringLiteral("MSSQL"), mssql)), s(mssql));
}

TEST(Dialect, UnicodeSwitchOnlyAffectsSQLServer) {
    DialectSettingsGuard guard;
    DialectIsUnicode = true;
    const QString sql = QStringLiteral("SELECT CAST(A AS VARCHAR(5)) FROM T WHERE A = 'x'");
    EXPECT_EQ(s(convert(QStringLiteral("IB"), sql)), s(sql));
    EXPECT_EQ(s(convert(QStringLiteral("MSSQL"), sql)), "SELECT CAST(A AS NVARCHAR(5)) FROM T WHERE A = N'x'");
}

} // namespace
