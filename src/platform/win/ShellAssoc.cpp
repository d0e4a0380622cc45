#include "platform/win/ShellAssoc.h"

#include "platform/win/DriveMap.h"
#include "platform/win/Mailcap.h"
#include "platform/win/Process.h"
#include "platform/win/Shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace win {

namespace {

constexpr int kQueryWaitMs = 10000;

// The desktop entry that xdg-mime names as the default application of a MIME type.
QString DefaultDesktopEntry(const QString& mimeType) {
    QProcess query;
    query.setProgram(QStringLiteral("xdg-mime"));
    query.setArguments({QStringLiteral("query"), QStringLiteral("default"), mimeType});
    query.setStandardInputFile(QProcess::nullDevice());
    query.setStandardErrorFile(QProcess::nullDevice());
    query.start();
    if (!query.waitForFinished(kQueryWaitMs)) {
        query.kill();
        query.waitForFinished(-1);
        return QString();
    }
    const QString id = QString::fromUtf8(query.readAllStandardOutput()).trimmed().section(QLatin1Char('\n'), 0, 0);
    return id.endsWith(QLatin1String(".desktop")) && !id.contains(QLatin1Char('/')) ? id : QString();
}

// The file of a desktop entry in the data folders; "a-b.desktop" may also live as "a/b.desktop".
QString DesktopEntryFile(const QString& id) {
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        QString name = id;
        while (true) {
            const QString path = dir + QLatin1Char('/') + name;
            if (QFileInfo(path).isFile()) return path;
            const qsizetype dash = name.indexOf(QLatin1Char('-'));
            if (dash < 0) break;
            name[dash] = QLatin1Char('/');
        }
    }
    return QString();
}

// The Exec line of a group of a desktop entry, with the string escapes of the format resolved. The group is
// "Desktop Entry", or "Desktop Action <id>" of an action (the id without regard to case).
QString ExecLine(const QString& path, const QString& group = QStringLiteral("Desktop Entry")) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    bool inEntry = false;
    const QString header = QLatin1Char('[') + group + QLatin1Char(']');
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line.compare(header, Qt::CaseInsensitive) == 0;
        } else if (inEntry && line.startsWith(QLatin1String("Exec"))) {
            const QString key = line.section(QLatin1Char('='), 0, 0).trimmed();
            if (key != QLatin1String("Exec")) continue;
            const QString value = line.section(QLatin1Char('='), 1).trimmed();
            QString out;
            for (qsizetype i = 0; i < value.size(); ++i) {
                if (value[i] != u'\\' || i + 1 == value.size()) {
                    out += value[i];
                    continue;
                }
                switch (const QChar c = value[++i]; c.unicode()) {
                case 's':
                    out += u' ';
                    break;
                case 'n':
                    out += u'\n';
                    break;
                case 't':
                    out += u'\t';
                    break;
                case 'r':
                    out += u'\r';
                    break;
                case '\\':
                    out += u'\\';
                    break;
                default: // an escape of the command line itself
                    out += u'\\';
                    out += c;
                }
            }
            return out;
        }
    }
    return QString();
}

bool IsAddress(const QString& file) {
    return file.contains(QLatin1String("://")) || file.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive);
}

// A file the shell starts rather than opens: an executable file or one of Windows' program endings.
bool IsProgramFile(const QFileInfo& fi) {
    const QString suffix = fi.suffix().toLower();
    return fi.isFile() && (fi.isExecutable() || suffix == QLatin1String("exe") || suffix == QLatin1String("bat") ||
                           suffix == QLatin1String("cmd"));
}

// The desktop entry file of the default application of a MIME type; empty when none.
QString DefaultEntryFile(const QString& mimeType) {
    const QString id = DefaultDesktopEntry(mimeType);
    return id.isEmpty() ? QString() : DesktopEntryFile(id);
}

// The program and arguments that print or edit the document `path`; no arguments for an edit that nothing but the
// document's default program offers.
struct VerbCommand {
    QStringList args;
    bool spooler = false; // the print system's client
};

VerbCommand CommandFor(ShellVerb verb, const QString& path, const QString& printCommand) {
    const QString type = QMimeDatabase().mimeTypeForFile(path).name();
    const bool print = verb == ShellVerb::Print;
    const QString command = MailcapCommand(type, print ? QStringLiteral("print") : QStringLiteral("edit"), path);
    if (!command.isEmpty()) return {MailcapArguments(command, path, type)};
    if (print) return {{printCommand, path}, true};
    const QString entry = DefaultEntryFile(type);
    if (entry.isEmpty()) return {};
    return {ExecArguments(ExecLine(entry, QStringLiteral("Desktop Action edit")), path)};
}

