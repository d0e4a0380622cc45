#include "platform/office/CalcOffice.h"

#include "CalcBridgeScript.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>
#include <functional>
#include <mutex>
#include <signal.h>
#include <sys/prctl.h>

namespace office {

namespace {

// The office asks to be started again (once its new profile is laid out) by ending with this code.
constexpr int RestartExitCode = 81;
constexpr int MaxRestarts = 2;
// Waits of the shutdown: for the office's answer, and for each program to end after it was told to.
constexpr int ShutdownAnswerMs = 10000;
constexpr int EndWaitMs = 10000;
// How much longer than the bridge's own connection attempts the start waits for the bridge's word.
constexpr int BridgeGraceMs = 10000;

QString StartFailed(const QString& why) {
    return QStringLiteral("LibreOffice başlatılamadı: %1").arg(why);
}

// The program to run for `program`: found in PATH when it names no folder; the launcher script is
// swapped for the office program beside it.
QString ResolveProgram(const QString& program) {
    QString path = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    if (path.isEmpty() || !QFileInfo(path).isExecutable()) return QString();
    const QFileInfo real(QFileInfo(path).canonicalFilePath());
    const QString beside = real.absolutePath() + QStringLiteral("/") + real.fileName() + QStringLiteral(".bin");
    return QFileInfo(beside).isExecutable() ? beside : real.absoluteFilePath();
}

// Children end with us: the kernel sends them SIGKILL when the thread that started them ends.
void EndWithParent(QProcess& process) {
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

// Waits up to `waitMs` for a program told to end, then asks it with SIGTERM and at last kills it.
void EndProcess(QProcess& process, int waitMs) {
    if (process.state() == QProcess::NotRunning) return;
    if (waitMs > 0 && process.waitForFinished(waitMs)) return;
    process.terminate();
    if (!process.waitForFinished(EndWaitMs)) {
        process.kill();
        process.waitForFinished(EndWaitMs);
    }
}

} // namespace

struct CalcOffice::Impl {
    OfficeOptions options;
    QTemporaryDir folder{QDir::tempPath() + QStringLiteral("/mirlet-office-XXXXXX")};
    QString pipeName;
    QString program;
    QProcess office;
    QProcess bridge;
    QByteArray pending; // bridge output after the last whole line
    bool running = false;

    // Starts the office; `initOnly` lets it lay out its new profile and end.
    void StartOffice(bool initOnly) {
        office.setProgram(program);
        office.setArguments({QStringLiteral("--headless"), QStringLiteral("--invisible"), QStringLiteral("--nologo"),
                             QStringLiteral("--norestore"), QStringLiteral("--nodefault"),
                             QStringLiteral("--nolockcheck"),
                             QStringLiteral("-env:UserInstallation=") +
                                 QUrl::fromLocalFile(folder.filePath(QStringLiteral("profile"))).toString(),
                             initOnly ? QStringLiteral("--terminate_after_init")
                                      : QStringLiteral("--accept=pipe,name=%1;urp;").arg(pipeName)});
        office.setStandardOutputFile(QProcess::nullDevice());
        office.setStandardErrorFile(QProcess::nullDevice());
        EndWithParent(office);
        office.start();
        if (!office.waitForStarted(options.StartTimeoutMs))
            throw EOfficeError(StartFailed(program + QStringLiteral(": ") + office.errorString()));
    }

    // The first start of an office on a new profile lays the profile out and ends asking to be started
    // again; done beforehand, so that the bridge never reaches an office that is about to end.
    void PrepareProfile(const QDeadlineTimer& deadline) {
        StartOffice(true);
        if (!office.waitForFinished(int(qMax<qint64>(0, deadline.remainingTime())))) {
            EndProcess(office, 0);
            throw EOfficeError(StartFailed(QStringLiteral("program zamanında hazır olmadı")));
        }
    }

