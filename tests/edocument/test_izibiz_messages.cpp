// What the IZIBIZ units' messages carry on the wire: required members always, optional ones once written, external
// names, attributes and element text, repeated elements, and the classes that share an XML name.

#include "AutServis_IZIBIZ.h"
#include "EArsivServis_IZIBIZ.h"
#include "EFaturaServis_IZIBIZ.h"
#include "EIrsaliyeServis_IZIBIZ.h"
#include "EdocTest.h"

#include "platform/soap/InvokeRegistry.h"
#include "platform/soap/Serializer.h"
#include "platform/soap/XmlTree.h"

#include <gtest/gtest.h>

#include <functional>

using namespace soap;

namespace {

using edoctest::Make;
using edoctest::On;

// One row of a write test: CheckCases builds an object of this type, lets the setup fill it,
// writes it and compares the result with the two strings. Each row gets an object of its own, so
// an untouched object and a filled one of the same type can stand side by side in a table.
struct WriteCase {
    const TTypeInfo* type;
    std::function<void(TRemotable*)> setup; // empty: nothing written
    const char* element;                    // the element's name; its namespace is the type's
    // Attributes stand in brackets with an @, child elements in braces in the order written, and
    // text after an equals sign. A bare name is an element with none of these: "{TYPE, UUID}"
    // means two empty elements that were written all the same, while an empty string means the
    // element itself has no content.
    const char* shape;                      // edoctest::ContentShape of the element
};

// Runs the rows one after the other. The checks are EXPECT and not ASSERT, so a row that differs
// does not keep the later ones from being compared.
void CheckCases(const std::vector<WriteCase>& cases) {
    for (const WriteCase& c : cases) {
        // The trace carries the type's name alone. Where a table holds two rows for one type, the
        // expected shape in the failure output is what tells them apart.
        SCOPED_TRACE(c.type->Name);
        // Rows without a setup pass an empty std::function on to Made, which must accept it and
        // hand back the object as constructed.
        const auto element = edoctest::WrittenTree(*edoctest::Made(c.type, c.setup));
        EXPECT_EQ(element->Name, QString::fromLatin1(c.element));
        // The expected namespace comes from the registry, so this shows that the writer agrees
        // with the registration, not that the registered namespace is the intended one. The
        // literal namespaces are compared in the registration tests.
        EXPECT_EQ(element->Ns, RemTypeRegistry().Namespace(c.type));
        EXPECT_EQ(edoctest::ContentShape(*element).toStdString(), c.shape);
    }
}

// Rows set only what they are about; the rest of an expected shape is what the object writes
// unasked. GetUserAuthorizationRequest2 has no setup and still yields an empty REQUEST_HEADER,
// PRODUCT=EINVOICE and PRODUCT_DETAIL_FLAG=Y, so a changed default value shows up here as a
// changed message.
TEST(IzibizMessages, AuthenticationMembersOnTheWire) {
    namespace A = AutServis_IZIBIZ;
    CheckCases({
        // A header never written and credentials never written: all three are required.
        {&A::LoginRequest2::StaticType,
         On<A::LoginRequest2>([](auto& r) { r.SetREQUEST_HEADER(Make<A::REQUEST_HEADERType>()); }), "LoginRequest",
         "{REQUEST_HEADER{SESSION_ID}, USER_NAME, PASSWORD}"},
        {&A::LogoutRequest2::StaticType,
         On<A::LogoutRequest2>([](auto& r) { r.SetREQUEST_HEADER(Make<A::REQUEST_HEADERType>()); }), "LogoutRequest",
         "{REQUEST_HEADER{SESSION_ID}}"},
        {&A::GetUserAuthorizationRequest2::StaticType,
         {},
         "GetUserAuthorizationRequest",
         "{REQUEST_HEADER, PRODUCT=EINVOICE, PRODUCT_DETAIL_FLAG=Y}"},
        {&A::GetGibUserListRequest2::StaticType, On<A::GetGibUserListRequest2>([](auto& r) {
             // Setting a header object, even an untouched one, turns the bare REQUEST_HEADER of
             // the row above into REQUEST_HEADER{SESSION_ID}, because the header then writes its
             // own required member.
             r.SetREQUEST_HEADER(Make<A::REQUEST_HEADERType>());
             r.SetALIAS_TYPE(A::ALIAS_TYPE::PK);
         }),
         "GetGibUserListRequest", "{REQUEST_HEADER{SESSION_ID}, ALIAS_TYPE=PK}"},
        {&A::GIBUSER::StaticType, On<A::GIBUSER>([](auto& r) {
             // TYPE_ and UNIT_ carry an underscore only in C++. The expected names TYPE and UNIT
             // show that the registered external names are used on the wire.
             r.SetTYPE_(QStringLiteral("OZEL"));
             r.SetUNIT_(QStringLiteral("PK"));
         }),
         "GIBUSER", "{TYPE=OZEL, UNIT=PK}"},
        {&A::ATTRIBUTESTYPE::StaticType, On<A::ATTRIBUTESTYPE>([](auto& r) { r.SetNAME_(QStringLiteral("kanal")); }),
         "ATTRIBUTESTYPE", "[@NAME=kanal]"},
        // The product list is one element holding the products.
        {&A::GetUserAuthorizationResponse2::StaticType, On<A::GetUserAuthorizationResponse2>([](auto& r) {
             r.SetAUTHORIZED(A::AUTHORIZED::N);
             // The list is filled with enumerators cast to int, and they must still come out by
             // name: the two values become PRODUCT=EARCHIVE and PRODUCT=ESMM inside a single
             // PRODUCT_LIST.
             r.SetPRODUCT_LIST({int(A::PRODUCT::EARCHIVE), int(A::PRODUCT::ESMM)});
         }),
         "GetUserAuthorizationResponse", "{AUTHORIZED=N, PRODUCT_LIST{PRODUCT=EARCHIVE, PRODUCT=ESMM}}"},
    });
}

// Covers search keys, attributes next to text, enumerations and repeated elements. Several rows
// use different C++ classes that share an element name, such as HEADER and HEADER2, so the type in
// the row, not the name, decides which members are expected.
TEST(IzibizMessages, EInvoiceMembersOnTheWire) {
    namespace F = EFaturaServis_IZIBIZ;
    CheckCases({
        {&F::INVOICE_SEARCH_KEY::StaticType, {}, "INVOICE_SEARCH_KEY", ""},
        {&F::INVOICE_SEARCH_KEY::StaticType, On<F::INVOICE_SEARCH_KEY>([](auto& r) {
             // Having been set is what gets an optional member written, not its value: false
             // appears as READ_INCLUDED=false, while the untouched key above writes nothing. TO is
             // set second here but written first, so the order of the setter calls does not
             // matter.
             r.SetREAD_INCLUDED(false);
             r.SetTO_(QStringLiteral("urn:mail:pk@alici"));
         }),
         "INVOICE_SEARCH_KEY", "{TO=urn:mail:pk@alici, READ_INCLUDED=false}"},
        // GetInvoiceWithType's key travels under the same name with TYPE after UUID.
        {&F::INVOICE_SEARCH_KEY2::StaticType, On<F::INVOICE_SEARCH_KEY2>([](auto& r) {
             r.SetUUID(QStringLiteral("u"));
             r.SetTYPE_(QStringLiteral("EARCHIVE"));
             r.SetTO_(QStringLiteral("t"));
         }),
         "INVOICE_SEARCH_KEY", "{UUID=u, TYPE=EARCHIVE, TO=t}"},
        {&F::SendInvoiceRequest2::StaticType, On<F::SendInvoiceRequest2>([](auto& r) {
             r.SetREQUEST_HEADER(Make<F::REQUEST_HEADERType>());
             r.SetRECEIVER(Make<F::RECEIVER>([](auto& x) { x.Setalias(QStringLiteral("urn:mail:pk@alici")); }));
             // Unlike the product list of the authentication unit, this array has no element
             // around its items. Each entry becomes an INVOICE element directly under the request,
             // after RECEIVER.
             F::Array_Of_INVOICE invoices;
             invoices.Add(Make<F::INVOICE>([](auto& x) { x.SetID(QStringLiteral("A1")); }));
             // An entry with nothing set still counts as an item and is written as an empty
             // INVOICE element, which is why the expected shape ends in a second, bare INVOICE.
             invoices.Add(Make<F::INVOICE>());
             r.SetINVOICE(std::move(invoices));
         }),
         "SendInvoiceRequest",
         "{REQUEST_HEADER{SESSION_ID}, RECEIVER[@alias=urn:mail:pk@alici], INVOICE[@ID=A1], INVOICE}"},
        {&F::HEADER::StaticType, On<F::HEADER>([](auto& r) {
             r.SetTO_(QStringLiteral("pk"));
             r.SetPAYABLE_AMOUNT(Make<F::AmountType>([](auto& a) {
                 // The amount's text is a decimal object of its own and not a plain number. It is
                 // created here and handed over by moving the pointer, so it must be given its
                 // value before SetText and not be used through this variable afterwards.
                 auto value = std::make_unique<TXSDecimal>();
                 // The value is given as text, and the trailing zero has to survive: the expected
                 // content is 12.50, not 12.5.
                 value->SetDecimalString(QStringLiteral("12.50"));
                 a.SetText(std::move(value));
                 a.SetcurrencyID(QStringLiteral("TRY"));
             }));
         }),
         "HEADER", "{PAYABLE_AMOUNT[@currencyID=TRY]=12.50, TO=pk}"},
        {&F::HEADER2::StaticType, On<F::HEADER2>([](auto& r) {
             r.SetTO_(QStringLiteral("pk"));
             // TYPE is what this row adds to HEADER2. The element is still called HEADER, so a
             // reader of the XML cannot tell the two classes apart by the element name.
             r.SetTYPE_(QStringLiteral("SENDERENVELOPE"));
         }),
         "HEADER", "{TO=pk, TYPE=SENDERENVELOPE}"},
        {&F::USERCONTENT::StaticType, On<F::USERCONTENT>([](auto& r) {
             // Binary text is written as base64. The three bytes of ABC make 24 bits, which is
             // exactly four characters, so QUJD needs no padding.
             r.SetText(QByteArray("ABC"));
             r.SetTYPE_(F::USERCONTENTTYPE::CANCELUSER);
         }),
         "USERCONTENT", "[@TYPE=CANCELUSER]=QUJD"},
        {&F::GetUserListBinaryRequest2::StaticType,
         On<F::GetUserListBinaryRequest2>([](auto& r) { r.SetTYPE_(F::TYPE_::XML); }), "GetUserListBinaryRequest",
         "{REQUEST_HEADER, TYPE=XML}"},
        {&F::ELEMENT::StaticType, {}, "ELEMENT", "{TYPE, UUID}"},
        {&F::GetEnvelopeStatusRequest2::StaticType, On<F::GetEnvelopeStatusRequest2>([](auto& r) {
             F::Array_Of_ENVELOPE3 envelopes;
             // Two entries with different identifiers show that both the number and the order of
             // the items are kept: e-1 comes before e-2. The identifier is an attribute, so the
             // ENVELOPE elements have no children.
             for (const char* id : {"e-1", "e-2"})
                 envelopes.Add(Make<F::ENVELOPE3>([id](auto& x) { x.SetINSTANCEIDENTIFIER(QString::fromLatin1(id)); }));
             r.SetENVELOPE(std::move(envelopes));
         }),
         "GetEnvelopeStatusRequest",
         "{REQUEST_HEADER, ENVELOPE[@INSTANCEIDENTIFIER=e-1], ENVELOPE[@INSTANCEIDENTIFIER=e-2]}"},
        {&F::GetInvoiceStatusAllRequest2::StaticType, On<F::GetInvoiceStatusAllRequest2>([](auto& r) {
             // A list of plain strings repeats the member's element once per string, again without
             // an element around them. Three strings give three UUID elements in list order.
             r.SetUUID({"u-1", "u-2", "u-3"});
         }),
         "GetInvoiceStatusAllRequest", "{REQUEST_HEADER, UUID=u-1, UUID=u-2, UUID=u-3}"},
        // The tax authority's request has no header.
        {&F::getAppRespRequest::StaticType,
         On<F::getAppRespRequest>([](auto& r) { r.SetinstanceIdentifier(QStringLiteral("i-1")); }), "getAppRespRequest",
         "{instanceIdentifier=i-1}"},
        {&F::MarkEnvelopeRequest2::StaticType, On<F::MarkEnvelopeRequest2>([](auto& r) {
             r.SetMARK(Make<F::MARK2>([](auto& m) {
                 m.Setvalue(QStringLiteral("READ"));
                 // The envelopes sit inside MARK and not beside it, and their class here is
                 // ENVELOPE2, whereas the status request above takes ENVELOPE3. Both are written
                 // as ENVELOPE.
                 F::Array_Of_ENVELOPE2 envelopes;
                 envelopes.Add(Make<F::ENVELOPE2>([](auto& x) { x.SetINSTANCEIDENTIFIER(QStringLiteral("e-9")); }));
                 m.SetENVELOPE(std::move(envelopes));
             }));
         }),
         "MarkEnvelopeRequest", "{REQUEST_HEADER, MARK[@value=READ]{ENVELOPE[@INSTANCEIDENTIFIER=e-9]}}"},
    });
}

// Most of these rows are about order and optional members. SendDespatchResponseRequest2 has no
// setup and still writes STATUS=KABUL, so an answer whose status was not set goes out with that
// value.
TEST(IzibizMessages, EDespatchMembersOnTheWire) {
    namespace I = EIrsaliyeServis_IZIBIZ;
    CheckCases({
        // API_KEY is the header's last element.
        {&I::REQUEST_HEADERType::StaticType, On<I::REQUEST_HEADERType>([](auto& r) {
             r.SetSESSION_ID(QStringLiteral("s"));
             r.SetAPI_KEY(QStringLiteral("k"));
             // The attributes are set after API_KEY but are written before it, between SESSION_ID
             // and API_KEY.
             I::Array_Of_ATTRIBUTESTYPE attributes;
             attributes.Add(Make<I::ATTRIBUTESTYPE>([](auto& a) { a.SetNAME_(QStringLiteral("n")); }));
             r.SetATTRIBUTES(std::move(attributes));
         }),
         "REQUEST_HEADERType", "{SESSION_ID=s, ATTRIBUTES[@NAME=n], API_KEY=k}"},
        {&I::SendDespatchAdviceRequest2::StaticType, On<I::SendDespatchAdviceRequest2>([](auto& r) {
             r.SetREQUEST_HEADER(Make<I::REQUEST_HEADERType>());
             I::Array_Of_DESPATCHADVICE advices;
             advices.Add(Make<I::DESPATCHADVICE>());
             r.SetDESPATCHADVICE(std::move(advices));
         }),
         "SendDespatchAdviceRequest", "{REQUEST_HEADER{SESSION_ID}, DESPATCHADVICE}"},
        {&I::SendDespatchAdviceRequest2::StaticType, On<I::SendDespatchAdviceRequest2>([](auto& r) {
             r.SetREQUEST_HEADER(Make<I::REQUEST_HEADERType>());
             // This row differs from the one before only in this call. Without it ID_ASSIGN_FLAG
             // is missing from the message; with it the element appears as false, ahead of
             // DESPATCHADVICE.
             r.SetID_ASSIGN_FLAG(false);
             I::Array_Of_DESPATCHADVICE advices;
             advices.Add(Make<I::DESPATCHADVICE>());
             r.SetDESPATCHADVICE(std::move(advices));
         }),
         "SendDespatchAdviceRequest", "{REQUEST_HEADER{SESSION_ID}, ID_ASSIGN_FLAG=false, DESPATCHADVICE}"},
        // The members of DESPATCHADVICEINFO come before DESPATCHADVICE's own.
        {&I::DESPATCHADVICE::StaticType, On<I::DESPATCHADVICE>([](auto& r) {
             // The setters run in the reverse of the expected order, both for the three child
             // elements and for the two attributes. The expected shape can therefore come only
             // from the declared order, with CONTENT last although it is set first.
             r.SetCONTENT(Make<I::base64Binary>([](auto& b) { b.SetText(QByteArray("ABC")); }));
             r.SetRECEIPTADVICEHEADER(Make<I::RECEIPTADVICEHEADER>());
             r.SetDESPATCHADVICEHEADER(Make<I::DESPATCHADVICEHEADER>());
             r.SetDIRECTION(QStringLiteral("OUT"));
             r.SetID(QStringLiteral("IRS1"));
         }),
         "DESPATCHADVICE", "[@ID=IRS1 @DIRECTION=OUT]{DESPATCHADVICEHEADER, RECEIPTADVICEHEADER, CONTENT=QUJD}"},
        {&I::PARTINFO::StaticType, On<I::PARTINFO>([](auto& r) {
             r.SetVKN(QStringLiteral("1"));
             r.SetIDENTIFIER(QStringLiteral("2"));
             r.SetALIAS(QStringLiteral("3"));
         }),
         "PARTINFO", "[@VKN=1 @IDENTIFIER=2 @ALIAS=3]"},
        {&I::SENDER2::StaticType, On<I::SENDER2>([](auto& r) {
             // SENDER2 has lower-case attribute names where PARTINFO above has upper-case ones.
             // XML names are case-sensitive, so vkn and VKN are different attributes and the two
             // spellings must not be unified.
             r.Setvkn(QStringLiteral("1"));
             r.Setalias(QStringLiteral("3"));
         }),
         "SENDER", "[@vkn=1 @alias=3]"},
        {&I::SendDespatchResponseRequest2::StaticType,
         {},
         "SendDespatchResponseRequest",
         "{REQUEST_HEADER, DESPATCHADVICE, STATUS=KABUL}"},
        // Three classes, one element name and the same twelve members.
        {&I::SEARCH_KEY::StaticType, On<I::SEARCH_KEY>([](auto& r) { r.SetTO_(QStringLiteral("t")); }), "SEARCH_KEY",
         "{TO=t}"},
        {&I::SEARCH_KEY2::StaticType, On<I::SEARCH_KEY2>([](auto& r) { r.SetCONTENT_TYPE(I::CONTENT_TYPE::PDF); }),
         "SEARCH_KEY", "{CONTENT_TYPE=PDF}"},
        {&I::SEARCH_KEY3::StaticType, On<I::SEARCH_KEY3>([](auto& r) { r.SetTO_(QStringLiteral("t")); }), "SEARCH_KEY",
         "{TO=t}"},
        {&I::USERCONTENT::StaticType, On<I::USERCONTENT>([](auto& r) { r.SetTYPE_(I::USERCONTENTTYPE::PROCESSUSER); }),
         "USERCONTENT", "[@TYPE=PROCESSUSER]"},
        {&I::GetDespatchAdviceStatusRequest2::StaticType, On<I::GetDespatchAdviceStatusRequest2>([](auto& r) {
             r.SetUUID({"a", "b", "c"});
         }),
         "GetDespatchAdviceStatusRequest", "{REQUEST_HEADER, UUID=a, UUID=b, UUID=c}"},
    });
}

// Here the untouched objects matter as much as the filled ones: INVOICE_PROPERTIES writes
// EARSIV_FLAG=Y by itself, and EARSIV_PROPERTIES writes EARSIV_TYPE=INTERNET although its row does
// not set it.
TEST(IzibizMessages, EArchiveMembersOnTheWire) {
    namespace E = EArsivServis_IZIBIZ;
    CheckCases({
        {&E::GetEArchiveInvoiceListRequest2::StaticType, {}, "GetEArchiveInvoiceListRequest", "{REQUEST_HEADER}"},
        {&E::GetEArchiveInvoiceListRequest2::StaticType,
         On<E::GetEArchiveInvoiceListRequest2>([](auto& r) { r.SetREPORT_ID_(7); }), "GetEArchiveInvoiceListRequest",
         "{REQUEST_HEADER, REPORT_ID=7}"},
        {&E::MARK::StaticType, On<E::MARK>([](auto& r) {
             r.Setvalue(QStringLiteral("okundu"));
             // The class is EARCHIVEINV but the element takes the member's name, EARCHIVE_INVOICE.
             // Two untouched entries give two empty elements.
             E::Array_Of_EARCHIVEINV invoices;
             invoices.Add(Make<E::EARCHIVEINV>());
             invoices.Add(Make<E::EARCHIVEINV>());
             r.SetEARCHIVE_INVOICE(std::move(invoices));
         }),
         "MARK", "[@value=okundu]{EARCHIVE_INVOICE, EARCHIVE_INVOICE}"},
        {&E::GetEArchiveInvoiceStatusRequest2::StaticType, On<E::GetEArchiveInvoiceStatusRequest2>([](auto& r) {
             r.SetUUID({"a", "b"});
         }),
         "GetEArchiveInvoiceStatusRequest", "{REQUEST_HEADER, UUID=a, UUID=b}"},
        {&E::ArchiveInvoiceCopyRequest2::StaticType, On<E::ArchiveInvoiceCopyRequest2>([](auto& r) {
             // PORTAL_DIRECTION is not set here and still closes the message as an empty element,
             // after both INVOICE_UUID elements.
             r.SetINVOICE_UUID({"a", "b"});
         }),
         "ArchiveInvoiceCopyRequest", "{REQUEST_HEADER, INVOICE_UUID=a, INVOICE_UUID=b, PORTAL_DIRECTION}"},
        {&E::EARSIV_PROPERTIES::StaticType, On<E::EARSIV_PROPERTIES>([](auto& r) {
             r.SetEARSIV_EMAIL_FLAG(E::FLAG_VALUE::N);
             r.SetEARSIV_EMAIL({"a@b.c", "d@e.f"});
             r.SetVALIDATION_FLAG(E::FLAG_VALUE::Y);
         }),
         "EARSIV_PROPERTIES",
         "{EARSIV_TYPE=INTERNET, EARSIV_EMAIL_FLAG=N, EARSIV_EMAIL=a@b.c, EARSIV_EMAIL=d@e.f, VALIDATION_FLAG=Y}"},
        {&E::INVOICE_PROPERTIES::StaticType,
         {},
         "INVOICE_PROPERTIES",
         "{EARSIV_FLAG=Y, EARSIV_PROPERTIES, INVOICE_CONTENT}"},
        {&E::INVOICE_PROPERTIES::StaticType,
         On<E::INVOICE_PROPERTIES>([](auto& r) { r.SetARCHIVE_NOTE(QStringLiteral("not")); }), "INVOICE_PROPERTIES",
         "{EARSIV_FLAG=Y, EARSIV_PROPERTIES, ARCHIVE_NOTE=not, INVOICE_CONTENT}"},
        // The named content arrays are one element holding their items.
        {&E::ArchiveInvoiceExtendedRequest2::StaticType, On<E::ArchiveInvoiceExtendedRequest2>([](auto& r) {
             // The array type itself is named ArchiveInvoiceExtendedContent, and so is the element
             // that holds the items. Its single untouched entry has the same shape as the
             // INVOICE_PROPERTIES row without a setup.
             E::ArchiveInvoiceExtendedContent content;
             content.Add(Make<E::INVOICE_PROPERTIES>());
             r.SetArchiveInvoiceExtendedContent(std::move(content));
         }),
         "ArchiveInvoiceExtendedRequest",
         "{REQUEST_HEADER, ArchiveInvoiceExtendedContent{INVOICE_PROPERTIES{EARSIV_FLAG=Y, EARSIV_PROPERTIES, "
         "INVOICE_CONTENT}}}"},
        {&E::DOCUMENT::StaticType, On<E::DOCUMENT>([](auto& r) { r.SetDOC_TYPE(E::DOC_TYPE::GIB_YEVMIYE_BERATI); }),
         "DOCUMENT", "{DONEM, DOC_NAME, DOC_TYPE=GIB YEVMIYE BERATI}"},
        {&E::GENERIC_CONTENT::StaticType,
         {},
         "GENERIC_CONTENT",
         "{FILE_NAME, ARCHIVE_TYPE, FILE_TYPE, PARSE_FLAG, OVERRIDE}"},
        {&E::GENERIC_CONTENT::StaticType, On<E::GENERIC_CONTENT>([](auto& r) {
             r.SetOVERRIDE_(QStringLiteral("Y"));
             // DIRECTION is absent from the untouched object in the previous row. Once set it
             // takes its declared place before PARSE_FLAG, not a place at the end.
             r.SetDIRECTION(QStringLiteral("IN"));
             E::Array_Of_base64Binary content;
             content.Add(Make<E::base64Binary>([](auto& b) { b.SetText(QByteArray("ABC")); }));
             r.SetCONTENT(std::move(content));
         }),
         "GENERIC_CONTENT", "{FILE_NAME, ARCHIVE_TYPE, FILE_TYPE, DIRECTION=IN, PARSE_FLAG, OVERRIDE=Y, CONTENT=QUJD}"},
        {&E::IdentifierType::StaticType,
         On<E::IdentifierType>([](auto& r) { r.SetText(QStringLiteral("urn:oid:1.2")); }), "IdentifierType",
         "=urn:oid:1.2"},
        {&E::IdentifierType::StaticType, On<E::IdentifierType>([](auto& r) {
             r.SetText(QStringLiteral("urn:oid:1.2"));
             // The qualifier is an optional attribute: the row before has the same text and no
             // attribute at all, not an empty one.
             r.SetQualifier(E::QualifierType::OIDAsURN);
         }),
         "IdentifierType", "[@Qualifier=OIDAsURN]=urn:oid:1.2"},
        {&E::base64Binary::StaticType, On<E::base64Binary>([](auto& r) { r.SetText(QByteArray("ABC")); }),
         "base64Binary", "=QUJD"},
        {&E::base64Binary::StaticType, On<E::base64Binary>([](auto& r) {
             r.SetText(QByteArray("ABC"));
             r.SetcontentType(QStringLiteral("text/plain"));
         }),
         "base64Binary", "[@contentType=text/plain]=QUJD"},
        {&E::REQUEST_HEADERType::StaticType, On<E::REQUEST_HEADERType>([](auto& r) {
             E::Array_Of_ATTRIBUTESTYPE attributes;
             // Three entries and a later SetSIGN_STATUS check repetition and order together:
             // SIGN_STATUS=NOSIGN is expected before all three ATTRIBUTES elements.
             for (const char* name : {"a", "b", "c"})
                 attributes.Add(Make<E::ATTRIBUTESTYPE>([name](auto& a) { a.SetNAME_(QString::fromLatin1(name)); }));
             r.SetATTRIBUTES(std::move(attributes));
             r.SetSIGN_STATUS(E::SIGN_STATUS::NOSIGN);
         }),
         "REQUEST_HEADERType",
         "{SESSION_ID, SIGN_STATUS=NOSIGN, ATTRIBUTES[@NAME=a], ATTRIBUTES[@NAME=b], ATTRIBUTES[@NAME=c]}"},
        {&E::REQUEST_RETURNType::StaticType, On<E::REQUEST_RETURNType>([](auto& r) {
             r.SetCLIENT_TXN_ID(QStringLiteral("c"));
             // The smallest 32-bit int is written as a subtraction because 2147483648 does not fit
             // an int, so negating that literal would not be an int expression. The wire must show
             // -2147483648 in full. INTL_TXN_ID=0 appears without being set.
             r.SetRETURN_CODE(-2147483647 - 1);
         }),
         "REQUEST_RETURNType", "{INTL_TXN_ID=0, CLIENT_TXN_ID=c, RETURN_CODE=-2147483648}"},
    });
}

// The header's and the return record's client transaction identifiers are types of their own, both registered as
// "CLIENT_TXN_ID" in the entity namespace, the header's first.
TEST(IzibizMessages, ClientTransactionIdentifierTypes) {
    namespace E = EArsivServis_IZIBIZ;
    const QString entity = QStringLiteral("http://izibiz.invalid/ei/entity");
    EXPECT_EQ(RemTypeRegistry().XMLName(&E::TypeInfo_CLIENT_TXN_ID2), QStringLiteral("CLIENT_TXN_ID"));
    EXPECT_EQ(RemTypeRegistry().Namespace(&E::TypeInfo_CLIENT_TXN_ID2), entity);
    // Both types answer to this namespace and name, so the lookup can return only one of them, and
    // it is the one registered first. CLIENT_TXN_ID2 cannot be found this way.
    EXPECT_EQ(RemTypeRegistry().URIToInfo(entity, QStringLiteral("CLIENT_TXN_ID")), &E::TypeInfo_CLIENT_TXN_ID);
    // Since the name lookup is ambiguous, the member's declared type has to lead to the right one.
    // Index 1 is the member after the first in each class, so a member inserted ahead of it would
    // shift what these two lines compare.
    EXPECT_EQ(E::REQUEST_RETURNType::StaticType.Members[1].Type, &E::TypeInfo_CLIENT_TXN_ID2);
    EXPECT_EQ(E::REQUEST_HEADERType::StaticType.Members[1].Type, &E::TypeInfo_CLIENT_TXN_ID);
}

// Reads XML back into objects. The target type is passed to XmlToObject, and the members are found
// by their registered names, including enumeration values whose XML text differs from the C++
// enumerator.
TEST(IzibizMessages, ReadingByDeclaredNames) {
    namespace E = EArsivServis_IZIBIZ;
    const TSoapSerializer serializer(RemTypeRegistry());
    // Only the prefix a is bound, so the root is in the archive namespace while the child
    // elements, written without a prefix, are in none. Reading has to accept them like that.
    const QByteArray ns = "xmlns:a=\"http://izibiz.invalid/ei/wsdl/archive\"";

    const auto document = serializer.XmlToObject(
        "<a:DOCUMENT " + ns +
            "><DONEM>202401</DONEM><DOC_NAME>d</DOC_NAME><DOC_TYPE> DEFTER RAPORU </DOC_TYPE></a:DOCUMENT>",
        &E::DOCUMENT::StaticType);
    // Spaces around the text are dropped but the one inside counts: " DEFTER RAPORU " becomes
    // DEFTER_RAPORU. The cast relies on the object being of the type that was passed in.
    EXPECT_EQ(static_cast<E::DOCUMENT*>(document.get())->DOC_TYPE(), E::DOC_TYPE::DEFTER_RAPORU);
    // The C++ spelling with an underscore is not a value on the wire, so it must raise an error
    // and not quietly leave a default in DOC_TYPE.
    EXPECT_THROW(serializer.XmlToObject("<a:DOCUMENT " + ns + "><DOC_TYPE>DEFTER_RAPORU</DOC_TYPE></a:DOCUMENT>",
                                        &E::DOCUMENT::StaticType),
                 ESOAPDomConvertError);

    // Repeated "INVOICE" elements of the report answer are REPORT_INVOICE objects; its report list is absent.
    const auto report = serializer.XmlToObject(
        "<a:GetEArchiveReportResponse " + ns +
            "><INVOICE><INVOICE_ID>EAR1</INVOICE_ID><INVOICE_DATE>2024-03-01</"
            "INVOICE_DATE><CDATE>2024-03-01T10:00:00Z</CDATE><PAYABLE_AMOUNT>1180</PAYABLE_AMOUNT></"
            "INVOICE><INVOICE><INVOICE_ID>EAR2</INVOICE_ID></INVOICE><ERROR_TYPE><ERROR_CODE>-1</ERROR_CODE></"
            "ERROR_TYPE></a:GetEArchiveReportResponse>",
        &E::GetEArchiveReportResponse::StaticType);
    // This pointer only looks into the object owned by report, so report has to stay alive for the
    // checks below.
    const auto* typed = static_cast<E::GetEArchiveReportResponse*>(report.get());
    // An absent array is told apart by its Specified flag, yet its getter can still be called and
    // gives a length of 0.
    EXPECT_FALSE(typed->REPORT_Specified());
    EXPECT_EQ(typed->REPORT().Length(), 0);
    // ASSERT ends the test here if the count is wrong, because the lines below index entries 0 and
    // 1.
    ASSERT_EQ(typed->INVOICE().Length(), 2);
    EXPECT_EQ(typed->INVOICE()[0]->RemotableType(), &E::REPORT_INVOICE::StaticType);
    EXPECT_EQ(typed->INVOICE()[0]->PAYABLE_AMOUNT(), 1180);
    // Compared in its XML form: a date read without a time zone has to come out again without one.
    EXPECT_EQ(typed->INVOICE()[0]->INVOICE_DATE()->NativeToXS(), QStringLiteral("2024-03-01"));
    EXPECT_EQ(typed->INVOICE()[1]->INVOICE_ID(), QStringLiteral("EAR2"));
    EXPECT_EQ(typed->ERROR_TYPE()->ERROR_CODE(), -1);

    // The e-invoice unit's Login answers with REQUEST_RETURN, SESSION_ID and ERROR_TYPE; without an error record
    // it reports none.
    namespace F = EFaturaServis_IZIBIZ;
    const auto login = serializer.XmlToObject(
        "<w:LoginResponse "
        "xmlns:w=\"http://izibiz.invalid/ei/wsdl\"><REQUEST_RETURN><INTL_TXN_ID>3</INTL_TXN_ID><RETURN_CODE>0</"
        "RETURN_CODE></REQUEST_RETURN><SESSION_ID>S</SESSION_ID></w:LoginResponse>",
        &F::LoginResponse2::StaticType);
    const auto* answer = static_cast<F::LoginResponse2*>(login.get());
    EXPECT_EQ(answer->REQUEST_RETURN()->INTL_TXN_ID(), 3);
    EXPECT_EQ(answer->SESSION_ID(), QStringLiteral("S"));
    EXPECT_FALSE(answer->ERROR_TYPE_Specified());
    // A missing object member reads as null, unlike the missing array above, which reads as empty.
    // Callers must check before they follow this pointer.
    EXPECT_EQ(answer->ERROR_TYPE(), nullptr);
}

} // namespace
