// What scripts reach of the library's classes: every public method the header of a recorded class declares is a
// member of the class in a compiled script, unless its parameters cannot be described (listed below with why).

#include "LibraryHost.h"
#include "controls/JvImageListBox.h"
#include "controls/JvTabBar.h"
#include "controls/RYFormHeader.h"
#include "controls/RYProgress.h"
#include "controls/RyAdminUserU.h"
#include "controls/RyCheckListBox.h"
#include "controls/RyChromeTabs.h"
#include "controls/RyDBComboBox.h"
#include "controls/RyDBTimeEdit.h"
#include "controls/RyDualListDialog.h"
#include "controls/RyEdit.h"
#include "controls/RyFiltreEdit.h"
#include "controls/RyJvTabMenu.h"
#include "controls/RyLangComboBox.h"
#include "controls/RyPopup.h"
#include "controls/RySmartTabs.h"
#include "controls/RySplitter.h"
#include "controls/RyStorage.h"
#include "controls/sBitBtnRY.h"
#include "data/RYRXDBGrid.h"
#include "data/RyAdConnection.h"
#include "data/RyAdQuery.h"
#include "data/RyIBQuery.h"
#include "data/RyMemoryData.h"
#include "platform/pascal/PsCompiler.h"
#include "platform/rtl/Convert.h"
#include "scripting/RyPSClassRecorderU.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace scripting;

