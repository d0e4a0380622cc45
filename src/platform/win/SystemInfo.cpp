/*
 * Answers questions about the machine from small system files, the C library, the environment and
 * the registry store. The file-based answers build their paths with Sys(), so one call of
 * SetSystemRoot redirects them together, while user, host, architecture and session queries ignore
 * that root. SystemTable picks a table by name and has its items assembled from those files as
 * property maps. Sources that cannot be read mostly yield empty texts or lists instead of errors.
 */
#include "platform/win/SystemInfo.h"

#include "platform/rtl/Environment.h"
#include "platform/win/Registry.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSysInfo>
#include <QTimeZone>
#include <algorithm>

#include <arpa/inet.h>
#include <netdb.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace win {

namespace {

// Guards g_root, in which an empty text stands for "/". SystemRoot returns a copy, so the lock is
// not held while files are read.
QMutex g_rootMutex;
QString g_root;

// A path below the system root ("etc/os-release" -> "/etc/os-release").
QString Sys(const QString& relative) {
    QString root = SystemRoot();
    // The root may be given with or without a final slash: "/tmp/m" and "/tmp/m/" both give
    // "/tmp/m/etc/os-release".
    if (!root.endsWith(QLatin1Char('/'))) root += QLatin1Char('/');
    return root + relative;
}

// The first line of a small system file, trimmed; empty when it cannot be read.
QString FirstLine(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(f.readLine(4096)).trimmed();
}

// KEY=value lines of os-release; values may be quoted with " or '.
QString OsReleaseValue(const QString& key) {
    QFile f(Sys(QStringLiteral("etc/os-release")));
    // The second place is tried only when the first cannot be opened; isOpen() on the next line
    // tells whether the first attempt succeeded.
    if (!f.open(QIODevice::ReadOnly)) f.setFileName(Sys(QStringLiteral("usr/lib/os-release")));
    if (!f.isOpen() && !f.open(QIODevice::ReadOnly)) return QString();
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        // The "=" belongs to the match, so that looking for "VERSION" does not stop at a
        // "VERSION_ID=" line.
        if (!line.startsWith(key + QLatin1Char('='))) continue;
        QString value = line.mid(key.size() + 1);
        // Quotes go only when both ends carry the same one, and the size test keeps a lone quote
        // from counting as both ends. Backslash escapes inside stay as written.
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return QString();
}

// The WMI date-time form "yyyymmddHHMMSS.000000+UUU" (UUU: offset from UTC in minutes).
QString WmiDateTime(const QDateTime& when) {
    const QDateTime local = when.toLocalTime();
    // Seconds to minutes, with the sign written apart so that the padding applies to the digits
    // alone: UTC+1 is 3600 s and gives "+060", UTC-5 gives "-300".
    const int offset = local.offsetFromUtc() / 60;
    return local.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".000000") +
           (offset < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
           QStringLiteral("%1").arg(qAbs(offset), 3, 10, QLatin1Char('0'));
}

// When the system was installed: the installer's log folder, else the machine identity written at setup.
QString InstallDate() {
    for (const char* path : {"var/log/installer", "etc/machine-id"}) {
        const QFileInfo fi(Sys(QLatin1String(path)));
        if (!fi.exists()) continue;
        // Not every file system records a creation time; the last change stands in for it then.
        const QDateTime born = fi.birthTime().isValid() ? fi.birthTime() : fi.lastModified();
        if (born.isValid()) return WmiDateTime(born);
    }
    return QString();
}

SystemItem OperatingSystem() {
    SystemItem item;
    QString caption = OsReleaseValue(QStringLiteral("PRETTY_NAME"));
    if (caption.isEmpty()) caption = OsReleaseValue(QStringLiteral("NAME"));
    item.insert(QStringLiteral("Caption"), caption);
    item.insert(QStringLiteral("Version"), OsReleaseValue(QStringLiteral("VERSION_ID")));
    item.insert(QStringLiteral("InstallDate"), InstallDate());
    item.insert(QStringLiteral("SerialNumber"), FirstLine(Sys(QStringLiteral("etc/machine-id"))));
    item.insert(QStringLiteral("OSArchitecture"),
                Is64BitSystem() ? QStringLiteral("64-bit") : QStringLiteral("32-bit"));
    return item;
}

// Block devices that are disks of their own (no loop, RAM, optical, mapper or RAID devices).
bool IsPhysicalDisk(const QString& name) {
    // Compared as prefixes, so "sr" covers sr0 and sr1, and "md" covers md0 and md127.
    static const char* const skipped[] = {"loop", "ram", "zram", "sr", "dm-", "md", "fd", "nbd"};
    return std::none_of(std::begin(skipped), std::end(skipped),
                        [&](const char* prefix) { return name.startsWith(QLatin1String(prefix)); });
}

QList<SystemItem> DiskDrives() {
    QStringList names =
        QDir(Sys(QStringLiteral("sys/block"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    names.erase(std::remove_if(names.begin(), names.end(), [](const QString& n) { return !IsPhysicalDisk(n); }),
                names.end());
    QCollator collator;
    // Numeric order puts nvme2n1 before nvme10n1. The order matters because the drive numbers
    // below follow from it.
    collator.setNumericMode(true);
    std::sort(names.begin(), names.end(), collator);
    QList<SystemItem> items;
    for (const QString& name : names) {
        const QString dir = Sys(QStringLiteral("sys/block/")) + name;
        QString serial = FirstLine(dir + QStringLiteral("/device/serial"));
        // Some drivers publish the serial number on the block device itself rather than on its
        // parent device.
        if (serial.isEmpty()) serial = FirstLine(dir + QStringLiteral("/serial"));
        SystemItem item;
        // The size is read before the item is appended, so the numbers run 0, 1, 2 without gaps
        // for the skipped devices.
        item.insert(QStringLiteral("Name"), QStringLiteral("\\\\.\\PHYSICALDRIVE%1").arg(items.size()));
        item.insert(QStringLiteral("Model"), FirstLine(dir + QStringLiteral("/device/model")));
        item.insert(QStringLiteral("SerialNumber"), serial);
        items << item;
    }
    return items;
}

// The kernel adds " (deleted)" (10 characters) to the exe link of a process whose file was removed
// or replaced: "/usr/bin/foo (deleted)" gives "foo". An empty path gives an empty name.
QString BaseName(QString path) {
    if (path.endsWith(QLatin1String(" (deleted)"))) path.chop(10);
    return path.section(QLatin1Char('/'), -1);
}

} // namespace

QString SetSystemRoot(const QString& root) {
    QMutexLocker lock(&g_rootMutex);
    // Answers "/" rather than the empty text, so the result can be used as a path and also passed
    // back later to restore the former root.
    QString old = g_root.isEmpty() ? QStringLiteral("/") : g_root;
    g_root = root;
    return old;
}

QString SystemRoot() {
    QMutexLocker lock(&g_rootMutex);
    return g_root.isEmpty() ? QStringLiteral("/") : g_root;
}

QList<SystemItem> SystemTable(const QString& table) {
    // The CIM_ and Win32_ names of a table are equivalent here and give the same items.
    if (table.compare(QLatin1String("CIM_OperatingSystem"), Qt::CaseInsensitive) == 0 ||
        table.compare(QLatin1String("Win32_OperatingSystem"), Qt::CaseInsensitive) == 0)
        return {OperatingSystem()};
    if (table.compare(QLatin1String("CIM_DiskDrive"), Qt::CaseInsensitive) == 0 ||
        table.compare(QLatin1String("Win32_DiskDrive"), Qt::CaseInsensitive) == 0)
        return DiskDrives();
    return {};
}

QString CurrentUserName() {
    // Goes by the effective user ID, so a program started with another identity reports that one.
    // USER, which any parent process can set, is used only when the user database has no entry.
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name) return QString::fromLocal8Bit(pw->pw_name);
    return rtl::GetEnvironmentVariable("USER");
}

QString HostName() {
    // Zero-filled and with the last byte withheld from gethostname, so the text ends in a NUL even
    // when a long name is cut.
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return QString();
    return QString::fromLocal8Bit(name);
}

QString ComputerName() {
    return QSysInfo::machineHostName();
}

QString MachineRegistryString(const QString& key, const QString& name) {
    try {
        TRegistry reg(KEY_READ);
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        // Both tests come before the read, so a missing key or value gives the empty text without
        // an exception.
        if (!reg.OpenKeyReadOnly(key) || !reg.ValueExists(name)) return QString();
        return reg.ReadString(name);
    } catch (const rtl::Exception&) {
        return QString(); // a value of another type counts as absent
    }
}

QString BiosDate() {
    return FirstLine(Sys(QStringLiteral("sys/class/dmi/id/bios_date")));
}

bool Is64BitSystem() {
    // Names such as "x86_64" and "arm64" contain "64"; "s390x" is a 64-bit architecture whose name
    // does not, hence the extra test.
    const QString arch = QSysInfo::currentCpuArchitecture();
    return arch.contains(QLatin1String("64")) || arch == QLatin1String("s390x");
}

// Relies on variables inherited from the session's start; one that is not empty is enough.
bool InRemoteSession() {
    for (const char* name : {"XRDP_SESSION", "SSH_CONNECTION", "SSH_CLIENT"})
        if (!rtl::GetEnvironmentVariable(name).isEmpty()) return true;
    return false;
}

QStringList RunningProgramNames() {
    QStringList names;
    const QString proc = Sys(QStringLiteral("proc"));
    for (const QString& pid : QDir(proc).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        pid.toLongLong(&numeric);
        // Process folders are named by number. This leaves out entries like "sys", and also
        // "self", which would list this program twice.
        if (!numeric) continue;
        const QString dir = proc + QLatin1Char('/') + pid;
        // The executable when we may read it, else the name the process was started under.
        QString name = BaseName(QFileInfo(dir + QStringLiteral("/exe")).symLinkTarget());
        if (name.isEmpty()) {
            QFile cmdline(dir + QStringLiteral("/cmdline"));
            // Arguments in cmdline are separated by NULs, so the part before the first one is the
            // program as it was called. Kernel threads have an empty cmdline and drop out of the
            // list.
            if (cmdline.open(QIODevice::ReadOnly))
                name = BaseName(QString::fromLocal8Bit(cmdline.read(4096).split('\0').value(0)));
        }
        if (!name.isEmpty()) names << name;
    }
    return names;
}

QString OwnExecutableName() {
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

QStringList MacAddresses() {
    struct Adapter {
        int index;
        QString mac;
    };
    QList<Adapter> adapters;
    const QString net = Sys(QStringLiteral("sys/class/net"));
    for (const QString& name : QDir(net).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        if (name == QLatin1String("lo")) continue;
        const QString address = FirstLine(net + QLatin1Char('/') + name + QStringLiteral("/address")).toUpper();
        QString zero = address;
        // An address made only of zeros and colons becomes empty here: "00:00:00:00:00:00" leaves
        // nothing, "02:00:00:00:00:01" leaves "21".
        zero.remove(QLatin1Char(':')).remove(QLatin1Char('0'));
        if (address.isEmpty() || zero.isEmpty()) continue;
        const int index = FirstLine(net + QLatin1Char('/') + name + QStringLiteral("/ifindex")).toInt();
        adapters << Adapter{index, QString(address).replace(QLatin1Char(':'), QLatin1Char('-'))};
    }
    // The folder listing comes sorted by name, so the interface index restores the adapters'
    // order. An unreadable index counts as 0, and the stable sort keeps such adapters in name
    // order.
    std::stable_sort(adapters.begin(), adapters.end(),
                     [](const Adapter& a, const Adapter& b) { return a.index < b.index; });
    QStringList macs;
    for (const Adapter& a : adapters)
        macs << a.mac;
    return macs;
}

QStringList HostAddresses(const QString& hostName) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Naming one socket type keeps the resolver from listing each address once per type; repeats
    // that still occur are dropped below.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (hostName.isEmpty() || ::getaddrinfo(hostName.toLocal8Bit().constData(), nullptr, &hints, &list) != 0) return {};
    QStringList addresses;
    for (const addrinfo* ai = list; ai; ai = ai->ai_next) {
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(ai->ai_addr);
        if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) {
            const QString a = QString::fromLatin1(text);
            if (!addresses.contains(a)) addresses << a;
        }
    }
    ::freeaddrinfo(list);
    return addresses;
}

} // namespace win
