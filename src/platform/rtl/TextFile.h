#pragma once
// Whole-file reading and writing of bytes and text. Writes go through a temporary file and a rename,
// so a failed write never leaves half a file.

#include "platform/rtl/CodePage.h"

#include <QIODeviceBase>
#include <QStringView>
#include <functional>

class QFile;
class QIODevice;

namespace rtl {

// The messages of EFOpenError and EFCreateError: '"<name>" dosyası açılamadı. <reason>' and '"<name>" dosyası
// oluşturulamadı. <reason>'; of a write that failed: '"<name>" dosyası yazılamadı. <reason>'.
QString OpenErrorText(const QString& fileName, const QString& reason);
QString CreateErrorText(const QString& fileName, const QString& reason);
QString WriteErrorText(const QString& fileName, const QString& reason);

// Opens `file` (its name set) in `mode`: empty when it opened, else why not, as the user reads it: CreateErrorText for
// a mode that truncates, as a file is made, else OpenErrorText. The message names the file as `shownName`, where
// given (the name as the user wrote it), else by its own name.
QString OpenFileError(QFile& file, QIODeviceBase::OpenMode mode, const QString& shownName = QString());
// The same, raising EFCreateError or EFOpenError with that message when the file does not open.
void OpenFile(QFile& file, QIODeviceBase::OpenMode mode, const QString& shownName = QString());
// OpenFile for reading.
void OpenForReading(QFile& file);
// Reads a whole file. Raises EFOpenError (OpenErrorText) when it cannot be read.
QByteArray LoadBytesFromFile(const QString& fileName);
// Writes a whole file: `writer` fills a temporary file (answering false when a write of its own failed), which
// then takes the file's name. Every write, the flush and the sync to disk are checked; when anything failed
// (a full disk among others) the file keeps its old content and the temporary file is removed. False, with the
// reason in `error` (Turkish, SysErrorMessage), on failure. An exception of `writer` passes through, the old file kept
// as well.
using TFileWriter = std::function<bool(QIODevice& file)>;
bool TrySaveFile(const QString& fileName, const TFileWriter& writer, QString* error = nullptr);
// The same; raises EFCreateError (CreateErrorText) on failure.
void SaveFile(const QString& fileName, const TFileWriter& writer);
bool TrySaveBytesToFile(const QString& fileName, const QByteArray& bytes, QString* error = nullptr);
void SaveBytesToFile(const QString& fileName, const QByteArray& bytes);

// Reads a text file: byte-order mark detection, else `defaultEncoding` (see DecodeText).
QString LoadTextFromFile(const QString& fileName, TextEncoding defaultEncoding = TextEncoding::Ansi,
                         TextEncoding* found = nullptr);
// Writes text in `encoding`, with its byte-order mark when `writeBom`.
void SaveTextToFile(const QString& fileName, const QString& text, TextEncoding encoding, bool writeBom = true);

// Calls `line` for every line of `text` with the break that ends it: CR LF, LF, CR, or empty for a last
// line without one. A text that ends in a break has no empty line after it.
void ForEachLine(const QString& text, const std::function<void(QStringView line, QStringView lineBreak)>& line);

} // namespace rtl
