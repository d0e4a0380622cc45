#include "core/Cache.h"
#include "core/MirletSabitler.h"
#include "core/UThreadStringList.h"

#include "support/ScopedEnv.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <gtest/gtest.h>
#include <thread>

using namespace core;

TEST(Sabitler, DerivedValuesAndReplacement) {
    QTemporaryDir home;
    ScopedEnv homeSetting("MIRLET_HOME", home.path());
    ReleaseCaches();
    {
        auto* first = new TSabitler(QStringLiteral("ABC"), QStringLiteral("s9.02.04"), 9);
        EXPECT_EQ(&Sabitler(), first);
        EXPECT_EQ(first->AppKodFull(), QVariant(QStringLiteral("ABC9")));
        EXPECT_EQ(first->VersiyonInt(), QVariant(90204));
        EXPECT_EQ(first->IsDebug(), QVariant(false));
        EXPECT_TRUE(first->ABKPRTServer().toString().startsWith(QLatin1String("https://")));
        EXPECT_TRUE(first->ABKPRTServer().toString().endsWith(QLatin1Char('/')));
        EXPECT_EQ(first->FolderLog().toString(), home.path() + QStringLiteral("/Logs/"));
        EXPECT_EQ(first->GetByIndex(5), QVariant());
        first->SetVersiyon(QStringLiteral("s1.00.00")); // the cached number stays
        EXPECT_EQ(first->VersiyonInt(), QVariant(90204));
    }
    auto* second = new TSabitler(QStringLiteral("XYZ"), QStringLiteral("beta"), 0); // frees the first
    EXPECT_EQ(&Sabitler(), second);
    EXPECT_EQ(second->AppKodFull(), QVariant(QStringLiteral("XYZ")));
    EXPECT_EQ(second->VersiyonInt(), QVariant(0));
    ReleaseSabitler();

    QFile f(home.path() + QStringLiteral("/tests_core.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\"debug\":true,\"ABK\":{\"PRTServer\":\"https://p.local/\"}}");
    f.close();
    ReleaseCaches();
    EXPECT_EQ(Sabitler().IsDebug(), QVariant(true));
    EXPECT_EQ(Sabitler().ABKPRTServer(), QVariant(QStringLiteral("https://p.local/")));
    ReleaseSabitler();
    ReleaseCaches();
}

// Run in a child process by TheInstanceIsFreedWhenTheProgramEnds: a routine registered before the constants
// exist runs after everything registered later, and tells which constants it then finds.
TEST(Sabitler, AtExitChild) {
    if (!qEnvironmentVariableIsSet("SABITLER_AT_EXIT_CHILD")) GTEST_SKIP() << "runs only as a child process";
    qAddPostRoutine([] { std::printf("constants at exit: [%s]\n", qPrintable(Sabitler().AppKod())); });
    new TSabitler(QStringLiteral("ABC"), QStringLiteral("s9.02.04"), 9);
    EXPECT_EQ(Sabitler().AppKod(), QStringLiteral("ABC"));
}

// The process-wide constants are freed when the program ends, as the unit's finalisation frees them.
TEST(Sabitler, TheInstanceIsFreedWhenTheProgramEnds) {
    QProcess child;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("SABITLER_AT_EXIT_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(e);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=Sabitler.AtExitChild")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QLatin1String("constants at exit: []"))) << out.toStdString();
}

TEST(ThreadStringList, TwoThreadsOnOneSortedListLoseNoLine) {
    TThreadStringList list;
    list.SetSorted(true);
    auto worker = [&](QChar prefix) {
        for (int i = 0; i < 10000; ++i)
            list.Add(QString(prefix) + QString::number(i).rightJustified(5, '0'));
    };
    std::thread a(worker, QLatin1Char('a')), b(worker, QLatin1Char('b'));
    a.join();
    b.join();
    ASSERT_EQ(list.Count(), 20000);
    rtl::TStringList& inner = list.LockList();
    for (int i = 1; i < inner.Count(); ++i)
        ASSERT_LT(inner[i - 1], inner[i]) << i;
    EXPECT_EQ(inner[0], QStringLiteral("a00000"));
    EXPECT_EQ(inner[19999], QStringLiteral("b09999"));
    list.UnlockList();
    EXPECT_EQ(list.Add(QStringLiteral("a00000")), 0); // duplicates ignored
    EXPECT_EQ(list.Count(), 20000);
}

TEST(ThreadStringList, LockListBlocksOthersButNotItsHolder) {
    TThreadStringList list;
    list.SetText(QStringLiteral("SERVER=fb\r\nUSER=ry\r\n"));
    std::atomic<bool> added{false};
    rtl::TStringList& inner = list.LockList();
    std::thread other([&] {
        list.Add(QStringLiteral("X=1"));
        added = true;
    });
    for (int i = 0; i < 50; ++i)
        std::this_thread::yield();
    EXPECT_FALSE(added.load());
    EXPECT_EQ(list.GetValue(QStringLiteral("USER")), QStringLiteral("ry")); // re-entrant for the holder
    EXPECT_EQ(inner.Count(), 2);
    list.UnlockList();
    other.join();
    EXPECT_TRUE(added.load());
    EXPECT_EQ(list.Count(), 3);
}
