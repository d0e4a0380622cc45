// Files and the shell: encoding marks, small text files, folder deletion, zip archives with passwords,
// the print spooler, help files, file associations, web and mail addresses.

#include "DesktopBus.h"
#include "GeneralTestSupport.h"

#include "general/RyGenelU.h"
#include "general/RyGenelU_System.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Shell.h"
#include "support/ScopedEnv.h"
#include "support/zip/ZipBuilder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

using namespace general;
using ziptest::Listing;

namespace {

// A shell script that stands in for a program.
void WriteProgram(const QString& path, const QString& body) {
    // Permissions are set after the write because a newly created file has no execute bit, and
    // starting it would fail. The body goes out as UTF-8, so paths with Turkish letters inside it
    // stay intact.
    WriteFile(path, ("#!/bin/sh\n" + body + "\n").toUtf8());
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Members are constructed in the order they are declared: the program folder is in place before
// genel is created, and it outlives genel on destruction. Keep home first when adding members.
class FilesTest : public ::testing::Test {
protected:
    TempProgramFolder home;
    QTemporaryDir tmp;
    TRyGenelCmp genel;
    QString Path(const QString& name) const { return tmp.path() + QLatin1Char('/') + name; }
};

} // namespace

// The same bytes are tested twice, directly through FileHeaderOf and from disk through
// GetFileHeader, so a fault in reading the file shows up apart from one in the recognition.
TEST(FileHeader, FirstBytesTellTheEncoding) {
    struct Case {
        QByteArray head;
        TRyFileHeader expected;
    } cases[] = {
        {"\xEF\xBB\xBFsatır", fhUTF8}, // UTF-8 with its mark
        {"sat\xC4\xB1r", fhAscii},     // UTF-8 without a mark is not told apart
        {"\xFE\xFF\x00s", fhUTF8_BI},  // UTF-16 big endian
        {"\xFF\xFEs\x00", fhUTF8_LI},  // UTF-16 little endian
        {"plain text", fhAscii},       //
        {"\xFE\xFF", fhUTF8_BI},       // a mark alone
        {"\xEF\xBB", fhAscii},         // a cut UTF-8 mark
        {QByteArray(), fhAscii},       // an empty file
    };
    QTemporaryDir dir;
    TRyGenelCmp genel;
    int i = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(ops::FileHeaderOf(c.head), c.expected) << c.head.toHex().constData();
        // The counter gives each case its own file, so a result cannot come from the bytes of an
        // earlier case.
        const QString path = dir.path() + QStringLiteral("/f%1.txt").arg(i++);
        WriteFile(path, c.head);
        EXPECT_EQ(genel.GetFileHeader(path), c.expected) << c.head.toHex().constData();
    }
    // A file that cannot be opened has to raise an error, because an empty file already answers
    // fhAscii and the two would otherwise look alike. The message carries the full path.
    try {
        genel.GetFileHeader(dir.path() + QStringLiteral("/yok.txt"));
        ADD_FAILURE() << "no error";
    } catch (const rtl::EInOutError& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("\"%1/yok.txt\" dosyası açılamadı. Dosya ya da klasör bulunamadı.").arg(dir.path()));
    }
}

TEST(FileIsPicture, ByLowerCasedExtension) {
    TRyGenelCmp genel;
    // Letter case does not matter, and the dot in "C:\\dir.x\\g.png" belongs to a folder, so the
    // extension is taken from the last dot of the file name.
    for (const char* name : {"a.jpg", "B.JPEG", "c.Bmp", "d.gif", "e.wmf", "f.PNG", "C:\\dir.x\\g.png"})
        EXPECT_TRUE(genel.FileIsPicture(QString::fromUtf8(name))) << name;
    // "jpg" has no dot and is a bare name, "a.jpg.txt" counts by its last extension, and in
    // "C:\\resim.jpg\\dosya" the backslash ends the folder, which leaves a file name without an
    // extension.
    for (const char* name : {"a.tif", "jpg", "a.jpg.txt", "C:\\resim.jpg\\dosya", "", "a.svg", "a.emf"})
        EXPECT_FALSE(genel.FileIsPicture(QString::fromUtf8(name))) << name;
}

