#include "data/RyAdQuery_Dialect.h"

#include "platform/rtl/Convert.h"
#include "platform/rtl/Exceptions.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <iterator>
#include <optional>
#include <set>
#include <vector>

namespace data {

bool DialectIsUnicode = false;
bool DialectConvert = true;
bool DialectUseSequences = false;

namespace {

const QString kDialectMSSQL = QStringLiteral("MSSQL");
const QString kDialectIB = QStringLiteral("IB");

bool isIdent(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}
bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Whether the character before i belongs to a name that runs on into i. A marker ("#001" to "#005") right
// before i is no name.
bool continuesName(const QString& s, qsizetype i) {
    if (i <= 0 || !isIdent(s[i - 1])) return false;
    return !(i >= 4 && s[i - 4] == u'#' && s[i - 3] == u'0' && s[i - 2] == u'0' && s[i - 1] >= u'1' &&
             s[i - 1] <= u'5');
}

// Lexical state at a character: word-level rewriting happens only in Code.
enum class Lex { Code, Literal, Ident, LineComment, BlockComment };

// One flag per character: true where the character is SQL code, false inside quoted literals, quoted
// identifiers and comments (their delimiters included). `carry` gives the state at the start and receives
// the state at the end. With `names`, the text of quoted identifiers counts as code (not their quotes).
std::vector<bool> codeMask(const QString& s, Lex* carry = nullptr, std::vector<qsizetype>* literalStarts = nullptr,
                           bool names = false) {
    Lex st = carry ? *carry : Lex::Code;
    const qsizetype n = s.size();
    std::vector<bool> code(n, false);
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = s[i];
        const QChar next = i + 1 < n ? s[i + 1] : QChar();
        switch (st) {
        case Lex::Code:
            if (c == u'\'') {
                st = Lex::Literal;
                if (literalStarts) literalStarts->push_back(i);
            } else if (c == u'"')
                st = Lex::Ident;
            else if (c == u'-' && next == u'-')
                st = Lex::LineComment, ++i;
            else if (c == u'/' && next == u'*')
                st = Lex::BlockComment, ++i;
            else
                code[i] = true;
            break;
        case Lex::Literal:
        case Lex::Ident: {
            const QChar q = st == Lex::Literal ? u'\'' : u'"';
            if (c == q) {
                if (next == q)
                    ++i;
                else
                    st = Lex::Code;
            } else if (names && st == Lex::Ident) {
                code[i] = true;
            }
            break;
        }
        case Lex::LineComment:
            if (c == u'\r' || c == u'\n') st = Lex::Code, code[i] = true;
            break;
        case Lex::BlockComment:
            if (c == u'*' && next == u'/') st = Lex::Code, ++i;
            break;
        }
    }
    if (carry) *carry = st;
    return code;
}

// First occurrence of needle at or after `from` that starts in code.
qsizetype indexOfCode(const QString& s, const std::vector<bool>& code, QStringView needle, qsizetype from = 0) {
    for (qsizetype i = s.indexOf(needle, from); i >= 0; i = s.indexOf(needle, i + 1))
        if (code[i]) return i;
    return -1;
}

// First call of a function (name with its "(") in code, not the end of a longer name.
qsizetype indexOfCall(const QString& s, const std::vector<bool>& code, QStringView call, qsizetype from = 0) {
    qsizetype p = indexOfCode(s, code, call, from);
    while (p > 0 && continuesName(s, p))
        p = indexOfCode(s, code, call, p + 1);
    return p;
}

// Index of the ")" that closes the "(" at `open`, counting code parentheses only; -1 when none.
qsizetype matchParen(const QString& s, const std::vector<bool>& code, qsizetype open) {
    int depth = 1;
    for (qsizetype i = open + 1; i < s.size(); ++i) {
        if (!code[i]) continue;
        if (s[i] == u'(')
            ++depth;
        else if (s[i] == u')' && --depth == 0)
            return i;
    }
    return -1;
}

// A keyword at position i: the word itself, in code, not part of a longer name.
bool keywordAt(const QString& s, const std::vector<bool>& code, qsizetype i, QStringView word) {
    if (!code[i] || !QStringView(s).mid(i).startsWith(word)) return false;
    if (continuesName(s, i)) return false;
    const qsizetype end = i + word.size();
    return end >= s.size() || !isIdent(s[end]);
}

// Matches pattern at i; a blank in the pattern stands for one or more blanks, tabs or line breaks.
// Returns the end of the match or -1.
qsizetype matchAt(const QString& s, const std::vector<bool>& code, qsizetype i, QStringView pattern) {
    for (const QChar p : pattern) {
        if (i >= s.size() || !code[i]) return -1;
        if (p == u' ') {
            if (!isBlank(s[i])) return -1;
            while (i < s.size() && code[i] && isBlank(s[i]))
                ++i;
        } else {
            if (s[i] != p) return -1;
            ++i;
        }
    }
    return i;
}

// Replaces the pattern in code, left to right, without rescanning the replacement. A pattern that starts or
// ends with a name character matches whole words only (prefix: the end may run on into a name).
// A leading blank of both pattern and replacement keeps the whitespace that was there. With `inNames` the
// pattern is replaced inside quoted identifiers too.
QString replaceWord(const QString& s, QStringView pattern, QStringView repl, bool prefix = false,
                    bool inNames = false) {
    const QStringView trimmed = pattern.trimmed();
    if (!s.contains(trimmed.left(trimmed.indexOf(u' ')))) return s; // cheap test on the first word
    const std::vector<bool> code = codeMask(s, nullptr, nullptr, inNames);
    const bool wordStart = isIdent(pattern.front());
    const bool wordEnd = isIdent(pattern.back()) && !prefix;
    const bool keepBlank = pattern.front() == u' ' && repl.startsWith(u' ');
    QString out;
    out.reserve(s.size());
    qsizetype i = 0;
    while (i < s.size()) {
        qsizetype end = -1;
        // a prefix right after '#' is part of a name the rewrite made already ("##")
        if (code[i] && (!wordStart || !continuesName(s, i)) && !(prefix && i > 0 && s[i - 1] == u'#')) {
            end = matchAt(s, code, i, pattern);
            if (end >= 0 && wordEnd && end < s.size() && isIdent(s[end])) end = -1;
        }
        if (end < 0) {
            out += s[i++];
            continue;
        }
        if (keepBlank) {
            qsizetype b = i;
            while (b < end && isBlank(s[b]))
                out += s[b++];
            out += repl.mid(1);
        } else {
            out += repl;
        }
        i = end;
    }
    return out;
}

bool containsCode(const QString& s, QStringView needle) {
    return s.contains(needle) && indexOfCode(s, codeMask(s), needle) >= 0;
}

// Lines as a string list reads them: CR LF, CR or LF end a line; a final line break adds no line.
QStringList splitLines(const QString& s) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] != u'\r' && s[i] != u'\n') continue;
        lines << s.mid(start, i - start);
        if (s[i] == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < s.size()) lines << s.mid(start);
    return lines;
}

