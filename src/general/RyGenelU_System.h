#pragma once
// The rules behind the component's file and system operations that need no machine: the Windows
// generation of a caption and version text, the encoding mark of a file's first bytes, and the reply of
// the SQL Server Browser.

#include "general/RyGenelU.h"

#include <QByteArray>
#include <QStringList>

namespace general::ops {

// "Server" in the lower-cased caption picks the server twin of a version; the version is cut before its
// second "."; a version that reads as a number above 10 is newer than every known one. A caption that does not
// name Windows (a Linux distribution's) is wvOlder.
TWindowsVersion WindowsVersionOf(const QString& Caption, const QString& Version);

// EF BB BF: fhUTF8; FE FF: fhUTF8_BI; FF FE: fhUTF8_LI; anything else (also a short file): fhAscii.
TRyFileHeader FileHeaderOf(const QByteArray& head);

// The instances listed in one reply datagram of the SQL Server Browser, in reply order: "SERVER\INSTANCE",
// or "(local)" for the default instance. The reply is read upper-cased, without its three header bytes,
// as name;value; pairs ("SERVERNAME" and "INSTANCENAME" matter; a ";" where a name should begin is
// skipped); an entry is made whenever both are set and not blank.
QStringList SqlServersOfReply(const QByteArray& reply);

} // namespace general::ops
