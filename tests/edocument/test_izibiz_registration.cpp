// Start-up registration of the IZIBIZ integrator's units: what each unit registers, in which order, under which
// namespaces and XML names, and how its port is set up.

#include "AutServis_IZIBIZ.h"
#include "EArsivServis_IZIBIZ.h"
#include "EFaturaServis_IZIBIZ.h"
#include "EIrsaliyeServis_IZIBIZ.h"
#include "EdocTest.h"

#include "edocument/EDocumentUnits.h"
#include "platform/soap/InvokeRegistry.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QRegularExpression>

using namespace soap;

namespace {

// The usual namespace of the e-invoice, authentication and e-despatch units. The e-archive unit
// has kArchive in its place, and types outside their unit's usual namespace are listed in
// NamespacesAndXmlNames.
const QString kWsdl = QStringLiteral("http://izibiz.invalid/ei/wsdl");
const QString kArchive = QStringLiteral("http://izibiz.invalid/ei/wsdl/archive");
const QString kEntity = QStringLiteral("http://izibiz.invalid/ei/entity");
const QString kIzibizCommon = QStringLiteral("http://izibiz.invalid/ei/common");
const QString kMime = QStringLiteral("http://www.w3.org/2005/05/xmlmime");
const QString kIzibizXsd = QStringLiteral("http://www.w3.org/2001/XMLSchema");
const QString kIzibizGib = QStringLiteral("http://gib.gov.tr/vedop3/eFatura");
const QString kDsig = QStringLiteral("http://www.w3.org/2000/09/xmldsig#");
const QString kXades = QStringLiteral("http://uri.etsi.org/01903/v1.3.2#");

// The IZIBIZ units in start-up order.
const TUnitInfo* const kIzibizUnits[] = {&EFaturaServis_IZIBIZ::Unit, &AutServis_IZIBIZ::Unit,
                                         &EIrsaliyeServis_IZIBIZ::Unit, &EArsivServis_IZIBIZ::Unit};

// Pins how much each unit registers, so a type or option added or lost changes a number. The total
// leaves the operations out: for the authentication unit 30 + 4 + 4 + 1 + 1 + 1 + 2 + 10 + 4 = 57,
// without its 5 operations. The serialize options come to two per operation, for example 42 for
// 21.
TEST(IzibizUnits, RegistrationTotalsPerUnit) {
    QStringList totals;
    for (const TUnitInfo* unit : kIzibizUnits)
        totals << edoctest::RegistrationSummary(*unit);
    // All four summaries are compared as one list, so the order of kIzibizUnits must match the
    // order of the strings.
    EXPECT_EQ(
        totals,
        (QStringList{
            "EFaturaServis_IZIBIZ: classes 119, enums 6, arrays 11, distinct 2, ports 1, operations 21, default "
            "actions 1, action lists 0, return names 0, invoke options 2, headers 0, external params 0, serialize "
            "options 42, external props 14, total 198",
            "AutServis_IZIBIZ: classes 30, enums 4, arrays 4, distinct 1, ports 1, operations 5, default actions 1, "
            "action lists 0, return names 0, invoke options 2, headers 0, external params 0, serialize options 10, "
            "external props 4, total 57",
            "EIrsaliyeServis_IZIBIZ: classes 77, enums 7, arrays 10, distinct 1, ports 1, operations 12, default "
            "actions 1, action lists 0, return names 0, invoke options 2, headers 0, external params 0, serialize "
            "options 24, external props 5, total 128",
            "EArsivServis_IZIBIZ: classes 114, enums 6, arrays 14, distinct 13, ports 1, operations 20, default "
            "actions 1, action lists 0, return names 0, invoke options 2, headers 0, external params 0, serialize "
            "options 40, external props 10, total 201",
        }));
}

TEST(IzibizUnits, RegisteredAtStartUpInTheFamilyOrder) {
    // Compares pointers in sequence, so a unit that is missing, extra or out of place fails, even
    // if the set of names is right.
    EXPECT_EQ(edoctest::StartupUnitsEndingWith("_IZIBIZ"),
              std::vector<const TUnitInfo*>(std::begin(kIzibizUnits), std::end(kIzibizUnits)));

    // Every unit built so far starts in the family's order.
    const QStringList family = {"EArsivServis_SUPER",     "EFaturaServis_DTP",   "EFaturaServis_EDM",
                                "EFaturaServis_IZIBIZ",   "AutServis_IZIBIZ",    "EIrsaliyeServis_EDM",
                                "EIrsaliyeServis_IZIBIZ", "EIrsaliyeServis_DTP", "GibUserListServis_SUPER",
                                "EIrsaliyeServis_SUPER",  "AutServis_SUPER",     "EFaturaServis_SUPER",
                                "EArsivServis_IZIBIZ"};
    int count = 0;
    const TUnitInfo* const* units = edocument::StartupUnits(count);
    // Starting at -1 lets index 0 pass. A name that is not in the family also gives -1, which is
    // not greater than the previous position and therefore fails.
    qsizetype previous = -1;
    for (int i = 0; i < count; ++i) {
        const qsizetype position = family.indexOf(QString::fromUtf8(units[i]->Name));
        // Strictly greater rules out a repeated unit as well as a wrong order, while gaps are
        // allowed. The four IZIBIZ units stand at positions 3, 4, 6 and 12, whether or not the
        // units between them are present.
        EXPECT_GT(position, previous) << units[i]->Name;
        previous = position;
    }

    // The process-wide registries hold the ports and every type of every unit.
    for (const TUnitInfo* unit : kIzibizUnits) {
        // Looks in the process-wide registries, which start-up has filled, and not in local ones
        // as the namespace tests do.
        EXPECT_TRUE(InvRegistry().IsRegistered(unit->Port)) << unit->Name;
        for (int t = 0; t < unit->TypeCount; ++t)
            EXPECT_TRUE(RemTypeRegistry().IsRegistered(unit->Types[t])) << unit->Name << " " << unit->Types[t]->Name;
    }
}

// The element classes ("X2" over "X") travel under their base's name in its namespace; the other types that leave
// the port's namespace or their own name are listed.
QStringList OtherExceptions(const TUnitInfo& unit, const QString& usualNs, int& elementClasses) {
    // Fresh registries hold this unit alone, so types that other units register under the same
    // names cannot influence the result.
    TInvokableClassRegistry ports;
    TRemotableTypeRegistry types;
    RegisterUnit(unit, ports, types);
    QStringList out;
    // Callers reuse one counter for several units, so it has to start again from zero on each
    // call.
    elementClasses = 0;
    // The back reference demands the same name on both sides with just the 2 removed:
    // "LoginRequest2 as LoginRequest" matches, "HEADER3 as HEADER" does not. A line that also
    // names a namespace does not match either, so "CLIENT_TXN_ID2" with its namespace stays in the
    // list.
    static const QRegularExpression element(QStringLiteral("^(\\w+)2 as \\1$"));
    for (const QString& line : edoctest::NamespaceExceptions(unit, usualNs)) {
        const QRegularExpressionMatch m = element.match(line);
        const TTypeInfo* type = nullptr;
        // Finds the type behind the line by rebuilding the same text from each type name. The
        // match is part of the loop condition, so a line that did not match leaves the type null
        // without a search.
        for (int i = 0; i < unit.TypeCount && m.hasMatch(); ++i)
            if (QString::fromUtf8(unit.Types[i]->Name) + u" as " + m.captured(1) == line) type = unit.Types[i];
        // The name pattern alone is not enough. An element class must derive from the type it is
        // named after and add no members; "HEADER2 as HEADER" fits the pattern, fails here and so
        // remains a listed exception.
        if (type && type->Base && QString::fromUtf8(type->Base->Name) == m.captured(1) && !type->MemberCount) {
            // The lines dropped from the list still get their namespace checked, here against the
            // base type, so leaving them out does not hide a wrong one.
            EXPECT_EQ(types.Namespace(type), types.Namespace(type->Base)) << type->Name;
            ++elementClasses;
            continue;
        }
        // Whatever is left keeps the order in which NamespaceExceptions gave it, and the expected
        // lists below depend on that order.
        out << line;
    }
    return out;
}

// Each unit is checked in two parts: the full list of exceptions and the number of element classes
// taken out of it. A class that stops qualifying as an element class lowers the count and turns up
// in the list.
TEST(IzibizUnits, NamespacesAndXmlNames) {
    // Short suffixes in the notation of NamespaceExceptions: a type name, then " @" and the
    // namespace if it is not the usual one, then " as " and the XML name if that differs.
    const QString C = u" @" + kIzibizCommon, E = u" @" + kEntity, M = u" @" + kMime, X = u" @" + kIzibizXsd;
    int elements = 0;
    EXPECT_EQ(OtherExceptions(AutServis_IZIBIZ::Unit, kWsdl, elements),
              (QStringList{"contentType" + M, "base64Binary" + M, "hexBinary" + M, "CHANGE_INFOType" + C,
                           "ATTRIBUTESTYPE" + C, "REQUEST_ERRORType" + E, "REQUEST" + E, "Array_Of_ATTRIBUTESTYPE" + C,
                           "REQUEST_HEADERType" + E, "Array_Of_string" + X, "REQUEST_RETURNType" + E}));
    // Two element classes for each of the unit's 5 operations.
    EXPECT_EQ(elements, 10);

    const QString G = u" @" + kIzibizGib;
    EXPECT_EQ(OtherExceptions(EFaturaServis_IZIBIZ::Unit, kWsdl, elements),
              (QStringList{"CHANGE_INFOType" + C,
                           "ATTRIBUTESTYPE" + C,
                           "AmountType" + C,
                           "FLAG_VALUE" + C,
                           "SERI_PREFIX" + C,
                           "REQUEST" + E,
                           "REQUEST_ERRORType" + E,
                           "contentType" + M,
                           "base64Binary" + M,
                           "hexBinary" + M,
                           "HEADER2 as HEADER",
                           "TYPE_ as TYPE",
                           "INVOICE_STATUS2 as INVOICE_STATUS",
                           "ENVELOPE2 as ENVELOPE",
                           "ENVELOPE3 as ENVELOPE",
                           "INVOICE_SEARCH_KEY2 as INVOICE_SEARCH_KEY",
                           "getAppRespRequestType" + G,
                           "getAppRespResponseType" + G,
                           "getAppRespRequest" + G,
                           "getAppRespResponse" + G,
                           "Array_Of_ATTRIBUTESTYPE" + C,
                           "REQUEST_HEADERType" + E,
                           "Array_Of_string" + X,
                           "REQUEST_RETURNType" + E,
                           "Array_Of_base64Binary" + M,
                           "Array_Of_token" + X,
                           "Array_Of_ENVELOPE2 as Array_Of_ENVELOPE",
                           "MARK2 as MARK",
                           "Array_Of_ENVELOPE3 as Array_Of_ENVELOPE"}));
    // The unit has 21 operations but 40 element classes, not 42: getAppRespRequest and
    // getAppRespResponse have no suffix 2 and are listed above under their own names.
    EXPECT_EQ(elements, 40);

    EXPECT_EQ(OtherExceptions(EIrsaliyeServis_IZIBIZ::Unit, kWsdl, elements),
              (QStringList{"contentType" + M,
                           "base64Binary" + M,
                           "hexBinary" + M,
                           "PARTINFO" + C,
                           "AmountType" + C,
                           "CHANGE_INFOType" + C,
                           "ATTRIBUTESTYPE" + C,
                           "CONTENT_TYPE" + C,
                           "FLAG_VALUE" + C,
                           "REQUEST_ERRORType" + E,
                           "REQUEST" + E,
                           "SENDER2 as SENDER",
                           "RECEIVER2 as RECEIVER",
                           "SEARCH_KEY2 as SEARCH_KEY",
                           "SEARCH_KEY3 as SEARCH_KEY",
                           "Array_Of_string" + X,
                           "REQUEST_RETURNType" + E,
                           "Array_Of_ATTRIBUTESTYPE" + C,
                           "REQUEST_HEADERType" + E,
                           "Array_Of_token" + X,
                           "MARK2 as MARK"}));
    EXPECT_EQ(elements, 24);

    const QString D = u" @" + kDsig, A = u" @" + kXades;
    // The usual namespace passed here is kArchive, so only types outside it carry a suffix.
    // CLIENT_TXN_ID2 differs in both namespace and XML name, which gives its line both parts.
    EXPECT_EQ(OtherExceptions(EArsivServis_IZIBIZ::Unit, kArchive, elements),
              (QStringList{"CHANGE_INFOType" + C,
                           "ATTRIBUTESTYPE" + C,
                           "SESSION_ID" + E,
                           "CLIENT_TXN_ID" + E,
                           "REASON" + E,
                           "APPLICATION_NAME" + E,
                           "HOSTNAME" + E,
                           "CHANNEL_NAME" + E,
                           "SIGN_STATUS" + E,
                           "CLIENT_TXN_ID2" + E + " as CLIENT_TXN_ID",
                           "RETURN_CODE" + E,
                           "TXN_ID" + E,
                           "ERROR_CODE" + E,
                           "ERROR_SHORT_DES" + E,
                           "ERROR_LONG_DES" + E,
                           "REQUEST_ERRORType" + E,
                           "contentType" + M,
                           "base64Binary" + M,
                           "hexBinary" + M,
                           "SignatureValueType" + D,
                           "SignatureValue" + D,
                           "HEADER2 as HEADER",
                           "HEADER3 as HEADER",
                           "Array_Of_ATTRIBUTESTYPE" + C,
                           "REQUEST_HEADERType" + E,
                           "Array_Of_string" + X,
                           "REQUEST_RETURNType" + E,
                           "Array_Of_base64Binary" + M,
                           "EncapsulatedPKIDataType" + A,
                           "EncapsulatedOCSPValue" + A,
                           "EncapsulatedCRLValue" + A,
                           "CertifiedRole" + A,
                           "EncapsulatedPKIData" + A,
                           "QualifierType" + A,
                           "IdentifierType" + A}));
    EXPECT_EQ(elements, 40);
}

// Where several types of a unit share a namespace and XML name, a lookup by the two alone yields the one registered
// first, the one without suffix; what a message holds is decided by declared types instead.
TEST(IzibizUnits, SharedXmlNamesLookUpTheTypeWithoutSuffix) {
    for (const TUnitInfo* unit : kIzibizUnits) {
        SCOPED_TRACE(unit->Name);
        // Local registries again: in the process-wide one an equally named type of an earlier unit
        // could win the lookup and hide this unit's own order.
        TInvokableClassRegistry ports;
        TRemotableTypeRegistry types;
        RegisterUnit(*unit, ports, types);
        // Counts the types per namespace and XML name, joined by a bar. The bar occurs in neither
        // part, so the key can be split again below.
        QHash<QString, int> shared;
        for (int i = 0; i < unit->TypeCount; ++i)
            ++shared[types.Namespace(unit->Types[i]) + u'|' + types.XMLName(unit->Types[i])];
        int groups = 0;
        for (auto it = shared.cbegin(); it != shared.cend(); ++it) {
            if (it.value() < 2) continue;
            ++groups;
            const QString xml = it.key().section(u'|', 1);
            // Field 0 of the key is the namespace and field 1 the XML name. For a pair such as
            // LoginRequest and LoginRequest2 the lookup has to give the former, whose C++ name
            // equals the XML name.
            const TTypeInfo* first = types.URIToInfo(it.key().section(u'|', 0, 0), xml);
            // The next line follows this pointer, so a failed lookup has to end the test here.
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(QString::fromUtf8(first->Name), xml);
        }
        // Without this the test would pass for a unit in which no names are shared, having
        // compared nothing.
        EXPECT_GT(groups, 0);
    }
    // Across units the first unit to start wins the lookup: the authentication unit's LoginRequest is only ever
    // chosen by declared type.
    EXPECT_EQ(RemTypeRegistry().URIToInfo(kWsdl, QStringLiteral("LoginRequest")),
              &EFaturaServis_IZIBIZ::LoginRequest::StaticType);
    // Losing the lookup does not affect writing: asked by type, the registry still gives the
    // authentication unit's class its XML name.
    EXPECT_EQ(RemTypeRegistry().XMLName(&AutServis_IZIBIZ::LoginRequest2::StaticType), QStringLiteral("LoginRequest"));
}

// Checks what the process-wide registry reports for each port against the table, then the shape of
// its operations. Except for the identifier, namespace and fault class, the four ports are
// expected to be set up alike.
TEST(IzibizUnits, PortSettings) {
    struct Case {
        const TPortInfo* port;
        const char* guid;
        QString ns;
        const TTypeInfo* fault;
    };
    const Case cases[] = {
        {&EFaturaServis_IZIBIZ::EFaturaOIBPort::StaticType, "{78A5D2BC-2D11-6A64-DB25-37E881787C35}", kWsdl,
         &EFaturaServis_IZIBIZ::RequestFault::StaticType},
        {&AutServis_IZIBIZ::AuthenticationServicePort::StaticType, "{849BDDFD-9C57-22E4-02B1-21C142BDFFA0}", kWsdl,
         &AutServis_IZIBIZ::RequestFault::StaticType},
        {&EIrsaliyeServis_IZIBIZ::EIrsaliyeServicePort::StaticType, "{85162B66-4A62-4ACB-56C4-45E78C95EFC0}", kWsdl,
         &EIrsaliyeServis_IZIBIZ::RequestFault::StaticType},
        {&EArsivServis_IZIBIZ::EFaturaArchivePort::StaticType, "{48D0245B-E692-36B1-5365-B9259A528CAA}", kArchive,
         &EArsivServis_IZIBIZ::RequestFault::StaticType},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port->Name);
        EXPECT_STREQ(c.port->Guid, c.guid);
        EXPECT_EQ(InvRegistry().GetNamespace(c.port), c.ns);
        EXPECT_EQ(InvRegistry().GetWSDLEncoding(c.port), QStringLiteral("UTF-8"));
        // The whole set of options is compared, so an additional flag fails just as a missing one
        // does.
        EXPECT_EQ(InvRegistry().GetInvokeOptions(c.port),
                  TIntfInvokeOptions(ioDocument | ioLiteral | ioHasDefaultSOAPAction | ioHasNamespace));
        // The ports do have a default action registered, but the address it yields is empty for
        // every operation index.
        for (int i = 0; i < c.port->OperationCount; ++i)
            EXPECT_EQ(InvRegistry().GetActionURIOfIndex(c.port, i), QString()) << c.port->Operations[i].Name;
        // No unit registers return names, as the totals above show with "return names 0", so this
        // value is what the registry gives when none were set.
        EXPECT_EQ(InvRegistry().GetReturnParamNames(c.port), QStringLiteral("Result;Return"));
        EXPECT_TRUE(InvRegistry().GetHeaderClasses(c.port).isEmpty());
        // Faults[0] is read next, so the count has to be right before going on.
        ASSERT_EQ(c.port->FaultCount, 1);
        EXPECT_EQ(c.port->Faults[0], c.fault);
        // The fault class must be flagged as an exception as well as be listed by the port.
        EXPECT_TRUE(c.fault->ClassFlags & cfException);
        EXPECT_EQ(RemTypeRegistry().XMLName(c.fault), QStringLiteral("RequestFault"));
        EXPECT_EQ(RemTypeRegistry().Namespace(c.fault), c.ns);
        // Every operation takes one request and answers one object.
        for (int i = 0; i < c.port->OperationCount; ++i) {
            const TOperationInfo& op = c.port->Operations[i];
            // Guards the access to Params[0]. A failure names the operation, since the trace gives
            // only the port.
            ASSERT_EQ(op.ParamCount, 1) << op.Name;
            EXPECT_STREQ(op.Params[0].Name, "request");
            EXPECT_EQ(op.Params[0].Mode, pmIn);
            EXPECT_EQ(op.Result->Kind, TTypeKind::Class) << op.Name;
        }
    }
}

} // namespace
