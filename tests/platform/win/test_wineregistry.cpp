// A Wine prefix's registry files and drives, read from small prefixes written here by Wine's rules (the
// files of a real prefix are read in the installer's Wine tests).

#include "platform/win/DriveMap.h"
#include "platform/win/RegStore.h"
#include "platform/win/Registry.h"
#include "platform/win/VersionInfo.h"
#include "platform/win/Wine.h"
#include "platform/win/WineRegistry.h"
#include "support/ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <gtest/gtest.h>

#include <memory>

using namespace win;

namespace {

const QString kPrefixData = QStringLiteral(MIRLET_TEST_DATA "/wineprefix");

QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray Utf16(const QString& text) {
    return RegStore::StringData(text);
}

// A prefix made of the three files of data/wineprefix, with Wine in use: its program is any executable (Wine
// itself is not started here) and MIRLET_REGISTRY names no store.
class WinePrefixTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        prefix = tmp.filePath(QStringLiteral("prefix"));
        ASSERT_TRUE(QDir().mkpath(prefix));
        for (const char* name : {"system.reg", "user.reg", "userdef.reg"})
            ASSERT_TRUE(QFile::copy(kPrefixData + u'/' + QLatin1String(name), prefix + u'/' + QLatin1String(name)));
    }
    // The open key; a key that does not open reads as empty and fails the test.
    std::unique_ptr<TRegistry> Open(HKEY root, const QString& path, quint32 access = KEY_READ) {
        auto reg = std::make_unique<TRegistry>(access);
        reg->SetRootKey(root);
        EXPECT_TRUE(reg->OpenKeyReadOnly(path)) << path.toStdString();
        return reg;
    }

    QTemporaryDir tmp;
    QString prefix;
    ScopedEnv wine{WineProgramVariable, QStringLiteral("/bin/true")};
    ScopedEnv store{RegistryPathVariable, std::nullopt};
    void UsePrefix() { winePrefixValue = std::make_unique<ScopedEnv>(WinePrefixVariable, prefix); }
    std::unique_ptr<ScopedEnv> winePrefixValue;
};

} // namespace

