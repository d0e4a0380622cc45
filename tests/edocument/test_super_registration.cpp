// Start-up registration of the SUPER integrator's units: what each unit registers, in which order, under which
// namespaces and XML names, and how its port is set up.

#include "AutServis_SUPER.h"
#include "EArsivServis_SUPER.h"
#include "EFaturaServis_SUPER.h"
#include "EIrsaliyeServis_SUPER.h"
#include "EdocTest.h"
#include "GibUserListServis_SUPER.h"

#include "edocument/EDocumentUnits.h"
#include "platform/soap/InvokeRegistry.h"

#include <gtest/gtest.h>

using namespace soap;

namespace {

// Expected namespace of the fault types and of the app response types, which differ from their
// unit's default.
const QString kRegEinvoice = QStringLiteral("http://super.invalid/einvoice");
// Expected namespace of EArchiveInvoiceStatus alone.
const QString kRegEarchive = QStringLiteral("http://super.invalid/earchiveinvoice");

// The SUPER units in start-up order.
const TUnitInfo* const kSuperUnits[] = {&EArsivServis_SUPER::Unit, &GibUserListServis_SUPER::Unit,
                                        &EIrsaliyeServis_SUPER::Unit, &AutServis_SUPER::Unit,
                                        &EFaturaServis_SUPER::Unit};

// Counts what each unit registers, so that a class, enumeration or option lost or added in a unit
// changes a number here. The total leaves out the operations: for AutServis_SUPER, 6 classes, 1
// port, 1 default action, 2 invoke options and 2 serialize options make 12, with its single
// operation not counted.
TEST(SuperUnits, RegistrationTotalsPerUnit) {
    QStringList totals;
    // The summaries are collected first and compared as one list, so their order has to follow
    // kSuperUnits.
    for (const TUnitInfo* unit : kSuperUnits)
        totals << edoctest::RegistrationSummary(*unit);
    // Adjacent literals are joined by the compiler, and the commas between units separate list
    // entries. A space lost at the end of a piece changes the expected text.
    EXPECT_EQ(
        totals,
        (QStringList{
            "EArsivServis_SUPER: classes 46, enums 14, arrays 5, distinct 1, ports 1, operations 11, default "
            "actions 1, action lists 0, return names 0, invoke options 2, headers 0, external params 0, serialize "
            "options 11, external props 1, total 82",
            "GibUserListServis_SUPER: classes 24, enums 7, arrays 2, distinct 1, ports 1, operations 5, default "
            "actions 1, action lists 0, return names 1, invoke options 2, headers 0, external params 0, serialize "
            "options 6, external props 2, total 47",
            "EIrsaliyeServis_SUPER: classes 67, enums 14, arrays 6, distinct 1, ports 1, operations 16, default "
            "actions 0, action lists 1, return names 0, invoke options 2, headers 0, external params 0, serialize "
            "options 16, external props 0, total 108",
            "AutServis_SUPER: classes 6, enums 0, arrays 0, distinct 0, ports 1, operations 1, default actions 1, "
            "action lists 0, return names 0, invoke options 2, headers 0, external params 0, serialize options 2, "
            "external props 0, total 12",
            "EFaturaServis_SUPER: classes 63, enums 14, arrays 6, distinct 1, ports 1, operations 14, default "
            "actions 1, action lists 0, return names 0, invoke options 2, headers 0, external params 0, serialize "
            "options 15, external props 0, total 103",
        }));
}

// Checks the order in two places: the list of start-up units and the process-wide registry that
// start-up filled. Adding a unit or moving one means changing kSuperUnits as well.
TEST(SuperUnits, RegisteredAtStartUpInTheFamilyOrder) {
    EXPECT_EQ(edoctest::StartupUnitsEndingWith("_SUPER"),
              std::vector<const TUnitInfo*>(std::begin(kSuperUnits), std::end(kSuperUnits)));

    // The process-wide registries hold the ports in that order and every type of every unit.
    std::vector<const TPortInfo*> ports;
    // The registry is shared by the whole process, so ports of units with other endings are
    // skipped. The filter keeps the registry's order, which is what gets compared.
    for (const TPortInfo* port : InvRegistry().Ports())
        if (QByteArray(port->UnitName).endsWith("_SUPER")) ports.push_back(port);
    // Fatal, because the loop uses one index for both the ports and the units.
    ASSERT_EQ(ports.size(), std::size(kSuperUnits));
    for (size_t i = 0; i < ports.size(); ++i) {
        // Compares addresses, so a port with the same name from elsewhere would not pass.
        EXPECT_EQ(ports[i], kSuperUnits[i]->Port);
        // Goes through the unit's own type table, so new types are covered without touching the
        // test. The streamed name tells which type is missing.
        for (int t = 0; t < kSuperUnits[i]->TypeCount; ++t)
            EXPECT_TRUE(RemTypeRegistry().IsRegistered(kSuperUnits[i]->Types[t])) << kSuperUnits[i]->Types[t]->Name;
    }
}

using edoctest::NamespaceExceptions;

// Lists the types that depart from their unit's defaults. An entry reads as the C++ name, then "@"
// with the namespace if that differs, then "as" with the XML name if that differs. The order
// within a list counts.
TEST(SuperUnits, NamespacesAndXmlNames) {
    // A class ending in 2 can share its XML name with a class that has no 2, so the registered
    // name and not the C++ name decides what goes on the wire.
    EXPECT_EQ(NamespaceExceptions(EArsivServis_SUPER::Unit),
              (QStringList{"EArchiveInvoiceStatus @" + kRegEarchive,
                           "AuthToken @urn:", "ServiceFaultType2 @" + kRegEinvoice + " as ServiceFaultType",
                           "ApproveEArchiveInvoiceReqType2 as ApproveEArchiveInvoiceReqType",
                           "ApproveEArchiveInvoiceResType2 as ApproveEArchiveInvoiceResType"}));
    EXPECT_EQ(NamespaceExceptions(GibUserListServis_SUPER::Unit),
              (QStringList{"AuthToken @urn:", "ServiceFaultType2 @" + kRegEinvoice + " as ServiceFaultType"}));
    EXPECT_EQ(NamespaceExceptions(EIrsaliyeServis_SUPER::Unit),
              (QStringList{"AuthToken @urn:", "ServiceFaultType2 @" + kRegEinvoice + " as ServiceFaultType",
                           "ApproveDespatchAdviceResType2 as ApproveDespatchAdviceResType",
                           "CancelDraftDespatchAdviceWsReqType2 as CancelDraftDespatchAdviceWsReqType"}));
    // Both fault classes have the XML name ServiceFaultType here, and only the namespace separates
    // them: the first is in the e-invoice namespace, the second in the unit's own.
    EXPECT_EQ(NamespaceExceptions(AutServis_SUPER::Unit),
              (QStringList{"ServiceFaultType @" + kRegEinvoice, "ServiceFaultType2 as ServiceFaultType"}));
    // The last four entries place the app response list, its items and its response in the
    // e-invoice namespace. Reading the answer of GetInvoiceAppResponseList depends on them.
    EXPECT_EQ(
        NamespaceExceptions(EFaturaServis_SUPER::Unit),
        (QStringList{"AuthToken @urn:", "ServiceFaultType2 @" + kRegEinvoice + " as ServiceFaultType",
                     "CancelDraftInvoiceWsReqType2 as CancelDraftInvoiceWsReqType",
                     "ApproveDraftInvoiceReqType2 as ApproveDraftInvoiceReqType",
                     "ApproveDraftInvoiceResType2 as ApproveDraftInvoiceResType",
                     "ArrayOfAppResponseDTO @" + kRegEinvoice, "GetInvoiceAppResponseListResType @" + kRegEinvoice,
                     "AppResponseDTO @" + kRegEinvoice, "GetInvoiceAppResponseListResponse @" + kRegEinvoice}));
}

// Checks the settings of four ports as the process-wide registry reports them after start-up, so
// it covers the lookup as well as the registered data.
TEST(SuperUnits, PortSettings) {
    struct Case {
        const TPortInfo* port;
        const char* guid;
        TIntfInvokeOptions options;
        const char* returnNames;
    };
    // Shared by all rows. A row adds how its actions are registered: a default action, or for the
    // despatch port a full list.
    const TIntfInvokeOptions docLit = ioDocument | ioLiteral;
    // "Result;Return" is what the registry answers for ports that register no return names,
    // matching "return names 0" in their totals. The user list port registers its own, one for
    // each of its five operations.
    const Case cases[] = {
        {&EArsivServis_SUPER::IEArchiveInvoice::StaticType, "{F9E69F85-1133-43B5-A0AF-537BE31375EB}",
         docLit | ioHasDefaultSOAPAction, "Result;Return"},
        {&GibUserListServis_SUPER::IGibUserListServicePortType::StaticType, "{6852AC80-F99C-4878-AE9E-B2430AA74333}",
         docLit | ioHasDefaultSOAPAction | ioHasReturnParamNames,
         "UserListResponse;IsEInvoiceUserResponse;IsEDespatchUserResponse;UserAliasesResponse;"
         "LastChangedUserListResponse"},
        {&EIrsaliyeServis_SUPER::IEDespatchServicePortType::StaticType, "{1B7A7C41-A108-4B7F-ACB1-89216D9FDEC1}",
         docLit | ioHasAllSOAPActions, "Result;Return"},
        {&EFaturaServis_SUPER::IEInvoiceServicePortType::StaticType, "{E2AC8D2A-7AA1-45C1-8037-4F046CF9542C}",
         docLit | ioHasDefaultSOAPAction, "Result;Return"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port->Name);
        // Compares the characters; EXPECT_EQ on two char pointers would compare addresses.
        EXPECT_STREQ(c.port->Guid, c.guid);
        // The port's namespace adds the port name to the unit's, for example
        // urn:EArsivServis_SUPER-IEArchiveInvoice, so it differs from the "urn:" plus unit name
        // that the unit's types use.
        EXPECT_EQ(
            InvRegistry().GetNamespace(c.port),
            QStringLiteral("urn:%1-%2").arg(QString::fromUtf8(c.port->UnitName), QString::fromUtf8(c.port->Name)));
        EXPECT_EQ(InvRegistry().GetWSDLEncoding(c.port), QStringLiteral("utf-8"));
        // Equality on the whole set, so a surplus option fails just as a missing one does.
        EXPECT_EQ(InvRegistry().GetInvokeOptions(c.port), c.options);
        EXPECT_EQ(InvRegistry().GetReturnParamNames(c.port), QString::fromUtf8(c.returnNames));
        EXPECT_TRUE(InvRegistry().GetHeaderClasses(c.port).isEmpty());
        // Fatal, because the first fault is read next.
        ASSERT_EQ(c.port->FaultCount, 1);
        EXPECT_STREQ(c.port->Faults[0]->Name, "ServiceFaultType");
        // The flag marks the fault type as an exception class, in line with the call tests, where
        // the fault is raised as one.
        EXPECT_TRUE(c.port->Faults[0]->ClassFlags & cfException);
    }
}

// The despatch port's action list, word for word; its seventh action is not its operation's name.
TEST(SuperUnits, DespatchActionList) {
    // Fresh registries keep this second registration of the unit away from the process-wide ones,
    // which already hold it from start-up.
    TInvokableClassRegistry ports;
    TRemotableTypeRegistry types;
    QString list;
    // Has to be set before RegisterUnit, since the line of interest is produced while the unit
    // registers.
    ports.SetTrace([&](const QString& line) {
        // Other registration steps are ignored. The unit registers a single action list, so one
        // line is kept.
        if (line.startsWith(u"RegisterAllSOAPActions")) list = line;
    });
    RegisterUnit(EIrsaliyeServis_SUPER::Unit, ports, types);
    // Every action has a "|" in front of it, the first included. The order is that of the
    // operations, which is how the seventh entry, GetInvoiceSystemResponse, comes to belong to
    // GetDespatchAdviceSystemResponse.
    EXPECT_EQ(list, QStringLiteral(
                        "RegisterAllSOAPActions IEDespatchServicePortType \"|SendDespatchAdvice|GetDespatchAdviceList|"
                        "GetUnReceivedIncomingDespatchAdvice|GetDespatchAdvice|GetDespatchAdviceStatus|"
                        "GetDespatchAdviceListStatus|GetInvoiceSystemResponse|SetStatus|SendReceiptAdvice|"
                        "AcceptDespatchAdvice|RejectDespatchAdvice|GetReceiptAdviceDetails|GetReceiptAdvice|"
                        "GetReceiptAdviceList|ApproveDespatchAdviceInvoice|CancelDraftDespatchAdvice\""));
}

} // namespace
