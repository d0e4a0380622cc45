#pragma once
// TsSkinManager: the skin manager of the form skins, as far as Qt has a counterpart: skinning on or off, the
// skin's name and folder, a hue offset and a saturation change of the application's colours, the window
// animation switches and shadowed window borders. No skin files are read here: an active skin tints the
// standard palette by the hue and saturation; the name, the folder and the borders are kept for the settings.

#include "platform/vcl/Component.h"

#include <QPalette>
#include <QStringList>

namespace controls {

// The window animations of the skin manager.
struct TacAnimEffects {
    bool FormShow = true;
    bool FormHide = true;
    bool DialogShow = true;
    bool DialogHide = true;
    // The animation while the skin itself changes.
    bool SkinChanging = true;
};

class TsSkinManager : public vcl::TObjectComponent {
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(QString SkinName READ SkinName WRITE SetSkinName)
    Q_PROPERTY(QString SkinDirectory READ SkinDirectory WRITE SetSkinDirectory)
    Q_PROPERTY(int HueOffset READ HueOffset WRITE SetHueOffset)
    Q_PROPERTY(int Saturation READ Saturation WRITE SetSaturation)
    Q_PROPERTY(bool ExtendedBorders READ ExtendedBorders WRITE SetExtendedBorders)
public:
    explicit TsSkinManager(vcl::TComponent* AOwner = nullptr);
    ~TsSkinManager() override;

    // The process's skin manager: the first one made that still lives, or nullptr.
    static TsSkinManager* DefaultManager();
    // A default manager exists and skins.
    static bool SkinActive();

    bool Active() const { return m_active; }
    void SetActive(bool value);
    QString SkinName() const { return m_skinName; }
    void SetSkinName(const QString& value);
    // A folder in the family's form ("C:\KORVENTA\SKINS"); read through the drive map.
    QString SkinDirectory() const { return m_skinDirectory; }
    void SetSkinDirectory(const QString& value) { m_skinDirectory = value; }
    // 0 to 360 degrees.
    int HueOffset() const { return m_hue; }
    void SetHueOffset(int value);
    // -100 to 100 per cent.
    int Saturation() const { return m_saturation; }
    void SetSaturation(int value);
    bool ExtendedBorders() const { return m_extendedBorders; }
    void SetExtendedBorders(bool value) { m_extendedBorders = value; }
    TacAnimEffects& AnimEffects() { return m_anim; }
    const TacAnimEffects& AnimEffects() const { return m_anim; }
    // Switches the four window animations together (menus, combo lists and tool tips follow them here).
    void SetWindowAnimations(bool value);

    // The built-in skins and those in the skin folder (files "*.asz" and folders with a "skin.ini").
    QStringList GetSkinNames() const;
    static QStringList InternalSkins();

    // The palette an active skin gives the application now.
    QPalette SkinPalette() const;

private:
    void Apply();
    bool m_active = false;
    QString m_skinName;
    QString m_skinDirectory;
    int m_hue = 0;
    int m_saturation = 0;
    bool m_extendedBorders = false;
    TacAnimEffects m_anim;
    bool m_applied = false;
};

} // namespace controls