TEST_F(FilesTest, StringSaveToFileWritesAnsiLinesThatFileLoadToStringReads) {
    const QString file = Path(QStringLiteral("ayar.txt"));
    // The third line holds a second "=", which the later read of KEY uses to show that the split
    // happens at the first one and the rest belongs to the value.
    genel.StringSaveToFile(QStringLiteral("KARAKTERSAYISISERBEST=True\nŞUBE=İzmir\nKEY=a=b"), file);
    // Ş and İ take one byte each, DE and DD, as in the Turkish Windows code page. The "\n"
    // separators come out as CR LF, and the last line gets an ending although the input had none.
    EXPECT_EQ(ReadFile(file), QByteArray("KARAKTERSAYISISERBEST=True\r\n\xDE"
                                         "UBE=\xDDzmir\r\nKEY=a=b\r\n"));
    EXPECT_EQ(genel.FileLoadToString(file, QStringLiteral("ŞUBE")), QStringLiteral("İzmir"));
    EXPECT_EQ(genel.FileLoadToString(file, QStringLiteral("KEY")), QStringLiteral("a=b"));
    EXPECT_EQ(genel.FileLoadToString(file, QStringLiteral("KARAKTER")), QString()); // a whole key only
    // A missing file reads as an empty value here, the same answer as for an unknown key, whereas
    // GetFileHeader raises an error for it.
    EXPECT_EQ(genel.FileLoadToString(Path(QStringLiteral("yok.txt")), QStringLiteral("KEY")), QString());
    // Empty text truncates the existing file to zero bytes; no lone line ending is written and
    // nothing of the former content stays.
    genel.StringSaveToFile(QString(), file);
    EXPECT_EQ(ReadFile(file), QByteArray());
}

TEST_F(FilesTest, DeleteFolderRemovesTheTreeButNeverWhatALinkPointsTo) {
    const QString outside = Path(QStringLiteral("dış/önemli.txt"));
    WriteFile(outside, "kalmalı");
    const QString folder = Path(QStringLiteral("silinecek"));
    WriteFile(folder + QStringLiteral("/a/b/c.txt"), "x");
    // A name with a leading dot is hidden from ordinary directory listings. If the deletion
    // overlooked it, the folder would not be empty and could not be removed.
    WriteFile(folder + QStringLiteral("/.gizli"), "y");
    // One link leads to a folder from a level down, the other to a file from the top of the tree.
    // Removal has to unlink them; following the first would empty the folder that holds
    // önemli.txt.
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("dış")), folder + QStringLiteral("/a/bağ")));
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/dosyabağ")));

    // The trailing slash is part of the test: the folder itself must go too, not just what is in
    // it.
    EXPECT_TRUE(genel.DeleteFolder(folder + QLatin1Char('/')));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(ReadFile(outside), QByteArray("kalmalı"));
}

// The calls are real: a change that drops one of these refusals lets the loop delete the folder in
// question, and the list includes the root and the user's home folder.
TEST_F(FilesTest, DeleteFolderRefusesProtectedAndRedirectedFolders) {
    const QString real = Path(QStringLiteral("gerçek"));
    WriteFile(real + QStringLiteral("/x.txt"), "x");
    const QString link = Path(QStringLiteral("bağ"));
    ASSERT_TRUE(QFile::link(real, link));
    WriteFile(home.home() + QStringLiteral("Settings/a.ini"), "a");
    // The ".." is resolved to a plain path, so the parent of the program folder is recognised by
    // the place it names and not by a suffix in the text.
    const QString homeParent = QFileInfo(home.home() + QStringLiteral("..")).canonicalFilePath();

    // The link is given with and without a slash because a trailing slash makes the system look at
    // the link's target, which would pass for an ordinary folder. A missing folder and an empty
    // name are refused as well.
    const QStringList refusedFolders = {
        QStringLiteral("/"),         QDir::homePath(), home.home(), homeParent, link, link + QStringLiteral("/"),
        Path(QStringLiteral("yok")), QString()};
    for (const QString& refused : refusedFolders)
        EXPECT_FALSE(genel.DeleteFolder(refused)) << refused;
    // A false result alone would not show that nothing was touched, so a file behind the link and
    // one inside the program folder must still exist.
    EXPECT_TRUE(QFileInfo::exists(real + QStringLiteral("/x.txt")));
    EXPECT_TRUE(QFileInfo::exists(home.home() + QStringLiteral("Settings/a.ini")));
}

