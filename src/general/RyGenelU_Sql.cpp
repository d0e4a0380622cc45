// Query creation, direct SQL execution, scripts and the rewriting of grid statements for aggregates.

#include "general/RyGenelU.h"
#include "general/RyGenelU_Db.h"

#include "data/RyAdQuery.h"
#include "data/RyAdQuery_Dialect.h"
#include "data/RyIBQuery.h"
#include "platform/db/ADStoredProc.h"
#include "platform/db/IBDataSet.h"
#include "platform/db/IBSQL.h"
#include "platform/db/Script.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextFile.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/Screen.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <memory>

using namespace data;

namespace general {

namespace {

// The rewriting's view of a connection: the family's own connection answers itself; any other tells its
// driver and no engine version.
class DialectView : public IDialectConnection {
public:
    // The cast is done once here; a null m_family marks a plain connection, and both answers below
    // branch on it.
    explicit DialectView(db::TADConnection* c) : m_c(c), m_family(dynamic_cast<IDialectConnection*>(c)) {}
    QString DialectDriverName() const override { return m_family ? m_family->DialectDriverName() : m_c->DriverName(); }
    QString DialectEngineVersion() override { return m_family ? m_family->DialectEngineVersion() : QString(); }

private:
    // Borrowed, never freed here: the connection has to outlive the view.
    db::TADConnection* m_c;
    IDialectConnection* m_family;
};

// The lines of every list, each followed by the command end; the lists are emptied.
QStringList TakeScriptLines(const QList<rtl::TStringList*>& lists, const QString& commandEnd) {
    QStringList lines;
    for (rtl::TStringList* list : lists) {
        // A null list is skipped, so callers may pass optional lists without filtering them first.
        if (!list) continue;
        // The command end goes after each line, not after each list, so one list line has to hold
        // one whole statement: two lines with ";" as the end become two commands.
        for (int i = 0; i < list->Count(); ++i)
            lines << list->Strings(i) + commandEnd;
        // The lists are emptied before the script runs, so after a failed run the caller can't
        // repeat it from the same lists.
        list->Clear();
    }
    return lines;
}

// Reopens an InterBase data set on a new statement; true when it has rows.
bool ReopenIB(db::TIBQuery* query, const QString& sql) {
    // Shared by SQLCalistirIB2 and SQLCalistirIB4. A data set without a database or transaction
    // skips the matching preparation and goes straight to the reopening.
    db::TADConnection* database = query->Database();
    // The connection comes before the transaction, since a transaction can't start on a closed
    // connection.
    if (database && !database->Connected()) database->Open();
    if (db::TADTransaction* tr = query->Transaction(); tr && !tr->Active()) tr->StartTransaction();
    // The old result has to be closed before the statement text is exchanged.
    query->Close();
    query->SQL().SetText(sql);
    query->Open();
    // Stepping to the second row and back makes the data set fetch beyond the first row and still
    // leaves the caller on it. A unidirectional data set can't go back, so it is left where Open
    // put it.
    if (!query->UniDirectional) {
        query->Next();
        query->First();
    }
    return query->RecordCount() > 0;
}

} // namespace

// Turns a null connection into a database error the caller can show, and hands the pointer back so
// that the check fits inside an expression.
db::TADConnection* NeedConnection(db::TADConnection* connection) {
    if (!connection) throw rtl::EDatabaseError(QStringLiteral("Veritabanı bağlantısı verilmedi."));
    return connection;
}

// ---- query creation ----

TRyAdQuery* TRyGenelCmp::QueryCreate(db::TADConnection* Connection, const QString& Sql, bool UniDirectional,
                                     vcl::TComponent* AOwner) {
    // The component itself and null both mean no owner: the caller frees the query.
    vcl::TComponent* owner = AOwner == static_cast<vcl::TComponent*>(this) ? nullptr : AOwner;
    // Until release() the pointer frees the query, so a missing connection or a failing Open
    // leaves no half-built query behind.
    std::unique_ptr<TRyAdQuery> q(new TRyAdQuery(owner));
    q->SQL().SetText(Sql);
    q->UniDirectional = UniDirectional;
    // A forward-only query is set to fetch all its rows on opening instead of in portions.
    if (UniDirectional) q->FetchMode = db::fmAll;
    // The null check has to stay ahead of the next line, which dereferences Connection.
    q->SetConnection(NeedConnection(Connection));
    q->SetTransaction(Connection->Transaction());
    // A blank statement gives back a closed query that is already bound to its connection and
    // transaction; the caller sets the text and opens it.
    if (!Sql.trimmed().isEmpty()) q->Open();
    return q.release();
}

// Passing this as the owner means no owner, so the caller frees the result. The lock covers
// creating and opening the query, not the reading afterwards; being recursive, it may already be
// held by the same thread.
TRyAdQuery* TRyGenelCmp::QueryCreateT(db::TADConnection* Connection, const QString& Sql, bool UniDirectional) {
    std::lock_guard<std::recursive_mutex> lock(ThreadCriticalSec);
    return QueryCreate(Connection, Sql, UniDirectional, this);
}

// The query has no owner, so the caller deletes it. As in QueryCreate, a blank statement leaves it
// closed and an error while opening frees it.
TRyIBQuery* TRyGenelCmp::QueryCreateIB(db::TIBDatabase* Connection, const QString& Sql, bool UniDirectional) {
    std::unique_ptr<TRyIBQuery> q(new TRyIBQuery(nullptr));
    q->SQL().SetText(Sql);
    q->UniDirectional = UniDirectional;
    q->SetDatabase(Connection);
    q->SetTransaction(IBDefaultTransaction(Connection));
    if (!Sql.trimmed().isEmpty()) q->Open();
    return q.release();
}

// Picks the query class from the runtime type of the connection; the InterBase test comes first
// and wins if both would match. Null fails both casts and ends in the error below. The query is
// forward-only and belongs to the caller, because &g counts as no owner.
db::TADQuery* OpenReadQuery(TRyGenelCmp& g, vcl::TComponent* connection, const QString& sql) {
    if (auto* ib = dynamic_cast<db::TIBDatabase*>(connection)) return g.QueryCreateIB(ib, sql, true);
    if (auto* c = dynamic_cast<db::TADConnection*>(connection)) return g.QueryCreate(c, sql, true, &g);
    throw rtl::EDatabaseError(QStringLiteral("Connection is not defined"));
}

// ---- direct execution ----

QVariant TRyGenelCmp::SQLCalistir1(db::TADConnection* Connection, const QString& SQLStr, const QVariant& DefaultValue,
                                   bool ShowException, bool AExecSQL) {
    // The query lives only for this call, so the result leaves as a QVariant and never as a
    // reference to a field.
    TRyAdQuery q(nullptr);
    q.SetConnection(NeedConnection(Connection));
    if (!Connection->Connected()) Connection->Open();
    if (db::TADTransaction* tr = Connection->DefaultTransaction(); !tr->Active()) tr->StartTransaction();
    q.SQL().SetText(SQLStr);
    // No trimming: leading blanks take the "select" test.
    const QString lower = SQLStr.toLower();
    try {
        // The beginnings are tested before the word "select", because a writing statement may
        // contain it: "insert into A select * from B" has to be executed, not opened. AExecSQL
        // forces execution for statements the text test would open.
        if (lower.startsWith(QLatin1String("insert into")) || lower.startsWith(QLatin1String("delete from")) ||
            lower.startsWith(QLatin1String("update ")) || AExecSQL)
            q.ExecSQL();
        else if (lower.contains(QLatin1String("select")))
            q.Open();
        else
            q.ExecSQL();
    } catch (...) {
        // Without ShowException the error is dropped here: control goes on to the commit, and
        // DefaultValue comes back when no result is open.
        if (ShowException) {
            // The message is taken before the commit, whose own errors are dropped, so the caller
            // sees the failure of the statement.
            const QString message = vcl::ExceptionMessage(std::current_exception());
            IgnoreErrors([&] { TrsCommit(Connection); });
            throw rtl::Exception(message);
        }
    }
    // Reached after reads as well as writes, so the transaction started above is handed to
    // TrsCommit in both cases.
    TrsCommit(Connection);
    // A closed query, no columns, no rows and a null first column all end in DefaultValue; the
    // caller can't tell them apart.
    if (q.Active() && q.FieldCount() > 0 && !q.IsEmpty()) {
        const QVariant v = q.Fields()[0]->Value();
        if (v.isValid() && !v.isNull()) return v;
    }
    return DefaultValue;
}

// Reuses the caller's query and leaves it open on the new result; the return value tells whether
// there are rows. Errors reach the caller, unlike in SQLCalistirIB1.
bool TRyGenelCmp::SQLCalistir2(TRyAdQuery* Query, const QString& SQLStr) {
    // The connection is opened only on the way to starting the transaction; with none assigned, or
    // one already active, both steps are skipped.
    if (db::TADTransaction* tr = Query->Transaction(); tr && !tr->Active()) {
        if (tr->Connection() && !tr->Connection()->Connected()) tr->Connection()->Open();
        tr->StartTransaction();
    }
    Query->Close();
    Query->SQL().SetText(SQLStr);
    Query->Open();
    return Query->RecordCount() > 0;
}

QVariant TRyGenelCmp::SQLCalistirIB1(db::TIBSQL* IBSQL, const QString& SQLStr, const QVariant& DefaultValue,
                                     bool SonucuKapat, bool Commit) {
    // Starts as the default, so a failing statement, an empty result and a null value need no
    // branch of their own.
    QVariant result = DefaultValue;
    db::TADConnection* database = NeedConnection(IBSQL->Database());
    if (!database->Connected()) database->Open();
    // The statement's own transaction takes precedence over the default one. The same pointer is
    // committed below, so the commit hits the transaction that was started here.
    db::TADTransaction* tr = IBSQL->Transaction() ? IBSQL->Transaction() : database->DefaultTransaction();
    if (!tr->Active()) tr->StartTransaction();
    IBSQL->Close();
    IBSQL->SQL().SetText(SQLStr);
    // Errors of the statement and of the commit are dropped. The value is copied before the
    // commit, so it survives a failing commit; a failing statement skips the commit.
    IgnoreErrors([&] {
        IBSQL->ExecQuery();
        if (IBSQL->FieldCount() > 0 && !IBSQL->IsEmpty()) {
            const QVariant v = IBSQL->Fields()[0]->Value();
            if (v.isValid() && !v.isNull()) result = v;
        }
        if (Commit) TrsCommitIB(tr);
    });
    // With SonucuKapat false the statement stays open, and the caller can read further columns
    // from it and has to close it.
    if (SonucuKapat) IBSQL->Close();
    return result;
}

bool TRyGenelCmp::SQLCalistirIB2(TRyIBQuery* Query, const QString& SQLStr) {
    return ReopenIB(Query, SQLStr);
}

// Runs the statement through a temporary TIBSQL bound to Trs. Closing is not optional here, since
// the object ends with the call.
QVariant TRyGenelCmp::SQLCalistirIB3(db::TADTransaction* Trs, const QString& SQLStr, const QVariant& DefaultValue,
                                     bool Commit) {
    db::TIBSQL ibsql(this);
    ibsql.SetDatabase(Trs->DefaultDatabase());
    ibsql.SetTransaction(Trs);
    return SQLCalistirIB1(&ibsql, SQLStr, DefaultValue, true, Commit);
}

bool TRyGenelCmp::SQLCalistirIB4(db::TIBDataSet* DataSet, const QString& SQLStr) {
    return ReopenIB(DataSet, SQLStr);
}

// ---- scripts ----

namespace {

// "sqlquery2.txt" beside the executable, in the ANSI code page, when "sqldebug.txt" is there; the last
// script only. Errors are dropped.
void WriteScriptLog(const QString& folder, const QString& script) {
    // The marker file is looked up on every run, so logging can be switched on and off while the
    // program runs.
    if (!QFileInfo::exists(folder + QStringLiteral("sqldebug.txt"))) return;
    QString text;
    // Rebuilding the text line by line gives every line a CR LF ending, whatever ending it had.
    rtl::ForEachLine(script, [&text](QStringView line, QStringView) {
        text += line;
        text += QLatin1String("\r\n");
    });
    WriteOwnerOnlyFile(folder + QStringLiteral("sqlquery2.txt"), rtl::UnicodeToAnsi(text), false);
}

} // namespace

bool TRyGenelCmp::SQLCalistirScr(db::TADConnection* Connection, const QList<rtl::TStringList*>& List, bool Commit,
                                 const QString& CommandEndChar, bool CursorChange) {
    // A missing or closed connection is not opened here: the call returns false and the lists keep
    // their lines.
    if (!Connection || !Connection->Connected() || List.isEmpty()) return false;
    vcl::TWaitCursor cursor(CursorChange);
    if (db::TADTransaction* tr = Connection->DefaultTransaction(); !tr->Active()) tr->StartTransaction();
    db::TADScript script(this);
    script.Connection = Connection;
    script.EchoCommands = true;
    // Without macro expansion, characters that would mark a macro stay part of the statement text.
    script.MacroExpand = false;
    script.StopOnError = true;
    script.CommandSeparator = CommandEndChar;
    // The handler only records the error. It is raised after ExecuteAll has returned, so the text
    // has to live in the member shared by both places.
    script.OnError = [this](db::TADScript* s, const rtl::Exception& e) { FUpdateError = e.Message() + s->CallStack(); };
    const QStringList lines = TakeScriptLines(List, CommandEndChar);
    // A text left from an earlier script would otherwise make this run fail after it had
    // succeeded.
    FUpdateError.clear();
    DialectView dialect(Connection);
    // The script is converted as one text, after the command ends have been added.
    QString text = ConvertSQLDialect(&dialect, lines.join(QStringLiteral("\r\n")));
    // Put in front after the conversion, so the rewriting never sees it. It stops SQL Server from
    // reporting a row count for each statement.
    if (Connection->DriverName() == QLatin1String("MSSQL")) text = QStringLiteral("SET NOCOUNT ON;\r\n") + text;
    // A log that can't be written must not keep the script from running.
    IgnoreErrors([&] { WriteScriptLog(ProgramDizini(), text); });
    script.SQLScripts().SetText(text);
    script.ExecuteAll();
    // Raised before the commit, so a failed script is not committed here; its transaction is left
    // to the caller.
    if (!FUpdateError.isEmpty()) throw rtl::Exception(FUpdateError);
    if (Commit) TrsCommit(Connection);
    return true;
}

// Works like SQLCalistirScr, but on the given transaction, without the dialect conversion, and
// with a rollback of its own on failure.
bool TRyGenelCmp::SQLCalistirScrIB(db::TADTransaction* Trs, const QList<rtl::TStringList*>& List, bool Commit,
                                   const QString& CommandEndChar, bool CursorChange) {
    db::TADConnection* database = Trs ? Trs->DefaultDatabase() : nullptr;
    if (!database || !database->Connected() || List.isEmpty()) return false;
    vcl::TWaitCursor cursor(CursorChange);
    if (!Trs->Active()) Trs->StartTransaction();
    db::TADScript script(this);
    script.Connection = database;
    script.Transaction = Trs;
    script.CommandSeparator = CommandEndChar;
    script.OnError = [this](db::TADScript*, const rtl::Exception& e) { FUpdateError = e.Message(); };
    const QString text = TakeScriptLines(List, CommandEndChar).join(QStringLiteral("\r\n"));
    FUpdateError.clear();
    IgnoreErrors([&] { WriteScriptLog(ProgramDizini(), text); });
    script.SQLScripts().SetText(text);
    script.ExecuteAll();
    if (!FUpdateError.isEmpty()) {
        // The rollback follows the same flag as the commit: with Commit false the caller decides
        // about the transaction in both outcomes.
        if (Commit) TrsRollbackIB(Trs);
        throw rtl::Exception(FUpdateError);
    }
    if (Commit) TrsCommitIB(Trs);
    return true;
}

// Query has to carry its statement and parameter values already. Only on SQL Server is the work
// committed here; elsewhere the transaction stays open for the caller.
void TRyGenelCmp::ExecProc(TRyAdQuery* Query) {
    db::TADConnection* c = NeedConnection(Query->Connection());
    if (!c->Connected()) c->Open();
    if (db::TADTransaction* tr = c->DefaultTransaction(); !tr->Active()) tr->StartTransaction();
    Query->ExecSQL();
    if (DatabaseType == dbtSQLServer) TrsCommit(c);
}

db::TParam& TRyGenelCmp::ParamByName(db::TADStoredProc* Proc, const QString& ParamName) {
    // Callers use one name for all servers: "USERID" is looked up as "@USERID" on SQL Server and
    // unchanged elsewhere.
    return Proc->ParamByName(DatabaseType == dbtSQLServer ? QLatin1Char('@') + ParamName : ParamName);
}

void TRyGenelCmp::EmptyTempTable(db::TADConnection* Connection, const QString& TableName, qint64 UserId) {
    // Without a valid user number there is no table suffix or row filter to build, so nothing is
    // sent.
    if (UserId <= 0) return;
    // On SQL Server each user has a table of their own, which is dropped; elsewhere the table is
    // shared, and just the rows with this USERID go.
    const QString sql = DatabaseType == dbtSQLServer
                            ? QStringLiteral("DROP TABLE %1%2").arg(TableName, GetTableSuffix(UserId))
                            : QStringLiteral("DELETE FROM %1 WHERE USERID=%2").arg(TableName, QString::number(UserId));
    // SQLCalistir1 already drops errors of the statement itself; the outer guard also covers a
    // missing connection or a failed connect.
    IgnoreErrors([&] { SQLCalistir1(Connection, sql, 0, false, false); });
}

// ---- statements for aggregates ----

bool TRyGenelCmp::IsSQLFirst(const QString& SQLStr) const {
    // SKIP is a row limit too: a count without it would take the skipped rows.
    for (const char* mark : {" FIRST ", " SKIP ", " TOP ", "ROWS "})
        if (SQLStr.contains(QLatin1String(mark))) return true;
    return false;
}

// Edits the list in place so that an aggregate can be taken over it. A statement without a row
// limit loses its ordering and grouping lines; one with a limit is wrapped as a derived table, so
// that the aggregate sees just the limited rows.
QString TRyGenelCmp::QueryMathAyarlaBase(rtl::TStrings* SQLList) const {
    const QString text = SQLList->Text();
    const bool mssql = DatabaseType == dbtSQLServer;
    // The marks are matched in upper case only, and each server is tested for its own limiting
    // words.
    const bool limited = mssql ? text.contains(QLatin1String("TOP "))
                               : text.contains(QLatin1String("FIRST ")) || text.contains(QLatin1String("ROWS ")) ||
                                     text.contains(QLatin1String("SKIP "));
    if (!limited) {
        // Deletes the first matching line and then stops; a second match further down stays.
        auto deleteFirst = [SQLList](const std::function<bool(const QString&)>& test) {
            for (int i = 0; i < SQLList->Count(); ++i)
                if (test(SQLList->Strings(i))) {
                    SQLList->Delete(i);
                    return;
                }
        };
        // The clause has to start its line, in upper case and without indent, and stand on that
        // one line.
        deleteFirst([](const QString& l) { return l.left(8) == QLatin1String("ORDER BY"); });
        // With the grouping left in, the aggregate would give one row per group instead of one
        // total.
        deleteFirst([](const QString& l) { return l.left(8) == QLatin1String("GROUP BY"); });
        // The ordering line of the house layout ("DESC" as a word): a condition on a column such as
        // DESCRIPTION stays, or the aggregate would be taken over other rows.
        static const QRegularExpression desc(QStringLiteral("\\bDESC\\b"));
        deleteFirst([](const QString& l) { return desc.match(l).hasMatch(); });
    } else {
        SQLList->Insert(0, QStringLiteral("SELECT * FROM "));
        SQLList->Insert(1, QStringLiteral("( "));
        if (mssql && SQLList->Strings(SQLList->Count() - 1).startsWith(QLatin1String("ORDER BY")))
            SQLList->Delete(SQLList->Count() - 1);
        // SQL Server requires a name for a derived table.
        SQLList->Add(QStringLiteral(") MTH"));
    }
    return SQLList->Text();
}

void TRyGenelCmp::QueryMathAyarla(TRyAdQuery* Query) const {
    QueryMathAyarlaBase(&Query->SQL());
}

void TRyGenelCmp::QueryMathAyarlaIB(TRyIBQuery* Query) const {
    QueryMathAyarlaBase(&Query->SQL());
}

namespace {

void PrepareSum(db::TADQuery* SumQ, db::TADQuery* FilterQ, const QString& SelectSQL, const QString& EkSQL,
                const std::function<void()>& prepare) {
    SumQ->Close();
    SumQ->SQL().Assign(FilterQ->SQL());
    prepare();
    // Parameters arise from the statement text, so their values can be copied only after the text
    // is in place.
    SumQ->Params().AssignValues(FilterQ->Params());
    // SelectSQL replaces the whole first line and has to supply all that line held; for a wrapped
    // statement that includes the FROM before the bracket.
    if (SumQ->SQL().Count() > 0)
        SumQ->SQL().SetStrings(0, SelectSQL);
    else
        SumQ->SQL().Add(SelectSQL);
    // Added last, so for a wrapped statement it stands after ") MTH" and applies to the limited
    // rows, not to the inner statement.
    if (!EkSQL.trimmed().isEmpty()) SumQ->SQL().Add(EkSQL);
    SumQ->Open();
}

} // namespace

void TRyGenelCmp::SQLSUM(TRyAdQuery* SumQ, TRyAdQuery* FilterQ, const QString& SelectSQL, const QString& EkSQL) {
    PrepareSum(SumQ, FilterQ, SelectSQL, EkSQL, [&] { QueryMathAyarla(SumQ); });
}

void TRyGenelCmp::SQLSUMIB(TRyIBQuery* SumQ, TRyIBQuery* FilterQ, const QString& SelectSQL, const QString& EkSQL) {
    PrepareSum(SumQ, FilterQ, SelectSQL, EkSQL, [&] { QueryMathAyarlaIB(SumQ); });
}

QString TRyGenelCmp::GetQuerySelectSQL(TRyAdQuery* aQuery) const {
    QString out;
    for (db::TField* f : aQuery->Fields()) {
        // Calculated and lookup fields, and columns without a known origin, have no source column
        // to select.
        if (f->FieldKind() != db::fkData || f->Origin().trimmed().isEmpty()) continue;
        const QString& origin = f->Origin();
        // The part after the first dot is compared with the field name: origin "STOK.KOD" gives
        // "STOK.KOD" for a field KOD, and "STOK.KOD AS KODU" for a field KODU.
        const qsizetype dot = origin.indexOf(QLatin1Char('.'));
        const QString column = dot < 0 ? origin : origin.mid(dot + 1);
        out += origin;
        if (column != f->FieldName()) out += QStringLiteral(" AS ") + f->FieldName();
        out += QLatin1Char(',');
    }
    // Removes the last comma; on an empty text it does nothing, so a query without usable fields
    // gives an empty string.
    out.chop(1);
    return out;
}

void TRyGenelCmp::StringsVeriAktar(vcl::TComponent* Connection, const QString& SqlStr,
                                   const QList<rtl::TStrings*>& Strings, bool BosSatir) {
    // Opened before any list is cleared, so a failing statement leaves the lists as they were.
    std::unique_ptr<db::TADQuery> q(OpenReadQuery(*this, Connection, SqlStr));
    for (rtl::TStrings* list : Strings) {
        if (!list) continue;
        rtl::TStringsUpdate update(*list);
        list->Clear();
        // The blank entry comes first and shifts the rows by one: row 0 is then at index 1.
        if (BosSatir) list->Add(QString());
    }
    // Column n goes to list n. Surplus columns are ignored, surplus lists stay without rows, and a
    // null list skips its column.
    const int columns = std::min(int(Strings.size()), q->FieldCount());
    // Each row adds one entry to every list that has a column, so equal indexes belong to the same
    // row.
    for (q->First(); !q->Eof(); q->Next())
        for (int n = 0; n < columns; ++n)
            if (Strings[n]) Strings[n]->Add(q->Fields()[n]->AsString());
}

} // namespace general
