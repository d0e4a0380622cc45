// SQL Server keys through the real ODBC road: the driver manager loads a stand-in ODBC driver (no server can run
// here) that answers a batch as SQL Server does, with the row counts of its statements before the selected key.

#include "data/RyAdConnection.h"
#include "general/RyGenelU.h"
#include "support/fakeodbc/FakeOdbc.h"

#include <gtest/gtest.h>

using general::TRyGenelCmp;

TEST(SqlServerOdbc, NewKoduReadsTheKeyPastTheRowCountsOfTheBatch) {
    // The counter procedure updates its table (one row counted), then the batch selects the new value.
    FakeOdbcReplies replies("when SERVERPROPERTY\ncolumns V:text\nrow 15.0.2000.5\n"
                            "when @GEN_NAME='GEN_STOK'\ncount 1\ncolumns GEN_VALUE2:int\nrow 41\n"
                            "when @GEN_NAME='GEN_YOK'\ncount 0\nerror Could not find generator GEN_YOK\n");

    TRyGenelCmp g;
    g.DatabaseType = general::dbtSQLServer;
    data::TRyAdConnection con;
    con.SetDriverName("MSSQL");
    con.Params().SetValues("ODBCDriver", FakeOdbcReplies::DriverPath());
    con.Params().SetValues("Database", replies.file);
    con.Open();
    EXPECT_EQ(con.DBEngineVersion(), "15.0.2000.5");

    EXPECT_EQ(g.NewKoduMSSQL(&con, 1, "GEN_STOK"), 41);
    EXPECT_EQ(g.NewKodu(&con, "GEN_STOK", 1), 41);
    EXPECT_EQ(g.NewKodu(&con, "GEN_YOK", 1), -1); // the server's error: no key
    con.Close();

    EXPECT_TRUE(replies.Log().contains("DECLARE @GEN_VALUE2 BIGINT EXECUTE SP_GEN_ID @GEN_NAME='GEN_STOK',@INCREMENT=1,"
                                       "@GEN_VALUE=@GEN_VALUE2 OUTPUT SELECT @GEN_VALUE2"));
}
