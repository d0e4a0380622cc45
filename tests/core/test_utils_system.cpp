// TUtils: folders beside the program, version stamps, registry over the .reg store and the drive map,
// files, starting programs, JSON and XML walking.

#include "core/HelperRy.h"
#include "core/RyXML.h"
#include "support/ScopedEnv.h"
#include "support/fakesetup/VersionNote.h"

#include "platform/win/Registry.h"
#include "platform/win/Shell.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <QtEndian>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace core;

namespace {

// Tests the system side of TUtils without touching the real machine: drives, registry, program
// folder and print command come from environment variables, which each test points at temporary
// folders or at data files. The registry tests share a fixture that maps drive C and selects a
// .reg file, while the others build their folders themselves. Tests that open documents install a
// handler that records the URL instead of opening it, and put the former one back. JSON and XML
// walking is checked on short literal texts and on one data file.
const QString DataDir = QStringLiteral(MIRLET_TEST_DATA);

// Sets an environment variable for one scope.

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // In a helper an ASSERT leaves only the helper, so the calling test goes on after a failed
    // open. The bytes are on disk once the function returns, because the QFile closes itself
    // there.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// The registry fixture with drive C mapped onto a temporary folder holding C:\Mirlet\OnMuhasebe.
class RegistryFixture : public ::testing::Test {
protected:
    // This must stay the first member: `drives` takes its path when it is constructed. Members are
    // destroyed in reverse order, so the variables are restored before the folder is removed.
    QTemporaryDir drive;
    ScopedEnv drives{"MIRLET_DRIVES", QStringLiteral("C=") + drive.path()};
    ScopedEnv registry{"MIRLET_REGISTRY", DataDir + QStringLiteral("/utils_registry.reg")};

    // The folder is created in small letters on purpose, so that a path written
    // C:\Mirlet\OnMuhasebe is found only if the drive map ignores case.
    void SetUp() override { ASSERT_TRUE(QDir(drive.path()).mkpath(QStringLiteral("mirlet/onmuhasebe"))); }
};

} // namespace

TEST_F(RegistryFixture, ExeVersionRegistryNeedsBothValuesAndAnExistingFolder) {
    struct Case {
        const char *name, *expected;
    } cases[] = {
        {"MirletOnMuhasebe9_is1", "9.02.04"}, // folder found through the drive map, ignoring case
        {"mirletonmuhasebe9_IS1", "9.02.04"}, // key names ignore case
        {"MirletRestoran9_is1", ""},          // no InstallLocation
        {"MirletOtel9_is1", ""},              // its folder is gone
        {"MirletPos9_is1", ""},               // no DisplayVersion
        {"MirletKantar9_is1", ""},            // only in the 64-bit branch
        {"Yok", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TUtils::ExeVersionRegistry(QString::fromUtf8(c.name)), QString::fromUtf8(c.expected)) << c.name;
}

// The callback gets the opened key and runs only if the key is found, and the result tells which
// of the two happened. A key that exists only in the 64-bit branch counts as missing.
TEST_F(RegistryFixture, GetRegistryReadsTheThirtyTwoBitView) {
    QString name;
    EXPECT_TRUE(
        TUtils::GetRegistry(win::HKEY_LOCAL_MACHINE,
                            QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
                                           "MirletOnMuhasebe9_is1"),
                            [&](win::TRegistry& reg) { name = reg.ReadString(QStringLiteral("DisplayName")); }));
    EXPECT_EQ(name, QStringLiteral("Mirlet Ön Muhasebe"));
    bool called = false;
    EXPECT_FALSE(TUtils::GetRegistry(win::HKEY_LOCAL_MACHINE,
                                     QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
                                                    "MirletKantar9_is1"),
                                     [&](win::TRegistry&) { called = true; }));
    EXPECT_FALSE(called);
    // A null callback is accepted here, and the result is false.
    EXPECT_FALSE(TUtils::GetRegistry(win::HKEY_CURRENT_USER, QStringLiteral("SOFTWARE"), nullptr));
}