    // The next whole line of the bridge's output, waiting up to `deadline`; `whileWaiting` runs between
    // reads and may raise. Raises when the bridge ended or the time ran out.
    QByteArray ReadLine(const QDeadlineTimer& deadline, const std::function<void()>& whileWaiting) {
        for (;;) {
            const qsizetype end = pending.indexOf('\n');
            if (end >= 0) {
                QByteArray line = pending.left(end);
                pending.remove(0, end + 1);
                return line;
            }
            if (whileWaiting) whileWaiting();
            if (bridge.state() == QProcess::NotRunning && bridge.bytesAvailable() == 0) {
                const QString err = QString::fromUtf8(bridge.readAllStandardError()).trimmed();
                throw EOfficeError(
                    QStringLiteral("LibreOffice köprüsü kapandı") +
                    (err.isEmpty() ? QString() : QStringLiteral(": ") + err.section(QLatin1Char('\n'), -1)));
            }
            if (deadline.hasExpired()) throw EOfficeError(QStringLiteral("LibreOffice zamanında yanıt vermedi"));
            if (bridge.bytesAvailable() == 0) bridge.waitForReadyRead(int(qMin<qint64>(100, deadline.remainingTime())));
            pending += bridge.readAllStandardOutput();
        }
    }

    // The new profile's settings: the locale that formats the cells' numbers and dates; a last version
    // used above any office's, so that the office skips the work of a first start after an upgrade
    // (graphics self-tests that cost seconds of processor time on every start); no lock files.
    void WriteProfile() {
        const QString user = folder.filePath(QStringLiteral("profile/user"));
        QFile f(user + QStringLiteral("/registrymodifications.xcu"));
        if (!QDir().mkpath(user) || !f.open(QIODevice::WriteOnly)) throw EOfficeError(StartFailed(f.errorString()));
        const auto item = [](const char* path, const char* name, const QString& value) {
            return QStringLiteral("<item oor:path=\"%1\"><prop oor:name=\"%2\" oor:op=\"fuse\"><value>%3</value>"
                                  "</prop></item>\n")
                .arg(QLatin1String(path), QLatin1String(name), value.toHtmlEscaped());
        };
        QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                     "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
                                     "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                                     "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n");
        xml += item("/org.openoffice.Setup/Product", "ooSetupLastVersion", QStringLiteral("99.9"));
        // Documents are locked by the system's file locks alone, which end with the office: a lock file
        // left by an office that died would keep the next one from opening the document.
        xml += item("/org.openoffice.Office.Common/Misc", "UseDocumentOOoLockFile", QStringLiteral("false"));
        if (!options.Locale.isEmpty()) xml += item("/org.openoffice.Setup/L10N", "ooSetupSystemLocale", options.Locale);
        xml += QStringLiteral("</oor:items>\n");
        if (f.write(xml.toUtf8()) < 0 || !f.flush()) throw EOfficeError(StartFailed(f.errorString()));
    }

    void Start() {
        program = ResolveProgram(options.Program);
        if (program.isEmpty())
            throw EOfficeError(StartFailed(QStringLiteral("program bulunamadı: ") + options.Program));
        if (!folder.isValid()) throw EOfficeError(StartFailed(folder.errorString()));
        pipeName = QStringLiteral("mirlet_%1").arg(QUuid::createUuid().toString(QUuid::Id128));
        const QString script = folder.filePath(QStringLiteral("calc_bridge.py"));
        {
            QFile f(script);
            if (!f.open(QIODevice::WriteOnly) || f.write(CalcBridgeScript) < 0)
                throw EOfficeError(StartFailed(f.errorString()));
        }
        WriteProfile();
        PrepareProfile(QDeadlineTimer(options.StartTimeoutMs));
        StartOffice(false);
        // The bridge gives up connecting after StartTimeoutMs and says so; ours is the guard behind it.
        const QDeadlineTimer deadline(options.StartTimeoutMs + BridgeGraceMs);
        bridge.setProgram(options.Python);
        bridge.setArguments({script, QStringLiteral("pipe,name=%1;urp").arg(pipeName),
                             QString::number(options.StartTimeoutMs / 1000.0)});
        EndWithParent(bridge);
        bridge.start();
        if (!bridge.waitForStarted(options.StartTimeoutMs))
            throw EOfficeError(StartFailed(options.Python + QStringLiteral(": ") + bridge.errorString()));
        int restarts = 0;
        QByteArray first;
        try {
            first = ReadLine(deadline, [&] {
                if (!office.waitForFinished(0) && office.state() != QProcess::NotRunning) return;
                if (office.exitStatus() == QProcess::NormalExit && office.exitCode() == RestartExitCode &&
                    restarts < MaxRestarts) {
                    ++restarts;
                    StartOffice(false);
                    return;
                }
                throw EOfficeError(
                    StartFailed(QStringLiteral("program sona erdi (çıkış kodu %1)").arg(office.exitCode())));
            });
        } catch (const EOfficeError& e) {
            if (e.Message().startsWith(StartFailed(QString()))) throw;
            throw EOfficeError(StartFailed(e.Message()));
        }
        const QJsonObject answer = QJsonDocument::fromJson(first).object();
        if (!answer.value(QStringLiteral("ok")).toBool())
            throw EOfficeError(StartFailed(answer.value(QStringLiteral("error")).toString()));
        running = true;
    }

