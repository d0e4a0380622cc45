/*
 * Runs SOAP calls from a port proxy through TSoapInvoker and a real HTTP transport to a local test
 * server, and checks both directions: the request as sent and the result, headers, faults or
 * errors as read back. A test sets the reply first, then builds an invoker from the port's type, a
 * transport, the address and the two registries, and calls through the proxy. SoapFixture speaks
 * SOAP 1.1 with bare parameters, SoapFixture12 speaks SOAP 1.2 with wrapped ones. The registries
 * are filled by the fixture's constructor and shared by the invokers of a test.
 */
#include "SoapFixture.h"
#include "SoapFixture12.h"

#include "platform/soap/Invoker.h"
#include "platform/soap/Transport.h"
#include "support/ScopedEnv.h"
#include "support/http/HttpTestServer.h"
#include "support/http/TestCa.h"
#include "support/soapstub/SoapStub.h"

#include <QSslConfiguration>
#include <gtest/gtest.h>

#include <QLoggingCategory>

using namespace soap;

namespace {

const QByteArray kEnv11 = "http://schemas.xmlsoap.org/soap/envelope/";
const QByteArray kEnv12 = "http://www.w3.org/2003/05/soap-envelope";

// The namespace makes the message SOAP 1.1 or 1.2. The body goes in as it is, without escaping, so
// callers pass finished XML.
QByteArray Envelope(const QByteArray& ns, const QByteArray& body) {
    return "<?xml version='1.0' encoding='utf-8'?><e:Envelope xmlns:e='" + ns + "'><e:Body>" + body +
           "</e:Body></e:Envelope>";
}

// GoogleTest builds a new fixture object for each test, so registrations, recorded requests and
// replies do not carry over. The invokers are given these members and are locals of the test body,
// so they are gone before the members are.
class SoapInvoker : public ::testing::Test {
protected:
    SoapInvoker() {
        // The fixture units both declare a fault "Failure" in urn:fixture; SoapFixture registers first.
        RegisterUnit(SoapFixture::Unit, ports, types);
        // The order of the two calls matters: FaultRaisesTheCallingPortsFaultClass asserts that
        // the registry answers "Failure" with the class of SoapFixture.
        RegisterUnit(SoapFixture12::Unit, ports, types);
    }
    // Parses a recorded request and returns its Body element. The tree belongs to the member
    // parsed, so the reference holds only until the next call. The request must have been recorded
    // already and must contain a Body.
    const TXmlNode& Body(int request = 0) {
        parsed = ParseXml(stub.Requests().at(request).Body);
        return *parsed->Child(QStringLiteral("Body"));
    }

    TInvokableClassRegistry ports;
    TRemotableTypeRegistry types;
    SoapStub stub;
    THTTPTransport transport;
    std::unique_ptr<TXmlNode> parsed;
};

TEST_F(SoapInvoker, BareCallOverSoap11) {
    stub.Reply(200, "text/xml; charset=utf-8",
               Envelope(kEnv11, "<r:OrderResult xmlns:r='urn:fixture'><r:Accepted>true</r:Accepted>"
                                "<r:Password>pw-back</r:Password></r:OrderResult>"));
    TSoapInvoker invoker(&SoapFixture::IFixturePort::StaticType, &transport, stub.Url(), ports, types);
    QStringList log;
    // Each log entry starts with the direction, followed by the message text.
    invoker.SetLog([&](const QString& direction, const QByteArray& message) { log << direction + u' ' + message; });
    auto session = std::make_unique<SoapFixture::Session2>();
    session->SetSESSION_ID(QStringLiteral("S-123"));
    session->MustUnderstand = true;
    // The invoker takes ownership of the header, so its fields have to be set before this line.
    invoker.AddRequestHeader(std::move(session));
    SoapFixture::IFixturePort_Proxy port(invoker);

    SoapFixture::Order2 order;
    order.SetId(7);
    // These characters must be escaped in the request; the parsed body further down has to give
    // them back unchanged.
    order.SetName_(QStringLiteral("<&>"));
    const auto result = port.Send(QStringLiteral("tok-1"), &order);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->Accepted());
    // The caller still gets the real password. Masking applies to the log alone, as the checks at
    // the end show.
    EXPECT_EQ(result->Password(), QStringLiteral("pw-back"));

