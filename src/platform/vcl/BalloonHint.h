#pragma once
// Balloon hints: a small window with a header, a text and an icon, shown at a point of the screen or under a
// control, that hides itself after a time.

#include "platform/vcl/Component.h"

#include <QPoint>
#include <QPointer>
#include <QString>

class QTimer;
class QWidget;

namespace vcl {

// Icon of a balloon (the kinds of the message icons).
enum TJvIconKind { ikNone, ikInformation, ikWarning, ikError, ikQuestion };

class TBalloonHint : public TObjectComponent {
    Q_OBJECT
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
    Q_PROPERTY(QString Description READ Description WRITE SetDescription)
    Q_PROPERTY(int HideAfter READ HideAfter WRITE SetHideAfter)
    Q_PROPERTY(int Delay READ Delay WRITE SetDelay)
public:
    explicit TBalloonHint(TComponent* AOwner = nullptr);
    ~TBalloonHint() override;

    QString Title() const { return m_title; }
    void SetTitle(const QString& value) { m_title = value; }
    QString Description() const { return m_description; }
    void SetDescription(const QString& value) { m_description = value; }
    // Milliseconds until the balloon hides itself; -1 never.
    int HideAfter() const { return m_hideAfter; }
    void SetHideAfter(int value) { m_hideAfter = value; }
    // Milliseconds between the request and the balloon (0: at once).
    int Delay() const { return m_delay; }
    void SetDelay(int value) { m_delay = value; }
    TJvIconKind Icon() const { return m_icon; }
    void SetIcon(TJvIconKind value) { m_icon = value; }

    // Shows the balloon with its stem at a point of the screen.
    void ShowHint(QPoint screenPoint);
    // Shows it under the middle of a control.
    void ShowHint(QWidget* control);
    void HideHint();
    bool ShowingHint() const;
    // The balloon's window while it exists (for placing and grabbing).
    QWidget* Window() const { return m_window; }

private:
    void ShowNow(QPoint screenPoint);
    QString m_title;
    QString m_description;
    int m_hideAfter = -1;
    int m_delay = 500;
    TJvIconKind m_icon = ikNone;
    QPointer<QWidget> m_window;
    QTimer* m_delayTimer;
    QTimer* m_hideTimer;
    QPoint m_pending;
};

// The balloon of the general component: one call shows a text with a header and an icon on a control for a
// given time.
class TJvBalloonHint : public TBalloonHint {
    Q_OBJECT
public:
    explicit TJvBalloonHint(TComponent* AOwner = nullptr);
    // Shows AHint under the control with the header and icon, for VisibleTime milliseconds.
    void ActivateHint(QWidget* ACtrl, const QString& AHint, TJvIconKind AImageKind, const QString& AHeader,
                      int VisibleTime);
    void CancelHint() { HideHint(); }
    // The control of the last ActivateHint.
    QWidget* HintControl() const { return m_control; }

private:
    QPointer<QWidget> m_control;
};

} // namespace vcl
