#pragma once
// The family's database connection: reads uncommitted data on SQL Server, reads and caches the server's
// engine version, and carries a connection supervision that is off unless ConnSupply is set.

#include "data/RyAdQuery_Dialect.h"
#include "platform/db/ADConnection.h"

#include <functional>
#include <memory>

namespace vcl {
class TTimer;
}

namespace data {

class TRyAdConnection : public db::TADConnection, public IDialectConnection {
    Q_OBJECT
public:
    explicit TRyAdConnection(vcl::TComponent* AOwner = nullptr);
    ~TRyAdConnection() override;

    // On SQL Server every connect sets dirty-read isolation again; every connect fills the version cache.
    // A connect whose own statements fail raises with the server's error; the connection stays connected.
    void SetConnected(bool Value) override;

    // The cached engine version; asked from the server once per connect ("3.0.x" on Firebird 3).
    Q_INVOKABLE QString DBEngineVersion();

    // Supervision switch: false at creation; nothing in the family sets it.
    bool ConnSupply = false;
    Q_INVOKABLE vcl::TTimer* ConTestTimer() const { return FConTestTimer; }
    // The timer's tick: starts the probe when ConnSupply is on, the connection is connected and its Server
    // is not local.
    Q_INVOKABLE void ConTestTimerTimer();
    // Waits for a running probe to end.
    Q_INVOKABLE void WaitForProbe();
    // True for a blank server, "localhost" and servers whose first part is 192, 127, 10, 54, 172 or 176;
    // a name without "." is not local.
    static bool IsLocalServer(const QString& Server);
    // Called on the probe's thread when the probe connection or its query fails. The default starts the
    // program's own executable again and ends the process.
    static std::function<void()> OnConnectionLost;

    QString DialectDriverName() const override { return DriverName(); }
    QString DialectEngineVersion() override;

private:
    static void Probe(const QString& driverName, const QStringList& params);

    QString FDBEngineVersion;
    vcl::TTimer* FConTestTimer = nullptr;
    struct ProbeThread;
    std::unique_ptr<ProbeThread> FJvThread;
};

} // namespace data
