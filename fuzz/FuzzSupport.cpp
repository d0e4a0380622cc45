/*
 * Set-up, scratch files and the failure exit for fuzz targets. The application object and the
 * folder are function statics, so all inputs of a run share them, and writing a name again
 * replaces the earlier input's file.
 */
#include "FuzzSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace fuzz {

void EnsureApp() {
    if (QCoreApplication::instance()) return;
    // QCoreApplication keeps references to argc and argv, so they must live as long as app.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

QString ScratchDir() {
    static QTemporaryDir dir;
    Check(dir.isValid(), "no scratch folder");
    return dir.path();
}

QString WriteScratch(const QString& name, const QByteArray& bytes) {
    const QString path = ScratchDir() + QLatin1Char('/') + name;
    QFile f(path);
    // A short write fails here too, so a target never reads a truncated input.
    Check(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size(), "cannot write", path);
    return path;
}

QByteArray Bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

QString Text(const uint8_t* data, size_t size) {
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

void Fail(const char* what, const QString& detail) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    if (!detail.isEmpty()) std::fprintf(stderr, "  %s\n", detail.left(2000).toUtf8().constData());
    std::fflush(stderr);
    std::abort();
}

} // namespace fuzz
