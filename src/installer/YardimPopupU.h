#pragma once
// The menu of help topics, and what the main window's "Yardım" button does with the chosen topic.

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace controls {
class TRYFormHeader;
}

namespace installer {

class TAnaFormArayuz;

class TYardimPopup : public vcl::TForm {
    Q_OBJECT
public:
    explicit TYardimPopup(TAnaFormArayuz& AAnaForm, vcl::TComponent* AOwner = nullptr);
    ~TYardimPopup() override;

    controls::TRYFormHeader* RYFormHeader1 = nullptr;
    vcl::TButton* ButtonYardim = nullptr;
    vcl::TButton* ButtonmirYardim = nullptr;
    vcl::TButton* sButton1 = nullptr;
    vcl::TButton* ButtonMir7Upgrade = nullptr;
    vcl::TButton* sButton2 = nullptr;
    vcl::TButton* sButton3 = nullptr;

    // The chosen topic (the button's Tag); -1 when none was chosen.
    int Durum = -1;

    // The form's height fitted to the header and the buttons that are to be shown.
    void BoyutAyarla();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender);
    void ButtonYardimClick(QObject* Sender);
    void KapatExecute();

    TAnaFormArayuz& FAnaForm;
};

// The address or file a topic opens through the shell (2, 3, 4, 6); empty for the others.
QString YardimAdresi(int ADurum, bool ATurkceArayuz);
// Carries out a chosen topic: 1 the help form, 2 to 4 and 6 through the shell, 5 the about box; -1 nothing.
void YardimKonusuAc(TAnaFormArayuz& AAnaForm, int ADurum);
// The main window's "Yardım": the topic menu, then the chosen topic.
void YardimGoster(TAnaFormArayuz& AAnaForm);

} // namespace installer
