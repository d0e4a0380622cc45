/*
 * Runs arithmetic text with Turkish number formats through the expression evaluator and checks the
 * value as well as the callbacks. Evaluate gathers three observations for one expression: the
 * returned value, how often the invalid-text callback ran and the last value handed to the result
 * callback. Together they tell apart a good result, a run-time error, which gives the default
 * silently, and unusable text, which gives the default with one message. Two tests bypass
 * Evaluate: one looks at the rewriting of literals alone, the other passes a counting engine.
 */
#include "TextLiteral.h"
#include "general/RyGenelU_Expr.h"
#include "platform/rtl/FormatSettings.h"

#include <gtest/gtest.h>

using namespace general::ops;

namespace {

struct Evaluation {
    long double value = 0;
    int invalidMessages = 0;
    // Starts at -1, which differs from the default of 7, so a test that expects 7 here fails if
    // the callback did not run.
    long double lastHandedBack = -1;
};

Evaluation Evaluate(const char* text, long double def = 7) {
    Evaluation e;
    e.value = ExecuteMathScript(
        S(text), def, PascalMathEngine(), [&e] { ++e.invalidMessages; }, rtl::TFormatSettings::Turkish(),
        [&e](long double v) { e.lastHandedBack = v; });
    return e;
}

} // namespace

// A comma between digits becomes the decimal point even between arguments: "Power(2,3)" turns into
// "Power(2.3)", a call with one argument, which the invalid-text test lists too.
TEST(MathScript, PreparesFloatLiterals) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"10/4", "10.0/4.0"}, {"2*x1", "2.0*x1.0"},         {"1,5 + 2", "1.5+2.0"},
        {"3.25", "3.25"},     {"Power(2,3)", "Power(2.3)"}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrepareMathExpression(S(c.in), rtl::TFormatSettings::Turkish()), S(c.out)) << c.in;
}

TEST(MathScript, ValidExpressions) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1/3", 1.0 / 3},    {"10/4", 2.5},   {"2+3*4", 14},   {"(2+3)*4", 20},    {"2,5*2", 5},
        {"1 000 + 1", 1001}, {"Sqrt(16)", 4}, {"Int(7/2)", 3}, {"Frac(7/2)", 0.5}, {"Ceil(2.1)", 3},
        {"Floor(-2.1)", -3}, {"Exp(0)", 1},   {"-3+1", -2},    {"12,5", 12.5},
    };
    for (const auto& c : cases) {
        const Evaluation e = Evaluate(c.text);
        EXPECT_NEAR(double(e.value), c.value, 1e-12) << c.text;
        EXPECT_EQ(e.invalidMessages, 0) << c.text;
    }
}

TEST(MathScript, PlainNumberNeedsNoEngine) {
    int calls = 0;
    const TMathEngine counting = [&calls](const QString&) {
        ++calls;
        return TMathResult{};
    };
    EXPECT_DOUBLE_EQ(double(ExecuteMathScript(S("12,5"), 0, counting, {}, rtl::TFormatSettings::Turkish())), 12.5);
    EXPECT_EQ(calls, 0);
}

TEST(MathScript, RunTimeErrorsGiveTheDefaultSilently) {
    for (const char* text : {"1/0", "0/0", "Sqrt(-1)"}) {
        const Evaluation e = Evaluate(text, 7);
        EXPECT_DOUBLE_EQ(double(e.value), 7) << text;
        EXPECT_DOUBLE_EQ(double(e.lastHandedBack), 7) << text;
        EXPECT_EQ(e.invalidMessages, 0) << text;
    }
}

TEST(MathScript, InvalidTextGivesTheDefaultAndTheMessage) {
    for (const char* text : {"abc", "", "2*x1", "Power(2,3)", "1+", "1); while True do; MathScriptSonuc(1",
                             "1); MathScriptSonuc(2", "IntToStr(5)", "StrToFloat('5')", "Abort", "1;2"}) {
        const Evaluation e = Evaluate(text, 7);
        EXPECT_DOUBLE_EQ(double(e.value), 7) << text;
        EXPECT_EQ(e.invalidMessages, 1) << text;
    }
}
