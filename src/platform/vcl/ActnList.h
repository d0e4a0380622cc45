#pragma once
// Actions: a command with its caption, hint, short cut and handler, shared by the controls bound to it.

#include "platform/vcl/Component.h"
#include "platform/vcl/Types.h"

#include <QKeySequence>
#include <QPointer>
#include <QString>
#include <vector>

class QAction;

namespace vcl {

class TActionList;

class TAction : public TObjectComponent {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(QKeySequence ShortCut READ ShortCut WRITE SetShortCut)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
public:
    // With a widget as owner (a form), the short cut works anywhere in the owner's window.
    explicit TAction(TComponent* AOwner = nullptr);
    ~TAction() override;

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& value);
    QString Hint() const { return m_hint; }
    void SetHint(const QString& value);
    QKeySequence ShortCut() const { return m_shortCut; }
    void SetShortCut(const QKeySequence& value);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value);
    bool Visible() const { return m_visible; }
    void SetVisible(bool value);
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int value);

    // Runs OnExecute inside the guard with the action as Sender; false when disabled or without a handler.
    bool Execute();

    // The list the action belongs to (the owner stays the form); setting it moves the action to that list.
    TActionList* ActionList() const;
    void SetActionList(TActionList* value);

    TNotifyEvent OnExecute;

Q_SIGNALS:
    // A property changed; bound controls take it over.
    void Changed();

private:
    friend class TActionList;
    void Change();
    QAction* m_shortCutAction;
    QString m_caption;
    QString m_hint;
    QKeySequence m_shortCut;
    bool m_enabled = true;
    bool m_visible = true;
    int m_imageIndex = -1;
    QPointer<QObject> m_actionList;
};

// A list of actions: the actions belong to it in the order they were added; their owner frees them.
class TActionList : public TObjectComponent {
    Q_OBJECT
public:
    explicit TActionList(TComponent* AOwner = nullptr);
    ~TActionList() override;
    // Freed actions drop out of the count.
    int ActionCount() const;
    TAction* Actions(int index) const;

private:
    friend class TAction;
    void Prune() const;
    mutable std::vector<QPointer<TAction>> m_actions;
};

} // namespace vcl
