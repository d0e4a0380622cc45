/*
 * The visual classes here join a Qt widget to TControl, while TTimer wraps a QTimer. Input arrives
 * through Qt's event handlers or signals and leaves as Click() or an event such as OnTimer or
 * OnMoved. Setters store their value and then repaint, rebuild or realign whatever depends on it.
 * Destructors written out here call Destroying() while the object's own members still exist.
 * Panels also share one replaceable source of skin colours, which they ask on each paint.
 */
#include "platform/vcl/ExtCtrls.h"

#include "platform/rtti/RttiMembers.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/Seams.h"
#include "platform/vcl/StdCtrls.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>
#include <qdrawutil.h>

namespace vcl {

namespace {

// Qt sends the release to the widget that was pressed, even when the mouse has left it. Checking
// the position lets the user drag away to abandon a click.
bool releasedInside(QWidget* w, QMouseEvent* event) {
    return event->button() == Qt::LeftButton && w->rect().contains(event->position().toPoint());
}

Qt::Alignment horizontal(TAlignment a) {
    return a == taCenter ? Qt::AlignHCenter : a == taRightJustify ? Qt::AlignRight : Qt::AlignLeft;
}

TSkinSectionSource& SkinSectionSource() {
    static TSkinSectionSource source;
    return source;
}

const TSeam kSkinSectionSeam("vcl: skin sections of panels", [] { return bool(SkinSectionSource()); });

} // namespace

TSkinSectionSource SetSkinSectionSource(TSkinSectionSource source) {
    // After the swap the parameter holds the former source, which goes back to the caller. Nothing
    // is repainted here, so panels show the new colours at their next paint.
    std::swap(SkinSectionSource(), source);
    return source;
}

// TPanel

TPanel::TPanel(TComponent* AOwner, QWidget* parent) : QFrame(nullptr), TControl(this, AOwner, parent) {
    // A panel paints its colour: the face colour of the application, not its parent's, until it is given one.
    setAutoFillBackground(true);
    FollowFaceColor();
    // The framework's size of a new panel (a widget made without a parent would keep a window's size).
    resize(185, 41);
    SetBevelOuter(bvRaised);
}

// Remembers the colour it took, which is how changeEvent recognises a panel that was given its
// own. A panel turned red differs from m_faceColor and stays red under a new skin; one still
// showing the recorded colour follows.
void TPanel::FollowFaceColor() {
    m_faceColor = QApplication::palette(this).color(QPalette::Window);
    QPalette p = palette();
    p.setColor(QPalette::Window, m_faceColor);
    setPalette(p);
}

void TPanel::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    // A new application palette (a skin) reaches panels that still show the face colour.
    if (event->type() == QEvent::ApplicationPaletteChange && palette().color(QPalette::Window) == m_faceColor)
        FollowFaceColor();
}

TPanel::~TPanel() {
    Destroying();
}

void TPanel::SetCaption(const QString& value) {
    m_caption = value;
    update();
}

void TPanel::SetBevelOuter(TBevelCut value) {
    m_bevelOuter = value;
    switch (value) {
    case bvLowered:
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        break;
    case bvRaised:
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        break;
    default:
        setFrameStyle(QFrame::NoFrame);
        break;
    }
    // QFrame draws the outer bevel as its frame, so a change of style changes the room left for
    // the children. The inner bevel is only painted and needs no more than a repaint.
    AlignChildren();
}

void TPanel::SetBevelInner(TBevelCut value) {
    m_bevelInner = value;
    update();
}

void TPanel::SetBorderStyle(TFormBorderStyle value) {
    m_borderStyle = value == bsSingle ? bsSingle : bsNone;
    update();
}

void TPanel::SetSkinSection(const QString& value) {
    m_skinSection = value;
    update();
}

void TPanel::SetBevelWidth(int value) {
    // Zero or less becomes 1. The same width also draws the inner bevel.
    setLineWidth(std::max(1, value));
    AlignChildren();
}

void TPanel::SetAlignment(TAlignment value) {
    m_alignment = value;
    update();
}

