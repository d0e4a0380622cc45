// The component's ties to two platforms: the script engine that evaluates arithmetic and the report
// engine's function library.

#include "general/RyGenelU.h"
#include "general/RyGenelU_Expr.h"
#include "general/RyGenelU_ReportFuncs.h"
#include "platform/pascal/PsCompiler.h"
#include "platform/pascal/PsExec.h"
#include "platform/rtl/Convert.h"

#include <cmath>

namespace general::ops {

namespace {

using pascal::NativeCall;
using pascal::Value;

long double Arg(const NativeCall& c, int i) {
    const Value& v = c[i];
    return v.kind() == Value::Int ? (long double)v.i() : (long double)v.f();
}

Value Whole(long double v) {
    if (!std::isfinite(v) || std::fabs(v) > 2147483647.0L)
        throw rtl::EInvalidOp(QStringLiteral("Invalid floating point operation"));
    return Value::fromInt(qint64(v));
}

bool IsArithmeticFault(const QString& message) {
    static const QStringList faults = {QStringLiteral("Floating point division by zero"),
                                       QStringLiteral("Invalid floating point operation"),
                                       QStringLiteral("Division by zero")};
    return faults.contains(message);
}

struct TMathFunction {
    const char* Header;
    pascal::NativeFn Fn;
};

// The only routines an expression may call.
const std::vector<TMathFunction>& MathFunctions() {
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
             if (x < 0) throw rtl::EInvalidOp(QStringLiteral("Invalid floating point operation"));
             return Value::fromFloat(double(std::sqrt(x)));
         }},
    };
    return list;
}

} // namespace

TMathEngine PascalMathEngine() {
    return [](const QString& AExpression) {
        TMathResult r;
        pascal::TPSPascalCompiler comp;
        for (const TMathFunction& f : MathFunctions()) {
            pascal::NativeProc* np = comp.AddFunction(QString::fromLatin1(f.Header));
            if (!np) return r;
            np->fn = f.Fn;
        }
        if (comp.MsgCount() > 0) return r;
        // A lone expression: statements, declarations and anything after the expression do not compile.
        if (!comp.CompileExpression(AExpression, comp.tExtended)) {
            // The compiler works out constant parts; an arithmetic fault there is the run-time error it
            // would have been.
            if (comp.MsgCount() == 1 && IsArithmeticFault(comp.Msg(0).Text)) r.Status = TMathResult::RunError;
            return r;
        }
        pascal::TPSExec exec;
        exec.LoadProgram(comp.program());
        bool ok = false;
        const Value v = exec.RunProc(comp.program()->main, {}, &ok);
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
        TRyGenelCmp* cmp = DefaultGenelCmp();
        if (!cmp) return report::TQREvResult::Error();
        const TTranslate tr = [cmp](const QString& s) { return cmp->_(s); };
        return QREvYaziIle(Args, &tr);
    };
    Library.RegisterFunction(words);
}

} // namespace general::ops

namespace general {

double TRyGenelCmp::ExecuteMathScript(const QString& AScript, double ADefault) {
    return double(ops::ExecuteMathScript(
        AScript, ADefault, ops::PascalMathEngine(),
        [this] { MesajBilgi(_(QStringLiteral("Hatalı işlem girişi.")), 1, nullptr); }, rtl::DefaultFormatSettings(),
        [this](long double v) { MathScriptDeger = v; }));
}

} // namespace general
