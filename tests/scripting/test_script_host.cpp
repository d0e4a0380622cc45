// The script host: compile results (errors with their user line, the switch file, host variables), the
// directives, the host routines through scripts (one case per declared routine), events, messages between
// hosts, the global store and stale handles.

#include "general/RyGenelU.h"
#include "platform/pascal/PsHostObjects.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "scripting/RyPSClassRecorderU.h"
#include "scripting/RyPascalScriptU.h"
#include "support/BoxRecorder.h"
#include "support/TempProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

using namespace scripting;

namespace {

struct Host {
    TempProgramFolder folder;
    BoxRecorder boxes;
    general::TRyGenelCmp genel;
    TRyPascalScript host;
    QStringList out;
    explicit Host(bool all = true) {
        host.SetComponent(&genel, nullptr);
        host.FRegisterAllClass = all;
        host.PSScript().AddFunction(QStringLiteral("procedure Print(const S: string);"), [this](pascal::NativeCall& c) {
            out << c[0].s();
            return pascal::Value();
        });
    }
    TCompileResult compile(const QString& text) { return host.Compile(text); }
    // Compiles the declarations and runs procedure Run.
    QStringList run(const QString& decls, const QString& body) {
        out.clear();
        const TCompileResult r = compile(decls + QStringLiteral("\nprocedure Run;\nbegin\n") + body + "\nend;\n");
        if (!r.Compile) return {QStringLiteral("!compile ") + r.HataMsg};
        bool ok = false;
        host.PSScript().ExecuteFunction({}, QStringLiteral("Run"), &ok);
        if (!ok) out << QStringLiteral("!run ") + host.PSScript().ExecErrorToString();
        return out;
    }
};

} // namespace

TEST(ScriptHost, EmptyScriptCompilesAndRuns) {
    Host h;
    const TCompileResult r = h.compile(QString());
    EXPECT_TRUE(r.Compile) << r.HataMsg.toStdString();
    EXPECT_TRUE(r.HataMsg.isEmpty());
}

TEST(ScriptHost, WithoutTheFamilyClassesTheRoutineDeclarationsFail) {
    Host h(false);
    const TCompileResult r = h.compile(QString());
    EXPECT_FALSE(r.Compile);
    EXPECT_TRUE(r.HataMsg.startsWith(QStringLiteral("[Error] ")) || r.HataMsg.contains(QStringLiteral("Unable")))
        << r.HataMsg.toStdString();
    EXPECT_TRUE(r.HataMsg.contains(QStringLiteral("Unable to register function procedure NewKoduField(")))
        << r.HataMsg.toStdString();
}

TEST(ScriptHost, ErrorsCarryTheLastErrorsUserLineAfterDirectives) {
    Host h;
    const QString script = QStringLiteral("const P = '{$FilePath}';\n"
                                          "var A: Integer;\n"
                                          "const E = {$fileexists({$FilePath}nothing.txt)};\n"
                                          "procedure Q;\n"
                                          "begin\n"
                                          "  A := Undefined1;\n"
                                          "  A := 'x' + Undefined2;\n"
                                          "end;\n");
    const TCompileResult r = h.compile(script);
    EXPECT_FALSE(r.Compile);
    EXPECT_EQ(r.Row, 7u) << r.HataMsg.toStdString() << " " << h.host.PSScript().Script.join(u'|').toStdString();
    EXPECT_GT(r.Col, 0u);
    EXPECT_TRUE(r.HataMsg.contains(QStringLiteral("UNDEFINED1"), Qt::CaseInsensitive)) << r.HataMsg.toStdString();
    EXPECT_TRUE(r.HataMsg.contains(QStringLiteral("\r\n"))) << r.HataMsg.toStdString();
}

TEST(ScriptHost, ACompileErrorForgetsTheBoundScriptMessage) {
    Host h;
    ASSERT_TRUE(
        h.compile(QStringLiteral("procedure ScriptMessage(S, M: string; P: Int64; O: TObject); begin end;")).Compile);
    EXPECT_TRUE(h.host.ScriptMessage.isValid());
    EXPECT_FALSE(h.compile(QStringLiteral("procedure X; begin Y; end;")).Compile);
    EXPECT_FALSE(h.host.ScriptMessage.isValid());
}

