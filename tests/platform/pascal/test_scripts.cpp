// Scripts from data/scripts/*.txt run through the engine; each case gives the text in and the
// expected output (lines written by Print), compile errors or the run-time error text (format in
// support/ScriptCases.h). Besides Print the scripts have RequestStop, the class TBag and routines of shared
// libraries.

#include "platform/pascal/PsDll.h"
#include "platform/pascal/PsScript.h"
#include "support/ScriptCases.h"

#include <QFile>
#include <QMap>
#include <QVariant>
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

// TBag: a class with indexed properties, the named form and the default one: Items[Integer] (default,
// Integer), Names[Integer] (string), Has[string] (read only) and Count.
struct Bag {
    QMap<QString, QVariant> items;
};

Bag& bagOf(NativeCall& c) {
    return *static_cast<Bag*>(c.self.obj()->native);
}

void registerBag(TPSPascalCompiler& c) {
    ClassInfo* bag = c.AddClass(QStringLiteral("TBag"), c.cObject);
    c.RegisterMethod(bag, QStringLiteral("constructor Create"), [](NativeCall& call) {
        auto* o = new ObjectData;
        o->cls = call.cls;
        o->native = new Bag;
        o->destroy = [](void* p) { delete static_cast<Bag*>(p); };
        return Value::fromObj(o);
    });
    c.RegisterProperty(
        bag, QStringLiteral("Items"), QStringLiteral("Integer Integer"),
        [](NativeCall& call) { return Value::fromInt(bagOf(call).items.value(QString::number(call[0].i())).toInt()); },
        [](NativeCall& call) {
            bagOf(call).items[QString::number(call[0].i())] = int(call[1].i());
            return Value();
        },
        true);
    c.RegisterProperty(
        bag, QStringLiteral("Names"), QStringLiteral("string Integer"),
        [](NativeCall& call) {
            return Value::fromStr(bagOf(call).items.value(QString::number(call[0].i())).toString());
        },
        [](NativeCall& call) {
            bagOf(call).items[QString::number(call[0].i())] = call[1].s();
            return Value();
        });
    c.RegisterProperty(bag, QStringLiteral("Has"), QStringLiteral("Boolean string"),
                       [](NativeCall& call) { return Value::fromBool(bagOf(call).items.contains(call[0].s())); }, {});
    c.RegisterProperty(bag, QStringLiteral("Count"), QStringLiteral("Integer"),
                       [](NativeCall& call) { return Value::fromInt(bagOf(call).items.size()); }, {});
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
    // asks the engine to stop, as a host does when it is freed or told to stop
    ps.AddFunction(QStringLiteral("procedure RequestStop;"), [](NativeCall& call) {
        call.exec->Stop();
        return Value();
    });
    ps.OnCompImport = [](TPSScript&, TPSPascalCompiler& comp) {
        registerBag(comp);
        RegisterDllImports(comp);
    };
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