TEST_F(RegistryFixture, FirebirdFoundOnlyForTwoOneOrTwoFiveInTheThirtyTwoBitView) {
    EXPECT_TRUE(TUtils::FireBirdIsInstall());
    // The newer variable hides the fixture's value for the rest of the test. The scopes end in
    // reverse order, which brings the earlier values back one by one.
    ScopedEnv other("MIRLET_REGISTRY", DataDir + QStringLiteral("/utils_registry_nofb.reg"));
    EXPECT_FALSE(TUtils::FireBirdIsInstall());
    // A .reg file that does not exist acts like a registry without the key, not like an error.
    ScopedEnv none("MIRLET_REGISTRY", drive.path() + QStringLiteral("/yok.reg"));
    EXPECT_FALSE(TUtils::FireBirdIsInstall());
}

TEST_F(RegistryFixture, ExeVersionReadsTheStampTrimmed) {
    const QString exe = drive.path() + QStringLiteral("/mirlet/onmuhasebe/MirletOnMuhasebe.exe");
    WriteFile(exe, ElfWithVersionNote("  9.02.04 "));
    EXPECT_EQ(TUtils::ExeVersion(exe, QStringLiteral("ProductVersion")), QStringLiteral("9.02.04"));
    // The same file by its Windows path: C goes through the drive map, and the capitals find the
    // folder that was created in small letters.
    EXPECT_EQ(TUtils::ExeVersion(QStringLiteral("C:\\Mirlet\\OnMuhasebe\\MirletOnMuhasebe.exe"),
                                 QStringLiteral("ProductVersion")),
              QStringLiteral("9.02.04"));
    // The file carries a stamp, but not under this name, so the answer is empty rather than the
    // product version.
    EXPECT_EQ(TUtils::ExeVersion(exe, QStringLiteral("FileVersion")), QString());
    const QString text = drive.path() + QStringLiteral("/notes.txt");
    // Two hundred letters x are a readable file but no program, so there is no stamp to find. A
    // missing file below gives the same empty text.
    WriteFile(text, QByteArray(200, 'x'));
    EXPECT_EQ(TUtils::ExeVersion(text, QStringLiteral("ProductVersion")), QString());
    EXPECT_EQ(TUtils::ExeVersion(drive.path() + QStringLiteral("/yok.exe"), QStringLiteral("ProductVersion")),
              QString());
}

// Kind 0 is the program's folder, 1 its parent, and 2 and 3 are folders beside it. An unknown kind
// such as 9 falls back to the program's folder. Each result ends with a slash, and since A/B is
// not created here, the folders need not exist.
TEST(UtilsFolders, ExeRelativeFolderKinds) {
    QTemporaryDir dir;
    const QString home = dir.path() + QStringLiteral("/A/B");
    ScopedEnv scope("MIRLET_HOME", home);
    EXPECT_EQ(TUtils::ExeRelativeFolder(0), home + QLatin1Char('/'));
    EXPECT_EQ(TUtils::ExeRelativeFolder(1), dir.path() + QStringLiteral("/A/"));
    EXPECT_EQ(TUtils::ExeRelativeFolder(2), dir.path() + QStringLiteral("/A/COMMONDATA/"));
    EXPECT_EQ(TUtils::ExeRelativeFolder(3), dir.path() + QStringLiteral("/A/Utils/"));
    EXPECT_EQ(TUtils::ExeRelativeFolder(9), home + QLatin1Char('/'));
    // The root has no parent, so going up stays at "/", and joining must not double the slash:
    // kind 2 gives /COMMONDATA/.
    ScopedEnv root("MIRLET_HOME", QStringLiteral("/"));
    EXPECT_EQ(TUtils::ExeRelativeFolder(0), QStringLiteral("/"));
    EXPECT_EQ(TUtils::ExeRelativeFolder(2), QStringLiteral("/COMMONDATA/"));
}

