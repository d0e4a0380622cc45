// Language files and the translator: any file loads, and every lookup answers without a fault. In a file of
// valid UTF-8 without carriage returns, the key of a "key=value" line after the first gives the value of the
// first line starting with "key=" (the first line is never an entry). A lookup, which goes through the index of
// the file's entries, answers what the search from the start answers.

#include "FuzzSupport.h"

#include "core/FileSearch.h"

#include <QStringDecoder>

namespace {

// The value of the first line after the first one that starts with "key=".
QString Expected(const QStringList& lines, const QString& key) {
    for (int j = 1; j < lines.size(); ++j)
        if (lines[j].startsWith(key + u'=')) return lines[j].mid(key.size() + 1);
    return QString();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::EnsureApp();
    const QString path = fuzz::WriteScratch(QStringLiteral("fuzz.lng"), fuzz::Bytes(data, size));
    core::TFileSearch search;
    search.SetFilename(path);
    const QStringList lines = fuzz::Text(data, size).split(u'\n');
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8(fuzz::Bytes(data, size));
    const bool plain = !utf8.hasError() && !decoded.contains(u'\r');
    for (int pass = 0; pass < 2; ++pass) {
        search.SetCaseSensitive(pass == 0);
        for (int i = 1; i < lines.size() && i < 40; ++i) {
            const QString line = lines[i];
            const qsizetype eq = line.indexOf(u'=');
            const QString key = eq < 0 ? line : line.left(eq);
            search.SetPattern(key);
            search.SetDonusDegeri(QString());
            search.FindFrom(0);
            const QString scannedAnswer = search.DonusDegeri();
            const QString scannedWord = search.BulunanKelime();
            search.Find(key, true);
            const QString found = search.Find(key, false);
            fuzz::Check(found == scannedAnswer && search.BulunanKelime() == scannedWord,
                        "lookup differs from the search", key);
            if (plain && pass == 0 && eq > 0)
                fuzz::Check(found == Expected(lines, key), "language entry not found", key);
            int pos = search.FindFrom(0);
            for (int n = 0; pos >= 0 && n < 4; ++n) {
                fuzz::Check(pos < search.DataLength(), "match past the end");
                pos = search.FindNext();
            }
        }
        search.Find(QString(), true);
        search.FindFrom(-5);
        search.FindFrom(search.DataLength() + 5);
    }
    return 0;
}
