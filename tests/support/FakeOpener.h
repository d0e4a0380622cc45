#pragma once
// The desktop's opener played by a stand-in: an "xdg-open" put first in PATH for the life of the object. Each run
// records its process id and target, and ends as Next() said before the file was handed over: with an exit code
// (3: no program for the file, 4: the action failed, 0: opened), when held only after Release(), as xdg-open does
// while the program it chose runs in the foreground.

#include "platform/win/Process.h"
#include "support/HangGuard.h"
#include "support/ScopedEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

class FakeOpener {
public:
    FakeOpener() {
        QFile script(m_dir.filePath(QStringLiteral("bin/xdg-open")));
        QDir().mkpath(m_dir.filePath(QStringLiteral("bin")));
        if (!script.open(QIODevice::WriteOnly)) return;
        script.write(QStringLiteral("#!/bin/sh\n"
                                    "printf '%s %s\\n' $$ \"$1\" >> '%1'\n"
                                    "case \"$MIRLET_FAKE_OPENER\" in\n"
                                    "held*) while [ ! -e '%2' ]; do sleep 0.05; done ;;\n"
                                    "esac\n"
                                    "exit \"${MIRLET_FAKE_OPENER#held}\"\n")
                         .arg(Record(), m_dir.filePath(QStringLiteral("release")))
                         .toUtf8());
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }
    ~FakeOpener() { Release(); }
    FakeOpener(const FakeOpener&) = delete;
    FakeOpener& operator=(const FakeOpener&) = delete;

    // How the runs started from now on end: the exit code, and whether they wait for Release() first.
    void Next(int code, bool held = false) {
        if (held) QFile::remove(m_dir.filePath(QStringLiteral("release")));
        qputenv("MIRLET_FAKE_OPENER", (held ? QByteArray("held") : QByteArray()) + QByteArray::number(code));
    }
    // Lets the held runs end.
    void Release() const {
        QFile release(m_dir.filePath(QStringLiteral("release")));
        release.open(QIODevice::WriteOnly);
    }
    // The files handed over so far, in order.
    QStringList Targets() const {
        QStringList files;
        for (const QString& line : Lines())
            files << QUrl(line.section(u' ', 1)).toLocalFile();
        return files;
    }
    // Waits until `runs` runs in all have begun, each has ended and this program has taken note of each end, so
    // that what an end brings about (a message) has happened. A program started after those ends is waited for
    // through the event loop, which sees the earlier ends first.
    void Settle(int runs) const {
        HangGuard guard("the stand-in of the desktop's opener");
        ProcessEventsUntil([this, runs] {
            const QStringList lines = Lines();
            if (lines.size() < runs) return false;
            for (const QString& line : lines)
                if (Running(line.section(u' ', 0, 0))) return false;
            return true;
        });
        win::StartAndWait(QStringLiteral("true"), {});
        QCoreApplication::processEvents();
    }

private:
    QString Record() const { return m_dir.filePath(QStringLiteral("record")); }
    QStringList Lines() const {
        QFile f(Record());
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    // A process that has not ended: it exists and is no zombie.
    static bool Running(const QString& pid) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) return false;
        const QByteArray text = stat.readAll();
        const qsizetype close = text.lastIndexOf(')');
        return close >= 0 && text.mid(close + 2, 1) != "Z";
    }

    QTemporaryDir m_dir;
    ScopedEnv m_path{"PATH", m_dir.filePath(QStringLiteral("bin")) + u':' + qEnvironmentVariable("PATH")};
    ScopedEnv m_how{"MIRLET_FAKE_OPENER", QStringLiteral("0")};
};
