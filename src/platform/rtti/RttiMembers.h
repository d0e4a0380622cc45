#pragma once
// Fields and events for the reflection layer. Qt describes properties and methods; fields and event members
// (std::function members such as OnClick) are described by tables that each class registers next to its own
// code:
//
//   static const bool kRtti = rtti::RegisterMembers<TFoo>({rtti::Field("FCount", &TFoo::m_count)},
//                                                        {rtti::Event("OnClick", &TFoo::OnClick)});
//
// An entry applies to every object that is (or derives from) its class; a mixin class that is not a QObject
// (TControl) is reached from the QObject by a cross cast.

#include "platform/rtti/Rtti.h"

#include <functional>
#include <memory>
#include <tuple>
#include <typeinfo>
#include <vector>

namespace rtti {

namespace detail {

template <class T> struct isFlags : std::false_type {};
template <class E> struct isFlags<QFlags<E>> : std::true_type {};

// An argument given as a value, converted to a parameter type; types the layer does not know start from their
// default value.
template <class T> T argumentAs(const QVariant& v) {
    if constexpr (std::is_pointer_v<T> && std::is_base_of_v<QObject, std::remove_pointer_t<T>>) {
        return qobject_cast<T>(AsObject(v));
    } else if constexpr (std::is_pointer_v<T>) {
        // a pointer to a class that is no QObject travels as itself
        return v.metaType() == QMetaType::fromType<T>() ? v.template value<T>() : T();
    } else if constexpr (std::is_enum_v<T>) {
        return v.isValid() ? T(Convert(v, QMetaType::fromType<int>()).toInt()) : T();
    } else if constexpr (isFlags<T>::value) {
        // a set of flags comes as its bit mask
        return v.isValid() ? T::fromInt(Convert(v, QMetaType::fromType<int>()).toInt()) : T();
    } else if constexpr (std::is_same_v<T, QChar>) {
        // a character comes as its code (as scripts hold it) or as a text of one character
        if (KindOf(v) == TValueKind::Integer) return QChar(char16_t(v.toInt()));
        const QString s = v.toString();
        return s.isEmpty() ? QChar() : s.at(0);
    } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, QString> || std::is_same_v<T, QVariant>) {
        return Convert(v, QMetaType::fromType<T>()).template value<T>();
    } else {
        return T();
    }
}

template <class T> QVariant resultOf(const T& value) {
    if constexpr (std::is_pointer_v<T> && std::is_base_of_v<QObject, std::remove_pointer_t<T>>)
        return QVariant::fromValue(static_cast<QObject*>(value));
    else if constexpr (std::is_enum_v<T>)
        return QVariant(int(value));
    else if constexpr (isFlags<T>::value)
        return QVariant(value.toInt());
    else
        return QVariant::fromValue(value);
}

// The types an event argument carries as a value (others travel as the empty value and are not written back).
template <class T>
inline constexpr bool isEventValue =
    (std::is_pointer_v<T> && std::is_base_of_v<QObject, std::remove_pointer_t<T>>) || std::is_enum_v<T> ||
    isFlags<T>::value
    || std::is_arithmetic_v<T> || std::is_same_v<T, QString> || std::is_same_v<T, QChar> || std::is_same_v<T, QVariant>;

// An event argument as a value; a character as its code, as scripts hold it.
template <class T> QVariant eventArgument(const T& value) {
    if constexpr (std::is_same_v<T, QChar>)
        return QVariant(int(value.unicode()));
    else if constexpr (isEventValue<T>)
        return resultOf(value);
    else
        return QVariant();
}

// Writes a value back into an argument that the handler takes by (non-const) reference.
template <class A, class U> void writeBack(U& target, const QVariantList& args, size_t i) {
    using T = std::remove_reference_t<A>;
    if constexpr (std::is_lvalue_reference_v<A> && !std::is_const_v<T> && isEventValue<std::decay_t<A>>)
        if (i < size_t(args.size())) target = argumentAs<std::decay_t<A>>(args[qsizetype(i)]);
}

} // namespace detail

