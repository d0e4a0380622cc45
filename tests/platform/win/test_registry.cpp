/*
 * Reads and changes a registry that is kept as a .reg text file. RegStore turns that text into a
 * tree of keys and values and back; TRegistry reads the file named by RegistryPathVariable, and
 * the regstub program changes the file from a process of its own. The fixture gives each of its
 * tests a private copy of the sample store, and UseStore must run before a TRegistry can read it.
 * An open key is a copy, so changes made outside show once the key is opened again.
 */
#include "platform/win/RegStore.h"
#include "platform/win/Registry.h"
#include "support/ScopedEnv.h"

#include <QFile>
#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using namespace win;

namespace {

// Has no leading backslash, so it is taken relative to an open key; tests put one in front to
// start from the root.
const QString kUninstall = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
// The Ş is there on purpose: it lies outside ASCII, where letter case must match exactly.
const QString kHesapSube = QStringLiteral("KORVENTA Mirlet Hesap (Şube) 9_is1");

QString Data(const char* name) {
    return QStringLiteral(MIRLET_TEST_DATA "/") + QLatin1String(name);
}

// A failed ASSERT leaves this helper only, not the calling test. The file is closed on return, so
// the bytes are written out before the caller reads them.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Runs regstub on the store; its exit code.
int RegStub(const QString& store, const QStringList& args) {
    // Waits for the program to end. QProcess gives a negative code when it cannot start or
    // crashes, so 0 means that regstub itself reported success.
    return QProcess::execute(QStringLiteral(MIRLET_REGSTUB), QStringList{QStringLiteral("--store"), store} + args);
}

// Keeps the sample file untouched: tests work on a copy in a temporary folder. Members are
// destroyed in reverse order, so the environment variable gets its old value back before the
// folder is removed.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        store = dir.filePath(QStringLiteral("registry.reg"));
        ASSERT_TRUE(QFile::copy(Data("uninstall.reg"), store));
        // The copy takes over the permissions of its source, which may be read-only, and regstub
        // has to write to it.
        QFile::setPermissions(store, QFile::ReadOwner | QFile::WriteOwner);
    }
    QTemporaryDir dir;
    QString store;
    // Held by pointer because ScopedEnv sets the variable as soon as it is constructed and can be
    // neither copied nor assigned.
    std::unique_ptr<ScopedEnv> env = nullptr;
    void UseStore() { env = std::make_unique<ScopedEnv>(RegistryPathVariable, store); }
};

// With KEY_WOW64_32KEY, a path below HKEY_LOCAL_MACHINE\SOFTWARE is looked up below
// SOFTWARE\WOW6432Node. Key and value names match in another letter case, though the Ş has to stay
// as stored.
TEST_F(RegistryTest, UninstallEntryIsReadThroughThe32BitViewUnderAnotherLetterCase) {
    UseStore();
    TRegistry reg(KEY_READ | KEY_WOW64_32KEY);
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKeyReadOnly(
        QStringLiteral("software\\microsoft\\WINDOWS\\currentversion\\uninstall\\korventa mirlet HESAP (Şube) 9_IS1")));
    EXPECT_EQ(reg.ReadString(QStringLiteral("displayversion")), QStringLiteral("9.02.04"));
    EXPECT_EQ(reg.ReadString(QStringLiteral("INSTALLLOCATION")), QStringLiteral("C:\\KORVENTA\\Mirlet9\\"));
    EXPECT_TRUE(reg.ValueExists(QStringLiteral("DisplayVersion")));
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("DisplayVersionX")));

    // The 64-bit view does not see it; it sees what lies outside WOW6432Node instead.
    TRegistry reg64(KEY_READ);
    reg64.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(reg64.OpenKeyReadOnly(kUninstall + u'\\' + kHesapSube));
    EXPECT_TRUE(reg64.OpenKeyReadOnly(kUninstall + QStringLiteral("\\KORVENTA Mirlet Vuvuva 9_is1")));
    // The leading backslash starts from the root; without it the path would be looked for below
    // the key opened above.
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("\\") + kUninstall + QStringLiteral("\\KORVENTA Mirlet Vuvuva 9_is1")));
    // The redirected path itself opens in both views.
    EXPECT_TRUE(reg64.OpenKeyReadOnly(QStringLiteral("\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion"
                                                     "\\Uninstall\\") +
                                      kHesapSube));
    // Other roots are not redirected.
    reg.SetRootKey(HKEY_CURRENT_USER);
    EXPECT_FALSE(reg.OpenKeyReadOnly(kUninstall + u'\\' + kHesapSube));
}

