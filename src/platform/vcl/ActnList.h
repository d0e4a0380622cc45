#pragma once
// Actions: a command with its caption, hint, short cut and handler, shared by the controls bound to it.

#include "platform/vcl/Component.h"
#include "platform/vcl/Types.h"

#include <QKeySequence>
#include <QString>

class QAction;

namespace vcl {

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

    TNotifyEvent OnExecute;

Q_SIGNALS:
    // A property changed; bound controls take it over.
    void Changed();

private:
    void Change();
    QAction* m_shortCutAction;
    QString m_caption;
    QString m_hint;
    QKeySequence m_shortCut;
    bool m_enabled = true;
    bool m_visible = true;
    int m_imageIndex = -1;
};

} // namespace vcl