TEST_F(FilesTest, PasswordZipRoundTrip) {
    WriteFile(Path(QStringLiteral("veri/rapor.txt")), "aylık rapor");
    // The length is passed explicitly because the data starts with a zero byte; as a plain C
    // string it would be empty.
    WriteFile(Path(QStringLiteral("veri/alt/kayıt.dat")), QByteArray("\x00\x01\x02", 3));
    // An empty folder has no file whose path could bring it back, so it survives the round trip
    // only if it is stored as an entry of its own.
    QDir().mkpath(Path(QStringLiteral("veri/boş")));
    WriteFile(Path(QStringLiteral("tek.txt")), "tek dosya");
    const QString zip = Path(QStringLiteral("yedek.zip"));

    EXPECT_EQ(genel.ZipFiles(QStringList{Path(QStringLiteral("veri")), Path(QStringLiteral("tek.txt"))}, zip,
                             QStringLiteral("Gizli*1"), true),
              TRyGenelCmp::zrOK);
    // A wrong password and a missing one give the same code, so a caller can react to both by
    // asking for the password.
    EXPECT_EQ(genel.ZipFileExtr(zip, Path(QStringLiteral("yanlış")), QStringLiteral("başka"), true),
              TRyGenelCmp::zrWrongPassword);
    EXPECT_EQ(genel.ZipFileExtr(zip, Path(QStringLiteral("şifresiz")), QString(), true), TRyGenelCmp::zrWrongPassword);

    const QString out = Path(QStringLiteral("açılan"));
    EXPECT_EQ(genel.ZipFileExtr(zip, out, QStringLiteral("Gizli*1"), true), TRyGenelCmp::zrOK);
    // The entries start with the name of the packed folder, "veri", and not with its path on disk,
    // while the single file sits at the top. "veri/boş" proves that the empty folder was kept.
    EXPECT_EQ(Listing(out),
              (QStringList{"tek.txt", "veri", "veri/alt", "veri/alt/kayıt.dat", "veri/boş", "veri/rapor.txt"}));
    EXPECT_EQ(ReadFile(out + QStringLiteral("/veri/rapor.txt")), QByteArray("aylık rapor"));
    EXPECT_EQ(ReadFile(out + QStringLiteral("/veri/alt/kayıt.dat")), QByteArray("\x00\x01\x02", 3));

    // Without folder names: the files alone, and extraction flattens stored folders.
    const QString flat = Path(QStringLiteral("düz.zip"));
    // A password of blanks counts as none: the extraction below opens this archive with an empty
    // password. The pattern picks rapor.txt, and the folder veri/alt contributes its file without
    // its own name.
    EXPECT_EQ(genel.ZipFiles(QStringList{Path(QStringLiteral("veri/*.txt")), Path(QStringLiteral("veri/alt"))}, flat,
                             QStringLiteral("  "), false),
              TRyGenelCmp::zrOK);
    EXPECT_EQ(genel.ZipFileExtr(flat, Path(QStringLiteral("düz")), QString(), true), TRyGenelCmp::zrOK);
    EXPECT_EQ(Listing(Path(QStringLiteral("düz"))), (QStringList{"kayıt.dat", "rapor.txt"}));
    // The final false drops folders while extracting, whatever the archive stores:
    // "veri/alt/kayıt.dat" lands as "kayıt.dat" and the empty folder leaves no trace.
    EXPECT_EQ(genel.ZipFileExtr(zip, Path(QStringLiteral("düz2")), QStringLiteral("Gizli*1"), false),
              TRyGenelCmp::zrOK);
    EXPECT_EQ(Listing(Path(QStringLiteral("düz2"))), (QStringList{"kayıt.dat", "rapor.txt", "tek.txt"}));

    // The archive flat already exists here, so the code tells that the pattern matched no file,
    // not that the archive could not be written.
    EXPECT_EQ(genel.ZipFiles(QStringList{Path(QStringLiteral("yok/*.xyz"))}, flat, QString(), false),
              TRyGenelCmp::zrNothingToAdd);
    EXPECT_EQ(genel.ZipFileExtr(Path(QStringLiteral("yok.zip")), out, QString(), true), TRyGenelCmp::zrNotFound);
}

TEST_F(FilesTest, ArchivesWithTraditionalEncryptionStillOpen) {
    const QString zip = Path(QStringLiteral("eski.zip"));
    // ZIP_EM_TRAD_PKWARE is libzip's name for the traditional PKWARE encryption. ZipFileExtr
    // receives just the password, so it has to take the method from the archive itself.
    ziptest::MakeZip(zip, {{"klasör/", {}, true}, {"klasör/yedek.txt", "eski paket"}}, false, "Eski#1",
                     ZIP_EM_TRAD_PKWARE);
    EXPECT_EQ(genel.ZipFileExtr(zip, Path(QStringLiteral("o")), QStringLiteral("Eski#1"), true), TRyGenelCmp::zrOK);
    EXPECT_EQ(ReadFile(Path(QStringLiteral("o/klasör/yedek.txt"))), QByteArray("eski paket"));
}

