// What the component tells about the machine: the Windows generation, system tables read from a machine
// built in a temporary folder, running programs, addresses, and the SQL Server instances that answer.

#include "GeneralTestSupport.h"

#include "general/RyGenelU.h"
#include "general/RyGenelU_System.h"
#include "platform/rtl/StringList.h"
#include "platform/win/SystemInfo.h"
#include "support/ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace general;

namespace {

// A machine in a temporary folder: the system layer reads below it while the object lives.
class FakeMachine {
public:
    // SetSystemRoot takes the temporary folder and its result is kept, so the destructor can hand
    // it back. A test that leaves early through ASSERT still restores the root, and the next test
    // does not read this folder.
    FakeMachine() { m_old = win::SetSystemRoot(m_dir.path()); }
    ~FakeMachine() { win::SetSystemRoot(m_old); }
    // The slash is added here, so callers pass paths such as "etc/os-release" without a leading
    // one.
    void File(const QString& relative, const QByteArray& bytes) { WriteFile(m_dir.path() + '/' + relative, bytes); }
    // Creates the parent folder first, because QFile::link does not. The target need not exist:
    // links to "/opt/mirlet/MirletMuhasebe" simply dangle, and what counts is the text they point
    // to. A failing ASSERT leaves this helper but not the test that called it.
    void Link(const QString& relative, const QString& target) {
        QDir().mkpath(QFileInfo(m_dir.path() + '/' + relative).absolutePath());
        ASSERT_TRUE(QFile::link(target, m_dir.path() + '/' + relative));
    }
    QString Path() const { return m_dir.path(); }

private:
    // Deleted after the destructor body has run, so the system layer is off this folder before it
    // disappears.
    QTemporaryDir m_dir;
    QString m_old;
};

} // namespace

// Caption and version decide together. "6.1.7601" is Windows 7 or Server 2008 R2 depending on the
// caption, while captions for 10 and 11 both end as wvWindows10.
TEST(WindowsVersion, CaptionAndVersionClassify) {
    // The version is compared by its leading parts as text, not as a decimal: "4.9.3000" is ME,
    // yet "4.90" is wvOlder although both would read as 4.9. Beyond the known versions, "10.1.1"
    // gives wvNewer, but a Linux "12" or "40" stays wvOlder because the caption does not name
    // Windows.
    struct Case {
        const char *caption, *version;
        TWindowsVersion expected;
    } cases[] = {
        {"Microsoft Windows NT Server", "4.0.1381", wvNT40},
        {"Microsoft Windows 95", "4.0.950", wvWin95},
        {"Microsoft Windows 98", "4.10.1998", wvOlder}, // cut to "4.10", which is no known version
        {"Microsoft Windows 98", "4.1", wvWin98},
        {"Microsoft Windows ME", "4.90", wvOlder},
        {"Microsoft Windows ME", "4.9.3000", wvWinME},
        {"Microsoft Windows 2000 Server", "5.0.2195", wvServer2000},
        {"Microsoft Windows 2000 Professional", "5.0.2195", wvServer2000},
        {"Microsoft Windows XP Professional", "5.1.2600", wvWinXP},
        {"Microsoft Windows XP Professional x64 Edition", "5.2.3790", wvWinXP64},
        {"Microsoft(R) Windows(R) SERVER 2003", "5.2.3790", wvServer2003},
        {"Microsoft Windows Vista Business", "6.0.6002", wvVista},
        {"Microsoft Windows Server 2008 Standard", "6.0.6001", wvServer2008},
        {"Microsoft Windows 7 Professional", "6.1.7601", wvWindows7},
        {"Microsoft Windows Server 2008 R2 Standard", "6.1.7601", wvServer2008R2},
        {"Microsoft Windows 8 Pro", "6.2.9200", wvWindows8},
        {"Microsoft Windows Server 2012 Datacenter", "6.2.9200", wvServer2012},
        {"Microsoft Windows 8.1 Pro", "6.3.9600", wvWindows81},
        {"Microsoft Windows Server 2012 R2 Standard", "6.3.9600", wvServer2012R2},
        {"Microsoft Windows 10 Pro", "10.0.19045", wvWindows10},
        {"Microsoft Windows 11 Pro", "10.0.22631", wvWindows10},
        {"Microsoft Windows Server 2019 Standard", "10.0.17763", wvServer2019},
        {"Microsoft Windows Server 2022 Standard", "10.0.20348", wvServer2019},
        {"Future Windows", "10.1.1", wvNewer},
        // A Linux system is none of the generations, whatever its version number.
        {"Debian GNU/Linux 12 (bookworm)", "12", wvOlder},
        {"Debian GNU/Linux 10 (buster)", "10", wvOlder},
        {"Ubuntu 24.04.1 LTS", "24.04", wvOlder},
        {"Fedora Linux 40 (Server Edition)", "40", wvOlder},
        {"Arch Linux", "", wvOlder},
        {"Windows", "10", wvOlder}, // 10 is not above 10
        {"Windows", "3.51.1057", wvOlder},
        {"Windows", "abc", wvOlder},
        {"", "", wvOlder},
    };
    // EXPECT instead of ASSERT lets the remaining rows run after a mismatch, and the printed
    // caption and version tell which row it was.
    for (const Case& c : cases)
        EXPECT_EQ(ops::WindowsVersionOf(QString::fromUtf8(c.caption), QString::fromUtf8(c.version)), c.expected)
            << c.caption << " " << c.version;
}

