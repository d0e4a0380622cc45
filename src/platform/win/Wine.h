#pragma once
// Wine runs the Windows programs of the family (their setups) and keeps a Windows registry and drives in its
// prefix. While Wine is in use, the registry stand-in reads the prefix's registry files (when MIRLET_REGISTRY
// names no store) and the drive map comes from the prefix's "dosdevices" (when MIRLET_DRIVES is not set).

#include "platform/win/Process.h"

#include <QString>
#include <QStringList>

namespace win {

// The program that runs Windows programs (Wine's "wine"); set but empty: Wine is not used.
inline constexpr char WineProgramVariable[] = "MIRLET_WINE";
// Wine's own variable: the prefix. Without it Wine takes ".wine" in the home folder.
inline constexpr char WinePrefixVariable[] = "WINEPREFIX";

// The wine program as found (a full path); empty when Wine is switched off or not installed.
QString WineProgram();
// The program that runs a Windows program: the wine program, except that Debian's "wine" on a machine that runs
// no 32-bit programs is Wine's 64-bit loader (the launcher would start the 32-bit one and fail). Finding that out
// starts a program, so it is asked only when something is to run.
QString WineRunner();
// Wine's 32-bit part is installed and this machine runs it: 32-bit Windows programs can run.
bool Wine32BitRuns();
// Wine is in use: its program is there.
inline bool WineInUse() {
    return !WineProgram().isEmpty();
}
// The prefix folder, absolute, without a trailing "/".
QString WinePrefix();
// The server of the prefix: "wineserver" beside the wine program, else the one in PATH; empty when none.
QString WineServerProgram();

// A Windows program: the file begins with "MZ".
bool IsWindowsProgram(const QString& path);

// How long, at most, the wait for Wine's server goes on after a Windows program has ended. The server writes
// the registry files when it ends, and at the latest 30 s after a change while other programs keep it alive.
inline constexpr int WineRegistrySettleMs = 35000;

// As StartAndWait and StartNoWait, but a Windows program runs through Wine while Wine is in use (drive paths
// mapped as there). After a Windows program has ended the wait goes on until Wine's server has ended and so
// written the prefix's registry (at most WineRegistrySettleMs), so that what the program wrote can be read.
// Any other program, and every program while Wine is not in use, starts as a program of this machine.
ProcessResult StartProgramAndWait(const QString& program, const QStringList& args, const QString& workDir = QString());
ProcessResult StartProgramNoWait(const QString& program, const QStringList& args, const QString& workDir = QString());

// Waits, keeping the event loop running, until the prefix's Wine server has ended; false when it still runs
// after `timeoutMs` or there is no server program.
bool WaitForWineServer(int timeoutMs);

} // namespace win