// An entry marked for the strong encryption, which the archive library cannot decode: no password opens it, so it
// is refused as damaged, with or without one, and nothing of it is written.
TEST_F(FilesTest, EntriesEncryptedByAMethodWithNoDecoderAreDamaged) {
    const QString zip = Path(QStringLiteral("güçlü.zip"));
    ziptest::MakeZip(zip, {{"klasör/", {}, true}, {"klasör/yedek.txt", "eski paket"}}, false, "Eski#1",
                     ZIP_EM_TRAD_PKWARE);
    QFile file(zip);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // In the zip format the flags follow the four signature bytes and one version field of two
    // bytes in a local header, hence offset 6, and two such fields in a central header, hence 8.
    // Bit 0 marks an encrypted entry, so unencrypted ones stay as they are; a low byte of 0x01
    // becomes 0x41.
    QByteArray bytes = file.readAll();
    // The strong-encryption bit of the general purpose flags, in the local and the central header of each entry.
    for (const auto& [signature, flagsAt] :
         {std::pair{QByteArrayView("PK\x03\x04"), 6}, {QByteArrayView("PK\x01\x02"), 8}})
        for (qsizetype at = bytes.indexOf(signature); at >= 0; at = bytes.indexOf(signature, at + 4))
            if (bytes[at + flagsAt] & 0x01) bytes[at + flagsAt] = char(bytes[at + flagsAt] | 0x40);
    // Reading left the position at the end, where a write would append a second copy. Changing
    // bits keeps the length, so the new bytes cover the old ones exactly and no truncation is
    // needed.
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(bytes), bytes.size());
    // Closing flushes the buffered bytes before the archive is opened again by its name.
    file.close();

    for (const QString& password : {QStringLiteral("Eski#1"), QString()}) {
        const QString out = Path(QStringLiteral("o"));
        // The expected code is zrArchiveError and not zrWrongPassword, which would suggest that
        // another password could help.
        EXPECT_EQ(genel.ZipFileExtr(zip, out, password, true), TRyGenelCmp::zrArchiveError) << password;
        EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/klasör/yedek.txt"))) << password;
    }
}

TEST_F(FilesTest, ZipFilesAddsToAnExistingArchiveAndNeverItself) {
    WriteFile(Path(QStringLiteral("d/a.txt")), "birinci");
    const QString zip = Path(QStringLiteral("d/arşiv.zip"));
    // The archive lies in the folder being packed and its own name fits "*.*", so it would turn up
    // in the listing below if it had been taken in.
    ASSERT_EQ(genel.ZipFiles(QStringList{Path(QStringLiteral("d/*.*"))}, zip, QString(), false), TRyGenelCmp::zrOK);
    WriteFile(Path(QStringLiteral("d/a.txt")), "ikinci");
    WriteFile(Path(QStringLiteral("d/b.txt")), "yeni");
    // The second run meets an archive that already holds a.txt. The new content must replace the
    // old entry, "birinci" giving way to "ikinci", while b.txt is added beside it.
    ASSERT_EQ(genel.ZipFiles(QStringList{Path(QStringLiteral("d/*.txt"))}, zip, QString(), false), TRyGenelCmp::zrOK);
    ASSERT_EQ(genel.ZipFileExtr(zip, Path(QStringLiteral("o")), QString(), false), TRyGenelCmp::zrOK);
    EXPECT_EQ(Listing(Path(QStringLiteral("o"))), (QStringList{"a.txt", "b.txt"}));
    EXPECT_EQ(ReadFile(Path(QStringLiteral("o/a.txt"))), QByteArray("ikinci"));
}

