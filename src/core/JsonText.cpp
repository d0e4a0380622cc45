/*
 * Turns JSON text into a tree of JsonValue nodes and back. The reader is a recursive descent over
 * one cursor, m_pos, which each successful step leaves just past what it took; a false from one
 * step ends the whole parse. ParseJson builds the tree in a local value and hands it over only on
 * success. The writer walks the tree recursively and appends to a single string. Numbers travel as
 * text in both directions and are never converted.
 */
#include "core/JsonText.h"

namespace core {

// Searching from the back makes the last duplicate win: for {"a":1,"a":2} the result is the value
// 2. The pointer leads into the members vector, so adding a member may invalidate it.
const JsonValue* JsonValue::Member(const QString& name) const {
    for (auto it = members.rbegin(); it != members.rend(); ++it)
        if (it->first == name) return &it->second;
    return nullptr;
}

// Casting const away is allowed here because this overload runs on a non-const object.
JsonValue* JsonValue::Member(const QString& name) {
    return const_cast<JsonValue*>(static_cast<const JsonValue*>(this)->Member(name));
}

// With repeated names only the last entry is replaced, the one Member finds; earlier ones stay and
// are still written. The kind is left alone, so call this on an object: Write looks at members for
// that kind only. The returned reference lasts until the next append.
JsonValue& JsonValue::SetMember(const QString& name, JsonValue value) {
    if (JsonValue* m = Member(name)) {
        *m = std::move(value);
        return *m;
    }
    members.emplace_back(name, std::move(value));
    return members.back().second;
}

namespace {

class Parser {
public:
    Parser(const QString& s, int maxDepth) : m_s(s), m_maxDepth(maxDepth) {}

    bool Document(JsonValue& out) {
        SkipWs();
        if (!Value(out, 0)) return false;
        SkipWs();
        // Anything but white space after the value fails the document, as in "{} x".
        return m_pos == m_s.size();
    }

private:
    // A reference, not a copy: the text must outlive the parser, as it does within ParseJson.
    const QString& m_s;
    qsizetype m_pos = 0;
    int m_maxDepth;

    // Past the end this gives the null character, which matches nothing the grammar expects, so
    // callers need no bounds check of their own.
    QChar Peek() const { return m_pos < m_s.size() ? m_s[m_pos] : QChar(); }
    void SkipWs() {
        while (m_pos < m_s.size()) {
            const char16_t c = m_s[m_pos].unicode();
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n') break;
            ++m_pos;
        }
    }
    // The cursor moves while comparing, so a mismatch leaves it inside the word; that does no harm
    // since false ends the parse. For "truex" this succeeds after "true", and the caller then
    // refuses the x.
    bool Literal(const char* word) {
        for (const char* p = word; *p; ++p, ++m_pos)
            if (m_pos >= m_s.size() || m_s[m_pos] != QLatin1Char(*p)) return false;
        return true;
    }

    bool Value(JsonValue& v, int depth) {
        // The outermost value has depth 0 and each level adds one, scalars included. With maxDepth
        // 1, "[[]]" passes, but "[[1]]" fails because the 1 sits at depth 2. The limit also bounds
        // the recursion and so the use of the stack.
        if (depth > m_maxDepth) return false;
        const QChar c = Peek();
        switch (c.unicode()) {
        case '{':
            return ObjectValue(v, depth);
        case '[':
            return ArrayValue(v, depth);
        case '"':
            v.kind = JsonValue::String;
            return StringValue(v.text);
        case 't':
            v.kind = JsonValue::Bool;
            v.boolean = true;
            return Literal("true");
        case 'f':
            v.kind = JsonValue::Bool;
            v.boolean = false;
            return Literal("false");
        case 'n':
            v.kind = JsonValue::Null;
            return Literal("null");
        default:
            // Any other character, and the end of the text, lands here and fails for want of a
            // digit.
            return NumberValue(v);
        }
    }

    bool ObjectValue(JsonValue& v, int depth) {
        v.kind = JsonValue::Object;
        ++m_pos;
        SkipWs();
        // The empty object is settled before the loop, because the loop insists on a name after
        // each comma: {"a":1,} is refused.
        if (Peek() == QLatin1Char('}')) return ++m_pos, true;
        for (;;) {
            SkipWs();
            QString name;
            // StringValue steps over its first character without looking at it, so the quote has
            // to be checked beforehand.
            if (Peek() != QLatin1Char('"') || !StringValue(name)) return false;
            SkipWs();
            if (Peek() != QLatin1Char(':')) return false;
            ++m_pos;
            SkipWs();
            JsonValue member;
            if (!Value(member, depth + 1)) return false;
            // Repeated names are all kept, in order; choosing between them is left to Member.
            v.members.emplace_back(std::move(name), std::move(member));
            SkipWs();
            if (Peek() == QLatin1Char(',')) {
                ++m_pos;
                continue;
            }
            if (Peek() == QLatin1Char('}')) return ++m_pos, true;
            return false;
        }
    }

    // Works as ObjectValue does, without names: "[]" leaves items empty, and "[1,]" fails because
    // Value meets the closing bracket.
    bool ArrayValue(JsonValue& v, int depth) {
        v.kind = JsonValue::Array;
        ++m_pos;
        SkipWs();
        if (Peek() == QLatin1Char(']')) return ++m_pos, true;
        for (;;) {
            SkipWs();
            JsonValue item;
            if (!Value(item, depth + 1)) return false;
            v.items.push_back(std::move(item));
            SkipWs();
            if (Peek() == QLatin1Char(',')) {
                ++m_pos;
                continue;
            }
            if (Peek() == QLatin1Char(']')) return ++m_pos, true;
            return false;
        }
    }

