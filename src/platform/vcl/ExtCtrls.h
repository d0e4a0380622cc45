#pragma once
// Panel, image, radio group, timer and splitter.

#include "platform/vcl/Control.h"

#include <QFrame>
#include <QGroupBox>
#include <QPixmap>
#include <QStringList>
#include <functional>

class QAbstractButton;
class QButtonGroup;
class QMouseEvent;
class QTimer;

namespace vcl {

// The colours a skin paints one of its sections with ("BARTITLE", the title bar): a gradient from From to To,
// left to right, and the font colour.
struct TSkinSectionColors {
    QColor From;
    QColor To;
    QColor Font;
};
// Answers the colours of a section of the skin in force; false while no skin is in force or the skin has no
// colours for the section. The skin manager of the controls kit installs it.
using TSkinSectionSource = std::function<bool(const QString& section, TSkinSectionColors& colors)>;
TSkinSectionSource SetSkinSectionSource(TSkinSectionSource source);

class TPanel : public QFrame, public TControl {
    Q_OBJECT
    VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(vcl::TBevelCut BevelOuter READ BevelOuter WRITE SetBevelOuter)
    Q_PROPERTY(vcl::TBevelCut BevelInner READ BevelInner WRITE SetBevelInner)
    Q_PROPERTY(vcl::TFormBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(int BevelWidth READ BevelWidth WRITE SetBevelWidth)
    Q_PROPERTY(vcl::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(QString SkinSection READ SkinSection WRITE SetSkinSection)
public:
    explicit TPanel(TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TPanel() override;
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& value);
    TBevelCut BevelOuter() const { return m_bevelOuter; }
    void SetBevelOuter(TBevelCut value);
    // A second bevel inside the outer one.
    TBevelCut BevelInner() const { return m_bevelInner; }
    void SetBevelInner(TBevelCut value);
    // bsNone or bsSingle (a line round the panel).
    TFormBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TFormBorderStyle value);
    // The section of the skin the panel is painted with while a skin is in force ("PANEL": the skin's panels).
    QString SkinSection() const { return m_skinSection; }
    void SetSkinSection(const QString& value);
    int BevelWidth() const { return lineWidth(); }
    void SetBevelWidth(int value);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FollowFaceColor();
    QString m_caption;
    TBevelCut m_bevelOuter = bvRaised;
    TBevelCut m_bevelInner = bvNone;
    TFormBorderStyle m_borderStyle = bsNone;
    TAlignment m_alignment = taCenter;
    QString m_skinSection = QStringLiteral("PANEL");
    QColor m_faceColor;
};

class TImage : public QFrame, public TControl {
    Q_OBJECT
    VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QPixmap Picture READ Picture WRITE SetPicture)
    Q_PROPERTY(bool Stretch READ Stretch WRITE SetStretch)
    Q_PROPERTY(bool Center READ Center WRITE SetCenter)
    Q_PROPERTY(bool Proportional READ Proportional WRITE SetProportional)
public:
    explicit TImage(TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TImage() override;
    QPixmap Picture() const { return m_picture; }
    void SetPicture(const QPixmap& value);
    bool Stretch() const { return m_stretch; }
    void SetStretch(bool value);
    bool Center() const { return m_center; }
    void SetCenter(bool value);
    bool Proportional() const { return m_proportional; }
    void SetProportional(bool value);
    // Where the picture is drawn inside the control.
    QRect DestRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap m_picture;
    bool m_stretch = false;
    bool m_center = false;
    bool m_proportional = false;
};

class TRadioGroup : public QGroupBox, public TControl {
    Q_OBJECT
    VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(int Columns READ Columns WRITE SetColumns)
public:
    explicit TRadioGroup(TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TRadioGroup() override;
    QString Caption() const { return title(); }
    void SetCaption(const QString& value) { setTitle(value); }
    QStringList Items() const { return m_items; }
    // Replaces the buttons; the selected index is kept when it is still in range.
    void SetItems(const QStringList& value);
    int ItemIndex() const { return m_itemIndex; }
    // Fires OnClick when the index changes.
    void SetItemIndex(int value);
    int Columns() const { return m_columns; }
    void SetColumns(int value);
    // The radio button of an item (for tests and keyboard focus).
    QAbstractButton* Buttons(int index) const;

private:
    void Rebuild();
    QStringList m_items;
    int m_itemIndex = -1;
    int m_columns = 1;
    QButtonGroup* m_group;
};

// Timer: ticks every Interval ms while Enabled (a true default, as in Delphi); OnTimer runs inside the guard.
class TTimer : public TObjectComponent {
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(int Interval READ Interval WRITE SetInterval)
public:
    explicit TTimer(TComponent* AOwner = nullptr);
    ~TTimer() override;
    bool Enabled() const { return m_enabled; }
    // Setting it (also to true again) restarts the interval.
    void SetEnabled(bool value);
    int Interval() const { return m_interval; }
    void SetInterval(int value);

    TNotifyEvent OnTimer;

private:
    void Update();
    QTimer* m_timer;
    bool m_enabled = true;
    int m_interval = 1000;
};

// Splitter: a bar aligned beside a control that the user drags to size that control. Aligned left (the default)
// or right it sizes a width, aligned to the top or bottom a height; the control never gets smaller than MinSize
// and leaves MinSize for the rest of the parent.
class TSplitter : public QWidget, public TControl {
    Q_OBJECT
    VCL_CONTROL_PROPERTIES
    Q_PROPERTY(int MinSize READ MinSize WRITE SetMinSize)
public:
    explicit TSplitter(TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TSplitter() override;
    int MinSize() const { return m_minSize; }
    void SetMinSize(int value) { m_minSize = std::max(0, value); }
    // The control the bar sizes: the first visible, enabled sibling whose bounds hold the point just outside
    // the bar on its aligned side; none for a bar aligned to nothing. A sibling of zero width or height counts
    // one pixel wider towards the bar's start (left, top) with `widenTowardsStart`, else as the framework does
    // (towards the start for left and top bars, towards the end for right and bottom ones).
    QWidget* FindControl() const { return FindControlAt(false); }
    // True for a bar across the parent (aligned to the top or bottom), which sizes a height.
    bool Horizontal() const { return Align() == alTop || Align() == alBottom; }

    // The drag ended with the control resized.
    TNotifyEvent OnMoved;

protected:
    QWidget* FindControlAt(bool widenTowardsStart) const;
    // Starts a drag on the control found (left button).
    virtual void MouseDown(QMouseEvent* event);
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // The sizing cursor of the bar's direction.
    void UpdateCursor();
    bool Dragging() const { return m_dragControl != nullptr; }

private:
    int m_minSize = 30;
    QWidget* m_dragControl = nullptr;
    QPoint m_downPos;
    int m_startSize = 0;
    int m_maxSize = 0;
};

} // namespace vcl