QString joinLines(const QStringList& lines) {
    QString out;
    for (const QString& l : lines)
        out += l + QStringLiteral("\r\n");
    return out;
}

// Lexical state at the start of each line (a line comment ends with its line).
std::vector<Lex> lineStates(const QStringList& lines) {
    std::vector<Lex> states;
    Lex st = Lex::Code;
    for (const QString& l : lines) {
        states.push_back(st);
        codeMask(l, &st);
        if (st == Lex::LineComment) st = Lex::Code;
    }
    return states;
}

QString fill(const QString& format, const QString& text) {
    QString out = format;
    const qsizetype p = out.indexOf(QStringLiteral("%s"));
    return p < 0 ? out : out.replace(p, 2, text);
}

int engineMajor(IDialectConnection* connection) {
    if (!connection) return 0;
    bool ok = false;
    const int v = connection->DialectEngineVersion().left(2).trimmed().toInt(&ok);
    return ok ? v : 0;
}

// A generator variable counts as declared when a type name follows it somewhere in the text.
bool declaresVariable(const QString& sql, const QString& var) {
    const QRegularExpression re(QRegularExpression::escape(var) +
                                    QStringLiteral("\\s+(AS\\s+)?(BIGINT|INT|INTEGER|NUMERIC|DECIMAL)\\b"),
                                QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}

QString genVar(int n) {
    return QStringLiteral("@GEN_VALUE") + QString::number(n);
}

// GEN_ID calls on INSERT lines become SP_GEN_ID executions into variables (or sequence values).
QString mssqlGenerators(const QString& sql, IDialectConnection* connection) {
    const bool sequences = engineMajor(connection) >= 11 && DialectUseSequences;
    QStringList lines = splitLines(sql);
    const std::vector<Lex> states = lineStates(lines);
    std::set<int> used;
    const QString genId = QStringLiteral("GEN_ID(");
    for (qsizetype li = lines.size() - 1; li >= 0; --li) {
        if (!lines[li].trimmed().startsWith(QStringLiteral("INSERT INTO"))) continue;
        QString line = lines[li];
        QStringList before; // statements that go before this INSERT line
        qsizetype from = 0;
        for (;;) {
            Lex st = states[li];
            const std::vector<bool> code = codeMask(line, &st);
            const qsizetype c = indexOfCode(line, code, genId, from);
            if (c < 0) break;
            const bool row = c >= 1 && line[c - 1] == u'!';
            const bool hashTag = c >= 2 && line[c - 2] == u'#';
            int n = 2;
            if (hashTag) {
                if (!line[c - 1].isDigit())
                    throw rtl::EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(line[c - 1]));
                n = line[c - 1].digitValue();
            } else if (!row && continuesName(line, c)) {
                from = c + 1; // part of another name
                continue;
            }
            const qsizetype close = matchParen(line, code, c + genId.size() - 1);
            if (close < 0) break; // left as it is; next line
            const qsizetype comma = line.indexOf(u',', c);
            if (comma < 0 || comma > close) {
                from = close + 1; // not a generator call we can read; the server reports it
                continue;
            }
            const QString name = line.mid(c + genId.size(), comma - c - genId.size());
            const QString increment = line.mid(comma + 1, close - comma - 1);
            const qsizetype tagStart = row ? c - 1 : hashTag ? c - 2 : c;
            if (sequences) {
                line = line.left(tagStart) + QString(c - tagStart, u' ') + QStringLiteral("NEXT VALUE FOR ") + name +
                       line.mid(close + 1);
                before.prepend(QStringLiteral("EXECUTE SP_GEN_ID @GEN_NAME=") + name +
                               QStringLiteral(", @INCREMENT=0, @GEN_VALUE = @GEN_VALUE2 OUTPUT"));
                used.insert(2);
            } else {
                const QString var = genVar(n);
                const QString written = line.mid(tagStart, close + 1 - tagStart);
                const QString value =
                    row ? QStringLiteral(
                              "ROW_NUMBER() OVER (ORDER BY (SELECT TOP 1 DATABASE_ID FROM SYS.DATABASES)) + ") +
                              var
                        : var;
                // every occurrence of the written call, in code
                QString out;
                qsizetype i = 0;
                for (qsizetype p = indexOfCode(line, code, written); p >= 0; p = indexOfCode(line, code, written, i)) {
                    out += QStringView(line).mid(i, p - i) + value;
                    i = p + written.size();
                }
                line = out + QStringView(line).mid(i);
                before.prepend(QStringLiteral("EXECUTE SP_GEN_ID @GEN_NAME=") + name + QStringLiteral(",@INCREMENT=") +
                               increment + QStringLiteral(",@GEN_VALUE=") + var + QStringLiteral(" OUTPUT"));
                used.insert(n);
            }
            from = tagStart;
        }
        lines[li] = line;
        for (qsizetype k = before.size() - 1; k >= 0; --k)
            lines.insert(li, before[k]);
    }
    if (!sql.startsWith(QStringLiteral("DECLARE"))) {
        QString declare = QStringLiteral("DECLARE @GEN_VALUE2 BIGINT,@GEN_VALUE3 BIGINT");
        for (const int n : used)
            if (n != 2 && n != 3) declare += u',' + genVar(n) + QStringLiteral(" BIGINT");
        lines.prepend(declare);
    } else {
        for (auto it = used.rbegin(); it != used.rend(); ++it)
            if (!declaresVariable(sql, genVar(*it)))
                lines.prepend(QStringLiteral("DECLARE ") + genVar(*it) + QStringLiteral(" BIGINT"));
    }
    return joinLines(lines);
}

