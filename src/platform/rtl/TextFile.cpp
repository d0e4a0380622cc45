#include "platform/rtl/TextFile.h"

#include "platform/rtl/Exceptions.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace rtl {

QByteArray LoadBytesFromFile(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, f.errorString()));
    return f.readAll();
}

bool TrySaveFile(const QString& fileName, const TFileWriter& writer, QString* error) {
    QSaveFile f(fileName);
    const auto fail = [&](const QString& reason) {
        f.cancelWriting(); // the temporary file goes, the old file stays
        if (error) *error = reason;
        return false;
    };
    if (!f.open(QIODevice::WriteOnly)) return fail(f.errorString());
    // QSaveFile::commit() renames the temporary file even when its last buffered write fails on the flush (a full
    // disk), so the flush and the sync are checked here first.
    if (!writer(f) || f.error() != QFileDevice::NoError || !f.flush()) return fail(f.errorString());
    if (::fsync(f.handle()) != 0 && errno != EINVAL && errno != EROFS)
        return fail(QString::fromLocal8Bit(strerror(errno)));
    if (!f.commit()) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}

void SaveFile(const QString& fileName, const TFileWriter& writer) {
    QString reason;
    if (!TrySaveFile(fileName, writer, &reason))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, reason));
}

namespace {
TFileWriter BytesWriter(const QByteArray& bytes) {
    return [&bytes](QIODevice& file) { return file.write(bytes) == bytes.size(); };
}
} // namespace

bool TrySaveBytesToFile(const QString& fileName, const QByteArray& bytes, QString* error) {
    return TrySaveFile(fileName, BytesWriter(bytes), error);
}

void SaveBytesToFile(const QString& fileName, const QByteArray& bytes) {
    SaveFile(fileName, BytesWriter(bytes));
}

QString LoadTextFromFile(const QString& fileName, TextEncoding defaultEncoding, TextEncoding* found) {
    return DecodeText(LoadBytesFromFile(fileName), defaultEncoding, found);
}

void SaveTextToFile(const QString& fileName, const QString& text, TextEncoding encoding, bool writeBom) {
    SaveBytesToFile(fileName, EncodeText(text, encoding, writeBom));
}

void ForEachLine(const QString& text, const std::function<void(QStringView, QStringView)>& line) {
    const QStringView t(text);
    const qsizetype n = t.size();
    qsizetype start = 0;
    while (start < n) {
        qsizetype i = start;
        while (i < n && t[i] != u'\r' && t[i] != u'\n')
            ++i;
        qsizetype e = i;
        if (e < n && t[e] == u'\r') ++e;
        if (e < n && t[e] == u'\n') ++e;
        line(t.mid(start, i - start), t.mid(i, e - i));
        start = e;
    }
}

} // namespace rtl
