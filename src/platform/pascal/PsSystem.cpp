/*
 * Supplies the built-in part of the script language: TObject, the exception classes and the basic
 * text, conversion and math routines. One table pairs each routine's header with its native body;
 * registerSystemImports gives the headers to the compiler, and bindSystemImports later gives the
 * bodies to the executor under the names cut from those headers. A second table lists the
 * exception classes, which setupSystemClasses declares and throwHostException turns back into C++
 * throws. Exception objects keep their message in field 0, an agreement shared by the
 * constructors, the Message property and the message helper.
 */
#include "platform/pascal/PsSystem.h"

#include "platform/pascal/PsCompiler.h"
#include "platform/pascal/PsExec.h"
#include "platform/pascal/PsHostObjects.h"
#include "platform/pascal/PsVariant.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/StrCase.h"

#include <cmath>

namespace pascal {

namespace {

// The exception classes scripts know, parents first, with the way to raise each in native code.
struct ExceptionClassDef {
    const char* name;
    const char* parent;
    // Null when there is no native class to throw; throwHostException then falls back to
    // EScriptException, which carries the name itself.
    void (*raise)(const QString&);
};

// Builds a row whose script name and rtl class come from the same token, so the two cannot drift
// apart.
#define PS_EXC(Name, Parent)                                                                                           \
    {                                                                                                                  \
#Name, Parent, [](const QString& m) { throw rtl::Name(m); }                                                    \
    }
// setupSystemClasses walks this table from the top and looks up each parent by name, so a row must
// stand below its parent: EDivByZero, for instance, needs EIntError to be declared already.
const ExceptionClassDef kExceptionClasses[] = {
    {"Exception", "TObject", [](const QString& m) { throw rtl::Exception(m); }},
    PS_EXC(EAbort, "Exception"),
    PS_EXC(EConvertError, "Exception"),
    PS_EXC(EInOutError, "Exception"),
    PS_EXC(EFOpenError, "Exception"),
    PS_EXC(EFCreateError, "Exception"),
    PS_EXC(EStringListError, "Exception"),
    PS_EXC(EListError, "Exception"),
    PS_EXC(EArgumentException, "Exception"),
    PS_EXC(EArgumentOutOfRangeException, "EArgumentException"),
    PS_EXC(ENotSupportedException, "Exception"),
    PS_EXC(EInvalidOperation, "Exception"),
    PS_EXC(EInvalidPointer, "Exception"),
    PS_EXC(EIntError, "Exception"),
    PS_EXC(EDivByZero, "EIntError"),
    PS_EXC(ERangeError, "EIntError"),
    PS_EXC(EIntOverflow, "EIntError"),
    PS_EXC(EMathError, "Exception"),
    PS_EXC(EZeroDivide, "EMathError"),
    PS_EXC(EOverflow, "EMathError"),
    PS_EXC(EInvalidOp, "EMathError"),
    PS_EXC(EVariantError, "Exception"),
    PS_EXC(EDatabaseError, "Exception"),
    PS_EXC(EOSError, "Exception"),
    {"EHeapException", "Exception", nullptr},
    {"EOutOfMemory", "EHeapException", nullptr},
    {"EInvalidCast", "Exception", nullptr},
    {"EArgumentNilException", "EArgumentException", nullptr},
    {"EPSException", "Exception", nullptr},
};
#undef PS_EXC

// An exception of a script class that the run-time library does not have.
class EScriptException : public rtl::Exception {
public:
    EScriptException(const QString& cls, const QString& message) : rtl::Exception(message), m_class(cls.toLatin1()) {}
    const char* ClassName() const noexcept override { return m_class.constData(); }

private:
    // Owns the bytes that ClassName points into, so the returned pointer is good for as long as
    // the exception object lives.
    QByteArray m_class;
};

Value newObject(ClassInfo* cls) {
    auto* o = new ObjectData;
    o->cls = cls;
    return Value::fromObj(o);
}

// Gives an empty string for a missing object and for one without fields, such as an object made by
// TObject's Create, which stores no message.
QString message(const NativeCall& c) {
    ObjectData* o = c.self.obj();
    return o && !o->fields.empty() ? o->fields[0].s() : QString();
}

// Converts a script's "array of const" into the argument list that rtl::Format takes, choosing the
// record type by the kind each value has at run time. Anything that is not an aggregate gives an
// empty list.
QList<rtl::TVarRec> varRecs(const Value& arr) {
    QList<rtl::TVarRec> out;
    if (arr.kind() != Value::Agg) return out;
    for (const Value& v : arr.agg()->items) {
        switch (v.kind()) {
        case Value::Int:
            out.append(rtl::TVarRec(qint64(v.i())));
            break;
        case Value::Float:
            out.append(rtl::TVarRec(v.f()));
            break;
        case Value::Curr:
            // A currency value keeps its raw scaled integer in i(). Going through FromRaw
            // preserves the scale; treated like the Int case, it would be formatted as the bare
            // raw number.
            out.append(rtl::TVarRec(rtl::Currency::FromRaw(v.i())));
            break;
        case Value::Bool:
            out.append(rtl::TVarRec(v.b()));
            break;
        case Value::Str:
            out.append(rtl::TVarRec(v.s()));
            break;
        default:
            // A kind without a case above still takes up a place, as an empty string. Dropping it
            // would shift the later arguments: with an object followed by 5, the 5 would land on
            // the first format specifier.
            out.append(rtl::TVarRec(QString()));
            break;
        }
    }
    return out;
}

// Script integers are 64 bits wide while many rtl functions take an int. Clamping keeps an
// oversized count or offset large: 3000000000 becomes 2147483647, where a plain cast would
// typically wrap to -1294967296.
int toInt32(qint64 v) {
    return int(std::clamp<qint64>(v, INT32_MIN, INT32_MAX));
}

struct RoutineDef {
    const char* header;
    NativeFn fn;
};

Value str(const QString& s) {
    return Value::fromStr(s);
}

// Built once, on the first call, and then shared by registration and binding, so a new routine
// needs just one row here. In a body, c[n] is the n-th parameter of the header counted from 0,
// with grouped names counted separately: in PosEx, SubStr is c[0], S is c[1] and Offset is c[2].
// Reordering a header's parameters means changing the indexes too. Bodies read parameters with
// defaults like the others, without checking whether the script passed them.
const std::vector<RoutineDef>& routines() {
    static const std::vector<RoutineDef> defs = {
        {"function IntToStr(Value: Int64): string;",
         [](NativeCall& c) { return str(rtl::IntToStr(qint64(c[0].i()))); }},
        {"function IntToHex(Value: Int64; Digits: Integer): string;",
         [](NativeCall& c) { return str(rtl::IntToHex(qint64(c[0].i()), toInt32(c[1].i()))); }},
        {"function StrToInt(const S: string): Integer;",
         [](NativeCall& c) { return Value::fromInt(rtl::StrToInt(c[0].s())); }},
        {"function StrToIntDef(const S: string; Default: Integer): Integer;",
         [](NativeCall& c) { return Value::fromInt(rtl::StrToIntDef(c[0].s(), toInt32(c[1].i()))); }},
        {"function StrToInt64(const S: string): Int64;",
         [](NativeCall& c) { return Value::fromInt(rtl::StrToInt64(c[0].s())); }},
        {"function StrToInt64Def(const S: string; Default: Int64): Int64;",
         [](NativeCall& c) { return Value::fromInt(rtl::StrToInt64Def(c[0].s(), c[1].i())); }},
        {"function FloatToStr(Value: Extended): string;", [](NativeCall& c) { return str(rtl::FloatToStr(c[0].f())); }},
        {"function StrToFloat(const S: string): Extended;",
         [](NativeCall& c) { return Value::fromFloat(rtl::StrToFloat(c[0].s())); }},
        {"function StrToFloatDef(const S: string; Default: Extended): Extended;",
         [](NativeCall& c) { return Value::fromFloat(rtl::StrToFloatDef(c[0].s(), c[1].f())); }},
        {"function FormatFloat(const Format: string; Value: Extended): string;",
         [](NativeCall& c) { return str(rtl::FormatFloat(c[0].s(), c[1].f())); }},
        {"function CurrToStr(Value: Currency): string;",
         [](NativeCall& c) { return str(rtl::CurrToStr(rtl::Currency::FromRaw(c[0].i()))); }},
        {"function Format(const Fmt: string; const Args: array of const): string;",
         [](NativeCall& c) { return str(rtl::Format(c[0].s(), varRecs(c[1]))); }},
        {"function BoolToStr(B: Boolean; UseBoolStrs: Boolean = False): string;",
         [](NativeCall& c) { return str(rtl::BoolToStr(c[0].b(), c[1].b())); }},
        {"function StrToBool(const S: string): Boolean;",
         [](NativeCall& c) { return Value::fromBool(rtl::StrToBool(c[0].s())); }},
        {"function Trim(const S: string): string;", [](NativeCall& c) { return str(rtl::Trim(c[0].s())); }},
        {"function TrimLeft(const S: string): string;", [](NativeCall& c) { return str(rtl::TrimLeft(c[0].s())); }},
        {"function TrimRight(const S: string): string;", [](NativeCall& c) { return str(rtl::TrimRight(c[0].s())); }},
        {"function UpperCase(const S: string): string;", [](NativeCall& c) { return str(rtl::UpperCase(c[0].s())); }},
        {"function LowerCase(const S: string): string;", [](NativeCall& c) { return str(rtl::LowerCase(c[0].s())); }},
        {"function AnsiUpperCase(const S: string): string;",
         [](NativeCall& c) { return str(rtl::AnsiUpperCase(c[0].s())); }},
        {"function AnsiLowerCase(const S: string): string;",
         [](NativeCall& c) { return str(rtl::AnsiLowerCase(c[0].s())); }},
        {"function CompareStr(const S1, S2: string): Integer;",
         [](NativeCall& c) { return Value::fromInt(rtl::CompareStr(c[0].s(), c[1].s())); }},
        {"function CompareText(const S1, S2: string): Integer;",
         [](NativeCall& c) { return Value::fromInt(rtl::CompareText(c[0].s(), c[1].s())); }},
        {"function SameText(const S1, S2: string): Boolean;",
         [](NativeCall& c) { return Value::fromBool(rtl::SameText(c[0].s(), c[1].s())); }},
        {"function QuotedStr(const S: string): string;", [](NativeCall& c) { return str(rtl::QuotedStr(c[0].s())); }},
        {"function Pos(const SubStr, S: string): Integer;",
         [](NativeCall& c) { return Value::fromInt(rtl::Pos(c[0].s(), c[1].s())); }},
        {"function PosEx(const SubStr, S: string; Offset: Integer = 1): Integer;",
         [](NativeCall& c) { return Value::fromInt(rtl::PosEx(c[0].s(), c[1].s(), toInt32(c[2].i()))); }},
        {"function StringOfChar(Ch: Char; Count: Integer): string;",
         [](NativeCall& c) { return str(rtl::StringOfChar(QChar(char16_t(c[0].i())), toInt32(c[1].i()))); }},
        {"function StringReplace(const S, OldPattern, NewPattern: string; Flags: TReplaceFlags): string;",
         [](NativeCall& c) {
             const SetData* f = c[3].set();
             // The numbers are ordinals in TReplaceFlag as setupSystemClasses declares it: 0 is
             // rfReplaceAll and 1 is rfIgnoreCase. A script passing [rfIgnoreCase] has only
             // element 1, so only rtl::rfIgnoreCase is set. Changing the order of that enumeration
             // would swap the two meanings.
             rtl::TReplaceFlags flags = (f->has(0) ? rtl::rfReplaceAll : 0) | (f->has(1) ? rtl::rfIgnoreCase : 0);
             return str(rtl::StringReplace(c[0].s(), c[1].s(), c[2].s(), flags));
         }},
        {"function LeftStr(const S: string; Count: Integer): string;",
         [](NativeCall& c) { return str(rtl::LeftStr(c[0].s(), toInt32(c[1].i()))); }},
        {"function RightStr(const S: string; Count: Integer): string;",
         [](NativeCall& c) { return str(rtl::RightStr(c[0].s(), toInt32(c[1].i()))); }},
        {"function Sin(X: Extended): Extended;", [](NativeCall& c) { return Value::fromFloat(std::sin(c[0].f())); }},
        {"function Cos(X: Extended): Extended;", [](NativeCall& c) { return Value::fromFloat(std::cos(c[0].f())); }},
        {"function ArcTan(X: Extended): Extended;",
         [](NativeCall& c) { return Value::fromFloat(std::atan(c[0].f())); }},
        {"function Ln(X: Extended): Extended;", [](NativeCall& c) { return Value::fromFloat(std::log(c[0].f())); }},
        {"function Exp(X: Extended): Extended;", [](NativeCall& c) { return Value::fromFloat(std::exp(c[0].f())); }},
        {"function Sqrt(X: Extended): Extended;", [](NativeCall& c) { return Value::fromFloat(std::sqrt(c[0].f())); }},
        {"function Pi: Extended;", [](NativeCall&) { return Value::fromFloat(M_PI); }},
        {"function VarIsNull(const V: Variant): Boolean;",
         [](NativeCall& c) { return Value::fromBool(c[0].isNull()); }},
        {"function VarIsEmpty(const V: Variant): Boolean;",
         [](NativeCall& c) { return Value::fromBool(c[0].isEmpty()); }},
        {"function VarToStr(const V: Variant): string;", [](NativeCall& c) { return str(variantToStr(c[0])); }},
        {"function Null: Variant;", [](NativeCall&) { return Value::null(); }},
        {"function Unassigned: Variant;", [](NativeCall&) { return Value(); }},
        {"procedure Abort;", [](NativeCall&) -> Value { rtl::Abort(); }},
    };
    return defs;
}

} // namespace

// Declares the types that the rest of the system imports build on. The order matters: TObject must
// exist before the exception table is walked, and Exception must be declared before its members
// can be attached.
void setupSystemClasses(TPSPascalCompiler& c) {
    // The order of the names fixes the ordinals that StringReplace tests. TReplaceFlags, built on
    // this type, has to be known before StringReplace's header, which names it, is declared.
    c.AddTypeS(QStringLiteral("TReplaceFlag"), QStringLiteral("(rfReplaceAll, rfIgnoreCase)"));
    c.AddTypeS(QStringLiteral("TReplaceFlags"), QStringLiteral("set of TReplaceFlag"));

    ClassInfo* obj = c.AddClass(QStringLiteral("TObject"), nullptr);
    // The compiler keeps direct pointers to the root class and its type, as it does below for
    // Exception.
    c.cObject = obj;
    c.tObject = obj->type;
    c.RegisterMethod(obj, QStringLiteral("constructor Create"), [](NativeCall& call) { return newObject(call.cls); });
    // Free through a TObject variable frees a host object as its own class's Free would.
    c.RegisterMethod(obj, QStringLiteral("procedure Free"), [](NativeCall& call) {
        // When HostOf finds no host object behind the variable, Free does nothing.
        if (HostObject* h = HostOf(call.self)) h->release();
        return Value();
    });
    c.RegisterMethod(obj, QStringLiteral("function ClassName: string"),
                     [](NativeCall& call) { return Value::fromStr(call.cls ? call.cls->name : QString()); });
    for (const ExceptionClassDef& d : kExceptionClasses)
        c.AddClass(QString::fromLatin1(d.name), c.FindClass(QString::fromLatin1(d.parent)));
    ClassInfo* exc = c.FindClass(QStringLiteral("Exception"));
    c.cException = exc;
    // Pushing onto a newly made object puts the text in field 0, where message() and the Message
    // property look for it. The object takes its class from the call, not from Exception, so the
    // one body can also serve descendant classes.
    c.RegisterMethod(exc, QStringLiteral("constructor Create(const Msg: string)"), [](NativeCall& call) {
        Value v = newObject(call.cls);
        v.obj()->fields.push_back(Value::fromStr(call[0].s()));
        return v;
    });
    c.RegisterMethod(exc, QStringLiteral("constructor CreateFmt(const Msg: string; const Args: array of const)"),
                     [](NativeCall& call) {
                         Value v = newObject(call.cls);
                         // The text is formatted here, once, and only the result is stored:
                         // CreateFmt('%d rows', [3]) leaves '3 rows' in field 0, and the arguments
                         // are not kept.
                         v.obj()->fields.push_back(Value::fromStr(rtl::Format(call[0].s(), varRecs(call[1]))));
                         return v;
                     });
    c.RegisterProperty(
        exc, QStringLiteral("Message"), QStringLiteral("string"),
        [](NativeCall& call) { return Value::fromStr(message(call)); },
        [](NativeCall& call) {
            ObjectData* o = call.self.obj();
            // An object whose constructor stored no message has no fields yet, so field 0 has to
            // be created before it can be written.
            if (o->fields.empty()) o->fields.resize(1);
            o->fields[0] = Value::fromStr(call[0].s());
            return Value();
        });
}

// Declares names and parameters only. The native bodies are attached by bindSystemImports, which
// must therefore walk the same table.
void registerSystemImports(TPSPascalCompiler& c) {
    for (const RoutineDef& d : routines())
        c.AddFunction(QString::fromLatin1(d.header));
}

// Takes each routine's name from its header, so that it is not written twice. For "function
// IntToStr(Value: Int64): string;" the first space is at 8, start is 9, and the scan stops at the
// "(" at 17, leaving the 8 letters of IntToStr. Headers without parameters end at another
// character: Pi at ":" and Abort at ";".
void bindSystemImports(TPSExec& x) {
    for (const RoutineDef& d : routines()) {
        QString h = QString::fromLatin1(d.header);
        // Relies on exactly one space between the keyword and the name; with a second one the scan
        // would stop at once and give an empty name.
        int start = h.indexOf(u' ') + 1;
        int end = start;
        while (end < h.size() && (h[end].isLetterOrNumber() || h[end] == u'_'))
            ++end;
        x.RegisterDelphiFunction(h.mid(start, end - start), d.fn);
    }
}

// Raises a script exception in native code, so that C++ handlers can catch it by its rtl type.
// Names are compared without regard to case: "edivbyzero" throws rtl::EDivByZero. Each raise
// function throws, so the loop ends at the first match. A class unknown to the table, or one with
// a null raise such as EOutOfMemory, reaches the last line and becomes an EScriptException whose
// ClassName returns the name passed in; native code can catch that one as rtl::Exception.
void throwHostException(const QString& className, const QString& msg) {
    for (const ExceptionClassDef& d : kExceptionClasses)
        if (d.raise && className.compare(QLatin1String(d.name), Qt::CaseInsensitive) == 0) d.raise(msg);
    throw EScriptException(className, msg);
}

} // namespace pascal
