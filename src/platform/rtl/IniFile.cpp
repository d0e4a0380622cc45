#include "platform/rtl/IniFile.h"

#include "platform/rtl/Convert.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StrCase.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextFile.h"

#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <optional>
#include <vector>

namespace rtl {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
} // namespace

// The lines of an INI file, each kept with its own line break so unchanged lines are written back as read.
class IniDocument {
public:
    struct Line {
        QString text;
        QString eol;       // "\r\n", "\n", "\r", or "" for a last line without a break
        QByteArray raw;    // the bytes the line was read from (without its break)...
        bool read = false; // ...while it is unchanged and was read from a file of single-byte lines

        // A line that is written in the file's encoding.
        static Line Changed(const QString& text, const QString& eol) { return Line{text, eol, QByteArray(), false}; }
    };
    enum Kind { Other, Section, Key };
    // Line numbers under folded names, in file order.
    using Index = QHash<QString, std::vector<int>>;
    // The keys of one section. No default member initialisers: a nested class that has them cannot be
    // default-constructed by a member of its enclosing class (std::optional::emplace fails under clang).
    struct Keys {
        int header;
        int last; // the line of the section's last key; -1 when it has none
        Index lines;
        // Where a new key goes: after the last key, or after the header.
        int next() const { return (last >= 0 ? last : header) + 1; }
    };
    struct Parsed {
        Kind kind = Other;
        QString name;
        QString value;
    };

    bool stripQuotes = false;
    std::vector<Line> lines; // changed through the members below, which keep the index of sections current

    void clear() {
        lines.clear();
        m_index.reset();
        m_keys.reset();
    }

    void setText(const QString& text) {
        clear();
        ForEachLine(text, [this](QStringView line, QStringView lineBreak) {
            lines.push_back(Line::Changed(line.toString(), lineBreak.toString()));
        });
    }

    QString text() const {
        QString out;
        for (const Line& l : lines)
            out += l.text + l.eol;
        return out;
    }

    // Reads a file's bytes: a byte-order mark decides the encoding, else `defaultEncoding`. In a UTF-8 file a line
    // that is not UTF-8 is read in the ANSI code page: a file written by programs of both kinds reads whole.
    void setBytes(const QByteArray& bytes, TextEncoding defaultEncoding, TextEncoding* found) {
        TextEncoding encoding = defaultEncoding;
        int bomLength = 0;
        if (!DetectBom(bytes, &encoding, &bomLength)) encoding = defaultEncoding;
        *found = encoding;
        if (encoding == TextEncoding::Unicode || encoding == TextEncoding::BigEndianUnicode) {
            setText(DecodeText(bytes, defaultEncoding));
            return;
        }
        clear();
        const qsizetype n = bytes.size();
        qsizetype start = bomLength;
        while (start < n) {
            qsizetype i = start;
            while (i < n && bytes[i] != '\r' && bytes[i] != '\n')
                ++i;
            qsizetype e = i;
            if (e < n && bytes[e] == '\r') ++e;
            if (e < n && bytes[e] == '\n') ++e;
            Line line;
            line.raw = bytes.mid(start, i - start);
            line.read = true;
            line.text = decodeLine(line.raw, encoding);
            line.eol = QString::fromLatin1(bytes.mid(i, e - i));
            lines.push_back(std::move(line));
            start = e;
        }
    }

    // The file's bytes in `encoding`, with its byte-order mark for UTF-8 and UTF-16. Lines not changed since they
    // were read keep their bytes.
    QByteArray bytes(TextEncoding encoding) const {
        if (encoding == TextEncoding::Unicode || encoding == TextEncoding::BigEndianUnicode)
            return EncodeText(text(), encoding, true);
        QByteArray out = EncodingPreamble(encoding);
        for (const Line& l : lines) {
            out += l.read ? l.raw : EncodeText(l.text, encoding, false);
            out += l.eol.toLatin1();
        }
        return out;
    }

    static QString decodeLine(const QByteArray& raw, TextEncoding encoding) {
        if (encoding == TextEncoding::UTF8) {
            QStringDecoder utf8(QStringDecoder::Utf8);
            const QString text = utf8.decode(raw);
            if (!utf8.hasError()) return text;
        }
        return Cp1254ToUnicode(raw);
    }

