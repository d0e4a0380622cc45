/*
 * Supplies the program's adjustable values: hosts, page addresses, timeouts, ports, helper
 * commands and credentials. Most functions ask the environment for a variable and fall back to a
 * built-in default; a few have no default and return an empty string when nothing is set. Text
 * goes through FromEnv, site addresses through SiteFromEnv on top of it, and numbers through
 * MsFromEnv. Nothing is kept between calls here, so the functions can be called in any order and a
 * value is looked up again on each call.
 */
#include "core/SystemSettings.h"

#include "platform/rtl/Environment.h"

#include <QRegularExpression>

namespace core::settings {

// A variable set to an empty string counts as unset, so the environment can replace a default but
// cannot blank it. Blanks are not trimmed: a value of one space is returned as it is.
static QString FromEnv(const char* name, const QString& fallback) {
    const QString v = rtl::GetEnvironmentVariable(name);
    return v.isEmpty() ? fallback : v;
}

// The default is stripped in the same way as a value from the environment, so callers can append a
// path that starts with a slash.
static QString SiteFromEnv(const char* name, const QString& fallback) {
    QString site = FromEnv(name, fallback);
    while (site.endsWith(u'/'))
        site.chop(1);
    return site;
}

QString HomeFolder() {
    return rtl::GetEnvironmentVariable("MIRLET_HOME");
}

// An index outside 0 to 3 yields an empty string without a look at the environment.
QString Secret(int index) {
    switch (index) {
    case 0: // joined from four parts, as the store keeps it
        return FromEnv("MIRLET_SECRET_SOCKET", QStringLiteral("{6B1E0A94-") + QStringLiteral("3C57-4D2F-") +
                                                   QStringLiteral("A8E1-") + QStringLiteral("5F9C0B7D2E43}"));
    case 1:
        return FromEnv("MIRLET_SECRET_API", QStringLiteral("2F7C9A1D-84E3-4B6A-9D05-C3E81F6B7A20"));
    case 2:
        return FromEnv("MIRLET_SECRET_API_TEST", QStringLiteral("9E4B2C70-1A5D-4F83-B6C9-07D2E8A5F314"));
    case 3:
        return FromEnv("MIRLET_SECRET_CIPHER", QStringLiteral("MrLtKrlm#2019$Vgnr"));
    default:
        return QString();
    }
}

// Fixed in code, with no variable to override it. U+001F is a control character and does not show
// when printed.
QChar CipherKeyTail() {
    return QChar(0x1F);
}

QString TestMarkerName() {
    return FromEnv("MIRLET_TEST_MARKER", QStringLiteral("testserver.txt"));
}

// Not passed through SiteFromEnv: the default ends in a slash, and a replacement keeps whatever
// ending it was given.
QString PortalApiBase() {
    return FromEnv("MIRLET_PORTAL_URL", QStringLiteral("https://portal.mirlet.local/api/"));
}

QString ApiHost() {
    return FromEnv("MIRLET_API_HOST", QStringLiteral("musteri.mirlet.local"));
}

QString ApiTestHost() {
    return FromEnv("MIRLET_API_TEST_HOST", QStringLiteral("musteritest.mirlet.local"));
}

// Also used for port numbers, despite its name: the number is passed on without any unit
// conversion.
static int MsFromEnv(const char* name, int fallback) {
    return rtl::GetEnvironmentPositiveInt(name, fallback);
}

int DownloadTimeoutMs() {
    return MsFromEnv("MIRLET_DOWNLOAD_TIMEOUT_MS", 60000);
}

int ApiTimeoutMs() {
    return MsFromEnv("MIRLET_API_TIMEOUT_MS", 60000);
}

QStringList SntpServers() {
    const QString list = FromEnv("MIRLET_SNTP_SERVERS", QStringLiteral("time.google.com;time.cloudflare.com;"
                                                                       "time.windows.com;pool.ntp.org;"
                                                                       "time.nist.gov;0.tr.pool.ntp.org"));
    QStringList servers;
    // Accepts semicolons and commas, so "a; b,,c" gives a, b and c in that order. SkipEmptyParts
    // drops only parts of no length; the trim test also drops blank ones. A value of separators
    // alone is not empty, so the default does not step in and the list comes back empty.
    for (const QString& s : list.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts))
        if (!s.trimmed().isEmpty()) servers << s.trimmed();
    return servers;
}

int HttpTextTimeoutMs() {
    return MsFromEnv("MIRLET_HTTP_TIMEOUT_MS", 30000);
}

int HttpConnectTimeoutMs() {
    return MsFromEnv("MIRLET_HTTP_CONNECT_TIMEOUT_MS", 10000);
}

QString WebSite() {
    return SiteFromEnv("MIRLET_WEB_SITE", QStringLiteral("https://www.mirlet.local"));
}

QString KnowledgeBaseSite() {
    return SiteFromEnv("MIRLET_KB_SITE", QStringLiteral("https://destek.mirlet.local"));
}

QString CounterSite() {
    return SiteFromEnv("MIRLET_COUNTER_SITE", QStringLiteral("http://www.mirlet.local"));
}