// Without folder names, files of the same name from different folders all stay: a later one is stored under its
// folder, relative to the pattern's folder. A clash that rule cannot settle is reported and nothing is written.
TEST_F(FilesTest, ZipFilesNeverLosesAFileOfTheSameName) {
    // Packing k without folder names gives the first not.txt its bare name; the other two become
    // "a/not.txt" and "b/not.txt", relative to k.
    WriteFile(Path(QStringLiteral("k/not.txt")), "kök");
    WriteFile(Path(QStringLiteral("k/a/not.txt")), "a");
    WriteFile(Path(QStringLiteral("k/b/not.txt")), "b");
    WriteFile(Path(QStringLiteral("d1/x.txt")), "1");
    WriteFile(Path(QStringLiteral("d2/x.txt")), "2");
    // Three parent folders share the name a. The first file takes "x.txt", the second falls back
    // to "a/x.txt", and the third would need "a/x.txt" again, so the whole call reports a clash.
    WriteFile(Path(QStringLiteral("e1/a/x.txt")), "e1");
    WriteFile(Path(QStringLiteral("e2/a/x.txt")), "e2");
    WriteFile(Path(QStringLiteral("e3/a/x.txt")), "e3");
    // With folder names kept, both files would be stored as "veri/r.txt", and there is no further
    // name to fall back to.
    WriteFile(Path(QStringLiteral("p/veri/r.txt")), "p");
    WriteFile(Path(QStringLiteral("q/veri/r.txt")), "q");
    using Entries = QMap<QString, QByteArray>;
    struct Case {
        const char* why;
        QStringList specs;
        bool folders;
        int result;
        Entries entries;
    } cases[] = {
        {"subfolders of one folder",
         {"k"},
         false,
         TRyGenelCmp::zrOK,
         {{"not.txt", "kök"}, {"a/not.txt", "a"}, {"b/not.txt", "b"}}},
        {"two files", {"d1/x.txt", "d2/x.txt"}, false, TRyGenelCmp::zrOK, {{"x.txt", "1"}, {"d2/x.txt", "2"}}},
        {"two patterns", {"d1/*.txt", "d2/*.txt"}, false, TRyGenelCmp::zrOK, {{"x.txt", "1"}, {"d2/x.txt", "2"}}},
        {"the same file twice", {"d1/x.txt", "d1", "d1/*.*"}, false, TRyGenelCmp::zrOK, {{"x.txt", "1"}}},
        {"three folders of one name", {"e1/a/x.txt", "e2/a/x.txt", "e3/a/x.txt"}, false, TRyGenelCmp::zrNameClash, {}},
        {"two folders of one name with folder names", {"p/veri", "q/veri"}, true, TRyGenelCmp::zrNameClash, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A fresh archive name per case matters because ZipFiles adds to an existing archive, and
        // entries of an earlier case would mix with the expected ones.
        const QString zip = Path(QStringLiteral("arşiv%1.zip").arg(++n));
        QStringList specs;
        for (const QString& spec : c.specs)
            specs << Path(spec);
        EXPECT_EQ(genel.ZipFiles(specs, zip, QString(), c.folders), c.result) << c.why;
        // On a clash even the entries that could have been stored must not leave an archive
        // behind, and there is nothing to extract.
        if (c.result != TRyGenelCmp::zrOK) {
            EXPECT_FALSE(QFileInfo::exists(zip)) << c.why;
            continue;
        }
        const QString out = Path(QStringLiteral("açılan%1").arg(n));
        // Folders are kept on extraction although the archive was packed without them, since the
        // fallback names such as "a/not.txt" can be seen only that way.
        ASSERT_EQ(genel.ZipFileExtr(zip, out, QString(), true), TRyGenelCmp::zrOK) << c.why;
        Entries got;
        QDirIterator it(out, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            // Keys are paths relative to the output folder, and the map sorts them, so the
            // comparison does not depend on the order in which the directory is walked.
            got.insert(QDir(out).relativeFilePath(file), ReadFile(file));
        }
        EXPECT_EQ(got, c.entries) << c.why;
    }
}

TEST_F(FilesTest, HostileArchivesAreRefusedWithNothingWritten) {
    using ziptest::ZipItem;
    const QString target = Path(QStringLiteral("hedef"));
    QDir().mkpath(target);
    const QString elsewhere = Path(QStringLiteral("başka"));
    QDir().mkpath(elsewhere);
    // This link is part of the target before any extraction. An entry named "kaçış/kötü.txt" looks
    // harmless by its text, yet writing it would put the file into the other folder.
    ASSERT_TRUE(QFile::link(elsewhere, target + QStringLiteral("/kaçış")));
    // Each archive begins with the harmless iyi.txt. As that file must not appear either, the
    // entries have to be checked as a whole before the first one is written.
    struct Case {
        const char* why;
        std::vector<ZipItem> items;
    } cases[] = {
        {"absolute name", {{"iyi.txt", "x"}, {"/tmp/mirlet-kötü.txt", "x"}}},
        {"drive name", {{"iyi.txt", "x"}, {"C:/kötü.txt", "x"}}},
        {"parent folder", {{"iyi.txt", "x"}, {"a/../../kötü.txt", "x"}}},
        {"a link", {{"iyi.txt", "x"}, {"bağ", "/etc/passwd", false, true}}},
        {"through a link in the target", {{"iyi.txt", "x"}, {"kaçış/kötü.txt", "x"}}},
    };
    for (const Case& c : cases) {
        const QString zip = Path(QStringLiteral("kötü.zip"));
        ziptest::MakeZip(zip, c.items);
        EXPECT_EQ(genel.ZipFileExtr(zip, target, QString(), true), TRyGenelCmp::zrUnsafeEntry) << c.why;
        // The link made above is the one thing allowed in the target; iyi.txt here would mean that
        // extraction started before the bad entry was found.
        EXPECT_EQ(Listing(target), QStringList{"kaçış"}) << c.why;
        EXPECT_EQ(Listing(elsewhere), QStringList()) << c.why;
    }
    // The absolute name points outside the test's temporary folder, where neither listing would
    // notice it.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/mirlet-kötü.txt")));
}

TEST_F(FilesTest, SpoolFileHandsTheBytesToTheSpoolerAndAnswersEachStepsCode) {
    const QString log = Path(QStringLiteral("spool.log"));
    const QString spooler = Path(QStringLiteral("lp"));
    // The script writes its arguments to one file, a line for each, copies its standard input to
    // another and exits with SPOOL_EXIT, or with 0 when that is unset.
    WriteProgram(spooler,
                 QStringLiteral("printf '%s\\n' \"$@\" > '%1.args'\ncat > '%1.data'\nexit ${SPOOL_EXIT:-0}").arg(log));
    ScopedEnv command("MIRLET_SPOOL_COMMAND", spooler);
    const QString job = Path(QStringLiteral("fatura.prn"));
    // The length of 20 keeps the zero byte and the 0xFF after it, where a C string would stop
    // early; Ş counts as two bytes. Control bytes in the data show that the job passes through
    // without conversion.
    const QByteArray data("\x1B@ZPL ^XA^FDŞ^XZ\x0C\x00\xFF", 20);
    WriteFile(job, data);

    EXPECT_EQ(genel.SpoolFile(job, QStringLiteral("Zebra_GK420")), 0);
    EXPECT_EQ(ReadFile(log + QStringLiteral(".data")), data);
    // The job title after "-t" is the file name without its folder, and "raw" asks the spooler not
    // to reformat the data.
    EXPECT_EQ(ReadFile(log + QStringLiteral(".args")), QByteArray("-d\nZebra_GK420\n-o\nraw\n-t\nfatura.prn\n"));
    EXPECT_EQ(genel.SpoolFile(job, QString()), 0); // the default queue: no destination
    EXPECT_EQ(ReadFile(log + QStringLiteral(".args")), QByteArray("-o\nraw\n-t\nfatura.prn\n"));

    // A queue name that starts with a dash could be read as an option of the command, and one with
    // a space is refused as well. Both get the same code as a queue the spooler itself rejects.
    EXPECT_EQ(genel.SpoolFile(job, QStringLiteral("-d evil")), 1801);
    EXPECT_EQ(genel.SpoolFile(job, QStringLiteral("iki kelime")), 1801);
    EXPECT_EQ(genel.SpoolFile(Path(QStringLiteral("yok.prn")), QString()), 2);
    {
        // The spooler script inherits this variable from the test process, so its exit status of 1
        // is what SpoolFile turns into 1801.
        ScopedEnv refuse("SPOOL_EXIT", QStringLiteral("1"));
        EXPECT_EQ(genel.SpoolFile(job, QStringLiteral("Yok")), 1801);
    }
    // This overrides the same variable as command does. Locals are destroyed in reverse order, so
    // the inner setting ends before the outer one. A spooler that cannot be started has its own
    // code, apart from one that fails.
    ScopedEnv missing("MIRLET_SPOOL_COMMAND", Path(QStringLiteral("yok/lp")));
    EXPECT_EQ(genel.SpoolFile(job, QString()), 1722);
}

TEST_F(FilesTest, HelpFilesOpenInTheHelpViewerAtTheFormsTopic) {
    ShellRecorder shell;
    const QString log = Path(QStringLiteral("viewer.log"));
    const QString viewer = Path(QStringLiteral("bin/yardım-gösterici"));
    // Each start appends the argument count and the arguments. The leading "1:" expected below
    // shows that a path with a space arrived as one argument and was not split.
    WriteProgram(viewer, QStringLiteral("printf '%s\\n' \"$#:$@\" >> '%1'").arg(log));
    ScopedEnv setting("MIRLET_CHM_VIEWER", viewer);
    const QString chm = Path(QStringLiteral("Yardım Dosyası.chm"));
    WriteFile(chm, "ITSF");

    vcl::TForm form;
    rtl::TStringList topics;
    // The topics text maps a form's class name to a page. TBaskaForm comes first in the list, so
    // the first case passes only if the lookup goes by name and does not take the first line.
    struct Case {
        vcl::TForm* form;
        const char* topics;
        QString argument;
    } cases[] = {
        {&form, "TBaskaForm=baska.htm\nTForm=giris.htm", "file:" + chm + "#xchm:/giris.htm"},
        {&form, "TBaskaForm=baska.htm", chm}, // a form without a topic: the help file's own first page
        {nullptr, "TForm=giris.htm", chm},    // no form: the help file itself
    };
    int lines = 0;
    for (const Case& c : cases) {
        topics.SetText(QString::fromUtf8(c.topics));
        EXPECT_TRUE(genel.RunCHMFile(chm, c.form, &topics));
        ++lines;
        // The viewer runs as a separate process and may write after RunCHMFile has returned.
        // Because the log is appended to, the number of lines tells when this case has arrived and
        // the last line belongs to it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return ReadFile(log).count('\n') == lines; }, 30000));
        EXPECT_EQ(QString::fromUtf8(ReadFile(log)).split(QLatin1Char('\n'))[lines - 1], "1:" + c.argument);
    }
    EXPECT_TRUE(shell.opened.isEmpty()); // never through the desktop's handler

    // With a viewer that does not exist the call has to report failure to its caller, although the
    // help file itself is there.
    ScopedEnv missing("MIRLET_CHM_VIEWER", Path(QStringLiteral("yok/gösterici")));
    EXPECT_FALSE(genel.RunCHMFile(chm, &form, &topics));
}

TEST_F(FilesTest, ShellExecStartsProgramsWithArgumentsAndOpensDocumentsAndAddresses) {
    ShellRecorder shell;
    const QString log = Path(QStringLiteral("prog.log"));
    const QString bin = Path(QStringLiteral("bin"));
    WriteProgram(bin + QStringLiteral("/mirlet-prog"), QStringLiteral("printf '%s\\n' \"$@\" >> '%1'").arg(log));
    // The program is started by its bare name, so its folder goes to the front of PATH; the former
    // value follows so that other commands can still be found.
    ScopedEnv path("PATH", bin + QLatin1Char(':') + qEnvironmentVariable("PATH"));
    // The quotes hold "bir iki" together, which makes two arguments and therefore two lines in the
    // log, the count the next line waits for.
    EXPECT_TRUE(genel.ShellExec(QStringLiteral("mirlet-prog"), QStringLiteral("\"bir iki\" üç")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ReadFile(log).count('\n') == 2; }, 30000));
    EXPECT_EQ(ReadFile(log), QStringLiteral("bir iki\nüç\n").toUtf8());

    const QString doc = Path(QStringLiteral("belge.pdf"));
    WriteFile(doc, "%PDF");
    EXPECT_TRUE(genel.ShellExec(doc, QString()));
    genel.WebTo(QStringLiteral("https://www.mirlet.local/destek?a=1&b=2"));
    genel.MailTo(QStringLiteral("destek@mirlet.local?subject=Merhaba"));
    // Parameters given with a folder have no effect: the folder opens just as it would without
    // them.
    EXPECT_TRUE(genel.ShellExec(tmp.path(), QStringLiteral("ignored")));
    // The list is compared in call order and in full. The started program is absent from it, so it
    // did not go through the desktop's handler, and MailTo has put "mailto:" before the address.
    EXPECT_EQ(shell.opened,
              (QList<QUrl>{QUrl::fromLocalFile(doc), QUrl(QStringLiteral("https://www.mirlet.local/destek?a=1&b=2")),
                           QUrl(QStringLiteral("mailto:destek@mirlet.local?subject=Merhaba")),
                           QUrl::fromLocalFile(tmp.path())}));
    EXPECT_FALSE(genel.ShellExec(QStringLiteral("mirlet-olmayan-program"), QString()));
}

