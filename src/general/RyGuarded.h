#pragma once
// A reference to a component that becomes null when the component is freed. The class of the component
// may be incomplete where the reference is declared: only the assignment needs it complete.

#include <QObject>
#include <QPointer>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace general {

template <class T> class TGuarded {
public:
    TGuarded() = default;
    TGuarded(std::nullptr_t) {}
    template <class U> TGuarded(U* p) { Set(p); }
    template <class U> TGuarded& operator=(U* p) {
        Set(p);
        return *this;
    }
    TGuarded& operator=(std::nullptr_t) {
        m_ptr = nullptr;
        m_guard.clear();
        return *this;
    }

    T* get() const { return m_guard ? m_ptr : nullptr; }
    operator T*() const { return get(); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    template <class U> void Set(U* p) {
        m_ptr = p;
        if (!p)
            m_guard.clear();
        else if constexpr (std::is_convertible_v<U*, QObject*>)
            m_guard = static_cast<QObject*>(p);
        else
            m_guard = p->AsObject(); // a vcl::TComponent
    }

    T* m_ptr = nullptr;
    QPointer<QObject> m_guard;
};

// A handler for an event of another object, which may outlive `component`: it calls `method` of the component
// while the component lives, and does nothing once the component is gone or being freed.
template <class C, class Method> auto GuardedHandler(C* component, Method method) {
    return [guard = TGuarded<C>(component), method](auto&&... args) {
        C* c = guard.get();
        if (c && !c->IsDestroying()) (c->*method)(std::forward<decltype(args)>(args)...);
    };
}

} // namespace general
