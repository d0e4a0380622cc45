/*
 * Draws a balloon in a shaped, frameless window and controls when it appears and goes. A request
 * first cancels the former one, then shows the balloon at once or after the delay timer; the hide
 * timer, a click or HideHint closes it. The window measures its title, text and icon on
 * construction and paints with the same gaps, so the two calculations must change together. It
 * deletes itself on closing, which is why the component holds it through a QPointer.
 */
#include "platform/vcl/BalloonHint.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>

namespace vcl {

namespace {

constexpr int kStem = 10;  // height of the stem under the body
constexpr int kMargin = 8; // inner margin
// Width at which the text wraps; the title stays on one line and can make the balloon wider.
constexpr int kMaxText = 320;

QStyle::StandardPixmap iconPixmap(TJvIconKind kind) {
    switch (kind) {
    case ikWarning:
        return QStyle::SP_MessageBoxWarning;
    case ikError:
        return QStyle::SP_MessageBoxCritical;
    case ikQuestion:
        return QStyle::SP_MessageBoxQuestion;
    default:
        return QStyle::SP_MessageBoxInformation;
    }
}

// The balloon: a rounded body with a stem at its top left pointing at the requested point.
class BalloonWindow : public QWidget {
public:
    BalloonWindow(const QString& title, const QString& text, TJvIconKind icon)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_title(title),
          m_text(text), m_icon(icon) {
        // Showing the balloon must not take the activation from the window the user is working in.
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_DeleteOnClose);
        QFont bold = font();
        bold.setBold(true);
        const QFontMetrics fmTitle(bold), fm(font());
        const int iconSize = m_icon == ikNone ? 0 : 16;
        const QRect titleRect = fmTitle.boundingRect(QRect(0, 0, kMaxText, 1000), Qt::TextSingleLine, m_title);
        const QRect textRect = fm.boundingRect(QRect(0, 0, kMaxText, 1000), Qt::TextWordWrap, m_text);
        // The 6 is the gap between icon and title; paintEvent moves on by 22, the icon's 16 plus
        // this gap.
        const int headerWidth = iconSize + (iconSize ? 6 : 0) + titleRect.width();
        const int headerHeight = std::max(iconSize, m_title.isEmpty() ? 0 : titleRect.height());
        const int w = std::max({headerWidth, textRect.width(), 40}) + 2 * kMargin;
        // A text of 100 by 16 without title or icon gives w = 100 + 16 = 116 and h = 16 + 16 = 32,
        // so the window becomes 117 by 43 with the stem and one pixel for the outline.
        const int h = headerHeight + (headerHeight ? 4 : 0) + textRect.height() + 2 * kMargin;
        resize(w + 1, h + kStem + 1);
        // Shape reads the window size and m_bodyTop, so both must be set before the mask is built.
        m_bodyTop = kStem;
        m_headerHeight = headerHeight;
        // The window has the balloon's shape (no compositor needed).
        setMask(QRegion(Shape(0).toFillPolygon().toPolygon(), Qt::WindingFill));
    }

    // The outline of the balloon; `inset` 0.5 for drawing its line, 0 for the window's shape.
    QPainterPath Shape(double inset = 0.5) const {
        const QRectF body(inset, m_bodyTop + inset, width() - 2 * inset, height() - m_bodyTop - 2 * inset);
        QPainterPath path;
        path.addRoundedRect(body, 6, 6);
        QPainterPath stem;
        // The base lies one pixel inside the body so that the union gives one outline. The tip is
        // at x = 14, the offset that ShowNow subtracts from the requested point.
        stem.moveTo(14, m_bodyTop + 1);
        stem.lineTo(14, inset);
        stem.lineTo(28, m_bodyTop + 1);
        stem.closeSubpath();
        return path.united(stem);
    }

