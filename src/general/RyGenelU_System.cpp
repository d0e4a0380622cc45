// What the component tells about the machine: Windows generation and edition, user, computer, install
// date and serial numbers, BIOS date, addresses, running copies of a program, and the SQL Server instances
// that answer on the network. The machine is asked through the platform's system-information layer.

#include "general/RyGenelU_System.h"

#include "core/SystemSettings.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StringList.h"
#include "platform/win/SystemInfo.h"
#include "platform/win/UdpExchange.h"

#include <algorithm>

namespace general {

namespace ops {

// A caption "Microsoft Windows Server 2019" with version "10.0.17763" is cut to "10.0", finds the
// last row of the table and takes its server column: wvServer2019.
TWindowsVersion WindowsVersionOf(const QString& Caption, const QString& Version) {
    // A system that is not Windows (a Linux system's caption is its distribution's name) is no generation of the
    // table, whatever its version number: the oldest, so that ProgramOSControl lets a program start there.
    if (!Caption.contains(QLatin1String("windows"), Qt::CaseInsensitive)) return wvOlder;
    const bool server = Caption.toLower().contains(QLatin1String("server"));
    const QString v = Version.section(QLatin1Char('.'), 0, 1);
    struct Generation {
        const char* version;
        TWindowsVersion server, client;
    };
    // Rows are matched by equal text, not by number, so their order carries no meaning. Where one
    // version has a single generation, both columns repeat it. Windows 11 also reports 10.0 and
    // therefore comes out as wvWindows10.
    static const Generation generations[] = {
        {"4.0", wvNT40, wvWin95},
        {"4.1", wvWin98, wvWin98},
        {"4.9", wvWinME, wvWinME},
        {"5.0", wvServer2000, wvServer2000},
        {"5.1", wvWinXP, wvWinXP},
        {"5.2", wvServer2003, wvWinXP64},
        {"6.0", wvServer2008, wvVista},
        {"6.1", wvServer2008R2, wvWindows7},
        {"6.2", wvServer2012, wvWindows8},
        {"6.3", wvServer2012R2, wvWindows81},
        {"10.0", wvServer2019, wvWindows10},
    };
    for (const Generation& g : generations)
        if (v == QLatin1String(g.version)) return server ? g.server : g.client;
    // The number as an SQL number text is read back: "." stands for the decimal separator.
    const rtl::TFormatSettings& fs = rtl::DefaultFormatSettings();
    // Reached when no row matches. "11.0" reads as 11 and gives wvNewer; "6.4" gives wvOlder, and
    // so does a text that is no number, because number is then set to 0.
    double number = 0;
    if (!rtl::TryStrToFloat(QString(v).replace(QLatin1Char('.'), fs.DecimalSeparator), number, fs)) number = 0;
    return number > 10 ? wvNewer : wvOlder;
}

TRyFileHeader FileHeaderOf(const QByteArray& head) {
    // The longest mark is three bytes, so the caller needs to pass no more than that. A head
    // shorter than its mark fails startsWith and falls through to fhAscii.
    if (head.startsWith("\xEF\xBB\xBF")) return fhUTF8;
    if (head.startsWith("\xFE\xFF")) return fhUTF8_BI;
    if (head.startsWith("\xFF\xFE")) return fhUTF8_LI;
    return fhAscii;
}

QStringList SqlServersOfReply(const QByteArray& reply) {
    QString text = QString::fromLatin1(reply);
    // Plain a to z are raised by 32 places in the character table; other Latin-1 characters stay
    // as they came. The names below can then be compared in upper case.
    for (QChar& c : text)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
    text.remove(0, 3);
    QStringList servers;
    QString server, instance;
    qsizetype i = 0;
    // "SERVERNAME;PC1;INSTANCENAME;SQLEXPRESS;;" is read as two pairs and gives "PC1\SQLEXPRESS".
    // The second ";" of the closing ";;" stands where a name should begin and is skipped. An empty
    // value keeps the pairs in step, since i moves just past the ";" that ends it.
    while (i < text.size()) {
        if (text[i] == u';') {
            ++i;
            continue;
        }
        const qsizetype nameEnd = text.indexOf(QLatin1Char(';'), i);
        if (nameEnd < 0) break;
        const QString name = text.mid(i, nameEnd - i);
        qsizetype valueEnd = text.indexOf(QLatin1Char(';'), nameEnd + 1);
        // The last value may run to the end of the text without a closing ";".
        if (valueEnd < 0) valueEnd = text.size();
        const QString value = text.mid(nameEnd + 1, valueEnd - nameEnd - 1);
        i = valueEnd + 1;
        if (name == QLatin1String("SERVERNAME"))
            server = value;
        else if (name == QLatin1String("INSTANCENAME"))
            instance = value;
        if (!server.trimmed().isEmpty() && !instance.trimmed().isEmpty()) {
            servers << (instance == QLatin1String("MSSQLSERVER") ? QStringLiteral("(local)")
                                                                 : server + QLatin1Char('\\') + instance);
            // Both are cleared, so the next instance needs its own server name and its own
            // instance name before it makes an entry.
            server.clear();
            instance.clear();
        }
    }
    return servers;
}

} // namespace ops

namespace {

// A property of the last item of a system table; empty when the table has none.
QString LastItemProperty(const QList<win::SystemItem>& items, const QString& name) {
    return items.isEmpty() ? QString() : items.last().value(name).toString();
}

} // namespace

bool TRyGenelCmp::Is64BitOS() {
    return win::Is64BitSystem();
}

bool TRyGenelCmp::IsOSNT() {
    return true; // every system this runs on has the NT family's traits (user accounts, protected files)
}

TWindowsVersion TRyGenelCmp::GetWindowsVersion() {
    const QList<win::SystemItem> items = win::SystemTable(QStringLiteral("CIM_OperatingSystem"));
    // Without a table there is no caption to judge, and the answer is the same as for a system
    // that is not Windows.
    if (items.isEmpty()) return wvOlder;
    return ops::WindowsVersionOf(LastItemProperty(items, QStringLiteral("Caption")),
                                 LastItemProperty(items, QStringLiteral("Version")));
}

bool TRyGenelCmp::ProgramOSControl(TWindowsVersion MaxVers, const QString& ProgramAdi) {
    // The comparison relies on the order in which TWindowsVersion declares its values: MaxVers is
    // the highest one the program accepts, and an equal one still passes.
    if (MaxVers >= GetWindowsVersion()) return true;
    MesajBilgi(_(QStringLiteral("%s kullandığınız işletim sistemini desteklememektedir.^MLütfen KORVENTA yetkili "
                                "birimleriyle irtibata geçiniz."))
                   .replace(QLatin1String("%s"), ProgramAdi),
               1, nullptr);
    return false;
}

QString TRyGenelCmp::GetWindowsCurrentUser() {
    return win::CurrentUserName();
}

// Each row becomes one variant, in the order of the table; a table without rows gives an empty
// list.
QVariantList TRyGenelCmp::GetWIN32_WBEM(const QString& aTable) {
    QVariantList items;
    for (const win::SystemItem& item : win::SystemTable(aTable))
        items << item;
    return items;
}

QVariantList TRyGenelCmp::GetWIN32_WBEM_Windows() {
    return GetWIN32_WBEM(QStringLiteral("CIM_OperatingSystem"));
}

QVariantList TRyGenelCmp::GetWIN32_WBEM_DiskDrive() {
    return GetWIN32_WBEM(QStringLiteral("CIM_DiskDrive"));
}

QString TRyGenelCmp::GetWindowsInstallDate() {
    const QString date =
        LastItemProperty(win::SystemTable(QStringLiteral("CIM_OperatingSystem")), QStringLiteral("InstallDate"));
    // The platform writes the date like "20230115103000.000000+180"; the cut at the first "."
    // leaves "20230115103000", year down to second. An empty date stays empty.
    return date.section(QLatin1Char('.'), 0, 0);
}

QString TRyGenelCmp::GetWindowsSerialNumber() {
    return LastItemProperty(win::SystemTable(QStringLiteral("CIM_OperatingSystem")), QStringLiteral("SerialNumber"));
}

QString TRyGenelCmp::GetDiskSerialNumber(int aDiskNo) {
    const QString number = QString::number(aDiskNo);
    // The first disk that fits ends the search. A disk may also report no serial number, so an
    // empty result does not tell a missing disk from one without a number.
    for (const win::SystemItem& disk : win::SystemTable(QStringLiteral("CIM_DiskDrive"))) {
        const QString name = disk.value(QStringLiteral("Name")).toString();
        if (name.toUpper().contains(QLatin1String("PHYSICAL")) && name.contains(number))
            return disk.value(QStringLiteral("SerialNumber")).toString();
    }
    return QString();
}

QString TRyGenelCmp::GetMachine() {
    const QString registered =
        win::MachineRegistryString(QStringLiteral("SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ComputerName"),
                                   QStringLiteral("ComputerName"));
    // The registry value comes first; the host name serves only when that value is missing or
    // empty.
    return registered.isEmpty() ? win::HostName() : registered;
}

QString TRyGenelCmp::BiosDate() {
    const QString registered =
        win::MachineRegistryString(QStringLiteral("HARDWARE\\DESCRIPTION\\System"), QStringLiteral("SystemBiosDate"));
    return registered.isEmpty() ? win::BiosDate() : registered;
}

int TRyGenelCmp::CalisanProgramSay(const QString& ExeName) {
    // An empty name is answered before the list of running programs is fetched.
    if (ExeName.isEmpty()) return 0;
    const QStringList names = win::RunningProgramNames();
    // Whole names are compared without regard to case: "App.exe" counts "APP.EXE" but not
    // "App2.exe".
    return int(std::count_if(names.begin(), names.end(),
                             [&](const QString& name) { return name.compare(ExeName, Qt::CaseInsensitive) == 0; }));
}

int TRyGenelCmp::GetTerServExeCount() {
    // Outside a remote session the result is 0 although this program itself is running, so 0 must
    // not be read as "no copy runs".
    return win::InRemoteSession() ? CalisanProgramSay(win::OwnExecutableName()) : 0;
}

QString TRyGenelCmp::GetLocalIP() {
    const QStringList addresses = win::HostAddresses(win::HostName());
    // A computer with several addresses is represented by the last one listed; with none the
    // result is empty.
    return addresses.isEmpty() ? QString() : addresses.last();
}

QString TRyGenelCmp::GetMACAddress() {
    // value(0) gives an empty text for an empty list, where an index would be out of range.
    return win::MacAddresses().value(0);
}

QStringList TRyGenelCmp::FindSQLServers(bool OnlyLocalMachine) {
    QString address = core::settings::SqlBrowserAddress();
    // A configured address wins in both modes. Without one, the local search asks this computer's
    // own address and the wide search asks the broadcast address.
    if (address.isEmpty()) address = OnlyLocalMachine ? GetLocalIP() : QStringLiteral("255.255.255.255");
    QStringList servers;
    win::UdpExchange(address, quint16(core::settings::SqlBrowserPort()), QByteArray(1, '\x02'), !OnlyLocalMachine,
                     core::settings::SqlBrowserTimeoutMs(), [&](const QByteArray& reply) {
                         // The returned value tells the exchange whether to go on: an empty reply
                         // ends it, and so does the first reply of a local search. In a wide
                         // search each further reply adds its instances to the same list.
                         if (reply.isEmpty()) return false;
                         servers << ops::SqlServersOfReply(reply);
                         return !OnlyLocalMachine; // the local machine gives one reply
                     });
    return servers;
}

void TRyGenelCmp::FindSQLServers(rtl::TStrings* aList, bool OnlyLocalMachine) {
    if (!aList) return;
    // Cleared before the search, so a search without answers leaves the list empty and not with
    // its former entries.
    aList->Clear();
    aList->AddStrings(FindSQLServers(OnlyLocalMachine));
}

} // namespace general
