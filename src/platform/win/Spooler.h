#pragma once
// Sending a ready print file (printer language data) to a printer queue through the spooler's command-line
// client: the CUPS "lp" program, given its destination, raw mode and the data on its standard input.

#include <QString>

namespace win {

// The error numbers the steps answer, as the system's error codes number them.
inline constexpr int ERROR_SUCCESS = 0;
inline constexpr int ERROR_FILE_NOT_FOUND = 2;
inline constexpr int ERROR_ACCESS_DENIED = 5;
inline constexpr int ERROR_WRITE_FAULT = 29;
inline constexpr int ERROR_READ_FAULT = 30;
inline constexpr int RPC_S_SERVER_UNAVAILABLE = 1722;
inline constexpr int ERROR_INVALID_PRINTER_NAME = 1801;

// Spools the file's bytes unchanged to the printer (an empty name: the spooler's default destination).
// 0 on success, else the code of the step that failed:
// - the printer name cannot name a queue (blank inside, a leading "-", control characters, "/", "#"):
//   ERROR_INVALID_PRINTER_NAME;
// - the file cannot be read: ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED or ERROR_READ_FAULT (checked before a
//   job is made, so that no empty job is queued);
// - the spooler program cannot be started: RPC_S_SERVER_UNAVAILABLE;
// - the job did not take all the data: ERROR_WRITE_FAULT;
// - the spooler refused the job (an unknown queue, one that accepts no jobs): ERROR_INVALID_PRINTER_NAME.
// `spoolCommand` is the client program ("lp"), started with an argument list, never through a shell.
int SpoolRawFile(const QString& fileName, const QString& printerName, const QString& spoolCommand);

} // namespace win
