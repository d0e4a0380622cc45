#pragma once
// The shared context menu of the edit boxes of the family's forms: the usual editing commands and
// "Görünüm Ayarı", with which the user gives one edit box on one form its own background colour and font.
// The choice is kept per user in "InputStyle.ini" of the INI folder (one section "<form class>_<edit name>")
// and applied whenever the form is created. Nothing happens while there is no default general component.

#include "controls/sColorSelect.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FontDialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

#include <QPointer>
#include <functional>

namespace rtl {
class TMemIniFile;
}

namespace controls {

// The menu and the appearance dialog (one per process).
class TF_CCMenuF : public vcl::TForm {
    Q_OBJECT
public:
    explicit TF_CCMenuF(vcl::TComponent* AOwner = nullptr);
    ~TF_CCMenuF() override;

    vcl::TPopupMenu* CustomPopupMenu;
    vcl::TMenuItem* EditUndo1;
    vcl::TMenuItem* EditCut1;
    vcl::TMenuItem* EditCopy1;
    vcl::TMenuItem* EditPaste1;
    vcl::TMenuItem* EditDelete1;
    vcl::TMenuItem* EditSelectAll1;
    vcl::TMenuItem* ActionGorunumAyari;
    vcl::TPanel* PanelFontStyle;
    vcl::TBitBtn* BtnYaziGorunumu;
    TsColorSelect* ColorSelectArkaPlan;
    vcl::TBitBtn* BtnVarsayilan;
    vcl::TBitBtn* BtnTamam;
    vcl::TBitBtn* BtnIptal;
    vcl::TFontDialog* FontDialog1;

    // The edit the menu was opened on, the shared style file and the edit's section.
    QPointer<QWidget> FCustomEdit;
    rtl::TMemIniFile* StyleIni = nullptr;
    QString SectionName;

    void CustomPopupMenuPopup(QObject* Sender);
    void ActionGorunumAyariExecute(QObject* Sender);
    void BtnVarsayilanClick(QObject* Sender);

private:
    void EditCommand(const std::function<void(QWidget*)>& command);
};

// Class operations only: no instances.
class TCustomContextMenu {
public:
    TCustomContextMenu() = delete;

    // False without a default general component; when the form exists the style file is opened again and
    // False returned; otherwise the form is made, the file opened and True returned.
    static bool Initalize();
    // Frees the form and the style file.
    static void Finalize();
    // Gives every edit owned directly by AComponent that has no popup menu of its own the shared menu, and its
    // stored look.
    static void AddComponentContextMenu(vcl::TComponent* AComponent);
    // Applies the stored look of one edit (when the feature is on and the edit has a section).
    static void LoadCompStyle(vcl::TControl* ACustomEdit);

    // The section of an edit: its owner's class name, "_" and its name.
    static QString SectionOf(const vcl::TControl* edit);
    static TF_CCMenuF* Form();
    // The feature switch of the current user's file.
    static bool StyleEnabled();
    static QString StyleFileName();

    // How the appearance panel is shown modally (a form of its own titled `title`; the answer is its modal
    // result). Tests act as the user instead.
    using TPanelDialogFunc = std::function<int(vcl::TPanel* panel, const QString& title)>;
    static TPanelDialogFunc SetPanelDialogFunc(TPanelDialogFunc fn);
    static int ShowPanel(vcl::TPanel* panel, const QString& title);

private:
    static void OpenStyleFile();
};

} // namespace controls
