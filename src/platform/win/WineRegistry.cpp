/*
 * Translates between Wine's text registry files and a RegStore, and keeps the registry of a prefix
 * in memory. ReadWineRegistry goes through a file line by line, creating a key at each bracketed
 * header and handing the value lines after it to ReadValue; WriteWineRegistry walks the keys of
 * one branch and writes the same format, with escaping that ReadEscaped undoes.
 * LoadWinePrefixRegistry joins the prefix's three files into one store through ReadPrefix and
 * reads them again only when the prefix or one of the file stamps differs from the last call.
 */
#include "platform/win/WineRegistry.h"

#include <QFile>
#include <QMutex>
#include <QtEndian>

#include <array>
#include <cstring>
#include <sys/stat.h>

namespace win {

namespace {

const QByteArray kWineHeader = QByteArrayLiteral("WINE REGISTRY Version 2");
const QByteArray kBranchLine = QByteArrayLiteral(";; All keys relative to ");

// C escapes of the characters below 32 ("." where an octal escape is written).
constexpr char kEscapes[] = ".......abtnvfr.............e....";

int HexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

// Reads an escaped text from `pos` up to the unescaped character `end` (or the end of the line when `end` is
// 0); `pos` ends past `end`. False when `end` does not come.
bool ReadEscaped(const QString& line, qsizetype& pos, char16_t end, QString* out) {
    QString text;
    const qsizetype n = line.size();
    while (pos < n) {
        const QChar c = line[pos];
        if (end && c == end) {
            ++pos;
            *out = text;
            return true;
        }
        if (c != u'\\' || pos + 1 >= n) {
            text += c;
            ++pos;
            continue;
        }
        const QChar e = line[++pos];
        // strchr also matches the terminating NUL, so the test of *known below rules out a NUL
        // character after the backslash. Characters from 128 up are kept out because the cast to
        // char could fold them onto one of the letters.
        const char* known = e.unicode() < 128 ? std::strchr("abefnrtv", char(e.unicode())) : nullptr;
        if (known && *known) {
            static const std::array<char16_t, 8> values = {7, 8, 27, 12, 10, 13, 9, 11};
            text += QChar(values[size_t(known - "abefnrtv")]);
            ++pos;
        } else if (e == u'x') {
            uint value = 0;
            int digits = 0;
            ++pos;
            // At most four digits belong to the escape, so \x00e9a is U+00E9 followed by the
            // letter a. With no digit at all the x stands for itself.
            while (digits < 4 && pos < n && HexDigit(line[pos]) >= 0) {
                value = value * 16 + uint(HexDigit(line[pos++]));
                ++digits;
            }
            text += digits ? QChar(char16_t(value)) : QChar(u'x');
        } else if (e >= u'0' && e <= u'7') {
            uint value = 0;
            for (int digits = 0; digits < 3 && pos < n && line[pos] >= u'0' && line[pos] <= u'7'; ++digits)
                value = value * 8 + uint(line[pos++].unicode() - u'0');
            text += QChar(char16_t(value));
        } else {
            text += e;
            ++pos;
        }
    }
    *out = text;
    return end == 0;
}

// Wine's escaping; `special` are the characters that get a backslash besides the backslash itself.
void AppendEscaped(QByteArray& out, const QString& text, const char* special) {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        const bool hasNext = i + 1 < n;
        const char16_t next = hasNext ? text[i + 1].unicode() : 0;
        if (c > 127) {
            // The reader takes up to four hex digits, so a following character that looks like one
            // must not be swallowed: U+00E9 before z is written \xe9, but before a it is padded to
            // \x00e9.
            const bool hexNext = hasNext && next < 128 && HexDigit(QChar(next)) >= 0;
            out += hexNext ? QByteArray::number(c, 16).rightJustified(4, '0').prepend("\\x")
                           : QByteArray::number(c, 16).prepend("\\x");
        } else if (c < 32) {
            if (kEscapes[c] != '.') {
                out += '\\';
                out += kEscapes[c];
            } else if (hasNext && next >= u'0' && next <= u'7') {
                // Padded for the same reason: character 1 before the digit 2 becomes \0012, since
                // \12 would read back as a line feed.
                out += QByteArray::number(c, 8).rightJustified(3, '0').prepend('\\');
            } else {
                out += QByteArray::number(c, 8).prepend('\\');
            }
        } else {
            if (c == u'\\' || std::strchr(special, char(c))) out += '\\';
            out += char(c);
        }
    }
}

// A hex number of at most `maxDigits` digits at `pos`.
bool ReadHexNumber(const QString& s, qsizetype& pos, int maxDigits, quint32* value) {
    quint32 v = 0;
    int digits = 0;
    while (pos < s.size() && HexDigit(s[pos]) >= 0) {
        if (++digits > maxDigits) return false;
        v = v * 16 + quint32(HexDigit(s[pos++]));
    }
    *value = v;
    return digits > 0;
}

bool ReadHexBytes(const QString& text, QByteArray* out) {
    out->clear();
    // Empty parts are skipped, so the list may be empty or end in a comma; any other part must be
    // one or two hex digits, or the whole value fails.
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        const QString t = part.trimmed();
        if (t.isEmpty()) continue;
        qsizetype pos = 0;
        quint32 b = 0;
        if (!ReadHexNumber(t, pos, 2, &b) || pos != t.size()) return false;
        out->append(char(b));
    }
    return true;
}

