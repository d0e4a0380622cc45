#pragma once
// A Firebird 3 server of a test's own: the server program of the Debian package, started with a root folder
// made in a temporary folder (its configuration, its own security database with the SYSDBA password given,
// an empty UDF folder), listening on 127.0.0.1 at a free port. Nothing outside the temporary folder changes.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace fbtest {

class FirebirdServer {
public:
    explicit FirebirdServer(QString sysdbaPassword);
    ~FirebirdServer();
    FirebirdServer(const FirebirdServer&) = delete;
    FirebirdServer& operator=(const FirebirdServer&) = delete;

    // Prepares the root folder (once) and starts the server, waiting until it accepts connections. False,
    // with the reason in Error(), when the server program is missing or does not come up.
    bool Start();
    // Stops the server and waits for it to end; Start brings it back on the same port.
    void Stop();
    bool Running() const { return m_server.state() == QProcess::Running; }

    int Port() const { return m_port; }
    // The server's root folder as it reports it, with a trailing "/".
    QString Root() const { return m_dir.path() + QStringLiteral("/root/"); }
    const QString& Error() const { return m_error; }

private:
    bool Prepare();
    bool Isql(const QStringList& args, const QByteArray& input);
    QProcessEnvironment Environment() const;

    QString m_password;
    QTemporaryDir m_dir;
    QProcess m_server;
    int m_port = 0;
    bool m_prepared = false;
    QString m_error;
};

} // namespace fbtest
