/*
 * Tests that pin down what the service units put into the port and type registries at start-up:
 * which units run, in what order, and how many registrations of each kind they make. The tests
 * read the unit descriptors through edocument::StartupUnits and compare them, by count or by
 * pointer identity, with the process-wide registries and with tables of expected values. They read
 * the process-wide registries without adding to them; only the duplicate test registers again,
 * into registries of its own. Order is part of the contract, since the first type registered under
 * a namespace and XML name is the one a lookup returns.
 */
#include "AutServis_IZIBIZ.h"
#include "AutServis_SUPER.h"
#include "EArsivServis_IZIBIZ.h"
#include "EArsivServis_SUPER.h"
#include "EFaturaServis_DTP.h"
#include "EFaturaServis_EDM.h"
#include "EFaturaServis_IZIBIZ.h"
#include "EFaturaServis_SUPER.h"
#include "EIrsaliyeServis_DTP.h"
#include "EIrsaliyeServis_EDM.h"
#include "EIrsaliyeServis_IZIBIZ.h"
#include "EIrsaliyeServis_SUPER.h"
#include "EdocTest.h"
#include "GibUserListServis_SUPER.h"

#include "edocument/EDocumentUnits.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QSet>
#include <utility>

using namespace soap;

namespace {

// Every unit registered at start-up, in the family's order, with the totals of its registrations per registry
// operation (in the order the operations first occur). A unit added to the family adds its line here.
const std::pair<const char*, QStringList> kStartUp[] = {
    {"EArsivServis_SUPER",
     {"RegisterInterface=1", "RegisterDefaultSOAPAction=1", "RegisterInvokeOptions=2", "RegisterXSInfo=20",
      "RegisterXSClass=46", "RegisterSerializeOptions=11", "RegisterExternalPropName=1"}},
    {"EFaturaServis_DTP",
     {"RegisterInterface=1", "RegisterDefaultSOAPAction=1", "RegisterInvokeOptions=2", "RegisterExternalParamName=5",
      "RegisterXSInfo=29", "RegisterXSClass=52", "RegisterExternalPropName=3"}},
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
    {"EIrsaliyeServis_DTP",
     {"RegisterInterface=1", "RegisterDefaultSOAPAction=1", "RegisterInvokeOptions=2", "RegisterXSInfo=8",
      "RegisterXSClass=14", "RegisterExternalPropName=2"}},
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
    // StartupUnits reports the array length through this argument, so the pointer it returns may
    // be read only from index 0 to count - 1.
    int count = 0;
    const TUnitInfo* const* units = edocument::StartupUnits(count);
    QStringList names, expected;
    for (int i = 0; i < count; ++i)
        names << QString::fromUtf8(units[i]->Name);
    for (const auto& unit : kStartUp)
        expected << QString::fromUtf8(unit.first);
    // This has to be an ASSERT: the loop below indexes kStartUp with count, so a unit missing from
    // the table would read past its end. Joining the names into one string checks number and order
    // together, and a mismatch prints both full lists as readable text.
    ASSERT_EQ(names.join(u' ').toStdString(), expected.join(u' ').toStdString());

    // The totals are compared as one string, so the order in which operations first occur matters
    // as well as the numbers. For AutServis_SUPER the text must start with "RegisterInterface=1
    // RegisterDefaultSOAPAction=1"; the same counts in another order would fail.
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(edoctest::RegistrationTotals(*units[i]).join(u' ').toStdString(),
                  kStartUp[i].second.join(u' ').toStdString())
            << units[i]->Name;

    // The process-wide registries hold the ports in start-up order; where two units register a type under
    // the same namespace and XML name, a lookup finds the unit that started first, yet each unit's types keep
    // their own entries.
    const QList<const TPortInfo*> ports = InvRegistry().Ports();
    // Stops the test before ports[i] could run past the end of the list. Only the first count
    // entries are compared here, so ports after them would not fail this test;
    // NothingRegisteredTwice compares the whole list.
    ASSERT_GE(ports.size(), count);
    // The comparison is by address: the registry must hold the very port descriptor that the unit
    // points to, not an equal one.
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(ports[i], units[i]->Port) << units[i]->Name;
    const TRemotableTypeRegistry& types = RemTypeRegistry();
    // EFaturaServis_EDM is third in the start-up order and EIrsaliyeServis_EDM sixth, so the
    // invoice unit's types answer for these shared names. Moving a unit in the order can change
    // which class a lookup yields.
    EXPECT_EQ(types.URIToInfo(edoctest::kTempuri, QStringLiteral("REQUEST")), &EFaturaServis_EDM::REQUEST::StaticType);
    EXPECT_EQ(types.URIToInfo(edoctest::kTempuri, QStringLiteral("LoginRequest")),
              &EFaturaServis_EDM::LoginRequest::StaticType);
    // Questions asked by type instead of by name are not affected by which unit came first.
    // LoginRequest2 shows this: its XML name is LoginRequest, a name whose lookup above yields the
    // EFaturaServis_EDM class, yet its own namespace and XML name can still be read from its
    // descriptor.
    EXPECT_TRUE(types.IsRegistered(&EIrsaliyeServis_EDM::REQUEST::StaticType));
    EXPECT_EQ(types.Namespace(&EIrsaliyeServis_EDM::LoginRequest2::StaticType), edoctest::kTempuri);
    EXPECT_EQ(types.XMLName(&EIrsaliyeServis_EDM::LoginRequest2::StaticType), QStringLiteral("LoginRequest"));
}

// What the whole start-up registers, per unit and in all: ports, operations, classes, the RegisterXSInfo calls
// split into enumerations, arrays and distinct simple types, serialisation options (classes and arrays), external
// member and parameter names, invoke options, default actions, action lists, return names and header classes.
TEST(EDocumentStartUp, RegistrationTotalsPerUnitAndInAll) {
    // These labels fix both the columns and their order in every line built below. They must match
    // the strings used as counters in the switch letter for letter, because a counter whose label
    // is not listed here never reaches the output, and a label without a counter prints as 0.
    const QStringList keys = {
        "ports",          "operations",        "classes",      "infos",        "enums",          "arrays",
        "distinct",       "serialize options", "for classes",  "for arrays",   "external props", "external params",
        "invoke options", "default actions",   "action lists", "return names", "header classes"};
    int count = 0;
    const TUnitInfo* const* units = edocument::StartupUnits(count);
    // Running sums over the units, one per label; they become the closing "all" line.
    QMap<QString, int> all;
    QStringList lines;
    for (int u = 0; u < count; ++u) {
        const TUnitInfo& unit = *units[u];
        // Declared inside the loop so that each unit starts from zero.
        QMap<QString, int> n;
        // The operation count comes from the port descriptor, since no registration step stands
        // for a single operation. The other figures come from walking the steps.
        n["operations"] = unit.Port->OperationCount;
        for (int i = 0; i < unit.StepCount; ++i) {
            const TRegStep& step = unit.Steps[i];
            // There is no default branch, so a step kind without a case here adds to no count. A
            // new kind needs a case, a label in keys and a figure in each expected line.
            switch (step.Op) {
            case roInterface:
                ++n["ports"];
                break;
            case roDefaultAction:
                ++n["default actions"];
                break;
            case roAllActions:
                ++n["action lists"];
                break;
            case roReturnNames:
                ++n["return names"];
                break;
            case roInvokeOption:
                ++n["invoke options"];
                break;
            case roHeaderClass:
                ++n["header classes"];
                break;
            case roExtParamName:
                ++n["external params"];
                break;
            case roXSClass:
                ++n["classes"];
                break;
            // Such a step is counted twice, once in the total and once in its subgroup, so enums,
            // arrays and distinct must add up to infos. For EFaturaServis_IZIBIZ that is 6 + 11 +
            // 2 = 19.
            case roXSInfo:
                ++n["infos"];
                // Whatever is neither an enumeration nor an array falls into "distinct". The
                // step's Type is read without a check, so steps of this kind must carry one.
                ++n[step.Type->Kind == TTypeKind::Enum    ? "enums"
                    : step.Type->Kind == TTypeKind::Array ? "arrays"
                                                          : "distinct"];
                break;
            // Counted in the same double way: for EFaturaServis_EDM, 69 options for classes and 8
            // for arrays make 77.
            case roSerializeOptions:
                ++n["serialize options"];
                // Only arrays are singled out; options on a type of any other kind count as "for
                // classes".
                ++n[step.Type->Kind == TTypeKind::Array ? "for arrays" : "for classes"];
                break;
            case roExtPropName:
                ++n["external props"];
                break;
            }
        }
        QStringList parts;
        // Going through keys instead of the map keeps the columns in a fixed order and prints
        // zeros too. value() returns 0 for a label that was never counted and does not insert it.
        for (const QString& key : keys) {
            parts << key + u' ' + QString::number(n.value(key));
            // operator[] creates a missing sum as 0 before adding, so the first unit needs no
            // special treatment.
            all[key] += n.value(key);
        }
        lines << QString::fromUtf8(unit.Name) + u": " + parts.join(QStringLiteral(", "));
    }
    QStringList parts;
    for (const QString& key : keys)
        parts << key + u' ' + QString::number(all.value(key));
    // Appended after the units, which makes the number of lines one more than the number of units:
    // 14 for 13 units.
    lines << u"all: " + parts.join(QStringLiteral(", "));

    // Neighbouring literals without a comma between them join into one string, so a comma ends
    // each expected line. The figures can be cross-checked when one is changed: each column of the
    // unit lines adds up to the "all" line, and each unit has either one default action or one
    // action list, which gives 10 + 3 = 13 ports.
    const QStringList expected = {
        "EArsivServis_SUPER: ports 1, operations 11, classes 46, infos 20, enums 14, arrays 5, distinct 1, serialize "
        "options 11, for classes 11, for arrays 0, external props 1, external params 0, invoke options 2, default "
        "actions 1, action lists 0, return names 0, header classes 0",
        "EFaturaServis_DTP: ports 1, operations 104, classes 52, infos 29, enums 7, arrays 22, distinct 0, serialize "
        "options 0, for classes 0, for arrays 0, external props 3, external params 5, invoke options 2, default "
        "actions 1, action lists 0, return names 0, header classes 0",
        "EFaturaServis_EDM: ports 1, operations 39, classes 449, infos 85, enums 9, arrays 76, distinct 0, serialize "
        "options 77, for classes 69, for arrays 8, external props 31, external params 0, invoke options 2, default "
        "actions 0, action lists 1, return names 0, header classes 2",
        "EFaturaServis_IZIBIZ: ports 1, operations 21, classes 119, infos 19, enums 6, arrays 11, distinct 2, "
        "serialize options 42, for classes 42, for arrays 0, external props 14, external params 0, invoke options 2, "
        "default actions 1, action lists 0, return names 0, header classes 0",
        "AutServis_IZIBIZ: ports 1, operations 5, classes 30, infos 9, enums 4, arrays 4, distinct 1, serialize "
        "options 10, for classes 10, for arrays 0, external props 4, external params 0, invoke options 2, default "
        "actions 1, action lists 0, return names 0, header classes 0",
        "EIrsaliyeServis_EDM: ports 1, operations 23, classes 136, infos 24, enums 7, arrays 17, distinct 0, "
        "serialize options 46, for classes 42, for arrays 4, external props 20, external params 0, invoke options 2, "
        "default actions 0, action lists 1, return names 0, header classes 0",
        "EIrsaliyeServis_IZIBIZ: ports 1, operations 12, classes 77, infos 18, enums 7, arrays 10, distinct 1, "
        "serialize options 24, for classes 24, for arrays 0, external props 5, external params 0, invoke options 2, "
        "default actions 1, action lists 0, return names 0, header classes 0",
        "EIrsaliyeServis_DTP: ports 1, operations 31, classes 14, infos 8, enums 3, arrays 5, distinct 0, serialize "
        "options 0, for classes 0, for arrays 0, external props 2, external params 0, invoke options 2, default "
        "actions 1, action lists 0, return names 0, header classes 0",
        "GibUserListServis_SUPER: ports 1, operations 5, classes 24, infos 10, enums 7, arrays 2, distinct 1, "
        "serialize options 6, for classes 6, for arrays 0, external props 2, external params 0, invoke options 2, "
        "default actions 1, action lists 0, return names 1, header classes 0",
        "EIrsaliyeServis_SUPER: ports 1, operations 16, classes 67, infos 21, enums 14, arrays 6, distinct 1, "
        "serialize options 16, for classes 16, for arrays 0, external props 0, external params 0, invoke options 2, "
        "default actions 0, action lists 1, return names 0, header classes 0",
        "AutServis_SUPER: ports 1, operations 1, classes 6, infos 0, enums 0, arrays 0, distinct 0, serialize "
        "options 2, for classes 2, for arrays 0, external props 0, external params 0, invoke options 2, default "
        "actions 1, action lists 0, return names 0, header classes 0",
        "EFaturaServis_SUPER: ports 1, operations 14, classes 63, infos 21, enums 14, arrays 6, distinct 1, "
        "serialize options 15, for classes 15, for arrays 0, external props 0, external params 0, invoke options 2, "
        "default actions 1, action lists 0, return names 0, header classes 0",
        "EArsivServis_IZIBIZ: ports 1, operations 20, classes 114, infos 33, enums 6, arrays 14, distinct 13, "
        "serialize options 40, for classes 40, for arrays 0, external props 10, external params 0, invoke options 2, "
        "default actions 1, action lists 0, return names 0, header classes 0",
        // The family's contract: 13 ports with 302 operations, 1197 classes and 98 enumerations; 297 simple types,
        // 289 serialisation options (277 for classes, 12 for arrays), 92 external member names, 5 external
        // parameter names, 26 invoke options, 10 default actions, 3 action lists, 1 list of return names and 2
        // header classes.
        "all: ports 13, operations 302, classes 1197, infos 297, enums 98, arrays 178, distinct 21, serialize "
        "options 289, for classes 277, for arrays 12, external props 92, external params 5, invoke options 26, "
        "default actions 10, action lists 3, return names 1, header classes 2",
    };
    // Guards the indexing of expected in the loop below. A unit added at start-up without its line
    // here stops the test at this point.
    ASSERT_EQ(lines.size(), expected.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].toStdString(), expected[i].toStdString());
}

