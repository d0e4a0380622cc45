// What the start-up leaves in place: every seam installed, the units' registrations, and the library working
// through them without anything else made first.
#include "app/startup/Startup.h"
#include "controls/DBGCustomize.h"
#include "controls/K_RyRxDBGridGenelU.h"
#include "controls/RyDGEditors.h"
#include "core/Cache.h"
#include "core/RyDebugViewerLib.h"
#include "data/RYRXDBGrid.h"
#include "general/RyGenelU.h"
#include "gridchart/RyGrafikU.h"
#include "gridchart/RyGrfRaporTasarim.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/db/MemData.h"
#include "platform/report/ReportFunctions.h"
#include "platform/soap/InvokeRegistry.h"
#include "platform/soap/Remotable.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/Seams.h"
#include "platform/vcl/StdCtrls.h"
#include "scripting/RyPSClassRecorderU.h"
#include "scripting/RyPascalScriptU.h"

#include "support/BoxRecorder.h"
#include "support/FullDisk.h"
#include "support/ScopedEnv.h"
#include "support/ScopedSeam.h"
#include "support/TempProgramFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QSet>
#include <QTableWidget>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// The general component of a host, answering its messages into a list.
struct Host {
    // Declared ahead of the component, so the folder is there before genel is built and is removed
    // only after genel is destroyed.
    TempProgramFolder home;
    general::TRyGenelCmp genel;
    QStringList messages;
    Host() {
        // Answers each message with mrYes and keeps its text, so a test can check afterwards that
        // nothing was reported. The lambda holds this, so a Host has to stay at its address as
        // long as the hook can be called.
        genel.SetOnMessageHook([this](bool& accept, general::TMesajHookType, const QString& text, int& result) {
            messages << text;
            result = vcl::mrYes;
            accept = true;
        });
    }
};

// F cannot be deduced and is named by the caller. The tests add all their fields before they open
// the data set, and the order of the calls gives the order of the grid's columns.
template <class F> F* AddField(db::TDataSet& ds, const char* name) {
    auto* f = new F(&ds);
    f->SetFieldName(QString::fromLatin1(name));
    f->SetDataSet(&ds);
    return f;
}

} // namespace

