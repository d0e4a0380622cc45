// Calls on the IZIBIZ integrator's ports against a stub server on 127.0.0.1: the request of every operation, what
// a request holding only its header carries, a recorded answer per port read into its classes, the faults, and
// answers read by the declared types where other classes share their names.

#include "AutServis_IZIBIZ.h"
#include "EArsivServis_IZIBIZ.h"
#include "EFaturaServis_IZIBIZ.h"
#include "EIrsaliyeServis_IZIBIZ.h"
#include "EdocTest.h"

#include "platform/soap/Invoker.h"
#include "platform/soap/Transport.h"
#include "support/soapstub/SoapStub.h"
#include "support/soapstub/SoapValues.h"

#include <gtest/gtest.h>

using namespace soap;
using edoctest::Envelope;
using edoctest::Fixture;

namespace {

// The same constant is used in both directions: the operation tables pass it as the ContentType
// option, and the stub puts it on its replies. Changing it therefore alters the requests'
// expectations and the recorded answers together.
const QByteArray kXml = "text/xml; charset=UTF-8";

// These rows list the operations in the same order as
// AuthenticationRequestsHoldingOnlyTheirHeader, where CheckMinimalRequests compares each name with
// the port's own table. An operation added to the port needs a row here and a shape there, at the
// same position.
TEST(IzibizCalls, AuthenticationRequests) {
    edoctest::CheckEveryOperation(AutServis_IZIBIZ::Unit,
                                  {
                                      {"Logout", "", "port:LogoutRequest", true},
                                      {"CheckUser", "", "port:CheckUserRequest", true},
                                      {"GetUserAuthorization", "", "port:GetUserAuthorizationRequest", true},
                                      {"GetGibUserList", "", "port:GetGibUserListRequest", true},
                                      {"Login", "", "port:LoginRequest", true},
                                  },
                                  {.ContentType = kXml});
}

// getApplicationResponse is the exception among these rows. Its request element is spelled with a
// full namespace before the bar instead of the "port:" prefix, and its last field is false. It is
// also the one operation that CheckMinimalRequests expects to have no REQUEST_HEADER.
TEST(IzibizCalls, EInvoiceRequests) {
    edoctest::CheckEveryOperation(
        EFaturaServis_IZIBIZ::Unit,
        {
            {"Login", "", "port:LoginRequest", true},
            {"Logout", "", "port:LogoutRequest", true},
            {"LoadInvoice", "", "port:LoadInvoiceRequest", true},
            {"SendInvoice", "", "port:SendInvoiceRequest", true},
            {"GetInvoice", "", "port:GetInvoiceRequest", true},
            {"MarkInvoice", "", "port:MarkInvoiceRequest", true},
            {"GetUserList", "", "port:GetUserListRequest", true},
            {"GetUserListBinary", "", "port:GetUserListBinaryRequest", true},
            {"CheckUser", "", "port:CheckUserRequest", true},
            {"GetInvoiceStatus", "", "port:GetInvoiceStatusRequest", true},
            {"GetInvoiceStatusAll", "", "port:GetInvoiceStatusAllRequest", true},
            {"PrepareInvoiceResponse", "", "port:PrepareInvoiceResponseRequest", true},
            {"SendInvoiceResponse", "", "port:SendInvoiceResponseRequest", true},
            {"SendInvoiceResponseWithServerSign", "", "port:SendInvoiceResponseWithServerSignRequest", true},
            {"GetEnvelope", "", "port:GetEnvelopeRequest", true},
            {"MarkEnvelope", "", "port:MarkEnvelopeRequest", true},
            {"GetEnvelopeStatus", "", "port:GetEnvelopeStatusRequest", true},
            {"getApplicationResponse", "", "http://gib.gov.tr/vedop3/eFatura|getAppRespRequest", false},
            {"GetInvoiceWithType", "", "port:GetInvoiceWithTypeRequest", true},
            {"GetInvoiceCount", "", "port:GetInvoiceCountRequest", true},
            {"CancelDraftInvoice", "", "port:CancelDraftInvoiceRequest", true},
        },
        {.ContentType = kXml});
}

// Every request element here is the operation's name followed by "Request", so a new row can be
// derived from the operation alone. The e-archive table below does not keep that rule throughout.
TEST(IzibizCalls, EDespatchRequests) {
    edoctest::CheckEveryOperation(
        EIrsaliyeServis_IZIBIZ::Unit,
        {
            {"SendDespatchResponse", "", "port:SendDespatchResponseRequest", true},
            {"GetDespatchAdviceWithStatus", "", "port:GetDespatchAdviceWithStatusRequest", true},
            {"LoadDespatchAdvice", "", "port:LoadDespatchAdviceRequest", true},
            {"SendDespatchAdvice", "", "port:SendDespatchAdviceRequest", true},
            {"GetDespatchAdviceStatus", "", "port:GetDespatchAdviceStatusRequest", true},
            {"MarkDespatchAdvice", "", "port:MarkDespatchAdviceRequest", true},
            {"LoadReceiptAdvice", "", "port:LoadReceiptAdviceRequest", true},
            {"SendReceiptAdvice", "", "port:SendReceiptAdviceRequest", true},
            {"GetReceiptAdviceStatus", "", "port:GetReceiptAdviceStatusRequest", true},
            {"MarkReceiptAdvice", "", "port:MarkReceiptAdviceRequest", true},
            {"GetDespatchAdvice", "", "port:GetDespatchAdviceRequest", true},
            {"GetReceiptAdvice", "", "port:GetReceiptAdviceRequest", true},
        },
        {.ContentType = kXml});
}

// Four request elements cannot be derived from the operation's name: WriteToArchive,
// ReadFromArchive, CopyToArchive and WriteToArchiveExtended travel as ArchiveInvoiceWriteRequest,
// ArchiveInvoiceReadRequest, ArchiveInvoiceCopyRequest and ArchiveInvoiceExtendedRequest. The
// other rows append "Request" to the operation.
TEST(IzibizCalls, EArchiveRequests) {
    edoctest::CheckEveryOperation(EArsivServis_IZIBIZ::Unit,
                                  {
                                      {"WriteToArchive", "", "port:ArchiveInvoiceWriteRequest", true},
                                      {"ReadFromArchive", "", "port:ArchiveInvoiceReadRequest", true},
                                      {"CopyToArchive", "", "port:ArchiveInvoiceCopyRequest", true},
                                      {"ArchiveGenericDocument", "", "port:ArchiveGenericDocumentRequest", true},
                                      {"GenericRead", "", "port:GenericReadRequest", true},
                                      {"WriteToArchiveExtended", "", "port:ArchiveInvoiceExtendedRequest", true},
                                      {"ArchiveGetInvoiceInfo", "", "port:ArchiveGetInvoiceInfoRequest", true},
                                      {"ReadEArchiveReport", "", "port:ReadEArchiveReportRequest", true},
                                      {"CancelEArchiveInvoice", "", "port:CancelEArchiveInvoiceRequest", true},
                                      {"GetEArchiveReport", "", "port:GetEArchiveReportRequest", true},
                                      {"GetEArchiveInvoice", "", "port:GetEArchiveInvoiceRequest", true},
                                      {"GetEArchiveInvoiceStatus", "", "port:GetEArchiveInvoiceStatusRequest", true},
                                      {"CancelEDefter", "", "port:CancelEDefterRequest", true},
                                      {"GetGenericArchiveByPeriod", "", "port:GetGenericArchiveByPeriodRequest", true},
                                      {"GetGenericArchiveStatus", "", "port:GetGenericArchiveStatusRequest", true},
                                      {"GetEmailEarchiveInvoice", "", "port:GetEmailEarchiveInvoiceRequest", true},
                                      {"SendSmsEarchiveInvoice", "", "port:SendSmsEarchiveInvoiceRequest", true},
                                      {"GetEArchiveInvoiceList", "", "port:GetEArchiveInvoiceListRequest", true},
                                      {"MarkEArchiveInvoice", "", "port:MarkEArchiveInvoiceRequest", true},
                                      {"EArchiveInvoiceCount", "", "port:EArchiveInvoiceCountRequest", true},
                                  },
                                  {.ContentType = kXml});
}

// Gives `request` a request header whose only member written is SESSION_ID; false when the class has no header.
bool GiveHeader(TRemotable* request, const QString& session) {
    // A type description lists only the members its own level declares, so the search starts at
    // the object's runtime class and climbs through Base until it finds the header or runs out of
    // ancestors.
    for (const TTypeInfo* level = request->RemotableType(); level; level = level->Base) {
        for (int i = 0; i < level->MemberCount; ++i) {
            if (qstrcmp(level->Members[i].Name, "REQUEST_HEADER") != 0) continue;
            const TTypeInfo* headerType = level->Members[i].Type;
            // The header is created from the member's declared type, so this helper names no
            // unit's header class and serves all four ports. The statement after it writes field 0
            // through a QString pointer without a check, so it relies on SESSION_ID being the
            // header's first member and a QString.
            std::unique_ptr<TRemotable> header(headerType->Create());
            *static_cast<QString*>(headerType->Field(header.get(), 0).Value) = session;
            // The index i counts within this level's members, so the field must be asked of
            // `level` and not of the request's runtime class, where the same index could mean
            // another member. The header is moved into the slot, and the local pointer is not used
            // afterwards.
            static_cast<ObjectSlot*>(level->Field(request, i).Value)->Exchange(std::move(header));
            return true;
        }
    }
    // Reached only when neither the class nor an ancestor declares the member. The request is then
    // left as it was constructed, and the caller decides whether a missing header is right for the
    // operation.
    return false;
}

// A request holding only its header carries the header with SESSION_ID alone, then the required members with
// their initial values (enumerations at their first value, objects as empty elements), in member order.
void CheckMinimalRequests(const TPortInfo* port, const std::vector<std::pair<const char*, QStringList>>& shapes) {
    // The loop below indexes `shapes` with the port's operation index, so a table of another
    // length must stop the check here, before an index can run past its end. The cast keeps the
    // comparison between signed numbers.
    ASSERT_EQ(port->OperationCount, int(shapes.size()));
    // One stub, transport and invoker serve all the operations of the port. The declaration order
    // matters: the invoker holds a pointer to the transport and the stub's address, and locals are
    // destroyed in reverse, so it goes first.
    SoapStub stub;
    THTTPTransport transport;
    TSoapInvoker invoker(port, &transport, stub.Url());
    for (int i = 0; i < port->OperationCount; ++i) {
        const TOperationInfo& op = port->Operations[i];
        SCOPED_TRACE(op.Name);
        // Compares the characters, not the pointers, and ties position i of the table to position
        // i of the port. After a swapped pair both names are reported, and the shapes are then
        // compared with the wrong requests, so fix the order before reading those failures.
        EXPECT_STREQ(op.Name, shapes[size_t(i)].first);
        // A new call object for each operation gives a request in its constructed state, so the
        // members that show up in the body besides the header are those written without having
        // been set.
        soaptest::OperationCall call(op);
        const bool header = GiveHeader(call.Object(0), QStringLiteral("S-1"));
        // Expects GiveHeader to fail for getApplicationResponse and to succeed for every other
        // operation. Without this check, a request class that lost its header would only show up
        // as a differing shape further down.
        EXPECT_EQ(header, qstrcmp(op.Name, "getApplicationResponse") != 0);
        // The answer must be in place before Invoke, which waits for it. It is an empty element
        // under the name and namespace registered for the operation's result class, which is
        // enough for the call to finish, since this check looks only at the request. The prefix r
        // is bound on the element itself.
        stub.Reply(200, kXml,
                   Envelope("<r:" + RemTypeRegistry().XMLName(op.Result).toUtf8() + " xmlns:r=\"" +
                            RemTypeRegistry().Namespace(op.Result).toUtf8() + "\"/>"));
        // The operation is chosen by its index, not by its name, which is why the table's order is
        // checked above.
        invoker.Invoke(i, call.Args(), call.Result());
        // The stub is shared by the whole loop and its requests are read as a list, so last() is
        // the one this iteration has just sent. The parsed tree stays in a named variable because
        // `body` and the node compared below point into it.
        const auto envelope = ParseXml(stub.Requests().last().Body);
        const TXmlNode* body = envelope->Child(QStringLiteral("Body"));
        // An ASSERT leaves the whole function, so an envelope without a body or a request element
        // also ends the check for the operations that follow.
        ASSERT_TRUE(body && body->FirstChild());
        const QStringList& members = shapes[size_t(i)].second;
        // The expected text is the member list joined inside braces: CheckUser's {h, "USER"}
        // becomes {REQUEST_HEADER{SESSION_ID=S-1}, USER}. An empty list stands for an empty string
        // and not for "{}", which is the case of getApplicationResponse. Both sides are turned
        // into std::string so that a failure prints readable text.
        EXPECT_EQ(edoctest::ContentShape(*body->FirstChild()).toStdString(),
                  (members.isEmpty() ? QString() : u'{' + members.join(QStringLiteral(", ")) + u'}').toStdString());
    }
}

// Written in the notation that ContentShape returns: children in braces after the element's name,
// and text after an equals sign. S-1 must stay the session that CheckMinimalRequests gives to
// GiveHeader. A second header member, written although unset, would appear inside these braces and
// fail every shape that uses it.
const char* const kHeader = "REQUEST_HEADER{SESSION_ID=S-1}";

// An entry without an equals sign is an element that is present but has no text, such as USER or
// PASSWORD. PRODUCT and PRODUCT_DETAIL_FLAG do carry text, because an enumeration has no empty
// state and goes out as its first value. Reordering either enumeration would change what an unset
// request says.
TEST(IzibizCalls, AuthenticationRequestsHoldingOnlyTheirHeader) {
    const QString h = QString::fromLatin1(kHeader);
    CheckMinimalRequests(&AutServis_IZIBIZ::AuthenticationServicePort::StaticType,
                         {
                             {"Logout", {h}},
                             {"CheckUser", {h, "USER"}},
                             {"GetUserAuthorization", {h, "PRODUCT=EINVOICE", "PRODUCT_DETAIL_FLAG=Y"}},
                             {"GetGibUserList", {h}},
                             {"Login", {h, "USER_NAME", "PASSWORD"}},
                         });
}

// Members left out of a row are as much a part of the check as those listed: LoadInvoice must send
// its header and nothing else, while SendInvoice must also send an empty RECEIVER. Making a member
// required or optional therefore changes a row here.
TEST(IzibizCalls, EInvoiceRequestsHoldingOnlyTheirHeader) {
    const QString h = QString::fromLatin1(kHeader);
    CheckMinimalRequests(&EFaturaServis_IZIBIZ::EFaturaOIBPort::StaticType,
                         {
                             {"Login", {h, "USER_NAME", "PASSWORD"}},
                             {"Logout", {h}},
                             {"LoadInvoice", {h}},
                             {"SendInvoice", {h, "RECEIVER"}},
                             {"GetInvoice", {h, "INVOICE_SEARCH_KEY"}},
                             {"MarkInvoice", {h, "MARK"}},
                             {"GetUserList", {h}},
                             {"GetUserListBinary", {h}},
                             {"CheckUser", {h, "USER"}},
                             {"GetInvoiceStatus", {h, "INVOICE"}},
                             {"GetInvoiceStatusAll", {h}},
                             {"PrepareInvoiceResponse", {h, "STATUS"}},
                             {"SendInvoiceResponse", {h}},
                             {"SendInvoiceResponseWithServerSign", {h, "STATUS"}},
                             {"GetEnvelope", {h, "ENVELOPE_SEARCH_KEY"}},
                             {"MarkEnvelope", {h, "MARK"}},
                             {"GetEnvelopeStatus", {h}},
                             {"getApplicationResponse", {}},
                             {"GetInvoiceWithType", {h, "INVOICE_SEARCH_KEY"}},
                             {"GetInvoiceCount", {h}},
                             {"CancelDraftInvoice", {h, "UUID"}},
                         });
}

// STATUS=KABUL shows that a despatch response whose status was never set still goes out with a
// definite answer, the enumeration's first value. Code that builds this request has to set the
// status itself when it means another one.
TEST(IzibizCalls, EDespatchRequestsHoldingOnlyTheirHeader) {
    const QString h = QString::fromLatin1(kHeader);
    CheckMinimalRequests(&EIrsaliyeServis_IZIBIZ::EIrsaliyeServicePort::StaticType,
                         {
                             {"SendDespatchResponse", {h, "DESPATCHADVICE", "STATUS=KABUL"}},
                             {"GetDespatchAdviceWithStatus", {h, "SEARCH_KEY"}},
                             {"LoadDespatchAdvice", {h}},
                             {"SendDespatchAdvice", {h}},
                             {"GetDespatchAdviceStatus", {h}},
                             {"MarkDespatchAdvice", {h, "MARK"}},
                             {"LoadReceiptAdvice", {h}},
                             {"SendReceiptAdvice", {h}},
                             {"GetReceiptAdviceStatus", {h}},
                             {"MarkReceiptAdvice", {h, "MARK"}},
                             {"GetDespatchAdvice", {h, "SEARCH_KEY"}},
                             {"GetReceiptAdvice", {h, "SEARCH_KEY"}},
                         });
}

// PAGE_SIZE=0 and PAGE_NUMBER=0 show that required numbers are sent with their initial zero
// instead of being left out or sent empty. Required members such as RAPOR_NO, DONEM or VKN appear
// as elements without text when they are unset.
TEST(IzibizCalls, EArchiveRequestsHoldingOnlyTheirHeader) {
    const QString h = QString::fromLatin1(kHeader);
    CheckMinimalRequests(&EArsivServis_IZIBIZ::EFaturaArchivePort::StaticType,
                         {
                             {"WriteToArchive", {h, "ArchiveInvoiceWriteContent"}},
                             {"ReadFromArchive", {h}},
                             {"CopyToArchive", {h, "PORTAL_DIRECTION"}},
                             {"ArchiveGenericDocument", {h}},
                             {"GenericRead", {h}},
                             {"WriteToArchiveExtended", {h, "ArchiveInvoiceExtendedContent"}},
                             {"ArchiveGetInvoiceInfo", {h, "PAGE_SIZE=0", "PAGE_NUMBER=0"}},
                             {"ReadEArchiveReport", {h, "RAPOR_NO"}},
                             {"CancelEArchiveInvoice", {h}},
                             {"GetEArchiveReport", {h}},
                             {"GetEArchiveInvoice", {h, "WEB_VALIDATION_KEY"}},
                             {"GetEArchiveInvoiceStatus", {h}},
                             {"CancelEDefter", {h}},
                             {"GetGenericArchiveByPeriod", {h, "DONEM", "VKN"}},
                             {"GetGenericArchiveStatus", {h, "DONEM"}},
                             {"GetEmailEarchiveInvoice", {h, "FATURA_UUID"}},
                             {"SendSmsEarchiveInvoice", {h, "FATURA_UUID", "TELEFON_NO"}},
                             {"GetEArchiveInvoiceList", {h}},
                             {"MarkEArchiveInvoice", {h, "MARK"}},
                             {"EArchiveInvoiceCount", {h}},
                         });
}

// The base fixture supplies the `stub`, the `log` and the Invoker template that the tests below
// use. The tests need a suite name of their own, because googletest does not allow TEST and TEST_F
// in one suite.
class IzibizAnswers : public edoctest::TAnswerTest {};

// Follows one call through the typed proxy: build the request, send it, and read the recorded
// answer back member by member. It is also the test that looks at the log after a request that
// carries a session identifier.
TEST_F(IzibizAnswers, CheckedUsersAreReadIntoTheirClasses) {
    using namespace AutServis_IZIBIZ;
    stub.Reply(200, kXml, Fixture("AutServis_IZIBIZ_CheckUser.xml"));
    // The proxy is built on a reference to the invoker, so the invoker must outlive it. Declaring
    // it first ensures this, since locals are destroyed in reverse order. The other answer tests
    // follow the same order.
    auto invoker = Invoker<AuthenticationServicePort>();
    AuthenticationServicePort_Proxy port(*invoker);
    CheckUserRequest2 request;
    auto header = std::make_unique<REQUEST_HEADERType>();
    header->SetSESSION_ID(QStringLiteral("oturum-gizli-1"));
    // Setters for object members take the unique_ptr by move. `header`, and `user` below, are
    // empty from then on, so their fields have to be set beforehand.
    request.SetREQUEST_HEADER(std::move(header));
    auto user = std::make_unique<GIBUSER>();
    user->SetIDENTIFIER(QStringLiteral("1234567890"));
    request.SetUSER(std::move(user));
    const std::unique_ptr<CheckUserResponse2> response = port.CheckUser(&request);
    ASSERT_TRUE(response);

    // An error record can also arrive in an ordinary answer with status 200. It is then a member
    // of the response, negative code included, and no exception is raised, so callers must look at
    // ERROR_TYPE even when the call returns normally.
    ASSERT_TRUE(response->ERROR_TYPE_Specified());
    EXPECT_EQ(response->ERROR_TYPE()->INTL_TXN_ID(), 880012345);
    EXPECT_EQ(response->ERROR_TYPE()->CLIENT_TXN_ID(), QStringLiteral("istemci-17"));
    EXPECT_EQ(response->ERROR_TYPE()->ERROR_CODE(), -3);
    EXPECT_EQ(response->ERROR_TYPE()->ERROR_SHORT_DES(), QStringLiteral("Bazı kayıtlar eksik"));
    EXPECT_FALSE(response->ERROR_TYPE()->ERROR_LONG_DES_Specified());

    // Three users in document order, each of the authentication unit's eleven-member class.
    ASSERT_EQ(response->USER().Length(), 3);
    const GIBUSER* first = response->USER()[0];
    // Compares the address of the type description, which identifies the class itself. A class of
    // the same name from another unit would have a different description and fail here.
    EXPECT_EQ(first->RemotableType(), &GIBUSER::StaticType);
    EXPECT_EQ(first->ALIAS(), QStringLiteral("urn:mail:defaultpk@ornek.com.tr"));
    EXPECT_EQ(first->TITLE(), QStringLiteral("ÖRNEK GIDA SANAYİ VE TİCARET A.Ş."));
    EXPECT_EQ(first->TYPE_(), QStringLiteral("OZEL")); // element "TYPE"
    EXPECT_EQ(first->UNIT_(), QStringLiteral("PK"));   // element "UNIT"
    EXPECT_EQ(first->ACCOUNT_TYPE(), QStringLiteral("KAGIT"));
    EXPECT_EQ(first->DELETED(), QStringLiteral("N"));
    EXPECT_FALSE(first->ALIAS_DELETION_TIME_Specified());
    EXPECT_EQ(response->USER()[1]->UNIT_(), QStringLiteral("GB"));
    // The doubled underscore is no slip: the member is called TYPE_, and its query adds _Specified
    // to that name. The second user has no such element, and the query is what tells an absent
    // value from an empty one.
    EXPECT_FALSE(response->USER()[1]->TYPE__Specified());
    EXPECT_EQ(response->USER()[2]->ALIAS_DELETION_TIME(), QStringLiteral("2024-06-30T23:59:59"));

    // The session identifier is a credential: sent, never logged.
    EXPECT_TRUE(stub.Requests().last().Body.contains("oturum-gizli-1"));
    // This means something only together with the check before it: the identifier is known to have
    // been in the request body, so its absence from the log is not simply due to its never having
    // been sent.
    EXPECT_FALSE(log.contains("oturum-gizli-1"));
}

// The two invoices of the answer cover both ends: the first has a header and content, while the
// second lacks its list number, header and content, to show what callers get for what was not
// sent.
TEST_F(IzibizAnswers, InvoicesAreReadIntoTheirClasses) {
    using namespace EFaturaServis_IZIBIZ;
    stub.Reply(200, kXml, Fixture("EFaturaServis_IZIBIZ_GetInvoice.xml"));
    auto invoker = Invoker<EFaturaOIBPort>();
    EFaturaOIBPort_Proxy port(*invoker);
    // The request stays empty because the stub returns the recorded answer set above whatever it
    // is asked. This test is about reading only.
    GetInvoiceRequest2 request;
    const std::unique_ptr<GetInvoiceResponse2> response = port.GetInvoice(&request);
    ASSERT_TRUE(response);
    EXPECT_FALSE(response->ERROR_TYPE_Specified());
    ASSERT_EQ(response->INVOICE().Length(), 2);

    const INVOICE* invoice = response->INVOICE()[0];
    EXPECT_EQ(invoice->ID(), QStringLiteral("ABC2024000000017"));
    EXPECT_EQ(invoice->UUID(), QStringLiteral("6f1d2c3b-0a9e-4f8d-9c7b-6a5e4d3c2b1a"));
    EXPECT_EQ(invoice->LIST_ID(), 42);
    ASSERT_TRUE(invoice->HEADER_Specified());
    const HEADER* header = invoice->HEADER();
    EXPECT_EQ(header->RemotableType(), &HEADER::StaticType);
    EXPECT_EQ(header->SUPPLIER(), QStringLiteral("Örnek Ticaret A.Ş."));
    // The date gives back the text it was read from, offset included. With no time of day, the
    // offset is neither dropped nor used to shift the day.
    EXPECT_EQ(header->ISSUE_DATE()->NativeToXS(), QStringLiteral("2024-03-01+03:00"));
    // The decimal keeps its scale, so the two trailing zeros survive. A conversion through a
    // floating-point number would lose them and give 1180.
    EXPECT_EQ(header->PAYABLE_AMOUNT()->Text()->DecimalString(), QStringLiteral("1180.00"));
    EXPECT_EQ(header->PAYABLE_AMOUNT()->currencyID(), QStringLiteral("TRY"));
    EXPECT_FALSE(header->PAYABLE_AMOUNT()->currencyCodeListVersionID_Specified());
    EXPECT_EQ(header->TO_(), QStringLiteral("urn:mail:defaultpk@alici.com.tr")); // element "TO"
    EXPECT_EQ(header->GIB_STATUS_CODE(), 1300);
    // The fraction is kept as it was written: .5 is not padded to .500, and the offset is not
    // converted to UTC.
    EXPECT_EQ(header->CDATE()->NativeToXS(), QStringLiteral("2024-03-01T10:15:30.5+03:00"));
    // STATUS_CODE is text here, while GIB_STATUS_CODE two lines above is a number, so the two
    // cannot be compared directly.
    EXPECT_EQ(header->STATUS_CODE(), QStringLiteral("130"));
    EXPECT_FALSE(header->GTB_REFNO_Specified());
    EXPECT_EQ(invoice->CONTENT()->Text(), QByteArray("<Invoice/>"));
    EXPECT_EQ(invoice->CONTENT()->contentType(), QStringLiteral("application/xml"));

    // Read without a HEADER element: no header object, and HEADER not stored.
    const INVOICE* bare = response->INVOICE()[1];
    EXPECT_EQ(bare->ID(), QStringLiteral("ABC2024000000018"));
    EXPECT_FALSE(bare->LIST_ID_Specified());
    EXPECT_FALSE(bare->HEADER_Specified());
    // The getter does not create an object for an absent element, it returns null. Callers need to
    // test HEADER and CONTENT before they follow the pointer.
    EXPECT_EQ(bare->HEADER(), nullptr);
    EXPECT_EQ(bare->CONTENT(), nullptr);
}

// Covers what the invoice answer does not: two different header objects inside one advice, a
// repeated text element and a date without an offset.
TEST_F(IzibizAnswers, DespatchAdvicesAreReadIntoTheirClasses) {
    using namespace EIrsaliyeServis_IZIBIZ;
    stub.Reply(200, kXml, Fixture("EIrsaliyeServis_IZIBIZ_GetDespatchAdvice.xml"));
    auto invoker = Invoker<EIrsaliyeServicePort>();
    EIrsaliyeServicePort_Proxy port(*invoker);
    GetDespatchAdviceRequest2 request;
    const std::unique_ptr<GetDespatchAdviceResponse2> response = port.GetDespatchAdvice(&request);
    ASSERT_TRUE(response);
    ASSERT_EQ(response->DESPATCHADVICE().Length(), 1);
    const DESPATCHADVICE* advice = response->DESPATCHADVICE()[0];
    EXPECT_EQ(advice->ID(), QStringLiteral("IRS2024000000042"));
    EXPECT_EQ(advice->DIRECTION(), QStringLiteral("OUT"));

    const DESPATCHADVICEHEADER* header = advice->DESPATCHADVICEHEADER();
    // Stops the test before the pointer is followed, because a null header would crash the whole
    // run instead of failing one case. The receipt header gets the same guard below.
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->PROFILEID(), QStringLiteral("TEMELIRSALIYE"));
    // No offset was sent with this date, and none is added when it is written back; the invoice's
    // issue date above has one and keeps it. ISSUE_TIME is a separate member and plain text, so
    // the two are not combined into one moment.
    EXPECT_EQ(header->ISSUE_DATE()->NativeToXS(), QStringLiteral("2024-05-02"));
    EXPECT_EQ(header->ISSUE_TIME(), QStringLiteral("14:30:00"));
    EXPECT_EQ(header->ACTUAL_SHIPMENT_DATE()->NativeToXS(), QStringLiteral("2024-05-03"));
    EXPECT_FALSE(header->ACTUAL_SHIPMENT_TIME_Specified());
    EXPECT_EQ(header->SENDER()->VKN(), QStringLiteral("1234567890"));
    EXPECT_EQ(header->SENDER()->ALIAS(), QStringLiteral("urn:mail:irsaliyegb@ornek.com.tr"));
    EXPECT_FALSE(header->RECEIVER()->IDENTIFIER_Specified());
    EXPECT_EQ(header->AMOUNT()->Text()->DecimalString(), QStringLiteral("1500.50"));
    EXPECT_EQ(header->STATUS_CODE(), QStringLiteral("1300"));
    // A repeated element of plain text becomes a QStringList in document order. The parentheses
    // around the list are needed, since the preprocessor would otherwise split the macro's
    // arguments at the comma between the braces.
    EXPECT_EQ(header->EMAIL(), (QStringList{"lojistik@alici.com.tr", "depo@alici.com.tr"}));
    EXPECT_EQ(header->EMAIL_STATUS_CODE(), 2);
    EXPECT_EQ(header->CDATE()->NativeToXS(), QStringLiteral("2024-05-02T14:31:07+03:00"));

