// The shell's verbs on documents: "print" and "edit" through the commands of mailcap files, the print system's
// client and desktop entries; "explore" through the file manager; unknown verbs refused. The programs are stand-ins
// in a folder of the test put first in PATH, which write what they were given to a record file.

#include "platform/win/Mailcap.h"
#include "platform/win/Shell.h"
#include "platform/win/ShellAssoc.h"

#include "support/ScopedEnv.h"
#include "support/ScopedSeam.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Writes each argument on a line of the record; with the first argument "stdin", its standard input after them.
const char kRecorder[] = "#!/bin/sh\n"
                         "printf '%s\\n' \"$@\" >> \"$MIRLET_TEST_RECORD\"\n"
                         "[ \"$1\" = stdin ] && cat >> \"$MIRLET_TEST_RECORD\"\n"
                         "exit 0\n";

class ShellVerbs : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        Program(QStringLiteral("record"), kRecorder);
        Program(QStringLiteral("lp"), "#!/bin/sh\nprintf '%s\\n' lp \"$@\" >> \"$MIRLET_TEST_RECORD\"\nexit 0\n");
        Program(QStringLiteral("lp-refuses"), "#!/bin/sh\necho 'no default destination' >&2\nexit 1\n");
        QDir().mkpath(Path(QStringLiteral("config")));
        QDir().mkpath(Path(QStringLiteral("data/applications")));
    }

    QString Path(const QString& name) const { return tmp.path() + QLatin1Char('/') + name; }

    void Write(const QString& name, const QByteArray& content) const {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }

    void Program(const QString& name, const QByteArray& script) const {
        QDir().mkpath(Path(QStringLiteral("bin")));
        Write(QStringLiteral("bin/") + name, script);
        QFile::setPermissions(Path(QStringLiteral("bin/") + name),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The default application of a MIME type, a desktop entry of the test.
    void DefaultApp(const QString& mimeType, const QString& id, const QByteArray& entry) const {
        QFile list(Path(QStringLiteral("config/mimeapps.list")));
        ASSERT_TRUE(list.open(QIODevice::Append));
        if (list.size() == 0) list.write("[Default Applications]\n");
        list.write((mimeType + QLatin1Char('=') + id + QLatin1Char('\n')).toUtf8());
        Write(QStringLiteral("data/applications/") + id, "[Desktop Entry]\nType=Application\nName=Test\n" + entry);
    }

    // The lines recorded since the last call.
    QStringList Recorded() {
        QFile f(Path(QStringLiteral("record")));
        QStringList lines;
        if (f.open(QIODevice::ReadOnly)) lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        f.remove();
        if (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();
        return lines;
    }

    QTemporaryDir tmp;
    ScopedEnv path{"PATH", tmp.path() + QStringLiteral("/bin:") + qEnvironmentVariable("PATH")};
    ScopedEnv record{"MIRLET_TEST_RECORD", tmp.path() + QStringLiteral("/record")};
    ScopedEnv mailcaps{"MAILCAPS",
                       tmp.path() + QStringLiteral("/mailcap-1:") + tmp.path() + QStringLiteral("/mailcap-2")};
    ScopedEnv config{"XDG_CONFIG_HOME", tmp.path() + QStringLiteral("/config")};
    ScopedEnv configDirs{"XDG_CONFIG_DIRS", tmp.path() + QStringLiteral("/none")};
    ScopedEnv data{"XDG_DATA_HOME", tmp.path() + QStringLiteral("/data")};
    ScopedEnv desktop{"XDG_CURRENT_DESKTOP", std::nullopt};
};

} // namespace

// Mailcap commands are shell templates: a file name full of the shell's characters reaches the program as one
// argument, wherever "%s" stands in the template, and runs nothing of its own.
TEST_F(ShellVerbs, PrintRunsTheTypesMailcapCommandWithTheFileAsOneArgument) {
    const QString name = QStringLiteral("rapor 'a' \"b\" $(touch ELE_GECTI) `touch ELE_GECTI` ; x.pdf");
    Write(name, "%PDF-1.4\n");
    const QString file = Path(name);
    struct Case {
        const char* what;
        QByteArray entry;
        QStringList recorded;
    };
    const Case cases[] = {
        {"plain", "application/pdf; view %s; print=record yaz %s\n", {"yaz", file}},
        {"in single quotes", "application/pdf; view %s; print=record yaz '%s'\n", {"yaz", file}},
        {"in double quotes", "application/pdf; view %s; print=record \"yaz: %s.\"\n", {"yaz: " + file + "."}},
        {"type and escapes",
         "application/pdf; view %s; Print=record '%t' 'a\\;b' 100%% \\%s %s\n",
         {"application/pdf", "a;b", "100%", "%s", file}},
        {"continued line", "# yorum\n\napplication/pdf; view %s; \\\n  print=record devam %s\n", {"devam", file}},
        {"on standard input", "application/pdf; view %s; print=record stdin\n", {"stdin", "%PDF-1.4"}},
        {"a whole major type", "application/*; view %s; print=record genel %s\n", {"genel", file}},
        // A command substitution starts its own quoting, also inside double quotes.
        {"in command substitutions",
         "application/pdf; view %s; print=record \"$(basename %s)\" \"`basename %s`\" \"$(basename '%s')\" "
         "\"$( (basename %s) )\" \"$(echo \")\")%s\"\n",
         {name, name, name, name, ")" + file}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(QStringLiteral("mailcap-2"), c.entry);
        EXPECT_TRUE(win::ShellExecuteVerbAndWait(file, QStringLiteral("print"), QStringLiteral("lp")));
        EXPECT_EQ(Recorded(), c.recorded);
        EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("ELE_GECTI"))));
        EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("ELE_GECTI"))));
    }
}

