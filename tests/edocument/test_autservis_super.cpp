/*
 * Tests one login unit from registration to the wire. The first tests compare its start-up trace
 * and registry entries with fixed values and send each class through the serialiser and back. The
 * others call Login through the proxy against a stub HTTP server and look at the request sent, the
 * object returned, the log, or the exception raised. The fixture registers the unit in registries
 * of its own, so those calls don't depend on the process-wide ones; the start-up test does read
 * those, and needs them filled before the tests run.
 */
#include "AutServis_SUPER.h"
#include "EdocTest.h"

#include "edocument/EDocumentUnits.h"
#include "platform/soap/InvokeRegistry.h"
#include "platform/soap/Invoker.h"
#include "platform/soap/Serializer.h"
#include "platform/soap/Transport.h"
#include "support/soapstub/SoapStub.h"
#include "support/soapstub/SoapValues.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace soap;
// The unit's names, for this file only (the files of a unity batch share one translation unit).
namespace autservis_super_test {
using namespace AutServis_SUPER;

namespace {

const QString kEinvoiceNs = QStringLiteral("http://super.invalid/einvoice");
const QByteArray kEnv11Bytes = "http://schemas.xmlsoap.org/soap/envelope/";

using edoctest::Envelope;

// Compares the whole trace, so an extra, missing or reordered registration fails. It then
// registers once more into registries that stay open for queries, to check what those calls
// resolve to.
TEST(AutServisSuper, RegistersExactlyWhatTheUnitDeclares) {
    const QString ns = kEinvoiceNs;
    EXPECT_EQ(edoctest::RegistrationTrace(Unit),
              (QStringList{
                  "RegisterInterface IAuthServicePortType \"\" \"utf-8\"",
                  "RegisterDefaultSOAPAction IAuthServicePortType \"Login\"",
                  "RegisterInvokeOptions IAuthServicePortType ioDocument",
                  "RegisterInvokeOptions IAuthServicePortType ioLiteral",
                  "RegisterXSClass LoginRequestType \"\" \"LoginRequestType\" \"\"",
                  "RegisterSerializeOptions LoginRequestType xoLiteralParam",
                  "RegisterXSClass LoginResponseType \"\" \"LoginResponseType\" \"\"",
                  "RegisterSerializeOptions LoginResponseType xoLiteralParam",
                  "RegisterXSClass loginRequest \"\" \"loginRequest\" \"\"",
                  "RegisterXSClass loginResponse \"\" \"loginResponse\" \"\"",
                  "RegisterXSClass ServiceFaultType \"" + ns + "\" \"ServiceFaultType\" \"\"",
                  "RegisterXSClass ServiceFaultType2 \"\" \"ServiceFaultType2\" \"ServiceFaultType\"",
              }));

    TInvokableClassRegistry ports;
    TRemotableTypeRegistry types;
    RegisterUnit(Unit, ports, types);
    const TPortInfo* port = &IAuthServicePortType::StaticType;
    EXPECT_STREQ(port->Guid, "{852CEC6D-17D1-FF93-9DF8-26A1F2324A72}");
    EXPECT_EQ(ports.GetNamespace(port), QStringLiteral("urn:AutServis_SUPER-IAuthServicePortType"));
    // The trace above has RegisterInvokeOptions lines for ioDocument and ioLiteral but none for
    // the third flag, so it must be set by some other registration step.
    EXPECT_EQ(ports.GetInvokeOptions(port), unsigned(ioDocument | ioLiteral | ioHasDefaultSOAPAction));
    EXPECT_EQ(ports.GetActionURIOfIndex(port, 0), QStringLiteral("Login"));
    // The unit registers no return names of its own, as the trace shows, so this is the registry's
    // default.
    EXPECT_EQ(ports.GetReturnParamNames(port), QStringLiteral("Result;Return"));
    // Registered with an empty namespace, which resolves to "urn:" plus the unit's name.
    // ServiceFaultType below gives its namespace explicitly and keeps it.
    EXPECT_EQ(types.Namespace(&loginRequest::StaticType), QStringLiteral("urn:AutServis_SUPER"));
    EXPECT_EQ(types.XMLName(&ServiceFaultType2::StaticType), QStringLiteral("ServiceFaultType"));
    EXPECT_EQ(types.Namespace(&ServiceFaultType::StaticType), kEinvoiceNs);

    // Literal-parameter classes set the option in their constructor; the element classes inherit it.
    EXPECT_EQ(LoginRequestType().SerializationOptions(), unsigned(xoLiteralParam));
    EXPECT_EQ(loginResponse().SerializationOptions(), unsigned(xoLiteralParam));
    EXPECT_EQ(ServiceFaultType().SerializationOptions(), 0u);

    // A second registration changes nothing.
    const auto entries = types.Entries();
    RegisterUnit(Unit, ports, types);
    EXPECT_EQ(types.Entries().size(), entries.size());
    EXPECT_EQ(ports.Ports().size(), 1);
}

TEST(AutServisSuper, RegisteredAtStartUp) {
    int count = 0;
    const TUnitInfo* const* units = edocument::StartupUnits(count);
    // Matches by address. 0 would mean that the unit is left out of start-up, 2 that it is listed
    // twice.
    EXPECT_EQ(std::count(units, units + count, &Unit), 1);
    // Relies on the global test environment, whose SetUp registers the start-up units before the
    // first test runs.
    EXPECT_TRUE(InvRegistry().IsRegistered(&IAuthServicePortType::StaticType));
    EXPECT_TRUE(RemTypeRegistry().IsRegistered(&ServiceFaultType2::StaticType));
}

TEST(AutServisSuper, EveryClassRoundTripsEmptyAndPopulated) {
    TInvokableClassRegistry ports;
    TRemotableTypeRegistry types;
    RegisterUnit(Unit, ports, types);
    const TSoapSerializer serializer(types);
    // Pins the number of types, so a type added to or lost from the unit is noticed here and not
    // silently looped over.
    ASSERT_EQ(Unit.TypeCount, 6);
    for (int t = 0; t < Unit.TypeCount; ++t) {
        const TTypeInfo* type = Unit.Types[t];
        SCOPED_TRACE(type->Name);
        // Each pass makes a new object. The empty one shows that unset members survive the trip as
        // unset; the populated one shows that values do.
        for (bool populated : {false, true}) {
            std::unique_ptr<TRemotable> object(type->Create());
            if (populated) soaptest::Populate(object.get(), 1, unsigned(t));
            const soaptest::RoundTripResult r = soaptest::RoundTrip(serializer, object.get());
            EXPECT_EQ(r.ReadType, type);
            // Writing the object that was read must give the same XML again, which catches a loss
            // that a comparison of members might not show.
            EXPECT_EQ(r.Rewritten, r.Written);
            EXPECT_EQ(r.Differences, QStringList());
        }
    }
}

// Whether a member is sent depends on its setter having been called, not on its value.
TEST(AutServisSuper, LoginRequestCarriesOnlyWrittenMembers) {
    TInvokableClassRegistry ports;
    TRemotableTypeRegistry types;
    RegisterUnit(Unit, ports, types);
    const TSoapSerializer serializer(types);

    loginRequest empty;
    const auto emptyXml = ParseXml(serializer.ObjectToXml(&empty));
    EXPECT_EQ(emptyXml->Name, QStringLiteral("loginRequest"));
    EXPECT_TRUE(emptyXml->Children.empty());

    loginRequest request;
    request.SetEMail(QStringLiteral("a@b.c"));
    // Setting a null string still counts as setting: the request gets an empty Password element,
    // while the untouched CustomerIdentity gets none.
    request.SetPassword(QString());
    const auto xml = ParseXml(serializer.ObjectToXml(&request));
    // Fatal, because the next lines index both children. EMail must come before Password.
    ASSERT_EQ(xml->Children.size(), 2u);
    EXPECT_EQ(xml->Children[0]->Name, QStringLiteral("EMail"));
    EXPECT_EQ(xml->Children[1]->Name, QStringLiteral("Password"));
    EXPECT_EQ(xml->Children[1]->Text, QString());
    EXPECT_FALSE(request.CustomerIdentity_Specified());
}

class AutServisSuperCall : public ::testing::Test {
protected:
    AutServisSuperCall() { RegisterUnit(Unit, ports, types); }

