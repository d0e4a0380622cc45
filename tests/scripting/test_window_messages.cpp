// Window messages from scripts: FindWindowMessage answers True only when the message is acted on, by a dialog or
// form of the program (a handler, or closing on WM_CLOSE) or by another program's window on an X11 desktop (the
// window manager's close request); SendMessage and PostMessage on a handle that names no window answer 0.

#include "LibraryHost.h"
#include "platform/vcl/DesktopWindows.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Messages.h"
#include "support/HangGuard.h"
#include "support/ScopedEnv.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

using libtest::LibraryHost;

namespace {

QString yesNo(const QString& call) {
    return QStringLiteral("Print(BoolToStr(%1, True));\n").arg(call);
}

} // namespace

TEST(WindowMessages, AWindowOfTheProgramAnswersTrueOnlyForWhatItActsOn) {
    LibraryHost h;
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Ayarlar"));
    dialog.show();
    vcl::TForm form;
    form.setWindowTitle(QStringLiteral("Cari Liste"));
    form.show();
    vcl::TForm handling;
    handling.setWindowTitle(QStringLiteral("Dinleyen"));
    int handled = 0;
    handling.SetMessageHandler(5000, [&handled](vcl::TMessage&) { ++handled; });
    handling.show();
    const QStringList out =
        h.run(QString(), yesNo(QStringLiteral("FindWindowMessage('Ayarlar', 5000)")) +
                             yesNo(QStringLiteral("FindWindowMessage('Dinleyen', 5000)")) +
                             yesNo(QStringLiteral("FindWindowMessage('Ayarlar', 16)")) +
                             yesNo(QStringLiteral("FindWindowMessage('Cari Liste', 16)")) +
                             yesNo(QStringLiteral("FindWindowMessage('ayarlar', 16)")) +
                             QStringLiteral("Print(IntToStr(SendMessage(123456789, 16, 0, 0)) + ' ' + "
                                            "IntToStr(PostMessage(123456789, 16, 0, 0)));"));
    EXPECT_EQ(out, (QStringList{"False", "True", "True", "True", "False", "0 0"}));
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(handling.isVisible());
    EXPECT_EQ(handled, 1);
}

TEST(WindowMessages, AFormThatRefusesToCloseStaysOpenThoughTheMessageWasActedOn) {
    LibraryHost h;
    vcl::TForm form;
    form.setWindowTitle(QStringLiteral("Kayıt"));
    form.OnCloseQuery = [](QObject*, bool& CanClose) { CanClose = false; };
    form.show();
    EXPECT_EQ(h.run(QString(), yesNo(QStringLiteral("FindWindowMessage('Kayıt', 16)"))),
              QStringList{QStringLiteral("True")});
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.isVisible());
}

namespace {

// Waits (handling events) until `found` answers non-zero or the bound passes; answers the last answer.
quint32 WaitFor(const std::function<quint32()>& found) {
    QDeadlineTimer deadline(30000);
    quint32 w = 0;
    while (!(w = found()) && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    return w;
}

// A virtual X11 screen of the test's own, on a free display, and a window manager started on demand; the
// environment names the display while the object lives. Not ready when Xvfb or openbox is missing.
class VirtualDesktop {
public:
    VirtualDesktop() {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
            return;
        // a display far from the usual ones (other programs' virtual screens start low), another when it is taken
        for (int attempt = 0; attempt < 10 && !m_ready; ++attempt) {
            const qint64 n = 300 + (QCoreApplication::applicationPid() * 7 + attempt * 37) % 600;
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))) continue; // a server has it
            m_display = QStringLiteral(":%1").arg(n);
            // no reset when the last client leaves: the probes below come and go
            m_server.start(QStringLiteral("Xvfb"),
                           {m_display, QStringLiteral("-noreset"), QStringLiteral("-screen"), QStringLiteral("0"),
                            QStringLiteral("800x600x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            if (!m_server.waitForStarted()) return;
            // the server answers before anything is started on it; one that found the display taken has ended
            m_ready = WaitFor([this] {
                          return quint32(m_server.state() == QProcess::NotRunning ? 2 : answers() ? 1 : 0);
                      }) == 1;
            if (!m_ready && m_server.state() != QProcess::NotRunning) {
                m_server.kill();
                m_server.waitForFinished();
            }
        }
        if (m_ready) m_env.emplace("DISPLAY", m_display);
    }
    // Starts the window manager once the window of that title is shown, so that it takes it in as it starts;
    // answers when it manages the screen.
    bool manage(const QString& title) {
        if (!WaitFor([this, title] { return quint32(mapped(title)); })) return false;
        m_wm.setProcessEnvironment(environment());
        m_wm.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        return m_wm.waitForStarted() && WaitFor([this] { return quint32(managed()); });
    }
    ~VirtualDesktop() {
        for (QProcess* p : {&m_wm, &m_server}) {
            if (p->state() == QProcess::NotRunning) continue;
            p->terminate();
            if (!p->waitForFinished(10000)) p->kill();
            p->waitForFinished();
        }
    }
    bool ready() const { return m_ready; }
    bool answers() const {
        QProcess xprop;
        xprop.setProcessEnvironment(environment());
        xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-len"), QStringLiteral("1")});
        return xprop.waitForFinished() && xprop.exitStatus() == QProcess::NormalExit && xprop.exitCode() == 0;
    }
    // The root window's property as xprop shows it.
    QByteArray rootProperty(const char* name) const {
        QProcess xprop;
        xprop.setProcessEnvironment(environment());
        xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QString::fromLatin1(name)});
        return xprop.waitForFinished() ? xprop.readAllStandardOutput() : QByteArray();
    }
    // Whether the program's window of that title is shown on the screen.
    bool mapped(const QString& title) const {
        QProcess info;
        info.setProcessEnvironment(environment());
        info.start(QStringLiteral("xwininfo"), {QStringLiteral("-name"), title});
        return info.waitForFinished() && info.readAllStandardOutput().contains("IsViewable");
    }
    // Whether the window manager has taken the screen and lists its windows.
    bool managed() const { return rootProperty("_NET_CLIENT_LIST").contains("window id # 0x"); }
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        return env;
    }

