#pragma once
// Checks the proxy units' tests share: registration trace and totals, a call of every operation against the
// stub server, and a fixture with one unit in registries of its own.

#include "platform/soap/Registry.h"
#include "platform/soap/XmlTree.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace soap {
class TSoapInvoker;
}

namespace edoctest {

extern const QString kTempuri;

// A SOAP 1.1 envelope around `body`, with a SOAP header when `header` is given.
QByteArray Envelope(const QByteArray& body, const QByteArray& header = QByteArray());

// How many calls of each registry operation a unit's start-up makes, as "Operation=count" in the order the
// operations first occur.
QStringList RegistrationTotals(const soap::TUnitInfo& unit);
// The registry's trace of a unit's start-up into fresh registries.
QStringList RegistrationTrace(const soap::TUnitInfo& unit);

// One operation of a port: its SOAP action, the request's body element and the answer's.
struct TOperationCase {
    const char* Operation;
    QString Action;
    QString RequestNs;
    const char* RequestElement;
    bool RequestHeader; // the request carries REQUEST_HEADER first
    const char* AnswerElement;
};

// Calls every operation of the unit's port in turn against a stub server, with a request filled to two levels
// (REQUEST_HEADER included) and an empty answer element, and checks the envelope, the action, the answer's
// class and the SOAP headers that `prepare` puts on the invoker (checked by `checkHeader` on each request's
// SOAP header element, null when none was sent).
void CheckEveryOperation(const soap::TUnitInfo& unit, const QList<TOperationCase>& cases,
                         const std::function<void(soap::TSoapInvoker&)>& prepare,
                         const std::function<void(const soap::TXmlNode* header)>& checkHeader);

// A compact text of an element tree: `t:Name[@attr=value]{child, child}` or `Name=text`, "t:" marking the
// placeholder namespace and `{uri}` any other, "@nil" an element sent as nil.
QString Shape(const soap::TXmlNode& node);
QString Shape(const QByteArray& xml);

template <class T> std::unique_ptr<T> Make() {
    return std::make_unique<T>();
}

// A test with one unit registered in registries of its own.
class TUnitTest : public ::testing::Test {
protected:
    explicit TUnitTest(const soap::TUnitInfo& unit);

    // Shape of the object as the serialiser writes it.
    QString Written(const soap::TRemotable& object) const;
    std::unique_ptr<soap::TRemotable> ReadAs(const QByteArray& xml, const soap::TTypeInfo* type) const;
    template <class T> std::unique_ptr<T> Read(const QByteArray& xml) const {
        return std::unique_ptr<T>(static_cast<T*>(ReadAs(xml, &T::StaticType).release()));
    }
    // A file of the tests' data folder.
    static QByteArray Fixture(const char* name);

    soap::TInvokableClassRegistry ports;
    soap::TRemotableTypeRegistry types;
};

} // namespace edoctest
