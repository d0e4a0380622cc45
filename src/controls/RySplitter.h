#pragma once
// TRySplitter: a splitter bar with a gradient face and a grip of dots that, besides dragging, collapses the
// control it sizes to a minimum on a double click (or through a bound action with its short cut) and restores it
// on the next one.

#include "platform/vcl/ExtCtrls.h"

#include <QColor>
#include <QPointer>

// The classes the invokable methods name, complete for the meta-object system.
Q_MOC_INCLUDE("platform/vcl/ActnList.h")

namespace vcl {
class TAction;
}

namespace controls {

class TRySplitter : public vcl::TSplitter {
    Q_OBJECT
    Q_PROPERTY(QObject* Action READ ActionObject)
    Q_PROPERTY(int HideMinSize READ HideMinSize WRITE SetHideMinSize)
    Q_PROPERTY(QColor Ry_ColorA READ Ry_ColorA WRITE SetRy_ColorA)
    Q_PROPERTY(QColor Ry_ColorB READ Ry_ColorB WRITE SetRy_ColorB)
    Q_PROPERTY(bool Ry_AutoResize READ Ry_AutoResize WRITE SetRy_AutoResize)
    Q_PROPERTY(QString About READ About WRITE SetAbout)
public:
    // Width 7, MinSize 1, no hint shown.
    explicit TRySplitter(vcl::TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TRySplitter() override;

    vcl::TAction* Action() const { return FAction; }
    Q_INVOKABLE void SetAction(vcl::TAction* value);
    int HideMinSize() const { return FHideMinSize; }
    void SetHideMinSize(int value) { FHideMinSize = value; }
    QColor Ry_ColorA() const { return FColorA; }
    void SetRy_ColorA(const QColor& value);
    QColor Ry_ColorB() const { return FColorB; }
    void SetRy_ColorB(const QColor& value);
    bool Ry_AutoResize() const { return FAutoResize; }
    void SetRy_AutoResize(bool value) { FAutoResize = value; }
    QString About() const { return QStringLiteral("TRySplitter: gizlenebilir ayırıcı çubuk"); }
    void SetAbout(const QString&) {}

    // The control the bar sizes, found when the form was loaded (null: none).
    QWidget* Neighbour() const { return FControl; }
    // Collapses the neighbour to HideMinSize or gives it back the size it had when the form was loaded; the
    // double-click handler set before loading runs first.
    Q_INVOKABLE void Toggle();

    // The grip's extent along the bar, as the last paint drew it.
    int FX1 = 0, FX2 = 0, FY1 = 0, FY2 = 0;

protected:
    void Loaded() override;
    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;
    void MouseDown(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QObject* ActionObject() const;
    // Takes the toggle out of the action when it is still there.
    void ReleaseAction();

    vcl::TAction* FAction = nullptr;
    // Set by a double click, so that the press belonging to it does not start a drag.
    bool FDBState = false;
    QPointer<QWidget> FControl;
    int FControlWidth = 0;
    int FControlHeight = 0;
    int FHideMinSize = 1;
    vcl::TNotifyEvent FOldOnDblClick;
    QColor FColorA;
    QColor FColorB;
    bool FAutoResize = true;
};

} // namespace controls
