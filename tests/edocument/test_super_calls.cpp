// Calls on the SUPER integrator's ports against a stub server on 127.0.0.1: the request of every operation,
// a recorded answer per port read into its classes, and the faults.

#include "AutServis_SUPER.h"
#include "EArsivServis_SUPER.h"
#include "EFaturaServis_SUPER.h"
#include "EIrsaliyeServis_SUPER.h"
#include "EdocTest.h"
#include "GibUserListServis_SUPER.h"

#include "platform/soap/Invoker.h"
#include "platform/soap/Serializer.h"
#include "platform/soap/Transport.h"
#include "platform/soap/XmlTree.h"
#include "support/soapstub/SoapStub.h"
#include "support/soapstub/SoapValues.h"

#include <gtest/gtest.h>

using namespace soap;

namespace {

// Passed to the stub along with the canned answers. It declares UTF-8, which matters because the
// tests compare Turkish text such as "İşlem başarılı" letter by letter after decoding.
const QByteArray kSuperXml = "text/xml; charset=utf-8";

using edoctest::CheckEveryOperation;
using edoctest::Envelope;
using edoctest::Fixture;

// A row holds the operation, the action it is sent under and the elements of its request in wire
// order. The token comes before the request message in these five rows, so a change in parameter
// order shows up as a changed third column. The row count agrees with the "operations 5" that the
// registration totals expect for this unit.
TEST(SuperCalls, RegisteredUserListRequests) {
    CheckEveryOperation(GibUserListServis_SUPER::Unit,
                        {
                            {"UserList", "UserList", "port:AuthToken UserListRequest"},
                            {"IsEInvoiceUser", "IsEInvoiceUser", "port:AuthToken IsEInvoiceUserRequest"},
                            {"IsEDespatchUser", "IsEDespatchUser", "port:AuthToken IsEDespatchUserRequest"},
                            {"UserAliases", "UserAliases", "port:AuthToken UserAliasesRequest"},
                            {"LastChangedUserList", "LastChangedUserList", "port:AuthToken LastChangedUserListRequest"},
                        });
}

// SendDocument and SendEReceipt share one request element, SendEArchiveInvoiceRequest, so only the
// operation and action columns tell the two calls apart. ApproveEArchiveInvoice reverses the usual
// order: its message comes first and the token second. Keep that order as it is, since the third
// column is an ordered list and not a set.
TEST(SuperCalls, EArchiveRequests) {
    CheckEveryOperation(
        EArsivServis_SUPER::Unit,
        {
            {"SendDocument", "SendDocument", "port:AuthToken SendEArchiveInvoiceRequest"},
            {"SendEReceipt", "SendEReceipt", "port:AuthToken SendEArchiveInvoiceRequest"},
            {"GetReport", "GetReport", "port:AuthToken GetReportRequest"},
            {"GetReportStatus", "GetReportStatus", "port:AuthToken GetReportStatusRequest"},
            {"GetDocumentList", "GetDocumentList", "port:AuthToken GetDocumentListRequest"},
            {"GetReportList", "GetReportList", "port:AuthToken GetReportListRequest"},
            {"GetDocument", "GetDocument", "port:AuthToken GetDocumentRequest"},
            {"GetInvoiceStatus", "GetInvoiceStatus", "port:AuthToken GetInvoiceStatusRequest"},
            {"GetInvoiceListStatus", "GetInvoiceListStatus", "port:AuthToken GetInvoiceListStatusRequest"},
            {"CancelInvoice", "CancelInvoice", "port:AuthToken CancelInvoiceRequest"},
            {"ApproveEArchiveInvoice", "ApproveEArchiveInvoice", "ApproveEArchiveInvoiceReqType port:AuthToken"},
        });
}

// Fourteen operations, with the token first except in ApproveDraftInvoice, where the message
// precedes it. The two draft operations also break the naming pattern of the others: their
// elements end in WsReqType and ReqType instead of Request, so an element name cannot be derived
// from its operation name.
TEST(SuperCalls, EInvoiceRequests) {
    CheckEveryOperation(
        EFaturaServis_SUPER::Unit,
        {
            {"SendInvoice", "SendInvoice", "port:AuthToken SendInvoiceRequest"},
            {"SendAppResponse", "SendAppResponse", "port:AuthToken SendAppResponseRequest"},
            {"SendInvoiceResponse", "SendInvoiceResponse", "port:AuthToken SendInvoiceResponseRequest"},
            {"GetInvoiceList", "GetInvoiceList", "port:AuthToken GetInvoiceListRequest"},
            {"GetUnReceivedIncomingInvoice", "GetUnReceivedIncomingInvoice",
             "port:AuthToken GetUnReceivedIncomingInvoiceRequest"},
            {"GetInvoice", "GetInvoice", "port:AuthToken GetInvoiceRequest"},
            {"GetInvoiceStatus", "GetInvoiceStatus", "port:AuthToken GetInvoiceStatusRequest"},
            {"GetInvoiceListStatus", "GetInvoiceListStatus", "port:AuthToken GetInvoiceListStatusRequest"},
            {"GetInvoiceAppResponse", "GetInvoiceAppResponse", "port:AuthToken GetInvoiceAppResponseRequest"},
            {"GetInvoiceAppResponseList", "GetInvoiceAppResponseList",
             "port:AuthToken GetInvoiceAppResponseListRequest"},
            {"GetInvoiceSystemResponse", "GetInvoiceSystemResponse", "port:AuthToken GetInvoiceSystemResponseRequest"},
            {"SetStatus", "SetStatus", "port:AuthToken SetStatusRequest"},
            {"CancelDraftInvoice", "CancelDraftInvoice", "port:AuthToken CancelDraftInvoiceWsReqType"},
            {"ApproveDraftInvoice", "ApproveDraftInvoice", "ApproveDraftInvoiceReqType port:AuthToken"},
        });
}

// In the seventh row the first two columns differ: GetDespatchAdviceSystemResponse is sent under
// the action GetInvoiceSystemResponse, the same entry that the unit's registered action list has
// in seventh place. AcceptDespatchAdvice and ApproveDespatchAdviceInvoice put the message before
// the token, while their counterparts RejectDespatchAdvice and CancelDraftDespatchAdvice put the
// token first.
TEST(SuperCalls, EDespatchRequests) {
    CheckEveryOperation(
        EIrsaliyeServis_SUPER::Unit,
        {
            {"SendDespatchAdvice", "SendDespatchAdvice", "port:AuthToken SendDespatchAdviceRequest"},
            {"GetDespatchAdviceList", "GetDespatchAdviceList", "port:AuthToken GetDespatchAdviceListRequest"},
            {"GetUnReceivedIncomingDespatchAdvice", "GetUnReceivedIncomingDespatchAdvice",
             "port:AuthToken GetUnReceivedIncomingDespatchAdviceRequest"},
            {"GetDespatchAdvice", "GetDespatchAdvice", "port:AuthToken GetDespatchAdviceRequest"},
            {"GetDespatchAdviceStatus", "GetDespatchAdviceStatus", "port:AuthToken GetDespatchAdviceStatusRequest"},
            {"GetDespatchAdviceListStatus", "GetDespatchAdviceListStatus",
             "port:AuthToken GetDespatchAdviceListStatusRequest"},
            {"GetDespatchAdviceSystemResponse", "GetInvoiceSystemResponse",
             "port:AuthToken GetDespatchAdviceSystemResponseRequest"},
            {"SetStatus", "SetStatus", "port:AuthToken SetStatusRequest"},
            {"SendReceiptAdvice", "SendReceiptAdvice", "port:AuthToken SendReceiptAdviceRequest"},
            {"AcceptDespatchAdvice", "AcceptDespatchAdvice", "AcceptDespatchAdviceRequest port:AuthToken"},
            {"RejectDespatchAdvice", "RejectDespatchAdvice", "port:AuthToken RejectDespatchAdviceRequest"},
            {"GetReceiptAdviceDetails", "GetReceiptAdviceDetails", "port:AuthToken GetReceiptAdviceDetailsRequest"},
            {"GetReceiptAdvice", "GetReceiptAdvice", "port:AuthToken GetReceiptAdviceRequest"},
            {"GetReceiptAdviceList", "GetReceiptAdviceList", "port:AuthToken GetReceiptAdviceListRequest"},
            {"ApproveDespatchAdviceInvoice", "ApproveDespatchAdviceInvoice",
             "ApproveDraftDespatchAdviceReqType port:AuthToken"},
            {"CancelDraftDespatchAdvice", "CancelDraftDespatchAdvice",
             "port:AuthToken CancelDraftDespatchAdviceWsReqType"},
        });
}

// Login is the one operation here whose request has no AuthToken beside the message. Its element
// starts with a lower-case letter, and XML names are case-sensitive, so "LoginRequest" would be a
// different element.
TEST(SuperCalls, AuthenticationRequest) {
    CheckEveryOperation(AutServis_SUPER::Unit, {{"Login", "Login", "loginRequest"}});
}

// Supplies the stub server and the captured log that the tests below use. The separate suite name
// is needed because googletest does not let TEST and TEST_F share a suite, and SuperCalls uses
// plain TEST. The fixture is built anew for each test, so a canned answer or logged line does not
// carry over to the next one.
class SuperAnswers : public edoctest::TAnswerTest {};

// Follows one call from end to end: the answer is handed to the stub, the proxy sends the request
// through the invoker, and the returned object is compared member by member with the recorded
// answer. One added and one deleted alias are used because they fill different optional members.
TEST_F(SuperAnswers, ChangedUsersAreReadIntoTheirClasses) {
    using namespace GibUserListServis_SUPER;
    // The answer has to be in place before the port is called, because the call returns the
    // finished response and so needs the reply while it runs.
    stub.Reply(200, kSuperXml, Fixture("GibUserListServis_SUPER_LastChangedUserList.xml"));
    auto invoker = Invoker<IGibUserListServicePortType>();
    // The port works through the invoker it is given. Declaring the invoker first means it is
    // destroyed after the port.
    IGibUserListServicePortType_Proxy port(*invoker);
    LastChangedUserListRequest request;
    request.SetLastDayCount(3);
    const auto response = port.LastChangedUserList(QStringLiteral("gizli-token"), &request);
    // A fatal check, because the lines below dereference the response; a null one ends the test
    // here instead of crashing it.
    ASSERT_TRUE(response);
    EXPECT_EQ(response->Status(), UserListStatus::Success);
    EXPECT_EQ(response->StatusDescription(), QStringLiteral("İşlem başarılı"));
    // Bytes 3 and 4 are not legal characters in XML 1.0, so the recorded answer can only hold them
    // in encoded form. A match therefore shows that the member was decoded and not copied as text.
    EXPECT_EQ(response->ZippedData(), QByteArray("PK\x03\x04", 4));
    // Fatal as well, since the items at index 0 and 1 are read next.
    ASSERT_EQ(response->Aliases().Length(), 2);

    // The pointer is borrowed from the response's array and is not deleted here, so use it only
    // while the response is alive.
    const ChangedUserAlias* added = response->Aliases()[0];
    EXPECT_EQ(added->ChangeType(), DocumentModelChangeType::Add);
    EXPECT_EQ(added->ServiceType(), DocumentModelServiceType::usergb);
    EXPECT_EQ(added->AliasType(), DocumentModelAliasType::Gb);
    EXPECT_EQ(added->Title(), QStringLiteral("ÖRNEK GIDA SANAYİ VE TİCARET A.Ş."));
    EXPECT_EQ(added->Type_(), QStringLiteral("Özel")); // element "Type"
    EXPECT_EQ(added->Alias(), QStringLiteral("urn:mail:defaultgb@ornek.com.tr"));
    // Dates are compared as text, so the offset counts too: the same instant written as 07:20:30Z
    // would fail.
    EXPECT_EQ(added->FirstCreateDate()->NativeToXS(), QStringLiteral("2019-05-14T10:20:30+03:00"));
    // An optional date missing from the answer shows up twice: its _Specified flag is false and
    // its getter returns null. Callers have to check one of them before they dereference the date,
    // as line-by-line reading of the second alias does without a check only because its date is
    // known to be there.
    EXPECT_FALSE(added->AliasDeleteDate_Specified());
    EXPECT_EQ(added->AliasDeleteDate(), nullptr);
    EXPECT_FALSE(added->IsDeleted());

    const ChangedUserAlias* deleted = response->Aliases()[1];
    EXPECT_EQ(deleted->ChangeType(), DocumentModelChangeType::Delete);
    EXPECT_EQ(deleted->ServiceType(), DocumentModelServiceType::edespatch);
    EXPECT_FALSE(deleted->ChangeTypeEnumValue_Specified());
    // The milliseconds have to survive reading and writing; dropping .999 would change the text
    // although the second stays the same.
    EXPECT_EQ(deleted->AliasDeleteDate()->NativeToXS(), QStringLiteral("2024-06-30T23:59:59.999+03:00"));
    EXPECT_TRUE(deleted->IsDeleted());

    // The token is a credential: it never reaches the log.
    EXPECT_FALSE(log.contains("gizli-token"));
    // Gives the log check its meaning: the token really was sent, so its absence from the log is
    // not just the result of a request that left it out.
    EXPECT_TRUE(stub.Requests().last().Body.contains("gizli-token"));
}

// Covers a token that travels both ways: it goes out with the request and the answer may bring a
// new one, which has to end up in the caller's variable.
TEST_F(SuperAnswers, DespatchUserAnswerHandsBackTheToken) {
    using namespace GibUserListServis_SUPER;
    // The body holds two siblings, the token without a namespace and the response in the unit's
    // own namespace. The reader has to tell them apart by name and namespace, since the token is
    // not a member of the response class.
    stub.Reply(
        200, kSuperXml,
        Envelope("<AuthToken>token-2</AuthToken><r:IsEDespatchUserResponse xmlns:r=\"urn:GibUserListServis_SUPER\">"
                 "<r:IsEInvoiceUser>true</r:IsEInvoiceUser><r:Status>Success</r:Status>"
                 "</r:IsEDespatchUserResponse>"));
    auto invoker = Invoker<IGibUserListServicePortType>();
    IGibUserListServicePortType_Proxy port(*invoker);
    IsEDespatchUserRequest request;
    request.SetIdentifier(QStringLiteral("1234567890"));
    // A named variable instead of a literal, because the call writes the answered token back into
    // it.
    QString token = QStringLiteral("token-1");
    const auto response = port.IsEDespatchUser(token, &request);
    ASSERT_TRUE(response);
    EXPECT_TRUE(response->IsEInvoiceUser()); // the despatch answer's flag travels as "IsEInvoiceUser"
    // The variable now holds the answered token, so a caller who needs the old value has to copy
    // it before the call.
    EXPECT_EQ(token, QStringLiteral("token-2"));
    // The request still carried the old token: token-1 went out, and token-2 replaced it in the
    // variable only after the answer was read.
    EXPECT_TRUE(stub.Requests().last().Body.contains("token-1"));
}

// Reads two invoices, the first with its optional members filled and the second lacking some of
// them, so present, nil and absent elements are all covered.
TEST_F(SuperAnswers, EArchiveInvoicesAreReadIntoTheirClasses) {
    using namespace EArsivServis_SUPER;
    stub.Reply(200, kSuperXml, Fixture("EArsivServis_SUPER_GetDocumentList.xml"));
    auto invoker = Invoker<IEArchiveInvoice>();
    IEArchiveInvoice_Proxy port(*invoker);
    // Left at its initial values, since the stub's answer is fixed before the request exists and
    // does not depend on it.
    GetDocumentListRequest request;
    const auto response = port.GetDocumentList(QStringLiteral("t"), &request);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->Status(), EArchiveReturnStatus::Success);
    EXPECT_EQ(response->TraceId(), QStringLiteral("c0ffee"));
    ASSERT_EQ(response->EarchiveInvoices().Length(), 2);

