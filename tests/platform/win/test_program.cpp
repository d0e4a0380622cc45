#include "platform/win/Process.h"
#include "platform/win/Program.h"
#include "support/HangGuard.h"
#include "support/ScopedEnv.h"
#include "support/restartstub/RunLog.h"

#include <QFile>
#include <QList>
#include <QObject>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>

using namespace win;

// SIGUSR1 and SIGUSR2 arrive in order as on/off at the latest handler only, in its context's thread; while
// no context lives they neither end the process nor reach the next handler.
TEST(Program, TraceSignalsReachTheLatestHandlerWhileItsContextLives) {
    HangGuard guard("trace signals");
    QList<bool> first, second, third;
    auto context = std::make_unique<QObject>();
    ASSERT_TRUE(WatchTraceSignals(context.get(), [&](bool on) { first << on; }));
    ::raise(SIGUSR1);
    ::raise(SIGUSR2);
    ::raise(SIGUSR1);
    ProcessEventsUntil([&] { return first.size() >= 3; });
    EXPECT_EQ(first, (QList<bool>{true, false, true}));

    auto next = std::make_unique<QObject>();
    ASSERT_TRUE(WatchTraceSignals(next.get(), [&](bool on) { second << on; }));
    ::raise(SIGUSR2);
    ProcessEventsUntil([&] { return !second.isEmpty(); });
    EXPECT_EQ(second, QList<bool>{false});
    EXPECT_EQ(first.size(), 3);

    next.reset();
    ::raise(SIGUSR1);
    context.reset();
    QObject last;
    ASSERT_TRUE(WatchTraceSignals(&last, [&](bool on) { third << on; }));
    ::raise(SIGUSR2);
    ProcessEventsUntil([&] { return !third.isEmpty(); });
    EXPECT_EQ(third, QList<bool>{false});
    EXPECT_EQ(second.size(), 1);
    EXPECT_EQ(first.size(), 3);
}

// The restart starts a new copy without the arguments and ends the old one at once with code 0: its exit
// handlers never run, those of the new copy's normal end do.
TEST(Program, RestartStartsANewCopyAndEndsThisOneAtOnce) {
    HangGuard guard("restart");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath(QStringLiteral("runs.txt"));
    const ScopedEnv env("RESTARTSTUB_LOG", log);
    const auto lines = [&] { return runlog::Lines(log); };
    const ProcessResult first = StartAndWait(QStringLiteral(MIRLET_RESTARTSTUB), {QStringLiteral("once")});
    ASSERT_TRUE(first.Started) << first.ErrorText.toStdString();
    EXPECT_EQ(first.ExitCode, 0);
    ProcessEventsUntil([&] { return lines().size() >= 3; });
    EXPECT_EQ(lines(), (QByteArrayList{"run 1", "run 0", "exit handler"}));
}