// Paths a script writes with "\\" after the program folder name its folders: the document opens, the scaled and the
// converted pictures are read and written where the path says.
TEST_F(FilesTest, BackslashPathsAfterTheProgramFolderNameItsFiles) {
    ShellRecorder shell;
    // This local hides the fixture's member of the same name for the rest of the test. File names
    // are appended to it directly, which is why the ending slash is asserted next.
    const QString home = genel.ProgramDizini();
    ASSERT_TRUE(home.endsWith(u'/'));
    WriteFile(home + QStringLiteral("Docs/a.pdf"), "%PDF");
    WriteFile(home + QStringLiteral("Resim/buyuk.png"), PictureBytes(400, 200, "png"));
    // The target already exists and holds text that is no picture, so the size check below can
    // pass only if it was really replaced.
    WriteFile(home + QStringLiteral("Resim/kucuk.png"), "eski");

    EXPECT_TRUE(genel.ShellExec(home + QStringLiteral("Docs\\a.pdf"), QString()));
    EXPECT_EQ(shell.opened, QList<QUrl>{QUrl::fromLocalFile(home + QStringLiteral("Docs/a.pdf"))});

    EXPECT_TRUE(genel.SaveScaledImage(100, 100, home + QStringLiteral("Resim\\buyuk.png"),
                                      home + QStringLiteral("Resim\\kucuk.png"), nullptr, true));
    // The picture keeps its proportions inside the 100 by 100 box: 400 by 200 shrinks to a
    // quarter, limited by the width, and gives 100 by 50.
    EXPECT_EQ(QImage(home + QStringLiteral("Resim/kucuk.png")).size(), QSize(100, 50));
    genel.ConvertToJPG2(home + QStringLiteral("Resim\\buyuk.png"), home + QStringLiteral("Resim\\buyuk.jpg"));
    // The extension alone would not satisfy this: PNG data copied under the .jpg name would be
    // reported as png.
    EXPECT_EQ(QImageReader(home + QStringLiteral("Resim/buyuk.jpg")).format(), QByteArray("jpeg"));
    // nothing was written under a name that holds a "\\"
    for (const QString& folder : QStringList{home, home + QStringLiteral("Resim")})
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).filter(QStringLiteral("\\")), QStringList()) << folder;
}

