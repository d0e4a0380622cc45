#pragma once
// The installer's own help text.

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace vcl {
class TPanel;
}

namespace controls {
class TRYFormHeader;
}

namespace installer {

class TAnaFormArayuz;

class TYardimF : public vcl::TForm {
    Q_OBJECT
public:
    explicit TYardimF(TAnaFormArayuz& AAnaForm, vcl::TComponent* AOwner = nullptr);
    ~TYardimF() override;

    controls::TRYFormHeader* RYFormHeader1 = nullptr;
    // The Turkish text; MemoEN (never shown) holds the same in English.
    vcl::TMemo* Memo1 = nullptr;
    vcl::TMemo* MemoEN = nullptr;
    vcl::TPanel* PanelAlt = nullptr;
    // "Tamam"; Esc (the Kapat action) presses it.
    vcl::TButton* ButtonOK = nullptr;

private:
    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender);
    void ButtonOKClick(QObject* Sender);

    TAnaFormArayuz& FAnaForm;
};

} // namespace installer