// The branch of ";; All keys relative to REGISTRY\\Machine" (or the older "\\Machine").
bool ParseBranch(const QString& relative, WineRegistryBranch* branch) {
    QString path;
    qsizetype pos = 0;
    // The file doubles its backslashes, so REGISTRY\\User\\Abc is unescaped first and then gives
    // the root HKEY_USERS with the path Abc.
    ReadEscaped(relative, pos, 0, &path);
    QStringList parts = SplitKeyPath(path);
    if (!parts.isEmpty() && SameRegName(parts[0], QStringLiteral("REGISTRY"))) parts.removeFirst();
    if (parts.isEmpty()) return false;
    if (SameRegName(parts[0], QStringLiteral("Machine")))
        branch->Root = HKEY_LOCAL_MACHINE;
    else if (SameRegName(parts[0], QStringLiteral("User")))
        branch->Root = HKEY_USERS;
    else
        return false;
    branch->Path = parts.mid(1).join(u'\\');
    return branch->Root != HKEY_USERS || !branch->Path.isEmpty();
}

QString Below(const QString& path, const QString& name) {
    return path.isEmpty() ? name : path + u'\\' + name;
}

// A value line "name"=data or @=data into `key`; false when it does not read.
bool ReadValue(const QStringList& lines, qsizetype& i, RegKey& key) {
    // The key is changed only after the whole value has been read, so a false return leaves it as
    // it was.
    const QString& line = lines[i];
    QString name;
    qsizetype pos = 0;
    if (line.startsWith(u'@')) {
        pos = 1;
    } else {
        pos = 1;
        if (!ReadEscaped(line, pos, u'"', &name)) return false;
    }
    if (pos >= line.size() || line[pos] != u'=') return false;
    ++pos;
    quint32 type = REG_SZ;
    QByteArray data;
    const bool typed = line.mid(pos, 4) == QLatin1String("str(");
    if (typed) {
        pos += 4;
        if (!ReadHexNumber(line, pos, 8, &type) || line.mid(pos, 2) != QLatin1String("):")) return false;
        pos += 2;
    }
    if (pos < line.size() && line[pos] == u'"') {
        ++pos;
        QString text;
        if (!ReadEscaped(line, pos, u'"', &text)) return false;
        data = RegStore::StringData(text);
    } else if (!typed && line.mid(pos, 6) == QLatin1String("dword:")) {
        pos += 6;
        quint32 v = 0;
        if (!ReadHexNumber(line, pos, 8, &v)) return false;
        type = REG_DWORD;
        data = RegStore::DwordData(v);
    } else if (!typed && line.mid(pos, 3) == QLatin1String("hex")) {
        pos += 3;
        type = REG_BINARY;
        if (pos < line.size() && line[pos] == u'(') {
            ++pos;
            if (!ReadHexNumber(line, pos, 8, &type) || pos >= line.size() || line[pos] != u')') return false;
            ++pos;
        }
        if (pos >= line.size() || line[pos] != u':') return false;
        QString hex = line.mid(pos + 1).trimmed();
        // A trailing backslash continues the list on the next line: "01,02,\" followed by "  03"
        // gives "01,02,03". Moving i past the lines used keeps the caller from reading them again
        // as lines of their own.
        while (hex.endsWith(u'\\') && i + 1 < lines.size()) {
            hex.chop(1);
            hex += lines[++i].trimmed();
        }
        if (!ReadHexBytes(hex, &data)) return false;
    } else {
        return false;
    }
    // A repeated name replaces the type and data of the earlier value, which keeps its place in
    // the order.
    for (RegValue& v : key.Values) {
        if (SameRegName(v.Name, name)) {
            v.Type = type;
            v.Data = data;
            return true;
        }
    }
    key.Values.append(RegValue{name, type, data});
    return true;
}

