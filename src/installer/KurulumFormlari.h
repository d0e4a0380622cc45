#pragma once
// Building blocks shared by the installer's small forms.

#include <QString>

namespace vcl {
class TButton;
class TForm;
class TLabel;
} // namespace vcl
namespace controls {
class TRYFormHeader;
}

namespace installer {

// A small fixed-size dialog centred on the screen.
void FormAyarla(vcl::TForm* AForm, const QString& AName, int AClientWidth, int AClientHeight);
// The title strip at the top of a form: the header named RYFormHeader1, aligned to the top.
controls::TRYFormHeader* FormBasligi(vcl::TForm* AForm, const QString& ATitle, int AHeight);
// A full-width button stacked below the controls aligned to the top before it.
vcl::TButton* TamGenislikButon(vcl::TForm* AForm, const QString& AName, const QString& ACaption, int ATag, int AHeight);
// A label at a place of the form.
vcl::TLabel* FormEtiketi(vcl::TForm* AForm, const QString& AName, const QString& ACaption, int ALeft, int ATop);

} // namespace installer