void TPanel::paintEvent(QPaintEvent* event) {
    // Under a skin with colours for the panel's section, the section paints it.
    TSkinSectionColors skin;
    const TSkinSectionSource& source = SkinSectionSource();
    // Without a source, without colours for the section or without a valid From colour, the panel
    // is drawn in the ordinary way.
    const bool skinned = source && source(m_skinSection, skin) && skin.From.isValid();
    QPainter painter(this);
    if (skinned) {
        QLinearGradient face(rect().topLeft(), rect().topRight());
        face.setColorAt(0, skin.From);
        face.setColorAt(1, skin.To.isValid() ? skin.To : skin.From);
        painter.fillRect(rect(), face);
    }
    // QFrame::paintEvent opens a painter of its own, and a widget can have only one active at a
    // time. The gradient is drawn before it so that the frame lies on top.
    painter.end();
    QFrame::paintEvent(event);
    painter.begin(this);
    if (m_bevelInner == bvRaised || m_bevelInner == bvLowered)
        qDrawShadePanel(&painter, contentsRect(), palette(), m_bevelInner == bvLowered, lineWidth());
    if (m_borderStyle == bsSingle) {
        painter.setPen(palette().color(QPalette::WindowText));
        // An outline one pixel wide reaches one pixel past the rectangle's right and bottom. For a
        // panel of 100 x 40 the rectangle is therefore 99 x 39, or those two edges would be cut
        // off.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    if (m_caption.isEmpty()) return;
    if (skinned && skin.Font.isValid()) painter.setPen(skin.Font);
    painter.drawText(contentsRect(), int(horizontal(m_alignment) | Qt::AlignVCenter), StripAccelerator(m_caption));
}

void TPanel::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    if (releasedInside(this, event)) Click();
}

// TImage

TImage::TImage(TComponent* AOwner, QWidget* parent) : QFrame(nullptr), TControl(this, AOwner, parent) {}

TImage::~TImage() {
    Destroying();
}

void TImage::SetPicture(const QPixmap& value) {
    m_picture = value;
    update();
}

void TImage::SetStretch(bool value) {
    m_stretch = value;
    update();
}

void TImage::SetCenter(bool value) {
    m_center = value;
    update();
}

void TImage::SetProportional(bool value) {
    m_proportional = value;
    update();
}

// In an area of 100 x 100, a 200 x 100 picture with only Proportional set shrinks to 100 x 50,
// while a 50 x 50 one keeps its size. With Stretch the small one grows to 100 x 100. Stretch
// without Proportional fills the area and ignores the picture's shape.
QRect TImage::DestRect() const {
    if (m_picture.isNull()) return {};
    QSize size = m_picture.size();
    const QSize area = contentsRect().size();
    const bool shrink = m_proportional && (size.width() > area.width() || size.height() > area.height());
    if (m_stretch)
        size = m_proportional ? size.scaled(area, Qt::KeepAspectRatio) : area;
    else if (shrink)
        size = size.scaled(area, Qt::KeepAspectRatio);
    QPoint origin = contentsRect().topLeft();
    // The offset is negative for a picture larger than the area: 200 wide in 100 starts at -50, so
    // its middle shows.
    if (m_center) origin += QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2);
    return QRect(origin, size);
}

void TImage::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (m_picture.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(DestRect(), m_picture);
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    if (releasedInside(this, event)) Click();
}

// TRadioGroup

TRadioGroup::TRadioGroup(TComponent* AOwner, QWidget* parent)
    : QGroupBox(nullptr), TControl(this, AOwner, parent), m_group(new QButtonGroup(this)) {
    // Becomes the group box's layout; Rebuild casts layout() back to a grid and relies on no other
    // kind being installed.
    new QGridLayout(this);
    // idClicked reports the user's clicks but not setChecked(), so SetItemIndex can set the
    // buttons without being called again. The ids are the item indexes.
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) { SetItemIndex(id); });
}

TRadioGroup::~TRadioGroup() {
    Destroying();
}

void TRadioGroup::SetItems(const QStringList& value) {
    m_items = value;
    // The selection is kept by position, not by text. With index 3 selected, a new list of three
    // items clears it, and no Click() follows.
    if (m_itemIndex >= m_items.size()) m_itemIndex = -1;
    Rebuild();
}

void TRadioGroup::SetColumns(int value) {
    // Rebuild divides by the number of columns, so it must not be zero.
    m_columns = std::max(1, value);
    Rebuild();
}

QAbstractButton* TRadioGroup::Buttons(int index) const {
    // Null when there is no item of that index. The next Rebuild frees the button, so the pointer
    // must not be kept across SetItems or SetColumns.
    return m_group->button(index);
}