    // Builds a new invoker for each call, on the fixture's registries and stub. The log is
    // appended to, so it would hold the messages of several calls in one test. The caller owns the
    // response.
    std::unique_ptr<loginResponse> Login(const loginRequest& request) {
        TSoapInvoker invoker(&IAuthServicePortType::StaticType, &transport, stub.Url(), ports, types);
        invoker.SetLog([this](const QString&, const QByteArray& message) { log += message; });
        IAuthServicePortType_Proxy port(invoker);
        return port.Login(&request);
    }

    TInvokableClassRegistry ports;
    TRemotableTypeRegistry types;
    SoapStub stub;
    THTTPTransport transport;
    QByteArray log;
};

TEST_F(AutServisSuperCall, LoginSendsTheRequestAndReadsTheToken) {
    stub.Reply(200, "text/xml; charset=utf-8",
               Envelope("<ns:loginResponse xmlns:ns=\"urn:AutServis_SUPER\"><ns:accessToken>TOKEN-1</ns:accessToken>"
                        "</ns:loginResponse>"));
    loginRequest request;
    request.SetCustomerIdentity(QStringLiteral("1234567890"));
    request.SetEMail(QStringLiteral("muhasebe@firma.com.tr"));
    // The characters & < > must be escaped on the wire and ş must survive as UTF-8; the parsed
    // request below has to give back exactly this text.
    request.SetPassword(QStringLiteral("Gizli&<Şifre>"));
    const auto response = Login(request);
    ASSERT_TRUE(response);
    EXPECT_TRUE(response->accessToken_Specified());
    EXPECT_EQ(response->accessToken(), QStringLiteral("TOKEN-1"));

    ASSERT_EQ(stub.Requests().size(), 1);
    const SoapStub::Request& r = stub.Requests()[0];
    // The double quotes are part of the header's value.
    EXPECT_EQ(r.Headers.value("soapaction"), "\"Login\"");
    EXPECT_EQ(r.Headers.value("content-type"), "text/xml; charset=utf-8");
    const auto envelope = ParseXml(r.Body);
    EXPECT_EQ(envelope->Ns, QString::fromLatin1(kEnv11Bytes));
    EXPECT_EQ(envelope->Name, QStringLiteral("Envelope"));
    const TXmlNode* body = envelope->Child(QStringLiteral("Body"));
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->Children.size(), 1u);
    const TXmlNode& element = *body->Children[0];
    // The port is bare, so Body holds the request class's own element and no element named after
    // the operation.
    EXPECT_EQ(element.Name, QStringLiteral("loginRequest"));
    EXPECT_EQ(element.Ns, QStringLiteral("urn:AutServis_SUPER"));
    QStringList members;
    for (const auto& c : element.Children)
        members << c->Ns + u'|' + c->Name + u'=' + c->Text;
    // Checks namespace, name, value and order in one comparison. All three members are qualified
    // with the unit's namespace.
    EXPECT_EQ(members, (QStringList{"urn:AutServis_SUPER|CustomerIdentity=1234567890",
                                    "urn:AutServis_SUPER|EMail=muhasebe@firma.com.tr",
                                    "urn:AutServis_SUPER|Password=Gizli&<Şifre>"}));
    // The search uses the plain ASCII start of the password, so it would match whether or not the
    // rest was escaped. Finding the e-mail address shows that the request was logged at all, so
    // the two checks before it mean something.
    EXPECT_FALSE(log.contains("Gizli"));
    EXPECT_FALSE(log.contains("TOKEN-1"));
    EXPECT_TRUE(log.contains("muhasebe@firma.com.tr"));
}

TEST_F(AutServisSuperCall, AnswerWithoutTokenIsAnOrdinaryResult) {
    // Uses a default namespace and a content type without charset, unlike the test above; both
    // forms must be read.
    stub.Reply(200, "text/xml", Envelope("<loginResponse xmlns=\"urn:AutServis_SUPER\"/>"));
    const auto response = Login(loginRequest());
    ASSERT_TRUE(response);
    // A missing token isn't an error: the caller gets an object and has to ask
    // accessToken_Specified.
    EXPECT_FALSE(response->accessToken_Specified());
    // Despite its name this is the envelope's root, so Body is fetched from it. A request with
    // nothing set is still sent, as an empty loginRequest element.
    const auto body = ParseXml(stub.Requests()[0].Body);
    EXPECT_TRUE(body->Child(QStringLiteral("Body"))->Children[0]->Children.empty());
}

TEST_F(AutServisSuperCall, FaultRaisesServiceFaultType2) {
    // Another unit's type registered first under the same namespace and XML name must not be chosen.
    static const TTypeInfo foreign = {"ServiceFaultType",
                                      TTypeKind::Class,
                                      "AutServis_SUPER",
                                      &ERemotableException::StaticType,
                                      nullptr,
                                      0,
                                      nullptr,
                                      0,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      cfException};
    TInvokableClassRegistry freshPorts;
    TRemotableTypeRegistry freshTypes;
    // Has to run before RegisterUnit, so that the foreign type is the one found under this
    // namespace and name.
    freshTypes.RegisterXSClass(&foreign, QString(), QStringLiteral("ServiceFaultType"));
    RegisterUnit(Unit, freshPorts, freshTypes);
    // Proves that the clash really exists. Without it the test could pass simply because the
    // lookup never met the foreign type.
    ASSERT_EQ(freshTypes.URIToInfo(QStringLiteral("urn:AutServis_SUPER"), QStringLiteral("ServiceFaultType")),
              &foreign);

    // The detail element is in the namespace that ServiceFaultType is registered under, while its
    // members have no namespace. The exception expected is nevertheless ServiceFaultType2.
    stub.Reply(500, "text/xml; charset=utf-8",
               Envelope("<soap:Fault><faultcode>soap:Server</faultcode><faultstring>Kimlik doğrulanamadı</faultstring>"
                        "<detail><ns2:ServiceFaultType xmlns:ns2=\"http://super.invalid/einvoice\"><code>AUTH-01</code>"
                        "<errorCode>401</errorCode><msg>Geçersiz şifre</msg><traceId>t-77</traceId>"
                        "</ns2:ServiceFaultType></detail></soap:Fault>"));
    // The fixture's Login would use the fixture's registries, which lack the foreign type, so the
    // invoker is built here on the fresh ones.
    TSoapInvoker invoker(&IAuthServicePortType::StaticType, &transport, stub.Url(), freshPorts, freshTypes);
    IAuthServicePortType_Proxy port(invoker);
    loginRequest request;
    try {
        port.Login(&request);
        // Reached when the call returns normally. An exception of an unrelated type isn't caught
        // below and fails the test through gtest.
        FAIL() << "no fault raised";
    } catch (const ServiceFaultType2& e) {
        EXPECT_EQ(e.code(), QStringLiteral("AUTH-01"));
        EXPECT_EQ(e.errorCode(), 401);
        EXPECT_EQ(e.msg(), QStringLiteral("Geçersiz şifre"));
        EXPECT_EQ(e.traceId(), QStringLiteral("t-77"));
        // Message and FaultCode come from the fault's own faultstring and faultcode, the code with
        // its prefix; the members above come from the detail.
        EXPECT_EQ(e.Message(), QStringLiteral("Kimlik doğrulanamadı"));
        EXPECT_EQ(e.FaultCode, QStringLiteral("soap:Server"));
        EXPECT_STREQ(e.ClassName(), "ServiceFaultType2");
    }
}

TEST_F(AutServisSuperCall, HtmlErrorPageIsATransportError) {
    // A body that isn't SOAP must surface as a transport error that keeps the HTTP status, not as
    // a service fault.
    stub.Reply(503, "text/html; charset=iso-8859-1", "<!DOCTYPE html><html><body>Service Unavailable</body></html>");
    try {
        Login(loginRequest());
        FAIL() << "no error";
    } catch (const ESOAPTransportError& e) {
        EXPECT_EQ(e.StatusCode, 503);
    }
}

} // namespace

} // namespace autservis_super_test