    const EarchiveInvoiceDTO* first = response->EarchiveInvoices()[0];
    // This is 2^53 + 1, the first whole number a double cannot hold. If the id passed through
    // floating point on its way, it would come back as 9007199254740992 and fail here.
    EXPECT_EQ(first->Id(), 9007199254740993LL);
    EXPECT_EQ(first->ProfileId(), ProfileIdEArchive::EARSIVFATURA);
    EXPECT_EQ(first->DocumentType(), InvoiceTypeCode::SATIS);
    EXPECT_EQ(first->DocumentCurrencyCode(), CurrencyCode::TRY_); // "TRY"
    EXPECT_EQ(first->DocumentId(), QStringLiteral("EAR2024000000017"));
    EXPECT_EQ(first->IssueDate()->NativeToXS(), QStringLiteral("2024-03-01T00:00:00+03:00"));
    // Amounts are compared as decimal strings, so the scale counts: "180.00" must not be shortened
    // to "180".
    EXPECT_EQ(first->TaxTotal()->DecimalString(), QStringLiteral("180.00"));
    EXPECT_EQ(first->PayableAmount()->DecimalString(), QStringLiteral("1180.00"));
    EXPECT_EQ(first->StoreType(), DocumentStoreType::Db);
    EXPECT_EQ(first->EMailStatus(), EMailStatus::Sended);
    EXPECT_EQ(first->Status(), EArchiveStatus::ReportCreated);
    EXPECT_TRUE(first->StatusEnumValue_Specified()); // sent as nil
    // A nil element counts as specified but leaves the value at 0. The flag alone therefore cannot
    // tell a nil from a real 0.
    EXPECT_EQ(first->StatusEnumValue(), 0);
    EXPECT_EQ(first->IsRead(), 1);

