#include "platform/vcl/WindowEffects.h"

#include "platform/vcl/Forms.h"

#include <QApplication>
#include <QBitmap>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>
#include <QWindow>
#include <functional>

namespace vcl {

namespace {

// Windows of the effects themselves carry this property and get no effects.
constexpr char kEffectWindow[] = "vclEffectWindow";
// Width of the shadow beside a window.
constexpr int kShadowDepth = 7;

struct EffectsState {
    TWindowEffects effects;
    std::optional<bool> possible;
    QHash<const QWidget*, QPointer<QWidget>> shadows;
};

EffectsState& State() {
    static EffectsState state;
    return state;
}

// One running animation and what ends it.
struct Running {
    QPointer<QVariantAnimation> animation;
    std::function<void()> finish;
};

std::vector<Running>& Animations() {
    static std::vector<Running> list;
    return list;
}

bool IsDialog(const QWidget* w) {
    return w->isModal() || w->windowType() == Qt::Dialog;
}

// Forms, dialogs and message boxes; not popups, tool tips, tool windows or the effects' own windows.
bool TakesEffects(const QWidget* w) {
    if (!w->isWindow() || w->property(kEffectWindow).toBool() || w->testAttribute(Qt::WA_DontShowOnScreen))
        return false;
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

// Runs `step` with the progress (0 to 1) for `time` ms, then `done`.
void Animate(int time, std::function<void(qreal)> step, std::function<void()> done) {
    QPointer<QVariantAnimation> animation = new QVariantAnimation(qApp);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(std::max(1, time));
    animation->setEasingCurve(QEasingCurve::OutCubic);
    auto finished = std::make_shared<bool>(false);
    auto finish = [animation, step, done, finished] {
        if (*finished) return;
        *finished = true;
        if (animation) {
            QObject::disconnect(animation, nullptr, nullptr, nullptr);
            animation->stop();
            animation->deleteLater();
        }
        step(1.0);
        done();
    };
    QObject::connect(animation, &QVariantAnimation::valueChanged, animation,
                     [step](const QVariant& v) { step(v.toReal()); });
    QObject::connect(animation, &QVariantAnimation::finished, animation, finish);
    std::erase_if(Animations(), [](const Running& r) { return !r.animation; });
    Animations().push_back({animation, finish});
    animation->start();
}

// A layer over a window's client area for the duration of an animation: it fades the window in from its
// background, slides a picture of it into place, or fades an old picture out over the new look.
class Overlay : public QWidget {
public:
    enum Kind { FadeIn, SlideIn, FadeOut };
    Overlay(QWidget* window, Kind kind, QPixmap picture)
        : QWidget(window), m_kind(kind), m_picture(std::move(picture)),
          m_background(window->palette().color(QPalette::Window)) {
        setProperty(kEffectWindow, true);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(window->rect());
        raise();
        show();
    }
    void SetProgress(qreal p) {
        m_progress = p;
        repaint();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter g(this);
        switch (m_kind) {
        case FadeIn: {
            QColor veil = m_background;
            veil.setAlphaF(1.0 - m_progress);
            g.fillRect(rect(), veil);
            break;
        }
        case SlideIn:
            g.fillRect(rect(), m_background);
            g.setOpacity(0.25 + 0.75 * m_progress);
            g.drawPixmap(QPoint(0, -qRound((1.0 - m_progress) * height() / 3.0)), m_picture);
            break;
        case FadeOut:
            g.setOpacity(1.0 - m_progress);
            g.drawPixmap(0, 0, m_picture);
            break;
        }
    }

private:
    Kind m_kind;
    QPixmap m_picture;
    QColor m_background;
    qreal m_progress = 0;
};

void PlayOverlay(QWidget* window, Overlay::Kind kind, const QPixmap& picture, int time) {
    QPointer<Overlay> overlay = new Overlay(window, kind, picture);
    Animate(
        time,
        [overlay](qreal p) {
            if (overlay) overlay->SetProgress(p);
        },
        [overlay] {
            if (overlay) overlay->deleteLater();
        });
}

// A picture of a window that has gone, shrinking away where it stood: towards its middle for a form, rolled up
// towards its top for a dialog.
class Ghost : public QWidget {
public:
    Ghost(const QRect& where, QPixmap picture, bool rollUp)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                               Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus),
          m_start(where), m_picture(std::move(picture)), m_rollUp(rollUp) {
        setProperty(kEffectWindow, true);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(where);
        show();
    }
    void SetProgress(qreal p) {
        QRect r = m_start;
        if (m_rollUp) {
            r.setHeight(std::max(1, qRound(m_start.height() * (1.0 - p))));
        } else {
            const qreal k = 1.0 - 0.8 * p;
            r.setSize(QSize(std::max(1, qRound(m_start.width() * k)), std::max(1, qRound(m_start.height() * k))));
            r.moveCenter(m_start.center());
        }
        setGeometry(r);
        repaint();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter g(this);
        if (m_rollUp)
            g.drawPixmap(0, height() - m_picture.height(), m_picture);
        else
            g.drawPixmap(rect(), m_picture);
    }

private:
    QRect m_start;
    QPixmap m_picture;
    bool m_rollUp;
};

// A shadow on the right and bottom of a window, outside its frame: a shaped window of dark points thinning
// outwards (a shape needs no compositing window manager).
class Shadow : public QWidget {
public:
    explicit Shadow(QWidget* owner)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                               Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint),
          m_owner(owner) {
        setProperty(kEffectWindow, true);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setAutoFillBackground(false);
    }
    QWidget* Owner() const { return m_owner; }
    // Takes its place beside the owner's frame, or hides while the owner is hidden, minimised or maximised.
    void Follow() {
        if (!m_owner || !m_owner->isVisible() ||
            (m_owner->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
            hide();
            return;
        }
        const QRect frame = m_owner->frameGeometry();
        const QRect place = frame.translated(kShadowDepth, kShadowDepth);
        if (place.size() != size()) setMask(Shape(place.size()));
        setGeometry(place);
        if (!m_linked) {
            // Kept with its window by the window manager (stacked and minimised with it).
            winId();
            if (windowHandle()) windowHandle()->setTransientParent(m_owner->windowHandle());
            m_linked = true;
        }
        if (!isVisible()) show();
        raise();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(24, 24, 24)); }

private:
    // The points of the band: dense at the frame, thinning outwards and at the two ends (ordered dithering).
    static QBitmap Shape(const QSize& size) {
        static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
        QImage shape(size, QImage::Format_Mono);
        shape.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)}); // 1: part of the shape
        shape.fill(0);
        const int inner_w = size.width() - kShadowDepth, inner_h = size.height() - kShadowDepth;
        auto density = [](int d) { return 0.6 * (1.0 - (d + 0.5) / kShadowDepth); };
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                if (x < inner_w && y < inner_h) continue;
                const int dx = x < inner_w ? 0 : x - inner_w;
                const int dy = y < inner_h ? 0 : y - inner_h;
                qreal a = density(std::max(dx, dy));
                // The ends of the band fade in.
                if (y < kShadowDepth) a *= (y + 1.0) / (kShadowDepth + 1);
                if (x < kShadowDepth) a *= (x + 1.0) / (kShadowDepth + 1);
                if (a * 16 > bayer[y % 4][x % 4] + 0.5) shape.setPixel(x, y, 1);
            }
        return QBitmap::fromImage(shape);
    }

    QPointer<QWidget> m_owner;
    bool m_linked = false;
};

