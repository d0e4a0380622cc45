#pragma once
// The designer of a grid's chart reports: a panel that defines or changes one named report (name, group field,
// analysis kind, value rows) and the commands that list, delete and preview the saved ones. A menu form hosts
// the panel; the panel itself holds all the logic.

#include "gridchart/RyGridGrfRapor.h"
#include "platform/vcl/ExtCtrls.h"

#include <QStringList>

class QComboBox;
class QLineEdit;
class QListWidget;
class QTableWidget;
namespace data {
class TRYRXDBGrid;
}

namespace general {
class TRyGenelCmp;
}

namespace gridchart {

class TRyGrfRaporTasarim : public vcl::TPanel {
    Q_OBJECT
public:
    // The commands of the grid menu's submenu.
    enum TKomut { kOnizleme, kTasarla, kSil };

    explicit TRyGrfRaporTasarim(general::TRyGenelCmp* ARyGenel, vcl::TComponent* AOwner = nullptr,
                                QWidget* parent = nullptr);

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
    // The checks of "Tamam" (false with the message shown) and the save of the edited definition.
    bool TamamKontrol();
    void Kaydet();
    // Rows.
    void KayitEkle();
    void KayitSil();
    void ComboBoxYatayFieldChange();

    // The definition in the panel.
    TGrfTanim Tanim() const;

    data::TRYRXDBGrid* Grid = nullptr;
    // Shows a panel modally (PanelFormGoster of the general component by default).
    std::function<int(vcl::TPanel* panel, const QString& title)> PanelGoster;

    QLineEdit* EditGrfAdi = nullptr;
    QComboBox* ComboBoxYatayField = nullptr;
    QWidget* TrhPanelAnaliz = nullptr;
    QComboBox* ComboBoxAnlzTipi = nullptr;
    QTableWidget* RYRXDBGrid1 = nullptr;
    vcl::TPanel* PanelGrfRapor = nullptr;
    QListWidget* ListBoxRaporlar = nullptr;
    vcl::TPanel* PanelHeader = nullptr;

private:
    int Goster(vcl::TPanel* panel, const QString& title);
    void SatirEkle(const QString& field, int islem, int color);
    QString Cevir(const QString& text) const;
    std::unique_ptr<TRyGridGrfRapor> YeniRapor();

    general::TRyGenelCmp* FRyGenel;
    TRyGridGrfRapor* GccRyGridGrfRapor = nullptr;
    QStringList FNumericNames;
};

// A command of the grid menu's chart report submenu over a grid (0 new, 1 preview, 2 design, 3 delete), with
// the grid's general component (else the default one).
void GrafikRaporuKomutu(data::TRYRXDBGrid* grid, int komut);
// Hands GrafikRaporuKomutu to the grid's services (data::TRYRXDBGrid::Services().GrafikRaporu).
void InstallGridChartReport();

} // namespace gridchart