void TRadioGroup::Rebuild() {
    // Walks a copy of the list, because removeButton changes the group during the loop.
    const auto old = m_group->buttons();
    for (QAbstractButton* b : old) {
        m_group->removeButton(b);
        delete b;
    }
    auto* grid = static_cast<QGridLayout*>(layout());
    // Rounds up and fills column by column: 5 items in 2 columns need (5 + 1) / 2 = 3 rows, and
    // item 3 goes to row 0 of column 1.
    const int rows = int((m_items.size() + m_columns - 1) / m_columns);
    for (int i = 0; i < int(m_items.size()); ++i) {
        auto* button = new QRadioButton(m_items[i], this);
        m_group->addButton(button, i);
        grid->addWidget(button, rows ? i % rows : 0, rows ? i / rows : 0);
        button->setChecked(i == m_itemIndex);
    }
}

// An index out of range means no selection. Setting the current index again does nothing, so
// clicking the selected button raises no second Click().
void TRadioGroup::SetItemIndex(int value) {
    if (value < -1 || value >= int(m_items.size())) value = -1;
    if (value == m_itemIndex) return;
    m_itemIndex = value;
    // An exclusive group does not let its checked button be unchecked, so without this pause -1
    // could not clear the selection.
    m_group->setExclusive(false);
    for (QAbstractButton* b : m_group->buttons())
        b->setChecked(m_group->id(b) == value);
    m_group->setExclusive(true);
    // Comes last, so a handler finds the index and the buttons in agreement. A change made by the
    // program raises it just like one made by the user.
    Click();
}

// TTimer

TTimer::TTimer(TComponent* AOwner) : TObjectComponent(AOwner), m_timer(new QTimer(this)) {
    connect(m_timer, &QTimer::timeout, this, [this] { CallEvent(OnTimer, this); });
    Update();
}

TTimer::~TTimer() {
    Destroying();
}

void TTimer::SetEnabled(bool value) {
    m_enabled = value;
    Update();
}

void TTimer::SetInterval(int value) {
    m_interval = value;
    Update();
}

// Stopping first makes every change start a full new interval. An interval of zero or less means
// off here, whereas a QTimer started with 0 would fire continuously.
void TTimer::Update() {
    m_timer->stop();
    if (m_enabled && m_interval > 0) m_timer->start(m_interval);
}

// TBitBtn, TSpeedButton

TBitBtn::TBitBtn(TComponent* AOwner, QWidget* parent) : TButton(AOwner, parent) {}

TSpeedButton::TSpeedButton(TComponent* AOwner, QWidget* parent) : QToolButton(nullptr), TControl(this, AOwner, parent) {
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(this, &QAbstractButton::clicked, this, [this] { Click(); });
}

TSpeedButton::~TSpeedButton() {
    Destroying();
}

void TSpeedButton::SetGroupIndex(int value) {
    m_groupIndex = value;
    setCheckable(value > 0);
}

void TSpeedButton::SetDown(bool value) {
    if (m_groupIndex <= 0) return;
    setChecked(value);
    if (!value || !parentWidget()) return;
    // Only siblings directly in the same parent with the same group index are released. They get
    // setChecked(), so no Click() is raised for them.
    for (TSpeedButton* other : parentWidget()->findChildren<TSpeedButton*>(Qt::FindDirectChildrenOnly))
        if (other != this && other->m_groupIndex == m_groupIndex) other->setChecked(false);
}

// After a mouse click Qt has already flipped the checked state. A button that was down arrives
// unchecked: without AllowAllUp, SetDown(true) presses it again, and with it the button stays up.
// One that was up arrives checked, and SetDown releases the others of its group. The state is
// settled before TControl::Click() runs.
void TSpeedButton::Click() {
    // A grouped button stays down when pressed again unless AllowAllUp.
    if (m_groupIndex > 0) SetDown(isChecked() || !m_allowAllUp);
    TControl::Click();
}

// Reflection: the timer's event.
namespace {
// The constant exists so that the registration runs during static initialisation.
const bool kExtCtrlsRtti = rtti::RegisterMembers<TTimer>({}, {rtti::Event("OnTimer", &TTimer::OnTimer)});
} // namespace

// TSplitter

TSplitter::TSplitter(TComponent* AOwner, QWidget* parent) : QWidget(nullptr), TControl(this, AOwner, parent) {
    resize(3, 100);
    // Move events now arrive without a pressed button too, so mouseMoveEvent has to check that a
    // drag is under way.
    setMouseTracking(true);
    SetAlign(alLeft);
    UpdateCursor();
}

TSplitter::~TSplitter() {
    Destroying();
}

void TSplitter::UpdateCursor() {
    setCursor(Horizontal() ? Qt::SplitVCursor : Qt::SplitHCursor);
}