// True means that the file exists and can be taken for writing. A missing file, a folder, a locked
// file and a read-only file all give false, so callers have to go by this value and not by the
// name.
TEST(UtilsFiles, IsFileInUseAnswersTrueForAFreeFile) {
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/kur.exe");
    WriteFile(file, "x");
    EXPECT_TRUE(TUtils::IsFileInUse(file));
    EXPECT_FALSE(TUtils::IsFileInUse(dir.path() + QStringLiteral("/yok.exe")));
    EXPECT_FALSE(TUtils::IsFileInUse(dir.path()));

    // Held (locked) through another open.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // An flock belongs to one opening of the file, so a second opening conflicts with it even
    // inside the same process. No other process is needed for this case.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    EXPECT_FALSE(TUtils::IsFileInUse(file));
    ::close(fd);
    // Closing the only descriptor released the lock, so the same file is free again.
    EXPECT_TRUE(TUtils::IsFileInUse(file));

    QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup);
    EXPECT_FALSE(TUtils::IsFileInUse(file)); // read-only
}

// Another process that holds the file open, without any lock: through its own name or a hard link to it.
TEST(UtilsFiles, IsFileInUseSeesAFileAnotherProcessHoldsOpen) {
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/kur.exe");
    const QString link = dir.path() + QStringLiteral("/baska-ad.exe");
    WriteFile(file, "x");
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(link).constData()), 0); // a hard link
    // Both names lead to the same file on disk. Holding the link while asking about `file` shows
    // that the check goes by the file itself and not by its path.
    for (const QString& held : {file, link}) {
        SCOPED_TRACE(held.toStdString());
        QProcess holder; // reads nothing: the file stays open as its standard input until it is ended
        holder.setStandardInputFile(held);
        // The ten minutes only have to outlast the check, and the process is ended right after it.
        holder.start(QStringLiteral("sleep"), {QStringLiteral("600")});
        ASSERT_TRUE(holder.waitForStarted());
        EXPECT_FALSE(TUtils::IsFileInUse(file));
        holder.kill();
        // kill only sends the signal. The file stays open until the process has ended, so without
        // this wait the next check could still find it held.
        holder.waitForFinished();
        EXPECT_TRUE(TUtils::IsFileInUse(file));
    }
}

TEST(UtilsFiles, ShellExecExOpensDocumentsAndStartsPrograms) {
    QTemporaryDir dir;
    const QString doc = dir.path() + QStringLiteral("/Kurulum Kılavuzu.pdf");
    WriteFile(doc, "%PDF");
    QList<QUrl> opened;
    // Records the URL instead of opening a program, and answers true so that the call counts as
    // done.
    auto old = win::SetShellOpenHandler([&](const QUrl& url) {
        opened << url;
        return true;
    });
    ScopedEnv folder("MIRLET_UTILS_TEST_DIR", dir.path());
    // The variable between percent signs is replaced before the path is used: the recorded file is
    // the full path of doc, with its blank and its Turkish letters intact.
    EXPECT_TRUE(TUtils::ShellExecEx(QStringLiteral("%MIRLET_UTILS_TEST_DIR%/Kurulum Kılavuzu.pdf"), QString(),
                                    QStringLiteral("open"), 1));
    EXPECT_TRUE(TUtils::ShellExecEx(QStringLiteral("https://www.mirlet.local/destek")));
    // A folder goes to the same handler as a document or a web address.
    EXPECT_TRUE(TUtils::ShellExecEx(dir.path()));
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened[0].toLocalFile(), doc);
    EXPECT_EQ(opened[1].toString(), QStringLiteral("https://www.mirlet.local/destek"));
    EXPECT_EQ(opened[2].toLocalFile(), dir.path());
    win::SetShellOpenHandler(old);

    EXPECT_TRUE(TUtils::ShellExecEx(QStringLiteral("/bin/true"), QStringLiteral("/SILENT %MIRLET_UTILS_TEST_DIR%")));
    // A path that does not exist and an empty name both answer false instead of throwing.
    EXPECT_FALSE(TUtils::ShellExecEx(dir.path() + QStringLiteral("/yok/setup")));
    EXPECT_FALSE(TUtils::ShellExecEx(QString()));
}

