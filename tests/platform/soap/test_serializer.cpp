/*
 * These tests turn fixture objects into XML and back through the SOAP serializer, and check names,
 * order, values and refusals. The fixture class registers the unit's types, Write and Read wrap
 * the two directions, and ParseXml gives the tree that the wire-level assertions inspect.
 * FullOrder builds the populated message shared by several tests, so a value changed there must
 * also be changed in their expected texts. The later tests turn to input limits, text XML cannot
 * hold, and the tree and redaction functions, which need no registered types.
 */
#include "SoapFixture.h"

#include "platform/soap/InvokeRegistry.h"
#include "platform/soap/Serializer.h"
#include "platform/soap/XmlTree.h"

#include <QXmlStreamWriter>
#include <gtest/gtest.h>

using namespace soap;
// The unit's names, for this file only (the files of a unity batch share one translation unit).
namespace serializer_test {
using namespace SoapFixture;

namespace {

// GoogleTest builds a new fixture object for each test, so both registries are filled afresh and
// no test sees another's registrations.
class SoapSerializer : public ::testing::Test {
protected:
    // The registries are declared further down, but members are constructed before this body runs,
    // so they are ready to be filled.
    SoapSerializer() { RegisterUnit(Unit, ports, types); }

    QByteArray Write(const TRemotable* object) const { return TSoapSerializer(types).ObjectToXml(object); }
    // The static type of T is passed as the declared type and also expected back exactly, which is
    // what the static_cast rests on. Ownership moves from the base pointer to the typed one. An
    // exception from XmlToObject passes through, and the refusal tests rely on that.
    template <class T> std::unique_ptr<T> Read(const QByteArray& xml) const {
        std::unique_ptr<TRemotable> object = TSoapSerializer(types).XmlToObject(xml, &T::StaticType);
        EXPECT_EQ(object->RemotableType(), &T::StaticType);
        return std::unique_ptr<T>(static_cast<T*>(object.release()));
    }
    // Keeps document order and repeated names, so one list comparison checks presence, order and
    // count. A child in a namespace reads "urn:fixture|Id", one without a namespace just "Memo".
    static QStringList ChildNames(const TXmlNode& node) {
        QStringList names;
        for (const auto& c : node.Children)
            names << (c->Ns.isEmpty() ? QString() : c->Ns + u'|') + c->Name;
        return names;
    }

