// Date, time and decimal members that hold no value travel in a form our own reader takes back; fault objects
// thrown as copies and data contexts destroyed out of order leave nothing behind that a context could free twice or
// reach after it is gone.

#include "SoapFixture.h"
#include "ValuesFixture.h"

#include "platform/soap/InvokeRegistry.h"
#include "platform/soap/Serializer.h"
#include "platform/soap/XSTypes.h"
#include "platform/soap/XmlTree.h"
#include "support/soapstub/SoapValues.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace soap;
// The units' names, for this file only (the files of a unity batch share one translation unit).
namespace unset_values_test {

namespace {

class SoapUnsetValues : public ::testing::Test {
protected:
    SoapUnsetValues() { RegisterUnit(ValuesFixture::Unit, ports, types); }
    TInvokableClassRegistry ports;
    TRemotableTypeRegistry types;
};

} // namespace

TEST_F(SoapUnsetValues, RequiredDatesTimesAndDecimalsNeverSetAreReadBackAsNoValue) {
    ValuesFixture::Stamp stamp;
    const TSoapSerializer serializer(types);
    const QByteArray xml = serializer.ObjectToXml(&stamp);
    const auto root = ParseXml(xml);
    for (const char* name : {"When", "Day", "At", "Sum", "Maybe"}) {
        const TXmlNode* member = root->Child(QString::fromLatin1(name));
        ASSERT_NE(member, nullptr) << name; // required: written even when never set
        EXPECT_TRUE(member->Text.isEmpty()) << name << ": " << xml.toStdString();
    }
    EXPECT_TRUE(root->Child(QStringLiteral("Maybe"))->IsNil());

    const auto copy = serializer.XmlToObject(xml, &ValuesFixture::Stamp::StaticType);
    const auto* read = static_cast<const ValuesFixture::Stamp*>(copy.get());
    EXPECT_EQ(read->When(), nullptr);
    EXPECT_EQ(read->Day(), nullptr);
    EXPECT_EQ(read->At(), nullptr);
    EXPECT_EQ(read->Sum(), nullptr);
    EXPECT_EQ(read->Maybe(), nullptr);
    EXPECT_EQ(serializer.ObjectToXml(read), xml);
}

TEST_F(SoapUnsetValues, ElementsWithoutTextReadAsNoValueAndMalformedTextStillFails) {
    const TSoapSerializer serializer(types);
    struct Row {
        const char* member;
        const char* text; // nullptr: an empty element
        bool fails;
    };
    const Row rows[] = {
        {"When", nullptr, false}, {"Day", nullptr, false}, {"At", nullptr, false}, {"Sum", nullptr, false},
        {"When", " \n", false},   {"When", "x", true},     {"Sum", "1,5", true},   {"Day", "2024-02-30", true},
    };
    for (const Row& row : rows) {
        const QString element =
            row.text ? QStringLiteral("<%1>%2</%1>").arg(QLatin1String(row.member), QLatin1String(row.text))
                     : QStringLiteral("<%1/>").arg(QLatin1String(row.member));
        const QByteArray xml = QStringLiteral("<Stamp xmlns=\"urn:fixture\">%1</Stamp>").arg(element).toUtf8();
        if (row.fails) {
            EXPECT_THROW(serializer.XmlToObject(xml, &ValuesFixture::Stamp::StaticType), ESOAPDomConvertError)
                << xml.toStdString();
            continue;
        }
        const auto copy = serializer.XmlToObject(xml, &ValuesFixture::Stamp::StaticType);
        const auto* read = static_cast<const ValuesFixture::Stamp*>(copy.get());
        EXPECT_TRUE(!read->When() && !read->Day() && !read->At() && !read->Sum()) << xml.toStdString();
    }
}

// A fault object is thrown as a copy in the exception's own storage: the context that is current must not take it,
// or freeing that context would free storage it never allocated.
TEST(SoapDataContextDeathTest, AThrownFaultCopyBelongsToNoContext) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            bool ok = false;
            auto* context = new TDataContext;
            context->MakeCurrent();
            auto* fault = new SoapFixture::Failure;
            fault->SetMessage(QStringLiteral("refused"));
            fault->SetReason(QStringLiteral("quota"));
            try {
                SoapFixture::Failure::StaticType.Raise(fault);
            } catch (const SoapFixture::Failure& e) {
                ok = e.DataContext() == nullptr && context->ObjectCount() == 1;
                delete context; // frees the fault it made, and nothing else
                ok = ok && e.Message() == QStringLiteral("refused") && e.Reason() == QStringLiteral("quota") &&
                     TDataContext::Current() == nullptr;
            }
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(SoapDataContext, ContextsLeaveTheChainOfCurrentOnesInAnyOrder) {
    ASSERT_EQ(TDataContext::Current(), nullptr);
    {
        // the outer one goes first: the inner one stays current and gives back none when released
        auto outer = std::make_unique<TDataContext>();
        auto inner = std::make_unique<TDataContext>();
        outer->MakeCurrent();
        inner->MakeCurrent();
        outer.reset();
        EXPECT_EQ(TDataContext::Current(), inner.get());
        inner->ReleaseCurrent();
        EXPECT_EQ(TDataContext::Current(), nullptr);
    }
    {
        // a middle one released early leaves the chain; the others keep their order
        TDataContext a, b, c;
        a.MakeCurrent();
        b.MakeCurrent();
        c.MakeCurrent();
        b.ReleaseCurrent();
        EXPECT_EQ(TDataContext::Current(), &c);
        c.ReleaseCurrent();
        EXPECT_EQ(TDataContext::Current(), &a);
        a.MakeCurrent(); // current already: no loop in the chain
        a.ReleaseCurrent();
        EXPECT_EQ(TDataContext::Current(), nullptr);
    }
    {
        // an object made while a context is current belongs to it until the context goes
        TDataContext context;
        context.MakeCurrent();
        new ValuesFixture::Leaf;
        EXPECT_EQ(context.ObjectCount(), 1);
    }
    EXPECT_EQ(TDataContext::Current(), nullptr);
}

} // namespace unset_values_test
