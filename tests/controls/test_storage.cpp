/*
 * Exercises TRyStorage, a set of named setting values kept in the [RyStored] section of an ini
 * file, against real files in temporary folders. A typical test adds items with their defaults,
 * names the file, which is when the file's values are read over the defaults, changes a value and
 * calls SaveValues. Items are added before the file is named, so that the read finds them. The
 * result is judged from the raw bytes on disk or by a second store that reads the saved file.
 */
#include "controls/RyStorage.h"
#include "general/RyGenelU.h"
#include "general/RyGenelU_Text.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exceptions.h"

#include "support/FullDisk.h"
#include "support/ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using controls::TRyStorage;

namespace {

// Gives an empty array both for an empty file and for one that cannot be opened, so a test that
// compares two reads first has to check that the earlier one is not empty. No text mode is set, so
// CR LF pairs arrive as they are on disk.
QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The installer's design-time items.
void AddInstallerItems(TRyStorage& s) {
    s.StoredValues().Add("INSTALLTYPE", "-1");
    s.StoredValues().Add("SURUCU", "C");
    s.StoredValues().Add("KPIP", "192.168.1.1");
    s.StoredValues().Add("KPGUNCELLEMEPORT", "3056");
}

} // namespace

TEST(RyStorage, DefaultsStayForKeysTheFileLacksAndOtherSectionsAreKept) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/sub/settings.ini"; // the folder is made on first use
    {
        QDir().mkpath(dir.path() + "/sub");
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("; not ours\r\n[Baska]\r\nX=1\r\n[RyStored]\r\nSURUCU=E\r\n");
    }
    TRyStorage s;
    AddInstallerItems(s);
    s.SetFileName(file);
    EXPECT_EQ(s.StoredValue1("surucu").toString(), "E"); // any letter case
    EXPECT_EQ(s.StoredValue1("INSTALLTYPE").toInt(), -1);
    EXPECT_EQ(s.StoredValue1("YOK").toString(), "");

    s.SetStoredValue("INSTALLTYPE", 1);
    s.SetStoredValue("YENI", "deger"); // a new item
    s.SaveValues();
    // SURUCU keeps its line, the items the file lacked follow in the order they were added, and
    // YENI, made by SetStoredValue, comes last. The file had no byte-order mark, but the saved one
    // starts with it.
    EXPECT_EQ(QString::fromUtf8(ReadBytes(file)),
              QString::fromUtf8("\xEF\xBB\xBF; not ours\r\n[Baska]\r\nX=1\r\n[RyStored]\r\n"
                                "SURUCU=E\r\nINSTALLTYPE=1\r\nKPIP=192.168.1.1\r\n"
                                "KPGUNCELLEMEPORT=3056\r\nYENI=deger\r\n"));
}

// The third argument of Add marks an item as encoded: the store hands out its plain text, while
// the file holds what EnDeCrypt makes of it.
TEST(RyStorage, EncodedValuesAreComplementedInTheFileAndComeBack) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/settings.ini";
    {
        TRyStorage s;
        s.StoredValues().Add("PAROLA", "", true);
        s.SetFileName(file);
        s.SetStoredValue("PAROLA", "Gizli Şifre");
        EXPECT_EQ(s.StoredValue1("PAROLA").toString(), "Gizli Şifre");
        s.SaveValues();
    }
    const QString text = QString::fromUtf8(ReadBytes(file));
    EXPECT_FALSE(text.contains("Gizli"));
    EXPECT_TRUE(text.contains("PAROLA=" + controls::EnDeCrypt("Gizli Şifre")));
    TRyStorage again;
    again.StoredValues().Add("PAROLA", "", true);
    again.SetFileName(file);
    EXPECT_EQ(again.StoredValue1("PAROLA").toString(), "Gizli Şifre");
    // Applying EnDeCrypt twice gives the text back, also for characters outside Latin-1 such as
    // the euro sign, so one function serves both directions.
    EXPECT_EQ(controls::EnDeCrypt(controls::EnDeCrypt("aÇ€")), "aÇ€");
}