// EXTRACT(part FROM expression) in the server's own functions.
QString extractFormat(const QString& part) {
    static const struct {
        const char16_t* part;
        const char16_t* format;
    } kParts[] = {
        {u"DAY", u"DAY(%s)"},
        {u"MONTH", u"MONTH(%s)"},
        {u"YEAR", u"YEAR(%s)"},
        {u"HOUR", u"DATEPART(HOUR, %s)"},
        {u"WEEKDAY", u"DATEPART(WEEKDAY, %s)"},
        {u"MINUTE", u"DATEPART(MINUTE, %s)"},
        {u"SECOND", u"DATEPART(SECOND, %s)"},
        {u"MILLISECOND", u"DATEPART(MILLISECOND, %s)"},
        {u"WEEK", u"DATEPART(ISO_WEEK, %s)"},
        {u"YEARDAY", u"(DATEPART(DAYOFYEAR, %s) - 1)"}, // Firebird counts January 1 as 0
    };
    QString upper = part;
    for (QChar& c : upper)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
    for (const auto& p : kParts)
        if (upper == QStringView(p.part)) return QString::fromUtf16(p.format);
    return QString();
}

QString mssqlExtract(QString sql) {
    qsizetype from = 0;
    const QString extract = QStringLiteral("EXTRACT(");
    for (;;) {
        const std::vector<bool> code = codeMask(sql);
        const qsizetype p = indexOfCall(sql, code, extract, from);
        if (p < 0) break;
        const qsizetype open = p + extract.size() - 1;
        const qsizetype close = matchParen(sql, code, open);
        if (close < 0) break; // left as it is; ends the step
        qsizetype kw = -1;
        for (qsizetype i = open + 1; i < close && kw < 0; ++i)
            if (keywordAt(sql, code, i, u"FROM")) kw = i;
        const QString format = kw < 0 ? QString() : extractFormat(sql.mid(open + 1, kw - open - 1).trimmed());
        if (format.isEmpty()) {
            from = p + 1; // an unknown part stays for the server to report
            continue;
        }
        sql.replace(p, close + 1 - p, fill(format, sql.mid(kw + 4, close - kw - 4).trimmed()));
        from = p;
    }
    return sql;
}

