/*
 * Sends trace text to the debugger output while a process-wide flag is on. The flag is set
 * directly or by an event filter on the application, and trace signals are posted as the same
 * messages, so they pass through that filter too. DebugTrace tests the flag before it builds
 * anything and cuts long text into framed chunks.
 */
#include "core/RyDebugViewerLib.h"

#include "platform/vcl/Messages.h"
#include "platform/win/Program.h"
#include "platform/win/Shell.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUuid>
#include <atomic>

namespace core {

namespace {

// Atomic, so one thread can switch the trace while others test it.
std::atomic<bool> g_enabled{false};

constexpr int ChunkSize = 500;
const QString Separator = QStringLiteral("|*_*|");

class TRyApplicationEvents : public QObject {
public:
    explicit TRyApplicationEvents(QObject* parent) : QObject(parent) {
        qApp->installEventFilter(this);
        win::WatchTraceSignals(this,
                               [](bool on) { vcl::PostMessage(qApp, on ? WM_DEBUGTRACE_ON : WM_DEBUGTRACE_OFF); });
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
    // The application owns the filter and deletes it; the QPointer then turns null, so a later
    // application gets a new one while repeated calls under the same one do nothing.
    static QPointer<TRyApplicationEvents> events;
    if (!events && qApp) events = new TRyApplicationEvents(qApp);
}

void DebugTrace(const QString& Text, const QString& Source) {
    if (!g_enabled) return;
    const QString entry = Source.trimmed().isEmpty() ? Text : Source + QLatin1Char(':') + Text;
    if (entry.isEmpty()) return;
    // Rounds up: 500 characters make one chunk, 501 make two, and 1200 make three of 500, 500 and
    // 200.
    const qsizetype chunks = (entry.size() + ChunkSize - 1) / ChunkSize;
    if (chunks == 1) {
        win::OutputDebugString(entry);
        return;
    }
    // One id is shared by all chunks of a text, so a reader can tell interleaved texts apart.
    const QString id = QUuid::createUuid().toString(QUuid::Id128).toUpper();
    for (qsizetype i = 0; i < chunks; ++i) {
        // With exactly two chunks there is a start and an end but no middle marker.
        const QString marker = i == 0            ? QStringLiteral("RYPARSESTR")
                               : i == chunks - 1 ? QStringLiteral("RYPARSEEND")
                                                 : QStringLiteral("RYPARSECON");
        win::OutputDebugString(marker + Separator + QString::number(i + 1) + Separator + id + Separator +
                               entry.mid(i * ChunkSize, ChunkSize));
    }
}

} // namespace core
