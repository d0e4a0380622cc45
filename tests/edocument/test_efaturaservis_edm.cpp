/*
 * Checks the EFaturaServis_EDM unit from its start-up registration through the layout of its
 * messages to calls against a local stub server. Tests on EFaturaEDM need just the registries and
 * the serializer; EFaturaEDMCall adds a stub, a transport and an invoker. There a call goes from
 * the port's proxy through the invoker to the stub, whose prepared reply and recorded request are
 * then examined, so the reply has to be set before the call. Layouts are compared as short text in
 * which t: marks the kTempuri namespace and square brackets hold attributes. Many class names end
 * in a digit that is dropped in the XML, so several tests also check which class was created.
 */
#include "EFaturaServis_EDM.h"
#include "EdocTest.h"

#include "platform/soap/Invoker.h"
#include "platform/soap/Serializer.h"
#include "platform/soap/Transport.h"
#include "support/soapstub/SoapStub.h"
#include "support/soapstub/SoapValues.h"

#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>

using namespace soap;
// The unit's names, for this file only (the files of a unity batch share one translation unit).
namespace efaturaservis_edm_test {
using namespace EFaturaServis_EDM;
using edoctest::Fixture;
using edoctest::kTempuri;
using edoctest::Make;
using edoctest::Shape;

namespace {

// The namespaces of the unit's types outside kTempuri. The registration test counts types by them,
// and a type from one of them is shown in a layout with its namespace in braces instead of t:.
const QString kCommon = QStringLiteral("http://edm.invalid/ei/common");
const QString kGib = QStringLiteral("http://gib.gov.tr/vedop3/eFatura");
const QString kXsd = QStringLiteral("http://www.w3.org/2001/XMLSchema");
const QString kXmlMime = QStringLiteral("http://www.w3.org/2005/05/xmlmime");
const QString kUblUdt = QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:UnqualifiedDataTypes-2");
const QString kCct = QStringLiteral("urn:un:unece:uncefact:data:specification:CoreComponentTypeSchemaModule:2");
const QString kCurrency = QStringLiteral("urn:un:unece:uncefact:codelist:specification:54217:2001");

// Builds the number from its text and not from a double, so the digits stay as given: "11800.50"
// must come out with its last zero. The caller owns the result and moves it into a setter.
std::unique_ptr<TXSDecimal> Decimal(const char* text) {
    auto d = std::make_unique<TXSDecimal>();
    d->SetDecimalString(QString::fromLatin1(text));
    return d;
}

// Works for TXSDate and TXSDateTime alike. Fraction and zone are those in the text; without a zone
// in the text, none is expected in the output.
template <class T> std::unique_ptr<T> Dated(const char* text) {
    auto d = std::make_unique<T>();
    d->XSToNative(QString::fromLatin1(text));
    return d;
}

// Hands this unit to the shared fixture, which supplies the registries ports and types as well as
// Read and Written.
class EFaturaEDM : public edoctest::TUnitTest {
protected:
    EFaturaEDM() : TUnitTest(Unit) {}
};

// Asks the registry for what it holds on the port, as opposed to the next test, which follows the
// registration calls that put it there.
TEST_F(EFaturaEDM, PortBindingAndActions) {
    const TPortInfo* port = &EFaturaEDMPort::StaticType;
    EXPECT_STREQ(port->Guid, "{EB171C5E-26CB-CE65-55D7-B4A73F4E2387}");
    EXPECT_EQ(port->OperationCount, 39);
    EXPECT_EQ(ports.GetNamespace(port), kTempuri);
    EXPECT_EQ(ports.GetWSDLEncoding(port), QStringLiteral("utf-8"));
    // The unit passes just ioDocument and ioLiteral as invoke options, as the trace in the next
    // test shows. The other two flags reflect that a namespace and a full list of actions were
    // registered.
    EXPECT_EQ(ports.GetInvokeOptions(port), unsigned(ioDocument | ioLiteral | ioHasNamespace | ioHasAllSOAPActions));
    const QList<THeaderClassEntry> headers = ports.GetHeaderClasses(port);
    // An ASSERT, because both entries are used by index below.
    ASSERT_EQ(headers.size(), 2);
    // The class name ends in 2 but the header name does not, and it is the header name that
    // appears in the message.
    EXPECT_EQ(headers[0].Class, &vfExtendedHeader2::StaticType);
    EXPECT_EQ(headers[0].HeaderName, QStringLiteral("vfExtendedHeader"));
    EXPECT_EQ(headers[1].Class, &vfHeader2::StaticType);
    EXPECT_EQ(headers[1].HeaderName, QStringLiteral("vfHeader"));
    // Both headers apply to all methods and neither is required, which is why calls further down
    // can send one of them or none.
    for (const THeaderClassEntry& h : headers) {
        EXPECT_EQ(h.HeaderNamespace, kTempuri);
        EXPECT_EQ(h.MethodType, hmtAll);
        EXPECT_FALSE(h.Required);
    }
    // The index is the zero-based position in the port's operations. 38 is the last of 39, and 39,
    // one past the end, must give an empty action. Most actions are the bare request name, but 32
    // is a full URI.
    const struct {
        int Index;
        QString Action;
    } actions[] = {
        {0, "LoginRequest"},
        {18, "getApplicationResponseRequest"},
        {20, "DeCancelArchiveInvoiceRequest"},
        {31, "GetErpRequest"},
        {32, kTempuri + "EFaturaEDMPort/orderService"},
        {38, "LoadExpenseSlipRequest"},
        {39, ""},
    };
    for (const auto& a : actions)
        EXPECT_EQ(ports.GetActionURIOfIndex(port, a.Index), a.Action) << a.Index;
    EXPECT_EQ(ports.GetReturnParamNames(port), QStringLiteral("Result;Return"));
}

// Looks at the unit twice: first at the trace, which is text in the order of registration, then at
// the type registry's entries, which show the names and namespaces that resulted.
TEST_F(EFaturaEDM, RegistrationOrderNamespacesAndNames) {
    const QStringList trace = edoctest::RegistrationTrace(Unit);
    // The lines below use fixed positions and the last element, so a trace that is too short has
    // to stop the test here.
    ASSERT_GT(trace.size(), 12);
    const QString t = u'"' + kTempuri + u'"';
    // Six lines for the port, then the first types. The list of actions starts with its separator,
    // and yet index 0 is LoginRequest, so the leading bar does not stand for an empty first
    // action.
    EXPECT_EQ(
        trace.mid(0, 10),
        (QStringList{
            "RegisterInterface EFaturaEDMPort " + t + " \"utf-8\"",
            "RegisterAllSOAPActions EFaturaEDMPort \"|LoginRequest|LogoutRequest|LoadInvoiceRequest|"
            "LoadInvoiceModelRequest|SendInvoiceRequest|GetInvoiceRequest|MarkInvoiceRequest|GetUserListRequest|"
            "GetUserListBinaryRequest|CheckUserRequest|GetInvoiceStatusRequest|SetInvoiceStatusRequest|"
            "PrepareInvoiceResponseRequest|SendInvoiceResponseRequest|SendInvoiceResponseWithServerSignRequest|"
            "GetEnvelopeRequest|MarkEnvelopeRequest|GetEnvelopeStatusRequest|getApplicationResponseRequest|"
            "CancelInvoiceRequest|DeCancelArchiveInvoiceRequest|ObjectionInvoiceRequest|GetSessionInfoRequest|"
            "EmailInvoiceRequest|ArchiveInvoiceRequest|SetArchiveInvoiceRequest|CheckCounterRequest|"
            "GetInvoiceSerialRequest|GetInvoiceResponseDateRequest|GetStokRequest|GetTurmobRequest|GetErpRequest|" +
                kTempuri + "EFaturaEDMPort/orderService|" + kTempuri + "EFaturaEDMPort/updateService|" + kTempuri +
                "EFaturaEDMPort/postEvent|MaliMusavirListRequest|GetCompanyRequest|GetEDefterRequest|"
                "LoadExpenseSlipRequest\"",
            "RegisterInvokeOptions EFaturaEDMPort ioDocument",
            "RegisterInvokeOptions EFaturaEDMPort ioLiteral",
            "RegisterHeaderClass EFaturaEDMPort vfExtendedHeader2 \"vfExtendedHeader\" " + t,
            "RegisterHeaderClass EFaturaEDMPort vfHeader2 \"vfHeader\" " + t,
            "RegisterXSClass REQUEST " + t + " \"REQUEST\" \"\"",
            "RegisterXSClass LoginRequest " + t + " \"LoginRequest\" \"\"",
            "RegisterSerializeOptions LoginRequest xoLiteralParam",
            "RegisterXSClass ATTRIBUTESTYPE \"" + kCommon + "\" \"ATTRIBUTESTYPE\" \"\"",
        }));
    EXPECT_EQ(trace[10], "RegisterExternalPropName ATTRIBUTESTYPE NAME_ \"NAME\"");
    EXPECT_EQ(trace.back(), "RegisterXSClass INVOICEMODEL " + t + " \"INVOICEMODEL\" \"\"");
    // From here on the lines are only looked for, wherever they stand. In the TYPE_ line the last
    // field is the name used in the XML; it is empty for types that keep their own name.
    EXPECT_TRUE(trace.contains("RegisterExternalPropName CurrencyCodeContentType TRY_ \"TRY\""));
    EXPECT_TRUE(trace.contains("RegisterExternalPropName customerIdvf type_ \"type\""));
    EXPECT_TRUE(trace.contains("RegisterXSInfo TYPE_ " + t + " \"TYPE_\" \"TYPE\""));
    EXPECT_TRUE(trace.contains("RegisterSerializeOptions ArrayOfINVOICE xoLiteralParam"));

    // Each type registers under its own name; a name ending in 2, 3 or 4 travels without that digit, and the
    // type that travels under the plain name was registered before it.
    const QList<TRemotableTypeRegistry::TypeEntry> entries = types.Entries();
    // The key joins the kind and the namespace, so classes and other types of one namespace are
    // counted apart. The map sorts its keys, so the order of the expected list below does not
    // matter.
    QMap<QString, int> perNamespace;
    int suffixed = 0;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const TRemotableTypeRegistry::TypeEntry& e = entries[i];
        // The registry is not limited to this unit, so entries from elsewhere must be passed over
        // before anything is counted.
        if (QByteArray(e.Info->UnitName) != "EFaturaServis_EDM") continue;
        perNamespace[(e.Info->Kind == TTypeKind::Class ? "class " : "info ") + e.URI]++;
        EXPECT_EQ(e.Name, QString::fromUtf8(e.Info->Name));
        const QChar last = e.Name.back();
        if (last == u'2' || last == u'3' || last == u'4') {
            ++suffixed;
            // Cuts off the digit: Items3 has to travel as Items.
            EXPECT_EQ(e.ExtName, e.Name.chopped(1));
            const TTypeInfo* first = types.URIToInfo(e.URI, e.ExtName);
            // Equal when the suffixed type is itself the first one under the plain name; there is
            // then no earlier type to look for.
            if (first != e.Info) {
                const auto at =
                    std::find_if(entries.begin(), entries.end(), [&](const auto& x) { return x.Info == first; });
                // The distance from the start is the position of the first type. If it were not
                // among the entries, the search would return the end, whose distance is greater
                // than i, and the check would fail.
                EXPECT_LT(at - entries.begin(), i) << e.Name.toStdString();
            }
        } else if (e.Name != u"TYPE_") {
            EXPECT_EQ(e.ExtName, QString()) << e.Name.toStdString();
        }
    }
    // Also guards the loop, which would pass without checking anything if the filter on the unit's
    // name stopped matching.
    EXPECT_EQ(suffixed, 79 + 6);
    // The counts add up to 534 entries for this unit. A new type changes one of them, and the
    // number above as well if its name ends in 2, 3 or 4.
    EXPECT_EQ(perNamespace, (QMap<QString, int>{
                                {"class " + kTempuri, 439},
                                {"info " + kTempuri, 79},
                                {"class " + kCommon, 2},
                                {"info " + kCommon, 1},
                                {"class " + kUblUdt, 2},
                                {"class " + kCct, 1},
                                {"info " + kCurrency, 1},
                                {"class " + kGib, 4},
                                {"class " + kXmlMime, 1},
                                {"info " + kXmlMime, 1},
                                {"info " + kXsd, 3},
                            }));
    // A lookup by XML name alone yields the type registered first.
    EXPECT_EQ(types.URIToInfo(kTempuri, QStringLiteral("Items")), &Items::StaticType);
    // HEADER2 and INVOICELINE2 travel under these names too, but a lookup by name does not return
    // them. Code that needs them has to name the class.
    EXPECT_EQ(types.URIToInfo(kTempuri, QStringLiteral("HEADER")), &HEADER::StaticType);
    EXPECT_EQ(types.URIToInfo(kTempuri, QStringLiteral("INVOICELINE")), &INVOICELINE::StaticType);
    EXPECT_EQ(types.URIToInfo(kTempuri, QStringLiteral("Array_Of_INVOICELINE")), &TypeInfo_Array_Of_INVOICELINE);
    // From type to name the answer is clear for a suffixed type as well, so it can be written
    // correctly even though a lookup of Items returns another class.
    EXPECT_EQ(types.XMLName(&Items3::StaticType), QStringLiteral("Items"));