    ASSERT_EQ(stub.Requests().size(), 1);
    const SoapStub::Request& r = stub.Requests()[0];
    EXPECT_EQ(r.Method, "POST");
    // SOAP 1.1 names the action in a header of its own, and the quotes are part of its value. The
    // stub's header names are looked up in lower case.
    EXPECT_EQ(r.Headers.value("soapaction"), "\"urn:fixture/Send\"");
    EXPECT_EQ(r.Headers.value("content-type"), "text/xml; charset=utf-8");
    EXPECT_TRUE(r.Body.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    const TXmlNode& body = Body();
    EXPECT_EQ(body.Ns, QString::fromLatin1(kEnv11));
    // In the bare style the parameters stand directly under Body, with no element named after the
    // method around them.
    ASSERT_EQ(body.Children.size(), 2u);
    EXPECT_EQ(body.Children[0]->Name, QStringLiteral("Token"));
    EXPECT_EQ(body.Children[0]->Text, QStringLiteral("tok-1"));
    EXPECT_EQ(body.Children[1]->Name, QStringLiteral("Order"));
    EXPECT_EQ(body.Children[1]->Ns, QStringLiteral("urn:fixture"));
    EXPECT_EQ(body.Children[1]->Child(QStringLiteral("Name"))->Text, QStringLiteral("<&>"));
    // Depends on the Body() call above, which filled parsed; the Header is read from the same
    // tree.
    const TXmlNode* header = parsed->Child(QStringLiteral("Header"))->Child(QStringLiteral("Session"));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->Ns, QStringLiteral("urn:fixture"));
    EXPECT_EQ(header->Attribute(QStringLiteral("mustUnderstand"))->Value, QStringLiteral("1"));
    EXPECT_EQ(header->Child(QStringLiteral("SESSION_ID"))->Text, QStringLiteral("S-123"));

    // The log carries both messages, never the credentials.
    ASSERT_EQ(log.size(), 2);
    // The three values come from different places: a parameter, a request header and a field of
    // the answer. Each has to be masked in whichever message holds it.
    for (const QString& line : log) {
        EXPECT_FALSE(line.contains(QStringLiteral("tok-1")));
        EXPECT_FALSE(line.contains(QStringLiteral("S-123")));
        EXPECT_FALSE(line.contains(QStringLiteral("pw-back")));
    }
}

// The category that prints every envelope is quiet unless a logging rule turns it on; turned on, it masks the
// credentials as the log callback does.
TEST_F(SoapInvoker, EnvelopeDebugLogIsOffUnlessARuleTurnsItOn) {
    // A message handler is a plain function pointer, so the lambda cannot capture locals. It
    // reaches the list through this static pointer instead.
    static QStringList* captured = nullptr;
    QStringList lines;
    captured = &lines;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& message) {
            // Messages of other categories are ignored, so only the SOAP log counts towards the
            // result.
            if (captured && context.category && QByteArray(context.category) == "mirlet.soap") *captured << message;
        });
    stub.Reply(200, "text/xml; charset=utf-8",
               Envelope(kEnv11, "<r:OrderResult xmlns:r='urn:fixture'><r:Accepted>true</r:Accepted>"
                                "<r:Password>pw-back</r:Password></r:OrderResult>"));
    TSoapInvoker invoker(&SoapFixture::IFixturePort::StaticType, &transport, stub.Url(), ports, types);
    SoapFixture::IFixturePort_Proxy port(invoker);
    SoapFixture::Order2 order;
    port.Send(QStringLiteral("tok-1"), &order);
    // A copy taken before the rule is set; it must stay empty although a full call has already
    // run.
    const QStringList byDefault = lines;

    // From here on the same call is logged. The one reply set above serves both calls.
    QLoggingCategory::setFilterRules(QStringLiteral("mirlet.soap.debug=true"));
    port.Send(QStringLiteral("tok-1"), &order);
    // Rule, handler and pointer are put back before the checks, because a failing ASSERT leaves
    // the test at once. Otherwise the handler would keep writing to a list that no longer exists.
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
    captured = nullptr;

    EXPECT_EQ(byDefault, QStringList());
    // Two entries, the request and the response of the second call; the first call adds none.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(u"request")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(u"response 200")) << lines[1].toStdString();
    for (const QString& line : lines) {
        EXPECT_FALSE(line.contains(u"tok-1")) << line.toStdString();
        EXPECT_FALSE(line.contains(u"pw-back")) << line.toStdString();
    }
}

