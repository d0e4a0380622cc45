/*
 * Checks the two registries that describe SOAP ports and remotable types, and the ways
 * registrations reach them. Most tests build their own TInvokableClassRegistry or
 * TRemotableTypeRegistry, register the constant descriptors below and then query the defaults,
 * fallbacks and duplicate rules. RunRegistration is checked by playing a table of steps into a
 * pair of local registries and comparing their trace. The last test uses the process-wide
 * registries, because deferred registrations run on those.
 */
#include "platform/soap/InvokeRegistry.h"
#include "platform/soap/XSTypes.h"

#include <gtest/gtest.h>

#include <vector>

using namespace soap;

namespace {

// The order matters: GetActionURIOfIndex addresses operations by their position here, and the
// count of 3 in both ports has to match.
const TOperationInfo kOps[] = {
    {"Alpha", nullptr, 0, nullptr}, {"Beta", nullptr, 0, nullptr}, {"Gamma", nullptr, 0, nullptr}};
const TPortInfo kPort = {"IThePort", "{0}", "TheUnit", kOps, 3, nullptr, 0};
// Same port name as kPort but another id and unit, which shows that the two keep separate entries
// despite the shared name.
const TPortInfo kOtherPort = {"IThePort", "{1}", "OtherUnit", kOps, 3, nullptr, 0};

// Fills in only name, kind, unit and base; the remaining descriptor fields stay null or zero,
// which is enough for the lookups made here.
TTypeInfo Type(const char* name, TTypeKind kind, const char* unit, const TTypeInfo* base = nullptr) {
    return TTypeInfo{name, kind, unit, base, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0};
}
// Two siblings under one base, used to tell inherited settings from those of a single type. The
// registries are given the addresses of these descriptors and hand the same addresses back, so
// they live at namespace scope.
const TTypeInfo kBase = Type("Base", TTypeKind::Class, "TheUnit", &TRemotable::StaticType);
const TTypeInfo kDerived = Type("Derived", TTypeKind::Class, "TheUnit", &kBase);
const TTypeInfo kDerived2 = Type("Derived2", TTypeKind::Class, "TheUnit", &kBase);
// With an empty unit the default namespace shrinks to a bare "urn:".
const TTypeInfo kToken = Type("Token", TTypeKind::String, "");
const TTypeInfo kEnum = Type("Kind", TTypeKind::Enum, "OtherUnit");

TEST(SoapRegistry, PortNamespaceAndOptions) {
    TInvokableClassRegistry r;
    r.RegisterInvokeOptions(&kPort, ioDocument); // not registered yet: no effect
    r.RegisterDefaultSOAPAction(&kPort, QStringLiteral("x"));
    // Setting options on an unknown port must not create an entry for it as a side effect.
    EXPECT_FALSE(r.IsRegistered(&kPort));

    // An empty namespace is replaced by one built from unit and port name: "urn:" + "TheUnit" +
    // "-" + "IThePort".
    r.RegisterInterface(&kPort, QString(), QStringLiteral("utf-8"));
    r.RegisterInterface(&kPort, QStringLiteral("urn:second"), QStringLiteral("ascii")); // keeps the first
    r.RegisterInterface(&kOtherPort, QStringLiteral("http://tempuri.org/"), QStringLiteral("UTF-8"));
    EXPECT_EQ(r.GetNamespace(&kPort), QStringLiteral("urn:TheUnit-IThePort"));
    EXPECT_EQ(r.GetWSDLEncoding(&kPort), QStringLiteral("utf-8"));
    EXPECT_EQ(r.GetNamespace(&kOtherPort), QStringLiteral("http://tempuri.org/"));
    // ioHasNamespace marks a namespace given explicitly. kPort got the derived one, and the
    // ignored second registration must not set the flag either.
    EXPECT_EQ(r.GetInvokeOptions(&kPort), 0u);
    EXPECT_EQ(r.GetInvokeOptions(&kOtherPort), unsigned(ioHasNamespace));
    EXPECT_EQ(r.Ports(), (QList<const TPortInfo*>{&kPort, &kOtherPort}));

    // Options accumulate with a bitwise or, so naming ioDocument twice neither clears it nor drops
    // ioLiteral.
    r.RegisterInvokeOptions(&kPort, ioDocument);
    r.RegisterInvokeOptions(&kPort, ioLiteral);
    r.RegisterInvokeOptions(&kPort, ioDocument);
    EXPECT_EQ(r.GetInvokeOptions(&kPort), unsigned(ioDocument | ioLiteral));
    // Even an empty default action counts as registered and sets its flag; the empty text is then
    // the action itself, as the "empty default" row of the next test shows.
    r.RegisterDefaultSOAPAction(&kPort, QString());
    r.RegisterReturnParamNames(&kPort, QStringLiteral("A;B"));
    EXPECT_EQ(r.GetInvokeOptions(&kPort),
              unsigned(ioDocument | ioLiteral | ioHasDefaultSOAPAction | ioHasReturnParamNames));
    r.RegisterAllSOAPActions(&kOtherPort, QStringLiteral("|x"));
    EXPECT_EQ(r.GetInvokeOptions(&kOtherPort), unsigned(ioHasNamespace | ioHasAllSOAPActions));

    EXPECT_EQ(r.GetReturnParamNames(&kPort), QStringLiteral("A;B"));
    // A port without registered names falls back to "Result;Return".
    EXPECT_EQ(r.GetReturnParamNames(&kOtherPort), QStringLiteral("Result;Return"));
}

// Pins the order of preference for an operation's action: the default action, then the list entry
// at its index, then namespace + "#" + operation name. Only the first %operationName% in a default
// is replaced.
TEST(SoapRegistry, SoapActions) {
    struct Case {
        const char* name;
        const char* defaultAction; // null: none
        const char* allActions;    // null: none
        // One expected action per operation, in the order of kOps.
        const char* expected[3];
    };
    // A list names its own separator in its first character: in "#A|1#B" that is '#', so the '|'
    // stays part of "A|1". Empty pieces are skipped without using up an index, so "||A|||B|" gives
    // A to index 0 and B to index 1. An operation past the end of the list gets an empty action,
    // not the namespace fallback.
    const Case cases[] = {
        {"own name", "%operationName%", nullptr, {"Alpha", "Beta", "Gamma"}},
        {"fixed text", "Login", nullptr, {"Login", "Login", "Login"}},
        {"empty default", "", nullptr, {"", "", ""}},
        {"namespace prefix",
         "http://tempuri.org/%operationName%",
         nullptr,
         {"http://tempuri.org/Alpha", "http://tempuri.org/Beta", "http://tempuri.org/Gamma"}},
        {"first placeholder only",
         "%operationName%/%operationName%",
         nullptr,
         {"Alpha/%operationName%", "Beta/%operationName%", "Gamma/%operationName%"}},
        {"default wins over list", "D", "|A|B|C", {"D", "D", "D"}},
        {"list", nullptr, "|A|B", {"A", "B", ""}},
        {"empty pieces dropped", nullptr, "||A|||B|", {"A", "B", ""}},
        {"first character separates", nullptr, "#A|1#B", {"A|1", "B", ""}},
        {"empty list", nullptr, "", {"", "", ""}},
        {"neither",
         nullptr,
         nullptr,
         {"urn:TheUnit-IThePort#Alpha", "urn:TheUnit-IThePort#Beta", "urn:TheUnit-IThePort#Gamma"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new registry for each row, since options and actions would otherwise carry over from
        // the row before.
        TInvokableClassRegistry r;
        r.RegisterInterface(&kPort, QString(), QStringLiteral("utf-8"));
        // Null skips the registration while "" performs it with an empty text; the "empty list"
        // and "neither" rows differ only in that.
        if (c.allActions) r.RegisterAllSOAPActions(&kPort, QString::fromUtf8(c.allActions));
        if (c.defaultAction) r.RegisterDefaultSOAPAction(&kPort, QString::fromUtf8(c.defaultAction));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(r.GetActionURIOfIndex(&kPort, i), QString::fromUtf8(c.expected[i]));
    }
}

TEST(SoapRegistry, ParamNamesAndHeaders) {
    TInvokableClassRegistry r;
    r.RegisterInterface(&kPort, QString(), QString());
    // The external name belongs to one method: Beta's Type_ becomes Type, while the same parameter
    // of Alpha comes back unchanged.
    r.RegisterExternalParamName(&kPort, QStringLiteral("Beta"), QStringLiteral("Type_"), QStringLiteral("Type"));
    EXPECT_EQ(r.GetParamExternalName(&kPort, QStringLiteral("Beta"), QStringLiteral("Type_")), QStringLiteral("Type"));
    EXPECT_EQ(r.GetParamExternalName(&kPort, QStringLiteral("Alpha"), QStringLiteral("Type_")),
              QStringLiteral("Type_"));
    r.RegisterHeaderClass(&kPort, &TSOAPHeader::StaticType, QStringLiteral("H"), QStringLiteral("urn:h"));
    // ASSERT rather than EXPECT, as the lines below index the first element.
    ASSERT_EQ(r.GetHeaderClasses(&kPort).size(), 1);
    EXPECT_EQ(r.GetHeaderClasses(&kPort)[0].HeaderName, QStringLiteral("H"));
    // With no further arguments a header applies to all message kinds and is optional.
    EXPECT_EQ(r.GetHeaderClasses(&kPort)[0].MethodType, hmtAll);
    EXPECT_FALSE(r.GetHeaderClasses(&kPort)[0].Required);
}

TEST(SoapRegistry, TypeNamespacesAndNames) {
    struct Case {
        const TTypeInfo* info;
        const char* uri;
        const char* name;
        const char* ext;
        const char* expectedUri;
        const char* expectedName;
    };
    // An empty uri gives "urn:" plus the type's unit, and a non-empty ext takes the place of name:
    // kDerived2 ends up as "Derived".
    const Case cases[] = {
        {&kBase, "", "Base", "", "urn:TheUnit", "Base"},
        {&kDerived2, "", "Derived2", "Derived", "urn:TheUnit", "Derived"},
        {&kToken, "", "Token", "", "urn:", "Token"},
        {&kEnum, "http://x/", "Kind", "", "http://x/", "Kind"},
    };
    // All rows go into one registry before the first lookup, so a later registration that
    // disturbed an earlier one would show.
    TRemotableTypeRegistry r;
    for (const Case& c : cases)
        r.RegisterXSClass(c.info, QString::fromUtf8(c.uri), QString::fromUtf8(c.name), QString::fromUtf8(c.ext));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.info->Name);
        QString uri, name;
        r.InfoToURI(c.info, uri, name);
        EXPECT_EQ(uri, QString::fromUtf8(c.expectedUri));
        EXPECT_EQ(name, QString::fromUtf8(c.expectedName));
    }
    // Built-ins are there from the start, in the XML Schema namespace.
    EXPECT_EQ(r.XMLName(&TypeInfo_Int64), QStringLiteral("long"));
    EXPECT_EQ(r.XMLName(&TXSDecimal::StaticType), QStringLiteral("decimal"));
    EXPECT_EQ(r.Namespace(&TypeInfo_TByteDynArray), QStringLiteral("http://www.w3.org/2001/XMLSchema"));
}

TEST(SoapRegistry, DuplicatesKeepTheFirstEntry) {
    TRemotableTypeRegistry r;
    // The built-in types come first in the entries, so positions below are counted from here.
    const int builtIns = int(r.Entries().size());
    r.RegisterXSClass(&kDerived, QString(), QStringLiteral("Derived"));
    r.RegisterXSClass(&kDerived, QStringLiteral("urn:other"), QStringLiteral("Derived")); // same name: ignored
    r.RegisterXSClass(&kDerived, QStringLiteral("urn:other"), QStringLiteral("Alias"));   // other name: new entry
    r.RegisterXSClass(&kDerived2, QString(), QStringLiteral("Derived2"), QStringLiteral("Derived"));
    const auto entries = r.Entries();
    // Four calls, three new entries: a repeated name for the same type is dropped even when its
    // namespace differs. Stops the test before the indexing below if the count is wrong.
    ASSERT_EQ(entries.size(), builtIns + 3);
    EXPECT_EQ(entries[builtIns].URI, QStringLiteral("urn:TheUnit"));
    EXPECT_EQ(entries[builtIns + 1].Name, QStringLiteral("Alias"));
    // A type with several entries reports the namespace of its first one, not the "urn:other" of
    // its alias.
    EXPECT_EQ(r.Namespace(&kDerived), QStringLiteral("urn:TheUnit"));
    // Two types share "Derived" in urn:TheUnit: a lookup by name yields the first.
    EXPECT_EQ(r.URIToInfo(QStringLiteral("urn:TheUnit"), QStringLiteral("Derived")), &kDerived);
    EXPECT_EQ(r.URIToInfo(QStringLiteral("urn:other"), QStringLiteral("Alias")), &kDerived);
    // Types are found by their external name only; once Derived2 is published as "Derived", its
    // own name leads nowhere.
    EXPECT_EQ(r.URIToInfo(QStringLiteral("urn:TheUnit"), QStringLiteral("Derived2")), nullptr);
}

TEST(SoapRegistry, OptionsAndExternalPropNames) {
    TRemotableTypeRegistry r;
    r.RegisterSerializeOptions(&kBase, xoLiteralParam);
    EXPECT_EQ(r.GetSerializeOptions(&kBase), unsigned(xoLiteralParam));
    // Serialize options apply to the very type they were set on and are not inherited, unlike the
    // external property names below.
    EXPECT_EQ(r.GetSerializeOptions(&kDerived), 0u);
    r.RegisterExternalPropName(&kBase, QStringLiteral("TYPE_"), QStringLiteral("TYPE"));
    r.RegisterExternalPropName(&kDerived, QStringLiteral("TO_"), QStringLiteral("TO"));
    r.RegisterExternalPropName(&kEnum, QStringLiteral("DEFTER_RAPORU"), QStringLiteral("DEFTER RAPORU"));
    EXPECT_EQ(r.GetExternalPropName(&kDerived, QStringLiteral("TYPE_")), QStringLiteral("TYPE")); // inherited
    EXPECT_EQ(r.GetExternalPropName(&kDerived, QStringLiteral("TO_")), QStringLiteral("TO"));
    // The search goes from a type up to its bases, never down, and a name without a match is
    // returned as it is.
    EXPECT_EQ(r.GetExternalPropName(&kBase, QStringLiteral("TO_")), QStringLiteral("TO_"));
    EXPECT_EQ(r.GetExternalPropName(&kEnum, QStringLiteral("DEFTER_RAPORU")), QStringLiteral("DEFTER RAPORU"));
}

TEST(SoapRegistry, RunRegistrationFollowsTheSteps) {
    // Port steps fill the second field and type steps the third. What the three texts mean depends
    // on the kind of step: namespace and encoding for roInterface, but method, parameter and
    // external name for roExtParamName. The last field carries option bits.
    const TRegStep steps[] = {
        {roInterface, &kPort, nullptr, "", "utf-8", nullptr, 0},
        {roAllActions, &kPort, nullptr, "|A|B|C", nullptr, nullptr, 0},
        {roInvokeOption, &kPort, nullptr, nullptr, nullptr, nullptr, ioSOAP12},
        {roExtParamName, &kPort, nullptr, "Alpha", "message_", "message", 0},
        {roXSInfo, nullptr, &kEnum, "", "Kind", "", 0},
        {roSerializeOptions, nullptr, &kEnum, nullptr, nullptr, nullptr, xoLiteralParam},
        {roExtPropName, nullptr, &kEnum, "TRY_", "TRY", nullptr, 0},
    };
    TInvokableClassRegistry ports;
    TRemotableTypeRegistry types;
    QStringList trace;
    // Both registries write to one list, so the comparison also proves the order across ports and
    // types. The traces are set before the run and record the arguments as given: the namespace
    // shows as "" and not as the derived URN.
    ports.SetTrace([&](const QString& line) { trace << line; });
    types.SetTrace([&](const QString& line) { trace << line; });
    RunRegistration(ports, types, steps, int(std::size(steps)));
    EXPECT_EQ(trace, (QStringList{
                         "RegisterInterface IThePort \"\" \"utf-8\"",
                         "RegisterAllSOAPActions IThePort \"|A|B|C\"",
                         "RegisterInvokeOptions IThePort ioSOAP12",
                         "RegisterExternalParamName IThePort Alpha message_ \"message\"",
                         "RegisterXSInfo Kind \"\" \"Kind\" \"\"",
                         "RegisterSerializeOptions Kind xoLiteralParam",
                         "RegisterExternalPropName Kind TRY_ \"TRY\"",
                     }));
    // Shows that the steps took effect and were not merely traced: index 2 is the third list
    // entry, and the empty namespace became the unit's.
    EXPECT_EQ(ports.GetActionURIOfIndex(&kPort, 2), QStringLiteral("C"));
    EXPECT_EQ(types.Namespace(&kEnum), QStringLiteral("urn:OtherUnit"));
}

} // namespace

// Registrations handed over wait until a registry is reached, then run once each, in their order, on the
// process-wide registries; one that reaches the registries itself runs through.
TEST(SoapRegistry, HandedOverRegistrationsRunWhenARegistryIsReached) {
    // Runs whatever is already waiting, so that only the two registrations below are pending.
    InvRegistry();
    std::vector<int> ran;
    DeferRegistration([&](TInvokableClassRegistry& ports, TRemotableTypeRegistry& types) {
        // Reaching the registries from inside a running registration must return the same objects
        // without starting the pending ones again; otherwise 1 would be recorded more than once or
        // the run would not end.
        EXPECT_EQ(&ports, &InvRegistry());
        EXPECT_EQ(&types, &RemTypeRegistry());
        ran.push_back(1);
    });
    DeferRegistration([&](TInvokableClassRegistry&, TRemotableTypeRegistry&) { ran.push_back(2); });
    // Handing over alone runs nothing.
    EXPECT_TRUE(ran.empty());
    // Reaching either registry runs everything pending, including the parts meant for the other
    // one.
    RemTypeRegistry();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    // Both are reached once more to show that finished registrations are not repeated.
    InvRegistry();
    RemTypeRegistry();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}
