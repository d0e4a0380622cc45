/*
 * Reads, changes and writes a tree of JSON nodes. SetCode and LoadFromFile drop the node's
 * children and let JsonReader fill it through the setters, Item and Value that scripts use as
 * well; getJSON, Code and SaveToFile share writeJSON. A value is held as its text plus a kind, and
 * the getters convert that text on request, answering the caller's default when it does not fit.
 * Keys are kept in lower case, which Item and Has rely on.
 */
#include "scripting/JSON.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TextFile.h"
#include "platform/win/DriveMap.h"

#include <QFile>
#include <QStringDecoder>
#include <cmath>

namespace scripting {

namespace {

// The largest array an index lookup may grow; beyond it the tree answers with an out-of-memory error
// instead of exhausting the machine.
constexpr qint64 kMaxElements = 1 << 24;

class EOutOfMemory : public rtl::Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EOutOfMemory"; }
};

// Folds A to Z by adding 32 and leaves other letters alone, so "ÄB" becomes "Äb" and the length
// stays the same.
QString asciiLower(const QString& s) {
    QString r = s;
    for (QChar& c : r)
        if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
    return r;
}

bool isBlank(QChar c) {
    return c == u'\t' || c == u'\n' || c == u'\r' || c == u' ';
}

[[noreturn]] void parseError(const QString& rest) {
    throw rtl::Exception(QStringLiteral("JSON parsing error \"%1\" is a bullshit").arg(rest));
}

} // namespace

// Reads one value from the text at `pos` into a node; what follows that value is left to the caller.
struct JsonReader {
    // A reference: the text has to outlive the reader.
    const QString& s;
    qsizetype pos = 0;

    bool atEnd() const { return pos >= s.size(); }
    // The null character answered at the end of the text equals no separator, so callers need no
    // bounds check.
    QChar peek() const { return atEnd() ? QChar() : s[pos]; }
    QString rest() const { return s.mid(pos); }
    void skipBlanks() {
        while (!atEnd() && isBlank(s[pos]))
            ++pos;
    }
    // The next character must exist (the rest is empty otherwise).
    QChar need() const {
        if (atEnd()) parseError(QString());
        return s[pos];
    }
    bool wordAt(QLatin1String word) const {
        return s.size() - pos >= word.size() && asciiLower(s.mid(pos, word.size())) == word;
    }

    // Containers are read with a stack of their own, so that no nesting depth can exhaust the native stack.
    struct Open {
        // The parent's child list keeps the node alive; growing that list moves the shared
        // pointers, not the nodes.
        TJSON* node;
        bool array;
        int index;
    };

    void readValue(TJSON& root) {
        // Each round reads one scalar or opens one container, then looks for the node that the
        // next value belongs to.
        std::vector<Open> open;
        TJSON* n = &root;
        for (;;) {
            skipBlanks();
            const QChar c = need();
            bool opened = false;
            if (c == u'"')
                readString(*n);
            else if (c == u'+' || c == u'-' || (c >= u'0' && c <= u'9'))
                readNumber(*n);
            else if (c == u't' || c == u'T' || c == u'f' || c == u'F')
                readBoolean(*n);
            else if (c == u'n' || c == u'N')
                readNull(*n);
            else if (c == u'[' || c == u'{') {
                ++pos;
                skipBlanks();
                n->setType(c == u'[' ? dtArray : dtObject);
                open.push_back({n, c == u'[', 0});
                // A container just opened skips the comma step below, so "[]" closes at once and
                // the first element gets index 0.
                opened = true;
            } else
                parseError(rest());
            // the next value to read, or the end of the outermost one
            n = nullptr;
            // Closes as many containers as end here: for "]]" two rounds pop two entries before
            // the next member is looked for.
            while (!n && !open.empty()) {
                Open& o = open.back();
                if (!opened) {
                    // after a member or element: the commas that follow it
                    skipBlanks();
                    while (peek() == u',') {
                        ++pos;
                        skipBlanks();
                        // Every comma counts, so "[1,,2]" puts 2 at index 2 and Value fills index
                        // 1 with an empty text node, while "[1,]" ends with one element.
                        if (o.array) ++o.index;
                    }
                }
                if (o.array ? need() != u']' : need() != u'}') {
                    n = o.array ? o.node->Value(o.index).get() : member(*o.node);
                } else {
                    ++pos;
                    open.pop_back();
                    opened = false;
                }
            }
            if (!n) return;
        }
    }

    // An object's member named by the text up to the next ":", the key being that text without its first and its
    // last character.
    TJSON* member(TJSON& object) {
        const qsizetype colon = s.indexOf(u':', pos);
        if (colon < 0) parseError(rest());
        // For the text "id":7 with its quotes, keyText has four characters, the key is id and pos
        // lands on the 7. A key met twice reaches the same node, so a later scalar replaces the
        // earlier value.
        const QString keyText = s.mid(pos, colon - pos);
        const QString key = keyText.size() > 2 ? keyText.mid(1, keyText.size() - 2) : QString();
        pos = colon + 1;
        return object.Item(key).get();
    }