    // Literal-parameter classes carry the option from their constructor on; element classes inherit it.
    EXPECT_EQ(LoginRequest2().SerializationOptions(), unsigned(xoLiteralParam));
    EXPECT_EQ(getAppRespRequest().SerializationOptions(), unsigned(xoLiteralParam));
    EXPECT_EQ(LoadInvoiceModelRequest().SerializationOptions(), unsigned(xoLiteralParam));
    // The other side of the rule: plain messages, element classes and headers start without
    // options, so setting the option in a class they share would fail here.
    EXPECT_EQ(REQUEST().SerializationOptions(), 0u);
    EXPECT_EQ(INVOICE().SerializationOptions(), 0u);
    EXPECT_EQ(vfHeader2().SerializationOptions(), 0u);
}

// Hands the check a table of operations and two callbacks: prepare adds a SOAP header to the
// invoker it is given, and checkHeader compares the header node it is given.
TEST(EFaturaEDMCalls, EveryOperationSendsItsActionHeadersAndBody) {
    auto prepare = [](TSoapInvoker& invoker) {
        auto header = std::make_unique<vfHeader2>();
        auto trace = std::make_unique<traceIdentifiervf>();
        trace->SetapplicationId(QStringLiteral("MIRLET"));
        trace->Settimestamp(Dated<TXSDateTime>("2024-03-01T10:15:00+03:00"));
        header->SettraceIdentifier(std::move(trace));
        // Ownership passes to the invoker, so each run of prepare has to build a new header.
        invoker.AddRequestHeader(std::move(header));
    };
    // In a lambda an ASSERT returns just from the lambda. That is enough here, because it keeps
    // the null node from being dereferenced.
    auto checkHeader = [](const TXmlNode* header) {
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(Shape(*header), QStringLiteral("t:vfHeader{traceIdentifier{applicationId=MIRLET, "
                                                 "timestamp=2024-03-01T10:15:00+03:00}}"));
    };
    // Short form for the regular case, in which the action and the body element share the
    // request's name. op("Login", "LoginRequest") gives the action LoginRequest and the element
    // port:LoginRequest, with header left at true.
    auto op = [](const char* name, const char* request, bool header = true) {
        return edoctest::TOperationCase{name, QString::fromUtf8(request), "port:" + QString::fromUtf8(request), header};
    };
    const QString order = kTempuri + "EFaturaEDMPort/";
    // One case for each of the 39 operations, in the port's order. Entries written out in full are
    // those that the short form cannot express, such as an action that is a full URI or a body
    // element from kGib. Operation, action and element can be spelled in three different ways, as
    // for DeCanceArchivelInvoice, and have to stay as they are.
    const QList<edoctest::TOperationCase> cases = {
        op("Login", "LoginRequest"),
        op("Logout", "LogoutRequest"),
        op("LoadInvoice", "LoadInvoiceRequest"),
        op("LoadInvoiceModel", "LoadInvoiceModelRequest"),
        op("SendInvoice", "SendInvoiceRequest"),
        op("GetInvoice", "GetInvoiceRequest"),
        op("MarkInvoice", "MarkInvoiceRequest"),
        op("GetUserList", "GetUserListRequest"),
        op("GetUserListBinary", "GetUserListBinaryRequest"),
        op("CheckUser", "CheckUserRequest"),
        op("GetInvoiceStatus", "GetInvoiceStatusRequest"),
        op("SetInvoiceStatus", "SetInvoiceStatusRequest"),
        op("PrepareInvoiceResponse", "PrepareInvoiceResponseRequest"),
        op("SendInvoiceResponse", "SendInvoiceResponseRequest"),
        op("SendInvoiceResponseWithServerSign", "SendInvoiceResponseWithServerSignRequest"),
        op("GetEnvelope", "GetEnvelopeRequest"),
        op("MarkEnvelope", "MarkEnvelopeRequest"),
        op("GetEnvelopeStatus", "GetEnvelopeStatusRequest"),
        {"getApplicationResponse", "getApplicationResponseRequest", kGib + "|getAppRespRequest", false},
        op("CancelInvoice", "CancelInvoiceRequest"),
        {"DeCanceArchivelInvoice", "DeCancelArchiveInvoiceRequest", "port:DeCancelInvoiceRequest", true},
        op("ObjectionInvoice", "ObjectionInvoiceRequest"),
        op("GetSessionInfo", "GetSessionInfoRequest"),
        op("EmailInvoice", "EmailInvoiceRequest"),
        op("ArchiveInvoice", "ArchiveInvoiceRequest"),
        op("SetArchiveInvoice", "SetArchiveInvoiceRequest"),
        op("CheckCounter", "CheckCounterRequest"),
        op("GetInvoiceSerial", "GetInvoiceSerialRequest"),
        op("GetInvoiceResponseDate", "GetInvoiceResponseDateRequest"),
        op("GetStok", "GetStokRequest"),
        op("GetTurmob", "GetTurmobRequest"),
        op("GetErpsInv", "GetErpRequest"),
        {"orderService", order + "orderService", "port:orderService", false},
        {"updateService", order + "updateService", "port:updateService", false},
        {"postEvent", order + "postEvent", "port:PostEventRequest", false},
        op("MaliMusavirList", "MaliMusavirListRequest", false),
        op("GetCompanyBasic", "GetCompanyRequest"),
        op("GetEDefter", "GetEDefterRequest"),
        op("LoadExpenseSlip", "LoadExpenseSlipRequest"),
    };
    edoctest::CheckEveryOperation(Unit, cases, {.Prepare = prepare, .CheckHeader = checkHeader});
}

// Adds what a real call needs: a stub server to answer, a transport, and an invoker that joins
// them with the port and the registries.
class EFaturaEDMCall : public EFaturaEDM {
protected:
    // Makes a new invoker for the stub's address and destroys the one before, so a reference from
    // an earlier call no longer holds. Call it once per test, before the proxy is made.
    TSoapInvoker& Invoker() {
        invoker = std::make_unique<TSoapInvoker>(&EFaturaEDMPort::StaticType, &transport, stub.Url(), ports, types);
        return *invoker;
    }

