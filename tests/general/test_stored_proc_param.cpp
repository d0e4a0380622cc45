// The general component's ParamByName over a stored procedure's parameters: "@" before the name on SQL
// Server, the name as given on Firebird, an error for a name the procedure does not have.

#include "general/RyGenelU.h"
#include "platform/db/ADStoredProc.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

TEST(StoredProcParam, TheServersNameIsLookedUp) {
    general::TRyGenelCmp g;
    db::TADStoredProc proc;
    proc.Params().Add(db::TParam{"@KOD", db::TFieldType::ftInteger, QVariant(), db::ptInput});
    proc.Params().Add(db::TParam{"KOD", db::TFieldType::ftString, QVariant(), db::ptInput});
    g.DatabaseType = general::dbtSQLServer;
    EXPECT_EQ(g.ParamByName(&proc, "KOD").Name, "@KOD");
    EXPECT_THROW(g.ParamByName(&proc, "ADI"), rtl::EDatabaseError);
    g.DatabaseType = general::dbtFirebird;
    EXPECT_EQ(g.ParamByName(&proc, "KOD").Name, "KOD");
    EXPECT_EQ(&g.ParamByName(&proc, "kod"), &proc.ParamByName("KOD")); // names compare without case
    EXPECT_THROW(g.ParamByName(&proc, "@KOD2"), rtl::EDatabaseError);
}
