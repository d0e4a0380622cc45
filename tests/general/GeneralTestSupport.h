#pragma once
// A temporary program folder (MIRLET_HOME), recorded message boxes and small file helpers for the general
// component's tests.

#include "platform/vcl/Dialogs.h"
#include "platform/win/Shell.h"

#include "support/BoxRecorder.h"
#include "support/ScopedEnv.h"
#include "support/ScopedSeam.h"
#include "support/TempProgramFolder.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

inline std::ostream& operator<<(std::ostream& os, const QString& s) {
    return os << s.toStdString();
}
// Writes a file, making its folders.
inline void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path;
    f.write(bytes);
}

// A one-colour picture of that size in that format ("png", "jpeg", "bmp"...).
inline QByteArray PictureBytes(int width, int height, const char* format) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The bytes of a file; "<missing>" when it cannot be read.
inline QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Records what goes to the desktop's handler.
struct ShellRecorder {
    QList<QUrl> opened;
    win::ShellOpenHandler old;
    ShellRecorder() {
        old = win::SetShellOpenHandler([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }
    ~ShellRecorder() { win::SetShellOpenHandler(old); }
};