TEST_F(ShellVerbs, PrintWithoutAMailcapCommandGoesToThePrintSystem) {
    Write(QStringLiteral("liste.csv"), "a;b\n");
    Write(QStringLiteral("mailcap-1"), "text/csv; view %s\n"); // no print command
    const QString file = Path(QStringLiteral("liste.csv"));
    EXPECT_TRUE(win::ShellExecuteVerb(file, QString(), QStringLiteral("PRINT"), QStringLiteral("lp")));
    EXPECT_EQ(Recorded(), (QStringList{"lp", file}));
    // A client that does not take the job: false, as the print failed.
    EXPECT_FALSE(win::ShellExecuteVerb(file, QString(), QStringLiteral("print"), QStringLiteral("lp-refuses")));
    EXPECT_FALSE(win::ShellExecuteVerb(file, QString(), QStringLiteral("print"), Path(QStringLiteral("yok/lp"))));
}

// The first entry that fits wins; entries that need a terminal or whose test fails do not fit.
TEST_F(ShellVerbs, EditRunsTheFirstFittingMailcapEditCommand) {
    Write(QStringLiteral("not.txt"), "merhaba\n");
    const QString file = Path(QStringLiteral("not.txt"));
    Write(QStringLiteral("mailcap-1"), "text/plain; less %s; needsterminal; edit=record terminal %s\n"
                                       "text/plain; view %s; test=test -e %s.yok; edit=record test %s\n"
                                       "text/plain; view %s; print=record baski %s\n");
    Write(QStringLiteral("mailcap-2"), "text/plain; view %s; test=test -e %s; edit=record duzenle %s\n"
                                       "text/*; view %s; edit=record sonraki %s\n");
    EXPECT_TRUE(win::ShellExecuteVerbAndWait(file, QStringLiteral("edit"), QStringLiteral("lp")));
    EXPECT_EQ(Recorded(), (QStringList{"duzenle", file}));
}