    static int Hex(QChar c) {
        const char16_t u = c.unicode();
        if (u >= '0' && u <= '9') return u - '0';
        if (u >= 'a' && u <= 'f') return u - 'a' + 10;
        if (u >= 'A' && u <= 'F') return u - 'A' + 10;
        return -1;
    }

    // Expects the cursor on the opening quote and leaves it past the closing one, with the
    // unescaped contents in `out`.
    bool StringValue(QString& out) {
        ++m_pos; // opening quote
        out.clear();
        while (m_pos < m_s.size()) {
            const QChar c = m_s[m_pos++];
            if (c == QLatin1Char('"')) return true;
            // Control characters must come escaped, so a raw line break or tab inside a string
            // fails the parse.
            if (c.unicode() < 0x20) return false;
            if (c != QLatin1Char('\\')) {
                out.append(c);
                continue;
            }
            if (m_pos >= m_s.size()) return false;
            const char16_t e = m_s[m_pos++].unicode();
            switch (e) {
            case '"':
                out.append(QLatin1Char('"'));
                break;
            case '\\':
                out.append(QLatin1Char('\\'));
                break;
            case '/':
                out.append(QLatin1Char('/'));
                break;
            case 'b':
                out.append(QChar(8));
                break;
            case 'f':
                out.append(QChar(12));
                break;
            case 'n':
                out.append(QLatin1Char('\n'));
                break;
            case 'r':
                out.append(QLatin1Char('\r'));
                break;
            case 't':
                out.append(QLatin1Char('\t'));
                break;
            case 'u': {
                if (m_pos + 4 > m_s.size()) return false;
                int code = 0;
                for (int i = 0; i < 4; ++i) {
                    const int d = Hex(m_s[m_pos++]);
                    if (d < 0) return false;
                    code = code * 16 + d;
                }
                out.append(QChar(char16_t(code)));
                break;
            }
            default:
                return false;
            }
        }
        // The text ended before the closing quote.
        return false;
    }

    bool NumberValue(JsonValue& v) {
        const qsizetype start = m_pos;
        auto digits = [&] {
            const qsizetype from = m_pos;
            // isDigit also accepts the digits of other scripts; the bound of 128 keeps the ASCII
            // ones only.
            while (m_pos < m_s.size() && m_s[m_pos].isDigit() && m_s[m_pos].unicode() < 128)
                ++m_pos;
            return m_pos > from;
        };
        if (Peek() == QLatin1Char('-')) ++m_pos;
        // A leading zero is taken alone, so "012" yields the number 0 and the caller then fails on
        // the remaining "12".
        if (Peek() == QLatin1Char('0'))
            ++m_pos;
        else if (!digits())
            return false;
        if (Peek() == QLatin1Char('.')) {
            ++m_pos;
            if (!digits()) return false;
        }
        if (Peek() == QLatin1Char('e') || Peek() == QLatin1Char('E')) {
            ++m_pos;
            if (Peek() == QLatin1Char('+') || Peek() == QLatin1Char('-')) ++m_pos;
            if (!digits()) return false;
        }
        v.kind = JsonValue::Number;
        v.text = m_s.mid(start, m_pos - start);
        return true;
    }
};

void WriteString(const QString& s, QString& out) {
    out.append(QLatin1Char('"'));
    for (QChar c : s) {
        switch (c.unicode()) {
        case '"':
            out.append(QLatin1String("\\\""));
            break;
        case '\\':
            out.append(QLatin1String("\\\\"));
            break;
        case '\n':
            out.append(QLatin1String("\\n"));
            break;
        case '\r':
            out.append(QLatin1String("\\r"));
            break;
        case '\t':
            out.append(QLatin1String("\\t"));
            break;
        case '\b':
            out.append(QLatin1String("\\b"));
            break;
        case '\f':
            out.append(QLatin1String("\\f"));
            break;
        default:
            if (c.unicode() < 0x20)
                out.append(QStringLiteral("\\u%1").arg(uint(c.unicode()), 4, 16, QLatin1Char('0')));
            else
                out.append(c);
        }
    }
    out.append(QLatin1Char('"'));
}

// A number's text goes out unchecked, so code that builds one must store a valid JSON lexeme.
// There is no depth limit here: the recursion goes as deep as the tree.
void Write(const JsonValue& v, QString& out) {
    switch (v.kind) {
    case JsonValue::Null:
        out.append(QLatin1String("null"));
        break;
    case JsonValue::Bool:
        out.append(v.boolean ? QLatin1String("true") : QLatin1String("false"));
        break;
    case JsonValue::Number:
        out.append(v.text);
        break;
    case JsonValue::String:
        WriteString(v.text, out);
        break;
    case JsonValue::Array:
        out.append(QLatin1Char('['));
        for (size_t i = 0; i < v.items.size(); ++i) {
            if (i) out.append(QLatin1Char(','));
            Write(v.items[i], out);
        }
        out.append(QLatin1Char(']'));
        break;
    case JsonValue::Object:
        out.append(QLatin1Char('{'));
        for (size_t i = 0; i < v.members.size(); ++i) {
            if (i) out.append(QLatin1Char(','));
            WriteString(v.members[i].first, out);
            out.append(QLatin1Char(':'));
            Write(v.members[i].second, out);
        }
        out.append(QLatin1Char('}'));
        break;
    }
}

} // namespace

// On failure `out` keeps its former value, since the half-filled tree is a local one.
bool ParseJson(const QString& text, JsonValue& out, int maxDepth) {
    JsonValue v;
    Parser p(text, maxDepth);
    if (!p.Document(v)) return false;
    out = std::move(v);
    return true;
}

QString WriteJson(const JsonValue& value) {
    QString out;
    Write(value, out);
    return out;
}

} // namespace core
