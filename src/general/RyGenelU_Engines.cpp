// The component's ties to two platforms: the script engine that evaluates arithmetic and the report
// engine's function library.

#include "general/RyGenelU.h"
#include "general/RyGenelU_Expr.h"
#include "general/RyGenelU_ReportFuncs.h"
#include "platform/pascal/PsCompiler.h"
#include "platform/pascal/PsExec.h"
#include "platform/pascal/PsScript.h"
#include "platform/rtl/Convert.h"

#include <QPointer>
#include <cmath>

namespace general::ops {

namespace {

using pascal::NativeCall;
using pascal::Value;

// Reads a script argument by its kind, so an integer such as the 4 in Sqrt(4) is taken from the
// integer member and converted; every other kind is read as a float.
long double Arg(const NativeCall& c, int i) {
    const Value& v = c[i];
    return v.kind() == Value::Int ? (long double)v.i() : (long double)v.f();
}

// Turns an already rounded value into the script's Integer. The finite test is needed because a
// NaN compares false with the limit and would reach the cast. The limit is the same on both sides:
// Ceil(2147483646.5) gives 2147483647 and passes, Ceil(2147483647.5) gives 2147483648 and raises,
// and so does -2147483648.
Value Whole(long double v) {
    if (!std::isfinite(v) || std::fabs(v) > 2147483647.0L)
        throw rtl::EInvalidOp(QStringLiteral("Invalid floating point operation"));
    return Value::fromInt(qint64(v));
}

// Compares the whole message, case included, so these texts must stay equal to the ones the script
// compiler reports. With other wording, a constant fault would no longer count as a run-time error
// in PascalMathEngine.
bool IsArithmeticFault(const QString& message) {
    static const QStringList faults = {QStringLiteral("Floating point division by zero"),
                                       QStringLiteral("Invalid floating point operation"),
                                       QStringLiteral("Division by zero")};
    return faults.contains(message);
}

// One script routine: its Pascal declaration and the native code behind it. Header serves both the
// compiler, which takes it whole, and the executor, which gets only the name cut out of it.
struct TMathFunction {
    const char* Header;
    pascal::NativeFn Fn;
};

// The only routines an expression may call.
const std::vector<TMathFunction>& MathFunctions() {
    // Built once, at the first call. A new entry here is both declared and bound, as the two
    // functions below walk the same list; the argument indexes in its lambda must follow the
    // parameter order in its header.
    static const std::vector<TMathFunction> list = {
        {"function Ceil(const X: Extended): Integer;", [](NativeCall& c) { return Whole(std::ceil(Arg(c, 0))); }},
        {"function Floor(const X: Extended): Integer;", [](NativeCall& c) { return Whole(std::floor(Arg(c, 0))); }},
        {"function Frac(const X: Extended): Extended;",
         [](NativeCall& c) { return Value::fromFloat(double(rtl::Frac(Arg(c, 0)))); }},
        {"function Exp(const X: Extended): Extended;",
         [](NativeCall& c) { return Value::fromFloat(double(std::exp(Arg(c, 0)))); }},
        {"function Int(const X: Extended): Extended;",
         [](NativeCall& c) { return Value::fromFloat(double(rtl::Int(Arg(c, 0)))); }},
        {"function Power(const Base, Exponent: Extended): Extended; overload;",
         [](NativeCall& c) { return Value::fromFloat(rtl::Power(double(Arg(c, 0)), double(Arg(c, 1)))); }},
        {"function Sqrt(const X: Extended): Extended;",
         [](NativeCall& c) {
             const long double x = Arg(c, 0);
             // std::sqrt gives NaN for a negative number instead of raising, so the fault is
             // raised here and Sqrt(-1) ends as an error, not as a value.
             if (x < 0) throw rtl::EInvalidOp(QStringLiteral("Invalid floating point operation"));
             return Value::fromFloat(double(std::sqrt(x)));
         }},
    };
    return list;
}

} // namespace

// The compile-time half: it makes the names and parameter types known. BindMathFunctions must
// supply the code for the same names before the script runs.
void DeclareMathFunctions(pascal::TPSPascalCompiler& x) {
    for (const TMathFunction& f : MathFunctions())
        x.AddFunction(QString::fromLatin1(f.Header));
}

void BindMathFunctions(pascal::TPSExec& se) {
    for (const TMathFunction& f : MathFunctions()) {
        const QString header = QString::fromLatin1(f.Header);
        // The name lies between the first space and the first bracket: in "function Ceil(const
        // X..." the space is at 8 and the bracket at 13, so mid(9, 4) gives "Ceil". A header
        // therefore needs a single space after "function" and a parameter list.
        const qsizetype start = header.indexOf(u' ') + 1;
        se.RegisterDelphiFunction(header.mid(start, header.indexOf(u'(') - start), f.Fn);
    }
}

// Returns an engine that keeps its own copy of AImports and builds a new script for each
// expression, so nothing carries over between evaluations. Import handlers passed in replace the
// default pair completely; they have to declare the math functions themselves if expressions are
// to use them.
TMathEngine PascalMathEngine(const TMathImports& AImports) {
    return [AImports](const QString& AExpression) {
        TMathResult r;
        pascal::TPSScript script;
        script.UseSystemImports = false;
        if (AImports) {
            AImports(script);
        } else {
            script.OnCompImport = [](pascal::TPSScript&, pascal::TPSPascalCompiler& x) { DeclareMathFunctions(x); };
            script.OnExecImport = [](pascal::TPSScript&, pascal::TPSExec& se) { BindMathFunctions(se); };
        }
        // A lone expression: statements, declarations and anything after the expression do not compile.
        if (!script.CompileExpression(AExpression, QStringLiteral("Extended"))) {
            // The compiler works out constant parts; an arithmetic fault there is the run-time error it
            // would have been.
            if (script.CompilerMessageCount() == 1 && IsArithmeticFault(script.CompilerMessages(0).Text))
                r.Status = TMathResult::RunError;
            // Other compile failures, or a fault reported along with further messages, leave with
            // the Status a new TMathResult starts with.
            return r;
        }
        const bool ok = script.Execute();
        const Value& v = script.ExpressionValue();
        // The result may arrive as an integer although Extended was asked for, so both numeric
        // kinds are accepted; any other kind counts as a run-time error.
        if (!ok || (v.kind() != Value::Float && v.kind() != Value::Int)) {
            r.Status = TMathResult::RunError;
            return r;
        }
        r.Status = TMathResult::Ok;
        r.Value = v.kind() == Value::Int ? (long double)v.i() : (long double)v.f();
        return r;
    };
}

void RegisterReportFunctions(report::TQRFunctionLibrary& Library) {
    // The value carries its own single quotes around the CR and LF.
    Library.AddConstant(QStringLiteral("LineBreak"), QStringLiteral("'\r\n'"));
    report::TQRFunctionInfo replace;
    replace.Name = QStringLiteral("STRINGREPLACE");
    replace.Description = QStringLiteral("STRINGREPLACE(<INPUTVAL>, <OLDVAL>, <NEWVAL>)|StringReplace Function");
    replace.Vendor = QStringLiteral("KORVENTA");
    replace.ArgumentCode = QStringLiteral("5ZVV");
    replace.Calculate = QREvReplace;
    Library.RegisterFunction(replace);

    report::TQRFunctionInfo words;
    words.Name = QStringLiteral("YAZIILE");
    words.Description =
        QStringLiteral("YAZIILE(<INPUTVAL>, <PARASIMGE>, <KURUSSIMGE>, <DIL>)|SayiyiYaziyaCevir Function");
    words.Vendor = QStringLiteral("KORVENTA");
    words.ArgumentCode = QStringLiteral("5ZVY");
    words.Calculate = [](const QList<report::TQREvResult>& Args) {
        // Looked up at each call, not at registration, so the function follows whichever component
        // is the default when the report calculates; with none it answers an error result.
        TRyGenelCmp* cmp = DefaultGenelCmp();
        if (!cmp) return report::TQREvResult::Error();
        const TTranslate tr = [cmp](const QString& s) { return cmp->_(s); };
        return QREvYaziIle(Args, &tr);
    };
    Library.RegisterFunction(words);
}

} // namespace general::ops

