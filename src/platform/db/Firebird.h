#pragma once
// Firebird helpers beyond the driver interface.

#include <QString>

namespace db {

// Creates a database file (embedded engine for a plain path, server for "host:path").
void fbCreateDatabase(const QString& path, const QString& user, const QString& password,
                      const QString& charset = QStringLiteral("UTF8"), int pageSize = 0);

// Makes sure the embedded engine can keep its lock files, and that SIGINT and SIGTERM end the program once the
// engine has closed its attachments (called before the first attach).
void fbPrepareEnvironment();
// Called after each attachment or creation, which starts the client library.
void fbLibraryStarted();

} // namespace db
