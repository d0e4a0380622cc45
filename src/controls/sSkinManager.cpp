/*
 * Puts one skin in force for the whole application and brings the former look back when it ends.
 * The setters for activity, name, hue and saturation lead to Apply, which waits while an update is
 * open, saves the unskinned palette and style, and installs the tinted look. The manager in force,
 * its look and the saved state are function-local statics shared by all managers, so the manager
 * applied last wins. Unapply restores the saved state only for the manager in force.
 */
#include "controls/sSkinManager.h"

#include "platform/vcl/FamilyStyle.h"
#include "platform/vcl/WindowEffects.h"
#include "platform/win/DriveMap.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStyle>
#include <QStyleFactory>

namespace controls {

namespace {

// What the application had before a skin was applied.
struct Unskinned {
    QPalette palette;
    QString style;
    bool familyStyle = false; // the program's own style, which the style factory does not know
};

Unskinned& Before() {
    static Unskinned before;
    return before;
}

TsSkinManager*& DefaultSlot() {
    static TsSkinManager* manager = nullptr;
    return manager;
}

// The manager whose skin is in force, and its look.
TsSkinManager*& AppliedSlot() {
    static TsSkinManager* manager = nullptr;
    return manager;
}

TSkinLook& AppliedLook() {
    static TSkinLook look;
    return look;
}

} // namespace

TsSkinManager::TsSkinManager(vcl::TComponent* AOwner) : vcl::TObjectComponent(AOwner) {
    if (!DefaultSlot()) DefaultSlot() = this;
}

TsSkinManager::~TsSkinManager() {
    if (DefaultSlot() == this) DefaultSlot() = nullptr;
    if (m_applied) Unapply();
    Destroying();
}

TsSkinManager* TsSkinManager::DefaultManager() {
    return DefaultSlot();
}

bool TsSkinManager::SkinActive() {
    return AppliedSlot() != nullptr;
}

const TSkinLook* TsSkinManager::ActiveLook() {
    return AppliedSlot() ? &AppliedLook() : nullptr;
}

// On false, the caller's section is left untouched.
bool TsSkinManager::SkinSection(const QString& name, TSkinSection& section) {
    if (!AppliedSlot()) return false;
    section = AppliedLook().Section(name);
    return true;
}

void TsSkinManager::SetActive(bool value) {
    if (value == m_active) return;
    m_active = value;
    Apply();
}

void TsSkinManager::SetSkinName(const QString& value) {
    m_skinName = value;
    Apply();
}

void TsSkinManager::SetHueOffset(int value) {
    m_hue = std::clamp(value, 0, 360);
    Apply();
}

void TsSkinManager::SetSaturation(int value) {
    m_saturation = std::clamp(value, -100, 100);
    Apply();
}

void TsSkinManager::SetExtendedBorders(bool value) {
    m_extendedBorders = value;
    ApplyWindowEffects();
}

void TsSkinManager::SetWindowAnimations(bool value) {
    m_anim.FormShow = m_anim.FormHide = m_anim.DialogShow = m_anim.DialogHide = value;
    // UI_General is Qt's master switch for these effects. It is turned on here but not off, so
    // switching the animations off disables only the four effects listed below.
    if (value) QApplication::setEffectEnabled(Qt::UI_General, true);
    for (Qt::UIEffect e : {Qt::UI_AnimateMenu, Qt::UI_FadeMenu, Qt::UI_AnimateCombo, Qt::UI_AnimateTooltip})
        QApplication::setEffectEnabled(e, value);
    ApplyWindowEffects();
}

void TsSkinManager::EndUpdate() {
    // Calls can nest: after two BeginUpdate calls, only the second EndUpdate applies. Nothing is
    // applied if no setter asked for it meanwhile, and a surplus EndUpdate has no effect.
    if (m_updating > 0 && --m_updating == 0 && m_pending) Apply();
}

QStringList TsSkinManager::InternalSkins() {
    QStringList names;
    for (const TSkinLook& l : BuiltInLooks())
        names << l.Name;
    return names;
}

QStringList TsSkinManager::GetSkinNames() const {
    QStringList names = InternalSkins();
    const QString folder = win::LocalPath(m_skinDirectory);
    if (folder.isEmpty()) return names;
    const QDir dir(folder);
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        // completeBaseName drops only the last suffix, so "a.b.asz" is listed as "a.b".
        if (f.isFile() && f.suffix().compare(QLatin1String("asz"), Qt::CaseInsensitive) == 0)
            names << f.completeBaseName();
        else if (f.isDir() && QFileInfo::exists(f.filePath() + QStringLiteral("/skin.ini")))
            names << f.fileName();
    }
    return names;
}

TSkinLook TsSkinManager::Look() const {
    return LookOf(m_skinName).Tinted(m_hue, m_saturation);
}

QPalette TsSkinManager::SkinPalette() const {
    return Look().Palette();
}

void TsSkinManager::Apply() {
    if (!qApp) return;
    if (m_updating > 0) {
        m_pending = true;
        return;
    }
    m_pending = false;
    // An inactive manager goes on only if its skin was applied before, since that skin then has to
    // be taken back.
    if (!m_active && !m_applied) return;
    // The windows as they look now, for the change animation.
    const std::vector<vcl::TWindowPicture> before =
        m_anim.SkinChanging ? vcl::PictureWindows() : std::vector<vcl::TWindowPicture>();
    if (m_active) {
        // Saved only while no skin is in force; otherwise the skin itself would be recorded as the
        // look to return to.
        if (!AppliedSlot())
            Before() = {QApplication::palette(), QApplication::style()->name(),
                        qobject_cast<vcl::TFamilyStyle*>(QApplication::style()) != nullptr};
        // The former manager merely loses its flag. The application keeps its skin style, which is
        // given the new look below, and the saved unskinned state stays valid.
        if (AppliedSlot() && AppliedSlot() != this) AppliedSlot()->m_applied = false;
        AppliedSlot() = this;
        m_applied = true;
        AppliedLook() = Look();
        if (auto* style = qobject_cast<TSkinStyle*>(QApplication::style()))
            style->SetLook(AppliedLook());
        else
            QApplication::setStyle(new TSkinStyle(AppliedLook())); // the application owns it
        QApplication::setPalette(AppliedLook().Palette());
        ApplyWindowEffects();
    } else {
        Unapply();
    }
    vcl::PlayChange(before, m_anim.Time);
}

void TsSkinManager::Unapply() {
    // If another manager has taken over, clearing the flag is all there is to do; the
    // application's look belongs to that one.
    m_applied = false;
    if (AppliedSlot() != this) return;
    AppliedSlot() = nullptr;
    vcl::SetWindowEffects({});
    if (!qApp) return;
    // The factory answers nullptr for a name it does not know; the style then stays, but the
    // palette is still restored. The palette follows the style because setStyle can reset it.
    if (QStyle* style = Before().familyStyle ? vcl::NewFamilyStyle() : QStyleFactory::create(Before().style))
        QApplication::setStyle(style);
    QApplication::setPalette(Before().palette);
}

void TsSkinManager::ApplyWindowEffects() const {
    // Other managers only store their switches; these reach the windows once that manager's skin
    // is applied.
    if (AppliedSlot() != this) return;
    vcl::TWindowEffects e;
    e.FormShow = m_anim.FormShow;
    e.FormHide = m_anim.FormHide;
    e.DialogShow = m_anim.DialogShow;
    e.DialogHide = m_anim.DialogHide;
    e.Time = m_anim.Time;
    e.Shadows = m_extendedBorders;
    vcl::SetWindowEffects(e);
}

} // namespace controls