namespace {

// The names of the public methods a class declares in its header (constructors, destructors, static methods,
// operators and overrides of Qt's virtual methods excepted).
QSet<QString> publicMethods(const QString& header, const QString& className) {
    // Reads the header as text, line by line, and relies on its layout: the class keyword at the
    // start of a line, access labels on lines of their own, and the closing bracket as a separate
    // line.
    QFile f(QStringLiteral(MIRLET_TEST_DATA "/../../../src/") + header);
    // An empty result makes the caller's check fail, so an unreadable header cannot pass as a
    // class without methods.
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    // Refusing a semicolon skips forward declarations, and the word boundary keeps TRyFiltreEdit
    // from matching a longer name.
    const QRegularExpression classStart(QStringLiteral("^class %1\\b[^;]*$").arg(className));
    // The first group is the result type, ending in a space, a star or an ampersand; the second is
    // the method name before the bracket. In Q_INVOKABLE int AddTab(const QString& s); the second
    // group is AddTab. A destructor does not match because of its tilde.
    const QRegularExpression decl(QStringLiteral("^\\s*(?:Q_INVOKABLE\\s+)?(?:virtual\\s+)?(?:\\[\\[\\w+\\]\\]\\s*)?"
                                                 "([\\w:<>,\\*&\\s]+?[\\s\\*&])(\\w+)\\s*\\("));
    // accessors of properties are reached as the properties
    QSet<QString> accessors;
    // From a property line with READ Count WRITE SetCount it collects both Count and SetCount.
    const QRegularExpression accessor(QStringLiteral("\\b(?:READ|WRITE)\\s+(\\w+)"));
    for (const QString& line : lines)
        if (line.contains(QLatin1String("Q_PROPERTY")))
            for (const QRegularExpressionMatch& m : accessor.globalMatch(line))
                accessors.insert(m.captured(1));
    QSet<QString> out;
    // -1 means the class has not been found yet, 1 is the class body, and higher values are inline
    // method bodies or nested types.
    int depth = -1;
    // isPublic starts as false because a class begins private. statementStart says whether the
    // previous code line finished a statement, so the second line of a wrapped declaration is not
    // read as a new method.
    bool isPublic = false, statementStart = true;
    for (const QString& line : lines) {
        const QString s = line.trimmed();
        if (depth < 0) {
            // Counts the brackets on the class line itself: 1 if the body opens there, 0 if the
            // bracket follows on the next line.
            if (classStart.match(s).hasMatch()) depth = int(s.count(u'{'));
            continue;
        }
        // depth is still the value from before this line, so a one-line method with its body in
        // brackets is looked at as a declaration, while lines inside longer bodies are not.
        if (depth == 1) {
            // The labels are compared as whole lines; any other label leaves the state as it was.
            if (s == QLatin1String("public:")) isPublic = true;
            if (s == QLatin1String("protected:") || s == QLatin1String("private:")) isPublic = false;
            const QRegularExpressionMatch m = decl.match(line);
            // A constructor can match the pattern, with its leading blanks or a keyword taken as
            // the type, so the class name has to be refused separately.
            if (isPublic && statementStart && m.hasMatch() && !s.startsWith(QLatin1String("static")) &&
                !s.startsWith(QLatin1String("//")) && !s.startsWith(QLatin1String("using")) &&
                !s.startsWith(QLatin1String("return")) && !s.contains(QLatin1String(" override")) &&
                !s.contains(QLatin1String("operator")) && m.captured(2) != className &&
                !m.captured(2).startsWith(QLatin1String("Q_")) && !accessors.contains(m.captured(2)))
                out.insert(m.captured(2));
        }
        // Comments and blank lines leave the flag alone, so a comment in the middle of a wrapped
        // declaration does not end it. Macro lines starting with Q_ count as finished although
        // they may have no semicolon.
        if (!s.startsWith(QLatin1String("//")) && !s.isEmpty())
            statementStart = s.endsWith(u';') || s.endsWith(u'{') || s.endsWith(u'}') || s.endsWith(u':') ||
                             s.startsWith(QLatin1String("Q_"));
        depth += int(s.count(u'{')) - int(s.count(u'}'));
        // Ends the scan with the class, so that later classes of the same header are not mixed in.
        if (depth <= 0 && s.startsWith(QLatin1String("};"))) break;
    }
    return out;
}

// The members of the class in a compiled script, without overload numbers.
QSet<QString> scriptMembers(const pascal::TPSPascalCompiler& x, const QMetaObject* cls) {
    // Names are stored in upper case because Pascal ignores case, so callers have to look them up
    // in upper case too.
    QSet<QString> out;
    const pascal::ClassInfo* declared = x.FindClass(ScriptClassName(cls));
    // An undeclared class gives an empty set; the test then reports its expected methods as not
    // reached.
    if (!declared) return out;
    for (const pascal::MethodInfo& m : declared->methods)
        out.insert(m.name.toUpper());
    return out;
}

// One row per class: the header path below src, the name exactly as the header spells it after the
// class keyword, and the meta-object that leads to the script's class. The exceptions are grouped
// by reason.
struct TReachCase {
    const char* header;
    const char* className;
    const QMetaObject* cls;
    // the methods scripts cannot reach, by the reason
    std::vector<std::pair<const char*, QStringList>> unreachable;
};

// The reason texts do not steer the check. They document the exception and appear in the failure
// message when a listed method turns out to be reachable.
const char* const kOpenArrays = "open arrays: lists of objects or texts (the hand-written members stand in)";
const char* const kEvents = "C++ callables (events, steps)";
const char* const kClassRefs = "class references";
const char* const kValues = "records, Qt value types, list results, sets of Qt flags, thread lists";
const char* const kRefs = "a reference to an object the class owns (scripts reach it as a property), or no return";
const char* const kQtClasses =
    "Qt's own widgets, events and value types: no class scripts know (QWidget, QImage, QPoint)";
const char* const kNative = "pointers to C++ variables, or to lists that are not objects";
const char* const kEngine = "the script engine's compiler and executer, which scripts have no class for";
const char* const kProperties = "reached as the property of the same name";
// Methods published as both, left as they were: the grid's.
const QSet<QString> kPropertyTwinsLeft = {QStringLiteral("StatusBar"), QStringLiteral("Ry_Sorter"),
                                          QStringLiteral("RyGenel1")};

QStringList names(const char* list) {
    // Splits at every single space. A doubled space would give an empty name, which the test
    // reports as not being a public method.
    return QString::fromLatin1(list).split(u' ');
}

const char* const kSecret = "the password: scripts set it but do not read it back";

} // namespace