private:
    QProcess m_server, m_wm;
    QString m_display;
    std::optional<ScopedEnv> m_env;
    bool m_ready = false;
};

} // namespace

TEST(WindowMessages, AnotherProgramsWindowIsFoundByTitleAndClosedOnlyByWMClose) {
    if (QStandardPaths::findExecutable(QStringLiteral("xmessage")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty())
        GTEST_SKIP() << "no xmessage, xprop or xwininfo";
    HangGuard guard("window messages to another program");
    VirtualDesktop desktop;
    if (!desktop.ready()) GTEST_SKIP() << "no Xvfb or openbox";
    QProcess other;
    QProcessEnvironment env = desktop.environment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C")); // a plain text window, no input method
    other.setProcessEnvironment(env);
    other.start(QStringLiteral("xmessage"),
                {QStringLiteral("-title"), QStringLiteral("Baska Program"), QStringLiteral("Kapanmayi bekliyor")});
    ASSERT_TRUE(other.waitForStarted());
    ASSERT_TRUE(desktop.manage(QStringLiteral("Baska Program")));
    ASSERT_NE(WaitFor([] { return vcl::FindDesktopWindow(QStringLiteral("Baska Program")); }), 0u);
    LibraryHost h;
    // a message other than WM_CLOSE cannot reach another program; WM_CLOSE closes its window
    EXPECT_EQ(h.run(QString(), yesNo(QStringLiteral("FindWindowMessage('Baska Program', 5000)")) +
                                   yesNo(QStringLiteral("FindWindowMessage('Olmayan Pencere', 16)")) +
                                   yesNo(QStringLiteral("FindWindowMessage('Baska Program', 16)"))),
              (QStringList{"False", "False", "True"}));
    EXPECT_TRUE(other.waitForFinished(30000));
    EXPECT_EQ(vcl::FindDesktopWindow(QStringLiteral("Baska Program")), 0u);
    // no title: the foreground window, the desktop's active one when the program has none
    QProcess front;
    front.setProcessEnvironment(env);
    front.start(QStringLiteral("xmessage"), {QStringLiteral("-title"), QStringLiteral("Onde"), QStringLiteral("x")});
    ASSERT_TRUE(front.waitForStarted());
    const quint32 frontWindow = WaitFor([] { return vcl::FindDesktopWindow(QStringLiteral("Onde")); });
    ASSERT_NE(frontWindow, 0u);
    ASSERT_EQ(WaitFor([frontWindow] { return vcl::ActiveDesktopWindow() == frontWindow ? frontWindow : 0; }),
              frontWindow);
    EXPECT_EQ(h.run(QString(), yesNo(QStringLiteral("FindWindowMessage('', 16)"))),
              QStringList{QStringLiteral("True")});
    EXPECT_TRUE(front.waitForFinished(30000));
}
