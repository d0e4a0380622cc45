// Tests generated from the units' type descriptions: one case per class and per enumeration of every unit that
// registers at start-up.

#include "edocument/EDocumentUnits.h"
#include "platform/soap/Registry.h"
#include "platform/soap/Serializer.h"
#include "platform/soap/XmlTree.h"
#include "support/soapstub/SoapValues.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace soap;

namespace {

std::vector<const TTypeInfo*> StartupTypes(TTypeKind kind) {
    int count = 0;
    const TUnitInfo* const* units = edocument::StartupUnits(count);
    return soaptest::TypesOf(units, count, kind);
}

std::string CaseName(const ::testing::TestParamInfo<const TTypeInfo*>& info) {
    return std::string(info.param->UnitName) + "_" + info.param->Name;
}

class EveryClass : public ::testing::TestWithParam<const TTypeInfo*> {};

// Filled three levels deep, written, read back, compared member by member and freed (the sanitizer build
// reports what freeing leaves behind).
TEST_P(EveryClass, PopulatedToDepthThreeRoundTrips) {
    const TTypeInfo* type = GetParam();
    const TSoapSerializer serializer(RemTypeRegistry());
    std::unique_ptr<TRemotable> object(type->Create());
    ASSERT_EQ(object->RemotableType(), type);
    soaptest::Populate(object.get(), 3);

    const QByteArray xml = serializer.ObjectToXml(object.get());
    const std::unique_ptr<TRemotable> copy = serializer.XmlToObject(xml, type);
    ASSERT_EQ(copy->RemotableType(), type);
    EXPECT_EQ(soaptest::Compare(object.get(), copy.get()), QStringList());
    EXPECT_EQ(soaptest::CountObjects(copy.get()), soaptest::CountObjects(object.get()));
    EXPECT_EQ(serializer.ObjectToXml(copy.get()), xml);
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
// Until a unit with enumerations is listed for start-up.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(EveryEnumeration);

} // namespace
