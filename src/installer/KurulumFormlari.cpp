/*
 * Creates and sets up the common parts of the installer's small forms, so that they share size
 * rules, header and button layout. The controls are created with the form as both owner and
 * parent, so the returned pointers must not be deleted by the caller.
 */
#include "installer/KurulumFormlari.h"

#include "controls/RYFormHeader.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace installer {

void FormAyarla(vcl::TForm* AForm, const QString& AName, int AClientWidth, int AClientHeight) {
    AForm->SetName(AName);
    AForm->SetClientWidth(AClientWidth);
    AForm->SetClientHeight(AClientHeight);
    AForm->SetBorderStyle(vcl::bsSingle);
    AForm->SetPosition(vcl::poScreenCenter);
}

controls::TRYFormHeader* FormBasligi(vcl::TForm* AForm, const QString& ATitle, int AHeight) {
    auto* header = new controls::TRYFormHeader(AForm, AForm);
    header->SetName(QStringLiteral("RYFormHeader1"));
    header->SetAlign(vcl::alTop);
    header->SetHeight(AHeight);
    header->SetTitle(ATitle);
    return header;
}

// Aligned buttons stack in the order of these calls, so the call order is the order on screen. The
// tag lets several buttons share one click handler.
vcl::TButton* TamGenislikButon(vcl::TForm* AForm, const QString& AName, const QString& ACaption, int ATag,
                               int AHeight) {
    auto* button = new vcl::TButton(AForm, AForm);
    button->SetName(AName);
    button->SetCaption(ACaption);
    button->SetTag(ATag);
    button->SetAlign(vcl::alTop);
    button->SetHeight(AHeight);
    return button;
}

// Sets just the position; a caller that wants wrapped text turns off automatic sizing and sets the
// bounds itself afterwards.
vcl::TLabel* FormEtiketi(vcl::TForm* AForm, const QString& AName, const QString& ACaption, int ALeft, int ATop) {
    auto* label = new vcl::TLabel(AForm, AForm);
    label->SetName(AName);
    label->SetCaption(ACaption);
    label->SetLeft(ALeft);
    label->SetTop(ATop);
    return label;
}

} // namespace installer
