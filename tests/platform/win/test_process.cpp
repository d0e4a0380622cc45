/*
 * Starts real child programs, splits Windows command lines into arguments, and checks where opened
 * addresses and debug text end up. StartAndWait returns the finished result, while StartNoWait
 * returns at once and hands the exit code to a callback that needs a running event loop. Program
 * paths and opened paths go through the drive map, which the tests set with ScopedEnv. The shell
 * and log handlers are process-wide, so a test that replaces one puts the old one back before its
 * own locals go.
 */
#include "platform/win/DriveMap.h"
#include "platform/win/Process.h"
#include "platform/win/Shell.h"
#include "support/ScopedEnv.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace win;

namespace {

QStringList ReadLines(const QString& path) {
    QFile f(path);
    // The marker keeps an unreadable file apart from an empty one, which gives no lines.
    if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<missing>")};
    QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    // Text that ends in a newline splits into one empty piece too many: "a\nb\n" gives "a", "b"
    // and "". One piece is dropped, so a real blank last line survives.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

TEST(Process, WaitKeepsTheEventLoopRunning) {
    int ticks = 0;
    QTimer timer;
    // At 100 ms, a two-second sleep leaves room for about 20 ticks; asking for 2 keeps the test
    // steady on a loaded machine.
    timer.setInterval(100);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();
    const ProcessResult r = StartAndWait(QStringLiteral("sleep"), {QStringLiteral("2")});
    timer.stop();
    EXPECT_TRUE(r.Started);
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_GE(ticks, 2); // a blocked loop gives none
}

TEST(Process, ExitCodesAndFailedStarts) {
    const ProcessResult seven =
        StartAndWait(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 7")});
    EXPECT_TRUE(seven.Started);
    EXPECT_EQ(seven.ExitCode, 7);
    EXPECT_FALSE(seven.Crashed);

    // $$ is the shell's own process id, so it ends itself with a signal it cannot catch. It then
    // has no exit code of its own, and Crashed is what tells the two endings apart.
    const ProcessResult killed =
        StartAndWait(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("kill -9 $$")});
    EXPECT_TRUE(killed.Started);
    EXPECT_TRUE(killed.Crashed);

    // A file newly written by QFile has no execute permission, so it exists but cannot be started.
    QTemporaryDir tmp;
    QFile notExecutable(tmp.filePath(QStringLiteral("setup.exe")));
    ASSERT_TRUE(notExecutable.open(QIODevice::WriteOnly));
    notExecutable.close();
    // Four ways to fail: a missing absolute path, a bare name the search does not find, a file
    // without execute permission, and a drive letter without a mapping. The last needs a drive map
    // that has no Q.
    for (const QString& program : {QStringLiteral("/nonexistent/mirlet-setup"), QStringLiteral("no-such-program-xyz"),
                                   notExecutable.fileName(), QStringLiteral("Q:\\unmapped\\setup.exe")}) {
        const ProcessResult r = StartAndWait(program, {});
        EXPECT_FALSE(r.Started) << program.toStdString();
        EXPECT_FALSE(r.ErrorText.isEmpty()) << program.toStdString();
        // A failed start is reported in the returned value, so a caller without a callback still
        // learns of it.
        const ProcessResult noWait = StartNoWait(program, {});
        EXPECT_FALSE(noWait.Started) << program.toStdString();
        EXPECT_FALSE(noWait.ErrorText.isEmpty()) << program.toStdString();
    }
}

// The script is found and run through Windows paths in the wrong letter case, yet its arguments
// must come through unchanged.
TEST(Process, ArgumentsArriveAsGivenAndDrivePathsAreMapped) {
    QTemporaryDir tmp;
    ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("Kurulum/Temp")));
    const QString script = tmp.filePath(QStringLiteral("Kurulum/Setup.sh"));
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The script writes its working folder first, then one argument per line. The quoted "$@"
    // keeps "a b" in one piece, and printf with %s leaves backslashes alone.
    f.write("#!/bin/sh\npwd > args.txt\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> args.txt; done\n");
    // Closing writes out the buffer; Linux also refuses to run a file that is still open for
    // writing.
    f.close();
    f.setPermissions(f.permissions() | QFile::ExeOwner);