// "explorer.exe /select,<file>" shows the file selected in the desktop's file manager; where none answers, the
// file's folder opens.
TEST_F(FilesTest, ExplorerSelectShowsTheFileInTheDesktopsFileManager) {
    ShellRecorder shell;
    const QString file = Path(QStringLiteral("kütüphane klasörü/rfunc.so"));
    WriteFile(file, "x");
    {
        // With true the bus has a file manager that answers, so nothing may reach the desktop's
        // handler. The block ends this bus before the second one is created.
        DesktopBus bus(true);
        ASSERT_EQ(bus.Error(), QString());
        EXPECT_TRUE(genel.ShellExec(QStringLiteral("explorer.exe"), QStringLiteral("/select,\"%1\"").arg(file)));
        // The space and the Turkish letters in the path must be percent-encoded in the address
        // sent over the bus.
        EXPECT_EQ(bus.Shown(), QStringList{QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)});
        EXPECT_TRUE(shell.opened.isEmpty());
    }
    {
        DesktopBus bus(false);
        ASSERT_EQ(bus.Error(), QString());
        // This form differs on purpose: a full Windows path in upper case, a blank before the
        // switch and a file without quotes. Its path contains a space, so everything after
        // "/select," has to be taken as one name.
        EXPECT_TRUE(genel.ShellExec(QStringLiteral("C:\\Windows\\EXPLORER.EXE"), QStringLiteral(" /select,") + file));
        EXPECT_EQ(shell.opened, QList<QUrl>{QUrl::fromLocalFile(QFileInfo(file).absolutePath())});
    }
}