    // The order of these members matters. They are destroyed in reverse, so the invoker goes
    // before the transport it points to.
    SoapStub stub;
    THTTPTransport transport;
    // Kept as a member so that a test can still read the response headers after the call.
    std::unique_ptr<TSoapInvoker> invoker;
};

TEST_F(EFaturaEDMCall, RecordedGetInvoiceAnswerIsReadWithItsHeader) {
    // The reply must be in place before the call. The values expected below come from this fixture
    // file, so the two have to be changed together.
    stub.Reply(200, "text/xml; charset=utf-8", Fixture("EFaturaEDM_GetInvoiceResponse.xml"));
    EFaturaEDMPort_Proxy port(Invoker());
    GetInvoiceRequest2 request;
    auto key = Make<INVOICE_SEARCH_KEY>();
    key->SetLIMIT(2);
    key->SetDIRECTION(QStringLiteral("IN"));
    // The key moves into the request, so its members have to be set before this line.
    request.SetINVOICE_SEARCH_KEY(std::move(key));
    request.SetHEADER_ONLY(QStringLiteral("N"));
    // The answer is held by value and its elements are reached through plain pointers, so first
    // and second are valid only as long as invoices lives.
    const GetInvoiceResponse invoices = port.GetInvoice(&request);
    EXPECT_EQ(ParseXml(stub.Requests()[0].Body)->Child(QStringLiteral("Header")), nullptr); // none set, none sent

    ASSERT_EQ(invoices.Length(), 2);
    const INVOICE* first = invoices[0];
    // Larger than a 32-bit number can hold, so the check also shows that the id is kept in 64
    // bits.
    EXPECT_EQ(first->TRXID(), Q_INT64_C(4200000000071));
    EXPECT_EQ(first->UUID(), QStringLiteral("8d5c2a3e-1f0b-4a52-9c1e-3f1d2b7a9e01"));
    EXPECT_EQ(first->ID(), QStringLiteral("EDM2024000000017"));
    // The invoice's header is a HEADER2, although a lookup of the XML name HEADER gives the class
    // HEADER.
    const HEADER2* header = first->HEADER();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->SUPPLIER(), QStringLiteral("Örnek Gıda Sanayi ve Ticaret A.Ş."));
    EXPECT_EQ(header->CUSTOMER(), QStringLiteral("İstanbul Şubesi"));
    EXPECT_EQ(header->ISSUE_DATE()->NativeToXS(), QStringLiteral("2024-02-29"));
    EXPECT_EQ(header->PAYABLE_AMOUNT()->currencyID(), CurrencyCodeContentType::TRY_);
    // The amount is compared as text, so a lost trailing zero would be noticed.
    EXPECT_EQ(header->PAYABLE_AMOUNT()->Text()->DecimalString(), QStringLiteral("11800.50"));
    EXPECT_EQ(header->TO_(), QStringLiteral("urn:mail:defaultpk@edm.invalid"));
    EXPECT_EQ(header->GIB_STATUS_CODE(), 1300);
    EXPECT_TRUE(header->EARCHIVE());
    EXPECT_FALSE(header->INTERNETSALES());
    // Milliseconds and zone offset must both survive reading; the time is not converted to another
    // zone.
    EXPECT_EQ(header->CDATE()->NativeToXS(), QStringLiteral("2024-02-29T16:05:31.417+03:00"));
    EXPECT_FALSE(header->MARKED_Specified());
    ASSERT_EQ(header->TAX_TOTAL().Length(), 1);
    EXPECT_EQ(header->TAX_TOTAL()[0]->TaxAmount()->Text()->DecimalString(), QStringLiteral("1800.08"));
    ASSERT_NE(first->CONTENT(), nullptr);
    // Text gives the content's bytes, and the content type is a member beside it.
    EXPECT_EQ(first->CONTENT()->Text(), QByteArray("<Invoice/>"));
    EXPECT_EQ(first->CONTENT()->contentType(), QStringLiteral("application/xml"));
    const INVOICE* second = invoices[1];
    EXPECT_EQ(second->TRXID(), 4200000000072);
    EXPECT_FALSE(second->UUID_Specified());
    // The second invoice has neither UUID nor header. A missing object is a null pointer, while a
    // missing text is told by its _Specified method.
    EXPECT_EQ(second->HEADER(), nullptr);