// Folding a letter outside ASCII, or folding by locale rules, would make one of the false rows
// match. In "(ŞUBE)" the letters UBE fold and the Ş is equal as it stands, so that row is found.
TEST_F(RegistryTest, OnlyAsciiLettersFoldInNames) {
    UseStore();
    TRegistry reg(KEY_READ | KEY_WOW64_32KEY);
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    const struct {
        const char* name;
        bool found;
    } cases[] = {
        {"KORVENTA Mirlet Hesap (Şube) 9_is1", true},
        {"korventa mirlet hesap (Şube) 9_IS1", true},  // ASCII i/I fold, whatever the locale
        {"KORVENTA MIRLET HESAP (ŞUBE) 9_IS1", true},  // ş and Ş differ
        {"korventa mirlet hesap (şube) 9_is1", false}, // lower-case ş is another letter
        {"KORVENTA Mirlet İSTASYON 9_is1", true},
        {"KORVENTA Mirlet istasyon 9_is1", false}, // ASCII i is not İ
        {"KORVENTA Mirlet ıstasyon 9_is1", false},
        {"KORVENTA Mirlet Hesap (Sube) 9_is1", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reg.KeyExists(QStringLiteral("\\") + kUninstall + u'\\' + QString::fromUtf8(c.name)), c.found)
            << c.name;
    }
}

// The type and the text are checked separately because a missing value and a value of the wrong
// type fail in different ways.
TEST_F(RegistryTest, ValuesReadAsTheRegistryGivesThem) {
    UseStore();
    TRegistry reg(KEY_READ | KEY_WOW64_32KEY);
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKeyReadOnly(kUninstall + u'\\' + kHesapSube));

    const struct {
        const char* name;
        TRegDataType type;
        const char* text; // ReadString, or nullptr when it raises
    } strings[] = {
        {"UninstallString", rdString, "\"C:\\KORVENTA\\Mirlet9\\unins000.exe\""},
        {"QuietUninstallString", rdString, "\"C:\\KORVENTA\\Mirlet9\\unins000.exe\" /SILENT"},
        {"Inno Setup: Icon Group", rdString, "KORVENTA\\Mirlet Hesap (Şube) 9"},
        {"ModifyPath", rdExpandString, "%ProgramFiles(x86)%\\KORVENTA\\Mirlet9\\unins000.exe /modify"},
        {"", rdString, "varsayılan"},
        {"Missing", rdUnknown, ""},
        {"NoModify", rdInteger, nullptr},
        {"Blob", rdBinary, nullptr},
        {"Inno Setup: Selected Tasks", rdUnknown, nullptr},
    };
    for (const auto& c : strings) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(reg.GetDataType(name), c.type) << c.name;
        // A missing value reads as an empty string, while one that exists with a non-string type
        // raises. GetDataType cannot tell these apart for a multi-string, which is rdUnknown just
        // like a missing value.
        if (c.text)
            EXPECT_EQ(reg.ReadString(name), QString::fromUtf8(c.text)) << c.name;
        else
            EXPECT_THROW(reg.ReadString(name), ERegistryException) << c.name;
    }

    EXPECT_EQ(reg.ReadInteger(QStringLiteral("EstimatedSize")), 123456);
    // The 32 bits are read as a signed number, so ffffffff comes back as -1.
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("Negative")), -1);
    EXPECT_THROW(reg.ReadInteger(QStringLiteral("DisplayVersion")), ERegistryException);
    // Unlike ReadString, a missing number raises: no integer could stand for "not there".
    EXPECT_THROW(reg.ReadInteger(QStringLiteral("Missing")), ERegistryException);
    EXPECT_EQ(reg.ReadMultiSz(QStringLiteral("Inno Setup: Selected Tasks")),
              (QStringList{QStringLiteral("fbserver"), QStringLiteral("desktopicon")}));
    EXPECT_EQ(reg.GetDataSize(QStringLiteral("Blob")), 3);
    // A missing value has size -1, which keeps it apart from an existing value without data.
    EXPECT_EQ(reg.GetDataSize(QStringLiteral("Missing")), -1);

    // Names are not sorted here: the default value has an empty name, which a sort would put
    // first, yet it comes last. The count of 16 belongs to the sample file and changes with it.
    const QStringList names = reg.GetValueNames();
    EXPECT_EQ(names.size(), 16);
    EXPECT_EQ(names.first(), QStringLiteral("Inno Setup: Setup Version"));
    EXPECT_EQ(names.last(), QString()); // the default value
}

