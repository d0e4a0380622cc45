#pragma once
// The registry files of a Wine prefix ("system.reg", "user.reg", "userdef.reg") in Wine's own text form:
//
//   WINE REGISTRY Version 2
//   ;; All keys relative to REGISTRY\\Machine
//   #arch=win64
//   [Software\\Wine] 1700000000           key path below the branch, "\\" between names, its change time
//   #link                                 the key is a symbolic link (value "SymbolicLinkValue")
//   "Name"="text"   @=""                  REG_SZ (the default value is "@")
//   "N"=str(2):"%x%"                      a string of another type (REG_EXPAND_SZ, REG_MULTI_SZ with \0)
//   "N"=dword:0000001e   "N"=hex:01,02,\   "N"=hex(b):...   binary data of any type, lines continued with "\"
//
// Names and texts escape "\", the quote (or "[" and "]" in key paths) with a backslash, characters below 32
// as \n, \t... or octal, and characters above 127 as \x and up to four hex digits.

#include "platform/win/RegStore.h"

#include <QByteArray>
#include <memory>

namespace win {

// Where a file's keys belong, as its header says: "Machine" is HKEY_LOCAL_MACHINE, "User\<name>" the key
// <name> of HKEY_USERS.
struct WineRegistryBranch {
    HKEY Root = HKEY_LOCAL_MACHINE;
    QString Path;
    QString Arch; // "win64", "win32"; empty when the file does not say
};

// Reads a file's keys into `store` below its branch and answers the branch. Raises ERegistryException when
// the text is no Wine registry file (header, version, branch); a line that does not read is skipped, as Wine
// does.
WineRegistryBranch ReadWineRegistry(const QByteArray& text, RegStore& store);
// The keys below the branch in Wine's form (without change times), readable by ReadWineRegistry.
QByteArray WriteWineRegistry(const RegStore& store, const WineRegistryBranch& branch);

// The registry of a Wine prefix, from its three files: HKEY_LOCAL_MACHINE, HKEY_USERS with the user's branch
// and ".Default", HKEY_CURRENT_USER as the user's branch, HKEY_CLASSES_ROOT as the user's classes over the
// machine's. A missing or unreadable file adds nothing. The files are read again whenever one has changed.
std::shared_ptr<const RegStore> LoadWinePrefixRegistry(const QString& prefix);

} // namespace win
