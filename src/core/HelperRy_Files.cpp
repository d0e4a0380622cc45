// TUtils: folders beside the executable, version stamps, registry, starting programs, files and zip
// extraction.

#include "core/AppPaths.h"
#include "core/HelperRy.h"
#include "core/SystemSettings.h"

#include "platform/rtl/Environment.h"
#include "platform/rtl/StrCase.h"
#include "platform/rtl/TextFile.h"
#include "platform/win/DriveMap.h"
#include "platform/win/FileSystem.h"
#include "platform/win/Process.h"
#include "platform/win/Registry.h"
#include "platform/win/ShellAssoc.h"
#include "platform/win/VersionInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

namespace core {

namespace {

// Ends in a backslash because callers append the setup's key name directly.
const QString UninstallKey = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\");

// Registry reads happen in the 32-bit view, where the family's setups record their entries.
constexpr quint32 ReadAccess = win::KEY_READ | win::KEY_WOW64_32KEY;

} // namespace

// Each result ends in "/". With the program in /opt/app/bin, kind 1 gives /opt/app/, 2 gives
// /opt/app/COMMONDATA/, 3 gives /opt/app/Utils/ and any other value /opt/app/bin/.
QString TUtils::ExeRelativeFolder(int Kind) {
    const QString folder = ProgramFolder();
    QString parent = QFileInfo(folder).absolutePath();
    // A parent that is the root already ends in "/", so a second one must not be added.
    if (!parent.endsWith(QLatin1Char('/'))) parent += QLatin1Char('/');
    switch (Kind) {
    case 1:
        return parent;
    case 2:
        return parent + QStringLiteral("COMMONDATA/");
    case 3:
        return parent + QStringLiteral("Utils/");
    default:
        return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    }
}

QString TUtils::ExeVersion(const QString& FileName, const QString& AValue) {
    return rtl::Trim(win::FileVersionInfo(FileName).Value(AValue));
}

QString TUtils::ExeVersionRegistry(const QString& AInstallerName) {
    win::TRegistry reg(ReadAccess);
    reg.SetRootKey(win::HKEY_LOCAL_MACHINE);
    if (!reg.OpenKeyReadOnly(UninstallKey + AInstallerName)) return QString();
    // A version counts only if the entry also names an install folder that exists, so an uninstall
    // key left behind by a removed program yields a null string.
    if (!reg.ValueExists(QStringLiteral("DisplayVersion")) || !reg.ValueExists(QStringLiteral("InstallLocation")))
        return QString();
    const QString location = reg.ReadString(QStringLiteral("InstallLocation"));
    if (location.isEmpty() || !QFileInfo(win::LocalPath(location)).isDir()) return QString();
    return reg.ReadString(QStringLiteral("DisplayVersion"));
}

// Runs AProc while the key is open; the registry object dies on return, so the callback must not
// keep the reference. The result says only whether the key opened, and an empty AProc makes this a
// plain existence check.
bool TUtils::GetRegistry(win::HKEY ARootKey, const QString& AKey, const std::function<void(win::TRegistry&)>& AProc) {
    win::TRegistry reg(ReadAccess);
    reg.SetRootKey(ARootKey);
    if (!reg.OpenKeyReadOnly(AKey)) return false;
    if (AProc) AProc(reg);
    return true;
}

bool TUtils::FireBirdIsInstall() {
    win::TRegistry reg(ReadAccess);
    reg.SetRootKey(win::HKEY_LOCAL_MACHINE);
    // Either setup key is enough; unlike ExeVersionRegistry, the install folder is not looked at.
    return reg.KeyExists(UninstallKey + QStringLiteral("FBDBServer_2_1_is1")) ||
           reg.KeyExists(UninstallKey + QStringLiteral("FBDBServer_2_5_is1"));
}

bool TUtils::ShellExecEx(const QString& FileName, const QString& Parameters, const QString& Verb, int CmdShow) {
    Q_UNUSED(CmdShow); // the show state has no meaning here
    return win::ShellExecuteVerb(rtl::ExpandEnvironmentStrings(FileName), rtl::ExpandEnvironmentStrings(Parameters),
                                 Verb, settings::SpoolCommand());
}

bool TUtils::IsFileInUse(const QString& aFileName) {
    return win::IsFileFree(win::LocalPath(aFileName));
}

// --- zip extraction -----------------------------------------------------------------------------------

namespace {

// "a, b  "c d"" -> a, b, c d: patterns split at commas and white space, quoted ones kept whole.
QStringList SplitPatterns(const QString& text) {
    QStringList patterns;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u',' || c.isSpace()) {
            ++i;
        } else if (c == u'"') {
            // A quote that is never closed takes the rest of the text as one pattern, and an empty
            // pair of quotes adds nothing.
            const qsizetype end = text.indexOf(QLatin1Char('"'), i + 1);
            const QString pattern = text.mid(i + 1, end < 0 ? -1 : end - i - 1);
            if (!pattern.isEmpty()) patterns << pattern;
            i = end < 0 ? text.size() : end + 1;
        } else {
            qsizetype end = i;
            while (end < text.size() && text[end] != u',' && !text[end].isSpace() && text[end] != u'"')
                ++end;
            // A quote also ends an unquoted pattern, so a"b c" gives the two patterns a and b c.
            patterns << text.mid(i, end - i);
            i = end;
        }
    }
    return patterns;
}

