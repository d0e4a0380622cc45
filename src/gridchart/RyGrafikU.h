#pragma once
// TRyGrafikF: the form that draws a grid chart report: one chart series per value field, the result table in a
// data grid on a second page and a panel of chart options. The report either shows it modally or places its
// main panel inside another control.

#include "general/RyFormBaseU.h"
#include "general/RyGenelU.h"
#include "gridchart/RyGrafikCizim.h"
#include "platform/vcl/Graphics.h"

#include <QPointer>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAbstractSeries;
class QAction;
class QMenu;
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
    using TGrafikTuru = gridchart::TGrafikTuru;
    using enum gridchart::TGrafikTuru;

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
    // The data and the options as the chart draws them (marks, point colours, 3D).
    TGrfVeri CizimVerisi() const;
    TGrfSecenekler CizimSecenekleri() const;
    // The marks' background colour and font ("Zemin Rengi", "Yazı Tipi").
    QColor IsaretZemin() const { return FIsaretZemin; }
    QFont IsaretFont() const { return FIsaretFont; }
    QColor IsaretYaziRengi() const { return FIsaretYazi; }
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
    QToolButton* btnMarksBackColor = nullptr;
    QToolButton* btnMarksFont = nullptr;
    QToolButton* SpeedButtonVrs = nullptr;
    // The actions of both tool bars (the header's and, embedded, the panel header's).
    QAction* Kaydet = nullptr;
    QAction* TamEkran = nullptr;
    QAction* GrafikYaz = nullptr;
    QAction* SecenekGoster = nullptr;
    QAction* Kapat = nullptr;
    QMenu* PopupMenuYazdir = nullptr;
    // What is drawn over the chart: marks, point colours, pie titles and the 3D view.
    TGrfKatman* Katman = nullptr;

    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;

private:
    QWidget* AracCubugu(QWidget* parent, const char* name);
    void SeriOlustur();
    // The drawing follows the data, the options and the shown series; pies are placed anew.
    void CizimGuncelle();
    void PastaYerlestir();
    void SeriGorunurluk(int row, bool on);
    void IsaretZeminClick();
    void IsaretFontClick();
    void SecenekKaydet();
    void SecenekYukle();
    void YaziciyaGonder(bool yatay);
    void VarsayilanClick();
    void KaydetClick();
    void TamEkranClick();
    QString Cevir(const QString& text) const;

    // The data set shown; guarded, as its owner may free it while the form shows it.
    QPointer<db::TDataSet> FDataSet;
    QString FLabelField;
    QStringList FValues, FTitles, FVFormats;
    std::vector<vcl::TColor> FColor;
    QString FGraphTitle;
    QString FDefaultSeries;
    bool FParentKontrol = false;
    // The main panel went with the control it was placed in.
    bool FPanelYok = false;
    bool FYukleniyor = false;
    std::vector<std::unique_ptr<TFieldSeries>> FFieldSeriesList;
    QStringList FLabels;
    std::vector<std::vector<double>> FPoints;
    TFieldSeries* FSelectedSeries = nullptr;
    int FValueIndex = -1;
    QString FStorageFile;
    QColor FIsaretZemin = QColor(255, 255, 225);
    QFont FIsaretFont;
    QColor FIsaretYazi = Qt::black;
    // Colours given to single points (series, point) by a double click.
    std::map<std::pair<int, int>, QColor> FNoktaRenkleri;
    // The slice colours of the first pie, which the other pies take over.
    std::vector<QColor> FPastaRenkleri;
    // The checked series stored with the options, applied when the list is first filled.
    QString FKayitliSeriler;
    bool FKayitliSecim = false;
};

} // namespace gridchart
