// The reflection helper: member views, event references, wrappers, lists and the call-text evaluator, on a
// small grid-like fixture and on real controls of our VCL layer; and the helper from scripts.

#include "LibraryHost.h"
#include "controls/DBGCustomize.h"
#include "core/RyXMLClass.h"
#include "data/RYRXDBGrid.h"
#include "general/RyGenelU_Forms.h"
#include "platform/db/Fields.h"
#include "platform/pascal/PsHostObjects.h"
#include "platform/pascal/PsScript.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtti/ObjectHandles.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "scripting/RyPsHelperU.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

using namespace scripting;

namespace {

// The innermost object of paths such as Columns.Items(2).Title.Caption, so a caption set here
// proves that the walk went through a list, a column and a property that holds an object.
class TTestTitle : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER m_caption)
public:
    using QObject::QObject;
    QString m_caption;
};

class TTestColumn : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* Title READ Title)
    Q_PROPERTY(int Width MEMBER m_width)
public:
    // The title is a child of its column, and the column a child of the grid, so deleting the grid
    // frees the whole tree.
    explicit TTestColumn(QObject* parent) : QObject(parent), m_title(new TTestTitle(this)) {}
    QObject* Title() const { return m_title; }
    TTestTitle* m_title;
    int m_width = 64;
};

// A grid-like object: properties, invokable methods, a field and an event registered in tables.
class TTestGrid : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER m_caption)
    Q_PROPERTY(qint64 Tag MEMBER m_tag)
    Q_PROPERTY(bool Ready MEMBER m_ready)
    Q_PROPERTY(QString Fixed READ Fixed)
    Q_PROPERTY(QList<QObject*> Columns READ Columns)
    Q_PROPERTY(QObject* Nothing READ Nothing)
public:
    // Three columns give the valid indexes 0 to 2, which the tests of Count and of an index out of
    // range rely on.
    TTestGrid() {
        for (int i = 0; i < 3; ++i)
            m_columns << new TTestColumn(this);
    }
    QString Fixed() const { return QStringLiteral("fixed"); }
    QList<QObject*> Columns() const { return m_columns; }
    QObject* Nothing() const { return nullptr; }
    Q_INVOKABLE int Add(int a, int b) { return a + b; }
    Q_INVOKABLE QString Echo(const QString& s) { return s; }
    // Gives back the type in which the argument arrived, which makes visible how the evaluator
    // read a literal: 42 comes as qlonglong, 3.5 as double.
    Q_INVOKABLE QString Kind(const QVariant& v) { return QString::fromLatin1(v.metaType().name()); }
    // Has no result, so the counter is the one sign that a call took place.
    Q_INVOKABLE void Touch() { ++m_touched; }
    // value() gives a null pointer for an index outside the list, where the index operator would
    // assert.
    Q_INVOKABLE QObject* Column(int i) { return m_columns.value(i); }
    Q_INVOKABLE QString Take(QObject* o) { return o ? o->objectName() : QStringLiteral("none"); }
    // Day 45000 is 15 March 2023 and the half is noon, so this result and Day(15) below differ by
    // exactly 0.5.
    Q_INVOKABLE QDateTime Stamp() const { return rtl::ToQDateTime(45000.5); }
    Q_INVOKABLE QDate Day(int d) const { return QDate(2023, 3, d); }

    std::function<void(QObject*)> OnPing;
    QString m_caption = QStringLiteral("Grid");
    qint64 m_tag = 5;
    bool m_ready = true;
    int m_touched = 0;
    int m_secret = 7;
    QList<QObject*> m_columns;
};

// Runs as a static initialiser, so the tables are filled before the first test. Neither member is
// a Q_PROPERTY, so Qt's own property system does not know them; FSecret is found by its registered
// name, not by that of the C++ member.
const bool kGridRtti = rtti::RegisterMembers<TTestGrid>({rtti::Field("FSecret", &TTestGrid::m_secret)},
                                                        {rtti::Event("OnPing", &TTestGrid::OnPing)});

