#pragma once
// The Control Panel address form: a client's Control Panel server address and update port.

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace controls {
class TRYFormHeader;
}

namespace installer {

class TAnaFormArayuz;

class TK_KontrolPanelBilgiF : public vcl::TForm {
    Q_OBJECT
public:
    explicit TK_KontrolPanelBilgiF(TAnaFormArayuz& AAnaForm, vcl::TComponent* AOwner = nullptr);
    ~TK_KontrolPanelBilgiF() override;

    controls::TRYFormHeader* RYFormHeader1 = nullptr;
    vcl::TLabel* Label1 = nullptr;
    vcl::TEdit* EditIP = nullptr;
    vcl::TLabel* Label2 = nullptr;
    // Whole numbers of up to five digits ("#####"); an empty text is 0.
    vcl::TEdit* EditPORT = nullptr;
    vcl::TLabel* Label3 = nullptr;
    vcl::TButton* sButton1 = nullptr;
    vcl::TButton* sButton2 = nullptr;

    int PortDegeri() const;
    void SetPortDegeri(int AValue);

private:
    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender);
    void sButton1Click(QObject* Sender);

    TAnaFormArayuz& FAnaForm;
};

} // namespace installer