    void readString(TJSON& n) {
        qsizetype i = pos + 1;
        // A backslash takes the next character with it, so an escaped quote does not end the
        // string; a backslash at the very end moves i past the size, hence the >= below.
        while (i < s.size() && s[i] != u'"')
            i += s[i] == u'\\' ? 2 : 1;
        if (i >= s.size()) {
            pos = s.size();
            parseError(QString());
        }
        n.setStr(s.mid(pos + 1, i - pos - 1));
        pos = i + 1;
    }

    void readNumber(TJSON& n) {
        const qsizetype start = pos;
        if (s[pos] == u'+' || s[pos] == u'-') ++pos;
        auto digits = [this] {
            while (!atEnd() && s[pos] >= u'0' && s[pos] <= u'9')
                ++pos;
        };
        digits();
        if (!atEnd() && s[pos] == u'.') {
            ++pos;
            digits();
        }
        // The characters are kept as written, so +1.50 is also written out as +1.50.
        n.setValue(vtNumber, s.mid(start, pos - start));
    }

    void readBoolean(TJSON& n) {
        if (wordAt(QLatin1String("true"))) {
            n.setBool(true);
            pos += 4;
        } else if (wordAt(QLatin1String("false"))) {
            n.setBool(false);
            pos += 5;
        } else {
            parseError(rest());
        }
    }

    void readNull(TJSON& n) {
        if (!wordAt(QLatin1String("null"))) parseError(rest());
        n.setNull();
        pos += 4;
    }
};

// Children are freed one after the other from a list of their own (a child that is still held elsewhere keeps its
// subtree), so that no nesting depth can exhaust the native stack.
TJSON::~TJSON() {
    std::vector<TJSONPtr> work = std::move(fChild);
    while (!work.empty()) {
        TJSONPtr n = std::move(work.back());
        work.pop_back();
        // A count of 1 means that n is the last holder. Its children move to the list first, so
        // its own destructor finds none and does not recurse.
        if (n.use_count() == 1) {
            for (TJSONPtr& c : n->fChild)
                work.push_back(std::move(c));
            n->fChild.clear();
        }
    }
}

TJSONPtr TJSON::Item(const QString& key) {
    if (fType != dtObject) setType(dtObject);
    const QString k = asciiLower(key);
    for (const TJSONPtr& c : fChild)
        if (asciiLower(c->fKey) == k) return c;
    // The key is stored folded: Item("Name") on an empty object makes a member that is written as
    // "name".
    auto node = std::make_shared<TJSON>();
    node->fKey = k;
    fChild.push_back(node);
    return node;
}

TJSONPtr TJSON::Value(int i) {
    if ((fType != dtObject && fType != dtArray) || i < 0) return nullptr;
    if (fType == dtObject) return i < Count() ? fChild[size_t(i)] : nullptr;
    if (i >= Count()) {
        // Widened to 64 bits so that adding 1 to the largest int cannot overflow; index 16777215
        // is the last one accepted.
        if (qint64(i) + 1 > kMaxElements) throw EOutOfMemory(QStringLiteral("Out of memory"));
        fChild.reserve(size_t(i) + 1);
        // Every slot gets a node, an empty text value, since the reader and the writer dereference
        // children without a test.
        while (Count() <= i)
            fChild.push_back(std::make_shared<TJSON>());
    }
    return fChild[size_t(i)];
}

QString TJSON::Key(int i) {
    const TJSONPtr c = Value(i);
    return c ? c->fKey : QString();
}

bool TJSON::Has(const QString& key) const {
    const QString k = asciiLower(key);
    // Stored keys are already folded, so the argument alone needs it. Unlike Item, this creates
    // nothing.
    for (const TJSONPtr& c : fChild)
        if (c->fKey == k) return true;
    return false;
}

void TJSON::Clear() {
    fChild.clear();
}

void TJSON::Remove(int n) {
    if (n >= 0 && n < Count()) fChild.erase(fChild.begin() + n);
}

void TJSON::setType(JDType type) {
    // A container turned into a value loses its children and starts as empty text.
    if (type == dtValue && fType != dtValue) {
        fChild.clear();
        fValType = vtText;
    }
    if (type != dtValue && fType == dtValue) fValue.clear();
    // The writer puts out a key wherever it is not empty, so keys have to follow the type:
    // ["x","y"] becomes {"0":"x","1":"y"}, and turning back to an array clears them.
    if (type == dtObject && fType == dtArray)
        for (size_t i = 0; i < fChild.size(); ++i)
            fChild[i]->fKey = QString::number(i);
    if (type == dtArray && fType == dtObject)
        for (const TJSONPtr& c : fChild)
            c->fKey.clear();
    fType = type;
}

void TJSON::setValue(JVType kind, const QString& text) {
    // Comes first, because turning a container into a value resets the kind to text.
    setType(dtValue);
    fValType = kind;
    fValue = text;
}

void TJSON::setInt64(qint64 value) {
    setValue(vtNumber, QString::number(value));
}

void TJSON::setInt(int value) {
    setValue(vtNumber, QString::number(value));
}

void TJSON::setNum(double value) {
    setValue(vtNumber, rtl::FloatToStr(value, rtl::TFormatSettings::Invariant()));
}

