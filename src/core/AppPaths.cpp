/*
 * Derives the program's folder from a configured home folder or else the executable's location,
 * and builds file paths on it.
 */
#include "core/AppPaths.h"

#include "core/SystemSettings.h"

#include "platform/win/Program.h"

#include <QDir>
#include <QFileInfo>

namespace core {

QString ProgramFolder() {
    const QString home = settings::HomeFolder();
    if (!home.isEmpty()) return QDir::cleanPath(QDir(home).absolutePath());
    return QFileInfo(win::ExecutablePath()).absolutePath();
}

QString ExeFileName() {
    return ProgramFolder() + QLatin1Char('/') + QFileInfo(win::ExecutablePath()).fileName();
}

QString ExeFileNameWithExt(const QString& ext) {
    const QFileInfo fi(ExeFileName());
    // Only the last suffix is dropped: App.v2.exe with .json gives App.v2.json.
    return fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() + ext;
}

} // namespace core