bool RunVerb(const QString& file, const QString& params, const QString& verb, const QString& printCommand, bool wait) {
    const ShellVerb v = VerbOf(verb);
    if (v == ShellVerb::Open) return wait ? ShellExecuteAndWait(file) : ShellExecute(file, params);
    if (v == ShellVerb::Other || file.isEmpty() || IsAddress(file)) return false;
    const QString local = LocalPath(file);
    const QFileInfo fi(local);
    if (v == ShellVerb::Explore) return fi.isDir() ? ShellOpen(local) : fi.exists() && ShowInFileManager(local);
    if (!fi.isFile() || IsProgramFile(fi)) return false; // only documents print and edit
    const QString path = fi.absoluteFilePath();
    const VerbCommand command = CommandFor(v, path, printCommand);
    const QStringList& args = command.args;
    if (args.isEmpty()) return wait ? ShellExecuteAndWait(local) : ShellOpen(local); // edited where it opens
    // The print system's client queues the job and ends: its answer tells whether the job was taken.
    if (command.spooler) {
        const ProcessResult r = StartAndWait(args.front(), args.mid(1));
        return r.Started && r.ExitCode == 0;
    }
    return wait ? StartAndWait(args.front(), args.mid(1)).Started : StartNoWait(args.front(), args.mid(1)).Started;
}

} // namespace

ShellVerb VerbOf(const QString& verb) {
    const QString v = verb.trimmed().toLower();
    // "runas" asks for the administrator on Windows; here the program starts as the user.
    if (v.isEmpty() || v == QLatin1String("open") || v == QLatin1String("runas")) return ShellVerb::Open;
    if (v == QLatin1String("print")) return ShellVerb::Print;
    if (v == QLatin1String("edit")) return ShellVerb::Edit;
    if (v == QLatin1String("explore")) return ShellVerb::Explore;
    return ShellVerb::Other;
}

bool ShellExecute(const QString& file, const QString& params, std::function<void()> notOpened) {
    if (file.isEmpty()) return false;
    // "explorer.exe /select,<file>": the file shown selected in the desktop's file manager.
    const QString exe = file.section(QRegularExpression(QStringLiteral("[\\\\/]")), -1);
    const QString select = QStringLiteral("/select,");
    if (exe.compare(QLatin1String("explorer.exe"), Qt::CaseInsensitive) == 0 &&
        params.trimmed().startsWith(select, Qt::CaseInsensitive)) {
        QString target = params.trimmed().mid(select.size()).trimmed();
        if (target.size() >= 2 && target.startsWith(QLatin1Char('"')) && target.endsWith(QLatin1Char('"')))
            target = target.mid(1, target.size() - 2);
        return !target.isEmpty() && ShowInFileManager(LocalPath(target));
    }
    if (IsAddress(file)) return ShellOpen(file, std::move(notOpened));
    // Documents and folders go to the desktop's handler, programs are started.
    const QString local = LocalPath(file);
    const QFileInfo fi(local);
    if (fi.isDir() || (fi.exists() && !IsProgramFile(fi))) return ShellOpen(local, std::move(notOpened));
    return StartNoWait(local, SplitParameters(params)).Started;
}

bool ShellExecuteAndWait(const QString& file) {
    const QString path = LocalPath(file);
    const QString exec = DefaultAppCommand(QFileInfo(path).suffix());
    const QStringList args = ExecArguments(exec, path);
    if (args.isEmpty()) return ShellOpenAndWait(path);
    return StartAndWait(args.front(), args.mid(1)).Started;
}

bool ShellExecuteVerb(const QString& file, const QString& params, const QString& verb, const QString& printCommand) {
    return RunVerb(file, params, verb, printCommand, false);
}

bool ShellExecuteVerbAndWait(const QString& file, const QString& verb, const QString& printCommand) {
    return RunVerb(file, QString(), verb, printCommand, true);
}

QString DefaultAppCommand(const QString& extension) {
    QString ext = extension.trimmed();
    if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
    if (ext.isEmpty() || ext.contains(QLatin1Char('/'))) return QString();
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QStringLiteral("x.") + ext, QMimeDatabase::MatchExtension);
    if (!type.isValid()) return QString();
    const QString entry = DefaultEntryFile(type.name());
    return entry.isEmpty() ? QString() : ExecLine(entry);
}

QString DefaultAppProgram(const QString& extension) {
    const QStringList args = ExecArguments(DefaultAppCommand(extension), QString());
    if (args.isEmpty()) return QString();
    if (QFileInfo(args.front()).isAbsolute()) return args.front();
    const QString found = QStandardPaths::findExecutable(args.front());
    return found.isEmpty() ? args.front() : found;
}

QStringList ExecArguments(const QString& exec, const QString& file) {
    QStringList args;
    bool fileNamed = false;
    qsizetype i = 0;
    const qsizetype n = exec.size();
    while (true) {
        while (i < n && exec[i].isSpace())
            ++i;
        if (i >= n) break;
        QString arg;
        bool quoted = false, hadCode = false, hadText = false;
        while (i < n && (quoted || !exec[i].isSpace())) {
            const QChar c = exec[i++];
            if (c == u'"') {
                quoted = !quoted;
                hadText = true;
            } else if (c == u'\\' && i < n) {
                arg += exec[i++];
                hadText = true;
            } else if (c == u'%' && i < n) {
                const QChar code = exec[i++];
                if (code == u'%') {
                    arg += u'%';
                    hadText = true;
                } else if (code == u'f' || code == u'F' || code == u'u' || code == u'U') {
                    arg += file;
                    fileNamed = hadText = true;
                } else {
                    hadCode = true; // %i, %c, %k and the deprecated codes stand for nothing here
                }
            } else {
                arg += c;
                hadText = true;
            }
        }
        if (hadText || !hadCode) args << arg;
    }
    if (!args.isEmpty() && !fileNamed && !file.isEmpty()) args << file;
    return args;
}

} // namespace win