    const EarchiveInvoiceDTO* second = response->EarchiveInvoices()[1];
    EXPECT_EQ(second->DocumentCurrencyCode(), CurrencyCode::EUR);
    EXPECT_EQ(second->DocumentType(), InvoiceTypeCode::IADE);
    // Unlike the nil above, an element left out altogether leaves the flag false, and the amount
    // object is null instead of zero.
    EXPECT_FALSE(second->TaxTotal_Specified());
    EXPECT_EQ(second->TaxTotal(), nullptr);
    EXPECT_EQ(second->Status(), EArchiveStatus::CancelReportCreated);
}

// Status is a plain string in this unit's response, while the e-archive response reads its status
// into an enumeration. The using directive stays inside each test because the units reuse names
// such as ServiceFaultType.
TEST_F(SuperAnswers, InvoicesAreReadIntoTheirClasses) {
    using namespace EFaturaServis_SUPER;
    stub.Reply(200, kSuperXml, Fixture("EFaturaServis_SUPER_GetInvoice.xml"));
    auto invoker = Invoker<IEInvoiceServicePortType>();
    IEInvoiceServicePortType_Proxy port(*invoker);
    GetInvoiceRequest request;
    request.SetUUID(QStringLiteral("6f1d2c3b-0a9e-4f8d-9c7b-6a5e4d3c2b1a"));
    const auto response = port.GetInvoice(QStringLiteral("t"), &request);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->Status(), QStringLiteral("Success"));
    EXPECT_EQ(response->StatusEnumValue(), 0);
    ASSERT_EQ(response->Invoices().Length(), 1);
    const InvoiceInfoDTO* invoice = response->Invoices()[0];
    EXPECT_EQ(invoice->Id(), 101);
    EXPECT_EQ(invoice->InvoiceUUID(), QStringLiteral("6f1d2c3b-0a9e-4f8d-9c7b-6a5e4d3c2b1a"));
    EXPECT_EQ(invoice->SupplierTitle(), QStringLiteral("Örnek Ticaret A.Ş."));
    EXPECT_EQ(invoice->TaxTotal()->DecimalString(), QStringLiteral("180.00"));
    // Within one invoice "0" stays "0" while the tax stays "180.00", so no common number of
    // decimals is forced on the amounts.
    EXPECT_EQ(invoice->AllowanceTotalAmount()->DecimalString(), QStringLiteral("0"));
    EXPECT_EQ(invoice->ErpStatus(), ErpStatus::Processing);
    // Belongs to the invoice and is separate from the response's own StatusEnumValue, which is 0
    // above.
    EXPECT_EQ(invoice->StatusEnumValue(), 8);
    // The fraction keeps its length: .5 is not padded to .500.
    EXPECT_EQ(invoice->CreateAt()->NativeToXS(), QStringLiteral("2024-03-01T10:15:30.5+03:00"));
    EXPECT_EQ(invoice->GTB_REFNO(), QStringLiteral("24341300EX000123"));
    EXPECT_FALSE(invoice->AppRespDate_Specified());
    ASSERT_EQ(response->OutputDatas().size(), 2);
    EXPECT_EQ(response->OutputDatas()[0], QByteArray("<Invoice/>"));
    // An empty entry still takes its place in the list, which keeps the indexes of later entries
    // right. Qt treats null and empty byte arrays as equal, so this does not tell the two apart.
    EXPECT_EQ(response->OutputDatas()[1], QByteArray());
}

