#pragma once
// The grid's selected-output dialog: the user picks fields of the data set and previews them as a list.

#include "data/RYRXDBGrid.h"
#include "platform/vcl/Forms.h"

#include <QPointer>

namespace general {
class TRyGenelCmp;
}

namespace vcl {
class TBitBtn;
class TButton;
class TLabel;
class TListBox;
} // namespace vcl

namespace controls {

class TRYFormHeader;

class TRy_SecCiktiF : public vcl::TForm {
    Q_OBJECT
public:
    explicit TRy_SecCiktiF(vcl::TComponent* AOwner = nullptr);
    ~TRy_SecCiktiF() override;

    void FormShow(QObject* Sender);
    void IncludeBtnClick(QObject* Sender);
    void ExcludeBtnClick(QObject* Sender);
    void IncAllBtnClick(QObject* Sender);
    void ExcAllBtnClick(QObject* Sender);
    // "Ön İzleme": the chosen fields of every record as a list report, previewed modally.
    void BitBtn2Click(QObject* Sender);
    void SeTsButtons();

    TRYFormHeader* RyFormHeader1;
    vcl::TLabel *SrcLabel, *DstLabel, *Label1;
    vcl::TListBox *SrcList, *DstList;
    vcl::TButton *IncludeBtn, *IncAllBtn, *ExcludeBtn, *ExAllBtn;
    vcl::TBitBtn *BitBtn1, *BitBtn2;
    QPointer<data::TRYRXDBGrid> Grid;
    QPointer<general::TRyGenelCmp> RyGenel;

private:
    // Moves the selected items (all with `all`) of `from` to the end of `to`.
    void MoveItems(vcl::TListBox* from, vcl::TListBox* to, bool all);
};

// The selected-output dialog of a grid with a data source, shown modally.
void ShowSeciliCiktiDialog(data::TRYRXDBGrid* Grid);

} // namespace controls
