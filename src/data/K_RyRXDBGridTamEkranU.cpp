/*
 * Shows another grid full screen and read-only, with its own font size and an optional automatic
 * refresh. SetGrid does the main work after construction: it copies the source's columns, shares
 * its data source, wraps its handlers and loads the saved interval and font size. The spin box
 * drives the timer, which reopens the source's dataset, while the buttons go through
 * ApplyFontSize. FormDestroy writes both values back through the list that SetGrid created, so
 * without a source grid nothing is loaded or saved.
 */
#include "data/K_RyRXDBGridTamEkranU.h"

#include "data/RYRXDBGrid.h"
#include "platform/db/ADQuery.h"
#include "platform/db/Params.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/ExtCtrls.h"

#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QToolButton>
#include <functional>
#include <utility>

namespace data {

using namespace db;

namespace {

// Falls back when the text is empty or not a whole number: " 14 " gives 14, "14pt" gives
// `fallback`.
int IntValue(const rtl::TStringList& list, const QString& key, int fallback) {
    bool ok = false;
    const int v = list.Values(key).trimmed().toInt(&ok);
    return ok ? v : fallback;
}

// A handler of the source grid, run by the view while the source lives: the view may outlast it.
template <class... Args>
std::function<void(Args...)> WhileAlive(TRYRXDBGrid* source, std::function<void(Args...)> handler) {
    // An unset handler stays unset; wrapped, it would look assigned and throw when called.
    if (!handler) return {};
    // Keeps the handler as it is now, so one assigned to the source later does not reach the view.
    // Once the source is destroyed the pointer is null and the call does nothing.
    return [source = QPointer<TRYRXDBGrid>(source), handler = std::move(handler)](Args... args) {
        if (source) handler(std::forward<Args>(args)...);
    };
}

} // namespace

TK_RyRXDBGridTamEkranF::TK_RyRXDBGridTamEkranF(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
    SetName(QStringLiteral("K_RyRXDBGridTamEkranF"));
    auto* panel = new vcl::TPanel(this, this);
    panel->SetName(QStringLiteral("sPanel1"));
    panel->SetAlign(vcl::alTop);
    panel->SetHeight(34);
    sPanel1 = panel;
    Label1 = new QLabel(QStringLiteral("Otomatik Yenileme Süresi (dakika)"), panel);
    Label1->setGeometry(8, 8, 210, 18);
    sSpinEdit1 = new QSpinBox(panel);
    sSpinEdit1->setObjectName(QStringLiteral("sSpinEdit1"));
    // Minutes between refreshes, where 0 means no automatic refresh. SetGrid clamps the stored
    // value to the same range.
    sSpinEdit1->setRange(0, 30);
    sSpinEdit1->setValue(0);
    sSpinEdit1->setGeometry(222, 5, 56, 24);
    auto tool = [panel](const char* name, const QString& text, const QString& hint, int left) {
        auto* b = new QToolButton(panel);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(hint);
        b->setGeometry(left, 3, 28, 28);
        return b;
    };
    SpeedButtonBuyult = tool("SpeedButtonBuyult", QStringLiteral("A+"), QStringLiteral("Yazıyı Büyüt"), 290);
    sSpeedButton2 = tool("sSpeedButton2", QStringLiteral("A-"), QStringLiteral("Yazıyı Küçült"), 320);
    sSpeedButton1 = tool("sSpeedButton1", QStringLiteral("X"), QStringLiteral("Kapat"), 360);
    Button1 = new QPushButton(QStringLiteral("..."), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    RYRXDBGrid1 = new TRYRXDBGrid(this, this);
    RYRXDBGrid1->SetName(QStringLiteral("RYRXDBGrid1"));
    RYRXDBGrid1->SetAlign(vcl::alClient);
    Timer1 = new vcl::TTimer(this);
    Timer1->SetName(QStringLiteral("Timer1"));
    Timer1->SetEnabled(false);

    // Both font buttons share one handler, which tells them apart by the sender passed here.
    QObject::connect(SpeedButtonBuyult, &QToolButton::clicked, this,
                     [this] { SpeedButtonBuyultClick(SpeedButtonBuyult); });
    QObject::connect(sSpeedButton2, &QToolButton::clicked, this, [this] { SpeedButtonBuyultClick(sSpeedButton2); });
    QObject::connect(sSpeedButton1, &QToolButton::clicked, this, [this] { sSpeedButton1Click(sSpeedButton1); });
    QObject::connect(sSpinEdit1, &QSpinBox::valueChanged, this, [this] { sSpinEdit1Change(sSpinEdit1); });
    Timer1->OnTimer = [this](QObject* Sender) { Timer1Timer(Sender); };
    // Key presses go to the focused grid first, so the form's own keyPressEvent might not see
    // Escape without this filter.
    RYRXDBGrid1->installEventFilter(this);
    // Assigned before FinishCreate and after the controls are built, because FormCreate moves
    // Button1.
    OnCreate = [this](QObject*) { FormCreate(); };
    FinishCreate();
}

// Saving happens here, not on Close, and while the spin box still exists, since FormDestroy reads
// its value.
TK_RyRXDBGridTamEkranF::~TK_RyRXDBGridTamEkranF() {
    FormDestroy();
    Destroying();
}

void TK_RyRXDBGridTamEkranF::FormCreate() {
    SetBorderStyle(vcl::bsNone);
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect();
    SetBounds(0, 0, screen.width(), screen.height());
    // Lies beyond the right edge of any primary screen up to 5000 pixels wide.
    Button1->move(5000, Button1->y());
}

// With class name OrderForm and grid name Grid1 the key is OrderForm_Grid1, stored as
// OrderForm_Grid1_Interval and OrderForm_Grid1_FontSize. Grids with the same name on forms of the
// same class therefore share their settings.
QString TK_RyRXDBGridTamEkranF::SettingsKey() const {
    if (!FGrid) return QString();
    return PlainClassName(FGrid->ParentFormWidget()) + QLatin1Char('_') + FGrid->Name();
}

// The folder is joined without a separator, so it has to end in one. An empty result makes SetGrid
// and FormDestroy skip the file.
QString TK_RyRXDBGridTamEkranF::SettingsFileName() const {
    const QString dir = GridGenelFolder(vcl::ComponentOf(FRyGenel.data()), TGridFolder::Grid);
    return dir.isEmpty() ? QString() : dir + QStringLiteral("GridFullScreen.Ini");
}

// Expects to run once the form is built. A null grid returns before FList exists, which also keeps
// FormDestroy from saving.
void TK_RyRXDBGridTamEkranF::SetGrid(TRYRXDBGrid* grid, vcl::TComponent* genel) {
    FGrid = grid;
    FRyGenel = genel ? genel->AsObject() : nullptr;
    if (!grid) return;
    RYRXDBGrid1->OnGetCellParams = WhileAlive(grid, grid->OnGetCellParams);
    RYRXDBGrid1->SetDataSource(grid->DataSource());
    RYRXDBGrid1->Columns().Assign(grid->Columns());
    RYRXDBGrid1->SetTitleButtons(true);
    RYRXDBGrid1->OnTitleBtnClick = WhileAlive(grid, grid->OnTitleBtnClick);
    RYRXDBGrid1->SetPopupMenu(nullptr);
    RYRXDBGrid1->SetReadOnly(true);
    RYRXDBGrid1->SetRyGenel1(genel);
    if (grid->Ry_SummaryFooter()) RYRXDBGrid1->SetRy_SummaryFooter(true);

    // Created even when no settings file exists yet, so that FormDestroy has a list to write the
    // first one from.
    FList = std::make_unique<rtl::TStringList>();
    const QString key = SettingsKey();
    const QString file = SettingsFileName();
    const int defaultSize =
        RYRXDBGrid1->Columns().Count() > 0 ? RYRXDBGrid1->Columns().Items(0)->DefaultFont().Font.pointSize() : 12;
    int interval = 0, size = defaultSize;
    if (!file.isEmpty() && QFile::exists(file)) {
        try {
            FList->LoadFromFile(file, rtl::TextEncoding::Ansi);
        } catch (const std::exception&) {
            // Drops lines read before the failure, so an unreadable file counts as empty and the
            // defaults apply.
            FList->Clear();
        }
        // A stored 45 becomes 30, and -5 becomes 0.
        interval = std::clamp(IntValue(*FList, key + QStringLiteral("_Interval"), 0), 0, 30);
        size = IntValue(*FList, key + QStringLiteral("_FontSize"), defaultSize);
        if (size <= 0) size = defaultSize;
    }
    {
        // Signals are blocked so that the change handler runs once, through the explicit call
        // below. That call is needed anyway: setting an unchanged value, such as 0, emits no
        // signal.
        const QSignalBlocker block(sSpinEdit1);
        sSpinEdit1->setValue(interval);
    }
    ApplyFontSize(size);
    sSpinEdit1Change(sSpinEdit1);
}

// Sets the size on the grid and on each column, and remembers it in FFontSize for FormDestroy.
// EndUpdate has to follow BeginUpdate on the exception path too, hence the catch and rethrow.
void TK_RyRXDBGridTamEkranF::ApplyFontSize(int Value) {
    TDBGridColumns& columns = RYRXDBGrid1->Columns();
    columns.BeginUpdate();
    try {
        FFontSize = Value;
        QFont gf = RYRXDBGrid1->font();
        gf.setPointSize(Value);
        RYRXDBGrid1->setFont(gf);
        for (TColumn* c : columns) {
            // Changes a copy of the column's font, so its other attributes stay as they were.
            TGridFont f = c->Font();
            f.Font.setPointSize(Value);
            c->SetFont(f);
        }
    } catch (...) {
        columns.EndUpdate();
        throw;
    }
    columns.EndUpdate();
}

// Steps from the first column's default font, not from FFontSize: 10 becomes 11 or 9. The size
// never drops below 1, and a grid without columns is left alone.
void TK_RyRXDBGridTamEkranF::SpeedButtonBuyultClick(QObject* Sender) {
    if (RYRXDBGrid1->Columns().Count() == 0) return;
    const int size = RYRXDBGrid1->Columns().Items(0)->DefaultFont().Font.pointSize();
    ApplyFontSize(Sender == SpeedButtonBuyult ? size + 1 : std::max(1, size - 1));
}

void TK_RyRXDBGridTamEkranF::sSpeedButton1Click(QObject*) {
    Close();
}

namespace {

// Only Escape without modifiers counts; Shift+Escape goes on to normal handling.
bool IsEscape(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    return key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier;
}

} // namespace

void TK_RyRXDBGridTamEkranF::keyPressEvent(QKeyEvent* event) {
    if (IsEscape(event)) {
        Close();
        return;
    }
    vcl::TForm::keyPressEvent(event);
}

bool TK_RyRXDBGridTamEkranF::eventFilter(QObject* watched, QEvent* event) {
    if (watched == RYRXDBGrid1 && IsEscape(event)) {
        Close();
        // Consumes the key, so the grid does not also act on Escape while the form closes.
        return true;
    }
    return vcl::TForm::eventFilter(watched, event);
}

// 5 minutes give 300000 ms, and the maximum of 30 gives 1800000, well within int. At 0 the timer
// is switched off, whatever its interval.
void TK_RyRXDBGridTamEkranF::sSpinEdit1Change(QObject*) {
    const int minutes = sSpinEdit1->value();
    Timer1->SetInterval(minutes * 60000);
    Timer1->SetEnabled(minutes > 0);
}

// Works on the source grid's dataset, which this view shares through the data source, so the
// refresh shows in both grids.
void TK_RyRXDBGridTamEkranF::Timer1Timer(QObject*) {
    TDataSet* ds = FGrid ? FGrid->DataSet() : nullptr;
    if (!ds) return;
    if (auto* q = dynamic_cast<TADQuery*>(ds)) {
        // Copies the parameters before Close and puts their values back before Open, so the query
        // runs again with the same values.
        TParams kept = q->Params();
        q->Close();
        q->Params().AssignValues(kept);
        q->Open();
        return;
    }
    ds->Close();
    ds->Open();
}

// Does nothing when SetGrid never created the list or an earlier call already saved and released
// it.
void TK_RyRXDBGridTamEkranF::FormDestroy() {
    if (!FList) return;
    const QString key = SettingsKey();
    const QString file = SettingsFileName();
    if (key.isEmpty() || file.isEmpty()) return;
    try {
        // The list holds all lines SetGrid loaded, and only this grid's two keys change, so the
        // settings of other grids are written back with them.
        FList->SetValues(key + QStringLiteral("_Interval"), QString::number(sSpinEdit1->value()));
        FList->SetValues(key + QStringLiteral("_FontSize"), QString::number(FFontSize));
        FList->SaveToFile(file, rtl::TextEncoding::Ansi);
    } catch (const std::exception&) {
        // The settings are not kept when the file cannot be written.
    }
    FList.reset();
}

} // namespace data