// The steps build on each other: an open moves the current key, and later relative names start
// from there.
TEST_F(RegistryTest, KeysEnumerateSortedAndOpenRelativeToTheOpenKey) {
    UseStore();
    TRegistry reg(KEY_READ | KEY_WOW64_32KEY);
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("SOFTWARE\\Microsoft")));
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Windows\\CurrentVersion"), false));
    // The path is shown as it was asked for, without the WOW6432Node part that the 32-bit view
    // goes through.
    EXPECT_EQ(reg.CurrentPath(), QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion"));
    EXPECT_TRUE(reg.KeyExists(QStringLiteral("Uninstall")));
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("Microsoft")));            // relative: not below CurrentVersion
    EXPECT_TRUE(reg.KeyExists(QStringLiteral("\\SOFTWARE\\Microsoft"))); // from the root
    EXPECT_EQ(reg.CurrentPath(), QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion"));
    EXPECT_FALSE(reg.OpenKey(QStringLiteral("Nope"), true)); // never created
    // Opens relative to CurrentVersion, which shows that the failed open above left the current
    // key in place.
    ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("Uninstall")));
    EXPECT_TRUE(reg.HasSubKeys());
    // İ is U+0130 and so comes after the ASCII letters H and T, whatever the folding does to
    // those.
    EXPECT_EQ(reg.GetKeyNames(),
              (QStringList{QStringLiteral("KORVENTA Mirlet Hesap (Şube) 9_is1"),
                           QStringLiteral("KORVENTA Mirlet Tartı 9_is1"),
                           QStringLiteral("KORVENTA Mirlet İstasyon 9_is1")})); // by code unit after folding
    reg.CloseKey();
    EXPECT_FALSE(reg.HasOpenKey());
    // Without an open key, reading a string gives an empty one and does not raise.
    EXPECT_EQ(reg.ReadString(QStringLiteral("DisplayVersion")), QString());
}

// A store that is absent, not in the expected format or named by an empty path acts as an empty
// registry: opening a key returns false and nothing is raised.
TEST_F(RegistryTest, MissingOrForeignStoreHoldsNoKeys) {
    const QString missing = dir.filePath(QStringLiteral("none.reg"));
    const QString foreign = dir.filePath(QStringLiteral("foreign.reg"));
    WriteFile(foreign, "[HKEY_LOCAL_MACHINE\\SOFTWARE\\X]\r\n\"A\"=\"1\"\r\n"); // no header
    for (const QString& path : {missing, foreign, QString()}) {
        ScopedEnv e(RegistryPathVariable, path);
        TRegistry reg(KEY_READ);
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        // The foreign file does name this very key, so finding it would mean that a text without
        // the header had been read.
        EXPECT_FALSE(reg.OpenKeyReadOnly(QStringLiteral("SOFTWARE\\X"))) << path.toStdString();
    }
}

