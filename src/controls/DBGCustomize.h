#pragma once
// The grid's dialogs: the column chooser (which columns show, in what order, with which font and colour, how
// many stay fixed and how high the rows are) and the text search over the grid's text columns.

#include "data/RYRXDBGrid.h"
#include "platform/vcl/Forms.h"

#include <QPointer>
#include <QStringList>

class QSpinBox;

namespace general {
class TRyGenelCmp;
}

namespace vcl {
class TButton;
class TCheckBox;
class TCheckListBox;
class TEdit;
class TLabel;
class TPanel;
class TTimer;
} // namespace vcl

namespace controls {

class TListDragScroll;

class TCustomizeForm : public vcl::TForm {
    Q_OBJECT
public:
    explicit TCustomizeForm(vcl::TComponent* AOwner = nullptr);
    ~TCustomizeForm() override;

    void FormShow(QObject* Sender);
    void CheckListBox1Click(QObject* Sender);
    // Moves the selected item, its field name and its working column by `delta` places.
    void MoveItem(int from, int to);
    void CheckBox1Click(QObject* Sender);
    // A drag over the list at `At` (viewport): accepted only from the list itself; it starts TimerMOVE.
    void CheckListBox1DragOver(QObject* Source, const QPoint& At, bool& Accept);
    // Scrolls the list one line toward the dragged mouse at its edges, or stops.
    void TimerMOVETimer(QObject* Sender);
    // "Tamam": false (the form stays open) when no column is ticked.
    bool BitBtn1Click(QObject* Sender);

    vcl::TLabel* Label1;
    vcl::TLabel* Label2;
    vcl::TCheckListBox* CheckListBox1;
    vcl::TButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5, *BitBtn6;
    data::TRYRXDBGrid* RxDBGrid1;
    vcl::TLabel* StatusBar1;
    vcl::TPanel* Panel1;
    vcl::TCheckBox* CheckBox1;
    QSpinBox* RxCalcEdit1;
    QSpinBox* CalcEditSYukseklik;
    vcl::TTimer* TimerMOVE;
    // Where the dragged mouse is comes from here (tests set its DragPoint).
    TListDragScroll* DragScroll;

    int MovingIndex = -1;
    QPointer<data::TRYRXDBGrid> Grid;
    QPointer<general::TRyGenelCmp> RyGenel;
    QStringList FieldNameList;

private:
    void UpdateButtons();
};

// unit: RYDG_FindDialogU
class TRYDG_FindDialogF : public vcl::TForm {
    Q_OBJECT
public:
    explicit TRYDG_FindDialogF(vcl::TComponent* AOwner = nullptr);
    ~TRYDG_FindDialogF() override;
    // The process-wide form, made on first use.
    static TRYDG_FindDialogF* Instance();
    // The form when it was made; null before.
    static TRYDG_FindDialogF* Existing();

    void FormShow(QObject* Sender);
    void EditFINDChange();
    // Searches forward (Sonrakini Bul) or backward (Öncekini Bul); true when found.
    bool FindNextExecute(bool Forward);
    void KapatExecute();
    // The search form closes: the general component's balloon goes with it.
    void FormClose(QObject* Sender, vcl::TCloseAction& Action);
    // Runs once after a search: the grid's form comes forward (restored when minimised) showing the found cell.
    void Timer1Timer(QObject* Sender);

    vcl::TLabel* Label1;
    vcl::TEdit* EditFIND;
    vcl::TButton* FindPrior;
    vcl::TButton* Kapat;
    vcl::TButton* FindNext;
    // 10 ms after a hit, 2000 ms after a search that found nothing.
    vcl::TTimer* Timer1;

    bool FindFirst = true;
    bool Finding = false;
    bool IsStop = false;
    int LastFoundIndex = -1;
    QPointer<data::TRYRXDBGrid> DBGrid;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString Tr(const QString& text) const;
    general::TRyGenelCmp* Genel() const;
};

// The column chooser of a grid: modal; on OK the grid's OnCustomize runs and its user layout is saved.
// The general component of a grid's dialogs: the grid's own, else the process default.
general::TRyGenelCmp* GridGenelOf(data::TRYRXDBGrid* Grid);

void ShowCustomizeDialog(data::TRYRXDBGrid* Grid);
// The search form for a grid, without modality.
void ShowFindDialog(data::TRYRXDBGrid* Grid);

} // namespace controls
