// The host's routines on the library's real objects: the reflection helper on the family grid's columns and a
// script's lists, events wired through the helper, ExecEvent on script objects, menu items, JSON files under drive
// names, the re-raise switch after a failing setter, store keys of different kinds, the host routines as methods
// of the host (documents opened and waited for, forms in screen order), folders moved onto existing ones and the
// evaluator's import handlers.

#include "LibraryHost.h"
#include "data/RYRXDBGrid.h"
#include "platform/db/Column.h"
#include "platform/pascal/PsCompiler.h"
#include "platform/pascal/PsExec.h"
#include "platform/pascal/PsHostObjects.h"
#include "platform/pascal/PsScript.h"
#include "platform/pascal_imports/StandardImports.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Shell.h"
#include "platform/win/ShellAssoc.h"
#include "scripting/RyPSClassRecorderU.h"
#include "scripting/RyPascalScriptU_Views.h"
#include "scripting/RyPsClassesU.h"
#include "scripting/RyPsHelperU.h"
#include "support/ScopedEnv.h"
#include "support/ScopedSeam.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPoint>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace scripting;
using libtest::LibraryHost;

namespace {

// Gives "<yok>" when the file cannot be opened, so a comparison tells a missing file from an empty
// one and the failure message shows which it was.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<yok>");
}

// Writes the whole content, replacing what was there. It returns void because ASSERT_TRUE needs
// that; a failed open ends only this function, marks the test as failed and lets the caller run
// on.
void WriteFile(const QString& path, const QByteArray& bytes) {
    // QFile creates a file but not its folders, so the parent path is made first; callers can name
    // nested paths such as /alt/derin.txt directly.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// A form with a button and a family grid with the columns KODU and ADI, known to the script as Form, Btn, Btn2
// and RxGrid.
struct GridForm {
    // Must stay the first member: the initialisers below take its address, and members are built
    // in the order of declaration.
    vcl::TForm form;
    vcl::TButton* btn = new vcl::TButton(&form, &form);
    vcl::TButton* btn2 = new vcl::TButton(&form, &form);
    data::TRYRXDBGrid* grid = new data::TRYRXDBGrid(&form, &form);
    QStringList clicks;
    // Hands the host the addresses of this struct's own objects, so a script run through h works
    // on the same form the test inspects. The tests declare the GridForm after the host and run
    // scripts only while both exist.
    explicit GridForm(LibraryHost& h) {
        form.SetName(QStringLiteral("Form1"));
        btn->SetName(QStringLiteral("Button1"));
        btn2->SetName(QStringLiteral("Button2"));
        grid->SetName(QStringLiteral("RxGrid1"));
        // A native handler that leaves its trace in clicks, not in the script output, so a test
        // can tell which kind of handler ran. It captures this, so a GridForm must not be copied
        // or moved.
        btn2->OnClick = [this](QObject*) { clicks << QStringLiteral("native2"); };
        // The order fixes the indices the tests use: KODU is column 0, ADI is column 1, and 2 is
        // the first index out of range.
        for (const char* field : {"KODU", "ADI"})
            grid->Columns().Add()->SetFieldName(QString::fromLatin1(field));
        h.host.AddVariableObject(QStringLiteral("Form"), QStringLiteral("TForm"), &form);
        h.host.AddVariableObject(QStringLiteral("Btn"), QStringLiteral("TButton"), btn);
        h.host.AddVariableObject(QStringLiteral("Btn2"), QStringLiteral("TButton"), btn2);
        h.host.AddVariableObject(QStringLiteral("RxGrid"), QStringLiteral("TRYRXDBGrid"), grid);
    }
};

// Put before the script bodies that need them. The procedure Add shares its name with a method of
// TList and TStringList on purpose: its "script Add" output shows when the procedure was called
// and not the method.
const char* const kDecls = "procedure Tikla(Sender: TObject); begin Print('script click ' + Sender.ClassName); end;\n"
                           "procedure Add(S: string); begin Print('script Add ' + S); end;\n"
                           "var L: TList; SL: TStringList; J: TJSON; C: TObject;\n";

} // namespace

// ---- the reflection helper on the grid's columns, a script's list and events ----

