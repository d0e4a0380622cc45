// Zip archives with passwords through the general component: any archive with any password extracts or
// answers one of its result codes, throws nothing, and writes nothing outside the target folder; an archive
// refused as unsafe leaves the target empty. Files zipped with a password come back the same with it, and
// with another password nothing comes back.
// Input: a flags byte (bits 0-4 the password's length, bit 5 keep folder names, bits 6 and 7 both set: also
// the round trip with the rest of the input as the file's contents), the password, then the archive.
// Each encrypted entry costs a key derivation, slow under the sanitizers: the round trip has one file and
// runs for a quarter of the flag bytes.

#include "FuzzSupport.h"

#include "general/RyGenelU.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

using general::TRyGenelCmp;

namespace {

constexpr QDir::Filters kAll = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

// An empty folder `name` in the scratch folder.
QString FreshDir(const QString& name) {
    QDir dir(fuzz::ScratchDir() + u'/' + name);
    dir.removeRecursively();
    QDir().mkpath(dir.path());
    return dir.path();
}

// Every file below `dir` with its bytes, by relative path; aborts on a link.
QMap<QString, QByteArray> Files(const QString& dir) {
    QMap<QString, QByteArray> files;
    QDirIterator it(dir, kAll, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        fuzz::Check(!it.fileInfo().isSymLink(), "zip entry unpacked as a link", it.filePath());
        if (!it.fileInfo().isFile()) continue;
        QFile f(it.filePath());
        fuzz::Check(f.open(QIODevice::ReadOnly), "cannot read an unpacked file", it.filePath());
        files.insert(QDir(dir).relativeFilePath(it.filePath()), f.readAll());
    }
    return files;
}

int Extract(TRyGenelCmp& genel, const QString& archive, const QString& target, const QString& password, bool folders) {
    try {
        return genel.ZipFileExtr(archive, target, password, folders);
    } catch (const std::exception& e) {
        fuzz::Fail("ZipFileExtr threw", QString::fromUtf8(e.what()));
    } catch (...) {
        fuzz::Fail("ZipFileExtr threw something that is no std::exception");
    }
}

// The fuzzed archive: a result code, nothing beside the target, nothing at all when refused as unsafe.
void ExtractInput(TRyGenelCmp& genel, const QByteArray& archiveBytes, const QString& password, bool folders) {
    const QString archive = fuzz::WriteScratch(QStringLiteral("in.zip"), archiveBytes);
    const QString work = FreshDir(QStringLiteral("work"));
    const QString target = work + QStringLiteral("/out");
    const int result = Extract(genel, archive, target, password, folders);
    fuzz::Check(result >= TRyGenelCmp::zrOK && result <= TRyGenelCmp::zrWriteError &&
                    result != TRyGenelCmp::zrNotFound && result != TRyGenelCmp::zrNothingToAdd,
                "ZipFileExtr answered an unexpected code", QString::number(result));
    const QStringList beside = QDir(work).entryList(kAll);
    // The target is made when the archive opens.
    fuzz::Check(beside.isEmpty() || beside == QStringList{QStringLiteral("out")},
                "zip entry written outside the target folder", beside.join(u' '));
    if (result == TRyGenelCmp::zrUnsafeEntry)
        fuzz::Check(QDir(target).entryList(kAll).isEmpty(), "unsafe archive partly unpacked",
                    QDir(target).entryList(kAll).join(u' '));
    Files(target);
}

// A file in a subfolder, made of `content`, zipped with `password`, unpacked with it and with another one.
void RoundTrip(TRyGenelCmp& genel, const QByteArray& content, const QString& password, bool folders) {
    const QString src = FreshDir(QStringLiteral("src"));
    QDir().mkpath(src + QStringLiteral("/d"));
    const QMap<QString, QByteArray> files{{QStringLiteral("d/a.bin"), content}};
    fuzz::WriteScratch(QStringLiteral("src/d/a.bin"), content);
    const QString archive = fuzz::ScratchDir() + QStringLiteral("/rt.zip");
    QFile::remove(archive);
    fuzz::Check(genel.ZipFiles(QStringList{src}, archive, password, folders) == TRyGenelCmp::zrOK, "ZipFiles failed",
                password);

    // With folder names the files sit in the folder "src"; without, as bare names.
    QMap<QString, QByteArray> expected;
    for (auto it = files.begin(); it != files.end(); ++it)
        expected.insert(folders ? QStringLiteral("src/") + it.key() : it.key().section(u'/', -1), it.value());
    const QString out = FreshDir(QStringLiteral("rt"));
    fuzz::Check(Extract(genel, archive, out, password, folders) == TRyGenelCmp::zrOK,
                "archive made with a password does not open with it", password);
    fuzz::Check(Files(out) == expected, "round trip changed the files", password);

    // A password of blanks encrypts nothing.
    if (password.trimmed().isEmpty()) return;
    const QString wrong = FreshDir(QStringLiteral("wrong"));
    const int result = Extract(genel, archive, wrong, QStringLiteral("x") + password, folders);
    // AES keeps a 2-byte check of the password: one wrong password in 65536 passes it, and the entry's
    // authentication code then fails as if the archive were damaged.
    fuzz::Check(result == TRyGenelCmp::zrWrongPassword || result == TRyGenelCmp::zrArchiveError,
                "archive opened with another password", QString::number(result));
    fuzz::Check(Files(wrong).isEmpty(), "files left behind by a wrong password", password);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::EnsureApp();
    static TRyGenelCmp genel(nullptr);
    if (size == 0) return 0;
    const unsigned flags = data[0];
    const size_t length = std::min<size_t>(flags & 0x1F, size - 1);
    // A password cannot hold a NUL: the archive library would stop reading it there.
    const QString password = fuzz::Text(data + 1, length).remove(QChar(u'\0'));
    const QByteArray rest = fuzz::Bytes(data + 1 + length, size - 1 - length);
    const bool folders = flags & 0x20;
    ExtractInput(genel, rest, password, folders);
    if ((flags & 0xC0) == 0xC0) RoundTrip(genel, rest, password, folders);
    return 0;
}
