/*
 * Turns the text of a report expression into a tree and computes a value from it. The parser
 * descends from sums to terms; a syntax error travels as an exception up to Parse, which turns it
 * into a message and a null tree. Prepare keeps the tree, so Value can run it for one record after
 * another without reading the text again. Names are sought among the library's constants first,
 * then through the caller's lookup. An unknown name or a bad operand gives an error value, which
 * ends the evaluation.
 */
#include "platform/report/ReportExpression.h"

#include "platform/rtl/Convert.h"

#include <vector>

namespace report {

// Literal uses value, Name uses name, Call uses name and args, Plus uses args alone and has at
// least two of them.
struct TQREvaluator::Node {
    enum Kind { Literal, Name, Call, Plus } kind = Literal;
    TQREvResult value;
    QString name;
    std::vector<std::unique_ptr<Node>> args; // the arguments of a call, the operands of "+"
};

namespace {

using Node = TQREvaluator::Node;

// Deep enough for any expression a person writes; deeper texts are refused rather than risking the stack.
constexpr int kMaxDepth = 200;

struct ParseError {
    QString reason;
};

// Meant for one Parse, since m_pos is not reset. The text is held by reference and must outlive
// the parser; the nodes keep copies of what they need.
class Parser {
public:
    explicit Parser(const QString& text) : m_text(text) {}

    std::unique_ptr<Node> Parse(QString* error) {
        std::unique_ptr<Node> root;
        try {
            root = Sum(0);
            SkipBlanks();
            // Text left after a complete sum is an error: in "1 2" the sum ends after 1 and the 2
            // is refused.
            if (m_pos < m_text.size()) Fail(QStringLiteral("beklenmeyen \"%1\"").arg(m_text.mid(m_pos, 1)));
        } catch (const ParseError& e) {
            // m_pos still stands where reading stopped and is counted from 1, so the unclosed text
            // 'ab is reported at character 4.
            if (error) *error = QStringLiteral("İfade okunamadı (%1. karakter): %2").arg(m_pos + 1).arg(e.reason);
            return nullptr;
        }
        return root;
    }

private:
    [[noreturn]] static void Fail(const QString& reason) { throw ParseError{reason}; }

    void SkipBlanks() {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }
    // Leaves m_pos on the character it returns, which the callers rely on when they then step over
    // it. A null character stands for the end of the text.
    QChar Peek() {
        SkipBlanks();
        return m_pos < m_text.size() ? m_text[m_pos] : QChar();
    }
    bool IsDigit(qsizetype i) const { return i < m_text.size() && m_text[i] >= u'0' && m_text[i] <= u'9'; }

    // Terms joined by "+" make one node, whatever their number.
    std::unique_ptr<Node> Sum(int depth) {
        std::unique_ptr<Node> first = Term(depth);
        // A lone term gets no Plus node around it.
        if (Peek() != u'+') return first;
        auto plus = std::make_unique<Node>();
        plus->kind = Node::Plus;
        plus->args.push_back(std::move(first));
        while (Peek() == u'+') {
            ++m_pos;
            plus->args.push_back(Term(depth));
        }
        return plus;
    }

    std::unique_ptr<Node> Term(int depth) {
        // Parentheses and call arguments raise the depth; a long chain of "+" does not, because
        // Sum reads it in a loop.
        if (depth > kMaxDepth) Fail(QStringLiteral("ifade çok derin"));
        const QChar c = Peek();
        if (c == u'(') {
            ++m_pos;
            std::unique_ptr<Node> inner = Sum(depth + 1);
            if (Peek() != u')') Fail(QStringLiteral("\")\" bekleniyordu"));
            ++m_pos;
            return inner;
        }
        if (c == u'\'') return Text();
        // A minus sign is accepted only directly before a digit: "-5" is a number, while "- 5" and
        // "-A" are refused.
        if (IsDigit(m_pos) || (c == u'-' && IsDigit(m_pos + 1))) return Number();
        if (c.isLetter() || c == u'_') return NameOrCall(depth);
        Fail(c.isNull() ? QStringLiteral("ifade eksik") : QStringLiteral("beklenmeyen \"%1\"").arg(c));
    }

