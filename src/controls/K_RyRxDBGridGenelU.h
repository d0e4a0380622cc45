#pragma once
// The grid menu: one hidden form per process that carries the right-click menu every data grid shares and the
// small panels the grids show (column visibility, summary type, memo, date and time, spreadsheet import and the
// chart report panels), and TRyRxDBGridPopup, the host's component that makes that form and watches the menu.

#include "data/RYRXDBGrid.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

#include <QPointer>
#include <functional>
#include <memory>

class QSpinBox;

namespace vcl {
class TCheckListBox;
class TTimer;
} // namespace vcl

namespace core {
class TFileSearch;
}

namespace general {
class TRyGenelCmp;
}

namespace data {
class TRyExcel;
}

namespace db {
class TDBMemo;
}

namespace controls {

class TImageList;
class TListDragScroll;
class TRyDateEdit;
class TRyFilenameEdit;
class TRyTimeEdit;
class TRyPopup;
class TRyRxDBGridPopup;

// What the menu may offer beyond the grid's own settings.
class TGridYetki : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool SeciliCikti MEMBER SeciliCikti)
public:
    bool SeciliCikti = true;
};

// One sheet of a spreadsheet as the import reads it (columns and rows from 1).
class IGridSheet {
public:
    virtual ~IGridSheet() = default;
    virtual int UsedRowCount() const = 0;
    virtual QString Cell(int Column, int Row) const = 0;
};

// Parts that come from beside the menu: the spreadsheet reader of the import and the chart report commands.
struct TGridMenuServices {
    // Opens sheet `SayfaNo` of a spreadsheet file (OpenOffice when `OpenOffice`); throws on failure. Unset, the
    // menu form reads the sheet through its own `RyExcel1`.
    std::function<std::unique_ptr<IGridSheet>(const QString& DosyaAdi, int SayfaNo, bool OpenOffice)> OpenSheet;
    // The chart report commands; `Command` is the item's name ("GrfOnizleme", "GrfEkle", "GrfTasarla", "GrfSil").
    std::function<void(data::TRYRXDBGrid* Grid, const QString& Command)> ChartReport;
    // Fills the chart report page of the menu form once it exists.
    std::function<void(vcl::TTabSheet* Page)> BuildChartPanels;
};
TGridMenuServices& GridMenuServices();

using TGridPopupOnExceleAktar = std::function<void(QObject* Sender, data::TRYRXDBGrid* Grid, QString& ExcelSifreStr)>;

class TK_RyRxDBGridGenelF : public vcl::TForm {
    Q_OBJECT
public:
    explicit TK_RyRxDBGridGenelF(vcl::TComponent* AOwner = nullptr);
    ~TK_RyRxDBGridGenelF() override;

    // The form of the process; null when none.
    static TK_RyRxDBGridGenelF* Shared();
    // The form of the process, made (owned by `AOwner`) when there is none.
    static TK_RyRxDBGridGenelF* Ensure(vcl::TComponent* AOwner);

    general::TRyGenelCmp* RyGenel() const;
    TRyRxDBGridPopup* RyRxDBGridPopup() const;
    data::TRYRXDBGrid* GetRyRxDbGrid() const;
    void ColVisibleFormAc(data::TRYRXDBGrid* Grid, int ColWidths, int RowHeights);
    // The list's columns and height for `n` columns between `top` (the grid's client top on the screen) and the
    // screen height: the top of the list comes back in `top`.
    static void ColVisibleLayout(int n, int RowHeights, int ScreenHeight, int& top, int& k, int& h);
    // The grid can take spreadsheet rows: the importable columns in column order.
    static QList<db::TColumn*> ImportColumns(data::TRYRXDBGrid* Grid);
    // The memo and the date-and-time panels; true when they ended with OK.
    bool ShowMemoPanel(data::TRYRXDBGrid* Grid, db::TField* Field);
    bool ShowTimestampPanel(data::TRYRXDBGrid* Grid);
    void ShowSummaryTypeList(data::TRYRXDBGrid* Grid, data::TRyFooterCalcEdit* Box);
    // The spreadsheet import into the grid's data set from an open sheet; throws naming row and column.
    void ImportSheet(data::TRYRXDBGrid* Grid, const IGridSheet& Sheet, bool Baslik);
    // Translates the form, its menu and its panels with the component's translator, once per translator.
    void Cevir(general::TRyGenelCmp* Genel);

