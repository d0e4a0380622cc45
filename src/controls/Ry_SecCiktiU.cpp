/*
 * Lets the user pick fields of a grid's data set and previews them as a list report.
 * ShowSeciliCiktiDialog hands the grid to a form on the stack, FormShow fills the left list and
 * derives the fields' display widths from the grid, the four arrow buttons move names between the
 * two lists, and BitBtn2Click builds the report from the right list. Grid and RyGenel have to be
 * set before the form is shown, because FormShow reads both. The order of the names in the right
 * list is the order in which the report receives them.
 */
#include "controls/Ry_SecCiktiU.h"

#include "controls/DBGCustomize.h"
#include "controls/RYDG_TabOrderU.h"
#include "controls/RYFormHeader.h"
#include "general/RyGenelU.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/report/ListReport.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/StdCtrls.h"

#include <QFontMetrics>
#include <QScreen>
#include <memory>

using namespace data;

namespace controls {

namespace {

// Answers nullptr for a missing grid, a grid without a data source and a source without a data
// set, so callers need one test for all three.
db::TDataSet* DataSetOf(const TRYRXDBGrid* grid) {
    return grid && grid->DataSource() ? grid->DataSource()->DataSet() : nullptr;
}

// Enables the data set's controls again when the scope ends, also on an exception.
struct ControlsDisabled {
    db::TDataSet* ds;
    // The data set must not be null: both the constructor and the destructor use it unchecked.
    explicit ControlsDisabled(db::TDataSet* d) : ds(d) { ds->DisableControls(); }
    ~ControlsDisabled() { ds->EnableControls(); }
    // A copy would call EnableControls a second time for a single DisableControls, so copying is
    // ruled out.
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;
};

} // namespace

TRy_SecCiktiF::TRy_SecCiktiF(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
    SetName(QStringLiteral("Ry_SecCiktiF"));
    resize(460, 400);
    RyFormHeader1 = new TRYFormHeader(this, this);
    RyFormHeader1->SetName(QStringLiteral("RyFormHeader1"));
    RyFormHeader1->SetTitle(QStringLiteral("Seçili Çıktı"));
    RyFormHeader1->SetBounds(0, 0, 460, 44);
    // Everything below the header is placed relative to this value, so a different header height
    // shifts the whole body together.
    const int top = RyFormHeader1->Height() + 8;
    auto label = [this](const QString& name, const QString& caption, const QRect& r) {
        auto* l = new vcl::TLabel(this, this);
        l->SetName(name);
        l->SetCaption(caption);
        l->SetBounds(r.x(), r.y(), r.width(), r.height());
        return l;
    };
    SrcLabel = label(QStringLiteral("SrcLabel"), QStringLiteral("Mevcut Alanlar"), {8, top, 180, 18});
    DstLabel = label(QStringLiteral("DstLabel"), QStringLiteral("Seçilen alanlar"), {272, top, 180, 18});
    auto list = [this, top](const QString& name, int left) {
        auto* l = new vcl::TListBox(this, this);
        l->SetName(name);
        // Several names can be marked at once, and one click on ">" or "<" then moves them
        // together.
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        l->SetBounds(left, top + 20, 180, 240);
        return l;
    };
    SrcList = list(QStringLiteral("SrcList"), 8);
    DstList = list(QStringLiteral("DstList"), 272);
    auto button = [this, top](const QString& name, const QString& caption, const QString& hint, int y) {
        auto* b = new vcl::TButton(this, this);
        b->SetName(name);
        b->SetCaption(caption);
        b->SetHint(hint);
        b->SetBounds(212, top + y, 36, 26);
        return b;
    };
    IncludeBtn =
        button(QStringLiteral("IncludeBtn"), QStringLiteral(">"), QStringLiteral("Seçili alanı sağ tarafa aktar"), 60);
    IncAllBtn =
        button(QStringLiteral("IncAllBtn"), QStringLiteral(">>"), QStringLiteral("Tüm kayıtları sağ tarafa aktar"), 92);
    ExcludeBtn =
        button(QStringLiteral("ExcludeBtn"), QStringLiteral("<"), QStringLiteral("Seçili alanı sol tarafa aktar"), 140);
    ExAllBtn =
        button(QStringLiteral("ExAllBtn"), QStringLiteral("<<"), QStringLiteral("Tüm kayıtları sol tarafa aktar"), 172);
    Label1 = label(QStringLiteral("Label1"),
                   QStringLiteral("  Not Alan Uzunlukları, Tabloda ayarlanan uzunluktan \r\n  otomatik olarak alınır."),
                   {8, top + 266, 444, 34});
    auto bitBtn = [this, top](const QString& name, const QString& caption, int left) {
        auto* b = new vcl::TBitBtn(this, this);
        b->SetName(name);
        b->SetCaption(caption);
        b->SetBounds(left, top + 306, 100, 28);
        return b;
    };
    BitBtn2 = bitBtn(QStringLiteral("BitBtn2"), QStringLiteral("Ön İzleme"), 244);
    BitBtn1 = bitBtn(QStringLiteral("BitBtn1"), QStringLiteral("Kapat"), 352);
    BitBtn1->SetModalResult(vcl::mrCancel);
    BitBtn1->SetCancel(true); // Esc closes the form
    // Replaces the provisional height of 400. With a header of 44 pixels, top is 52 and the form
    // becomes 52 + 344 = 396 high, 10 pixels below the bottom buttons.
    resize(460, top + 344);

    IncludeBtn->OnClick = [this](QObject* s) { IncludeBtnClick(s); };
    IncAllBtn->OnClick = [this](QObject* s) { IncAllBtnClick(s); };
    ExcludeBtn->OnClick = [this](QObject* s) { ExcludeBtnClick(s); };
    ExAllBtn->OnClick = [this](QObject* s) { ExcAllBtnClick(s); };
    BitBtn2->OnClick = [this](QObject* s) { BitBtn2Click(s); };
    OnShow = [this](QObject* s) { FormShow(s); };
    FinishCreate();
}

TRy_SecCiktiF::~TRy_SecCiktiF() {
    Destroying();
}

void TRy_SecCiktiF::FormShow(QObject*) {
    if (RyGenel) RyGenel->ControlDilYukle(this);
    // The main form's caption; without one the dialog's own title.
    const vcl::TForm* main = vcl::ApplicationMainForm();
    SetCaption(main ? main->Caption() : RyFormHeader1->Title());
    // Both lists start afresh on every show, so an earlier choice is not kept if the same form is
    // shown again.
    SrcList->clear();
    DstList->clear();
    if (db::TDataSet* ds = DataSetOf(Grid)) {
        for (int i = 0; i < ds->FieldCount(); ++i)
            SrcList->addItem(ds->Fields()[i]->FieldName());
        // The report takes each field's width from the width of its first column in the grid.
        const QFontMetrics metrics(Grid->font());
        // The average is a divisor below; the lower bound of 1 rules out a division by zero.
        const int average = std::max(1, metrics.averageCharWidth());
        QStringList seen;
        for (const db::TColumn* c : Grid->Columns()) {
            if (seen.contains(c->FieldName())) continue;
            seen << c->FieldName();
            // Turns pixels into characters: 3 pixels come off and half a character is added, so
            // that the integer division rounds to the nearest. With a width of 100 and an average
            // of 7 this is (100 + 3 - 3) / 7 = 14. A very narrow column can give a negative
            // result, which becomes 0. Columns whose field is not in the data set are skipped. The
            // width is written to the data set's own field, so it outlasts the dialog.
            if (db::TField* f = ds->FindField(c->FieldName()))
                f->SetDisplayWidth(std::max(0, (c->Width() + average / 2 - 3) / average));
        }
    }
    // An empty list has no row 0 to make current.
    if (SrcList->count() > 0) SrcList->setCurrentRow(0);
    SeTsButtons();
}

// All four arrow buttons come through here, because any move can empty one list or fill the other
// and the buttons must follow.
void TRy_SecCiktiF::MoveItems(vcl::TListBox* from, vcl::TListBox* to, bool all) {
    MoveListItems(from, to, all);
    SeTsButtons();
}

void TRy_SecCiktiF::IncludeBtnClick(QObject*) {
    MoveItems(SrcList, DstList, false);
}

void TRy_SecCiktiF::ExcludeBtnClick(QObject*) {
    MoveItems(DstList, SrcList, false);
}

void TRy_SecCiktiF::IncAllBtnClick(QObject*) {
    MoveItems(SrcList, DstList, true);
}

void TRy_SecCiktiF::ExcAllBtnClick(QObject*) {
    MoveItems(DstList, SrcList, true);
}

// Goes by the number of items, not by the selection, so ">" stays enabled while nothing on the
// left is marked.
void TRy_SecCiktiF::SeTsButtons() {
    IncludeBtn->SetEnabled(SrcList->count() > 0);
    IncAllBtn->SetEnabled(SrcList->count() > 0);
    ExcludeBtn->SetEnabled(DstList->count() > 0);
    ExAllBtn->SetEnabled(DstList->count() > 0);
}

void TRy_SecCiktiF::BitBtn2Click(QObject*) {
    if (DstList->count() == 0) {
        // The grid's own component supplies the translated message, otherwise the default one;
        // with neither, the click ends without a message. The dialog stays open in each case.
        general::TRyGenelCmp* g = RyGenel ? RyGenel.data() : general::DefaultGenelCmp();
        if (g) g->MesajBilgi(g->_(QStringLiteral("Seçili çıktı için en az 1 alan seçilmelidir")));
        return;
    }
    db::TDataSet* ds = DataSetOf(Grid);
    if (!ds) return;
    QStringList fields;
    for (int i = 0; i < DstList->count(); ++i)
        fields << DstList->item(i)->text();
    // PreviewModal runs inside this scope, so the controls stay disabled until the preview is
    // closed. The report is declared later and therefore destroyed first, before the controls are
    // enabled again.
    const ControlsDisabled disabled(ds);
    const std::unique_ptr<report::TQRListReport> list =
        report::CreateListReport(ds, fields, QStringLiteral("Liste"), 8);
    list->PreviewModal(this);
}

void ShowSeciliCiktiDialog(TRYRXDBGrid* Grid) {
    if (!Grid || !Grid->DataSource()) return;
    // Without an owner, the form lives only for this call; ShowModal has to return before it is
    // destroyed.
    TRy_SecCiktiF form;
    form.RyGenel = GridGenelOf(Grid);
    form.Grid = Grid;
    // The dialog opens over its grid's window.
    if (const QScreen* screen = Grid->window()->screen())
        form.move(
            report::PlaceOver(Grid->window()->frameGeometry(), form.frameGeometry().size(), screen->availableGeometry())
                .topLeft());
    form.ShowModal();
}

} // namespace controls