    std::unique_ptr<Node> Literal(const TQREvResult& value) {
        auto n = std::make_unique<Node>();
        n->value = value;
        return n;
    }

    std::unique_ptr<Node> Text() {
        QString s;
        // Starts after the opening quote. A doubled quote adds one quote and reading goes on, so
        // 'it''s' gives it's.
        for (++m_pos;; ++m_pos) {
            if (m_pos >= m_text.size()) Fail(QStringLiteral("metin kapanmadı"));
            if (m_text[m_pos] == u'\'') {
                if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == u'\'') {
                    s += u'\'';
                    ++m_pos;
                    continue;
                }
                ++m_pos;
                return Literal(TQREvResult::String(s));
            }
            s += m_text[m_pos];
        }
    }

    std::unique_ptr<Node> Number() {
        const qsizetype start = m_pos;
        if (m_text[m_pos] == u'-') ++m_pos;
        while (IsDigit(m_pos))
            ++m_pos;
        bool fraction = false;
        // The separator is taken only when a digit follows, so in "F(1, 5)" the comma stays for
        // the argument list.
        if (m_pos < m_text.size() && (m_text[m_pos] == u',' || m_text[m_pos] == u'.') && IsDigit(m_pos + 1)) {
            fraction = true;
            ++m_pos;
            while (IsDigit(m_pos))
                ++m_pos;
        }
        QString digits = m_text.mid(start, m_pos - start);
        digits.replace(u',', u'.');
        bool ok = false;
        // A whole number too large for qint64, such as 9223372036854775808, falls through and
        // becomes a double.
        if (!fraction) {
            const qint64 v = digits.toLongLong(&ok);
            if (ok) return Literal(TQREvResult::Int(v));
        }
        const double d = digits.toDouble(&ok); // digits and one "." only: no locale involved
        if (!ok) Fail(QStringLiteral("sayı okunamadı"));
        return Literal(TQREvResult::Double(d));
    }

    std::unique_ptr<Node> NameOrCall(int depth) {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && (m_text[m_pos].isLetterOrNumber() || m_text[m_pos] == u'_'))
            ++m_pos;
        const QString name = m_text.mid(start, m_pos - start);
        // Peek skips blanks, so "F (1)" is a call too. True and False are literals only when no
        // parenthesis follows.
        if (Peek() != u'(') {
            if (name.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return Literal(TQREvResult::Bool(true));
            if (name.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                return Literal(TQREvResult::Bool(false));
            auto n = std::make_unique<Node>();
            n->kind = Node::Name;
            n->name = name;
            return n;
        }
        ++m_pos;
        auto call = std::make_unique<Node>();
        call->kind = Node::Call;
        call->name = name;
        // The empty list is handled here because Sum requires a term; for the same reason "F(1;)"
        // is refused.
        if (Peek() == u')') {
            ++m_pos;
            return call;
        }
        while (true) {
            call->args.push_back(Sum(depth + 1));
            const QChar next = Peek();
            if (next != u')' && next != u';' && next != u',') Fail(QStringLiteral("\";\" veya \")\" bekleniyordu"));
            ++m_pos;
            if (next == u')') return call;
        }
    }

    const QString& m_text;
    qsizetype m_pos = 0;
};

bool IsNumber(const TQREvResult& r) {
    return r.Kind == TQREvResultType::resInt || r.Kind == TQREvResultType::resDouble;
}
long double NumberOf(const TQREvResult& r) {
    return r.Kind == TQREvResultType::resInt ? (long double)r.IntResult : r.DblResult;
}

// Integers stay integers unless the sum overflows; then it is formed again as a double, so
// 9223372036854775807 + 1 gives a double rather than wrapping round. Booleans cannot be added.
TQREvResult Add(const TQREvResult& a, const TQREvResult& b) {
    if (a.Kind == TQREvResultType::resString && b.Kind == TQREvResultType::resString)
        return TQREvResult::String(a.StrResult + b.StrResult);
    if (a.Kind == TQREvResultType::resInt && b.Kind == TQREvResultType::resInt) {
        qint64 sum = 0;
        if (!__builtin_add_overflow(a.IntResult, b.IntResult, &sum)) return TQREvResult::Int(sum);
    }
    if (IsNumber(a) && IsNumber(b)) return TQREvResult::Double(NumberOf(a) + NumberOf(b));
    return TQREvResult::Error();
}

// Built anew for each TQREvaluator::Value call, so the count of nested constants starts at zero.
struct Evaluation {
    const TQRFunctionLibrary& library;
    const TQREvaluator::TNameLookup& names;
    int constants = 0; // constants being evaluated, against one that names itself

