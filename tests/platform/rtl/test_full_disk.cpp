// Whole-file writes on a disk that fills up: every writer of the run-time keeps the old file and reports the
// failure, whether the write fails at once or only when the last buffered bytes are flushed.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextFile.h"

#include "support/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace rtl;

namespace {

const QByteArray kOld = "[RyStored]\r\nSURUCU=C\r\n";

// Each writer, given a file that holds kOld, tries to replace it with something else.
struct Writer {
    const char* what;
    std::function<void(const QString& file)> write; // raises on failure
};

const Writer kWriters[] = {
    {"SaveBytesToFile", [](const QString& f) { SaveBytesToFile(f, QByteArray("yeni içerik\r\n")); }},
    {"SaveTextToFile", [](const QString& f) { SaveTextToFile(f, QStringLiteral("yeni"), TextEncoding::UTF8); }},
    {"TStringList.SaveToFile",
     [](const QString& f) {
         TStringList list;
         list.Add(QStringLiteral("yeni satır"));
         list.SaveToFile(f, TextEncoding::UTF8);
     }},
    {"TMemIniFile.UpdateFile",
     [](const QString& f) {
         TMemIniFile ini(f, TextEncoding::UTF8);
         ini.WriteString(QStringLiteral("RyStored"), QStringLiteral("SURUCU"), QStringLiteral("D"));
         ini.UpdateFile();
     }},
    {"TIniFile.WriteString",
     [](const QString& f) {
         TIniFile ini(f);
         ini.WriteString(QStringLiteral("RyStored"), QStringLiteral("SURUCU"), QStringLiteral("D"));
     }},
};

void WriteOld(const QString& file) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(kOld), kOld.size());
}

QByteArray Read(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Nothing but the file itself is left in the folder: no temporary file stays behind.
QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

// The writes fail through the process's file-size limit: small files stay in Qt's buffer until the final flush,
// which is where the failure used to go unnoticed.
TEST(FullDisk, EveryWriterKeepsTheOldFileAndRaises) {
    for (const Writer& w : kWriters) {
        SCOPED_TRACE(w.what);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("settings.ini"));
        WriteOld(file);
        bool raised = false;
        {
            const ScopedWriteLimit full;
            try {
                w.write(file);
            } catch (const Exception&) {
                raised = true;
            }
        }
        EXPECT_TRUE(raised);
        EXPECT_EQ(Read(file), kOld);
        EXPECT_EQ(FilesIn(dir.path()), QStringList{QStringLiteral("settings.ini")});
        // With room again, the same write goes through.
        w.write(file);
        EXPECT_NE(Read(file), kOld);
    }
}

TEST(FullDisk, TheReasonIsGivenAndAWriterErrorKeepsTheFileToo) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.txt"));
    WriteOld(file);
    QString reason;
    {
        const ScopedWriteLimit full;
        EXPECT_FALSE(TrySaveBytesToFile(file, QByteArray(100, 'x'), &reason));
    }
    EXPECT_FALSE(reason.isEmpty());
    try {
        const ScopedWriteLimit full;
        SaveBytesToFile(file, QByteArray(100, 'x'));
        ADD_FAILURE() << "no exception";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("\"") + file + QStringLiteral("\" dosyası oluşturulamadı. ") + reason);
    }
    // A writer that reports its own failure, or raises, leaves the old file too.
    EXPECT_FALSE(TrySaveFile(file, [](QIODevice& d) {
        d.write("yarım");
        return false;
    }));
    EXPECT_THROW(SaveFile(file,
                          [](QIODevice& d) -> bool {
                              d.write("yarım");
                              throw EWriteError(QStringLiteral("kesildi"));
                          }),
                 EWriteError);
    EXPECT_EQ(Read(file), kOld);
    EXPECT_EQ(FilesIn(dir.path()), QStringList{QStringLiteral("a.txt")});
}

// The same on a real file system that has no room left, where the test may mount one.
TEST(FullDisk, OnAFullTmpfsEveryWriterKeepsTheOldFile) {
    for (const Writer& w : kWriters) {
        SCOPED_TRACE(w.what);
        FullTmpfs disk;
        if (!disk.Mounted()) GTEST_SKIP() << "no right to mount a tmpfs here";
        const QString file = disk.Path(QStringLiteral("settings.ini"));
        WriteOld(file);
        disk.Fill();
        EXPECT_THROW(w.write(file), Exception);
        EXPECT_EQ(Read(file), kOld);
    }
}

// What the user reads when a file cannot be written or read is Turkish throughout, with the system's reason.
TEST(FileErrors, TheReasonIsTheSystemsErrorInTurkish) {
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("dosya.txt"));
    WriteOld(plain);
    struct Case {
        const char* what;
        QString file;
        bool limited; // under a file-size limit, as on a full disk
        QString reason;
    };
    const Case cases[] = {
        {"a missing folder", dir.filePath(QStringLiteral("yok/ayar.ini")), false,
         QStringLiteral("Dosya ya da klasör bulunamadı.")},
        {"a file taken for a folder", plain + QStringLiteral("/ayar.ini"), false,
         QStringLiteral("Yoldaki bir ad klasör değil.")},
        {"no room", dir.filePath(QStringLiteral("ayar.ini")), true,
         QStringLiteral("Dosya izin verilen boyutu aşıyor.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString reason;
        std::optional<ScopedWriteLimit> limit;
        if (c.limited) limit.emplace();
        EXPECT_FALSE(TrySaveBytesToFile(c.file, QByteArray(100, 'x'), &reason));
        limit.reset();
        EXPECT_EQ(reason, c.reason);
        try {
            if (c.limited) limit.emplace();
            SaveTextToFile(c.file, QStringLiteral("yeni"), TextEncoding::UTF8);
            ADD_FAILURE() << "no exception";
        } catch (const EFCreateError& e) {
            limit.reset();
            EXPECT_EQ(e.Message(), QStringLiteral("\"%1\" dosyası oluşturulamadı. %2").arg(c.file, c.reason));
        }
        limit.reset();
    }
    try {
        TStringList list;
        list.LoadFromFile(dir.filePath(QStringLiteral("yok.txt")));
        ADD_FAILURE() << "no exception";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("\"%1\" dosyası açılamadı. Dosya ya da klasör bulunamadı.")
                                   .arg(dir.filePath(QStringLiteral("yok.txt"))));
    }
}

// On a real disk without room the reason says so.
TEST(FileErrors, AFullDiskIsNamed) {
    FullTmpfs disk;
    if (!disk.Mounted()) GTEST_SKIP() << "no right to mount a tmpfs here";
    const QString file = disk.Path(QStringLiteral("settings.ini"));
    disk.Fill();
    QString reason;
    EXPECT_FALSE(TrySaveBytesToFile(file, QByteArray(100000, 'x'), &reason));
    EXPECT_EQ(reason, QStringLiteral("Diskte yer kalmadı."));
}
