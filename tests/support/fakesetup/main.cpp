// fakesetup: a setup program for tests. It knows which product it is from its own file name, looked up in
// the product file named by FAKESETUP_PRODUCTS, one product a line:
//
//   setup file name|sub-folder|executable|uninstall key|version|scenario
//
// It appends one line to the file named by FAKESETUP_LOG: its file name and its arguments, separated by
// tabs. Then, by scenario:
//   ok    with /DIR=X:\folder: creates folder\sub-folder\executable (a copy of /bin/true stamped with the
//         version), writes the uninstall entry (DisplayName, DisplayVersion, InstallLocation) and exits 0
//   fail  exits 3 and installs nothing
//   wait  waits until the file "<log>.go" exists (at most a minute), then as ok
// A setup that is not in the product file records its arguments and exits 0.

#include "VersionNote.h"
#include "platform/win/DriveMap.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>
#include <QTextStream>
#include <QThread>

namespace {

int Fail(const QString& message) {
    QTextStream(stderr) << "fakesetup: " << message << Qt::endl;
    return 2;
}

bool StampedExecutable(const QString& path, const QString& version) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    if (!QFile::copy(QStringLiteral("/bin/true"), path)) return false;
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QTemporaryFile note;
    if (!note.open()) return false;
    note.write(MirletVersionNote(version.toUtf8()));
    note.flush();
    return QProcess::execute(
               QStringLiteral("objcopy"),
               {QStringLiteral("--add-section"), QStringLiteral(".note.mirlet.version=") + note.fileName(), path}) == 0;
}

bool RegString(const QString& key, const QString& name, const QString& value) {
    return QProcess::execute(QStringLiteral(FAKESETUP_REGSTUB), {QStringLiteral("set-string"), key, name, value}) == 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QString self = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();
    const QStringList args = app.arguments().mid(1);

    const QString log = qEnvironmentVariable("FAKESETUP_LOG");
    if (!log.isEmpty()) {
        QFile f(log);
        if (!f.open(QIODevice::Append)) return Fail(QStringLiteral("cannot write ") + log);
        f.write((QStringList(self) + args).join(u'\t').toUtf8() + '\n');
    }

    QStringList product;
    QFile products(qEnvironmentVariable("FAKESETUP_PRODUCTS"));
    if (products.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : products.readAll().split('\n')) {
            const QStringList fields = QString::fromUtf8(line).trimmed().split(u'|');
            if (fields.size() == 6 && fields[0].compare(self, Qt::CaseInsensitive) == 0) product = fields;
        }
    }
    if (product.isEmpty()) return 0;
    const QString scenario = product[5];
    if (scenario == QLatin1String("fail")) return 3;
    if (scenario == QLatin1String("wait")) {
        for (int i = 0; i < 3000 && !QFileInfo::exists(log + QStringLiteral(".go")); ++i)
            QThread::msleep(20);
    }

    QString dir;
    for (const QString& a : args)
        if (a.startsWith(QLatin1String("/DIR="), Qt::CaseInsensitive)) dir = a.mid(5);
    if (dir.isEmpty()) return 0;
    const QString root = win::LocalPath(dir);
    if (root.isEmpty() || root == dir) return Fail(QStringLiteral("no mapped drive for ") + dir);
    const QString exe = QDir(root).filePath(product[1] + u'/' + product[2]);
    if (!StampedExecutable(exe, product[4])) return Fail(QStringLiteral("cannot create ") + exe);

    const QString key =
        QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") +
        product[3];
    QString location = dir;
    if (!location.endsWith(u'\\')) location += u'\\';
    if (!RegString(key, QStringLiteral("DisplayName"), product[3]) ||
        !RegString(key, QStringLiteral("DisplayVersion"), product[4]) ||
        !RegString(key, QStringLiteral("InstallLocation"), location))
        return Fail(QStringLiteral("regstub failed"));
    return 0;
}
