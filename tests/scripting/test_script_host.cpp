// The script host: compile results (errors with their user line, the switch file, host variables), the
// directives, the host routines through scripts (one case per declared routine), events, messages between
// hosts, the global store and stale handles.

#include "data/RYRXDBGrid.h"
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
#include <QHeaderView>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

using namespace scripting;

namespace {

// Compiles and runs scripts against a temporary program folder, gathering Print lines in out and
// message boxes in boxes. Members are destroyed in reverse order, so host goes before genel, whose
// address it was given, and before the folder.
struct Host {
    TempProgramFolder folder;
    BoxRecorder boxes;
    general::TRyGenelCmp genel;
    TRyPascalScript host;
    QStringList out;
    // Passing false leaves the family classes unregistered, which makes even an empty script fail
    // to compile.
    explicit Host(bool all = true) {
        host.SetComponent(&genel, nullptr);
        host.FRegisterAllClass = all;
        // The routine captures this, so Print writes into the list of the Host it was created for.
        host.PSScript().AddFunction(QStringLiteral("procedure Print(const S: string);"), [this](pascal::NativeCall& c) {
            out << c[0].s();
            return pascal::Value();
        });
    }
    TCompileResult compile(const QString& text) { return host.Compile(text); }
    // Compiles the declarations and runs procedure Run.
    QStringList run(const QString& decls, const QString& body) {
        // Clearing first means a second run on the same Host returns just its own lines.
        out.clear();
        // The body is wrapped in a procedure, so it may hold statements but no declarations; those
        // go in decls, ahead of it.
        const TCompileResult r = compile(decls + QStringLiteral("\nprocedure Run;\nbegin\n") + body + "\nend;\n");
        // A failed compile gives exactly one line, starting with "!compile ", and nothing is
        // executed.
        if (!r.Compile) return {QStringLiteral("!compile ") + r.HataMsg};
        // A runtime error does not throw here. It leaves ok false, and its "!run " line is
        // appended after whatever the script printed before it stopped.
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
    // The script itself is empty, so the failure comes from the host's own routine declarations,
    // which name classes that were not registered.
    Host h(false);
    const TCompileResult r = h.compile(QString());
    EXPECT_FALSE(r.Compile);
    EXPECT_TRUE(r.HataMsg.startsWith(QStringLiteral("[Error] ")) || r.HataMsg.contains(QStringLiteral("Unable")))
        << r.HataMsg.toStdString();
    // The message names the routine whose declaration failed, here one that needs a family class.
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
    // With two errors the position is that of the last one, so Row is 7 and not 6.
    EXPECT_EQ(r.Row, 7u) << r.HataMsg.toStdString() << " " << h.host.PSScript().Script.join(u'|').toStdString();
    EXPECT_GT(r.Col, 0u);
    // The text still holds the earlier error as well; the messages are joined by CR LF, which is
    // why a line break must be present.
    EXPECT_TRUE(r.HataMsg.contains(QStringLiteral("UNDEFINED1"), Qt::CaseInsensitive)) << r.HataMsg.toStdString();
    EXPECT_TRUE(r.HataMsg.contains(QStringLiteral("\r\n"))) << r.HataMsg.toStdString();
}

TEST(ScriptHost, ACompileErrorForgetsTheBoundScriptMessage) {
    Host h;
    // A procedure named ScriptMessage with this parameter list is bound to the host by a
    // successful compile.
    ASSERT_TRUE(
        h.compile(QStringLiteral("procedure ScriptMessage(S, M: string; P: Int64; O: TObject); begin end;")).Compile);
    EXPECT_TRUE(h.host.ScriptMessage.isValid());
    // Y is undeclared, so this compile fails. The binding from the previous script must go with
    // it, or the host would go on calling into a script that is no longer loaded.
    EXPECT_FALSE(h.compile(QStringLiteral("procedure X; begin Y; end;")).Compile);
    EXPECT_FALSE(h.host.ScriptMessage.isValid());
}

TEST(ScriptHost, TheSwitchFileStopsEveryCompile) {
    Host h;
    // The folder may not exist yet, and opening the file for writing would then fail.
    QDir().mkpath(h.genel.ProgramDizini());
    // The file is left empty: its presence in the program folder is enough, its content plays no
    // part.
    QFile f(h.genel.ProgramDizini() + QStringLiteral("notcompile.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const TCompileResult r = h.compile(QString());
    EXPECT_FALSE(r.Compile);
    // The message stays empty although Compile is false, so a caller can tell a switched-off
    // compile from a script error.
    EXPECT_TRUE(r.HataMsg.isEmpty());
}

TEST(ScriptHost, HostVariablesGoInAndPointerVariablesComeOut) {
    Host h;
    int counter = 5;
    vcl::TForm form;
    form.SetCaption(QStringLiteral("Ana"));
    // AddVariable hands over values, with non-ASCII text included to show that it survives the
    // trip. AddVariablePointer below gives the address of counter instead, so a script assignment
    // reaches the C++ variable.
    h.host.AddVariable(QStringLiteral("Ad"), VtString, QStringLiteral("Çağrı"));
    h.host.AddVariable(QStringLiteral("Adet"), VtInteger, 41);
    h.host.AddVariable(QStringLiteral("Oran"), VtExtended, 2.5);
    h.host.AddVariable(QStringLiteral("dsEdit"), VtInteger, 1);
    h.host.AddVariableObject(QStringLiteral("Form"), QStringLiteral("TForm"), &form);
    h.host.AddVariablePointer(QStringLiteral("Sayac"), &counter, pascal::btInteger);
    const QStringList out =
        h.run(QString(), QStringLiteral("Print(Ad + ' ' + IntToStr(Adet + 1) + ' ' + FloatToStr(Oran) + "
                                        "' ' + Form.Caption); Sayac := Sayac * 2;"));
    // Adet arrives as 41 and is printed as 42, and FloatToStr writes 2.5 with a decimal comma. The
    // caption is read from the live form.
    EXPECT_EQ(out, QStringList{QStringLiteral("Çağrı 42 2,5 Ana")});
    // The script doubled the 5 it read through the pointer, and the result is visible here without
    // copying anything back.
    EXPECT_EQ(counter, 10);
    // dsEdit is neither declared nor set
    EXPECT_TRUE(h.run(QString(), QStringLiteral("Print(IntToStr(dsEdit));")).join(QString()).startsWith("!compile"));
}

TEST(ScriptHost, DebugModeKeepsOnlyTheRecorderClassesAScriptUses) {
    Host h;
    // Makes TRyGenelCmp known as a recorder class, the kind whose use a debug compile tracks;
    // TStringList is not registered this way.
    RegisterRyClasses({&general::TRyGenelCmp::staticMetaObject}, true);
    h.host.FDebugMode = true;
    // A leftover entry from an earlier script, which the debug compile has to drop rather than add
    // to.
    h.host.AllClassListHash() = QStringList{QStringLiteral("12345")};
    ASSERT_TRUE(h.compile(QStringLiteral("var G: TRyGenelCmp; L: TStringList;")).Compile);
    // Entries are the decimal text of the hash of the upper-case class name, so the lookup must
    // build its key in the same way.
    EXPECT_TRUE(h.host.AllClassListHash().contains(QString::number(NameHash(QStringLiteral("TRYGENELCMP")))))
        << h.host.AllClassListHash().join(u',').toStdString();
    EXPECT_FALSE(h.host.AllClassListHash().contains(QStringLiteral("12345")));
    EXPECT_FALSE(h.host.AllClassListHash().contains(QString::number(NameHash(QStringLiteral("TSTRINGLIST")))));
    EXPECT_FALSE(h.host.FOperationList.empty());
}

TEST(ScriptHost, FreedHostsLeaveTheLiveList) {
    // Comparing with the count at the start keeps the test independent of hosts that may be alive
    // elsewhere.
    const size_t before = TRyPascalScript::LiveHosts().size();
    {
        // This host never compiles anything, which shows that construction alone puts it on the
        // list and destruction takes it off.
        TRyPascalScript never;
        EXPECT_EQ(TRyPascalScript::LiveHosts().size(), before + 1);
    }
    EXPECT_EQ(TRyPascalScript::LiveHosts().size(), before);
}

// ---- directives ----

TEST(ScriptDirectives, FilePathAndFileExists) {
    // Stands in for the disk: one path exists and the others do not, so the rows need no real
    // files.
    const auto exists = [](const QString& p) { return p == QLatin1String("/prog/var.txt"); };
    // The rows cover a directive nested in another, upper-case spelling, two directives on one
    // line, and a directive without its closing brace, which is left as it is.
    const struct {
        const char* in;
        const char* out;
    } rows[] = {
        {"a{$filepath}b", "a/prog/b"},
        {"x := {$fileexists({$FilePath}var.txt)};", "x := true;"},
        {"x := {$FILEEXISTS(/prog/yok.txt)}; y := {$fileexists(/prog/yok.txt)};", "x := false; y := false;"},
        {"x := {$fileexists(/prog/var.txt) ", "x := {$fileexists(/prog/var.txt) "},
    };
    // The path is replaced first because it may stand inside the other directive:
    // {$fileexists({$FilePath}var.txt)} becomes {$fileexists(/prog/var.txt)} and then true.
    for (const auto& r : rows)
        EXPECT_EQ(ReplaceFileExists(ReplaceFilePath(QString::fromUtf8(r.in), QStringLiteral("/prog/")), exists),
                  QString::fromUtf8(r.out))
            << r.in;
}

TEST(ScriptDirectives, CompFinderDeclaresBindsAndGeneratesOnce) {
    std::vector<std::unique_ptr<TRyFormVariable>> vars;
    // The second directive repeats the first, while the third names the same component but gives
    // the variable its own name as a fourth part.
    QString s = QStringLiteral("var\n{$CompFinder Form1, Edit1, TEdit}\n{$CompFinder Form1, Edit1, TEdit}\n"
                               "{$CompFinder Form1, Edit1, TEdit, NameEdit}\n");
    ReplaceCompFinder(s, vars);
    // Three directives give two variables, since the repeated one is not entered again. Without a
    // fourth part the variable takes the component's name, and names are stored in lower case.
    ASSERT_EQ(vars.size(), 2u);
    EXPECT_EQ(vars[0]->VarName, QStringLiteral("edit1"));
    EXPECT_EQ(vars[1]->VarName, QStringLiteral("nameedit"));
    EXPECT_EQ(vars[1]->CompName, QStringLiteral("edit1"));
    // Every directive is still replaced by a declaration in place, so the repeated one shows up
    // twice in the text.
    EXPECT_TRUE(s.startsWith(QStringLiteral("var\nedit1:tedit;\nedit1:tedit;\nnameedit:tedit;\n"))) << s.toStdString();
    // The generated branches number the variables from 1, in the order of the list: edit1 is 1 and
    // nameedit is 2.
    EXPECT_TRUE(s.contains(QStringLiteral(" if (AIndex=1) then edit1 := tedit(AComponent);")));
    EXPECT_TRUE(s.contains(QStringLiteral(" if (AIndex=2) then nameedit := tedit(AComponent);")));

    // Fewer than three parts leave out the component's type, so no declaration can be built.
    QString bad = QStringLiteral("{$CompFinder Form1, Edit1}");
    EXPECT_THROW(ReplaceCompFinder(bad, vars), rtl::Exception);
}

TEST(ScriptDirectives, FormVariablesAreBoundFromALiveForm) {
    Host h;
    vcl::TForm form;
    // The names are set before compiling and differ in case from the directive's formx and edit1,
    // so the match has to ignore case.
    form.SetName(QStringLiteral("FormX"));
    auto* edit = new vcl::TEdit(&form, &form);
    edit->SetName(QStringLiteral("Edit1"));
    edit->SetText(QStringLiteral("merhaba"));
    // The second directive names a form that does not exist, so its variable has to stay nil
    // instead of failing the compile or the run.
    ASSERT_TRUE(h.compile(QStringLiteral("var\n{$CompFinder formx, edit1, TEdit}\n{$CompFinder other, edit1, TEdit, "
                                         "Other}\nprocedure Run;\nbegin\n  Print(edit1.Text);\n"
                                         "  if Other = nil then Print('nil');\nend;\n"))
                    .Compile);
    // This call fills the script's variables from the form, so it must come after the compile and
    // before Run reads edit1. The returned component is the form itself.
    EXPECT_EQ(h.host.ComponentToGlobalVariable(&form, QString()), &form);
    bool ok = false;
    h.host.PSScript().ExecuteFunction({}, QStringLiteral("Run"), &ok);
    EXPECT_TRUE(ok) << h.host.PSScript().ExecErrorToString().toStdString();
    EXPECT_EQ(h.out, (QStringList{QStringLiteral("merhaba"), QStringLiteral("nil")}));
}

TEST(ScriptDirectives, AShortFormDirectiveShowsTheMessageAndCompilesOn) {
    Host h;
    // ReplaceCompFinder throws on such a directive; Compile turns that into a message box and does
    // not let the exception out.
    h.compile(QStringLiteral("var {$CompFinder Form1, Edit1}"));
    ASSERT_EQ(h.boxes.boxes.size(), 1u);
    EXPECT_EQ(h.boxes.boxes[0].text, QStringLiteral("RyForm variable kullanım hatası."));
    // No half-read variable is left in the host's list.
    EXPECT_TRUE(h.host.FRyFormVariableList.empty());
}

// ---- events, messages and the store ----

TEST(ScriptEvents, AScriptBindsAClickCallsTheOldHandlerAndRestoresIt) {
    Host h;
    vcl::TForm form;
    auto* button = new vcl::TButton(&form, &form);
    // A native handler stands in place before the script binds its own, so that there is something
    // to hand on and to restore.
    button->OnClick = [&h](QObject*) { h.out << QStringLiteral("old"); };
    h.host.AddVariableObject(QStringLiteral("Btn"), QStringLiteral("TButton"), button);
    // Bagla reads the current handler before it sets the new one; the other way round Old would
    // hold the script's own procedure. Coz restores the event first and frees the saved handler
    // afterwards, as RestoreEvent still needs it.
    ASSERT_TRUE(h.compile(QStringLiteral("var Old: TObject;\n"
                                         "procedure Yeni(Sender: TObject);\n"
                                         "begin\n"
                                         "  Print('new');\n"
                                         "  ExecEvent(Old, '', [Sender]);\n"
                                         "end;\n"
                                         "procedure Bagla; begin Old := GetEvent(Btn, 'OnClick'); "
                                         "SetEventMethod(Btn, 'OnClick', 'Yeni'); end;\n"
                                         "procedure Coz; begin RestoreEvent(Old); Old.Free; end;\n"))
                    .Compile);
    h.host.PSScript().ExecuteFunction({}, QStringLiteral("Bagla"));
    button->Click();
    // The script's procedure runs first and calls the native handler itself through Old, hence the
    // order.
    EXPECT_EQ(h.out, (QStringList{QStringLiteral("new"), QStringLiteral("old")}));
    h.out.clear();
    h.host.PSScript().ExecuteFunction({}, QStringLiteral("Coz"));
    button->Click();
    // After the restore a click reaches the native handler directly, without a line from the
    // script.
    EXPECT_EQ(h.out, QStringList{QStringLiteral("old")});
}

// A key-press handler takes `var Key: Char`; the engine holds the character as its code.
const char* const kKeyScript = "var Old: TObject;\n"
                               "procedure Tus(Sender: TObject; var Key: Char);\n"
                               "begin\n"
                               "  Print('got ' + Key);\n"
                               "  if Key = 'a' then Key := 'A' else if Key = 'x' then Key := #0;\n"
                               "  if (Old <> nil) and (Key <> #0) then ExecEvent(Old, '', [Sender, Key]);\n"
                               "end;\n"
                               "procedure Bagla; begin Old := GetEvent(Ed, 'OnKeyPress'); "
                               "SetEventMethod(Ed, 'OnKeyPress', 'Tus'); end;\n"
                               "procedure Coz; begin RestoreEvent(Old); Old.Free; Old := nil; end;\n";

TEST(ScriptEvents, AKeyPressHandlerChangesOrSwallowsTheTypedKeys) {
    Host h;
    vcl::TForm form;
    auto* edit = new vcl::TEdit(&form, &form);
    QString native;
    // Records the key as it arrives here, which shows whether the script's change was made before
    // the handler was called.
    edit->OnKeyPress = [&native](QObject*, QChar& key) { native += key; };
    h.host.AddVariableObject(QStringLiteral("Ed"), QStringLiteral("TEdit"), edit);
    ASSERT_TRUE(h.compile(QString::fromUtf8(kKeyScript)).Compile);
    h.host.PSScript().ExecuteFunction({}, QStringLiteral("Bagla"));
    // The a becomes A, the x becomes #0 and is swallowed, and the b passes unchanged, so three
    // keys leave "Ab" in the edit.
    QTest::keyClicks(edit, QStringLiteral("axb"));
    EXPECT_EQ(edit->text(), QStringLiteral("Ab"));
    // The script prints before it changes the key, so these are the keys as typed, including the
    // swallowed x.
    EXPECT_EQ(h.out, (QStringList{QStringLiteral("got a"), QStringLiteral("got x"), QStringLiteral("got b")}));
    EXPECT_EQ(native, QStringLiteral("Ab")); // the old handler gets the changed key
    h.host.PSScript().ExecuteFunction({}, QStringLiteral("Coz"));
    h.out.clear();
    native.clear();
    // With the native handler back, a stays lower case and is added to the "Ab" already there.
    QTest::keyClicks(edit, QStringLiteral("a"));
    EXPECT_EQ(edit->text(), QStringLiteral("Aba"));
    EXPECT_TRUE(h.out.isEmpty());
    EXPECT_EQ(native, QStringLiteral("a"));
}

TEST(ScriptEvents, ExecEventHandsAKeyHandlerItsCharacterAsTheEngineHoldsIt) {
    Host h;
    vcl::TForm form;
    auto* edit = new vcl::TEdit(&form, &form);
    h.host.AddVariableObject(QStringLiteral("Ed"), QStringLiteral("TEdit"), edit);
    // Cagir takes each route to the same procedure: by name, by the component's event, and through
    // a handle from GetEvent, which the script frees. The key is given as a character or as its
    // code, where 114 is r and 116 is t.
    ASSERT_TRUE(h.compile(QString::fromUtf8(kKeyScript) +
                          QStringLiteral("procedure Cagir;\n"
                                         "var E: TObject;\n"
                                         "begin\n"
                                         "  ExecEvent(nil, 'Tus', [Ed, 'q']);\n"
                                         "  ExecEvent(nil, 'Tus', [Ed, 114]);\n"
                                         "  ExecEvent(Ed, 'OnKeyPress', [Ed, 's']);\n"
                                         "  E := GetEvent(nil, 'Tus'); ExecEvent(E, '', [Ed, 116]); E.Free;\n"
                                         "  E := GetEvent(Ed, 'OnKeyPress'); ExecEvent(E, '', [Ed, 'u']); E.Free;\n"
                                         "end;\n"))
                    .Compile);
    // The two calls that go through Ed's event need the script's procedure bound there first.
    h.host.PSScript().ExecuteFunction({}, QStringLiteral("Bagla"));
    bool ok = false;
    h.host.PSScript().ExecuteFunction({}, QStringLiteral("Cagir"), &ok);
    EXPECT_TRUE(ok) << h.host.PSScript().ExecErrorToString().toStdString();
    EXPECT_EQ(h.out, (QStringList{QStringLiteral("got q"), QStringLiteral("got r"), QStringLiteral("got s"),
                                  QStringLiteral("got t"), QStringLiteral("got u")}));
}

TEST(ScriptEvents, AScriptFreesItsOwnFormFromOneOfItsEvents) {
    TempProgramFolder folder;
    general::TRyGenelCmp genel;
    // The QPointers turn null when their objects are destroyed, which lets the end of the test
    // check for that without touching freed memory.
    QPointer<vcl::TForm> form = new vcl::TForm;
    auto* button = new vcl::TButton(form, form);
    // The form is the host's parent, so deleting the form takes the host and the running script
    // with it.
    QPointer<TRyPascalScript> host = new TRyPascalScript(form);
    host->SetComponent(&genel, form);
    host->FRegisterAllClass = true;
    host->AddVariableObject(QStringLiteral("Btn"), QStringLiteral("TButton"), button);
    // The procedure goes on to set the caption after asking for the form to be freed, so the
    // freeing must wait until the event has returned.
    ASSERT_TRUE(host->Compile(QStringLiteral("procedure Kapat(Sender: TObject); begin FreeMessageBaseComponent; "
                                             "Btn.Caption := 'kapanıyor'; end;\n"
                                             "procedure Bagla; begin SetEventMethod(Btn, 'OnClick', 'Kapat'); end;\n"))
                    .Compile);
    host->PSScript().ExecuteFunction({}, QStringLiteral("Bagla"));
    button->Click();
    // The form must still be there right after the click, and the new caption proves that the rest
    // of the procedure ran.
    ASSERT_TRUE(form);
    EXPECT_EQ(button->Caption(), QStringLiteral("kapanıyor"));
    // Deferred deletes are sent explicitly because processEvents does not deliver them by itself
    // outside a running event loop. Several passes allow for a delete that is posted while earlier
    // events are handled.
    for (int i = 0; i < 3 && form; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_FALSE(form);
    EXPECT_FALSE(host);
}

// ---- the grid's title row ----

TEST(ScriptGrid, AScriptSetsAndReadsTheTitleRowHeightApartFromTheRows) {
    Host h;
    vcl::TForm form;
    auto* grid = new data::TRYRXDBGrid(&form, &form);
    grid->SetAlign(vcl::alClient);
    form.resize(400, 300);
    // The grid fills the form, so showing it and handling the events gives it a real layout before
    // heights are set.
    form.show();
    QCoreApplication::processEvents();
    h.host.AddVariableObject(QStringLiteral("Grid"), QStringLiteral("TDBGrid"), grid);
    const QStringList out =
        h.run(QString(), QStringLiteral("SetPropValue(Grid, 'AutoSizeRows', False);\n"
                                        "SetPropValue(Grid, 'RowsHeight', 17);\n"
                                        "SetPropValue(Grid, 'TitleRowHeight', 30);\n"
                                        "Print(VarToStr(GetPropValue(Grid, 'TitleRowHeight', False)) + ' ' + "
                                        "VarToStr(GetPropValue(Grid, 'RowsHeight', False)));\n"
                                        "TDBGrid(Grid).TitleRowHeight := 24;\n"
                                        "Print(IntToStr(TDBGrid(Grid).TitleRowHeight));"));
    // The row height stays 17 after the title row was set to 30, so neither setting overwrites the
    // other.
    EXPECT_EQ(out, (QStringList{QStringLiteral("30 17"), QStringLiteral("24")}));
    // The header sections measure one pixel more than the properties: 24 gives 25 for the title
    // row and 17 gives 18 for the rows.
    EXPECT_EQ(grid->horizontalHeader()->height(), 25);
    EXPECT_EQ(grid->verticalHeader()->defaultSectionSize(), 18);
}

TEST(ScriptMessages, HostsReachEachOtherByNameAndShareTheStore) {
    TempProgramFolder folder;
    general::TRyGenelCmp genel;
    QStringList got;
    // Builds a host under the given name. One that does not listen has no ScriptMessage procedure,
    // but it can still send through Gonder.
    auto make = [&](const QString& id, bool listens) {
        auto host = std::make_unique<TRyPascalScript>();
        host->SetComponent(&genel, nullptr);
        host->FRegisterAllClass = true;
        host->SetUniqueID(id);
        host->PSScript().AddFunction(QStringLiteral("procedure Got(const S: string);"), [&got](pascal::NativeCall& c) {
            got << c[0].s();
            return pascal::Value();
        });
        // A listener reports its own name, the sender, the message, the number and the shared
        // value, so one line proves both delivery and access to the store.
        const QString receiver =
            listens ? QStringLiteral("procedure ScriptMessage(ASenderClassName, AMessage: string; AParam: Int64; "
                                     "AObject: TObject);\nbegin\n  Got('%1<' + ASenderClassName + ':' + AMessage + "
                                     "':' + IntToStr(AParam) + ':' + VarToStr(GlobalStoreGetValue('ortak')));\nend;\n")
                          .arg(id)
                    : QString();
        EXPECT_TRUE(host->Compile(receiver + QStringLiteral("function Gonder(R, M: string): Integer; begin Result := "
                                                            "SendScriptMessage(R, M, 7, nil); end;\n"))
                        .Compile);
        return host;
    };
    auto a = make(QStringLiteral("a"), true);
    auto b = make(QStringLiteral("B"), true);
    auto c = make(QStringLiteral("C"), false);
    // The value is added through a single host, yet the other one has to read it in its receiver.
    a->GlobalStoreAdd(QStringLiteral("ortak"), QStringLiteral("değer"), nullptr);
    // Gonder returns what SendScriptMessage gives back, the number of hosts that took the message.
    auto send = [](TRyPascalScript& from, const QString& to, const QString& msg) {
        return from.PSScript()
            .ExecuteFunction({pascal::Value::fromStr(to), pascal::Value::fromStr(msg)}, QStringLiteral("Gonder"))
            .i();
    };
    // The name b finds the host called B, so the case of a name does not matter.
    EXPECT_EQ(send(*a, QStringLiteral("b"), QStringLiteral("x")), 1);
    // An empty name addresses all listeners except the sender: a listens too, but B alone gets
    // this one.
    EXPECT_EQ(send(*a, QString(), QStringLiteral("y")), 1);
    // A blank counts as an empty name, and as C is the sender both a and B receive the message.
    EXPECT_EQ(send(*c, QStringLiteral(" "), QStringLiteral("z")), 2);
    // C exists but has no receiver, so nothing is delivered and the count is 0.
    EXPECT_EQ(send(*b, QStringLiteral("C"), QStringLiteral("w")), 0);
    // The sender's name arrives in upper case, so a shows as A, while the name before '<' is the
    // receiver's own text and keeps its case.
    EXPECT_EQ(got, (QStringList{QStringLiteral("B<A:x:7:değer"), QStringLiteral("B<A:y:7:değer"),
                                QStringLiteral("a<C:z:7:değer"), QStringLiteral("B<C:z:7:değer")}));
    // The store is shared between hosts, so the entry is removed here rather than left for other
    // tests to find.
    a->GlobalStoreClear();
}

TEST(ScriptMessages, TheStoreKeepsItsObjectsAndAnswersByKey) {
    TRyPascalScript host;
    QObject kept;
    const int first = host.GlobalStoreAdd(1, QStringLiteral("bir"), &kept);
    // Adding under an existing key replaces the value and returns the same result as the first
    // call.
    EXPECT_EQ(host.GlobalStoreAdd(1, QStringLiteral("iki"), &kept), first);
    EXPECT_EQ(host.GlobalStoreGetValue(1), QVariant(QStringLiteral("iki")));
    // A missing key gives an invalid QVariant, and deleting it returns false; neither is an error.
    EXPECT_FALSE(host.GlobalStoreGetValue(2).isValid());
    EXPECT_FALSE(host.GlobalStoreDelete(2));
    host.GlobalStoreClear();
    EXPECT_FALSE(host.GlobalStoreExists(1));
    EXPECT_EQ(kept.objectName(), QString()); // still alive: the store never frees its objects
}

TEST(ScriptHandles, AStaleHandleIsAScriptErrorNotAMemoryAccess) {
    Host h;
    // Scripts hold handles as plain integers. The first stale one is used inside try and its
    // message is printed; the second is not caught, so it ends Run.
    const QStringList out =
        h.run(QStringLiteral("var H: Integer;"),
              QStringLiteral("H := StrToPString(0, 'x'); PDispose(H);\n"
                             "try PStringToStr(H); except on E: Exception do Print(E.Message); end;\n"
                             "H := _Pobject(nil); _PobjectFree(H); _PobjectToObj(H);"));
    // One line comes from the script's except block and one from run() itself, which reports the
    // uncaught error.
    ASSERT_EQ(out.size(), 2) << out.join(u'|').toStdString();
    EXPECT_TRUE(out[0].contains(QStringLiteral("Geçersiz ya da serbest bırakılmış tutamaç"))) << out[0].toStdString();
    EXPECT_TRUE(out[1].startsWith(QStringLiteral("!run "))) << out[1].toStdString();
    EXPECT_TRUE(out[1].contains(QStringLiteral("tutamaç"))) << out[1].toStdString();
}

// Hosts offering the same classes share what they declare; what one host adds of its own (a routine, a member of
// a shared class) stays with it, and a debug compile still declares everything for itself.
TEST(ScriptHost, HostsShareTheirDeclarationsButNotTheirOwnImports) {
    Host a, b;
    // OnlyInA is declared here and gets its body in the exec import below, whereas Seven is
    // attached with its body to TStringList, a class that both hosts offer.
    a.host.OnScriptCompImport = [](pascal::TPSScript&, pascal::TPSPascalCompiler& x) {
        x.AddFunction(QStringLiteral("function OnlyInA: Integer;"));
        x.RegisterMethod(x.FindClass(QStringLiteral("TStringList")), QStringLiteral("function Seven: Integer"),
                         [](pascal::NativeCall&) { return pascal::Value::fromInt(7); });
    };
    a.host.OnScriptExecImport = [](pascal::TPSScript&, pascal::TPSExec& se) {
        se.RegisterDelphiFunction(QStringLiteral("OnlyInA"),
                                  [](pascal::NativeCall&) { return pascal::Value::fromInt(3); });
    };
    const QString decls = QStringLiteral("var L: TStringList;");
    const QString body = QStringLiteral("L := TStringList.Create; Print(IntToStr(OnlyInA + L.Seven)); L.Free;");
    // The first round compiles normally and the second in debug mode, and the outcome must be the
    // same in both.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Host a runs first, so anything it leaked into the shared declarations would be there
        // when b compiles: 3 + 7 gives 10.
        EXPECT_EQ(a.run(decls, body), QStringList{"10"});
        // The same script must fail in b, which knows neither OnlyInA nor Seven.
        const QStringList inB = b.run(decls, body);
        ASSERT_EQ(inB.size(), 1);
        EXPECT_TRUE(inB[0].startsWith(QStringLiteral("!compile "))) << inB[0].toStdString();
        // The shared part of TStringList still works in b, also right after its failed compile.
        EXPECT_EQ(
            b.run(decls, QStringLiteral("L := TStringList.Create; L.Add('x'); Print(IntToStr(L.Count)); L.Free;")),
            QStringList{"1"});
        // This is true at the end of round 0, so debug mode is switched on for round 1.
        a.host.FDebugMode = b.host.FDebugMode = round == 0;
    }
}