    TQREvResult Value(const Node& n) {
        switch (n.kind) {
        case Node::Literal:
            return n.value;
        case Node::Plus: {
            TQREvResult sum = Value(*n.args[0]);
            // Adds from left to right and stops at the first error: 1+2+'a' makes 3, then fails on
            // the text.
            for (size_t i = 1; i < n.args.size() && sum.Kind != TQREvResultType::resError; ++i) {
                const TQREvResult b = Value(*n.args[i]);
                sum = b.Kind == TQREvResultType::resError ? b : Add(sum, b);
            }
            return sum;
        }
        case Node::Call: {
            QList<TQREvResult> args;
            for (const auto& a : n.args) {
                args << Value(*a);
                // The first argument in error becomes the result, and the function is not called.
                if (args.back().Kind == TQREvResultType::resError) return args.back();
            }
            return library.Call(n.name, args);
        }
        case Node::Name:
            return Name(n.name);
        }
        return TQREvResult::Error();
    }

    TQREvResult Name(const QString& name) {
        const QString constant = library.Constant(name);
        // A constant hides a report value of the same name. One with an empty expression counts as
        // absent, so the lookup is asked instead.
        if (!constant.isEmpty()) {
            // A constant defined by its own name is entered sixteen times, and the next attempt
            // ends in the error result instead of endless recursion.
            if (constants >= 16) return TQREvResult::Error();
            const std::unique_ptr<Node> root = Parser(constant).Parse(nullptr);
            if (!root) return TQREvResult::Error();
            ++constants;
            const TQREvResult r = Value(*root);
            --constants;
            return r;
        }
        if (names)
            if (const std::optional<TQREvResult> r = names(name)) return *r;
        return TQREvResult::Error();
    }
};

} // namespace

TQREvaluator::TQREvaluator(const TQRFunctionLibrary& Library) : m_library(Library) {}
// Defined here because destroying m_root needs the complete Node, which the header only declares.
TQREvaluator::~TQREvaluator() = default;

// A failed read also drops the expression prepared before, so Value then gives the error result.
bool TQREvaluator::Prepare(const QString& Expression, QString* Error) {
    m_root = Parser(Expression).Parse(Error);
    return m_root != nullptr;
}

TQREvResult TQREvaluator::Value(const TNameLookup& Names) const {
    if (!m_root) return TQREvResult::Error();
    Evaluation e{m_library, Names};
    return e.Value(*m_root);
}

// Walks the tree in reading order and keeps the first spelling: "F(A)+a" gives just A. Function
// names are left out, and the names inside a constant's own expression are not followed.
QStringList TQREvaluator::Names() const {
    QStringList names;
    const std::function<void(const Node&)> walk = [&](const Node& n) {
        if (n.kind == Node::Name && !names.contains(n.name, Qt::CaseInsensitive)) names << n.name;
        for (const auto& a : n.args)
            walk(*a);
    };
    if (m_root) walk(*m_root);
    return names;
}

// Replaces the expression prepared earlier, even when the new one does not read.
TQREvResult TQREvaluator::Calculate(const QString& Expression, const TNameLookup& Names) {
    return Prepare(Expression) ? Value(Names) : TQREvResult::Error();
}

QString ResultText(const TQREvResult& Result) {
    switch (Result.Kind) {
    case TQREvResultType::resString:
    case TQREvResultType::resError:
        return Result.StrResult;
    case TQREvResultType::resInt:
        return rtl::IntToStr(Result.IntResult);
    case TQREvResultType::resDouble:
        return rtl::FloatToStr(double(Result.DblResult));
    case TQREvResultType::resBool:
        return Result.BooResult ? QStringLiteral("True") : QStringLiteral("False");
    }
    return QString();
}

} // namespace report
