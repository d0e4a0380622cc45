#include "platform/win/Mailcap.h"

#include "platform/rtl/Environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>

#include <vector>

namespace win {

namespace {

// A test command that does not answer within this time counts as failed.
constexpr int kTestWaitMs = 5000;

struct MailcapEntry {
    QString type;                  // lower case, "major/*" for a whole major type
    QHash<QString, QString> named; // the "name=value" fields, names in lower case
    bool needsTerminal = false;
};

// One entry's fields, split at the semicolons that no backslash escapes; "\;" stands for ";", other backslash
// pairs stay as written (the command's own escapes).
QStringList SplitFields(const QString& line) {
    QStringList fields;
    QString field;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'\\' && i + 1 < line.size()) {
            if (line[i + 1] != u';') field += c;
            field += line[++i];
        } else if (c == u';') {
            fields << field.trimmed();
            field.clear();
        } else {
            field += c;
        }
    }
    fields << field.trimmed();
    return fields;
}

QList<MailcapEntry> ReadEntries(const QString& path) {
    QList<MailcapEntry> entries;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return entries;
    QString logical;
    const auto take = [&entries](const QString& line) {
        const QStringList fields = SplitFields(line);
        if (fields.size() < 2 || fields[0].isEmpty()) return;
        MailcapEntry e;
        e.type = fields[0].toLower();
        if (!e.type.contains(u'/')) e.type += QStringLiteral("/*");
        for (qsizetype i = 2; i < fields.size(); ++i) {
            const qsizetype eq = fields[i].indexOf(u'=');
            if (eq < 0)
                e.needsTerminal =
                    e.needsTerminal || fields[i].compare(QLatin1String("needsterminal"), Qt::CaseInsensitive) == 0;
            else
                e.named.insert(fields[i].left(eq).trimmed().toLower(), fields[i].mid(eq + 1).trimmed());
        }
        entries << e;
    };
    while (!f.atEnd()) {
        QString line = QString::fromUtf8(f.readLine());
        while (line.endsWith(u'\n') || line.endsWith(u'\r'))
            line.chop(1);
        if (logical.isEmpty() && (line.trimmed().isEmpty() || line.trimmed().startsWith(u'#'))) continue;
        // A backslash at the end continues the entry on the next line.
        if (line.endsWith(u'\\') && !line.endsWith(QLatin1String("\\\\"))) {
            logical += line.chopped(1);
            continue;
        }
        take(logical + line);
        logical.clear();
    }
    if (!logical.isEmpty()) take(logical);
    return entries;
}

bool TypeMatches(const QString& entryType, const QString& mimeType) {
    if (entryType == mimeType || entryType == QLatin1String("*/*")) return true;
    return entryType.endsWith(QLatin1String("/*")) &&
           mimeType.section(u'/', 0, 0) == entryType.left(entryType.size() - 2);
}

bool TestPasses(const QString& test, const QString& file, const QString& mimeType) {
    if (test.isEmpty()) return true;
    const QStringList args = MailcapArguments(test, file, mimeType);
    QProcess p;
    p.setProgram(args.front());
    p.setArguments(args.mid(1));
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start();
    if (!p.waitForFinished(kTestWaitMs)) {
        p.kill();
        p.waitForFinished(-1);
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

enum class Quote { None, Single, Double };

// A reference to the shell's parameter `n` that stays one word wherever it stands.
QString ParameterAt(Quote quote, char n) {
    const QString ref = QStringLiteral("${%1}").arg(n);
    switch (quote) {
    case Quote::Double:
        return ref;
    case Quote::Single: // ends the single quotes, puts the parameter in double ones, opens single quotes again
        return QStringLiteral("'\"") + ref + QStringLiteral("\"'");
    default:
        return QLatin1Char('"') + ref + QLatin1Char('"');
    }
}

} // namespace

QStringList MailcapFiles() {
    if (QString list; rtl::FindEnvironmentVariable(QStringLiteral("MAILCAPS"), list))
        return list.split(u':', Qt::SkipEmptyParts);
    return {QDir::homePath() + QStringLiteral("/.mailcap"), QStringLiteral("/etc/mailcap"),
            QStringLiteral("/usr/share/etc/mailcap"), QStringLiteral("/usr/local/etc/mailcap")};
}

QString MailcapCommand(const QString& mimeType, const QString& field, const QString& file) {
    const QString type = mimeType.toLower();
    const QString name = field.toLower();
    for (const QString& path : MailcapFiles())
        for (const MailcapEntry& e : ReadEntries(path)) {
            const QString command = e.named.value(name);
            if (command.isEmpty() || e.needsTerminal || !TypeMatches(e.type, type)) continue;
            if (TestPasses(e.named.value(QStringLiteral("test")), file, mimeType)) return command;
        }
    return QString();
}

QStringList MailcapArguments(const QString& command, const QString& file, const QString& mimeType) {
    // The quoting where each character stands: a command substitution ("$(...)" or "`...`") starts its own,
    // also inside double quotes.
    enum class Nest { Top, Paren, Backtick };
    struct Frame {
        Nest nest;
        Quote quote = Quote::None;
        int parens = 0; // "(" opened inside a "$(" and not closed yet
    };
    std::vector<Frame> frames{{Nest::Top}};
    QString script;
    bool namesFile = false;
    const qsizetype n = command.size();
    for (qsizetype i = 0; i < n; ++i) {
        Frame& top = frames.back();
        const QChar c = command[i];
        const QChar next = i + 1 < n ? command[i + 1] : QChar();
        if (c == u'%' && (next == u's' || next == u't')) {
            namesFile = namesFile || next == u's';
            script += ParameterAt(top.quote, next == u's' ? '1' : '2');
            ++i;
            continue;
        }
        if (c == u'%' && next == u'%') {
            script += u'%';
            ++i;
            continue;
        }
        if (c == u'%' && next == u'{') { // a parameter of the type: none is known here
            const qsizetype end = command.indexOf(u'}', i);
            i = end < 0 ? n : end;
            continue;
        }
        if (c == u'\\' && next == u'%') { // mailcap's own escape of a percent sign
            script += u'%';
            ++i;
            continue;
        }
        script += c;
        if (top.quote == Quote::Single) {
            if (c == u'\'') top.quote = Quote::None;
        } else if (c == u'\\' && !next.isNull()) {
            script += next;
            ++i;
        } else if (c == u'$' && next == u'(') {
            script += next;
            ++i;
            frames.push_back({Nest::Paren});
        } else if (c == u'`') {
            if (top.nest == Nest::Backtick && top.quote == Quote::None)
                frames.pop_back();
            else
                frames.push_back({Nest::Backtick});
        } else if (c == u'"') {
            top.quote = top.quote == Quote::Double ? Quote::None : Quote::Double;
        } else if (top.quote == Quote::None) {
            if (c == u'\'') {
                top.quote = Quote::Single;
            } else if (top.nest == Nest::Paren && c == u'(') {
                ++top.parens;
            } else if (top.nest == Nest::Paren && c == u')') {
                if (top.parens-- == 0) frames.pop_back();
            }
        }
    }
    // A command that names no file reads it on its standard input.
    if (!namesFile) script = QStringLiteral("exec <\"${1}\"\n") + script;
    return {QStringLiteral("/bin/sh"),
            QStringLiteral("-c"),
            script,
            QStringLiteral("sh"),
            QFileInfo(file).absoluteFilePath(),
            mimeType};
}

} // namespace win