TEST(StartupUnits, EveryDeclaredSeamIsInstalled) {
    // Makes no start-up of its own; it reads the state that the test program's start-up left
    // behind.
    const std::vector<vcl::TSeamInfo>& seams = vcl::Seams();
    QStringList names, missing;
    for (const vcl::TSeamInfo& seam : seams) {
        names << seam.Name;
        // Gathers the missing names instead of stopping at the first, so one failure lists them
        // all.
        if (!seam.Installed()) missing << seam.Name;
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString();
    EXPECT_TRUE(startup::AllSeamsInstalled());
    // The seams of every module that takes services from above are declared (and linked in).
    for (const char* name : {"grid: in-place editors", "grid: find dialog", "grid: column chooser", "grid: memo panel",
                             "grid menu: chart report commands", "grid menu: chart report page", "grid: translation",
                             "grid exports: cipher of protected exports", "form display: tab bar",
                             "filter forms: sort frame", "general component: form-open timing log"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(name))) << name;
    // A set keeps one copy of a repeated name: three names with one repeated give 2 against 3.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size()) << "a seam declared twice";
}

TEST(StartupUnits, UnitsRegisteredTheirPortsClassesAndReportFunctions) {
    EXPECT_EQ(soap::InvRegistry().Ports().size(), 13);
    int classes = 0;
    // Counts only class entries that carry a unit name. The pointer is tested before its first
    // character is read, so an entry with a null or empty name is passed over.
    for (const soap::TRemotableTypeRegistry::TypeEntry& e : soap::RemTypeRegistry().Entries())
        if (e.Info->Kind == soap::TTypeKind::Class && e.Info->UnitName && *e.Info->UnitName) ++classes;
    // The same totals stand in test_program.cpp as "soap ports: 13" and "soap classes: 1197";
    // registering another port or class means changing both files.
    EXPECT_EQ(classes, 1197);

    const report::TQRFunctionLibrary& functions = report::QRFunctionLibrary();
    EXPECT_NE(functions.Find(QStringLiteral("STRINGREPLACE")), nullptr);
    EXPECT_NE(functions.Find(QStringLiteral("YAZIILE")), nullptr);
    // The constant is held with its quotes, so the value is four characters: quote, CR, LF, quote.
    EXPECT_EQ(functions.Constant(QStringLiteral("LineBreak")), QStringLiteral("'\r\n'"));

    // The debug trace follows 7573 and 7574 from the start.
    vcl::PostMessage(qApp, core::WM_DEBUGTRACE_ON);
    // A posted message waits in the queue until events are processed, so the flag may be read only
    // after this call. The second round leaves the trace off again for the tests that follow.
    QApplication::processEvents();
    EXPECT_TRUE(core::DebugTraceEnabled());
    vcl::PostMessage(qApp, core::WM_DEBUGTRACE_OFF);
    QApplication::processEvents();
    EXPECT_FALSE(core::DebugTraceEnabled());

    // A second start-up adds nothing.
    const qsizetype ports = soap::InvRegistry().Ports().size();
    // Takes in every entry, also those the class count above passes over, so an entry of whatever
    // kind added by the second start-up would show.
    const qsizetype types = soap::RemTypeRegistry().Entries().size();
    startup::Startup();
    EXPECT_EQ(soap::InvRegistry().Ports().size(), ports);
    EXPECT_EQ(soap::RemTypeRegistry().Entries().size(), types);
}

// Run in a child process by StartupSignals.SwitchTheTraceAndDoNotEndTheProgram: only the start-up installed
// the switch here.
TEST(StartupSignals, Child) {
    // Without a handler SIGUSR1 and SIGUSR2 end a process, which would take the whole test run
    // with it. In an ordinary run the variable is not set and the test is skipped.
    if (!qEnvironmentVariableIsSet("STARTUP_TRACE_CHILD")) GTEST_SKIP() << "runs only as a child process";
    // If the trace were already on, the first wait below would succeed without the signal having
    // done anything.
    ASSERT_FALSE(core::DebugTraceEnabled());
    ::raise(SIGUSR1);
    // The wait keeps the event loop running, so a switch that is made through an event after the
    // signal is seen as well.
    ASSERT_TRUE(QTest::qWaitFor([] { return core::DebugTraceEnabled(); }, 30000));
    // Reached only when the wait succeeded, since a failed ASSERT returns from the test. The lines
    // missing from the parent's output therefore tell which switch failed.
    std::printf("trace on\n");
    ::raise(SIGUSR2);
    ASSERT_TRUE(QTest::qWaitFor([] { return !core::DebugTraceEnabled(); }, 30000));
    std::printf("trace off\n");
    std::fflush(stdout);
}

// Starts this same test executable again, with a filter that picks only the Child test and the
// variable that lets it run, then judges it by its exit and by what it printed.
TEST(StartupSignals, SwitchTheTraceAndDoNotEndTheProgram) {
    QProcess child;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("STARTUP_TRACE_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(e);
    // Errors and normal output arrive in one stream, so the failure messages below show both.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=StartupSignals.Child")});
    // Longer than the two waits of 30 seconds in the child together, so a switch that never comes
    // is reported by the child itself.
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString out = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << out.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    // A skipped child also exits with 0; only these two lines, next to each other and in this
    // order, prove that both signals worked.
    EXPECT_TRUE(out.contains(QLatin1String("trace on\ntrace off\n"))) << out.toStdString();
}

// The program names its modules in the build; through their dependencies it links every module of src/.
TEST(StartupUnits, TheProgramLinksEveryModule) {
    QFile f(QStringLiteral(MIRLET_LAYERS));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    QMap<QString, QStringList> deps;
    QStringList program;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        // Empty fields are kept here, because the fields are found by position: kind in 0, name in
        // 1, the comma-separated modules in 4. Hence at least five parts are required.
        const QStringList parts = line.split(u'|');
        ASSERT_GE(parts.size(), 5) << line.toStdString();
        // Empty parts are dropped, so a module without dependencies gets an empty list and not one
        // nameless dependency.
        const QStringList modules = parts[4].split(u',', Qt::SkipEmptyParts);
        if (parts[0] == QLatin1String("module")) deps[parts[1]] = modules;
        if (parts[0] == QLatin1String("executable") && parts[1] == QLatin1String("MirletSetup")) program = modules;
    }
    ASSERT_FALSE(program.isEmpty());
    QSet<QString> linked;
    // Follows the dependencies to their end. A module's own dependencies are queued only the first
    // time it is met, so shared or circular ones cannot keep the loop going. With program a, a
    // needing b and c, and b needing c, the queue runs a; b c; c c; c; empty, and linked holds a,
    // b and c.
    while (!program.isEmpty()) {
        const QString m = program.takeFirst();
        if (!linked.contains(m)) program << deps.value(m);
        linked.insert(m);
    }
    // The start-up module is left out on both sides: here, so that it does not count below, and in
    // the search for missing modules.
    linked.remove(QStringLiteral("startup"));
    QStringList missing;
    for (auto it = deps.begin(); it != deps.end(); ++it)
        if (it.key() != QLatin1String("startup") && !linked.contains(it.key())) missing << it.key();
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u' ').toStdString();
    // Keeps the check above from passing merely because the file listed few modules.
    EXPECT_GE(linked.size(), 19);
}

