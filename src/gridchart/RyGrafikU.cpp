/*
 * Turns rows of a dataset into a chart with selectable kind, legend, marks and a 3D view, and
 * prints, saves or shows it full screen. GrafikAyarla takes the dataset and its value fields,
 * SeriOlustur reads the rows and builds series and axes, and ChartAyarYukle applies the options
 * and ends in CizimGuncelle, which hands data to the drawing layer Katman. Field lists, points,
 * series and check list rows share one index. StorageKontrolAyarla or ParentKontrolAyarla loads
 * stored options and belongs before GrafikAyarla, since loading sets the chart kind without
 * building series.
 */
#include "gridchart/RyGrafikU.h"

#include "controls/RYFormHeader.h"
#include "controls/RyCheckListBox.h"
#include "data/RYRXDBGrid.h"
#include "data/RyGridGenel.h"
#include "general/RyGenelU.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/rtl/IniFile.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FontDialogs.h"
#include "platform/vcl/StdCtrls.h"

#include <QAction>
#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGraphicsItemGroup>
#include <QHBoxLayout>
#include <QHash>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPieSeries>
#include <QPrinter>
#include <QScatterSeries>
#include <QScrollBar>
#include <QSet>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QWheelEvent>

namespace gridchart {

namespace {

// The position in this list is the chart kind: the combo index is compared with the gt constants
// and written to the options file. Reordering the texts would change the meaning of both.
const char* const kKinds[] = {"Çizgi", "Dikey Çubuk", "Yatay Çubuk", "Bölge", "Nokta",
                              "Pasta", "Hızlı Çizgi", "Ok",          "Gantt"};
// Same order as the alignments in ChartAyarYukle, which are looked up by the combo index: index 2
// here gives Qt::AlignRight there.
const char* const kLegend[] = {"Üstte", "Altta", "Sağda", "Solda"};
// The index goes to the layer as IsaretStili and into the options file, so new styles belong at
// the end and need support in the layer.
const char* const kMarks[] = {"Değer",           "Yüzdelik", "Etiket",   "Etiket ve Yüzdelik",
                              "Etiket ve Değer", "Aralık",   "Toplam %", "Etiket ve Toplam %",
                              "X Koor. Değeri"};
// Section shared by SecenekKaydet and SecenekYukle. With another name the options already stored
// would no longer be found.
const QString kSection = QStringLiteral("TRyGrafikF");
// Entries of the legend at most: more than a legend on any screen shows at once.
constexpr qsizetype kLegendEnFazla = 200;

// Takes every series off the chart. Qt's legend measures its group of entries anew for each entry it takes out,
// which grows with the square of the entries: they leave the group first, the last one first (each in constant
// time), and the legend then takes them out of an empty group.
void SerileriKaldir(QChart* chart) {
    QLegend* legend = chart->legend();
    for (QGraphicsItem* child : legend->childItems()) {
        if (child->type() != QGraphicsItemGroup::Type) continue;
        // A snapshot of the children, so taking an entry out of the group does not disturb the
        // loop that walks over them.
        const QList<QGraphicsItem*> entries = child->childItems();
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            (*it)->setParentItem(legend);
    }
    // This deletes the series as well as detaching them. Pointers kept in FFieldSeriesList are
    // dangling from here on, which is why SeriOlustur clears that list right after its call.
    chart->removeAllSeries();
}

// A chart that takes its series off that way before it goes.
class TGrfChart : public QChart {
public:
    // Runs before the QChart part is destroyed, while the legend and the series it needs still
    // exist.
    ~TGrfChart() override { SerileriKaldir(this); }
};

// The texts are decoded as UTF-8 because they hold Turkish letters. The count has to match the
// array: nothing here can check it.
QStringList Texts(const char* const* items, int count) {
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QString::fromUtf8(items[i]);
    return out;
}

// The object name doubles as the key under which the option is stored, so renaming a control loses
// its saved value. The same holds for Check.
QComboBox* Combo(QWidget* parent, const char* name, const QStringList& items, int index) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    c->setCurrentIndex(index);
    return c;
}

QCheckBox* Check(QWidget* parent, const char* name, const QString& text, bool checked) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setChecked(checked);
    return c;
}

QToolButton* Tool(QWidget* parent, const char* name, const QString& text, const QString& hint) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

} // namespace

// Returns a reference to a static function object, so a caller sets the hook by assigning to the
// result. It starts empty, and YaziciyaGonder calls it when it is set, before it tests the
// printer.
std::function<void(QPrinter& printer)>& TRyGrafikF::PrinterHazirla() {
    static std::function<void(QPrinter&)> fn;
    return fn;
}