// Lines of a ".reg" text and what the value "V" of key K reads as afterwards.
TEST(RegStoreImport, LinesReadAsRegeditReadsThem) {
    const struct {
        const char* lines;
        TRegDataType type; // rdUnknown with text nullptr: no such value
        const char* text;
    } cases[] = {
        {"\"V\"=\"x\\\\y\\\"z\"", rdString, "x\\y\"z"},
        {"\"V\" = \"spaced\"  ", rdString, "spaced"},
        {"\"V\"=\"a\\nb\"", rdString, "a\\nb"}, // only \\ and \" are escapes
        {"\"V\"=hex(2):41,00,\\\n  42,00,\\\n  00,00", rdExpandString, "AB"},
        {"\"V\"=hex(1):43,00,00,00", rdString, "C"},
        {"\"V\"=hex:", rdBinary, nullptr},
        {"\"V\"=\"set\"\n\"V\"=-", rdUnknown, nullptr},
        {"\"V\"=dword:123456789", rdUnknown, nullptr}, // more than eight digits: skipped
        {"\"V\"=dword:zz", rdUnknown, nullptr},
        {"\"V\"=\"unterminated", rdUnknown, nullptr},
        {"; \"V\"=\"comment\"", rdUnknown, nullptr},
        {"\"v\"=\"first\"\n\"V\"=\"second\"", rdString, "second"}, // one value, named as first written
    };
    for (const auto& c : cases) {
        RegStore store;
        // Each case's lines land in key K of a fresh store, so no value is left over from the case
        // before.
        const QByteArray text =
            QByteArray("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\K]\n") + c.lines;
        // The import succeeds for malformed lines too: they are skipped one by one and do not
        // reject the text.
        ASSERT_TRUE(store.Import(text)) << c.lines;
        const RegKey* key = store.FindKey(HKEY_CURRENT_USER, QStringLiteral("K"));
        ASSERT_NE(key, nullptr);
        const RegValue* v = key->FindValue(QStringLiteral("V"));
        // These rows expect no value at all, so the checks below, which use v, must not run for
        // them.
        if (c.type == rdUnknown && !c.text) {
            EXPECT_EQ(v, nullptr) << c.lines;
            continue;
        }
        ASSERT_NE(v, nullptr) << c.lines;
        // Two spellings of one name must update a single value, not add a second.
        EXPECT_EQ(key->Values.size(), 1) << c.lines;
        if (c.text) {
            // The data is UTF-16 with the low byte first: 41,00,42,00,00,00 reads as "AB" with the
            // closing zero dropped. Pieces continued with a backslash at the line end are joined
            // before that.
            EXPECT_EQ(RegStore::DataToString(v->Data), QString::fromUtf8(c.text)) << c.lines;
        }
        // The table uses TRegistry's types and the store its own, hence the translation. Rows with
        // rdUnknown have already left the loop, so what falls through to REG_SZ is rdString.
        EXPECT_EQ(v->Type, c.type == rdExpandString ? REG_EXPAND_SZ
                           : c.type == rdBinary     ? REG_BINARY
                                                    : REG_SZ)
            << c.lines;
    }
}