[[noreturn]] void NotWine(const QString& why) {
    throw ERegistryException(QStringLiteral("Not a Wine registry file: %1").arg(why));
}

// ---- writing ----

bool StringForm(const RegValue& v, QString* text) {
    // Only text of whole 16-bit units that ends in a zero unit can be written in quotes; other
    // data goes out as hex, byte for byte. The last zero unit is left out of the text, but inner
    // ones stay: a REG_MULTI_SZ of the units a, 0, b, 0, 0 gives a, 0, b, 0, written as "a\0b\0".
    if (v.Type != REG_SZ && v.Type != REG_EXPAND_SZ && v.Type != REG_MULTI_SZ) return false;
    const qsizetype n = v.Data.size();
    if (n < 2 || n % 2 != 0 || v.Data[n - 1] != 0 || v.Data[n - 2] != 0) return false;
    text->clear();
    for (qsizetype i = 0; i + 2 < n; i += 2)
        *text += QChar(char16_t(quint8(v.Data[i]) | (quint8(v.Data[i + 1]) << 8)));
    return true;
}

void WriteValue(QByteArray& out, const RegValue& v) {
    qsizetype start = out.size();
    if (v.Name.isEmpty()) {
        out += "@=";
    } else {
        out += '"';
        AppendEscaped(out, v.Name, "\"");
        out += "\"=";
    }
    QString text;
    if (StringForm(v, &text)) {
        if (v.Type != REG_SZ) out += "str(" + QByteArray::number(v.Type, 16) + "):";
        out += '"';
        AppendEscaped(out, text, "\"");
        out += "\"\n";
        return;
    }
    if (v.Type == REG_DWORD && v.Data.size() == 4) {
        out += "dword:" + QByteArray::number(qFromLittleEndian<quint32>(v.Data.constData()), 16).rightJustified(8, '0');
        out += '\n';
        return;
    }
    out += v.Type == REG_BINARY ? QByteArray("hex:") : "hex(" + QByteArray::number(v.Type, 16) + "):";
    qsizetype count = out.size() - start;
    for (qsizetype i = 0; i < v.Data.size(); ++i) {
        out += QByteArray::number(quint8(v.Data[i]), 16).rightJustified(2, '0');
        count += 2;
        if (i + 1 < v.Data.size()) {
            out += ',';
            // count is the width of the current line, and the break comes only after a comma so
            // that the bytes stay apart when the lines are joined. For a value named A, "A"=hex:
            // takes 8 characters, so the first line holds 23 bytes (8 + 23 * 3 = 77); the next
            // ones start at 2 for the indent and hold 25.
            if (++count > 76) {
                out += "\\\n  ";
                count = 2;
            }
        }
    }
    out += '\n';
}

