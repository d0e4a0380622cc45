#include "platform/win/FileOps.h"

#include "platform/win/DriveMap.h"

#include <QDir>
#include <QFileInfo>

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

} // namespace

bool DeleteFolderTree(const QString& folder, const QStringList& protectedFolders) {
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
    return QDir(real).removeRecursively();
}

} // namespace win
