/*
 * Turns script text into tokens for the parser and records errors instead of stopping at them.
 * run() starts scan() on the main text; scan() hands each brace directive to directive(), which
 * for an include calls scan() again on the file's text with the same output vector, so the
 * included tokens land where the directive stood. Both share m_conds, the stack of open
 * conditionals, which active() reads to decide whether text is tokenized or stepped over.
 * Positions carry a file index into m_files, where entry 0 stands for the main text. Identifier
 * texts are pooled in m_names.
 */
#include "platform/pascal/PsLexer.h"

#include <array>
#include <charconv>
#include <cstring>
#include <limits>

namespace pascal {

namespace {

// Compared with the size of m_files, which also holds the entry for the main text: the check fails
// at size 257, that is after 256 includes.
constexpr int kMaxIncludes = 256; // include directives followed in one compile

struct Keyword {
    const char* name; // upper case
    Tok tok;
};

// Read by keywordOf() to classify words and by tokenText() to name them in messages. A new entry
// must be upper case and no longer than kLongestKeyword, or byLength is indexed past its end.
// Words such as on, string, object and forward are not listed, so they arrive as identifiers and
// the parser compares their text.
const Keyword kKeywords[] = {
    {"AND", Tok::KwAnd},
    {"ARRAY", Tok::KwArray},
    {"AS", Tok::KwAs},
    {"BEGIN", Tok::KwBegin},
    {"CASE", Tok::KwCase},
    {"CLASS", Tok::KwClass},
    {"CONST", Tok::KwConst},
    {"CONSTRUCTOR", Tok::KwConstructor},
    {"DESTRUCTOR", Tok::KwDestructor},
    {"DIV", Tok::KwDiv},
    {"DO", Tok::KwDo},
    {"DOWNTO", Tok::KwDownto},
    {"ELSE", Tok::KwElse},
    {"END", Tok::KwEnd},
    {"EXCEPT", Tok::KwExcept},
    {"FINALLY", Tok::KwFinally},
    {"FOR", Tok::KwFor},
    {"FUNCTION", Tok::KwFunction},
    {"IF", Tok::KwIf},
    {"IN", Tok::KwIn},
    {"INHERITED", Tok::KwInherited},
    {"IS", Tok::KwIs},
    {"MOD", Tok::KwMod},
    {"NIL", Tok::KwNil},
    {"NOT", Tok::KwNot},
    {"OF", Tok::KwOf},
    {"OR", Tok::KwOr},
    {"OUT", Tok::KwOut},
    {"PACKED", Tok::KwPacked},
    {"PROCEDURE", Tok::KwProcedure},
    {"PROGRAM", Tok::KwProgram},
    {"PROPERTY", Tok::KwProperty},
    {"RAISE", Tok::KwRaise},
    {"RECORD", Tok::KwRecord},
    {"REPEAT", Tok::KwRepeat},
    {"SET", Tok::KwSet},
    {"SHL", Tok::KwShl},
    {"SHR", Tok::KwShr},
    {"THEN", Tok::KwThen},
    {"TO", Tok::KwTo},
    {"TRY", Tok::KwTry},
    {"TYPE", Tok::KwType},
    {"UNTIL", Tok::KwUntil},
    {"USES", Tok::KwUses},
    {"VAR", Tok::KwVar},
    {"WHILE", Tok::KwWhile},
    {"WITH", Tok::KwWith},
    {"XOR", Tok::KwXor},
};

// Length of CONSTRUCTOR. It sizes both the letter buffer and the length table in keywordOf(), so
// it has to grow with the longest entry.
constexpr qsizetype kLongestKeyword = 11;

// The keyword an identifier spells (letters in any case), or Tok::Ident; keywords are short ASCII words, so this
// needs no allocation.
Tok keywordOf(const QChar* p, qsizetype n) {
    // The shortest keywords have two letters. The upper bound also keeps the writes to up inside
    // the buffer.
    if (n < 2 || n > kLongestKeyword) return Tok::Ident;
    char up[kLongestKeyword];
    for (qsizetype k = 0; k < n; ++k) {
        const char16_t c = p[k].unicode();
        if (c >= u'a' && c <= u'z')
            up[k] = char(c - 32);
        else if (c >= u'A' && c <= u'Z')
            up[k] = char(c);
        else
            return Tok::Ident;
    }
    // Built once, on the first call: bucket n holds the keywords of n letters, so a word is
    // compared with those of its own length. That is also why memcmp needs no terminator in up.
    static const auto byLength = [] {
        std::array<std::vector<const Keyword*>, kLongestKeyword + 1> t;
        for (const Keyword& k : kKeywords)
            t[std::strlen(k.name)].push_back(&k);
        return t;
    }();
    for (const Keyword* k : byLength[size_t(n)])
        if (std::memcmp(k->name, up, size_t(n)) == 0) return k->tok;
    return Tok::Ident;
}

// Value of a hex digit in either case, or -1 for another character; the scanning loops use the
// sign as their end test.
int hexVal(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

// A decimal literal with the full precision of Extended, whatever the locale.
long double parseFloatLit(QStringView lit) {
    const QByteArray b = lit.toLatin1();
    // On a range error from_chars leaves v as it was, so the result is picked by the sign of the
    // exponent: 1e-5000 becomes 0 and 1e5000 becomes infinity.
    long double v = 0;
    if (std::from_chars(b.constData(), b.constData() + b.size(), v).ec == std::errc::result_out_of_range)
        return b.contains("e-") || b.contains("E-") ? 0.0L : std::numeric_limits<long double>::infinity();
    return v;
}

// Letters of every script are accepted, not just ASCII; digits may follow but not start a name.
bool isIdentStart(QChar c) {
    return c.isLetter() || c == u'_';
}
bool isIdentChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

} // namespace

// Symbols are stored in upper case because directive() looks them up that way. The empty first
// entry of m_files makes an included file's position in the list equal to its SrcPos::file.
Lexer::Lexer(IncludeReader reader, QSet<QString> defines) : m_reader(std::move(reader)) {
    for (const QString& d : defines)
        m_defines.insert(d.toUpper());
    m_files << QString();
}

size_t Lexer::ViewHash::operator()(std::u16string_view v) const noexcept {
    return qHash(QStringView(v.data(), qsizetype(v.size())));
}

// Looks the spelling up through a view into the text, so a repeated identifier costs no
// allocation. Foo and foo are separate entries. The returned reference stays valid while the map
// grows, since unordered_map does not move its elements on a rehash.
const QString& Lexer::name(const QString& text, int from, int length) {
    const std::u16string_view key(reinterpret_cast<const char16_t*>(text.constData()) + from, size_t(length));
    auto it = m_names.find(key);
    if (it != m_names.end()) return it->second;
    QString copy = text.mid(from, length);
    // The key views the copy's own buffer, not the script text, which may be gone later. Moving
    // the QString into the map hands over that same buffer, so the view still holds; changing a
    // stored value afterwards would break its key.
    const std::u16string_view own(reinterpret_cast<const char16_t*>(copy.constData()), size_t(length));
    return m_names.emplace(own, std::move(copy)).first->second;
}

// Looking at the innermost conditional is enough, because its taking flag is set only if the
// surrounding text was active too.
bool Lexer::active() const {
    return m_conds.empty() || m_conds.back().taking;
}

// Of the members only m_conds is cleared here; errors, defines and file names from an earlier run
// stay in place.
std::vector<Token> Lexer::run(const QString& text) {
    std::vector<Token> out;
    out.reserve(size_t(text.size() / 4) + 16); // scripts hold a token per four characters or fewer
    scan(text, 0, out, 0);
    // What is left on the stack was opened in the main text, since directive() closes those of an
    // included file when that file ends.
    for (const Cond& c : m_conds)
        m_errors.push_back({c.at, QStringLiteral("Missing {$ENDIF}")});
    m_conds.clear();
    Token eof;
    eof.kind = Tok::Eof;
    // The row counter of scan() is local to it, so the end position is counted again by the same
    // rules: for a, a line break and b, Eof is at row 2, column 2.
    int row = 1, col = 1;
    for (QChar c : text) {
        if (c == u'\n') {
            ++row;
            col = 1;
        } else {
            ++col;
        }
    }
    eof.at = SrcPos{row, col, int(text.size()), 0};
    out.push_back(eof);
    return out;
}

// Each round of the loop looks at one character and consumes one item. The order of the tests
// matters: comments come before operators because ( and / are tokens too, and they come before the
// active() test because directives must be seen in skipped text as well.
void Lexer::scan(const QString& text, int file, std::vector<Token>& out, int depth) {
    const int n = int(text.size());
    int i = 0, row = 1, lineStart = 0;
    // Rows and columns count from 1, pos from 0. It uses the current row, so it must be called
    // before i moves past a line break.
    auto here = [&](int p) { return SrcPos{row, p - lineStart + 1, p, file}; };
    auto err = [&](const SrcPos& at, const QString& msg) { m_errors.push_back({at, msg}); };
    // Advances over [from, to) counting line breaks.
    auto skipTo = [&](int to) {
        for (; i < to && i < n; ++i) {
            if (text[i] == u'\n') {
                ++row;
                lineStart = i + 1;
            }
        }
    };
    while (i < n) {
        QChar c = text[i];
        // Tested before isSpace(), which also accepts a line break but would not advance the row.
        if (c == u'\n') {
            ++row;
            lineStart = ++i;
            continue;
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // Taken before anything is consumed, so a token or error points at its first character
        // even if it spans lines.
        SrcPos at = here(i);
        // comments and directives
        if (c == u'{') {
            // Brace comments do not nest: the first closing brace ends them, whatever stands
            // between.
            int close = text.indexOf(u'}', i + 1);
            if (close < 0) {
                err(at, QStringLiteral("Unterminated comment"));
                skipTo(n);
                break;
            }
            if (i + 1 < n && text[i + 1] == u'$') {
                // Cuts off the brace and dollar sign in front and the closing brace: for {$IFDEF
                // X} close is 9 and the 7 characters from index 2 are IFDEF X.
                QString body = text.mid(i + 2, close - i - 2);
                skipTo(close + 1);
                // The result can be ignored, as a false return has already recorded its error and
                // scanning goes on behind the directive either way.
                directive(body, at, out, depth);
            } else {
                skipTo(close + 1);
            }
            continue;
        }
        if (c == u'(' && i + 1 < n && text[i + 1] == u'*') {
            // The search starts behind the star, so (*) does not close itself. A dollar sign has
            // no meaning in this form; only brace comments carry directives.
            int close = text.indexOf(QStringLiteral("*)"), i + 2);
            if (close < 0) {
                err(at, QStringLiteral("Unterminated comment"));
                skipTo(n);
                break;
            }
            skipTo(close + 2);
            continue;
        }
        if (c == u'/' && i + 1 < n && text[i + 1] == u'/') {
            // Stops in front of the line break and leaves it to the main loop, which counts the
            // row.
            while (i < n && text[i] != u'\n')
                ++i;
            continue;
        }
        if (!active()) {
            // skipped text: only directives count; strings are stepped over so braces in them do not confuse
            if (c == u'\'') {
                // The string ends at the line break at the latest, so a lone apostrophe in skipped
                // prose hides directives on its own line at most. A doubled quote needs no care:
                // 'a''b' is passed as two strings with the same end.
                int j = i + 1;
                while (j < n && text[j] != u'\'' && text[j] != u'\n')
                    ++j;
                i = j < n && text[j] == u'\'' ? j + 1 : j;
            } else {
                ++i;
            }
            continue;
        }
        Token t;
        t.at = at;
        if (isIdentStart(c)) {
            int j = i + 1;
            while (j < n && isIdentChar(text[j]))
                ++j;
            t.kind = keywordOf(text.constData() + i, j - i);
            // Keywords keep an empty text; their kind says it all. The copy shares the pooled
            // buffer.
            if (t.kind == Tok::Ident) t.text = name(text, i, j - i);
            i = j;
            out.push_back(std::move(t));
            continue;
        }
        // Without a hex digit behind it, a dollar sign is not a number and ends up as an invalid
        // character below.
        if (c.isDigit() || (c == u'$' && i + 1 < n && hexVal(text[i + 1]) >= 0)) {
            int j = i;
            if (c == u'$') {
                ++j;
                // Collected unsigned and then reinterpreted, so a full 64-bit pattern can be
                // written: $FFFFFFFFFFFFFFFF gives -1.
                quint64 v = 0;
                while (j < n && hexVal(text[j]) >= 0) {
                    v = v * 16 + quint64(hexVal(text[j]));
                    ++j;
                }
                t.kind = Tok::IntLit;
                t.ival = qint64(v);
            } else {
                while (j < n && text[j].isDigit())
                    ++j;
                bool isFloat = false;
                // The dot belongs to the number only if a digit follows. In 1..5 the number ends
                // at 1 and the two dots become DotDot.
                if (j + 1 < n && text[j] == u'.' && text[j + 1].isDigit()) {
                    isFloat = true;
                    ++j;
                    while (j < n && text[j].isDigit())
                        ++j;
                }
                // k looks ahead and j moves only once a digit is found, so 2e+ yields the number 2
                // and leaves e and + for the next rounds. An exponent alone makes a float: 1e5 is
                // a FloatLit.
                if (j < n && (text[j] == u'e' || text[j] == u'E')) {
                    int k = j + 1;
                    if (k < n && (text[k] == u'+' || text[k] == u'-')) ++k;
                    if (k < n && text[k].isDigit()) {
                        isFloat = true;
                        j = k;
                        while (j < n && text[j].isDigit())
                            ++j;
                    }
                }
                // The sign is a token of its own, so v starts at 0 and only grows:
                // 9223372036854775807 still fits, while one more overflows and clears fits for
                // good.
                qint64 v = 0;
                bool ascii = !isFloat, fits = true;
                // Ends at the first digit that is not ASCII. What that digit did to v and fits
                // does not matter, because the branch for such digits sets both anew.
                for (int k = i; ascii && k < j; ++k) {
                    const char16_t d = text[k].unicode();
                    ascii = d >= u'0' && d <= u'9';
                    fits = fits && !__builtin_mul_overflow(v, qint64(10), &v) &&
                           !__builtin_add_overflow(v, qint64(d - u'0'), &v);
                }
                if (ascii && fits) {
                    t.kind = Tok::IntLit;
                    t.ival = v;
                } else if (!isFloat && !ascii && (v = QStringView(text).mid(i, j - i).toLongLong(&fits), fits)) {
                    t.kind = Tok::IntLit; // digits of other scripts
                    t.ival = v;
                } else {
                    // a decimal integer beyond Int64 is a floating literal
                    t.kind = Tok::FloatLit;
                    t.fval = parseFloatLit(QStringView(text).mid(i, j - i));
                }
            }
            i = j;
            out.push_back(std::move(t));
            continue;
        }
        if (c == u'\'' || c == u'#') {
            // a run of quoted pieces and #char codes forms one literal
            QString val;
            bool bad = false;
            // The pieces must touch: 'a'#13'b' is one literal of three characters, while 'a' 'b'
            // gives two tokens.
            while (i < n && (text[i] == u'\'' || text[i] == u'#')) {
                if (text[i] == u'\'') {
                    int j = i + 1;
                    for (;;) {
                        // the run up to the next quote or line end, appended at once
                        int k = j;
                        while (k < n && text[k] != u'\'' && text[k] != u'\n')
                            ++k;
                        val.append(QStringView(text).mid(j, k - j));
                        j = k;
                        if (j >= n || text[j] == u'\n') {
                            // i still stands on the opening quote of this piece, so the error
                            // points there and not at the line end.
                            err(here(i), QStringLiteral("Unterminated string"));
                            bad = true;
                            break;
                        }
                        // A doubled quote stands for one quote and the piece goes on: '''' has the
                        // value of a single apostrophe. A quote followed by something else closes
                        // the piece.
                        if (j + 1 < n && text[j + 1] == u'\'') {
                            val += u'\'';
                            j += 2;
                            continue;
                        }
                        ++j;
                        break;
                    }
                    i = j;
                    if (bad) break;
                } else {
                    // A character code in decimal or, after a dollar sign, in hex: #65 and #$41
                    // both give A.
                    int j = i + 1;
                    uint code = 0;
                    bool any = false;
                    if (j < n && text[j] == u'$') {
                        ++j;
                        while (j < n && hexVal(text[j]) >= 0) {
                            code = code * 16 + uint(hexVal(text[j]));
                            ++j;
                            any = true;
                        }
                    } else {
                        while (j < n && text[j].isDigit()) {
                            code = code * 10 + uint(text[j].digitValue());
                            ++j;
                            any = true;
                        }
                    }
                    // One code makes one UTF-16 unit, hence the upper limit: #$10000 is refused,
                    // and a character beyond it is written as its two surrogates.
                    if (!any || code > 0xFFFF) {
                        err(here(i), QStringLiteral("Invalid character code"));
                        bad = true;
                    } else {
                        val += QChar(char16_t(code));
                    }
                    i = j;
                    if (bad) break;
                }
            }
            // Nothing is emitted for a bad literal, and the rest of the line is dropped with it so
            // that leftover string text is not read as code.
            if (bad) {
                while (i < n && text[i] != u'\n')
                    ++i;
                continue;
            }
            t.kind = Tok::StrLit;
            t.text = val;
            out.push_back(std::move(t));
            continue;
        }
        // Pairs are tried before single characters; otherwise := would come out as Colon and Eq.
        auto two = [&](QChar a, QChar b) { return c == a && i + 1 < n && text[i + 1] == b; };
        int len = 1;
        if (two(u':', u'=')) {
            t.kind = Tok::Assign;
            len = 2;
        } else if (two(u'<', u'=')) {
            t.kind = Tok::Le;
            len = 2;
        } else if (two(u'>', u'=')) {
            t.kind = Tok::Ge;
            len = 2;
        } else if (two(u'<', u'>')) {
            t.kind = Tok::Ne;
            len = 2;
        } else if (two(u'.', u'.')) {
            t.kind = Tok::DotDot;
            len = 2;
        } else {
            switch (c.unicode()) {
            case '+':
                t.kind = Tok::Plus;
                break;
            case '-':
                t.kind = Tok::Minus;
                break;
            case '*':
                t.kind = Tok::Star;
                break;
            case '/':
                t.kind = Tok::Slash;
                break;
            case '=':
                t.kind = Tok::Eq;
                break;
            case '<':
                t.kind = Tok::Lt;
                break;
            case '>':
                t.kind = Tok::Gt;
                break;
            case '(':
                t.kind = Tok::LParen;
                break;
            case ')':
                t.kind = Tok::RParen;
                break;
            case '[':
                t.kind = Tok::LBracket;
                break;
            case ']':
                t.kind = Tok::RBracket;
                break;
            case '.':
                t.kind = Tok::Dot;
                break;
            case ',':
                t.kind = Tok::Comma;
                break;
            case ';':
                t.kind = Tok::Semicolon;
                break;
            case ':':
                t.kind = Tok::Colon;
                break;
            case '^':
                t.kind = Tok::Caret;
                break;
            case '@':
                t.kind = Tok::At;
                break;
            default:
                // The character is reported and passed over without a token. The continue belongs
                // to the while loop, so the push below is not reached.
                err(at, QStringLiteral("Invalid character '%1'").arg(c));
                ++i;
                continue;
            }
        }
        i += len;
        out.push_back(std::move(t));
    }
}

// Returns false exactly when it has recorded an error of its own. Conditional directives are
// handled before the active() test, because their nesting must be followed inside skipped text
// too.
bool Lexer::directive(const QString& body, const SrcPos& at, std::vector<Token>& out, int depth) {
    QString b = body.trimmed();
    int sp = 0;
    while (sp < b.size() && isIdentChar(b[sp]))
        ++sp;
    // The name ends at the first character that cannot be in an identifier. The argument is kept
    // as written for file names and in upper case for symbols.
    const QString name = b.left(sp).toUpper();
    const QString arg = b.mid(sp).trimmed();
    const QString argUp = arg.toUpper();
    if (name == u"IFDEF" || name == u"IFNDEF") {
        bool parent = active();
        bool def = m_defines.contains(argUp);
        // In skipped text taking is false whatever the symbol says, but the entry is still pushed
        // so that the matching ENDIF removes this one and not an outer one.
        m_conds.push_back({parent, parent && (name == u"IFDEF" ? def : !def), false, at});
        return true;
    }
    if (name == u"ELSE") {
        if (m_conds.empty() || m_conds.back().elseSeen) {
            m_errors.push_back({at, QStringLiteral("Unexpected {$ELSE}")});
            return false;
        }
        Cond& c = m_conds.back();
        c.elseSeen = true;
        // Takes the other half only if the text around the conditional is active: with
        // parentActive false, both halves stay skipped.
        c.taking = c.parentActive && !c.taking;
        return true;
    }
    if (name == u"ENDIF") {
        if (m_conds.empty()) {
            m_errors.push_back({at, QStringLiteral("Unexpected {$ENDIF}")});
            return false;
        }
        m_conds.pop_back();
        return true;
    }
    if (!active()) return true; // other directives in skipped text are ignored
    if (name == u"DEFINE") {
        m_defines.insert(argUp);
        return true;
    }
    if (name == u"UNDEF") {
        m_defines.remove(argUp);
        return true;
    }
    if (name == u"I" || name == u"INCLUDE") {
        QString file = arg;
        // The size test keeps a single apostrophe from counting as both the opening and the
        // closing quote.
        if (file.size() >= 2 && file.startsWith(u'\'') && file.endsWith(u'\'')) file = file.mid(1, file.size() - 2);
        QString content;
        // A file included twice by itself would otherwise multiply the text up to the depth limit.
        if (int(m_files.size()) > kMaxIncludes) {
            m_errors.push_back({at, QStringLiteral("Too many included files")});
            return false;
        }
        // The reader is asked last, after the name, the reader itself and the depth have passed.
        // The main text has depth 0, so files can nest 16 levels deep.
        if (file.isEmpty() || !m_reader || depth >= 16 || !m_reader(file, content)) {
            m_errors.push_back({at, QStringLiteral("Unable to read file '%1'").arg(file)});
            return false;
        }
        // Added only after a successful read and before the scan, so that the file's index is
        // settled before nested includes add theirs.
        m_files << file;
        // Conditionals opened in an included file must close in it. Those still open after the
        // scan are reported and removed, so they cannot switch off text in the including file.
        const size_t condDepth = m_conds.size();
        scan(content, int(m_files.size()) - 1, out, depth + 1);
        while (m_conds.size() > condDepth) {
            m_errors.push_back({m_conds.back().at, QStringLiteral("Missing {$ENDIF}")});
            m_conds.pop_back();
        }
        return true;
    }
    m_errors.push_back({at, QStringLiteral("Unknown directive '%1'").arg(b.left(sp))});
    return false;
}

// Words for error messages. Punctuation and keywords are wrapped in apostrophes; parseClassBody()
// in the parser strips these to get the bare token back, so the format is shared.
QString Lexer::tokenText(Tok t) {
    switch (t) {
    case Tok::Eof:
        return QStringLiteral("end of file");
    case Tok::Ident:
        return QStringLiteral("identifier");
    case Tok::IntLit:
    case Tok::FloatLit:
        return QStringLiteral("number");
    case Tok::StrLit:
        return QStringLiteral("string");
    case Tok::Plus:
        return QStringLiteral("'+'");
    case Tok::Minus:
        return QStringLiteral("'-'");
    case Tok::Star:
        return QStringLiteral("'*'");
    case Tok::Slash:
        return QStringLiteral("'/'");
    case Tok::Eq:
        return QStringLiteral("'='");
    case Tok::Ne:
        return QStringLiteral("'<>'");
    case Tok::Lt:
        return QStringLiteral("'<'");
    case Tok::Le:
        return QStringLiteral("'<='");
    case Tok::Gt:
        return QStringLiteral("'>'");
    case Tok::Ge:
        return QStringLiteral("'>='");
    case Tok::LParen:
        return QStringLiteral("'('");
    case Tok::RParen:
        return QStringLiteral("')'");
    case Tok::LBracket:
        return QStringLiteral("'['");
    case Tok::RBracket:
        return QStringLiteral("']'");
    case Tok::Dot:
        return QStringLiteral("'.'");
    case Tok::DotDot:
        return QStringLiteral("'..'");
    case Tok::Comma:
        return QStringLiteral("','");
    case Tok::Semicolon:
        return QStringLiteral("';'");
    case Tok::Colon:
        return QStringLiteral("':'");
    case Tok::Assign:
        return QStringLiteral("':='");
    case Tok::Caret:
        return QStringLiteral("'^'");
    case Tok::At:
        return QStringLiteral("'@'");
    default:
        break;
    }
    for (const Keyword& k : kKeywords)
        if (k.tok == t) return QStringLiteral("'%1'").arg(QString::fromLatin1(k.name).toLower());
    return QStringLiteral("token");
}

} // namespace pascal