    ScopedEnv env(DriveMapVariable, QStringLiteral("C=") + tmp.path());
    // A shell would split, expand or run several of these. The drive path inside /DIR= is expected
    // back as written: the program and the working folder are mapped, arguments are not.
    const QStringList args{QStringLiteral("/DIR=C:\\KORVENTA\\Mirlet9"),
                           QStringLiteral("a b"),
                           QStringLiteral("$HOME"),
                           QStringLiteral("\"q\""),
                           QStringLiteral(";"),
                           QStringLiteral("`id`"),
                           QStringLiteral("Şube")};
    const ProcessResult r =
        StartAndWait(QStringLiteral("C:\\KURULUM\\setup.sh"), args, QStringLiteral("C:\\kurulum\\temp"));
    ASSERT_TRUE(r.Started) << r.ErrorText.toStdString();
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(ReadLines(tmp.filePath(QStringLiteral("Kurulum/Temp/args.txt"))),
              QStringList{tmp.filePath(QStringLiteral("Kurulum/Temp"))} + args);
}

// The callback writes to finished and loop by reference, so both are declared before the start and
// outlive the wait.
TEST(Process, StartWithoutWaitingReportsTheExitCodeLater) {
    QEventLoop loop;
    ProcessResult finished;
    const ProcessResult started =
        StartNoWait(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 5")}, QString(),
                    [&](const ProcessResult& r) {
                        finished = r;
                        loop.quit();
                    });
    ASSERT_TRUE(started.Started);
    // The program's end is not known yet, so the code is -1 here; the real one, 5, comes with the
    // callback.
    EXPECT_EQ(started.ExitCode, -1);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit); // only a guard against hanging
    // A quit before exec has no effect, so the callback has to arrive from inside this loop.
    // Otherwise the guard ends it after 30 seconds and finished still holds its defaults.
    loop.exec();
    EXPECT_TRUE(finished.Started);
    EXPECT_EQ(finished.ExitCode, 5);
}

// Run under the leak checker, this shows what a start without waiting leaves behind when the program
// ends with no event loop after the started one (the self-update path ends right after the start).
TEST(ProcessDeathTest, StartWithoutWaitingLeavesNothingWhenNoLoopRuns) {
    // This style runs the test binary afresh for the child instead of carrying on from a bare
    // fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // With sh -c, the first argument after the script is $0, so each shell touches the file it is
    // given. The wait lasts at most 3000 times 10 ms, 30 seconds. Exit code 0 means both ran, 2
    // that one did not, and 3 that the callback ran although no loop did. std::exit does not
    // destroy locals, hence the explicit tmp.remove() and the direct destructor call on the
    // application.
    EXPECT_EXIT(
        {
            QTemporaryDir tmp;
            const QString detached = tmp.filePath(QStringLiteral("detached"));
            const QString watched = tmp.filePath(QStringLiteral("watched"));
            const QString touch = QStringLiteral("touch \"$0\"");
            const bool started =
                StartNoWait(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), touch, detached}).Started &&
                StartNoWait(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), touch, watched}, QString(),
                            [](const ProcessResult&) { std::_Exit(3); })
                    .Started;
            // Waits for both programs without an event loop; a guard ends the wait.
            for (int i = 0; i < 3000 && !(QFile::exists(detached) && QFile::exists(watched)); ++i)
                QThread::msleep(10);
            const bool ran = QFile::exists(detached) && QFile::exists(watched);
            tmp.remove();
            QThread::msleep(100); // lets the watched one end
            qApp->~QApplication();
            std::exit(started && ran ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
}

