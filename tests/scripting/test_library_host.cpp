// The script host over the real library: how a stopped event handler is reported, the debug catalogue's order,
// folders deleted to the trash.

#include "LibraryHost.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "support/ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace scripting;
using libtest::LibraryHost;

// ---- a stop asked for while an event handler runs ----

TEST(HostStop, AStoppedEventHandlerIsReportedOnceToTheHost) {
    // The click starts an endless script loop, the third Tick asks for the stop, and the host must
    // end the loop and report it through OnException, while Click returns to C++ normally.
    LibraryHost h;
    QStringList reported;
    h.host.OnException = [&reported](const QString& text) { reported << text; };
    vcl::TForm form;
    auto* button = new vcl::TButton(&form, &form);
    int ticks = 0;
    // The stop is asked for from inside a native call, so the call itself still finishes and
    // returns. A count of exactly 3 then proves that the loop did not reach a fourth Tick.
    h.host.PSScript().AddFunction(QStringLiteral("procedure Tick;"), [&](pascal::NativeCall&) {
        if (++ticks == 3) h.host.PSScript().Stop();
        return pascal::Value();
    });
    h.host.AddVariableObject(QStringLiteral("Btn"), QStringLiteral("TButton"), button);
    // The try stands inside the loop on purpose: if the stop could be caught like an ordinary
    // exception, the script would print and go on looping.
    ASSERT_TRUE(h.host
                    .Compile(QStringLiteral("procedure Dongu(Sender: TObject);\nbegin\n"
                                            "  while True do try Tick; except Print('yakalandı'); end;\nend;\n"
                                            "procedure Bagla; begin SetEventMethod(Btn, 'OnClick', 'Dongu'); end;\n"))
                    .Compile);
    // Compiling binds nothing; the event is set when Bagla runs.
    h.host.PSScript().ExecuteFunction({}, QStringLiteral("Bagla"));
    button->Click();
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(reported, QStringList{QStringLiteral("Script stopped")});
    EXPECT_TRUE(h.out.isEmpty()); // no handler of the script caught the stop
}

// The host is built by hand on the heap because the script's own handler deletes it in the middle
// of the run. The test passes if Click returns at all, the pointer is cleared and nothing is
// reported.
TEST(HostStop, AHostFreedByItsOwnHandlerEndsTheRunWithoutAReport) {
    TempProgramFolder folder;
    general::TRyGenelCmp genel;
    vcl::TForm form;
    auto* button = new vcl::TButton(&form, &form);
    QStringList reported;
    // QPointer becomes null when the object is deleted, which is what the check after the click
    // reads.
    QPointer<TRyPascalScript> host = new TRyPascalScript;
    host->SetComponent(&genel, nullptr);
    host->FRegisterAllClass = true;
    host->OnException = [&reported](const QString& text) { reported << text; };
    // After the delete the function uses none of its captures and nothing of the host; it just
    // returns an empty value.
    host->PSScript().AddFunction(QStringLiteral("procedure Kapat;"), [&host](pascal::NativeCall&) {
        delete host.data();
        return pascal::Value();
    });
    host->AddVariableObject(QStringLiteral("Btn"), QStringLiteral("TButton"), button);
    // The loop has no exit and its except block is empty, so the run can end only because the host
    // is gone.
    ASSERT_TRUE(host->Compile(QStringLiteral("procedure Tikla(Sender: TObject); begin\n"
                                             "  while True do try Kapat; except end;\nend;\n"
                                             "procedure Bagla; begin SetEventMethod(Btn, 'OnClick', 'Tikla'); end;\n"))
                    .Compile);
    host->PSScript().ExecuteFunction({}, QStringLiteral("Bagla"));
    button->Click();
    EXPECT_FALSE(host);
    EXPECT_TRUE(reported.isEmpty());
    button->Click(); // the handler's script is gone: nothing runs
}

// ---- the debug catalogue ----