    const RECEIPTADVICEHEADER* receipt = advice->RECEIPTADVICEHEADER();
    ASSERT_NE(receipt, nullptr);
    EXPECT_EQ(receipt->DESPATCH_ADVICE_ID(), QStringLiteral("IRS2024000000042"));
    EXPECT_EQ(receipt->STATUS_DESCRIPTION(), QStringLiteral("Kabul edildi"));
    EXPECT_FALSE(receipt->SENDER_Specified());
    EXPECT_EQ(advice->CONTENT()->Text(), QByteArray("<DespatchAdvice/>"));
    // contentType is optional, and its absence does not keep the content from being read, as the
    // line before shows.
    EXPECT_FALSE(advice->CONTENT()->contentType_Specified());
}

// Reads an answer whose REQUEST_RETURN and invoice list come side by side, with a header class
// that belongs to this list alone among the e-archive answers tested here.
TEST_F(IzibizAnswers, EArchiveInvoiceListIsReadIntoItsClasses) {
    using namespace EArsivServis_IZIBIZ;
    stub.Reply(200, kXml, Fixture("EArsivServis_IZIBIZ_GetEArchiveInvoiceList.xml"));
    auto invoker = Invoker<EFaturaArchivePort>();
    EFaturaArchivePort_Proxy port(*invoker);
    GetEArchiveInvoiceListRequest2 request;
    const std::unique_ptr<GetEArchiveInvoiceListResponse2> response = port.GetEArchiveInvoiceList(&request);
    ASSERT_TRUE(response);
    ASSERT_TRUE(response->REQUEST_RETURN_Specified());
    EXPECT_EQ(response->REQUEST_RETURN()->INTL_TXN_ID(), 77001);
    EXPECT_EQ(response->REQUEST_RETURN()->CLIENT_TXN_ID(), QStringLiteral("liste-3"));
    EXPECT_EQ(response->REQUEST_RETURN()->RETURN_CODE(), 0);
    EXPECT_EQ(response->REQUEST_RETURN()->WARNINGS(), (QStringList{"Sonuç sınırlandı", "İçerik sıkıştırılmadı"}));
    EXPECT_FALSE(response->ERROR_TYPE_Specified());

    ASSERT_EQ(response->INVOICE().Length(), 2);
    const EARCHIVEINV* first = response->INVOICE()[0];
    const HEADER3* header = first->HEADER();
    ASSERT_NE(header, nullptr);
    // The element is called HEADER, but the list's invoices declare HEADER3 for it. The status
    // answer in DeclaredTypesDecideWhatIsRead reads an element of the same name as HEADER2.
    EXPECT_EQ(header->RemotableType(), &HEADER3::StaticType);
    EXPECT_EQ(header->INVOICE_ID(), QStringLiteral("EAR2024000000017"));
    EXPECT_EQ(header->CUSTOMER_NAME(), QStringLiteral("Ayşe Yılmaz"));
    EXPECT_EQ(header->EARCHIVE_TYPE(), QStringLiteral("INTERNET"));
    // In this class the amount is plain text with the currency in a member beside it. The
    // e-invoice unit's PAYABLE_AMOUNT is an object that holds a decimal and its currencyID, so
    // code written for one does not fit the other.
    EXPECT_EQ(header->PAYABLE_AMOUNT(), QStringLiteral("1180.00"));
    EXPECT_EQ(header->CURRENCY_CODE(), QStringLiteral("TRY"));
    EXPECT_EQ(header->REPORTED(), QStringLiteral("Y"));
    // The content comes back as decoded bytes, not as text: two of these four are control
    // characters and must arrive unchanged.
    EXPECT_EQ(first->CONTENT()->Text(), QByteArray("PK\x03\x04", 4));
    EXPECT_EQ(first->CONTENT()->contentType(), QStringLiteral("application/zip"));

    const EARCHIVEINV* second = response->INVOICE()[1];
    EXPECT_EQ(second->HEADER()->STATUS(), QStringLiteral("CANCELED"));
    EXPECT_FALSE(second->HEADER()->UUID_Specified());
    EXPECT_FALSE(second->CONTENT_Specified());
}