TEST(HelperOnLibraryObjects, ListsCollectionsEventsCallTextsAndParents) {
    const struct {
        const char* body;
        const char* expect; // output lines joined by "|"
    } rows[] = {
        {"Print(IntToStr(Helper(RxGrid.Columns).Count));", "2"},
        {"Print(TColumn(Helper(RxGrid.Columns).Items(1)).FieldName);", "ADI"},
        {"Print(TColumn(CollItem(RxGrid.Columns, 0)).FieldName);", "KODU"},
        {"try Helper(RxGrid.Columns).Items(2); except on E: Exception do Print(E.ClassName); end;", "EListError"},
        {"try CollItem(RxGrid.Columns, -1); except on E: Exception do Print(E.ClassName); end;", "EListError"},
        {"L := TList.Create; L.Add(RxGrid); L.Add(Btn);\n"
         "Print(IntToStr(Helper(L).Count) + ' ' + TComponent(Helper(L).Items(1)).Name + ' ' + "
         "Helper(Helper(L).Items(0)).ClassName); L.Free;",
         "2 Button1 TRYRXDBGrid"},
        {"L := TList.Create; try Helper(L).Items(0); except on E: Exception do Print(E.ClassName); end; L.Free;",
         "EListError"},
        // a call text naming no method gives an empty value; a wrong argument count still fails
        {"Print(BoolToStr(VarIsEmpty(Helper(Form).CallcPascal('YokBoyle(1)')), True));", "True"},
        {"try Helper(RxGrid.Columns).CallcPascal('Add(1, 2)'); except Print('invocation'); end;", "invocation"},
        // a date of the general component comes back as a floating value
        {"Print(FloatToStr(Helper(G).CallcPascal('GetDate(45000.75)')));", "45000"},
        // the family's parent classes
        {"Print(Helper(Btn).ClassParent + ' ' + Helper(RxGrid).ClassParent);", "TButtonControl TDBGrid"},
        {"SL := TStringList.Create; Print(Helper(SL).ClassParent); SL.Free;", "TStrings"},
    };
    // Each row gets a new host and form, so a row that changes the columns or stops half way
    // cannot affect the next one.
    for (const auto& row : rows) {
        LibraryHost h;
        GridForm f(h);
        const QStringList out = h.run(QString::fromUtf8(kDecls), QString::fromUtf8(row.body));
        EXPECT_EQ(out.join(u'|').toStdString(), row.expect) << row.body;
    }
}

TEST(HelperOnLibraryObjects, AnEventViewTakesAScriptProcedureAnotherHandlerOrAMethod) {
    LibraryHost h;
    GridForm f(h);
    const QStringList out =
        h.run(QString::fromUtf8(kDecls),
              QStringLiteral("Helper(Btn).Events('OnClick').AsObject := GetEvent(nil, 'Tikla'); Print('wired');"));
    ASSERT_EQ(out, QStringList{QStringLiteral("wired")});
    // The script has already ended here. The click must still reach its procedure Tikla, with the
    // button as Sender, and the line is appended to the same output as "wired".
    f.btn->Click();
    EXPECT_EQ(h.out, (QStringList{QStringLiteral("wired"), QStringLiteral("script click TButton")}));

    // another object's handler, taken from its event view
    h.rerun();
    // The assignment prints nothing, so this run must give no output; the effect shows only in the
    // click that follows.
    ASSERT_TRUE(
        h.run(QString::fromUtf8(kDecls),
              QStringLiteral("Helper(Btn).Events('OnClick').AsObject := Helper(Btn2).Events('OnClick').AsObject;"))
            .isEmpty());
    // Btn is clicked, yet the entry comes from Btn2's lambda: the handler itself was handed over,
    // and btn2 is not clicked in this test.
    f.btn->Click();
    EXPECT_EQ(f.clicks, QStringList{QStringLiteral("native2")});

    // a method of an object: the grid's columns are emptied by a click
    ASSERT_TRUE(
        h.run(QString::fromUtf8(kDecls),
              QStringLiteral("Helper(Btn).Events('OnClick').AsObject := Helper(RxGrid.Columns).Methods('Clear')."
                             "AsObject;"))
            .isEmpty());
    // The handler is now the collection's own Clear, a method that knows nothing of a click. The
    // two columns made by GridForm drop to 0.
    f.btn->Click();
    EXPECT_EQ(f.grid->Columns().Count(), 0);

    // no reference clears the event
    ASSERT_TRUE(
        h.run(QString::fromUtf8(kDecls), QStringLiteral("Helper(Btn).Events('OnClick').AsObject := nil;")).isEmpty());
    // OnClick is tested as a callable: false means that it holds no handler, neither the script's
    // nor a native one.
    EXPECT_FALSE(f.btn->OnClick);
}

// ---- ExecEvent on objects that are no host QObjects ----