void TJSON::setStr(const QString& value) {
    setValue(vtText, value);
}

void TJSON::setBool(bool value) {
    setValue(vtBoolean, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void TJSON::setNull() {
    setValue(vtNull, QStringLiteral("null"));
}

void TJSON::setArray(int newLength) {
    setType(dtArray);
    if (newLength > 0) Value(newLength - 1);
}

bool TJSON::readNumber(double& out) const {
    // The kind is not checked: a text "12" reads as 12, while "null" does not convert and the
    // getter answers its default.
    if (fValue == QLatin1String("true")) {
        out = 1;
        return true;
    }
    if (fValue == QLatin1String("false")) {
        out = 0;
        return true;
    }
    return rtl::TryStrToFloat(fValue, out, rtl::TFormatSettings::Invariant());
}

int TJSON::getInt(int def) const {
    return int(getInt64(def));
}

qint64 TJSON::getInt64(qint64 def) const {
    double d = 0;
    if (fType != dtValue || !readNumber(d)) return def;
    // Cuts the fraction off: "2.9" gives 2 and "-2.9" gives -2.
    return rtl::Trunc(d);
}

double TJSON::getNum(double def) const {
    double d = 0;
    if (fType != dtValue || !readNumber(d)) return def;
    return d;
}

QString TJSON::getStr(const QString& def) const {
    return fType == dtValue ? fValue : def;
}

bool TJSON::getBool(bool def) const {
    if (fType != dtValue || fValue.isEmpty()) return def;
    const QString v = asciiLower(fValue);
    if (v == QLatin1String("true")) return true;
    if (v == QLatin1String("false")) return false;
    double d = 0;
    if (!rtl::TryStrToFloat(fValue, d, rtl::TFormatSettings::Invariant())) d = def ? 1 : 0;
    // "0.5" is true, "0" and "-1" are false, and text that is no number follows the default.
    return d > 0;
}

// Written with a stack of its own, so that no nesting depth can exhaust the native stack.
void TJSON::writeJSON(QString& out) const {
    struct Open {
        const TJSON* node;
        size_t next;
    };
    std::vector<Open> open;
    const TJSON* n = this;
    for (;;) {
        if (n->fType == dtObject || n->fType == dtArray) {
            out += n->fType == dtObject ? u'{' : u'[';
            open.push_back({n, 0});
        } else if (n->fType == dtValue && n->fValType != vtText) {
            out += n->fValue;
        } else {
            out += u'"';
            // Text goes out as it is held, with the escapes it was read with; a dtUnset node
            // becomes an empty string.
            if (n->fType == dtValue) out += n->fValue;
            out += u'"';
        }
        n = nullptr;
        while (!n && !open.empty()) {
            Open& o = open.back();
            if (o.next < o.node->fChild.size()) {
                if (o.next > 0) out += u',';
                n = o.node->fChild[o.next++].get();
                if (!n->fKey.isEmpty()) out += u'"' + n->fKey + QStringLiteral("\":");
            } else {
                out += o.node->fType == dtObject ? u'}' : u']';
                open.pop_back();
            }
        }
        if (!n) return;
    }
}

QString TJSON::getJSON() const {
    QString out;
    writeJSON(out);
    return out;
}

QString TJSON::Code() const {
    QString out;
    if (!fKey.isEmpty()) out = u'"' + fKey + QStringLiteral("\":");
    writeJSON(out);
    return out;
}

void TJSON::SetCode(const QString& text) {
    // The node's own key stays. When the reader throws, the node keeps what was read up to then.
    fChild.clear();
    JsonReader r{text};
    r.readValue(*this);
}

void TJSON::LoadFromFile(const QString& fileName, bool utf) {
    fChild.clear();
    QFile f(win::LocalPath(fileName));
    if (!f.open(QIODevice::ReadOnly)) throw rtl::Exception(QStringLiteral("JSON: Failed to load %1").arg(fileName));
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) throw rtl::EInOutError(f.errorString());
    // a byte-order mark stays in the text (and fails the reader)
    const QString text =
        utf ? QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom).decode(bytes)
            : rtl::AnsiToUnicode(bytes);
    QString joined;
    joined.reserve(text.size());
    // Each line loses its blanks and control characters at both ends, the carriage return
    // included, and is joined without a separator, even inside a string: an "a", a line break, two
    // blanks and a "b" become "ab".
    for (QStringView line : QStringView(text).split(u'\n')) {
        qsizetype a = 0, b = line.size();
        while (a < b && line[a] <= u' ')
            ++a;
        while (b > a && line[b - 1] <= u' ')
            --b;
        joined += line.mid(a, b - a);
    }
    JsonReader r{joined};
    r.readValue(*this);
}

void TJSON::SaveToFile(const QString& fileName) const {
    // Written in the ANSI code page, so the matching load is the one with utf false.
    if (!rtl::TrySaveBytesToFile(win::LocalPath(fileName), rtl::UnicodeToAnsi(Code())))
        throw rtl::Exception(QStringLiteral("JSON: Failed to save %1").arg(fileName));
}

} // namespace scripting
