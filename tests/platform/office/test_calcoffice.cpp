// Starting the office and its bridge, when either is missing, ends at once, or never answers: each start
// fails with a clear error within its time-out and leaves no program running. Stand-in programs play the
// office, so no office is needed.

#include "platform/office/CalcOffice.h"

#include "support/HangGuard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// A shell script standing in for the office: writes its process id to `pidFile`, then runs `body`.
QString FakeOffice(const QTemporaryDir& dir, const QString& name, const QString& body) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QStringLiteral("#!/bin/sh\necho $$ > '%1.pid'\n%2\n").arg(path, body).toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

bool ProcessAlive(const QString& pidFile) {
    QFile f(pidFile);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray pid = f.readAll().trimmed();
    return !pid.isEmpty() && QFile::exists(QStringLiteral("/proc/") + QString::fromLatin1(pid));
}

struct StartCase {
    const char* name;
    const char* officeBody; // nullptr: the office program does not exist
    bool missingPython;
    const char* message; // part of the error's text
};

} // namespace

TEST(CalcOffice, FailedStartsEndWithAnErrorAndLeaveNothingRunning) {
    // The office is started twice: first to lay out its profile (--terminate_after_init), then to serve.
    const char* readyThenSleep = "case \"$*\" in *terminate_after_init*) exit 0;; esac\nexec sleep 300";
    const StartCase cases[] = {
        {"missing program", nullptr, false, "program bulunamadı"},
        {"program that ends at once", "exit 3", false, "çıkış kodu 3"},
        {"program that never gets ready", "exec sleep 300", false, "zamanında hazır olmadı"},
        {"program that never listens", readyThenSleep, false, "bağlantı kurulamadı"},
        {"missing interpreter", readyThenSleep, true, "/nonexistent/python3"},
    };
    HangGuard guard("failed office starts", 120);
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        office::OfficeOptions options;
        options.Program = c.officeBody ? FakeOffice(dir, QStringLiteral("office"), QString::fromUtf8(c.officeBody))
                                       : dir.filePath(QStringLiteral("no-office"));
        if (c.missingPython) options.Python = QStringLiteral("/nonexistent/python3");
        options.StartTimeoutMs = 1500;
        options.CallTimeoutMs = 1500;
        try {
            office::CalcOffice office(options);
            ADD_FAILURE() << "the office started";
        } catch (const office::EOfficeError& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("LibreOffice başlatılamadı: ")))
                << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.message))) << e.Message().toStdString();
        }
        EXPECT_FALSE(ProcessAlive(options.Program + QStringLiteral(".pid")));
    }
}

TEST(CalcOffice, LauncherScriptIsReplacedByTheProgramBesideIt) {
    // "soffice" runs "soffice.bin" through a launcher that would leave the office outside our reach.
    QTemporaryDir dir;
    FakeOffice(dir, QStringLiteral("soffice"), QStringLiteral("exit 5"));
    const QString bin = FakeOffice(dir, QStringLiteral("soffice.bin"), QStringLiteral("exit 4"));
    office::OfficeOptions options;
    options.Program = dir.filePath(QStringLiteral("soffice"));
    options.StartTimeoutMs = 5000;
    try {
        office::CalcOffice office(options);
        ADD_FAILURE() << "the office started";
    } catch (const office::EOfficeError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("çıkış kodu 4"))) << e.Message().toStdString();
    }
    EXPECT_TRUE(QFile::exists(bin + QStringLiteral(".pid")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("soffice.pid"))));
}

TEST(CalcOffice, OfficeAskingForARestartIsStartedAgain) {
    // An office may end with 81 and ask to be started again.
    QTemporaryDir dir;
    const QString counter = dir.filePath(QStringLiteral("starts"));
    const QString office = FakeOffice(
        dir, QStringLiteral("office"),
        QStringLiteral("echo x >> '%1'\nn=$(wc -l < '%1')\n[ $n -eq 1 ] && exit 0\n[ $n -eq 2 ] && exit 81\nexit 7")
            .arg(counter));
    office::OfficeOptions options;
    options.Program = office;
    options.StartTimeoutMs = 5000;
    try {
        office::CalcOffice o(options);
        ADD_FAILURE() << "the office started";
    } catch (const office::EOfficeError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("çıkış kodu 7"))) << e.Message().toStdString();
    }
    QFile f(counter);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().count('\n'), 3) << "profile, first start, second start";
}
