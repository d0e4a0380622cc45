// Window messages from scripts: FindWindowMessage posts the message to a dialog or form of the program it finds and
// answers True, whether the window acts on it or not (a handler, or closing on WM_CLOSE); another program's window on
// an X11 desktop takes only WM_CLOSE, as the window manager's close request. SendMessage and PostMessage on a handle
// that names no window answer 0.

#include "LibraryHost.h"
#include "platform/vcl/DesktopWindows.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Messages.h"
#include "support/HangGuard.h"
#include "support/ScopedEnv.h"
#include "support/XDisplay.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>
#include <optional>

using libtest::LibraryHost;

namespace {

QString yesNo(const QString& call) {
    return QStringLiteral("Print(BoolToStr(%1, True));\n").arg(call);
}

} // namespace

TEST(WindowMessages, AWindowOfTheProgramThatIsFoundAnswersTrue) {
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
    EXPECT_EQ(out, (QStringList{"True", "True", "True", "True", "False", "0 0"}));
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

// Other programs' windows on the tests' virtual display with a window manager, this process's DISPLAY while the
// test runs. Skipped where xmessage, Xvfb or openbox is missing.
class OtherProgramsWindows : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("xmessage")).isEmpty()) GTEST_SKIP() << "no xmessage";
        x.emplace();
        if (!x->Error().isEmpty()) GTEST_SKIP() << x->Error().toStdString();
        display.emplace("DISPLAY", x->Name());
    }
    // Shows a plain text window (no input method) of another program with that title; answers the window once the
    // window manager lists it, 0 when it does not.
    quint32 Show(QProcess& other, const QString& title) {
        QProcessEnvironment env = x->Environment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        other.setProcessEnvironment(env);
        other.start(QStringLiteral("xmessage"),
                    {QStringLiteral("-title"), title, QStringLiteral("Kapanmayi bekliyor")});
        if (!other.waitForStarted()) return 0;
        return WaitFor([title] { return vcl::FindDesktopWindow(title); });
    }

    HangGuard guard{"window messages to another program"};
    std::optional<XDisplay> x;
    std::optional<ScopedEnv> display;
};

} // namespace

TEST_F(OtherProgramsWindows, AWindowIsFoundByTitleAndClosedOnlyByWMClose) {
    QProcess other;
    ASSERT_NE(Show(other, QStringLiteral("Baska Program")), 0u);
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
    const quint32 frontWindow = Show(front, QStringLiteral("Onde"));
    ASSERT_NE(frontWindow, 0u);
    ASSERT_EQ(WaitFor([frontWindow] { return vcl::ActiveDesktopWindow() == frontWindow ? frontWindow : 0; }),
              frontWindow);
    EXPECT_EQ(h.run(QString(), yesNo(QStringLiteral("FindWindowMessage('', 16)"))),
              QStringList{QStringLiteral("True")});
    EXPECT_TRUE(front.waitForFinished(30000));
}

TEST_F(OtherProgramsWindows, WithoutAWindowManagerNoneIsReachedThoughItsListsStayBehind) {
    QProcess other;
    ASSERT_NE(Show(other, QStringLiteral("Sahipsiz")), 0u);
    ASSERT_NE(WaitFor([] { return vcl::ActiveDesktopWindow(); }), 0u);
    // a window manager that ends as a crash leaves its client list, its active window and what it supports
    ASSERT_TRUE(x->KillWindowManager());
    LibraryHost h;
    EXPECT_EQ(h.run(QString(), yesNo(QStringLiteral("FindWindowMessage('Sahipsiz', 16)")) +
                                   yesNo(QStringLiteral("FindWindowMessage('', 16)"))),
              (QStringList{"False", "False"}));
    EXPECT_EQ(vcl::FindDesktopWindow(QStringLiteral("Sahipsiz")), 0u);
    EXPECT_EQ(vcl::ActiveDesktopWindow(), 0u);
    EXPECT_EQ(other.state(), QProcess::Running);
}