    TInvokableClassRegistry ports;
    TRemotableTypeRegistry types;
};

// XML parsers turn a raw carriage return into a line feed, and raw tabs and line breaks in
// attributes into spaces, so this text survives only if the writer escapes them. It also holds
// markup characters, the "]]>" sequence, non-ASCII letters and a character that takes two UTF-16
// units.
const QString kTrickyText = QStringLiteral("a\r\nb\r\tc <&> \"quoted\" 'single' ]]> ğüşİıöç \U0001F600");

std::unique_ptr<Order> FullOrder() {
    auto order = std::make_unique<Order>();
    // This is -(2^53 + 1), which a double cannot represent: a detour through floating point would
    // end in 992 instead of 993.
    order->SetId(-9007199254740993LL);
    order->SetName_(kTrickyText);
    order->SetPrice(1234.5);
    order->SetPaid(true);
    order->SetColor(Color::Blue_);
    auto due = std::make_unique<TXSDateTime>();
    // The milliseconds and the +03:00 offset must both come back as written, not converted to
    // another zone.
    due->XSToNative(QStringLiteral("2024-05-06T07:08:09.123+03:00"));
    order->SetDue(std::move(due));
    auto day = std::make_unique<TXSDate>();
    day->XSToNative(QStringLiteral("2024-02-29"));
    order->SetDay(std::move(day));
    auto at = std::make_unique<TXSTime>();
    at->XSToNative(QStringLiteral("23:59:59Z"));
    order->SetAt(std::move(at));
    auto amount = std::make_unique<TXSDecimal>();
    // Has more digits than a double can keep, and trailing zeros that a numeric conversion would
    // drop; the text itself must travel.
    amount->SetDecimalString(QStringLiteral("12345678901234567890.0100"));
    order->SetAmount(std::move(amount));
    // The explicit length is needed because the first byte is zero; without it the array would end
    // there and be empty.
    order->SetData(QByteArray("\x00\x01\xfe\xff", 4));
    Array_Of_Line lines;
    for (int i = 1; i <= 2; ++i) {
        auto line = std::make_unique<Line>();
        line->SetNo(i);
        line->SetLabel(QStringLiteral("line %1").arg(i));
        lines.Add(std::move(line));
    }
    lines[1]->SetNote(QString());
    order->SetLines(std::move(lines));
    // The empty middle item must keep its place in the list, and the tab and carriage return of
    // the last must not be trimmed.
    order->SetTags({QStringLiteral("x"), QString(), QStringLiteral("\tz\r")});
    order->SetFlags({true, false});
    order->SetColors({int(Color::Green), int(Color::Blue_)});
    auto part = std::make_unique<Part>();
    // The literal's last byte is a zero that belongs to the data, so the length is given as 4.
    part->SetText(QByteArray("PDF\x00", 4));
    part->Setkind(kTrickyText);
    order->SetAttachment(std::move(part));
    order->SetMemo(QStringLiteral("memo"));
    // Calling the setter with null still marks the member as specified; it is written as a nil
    // element rather than left out.
    order->SetExpires(nullptr);
    return order;
}

TEST_F(SoapSerializer, UnwrittenOptionalMembersAreLeftOut) {
    Order order;
    const auto root = ParseXml(Write(&order));
    EXPECT_EQ(root->Ns, QStringLiteral("urn:fixture"));
    EXPECT_EQ(root->Name, QStringLiteral("Order"));
    // Id is written though it was never set, with its default of 0, while the untouched optional
    // members leave no element.
    EXPECT_EQ(ChildNames(*root), QStringList{QStringLiteral("urn:fixture|Id")});
    EXPECT_EQ(root->Child(QStringLiteral("Id"))->Text, QStringLiteral("0"));
}

TEST_F(SoapSerializer, EmptyZeroAndFalseMakeMembersPresent) {
    Order order;
    order.SetName_(QStringLiteral("first"));
    order.SetName_(QString()); // written twice: the second value, still present
    order.SetPrice(0);
    order.SetPaid(false);
    order.SetTags({});
    order.SetLines({});
    order.SetDue(nullptr);
    const auto root = ParseXml(Write(&order));
    // Lines was set too but is missing here: its items are written directly under the order, so an
    // empty list yields no element. Tags has a wrapping element, which stays even when it is
    // empty.
    EXPECT_EQ(ChildNames(*root), (QStringList{"urn:fixture|Id", "urn:fixture|Name", "urn:fixture|Price",
                                              "urn:fixture|Paid", "urn:fixture|Due", "urn:fixture|Tags"}));
    EXPECT_EQ(root->Child(QStringLiteral("Name"))->Text, QString());
    EXPECT_EQ(root->Child(QStringLiteral("Price"))->Text, QStringLiteral("0"));
    EXPECT_EQ(root->Child(QStringLiteral("Paid"))->Text, QStringLiteral("false"));
    EXPECT_FALSE(root->Child(QStringLiteral("Due"))->IsNil()); // not nillable: an empty element
    EXPECT_EQ(Read<Order>(Write(&order))->Due(), nullptr);     // read back as no value
    EXPECT_TRUE(root->Child(QStringLiteral("Tags"))->Children.empty());
}

TEST_F(SoapSerializer, FullMessageOnTheWire) {
    const auto root = ParseXml(Write(FullOrder().get()));
    // Lines and Colors appear twice, once for each item, whereas Tags and Flags appear once and
    // hold their items as children. Memo carries no namespace.
    EXPECT_EQ(ChildNames(*root),
              (QStringList{"urn:fixture|Id", "urn:fixture|Name", "urn:fixture|Price", "urn:fixture|Paid",
                           "urn:fixture|Color", "urn:fixture|Due", "urn:fixture|Day", "urn:fixture|At",
                           "urn:fixture|Amount", "urn:fixture|Data", "urn:fixture|Lines", "urn:fixture|Lines",
                           "urn:fixture|Tags", "urn:fixture|Flags", "urn:fixture|Colors", "urn:fixture|Colors",
                           "urn:fixture|Attachment", "Memo", "urn:fixture|Expires"}));
    EXPECT_EQ(root->Child(QStringLiteral("Id"))->Text, QStringLiteral("-9007199254740993"));
    // The text on the wire is the schema's value, not the enumerator's name Blue_.
    EXPECT_EQ(root->Child(QStringLiteral("Color"))->Text, QStringLiteral("Blue Sky"));
    // The bytes 00 01 FE give "AAH+" and the remaining FF gives "/w==".
    EXPECT_EQ(root->Child(QStringLiteral("Data"))->Text, QStringLiteral("AAH+/w=="));
    EXPECT_EQ(root->Child(QStringLiteral("Amount"))->Text, QStringLiteral("12345678901234567890.0100"));
    EXPECT_EQ(ChildNames(*root->Child(QStringLiteral("Tags"))),
              (QStringList{"urn:fixture|string", "urn:fixture|string", "urn:fixture|string"}));
    EXPECT_EQ(ChildNames(*root->Child(QStringLiteral("Flags"))),
              (QStringList{"urn:fixture|boolean", "urn:fixture|boolean"}));
    const TXmlNode* part = root->Child(QStringLiteral("Attachment"));
    // Fatal on purpose, since the next line dereferences the attribute.
    ASSERT_NE(part->Attribute(QStringLiteral("kind")), nullptr);
    EXPECT_EQ(part->Attribute(QStringLiteral("kind"))->Value, kTrickyText);
    // An object with binary text puts its base64 straight into its own element, next to the kind
    // attribute: "PDF" gives "UERG" and the zero byte "AA==".
    EXPECT_EQ(part->Text, QStringLiteral("UERGAA=="));
    EXPECT_TRUE(root->Child(QStringLiteral("Expires"))->IsNil());
}

TEST_F(SoapSerializer, RoundTripKeepsEveryValueExactly) {
    const auto original = FullOrder();
    const QByteArray xml = Write(original.get());
    const auto copy = Read<Order>(xml);
    // Writing the copy again and comparing bytes also covers members without an assertion of their
    // own below, such as Price, Day and Amount.
    EXPECT_EQ(Write(copy.get()), xml);
    EXPECT_EQ(copy->Id(), -9007199254740993LL);
    EXPECT_EQ(copy->Name_(), kTrickyText);
    EXPECT_EQ(copy->Color(), Color::Blue_);
    EXPECT_EQ(copy->Due()->NativeToXS(), QStringLiteral("2024-05-06T07:08:09.123+03:00"));
    EXPECT_EQ(copy->Data(), QByteArray("\x00\x01\xfe\xff", 4));
    ASSERT_EQ(copy->Lines().Length(), 2);
    EXPECT_EQ(copy->Lines()[1]->No(), 2);
    EXPECT_TRUE(copy->Lines()[1]->Note_Specified());
    EXPECT_FALSE(copy->Lines()[0]->Note_Specified());
    EXPECT_EQ(copy->Tags(), (QStringList{"x", "", "\tz\r"}));
    EXPECT_EQ(copy->Flags(), (QList<bool>{true, false}));
    EXPECT_EQ(copy->Colors(), (QList<int>{int(Color::Green), int(Color::Blue_)}));
    EXPECT_EQ(copy->Attachment()->kind(), kTrickyText);
    EXPECT_EQ(copy->Attachment()->Text(), QByteArray("PDF\x00", 4));
    EXPECT_TRUE(copy->Expires_Specified());
    EXPECT_EQ(copy->Expires(), nullptr);
    // The opposite case: a name that was never set must not become specified by being read.
    EXPECT_FALSE(Read<Order>(Write(std::make_unique<Order>().get()))->Name__Specified());
}

TEST_F(SoapSerializer, ReadingFollowsTheDeclaredType) {
    // Order and Order2 share the XML name "Order"; Session and Session2 share "Session".
    const QByteArray xml = Write(FullOrder().get());
    // The root name alone cannot pick the class, so the type the caller passes decides; Read also
    // checks that the object has exactly that type.
    EXPECT_EQ(Read<Order2>(xml)->Name_(), kTrickyText);
    const QByteArray header = "<Session xmlns='urn:fixture'><SESSION_ID>s</SESSION_ID></Session>";
    EXPECT_EQ(Read<Session>(header)->SESSION_ID(), QStringLiteral("s"));
    EXPECT_EQ(Read<Session2>(header)->SESSION_ID(), QStringLiteral("s"));
}

TEST_F(SoapSerializer, UntrustedInputIsRefused) {
    struct Case {
        const char* name;
        QByteArray xml;
    };
    // The rows mix documents the parser must reject with values that do not fit their member:
    // 99999999999999999999 exceeds 64 bits, 30 February does not exist, a schema decimal has no
    // exponent, and "Blue" is only part of the accepted "Blue Sky".
    const Case cases[] = {
        {"DTD", "<!DOCTYPE Order [<!ENTITY e 'x'>]><Order><Id>1</Id><Name>&e;</Name></Order>"},
        {"external entity", "<!DOCTYPE Order SYSTEM 'file:///etc/passwd'><Order><Id>1</Id></Order>"},
        {"undeclared entity", "<Order><Id>1</Id><Name>&e;</Name></Order>"},
        {"malformed integer", "<Order><Id>1.5</Id></Order>"},
        {"integer overflow", "<Order><Id>99999999999999999999</Id></Order>"},
        {"malformed double", "<Order><Id>1</Id><Price>1,5</Price></Order>"},
        {"malformed boolean", "<Order><Id>1</Id><Paid>yes</Paid></Order>"},
        {"unknown enumeration value", "<Order><Id>1</Id><Color>Blue</Color></Order>"},
        {"bad base64", "<Order><Id>1</Id><Data>AB*=</Data></Order>"},
        {"bad date", "<Order><Id>1</Id><Day>2024-02-30</Day></Order>"},
        {"bad decimal", "<Order><Id>1</Id><Amount>1e5</Amount></Order>"},
        {"not well-formed", "<Order><Id>1</Order>"},
        {"two roots", "<Order/><Order/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Parsing failures and conversion failures are expected as the same exception type.
        EXPECT_THROW(Read<Order>(c.xml), ESOAPDomConvertError);
    }
}

TEST_F(SoapSerializer, DepthAndSizeAreCapped) {
    QByteArray deep;
    for (int i = 0; i < 200; ++i)
        deep += "<a>";
    for (int i = 0; i < 200; ++i)
        deep += "</a>";
    // Two hundred nested elements are more than the default depth limit allows.
    EXPECT_THROW(ParseXml(deep), ESOAPDomConvertError);
    TReadLimits limits;
    limits.MaxDepth = 250;
    EXPECT_NO_THROW(ParseXml(deep, limits));
    // The text is 200 * 3 + 200 * 4 = 1400 bytes, so the limit becomes 1399. The depth limit still
    // admits the document, which leaves the size as the cause of the refusal.
    limits.MaxBytes = deep.size() - 1;
    EXPECT_THROW(ParseXml(deep, limits), ESOAPDomConvertError);
}

TEST_F(SoapSerializer, TextThatXmlCannotCarryIsRefused) {
    Order order;
    // XML 1.0 has no way to carry U+0007, not even as a character reference, so the writer must
    // throw instead of producing a document no parser accepts.
    order.SetName_(QStringLiteral("bell\a"));
    EXPECT_THROW(Write(&order), ESOAPDomConvertError);
    // A lone high surrogate is not a character and has no valid UTF-8 form.
    order.SetName_(QString(QChar(0xD800)));
    EXPECT_THROW(Write(&order), ESOAPDomConvertError);
}

// An element read from a peer is written back as readable XML with the same names, or refused.
TEST_F(SoapSerializer, ElementsReadAreWrittenBackOrRefused) {
    const struct {
        const char* xml;
        bool writes;
    } rows[] = {
        {"<a xmlns='urn:x' xmlns:p='urn:p' p:k='&quot;v&quot;'><b>t&amp;&#13;</b></a>", true},
        {"<a xmlns='urn:&quot;q'/>", false},
        {"<a xmlns='urn:&amp;'/>", false},
        {"<a xmlns:p='urn:&lt;' p:k='v'/>", false},
        {"<a xmlns='urn:&#10;x'/>", false},
        // Half a surrogate pair, as a document in UTF-7 can hold, in a namespace name or an attribute.
        {"<?xml version='1.0' encoding='utf-7'?><a xmlns='urn:+2D4-x'/>", false},
        {"<?xml version='1.0' encoding='utf-7'?><a k='+2D4-'/>", false},
    };
    for (const auto& r : rows) {
        const auto root = ParseXml(r.xml);
        if (!r.writes) {
            EXPECT_THROW(NodeToXml(*root), ESOAPDomConvertError) << r.xml;
            // When the tree cannot be written back, redaction must answer with a placeholder, not
            // with the raw input.
            EXPECT_TRUE(RedactXml(r.xml).startsWith("<unreadable XML")) << r.xml;
            continue;
        }
        const QString text = NodeToXml(*root);
        // Compares the output with a second pass over itself, not with the input, so quoting and
        // prefixes may differ from what the peer sent.
        EXPECT_EQ(NodeToXml(*ParseXml(text.toUtf8())), text) << r.xml;
    }
}

TEST_F(SoapSerializer, CredentialsStayOutOfDumpsAndLogs) {
    OrderResult result;
    result.SetAccepted(true);
    result.SetPassword(QStringLiteral("hunter2"));
    result.SetSifre(QStringLiteral("gizli1"));
    const QString dump = DumpObject(&result);
    EXPECT_TRUE(dump.contains(QStringLiteral("Accepted=true")));
    EXPECT_TRUE(dump.contains(QStringLiteral("Sifre=***")));
    EXPECT_FALSE(dump.contains(QStringLiteral("hunter2")));
    EXPECT_FALSE(dump.contains(QStringLiteral("gizli1")));

    // The names vary in case, separators and language, and the values sit in plain elements, in an
    // attribute and in an element nested below a matching one.
    const QByteArray message = "<E><PASSWORD>p1</PASSWORD><SECRET_KEY>p2</SECRET_KEY><API_KEY>p3</API_KEY>"
                               "<SESSION_ID>p4</SESSION_ID><accessToken>p5</accessToken><Ticket>p6</Ticket>"
                               "<x AuthToken='p7' kind='visible'><Password><inner>p8</inner></Password></x>"
                               "<Sifre>p9</Sifre><KullaniciParolasi>p10</KullaniciParolasi><ŞİFRE>p11</ŞİFRE>"
                               "<USER_NAME>visible</USER_NAME></E>";
    const QByteArray redacted = RedactXml(message);
    for (const char* secret : {"p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "p9", "p10", "p11"})
        EXPECT_FALSE(redacted.contains(secret));
    // Both harmless values, the kind attribute and USER_NAME, must survive, so blanking the whole
    // message would fail here.
    EXPECT_EQ(redacted.count("visible"), 2);
    // Input that is not well-formed cannot be searched by element, so none of its text may be
    // echoed.
    EXPECT_FALSE(RedactXml("<a>Password").contains("Password"));
}

} // namespace

} // namespace serializer_test