TEST_F(SoapInvoker, VarParameterTakesTheAnsweredValue) {
    // The answer carries a new Token beside the result, one header of a registered name and one
    // unknown header.
    stub.Reply(200, "text/xml",
               "<e:Envelope xmlns:e='" + kEnv11 +
                   "' xmlns:r='urn:fixture'><e:Header><r:Session><r:SESSION_ID>S-2"
                   "</r:SESSION_ID></r:Session><r:Unknown/></e:Header><e:Body><r:Token>tok-2</r:Token><r:OrderResult>"
                   "<r:Accepted>false</r:Accepted></r:OrderResult></e:Body></e:Envelope>");
    TSoapInvoker invoker(&SoapFixture::IFixturePort::StaticType, &transport, stub.Url(), ports, types);
    SoapFixture::IFixturePort_Proxy port(invoker);
    QString token = QStringLiteral("tok-1");
    SoapFixture::Order2 order;
    // Renew takes the token by reference: the old value is sent and the answered one is written
    // back into the variable.
    const auto result = port.Renew(token, &order);
    EXPECT_FALSE(result->Accepted());
    EXPECT_EQ(token, QStringLiteral("tok-2"));
    EXPECT_EQ(stub.Requests()[0].Headers.value("soapaction"), "\"urn:fixture/Renew\"");
    // Answered headers of the registered names come back as their classes.
    ASSERT_EQ(invoker.ResponseHeaders().size(), 1u);
    EXPECT_EQ(invoker.ResponseHeaders()[0]->RemotableType(), &SoapFixture::Session2::StaticType);
    // The cast is right only for the type checked on the line before. The header object still
    // belongs to the invoker.
    EXPECT_EQ(static_cast<SoapFixture::Session2*>(invoker.ResponseHeaders()[0].get())->SESSION_ID(),
              QStringLiteral("S-2"));
}

TEST_F(SoapInvoker, ArrayResultReadsItsItems) {
    // The items sit directly in the result element, one Line each. The second has a Note that is
    // present but marked nil.
    stub.Reply(200, "text/xml",
               Envelope(kEnv11, "<Array_Of_Line xmlns='urn:fixture'><Line><No>1</No></Line>"
                                "<Line><No>2</No><Note xsi:nil='true' xmlns:xsi='http://www.w3.org/2001/"
                                "XMLSchema-instance'/></Line></Array_Of_Line>"));
    TSoapInvoker invoker(&SoapFixture::IFixturePort::StaticType, &transport, stub.Url(), ports, types);
    SoapFixture::IFixturePort_Proxy port(invoker);
    const SoapFixture::Array_Of_Line lines = port.Lines(QStringLiteral("t"));
    ASSERT_EQ(lines.Length(), 2);
    EXPECT_EQ(lines[1]->No(), 2);
    // A nil element counts as specified, which keeps it apart from one that is left out.
    EXPECT_TRUE(lines[1]->Note_Specified());
}