    // Menu
    vcl::TPopupMenu* PopupGrid;
    vcl::TMenuItem *GridArrange1, *TabloYerleiminiKaydet1, *KayitliTabloYerlesiminiYukle1, *N9,
        *OrjinalTabloYerleiminiYukle1, *N12, *DisaAktar1, *ExceleAktar1, *OpenOfficeAktar1, *ExceleAktar2,
        *ExceleAktar3, *N3, *HTMLyeAktar1, *XMLAktar1, *N4, *ExceldenAktar1, *GrafikRaporu, *GrfOnizleme, *N2, *GrfEkle,
        *GrfTasarla, *GrfSil, *SeciliCikti1, *N13, *CokluSecim1, *Ozelletir1, *TabCustomize1, *N1, *AltToplam,
        *AlToplamCizgi, *TamEkran1, *N5, *AlanAl1;
    // Panels
    vcl::TPageControl* PageControlGrafik;
    vcl::TTabSheet *TabKarisik, *TabGrafik;
    vcl::TPanel* GroupDATE;
    vcl::TGroupBox* GroupDATEBox;
    TRyDateEdit* sDBDateEdit1;
    TRyTimeEdit* RyDBTimeEdit1;
    vcl::TButton* sButton1;
    vcl::TPanel* PanelBLOB;
    // Bound to the field of the memo panel while it shows.
    db::TDBMemo* MemoBLOB;
    vcl::TButton* BtnOK;
    vcl::TPanel* PanelColVisbleState;
    vcl::TCheckListBox* CheckListBoxCol;
    vcl::TPanel* PanelSummaryType;
    vcl::TListBox* SummaryTypeList;
    vcl::TPanel* PanelExceldenAktar;
    TRyFilenameEdit* FilenameEditExcel;
    vcl::TRadioGroup* RadioGroupExcelType;
    QSpinBox* SpinEditExcelPage;
    vcl::TListBox* ListBoxAktarimList;
    vcl::TCheckBox* CheckBASLIK;
    vcl::TButton *BtnExcelIptal, *sBitBtnRY6;
    TRyPopup* RyPopup1;
    // The summary types' pictures: 0 sum, 1 average, 2 count, 3 maximum, 4 minimum, 5 none.
    TImageList* ImageList16;
    vcl::TTimer* TimerMOVE;
    // Scrolls CheckListBoxCol through TimerMOVE while an item is dragged at its edges.
    TListDragScroll* ColDragScroll;
    data::TRyExcel* RyExcel1;

    int MovingIndex = -1;
    QString IniDizini;
    bool GlobalIniOpen = false;
    data::TRyGridGlobalSettings GlobalIni;
    QPointer<data::TRyFooterCalcEdit> RyFooterCalcEdit;
    QPointer<data::TRYRXDBGrid> GccRyRxDbGrid;
    TGridYetki* GridYetki = nullptr;

    // Handlers
    void PopupGridPopup(QObject* Sender);
    void TabloYerleiminiKaydet1Click(QObject* Sender);
    void KayitliTabloYerlesiminiYukle1Click(QObject* Sender);
    void OrjinalTabloYerleiminiYukle1Click(QObject* Sender);
    void ExceleAktar1Click(QObject* Sender);
    void DetayliAktarClick(QObject* Sender);
    void HTMLyeAktar1Click(QObject* Sender);
    void XMLAktar1Click(QObject* Sender);
    void ExceldenAktar1Click(QObject* Sender);
    void SeciliCikti1Click(QObject* Sender);
    void CokluSecim1Click(QObject* Sender);
    void Ozelletir1Click(QObject* Sender);
    void TabCustomize1Click(QObject* Sender);
    void AltToplamClick(QObject* Sender);
    void TamEkran1Click(QObject* Sender);
    void AlanAl1Click(QObject* Sender);
    void GrafikRaporuClick(QObject* Sender);
    void RyPopup1PopupClose(QObject* Sender, vcl::TCloseAction& Action);
    void CheckListBoxColClickCheck(QObject* Sender);
    // A drag over the list: OnCustomize and OnCustomizePanel of its grid run.
    void CheckListBoxColDragOver(QObject* Sender);
    // A list item dropped on another: the item and the grid column move there.
    void CheckListBoxColDragDrop(int From, int To);
    void TimerMOVETimer(QObject* Sender);
    void SummaryTypeListClick(QObject* Sender);
    // "Tamam" of the date-and-time panel: a date that does not exist is refused and the panel stays.
    void sButton1Click(QObject* Sender);
    void RadioGroupExcelTypeClick(QObject* Sender);
    void sBitBtnRY6Click(QObject* Sender);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenu();
    void BuildPanels();
    vcl::TMenuItem* Item(vcl::TMenuItem* parent, const char* name, const QString& caption,
                         void (TK_RyRxDBGridGenelF::*handler)(QObject*) = nullptr);
    QString LayoutName(data::TRYRXDBGrid* Grid, const QString& suffix) const;
    void SaveLayout(data::TRYRXDBGrid* Grid);
    void LoadLayout(const QString& suffix);
    void OpenGlobalIni();
    // Sheet `SayfaNo` of `DosyaAdi` through RyExcel1, which closes again with the returned sheet.
    std::unique_ptr<IGridSheet> OpenExcelSheet(const QString& DosyaAdi, int SayfaNo);
    // The grid's general component, else the menu's.
    general::TRyGenelCmp* GenelOf(data::TRYRXDBGrid* Grid) const;
    void RunCustomizeEvents(data::TRYRXDBGrid* Grid);
    QString ProgramDizini() const;
    // The list is being filled: its item changes are no user's ticks.
    bool FFillingList = false;
    QPointer<core::TFileSearch> FCevirmen;
};

// The host's component: makes the shared form, runs OnShowPopup when the menu opens and OnExceleAktar before a
// text export for a spreadsheet.
class TRyRxDBGridPopup : public vcl::TObjectComponent {
    Q_OBJECT
public:
    explicit TRyRxDBGridPopup(vcl::TComponent* AOwner = nullptr);
    ~TRyRxDBGridPopup() override;

    // The first popup component of the process (whose menu new grids attach); null when none.
    static TRyRxDBGridPopup* Current();

    vcl::TNotifyEvent OnShowPopup;
    TGridPopupOnExceleAktar OnExceleAktar;
    QPointer<QObject> RyGenel;
    QString ExcelSifreStr;

    // The shared form's menu; null while there is no form.
    vcl::TPopupMenu* PopupMenu() const;
    void SetComponent(QObject* ARyGenel);
};

// Hands the grid its menu, its panels and its column-visibility button (once per process).
void RegisterGridMenu();

} // namespace controls
