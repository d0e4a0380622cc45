/*
 * Translates between Windows drive paths and POSIX paths through a short table of drive letters
 * and folders. The table comes from the environment variable, from the links of a Wine prefix or
 * from a single default drive, and every entry passes through Add, which keeps letters unique,
 * upper case and sorted and roots cleaned. Both directions of translation rely on that form.
 * ToPosix also reads the disk to find the real spelling of names, while ToWindows works on the
 * text alone.
 */
#include "platform/win/DriveMap.h"

#include "platform/rtl/Environment.h"
#include "platform/win/Wine.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

namespace win {

namespace {

// File names compare as on NTFS: each UTF-16 unit through its simple upper-case mapping.
bool SameFileName(const QString& a, const QString& b) {
    // The mapping goes unit by unit and never changes the length, so names of different length
    // cannot match: "ß" does not equal "SS".
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && a[i].toUpper() != b[i].toUpper()) return false;
    return true;
}

// The entry of `dir` named `name` ignoring case: the exact name when it exists, else the first match
// in sorted order; empty when none.
QString MatchEntry(const QString& dir, const QString& name) {
    // A case-sensitive folder may hold both "Readme" and "README"; the exact spelling has to win
    // over the first in sorted order.
    if (QFileInfo::exists(dir + u'/' + name)) return name;
    QStringList entries =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& e : entries)
        if (SameFileName(e, name)) return e;
    return QString();
}

// A drive mapped to "/" already ends with the separator; adding another would give "//name".
QString Join(const QString& dir, const QString& name) {
    return dir.endsWith(u'/') ? QString(dir + name) : QString(dir + u'/' + name);
}

} // namespace

DriveMap::DriveMap(const QString& mapping) {
    for (const QString& entry : mapping.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = entry.indexOf(u'=');
        const QString letter = entry.left(eq).trimmed();
        const QString root = entry.mid(eq + 1).trimmed();
        if (eq < 0 || letter.size() != 1 || root.isEmpty()) continue;
        Add(letter[0], root);
    }
}

// A later entry for a letter replaces the earlier one: "C=/a;c=/b" leaves only C at /b. Letters
// outside ASCII are ignored, as IsDrivePath would not accept them either.
void DriveMap::Add(QChar letter, const QString& root) {
    if (!letter.isLetter() || letter.unicode() > 0x7F) return;
    const QChar l = letter.toUpper();
    m_drives.removeIf([&](const Drive& d) { return d.Letter == l; });
    m_drives.append(Drive{l, QDir::cleanPath(root)});
    std::sort(m_drives.begin(), m_drives.end(), [](const Drive& a, const Drive& b) { return a.Letter < b.Letter; });
}

DriveMap DriveMap::FromEnvironment() {
    QString mapping;
    // A variable that is set but empty still decides: the map then has no drives, and neither Wine
    // nor the default is consulted.
    if (rtl::FindEnvironmentVariable(QString::fromLatin1(DriveMapVariable), mapping)) return DriveMap(mapping);
    if (WineInUse()) return FromWinePrefix(WinePrefix());
    return DriveMap(QStringLiteral("C=") + DefaultDriveC());
}

DriveMap DriveMap::FromWinePrefix(const QString& prefix) {
    DriveMap map;
    const QDir devices(prefix + QStringLiteral("/dosdevices"));
    if (!devices.exists()) {
        map.Add(u'C', prefix + QStringLiteral("/drive_c"));
        return map;
    }
    // "c:" is a drive; "c::" is the raw device under it.
    const QStringList entries = devices.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : entries) {
        if (name.size() != 2 || name[1] != u':') continue;
        const QFileInfo link(devices.filePath(name));
        // The link's target is stored, not the link, so that ToWindows can recognise ordinary
        // POSIX paths under that folder.
        if (link.isDir()) map.Add(name[0], link.isSymLink() ? link.symLinkTarget() : link.absoluteFilePath());
    }
    return map;
}

QString DefaultDriveC() {
    const QString root =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Mirlet/C");
    if (!QFileInfo(root).isDir()) QDir().mkpath(root);
    return root;
}

QStringList DriveMap::Letters() const {
    QStringList letters;
    for (const Drive& d : m_drives)
        letters << QString(d.Letter);
    return letters;
}

QString DriveMap::Root(QChar letter) const {
    for (const Drive& d : m_drives)
        if (d.Letter == letter.toUpper()) return d.Root;
    return QString();
}

QString DriveMap::ToPosix(const QString& windowsPath) const {
    if (!IsDrivePath(windowsPath)) return QString();
    QString path = Root(windowsPath[0]);
    if (path.isEmpty()) return QString();
    QString rest = windowsPath.mid(2);
    rest.replace(u'\\', u'/');
    // For "C:\" the rest is only "/", which does not count as trailing, so the result is the root
    // as stored.
    const bool trailing = rest.endsWith(u'/') && rest.size() > 1;
    QStringList parts;
    for (const QString& part : rest.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u'.') continue;
        if (part == QLatin1String("..")) {
            if (!parts.isEmpty()) parts.removeLast(); // never above the drive's root, as on Windows
            continue;
        }
        parts << part;
    }
    // Once a component matches nothing, the ones below it cannot exist either, so the disk is not
    // searched for them. With C at /srv/c holding only "Docs", "C:\docs\New\a.txt" becomes
    // /srv/c/Docs/New/a.txt.
    bool resolving = true;
    for (const QString& part : parts) {
        QString name = part;
        if (resolving) {
            const QString match = MatchEntry(path, part);
            resolving = !match.isEmpty();
            if (resolving) name = match;
        }
        path = Join(path, name);
    }
    if (trailing && !path.endsWith(u'/')) path += u'/';
    return path;
}

QString DriveMap::ToWindows(const QString& posixPath) const {
    const QString clean = QDir::cleanPath(posixPath);
    const Drive* best = nullptr;
    for (const Drive& d : m_drives) {
        // The added "/" keeps /srv/cd from counting as under /srv/c. Of nested roots the longest
        // wins: with C=/srv and D=/srv/d, /srv/d/x becomes D:\x.
        const bool under = clean == d.Root || d.Root == u'/' || clean.startsWith(d.Root + u'/');
        if (under && clean.startsWith(u'/') && (!best || d.Root.size() > best->Root.size())) best = &d;
    }
    if (!best) return QString();
    // Skips the root and its separator; for the root itself nothing is left, which gives "D:\".
    QString rest = clean.mid(best->Root == u'/' ? 1 : best->Root.size() + 1);
    rest.replace(u'/', u'\\');
    return QString(best->Letter) + QStringLiteral(":\\") + rest;
}

bool IsDrivePath(const QString& path) {
    // Text such as "C:name", with no separator after the colon, is not taken as a drive path.
    return path.size() >= 2 && path[1] == u':' && path[0].unicode() < 0x80 && path[0].isLetter() &&
           (path.size() == 2 || path[2] == u'\\' || path[2] == u'/');
}

QString LocalPath(const QString& path) {
    // The map is built anew on each call, and a letter that is not mapped gives an empty string.
    if (IsDrivePath(path)) return DriveMap::FromEnvironment().ToPosix(path);
    // the family's paths take "\" between folders; a network path (\\server\share) has no folder here
    if (path.startsWith(QLatin1String("\\\\"))) return path;
    QString local = path;
    return local.replace(u'\\', u'/');
}

} // namespace win
