#pragma once
// A D-Bus daemon of the test's own, without service activation, and on it, when asked, a file manager that notes
// what it is told to show. While it lives, the desktop's services are asked on this bus.

#include <QMutex>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

class FakeFileManager;

class DesktopBus {
public:
    explicit DesktopBus(bool withFileManager);
    ~DesktopBus();
    DesktopBus(const DesktopBus&) = delete;
    DesktopBus& operator=(const DesktopBus&) = delete;

    // Empty when the bus is up (and its file manager registered), else why not.
    QString Error() const { return m_error; }
    // The addresses the file manager was told to show, in order.
    QStringList Shown() const;

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
    QString m_oldAddress;
    QString m_error;
    QThread m_thread;
    FakeFileManager* m_fileManager = nullptr;
};
