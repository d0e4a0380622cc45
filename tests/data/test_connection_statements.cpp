// The family's connection on SQL Server (a stand-in of the server): a statement of its own that fails after
// connecting is reported and the connection stays.
#include "data/RyAdConnection.h"
#include "platform/rtl/Exceptions.h"

#include "SqlServerStandIn.h"

#include <gtest/gtest.h>

using namespace data;

TEST(ConnectionStatements, AFailingStatementAfterConnectingKeepsTheConnection) {
    struct Case {
        const char* failing;
        const char* message;
    };
    const Case cases[] = {
        {"SET TRANSACTION ISOLATION LEVEL", "izolasyon reddedildi"},
        {"SELECT CAST(SERVERPROPERTY", "sürüm okunamadı"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        SqlServerStandIn server;
        server.Fail(c.failing, QString::fromUtf8(c.message));
        TRyAdConnection con;
        con.SetDriverName("MSSQL");
        try {
            con.Open();
            ADD_FAILURE() << "no error";
        } catch (const rtl::Exception& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.message))) << e.Message().toStdString();
        }
        EXPECT_TRUE(con.Connected());
        con.Close();
        EXPECT_FALSE(con.Connected());
    }
}
