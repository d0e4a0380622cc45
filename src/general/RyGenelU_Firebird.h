#pragma once
// The rules of the component's Firebird and server maintenance that tests drive without the component:
// the supported client versions, the wait for the server, and the statements the maintenance runs.

#include <QString>
#include <functional>

namespace general::ops {

// The client library versions the family runs with: 2.0.3, 2.1, 2.5 and, for this build, 3.0.
bool FirebirdClientSupported(const QString& version);

// The wait for a server: up to `maxTry` calls of `attach` (none when maxTry is 0 or below). A failure that
// means the server is not up yet ("cannot attach" in its message, or no server reached at all) is tried
// again after `wait(delayMs)`, unless it was the last try; any other failure, and the last one, ends the
// wait: with `showError` as an rtl::Exception carrying the service's message, else as false.
bool WaitForAttach(int maxTry, int delayMs, bool showError, const std::function<void()>& attach,
                   const std::function<void(int)>& wait);

// The statement that recomputes the selectivity of every index (Firebird).
QString RebuildIndexStatisticsSql();
// The batch (SQL Server) or block (Firebird) that switches the non-unique indexes of the user tables.
QString IndexSwitchSql(bool sqlServer, bool enabled);
// The statement that records the logged-in user in the database session.
QString AuditUserSql(bool sqlServer, const QString& userName);

} // namespace general::ops
