// TUtils::ZipUnpack: archives built here with libzip.

#include "core/HelperRy.h"
#include "support/zip/ZipBuilder.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zip.h>

using ziptest::Listing;
using ziptest::MakeZip;
using ziptest::ZipItem;

using namespace core;

namespace {

// An absent or unreadable file reads as "<missing>", so the lists compared in
// OverwriteFreshenAndUpdate can tell it from a file with no text.
QString ReadText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
}

// ReadWrite keeps the content, where WriteOnly alone would cut the file to nothing. A failed
// ASSERT leaves only this function; the calling test goes on.
void SetMTime(const QString& path, qint64 secs) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::fromSecsSinceEpoch(secs), QFileDevice::FileModificationTime));
}

// Members are built in the order written, so tmp has to stay before the two paths made from it.
// Neither Temp nor Temp/setup exists when a test starts, which gives ExtrForceDirs something to
// do.
class ZipUnpackTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString zip = tmp.path() + QStringLiteral("/setup.zip");
    QString target = tmp.path() + QStringLiteral("/Temp/setup");

    // "docs/tr" has no entry of its own and can only come from the path of kılavuz.txt, while
    // "bos" holds nothing and can only come from its folder entry.
    std::vector<ZipItem> Product() {
        return {{"setup.exe", "MZ kurulum"},        {"docs/", {}, true},        {"docs/readme.txt", "oku beni"},
                {"docs/tr/kılavuz.txt", "kılavuz"}, {"ayar.ini", "[RyStored]"}, {"bos/", {}, true}};
    }
};

} // namespace

TEST_F(ZipUnpackTest, GoodArchiveExtractsWithItsFolders) {
    MakeZip(zip, Product());
    EXPECT_TRUE(TUtils::ZipUnpack(zip, target, ExtrDirNames | ExtrOverWrite | ExtrForceDirs, QStringLiteral("*.*")));
    EXPECT_EQ(Listing(target), QStringList({"ayar.ini", "bos", "docs", "docs/readme.txt", "docs/tr",
                                            "docs/tr/kılavuz.txt", "setup.exe"}));
    EXPECT_EQ(ReadText(target + QStringLiteral("/docs/tr/kılavuz.txt")), QStringLiteral("kılavuz"));
    // 1704110400 is 1 January 2024, 12:00 UTC: the time has to come from the entry, not from the
    // moment of unpacking.
    EXPECT_EQ(QFileInfo(target + QStringLiteral("/setup.exe")).lastModified().toSecsSinceEpoch(), 1704110400);
}

TEST_F(ZipUnpackTest, UnsafeEntriesStopTheWholeArchive) {
    const char* bad[] = {"../x", "a/../../x", "docs/../../x", "/tmp/x", "C:\\x", "c:x", "a\\..\\..\\x", ".."};
    for (const char* name : bad) {
        // This takes the archive's own folder away too, so it is made again before MakeZip writes
        // there. Without the cleaning, a file left by one name would fail the checks of the next.
        QDir(tmp.path()).removeRecursively();
        QDir().mkpath(tmp.path());
        // The bad name comes last, so unpacking entry by entry would already have written ok.txt
        // on reaching it; the empty listing demands that nothing stays.
        MakeZip(zip, {{"ok.txt", "iyi"}, {"docs/readme.txt", "oku"}, {name, "kötü"}});
        EXPECT_THROW(TUtils::ZipUnpack(zip, target), EZipError) << name;
        EXPECT_EQ(Listing(target), QStringList()) << name;
        // Seen from Temp/setup, "../x" and "a/../../x" both end one level up, at Temp/x; the next
        // check covers a climb of two levels.
        EXPECT_FALSE(QFile::exists(tmp.path() + QStringLiteral("/Temp/x"))) << name;
        EXPECT_FALSE(QFile::exists(tmp.path() + QStringLiteral("/x"))) << name;
    }
}

TEST_F(ZipUnpackTest, SymbolicLinkEntriesAreRefused) {
    // The link's content is its destination, so "link/passwd" would go through it to /etc/passwd
    // if the link were created first.
    MakeZip(zip, {{"ok.txt", "iyi"}, {"link", "/etc", false, true}, {"link/passwd", "kötü"}});
    EXPECT_THROW(TUtils::ZipUnpack(zip, target), EZipError);
    EXPECT_EQ(Listing(target), QStringList());
}

TEST_F(ZipUnpackTest, ALinkInTheTargetFolderIsNotFollowed) {
    const QString outside = tmp.path() + QStringLiteral("/outside");
    QDir().mkpath(outside);
    QDir().mkpath(target);
    ASSERT_TRUE(QFile::link(outside, target + QStringLiteral("/sub")));
    // ok.txt comes before the entry under the link, so its absence afterwards rules out an archive
    // unpacked halfway.
    MakeZip(zip, {{"ok.txt", "iyi"}, {"sub/x", "kötü"}});
    EXPECT_THROW(TUtils::ZipUnpack(zip, target), EZipError);
    EXPECT_EQ(Listing(outside), QStringList());
    EXPECT_FALSE(QFile::exists(target + QStringLiteral("/ok.txt")));
}

