#include "platform/win/DriveMap.h"
#include "support/ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace win;

namespace {

class DriveMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        root = tmp.path();
        for (const char* d : {"c/KORVENTA/Mirlet9/HesapSB", "c/KORVENTA/Mirlet9/Temp", "c/Program Files/İstasyon",
                              "c/ışık", "d/Yedek", "cc"})
            ASSERT_TRUE(QDir(root).mkpath(QString::fromUtf8(d)));
        QFile exe(root + QStringLiteral("/c/KORVENTA/Mirlet9/HesapSB/mhesap9_sb.exe"));
        ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    }
    DriveMap Map() const { return DriveMap(QStringLiteral("C=%1/c;d=%1/d/").arg(root)); }
    QTemporaryDir tmp;
    QString root;
};

TEST_F(DriveMapTest, WindowsPathsResolveAgainstWhatExists) {
    const struct {
        const char* windows;
        const char* posix; // below the temporary folder; nullptr: no mapping
    } cases[] = {
        {"C:\\korventa\\MIRLET9\\hesapsb\\MHESAP9_SB.EXE", "/c/KORVENTA/Mirlet9/HesapSB/mhesap9_sb.exe"},
        {"c:/KORVENTA/Mirlet9/", "/c/KORVENTA/Mirlet9/"},
        {"C:\\KORVENTA\\\\Mirlet9\\.\\Temp", "/c/KORVENTA/Mirlet9/Temp"},
        {"C:\\korventa\\Yeni\\Alt\\x.txt", "/c/KORVENTA/Yeni/Alt/x.txt"}, // kept as written from the first miss on
        {"C:\\..\\..\\korventa", "/c/KORVENTA"},                          // never above the drive's root
        {"C:\\KORVENTA\\Mirlet9\\..\\mirlet9\\hesapsb", "/c/KORVENTA/Mirlet9/HesapSB"},
        {"C:\\PROGRAM FILES\\İSTASYON", "/c/Program Files/İstasyon"},
        {"C:\\program files\\istasyon", "/c/Program Files/istasyon"}, // i and İ differ
        {"C:\\IŞIK", "/c/ışık"},                                      // ı and ş have upper cases I and Ş
        {"D:\\yedek", "/d/Yedek"},
        {"C:\\", "/c"},
        {"C:", "/c"},
        {"E:\\x", nullptr},
        {"\\\\server\\share\\x", nullptr},
        {"KORVENTA\\Mirlet9", nullptr},
        {"/c/KORVENTA", nullptr},
        {"CC:\\x", nullptr},
    };
    const DriveMap map = Map();
    for (const auto& c : cases) {
        const QString expected = c.posix ? root + QString::fromUtf8(c.posix) : QString();
        EXPECT_EQ(map.ToPosix(QString::fromUtf8(c.windows)), expected) << c.windows;
    }
}

TEST_F(DriveMapTest, PosixPathsUnderAMappedFolderGoBack) {
    const DriveMap nested(QStringLiteral("C=%1/c;K=%1/c/KORVENTA").arg(root));
    const struct {
        const char* posix;
        const char* windows;
    } cases[] = {
        {"/c/Program Files/x.txt", "C:\\Program Files\\x.txt"},
        {"/c", "C:\\"},
        {"/c/", "C:\\"},
        {"/c/KORVENTA/Mirlet9", "K:\\Mirlet9"}, // the longest mapped folder wins
        {"/cc/x", nullptr},                     // not below /c, only beside it
        {"/elsewhere", nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nested.ToWindows(root + QString::fromUtf8(c.posix)),
                  c.windows ? QString::fromUtf8(c.windows) : QString())
            << c.posix;
    }
    EXPECT_EQ(nested.ToWindows(QStringLiteral("relative/c")), QString());
}

TEST(DriveMap, LettersComeFromTheMapSortedAndCheckedAndTheEnvironmentIsReadEachTime) {
    const DriveMap map(QStringLiteral(" e=/srv/e ; C=/srv/c/ ;bad;QQ=/x;D=;Ç=/tr;c=/srv/c2"));
    EXPECT_EQ(map.Letters(), (QStringList{QStringLiteral("C"), QStringLiteral("E")}));
    EXPECT_EQ(map.Root(u'c'), QStringLiteral("/srv/c2")); // the last entry of a letter wins
    EXPECT_EQ(map.Root(u'D'), QString());
    EXPECT_TRUE(DriveMap().Letters().isEmpty());

    {
        ScopedEnv env(DriveMapVariable, QStringLiteral("C=/srv/c"));
        EXPECT_EQ(DriveMap::FromEnvironment().Letters(), QStringList{QStringLiteral("C")});
        EXPECT_EQ(LocalPath(QStringLiteral("C:\\a\\b")), QStringLiteral("/srv/c/a/b"));
    }
    ScopedEnv env(DriveMapVariable, QStringLiteral("D=/srv/d"));
    EXPECT_EQ(LocalPath(QStringLiteral("C:\\a")), QString());
    EXPECT_EQ(LocalPath(QStringLiteral("/already/posix")), QStringLiteral("/already/posix"));
}

// A path that names no drive takes "\" as the folder separator, as the family's paths are written; a network
// path (\\server\share) stays as it is.
TEST(DriveMap, APathWithoutADriveTakesBackslashesAsFolderSeparators) {
    ScopedEnv env(DriveMapVariable, QStringLiteral("C=/srv/c"));
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/mirlet/Logs\\out.txt", "/opt/mirlet/Logs/out.txt"},
        {"Logs\\Eski\\", "Logs/Eski/"},
        {"/already/posix", "/already/posix"},
        {"C:\\a\\b", "/srv/c/a/b"},
        {"\\\\sunucu\\paylasim\\a.txt", "\\\\sunucu\\paylasim\\a.txt"},
        {"", ""},
    };
    for (const auto& [path, local] : cases)
        EXPECT_EQ(LocalPath(QString::fromLatin1(path)), QString::fromLatin1(local)) << path;
}

// Without a drive map at all, drive C is a folder in the user's data folder, made when first asked for; a map
// that is set, even empty, is taken as it is.
TEST(DriveMap, WithoutAMapDriveCIsAFolderInTheUsersDataFolder) {
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    ScopedEnv xdg("XDG_DATA_HOME", data.path());
    const QString c = data.path() + QStringLiteral("/Mirlet/C");
    {
        ScopedEnv empty(DriveMapVariable, QString());
        EXPECT_TRUE(DriveMap::FromEnvironment().Letters().isEmpty());
        EXPECT_EQ(LocalPath(QStringLiteral("C:\\a")), QString());
    }
    ScopedEnv unset(DriveMapVariable, std::nullopt);
    ASSERT_FALSE(QFileInfo::exists(c));
    const DriveMap map = DriveMap::FromEnvironment();
    EXPECT_EQ(map.Letters(), QStringList{QStringLiteral("C")});
    EXPECT_EQ(map.Root(u'C'), c);
    EXPECT_TRUE(QFileInfo(c).isDir());
    EXPECT_EQ(LocalPath(QStringLiteral("C:\\KORVENTA\\Mirlet9\\")), c + QStringLiteral("/KORVENTA/Mirlet9/"));
    EXPECT_EQ(LocalPath(QStringLiteral("D:\\a")), QString());
}

} // namespace
