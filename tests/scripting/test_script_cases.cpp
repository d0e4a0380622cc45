// The script libraries through the engine: each case of data/*.txt runs with the date/time library and the
// JSON import registered, a fixed clock (17.05.2024 14:30:15.250) and a fresh temporary folder (TempDir).

#include "platform/pascal/PsScript.h"
#include "platform/rtl/DateTime.h"
#include "scripting/uPSC_dateutils.h"
#include "scripting/uPSI_JSON.h"
#include "scripting/uPSR_dateutils.h"
#include "support/ScriptCases.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pascal;

namespace {

// The parameter range at the end needs the number of cases before a test runs, so the list loads
// on first use and then stays put for the references taken from it.
const std::vector<scriptcases::ScriptCase>& allCases() {
    static const std::vector<scriptcases::ScriptCase> cases = scriptcases::Load(QStringLiteral(MIRLET_TEST_DATA));
    return cases;
}

class LibraryScript : public ::testing::TestWithParam<size_t> {
protected:
    void SetUp() override {
        rtl::SetClock([] { return rtl::EncodeDateTime(2024, 5, 17, 14, 30, 15, 250); });
    }
    // The clock is set through a free function, so without this reset the fixed time would carry
    // over into later tests.
    void TearDown() override { rtl::ResetClock(); }
};

} // namespace

// A wrong data path would otherwise yield few or no cases and pass with almost nothing run.
TEST(LibraryScriptCases, AreFound) {
    EXPECT_GE(allCases().size(), 20u);
}

TEST_P(LibraryScript, GivesExpectedOutput) {
    const scriptcases::ScriptCase& c = allCases()[GetParam()];
    if (c.later) GTEST_SKIP() << "waits for an engine feature";
    // The folder and the list are declared before the engine so that they outlive it: its routines
    // hold references to them.
    QTemporaryDir temp;
    QStringList out;
    TPSScript ps;
    ps.AddFunction(QStringLiteral("procedure Print(const S: string);"), [&out](NativeCall& call) {
        out << call[0].s();
        return Value();
    });
    ps.AddFunction(QStringLiteral("function TempDir: string;"),
                   [&temp](NativeCall&) { return Value::fromStr(temp.path() + u'/'); });
    // The compiler gets the declarations here and the executor gets the routines behind them
    // below.
    ps.OnCompImport = [](TPSScript&, TPSPascalCompiler& x) {
        scripting::RegisterDateTimeLibrary_C(x);
        scripting::SIRegister_JSON(x);
    };
    ps.OnExecImport = [](TPSScript&, TPSExec& x) {
        scripting::RegisterDateTimeLibrary_R(x);
        scripting::RIRegister_JSON(x);
    };
    ps.Script = c.script.split(u'\n');
    // Compiler messages become the output, so a case can expect a compile error.
    if (!ps.Compile()) {
        for (int i = 0; i < ps.CompilerMessageCount(); ++i)
            out << ps.CompilerMessages(i).MessageToString();
    } else if (!ps.Execute()) {
        // The runtime error follows the lines already printed, with its line breaks folded to '|'
        // so that it stays one entry.
        out << QStringLiteral("!runtime ") + ps.ExecErrorToString().replace(QLatin1String("\r\n"), QLatin1String("|"));
    }
    EXPECT_EQ(out.join(u'\n').toStdString(), c.expected.join(u'\n').toStdString()) << "in " << c.file.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Data, LibraryScript, ::testing::Range<size_t>(0, allCases().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return scriptcases::TestName(allCases()[info.param].name);
                         });