// The order of creation matters: the actions and the print menu come before the tool bars that use
// them, and the option controls get their first values before their signals are connected, so no
// redraw runs on a half-built form. The OnShow and OnCreate handlers are in place before
// FinishCreate.
TRyGrafikF::TRyGrafikF(vcl::TComponent* AOwner) : general::TRyFormBaseF(AOwner) {
    SetName(QStringLiteral("RyGrafikF"));
    SetCaption(QStringLiteral("Grafik Gösterim"));
    auto* formLayout = new QVBoxLayout(this);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setSpacing(0);

    RyFormHeader1 = new controls::TRYFormHeader(this, this);
    RyFormHeader1->SetName(QStringLiteral("RyFormHeader1"));
    RyFormHeader1->SetTitle(QStringLiteral("Grafik Gösterim"));
    RyFormHeader1->setMinimumHeight(36);
    formLayout->addWidget(RyFormHeader1);

    // The actions of the tool bars: save, full screen, print, options, close.
    auto action = [this](const char* name, const QString& text, const QString& hint) {
        auto* a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(hint.isEmpty() ? text : hint);
        return a;
    };
    Kaydet = action("Kaydet", QStringLiteral("Kaydet"), QStringLiteral("Resim Olarak Kaydet"));
    TamEkran = action("TamEkran", QStringLiteral("Tam Ekran"), QString());
    GrafikYaz = action("GrafikYaz", QStringLiteral("Yazdır"), QStringLiteral("Grafiği Yazdır"));
    SecenekGoster = action("SecenekGoster", QStringLiteral("Seçenekler"), QString());
    Kapat = action("Kapat", QStringLiteral("Kapat"), QString());
    // Created ahead of both AracCubugu calls, because each bar hangs this one menu on its print
    // button.
    PopupMenuYazdir = new QMenu(this);
    PopupMenuYazdir->setObjectName(QStringLiteral("PopupMenuYazdir"));
    QAction* yatay = PopupMenuYazdir->addAction(QStringLiteral("Yatay Yazdır"));
    QAction* dikey = PopupMenuYazdir->addAction(QStringLiteral("Dikey Yazdır"));
    formLayout->addWidget(AracCubugu(this, "AracCubugu1"));

    MainPanel = new vcl::TPanel(this, this);
    MainPanel->SetName(QStringLiteral("MainPanel"));
    MainPanel->SetBevelOuter(vcl::bvNone);
    auto* mainLayout = new QVBoxLayout(MainPanel);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->addWidget(MainPanel, 1);

    // Header of the embedded chart: the two pages as buttons and the second tool bar.
    PanelHeader = new vcl::TPanel(this, MainPanel);
    PanelHeader->SetName(QStringLiteral("PanelHeader"));
    PanelHeader->SetBevelOuter(vcl::bvNone);
    auto* headerLayout = new QHBoxLayout(PanelHeader);
    headerLayout->setContentsMargins(2, 2, 2, 2);
    auto* btnGrafik = Tool(PanelHeader, "btnGrafik", QStringLiteral("Grafik"), QString());
    auto* btnVeri = Tool(PanelHeader, "btnGrafikVerisi", QStringLiteral("Grafik Verisi"), QString());
    headerLayout->addWidget(btnGrafik);
    headerLayout->addWidget(btnVeri);
    headerLayout->addSpacing(12);
    headerLayout->addWidget(AracCubugu(PanelHeader, "AracCubugu2"), 1);
    PanelHeader->hide();
    mainLayout->addWidget(PanelHeader);

    auto* body = new QHBoxLayout();
    mainLayout->addLayout(body, 1);
    PageControlData = new vcl::TPageControl(this, MainPanel);
    PageControlData->SetName(QStringLiteral("PageControlData"));
    TabSheetGrafik = new vcl::TTabSheet(this, PageControlData);
    TabSheetGrafik->SetName(QStringLiteral("TabSheetGrafik"));
    TabSheetGrafik->SetCaption(QStringLiteral("Grafik"));
    TabSheetVeri = new vcl::TTabSheet(this, PageControlData);
    TabSheetVeri->SetName(QStringLiteral("TabSheetVeri"));
    TabSheetVeri->SetCaption(QStringLiteral("Grafik Verisi"));
    body->addWidget(PageControlData, 1);

    PanelGrf = new vcl::TPanel(this, TabSheetGrafik);
    PanelGrf->SetName(QStringLiteral("PanelGrf"));
    PanelGrf->SetBevelOuter(vcl::bvNone);
    (new QVBoxLayout(TabSheetGrafik))->addWidget(PanelGrf);
    TabSheetGrafik->layout()->setContentsMargins(0, 0, 0, 0);
    // The view takes ownership of the chart, and the chart type used here empties its legend
    // quickly when it goes.
    Chart1 = new QChartView(new TGrfChart(), PanelGrf);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setRenderHint(QPainter::Antialiasing);
    // Axis numbers in the program's locale.
    Chart1->chart()->setLocalizeNumbers(true);
    Katman = new TGrfKatman(Chart1->chart());
    // The layer reports a hit by series index instead of by pointer, so a hit outside the current
    // list is dropped. On a double click the point is selected first, because NoktaCiftTikla works
    // on the selection.
    Katman->NoktaTiklandi = [this](int seri, int nokta, bool cift) {
        if (seri < 0 || size_t(seri) >= FFieldSeriesList.size()) return;
        NoktaTikla(FFieldSeriesList[size_t(seri)].get(), nokta);
        if (cift) NoktaCiftTikla();
    };
    // Pies are placed as fractions of the plot area, so each change of that area needs a new
    // placement. The null test covers a change that comes before the kind combo is created further
    // down.
    connect(Chart1->chart(), &QChart::plotAreaChanged, this, [this] {
        if (ComboBox_GrafikTuru && ComboBox_GrafikTuru->currentIndex() == gtPasta) PastaYerlestir();
    });
    auto* grfLayout = new QVBoxLayout(PanelGrf);
    grfLayout->setContentsMargins(0, 0, 0, 0);
    grfLayout->addWidget(Chart1);

    DataSource1 = new db::TDataSource(this);
    DataSource1->SetName(QStringLiteral("DataSource1"));
    RYRXDBGrid1 = new data::TRYRXDBGrid(this, TabSheetVeri);
    RYRXDBGrid1->SetName(QStringLiteral("RYRXDBGrid1"));
    RYRXDBGrid1->SetDataSource(DataSource1);
    auto* veriLayout = new QVBoxLayout(TabSheetVeri);
    veriLayout->setContentsMargins(0, 0, 0, 0);
    veriLayout->addWidget(RYRXDBGrid1);

    // Options: "Seçenekler" and "Grafik Alanları".
    PageControl1 = new vcl::TPageControl(this, MainPanel);
    PageControl1->SetName(QStringLiteral("PageControl1"));
    PageControl1->setFixedWidth(250);
    // Plain pages: their layouts place the option controls.
    auto* secPage = new QWidget();
    secPage->setObjectName(QStringLiteral("TabSheetSecenekler"));
    auto* alanPage = new QWidget();
    alanPage->setObjectName(QStringLiteral("TabSheetAlanlar"));
    PageControl1->addTab(secPage, QStringLiteral("Seçenekler"));
    PageControl1->addTab(alanPage, QStringLiteral("Grafik Alanları"));
    auto* form = new QFormLayout(secPage);
    CheckBox3D = Check(secPage, "CheckBox3D", QStringLiteral("3 Boyutlu görünüm  "), false);
    ScrollBar1 = new QScrollBar(Qt::Horizontal, secPage);
    ScrollBar1->setObjectName(QStringLiteral("ScrollBar1"));
    ScrollBar1->setRange(0, 100);
    ScrollBar1->setValue(15);
    ScrollBar2 = new QScrollBar(Qt::Horizontal, secPage);
    ScrollBar2->setObjectName(QStringLiteral("ScrollBar2"));
    // Rotation (a pie's elevation) in degrees; the maximum is the orthogonal view.
    ScrollBar2->setRange(0, 90);
    // Starts at the maximum, which CizimSecenekleri reads as the orthogonal view.
    ScrollBar2->setValue(90);
    CheckBox1 = Check(secPage, "CheckBox1", QStringLiteral("& Dağılım Tablosunu Göster"), true);
    ComboBox1 = Combo(secPage, "ComboBox1", Texts(kLegend, 4), 2);
    ComboBox_GrafikTuru = Combo(secPage, "ComboBox_GrafikTuru", Texts(kKinds, 9), gtDikeyCubuk);
    cbMarkVisible = Check(secPage, "cbMarkVisible", QStringLiteral("Gösterge"), false);
    cbMarksTransparent = Check(secPage, "cbMarksTransparent", QStringLiteral("Şeffaf"), false);
    ComboBox_MarksStyle = Combo(secPage, "ComboBox_MarksStyle", Texts(kMarks, 9), 2);
    CheckBoxCokRenkli = Check(secPage, "CheckBoxCokRenkli", QStringLiteral("Çok Renkli"), false);
    CheckBoxCizgi = Check(secPage, "CheckBoxCizgi", QStringLiteral("Çizgileri Gizle"), false);
    btnMarksBackColor = Tool(secPage, "btnMarksBackColor", QStringLiteral("Zemin Rengi"), QString());
    btnMarksFont = Tool(secPage, "btnMarksFont", QStringLiteral("Yazı Tipi"), QString());
    auto* marksButtons = new QHBoxLayout();
    marksButtons->addWidget(btnMarksBackColor);
    marksButtons->addWidget(btnMarksFont);
    marksButtons->addStretch();
    SpeedButtonVrs =
        Tool(secPage, "SpeedButtonVrs", QStringLiteral("Varsayılan"), QStringLiteral("Varsayılan Ayarları Yükle"));
    SpeedButtonVrs->hide();
    form->addRow(QStringLiteral("Grafik Türü"), ComboBox_GrafikTuru);
    form->addRow(CheckBox3D);
    form->addRow(QStringLiteral("3D %"), ScrollBar1);
    form->addRow(QStringLiteral("&Rota"), ScrollBar2);
    form->addRow(CheckBox1);
    form->addRow(QStringLiteral("Konum"), ComboBox1);
    form->addRow(cbMarkVisible);
    form->addRow(cbMarksTransparent);
    form->addRow(QStringLiteral("Etiket"), ComboBox_MarksStyle);
    form->addRow(marksButtons);
    form->addRow(CheckBoxCokRenkli);
    form->addRow(CheckBoxCizgi);
    form->addRow(SpeedButtonVrs);
    CheckListBox1 = new controls::TRyCheckListBox(this, nullptr);
    CheckListBox1->SetName(QStringLiteral("CheckListBox1"));
    (new QVBoxLayout(alanPage))->addWidget(CheckListBox1);
    PageControl1->hide();
    body->addWidget(PageControl1);

    // Every option change redraws.
    for (QCheckBox* c : {CheckBox3D, CheckBox1, cbMarkVisible, cbMarksTransparent, CheckBoxCokRenkli, CheckBoxCizgi})
        connect(c, &QCheckBox::toggled, this, [this] { ChartAyarYukle(); });
    for (QComboBox* c : {ComboBox1, ComboBox_MarksStyle})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { ChartAyarYukle(); });
    for (QScrollBar* s : {ScrollBar1, ScrollBar2})
        connect(s, &QScrollBar::valueChanged, this, [this] { ChartAyarYukle(); });
    // Another kind needs other series classes, so the chart is rebuilt instead of redrawn. While
    // SecenekYukle is running the rebuild is held back, and the loaded kind takes effect at the
    // next SeriOlustur.
    connect(ComboBox_GrafikTuru, &QComboBox::currentIndexChanged, this, [this] {
        if (!FYukleniyor) SeriOlustur();
    });
    // The row is also the index of the series. SeriGorunurluk changes the chart's own series, and
    // the update after it passes the new check state to the layer. SeriOlustur blocks this signal
    // while it refills the list.
    connect(CheckListBox1, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        SeriGorunurluk(CheckListBox1->row(item), item->checkState() == Qt::Checked);
        CizimGuncelle();
    });
    auto toggleOptions = [this] { PageControl1->setVisible(!PageControl1->isVisible()); };
    connect(SecenekGoster, &QAction::triggered, this, toggleOptions);
    connect(btnGrafik, &QToolButton::clicked, this, [this] { PageControlData->SetActivePageIndex(0); });
    connect(btnVeri, &QToolButton::clicked, this, [this] { PageControlData->SetActivePageIndex(1); });
    connect(yatay, &QAction::triggered, this, [this] { YaziciyaGonder(true); });
    connect(dikey, &QAction::triggered, this, [this] { YaziciyaGonder(false); });
    connect(Kaydet, &QAction::triggered, this, [this] { KaydetClick(); });
    connect(TamEkran, &QAction::triggered, this, [this] { TamEkranClick(); });
    connect(Kapat, &QAction::triggered, this, [this] { Close(); });
    connect(btnMarksBackColor, &QToolButton::clicked, this, [this] { IsaretZeminClick(); });
    connect(btnMarksFont, &QToolButton::clicked, this, [this] { IsaretFontClick(); });
    connect(SpeedButtonVrs, &QToolButton::clicked, this, [this] { VarsayilanClick(); });

    // Wheel and mouse events of a graphics view arrive at its viewport, so the filter is needed
    // there as well as on the view itself.
    Chart1->installEventFilter(this);
    Chart1->viewport()->installEventFilter(this);
    OnShow = [this](QObject*) {
        // No grid menu on the result table.
        RYRXDBGrid1->SetPopupMenu(nullptr);
    };
    OnCreate = [this](QObject* Sender) {
        FormCreate(Sender);
        PageControlData->SetActivePageIndex(0);
        PageControl1->SetActivePageIndex(0);
        // Maximised; the general component sizes it by its display kind (its normal size then).
        if (general::TRyGenelCmp* g = general::DefaultGenelCmp()) g->FormBoyutlandir(this, g->FormGosterimTipi, false);
        setWindowState(windowState() | Qt::WindowMaximized);
        RYRXDBGrid1->SetRyGenel1(general::DefaultGenelCmp());
        // The form starts as a window of its own. ParentKontrolAyarla sets the flag later for an
        // embedded chart.
        FParentKontrol = false;
    };
    resize(1000, 700);
    FinishCreate();
}

