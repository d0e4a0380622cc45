/*
 * Runs downloads against a local HTTP or HTTPS server whose replies each test scripts: whole, cut
 * off, stalled, redirected or without a length. Data goes from the server into a temp file and
 * reaches the target only when the transfer has succeeded, so the tests look at both files after
 * each run. The fixture's callbacks record progress and errors together with the thread they came
 * on. Its environment variables set a short time-out and the trusted CA before a download starts.
 * DownloadWait blocks its caller while events go on being handled; TDownload::DownloadFile returns
 * at once and the object frees itself later.
 */
#include "core/HelperRy.h"
#include "core/UDownThread.h"
#include "support/FullDisk.h"
#include "support/HangGuard.h"
#include "support/ScopedEnv.h"
#include "support/http/HttpTestServer.h"
#include "support/http/TestCa.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

using core::TDownload;
using testhttp::HttpTestServer;
using testhttp::Reply;

namespace {

// A file that cannot be opened reads as empty, so tests that care about the difference ask
// QFile::exists as well.
QByteArray ReadFile(const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns nothing because ASSERT_TRUE can only be used in a function returning void.
void WriteBytes(const QString& name, const QByteArray& bytes) {
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

bool OnMainThread() {
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

// One call of the progress callback. The percent is widened from quint8 to int, which GoogleTest
// prints as a number rather than a character.
struct ProgressCall {
    qint64 total, count;
    int percent;
    bool mainThread;
};

class Download : public ::testing::Test {
protected:
    // The members below are already built when this runs, with the CA file's name in the
    // environment; a failure here keeps the test body from running without certificates.
    void SetUp() override { ASSERT_TRUE(testhttp::SharedTestCertificates(QStringLiteral("trusted")).ok()); }

    // The callback holds the fixture by `this` and appends without a lock, so the fixture must
    // outlive the download. The thread is noted inside the call, the only place where it can be
    // seen.
    core::TDownloadProgress Recorder() {
        return [this](qint64 total, qint64 count, quint8 percent) {
            progress.push_back({total, count, percent, OnMainThread()});
        };
    }
    core::TDownloadError ErrorRecorder() {
        return [this](const QString& message) {
            errors.push_back(message);
            // Once false it stays false: a single call from another thread is enough, whatever
            // calls follow.
            errorsOnMainThread = errorsOnMainThread && OnMainThread();
        };
    }

    // 400 ms lets the cases in which the server falls silent end quickly. A test that holds a
    // reply back and expects success must release it within that time.
    ScopedEnv timeout{"MIRLET_DOWNLOAD_TIMEOUT_MS", QStringLiteral("400")};
    ScopedEnv trustedCa{"MIRLET_CA_FILE", testhttp::SharedTestCertificates(QStringLiteral("trusted")).caFile};
    // Declared before `target`, whose initializer takes the folder's path; members are built in
    // the order of their declaration.
    QTemporaryDir dir;
    QString target = QDir(dir.path()).filePath(QStringLiteral("setup.exe"));
    HttpTestServer server;
    std::vector<ProgressCall> progress;
    QStringList errors;
    bool errorsOnMainThread = true;
};

TEST_F(Download, ProgressReachesTheMainThreadInOrderAndEndsAtTheTotal) {
    const qint64 size = 1024 * 1024 + 123;
    Reply reply = Reply::Generated(size);
    reply.chunkDelayMs = 2; // one chunk at a time, so the client sees many
    server.Route("/setup.exe", reply);

    ASSERT_TRUE(core::TUtils::DownloadFile(server.Url(QStringLiteral("/setup.exe")), target, Recorder()));

    EXPECT_EQ(ReadFile(target), testhttp::Pattern(0, size));
    EXPECT_FALSE(QFile::exists(TDownload::TempFileName(target)));
    ASSERT_GE(progress.size(), 2u);
    qint64 last = 0;
    for (const ProgressCall& call : progress) {
        EXPECT_TRUE(call.mainThread);
        EXPECT_EQ(call.total, size);
        // Strictly greater, starting from 0: neither an empty first report nor a repeated count
        // passes.
        EXPECT_GT(call.count, last);
        EXPECT_EQ(call.percent, TDownload::Percent(size, call.count));
        last = call.count;
    }
    EXPECT_EQ(progress.back().count, size);
    EXPECT_EQ(progress.back().percent, 100);
}

TEST_F(Download, FailuresRemoveTheTempFileAndKeepAnExistingTarget) {
    const qint64 size = 200000;
    // Announces 200000 bytes but closes the connection after 100000, so the client can tell the
    // body is incomplete.
    auto cut = Reply::Generated(size);
    cut.cutAfter = size / 2;
    auto stalled = Reply::Generated(size);
    stalled.holdAfter = size / 2; // never released: no data for longer than the time-out
    auto emptyError = Reply::Status(503);
    struct Case {
        const char* name;
        Reply reply;
        bool refused = false;
    };
    const std::vector<Case> cases = {
        {"connection closed half-way", cut},          {"status 404", Reply::Status(404, "no such file")},
        {"status 500", Reply::Status(500, "broken")}, {"status 503 without body", emptyError},
        {"server never answers", Reply::Silence()},   {"server stops half-way", stalled},
        {"connection refused", Reply(), true},
    };
    for (bool existing : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (existing ? ", with an earlier target" : ""));
            // All cases share one fixture, so what the previous one recorded or left on disk is
            // cleared first.
            progress.clear();
            errors.clear();
            QFile::remove(target);
            if (existing) WriteBytes(target, "earlier good setup");
            server.Route("/f.bin", c.reply);
            // The refused case goes to a port with no listener; the reply routed for it is not
            // asked for.
            const QString url = c.refused ? QStringLiteral("http://127.0.0.1:%1/f.bin").arg(testhttp::ClosedPort())
                                          : server.Url(QStringLiteral("/f.bin"));

            EXPECT_FALSE(TDownload::DownloadWait(url, target, Recorder(), ErrorRecorder(), false));

            EXPECT_FALSE(QFile::exists(TDownload::TempFileName(target)));
            if (existing)
                EXPECT_EQ(ReadFile(target), QByteArray("earlier good setup"));
            else
                EXPECT_FALSE(QFile::exists(target));
            // Exactly one report for each failure, whatever its kind. ASSERT rather than EXPECT,
            // since front() needs an element.
            ASSERT_EQ(errors.size(), 1);
            EXPECT_FALSE(errors.front().isEmpty());
            EXPECT_TRUE(errorsOnMainThread);
        }
    }
}

TEST_F(Download, TempFileThatCannotBeCreatedIsAFailure) {
    server.Route("/f.bin", Reply::Ok("body"));
    const QString inMissingFolder = QDir(dir.path()).filePath(QStringLiteral("no/such/folder/f.bin"));
    EXPECT_FALSE(TDownload::DownloadWait(server.Url(QStringLiteral("/f.bin")), inMissingFolder, nullptr,
                                         ErrorRecorder(), false));
    EXPECT_EQ(errors.size(), 1);
    // The temp file is created before any request goes out, so a target that cannot be written
    // costs the server nothing.
    EXPECT_TRUE(server.Requests().isEmpty());
}

// The file steps that fail tell the user in Turkish which file and why, in the system's words.
TEST_F(Download, FileFailuresAreToldInTurkish) {
    server.Route("/f.bin", Reply::Generated(200000));
    const QString inMissingFolder = QDir(dir.path()).filePath(QStringLiteral("no/such/folder/f.bin"));
    const QString aFolder = QDir(dir.path()).filePath(QStringLiteral("klasor"));
    // The subfolder keeps the folder from being empty, so it cannot simply be removed to make room
    // for the file.
    ASSERT_TRUE(QDir().mkpath(aFolder + QStringLiteral("/icinde")));
    struct Case {
        const char* what;
        QString target;
        bool limited; // a file-size limit, as on a full disk
        QString message;
    };
    const Case cases[] = {
        {"the folder is missing", inMissingFolder, false,
         QStringLiteral("\"%1\" dosyası oluşturulamadı. Dosya ya da klasör bulunamadı.").arg(inMissingFolder)},
        {"no room", target, true,
         QStringLiteral("\"%1\" dosyası yazılamadı. Dosya izin verilen boyutu aşıyor.").arg(target)},
        {"the name is a folder's", aFolder, false,
         QStringLiteral("\"%1\" dosyası oluşturulamadı. Bu ad bir klasöre ait.").arg(aFolder)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        errors.clear();
        // Optional, so that the limit exists only in the case that asks for it.
        std::optional<ScopedWriteLimit> limit;
        // 1000 bytes against a body of 200000: the file can be created, and it is a later write
        // that fails. This is why the message says "yazılamadı" (could not be written) and not
        // "oluşturulamadı" (could not be created).
        if (c.limited) limit.emplace(1000);
        EXPECT_FALSE(
            TDownload::DownloadWait(server.Url(QStringLiteral("/f.bin")), c.target, nullptr, ErrorRecorder(), false));
        // The limit ends here, ahead of the checks and the next case.
        limit.reset();
        EXPECT_EQ(errors, QStringList{c.message});
        EXPECT_FALSE(QFile::exists(TDownload::TempFileName(c.target)));
    }
}

TEST_F(Download, RedirectChainIsFollowed) {
    // The chain mixes relative and absolute addresses as well as the codes 302, 301 and 307, so
    // each kind has to be resolved against the hop before it.
    server.Route("/a", Reply::Redirect("/b", 302));
    server.Route("/b", Reply::Redirect(server.Url(QStringLiteral("/c")).toUtf8(), 301));
    server.Route("/c", Reply::Redirect("/files/setup.exe", 307));
    server.Route("/files/setup.exe", Reply::Ok("the setup"));

    EXPECT_TRUE(core::TUtils::DownloadFile(server.Url(QStringLiteral("/a")), target, true));

    EXPECT_EQ(ReadFile(target), QByteArray("the setup"));
    // Each hop in order, by its first request: the client library sends a hop again when a kept-alive connection
    // it was queued on closes, also after a later hop has gone out on another connection.
    QList<QByteArray> paths;
    for (const auto& r : server.Requests())
        if (!paths.contains(r.path)) paths << r.path;
    EXPECT_EQ(paths, (QList<QByteArray>{"/a", "/b", "/c", "/files/setup.exe"}));
}

TEST_F(Download, BodyWithoutLengthCompletesWithZeroTotalAndPercent) {
    Reply reply = Reply::Generated(300000);
    // With no length announced the client cannot know the total: each call reports 0 for total and
    // percent, and only the count moves.
    reply.sendLength = false;
    reply.chunkDelayMs = 2;
    server.Route("/f.bin", reply);

    ASSERT_TRUE(TDownload::DownloadWait(server.Url(QStringLiteral("/f.bin")), target, Recorder(), false));

    EXPECT_EQ(ReadFile(target), testhttp::Pattern(0, 300000));
    ASSERT_FALSE(progress.empty());
    for (const ProgressCall& call : progress) {
        EXPECT_EQ(call.total, 0);
        EXPECT_EQ(call.percent, 0);
    }
    EXPECT_EQ(progress.back().count, 300000);
}

TEST_F(Download, TimersRunDuringTheWaitAndTheTargetIsReplacedOnlyAtTheEnd) {
    // The server pauses half-way until a timer of the waiting thread lets it go on: the download can only
    // finish if the wait keeps the timers running.
    const qint64 size = 300000;
    Reply reply = Reply::Generated(size);
    reply.holdAfter = size / 2;
    server.Route("/f.bin", reply);
    WriteBytes(target, "earlier setup");

    int ticks = 0;
    bool released = false;
    QByteArray targetDuringPause;
    bool tempDuringPause = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        // Acts once, and only when the client has reported the first 150000 bytes. An earlier look
        // could come before the temp file holds anything.
        if (released || progress.empty() || progress.back().count < size / 2) return;
        // Both files are looked at before the release: after it the download may finish, and then
        // the target is replaced and the temp file gone.
        targetDuringPause = ReadFile(target);
        tempDuringPause = QFile::exists(TDownload::TempFileName(target));
        released = true;
        server.Release();
    });
    timer.start(5);

    ASSERT_TRUE(TDownload::DownloadWait(server.Url(QStringLiteral("/f.bin")), target, Recorder(), false));

    EXPECT_TRUE(released);
    EXPECT_GT(ticks, 0);
    EXPECT_EQ(targetDuringPause, QByteArray("earlier setup"));
    EXPECT_TRUE(tempDuringPause);
    EXPECT_EQ(ReadFile(target), testhttp::Pattern(0, size));
}

// Once the application has quit, every event loop returns at once: the wait stops, answers false and leaves
// neither the target nor the part file, whether the quit comes during the wait or before it. The server holds
// the body half-way and the time-out is long, so only the end of the wait can end the download.
class DownloadAfterQuit : public Download {
protected:
    // Built after the base class's members, so this value takes the place of the 400 ms set there.
    ScopedEnv longTimeout{"MIRLET_DOWNLOAD_TIMEOUT_MS", QStringLiteral("120000")};
};

TEST_F(DownloadAfterQuit, TheWaitStopsAndLeavesNothing) {
    Reply held = Reply::Generated(300000);
    held.holdAfter = 1000;
    server.Route("/setup.exe", held);
    for (const bool quitFirst : {false, true}) {
        SCOPED_TRACE(quitFirst ? "quit before the wait" : "quit during the wait");
        HangGuard guard("a download wait after the application quit", 60);
        bool result = true, returned = false;
        // A zero timer starts the wait from inside exec(), so the wait runs nested in the
        // application's own loop, as it would in a program. The references it captures stay valid
        // because exec() returns only after this handler has.
        QTimer::singleShot(0, [&] {
            // Quitting first means the wait begins when loops already return at once; otherwise
            // the quit arrives 300 ms into it, with the body still held.
            if (quitFirst)
                QCoreApplication::exit(0);
            else
                QTimer::singleShot(300, [] { QCoreApplication::exit(0); });
            result = TDownload::DownloadWait(server.Url(QStringLiteral("/setup.exe")), target, Recorder(), false);
            returned = true;
        });
        QCoreApplication::exec(); // ends with the quit, once the waiting handler has returned
        EXPECT_TRUE(returned);
        EXPECT_FALSE(result);
        EXPECT_FALSE(QFile::exists(target));
        EXPECT_FALSE(QFile::exists(TDownload::TempFileName(target)));
    }
    // The application runs its loops again afterwards.
    server.Release();
    EXPECT_TRUE(TDownload::DownloadWait(server.Url(QStringLiteral("/setup.exe")), target, false));
}

TEST_F(Download, HttpsIsVerified) {
    struct Case {
        const char* name;
        // Picks the set of certificates; an empty `hosts` leaves the host names to the helper's
        // default.
        QString stem;
        QStringList hosts;
        bool ok;
    };
    const std::vector<Case> cases = {
        {"certificate of the trusted CA", QStringLiteral("trusted"), {}, true},
        {"certificate of another CA", QStringLiteral("rogue"), {}, false},
        {"certificate for another host name", QStringLiteral("localhost-only"), {QStringLiteral("localhost")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& certs = c.hosts.isEmpty() ? testhttp::SharedTestCertificates(c.stem)
                                              : testhttp::SharedTestCertificates(c.stem, c.hosts);
        ASSERT_TRUE(certs.ok());
        // Each case needs a server of its own, as the certificate is given when the server is
        // built. The client trusts the CA of "trusted" throughout, through the fixture's
        // environment variable.
        HttpTestServer https(certs.server);
        https.Route("/f.bin", Reply::Ok("secure body"));
        // A file left by the successful first case would make the existence check below wrong for
        // the others.
        QFile::remove(target);
        EXPECT_EQ(TDownload::DownloadWait(https.Url(QStringLiteral("/f.bin")), target, false), c.ok);
        EXPECT_EQ(QFile::exists(target), c.ok);
        EXPECT_FALSE(QFile::exists(TDownload::TempFileName(target)));
    }
}

TEST_F(Download, SelfFreeingDownloadReturnsAtOnceAndReportsItsError) {
    const HangGuard guard("the self-freeing downloads");
    // The callbacks hold `alive`: once the download has freed itself, nothing holds it any more.
    auto alive = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = alive;
    // `alive` is reached by reference here but copied into the callback, so each call hands the
    // download a share of whatever object `alive` holds at that moment.
    const auto start = [&](const QString& url, const QString& file) {
        TDownload::DownloadFile(
            url, file, nullptr, [record = ErrorRecorder(), alive](const QString& m) { record(m); }, false);
    };

    // The server holds the body until released: the call must come back while the transfer is under way.
    Reply held = Reply::Generated(100000);
    held.holdAfter = 1000;
    server.Route("/held.bin", held);
    start(server.Url(QStringLiteral("/held.bin")), target);
    // Drops the test's own share. From here `watch` expires exactly when the last copy of the
    // callback is destroyed.
    alive.reset();
    EXPECT_FALSE(QFile::exists(target));
    // Not expired yet: the transfer is still held at 1000 bytes and the download lives on after
    // the call has returned.
    EXPECT_FALSE(watch.expired());
    server.Release();
    ProcessEventsUntil([&] { return watch.expired(); });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(ReadFile(target), testhttp::Pattern(0, 100000));

    // An address nobody answers: the error reaches the main thread, and the download frees itself all the same.
    alive = std::make_shared<int>(0);
    const std::weak_ptr<int> watchFailed = alive;
    const QString failedTarget = QDir(dir.path()).filePath(QStringLiteral("failed.exe"));
    start(QStringLiteral("http://127.0.0.1:%1/x").arg(testhttp::ClosedPort()), failedTarget);
    alive.reset();
    ProcessEventsUntil([&] { return watchFailed.expired(); });
    // The first download added no error, so the single entry belongs to this one.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_FALSE(errors[0].isEmpty());
    EXPECT_TRUE(errorsOnMainThread);
    EXPECT_FALSE(QFile::exists(failedTarget));
}

TEST(DownloadPercent, RoundsHalfToEvenAndNeverFailsWithoutATotal) {
    struct Case {
        qint64 total, count;
        int percent;
    };
    // Halves go to the even neighbour: 1/8 is 12.5 and gives 12, 3/8 is 37.5 and gives 38, 3/200
    // is 1.5 and 5/200 is 2.5, and both give 2. A total of 0 or below gives 0 instead of a
    // division. Just under 2^40 rounds to 100, so 100 does not prove that a download is complete.
    const Case cases[] = {
        {0, 500, 0}, {-1, 500, 0}, {8, 1, 12}, {8, 3, 38},        {200, 1, 0},
        {200, 3, 2}, {200, 5, 2},  {3, 2, 67}, {1000, 1000, 100}, {1LL << 40, (1LL << 40) - 1, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << "/" << c.total);
        EXPECT_EQ(TDownload::Percent(c.total, c.count), c.percent);
    }
}

} // namespace
