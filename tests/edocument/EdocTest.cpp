/*
 * Helpers shared by the proxy unit tests. Registration helpers run a unit's start-up into fresh
 * registries and turn the traced calls into lists, totals or one summary line. Message helpers
 * serialise objects, parse the XML and flatten the tree into short text that a test compares as a
 * string. CheckEveryOperation joins both: it registers the unit, queues an answer on the stub,
 * invokes the operation over HTTP, then inspects the result and the recorded request. The answer
 * must be queued before the call, and the registries must be filled before a serialiser or invoker
 * uses them.
 */
#include "EdocTest.h"

#include "platform/soap/Invoker.h"
#include "platform/soap/Serializer.h"
#include "platform/soap/Transport.h"
#include "support/soapstub/SoapStub.h"
#include "support/soapstub/SoapValues.h"

#include "edocument/EDocumentUnits.h"

#include <QFile>
#include <algorithm>
#include <utility>

using namespace soap;

namespace edoctest {

const QString kTempuri = QStringLiteral("http://tempuri.org/");

namespace {

const QString kEnv11 = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString kEnv12 = QStringLiteral("http://www.w3.org/2003/05/soap-envelope");

// How often each key occurs among the unit's registration trace lines, in the order the keys first occur.
QList<std::pair<QString, int>> CountTrace(const TUnitInfo& unit, const std::function<QString(const QString&)>& key) {
    // A list searched linearly, not a map, because callers print the counts in first-seen order.
    // Registration traces are short, so the repeated search costs little.
    QList<std::pair<QString, int>> counts;
    for (const QString& line : RegistrationTrace(unit)) {
        const QString k = key(line);
        const auto at = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == k; });
        if (at == counts.end())
            counts.append({k, 1});
        else
            ++at->second;
    }
    return counts;
}

// Finds a type by its exact name among the unit's own types. The pointer belongs to the unit;
// nullptr means that the unit declares no such type, which RegistrationSummary counts as "?".
const TTypeInfo* TypeNamed(const TUnitInfo& unit, const QString& name) {
    for (int i = 0; i < unit.TypeCount; ++i)
        if (QString::fromUtf8(unit.Types[i]->Name) == name) return unit.Types[i];
    return nullptr;
}

} // namespace

// Body and header are pasted in unescaped, so they must already be well-formed XML. They may use
// the "soap" prefix declared here, as a body holding soap:Fault does.
QByteArray Envelope(const QByteArray& body, const QByteArray& header) {
    QByteArray out = "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"" + kEnv11.toUtf8() + "\">";
    if (!header.isEmpty()) out += "<soap:Header>" + header + "</soap:Header>";
    return out + "<soap:Body>" + body + "</soap:Body></soap:Envelope>";
}

QByteArray Envelope12(const QByteArray& body) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><env:Envelope xmlns:env=\"" + kEnv12.toUtf8() + "\"><env:Body>" +
           body + "</env:Body></env:Envelope>";
}