// Looks for the control just past the splitter's edge. Aligned left at x = 100 it probes x = 99;
// aligned right at x = 200 with a width of 3 it probes x = 203. The first visible, enabled sibling
// that covers the point is the answer, and other alignments find none.
QWidget* TSplitter::FindControlAt(bool widenTowardsStart) const {
    QWidget* container = parentWidget();
    if (!container) return nullptr;
    QPoint probe = pos();
    switch (Align()) {
    case alLeft:
        probe.rx() -= 1;
        break;
    case alRight:
        probe.rx() += width();
        break;
    case alTop:
        probe.ry() -= 1;
        break;
    case alBottom:
        probe.ry() += height();
        break;
    default:
        return nullptr;
    }
    const bool towardsStart = widenTowardsStart || Align() == alLeft || Align() == alTop;
    for (QObject* o : container->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w == this || w->isWindow()) continue;
        const TControl* c = ControlOf(w);
        if (!(c ? c->Visible() : !w->isHidden()) || !w->isEnabled()) continue;
        int l = w->x(), t = w->y(), r = w->x() + w->width(), b = w->y() + w->height();
        // A control collapsed to zero width covers no point and could never be dragged open again.
        // Treating it as one pixel wide helps: next to a left splitter at x = 100 it covers 99 to
        // 100, where the probe falls.
        if (r == l) {
            if (towardsStart)
                --l;
            else
                ++r;
        }
        if (b == t) {
            if (towardsStart)
                --t;
            else
                ++b;
        }
        if (probe.x() >= l && probe.x() < r && probe.y() >= t && probe.y() < b) return w;
    }
    return nullptr;
}

void TSplitter::MouseDown(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    QWidget* control = FindControl();
    QWidget* container = parentWidget();
    if (!control || !container) return;
    const bool across = Horizontal();
    // Room for the control: the parent's client size less every other bar and control aligned the same way.
    int room = across ? container->contentsRect().height() : container->contentsRect().width();
    for (QObject* o : container->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        const TControl* c = w ? ControlOf(w) : nullptr;
        if (!c || w == control || !c->Visible()) continue;
        const bool same =
            across ? (c->Align() == alTop || c->Align() == alBottom) : (c->Align() == alLeft || c->Align() == alRight);
        // The splitter itself is counted here as well, but the dragged control is not, so `room`
        // includes the space that control has now.
        if (same) room -= across ? w->height() : w->width();
    }
    m_dragControl = control;
    // Global coordinates are needed because the splitter moves along with the control it resizes,
    // which would shift local ones.
    m_downPos = event->globalPosition().toPoint();
    m_startSize = across ? control->height() : control->width();
    // Leaves the minimum size free for the rest of the parent: a room of 300 with a minimum of 30
    // allows 270. In a cramped parent the maximum does not fall below the minimum.
    m_maxSize = std::max(m_minSize, room - m_minSize);
}

void TSplitter::mousePressEvent(QMouseEvent* event) {
    MouseDown(event);
}

void TSplitter::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    UpdateCursor();
}

void TSplitter::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragControl) return;
    // Measured from the press and added to the starting size, so limits reached on the way leave
    // no error behind.
    const QPoint delta = event->globalPosition().toPoint() - m_downPos;
    int size = m_startSize;
    switch (Align()) {
    case alLeft:
        size += delta.x();
        break;
    // The control lies beyond the splitter here, so moving right makes it smaller; the bottom case
    // works the same way.
    case alRight:
        size -= delta.x();
        break;
    case alTop:
        size += delta.y();
        break;
    default:
        size -= delta.y();
        break;
    }
    // std::clamp requires its lower bound not to exceed the upper one; std::min keeps that true
    // even if the minimum has grown since the press. With limits of 30 and 270, a start of 120
    // moved by 200 gives 320 and is held at 270.
    size = std::clamp(size, std::min(m_minSize, m_maxSize), m_maxSize);
    TControl* c = ControlOf(m_dragControl);
    if (Horizontal()) {
        if (c)
            c->SetHeight(size);
        else
            m_dragControl->resize(m_dragControl->width(), size);
    } else {
        if (c)
            c->SetWidth(size);
        else
            m_dragControl->resize(size, m_dragControl->height());
    }
}

void TSplitter::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_dragControl || event->button() != Qt::LeftButton) return;
    // The drag is over before the handler runs. The control was resized during the moves, so
    // OnMoved comes once, at the release, even if nothing moved.
    m_dragControl = nullptr;
    CallEvent(OnMoved, this);
}

void TSplitter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());
}

} // namespace vcl