TEST(StartupScripts, AHostCompilesAndRunsAScriptOverTheGeneralComponentAndAGrid) {
    Host h;
    vcl::TForm form;
    auto* grid = new data::TRYRXDBGrid(&form, &form);
    scripting::TRyPascalScript host;
    host.SetComponent(&h.genel, &form);
    // The classes a host program offers to every script.
    scripting::RegisterRyClasses({&general::TRyGenelCmp::staticMetaObject, &data::TRYRXDBGrid::staticMetaObject}, true);
    host.FRegisterAllClass = true;
    // Binds a script name to the live object here. The class name given has to be one registered
    // above, as the script assigns these variables to locals of those types.
    host.AddVariableObject(QStringLiteral("Genel"), QStringLiteral("TRyGenelCmp"), &h.genel);
    host.AddVariableObject(QStringLiteral("Grid"), QStringLiteral("TRYRXDBGrid"), grid);
    QStringList out;
    // Gives the script a way to hand text back: each Print adds its argument to out.
    host.PSScript().AddFunction(QStringLiteral("procedure Print(const S: string);"), [&out](pascal::NativeCall& c) {
        out << c[0].s();
        return pascal::Value();
    });
    const scripting::TCompileResult r = host.Compile(QStringLiteral(
        "procedure Run;\n"
        "var G: TRyGenelCmp; T: TRYRXDBGrid;\n"
        "begin\n"
        "  G := Genel; T := Grid;\n"
        "  T.RY_IniEkParam := 'ek';\n"
        "  Print(G.EncodeLineBreak('bir' + #13#10 + 'iki', '^M') + ' ' + T.About + ' ' + T.RY_IniEkParam);\n"
        "end;\n"));
    ASSERT_TRUE(r.Compile) << r.HataMsg.toStdString();
    bool ok = false;
    // Compiling does not run anything; Run is called by name, and ok tells whether it ended
    // without a script error.
    host.PSScript().ExecuteFunction({}, QStringLiteral("Run"), &ok);
    ASSERT_TRUE(ok) << host.PSScript().ExecErrorToString().toStdString();
    // EncodeLineBreak turns CR LF into ^M, giving "bir^Miki"; then come the grid's About text and
    // the property read back within the script.
    EXPECT_EQ(out, QStringList{QStringLiteral("bir^Miki s1.09 ek")});
    // Read from C++, so the script's assignment must have reached the real grid.
    EXPECT_EQ(grid->RY_IniEkParam(), QStringLiteral("ek"));
}

namespace {

// A grid made right after the start-up, with no grid menu form ever made: KODU, TARIH, AD and ACIKLAMA (memo).
struct FreshGrid : Host {
    // The Host base is built before these members and destroyed after them, so the general
    // component outlives the form and the grid.
    vcl::TForm form;
    db::TMemoryData ds;
    db::TDataSource src;
    data::TRYRXDBGrid* grid;
    FreshGrid() {
        // The point of this fixture: a menu form still alive from an earlier test would make the
        // check fail.
        EXPECT_EQ(controls::TK_RyRxDBGridGenelF::Shared(), nullptr);
        // These four calls fix the column numbers used by select: KODU 0, TARIH 1, AD 2, ACIKLAMA
        // 3.
        AddField<db::TIntegerField>(ds, "KODU");
        AddField<db::TDateField>(ds, "TARIH");
        AddField<db::TStringField>(ds, "AD");
        AddField<db::TMemoField>(ds, "ACIKLAMA");
        ds.Open();
        ds.Append();
        ds.FieldByName(QStringLiteral("KODU"))->SetAsInteger(1);
        ds.FieldByName(QStringLiteral("TARIH"))->SetAsString(QStringLiteral("15.01.2024"));
        ds.FieldByName(QStringLiteral("AD"))->SetAsString(QStringLiteral("Çorum"));
        ds.FieldByName(QStringLiteral("ACIKLAMA"))->SetAsString(QStringLiteral("not"));
        ds.Post();
        src.SetDataSet(&ds);
        grid = new data::TRYRXDBGrid(&form, &form);
        grid->SetRyGenel1(&genel);
        grid->SetDataSource(&src);
        form.resize(640, 240);
        grid->resize(620, 220);
        form.show();
        form.activateWindow();
        // Keyboard focus takes effect only in an active window, so the grid is given it after this
        // wait.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        grid->setFocus();
    }
    ~FreshGrid() {
        // The destructor's body runs before the members go, so the dialog is closed while the grid
        // it searches still exists.
        if (auto* find = controls::TRYDG_FindDialogF::Existing()) find->close();
    }
    void select(int column) {
        grid->SetSelectedIndex(column);
        // Paints at once and then handles the pending events, so the in-place editor has been
        // placed before a test looks for it.
        grid->viewport()->repaint();
        QApplication::processEvents();
    }
};

} // namespace