TEST(RyStorage, FilesWrittenByWindowsAreRead) {
    struct Case {
        const char* file;
        const char* installType;
        const char* kpip;
    };
    const Case cases[] = {
        {"settings_cp1254.ini", "2", "Sunucu Çarşı"},
        {"settings_utf8bom.ini", "3", "Sunucu Çarşı"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString file = dir.path() + "/settings.ini";
        ASSERT_TRUE(QFile::copy(QString(MIRLET_TEST_DATA "/") + c.file, file));
        TRyStorage s;
        AddInstallerItems(s);
        s.SetFileName(file);
        EXPECT_EQ(s.StoredValue1("INSTALLTYPE").toString(), c.installType) << c.file;
        EXPECT_EQ(s.StoredValue1("KPIP").toString(), QString::fromUtf8(c.kpip)) << c.file;
        s.SaveValues(); // the lines whose values stay as they were keep their bytes, the other sections intact
        const QByteArray back = ReadBytes(file);
        // The expected bytes depend on the encoding the file came in: Ç is the single byte C7 in
        // cp1254 but C3 87 in UTF-8, so a line converted by the save would not be found.
        if (QString(c.file).contains("cp1254")) {
            EXPECT_TRUE(back.contains(rtl::UnicodeToCp1254(QStringLiteral("KPIP=Sunucu Çarşı\r\n"))));
            EXPECT_TRUE(back.contains(rtl::UnicodeToCp1254(QStringLiteral("[Genel]\r\nDil=Türkçe\r\n"))));
        } else {
            EXPECT_TRUE(back.contains(QStringLiteral("KPIP=Sunucu Çarşı\r\n").toUtf8())) << c.file;
            EXPECT_TRUE(back.contains("[Diger]\r\nA=1\r\n"));
        }
        TRyStorage again;
        AddInstallerItems(again);
        again.SetFileName(file);
        EXPECT_EQ(again.StoredValue1("KPIP").toString(), QString::fromUtf8(c.kpip)) << c.file;
    }
}

// Saving one setting touches nothing else of the file: in a file holding a UTF-8 line and a cp1254 line, with or
// without a byte-order mark, every line but the changed one keeps its bytes, and both read right.
TEST(RyStorage, SavingOneSettingKeepsTheBytesOfEveryOtherLine) {
    // The two lines need different decoders: Ş is DE in cp1254 but would be C5 9E in UTF-8. One
    // choice for the whole file would misread one of them, so the encoding has to be settled line
    // by line.
    const QByteArray utf8 = QStringLiteral("KPIP=Sunucu Çarşı").toUtf8();
    const QByteArray ansi = rtl::UnicodeToCp1254(QStringLiteral("NOT=Şube İzmir"));
    for (const QByteArray& bom : {QByteArray(), QByteArray("\xEF\xBB\xBF")}) {
        SCOPED_TRACE(bom.isEmpty() ? "without a byte-order mark" : "with a byte-order mark");
        QTemporaryDir dir;
        const QString file = dir.path() + "/settings.ini";
        const QByteArray before = "[RyStored]\r\nINSTALLTYPE=2\r\nSURUCU=D\r\n";
        // Together with the lines in before, this holds every item the store will have, so the
        // save has nothing to append and the comparison can be exact.
        const QByteArray after = "\r\n" + utf8 + "\r\n" + ansi + "\r\nKPGUNCELLEMEPORT=3056\r\n";
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // Cuts the final CR LF, since after starts with one; SURUCU=D then stands right before
            // after, just as SURUCU=E does in the expected bytes.
            f.write(bom + before.left(before.size() - 2) + after);
        }
        TRyStorage s;
        AddInstallerItems(s);
        s.StoredValues().Add("NOT", "");
        s.SetFileName(file);
        EXPECT_EQ(s.StoredValue1("KPIP").toString(), QStringLiteral("Sunucu Çarşı"));
        EXPECT_EQ(s.StoredValue1("NOT").toString(), QStringLiteral("Şube İzmir"));
        s.SetStoredValue("SURUCU", "E");
        s.SaveValues();
        // Both rounds expect the mark: the save adds it where it was absent and does not double it
        // where it was present.
        EXPECT_EQ(ReadBytes(file), "\xEF\xBB\xBF[RyStored]\r\nINSTALLTYPE=2\r\nSURUCU=E" + after);
    }
}