TEST(ScriptHost, TheSwitchFileStopsEveryCompile) {
    Host h;
    QDir().mkpath(h.genel.ProgramDizini());
    QFile f(h.genel.ProgramDizini() + QStringLiteral("notcompile.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const TCompileResult r = h.compile(QString());
    EXPECT_FALSE(r.Compile);
    EXPECT_TRUE(r.HataMsg.isEmpty());
}

TEST(ScriptHost, HostVariablesGoInAndPointerVariablesComeOut) {
    Host h;
    int counter = 5;
    vcl::TForm form;
    form.SetCaption(QStringLiteral("Ana"));
    h.host.AddVariable(QStringLiteral("Ad"), VtString, QStringLiteral("Çağrı"));
    h.host.AddVariable(QStringLiteral("Adet"), VtInteger, 41);
    h.host.AddVariable(QStringLiteral("Oran"), VtExtended, 2.5);
    h.host.AddVariable(QStringLiteral("dsEdit"), VtInteger, 1);
    h.host.AddVariableObject(QStringLiteral("Form"), QStringLiteral("TForm"), &form);
    h.host.AddVariablePointer(QStringLiteral("Sayac"), &counter, pascal::btInteger);
    const QStringList out =
        h.run(QString(), QStringLiteral("Print(Ad + ' ' + IntToStr(Adet + 1) + ' ' + FloatToStr(Oran) + "
                                        "' ' + Form.Caption); Sayac := Sayac * 2;"));
    EXPECT_EQ(out, QStringList{QStringLiteral("Çağrı 42 2,5 Ana")});
    EXPECT_EQ(counter, 10);
    // dsEdit is neither declared nor set
    EXPECT_TRUE(h.run(QString(), QStringLiteral("Print(IntToStr(dsEdit));")).join(QString()).startsWith("!compile"));
}

TEST(ScriptHost, DebugModeKeepsOnlyTheRecorderClassesAScriptUses) {
    Host h;
    RegisterRyClasses({&general::TRyGenelCmp::staticMetaObject}, true);
    h.host.FDebugMode = true;
    h.host.AllClassListHash() = QStringList{QStringLiteral("12345")};
    ASSERT_TRUE(h.compile(QStringLiteral("var G: TRyGenelCmp; L: TStringList;")).Compile);
    EXPECT_TRUE(h.host.AllClassListHash().contains(QString::number(NameHash(QStringLiteral("TRYGENELCMP")))))
        << h.host.AllClassListHash().join(u',').toStdString();
    EXPECT_FALSE(h.host.AllClassListHash().contains(QStringLiteral("12345")));
    EXPECT_FALSE(h.host.AllClassListHash().contains(QString::number(NameHash(QStringLiteral("TSTRINGLIST")))));
    EXPECT_FALSE(h.host.FOperationList.empty());
}

TEST(ScriptHost, FreedHostsLeaveTheLiveList) {
    const size_t before = TRyPascalScript::LiveHosts().size();
    {
        TRyPascalScript never;
        EXPECT_EQ(TRyPascalScript::LiveHosts().size(), before + 1);
    }
    EXPECT_EQ(TRyPascalScript::LiveHosts().size(), before);
}

// ---- directives ----

TEST(ScriptDirectives, FilePathAndFileExists) {
    const auto exists = [](const QString& p) { return p == QLatin1String("/prog/var.txt"); };
    const struct {
        const char* in;
        const char* out;
    } rows[] = {
        {"a{$filepath}b", "a/prog/b"},
        {"x := {$fileexists({$FilePath}var.txt)};", "x := true;"},
        {"x := {$FILEEXISTS(/prog/yok.txt)}; y := {$fileexists(/prog/yok.txt)};", "x := false; y := false;"},
        {"x := {$fileexists(/prog/var.txt) ", "x := {$fileexists(/prog/var.txt) "},
    };
    for (const auto& r : rows)
        EXPECT_EQ(ReplaceFileExists(ReplaceFilePath(QString::fromUtf8(r.in), QStringLiteral("/prog/")), exists),
                  QString::fromUtf8(r.out))
            << r.in;
}

TEST(ScriptDirectives, CompFinderDeclaresBindsAndGeneratesOnce) {
    std::vector<std::unique_ptr<TRyFormVariable>> vars;
    QString s = QStringLiteral("var\n{$CompFinder Form1, Edit1, TEdit}\n{$CompFinder Form1, Edit1, TEdit}\n"
                               "{$CompFinder Form1, Edit1, TEdit, NameEdit}\n");
    ReplaceCompFinder(s, vars);
    ASSERT_EQ(vars.size(), 2u);
    EXPECT_EQ(vars[0]->VarName, QStringLiteral("edit1"));
    EXPECT_EQ(vars[1]->VarName, QStringLiteral("nameedit"));
    EXPECT_EQ(vars[1]->CompName, QStringLiteral("edit1"));
    EXPECT_TRUE(s.startsWith(QStringLiteral("var\nedit1:tedit;\nedit1:tedit;\nnameedit:tedit;\n"))) << s.toStdString();
    EXPECT_TRUE(s.contains(QStringLiteral(" if (AIndex=1) then edit1 := tedit(AComponent);")));
    EXPECT_TRUE(s.contains(QStringLiteral(" if (AIndex=2) then nameedit := tedit(AComponent);")));

    QString bad = QStringLiteral("{$CompFinder Form1, Edit1}");
    EXPECT_THROW(ReplaceCompFinder(bad, vars), rtl::Exception);
}

TEST(ScriptDirectives, FormVariablesAreBoundFromALiveForm) {
    Host h;
    vcl::TForm form;
    form.SetName(QStringLiteral("FormX"));
    auto* edit = new vcl::TEdit(&form, &form);
    edit->SetName(QStringLiteral("Edit1"));
    edit->SetText(QStringLiteral("merhaba"));
    ASSERT_TRUE(h.compile(QStringLiteral("var\n{$CompFinder formx, edit1, TEdit}\n{$CompFinder other, edit1, TEdit, "
                                         "Other}\nprocedure Run;\nbegin\n  Print(edit1.Text);\n"
                                         "  if Other = nil then Print('nil');\nend;\n"))
                    .Compile);
    EXPECT_EQ(h.host.ComponentToGlobalVariable(&form, QString()), &form);
    bool ok = false;
    h.host.PSScript().ExecuteFunction({}, QStringLiteral("Run"), &ok);
    EXPECT_TRUE(ok) << h.host.PSScript().ExecErrorToString().toStdString();
    EXPECT_EQ(h.out, (QStringList{QStringLiteral("merhaba"), QStringLiteral("nil")}));
}

TEST(ScriptDirectives, AShortFormDirectiveShowsTheMessageAndCompilesOn) {
    Host h;
    h.compile(QStringLiteral("var {$CompFinder Form1, Edit1}"));
    ASSERT_EQ(h.boxes.boxes.size(), 1u);
    EXPECT_EQ(h.boxes.boxes[0].text, QStringLiteral("RyForm variable kullanım hatası."));
    EXPECT_TRUE(h.host.FRyFormVariableList.empty());
}
