/*
 * Holds a registry as a tree in memory and reads and writes it as .reg text. Import decodes the
 * bytes and applies them line by line to the key opened last; Export walks the tree and writes
 * text that Import takes back. Subkeys stay sorted by rtl::CompareText, which the binary searches
 * rely on, while values keep their order of insertion. FindKey follows aliases and links, and
 * DeleteKey and DeleteValue find their key through it; CreateKey, and so SetValue, works on the
 * named root's own tree.
 */
#include "platform/win/RegStore.h"

#include "platform/rtl/StrCase.h"

#include <QFile>
#include <QStringDecoder>
#include <QtEndian>
#include <algorithm>

namespace win {

namespace {

// Import wants exactly this text, in this case, as the first line that is not empty.
const QString kHeader = QStringLiteral("Windows Registry Editor Version 5.00");

struct RootName {
    HKEY Root;
    const char* Long;
    const char* Short;
};
// The constructor makes one root key for each row, so a root without a row cannot be found or
// written.
constexpr RootName kRootNames[] = {
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT", "HKCR"},     {HKEY_CURRENT_USER, "HKEY_CURRENT_USER", "HKCU"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", "HKLM"},   {HKEY_USERS, "HKEY_USERS", "HKU"},
    {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG", "HKCC"},
};

// The byte order mark picks the encoding and is cut off, as it would otherwise spoil the
// comparison with the header. Bytes without a mark are read as UTF-8.
QString DecodeText(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xFE")) return QStringDecoder(QStringConverter::Utf16LE).decode(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF")) return QStringDecoder(QStringConverter::Utf16BE).decode(bytes.mid(2));
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    return QString::fromUtf8(bytes);
}

// Reads a quoted text at `pos` with the escapes \\ and \"; `pos` ends past the closing quote.
bool ReadQuoted(const QString& line, qsizetype& pos, QString* out) {
    // On failure `pos` and `out` stay as they were.
    if (pos >= line.size() || line[pos] != u'"') return false;
    QString text;
    for (qsizetype i = pos + 1; i < line.size(); ++i) {
        const QChar c = line[i];
        // A backslash before any other character is kept as an ordinary one.
        if (c == u'\\' && i + 1 < line.size() && (line[i + 1] == u'\\' || line[i + 1] == u'"')) {
            text += line[++i];
        } else if (c == u'"') {
            pos = i + 1;
            *out = text;
            return true;
        } else {
            text += c;
        }
    }
    return false;
}

// The reverse of ReadQuoted: a\b becomes "a\\b".
QString Quote(const QString& text) {
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        if (c == u'\\' || c == u'"') out += u'\\';
        out += c;
    }
    return out + u'"';
}

void SkipBlanks(const QString& s, qsizetype& pos) {
    while (pos < s.size() && (s[pos] == u' ' || s[pos] == u'\t'))
        ++pos;
}

bool ParseHexBytes(const QString& text, QByteArray* out) {
    out->clear();
    // No bytes at all is valid, as in "hex:" for empty data.
    if (text.trimmed().isEmpty()) return true;
    for (const QString& part : text.split(u',')) {
        const QString t = part.trimmed();
        bool ok = false;
        const uint b = t.toUInt(&ok, 16);
        // Refuses more than two digits and also an empty part, so a trailing comma makes the whole
        // list fail.
        if (!ok || t.size() > 2) return false;
        out->append(char(b));
    }
    return true;
}

// "dword:0000001e", "hex:..", "hex(2):.." into type and data.
bool ParseData(const QString& data, quint32* type, QByteArray* bytes) {
    // "dword:0000001e" gives the value 30, stored as the bytes 1E 00 00 00.
    if (data.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
        const QString digits = data.mid(6).trimmed();
        bool ok = false;
        const uint v = digits.toUInt(&ok, 16);
        if (!ok || digits.size() > 8) return false;
        *type = REG_DWORD;
        *bytes = RegStore::DwordData(v);
        return true;
    }
    if (!data.startsWith(QLatin1String("hex"), Qt::CaseInsensitive)) return false;
    qsizetype pos = 3;
    *type = REG_BINARY;
    // The type in parentheses is itself hexadecimal: hex(b) means type 11. Plain hex stays
    // REG_BINARY.
    if (pos < data.size() && data[pos] == u'(') {
        const qsizetype close = data.indexOf(u')', pos);
        if (close < 0) return false;
        bool ok = false;
        *type = data.mid(pos + 1, close - pos - 1).toUInt(&ok, 16);
        if (!ok) return false;
        pos = close + 1;
    }
    if (pos >= data.size() || data[pos] != u':') return false;
    return ParseHexBytes(data.mid(pos + 1), bytes);
}