// Every value form of Wine's files, as the registry holds the data afterwards.
TEST(WineRegistryFile, ValuesReadAsWineWritesThem) {
    RegStore store;
    const WineRegistryBranch branch = ReadWineRegistry(ReadBytes(kPrefixData + QStringLiteral("/system.reg")), store);
    EXPECT_EQ(branch.Root, HKEY_LOCAL_MACHINE);
    EXPECT_EQ(branch.Path, QString());
    EXPECT_EQ(branch.Arch, QStringLiteral("win64"));
    const RegKey* key = store.FindKey(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\KORVENTA\\Values"));
    ASSERT_NE(key, nullptr);
    const struct {
        const char* name;
        quint32 type;
        QByteArray data;
    } cases[] = {
        {"Plain", REG_SZ, Utf16(QStringLiteral("C:\\KORVENTA\\Mirlet9\\"))},
        {"Quote", REG_SZ, Utf16(QStringLiteral("say \"hi\""))},
        {"Turkish", REG_SZ, Utf16(QStringLiteral("şık çiğdem İ"))},
        {"HexNext", REG_SZ, Utf16(QStringLiteral("ça"))}, // four digits when a hex digit follows
        {"Controls", REG_SZ,
         Utf16(QStringLiteral("a\tb\nc\rd\x1b"
                              "e\x01"
                              "f\x01"
                              "2"))},
        {"Expand", REG_EXPAND_SZ, Utf16(QStringLiteral("%ProgramFiles%\\KORVENTA"))},
        {"Multi", REG_MULTI_SZ, Utf16(QStringLiteral("bir")) + Utf16(QStringLiteral("iki")) + QByteArray(2, '\0')},
        {"Count", REG_DWORD, RegStore::DwordData(30)},
        {"Blob", REG_BINARY, QByteArray("\x01\x02\xff", 3)},
        {"Quad", REG_QWORD, QByteArray("\x01\0\0\0\0\0\0\0", 8)},
        {"Long", REG_BINARY, QByteArray::fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a")},
        {"Empty", REG_SZ, QByteArray(2, '\0')},
        {"", REG_SZ, Utf16(QStringLiteral("default"))},
        {"Name with \"quote\" and [brackets]", REG_SZ, Utf16(QStringLiteral("x"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RegValue* v = key->FindValue(QString::fromUtf8(c.name));
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->Type, c.type);
        EXPECT_EQ(v->Data, c.data);
    }
    // Lines that do not read are left out, as Wine leaves them.
    EXPECT_EQ(key->FindValue(QStringLiteral("Bad")), nullptr);
    EXPECT_EQ(key->FindValue(QStringLiteral("NoEnd")), nullptr);
    EXPECT_EQ(key->Values.size(), qsizetype(std::size(cases)));
    EXPECT_NE(store.FindKey(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\KORVENTA\\Odd [name]")), nullptr);
}

// What is read writes back in Wine's form and reads again to the same keys, values and links.
TEST(WineRegistryFile, WhatIsReadWritesBackToTheSameValues) {
    for (const char* name : {"system.reg", "user.reg", "userdef.reg"}) {
        SCOPED_TRACE(name);
        RegStore first, second;
        const WineRegistryBranch branch = ReadWineRegistry(ReadBytes(kPrefixData + u'/' + QLatin1String(name)), first);
        const QByteArray written = WriteWineRegistry(first, branch);
        const WineRegistryBranch again = ReadWineRegistry(written, second);
        EXPECT_EQ(again.Root, branch.Root);
        EXPECT_EQ(again.Path, branch.Path);
        EXPECT_EQ(again.Arch, branch.Arch);
        EXPECT_EQ(second.Export(), first.Export());
        EXPECT_EQ(WriteWineRegistry(second, again), written);
    }
    RegStore store;
    ReadWineRegistry(ReadBytes(kPrefixData + QStringLiteral("/system.reg")), store);
    const QByteArray written = WriteWineRegistry(store, {HKEY_LOCAL_MACHINE, QString(), QStringLiteral("win64")});
    EXPECT_TRUE(written.contains("[Software\\\\Wow6432Node\\\\Classes]\n#link\n")) << written.toStdString();
    EXPECT_TRUE(written.contains("\"Turkish\"=\"\\x15f\\x131k \\xe7i\\x011fdem \\x130\"\n"));
    EXPECT_TRUE(written.contains("[Software\\\\KORVENTA\\\\Odd \\[name\\]]\n"));
}

TEST(WineRegistryFile, ATextThatIsNoWineRegistryRaises) {
    const char* const texts[] = {
        "",
        "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\X]\r\n",
        "WINE REGISTRY Version 1\n;; All keys relative to REGISTRY\\\\Machine\n",
        "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Elsewhere\n",
        "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\User\n",
        "WINE REGISTRY Version 2\n[Software\\\\X] 0\n\"A\"=\"1\"\n",
        "WINE REGISTRY Version 2\n#arch=win64\n",
    };
    for (const char* text : texts) {
        RegStore store;
        EXPECT_THROW(ReadWineRegistry(QByteArray(text), store), ERegistryException) << text;
        EXPECT_EQ(store.Export(), RegStore().Export()) << text;
    }
    // An older prefix names its branch without "REGISTRY".
    RegStore store;
    const WineRegistryBranch old =
        ReadWineRegistry("WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\.Default\n\n[A] 0\n", store);
    EXPECT_EQ(old.Root, HKEY_USERS);
    EXPECT_EQ(old.Path, QStringLiteral(".Default"));
    EXPECT_NE(store.FindKey(HKEY_USERS, QStringLiteral(".Default\\A")), nullptr);
}

// Through TRegistry while Wine is in use: the 32-bit view, links, the user's branch and the merged classes.
TEST_F(WinePrefixTest, TheRegistryIsThePrefixsWhileWineIsInUse) {
    UsePrefix();
    const QString uninstall =
        QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KORVENTA Mirlet Vuvuva 9_is1");
    EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, uninstall, KEY_READ | KEY_WOW64_32KEY)->ReadString("DisplayVersion"), "9.02.05");
    EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, uninstall)->ReadString("DisplayVersion"), "9.01.00");
    // HKLM\SOFTWARE\Classes in the 32-bit view: Wow6432Node\Classes is a link to Classes\Wow6432Node.
    EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\.txt", KEY_READ | KEY_WOW64_32KEY)->ReadString(""),
              "txtfile32");
    TRegistry loop(KEY_READ);
    loop.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(loop.OpenKeyReadOnly("Software\\Wow6432Node\\Loop")); // a link to itself leads nowhere
    EXPECT_EQ(Open(HKEY_CURRENT_USER, "Software\\KORVENTA")->ReadString("Kullanici"), "kasiyer");
    EXPECT_EQ(Open(HKEY_CLASSES_ROOT, ".txt")->ReadString(""), "kullanici-txtfile"); // the user's class first
    EXPECT_EQ(Open(HKEY_CLASSES_ROOT, "txtfile\\shell\\open\\command")->ReadString(""), "notepad.exe \"%1\"");
    EXPECT_EQ(Open(HKEY_USERS, ".Default\\Control Panel\\International")->ReadString("Locale"), "0000041f");
    EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ComputerName")
                  ->ReadString("ComputerName"),
              "KASA-1");

    // A change of the files is seen at the next open.
    QByteArray text = ReadBytes(prefix + QStringLiteral("/system.reg"));
    text.replace("\"DisplayVersion\"=\"9.02.05\"", "\"DisplayVersion\"=\"9.02.06\"");
    WriteBytes(prefix + QStringLiteral("/system.reg.new"), text);
    ASSERT_TRUE(QFile::remove(prefix + QStringLiteral("/system.reg")));
    ASSERT_TRUE(QFile::rename(prefix + QStringLiteral("/system.reg.new"), prefix + QStringLiteral("/system.reg")));
    EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, uninstall, KEY_READ | KEY_WOW64_32KEY)->ReadString("DisplayVersion"), "9.02.06");
}

