/*
 * Checks the steps the program takes as it starts: comparing its built-in version with the stamp
 * in the executable, refusing to go on if they differ, making the window caption and loading
 * Turkish texts for Qt's own buttons. Most tests call these functions directly, with small
 * executables that the fixture writes. One runs the real program on a copy whose stamp was cut
 * out.
 */
#include "InstallerFixture.h"

#include "installer/AnaFormArayuz.h"
#include "installer/ProgramBaslangic.h"
#include "platform/vcl/Dialogs.h"

#include "support/ScopedSeam.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

using namespace installer;

namespace {

class Startup : public InstallerMachine {};

// The built-in text is cut to 8 characters, and then the digits of both sides are compared as
// numbers. "s9.02.04107" is cut to "s9.02.04" and gives 90204, as "9.0.204" does; "s9.02.0" gives
// 9020 and differs. A stamp without digits counts as 0.
TEST_F(Startup, StartsOnlyWhenTheDigitsOfBothVersionsAgree) {
    const struct {
        const char* builtIn;
        const char* stamp; // nullptr: the executable has no version stamp
        bool starts;
    } cases[] = {
        {"s9.02.04", "9.02.04", true},    {"s9.02.04", "9.0.204", true}, // only the digits count
        {"s9.02.04", "9.02.05", false},   {"s9.02.04", "9.02.03", false},
        {"s9.02.04", nullptr, false},     {"s9.02.04", "beta", false}, // no digits: 0
        {"s9.02.04b07", "9.02.04", true},                              // a beta text: its first 8 characters
        {"s9.02.04107", "9.02.04", true},                              // digits past the 8th character play no part
        {"s9.02.0", "9.02.04", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.builtIn) + " / " + (c.stamp ? c.stamp : "(none)"));
        // The counter gives each case a folder of its own, so that no case meets the executable of
        // another.
        const QString exe = tmp.filePath(QStringLiteral("exe%1/MirletSetup").arg(n++));
        Exe(exe, c.stamp);
        EXPECT_EQ(VersionCheck(QString::fromUtf8(c.builtIn), exe), c.starts);
    }
    // A file that does not exist is treated like one without a stamp: the program does not start.
    EXPECT_FALSE(VersionCheck(QStringLiteral("s9.02.04"), tmp.filePath(QStringLiteral("missing"))));
}

TEST_F(Startup, AMismatchShowsThePlainMessageOnce) {
    QStringList shown;
    // Puts the former message function back when the test leaves its scope, also after a failed
    // check.
    const ScopedSeam box(vcl::SetMessageBoxFunc, [&](const QString& text, const QString&, unsigned flags) {
        shown << text;
        EXPECT_EQ(flags, vcl::MB_OK);
        return vcl::IDOK;
    });
    const QString good = tmp.filePath(QStringLiteral("good/MirletSetup"));
    const QString bad = tmp.filePath(QStringLiteral("bad/MirletSetup"));
    // These stamps are tied to ProgramSurumMetni, now s9.02.04; when that text changes, the good
    // one must change with it.
    Exe(good, "9.02.04");
    Exe(bad, "9.02.05");
    // The matching pair goes first, so that the empty list proves a good start is silent and the
    // one entry afterwards comes from the mismatch.
    EXPECT_TRUE(BaslangicKontrolu(ProgramSurumMetni(), good));
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_FALSE(BaslangicKontrolu(ProgramSurumMetni(), bad));
    EXPECT_EQ(shown, QStringList{QStringLiteral("Exe versiyonları uyuşmuyur")});
}

// Exactly 11 characters make a beta text: the first 8 stay and the last two go into the suffix, so
// "s9.02.04b07" ends in "(Beta-07)". With 10 or 12 characters the rest is dropped without a
// suffix.
TEST_F(Startup, CaptionCarriesTheBetaSuffixOfAnElevenCharacterText) {
    const struct {
        const char* text;
        const char* caption;
    } cases[] = {
        {"s9.02.04", "KORVENTA Mirlet Kurulum s9.02.04"},
        {"s9.02.04b07", "KORVENTA Mirlet Kurulum s9.02.04 (Beta-07)"},
        {"s9.02.04b7", "KORVENTA Mirlet Kurulum s9.02.04"},   // 10 characters
        {"s9.02.04b071", "KORVENTA Mirlet Kurulum s9.02.04"}, // 12 characters
    };
    for (const auto& c : cases)
        EXPECT_EQ(AnaFormBasligi(QString::fromUtf8(c.text)), QString::fromUtf8(c.caption)) << c.text;
    EXPECT_EQ(AnaFormBasligi(ProgramSurumMetni()), QStringLiteral("KORVENTA Mirlet Kurulum s9.02.04"));
}

// The program itself: without its version stamp it says so and ends.
TEST_F(Startup, TheProgramWithoutItsVersionStampEndsWithTheMessage) {
    const QString program = QStringLiteral(MIRLET_SETUP_PATH);
    ASSERT_TRUE(QFileInfo::exists(program));
    const QString copy = tmp.filePath(QStringLiteral("MirletSetup"));
    // Needs objcopy on the machine. It writes a new file, so the built program keeps its stamp.
    ASSERT_EQ(QProcess::execute(QStringLiteral("objcopy"), {QStringLiteral("--remove-section"),
                                                            QStringLiteral(".note.mirlet.version"), program, copy}),
              0);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Makes the program print its message boxes to standard output, where they can be compared and
    // need no click.
    env.insert(QStringLiteral("MIRLET_TEST_MESSAGES"), QStringLiteral("stdout"));
    p.setProcessEnvironment(env);
    p.start(copy, {});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    // Refusing to start is still an orderly end, with exit code 0.
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
              QStringLiteral("MessageBox[MirletSetup]: Exe versiyonları uyuşmuyur"));
}

// Qt's own texts (standard buttons of message boxes and dialogs) follow the interface: Turkish unless a
// language file lies beside the program.
TEST_F(Startup, QtsOwnTextsAreTurkishWhileTheInterfaceIsTurkish) {
    // Creates a new box at each call, so that the button texts come from the translators installed
    // at that moment.
    auto buttons = []() -> QString {
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        return box.button(QMessageBox::Ok)->text() + u'|' + box.button(QMessageBox::Cancel)->text();
    };
    // The English texts are the starting point; if a translation were already installed, the cases
    // below would prove nothing.
    ASSERT_EQ(buttons(), QStringLiteral("OK|Cancel"));
    const struct {
        const char* name;
        bool languageFile;
        bool loaded;
        const char* buttons;
    } cases[] = {
        {"Turkish interface", false, true, "Tamam|İptal"},
        {"language file", true, false, "OK|Cancel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString language = home + QStringLiteral("/language.lng");
        QFile::remove(language);
        if (c.languageFile) {
            // The file is closed at the end of this block, so its text is on disk before the
            // translations are loaded.
            QFile f(language);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("\r\nİptal=Cancel\r\n");
        }
        std::unique_ptr<QTranslator> qt = QtCevirileriniYukle();
        EXPECT_EQ(qt != nullptr, c.loaded);
        EXPECT_EQ(buttons(), QString::fromUtf8(c.buttons));
        // Destroying a QTranslator also removes it from the application, so the buttons turn
        // English again. The caller must therefore keep the returned object for as long as the
        // Turkish texts are wanted.
        qt.reset();
        EXPECT_EQ(buttons(), QStringLiteral("OK|Cancel"));
    }
}

} // namespace