// The body is a run of "name;value;" pairs. An instance is listed once both a server and an
// instance name are known, in whichever order they came, and then both are used up.
TEST(SqlBrowserReply, PairsMakeInstances) {
    // The length 3 must be given, since the last byte is zero and a plain literal would end there.
    // The same bytes precede bodies of different sizes, so the names are expected to come from the
    // body alone.
    const QByteArray header("\x05\x40\x00", 3);
    // In the blank server row, A finds no server and waits, then SRV arrives and makes "SRV\A"; B
    // is left without a server, so one entry results. The default instance MSSQLSERVER is listed
    // as "(local)" without its server name, and other instance names are put in capitals:
    // "Muhasebe" becomes "MUHASEBE". A cut reply ends in a name without a value and adds nothing.
    struct Case {
        const char* why;
        QByteArray body;
        QStringList expected;
    } cases[] = {
        {"a named instance",
         "ServerName;KASA;InstanceName;SQLEXPRESS;IsClustered;No;Version;15.0.2000.5;tcp;49172;;",
         {"KASA\\SQLEXPRESS"}},
        {"the default instance and a named one",
         "ServerName;DEPO;InstanceName;MSSQLSERVER;IsClustered;No;Version;16.0.1000.6;tcp;1433;;"
         "ServerName;DEPO;InstanceName;Muhasebe;IsClustered;No;Version;16.0.1000.6;tcp;1500;;",
         {"(local)", "DEPO\\MUHASEBE"}},
        {"a blank server name leaves the instance waiting for the next server",
         "ServerName; ;InstanceName;A;ServerName;SRV;InstanceName;B;",
         {"SRV\\A"}},
        {"an empty value", "ServerName;;InstanceName;A;;", {}},
        {"semicolons where a name should begin", ";;;ServerName;X;;;InstanceName;Y;", {"X\\Y"}},
        {"a cut reply", "ServerName;X;InstanceName", {}},
        {"instance before server", "InstanceName;I1;ServerName;S1;", {"S1\\I1"}},
        {"nothing", "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ops::SqlServersOfReply(header + c.body), c.expected) << c.why;
}

TEST(SystemTables, AnsweredFromTheMachinesFiles) {
    FakeMachine m;
    // PRETTY_NAME serves as the caption and VERSION_ID as the version, so this pair is classified
    // like the Server 2019 row of the caption test.
    m.File("etc/os-release", "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Microsoft Windows Server 2019 Standard\"\n"
                             "VERSION_ID=\"10.0.17763\"\n");
    m.File("etc/machine-id", "3f1c0a8e5b2d4f6a9e7c1b0d2a4f6e8c\n");
    m.File("sys/class/dmi/id/bios_date", "04/01/2014\n");
    // The loop device gets a serial on purpose: if it were taken for a disk, the count below would
    // be 4 and the drive numbers would shift.
    m.File("sys/block/loop0/device/serial", "LOOP");
    m.File("sys/block/sda/device/serial", "WD-WCC4N1234567\n");
    m.File("sys/block/sda/device/model", "WDC WD10EZEX\n");
    // Without a serial file sdb still counts as a disk; its serial is an empty text.
    m.File("sys/block/sdb/device/model", "USB DISK\n");
    m.File("sys/block/nvme0n1/device/serial", "S4EWNF0M123456\n");
    m.File("sys/class/net/lo/address", "00:00:00:00:00:00\n");
    // docker0 sorts before eth0 by name but has the higher ifindex, 4 against 2. The address
    // expected below is that of eth0, so taking the first folder by name would fail. The zero
    // addresses of lo and dummy must not be chosen either.
    m.File("sys/class/net/docker0/address", "02:42:ac:11:00:01\n");
    m.File("sys/class/net/docker0/ifindex", "4\n");
    m.File("sys/class/net/eth0/address", "52:54:00:ab:cd:ef\n");
    m.File("sys/class/net/eth0/ifindex", "2\n");
    m.File("sys/class/net/dummy/address", "00:00:00:00:00:00\n");

    // Made after the files are written, so the answers do not depend on whether the object reads
    // them now or at the call.
    TRyGenelCmp genel;
    EXPECT_EQ(genel.GetWindowsVersion(), wvServer2019);
    EXPECT_EQ(genel.GetWindowsSerialNumber(), QStringLiteral("3f1c0a8e5b2d4f6a9e7c1b0d2a4f6e8c"));
    // The test sets no install date, so it checks the form alone: fourteen digits and nothing
    // else.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{14}$")).match(genel.GetWindowsInstallDate()).hasMatch())
        << genel.GetWindowsInstallDate();
    // Disks in name order: nvme0n1, sda, sdb as drives 0, 1, 2; loop devices are no disks.
    EXPECT_EQ(genel.GetWIN32_WBEM_DiskDrive().size(), 3);
    // The number is a position in the name order, not part of a device name. A drive that does not
    // exist, such as 7, gives the same empty text as a disk without a serial, so callers cannot
    // tell the two apart.
    EXPECT_EQ(genel.GetDiskSerialNumber(0), QStringLiteral("S4EWNF0M123456"));
    EXPECT_EQ(genel.GetDiskSerialNumber(1), QStringLiteral("WD-WCC4N1234567"));
    EXPECT_EQ(genel.GetDiskSerialNumber(2), QString()); // a disk without a serial
    EXPECT_EQ(genel.GetDiskSerialNumber(7), QString());
    // An unknown table name gives an empty list and no exception.
    EXPECT_EQ(genel.GetWIN32_WBEM(QStringLiteral("Yok_Tablo")), QVariantList());
    // The file holds "52:54:00:ab:cd:ef"; the answer uses dashes and capitals.
    EXPECT_EQ(genel.GetMACAddress(), QStringLiteral("52-54-00-AB-CD-EF"));

    // The registry store answers first where the family reads the registry.
    QTemporaryDir regDir;
    // The file does not exist yet, so the first two checks below get their answers from the
    // bios_date file and the host name.
    const QString reg = regDir.path() + QStringLiteral("/system.reg");
    ScopedEnv registry("MIRLET_REGISTRY", reg);
    EXPECT_EQ(genel.BiosDate(), QStringLiteral("04/01/2014"));
    EXPECT_EQ(genel.GetMachine(), win::HostName());
    // Written while the object is alive and already asked once. The next two calls must see the
    // new values, so an answer kept from the first call would break them.
    WriteFile(reg, "Windows Registry Editor Version 5.00\r\n\r\n"
                   "[HKEY_LOCAL_MACHINE\\HARDWARE\\DESCRIPTION\\System]\r\n\"SystemBiosDate\"=\"12/24/19\"\r\n\r\n"
                   "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ComputerName]\r\n"
                   "\"ComputerName\"=\"KASA-PC\"\r\n");
    EXPECT_EQ(genel.BiosDate(), QStringLiteral("12/24/19"));
    EXPECT_EQ(genel.GetMachine(), QStringLiteral("KASA-PC"));
}

// A family program starts on the distributions users run, whatever newest system it names.
TEST(SystemTables, ProgramOSControlLetsAProgramStartOnLinux) {
    // The rows cover the forms os-release takes: VERSION_ID with quotes, without them, and missing
    // altogether as on Arch.
    struct Case {
        const char* osRelease;
        const char* what;
    } cases[] = {
        {"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n", "Debian 12"},
        {"PRETTY_NAME=\"Ubuntu 24.04.1 LTS\"\nVERSION_ID=\"24.04\"\n", "Ubuntu 24.04"},
        {"PRETTY_NAME=\"Fedora Linux 40 (Server Edition)\"\nVERSION_ID=40\n", "Fedora 40"},
        {"PRETTY_NAME=\"Debian GNU/Linux 10 (buster)\"\nVERSION_ID=\"10\"\n", "Debian 10"},
        {"NAME=\"Arch Linux\"\nPRETTY_NAME=\"Arch Linux\"\n", "Arch (no version)"},
    };
    for (const Case& c : cases) {
        // A new machine for each row, so no os-release from the row before can answer.
        FakeMachine m;
        m.File("etc/os-release", c.osRelease);
        TRyGenelCmp genel;
        BoxRecorder boxes;
        EXPECT_EQ(genel.GetWindowsVersion(), wvOlder) << c.what;
        // The first argument is the newest system the program supports, and the machine must not
        // be above it. wvOlder has to pass under the low limit wvWinXP as well as under
        // wvWindows10.
        EXPECT_TRUE(genel.ProgramOSControl(wvWindows10, QStringLiteral("Mirlet Muhasebe"))) << c.what;
        EXPECT_TRUE(genel.ProgramOSControl(wvWinXP, QStringLiteral("Mirlet Muhasebe"))) << c.what;
        EXPECT_TRUE(boxes.boxes.empty()) << c.what;
    }
}

TEST(SystemTables, ProgramOSControlComparesGenerationsAndTellsTheUser) {
    FakeMachine m;
    m.File("etc/os-release", "PRETTY_NAME=\"Microsoft Windows 8.1 Pro\"\nVERSION_ID=6.3.9600\n");
    TRyGenelCmp genel;
    BoxRecorder boxes;
    EXPECT_TRUE(genel.ProgramOSControl(wvWindows81, QStringLiteral("Mirlet Muhasebe")));
    EXPECT_TRUE(genel.ProgramOSControl(wvNewer, QStringLiteral("Mirlet Muhasebe")));
    EXPECT_TRUE(boxes.boxes.empty());
    // Windows 8.1 and Server 2012 R2 share version 6.3, but the generations are ordered and
    // wvWindows81 lies above wvServer2012R2. With that limit the machine is too new, and the user
    // is told.
    EXPECT_FALSE(genel.ProgramOSControl(wvServer2012R2, QStringLiteral("Mirlet Muhasebe")));
    // ASSERT, because the next line reads the first entry and must not run on an empty list.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Mirlet Muhasebe kullandığınız işletim sistemini desteklememektedir."
                                                  "\r\nLütfen KORVENTA yetkili birimleriyle irtibata geçiniz."));
}