TEST_F(WinePrefixTest, A32BitPrefixHasNo32BitViewOfItsOwn) {
    QByteArray text = ReadBytes(prefix + QStringLiteral("/system.reg"));
    text.replace("#arch=win64", "#arch=win32");
    QFile::remove(prefix + QStringLiteral("/system.reg"));
    WriteBytes(prefix + QStringLiteral("/system.reg"), text);
    UsePrefix();
    EXPECT_EQ(Open(HKEY_LOCAL_MACHINE,
                   "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KORVENTA Mirlet Vuvuva 9_is1",
                   KEY_READ | KEY_WOW64_32KEY)
                  ->ReadString("DisplayVersion"),
              "9.01.00");
}

// MIRLET_REGISTRY wins over the prefix; with Wine switched off or missing the registry is empty as before.
TEST_F(WinePrefixTest, TheStoreSettingAndWineSwitchedOffKeepTodaysRoad) {
    UsePrefix();
    const QString storeFile = tmp.filePath(QStringLiteral("store.reg"));
    WriteBytes(
        storeFile,
        "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\KORVENTA]\r\n\"A\"=\"1\"\r\n");
    {
        ScopedEnv named(RegistryPathVariable, storeFile);
        EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, "SOFTWARE\\KORVENTA")->ReadString("A"), "1");
    }
    for (const QString& program : {QString(), tmp.filePath(QStringLiteral("no-wine"))}) {
        ScopedEnv off(WineProgramVariable, program);
        EXPECT_FALSE(WineInUse());
        TRegistry reg(KEY_READ);
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        EXPECT_FALSE(reg.OpenKeyReadOnly("SOFTWARE\\KORVENTA\\Values"));
    }
    EXPECT_TRUE(WineInUse());
    EXPECT_EQ(WinePrefix(), prefix);
    // A damaged file adds nothing; the others are still read.
    WriteBytes(prefix + QStringLiteral("/system.reg"), "not a registry");
    TRegistry reg(KEY_READ);
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(reg.OpenKeyReadOnly("SOFTWARE\\KORVENTA\\Values"));
    EXPECT_EQ(Open(HKEY_CURRENT_USER, "Software\\KORVENTA")->ReadString("Kullanici"), "kasiyer");
}

