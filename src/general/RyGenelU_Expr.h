#pragma once
// Arithmetic typed where a number is expected: the text is turned into an expression of float literals
// and handed to an engine that knows arithmetic and a few math functions, nothing else.

#include <QString>
#include <functional>

namespace rtl {
struct TFormatSettings;
}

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

// The engine over the Pascal Script expression entry, with only arithmetic registered: Ceil, Floor, Frac,
// Exp, Int, Power, Sqrt.
TMathEngine PascalMathEngine();

} // namespace general::ops
