// The embedded Firebird engine and the signals that end a program.
#include "platform/db/Driver.h"
#include "support/firebird/FirebirdFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

// The client library catches SIGTERM to close its attachments; a program that has used it still ends on SIGTERM.
TEST(FirebirdSignalsDeathTest, SigtermEndsAProgramWithAnOpenAttachment) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            fbtest::FirebirdDatabase database;
            const auto connection = database.connect();
            // The files go now: the end by the signal leaves no destructor to remove them.
            QDir(QFileInfo(database.path()).path()).removeRecursively();
            ::kill(::getpid(), SIGTERM);
            // Only a guard against a program that goes on; the engine's shutdown may take seconds on a busy machine.
            for (int i = 0; i < 6000; ++i)
                QThread::msleep(10);
            std::_Exit(connection->isOpen() ? 0 : 1);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}
