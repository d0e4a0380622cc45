/*
 * Maps, compares, quotes, searches and cuts QString text without keeping any state. Two families
 * run side by side: plain routines fold only the ASCII letters, while the Ansi ones go through
 * upperCp and lowerCp, which pair i with İ and ı with I. Ansi comparisons turn each character into
 * Weights and let collate compare them level by level; AnsiTextKey packs the same weights for
 * hashing. Case mapping keeps the length in code units, and the searches that ignore case rely on
 * this to use positions found in a mapped copy on the original text.
 */
#include "platform/rtl/StrCase.h"

#include <vector>

namespace rtl {

namespace {

// The two Turkish pairs come before the ASCII branch, which would otherwise turn i into I. Beyond
// ASCII the simple Unicode mapping applies, so one code point gives one code point.
char32_t upperCp(char32_t c) {
    if (c == U'i') return 0x0130; // i -> İ
    if (c == 0x0131) return U'I'; // ı -> I
    if (c < 0x80) return (c >= U'a' && c <= U'z') ? c - 32 : c;
    return QChar::toUpper(c);
}

char32_t lowerCp(char32_t c) {
    if (c == U'I') return 0x0131; // I -> ı
    if (c == 0x0130) return U'i'; // İ -> i
    if (c < 0x80) return (c >= U'A' && c <= U'Z') ? c + 32 : c;
    return QChar::toLower(c);
}

// Maps every code point with `fn`; simple mappings keep the length in code units.
template <typename Fn> QString mapCodePoints(const QString& s, Fn fn) {
    QString out = s;
    // data() detaches the copy, so writing through d leaves `s` alone; the pointer stays valid
    // because nothing below resizes `out`.
    QChar* d = out.data();
    const qsizetype n = out.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (d[i].isHighSurrogate() && i + 1 < n && d[i + 1].isLowSurrogate()) {
            const char32_t m = fn(QChar::surrogateToUcs4(d[i], d[i + 1]));
            // A pair is overwritten only by another pair. A mapping that left the surrogate range
            // would need one unit instead of two and shift all later positions, so the character
            // is then kept as it is.
            if (QChar::requiresSurrogates(m)) {
                d[i] = QChar(QChar::highSurrogate(m));
                d[i + 1] = QChar(QChar::lowSurrogate(m));
            }
            ++i;
            continue;
        }
        // A lone surrogate also arrives here and is mapped as a single unit.
        const char32_t m = fn(d[i].unicode());
        if (!QChar::requiresSurrogates(m)) d[i] = QChar(static_cast<char16_t>(m));
    }
    return out;
}

// Reduces a difference to -1, 0 or 1, so a 64-bit length difference cannot be cut wrongly by the
// int result.
int sign(qsizetype v) {
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// Collation weights of one character: letter/digit/symbol order, accent, case.
struct Weights {
    uint primary;
    uint secondary;
    uint tertiary;
};

// The position in this string is the letter's rank: ı is 10 and i is 11, so ı sorts first. Only
// lower-case letters are listed, so callers must lower the character before looking it up.
constexpr char16_t kAlphabet[] = u"abc\u00E7defg\u011Fh\u0131ijklmno\u00F6pqrs\u015Ftu\u00FCvwxyz";

int alphabetIndex(char16_t c) {
    for (int i = 0; kAlphabet[i]; ++i)
        if (kAlphabet[i] == c) return i;
    return -1;
}

Weights weigh(QChar c) {
    const char16_t u = c.unicode();
    const char16_t low = AnsiLowerChar(c).unicode();
    Weights w{0, 0, low != u ? 1u : 0u};
    int idx = alphabetIndex(low);
    // Only letters outside the alphabet are split, so ç and ş keep their own rank. For â the base
    // a gives primary 0x20000 and the combining circumflex gives secondary 0x302.
    if (idx < 0 && QChar(low).decompositionTag() == QChar::Canonical) {
        const QString d = QChar(low).decomposition();
        if (!d.isEmpty() && (idx = alphabetIndex(d[0].unicode())) >= 0) w.secondary = d.size() > 1 ? d[1].unicode() : 1;
    }
    if (idx >= 0)
        w.primary = 0x20000 + idx;
    else if (c.isDigit())
        w.primary = 0x10000 + c.digitValue();
    else if (c.isLetter())
        w.primary = 0x30000 + low;
    else
        w.primary = u;
    return w;
}

// Each level runs over the whole text before the next one counts. "âb" sorts before "ac": the
// first letters tie at 0x20000, then 0x20001 is below 0x20002, and the accent is never consulted.
int collate(const QString& a, const QString& b, bool withCase) {
    std::vector<Weights> wa, wb;
    wa.reserve(a.size());
    wb.reserve(b.size());
    for (QChar c : a)
        wa.push_back(weigh(c));
    for (QChar c : b)
        wb.push_back(weigh(c));
    auto level = [&](uint Weights::*m) {
        const size_t n = std::min(wa.size(), wb.size());
        for (size_t i = 0; i < n; ++i)
            if (wa[i].*m != wb[i].*m) return wa[i].*m < wb[i].*m ? -1 : 1;
        // When the common part ties, the shorter text comes first. Texts of unequal length are
        // therefore settled at the primary level, and the later levels see equal lengths.
        return sign(static_cast<qsizetype>(wa.size()) - static_cast<qsizetype>(wb.size()));
    };
    if (int r = level(&Weights::primary)) return r;
    if (int r = level(&Weights::secondary)) return r;
    return withCase ? level(&Weights::tertiary) : 0;
}

QChar asciiUpper(QChar c) {
    return (c >= u'a' && c <= u'z') ? QChar(c.unicode() - 32) : c;
}

} // namespace

QString UpperCase(const QString& s) {
    QString out = s;
    for (QChar& c : out)
        c = asciiUpper(c);
    return out;
}

QString LowerCase(const QString& s) {
    QString out = s;
    for (QChar& c : out)
        if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
    return out;
}

QString AnsiUpperCase(const QString& s) {
    return mapCodePoints(s, upperCp);
}
QString AnsiLowerCase(const QString& s) {
    return mapCodePoints(s, lowerCp);
}

// Works on one code unit; a result that would need a surrogate pair cannot be returned in a QChar,
// so the input comes back instead.
QChar AnsiUpperChar(QChar c) {
    const char32_t m = upperCp(c.unicode());
    return QChar::requiresSurrogates(m) ? c : QChar(static_cast<char16_t>(m));
}

QChar AnsiLowerChar(QChar c) {
    const char32_t m = lowerCp(c.unicode());
    return QChar::requiresSurrogates(m) ? c : QChar(static_cast<char16_t>(m));
}

int CompareStr(const QString& a, const QString& b) {
    return sign(QStringView(a).compare(b, Qt::CaseSensitive));
}
bool SameStr(const QString& a, const QString& b) {
    return a == b;
}

// Folding to upper case decides where the signs between Z and a fall: "_" (0x5F) sorts after "a",
// which is compared as 0x41.
int CompareText(const QString& a, const QString& b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = asciiUpper(a[i]).unicode();
        const char16_t y = asciiUpper(b[i]).unicode();
        if (x != y) return x < y ? -1 : 1;
    }
    return sign(a.size() - b.size());
}