// "type:value" of a call-text result, or "!Class: message" when it raised.
QString callText(QObject* o, const QString& text) {
    try {
        const QVariant v = THelper::CallcPascal(o, text);
        // An invalid variant has no type name, so it is told apart first. A Tag of 5 becomes
        // qlonglong:5, which lets one string in the table check type and value together.
        if (!v.isValid()) return QStringLiteral("unassigned");
        return QString::fromLatin1(v.metaType().name()) + u':' + v.toString();
    } catch (const rtl::Exception& e) {
        return QStringLiteral("!%1: %2").arg(QString::fromLatin1(e.ClassName()), e.Message());
    }
}

} // namespace

TEST(CallText, EvaluatesPathsCallsAndAssignments) {
    struct Row {
        const char* text;
        const char* result;
        const char* caption; // the grid's Caption afterwards; nullptr: unchanged
    };
    // The rows run in order on one grid and build on each other: the title set through
    // Columns.Items(2) is read back through Column(2), and Tag gives 5 before the assignment of 12
    // and 12 after it. The rows that stay on the grid after a failed step expect Grid and so must
    // come before the first write to Caption.
    const Row rows[] = {
        {"Caption", "QString:Grid", nullptr},
        {"Tag", "qlonglong:5", nullptr},
        {"Ready", "unassigned", nullptr}, // a Boolean is not converted
        {"FSecret", "qlonglong:7", nullptr},
        {"Columns.Count", "qlonglong:3", nullptr},
        {"Columns.Items(2).Title.Caption := 'Total'", "unassigned", nullptr},
        {"Column(2).Title.Caption", "QString:Total", nullptr},
        {"Column(1).Width", "qlonglong:64", nullptr},
        {"Add(2,3)", "qlonglong:5", nullptr},
        {"Add( 3,5 )", "qlonglong:8", nullptr}, // 3,5 is two integers
        {"Kind(3.5)", "QString:double", nullptr},
        {"Kind(42)", "QString:qlonglong", nullptr},
        {"Kind(-5)", "QString:QString", nullptr}, // a sign is no digit: the text "-5"
        {"Kind(true)", "QString:bool", nullptr},
        {"Echo( ' x ' )", "QString:x", nullptr},
        {"Echo(\"q\")", "QString:q", nullptr},
        {"Echo('a, b')", "!EInvocationError: Parameter count mismatch", nullptr}, // the comma splits inside quotes
        {"Nothing.Caption", "QString:Grid", nullptr}, // no object found: the walk stays on the grid
        {"Missing.Caption", "QString:Grid", nullptr},
        {"Missing", "unassigned", nullptr},
        {"Caption := Upper(x)", "unassigned", "Upper"}, // the value is cut at its first "("
        {"Caption := 'Hi';", "unassigned", "Hi"},
        {"Tag := 12", "unassigned", nullptr},
        {"Tag", "qlonglong:12", nullptr},
        {"Tag := abc", "!EInvalidCast: Invalid class typecast", nullptr},
        {"Fixed := 'x'", "unassigned", nullptr}, // read-only: nothing happens
        {"Fixed", "QString:fixed", nullptr},
        {"Add(1,2).Caption", "!EInvalidCast: Invalid class typecast", nullptr},
        {"Add", "!EInvocationError: Parameter count mismatch", nullptr},
        {"Yok(1)", "unassigned", nullptr},    // no method of that name: an empty value
        {"Stamp", "double:45000.5", nullptr}, // date-times as day numbers
        {"Day(15)", "double:45000", nullptr},
    };
    TTestGrid grid;
    for (const Row& r : rows) {
        const QString before = grid.m_caption;
        EXPECT_EQ(callText(&grid, QString::fromUtf8(r.text)), QString::fromUtf8(r.result)) << r.text;
        // Where no caption is given, the old one must still be there, so a row that changes the
        // grid by accident fails even if its result is right.
        EXPECT_EQ(grid.m_caption, r.caption ? QString::fromUtf8(r.caption) : before) << r.text;
    }
    EXPECT_EQ(grid.m_columns[2]->property("Width").toInt(), 64);
}

// The parentheses decide: Touch() leaves the counter at 0, while the bare name Touch makes the
// call and brings it to 1.
TEST(CallText, CallsWithEmptyParenthesesInvokeNothing) {
    TTestGrid grid;
    callText(&grid, QStringLiteral("Touch()"));
    EXPECT_EQ(grid.m_touched, 0);
    callText(&grid, QStringLiteral("Touch"));
    EXPECT_EQ(grid.m_touched, 1);
}

