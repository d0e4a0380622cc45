#include "controls/sSkinManager.h"

#include "platform/win/DriveMap.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStyle>

namespace controls {

namespace {

// The palette the application had before a skin tinted it.
QPalette& Unskinned() {
    static QPalette palette;
    return palette;
}

QColor Tint(const QColor& c, int hue, int saturation) {
    if (c.hsvSaturation() <= 0 && saturation <= 0) return c;
    int h = c.hsvHue() < 0 ? 0 : c.hsvHue();
    h = (h + hue) % 360;
    const int s = std::clamp(c.hsvSaturation() * (100 + saturation) / 100, 0, 255);
    QColor t = QColor::fromHsv(h, s, c.value(), c.alpha());
    return t;
}

TsSkinManager*& DefaultSlot() {
    static TsSkinManager* manager = nullptr;
    return manager;
}

} // namespace

TsSkinManager::TsSkinManager(vcl::TComponent* AOwner) : vcl::TObjectComponent(AOwner) {
    if (!DefaultSlot()) DefaultSlot() = this;
}

TsSkinManager::~TsSkinManager() {
    if (DefaultSlot() == this) DefaultSlot() = nullptr;
    if (m_applied && qApp) QApplication::setPalette(Unskinned());
    Destroying();
}

TsSkinManager* TsSkinManager::DefaultManager() {
    return DefaultSlot();
}

bool TsSkinManager::SkinActive() {
    return DefaultSlot() && DefaultSlot()->Active();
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

void TsSkinManager::SetWindowAnimations(bool value) {
    m_anim.FormShow = m_anim.FormHide = m_anim.DialogShow = m_anim.DialogHide = value;
    if (value) QApplication::setEffectEnabled(Qt::UI_General, true);
    for (Qt::UIEffect e : {Qt::UI_AnimateMenu, Qt::UI_FadeMenu, Qt::UI_AnimateCombo, Qt::UI_AnimateTooltip})
        QApplication::setEffectEnabled(e, value);
}

QStringList TsSkinManager::InternalSkins() {
    return {QStringLiteral("Topaz (internal)"), QStringLiteral("Office2013 (internal)"),
            QStringLiteral("Windows 10 (internal)")};
}

QStringList TsSkinManager::GetSkinNames() const {
    QStringList names = InternalSkins();
    const QString folder = win::LocalPath(m_skinDirectory);
    if (folder.isEmpty()) return names;
    const QDir dir(folder);
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (f.isFile() && f.suffix().compare(QLatin1String("asz"), Qt::CaseInsensitive) == 0)
            names << f.completeBaseName();
        else if (f.isDir() && QFileInfo::exists(f.filePath() + QStringLiteral("/skin.ini")))
            names << f.fileName();
    }
    return names;
}

QPalette TsSkinManager::SkinPalette() const {
    QPalette p = QApplication::style()->standardPalette();
    for (int g = 0; g < QPalette::NColorGroups; ++g)
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto group = QPalette::ColorGroup(g);
            const auto role = QPalette::ColorRole(r);
            p.setColor(group, role, Tint(p.color(group, role), m_hue, m_saturation));
        }
    return p;
}

void TsSkinManager::Apply() {
    if (!qApp) return;
    if (m_active) {
        if (!m_applied) Unskinned() = QApplication::palette();
        m_applied = true;
        QApplication::setPalette(SkinPalette());
    } else if (m_applied) {
        m_applied = false;
        QApplication::setPalette(Unskinned());
    }
}

} // namespace controls