// Answers whose elements share their XML names with other classes are read into the classes their members and
// results declare, whatever the other classes hold and whichever of them a lookup by name would find.
TEST_F(IzibizAnswers, DeclaredTypesDecideWhatIsRead) {
    {
        // The authentication unit's answer carries REQUEST_RETURN, a member only the e-invoice unit's LoginResponse
        // (registered first under the same name) declares.
        using namespace AutServis_IZIBIZ;
        // Each block opens one unit's namespace and closes it again, because the units declare
        // classes of the same names; RequestFault, for one, exists in all four. Merging the blocks
        // would make such names ambiguous.
        stub.Reply(200, kXml,
                   Envelope("<w:LoginResponse xmlns:w=\"http://izibiz.invalid/ei/wsdl\"><REQUEST_RETURN><INTL_TXN_ID>1"
                            "</INTL_TXN_ID><RETURN_CODE>0</RETURN_CODE></REQUEST_RETURN><SESSION_ID>S-9</SESSION_ID>"
                            "</w:LoginResponse>"));
        auto invoker = Invoker<AuthenticationServicePort>();
        AuthenticationServicePort_Proxy port(*invoker);
        LoginRequest2 request;
        const std::unique_ptr<LoginResponse2> response = port.Login(&request);
        ASSERT_TRUE(response);
        // The class comes from the declared result of Login. The undeclared REQUEST_RETURN is
        // passed over without an error, and reading goes on behind it, which the SESSION_ID check
        // confirms.
        EXPECT_EQ(response->RemotableType(), &LoginResponse2::StaticType);
        EXPECT_EQ(response->SESSION_ID(), QStringLiteral("S-9"));
        EXPECT_FALSE(response->ERROR_TYPE_Specified());
    }
    {
        // The list's content is this unit's base64Binary, even as an element typed and shaped like the e-invoice
        // unit's USERCONTENT, a class derived from that unit's base64Binary.
        using namespace AutServis_IZIBIZ;
        // Here the answer itself names another class through xsi:type and carries that class's
        // attributes. The declared member type still has to win, and the attributes that
        // base64Binary lacks must not make the reading fail.
        stub.Reply(
            200, kXml,
            Envelope("<w:GetGibUserListResponse xmlns:w=\"http://izibiz.invalid/ei/wsdl\" "
                     "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><CONTENT xsi:type=\"w:USERCONTENT\" "
                     "USERID=\"7\" USERTYPE=\"EARCHIVE\" SIGNTYPE=\"HSM_CUSTOMER\" TYPE=\"PROCESSUSER\" "
                     "contentType=\"text/csv\">SUQ7VU5WQU4=</CONTENT></w:GetGibUserListResponse>"));
        auto invoker = Invoker<AuthenticationServicePort>();
        AuthenticationServicePort_Proxy port(*invoker);
        GetGibUserListRequest2 request;
        const std::unique_ptr<GetGibUserListResponse2> response = port.GetGibUserList(&request);
        ASSERT_TRUE(response);
        ASSERT_NE(response->CONTENT(), nullptr);
        EXPECT_EQ(response->CONTENT()->RemotableType(), &base64Binary::StaticType);
        // SUQ7VU5WQU4= decodes to the eight bytes ID;UNVAN, so the text was read as base64
        // although the element claimed another type. contentType, which the declared class does
        // have, is kept as well.
        EXPECT_EQ(response->CONTENT()->Text(), QByteArray("ID;UNVAN"));
        EXPECT_EQ(response->CONTENT()->contentType(), QStringLiteral("text/csv"));
    }
    {
        // GetInvoiceStatusAll's states are INVOICE_STATUS2 (every member optional); GetInvoiceStatus's state is
        // INVOICE_STATUS, the class the name looks up.
        using namespace EFaturaServis_IZIBIZ;
        // Each state carries a different single child and the UUID attribute, so neither is
        // complete. That is valid only for the class whose members are all optional, and it lets
        // the checks below tell the two items apart.
        stub.Reply(200, kXml,
                   Envelope("<w:GetInvoiceStatusAllResponse xmlns:w=\"http://izibiz.invalid/ei/wsdl\">"
                            "<INVOICE_STATUS UUID=\"u-1\"><STATUS>SUCCEED</STATUS></INVOICE_STATUS>"
                            "<INVOICE_STATUS UUID=\"u-2\"><GIB_STATUS_CODE>1220</GIB_STATUS_CODE></INVOICE_STATUS>"
                            "</w:GetInvoiceStatusAllResponse>"));
        auto invoker = Invoker<EFaturaOIBPort>();
        EFaturaOIBPort_Proxy port(*invoker);
        GetInvoiceStatusAllRequest2 request;
        const std::unique_ptr<GetInvoiceStatusAllResponse2> all = port.GetInvoiceStatusAll(&request);
        ASSERT_TRUE(all);
        ASSERT_EQ(all->INVOICE_STATUS().Length(), 2);
        EXPECT_EQ(all->INVOICE_STATUS()[0]->RemotableType(), &INVOICE_STATUS2::StaticType);
        EXPECT_EQ(all->INVOICE_STATUS()[0]->STATUS(), QStringLiteral("SUCCEED"));
        EXPECT_FALSE(all->INVOICE_STATUS()[1]->STATUS_Specified());
        EXPECT_EQ(all->INVOICE_STATUS()[1]->GIB_STATUS_CODE(), 1220);
        EXPECT_EQ(all->INVOICE_STATUS()[1]->UUID(), QStringLiteral("u-2"));

        // Replaces the stub's answer before the second call, which reuses the same invoker and
        // proxy. The element has the same name as in the first answer but sits under another
        // operation's result, so it must be read into the other class.
        stub.Reply(200, kXml,
                   Envelope("<w:GetInvoiceStatusResponse xmlns:w=\"http://izibiz.invalid/ei/wsdl\"><INVOICE_STATUS>"
                            "<STATUS>FAILED</STATUS><STATUS_DESCRIPTION>Hata</STATUS_DESCRIPTION><STATUS_CODE>140"
                            "</STATUS_CODE></INVOICE_STATUS></w:GetInvoiceStatusResponse>"));
        GetInvoiceStatusRequest2 one;
        const std::unique_ptr<GetInvoiceStatusResponse2> single = port.GetInvoiceStatus(&one);
        // Checks the response and its state together, so that neither pointer is followed while
        // null in the lines below.
        ASSERT_TRUE(single && single->INVOICE_STATUS());
        EXPECT_EQ(single->INVOICE_STATUS()->RemotableType(), &INVOICE_STATUS::StaticType);
        EXPECT_EQ(single->INVOICE_STATUS()->STATUS_CODE(), QStringLiteral("140"));
    }
    {
        // Three classes travel as "HEADER": the status answer's is HEADER2, whose REPORT_ID is a number.
        using namespace EArsivServis_IZIBIZ;
        // The e-archive unit has a namespace of its own, ending in /archive, unlike the other
        // answers in this test.
        stub.Reply(200, kXml,
                   Envelope("<a:GetEArchiveInvoiceStatusResponse xmlns:a=\"http://izibiz.invalid/ei/wsdl/archive\">"
                            "<INVOICE><HEADER><INVOICE_ID>EAR1</INVOICE_ID><STATUS_DESC>Raporlandı</STATUS_DESC>"
                            "<REPORT_ID>-12</REPORT_ID><WEB_KEY>wk</WEB_KEY></HEADER></INVOICE>"
                            "</a:GetEArchiveInvoiceStatusResponse>"));
        auto invoker = Invoker<EFaturaArchivePort>();
        EFaturaArchivePort_Proxy port(*invoker);
        GetEArchiveInvoiceStatusRequest2 request;
        const std::unique_ptr<GetEArchiveInvoiceStatusResponse2> response = port.GetEArchiveInvoiceStatus(&request);
        ASSERT_TRUE(response);
        ASSERT_EQ(response->INVOICE().Length(), 1);
        const HEADER2* header = response->INVOICE()[0]->HEADER();
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->RemotableType(), &HEADER2::StaticType);
        // The minus sign shows that REPORT_ID is read as a signed number. A class that kept it as
        // text would not compare with an integer here.
        EXPECT_EQ(header->REPORT_ID(), -12);
        EXPECT_EQ(header->STATUS_DESC(), QStringLiteral("Raporlandı"));
        EXPECT_EQ(header->WEB_KEY(), QStringLiteral("wk"));
    }
}

