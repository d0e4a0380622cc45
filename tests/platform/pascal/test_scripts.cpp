// Scripts from data/scripts/*.txt run through the engine; each case gives the text in and the
// expected output (lines written by Print), compile errors or the run-time error text (format in
// support/ScriptCases.h).

#include "platform/pascal/PsScript.h"
#include "support/ScriptCases.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace pascal;

namespace {

using scriptcases::ScriptCase;

const std::vector<ScriptCase>& allCases() {
    static const std::vector<ScriptCase> cases = scriptcases::Load(QStringLiteral(MIRLET_TEST_DATA "/scripts"));
    return cases;
}

class ScriptTest : public ::testing::TestWithParam<size_t> {};

} // namespace

TEST(ScriptFixtures, AreFound) {
    EXPECT_GE(allCases().size(), 50u);
}

TEST_P(ScriptTest, GivesExpectedOutput) {
    const ScriptCase& c = allCases()[GetParam()];
    if (c.later) GTEST_SKIP() << "waits for an engine feature";
    QStringList out;
    TPSScript ps;
    ps.AddFunction(QStringLiteral("procedure Print(const S: string);"), [&out](NativeCall& call) {
        out << call[0].s();
        return Value();
    });
    ps.OnNeedFile = [](const QString& name, QString& text) {
        QFile f(QStringLiteral(MIRLET_TEST_DATA "/scripts/include/") + name);
        if (!f.open(QIODevice::ReadOnly)) return false;
        text = QString::fromUtf8(f.readAll());
        return true;
    };
    ps.Script = c.script.split(u'\n');
    if (!ps.Compile()) {
        for (int i = 0; i < ps.CompilerMessageCount(); ++i)
            out << ps.CompilerMessages(i).MessageToString();
    } else if (!ps.Execute()) {
        out << QStringLiteral("!runtime ") + ps.ExecErrorToString();
    }
    EXPECT_EQ(out.join(u'\n').toStdString(), c.expected.join(u'\n').toStdString()) << "in " << c.file.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Data, ScriptTest, ::testing::Range<size_t>(0, allCases().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return scriptcases::TestName(allCases()[info.param].name);
                         });
