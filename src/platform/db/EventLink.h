#pragma once
// One link of a chain of handlers kept in an event of a data set or data source (a std::function member).
// Linked, it becomes the event's handler and keeps the handler it found there; its body decides when that one
// runs. Unlinked or freed, it takes only itself out, wherever later links have put it: the links above it then
// call the handler it kept. When it cannot be found any more (a host's own handler took the event and calls
// the link from a copy), it stays in the chain as a plain pass-through to the handler it kept. So links made,
// remade and freed in any order leave every handler in the chain exactly once.

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <utility>

namespace db {

template <class... Args> class TEventLink {
public:
    using Event = std::function<void(Args...)>;
    // The link's own handler: the handler it kept (possibly empty) and the event's arguments.
    using Body = std::function<void(const Event& Next, Args... args)>;

    explicit TEventLink(Body body) : m_body(std::move(body)) {}
    ~TEventLink() { Unlink(); }
    TEventLink(const TEventLink&) = delete;
    TEventLink& operator=(const TEventLink&) = delete;

    // Links into `event`, a member of `holder`, after taking the link out of where it was.
    void Link(QObject* holder, Event& event) {
        Unlink();
        m_state = std::make_shared<State>();
        m_state->next = std::move(event);
        m_state->body = m_body;
        event = Fn{m_state};
        m_holder = holder;
        m_event = &event;
    }

    // Linked into an event of `holder`.
    bool LinkedTo(const QObject* holder) const { return m_state && m_holder && m_holder == holder; }

    void Unlink() {
        if (!m_state) return;
        const std::shared_ptr<State> state = std::move(m_state);
        state->body = nullptr;
        if (m_holder) {
            for (Event* place = m_event; place && *place;) {
                const Fn* fn = place->template target<Fn>();
                if (!fn) break;
                if (fn->state == state) {
                    *place = state->next;
                    break;
                }
                place = &fn->state->next;
            }
        }
        m_holder = nullptr;
        m_event = nullptr;
    }

private:
    struct State {
        Event next;
        Body body;
    };
    struct Fn {
        std::shared_ptr<State> state;
        void operator()(Args... args) const {
            // The event may be rewritten (this very object freed) while the handlers run.
            const std::shared_ptr<State> s = state;
            const Body body = s->body;
            const Event next = s->next;
            if (body)
                body(next, args...);
            else if (next)
                next(args...);
        }
    };

    Body m_body;
    std::shared_ptr<State> m_state;
    QPointer<QObject> m_holder;
    Event* m_event = nullptr;
};

} // namespace db
