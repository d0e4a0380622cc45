/*
 * Turns a filter text into a tree and tests rows against it. FilterParser works by recursive
 * descent: parseOr calls parseAnd, which calls parseNot, which reads the operands, so NOT binds
 * tightest and OR loosest. evalFilter walks the finished tree and fetches fields by name from the
 * data set. FilterAccepts first points the data set at the row under test through m_peekRow.
 */
#include "platform/db/DataSet.h"
#include "platform/db/DataSet_Internal.h"

#include "platform/rtl/StrCase.h"

#include <QRegularExpression>

namespace db {

// ---- filter expressions ----

struct TDataSet::FilterExpr {
    // The kind decides which members count: op belongs to Cmp, name to Field and value to Const.
    // Or, And and Cmp have two kids, Not and IsNull have one.
    enum Kind { Or, And, Not, Cmp, IsNull, Field, Const } kind = Const;
    QString op;
    QString name;
    QVariant value;
    std::vector<std::shared_ptr<FilterExpr>> kids;
};

namespace {

using Expr = std::shared_ptr<TDataSet::FilterExpr>;

class FilterParser {
public:
    explicit FilterParser(const QString& s) : m_s(s) {}
    Expr parse() {
        Expr e = parseOr();
        skip();
        // Text left over after a complete condition, such as a stray closing parenthesis, makes
        // the whole filter invalid.
        if (m_i < m_s.size()) fail();
        return e;
    }

private:
    [[noreturn]] void fail() const {
        throw rtl::EDatabaseError(QStringLiteral("Invalid filter expression: %1").arg(m_s));
    }
    void skip() {
        while (m_i < m_s.size() && m_s[m_i].isSpace())
            ++m_i;
    }
    // Accepts the keyword in either case but only as a whole word, so ORDER is not read as OR. On
    // a mismatch only blanks have been passed, and the caller can try another word.
    bool word(const char* w) {
        skip();
        const QLatin1String lw(w);
        if (m_s.mid(m_i, lw.size()).compare(lw, Qt::CaseInsensitive) != 0) return false;
        const int end = m_i + int(lw.size());
        if (end < m_s.size() && (m_s[end].isLetterOrNumber() || m_s[end] == QLatin1Char('_'))) return false;
        m_i = end;
        return true;
    }
    Expr node(TDataSet::FilterExpr::Kind k) {
        auto e = std::make_shared<TDataSet::FilterExpr>();
        e->kind = k;
        return e;
    }
    // AND groups before OR, and the loop builds to the left: A=1 OR B=2 AND C=3 becomes Or(A=1,
    // And(B=2, C=3)).
    Expr parseOr() {
        Expr l = parseAnd();
        while (word("OR")) {
            Expr e = node(TDataSet::FilterExpr::Or);
            e->kids = {l, parseAnd()};
            l = e;
        }
        return l;
    }
    Expr parseAnd() {
        Expr l = parseNot();
        while (word("AND")) {
            Expr e = node(TDataSet::FilterExpr::And);
            e->kids = {l, parseNot()};
            l = e;
        }
        return l;
    }
    // NOT covers the next comparison or parenthesis, not an AND that follows it. Parentheses hold
    // whole conditions, and an operand must be followed by IS, an operator or LIKE, so a field
    // name alone is rejected.
    Expr parseNot() {
        if (word("NOT")) {
            Expr e = node(TDataSet::FilterExpr::Not);
            e->kids = {parseNot()};
            return e;
        }
        skip();
        if (m_i < m_s.size() && m_s[m_i] == QLatin1Char('(')) {
            ++m_i;
            Expr e = parseOr();
            skip();
            if (m_i >= m_s.size() || m_s[m_i] != QLatin1Char(')')) fail();
            ++m_i;
            return e;
        }
        Expr l = operand();
        if (word("IS")) {
            const bool neg = word("NOT");
            if (!word("NULL")) fail();
            Expr e = node(TDataSet::FilterExpr::IsNull);
            e->kids = {l};
            if (!neg) return e;
            Expr n = node(TDataSet::FilterExpr::Not);
            n->kids = {e};
            return n;
        }
        skip();
        // The two-character operators come first; otherwise <= would be taken as < and the
        // remaining = would fail as an operand.
        static const char* ops[] = {"<>", "<=", ">=", "=", "<", ">"};
        for (const char* op : ops) {
            if (m_s.mid(m_i, int(qstrlen(op))) == QLatin1String(op)) {
                m_i += int(qstrlen(op));
                Expr e = node(TDataSet::FilterExpr::Cmp);
                e->op = QLatin1String(op);
                e->kids = {l, operand()};
                return e;
            }
        }
        if (word("LIKE")) {
            Expr e = node(TDataSet::FilterExpr::Cmp);
            e->op = QStringLiteral("LIKE");
            e->kids = {l, operand()};
            return e;
        }
        fail();
    }
    Expr operand() {
        skip();
        if (m_i >= m_s.size()) fail();
        const QChar c = m_s[m_i];
        if (c == QLatin1Char('\'')) {
            QString v;
            ++m_i;
            for (;;) {
                if (m_i >= m_s.size()) fail();
                // A doubled quote stands for one quote, so 'it''s' reads as it's. A text without
                // its closing quote fails above.
                if (m_s[m_i] == QLatin1Char('\'')) {
                    if (m_i + 1 < m_s.size() && m_s[m_i + 1] == QLatin1Char('\'')) {
                        v += QLatin1Char('\'');
                        m_i += 2;
                        continue;
                    }
                    ++m_i;
                    break;
                }
                v += m_s[m_i++];
            }
            Expr e = node(TDataSet::FilterExpr::Const);
            e->value = v;
            return e;
        }
        if (c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.')) {
            int j = m_i + 1;
            while (j < m_s.size() && (m_s[j].isDigit() || m_s[j] == QLatin1Char('.')))
                ++j;
            Expr e = node(TDataSet::FilterExpr::Const);
            e->value = m_s.mid(m_i, j - m_i).toDouble();
            m_i = j;
            return e;
        }
        // Brackets allow names with blanks or other signs, as everything up to the closing bracket
        // is taken literally.
        if (c == QLatin1Char('[')) {
            const int j = m_s.indexOf(QLatin1Char(']'), m_i);
            if (j < 0) fail();
            Expr e = node(TDataSet::FilterExpr::Field);
            e->name = m_s.mid(m_i + 1, j - m_i - 1);
            m_i = j + 1;
            return e;
        }
        int j = m_i;
        while (j < m_s.size() &&
               (m_s[j].isLetterOrNumber() || m_s[j] == QLatin1Char('_') || m_s[j] == QLatin1Char('.')))
            ++j;
        if (j == m_i) fail();
        Expr e = node(TDataSet::FilterExpr::Field);
        e->name = m_s.mid(m_i, j - m_i);
        m_i = j;
        return e;
    }
    // Held by reference, so the text must outlive the parser; the nodes keep their own strings.
    const QString& m_s;
    int m_i = 0;
};

// Builds an anchored regular expression and escapes the ordinary characters, so 5.% becomes
// ^5\..*$ and its dot matches only a dot. Matching is case-sensitive, and % and _ also match line
// breaks.
bool likeMatch(const QString& text, const QString& pattern) {
    QString re;
    for (QChar c : pattern) {
        if (c == QLatin1Char('%'))
            re += QLatin1String(".*");
        else if (c == QLatin1Char('_'))
            re += QLatin1Char('.');
        else
            re += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QLatin1Char('^') + re + QLatin1Char('$'), QRegularExpression::DotMatchesEverythingOption)
        .match(text)
        .hasMatch();
}

QVariant evalOperand(const TDataSet& ds, const TDataSet::FilterExpr& e) {
    if (e.kind == TDataSet::FilterExpr::Field) return ds.FieldByName(e.name)->Value();
    return e.value;
}

bool evalFilter(const TDataSet& ds, const TDataSet::FilterExpr& e) {
    switch (e.kind) {
    case TDataSet::FilterExpr::Or:
        return evalFilter(ds, *e.kids[0]) || evalFilter(ds, *e.kids[1]);
    case TDataSet::FilterExpr::And:
        return evalFilter(ds, *e.kids[0]) && evalFilter(ds, *e.kids[1]);
    case TDataSet::FilterExpr::Not:
        return !evalFilter(ds, *e.kids[0]);
    case TDataSet::FilterExpr::IsNull:
        return !evalOperand(ds, *e.kids[0]).isValid();
    case TDataSet::FilterExpr::Cmp: {
        const QVariant a = evalOperand(ds, *e.kids[0]);
        const QVariant b = evalOperand(ds, *e.kids[1]);
        // A null on either side makes the comparison false, even for <>. NOT simply inverts that,
        // so NOT (A = 1) accepts a row where A is null.
        if (!a.isValid() || !b.isValid()) return false;
        int r;
        // One text operand is enough to compare both as text; otherwise both are compared as
        // doubles.
        if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString) {
            const QString sa = a.toString(), sb = b.toString();
            if (e.op == QLatin1String("LIKE")) return likeMatch(sa, sb);
            // A trailing * on the right side of = asks for a prefix: = 'ab*' accepts abc. Other
            // operators treat the star as an ordinary character.
            if (e.op == QLatin1String("=") && sb.endsWith(QLatin1Char('*')))
                return sa.startsWith(sb.left(sb.size() - 1));
            r = rtl::AnsiCompareStr(sa, sb);
        } else {
            const double da = a.toDouble(), db = b.toDouble();
            r = da < db ? -1 : da > db ? 1 : 0;
        }
        if (e.op == QLatin1String("=")) return r == 0;
        if (e.op == QLatin1String("<>")) return r != 0;
        if (e.op == QLatin1String("<")) return r < 0;
        if (e.op == QLatin1String(">")) return r > 0;
        if (e.op == QLatin1String("<=")) return r <= 0;
        if (e.op == QLatin1String(">=")) return r >= 0;
        return false;
    }
    default:
        return evalOperand(ds, e).toBool();
    }
}

} // namespace

// The handler is asked only about rows the expression accepted, and it may still turn them down.
// m_peekRow returns to its former value even when an exception passes through, or later reads
// would stay on the tested row.
bool TDataSet::FilterAccepts(int row) {
    const int saved = m_peekRow;
    m_peekRow = row;
    bool accept = true;
    try {
        if (m_filterExpr) accept = evalFilter(*this, *m_filterExpr);
        if (accept && OnFilterRecord) OnFilterRecord(this, accept);
    } catch (...) {
        m_peekRow = saved;
        throw;
    }
    m_peekRow = saved;
    return accept;
}

std::shared_ptr<TDataSet::FilterExpr> ParseFilterExpr(const QString& text) {
    return FilterParser(text).parse();
}

} // namespace db