// A file that can't be opened is recorded as a failure with its name, but the test goes on with
// empty bytes.
QByteArray Fixture(const char* name) {
    QFile f(QStringLiteral(MIRLET_TEST_DATA "/") + QString::fromLatin1(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

QStringList RegistrationTrace(const TUnitInfo& unit) {
    TInvokableClassRegistry ports;
    TRemotableTypeRegistry types;
    QStringList trace;
    // Both registries append to the same list, so the lines keep the order of the calls across the
    // two. The callbacks must be set before RegisterUnit, or its calls would go unrecorded.
    ports.SetTrace([&](const QString& line) { trace << line; });
    types.SetTrace([&](const QString& line) { trace << line; });
    RegisterUnit(unit, ports, types);
    return trace;
}

QStringList RegistrationTotals(const TUnitInfo& unit) {
    QStringList out;
    // The operation is the text before the first space. A unit tracing one RegisterInterface line
    // and six RegisterXSClass lines gives "RegisterInterface=1" and "RegisterXSClass=6".
    for (const auto& [op, count] : CountTrace(unit, [](const QString& line) { return line.section(u' ', 0, 0); }))
        out << op + u'=' + QString::number(count);
    return out;
}

QString RegistrationSummary(const TUnitInfo& unit) {
    // Maps a trace line to the key it is counted under. RegisterXSInfo lines are split by the kind
    // of the type named in their second word; other operations keep their own name.
    const auto kind = [&](const QString& line) {
        const QString op = line.section(u' ', 0, 0);
        if (op != u"RegisterXSInfo") return op;
        const TTypeInfo* type = TypeNamed(unit, line.section(u' ', 1, 1));
        return !type                            ? QStringLiteral("?")
               : type->Kind == TTypeKind::Enum  ? QStringLiteral("enums")
               : type->Kind == TTypeKind::Array ? QStringLiteral("arrays")
                                                : QStringLiteral("distinct");
    };
    const QList<std::pair<QString, int>> counts = CountTrace(unit, kind);
    // The total adds up every key, including "?" and operations that have no column of their own,
    // so it can exceed the sum of the printed columns.
    int total = 0;
    for (const auto& c : counts)
        total += c.second;
    // A key that never occurred has no entry in the list and prints as 0.
    const auto v = [&](const char* key) {
        for (const auto& c : counts)
            if (c.first == QLatin1String(key)) return QString::number(c.second);
        return QStringLiteral("0");
    };
    // The first arg call fills %1 to %10 and the second the remaining %11 to %16, so the values
    // must stay in marker order. The operation count comes from the port itself, not the trace,
    // and is 0 for a unit without a port.
    return QStringLiteral(
               "%1: classes %2, enums %3, arrays %4, distinct %5, ports %6, operations %7, default actions %8, "
               "action lists %9, return names %10, invoke options %11, headers %12, external params %13, "
               "serialize options %14, external props %15, total %16")
        .arg(QString::fromUtf8(unit.Name), v("RegisterXSClass"), v("enums"), v("arrays"), v("distinct"),
             v("RegisterInterface"), QString::number(unit.Port ? unit.Port->OperationCount : 0),
             v("RegisterDefaultSOAPAction"), v("RegisterAllSOAPActions"), v("RegisterReturnParamNames"))
        .arg(v("RegisterInvokeOptions"), v("RegisterHeaderClass"), v("RegisterExternalParamName"),
             v("RegisterSerializeOptions"), v("RegisterExternalPropName"), QString::number(total));
}

QStringList NamespaceExceptions(const TUnitInfo& unit, const QString& usualNs) {
    TInvokableClassRegistry ports;
    TRemotableTypeRegistry types;
    RegisterUnit(unit, ports, types);
    // For a unit named AutServis_SUPER and an empty usualNs, the expected namespace is
    // "urn:AutServis_SUPER".
    const QString fallback = usualNs.isEmpty() ? QStringLiteral("urn:") + QString::fromUtf8(unit.Name) : usualNs;
    QStringList out;
    for (int i = 0; i < unit.TypeCount; ++i) {
        const TTypeInfo* type = unit.Types[i];
        const QString name = QString::fromUtf8(type->Name), ns = types.Namespace(type), xml = types.XMLName(type);
        if (ns == fallback && xml == name) continue;
        // Each part appears just when it differs, so a type that differs in both gives one entry,
        // "Name @namespace as XmlName".
        out << name + (ns == fallback ? QString() : u" @" + ns) + (xml == name ? QString() : u" as " + xml);
    }
    return out;
}

// StartupUnits sets the count that bounds the loop. The suffix is matched by exact bytes, so case
// matters, and no match gives an empty vector.
std::vector<const TUnitInfo*> StartupUnitsEndingWith(const char* suffix) {
    int count = 0;
    const TUnitInfo* const* units = edocument::StartupUnits(count);
    std::vector<const TUnitInfo*> out;
    for (int i = 0; i < count; ++i)
        if (QByteArray(units[i]->Name).endsWith(suffix)) out.push_back(units[i]);
    return out;
}

// Calls ContentShape for what follows the name, which calls back here for each child, so the whole
// subtree ends up in one string. An element without a namespace gets no prefix.
QString Shape(const TXmlNode& node) {
    const QString ns = node.Ns.isEmpty()     ? QString()
                       : node.Ns == kTempuri ? QStringLiteral("t:")
                                             : u'{' + node.Ns + u'}';
    return ns + node.Name + ContentShape(node);
}

QString ContentShape(const TXmlNode& node) {
    QString out;
    QStringList attributes;
    // An attribute named nil is shown without its value, so nil="true" and nil="false" look the
    // same in the result.
    for (const TXmlAttribute& a : node.Attributes)
        attributes << (a.Name == u"nil" ? QStringLiteral("@nil") : u'@' + a.Name + u'=' + a.Value);
    if (!attributes.isEmpty()) out += u'[' + attributes.join(u' ') + u']';
    // Children win over text: an element that has both shows its children and drops the text. One
    // with neither adds nothing, so an empty element is just its name.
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

std::unique_ptr<TXmlNode> WrittenTree(const TRemotable& object, const TRemotableTypeRegistry& types) {
    return ParseXml(TSoapSerializer(types).ObjectToXml(&object));
}

QString Written(const TRemotable& object, const TRemotableTypeRegistry& types) {
    return Shape(*WrittenTree(object, types));
}

// The unique_ptr takes the new object before setup runs, so it is freed even if setup throws.
// Setup merely borrows the pointer.
std::unique_ptr<TRemotable> Made(const TTypeInfo* type, const std::function<void(TRemotable*)>& setup) {
    std::unique_ptr<TRemotable> object(type->Create());
    if (setup) setup(object.get());
    return object;
}

void CheckEveryOperation(const TUnitInfo& unit, const QList<TOperationCase>& cases, const TCallOptions& options) {
    TInvokableClassRegistry ports;
    TRemotableTypeRegistry types;
    RegisterUnit(unit, ports, types);
    const TSoapSerializer serializer(types);
    const TPortInfo* port = unit.Port;
    // Fatal on purpose: the loop below indexes cases by operation number, so both lists must have
    // the same length and order.
    ASSERT_EQ(port->OperationCount, cases.size());
    const QString portNs = ports.GetNamespace(port);
    const QString typeNs = QStringLiteral("urn:") + QString::fromUtf8(unit.Name);
    const bool bare = ports.GetInvokeOptions(port) & ioLiteral;
    const bool soap12 = ports.GetInvokeOptions(port) & ioSOAP12;
    const QByteArray soap12Type = "application/soap+xml; charset=" + ports.GetWSDLEncoding(port).toLatin1();
    // The port's namespace is tested first, so an element gets "port:" even if the unit's
    // namespace were the same. An element in neither namespace is written as "uri|Name", which
    // makes a wrong namespace visible in the body comparison.
    const auto elementName = [&](const TXmlNode& e) {
        return e.Ns == portNs ? u"port:" + e.Name : e.Ns == typeNs ? e.Name : e.Ns + u'|' + e.Name;
    };
    // One stub and one transport serve all calls. Requests pile up in the stub, which is why the
    // loop looks at the last one and the total is checked at the end.
    SoapStub stub;
    THTTPTransport transport;
    for (int i = 0; i < port->OperationCount; ++i) {
        const TOperationInfo& op = port->Operations[i];
        const TOperationCase& c = cases[i];
        SCOPED_TRACE(op.Name);
        EXPECT_STREQ(op.Name, c.Operation);
        ASSERT_NE(op.Result, nullptr);

        // The token holds the operation's name, "tok-Login" for Login, so a value left over from
        // another call can't pass the check.
        const QString token = QStringLiteral("tok-%1").arg(QLatin1String(op.Name));
        const QByteArray name = op.Name;
        // A bare answer is the result's element; a wrapped one holds <Op>Result in <Op>Response, here a text
        // result's value or an empty result.
        QByteArray answer;
        if (bare)
            answer = "<r:" + types.XMLName(op.Result).toUtf8() + " xmlns:r=\"" + types.Namespace(op.Result).toUtf8() +
                     "\"/>";
        else
            answer = "<" + name + "Result>" + (op.Result->Kind == TTypeKind::String ? "res-" + name : QByteArray()) +
                     "</" + name + "Result>";
        soaptest::OperationCall call(op);
        for (int p = 0; p < op.ParamCount; ++p) {
            // Gives each parameter its own data as long as an operation has at most ten: operation
            // 2, parameter 1 gets seed 22.
            const unsigned seed = unsigned(i * 10 + p + 1);
            if (TRemotable* object = call.Object(p))
                soaptest::PopulateValue(op.Params[p].Type, object, 3, seed);
            else if (op.Params[p].Type->Kind == TTypeKind::String)
                call.Value<QString>(p) = token;
            else
                soaptest::PopulateValue(op.Params[p].Type, call.Args()[p], 3, seed);
            // The answer carries a token different from the one sent, so the later check can tell
            // that the in-and-out value was really replaced.
            if (op.Params[p].Mode == pmVar) answer += "<AuthToken>tok-back</AuthToken>";
        }
        // The wrapper is added after the loop because the loop may still append a token, which has
        // to sit inside the response element beside the result.
        if (!bare)
            answer = "<" + name + "Response xmlns=\"" + portNs.toUtf8() + "\">" + answer + "</" + name + "Response>";
        stub.Reply(200, soap12 ? soap12Type : options.ContentType, soap12 ? Envelope12(answer) : Envelope(answer));
        TSoapInvoker invoker(port, &transport, stub.Url(), ports, types);
        if (options.Prepare) options.Prepare(invoker);
        invoker.Invoke(i, call.Args(), call.Result());
        // The result is an untyped pointer, so the kind decides the cast. An empty result element
        // must read as an array of length 0, not as an error.
        if (op.Result->Kind == TTypeKind::Array) {
            EXPECT_EQ(static_cast<const ObjectArray*>(call.Result())->Length(), 0);
        } else if (op.Result->Kind == TTypeKind::String) {
            EXPECT_EQ(*static_cast<const QString*>(call.Result()), "res-" + QString::fromLatin1(name));
        } else {
            ASSERT_NE(call.ResultObject(), nullptr);
            EXPECT_EQ(call.ResultObject()->RemotableType(), op.Result);
        }

        // SOAP 1.1 names the action in a SOAPAction header, SOAP 1.2 in the content type.
        const SoapStub::Request& sent = stub.Requests().back();
        EXPECT_EQ(sent.Method, "POST");
        if (soap12) {
            EXPECT_FALSE(sent.Headers.contains("soapaction"));
            EXPECT_EQ(sent.Headers.value("content-type"), soap12Type + "; action=\"" + c.Action.toUtf8() + '"');
        } else {
            EXPECT_EQ(sent.Headers.value("soapaction"), '"' + c.Action.toUtf8() + '"');
            EXPECT_EQ(sent.Headers.value("content-type"), options.ContentType);
        }
        const std::unique_ptr<TXmlNode> envelope = ParseXml(sent.Body);
        EXPECT_EQ(envelope->Ns, soap12 ? kEnv12 : kEnv11);
        const TXmlNode* header = envelope->Child(QStringLiteral("Header"));
        // CheckHeader gets the first element inside Header, so it sees null both when there is no
        // Header and when the Header is empty.
        if (options.CheckHeader)
            options.CheckHeader(header ? header->FirstChild() : nullptr);
        else
            EXPECT_EQ(header, nullptr);
        const TXmlNode* body = envelope->Child(QStringLiteral("Body"));
        ASSERT_NE(body, nullptr);
        QStringList elements;
        for (const auto& e : body->Children) {
            QStringList children;
            for (const auto& child : e->Children)
                children << elementName(*child);
            elements << elementName(*e) + (bare ? QString() : u'(' + children.join(u' ') + u')');
        }
        EXPECT_EQ(elements.join(u' ').toStdString(), c.Body.toStdString());

        // Every parameter is sent, in order: a token as text, each request as its whole object, other values as
        // they read back.
        const TXmlNode* holder = bare ? body : body->FirstChild();
        ASSERT_NE(holder, nullptr);
        // Fatal, since the loop below reads a child for every parameter by position.
        ASSERT_EQ(int(holder->Children.size()), op.ParamCount);
        for (int p = 0; p < op.ParamCount; ++p) {
            const TXmlNode& element = *holder->Children[size_t(p)];
            const TTypeInfo* type = op.Params[p].Type;
            if (TRemotable* object = call.Object(p)) {
                // Arrays are skipped here: the header member is looked for in class requests
                // alone.
                if (type->Kind == TTypeKind::Class) {
                    const TXmlNode* first = element.FirstChild();
                    if (c.RequestHeader) {
                        ASSERT_NE(first, nullptr);
                        EXPECT_EQ(first->Name, QStringLiteral("REQUEST_HEADER"));
                        EXPECT_EQ(first->Ns, QString());
                        EXPECT_NE(first->Child(QStringLiteral("SESSION_ID")), nullptr);
                    } else {
                        EXPECT_EQ(element.Child(QStringLiteral("REQUEST_HEADER")), nullptr);
                    }
                }
                const std::unique_ptr<TRemotable> echo = serializer.ReadObject(element, type);
                EXPECT_EQ(soaptest::CompareValue(type, object, echo.get()), QStringList());
            } else if (type->Kind == TTypeKind::String) {
                // Compared with the token and not with the argument, because the answer has
                // already overwritten an in-and-out argument by now.
                EXPECT_EQ(element.Text, token);
                if (op.Params[p].Mode == pmVar) {
                    EXPECT_EQ(call.Value<QString>(p), QStringLiteral("tok-back"));
                }
            } else {
                const std::shared_ptr<void> echo = soaptest::NewValue(type);
                serializer.ReadValue(element, type, echo.get());
                EXPECT_EQ(soaptest::CompareValue(type, call.Args()[p], echo.get()), QStringList());
            }
        }
    }
    // Catches an operation that sent more than one request, which looking at the last request
    // alone would miss.
    EXPECT_EQ(stub.Requests().size(), cases.size());
}

// Checks nothing itself: an exception raised by Invoke passes through to the caller, which is how
// ExpectFault gets to catch it.
void CallFirstOperation(const TPortInfo* port, int status, const QByteArray& answer) {
    SoapStub stub;
    THTTPTransport transport;
    stub.Reply(status, "text/xml; charset=utf-8", answer);
    TSoapInvoker invoker(port, &transport, stub.Url());
    soaptest::OperationCall call(port->Operations[0]);
    invoker.Invoke(0, call.Args(), call.Result());
}

// Registering in the constructor means that the registries are filled before SetUp or a test body
// of a derived fixture runs.
TUnitTest::TUnitTest(const TUnitInfo& unit) {
    RegisterUnit(unit, ports, types);
}

// The caller owns the object. Read casts it to T without a check, so it passes T's own StaticType
// here.
std::unique_ptr<TRemotable> TUnitTest::ReadAs(const QByteArray& xml, const TTypeInfo* type) const {
    return TSoapSerializer(types).XmlToObject(xml, type);
}

} // namespace edoctest