// SUBSTRING(X FROM a FOR b) becomes SUBSTRING(X ,a ,b).
QString mssqlSubstring(QString sql) {
    const QString substring = QStringLiteral("SUBSTRING(");
    qsizetype from = 0;
    for (;;) {
        const std::vector<bool> code = codeMask(sql);
        const qsizetype p = indexOfCall(sql, code, substring, from);
        if (p < 0) break;
        const qsizetype open = p + substring.size() - 1;
        from = open + 1; // nested calls are rewritten too
        const qsizetype close = matchParen(sql, code, open);
        if (close < 0) break;
        // every FROM and FOR at the call's own level (one of each in a well-formed call, so that a second
        // rewrite finds none left)
        std::vector<std::pair<qsizetype, qsizetype>> keywords; // position, length
        bool hasFrom = false;
        int depth = 0;
        for (qsizetype i = open + 1; i < close; ++i) {
            if (code[i] && sql[i] == u'(') ++depth;
            if (code[i] && sql[i] == u')') --depth;
            if (depth != 0) continue;
            if (keywordAt(sql, code, i, u"FROM")) {
                keywords.emplace_back(i, 4);
                hasFrom = true;
            } else if (keywordAt(sql, code, i, u"FOR")) {
                keywords.emplace_back(i, 3);
            }
        }
        if (!hasFrom) continue;
        // the keyword and one space or tab after it become a comma (line breaks stay whole); the later ones
        // first, so positions hold
        for (auto k = keywords.rbegin(); k != keywords.rend(); ++k) {
            qsizetype len = k->second;
            if (k->first + len < sql.size() && (sql[k->first + len] == u' ' || sql[k->first + len] == u'\t')) ++len;
            sql.replace(k->first, len, QStringLiteral(","));
        }
    }
    return sql;
}

