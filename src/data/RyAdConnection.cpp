/*
 * Wraps a database connection so that a connect on SQL Server turns on dirty reads, and the engine
 * version is fetched once and kept until disconnect. A timer tick can start a background thread
 * that opens a second connection from copies of the driver name and parameters and runs a small
 * query. A failure there calls OnConnectionLost; the thread reports its end through the busy flag.
 */
#include "data/RyAdConnection.h"

#include "platform/db/ADQuery.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/Program.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace data {

namespace {

const QString kMSSQL = QStringLiteral("MSSQL");
const QString kIB = QStringLiteral("IB");

} // namespace

// Shared by all connections and called from a probe's thread, so assign it before a probe can run;
// an empty function turns the reaction off.
std::function<void()> TRyAdConnection::OnConnectionLost = win::RestartProgram;

// At most one probe runs at a time; a finished one is joined before the next starts.
struct TRyAdConnection::ProbeThread {
    std::mutex lock;
    std::thread thread;
    std::atomic<bool> busy{false};
    // Swaps the handle out under the lock but joins outside it, so the mutex is not held while a
    // slow probe finishes. The probe's own thread, OnConnectionLost included, must not get here: a
    // thread cannot join itself.
    void joinAll() {
        std::thread running;
        {
            std::lock_guard<std::mutex> g(lock);
            running.swap(thread);
        }
        if (running.joinable()) running.join();
    }
};

TRyAdConnection::TRyAdConnection(vcl::TComponent* AOwner) : db::TADConnection(AOwner) {
    ConnSupply = false;
    FJvThread = std::make_unique<ProbeThread>();
    FConTestTimer = new vcl::TTimer(this);
    FConTestTimer->SetInterval(60000);
    FConTestTimer->OnTimer = [this](QObject*) { ConTestTimerTimer(); };
    FConTestTimer->SetEnabled(true);
}

TRyAdConnection::~TRyAdConnection() {
    // The timer goes first so that no tick can start another probe; the join then waits out a
    // running one, which still writes to busy inside FJvThread.
    delete FConTestTimer;
    FConTestTimer = nullptr;
    FJvThread->joinAll();
}

void TRyAdConnection::SetConnected(bool Value) {
    db::TADConnection::SetConnected(Value);
    if (!Value) {
        // The next connect may reach another server, so the cached version must not outlive a
        // disconnect.
        FDBEngineVersion.clear();
        return;
    }
    try {
        if (DriverName() == kMSSQL) {
            auto dirtyRead = [](db::TADTxOptions& o) {
                o.Isolation = db::xiReadCommitted;
                o.Isolation = db::xiDirtyRead;
            };
            dirtyRead(TxOptions());
            dirtyRead(DefaultTransaction()->Options());
            if (Transaction()) dirtyRead(Transaction()->Options());
            ExecSQL(QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED"));
        }
        DBEngineVersion();
    } catch (...) {
        // The connection stays: the error is reported to the caller.
        FDBEngineVersion.clear();
        throw;
    }
}

QString TRyAdConnection::DBEngineVersion() {
    // A blank answer does not count as cached, so the next call asks again; while disconnected no
    // query is sent.
    if (!FDBEngineVersion.trimmed().isEmpty() || !Connected()) return FDBEngineVersion;
    const QString driver = DriverName();
    QString sql;
    if (driver == kIB)
        sql = QStringLiteral("SELECT RDB$GET_CONTEXT('SYSTEM', 'ENGINE_VERSION') FROM RDB$DATABASE");
    else if (driver == kMSSQL)
        sql = QStringLiteral("SELECT CAST(SERVERPROPERTY('PRODUCTVERSION') AS VARCHAR(100))");
    else
        return FDBEngineVersion;
    FDBEngineVersion = ExecSQLScalar(sql).toString();
    return FDBEngineVersion;
}

QString TRyAdConnection::DialectEngineVersion() {
    if (!Connected()) Open();
    return DBEngineVersion();
}

bool TRyAdConnection::IsLocalServer(const QString& Server) {
    const QString s = Server.trimmed().toLower();
    if (s.isEmpty() || s == QLatin1String("localhost")) return true;
    const int dot = s.indexOf(QLatin1Char('.'));
    if (dot < 0) return false;
    static const QStringList local = {QStringLiteral("192"), QStringLiteral("127"), QStringLiteral("10"),
                                      QStringLiteral("54"),  QStringLiteral("172"), QStringLiteral("176")};
    // Only the text before the first dot decides: a server starting with "10." gives "10" and is
    // local, "db.example" gives "db" and is not.
    return local.contains(s.left(dot));
}

void TRyAdConnection::ConTestTimerTimer() {
    if (!ConnSupply || !Connected()) return;
    if (IsLocalServer(Params().Values(QStringLiteral("Server")))) return;
    const QString driver = DriverName();
    const QStringList params = Params().ToQStringList();
    if (FJvThread->busy) return; // the last probe has not answered yet
    // Must come before the lock below, since joinAll takes the same non-recursive mutex; assigning
    // to a std::thread that is still joinable would end the process.
    FJvThread->joinAll();
    FJvThread->busy = true;
    std::lock_guard<std::mutex> g(FJvThread->lock);
    FJvThread->thread = std::thread([driver, params, busy = &FJvThread->busy] {
        Probe(driver, params);
        *busy = false;
    });
}

void TRyAdConnection::WaitForProbe() {
    FJvThread->joinAll();
}

void TRyAdConnection::Probe(const QString& driverName, const QStringList& params) {
    bool lost = false;
    try {
        db::TADConnection con;
        con.SetDriverName(driverName);
        con.Params().AddStrings(params);
        con.Open();
        db::TADQuery q;
        q.SetConnection(&con);
        q.SQL().SetText(driverName.toUpper() == kMSSQL ? QStringLiteral("SELECT CURRENT_TIMESTAMP")
                                                       : QStringLiteral("SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE"));
        q.Open();
        (void)q.RecordCount();
    } catch (...) {
        lost = true;
    }
    if (lost && OnConnectionLost) {
        // An exception leaving a thread function would end the process, so the handler's errors
        // stop here.
        try {
            OnConnectionLost();
        } catch (...) {
        }
    }
}

} // namespace data
