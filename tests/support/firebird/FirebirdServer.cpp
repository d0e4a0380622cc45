/*
 * Builds a private Firebird root in a temporary folder and runs the installed server program on
 * it. Start() calls Prepare(), which writes the configuration and creates the security database
 * with isql-fb before the server first runs, then polls the port until a connection succeeds. Both
 * programs get the same environment, so they read the same configuration and lock folder. A
 * failing step leaves its reason in m_error and makes Start() return false.
 */
#include "support/firebird/FirebirdServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>

namespace fbtest {

namespace {

const char* const ServerProgram = "/usr/sbin/firebird";
const char* const SecurityScript = "/usr/share/firebird/3.0/security.sql";

// The package's own root folder (plugins, character sets, messages).
QString PackageRoot() {
    // Looks through the folders under /usr/lib, since the package sits below one named after the
    // architecture, such as x86_64-linux-gnu. The result is empty when none has the plugins.
    for (const QString& candidate : QDir(QStringLiteral("/usr/lib")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString root = QStringLiteral("/usr/lib/%1/firebird/3.0").arg(candidate);
        if (QFileInfo::exists(root + QStringLiteral("/plugins"))) return root;
    }
    return QString();
}

int FreePort() {
    // Port 0 lets the system choose a free one. The probe closes on return, which releases the
    // port for the server; 0 means that listening failed.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    return probe.serverPort();
}

bool WriteText(const QString& path, const QByteArray& text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

} // namespace

FirebirdServer::FirebirdServer(QString sysdbaPassword) : m_password(std::move(sysdbaPassword)) {}

// Runs before the members are destroyed, so the server has ended when m_dir removes the folder it
// works in.
FirebirdServer::~FirebirdServer() {
    Stop();
}

QProcessEnvironment FirebirdServer::Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), m_dir.path() + QStringLiteral("/root"));
    env.insert(QStringLiteral("FIREBIRD_LOCK"), m_dir.path() + QStringLiteral("/lock"));
    env.insert(QStringLiteral("FIREBIRD_TMP"), m_dir.path() + QStringLiteral("/tmp"));
    // Credentials inherited from the caller's environment would otherwise stand in for those the
    // commands leave out.
    env.remove(QStringLiteral("ISC_USER"));
    env.remove(QStringLiteral("ISC_PASSWORD"));
    return env;
}

bool FirebirdServer::Isql(const QStringList& args, const QByteArray& input) {
    QProcess isql;
    isql.setProcessEnvironment(Environment());
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(QStringLiteral("isql-fb"), QStringList{QStringLiteral("-q")} + args);
    if (!isql.waitForStarted(30000)) {
        m_error = QStringLiteral("isql-fb: ") + isql.errorString();
        return false;
    }
    isql.write(input);
    // Closing the channel gives isql the end of its input, so it finishes instead of waiting for
    // more.
    isql.closeWriteChannel();
    isql.waitForFinished(60000);
    const QByteArray output = isql.readAll();
    // isql can carry on after a failed statement, so its output is searched as well as its exit
    // code.
    if (isql.exitCode() != 0 || output.contains("Statement failed")) {
        m_error = QStringLiteral("isql-fb: ") + QString::fromUtf8(output);
        return false;
    }
    return true;
}

bool FirebirdServer::Prepare() {
    // The flag is set after the last step, so a failed preparation is tried again by the next
    // Start().
    if (m_prepared) return true;
    const QString package = PackageRoot();
    if (!QFileInfo(QString::fromLatin1(ServerProgram)).isExecutable() || package.isEmpty() ||
        !QFileInfo::exists(QString::fromLatin1(SecurityScript))) {
        m_error = QStringLiteral("the Firebird 3 server package is not installed");
        return false;
    }
    // The number goes into firebird.conf below, which is why a restart keeps the port.
    m_port = FreePort();
    const QString root = m_dir.path() + QStringLiteral("/root");
    // Making root/UDF also makes root, which the links and files below need.
    for (const char* sub : {"/root/UDF", "/lock", "/tmp"})
        QDir().mkpath(m_dir.path() + QLatin1String(sub));
    for (const char* part : {"plugins", "intl", "lib", "firebird.msg"})
        QFile::link(package + QLatin1Char('/') + QLatin1String(part), root + QLatin1Char('/') + QLatin1String(part));
    QFile::copy(package + QStringLiteral("/plugins.conf"), root + QStringLiteral("/plugins.conf"));
    const QByteArray security = (root + QStringLiteral("/security3.fdb")).toUtf8();
    if (!WriteText(root + QStringLiteral("/firebird.conf"),
                   "RemoteServicePort = " + QByteArray::number(m_port) +
                       "\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = " + security +
                       "\nServerMode = Super\nUdfAccess = Restrict UDF\n") ||
        !WriteText(root + QStringLiteral("/databases.conf"),
                   "security.db = " + security + "\n{\n\tRemoteAccess = false\n}\n")) {
        m_error = QStringLiteral("cannot write the server's configuration");
        return false;
    }
    // The security database, made by the embedded engine of the command-line tool in the server's own
    // configuration, and the administrator's password in it.
    QByteArray password = m_password.toUtf8();
    // The password goes into an SQL literal, where a quote is doubled: o'k becomes o''k.
    password.replace('\'', "''");
    // The order matters: the database must exist before the script can fill it, and the script
    // must have run before the user can be added. The first failure skips the rest.
    if (!Isql({}, "CREATE DATABASE '" + security + "' USER SYSDBA;\n") ||
        !Isql({QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-i"),
               QString::fromLatin1(SecurityScript), QString::fromUtf8(security)},
              QByteArray()) ||
        !Isql({QStringLiteral("-user"), QStringLiteral("SYSDBA"), QString::fromUtf8(security)},
              "CREATE OR ALTER USER SYSDBA PASSWORD '" + password + "' USING PLUGIN Srp;\nCOMMIT;\n"))
        return false;
    m_prepared = true;
    return true;
}

// Linux ties the parent-death signal set below to the thread that starts the process, so call this
// from a thread that outlives the server's use.
bool FirebirdServer::Start() {
    if (Running()) return true;
    if (!Prepare()) return false;
    m_server.setProcessEnvironment(Environment());
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    // Appending keeps the output of earlier starts when the server is stopped and started again.
    m_server.setStandardOutputFile(m_dir.path() + QStringLiteral("/server.log"), QIODevice::Append);
    // The server ends with this process, also when a test crashes.
    m_server.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_server.start(QString::fromLatin1(ServerProgram), {});
    if (!m_server.waitForStarted(30000)) {
        m_error = QStringLiteral("firebird: ") + m_server.errorString();
        return false;
    }
    // Up when its port takes a connection.
    for (int attempt = 0; attempt < 300 && Running(); ++attempt) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, quint16(m_port));
        if (probe.waitForConnected(1000)) return true;
        QThread::msleep(100);
    }
    m_error = QStringLiteral("the server did not come up on port %1").arg(m_port);
    Stop();
    return false;
}

void FirebirdServer::Stop() {
    if (m_server.state() == QProcess::NotRunning) return;
    // Asks the server to shut down in an orderly way and kills it if it is still there after 30
    // seconds.
    m_server.terminate();
    if (!m_server.waitForFinished(30000)) {
        m_server.kill();
        m_server.waitForFinished(-1);
    }
}

} // namespace fbtest
