#pragma once
// Values that the family keeps as settings of the system: secrets, endpoints, marker names.
// Each comes from an environment variable when set, else from its default here. None is ever logged.

#include <QString>
#include <QStringList>

namespace core::settings {

// Built-in secret of the secret store: 0 socket-message password, 1 web-service production
// password, 2 web-service test password, 3 Vigenere key (18 characters; the store adds one control
// character). Empty for any other index.
QString Secret(int index);
// The control character added to secret 3 on lookup.
QChar CipherKeyTail();

// Name of the marker file beside the executable that switches the web service to its test endpoint.
QString TestMarkerName();

// Default of the portal API base address (an https address ending in "/").
QString PortalApiBase();

// Host names (each may carry ":port") of the customer web service's production and test endpoints.
QString ApiHost();
QString ApiTestHost();
// PEM file of extra CA certificates that HTTPS connections trust besides the system's; empty for none.
QString CaFile();
// Time-outs in milliseconds: a download with no data for this long fails; a web-service call ends.
int DownloadTimeoutMs();
int ApiTimeoutMs();

// SNTP servers of TUtils::GetInternetDate, in the order they are asked; each "host" or "host:port".
// MIRLET_SNTP_SERVERS separates them with ";" or ",".
QStringList SntpServers();
// Time-out of TUtils::StrGetHttp: the transfer ends after this long without data.
int HttpTextTimeoutMs();

} // namespace core::settings