TEST(RegStoreImport, DeletedKeysTakeTheirSubKeysAndAWrongHeaderChangesNothing) {
    RegStore store;
    // The deletion names a\b in lower case and must still take A\B together with C below it. A
    // value line after a deleted key has no key to go to.
    ASSERT_TRUE(store.Import("Windows Registry Editor Version 5.00\r\n\r\n"
                             "[HKEY_CURRENT_USER\\A\\B\\C]\r\n\"V\"=\"1\"\r\n"
                             "[HKEY_CURRENT_USER\\A\\D]\r\n"
                             "[-HKEY_CURRENT_USER\\a\\b]\r\n"
                             "\"Orphan\"=\"after a deleted key\"\r\n"));
    EXPECT_EQ(store.FindKey(HKEY_CURRENT_USER, QStringLiteral("A\\B")), nullptr);
    EXPECT_EQ(store.FindKey(HKEY_CURRENT_USER, QStringLiteral("A\\B\\C")), nullptr);
    ASSERT_NE(store.FindKey(HKEY_CURRENT_USER, QStringLiteral("A\\D")), nullptr);
    // The orphan value must not slip into D, the last key that was opened for values.
    EXPECT_TRUE(store.FindKey(HKEY_CURRENT_USER, QStringLiteral("A\\D"))->Values.isEmpty());

    QString error;
    // The text asks to delete A, so if the import acted before checking the header, D would be
    // gone below.
    EXPECT_FALSE(store.Import("REGEDIT4\r\n\r\n[-HKEY_CURRENT_USER\\A]\r\n", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_NE(store.FindKey(HKEY_CURRENT_USER, QStringLiteral("A\\D")), nullptr);
}

TEST(RegStoreExport, WritesWhatWindowsExportsAndReadsItBack) {
    QFile f(Data("uninstall.reg"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    RegStore store;
    ASSERT_TRUE(store.Import(f.readAll()));
    // A line break cannot stand inside a quoted one-line string, so this value makes the export
    // fall back to hex.
    store.SetValue(HKEY_CURRENT_USER, QStringLiteral("Yeni\\Alt"), QStringLiteral("Çok satır"), REG_SZ,
                   RegStore::StringData(QStringLiteral("bir\r\niki")));

    const QByteArray out = store.Export();
    // These two bytes are the UTF-16 little-endian mark; mid(2) below steps over them before
    // decoding.
    ASSERT_TRUE(out.startsWith("\xFF\xFE"));
    const QString text = QStringDecoder(QStringConverter::Utf16LE).decode(out.mid(2));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n")));
    for (const QString& line : text.split(QStringLiteral("\r\n"))) {
        if (line.contains(QLatin1String("=hex")) || line.startsWith(QLatin1String("  "))) {
            // The limit of 80 characters holds for hex lines and their indented continuations. A
            // quoted string is not wrapped, so other lines are left out of the check.
            EXPECT_LE(line.size(), 80) << line.toStdString();
        }
    }
    // The text has eight characters with \r and \n counted, which makes 16 bytes plus two for the
    // closing zero.
    EXPECT_TRUE(text.contains(
        QStringLiteral("\"Çok satır\"=hex(1):62,00,69,00,72,00,0d,00,0a,00,69,00,6b,00,69,00,00,00\r\n")));
    // A dword is written as eight lower-case hex digits: 123456 is 1e240 in hex, padded to
    // 0001e240.
    EXPECT_TRUE(text.contains(QStringLiteral("\"EstimatedSize\"=dword:0001e240\r\n")));
    // Inside the quotes, a backslash goes in front of each backslash and each quote of the value.
    EXPECT_TRUE(
        text.contains(QStringLiteral("\"UninstallString\"=\"\\\"C:\\\\KORVENTA\\\\Mirlet9\\\\unins000.exe\\\"\"")));

    RegStore again;
    ASSERT_TRUE(again.Import(out));
    // Every key and value comes back with its type and bytes.
    std::function<void(const RegKey&, const RegKey&)> same = [&](const RegKey& a, const RegKey& b) {
        // The sizes must agree before the loops index both sides. A failed ASSERT returns from
        // this level of the recursion only, and the comparison of other keys goes on.
        ASSERT_EQ(a.Values.size(), b.Values.size()) << a.Name.toStdString();
        for (qsizetype i = 0; i < a.Values.size(); ++i) {
            EXPECT_EQ(a.Values[i].Name, b.Values[i].Name);
            EXPECT_EQ(a.Values[i].Type, b.Values[i].Type) << a.Values[i].Name.toStdString();
            EXPECT_EQ(a.Values[i].Data, b.Values[i].Data) << a.Values[i].Name.toStdString();
        }
        ASSERT_EQ(a.SubKeys.size(), b.SubKeys.size()) << a.Name.toStdString();
        for (size_t i = 0; i < a.SubKeys.size(); ++i) {
            EXPECT_EQ(a.SubKeys[i].Name, b.SubKeys[i].Name);
            // The lambda calls itself here, which is why it is held in a std::function and
            // captures by reference.
            same(a.SubKeys[i], b.SubKeys[i]);
        }
    };
    // An empty path gives the root key itself, from which the comparison walks down.
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
        same(*store.FindKey(root, QString()), *again.FindKey(root, QString()));
}

// Follows one store through a chain of changes by regstub; each step relies on the state the one
// before left.
TEST_F(RegistryTest, RegStubChangesAreSeenAtTheNextOpen) {
    UseStore();
    const QString key = QStringLiteral("HKEY_LOCAL_MACHINE\\") + kUninstall + u'\\' + kHesapSube;
    // This reader has no 32-bit flag, so it reaches the redirected keys by spelling out
    // WOW6432Node.
    TRegistry reg(KEY_READ);
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    const QString path = QStringLiteral("SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\");
    ASSERT_TRUE(reg.OpenKeyReadOnly(path + kHesapSube));

    const QString wow = QStringLiteral("HKLM\\") + path + kHesapSube;
    ASSERT_EQ(RegStub(store,
                      {QStringLiteral("set-string"), wow, QStringLiteral("DisplayVersion"), QStringLiteral("9.02.05")}),
              0);
    EXPECT_EQ(reg.ReadString(QStringLiteral("DisplayVersion")), QStringLiteral("9.02.04")); // the open key's copy
    // A key is open already, so the backslash is needed to start from the root. Opening again
    // reads the changed file.
    ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("\\") + path + kHesapSube));
    EXPECT_EQ(reg.ReadString(QStringLiteral("DisplayVersion")), QStringLiteral("9.02.05"));

    ASSERT_EQ(RegStub(store, {QStringLiteral("set-dword"), wow, QStringLiteral("NoModify"), QStringLiteral("0x10")}),
              0);
    // "@" stands for the default value, as in .reg files; TRegistry reads the same value under the
    // empty name.
    ASSERT_EQ(RegStub(store, {QStringLiteral("set-string"), wow, QStringLiteral("@"), QStringLiteral("yeni")}), 0);
    // The name is given in lower case, so the deletion has to find InstallLocation without regard
    // to ASCII case.
    ASSERT_EQ(RegStub(store, {QStringLiteral("delete-value"), wow, QStringLiteral("installlocation")}), 0);
    ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("\\") + path + kHesapSube));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("NoModify")), 16);
    EXPECT_EQ(reg.ReadString(QString()), QStringLiteral("yeni"));
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("InstallLocation")));
    EXPECT_EQ(reg.ReadMultiSz(QStringLiteral("Inno Setup: Selected Tasks")).size(), 2); // untouched values stay

    // One imported file can both add and remove: compared with the sample store, the list below
    // has gained Konak and lost Tartı.
    ASSERT_EQ(RegStub(store, {QStringLiteral("import"), Data("changes.reg")}), 0);
    reg.CloseKey();
    // From here on the reader uses the 32-bit view, so kUninstall alone leads to the redirected
    // keys.
    reg.SetAccess(KEY_READ | KEY_WOW64_32KEY);
    ASSERT_TRUE(reg.OpenKeyReadOnly(kUninstall));
    EXPECT_EQ(reg.GetKeyNames(), (QStringList{QStringLiteral("KORVENTA Mirlet Hesap (Şube) 9_is1"),
                                              QStringLiteral("KORVENTA Mirlet Konak 9_is1"),
                                              QStringLiteral("KORVENTA Mirlet İstasyon 9_is1")}));
    ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("KORVENTA Mirlet İstasyon 9_is1")));
    EXPECT_EQ(reg.ReadString(QStringLiteral("DisplayVersion")), QStringLiteral("9.02.04"));
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("InstallLocation")));

    ASSERT_EQ(
        RegStub(store, {QStringLiteral("delete-key"), QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node")}), 0);
    // İstasyon is still the open key, yet the deletion is seen: a lookup from the root goes by the
    // store as it is now, not by the open key's copy.
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("\\") + kUninstall));
    // Refusals leave the store as it is.
    EXPECT_NE(RegStub(store, {QStringLiteral("delete-key"), QStringLiteral("HKLM\\Nope")}), 0);
    // "x" is not a number, so the command must fail and not store some default.
    EXPECT_NE(RegStub(store, {QStringLiteral("set-dword"), key, QStringLiteral("N"), QStringLiteral("x")}), 0);
    EXPECT_NE(RegStub(store, {QStringLiteral("set-string"), QStringLiteral("HKEY_NOWHERE\\A"), QStringLiteral("N"),
                              QStringLiteral("x")}),
              0);
    // Back in the 64-bit view, the key outside WOW6432Node must have survived both the deletion of
    // that branch and the refused commands.
    reg.SetAccess(KEY_READ);
    EXPECT_TRUE(reg.KeyExists(QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KORVENTA "
                                             "Mirlet Vuvuva 9_is1")));
}