TEST_F(SoapInvoker, WrappedCallOverSoap12) {
    stub.Reply(200, "application/soap+xml; charset=utf-8",
               Envelope(kEnv12, "<CancelResponse xmlns='http://tempuri.org/'><CancelResult><ServiceResult>Error"
                                "</ServiceResult><Count>3</Count></CancelResult></CancelResponse>"));
    TSoapInvoker invoker(&SoapFixture12::IFixture12::StaticType, &transport, stub.Url(), ports, types);
    SoapFixture12::IFixture12_Proxy port(invoker);
    TXSDecimal amount;
    // The decimal is set as text, and the request must carry "10.50" with its trailing zero.
    amount.SetDecimalString(QStringLiteral("10.50"));
    TXSDateTime when;
    // The time has no zone, and none may be added on the way out.
    when.XSToNative(QStringLiteral("2024-01-02T03:04:05"));
    const auto outcome =
        port.Cancel(QStringLiteral("T"), QStringLiteral("ETTN"), &amount, &when, SoapFixture12::Kind::Error);
    // The enum value arrives as the text "Error" and is turned back into its member.
    EXPECT_EQ(outcome->ServiceResult(), SoapFixture12::Kind::Error);
    EXPECT_EQ(outcome->Count(), 3);

    const SoapStub::Request& r = stub.Requests()[0];
    // SOAP 1.2 has no SOAPAction header; the action travels as a parameter of the content type
    // instead.
    EXPECT_FALSE(r.Headers.contains("soapaction"));
    EXPECT_EQ(r.Headers.value("content-type"),
              "application/soap+xml; charset=utf-8; action=\"http://tempuri.org/Cancel\"");
    const TXmlNode& body = Body();
    EXPECT_EQ(body.Ns, QString::fromLatin1(kEnv12));
    // In the wrapped style Body holds one element named after the method, in the service
    // namespace, and the parameters are its children.
    const TXmlNode* call = body.FirstChild();
    EXPECT_EQ(call->Name, QStringLiteral("Cancel"));
    EXPECT_EQ(call->Ns, QStringLiteral("http://tempuri.org/"));
    QStringList names, texts;
    // The comma operator joins both appends into one statement, so names and texts stay in step
    // without braces.
    for (const auto& c : call->Children)
        names << c->Name, texts << c->Text;
    // Lists are compared in order, so a swapped pair of parameters would fail too. The outer
    // parentheses keep the macro from splitting its arguments at the commas in the braces.
    EXPECT_EQ(names, (QStringList{"Ticket", "Type", "Amount", "When", "Kind"}));
    EXPECT_EQ(texts, (QStringList{"T", "ETTN", "10.50", "2024-01-02T03:04:05", "Error"}));
}

TEST_F(SoapInvoker, SimpleResultOverSoap12) {
    // The answer nests the plain string two levels deep, in GetTicketResult within
    // GetTicketResponse, and the proxy returns just the text.
    stub.Reply(200, "application/soap+xml",
               Envelope(kEnv12, "<GetTicketResponse xmlns='http://tempuri.org/'><GetTicketResult>TICKET"
                                "</GetTicketResult></GetTicketResponse>"));
    TSoapInvoker invoker(&SoapFixture12::IFixture12::StaticType, &transport, stub.Url(), ports, types);
    SoapFixture12::IFixture12_Proxy port(invoker);
    EXPECT_EQ(port.GetTicket(QStringLiteral("me"), QStringLiteral("secret")), QStringLiteral("TICKET"));
}

TEST_F(SoapInvoker, FaultRaisesTheCallingPortsFaultClass) {
    // Both units register "Failure" in urn:fixture, SoapFixture first; each port raises its own class.
    ASSERT_EQ(types.URIToInfo(QStringLiteral("urn:fixture"), QStringLiteral("Failure")),
              &SoapFixture::Failure::StaticType);
    // A SOAP 1.2 fault with code, reason text, language and a detail element that names the shared
    // fault.
    stub.Reply(500, "application/soap+xml; charset=utf-8",
               "<env:Envelope xmlns:env='" + kEnv12 +
                   "'><env:Body><env:Fault>"
                   "<env:Code><env:Value>env:Receiver</env:Value></env:Code>"
                   "<env:Reason><env:Text xml:lang='tr'>Hata oluştu</env:Text></env:Reason>"
                   "<env:Detail><f:Failure xmlns:f='urn:fixture'><Reason>no ticket</Reason></f:Failure></env:Detail>"
                   "</env:Fault></env:Body></env:Envelope>");
    // Looking the name up in the registry alone would give the SoapFixture class, so the invoker
    // has to go by the port it was built for.
    TSoapInvoker invoker(&SoapFixture12::IFixture12::StaticType, &transport, stub.Url(), ports, types);
    SoapFixture12::IFixture12_Proxy port(invoker);
    try {
        port.States(QStringLiteral("T"));
        FAIL() << "no fault raised";
    } catch (const SoapFixture12::Failure& e) {
        // Two different reasons: this one is a field from the detail, while Message() is the
        // fault's own reason text.
        EXPECT_EQ(e.Reason(), QStringLiteral("no ticket"));
        EXPECT_EQ(e.Message(), QStringLiteral("Hata oluştu"));
        // The code keeps the prefix the server used; it is not resolved to a namespace.
        EXPECT_EQ(e.FaultCode, QStringLiteral("env:Receiver"));
        EXPECT_EQ(e.FaultReasonLang, QStringLiteral("tr"));
        EXPECT_TRUE(e.FaultDetail.contains(QStringLiteral("no ticket")));
    }
}