// The answer of GetInvoiceAppResponseList lives in the e-invoice namespace, its items' members unqualified.
TEST_F(SuperAnswers, AppResponseListIsReadFromTheEInvoiceNamespace) {
    using namespace EFaturaServis_SUPER;
    // The prefix e: marks the wrapper, the list, the item element and the outer Status; the item's
    // own members have no prefix. A reader that expected one namespace throughout would find the
    // item but leave its members empty.
    stub.Reply(
        200, kSuperXml,
        Envelope("<e:GetInvoiceAppResponseListResponse xmlns:e=\"http://super.invalid/einvoice\">"
                 "<e:InvoiceAppResponseList><e:AppResponseDTO><AppResponseUUID>ar-1</AppResponseUUID>"
                 "<IssueDate>2024-04-01T09:00:00Z</IssueDate><ResponseCode>RED</ResponseCode></e:AppResponseDTO>"
                 "</e:InvoiceAppResponseList><e:Status>Success</e:Status></e:GetInvoiceAppResponseListResponse>"));
    auto invoker = Invoker<IEInvoiceServicePortType>();
    IEInvoiceServicePortType_Proxy port(*invoker);
    GetInvoiceAppResponseListRequest request;
    const auto response = port.GetInvoiceAppResponseList(QStringLiteral("t"), &request);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->Status(), QStringLiteral("Success"));
    ASSERT_EQ(response->InvoiceAppResponseList().Length(), 1);
    const AppResponseDTO* item = response->InvoiceAppResponseList()[0];
    EXPECT_EQ(item->AppResponseUUID(), QStringLiteral("ar-1"));
    // UTC stays written as Z and is not turned into +00:00.
    EXPECT_EQ(item->IssueDate()->NativeToXS(), QStringLiteral("2024-04-01T09:00:00Z"));
    EXPECT_EQ(item->ResponseCode(), QStringLiteral("RED"));
    // The Status in the answer belongs to the response, one level up, and must not be taken for
    // the item's.
    EXPECT_FALSE(item->Status_Specified());
}

