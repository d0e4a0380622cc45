#include "platform/win/FileOps.h"

#include "platform/win/DriveMap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace win {

namespace {

QString Canonical(const QString& path) {
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(QDir(path).absolutePath()) : c;
}

// True when `folder` is `guarded` or holds it.
bool Covers(const QString& folder, const QString& guarded) {
    if (guarded.isEmpty()) return false;
    const QString g = Canonical(guarded);
    return g == folder || folder == QLatin1String("/") || g.startsWith(folder + QLatin1Char('/'));
}

// Moves a file or folder to the desktop's trash. The home trash ($XDG_DATA_HOME/Trash) is made first: Qt falls
// back to it for other disks, and without it Qt would put the folder under the working folder.
bool MoveToTrash(const QString& path) {
    const QString trash =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
    if (!QDir().mkpath(trash + QStringLiteral("/files")) || !QDir().mkpath(trash + QStringLiteral("/info")))
        return false;
    QString inTrash;
    if (!QFile::moveToTrash(path, &inTrash)) return false;
    if (QDir::isAbsolutePath(inTrash)) return true;
    QDir().rename(inTrash, path); // not a trash after all: put it back
    return false;
}

} // namespace

bool DeleteFolderTree(const QString& folder, const QStringList& protectedFolders, bool toTrash) {
    if (folder.trimmed().isEmpty()) return false;
    QString asked = LocalPath(folder);
    while (asked.size() > 1 && (asked.endsWith(QLatin1Char('/')) || asked.endsWith(QLatin1Char('\\'))))
        asked.chop(1);
    asked = QDir::cleanPath(QDir(asked).absolutePath());
    const QFileInfo fi(asked);
    if (fi.isSymLink() || !fi.isDir()) return false;
    const QString real = fi.canonicalFilePath();
    if (real.isEmpty() || real != asked || real == QLatin1String("/")) return false;

    QStringList guarded = protectedFolders;
    guarded << QDir::homePath() << QDir::rootPath();
    const DriveMap drives = DriveMap::FromEnvironment();
    for (const QString& letter : drives.Letters())
        guarded << drives.Root(letter.front());
    for (const QString& g : guarded)
        if (Covers(real, g)) return false;
    return toTrash ? MoveToTrash(real) : QDir(real).removeRecursively();
}

} // namespace win