TEST_F(ShellVerbs, EditWithoutAMailcapCommandUsesTheDesktopEntry) {
    Write(QStringLiteral("resim.png"), QByteArray::fromHex("89504e470d0a1a0a"));
    Write(QStringLiteral("mektup.txt"), "Sayın\n");
    DefaultApp(QStringLiteral("image/png"), QStringLiteral("mirlet-resim.desktop"),
               "Exec=record goster %f\nActions=duzenle;Edit;\n\n"
               "[Desktop Action duzenle]\nName=Yeni\nExec=record yeni %f\n\n"
               "[Desktop Action Edit]\nName=Duzenle\nExec=record \"resim duzenle\" %f\n");
    DefaultApp(QStringLiteral("text/plain"), QStringLiteral("mirlet-metin.desktop"), "Exec=record ac %f\n");
    // The edit action of the default application.
    EXPECT_TRUE(win::ShellExecuteVerbAndWait(Path(QStringLiteral("resim.png")), QStringLiteral("edit"), "lp"));
    EXPECT_EQ(Recorded(), (QStringList{"resim duzenle", Path(QStringLiteral("resim.png"))}));
    // No edit action: the document opens in its default program, where it is edited.
    EXPECT_TRUE(win::ShellExecuteVerbAndWait(Path(QStringLiteral("mektup.txt")), QStringLiteral("edit"), "lp"));
    EXPECT_EQ(Recorded(), (QStringList{"ac", Path(QStringLiteral("mektup.txt"))}));
}