// The check works in both directions. A public method that is neither reachable nor listed fails,
// and so does a listed one that has become reachable or has left the header. Whoever adds a public
// method to one of these headers must therefore make it describable for scripts or enter it here
// with a reason.
TEST(LibraryReach, EveryPublicMethodOfARecordedClassReachesScriptsButTheListedOnes) {
    // An empty exception list means that all the methods found in that header class must be
    // reachable. Several rows may share a header; the class name picks the part that is read.
    const std::vector<TReachCase> cases = {
        {"general/RyGenelU.h",
         "TRyGenelCmp",
         &general::TRyGenelCmp::staticMetaObject,
         {{kOpenArrays,
           QStringLiteral("AssignObject ChildFormCloseB ComboVeriAktar ComboVeriAktarB ComboVeriAktarBase "
                          "ComboVeriAktarC ComboVeriAktarIB DataSetAcIntA DataSetAcIntIB FFormAyarYukle "
                          "FFormOzelKriterYukle FFormSiralamaComboAktar FFormSiralamaKaydet FFormSiralamaYukle "
                          "FirebirdUDFKopyala MakeMailSMSSablon PanelBackground PersonelComboYukle PostDataToServer")
               .split(u' ')},
          {kEvents,
           QStringLiteral("CreateFilterSortPage FFormOzelFiltreCreate FormGoster PostCallProc PostCallProcData "
                          "SetOnMessageHook")
               .split(u' ')},
          {kClassRefs, QStringLiteral("ComponentParentBulClass DataSetTimeStampToDate FindFormClass").split(u' ')},
          {kValues, QStringLiteral("BytesToString FormShortCut GetWIN32_WBEM GetWIN32_WBEM_DiskDrive "
                                   "GetWIN32_WBEM_Windows SetComponent SetStringArrayYuz SplitString YetkiListesi")
                        .split(u' ')},
          {kRefs, QStringLiteral("RyAbort").split(u' ')},
          {kEngine, QStringLiteral("PSScriptCompImport PSScriptExecImport").split(u' ')}}},
        {"data/RYRXDBGrid.h",
         "TRYRXDBGrid",
         &data::TRYRXDBGrid::staticMetaObject,
         {{kOpenArrays, QStringLiteral("SetBoolControlsList SetRy_ComboList SetTStampControlsList").split(u' ')},
          {kValues, QStringLiteral("Ry_ComboList ExcelAktar WMOzelIslemler").split(u' ')},
          {kRefs, QStringLiteral("BoolControlsList Editors RY_DetailGrid Ry_CustTabOrderList Ry_SummaryFooterMT "
                                 "TStampControlsList UserColVisible")
                      .split(u' ')}}},
        {"data/RyAdQuery.h", "TRyAdQuery", &data::TRyAdQuery::staticMetaObject, {}},
        {"data/RyIBQuery.h", "TRyIBQuery", &data::TRyIBQuery::staticMetaObject, {}},
        {"data/RyAdConnection.h", "TRyAdConnection", &data::TRyAdConnection::staticMetaObject, {}},
        // the controls kit
        {"controls/RYFormHeader.h",
         "TRYFormHeader",
         &controls::TRYFormHeader::staticMetaObject,
         {{kProperties, names("ImageList MenuItem")}}},
        {"controls/RYProgress.h",
         "TRYProgress",
         &controls::TRYProgress::staticMetaObject,
         {{kQtClasses, names("TmpBmp")}}},
        {"controls/RyEdit.h", "TRyBtnEdit", &controls::TRyBtnEdit::staticMetaObject, {{kQtClasses, names("Button")}}},
        {"controls/RyEdit.h", "TRyTimeEdit", &controls::TRyTimeEdit::staticMetaObject, {}},
        {"controls/RyDBTimeEdit.h",
         "TRyDBTimeEdit",
         &controls::TRyDBTimeEdit::staticMetaObject,
         {{kRefs, names("DataLink")}, {kProperties, names("DataSource")}}},
        {"controls/RyCheckListBox.h", "TRyCheckListBox", &controls::TRyCheckListBox::staticMetaObject, {}},
        {"controls/RyDBComboBox.h",
         "TRyDBComboBox",
         &controls::TRyDBComboBox::staticMetaObject,
         {{kRefs, names("DataLink")}, {kProperties, names("DataSource")}}},
        {"controls/RyLangComboBox.h", "TRyLangComboBox", &controls::TRyLangComboBox::staticMetaObject, {}},
        {"controls/RyFiltreEdit.h",
         "TRyFiltreEdit",
         &controls::TRyFiltreEdit::staticMetaObject,
         {{kValues, names("GetFilterCodeEx")}, {kProperties, names("SyncEdit")}}},
        {"controls/RyFiltreEdit.h",
         "TRyFiltreCalcEdit",
         &controls::TRyFiltreCalcEdit::staticMetaObject,
         {{kValues, names("GetFilterCodeEx")}}},
        {"controls/RyFiltreEdit.h",
         "TRyFiltreComboBox",
         &controls::TRyFiltreComboBox::staticMetaObject,
         {{kValues, names("GetFilterCodeEx")}}},
        {"controls/RyFiltreEdit.h",
         "TRyFiltreDateEdit",
         &controls::TRyFiltreDateEdit::staticMetaObject,
         {{kValues, names("GetFilterCodeEx")}, {kProperties, names("F_RyFltTimeEdit")}}},
        {"controls/RyFiltreEdit.h",
         "TRyFiltreTimeEdit",
         &controls::TRyFiltreTimeEdit::staticMetaObject,
         {{kValues, names("GetFilterCodeEx")}, {kProperties, names("F_RyFltDateEdit")}}},
        {"controls/RySmartTabs.h",
         "TRySmartTabs",
         &controls::TRySmartTabs::staticMetaObject,
         {{kValues, names("Layout TabStrings")},
          {kQtClasses, names("PaintImage")},
          {kProperties, names("Images PopupMenu Ry_AramaBtnEdit Ry_MainMenu")}}},
        {"controls/RyChromeTabs.h",
         "TRyChromeTabs",
         &controls::TRyChromeTabs::staticMetaObject,
         {{kQtClasses, names("OnShortCut")}, {kProperties, names("MainMenu")}}},
        {"controls/RySplitter.h",
         "TRySplitter",
         &controls::TRySplitter::staticMetaObject,
         {{kQtClasses, names("Neighbour")}, {kProperties, names("Action")}}},
        {"controls/RyStorage.h",
         "TRyStorage",
         &controls::TRyStorage::staticMetaObject,
         {{kRefs, names("StoredValues")}}},
        {"controls/RyPopup.h",
         "TRyPopup",
         &controls::TRyPopup::staticMetaObject,
         {{kQtClasses, names("ControlPositionAyarla NotCloseControlList NotCloseControls PositionTasmaAyarla "
                             "ShowPopup")},
          {kValues, names("Screen SetScreen")}}},
        {"controls/sBitBtnRY.h",
         "TsBitBtnRY",
         &controls::TsBitBtnRY::staticMetaObject,
         {{kProperties, names("Action Images")}}},
        {"controls/JvImageListBox.h",
         "TJvImageListBox",
         &controls::TJvImageListBox::staticMetaObject,
         {{kProperties, names("Images")}}},
        {"controls/JvTabBar.h", "TJvTabBar", &controls::TJvTabBar::staticMetaObject, {{kProperties, names("Images")}}},
        {"controls/RyDualListDialog.h", "TRyDualListDialog", &controls::TRyDualListDialog::staticMetaObject, {}},
        {"controls/RyJvTabMenu.h",
         "TRyJvTabMenu",
         &controls::TRyJvTabMenu::staticMetaObject,
         {{kValues, names("Formlar")}, {kProperties, names("ImagesSource")}}},
        {"controls/RyAdminUserU.h",
         "TRyAdminUser",
         &controls::TRyAdminUser::staticMetaObject,
         {{kNative, names("Add ApplyValue RyStore")},
          {kValues, names("StoreLines")},
          {kSecret, names("ShortCutPass")}}},
    };
    // Comes before the compile, so that the control classes are known when the compiler declares
    // its classes.
    libtest::OfferControlClasses();
    libtest::LibraryHost h;
    // An empty script is enough: the class declarations are what the test reads from the compiler.
    ASSERT_TRUE(h.host.Compile(QString()).Compile);
    const pascal::TPSPascalCompiler& x = *h.host.PSScript().Comp();
    for (const TReachCase& c : cases) {
        // Adds the class name to the failures below, which otherwise name just the method.
        SCOPED_TRACE(c.className);
        const QSet<QString> declared = publicMethods(QString::fromLatin1(c.header), QString::fromLatin1(c.className));
        // With nothing found, the loop over the declared methods would pass without checking
        // anything. This catches a moved header or a renamed class.
        ASSERT_FALSE(declared.isEmpty());
        const QSet<QString> members = scriptMembers(x, c.cls);
        // Collects the exceptions of all reasons, for the reverse check below.
        QSet<QString> listed;
        for (const auto& [reason, names] : c.unreachable)
            for (const QString& n : names) {
                listed.insert(n);
                // Keeps the list from going stale when a method is renamed, removed or made
                // private.
                EXPECT_TRUE(declared.contains(n)) << n.toStdString() << ": not a public method";
                // An exception that is no longer needed must be taken off the list, so that the
                // list keeps describing the real limits.
                EXPECT_FALSE(members.contains(n.toUpper())) << n.toStdString() << " is reached now (" << reason << ")";
            }
        for (const QString& n : declared)
            if (!listed.contains(n)) {
                EXPECT_TRUE(members.contains(n.toUpper())) << n.toStdString() << " is not reached";
            }
        // a script names a property and a method alike: a reached method never takes the name of a property the
        // class or a library ancestor publishes (Qt's own classes are not seen by scripts)
        for (const QMetaObject* mo = c.cls; mo && QByteArray(mo->className()).contains("::"); mo = mo->superClass())
            for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
                // propertyOffset gives the first property the class adds itself, and the ancestors
                // have their turn in the outer loop. That loop ends at the first class name
                // without a namespace, such as QWidget.
                const QString property = QString::fromLatin1(mo->property(i).name());
                // The exempted names are skipped for every class, not for the grid alone.
                if (!kPropertyTwinsLeft.contains(property)) {
                    EXPECT_FALSE(members.contains(property.toUpper())) << property.toStdString() << " is a method too";
                }
            }
    }
}

