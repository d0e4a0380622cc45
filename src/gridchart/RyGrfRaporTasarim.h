#pragma once
// The designer of a grid's chart reports: a panel that defines or changes one named report (name, group field,
// analysis kind, value rows) and the commands that list, delete and preview the saved ones. The value rows live
// in a memory table shown in a data grid; a double click edits a row's field (from a list under the cell), its
// operation (sum or count) or its colour (the colour dialog). The grid menu form carries the panels on its chart
// page; the commands of its "Grafik Raporu" submenu run them there.

#include "gridchart/RyGridGrfRapor.h"
#include "platform/vcl/ExtCtrls.h"

#include <QPointer>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QListWidget;
namespace data {
class TRYRXDBGrid;
class TRyMemoryData;
} // namespace data
namespace db {
class TDataSource;
}
namespace general {
class TRyGenelCmp;
}
namespace controls {
class TRyPopup;
}

namespace gridchart {

class TRyGrfRaporTasarim : public vcl::TPanel {
    Q_OBJECT
public:
    // The commands of the grid menu's submenu.
    enum TKomut { kOnizleme, kTasarla, kSil };

    // The panels go on `parent` (the grid menu's chart page) beside each other.
    explicit TRyGrfRaporTasarim(general::TRyGenelCmp* ARyGenel, vcl::TComponent* AOwner = nullptr,
                                QWidget* parent = nullptr);
    ~TRyGrfRaporTasarim() override;

    general::TRyGenelCmp* RyGenel() const { return FRyGenel; }
    void SetRyGenel(general::TRyGenelCmp* value) { FRyGenel = value; }

    // The definition file of a grid: settings folder + "Graphics/" (made when missing) + form name + "_" + grid
    // name + ".ini"; empty when a name is not a plain file name.
    QString ChartSettingsFileName(data::TRYRXDBGrid* grid) const;
    // The value names of a data set (origin when it names a field of the set, else the field name), and the
    // caption of one: the title of the grid's last column over it, else the translated name.
    static QStringList ValueNames(db::TDataSet* ds, bool numericOnly);
    QString FieldCaption(const QString& valueName) const;

    // "Yeni Grafik Raporu Ekle" and the three commands over saved reports; the panels are shown modally.
    void GrfEkleClick();
    void GrfOnizlemeClick(TKomut komut);

    // The designer for a report: filled, shown modally and saved on OK.
    void DesignChartReport(TRyGridGrfRapor* report);
    void FillChartDesigner(TRyGridGrfRapor* report);
    // "Tamam": the checks (false with the message shown) and the save of the edited definition.
    bool TamamKontrol();
    void Kaydet();
    // Rows: "Kayıt Ekle", "Kayıt Sil".
    void KayitEkle();
    void KayitSil();
    void ComboBoxYatayFieldChange();
    // A double click in the rows' grid on the current row's field, operation or colour.
    void RYRXDBGrid1DblClick();
    // The field list's choice (double click or Enter): the row takes the field.
    void sBitBtnRY3Click();

    // The definition in the panel.
    TGrfTanim Tanim() const;

    data::TRYRXDBGrid* Grid = nullptr;
    // Shows a panel modally (PanelFormGoster of the general component by default).
    std::function<int(vcl::TPanel* panel, const QString& title)> PanelGoster;

    vcl::TPanel* PanelHeader = nullptr;
    QLineEdit* EditGrfAdi = nullptr;
    QComboBox* ComboBoxYatayField = nullptr;
    QWidget* TrhPanelAnaliz = nullptr;
    QComboBox* ComboBoxAnlzTipi = nullptr;
    data::TRyMemoryData* GrfRapor_M = nullptr;
    db::TDataSource* GrfRapor_S = nullptr;
    data::TRYRXDBGrid* RYRXDBGrid1 = nullptr;
    QPointer<vcl::TPanel> PanelFieldList;
    QListWidget* ListBoxFieldList = nullptr;
    QListWidget* ListBoxFieldListValue = nullptr;
    QPointer<vcl::TPanel> PanelGrfRapor;
    QListWidget* ListBoxRaporlar = nullptr;
    controls::TRyPopup* RyPopup1 = nullptr;

private:
    int Goster(vcl::TPanel* panel, const QString& title);
    void SatirEkle(const QString& field, int islem, int color);
    QString Cevir(const QString& text) const;
    void Mesaj(const QString& text) const;
    std::unique_ptr<TRyGridGrfRapor> YeniRapor();
    // The table's events.
    void GrfRapor_MAfterInsert();
    void GrfRapor_MBeforeDelete();
    void GrfRapor_MBeforePost();
    void GrfRapor_MCalcFields();
    // Posts an edited row; false when its check refused it.
    bool SatirKaydet();

    QPointer<general::TRyGenelCmp> FRyGenel;
    TRyGridGrfRapor* GccRyGridGrfRapor = nullptr;
};

// The chart report command of the grid menu ("GrfEkle", "GrfOnizleme", "GrfTasarla", "GrfSil") over a grid, run
// by the designer on the menu form's chart page with the menu's general component.
void GrafikRaporuKomutu(data::TRYRXDBGrid* grid, const QString& komut);

// Puts the designer on the grid menu form's chart page (also on a form made before) and gives the menu its
// chart report commands. The program calls it once at start-up; calling it again changes nothing.
void InstallGridChart();

} // namespace gridchart