TEST_F(FilesTest, FileAssociationsComeFromTheDesktopsDefaultApplication) {
    const QString editor = Path(QStringLiteral("bin/ed"));
    WriteProgram(editor, QStringLiteral("exit 0"));
    // The lookup goes in steps: the extension gives the type text/plain, this list names
    // mirlet-ed.desktop for it, and the Exec line of that file gives the command.
    WriteFile(Path(QStringLiteral("config/mimeapps.list")), "[Default Applications]\ntext/plain=mirlet-ed.desktop\n");
    WriteFile(Path(QStringLiteral("data/applications/mirlet-ed.desktop")),
              ("[Desktop Entry]\nType=Application\nName=Ed\nExec=" + editor + " --new %f\n").toUtf8());
    ScopedEnv config("XDG_CONFIG_HOME", Path(QStringLiteral("config")));
    // Pointing this at a folder that does not exist keeps the defaults configured on the machine
    // out of the result.
    ScopedEnv configDirs("XDG_CONFIG_DIRS", Path(QStringLiteral("none")));
    ScopedEnv data("XDG_DATA_HOME", Path(QStringLiteral("data")));

    // GetFileDefaultApp returns the whole Exec line with its "%f" and accepts the extension with
    // or without a dot, in either case. GetAssociation takes a file path and returns the program
    // alone.
    EXPECT_EQ(genel.GetFileDefaultApp(QStringLiteral(".txt")), editor + QStringLiteral(" --new %f"));
    EXPECT_EQ(genel.GetFileDefaultApp(QStringLiteral("TXT")), editor + QStringLiteral(" --new %f"));
    EXPECT_EQ(genel.GetAssociation(QStringLiteral("C:\\belgeler\\not.txt")), editor);
    // An extension without a known application gives an empty string, as an empty extension does,
    // so callers have to test for it before starting anything.
    EXPECT_EQ(genel.GetFileDefaultApp(QStringLiteral(".mirletbilinmeyen")), QString());
    EXPECT_EQ(genel.GetFileDefaultApp(QString()), QString());
}
