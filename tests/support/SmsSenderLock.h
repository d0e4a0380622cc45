#pragma once
// Held by a test while the fake SMS sender runs: the general component finds the sender by its program name
// among all running programs, so two such tests (of any test program) must not run at once. A lock left by a
// process that has died is taken over.

#include <QDir>
#include <QLockFile>

class SmsSenderLock {
public:
    SmsSenderLock() : m_file(QDir::temp().filePath(QStringLiteral("mirlet-tests-smsserver.lock"))) {
        m_file.setStaleLockTime(0);
        m_file.lock();
    }
    SmsSenderLock(const SmsSenderLock&) = delete;
    SmsSenderLock& operator=(const SmsSenderLock&) = delete;

private:
    QLockFile m_file;
};
