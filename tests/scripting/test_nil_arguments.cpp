// A nil where a script passes an object: every host routine and every method of the general component that takes
// an object (or an array of objects) is called from a script with nil for each object and with empty arrays and
// arrays holding nil. The routines and methods are read from what the compiler was given, so new ones are swept
// too. Each call must end normally or in an error the script catches; none may end the program. Every case runs in
// a child process forked from one that has compiled all of them, so a crash fails only its own case.

#include "LibraryHost.h"
#include "data/RyAdConnection.h"
#include "data/RyAdQuery.h"
#include "data/RyMemoryData.h"
#include "platform/pascal/PsCompiler.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/FontDialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Shell.h"
#include "scripting/RyPascalScriptU.h"
#include "support/DataSetFields.h"
#include "support/Forked.h"
#include "support/ScopedSeam.h"

#include <gtest/gtest.h>

namespace {

// A host whose dialogs, modal forms and shell answer at once.
struct SweepHost : libtest::LibraryHost {
    ScopedSeam<vcl::TShowModalFunc> modal{vcl::SetShowModalFunc,
                                          [](vcl::TForm* f) { f->SetModalResult(vcl::mrCancel); }};
    ScopedSeam<vcl::TFileDialogFunc> files{vcl::SetFileDialogFunc,
                                           [](const vcl::TFileDialogRequest&, QString&) { return false; }};
    ScopedSeam<vcl::TInputQueryFunc> input{vcl::SetInputQueryFunc,
                                           [](const QString&, const QString&, QString&) { return false; }};
    ScopedSeam<vcl::TSelectDirectoryFunc> folders{vcl::SetSelectDirectoryFunc,
                                                  [](const QString&, const QString&, QString&) { return false; }};
    ScopedSeam<vcl::TFontDialogFunc> fonts{vcl::SetFontDialogFunc, [](QFont&, QColor&) { return false; }};
    ScopedSeam<vcl::TColorDialogFunc> colors{vcl::SetColorDialogFunc, [](QColor&) { return false; }};
    ScopedSeam<win::ShellOpenHandler> shell{win::SetShellOpenHandler, [](const QUrl&) { return true; }};
};

struct SweepCase {
    QString name; // "QueryCreate" for a host routine, "G.QueryCreate" for a method
    QString proc; // the script procedure that makes the call
};

// The call of a routine with nil for every object and `items` for every array of objects; empty when the routine
// takes no object. Other arguments are variables of their types, left at their initial values.
bool BuildCall(const QString& callee, const pascal::ProcSig& sig, const QString& items, QString& decls, QString& call,
               QString& unsupported) {
    bool objects = false;
    QStringList args;
    for (size_t i = 0; i < sig.params.size(); ++i) {
        const pascal::ParamInfo& p = sig.params[i];
        const QString var = QStringLiteral("A%1").arg(i);
        const pascal::Type* t = p.type;
        if (!t) { // untyped var parameter
            decls += var + QStringLiteral(": TObject; ");
            args << var;
            continue;
        }
        if (t->kind == pascal::TypeKind::Class && !p.byRef()) {
            objects = true;
            args << QStringLiteral("nil");
        } else if (t->kind == pascal::TypeKind::OpenArray && !p.byRef()) {
            const bool ofObjects = t->elem && t->elem->kind == pascal::TypeKind::Class;
            objects |= ofObjects;
            args << (ofObjects ? items : QStringLiteral("[]"));
        } else if (t->kind == pascal::TypeKind::Set && !p.byRef()) {
            args << QStringLiteral("[]");
        } else if (!t->name.isEmpty()) {
            objects |= t->kind == pascal::TypeKind::Class;
            decls += var + QStringLiteral(": ") + t->name + QStringLiteral("; ");
            args << var;
        } else {
            unsupported =
                callee + QStringLiteral(": parameter ") + p.name + QStringLiteral(" of type ") + t->displayName();
            return false;
        }
    }
    call = callee + (args.isEmpty() ? QString() : u'(' + args.join(QStringLiteral(", ")) + u')');
    return objects;
}

bool HasObjectArray(const pascal::ProcSig& sig) {
    for (const pascal::ParamInfo& p : sig.params)
        if (p.type && p.type->kind == pascal::TypeKind::OpenArray && p.type->elem &&
            p.type->elem->kind == pascal::TypeKind::Class)
            return true;
    return false;
}

void AddCases(std::vector<SweepCase>& cases, QStringList& unsupported, const QString& name, const QString& callee,
              const pascal::ProcSig& sig) {
    QStringList variants{QStringLiteral("[]")};
    if (HasObjectArray(sig)) variants << QStringLiteral("[nil]");
    for (const QString& items : variants) {
        QString decls, call, why;
        if (!BuildCall(callee, sig, items, decls, call, why)) {
            if (!why.isEmpty()) unsupported << why;
            return;
        }
        const int n = int(cases.size());
        cases.push_back({name + (items == QLatin1String("[]") ? QString() : QStringLiteral(" [nil]")),
                         QStringLiteral("procedure C%1;\n%2begin\n  try\n    %3;\n    Print('ok');\n  except\n"
                                        "    on E: Exception do Print('error ' + E.ClassName + ': ' + E.Message);\n"
                                        "  end;\nend;\n")
                             .arg(n)
                             .arg(decls.isEmpty() ? QString() : QStringLiteral("var ") + decls + u'\n', call)});
    }
}

// The host routines and the general component's methods as the compiler has them.
std::vector<SweepCase> Cases(pascal::TPSPascalCompiler& comp, QStringList& unsupported) {
    std::vector<SweepCase> cases;
    for (const scripting::THostRoutine& r : scripting::HostRoutineDeclarations()) {
        const QString name = QString::fromLatin1(r.name);
        const pascal::Symbol* s = comp.FindSymbol(name.toUpper());
        if (!s || s->kind != pascal::Symbol::Native || !s->native) {
            unsupported << name + QStringLiteral(": not declared");
            continue;
        }
        AddCases(cases, unsupported, name, name, *s->native->sig);
    }
    const pascal::ClassInfo* genel = comp.FindClass(QStringLiteral("TRyGenelCmp"));
    if (!genel) {
        unsupported << QStringLiteral("TRyGenelCmp: not declared");
        return cases;
    }
    for (const pascal::MethodInfo& m : genel->methods)
        if (!m.isConstructor && !m.isClassMethod && m.sig)
            AddCases(cases, unsupported, QStringLiteral("G.") + m.name, QStringLiteral("G.") + m.name, *m.sig);
    return cases;
}

TEST(NilArguments, NoRoutineOrMethodEndsTheProgram) {
    SweepHost h;
    ASSERT_EQ(h.run({}, {}), QStringList());
    QStringList unsupported;
    const std::vector<SweepCase> cases = Cases(*h.host.PSScript().Comp(), unsupported);
    EXPECT_TRUE(unsupported.isEmpty()) << unsupported.join(u'\n').toStdString();
    // the sweep reaches both kinds, and the paths that once crashed
    QStringList names;
    for (const SweepCase& c : cases)
        names << c.name;
    for (const char* must : {"QueryCreate", "ExecSQL", "TrsCommitScr", "NewKoduField", "G.NewKoduFB", "G.TrsCommit",
                             "G.KayitSayisiAl2", "G.EmptyTempTable", "G.DsLocate", "G.DataSetClone"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(must))) << must;

    QString script;
    for (const SweepCase& c : cases)
        script += c.proc;
    ASSERT_EQ(h.run(script, {}), QStringList());

    for (size_t i = 0; i < cases.size(); ++i) {
        const SweepCase& c = cases[i];
        const ForkedResult r = RunForked([&] { return h.call(QStringLiteral("C%1").arg(i)).join(u'\n'); });
        const bool ended = (r.output == QLatin1String("ok") || r.output.startsWith(QLatin1String("error "))) &&
                           !r.output.contains(QLatin1String("\n!run "));
        if (!r.ok())
            ADD_FAILURE() << c.name.toStdString() << ": " << r.failure().toStdString();
        else if (!ended)
            ADD_FAILURE() << c.name.toStdString()
                          << ": the script did not end or catch the error: " << r.output.toStdString();
    }
}

// The paths that once ended the program, and objects of another class where a routine takes any object: each
// ends in an error the script catches, naming the routine and the parameter, or in the failure value of an
// operation that never raises.
struct PathCase {
    const char* body;   // statements; the call's result, if any, is printed
    const char* expect; // the output, or "<class>: <text>" of the error: its class and a piece of its message
};

const PathCase kPaths[] = {
    {"QueryCreate(nil, 'SELECT 1 FROM RDB$DATABASE')", "EArgumentNilException: QueryCreate: Connection"},
    {"QueryCreate(Btn, 'SELECT 1 FROM RDB$DATABASE')",
     "EInvalidCast: QueryCreate: Connection parametresine verilen TButton nesnesi"},
    {"ExecSQL(nil, 'DELETE FROM T')", "EArgumentNilException: ExecSQL: Connection"},
    {"ExecSQL(Btn, 'DELETE FROM T')", "EInvalidCast: ExecSQL: Connection"},
    {"SQLCalistir1(nil, 'SELECT 1 FROM RDB$DATABASE', 0)", "EArgumentNilException: SQLCalistir1: Connection"},
    {"SQLCalistir1(Btn, 'SELECT 1 FROM RDB$DATABASE', 0)", "EInvalidCast: SQLCalistir1: Connection"},
    {"Print(IntToStr(NewKodu(nil, 'GEN_X', 1)))", "-1"},
    {"Print(IntToStr(NewKodu(Btn, 'GEN_X', 1)))", "-1"},
    {"ExecProc(nil)", "EArgumentNilException: ExecProc: Query"},
    {"ExecProc(Mem)", "EInvalidCast: ExecProc: Query parametresine verilen TRyMemoryData nesnesi"},
    {"ExecProc(Q)", "EDatabaseError: "},
    {"NewKoduField(nil, nil, 'GEN_X')", "EArgumentNilException: NewKoduField: Field"},
    {"NewKoduField(nil, Mem.FieldByName('KOD'), 'GEN_X'); Print(IntToStr(Mem.FieldByName('KOD').AsInteger))", "-1"},
    {"TrsCommitA(nil, Q, nil, False, True)", "EArgumentNilException: TrsCommitA: Connection"},
    {"TrsCommitA(Btn, Q, nil, False, True)", "EInvalidCast: TrsCommitA: Connection"},
    {"TrsCommitA(Conn, Mem, nil, False, True)", "EInvalidCast: TrsCommitA: Query"},
    {"TrsCommitB(nil, [], [], nil, nil)", "EArgumentNilException: TrsCommitB: Connection"},
    {"TrsCommitScr([])", "EDatabaseError: TrsCommitScr: "},
    {"TrsCommitScr([Mem])", "EInvalidCast: TrsCommitScr: Query"},
    {"DataSetAcInt(nil, [1])", "EArgumentNilException: DataSetAcInt: Ds"},
    {"DataSetClone(nil, nil, True, True, [])", "EArgumentNilException: DataSetClone: ASourceDS"},
    {"G.DataSetAcInt(nil, [1])", "EArgumentNilException: DataSetAcInt: Ds"},
    {"G.DataSetClone(nil, nil, [], True, True)", "EArgumentNilException: DataSetClone: ASourceDS"},
    {"G.DsLocate(nil, 'KOD', [1], False)", "EArgumentNilException: DsLocate: Ds"},
    {"G.QueryCreate(nil, 'SELECT 1 FROM RDB$DATABASE', False, nil)", "EArgumentNilException: QueryCreate: Connection"},
    {"G.ExecProc(nil)", "EArgumentNilException: ExecProc: Query"},
    {"Print(IntToStr(G.NewKodu(nil, 'GEN_X', 1)))", "-1"},
    {"Print(IntToStr(G.NewKoduFB(nil, 1, 'GEN_X')))", "-1"},
    {"Print(IntToStr(G.NewKoduMSSQL(nil, 1, 'GEN_X')))", "-1"},
    {"Print(IntToStr(G.KayitSayisiAl2(nil, 'T', '*', '', 7)))", "7"},
    {"G.EmptyTempTable(nil, 'T', 5); G.TrsCommit(nil); G.TrsRollBack(nil); Print('sessiz')", "sessiz"},
};

struct PathHost : SweepHost {
    vcl::TButton button{nullptr, nullptr};
    data::TRyMemoryData mem;
    data::TRyAdQuery query{nullptr};
    data::TRyAdConnection conn{nullptr};
    PathHost() {
        testsupport::AddField<db::TIntegerField>(mem, "KOD");
        mem.Open();
        mem.Append();
        host.AddVariableObject(QStringLiteral("Btn"), QStringLiteral("TObject"), &button);
        host.AddVariableObject(QStringLiteral("Mem"), QStringLiteral("TDataSet"), &mem);
        host.AddVariableObject(QStringLiteral("Q"), QStringLiteral("TRyAdQuery"), &query);
        host.AddVariableObject(QStringLiteral("Conn"), QStringLiteral("TObject"), &conn);
    }
};

TEST(NilArguments, PathsThatEndedTheProgramRaiseOrFail) {
    PathHost h;
    QString script;
    for (size_t i = 0; i < std::size(kPaths); ++i)
        script += QStringLiteral("procedure P%1;\nbegin\n  try\n    %2;\n  except\n"
                                 "    on E: Exception do Print(E.ClassName + ': ' + E.Message);\n  end;\nend;\n")
                      .arg(i)
                      .arg(QString::fromUtf8(kPaths[i].body));
    ASSERT_EQ(h.run(script, {}), QStringList());
    for (size_t i = 0; i < std::size(kPaths); ++i) {
        const PathCase& c = kPaths[i];
        const ForkedResult r = RunForked([&] { return h.call(QStringLiteral("P%1").arg(i)).join(u'\n'); });
        if (!r.ok()) {
            ADD_FAILURE() << c.body << ": " << r.failure().toStdString();
            continue;
        }
        const QString expect = QString::fromUtf8(c.expect);
        const qsizetype colon = expect.indexOf(QStringLiteral(": "));
        if (colon < 0) {
            EXPECT_EQ(r.output, expect) << c.body;
            continue;
        }
        // an error: its class, the engine's prefix, then the text
        const QString prefix = expect.left(colon) + QStringLiteral(": Script Hatası :\r\n");
        EXPECT_TRUE(r.output.startsWith(prefix)) << c.body << "\n" << r.output.toStdString();
        EXPECT_TRUE(r.output.mid(prefix.size()).startsWith(expect.mid(colon + 2))) << c.body << "\n"
                                                                                   << r.output.toStdString();
    }
}

} // namespace