// Windows wildcards: "*" any run, "?" one character, letters without regard to case; "*.*" is everything.
bool WildMatch(const QString& pattern, const QString& name) {
    if (pattern == QLatin1String("*.*") || pattern == QLatin1String("*")) return true;
    // `star` is the position of the last "*" seen and `mark` is where the name resumes after the
    // run it has swallowed. For "*.txt" against "a.b.txt", the first "." matches but "t" fails on
    // "b"; the star then swallows more until the second "." fits and the rest matches.
    qsizetype p = 0, n = 0, star = -1, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || pattern[p].toCaseFolded() == name[n].toCaseFolded())) {
            ++p, ++n;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            mark = n;
        } else if (star >= 0) {
            // Lets the last star take one more character and retries the pattern after it. Going
            // back to earlier stars is unnecessary, as they already hold the shortest run that
            // fits.
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    // Stars left over match an empty run, so "abc*" accepts "abc".
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

bool Selected(const QStringList& patterns, const QString& entry) {
    if (patterns.isEmpty()) return true;
    const QString fileName = entry.section(QLatin1Char('/'), -1);
    for (QString pattern : patterns) {
        pattern.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (WildMatch(pattern, pattern.contains(QLatin1Char('/')) ? entry : fileName)) return true;
    }
    return false;
}

struct ZipCloser {
    // Closes the archive without writing anything back; it is opened read-only, so there are no
    // changes to keep.
    void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

// Entries are opened by Index, because Name has been normalised and may differ from the name
// stored in the archive.
struct Entry {
    zip_uint64_t Index;
    QString Name; // "/" separated, relative, without "." parts; a trailing "/" for a folder
    bool Folder;
    quint32 Mode;
    time_t MTime;
    zip_uint16_t Encryption; // ZIP_EM_NONE when not encrypted
};

// The file type bits of a Unix mode as archives record it, and the type of a symbolic link.
constexpr quint32 UnixFileType = 0170000;
// Masking isolates the type: 0120777 & 0170000 gives 0120000, a link, while 0100644 gives 0100000,
// a regular file.
constexpr quint32 UnixSymbolicLink = 0120000;

[[noreturn]] void Refuse(const QString& why, const QString& entry) {
    throw EZipError(QStringLiteral("%1: %2").arg(why, entry), EZipError::Reason::Unsafe);
}

// Checks every entry before anything is written and answers them in archive order.
std::vector<Entry> SafeEntries(zip_t* z, const QString& target) {
    // `target` must be a clean absolute path without a trailing "/", as the prefix test below adds
    // its own.
    std::vector<Entry> entries;
    const zip_int64_t count = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(z, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!raw) throw EZipError(QString::fromUtf8(zip_strerror(z)));
        const QString original = QString::fromUtf8(raw);
        QString name = original;
        // Done before the checks so that "..\x" is caught just like "../x".
        name.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (name.isEmpty() || name.startsWith(QLatin1Char('/')) ||
            (name.size() >= 2 && name[1] == u':' && name[0].isLetter()))
            Refuse(QStringLiteral("Absolute path in archive"), original);
        QStringList parts;
        for (const QString& part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            // Refused wherever it stands, even in "a/../b", which would stay inside the target.
            if (part == QLatin1String("..")) Refuse(QStringLiteral("Parent folder in archive path"), original);
            for (const QChar c : part)
                if (c.unicode() < 0x20) Refuse(QStringLiteral("Control character in archive path"), original);
            if (part != QLatin1String(".")) parts << part;
        }
        if (parts.isEmpty()) continue; // "./" names the target itself
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(z, zip_uint64_t(i), 0, &opsys, &attributes);
        // Only archives made on Unix keep a mode in the upper 16 bits: 0x81A40000 >> 16 is
        // 0100644. For others the mode is 0, which passes the link test and leaves permissions
        // alone in WriteEntry.
        const quint32 mode = opsys == ZIP_OPSYS_UNIX ? attributes >> 16 : 0;
        if ((mode & UnixFileType) == UnixSymbolicLink) Refuse(QStringLiteral("Symbolic link in archive"), original);
        // No folder on the way may be a link that leads elsewhere.
        QString path = target;
        for (const QString& part : parts) {
            path += QLatin1Char('/') + part;
            // Tests every prefix on disk: for "a/b/c" that is a, a/b and finally a/b/c itself.
            if (QFileInfo(path).isSymLink()) Refuse(QStringLiteral("Archive path leads through a link"), original);
        }
        // The added "/" matters: without it /out2/x would pass as lying inside /out.
        if (!QDir::cleanPath(path).startsWith(target + QLatin1Char('/')))
            Refuse(QStringLiteral("Archive path outside the target folder"), original);
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0) throw EZipError(QString::fromUtf8(zip_strerror(z)));
        const bool folder = name.endsWith(QLatin1Char('/'));
        // The `valid` bits tell which fields libzip filled in; a missing time becomes 0, which
        // WriteEntry takes as "leave the file time alone".
        entries.push_back({zip_uint64_t(i), parts.join(QLatin1Char('/')) + (folder ? QStringLiteral("/") : QString()),
                           folder, mode, (st.valid & ZIP_STAT_MTIME) ? st.mtime : time_t(0),
                           (st.valid & ZIP_STAT_ENCRYPTION_METHOD) ? st.encryption_method : zip_uint16_t(ZIP_EM_NONE)});
    }
    return entries;
}