void AppendHexLines(QString& out, const QString& prefix, const QByteArray& data) {
    // Lines stay within 80 columns; a continued line ends in ",\" and the next starts with two blanks.
    QString line = prefix;
    for (qsizetype i = 0; i < data.size(); ++i) {
        const QString hex = QStringLiteral("%1").arg(quint8(data[i]), 2, 16, QLatin1Char('0'));
        const bool last = i + 1 == data.size();
        // A byte with its comma takes three columns, so a line grows to 78 at most and the
        // backslash makes 79. The last byte has no comma and may fill column 80. A long value name
        // can exceed this by itself; the data then starts on the next line.
        if (line.size() + 3 > 78 && !last) {
            out += line + QStringLiteral("\\\r\n");
            line = QStringLiteral("  ");
        }
        line += hex;
        if (!last) line += u',';
    }
    out += line + QStringLiteral("\r\n");
}

bool PlainStringData(const QByteArray& data, QString* text) {
    // A REG_SZ is written as a quoted text only when that gives back the same bytes.
    if (data.size() < 2 || data.size() % 2 != 0) return false;
    *text = RegStore::DataToString(data);
    // Import splits its input at line breaks before it looks at quotes, so such a text must go out
    // as bytes.
    if (text->contains(u'\r') || text->contains(u'\n')) return false;
    // Fails when the closing NUL is missing or something follows the first one. The bytes 61 00
    // read as "a", but "a" is written as 61 00 00 00, so they are exported as hex(1).
    return RegStore::StringData(*text) == data;
}

// Each key gets its own line in brackets, even without values, so that empty keys survive. Its
// subkeys follow with their full paths.
void ExportKey(QString& out, const QString& path, const RegKey& key) {
    out += u'[' + path + QStringLiteral("]\r\n");
    for (const RegValue& v : key.Values) {
        const QString name = v.Name.isEmpty() ? QStringLiteral("@") : Quote(v.Name);
        QString text;
        if (v.Type == REG_SZ && PlainStringData(v.Data, &text)) {
            out += name + u'=' + Quote(text) + QStringLiteral("\r\n");
        } else if (v.Type == REG_DWORD && v.Data.size() == 4) {
            out += name + QStringLiteral("=dword:") +
                   QStringLiteral("%1").arg(qFromLittleEndian<quint32>(v.Data.constData()), 8, 16, QLatin1Char('0')) +
                   QStringLiteral("\r\n");
        } else if (v.Type == REG_BINARY) {
            AppendHexLines(out, name + QStringLiteral("=hex:"), v.Data);
        } else {
            // Also takes REG_SZ and REG_DWORD data that do not have the plain form. The type is
            // written in hexadecimal, 11 as hex(b). arg works on the literal alone, so a "%1" in
            // the value name is left as it is.
            AppendHexLines(out, name + QStringLiteral("=hex(%1):").arg(v.Type, 0, 16), v.Data);
        }
    }
    out += QStringLiteral("\r\n");
    for (const RegKey& sub : key.SubKeys)
        ExportKey(out, path + u'\\' + sub.Name, sub);
}

// A value that exists keeps its place and the spelling of its name; a new one goes to the end.
void SetValueIn(RegKey& key, const QString& name, quint32 type, const QByteArray& data) {
    for (RegValue& v : key.Values) {
        if (SameRegName(v.Name, name)) {
            v.Type = type;
            v.Data = data;
            return;
        }
    }
    key.Values.append(RegValue{name, type, data});
}

bool RemoveValueIn(RegKey& key, const QString& name) {
    return key.Values.removeIf([&](const RegValue& v) { return SameRegName(v.Name, name); }) > 0;
}