// Only documents print and edit; a verb that no file type has is refused; "explore" shows folders and files in
// the desktop's file manager (none answers here: the file's folder opens).
TEST_F(ShellVerbs, OtherVerbsAndTargets) {
    Write(QStringLiteral("belge.pdf"), "%PDF");
    Write(QStringLiteral("mailcap-1"), "*/*; view %s; print=record yaz %s; edit=record duzenle %s\n");
    const QString doc = Path(QStringLiteral("belge.pdf"));
    const QString program = Path(QStringLiteral("bin/record"));
    QList<QUrl> opened;
    const ScopedSeam shell(win::SetShellOpenHandler, [&](const QUrl& url) {
        opened << url;
        return true;
    });
    const QString oldBus = win::SetDesktopBusAddress(QStringLiteral("unix:path=") + Path(QStringLiteral("yok.soket")));
    struct Case {
        QString file;
        const char* verb;
        bool result;
        QList<QUrl> opened;
    };
    const Case cases[] = {
        {doc, "properties", false, {}},
        {doc, "printto", false, {}},
        {tmp.path(), "print", false, {}},
        {program, "print", false, {}},
        {program, "edit", false, {}},
        {Path(QStringLiteral("yok.pdf")), "print", false, {}},
        {QStringLiteral("https://ornek.test/belge.pdf"), "print", false, {}},
        {tmp.path(), "explore", true, {QUrl::fromLocalFile(tmp.path())}},
        {doc, "explore", true, {QUrl::fromLocalFile(tmp.path())}},
        {doc, "open", true, {QUrl::fromLocalFile(doc)}},
        {doc, "", true, {QUrl::fromLocalFile(doc)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString() + " " + c.verb);
        opened.clear();
        EXPECT_EQ(win::ShellExecuteVerb(c.file, QString(), QString::fromLatin1(c.verb), QStringLiteral("lp")),
                  c.result);
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(Recorded(), QStringList());
    }
    win::SetDesktopBusAddress(oldBus);
}

// A path written with "\\" between folders, as the family's scripts write it after the program folder, reaches the
// desktop and the programs as the file it names, on every road of the shell.
TEST_F(ShellVerbs, BackslashPathsReachTheDesktopAsTheFilesTheyName) {
    QDir().mkpath(Path(QStringLiteral("Docs")));
    Write(QStringLiteral("Docs/a.pdf"), "%PDF");
    Write(QStringLiteral("Docs/not.txt"), "not");
    Write(QStringLiteral("mailcap-1"), "application/pdf; view %s; print=record yaz %s\n");
    DefaultApp(QStringLiteral("text/plain"), QStringLiteral("mirlet-metin.desktop"), "Exec=record ac %f\n");
    const QString docs = Path(QStringLiteral("Docs"));
    const QString pdf = docs + QStringLiteral("/a.pdf");
    const QString written = tmp.path() + QStringLiteral("/Docs\\a.pdf");
    const auto url = [](const QString& path) { return QUrl::fromLocalFile(path).toString(); };
    QStringList opened;
    const ScopedSeam shell(win::SetShellOpenHandler, [&](const QUrl& target) {
        opened << target.toString();
        return true;
    });
    const QString oldBus = win::SetDesktopBusAddress(QStringLiteral("unix:path=") + Path(QStringLiteral("yok.soket")));
    struct Case {
        const char* what;
        std::function<bool()> run;
        QStringList opened;
        QStringList recorded;
    };
    const Case cases[] = {
        {"open", [&] { return win::ShellExecute(written, QString()); }, {url(pdf)}, {}},
        {"open a folder",
         [&] { return win::ShellExecute(tmp.path() + QStringLiteral("/Docs\\"), QString()); },
         {url(docs + QLatin1Char('/'))},
         {}},
        {"open and wait", [&] { return win::ShellExecuteAndWait(written); }, {url(pdf)}, {}},
        {"open and wait in the default program",
         [&] { return win::ShellExecuteAndWait(tmp.path() + QStringLiteral("/Docs\\not.txt")); },
         {},
         {"ac", docs + QStringLiteral("/not.txt")}},
        {"edit where it opens",
         [&] { return win::ShellExecuteVerb(written, QString(), QStringLiteral("edit"), QStringLiteral("lp")); },
         {url(pdf)},
         {}},
        {"edit and wait where it opens",
         [&] { return win::ShellExecuteVerbAndWait(written, QStringLiteral("edit"), QStringLiteral("lp")); },
         {url(pdf)},
         {}},
        {"print",
         [&] { return win::ShellExecuteVerbAndWait(written, QStringLiteral("print"), QStringLiteral("lp")); },
         {},
         {"yaz", pdf}},
        {"explore a folder",
         [&] {
             return win::ShellExecuteVerb(tmp.path() + QStringLiteral("\\Docs"), QString(), QStringLiteral("explore"),
                                          QStringLiteral("lp"));
         },
         {url(docs)},
         {}},
        {"explore a file",
         [&] { return win::ShellExecuteVerb(written, QString(), QStringLiteral("explore"), QStringLiteral("lp")); },
         {url(docs)},
         {}},
        {"explorer /select",
         [&] {
             return win::ShellExecute(QStringLiteral("explorer.exe"), QStringLiteral("/select,\"%1\"").arg(written));
         },
         {url(docs)},
         {}},
        {"ShellOpen", [&] { return win::ShellOpen(written); }, {url(pdf)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        opened.clear();
        EXPECT_TRUE(c.run());
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(Recorded(), c.recorded);
    }
    // A network path names no folder here: it goes as written.
    opened.clear();
    EXPECT_TRUE(win::ShellOpen(QStringLiteral("\\\\sunucu\\paylasim\\a.pdf")));
    EXPECT_EQ(opened, QStringList{url(QStringLiteral("\\\\sunucu\\paylasim\\a.pdf"))});
    win::SetDesktopBusAddress(oldBus);
}

TEST(Mailcap, FilesComeFromMailcapsOrTheUsualPlaces) {
    {
        const ScopedEnv set("MAILCAPS", QStringLiteral("/a/mailcap:/b/mailcap"));
        EXPECT_EQ(win::MailcapFiles(), (QStringList{"/a/mailcap", "/b/mailcap"}));
    }
    {
        const ScopedEnv none("MAILCAPS", QString());
        EXPECT_EQ(win::MailcapFiles(), QStringList());
    }
    const ScopedEnv unset("MAILCAPS", std::nullopt);
    EXPECT_EQ(win::MailcapFiles(), (QStringList{QDir::homePath() + "/.mailcap", "/etc/mailcap",
                                                "/usr/share/etc/mailcap", "/usr/local/etc/mailcap"}));
}
