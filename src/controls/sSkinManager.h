#pragma once
// TsSkinManager: the skin manager of the form skins. An active skin gives the application the look of the chosen
// built-in skin (palette, and buttons, edits, page tabs and grid headings drawn in its shapes), tinted by the hue
// offset and the saturation change; while it is active, windows get a shadow with the extended borders and play
// the window animations, and a change of the skin is played as a cross-fade. Skin files of the skin folder are
// listed but not read (their format is not known here): choosing one gives the first built-in look.

#include "controls/sSkinStyle.h"
#include "platform/vcl/Component.h"

#include <QPalette>
#include <QString>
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
    // Length of one animation, in milliseconds.
    int Time = 200;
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
    // A skin is in force (a manager is active).
    static bool SkinActive();
    // The look in force, tinted; nullptr while no skin is active.
    static const TSkinLook* ActiveLook();
    // The colours of a section of the skin in force ("TOOLBAR"); false while no skin is active.
    static bool SkinSection(const QString& name, TSkinSection& section);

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
    void SetExtendedBorders(bool value);
    // The switches are read when the skin is applied; SetWindowAnimations and the setters apply them.
    TacAnimEffects& AnimEffects() { return m_anim; }
    const TacAnimEffects& AnimEffects() const { return m_anim; }
    // Switches the four window animations together (menus, combo lists and tool tips follow them here).
    void SetWindowAnimations(bool value);
    // Changes between the two are applied together, once, at the end.
    void BeginUpdate() { ++m_updating; }
    void EndUpdate();

    // The built-in skins and those in the skin folder (files "*.asz" and folders with a "skin.ini").
    QStringList GetSkinNames() const;
    static QStringList InternalSkins();

    // The look and the palette this manager's skin gives the application (tinted).
    TSkinLook Look() const;
    QPalette SkinPalette() const;

private:
    void Apply();
    void ApplyWindowEffects() const;
    void Unapply();
    int m_updating = 0;
    bool m_pending = false;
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
