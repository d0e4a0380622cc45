// Codes, generators and record counts: keys drawn from server counters, counters read and set, running
// numbers, and the rows a query or a condition would return.

#include "general/RyGenelU.h"
#include "general/RyGenelU_Db.h"

#include "data/RyAdConnection.h"
#include "data/RyAdQuery.h"
#include "data/RyIBQuery.h"
#include "platform/db/IBDataSet.h"
#include "platform/db/IBSQL.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/StrCase.h"
#include "platform/rtl/StringList.h"

#include <QRegularExpression>
#include <limits>
#include <memory>
#include <vector>

using namespace data;

namespace general {

namespace {

// A server's number as a 32-bit integer; EConvertError for anything else.
int ToInt32(const QVariant& v) {
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        throw rtl::EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(v.toString()));
    return int(n);
}

struct Word {
    QString text; // upper-cased
    qsizetype pos;
};

// The words of a statement outside quoted texts and names, comments and parentheses, upper-cased.
std::vector<Word> TopLevelWords(const QString& s) {
    std::vector<Word> words;
    int depth = 0;
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = s[i];
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n && !(s[j] == c && (j + 1 >= n || s[j + 1] != c)))
                j += s[j] == c ? 2 : 1;
            i = j + 1;
        } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            const qsizetype nl = s.indexOf(u'\n', i);
            i = nl < 0 ? n : nl + 1;
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == u'(' || c == u')') {
            depth += c == u'(' ? 1 : -1;
            ++i;
        } else if (c.isLetter() || c == u'_') {
            qsizetype j = i;
            while (j < n && (s[j].isLetterOrNumber() || s[j] == u'_' || s[j] == u'$'))
                ++j;
            if (depth == 0) words.push_back({s.mid(i, j - i).toUpper(), i});
            i = j;
        } else {
            ++i;
        }
    }
    return words;
}

bool HasWord(const std::vector<Word>& words, const char* word) {
    for (const Word& w : words)
        if (w.text == QLatin1String(word)) return true;
    return false;
}

// Position of the first FROM of a line outside texts and parentheses; -1 when none.
qsizetype TopLevelFrom(const QString& line) {
    for (const Word& w : TopLevelWords(line))
        if (w.text == QLatin1String("FROM")) return w.pos;
    return -1;
}

// How the rows of a grid statement are counted: by replacing its select list (Rows), as groups under a
// constant select list (a top-level GROUP BY), or as a whole when the select list decides the rows (a
// top-level UNION or DISTINCT) or the first line has no FROM of its own (a select list over more than one
// line, a derived table).
enum class CountKind { Rows, Groups, Whole };

CountKind KindOfCount(const rtl::TStrings& lines) {
    if (lines.Count() == 0) return CountKind::Rows;
    const std::vector<Word> words = TopLevelWords(lines.Text());
    if (HasWord(words, "UNION") || HasWord(words, "DISTINCT")) return CountKind::Whole;
    const QString first = lines.Strings(0);
    const qsizetype from = TopLevelFrom(first);
    if (from < 0) return CountKind::Whole;
    const QString rest = first.mid(from + 4).trimmed();
    if (rest.isEmpty() || rest.startsWith(QLatin1Char('('))) return CountKind::Whole;
    return HasWord(words, "GROUP") ? CountKind::Groups : CountKind::Rows;
}

// Wraps the statement into a count of its rows.
void WrapCount(rtl::TStrings& lines) {
    lines.Insert(0, QStringLiteral("SELECT COUNT(*) FROM ("));
    lines.Add(QStringLiteral(") CNT"));
}

void DeleteLinesStartingWith(rtl::TStrings& lines, const char* head) {
    for (int i = lines.Count() - 1; i >= 0; --i)
        if (lines.Strings(i).left(8) == QLatin1String(head)) lines.Delete(i);
}

