#pragma once
// What the program asks about the machine, answered from Linux sources: the operating system
// (/etc/os-release, /etc/machine-id), the BIOS (/sys/class/dmi/id), disks (/sys/block), network adapters
// (/sys/class/net), running programs (/proc), the user and the host name. The registry store answers
// first where the family reads a registry value (computer name, BIOS date).
//
// Every file is read below a root folder, "/" unless a test sets another one, so that a test can build
// the machine it wants in a temporary folder.

#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace win {

// The root below which the system files are read; an empty text restores "/". Answers the former root.
QString SetSystemRoot(const QString& root);
QString SystemRoot();

// One item of a system table: its properties by name (WMI-style names: "Caption", "Version",
// "InstallDate", "SerialNumber", "Name"...).
using SystemItem = QVariantMap;

// The items of a table: "CIM_OperatingSystem" (one item: Caption, Version, InstallDate, SerialNumber,
// OSArchitecture) and "CIM_DiskDrive" (one per disk: Name "\\.\PHYSICALDRIVEn", Model, SerialNumber).
// Table names compare ignoring case; an unknown table has no items.
QList<SystemItem> SystemTable(const QString& table);

// The name of the logged-on user; empty when unknown.
QString CurrentUserName();
// The host name of the machine.
QString HostName();
// The computer's network name (the host name here).
QString ComputerName();
// A value of the registry store (HKEY_LOCAL_MACHINE), empty when it is absent.
QString MachineRegistryString(const QString& key, const QString& name);
// The BIOS date as the firmware gives it ("MM/DD/YYYY"); empty when unknown.
QString BiosDate();
// True when the system is a 64-bit one.
bool Is64BitSystem();
// True when this program runs in a remote session (a remote desktop or a secure shell).
bool InRemoteSession();

// The executable file names of the running processes (one per process, as the process started it).
QStringList RunningProgramNames();
// The file name of this program's executable.
QString OwnExecutableName();

// The hardware addresses of the network adapters, in the adapters' order, upper-case hexadecimal
// pairs joined by "-"; the loopback adapter and all-zero addresses are left out.
QStringList MacAddresses();

// The addresses of the host name, IPv4 in dotted form, in the resolver's order; empty when the name does
// not resolve.
QStringList HostAddresses(const QString& hostName);

} // namespace win
