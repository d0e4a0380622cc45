#pragma once
// Which names stand for secrets: a value under such a name (a query parameter, a SOAP member or attribute)
// is never written to a log or a dump in the clear.

#include <QString>

namespace rtl {

// True when `name` contains, in any letter case and with Turkish letters folded (Ş -> S, İ/ı -> I), one of
// SIFRE, PAROLA, PASSWORD, SECRET, API_KEY, APIKEY, SESSION_ID, SESION_ID, SESSIONID, TOKEN, TICKET.
bool IsSecretName(const QString& name);

} // namespace rtl
