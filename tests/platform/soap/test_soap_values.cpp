// The type-driven test values the proxy units' tests rely on: how deep filling goes, and what it leaves unset.

#include "ValuesFixture.h"

#include "platform/soap/Serializer.h"
#include "support/soapstub/SoapValues.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace soap;
// The unit's names, for this file only (the files of a unity batch share one translation unit).
namespace soap_values_test {
using namespace ValuesFixture;

namespace {

// Past the last level an object gets its required members only: a nillable one stays nil (else a type that
// holds itself would nest without end), the others get an object of their required members.
TEST(SoapValues, PastTheLastLevelOnlyRequiredMembersAndNillableOnesStayNil) {
    TInvokableClassRegistry ports;
    TRemotableTypeRegistry types;
    RegisterUnit(Unit, ports, types);

    Node node;
    soaptest::Populate(&node, 2);
    ASSERT_NE(node.Extra(), nullptr);
    EXPECT_TRUE(node.Extra()->Note_Specified());
    ASSERT_NE(node.Next(), nullptr);
    ASSERT_NE(node.Next()->Extra(), nullptr);
    const Node* past = node.Next()->Next();
    ASSERT_NE(past, nullptr);
    EXPECT_FALSE(past->Value().isEmpty());
    EXPECT_EQ(past->Next(), nullptr);
    EXPECT_FALSE(past->Extra_Specified());
    EXPECT_EQ(past->Extra(), nullptr);
    ASSERT_NE(past->Kept(), nullptr);
    EXPECT_NE(past->Kept()->Id(), 0);
    EXPECT_FALSE(past->Kept()->Note_Specified());

    const soaptest::RoundTripResult r = soaptest::RoundTrip(TSoapSerializer(types), &node);
    EXPECT_EQ(r.ReadType, &Node::StaticType);
    EXPECT_EQ(r.Differences, QStringList());
    EXPECT_EQ(r.Objects, soaptest::CountObjects(&node));
    EXPECT_EQ(r.Rewritten, r.Written);
    EXPECT_TRUE(r.Written.contains("nil=\"true\"")) << r.Written.toStdString();

    // A required member of its own class without nil has no end: filling says so instead of running away.
    Loop loop;
    EXPECT_THROW(soaptest::Populate(&loop, 1), std::logic_error);
}

} // namespace

} // namespace soap_values_test
