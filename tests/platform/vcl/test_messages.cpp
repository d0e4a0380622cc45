/*
 * Exercises message delivery to a component and calls handed over to the main thread. Posted
 * messages and queued calls wait for the event loop, so a test pumps it with drain() before it
 * looks at the results, while SendMessage and Perform answer before they return. Receiver keeps
 * what its handlers got apart from what found no handler, so both routes can be checked.
 */
#include "VclTestSupport.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/Messages.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

using namespace vcl;

namespace {

class Receiver : public TObjectComponent {
public:
    Receiver() : TObjectComponent(nullptr) {}
    std::vector<TMessage> seen;
    std::vector<unsigned> unhandled;
    void Record(unsigned msg) {
        SetMessageHandler(msg, [this](TMessage& m) {
            seen.push_back(m);
            // The sum shows that both parameters arrived: 4 and 5 are answered with 9.
            m.Result = LRESULT(m.WParam + m.LParam);
        });
    }

protected:
    void customEvent(QEvent* e) override {
        // The type is checked before the cast, since other custom events carry no Message.
        if (e->type() == TMessageEvent::EventType()) unhandled.push_back(static_cast<TMessageEvent*>(e)->Message.Msg);
    }
};

void drain() {
    // Further passes pick up events posted while an earlier pass ran.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

TEST(Messages, PostedMessagesArriveInOrderAtTheirHandlers) {
    Receiver r;
    r.Record(5143);
    r.Record(5152);
    PostMessage(&r, 5143, 1, 10);
    PostMessage(&r, 5152, 2, 20);
    PostMessage(&r, 9999, 0, 0);
    PostMessage(&r, 5143, 3, -30);
    EXPECT_TRUE(r.seen.empty()); // queued, not run at once
    drain();
    ASSERT_EQ(r.seen.size(), 3u);
    EXPECT_EQ(r.seen[0].Msg, 5143u);
    EXPECT_EQ(r.seen[0].WParam, 1u);
    EXPECT_EQ(r.seen[1].Msg, 5152u);
    EXPECT_EQ(r.seen[2].LParam, -30);
    // A number without handler reaches the object's own event handling.
    EXPECT_EQ(r.unhandled, std::vector<unsigned>({9999}));
}

TEST(Messages, SendAndPerformAnswerTheHandlersResult) {
    Receiver r;
    r.Record(5120);
    EXPECT_EQ(SendMessage(&r, 5120, 4, 5), 9);
    EXPECT_EQ(r.seen.size(), 1u);
    EXPECT_EQ(r.Perform(5120, 1, 1), 2);
    // With no handler for 5121 nothing sets Result, so the answer is 0.
    EXPECT_EQ(r.Perform(5121), 0);
    EXPECT_FALSE(r.HasMessageHandler(5121));

    r.SetMessageHandler(5120, [](TMessage& m) { m.Result = 77; }); // replaces
    EXPECT_EQ(SendMessage(&r, 5120), 77);
    r.SetMessageHandler(5120, nullptr); // removes
    EXPECT_FALSE(r.HasMessageHandler(5120));
    EXPECT_EQ(SendMessage(&r, 5120), 0);
    EXPECT_EQ(SendMessage(nullptr, 5120), 0);
    EXPECT_FALSE(PostMessage(nullptr, 5120));
}

TEST(Messages, MessageForAFreedObjectIsDropped) {
    auto* r = new Receiver;
    int calls = 0;
    r->SetMessageHandler(5143, [&](TMessage&) { ++calls; });
    PostMessage(r, 5143);
    // Deleted while the message is still queued; draining first would run the handler and count 1.
    delete r;
    drain();
    EXPECT_EQ(calls, 0);
}

TEST(Messages, HandlerErrorsStayInsideTheGuard) {
    RecordedErrors errors;
    Receiver r;
    r.SetMessageHandler(5142, [](TMessage& m) {
        // Set before the throw, so the answer 1 shows that Result survives the exception.
        m.Result = 1;
        throw std::runtime_error("bozuk");
    });
    EXPECT_EQ(SendMessage(&r, 5142), 1);
    EXPECT_EQ(errors.messages, QStringList({"bozuk"}));
}

TEST(Messages, WorkerQueuesAndSynchronizesOntoTheMainThread) {
    QThread* mainThread = QThread::currentThread();
    Receiver r;
    r.Record(5143);
    QThread* queuedOn = nullptr;
    QThread* syncOn = nullptr;
    LRESULT sent = 0;
    bool rethrown = false;
    QEventLoop loop;
    std::thread worker([&] {
        // Synchronize returns once the main thread has run the call, so it waits for loop.exec()
        // below. That also keeps loop.quit() from coming before the loop has started, where it
        // would be lost.
        Synchronize([&] { syncOn = QThread::currentThread(); });
        try {
            Synchronize([] { throw rtl::EConvertError("geçersiz"); });
        } catch (const rtl::EConvertError& e) {
            rethrown = e.Message() == "geçersiz";
        }
        sent = SendMessage(&r, 5143, 20, 22);
        PostMessage(&r, 5143, 1, 0);
        Queue([&] {
            queuedOn = QThread::currentThread();
            loop.quit();
        });
    });
    loop.exec();
    // Joined only after the loop ends: joining earlier would block the main thread that the worker
    // is waiting for.
    worker.join();
    drain();
    EXPECT_EQ(syncOn, mainThread);
    EXPECT_EQ(queuedOn, mainThread);
    EXPECT_TRUE(rethrown);
    EXPECT_EQ(sent, 42);
    ASSERT_EQ(r.seen.size(), 2u);
    EXPECT_EQ(r.seen[1].WParam, 1u);
}

TEST(Messages, QueuedCallRunsLaterAndNotAfterItsContextIsFreed) {
    std::vector<int> order;
    Queue([&] { order.push_back(2); });
    auto* context = new QObject;
    Queue(context, [&] { order.push_back(3); });
    delete context;
    // Runs ahead of the queued 2 although it stands later in the code, which gives {1, 2}; the 3
    // goes with its context.
    order.push_back(1);
    drain();
    EXPECT_EQ(order, std::vector<int>({1, 2}));
}
