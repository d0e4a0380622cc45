#pragma once
// Component model: owner, name, tag, owned list and free notification.
//
// `TComponent` is a mixin kept apart from QObject so that controls can derive from a Qt widget and from it at
// once (`class TEdit : public QLineEdit, public TComponent`). Each component knows its QObject (`AsObject`),
// through which its published properties are walked. Non-visual components derive from `TObjectComponent`,
// a QObject that is a TComponent. The owner list is not the Qt parent: the owner frees what it owns, the Qt
// parent only places widgets.

#include "platform/rtl/Exceptions.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace vcl {

class EComponentError : public rtl::Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EComponentError"; }
};

enum TOperation { opInsert, opRemove };

struct TMessage;
// Handler of one window message number; it may set TMessage::Result.
using TMessageHandler = std::function<void(TMessage&)>;

// A class that derives from a Qt class and TComponent calls Destroying() first in its destructor, so that the
// owned components are freed and the observers told while the object is still whole at that level.
class TComponent {
public:
    // `self` is the QObject of the most derived object (pass `this`); the component is appended to the
    // owner's list.
    TComponent(QObject* self, TComponent* AOwner);
    virtual ~TComponent();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    QObject* AsObject() const { return m_self; }
    TComponent* Owner() const { return m_owner; }

    const QString& Name() const { return m_name; }
    // Raises EComponentError for a name that is not an identifier or is already used in the owner.
    void SetName(const QString& name);

    qint64 Tag() const { return m_tag; }
    void SetTag(qint64 tag) { m_tag = tag; }

    // Owned components, in creation order.
    int ComponentCount() const { return int(m_components.size()); }
    TComponent* Components(int index) const;
    int ComponentIndex() const;
    // Owned component by name (case-insensitive, ASCII letters folded); nullptr when none.
    TComponent* FindComponent(const QString& name) const;
    template <class T> T* FindComponentT(const QString& name) const { return dynamic_cast<T*>(FindComponent(name)); }

    // Moves a component into this owner's list (taking it out of its former owner's list).
    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);
    // Frees the owned components, last first.
    void DestroyComponents();

    // Asks to be told (Notification with opRemove) when `component` is freed; works both ways.
    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);

    // Calls Loaded once, then the same on every owned component (creation order). A form calls it when built.
    void LoadedAll();
    bool IsLoaded() const { return m_loaded; }
    // True from the start of the destruction of this component or of its owner; events are not fired then.
    bool IsDestroying() const { return m_destroying; }

    // Window messages: one handler per message number (a later one replaces the former; empty removes it).
    void SetMessageHandler(unsigned Msg, TMessageHandler handler);
    bool HasMessageHandler(unsigned Msg) const;
    // Runs the handler of the message now (inside the guard) and answers its result; 0 when none.
    qintptr Perform(unsigned Msg, quintptr WParam = 0, qintptr LParam = 0);
    // Runs the handler for `message`; false when there is none.
    bool Dispatch(TMessage& message);

protected:
    // Frees the owned components, tells the observers and leaves the owner; runs once.
    void Destroying();
    // Marks this component and those it owns as being freed: components that leave it from now on tell no one.
    void MarkDestroying();
    // Told when a component this one observes, owns or shares an owner with is freed. The default passes the
    // notice on to the owned components.
    virtual void Notification(TComponent* AComponent, TOperation Operation);
    // Called once after the owning form has been built.
    virtual void Loaded() {}

private:
    void Notify(TComponent* component, TOperation operation);
    void RemoveObserver(TComponent* component);

    QObject* m_self;
    TComponent* m_owner = nullptr;
    QString m_name;
    qint64 m_tag = 0;
    std::vector<TComponent*> m_components;
    std::vector<TComponent*> m_observers;
    std::vector<std::pair<unsigned, TMessageHandler>> m_handlers;
    bool m_loaded = false;
    bool m_destroying = false;
    bool m_tornDown = false;
};

// Non-visual component: a QObject (no Qt parent) that is a TComponent.
class TObjectComponent : public QObject, public TComponent {
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(qint64 Tag READ Tag WRITE SetTag)
public:
    explicit TObjectComponent(TComponent* AOwner = nullptr);
    ~TObjectComponent() override;
};

// The component behind a QObject, or nullptr when it is not one.
TComponent* ComponentOf(QObject* object);

// Delphi's identifier rule for component names: a letter or "_", then letters, digits or "_" (ASCII only).
bool IsValidIdent(const QString& name);

// Name comparison of components: ASCII letters folded, nothing else.
bool SameName(const QString& a, const QString& b);

} // namespace vcl
