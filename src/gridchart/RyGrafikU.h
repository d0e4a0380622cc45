#pragma once
// TRyGrafikF: the form that draws a grid chart report: one chart series per value field, the result table in a
// data grid on a second page and a panel of chart options. The report either shows it modally or places its
// main panel inside another control.

#include "general/RyFormBaseU.h"
#include "general/RyGenelU.h"
#include "platform/vcl/Graphics.h"

#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QAbstractSeries;
class QBarSet;
class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
class QPrinter;
class QScrollBar;
class QToolButton;
namespace data {
class TRYRXDBGrid;
}

namespace db {
class TDataSet;
class TDataSource;
} // namespace db
namespace vcl {
class TPanel;
class TPageControl;
class TTabSheet;
} // namespace vcl
namespace controls {
class TRyCheckListBox;
class TRYFormHeader;
} // namespace controls

namespace gridchart {

// The series of one value field; a bar chart keeps one bar set per field in its one series.
class TFieldSeries {
public:
    QString FieldName;
    QAbstractSeries* Series = nullptr;
    QBarSet* BarSet = nullptr;
};

class TRyGrafikF : public general::TRyFormBaseF {
    Q_OBJECT
    Q_PROPERTY(QString DefaultSeries READ DefaultSeries WRITE SetDefaultSeries)
public:
    // Chart kinds, in the order of the kind combo.
    enum TGrafikTuru { gtCizgi, gtDikeyCubuk, gtYatayCubuk, gtBolge, gtNokta, gtPasta, gtHizliCizgi, gtOk, gtGantt };

    explicit TRyGrafikF(vcl::TComponent* AOwner = nullptr);
    ~TRyGrafikF() override;

    // Shows the data set: caption, colours, value formats, titles and value field names, one entry per series.
    void GrafikAyarla(db::TDataSet* ADataSet, const QString& ALabelField, const QString& ACaption,
                      const std::vector<vcl::TColor>& AColors, const QStringList& AVFormats, const QStringList& ATitles,
                      const QStringList& AValues);
    // The last series of that field (case-insensitive); null when none.
    TFieldSeries* FindFieldSeries(const QString& AFieldName) const;
    // Applies the options to the chart.
    void ChartAyarYukle();
    // Stored options per report and grid: the settings folder + grid's form class + "_" + grid name
    // [+ "_" + report] + ".ini".
    void StorageKontrolAyarla(const QString& ARaporAdi, data::TRYRXDBGrid* AGrid);
    // Embedded mode inside AParentControl.
    void ParentKontrolAyarla(QWidget* AParentControl);
    // Focus, stored options saved.
    void CloseEvent();

    // Prints the chart on one page of `printer`, in landscape or portrait; false when nothing could be drawn.
    bool GrafikYazdir(QPrinter& printer, bool yatay);
    // The chart drawn into a picture of that size.
    QImage GrafikResmi(const QSize& size);
    // Saves the chart as a bitmap file (".BMP" added).
    bool GrafikKaydet(const QString& fileName);
    // A click on a point: remembers it and answers the hint (series title; label " = " value) shown for 5 s.
    QString NoktaTikla(TFieldSeries* series, int index);
    // A double click after it: a colour chosen in the colour dialog goes to the point when fewer than two
    // series are shown, else to the whole series.
    void NoktaCiftTikla();
    // The printer the print commands use: the default printer unless a test points it elsewhere.
    static std::function<void(QPrinter& printer)>& PrinterHazirla();

    QString DefaultSeries() const { return FDefaultSeries; }
    void SetDefaultSeries(const QString& value) { FDefaultSeries = value; }
    const std::vector<std::unique_ptr<TFieldSeries>>& FieldSeriesList() const { return FFieldSeriesList; }
    QString StorageFile() const { return FStorageFile; }
    // The settings file to delete when the form is destroyed ("Varsayılan").
    QString SilinecekDosyaAyar;
    bool FooterShow = false;

    // Components.
    controls::TRYFormHeader* RyFormHeader1 = nullptr;
    vcl::TPanel* MainPanel = nullptr;
    vcl::TPageControl* PageControlData = nullptr;
    vcl::TTabSheet* TabSheetGrafik = nullptr;
    vcl::TTabSheet* TabSheetVeri = nullptr;
    vcl::TPanel* PanelGrf = nullptr;
    QChartView* Chart1 = nullptr;
    data::TRYRXDBGrid* RYRXDBGrid1 = nullptr;
    db::TDataSource* DataSource1 = nullptr;
    vcl::TPanel* PanelHeader = nullptr;
    vcl::TPageControl* PageControl1 = nullptr;
    controls::TRyCheckListBox* CheckListBox1 = nullptr;
    QCheckBox* CheckBox3D = nullptr;
    QScrollBar* ScrollBar1 = nullptr;
    QScrollBar* ScrollBar2 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox_GrafikTuru = nullptr;
    QCheckBox* cbMarkVisible = nullptr;
    QCheckBox* cbMarksTransparent = nullptr;
    QComboBox* ComboBox_MarksStyle = nullptr;
    QCheckBox* CheckBoxCokRenkli = nullptr;
    QCheckBox* CheckBoxCizgi = nullptr;
    QToolButton* SpeedButtonVrs = nullptr;
    QToolButton* Kapat = nullptr;
    QToolButton* Secenekler = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SeriOlustur();
    void SecenekKaydet();
    void SecenekYukle();
    void YaziciyaGonder(bool yatay);
    void VarsayilanClick();
    void KaydetClick();
    void TamEkranClick();
    QString Cevir(const QString& text) const;

    db::TDataSet* FDataSet = nullptr;
    QString FLabelField;
    QStringList FValues, FTitles, FVFormats;
    std::vector<vcl::TColor> FColor;
    QString FGraphTitle;
    QString FDefaultSeries;
    bool FParentKontrol = false;
    bool FYukleniyor = false;
    std::vector<std::unique_ptr<TFieldSeries>> FFieldSeriesList;
    QStringList FLabels;
    std::vector<std::vector<double>> FPoints;
    TFieldSeries* FSelectedSeries = nullptr;
    int FValueIndex = -1;
    QString FStorageFile;
};

} // namespace gridchart