TEST(LibraryReach, TheGeneralComponentsOperationsReachScriptsWithTheirDeclarations) {
    libtest::OfferLibraryClasses();
    const TClassInfo* d = RecordClassInfo(&general::TRyGenelCmp::staticMetaObject, true);
    ASSERT_TRUE(d);
    // A missing method gives an empty text, so the comparison fails with a readable difference
    // instead of following a null pointer.
    auto declaration = [d](const QString& name) {
        const TMethods* m = d->FindMethod(name);
        return m ? m->MethodFullName : QString();
    };
    // objects, the component and control interfaces, string lists, enumerations, Int64, var parameters
    EXPECT_EQ(declaration(QStringLiteral("ConnectDatabase")),
              QStringLiteral("procedure ConnectDatabase(SourceDB: TADConnection; DestDB: TADConnection; "
                             "DatabaseName: string; Connected: Boolean)"));
    // Parameters are written as separate groups, each with its type, even where neighbours share
    // one. Default values do not appear, so a script has to pass ResultDefault too.
    EXPECT_EQ(declaration(QStringLiteral("KayitSayisiAl2")),
              QStringLiteral("function KayitSayisiAl2(Connection: TADConnection; TableName: string; BlKoduName: "
                             "string; Sart: string; ResultDefault: Integer): Integer"));
    EXPECT_EQ(declaration(QStringLiteral("FindComponent")),
              QStringLiteral("function FindComponent(Control: TComponent; ComponentName: string): TComponent"));
    EXPECT_EQ(declaration(QStringLiteral("SetFocus")), QStringLiteral("procedure SetFocus(Comp: TControl)"));
    EXPECT_EQ(declaration(QStringLiteral("SqlSartEkle")),
              QStringLiteral("procedure SqlSartEkle(ASList: TStrings; ASart: string)"));
    EXPECT_EQ(declaration(QStringLiteral("GetMSSQLEngineVersion")),
              QStringLiteral("function GetMSSQLEngineVersion(aConnection: TComponent): TMSSQLDBEnginge"));
    // The result has to stay Int64; as Integer, a generator value beyond 32 bits would not fit.
    EXPECT_EQ(
        declaration(QStringLiteral("NewKodu")),
        QStringLiteral("function NewKodu(Connection: TADConnection; GeneratorName: string; Step: Integer): Int64"));
    // The var has to survive the recording: without it the script would work on a copy of
    // AllowChange and the caller would not see the answer.
    EXPECT_EQ(declaration(QStringLiteral("PageControlChange")),
              QStringLiteral("procedure PageControlChange(Sender: TObject; var AllowChange: Boolean)"));
    // Twelve groups have eleven separators between them, and the result type adds none.
    EXPECT_EQ(declaration(QStringLiteral("DsPriorNext")).count(u';'), 11); // twelve parameters
    // a class the parameters name is recorded and declared first; one only an import declares is not
    const TMethods* q = d->FindMethod(QStringLiteral("QueryCreate"));
    ASSERT_TRUE(q);
    // Comparing addresses is enough, because a class has a single static meta-object.
    EXPECT_EQ(q->ReturnClass, &data::TRyAdQuery::staticMetaObject);
    EXPECT_EQ(q->ParamsCount, 4);
    const TMethods* f = d->FindMethod(QStringLiteral("SetFocus"));
    ASSERT_TRUE(f);
    // SetFocus does take a parameter, yet the list is empty: ParamsList holds the classes that
    // must be recorded beforehand, not the parameters themselves. The number of parameters is in
    // ParamsCount.
    EXPECT_TRUE(f->ParamsList.empty());
}