    // The answer's SOAP header is read as the port's header class.
    ASSERT_EQ(invoker->ResponseHeaders().size(), 1u);
    // The response headers are held by their base class. The cast gives null unless the header was
    // created as vfExtendedHeader2, the class registered for that header name.
    const auto* extended = dynamic_cast<const vfExtendedHeader2*>(invoker->ResponseHeaders()[0].get());
    ASSERT_NE(extended, nullptr);
    EXPECT_EQ(extended->traceIdentifier()->referenceId(), QStringLiteral("ref-77"));
    EXPECT_EQ(extended->traceIdentifier()->timestamp()->NativeToXS(), QStringLiteral("2024-02-29T16:05:32+03:00"));
    EXPECT_EQ(extended->customerId()->type_(), QStringLiteral("VKN"));
    EXPECT_EQ(extended->customerId()->identifier(), QStringLiteral("1234567890"));
}

// A fault sent with status 500 must reach the caller as a typed exception whose members are filled
// from the fault's detail.
TEST_F(EFaturaEDMCall, FaultIsRaisedAsRequestFault) {
    // Set once for both calls of this test; the second call gets the same fault.
    stub.Reply(500, "text/xml; charset=utf-8", Fixture("EDM_RequestFault.xml"));
    EFaturaEDMPort_Proxy port(Invoker());
    LoginRequest2 login;
    login.SetUSER_NAME(QStringLiteral("kullanici"));
    // Caught by hand and not with EXPECT_THROW, because the members of the exception are examined.
    try {
        port.Login(&login);
        // Reached just when Login returns normally. An exception of another type is not caught
        // here and fails the test as well.
        FAIL() << "no fault";
    } catch (const RequestFault& e) {
        EXPECT_STREQ(e.ClassName(), "RequestFault");
        EXPECT_EQ(e.Message(), QStringLiteral("Oturum geçersiz"));
        EXPECT_EQ(e.FaultCode, QStringLiteral("soap:Server"));
        EXPECT_EQ(e.INTL_TXN_ID(), Q_INT64_C(9100000000001));
        EXPECT_EQ(e.CLIENT_TXN_ID(), QStringLiteral("c-15"));
        EXPECT_EQ(e.ERROR_CODE(), 10004);
        EXPECT_EQ(e.ERROR_SHORT_DES(), QStringLiteral("SESSION NOT VALID"));
        // The _Specified methods tell the members that the fault carried from those it left out,
        // here STACKTRACE and ERROR_ELEMENT_INDEX.
        EXPECT_TRUE(e.ERROR_LONG_DES_Specified());
        EXPECT_FALSE(e.STACKTRACE_Specified());
        EXPECT_FALSE(e.ERROR_ELEMENT_INDEX_Specified());
    }
    // The same fault against the header-less provisioning call.
    orderService2 order;
    EXPECT_THROW(port.orderService(&order), RequestFault);
}

// The body of this call has no REQUEST_HEADER, but a SOAP header added to the invoker must still
// go out in the envelope.
TEST_F(EFaturaEDMCall, ProvisioningCallsCarryNoRequestHeaderButTheSoapHeaders) {
    stub.Reply(200, "text/xml",
               edoctest::Envelope("<a:orderServiceResponse xmlns:a=\"http://tempuri.org/\">"
                                  "<resultCode>0</resultCode></a:orderServiceResponse>"));
    TSoapInvoker& inv = Invoker();
    auto extended = Make<vfExtendedHeader2>();
    auto customer = Make<customerIdvf>();
    customer->Settype_(QStringLiteral("MSISDN"));
    extended->SetcustomerId(std::move(customer));
    // Shows up as the attribute mustUnderstand=1 on the header element. It has to be set before
    // the next line, which moves the header away.
    extended->MustUnderstand = true;
    inv.AddRequestHeader(std::move(extended));
    EFaturaEDMPort_Proxy port(inv);
    orderService2 order;
    order.SetpartnerId(QStringLiteral("P1"));
    order.SetrequestId(QStringLiteral("R9"));
    const auto answer = port.orderService(&order);
    // An ASSERT, since the answer is a pointer that the next line follows.
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->resultCode(), QStringLiteral("0"));
    const auto envelope = ParseXml(stub.Requests()[0].Body);
    EXPECT_EQ(Shape(*envelope->Child(QStringLiteral("Header"))),
              QStringLiteral("{http://schemas.xmlsoap.org/soap/envelope/}Header{t:vfExtendedHeader[@mustUnderstand=1]"
                             "{customerId{type=MSISDN}}}"));
    // The whole body is compared, so a request header that slipped into it would show beside the
    // two members.
    EXPECT_EQ(Shape(*envelope->Child(QStringLiteral("Body"))->FirstChild()),
              QStringLiteral("t:orderService{partnerId=P1, requestId=R9}"));
}