// A full disk: the file keeps its old content and the save raises, for its caller to tell the user.
TEST(RyStorage, AFullDiskKeepsTheFileAndRaises) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/settings.ini";
    TRyStorage s;
    AddInstallerItems(s);
    s.SetFileName(file);
    // The first save creates the file with the defaults, giving the failing save below something
    // to preserve.
    s.SaveValues();
    const QByteArray old = ReadBytes(file);
    ASSERT_FALSE(old.isEmpty());
    s.SetStoredValue("SURUCU", "E");
    {
        const ScopedWriteLimit full;
        EXPECT_THROW(s.SaveValues(), rtl::EFCreateError);
    }
    EXPECT_EQ(ReadBytes(file), old);
}

TEST(RyStorage, SameFileNameDoesNotReadAgainAndInactiveStoreTouchesNothing) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/settings.ini";
    TRyStorage s;
    s.StoredValues().Add("A", "bellek");
    s.SetFileName(file);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[RyStored]\r\nA=dosya\r\n");
    }
    // Naming the same file again is no request to reload: the value dosya, written in between, is
    // not picked up.
    s.SetFileName(file);
    EXPECT_EQ(s.StoredValue1("A").toString(), "bellek");

    TRyStorage off;
    off.SetActive(false);
    off.StoredValues().Add("A", "x");
    off.SetFileName(dir.path() + "/other.ini");
    off.SaveValues();
    EXPECT_FALSE(QFile::exists(dir.path() + "/other.ini"));
    EXPECT_EQ(off.StoredValue1("A").toString(), "x");
}

