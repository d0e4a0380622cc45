/*
 * Tests the SOAP client unit for the EIrsaliyeEDM port from four sides: what it registers, what
 * each operation sends, how a recorded answer and a fault are read, and how single messages look
 * as XML. Registration comes first because the class names, XML names and options it records
 * decide what the other tests see on the wire. Calls run through a proxy, an invoker and an HTTP
 * transport against a local stub, while the message tests write or read objects directly without a
 * call. Most expectations are compact text shapes, so a changed member order, default or XML name
 * shows up as a string difference.
 */
#include "EIrsaliyeServis_EDM.h"
#include "EdocTest.h"

#include "platform/soap/Invoker.h"
#include "platform/soap/Serializer.h"
#include "platform/soap/Transport.h"
#include "support/soapstub/SoapStub.h"

#include <gtest/gtest.h>

using namespace soap;
// The unit's names, for this file only (the files of a unity batch share one translation unit).
namespace eirsaliyeservis_edm_test {
using namespace EIrsaliyeServis_EDM;
using edoctest::Fixture;
using edoctest::kTempuri;
using edoctest::Make;
using edoctest::Shape;

namespace {

class EIrsaliyeEDM : public edoctest::TUnitTest {
protected:
    EIrsaliyeEDM() : TUnitTest(Unit) {}
};

TEST_F(EIrsaliyeEDM, PortBindingAndRegistration) {
    const TPortInfo* port = &EIrsaliyeEDMPort::StaticType;
    EXPECT_STREQ(port->Guid, "{0164E736-86E7-59AB-B5E5-03D33F301AAE}");
    EXPECT_EQ(ports.GetNamespace(port), kTempuri);
    // Compares the whole option set, so an extra flag fails the test just as a missing one does.
    EXPECT_EQ(ports.GetInvokeOptions(port), unsigned(ioDocument | ioLiteral | ioHasNamespace | ioHasAllSOAPActions));
    EXPECT_TRUE(ports.GetHeaderClasses(port).isEmpty());

    // The trace lists the unit's registrations as text in the order they were made, which lets the
    // checks below test position as well as presence.
    const QStringList trace = edoctest::RegistrationTrace(Unit);
    const QString t = u'"' + kTempuri + u'"';
    // Pins the opening order: the port with its actions and options comes before the first
    // classes. The actions are one string with a bar before each name, in the same order as the
    // operation table in the next test.
    EXPECT_EQ(trace.mid(0, 6),
              (QStringList{
                  "RegisterInterface EIrsaliyeEDMPort " + t + " \"utf-8\"",
                  "RegisterAllSOAPActions EIrsaliyeEDMPort \"|LoginRequest|LogoutRequest|LoadDespatchRequest|"
                  "LoadDespatchModelRequest|SendDespatchRequest|SendDespatchRequestModel|GetDespatchRequest|"
                  "MarkDespatchRequest|GetUserListRequest|GetUserListBinaryRequest|CheckUserRequest|"
                  "GetDespatchStatusRequest|PrepareDespatchResponseRequest|SendDespatchUblResponseRequest|"
                  "SendDespatchResponseWithServerSignRequest|CancelDespatchRequest|GetSessionInfoRequest|"
                  "EmailDespatchRequest|ArchiveDespatchRequest|CheckCounterRequest|GetDespatchResponseRequest|"
                  "MarkDespatchResponseRequest|GetDespatchSerialRequest\"",
                  "RegisterInvokeOptions EIrsaliyeEDMPort ioDocument",
                  "RegisterInvokeOptions EIrsaliyeEDMPort ioLiteral",
                  "RegisterXSClass REQUEST " + t + " \"REQUEST\" \"\"",
                  "RegisterXSClass LoginRequest " + t + " \"LoginRequest\" \"\"",
              }));
    // Fixing the last entry means that a registration added after DESPATCHLINERESPONSE fails here,
    // even though the middle of the trace is only sampled.
    EXPECT_EQ(trace.back(), "RegisterXSClass DESPATCHLINERESPONSE " + t + " \"DESPATCHLINERESPONSE\" \"\"");
    // These entries are checked for presence only, not position. They sample the special cases:
    // types from foreign namespaces, arrays, a class registered under another XML name, and
    // members such as TRY_ and TO_ whose trailing underscore must not reach the XML.
    for (const QString& line : QStringList{
             "RegisterXSClass ATTRIBUTESTYPE \"http://edm.invalid/ei/common\" \"ATTRIBUTESTYPE\" \"\"",
             "RegisterXSClass AmountType "
             "\"urn:un:unece:uncefact:data:specification:UnqualifiedDataTypesSchemaModule:2\" "
             "\"AmountType\" \"\"",
             "RegisterXSClass base64Binary \"http://www.w3.org/2005/05/xmlmime\" \"base64Binary\" \"\"",
             "RegisterXSInfo Array_Of_string \"http://www.w3.org/2001/XMLSchema\" \"Array_Of_string\" \"\"",
             "RegisterXSInfo Array_Of_DESPATCHLINE2 " + t + " \"Array_Of_DESPATCHLINE2\" \"Array_Of_DESPATCHLINE\"",
             "RegisterXSClass LoadInvoiceResponse " + t + " \"LoadInvoiceResponse\" \"\"",
             "RegisterSerializeOptions ArrayOfDESPATCHRESPONSE xoLiteralParam",
             "RegisterExternalPropName CurrencyCodeContentType TRY_ \"TRY\"",
             "RegisterExternalPropName DESPATCH_SEARCH_KEY TO_ \"TO\"",
         })
        EXPECT_TRUE(trace.contains(line)) << line.toStdString();

    // Element classes follow their wrappers and inherit the literal option; model parts keep none.
    const int wrapper =
        int(trace.indexOf("RegisterXSClass LoadDespatchRequestModel " + t + " \"LoadDespatchRequestModel\" \"\""));
    const int element =
        int(trace.indexOf("RegisterXSClass LoadDespatchModelRequest " + t + " \"LoadDespatchModelRequest\" \"\""));
    // indexOf gives -1 for a missing entry, and without this check a missing wrapper would let any
    // found element pass the next comparison. Once the wrapper is known to be at 0 or later, a
    // greater element index also proves that the element was found.
    EXPECT_GE(wrapper, 0);
    EXPECT_GT(element, wrapper);
    EXPECT_EQ(LoginRequest2().SerializationOptions(), unsigned(xoLiteralParam));
    EXPECT_EQ(LoadInvoiceResponse().SerializationOptions(), unsigned(xoLiteralParam));
    EXPECT_EQ(DESPATCHMODEL().SerializationOptions(), 0u);
    // HEADER2 and HEADER share one XML name, so the lookup from name to type can give only one of
    // them; it has to be HEADER.
    EXPECT_EQ(types.XMLName(&HEADER2::StaticType), QStringLiteral("HEADER"));
    EXPECT_EQ(types.URIToInfo(kTempuri, QStringLiteral("HEADER")), &HEADER::StaticType);
}

// Uses a suite name of its own because GoogleTest does not allow TEST and TEST_F to share one
// suite.
TEST(EIrsaliyeEDMCalls, EveryOperationSendsItsActionAndBody) {
    // Builds the regular row, where the body element has the same name as the action: op("Login",
    // "LoginRequest") expects the body port:LoginRequest.
    auto op = [](const char* name, const char* request) {
        return edoctest::TOperationCase{name, QString::fromUtf8(request), "port:" + QString::fromUtf8(request), true};
    };
    // Two operations are written out in full because their action and body element differ. For
    // SendDespatchModel the action is SendDespatchRequestModel but the body is
    // SendDespatchModelRequest, which the helper would get wrong.
    const QList<edoctest::TOperationCase> cases = {
        op("Login", "LoginRequest"),
        op("Logout", "LogoutRequest"),
        op("LoadDespatch", "LoadDespatchRequest"),
        op("LoadDespatchModel", "LoadDespatchModelRequest"),
        op("SendDespatch", "SendDespatchRequest"),
        {"SendDespatchModel", "SendDespatchRequestModel", "port:SendDespatchModelRequest", true},
        op("GetDespatch", "GetDespatchRequest"),
        op("MarkDespatch", "MarkDespatchRequest"),
        op("GetUserList", "GetUserListRequest"),
        op("GetUserListBinary", "GetUserListBinaryRequest"),
        op("CheckUser", "CheckUserRequest"),
        op("GetDespatchStatus", "GetDespatchStatusRequest"),
        op("PrepareDespatchResponse", "PrepareDespatchResponseRequest"),
        {"SendDespatchUblResponse", "SendDespatchUblResponseRequest", "port:SendDespatchResponseRequest", true},
        op("SendDespatchResponseWithServerSign", "SendDespatchResponseWithServerSignRequest"),
        op("CancelDespatch", "CancelDespatchRequest"),
        op("GetSessionInfo", "GetSessionInfoRequest"),
        op("EmailDespatch", "EmailDespatchRequest"),
        op("ArchiveDespatch", "ArchiveDespatchRequest"),
        op("CheckCounter", "CheckCounterRequest"),
        op("GetDespatchResponse", "GetDespatchResponseRequest"),
        op("MarkDespatchResponse", "MarkDespatchResponseRequest"),
        op("GetDespatchSerial", "GetDespatchSerialRequest"),
    };
    edoctest::CheckEveryOperation(Unit, cases);
}

TEST_F(EIrsaliyeEDM, RecordedGetDespatchAnswerAndFault) {
    // The order of these four matters: the invoker takes the transport's address and the stub's
    // URL, and the proxy is built on the invoker, so each must be created after the ones it uses
    // and destroyed before them.
    SoapStub stub;
    THTTPTransport transport;
    TSoapInvoker invoker(&EIrsaliyeEDMPort::StaticType, &transport, stub.Url(), ports, types);
    EIrsaliyeEDMPort_Proxy port(invoker);

    // The answer has to be set before the call, since GetDespatch below gets its result from the
    // stub.
    stub.Reply(200, "text/xml; charset=utf-8", Fixture("EIrsaliyeEDM_GetDespatchResponse.xml"));
    GetDespatchRequest2 request;
    auto key = Make<DESPATCH_SEARCH_KEY>();
    key->SetTO_(QStringLiteral("urn:mail:irsaliyepk@edm.invalid"));
    request.SetDESPATCH_SEARCH_KEY(std::move(key));
    request.SetDESPATCH_CONTENT_TYPE(DESPATCH_CONTENT_TYPE::ALL);
    const GetDespatchResponse despatches = port.GetDespatch(&request);
    // Looks at the request the stub received, taking the first child of the SOAP Body. The member
    // set through SetTO_ must appear as TO.
    EXPECT_EQ(Shape(*ParseXml(stub.Requests()[0].Body)->Child(QStringLiteral("Body"))->FirstChild()),
              QStringLiteral("t:GetDespatchRequest{DESPATCH_SEARCH_KEY{TO=urn:mail:irsaliyepk@edm.invalid}, "
                             "DESPATCH_CONTENT_TYPE=ALL}"));
    // An assertion rather than an expectation, because the lines below index both entries and
    // would read past a shorter list.
    ASSERT_EQ(despatches.Length(), 2);
    const DESPATCH* first = despatches[0];
    EXPECT_EQ(first->TRXID(), 880001);
    EXPECT_EQ(first->ID(), QStringLiteral("IRS2024000000042"));
    const HEADER* header = first->HEADER();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->SUPPLIER(), QStringLiteral("Çağdaş Lojistik Ltd. Şti."));
    EXPECT_EQ(header->CUSTOMER(), QStringLiteral("Ilıca Market"));
    EXPECT_EQ(header->ISSUE_DATE()->NativeToXS(), QStringLiteral("2024-04-30"));
    EXPECT_TRUE(header->ISSUE_DATESpecified());
    EXPECT_TRUE(header->GIB_STATUS_CODESpecified());
    // Two different flags: EARCHIVESpecified is a member of the message and travels as an element
    // of its own, while EARCHIVE_Specified, with the underscore, tells whether EARCHIVE was set.
    // They can disagree, as they do here.
    EXPECT_FALSE(header->EARCHIVESpecified());
    EXPECT_TRUE(header->EARCHIVE_Specified());
    EXPECT_EQ(header->DESPATCH_AMOUNT()->currencyID(), CurrencyCodeContentType::EUR);
    EXPECT_EQ(header->DESPATCH_AMOUNT()->Text()->DecimalString(), QStringLiteral("250.75"));
    EXPECT_EQ(header->TO_(), QStringLiteral("urn:mail:irsaliyepk@edm.invalid"));
    // Qt treats a null and an empty QString as equal, so this does not tell an empty element from
    // an absent one.
    EXPECT_EQ(header->SUPPLIER_MOBILE(), QString());
    // The content is compared as decoded bytes, not as base64 text.
    EXPECT_EQ(first->CONTENT()->Text(), QByteArray("<DespatchAdvice/>"));
    EXPECT_FALSE(first->CONTENT()->contentType_Specified());
    // A despatch can come without a header, so code that walks the list must check HEADER() for
    // null before using it.
    EXPECT_EQ(despatches[1]->HEADER(), nullptr);
    EXPECT_FALSE(despatches[1]->UUID_Specified());