namespace {

// The same controls for a script and for C++.
struct ControlSet {
    // Held by value, so that two sets start out in the same default state and share nothing.
    controls::TJvTabBar bar;
    controls::TRySmartTabs tabs;
    controls::TJvImageListBox list;
    controls::TRyTimeEdit time;
    controls::TRYFormHeader header;
};

} // namespace

// Runs the same calls twice, from a script on s and from C++ on c, and compares the printed
// answers. The expected text comes from the controls themselves, so a deliberate change in their
// behaviour does not break the test as long as scripts see the same.
TEST(LibraryReach, ControlsMethodsCalledFromAScriptAnswerAsFromCpp) {
    libtest::OfferControlClasses();
    libtest::LibraryHost h;
    ControlSet s, c;
    // Only the controls of s are given to the script; c stays for C++.
    h.host.AddVariableObject(QStringLiteral("Bar"), QStringLiteral("TJvTabBar"), &s.bar);
    h.host.AddVariableObject(QStringLiteral("Tabs"), QStringLiteral("TRySmartTabs"), &s.tabs);
    h.host.AddVariableObject(QStringLiteral("List"), QStringLiteral("TJvImageListBox"), &s.list);
    h.host.AddVariableObject(QStringLiteral("TE"), QStringLiteral("TRyTimeEdit"), &s.time);
    h.host.AddVariableObject(QStringLiteral("Hdr"), QStringLiteral("TRYFormHeader"), &s.header);
    // DeleteTab1 is the script's name for the second DeleteTab overload, the one taking an object,
    // because overloads are told apart by a number. The calls here and the C++ calls below have to
    // be kept in step, including their order.
    const QStringList out =
        h.run(QString(),
              QStringLiteral(
                  "Bar.AddTab('Bir'); Bar.AddTab('İki'); Bar.SetSelectedTab(Bar.Tabs(1));\n"
                  "Print(IntToStr(Bar.Count) + ' ' + Bar.Tabs(0).Caption + ' ' + Bar.SelectedTab.Caption);\n"
                  "Tabs.AddTab('Cari'); Tabs.AddObject('Stok', Bar); Tabs.PinTab(1);\n"
                  "Print(IntToStr(Tabs.TabCount) + ' ' + Tabs.GetTabName(0) + ' ' + BoolToStr(Tabs.TabPinned(0), "
                  "True) + ' ' + IntToStr(Tabs.FindTabIndex(Bar)));\n"
                  "Tabs.DeleteTab(1); Print(IntToStr(Tabs.TabCount) + ' ' + BoolToStr(Tabs.DeleteTab1(Bar), True));\n"
                  "List.AddItem('Fatura', 3, nil); List.InsertItem(0, 'Cari', 1, Bar);\n"
                  "Print(List.Text(1) + ' ' + IntToStr(List.ImageIndexOf(0)) + ' ' + BoolToStr(List.LinkedObject(0) = "
                  "Bar, True));\n"
                  "TE.SetTime(0.75); Print(FloatToStr(TE.Time) + ' ' + BoolToStr(TE.IsEmpty, True));\n"
                  "Hdr.SetElipsCiz(True); Print(BoolToStr(Hdr.ElipsCiz, True) + ' ' + Hdr.GetTanim);"));

    // the same calls from C++
    auto b = [](bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); };
    QStringList expected;
    c.bar.AddTab(QStringLiteral("Bir"));
    c.bar.AddTab(QStringLiteral("İki"));
    c.bar.SetSelectedTab(c.bar.Tabs(1));
    expected
        << QStringLiteral("%1 %2 %3").arg(c.bar.Count()).arg(c.bar.Tabs(0)->Caption(), c.bar.SelectedTab()->Caption());
    c.tabs.AddTab(QStringLiteral("Cari"));
    // The linked object is s.bar on both sides, because that is what the script knows as Bar. It
    // serves here as an identity to search for.
    c.tabs.AddObject(QStringLiteral("Stok"), &s.bar);
    // The second tab is pinned and index 0 is read afterwards, so any effect of pinning on the
    // order of the tabs is compared as well.
    c.tabs.PinTab(1);
    expected << QStringLiteral("%1 %2 %3 %4")
                    .arg(c.tabs.TabCount())
                    .arg(c.tabs.GetTabName(0), b(c.tabs.TabPinned(0)))
                    .arg(c.tabs.FindTabIndex(&s.bar));
    c.tabs.DeleteTab(1);
    // Counted before the next deletion, as in the script, where TabCount stands to the left of
    // DeleteTab1 in the same expression.
    const int left = c.tabs.TabCount();
    // The cast selects the overload that takes an object, the counterpart of DeleteTab1.
    expected << QStringLiteral("%1 %2").arg(left).arg(b(c.tabs.DeleteTab(static_cast<QObject*>(&s.bar))));
    c.list.AddItem(QStringLiteral("Fatura"), 3, nullptr);
    // Inserting at 0 pushes Fatura to index 1, so the line reads Fatura, then image 1 of Cari,
    // then True for its linked object.
    c.list.InsertItem(0, QStringLiteral("Cari"), 1, &s.bar);
    expected << QStringLiteral("%1 %2 %3")
                    .arg(c.list.Text(1))
                    .arg(c.list.ImageIndexOf(0))
                    .arg(b(c.list.LinkedObject(0) == &s.bar));
    // 0.75 of a day is 18:00. The fraction is exact in binary, so the printed number does not
    // depend on rounding.
    c.time.SetTime(0.75);
    expected << QStringLiteral("%1 %2").arg(rtl::FloatToStr(c.time.Time()), b(c.time.IsEmpty()));
    c.header.SetElipsCiz(true);
    expected << QStringLiteral("%1 %2").arg(b(c.header.ElipsCiz()), c.header.GetTanim());
    EXPECT_EQ(out, expected);
    // The last deletion comes after the last printed count, so the final number of tabs is
    // compared directly.
    EXPECT_EQ(s.tabs.TabCount(), c.tabs.TabCount());
}