    void Stop() {
        // An office that took the request to end is given time for it; any other is ended at once.
        bool told = false;
        if (running && bridge.state() == QProcess::Running) {
            running = false;
            try {
                bridge.write(QJsonDocument(QJsonObject{{QStringLiteral("op"), QStringLiteral("shutdown")}})
                                 .toJson(QJsonDocument::Compact) +
                             '\n');
                ReadLine(QDeadlineTimer(ShutdownAnswerMs), {});
                told = true;
            } catch (const EOfficeError&) {
                // ended below
            }
        }
        running = false;
        if (bridge.state() != QProcess::NotRunning) bridge.closeWriteChannel();
        EndProcess(bridge, told ? EndWaitMs : 0);
        EndProcess(office, told ? EndWaitMs : 0);
    }
};

CalcOffice::CalcOffice(const OfficeOptions& options) : d(std::make_unique<Impl>()) {
    d->options = options;
    try {
        d->Start();
    } catch (...) {
        d->Stop();
        throw;
    }
}

CalcOffice::~CalcOffice() {
    Shutdown();
}

bool CalcOffice::Running() const {
    // A zero wait takes in an end that the event loop has not yet reported.
    return d->running && !d->bridge.waitForFinished(0) && d->bridge.state() == QProcess::Running &&
           !d->office.waitForFinished(0) && d->office.state() == QProcess::Running;
}

QList<qint64> CalcOffice::ProcessIds() const {
    return {d->office.processId(), d->bridge.processId()};
}

QJsonValue CalcOffice::Call(const QJsonObject& request) {
    if (!Running()) {
        Shutdown();
        throw EOfficeError(QStringLiteral("LibreOffice çalışmıyor"));
    }
    QJsonObject answer;
    try {
        d->bridge.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
        const QByteArray line = d->ReadLine(QDeadlineTimer(d->options.CallTimeoutMs), {});
        QJsonParseError error;
        answer = QJsonDocument::fromJson(line, &error).object();
        if (error.error != QJsonParseError::NoError)
            throw EOfficeError(QStringLiteral("LibreOffice köprüsünden anlaşılmayan yanıt"));
    } catch (const EOfficeError&) {
        Shutdown();
        throw;
    }
    if (!answer.value(QStringLiteral("ok")).toBool()) {
        if (answer.value(QStringLiteral("gone")).toBool()) Shutdown();
        throw EOfficeError(answer.value(QStringLiteral("error")).toString());
    }
    return answer.value(QStringLiteral("value"));
}

void CalcOffice::Shutdown() {
    d->Stop();
}

namespace {

std::mutex sharedLock;
std::shared_ptr<CalcOffice>& SharedOffice() {
    static std::shared_ptr<CalcOffice> office;
    return office;
}
OfficeOptions& SharedOptions() {
    static OfficeOptions options;
    return options;
}

void EndShared() {
    CalcOffice::ShutdownShared();
}

} // namespace

std::shared_ptr<CalcOffice> CalcOffice::Shared(const OfficeOptions& options) {
    std::lock_guard<std::mutex> g(sharedLock);
    std::shared_ptr<CalcOffice>& office = SharedOffice();
    if (office && (!office->Running() || !(SharedOptions() == options))) {
        office->Shutdown();
        office.reset();
    }
    if (!office) {
        static bool hooked = false;
        if (!hooked && QCoreApplication::instance()) {
            qAddPostRoutine(EndShared);
            hooked = true;
        }
        office = std::make_shared<CalcOffice>(options);
        SharedOptions() = options;
    }
    return office;
}

std::shared_ptr<CalcOffice> CalcOffice::Current() {
    std::lock_guard<std::mutex> g(sharedLock);
    return SharedOffice();
}

void CalcOffice::ShutdownShared() {
    std::shared_ptr<CalcOffice> office;
    {
        std::lock_guard<std::mutex> g(sharedLock);
        office.swap(SharedOffice());
    }
    if (office) office->Shutdown();
}

} // namespace office