bool SameText(const QString& a, const QString& b) {
    return a.size() == b.size() && CompareText(a, b) == 0;
}

int AnsiCompareStr(const QString& a, const QString& b) {
    return collate(a, b, true);
}
int AnsiCompareText(const QString& a, const QString& b) {
    return collate(a, b, false);
}
bool AnsiSameStr(const QString& a, const QString& b) {
    return AnsiCompareStr(a, b) == 0;
}
bool AnsiSameText(const QString& a, const QString& b) {
    return AnsiCompareText(a, b) == 0;
}

QString CaseInsensitiveKey(const QString& s) {
    return mapCodePoints(s, [](char32_t c) { return QChar::toCaseFolded(c); });
}

QString AnsiTextKey(const QString& s) {
    // The weights that AnsiCompareText compares, character by character.
    QString key;
    key.reserve(s.size() * 3);
    for (QChar c : s) {
        const Weights w = weigh(c);
        key += QChar(char16_t(w.primary >> 16));
        key += QChar(char16_t(w.primary & 0xFFFF));
        key += QChar(char16_t(w.secondary));
    }
    return key;
}

// In a text of blanks only, `l` runs up to `r`, the second loop does not start and the result is
// empty.
QString Trim(const QString& s) {
    qsizetype l = 0, r = s.size();
    while (l < r && s[l] <= u' ')
        ++l;
    while (r > l && s[r - 1] <= u' ')
        --r;
    return s.mid(l, r - l);
}

QString TrimLeft(const QString& s) {
    qsizetype l = 0;
    while (l < s.size() && s[l] <= u' ')
        ++l;
    return s.mid(l);
}

QString TrimRight(const QString& s) {
    qsizetype r = s.size();
    while (r > 0 && s[r - 1] <= u' ')
        --r;
    return s.left(r);
}

QString QuotedStr(const QString& s) {
    return AnsiQuotedStr(s, QLatin1Char('\''));
}

QString AnsiQuotedStr(const QString& s, QChar quote) {
    QString out;
    out.reserve(s.size() + 2);
    out += quote;
    for (QChar c : s) {
        out += c;
        if (c == quote) out += quote;
    }
    out += quote;
    return out;
}