TEST(CallText, WorksOnControlsOfTheVclLayer) {
    vcl::TForm form;
    form.SetCaption(QStringLiteral("Ana"));
    form.SetTag(9);
    auto* memo = new vcl::TMemo(&form, &form);
    auto* list = new vcl::TListBox(&form, &form);
    list->SetItems({QStringLiteral("a"), QStringLiteral("b")});

    EXPECT_EQ(callText(&form, QStringLiteral("Caption")), QStringLiteral("QString:Ana"));
    EXPECT_EQ(callText(&form, QStringLiteral("Tag")), QStringLiteral("qlonglong:9"));
    EXPECT_EQ(callText(&form, QStringLiteral("Visible")), QStringLiteral("unassigned"));
    // The size is checked on the form, so setting it on a passing copy of the font would not do;
    // the new font has to reach the form. The later row with 14; also shows that a closing
    // semicolon is dropped.
    callText(&form, QStringLiteral("Font.Size := 12"));
    EXPECT_EQ(form.Font().pointSize(), 12);
    callText(&form, QStringLiteral("Font.Size := 14;"));
    EXPECT_EQ(form.Font().pointSize(), 14);

    // The result is the index of the added line, 0 in an empty memo, and the line has to arrive in
    // the memo itself.
    EXPECT_EQ(callText(memo, QStringLiteral("Lines.Add('ab')")), QStringLiteral("qlonglong:0"));
    EXPECT_EQ(memo->Lines(), QStringList{QStringLiteral("ab")});
    EXPECT_EQ(callText(memo, QStringLiteral("Lines.Add('a, b')")),
              QStringLiteral("!EInvocationError: Parameter count mismatch"));
    // The text with the comma was split into two arguments and the call refused, so no part of it
    // may have been added.
    EXPECT_EQ(memo->Lines(), QStringList{QStringLiteral("ab")});

    callText(list, QStringLiteral("Items.Clear()"));
    EXPECT_EQ(list->Items().size(), 2);
    callText(list, QStringLiteral("Items.Clear"));
    EXPECT_TRUE(list->Items().isEmpty());
}

