#include "core/AppPaths.h"

#include "core/SystemSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace core {

static QString RealExePath() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString ProgramFolder() {
    const QString home = settings::HomeFolder();
    if (!home.isEmpty()) return QDir::cleanPath(QDir(home).absolutePath());
    return QFileInfo(RealExePath()).absolutePath();
}

QString ExeFileName() {
    return ProgramFolder() + QLatin1Char('/') + QFileInfo(RealExePath()).fileName();
}

QString ExeFileNameWithExt(const QString& ext) {
    const QFileInfo fi(ExeFileName());
    return fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() + ext;
}

} // namespace core