// Low byte first on every machine: U+20AC becomes AC 20.
void AppendUtf16Le(QByteArray& out, const QString& text) {
    for (QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
}

// Gives the key itself when it exists, else the place where inserting it keeps the order.
std::vector<RegKey>::iterator LowerBound(std::vector<RegKey>& keys, const QString& name) {
    return std::lower_bound(keys.begin(), keys.end(), name,
                            [](const RegKey& k, const QString& n) { return rtl::CompareText(k.Name, n) < 0; });
}

} // namespace

// Must agree with rtl::CompareText: the searches order by that and confirm the hit with this.
bool SameRegName(const QString& a, const QString& b) {
    return rtl::SameText(a, b);
}

const RegKey* RegKey::FindSubKey(const QString& name) const {
    auto it = std::lower_bound(SubKeys.begin(), SubKeys.end(), name,
                               [](const RegKey& k, const QString& n) { return rtl::CompareText(k.Name, n) < 0; });
    // The search gives the first key not below `name`, which may be another key. The pointer leads
    // into the vector and holds only until subkeys are inserted or erased there.
    return it != SubKeys.end() && SameRegName(it->Name, name) ? &*it : nullptr;
}

// An empty name finds the default value, which Import stores from "@".
const RegValue* RegKey::FindValue(const QString& name) const {
    for (const RegValue& v : Values)
        if (SameRegName(v.Name, name)) return &v;
    return nullptr;
}

bool ParseRootKey(const QString& name, HKEY* root) {
    for (const RootName& r : kRootNames) {
        if (SameRegName(name, QLatin1String(r.Long)) || SameRegName(name, QLatin1String(r.Short))) {
            *root = r.Root;
            return true;
        }
    }
    return false;
}

QString RootKeyName(HKEY root) {
    for (const RootName& r : kRootNames)
        if (r.Root == root) return QLatin1String(r.Long);
    return QString();
}

// "HKCU\Software\X" gives HKEY_CURRENT_USER and "Software\X"; a root alone gives an empty path.
bool SplitFullKeyPath(const QString& fullPath, HKEY* root, QString* path) {
    const qsizetype slash = fullPath.indexOf(u'\\');
    if (!ParseRootKey(slash < 0 ? fullPath : fullPath.left(slash), root)) return false;
    *path = slash < 0 ? QString() : fullPath.mid(slash + 1);
    return true;
}

// Leading, trailing and doubled backslashes do not count: "\A\\B\" gives A and B. FindKey relies
// on this when it joins an alias target and a path, either of which may be empty.
QStringList SplitKeyPath(const QString& path) {
    return path.split(u'\\', Qt::SkipEmptyParts);
}

RegStore::RegStore() {
    for (const RootName& r : kRootNames)
        m_roots[r.Root].Name = QLatin1String(r.Long);
}

std::shared_ptr<const RegStore> RegStore::Load(const QString& fileName) {
    auto store = std::make_shared<RegStore>();
    QFile f(fileName);
    // The result is never null. A file that is missing, cannot be opened or has no valid header
    // gives a store with empty roots, and the reason is not reported.
    if (!fileName.isEmpty() && f.open(QIODevice::ReadOnly)) store->Import(f.readAll());
    return store;
}