// libzip's text for an error code.
QString ZipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The text belongs to `error`, so it has to be copied before zip_error_fini releases it.
    const QString message = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return message;
}

// Reads the whole entry; libzip checks its checksum at the end. `out` may be null (test only).
void CopyEntry(zip_t* z, const Entry& e, QIODevice* out) {
    // An entry encrypted by a method that libzip has no decoder for (strong encryption, an unknown method) opens
    // with no password: it is refused as libzip refuses it, before libzip is asked to open it.
    if (!zip_encryption_method_supported(e.Encryption, 0))
        throw EZipError(QStringLiteral("%1: %2").arg(ZipErrorText(ZIP_ER_ENCRNOTSUPP), e.Name),
                        EZipError::Reason::Damaged);
    // The deleter closes the entry on every way out, including the throws below.
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> f(zip_fopen_index(z, e.Index, 0), zip_fclose);
    if (!f) {
        // A missing or wrong password gets its own reason, so a caller can tell it from a damaged
        // archive.
        const int code = zip_error_code_zip(zip_get_error(z));
        throw EZipError(QStringLiteral("%1: %2").arg(QString::fromUtf8(zip_strerror(z)), e.Name),
                        code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_NOPASSWD ? EZipError::Reason::Password
                                                                              : EZipError::Reason::Damaged);
    }
    char buffer[65536];
    while (true) {
        // A checksum failure shows up as a negative count at the end, so the loop has to read
        // until 0 even when nothing is written.
        const zip_int64_t n = zip_fread(f.get(), buffer, sizeof buffer);
        if (n < 0) throw EZipError(QStringLiteral("%1: %2").arg(QString::fromUtf8(zip_file_strerror(f.get())), e.Name));
        if (n == 0) break;
        if (out && out->write(buffer, n) != n)
            throw EZipError(QStringLiteral("%1: %2").arg(out->errorString(), e.Name), EZipError::Reason::Write);
    }
}