// The verb is the shell's: "print" hands the document to the print system (the spooler's client of the settings),
// a verb no file type has is refused.
TEST(UtilsFiles, ShellExecExPrintsWithThePrintVerb) {
    QTemporaryDir dir;
    const QString doc = dir.path() + QStringLiteral("/Fatura 1.pdf");
    WriteFile(doc, "%PDF");
    const QString spooler = dir.path() + QStringLiteral("/lp");
    WriteFile(spooler, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\n");
    // The script is started as a program, so it needs the execute right, which a newly written
    // file does not have.
    QFile::setPermissions(spooler, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ScopedEnv command("MIRLET_SPOOL_COMMAND", spooler);
    QList<QUrl> opened;
    auto old = win::SetShellOpenHandler([&](const QUrl& url) {
        opened << url;
        return true;
    });
    EXPECT_TRUE(TUtils::ShellExecEx(doc, QString(), QStringLiteral("print"), 0));
    EXPECT_FALSE(TUtils::ShellExecEx(doc, QString(), QStringLiteral("properties"), 1));
    win::SetShellOpenHandler(old);
    // Nothing was recorded, so printing did not go through the open handler, and the refused verb
    // did not fall back to opening the document.
    EXPECT_EQ(opened, QList<QUrl>());
    QFile args(spooler + QStringLiteral(".args"));
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    // One single line, although the file name contains a blank: the path reached the command as
    // one argument. Split at the blank it would have given two lines.
    EXPECT_EQ(QString::fromUtf8(args.readAll()), doc + QLatin1Char('\n'));
}

// The members come in the order of the text, b, a, z, n, and not sorted by name. Each item holds
// the whole value, so a nested object can be searched further. A number is read through its text,
// here "1".
TEST(UtilsJson, SuperObjForWalksMembersInOrder) {
    JsonValue obj;
    ASSERT_TRUE(ParseJson(QStringLiteral(R"({"b":1,"a":{"c":"x"},"z":[1,2],"n":null})"), obj));
    const std::vector<TSuperObjectIter> items = TUtils::SuperObjArg(obj);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].key, QStringLiteral("b"));
    EXPECT_EQ(items[0].val.text, QStringLiteral("1"));
    EXPECT_EQ(items[1].key, QStringLiteral("a"));
    ASSERT_NE(items[1].val.Member(QStringLiteral("c")), nullptr);
    EXPECT_EQ(items[2].val.kind, JsonValue::Array);
    EXPECT_EQ(items[3].val.kind, JsonValue::Null);

    JsonValue array;
    ASSERT_TRUE(ParseJson(QStringLiteral("[1,2]"), array));
    int calls = 0;
    TUtils::SuperObjFor(array, [&](const TSuperObjectIter&) { ++calls; });
    // The elements of an array have no names, so nothing is visited. A default JsonValue gives an
    // empty list in the same way.
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(TUtils::SuperObjArg(JsonValue()).empty());
}

// The path starts at the document, names its root element first and separates the steps with
// backslashes.
TEST(UtilsXml, FindNodeFollowsTheExactPath) {
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(QStringLiteral("<Liste><Urunler><Urun kod=\"1\"/></Urunler><a><b>x</b></a></Liste>")));
    QDomNode node;
    EXPECT_TRUE(TUtils::XmlFindNode(doc, QStringLiteral("Liste\\Urunler\\Urun"), node));
    EXPECT_EQ(node.toElement().attribute(QStringLiteral("kod")), QStringLiteral("1"));
    EXPECT_TRUE(TUtils::XmlFindNode(doc, QStringLiteral("Liste\\a\\b"), node));
    EXPECT_EQ(node.toElement().text(), QStringLiteral("x"));

    // In turn: an unknown child, a root in the wrong case, a step below a childless element, an
    // empty path and an unknown root.
    const char* missing[] = {"Liste\\Yok", "liste\\Urunler", "Liste\\Urunler\\Urun\\Ad", "", "Yok"};
    for (const char* path : missing) {
        // The node is set to a real element before each try. That way the null check proves that a
        // failed search clears the node and does not leave the old one in it.
        node = doc.documentElement();
        EXPECT_FALSE(TUtils::XmlFindNode(doc, QString::fromUtf8(path), node)) << path;
        EXPECT_TRUE(node.isNull()) << path;
    }
}