// Merges into what the store already holds. Only a wrong header fails, before anything has
// changed; later lines that cannot be read are skipped and the result is still true.
bool RegStore::Import(const QByteArray& bytes, QString* error) {
    QStringList lines = DecodeText(bytes).split(u'\n');
    // Takes off the carriage return of each line and the blanks that start a continued one.
    for (QString& l : lines)
        l = l.trimmed();
    qsizetype i = 0;
    while (i < lines.size() && lines[i].isEmpty())
        ++i;
    if (i == lines.size() || lines[i] != kHeader) {
        if (error) *error = QStringLiteral("not a registry export: the first line is not \"%1\"").arg(kHeader);
        return false;
    }
    // Points into the tree. Creating or deleting keys can move the others in memory, so it is
    // cleared at every line in brackets before either happens.
    RegKey* key = nullptr;
    for (++i; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.isEmpty() || line.startsWith(u';')) continue;
        if (line.startsWith(u'[')) {
            key = nullptr;
            // The last bracket counts, as a key name may contain "]" itself.
            const qsizetype close = line.lastIndexOf(u']');
            if (close < 0) continue;
            QString inner = line.mid(1, close - 1);
            // "[-HKCU\Software\X]" deletes the key with everything below it. No key is open
            // afterwards, so value lines that follow are skipped.
            const bool remove = inner.startsWith(u'-');
            if (remove) inner.remove(0, 1);
            HKEY root;
            QString path;
            if (!SplitFullKeyPath(inner, &root, &path)) continue;
            if (remove)
                DeleteKey(root, path);
            else if (!SplitKeyPath(path).isEmpty())
                key = &CreateKey(root, path);
            continue;
        }
        // Also skips values under a bare root, which never becomes the open key.
        if (!key) continue;
        QString name;
        qsizetype pos = 0;
        if (line.startsWith(u'@'))
            pos = 1;
        else if (!ReadQuoted(line, pos, &name))
            continue;
        SkipBlanks(line, pos);
        if (pos >= line.size() || line[pos] != u'=') continue;
        ++pos;
        SkipBlanks(line, pos);
        QString data = line.mid(pos);
        // Handled before the joining below, so a quoted text never continues on the next line.
        // Anything after its closing quote is ignored.
        if (data.startsWith(u'"')) {
            QString text;
            qsizetype p = 0;
            if (!ReadQuoted(data, p, &text)) continue;
            SetValueIn(*key, name, REG_SZ, StringData(text));
            continue;
        }
        // "name"=- removes the value.
        if (data == u'-') {
            RemoveValueIn(*key, name);
            continue;
        }
        // "hex:01,\" and "02" become "hex:01,02". Moving `i` on keeps the outer loop from reading
        // the joined lines again.
        while (data.endsWith(u'\\') && i + 1 < lines.size()) {
            data.chop(1);
            data += lines[++i];
        }
        quint32 type = REG_NONE;
        QByteArray raw;
        // Data that cannot be parsed leaves a value of that name unchanged.
        if (ParseData(data, &type, &raw)) SetValueIn(*key, name, type, raw);
    }
    return true;
}

QByteArray RegStore::Export() const {
    QString text = kHeader + QStringLiteral("\r\n\r\n");
    // Only keys below the roots are written; values of a root key itself are not, and Import would
    // not take them either.
    for (const auto& [root, key] : m_roots)
        for (const RegKey& sub : key.SubKeys)
            ExportKey(text, RootKeyName(root) + u'\\' + sub.Name, sub);
    // The mark by which DecodeText recognises the encoding.
    QByteArray out("\xFF\xFE", 2);
    AppendUtf16Le(out, text);
    return out;
}

const RegKey* RegStore::FindKey(HKEY root, const QString& path) const {
    return FindKey(root, path, 0);
}

namespace {

// How many links one lookup follows before it gives up (a link may lead to itself).
constexpr int kMaxLinks = 16;

} // namespace

const RegKey* RegStore::FindKey(HKEY root, const QString& path, int links) const {
    // An aliased root stands for its targets and its own tree is not searched. With the target
    // HKEY_CURRENT_USER, "Software\Classes", the path ".txt" is looked up as
    // "Software\Classes\.txt"; the first target that has the key wins. Targets must not lead back
    // to the same root, since `links` counts only links.
    if (const auto alias = m_aliases.find(root); alias != m_aliases.end()) {
        for (const auto& [targetRoot, targetPath] : alias->second)
            if (const RegKey* key = FindKey(targetRoot, targetPath + u'\\' + path, links)) return key;
        return nullptr;
    }
    const auto it = m_roots.find(root);
    if (it == m_roots.end()) return nullptr;
    return FindBelow(&it->second, SplitKeyPath(path), 0, links);
}

// Starts at part `from`. A link is replaced by its target before the next part is looked up, and
// also when it is the last part. `links` counts depth: a link met while resolving another is one
// deeper, but two links along one path both get links + 1.
const RegKey* RegStore::FindBelow(const RegKey* key, const QStringList& parts, qsizetype from, int links) const {
    for (qsizetype i = from; key && i < parts.size(); ++i) {
        key = key->FindSubKey(parts[i]);
        if (key && key->IsLink) key = LinkTarget(*key, links + 1);
    }
    return key;
}