// The using directive brings in this unit's classes, so GetInvoiceListResponse below is the
// despatch unit's class and holds despatch advices, not invoices.
TEST_F(SuperAnswers, DespatchAdvicesAreReadIntoTheirClasses) {
    using namespace EIrsaliyeServis_SUPER;
    stub.Reply(200, kSuperXml, Fixture("EIrsaliyeServis_SUPER_GetDespatchAdviceList.xml"));
    auto invoker = Invoker<IEDespatchServicePortType>();
    IEDespatchServicePortType_Proxy port(*invoker);
    GetDespatchAdviceListRequest request;
    // The list's answer is the class named GetInvoiceListResponse.
    const std::unique_ptr<GetInvoiceListResponse> response = port.GetDespatchAdviceList(QStringLiteral("t"), &request);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->Status(), QStringLiteral("Success"));
    ASSERT_EQ(response->DespatchAdviceList().Length(), 1);
    const DespatchAdviceInfoDTO* advice = response->DespatchAdviceList()[0];
    EXPECT_TRUE(advice->DocumentSourceTypeEnumValue_Specified());
    EXPECT_EQ(advice->DocumentSourceTypeEnumValue(), 2);
    EXPECT_EQ(advice->Id(), 4711);
    EXPECT_EQ(advice->DocumentId(), QStringLiteral("IRS2024000000042"));
    EXPECT_EQ(advice->ActualDespatchDate()->NativeToXS(), QStringLiteral("2024-05-02T00:00:00+03:00"));
    // Although it stands for a time, the member is a full date-time, and its text includes the
    // day.
    EXPECT_EQ(advice->ActualDespatchTime()->NativeToXS(), QStringLiteral("2024-05-02T14:30:00+03:00"));
    EXPECT_EQ(advice->OrginatorPartyTitle(), QStringLiteral("Kaynak Lojistik"));
    EXPECT_EQ(advice->ErpStatus(), ErpStatus::Completed);
    // A string in this unit; the e-archive class reads the same word, Sended, into an enumeration
    // value.
    EXPECT_EQ(advice->EMailStatus(), QStringLiteral("Sended"));
    EXPECT_EQ(advice->LineCount(), 3);
    EXPECT_EQ(advice->GibStatusMessage(), QStringLiteral("Başarıyla tamamlandı"));
}