void WriteEntry(zip_t* z, const Entry& e, const QString& dest) {
    if (!QDir().mkpath(QFileInfo(dest).absolutePath()))
        throw EZipError(QStringLiteral("Cannot create folder: %1").arg(QFileInfo(dest).absolutePath()),
                        EZipError::Reason::Write);
    QString reason;
    const bool written = rtl::TrySaveFile(
        dest,
        [&](QIODevice& file) {
            CopyEntry(z, e, &file);
            return true;
        },
        &reason);
    if (!written) throw EZipError(QStringLiteral("%1: %2").arg(reason, dest), EZipError::Reason::Write);
    // A mode without permission bits, as from an archive not made on Unix, keeps the permissions
    // the file was created with.
    if (e.Mode & 0777) win::SetFileMode(dest, e.Mode);
    // Comes after the contents are written, since writing would set the modification time to now.
    if (e.MTime > 0) win::SetFileModified(dest, e.MTime);
}

} // namespace

bool TUtils::ZipUnpack(const QString& AZipFile, const QString& AFolder, TZMExtrOpts AOpt, const QString& AExtractType,
                       const QString& APassword) {
    const QString zipPath = win::LocalPath(AZipFile);
    // A missing archive answers false, whereas one that cannot be opened or extracted throws
    // EZipError.
    if (!QFileInfo(zipPath).isFile()) return false;
    int code = 0;
    ZipPtr z(zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!z) {
        throw EZipError(QStringLiteral("%1: %2").arg(ZipErrorText(code), AZipFile));
    }
    // Applies to every entry opened later through this handle, so CopyEntry needs no password of
    // its own.
    if (!APassword.isEmpty()) zip_set_default_password(z.get(), APassword.toUtf8().constData());
    const bool test = AOpt & ExtrTest;
    const QString target = QDir::cleanPath(QDir(win::LocalPath(AFolder)).absolutePath());
    // A test run writes nothing, so its target folder need not exist.
    if (!test && !QFileInfo(target).isDir()) {
        if (!(AOpt & ExtrForceDirs) || !QDir().mkpath(target))
            throw EZipError(QStringLiteral("Cannot use folder: %1").arg(AFolder), EZipError::Reason::Write);
    }
    // Checks the whole archive first: one refused entry stops the extraction before any file is
    // written, even if the patterns would have left that entry out.
    const std::vector<Entry> entries = SafeEntries(z.get(), target);
    const QStringList patterns = SplitPatterns(AExtractType);
    for (const Entry& e : entries) {
        // The folder's trailing "/" is dropped, or its last path part would be empty and never
        // match a name pattern.
        if (!Selected(patterns, e.Folder ? e.Name.chopped(1) : e.Name)) continue;
        if (e.Folder) {
            if (!test && (AOpt & ExtrDirNames)) QDir().mkpath(target + QLatin1Char('/') + e.Name);
            continue;
        }
        if (test) {
            CopyEntry(z.get(), e, nullptr);
            continue;
        }
        // Without ExtrDirNames the folders are dropped and docs/a.txt lands directly in the
        // target. Entries from different folders can then share a name, and the later one is
        // subject to the rules below.
        const QString dest =
            target + QLatin1Char('/') + ((AOpt & ExtrDirNames) ? e.Name : e.Name.section(QLatin1Char('/'), -1));
        const QFileInfo existing(dest);
        if (existing.exists()) {
            const bool older = existing.lastModified().toSecsSinceEpoch() < qint64(e.MTime);
            // Freshen and update take precedence over ExtrOverWrite and replace only an older
            // file: one stamped 1000 gives way to an entry stamped 1002, but not to another
            // stamped 1000. Without them, ExtrOverWrite alone decides.
            if ((AOpt & (ExtrFreshen | ExtrUpdate)) ? !older : !(AOpt & ExtrOverWrite)) continue;
        } else if (AOpt & ExtrFreshen) {
            // Freshen only renews files already present; update goes on and writes new ones as
            // well.
            continue;
        }
        WriteEntry(z.get(), e, dest);
    }
    return true;
}

} // namespace core
