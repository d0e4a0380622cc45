#pragma once
// TRySkinSettingF: the skin settings dialog. Every change takes effect at once on the running skin manager;
// "Tamam" stores the settings, "Kapat" reloads the stored ones (undoing what was not stored).

#include "platform/vcl/Buttons.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

#include <QPointer>

class QSlider;

namespace controls {

class TsSkinManagerRY;

class TRySkinSettingF : public vcl::TForm {
    Q_OBJECT
public:
    explicit TRySkinSettingF(vcl::TComponent* AOwner = nullptr);
    ~TRySkinSettingF() override;

    QPointer<TsSkinManagerRY> SkinManager;

    vcl::TLabel* LabelBaslik;
    vcl::TLabel* LabelTema;
    vcl::TComboBox* ComboTEMA;
    vcl::TLabel* LabelRenk;
    QSlider* sTrackBar1;
    vcl::TLabel* sLabel1;
    vcl::TLabel* LabelDoygunluk;
    QSlider* sTrackBar2;
    vcl::TLabel* sLabel2;
    vcl::TLabel* LabelDizin;
    vcl::TEdit* DirEditTEMA;
    vcl::TButton* DirEditButton;
    vcl::TCheckBox* CheckTema;
    vcl::TCheckBox* CheckAnimation;
    vcl::TCheckBox* CheckBoxExtendedBorder;
    vcl::TBitBtn* sBitBtn1;
    vcl::TBitBtn* sBitBtn2;

    void FormShow(QObject* Sender);
    void CheckTemaClick(QObject* Sender);
    void ComboTEMAChange(QObject* Sender);
    void DirEditTEMAAfterDialog(const QString& folder);
    void sTrackBar1MouseUp();
    void sTrackBar2MouseUp();
    void CheckAnimationClick(QObject* Sender);
    void CheckBoxExtendedBorderClick(QObject* Sender);
    void sBitBtn1Click(QObject* Sender);
    void sBitBtn2Click(QObject* Sender);

private:
    void FillSkins();
    bool m_filling = false;
};

} // namespace controls