TEST(HelperValue, ReadsAndWritesMembersOnceAndThenRefuses) {
    TTestGrid grid;
    // Written in lower case, the name still finds Caption, as Pascal names ignore case. The view
    // serves one access; the second Get raises, so each check further down makes a new view.
    THelperValue caption(&grid, QStringLiteral("caption"), vtProperty);
    EXPECT_EQ(caption.Get().toString(), QStringLiteral("Grid"));
    EXPECT_TRUE(caption.Used());
    EXPECT_THROW(caption.Get(), rtl::EInvalidOperation);

    THelperValue(&grid, QStringLiteral("Tag"), vtProperty).Set(QVariant(42));
    EXPECT_EQ(grid.m_tag, 42);
    THelperValue(&grid, QStringLiteral("FSecret"), vtField).Set(QVariant(8));
    EXPECT_EQ(grid.m_secret, 8);
    EXPECT_THROW(THelperValue(&grid, QStringLiteral("Tag"), vtProperty).Set(QStringLiteral("x")), rtti::EInvalidCast);
    // Writing a read-only property through a view raises, whereas the same assignment as call text
    // is passed over in silence.
    EXPECT_THROW(THelperValue(&grid, QStringLiteral("Fixed"), vtProperty).Set(QStringLiteral("x")), rtti::EInvalidCast);
    EXPECT_THROW(THelperValue(&grid, QStringLiteral("Nope"), vtProperty).Get(), rtl::EInvalidOperation);

    struct Row {
        const char* name;
        TValType type;
        bool exists;
    };
    // The answer depends on the kind asked for: Caption exists as a property but not as a field.
    // OnPing exists as a property and not as an event, although Exec through vtEvent does call its
    // handler, so false here does not mean that the name is unusable.
    const Row rows[] = {
        {"Caption", vtProperty, true}, {"OnPing", vtProperty, true}, {"Nope", vtProperty, false},
        {"FSecret", vtField, true},    {"Caption", vtField, false},  {"Free", vtMethod, false}, // a field test
        {"OnPing", vtEvent, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(THelperValue(&grid, QString::fromLatin1(r.name), r.type).Exists(), r.exists) << r.name;

    // the view of an object that is gone raises instead of touching it
    auto* gone = new TTestGrid;
    // The view is made while the object lives and used after the delete, so it has to notice by
    // itself that the object is gone.
    THelperValue late(gone, QStringLiteral("Caption"), vtProperty);
    delete gone;
    EXPECT_THROW(late.Get(), rtl::EInvalidPointer);
}

TEST(HelperValue, EventReferencesAreTakenCalledAndCleared) {
    vcl::TButton button;
    std::unique_ptr<TRyCalcHelperEvent> ref;
    THelperValue(&button, QStringLiteral("OnClick"), vtEvent).GetObject(&ref);
    EXPECT_EQ(ref, nullptr); // no handler: no object

    QObject* sender = nullptr;
    button.OnClick = [&](QObject* s) { sender = s; };
    THelperValue(&button, QStringLiteral("OnClick"), vtEvent).GetObject(&ref);
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->MName, QStringLiteral("OnClick"));
    EXPECT_EQ(ref->HType, vtEvent);

    // a reference assigned to another button's event makes the same handler run there
    vcl::TButton other;
    // The handler is carried over from the first button, but the sender is the button that was
    // clicked, so the captured pointer must become &other.
    THelperValue(&other, QStringLiteral("onclick"), vtEvent).SetObject(nullptr, ref.get());
    other.Click();
    EXPECT_EQ(sender, &other);

    // Exec of the event view calls the current handler with the arguments
    sender = nullptr;
    // The arguments are passed on as given: the view belongs to button, yet the handler receives
    // other as its sender.
    THelperValue(&button, QStringLiteral("OnClick"), vtEvent).Exec({QVariant::fromValue<QObject*>(&other)});
    EXPECT_EQ(sender, &other);

    // assigning no object clears the handler
    THelperValue(&button, QStringLiteral("OnClick"), vtEvent).SetObject(nullptr, nullptr);
    EXPECT_FALSE(button.OnClick);
    // a name without an event does nothing; a property that is no event cannot give one
    THelperValue(&button, QStringLiteral("Nope"), vtEvent).SetObject(nullptr, nullptr);
    EXPECT_THROW(THelperValue(&button, QStringLiteral("Caption"), vtEvent).GetObject(&ref), rtti::EInvalidCast);
}

TEST(HelperValue, ExecCallsMethodsUnwrapsHandlesAndDropsErrors) {
    TTestGrid grid;
    EXPECT_EQ(THelperValue(&grid, QStringLiteral("Add"), vtMethod).Exec({2, 3}).toInt(), 5);
    // One argument is missing. Exec gives an invalid value here, while the call text raises
    // EInvocationError for a wrong count.
    EXPECT_FALSE(THelperValue(&grid, QStringLiteral("Add"), vtMethod).Exec({2}).isValid()); // error dropped
    EXPECT_FALSE(THelperValue(&grid, QStringLiteral("Missing"), vtMethod).Exec({}).isValid());

    QObject named;
    named.setObjectName(QStringLiteral("wrapped"));
    auto w = std::make_unique<TToIntClass>();
    w->ObjectData = &named;
    // Register takes the wrapper over and returns a number for it. Exec recognises that number
    // among its arguments and passes the wrapped object instead. This uses the handle up, so the
    // same number given to Kind later is an ordinary int.
    const int h = TToIntClass::Register(std::move(w));
    EXPECT_EQ(THelperValue(&grid, QStringLiteral("Take"), vtMethod).Exec({h}).toString(), QStringLiteral("wrapped"));
    EXPECT_EQ(TToIntClass::Find(h), nullptr); // unwrapping frees the wrapper
    // a plain integer (or a stale handle) stays an integer
    EXPECT_EQ(THelperValue(&grid, QStringLiteral("Kind"), vtMethod).Exec({h}).toString(), QStringLiteral("int"));

    int pings = 0;
    // A wrong sender adds 100 instead of 1, so a total of 1 means one call with the right object.
    grid.OnPing = [&](QObject* s) { pings += s == &grid ? 1 : 100; };
    THelperValue(&grid, QStringLiteral("OnPing"), vtEvent).Exec({QVariant::fromValue<QObject*>(&grid)});
    EXPECT_EQ(pings, 1);
}

TEST(Helper, ListsCollectionsNamesAndHandles) {
    TTestGrid grid;
    // The property holds a QList and not an object, so what Get returns has to be turned into an
    // object that Count and Items can work on.
    QObject* columns = rtti::AsObject(THelperValue(&grid, QStringLiteral("Columns"), vtProperty).Get());
    ASSERT_NE(columns, nullptr);
    EXPECT_EQ(THelper::Count(columns), 3);
    EXPECT_EQ(THelper::Items(columns, 1), grid.m_columns[1]);
    EXPECT_THROW(THelper::Items(columns, 3), rtl::EListError);
    EXPECT_THROW(THelper::Count(&grid), rtl::EInvalidOperation);

    vcl::TButton button;
    EXPECT_EQ(THelper::ClassName(&button), QStringLiteral("TButton"));
    EXPECT_TRUE(THelper::ClassNameIs(&button, QStringLiteral("tbutton")));
    // the framework's own classes are no parents scripts know: the family's root stands for them
    EXPECT_EQ(THelper::ClassParent(&button), QStringLiteral("TObject"));

    auto* obj = new QObject;
    // Handles start at 1000000000, which keeps small numbers such as 5 from being taken for one.
    // Asking again for the same object gives the same number, and once the object is deleted the
    // number leads to nothing.
    const int h = THelper::ToInteger(obj);
    EXPECT_GE(h, 1000000000);
    EXPECT_EQ(THelper::ToInteger(obj), h);
    EXPECT_EQ(rtti::ObjectOfHandle(h), obj);
    delete obj;
    EXPECT_EQ(rtti::ObjectOfHandle(h), nullptr);
    EXPECT_EQ(rtti::ObjectOfHandle(5), nullptr);
}

TEST(Helper, UnitNameIsTheUnitThatDeclaresTheClass) {
    general::TRyGenelCmp genel;
    vcl::TForm form;
    const std::pair<QObject*, const char*> cases[] = {
        {&genel, "RyGenelU"},
        // declared in RyGenelU_Forms.h, a part of the unit
        {new general::TPanelFiltreA(&form, &genel), "RyGenelU"},
        {new vcl::TButton(&form, &form), "StdCtrls"},
        {&form, "Forms"},
        {new data::TRYRXDBGrid(&form, &form), "RYRXDBGrid"},
        // two units' forms in one header
        {new controls::TCustomizeForm(&form), "DBGCustomize"},
        {new controls::TRYDG_FindDialogF(&form), "RYDG_FindDialogU"},
        {new core::TRyXMLClass(&form), "RyXMLClass"},
        // made by a macro of its header
        {new db::TStringField(&form), "Fields"},
        {new db::TIntegerField(&form), "Fields"},
    };
    for (const auto& [object, unit] : cases)
        EXPECT_EQ(THelper::UnitName(object), QString::fromLatin1(unit)) << object->metaObject()->className();

    libtest::LibraryHost h;
    EXPECT_EQ(h.run(QString(), QStringLiteral("Print(Helper(G).UnitName + ' ' + THelper(G).UnitName);")),
              QStringList{QStringLiteral("RyGenelU RyGenelU")});
}

namespace {

// A script with the helper classes, Print into `out` and a function per object (Name: TObject).
void PrepareHelperScript(pascal::TPSScript& ps, QStringList& out,
                         std::initializer_list<std::pair<const char*, QObject*>> objects) {
    // The function keeps a reference to out, so the list must live as long as the script object;
    // the tests declare it first for that reason.
    ps.AddFunction(QStringLiteral("procedure Print(const S: string);"), [&out](pascal::NativeCall& c) {
        out << c[0].s();
        return pascal::Value();
    });
    for (const auto& [name, object] : objects)
        ps.AddFunction(QStringLiteral("function %1: TObject;").arg(QLatin1String(name)),
                       [object](pascal::NativeCall& c) { return pascal::WrapQObject(*c.exec, object); });
    // Called back during compilation, so it has to be set before Compile; without it the script
    // would not know THelper or THelperValue.
    ps.OnCompImport = [](pascal::TPSScript&, pascal::TPSPascalCompiler& x) { RegisterHelperClasses(x); };
}

// Compiles and runs the script; a failure names the first compiler message or the run's error.
void CompileAndRun(pascal::TPSScript& ps) {
    // A fatal failure leaves just this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop as well. The message is fetched only if there is one.
    ASSERT_TRUE(ps.Compile()) << (ps.CompilerMessageCount() ? ps.CompilerMessages(0).MessageToString().toStdString()
                                                            : std::string());
    ASSERT_TRUE(ps.Execute()) << ps.ExecErrorToString().toStdString();
}

} // namespace

TEST(HelperScripts, ScriptsReachObjectsThroughTheHelper) {
    TTestGrid grid;
    vcl::TButton button;
    QStringList out;
    pascal::TPSScript ps;
    PrepareHelperScript(ps, out, {{"Grid", &grid}, {"Button", &button}});
    // Each Print gives one entry of the expected list, in order: Tag is written as 77 and read
    // back as TAG, and 20 and 22 add up to 42. The view kept in v prints Grid once and raises
    // EInvalidOperation on its second read. The quotes around Sum are doubled because the call
    // text is itself a Pascal string.
    ps.Script = QStringLiteral(R"(
var v: THelperValue; e: TObject; r: Variant;
begin
  Print(THelper(Grid).Propertys('Caption').AsString);
  THelper(Grid).Propertys('Tag').AsInteger := 77;
  Print(IntToStr(Grid.RyHelper.Propertys('TAG').AsInt64));
  Print(IntToStr(Grid.RyHelper.Fields('FSecret').AsInteger));
  Print(BoolToStr(THelper(Grid).Methods('Free').Exists, True));
  r := THelper(Grid).CallcPascal('Columns.Items(1).Title.Caption := ''Sum''');
  Print(VarToStr(THelper(Grid).CallcPascal('Column(1).Title.Caption')));
  Print(IntToStr(THelper(Grid).Methods('Add').Exec([20, 22])));
  Print(THelper(Grid).ClassName + ' ' + IntToStr(THelper(THelper(Grid).Propertys('Columns').AsObject).Count));
  e := THelper(Button).Events('OnClick').AsObject;
  if e = nil then Print('no handler');
  v := THelper(Grid).Propertys('Caption');
  Print(v.AsString);
  try
    Print(v.AsString);
  except
    on E: Exception do Print(E.ClassName);
  end;
  try
    THelper(Grid).Propertys('Tag').AsString := 'x';
  except
    on E: Exception do Print(E.ClassName);
  end;
end.
)")
                    .split(u'\n');
    ASSERT_NO_FATAL_FAILURE(CompileAndRun(ps));
    EXPECT_EQ(out, (QStringList{"Grid", "77", "7", "False", "Sum", "42", "TTestGrid 3", "no handler", "Grid",
                                "EInvalidOperation", "EInvalidCast"}));
}

// Nothing holds a null object and reads as an empty interface; a text cannot be read as one, and a
// number cannot be written as one.
TEST(HelperScripts, AsInterfaceReadsNoInterfaceFromAnEmptyMemberAndRefusesEveryOtherValue) {
    TTestGrid grid;
    QStringList out;
    pascal::TPSScript ps;
    PrepareHelperScript(ps, out, {{"Grid", &grid}});
    ps.Script = QStringLiteral(R"(
var i: IInterface;
begin
  i := THelper(Grid).Propertys('Nothing').AsInterface;
  if VarIsEmpty(i) then Print('boş');
  try
    i := THelper(Grid).Propertys('Caption').AsInterface;
  except
    on E: Exception do Print(E.ClassName);
  end;
  try
    THelper(Grid).Fields('FSecret').AsInterface := 5;
  except
    on E: Exception do Print(E.ClassName);
  end;
  THelper(Grid).Propertys('Caption').AsInterface := Unassigned;
end.
)")
                    .split(u'\n');
    ASSERT_NO_FATAL_FAILURE(CompileAndRun(ps));
    EXPECT_EQ(out, (QStringList{"boş", "EInvalidCast", "EInvalidCast"}));
    // The refused write of 5 must leave the field as it was.
    EXPECT_EQ(grid.m_secret, 7);
    EXPECT_EQ(grid.m_caption, QString()); // no interface empties the member
}

#include "test_helper.moc"
