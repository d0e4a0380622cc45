#include "core/RyDebugViewerLib.h"

#include "platform/vcl/Messages.h"
#include "platform/win/Shell.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QUuid>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace core {

namespace {

std::atomic<bool> g_enabled{false};
int g_pipe[2] = {-1, -1};

constexpr int ChunkSize = 500;
const QString Separator = QStringLiteral("|*_*|");

void OnSignal(int sig) {
    const char c = sig == SIGUSR1 ? '1' : '0';
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &c, 1);
}

class TRyApplicationEvents : public QObject {
public:
    explicit TRyApplicationEvents(QObject* parent) : QObject(parent) {
        qApp->installEventFilter(this);
        if (::pipe(g_pipe) == 0) {
            ::fcntl(g_pipe[0], F_SETFL, O_NONBLOCK);
            ::fcntl(g_pipe[1], F_SETFL, O_NONBLOCK);
            auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
            connect(notifier, &QSocketNotifier::activated, this, [] {
                char c;
                while (::read(g_pipe[0], &c, 1) == 1)
                    vcl::PostMessage(qApp, c == '1' ? WM_DEBUGTRACE_ON : WM_DEBUGTRACE_OFF);
            });
            struct sigaction sa = {};
            sa.sa_handler = OnSignal;
            sa.sa_flags = SA_RESTART;
            sigemptyset(&sa.sa_mask);
            sigaction(SIGUSR1, &sa, nullptr);
            sigaction(SIGUSR2, &sa, nullptr);
        }
    }

protected:
    // Never marks a message handled: it flows on as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == vcl::TMessageEvent::EventType()) {
            const unsigned msg = static_cast<vcl::TMessageEvent*>(event)->Message.Msg;
            if (msg == WM_DEBUGTRACE_ON) g_enabled = true;
            if (msg == WM_DEBUGTRACE_OFF) g_enabled = false;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

bool DebugTraceEnabled() {
    return g_enabled;
}
void SetDebugTraceEnabled(bool on) {
    g_enabled = on;
}

void InstallDebugTraceSwitch() {
    static QPointer<TRyApplicationEvents> events;
    if (!events && qApp) events = new TRyApplicationEvents(qApp);
}

// The unit's start-up work: every program that holds the trace has its switch from the start.
Q_COREAPP_STARTUP_FUNCTION(InstallDebugTraceSwitch)

void DebugTrace(const QString& Text, const QString& Source) {
    if (!g_enabled) return;
    const QString entry = Source.trimmed().isEmpty() ? Text : Source + QLatin1Char(':') + Text;
    if (entry.isEmpty()) return;
    const qsizetype chunks = (entry.size() + ChunkSize - 1) / ChunkSize;
    if (chunks == 1) {
        win::OutputDebugString(entry);
        return;
    }
    const QString id = QUuid::createUuid().toString(QUuid::Id128).toUpper();
    for (qsizetype i = 0; i < chunks; ++i) {
        const QString marker = i == 0            ? QStringLiteral("RYPARSESTR")
                               : i == chunks - 1 ? QStringLiteral("RYPARSEEND")
                                                 : QStringLiteral("RYPARSECON");
        win::OutputDebugString(marker + Separator + QString::number(i + 1) + Separator + id + Separator +
                               entry.mid(i * ChunkSize, ChunkSize));
    }
}

} // namespace core
