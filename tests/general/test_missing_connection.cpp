// Database operations given no connection, data set or statement: those that never raise answer their failure
// value (a key of -1, the default count, nothing done); the others raise a database error that says so.

#include "GeneralDbSupport.h"

#include "data/RyAdQuery.h"
#include "data/RyMemoryData.h"
#include "platform/db/Fields.h"
#include "support/DataSetFields.h"

#include <gtest/gtest.h>

using general::TRyGenelCmp;

namespace {

TEST(MissingConnection, OperationsThatNeverRaiseAnswerTheirFailureValue) {
    TempProgramFolder folder;
    TRyGenelCmp g;
    // NewKoduField and NewKoduFieldIB write into a field, so a data set in memory supplies one
    // without a database.
    data::TRyMemoryData mem;
    db::TField* key = testsupport::AddField<db::TIntegerField>(mem, "KOD");
    mem.Open();
    // The answers must be the same for both database types.
    for (const TRyGenelCmp::TDatabaseType type : {TRyGenelCmp::dbtFirebird, TRyGenelCmp::dbtSQLServer}) {
        SCOPED_TRACE(int(type));
        g.DatabaseType = type;
        EXPECT_EQ(g.NewKodu(nullptr, "GEN_X", 1), -1);
        EXPECT_EQ(g.NewKoduFB(nullptr, 1, "GEN_X"), -1);
        EXPECT_EQ(g.NewKoduMSSQL(nullptr, 1, "GEN_X"), -1);
        EXPECT_EQ(g.NewKoduFBIB(nullptr, nullptr, 1, "GEN_X"), -1);
        // A field can be written only while its record is being edited or added. Cancel drops the
        // row, so the next check cannot pass on the -1 left by this one.
        mem.Append();
        g.NewKoduField(nullptr, key, "GEN_X");
        EXPECT_EQ(key->AsInteger(), -1);
        mem.Cancel();
        mem.Append();
        g.NewKoduFieldIB(nullptr, key, "GEN_X");
        EXPECT_EQ(key->AsInteger(), -1);
        mem.Cancel();
        EXPECT_EQ(g.KayitSayisiAl1(nullptr, "T", "*"), -1);
        // The last argument is the default count, returned here instead of -1.
        EXPECT_EQ(g.KayitSayisiAl2(nullptr, "T", "*", "", 7), 7);
        EXPECT_EQ(g.KayitSayisiAlIB1(nullptr, "T", "*"), -1);
        EXPECT_EQ(g.KayitSayisiAlIB2(nullptr, "T", "*", "", 7), 7);
        EXPECT_EQ(g.KayitSayisiAlIB3(nullptr, "BLKODU"), -1);
        // For a date, the failure value is 0.
        EXPECT_EQ(g.GetServerDate(nullptr), 0);
        EXPECT_NO_THROW(g.EmptyTempTable(nullptr, "GECICI", 5));
        EXPECT_NO_THROW(g.TrsCommit(nullptr));
        EXPECT_NO_THROW(g.TrsRollBack(nullptr));
        EXPECT_NO_THROW(g.TrsCommitIB(nullptr));
        EXPECT_NO_THROW(g.TrsRollbackIB(nullptr));
        EXPECT_FALSE(g.SQLCalistirScr(nullptr, {}, true, ";", false));
    }
}

TEST(MissingConnection, OtherOperationsRaiseADatabaseError) {
    TempProgramFolder folder;
    TRyGenelCmp g;
    // The query has its statement but no connection, as it is built with nullptr.
    data::TRyAdQuery unbound(nullptr);
    unbound.SQL().SetText("UPDATE T SET A = 1");
    // Turning showException off does not silence this error.
    for (const bool showException : {true, false})
        EXPECT_THROW(g.SQLCalistir1(nullptr, "SELECT 1 FROM RDB$DATABASE", 0, showException, false),
                     rtl::EDatabaseError);
    // The caller owns the created query, so delete frees it should no exception come.
    EXPECT_THROW(delete g.QueryCreate(nullptr, "SELECT 1 FROM RDB$DATABASE", false, nullptr), rtl::EDatabaseError);
    EXPECT_THROW(g.ExecProc(&unbound), rtl::EDatabaseError);
}

} // namespace