TEST(HostCatalogue, RoutinesAndConstantsAreListedInTheOrderOfRegistration) {
    // Builds a fresh host for each call, so two calls compare two separate compiles. An empty
    // script is enough to fill the list.
    auto catalogue = [] {
        LibraryHost h;
        h.host.FDebugMode = true;
        // An ASSERT would return without a value, which a lambda with a result does not allow,
        // hence EXPECT.
        EXPECT_TRUE(h.host.Compile(QString()).Compile);
        QStringList routines, constants;
        for (const auto& op : h.host.FOperationList) {
            // Functions and procedures go into one list, so their order relative to each other is
            // checked too. Names are upper-cased because Pascal ignores case.
            if (op->OpType == opFunction || op->OpType == opProcedure) routines << op->MethodName.toUpper();
            if (op->OpType == opConst) constants << op->ConstName.toUpper();
        }
        return std::make_pair(routines, constants);
    };
    const auto [routines, constants] = catalogue();
    // host routines that no import declares before them keep the order of their table
    const QStringList hostOnly = {
        QStringLiteral("SAYIYUVARLA"),     QStringLiteral("RYFRAC"),       QStringLiteral("RYIN"),
        QStringLiteral("GETMACHINE"),      QStringLiteral("NUMARAURET"),   QStringLiteral("PROGRAMDIZINI"),
        QStringLiteral("DELETEDIRECTORY"), QStringLiteral("WEBTO"),        QStringLiteral("MESAJBILGI"),
        QStringLiteral("QUERYCREATE"),     QStringLiteral("DATASETCLONE"), QStringLiteral("GETPARENTFORM"),
        QStringLiteral("SETEVENTMETHOD"),  QStringLiteral("PCHARTOSTR"),   QStringLiteral("SENDSCRIPTMESSAGE"),
        QStringLiteral("HANDLE")};
    // and so do the class recorder's standard constants
    const QStringList standard = {QStringLiteral("CRDEFAULT"),     QStringLiteral("CRNONE"),
                                  QStringLiteral("CRSIZEALL"),     QStringLiteral("MAXCUSTOMCOLORS"),
                                  QStringLiteral("MBYESNOCANCEL"), QStringLiteral("IDOK"),
                                  QStringLiteral("MB_ICONHAND"),   QStringLiteral("MB_DEFBUTTON4")};
    // Checks that the names appear in this order, not that they are neighbours: positions 5, 9, 20
    // pass, while 9 followed by 5 fails. Starting at -1 lets the first name sit at index 0. A
    // missing name gives -1, which is never greater than the last position, so it fails as well.
    for (const auto& [names, list] : {std::make_pair(hostOnly, routines), std::make_pair(standard, constants)}) {
        qsizetype at = -1;
        for (const QString& name : names) {
            const qsizetype next = list.indexOf(name);
            EXPECT_GT(next, at) << name.toStdString();
            at = next;
        }
    }
    // and the same on a second compile
    EXPECT_EQ(catalogue(), std::make_pair(routines, constants));
}

// ---- folders deleted to the trash ----

namespace {

// A home and data folder of our own, so that the desktop's trash is a folder of the test.
struct TrashHome {
    // Declared first because both variables below are initialized from its path, and therefore
    // also destroyed after them.
    QTemporaryDir dir;
    ScopedEnv home{"HOME", dir.path()};
    // The freedesktop trash lives in the Trash folder under this directory, so here it is
    // data/Trash inside the temporary folder.
    ScopedEnv data{"XDG_DATA_HOME", dir.path() + "/data"};
    // Creates name/alt/not.txt and returns the path of the outer folder. The nested file shows
    // whether a whole tree was moved or kept. The file is closed when f goes out of scope, before
    // the caller can delete anything.
    QString folder(const QString& name) const {
        const QString path = dir.path() + u'/' + name;
        QDir().mkpath(path + QStringLiteral("/alt"));
        QFile f(path + QStringLiteral("/alt/not.txt"));
        f.open(QIODevice::WriteOnly);
        f.write("kayıt");
        return path;
    }
};

} // namespace

TEST(HostFolders, DeleteDirectoryMovesToTheTrashOnlyWhenAsked) {
    // Made before the host, so the changed environment is in place for whatever the host does.
    TrashHome home;
    LibraryHost h;
    const QString kept = home.folder(QStringLiteral("Geri"));
    const QString gone = home.folder(QStringLiteral("Sil"));
    // Both paths are filled in by one arg call, so a percent sign in the first path is not taken
    // for a placeholder. They land inside quoted Pascal strings and so must not contain an
    // apostrophe.
    const QStringList out = h.run(QString(), QStringLiteral("Print(BoolToStr(DeleteDirectory('%1', True), True));\n"
                                                            "Print(BoolToStr(DeleteDirectory('%2', False), True));")
                                                 .arg(kept, gone));
    EXPECT_EQ(out, (QStringList{QStringLiteral("True"), QStringLiteral("True")}));
    EXPECT_FALSE(QFileInfo::exists(kept));
    EXPECT_FALSE(QFileInfo::exists(gone));
    // A trashed item has two parts: the content under files and a record of its origin under info.
    // Sil, deleted with False, must not show up there.
    const QString trash = home.dir.path() + QStringLiteral("/data/Trash");
    EXPECT_TRUE(QFileInfo::exists(trash + QStringLiteral("/files/Geri/alt/not.txt")));
    EXPECT_TRUE(QFileInfo::exists(trash + QStringLiteral("/info/Geri.trashinfo")));
    EXPECT_FALSE(QFileInfo::exists(trash + QStringLiteral("/files/Sil")));
}

// With no usable trash, a call that asks for it has to answer False and leave the folder whole,
// rather than fall back to deleting for good.
TEST(HostFolders, WithoutATrashNothingIsDeleted) {
    TrashHome home;
    // a file where the trash folder would go: no trash can be made
    QDir().mkpath(home.dir.path() + QStringLiteral("/data"));
    QFile blocker(home.dir.path() + QStringLiteral("/data/Trash"));
    // Without this file the trash could be created after all, and the checks below would be about
    // a different case.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    LibraryHost h;
    const QString folder = home.folder(QStringLiteral("Kalsin"));
    const QStringList out =
        h.run(QString(), QStringLiteral("Print(BoolToStr(DeleteDirectory('%1', True), True));").arg(folder));
    EXPECT_EQ(out, QStringList{QStringLiteral("False")});
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/alt/not.txt")));
}