    Parsed parse(const QString& raw) const {
        Parsed p;
        const QString s = Trim(raw);
        if (s.isEmpty() || s[0] == u';') return p;
        if (s[0] == u'[') {
            const qsizetype close = s.lastIndexOf(u']');
            p.kind = Section;
            p.name = Trim(s.mid(1, close < 0 ? -1 : close - 1));
            return p;
        }
        const qsizetype eq = s.indexOf(u'=');
        if (eq <= 0) return p;
        p.name = Trim(s.left(eq));
        if (p.name.isEmpty()) return p;
        p.kind = Key;
        p.value = Trim(s.mid(eq + 1));
        if (stripQuotes && p.value.size() >= 2 && p.value.front() == p.value.back() &&
            (p.value.front() == u'"' || p.value.front() == u'\''))
            p.value = p.value.mid(1, p.value.size() - 2);
        return p;
    }

    static bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
    // A section or key name asked for, as a name read from the file would be: without blanks at its ends.
    static QString askedName(const QString& name) { return Trim(name); }

    // Lines [first, end) of the first section named `section`; first is the header's index; -1 when none.
    int sectionStart(const QString& asked) const {
        const QString section = askedName(asked);
        const auto it = index().find(CaseInsensitiveKey(section));
        if (it == index().end()) return -1;
        for (int h : *it)
            if (sameName(parse(lines[size_t(h)].text).name, section)) return h;
        return -1;
    }

    int sectionEnd(int header) const {
        size_t i = static_cast<size_t>(header) + 1;
        while (i < lines.size() && parse(lines[i].text).kind != Section)
            ++i;
        return static_cast<int>(i);
    }

    // Key lines of the first section named `section`, in order.
    std::vector<std::pair<int, Parsed>> keys(const QString& section) const {
        std::vector<std::pair<int, Parsed>> out;
        const int h = sectionStart(section);
        if (h < 0) return out;
        const int e = sectionEnd(h);
        for (int i = h + 1; i < e; ++i) {
            Parsed p = parse(lines[i].text);
            if (p.kind == Key) out.emplace_back(i, std::move(p));
        }
        return out;
    }

    // The keys of the section whose header is line `h`, kept until a change moves or removes them.
    const Keys& keysOf(int h) const {
        if (!m_keys || m_keys->header != h) {
            m_keys.emplace();
            m_keys->header = h;
            m_keys->last = -1;
            for (int i = h + 1, e = sectionEnd(h); i < e; ++i)
                if (const Parsed p = parse(lines[size_t(i)].text); p.kind == Key) {
                    m_keys->lines[CaseInsensitiveKey(p.name)].push_back(i);
                    m_keys->last = i;
                }
        }
        return *m_keys;
    }

    // The line of the first key `ident` of the first section named `section`; -1 when none.
    int findKey(const QString& section, const QString& asked, QString* value = nullptr) const {
        const QString ident = askedName(asked);
        const int h = sectionStart(section);
        if (h < 0) return -1;
        keysOf(h);
        const auto it = m_keys->lines.constFind(CaseInsensitiveKey(ident));
        if (it == m_keys->lines.constEnd()) return -1;
        for (int i : *it)
            if (const Parsed p = parse(lines[size_t(i)].text); sameName(p.name, ident)) {
                if (value) *value = p.value;
                return i;
            }
        return -1;
    }