// A quote that opens a literal gets the Unicode prefix N (a quote followed by nothing but blanks opens
// nothing: other rewrites may add a line break after it).
QString mssqlNPrefix(const QString& sql) {
    std::vector<qsizetype> starts;
    codeMask(sql, nullptr, &starts);
    qsizetype lastSolid = sql.size() - 1;
    while (lastSolid >= 0 && sql[lastSolid].isSpace())
        --lastSolid;
    QString out = sql;
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
        const qsizetype i = *it;
        if (i >= lastSolid) continue;
        const QChar prev = i > 0 ? sql[i - 1] : QChar();
        const bool prefixed = (prev == u'N' || prev == u'n') && (i < 2 || !isIdent(sql[i - 2]));
        // After a name or a closing parenthesis the prefix stands apart: a later rewrite can end a name there
        // ("GM_FISNOURET(2))" becomes "@GM_FISNO2"), and a prefix glued to it would not be one.
        if (!prefixed) out.insert(i, isIdent(prev) || prev == u')' ? QStringLiteral(" N") : QStringLiteral("N"));
    }
    return out;
}

// GM_FISNOURET(type)) becomes @GM_FISNO, filled by FISNO_URET just before the line.
QString mssqlReceiptNumber(const QString& sql) {
    const QString call = QStringLiteral("GM_FISNOURET(");
    QStringList lines = splitLines(sql);
    const std::vector<Lex> states = lineStates(lines);
    std::set<int> usedExtra; // further calls on one line take their own variable
    for (qsizetype li = lines.size() - 1; li >= 0; --li) {
        QString line = lines[li];
        QStringList before;
        int onLine = 0;
        for (;;) {
            Lex st = states[li];
            const std::vector<bool> code = codeMask(line, &st);
            const qsizetype p = indexOfCall(line, code, call);
            if (p < 0) break;
            const qsizetype open = p + call.size() - 1;
            const qsizetype close = matchParen(line, code, open);
            if (close < 0) break;
            qsizetype end = close + 1;
            while (end < line.size() && isBlank(line[end]))
                ++end;
            end = end < line.size() && line[end] == u')' ? end + 1 : close + 1;
            const QString arg = line.mid(open + 1, close - open - 1);
            ++onLine;
            QString var = QStringLiteral("@GM_FISNO");
            if (onLine > 1) {
                usedExtra.insert(onLine);
                var += QString::number(onLine);
            }
            line.replace(p, end - p, var);
            before.prepend(QStringLiteral("EXECUTE FISNO_URET @FISTIPI=") + arg + QStringLiteral(",@FIS_NO=") + var +
                           QStringLiteral(" OUTPUT"));
        }
        lines[li] = line;
        for (qsizetype k = before.size() - 1; k >= 0; --k)
            lines.insert(li, before[k]);
    }
    for (auto it = usedExtra.rbegin(); it != usedExtra.rend(); ++it) {
        const QString declare = QStringLiteral("DECLARE @GM_FISNO") + QString::number(*it) + QStringLiteral(" BIGINT;");
        if (!sql.contains(declare)) lines.prepend(declare);
    }
    if (!sql.contains(QStringLiteral("DECLARE @GM_FISNO"))) {
        lines.prepend(QString());
        lines.prepend(QStringLiteral("DECLARE @GM_FISNO BIGINT;"));
    }
    return joinLines(lines);
}

