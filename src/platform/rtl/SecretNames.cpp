/*
 * Upper-cases a name and searches it for a fixed list of substrings.
 */
#include "platform/rtl/SecretNames.h"

namespace rtl {

bool IsSecretName(const QString& name) {
    QString n = name.toUpper();
    n.replace(QChar(0x015E), QLatin1Char('S')).replace(QChar(0x0130), QLatin1Char('I'));
    static const char* const kParts[] = {"SIFRE",      "PAROLA",    "PASSWORD",  "SECRET", "API_KEY", "APIKEY",
                                         "SESSION_ID", "SESION_ID", "SESSIONID", "TOKEN",  "TICKET"};
    for (const char* part : kParts)
        if (n.contains(QLatin1String(part))) return true;
    return false;
}

} // namespace rtl