TEST_F(EFaturaEDM, SessionAndEnvelopeMessagesOnTheWire) {
    LoginRequest2 login;
    login.SetUSER_NAME(QStringLiteral("u"));
    login.SetPASSWORD(QStringLiteral("p"));
    EXPECT_EQ(Written(login), QStringLiteral("t:LoginRequest{USER_NAME=u, PASSWORD=p}"));
    // Setting a null string is enough to have the element written, empty. Before this call
    // SECRET_KEY was left out.
    login.SetSECRET_KEY(QString());
    EXPECT_EQ(Written(login), QStringLiteral("t:LoginRequest{USER_NAME=u, PASSWORD=p, SECRET_KEY}"));
    EXPECT_EQ(Written(LogoutRequest2()), QStringLiteral("t:LogoutRequest"));

    auto header = Make<REQUEST_HEADERType>();
    header->SetSESSION_ID(QStringLiteral("S-1"));
    Array_Of_ATTRIBUTESTYPE attributes;
    // The array owns its elements, which can still be changed through the index after they were
    // added; the array itself moves into the header below.
    attributes.Add(Make<ATTRIBUTESTYPE>());
    attributes.Add(Make<ATTRIBUTESTYPE>());
    attributes[0]->SetNAME_(QStringLiteral("A"));
    header->SetATTRIBUTES(std::move(attributes));
    GetUserListBinaryRequest2 binary;
    binary.SetREQUEST_HEADER(std::move(header));
    binary.SetTYPE_(TYPE_::ZIP);
    // The array has no element of its own: ATTRIBUTES is repeated once per item, directly in the
    // header. The second item has no NAME and is still written, so the number of items is kept.
    EXPECT_EQ(Written(binary), QStringLiteral("t:GetUserListBinaryRequest{REQUEST_HEADER{SESSION_ID=S-1, "
                                              "ATTRIBUTES[@NAME=A], ATTRIBUTES}, TYPE=ZIP}"));

    auto mark = Make<MARK2>();
    mark->Setvalue(QStringLiteral("READ"));
    Array_Of_ENVELOPE envelopes;
    envelopes.Add(Make<ENVELOPE>());
    envelopes.Add(Make<ENVELOPE>());
    envelopes[0]->SetINSTANCEIDENTIFIER(QStringLiteral("e1"));
    envelopes[1]->SetINSTANCEIDENTIFIER(QStringLiteral("e2"));
    mark->SetENVELOPE(std::move(envelopes));
    MarkEnvelopeRequest2 markRequest;
    markRequest.SetMARK(std::move(mark));
    // In square brackets are attributes: value on MARK and INSTANCEIDENTIFIER on each repeated
    // ENVELOPE.
    EXPECT_EQ(Written(markRequest),
              QStringLiteral("t:MarkEnvelopeRequest{MARK[@value=READ]{ENVELOPE[@INSTANCEIDENTIFIER=e1], "
                             "ENVELOPE[@INSTANCEIDENTIFIER=e2]}}"));

    // The users of GetUserListResponse are one element holding the items; a nil EXISTFROM reads as nil.
    const auto users = Read<GetUserListResponse2>(
        "<GetUserListResponse><Items><Items><IDENTIFIER>1</IDENTIFIER><UNIT>EI</UNIT></Items><Items><TYPE>OZEL</TYPE>"
        "</Items></Items></GetUserListResponse>");
    ASSERT_EQ(users->Items().Length(), 2);
    EXPECT_EQ(users->Items()[0]->UNIT_(), QStringLiteral("EI"));
    EXPECT_EQ(users->Items()[1]->TYPE_(), QStringLiteral("OZEL"));
    // Several classes travel as Items, so the name in the XML does not prove which class was
    // created; the type pointer does.
    EXPECT_EQ(users->Items()[1]->RemotableType(), &Items::StaticType);
    const auto info = Read<GetSessionInfoResponse2>(
        "<GetSessionInfoResponse xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><ISVALID>true</ISVALID>"
        "<EXISTFROM xsi:nil=\"true\"/></GetSessionInfoResponse>");
    // REQUEST_RETURN is missing from the XML and EXISTFROM is there as nil. Both read as null
    // pointers, so the caller cannot tell the two apart by the pointer.
    EXPECT_EQ(info->REQUEST_RETURN(), nullptr);
    EXPECT_TRUE(info->ISVALID());
    EXPECT_EQ(info->EXISTFROM(), nullptr);
}

TEST_F(EFaturaEDM, InvoiceMessagesOnTheWire) {
    INVOICE invoice;
    invoice.SetTRXID(7);
    // TRXID is an attribute, so the invoice is an element without content.
    EXPECT_EQ(Written(invoice), QStringLiteral("t:INVOICE[@TRXID=7]"));
    invoice.SetUUID(QString());
    // The rule for empty text holds for attributes too: once set, UUID is written with an empty
    // value.
    EXPECT_EQ(Written(invoice), QStringLiteral("t:INVOICE[@TRXID=7 @UUID=]"));

    // Four members go out without having been set: two flags as false and two dates as empty
    // elements.
    EXPECT_EQ(Written(HEADER2()), QStringLiteral("t:HEADER{INTERNETSALES=false, EARCHIVE=false, "
                                                 "EARCHIVE_REPORT_SENDDATE, CANCEL_EARCHIVE_REPORT_SENDDATE}"));

    SendInvoiceRequest2 send;
    auto sender = Make<SENDER>();
    sender->Setvkn(QStringLiteral("1111111111"));
    sender->Setalias(QStringLiteral("urn:mail:a"));
    send.SetSENDER(std::move(sender));
    send.SetRECEIVER(Make<RECEIVER>());
    ArrayOfINVOICE two;
    two.Add(Make<INVOICE>());
    two.Add(Make<INVOICE>());
    two[1]->SetTRXID(2);
    send.SetINVOICE(std::move(two));
    // RECEIVER is written although it holds nothing, because the object was set. The first invoice
    // never got a TRXID and goes out with 0, so that attribute is always present.
    EXPECT_EQ(Written(send), QStringLiteral("t:SendInvoiceRequest{SENDER[@vkn=1111111111 @alias=urn:mail:a], RECEIVER, "
                                            "INVOICE[@TRXID=0], INVOICE[@TRXID=2]}"));

    LoadInvoiceRequest2 load;
    load.SetSENDER(Make<SENDER2>());
    // SENDER2 is written as SENDER, the same element name that SENDER has in the message above.
    EXPECT_EQ(Written(load), QStringLiteral("t:LoadInvoiceRequest{SENDER, GENERATEINVOICEIDONLOAD=false}"));
    // The content type starts as XML and is sent even when the caller does not choose one.
    EXPECT_EQ(Written(GetInvoiceRequest2()), QStringLiteral("t:GetInvoiceRequest{INVOICE_CONTENT_TYPE=XML}"));
    EmailInvoiceRequest2 email;
    email.SetINVOICE_CONTENT_TYPE(INVOICE_CONTENT_TYPE::PDF);
    EXPECT_EQ(Written(email), QStringLiteral("t:EmailInvoiceRequest{INVOICE_CONTENT_TYPE=PDF}"));
    // A date never set is written here as a nil element, while HEADER2 writes its unset dates as
    // empty ones. The form depends on the member, so one cannot be taken as the model for the
    // other.
    EXPECT_EQ(Written(ObjectionInvoiceRequest2()),
              QStringLiteral("t:ObjectionInvoiceRequest{OBJECTION_DOCUMENT_DATE[@nil]}"));

    getAppRespRequest appResp;
    appResp.SetinstanceIdentifier(QStringLiteral("X"));
    // This type belongs to kGib, so its namespace is spelled out, while its member is written
    // without one.
    EXPECT_EQ(Written(appResp), "{" + kGib + "}getAppRespRequest{instanceIdentifier=X}");

    // GetInvoiceStatus answers INVOICE_STATUS with the status members, SetInvoiceStatus the invoice only.
    const QByteArray status = "<GetInvoiceStatusResponse><INVOICE_STATUS TRXID=\"5\" ID=\"A1\"><HEADER><STATUS>OK"
                              "</STATUS></HEADER><STATUS>SUCCEED</STATUS><GIB_STATUS_CODE>1300</GIB_STATUS_CODE>"
                              "</INVOICE_STATUS></GetInvoiceStatusResponse>";
    const auto got = Read<GetInvoiceStatusResponse2>(status);
    ASSERT_NE(got->INVOICE_STATUS(), nullptr);
    EXPECT_EQ(got->INVOICE_STATUS()->TRXID(), 5);
    EXPECT_EQ(got->INVOICE_STATUS()->HEADER()->STATUS(), QStringLiteral("OK"));
    EXPECT_EQ(got->INVOICE_STATUS()->STATUS(), QStringLiteral("SUCCEED"));
    EXPECT_EQ(got->INVOICE_STATUS()->GIB_STATUS_CODE(), 1300);
    // Reads the same XML under the other root name. The replacement changes both the opening and
    // the closing tag, and works on a copy, as status is const.
    const auto set =
        Read<SetInvoiceStatusResponse2>(QByteArray(status).replace("GetInvoiceStatus", "SetInvoiceStatus"));
    // The element is called INVOICE_STATUS in both answers, so the class is checked by its type
    // pointer.
    EXPECT_EQ(set->INVOICE_STATUS()->RemotableType(), &INVOICE_STATUS::StaticType);
    EXPECT_EQ(set->INVOICE_STATUS()->ID(), QStringLiteral("A1"));
}