const RegKey* RegStore::LinkTarget(const RegKey& link, int links) const {
    // Ends a link that leads to itself: every round goes one deeper until the key counts as not
    // found.
    if (links > kMaxLinks) return nullptr;
    const RegValue* value = link.FindValue(QStringLiteral("SymbolicLinkValue"));
    if (!value || value->Type != REG_LINK) return nullptr;
    // "\Registry\Machine\X" or "\Registry\User\X"; the data carries no closing NUL.
    QStringList parts = SplitKeyPath(DataToString(value->Data + QByteArray(2, '\0')));
    if (parts.size() < 2 || !SameRegName(parts[0], QStringLiteral("Registry"))) return nullptr;
    HKEY root;
    if (SameRegName(parts[1], QStringLiteral("Machine")))
        root = HKEY_LOCAL_MACHINE;
    else if (SameRegName(parts[1], QStringLiteral("User")))
        root = HKEY_USERS;
    else
        return nullptr;
    const auto it = m_roots.find(root);
    // For "\Registry\Machine\Software\X" the first two parts have named the root, so the walk
    // starts at "Software". It goes straight to that root's tree, without its aliases.
    return it == m_roots.end() ? nullptr : FindBelow(&it->second, parts, 2, links);
}

// Replaces earlier targets of the root. With an empty list, lookups below it find nothing.
void RegStore::SetAlias(HKEY root, QList<std::pair<HKEY, QString>> targets) {
    m_aliases[root] = std::move(targets);
}

// An empty path gives the root key. The reference holds only until keys are inserted or erased
// beside it or beside one of its parents. A root the constructor did not make throws in at().
RegKey& RegStore::CreateKey(HKEY root, const QString& path) {
    RegKey* key = &m_roots.at(root);
    for (const QString& part : SplitKeyPath(path)) {
        auto it = LowerBound(key->SubKeys, part);
        // A key that exists keeps its spelling; a missing one goes in at its sorted place.
        if (it == key->SubKeys.end() || !SameRegName(it->Name, part)) {
            RegKey sub;
            sub.Name = part;
            it = key->SubKeys.insert(it, std::move(sub));
        }
        key = &*it;
    }
    return *key;
}

bool RegStore::DeleteKey(HKEY root, const QString& path) {
    const QStringList parts = SplitKeyPath(path);
    // A root itself cannot be deleted.
    if (parts.isEmpty()) return false;
    // Links are followed up to the parent only. The last part is looked up in the parent directly,
    // so deleting a link removes the link and not its target. The cast is sound because the key
    // belongs to this store, which is not const here.
    RegKey* parent = const_cast<RegKey*>(FindKey(root, parts.mid(0, parts.size() - 1).join(u'\\')));
    if (!parent) return false;
    auto it = LowerBound(parent->SubKeys, parts.last());
    if (it == parent->SubKeys.end() || !SameRegName(it->Name, parts.last())) return false;
    parent->SubKeys.erase(it);
    return true;
}

// Creates the key and its missing parents; DeleteValue creates nothing and returns false for a
// missing key.
void RegStore::SetValue(HKEY root, const QString& path, const QString& name, quint32 type, const QByteArray& data) {
    SetValueIn(CreateKey(root, path), name, type, data);
}

bool RegStore::DeleteValue(HKEY root, const QString& path, const QString& name) {
    RegKey* key = const_cast<RegKey*>(FindKey(root, path));
    return key && RemoveValueIn(*key, name);
}

// The closing NUL is part of the data: "a" gives 61 00 00 00 and an empty text gives 00 00.
QByteArray RegStore::StringData(const QString& text) {
    QByteArray out;
    AppendUtf16Le(out, text);
    out.append(2, '\0');
    return out;
}

QByteArray RegStore::DwordData(quint32 value) {
    QByteArray out(4, '\0');
    qToLittleEndian(value, out.data());
    return out;
}

// Stops at the first NUL or at the end of the data, so a missing NUL does no harm; an odd last
// byte is ignored.
QString RegStore::DataToString(const QByteArray& data) {
    QString text;
    for (qsizetype i = 0; i + 1 < data.size(); i += 2) {
        // Without the casts a byte from 0x80 up could be negative as a char and would fill the
        // upper bits with ones.
        const char16_t u = char16_t(quint8(data[i]) | (quint8(data[i + 1]) << 8));
        if (u == 0) break;
        text += QChar(u);
    }
    return text;
}

} // namespace win
