// The embedded Firebird engine and the signals that end a program.
#include "platform/db/Driver.h"
#include "support/firebird/FirebirdFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <atomic>
#include <chrono>
#include <csignal>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// A connection a child leaves open when it exits.
db::Connection* g_leftOpen = nullptr;

namespace {

// Set in a child: taking SIGTERM is slow, as on a busy machine. The client library starts its signal thread just
// before it takes the signals, and that thread then runs before the library has set what it waits on.
std::atomic<bool> g_slowSigterm{false};

} // namespace

// Every sigaction of this program passes here, the client library's too.
extern "C" int sigaction(int sig, const struct sigaction* action, struct sigaction* old) {
    using Next = int (*)(int, const struct sigaction*, struct sigaction*);
    static const auto next = reinterpret_cast<Next>(dlsym(RTLD_NEXT, "sigaction"));
    if (sig == SIGTERM && action && g_slowSigterm.load()) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return next(sig, action, old);
}

namespace {

// A program ended by a signal at the wrong moment could leave the engine's shared lock files locked, and every other
// program that uses them would then wait for ever: each child keeps them in a folder of its own, which the test that
// started it removes.
QString LockFoldersOf(const pid_t test) {
    return QDir::tempPath() + QStringLiteral("/mirlet-fblock-signals-%1").arg(test);
}

void UseLockFolderOfItsOwn() {
    const QString dir = LockFoldersOf(::getppid()) + QStringLiteral("/%1").arg(::getpid());
    QDir().mkpath(dir);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(dir));
}

struct ChildLockFolders {
    ~ChildLockFolders() { QDir(LockFoldersOf(::getpid())).removeRecursively(); }
};

// Attaches to a new database, sends the signal to itself with the attachment open, and goes on.
void SignalItselfWithAnOpenAttachment(const int sig, const bool slowSigterm) {
    // As in a program started from a terminal (one started in the background ignores SIGINT).
    std::signal(sig, SIG_DFL);
    g_slowSigterm = slowSigterm;
    UseLockFolderOfItsOwn();
    fbtest::FirebirdDatabase database;
    const auto connection = database.connect();
    // The files go now: the end by the signal leaves no destructor to remove them.
    QDir(QFileInfo(database.path()).path()).removeRecursively();
    ::kill(::getpid(), sig);
    // Only a guard against a program that goes on.
    for (int i = 0; i < 6000; ++i)
        QThread::msleep(10);
    std::_Exit(connection->isOpen() ? 0 : 1);
}

} // namespace

// The engine closes its attachments, and the program ends by the signal.
TEST(FirebirdSignalsDeathTest, SigtermEndsAProgramWithAnOpenAttachment) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ChildLockFolders lockFolders;
    EXPECT_EXIT(SignalItselfWithAnOpenAttachment(SIGTERM, false), ::testing::KilledBySignal(SIGTERM), "");
}

TEST(FirebirdSignalsDeathTest, SigintEndsAProgramWithAnOpenAttachmentBySigint) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ChildLockFolders lockFolders;
    EXPECT_EXIT(SignalItselfWithAnOpenAttachment(SIGINT, false), ::testing::KilledBySignal(SIGINT), "");
}

// The client library's own signal thread has ended before any signal came (it found nothing to wait on).
TEST(FirebirdSignalsDeathTest, SignalsEndTheProgramWhenTheLibrarysSignalThreadEndedEarly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ChildLockFolders lockFolders;
    EXPECT_EXIT(SignalItselfWithAnOpenAttachment(SIGTERM, true), ::testing::KilledBySignal(SIGTERM), "");
    EXPECT_EXIT(SignalItselfWithAnOpenAttachment(SIGINT, true), ::testing::KilledBySignal(SIGINT), "");
}

// The signal comes while the program ends by itself, its attachment open: the engine is shut down on the way out
// and the library then goes, so the end by the signal calls into it no more and lets the exit finish. The program
// ends by its exit or by the signal, whenever the signal comes.
TEST(FirebirdSignalsDeathTest, SigtermWhileTheProgramExitsEndsItByItsExitOrTheSignal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ChildLockFolders lockFolders;
    const auto exitOrSigterm = [](const int status) {
        return (WIFEXITED(status) && WEXITSTATUS(status) == 0) || (WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    };
    for (int delayUs = 0; delayUs <= 5500; delayUs += 500) {
        EXPECT_EXIT(
            {
                std::signal(SIGTERM, SIG_DFL);
                UseLockFolderOfItsOwn();
                fbtest::FirebirdDatabase database;
                auto connection = database.connect();
                QDir(QFileInfo(database.path()).path()).removeRecursively();
                const pid_t self = ::getpid();
                std::thread([self, delayUs] {
                    std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
                    ::kill(self, SIGTERM);
                }).detach();
                // Left open, as a program that ends without closing its connection (still reachable, so no leak).
                g_leftOpen = connection.release();
                std::exit(0);
            },
            exitOrSigterm, "")
            << "signal after " << delayUs << " us";
    }
}

namespace {

std::atomic<int> g_handledSigterm{0};

void HandleSigterm(int) {
    ++g_handledSigterm;
}

// What the program has for the signal: ignored, its handler, or another's.
enum class Action { Ignored, Handled, Other };

Action ActionOf(const int sig) {
    struct sigaction current {};
    sigaction(sig, nullptr, &current);
    if (current.sa_handler == SIG_IGN) return Action::Ignored;
    return current.sa_handler == &HandleSigterm ? Action::Handled : Action::Other;
}

} // namespace

// A program that ignores SIGINT (one started in the background) and handles SIGTERM itself keeps both as they are once
// it has attached: the signals reach what the program set, and the engine goes on serving it.
TEST(FirebirdSignalsDeathTest, SignalsTheProgramIgnoresOrHandlesStaySo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ChildLockFolders lockFolders;
    EXPECT_EXIT(
        {
            std::signal(SIGINT, SIG_IGN);
            std::signal(SIGTERM, &HandleSigterm);
            UseLockFolderOfItsOwn();
            int failed = 0;
            {
                fbtest::FirebirdDatabase database;
                const auto connection = database.connect();
                if (ActionOf(SIGINT) != Action::Ignored) failed |= 1;
                if (ActionOf(SIGTERM) != Action::Handled) failed |= 2;
                ::raise(SIGINT);
                ::raise(SIGTERM);
                if (g_handledSigterm.load() != 1) failed |= 4;
                auto transaction = connection->createTransaction({});
                transaction->start();
                const auto statement = connection->createStatement(transaction.get());
                statement->prepare(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
                statement->execute({});
                if (!statement->fetch() || statement->getInt(0) != 1) failed |= 8;
                transaction->commit();
            }
            std::_Exit(failed);
        },
        ::testing::ExitedWithCode(0), "");
}

// A child forked after the attachment, which has not the parent's threads, ends by SIGTERM as any program.
TEST(FirebirdSignalsDeathTest, SigtermEndsAChildForkedAfterTheAttachment) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ChildLockFolders lockFolders;
    EXPECT_EXIT(
        {
            std::signal(SIGTERM, SIG_DFL);
            UseLockFolderOfItsOwn();
            fbtest::FirebirdDatabase database;
            const auto connection = database.connect();
            QDir(QFileInfo(database.path()).path()).removeRecursively();
            const pid_t child = ::fork();
            if (child == 0) {
                // Only a guard against a child that goes on.
                for (int i = 0; i < 2000; ++i)
                    QThread::msleep(10);
                std::_Exit(0);
            }
            ::kill(child, SIGTERM);
            int status = 0;
            ::waitpid(child, &status, 0);
            std::_Exit(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