namespace general {

// Adds MathScriptSonuc to the shared math functions. Its name must match the one registered in
// PSScriptExecImport, where the call is tied to this component.
void TRyGenelCmp::PSScriptCompImport(pascal::TPSScript&, pascal::TPSPascalCompiler& x) {
    x.AddFunction(QStringLiteral("procedure MathScriptSonuc(AValue: Extended)"));
    ops::DeclareMathFunctions(x);
}

void TRyGenelCmp::PSScriptExecImport(pascal::TPSScript&, pascal::TPSExec& se) {
    // The registered function holds a guarded pointer, so a call made after the component is gone
    // does nothing.
    const QPointer<TRyGenelCmp> self(this);
    se.RegisterDelphiFunction(QStringLiteral("MathScriptSonuc"), [self](pascal::NativeCall& c) {
        if (self) self->MathScriptSonuc(double(ops::Arg(c, 0)));
        return pascal::Value();
    });
    ops::BindMathFunctions(se);
}

// Evaluates AScript through ops::ExecuteMathScript, lending it this component's imports, message
// box and result handler. These callbacks hold a plain this, so the component has to live until
// the call returns.
double TRyGenelCmp::ExecuteMathScript(const QString& AScript, double ADefault) {
    // the script component's imports are this component's handlers; the expression's value is handed to
    // MathScriptSonuc, as the script's own call would
    const ops::TMathImports imports = [this](pascal::TPSScript& script) {
        script.OnCompImport = [this](pascal::TPSScript& s, pascal::TPSPascalCompiler& x) { PSScriptCompImport(s, x); };
        script.OnExecImport = [this](pascal::TPSScript& s, pascal::TPSExec& se) { PSScriptExecImport(s, se); };
    };
    return double(ops::ExecuteMathScript(
        AScript, ADefault, ops::PascalMathEngine(imports),
        [this] { MesajBilgi(_(QStringLiteral("Hatalı işlem girişi.")), 1, nullptr); }, rtl::DefaultFormatSettings(),
        [this](long double v) { MathScriptSonuc(double(v)); }));
}

} // namespace general