// With 'a''b',c and pos 0 the result is a'b and pos becomes 6, the comma. If the closing quote is
// missing, the rest is taken and pos becomes the length of `s`.
QString AnsiExtractQuotedStr(const QString& s, int& pos, QChar quote) {
    if (pos < 0 || pos >= s.size() || s[pos] != quote) return {};
    QString out;
    int i = pos + 1;
    while (i < s.size()) {
        if (s[i] == quote) {
            if (i + 1 < s.size() && s[i + 1] == quote) {
                out += quote;
                i += 2;
                continue;
            }
            ++i; // closing quote
            break;
        }
        out += s[i++];
    }
    pos = i;
    return out;
}

QString AnsiDequotedStr(const QString& s, QChar quote) {
    int pos = 0;
    const QString r = AnsiExtractQuotedStr(s, pos, quote);
    // An unclosed text such as 'abc leaves pos at the end while the last character is no quote, so
    // it comes back whole.
    if ((r.isEmpty() || pos >= s.size()) && !s.isEmpty() && (s.front() != quote || s.back() != quote)) return s;
    return r;
}

QString StringReplace(const QString& s, const QString& oldPattern, const QString& newPattern, TReplaceFlags flags) {
    // An empty needle would be found at `from` again and again without moving it forward.
    if (oldPattern.isEmpty()) return s;
    const bool ignoreCase = flags & rfIgnoreCase;
    // Searching happens in the mapped copy and cutting in `s`, so untouched parts keep their case.
    const QString hay = ignoreCase ? AnsiUpperCase(s) : s;
    const QString needle = ignoreCase ? AnsiUpperCase(oldPattern) : oldPattern;
    QString out;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = hay.indexOf(needle, from);
        if (at < 0) break;
        out += QStringView(s).mid(from, at - from);
        out += newPattern;
        // The search goes on behind the match and never looks into inserted text: replacing every
        // "aa" in "aaa" by "b" gives "ba".
        from = at + needle.size();
        if (!(flags & rfReplaceAll)) break;
    }
    out += QStringView(s).mid(from);
    return out;
}

QString ReplaceStr(const QString& text, const QString& from, const QString& to) {
    return StringReplace(text, from, to, rfReplaceAll);
}

QString ReplaceText(const QString& text, const QString& from, const QString& to) {
    return StringReplace(text, from, to, rfReplaceAll | rfIgnoreCase);
}

int Pos(const QString& sub, const QString& s, int offset) {
    if (sub.isEmpty() || offset < 1 || offset > s.size()) return 0;
    // indexOf answers -1 when nothing is found, and adding 1 turns that into 0 as well as making a
    // hit 1-based.
    return static_cast<int>(s.indexOf(sub, offset - 1)) + 1;
}

int PosEx(const QString& sub, const QString& s, int offset) {
    return Pos(sub, s, offset);
}

int AnsiPosText(const QString& sub, const QString& s) {
    return Pos(AnsiUpperCase(sub), AnsiUpperCase(s));
}

// Raising a low index does not shorten the count: Copy("abc", -1, 2) gives "ab".
QString Copy(const QString& s, int index, int count) {
    if (index < 1) index = 1;
    if (count <= 0 || index > s.size()) return {};
    return s.mid(index - 1, count);
}

QString LeftStr(const QString& s, int count) {
    return Copy(s, 1, count);
}

QString RightStr(const QString& s, int count) {
    if (count <= 0) return {};
    return count >= s.size() ? s : s.right(count);
}

QString MidStr(const QString& s, int start, int count) {
    return Copy(s, start, count);
}

// Cutting `text` to the length of `subText` is enough, because the collation matches character
// against character and never one against two.
bool StartsText(const QString& subText, const QString& text) {
    return subText.size() <= text.size() && AnsiSameText(subText, text.left(subText.size()));
}

bool EndsText(const QString& subText, const QString& text) {
    return subText.size() <= text.size() && AnsiSameText(subText, text.right(subText.size()));
}

// An empty `subText` gives false here, as Pos answers 0 for it, whereas StartsText and EndsText
// accept it.
bool ContainsText(const QString& text, const QString& subText) {
    return AnsiPosText(subText, text) > 0;
}
bool StartsStr(const QString& subText, const QString& text) {
    return text.startsWith(subText);
}
bool EndsStr(const QString& subText, const QString& text) {
    return text.endsWith(subText);
}
bool ContainsStr(const QString& text, const QString& subText) {
    return Pos(subText, text) > 0;
}

QString StringOfChar(QChar c, int count) {
    return count > 0 ? QString(count, c) : QString();
}
QString DupeString(const QString& s, int count) {
    return count > 0 ? s.repeated(count) : QString();
}

QString ReverseString(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (qsizetype i = s.size(); i > 0; --i)
        out += s[i - 1];
    return out;
}

// Scans from the end with `i` already 1-based: delimiter "." in "a.b.c" gives 4.
int LastDelimiter(const QString& delimiters, const QString& s) {
    for (qsizetype i = s.size(); i > 0; --i)
        if (delimiters.contains(s[i - 1])) return static_cast<int>(i);
    return 0;
}

} // namespace rtl