// A file name as the family writes it ("\" between folders, a drive) names the file in its folder: the values are
// read from it and saved to it. A drive that is not mapped has no place for the file and raises.
TEST(RyStorage, FamilyPathsNameTheFileInItsFolder) {
    QTemporaryDir dir;
    // The folder is Ayar while the second path says ayar, so the lookup has to find it without
    // regard to letter case.
    ASSERT_TRUE(QDir(dir.path()).mkpath("Ayar"));
    const QString file = dir.path() + "/Ayar/settings.ini";
    ScopedEnv drives("MIRLET_DRIVES", "C=" + dir.path());
    for (const QString& path : {QString(dir.path() + "/Ayar\\settings.ini"), QString("C:\\ayar\\settings.ini")}) {
        SCOPED_TRACE(path.toStdString());
        {
            // Written anew in each round, so the KPIP line saved through the first path cannot
            // satisfy the check for the second.
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("[RyStored]\r\nSURUCU=E\r\n");
        }
        TRyStorage s;
        AddInstallerItems(s);
        s.SetFileName(path);
        EXPECT_EQ(s.StoredValue1("SURUCU").toString(), "E");
        s.SetStoredValue("KPIP", "10.0.0.1");
        s.SaveValues();
        EXPECT_TRUE(ReadBytes(file).contains("KPIP=10.0.0.1\r\n"));
        EXPECT_EQ(s.FileName(), path);
        // Where the backslash is an ordinary character, a path passed on unchanged would leave a
        // file named Ayar\settings.ini directly in this folder; the empty list rules that out.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }
    TRyStorage unmapped;
    EXPECT_THROW(unmapped.SetFileName("Q:\\ayar\\settings.ini"), rtl::EInOutError);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

TEST(RyStorage, FirstStartLanguageIsStoredThroughTheGeneralComponent) {
    QTemporaryDir dir;
    ScopedEnv home("MIRLET_HOME", dir.path());
    {
        QFile sel(dir.path() + "/SelectedLang.Ini");
        ASSERT_TRUE(sel.open(QIODevice::WriteOnly));
        sel.write("LANGUAGEFILE=English.lng\r\n");
    }
    general::TRyGenelCmp g;
    TRyStorage s;
    s.SetFileName(dir.path() + "/settings.ini");
    // Takes the file name from the LANGUAGEFILE line in the home folder, stores it under the given
    // key and deletes SelectedLang.Ini. The value is already in the settings file afterwards,
    // although the test does not call SaveValues.
    g.IlkCalistirmaDilAyarla(&s, "DILDOSYASI");
    EXPECT_EQ(s.StoredValue1("DILDOSYASI").toString(), "English.lng");
    EXPECT_TRUE(ReadBytes(dir.path() + "/settings.ini").contains("DILDOSYASI=English.lng"));
    EXPECT_FALSE(QFile::exists(dir.path() + "/SelectedLang.Ini"));
}

// Numbers and Booleans are written so that the family's conversions, under the default Turkish settings,
// read back what was written.
TEST(RyStorage, NumbersAndBooleansAreWrittenAsTheFamilyReadsThem) {
    const rtl::TFormatSettings& fs = rtl::DefaultFormatSettings();
    // The member number is what VarToFloat should give for the stored text. Where that text is no
    // number under these settings, as with 1.5 written with a point, it is the fallback -7.
    const struct {
        QVariant value;
        const char* text;
        double number;
    } cases[] = {
        {1.5, "1,5", 1.5},
        {-12345.678, "-12345,678", -12345.678},
        {0.1 + 0.2, "0,3", 0.3},
        {3, "3", 3},
        {qint64(9000000000), "9000000000", 9000000000.0},
        {true, "-1", -1},
        {false, "0", 0},
        {QStringLiteral("1.5"), "1.5", -7}, // text stays as it is
    };
    QTemporaryDir dir;
    const QString file = dir.path() + "/settings.ini";
    {
        TRyStorage s;
        s.SetFileName(file);
        // V0 to V7 follow the order of the table, and the checks by name at the end rely on it: V3
        // is 3, V4 the large integer, V5 true and V6 false.
        for (int i = 0; i < int(std::size(cases)); ++i)
            s.SetStoredValue(QStringLiteral("V%1").arg(i), cases[i].value);
        s.SaveValues();
    }
    TRyStorage s;
    for (int i = 0; i < int(std::size(cases)); ++i)
        s.StoredValues().Add(QStringLiteral("V%1").arg(i));
    s.SetFileName(file);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const auto& c = cases[i];
        const QVariant back = s.StoredValue1(QStringLiteral("V%1").arg(i));
        // The sum 0.1 + 0.2 is 0.30000000000000004 as a double but is written as 0,3, so the text
        // carries fewer digits than the double holds.
        EXPECT_EQ(back.toString(), QString::fromUtf8(c.text));
        EXPECT_DOUBLE_EQ(double(general::ops::VarToFloat(back, -7, fs)), c.number) << c.text;
    }
    EXPECT_EQ(general::ops::VarToInteger(s.StoredValue1("V3"), -7, fs), 3);
    EXPECT_EQ(general::ops::VarToLargeint(s.StoredValue1("V4"), -7, fs), 9000000000);
    EXPECT_EQ(general::ops::VarToInteger(s.StoredValue1("V5"), 7, fs), -1);
    EXPECT_TRUE(rtl::StrToBool(s.StoredValue1("V5").toString()));
    EXPECT_FALSE(rtl::StrToBool(s.StoredValue1("V6").toString()));
}