    // The indexes follow the line: a header added at the end is indexed, the headers after a line added before the
    // end move down one; a key added after the last key of the section whose keys are kept joins them.
    void insertLine(size_t at, const QString& text) {
        if (at > 0 && lines[at - 1].eol.isEmpty()) lines[at - 1].eol = kCrLf;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), Line::Changed(text, kCrLf));
        const Parsed p = parse(text);
        if (at + 1 == lines.size())
            indexLine(at);
        else if (p.kind == Section)
            m_index.reset();
        else if (m_index)
            for (std::vector<int>& headers : *m_index)
                for (int& h : headers)
                    if (h >= int(at)) ++h;
        if (!m_keys) return;
        const int line = int(at);
        if (p.kind == Key && line == m_keys->next()) {
            m_keys->lines[CaseInsensitiveKey(p.name)].push_back(line);
            m_keys->last = line;
        } else if (line <= std::max(m_keys->header, m_keys->last) || p.kind == Key) {
            m_keys.reset();
        }
    }

    // A key line that keeps its name keeps the indexes.
    void replaceLine(size_t at, const QString& text) {
        const Parsed old = parse(lines[at].text), p = parse(text);
        lines[at] = Line::Changed(text, lines[at].eol);
        if (old.kind == Key && p.kind == Key && CaseInsensitiveKey(old.name) == CaseInsensitiveKey(p.name)) return;
        m_keys.reset();
        if (old.kind == Section || p.kind == Section) m_index.reset();
    }

    void eraseLines(size_t first, size_t end) {
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(first),
                    lines.begin() + static_cast<std::ptrdiff_t>(end));
        m_index.reset();
        m_keys.reset();
    }

    void write(const QString& section, const QString& ident, const QString& value) {
        const QString line = askedName(ident) + u'=' + value;
        QString old;
        const int k = findKey(section, ident, &old);
        if (k >= 0) {
            if (old != value) replaceLine(size_t(k), line); // an unchanged value leaves its line alone
            return;
        }
        const int h = sectionStart(section);
        if (h < 0) {
            insertLine(lines.size(), u'[' + askedName(section) + u']');
            insertLine(lines.size(), line);
            return;
        }
        insertLine(size_t(keysOf(h).next()), line);
    }

    // Section names in file order, each once (as its first header spells it).
    QStringList sections() const {
        QStringList out;
        for (size_t i = 0; i < lines.size(); ++i) {
            const Parsed p = parse(lines[i].text);
            if (p.kind == Section && sectionStart(p.name) == int(i)) out.append(p.name);
        }
        return out;
    }

    void eraseSection(const QString& section) {
        for (int h; (h = sectionStart(section)) >= 0;)
            eraseLines(size_t(h), size_t(sectionEnd(h)));
    }

    void deleteKey(const QString& section, const QString& asked) {
        const QString ident = askedName(asked);
        const auto ks = keys(section);
        for (auto it = ks.rbegin(); it != ks.rend(); ++it)
            if (sameName(it->second.name, ident)) eraseLines(size_t(it->first), size_t(it->first) + 1);
    }

    void readSection(const QString& section, TStrings& strings) const {
        const TStringsUpdate update(strings);
        strings.Clear();
        for (auto& kv : keys(section))
            strings.Add(kv.second.name);
    }

    void readSections(TStrings& strings) const {
        const TStringsUpdate update(strings);
        strings.Clear();
        strings.AddStrings(sections());
    }

    void readSectionValues(const QString& section, TStrings& strings) const {
        const TStringsUpdate update(strings);
        strings.Clear();
        for (auto& kv : keys(section))
            strings.Add(kv.second.name + u'=' + kv.second.value);
    }

private:
    // The header lines of the sections, in file order, under their folded names; built when first needed after a
    // change that moved lines.
    mutable std::optional<Index> m_index;
    mutable std::optional<Keys> m_keys;

    const Index& index() const {
        if (!m_index) {
            m_index.emplace();
            for (size_t i = 0; i < lines.size(); ++i)
                indexLine(i);
        }
        return *m_index;
    }

    void indexLine(size_t i) const {
        if (!m_index) return;
        const Parsed p = parse(lines[i].text);
        if (p.kind == Section) (*m_index)[CaseInsensitiveKey(p.name)].push_back(int(i));
    }
};

// ---- TCustomIniFile ----

TCustomIniFile::TCustomIniFile(QString fileName) : m_fileName(std::move(fileName)) {}
TCustomIniFile::~TCustomIniFile() = default;

int TCustomIniFile::ReadInteger(const QString& section, const QString& ident, int defaultValue) const {
    return StrToIntDef(ReadString(section, ident, QString()), defaultValue);
}

