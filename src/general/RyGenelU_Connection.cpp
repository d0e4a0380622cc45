// Database connection, transactions and server time of the general component.

#include "general/RyGenelU.h"
#include "general/RyGenelU_Db.h"

#include "core/UThreadStringList.h"
#include "data/RyAdConnection.h"
#include "data/RyAdQuery.h"
#include "platform/db/ADConnection.h"
#include "platform/db/ADTransaction.h"
#include "platform/db/IBDatabase.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/Screen.h"

#include <chrono>

using namespace data;

namespace general {

// Milliseconds of the steady clock, which a change of the system time does not move. The cast
// keeps the low 32 bits, so the value starts again from 0 after 2^32 ms, about 49.7 days; whoever
// compares two readings must allow for the later one being smaller.
quint32 SystemTickCount() {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    return quint32(quint64(ms.count()));
}

// Goes through the TADConnection side of the object, so the transaction returned is the one
// TrsCommit and TrsRollBack end when they are given the same connection.
db::TADTransaction* IBDefaultTransaction(db::TIBDatabase* database) {
    // The database's own transaction when none was given to it.
    return static_cast<db::TADConnection*>(database)->DefaultTransaction();
}

// ---- connection ----

void TRyGenelCmp::ConnectDatabase(db::TADConnection* SourceDB, db::TADConnection* DestDB, const QString& DatabaseName,
                                  bool Connected) {
    // The target is closed and its parameters emptied first, so nothing of an earlier connection
    // is left among the copied ones.
    DestDB->Close();
    DestDB->Params().Clear();
    DestDB->Params().AddStrings(SourceDB->Params());
    // Must follow the copy: the source's own "Database" entry came along with it and is replaced
    // here.
    DestDB->Params().SetValues(QStringLiteral("Database"), DatabaseName);
    DestDB->SetDriverName(SourceDB->DriverName());
    try {
        DestDB->SetConnected(Connected);
    } catch (const rtl::Exception& e) {
        // The new text names the database and keeps the driver's message on a second line. Only
        // the connect itself is covered; an error from starting the transaction below passes on
        // unchanged.
        throw rtl::Exception(_(QStringLiteral("Veritabanı")) + QStringLiteral(" : ") + DatabaseName + QLatin1Char(' ') +
                             _(QStringLiteral("Bağlantısı Başarısız!")) + QStringLiteral("\r\n") + e.Message());
    }
    // A caller that asked for a connection gets it with a running transaction; with Connected
    // false the target is only set up.
    if (Connected && !DestDB->DefaultTransaction()->Active()) DestDB->DefaultTransaction()->StartTransaction();
}

// The variant for worker threads: it takes its settings from thread-safe lists instead of a live
// source connection. The lock is held until the connection is open, so threads connect one after
// another, and an error reaches the caller without the added database name.
void TRyGenelCmp::ConnectDatabaseT(core::TThreadStringList* SourceDBParams, core::TThreadStringList* StrParams,
                                   db::TADConnection* DestDB, const QString& DatabaseName, bool Connected) {
    std::lock_guard<std::recursive_mutex> lock(ThreadCriticalSec);
    DestDB->Close();
    DestDB->Params().Clear();
    DestDB->Params().SetText(SourceDBParams->Text());
    DestDB->Params().SetValues(QStringLiteral("Database"), DatabaseName);
    // The driver name comes from the second list, not from the connection parameters copied above.
    DestDB->SetDriverName(StrParams->GetValue(QStringLiteral("DriverName")));
    DestDB->SetConnected(Connected);
    if (Connected && !DestDB->DefaultTransaction()->Active()) DestDB->DefaultTransaction()->StartTransaction();
}

// The transaction belongs to the database's owner, not to the caller, and is returned without
// being started. Its parameters make it read the latest committed version of a row, and make a
// lock conflict fail at once instead of waiting.
db::TADTransaction* TRyGenelCmp::CreateTransactionIB(db::TIBDatabase* aConnection) {
    auto* tr = new db::TADTransaction(aConnection->Owner());
    tr->SetDefaultDatabase(aConnection);
    tr->Params().SetText(QStringLiteral("read_committed\r\nrec_version\r\nnowait\r\n"));
    return tr;
}

// Asks the connection object itself where it can tell, and otherwise queries Firebird's system
// context inside the database's default transaction. A null pointer or another component type
// fails both casts and gives an empty string.
QString TRyGenelCmp::GetDBEngineVersion(vcl::TComponent* Connection) {
    if (auto* c = dynamic_cast<TRyAdConnection*>(Connection)) return c->DBEngineVersion();
    if (auto* ib = dynamic_cast<db::TIBDatabase*>(Connection))
        return SQLCalistirIB3(IBDefaultTransaction(ib),
                              QStringLiteral("SELECT RDB$GET_CONTEXT('SYSTEM', 'ENGINE_VERSION') FROM RDB$DATABASE;"),
                              QString(), false)
            .toString();
    return QString();
}

// The major number is the text before the first dot: "14.0.1000" gives 14. A version without a
// dot, an empty one or one that is not a number there gives 0.
int TRyGenelCmp::GetMSSQLEngineVersionInt(vcl::TComponent* aConnection) {
    const QString version = GetDBEngineVersion(aConnection);
    const qsizetype dot = version.indexOf(QLatin1Char('.'));
    return dot < 0 ? 0 : rtl::StrToIntDef(version.left(dot), 0);
}

TMSSQLDBEnginge TRyGenelCmp::GetMSSQLEngineVersion(vcl::TComponent* aConnection) {
    const int major = GetMSSQLEngineVersionInt(aConnection);
    // This range is tested before the switch, so majors 15 to 20 share one value. Below 9, above
    // 20, and the 0 of an unreadable version all end in msDBEngVrsOther.
    if (major >= 15 && major <= 20) return msDBEngVrs2017Over;
    switch (major) {
    case 9:
        return msDBEngVrs2005;
    case 10:
        return msDBEngVrs2008;
    case 11:
        return msDBEngVrs2012;
    case 12:
        return msDBEngVrs2014;
    case 13:
        return msDBEngVrs2016;
    case 14:
        return msDBEngVrs2017;
    default:
        return msDBEngVrsOther;
    }
}

// On SQL Server user 17 gives "_17"; with other databases the suffix is empty and the table name
// stays as it is.
QString TRyGenelCmp::GetTableSuffix(qint64 UserId) const {
    return DatabaseType == dbtSQLServer ? QLatin1Char('_') + QString::number(UserId) : QString();
}

// ---- transactions ----

void TRyGenelCmp::TrsCommit(db::TADConnection* Connection) {
    // no connection: no transaction to end (callers rely on this inside their own error handling)
    if (!Connection) return;
    db::TADTransaction* tr = Connection->DefaultTransaction();
    if (!tr->Active()) return;
    // On Firebird the retaining commit leaves the transaction active for the next statements.
    // Elsewhere the commit ends it, which is why SaveInOneTransaction checks for an active
    // transaction and starts one when needed.
    if (DatabaseType == dbtFirebird)
        tr->CommitRetaining();
    else
        tr->Commit();
}

// Does nothing without a connection or an active transaction, so error handlers may call it at any
// point. Unlike TrsCommit it uses the retaining form for every database type.
void TRyGenelCmp::TrsRollBack(db::TADConnection* Connection) {
    if (!Connection) return;
    db::TADTransaction* tr = Connection->DefaultTransaction();
    if (tr->Active()) tr->RollbackRetaining();
}

// The pair for a transaction held directly, such as one from CreateTransactionIB. Both calls keep
// it active afterwards and ignore a null or inactive one.
void TRyGenelCmp::TrsCommitIB(db::TADTransaction* Trs) {
    if (Trs && Trs->Active()) Trs->CommitRetaining();
}

void TRyGenelCmp::TrsRollbackIB(db::TADTransaction* Trs) {
    if (Trs && Trs->Active()) Trs->RollbackRetaining();
}

namespace {

// Applies the queries' cached edits and runs the lists in the connection's transaction, committing when
// asked. The edits are marked as saved only after that commit (and not at all without `markSaved`): an
// error up to then leaves them pending, the first query in edit state, and the transaction rolled back.
void SaveInOneTransaction(TRyGenelCmp& g, db::TADConnection* Connection, const QList<TRyAdQuery*>& Query,
                          const QList<rtl::TStringList*>& SQLList, bool CursorChange, bool Commit, bool markSaved) {
    if (CursorChange) vcl::SetScreenCursor(vcl::crFamilyWait);
    try {
        db::TADTransaction* tr = Connection->DefaultTransaction();
        // Started only when none is active, so work the caller already did in this transaction is
        // committed or rolled back together with these edits.
        if (!tr->Active()) tr->StartTransaction();
        // Null, closed and unchanged queries are skipped. ApplyUpdates returns the number of rows
        // that failed, with -1 setting no limit on them; a single failed row stops the whole save.
        for (TRyAdQuery* q : Query)
            if (q && q->Active() && q->UpdatesPending() && q->ApplyUpdates(-1) > 0)
                throw rtl::Exception(q->GetLastError());
        // The lists run after the edits, so their statements already see the rows written above.
        g.SQLCalistirScr(Connection, SQLList, false, QStringLiteral(";"), false);
        if (Commit) g.TrsCommit(Connection);
        // Has to stay behind the commit: CommitUpdates drops the pending state, and a commit that
        // failed afterwards would leave nothing to save again.
        if (markSaved)
            for (TRyAdQuery* q : Query)
                if (q && q->Active()) q->CommitUpdates();
        if (CursorChange) vcl::SetScreenCursor(vcl::crDefault);
    } catch (...) {
        // Whatever was thrown leaves here as an rtl::Exception with the same text, so callers have
        // one type to catch.
        const QString message = vcl::ExceptionMessage(std::current_exception());
        if (CursorChange) vcl::SetScreenCursor(vcl::crDefault);
        // The rollback of a lost connection fails too; the first error is the one to tell.
        IgnoreErrors([&] { g.TrsRollBack(Connection); });
        TRyAdQuery* first = Query.isEmpty() ? nullptr : Query.first();
        if (first && first->Active() && first->UpdatesPending()) IgnoreErrors([&] { first->Edit(); });
        throw rtl::Exception(message);
    }
}

} // namespace

void TRyGenelCmp::TrsCommitA(db::TADConnection* Connection, const QList<TRyAdQuery*>& Query,
                             const QList<rtl::TStringList*>& SQLList, bool CursorChange, bool Commit) {
    SaveInOneTransaction(*this, Connection, Query, SQLList, CursorChange, Commit, true);
}

// Takes over the lists and deletes them whether the save succeeds or throws. They must therefore
// come from new, appear once each and not be used afterwards; the queries stay with the caller.
void TRyGenelCmp::TrsCommitA1(db::TADConnection* Connection, const QList<TRyAdQuery*>& Query,
                              const QList<rtl::TStringList*>& SQLList, bool CursorChange, bool Commit) {
    auto freeLists = [&] {
        for (rtl::TStringList* list : SQLList)
            delete list;
    };
    try {
        TrsCommitA(Connection, Query, SQLList, CursorChange, Commit);
    } catch (...) {
        freeLists();
        throw;
    }
    freeLists();
}

void TRyGenelCmp::TrsCommitB(db::TADConnection* Connection, const QList<TRyAdQuery*>& Query,
                             const QList<rtl::TStringList*>& SQLList, db::TADConnection* MhConnection,
                             rtl::TStringList* MhList) {
    vcl::SetScreenCursor(vcl::crFamilyWait);
    try {
        // The edits stay pending until the first database has committed them: a failure before that leaves
        // them to be saved again, one after it (in the second database) must not.
        SaveInOneTransaction(*this, Connection, Query, SQLList, false, false, false);
        // The second database runs its list but does not commit yet, so an error in its statements
        // can still undo both sides.
        if (MhConnection && MhConnection->Connected()) TrsCommitA(MhConnection, {}, {MhList}, false, false);
        // From here the order matters: the first database commits, its edits are marked as saved,
        // and only then the second one commits.
        TrsCommit(Connection);
        for (TRyAdQuery* q : Query)
            if (q && q->Active()) q->CommitUpdates();
        if (MhConnection) TrsCommit(MhConnection);
        vcl::SetScreenCursor(vcl::crDefault);
    } catch (...) {
        const QString message = vcl::ExceptionMessage(std::current_exception());
        vcl::SetScreenCursor(vcl::crDefault);
        // The plain rollback ends the first transaction instead of retaining it. Each clean-up
        // step is shielded separately, so a failing one neither stops the next nor hides the first
        // error.
        IgnoreErrors([&] {
            db::TADTransaction* tr = Connection->DefaultTransaction();
            if (tr->Active()) tr->Rollback();
        });
        TRyAdQuery* first = Query.isEmpty() ? nullptr : Query.first();
        if (first && first->Active()) IgnoreErrors([&] { first->Edit(); });
        if (MhConnection) IgnoreErrors([&] { TrsRollBack(MhConnection); });
        throw rtl::Exception(message);
    }
}

// Drops the cached edits of the open queries; nothing is sent to a database here.
void TRyGenelCmp::TrsRollbackA(const QList<TRyAdQuery*>& Query) {
    for (TRyAdQuery* q : Query)
        if (q && q->Active()) q->CancelUpdates();
}

// ---- server time ----

double TRyGenelCmp::GetServerDate(vcl::TComponent* Connection) {
    QString sql = QStringLiteral("SELECT CURRENT_TIMESTAMP");
    // Firebird does not accept a SELECT without FROM; RDB$DATABASE has exactly one row, so one
    // value comes back.
    if (DatabaseType == dbtFirebird) sql += QStringLiteral(" FROM RDB$DATABASE");
    try {
        QVariant value;
        // Tested first because such a database can be used as a TADConnection too, as
        // IBDefaultTransaction does, and would otherwise take the second branch.
        if (auto* ib = dynamic_cast<db::TIBDatabase*>(Connection))
            value = SQLCalistirIB3(IBDefaultTransaction(ib), sql, 0, false);
        else if (auto* c = dynamic_cast<db::TADConnection*>(Connection))
            value = SQLCalistir1(c, sql, 0, false, false);
        else
            return 0;
        return db::toDateTime(value);
    } catch (...) {
        return 0;
    }
}

// May be called again: the timer is created once and then only set up anew. Without Master_DB the
// timer runs, but ServerTimerTimer returns at once.
void TRyGenelCmp::ServerTarihCreate() {
    if (!ServerTimer) ServerTimer = new vcl::TTimer(this);
    ServerTimer->OnTimer = [this](QObject*) { ServerTimerTimer(); };
    ServerTimer->SetEnabled(false);
    ServerTimer->SetInterval(1000);
    ServerTimer->SetEnabled(true);
    // The tick base and ServerDate belong together, since each tick adds the time passed since the
    // base to the date.
    BaslangicSure = TickCount();
    if (Master_DB) ServerDate = GetServerDate(Master_DB);
}

void TRyGenelCmp::ServerTarihSet(double ADateTime) {
    const bool enabled = ServerTimer && ServerTimer->Enabled();
    if (ServerTimer) ServerTimer->SetEnabled(false);
    // One less than the current tick, so a timer event in the same millisecond still finds a later
    // tick. At tick 5000 the base is 4999 and 1 ms is added; with equal values the date just set
    // would be replaced by the server's.
    BaslangicSure = TickCount() - 1;
    ServerDate = ADateTime;
    if (ServerTimer) ServerTimer->SetEnabled(enabled);
}

void TRyGenelCmp::ServerTimerTimer() {
    if (!Master_DB) return;
    const quint32 now = TickCount();
    // Adds the time really passed, not the nominal second, so late ticks lose nothing: 1500 ms add
    // 1500 / 86400000 of a day. When the counter has started again from 0, or has not moved, the
    // difference is no use and the server is asked.
    if (now > BaslangicSure)
        ServerDate += double(now - BaslangicSure) / rtl::MSecsPerDay;
    else
        ServerDate = GetServerDate(Master_DB);
    BaslangicSure = now;
}

// Splits a day number with GetTime below: 45000.75 has the date 45000 and the time 0.75, which is
// 18:00.
double TRyGenelCmp::GetDate(double Tarih) const {
    return rtl::DateOf(Tarih);
}

double TRyGenelCmp::GetTime(double Tarih) const {
    return rtl::TimeOf(Tarih);
}

double TRyGenelCmp::GetLastTime() const {
    return rtl::EncodeTime(23, 59, 59, 59);
}

} // namespace general