TEST_F(EFaturaEDM, UblTypesOnTheWire) {
    const QString q = QStringLiteral("t:");
    AmountType amount;
    amount.SetText(Decimal("12.50"));
    // No currency was set, and the enum's initial value AED is written all the same. A caller has
    // to set the currency along with the amount.
    EXPECT_EQ(Written(amount), QStringLiteral("t:AmountType[@currencyID=AED]=12.50"));
    TaxAmountType tax;
    tax.SetText(Decimal("3"));
    tax.SetcurrencyID(CurrencyCodeContentType::TRY_);
    // The number is written as given: 3 does not become 3.00.
    EXPECT_EQ(Written(tax), QStringLiteral("t:TaxAmountType[@currencyID=TRY]=3"));
    const auto read = Read<TaxAmountType>("<TaxAmountType currencyID=\"TRY\">4.10</TaxAmountType>");
    EXPECT_EQ(read->currencyID(), CurrencyCodeContentType::TRY_);
    EXPECT_EQ(read->Text()->DecimalString(), QStringLiteral("4.10"));
    EXPECT_EQ(Read<AmountType>("<AmountType currencyID=\"ZWD\">1</AmountType>")->currencyID(),
              CurrencyCodeContentType::ZWD);

    CodeType code;
    // Text and not a number, so the leading zeros stay.
    code.SetText(QStringLiteral("0015"));
    code.SetName_(QStringLiteral("KDV"));
    EXPECT_EQ(Written(code), QStringLiteral("t:CodeType[@Name=KDV]=0015"));

    TaxTotalType total;
    auto taxAmount = Make<TaxAmountType>();
    taxAmount->SetText(Decimal("18"));
    total.SetTaxAmount(std::move(taxAmount));
    Array_Of_TaxSubtotalType subtotals;
    // Builds two equal branches that differ in the percentage, from the inside out: id into
    // scheme, scheme into category, category into sub. Each object is moved into its parent, so it
    // has to be complete by then.
    for (const char* percent : {"8", "18"}) {
        auto sub = Make<TaxSubtotalType>();
        auto p = Make<PercentType>();
        p->SetText(Decimal(percent));
        sub->SetPercent(std::move(p));
        auto id = Make<IDType>();
        id->SetValue(QStringLiteral("0015"));
        auto scheme = Make<TaxSchemeType>();
        scheme->SetId(std::move(id));
        auto category = Make<TaxCategoryType>();
        category->SetTaxScheme(std::move(scheme));
        sub->SetTaxCategory(std::move(category));
        subtotals.Add(std::move(sub));
    }
    total.SetTaxSubTotal(std::move(subtotals));
    // The prefix differs from member to member: TaxAmount, TaxSubTotal, TaxScheme and Id carry it,
    // while Percent, TaxCategory and Value do not. The elements have to be written in just this
    // mixture.
    EXPECT_EQ(Written(total), "t:TaxTotalType{" + q + "TaxAmount[@currencyID=AED]=18, " + q +
                                  "TaxSubTotal{Percent=8, TaxCategory{t:TaxScheme{t:Id{Value=0015}}}}, " + q +
                                  "TaxSubTotal{Percent=18, TaxCategory{t:TaxScheme{t:Id{Value=0015}}}}}");

    EXPECT_EQ(Written(InvoiceLineType()), QStringLiteral("t:InvoiceLineType"));
    INVOICELINE2 line;
    line.SetID(QStringLiteral("1"));
    EXPECT_EQ(Written(line), QStringLiteral("t:INVOICELINE{ID=1}"));
    Array_Of_NoteType notes;
    notes.Add(Make<NoteType>());
    notes.Add(Make<NoteType>());
    notes[0]->SetText(QStringLiteral("bir"));
    notes[1]->SetText(QStringLiteral("iki"));
    InvoiceLineType ublLine;
    ublLine.SetNote(std::move(notes));
    // Each note is an element whose content is its text, repeated without a surrounding element.
    EXPECT_EQ(Written(ublLine), QStringLiteral("t:InvoiceLineType{t:Note=bir, t:Note=iki}"));

    TransportMeansType means;
    means.SetAirTransport(Make<AirTransportType>());
    // An empty object is enough to get its element written, which here says by itself which means
    // of transport applies.
    EXPECT_EQ(Written(means), QStringLiteral("t:TransportMeansType{t:AirTransport}"));
    IndicatorType indicator;
    indicator.SetText(true);
    // Registered in the UBL data type namespace, so the root element does not get the t: prefix of
    // the types above.
    EXPECT_EQ(Written(indicator), "{" + kUblUdt + "}IndicatorType=true");
}