TEST(ExecEventOnScriptObjects, CallsTheObjectsMethodAndOnlyNilRunsAScriptProcedure) {
    LibraryHost h;
    GridForm f(h);
    // The name Add exists twice here, as a method of the lists and as a script procedure from
    // kDecls. With an object as first argument the method must run and fill the list; with nil the
    // procedure must run and print.
    const QStringList out = h.run(QString::fromUtf8(kDecls), QStringLiteral(R"(
SL := TStringList.Create;
ExecEvent(SL, 'Add', ['bir']);
Print(IntToStr(SL.Count) + ' ' + SL[0] + ' ' + VarToStr(ExecEvent1(SL, 'IndexOf', ['bir'], tkVariant)));
SL.Free;
L := TList.Create;
ExecEvent(L, 'Add', [_Pobject(Btn)]);
Print(IntToStr(L.Count) + ' ' + TComponent(L.Items[0]).Name);
L.Free;
J := TJSON.Create;
ExecEvent(J, 'setInt', [5]);
Print(J.getJSON + ' ' + VarToStr(ExecEvent(J, 'getJSON', [])));
ExecEvent(J, 'Code', ['{"a":1}']);
Print(J.getJSON);
J.Free;
ExecEvent(nil, 'Add', ['iki']);
)"));
    // In "1 bir 0" the 1 is the count after the Add, and the 0 is what IndexOf handed back through
    // ExecEvent1. The second "5" shows that ExecEvent does not write properties: Code is one, so
    // passing it '{"a":1}' leaves the number set by setInt in place.
    EXPECT_EQ(out, (QStringList{QStringLiteral("1 bir 0"), QStringLiteral("1 Button1"), QStringLiteral("5 5"),
                                QStringLiteral("5"), QStringLiteral("script Add iki")}));
}

// ---- menu items ----

TEST(MenuItemsInScripts, AnIndexOutOfRangeRaisesTheListsIndexError) {
    LibraryHost h;
    vcl::TMainMenu menu;
    auto* top = new vcl::TMenuItem(&menu);
    top->SetCaption(QStringLiteral("Dosya"));
    menu.Items()->Add(top);
    auto* open = new vcl::TMenuItem(&menu);
    open->SetCaption(QStringLiteral("Aç"));
    top->Add(open);
    // The script gets the item "Dosya" and not the menu, so M.Items holds its one child: index 0
    // is valid, 1 is just past the end and -1 just before the start.
    h.host.AddVariableObject(QStringLiteral("M"), QStringLiteral("TMenuItem"), top);
    // The 'nil' prints would show an index that quietly gave no item; the expected output has the
    // exception's class in their place.
    const QStringList out = h.run(QStringLiteral("var I: TMenuItem;"), QStringLiteral(R"(
Print(M.Items[0].Caption);
try I := M.Items[1]; Print('nil'); except on E: Exception do Print(E.ClassName); end;
try I := M.Items[-1]; Print('nil'); except on E: Exception do Print(E.ClassName); end;
)"));
    EXPECT_EQ(out, (QStringList{QStringLiteral("Aç"), QStringLiteral("EListError"), QStringLiteral("EListError")}));
}

// ---- JSON files under drive names ----

TEST(JsonFilesInScripts, DriveNamesAreMappedForLoadingAndSaving) {
    QTemporaryDir dir;
    // The folder exists before the script runs, so the result does not depend on whether saving
    // creates folders.
    QDir().mkpath(dir.path() + QStringLiteral("/c/Veri"));
    // Maps drive C to a folder of the test: C:\Veri\kisi.json becomes <dir>/c/Veri/kisi.json. It
    // is set before the host is built and has to stay in force until the script has run.
    ScopedEnv drives("MIRLET_DRIVES", QStringLiteral("C=") + dir.path() + QStringLiteral("/c"));
    LibraryHost h;
    const QStringList out = h.run(QStringLiteral("var J, K: TJSON;"), QStringLiteral(R"(
J := TJSON.Create; J.Code := '{"ad":"Ayşe","yas":30}';
J.SaveToFile('C:\Veri\kisi.json');
K := TJSON.Create; K.LoadFromFile('C:\Veri\kisi.json', False);
Print(K.Code);
try K.LoadFromFile('C:\Veri\yok.json', False); except on E: Exception do Print(E.Message); end;
J.Free; K.Free;
)"));
    // An assertion that stops the test, because both lines are read by index below.
    ASSERT_EQ(out.size(), 2) << out.join(u'|').toStdString();
    EXPECT_EQ(out[0], QStringLiteral(R"({"ad":"Ayşe","yas":30})"));
    // The message names the file as the script wrote it, with drive and backslashes, and not the
    // mapped path. Only the end is compared, so text before it is allowed.
    EXPECT_TRUE(out[1].endsWith(QStringLiteral("JSON: Failed to load C:\\Veri\\yok.json"))) << out[1].toStdString();
    // On disk the letter ş is the single byte FE and not the UTF-8 pair C5 9F, while the script
    // read it back as ş. The e after it is written as \x65 because a plain e would be taken as a
    // further digit of the hex escape.
    EXPECT_EQ(ReadFile(dir.path() + QStringLiteral("/c/Veri/kisi.json")),
              QByteArray("{\"ad\":\"Ay\xFE\x65\",\"yas\":30}"));
    // Without the mapping, a system with slash paths would take the whole drive name as one plain
    // file name and create it in the current folder.
    EXPECT_FALSE(QFileInfo::exists(QDir::currentPath() + QStringLiteral("/C:\\Veri\\kisi.json")));
}

// ---- the re-raise switch after a setter that fails ----

namespace {

// A family class whose ratio setter fails in two ways: a negative ratio with the family's exception, a ratio
// over 100 with an exception of another kind.
class TOranli : public QObject {
    Q_OBJECT
    Q_PROPERTY(double Oran READ Oran WRITE SetOran)
public:
    double Oran() const { return m_oran; }
    // Both checks come before the assignment, so a refused value leaves m_oran as it was. The
    // limits 0 and 100 themselves are accepted.
    void SetOran(double value) {
        if (value < 0) throw rtl::EConvertError(QStringLiteral("Oran negatif olamaz"));
        if (value > 100) throw std::runtime_error("oran çok büyük");
        m_oran = value;
    }

private:
    // Starts at a value that no script below assigns, so the final check can see whether a refused
    // write got through.
    double m_oran = 1;
};

} // namespace

TEST(ReRaiseSwitch, IsOnAgainAfterASetterRaisedAnExceptionOfAnotherKind) {
    TOranli obj;
    QStringList out;
    // Builds a complete new compiler and executor for each text. What one script leaves for the
    // next is therefore only what lives outside them: obj, out and process-wide state such as
    // pascal::ReRaiseException.
    auto run = [&](const QString& text) {
        pascal::TPSScript ps;
        ps.AddFunction(QStringLiteral("procedure Print(const S: string);"), [&out](pascal::NativeCall& c) {
            out << c[0].s();
            return pascal::Value();
        });
        // Gives the script the test's own object, wrapped by reference, so that an assignment to
        // Obj.Oran ends in SetOran above.
        ps.AddFunction(QStringLiteral("function Obj: TOranli;"),
                       [&obj](pascal::NativeCall& c) { return pascal::WrapQObject(*c.exec, &obj); });
        // the class as the recorder binds a published property: through its member helpers
        ps.OnCompImport = [&](pascal::TPSScript&, pascal::TPSPascalCompiler& x) {
            psimports::ImportStandard(x);
            pascal::ClassInfo* cls = x.AddClass(QStringLiteral("TOranli"), x.cObject);
            // The two helpers receive nothing but the property's name, so the text must match the
            // Q_PROPERTY name Oran exactly.
            x.RegisterProperty(cls, QStringLiteral("Oran"), QStringLiteral("Extended"),
                               binding::ReadMemberHelper(QStringLiteral("Oran")),
                               binding::WriteMemberHelper(QStringLiteral("Oran")));
        };
        // The standard routines are needed in both steps: declared for the compiler above and
        // bound for the executor here. Both handlers have to be set before Compile and Execute.
        ps.OnExecImport = [&](pascal::TPSScript&, pascal::TPSExec& x) { psimports::BindStandard(x); };
        ps.Script = text.split(u'\n');
        const bool compiled = ps.Compile();
        // EXPECT and not ASSERT, because an ASSERT returns without a value and this lambda returns
        // a bool. The first message is read only if there is one.
        EXPECT_TRUE(compiled) << text.toStdString() << " "
                              << (ps.CompilerMessageCount() ? ps.CompilerMessages(0).MessageToString().toStdString()
                                                            : std::string());
        return ps.Execute();
    };
    // the family's exception of a float write is dropped, the next failing call raises
    EXPECT_TRUE(run(QStringLiteral("begin Obj.Oran := -1.5; try StrToInt('x'); Print('yutuldu'); except "
                                   "Print('yükseltildi'); end; end.")));
    // a failure of another kind stops this script; the switch must not stay off for the next one
    EXPECT_FALSE(run(QStringLiteral("begin Obj.Oran := 150.5; end.")));
    // The switch is a global, so a value left behind by the failed script would reach every later
    // script in the process, whichever executor runs it.
    EXPECT_TRUE(pascal::ReRaiseException);
    EXPECT_TRUE(run(QStringLiteral("begin try StrToInt('x'); Print('yutuldu'); except Print('yükseltildi'); end; "
                                   "end.")));
    // One line from the first script and one from the third; the second stopped at its assignment
    // and printed nothing. A switch left off would show as "yutuldu", the line reached when
    // StrToInt's error is swallowed.
    EXPECT_EQ(out, (QStringList{QStringLiteral("yükseltildi"), QStringLiteral("yükseltildi")}));
    // Neither -1.5 nor 150.5 was stored, since the setter threw before its assignment.
    EXPECT_EQ(obj.Oran(), 1);
}

// ---- the global store ----

TEST(GlobalStoreKeys, ATextAndANumberOfTheSameValueAreOneKey) {
    LibraryHost h;
    // The store is cleared first, so the expected indices do not depend on earlier entries, and
    // again at the end, so nothing stays behind for later scripts.
    const QStringList out = h.run(QString(), QStringLiteral(R"(
GlobalStoreClear;
Print(IntToStr(GlobalStoreAdd('5', 'metin', nil)) + IntToStr(GlobalStoreAdd(5, 'sayı', nil)));
Print(VarToStr(GlobalStoreGetValue('5')) + ' ' + VarToStr(GlobalStoreGetValue(5)) + ' ' + VarToStr(GlobalStoreGetValue(5.0)));
GlobalStoreAdd(7, 'yedi', nil);
Print(BoolToStr(GlobalStoreExists('7'), True) + BoolToStr(GlobalStoreExists(' 7 '), True) +
      BoolToStr(GlobalStoreExists('yedi'), True) + BoolToStr(GlobalStoreExists('07x'), True));
GlobalStoreAdd('abc', 1, nil);
Print(BoolToStr(GlobalStoreExists('ABC'), True) + BoolToStr(GlobalStoreExists(0), True));
Print(BoolToStr(GlobalStoreDelete('7'), True) + BoolToStr(GlobalStoreExists(7), True));
GlobalStoreAdd(9007199254740993, 'büyük', nil);
Print(BoolToStr(GlobalStoreExists(9007199254740992), True));
GlobalStoreClear;
)"));
    // "00" means that both adds returned index 0: the number 5 found the entry of the text '5' and
    // replaced its value, which 5, '5' and 5.0 then all read. Spaces around a number do not
    // matter, but '07x' is no number, 'yedi' is a value and not a key, and 'ABC' differs from
    // 'abc'. The last False compares 2^53 + 1 with 2^53, which are equal once turned into doubles,
    // so whole numbers must be compared exactly.
    EXPECT_EQ(out,
              (QStringList{QStringLiteral("00"), QStringLiteral("sayı sayı sayı"), QStringLiteral("TrueTrueFalseFalse"),
                           QStringLiteral("FalseFalse"), QStringLiteral("TrueFalse"), QStringLiteral("False")}));
}

// ---- host routines a host program calls itself ----

TEST(HostMethods, TheHostsOwnRoutinesAnswerAHostProgram) {
    LibraryHost h;
    TRyPascalScript& s = h.host;
    // A whole number and a fraction are mixed on purpose: the comparison must not round 3.5 to the
    // type of the 2.
    EXPECT_EQ(s.RyMax(2, 3.5), 3.5);
    EXPECT_EQ(s.RyMin(2, 3.5), 2);
    EXPECT_EQ(s.Base64Decode(s.Base64Encode(QStringLiteral("Çağrı şöyle"))), QStringLiteral("Çağrı şöyle"));
    // The line break stands between the lines only; none follows the last one.
    EXPECT_EQ(s.StringToLineText({QStringLiteral("a"), QStringLiteral("b")}), QStringLiteral("a\r\nb"));
    EXPECT_EQ(s.OrdToChar(0x15F), QChar(0x15F));
    EXPECT_EQ(s.Point(3, 4), QPoint(3, 4));
    EXPECT_TRUE(s.YetkiKontrol(QStringLiteral("X"), true));
    // The text holds a NUL after "ab". Read as a PChar it ends there, while the PString form gives
    // back all five characters.
    const int cell = s.StrToPString(0, QStringLiteral(u"ab\u0000cd"));
    EXPECT_EQ(s.PCharToStr(cell), QStringLiteral("ab"));
    EXPECT_EQ(s.PStringToStrAndDispose(cell), QStringLiteral(u"ab\u0000cd"));
    // The call before has released the cell, so the same number must now be refused and not give
    // old content.
    EXPECT_THROW(s.PStringToStr(cell), rtl::Exception);

    vcl::TForm form;
    auto* btn = new vcl::TButton(&form, &form);
    auto* grid = new data::TRYRXDBGrid(&form, &form);
    // the classes as the compiled script knows them
    ASSERT_TRUE(h.run(QString(), QString()).isEmpty());
    // Created after the grid, so the search below has to pass over a control of another class
    // between the two buttons.
    auto* btn2 = new vcl::TButton(&form, &form);
    // The search goes by ancestor: neither button is a TButtonControl itself, both descend from
    // it. They come in order of creation.
    EXPECT_EQ(s.FindClassToCompList(&form, QStringLiteral("TButtonControl")), (QList<QObject*>{btn, btn2}));
    // The class name is matched without regard to case, and the family grid is found through its
    // parent TDBGrid.
    EXPECT_EQ(s.FindClassToCompList(&form, QStringLiteral("tdbgrid")), QList<QObject*>{grid});
    // An unknown class name is an error, which keeps it apart from a known class with no component
    // on the form.
    EXPECT_THROW(s.FindClassToCompList(&form, QStringLiteral("TYokBoyle")), rtl::Exception);
    // The lists run in parallel: entry i of each describes column i, here two columns with the
    // indices 0 and 1.
    s.GridColumnsCreate(grid, {QStringLiteral("A"), QStringLiteral("B")},
                        {QStringLiteral("Bir"), QStringLiteral("İki")}, {10, 20});
    // CollItem takes a QObject, so the grid's columns are passed through their view object. The
    // item returned must still be the grid's own column and not a copy.
    QObject* columns = TDBGridColumnsView::Of(grid);
    EXPECT_EQ(s.CollItem(columns, 1), grid->Columns()[1]);
    db::TColumn* added = s.GridColumnAdd(grid, QStringLiteral("C"), QStringLiteral("Üç"), 30);
    EXPECT_EQ(grid->Columns().Count(), 3);
    EXPECT_EQ(added->Title().Caption(), QStringLiteral("Üç"));
    // After the added column the valid indices are 0 to 2, so 3 is the first one refused.
    EXPECT_THROW(s.CollItem(columns, 3), rtl::EListError);
    const int handle = s._Pobject(btn);
    EXPECT_EQ(s._PobjectToObj(handle), btn);
    // Releases the handle and not the object behind it: btn is used again two statements below.
    s._PobjectFree(handle);
    EXPECT_THROW(s._PobjectToObj(handle), rtl::Exception);
    EXPECT_EQ(s._IntegerToObject(s._Integer(btn)), btn);
    QObject* gone = new QObject;
    // Takes the pointer by reference, so the variable itself is nil afterwards.
    s.FFreeAndNil(gone);
    EXPECT_EQ(gone, nullptr);
}

TEST(HostMethods, GetFindFormTakesTheFrontFormOfTheClassFirst) {
    LibraryHost h;
    vcl::TForm first, second;
    first.SetName(QStringLiteral("Birinci"));
    second.SetName(QStringLiteral("Ikinci"));
    // Only the first form carries this code. The searches with -1 find either form, so -1 does not
    // filter by it; the search with 5 at the end matches neither.
    first.setProperty("FormDurumKodu", 1);
    for (vcl::TForm* f : {&first, &second})
        f->show();
    // Creation order and front order differ here, so the second form can come first only by being
    // the active window. Activating the first one then turns the answer round.
    QApplication::setActiveWindow(&second);
    EXPECT_EQ(h.host.GetFindForm(QStringLiteral("tform"), -1), &second);
    QApplication::setActiveWindow(&first);
    EXPECT_EQ(h.host.GetFindForm(QStringLiteral("TForm"), -1), &first);
    // from a script too
    EXPECT_EQ(h.run(QString(), QStringLiteral("Print(GetFindForm('TForm', -1).Name);")),
              QStringList{QStringLiteral("Birinci")});
    QApplication::setActiveWindow(&second);
    EXPECT_EQ(h.run(QString(), QStringLiteral("Print(GetFindForm('TForm', -1).Name);")),
              QStringList{QStringLiteral("Ikinci")});
    // No match gives a null pointer and not an exception.
    EXPECT_EQ(h.host.GetFindForm(QStringLiteral("TForm"), 5), nullptr);
}

// ---- documents opened with the desktop's program, waited for ----

namespace {

// A desktop whose default program for text and PDF files is a script of the test: it notes the file it got,
// waits a moment and notes that it ended.
struct FakeDesktop {
    QTemporaryDir dir;
    // Built from dir's path, so dir must stay declared before it.
    QString log = dir.path() + QStringLiteral("/log.txt");
    // Optional because the variables are set only at the end of the constructor, once the files
    // they point to exist.
    std::optional<ScopedEnv> config, configDirs, data;
    // nothing reaches the desktop's real handler
    QStringList shellOpened;
    // Declared after shellOpened, which its lambda fills: members are destroyed in reverse order,
    // so the list outlives the handler. Returning true reports the link as opened.
    ScopedSeam<win::ShellOpenHandler> shell{win::SetShellOpenHandler, [this](const QUrl& url) {
                                                shellOpened << url.toString();
                                                return true;
                                            }};
    FakeDesktop() {
        const QString viewer = dir.path() + QStringLiteral("/bin/goster");
        // The pause between the two log lines is what proves the waiting: a caller that returned
        // too early would read the log without "kapandi".
        WriteFile(
            viewer,
            ("#!/bin/sh\necho \"acildi $1\" >> '" + log + "'\nsleep 0.3\necho kapandi >> '" + log + "'\n").toUtf8());
        // A file written by QFile is not executable. The read permission is needed too, since
        // /bin/sh has to read the script.
        QFile::setPermissions(viewer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The lookup runs in two steps: this file maps the MIME type to the name of a desktop
        // entry, and the entry of that name under applications gives the command. %f in it stands
        // for the document's path.
        WriteFile(dir.path() + QStringLiteral("/config/mimeapps.list"),
                  "[Default Applications]\ntext/plain=mirlet-goster.desktop\napplication/pdf=mirlet-goster.desktop\n");
        WriteFile(dir.path() + QStringLiteral("/data/applications/mirlet-goster.desktop"),
                  ("[Desktop Entry]\nType=Application\nName=Goster\nExec=" + viewer + " %f\n").toUtf8());
        config.emplace("XDG_CONFIG_HOME", dir.path() + QStringLiteral("/config"));
        // Points to a folder that does not exist, so the machine's own default programs cannot
        // answer the lookup.
        configDirs.emplace("XDG_CONFIG_DIRS", dir.path() + QStringLiteral("/none"));
        data.emplace("XDG_DATA_HOME", dir.path() + QStringLiteral("/data"));
    }
    QString document(const QString& name) const {
        const QString path = dir.path() + u'/' + name;
        WriteFile(path, "belge");
        return path;
    }
};

} // namespace

TEST(ShellExecAndWait, ADocumentOpensWithTheDesktopsProgramAndIsWaitedFor) {
    FakeDesktop desktop;
    // Stops the test if the lookup does not lead to the test's own viewer, since the checks below
    // would then say nothing about it.
    ASSERT_EQ(win::DefaultAppProgram(QStringLiteral("pdf")), desktop.dir.path() + QStringLiteral("/bin/goster"));
    LibraryHost h;
    const QString text = desktop.document(QStringLiteral("not.txt"));
    EXPECT_TRUE(h.host.ShellExecAndWait(text, QString()));
    // Read straight after the call returned: the "kapandi" line is there only if the call waited
    // for the viewer to end.
    EXPECT_EQ(ReadFile(desktop.log), ("acildi " + text + "\nkapandi\n").toUtf8());

    const QString pdf = desktop.document(QStringLiteral("fatura.pdf"));
    // The viewer appends to its log, so the entries of the first document have to go before the
    // second one is checked.
    QFile::remove(desktop.log);
    // The path reaches the script as a variable, so it needs no quoting inside the script text.
    h.host.AddVariable(QStringLiteral("Belge"), VtString, pdf);
    EXPECT_EQ(h.run(QString(), QStringLiteral("Print(BoolToStr(ShellExecAndWait2(Belge, '', 1), True));")),
              QStringList{QStringLiteral("True")});
    EXPECT_EQ(ReadFile(desktop.log), ("acildi " + pdf + "\nkapandi\n").toUtf8());

    // a program still starts with its parameters and is waited for
    const QString marker = desktop.dir.path() + QStringLiteral("/program.txt");
    // The quotes keep the whole command one argument for -c. The short sleep serves the same
    // purpose as in the viewer: the marker exists on return only if the call waited.
    EXPECT_TRUE(h.host.ShellExecAndWait(QStringLiteral("/bin/sh"),
                                        QStringLiteral("-c \"sleep 0.2; echo bitti > '%1'\"").arg(marker)));
    EXPECT_EQ(ReadFile(marker), QByteArray("bitti\n"));
    // A program that does not exist gives False and no exception.
    EXPECT_FALSE(h.host.ShellExecAndWait(QStringLiteral("/yok/program"), QString()));
    // Neither the documents nor the programs took the way through the desktop's open handler,
    // which offers nothing to wait for.
    EXPECT_TRUE(desktop.shellOpened.isEmpty());
}

// ---- a folder moved onto one that exists ----

TEST(MoveDirectoryOntoAnExistingFolder, NothingIsDeletedThatDidNotArrive) {
    LibraryHost h;
    QTemporaryDir dir;
    const QString src = dir.path() + QStringLiteral("/kaynak"), dst = dir.path() + QStringLiteral("/hedef");
    WriteFile(src + QStringLiteral("/ortak.txt"), "kaynağın sürümü");
    WriteFile(src + QStringLiteral("/yeni.txt"), "yeni");
    WriteFile(src + QStringLiteral("/alt/derin.txt"), "derin");
    // The only clash: ortak.txt exists on both sides with different content. The folder alt is on
    // both sides too, but with different files, so it can be merged.
    WriteFile(dst + QStringLiteral("/ortak.txt"), "hedefin sürümü");
    WriteFile(dst + QStringLiteral("/alt/baska.txt"), "başka");
    h.host.AddVariable(QStringLiteral("Src"), VtString, src);
    h.host.AddVariable(QStringLiteral("Dst"), VtString, dst);
    // False although most files were moved: one file left behind is enough for the whole call to
    // report failure.
    EXPECT_EQ(h.run(QString(), QStringLiteral("Print(BoolToStr(MoveDirectory(Src, Dst), True));")),
              QStringList{QStringLiteral("False")});
    // both versions of the common file are kept
    EXPECT_EQ(ReadFile(src + QStringLiteral("/ortak.txt")), QByteArray("kaynağın sürümü"));
    EXPECT_EQ(ReadFile(dst + QStringLiteral("/ortak.txt")), QByteArray("hedefin sürümü"));
    // everything else arrived and left the source
    EXPECT_EQ(ReadFile(dst + QStringLiteral("/yeni.txt")), QByteArray("yeni"));
    EXPECT_EQ(ReadFile(dst + QStringLiteral("/alt/derin.txt")), QByteArray("derin"));
    EXPECT_EQ(ReadFile(dst + QStringLiteral("/alt/baska.txt")), QByteArray("başka"));
    EXPECT_FALSE(QFileInfo::exists(src + QStringLiteral("/yeni.txt")));
    // The subfolder goes once its only file has arrived; the source folder itself stays because
    // ortak.txt is still in it.
    EXPECT_FALSE(QFileInfo::exists(src + QStringLiteral("/alt")));

    // without a clash the whole source goes
    QFile::remove(src + QStringLiteral("/ortak.txt"));
    EXPECT_EQ(h.run(QString(), QStringLiteral("Print(BoolToStr(MoveDirectory(Src, Dst), True));")),
              QStringList{QStringLiteral("True")});
    // With src gone, the next call has a source that does not exist.
    EXPECT_FALSE(QFileInfo::exists(src));
    // a missing source moves nothing and makes no target
    EXPECT_EQ(h.run(QString(), QStringLiteral("Print(BoolToStr(MoveDirectory(Src, Src + 'x'), True));")),
              QStringList{QStringLiteral("False")});
    EXPECT_FALSE(QFileInfo::exists(src + QStringLiteral("x")));
}

TEST(MoveDirectoryOntoAnExistingFolder, AFolderIsNotMovedOrCopiedIntoItsOwnSubfolder) {
    LibraryHost h;
    QTemporaryDir dir;
    const QString src = dir.path() + QStringLiteral("/kaynak");
    WriteFile(src + QStringLiteral("/belge.txt"), "belge");
    WriteFile(src + QStringLiteral("/alt/derin.txt"), "derin");
    h.host.AddVariable(QStringLiteral("Src"), VtString, src);
    // The targets cover an existing subfolder, a new one, deeper ones whose parents do not exist,
    // and spellings with . and .. that lead into the source only once the path is resolved.
    const struct {
        const char* call;
        const char* target; // under the source
    } rows[] = {
        {"MoveDirectory", "/yeni"},        {"CopyDirectory", "/yeni"},        {"MoveDirectory", "/alt"},
        {"CopyDirectory", "/alt"},         {"MoveDirectory", "/alt/../yeni"}, {"CopyDirectory", "/./yeni/iki"},
        {"MoveDirectory", "/yeni/iki/uc"},
    };
    // The rows share one source, so the checks in the loop also make sure that the next row starts
    // from the same two entries.
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.call) + row.target);
        // Gives, for the first row, Print(BoolToStr(MoveDirectory(Src, Src + '/yeni'), True));
        const QString body = QStringLiteral("Print(BoolToStr(%1(Src, Src + '%2'), True));")
                                 .arg(QLatin1String(row.call), QLatin1String(row.target));
        EXPECT_EQ(h.run(QString(), body), QStringList{QStringLiteral("False")});
        // the source is as it was: nothing taken, nothing made inside it
        EXPECT_EQ(ReadFile(src + QStringLiteral("/belge.txt")), QByteArray("belge"));
        EXPECT_EQ(ReadFile(src + QStringLiteral("/alt/derin.txt")), QByteArray("derin"));
        EXPECT_FALSE(QFileInfo::exists(src + QStringLiteral("/yeni")));
        // Merging the source into its own alt would carry alt along and leave alt/alt.
        EXPECT_FALSE(QFileInfo::exists(src + QStringLiteral("/alt/alt")));
        // The two entries are belge.txt and alt; any other count means that something was taken or
        // added.
        EXPECT_EQ(QDir(src).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 2);
    }
    // nor through a link to the source
    const QString link = dir.path() + QStringLiteral("/kisayol");
    // The link's path shares no prefix with the source's, so comparing the texts is not enough:
    // the link has to be resolved to see that the target lies inside the source.
    ASSERT_TRUE(QFile::link(src, link));
    h.host.AddVariable(QStringLiteral("Link"), VtString, link);
    EXPECT_EQ(h.run(QString(), QStringLiteral("Print(BoolToStr(MoveDirectory(Src, Link + '/yeni'), True));")),
              QStringList{QStringLiteral("False")});
    EXPECT_EQ(QDir(src).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 2);
    // a sibling whose name starts like the source's is no subfolder
    const QString sibling = src + QStringLiteral("2");
    // The target is .../kaynak2 and the source .../kaynak. A plain prefix comparison would refuse
    // it; the match has to end at a path separator.
    EXPECT_EQ(h.run(QString(), QStringLiteral("Print(BoolToStr(CopyDirectory(Src, Src + '2'), True));")),
              QStringList{QStringLiteral("True")});
    EXPECT_EQ(ReadFile(sibling + QStringLiteral("/alt/derin.txt")), QByteArray("derin"));
}

// ---- the evaluator's import handlers ----

TEST(MathScriptImports, TheComponentsHandlersDeclareAndBindWhatTheScriptCalls) {
    // Declared before the script, because both handlers refer to it and it must outlive them.
    general::TRyGenelCmp genel;
    pascal::TPSScript script;
    // The compiler's handler makes the names known and the executor's gives them their code. A
    // function missing from the first fails in Compile, one missing from the second only when the
    // script runs.
    script.OnCompImport = [&genel](pascal::TPSScript& s, pascal::TPSPascalCompiler& x) {
        genel.PSScriptCompImport(s, x);
    };
    script.OnExecImport = [&genel](pascal::TPSScript& s, pascal::TPSExec& se) { genel.PSScriptExecImport(s, se); };
    script.Script =
        QStringList{QStringLiteral("BEGIN"),
                    QStringLiteral("MathScriptSonuc(Sqrt(16.0) + Power(2.0, 3.0) + Ceil(0.5) + Floor(1.5) + "
                                   "Frac(2.25) + Int(3.5) + Exp(0.0));"),
                    QStringLiteral("END.")};
    // The message is built only if the check fails, so entry 0 is not asked for after a clean
    // compile.
    ASSERT_TRUE(script.Compile()) << script.CompilerMessages(0).MessageToString().toStdString();
    ASSERT_TRUE(script.Execute()) << script.ExecErrorToString().toStdString();
    // One term for each function in the script, in its order; together 18.25. MathScriptSonuc is
    // the call that puts the sum into MathScriptDeger.
    EXPECT_DOUBLE_EQ(double(genel.MathScriptDeger), 4 + 8 + 1 + 1 + 0.25 + 3 + 1);

    // the evaluator runs through them; an expression that hands nothing back leaves the default
    EXPECT_DOUBLE_EQ(genel.ExecuteMathScript(QStringLiteral("10/4"), 7), 2.5);
    EXPECT_DOUBLE_EQ(double(genel.MathScriptDeger), 2.5);
    // The division by zero ends the expression before a result is handed over, so the caller gets
    // the 7 and no exception.
    EXPECT_DOUBLE_EQ(genel.ExecuteMathScript(QStringLiteral("1/0"), 7), 7);
}

#include "test_host_objects.moc"