// A fault of the three ports whose RequestFault holds the error's fields.
template <class Fault> void ExpectFlatFault(const TPortInfo* port) {
    // The same expectations run for three ports, so their line numbers alone would not tell which
    // one failed. The trace adds the unit's name to each message.
    SCOPED_TRACE(port->UnitName);
    edoctest::ExpectFault<Fault>(
        port,
        "<soap:Fault><faultcode>soap:Server</faultcode><faultstring>Oturum geçersiz</faultstring><detail>"
        "<w:RequestFault xmlns:w=\"http://izibiz.invalid/ei/wsdl\"><INTL_TXN_ID>9007199254740993</INTL_TXN_ID>"
        "<ERROR_CODE>-2147483648</ERROR_CODE><ERROR_SHORT_DES>OTURUM_YOK</ERROR_SHORT_DES>"
        "<ERROR_LONG_DES>Oturum süresi doldu</ERROR_LONG_DES></w:RequestFault></detail></soap:Fault>",
        [](const Fault& e) {
            // The check runs on the exception as it was caught, and the comparison of type
            // descriptions makes sure that it is this unit's own RequestFault, since the other
            // units use the same name.
            EXPECT_EQ(e.RemotableType(), &Fault::StaticType);
            // This is 2^53 + 1, the first whole number that a double cannot hold. Reading it by
            // way of a floating-point number would give 9007199254740992 and fail.
            EXPECT_EQ(e.INTL_TXN_ID(), 9007199254740993LL);
            // The lowest 32-bit value. It is written as a subtraction because 2147483648 does not
            // fit an int, so putting a minus sign before it would give a wider type.
            EXPECT_EQ(e.ERROR_CODE(), -2147483647 - 1);
            EXPECT_EQ(e.ERROR_SHORT_DES(), QStringLiteral("OTURUM_YOK"));
            EXPECT_EQ(e.ERROR_LONG_DES(), QStringLiteral("Oturum süresi doldu"));
            EXPECT_FALSE(e.CLIENT_TXN_ID_Specified() || e.STACKTRACE_Specified() || e.ERROR_ELEMENT_INDEX_Specified());
            // Message comes from faultstring and not from the detail's ERROR_SHORT_DES, so the two
            // texts can differ. FaultCode keeps the prefix, as "soap:Server", and a comparison
            // with the bare word "Server" would not match.
            EXPECT_EQ(e.Message(), QStringLiteral("Oturum geçersiz"));
            EXPECT_EQ(e.FaultCode, QStringLiteral("soap:Server"));
        });
}