// The path leads to the first Urun, and the walk goes on through its siblings, in file order. The
// result tells only whether the path was found.
TEST(UtilsXml, ForEachOverAFileVisitsTheSiblingElements) {
    QStringList codes;
    EXPECT_TRUE(
        TUtils::XmlForEach(DataDir + QStringLiteral("/utils_items.xml"), QStringLiteral("Liste\\Urunler\\Urun"),
                           [&](const QDomNode& n) { codes << n.toElement().attribute(QStringLiteral("kod")); }));
    EXPECT_EQ(codes, QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));

    int leaves = 0;
    EXPECT_TRUE(TUtils::XmlForEach(DataDir + QStringLiteral("/utils_items.xml"), QStringLiteral("Liste\\Bos"),
                                   [&](const QDomNode&) { ++leaves; }));
    EXPECT_EQ(leaves, 1); // a node without children is visited alone

    EXPECT_FALSE(TUtils::XmlForEach(DataDir + QStringLiteral("/utils_items.xml"), QStringLiteral("Liste\\Yok"),
                                    [&](const QDomNode&) { ++leaves; }));
    // The count is still the 1 from before, so a path that is not found does not run the callback.
    EXPECT_EQ(leaves, 1);
}

// The walk moves on two siblings at a time: after U 1 it lands on U 3, and 2 and 4 are passed
// over. The elements here stand directly next to each other, with no white space between them, so
// each skipped node is an element.
TEST(UtilsXml, ForEachOnADocumentWithoutWhiteSpaceNodesTakesEverySecondSibling) {
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(
        QStringLiteral("<L><U k=\"1\"><a/></U><U k=\"2\"><a/></U><U k=\"3\"><a/></U><U k=\"4\"><a/></U></L>")));
    QStringList codes;
    EXPECT_TRUE(TUtils::XmlForEach(doc, QStringLiteral("L\\U"),
                                   [&](const QDomNode& n) { codes << n.toElement().attribute(QStringLiteral("k")); }));
    EXPECT_EQ(codes, QStringList({QStringLiteral("1"), QStringLiteral("3")}));
}

// A file that cannot be used is reported by an exception, unlike a path that is not found, which
// only gives false. The three cases are a document type declaration, tags that do not match and a
// missing file.
TEST(UtilsXml, ForEachRefusesDocumentTypesAndBrokenFiles) {
    QTemporaryDir dir;
    const QString dtd = dir.path() + QStringLiteral("/dtd.xml");
    // The entity points to a file outside the document. The document is refused because of its
    // declaration, so the text &e; is not filled in.
    WriteFile(dtd, "<?xml version=\"1.0\"?>\n<!DOCTYPE L [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>\n<L>&e;</L>\n");
    EXPECT_THROW(TUtils::XmlForEach(dtd, QStringLiteral("L"), [](const QDomNode&) {}), EXMLDocError);
    const QString broken = dir.path() + QStringLiteral("/broken.xml");
    WriteFile(broken, "<L><U></L>");
    EXPECT_THROW(TUtils::XmlForEach(broken, QStringLiteral("L"), [](const QDomNode&) {}), EXMLDocError);
    EXPECT_THROW(
        TUtils::XmlForEach(dir.path() + QStringLiteral("/yok.xml"), QStringLiteral("L"), [](const QDomNode&) {}),
        EXMLDocError);
}
