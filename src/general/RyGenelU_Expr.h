#pragma once
// Arithmetic typed where a number is expected: the text is turned into an expression of float literals
// and handed to an engine that knows arithmetic and a few math functions, nothing else.

#include <QString>
#include <functional>

namespace rtl {
struct TFormatSettings;
}

namespace pascal {
class TPSScript;
class TPSPascalCompiler;
class TPSExec;
} // namespace pascal

namespace general::ops {

struct TMathResult {
    enum TStatus { Ok, Invalid, RunError } Status = Invalid;
    long double Value = 0;
};
// Compiles and evaluates one expression; Invalid when it is not an arithmetic expression.
using TMathEngine = std::function<TMathResult(const QString& AExpression)>;

// Blanks removed, "," turned into the thousands separator of `fs`, every number written as a float
// literal ("10/4" gives "10.0/4.0").
QString PrepareMathExpression(const QString& AScript, const rtl::TFormatSettings& fs);

// The value of AScript, or ADefault. A plain number in `fs` is read without the engine. OnInvalid is told
// when the text is no valid expression; a run-time error (division by zero) gives ADefault silently.
// AResult receives each value the script hands back.
long double ExecuteMathScript(const QString& AScript, long double ADefault, const TMathEngine& AEngine,
                              const std::function<void()>& OnInvalid, const rtl::TFormatSettings& fs,
                              const std::function<void(long double)>& AResult = {});

// The declarations an expression may call besides the engine's own (Ceil, Floor, Frac, Exp, Int, Power, Sqrt),
// and their bindings at run time.
void DeclareMathFunctions(pascal::TPSPascalCompiler& x);
void BindMathFunctions(pascal::TPSExec& se);

// The engine over a Pascal Script component that compiles one lone expression (statements and declarations do
// not compile) with the given import handlers; by default the math functions alone.
using TMathImports = std::function<void(pascal::TPSScript& script)>;
TMathEngine PascalMathEngine(const TMathImports& AImports = {});

} // namespace general::ops