// An event handler as the reflection layer carries it: a copy of the event member's function, with what it
// takes to call it from values.
class TMethod {
public:
    // A handler of no event type of its own (a script procedure): it takes the arguments as values and writes
    // those of by-reference parameters back into the list. An event takes it in its own type.
    using Generic = std::function<void(QVariantList& args)>;

    TMethod() = default;
    template <class... A> explicit TMethod(std::function<void(A...)> fn) {
        if (fn) m_holder = std::make_shared<const Holder<A...>>(std::move(fn));
    }
    static TMethod FromGeneric(Generic fn) {
        TMethod m;
        if (fn) m.m_generic = std::make_shared<const Generic>(std::move(fn));
        return m;
    }
    bool IsEmpty() const { return !m_holder && !m_generic; }
    bool IsGeneric() const { return m_generic != nullptr; }
    const Generic& AsGeneric() const {
        static const Generic none;
        return m_generic ? *m_generic : none;
    }
    // Calls the handler; arguments convert to its parameter types (missing ones start from their default,
    // by-reference parameters receive a temporary). Raises EInvalidCast when one does not convert.
    void Invoke(const QVariantList& args) const {
        if (m_holder) {
            m_holder->invoke(args);
        } else if (m_generic) {
            QVariantList copy = args;
            (*m_generic)(copy);
        }
    }
    // The handler as a function of type F; empty when it is of another type.
    template <class F> F As() const {
        if (!m_holder || m_holder->type() != typeid(F)) return F();
        return *static_cast<const F*>(m_holder->function());
    }
    bool SameTypeAs(const std::type_info& t) const { return m_holder && m_holder->type() == t; }

private:
    struct HolderBase {
        virtual ~HolderBase() = default;
        virtual void invoke(const QVariantList& args) const = 0;
        virtual const std::type_info& type() const = 0;
        virtual const void* function() const = 0;
    };
    template <class... A> struct Holder : HolderBase {
        explicit Holder(std::function<void(A...)> f) : fn(std::move(f)) {}
        std::function<void(A...)> fn;
        void invoke(const QVariantList& args) const override { call(args, std::index_sequence_for<A...>()); }
        template <size_t... I> void call(const QVariantList& args, std::index_sequence<I...>) const {
            std::tuple<std::decay_t<A>...> values{
                detail::argumentAs<std::decay_t<A>>(I < size_t(args.size()) ? args[qsizetype(I)] : QVariant())...};
            fn(std::get<I>(values)...);
        }
        const std::type_info& type() const override { return typeid(std::function<void(A...)>); }
        const void* function() const override { return &fn; }
    };
    std::shared_ptr<const HolderBase> m_holder;
    std::shared_ptr<const Generic> m_generic;
};

// Visibility of a member as the class declares it.
enum TMemberVisibility { mvPrivate, mvProtected, mvPublic, mvPublished };

struct TRttiField {
    QString name;
    QMetaType type;                          // the field's type
    TMemberVisibility visibility = mvPublic; // as declared in the class
    const QMetaObject* declaredBy = nullptr; // the class that registered it (set by RegisterMembers)
    std::function<bool(QObject*)> applies;
    std::function<QVariant(QObject*)> get; // empty for a field that is written but never read back (a secret)
    std::function<void(QObject*, const QVariant&)> set; // empty for a field only its class sets
};

struct TRttiEvent {
    QString name;
    std::function<bool(QObject*)> applies;
    std::function<TMethod(QObject*)> get;
    // Raises EInvalidCast for a handler of another type; an empty one clears the event; a generic one is taken
    // in the event's own type.
    std::function<void(QObject*, const TMethod&)> set;
};

