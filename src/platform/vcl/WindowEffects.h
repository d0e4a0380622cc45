#pragma once
// Window effects of the skins: a shadow beside the windows (the window manager here draws none), forms and
// dialogs that fade or slide in when they show and shrink away when they hide, and the change of a skin played
// as a cross-fade from the old look. All of it is drawn by the program itself, so that it works without a
// compositing window manager. Nothing is played where windows are not seen (the offscreen platform).

#include <QPixmap>
#include <QPointer>
#include <optional>
#include <vector>

class QWidget;

namespace vcl {

struct TWindowEffects {
    // Show and hide animations of forms and of dialogs (modal or dialog-bordered windows).
    bool FormShow = false;
    bool FormHide = false;
    bool DialogShow = false;
    bool DialogHide = false;
    // Length of one animation, in milliseconds.
    int Time = 200;
    // A shadow on the right and bottom of every window.
    bool Shadows = false;
};

// The effects in force for every window of the application.
const TWindowEffects& WindowEffects();
void SetWindowEffects(const TWindowEffects& effects);

// Effects are drawn only where windows are seen: not on the offscreen platform unless a test asks for them.
bool WindowEffectsPossible();
// Tests: true or false decides, an empty value lets the platform decide again.
void SetWindowEffectsPossible(std::optional<bool> possible);

// The shadow window beside a window, while it has one.
QWidget* ShadowOf(const QWidget* window);
// A form's show animation, played by the form once its OnShow has run (other windows play theirs as they show).
void AnimateShow(QWidget* window);
// Plays a window's hide animation (a picture of it that shrinks away) as the window goes; the form's own hide
// calls it before the window is hidden.
void AnimateHide(QWidget* window);

// The look of the shown windows, taken before a change of the skin; PlayChange then cross-fades each of them
// from that look to the new one.
struct TWindowPicture {
    QPointer<QWidget> Window;
    QPixmap Picture;
};
std::vector<TWindowPicture> PictureWindows();
void PlayChange(const std::vector<TWindowPicture>& before, int time);

// Animations still running (shown, hidden or changing windows).
int RunningAnimations();
// Ends every running animation at its last step (tests, and windows freed while animating).
void FinishWindowAnimations();

} // namespace vcl
