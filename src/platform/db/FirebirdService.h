#pragma once
// The Firebird services manager of a server reached over TCP: attaching as an administrator, and the
// server's properties (its installation folder and version). The client library's own version too.

#include "platform/db/Driver.h"

#include <QString>

namespace db {

// A failure of the services API: the server's message lines and the first error code of its status.
class FbServiceError : public DriverError {
public:
    using DriverError::DriverError;
    // The server was not reached (nothing listens, the connection was refused or broke).
    bool NetworkFailure() const;
};

struct FbServiceParams {
    QString host = QStringLiteral("127.0.0.1");
    int port = 3050;
    QString user = QStringLiteral("sysdba");
    QString password;
};

class FbServiceManager {
public:
    FbServiceManager() = default;
    ~FbServiceManager();
    FbServiceManager(const FbServiceManager&) = delete;
    FbServiceManager& operator=(const FbServiceManager&) = delete;

    // Raises FbServiceError; no login prompt is ever shown.
    void attach(const FbServiceParams& params);
    void detach();
    bool attached() const { return m_handle != 0; }
    // The server's installation folder ($FIREBIRD) as it reports it.
    QString rootDirectory();
    // "LI-V3.0.11.33637 Firebird 3.0".
    QString serverVersion();

private:
    QString queryText(char item);
    unsigned int m_handle = 0;
};

// The product version of the client library as four numbers ("3.0.11.33637"), as the library's file carries it
// on Windows; empty when it tells none.
QString fbClientVersion();

} // namespace db