TEST(StartupGrid, HasItsInPlaceEditorsAndFindDialog) {
    FreshGrid t;
    // The cast gives null when no editors, or editors of another class, are attached to the grid.
    auto* editors = dynamic_cast<controls::TRyGridEditors*>(t.grid->Editors());
    ASSERT_NE(editors, nullptr);
    t.select(1);
    ASSERT_NE(editors->DateEdit(), nullptr);
    EXPECT_TRUE(editors->DateEdit()->isVisible());
    EXPECT_EQ(editors->DateEdit()->DataField(), QStringLiteral("TARIH"));

    t.select(2);
    QTest::keyClick(t.grid, Qt::Key_F, Qt::ControlModifier);
    controls::TRYDG_FindDialogF* find = controls::TRYDG_FindDialogF::Existing();
    ASSERT_NE(find, nullptr);
    EXPECT_TRUE(find->isVisible());
    EXPECT_EQ(find->DBGrid, t.grid);
}

TEST(StartupGrid, OpensItsColumnChooserAndMemoPanel) {
    FreshGrid t;
    QStringList shown;
    // Takes the place of showing a form modally until the end of the test, so no dialog waits for
    // a user. It notes the form's class, and the text too if the form has a MemoBLOB, then
    // cancels.
    const ScopedSeam<vcl::TShowModalFunc> modal(vcl::SetShowModalFunc, [&](vcl::TForm* form) {
        shown << QString::fromLatin1(form->metaObject()->className());
        if (auto* memo = form->findChild<vcl::TMemo*>(QStringLiteral("MemoBLOB"))) shown << memo->toPlainText();
        form->SetModalResult(vcl::mrCancel);
    });
    t.grid->Customize();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], QStringLiteral("controls::TCustomizeForm"));

    t.select(3);
    const QRect cell = t.grid->visualRect(t.grid->currentIndex());
    QTest::mouseDClick(t.grid->viewport(), Qt::LeftButton, {}, cell.center());
    // One entry came from the column chooser; the memo panel adds two, its class name and its
    // text, which is therefore at index 2.
    ASSERT_EQ(shown.size(), 3) << shown.join(u',').toStdString();
    EXPECT_EQ(shown[2], QStringLiteral("not"));
}