TEST_F(ZipUnpackTest, MissingDamagedArchivesAndMissingTargets) {
    // A missing archive is an ordinary false, while one that is there but can't be read throws.
    EXPECT_FALSE(TUtils::ZipUnpack(tmp.path() + QStringLiteral("/yok.zip"), target));
    QFile f(zip);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("PK\x03\x04 bu bir zip degil");
    f.close();
    EXPECT_THROW(TUtils::ZipUnpack(zip, target), EZipError);

    MakeZip(zip, Product());
    EXPECT_THROW(TUtils::ZipUnpack(zip, target, ExtrDirNames | ExtrOverWrite), EZipError); // no ExtrForceDirs
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(ZipUnpackTest, PatternsSelectEntries) {
    MakeZip(zip, Product());
    // Together the cases fix the pattern rules: blanks and commas separate, quotes may enclose,
    // case is ignored (*.INI finds ayar.ini), a backslash equals a slash and * also crosses
    // folders (*.txt finds docs/tr/kılavuz.txt). A pattern that finds nothing still returns true.
    struct Case {
        const char* patterns;
        QStringList files;
    } cases[] = {
        {"*.txt", {"docs/readme.txt", "docs/tr/kılavuz.txt"}},
        {"setup.exe, *.INI", {"ayar.ini", "setup.exe"}},
        {"\"docs/tr/*\"", {"docs/tr/kılavuz.txt"}},
        {"s?tup.*  docs\\readme.txt", {"docs/readme.txt", "setup.exe"}},
        {"", {"ayar.ini", "docs/readme.txt", "docs/tr/kılavuz.txt", "setup.exe"}},
        {"yok.*", {}},
    };
    for (const Case& c : cases) {
        QDir(target).removeRecursively();
        EXPECT_TRUE(
            TUtils::ZipUnpack(zip, target, ExtrDirNames | ExtrOverWrite | ExtrForceDirs, QString::fromUtf8(c.patterns)))
            << c.patterns;
        // Listing names folders as well, and the cases hold only files.
        QStringList files;
        for (const QString& p : Listing(target))
            if (QFileInfo(target + QLatin1Char('/') + p).isFile()) files << p;
        EXPECT_EQ(files, c.files) << c.patterns;
    }
}

TEST_F(ZipUnpackTest, WithoutFolderNamesEveryFileLandsInTheTarget) {
    MakeZip(zip, Product());
    EXPECT_TRUE(TUtils::ZipUnpack(zip, target, ExtrOverWrite | ExtrForceDirs));
    EXPECT_EQ(Listing(target), QStringList({"ayar.ini", "kılavuz.txt", "readme.txt", "setup.exe"}));
}

TEST_F(ZipUnpackTest, OverwriteFreshenAndUpdate) {
    MakeZip(zip, {{"old.txt", "yeni"}, {"new.txt", "yeni"}, {"absent.txt", "yeni"}});
    const qint64 older = 1672531200, newer = 1735689600; // 1.1.2023, 1.1.2025
    auto prepare = [&] {
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        QFile o(target + QStringLiteral("/old.txt")), n(target + QStringLiteral("/new.txt"));
        ASSERT_TRUE(o.open(QIODevice::WriteOnly) && n.open(QIODevice::WriteOnly));
        o.write("eski");
        n.write("eski");
        // Closed before SetMTime, because text still buffered would be written at the close and
        // give the file the current time again.
        o.close();
        n.close();
        SetMTime(target + QStringLiteral("/old.txt"), older);
        SetMTime(target + QStringLiteral("/new.txt"), newer);
    };
    auto state = [&] {
        return QStringList({ReadText(target + QStringLiteral("/old.txt")),
                            ReadText(target + QStringLiteral("/new.txt")),
                            ReadText(target + QStringLiteral("/absent.txt"))});
    };
    // The entries' time lies between older and newer. Freshen replaces only an existing older
    // file, update also adds a missing one, and with neither of them nor ExtrOverWrite only
    // missing files are added.
    struct Case {
        TZMExtrOpts opts;
        QStringList expected; // old.txt, new.txt, absent.txt
    } cases[] = {
        {ExtrDirNames, {"eski", "eski", "yeni"}},
        {ExtrDirNames | ExtrOverWrite, {"yeni", "yeni", "yeni"}},
        {ExtrDirNames | ExtrFreshen, {"yeni", "eski", "<missing>"}},
        {ExtrDirNames | ExtrUpdate, {"yeni", "eski", "yeni"}},
        {ExtrDirNames | ExtrTest, {"eski", "eski", "<missing>"}},
    };
    for (const Case& c : cases) {
        prepare();
        EXPECT_TRUE(TUtils::ZipUnpack(zip, target, c.opts)) << c.opts;
        EXPECT_EQ(state(), c.expected) << c.opts;
    }
}

TEST_F(ZipUnpackTest, TestModeFindsADamagedEntryAndWritesNothing) {
    const QByteArray content = QByteArray("tam ve dogru icerik ").repeated(8);
    MakeZip(zip, {{"a.txt", content}}, true);
    EXPECT_TRUE(TUtils::ZipUnpack(zip, target, ExtrTest));
    EXPECT_FALSE(QFileInfo::exists(target));

    QFile f(zip);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    const qsizetype at = bytes.indexOf(content);
    // With -1 the change below would hit byte 4 of the archive instead of the content.
    ASSERT_GE(at, 0);
    // Index 5 is the "e" of "ve": 0x65 ^ 0x20 = 0x45, an "E". The length stays the same, so the
    // archive's structure is still whole.
    bytes[at + 5] = char(bytes[at + 5] ^ 0x20); // the stored data no longer matches its checksum
    // readAll left the position at the end; without the seek the changed copy would be appended
    // behind the intact one.
    f.seek(0);
    f.write(bytes);
    f.close();
    EXPECT_THROW(TUtils::ZipUnpack(zip, target, ExtrTest), EZipError);
    EXPECT_FALSE(QFileInfo::exists(target));
}
