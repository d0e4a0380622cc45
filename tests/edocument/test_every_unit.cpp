// Tests generated from the units' type descriptions: one case per class and per enumeration of every unit that
// registers at start-up.

#include "EFaturaServis_SUPER.h"

#include "edocument/EDocumentUnits.h"
#include "platform/soap/InvokeRegistry.h"
#include "platform/soap/Serializer.h"
#include "platform/soap/XmlTree.h"
#include "support/soapstub/SoapValues.h"

#include <gtest/gtest.h>

#include <QSet>
#include <map>

using namespace soap;

namespace {

std::vector<const TTypeInfo*> StartupTypes(TTypeKind kind) {
    int count = 0;
    const TUnitInfo* const* units = edocument::StartupUnits(count);
    return soaptest::TypesOf(units, count, kind);
}

// Registries that hold one unit alone, apart from the units that start before it and may register the same
// names.
const TRemotableTypeRegistry& OwnRegistry(const TTypeInfo* type) {
    struct Registries {
        TInvokableClassRegistry ports;
        TRemotableTypeRegistry types;
    };
    static std::map<QByteArray, std::unique_ptr<Registries>> byUnit;
    std::unique_ptr<Registries>& registries = byUnit[QByteArray(type->UnitName)];
    if (!registries) {
        registries = std::make_unique<Registries>();
        int count = 0;
        const TUnitInfo* const* units = edocument::StartupUnits(count);
        for (int i = 0; i < count; ++i)
            if (QByteArray(units[i]->Name) == type->UnitName)
                RegisterUnit(*units[i], registries->ports, registries->types);
    }
    return registries->types;
}

std::string CaseName(const ::testing::TestParamInfo<const TTypeInfo*>& info) {
    return std::string(info.param->UnitName) + "_" + info.param->Name;
}

class EveryClass : public ::testing::TestWithParam<const TTypeInfo*> {};

// Filled three levels deep, written, read back, compared member by member, written again and freed (the
// sanitizer build reports what freeing leaves behind); with every unit registered, and with its own unit alone.
TEST_P(EveryClass, PopulatedToDepthThreeRoundTrips) {
    const TTypeInfo* type = GetParam();
    std::unique_ptr<TRemotable> object(type->Create());
    ASSERT_EQ(object->RemotableType(), type);
    soaptest::Populate(object.get(), 3);
    const int objects = soaptest::CountObjects(object.get());

    const TRemotableTypeRegistry* const registries[] = {&RemTypeRegistry(), &OwnRegistry(type)};
    for (const TRemotableTypeRegistry* types : registries) {
        SCOPED_TRACE(types == &RemTypeRegistry() ? "every unit" : "its unit alone");
        const soaptest::RoundTripResult r = soaptest::RoundTrip(TSoapSerializer(*types), object.get());
        ASSERT_EQ(r.ReadType, type);
        EXPECT_EQ(r.Differences, QStringList());
        EXPECT_EQ(r.Objects, objects);
        EXPECT_EQ(r.Rewritten, r.Written);
    }
}

// The constructor sets the serialisation options the unit registers for the class or for the nearest ancestor
// registered with options; the other classes start with none.
TEST_P(EveryClass, ConstructorSetsTheRegisteredOptions) {
    const TTypeInfo* type = GetParam();
    TSerializationOptions expected = 0;
    for (const TTypeInfo* t = type; t && !expected; t = t->Base)
        expected = RemTypeRegistry().GetSerializeOptions(t);
    const std::unique_ptr<TRemotable> object(type->Create());
    EXPECT_EQ(object->SerializationOptions(), expected);
}

INSTANTIATE_TEST_SUITE_P(StartupUnits, EveryClass, ::testing::ValuesIn(StartupTypes(TTypeKind::Class)), CaseName);

class EveryEnumeration : public ::testing::TestWithParam<const TTypeInfo*> {};

// Each value travels under a name of its own and reads back as itself.
TEST_P(EveryEnumeration, EachValueRoundTrips) {
    const TTypeInfo* type = GetParam();
    const TSoapSerializer serializer(RemTypeRegistry());
    QSet<QString> names;
    for (int i = 0; i < type->EnumCount; ++i) {
        TXmlNode node;
        node.Text = serializer.ScalarText({type, &i});
        EXPECT_FALSE(names.contains(node.Text)) << node.Text.toStdString();
        names.insert(node.Text);
        int back = -1;
        serializer.ReadValue(node, type, &back);
        EXPECT_EQ(back, i) << type->EnumValues[i];
    }
}

INSTANTIATE_TEST_SUITE_P(StartupUnits, EveryEnumeration, ::testing::ValuesIn(StartupTypes(TTypeKind::Enum)), CaseName);

// The helpers above would hide faults if filling skipped members or comparing skipped levels.
TEST(TypeDrivenValues, FillEveryMemberAndCompareFindsOneChange) {
    const TSoapSerializer serializer(RemTypeRegistry());
    EFaturaServis_SUPER::GetInvoiceListResponse response;
    soaptest::Populate(&response, 3);
    // Two summaries, each with its six date-times and six amounts, and a nil item.
    ASSERT_EQ(response.InvoiceList().Length(), 3);
    EXPECT_EQ(response.InvoiceList()[2], nullptr);
    EXPECT_EQ(soaptest::CountObjects(&response), 1 + 2 * (1 + 12));
    EXPECT_TRUE(response.InvoiceList()[1]->GTB_REFNO_TARIHI_Specified());

    const std::unique_ptr<TRemotable> copy = serializer.XmlToObject(
        serializer.ObjectToXml(&response), &EFaturaServis_SUPER::GetInvoiceListResponse::StaticType);
    auto* typed = static_cast<EFaturaServis_SUPER::GetInvoiceListResponse*>(copy.get());
    EXPECT_EQ(soaptest::Compare(&response, copy.get()), QStringList());
    typed->InvoiceList()[1]->IssueDate()->XSToNative(QStringLiteral("2020-01-01T00:00:00Z"));
    const QStringList differences = soaptest::Compare(&response, copy.get());
    ASSERT_EQ(differences.size(), 1);
    EXPECT_TRUE(differences[0].startsWith(u"InvoiceList[1].IssueDate: ")) << differences[0].toStdString();
}

} // namespace
