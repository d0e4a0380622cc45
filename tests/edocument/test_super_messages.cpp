// What the SUPER units' messages carry on the wire: required members always, optional ones once written, names
// and namespaces as the services spell them.

#include "EArsivServis_SUPER.h"
#include "EFaturaServis_SUPER.h"
#include "EIrsaliyeServis_SUPER.h"
#include "EdocTest.h"
#include "GibUserListServis_SUPER.h"

#include "platform/soap/InvokeRegistry.h"
#include "platform/soap/Serializer.h"
#include "platform/soap/XmlTree.h"

#include <gtest/gtest.h>

#include <functional>

using namespace soap;

namespace {

// Expected for AppResponseDTO, whose element is outside its unit's own namespace.
const QString kEinvoice = QStringLiteral("http://super.invalid/einvoice");
// Expected for EArchiveInvoiceStatus, the one e-archive type in the table with a namespace of its
// own.
const QString kEarchive = QStringLiteral("http://super.invalid/earchiveinvoice");

using edoctest::On;

// One row of the table: which class to create, what to set on it and what its XML must look like.
// When a setup is given, the class named in On<...> has to be the one in the type column, since
// the setup only receives a TRemotable pointer and the struct does not tie the two together.
struct SuperWriteCase {
    const TTypeInfo* type;
    std::function<void(TRemotable*)> setup; // empty: nothing written
    QString ns;                             // the element's namespace; empty: its unit's
    QString children;                       // "Name=text" or "Name=[item:text ...]", "u:" if unqualified
};

// Creates an object for each row, runs the setup, writes the object to XML and flattens the result
// into one line of text. Many rows come without a setup, which shows exactly what a fresh message
// sends.
TEST(SuperMessages, MembersOnTheWire) {
    namespace G = GibUserListServis_SUPER;
    namespace A = EArsivServis_SUPER;
    namespace F = EFaturaServis_SUPER;
    namespace I = EIrsaliyeServis_SUPER;
    // A name with nothing after "=" is an element without text, such as a required date still nil.
    // Byte arrays appear in base64, so "<Invoice/>" becomes PEludm9pY2UvPg==. Members follow the
    // order of the class and not that of the setters: DocumentSourceTypeEnumValue is set on a
    // finished object and still comes before Id.
    const SuperWriteCase cases[] = {
        // Required members are written with their initial values, the first enumeration value among them.
        {&G::UserListRequest::StaticType, {}, {}, "UserType=All AliasType=All"},
        {&G::IsEInvoiceUserRequest::StaticType,
         On<G::IsEInvoiceUserRequest>([](auto& r) { r.SetIdentifier(QStringLiteral("1234567890")); }),
         {},
         "Identifier=1234567890 AliasType=All"},
        {&A::SendEArchiveInvoiceRequest::StaticType,
         On<A::SendEArchiveInvoiceRequest>([](auto& r) { r.SetInvoiceData(QByteArray("<Invoice/>")); }),
         {},
         "u:InvoiceData=PEludm9pY2UvPg=="},
        // Date-times stay nil until the caller hands objects over; required, they are still written.
        {&A::GetDocumentListRequest::StaticType, {}, {}, "FilterDateType=CreateDate StartDate= EndDate="},
        {&A::GetDocumentListRequest::StaticType,
         On<A::GetDocumentListRequest>([](auto& r) { r.SetEArchiveStatus(A::EArchiveStatus::Draft); }),
         {},
         "FilterDateType=CreateDate StartDate= EndDate= EArchiveStatus=Draft"},
        {&A::GetDocumentRequest::StaticType, {}, {}, "OutputType=Ubl"},
        {&A::EarchiveInvoiceDTO::StaticType,
         On<A::EarchiveInvoiceDTO>([](auto& r) { r.SetDocumentCurrencyCode(A::CurrencyCode::TRY_); }),
         {},
         "Id=0 ProfileId=EARSIVFATURA DocumentType=SATIS DocumentCurrencyCode=TRY FromArchive=0 IsRead=0 StoreType=Db "
         "Status=Draft"},
        {&A::EArchiveInvoiceStatus::StaticType,
         On<A::EArchiveInvoiceStatus>([](auto& r) { r.SetInvoiceUUID(QStringLiteral("u-1")); }), kEarchive,
         "InvoiceUUID=u-1"},
        {&F::GetInvoiceListRequest::StaticType,
         {},
         {},
         "FilterDateType=CreateDate StartDate= EndDate= DocumentDirection=Outgoing"},
        {&F::SendInvoiceResponseRequest::StaticType, {}, {}, "ResponseType=Accept"},
        // An optional member written with the empty value is present.
        {&F::SendInvoiceResponseRequest::StaticType,
         On<F::SendInvoiceResponseRequest>([](auto& r) { r.SetResponseMessage(QString()); }),
         {},
         "ResponseType=Accept ResponseMessage="},
        {&F::InvoiceInfoDTO::StaticType,
         {},
         {},
         "Id=0 IssueDate= TaxTotal= PayableAmount= IsRead=0 LineExtensionAmount= TaxIncAmount= TaxExcAmount= "
         "AllowanceTotalAmount= LineCount=0 CustomerBranchId=0 CreateAt="},
        {&F::AppResponseDTO::StaticType, {}, kEinvoice, "u:IssueDate="},
        {&F::AppResponseDTO::StaticType, On<F::AppResponseDTO>([](auto& r) {
             auto time = std::make_unique<TXSDateTime>();
             // Parsed from XML text so that the expected output can repeat the same string, Z
             // included.
             time->XSToNative(QStringLiteral("2024-01-02T03:04:05Z"));
             // Ownership moves into the message; the local pointer is null afterwards and must not
             // be used again.
             r.SetIssueTime(std::move(time));
         }),
         kEinvoice, "u:IssueDate= u:IssueTime=2024-01-02T03:04:05Z"},
        // Twin values travel under their own names.
        {&F::CancelDraftInvoiceResponse::StaticType,
         On<F::CancelDraftInvoiceResponse>([](auto& r) { r.SetStatus(F::HttpStatusCode::Moved); }),
         {},
         "Status=Moved"},
        {&F::CancelDraftInvoiceResponse::StaticType,
         On<F::CancelDraftInvoiceResponse>([](auto& r) { r.SetStatus(F::HttpStatusCode::MovedPermanently); }),
         {},
         "Status=MovedPermanently"},
        {&F::GetInvoiceAppResponseListRequest::StaticType,
         {},
         {},
         "FilterDateType=CreateDate StartDate= EndDate= DocumentDirection=Outgoing"},
        {&I::GetDespatchAdviceListRequest::StaticType,
         {},
         {},
         "FilterDateType=CreateDate StartDate= EndDate= DocumentDirection=Outgoing"},
        {&I::DespatchAdviceInfoDTO::StaticType,
         {},
         {},
         "Id=0 IssueDate= ActualDespatchDate= ActualDespatchTime= IsRead=0 LineCount=0 CustomerBranchId=0 CreateAt="},
        {&I::DespatchAdviceInfoDTO::StaticType,
         On<I::DespatchAdviceInfoDTO>([](auto& r) { r.SetDocumentSourceTypeEnumValue(5); }),
         {},
         "DocumentSourceTypeEnumValue=5 Id=0 IssueDate= ActualDespatchDate= ActualDespatchTime= IsRead=0 LineCount=0 "
         "CustomerBranchId=0 CreateAt="},
        {&I::ReceiptAdviceInfo::StaticType, {}, {}, "StatusEnumValue=0"},
        {&I::GetReceiptAdviceRequest::StaticType,
         {},
         {},
         "OutputType=Ubl UUIDType=DespacthAdviceUUID ReceiptAdviceDirection=Outgoing"},
        {&I::ApproveDraftDespatchAdviceReqType::StaticType,
         On<I::ApproveDraftDespatchAdviceReqType>([](auto& r) {
             // Each entry becomes a child element named "string", giving [string:a string:b] in
             // the expected text.
             r.SetDespatchAdviceUUIDList({"a", "b"});
         }),
         {},
         "DespatchAdviceUUIDList=[string:a string:b]"},
    };
    for (const SuperWriteCase& c : cases) {
        // Names the class in failures. Rows for the same class share that name, so the expected
        // text has to tell them apart.
        SCOPED_TRACE(c.type->Name);
        const auto element = edoctest::WrittenTree(*edoctest::Made(c.type, c.setup));
        // An empty ns stands for "urn:" plus the unit's name, for example urn:EFaturaServis_SUPER.
        // Only the rows with another namespace spell it out.
        EXPECT_EQ(element->Ns, c.ns.isEmpty() ? QStringLiteral("urn:") + QString::fromUtf8(c.type->UnitName) : c.ns);
        QStringList children;
        for (const auto& child : element->Children) {
            // The empty namespace is tested first and gives "u:". A child in its parent's
            // namespace gets no prefix, and a child in a third namespace shows it in braces, so an
            // unexpected namespace is visible in the failure text.
            const QString prefix = child->Ns.isEmpty()        ? QStringLiteral("u:")
                                   : child->Ns == element->Ns ? QString()
                                                              : u'{' + child->Ns + u'}';
            // Covers one level below the member. Items appear with name and text but without their
            // namespace, so a wrong item namespace would not show here.
            QStringList items;
            for (const auto& item : child->Children)
                items << item->Name + u':' + item->Text;
            // Without items the member's own text is used, which means an empty list and an empty
            // string both read "Name=".
            children << prefix + child->Name + u'=' + (items.isEmpty() ? child->Text : u'[' + items.join(u' ') + u']');
        }
        // Comparing the whole line catches missing, extra and reordered members alike. An optional
        // member that is written without having been set would fail here too.
        EXPECT_EQ(children.join(u' '), c.children);
    }
}

} // namespace