// A field reached through a member pointer (the class registers it, so private members are in reach).
template <class C, class T> TRttiField Field(const char* name, T C::*member, TMemberVisibility visibility = mvPublic) {
    return {QString::fromLatin1(name),
            QMetaType::fromType<T>(),
            visibility,
            nullptr,
            {},
            [member](QObject* o) { return detail::resultOf(dynamic_cast<C&>(*o).*member); },
            [member](QObject* o, const QVariant& v) { dynamic_cast<C&>(*o).*member = detail::argumentAs<T>(v); }};
}

// A field that is set but never read back (a password): it has no reader.
inline TRttiField WriteOnly(TRttiField field) {
    field.get = nullptr;
    return field;
}

// A field that is read but set only by its class (an object the class owns).
inline TRttiField ReadOnly(TRttiField field) {
    field.set = nullptr;
    return field;
}

// A field of a type the value layer does not convert by itself: read and written through the given functions,
// the value travelling as T (a pointer, a number of another width).
template <class C, class T>
TRttiField FieldBy(const char* name, std::function<T(C&)> get, std::function<void(C&, T)> set,
                   TMemberVisibility visibility = mvPublic) {
    return {QString::fromLatin1(name),
            QMetaType::fromType<T>(),
            visibility,
            nullptr,
            {},
            [get](QObject* o) { return detail::resultOf(get(dynamic_cast<C&>(*o))); },
            [set](QObject* o, const QVariant& v) { set(dynamic_cast<C&>(*o), detail::argumentAs<T>(v)); }};
}

// A generic handler in an event's own type: the arguments go to it as values, and the values it leaves for the
// by-reference parameters come back.
template <class... A> std::function<void(A...)> AdaptGeneric(TMethod::Generic fn) {
    return [fn](A... a) {
        QVariantList args{detail::eventArgument<std::decay_t<A>>(a)...};
        fn(args);
        size_t i = 0;
        (detail::writeBack<A>(a, args, i++), ...);
    };
}

// An event member: a std::function of a procedure type.
template <class C, class... A> TRttiEvent Event(const char* name, std::function<void(A...)> C::*member) {
    using F = std::function<void(A...)>;
    return {QString::fromLatin1(name),
            {},
            [member](QObject* o) { return TMethod(dynamic_cast<C&>(*o).*member); },
            [member](QObject* o, const TMethod& m) {
                if (m.IsGeneric()) {
                    dynamic_cast<C&>(*o).*member = AdaptGeneric<A...>(m.AsGeneric());
                    return;
                }
                if (!m.IsEmpty() && !m.SameTypeAs(typeid(F))) throw EInvalidCast();
                dynamic_cast<C&>(*o).*member = m.template As<F>();
            }};
}

void RegisterFieldsAndEvents(std::vector<TRttiField> fields, std::vector<TRttiEvent> events);

// Registers the tables of class C; answers true (for static initialisers).
template <class C> bool RegisterMembers(std::vector<TRttiField> fields, std::vector<TRttiEvent> events = {}) {
    auto applies = [](QObject* o) { return o && dynamic_cast<C*>(o) != nullptr; };
    const QMetaObject* declaredBy = nullptr;
    if constexpr (std::is_base_of_v<QObject, C>) declaredBy = &C::staticMetaObject;
    for (TRttiField& f : fields) {
        f.applies = applies;
        f.declaredBy = declaredBy;
    }
    for (TRttiEvent& e : events)
        e.applies = applies;
    RegisterFieldsAndEvents(std::move(fields), std::move(events));
    return true;
}

// The fields a class registered itself, in registration order.
std::vector<const TRttiField*> DeclaredFields(const QMetaObject* mo);

// The first registered field or event of that name that applies to the object; nullptr when none.
const TRttiField* FindField(QObject* object, const QString& name);
const TRttiEvent* FindEvent(QObject* object, const QString& name);

} // namespace rtti

Q_DECLARE_METATYPE(rtti::TMethod)