QString DefaultControlPanelAddress() {
    return FromEnv("MIRLET_KPIP", QStringLiteral("192.168.1.10"));
}

// The comparison is exact and case-sensitive: "STDOUT" or an unset variable gives false.
bool TestMessagesToStdout() {
    return rtl::GetEnvironmentVariable("MIRLET_TEST_MESSAGES") == QLatin1String("stdout");
}

QString StartupCheck() {
    return rtl::GetEnvironmentVariable("MIRLET_STARTUP_CHECK");
}

QString SpoolCommand() {
    return FromEnv("MIRLET_SPOOL_COMMAND", QStringLiteral("lp"));
}

QString ChmViewer() {
    return FromEnv("MIRLET_CHM_VIEWER", QStringLiteral("xchm"));
}

QString LanguageToolMarker() {
    return FromEnv("MIRLET_LANG_TOOL_MARKER", QStringLiteral("C:\\dil_dosyasi_cikar.txt"));
}

QString SqlBrowserAddress() {
    return rtl::GetEnvironmentVariable("MIRLET_SQLBROWSER_ADDRESS").trimmed();
}

int SqlBrowserPort() {
    return MsFromEnv("MIRLET_SQLBROWSER_PORT", 1434);
}

int SqlBrowserTimeoutMs() {
    return MsFromEnv("MIRLET_SQLBROWSER_TIMEOUT_MS", 5000);
}

int FirebirdPort() {
    return MsFromEnv("MIRLET_FB_PORT", 3050);
}

QString ServiceCommand() {
    return FromEnv("MIRLET_SERVICE_COMMAND", QStringLiteral("systemctl"));
}

QString FirebirdServiceName() {
    return FromEnv("MIRLET_FB_SERVICE", QStringLiteral("firebird3.0"));
}

int MailTimeoutMs() {
    return MsFromEnv("MIRLET_MAIL_TIMEOUT_MS", 60000);
}

QString KobikomDomain() {
    return FromEnv("MIRLET_KOBIKOM_DOMAIN", QStringLiteral("kobikom.com.tr"));
}

QString DataServiceDevCode() {
    return FromEnv("MIRLET_SDK_DEV_CODE", QStringLiteral("QX73958"));
}

// Any mode other than 0 and 1, negative ones included, takes the third variable.
QString DataServiceDevPass(int mode) {
    switch (mode) {
    case 0:
        return FromEnv("MIRLET_SDK_DEV_PASS0", QStringLiteral("C7B0D"));
    case 1:
        return FromEnv("MIRLET_SDK_DEV_PASS1", QStringLiteral("E2A6C"));
    default:
        return FromEnv("MIRLET_SDK_DEV_PASS2", QStringLiteral("B5D8A"));
    }
}

// Unset or non-numeric text such as "2x" gives 0, while " 2 " gives 2. Zero and negative numbers
// are passed on unchanged.
int DataServiceDevMode() {
    bool ok = false;
    const int mode = rtl::GetEnvironmentVariable("MIRLET_SDK_DEV_MODE").trimmed().toInt(&ok);
    return ok ? mode : 0;
}

// The default is built on WebSite(), so changing that site moves this page too unless the page has
// its own variable. WebSite() has lost its trailing slashes, so the join yields a single one.
QString VersionServicePage() {
    return FromEnv("MIRLET_VERSION_SERVICE",
                   WebSite() + QStringLiteral("/musteri/tolvanixinterface/versiyonkontrol.php"));
}

QString VersionServiceTestPage() {
    return FromEnv("MIRLET_VERSION_SERVICE_TEST",
                   QStringLiteral("http://192.168.1.10/musteri/tolvanixinterface/versiyonkontrol.php"));
}

// Stripping first and then adding one slash makes the result end in exactly one, however the
// variable was written.
QString NewsSite() {
    return SiteFromEnv("MIRLET_NEWS_SITE", WebSite()) + QLatin1Char('/');
}

QString FtpHost() {
    return FromEnv("MIRLET_FTP_HOST", QStringLiteral("ftp.mirlet.local"));
}

// the same text as the password by default, but a setting of its own: a password set apart does not show here
QString FtpUserName() {
    return FromEnv("MIRLET_FTP_USER", QStringLiteral("kelvu"));
}

QString FtpPassword() {
    return FromEnv("MIRLET_FTP_PASSWORD", QStringLiteral("kelvu"));
}

QString AdminUserPassword() {
    return FromEnv("MIRLET_ADMIN_PASSWORD", QStringLiteral("torvelqak"));
}

QString AdminStoreKey() {
    return FromEnv("MIRLET_ADMIN_STORE_KEY", QStringLiteral("{5C7D2E18-93BF-4A06-8E41-D0F3B2A9C615}"));
}

// Spreadsheet automation.
QString OfficeProgram() {
    return FromEnv("MIRLET_OFFICE", QStringLiteral("soffice"));
}
QString OfficePython() {
    return FromEnv("MIRLET_OFFICE_PYTHON", QStringLiteral("/usr/bin/python3"));
}
int OfficeTimeoutMs() {
    return MsFromEnv("MIRLET_OFFICE_TIMEOUT_MS", 120000);
}

} // namespace core::settings
