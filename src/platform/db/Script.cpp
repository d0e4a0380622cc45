/*
 * Cuts a script into single statements and runs them in order on one connection. SplitScript walks
 * the text once, stepping over quotes and comments so that a terminator inside them ends nothing,
 * and records the line on which each statement starts. ExecuteAll splits the whole script before
 * running anything, then sends each statement through the transaction, ending it itself for plain
 * COMMIT and ROLLBACK. The statement being run is kept in m_current, from which CallStack
 * describes the place of an error.
 */
#include "platform/db/Script.h"

#include "platform/db/DataSet.h"

#include <QRegularExpression>
#include <algorithm>

namespace db {

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v';
}

// Position just after the comment that starts at i, or i when none starts there.
qsizetype skipComment(const QString& s, qsizetype i) {
    // A line comment takes its newline with it; a comment that is never closed runs to the end of
    // the text.
    if (s.mid(i, 2) == QLatin1String("--")) {
        const qsizetype nl = s.indexOf(u'\n', i);
        return nl < 0 ? s.size() : nl + 1;
    }
    if (s.mid(i, 2) == QLatin1String("/*")) {
        const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
        return end < 0 ? s.size() : end + 2;
    }
    return i;
}

// Position just after the quoted text or name that starts at i (doubled quotes stay inside).
qsizetype skipQuoted(const QString& s, qsizetype i) {
    const QChar q = s[i];
    for (qsizetype j = i + 1; j < s.size(); ++j) {
        if (s[j] != q) continue;
        // A doubled quote is stepped over as a pair: in 'it''s' the quotes at 3 and 4 are skipped
        // and the result is 7, just past the closing one. Unclosed text runs to the end.
        if (j + 1 < s.size() && s[j + 1] == q) {
            ++j;
            continue;
        }
        return j + 1;
    }
    return s.size();
}

// "SET TERM" followed by a blank, at i.
bool setTermAt(const QString& s, qsizetype i) {
    // \G ties the match to position i; without it the search would run on and find a later SET
    // TERM.
    static const QRegularExpression re(QStringLiteral("\\GSET\\s+TERM\\s"), QRegularExpression::CaseInsensitiveOption);
    return re.match(s, i).hasMatch();
}

} // namespace

std::vector<TScriptCommand> SplitScript(const QString& s, const QString& terminator) {
    QString term = terminator.isEmpty() ? QStringLiteral(";") : terminator;
    std::vector<TScriptCommand> out;
    // Line of a position, counted forward as the scan goes.
    qsizetype counted = 0;
    int line = 1;
    auto lineAt = [&](qsizetype pos) {
        for (; counted < pos; ++counted)
            if (s[counted] == u'\n') ++line;
        return line;
    };
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        // Between statements: blanks, comments and stray terminators.
        if (isBlank(s[i]) || s[i] == u';') {
            ++i;
            continue;
        }
        if (QStringView(s).mid(i).startsWith(term)) {
            i += term.size();
            continue;
        }
        if (const qsizetype c = skipComment(s, i); c != i) {
            i = c;
            continue;
        }
        if (setTermAt(s, i)) {
            qsizetype j = i + 3;
            while (j < n && isBlank(s[j]))
                ++j;
            j += 4; // TERM
            while (j < n && isBlank(s[j]))
                ++j;
            qsizetype k = j;
            // The new terminator ends at a blank or at the current terminator, so "SET TERM ^;"
            // yields "^". The k == j test lets its first character through even if the current
            // terminator starts there.
            while (k < n && !isBlank(s[k]) && (k == j || !QStringView(s).mid(k).startsWith(term)))
                ++k;
            const QString next = s.mid(j, k - j);
            // The directive itself is closed by the old terminator, so this search has to come
            // before term is replaced.
            const qsizetype end = s.indexOf(term, k);
            i = end < 0 ? n : end + term.size();
            if (!next.isEmpty()) term = next;
            continue;
        }
        const qsizetype start = i;
        bool code = false;
        qsizetype end = n;
        while (i < n) {
            // The terminator is left out of the text. A last statement without one keeps end at n
            // and is still returned.
            if (QStringView(s).mid(i).startsWith(term)) {
                end = i;
                i += term.size();
                break;
            }
            const QChar c = s[i];
            if (c == u'\'' || c == u'"') {
                i = skipQuoted(s, i);
                code = true;
            } else if (const qsizetype after = skipComment(s, i); after != i) {
                i = after;
            } else {
                if (!isBlank(c)) code = true;
                ++i;
            }
        }
        if (code) out.push_back(TScriptCommand{s.mid(start, end - start).trimmed(), lineAt(start)});
    }
    return out;
}

TADScript::TADScript(vcl::TComponent* AOwner) : vcl::TObjectComponent(AOwner) {}

TADScript::~TADScript() {
    Destroying();
}

QString TADScript::CallStack() const {
    if (m_current.Line <= 0) return QString();
    const QString first = m_current.Text.section(QLatin1Char('\n'), 0, 0).trimmed();
    // The statement text is inserted last, so that a "%1" or "%2" within it is not taken for a
    // placeholder.
    return QStringLiteral("\r\nLine %1: %2").arg(m_current.Line).arg(first);
}

// Returns true only if no statement raised an error. Without StopOnError the run continues past
// failures, and m_executed counts just the statements that succeeded.
bool TADScript::ExecuteAll() {
    m_executed = 0;
    m_current = TScriptCommand();
    if (!Connection) DatabaseError(QStringLiteral("Connection is not defined"), this);
    TADTransaction* tr = Transaction ? Transaction : Connection->DefaultTransaction();
    // The pattern must cover the whole statement, so "COMMIT RETAIN" does not match and is sent
    // like any other statement.
    static const QRegularExpression endWord(QStringLiteral("^(COMMIT|ROLLBACK)(\\s+WORK)?$"),
                                            QRegularExpression::CaseInsensitiveOption);
    bool ok = true;
    for (const TScriptCommand& cmd : SplitScript(m_script.Text(), CommandSeparator)) {
        // Set before the statement runs, so that an OnError handler can already call CallStack.
        m_current = cmd;
        if (EchoCommands && OnConsolePut) OnConsolePut(this, cmd.Text);
        try {
            const QRegularExpressionMatch m = endWord.match(cmd.Text);
            if (m.hasMatch()) {
                if (m.captured(1).compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0)
                    tr->Commit();
                else
                    tr->Rollback();
            } else {
                // No reconnection here: a script whose connection was lost must not go on in a new
                // transaction without the statements before.
                Connection->RunInTransaction(tr, [&](db::Transaction* h) {
                    auto st = Connection->Driver()->createStatement(h);
                    st->prepare(cmd.Text);
                    st->execute({});
                });
            }
            ++m_executed;
        } catch (const rtl::Exception& e) {
            ok = false;
            if (OnError) OnError(this, e);
            // Leaving here keeps m_current, so CallStack still names the failed statement after
            // the return; a run that reaches the end clears it.
            if (StopOnError) return false;
        }
    }
    m_current = TScriptCommand();
    return ok;
}

} // namespace db