    QString Title() const { return m_title; }
    QString Text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPainterPath path = Shape();
        p.setPen(QPen(QColor(118, 118, 118), 1));
        p.setBrush(QColor(255, 255, 225));
        p.drawPath(path);
        int x = kMargin, y = m_bodyTop + kMargin;
        if (m_icon != ikNone) {
            style()->standardIcon(iconPixmap(m_icon)).paint(&p, QRect(x, y, 16, 16));
            x += 22;
        }
        QFont bold = font();
        bold.setBold(true);
        p.setPen(Qt::black);
        if (!m_title.isEmpty()) {
            p.setFont(bold);
            p.drawText(QRect(x, y, width() - x - kMargin, m_headerHeight), Qt::AlignVCenter | Qt::TextSingleLine,
                       m_title);
        }
        p.setFont(font());
        // Repeats the constructor's gap of 4 below the header, which is left out when there is
        // neither title nor icon.
        const int textTop = y + m_headerHeight + (m_headerHeight ? 4 : 0);
        p.drawText(QRect(kMargin, textTop, width() - 2 * kMargin, height() - textTop - kMargin), Qt::TextWordWrap,
                   m_text);
    }
    void mousePressEvent(QMouseEvent*) override { close(); }

private:
    QString m_title;
    QString m_text;
    TJvIconKind m_icon;
    int m_bodyTop = 0;
    int m_headerHeight = 0;
};

} // namespace

TBalloonHint::TBalloonHint(TComponent* AOwner)
    : TObjectComponent(AOwner), m_delayTimer(new QTimer(this)), m_hideTimer(new QTimer(this)) {
    m_delayTimer->setSingleShot(true);
    m_hideTimer->setSingleShot(true);
    // Title, text and icon are read when the timer fires, so changes made during the delay still
    // show.
    connect(m_delayTimer, &QTimer::timeout, this, [this] { ShowNow(m_pending); });
    connect(m_hideTimer, &QTimer::timeout, this, &TBalloonHint::HideHint);
}

TBalloonHint::~TBalloonHint() {
    // The window has no parent widget, so nothing else would free it along with the component.
    delete m_window.data();
    Destroying();
}

void TBalloonHint::ShowHint(QPoint screenPoint) {
    // Also stops a request still waiting for its delay, so only the latest point is shown.
    HideHint();
    m_pending = screenPoint;
    if (m_delay > 0)
        m_delayTimer->start(m_delay);
    else
        ShowNow(screenPoint);
}

void TBalloonHint::ShowHint(QWidget* control) {
    if (!control) return;
    ShowHint(control->mapToGlobal(QPoint(control->width() / 2, control->height())));
}

void TBalloonHint::ShowNow(QPoint screenPoint) {
    delete m_window.data();
    auto* w = new BalloonWindow(m_title, m_description, m_icon);
    m_window = w;
    // The stem points at the point; the balloon stays on the screen that holds it.
    QPoint topLeft = screenPoint - QPoint(14, 0);
    // A point outside all screens has no area to fit into, and the balloon stays where it was
    // asked for.
    if (QScreen* screen = QGuiApplication::screenAt(screenPoint)) {
        const QRect area = screen->availableGeometry();
        // On a screen from 0 to 1919, a balloon 200 wide starts at 1720 at most. The inner max
        // keeps the upper bound from falling below the lower one, which std::clamp does not allow;
        // a balloon wider than the screen starts at its left edge.
        topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() + 1 - w->width())));
        topLeft.setY(std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() + 1 - w->height())));
    }
    w->move(topLeft);
    w->show();
    // Any negative time leaves the balloon up until a click, HideHint or the next request.
    if (m_hideAfter >= 0) m_hideTimer->start(m_hideAfter);
}

void TBalloonHint::HideHint() {
    m_delayTimer->stop();
    m_hideTimer->stop();
    if (m_window) m_window->close();
    // Closing only schedules the deletion, so the pointer is cleared here and Window() no longer
    // answers the closed balloon.
    m_window = nullptr;
}

bool TBalloonHint::ShowingHint() const {
    return m_window && m_window->isVisible();
}

TJvBalloonHint::TJvBalloonHint(TComponent* AOwner) : TBalloonHint(AOwner) {
    // Replaces the base class's delay of 500, so ActivateHint shows the balloon before it returns.
    SetDelay(0);
}

void TJvBalloonHint::ActivateHint(QWidget* ACtrl, const QString& AHint, TJvIconKind AImageKind, const QString& AHeader,
                                  int VisibleTime) {
    // Without a control nothing changes, and a balloon already showing stays.
    if (!ACtrl) return;
    m_control = ACtrl;
    SetTitle(AHeader);
    SetDescription(AHint);
    SetIcon(AImageKind);
    // Has to be set before ShowHint, which starts the hide timer within the call when there is no
    // delay.
    SetHideAfter(VisibleTime);
    ShowHint(ACtrl);
}

} // namespace vcl
