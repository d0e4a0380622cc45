// A nil where a script passes an object: every host routine and every method of the general component that takes
// objects is called from a script with nil for all of them, and with nil for each one while the others get real
// objects of their classes; arrays of objects come empty, holding nil, and holding a real object. The routines
// and methods are read from what the compiler was given, so new ones are swept too. Each call must end normally or
// in an error the script catches; none may end the program. Every case runs in a child process forked from one
// that has compiled all of them, so a crash fails only its own case.

#include "LibraryHost.h"
#include "core/FileSearch.h"
#include "data/RYRXDBGrid.h"
#include "data/RyAdConnection.h"
#include "data/RyAdQuery.h"
#include "data/RyIBQuery.h"
#include "data/RyMemoryData.h"
#include "platform/db/ADTransaction.h"
#include "platform/db/Column.h"
#include "platform/db/DBNavigator.h"
#include "platform/db/Fields.h"
#include "platform/db/IBDataSet.h"
#include "platform/db/IBDatabase.h"
#include "platform/db/IBSQL.h"
#include "platform/pascal/PsCompiler.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/AppStorage.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FontDialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Gauges.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Shell.h"
#include "scripting/RyPascalScriptU.h"
#include "support/DataSetFields.h"
#include "support/Forked.h"
#include "support/ScopedEnv.h"
#include "support/ScopedSeam.h"

#include <QMetaMethod>
#include <gtest/gtest.h>

namespace {

// A host whose dialogs, modal forms and shell answer at once, with one object of each class the routines take
// (a connection that is not connected, a memory data set with a record being inserted, a form with controls).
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
    // no program a routine would start is there
    ScopedEnv chm{"MIRLET_CHM_VIEWER", QStringLiteral("/yok/chm")};
    ScopedEnv spool{"MIRLET_SPOOL_COMMAND", QStringLiteral("/yok/lp")};
    ScopedEnv service{"MIRLET_SERVICE_COMMAND", QStringLiteral("/yok/systemctl")};
    ScopedEnv office{"MIRLET_OFFICE", QStringLiteral("/yok/soffice")};

    vcl::TForm form;
    data::TRyAdConnection conn{&form};
    data::TRyMemoryData mem{&form};
    data::TRyAdQuery query{&form};
    vcl::TButton* button = new vcl::TButton(&form, &form);
    // script variable, its class, the object; a routine's object argument takes the first that fits
    struct Entry {
        QString var, cls;
        QObject* object;
    };
    std::vector<Entry> pool;

