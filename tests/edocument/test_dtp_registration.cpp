// Start-up registration of the DTP integrator's units and their messages: what each unit registers, how its
// SOAP 1.2 port is set up, where its types share names with the other unit, and how its results are written
// and read.

#include "EFaturaServis_DTP.h"
#include "EIrsaliyeServis_DTP.h"
#include "EdocTest.h"

#include "platform/soap/InvokeRegistry.h"
#include "platform/soap/Serializer.h"

#include <gtest/gtest.h>

using namespace soap;

namespace {

// Compares what the two DTP units register at start-up with fixed text and counts, then writes and
// reads a few of their messages without a network call. The plain tests ask the registries behind
// InvRegistry and RemTypeRegistry, or a trace that edoctest derives from a unit; the fixture tests
// are bound to one unit each and look at its messages. Tests that cover both units loop over this
// array or over a local table of cases. The order here counts, since totals and start-up order are
// compared with the e-invoice unit first.
const TUnitInfo* const kDtpUnits[] = {&EFaturaServis_DTP::Unit, &EIrsaliyeServis_DTP::Unit};
// Both ports bear the same name in different C++ namespaces, so registry queries tell them apart
// by the address of their static type.
const TPortInfo* const kInvoicePort = &EFaturaServis_DTP::IntegrationServiceSoap::StaticType;
const TPortInfo* const kDespatchPort = &EIrsaliyeServis_DTP::IntegrationServiceSoap::StaticType;

TEST(DtpUnits, RegistrationTotalsPerUnit) {
    QStringList totals;
    for (const TUnitInfo* unit : kDtpUnits)
        totals << edoctest::RegistrationSummary(*unit);
    // The total leaves out the operations: 52 + 7 + 22 + 1 + 1 + 2 + 5 + 3 = 93 for the first
    // unit, 14 + 3 + 5 + 1 + 1 + 2 + 2 = 28 for the second. A new type or external name therefore
    // changes two numbers in the text, a new operation just one.
    EXPECT_EQ(totals,
              (QStringList{
                  "EFaturaServis_DTP: classes 52, enums 7, arrays 22, distinct 0, ports 1, operations 104, default "
                  "actions 1, action lists 0, return names 0, invoke options 2, headers 0, external params 5, "
                  "serialize options 0, external props 3, total 93",
                  "EIrsaliyeServis_DTP: classes 14, enums 3, arrays 5, distinct 0, ports 1, operations 31, default "
                  "actions 1, action lists 0, return names 0, invoke options 2, headers 0, external params 0, "
                  "serialize options 0, external props 2, total 28",
              }));
    // The pointers must match one by one, so both a third unit in this list and a swapped start
    // order fail here.
    EXPECT_EQ(edoctest::StartupUnitsEndingWith("_DTP"),
              std::vector<const TUnitInfo*>(std::begin(kDtpUnits), std::end(kDtpUnits)));
}

// The port's registrations come first, in their order; then the types, the external member names right after
// their class.
TEST(DtpUnits, RegistrationOrder) {
    const QStringList invoice = edoctest::RegistrationTrace(EFaturaServis_DTP::Unit);
    // Nine lines make up the whole port part: the interface, the default action, two invoke
    // options and the five external parameter names counted above.
    EXPECT_EQ(invoice.mid(0, 9),
              (QStringList{
                  "RegisterInterface IntegrationServiceSoap \"http://tempuri.org/\" \"utf-8\"",
                  "RegisterDefaultSOAPAction IntegrationServiceSoap \"http://tempuri.org/%operationName%\"",
                  "RegisterInvokeOptions IntegrationServiceSoap ioDocument",
                  "RegisterInvokeOptions IntegrationServiceSoap ioSOAP12",
                  "RegisterExternalParamName IntegrationServiceSoap CancelEArchiveInvoice Type_ \"Type\"",
                  "RegisterExternalParamName IntegrationServiceSoap CancelEArchiveInvoiceStringDate Type_ \"Type\"",
                  "RegisterExternalParamName IntegrationServiceSoap CancelEArchiveInvoiceStringDateAndAmount Type_ "
                  "\"Type\"",
                  "RegisterExternalParamName IntegrationServiceSoap LogServerStatus message_ \"message\"",
                  "RegisterExternalParamName IntegrationServiceSoap OutSidersSendEmail message_ \"message\"",
              }));
    // Cuts out the given line and the two after it, so that neighbours can be checked without
    // fixing their position in the trace. The line must match in full.
    const auto after = [](const QStringList& trace, const char* line) {
        const qsizetype at = trace.indexOf(QString::fromUtf8(line));
        // A line that is not found gives an empty list, and the comparison then fails instead of
        // looking at some unrelated part of the trace.
        return at < 0 ? QStringList() : trace.mid(at, 3);
    };
    // The third line is already the next class, which shows that InvoiceOption has exactly one
    // external name and that nothing stands between it and its class.
    EXPECT_EQ(after(invoice, "RegisterXSClass InvoiceOption \"http://tempuri.org/\" \"InvoiceOption\" \"\""),
              (QStringList{"RegisterXSClass InvoiceOption \"http://tempuri.org/\" \"InvoiceOption\" \"\"",
                           "RegisterExternalPropName InvoiceOption index_ \"index\"",
                           "RegisterXSClass CancelInvoiceNumberResult \"http://tempuri.org/\" "
                           "\"CancelInvoiceNumberResult\" \"\""}));
    const QStringList despatch = edoctest::RegistrationTrace(EIrsaliyeServis_DTP::Unit);
    // This port has no external parameter names, so the types begin right after its four lines,
    // here with an array.
    EXPECT_EQ(despatch.mid(0, 5),
              (QStringList{
                  "RegisterInterface IntegrationServiceSoap \"http://tempuri.org/\" \"utf-8\"",
                  "RegisterDefaultSOAPAction IntegrationServiceSoap \"http://tempuri.org/%operationName%\"",
                  "RegisterInvokeOptions IntegrationServiceSoap ioDocument",
                  "RegisterInvokeOptions IntegrationServiceSoap ioSOAP12",
                  "RegisterXSInfo ArrayOfDespatchStateResult \"http://tempuri.org/\" \"ArrayOfDespatchStateResult\" "
                  "\"\"",
              }));
    // Both lines after the class are its external names. They are the two external props in this
    // unit's totals, so no other class of the unit has one.
    EXPECT_EQ(
        after(despatch, "RegisterXSClass EDespatchCustomerResult \"http://tempuri.org/\" "
                        "\"EDespatchCustomerResult\" \"\""),
        (QStringList{"RegisterXSClass EDespatchCustomerResult \"http://tempuri.org/\" \"EDespatchCustomerResult\" \"\"",
                     "RegisterExternalPropName EDespatchCustomerResult Type_ \"Type\"",
                     "RegisterExternalPropName EDespatchCustomerResult Name_ \"Name\""}));
    // Pins the end of the trace: a type registered after FileType would show up here.
    EXPECT_EQ(despatch.last(), "RegisterXSInfo FileType \"http://tempuri.org/\" \"FileType\" \"\"");
}

// Every type in the placeholder namespace under its own name, but File_, which travels as "File".
TEST(DtpUnits, NamespacesAndXmlNames) {
    // Just the types that deviate are listed, so a type that changes its namespace or XML name
    // appears by name in the failure.
    EXPECT_EQ(edoctest::NamespaceExceptions(EFaturaServis_DTP::Unit, edoctest::kTempuri), QStringList{"File_ as File"});
    EXPECT_EQ(edoctest::NamespaceExceptions(EIrsaliyeServis_DTP::Unit, edoctest::kTempuri), QStringList());
}

// Runs the same checks on both ports; only the guid and the number of operations differ and stand
// in the table.
TEST(DtpUnits, PortSettings) {
    struct Case {
        const TPortInfo* port;
        const char* guid;
        int operations;
    };
    // The operation counts repeat those in the unit summaries, so adding an operation means
    // changing both places.
    const Case cases[] = {{kInvoicePort, "{5AA6B593-4456-4C1C-B25F-25CD7B06996A}", 104},
                          {kDespatchPort, "{423B455D-7B7F-4998-8B30-DD83B56D3EEB}", 31}};
    for (const Case& c : cases) {
        // Names the unit in a failure message, because the port's name is the same in both cases.
        SCOPED_TRACE(c.port->UnitName);
        EXPECT_STREQ(c.port->Name, "IntegrationServiceSoap");
        EXPECT_STREQ(c.port->Guid, c.guid);
        EXPECT_EQ(c.port->OperationCount, c.operations);
        EXPECT_TRUE(InvRegistry().IsRegistered(c.port));
        EXPECT_EQ(InvRegistry().GetNamespace(c.port), edoctest::kTempuri);
        EXPECT_EQ(InvRegistry().GetWSDLEncoding(c.port), QStringLiteral("utf-8"));
        // SOAP 1.2 in document style; not literal, so requests are wrapped in the operation's element.
        EXPECT_EQ(InvRegistry().GetInvokeOptions(c.port),
                  TIntfInvokeOptions(ioDocument | ioSOAP12 | ioHasNamespace | ioHasDefaultSOAPAction));
        // Neither unit registers return names, as the zero in the totals shows, so this is what
        // the registry answers on its own.
        EXPECT_EQ(InvRegistry().GetReturnParamNames(c.port), QStringLiteral("Result;Return"));
        EXPECT_TRUE(InvRegistry().GetHeaderClasses(c.port).isEmpty());
        EXPECT_EQ(c.port->FaultCount, 0);
    }
    // Two ports of one name, each with its own operations.
    EXPECT_NE(kInvoicePort, kDespatchPort);
    // Compares the characters of the guids, not the addresses of the two strings.
    EXPECT_STRNE(kInvoicePort->Guid, kDespatchPort->Guid);
}

// The action is the namespace and the operation's name with nothing between; parameter names are the declared
// ones, case included, but Type_ and message_.
TEST(DtpUnits, ActionsAndParameterNames) {
    struct Case {
        const TPortInfo* port;
        const char* operation;
        const char* param;
        // The name expected in the message; it equals param where no external name is registered.
        const char* xmlName;
    };
    // Ticket and ticket are both in the table on purpose: the operations spell the parameter
    // differently, and neither spelling may be changed to match the other.
    const Case cases[] = {
        {kInvoicePort, "CancelInvoice", "Ticket", "Ticket"},
        {kInvoicePort, "CancelEArchiveInvoice", "Type_", "Type"},
        {kInvoicePort, "CancelEArchiveInvoiceStringDateAndAmount", "Type_", "Type"},
        {kInvoicePort, "LogServerStatus", "message_", "message"},
        {kInvoicePort, "OutSidersSendEmail", "message_", "message"},
        {kInvoicePort, "GetInvoicePDFByInvoiceId", "ticket", "ticket"},
        {kInvoicePort, "GetInvoiceHTML", "direction", "direction"},
        {kDespatchPort, "SendReceiptAdviceDataWithTemplateCodeWithOutComplextType", "templateCode", "templateCode"},
        {kDespatchPort, "SendDespatchDataWithTemplateCode", "receiverPostboxName", "receiverPostboxName"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        // Stays at -1 when no operation has the name, which the assertion after the loop catches.
        int index = -1;
        for (int i = 0; i < c.port->OperationCount; ++i)
            if (qstrcmp(c.port->Operations[i].Name, c.operation) == 0) index = i;
        // Has to be an ASSERT, since a negative index must not reach the lookup below. It ends the
        // whole test, so the remaining cases are not run.
        ASSERT_GE(index, 0);
        // The default action registered for the port ends in %operationName%, which is replaced by
        // the name of the operation at this index.
        EXPECT_EQ(InvRegistry().GetActionURIOfIndex(c.port, index),
                  QStringLiteral("http://tempuri.org/") + QString::fromUtf8(c.operation));
        EXPECT_EQ(
            InvRegistry().GetParamExternalName(c.port, QString::fromUtf8(c.operation), QString::fromUtf8(c.param)),
            QString::fromUtf8(c.xmlName));
    }
    // The external names belong to their operations: Type_ elsewhere keeps its name.
    EXPECT_EQ(InvRegistry().GetParamExternalName(kInvoicePort, QStringLiteral("GetInvoice"), QStringLiteral("Type_")),
              QStringLiteral("Type_"));
}

// Both units register Result, Direction, EnvelopeStateResult and GibStatusResult under one namespace and name:
// a lookup finds the e-invoice unit's, which starts first; the despatch unit's stay registered, and its messages
// are read by their declared types.
TEST(DtpUnits, SharedNamesFindTheInvoiceUnitsTypes) {
    // For each shared name, the type that the lookup must return and the one from the despatch
    // unit that it hides.
    struct Case {
        const char* name;
        const TTypeInfo* invoice;
        const TTypeInfo* despatch;
    };
    const Case cases[] = {
        {"Result", &EFaturaServis_DTP::TypeInfo_Result, &EIrsaliyeServis_DTP::TypeInfo_Result},
        {"Direction", &EFaturaServis_DTP::TypeInfo_Direction, &EIrsaliyeServis_DTP::TypeInfo_Direction},
        {"EnvelopeStateResult", &EFaturaServis_DTP::EnvelopeStateResult::StaticType,
         &EIrsaliyeServis_DTP::EnvelopeStateResult::StaticType},
        {"GibStatusResult", &EFaturaServis_DTP::GibStatusResult::StaticType,
         &EIrsaliyeServis_DTP::GibStatusResult::StaticType},
    };
    const TRemotableTypeRegistry& types = RemTypeRegistry();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This query goes by namespace and XML name and can return just one of the two types. The
        // three after it go by type pointer and so still reach the hidden one.
        EXPECT_EQ(types.URIToInfo(edoctest::kTempuri, QString::fromUtf8(c.name)), c.invoice);
        EXPECT_TRUE(types.IsRegistered(c.despatch));
        EXPECT_EQ(types.Namespace(c.despatch), edoctest::kTempuri);
        EXPECT_EQ(types.XMLName(c.despatch), QString::fromUtf8(c.name));
    }
    // File_ is found under its XML name. File and FileType are different names, so here each
    // unit's type is found.
    EXPECT_EQ(types.URIToInfo(edoctest::kTempuri, QStringLiteral("File")), &EFaturaServis_DTP::TypeInfo_File_);
    EXPECT_EQ(types.URIToInfo(edoctest::kTempuri, QStringLiteral("FileType")), &EIrsaliyeServis_DTP::TypeInfo_FileType);

    const TSoapSerializer serializer(types);
    // The type to read is passed in, because looking up the root element's name would give the
    // e-invoice unit's EnvelopeStateResult.
    const auto read = serializer.XmlToObject(
        "<EnvelopeStateResult xmlns='http://tempuri.org/'><Despatches><DespatchStateResult><DespatchId>D-1"
        "</DespatchId><StatusCode>3</StatusCode></DespatchStateResult></Despatches><ServiceResult>Error"
        "</ServiceResult></EnvelopeStateResult>",
        &EIrsaliyeServis_DTP::EnvelopeStateResult::StaticType);
    // The cast is unchecked and holds only as long as it names the class whose static type was
    // passed above.
    const auto* state = static_cast<const EIrsaliyeServis_DTP::EnvelopeStateResult*>(read.get());
    EXPECT_EQ(state->ServiceResult(), EIrsaliyeServis_DTP::Result::Error);
    // An ASSERT, as the next lines use element 0.
    ASSERT_EQ(state->Despatches().Length(), 1);
    EXPECT_EQ(state->Despatches()[0]->DespatchId(), QStringLiteral("D-1"));
    EXPECT_EQ(state->Despatches()[0]->StatusCode(), 3);
}

// Hands the e-invoice unit to the shared fixture, from which the tests take types, Read and
// Written.
class DtpInvoiceMessages : public edoctest::TUnitTest {
protected:
    DtpInvoiceMessages() : TUnitTest(EFaturaServis_DTP::Unit) {}
};

// A fixture of its own, since each test opens its unit's namespace and both units declare names
// such as Result and Direction.
class DtpDespatchMessages : public edoctest::TUnitTest {
protected:
    DtpDespatchMessages() : TUnitTest(EIrsaliyeServis_DTP::Unit) {}
};

// Required members are written with their initial values; strings, bytes and arrays only once set, empty
// text included.
TEST_F(DtpInvoiceMessages, RequiredMembersAlwaysOptionalOnceSet) {
    using namespace EFaturaServis_DTP;
    struct Case {
        const char* name;
        // Held through the common base class, so that messages of different classes fit into one
        // table, which owns them.
        std::unique_ptr<TRemotable> message;
        // The expected layout as text: t: stands for the unit's namespace, braces hold the
        // members, and a member without an equals sign is an empty element.
        const char* shape;
    };
    // ErrorCode shows the rule from both sides: in InvoiceStateResult it is a number and goes out
    // as 0, in ServerStatusResult it is text and stays out until set.
    const Case cases[] = {
        {"new state", edoctest::Made(&InvoiceStateResult::StaticType, {}),
         "t:InvoiceStateResult{t:ServiceResult=Successful, t:StatusCode=0, t:ErrorCode=0}"},
        {"empty text is set",
         edoctest::Made(&InvoiceStateResult::StaticType, edoctest::On<InvoiceStateResult>([](InvoiceStateResult& r) {
             // A null string also counts as set. The call of the setter decides, not the content,
             // so UUID goes out as an empty element.
             r.SetUUID(QString());
             r.SetServiceResult(Result::Error);
         })),
         "t:InvoiceStateResult{t:ServiceResult=Error, t:UUID, t:StatusCode=0, t:ErrorCode=0}"},
        {"text error code", edoctest::Made(&ServerStatusResult::StaticType, {}),
         "t:ServerStatusResult{t:ServiceResult=Successful}"},
        {"external names", edoctest::Made(&InvoiceOption::StaticType, edoctest::On<InvoiceOption>([](InvoiceOption& o) {
             o.Setindex_(4);
             o.SetKey(QStringLiteral("Şube"));
         })),
         "t:InvoiceOption{t:index=4, t:Key=Şube}"},
        {"count classes add nothing", edoctest::Made(&IncomingInvoiceCount::StaticType, {}),
         "t:IncomingInvoiceCount{t:UsingCount=0}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Written(*c.message), QString::fromUtf8(c.shape)) << c.name;
}

// The way back for external names: the elements Type, Name and index must end up in Type_, Name_
// and index_.
TEST_F(DtpInvoiceMessages, ExternalNamesAreRead) {
    using namespace EFaturaServis_DTP;
    const auto customer = Read<EInvoiceCustomerResult>(
        "<EInvoiceCustomerResult xmlns='http://tempuri.org/'><TaxIdOrPersonalId>1234567890</TaxIdOrPersonalId>"
        "<Type>Özel</Type><Name>ÖRNEK A.Ş.</Name><IsExist>true</IsExist>"
        "<RegisterTime>2020-01-02T03:04:05</RegisterTime></EInvoiceCustomerResult>");
    EXPECT_EQ(customer->Type_(), QStringLiteral("Özel"));
    EXPECT_EQ(customer->Name_(), QStringLiteral("ÖRNEK A.Ş."));
    // Two underscores, one from the member Type_ and one from the _Specified suffix.
    EXPECT_TRUE(customer->Type__Specified());
    EXPECT_FALSE(customer->Alias_Specified());
    EXPECT_TRUE(customer->IsExist());
    EXPECT_EQ(customer->RegisterTime()->NativeToXS(), QStringLiteral("2020-01-02T03:04:05"));
    // A date-time missing from the XML leaves a null pointer, so callers have to test it before
    // use.
    EXPECT_EQ(customer->AliasCreateDate(), nullptr);

    const auto option =
        Read<InvoiceOption>("<InvoiceOption xmlns='http://tempuri.org/'><index>7</index><Value/></InvoiceOption>");
    // The empty Value element counts as specified while the missing Key does not, which mirrors
    // how set and unset strings are written.
    EXPECT_EQ(option->index_(), 7);
    EXPECT_TRUE(option->Value_Specified());
    EXPECT_FALSE(option->Key_Specified());
}

// File_ travels as the type "File"; each value as written in the contract, mixed case kept.
TEST_F(DtpInvoiceMessages, FileValues) {
    using namespace EFaturaServis_DTP;
    EXPECT_EQ(types.XMLName(&TypeInfo_File_), QStringLiteral("File"));
    const TSoapSerializer serializer(types);
    QStringList names;
    // The values run from 0 without gaps, so the loop index serves as the enum value and is passed
    // by address.
    for (int i = 0; i < TypeInfo_File_.EnumCount; ++i)
        names << serializer.ScalarText({&TypeInfo_File_, &i});
    // Joined in numeric order, so a value that is inserted or moved changes the text as much as a
    // renamed one.
    EXPECT_EQ(names.join(u' '), QStringLiteral("Text Xml UBL Excel Pdf NewExcel Edi Envelope RenaultUserList "
                                               "RenaultStatus idocStatus ublAttachPdf"));
}

// The despatch unit's Direction has three values: the e-invoice unit's others are refused.
TEST_F(DtpDespatchMessages, DirectionHasItsOwnThreeValues) {
    using namespace EIrsaliyeServis_DTP;
    struct Case {
        const char* text;
        int value; // -1: refused
    };
    const Case cases[] = {{"Incoming", 0}, {"Outgoing", 1}, {"AllDirection", 2}, {"EArchive", -1}, {"Despatch", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QByteArray xml = "<DespatchInfoResult xmlns='http://tempuri.org/'><Direction>" + QByteArray(c.text) +
                               "</Direction></DespatchInfoResult>";
        if (c.value < 0) {
            // An unknown value makes the whole read fail with an exception instead of leaving the
            // member at its initial value.
            EXPECT_THROW(Read<DespatchInfoResult>(xml), ESOAPDomConvertError);
            continue;
        }
        const auto read = Read<DespatchInfoResult>(xml);
        EXPECT_EQ(int(read->Direction()), c.value);
    }
    // Closes what the table leaves open: two foreign names are tried above, and the count rules
    // out further values.
    EXPECT_EQ(TypeInfo_Direction.EnumCount, 3);
}

TEST_F(DtpDespatchMessages, RequiredMembersAlwaysWritten) {
    using namespace EIrsaliyeServis_DTP;
    // Nothing is set here, so a new required member would change this text, while an optional one
    // would not.
    EXPECT_EQ(Written(AcceptOrRejectDespatchResponseResult()),
              QStringLiteral("t:AcceptOrRejectDespatchResponseResult{t:ServiceResult=Successful, "
                             "t:AcceptOrRejectDespatch=false, t:ErrorCode=0}"));
    // Date-times never set travel as empty elements.
    EXPECT_EQ(Written(EDespatchCustomerResult()),
              QStringLiteral("t:EDespatchCustomerResult{t:RegisterTime, t:IsExist=false, t:AliasCreateDate, "
                             "t:FirstCreationTime}"));
}

} // namespace