// The grid menu's chart report commands: a report defined through "Yeni Grafik Raporu Ekle" opens in the chart
// form through "Grafik Raporu Önizleme".
TEST(StartupGridMenu, ChartReportCommandsOpenTheChartForm) {
    Host h;
    vcl::TForm form;
    form.SetName(QStringLiteral("Form1"));
    controls::TRyRxDBGridPopup popup(&form);
    popup.SetComponent(&h.genel);
    db::TMemoryData ds;
    AddField<db::TStringField>(ds, "SUBE");
    AddField<db::TFloatField>(ds, "TUTAR");
    ds.Open();
    for (const auto& [sube, tutar] : {std::pair{"Bursa", 17.0}, {"İstanbul", 18.0}}) {
        ds.Append();
        ds.FieldByName(QStringLiteral("SUBE"))->SetAsString(QString::fromUtf8(sube));
        ds.FieldByName(QStringLiteral("TUTAR"))->SetAsFloat(tutar);
        ds.Post();
    }
    db::TDataSource src;
    src.SetDataSet(&ds);
    auto* grid = new data::TRYRXDBGrid(&form, &form);
    grid->SetName(QStringLiteral("Grid1"));
    grid->SetRyGenel1(&h.genel);
    grid->SetRy_Options(data::TRYRXDBGrid::Export_Graphics);
    grid->SetDataSource(&src);
    form.resize(640, 240);
    form.show();
    QApplication::processEvents();

    // The test makes only the popup component, yet the shared menu form must exist by now;
    // FreshGrid, which has no popup, expects none.
    controls::TK_RyRxDBGridGenelF* menuForm = controls::TK_RyRxDBGridGenelF::Shared();
    ASSERT_NE(menuForm, nullptr);
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(20, 20), grid->mapToGlobal(QPoint(20, 20)));
    // Sent and not posted, so the menu has been handled by the time Shown is read.
    QApplication::sendEvent(grid->viewport(), &e);
    QMenu* menu = menuForm->PopupGrid->Shown();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menuForm->GrafikRaporu->Visible());
    menu->close();
    QApplication::processEvents();

    QStringList shown;
    // Plays the user in each modal form, told apart by what it contains. In the designer it
    // defines a report over SUBE, in the report list it picks the first row, and in other forms,
    // such as the chart itself, it cancels.
    const ScopedSeam<vcl::TShowModalFunc> modal(vcl::SetShowModalFunc, [&](vcl::TForm* f) {
        shown << QString::fromLatin1(f->metaObject()->className());
        if (auto* designer = f->findChild<gridchart::TRyGrfRaporTasarim*>()) {
            designer->EditGrfAdi->setText(QStringLiteral("Şubeler"));
            designer->ComboBoxYatayField->setCurrentIndex(designer->ComboBoxYatayField->findData("SUBE"));
            designer->KayitEkle();
            designer->ListBoxFieldList->setCurrentRow(0);
            designer->sBitBtnRY3Click();
            // OK is given only if the designer's own check accepts the definition, as it would be
            // for a user.
            f->SetModalResult(designer->TamamKontrol() ? vcl::mrOk : vcl::mrCancel);
        } else if (auto* list = f->findChild<QListWidget*>(QStringLiteral("ListBoxRaporlar"))) {
            list->setCurrentRow(0);
            f->SetModalResult(vcl::mrOk);
        } else {
            f->SetModalResult(vcl::mrCancel);
        }
    });
    menuForm->GrfEkle->Click();
    menuForm->GrfOnizleme->Click();
    // The Host answers every message with yes, so a complaint would go unnoticed without this
    // check.
    EXPECT_TRUE(h.messages.isEmpty()) << h.messages.join(u'\n').toStdString();
    // Adding shows the designer; previewing shows the report list and then the chart form.
    ASSERT_EQ(shown.size(), 3) << shown.join(u',').toStdString();
    EXPECT_EQ(shown.last(), QStringLiteral("gridchart::TRyGrafikF"));
}

// The end of the run on a full disk: the settings cache's file keeps its old content and the user is told.
TEST(Shutdown, TellsWhenTheSettingsCacheCannotBeWritten) {
    QTemporaryDir dir;
    ScopedEnv home("MIRLET_HOME", dir.path());
    // The caches are shared by the whole process; releasing them first keeps what earlier tests
    // left out of this one.
    core::ReleaseCaches();
    const QString file = dir.filePath(QStringLiteral("MirletSetup.json"));
    // Begins with a UTF-8 byte order mark and ends in CR LF, so the byte-for-byte comparison at
    // the end would notice even a rewrite with the same settings.
    const QByteArray old = "\xEF\xBB\xBF{\"debug\":false}\r\n";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    core::SettingsCache()->SetConfigFile(file);
    // Differs from the false in the file, so the shutdown has something to write.
    core::SettingsCache()->Add(QStringLiteral("debug"), true);
    BoxRecorder rec;
    {
        // The limit holds only within this block, so the checks afterwards run without it.
        const ScopedWriteLimit full;
        startup::Shutdown();
    }
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_TRUE(
        rec.boxes[0].text.startsWith(QStringLiteral("Ayarlar dosyası yazılamadı, dosya eski hâliyle bırakıldı.")));
    EXPECT_TRUE(rec.boxes[0].text.contains(file));
    EXPECT_TRUE(rec.boxes[0].flags & vcl::MB_ICONERROR);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), old);

    // Emptied so that the last check speaks of the second shutdown alone.
    rec.boxes.clear();
    startup::Shutdown(); // nothing left to write
    EXPECT_TRUE(rec.boxes.empty());
}