TEST_F(EFaturaEDM, ModelSlipQueriesAndProvisioningOnTheWire) {
    // Both enums start as Kagit, and the issue date goes out as an empty element until it is set.
    EXPECT_EQ(Written(INVOICEHEADER()), QStringLiteral("t:INVOICEHEADER{PROFILEID=Kagit, ISSUEDATE, INVOICETYPE=Kagit, "
                                                       "ISACCOMODATION=false, ISDESPATCH=false}"));
    INVOICEHEADER header;
    // The C++ name has a plain i, but the value in the XML ends in a dotless one, so the two
    // spellings differ by a letter.
    header.SetINVOICETYPE(GibInvoiceType::sarjanlik);
    header.SetISSUEDATE(Dated<TXSDateTime>("2024-01-02T03:04:05"));
    // Serialized directly because the next checks need the raw bytes and not the layout text.
    const QByteArray xml = TSoapSerializer(types).ObjectToXml(&header);
    EXPECT_TRUE(xml.contains("<INVOICETYPE>sarjanlık</INVOICETYPE>")) << xml.constData();
    EXPECT_EQ(Read<INVOICEHEADER>(xml)->INVOICETYPE(), GibInvoiceType::sarjanlik);
    // With the plain i put in, the text equals the C++ name and is refused, so just the spelling
    // of the XML is accepted.
    EXPECT_THROW(Read<INVOICEHEADER>(QByteArray(xml).replace("sarjanlık", "sarjanlik")), ESOAPDomConvertError);

    GiderPusulasi slip;
    slip.SetSeri(QStringLiteral("GP"));
    // Id is written as 0 without being set, while Seri appears because it was set.
    EXPECT_EQ(Written(slip), QStringLiteral("t:GiderPusulasi{t:Id=0, t:Seri=GP}"));
    slip.Setxsd(QStringLiteral("x"));
    Satir lines;
    lines.Add(Make<SatirBilgi>());
    lines.Add(Make<SatirBilgi>());
    // Tutar is text, so the comma is passed on as it is and not turned into a decimal point.
    lines[1]->SetTutar(QStringLiteral("10,5"));
    slip.SetSatir(std::move(lines));
    // Satir is a single element that encloses its items, unlike the repeated elements seen above.
    // The empty first item is written too.
    EXPECT_EQ(Written(slip), QStringLiteral("t:GiderPusulasi[@xsd=x]{t:Id=0, t:Seri=GP, "
                                            "t:Satir{t:SatirBilgi, t:SatirBilgi{t:Tutar=10,5}}}"));

    INVOICEMODEL model;
    // The digits cross over: Array_Of_INVOICELINE2 holds the simplified INVOICELINE, while
    // Array_Of_INVOICELINE, used in the round trip below, holds INVOICELINE2.
    Array_Of_INVOICELINE2 modelLines;
    for (int i = 0; i < 3; ++i)
        modelLines.Add(Make<INVOICELINE>());
    model.SetINVOICELINE(std::move(modelLines));
    const QString modelLine = QStringLiteral("INVOICELINE{QUANTITY=0, PRICE=0, PERCENT=0, ACCOMODATIONTAX=false}");
    EXPECT_EQ(Written(model), "t:INVOICEMODEL{" + modelLine + ", " + modelLine + ", " + modelLine + "}");

    // Element names with the dotted capital I are matched exactly.
    const auto stock =
        Read<GetStokResponse2>("<GetStokResponse><Items><Items><ISACTİVE>1</ISACTİVE><UnitCode>C62</UnitCode></Items>"
                               "<Items><ISACTIVE>0</ISACTIVE></Items></Items></GetStokResponse>");
    ASSERT_EQ(stock->Items().Length(), 2);
    EXPECT_EQ(stock->Items()[0]->ISACTIVE(), QStringLiteral("1"));
    EXPECT_TRUE(stock->Items()[0]->ISACTIVE_Specified());
    // The second item spells the element with an ordinary I. It is not taken for the member and
    // raises no error; the member just stays unspecified.
    EXPECT_FALSE(stock->Items()[1]->ISACTIVE_Specified());
    INVOICESERIALLIST serial;
    serial.SetINVOICESENDTYPE(QStringLiteral("KAGIT"));
    // INVOICESENDTYPE is written with the dotted capital in its element name, although the C++
    // name has a plain I. The three numbers go out as 0 and the unset date as nil.
    EXPECT_EQ(Written(serial), QStringLiteral("t:INVOICESERIALLIST{YEAR=0, COMPANYID=0, LASTINVOICEDATEUSED[@nil], "
                                              "LASTSERIALUSED=0, INVOİCESENDTYPE=KAGIT}"));
    const auto serials = Read<GetInvoiceSerialResponse2>(
        "<GetInvoiceSerialResponse xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><Items><Items><YEAR>2024"
        "</YEAR><LASTINVOICEDATEUSED xsi:nil=\"true\"/><LASTSERIALUSED xsi:nil=\"true\"/></Items><Items/></Items>"
        "</GetInvoiceSerialResponse>");
    // The second item is an empty element and still counts as one entry.
    ASSERT_EQ(serials->Items().Length(), 2);
    EXPECT_EQ(serials->Items()[0]->YEAR(), 2024);
    EXPECT_EQ(serials->Items()[0]->LASTINVOICEDATEUSED(), nullptr);

    MaliMusavirListRequest2 accountant;
    accountant.SetToken(QStringLiteral("tk"));
    EXPECT_EQ(Written(accountant), QStringLiteral("t:MaliMusavirListRequest{Token=tk}"));
    // The id and both dates are written even when nothing was set, the dates as empty elements.
    EXPECT_EQ(Written(GetErpRequest2()), QStringLiteral("t:GetErpRequest{ID=0, STARTDATE, ENDDATE}"));
    GetInvoiceSerialRequest2 serialRequest;
    serialRequest.SetINVOICESERIALCODE(QStringLiteral("ABC"));
    EXPECT_EQ(Written(serialRequest), QStringLiteral("t:GetInvoiceSerialRequest{INVOICESERIALCODE=ABC, YEAR=0}"));

    traceIdentifiervf trace;
    trace.SetserviceId(QStringLiteral("s"));
    // Written on its own, the type appears under its own name; inside a header the element is
    // called traceIdentifier.
    EXPECT_EQ(Written(trace), QStringLiteral("t:traceIdentifiervf{serviceId=s, timestamp}"));
    updateService2 update;
    update.SetaccountData(Make<accountData>());
    update.SetsubscriptionUpdateAction(QStringLiteral("SUSPEND"));
    // Set last but written first: the order of the elements comes from the class and not from the
    // order of the setter calls.
    update.SetopcoSubscriptionId(QStringLiteral("9"));
    EXPECT_EQ(Written(update),
              QStringLiteral("t:updateService{opcoSubscriptionId=9, subscriptionUpdateAction=SUSPEND, accountData}"));
}