TRyGrafikF::~TRyGrafikF() {
    // The reset chosen in VarsayilanClick is carried out here, at the end of the form's life.
    // SecenekKaydet skips the same file, so it is not written again before this point.
    if (!SilinecekDosyaAyar.isEmpty()) QFile::remove(SilinecekDosyaAyar);
}

void TRyGrafikF::setVisible(bool visible) {
    // Shown, the form offers the system menu and the maximise button only.
    const vcl::TBorderIcons icons = vcl::TBorderIcons(vcl::biSystemMenu | vcl::biMaximize);
    // The icons are set on the way from hidden to shown, for a top-level window whose icons
    // differ. An embedded or already visible form is left as it is.
    if (visible && isWindow() && !isVisible() && BorderIcons() != icons) SetBorderIcons(icons);
    general::TRyFormBaseF::setVisible(visible);
}

void TRyGrafikF::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) {
    // The main panel freed with the control it was placed in (an embedded chart whose host form goes first):
    // the options are stored while its controls are still there, and nothing touches them afterwards.
    if (Operation == vcl::opRemove && MainPanel && AComponent == MainPanel && !IsDestroying()) {
        SecenekKaydet();
        FPanelYok = true;
    }
    general::TRyFormBaseF::Notification(AComponent, Operation);
}

QString TRyGrafikF::Cevir(const QString& text) const {
    // The form's own general component goes first, then the default one. With neither, the text
    // comes back untranslated.
    general::TRyGenelCmp* g = RyGenelB() ? RyGenelB() : general::DefaultGenelCmp();
    return g ? g->_(text) : text;
}

// Called once for each of the two bars. Both show the same QAction objects, so a change of text or
// enabled state reaches both. The actions have to exist already.
QWidget* TRyGrafikF::AracCubugu(QWidget* parent, const char* name) {
    auto* bar = new QWidget(parent);
    bar->setObjectName(QString::fromLatin1(name));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(4, 2, 4, 2);
    for (QAction* a : {Kaydet, TamEkran, GrafikYaz, SecenekGoster, Kapat}) {
        auto* b = new QToolButton(bar);
        b->setDefaultAction(a);
        // A hidden action hides its buttons.
        connect(a, &QAction::visibleChanged, b, [a, b] { b->setVisible(a->isVisible()); });
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        if (a == GrafikYaz) {
            b->setMenu(PopupMenuYazdir);
            // A press opens the menu at once instead of triggering GrafikYaz, because the
            // orientation has to be chosen and the two menu entries do the printing.
            b->setPopupMode(QToolButton::InstantPopup);
        }
        layout->addWidget(b);
    }
    layout->addStretch();
    return bar;
}

// AValues sets the number of series, and the other lists may be shorter. With three values, one
// title and two colours, the second and third titles are empty and the third colour is
// TColor(255). The dataset is kept as a pointer and read again on later rebuilds, so it has to
// outlive its use here.
void TRyGrafikF::GrafikAyarla(db::TDataSet* ADataSet, const QString& ALabelField, const QString& ACaption,
                              const std::vector<vcl::TColor>& AColors, const QStringList& AVFormats,
                              const QStringList& ATitles, const QStringList& AValues) {
    SetCaption(ACaption);
    RyFormHeader1->SetTitle(ACaption);
    FGraphTitle = ACaption;
    Chart1->chart()->setTitle(ACaption);
    FDataSet = ADataSet;
    FLabelField = ALabelField;
    DataSource1->SetDataSet(ADataSet);
    FColor.clear();
    FValues.clear();
    FTitles.clear();
    FVFormats.clear();
    for (int i = 0; i < AValues.size(); ++i) {
        FValues << AValues[i];
        FTitles << ATitles.value(i);
        FVFormats << AVFormats.value(i);
        FColor.push_back(i < int(AColors.size()) ? AColors[size_t(i)] : vcl::TColor(255));
    }
    // Filled here on the first call, so that SeriOlustur finds check states to carry over. On
    // later calls the list still holds the previous rows and their checks. Signals are blocked
    // because the series behind the rows do not exist yet.
    if (CheckListBox1->count() == 0) {
        QSignalBlocker block(CheckListBox1);
        for (int i = 0; i < FTitles.size(); ++i) {
            CheckListBox1->addItem(FTitles[i]);
            CheckListBox1->item(i)->setFlags(CheckListBox1->item(i)->flags() | Qt::ItemIsUserCheckable);
            CheckListBox1->item(i)->setCheckState(Qt::Checked);
        }
        CheckListBox1->SetValues(FValues);
        // The series checked when the options were stored, when any of them is still there.
        if (!FKayitliSeriler.isEmpty()) {
            CheckListBox1->SetRy_CheckedValues(FKayitliSeriler);
            // Tells SeriOlustur to respect these checks although the form may still be hidden.
            // When no stored series exists any more, everything is checked, so the chart does not
            // open empty.
            FKayitliSecim = CheckListBox1->GetCheckedCount() > 0;
            if (!FKayitliSecim) CheckListBox1->CheckAll(true);
        }
    }
    // The lists above have to be complete by now: SeriOlustur indexes titles and colours by the
    // position of the value field.
    SeriOlustur();
    RYRXDBGrid1->SetRy_SummaryFooter(FooterShow);
}

