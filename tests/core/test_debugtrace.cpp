/*
 * Checks the debug trace from switch to output: posted messages and the signals SIGUSR1 and
 * SIGUSR2 turn it on and off, and DebugTrace cuts long texts into framed pieces. The fixture puts
 * its own debug output handler in place, so what DebugTrace emits lands in a list the tests
 * compare. After a message or signal the tests run the event loop before they look. The last test
 * starts this same program as a child process to try the switch outside the fixture.
 */
#include "core/RyDebugViewerLib.h"
#include "platform/vcl/Messages.h"
#include "platform/win/Shell.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>

using namespace core;

namespace {
class DebugTraceTest : public ::testing::Test {
protected:
    QStringList out;
    win::DebugOutputHandler previous;
    void SetUp() override {
        // Must come before a test raises a signal: by default SIGUSR1 and SIGUSR2 end the process.
        InstallDebugTraceSwitch();
        SetDebugTraceEnabled(false);
        previous = win::SetDebugOutputHandler([this](const QString& s) { out << s; });
    }
    void TearDown() override {
        // The handler set in SetUp holds `this`, so it has to be gone before the fixture is
        // destroyed.
        win::SetDebugOutputHandler(previous);
        SetDebugTraceEnabled(false);
    }
    void Pump() {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};
} // namespace

TEST_F(DebugTraceTest, MessagesSwitchTheTraceOnAndOff) {
    DebugTrace(QStringLiteral("x"), QStringLiteral("S"));
    EXPECT_TRUE(out.isEmpty());
    vcl::PostMessage(qApp, WM_DEBUGTRACE_ON);
    Pump();
    DebugTrace(QStringLiteral("x"), QStringLiteral("S"));
    EXPECT_EQ(out, QStringList{QStringLiteral("S:x")});
    vcl::PostMessage(qApp, WM_DEBUGTRACE_OFF);
    Pump();
    DebugTrace(QStringLiteral("y"));
    EXPECT_EQ(out.size(), 1);
}

TEST_F(DebugTraceTest, SignalsFromTheSameUserSwitchIt) {
    ::raise(SIGUSR1);
    QElapsedTimer t;
    t.start();
    // Runs the event loop until the signal has had its effect, for at most five seconds; the check
    // after the loop tells success from a time-out.
    while (!DebugTraceEnabled() && t.elapsed() < 5000)
        Pump();
    EXPECT_TRUE(DebugTraceEnabled());
    ::raise(SIGUSR2);
    t.restart();
    while (DebugTraceEnabled() && t.elapsed() < 5000)
        Pump();
    EXPECT_FALSE(DebugTraceEnabled());
}

TEST_F(DebugTraceTest, ChunkFrames) {
    SetDebugTraceEnabled(true);
    struct Case {
        int length;
        QStringList markers;
        QList<int> sizes;
    };
    // Up to 500 characters go out plain. 501 makes an opening frame of 500 and a closing one of 1;
    // 1200 also needs a middle frame: 500 + 500 + 200.
    const Case cases[] = {
        {500, {}, {500}},
        {501, {"RYPARSESTR", "RYPARSEEND"}, {500, 1}},
        {1200, {"RYPARSESTR", "RYPARSECON", "RYPARSEEND"}, {500, 500, 200}},
    };
    for (const Case& c : cases) {
        out.clear();
        DebugTrace(QString(c.length, QLatin1Char('a')));
        ASSERT_EQ(out.size(), c.sizes.size()) << c.length;
        if (c.markers.isEmpty()) {
            EXPECT_EQ(out[0].size(), c.length);
            continue;
        }
        QString id;
        for (int i = 0; i < out.size(); ++i) {
            // The fields are the marker, a number counted from 1, a 32-character id shared by the
            // frames of one text, and the piece itself.
            const QStringList f = out[i].split(QStringLiteral("|*_*|"));
            ASSERT_EQ(f.size(), 4);
            EXPECT_EQ(f[0], c.markers[i]);
            EXPECT_EQ(f[1], QString::number(i + 1));
            EXPECT_EQ(f[2].size(), 32);
            if (i == 0) id = f[2];
            EXPECT_EQ(f[2], id);
            EXPECT_EQ(f[3].size(), c.sizes[i]);
        }
    }
    out.clear();
    // A prefix of blanks counts as none, so no colon is put before the text.
    DebugTrace(QStringLiteral("t"), QStringLiteral("   "));
    EXPECT_EQ(out, QStringList{QStringLiteral("t")});
    out.clear();
    DebugTrace(QString());
    EXPECT_TRUE(out.isEmpty());
}

// Run in a child process by OnceInstalledItsSignalsSwitchTheTraceAndDoNotEndTheProgram: the switch installed as
// the program's start-up installs it.
TEST(DebugTraceStart, Child) {
    if (!qEnvironmentVariableIsSet("DEBUGTRACE_START_CHILD")) GTEST_SKIP() << "runs only as a child process";
    InstallDebugTraceSwitch();
    ASSERT_FALSE(DebugTraceEnabled());
    ::raise(SIGUSR1);
    ASSERT_TRUE(QTest::qWaitFor([] { return DebugTraceEnabled(); }, 30000));
    std::printf("trace on\n");
    ::raise(SIGUSR2);
    ASSERT_TRUE(QTest::qWaitFor([] { return !DebugTraceEnabled(); }, 30000));
    std::printf("trace off\n");
    std::fflush(stdout);
}

TEST(DebugTraceStart, OnceInstalledItsSignalsSwitchTheTraceAndDoNotEndTheProgram) {
    QProcess child;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("DEBUGTRACE_START_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(e);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The filter keeps the child from running this test too, which would start further children.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=DebugTraceStart.Child")});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString out = QString::fromUtf8(child.readAll());
    // A signal left at its default action would end the child and show here as a crash exit.
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << out.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QLatin1String("trace on\ntrace off\n"))) << out.toStdString();
}
