#pragma once
// The control side of a component: bounds, alignment, visibility and the other properties every
// Delphi-named widget shares. A control class derives from a Qt widget and from TControl, names
// VCL_CONTROL_PROPERTIES in its class body and calls Destroying() first in its destructor.

#include "platform/vcl/Component.h"
#include "platform/vcl/Types.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QKeyEvent;
class QWidget;

namespace vcl {

class TControl : public TComponent {
public:
    // `parent` may be any widget; a scroll box, page control or tool bar takes the control into its client part.
    TControl(QWidget* self, TComponent* AOwner, QWidget* parent);

    QWidget* Widget() const { return m_widget; }

    // The parent control as Delphi sees it (a scroll box rather than its inner viewport).
    virtual QWidget* Parent() const;
    virtual void SetParent(QWidget* parent);
    // A container that places some children itself (a page control its sheets, a tool bar its buttons) takes
    // them here and answers true.
    virtual bool InsertControl(TControl* child) { return false; }

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int v);
    void SetTop(int v);
    void SetWidth(int v);
    void SetHeight(int v);
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    QRect BoundsRect() const;
    int ClientWidth() const;
    int ClientHeight() const;
    void SetClientWidth(int v);
    void SetClientHeight(int v);

    TAlign Align() const { return m_align; }
    void SetAlign(TAlign value);

    // The Visible flag of Delphi: a child shows when its parent shows; a control without parent never does.
    virtual bool Visible() const { return m_visible; }
    virtual void SetVisible(bool value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Showing() const;

    bool Enabled() const;
    void SetEnabled(bool value);
    QString Hint() const;
    void SetHint(const QString& value);
    bool ShowHint() const { return m_showHint; }
    void SetShowHint(bool value);
    QColor Color() const;
    void SetColor(const QColor& value);
    QFont Font() const;
    void SetFont(const QFont& value);

    // Where aligned children live and how they are placed; containers with an inner widget override these.
    virtual QWidget* ClientContainer() const { return m_widget; }
    virtual void AlignChildren();
    // Creation order among all controls; aligned controls of one kind are placed in this order.
    quint64 CreationIndex() const { return m_creationIndex; }

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnResize;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

    // Runs OnClick inside the guard (Delphi's Click).
    virtual void Click();
    // The control's handling of the exit message (CM_EXIT), which code sends before a save as the framework sends
    // it when the focus leaves: here OnExit runs. A control that repairs or stores what was typed does that first,
    // and when that fails (it throws) OnExit does not run.
    virtual void DoExit();
    // The focus left the control: OnExit runs.
    virtual void FocusLeft();

protected:
    void RealignParent();
    // Called by the event filter of the widget.
    virtual void WidgetResized();
    void ApplyVisible();
    void SetVisibleFlag(bool value) { m_visible = value; }

private:
    friend class ControlFilter;
    QWidget* m_widget;
    TAlign m_align = alNone;
    bool m_visible = true;
    bool m_showHint = false;
    QString m_hint;
    quint64 m_creationIndex;
};

// Places the aligned controls among the children of `container` inside `client` (alTop, alBottom, alLeft,
// alRight, then alClient; each kind in creation order) and answers the lowest bottom edge of all children.
int AlignControls(QWidget* container, const QRect& client);

// Realigns the children of a plain container widget when it is resized or loses a child.
void WatchContainer(QWidget* container);

// The control behind a widget, or nullptr.
TControl* ControlOf(QObject* object);

// The form (or top-level widget) that holds a widget, outermost first: a form put into a panel of another form answers
// that form, while an MDI child form has no parent form and answers itself.
QWidget* ParentForm(QWidget* widget);

// The character a key press hands to Delphi's OnKeyPress: Ctrl with a letter gives 1 to 26, Backspace 8, Tab 9,
// Enter 13, Esc 27, otherwise the first character of the key's text; a null character when the key gives none
// (Delete and the other keys whose text is a control character).
QChar KeyPressChar(const QKeyEvent* event);

} // namespace vcl

// Properties shared by every control, published under their Delphi names.
#define VCL_CONTROL_PROPERTIES                                                                                         \
    Q_PROPERTY(QString Name READ Name WRITE SetName)                                                                   \
    Q_PROPERTY(qint64 Tag READ Tag WRITE SetTag)                                                                       \
    Q_PROPERTY(int Left READ Left WRITE SetLeft)                                                                       \
    Q_PROPERTY(int Top READ Top WRITE SetTop)                                                                          \
    Q_PROPERTY(int Width READ Width WRITE SetWidth)                                                                    \
    Q_PROPERTY(int Height READ Height WRITE SetHeight)                                                                 \
    Q_PROPERTY(vcl::TAlign Align READ Align WRITE SetAlign)                                                            \
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)                                                             \
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)                                                             \
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)                                                                   \
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)                                                          \
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)                                                                 \
    Q_PROPERTY(QFont Font READ Font WRITE SetFont)