    // The fault arrives with HTTP status 500, and the call must still turn its body into a typed
    // RequestFault instead of stopping at the status.
    stub.Reply(500, "text/xml; charset=utf-8", Fixture("EDM_RequestFault.xml"));
    const LogoutRequest2 logout;
    try {
        port.Logout(&logout);
        // Reached only if Logout returns normally. An exception of another type is not caught here
        // and fails the test through GoogleTest.
        FAIL() << "no fault";
    } catch (const RequestFault& e) {
        EXPECT_EQ(e.ERROR_CODE(), 10004);
        // The id does not fit in 32 bits, so this also proves that the member is read at full
        // 64-bit width.
        EXPECT_EQ(e.INTL_TXN_ID(), Q_INT64_C(9100000000001));
        EXPECT_EQ(e.ERROR_LONG_DES(), QStringLiteral("Oturum süresi dolmuş ya da oturum bulunamadı."));
        EXPECT_EQ(e.Message(), QStringLiteral("Oturum geçersiz"));
    }
}

TEST_F(EIrsaliyeEDM, MessagesOnTheWire) {
    // An untouched object still writes its plain numbers, here TRXID=0, whereas unset strings and
    // objects such as UUID and HEADER are left out.
    EXPECT_EQ(Written(DESPATCH()), QStringLiteral("t:DESPATCH[@TRXID=0]"));
    EXPECT_EQ(Written(LogoutRequest2()), QStringLiteral("t:LogoutRequest"));

    HEADER header;
    auto date = Make<TXSDate>();
    date->XSToNative(QStringLiteral("2024-01-02"));
    header.SetISSUE_DATE(std::move(date));
    // Setting ISSUE_DATE does not switch on ISSUE_DATESpecified, which is still written as false.
    // SUPPLIER_MOBILE is written as an empty element although nothing set it.
    EXPECT_EQ(Written(header), QStringLiteral("t:HEADER{ISSUE_DATE=2024-01-02, ISSUE_DATESpecified=false, "
                                              "GIB_STATUS_CODESpecified=false, CDATESpecified=false, "
                                              "EARCHIVESpecified=false, SUPPLIER_MOBILE}"));

    LoginRequest2 login;
    login.SetREQUEST_HEADER(Make<REQUEST_HEADERType>());
    // SECRET_KEY is set before USER_NAME but written after it: the order on the wire does not
    // follow the order of the setter calls. The empty REQUEST_HEADER is written because the object
    // exists.
    login.SetSECRET_KEY(QStringLiteral("k"));
    login.SetUSER_NAME(QStringLiteral("u"));
    EXPECT_EQ(Written(login), QStringLiteral("t:LoginRequest{REQUEST_HEADER, USER_NAME=u, SECRET_KEY=k}"));
    GetUserListBinaryRequest2 binary;
    binary.SetTYPE_(TYPE_::XML);
    binary.SetUNIT_(QStringLiteral("DESPATCH"));
    EXPECT_EQ(Written(binary), QStringLiteral("t:GetUserListBinaryRequest{TYPE=XML, UNIT=DESPATCH}"));

    REQUEST_RETURNType result;
    EXPECT_EQ(Written(result), QStringLiteral("t:REQUEST_RETURNType{INTL_TXN_ID=0, RETURN_CODE=0}"));
    // Each list entry becomes its own WARNINGS element with no enclosing one, and the empty list
    // above wrote nothing.
    result.SetWARNINGS({QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(Written(result),
              QStringLiteral("t:REQUEST_RETURNType{INTL_TXN_ID=0, RETURN_CODE=0, WARNINGS=a, WARNINGS=b}"));

    AmountType amount;
    auto value = Make<TXSDecimal>();
    // The decimal keeps its text, so 5.00 goes out with both zeros instead of being shortened to
    // 5.
    value->SetDecimalString(QStringLiteral("5.00"));
    amount.SetText(std::move(value));
    amount.SetcurrencyID(CurrencyCodeContentType::TRY_);
    EXPECT_EQ(Written(amount), QStringLiteral("{urn:un:unece:uncefact:data:specification:"
                                              "UnqualifiedDataTypesSchemaModule:2}AmountType[@currencyID=TRY]=5.00"));
    EXPECT_EQ(Written(base64Binary()), QStringLiteral("{http://www.w3.org/2005/05/xmlmime}base64Binary"));
    // An unset LASTDESPATCHDATEUSED is written with a nil attribute, unlike the unset dates of
    // HEADER, which are omitted.
    EXPECT_EQ(
        Written(DESPATCHSERIALLIST()),
        QStringLiteral("t:DESPATCHSERIALLIST{YEAR=0, COMPANYID=0, LASTDESPATCHDATEUSED[@nil], LASTSERIALUSED=0}"));

    // Both despatch models travel under the same element names; lines repeat without a wrapper.
    DESPATCHMODEL model;
    model.SetDESPATCHHEADER(Make<DESPATCHHEADER2>());
    Array_Of_DESPATCHLINE2 lines;
    lines.Add(Make<DESPATCHLINE2>());
    lines.Add(Make<DESPATCHLINE2>());
    // Only the second line is changed, so the expected text shows a default line beside a filled
    // one. This must happen before the list is moved into the model.
    lines[1]->SetNAME_(QStringLiteral("Palet"));
    lines[1]->SetQUANTITY(12.5);
    model.SetDESPATCHLINE(std::move(lines));
    model.SetDESPATCHTOTAL(Make<DESPATCHTOTAL2>());
    const QString line = QStringLiteral("DESPATCHLINE{QUANTITY=0, PRICE=0, PERCENT=0}");
    EXPECT_EQ(Written(model),
              "t:DESPATCHMODEL{DESPATCHHEADER{ISSUEDATE}, " + line +
                  ", DESPATCHLINE{QUANTITY=12.5, PRICE=0, PERCENT=0, NAME=Palet}, DESPATCHTOTAL{TOTAL=0}}");
    // This model takes DESPATCHHEADER where DESPATCHMODEL takes DESPATCHHEADER2, yet both are
    // written as DESPATCHHEADER. Unset ISSUEDATE and SHIPDATE appear as empty elements, while the
    // lines and total that were never set are absent.
    DESPATCHNEWMODEL newModel;
    auto delivery = Make<DELIVERY>();
    delivery->SetCITY(QStringLiteral("İzmir"));
    auto newHeader = Make<DESPATCHHEADER>();
    newHeader->SetDELIVERY(std::move(delivery));
    newModel.SetDESPATCHHEADER(std::move(newHeader));
    EXPECT_EQ(Written(newModel), QStringLiteral("t:DESPATCHNEWMODEL{DESPATCHHEADER{ISSUEDATE, DELIVERY{CITY=İzmir, "
                                                "SHIPDATE}}}"));

    LoadDespatchModelResponse2 answer;
    // The enumerator's exact spelling is the text sent, so renaming it would change the message.
    answer.SetOPERATION(DataOperation::NoDatatoDelaer);
    EXPECT_EQ(Written(answer), QStringLiteral("t:LoadDespatchModelResponse{SONUC=false, OPERATION=NoDatatoDelaer}"));

    // A status answer fills the envelope's members and its own.
    const auto status = Read<GetDespatchStatusResponse2>(
        "<GetDespatchStatusResponse><DESPATCH_STATUS TRXID=\"3\" UUID=\"u-3\"><HEADER><SENDER>s</SENDER></HEADER>"
        "<STATUS>OK</STATUS><CDATE>2024-05-01T00:00:00Z</CDATE></DESPATCH_STATUS></GetDespatchStatusResponse>");
    // TRXID, UUID and HEADER are the envelope's members, and STATUS and CDATE belong to the status
    // type; one read must fill both groups.
    const DESPATCH_STATUS* s = status->DESPATCH_STATUS();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->TRXID(), 3);
    EXPECT_EQ(s->UUID(), QStringLiteral("u-3"));
    EXPECT_EQ(s->HEADER()->SENDER(), QStringLiteral("s"));
    EXPECT_EQ(s->STATUS(), QStringLiteral("OK"));
    EXPECT_EQ(s->CDATE()->NativeToXS(), QStringLiteral("2024-05-01T00:00:00Z"));
}

} // namespace

} // namespace eirsaliyeservis_edm_test
