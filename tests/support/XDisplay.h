#pragma once
// A virtual X display of the test's own (Xvfb) with a window manager (openbox) on it, for what only a real window
// system shows: stacking, transient windows, activation through the window manager. Both programs are ended when
// the object goes. Where Xvfb or openbox is not installed, Error() says so and the test skips:
//     XDisplay x;
//     if (!x.Error().isEmpty()) GTEST_SKIP() << x.Error().toStdString();
//     ... start a program on the xcb platform with DISPLAY=x.Name()

#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class XDisplay {
public:
    XDisplay();
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // Empty once the display and its window manager are up, else why not.
    QString Error() const { return m_error; }
    // The display's name (":N").
    QString Name() const { return m_name; }
    // The environment of a Qt program that shows its windows there.
    QProcessEnvironment Environment() const;
    // Runs a Qt program on the display until it ends and answers the "name=value" lines it wrote on its standard
    // output; `exitCode` gets its exit code (-1 when it did not start or end in time, or crashed).
    QHash<QString, QString> Run(const QString& program, const QStringList& args, int& exitCode) const;
    // Ends the window manager at once, as a crash does: what it published on the root window stays behind, its
    // own check window goes. Answers once the display no longer has it; false when that takes too long.
    bool KillWindowManager();

private:
    bool WaitForWindowManager();

    QProcess m_server;
    QProcess m_wm;
    QString m_name;
    QString m_error;
};