// Ignores case and returns the last match when a field is listed twice, or null for an unknown
// name. The pointer is valid until the next SeriOlustur, which destroys the list entries.
TFieldSeries* TRyGrafikF::FindFieldSeries(const QString& AFieldName) const {
    TFieldSeries* found = nullptr;
    for (const auto& s : FFieldSeriesList)
        if (s->FieldName.compare(AFieldName, Qt::CaseInsensitive) == 0) found = s.get();
    return found;
}

// Rebuilds everything from the dataset: old series and axes go, the rows are read into memory, one
// entry is made per value field, then come the axes, the visibility and the options. It runs for
// new data, a new chart kind and a right click on the chart, and it invalidates each TFieldSeries
// pointer held elsewhere.
void TRyGrafikF::SeriOlustur() {
    QChart* chart = Chart1->chart();
    SerileriKaldir(chart);
    // removeAxis hands the axis back to us.
    for (QAbstractAxis* a : chart->axes()) {
        chart->removeAxis(a);
        delete a;
    }
    // Colours given to single points are dropped with the old series, while the series colours in
    // FColor survive the rebuild.
    FFieldSeriesList.clear();
    FNoktaRenkleri.clear();
    FPastaRenkleri.clear();
    const int kind = ComboBox_GrafikTuru->currentIndex();

    // The checked values before the list is refilled.
    QSet<QString> checkedBefore;
    // Checks are remembered by field value and not by row, so they still fit when the list of
    // fields has changed.
    const QStringList values = CheckListBox1->Values();
    for (int i = 0; i < CheckListBox1->count(); ++i)
        if (CheckListBox1->item(i)->checkState() == Qt::Checked) checkedBefore.insert(values.value(i));
    // A form that is hidden, not embedded and without stored checks starts with each series shown.
    // In the other cases the user's selection carries over, and a field that was not listed before
    // comes in unchecked.
    const bool keepChecks = isVisible() || FParentKontrol || FKayitliSecim;

    // Labels and values of the rows.
    QStringList labels;
    std::vector<std::vector<double>> points(size_t(FValues.size()));
    if (FDataSet && FDataSet->Active()) {
        // Keeps bound controls such as the result grid from following the cursor through each row.
        // The catch below lets EnableControls run after a std::exception too, so the controls do
        // not stay frozen.
        FDataSet->DisableControls();
        try {
            db::TField* label = FDataSet->FindField(FLabelField);
            std::vector<db::TField*> fields;
            for (const QString& v : FValues)
                fields.push_back(FDataSet->FindField(v));
            for (FDataSet->First(); !FDataSet->Eof(); FDataSet->Next()) {
                labels << (label ? label->DisplayText() : QString());
                // A missing field or a null value counts as 0.0 instead of being skipped, so the
                // values stay in step with the labels. The row number is used as an index into
                // both.
                for (size_t i = 0; i < fields.size(); ++i)
                    points[i].push_back(fields[i] && !fields[i]->IsNull() ? fields[i]->AsFloat() : 0.0);
            }
            // The cursor ends on the first row, not on the row where it stood before.
            FDataSet->First();
        } catch (const std::exception&) {
        }
        FDataSet->EnableControls();
    }

    // Tooltips, colours and the layer work from these copies, so showing a point or changing an
    // option does not read the dataset again.
    FLabels = labels;
    FPoints = points;
    // The selection pointed into the list cleared above, so it has to be reset before
    // NoktaCiftTikla can look at it.
    FSelectedSeries = nullptr;
    FValueIndex = -1;
    // Stays in force to the end of the method. Without it each setCheckState below would call
    // SeriGorunurluk and redraw a chart that is only partly built.
    QSignalBlocker block(CheckListBox1);
    CheckListBox1->clear();
    QBarSeries* bars = nullptr;
    QHorizontalBarSeries* hbars = nullptr;
    // Gantt is built from horizontal bars too. They supply its legend and axes, while the visible
    // bars come from the layer.
    const bool barKind = kind == gtDikeyCubuk || kind == gtYatayCubuk || kind == gtGantt;
    if (kind == gtDikeyCubuk) bars = new QBarSeries();
    if (kind == gtYatayCubuk || kind == gtGantt) hbars = new QHorizontalBarSeries();
    for (int i = 0; i < FValues.size(); ++i) {
        const QColor color = vcl::ColorFromTColor(FColor[size_t(i)]);
        auto fs = std::make_unique<TFieldSeries>();
        fs->FieldName = FValues[i];
        if (barKind) {
            // Each field is one bar set, and all sets sit in one bar series. That is why hiding,
            // colouring and clicks go through BarSet for these kinds: Series is the same pointer
            // for each field.
            auto* set = new QBarSet(FTitles[i]);
            set->setColor(color);
            set->setBorderColor(color.darker());
            for (double v : points[size_t(i)])
                set->append(v);
            if (bars) bars->append(set);
            if (hbars) hbars->append(set);
            fs->BarSet = set;
            fs->Series = bars ? static_cast<QAbstractSeries*>(bars) : hbars;
        } else if (kind == gtPasta) {
            auto* pie = new QPieSeries();
            pie->setName(FTitles[i]);
            for (int r = 0; r < labels.size(); ++r)
                pie->append(labels[r], points[size_t(i)][size_t(r)]);
            // Adding the pie lets the chart's theme colour its slices, so the colours can be read
            // only after this call.
            chart->addSeries(pie);
            // Every pie takes the first pie's colours, so one legend serves them all.
            if (FPastaRenkleri.empty())
                for (QPieSlice* slice : pie->slices())
                    FPastaRenkleri.push_back(slice->color());
            fs->Series = pie;
        } else {
            // The remaining kinds, apart from the points of gtNokta, start as a line series. The x
            // value is the row number, which matches the category positions on the axis and lets a
            // click find its row again.
            QXYSeries* xy = kind == gtNokta ? static_cast<QXYSeries*>(new QScatterSeries()) : new QLineSeries();
            xy->setName(FTitles[i]);
            xy->setColor(color);
            for (int r = 0; r < labels.size(); ++r)
                xy->append(r, points[size_t(i)][size_t(r)]);
            if (kind == gtOk) xy->setPointsVisible(true);
            if (kind == gtBolge) {
                // The area is drawn from the line down to the zero axis, and it is the area, not
                // the line, that is added to the chart and kept in the entry.
                auto* area = new QAreaSeries(static_cast<QLineSeries*>(xy));
                // The area does not own its line: it goes with the area.
                xy->setParent(area);
                area->setName(FTitles[i]);
                area->setColor(color);
                area->setBorderColor(color.darker());
                chart->addSeries(area);
                fs->Series = area;
            } else {
                chart->addSeries(xy);
                fs->Series = xy;
            }
        }
        // The click handlers capture this plain pointer. Moving the unique_ptr into the list later
        // leaves the object where it is, so the pointer holds until the list is cleared, and by
        // then the series that send the signals are gone.
        TFieldSeries* raw = fs.get();
        if (fs->BarSet) {
            connect(fs->BarSet, &QBarSet::clicked, this, [this, raw](int index) { NoktaTikla(raw, index); });
            connect(fs->BarSet, &QBarSet::doubleClicked, this, [this, raw](int index) {
                NoktaTikla(raw, index);
                NoktaCiftTikla();
            });
        } else if (auto* pie = qobject_cast<QPieSeries*>(fs->Series)) {
            // A pie reports the slice and not its number, so the row is looked up by the slice's
            // position.
            connect(pie, &QPieSeries::clicked, this,
                    [this, raw, pie](QPieSlice* slice) { NoktaTikla(raw, int(pie->slices().indexOf(slice))); });
            connect(pie, &QPieSeries::doubleClicked, this, [this, raw, pie](QPieSlice* slice) {
                NoktaTikla(raw, int(pie->slices().indexOf(slice)));
                NoktaCiftTikla();
            });
        } else if (auto* xy = qobject_cast<QXYSeries*>(fs->Series)) {
            // The x value comes back as a floating point number and is rounded to the row: 2.98
            // gives row 3.
            connect(xy, &QXYSeries::clicked, this, [this, raw](const QPointF& p) { NoktaTikla(raw, qRound(p.x())); });
            connect(xy, &QXYSeries::doubleClicked, this, [this, raw](const QPointF& p) {
                NoktaTikla(raw, qRound(p.x()));
                NoktaCiftTikla();
            });
        }
        CheckListBox1->addItem(FTitles[i]);
        QListWidgetItem* item = CheckListBox1->item(i);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        bool show = keepChecks ? checkedBefore.contains(FValues[i]) : true;
        // FDefaultSeries is compared with the title, not the field name, and it narrows the
        // selection: a series that was unchecked stays unchecked even when its title matches.
        if (!FDefaultSeries.isEmpty()) show = show && FTitles[i] == FDefaultSeries;
        item->setCheckState(show ? Qt::Checked : Qt::Unchecked);
        FFieldSeriesList.push_back(std::move(fs));
    }
    // The list was cleared and refilled, so the values have to be attached to the rows again. The
    // next rebuild reads them to carry the checks over.
    CheckListBox1->SetValues(FValues);
    // The shared bar series is added once, after its sets are complete. Lines, areas and pies were
    // added one by one in the loop.
    if (bars) chart->addSeries(bars);
    if (hbars) chart->addSeries(hbars);

    // Axes: the labels along the categories, the values across on a scale of round steps.
    if (kind != gtPasta && !chart->series().isEmpty()) {
        auto* categories = new QBarCategoryAxis();
        // One category per point, also for an empty label and a label met before. A Gantt chart lists its points
        // from the top: its axis, which runs upwards, takes them from the last (the layer draws the bars there).
        QStringList kategoriler = GrfEksenEtiketleri(labels);
        // With labels A, B, C the axis gets C, B, A from the bottom upwards, so A stands at the
        // top.
        if (kind == gtGantt) std::reverse(kategoriler.begin(), kategoriler.end());
        categories->append(kategoriler);
        auto* valuesAxis = new QValueAxis();
        const bool horizontal = hbars != nullptr;
        // Horizontal bars swap the axes: labels on the left and values at the bottom. The axes are
        // added to the chart before a series is attached to them, as Qt requires.
        chart->addAxis(categories, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
        chart->addAxis(valuesAxis, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
        for (QAbstractSeries* s : chart->series()) {
            s->attachAxis(categories);
            s->attachAxis(valuesAxis);
        }
        // The range is given by category names, so it depends on the names being distinct. Bar
        // series are left to set the range from their own sets.
        if (!barKind && !kategoriler.isEmpty()) categories->setRange(kategoriler.first(), kategoriler.last());
        // Both limits start at 0, so the zero line is on the scale: if the ranges run from 40 to
        // 90, lo stays 0 and hi becomes 90. Hidden series count as well, so the scale does not
        // jump when a series is switched on or off.
        double lo = 0, hi = 0;
        for (const auto& p : points)
            for (const auto& [a, b] : GrfCubukAraliklari(p, kind == gtGantt)) {
                lo = std::min({lo, a, b});
                hi = std::max({hi, a, b});
            }
        const TGrfOlcek olcek = GrfOlcekHesapla(lo, hi);
        valuesAxis->setRange(olcek.Min, olcek.Max);
        // Range, tick count and decimals come from the same scale and belong together: another
        // tick count would put the ticks between the round steps. With Ondalik 2 the label format
        // below becomes "%.2f".
        valuesAxis->setTickCount(olcek.Sayi());
        valuesAxis->setLabelFormat(QStringLiteral("%.") + QString::number(olcek.Ondalik) + QLatin1Char('f'));
    }
    // Series shown by their check boxes.
    for (int i = 0; i < CheckListBox1->count(); ++i)
        if (CheckListBox1->item(i)->checkState() != Qt::Checked) SeriGorunurluk(i, false);
    // Comes last because it needs the finished series, axes and legend entries. It also passes the
    // new data to the layer.
    ChartAyarYukle();
}

// Changes the chart's own series; a row without a series is ignored. The layer reads visibility
// from the check list instead, so a caller has to follow up with CizimGuncelle, directly or
// through ChartAyarYukle.
void TRyGrafikF::SeriGorunurluk(int row, bool on) {
    if (row < 0 || row >= int(FFieldSeriesList.size())) return;
    TFieldSeries* s = FFieldSeriesList[size_t(row)].get();
    if (s->BarSet) {
        // A bar set is hidden by drawing it transparent: the bar series has no per-set visibility.
        QColor c = vcl::ColorFromTColor(FColor.at(size_t(row)));
        s->BarSet->setColor(on ? c : QColor(Qt::transparent));
        s->BarSet->setBorderColor(on ? c.darker() : QColor(Qt::transparent));
    } else if (s->Series) {
        // Pies, lines and areas have one series per field, so here the series itself can be
        // hidden.
        s->Series->setVisible(on);
    }
}

// Gathers a self-contained copy for the layer. One index i addresses the series, title, colour,
// format, points and check list row of a field, so these lists have to keep the same order.
TGrfVeri TRyGrafikF::CizimVerisi() const {
    TGrfVeri v;
    v.Etiketler = FLabels;
    const bool cokRenkli = CheckBoxCokRenkli->isChecked();
    const bool pasta = ComboBox_GrafikTuru->currentIndex() == gtPasta;
    for (size_t i = 0; i < FFieldSeriesList.size(); ++i) {
        TGrfSeri s;
        s.Baslik = FTitles.value(int(i));
        s.Renk = vcl::ColorFromTColor(FColor[i]);
        s.Format = FVFormats.value(int(i));
        s.Degerler = FPoints[i];
        s.Gorunur = int(i) < CheckListBox1->count() && CheckListBox1->item(int(i))->checkState() == Qt::Checked;
        for (size_t r = 0; r < s.Degerler.size(); ++r) {
            // The colour is chosen in steps: the multi-colour option takes the palette by row, a
            // pie takes the colours of the first pie, and other kinds take the series colour. A
            // pie row beyond the stored colours falls back to the palette.
            QColor c = cokRenkli ? GrfPaletRengi(int(r))
                       : pasta   ? (r < FPastaRenkleri.size() ? FPastaRenkleri[r] : GrfPaletRengi(int(r)))
                                 : s.Renk;
            // A colour picked for a single point beats all of the above, the multi-colour option
            // included.
            if (const auto at = FNoktaRenkleri.find({int(i), int(r)}); at != FNoktaRenkleri.end()) c = at->second;
            s.Renkler.push_back(c);
        }
        v.Seriler.push_back(std::move(s));
    }
    return v;
}

// Reads the controls as they stand, so there is no second copy of the options to keep in step.
// Mark colours and font come from fields because they are chosen in dialogs.
TGrfSecenekler TRyGrafikF::CizimSecenekleri() const {
    TGrfSecenekler o;
    o.Tur = ComboBox_GrafikTuru->currentIndex();
    o.Eksenler = !CheckBoxCizgi->isChecked();
    o.Isaretler = cbMarkVisible->isChecked();
    o.IsaretSeffaf = cbMarksTransparent->isChecked();
    o.IsaretStili = ComboBox_MarksStyle->currentIndex();
    o.IsaretZemin = FIsaretZemin;
    o.IsaretFont = FIsaretFont;
    o.IsaretYazi = FIsaretYazi;
    o.Boyut3 = CheckBox3D->isChecked();
    o.Derinlik = ScrollBar1->value();
    o.Aci = ScrollBar2->value();
    // With the range 0 to 90, position 90 gives the orthogonal view and 89 is still a rotated one.
    o.Ortogonal = ScrollBar2->value() >= ScrollBar2->maximum();
    return o;
}

// Sends current colours, visibility and options to the layer without touching the dataset or
// creating series. It is enough after a recolouring or a check box change.
void TRyGrafikF::CizimGuncelle() {
    const TGrfVeri veri = CizimVerisi();
    // One pointer per field, in field order. For the bar kinds the same shared series is repeated,
    // so the index still names the field.
    std::vector<QAbstractSeries*> seriler;
    for (const auto& fs : FFieldSeriesList)
        seriler.push_back(fs->Series);
    // Pie slices take their colours from the data; the other kinds are coloured point by point in the layer.
    for (size_t i = 0; i < FFieldSeriesList.size(); ++i)
        if (auto* pie = qobject_cast<QPieSeries*>(FFieldSeriesList[i]->Series)) {
            const QList<QPieSlice*> slices = pie->slices();
            for (int r = 0; r < slices.size() && size_t(r) < veri.Seriler[i].Renkler.size(); ++r)
                slices[r]->setColor(veri.Seriler[i].Renkler[size_t(r)]);
        }
    Katman->Ayarla(veri, CizimSecenekleri(), seriler);
    // Has to follow Ayarla, because the circles it asks for are worked out from the data and
    // options just handed over.
    PastaYerlestir();
}

// Moves the chart's own pies onto the circles of the layer. Qt wants positions as fractions of the
// plot area: with a plot 400 wide and 200 high starting at x 50, a circle centred at x 150 gets
// 100 / 400 = 0.25, and a width of 100 gives the size 100 / 200 = 0.5.
void TRyGrafikF::PastaYerlestir() {
    if (ComboBox_GrafikTuru->currentIndex() != gtPasta) return;
    const std::vector<QRectF> daireler = Katman->PastaDaireleri();
    const QRectF plot = Chart1->chart()->plotArea();
    // A pie size of 1 fills the shorter side of the plot area. The lower limit of 1 avoids a
    // division by zero before the chart has been laid out.
    const double base = std::max(1.0, std::min(plot.width(), plot.height()));
    // Grouped once by series, so the loop below does not search all legend entries again for each
    // pie.
    QHash<QAbstractSeries*, QList<QLegendMarker*>> markers;
    for (QLegendMarker* m : Chart1->chart()->legend()->markers())
        markers[m->series()].append(m);
    bool first = true;
    for (size_t i = 0; i < FFieldSeriesList.size() && i < daireler.size(); ++i) {
        auto* pie = qobject_cast<QPieSeries*>(FFieldSeriesList[i]->Series);
        if (!pie) continue;
        const QRectF d = daireler[i];
        if (!d.isEmpty() && plot.width() > 0 && plot.height() > 0) {
            pie->setHorizontalPosition((d.center().x() - plot.left()) / plot.width());
            pie->setVerticalPosition((d.center().y() - plot.top()) / plot.height());
            pie->setPieSize(std::min(1.0, d.width() / base));
        }
        // One legend for all pies: the first one shown.
        const bool legend = pie->isVisible() && first;
        // The slot is used up by a visible pie alone. If the first pie is hidden, the second one
        // shows the legend and the entries of the first are switched off.
        if (pie->isVisible()) first = false;
        for (QLegendMarker* m : markers.value(pie))
            m->setVisible(legend);
    }
}

// Selects the point and returns the text of its tip, for example a title "Satış", then on a new
// line "Ocak = " and the formatted value. The selection is stored before the checks, so an unknown
// series or index also replaces the old selection and returns an empty text.
QString TRyGrafikF::NoktaTikla(TFieldSeries* series, int index) {
    FSelectedSeries = series;
    FValueIndex = index;
    const auto at = std::find_if(FFieldSeriesList.begin(), FFieldSeriesList.end(),
                                 [series](const auto& s) { return s.get() == series; });
    if (at == FFieldSeriesList.end() || index < 0 || index >= FLabels.size()) return QString();
    const size_t i = size_t(at - FFieldSeriesList.begin());
    const QString text = FTitles.value(int(i)) + QLatin1Char('\n') + FLabels[index] + QStringLiteral(" = ") +
                         GrfSayiMetni(FPoints[i][size_t(index)], FVFormats.value(int(i)));
    // The tip is shown for five seconds and is skipped while the chart is hidden; the text is
    // returned either way.
    if (Chart1->isVisible()) QToolTip::showText(QCursor::pos(), text, Chart1, QRect(), 5000);
    return text;
}

// Recolours what NoktaTikla selected just before. It ends without a change when nothing is
// selected, the series is no longer in the list or the colour dialog is cancelled.
void TRyGrafikF::NoktaCiftTikla() {
    if (!FSelectedSeries) return;
    const auto at = std::find_if(FFieldSeriesList.begin(), FFieldSeriesList.end(),
                                 [this](const auto& s) { return s.get() == FSelectedSeries; });
    if (at == FFieldSeriesList.end()) return;
    const size_t i = size_t(at - FFieldSeriesList.begin());
    const TGrfVeri veri = CizimVerisi();
    // The dialog opens with the colour the point has on screen, taken by the same rules the layer
    // uses, or with the series colour when no point is selected.
    QColor color = FValueIndex >= 0 && size_t(FValueIndex) < veri.Seriler[i].Renkler.size()
                       ? veri.Seriler[i].Renkler[size_t(FValueIndex)]
                       : vcl::ColorFromTColor(FColor[i]);
    if (!vcl::SelectColor(color)) return;
    int shown = 0;
    for (int r = 0; r < CheckListBox1->count(); ++r)
        shown += CheckListBox1->item(r)->checkState() == Qt::Checked;
    // The number of checked series decides the reach: with one series shown a double click on its
    // third point recolours that point, and with two or more it recolours the whole series, so the
    // legend still identifies it.
    if (shown < 2 && FValueIndex >= 0) {
        // The point alone.
        FNoktaRenkleri[{int(i), FValueIndex}] = color;
    } else {
        // Kept in FColor so the colour outlasts a rebuild. The single-point colours are erased
        // next, because they take precedence and would hide the new colour.
        FColor[i] = vcl::TColorFromColor(color);
        for (size_t r = 0; r < FPoints[i].size(); ++r)
            FNoktaRenkleri.erase({int(i), int(r)});
        if (FSelectedSeries->BarSet) {
            FSelectedSeries->BarSet->setColor(color);
            FSelectedSeries->BarSet->setBorderColor(color.darker());
        } else if (auto* xy = qobject_cast<QXYSeries*>(FSelectedSeries->Series)) {
            xy->setColor(color);
        } else if (auto* area = qobject_cast<QAreaSeries*>(FSelectedSeries->Series)) {
            area->setColor(color);
            area->setBorderColor(color.darker());
        } else if (qobject_cast<QPieSeries*>(FSelectedSeries->Series)) {
            // A pie has no colour of its own: every slice takes it.
            for (size_t r = 0; r < FPoints[i].size(); ++r)
                FNoktaRenkleri[{int(i), int(r)}] = color;
        }
    }
    CizimGuncelle();
}

// The dialog works on a copy, so cancelling leaves the background of the marks as it was.
void TRyGrafikF::IsaretZeminClick() {
    QColor color = FIsaretZemin;
    if (!vcl::SelectColor(color)) return;
    FIsaretZemin = color;
    ChartAyarYukle();
}

void TRyGrafikF::IsaretFontClick() {
    QFont font = FIsaretFont;
    QColor color = FIsaretYazi;
    // Font and colour are edited as copies and taken over together, so a cancelled dialog changes
    // neither.
    if (!vcl::SelectFont(font, color)) return;
    FIsaretFont = font;
    FIsaretYazi = color;
    ChartAyarYukle();
}

bool TRyGrafikF::eventFilter(QObject* watched, QEvent* event) {
    // Only the wheel and mouse presses are looked at: the chart's other events come also while it is being freed.
    const bool fare = event->type() == QEvent::Wheel || event->type() == QEvent::MouseButtonPress;
    if (fare && !FPanelYok && (watched == Chart1 || watched == Chart1->viewport())) {
        // On the data page the wheel is left to normal handling.
        if (event->type() == QEvent::Wheel && PageControlData->ActivePageIndex() == 0) {
            // The wheel zooms the chart (the 3D drawing) in or out.
            const double factor = static_cast<QWheelEvent*>(event)->angleDelta().y() > 0 ? 1.2 : 0.8;
            if (CheckBox3D->isChecked()) {
                // The layer keeps its own zoom because the chart's zoom does not apply to the 3D
                // drawing. The limits stop repeated turns from shrinking it to nothing or growing
                // it without end.
                Katman->Zoom = std::clamp(Katman->Zoom * factor, 0.1, 20.0);
                Katman->update();
            } else {
                Chart1->chart()->zoom(factor);
            }
            // Marks the event as handled, so the view does not scroll as well.
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            // The right button undoes the zoom and draws the series anew.
            Chart1->setFocus();
            // Both zooms are reset, whichever view is active. The rebuild that follows also reads
            // the dataset again and drops colours given to single points.
            Chart1->chart()->zoomReset();
            Katman->Zoom = 1.0;
            SeriOlustur();
            return true;
        }
    }
    return general::TRyFormBaseF::eventFilter(watched, event);
}

// Applies the option controls to the existing series and axes and ends in CizimGuncelle. It builds
// no series, so it is cheap enough to run on each option change, and it also works on an empty
// chart before GrafikAyarla.
void TRyGrafikF::ChartAyarYukle() {
    QChart* chart = Chart1->chart();
    const bool boyut3 = CheckBox3D->isChecked();
    // The 3D view draws its own axes.
    for (QAbstractAxis* a : chart->axes())
        a->setVisible(!CheckBoxCizgi->isChecked() && !boyut3);
    // A legend of more entries than a screen shows is left off: Qt's legend measures every entry again for each
    // entry it lays out, which grows with the square of the entries. The series stay listed on "Grafik Alanları".
    chart->legend()->setVisible(CheckBox1->isChecked() && chart->legend()->markers().size() <= kLegendEnFazla);
    ScrollBar1->setEnabled(boyut3);
    ScrollBar2->setEnabled(boyut3);
    static const Qt::Alignment positions[] = {Qt::AlignTop, Qt::AlignBottom, Qt::AlignRight, Qt::AlignLeft};
    // The clamp covers the index -1 of a combo without a selection, which then means the top
    // position.
    chart->legend()->setAlignment(positions[std::clamp(ComboBox1->currentIndex(), 0, 3)]);
    // The marks are drawn by the layer for every kind; the chart's own labels stay off. In 3D and for Gantt the
    // layer draws the series too: the chart's own ones stay in place (for their legend and axes) unseen.
    const bool kendiCizimi = boyut3 || ComboBox_GrafikTuru->currentIndex() == gtGantt;
    for (const auto& fs : FFieldSeriesList) {
        if (fs->Series) fs->Series->setOpacity(kendiCizimi ? 0.0 : 1.0);
        if (auto* b = qobject_cast<QAbstractBarSeries*>(fs->Series))
            b->setLabelsVisible(false);
        else if (auto* xy = qobject_cast<QXYSeries*>(fs->Series))
            xy->setPointLabelsVisible(false);
        else if (auto* pie = qobject_cast<QPieSeries*>(fs->Series))
            for (QPieSlice* slice : pie->slices())
                slice->setLabelVisible(false);
    }
    CizimGuncelle();
}

// Gives a chart opened from a grid its own options file. A form class TRaporF, a grid Grid1 and a
// report Ocak lead to TRaporF_Grid1_Ocak.ini, and the report part is left out when blank. Without
// a grid or a general component FStorageFile is not set here. Errors are swallowed, since the
// chart can do without stored options.
void TRyGrafikF::StorageKontrolAyarla(const QString& ARaporAdi, data::TRYRXDBGrid* AGrid) {
    try {
        if (!AGrid) return;
        general::TRyGenelCmp* g = general::DefaultGenelCmp();
        if (!g) return;
        QString name = data::PlainClassName(AGrid->ParentFormWidget()) + QLatin1Char('_') + AGrid->Name();
        if (!ARaporAdi.trimmed().isEmpty()) name += QLatin1Char('_') + ARaporAdi.trimmed();
        name += QStringLiteral(".ini");
        // The report name is typed by the user: it stays one file name in the settings folder.
        if (!data::IsPlainFileName(name)) return;
        // The folder and the name are joined as they are, so the folder text has to end with a
        // separator.
        FStorageFile = g->IniDizini() + name;
        SecenekYukle();
    } catch (const std::exception&) {
    }
}

// Switches the form to embedded use: header buttons replace the page tabs, the close action goes,
// and the options file is named after the host control. The flag set first makes SeriOlustur keep
// the check states even while the form itself is hidden.
void TRyGrafikF::ParentKontrolAyarla(QWidget* AParentControl) {
    FParentKontrol = true;
    PageControlData->tabBar()->hide();
    PageControl1->tabBar()->hide();
    PageControlData->SetActivePageIndex(0);
    PanelHeader->show();
    // Hiding the action hides its button in both tool bars through the connection made in
    // AracCubugu.
    Kapat->setVisible(false);
    Kapat->setEnabled(false);
    if (general::TRyGenelCmp* g = general::DefaultGenelCmp(); g && AParentControl) {
        QString name =
            data::PlainClassName(vcl::ParentForm(AParentControl)) + QLatin1Char('_') + AParentControl->objectName();
        // A tag other than 0 is added, so controls with the same name in one form class can have
        // separate files: Panel1 with tag 3 ends in Panel1_3.ini.
        if (vcl::TComponent* c = vcl::ComponentOf(AParentControl); c && c->Tag() != 0)
            name += QLatin1Char('_') + QString::number(c->Tag());
        FStorageFile = g->IniDizini() + name + QStringLiteral(".ini");
        SecenekYukle();
    }
    SpeedButtonVrs->show();
}

void TRyGrafikF::CloseEvent() {
    // Once the panel is gone its controls must not be touched, and Notification has already stored
    // the options.
    if (FPanelYok) return;
    if (PageControlData->ActivePageIndex() == 1)
        RYRXDBGrid1->setFocus();
    else
        Chart1->setFocus();
    SecenekKaydet();
}

// Does nothing without a file name or when that file is marked for the reset, as writing would
// keep the old options alive. A failed write is ignored so that closing the form still works.
void TRyGrafikF::SecenekKaydet() {
    if (FStorageFile.isEmpty() || FStorageFile == SilinecekDosyaAyar) return;
    try {
        rtl::TMemIniFile ini(FStorageFile);
        for (QComboBox* c : {ComboBox1, ComboBox_GrafikTuru, ComboBox_MarksStyle})
            ini.WriteInteger(kSection, c->objectName(), c->currentIndex());
        for (QCheckBox* c :
             {CheckBox3D, CheckBox1, cbMarkVisible, cbMarksTransparent, CheckBoxCokRenkli, CheckBoxCizgi})
            ini.WriteBool(kSection, c->objectName(), c->isChecked());
        for (QScrollBar* s : {ScrollBar1, ScrollBar2})
            ini.WriteInteger(kSection, s->objectName(), s->value());
        // The checked field values are stored and not row numbers, so the choice still fits after
        // fields are added or reordered.
        ini.WriteString(kSection, QStringLiteral("CheckListBox1"), CheckListBox1->Ry_CheckedValues());
        ini.WriteInteger(kSection, QStringLiteral("IsaretZemin"), vcl::TColorFromColor(FIsaretZemin));
        ini.WriteString(kSection, QStringLiteral("IsaretFont"), FIsaretFont.toString());
        ini.WriteInteger(kSection, QStringLiteral("IsaretYaziRengi"), vcl::TColorFromColor(FIsaretYazi));
        // The entries are collected in memory until this call writes them to the file.
        ini.UpdateFile();
    } catch (const std::exception&) {
    }
}

// Each read falls back to the present state of the control, so an incomplete file changes just
// what it contains. Without a file the defaults of the constructor stay.
void TRyGrafikF::SecenekYukle() {
    if (FStorageFile.isEmpty() || !QFile::exists(FStorageFile)) return;
    rtl::TMemIniFile ini(FStorageFile);
    // Holds back the rebuild while the kind combo is set. The other controls may still call
    // ChartAyarYukle, which copes with a partly loaded state, and the call at the end settles the
    // result.
    FYukleniyor = true;
    // A stored index outside the list is pulled back in: 12 for the nine chart kinds becomes 8,
    // and a negative one becomes 0.
    for (QComboBox* c : {ComboBox1, ComboBox_GrafikTuru, ComboBox_MarksStyle})
        c->setCurrentIndex(
            std::clamp(ini.ReadInteger(kSection, c->objectName(), c->currentIndex()), 0, c->count() - 1));
    for (QCheckBox* c : {CheckBox3D, CheckBox1, cbMarkVisible, cbMarksTransparent, CheckBoxCokRenkli, CheckBoxCizgi})
        c->setChecked(ini.ReadBool(kSection, c->objectName(), c->isChecked()));
    for (QScrollBar* s : {ScrollBar1, ScrollBar2})
        s->setValue(ini.ReadInteger(kSection, s->objectName(), s->value()));
    FIsaretZemin = vcl::ColorFromTColor(
        ini.ReadInteger(kSection, QStringLiteral("IsaretZemin"), vcl::TColorFromColor(FIsaretZemin)));
    QFont font;
    // An absent or unreadable entry fails to parse, and the present font stays.
    if (font.fromString(ini.ReadString(kSection, QStringLiteral("IsaretFont"), QString()))) FIsaretFont = font;
    FIsaretYazi = vcl::ColorFromTColor(
        ini.ReadInteger(kSection, QStringLiteral("IsaretYaziRengi"), vcl::TColorFromColor(FIsaretYazi)));
    // Only remembered here, because the list has no rows until GrafikAyarla fills it and applies
    // these checks.
    FKayitliSeriler = ini.ReadString(kSection, QStringLiteral("CheckListBox1"), QString());
    FYukleniyor = false;
    ChartAyarYukle();
}

// Draws the scene into a white picture of the wanted size. A hidden view is resized to that size
// for the drawing and put back afterwards, while a visible one keeps its size and its scene is
// scaled to fit, so the user sees no jump.
QImage TRyGrafikF::GrafikResmi(const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QSize old = Chart1->size();
    const bool wasHidden = !Chart1->isVisible();
    if (wasHidden) Chart1->resize(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Scene and chart are fitted to the view by hand, because a hidden view may not have processed
    // its resize yet.
    Chart1->scene()->setSceneRect(QRectF(QPointF(0, 0), Chart1->size()));
    Chart1->chart()->resize(Chart1->size());
    Chart1->scene()->render(&p, QRectF(QPointF(0, 0), size), Chart1->scene()->sceneRect());
    // The painter has to let go of the image before it is returned.
    p.end();
    if (wasHidden) Chart1->resize(old);
    return image;
}

bool TRyGrafikF::GrafikYazdir(QPrinter& printer, bool yatay) {
    // Set before painting begins, because the page measured below depends on it.
    printer.setPageOrientation(yatay ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPainter p;
    if (!p.begin(&printer)) return false;
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    // The chart laid out in the page's proportions, drawn as vectors.
    const QSizeF size(1000.0, 1000.0 * page.height() / std::max(1.0, page.width()));
    Chart1->chart()->resize(size);
    QGraphicsScene* scene = Chart1->scene();
    scene->setSceneRect(QRectF(QPointF(0, 0), size));
    scene->render(&p, QRectF(QPointF(0, 0), page.size()), scene->sceneRect());
    p.end();
    // The chart on screen was resized for the page, so chart and scene go back to the size of the
    // view.
    Chart1->chart()->resize(Chart1->size());
    scene->setSceneRect(QRectF(QPointF(0, 0), Chart1->size()));
    return true;
}

// The hook runs first because it can still change the printer that is tested next. An unusable
// printer and a print that cannot start lead to the same message.
void TRyGrafikF::YaziciyaGonder(bool yatay) {
    QPrinter printer(QPrinter::HighResolution);
    if (const auto& prepare = PrinterHazirla()) prepare(printer);
    if (!printer.isValid() || !GrafikYazdir(printer, yatay))
        vcl::ShowMessage(Cevir(QStringLiteral("Yazıcı bulunamadı.")));
}

// Each side is raised to a minimum on its own: a view of 350 by 500 is saved as 400 by 500.
bool TRyGrafikF::GrafikKaydet(const QString& fileName) {
    return GrafikResmi(Chart1->size().expandedTo(QSize(400, 300))).save(fileName, "BMP");
}

void TRyGrafikF::KaydetClick() {
    vcl::TFileDialogRequest request;
    request.Save = true;
    request.Filter = QStringLiteral("Bitmap|*.BMP");
    QString file;
    // A cancelled dialog and an empty name both end here without a message.
    if (!vcl::PromptForFileName(request, file) || file.isEmpty()) return;
    file += QStringLiteral(".BMP");
    if (!GrafikKaydet(file))
        vcl::ShowMessage(Cevir(QStringLiteral("Dosya yazılamadı:")) + QStringLiteral("\r\n") +
                         QDir::toNativeSeparators(file));
}

// Shows the live chart panel itself in a borderless window, not a copy, so clicks, zoom and
// colours work there and remain afterwards.
void TRyGrafikF::TamEkranClick() {
    vcl::TForm full(nullptr);
    full.SetBorderStyle(vcl::bsNone);
    full.SetCaption(windowTitle());
    auto* layout = new QVBoxLayout(&full);
    layout->setContentsMargins(0, 0, 0, 0);
    // Esc closes the borderless view.
    auto* esc = new vcl::TButton(&full, &full);
    esc->SetBounds(0, 0, 1, 1);
    esc->SetCancel(true);
    esc->SetModalResult(vcl::mrCancel);
    esc->setFocusPolicy(Qt::NoFocus);
    esc->lower();
    // Remembered before the panel moves, because addWidget makes the new window its parent.
    QWidget* oldParent = PanelGrf->parentWidget();
    layout->addWidget(PanelGrf);
    full.setWindowState(Qt::WindowMaximized);
    full.ShowModal();
    // The panel has to go back before this method ends: the window is a local object and would
    // delete the panel with its other children.
    oldParent->layout()->addWidget(PanelGrf);
}

// Marks the options file for deletion instead of changing the open chart. The defaults therefore
// appear when the form is opened again, which is what the closing message tells the user.
void TRyGrafikF::VarsayilanClick() {
    general::TRyGenelCmp* g = general::DefaultGenelCmp();
    if (!g) return;
    const int answer = g->MesajYESNO(Cevir(QStringLiteral("Varsayılan grafik ayarları yüklenecektir.")) +
                                         QStringLiteral("\r\n") + Cevir(QStringLiteral("Devam etmek istiyor musunuz?")),
                                     256, 32);
    if (answer != vcl::mrYes) return;
    // From here on SecenekKaydet skips this file and the destructor removes it. With no file name
    // set there is nothing to remove.
    SilinecekDosyaAyar = FStorageFile;
    g->MesajBilgi(Cevir(QStringLiteral("Varsayılan ayarların geçerli olabilmesi için formu yeniden açınız.")));
}

} // namespace gridchart
