#pragma once
// Whole-file reading and writing of bytes and text. Writes go through a temporary file and a rename,
// so a failed write never leaves half a file.

#include "platform/rtl/CodePage.h"

#include <QStringView>
#include <functional>

namespace rtl {

// Reads a whole file. Raises EFOpenError ("Cannot open file "<name>". <reason>") when it cannot be read.
QByteArray LoadBytesFromFile(const QString& fileName);
// Writes a whole file through QSaveFile. Raises EFCreateError ("Cannot create file "<name>". <reason>").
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
