// The class recorder: records and the name hash, the reflection walk against a description written by hand,
// overload numbering, compile-time registration with all classes or a chosen few, and scripts that use recorded
// classes (properties, fields, default properties, var and open-array parameters, the XML operations).

#include "RecorderFixtures.h"
#include "core/RyXML.h"
#include "core/RyXMLClass.h"
#include "general/RyGenelU.h"
#include "platform/pascal/PsHostObjects.h"
#include "platform/pascal/PsScript.h"
#include "platform/pascal_imports/StandardImports.h"
#include "platform/vcl/Forms.h"
#include "scripting/RyPSClassRecorderU.h"
#include "scripting/RyPsHelperU.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace data;

using namespace scripting;

namespace {

// The enumeration value is the index into the table, so the names must keep the order of
// TTypeKind. There is no range check: the 22 names cover the values 0 to 21.
QString kindName(TTypeKind k) {
    static const char* const names[] = {
        "tkUnknown", "tkInteger",  "tkChar",    "tkEnumeration", "tkFloat",   "tkString",   "tkSet",    "tkClass",
        "tkMethod",  "tkWChar",    "tkLString", "tkWString",     "tkVariant", "tkArray",    "tkRecord", "tkInterface",
        "tkInt64",   "tkDynArray", "tkUString", "tkClassRef",    "tkPointer", "tkProcedure"};
    return QString::fromLatin1(names[k]);
}

// Indexed the same way: private must be 0 and published 3.
QString visibilityName(TMemberVisibility v) {
    static const char* const names[] = {"private", "protected", "public", "published"};
    return QString::fromLatin1(names[v]);
}

// A missing class becomes "-", which keeps it visible in the rendered line instead of leaving a
// gap.
QString className(TClass c) {
    return c ? ScriptClassName(c) : QStringLiteral("-");
}

// One line per record, in the lists' order.
QStringList render(const TClassInfo& d) {
    // The output is compared line by line with a text file, so the order of the loops (properties,
    // fields, methods, enumerations, sets, data types) is part of the expected format.
    QStringList out;
    for (const auto& p : d.Propertys)
        out << QStringLiteral("property %1 [%2|%3] %4 %5%6 %7 class=%8")
                   .arg(p->PropertyName, p->PropertyTypeStr, p->PropertyTypeOrj, kindName(p->TypeKind),
                        p->IsReadable ? QStringLiteral("R") : QString(),
                        p->IsWritable ? QStringLiteral("W") : QString(), visibilityName(p->Visibility),
                        className(p->PropertyClass));
    for (const auto& f : d.Fields)
        out << QStringLiteral("field %1 [%2] %3 %4 class=%5")
                   .arg(f->FieldName, f->TypeStr, kindName(f->TypeKind), visibilityName(f->Visibility),
                        className(f->FieldClass));
    for (const auto& m : d.Methods) {
        QStringList params;
        for (TClass c : m->ParamsList)
            params << className(c);
        // The string overload of arg() fills several markers at once but takes no integers, so the
        // two numbers get calls of their own. Each call fills the lowest markers still open, which
        // is why the calls must follow the order %1 to %6.
        out << QStringLiteral("method %1 | %2 | count=%3 default=%4 result=%5 objects=%6")
                   .arg(m->MethodFullName, m->MethodName)
                   .arg(m->ParamsCount)
                   .arg(m->Default ? 1 : 0)
                   .arg(className(m->ReturnClass), params.join(u','));
    }
    for (const auto& e : d.Enums)
        out << QStringLiteral("enum %1 = %2").arg(e->EnumName, e->EnumList);
    for (const auto& s : d.SetOfs)
        out << QStringLiteral("set %1 of %2").arg(s->SetOfClassName, s->SetOfBaseClassName);
    for (const auto& t : d.DataTypes)
        out << QStringLiteral("type %1 = %2").arg(t->FName, t->Params);
    return out;
}

// Reads the expected lines, dropping blank lines and those starting with "#". The kept lines are
// not trimmed, so a trailing space in the file counts as a difference. A file that does not open
// records a failure and yields an empty list.
QStringList fixtureLines(const char* name) {
    QFile f(QStringLiteral(MIRLET_TEST_DATA "/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    QStringList lines;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n'))
        if (!line.trimmed().isEmpty() && !line.startsWith(u'#')) lines << line;
    return lines;
}

// The classes a host offers; added once per process (the stores only grow).
void offerClasses() {
    // A function-local static runs its initialiser once, so every later call of offerClasses does
    // nothing and the tests may call it in any order.
    static const bool once = [] {
        RegisterRyClasses({&fixture::TRecGrid::staticMetaObject, &core::TRyXML::staticMetaObject,
                           &general::TRyGenelCmp::staticMetaObject, &core::TRyXMLNode::staticMetaObject},
                          true);
        // The false keeps this class out of the global ones: a later test shows that a script
        // cannot use it even when its hash is on the chosen list.
        RegisterRyClasses({&fixture::TRecPoint::staticMetaObject}, false);
        RegisterRyClasses({&fixture::TRecPanel::staticMetaObject}, true);
        return true;
    }();
    (void)once;
}

// The outcome of one script. When compiled is false the script was not started and ran stays
// false. errors holds the compiler's messages even after a successful compile, followed by the
// run-time error if there is one.
struct ScriptRun {
    bool compiled = false;
    bool ran = false;
    QString errors;
    QStringList out;
};

// Compiles and runs a script with the recorder's classes (chosen by hash, or all) before the standard imports.
ScriptRun runScript(const QString& text, const QStringList& hashes, bool every,
                    const std::function<void(pascal::TPSScript&)>& extra = {}) {
    // The classes must be in the recorder's stores before the import callbacks below read them
    // during Compile and Execute.
    offerClasses();
    ScriptRun r;
    pascal::TPSScript ps;
    // Captures r by reference; r is declared before ps and therefore outlives the function stored
    // in it.
    ps.AddFunction(QStringLiteral("procedure Print(const S: string);"), [&r](pascal::NativeCall& c) {
        r.out << c[0].s();
        return pascal::Value();
    });
    // The recorder declares its classes first and the standard imports come after, an order the
    // panel test at the end depends on. An exception to this order would change where TPanel finds
    // its parent.
    ps.OnCompImport = [&](pascal::TPSScript&, pascal::TPSPascalCompiler& x) {
        CompRegisterClasses(x, hashes, every);
        psimports::ImportStandard(x);
        RegisterHelperClasses(x);
    };
    // Takes the same hashes and flag as the compile callback, so that the classes bound for the
    // run match those declared.
    ps.OnExecImport = [&](pascal::TPSScript&, pascal::TPSExec& x) {
        ExecRegisterClasses(x, hashes, every);
        psimports::BindStandard(x);
    };
    // Runs before Compile, so functions added by the caller are known to the script text.
    if (extra) extra(ps);
    ps.Script = text.split(u'\n');
    r.compiled = ps.Compile();
    for (int i = 0; i < ps.CompilerMessageCount(); ++i)
        r.errors += ps.CompilerMessages(i).MessageToString() + u'\n';
    // Execute is reached just for a compiled script; its error text is appended after the compiler
    // messages.
    if (r.compiled) {
        r.ran = ps.Execute();
        if (!r.ran) r.errors += ps.ExecErrorToString();
    }
    return r;
}

} // namespace

// The rows agree with a hash that starts at 0, rotates 32 bits left by 7 and adds the next byte,
// with ASCII letters in upper case. For "abc": 65, then 65 * 128 + 66 = 8386, then 8386 * 128 + 67
// = 1073475. For "şİ": 254 * 128 + 221 = 32733. The result is a signed 32-bit number, so long
// names can come out negative.
TEST(ClassRecords, NameHashAgreesWithTheEngineHashWorkedOutByHand) {
    const struct {
        const char* name;
        qint32 hash;
    } rows[] = {
        {"", 0},
        {"A", 65},
        {"abc", 1073475},
        {"ABC", 1073475},
        {"TObject", 693285968},
        {"TOBJECT", 693285968},
        {"TRyGenelCmp", -1289743763},
        {"TRYRXDBGrid", -2103829487},
        {"TDBGridColumns", -1199257669},
        {"TRyXMLNode", 478627036},
        {"şİ", 32733}, // cp1254 bytes 0xFE 0xDD, not folded
        {"ŞI", 28489}, // 0xDE 0x49
    };
    for (const auto& r : rows)
        EXPECT_EQ(NameHash(QString::fromUtf8(r.name)), r.hash) << r.name;
    // SetName has to fill Hash together with the name; code that looks types up by hash would
    // otherwise miss the entry.
    TDataType t;
    t.SetName(QStringLiteral("abc"));
    EXPECT_EQ(t.Hash, 1073475);
}

// "Create" and "create" differ just in case, so a search for "CREATE" fits both and must answer
// the entry at position 0. Each finder looks in its own list: "Caption" is found as a property but
// not as a field or an enumeration.
TEST(ClassRecords, FindersIgnoreAsciiCaseAndAnswerTheFirstMatch) {
    TClassInfo d;
    for (const char* name : {"Create", "create", "Free"}) {
        auto m = std::make_unique<TMethods>();
        m->MethodName = QString::fromLatin1(name);
        d.Methods.push_back(std::move(m));
    }
    auto p = std::make_unique<TProperty>();
    p->PropertyName = QStringLiteral("Caption");
    d.Propertys.push_back(std::move(p));
    EXPECT_EQ(d.FindMethod(QStringLiteral("CREATE")), d.Methods[0].get());
    EXPECT_EQ(d.FindMethod(QStringLiteral("free")), d.Methods[2].get());
    EXPECT_EQ(d.FindMethod(QStringLiteral("Destroy")), nullptr);
    EXPECT_EQ(d.FindPropertys(QStringLiteral("caption")), d.Propertys[0].get());
    EXPECT_EQ(d.FindFields(QStringLiteral("Caption")), nullptr);
    EXPECT_EQ(d.FindEnum(QStringLiteral("Caption")), nullptr);
}

// Counts are compared as text, so 1, 2 and 10 sort as "1", "10", "2" and the positions become 0,
// 2, 1. A name that occurs once forms no group. These positions later decide the numbers that
// overloads get in scripts.
TEST(ClassRecords, OverloadsGroupByParameterCountAsText) {
    const struct {
        std::vector<std::pair<const char*, int>> methods; // name, parameter count, in list order
        std::vector<std::vector<int>> groups;             // positions in the list, in group order
    } rows[] = {
        {{{"Add", 1}, {"Add", 2}, {"Add", 10}}, {{0, 2, 1}}},         // keys 1, 10, 2
        {{{"Get", 0}, {"Put", 1}, {"Clear", 0}}, {}},                 // no repeated name
        {{{"a", 2}, {"B", 0}, {"A", 1}, {"b", 3}}, {{2, 0}, {1, 3}}}, // case-insensitive names
        {{{"X", 1}, {"Y", 0}, {"x", 1}}, {{0, 2}}},                   // equal keys keep list order
    };
    for (const auto& r : rows) {
        TOwnedList<TMethods> list;
        for (const auto& [name, count] : r.methods) {
            auto m = std::make_unique<TMethods>();
            m->MethodName = QString::fromLatin1(name);
            m->ParamsCount = count;
            list.push_back(std::move(m));
        }
        TMethodSimilars groups;
        GetMethodSimilars(list, groups);
        // Stops the test here if the sizes differ, since the loops below index both sides.
        ASSERT_EQ(groups.size(), r.groups.size());
        for (size_t g = 0; g < groups.size(); ++g) {
            ASSERT_EQ(groups[g].size(), r.groups[g].size());
            for (size_t i = 0; i < groups[g].size(); ++i)
                EXPECT_EQ(groups[g][i], list[size_t(r.groups[g][i])].get()) << g << ' ' << i;
        }
    }
}

// Compares the whole description with a hand-written file, then checks that the walk left one
// entry per class and passed its flag on to the classes it met.
TEST(ClassRecorder, DescribesAFamilyClassAsWrittenByHand) {
    offerClasses();
    const TClassInfo* d = RecordClassInfo(&fixture::TRecGrid::staticMetaObject, true);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(render(*d), fixtureLines("recorded_TRecGrid.txt"));
    EXPECT_TRUE(d->IsComponent);
    EXPECT_TRUE(d->GlobalClass);
    // walked once: the same description later, also for a class met through its own field
    EXPECT_EQ(RecordClassInfo(&fixture::TRecGrid::staticMetaObject, false), d);
    // Adds one for each entry with this meta-object; a second walk that stored the class again
    // would make it 2.
    int count = 0;
    for (const auto& c : ClassInfoList())
        count += c->FClass == &fixture::TRecGrid::staticMetaObject;
    EXPECT_EQ(count, 1);
    // classes met on the way are known with the walk's flag
    ASSERT_NE(FindRyClassByClass(&fixture::TColumn::staticMetaObject), nullptr);
    EXPECT_TRUE(FindRyClassByClass(&fixture::TColumn::staticMetaObject)->GlobalClass);
    // (by class: the grid views of the library bear the same script name)
    ASSERT_NE(FindRyClassByClass(&fixture::TDBGridColumns::staticMetaObject), nullptr);
    EXPECT_TRUE(FindRyClassByClass(&fixture::TDBGridColumns::staticMetaObject)->GlobalClass);
}

// The first member of an overload group keeps its name and the others get their position as a
// suffix. The parameter counts of Add sort as "1", "10", "2", so the ten-parameter version becomes
// Add1 and the two-parameter version Add2. The list itself stays in declaration order, which is
// why Add2 stands before Add1 in the table.
TEST(ClassRecorder, NumbersOverloadsAfterTheirPositionInTheGroup) {
    offerClasses();
    const TClassInfo* d = RecordClassInfo(&fixture::TRecPoint::staticMetaObject, false);
    ASSERT_NE(d, nullptr);
    const struct {
        const char* name;
        const char* declaration;
    } rows[] = {
        {"Create", "constructor Create"},
        {"Create1", "constructor Create1(X: Integer)"},
        {"Create2", "constructor Create2(X: Integer; Y: Integer)"},
        {"Add", "function Add(A: Integer): Integer"},
        {"Add2", "function Add2(A: Integer; B: Integer): Integer"}, // key 2 sorts after key 10
        {"Add1", "function Add1(A: Integer; B: Integer; C: Integer; D: Integer; E: Integer; F: Integer; G: Integer; "
                 "H: Integer; I: Integer; J: Integer): Integer"},
        {"on", "function on(A: Integer): Integer"},
        {"on1", "function1 on(A: Integer; B: Integer): Integer"}, // the first "on" of the text is in "function"
        {"X", "function X: Integer"},
        {"Y", "function Y: Integer"},
    };
    // Guards the indexing below, and also fails if the walk records an extra method or leaves one
    // out.
    ASSERT_EQ(d->Methods.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(d->Methods[i]->MethodName, QString::fromLatin1(rows[i].name)) << i;
        EXPECT_EQ(d->Methods[i]->MethodFullName, QString::fromLatin1(rows[i].declaration)) << i;
    }
    // a class walked again with another flag keeps the flag of its first entry
    EXPECT_FALSE(FindRyClassByClass(&fixture::TRecPoint::staticMetaObject)->GlobalClass);
    EXPECT_FALSE(d->GlobalClass);
}

// Covers the members that are added by hand to certain classes. They belong to the named class
// itself: descendants such as TColumn and TRecXML do not list them again.
TEST(ClassRecorder, RootClassCarriesRyHelperAndHandWrittenRowsGoToTheExactClass) {
    const TClassInfo* root = RecordClassInfo(&QObject::staticMetaObject, true);
    ASSERT_NE(root->FindMethod(QStringLiteral("ryhelper")), nullptr);
    EXPECT_EQ(root->FindMethod(QStringLiteral("RyHelper"))->MethodFullName,
              QStringLiteral("function RyHelper: THelper;"));
    EXPECT_EQ(RecordClassInfo(&fixture::TColumn::staticMetaObject, true)->FindMethod(QStringLiteral("RyHelper")),
              nullptr);

    const TClassInfo* xml = RecordClassInfo(&core::TRyXML::staticMetaObject, true);
    // The records flagged Default are the hand-written rows here, collected in list order so that
    // their sequence is checked too.
    QStringList defaults;
    for (const auto& m : xml->Methods)
        if (m->Default) defaults << m->MethodFullName;
    EXPECT_EQ(
        defaults,
        (QStringList{
            QStringLiteral("function NodeExists(ANodes : Array Of String) : Boolean;"),
            QStringLiteral("function GetValue(ANodes : Array Of String; ANodeName: String) : string;"),
            QStringLiteral("function SetValue(ANodes : Array Of String; ANodeName, ANodeValue: String): Boolean;"),
            QStringLiteral("function AddNode(ANodes : Array Of String; ANodeName, ANodeValue: String): Boolean;")}));
    // the hand-written rows come first; the reflected list-taking methods are not recorded beside them
    EXPECT_TRUE(xml->Methods[0]->Default);
    // Matches by prefix so that a numbered second version such as NodeExists1 would be counted as
    // well; exactly one may remain.
    int nodeExists = 0;
    for (const auto& m : xml->Methods)
        nodeExists += m->MethodName.startsWith(QLatin1String("NodeExists"));
    EXPECT_EQ(nodeExists, 1);
    // A descendant's own description must hold no hand-written row.
    for (const auto& m : RecordClassInfo(&fixture::TRecXML::staticMetaObject, true)->Methods)
        EXPECT_FALSE(m->Default) << m->MethodFullName.toStdString();
    const TClassInfo* node = RecordClassInfo(&core::TRyXMLNode::staticMetaObject, true);
    ASSERT_NE(node->FindMethod(QStringLiteral("FindNodeParent")), nullptr);
    EXPECT_TRUE(node->FindMethod(QStringLiteral("FindNodeParent"))->Default);
}

// Runs one long script against live C++ objects, then checks both the printed lines and the state
// the script left behind in those objects.
TEST(RecordedClassesInScripts, ReadWriteCallAndIndexFamilyObjects) {
    fixture::TRecGrid grid;
    // KOD keeps the default width of 64 until the script sets it to 80; ADI starts at 120.
    grid.Columns()->Add(QStringLiteral("KOD"));
    grid.Columns()->Add(QStringLiteral("ADI"))->Width = 120;
    general::TRyGenelCmp genel;
    core::TRyXML xml;
    // Owns the node handed to the script as Root, so it must stay alive for the whole run.
    core::TRyXMLClass tree;
    tree.LoadFromText(QStringLiteral("<Kok><Ayar><Renk>Mavi</Renk></Ayar></Kok>"));
    // Turns each object into a script function without parameters that wraps the C++ object on
    // every call. The pointer is captured by value, because the loop's bindings are gone by the
    // time the script calls the function.
    auto objects = [&](pascal::TPSScript& ps) {
        const std::pair<const char*, QObject*> rows[] = {{"function Grid: TRecGrid;", &grid},
                                                         {"function Genel: TRyGenelCmp;", &genel},
                                                         {"function Xml: TRyXML;", &xml},
                                                         {"function Root: TRyXMLNode;", tree.RootNode()}};
        for (const auto& [header, object] : rows)
            ps.AddFunction(QString::fromLatin1(header),
                           [object](pascal::NativeCall& c) { return pascal::WrapQObject(*c.exec, object); });
    };
    // Assigning Columns[0] to Items[1] copies name and width, so the second column then reads "KOD
    // 80". Swap turns a = 1, b = 2 into 2 and 1, printed as "21"; Add1 is the two-parameter Add,
    // so Add1(2, 3) gives 5. RyIn finds 'b' but not 'B', so it distinguishes case, while SetValue
    // reaches the node Ayar under the name 'ayar'. The empty hash list passed at the end makes all
    // global classes available.
    const ScriptRun r = runScript(QStringLiteral(R"(
var a, b: Integer; C: TColumn; N: TRyXMLNode;
begin
  Grid.Caption := 'Liste';
  Print(Grid.Caption + ' ' + IntToStr(Grid.Columns.Count) + ' ' + IntToStr(Grid.ReadOnlyCount));
  Print(Grid.Columns[0].FieldName + ' ' + Grid.Columns.Items[1].FieldName + ' ' + IntToStr(Grid.Columns[1].Width));
  Grid.Columns[0].Width := 80;
  Grid.Columns.Items[1] := Grid.Columns[0];
  Print(Grid.Columns[1].FieldName + ' ' + IntToStr(Grid.Columns.Items[1].Width));
  Grid.FCount := 3;
  Grid.FCount := Grid.FCount + 1;
  Grid.FOwnerGrid := Grid;
  Print(IntToStr(Grid.FCount) + ' ' + Grid.FOwnerGrid.Caption);
  a := 1; b := 2;
  Grid.Swap(a, b);
  Print(IntToStr(a) + IntToStr(b) + ' ' + IntToStr(Grid.Sum(2, 3)) + ' ' + IntToStr(Grid.Add(7)) + ' ' + IntToStr(Grid.Add1(2, 3)));
  Grid.Align := gaRight;
  Grid.Options := [goEditing, goRowSelect];
  if (goRowSelect in Grid.Options) and not (goTabs in Grid.Options) then Print('set');
  Grid.Ratio := 2.5;
  C := Grid.ColumnOf('KOD');
  Grid.Take(C);
  Print(C.FieldName + ' ' + FloatToStr(Grid.Ratio));
  Genel.MesajTipi := 2;
  Genel.Cevap := Genel.MesajTipi + 5;
  if Genel.RyIn('b', ['a', 'b']) and not Genel.RyIn('B', ['a', 'b']) then Print('ryin ' + IntToStr(Genel.Cevap));
  Xml.NewXML('Kok');
  Xml.AddNode([], 'Ayar', '');
  Xml.AddNode(['Ayar'], 'Renk', 'Mavi');
  Xml.SetValue(['ayar'], 'RENK', 'Kırmızı');
  if Xml.NodeExists(['Ayar', 'Renk']) and not Xml.NodeExists(['Ayar', 'Boyut']) then
    Print(Xml.GetValue(['Ayar'], 'Renk'));
  N := Root.FindNodeParent(['Ayar', 'Renk']);
  Print(N.NodeName + ' ' + IntToStr(Ord(Root.FindNodeParent(['Yok']) = nil)));
  Print(IntToStr(IDYES) + ' ' + IntToStr(MB_ICONQUESTION) + ' ' + IntToStr(crSize) + ' ' + IntToStr(Ord(mbCancel in mbOKCancel)));
end.
)"),
                                  {}, false, objects);
    // Compile and run are asserted apart, so a failure tells which stage broke and prints its
    // messages.
    ASSERT_TRUE(r.compiled) << r.errors.toStdString();
    ASSERT_TRUE(r.ran) << r.errors.toStdString();
    EXPECT_EQ(r.out, (QStringList{
                         QStringLiteral("Liste 2 42"),
                         QStringLiteral("KOD ADI 120"),
                         QStringLiteral("KOD 80"),
                         QStringLiteral("4 Liste"),
                         QStringLiteral("21 5 7 5"),
                         QStringLiteral("set"),
                         QStringLiteral("KOD 2,5"),
                         QStringLiteral("ryin 7"),
                         QStringLiteral("Kırmızı"),
                         QStringLiteral("Renk 1"),
                         QStringLiteral("6 32 -22 1"),
                     }));
    // From here on the C++ side is read, which shows that the script wrote to the real objects and
    // not to copies.
    EXPECT_EQ(grid.Caption, QStringLiteral("Liste"));
    EXPECT_EQ(grid.Align, fixture::TRecGrid::gaRight);
    EXPECT_EQ(grid.Options,
              fixture::TRecGrid::TGridOptions(fixture::TRecGrid::goEditing | fixture::TRecGrid::goRowSelect));
    EXPECT_EQ(grid.FCount, 4);
    EXPECT_EQ(grid.FOwnerGrid, &grid);
    // After the copy both columns are named KOD; ColumnOf answers the first match, so the pointer
    // must be the one at index 0.
    EXPECT_EQ(grid.Taken, grid.Columns()->GetItems(0));
    EXPECT_EQ(genel.property("MesajTipi").toInt(), 2);
    EXPECT_TRUE(xml.XMLText().contains(QStringLiteral("<Renk>Kırmızı</Renk>")));
}

// Hashes arrive as decimal text. A script that names a class outside the chosen set must fail to
// compile, so compiling or not shows which classes were declared.
TEST(RecordedClassesInScripts, AChosenHashListDeclaresExactlyTheStoredClasses) {
    offerClasses();
    const QString xmlHash = QString::number(NameHash(QStringLiteral("TRyXML")));
    const QString pointHash = QString::number(NameHash(QStringLiteral("TRecPoint")));
    const QString useXml = QStringLiteral("var X: TRyXML; begin X := nil; end.");
    const QString useGrid = QStringLiteral("var G: TRecGrid; begin G := nil; end.");
    const struct {
        QStringList hashes;
        bool every;
        // A reference member: useXml and useGrid are declared before the array and outlive it, and
        // the literal written inside a row lives as long as the array because brace initialisation
        // extends it.
        const QString& script;
        bool compiles;
    } rows[] = {
        {{xmlHash}, false, useXml, true},
        {{xmlHash}, false, useGrid, false}, // outside the list
        {{QStringLiteral(" "), xmlHash, QStringLiteral("abc")},
         false,
         useGrid,
         false},                             // blanks and non-numbers skipped
        {{pointHash}, false, useXml, false}, // a chosen class that is not global
        {{pointHash}, false, QStringLiteral("var P: TRecPoint; begin P := nil; end."), false},
        {{QStringLiteral(""), QStringLiteral("  ")}, false, useGrid, true}, // only blank lines: every class
        {{xmlHash}, true, useGrid, true},                                   // RegisterEvery ignores the list
        {{QString::number(qint64(NameHash(QStringLiteral("TRyXML"))) + (qint64(1) << 32))}, false, useXml, true},
    };
    // The last row adds 4294967296 (2 to the power 32) to the hash of TRyXML and still selects the
    // class, so just the low 32 bits of the number count.
    for (const auto& r : rows) {
        const ScriptRun run = runScript(r.script, r.hashes, r.every);
        EXPECT_EQ(run.compiled, r.compiles) << r.hashes.join(u'|').toStdString() << ' ' << r.script.toStdString();
        // Looks for "Unknown" so that a failure for another reason, such as a syntax error, does
        // not pass as the expected one.
        if (!r.compiles) {
            EXPECT_TRUE(run.errors.contains(QLatin1String("Unknown"))) << run.errors.toStdString();
        }
    }
}

// First checks the access hook, then how exceptions thrown by property setters reach the script.
TEST(RecordedClassesInScripts, MemberAccessGoesThroughTheHookAndKeepsTheWritersRules) {
    fixture::TRecGrid grid;
    grid.Caption = QStringLiteral("Eski");
    auto withGrid = [&grid](pascal::TPSScript& ps) {
        ps.AddFunction(QStringLiteral("function Grid: TRecGrid;"),
                       [&grid](pascal::NativeCall& c) { return pascal::WrapQObject(*c.exec, &grid); });
    };
    QStringList seen;
    // Notes each access and refuses writes by clearing Allow. For FCount it raises after refusing;
    // the script still goes on to its Print, so that exception does not end the run.
    OnMemberAccess() = [&seen](bool IsRead, QObject*, const QString& Name, bool& Allow) {
        seen << (IsRead ? QStringLiteral("r:") : QStringLiteral("w:")) + Name;
        if (!IsRead) Allow = false;
        if (Name == QLatin1String("FCount")) throw rtl::Exception(QStringLiteral("hook"));
    };
    ScriptRun r = runScript(QStringLiteral("begin Grid.Caption := 'Yeni'; Grid.FCount := 9; Print(Grid.Caption); end."),
                            {}, true, withGrid);
    // The hook is global and refers to the local list seen, so it has to be cleared before this
    // test returns. Doing it ahead of the assertions covers a failing test too.
    OnMemberAccess() = nullptr;
    ASSERT_TRUE(r.ran) << r.errors.toStdString();
    EXPECT_EQ(r.out, QStringList{QStringLiteral("Eski")}); // writes refused, reads allowed
    EXPECT_EQ(seen,
              (QStringList{QStringLiteral("w:Caption"), QStringLiteral("w:FCount"), QStringLiteral("r:Caption")}));
    EXPECT_EQ(grid.FCount, 0); // the hook raised after refusing: the refusal stands

    // A null error means that no message text is checked. The rows share one grid, so values
    // written by an earlier row are still there for the later ones and for the checks after the
    // loop.
    const struct {
        const char* script;
        bool ran;
        const char* error; // part of the run-time error
    } rows[] = {
        {"begin Grid.Ratio := -1.5; Grid.Ratio := 0.5; Print(FloatToStr(Grid.Ratio)); end.", true, nullptr},
        {"begin Grid.Limit := -7; Grid.Limit := 9; end.", true, nullptr},     // 64-bit integers as floats
        {"begin Grid.Code := 'A1'; Grid.Code := ''; end.", false, "Kod boş"}, // an abort surfaces as an error
        {"begin Grid.FSecret := 'x'; end.", false, "FSecret"},                // private: compiles, not bound
        {"begin Grid.Caption := ''; Grid.FOwnerGrid := nil; Print('[' + Grid.Caption + ']'); end.", true, nullptr},
    };
    // The setters throw different types: for -1.5 and -7 the write is dropped and the next
    // statement still runs, giving 0.5 and 9. The EAbort for an empty code ends the script, and
    // Code keeps 'A1' from the statement before.
    for (const auto& row : rows) {
        r = runScript(QString::fromUtf8(row.script), {}, true, withGrid);
        // Even the private field row must compile; its failure belongs to the run.
        ASSERT_TRUE(r.compiled) << row.script << r.errors.toStdString();
        EXPECT_EQ(r.ran, row.ran) << row.script << r.errors.toStdString();
        if (row.error) {
            EXPECT_TRUE(r.errors.contains(QString::fromUtf8(row.error))) << r.errors.toStdString();
        }
    }
    EXPECT_EQ(grid.Ratio(), 0.5); // the refused negative ratio raised nothing in the script
    EXPECT_EQ(grid.Limit(), 9);
    EXPECT_EQ(grid.Code(), QStringLiteral("A1"));
    // Qt treats a null and an empty string as equal, so this holds whichever of the two the
    // script's '' becomes.
    EXPECT_EQ(grid.Caption, QString());
}

// Uses compilers without the standard imports, so what they know comes from the recorder alone.
TEST(RecordedClassesInScripts, DefaultPropertiesAndDataTypesOnlyWhereTheCompilerKnowsTheClass) {
    offerClasses();
    pascal::TPSPascalCompiler bare;
    // The list names just TRecPoint, which is not global, so no recorded class is declared. The
    // basic types and TGenelClass have to be present all the same.
    CompRegisterClasses(bare, {QString::number(NameHash(QStringLiteral("TRecPoint")))}, false);
    EXPECT_EQ(bare.FindClass(QStringLiteral("TDBGridColumns")), nullptr);
    EXPECT_EQ(bare.FindClass(QStringLiteral("TList")), nullptr);
    ASSERT_NE(bare.FindClass(QStringLiteral("TGenelClass")), nullptr);
    EXPECT_NE(bare.FindType(QStringLiteral("TMsgDlgButtons")), nullptr);
    ASSERT_NE(bare.FindType(QStringLiteral("TTypeKind")), nullptr);
    // 23 names: the 22 that kindName lists plus tkBoolean at the end.
    EXPECT_EQ(bare.FindType(QStringLiteral("TTypeKind"))->enumNames.size(), 23);
    EXPECT_EQ(bare.FindType(QStringLiteral("TTypeKind"))->enumNames.last(), QStringLiteral("tkBoolean"));
    // Skipping the default properties of unknown classes must not leave a compiler message behind.
    EXPECT_EQ(bare.MsgCount(), 0);

    pascal::TPSPascalCompiler all;
    CompRegisterClasses(all, {}, true);
    const pascal::ClassInfo* columns = all.FindClass(QStringLiteral("TDBGridColumns"));
    ASSERT_NE(columns, nullptr);
    // A missing default property has to stop the test here, because the next line dereferences it.
    ASSERT_NE(columns->defaultProp(), nullptr);
    EXPECT_EQ(columns->defaultProp()->name, QStringLiteral("Items"));
    ASSERT_NE(all.FindClass(QStringLiteral("TComponent")), nullptr);
    EXPECT_EQ(all.FindClass(QStringLiteral("TComponent"))->defaultProp()->name, QStringLiteral("Components"));
    // a TDateTime property without the date library falls back to the basic name of its kind
    const pascal::PropInfo* stamp = all.FindClass(QStringLiteral("TRecGrid"))->findProp(QStringLiteral("Stamp"));
    ASSERT_NE(stamp, nullptr);
    // Compares type pointers, so the property must use the compiler's own extended type and not a
    // second one like it.
    EXPECT_EQ(stamp->type, all.FindType(QStringLiteral("extended")));
    // an enumeration met in two places is declared once
    EXPECT_NE(all.FindType(QStringLiteral("TGridAlign")), nullptr);
    EXPECT_EQ(all.MsgCount(), 0);

    // The entry goes into the process-wide list and stays there after this test. Calling
    // CompRegisterDataTypes again on the same compiler must add the new name beside the types it
    // already has, resolved to the kind of String.
    auto alias = std::make_unique<TDataType>();
    alias->SetName(QStringLiteral("TKodMetni"));
    alias->Params = QStringLiteral("String");
    DataTypeList().push_back(std::move(alias));
    CompRegisterDataTypes(all);
    ASSERT_NE(all.FindType(QStringLiteral("TKodMetni")), nullptr);
    EXPECT_EQ(all.FindType(QStringLiteral("TKodMetni"))->kind, pascal::TypeKind::String);
}

// Assigning a TRecPanel to a TControl variable compiles just when the script's class tree leads
// from one to the other, which makes the first assignment the real check.
TEST(RecordedClassesInScripts, AClassOfTheControlsLayerKeepsItsPlaceUnderTheStandardClasses) {
    // the recorder declares TPanel first (its framework bases are not script classes); the standard imports then
    // place it under TCustomPanel, so a family panel is a control in scripts
    vcl::TForm form;
    // Created with the form as its owner, which is why there is no delete here.
    auto* panel = new fixture::TRecPanel(&form);
    auto withPanel = [panel](pascal::TPSScript& ps) {
        ps.AddFunction(QStringLiteral("function Panel: TRecPanel;"),
                       [panel](pascal::NativeCall& c) { return pascal::WrapQObject(*c.exec, panel); });
    };
    // C and Panel refer to the same object: the width set through C is read back through Panel as
    // 140, and the cast TPanel(C) reaches the caption set through Panel.
    const ScriptRun r = runScript(QStringLiteral(R"(
var C: TControl;
begin
  C := Panel;
  Panel.Baslik := 'Üst';
  Panel.Caption := 'Başlık';
  C.Width := 140;
  Print(Panel.Baslik + ' ' + TPanel(C).Caption + ' ' + IntToStr(Panel.Width));
end.
)"),
                                  {}, true, withPanel);
    ASSERT_TRUE(r.compiled) << r.errors.toStdString();
    ASSERT_TRUE(r.ran) << r.errors.toStdString();
    EXPECT_EQ(r.out, QStringList{QStringLiteral("Üst Başlık 140")});
}
