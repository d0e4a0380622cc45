/*
 * Shows a total under each numeric grid column, in read-only boxes that the footer creates, places
 * and frees. SetPositionRefresh makes the boxes once the data set is open and its columns have
 * fields, and CloseDataSet frees them again. Data set events arrive through DataSetEvent, which
 * runs the handler found there before and then Calc. Calc reads the records in one pass into the
 * running totals of the boxes, and ShowValues picks from these the one that each box's kind asks
 * for. YHesapalam together with RecordCount tells whether a pass can be skipped, so whatever
 * changes values or kinds must clear YHesapalam first.
 */
#include "data/RySummaryFooter.h"

#include "data/K_RyRXDBGridTamEkranU.h"
#include "data/RYRXDBGrid.h"
#include "data/RyGridGenel.h"
#include "platform/db/Column.h"
#include "platform/db/DataLink.h"
#include "platform/db/DataSet.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/IniFile.h"

#include <QDir>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <exception>

namespace data {

using namespace db;

// The position in this list is the numeric value of TMathType: the popup menu casts its index back
// to a kind, and SetMathType looks up the tooltip by it. Reordering the names without the enum
// would mislabel and misassign kinds.
QStringList SummaryTypeNames() {
    return {QStringLiteral("Hiçbiri"),      QStringLiteral("Toplamı"),  QStringLiteral("Ortalaması"),
            QStringLiteral("Kayıt Sayısı"), QStringLiteral("Maksimum"), QStringLiteral("Minimum")};
}

// ---- footer definitions ----

int TRy_SummaryFooterCollectionItem::Index() const {
    return FCollection ? FCollection->IndexOf(this) : -1;
}

// The duplicate test runs before FName is touched, so a refused name leaves the item as it was.
// Blank names skip the test, so several unnamed items can stand side by side.
void TRy_SummaryFooterCollectionItem::SetFieldName(const QString& value) {
    const QString name = value.trimmed();
    if (name.isEmpty()) {
        FName.clear();
        return;
    }
    if (FCollection && FCollection->DoesNameExist(name))
        throw rtl::Exception(QStringLiteral("\"%1\" adında item mevcuttur.").arg(name));
    FName = name.toUpper();
}

QString TRy_SummaryFooterCollectionItem::DisplayName() const {
    return FName.trimmed().isEmpty() ? QStringLiteral("<.....>") : FName;
}

TRy_SummaryFooterCollectionItem::~TRy_SummaryFooterCollectionItem() {
    // An item deleted directly takes itself out of the owning list, so that the list does not free
    // it a second time.
    FCollection->FItems.Forget(this);
}

TRy_SummaryFooterCollection::~TRy_SummaryFooterCollection() {
    // The items are freed here, while FItems is still a live member, because each item's
    // destructor calls back into it through Forget.
    FItems.Clear();
}

TRy_SummaryFooterCollectionItem* TRy_SummaryFooterCollection::Add() {
    return FItems.Add(std::unique_ptr<TRy_SummaryFooterCollectionItem>(new TRy_SummaryFooterCollectionItem(this)));
}

TRy_SummaryFooterCollectionItem* TRy_SummaryFooterCollection::Insert(int Index) {
    return FItems.Insert(Index,
                         std::unique_ptr<TRy_SummaryFooterCollectionItem>(new TRy_SummaryFooterCollectionItem(this)));
}

int TRy_SummaryFooterCollection::IndexOf(const TRy_SummaryFooterCollectionItem* item) const {
    return FItems.IndexOf(item);
}

bool TRy_SummaryFooterCollection::DoesNameExist(const QString& Name) const {
    for (const auto& item : FItems)
        if (item->FieldName().compare(Name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

TRy_SummaryFooterCollectionItem* TRy_SummaryFooterCollection::FindItem(const QString& AItemName) const {
    // Searched from the end, so of several matches the last one added wins. SetFieldName keeps
    // non-blank names unique, which leaves only blank names to match more than once.
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
        if ((*it)->FieldName().compare(AItemName, Qt::CaseInsensitive) == 0) return it->get();
    return nullptr;
}

// ---- a box ----

// The box's link to its field: any change of the data set lets the box check the display format.
class TRyFooterCalcEdit::Link : public TDataLink {
public:
    explicit Link(TRyFooterCalcEdit* box) : m_box(box) {}
    // The kind of event does not matter: DataLinkChange compares the formats itself and does
    // nothing when they are equal.
    void DataEvent(TDataEvent, qintptr) override { m_box->DataLinkChange(); }

private:
    TRyFooterCalcEdit* m_box;
};

// The box starts without a widget parent and with the kind mtnone. The footer gives it the field
// first and the parent afterwards.
TRyFooterCalcEdit::TRyFooterCalcEdit(TRySummaryFooter* AOwner)
    : QLineEdit(nullptr), vcl::TControl(this, AOwner, nullptr), FRYRXDBGrid(AOwner ? AOwner->Grid() : nullptr),
      FDataLink(std::make_unique<Link>(this)), FButton(new QToolButton(this)) {
    setReadOnly(true);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setFrame(true);
    QFont f = font();
    f.setPointSize(8);
    f.setBold(false);
    f.setItalic(false);
    setFont(f);
    FButton->setCursor(Qt::PointingHandCursor);
    // The button takes no focus, so a click on it does not pull the keyboard focus away from where
    // the user was.
    FButton->setFocusPolicy(Qt::NoFocus);
    FButton->setAutoRaise(true);
    SetShowHint(true);
    SetMathType(mtnone);
    SetTop(0);
}

// The kind is written when the box goes, not at each choice, and only when it differs from the
// default. An exception must not leave a destructor, so a failed write is swallowed.
TRyFooterCalcEdit::~TRyFooterCalcEdit() {
    if (FIniFile && FField && FMathType != VRSMathTypeValue) {
        try {
            FIniFile->WriteInteger(QString(), QStringLiteral("MathType"), int(FMathType));
            FIniFile->UpdateFile();
        } catch (const std::exception&) {
            // The choice is not remembered when the file cannot be written.
        }
    }
    FIniFile.reset();
    // The link holds a plain pointer to this box, so it goes before the rest of the box is taken
    // apart.
    FDataLink.reset();
    Destroying();
}

void TRyFooterCalcEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    // The button is a square with one pixel free around it: in a box 100 wide and 25 high the side
    // is 23 and its left edge is at 76. The floor of 0 covers boxes lower than two pixels.
    const int side = std::max(0, height() - 2);
    FButton->setGeometry(width() - side - 1, 1, side, side);
    // isHidden is asked instead of isVisible, because a button that was not hidden itself still
    // counts as invisible while its box is hidden. With the button hidden, the text gets the whole
    // width.
    setTextMargins(0, 0, FButton->isHidden() ? 0 : side, 0);
    // The room for the text has changed, so whether the value is cut is decided anew.
    ShowValueText();
}

int TRyFooterCalcEdit::TextAreaWidth() const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const QMargins margins = textMargins();
    // The edit keeps two pixels free on either side of its text.
    return contents.width() - margins.left() - margins.right() - 4;
}

void TRyFooterCalcEdit::ShowValueText() {
    const QFontMetrics metrics(font());
    const int room = TextAreaWidth();
    const bool cut = metrics.horizontalAdvance(FValueText) > room;
    // A value cut short shows its beginning and the mark of the cut; the edit would show its end as if whole.
    QString shown = cut ? metrics.elidedText(FValueText, Qt::ElideRight, std::max(0, room)) : FValueText;
    // In a very narrow box the shortened text may come back without the mark, so the mark alone is
    // shown then.
    if (cut && !shown.endsWith(QChar(0x2026))) shown = QString(QChar(0x2026));
    setText(shown);
    // After setText the cursor stands at the end, and a long text would be scrolled to it.
    // Position 0 keeps the beginning in view.
    setCursorPosition(0);
    const QString hint = Hint();
    setToolTip(!cut ? hint : hint.isEmpty() ? FValueText : hint + QLatin1Char('\n') + FValueText);
}

QObject* TRyFooterCalcEdit::FieldObject() const {
    return FField.data();
}

// The images do not follow the enum order: mtnone is 0 in the enum but has image 5. A number
// outside the enum, which the MathType property can cast in, gives -1.
int TRyFooterCalcEdit::ImageIndex() const {
    switch (FMathType) {
    case mtnone:
        return 5;
    case mttoplami:
        return 0;
    case mtortlamasi:
        return 1;
    case mtsayisi:
        return 2;
    case mtmax:
        return 3;
    case mtmin:
        return 4;
    }
    return -1;
}

QString TRyFooterCalcEdit::TypeFileName() const {
    return FIniFile ? FIniFile->FileName() : QString();
}

TMathType TRyFooterCalcEdit::DefaultMathType(const QString& FieldName) const {
    if (!FRYRXDBGrid) return mtnone;
    TRy_SummaryFooterCollection& defs = FRYRXDBGrid->Ry_SummaryFooterMT();
    for (int i = 0; i < defs.Count(); ++i)
        if (defs.Items(i)->FieldName() == FieldName) return defs.Items(i)->MathType();
    return mtnone;
}

namespace {

// Class name of the form that names the footer's type files: the grid's form, or, for the full-screen view,
// the form of the grid shown full screen.
QString TypeFileFormClass(TRYRXDBGrid* grid) {
    QWidget* form = grid ? grid->ParentFormWidget() : nullptr;
    if (auto* full = qobject_cast<TK_RyRXDBGridTamEkranF*>(form); full && full->SourceGrid())
        form = full->SourceGrid()->ParentFormWidget();
    return PlainClassName(form);
}

// The title of the first column that shows the field serves as label. A field without a column
// gives its own name, and no field gives an empty text.
QString LabelOf(TRYRXDBGrid* grid, TField* field) {
    if (grid)
        for (const TColumn* c : grid->Columns())
            if (c->Field() == field) return c->Title().Caption();
    return field ? field->FieldName() : QString();
}

} // namespace

// Binds the box to its field, restores the remembered kind and sets the hint. The file is opened
// only once per box, so a later call with another field keeps the first file.
void TRyFooterCalcEdit::SetField(TField* F) {
    FField = F;
    // Kept as the format last shown, against which DataLinkChange compares.
    if (auto* n = qobject_cast<TNumericField*>(F)) FDisplayFormat = n->DisplayFormat();
    if (F && F->DataSet() && FRYRXDBGrid && FRYRXDBGrid->DataSource())
        FDataLink->SetDataSource(FRYRXDBGrid->DataSource());
    vcl::TComponent* genel = GridDefaultGenel();
    if (!FIniFile && genel && F) {
        const QString dir = GridGenelFolder(genel, TGridFolder::Ini);
        const QString name = TypeFileFormClass(FRYRXDBGrid) + QLatin1Char('_') +
                             (FRYRXDBGrid ? FRYRXDBGrid->Name() : QString()) + QLatin1Char('_') + F->FieldName() +
                             QStringLiteral(".ini");
        // Without a folder, or with a name that is refused, the box works on without a file, and
        // its kind is then not remembered.
        if (!dir.isEmpty() && IsPlainFileName(name)) {
            const QString folder = dir + QStringLiteral("Grid_SummaryFooter/");
            QDir().mkpath(folder);
            FIniFile = std::make_unique<rtl::TIniFile>(folder + name);
            const int stored = FIniFile->ReadInteger(QString(), QStringLiteral("MathType"), -1);
            const TMathType def = DefaultMathType(F->FieldName());
            // -1 stands for no stored kind, and a number past mtmin, such as 7, is no kind at all;
            // both fall back to the default. A default other than mtnone also takes precedence
            // over a valid stored kind. With no default, a stored 2 gives the average.
            if (stored < 0 || stored > int(mtmin) || def != mtnone) {
                VRSMathTypeValue = def;
                SetMathType(def);
            } else {
                SetMathType(TMathType(stored));
            }
        }
    }
    SetHint(LabelOf(FRYRXDBGrid, F));
}

// Changes the kind and the look of the button, not the number shown. ChooseMathType follows it
// with a calculation for that reason.
void TRyFooterCalcEdit::SetMathType(TMathType value) {
    FMathType = value;
    const QStringList names = SummaryTypeNames();
    const auto& images = TRYRXDBGrid::Services().SummaryTypeImage;
    const QPixmap image = images ? images(ImageIndex()) : QPixmap();
    if (image.isNull()) {
        // Without the image list the button still shows where it is.
        FButton->setIcon(QIcon());
        FButton->setText(QStringLiteral("Σ"));
    } else {
        FButton->setText(QString());
        FButton->setIcon(QIcon(image));
        FButton->setIconSize(image.size());
    }
    FButton->setToolTip(GridGenelTranslate(FRYRXDBGrid ? FRYRXDBGrid->RyGenel1() : nullptr, names.value(int(value))));
    // Holds the index of the image really shown, so -1 while the button carries the text sign.
    FButton->setProperty("ImageIndex", image.isNull() ? -1 : ImageIndex());
}

// Formats the value through double, while FValue keeps the full long double. Without a field
// nothing is stored or shown.
void TRyFooterCalcEdit::SetValue(long double x) {
    if (!FField) return;
    FValue = x;
    QString format;
    if (auto* n = qobject_cast<TNumericField*>(FField.data())) format = n->DisplayFormat();
    FValueText = format.isEmpty() ? rtl::FloatToStr(double(x)) : rtl::FormatFloat(format, double(x));
    ShowValueText();
}

// Shows the kept value again when the field's format has changed, for example from two decimals to
// none. No record is read for this.
void TRyFooterCalcEdit::DataLinkChange() {
    if (IsDestroying() || !FField) return;
    if (FField->DisplayFormat() != FDisplayFormat) {
        // Remembered before the value is shown, so that the next event finds equal formats and
        // stops.
        FDisplayFormat = FField->DisplayFormat();
        SetValue(FValue);
    }
}

// ---- the footer ----

TRySummaryFooter::TRySummaryFooter(TRYRXDBGrid* AOwner)
    : vcl::TPanel(AOwner, AOwner), FRYRXDBGrid(AOwner),
      OldAfterOpen([this](const TDataSetNotifyEvent& kept, TDataSet* ds) { DataSetEvent(ds, kept, true); }),
      OldAfterPost([this](const TDataSetNotifyEvent& kept, TDataSet* ds) { DataSetEvent(ds, kept, true); }),
      OldAfterDelete([this](const TDataSetNotifyEvent& kept, TDataSet* ds) { DataSetEvent(ds, kept, true); }),
      OldAfterClose([this](const TDataSetNotifyEvent& kept, TDataSet* ds) { DataSetEvent(ds, kept, false); }),
      OldAfterRefresh([this](const TDataSetNotifyEvent& kept, TDataSet* ds) { DataSetEvent(ds, kept, true); }) {
    SetHeight(25);
    SetColor(QColor(230, 230, 230));
    SetAlign(vcl::alBottom);
    SetBevelOuter(vcl::bvNone);
    HookDataSet();
}

TRySummaryFooter::~TRySummaryFooter() {
    // Unhooked first, so that no data set event reaches a footer whose boxes are already being
    // freed.
    UnhookDataSet();
    CloseDataSet();
    Destroying();
}

void TRySummaryFooter::DataSetEvent(TDataSet* ds, const TDataSetNotifyEvent& Kept, bool Invalidates) {
    // The kept handler is code from outside and may free this footer. The guarded pointer on the
    // stack tells whether members may still be touched.
    const QPointer<TRySummaryFooter> self(this);
    if (Kept) Kept(ds);
    if (!self) return;
    if (Invalidates) YHesapalam = false;
    Calc();
}

void TRySummaryFooter::HookDataSet() {
    // Old links are taken out first, so that a repeated call, or a change of data set, leaves one
    // link in each event and not a chain.
    UnhookDataSet();
    DataSet = FRYRXDBGrid ? FRYRXDBGrid->DataSet() : nullptr;
    if (!DataSet) return;
    OldAfterOpen.Link(DataSet, DataSet->AfterOpen);
    OldAfterPost.Link(DataSet, DataSet->AfterPost);
    OldAfterDelete.Link(DataSet, DataSet->AfterDelete);
    OldAfterClose.Link(DataSet, DataSet->AfterClose);
    OldAfterRefresh.Link(DataSet, DataSet->AfterRefresh);
}

void TRySummaryFooter::UnhookDataSet() {
    for (TEventLink<TDataSet*>* link :
         {&OldAfterOpen, &OldAfterPost, &OldAfterDelete, &OldAfterClose, &OldAfterRefresh})
        link->Unlink();
    DataSet = nullptr;
}

// Clearing YHesapalam makes the next boxes compute even when the data set comes back with the same
// record count.
void TRySummaryFooter::CloseDataSet() {
    RecordCount = 0;
    YHesapalam = false;
    while (!CalcEditList.empty()) {
        TRyFooterCalcEdit* box = CalcEditList.back();
        // Taken off the list before it is freed, so the list holds no dead box while the
        // destructor writes the kind file.
        CalcEditList.pop_back();
        delete box;
    }
}

// With the footer enabled each numeric column gets a box. Otherwise only fields named in the
// definitions do. The grid must exist, which the caller has checked.
bool TRySummaryFooter::IsFieldSummed(const QString& FieldName) const {
    if (FRYRXDBGrid->Ry_SummaryFooterEnabled()) return true;
    return FRYRXDBGrid->Ry_SummaryFooterMT().FindItem(FieldName.toUpper()) != nullptr;
}

void TRySummaryFooter::SetPositionRefresh() {
    // Columns have fields only while the data set is open.
    if (!FRYRXDBGrid || !FRYRXDBGrid->DataSet() || !FRYRXDBGrid->DataSet()->Active()) return;
    bool created = false;
    for (TColumn* c : FRYRXDBGrid->Columns()) {
        auto* field = qobject_cast<TNumericField*>(c->Field());
        if (!field || !IsFieldSummed(field->FieldName())) continue;
        TRyFooterCalcEdit* box = nullptr;
        // Boxes are matched by the field object and not by name, so a second call reuses them and
        // only places them again.
        for (TRyFooterCalcEdit* b : CalcEditList)
            if (b->Field() == field) {
                box = b;
                break;
            }
        if (!box) {
            box = new TRyFooterCalcEdit(this);
            box->SetField(field);
            // Hidden before it gets its parent, so it does not appear at a wrong place. PlaceEdit
            // shows it once its position is known.
            box->hide();
            box->SetParent(this);
            // The connection ends with the button, which belongs to the box, so the plain pointer
            // in the handler does not outlive its box. When the footer is not enabled, the button
            // is hidden and the user cannot change the kind.
            if (FRYRXDBGrid->Ry_SummaryFooterEnabled())
                QObject::connect(box->Button(), &QToolButton::clicked, this, [this, box] { SummaryButtonClick(box); });
            else
                box->Button()->hide();
            CalcEditList.push_back(box);
            created = true;
        }
        PlaceEdit(box);
    }
    if (created && TRYRXDBGrid::Services().StyleMenu) TRYRXDBGrid::Services().StyleMenu(this);
    // New boxes (after the data set was opened again) show their remembered kinds' values at once.
    if (created) {
        YHesapalam = false;
        Calc();
    }
}

void TRySummaryFooter::PlaceEdit(TRyFooterCalcEdit* box) {
    int column = -1;
    for (TColumn* c : FRYRXDBGrid->Columns())
        if (c->Field() == box->Field()) {
            column = c->Index();
            break;
        }
    int x = 0, w = 0;
    // A field without a column, or a column for which the grid gives no span, has no place to
    // stand under, so its box is hidden and not freed.
    if (column < 0 || !FRYRXDBGrid->ColumnSpan(column, &x, &w)) {
        box->hide();
        return;
    }
    // The footer spans the grid's client part; the box takes its column's place less the grid line.
    box->setGeometry(x - this->x(), 0, std::max(0, w - 1), height());
    box->show();
}

// Sets totals and texts back to zero before a pass. On an empty data set this zero is what stays
// on view, since ShowValues returns early there.
void TRySummaryFooter::ResetValues() {
    RecordCount = 0;
    for (TRyFooterCalcEdit* box : CalcEditList) {
        box->FValueText.clear();
        box->clear();
        box->Toplam = box->Sayisi = box->Max = box->Min = 0;
        box->MinHesaplama = false;
        box->MaxHesaplama = false;
        box->SetValue(0);
    }
}

// The calculation sits in a lambda called at once, so each of its early returns still leads to
// ShowValues.
void TRySummaryFooter::Calc() {
    if (DataSet && FRYRXDBGrid && FRYRXDBGrid->Ry_SummaryFooter())
        [&] {
            ControlsDisabled = DataSet->ControlsDisabled();
            // Nothing is read while controls are disabled, so a bulk load does not cost a full
            // pass for each posted record. Stale values stay marked and are computed by a later
            // call.
            if (ControlsDisabled) return;
            bool any = false;
            for (TRyFooterCalcEdit* box : CalcEditList)
                any = any || box->MathType() != mtnone;
            // With no kind chosen in any box the records are not read at all.
            if (!any) return;
            const int count = DataSet->RecordCount();
            // The count alone misses an edited value, so YHesapalam must hold too. It is cleared
            // after open, post, delete and refresh.
            if (count == RecordCount && YHesapalam) return;
            ResetValues();
            if (count > 0) {
                // Each record is read in place: the current record, its edits and the scroll events stay as
                // they are.
                // Boxes that show nothing are not computed (a later choice of kind computes them again).
                std::vector<std::pair<TRyFooterCalcEdit*, TField*>> boxes;
                for (TRyFooterCalcEdit* box : CalcEditList)
                    if (box->Field() && box->MathType() != mtnone) boxes.emplace_back(box, box->Field());
                for (int i = 0; i < count; ++i) {
                    DataSet->ReadRecord(i, [&] {
                        for (auto& [box, field] : boxes) {
                            // Counted before the null test, so empty records take part in the
                            // count and in the divisor of the average: 10, null and 20 give 30 / 3
                            // = 10.
                            box->Sayisi += 1;
                            if (field->IsNull()) continue;
                            const long double v = field->AsFloat();
                            box->Toplam += v;
                            // The flag marks the first value, because Max starts at 0. For -5 and
                            // -3 the result is -3, while a comparison with the starting 0 would
                            // leave 0. The minimum works the same way.
                            if (!box->MaxHesaplama || box->Max < v) {
                                box->Max = v;
                                box->MaxHesaplama = true;
                            }
                            if (!box->MinHesaplama || box->Min > v) {
                                box->Min = v;
                                box->MinHesaplama = true;
                            }
                        }
                    });
                }
            }
            RecordCount = count;
            YHesapalam = true;
        }();
    ShowValues();
}

void TRySummaryFooter::ShowValues() {
    // Without records, or with the data set closed, the boxes keep the text they have.
    if (!DataSet || !DataSet->Active() || DataSet->RecordCount() == 0) return;
    for (TRyFooterCalcEdit* box : CalcEditList) {
        box->MinHesaplama = false;
        box->MaxHesaplama = false;
        switch (box->MathType()) {
        case mtnone:
            box->SetValue(0);
            break;
        case mttoplami:
            box->SetValue(box->Toplam);
            break;
        case mtortlamasi:
            // Avoids a division by zero for a box that has not been counted.
            if (box->Sayisi > 0) box->SetValue(box->Toplam / box->Sayisi);
            break;
        case mtsayisi:
            box->SetValue(box->Sayisi);
            break;
        case mtmax:
            box->SetValue(box->Max);
            break;
        case mtmin:
            box->SetValue(box->Min);
            break;
        }
    }
}

// Hands the click to the shared list when one is registered, and otherwise builds a menu whose
// item i stands for TMathType(i).
void TRySummaryFooter::SummaryButtonClick(TRyFooterCalcEdit* box) {
    if (!FRYRXDBGrid || !FRYRXDBGrid->Ry_SummaryFooterEnabled()) return;
    if (TRYRXDBGrid::Services().ShowSummaryTypeList) {
        TRYRXDBGrid::Services().ShowSummaryTypeList(FRYRXDBGrid, box);
        return;
    }
    // Without the shared menu form a plain list opens under the box.
    auto* menu = new QMenu(box);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QStringList names = SummaryTypeNames();
    for (int i = 0; i < names.size(); ++i) {
        QAction* a = menu->addAction(GridGenelTranslate(FRYRXDBGrid->RyGenel1(), names[i]));
        a->setCheckable(true);
        a->setChecked(i == int(box->MathType()));
        // The box may be freed while its menu is open, for example when the data set closes, so
        // the choice is taken only if the box still lives.
        QObject::connect(a, &QAction::triggered, this, [this, box = QPointer<TRyFooterCalcEdit>(box), i] {
            if (box) ChooseMathType(box, TMathType(i));
        });
    }
    menu->popup(box->mapToGlobal(QPoint(0, box->height())));
}

void TRySummaryFooter::ChooseMathType(TRyFooterCalcEdit* box, TMathType type) {
    box->SetMathType(type);
    // The last pass skipped boxes with the kind mtnone, so a box that leaves that kind has no
    // totals yet. The records must be read again although the data is unchanged.
    YHesapalam = false;
    Calc();
}

} // namespace data
