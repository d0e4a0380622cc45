#include "EdocTest.h"

#include "platform/soap/Invoker.h"
#include "platform/soap/Serializer.h"
#include "platform/soap/Transport.h"
#include "support/soapstub/SoapStub.h"
#include "support/soapstub/SoapValues.h"

#include <QFile>

using namespace soap;

namespace edoctest {

const QString kTempuri = QStringLiteral("http://tempuri.org/");

QByteArray Envelope(const QByteArray& body, const QByteArray& header) {
    QByteArray out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                     "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">";
    if (!header.isEmpty()) out += "<soap:Header>" + header + "</soap:Header>";
    return out + "<soap:Body>" + body + "</soap:Body></soap:Envelope>";
}

QStringList RegistrationTrace(const TUnitInfo& unit) {
    TInvokableClassRegistry ports;
    TRemotableTypeRegistry types;
    QStringList trace;
    ports.SetTrace([&](const QString& line) { trace << line; });
    types.SetTrace([&](const QString& line) { trace << line; });
    RegisterUnit(unit, ports, types);
    return trace;
}

QStringList RegistrationTotals(const TUnitInfo& unit) {
    QStringList names;
    QList<int> counts;
    for (const QString& line : RegistrationTrace(unit)) {
        const QString op = line.section(u' ', 0, 0);
        const qsizetype at = names.indexOf(op);
        if (at < 0) {
            names << op;
            counts << 1;
        } else {
            ++counts[at];
        }
    }
    QStringList out;
    for (qsizetype i = 0; i < names.size(); ++i)
        out << names[i] + u'=' + QString::number(counts[i]);
    return out;
}

QString Shape(const TXmlNode& node) {
    QString out = node.Ns.isEmpty() ? QString() : node.Ns == kTempuri ? QStringLiteral("t:") : u'{' + node.Ns + u'}';
    out += node.Name;
    QStringList attributes;
    for (const TXmlAttribute& a : node.Attributes)
        attributes << (a.Name == u"nil" ? QStringLiteral("@nil") : u'@' + a.Name + u'=' + a.Value);
    if (!attributes.isEmpty()) out += u'[' + attributes.join(u' ') + u']';
    if (!node.Children.empty()) {
        QStringList children;
        for (const auto& c : node.Children)
            children << Shape(*c);
        out += u'{' + children.join(QStringLiteral(", ")) + u'}';
    } else if (!node.Text.isEmpty()) {
        out += u'=' + node.Text;
    }
    return out;
}

QString Shape(const QByteArray& xml) {
    return Shape(*ParseXml(xml));
}

void CheckEveryOperation(const TUnitInfo& unit, const QList<TOperationCase>& cases,
                         const std::function<void(TSoapInvoker&)>& prepare,
                         const std::function<void(const TXmlNode* header)>& checkHeader) {
    TInvokableClassRegistry ports;
    TRemotableTypeRegistry types;
    RegisterUnit(unit, ports, types);
    const TSoapSerializer serializer(types);
    const TPortInfo* port = unit.Port;
    ASSERT_EQ(port->OperationCount, cases.size());
    SoapStub stub;
    THTTPTransport transport;
    for (int i = 0; i < port->OperationCount; ++i) {
        const TOperationInfo& op = port->Operations[i];
        const TOperationCase& c = cases[i];
        SCOPED_TRACE(c.Operation);
        EXPECT_STREQ(op.Name, c.Operation);
        ASSERT_EQ(op.ParamCount, 1);
        ASSERT_NE(op.Result, nullptr);

        soaptest::OperationCall call(op);
        TRemotable* request = call.Object(0);
        ASSERT_NE(request, nullptr);
        soaptest::Populate(request, 2, unsigned(i));
        stub.Reply(200, "text/xml; charset=utf-8",
                   Envelope("<a:" + QByteArray(c.AnswerElement) + " xmlns:a=\"" + c.RequestNs.toUtf8() + "\"/>"));
        TSoapInvoker invoker(port, &transport, stub.Url(), ports, types);
        prepare(invoker);
        invoker.Invoke(i, call.Args(), call.Result());
        if (op.Result->Kind == TTypeKind::Class) {
            ASSERT_NE(call.ResultObject(), nullptr);
            EXPECT_EQ(call.ResultObject()->RemotableType(), op.Result);
        } else {
            ASSERT_EQ(op.Result->Kind, TTypeKind::Array);
            EXPECT_EQ(static_cast<const ObjectArray*>(call.Result())->Length(), 0);
        }

        const SoapStub::Request& sent = stub.Requests().back();
        EXPECT_EQ(sent.Headers.value("soapaction"), '"' + c.Action + '"');
        EXPECT_EQ(sent.Headers.value("content-type"), "text/xml; charset=utf-8");
        const std::unique_ptr<TXmlNode> envelope = ParseXml(sent.Body);
        const TXmlNode* header = envelope->Child(QStringLiteral("Header"));
        checkHeader(header ? header->FirstChild() : nullptr);
        const TXmlNode* body = envelope->Child(QStringLiteral("Body"));
        ASSERT_NE(body, nullptr);
        ASSERT_EQ(body->Children.size(), 1u);
        const TXmlNode& element = *body->Children[0];
        EXPECT_EQ(element.Name, QString::fromUtf8(c.RequestElement));
        EXPECT_EQ(element.Ns, c.RequestNs);
        const TXmlNode* first = element.FirstChild();
        if (c.RequestHeader) {
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(first->Name, QStringLiteral("REQUEST_HEADER"));
            EXPECT_EQ(first->Ns, QString());
            EXPECT_NE(first->Child(QStringLiteral("SESSION_ID")), nullptr);
        } else {
            EXPECT_EQ(element.Child(QStringLiteral("REQUEST_HEADER")), nullptr);
        }
        // The body element holds the whole request: read back, it equals what was sent.
        const std::unique_ptr<TRemotable> echo = serializer.ReadObject(element, op.Params[0].Type);
        EXPECT_EQ(soaptest::Compare(request, echo.get()), QStringList());
    }
    EXPECT_EQ(stub.Requests().size(), cases.size());
}

TUnitTest::TUnitTest(const TUnitInfo& unit) {
    RegisterUnit(unit, ports, types);
}

QString TUnitTest::Written(const TRemotable& object) const {
    return Shape(TSoapSerializer(types).ObjectToXml(&object));
}

std::unique_ptr<TRemotable> TUnitTest::ReadAs(const QByteArray& xml, const TTypeInfo* type) const {
    return TSoapSerializer(types).XmlToObject(xml, type);
}

QByteArray TUnitTest::Fixture(const char* name) {
    QFile f(QStringLiteral(MIRLET_TEST_DATA "/") + QString::fromLatin1(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

} // namespace edoctest