// The fault class and the port in each call must come from the same unit. The e-archive port is
// left out because its RequestFault does not hold these fields directly; it has its own test
// below.
TEST(IzibizCalls, FaultsAreRaisedAsTheUnitsRequestFault) {
    ExpectFlatFault<AutServis_IZIBIZ::RequestFault>(&AutServis_IZIBIZ::AuthenticationServicePort::StaticType);
    ExpectFlatFault<EFaturaServis_IZIBIZ::RequestFault>(&EFaturaServis_IZIBIZ::EFaturaOIBPort::StaticType);
    ExpectFlatFault<EIrsaliyeServis_IZIBIZ::RequestFault>(&EIrsaliyeServis_IZIBIZ::EIrsaliyeServicePort::StaticType);
}

// The e-archive port's fault holds the error record as its one member (freed with the exception).
TEST(IzibizCalls, EArchiveFaultHoldsTheErrorRecord) {
    using namespace EArsivServis_IZIBIZ;
    // The detail has one level more than in ExpectFlatFault: RequestFault wraps
    // RequestFaultResponse, and the fields sit inside that. Code that handles faults from all four
    // ports has to take this extra step for e-archive.
    edoctest::ExpectFault<RequestFault>(
        &EFaturaArchivePort::StaticType,
        "<soap:Fault><faultcode>soap:Client</faultcode><faultstring>Geçersiz istek</faultstring><detail>"
        "<a:RequestFault xmlns:a=\"http://izibiz.invalid/ei/wsdl/archive\"><RequestFaultResponse>"
        "<INTL_TXN_ID>5</INTL_TXN_ID><TXN_ID>t-5</TXN_ID><ERROR_CODE>-40</ERROR_CODE>"
        "<ERROR_SHORT_DES>ALAN_EKSIK</ERROR_SHORT_DES><ERROR_ELEMENT_INDEX>2</ERROR_ELEMENT_INDEX>"
        "</RequestFaultResponse></a:RequestFault></detail></soap:Fault>",
        [](const RequestFault& e) {
            // The record belongs to the exception, so this pointer is valid only while `e` exists.
            // Code that needs the values later has to copy them inside its handler.
            const REQUEST_ERRORType* error = e.RequestFaultResponse();
            // A failed ASSERT leaves only this lambda, which is why the lambda must return
            // nothing, and it keeps the lines below from following a null pointer.
            ASSERT_NE(error, nullptr);
            EXPECT_EQ(error->INTL_TXN_ID(), 5);
            EXPECT_EQ(error->TXN_ID(), QStringLiteral("t-5"));
            EXPECT_EQ(error->ERROR_CODE(), -40);
            EXPECT_EQ(error->ERROR_SHORT_DES(), QStringLiteral("ALAN_EKSIK"));
            EXPECT_EQ(error->ERROR_ELEMENT_INDEX(), 2);
            EXPECT_FALSE(error->ERROR_LONG_DES_Specified());
            // The message is the faultstring here too, although the error's own short description
            // is one level further down.
            EXPECT_EQ(e.Message(), QStringLiteral("Geçersiz istek"));
        });
}

} // namespace