void TCustomIniFile::WriteInteger(const QString& section, const QString& ident, int value) {
    WriteString(section, ident, IntToStr(value));
}

bool TCustomIniFile::ReadBool(const QString& section, const QString& ident, bool defaultValue) const {
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const QString& section, const QString& ident, bool value) {
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

namespace {
const TFormatSettings& settingsOr(const TFormatSettings* settings) {
    return settings ? *settings : DefaultFormatSettings();
}

template <typename Convert>
double readConverted(const TCustomIniFile& ini, const QString& section, const QString& ident, double defaultValue,
                     Convert convert) {
    const QString text = ini.ReadString(section, ident, QString());
    double value = defaultValue;
    if (!text.isEmpty() && !convert(text, value)) return defaultValue;
    return value;
}
} // namespace

double TCustomIniFile::ReadFloat(const QString& section, const QString& ident, double defaultValue,
                                 const TFormatSettings* settings) const {
    const TFormatSettings& fs = settingsOr(settings);
    return readConverted(*this, section, ident, defaultValue,
                         [&](const QString& t, double& v) { return TryStrToFloat(t, v, fs); });
}

double TCustomIniFile::ReadDate(const QString& section, const QString& ident, double defaultValue,
                                const TFormatSettings* settings) const {
    const TFormatSettings& fs = settingsOr(settings);
    return readConverted(*this, section, ident, defaultValue,
                         [&](const QString& t, double& v) { return TryStrToDate(t, v, fs); });
}

double TCustomIniFile::ReadDateTime(const QString& section, const QString& ident, double defaultValue,
                                    const TFormatSettings* settings) const {
    const TFormatSettings& fs = settingsOr(settings);
    return readConverted(*this, section, ident, defaultValue,
                         [&](const QString& t, double& v) { return TryStrToDateTime(t, v, fs); });
}

double TCustomIniFile::ReadTime(const QString& section, const QString& ident, double defaultValue,
                                const TFormatSettings* settings) const {
    const TFormatSettings& fs = settingsOr(settings);
    return readConverted(*this, section, ident, defaultValue,
                         [&](const QString& t, double& v) { return TryStrToTime(t, v, fs); });
}

void TCustomIniFile::WriteFloat(const QString& section, const QString& ident, double value,
                                const TFormatSettings* settings) {
    WriteString(section, ident, FloatToStr(value, settingsOr(settings)));
}

void TCustomIniFile::WriteDate(const QString& section, const QString& ident, double value,
                               const TFormatSettings* settings) {
    WriteString(section, ident, DateToStr(value, settingsOr(settings)));
}

void TCustomIniFile::WriteDateTime(const QString& section, const QString& ident, double value,
                                   const TFormatSettings* settings) {
    WriteString(section, ident, DateTimeToStr(value, settingsOr(settings)));
}

void TCustomIniFile::WriteTime(const QString& section, const QString& ident, double value,
                               const TFormatSettings* settings) {
    WriteString(section, ident, TimeToStr(value, settingsOr(settings)));
}

bool TCustomIniFile::SectionExists(const QString& section) const {
    TStringList keys;
    ReadSection(section, keys);
    return keys.Count() > 0;
}

bool TCustomIniFile::ValueExists(const QString& section, const QString& ident) const {
    TStringList keys;
    ReadSection(section, keys);
    for (int i = 0; i < keys.Count(); ++i)
        if (IniDocument::sameName(keys[i], IniDocument::askedName(ident))) return true;
    return false;
}

// ---- TMemIniFile ----

TMemIniFile::TMemIniFile(const QString& fileName, std::optional<TextEncoding> encoding)
    : TCustomIniFile(fileName), m_doc(std::make_unique<IniDocument>()), m_givenEncoding(encoding) {
    Load();
}

TMemIniFile::~TMemIniFile() = default;

void TMemIniFile::Load() {
    m_doc->clear();
    TextEncoding found = m_givenEncoding.value_or(TextEncoding::Ansi);
    if (!m_fileName.isEmpty() && QFileInfo::exists(m_fileName))
        m_doc->setBytes(LoadBytesFromFile(m_fileName), found, &found);
    m_encoding = m_givenEncoding.value_or(found);
}

QString TMemIniFile::ReadString(const QString& section, const QString& ident, const QString& defaultValue) const {
    QString value;
    return m_doc->findKey(section, ident, &value) >= 0 ? value : defaultValue;
}

void TMemIniFile::WriteString(const QString& section, const QString& ident, const QString& value) {
    m_doc->write(section, ident, value);
}

void TMemIniFile::ReadSection(const QString& section, TStrings& strings) const {
    m_doc->readSection(section, strings);
}
void TMemIniFile::ReadSections(TStrings& strings) const {
    m_doc->readSections(strings);
}

void TMemIniFile::ReadSectionValues(const QString& section, TStrings& strings) const {
    m_doc->readSectionValues(section, strings);
}

void TMemIniFile::EraseSection(const QString& section) {
    m_doc->eraseSection(section);
}
void TMemIniFile::DeleteKey(const QString& section, const QString& ident) {
    m_doc->deleteKey(section, ident);
}

void TMemIniFile::UpdateFile() {
    SaveBytesToFile(m_fileName, m_doc->bytes(m_encoding));
}

void TMemIniFile::Clear() {
    m_doc->clear();
}

void TMemIniFile::GetStrings(TStrings& strings) const {
    const TStringsUpdate update(strings);
    strings.Clear();
    for (const IniDocument::Line& l : m_doc->lines)
        strings.Add(l.text);
}

void TMemIniFile::SetStrings(const TStrings& strings) {
    m_doc->setText(strings.Text());
}

void TMemIniFile::Rename(const QString& fileName, bool reload) {
    m_fileName = fileName;
    if (reload) Load();
}

// ---- TIniFile ----

TIniFile::TIniFile(const QString& fileName, TextEncoding encoding) : TCustomIniFile(fileName), m_encoding(encoding) {}
TIniFile::~TIniFile() = default;

IniDocument TIniFile::LoadDocument(TextEncoding* found) const {
    IniDocument doc;
    doc.stripQuotes = true;
    *found = m_encoding;
    if (QFileInfo::exists(m_fileName)) {
        try {
            doc.setBytes(LoadBytesFromFile(m_fileName), m_encoding, found);
        } catch (const EFOpenError&) {
            // An unreadable file reads as an empty one, as the profile functions do.
        }
    }
    return doc;
}

void TIniFile::Store(const IniDocument& doc, TextEncoding found) const {
    try {
        SaveBytesToFile(m_fileName, doc.bytes(found));
    } catch (const EFCreateError&) {
        throw EIniFileException(QStringLiteral("Unable to write to %1").arg(m_fileName));
    }
}

QString TIniFile::ReadString(const QString& section, const QString& ident, const QString& defaultValue) const {
    TextEncoding found;
    QString value;
    return LoadDocument(&found).findKey(section, ident, &value) >= 0 ? value : defaultValue;
}

void TIniFile::WriteString(const QString& section, const QString& ident, const QString& value) {
    TextEncoding found;
    IniDocument doc = LoadDocument(&found);
    doc.write(section, ident, value);
    Store(doc, found);
}

void TIniFile::ReadSection(const QString& section, TStrings& strings) const {
    TextEncoding found;
    LoadDocument(&found).readSection(section, strings);
}

void TIniFile::ReadSections(TStrings& strings) const {
    TextEncoding found;
    LoadDocument(&found).readSections(strings);
}

void TIniFile::ReadSectionValues(const QString& section, TStrings& strings) const {
    TextEncoding found;
    LoadDocument(&found).readSectionValues(section, strings);
}

void TIniFile::EraseSection(const QString& section) {
    TextEncoding found;
    IniDocument doc = LoadDocument(&found);
    if (doc.sectionStart(section) < 0) return;
    doc.eraseSection(section);
    Store(doc, found);
}

void TIniFile::DeleteKey(const QString& section, const QString& ident) {
    TextEncoding found;
    IniDocument doc = LoadDocument(&found);
    if (doc.findKey(section, ident) < 0) return;
    doc.deleteKey(section, ident);
    Store(doc, found);
}

void TIniFile::UpdateFile() {}

} // namespace rtl
