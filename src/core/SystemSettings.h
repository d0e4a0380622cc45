#pragma once
// Values that the family keeps as settings of the system: folders, secrets, endpoints, addresses, marker
// names. Each comes from an environment variable when set, else from its default here; nothing else of the
// program reads the environment. None is ever logged.
// The platform layers, below this one, read their own settings through one named function each:
// MIRLET_REGISTRY (win::RegistryStorePath), MIRLET_DRIVES (win::DriveMap::FromEnvironment) and
// MIRLET_CA_FILE (net::CaFile). README.md lists every setting.

#include <QString>
#include <QStringList>

namespace core::settings {

// MIRLET_HOME: the program folder that stands in for the executable's; empty when not set.
QString HomeFolder();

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
// Time-outs in milliseconds: a download with no data for this long fails; a web-service call ends.
int DownloadTimeoutMs();
int ApiTimeoutMs();

// SNTP servers of TUtils::GetInternetDate, in the order they are asked; each "host" or "host:port".
// MIRLET_SNTP_SERVERS separates them with ";" or ",".
QStringList SntpServers();
// Time-out of TUtils::StrGetHttp: the transfer ends after this long without data.
int HttpTextTimeoutMs();
// Connect time-out of the general component's form posts and virtual PBX calls.
int HttpConnectTimeoutMs();

// The maker's web site, knowledge base and download-counter site, without a trailing "/".
QString WebSite();
QString KnowledgeBaseSite();
QString CounterSite();
// The Control Panel server address offered when settings.ini names none.
QString DefaultControlPanelAddress();

// MIRLET_TEST_MESSAGES=stdout: the program writes its message boxes to standard output instead of showing
// them (tests that run the program read them there).
bool TestMessagesToStdout();
// MIRLET_STARTUP_CHECK: "report" has the program write what its start-up installed and end; "paint" has it write
// "painted" and end once its main window has painted (tests and benchmarks that run the program). Empty otherwise.
QString StartupCheck();

// The print spooler's client program that SpoolFile hands jobs to (CUPS "lp").
QString SpoolCommand();
// The viewer of CHM help files that RunCHMFile starts.
QString ChmViewer();
// The developer's marker file that lets the general component collect the texts of database sort lists into a
// language file (a Windows path, through the drive map).
QString LanguageToolMarker();

// SQL Server Browser discovery: the address asked (empty: the network's broadcast address, or this
// machine's own address when only the local machine is asked), its UDP port, and how long to wait for a
// reply.
QString SqlBrowserAddress();
int SqlBrowserPort();
int SqlBrowserTimeoutMs();

// The local Firebird server: its port on 127.0.0.1 (services and maintenance), the service manager
// program and the server's service name, with which the server is stopped and started.
int FirebirdPort();
QString ServiceCommand();
QString FirebirdServiceName();

// Mail, telephony, the accounting data service and the web version check.
// Waits of the SMTP client for the connection and for each answer of the server.
int MailTimeoutMs();
// The domain of the virtual PBX provider whose calls are posted with an API key header.
QString KobikomDomain();
// Developer code and password that the data-service login sends; the password by the developer mode (0, 1,
// any other), whose value is a setting too.
QString DataServiceDevCode();
QString DataServiceDevPass(int mode);
int DataServiceDevMode();
// The version-check service page, its stand-in on the local network while the test marker is present, the
// programme-news page (ending in "/"), and the maker's FTP host, user name and password.
QString VersionServicePage();
QString VersionServiceTestPage();
QString NewsSite();
QString FtpHost();
QString FtpUserName();
QString FtpPassword();

// The administrator settings store: the password that opens its list (never shown or logged) and the key text
// that enciphers its file.
QString AdminUserPassword();
QString AdminStoreKey();
// Spreadsheet automation: the office program (LibreOffice, headless), the Python interpreter that runs
// its automation bridge, and the wait for the office to start and for each of its answers.
QString OfficeProgram();
QString OfficePython();
int OfficeTimeoutMs();

} // namespace core::settings