TEST(SystemTables, RunningProgramsCountedByExecutableName) {
    TRyGenelCmp genel;
    // This test program counts itself.
    EXPECT_GE(genel.CalisanProgramSay(win::OwnExecutableName().toUpper()), 1);
    {
        // The inner blocks end the variables' scope, so the session marked as remote here does not
        // reach the next check.
        ScopedEnv remote("XRDP_SESSION", QStringLiteral("1"));
        EXPECT_GE(genel.GetTerServExeCount(), 1);
    }
    {
        // All three are cleared because a test run over SSH inherits the SSH variables, and the
        // session would then count as remote.
        ScopedEnv a("XRDP_SESSION", std::nullopt), b("SSH_CONNECTION", std::nullopt), c("SSH_CLIENT", std::nullopt);
        EXPECT_EQ(genel.GetTerServExeCount(), 0);
    }

    // Made after the checks on the real machine: from here on the processes are read from the
    // temporary folder. The three matches are 100, 101 with the " (deleted)" ending cut off, and
    // 102 by its command line in small letters. "self" repeats the program but is no process
    // number; counting it would give 4.
    FakeMachine m;
    m.Link("proc/100/exe", QStringLiteral("/opt/mirlet/MirletMuhasebe"));
    m.Link("proc/101/exe", QStringLiteral("/opt/mirlet/MirletMuhasebe (deleted)"));
    // The length 34 keeps the zeros inside: 26 characters of path, a zero, 6 of "-login" and a
    // closing zero. The program is the part before the first zero.
    m.File("proc/102/cmdline", QByteArray("/opt/mirlet/mirletmuhasebe\0-login\0", 34)); // no readable exe link
    m.Link("proc/103/exe", QStringLiteral("/usr/bin/bash"));
    m.File("proc/104/cmdline", QByteArray()); // a kernel thread
    m.Link("proc/self/exe", QStringLiteral("/opt/mirlet/MirletMuhasebe"));
    EXPECT_EQ(genel.CalisanProgramSay(QStringLiteral("MirletMuhasebe")), 3);
    EXPECT_EQ(genel.CalisanProgramSay(QStringLiteral("bash")), 1);
    // An empty name matches nothing, not even process 104, which has no name to offer.
    EXPECT_EQ(genel.CalisanProgramSay(QString()), 0);
}

