#pragma once
// TsSkinManagerRY: the family's skin manager. Its settings (skin on or off, name and folder, hue, saturation,
// window animations, shadowed borders) live in a per-computer INI file in the user's INI folder
// ("<IniDizini>Skin_<computer>.ini", section SKIN); Customize opens the settings dialog.

#include "controls/sSkinManager.h"
#include "general/RyGenelU.h"

#include <QPointer>
#include <functional>

namespace controls {

class TRySkinSettingF;

class TsSkinManagerRY : public TsSkinManager {
    Q_OBJECT
    Q_PROPERTY(QString IniDizini READ IniDizini WRITE SetIniDizini)
    Q_PROPERTY(bool DefaultActive READ DefaultActive WRITE SetDefaultActive)
public:
    explicit TsSkinManagerRY(vcl::TComponent* AOwner = nullptr);
    ~TsSkinManagerRY() override;

    QString IniDizini() const { return FIniDizini; }
    // Stores the folder and loads the settings.
    void SetIniDizini(const QString& value);
    bool DefaultActive() const { return FDefaultActive; }
    void SetDefaultActive(bool value) { FDefaultActive = value; }
    general::TRyGenelCmp* RyGenel1() const { return FRyGenel1; }
    void SetRyGenel1(general::TRyGenelCmp* value) { FRyGenel1 = value; }

    // The settings file: the folder (with a trailing separator), "Skin_", the computer name and ".ini".
    QString GetFileName() const;
    // Applies the settings file (or the defaults when there is none) to the running manager.
    void AyarYukle();
    // Writes the seven settings to the file.
    void AyarKaydet(const QString& skinName, int hue, int saturation, const QString& skinDir, bool active,
                    bool animation, bool extendedBorders) const;
    // Shows the settings dialog modally (the general component's message 5144 calls it).
    Q_INVOKABLE void Customize();

    // How the dialog is shown: modally by default; tests act as the user instead.
    using TDialogRunner = std::function<int(TRySkinSettingF* dialog)>;
    static TDialogRunner SetDialogRunner(TDialogRunner runner);
    // The computer name of the file name (the general component's GetMachine when it has one).
    using TMachineNameFunc = std::function<QString()>;
    static TMachineNameFunc SetMachineNameFunc(TMachineNameFunc fn);

private:
    QString MachineName() const;
    QString FIniDizini;
    bool FDefaultActive = false;
    QPointer<general::TRyGenelCmp> FRyGenel1;
};

} // namespace controls