void WriteKey(QByteArray& out, const RegKey& key, const QString& path) {
    // A key with subkeys but no values gets no header of its own, as the paths of its subkeys
    // already name it. An empty key without subkeys must be written, or it would be lost, and a
    // link needs a header to carry its #link line.
    if (!path.isEmpty() && (!key.Values.isEmpty() || key.SubKeys.empty() || key.IsLink)) {
        out += "\n[";
        const QStringList names = path.split(u'\\');
        for (qsizetype i = 0; i < names.size(); ++i) {
            if (i) out += "\\\\";
            // Names are escaped one by one, apart from the separators. Brackets are escaped
            // because the reader ends the path at the first bare closing one.
            AppendEscaped(out, names[i], "[]");
        }
        out += "]\n";
        if (key.IsLink) out += "#link\n";
        for (const RegValue& v : key.Values)
            WriteValue(out, v);
    }
    for (const RegKey& sub : key.SubKeys)
        WriteKey(out, sub, Below(path, sub.Name));
}

// ---- the prefix ----

struct FileStamp {
    bool Exists = false;
    // Inode and nanoseconds also tell apart a file that was replaced by another of the same size
    // within one second.
    qint64 Size = 0, Inode = 0, MTimeSec = 0, MTimeNsec = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp Stamp(const QString& path) {
    struct stat st;
    // A file that cannot be examined gets the default stamp, so its appearing or vanishing counts
    // as a change too.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
    return {true, qint64(st.st_size), qint64(st.st_ino), qint64(st.st_mtim.tv_sec), qint64(st.st_mtim.tv_nsec)};
}

// LoadWinePrefixRegistry keeps one stamp for each entry in arrays of three, so their size must
// change together with this list.
const char* const kPrefixFiles[] = {"system.reg", "user.reg", "userdef.reg"};

std::shared_ptr<const RegStore> ReadPrefix(const QString& prefix) {
    auto store = std::make_shared<RegStore>();
    QString user;
    bool machineRead = false;
    QString arch;
    for (const char* name : kPrefixFiles) {
        QFile f(prefix + u'/' + QLatin1String(name));
        if (!f.open(QIODevice::ReadOnly)) continue;
        // Each file is read into a store of its own, so one that fails halfway leaves nothing
        // behind in the joined store.
        RegStore part;
        WineRegistryBranch branch;
        try {
            branch = ReadWineRegistry(f.readAll(), part);
        } catch (const ERegistryException&) {
            continue; // a damaged file adds nothing
        }
        // Each file holds one branch: the part read goes in whole (a second file of the same branch is left out).
        RegKey& target = store->CreateKey(branch.Root, branch.Path);
        if (!target.SubKeys.empty() || !target.Values.isEmpty()) continue;
        // The move replaces the whole key, its name included, so the name it has in the joined
        // store is put back afterwards.
        const QString keep = target.Name;
        target = std::move(part.CreateKey(branch.Root, branch.Path));
        target.Name = keep;
        if (branch.Root == HKEY_LOCAL_MACHINE) {
            machineRead = true;
            arch = branch.Arch;
        } else if (qstrcmp(name, "user.reg") == 0) {
            user = branch.Path;
        }
    }
    // The #arch= line decides when there is one, otherwise the presence of Wow6432Node does.
    // Without a readable machine branch the view is not set.
    if (machineRead)
        store->Set32BitView(arch.isEmpty()
                                ? store->FindKey(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Wow6432Node")) != nullptr
                                : arch == QLatin1String("win64"));
    if (!user.isEmpty()) {
        // Only user.reg sets user, so the branch of userdef.reg is not taken for the current
        // user's.
        store->SetAlias(HKEY_CURRENT_USER, {{HKEY_USERS, user}});
        store->SetAlias(HKEY_CLASSES_ROOT, {{HKEY_USERS, Below(user, QStringLiteral("Software\\Classes"))},
                                            {HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Classes")}});
    } else {
        store->SetAlias(HKEY_CLASSES_ROOT, {{HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Classes")}});
    }
    return store;
}

} // namespace

// Throws ERegistryException when the header or a usable branch line is missing, possibly after
// keys have already gone into the store. Damage further down is tolerated: a key or value that
// does not read is skipped and the rest is still taken.
WineRegistryBranch ReadWineRegistry(const QByteArray& text, RegStore& store) {
    QStringList lines = QString::fromUtf8(text).split(u'\n');
    for (QString& l : lines)
        if (l.endsWith(u'\r')) l.chop(1);
    if (lines.isEmpty() || lines[0].toUtf8() != kWineHeader)
        NotWine(QStringLiteral("the first line is not \"%1\"").arg(QLatin1String(kWineHeader)));
    WineRegistryBranch branch;
    bool haveBranch = false;
    RegKey* key = nullptr;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.isEmpty()) continue;
        if (line.startsWith(QLatin1String(kBranchLine))) {
            if (haveBranch || key) continue;
            if (!ParseBranch(line.mid(kBranchLine.size()), &branch)) NotWine(QStringLiteral("unknown branch ") + line);
            haveBranch = true;
            continue;
        }
        if (line.startsWith(QLatin1String("#arch="))) {
            if (!key) branch.Arch = line.mid(6).trimmed();
            continue;
        }
        if (line.startsWith(u'[')) {
            if (!haveBranch) NotWine(QStringLiteral("no branch line before the first key"));
            qsizetype pos = 1;
            QString path;
            // The branch itself holds no values, as a root key holds none.
            const bool read = ReadEscaped(line, pos, u']', &path) && !SplitKeyPath(path).isEmpty();
            // An unreadable header sets key to null, so the values after it are dropped instead of
            // landing in the previous key. The pointer leads into the store and is replaced at
            // each header, so it is not used after a later CreateKey. Text after the closing
            // bracket is ignored.
            key = read ? &store.CreateKey(branch.Root, Below(branch.Path, path)) : nullptr;
            continue;
        }
        if (!key) continue;
        if (line == QLatin1String("#link")) {
            key->IsLink = true;
            continue;
        }
        if (line.startsWith(u'"') || line.startsWith(u'@')) ReadValue(lines, i, *key);
    }
    if (!haveBranch) NotWine(QStringLiteral("no branch line"));
    return branch;
}

QByteArray WriteWineRegistry(const RegStore& store, const WineRegistryBranch& branch) {
    QByteArray out = kWineHeader + '\n' + kBranchLine;
    QString relative = QStringLiteral("REGISTRY\\") +
                       (branch.Root == HKEY_LOCAL_MACHINE ? QStringLiteral("Machine") : QStringLiteral("User"));
    if (!branch.Path.isEmpty()) relative += u'\\' + branch.Path;
    const QStringList names = relative.split(u'\\');
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (i) out += "\\\\";
        AppendEscaped(out, names[i], "");
    }
    out += "\n\n";
    if (!branch.Arch.isEmpty()) out += "#arch=" + branch.Arch.toUtf8() + '\n';
    // Paths start below the branch, whose own values are not written. When the store has no such
    // key, the result is just the lines above.
    if (const RegKey* top = store.FindKey(branch.Root, branch.Path))
        for (const RegKey& sub : top->SubKeys)
            WriteKey(out, sub, sub.Name);
    return out;
}

std::shared_ptr<const RegStore> LoadWinePrefixRegistry(const QString& prefix) {
    static QMutex mutex;
    static QString cachedPrefix;
    static std::array<FileStamp, 3> cachedStamps;
    static std::shared_ptr<const RegStore> cached;
    // The stamps are taken before the files are read. If a file changes in between, the stamps
    // kept are older than its content, so the next call sees a difference and reads again.
    std::array<FileStamp, 3> stamps;
    for (size_t i = 0; i < stamps.size(); ++i)
        stamps[i] = Stamp(prefix + u'/' + QLatin1String(kPrefixFiles[i]));
    // Guards the static cache and stays locked during the reading, so a second caller waits for
    // the result. A store replaced here lives on for as long as a caller holds its pointer.
    QMutexLocker lock(&mutex);
    if (cached && cachedPrefix == prefix && cachedStamps == stamps) return cached;
    cached = ReadPrefix(prefix);
    cachedPrefix = prefix;
    cachedStamps = stamps;
    return cached;
}

} // namespace win