Shadow* ShadowFor(const QWidget* window) {
    return static_cast<Shadow*>(State().shadows.value(window).data());
}

void FollowShadow(QWidget* window) {
    EffectsState& s = State();
    Shadow* shadow = ShadowFor(window);
    if (!s.effects.Shadows) {
        if (shadow) shadow->hide();
        return;
    }
    if (!shadow) {
        shadow = new Shadow(window);
        s.shadows.insert(window, shadow);
        QObject::connect(window, &QObject::destroyed, shadow, [window, shadow] {
            State().shadows.remove(window);
            delete shadow;
        });
    }
    shadow->Follow();
}

// `laidOut`: the window is filled and laid out, so a picture of it can be taken (a form after its OnShow);
// other windows fade in.
void PlayShow(QWidget* window, bool laidOut) {
    const TWindowEffects& e = State().effects;
    if (!TakesEffects(window) || !WindowEffectsPossible()) return;
    const bool dialog = IsDialog(window);
    if (!(dialog ? e.DialogShow : e.FormShow)) return;
    // A dialog slides in from above, a form fades in from its background.
    if (dialog && laidOut)
        PlayOverlay(window, Overlay::SlideIn, window->grab(), e.Time);
    else
        PlayOverlay(window, Overlay::FadeIn, QPixmap(), e.Time);
}

