#pragma once
// Checks the proxy units' tests share: what a unit's start-up registration hands the registries, messages as
// the serialiser writes them, a call of every operation against the stub server, answered faults, and a fixture
// with one unit in registries of its own.

#include "platform/soap/InvokeRegistry.h"
#include "platform/soap/Invoker.h"
#include "platform/soap/Transport.h"
#include "platform/soap/XmlTree.h"
#include "support/soapstub/SoapStub.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace edoctest {

extern const QString kTempuri;

// A SOAP 1.1 envelope (prefix "soap") around `body`, with a SOAP header when `header` is given.
QByteArray Envelope(const QByteArray& body, const QByteArray& header = QByteArray());
// A SOAP 1.2 envelope (prefix "env") around `body`.
QByteArray Envelope12(const QByteArray& body);
// A file of the tests' data folder, such as a recorded answer.
QByteArray Fixture(const char* name);

// ---- Registration

// The registry's trace of a unit's start-up into fresh registries.
QStringList RegistrationTrace(const soap::TUnitInfo& unit);
// How many calls of each registry operation a unit's start-up makes, as "Operation=count" in the order the
// operations first occur.
QStringList RegistrationTotals(const soap::TUnitInfo& unit);
// The same calls counted by what they register, in one line: "<Unit>: classes n, enums n, arrays n, distinct n,
// ports n, operations n, default actions n, ..., total n" (enumerations, arrays and distinct simple types split
// the RegisterXSInfo calls; operations are the port's).
QString RegistrationSummary(const soap::TUnitInfo& unit);
// Types whose namespace is not `usualNs` (empty: the unit's "urn:" namespace) or whose XML name is not their own
// name, in registration order, as "Name @namespace" and "Name as XmlName".
QStringList NamespaceExceptions(const soap::TUnitInfo& unit, const QString& usualNs = QString());
// The start-up units whose names end with `suffix` ("_SUPER", "_IZIBIZ"...), in start-up order.
std::vector<const soap::TUnitInfo*> StartupUnitsEndingWith(const char* suffix);

// ---- Messages

// A compact text of an element tree: `t:Name[@attr=value]{child, child}` or `Name=text`, "t:" marking the
// placeholder namespace and `{uri}` any other, "@nil" an element sent as nil.
QString Shape(const soap::TXmlNode& node);
QString Shape(const QByteArray& xml);
// Shape of an element without its name: "[@attr=value]{child, child}" or "=text".
QString ContentShape(const soap::TXmlNode& node);

// An object as the serialiser writes it with the names and namespaces of `types`, as a tree or in Shape's form.
std::unique_ptr<soap::TXmlNode> WrittenTree(const soap::TRemotable& object,
                                            const soap::TRemotableTypeRegistry& types = soap::RemTypeRegistry());
QString Written(const soap::TRemotable& object, const soap::TRemotableTypeRegistry& types = soap::RemTypeRegistry());

// A new object of `type` set up by `setup` (nothing when empty), for tables of messages.
std::unique_ptr<soap::TRemotable> Made(const soap::TTypeInfo* type,
                                       const std::function<void(soap::TRemotable*)>& setup);

// A table row's setup of a message of class T.
template <class T> std::function<void(soap::TRemotable*)> On(std::function<void(T&)> set) {
    return [set](soap::TRemotable* object) { set(*static_cast<T*>(object)); };
}

// A new T, set up by `set` when given.
template <class T> std::unique_ptr<T> Make(const std::function<void(T&)>& set = {}) {
    auto object = std::make_unique<T>();
    if (set) set(*object);
    return object;
}

// ---- Calls

// One operation of a port: its name, its SOAP action and the request body's elements in order ("port:" marks an
// element in the port's namespace, "<uri>|" one in another namespace; the others are in the unit's "urn:"
// namespace); a wrapped port's one element lists its children in parentheses: "port:Op(port:A port:B)". With
// RequestHeader each request object carries REQUEST_HEADER (holding SESSION_ID) as its first member; without it,
// none.
struct TOperationCase {
    const char* Operation;
    QString Action;
    QString Body;
    bool RequestHeader = false;
};

// How CheckEveryOperation calls: the content type of requests and answers over SOAP 1.1 (SOAP 1.2 ports use
// "application/soap+xml" with their encoding and the action), what `Prepare` puts on each invoker (SOAP headers),
// and the check of each request's SOAP header element (`CheckHeader` gets null when none was sent; without
// CheckHeader no SOAP header may be sent).
struct TCallOptions {
    QByteArray ContentType = "text/xml; charset=utf-8";
    std::function<void(soap::TSoapInvoker&)> Prepare = {};
    std::function<void(const soap::TXmlNode* header)> CheckHeader = {};
};

// Calls every operation of the unit's port in declaration order, in registries holding the unit alone, with
// request objects filled three levels deep, tokens as text and other values set, against a stub that answers an
// empty result (a text result's value); checks the result, the method, action, content type, envelope and SOAP
// header, the body's elements, and that each parameter's element reads back equal to what was sent. An in-and-out
// token comes back from the answer.
void CheckEveryOperation(const soap::TUnitInfo& unit, const QList<TOperationCase>& cases,
                         const TCallOptions& options = {});

// Calls the first operation of `port` (process-wide registries) with empty parameters against a stub that answers
// `answer` with `status`.
void CallFirstOperation(const soap::TPortInfo* port, int status, const QByteArray& answer);

// The first operation of `port` answered with the SOAP fault `fault` (the soap:Fault element) raises Fault, which
// `check` examines.
template <class Fault>
void ExpectFault(const soap::TPortInfo* port, const QByteArray& fault, const std::function<void(const Fault&)>& check) {
    try {
        CallFirstOperation(port, 500, Envelope(fault));
        ADD_FAILURE() << "no fault raised";
    } catch (const Fault& e) {
        check(e);
    }
}

// A test with one unit registered in registries of its own.
class TUnitTest : public ::testing::Test {
protected:
    explicit TUnitTest(const soap::TUnitInfo& unit);

    // Shape of the object as the serialiser writes it.
    QString Written(const soap::TRemotable& object) const { return edoctest::Written(object, types); }
    std::unique_ptr<soap::TRemotable> ReadAs(const QByteArray& xml, const soap::TTypeInfo* type) const;
    template <class T> std::unique_ptr<T> Read(const QByteArray& xml) const {
        return std::unique_ptr<T>(static_cast<T*>(ReadAs(xml, &T::StaticType).release()));
    }

    soap::TInvokableClassRegistry ports;
    soap::TRemotableTypeRegistry types;
};

// A test reading the stub server's answers through a port's proxy in the process-wide registries; `log` keeps
// what each invoker logs.
class TAnswerTest : public ::testing::Test {
protected:
    template <class Port> std::unique_ptr<soap::TSoapInvoker> Invoker() {
        auto invoker = std::make_unique<soap::TSoapInvoker>(&Port::StaticType, &transport, stub.Url());
        invoker->SetLog([this](const QString&, const QByteArray& message) { log += message; });
        return invoker;
    }

    SoapStub stub;
    soap::THTTPTransport transport;
    QByteArray log;
};

} // namespace edoctest
