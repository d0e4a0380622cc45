#include "platform/win/Shell.h"

#include "platform/win/DriveMap.h"
#include "platform/win/Process.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QUrl>

namespace win {

Q_LOGGING_CATEGORY(lcDebugOutput, "mirlet.debug")

namespace {

QMutex g_mutex;
ShellOpenHandler g_shellOpen;
DebugOutputHandler g_debugOutput;

template <typename Handler> Handler Swap(Handler& slot, Handler handler) {
    QMutexLocker lock(&g_mutex);
    std::swap(slot, handler);
    return handler;
}

template <typename Handler> Handler Current(const Handler& slot) {
    QMutexLocker lock(&g_mutex);
    return slot;
}

QUrl TargetUrl(const QString& target) {
    if (IsDrivePath(target)) return QUrl::fromLocalFile(LocalPath(target));
    if (target.startsWith(u'/')) return QUrl::fromLocalFile(target);
    const QUrl url(target, QUrl::StrictMode);
    return url.isValid() && !url.scheme().isEmpty() ? url : QUrl::fromLocalFile(target);
}

} // namespace

bool ShellOpen(const QString& target) {
    const QUrl url = TargetUrl(target);
    if (const ShellOpenHandler handler = Current(g_shellOpen)) return handler(url);
    // The desktop's handler, as the freedesktop.org tools reach it.
    return StartNoWait(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)}).Started;
}

ShellOpenHandler SetShellOpenHandler(ShellOpenHandler handler) {
    return Swap(g_shellOpen, std::move(handler));
}

void OutputDebugString(const QString& text) {
    if (const DebugOutputHandler handler = Current(g_debugOutput)) return handler(text);
    qCDebug(lcDebugOutput).noquote() << text;
}

DebugOutputHandler SetDebugOutputHandler(DebugOutputHandler handler) {
    return Swap(g_debugOutput, std::move(handler));
}

} // namespace win
