// Looking after the database server and the database: the Firebird client's version, the local server's
// installation folder, waiting for it to accept connections, installing the family's function libraries,
// index statistics and switches, the logged-in user for the audit objects, and the scrambling function.

#include "general/RyGenelU_Firebird.h"

#include "core/SystemSettings.h"
#include "general/RyGenelU.h"
#include "general/RyGenelU_DbSeam.h"
#include "general/RyGenelU_Forms.h"
#include "platform/db/ADConnection.h"
#include "platform/db/FirebirdService.h"
#include "platform/db/IBSQL.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StrCase.h"
#include "platform/rtl/TextFile.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win/DriveMap.h"
#include "platform/win/Process.h"
#include "platform/win/VersionInfo.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

namespace general {

namespace ops {

// Looks for a known release prefix anywhere in the text, so a version with leading characters such
// as "WI-V2.5.9" still passes. The closing dot ends the last number: "2.0.3." accepts
// "2.0.3.12981" but not "2.0.7.13318". An empty version matches nothing and gives false.
bool FirebirdClientSupported(const QString& version) {
    for (const char* known : {"2.0.3.", "2.1.", "2.5.", "3.0."})
        if (version.contains(QLatin1String(known))) return true;
    return false;
}

// Takes the attach and the pause as functions, so the retry rule here depends on neither a real
// server nor a real delay. Only a DriverError is handled; an exception of another type thrown by
// attach leaves the loop at once.
bool WaitForAttach(int maxTry, int delayMs, bool showError, const std::function<void()>& attach,
                   const std::function<void(int)>& wait) {
    for (int attempt = 1; attempt <= maxTry; ++attempt) {
        try {
            attach();
            return true;
        } catch (const db::DriverError& e) {
            const auto* service = dynamic_cast<const db::FbServiceError*>(&e);
            // Two signs count as a server that is still starting: "cannot attach" in the message,
            // in either letter case, or a service error that reports a network failure. Other
            // driver errors end the wait on the first attempt, since repeating would not change
            // them.
            const bool notUpYet = e.message().toLower().contains(QLatin1String("cannot attach")) ||
                                  (service && service->NetworkFailure());
            // There is no pause after the last attempt. With maxTry 3 and delayMs 500, attach runs
            // at most three times with two pauses, and the third failure goes on to the throw or
            // the false below.
            if (notUpYet && attempt < maxTry) {
                wait(delayMs);
                continue;
            }
            if (showError) throw rtl::Exception(e.message());
            return false;
        }
    }
    // Reached only when maxTry is below 1 and the loop never runs; in that case attach is not
    // called and nothing is thrown, even with showError set.
    return false;
}

// Recomputes the selectivity figures the optimizer uses; the indexes themselves are not rebuilt.
// The statement has to be built as text for each name because SET STATISTICS cannot take the index
// name as a variable. No filter is applied, so system indexes are included.
QString RebuildIndexStatisticsSql() {
    return QStringLiteral("EXECUTE BLOCK AS DECLARE VARIABLE INDEX_NAME varchar(31); BEGIN FOR SELECT RDB$INDEX_NAME "
                          "FROM RDB$INDICES INTO :INDEX_NAME DO EXECUTE STATEMENT 'set STATISTICS index ' || "
                          ":INDEX_NAME || ';'; END");
}

// Both variants collect index names from the system tables and run one ALTER INDEX for each. SQL
// Server switches with REBUILD or DISABLE, Firebird with ACTIVE or INACTIVE.
QString IndexSwitchSql(bool sqlServer, bool enabled) {
    // The table variable numbers its rows from 1 through the identity column, which lets the loop
    // fetch them by NUM without a cursor. @@ROWCOUNT has to be saved in @MAX straight after the
    // INSERT, because later statements overwrite it. Only nonclustered indexes are taken:
    // disabling a clustered one would make its table unreadable.
    if (sqlServer)
        return QStringLiteral(
                   "DECLARE @INDEXES TABLE( NUM INT IDENTITY(1,1) PRIMARY KEY CLUSTERED, TABLENAME NVARCHAR(255), "
                   "INDEXNAME NVARCHAR(255)) INSERT INTO @INDEXES(TABLENAME,INDEXNAME) SELECT SYS.OBJECTS.NAME "
                   "TABLENAME,SYS.indexes.NAME INDEXNAME FROM SYS.indexes JOIN SYS.OBJECTS ON SYS.indexes.OBJECT_ID = "
                   "SYS.OBJECTS.OBJECT_ID WHERE SYS.indexes.TYPE_DESC = 'NONCLUSTERED' AND SYS.OBJECTS.TYPE_DESC = "
                   "'USER_TABLE' DECLARE @MAX INT,@I INT; SET @MAX = @@ROWCOUNT; SET @I = 1; DECLARE @TBLNAME "
                   "NVARCHAR(255), @IDXNAME NVARCHAR(255), @SQL NVARCHAR(MAX); WHILE @I <= @MAX BEGIN SELECT "
                   "@TBLNAME = TABLENAME, @IDXNAME = INDEXNAME FROM @INDEXES WHERE NUM = @I ") +
               QStringLiteral("SELECT @SQL = N'ALTER INDEX ' + @IDXNAME + N' ON ' + @TBLNAME + ' %1 ';")
                   .arg(enabled ? QStringLiteral("REBUILD") : QStringLiteral("DISABLE")) +
               QStringLiteral("EXEC SP_SQLEXEC @SQL SET @I = @I + 1 END ");
    // Each row of the select is already a finished statement, for example "ALTER INDEX IX_A
    // INACTIVE;". System and unique indexes are left out; COALESCE makes a NULL flag count as 0,
    // so indexes whose flags were not filled in are still switched.
    return QStringLiteral("EXECUTE BLOCK AS DECLARE VARIABLE STMT VARCHAR(1000); BEGIN ") +
           QStringLiteral("FOR SELECT 'ALTER INDEX ' || RDB$INDEX_NAME || ' %1;' FROM RDB$INDICES ")
               .arg(enabled ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE")) +
           QStringLiteral("WHERE COALESCE(RDB$SYSTEM_FLAG,0)=0 AND COALESCE(RDB$UNIQUE_FLAG,0)=0 INTO :STMT DO "
                          "EXECUTE STATEMENT :STMT; END;");
}

// Builds the SQL that stores the user name where database code can read it for the current
// session. On Firebird this is a USER_SESSION context variable, which lasts as long as the
// connection, so a new connection needs the statement again.
QString AuditUserSql(bool sqlServer, const QString& userName) {
    if (!sqlServer)
        return QStringLiteral("SELECT RDB$SET_CONTEXT('USER_SESSION', 'USER_NAME', %1) FROM RDB$DATABASE")
            .arg(rtl::QuotedStr(userName));
    // The name is kept in a global temporary table with the session number in its name, for
    // example ##SESSION_INFO_57. A table with a single # would vanish as soon as the sp_executesql
    // that created it ended. A leftover table of the same number is dropped first, or the CREATE
    // would fail. The INSERT receives @USER as a parameter because dynamic SQL cannot see the
    // variables of the outer batch.
    const QStringList lines = {
        QStringLiteral("DECLARE @TNAME VARCHAR(32); "),
        QStringLiteral("DECLARE @SQL1 NVARCHAR(1000);"),
        QStringLiteral("DECLARE @USER NVARCHAR(32);"),
        QStringLiteral("SET @TNAME = '##SESSION_INFO_' + CAST(@@SPID AS VARCHAR); "),
        QStringLiteral("IF OBJECT_ID('tempdb..' + @TNAME) IS NOT NULL "),
        QStringLiteral("BEGIN"),
        QStringLiteral("SET @SQL1 = 'DROP TABLE ##SESSION_INFO_' + CAST(@@SPID AS VARCHAR);"),
        QStringLiteral("EXEC sp_executesql @SQL1;"),
        QStringLiteral("END"),
        QStringLiteral("SET @SQL1 = 'CREATE TABLE ##SESSION_INFO_' + CAST(@@SPID AS VARCHAR) + '(USER_NAME "
                       "NVARCHAR(32));';"),
        QStringLiteral("SET @USER = %1;").arg(rtl::QuotedStr(userName)),
        QStringLiteral("EXEC sp_executesql @SQL1;"),
        QStringLiteral("SET @SQL1 = 'INSERT INTO ##SESSION_INFO_' + CAST(@@SPID AS VARCHAR) + ' VALUES(@USER)';"),
        QStringLiteral("EXEC sp_executesql @SQL1, N'@USER NVARCHAR(32)', @USER;"),
    };
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

} // namespace ops

namespace {

// Sets only the port and the password; the remaining parameters keep the defaults of
// FbServiceParams.
db::FbServiceParams LocalServer(const QString& password) {
    db::FbServiceParams params;
    params.port = core::settings::FirebirdPort();
    params.password = password;
    return params;
}

// Same library: the target exists and has the same version; files without a version must have the same
// bytes as well.
bool SameLibrary(const QString& source, const QString& target) {
    // A missing target, or a folder of that name, counts as different and so leads to a copy.
    if (!QFileInfo(target).isFile()) return false;
    const QString version = win::FileVersionInfo(source).ProductVersion();
    if (version != win::FileVersionInfo(target).ProductVersion()) return false;
    // Equal, non-empty versions settle it without reading the files. When both versions are empty,
    // equality proves nothing, and the contents are compared below.
    if (!version.isEmpty()) return true;
    QFile a(source), b(target);
    // Sizes are compared before the contents are read, and a file that cannot be opened counts as
    // different.
    return a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && a.size() == b.size() &&
           a.readAll() == b.readAll();
}

// Reports nothing to the caller: an unreadable source simply leaves the target as it was.
void CopyOver(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = in.readAll();
    // Writes only when the whole source was read, so a short read cannot replace the target with a
    // truncated library.
    if (bytes.size() == in.size())
        rtl::TrySaveBytesToFile(target, bytes); // a failed copy shows in the check that follows
}

// Stops or starts the local server's service and waits for the service manager to end.
void ControlServerService(const QString& verb) {
    win::StartAndWait(core::settings::ServiceCommand(), {verb, core::settings::FirebirdServiceName()});
}

} // namespace

// Checks the version reported by the client library; the overload below does the work and also
// accepts a version given by the caller.
bool TRyGenelCmp::FirebirdSurumKontrol() {
    return FirebirdSurumKontrol(db::fbClientVersion());
}

// On an unsupported version it shows the version found, opens the setup notes from the program
// folder and returns false. It does not stop the program; that is left to the caller.
bool TRyGenelCmp::FirebirdSurumKontrol(const QString& ClientVersion) {
    if (ops::FirebirdClientSupported(ClientVersion)) return true;
    vcl::MessageBox(QStringLiteral("Uyumsuz firebird sürümü : \r\nKullanılan Sürüm : ") + ClientVersion +
                        QStringLiteral("\r\nGerekli Sürüm : 2.5.xxxx"),
                    QStringLiteral("Bilgi"), vcl::MB_OK);
    ShellExec(ProgramDizini() + QStringLiteral("FIREBIRD2KURULUM.TXT"), QString());
    return false;
}

// Asks the running server for its root folder, so the server must accept a service connection at
// this moment. Driver errors are passed on as EDatabaseError.
QString TRyGenelCmp::GetFirebirdPath(const QString& FBPassword) {
    db::FbServiceManager service;
    try {
        service.attach(LocalServer(FBPassword));
        QString root = service.rootDirectory();
        service.detach();
        // Callers append a folder name directly, as in "C:/Firebird/" + "UDF", so the result must
        // end in a slash.
        if (!root.endsWith(QLatin1Char('/'))) root += QLatin1Char('/');
        return root;
    } catch (const db::DriverError& e) {
        throw rtl::EDatabaseError(e.message());
    }
}

bool TRyGenelCmp::WaitForFirebird(const QString& FBPassword, int MaxTryNumber, int TryDelayMSec, bool ShowError) {
    // The wait text over the active form (else the host's main form) until the wait ends, however it ends.
    auto* active = dynamic_cast<vcl::TForm*>(QApplication::activeWindow());
    const TFormFiltreBusy busy(this, active ? active : HostForm(this), nullptr);
    db::FbServiceManager service;
    const db::FbServiceParams params = LocalServer(FBPassword);
    // Each attempt attaches and detaches again, so a successful wait leaves no service connection
    // open.
    return ops::WaitForAttach(
        MaxTryNumber, TryDelayMSec, ShowError,
        [&] {
            service.attach(params);
            service.detach();
        },
        [this](int ms) { RyDelay(ms); });
}

// The first file stands for the whole set: if it already matches the server's copy, none is
// copied. A normal return therefore means that the list was empty or the first library matches;
// refusal and a failed copy both end in Abort.
void TRyGenelCmp::FirebirdUDFKopyala(const QStringList& AFiles, const QString& FBPassword) {
    if (AFiles.isEmpty()) return;
    QStringList files;
    for (const QString& file : AFiles)
        files << win::LocalPath(file);
    // Must come before the service is stopped, because the path is obtained from the running
    // server.
    const QString udf = GetFirebirdPath(FBPassword) + QStringLiteral("UDF");
    const QString first = files.front();
    const QString target = udf + QLatin1Char('/') + QFileInfo(first).fileName();
    if (!SameLibrary(first, target)) {
        // An existing target may be loaded by the server, which would keep the file from being
        // replaced. Only then is the user asked and the service stopped; a first installation
        // copies without interruption.
        const bool inUse = QFileInfo::exists(target);
        if (inUse) {
            const QString question =
                _(QStringLiteral("Dikkat : Programı kullanmaya devam edebilmeniz için^MFirebird veritabanının "
                                 "kapatılıp yeniden açılması gerekiyor.^MFirebird veritabanına bağlı tüm işlemler "
                                 "kapatılacaktır.")) +
                QStringLiteral("\r\n") + _(QStringLiteral("Devam etmek istiyor musunuz?"));
            // Any answer but yes aborts before the service or a file has been touched.
            if (MesajYESNO(question, 0, int(vcl::MB_ICONQUESTION)) != vcl::IDYES) rtl::Abort();
            ControlServerService(QStringLiteral("stop"));
        }
        for (const QString& file : files)
            CopyOver(file, udf + QLatin1Char('/') + QFileInfo(file).fileName());
        if (inUse) ControlServerService(QStringLiteral("start"));
    }
    // Compares again after the copy, which is how a silent failure in CopyOver comes to light.
    // From here on the user is told the source and the target folder, and both are opened for
    // copying by hand.
    if (SameLibrary(first, target)) return;
    MesajBilgi(_(QStringLiteral("Dikkat : Programın çalışması için gerekli olan \"%s\" dosyası kopyalanamadı "
                                "(güvenlik seviyesi yazılımlarından kaynaklanabilir).^M"))
                       .replace(QLatin1String("%s"), QFileInfo(first).fileName()) +
                   _(QStringLiteral("Programın çalışmaya devam edebilmesi için aşağıdaki dosyayı belirtilen hedefe "
                                    "kopyalayınız.")) +
                   QStringLiteral("\r\n") + _(QStringLiteral("Kaynak Dosya")) + QStringLiteral(" : ") + first +
                   QStringLiteral("\r\n") + _(QStringLiteral("Hedef Klasör")) + QStringLiteral(" : ") + udf,
               MesajTipi, nullptr);
    ShellExec(udf, QString());
    ShellExec(QStringLiteral("explorer.exe"), QStringLiteral("/select,\"%1\"").arg(first)); // the file to copy
    rtl::Abort();
}

bool TRyGenelCmp::ReBuildIndexInFB(db::TADConnection* Connection) {
    // The block is Firebird syntax, so a SQL Server connection gets false, as does a null one.
    if (!Connection || dbseam::IsSqlServer(Connection)) return false;
    try {
        dbseam::ExecDirect(Connection, ops::RebuildIndexStatisticsSql());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Accepts either a statement object or a connection; null or an object of another class does
// nothing. The statement branch always uses the Firebird text, while a connection is asked which
// server it belongs to.
void TRyGenelCmp::DBIndexSetEnabled(QObject* ConnectionOrIBSQL, bool IndexEnabled) {
    if (auto* statement = qobject_cast<db::TIBSQL*>(ConnectionOrIBSQL)) {
        // Run in the statement's transaction, left open for its owner to commit; its errors are dropped.
        if (statement->Database())
            SQLCalistirIB1(statement, ops::IndexSwitchSql(false, IndexEnabled), QVariant(true), true, false);
        return;
    }
    auto* connection = qobject_cast<db::TADConnection*>(ConnectionOrIBSQL);
    if (!connection) return;
    dbseam::ExecDirect(connection, ops::IndexSwitchSql(dbseam::IsSqlServer(connection), IndexEnabled));
}

// Stores LoginUserName for this connection only, so it has to run after the login and again
// whenever the name or the connection changes.
void TRyGenelCmp::CreateAuditConstsOnDB(db::TADConnection* aConnection) {
    if (!aConnection) return;
    if (dbseam::IsSqlServer(aConnection))
        dbseam::ExecDirect(aConnection, ops::AuditUserSql(true, LoginUserName));
    else
        SQLCalistir1(aConnection, ops::AuditUserSql(false, LoginUserName), QVariant(), true, false);
}

// Runs the text through the database's ENDECRYPT function, which must be declared there. With no
// connection, or when an exception reaches this method, Value comes back unchanged.
QString TRyGenelCmp::EnDeCryptDB(db::TADConnection* Connection, const QString& Value, int Index) {
    if (!Connection) return Value;
    try { // the statement's errors are dropped by the call, a connection that cannot be made here
        return SQLCalistir1(Connection,
                            QStringLiteral("SELECT ENDECRYPT(%1,%2) FROM RDB$DATABASE")
                                .arg(rtl::QuotedStr(Value), QString::number(Index)),
                            Value, false, false)
            .toString();
    } catch (const std::exception&) {
        return Value;
    }
}

} // namespace general