struct WordRule {
    const char16_t* from;
    const char16_t* to;
};

const WordRule kMSSQLFirst[] = {
    {u" FROM RDB$DATABASE", u""},
    {u"SAYIYUVARLA(", u"dbo.SAYIYUVARLA1("},
    {u"TELEFONDUZENLE(", u"dbo.TELEFONDUZENLE1("},
    {u" FIRST", u" TOP"},
    {u"LEFT JOIN1", u"OUTER APPLY"},
    {u"||", u"+"},
    {u"STARTING WITH", u"LIKE"},
    {u"ANALIZGUNBUL(", u"dbo.ANALIZGUNBUL1("},
    {u"ANALIZGUNBULSIRA(", u"dbo.ANALIZGUNBULSIRA1("},
    {u"MAXMINVAL(", u"dbo.MAXMINVAL1("},
    {u"ENDECRYPT(", u"dbo.ENDECRYPT1("},
    {u"NUMARAURET(", u"dbo.NUMARAURET1("},
    {u"WITH RECURSIVE ", u"WITH "}, // every one, so that a second rewriting changes nothing
    {u"POSITION(", u"CHARINDEX("},
};

const WordRule kMSSQLLater[] = {
    {u"EXECUTE PROCEDURE", u"EXEC"},
    {u"STRLEN(", u"LEN("},
    {u"CHAR_LENGTH(", u"LEN("},
    {u"AS TIMESTAMP)", u"AS DATETIME)"},
};

QString toMSSQL(QString sql, IDialectConnection* connection) {
    for (const WordRule& r : kMSSQLFirst)
        sql = replaceWord(sql, r.from, r.to);
    if (sql.contains(QStringLiteral("INSERT INTO"))) sql = mssqlGenerators(sql, connection);
    if (containsCode(sql, u"EXTRACT(")) sql = mssqlExtract(sql);
    sql = mssqlSubstring(sql);
    sql = replaceWord(sql, u"PTMP_", u"##", true, true); // the temporary tables' prefix, a name quoted or not
    for (const WordRule& r : kMSSQLLater)
        sql = replaceWord(sql, r.from, r.to);
    if (DialectIsUnicode) sql = replaceWord(mssqlNPrefix(sql), u" VARCHAR(", u" NVARCHAR(");
    // a call inside another's argument moves to the latter's EXECUTE line and is rewritten there in turn
    while (containsCode(sql, u"GM_FISNOURET")) {
        const QString next = mssqlReceiptNumber(sql);
        if (next == sql) break;
        sql = next;
    }
    return sql;
}

// GEN_ID(G, 1) becomes (SELECT GEN_VALUE FROM SP_GEN_ID('G', 1)); stops at a call already written that way.
QString firebirdGenerators(QString sql) {
    const QString genId = QStringLiteral("GEN_ID(");
    qsizetype from = 0;
    for (;;) {
        const std::vector<bool> code = codeMask(sql);
        const qsizetype c = indexOfCode(sql, code, genId, from);
        if (c < 0) break;
        if (c >= 3 && QStringView(sql).mid(c - 3, 3) == u"SP_") break;
        if (continuesName(sql, c)) {
            from = c + 1;
            continue;
        }
        const qsizetype close = matchParen(sql, code, c + genId.size() - 1);
        if (close < 0) break;
        const qsizetype comma = sql.indexOf(u',', c);
        if (comma < 0 || comma > close) {
            from = close + 1;
            continue;
        }
        const QString call = QStringLiteral("(SELECT GEN_VALUE FROM SP_GEN_ID('") +
                             sql.mid(c + genId.size(), comma - c - genId.size()) + u'\'' +
                             sql.mid(comma, close - comma) + QStringLiteral("))");
        sql.replace(c, close + 1 - c, call);
        from = c + call.size();
    }
    return sql;
}

