/*
 * Reads and writes whole files on top of QFile and QSaveFile, with failures worded in Turkish.
 * Loads open through OpenFile; every save ends in TrySaveFile, which writes, flushes, syncs and
 * commits in that order, and the throwing variants turn its reason into EFCreateError. The text
 * functions only add decoding or encoding around the byte functions.
 */
#include "platform/rtl/TextFile.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysError.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <unistd.h>

namespace rtl {

QString OpenErrorText(const QString& fileName, const QString& reason) {
    return QStringLiteral("\"%1\" dosyası açılamadı. %2").arg(fileName, reason);
}

QString CreateErrorText(const QString& fileName, const QString& reason) {
    return QStringLiteral("\"%1\" dosyası oluşturulamadı. %2").arg(fileName, reason);
}

QString WriteErrorText(const QString& fileName, const QString& reason) {
    return QStringLiteral("\"%1\" dosyası yazılamadı. %2").arg(fileName, reason);
}

QString OpenFileError(QFile& file, QIODeviceBase::OpenMode mode, const QString& shownName) {
    // Cleared first because open() can fail without a system call setting errno; a leftover value
    // would then be shown as the reason.
    errno = 0;
    if (file.open(mode)) return QString();
    const int error = errno;
    const QString name = shownName.isEmpty() ? file.fileName() : shownName;
    const QString reason = FileErrorMessage(file, error);
    return mode.testFlag(QIODevice::Truncate) ? CreateErrorText(name, reason) : OpenErrorText(name, reason);
}

void OpenFile(QFile& file, QIODeviceBase::OpenMode mode, const QString& shownName) {
    const QString error = OpenFileError(file, mode, shownName);
    if (error.isEmpty()) return;
    // Tests the same flag as OpenFileError, so the exception type matches the message.
    if (mode.testFlag(QIODevice::Truncate)) throw EFCreateError(error);
    throw EFOpenError(error);
}

void OpenForReading(QFile& file) {
    OpenFile(file, QIODevice::ReadOnly);
}

QByteArray LoadBytesFromFile(const QString& fileName) {
    QFile f(fileName);
    OpenForReading(f);
    return f.readAll();
}

bool TrySaveFile(const QString& fileName, const TFileWriter& writer, QString* error) {
    QSaveFile f(fileName);
    // errno is read right after the step that failed, for the reason in the user's words.
    const auto fail = [&](int code) {
        const QString reason = FileErrorMessage(f, code);
        f.cancelWriting(); // the temporary file goes, the old file stays
        if (error) *error = reason;
        return false;
    };
    errno = 0;
    if (!f.open(QIODevice::WriteOnly)) return fail(errno);
    // QSaveFile::commit() renames the temporary file even when its last buffered write fails on the flush (a full
    // disk), so the flush and the sync are checked here first.
    errno = 0;
    // f.error() catches a failed write that the writer did not report.
    if (!writer(f) || f.error() != QFileDevice::NoError || !f.flush()) return fail(errno);
    // Must follow the flush, since fsync covers only data already handed to the system. EINVAL and
    // EROFS mean the file does not support syncing, so they do not fail the save.
    if (::fsync(f.handle()) != 0 && errno != EINVAL && errno != EROFS) return fail(errno);
    errno = 0;
    // commit() removes the temporary file itself when the rename fails, so fail() is not needed
    // here.
    if (!f.commit()) {
        if (error) *error = FileErrorMessage(f, errno);
        return false;
    }
    return true;
}

void SaveFile(const QString& fileName, const TFileWriter& writer) {
    QString reason;
    if (!TrySaveFile(fileName, writer, &reason)) throw EFCreateError(CreateErrorText(fileName, reason));
}

namespace {
// Holds `bytes` by reference, so the writer must not outlive them; a short write counts as
// failure.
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
        // CR and LF are each optional: "a", CR LF, LF, "b" gives "a" with CR LF, an empty line
        // with LF, then "b" with no break.
        if (e < n && t[e] == u'\r') ++e;
        if (e < n && t[e] == u'\n') ++e;
        line(t.mid(start, i - start), t.mid(i, e - i));
        start = e;
    }
}

} // namespace rtl