    SweepHost() {
        form.SetName(QStringLiteral("Form1"));
        query.SetConnection(&conn);
        query.SQL().SetText(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
        db::TField* key = testsupport::AddField<db::TIntegerField>(mem, "KOD");
        testsupport::AddField<db::TStringField>(mem, "ADI", db::fkData, 20);
        db::TField* blob = testsupport::AddField<db::TBlobField>(mem, "DOSYA");
        mem.Open();
        mem.Append();
        auto* pages = new vcl::TPageControl(&form, &form);
        auto* grid = new data::TRYRXDBGrid(&form, &form);
        auto* menu = new vcl::TMainMenu(&form);
        auto* item = new vcl::TMenuItem(&form);
        menu->Items()->Add(item);
        auto* actions = new vcl::TActionList(&form);
        auto* action = new vcl::TAction(&form);
        action->SetActionList(actions);
        auto* bar = new vcl::TToolBar(&form, &form);
        auto* ib = new db::TIBDatabase(&form);
        auto* transaction = new db::TADTransaction(&form);
        transaction->SetDefaultDatabase(ib);
        pool = {
            {"Conn", "TRyAdConnection", &conn},
            {"Mem", "TRyMemoryData", &mem},
            {"Q", "TRyAdQuery", &query},
            {"Fld", "TField", key},
            {"Blob", "TBlobField", blob},
            {"Form", "TForm", &form},
            {"Btn", "TButton", button},
            {"Pnl", "TPanel", new vcl::TPanel(&form, &form)},
            {"Cmb", "TComboBox", new vcl::TComboBox(&form, &form)},
            {"Pages", "TPageControl", pages},
            {"Sheet", "TTabSheet", new vcl::TTabSheet(&form, pages)},
            {"Img", "TImage", new vcl::TImage(&form, &form)},
            {"SBar", "TStatusBar", new vcl::TStatusBar(&form, &form)},
            {"Bar", "TToolBar", bar},
            {"TBtn", "TToolButton", new vcl::TToolButton(&form, bar)},
            {"Tree", "TTreeView", new vcl::TTreeView(&form, &form)},
            {"Menu", "TMainMenu", menu},
            {"Item", "TMenuItem", item},
            {"Popup", "TPopupMenu", new vcl::TPopupMenu(&form)},
            {"Acts", "TActionList", actions},
            {"Act", "TAction", action},
            {"RxGrid", "TRYRXDBGrid", grid},
            {"Col", "TColumn", grid->Columns().Add()},
            {"IB", "TIBDatabase", ib},
            {"Trs", "TADTransaction", transaction},
            {"IBSql", "TIBSQL", new db::TIBSQL(&form)},
            {"IBQ", "TRyIBQuery", new data::TRyIBQuery(&form)},
            {"IBDs", "TIBDataSet", new db::TIBDataSet(&form)},
            {"Gauge", "TGauge", new vcl::TGauge(&form, &form)},
            {"Storage", "TJvFormStorage", new vcl::TJvFormStorage(&form)},
            {"Nav", "TDBNavigator", new db::TDBNavigator(&form, &form)},
            {"Search", "TFileSearch", new core::TFileSearch(&form)},
            {"G", "TRyGenelCmp", &genel},
        };
        for (const Entry& e : pool)
            if (e.var != QLatin1String("G")) host.AddVariableObject(e.var, e.cls, e.object);
    }
};

struct SweepCase {
    QString name; // "QueryCreate" for a host routine, "G.QueryCreate" for a method; the variant after a blank
    QString proc; // the script procedure that makes the call
};

// Real objects for a routine's object arguments: a script variable of the pool, or a new string list.
class Objects {
public:
    Objects(const pascal::TPSPascalCompiler& comp, const std::vector<SweepHost::Entry>& pool) {
        for (const SweepHost::Entry& e : pool)
            m_pool.push_back({e.var, comp.FindClass(e.cls)});
    }
    // An expression giving an object of the class: the one the parameter's name suggests, else the first that
    // fits. Empty when the pool has none.
    QString For(const pascal::ClassInfo* cls, const QString& param) const {
        if (!cls) return QString();
        const QString name = cls->name;
        if (name == QLatin1String("TStringList") || name == QLatin1String("TStrings"))
            return QStringLiteral("TStringList.Create");
        const QString p = param.toLower();
        static const std::pair<const char*, const char*> hints[] = {
            {"query", "Q"},   {"conn", "Conn"},   {"db", "Conn"},   {"ds", "Mem"},   {"dataset", "Mem"},
            {"form", "Form"}, {"grid", "RxGrid"}, {"panel", "Pnl"}, {"image", "Img"}};
        for (const auto& [hint, var] : hints)
            if (p.contains(QLatin1String(hint)) && fits(var, cls)) return QString::fromLatin1(var);
        for (const auto& [var, c] : m_pool)
            if (c && c->inheritsFrom(cls)) return var;
        return QString();
    }

private:
    bool fits(const char* var, const pascal::ClassInfo* cls) const {
        for (const auto& [v, c] : m_pool)
            if (v == QLatin1String(var)) return c && c->inheritsFrom(cls);
        return false;
    }
    std::vector<std::pair<QString, const pascal::ClassInfo*>> m_pool;
};

bool IsObject(const pascal::ParamInfo& p) {
    return p.type && p.type->kind == pascal::TypeKind::Class && !p.byRef();
}
bool IsObjectArray(const pascal::ParamInfo& p) {
    return p.type && p.type->kind == pascal::TypeKind::OpenArray && !p.byRef() && p.type->elem &&
           p.type->elem->kind == pascal::TypeKind::Class;
}

// The call of a routine: object parameter `nilAt` gets nil (-1: every one), the others real objects; arrays of
// objects get `items` ("[]", "[nil]"; "" for a real object). Other arguments are variables of their types, left
// at their initial values. False when a parameter's type cannot be given.
bool BuildCall(const Objects& objects, const QString& callee, const pascal::ProcSig& sig, int nilAt,
               const QString& items, QString& decls, QString& call, QString& unsupported) {
    QStringList args;
    for (size_t i = 0; i < sig.params.size(); ++i) {
        const pascal::ParamInfo& p = sig.params[i];
        const QString var = QStringLiteral("A%1").arg(i);
        const pascal::Type* t = p.type;
        if (!t) { // untyped var parameter
            decls += var + QStringLiteral(": TObject; ");
            args << var;
        } else if (IsObject(p)) {
            const QString real = nilAt < 0 || nilAt == int(i) ? QString() : objects.For(t->cls, p.name);
            args << (real.isEmpty() ? QStringLiteral("nil") : real);
        } else if (IsObjectArray(p)) {
            const QString real = items.isEmpty() ? objects.For(t->elem->cls, p.name) : QString();
            args << (items.isEmpty() ? u'[' + (real.isEmpty() ? QStringLiteral("nil") : real) + u']' : items);
        } else if (t->kind == pascal::TypeKind::OpenArray && !p.byRef()) {
            args << QStringLiteral("[]");
        } else if (t->kind == pascal::TypeKind::Set && !p.byRef()) {
            args << QStringLiteral("[]");
        } else if (!t->name.isEmpty()) {
            decls += var + QStringLiteral(": ") + t->name + QStringLiteral("; ");
            args << var;
        } else {
            unsupported =
                callee + QStringLiteral(": parameter ") + p.name + QStringLiteral(" of type ") + t->displayName();
            return false;
        }
    }
    call = callee + (args.isEmpty() ? QString() : u'(' + args.join(QStringLiteral(", ")) + u')');
    return true;
}

void AddCases(std::vector<SweepCase>& cases, QStringList& unsupported, const Objects& objects, const QString& callee,
              const pascal::ProcSig& sig) {
    int singles = 0, arrays = 0;
    for (const pascal::ParamInfo& p : sig.params) {
        singles += IsObject(p);
        arrays += IsObjectArray(p);
    }
    if (singles + arrays == 0) return;
    // (variant name, the parameter that gets nil, what arrays of objects get)
    std::vector<std::tuple<QString, int, QString>> variants{{QString(), -1, QStringLiteral("[]")}};
    if (arrays) variants.emplace_back(QStringLiteral("[nil]"), -1, QStringLiteral("[nil]"));
    if (singles + arrays > 1) {
        for (size_t i = 0; i < sig.params.size(); ++i)
            if (IsObject(sig.params[i]))
                variants.emplace_back(sig.params[i].name + QStringLiteral("=nil"), int(i), QString());
        if (arrays)
            variants.emplace_back(QStringLiteral("others real, [nil]"), int(sig.params.size()),
                                  QStringLiteral("[nil]"));
    }
    for (const auto& [variant, nilAt, items] : variants) {
        QString decls, call, why;
        if (!BuildCall(objects, callee, sig, nilAt, items, decls, call, why)) {
            unsupported << why;
            return;
        }
        const int n = int(cases.size());
        cases.push_back({variant.isEmpty() ? callee : callee + u' ' + variant,
                         QStringLiteral("procedure C%1;\n%2begin\n  try\n    %3;\n    Print('ok');\n  except\n"
                                        "    on E: Exception do Print('error ' + E.ClassName + ': ' + E.Message);\n"
                                        "  end;\nend;\n")
                             .arg(n)
                             .arg(decls.isEmpty() ? QString() : QStringLiteral("var ") + decls + u'\n', call)});
    }
}

// The host routines and the general component's methods as the compiler has them.
std::vector<SweepCase> Cases(const pascal::TPSPascalCompiler& comp, const Objects& objects, QStringList& unsupported) {
    std::vector<SweepCase> cases;
    for (const scripting::THostRoutine& r : scripting::HostRoutineDeclarations()) {
        const QString name = QString::fromLatin1(r.name);
        const pascal::Symbol* s = comp.FindSymbol(name.toUpper());
        if (!s || s->kind != pascal::Symbol::Native || !s->native) {
            unsupported << name + QStringLiteral(": not declared");
            continue;
        }
        AddCases(cases, unsupported, objects, name, *s->native->sig);
    }
    const pascal::ClassInfo* genel = comp.FindClass(QStringLiteral("TRyGenelCmp"));
    if (!genel) {
        unsupported << QStringLiteral("TRyGenelCmp: not declared");
        return cases;
    }
    for (const pascal::MethodInfo& m : genel->methods)
        if (!m.isConstructor && !m.isClassMethod && m.sig)
            AddCases(cases, unsupported, objects, QStringLiteral("G.") + m.name, *m.sig);
    return cases;
}

TEST(NilArguments, NoRoutineOrMethodEndsTheProgram) {
    SweepHost h;
    ASSERT_EQ(h.run({}, {}), QStringList());
    QStringList unsupported;
    const pascal::TPSPascalCompiler& comp = *h.host.PSScript().Comp();
    const std::vector<SweepCase> cases = Cases(comp, Objects(comp, h.pool), unsupported);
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
// operation that never raises. Where an operation gives nil a meaning, nil keeps working.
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
    {"G.DataSetClone(nil, nil, True, True, [])", "EArgumentNilException: DataSetClone: ASourceDS"},
    {"G.DsLocate(nil, 'KOD', [1], False)", "EArgumentNilException: DsLocate: Ds"},
    {"G.QueryCreate(nil, 'SELECT 1 FROM RDB$DATABASE', False, nil)", "EArgumentNilException: QueryCreate: Connection"},
    {"G.ExecProc(nil)", "EArgumentNilException: ExecProc: Query"},
    {"Print(IntToStr(G.NewKodu(nil, 'GEN_X', 1)))", "-1"},
    {"Print(IntToStr(G.NewKoduFB(nil, 1, 'GEN_X')))", "-1"},
    {"Print(IntToStr(G.NewKoduMSSQL(nil, 1, 'GEN_X')))", "-1"},
    {"Print(IntToStr(G.KayitSayisiAl2(nil, 'T', '*', '', 7)))", "7"},
    {"G.EmptyTempTable(nil, 'T', 5); G.TrsCommit(nil); G.TrsRollBack(nil); Print('sessiz')", "sessiz"},
    {"Print(IntToStr(G.KayitSayisiAl1(nil, 'T', '*')))", "-1"},
    // nil with a meaning
    {"Print(BoolToStr(SQLCalistirScr(nil, nil, True, ';', False), True))", "False"},
    {"Print(BoolToStr(G.SQLCalistirScr(nil, [], True, ';', False), True))", "False"},
    {"Print(FloatToStr(GetServerDate(nil)) + ' ' + FloatToStr(G.GetServerDate(nil)))", "0 0"},
    {"Print('[' + G.GetDBEngineVersion(nil) + ']')", "[]"},
    {"Print(G.QueryCreate(Conn, '', False, nil).ClassName)", "TRyAdQuery"},
    {"Print(G.DataSetClone(Mem, nil, False, False, []).FieldByName('KOD').FieldName)", "KOD"},
    {"Print(DataSetClone(Mem, nil, False, False, []).FieldByName('ADI').FieldName)", "ADI"},
    {"G.MesajBilgi('Bilgi', 0, nil); MesajBilgi('Bilgi', nil); Print('gösterildi')", "gösterildi"},
    {"SetFocus(nil); G.SetFocus(nil); Print('yok')", "yok"},
    {"Mem.Post; Mem.Edit; Print(BoolToStr(G.DataSetDeleteEditKontrol(Mem, nil), True))", "False"},
    {"Print('[' + G.FFormSQLKodAktar(nil, Form, 'G') + '][' + G.CompFiltreKodu(nil, 'G') + ']')", "[][]"},
    {"G.FFormFiltreBasla(nil, nil, 'Bekleyiniz'); G.FFormFiltreBitir(nil, nil); Print('bitti')", "bitti"},
    // never raises: without an action or an image list the badge is simply not shown
    {"G.MakeFileImageIcon(nil, 'X', nil, nil, 3, 5); G.MakeFileImageIcon(nil, 'X', Act, nil, 4, 0); "
     "Print(IntToStr(Act.ImageIndex))",
     "4"},
};

TEST(NilArguments, PathsThatEndedTheProgramRaiseOrFail) {
    SweepHost h;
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

// Each parameter named as taking nil is an object parameter of a method of the general component: a renamed
// parameter or method would otherwise make nil raise where it has a meaning.
TEST(NilArguments, EveryNilEntryNamesAnObjectParameter) {
    const QMetaObject* mo = &general::TRyGenelCmp::staticMetaObject;
    const int info = mo->indexOfClassInfo("ScriptNilArguments");
    ASSERT_GE(info, mo->classInfoOffset());
    for (const QString& entry : QString::fromLatin1(mo->classInfo(info).value()).split(u' ', Qt::SkipEmptyParts)) {
        const QString method = entry.section(u'.', 0, 0), param = entry.section(u'.', 1);
        bool found = false;
        for (int i = mo->methodOffset(); i < mo->methodCount() && !found; ++i) {
            const QMetaMethod m = mo->method(i);
            if (method != u'*' && QString::fromLatin1(m.name()) != method) continue;
            for (int p = 0; p < m.parameterCount() && !found; ++p)
                found = (param == u'*' || QString::fromLatin1(m.parameterNames().at(p)) == param) &&
                        m.parameterTypes().at(p).endsWith('*');
        }
        EXPECT_TRUE(found) << entry.toStdString();
    }
}

// TrsCommitA1 frees the lists it runs; refused for a missing connection, it never runs, and the lists stay the
// script's.
TEST(NilArguments, RefusedCallLeavesTheListsWithTheScript) {
    SweepHost h;
    const QString body = QStringLiteral(
        "L := TStringList.Create; L.Add('DELETE FROM T');\n"
        "try G.TrsCommitA1(nil, [], [L], False, True); except on E: Exception do Print(E.ClassName); end;\n"
        "try Print(L.Text); L.Free; except on E: Exception do Print('liste yok: ' + E.Message); end;");
    EXPECT_EQ(h.run(QStringLiteral("var L: TStringList;\n"), body),
              QStringList({"EArgumentNilException", "DELETE FROM T\r\n"}));
}

// A script catches the errors by their own classes, and a missing object also as an argument error.
TEST(NilArguments, ErrorsAreCaughtByTheirClass) {
    SweepHost h;
    const QStringList out = h.run(
        {}, QStringLiteral("try QueryCreate(nil, 'SELECT 1 FROM RDB$DATABASE'); except on E: EArgumentNilException do "
                           "Print('nil'); end;\n"
                           "try ExecSQL(nil, 'DELETE FROM T'); except on E: EArgumentException do Print('argument'); "
                           "end;\n"
                           "try G.DsLocate(nil, 'KOD', [1], False); except on E: EArgumentNilException do "
                           "Print('method'); end;\n"
                           "try ExecProc(Mem); except on E: EArgumentException do Print('wrong'); "
                           "on E: EInvalidCast do Print('cast'); end;"));
    EXPECT_EQ(out, QStringList({"nil", "argument", "method", "cast"}));
}

} // namespace
