// Calls on the DTP integrator's SOAP 1.2 ports against a stub server on 127.0.0.1: the request of every operation
// (content type with the action, no SOAPAction header, the operation's element with its parameters in order), a
// recorded answer per port read into its classes, array results, and faults.

#include "EFaturaServis_DTP.h"
#include "EIrsaliyeServis_DTP.h"
#include "EdocTest.h"

#include "platform/soap/Invoker.h"
#include "platform/soap/Transport.h"
#include "support/soapstub/SoapStub.h"
#include "support/soapstub/SoapValues.h"

#include <gtest/gtest.h>

using namespace soap;
using edoctest::Fixture;

namespace {

// Content type put on the stubbed answers below, faults included. It marks them as SOAP 1.2, so it
// has to agree with the envelope namespace of the body sent with it.
const QByteArray kSoap12 = "application/soap+xml; charset=utf-8";

// An operation and the names its parameters travel under, in order.
struct TWrappedCase {
    // Used twice by Wrapped: as the tail of the action and as the local name of the request
    // element, so one spelling governs both.
    const char* Operation;
    // Names separated by single spaces. Order and letter case both count, since XML names are case
    // sensitive: "Ticket" and "ticket" describe different elements.
    const char* Params;
};

// The wrapped requests of a DTP port: action "http://tempuri.org/<Operation>", one element named after the
// operation, its children in the port's namespace.
QList<edoctest::TOperationCase> Wrapped(std::initializer_list<TWrappedCase> cases) {
    // Holds one expectation per row, in the order of the rows given.
    QList<edoctest::TOperationCase> out;
    for (const TWrappedCase& c : cases) {
        // Starts afresh for each operation, so the children of one row cannot leak into the next.
        QStringList children;
        // Empty parts are skipped, so an empty list or a doubled space adds no nameless "port:"
        // child. An operation without parameters would come out as an element with empty
        // parentheses.
        for (const QString& name : QString::fromUtf8(c.Params).split(u' ', Qt::SkipEmptyParts))
            children << u"port:" + name;
        const QString op = QString::fromUtf8(c.Operation);
        out.append({c.Operation, edoctest::kTempuri + op, u"port:" + op + u'(' + children.join(u' ') + u')'});
    }
    return out;
}

// The rows spell the contract out by hand, so a changed name or a swapped parameter in the unit
// shows up as a difference. Letter case varies between operations and must be kept: GetInvoice
// takes "UUID" but GetInvoiceHTML takes "uuid", and GetInvoicePDFByInvoiceId takes "ticket" where
// GetInvoicePDF takes "Ticket". Making them uniform would describe other requests.
TEST(DtpCalls, EInvoiceRequests) {
    // The unit is passed whole, next to the table, so the operations it declares and the rows
    // written here can be held against each other. An operation added to the unit belongs in this
    // table too.
    edoctest::CheckEveryOperation(
        EFaturaServis_DTP::Unit,
        Wrapped({
            {"GetAvailableApplicationResponses", "Ticket CorporateCode"},
            {"SendApplicationResponse", "Ticket UUID CorporateCode ApplicationResponseData"},
            {"SendMailQueueAgainResponse", "Ticket UUID CorporateCode ReceiverEmail"},
            {"SendInvoiceData", "Ticket FileType InvoiceRawData CorporateCode MapCode ReceiverPostboxName"},
            {"SendEArchiveData", "Ticket FileType InvoiceRawData CorporateCode MapCode"},
            {"SendBase64StringEArchiveData", "Ticket FileType InvoiceRawData CorporateCode MapCode"},
            {"ReSendInvoiceData", "Ticket UUID FileType InvoiceRawData CorporateCode MapCode ReceiverPostboxName"},
            {"SendInvoiceDataWithTemplateCode",
             "Ticket FileType InvoiceRawData CorporateCode MapCode ReceiverPostboxName TemplateCode"},
            {"SendEArchiveDataWithTemplateCode", "Ticket FileType InvoiceRawData CorporateCode MapCode TemplateCode"},
            {"SendBase64StringEArchiveDataWithTemplateCode",
             "Ticket FileType InvoiceRawData CorporateCode MapCode TemplateCode"},
            {"CancelEArchiveInvoice", "Ticket Value Type TotalAmount CancelDate"},
            {"CancelInvoiceNumber", "Ticket ReceiptBarcode Year"},
            {"CancelEArchiveInvoiceStringDate", "Ticket Value Type TotalAmount CancelDate"},
            {"CancelEArchiveInvoiceStringDateAndAmount", "Ticket Value Type TotalAmount CancelDate"},
            {"SendBase64StringInvoice", "Ticket FileType InvoiceRawData CorporateCode MapCode ReceiverPostboxName"},
            {"SendBase64StringInvoiceWithTemplateCode",
             "Ticket FileType InvoiceRawData CorporateCode MapCode ReceiverPostboxName TemplateCode"},
            {"SendXmlInvoice", "Ticket InvoiceRawData CorporateCode MapCode ReceiverPostboxName"},
            {"SendUBLInvoice", "Ticket InvoiceRawData CorporateCode MapCode ReceiverPostboxName"},
            {"UploadFromArchiveOutgoing", "Ticket InvoiceRawData CorporateCode ReceiverPostboxName"},
            {"UploadFromArchiveUBLOutgoing", "Ticket InvoiceRawData CorporateCode ReceiverPostboxName"},
            {"UploadFromArchiveEnvelopeOutgoing", "Ticket Envelope CorporateCode"},
            {"UploadFromArchiveIncoming", "Ticket data instanceidentifier CorporateCode"},
            {"UploadFromArchiveUBLIncoming", "Ticket Ubl instanceidentifier CorporateCode"},
            {"UploadFromArchiveEnvelopeIncoming", "Ticket Envelope CorporateCode"},
            {"SendCumulativeInvoiceData", "Ticket FileType InvoiceRawData CorporateCode MapCode ReceiverPostboxName"},
            {"CheckGibStatus", "Ticket Guid GuidType"},
            {"GetEInvoiceSenderListUpdates", "Ticket StartDate EndDate"},
            {"GetEInvoiceReceiverListUpdates", "Ticket StartDate EndDate"},
            {"AcceptInvoice", "Ticket UUID"},
            {"RejectInvoice", "Ticket UUID Description"},
            {"RejectInvoiceWithNotify", "Ticket UUID Description NotifyType"},
            {"CheckInvoiceState", "Ticket UUID"},
            {"GetAvailableInvoiceReturnStatus", "Ticket UUID"},
            {"GetInvoiceByInvoiceID", "Ticket InvoiceID Direction"},
            {"GetInboundInvoiceByMapCode", "Ticket UUID MapCode"},
            {"CheckEArchiveInvoiceState", "Ticket InvoiceNumber InvoiceNumberType"},
            {"CheckEArchiveReportState", "Ticket ReportNo"},
            {"DeleteEArchiveInvoice", "Ticket InvoiceNumber InvoiceNumberType"},
            {"DeleteEArchiveReport", "Ticket ReportNo"},
            {"CheckInvoiceStateWithReconciliationID", "Ticket ReconciliationId"},
            {"CheckEnvelopeState", "Ticket InstanceIdentifier"},
            {"GetEnvelope", "Ticket ReferenceId EnvelopeDownloadDocumentType"},
            {"GetAvailableInvoices", "Ticket CorporateCode"},
            {"GetAvailableInvoicesPW", "Ticket ErpCode LoginName direction"},
            {"GetAvailableCompletedInvoices", "Ticket CorporateCode"},
            {"GetAvailableInvoicesByDate", "Ticket CorporateCode StartDate EndDate"},
            {"GetAvailableInvoicesWithDate", "Ticket CorporateCode StartDate EndDate"},
            {"GetIncomingInvoicesByIssueDate", "Ticket CorporateCode StartDate EndDate"},
            {"GetEArchiveReportList", "Ticket CorporateCode"},
            {"GetEArchiveReportListWithPeriod", "Ticket CorporateCode Year Month listType"},
            {"GetInvoice", "Ticket UUID"},
            {"GetInvoicePW", "Ticket UUID direction"},
            {"GetInvoiceAllDirection", "Ticket UUID"},
            {"GetInvoicePDF", "Ticket UUID"},
            {"GetInvoicePDFByInvoiceId", "ticket InvoiceId Direction"},
            {"GetInvoicePDFByInvoiceIdWithoutDirection", "ticket InvoiceId"},
            {"GetInvoiceImage", "Ticket UUID ImageFormat"},
            {"GetInvoiceTemplate", "Ticket TemplateCode InvoiceType"},
            {"GetEArchiveInvoice", "Ticket Value ValueType FileType"},
            {"GetEArchiveIncomingInvoice", "Ticket Value ValueType FileType"},
            {"GetEArchiveReport", "Ticket ReportNo FileType"},
            {"GetInvoiceXML", "Ticket UUID"},
            {"GetInvoiceXMLWithOutFlag", "Ticket UUID"},
            {"GetInvoiceWithOutFlag", "Ticket UUID"},
            {"CheckTaxIdListFromExcelFile", "Ticket FileData FileName"},
            {"CheckCustomerTaxId", "Ticket TaxIdOrPersonalId"},
            {"CheckCustomerTaxIdbyDate", "Ticket TaxIdOrPersonalId issueDate"},
            {"GetTaxIdListbyDate", "Ticket StartDate"},
            {"GetEInvoiceCustomerListByDate", "Ticket StartDate"},
            {"GetEInvoiceCustomerFullList", "Ticket"},
            {"GetFormsAuthenticationTicket", "CorporateCode LoginName Password"},
            {"GetFormsAuthenticationTicketPW", "ErpCode LoginName Password"},
            {"CancelInvoice", "Ticket UUID"},
            {"ReSendInvoice", "Ticket UUID"},
            {"GetInvoiceSummary", "Ticket"},
            {"GetInvoiceSummaryWithDate", "Ticket startDate endDate"},
            {"GetInvoiceCountWithDate", "Ticket startDate endDate dateType getDraftInvoiceCount withStatus"},
            {"GetCustomerDifferenceXml", "Ticket xmlData"},
            {"GetCustomerDifferenceBase64Xml", "Ticket xmlData"},
            {"LogServerStatus", "accessDate corpCode message messageDescriptor"},
            {"GetAvailableSentInvoicesByDate", "Ticket CorporateCode StartDate EndDate"},
            {"GetAvailableSentInvoicesByIssueDate", "Ticket CorporateCode StartDate EndDate"},
            {"ProcessDataWithCode", "Ticket fileContent fileType code direction"},
            {"GetHashOfInvoice", "Ticket UUID InvoiceDirection"},
            {"GetEArchiveInvoicesByDate", "Ticket StartDate EndDate"},
            {"GetEArchiveInvoicesWithDate", "Ticket StartDate EndDate"},
            {"GetEArchiveInvoicesWithIssueDateAndTaxNumber", "Ticket StartDate EndDate TaxId"},
            {"GetInvoiceHTML", "Ticket uuid direction"},
            {"GetEArchiveInvoicesByReportNo", "ticket reportNo"},
            {"SendInvoiceAsEmail", "ticket sender receiver uuid direction"},
            {"GetNewInvoiceId", "Ticket TemplateCode Year InvoiceType reconciliationid"},
            {"GetReconciliationEArchiveByDate", "Ticket CorporateCode eArchiveInvoices StartDate EndDate"},
            {"GetReconciliationEArchiveByDateExtended",
             "Ticket CorporateCode eArchiveInvoices StartDate EndDate StoreNumber WorkStation"},
            {"GetGTBRefAndRegisterNumber", "Ticket invoiceuuid"},
            {"SendTaxFreeInvoiceData", "Ticket InvoiceRawData CorporateCode TemplateCode"},
            {"CancelInvoiceDataForTaxFree", "Ticket UUID CancelInvoiceDateTime ExpenseSlipNumber ExpenseSlipDate"},
            {"UploadFromArchiveEArchive", "Ticket FileType InvoiceRawData CorporateCode"},
            {"UploadFromArchiveEArchiveReport", "Ticket reportData CorporateCode"},
            {"GetIncomingInvoiceBranchInfo", "Ticket Invoices"},
            {"UpdateEnvelopeStatusFromGib", "Ticket UUID"},
            {"OutSidersSendEmail", "ticket message"},
            {"PartnerAndCorporateContourInfo", "ticket partnerCode corporateCode productName"},
            {"CorporateContourInfo", "ticket corporateCode productName"},
            {"UsingCountsForPartner", "ticket partnerCode beginDate endDate productName"},
        }));
}

// The same check for the despatch unit, with its own mix of spellings:
// SendDespatchDataWithTemplateCode takes "receiverPostboxName", while
// SendReceiptAdviceDataWithTemplateCode takes "ReceiverPostboxName". Operation names are likewise
// matched letter for letter, because they form both the action and the element.
TEST(DtpCalls, EDespatchRequests) {
    // GetFormsAuthenticationTicket is the one row here without a Ticket parameter: it takes the
    // login data and is the call that yields the ticket.
    edoctest::CheckEveryOperation(
        EIrsaliyeServis_DTP::Unit,
        Wrapped({
            {"GetFormsAuthenticationTicket", "CorporateCode LoginName Password"},
            {"SendDespatchData", "Ticket FileType despatchRawData CorporateCode MapCode ReceiverPostboxName"},
            {"SendDespatchDataWithOutComplexType",
             "Ticket FileType despatchRawData CorporateCode MapCode ReceiverPostboxName"},
            {"SendDespatchDataWithTemplateCode",
             "Ticket FileType despatchRawData CorporateCode MapCode receiverPostboxName templateCode"},
            {"SendDespatchDataWithTemplateCodeWithOutComplexType",
             "Ticket FileType despatchRawData CorporateCode MapCode receiverPostboxName templateCode"},
            {"SendReceiptAdviceData", "Ticket FileType despatchRawData CorporateCode MapCode ReceiverPostboxName"},
            {"SendReceiptAdviceDataWithOutComplexType",
             "Ticket FileType despatchRawData CorporateCode MapCode ReceiverPostboxName"},
            {"SendReceiptAdviceDataWithTemplateCode",
             "Ticket FileType despatchRawData CorporateCode MapCode ReceiverPostboxName templateCode"},
            {"SendReceiptAdviceDataWithTemplateCodeWithOutComplextType",
             "Ticket FileType despatchRawData CorporateCode MapCode ReceiverPostboxName templateCode"},
            {"CheckDespatchState", "Ticket UUID direction"},
            {"CheckDespatchStateWithOutComplexType", "Ticket UUID direction"},
            {"CheckReceiptState", "Ticket UUID direction"},
            {"CheckReceiptStateWithOutComplexType", "Ticket UUID direction"},
            {"GetAvailableDespatches", "Ticket CorporateCode"},
            {"GetAvailableDespatchesWithDate", "Ticket CorporateCode StartDate EndDate"},
            {"GetAvailableReceipts", "Ticket CorporateCode"},
            {"GetAvailableReceiptsWithDate", "Ticket CorporateCode StartDate EndDate"},
            {"GetDespatch", "Ticket Value ValueType direction FileType"},
            {"GetDespatchWithOutFlag", "Ticket Value ValueType direction FileType"},
            {"GetDespatchWithOutComplexType", "Ticket Value ValueType direction FileType"},
            {"GetReceiptAdvice", "Ticket Value ValueType direction FileType"},
            {"GetReceiptAdviceWithOutFlag", "Ticket Value ValueType direction FileType"},
            {"GetReceiptAdviceWithOutComplexType", "Ticket Value ValueType direction FileType"},
            {"CheckCustomerTaxId", "Ticket TaxIdOrPersonalId"},
            {"CheckGibStatus", "Ticket Guid GuidType"},
            {"GetEDespatchCustomerFullList", "Ticket"},
            {"RejectDespatch", "Ticket UUID TemplateCode Description"},
            {"AcceptDespatch", "Ticket UUID TemplateCode Description"},
            {"GetEDespatchCustomerListByDate", "Ticket StartDate"},
            {"GetEDespatchReceiverListUpdates", "Ticket StartDate EndDate"},
            {"GetEDespatchSenderListUpdates", "Ticket StartDate EndDate"},
        }));
}

// The tests on this fixture follow one path: give the stub a reply, make the call, then look at
// what came back, at what was sent through LastCall, or at the log. The reply has to be in place
// before the call, since the call runs to its end before it returns.
class DtpAnswers : public edoctest::TAnswerTest {
protected:
    // The last request's operation element in Shape's form.
    QString LastCall() const {
        // Needs a request to have been made already, because last() has nothing to return on an
        // empty list. The parsed tree is kept in a local so that the node pointers taken from it
        // on the next line stay valid while Shape reads them.
        const std::unique_ptr<TXmlNode> sent = ParseXml(stub.Requests().last().Body);
        // The first child of Body is the operation element. The result reads like "t:Op{t:A=1,
        // t:B}", where a child without text has no equals sign. This is a different notation from
        // the "port:" shapes with parentheses that Wrapped builds. Neither step checks for null,
        // so a request without a Body would crash here instead of failing an expectation.
        return edoctest::Shape(*sent->Child(QStringLiteral("Body"))->FirstChild());
    }
};

// The recorded answer holds two invoices that complement each other: the first has nearly all its
// members filled, the second has few. Together they cover both the reading of values and the state
// of members that were not sent.
TEST_F(DtpAnswers, InvoicesAreReadIntoTheirClasses) {
    using namespace EFaturaServis_DTP;
    stub.Reply(200, kSoap12, Fixture("EFaturaServis_DTP_GetAvailableInvoices.xml"));
    // The port is built on *invoker, so the invoker is declared first. Locals are destroyed in
    // reverse order, which makes the port go before the object it works on.
    auto invoker = Invoker<IntegrationServiceSoap>();
    IntegrationServiceSoap_Proxy port(*invoker);
    // The caller owns the returned pack. The invoice and option pointers taken from it below are
    // plain pointers, used only while the pack is alive.
    const std::unique_ptr<InvoicePackResult> pack =
        port.GetAvailableInvoices(QStringLiteral("bilet-gizli-9"), QStringLiteral("KURUM1"));
    // ASSERT and not EXPECT, because the following lines dereference the pack and the test has to
    // stop here if it is null.
    ASSERT_TRUE(pack);
    EXPECT_EQ(pack->ServiceResult(), Result::Successful);
    EXPECT_EQ(pack->ServiceResultDescription(), QStringLiteral("2 fatura bulundu"));
    EXPECT_EQ(pack->ErrorCode(), 0);
    // Stops the test before the indexing of entries 0 and 1 if the array is shorter than that.
    ASSERT_EQ(pack->Invoices().Length(), 2);

    const InvoiceInfoResult* invoice = pack->Invoices()[0];
    // Guards the two option lookups below in the same way.
    ASSERT_EQ(invoice->Options().Length(), 2);
    // index_ is a value read from the answer and not the position in the array: the option at
    // position 0 carries 1, the one at position 1 carries 2.
    EXPECT_EQ(invoice->Options()[0]->index_(), 1);
    // Text with Turkish letters shows that the answer is decoded as UTF-8; read byte by byte as
    // Latin-1, the first letter would become two characters.
    EXPECT_EQ(invoice->Options()[0]->Key(), QStringLiteral("Şube"));
    EXPECT_EQ(invoice->Options()[0]->Value(), QStringLiteral("Merkez"));
    EXPECT_EQ(invoice->Options()[1]->index_(), 2);
    // This option came without a value. The _Specified flag tells that apart from a value that was
    // sent but empty, which the text alone might not show.
    EXPECT_FALSE(invoice->Options()[1]->Value_Specified());
    EXPECT_EQ(invoice->UUID(), QStringLiteral("0b3f6a1c-7d2e-4c5b-9a8f-1e2d3c4b5a69"));
    EXPECT_EQ(invoice->InvoiceId(), QStringLiteral("DTP2024000000123"));
    // Compared as bytes, with the markup itself as the expected content and no encoded form of it.
    EXPECT_EQ(invoice->ReturnValue(), QByteArray("<Invoice/>"));
    EXPECT_EQ(invoice->StatusDescription(), QStringLiteral("Alıcıya ulaştı"));
    EXPECT_EQ(invoice->StatusCode(), 1300);
    // This amount is a text member, unlike the totals below, so it is compared directly and not
    // through DecimalString.
    EXPECT_EQ(invoice->Payableamount(), QStringLiteral("1192.50"));
    // The time carries no zone and must come back without one. Createdate below is the opposite
    // case: its fraction ".5" and its offset "+03:00" both have to survive, with no conversion to
    // local time or UTC.
    EXPECT_EQ(invoice->Issuetime()->NativeToXS(), QStringLiteral("2024-03-01T14:30:00"));
    EXPECT_EQ(invoice->Partyname(), QStringLiteral("Örnek Gıda Sanayi A.Ş."));
    // The decimals are compared as text because the scale matters: "12.50" and "180.00" keep their
    // trailing zeros, which a floating-point number would drop, and a plain "0" gains none.
    EXPECT_EQ(invoice->AllowanceTotalAmount()->DecimalString(), QStringLiteral("0"));
    EXPECT_EQ(invoice->ChargeTotalAmount()->DecimalString(), QStringLiteral("12.50"));
    EXPECT_EQ(invoice->TaxTotalAmount()->DecimalString(), QStringLiteral("180.00"));
    EXPECT_EQ(invoice->PaymentDueDate(), nullptr); // sent as nil
    EXPECT_EQ(invoice->PaymentMeans(), 42);
    EXPECT_EQ(invoice->Createdate()->NativeToXS(), QStringLiteral("2024-03-01T10:15:30.5+03:00"));
    EXPECT_EQ(invoice->Direction(), Direction::Outgoing);
    // The branch number is text. As an integer, "004" would turn into 4 and lose its leading
    // zeros.
    EXPECT_EQ(invoice->BranchNo(), QStringLiteral("004"));
    EXPECT_FALSE(invoice->BranchName_Specified());

    // Read with few members: what is absent stays unset.
    const InvoiceInfoResult* bare = pack->Invoices()[1];
    // The result of a single invoice is independent of that of the pack: the pack above is
    // Successful while this entry is an Error with code -7. Checking the pack alone would miss it.
    EXPECT_EQ(bare->ServiceResult(), Result::Error);
    // Checks only that the member was present in the answer, not what it contains.
    EXPECT_TRUE(bare->ServiceResultDescription_Specified());
    EXPECT_EQ(bare->ErrorCode(), -7);
    // With no options to read, the array can still be asked for its length and gives 0, so a loop
    // over it needs no null check first.
    EXPECT_EQ(bare->Options().Length(), 0);
    EXPECT_FALSE(bare->UUID_Specified());
    // An absent date ends up as a null pointer, just like the one sent as nil in the first
    // invoice. Code that reads these members has to test the pointer before using it.
    EXPECT_EQ(bare->Issuedate(), nullptr);
    // The first invoice has this date as nil and this one has a value, so the same member is
    // covered both ways.
    EXPECT_EQ(bare->PaymentDueDate()->NativeToXS(), QStringLiteral("2024-04-01T00:00:00"));
    EXPECT_EQ(bare->Createdate(), nullptr);
    EXPECT_EQ(bare->Direction(), Direction::EArchive);

    // The ticket is a credential: sent, never logged.
    EXPECT_EQ(LastCall(), QStringLiteral("t:GetAvailableInvoices{t:Ticket=bilet-gizli-9, t:CorporateCode=KURUM1}"));
    // The call above has shown that the ticket really was sent, which gives its absence from the
    // log a meaning. The value is long and distinctive for the same reason: a ticket such as "T"
    // would be found in ordinary log text.
    EXPECT_FALSE(log.contains("bilet-gizli-9"));
}

// The same path through the despatch port, whose types share names such as Direction and Result
// with the invoice unit. The using directive sits inside the test so that the two sets of names do
// not clash in the file.
TEST_F(DtpAnswers, DespatchesAreReadIntoTheirClasses) {
    using namespace EIrsaliyeServis_DTP;
    stub.Reply(200, kSoap12, Fixture("EIrsaliyeServis_DTP_GetDespatch.xml"));
    auto invoker = Invoker<IntegrationServiceSoap>();
    IntegrationServiceSoap_Proxy port(*invoker);
    // The direction is passed as an enum value and appears in the request as the text "Incoming",
    // as the last check of this test shows.
    const std::unique_ptr<DespatchPackResult> pack =
        port.GetDespatch(QStringLiteral("T"), QStringLiteral("IRS2024000000045"), QStringLiteral("ID"),
                         Direction::Incoming, QStringLiteral("XML"));
    ASSERT_TRUE(pack);
    EXPECT_EQ(pack->ServiceResult(), Result::Successful);
    EXPECT_EQ(pack->ServiceResultDescription(), QStringLiteral("İrsaliye bulundu"));
    // Guards the access to entry 0 below.
    ASSERT_EQ(pack->Despatches().Length(), 1);
    const DespatchInfoResult* despatch = pack->Despatches()[0];
    // Type descriptors are compared by address, so this holds only if the object reports exactly
    // this class as its own.
    EXPECT_EQ(despatch->RemotableType(), &DespatchInfoResult::StaticType);
    EXPECT_EQ(despatch->DespatchId(), QStringLiteral("IRS2024000000045"));
    EXPECT_EQ(despatch->ReturnValue(), QByteArray("<DespatchAdvice/>"));
    EXPECT_EQ(despatch->StatusCode(), 1000);
    EXPECT_EQ(despatch->Despatchadvicetypecode(), QStringLiteral("SEVK"));
    // The member is a date with a time, so midnight is written out in full and not cut down to the
    // day.
    EXPECT_EQ(despatch->Issuedate()->NativeToXS(), QStringLiteral("2024-05-20T00:00:00"));
    EXPECT_EQ(despatch->Partyname(), QStringLiteral("Çağlar Lojistik Ltd. Şti."));
    // Four decimals have to survive; rounding to two, as is usual for money, would give 1234.57.
    EXPECT_EQ(despatch->TotalAmount()->DecimalString(), QStringLiteral("1234.5678"));
    EXPECT_EQ(despatch->Createdate(), nullptr);
    EXPECT_EQ(despatch->Direction(), Direction::Incoming);
    EXPECT_FALSE(despatch->ReferenceNo_Specified());

    EXPECT_EQ(LastCall(), QStringLiteral("t:GetDespatch{t:Ticket=T, t:Value=IRS2024000000045, t:ValueType=ID, "
                                         "t:direction=Incoming, t:FileType=XML}"));
}

// The ticket operation returns text; neither the password nor the ticket reaches the log.
TEST_F(DtpAnswers, TicketIsReturnedAndKeptOutOfTheLog) {
    using namespace EFaturaServis_DTP;
    // The answer is written inline because it is a single text. The default namespace on the outer
    // element also applies to the result element inside it, which therefore needs no xmlns of its
    // own.
    stub.Reply(
        200, kSoap12,
        edoctest::Envelope12("<GetFormsAuthenticationTicketResponse xmlns='http://tempuri.org/'>"
                             "<GetFormsAuthenticationTicketResult>ABC-bilet-42</GetFormsAuthenticationTicketResult>"
                             "</GetFormsAuthenticationTicketResponse>"));
    auto invoker = Invoker<IntegrationServiceSoap>();
    IntegrationServiceSoap_Proxy port(*invoker);
    EXPECT_EQ(port.GetFormsAuthenticationTicket(QStringLiteral("KURUM1"), QStringLiteral("kullanici"),
                                                QStringLiteral("parola-gizli")),
              QStringLiteral("ABC-bilet-42"));
    // Confirms that the password was in the request, so that its absence from the log below is not
    // merely due to it never having been sent.
    EXPECT_TRUE(stub.Requests().last().Body.contains("parola-gizli"));
    // Without this line the two checks below would also pass on an empty log and prove nothing.
    EXPECT_FALSE(log.isEmpty());
    EXPECT_FALSE(log.contains("parola-gizli"));
    // The password travels in the request and the ticket in the answer, so the two checks cover
    // both directions of logging.
    EXPECT_FALSE(log.contains("ABC-bilet-42"));
}

// SendCumulativeInvoiceData answers an array of envelope states, possibly empty.
TEST_F(DtpAnswers, CumulativeSendAnswersAnArray) {
    using namespace EFaturaServis_DTP;
    // One answer and what should be read from it.
    struct Case {
        // The result element alone; the loop wraps it in the response element, whose namespace it
        // inherits.
        QByteArray result;
        // One entry per state, written as identifier, result and error code with spaces between,
        // as in "Z-2 Error 12".
        QStringList identifiers;
    };
    // The first case is a lone empty element, which must read as an array of length 0. In the
    // second, Z-1 has no ErrorCode element and is expected to read as 0, while Z-2 carries 12.
    const Case cases[] = {
        {"<SendCumulativeInvoiceDataResult/>", {}},
        {"<SendCumulativeInvoiceDataResult><EnvelopeStateResult><InstanceIdentifier>Z-1</InstanceIdentifier>"
         "<ServiceResult>Successful</ServiceResult></EnvelopeStateResult><EnvelopeStateResult><InstanceIdentifier>"
         "Z-2</InstanceIdentifier><ServiceResult>Error</ServiceResult><ErrorCode>12</ErrorCode>"
         "</EnvelopeStateResult></SendCumulativeInvoiceDataResult>",
         {"Z-1 Successful 0", "Z-2 Error 12"}},
    };
    // One invoker and one port serve both cases, so the second call also shows that nothing of the
    // first answer is left behind.
    auto invoker = Invoker<IntegrationServiceSoap>();
    IntegrationServiceSoap_Proxy port(*invoker);
    for (const Case& c : cases) {
        // Set anew in each round, before the call that is to receive it.
        stub.Reply(200, kSoap12,
                   edoctest::Envelope12("<SendCumulativeInvoiceDataResponse xmlns='http://tempuri.org/'>" + c.result +
                                        "</SendCumulativeInvoiceDataResponse>"));
        // The array comes back by value and is kept in a local while its elements are read. The
        // three null strings stand for parameters without text; they must still appear in the
        // request.
        const ArrayOfEnvelopeStateResult states = port.SendCumulativeInvoiceData(
            QStringLiteral("T"), File_::ublAttachPdf, QByteArray("x"), QString(), QString(), QString());
        QStringList read;
        // Builds the lines compared below. A result other than Successful is written as "Error",
        // so this text does not tell further values of the enum apart. For the empty array the
        // loop does not run and the list stays empty.
        for (int i = 0; i < states.Length(); ++i)
            read << QStringLiteral("%1 %2 %3")
                        .arg(states[i]->InstanceIdentifier(), states[i]->ServiceResult() == Result::Successful
                                                                  ? QStringLiteral("Successful")
                                                                  : QStringLiteral("Error"))
                        .arg(states[i]->ErrorCode());
        // Comparing whole lists checks the number of states and their order along with their
        // contents.
        EXPECT_EQ(read, c.identifiers);
    }
    // The file type travels as its contract spelling; empty texts as empty elements.
    EXPECT_EQ(LastCall(),
              QStringLiteral("t:SendCumulativeInvoiceData{t:Ticket=T, t:FileType=ublAttachPdf, t:InvoiceRawData=eA==, "
                             "t:CorporateCode, t:MapCode, t:ReceiverPostboxName}"));
}

// The ports declare no fault class: a SOAP 1.2 fault is raised as ERemotableException with its code, reason,
// node, role and detail, whatever the detail names.
TEST_F(DtpAnswers, FaultsAreRaisedAsRemotableExceptions) {
    // A port and the detail its fault carries.
    struct Case {
        // Points to the port's static description, which lets one loop handle two ports that have
        // unrelated C++ types.
        const TPortInfo* port;
        // Placed as it is between the Role element and the end of the Fault. Empty means that the
        // fault has no Detail element at all.
        QByteArray detail;
    };
    // No detail, a detail whose element is in the service namespace, and one whose element has no
    // namespace. The "env" prefix used in them is declared on the envelope built in the loop, so
    // these pieces are not well-formed by themselves.
    const Case cases[] = {
        {&EFaturaServis_DTP::IntegrationServiceSoap::StaticType, ""},
        {&EFaturaServis_DTP::IntegrationServiceSoap::StaticType,
         "<env:Detail><GibStatusResult xmlns='http://tempuri.org/'><Guid>g</Guid></GibStatusResult></env:Detail>"},
        {&EIrsaliyeServis_DTP::IntegrationServiceSoap::StaticType,
         "<env:Detail><Hata>Bilet süresi doldu</Hata></env:Detail>"},
    };
    for (const Case& c : cases) {
        // Names the case in a failure message by its detail; for the first case that text is
        // empty.
        SCOPED_TRACE(c.detail.toStdString());
        // The fault comes with HTTP status 500, and the invoker must still read the body instead
        // of stopping at the status. The code, reason, node and role are the same in each case;
        // only the detail changes.
        stub.Reply(500, kSoap12,
                   "<env:Envelope xmlns:env='http://www.w3.org/2003/05/soap-envelope'><env:Body><env:Fault>"
                   "<env:Code><env:Value>env:Sender</env:Value></env:Code>"
                   "<env:Reason><env:Text xml:lang='tr'>Geçersiz bilet</env:Text></env:Reason>"
                   "<env:Node>http://dtp.invalid/node</env:Node><env:Role>http://dtp.invalid/role</env:Role>" +
                       c.detail + "</env:Fault></env:Body></env:Envelope>");
        // Built directly from the port description, without a proxy class. It is given the address
        // of the transport, which has to outlive it.
        TSoapInvoker invoker(c.port, &transport, stub.Url());
        // The arguments and result are prepared for the operation at index 1, so the Invoke below
        // must use the same index. Which operation that is does not matter here, because the stub
        // answers with the fault regardless.
        soaptest::OperationCall call(c.port->Operations[1]);
        try {
            invoker.Invoke(1, call.Args(), call.Result());
            // Reached only if Invoke returns normally. The expectations are all in the catch
            // block, so without this line a fault that was not raised would let the test pass. An
            // exception of an unrelated type leaves the test body and is reported by the
            // framework.
            ADD_FAILURE() << "no fault raised";
        } catch (const ERemotableException& e) {
            // The catch clause would also accept a derived class; comparing the class name shows
            // that the exception is of the general one.
            EXPECT_STREQ(e.ClassName(), "ERemotableException");
            // The message is the reason text alone, with no code or prefix added.
            EXPECT_EQ(e.Message(), QStringLiteral("Geçersiz bilet"));
            // The code keeps the prefix exactly as written in the answer, so code that compares it
            // has to expect "env:Sender" and not "Sender".
            EXPECT_EQ(e.FaultCode, QStringLiteral("env:Sender"));
            EXPECT_EQ(e.FaultReasonLang, QStringLiteral("tr"));
            EXPECT_EQ(e.FaultNode, QStringLiteral("http://dtp.invalid/node"));
            EXPECT_EQ(e.FaultRole, QStringLiteral("http://dtp.invalid/role"));
            // Checks presence both ways: empty when no detail was sent, filled when there was one.
            // The content of the detail is not compared.
            EXPECT_EQ(e.FaultDetail.isEmpty(), c.detail.isEmpty());
        }
    }
}

} // namespace
