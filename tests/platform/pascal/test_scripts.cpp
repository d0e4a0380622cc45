// Scripts from data/scripts/*.txt run through the engine; each case gives the text in and the
// expected output (lines written by Print), compile errors or the run-time error text.
//
// Case format:
//   ### name
//   <script lines>
//   >>>
//   <expected lines>
// An expected line "!runtime <text>" is the run-time error text after the printed lines; lines starting
// with "[Error]" are the compile errors in order.

#include "platform/pascal/PsScript.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace pascal;

namespace {

struct ScriptCase {
    std::string name;
    QString file;
    QString script;
    QStringList expected;
};

std::vector<ScriptCase> loadCases() {
    std::vector<ScriptCase> cases;
    QDir dir(QStringLiteral(MIRLET_TEST_DATA "/scripts"));
    for (const QString& f : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(f));
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        ScriptCase* cur = nullptr;
        bool inExpected = false;
        QStringList script;
        for (QString line : lines) {
            if (line.endsWith(u'\r')) line.chop(1);
            if (line.startsWith(QLatin1String("### "))) {
                if (cur) cur->script = script.join(u'\n');
                cases.push_back({});
                cur = &cases.back();
                cur->name = QString(QFileInfo(f).baseName() + u'_' + line.mid(4).trimmed()).toStdString();
                cur->file = f;
                script.clear();
                inExpected = false;
            } else if (!cur) {
                continue;
            } else if (line == QLatin1String(">>>")) {
                inExpected = true;
            } else if (inExpected) {
                if (!line.isEmpty()) cur->expected << line;
            } else {
                script << line;
            }
        }
        if (cur) cur->script = script.join(u'\n');
    }
    return cases;
}

const std::vector<ScriptCase>& allCases() {
    static const std::vector<ScriptCase> cases = loadCases();
    return cases;
}

class ScriptTest : public ::testing::TestWithParam<size_t> {};

} // namespace

TEST(ScriptFixtures, AreFound) {
    EXPECT_GE(allCases().size(), 50u);
}

TEST_P(ScriptTest, GivesExpectedOutput) {
    const ScriptCase& c = allCases()[GetParam()];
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
                             std::string n = allCases()[info.param].name;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });
