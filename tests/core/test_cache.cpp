/*
 * Tests a cache of variants under dotted keys and its JSON file: a dot in a key becomes a nested
 * object, and loading flattens the objects into dotted keys again. The fixture writes and reads
 * the file as raw bytes, while Make gives a cache already pointed at it, since LoadFile and
 * SaveFile work on the configured file. A cache made with autoSave writes when its last owner lets
 * go. The last test uses the process-wide settings cache instead, which ReleaseCaches writes and
 * drops.
 */
#include "core/Cache.h"
#include "platform/rtl/Currency.h"

#include "support/FullDisk.h"
#include "support/ScopedEnv.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

using namespace core;

namespace {

class CacheFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Initialised from dir, so it must stay declared after it.
    QString file = dir.path() + QStringLiteral("/prog.json");

    // An ASSERT here ends only this helper, not the calling test. The file is closed when f goes
    // out of scope, so the bytes are on disk before a cache loads them.
    void Write(const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray Read() {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    std::shared_ptr<TCacheVariant> Make(bool autoSave = false) {
        auto c = std::make_shared<TCacheVariant>(autoSave);
        c->SetConfigFile(file);
        return c;
    }
};

} // namespace

// The spelling of a number picks its type: no point or exponent gives qint64, four decimals or
// fewer give Currency, more decimals or an exponent give double. Currency counts ten-thousandths,
// so 5.25 has the raw value 52500 and -0.0001 has -1. The number 9007199254740993 is 2^53 + 1,
// which a double cannot hold, so it would come back changed if integers went through one.
TEST_F(CacheFile, LoadGivesTheKindsOfEachNumberLexeme) {
    Write("\xEF\xBB\xBF{\"debug\":true,\"ABK\":{\"PRTServer\":\"portal\",\"Port\":3056},"
          "\"a\":{\"b\":{\"c\":5}},\"cur\":5.25,\"cur4\":-0.0001,\"dbl\":5.123456,\"exp\":1e3,"
          "\"big\":9007199254740993,\"list\":[1,2],\"none\":null}\r\n");
    auto c = Make();
    c->LoadFile();
    struct Expect {
        const char* key;
        QMetaType type;
        QVariant value;
    };
    const Expect table[] = {
        {"debug", QMetaType::fromType<bool>(), true},
        {"ABK.PRTServer", QMetaType::fromType<QString>(), QStringLiteral("portal")},
        {"ABK.Port", QMetaType::fromType<qint64>(), qint64(3056)},
        {"a.b.c", QMetaType::fromType<qint64>(), qint64(5)},
        {"cur", QMetaType::fromType<rtl::Currency>(), QVariant::fromValue(rtl::Currency::FromRaw(52500))},
        {"cur4", QMetaType::fromType<rtl::Currency>(), QVariant::fromValue(rtl::Currency::FromRaw(-1))},
        {"dbl", QMetaType::fromType<double>(), 5.123456},
        {"exp", QMetaType::fromType<double>(), 1000.0},
        {"big", QMetaType::fromType<qint64>(), qint64(9007199254740993LL)},
    };
    for (const Expect& e : table) {
        const QVariant v = c->Get(QString::fromLatin1(e.key));
        // Types are compared on their own because QVariant can find numbers of different types
        // equal.
        EXPECT_EQ(v.metaType(), e.type) << e.key;
        if (e.type == QMetaType::fromType<rtl::Currency>())
            EXPECT_EQ(v.value<rtl::Currency>().Raw(), e.value.value<rtl::Currency>().Raw()) << e.key;
        else
            EXPECT_EQ(v, e.value) << e.key;
    }
    EXPECT_EQ(c->Count(), int(std::size(table))); // arrays and nulls make no key
}

TEST_F(CacheFile, SaveWritesNestedCompactJsonWithBomAndCrLf) {
    auto c = Make();
    c->Add(QStringLiteral("ABK.PRTServer"), QStringLiteral("h"));
    c->SaveFile();
    EXPECT_EQ(Read(), QByteArray("\xEF\xBB\xBF{\"ABK\":{\"PRTServer\":\"h\"}}\r\n"));
}

// The number 2.25e0 is a double only because of its exponent, so the save has to write it in a
// form that reads as double again rather than as the Currency 2.25.
TEST_F(CacheFile, RoundTripKeepsKindsAndDropsArraysAndNulls) {
    Write("{\"list\":[1,2],\"none\":null,\"n\":1.5,\"s\":\"a\\\"b\\n\",\"d\":2.25e0,\"i\":-7}");
    {
        auto c = Make(true);
        c->LoadFile();
        c->Add(QStringLiteral("x"), false);
    } // saved on release
    const QByteArray text = Read();
    EXPECT_FALSE(text.contains("list"));
    EXPECT_FALSE(text.contains("none"));
    auto again = Make();
    again->LoadFile();
    EXPECT_EQ(again->Get(QStringLiteral("n")).metaType(), QMetaType::fromType<rtl::Currency>());
    EXPECT_EQ(again->Get(QStringLiteral("d")).metaType(), QMetaType::fromType<double>());
    EXPECT_EQ(again->Get(QStringLiteral("d")).toDouble(), 2.25);
    EXPECT_EQ(again->Get(QStringLiteral("i")), QVariant(qint64(-7)));
    EXPECT_EQ(again->Get(QStringLiteral("s")), QVariant(QStringLiteral("a\"b\n")));
    EXPECT_EQ(again->Get(QStringLiteral("x")), QVariant(false));
}

// Keys with empty parts between their dots nest under members named "" and come back unchanged.
TEST_F(CacheFile, KeysWithEmptyPartsSurviveARewrite) {
    // The key .lead splits into an empty part and lead, a..b has an empty part in the middle and
    // trail. has one at the end; dropping them would merge or rename keys.
    const QStringList keys = {QStringLiteral(".lead"), QStringLiteral("a..b"), QStringLiteral("trail."),
                              QStringLiteral("plain"), QStringLiteral("x.y")};
    auto c = Make();
    for (const QString& k : keys)
        c->Add(k, k);
    c->SaveFile();
    auto again = Make();
    ASSERT_TRUE(again->LoadFile());
    EXPECT_EQ(again->Dic().keys(), c->Dic().keys());
    for (const QString& k : keys)
        EXPECT_EQ(again->Get(k), QVariant(k)) << k.toStdString();
}

// A key holding a value and keys below it: the file cannot nest both, and neither may be lost.
TEST_F(CacheFile, AKeyAndKeysBelowItSurviveARewrite) {
    // Form is both a value and the parent of Form.Width, which in turn is the parent of
    // Form.Width.Max. The empty key is an entry of its own, and Grid.Col.Sub has no value although
    // a key lies below it.
    const QList<std::pair<QString, QVariant>> entries = {
        {QStringLiteral("Form"), qint64(1)},
        {QStringLiteral("Form.Width"), qint64(640)},
        {QStringLiteral("Form.Width.Max"), true},
        {QStringLiteral("Form.Left"), QStringLiteral("x")},
        {QString(), qint64(2)},
        {QStringLiteral("..deep"), QStringLiteral("y")},
        {QStringLiteral("Grid.Col"), qint64(3)},
        {QStringLiteral("Grid.Col.Sub.Leaf"), qint64(4)},
    };
    auto c = Make();
    for (const auto& [key, value] : entries)
        c->Add(key, value);
    c->SaveFile();
    auto again = Make();
    ASSERT_TRUE(again->LoadFile());
    EXPECT_EQ(again->Dic(), c->Dic());
}

TEST_F(CacheFile, NumbersBeyondDoubleRangeSurviveARewrite) {
    // Both exceed the largest double, about 1.8e308, and load as plus and minus infinity. JSON has
    // no literal for infinity, so the save must write something that reads as one.
    Write("{\"huge\":1E400,\"tiny\":-1e400}");
    auto c = Make();
    c->LoadFile();
    c->SaveFile();
    auto again = Make();
    again->LoadFile();
    EXPECT_EQ(again->Get(QStringLiteral("huge")).toDouble(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(again->Get(QStringLiteral("tiny")).toDouble(), -std::numeric_limits<double>::infinity());
}

TEST_F(CacheFile, EmptyCacheWritesNothingAndBadFileLoadsNothing) {
    { auto c = Make(true); }
    EXPECT_FALSE(QFile::exists(file));
    Write("{\"a\":1,");
    auto c = Make();
    c->Add(QStringLiteral("keep"), 1);
    c->LoadFile();
    EXPECT_EQ(c->Count(), 1);
}

TEST_F(CacheFile, PathNameReadsAndWritesOneBranchKeepingTheRest) {
    Write("{\"other\":{\"x\":1},\"mine\":{\"k\":\"v\"}}");
    auto c = Make();
    // From here on keys are relative to the branch mine: the key is k, not mine.k. The save puts
    // back this branch and leaves the branch other alone.
    c->SetPathName(QStringLiteral("mine"));
    c->LoadFile();
    EXPECT_EQ(c->Get(QStringLiteral("k")), QVariant(QStringLiteral("v")));
    c->Add(QStringLiteral("k2"), QStringLiteral("w"));
    c->SaveFile();
    EXPECT_EQ(Read(), QByteArray("\xEF\xBB\xBF{\"other\":{\"x\":1},\"mine\":{\"k\":\"v\",\"k2\":\"w\"}}\r\n"));
}

TEST(Cache, ProceduresRunBeforeTheValueIsStored) {
    ICache c = std::make_shared<TCacheVariant>(false);
    QStringList seen;
    // The procedure notes the new value and what the cache still holds: 1/none, then 2/1. It
    // captures c by reference; a copy of the shared pointer, kept inside the cache, would make the
    // cache own itself.
    c->RegisterEvent(QStringLiteral("sub"), QStringLiteral("debug"), [&](const QVariant& v) {
        seen << v.toString() + QLatin1Char('/') + c->Get(QStringLiteral("debug"), QStringLiteral("none")).toString();
    });
    c->Add(QStringLiteral("debug"), QStringLiteral("1"))->Add(QStringLiteral("debug"), QStringLiteral("2"));
    EXPECT_EQ(seen, QStringList({QStringLiteral("1/none"), QStringLiteral("2/1")}));
    c->TryAdd(QStringLiteral("debug"), QStringLiteral("3"));
    c->Remove(QStringLiteral("debug"));
    EXPECT_EQ(seen.size(), 2);
    // The same pair of names replaces the earlier procedure, so the next Add lengthens seen by one
    // and not by two.
    c->RegisterEvent(QStringLiteral("sub"), QStringLiteral("debug"), [&](const QVariant&) { seen << "replaced"; });
    c->Add(QStringLiteral("debug"), 1);
    EXPECT_EQ(seen.last(), QStringLiteral("replaced"));
    EXPECT_EQ(seen.size(), 3);
    EXPECT_EQ(c->Get(QStringLiteral("absent"), 7), QVariant(7));
    EXPECT_FALSE(c->ContainsKey(QStringLiteral("absent")));
}

TEST(Cache, PlainCacheHasNoFileOperations) {
    ICache c = TCacheBase::New();
    EXPECT_FALSE(c->AutoSave());
    EXPECT_ANY_THROW(c->LoadFile());
}

// The settings cache written back at the end on a full disk: the file keeps its old content, and the release
// tells why, so that the program can tell the user. It is not tried again when the instance goes.
TEST_F(CacheFile, AFullDiskAtTheEndKeepsTheFileAndIsReported) {
    ScopedEnv home("MIRLET_HOME", dir.path());
    ReleaseCaches();
    const QByteArray old = "\xEF\xBB\xBF{\"debug\":false}\r\n";
    Write(old);
    SettingsCache()->SetConfigFile(file);
    SettingsCache()->Add(QStringLiteral("debug"), true);
    QString error;
    {
        const ScopedWriteLimit full;
        error = ReleaseCaches();
    }
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(error.contains(file)) << error.toStdString();
    EXPECT_EQ(Read(), old);

    // The release dropped the instance, so SettingsCache gives a new one that has to be pointed at
    // the file again. An empty text from ReleaseCaches means that no save failed.
    SettingsCache()->SetConfigFile(file);
    SettingsCache()->Add(QStringLiteral("debug"), true);
    EXPECT_EQ(ReleaseCaches(), QString());
    EXPECT_EQ(Read(), "\xEF\xBB\xBF{\"debug\":true}\r\n");
}