// Backslashes count as escapes only before a quote: in a\\\"b the first two give one backslash and
// the third makes the quote literal. An even number, as at the end of the /DIR value, is halved
// and the quote closes. A doubled quote inside quotes gives one quote and stays inside, so a"b"" c
// d is a single argument; outside quotes it opens and closes, so a""b is ab.
TEST(CommandLine, ParametersSplitByTheWindowsRules) {
    const struct {
        const char* line;
        QStringList args;
    } cases[] = {
        {R"("abc" d e)", {"abc", "d", "e"}},
        {R"(a\\b d"e f"g h)", {R"(a\\b)", "de fg", "h"}},
        {R"(a\\\"b c d)", {R"(a\"b)", "c", "d"}},
        {R"(a\\\\"b c" d e)", {R"(a\\b c)", "d", "e"}},
        {R"(a"b"" c d)", {R"(ab" c d)"}},
        {"", {}},
        {" \t ", {}},
        {R"("" a "")", {"", "a", ""}},
        {"a\tb  c ", {"a", "b", "c"}},
        {R"("unterminated arg)", {"unterminated arg"}},
        {R"(trailing\\ back\)", {R"(trailing\\)", R"(back\)"}},
        {R"(/DIR="C:\Program Files\\")", {R"(/DIR=C:\Program Files\)"}},
        {R"(/RUN=false /NOCANCEL /SILENT /MERGETASKS="!fbserver" /DIR="C:\KORVENTA\Mirlet9")",
         {"/RUN=false", "/NOCANCEL", "/SILENT", "/MERGETASKS=!fbserver", R"(/DIR=C:\KORVENTA\Mirlet9)"}},
        {R"(a""b "x""y")", {"ab", R"(x"y)"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitParameters(QString::fromUtf8(c.line)), c.args) << c.line;
}

// The first word ends at its closing quote or at a blank, and its backslashes stay as they are:
// "C:\dir\\" keeps both. The words after it follow the parameter rules, so a\"b becomes a"b.
TEST(CommandLine, ProgramNameHasNoEscapes) {
    const struct {
        const char* line;
        QStringList args;
    } cases[] = {
        {R"("C:\Program Files\Mirlet\viewer.exe" "%1")", {R"(C:\Program Files\Mirlet\viewer.exe)", "%1"}},
        {R"(C:\dir\app.exe /x "y z")", {R"(C:\dir\app.exe)", "/x", "y z"}},
        {R"("C:\dir\\" a\"b)", {R"(C:\dir\\)", R"(a"b)"}},
        {"  ", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitCommandLine(QString::fromUtf8(c.line)), c.args) << c.line;
}

TEST(Shell, OpenGoesThroughTheReplaceableHandler) {
    QList<QUrl> opened;
    // The handler refers to the local list, so the old one must be back before this test returns.
    const ShellOpenHandler old = SetShellOpenHandler([&](const QUrl& url) {
        opened << url;
        return true;
    });
    ScopedEnv env(DriveMapVariable, QStringLiteral("C=/srv/c"));
    EXPECT_TRUE(ShellOpen(QStringLiteral("https://www.example.com/urun?kod=MHS9&dil=tr")));
    EXPECT_TRUE(ShellOpen(QStringLiteral("C:\\Belgeler\\Kurulum Kılavuzu.pdf")));
    EXPECT_TRUE(ShellOpen(QStringLiteral("/tmp/klasör")));
    SetShellOpenHandler(old);
    // The indexing below needs three entries, so a wrong count stops the test here.
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://www.example.com/urun?kod=MHS9&dil=tr")));
    // The file need not exist: the drive is replaced and the unmatched rest is kept as written.
    EXPECT_EQ(opened[1], QUrl::fromLocalFile(QStringLiteral("/srv/c/Belgeler/Kurulum Kılavuzu.pdf")));
    EXPECT_EQ(opened[2], QUrl::fromLocalFile(QStringLiteral("/tmp/klasör")));
}

// Qt takes a plain function pointer as message handler, which cannot capture a local, so the lines
// are gathered in a global.
QStringList g_logged;
void CaptureLog(QtMsgType, const QMessageLogContext& context, const QString& text) {
    g_logged << QLatin1String(context.category) + u' ' + text;
}

TEST(Shell, DebugOutputGoesToItsLoggingCategoryOrTheReplacement) {
    g_logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(CaptureLog);
    // Switches the category's debug level on, so the result does not depend on the rules in force
    // outside the test.
    QLoggingCategory::setFilterRules(QStringLiteral("mirlet.debug=true"));
    OutputDebugString(QStringLiteral("iz: bağlantı koptu"));
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    // Comparing the whole list also shows that the text was logged once and nothing else came with
    // it.
    EXPECT_EQ(g_logged, QStringList{QStringLiteral("mirlet.debug iz: bağlantı koptu")});

    QStringList seen;
    // The replacement gets the bare text, without the category in front.
    const DebugOutputHandler old = SetDebugOutputHandler([&](const QString& text) { seen << text; });
    OutputDebugString(QStringLiteral("ikinci"));
    SetDebugOutputHandler(old);
    EXPECT_EQ(seen, QStringList{QStringLiteral("ikinci")});
}

} // namespace