QString toFirebird(QString sql) {
    sql = replaceWord(sql, u"LEFT JOIN1", u"LEFT JOIN");
    // The generator markers only matter to SQL Server; a run of them before one call goes as a whole.
    for (QString before; before != sql;) {
        before = sql;
        sql = replaceWord(sql, u"!GEN_ID(", u"GEN_ID(");
        for (char d = '0'; d <= '9'; ++d)
            sql = replaceWord(sql, QString(QString(u'#') + QChar(d) + QStringLiteral("GEN_ID(")), u"GEN_ID(");
    }
    sql = replaceWord(sql, u"GM_FISNOURET(", u"(SELECT FIS_NO FROM FISNO_URET(");
    return firebirdGenerators(sql);
}

struct Marker {
    const char16_t* marker;
    const char16_t* firebird;
    const char16_t* mssql;
};
const Marker kMarkers[] = {
    {u"#001", u"CAST(CAST(%s AS DATE) AS TIMESTAMP)", u"DATEADD(DAY,DATEDIFF(DAY,0,%s),0)"},
    {u"#002", u"%s", u"%s"},
    {u"#003", u"", u""},
    {u"#004", u"", u"%"},
    {u"#005", u"CAST(%s AS TIME)", u"CAST(%s AS TIME)"},
};

// The lexical state at `at`.
Lex lexAt(const QString& sql, qsizetype at) {
    Lex st = Lex::Code;
    codeMask(sql.left(at), &st);
    return st;
}

// Markers work on the whole text, literals included: the family places them inside literals on purpose.
QString applyMarkersOnce(QString sql, const QString& driver) {
    for (const Marker& m : kMarkers) {
        const QString marker = QString::fromUtf16(m.marker);
        const QString format = driver == kDialectIB      ? QString::fromUtf16(m.firebird)
                               : driver == kDialectMSSQL ? QString::fromUtf16(m.mssql)
                                                         : QString();
        for (qsizetype s = sql.indexOf(marker); s >= 0; s = sql.indexOf(marker)) {
            sql.remove(s, marker.size());
            QString enclosed;
            qsizetype partner = sql.indexOf(marker, s + 1);
            // A pair never crosses the edge of a literal, a quoted name or a comment: a partner in another one
            // is none.
            if (partner >= 0 && lexAt(sql, s) != lexAt(sql, partner)) partner = -1;
            if (partner >= 0) {
                enclosed = sql.mid(s, partner - s);
                sql.remove(s, partner + marker.size() - s);
            }
            if (!enclosed.startsWith(u'#')) {
                sql.insert(s, fill(format, enclosed));
                continue;
            }
            // a named piece: !001!NAME definition !001 stands elsewhere in the text
            const QString name = enclosed.mid(1);
            const QString closer = u'!' + marker.mid(1);
            const QString opener = closer + u'!' + name;
            const qsizetype o = sql.indexOf(opener);
            const qsizetype k = o < 0 ? -1 : sql.indexOf(closer, o + opener.size());
            if (k < 0) {
                sql.insert(s, name);
                continue;
            }
            const QString definition = sql.mid(o + opener.size(), k - o - opener.size());
            sql.remove(k, closer.size());
            sql.remove(o, opener.size());
            if (k < s) s -= closer.size();
            if (o < s) s -= opener.size();
            sql.insert(s, definition);
        }
    }
    return sql;
}