// The program's start-up registered each unit once: the process-wide registries hold exactly what one start-up
// into fresh registries holds, every port once in start-up order and every type of every unit once.
TEST(EDocumentStartUp, NothingRegisteredTwice) {
    // Both registries start empty and belong to this test, so registering into them leaves the
    // process-wide ones as start-up left them.
    TInvokableClassRegistry ports;
    TRemotableTypeRegistry types;
    edocument::RegisterUnits(ports, types);
    EXPECT_EQ(InvRegistry().Ports(), ports.Ports());
    EXPECT_EQ(ports.Ports().size(), 13);

    // Turns each entry into one line of text with unit, type name, namespace and XML name, in
    // registration order. Comparing two such lists therefore checks content, order and number of
    // entries at once, and a failure names the types concerned instead of showing addresses.
    const auto describe = [](const TRemotableTypeRegistry& registry) {
        QStringList out;
        for (const TRemotableTypeRegistry::TypeEntry& e : registry.Entries())
            out << QString::fromUtf8(e.Info->UnitName) + u'.' + QString::fromUtf8(e.Info->Name) + u' ' + e.URI + u' ' +
                       e.XMLName();
        return out;
    };
    // Taken before the second registration further down, which works on the same registry; the
    // later comparison needs this earlier state.
    const QStringList fresh = describe(types);
    EXPECT_EQ(describe(RemTypeRegistry()), fresh);

    int count = 0;
    const TUnitInfo* const* units = edocument::StartupUnits(count);
    // A set ignores a pointer it already holds, while typeCount rises for each listed type. The
    // two numbers stay equal only if no type is listed twice, whether within one unit or across
    // two.
    QSet<const TTypeInfo*> unitTypes;
    int typeCount = 0;
    for (int u = 0; u < count; ++u)
        for (int t = 0; t < units[u]->TypeCount; ++t, ++typeCount)
            unitTypes.insert(units[u]->Types[t]);
    // The sum is the classes plus the simple types from the totals test, 1494 in all. Both places
    // have to change together when a unit gains or loses a type.
    EXPECT_EQ(typeCount, 1197 + 297);
    EXPECT_EQ(unitTypes.size(), typeCount); // no type belongs to two units
    // Counts registry entries per type. Entries for types that no unit lists are skipped, so they
    // cannot disturb the comparison with typeCount.
    QMap<const TTypeInfo*, int> entries;
    for (const TRemotableTypeRegistry::TypeEntry& e : types.Entries())
        if (unitTypes.contains(e.Info)) ++entries[e.Info];
    // Shows that no unit type is missing from the registry, since only listed types can become
    // keys. It says nothing about repeats, because a type with two entries is still one key; the
    // loop that follows checks that each count is 1.
    EXPECT_EQ(entries.size(), typeCount);
    for (auto it = entries.begin(); it != entries.end(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key()->UnitName << "." << it.key()->Name;

    // A second start-up into the same registries adds nothing.
    edocument::RegisterUnits(ports, types);
    // Compares with the list saved after the first round, so an added, lost or reordered entry
    // would show.
    EXPECT_EQ(describe(types), fresh);
    EXPECT_EQ(ports.Ports().size(), 13);
}

// A lookup by namespace and XML name finds the first type registered under them: the unit's own class, or one
// that a unit starting earlier (or an earlier type of the same unit, such as the type an element class is named
// after) registered under the same names.
TEST(EDocumentStartUp, LookupsByNamespaceAndXmlName) {
    // The process-wide registry is used here, so the answers below depend on the real start-up
    // order.
    const TRemotableTypeRegistry& types = RemTypeRegistry();
    struct Case {
        QString ns;
        const char* xmlName;
        const TTypeInfo* expected;
    };
    // Several units share this namespace, among them EFaturaServis_IZIBIZ, AutServis_IZIBIZ and
    // EIrsaliyeServis_IZIBIZ, so a name alone does not tell which of them answers.
    // EArsivServis_IZIBIZ is looked up under a namespace of its own.
    const QString wsdl = QStringLiteral("http://izibiz.invalid/ei/wsdl");
    // Each of the 13 units has at least one row, and EFaturaServis_DTP has three. The File row
    // names a separate type descriptor, TypeInfo_File_, where the others use the StaticType of a
    // class.
    const Case cases[] = {
        {"urn:EArsivServis_SUPER", "ApproveEArchiveInvoiceResType",
         &EArsivServis_SUPER::ApproveEArchiveInvoiceResType::StaticType},
        {edoctest::kTempuri, "PartnerUsingCountsResults", &EFaturaServis_DTP::PartnerUsingCountsResults::StaticType},
        {edoctest::kTempuri, "File", &EFaturaServis_DTP::TypeInfo_File_},
        {edoctest::kTempuri, "LoadExpenseSlipResponse", &EFaturaServis_EDM::LoadExpenseSlipResponse::StaticType},
        {wsdl, "CancelDraftInvoiceResponse", &EFaturaServis_IZIBIZ::CancelDraftInvoiceResponse::StaticType},
        {wsdl, "GetGibUserListResponse", &AutServis_IZIBIZ::GetGibUserListResponse::StaticType},
        {edoctest::kTempuri, "GetDespatchSerialResponse", &EIrsaliyeServis_EDM::GetDespatchSerialResponse::StaticType},
        {wsdl, "GetReceiptAdviceResponse", &EIrsaliyeServis_IZIBIZ::GetReceiptAdviceResponse::StaticType},
        {edoctest::kTempuri, "EDespatchCustomerListUpdateResult",
         &EIrsaliyeServis_DTP::EDespatchCustomerListUpdateResult::StaticType},
        {edoctest::kTempuri, "EnvelopeStateResult", &EFaturaServis_DTP::EnvelopeStateResult::StaticType},
        {"urn:GibUserListServis_SUPER", "LastChangedUserListResponse",
         &GibUserListServis_SUPER::LastChangedUserListResponse::StaticType},
        {"urn:EIrsaliyeServis_SUPER", "CancelDraftDespatchAdviceResponse",
         &EIrsaliyeServis_SUPER::CancelDraftDespatchAdviceResponse::StaticType},
        {"urn:AutServis_SUPER", "loginResponse", &AutServis_SUPER::loginResponse::StaticType},
        {"urn:EFaturaServis_SUPER", "ApproveDraftInvoiceResType",
         &EFaturaServis_SUPER::ApproveDraftInvoiceResType::StaticType},
        {"http://izibiz.invalid/ei/wsdl/archive", "EArchiveInvoiceCountResponse",
         &EArsivServis_IZIBIZ::EArchiveInvoiceCountResponse::StaticType},
    };
    for (const Case& c : cases)
        EXPECT_EQ(types.URIToInfo(c.ns, QString::fromUtf8(c.xmlName)), c.expected) << c.xmlName;

    // Every type of every unit: its own entry is found, or an earlier one under the same names. Where the earlier
    // one belongs to another unit (or to none: distinct simple types), the pairs are counted.
    int count = 0;
    const TUnitInfo* const* units = edocument::StartupUnits(count);
    // Maps a type to the index of its first registry entry, so that "registered earlier" becomes a
    // comparison of two numbers.
    QHash<const TTypeInfo*, qsizetype> position;
    const QList<TRemotableTypeRegistry::TypeEntry> entries = types.Entries();
    // Runs from the last entry to the first so that the lowest index is the one that stays. A type
    // with entries at 9 and 4 is stored as 9 first and then overwritten with 4.
    for (qsizetype i = entries.size() - 1; i >= 0; --i)
        position[entries[i].Info] = i;
    // A QMap iterates in key order, which is why the expected text at the end is sorted by pair
    // and not by start-up order.
    QMap<QString, int> crossUnit;
    for (int u = 0; u < count; ++u) {
        for (int t = 0; t < units[u]->TypeCount; ++t) {
            const TTypeInfo* type = units[u]->Types[t];
            // A round trip: the type gives its namespace and XML name, and these are looked up
            // again. The result is the type itself unless another type took the same names first.
            const TTypeInfo* found = types.URIToInfo(types.Namespace(type), types.XMLName(type));
            // Has to stop the test on failure, because found is dereferenced below.
            ASSERT_NE(found, nullptr) << type->Name;
            if (found == type) continue;
            // A different type may answer only if its first entry lies before that of the type
            // asked about. This also covers two types of one unit that share their names, a case
            // the pair count leaves out.
            EXPECT_LT(position.value(found), position.value(type)) << type->Name;
            // Distinct simple types record no unit: their lookup names none.
            const QString unit = QString::fromUtf8(units[u]->Name);
            // Tests the first character of the unit name, so an empty name is replaced by the
            // label "urn:". That keeps these types apart from the real units in the pair keys.
            const QString owner = *found->UnitName ? QString::fromUtf8(found->UnitName) : QStringLiteral("urn:");
            // The key reads "unit asked about > unit that answered". LoginRequest2 of
            // EIrsaliyeServis_EDM, for instance, resolves to LoginRequest of EFaturaServis_EDM and
            // adds one to "EIrsaliyeServis_EDM>EFaturaServis_EDM".
            if (owner != unit) ++crossUnit[unit + u'>' + owner];
        }
    }
    QStringList pairs;
    for (auto it = crossUnit.begin(); it != crossUnit.end(); ++it)
        pairs << it.key() + u' ' + QString::number(it.value());
    // These figures follow from the start-up order as well as from the types.
    // EIrsaliyeServis_IZIBIZ has 23 names answered by EFaturaServis_IZIBIZ and none by
    // AutServis_IZIBIZ, although both start before it. EArsivServis_SUPER starts first, so it
    // appears only on the answering side. Reordering units, or adding a type whose names are
    // already taken, changes this text.
    EXPECT_EQ(
        pairs.join(QStringLiteral(", ")).toStdString(),
        "AutServis_IZIBIZ>EFaturaServis_EDM 2, AutServis_IZIBIZ>EFaturaServis_IZIBIZ 23, AutServis_IZIBIZ>urn: 1, "
        "AutServis_SUPER>EArsivServis_SUPER 1, EArsivServis_IZIBIZ>EFaturaServis_EDM 3, "
        "EArsivServis_IZIBIZ>EFaturaServis_IZIBIZ 7, EArsivServis_IZIBIZ>urn: 2, "
        "EFaturaServis_IZIBIZ>EFaturaServis_EDM 8, EFaturaServis_SUPER>EArsivServis_SUPER 1, "
        "EFaturaServis_SUPER>urn: 1, EIrsaliyeServis_DTP>EFaturaServis_DTP 4, "
        "EIrsaliyeServis_EDM>EFaturaServis_EDM 66, EIrsaliyeServis_IZIBIZ>EFaturaServis_EDM 3, "
        "EIrsaliyeServis_IZIBIZ>EFaturaServis_IZIBIZ 23, EIrsaliyeServis_IZIBIZ>urn: 1, "
        "EIrsaliyeServis_SUPER>EArsivServis_SUPER 1, EIrsaliyeServis_SUPER>urn: 1, "
        "GibUserListServis_SUPER>EArsivServis_SUPER 1, GibUserListServis_SUPER>urn: 1");
}

} // namespace
