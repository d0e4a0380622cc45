/*
 * Builds a throwaway certificate chain by running the openssl command-line tool, so HTTPS tests
 * have a CA to trust and a server key to serve with. MakeTestCertificates writes an extension
 * file, then runs three openssl steps that each read files left by the one before, and returns
 * paths rather than contents. SharedTestCertificates puts a mutex-guarded cache in front of it, so
 * tests using the same stem share one set of files.
 */
#include "TestCa.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QTemporaryDir>

namespace testhttp {

namespace {

// False covers a tool that cannot start, one that runs past 60 seconds, a crash and a non-zero
// exit code. The warning names just the first argument, the openssl subcommand, followed by the
// tool's error output.
bool Openssl(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("openssl"), args);
    const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok) qWarning("openssl %s failed: %s", qPrintable(args.value(0)), p.readAllStandardError().constData());
    return ok;
}

bool WriteText(const QString& file, const QByteArray& text) {
    QFile f(file);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

} // namespace

TestCertificates MakeTestCertificates(const QString& dir, const QString& stem, const QStringList& hosts) {
    const QString base = QDir(dir).filePath(stem);
    const QString caKey = base + QStringLiteral("-ca.key"), caCert = base + QStringLiteral("-ca.pem");
    const QString key = base + QStringLiteral("-server.key"), csr = base + QStringLiteral("-server.csr");
    const QString cert = base + QStringLiteral("-server.pem"), ext = base + QStringLiteral("-server.ext");
    const QStringList ecKey = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                               QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};

    QStringList names;
    for (const QString& host : hosts)
        names << (QHostAddress(host).isNull() ? QStringLiteral("DNS:") : QStringLiteral("IP:")) + host;
    const QByteArray extensions = "basicConstraints=critical,CA:FALSE\n"
                                  "keyUsage=critical,digitalSignature,keyEncipherment\n"
                                  "extendedKeyUsage=serverAuth\n"
                                  "subjectAltName=" +
                                  names.join(QLatin1Char(',')).toLatin1() + "\n";

    // The && chain fixes the order and stops at the first failure: signing needs the CA pair, the
    // request and the extension file already on disk.
    const bool ok =
        WriteText(ext, extensions) &&
        Openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey +
                QStringList{QStringLiteral("-keyout"), caKey, QStringLiteral("-out"), caCert, QStringLiteral("-days"),
                            QStringLiteral("3"), QStringLiteral("-subj"), QStringLiteral("/CN=Mirlet Test CA ") + stem,
                            QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                            QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")}) &&
        Openssl(QStringList{QStringLiteral("req")} + ecKey +
                QStringList{QStringLiteral("-keyout"), key, QStringLiteral("-out"), csr, QStringLiteral("-subj"),
                            QStringLiteral("/CN=") + hosts.value(0)}) &&
        Openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), csr, QStringLiteral("-CA"),
                 caCert, QStringLiteral("-CAkey"), caKey, QStringLiteral("-CAcreateserial"), QStringLiteral("-out"),
                 cert, QStringLiteral("-days"), QStringLiteral("3"), QStringLiteral("-extfile"), ext});
    if (!ok) return TestCertificates();
    return TestCertificates{caCert, TlsIdentity{cert, key}};
}

// The lock is held while openssl runs, so a second caller waits instead of writing the same files.
// The stem alone is the key: later calls with other hosts get the first result, and a failed
// result is kept as well.
const TestCertificates& SharedTestCertificates(const QString& stem, const QStringList& hosts) {
    static QMutex mutex;
    static QTemporaryDir dir;
    static QMap<QString, TestCertificates> made;
    QMutexLocker lock(&mutex);
    auto it = made.find(stem);
    if (it == made.end()) it = made.insert(stem, MakeTestCertificates(dir.path(), stem, hosts));
    return *it;
}

} // namespace testhttp
