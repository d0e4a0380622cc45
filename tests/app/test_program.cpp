// The program itself does what the tests of its start-up check: its self-check reports the same as this test
// program after the same start-up, and its main window comes up and paints.
#include "app/startup/Startup.h"

#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct ProgramRun {
    int exitCode = -1;
    QStringList lines;
    QByteArray errors;
};

// Runs the program with MIRLET_STARTUP_CHECK=check in the program folder `home`, with `extra` added to its
// environment.
ProgramRun RunProgram(const QString& home, const QString& check, const QProcessEnvironment& extra = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("MIRLET_HOME"), home);
    env.insert(QStringLiteral("MIRLET_DRIVES"), QString());
    env.insert(QStringLiteral("MIRLET_TEST_MESSAGES"), QStringLiteral("stdout"));
    env.insert(QStringLiteral("MIRLET_STARTUP_CHECK"), check);
    env.remove(QStringLiteral("MIRLET_REGISTRY"));
    env.insert(extra);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(MIRLET_SETUP_PATH), {});
    ProgramRun r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << "the program did not end";
        return r;
    }
    r.errors = p.readAllStandardError();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << r.errors.toStdString();
    r.exitCode = p.exitCode();
    r.lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    return r;
}

} // namespace

TEST(StartupProgram, ItsStartUpLeavesWhatTheTestedStartUpLeaves) {
    ASSERT_TRUE(QFileInfo::exists(QStringLiteral(MIRLET_SETUP_PATH)));
    TempProgramFolder folder;
    const ProgramRun r = RunProgram(folder.home(), QStringLiteral("report"));
    EXPECT_EQ(r.exitCode, 0);
    const QStringList here = startup::StartupReport();
    EXPECT_EQ(r.lines, here) << r.lines.join(u'\n').toStdString();
    for (const char* line : {"soap ports: 13", "soap classes: 1197", "report functions: STRINGREPLACE YAZIILE",
                             "locale: tr_TR", "qt texts: Tamam", "native dialogs: off"})
        EXPECT_TRUE(r.lines.contains(QString::fromUtf8(line))) << line;
    EXPECT_GE(r.lines.filter(QStringLiteral("seam ")).size(), 20);
    EXPECT_TRUE(r.lines.filter(QStringLiteral(": missing")).isEmpty());
}

TEST(StartupProgram, WithALanguageFileQtKeepsItsOwnLocaleAndTexts) {
    TempProgramFolder folder;
    ASSERT_TRUE(QDir().mkpath(folder.home()));
    QFile language(folder.home() + QStringLiteral("language.lng"));
    ASSERT_TRUE(language.open(QIODevice::WriteOnly));
    language.write("\r\nİptal=Cancel\r\n");
    language.close();
    const ProgramRun r = RunProgram(folder.home(), QStringLiteral("report"));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(r.lines.contains(QStringLiteral("locale: tr_TR"))) << r.lines.join(u'\n').toStdString();
    EXPECT_TRUE(r.lines.contains(QStringLiteral("qt texts: OK")));
    EXPECT_TRUE(r.lines.contains(QStringLiteral("native dialogs: on")));
    EXPECT_TRUE(r.lines.contains(QStringLiteral("soap classes: 1197")));
}

// The main window comes up after the start-up (no message before it) and paints; the program then ends by itself.
TEST(StartupProgram, ItsMainWindowPaintsAfterTheStartUp) {
    TempProgramFolder folder;
    const ProgramRun r = RunProgram(folder.home(), QStringLiteral("paint"));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.lines, QStringList{QStringLiteral("painted")});
}

// A main window that cannot be made whole is never left on the screen dead: the program says in Turkish what is
// wrong and ends, or it goes on without what it cannot have.
TEST(StartupProgram, ASettingsFileThatIsAFolderIsToldAndTheProgramEnds) {
    TempProgramFolder folder;
    ASSERT_TRUE(QDir().mkpath(folder.home() + QStringLiteral("settings.ini")));
    const ProgramRun r = RunProgram(folder.home(), QStringLiteral("paint"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.lines.contains(QStringLiteral("painted")));
    const QString text = r.lines.join(u'\n');
    EXPECT_TRUE(r.lines.value(0).startsWith(QStringLiteral("MessageBox["))) << text.toStdString();
    EXPECT_EQ(r.lines.filter(QStringLiteral("MessageBox[")).size(), 1) << text.toStdString();
    const QStringList parts{QStringLiteral("Ayar dosyası okunamadı"), folder.home() + QStringLiteral("settings.ini"),
                            QStringLiteral("klasör"), QStringLiteral("Program kapatılacak.")};
    for (const QString& part : parts)
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
}

TEST(StartupProgram, WithoutRoomForItsIniFolderTheMainWindowStillComesUpWhole) {
    TempProgramFolder folder;
    ASSERT_TRUE(QDir().mkpath(folder.home()));
    QFile blocker(folder.home() + QStringLiteral("Settings")); // a file where the settings folder would go
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const ProgramRun r = RunProgram(folder.home(), QStringLiteral("paint"));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.lines, QStringList{QStringLiteral("painted")});
}

// Libraries only some work needs (mail, databases, archives, spreadsheets, barcodes, metafiles, ciphers, pictures
// in formats other than PNG) are opened with that work: up to its first painted window the program loads none of
// them. The loader lists what it loads.
TEST(StartupProgram, ItsWindowPaintsWithoutTheLibrariesOfWorkNotDone) {
    TempProgramFolder folder;
    QProcessEnvironment loader;
    loader.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    const ProgramRun r = RunProgram(folder.home(), QStringLiteral("paint"), loader);
    EXPECT_EQ(r.exitCode, 0);
    const QByteArray& loaded = r.errors;
    ASSERT_TRUE(loaded.contains("libQt6Widgets")) << "the loader listed nothing";
    for (const char* lib : {"libcurl", "libfbclient", "libsqlite3", "libodbc", "libzip", "libxlsxwriter", "libzint",
                            "libwmf", "libemf2svg", "libQt6Svg", "libcrypto", "/imageformats/"})
        EXPECT_FALSE(loaded.contains(lib)) << lib;
}
