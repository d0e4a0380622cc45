// Splitting scripts into statements, and running them on an embedded Firebird database.
#include "platform/db/Script.h"
#include "support/firebird/FirebirdFixture.h"

#include <gtest/gtest.h>

using namespace db;

namespace {

// Keeps only the Text of each command, so that a case can be compared with a plain list; the line
// numbers are lost here and are checked on SplitScript's own result.
QStringList texts(const QString& script, const QString& term = ";") {
    QStringList out;
    for (const TScriptCommand& c : SplitScript(script, term))
        out << c.Text;
    return out;
}

} // namespace

// A statement's text comes without its terminator and without the blanks around it, but comments
// inside it stay. A piece that holds nothing but blanks or comments gives no command, so "A;;;B"
// yields two.
TEST(SplitScript, StatementsEndAtTheTerminatorOutsideTextsNamesAndComments) {
    const struct {
        const char* script;
        QStringList statements;
    } cases[] = {
        {"A;B;", {"A", "B"}},
        {"A;\r\n  B", {"A", "B"}}, // the last statement needs no terminator
        {"INSERT INTO T VALUES ('x;y');", {"INSERT INTO T VALUES ('x;y')"}},
        {"INSERT INTO T VALUES ('it''s;');X;", {"INSERT INTO T VALUES ('it''s;')", "X"}},
        {"SELECT \"A;B\" FROM T;", {"SELECT \"A;B\" FROM T"}},
        {"A -- no; end here\n+1;B;", {"A -- no; end here\n+1", "B"}},
        {"A /* ; */ + 1;", {"A /* ; */ + 1"}},
        {"-- only a note;\n;;  ;\n/* and; another */", {}},
        {"A;;;B", {"A", "B"}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(texts(c.script), c.statements) << c.script;
}

TEST(SplitScript, SetTermChangesTheTerminatorForTheBodiesThatFollow) {
    // The body keeps its own ";"; a line that ends in the old terminator after the new one leaves a stray ";".
    const QString script = "SET TERM ^ ;\n"
                           "CREATE PROCEDURE P AS BEGIN X = 1; Y = ';^'; END^;\n"
                           "set   term ; ^;\n"
                           "INSERT INTO T VALUES (1);";
    const std::vector<TScriptCommand> cmds = SplitScript(script, ";");
    // An assertion, since the lines below index both commands.
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].Text, "CREATE PROCEDURE P AS BEGIN X = 1; Y = ';^'; END");
    EXPECT_EQ(cmds[0].Line, 2);
    EXPECT_EQ(cmds[1].Text, "INSERT INTO T VALUES (1)");
    EXPECT_EQ(cmds[1].Line, 4);
    // Written without blanks before the terminator in force.
    EXPECT_EQ(texts("SET TERM !!;A;B!!SET TERM ;!!C;"), QStringList({"A;B", "C"}));
    // Another starting terminator.
    EXPECT_EQ(texts("A^B^", "^"), QStringList({"A", "B"}));
}

class FirebirdScript : public fbtest::FirebirdSuite {
protected:
    // The base set-up goes first because database() is used right after it. The table is made once
    // and shared, so each test has to leave it empty.
    static void SetUpTestSuite() {
        fbtest::FirebirdSuite::SetUpTestSuite();
        database().exec({"CREATE TABLE SCR (ID INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(20))"});
    }
    void SetUp() override {
        con.SetDriverName("IB");
        con.Params().SetValues("Database", database().path());
        con.Params().SetValues("User_Name", "SYSDBA");
        con.Open();
    }
    // Counts over the same connection, and so sees rows its open transaction has not committed.
    int rows() { return con.ExecSQLScalar("SELECT COUNT(*) FROM SCR").toInt(); }
    TADConnection con;
};

TEST_F(FirebirdScript, StopsAtTheFirstErrorAndTellsWhere) {
    TADScript script;
    script.Connection = &con;
    script.SQLScripts().SetText("INSERT INTO SCR VALUES (1, 'a');\n"
                                "INSERT INTO SCR VALUES (1, 'dup');\n"
                                "INSERT INTO SCR VALUES (3, 'c');");
    QString error, where;
    // Copies what it needs out of the script during the callback; the checks run after ExecuteAll
    // has returned.
    script.OnError = [&](TADScript* s, const rtl::Exception& e) {
        error = e.Message();
        where = s->CallStack();
    };
    // Opened by the test itself, so that the row inserted before the error can still be rolled
    // back.
    con.StartTransaction();
    EXPECT_FALSE(script.ExecuteAll());
    // The failing statement is not counted: one insert succeeded, the second broke the key.
    EXPECT_EQ(script.ExecutedCount(), 1);
    EXPECT_TRUE(error.contains("PRIMARY or UNIQUE KEY")) << error.toStdString();
    EXPECT_EQ(where, "\r\nLine 2: INSERT INTO SCR VALUES (1, 'dup')");
    EXPECT_EQ(rows(), 1); // the first one, in the open transaction; the third never ran
    con.Rollback();
    EXPECT_EQ(rows(), 0);
}

TEST_F(FirebirdScript, ProcedureBodiesKeepTheirVariablesAndCommitEndsTheTransaction) {
    TADScript script;
    script.Connection = &con;
    script.SQLScripts().SetText("SET TERM ^ ;\n"
                                "CREATE PROCEDURE SCR_ADD (N INTEGER) RETURNS (R INTEGER) AS\n"
                                "BEGIN R = :N + 1; SUSPEND; END^\n"
                                "COMMIT WORK^\n"
                                "SET TERM ; ^\n"
                                "INSERT INTO SCR SELECT R, 'p' FROM SCR_ADD(41);");
    EXPECT_TRUE(script.ExecuteAll());
    // CREATE PROCEDURE, COMMIT WORK and INSERT; the two SET TERM lines do not count.
    EXPECT_EQ(script.ExecutedCount(), 3);
    // SCR_ADD(41) returns 41 + 1, which shows that ":N" reached the server as the procedure's
    // variable and was not taken for a parameter of the script.
    EXPECT_EQ(con.ExecSQLScalar("SELECT AD FROM SCR WHERE ID = 42").toString(), "p");
    // Clears the shared table, whose rows the other test counts.
    con.ExecSQL("DELETE FROM SCR");
}