// Shows, hides, moves and state changes of the application's windows.
class EffectsFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType()) return false;
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::Move && type != QEvent::Resize &&
            type != QEvent::WindowStateChange)
            return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!TakesEffects(w) || !WindowEffectsPossible()) return false;
        switch (type) {
        case QEvent::Show:
            if (event->spontaneous()) break;
            FollowShadow(w);
            // A form plays its own, once its OnShow has filled it.
            if (!qobject_cast<TForm*>(w)) PlayShow(w, false);
            // The frame is known once the window manager has framed the window.
            for (int ms : {60, 300})
                QTimer::singleShot(ms, w, [w] {
                    if (Shadow* s = ShadowFor(w)) s->Follow();
                });
            break;
        case QEvent::Hide:
            if (Shadow* s = ShadowFor(w)) s->hide();
            break;
        default:
            if (Shadow* s = ShadowFor(w)) s->Follow();
            break;
        }
        return false;
    }
};

void InstallFilter() {
    static EffectsFilter* filter = nullptr;
    if (filter || !qApp) return;
    filter = new EffectsFilter;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
}

} // namespace

const TWindowEffects& WindowEffects() {
    return State().effects;
}

void SetWindowEffects(const TWindowEffects& effects) {
    EffectsState& s = State();
    const bool shadowsChanged = s.effects.Shadows != effects.Shadows;
    s.effects = effects;
    InstallFilter();
    if (!shadowsChanged || !WindowEffectsPossible()) return;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (TakesEffects(w) && (w->isVisible() || ShadowFor(w))) FollowShadow(w);
}

bool WindowEffectsPossible() {
    if (State().possible) return *State().possible;
    const QString platform = QGuiApplication::platformName();
    return !platform.isEmpty() && platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void SetWindowEffectsPossible(std::optional<bool> possible) {
    State().possible = possible;
}

QWidget* ShadowOf(const QWidget* window) {
    return ShadowFor(window);
}

void AnimateShow(QWidget* window) {
    if (window) PlayShow(window, true);
}

void AnimateHide(QWidget* window) {
    const TWindowEffects& e = State().effects;
    if (!window || !window->isVisible() || !TakesEffects(window) || !WindowEffectsPossible()) return;
    const bool dialog = IsDialog(window);
    if (!(dialog ? e.DialogHide : e.FormHide)) return;
    QPointer<Ghost> ghost = new Ghost(QRect(window->mapToGlobal(QPoint(0, 0)), window->size()), window->grab(), dialog);
    Animate(
        e.Time,
        [ghost](qreal p) {
            if (ghost) ghost->SetProgress(p);
        },
        [ghost] {
            if (ghost) ghost->deleteLater();
        });
}

std::vector<TWindowPicture> PictureWindows() {
    std::vector<TWindowPicture> pictures;
    if (!WindowEffectsPossible()) return pictures;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (TakesEffects(w) && w->isVisible() && !w->isMinimized()) pictures.push_back({w, w->grab()});
    return pictures;
}

void PlayChange(const std::vector<TWindowPicture>& before, int time) {
    for (const TWindowPicture& p : before)
        if (p.Window && p.Window->isVisible()) PlayOverlay(p.Window, Overlay::FadeOut, p.Picture, time);
}

int RunningAnimations() {
    std::vector<Running>& list = Animations();
    std::erase_if(list, [](const Running& r) { return !r.animation; });
    return int(list.size());
}

void FinishWindowAnimations() {
    std::vector<Running> list;
    list.swap(Animations());
    for (Running& r : list)
        if (r.animation) r.finish();
}

} // namespace vcl
