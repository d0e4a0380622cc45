#include "EFaturaServis_EDM.h"
#include "EIrsaliyeServis_EDM.h"
#include "EdocTest.h"

#include "edocument/EDocumentUnits.h"

#include <gtest/gtest.h>
#include <utility>

using namespace soap;

namespace {

// Every unit registered at start-up, in the family's order, with the totals of its registrations per registry
// operation (in the order the operations first occur). A unit added to the family adds its line here.
const std::pair<const char*, QStringList> kStartUp[] = {
    {"EArsivServis_SUPER",
     {"RegisterInterface=1", "RegisterDefaultSOAPAction=1", "RegisterInvokeOptions=2", "RegisterXSInfo=20",
      "RegisterXSClass=46", "RegisterSerializeOptions=11", "RegisterExternalPropName=1"}},
    {"EFaturaServis_EDM",
     {"RegisterInterface=1", "RegisterAllSOAPActions=1", "RegisterInvokeOptions=2", "RegisterHeaderClass=2",
      "RegisterXSClass=449", "RegisterSerializeOptions=77", "RegisterExternalPropName=31", "RegisterXSInfo=85"}},
    {"EFaturaServis_IZIBIZ",
     {"RegisterInterface=1", "RegisterDefaultSOAPAction=1", "RegisterInvokeOptions=2", "RegisterXSClass=119",
      "RegisterExternalPropName=14", "RegisterXSInfo=19", "RegisterSerializeOptions=42"}},
    {"AutServis_IZIBIZ",
     {"RegisterInterface=1", "RegisterDefaultSOAPAction=1", "RegisterInvokeOptions=2", "RegisterXSInfo=9",
      "RegisterXSClass=30", "RegisterExternalPropName=4", "RegisterSerializeOptions=10"}},
    {"EIrsaliyeServis_EDM",
     {"RegisterInterface=1", "RegisterAllSOAPActions=1", "RegisterInvokeOptions=2", "RegisterXSClass=136",
      "RegisterSerializeOptions=46", "RegisterExternalPropName=20", "RegisterXSInfo=24"}},
    {"EIrsaliyeServis_IZIBIZ",
     {"RegisterInterface=1", "RegisterDefaultSOAPAction=1", "RegisterInvokeOptions=2", "RegisterXSInfo=18",
      "RegisterXSClass=77", "RegisterExternalPropName=5", "RegisterSerializeOptions=24"}},
    {"GibUserListServis_SUPER",
     {"RegisterInterface=1", "RegisterDefaultSOAPAction=1", "RegisterReturnParamNames=1", "RegisterInvokeOptions=2",
      "RegisterXSInfo=10", "RegisterXSClass=24", "RegisterSerializeOptions=6", "RegisterExternalPropName=2"}},
    {"EIrsaliyeServis_SUPER",
     {"RegisterInterface=1", "RegisterAllSOAPActions=1", "RegisterInvokeOptions=2", "RegisterXSClass=67",
      "RegisterSerializeOptions=16", "RegisterXSInfo=21"}},
    {"AutServis_SUPER",
     {"RegisterInterface=1", "RegisterDefaultSOAPAction=1", "RegisterInvokeOptions=2", "RegisterXSClass=6",
      "RegisterSerializeOptions=2"}},
    {"EFaturaServis_SUPER",
     {"RegisterInterface=1", "RegisterDefaultSOAPAction=1", "RegisterInvokeOptions=2", "RegisterXSClass=63",
      "RegisterSerializeOptions=15", "RegisterXSInfo=21"}},
    {"EArsivServis_IZIBIZ",
     {"RegisterInterface=1", "RegisterDefaultSOAPAction=1", "RegisterInvokeOptions=2", "RegisterXSClass=114",
      "RegisterExternalPropName=10", "RegisterXSInfo=33", "RegisterSerializeOptions=40"}},
};

// The units' start-up registrations, unit after unit, with each unit's totals per registry operation.
TEST(EDocumentStartUp, UnitsRegisterInOrderWithTheirTotals) {
    int count = 0;
    const TUnitInfo* const* units = edocument::StartupUnits(count);
    QStringList names, expected;
    for (int i = 0; i < count; ++i)
        names << QString::fromUtf8(units[i]->Name);
    for (const auto& unit : kStartUp)
        expected << QString::fromUtf8(unit.first);
    ASSERT_EQ(names.join(u' ').toStdString(), expected.join(u' ').toStdString());

    for (int i = 0; i < count; ++i)
        EXPECT_EQ(edoctest::RegistrationTotals(*units[i]).join(u' ').toStdString(),
                  kStartUp[i].second.join(u' ').toStdString())
            << units[i]->Name;

    // The process-wide registries hold the ports in start-up order; where two units register a type under
    // the same namespace and XML name, a lookup finds the unit that started first, yet each unit's types keep
    // their own entries.
    const QList<const TPortInfo*> ports = InvRegistry().Ports();
    ASSERT_GE(ports.size(), count);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(ports[i], units[i]->Port) << units[i]->Name;
    const TRemotableTypeRegistry& types = RemTypeRegistry();
    EXPECT_EQ(types.URIToInfo(edoctest::kTempuri, QStringLiteral("REQUEST")), &EFaturaServis_EDM::REQUEST::StaticType);
    EXPECT_EQ(types.URIToInfo(edoctest::kTempuri, QStringLiteral("LoginRequest")),
              &EFaturaServis_EDM::LoginRequest::StaticType);
    EXPECT_TRUE(types.IsRegistered(&EIrsaliyeServis_EDM::REQUEST::StaticType));
    EXPECT_EQ(types.Namespace(&EIrsaliyeServis_EDM::LoginRequest2::StaticType), edoctest::kTempuri);
    EXPECT_EQ(types.XMLName(&EIrsaliyeServis_EDM::LoginRequest2::StaticType), QStringLiteral("LoginRequest"));
}

} // namespace