TEST_F(SoapInvoker, FaultsOverSoap11) {
    struct Case {
        const char* name;
        QByteArray detail;
        // True when the detail holds a fault class the port knows. Otherwise the plain
        // ERemotableException must arrive, still with code and message.
        bool declared;
    };
    const Case cases[] = {
        {"declared detail", "<f:Failure xmlns:f='urn:fixture'><Reason>r</Reason><Code>42</Code></f:Failure>", true},
        {"unknown detail", "<Other>x</Other>", false},
        {"no detail", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For the row without detail the detail element is left out altogether, not sent empty.
        stub.Reply(500, "text/xml",
                   Envelope(kEnv11, "<e:Fault><faultcode>e:Server</faultcode><faultstring>boom</faultstring>"
                                    "<faultactor>urn:actor</faultactor>" +
                                        (c.detail.isEmpty() ? QByteArray() : "<detail>" + c.detail + "</detail>") +
                                        "</e:Fault>"));
        TSoapInvoker invoker(&SoapFixture::IFixturePort::StaticType, &transport, stub.Url(), ports, types);
        SoapFixture::IFixturePort_Proxy port(invoker);
        try {
            port.Lines(QStringLiteral("t"));
            FAIL() << "no fault raised";
        } catch (const SoapFixture::Failure& e) {
            // Both handlers check this flag, so a fault that lands in the wrong one fails the
            // test.
            EXPECT_TRUE(c.declared);
            EXPECT_EQ(e.Code(), 42);
            EXPECT_EQ(e.Message(), QStringLiteral("boom"));
            EXPECT_EQ(e.FaultActor, QStringLiteral("urn:actor"));
        } catch (const ERemotableException& e) {
            EXPECT_FALSE(c.declared);
            EXPECT_EQ(e.FaultCode, QStringLiteral("e:Server"));
            EXPECT_EQ(e.Message(), QStringLiteral("boom"));
        }
    }
}

TEST_F(SoapInvoker, AnswersThatAreNoSoapMessage) {
    struct Case {
        const char* name;
        int status;
        QByteArray contentType;
        QByteArray body;
        // Chooses the expected error class. An HTML answer, even with status 200, or an error
        // status without a SOAP message is a transport error; a 200 with an XML type but no
        // envelope is a conversion error.
        bool transportError;
    };
    const Case cases[] = {
        {"HTML error page", 502, "text/html", "<html><body><h1>Bad Gateway</h1></body></html>", true},
        {"HTML with 200", 200, "text/html; charset=utf-8", "<html>maintenance</html>", true},
        {"XML error page", 404, "text/xml", "<error>not found</error>", true},
        {"broken XML with 500", 500, "text/xml", "<e:Envelope", true},
        {"no envelope with 200", 200, "text/xml", "<result/>", false},
        {"empty body with 200", 200, "text/xml", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stub.Reply(c.status, c.contentType, c.body);
        TSoapInvoker invoker(&SoapFixture::IFixturePort::StaticType, &transport, stub.Url(), ports, types);
        SoapFixture::IFixturePort_Proxy port(invoker);
        if (c.transportError) {
            try {
                port.Lines(QStringLiteral("t"));
                FAIL() << "no error";
            } catch (const ESOAPTransportError& e) {
                // The status is passed on unchanged, so the HTML page with 200 reports 200
                // although the call failed.
                EXPECT_EQ(e.StatusCode, c.status);
                EXPECT_FALSE(e.Message().contains(QStringLiteral("Bad Gateway"))); // the page is not echoed
            }
        } else {
            // An empty body ends here as well: it is an error and not an empty array.
            EXPECT_THROW(port.Lines(QStringLiteral("t")), ESOAPDomConvertError);
        }
    }
}

TEST_F(SoapInvoker, TransportFailuresAndLimits) {
    THTTPTransport closed;
    // Bounds the wait in case the connection attempt is not refused at once.
    closed.SetTimeout(5000);
    QUrl url = stub.Url();
    url.setPort(1); // nothing listens there
    TSoapInvoker unreachable(&SoapFixture::IFixturePort::StaticType, &closed, url, ports, types);
    SoapFixture::IFixturePort_Proxy port(unreachable);
    EXPECT_THROW(port.Lines(QStringLiteral("t")), ESOAPTransportError);

    // The 5000 blanks push the answer over the limit of 1000 set below. They are only white space
    // in Body, so the message itself stays valid.
    stub.Reply(200, "text/xml", Envelope(kEnv11, QByteArray(5000, ' ') + "<Array_Of_Line xmlns='urn:fixture'/>"));
    THTTPTransport small;
    small.SetMaxResponseSize(1000);
    TSoapInvoker capped(&SoapFixture::IFixturePort::StaticType, &small, stub.Url(), ports, types);
    SoapFixture::IFixturePort_Proxy cappedPort(capped);
    EXPECT_THROW(cappedPort.Lines(QStringLiteral("t")), ESOAPTransportError);
    // The counterpart: the same reply through a transport with its default limit is read and gives
    // an empty array, so the size alone made the capped call fail.
    TSoapInvoker full(&SoapFixture::IFixturePort::StaticType, &transport, stub.Url(), ports, types);
    SoapFixture::IFixturePort_Proxy fullPort(full);
    EXPECT_EQ(fullPort.Lines(QStringLiteral("t")).Length(), 0);
    EXPECT_EQ(transport.Timeout(), 60000); // a transfer time-out is always set
}

TEST_F(SoapInvoker, HttpsTrustsTheCaFileSettingAndKeepsVerificationOn) {
    const auto& certs = testhttp::SharedTestCertificates(QStringLiteral("soap"));
    ASSERT_TRUE(certs.ok());
    // The server uses a certificate of the test CA, which the system store does not know, so a
    // connection succeeds only if the CA file is taken into account.
    testhttp::HttpTestServer https(certs.server);
    https.Route("/soap", testhttp::Reply::Ok(Envelope(kEnv11, "<Array_Of_Line xmlns='urn:fixture'><Line><No>4</No>"
                                                              "</Line></Array_Of_Line>"),
                                             "text/xml; charset=utf-8"));
    QSslConfiguration careless = QSslConfiguration::defaultConfiguration();
    // A caller's configuration that would accept any certificate. The third row passes it in and
    // still expects the call to fail.
    careless.setPeerVerifyMode(QSslSocket::VerifyNone);
    struct Case {
        const char* name;
        // The first two rows differ only in this flag, so the CA file alone makes the difference.
        // The last row shows that a configuration set by the caller does not push the CA file out.
        bool trustCaFile;
        bool carelessConfiguration;
        bool ok;
    };
    const Case cases[] = {
        {"the test CA is not the system's", false, false, false},
        {"the CA file setting makes it trusted", true, false, true},
        {"a configuration that turns verification off is overruled", false, true, false},
        {"a configuration of the caller keeps the CA file", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row and before the transport, so the setting is in place whenever
        // the transport reads it and ends with the row.
        const ScopedEnv caFile =
            c.trustCaFile ? ScopedEnv("MIRLET_CA_FILE", certs.caFile) : ScopedEnv("MIRLET_CA_FILE", std::nullopt);
        THTTPTransport secure;
        if (c.carelessConfiguration) secure.SetSslConfiguration(careless);
        TSoapInvoker invoker(&SoapFixture::IFixturePort::StaticType, &secure, QUrl(https.Url(QStringLiteral("/soap"))),
                             ports, types);
        SoapFixture::IFixturePort_Proxy port(invoker);
        if (c.ok) {
            const SoapFixture::Array_Of_Line lines = port.Lines(QStringLiteral("t"));
            ASSERT_EQ(lines.Length(), 1);
            EXPECT_EQ(lines[0]->No(), 4);
        } else {
            // A rejected certificate reaches the caller as the same error class as a refused
            // connection.
            EXPECT_THROW(port.Lines(QStringLiteral("t")), ESOAPTransportError);
        }
    }
}

} // namespace
