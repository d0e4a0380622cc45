#pragma once
// Test certificates made by the openssl tool: a CA and a server certificate signed by it.

#include "HttpTestServer.h"

#include <QString>
#include <QStringList>

namespace testhttp {

struct TestCertificates {
    QString caFile;     // the CA certificate (PEM) that clients are to trust
    TlsIdentity server; // certificate and key for HttpTestServer
    bool ok() const { return !caFile.isEmpty(); }
};

// Writes a new CA and a server certificate for `hosts` (DNS names or IP addresses) into the folder `dir`,
// file names starting with `stem`. Empty names when the tool fails.
TestCertificates MakeTestCertificates(const QString& dir, const QString& stem = QStringLiteral("test"),
                                      const QStringList& hosts = {QStringLiteral("127.0.0.1"),
                                                                  QStringLiteral("localhost")});

// MakeTestCertificates made once per process and `stem`, kept in a temporary folder for the process's life.
const TestCertificates& SharedTestCertificates(const QString& stem,
                                               const QStringList& hosts = {QStringLiteral("127.0.0.1"),
                                                                           QStringLiteral("localhost")});

} // namespace testhttp