// A fault of the service is raised as the unit's exception class with the detail's members.
template <class Fault> void ExpectFault(const TPortInfo* port) {
    // The helper runs once for each of five units, so the unit's name is attached to a failure to
    // show which one it came from.
    SCOPED_TRACE(port->UnitName);
    // The qualified name picks the shared helper, which also takes the fault XML and a check to
    // run on the exception. The detail element is in the e-invoice namespace for all five units,
    // whatever the unit's own namespace is, and its members are unqualified.
    edoctest::ExpectFault<Fault>(
        port,
        "<soap:Fault><faultcode>soap:Server</faultcode><faultstring>İşlem yapılamadı</faultstring><detail>"
        "<e:ServiceFaultType xmlns:e=\"http://super.invalid/einvoice\"><code>AUTH</code>"
        "<errorCode>4011</errorCode><msg>Oturum süresi doldu</msg><traceId>tr-5</traceId>"
        "</e:ServiceFaultType></detail></soap:Fault>",
        [](const Fault& e) {
            // Compares type addresses, so only the unit's own class passes; a base class or
            // another unit's class of the same name has a different address.
            EXPECT_EQ(e.RemotableType(), &Fault::StaticType);
            EXPECT_EQ(e.code(), QStringLiteral("AUTH"));
            EXPECT_EQ(e.errorCode(), 4011);
            EXPECT_EQ(e.msg(), QStringLiteral("Oturum süresi doldu"));
            EXPECT_EQ(e.traceId(), QStringLiteral("tr-5"));
            // Reading a member also has to set its flag, so that a caller can tell a fault code of
            // 0 that was sent from one that was not.
            EXPECT_TRUE(e.code_Specified() && e.errorCode_Specified() && e.msg_Specified() && e.traceId_Specified());
            EXPECT_EQ(e.Message(), QStringLiteral("İşlem yapılamadı"));
            // The SOAP fault code keeps its prefix and is separate from code(), which comes from
            // the detail: "soap:Server" here against "AUTH" there.
            EXPECT_EQ(e.FaultCode, QStringLiteral("soap:Server"));
        });
}

// The fault class cannot be deduced from the port argument, so each pair is spelled out, and a new
// unit needs its own line.
TEST(SuperCalls, FaultsAreRaisedAsTheUnitsFaultClass) {
    ExpectFault<GibUserListServis_SUPER::ServiceFaultType>(
        &GibUserListServis_SUPER::IGibUserListServicePortType::StaticType);
    ExpectFault<EArsivServis_SUPER::ServiceFaultType>(&EArsivServis_SUPER::IEArchiveInvoice::StaticType);
    ExpectFault<EFaturaServis_SUPER::ServiceFaultType>(&EFaturaServis_SUPER::IEInvoiceServicePortType::StaticType);
    ExpectFault<EIrsaliyeServis_SUPER::ServiceFaultType>(&EIrsaliyeServis_SUPER::IEDespatchServicePortType::StaticType);
    // The authentication port raises ServiceFaultType2. That is the C++ name only: the
    // registration tests expect its XML name to be ServiceFaultType, as in the detail sent above.
    ExpectFault<AutServis_SUPER::ServiceFaultType2>(&AutServis_SUPER::IAuthServicePortType::StaticType);
}

} // namespace
