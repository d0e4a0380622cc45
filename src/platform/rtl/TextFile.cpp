#include "platform/rtl/TextFile.h"

#include "platform/rtl/Exceptions.h"

#include <QFile>
#include <QSaveFile>

namespace rtl {

QByteArray LoadBytesFromFile(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, f.errorString()));
    return f.readAll();
}

void SaveBytesToFile(const QString& fileName, const QByteArray& bytes) {
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, f.errorString()));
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
