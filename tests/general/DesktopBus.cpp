/*
 * Runs a private dbus-daemon from a temporary folder and points the desktop-service calls at it
 * until the object is destroyed. The constructor writes the configuration, starts the daemon,
 * reads its address and swaps that in; a failed step leaves its reason in m_error. On request a
 * fake file manager joins the bus from a thread of its own. The destructor takes these steps back
 * in reverse.
 */
#include "DesktopBus.h"

#include "platform/win/Shell.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>

namespace {

const QString kServiceConnection = QStringLiteral("tests-file-manager");

// A session bus that anyone may use and own names on, and that starts no services itself.
const char kConfig[] = "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                       " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                       "<busconfig>\n"
                       "  <type>session</type>\n"
                       "  <listen>unix:dir=%1</listen>\n"
                       "  <auth>EXTERNAL</auth>\n"
                       "  <policy context=\"default\">\n"
                       "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                       "    <allow eavesdrop=\"true\"/>\n"
                       "    <allow own=\"*\"/>\n"
                       "  </policy>\n"
                       "</busconfig>\n";

} // namespace

// The file manager's interface as the desktops offer it; only ShowItems is needed.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList Shown() const {
        QMutexLocker lock(&m_mutex);
        return m_shown;
    }

public slots:
    void ShowItems(const QStringList& uris, const QString& startupId) {
        Q_UNUSED(startupId);
        QMutexLocker lock(&m_mutex);
        m_shown << uris;
    }

private:
    // ShowItems runs in the object's thread while Shown is called from the test's, so both hold
    // this lock around m_shown.
    mutable QMutex m_mutex;
    QStringList m_shown;
};

DesktopBus::DesktopBus(bool withFileManager) {
    const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("cannot write ") + config;
        return;
    }
    f.write(QString::fromLatin1(kConfig).arg(m_dir.path()).toUtf8());
    f.close();
    // With --nofork the daemon stays this QProcess's own child, so the destructor's kill reaches
    // it; --print-address makes it write the address that is read below.
    m_daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config,
                                                   QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    if (!m_daemon.waitForStarted(10000) || !m_daemon.waitForReadyRead(10000)) {
        m_error = QStringLiteral("dbus-daemon: ") + m_daemon.errorString();
        return;
    }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    m_oldAddress = win::SetDesktopBusAddress(m_address);
    if (!withFileManager) return;
    m_fileManager = new FakeFileManager;
    // A thread of its own lets the file manager answer even while the test's thread is blocked in
    // a call to it.
    m_fileManager->moveToThread(&m_thread);
    m_thread.start();
    QDBusConnection bus = QDBusConnection::connectToBus(m_address, kServiceConnection);
    // The object goes up before the name, so a caller that sees the name finds ShowItems there.
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), m_fileManager,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.FileManager1")))
        m_error = QStringLiteral("file manager: ") + bus.lastError().message();
}

DesktopBus::~DesktopBus() {
    if (m_fileManager) {
        // Off the bus first, so that no new call arrives; the thread must have ended before the
        // object living in it is deleted from here.
        QDBusConnection::disconnectFromBus(kServiceConnection);
        m_thread.quit();
        m_thread.wait();
        delete m_fileManager;
    }
    if (!m_address.isEmpty()) win::SetDesktopBusAddress(m_oldAddress);
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.kill();
        m_daemon.waitForFinished(10000);
    }
}

QStringList DesktopBus::Shown() const {
    return m_fileManager ? m_fileManager->Shown() : QStringList();
}

#include "DesktopBus.moc"
