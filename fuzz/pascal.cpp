// The script engine's lexer, parser and binder: any text compiles or gives compiler messages, never a fault.
// Nothing is run. "self.inc" includes the script itself, so include chains are reached too.

#include "FuzzSupport.h"

#include "platform/pascal/PsScript.h"

namespace {

struct NoExceptionExpected {};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::EnsureApp();
    const QString text = fuzz::Text(data, size);
    fuzz::OnlyRaises<NoExceptionExpected>([&] {
        pascal::TPSScript ps;
        ps.AddFunction(QStringLiteral("procedure Print(const S: string);"),
                       [](pascal::NativeCall&) { return pascal::Value(); });
        ps.Defines.insert(QStringLiteral("FUZZ"));
        ps.OnNeedFile = [&](const QString& name, QString& out) {
            if (name.compare(QLatin1String("self.inc"), Qt::CaseInsensitive) == 0) {
                out = text;
                return true;
            }
            if (name.compare(QLatin1String("unit.inc"), Qt::CaseInsensitive) == 0) {
                out = QStringLiteral("procedure FromInclude(A: Integer); begin Print(IntToStr(A)); end;");
                return true;
            }
            return false;
        };
        ps.Script = text.split(u'\n');
        if (!ps.Compile(true)) {
            for (int i = 0; i < ps.CompilerMessageCount(); ++i)
                ps.CompilerMessages(i);
        }
        pascal::TPSScript expr;
        expr.CompileExpression(text.left(500));
    });
    return 0;
}