// Drives come from the prefix's dosdevices when no drive map is set.
TEST_F(WinePrefixTest, DrivesAreThePrefixsDosDevices) {
    UsePrefix();
    ScopedEnv drives(DriveMapVariable, std::nullopt);
    // Wine has not made the prefix yet: drive C is where it will be.
    EXPECT_EQ(DriveMap::FromEnvironment().Letters(), QStringList{"C"});
    EXPECT_EQ(DriveMap::FromEnvironment().Root(u'C'), prefix + QStringLiteral("/drive_c"));
    EXPECT_FALSE(QFileInfo::exists(prefix + QStringLiteral("/drive_c")));

    const QString data = tmp.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/drive_c/KORVENTA/Mirlet9")));
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/dosdevices")));
    ASSERT_TRUE(QDir().mkpath(data));
    const QString devices = prefix + QStringLiteral("/dosdevices/");
    ASSERT_TRUE(QFile::link(QStringLiteral("../drive_c"), devices + QStringLiteral("c:")));
    ASSERT_TRUE(QFile::link(data, devices + QStringLiteral("d:")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), devices + QStringLiteral("c::"))); // a raw device
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), devices + QStringLiteral("e:")));  // no folder
    ASSERT_TRUE(QFile::link(tmp.filePath("gone"), devices + QStringLiteral("f:")));         // leads nowhere
    ASSERT_TRUE(QFile::link(QStringLiteral("/"), devices + QStringLiteral("z:")));
    const DriveMap map = DriveMap::FromEnvironment();
    EXPECT_EQ(map.Letters(), (QStringList{"C", "D", "Z"}));
    EXPECT_EQ(LocalPath("c:\\korventa\\MIRLET9\\"), prefix + QStringLiteral("/drive_c/KORVENTA/Mirlet9/"));
    EXPECT_EQ(LocalPath("D:\\x.txt"), data + QStringLiteral("/x.txt"));
    EXPECT_EQ(LocalPath("Z:\\etc\\hostname"), QStringLiteral("/etc/hostname"));
    EXPECT_EQ(map.ToWindows(prefix + QStringLiteral("/drive_c/KORVENTA")), QStringLiteral("C:\\KORVENTA"));
    // A drive map that is set still wins.
    ScopedEnv mapped(DriveMapVariable, QStringLiteral("C=/srv/c"));
    EXPECT_EQ(LocalPath("C:\\a"), QStringLiteral("/srv/c/a"));
}

// The version resources of the Windows programs that the MinGW-w64 cross compilers build for the Wine tests:
// 32-bit (PE32) as the family's setups are, and 64-bit (PE32+).
TEST(WineSetupPrograms, CarryTheirVersionResources) {
    const struct {
        const char* name;
        quint16 magic;
    } programs[] = {
        {"winsetup.exe", 0x10B}, {"winprog.exe", 0x10B}, {"winsetup64.exe", 0x20B}, {"winprog64.exe", 0x20B}};
    for (const auto& p : programs) {
        SCOPED_TRACE(p.name);
        const QString path = QStringLiteral(MIRLET_WINSETUP_DIR "/") + QLatin1String(p.name);
        EXPECT_TRUE(IsWindowsProgram(path));
        const QByteArray bytes = ReadBytes(path);
        ASSERT_GT(bytes.size(), 0x40);
        const qsizetype pe = qFromLittleEndian<quint32>(bytes.constData() + 0x3C);
        ASSERT_LT(pe + 26, bytes.size());
        EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + pe + 24), p.magic);
        const VersionInfo info = FileVersionInfo(path);
        EXPECT_TRUE(info.Found);
        EXPECT_EQ(info.ProductVersion(), QStringLiteral("9.02.05"));
        EXPECT_EQ(info.FileVersion(), QStringLiteral("9.02.05"));
        EXPECT_EQ(info.LanguageKey, QStringLiteral("041F04E6"));
        EXPECT_EQ(info.Value(QStringLiteral("CompanyName")), QStringLiteral("KORVENTA"));
        EXPECT_EQ(info.ProductVersionMS, (9u << 16) | 2u);
        EXPECT_EQ(info.FileVersionLS, 5u << 16);
    }
    EXPECT_FALSE(IsWindowsProgram(QStringLiteral("/bin/true")));
    EXPECT_FALSE(IsWindowsProgram(QStringLiteral("/no/such/file")));
}

// "wine" is a program that starts on this machine: where the kernel runs no 32-bit programs, Debian's launcher
// would start Wine's 32-bit loader and fail, so the 64-bit loader is taken.
TEST(WineProgramTest, TheDefaultWineStartsOnThisMachine) {
    if (QStandardPaths::findExecutable(QStringLiteral("wine")).isEmpty()) GTEST_SKIP() << "Wine is not installed";
    for (const bool unset : {true, false}) {
        std::unique_ptr<ScopedEnv> wine =
            unset ? std::make_unique<ScopedEnv>(WineProgramVariable, std::nullopt)
                  : std::make_unique<ScopedEnv>(WineProgramVariable, QStringLiteral("wine"));
        ScopedEnv debug("WINEDEBUG", QStringLiteral("-all"));
        QProcess version;
        version.start(WineRunner(), {QStringLiteral("--version")});
        ASSERT_TRUE(version.waitForFinished(30000));
        EXPECT_EQ(version.exitCode(), 0) << WineRunner().toStdString() << ": "
                                         << version.readAllStandardError().toStdString();
        EXPECT_TRUE(version.readAllStandardOutput().startsWith("wine-"));
        if (!Wine32BitRuns()) {
            EXPECT_TRUE(WineRunner().endsWith(QStringLiteral("/wine64")));
        }
    }
}