bool holdsMarker(const QString& sql) {
    for (const Marker& m : kMarkers)
        if (sql.contains(QStringView(m.marker))) return true;
    return false;
}

// Taking a marker out can join the text around it into another one ("#0" + "01"), which a second
// rewrite would expand: go round until none is left. Each round takes out at least one '#', so it ends.
QString applyMarkers(QString sql, const QString& driver) {
    do
        sql = applyMarkersOnce(sql, driver);
    while (holdsMarker(sql));
    return sql;
}

// The connection for the rounds of one rewrite: the engine version is asked of the server once.
class VersionAskedOnce : public IDialectConnection {
public:
    explicit VersionAskedOnce(IDialectConnection* connection) : m_connection(connection) {}
    QString DialectDriverName() const override { return m_connection->DialectDriverName(); }
    QString DialectEngineVersion() override {
        if (!m_version) m_version = m_connection->DialectEngineVersion();
        return *m_version;
    }

private:
    IDialectConnection* m_connection;
    std::optional<QString> m_version;
};

} // namespace

QString ConvertSQLDialect(IDialectConnection* Connection, const QString& SQL) {
    if (!DialectConvert) return SQL;
    const QString driver = Connection ? Connection->DialectDriverName() : QString();
    std::optional<VersionAskedOnce> asked;
    if (Connection) asked.emplace(Connection);
    const auto once = [&](const QString& text) {
        return applyMarkers(driver == kDialectMSSQL ? toMSSQL(text, asked ? &*asked : nullptr) : toFirebird(text),
                            driver);
    };
    // A well-formed statement comes out of one round as it would out of two. A malformed one can hold what
    // only the next round sees (a marker whose text closes a call, a piece moved onto a line of its own), so
    // rewrite until nothing changes, a few rounds at most: what was rewritten is rewritten again unchanged.
    QString sql = once(SQL);
    for (int round = 0; round < 4; ++round) {
        QString next = once(sql);
        if (next == sql) break;
        sql = std::move(next);
    }
    return sql;
}

QString ConvertQuerySQLDialect(IDialectConnection* Connection, const QString& SQL) {
    QString sql = SQL;
    if (Connection && Connection->DialectDriverName() == kDialectIB) sql.remove(QStringLiteral("#003"));
    return ConvertSQLDialect(Connection, sql);
}

QString IBStripDialectMarkers(const QString& SQL) {
    const QString markers[] = {QStringLiteral("#001"), QStringLiteral("#002"), QStringLiteral("#003"),
                               QStringLiteral("#004")};
    QString sql = SQL;
    // As in applyMarkers: what taking a marker out joins into another one goes in the next round.
    for (bool again = true; again;) {
        for (const QString& marker : markers) {
            for (qsizetype s = sql.indexOf(marker); s >= 0; s = sql.indexOf(marker)) {
                const qsizetype partner = sql.indexOf(marker, s + marker.size());
                sql.remove(s, (partner < 0 ? s : partner) + marker.size() - s);
            }
        }
        again = std::any_of(std::begin(markers), std::end(markers), [&](const QString& m) { return sql.contains(m); });
    }
    return sql;
}

QString DialectLiteralBody(const QString& Text) {
    QString out = QString(Text).replace(QLatin1Char('\''), QLatin1String("''"));
    static const QRegularExpression marker(QStringLiteral("([#!]0)(?=0)"));
    return out.replace(marker, QStringLiteral("\\1'||'"));
}

QString DialectLiteral(const QString& Text) {
    return QLatin1Char('\'') + DialectLiteralBody(Text) + QLatin1Char('\'');
}

QString DialectNumberLiteral(double Value) {
    rtl::TFormatSettings fs = rtl::DefaultFormatSettings();
    fs.DecimalSeparator = QLatin1Char('.');
    fs.ThousandSeparator = QLatin1Char(',');
    return rtl::FloatToStr(Value, fs);
}

} // namespace data