// One thread has regstub rewrite the file again and again while the main thread keeps reading it;
// a read must give the store from before or after a write, nothing between.
TEST_F(RegistryTest, ReaderNeverSeesAHalfWrittenStore) {
    // A store large enough that an in-place write would be caught half done.
    RegStore big;
    for (int i = 0; i < 3000; ++i)
        big.SetValue(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Fill\\Key %1").arg(i, 4, 10, QLatin1Char('0')),
                     QStringLiteral("V"), REG_SZ, RegStore::StringData(QString(40, u'x')));
    // Added last and also last in sort order, so a store cut off part-way would be likely to lack
    // this key.
    big.SetValue(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Zz Last"), QStringLiteral("V"), REG_SZ,
                 RegStore::StringData(QStringLiteral("end")));
    // Replaces the fixture's sample copy before the writer starts, so both sides begin from the
    // same large store.
    WriteFile(store, big.Export());
    UseStore();

    // Two long values of one repeated letter: a shortened or mixed text equals neither of them.
    const QString a(5000, u'A'), b(5000, u'B');
    std::atomic<bool> done{false};
    std::atomic<int> failures{0};
    std::thread writer([&] {
        for (int i = 0; i < 30; ++i) {
            // The values alternate, b first, so each run really changes the file.
            const QString text = i % 2 ? a : b;
            if (RegStub(store, {QStringLiteral("set-string"), QStringLiteral("HKLM\\SOFTWARE\\Fill\\Key 1500"),
                                QStringLiteral("V"), text}) != 0)
                ++failures;
        }
        done = true;
    });
    int reads = 0, bad = 0;
    while (!done) {
        // A fresh reader in each turn carries no open key over from the turn before.
        TRegistry reg(KEY_READ);
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        const bool last = reg.KeyExists(QStringLiteral("SOFTWARE\\Zz Last"));
        const bool open = reg.OpenKeyReadOnly(QStringLiteral("SOFTWARE\\Fill\\Key 1500"));
        const QString v = open ? reg.ReadString(QStringLiteral("V")) : QString();
        // Right are the 40 letters x from before the first write, or one of the two long texts in
        // full. A missing key makes v empty, which counts as bad as well.
        if (!last || !(v == a || v == b || v == QString(40, u'x'))) ++bad;
        ++reads;
    }
    // The thread refers to locals of this test, so it must have ended before they are checked or
    // go out of scope.
    writer.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(bad, 0) << "of " << reads << " reads";
    // Without this, a loop that did not run once would pass with no bad reads.
    EXPECT_GT(reads, 0);
}

// Each thread adds 15 values with names of its own, A0 to A14 and B0 to B14, so no write replaces
// another and a lost change shows as a missing name.
TEST_F(RegistryTest, ConcurrentRegStubsLoseNoChange) {
    // Two writers at once: with the lock, each read-change-write sees the other's result.
    auto writer = [&](QChar tag) {
        for (int i = 0; i < 15; ++i)
            RegStub(store, {QStringLiteral("set-string"), QStringLiteral("HKCU\\Test"),
                            QStringLiteral("%1%2").arg(tag).arg(i), QStringLiteral("x")});
    };
    std::thread one(writer, u'A'), two(writer, u'B');
    one.join();
    two.join();
    // regstub is given the path directly, so the variable is needed only now, for reading back.
    UseStore();
    TRegistry reg(KEY_READ);
    // No root was set, so this open also relies on HKEY_CURRENT_USER, the HKCU of the writers,
    // being the default.
    ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("Test")));
    // Two times 15 names; if one process had written back a store read before the other's change,
    // there would be fewer.
    EXPECT_EQ(reg.GetValueNames().size(), 30);
}

} // namespace