// The row-limit words right after SELECT ("FIRST 10 SKIP 5 ", "TOP (5) "), with the blank after them. A word
// is a limit only when a blank or a parenthesis follows it: "TOPLAM" or "FIRSTNAME" is a column.
QString RowLimitPrefix(const QString& line, qsizetype& selectListStart) {
    static const QRegularExpression re(
        QStringLiteral("^\\s*SELECT\\s+((?:(?:FIRST|SKIP|TOP)(?:\\s*\\([^)]*\\)|\\s+[^\\s(]+)\\s+(?:PERCENT\\s+)?)*)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(line);
    if (!m.hasMatch()) {
        selectListStart = -1;
        return QString();
    }
    selectListStart = m.capturedEnd(0);
    return m.captured(1);
}

// Replaces the select list of the first line (up to its FROM) by `list`, keeping SELECT and the row limit;
// false, changing nothing, when the first line has no select list of its own.
bool ReplaceSelectList(rtl::TStrings& lines, const QString& list) {
    if (lines.Count() == 0) return false;
    const QString first = lines.Strings(0);
    qsizetype listStart = -1;
    const QString limit = RowLimitPrefix(first, listStart);
    const qsizetype from = TopLevelFrom(first);
    if (listStart < 0 || from < listStart) return false;
    lines.SetStrings(0, QStringLiteral("SELECT ") + limit + list + QLatin1Char(' ') + first.mid(from));
    return true;
}

// Counts the statement's rows as a whole, or its groups (under a constant select list, as the derived table
// must name its columns).
void CountWhole(rtl::TStrings& lines, CountKind kind, bool limited) {
    if (!limited) DeleteLinesStartingWith(lines, "ORDER BY");
    if (kind == CountKind::Groups) ReplaceSelectList(lines, QStringLiteral("1 AS CNT_ROW"));
    WrapCount(lines);
}

} // namespace

// ---- keys ----

qint64 TRyGenelCmp::NewKodu(db::TADConnection* Connection, const QString& GeneratorName, int Step) {
    return DatabaseType == dbtSQLServer ? qint64(NewKoduMSSQL(Connection, Step, GeneratorName))
                                        : qint64(NewKoduFB(Connection, Step, GeneratorName));
}

int TRyGenelCmp::NewKoduFB(db::TADConnection* Connection, int Step, const QString& GenName) {
    try {
        return ToInt32(SQLCalistir1(
            Connection, QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE").arg(GenName, QString::number(Step)),
            -1, false, false));
    } catch (...) {
        return -1;
    }
}

int TRyGenelCmp::NewKoduMSSQL(db::TADConnection* Connection, int Step, const QString& GenName) {
    try {
        return ToInt32(SQLCalistir1(Connection,
                                    QStringLiteral("DECLARE @GEN_VALUE2 BIGINT EXECUTE SP_GEN_ID @GEN_NAME=%1,"
                                                   "@INCREMENT=%2,@GEN_VALUE=@GEN_VALUE2 OUTPUT SELECT @GEN_VALUE2")
                                        .arg(rtl::QuotedStr(GenName))
                                        .arg(Step),
                                    -1, false, false));
    } catch (...) {
        return -1;
    }
}

namespace {

// GEN_ID through a one-statement object on the transaction; a transaction that was not running is
// committed at the end, also on failure.
int DrawInterBaseKey(db::TADConnection* database, db::TADTransaction* transaction, int step, const QString& name) {
    if (!database || !transaction) return -1;
    const bool wasActive = transaction->Active();
    try {
        if (!wasActive) transaction->StartTransaction();
        db::TIBSQL sql(nullptr);
        sql.SetDatabase(database);
        sql.SetTransaction(transaction);
        sql.SQL().SetText(QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE").arg(name, QString::number(step)));
        sql.ExecQuery();
        const int key = ToInt32(sql.Fields()[0]->Value());
        if (!wasActive) transaction->Commit();
        return key;
    } catch (...) {
        if (!wasActive) IgnoreErrors([&] { transaction->Commit(); });
        return -1;
    }
}

} // namespace

int TRyGenelCmp::NewKoduFBIB(db::TIBDatabase* DataBase, db::TADTransaction* Transaction, int Step,
                             const QString& GenName) {
    return DrawInterBaseKey(DataBase, Transaction, Step, GenName);
}

void TRyGenelCmp::NewKoduField(db::TADConnection* Connection, db::TField* Field, const QString& GeneratorName) {
    if (Field->IsNull()) Field->SetAsFloat(double(NewKodu(Connection, GeneratorName, 1)));
}

void TRyGenelCmp::NewKoduFieldIB(db::TADTransaction* Transaction, db::TField* Field, const QString& GeneratorName) {
    if (Field->IsNull())
        Field->SetAsLargeInt(
            DrawInterBaseKey(Transaction ? Transaction->DefaultDatabase() : nullptr, Transaction, 1, GeneratorName));
}

QString TRyGenelCmp::NumaraUret(double Numara, int BasSay) const {
    const QString text = rtl::FloatToStr(Numara);
    return BasSay > 0 ? text.rightJustified(BasSay, QLatin1Char('0')) : text;
}

// ---- counters ----

int TRyGenelCmp::GeneratorGetValue(db::TADConnection* aConnection, const QString& aGenName) {
    const QString name = rtl::QuotedStr(aGenName);
    if (DatabaseType != dbtSQLServer)
        return ToInt32(SQLCalistir1(aConnection, QStringLiteral("SELECT GEN_VALUE FROM SP_GEN_ID(%1, 0)").arg(name), 0,
                                    true, false));
    SQLCalistir1(
        aConnection,
        QStringLiteral("DECLARE @GEN_VALUE2 BIGINT; EXEC SP_GEN_ID %1, 0, @GEN_VALUE = @GEN_VALUE2 OUTPUT").arg(name),
        0, true, false);
    const QString sql = GetMSSQLEngineVersion(aConnection) > msDBEngVrs2008
                            ? QStringLiteral("SELECT CAST(CURRENT_VALUE AS BIGINT) FROM sys.sequences WHERE NAME=%1")
                            : QStringLiteral("SELECT GEN_VALUE FROM GEN_IDT WHERE GEN_NAME=%1");
    return ToInt32(SQLCalistir1(aConnection, sql.arg(name), 0, true, false));
}

void TRyGenelCmp::GeneratorSetValue(db::TADConnection* aConnection, const QString& aGenName, const QString& aNewValue) {
    const QString value = QString::number(rtl::StrToInt64(aNewValue));
    const QString name = rtl::QuotedStr(aGenName);
    if (DatabaseType != dbtSQLServer) {
        SQLCalistir1(aConnection, QStringLiteral("SELECT GEN_VALUE FROM SP_GEN_ID(%1)").arg(name), 0, true, false);
        SQLCalistir1(aConnection, QStringLiteral("SET GENERATOR %1 TO %2").arg(aGenName, value), 0, true, false);
        return;
    }
    SQLCalistir1(
        aConnection,
        QStringLiteral("DECLARE @GEN_VALUE2 BIGINT; EXEC SP_GEN_ID %1, 0, @GEN_VALUE = @GEN_VALUE2 OUTPUT").arg(name),
        0, true, false);
    if (GetMSSQLEngineVersion(aConnection) > msDBEngVrs2008)
        SQLCalistir1(aConnection,
                     QStringLiteral("ALTER SEQUENCE %1 RESTART WITH %2; SELECT NEXT VALUE FOR %1").arg(aGenName, value),
                     0, true, false);
    else
        SQLCalistir1(aConnection, QStringLiteral("UPDATE GEN_IDT SET GEN_VALUE=%1 WHERE GEN_NAME=%2").arg(value, name),
                     0, true, false);
}

QString TRyGenelCmp::GeneratorSetValueStr(TRyAdConnection* aConnection, const QString& aTable, const QString& aBlKodu,
                                          const QString& aGenName) {
    if (DatabaseType != dbtSQLServer || GetMSSQLEngineVersion(aConnection) > msDBEngVrs2008) return QString();
    return QStringLiteral("UPDATE GEN_IDT SET GEN_VALUE=(SELECT MAX(COALESCE(%1,0)) FROM %2) WHERE GEN_NAME=%3")
        .arg(aBlKodu, aTable, rtl::QuotedStr(aGenName));
}

// ---- counts ----

namespace {

// "SELECT COUNT(k) FROM t WHERE c", WHERE left out for a blank condition or one that brings its own.
QString ConditionCount(const QString& table, const QString& key, const QString& condition) {
    const bool where = !condition.trimmed().isEmpty() &&
                       condition.trimmed().left(5).compare(QLatin1String("where"), Qt::CaseInsensitive) != 0;
    return QStringLiteral("SELECT COUNT(%1) FROM %2 %3%4")
        .arg(key, table, where ? QStringLiteral("WHERE ") : QString(), condition);
}

} // namespace

int TRyGenelCmp::KayitSayisiAl2(db::TADConnection* Connection, const QString& TableName, const QString& BlKoduName,
                                const QString& Sart, int ResultDefault) {
    try {
        return ToInt32(
            SQLCalistir1(Connection, ConditionCount(TableName, BlKoduName, Sart), ResultDefault, false, false));
    } catch (...) {
        return ResultDefault;
    }
}

int TRyGenelCmp::KayitSayisiAlIB2(db::TIBSQL* IBSQL, const QString& TableName, const QString& BlKoduName,
                                  const QString& Sart, int ResultDefault) {
    if (!IBSQL) return ResultDefault;
    try {
        return ToInt32(SQLCalistirIB1(IBSQL, ConditionCount(TableName, BlKoduName, Sart), ResultDefault, true, false));
    } catch (...) {
        return ResultDefault;
    }
}

namespace {

// Rewrites a copy of a grid statement into the count of its rows. `prepare` drops the ordering (or wraps a
// statement with a row limit); then the select line becomes the count over TableName, or, with a row limit,
// over the wrapped statement.
void CountStatement(rtl::TStrings& lines, const QString& TableName, const QString& Kod,
                    const std::function<void()>& prepare, const std::function<bool(const QString&)>& limited) {
    if (const CountKind kind = KindOfCount(lines); kind != CountKind::Rows) {
        CountWhole(lines, kind, limited(lines.Text()));
        return;
    }
    prepare();
    QString table = TableName, key = Kod;
    if (limited(lines.Text())) { // counted over the wrapped statement, whose names are not the table's
        table.clear();
        key = QStringLiteral("*");
    }
    const QString head = QStringLiteral("SELECT COUNT(%1) FROM %2").arg(key, table);
    if (lines.Count() > 0)
        lines.SetStrings(0, head);
    else
        lines.Add(head);
}

} // namespace

int TRyGenelCmp::KayitSayisiAl1(TRyAdQuery* Ds, const QString& TableName, const QString& Kod) {
    if (!Ds) return -1;
    try {
        TRyAdQuery q(nullptr);
        q.SetConnection(Ds->Connection());
        q.SetTransaction(Ds->Transaction());
        q.SQL().Assign(Ds->SQL());
        CountStatement(
            q.SQL(), TableName, Kod, [&] { QueryMathAyarla(&q); }, [this](const QString& s) { return IsSQLFirst(s); });
        q.Params().AssignValues(Ds->Params());
        q.Open();
        return ToInt32(q.Fields()[0]->Value());
    } catch (...) {
        return -1;
    }
}

int TRyGenelCmp::KayitSayisiAlIB1(db::TDataSet* Ds, const QString& TableName, const QString& Kod) {
    try {
        auto* source = dynamic_cast<db::TIBQuery*>(Ds);
        if (!source) return -1;
        db::TADConnection* database = source->Database();
        if (!database) return -1;
        auto q = std::make_unique<TRyIBQuery>(nullptr);
        q->SetDatabase(database);
        q->SetTransaction(source->Transaction() ? source->Transaction() : database->DefaultTransaction());
        q->SQL().Assign(source->SQL());
        CountStatement(
            q->SQL(), TableName, Kod, [&] { QueryMathAyarlaIB(q.get()); },
            [this](const QString& s) { return IsSQLFirst(s); });
        if (auto* ry = dynamic_cast<TRyIBQuery*>(Ds)) q->Params().AssignValues(ry->Params());
        q->Open();
        return ToInt32(q->Fields()[0]->Value());
    } catch (...) {
        return -1;
    }
}

QString TRyGenelCmp::KayitSayisiAlBase(const QString& SQLText, const QString& BlKoduField) const {
    if (SQLText.isEmpty()) return QString();
    rtl::TStringList lines;
    lines.SetText(SQLText);
    const bool mssql = DatabaseType == dbtSQLServer;
    const bool keepsOrder =
        mssql ? SQLText.contains(QLatin1String(" TOP "))
              : SQLText.contains(QLatin1String(" FIRST ")) || SQLText.contains(QLatin1String(" ROWS "));
    // An ORDER BY line without a row limit goes on both servers (SQL Server refuses it in a derived table).
    if (!keepsOrder && SQLText.contains(QLatin1String("ORDER BY"))) DeleteLinesStartingWith(lines, "ORDER BY");
    // The select list becomes the key column; the row limit stays.
    if (const CountKind kind = KindOfCount(lines); kind != CountKind::Rows || !ReplaceSelectList(lines, BlKoduField)) {
        CountWhole(lines, kind == CountKind::Rows ? CountKind::Whole : kind, keepsOrder);
        return lines.Text();
    }
    const qsizetype dot = BlKoduField.indexOf(QLatin1Char('.'));
    lines.Insert(0,
                 QStringLiteral("SELECT COUNT(CNT.%1) FROM (").arg(dot < 0 ? BlKoduField : BlKoduField.mid(dot + 1)));
    lines.Add(QStringLiteral(") CNT"));
    return lines.Text();
}

qint64 TRyGenelCmp::KayitSayisiAlIB3(db::TDataSet* Ds, const QString& BlKodu) {
    try {
        auto* source = dynamic_cast<db::TIBQuery*>(Ds);
        if (!source) return -1;
        const QString sql = KayitSayisiAlBase(source->SQL().Text(), BlKodu);
        if (sql.isEmpty()) return -1;
        TRyIBQuery q(this);
        q.SetDatabase(source->Database());
        q.SetTransaction(source->Transaction());
        q.SQL().SetText(sql);
        if (auto* ry = dynamic_cast<TRyIBQuery*>(Ds)) q.Params().AssignValues(ry->Params());
        q.Open();
        bool ok = false;
        const qint64 n = q.Fields()[0]->Value().toLongLong(&ok);
        return ok ? n : -1;
    } catch (...) {
        return -1;
    }
}

} // namespace general
