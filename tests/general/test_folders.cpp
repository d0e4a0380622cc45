/*
 * Checks the folder paths that the general component builds from the program folder and the
 * logged-in user, and which of them are created when asked for. A table pairs each getter with its
 * path for an empty and for a named user, and one test runs it in a fresh temporary program folder
 * for both. The others cover shared folders, deleted folders, unusable user names, a blocked path,
 * and two text helpers for server names and quoted paths.
 */
#include "GeneralTestSupport.h"

#include "general/RyGenelU.h"
#include "platform/rtl/Exceptions.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using general::TRyGenelCmp;

namespace {
using Getter = QString (TRyGenelCmp::*)() const;
// One getter with its expected results. An empty path stands for the program folder itself, and
// creates tells whether the call must also make the folder.
struct Row {
    const char* name;
    Getter getter;
    const char* emptyUser; // below the program folder
    const char* namedUser; // with the user "MEHMET"
    bool creates;
};
// The order matters: a row that creates must find its folder absent, so parents stand before their
// children. With GridDizini above IniDizini, Settings/Ini would already exist when IniDizini is
// checked.
const Row kTable[] = {
    {"ProgramDizini", &TRyGenelCmp::ProgramDizini, "", "", false},
    {"DataDizini", &TRyGenelCmp::DataDizini, "Settings/", "Settings/", true},
    {"IniDizini", &TRyGenelCmp::IniDizini, "Settings/Ini/", "Settings/Ini/MEHMET/", true},
    {"FormAyarDizini", &TRyGenelCmp::FormAyarDizini, "Settings/Ini/FormSetting/", "Settings/Ini/MEHMET/FormSetting/",
     true},
    {"GridDizini", &TRyGenelCmp::GridDizini, "Settings/Ini/Grid/", "Settings/Ini/MEHMET/Grid/", true},
    {"KisayolDizini", &TRyGenelCmp::KisayolDizini, "Settings/Ini/ShortCuts/", "Settings/Ini/MEHMET/ShortCuts/", true},
    {"RaporIniDizini", &TRyGenelCmp::RaporIniDizini, "Settings/Ini/Report/", "Settings/Ini/MEHMET/Report/", true},
    {"RaporDizini", &TRyGenelCmp::RaporDizini, "Reports/", "Reports/", false},
    {"DefDizaynDizini", &TRyGenelCmp::DefDizaynDizini, "DefDesign/", "DefDesign/", false},
    {"TempDizini", &TRyGenelCmp::TempDizini, "TEMP/ADMIN/", "TEMP/MEHMET/", true},
    {"TempFileDizini", &TRyGenelCmp::TempFileDizini, "TEMP/ADMIN/FileTemp/", "TEMP/MEHMET/FileTemp/", true},
};
} // namespace

TEST(GeneralFolders, TableForAnEmptyAndANamedUserCreatedOnFirstUse) {
    for (const QString& user : {QString(), QString("MEHMET")}) {
        TempProgramFolder home;
        TRyGenelCmp g;
        g.LoginUserName = user;
        for (const Row& r : kTable) {
            // Without a user the settings lie directly in Settings/Ini, while the temporary folder
            // falls back to ADMIN.
            const QString expected = home.home() + (user.isEmpty() ? r.emptyUser : r.namedUser);
            if (r.creates) {
                EXPECT_FALSE(QFileInfo(expected).isDir()) << r.name;
            }
            EXPECT_EQ((g.*r.getter)(), expected) << r.name << " user " << user;
            if (r.creates) {
                EXPECT_TRUE(QFileInfo(expected).isDir()) << r.name;
            }
        }
        // Getters that only build their path never create it.
        EXPECT_FALSE(QFileInfo::exists(home.home() + "Reports"));
        EXPECT_FALSE(QFileInfo::exists(home.home() + "DefDesign"));
        EXPECT_FALSE(QFileInfo::exists(home.dir.path() + "/CommonData"));
    }
}

TEST(GeneralFolders, SharedFoldersBesideTheProgramFolder) {
    TempProgramFolder home;
    TRyGenelCmp g;
    // These folders are siblings of the program folder, so they hang below dir.path() and not
    // below home().
    EXPECT_EQ(g.CommonDataDizini(), home.dir.path() + "/CommonData/");
    EXPECT_EQ(g.UtilsDizini(), home.dir.path() + "/Utils/");
    EXPECT_FALSE(QFileInfo::exists(home.dir.path() + "/Utils"));
    EXPECT_TRUE(g.WindowsTempDizini().endsWith('/'));
}

TEST(GeneralFolders, DeletedGridFolderComesBackWithItsParents) {
    TempProgramFolder home;
    TRyGenelCmp g;
    g.LoginUserName = "ALI";
    const QString grid = g.GridDizini();
    // Removes the user's whole folder, not just Grid. The second call has to look at the disk
    // again and remake both levels instead of relying on the earlier creation.
    QDir(home.home() + "Settings/Ini/ALI").removeRecursively();
    EXPECT_FALSE(QFileInfo(grid).isDir());
    EXPECT_EQ(g.GridDizini(), grid);
    EXPECT_TRUE(QFileInfo(grid).isDir());
}

TEST(GeneralFolders, UserNamesThatAreNotOneFolderAreRefused) {
    // The name becomes one folder level, so dots and both kinds of slash are refused; otherwise
    // "../../etc" would lead out of the settings folder.
    for (const char* bad : {"..", ".", "a/b", "..\\Windows", "../../etc"}) {
        TempProgramFolder home;
        TRyGenelCmp g;
        g.LoginUserName = bad;
        EXPECT_THROW(g.IniDizini(), rtl::EArgumentException) << bad;
        EXPECT_THROW(g.TempDizini(), rtl::EArgumentException) << bad;
        EXPECT_THROW(g.GridDizini(), rtl::EArgumentException) << bad;
        EXPECT_FALSE(QFileInfo::exists(home.home() + "Settings/Ini/a")) << bad;
    }
}

TEST(GeneralFolders, AFolderThatCannotBeMadeRaises) {
    TempProgramFolder home;
    // The program folder has to exist first, or the blocking file could not be created in it.
    QDir().mkpath(home.home());
    QFile blocker(home.home() + "Settings");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    TRyGenelCmp g;
    // A disk failure raises EInOutError, which callers can tell from the EArgumentException for a
    // bad user name.
    EXPECT_THROW(g.IniDizini(), rtl::EInOutError);
}

TEST(GeneralFolders, ServerHostAndOrigin) {
    TRyGenelCmp g;
    // The instance name after the backslash is dropped; a server without one comes back unchanged.
    g.DBServer = "SUNUCU\\SQLEXPRESS";
    EXPECT_EQ(g.KPServer(), "SUNUCU");
    g.DBServer = "192.168.1.10";
    EXPECT_EQ(g.KPServer(), "192.168.1.10");
    // All four quotes disappear, including the doubled pair in the middle, which is not reduced to
    // a single quote.
    EXPECT_EQ(g.GetOrigin("\"C:\\A\"\"B\""), "C:\\AB");
}
