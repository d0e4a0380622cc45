#include "platform/win/Shell.h"

#include "platform/win/DriveMap.h"
#include "platform/win/Process.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QUrl>

namespace win {

Q_LOGGING_CATEGORY(lcDebugOutput, "mirlet.debug")

namespace {

QMutex g_mutex;
ShellOpenHandler g_shellOpen;
DebugOutputHandler g_debugOutput;
QString g_desktopBus;

// A file manager answers at once; one that does not within this time is taken as none.
constexpr int kFileManagerWaitMs = 5000;

template <typename Handler> Handler Swap(Handler& slot, Handler handler) {
    QMutexLocker lock(&g_mutex);
    std::swap(slot, handler);
    return handler;
}

template <typename Handler> Handler Current(const Handler& slot) {
    QMutexLocker lock(&g_mutex);
    return slot;
}

// An address as it stands; a path with "\" between its folders as the file it names.
QUrl TargetUrl(const QString& target) {
    if (IsDrivePath(target) || target.startsWith(u'/')) return QUrl::fromLocalFile(LocalPath(target));
    const QUrl url(target, QUrl::StrictMode);
    return url.isValid() && !url.scheme().isEmpty() ? url : QUrl::fromLocalFile(LocalPath(target));
}

// Asks the file manager on the desktop's bus to show the file; true when it answered.
bool AskFileManager(const QUrl& file) {
    const QString address = Current(g_desktopBus);
    const QString name = QStringLiteral("mirlet-desktop-bus");
    QDBusConnection bus =
        address.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection::connectToBus(address, name);
    bool answered = false;
    if (bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        call << QStringList{file.toString(QUrl::FullyEncoded)} << QString();
        answered = bus.call(call, QDBus::Block, kFileManagerWaitMs).type() == QDBusMessage::ReplyMessage;
    }
    if (!address.isEmpty()) QDBusConnection::disconnectFromBus(name);
    return answered;
}

} // namespace

bool ShellOpen(const QString& target, ShellNotOpened notOpened) {
    const QUrl url = TargetUrl(target);
    if (const ShellOpenHandler handler = Current(g_shellOpen)) return handler(url);
    // The desktop's handler, as the freedesktop.org tools reach it.
    const QString program = QStringLiteral("xdg-open");
    const QStringList args{url.toString(QUrl::FullyEncoded)};
    if (!notOpened) return StartNoWait(program, args).Started;
    // xdg-open ends with a code other than 0 when no program could open the target; a signal is no answer.
    return StartNoWait(program, args, QString(),
                       [notOpened = std::move(notOpened)](const ProcessResult& r) {
                           if (r.Crashed || r.ExitCode == 0 || !QCoreApplication::instance()) return;
                           QMetaObject::invokeMethod(QCoreApplication::instance(), notOpened, Qt::QueuedConnection);
                       })
        .Started;
}

bool ShellOpenAndWait(const QString& target) {
    const QUrl url = TargetUrl(target);
    if (const ShellOpenHandler handler = Current(g_shellOpen)) return handler(url);
    // xdg-open ends with a code other than 0 when no program could open the target.
    const ProcessResult opened = StartAndWait(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
    return opened.Started && opened.ExitCode == 0;
}

bool ShowInFileManager(const QString& file) {
    const QUrl url = TargetUrl(file);
    if (AskFileManager(url)) return true;
    return ShellOpen(QFileInfo(url.toLocalFile()).absolutePath());
}

QString SetDesktopBusAddress(const QString& address) {
    return Swap(g_desktopBus, address);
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