// A whole invoice with its UBL aggregates down to the lines, written and read back under a Turkish locale.
TEST_F(EFaturaEDM, FullInvoiceRoundTripsUnderTurkishLocale) {
    // Copies the current default locale, so it has to come before the next line changes it.
    // Turkish writes a decimal comma and maps upper and lower case i differently, and neither may
    // affect the XML.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    // Asking with a null pointer changes nothing. The answer is copied into a string because a
    // later setlocale call may overwrite the buffer it points to.
    const std::string cPrevious = std::setlocale(LC_ALL, nullptr);
    // The C library's locale is separate from Qt's and is switched as well. On a system without
    // this locale the call leaves the C locale as it was.
    std::setlocale(LC_ALL, "tr_TR.UTF-8");

    // Fills any of the amount classes and hands the object back, so that it can be built inside a
    // setter call. The currency is set here so that no amount keeps the initial AED.
    auto amount = [](auto made, const char* text) {
        made->SetText(Decimal(text));
        made->SetcurrencyID(CurrencyCodeContentType::TRY_);
        return made;
    };
    auto id = [](const char* value) {
        auto i = Make<IDType>();
        i->SetValue(QString::fromUtf8(value));
        i->SetSchemeId(QStringLiteral("VKN"));
        return i;
    };
    // Puts the tax amount in two places, on the total and on its single subtotal. Nothing is
    // calculated: 18 percent of 10000.42 is 1800.0756, and the caller passes the rounded 1800.08.
    auto taxTotal = [&](const char* base, const char* tax, const char* percent) {
        auto total = Make<TaxTotalType>();
        total->SetTaxAmount(amount(Make<TaxAmountType>(), tax));
        auto sub = Make<TaxSubtotalType>();
        sub->SetTaxableAmount(amount(Make<TaxableAmountType>(), base));
        sub->SetTaxAmount(amount(Make<TaxAmountType>(), tax));
        auto p = Make<PercentType>();
        p->SetText(Decimal(percent));
        sub->SetPercent(std::move(p));
        auto scheme = Make<TaxSchemeType>();
        auto name = Make<NameType>();
        name->SetText(QStringLiteral("KDV GERCEK"));
        scheme->SetName_(std::move(name));
        auto code = Make<TaxTypeCodeType>();
        code->SetText(QStringLiteral("0015"));
        scheme->SetTaxTypeCode(std::move(code));
        auto category = Make<TaxCategoryType>();
        category->SetTaxScheme(std::move(scheme));
        sub->SetTaxCategory(std::move(category));
        Array_Of_TaxSubtotalType subs;
        subs.Add(std::move(sub));
        total->SetTaxSubTotal(std::move(subs));
        return total;
    };

    INVOICE invoice;
    invoice.SetTRXID(Q_INT64_C(4200000000071));
    invoice.SetUUID(QStringLiteral("8d5c2a3e-1f0b-4a52-9c1e-3f1d2b7a9e01"));
    invoice.SetID(QStringLiteral("EDM2024000000017"));
    auto header = Make<HEADER2>();
    header->SetSENDER(QStringLiteral("1234567890"));
    header->SetSUPPLIER(QStringLiteral("Örnek Gıda Sanayi ve Ticaret A.Ş."));
    header->SetISSUE_DATE(Dated<TXSDate>("2024-02-29"));
    header->SetPAYABLE_AMOUNT(amount(Make<AmountType>(), "11800.50"));
    header->SetEARCHIVE_REPORT_SENDDATE(Dated<TXSDate>("2024-03-01"));
    // The one date with a zone; the other dates have none, so both forms go through the round
    // trip.
    header->SetCANCEL_EARCHIVE_REPORT_SENDDATE(Dated<TXSDate>("2024-03-02+03:00"));
    header->SetCDATE(Dated<TXSDateTime>("2024-02-29T16:05:31.417+03:00"));
    Array_Of_TaxTotalType headerTax;
    headerTax.Add(taxTotal("10000.42", "1800.08", "18"));
    header->SetTAX_TOTAL(std::move(headerTax));
    invoice.SetHEADER(std::move(header));
    auto content = Make<base64Binary>();
    content->SetText(QByteArray("<Invoice>\xc4\xb0\x00</Invoice>", 19));
    invoice.SetCONTENT(std::move(content));

    Array_Of_INVOICELINE lines;
    for (int n = 1; n <= 2; ++n) {
        auto line = Make<INVOICELINE2>();
        line->SetID(QString::number(n));
        Array_Of_NoteType notes;
        notes.Add(Make<NoteType>());
        // Holds dotted and dotless i in both cases, the letters that a locale-dependent case
        // conversion would change.
        notes[0]->SetText(QStringLiteral("Satır notu: ığüşöç İĞÜŞÖÇ"));
        line->SetNote(std::move(notes));
        auto quantity = Make<InvoicedQuantityType>();
        // One quantity with a short fraction and one above a million, where a group separator or a
        // decimal comma would show.
        quantity->SetText(Decimal(n == 1 ? "2.5" : "1000000.125"));
        quantity->SetunitCode(QStringLiteral("KGM"));
        line->SetInvoicedQuantity(std::move(quantity));
        line->SetLineExtensionAmount(amount(Make<LineExtensionAmountType>(), "5000.21"));
        Array_Of_AllowanceChargeType charges;
        auto charge = Make<AllowanceChargeType>();
        auto indicator = Make<ChargeIndicatorType>();
        indicator->SetText(false);
        charge->SetChargeIndicator(std::move(indicator));
        auto rate = Make<MultiplierFactorNumericType>();
        rate->SetText(Decimal("0.05"));
        charge->SetMultiplierFactorNumeric(std::move(rate));
        charge->SetAmount(amount(Make<AmountType>(), "263.17"));
        charges.Add(std::move(charge));
        line->SetAllowanceCharge(std::move(charges));
        line->SetTaxTotal(taxTotal("5000.21", "900.04", "18"));
        auto item = Make<ItemType>();
        auto itemName = Make<NameType>();
        itemName->SetText(QStringLiteral("Kuru İncir 1. sınıf"));
        item->SetName_(std::move(itemName));
        auto sellers = Make<ItemIdentificationType>();
        sellers->SetID(id("STK-00017"));
        item->SetSellersItemIdentification(std::move(sellers));
        line->SetItem(std::move(item));
        auto price = Make<PriceType>();
        // For the first line the figures agree, as 2.5 times 2000.084 is 5000.21. The second
        // repeats the amounts with another quantity, which has no effect, since the test is about
        // the text and not the sums.
        price->SetPriceAmount(amount(Make<PriceAmountType>(), "2000.084"));
        line->SetPrice(std::move(price));
        lines.Add(std::move(line));
    }
    invoice.SetINVOICELINE(std::move(lines));

    const TSoapSerializer serializer(types);
    // The invoice is written, read back and written again. Equal texts show that nothing was lost
    // on the way, and the list of differences would name members that changed.
    const soaptest::RoundTripResult r = soaptest::RoundTrip(serializer, &invoice);
    EXPECT_EQ(r.Rewritten, r.Written);
    EXPECT_EQ(r.Differences, QStringList());
    // A round trip alone could agree with itself on a wrong format, so the exact texts are looked
    // for as well. The brackets around a number make the whole content match: 2.5 would not be
    // found inside 12.5.
    for (const char* text : {">11800.50<", ">10000.42<", ">1800.08<", ">2.5<", ">1000000.125<", ">0.05<", ">2000.084<",
                             ">2024-02-29<", ">2024-03-02+03:00<", ">2024-02-29T16:05:31.417+03:00<",
                             "currencyID=\"TRY\"", "Kuru İncir 1. sınıf", "ığüşöç İĞÜŞÖÇ"})
        EXPECT_TRUE(r.Written.contains(text)) << text;
    // The form that the Turkish locale would give the amount.
    EXPECT_FALSE(r.Written.contains("11800,50"));

    // The simplified model's floating-point members.
    INVOICELINE modelLine;
    // These members take floating-point numbers, not decimal text, and are written while the
    // Turkish locale is still active. The point must appear all the same, and 18 must not gain a
    // fraction.
    modelLine.SetQUANTITY(2.5);
    modelLine.SetPRICE(1234.56);
    modelLine.SetPERCENT(18);
    EXPECT_EQ(Written(modelLine), QStringLiteral("t:INVOICELINE{QUANTITY=2.5, PRICE=1234.56, PERCENT=18, "
                                                 "ACCOMODATIONTAX=false}"));

    // Both locales hold for the whole process, so later tests would inherit them. The checks in
    // this test are all EXPECT and do not return early; an ASSERT that failed would skip these two
    // lines.
    std::setlocale(LC_ALL, cPrevious.c_str());
    QLocale::setDefault(previous);
}

} // namespace

} // namespace efaturaservis_edm_test
