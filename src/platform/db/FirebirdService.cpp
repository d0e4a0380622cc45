/*
 * Talks to the Firebird services API through one handle, which attach() obtains and detach() gives
 * up. attach() drops the former session, packs the login into a parameter block and connects to
 * host/port:service_mgr. The property getters need that handle and share queryText(), while
 * fbClientVersion() asks only the loaded library and needs no session. Failed attach and query
 * calls end in raiseService(), which throws.
 */
#include "platform/db/FirebirdService.h"
#include "platform/db/Firebird.h"

#include <QRegularExpression>
#include <QStringList>
#include <ibase.h>

namespace db {

namespace {

[[noreturn]] void raiseService(const ISC_STATUS* status) {
    QStringList lines;
    char buf[2048];
    const ISC_STATUS* p = status;
    // fb_interpret advances p through the vector one message at a time, so status itself still
    // points at the start for the code below.
    while (fb_interpret(buf, sizeof buf, &p) > 0)
        lines << QString::fromUtf8(buf);
    throw FbServiceError(lines.join(QLatin1Char('\n')), int(status[1]));
}

// Writes tag, length, bytes. The length has one byte, so the value is cut at 255 to keep both in
// step: "sysdba" gives the tag, 6 and six characters.
void appendSpbString(QByteArray& spb, char tag, const QByteArray& value) {
    spb.append(tag);
    spb.append(char(std::min<qsizetype>(value.size(), 255)));
    spb.append(value.left(255));
}

} // namespace

bool FbServiceError::NetworkFailure() const {
    return code() == int(isc_network_error) || code() == int(isc_net_connect_err) || code() == int(isc_net_read_err) ||
           code() == int(isc_net_write_err) || code() == int(isc_lost_db_connection);
}

FbServiceManager::~FbServiceManager() {
    detach();
}

void FbServiceManager::attach(const FbServiceParams& params) {
    detach();
    QByteArray spb;
    spb.append(char(isc_spb_version));
    spb.append(char(isc_spb_current_version));
    appendSpbString(spb, isc_spb_user_name, params.user.toUtf8());
    appendSpbString(spb, isc_spb_password, params.password.toUtf8());
    const QByteArray name = QStringLiteral("%1/%2:service_mgr").arg(params.host).arg(params.port).toUtf8();
    fbPrepareEnvironment();
    ISC_STATUS_ARRAY st;
    isc_svc_handle handle = 0;
    isc_service_attach(st, static_cast<unsigned short>(name.size()), name.constData(), &handle,
                       static_cast<unsigned short>(spb.size()), spb.constData());
    fbLibraryStarted();
    if (st[0] == 1 && st[1]) raiseService(st);
    // Stored only after success, so a failed attach leaves attached() false.
    m_handle = handle;
}

void FbServiceManager::detach() {
    if (!m_handle) return;
    ISC_STATUS_ARRAY st;
    isc_svc_handle handle = m_handle;
    isc_service_detach(st, &handle);
    m_handle = 0;
}

// The reply is the item echoed, a two-byte length with the low byte first, then the text. Another
// first byte yields an empty string.
QString FbServiceManager::queryText(char item) {
    if (!m_handle) throw FbServiceError(QStringLiteral("Services manager not attached"));
    const char request[] = {item};
    char buffer[4096] = {};
    ISC_STATUS_ARRAY st;
    isc_svc_handle handle = m_handle;
    isc_service_query(st, &handle, nullptr, 0, nullptr, sizeof request, request, sizeof buffer, buffer);
    if (st[0] == 1 && st[1]) raiseService(st);
    if (buffer[0] != item) return QString();
    const int length = int(isc_vax_integer(buffer + 1, 2));
    // Three header bytes leave 4093 for text; a longer claim would read past the buffer.
    if (length < 0 || length > int(sizeof buffer) - 3) return QString();
    return QString::fromUtf8(buffer + 3, length);
}

QString FbServiceManager::rootDirectory() {
    return queryText(isc_info_svc_get_env);
}

QString FbServiceManager::serverVersion() {
    return queryText(isc_info_svc_server_version);
}

QString fbClientVersion() {
    // "LI-V6.3.11.33637 Firebird 3.0": the first number pair is the InterBase one the library answers to; the
    // product's own is after "Firebird", and the release and build close the first group.
    char text[256] = {};
    isc_get_client_version(text);
    const QString version = QString::fromLatin1(text);
    static const QRegularExpression stamp(QStringLiteral("(\\d+)\\.(\\d+)\\.(\\d+)\\.(\\d+)"));
    static const QRegularExpression product(QStringLiteral("Firebird\\s+(\\d+)\\.(\\d+)"));
    const QRegularExpressionMatch s = stamp.match(version);
    if (!s.hasMatch()) return QString();
    const QRegularExpressionMatch p = product.match(version);
    // The sample above gives 3.0.11.33637; without a product match its 6.3 would stay.
    return QStringLiteral("%1.%2.%3.%4")
        .arg(p.hasMatch() ? p.captured(1) : s.captured(1), p.hasMatch() ? p.captured(2) : s.captured(2), s.captured(3),
             s.captured(4));
}

} // namespace db
