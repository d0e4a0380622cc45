#pragma once
// The sort frame of the filter forms and the controls that the general component's filter-form operations
// create; the program installs them at start-up.

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace controls {

class TRyLangComboBox;

// "Sıralanacak Alanlar": five sort fields (hidden values: the columns' origins) with their descending flags.
class TFR_FiltreSiralama : public vcl::TFrame {
    Q_OBJECT
public:
    explicit TFR_FiltreSiralama(vcl::TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TFR_FiltreSiralama() override;
    vcl::TLabel* Label1;
    TRyLangComboBox* ComboSIRA[5];
    vcl::TCheckBox* CheckTERS[5];
};

void InstallFilterFormServices();

} // namespace controls
