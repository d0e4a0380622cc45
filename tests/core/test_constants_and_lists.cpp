/*
 * Tests the process-wide constants and a string list shared between threads. Creating a TSabitler
 * makes it the instance that Sabitler() returns and frees the one before; after ReleaseSabitler
 * the next call of Sabitler() makes a new one. The debug flag and the server address can come from
 * a settings file in the home folder, which is read afresh once ReleaseCaches has run.
 * TThreadStringList guards its calls with a lock, and LockList holds that lock across several
 * calls until UnlockList.
 */
#include "core/Cache.h"
#include "core/MirletSabitler.h"
#include "core/UThreadStringList.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"

#include "support/ScopedEnv.h"

#include <QBuffer>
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
        // Not deleted here: the constructor hands the object over to the unit, which frees it on
        // replacement or release.
        auto* first = new TSabitler(QStringLiteral("ABC"), QStringLiteral("s9.02.04"), 9);
        EXPECT_EQ(&Sabitler(), first);
        EXPECT_EQ(first->AppKodFull(), QVariant(QStringLiteral("ABC9")));
        // The parts 9, 02 and 04 join to 90204, without the leading letter; beta further down has
        // no digits and gives 0.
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
    // By then the instance should be gone, so the call to Sabitler() makes a fresh one with an
    // empty code and prints []; a surviving instance would print [ABC].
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
    // The program starts itself, limited to the one test, since what happens at the end of a
    // process can only be checked from outside it.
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
        // Padding to five digits makes text order equal number order: 9 becomes 00009 and sorts
        // before 00010. The prefixes keep the lines of the two threads apart, so 20000 distinct
        // lines are expected.
        for (int i = 0; i < 10000; ++i)
            list.Add(QString(prefix) + QString::number(i).rightJustified(5, '0'));
    };
    std::thread a(worker, QLatin1Char('a')), b(worker, QLatin1Char('b'));
    a.join();
    b.join();
    ASSERT_EQ(list.Count(), 20000);
    rtl::TStringList& inner = list.LockList();
    // The strict comparison also catches a line stored twice.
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
    // Gives the other thread time to reach the lock. The check does not depend on the timing:
    // while the lock is held, added cannot become true.
    for (int i = 0; i < 50; ++i)
        std::this_thread::yield();
    EXPECT_FALSE(added.load());
    EXPECT_EQ(list.GetValue(QStringLiteral("USER")), QStringLiteral("ry")); // re-entrant for the holder
    EXPECT_EQ(inner.Count(), 2);
    // Must come before join, as the other thread waits for this lock.
    list.UnlockList();
    other.join();
    EXPECT_TRUE(added.load());
    EXPECT_EQ(list.Count(), 3);
}

// The list's text goes to and comes from a stream at the stream's position, in the list's encoding: a byte-order
// mark is read and remembered, text without one is ANSI (cp1254). A stream that cannot be read or written raises.
TEST(ThreadStringList, StreamsHoldTheTextAtTheirPosition) {
    TThreadStringList list;
    list.SetText(QStringLiteral("SUNUCU=İstanbul\r\nKULLANICI=şube\r\n"));
    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
    // Moves the position to 4, where the save has to start. The list has not read an encoding from
    // anywhere yet, so it writes cp1254 without a mark.
    buffer.write("head");
    list.SaveToStream(buffer);
    EXPECT_EQ(buffer.data(),
              QByteArray("head") +
                  rtl::EncodeText(QStringLiteral("SUNUCU=İstanbul\r\nKULLANICI=şube\r\n"), rtl::TextEncoding::Ansi));

    // In cp1254 DD is İ and FE is ş. A last line without a line end gets one, so B=2 comes back
    // followed by CR LF. The UTF-16 bytes need an explicit length because they contain zeros.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* text;
    } cases[] = {
        {"ANSI", QByteArray("A=\xDD\xFE\r\nB=2"), "A=İş\r\nB=2\r\n"},
        {"UTF-8 with its mark",
         QByteArray("\xEF\xBB\xBF"
                    "A=\xC4\xB0\r\n"),
         "A=İ\r\n"},
        {"UTF-16 LE with its mark",
         QByteArray("\xFF\xFE"
                    "A\0=\0"
                    "1\0",
                    8),
         "A=1\r\n"},
        {"empty", QByteArray(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QBuffer in;
        in.setData(QByteArray("skip") + c.bytes);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        // The mark then stands at offset 4, not at the start of the buffer, and has to be
        // recognised there.
        in.seek(4);
        list.LoadFromStream(in);
        EXPECT_EQ(list.Text(), QString::fromUtf8(c.text));
        EXPECT_TRUE(in.atEnd());
    }
    // The encoding read is the one written.
    QBuffer again;
    ASSERT_TRUE(again.open(QIODevice::WriteOnly));
    list.SetText(QStringLiteral("A=İ"));
    QBuffer utf8;
    utf8.setData(QByteArray("\xEF\xBB\xBF"
                            "X=1\r\n"));
    ASSERT_TRUE(utf8.open(QIODevice::ReadOnly));
    list.LoadFromStream(utf8);
    list.SaveToStream(again);
    EXPECT_EQ(again.data(), QByteArray("\xEF\xBB\xBF"
                                       "X=1\r\n"));

    QBuffer closed;
    EXPECT_THROW(list.LoadFromStream(closed), rtl::EReadError);
    EXPECT_THROW(list.SaveToStream(closed), rtl::EWriteError);
    EXPECT_EQ(list.Text(), QStringLiteral("X=1\r\n")); // a failed read changes nothing
}