TEST(SystemTables, LocalAnswersHaveTheirForms) {
    TRyGenelCmp genel;
    EXPECT_FALSE(genel.GetWindowsCurrentUser().isEmpty());
    EXPECT_TRUE(genel.IsOSNT());
    const QString ip = genel.GetLocalIP();
    // A machine without a network may have no address, so an empty answer is accepted and the form
    // is checked when there is one.
    if (!ip.isEmpty()) {
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(ip).hasMatch()) << ip;
    }
}

namespace {

// A stand-in SQL Server Browser on 127.0.0.1: answers each request with its replies, one datagram each.
class BrowserResponder {
public:
    explicit BrowserResponder(std::vector<QByteArray> replies) : m_replies(std::move(replies)) {
        m_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        // The braces leave sin_port at 0, so the kernel picks a free port and parallel test runs
        // do not collide. getsockname then reads back which one it was.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        // Started last, when the socket is bound and the port is known, since Serve uses the
        // socket at once.
        m_thread = std::thread([this] { Serve(); });
    }
    // The order matters: the flag ends the loop, join waits for the thread, and then the socket is
    // closed. Closing it earlier would leave Serve polling a descriptor that is gone.
    ~BrowserResponder() {
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    int Port() const { return m_port; }
    std::vector<QByteArray> Requests() {
        // Returns a copy made under the lock, because the server thread may append to the list at
        // the same time.
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    void Serve() {
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            // The 50 ms limit brings the loop back to m_stop even when nobody asks, so the
            // destructor waits about that long at most.
            if (::poll(&p, 1, 50) <= 0) continue;
            char buf[512];
            sockaddr_in from{};
            socklen_t len = sizeof from;
            const ssize_t n = ::recvfrom(m_fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
            if (n < 0) continue;
            {
                std::lock_guard lock(m_mutex);
                // Recorded before the replies go out, so a caller that has received a reply
                // already finds its request in the list.
                m_requests.emplace_back(buf, int(n));
            }
            // With an empty list the request is recorded and left unanswered, which is how the
            // silent browser is made.
            for (const QByteArray& r : m_replies)
                ::sendto(m_fd, r.constData(), size_t(r.size()), 0, reinterpret_cast<sockaddr*>(&from), len);
        }
    }
    std::vector<QByteArray> m_replies;
    std::mutex m_mutex;
    std::vector<QByteArray> m_requests;
    int m_fd = -1;
    int m_port = 0;
    // Atomic because the destructor sets it on the test's thread while Serve reads it on its own.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace

TEST(FindSQLServers, AsksTheBrowserAndListsEveryReply) {
    const QByteArray header("\x05\x50\x00", 3);
    BrowserResponder browser(
        {header + "ServerName;KASA;InstanceName;SQLEXPRESS;IsClustered;No;tcp;1433;;",
         header + "ServerName;DEPO;InstanceName;MSSQLSERVER;;ServerName;DEPO;InstanceName;Stok;;"});
    // The variables lead the search to the local responder instead of the network. The responder
    // must exist first, since its port goes into one of them.
    ScopedEnv address("MIRLET_SQLBROWSER_ADDRESS", QStringLiteral("127.0.0.1"));
    ScopedEnv port("MIRLET_SQLBROWSER_PORT", QString::number(browser.Port()));
    ScopedEnv wait("MIRLET_SQLBROWSER_TIMEOUT_MS", QStringLiteral("300"));

    TRyGenelCmp genel;
    rtl::TStringList list;
    // An old entry that must be gone afterwards: the search replaces the list and does not add to
    // it.
    list.Add(QStringLiteral("eski"));
    // Both datagrams are used, in the order they arrive. The second one holds two servers, so two
    // replies give three lines.
    genel.FindSQLServers(&list, false);
    EXPECT_EQ(list.Text(), QStringLiteral("KASA\\SQLEXPRESS\r\n(local)\r\nDEPO\\STOK\r\n"));
    genel.FindSQLServers(&list, true); // the local machine: one reply only
    EXPECT_EQ(list.Text(), QStringLiteral("KASA\\SQLEXPRESS\r\n"));
    const std::vector<QByteArray> requests = browser.Requests();
    // One request per call, so the two searches make two. The first consists of a single byte.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], QByteArray(1, '\x02'));
}

TEST(FindSQLServers, NothingAnswersGivesAnEmptyList) {
    BrowserResponder silent({});
    ScopedEnv address("MIRLET_SQLBROWSER_ADDRESS", QStringLiteral("127.0.0.1"));
    ScopedEnv port("MIRLET_SQLBROWSER_PORT", QString::number(silent.Port()));
    ScopedEnv wait("MIRLET_SQLBROWSER_TIMEOUT_MS", QStringLiteral("200"));
    TRyGenelCmp genel;
    // No answer is not an error: when the waiting time is over, the result is an empty list.
    EXPECT_EQ(genel.FindSQLServers(false), QStringList());
}
