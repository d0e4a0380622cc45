#include "SoapFixture.h"

#include <gtest/gtest.h>

using namespace soap;
// The unit's names, for this file only (the files of a unity batch share one translation unit).
namespace ownership_test {
using namespace SoapFixture;

namespace {

// An item that reports when it is freed and, while its holder's own level is being freed, how many slots the
// holder's array still had at that moment.
struct FreeLog {
    QStringList events;
    const Holder* holder = nullptr;
};

class Probe : public Item {
public:
    Probe(FreeLog& log, const QString& name, bool watchHolder = true) : m_log(log), m_watch(watchHolder) {
        SetTag(name);
    }
    ~Probe() override {
        QString event = Tag();
        if (m_log.holder && m_watch) event += QStringLiteral("@%1").arg(m_log.holder->Items().Length());
        m_log.events << event;
    }

private:
    FreeLog& m_log;
    bool m_watch;
};

TEST(SoapOwnership, FreeOrderArraysThenMembersThenBase) {
    // On a living holder, so that what the probes read is always there: each item leaves its slot before it
    // is freed, the array is emptied before the members go, and the base level's members stay.
    FreeLog log;
    auto holder = std::make_unique<Holder>();
    log.holder = holder.get();
    Array_Of_Item items;
    items.Add(std::make_unique<Probe>(log, QStringLiteral("i1")));
    items.Add(nullptr);
    items.Add(std::make_unique<Probe>(log, QStringLiteral("i2")));
    items.Add(std::make_unique<Probe>(log, QStringLiteral("i3")));
    holder->SetItems(std::move(items));
    holder->SetFirst(std::make_unique<Probe>(log, QStringLiteral("first")));
    holder->SetBaseItem(std::make_unique<Probe>(log, QStringLiteral("base"), false));
    // Second is never set: nil members are skipped.
    FreeOwnedMembers(holder.get(), &Holder::StaticType);
    EXPECT_EQ(log.events, (QStringList{"i1@4", "i2@4", "i3@4", "first@0"}));
    EXPECT_EQ(holder->Items().Length(), 0);
    EXPECT_EQ(holder->First(), nullptr);
    ASSERT_NE(holder->BaseItem(), nullptr);

    // The destructor frees in that order too, the derived level before its base, each object once. The probes
    // only log their names here: the holder is being destroyed.
    log.events.clear();
    log.holder = nullptr;
    holder.reset();
    EXPECT_EQ(log.events, QStringList{"base"});

    auto whole = std::make_unique<Holder>();
    Array_Of_Item more;
    more.Add(std::make_unique<Probe>(log, QStringLiteral("i1")));
    more.Add(std::make_unique<Probe>(log, QStringLiteral("i2")));
    whole->SetItems(std::move(more));
    whole->SetFirst(std::make_unique<Probe>(log, QStringLiteral("first")));
    whole->SetSecond(std::make_unique<Probe>(log, QStringLiteral("second")));
    whole->SetBaseItem(std::make_unique<Probe>(log, QStringLiteral("base")));
    log.events.clear();
    whole.reset();
    EXPECT_EQ(log.events, (QStringList{"i1", "i2", "first", "second", "base"}));
}

TEST(SoapOwnership, SettersHandBackThePreviousObject) {
    FreeLog log;
    auto holder = std::make_unique<Holder>();
    holder->SetFirst(std::make_unique<Probe>(log, QStringLiteral("old")));
    std::unique_ptr<Item> old = holder->SetFirst(std::make_unique<Probe>(log, QStringLiteral("new")));
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->Tag(), QStringLiteral("old"));
    EXPECT_TRUE(log.events.isEmpty());

    Array_Of_Item items;
    items.Add(std::make_unique<Probe>(log, QStringLiteral("a1")));
    holder->SetItems(std::move(items));
    Array_Of_Item previous = holder->SetItems(Array_Of_Item());
    EXPECT_EQ(previous.Length(), 1);
    EXPECT_TRUE(holder->Items_Specified());

    holder.reset();
    EXPECT_EQ(log.events, QStringList{"new"});
    old.reset();
    previous = Array_Of_Item();
    EXPECT_EQ(log.events, (QStringList{"new", "old", "a1"}));
}

TEST(SoapOwnership, DataContextFreesWhatNoOwnerAdopted) {
    FreeLog log;
    auto context = std::make_unique<TDataContext>();
    context->MakeCurrent();
    auto* loose = new Probe(log, QStringLiteral("loose"));
    auto* holder = new Holder;
    holder->SetFirst(std::unique_ptr<Item>(new Probe(log, QStringLiteral("owned"))));
    auto* freedEarly = new Probe(log, QStringLiteral("early"));
    context->ReleaseCurrent();
    EXPECT_EQ(loose->DataContext(), context.get());
    EXPECT_EQ(holder->First()->DataContext(), nullptr); // adopted by the holder
    EXPECT_EQ(context->ObjectCount(), 3);
    delete freedEarly; // leaves the context's list
    EXPECT_EQ(context->ObjectCount(), 2);

    Holder outside; // created with no context current
    EXPECT_EQ(outside.DataContext(), nullptr);

    context.reset();
    EXPECT_EQ(log.events, (QStringList{"early", "loose", "owned"}));
}

} // namespace

} // namespace ownership_test
