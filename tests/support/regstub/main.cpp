// regstub: the test tool that writes the registry store (the file named by MIRLET_REGISTRY, or --store).
// Each change takes an exclusive lock on "<store>.lock", reads the store, changes it and writes it back
// through a temporary file and a rename, so a reader sees the old file or the new one, never half of one.
//
//   regstub [--store FILE] set-string KEY NAME TEXT
//   regstub [--store FILE] set-dword KEY NAME NUMBER      (decimal or 0x hex)
//   regstub [--store FILE] delete-key KEY
//   regstub [--store FILE] delete-value KEY NAME
//   regstub [--store FILE] import FILE.reg
//
// KEY is a full path such as "HKEY_LOCAL_MACHINE\SOFTWARE\X"; NAME "@" is the default value.

#include "platform/win/RegStore.h"
#include "platform/win/Registry.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

int Fail(const QString& message, int code = 1) {
    QTextStream(stderr) << "regstub: " << message << Qt::endl;
    return code;
}

class FileLock {
public:
    explicit FileLock(const QString& path) : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT, 0644)) {
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~FileLock() {
        if (m_fd >= 0) ::close(m_fd); // closing releases the lock
    }
    bool Locked() const { return m_fd >= 0; }

private:
    int m_fd;
};

QString ValueName(const QString& arg) {
    return arg == u'@' ? QString() : arg;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString storePath = win::RegistryStorePath();
    if (args.size() >= 2 && args[0] == QLatin1String("--store")) {
        storePath = args[1];
        args = args.mid(2);
    }
    const QString usage = QStringLiteral("usage: regstub [--store FILE] set-string KEY NAME TEXT | set-dword KEY NAME "
                                         "NUMBER | delete-key KEY | delete-value KEY NAME | import FILE.reg");
    if (args.isEmpty()) return Fail(usage, 2);
    if (storePath.isEmpty()) return Fail(QStringLiteral("no store: set MIRLET_REGISTRY or give --store"), 2);
    const QString command = args.takeFirst();
    static const QMap<QString, int> arity = {{QStringLiteral("set-string"), 3},
                                             {QStringLiteral("set-dword"), 3},
                                             {QStringLiteral("delete-key"), 1},
                                             {QStringLiteral("delete-value"), 2},
                                             {QStringLiteral("import"), 1}};
    if (!arity.contains(command) || args.size() != arity[command]) return Fail(usage, 2);

    win::HKEY root = 0;
    QString path;
    if (command != QLatin1String("import") && !win::SplitFullKeyPath(args[0], &root, &path))
        return Fail(QStringLiteral("unknown root key in '%1'").arg(args[0]), 2);

    // The export format has no way to write a line break in a name.
    for (const QString& name : {path, args.value(1)})
        if (command != QLatin1String("import") && (name.contains(u'\n') || name.contains(u'\r')))
            return Fail(QStringLiteral("a key or value name cannot hold a line break"), 2);

    FileLock lock(storePath + QStringLiteral(".lock"));
    if (!lock.Locked()) return Fail(QStringLiteral("cannot lock %1.lock").arg(storePath));

    win::RegStore store;
    QFile current(storePath);
    if (current.exists()) {
        if (!current.open(QIODevice::ReadOnly)) return Fail(QStringLiteral("cannot read %1").arg(storePath));
        QString error;
        if (!store.Import(current.readAll(), &error)) return Fail(storePath + QStringLiteral(": ") + error);
        current.close();
    }

    if (command == QLatin1String("set-string")) {
        store.SetValue(root, path, ValueName(args[1]), win::REG_SZ, win::RegStore::StringData(args[2]));
    } else if (command == QLatin1String("set-dword")) {
        bool ok = false;
        const uint value = args[2].toUInt(&ok, 0);
        if (!ok) return Fail(QStringLiteral("not a 32-bit number: %1").arg(args[2]), 2);
        store.SetValue(root, path, ValueName(args[1]), win::REG_DWORD, win::RegStore::DwordData(value));
    } else if (command == QLatin1String("delete-key")) {
        if (!store.DeleteKey(root, path)) return Fail(QStringLiteral("no such key: %1").arg(args[0]));
    } else if (command == QLatin1String("delete-value")) {
        if (!store.DeleteValue(root, path, ValueName(args[1])))
            return Fail(QStringLiteral("no such value: %1 in %2").arg(args[1], args[0]));
    } else {
        QFile in(args[0]);
        if (!in.open(QIODevice::ReadOnly)) return Fail(QStringLiteral("cannot read %1").arg(args[0]));
        QString error;
        if (!store.Import(in.readAll(), &error)) return Fail(args[0] + QStringLiteral(": ") + error);
    }

    QSaveFile out(storePath);
    if (!out.open(QIODevice::WriteOnly) || out.write(store.Export()) < 0 || !out.commit())
        return Fail(QStringLiteral("cannot write %1: %2").arg(storePath, out.errorString()));
    return 0;
}
