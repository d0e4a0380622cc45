/*
 * Holds one grid column's settings and works out those not set: width, font and alignment fall
 * back to the field or the grid. Setters store the value and most report it to the collection
 * through Changed, with true when the layout must be redone and false when a repaint is enough.
 * Without a collection, Grid is nullptr, Index is -1 and Changed does nothing.
 */
#include "platform/db/Column.h"
#include "platform/db/DBGrid.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"

#include <QFontMetrics>
#include <algorithm>

namespace db {

namespace {

// A column with no field and no width of its own.
constexpr int kDefaultColumnWidth = 64;

bool IsNumericField(const TField* f) {
    switch (f->DataType()) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftAutoInc:
    case TFieldType::ftLargeint:
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd:
        return true;
    default:
        return false;
    }
}

} // namespace

TColumn::TColumn(TDBGridColumns* collection) : m_collection(collection), m_title(this) {}

TColumn::~TColumn() = default;

TDBGrid* TColumn::Grid() const {
    return m_collection ? m_collection->Grid() : nullptr;
}

int TColumn::Index() const {
    return m_collection ? m_collection->IndexOf(this) : -1;
}

void TColumn::SetIndex(int value) {
    if (m_collection) m_collection->Move(Index(), value);
}

void TColumn::SetFieldName(const QString& value) {
    if (value == m_fieldName) return;
    m_fieldName = value;
    Changed(true);
}

TField* TColumn::Field() const {
    TDBGrid* g = Grid();
    TDataSet* ds = g ? g->DataSet() : nullptr;
    if (!ds || m_fieldName.isEmpty()) return nullptr;
    return ds->FindField(m_fieldName);
}

int TColumn::Width() const {
    if (m_width > 0) return m_width;
    const QFontMetrics fm(Font().Font);
    int w = kDefaultColumnWidth;
    // With a display width of 10, an average character of 7 and a caption 90 wide, the field asks
    // for 10 * 7 + 4 = 74 and the title for 90 + 4 = 94, so the width is 94.
    if (TField* f = Field()) w = f->DisplayWidth() * fm.averageCharWidth() + 4;
    const QFontMetrics tm(m_title.Font().Font);
    return std::max(w, tm.horizontalAdvance(m_title.Caption()) + 4);
}

void TColumn::SetWidth(int value) {
    if (value == m_width) return;
    m_width = value;
    Changed(true);
}

void TColumn::SetVisible(bool value) {
    if (value == m_visible) return;
    m_visible = value;
    Changed(true);
}

void TColumn::SetColor(vcl::TColor value) {
    m_color = value;
    Changed(false);
}

const TGridFont& TColumn::Font() const {
    // Taken afresh on each call until a font is assigned, so a change of the grid's font shows
    // through. The returned reference is to m_font and changes with it.
    if (!m_fontAssigned) m_font = DefaultFont();
    return m_font;
}

void TColumn::SetFont(const TGridFont& value) {
    m_font = value;
    m_fontAssigned = true;
    // A font counts as layout because Width measures with it.
    Changed(true);
}

TGridFont TColumn::DefaultFont() const {
    TGridFont f;
    if (TDBGrid* g = Grid()) f.Font = g->font();
    return f;
}

void TColumn::SetReadOnly(bool value) {
    m_readOnly = value;
    Changed(false);
}

vcl::TAlignment TColumn::Alignment() const {
    if (m_alignmentAssigned) return m_alignment;
    const TField* f = Field();
    return f && IsNumericField(f) ? vcl::taRightJustify : vcl::taLeftJustify;
}

void TColumn::SetAlignment(vcl::TAlignment value) {
    m_alignment = value;
    m_alignmentAssigned = true;
    Changed(false);
}

void TColumn::Assign(const TColumn& source) {
    // The bracket lets the collection take the whole copy as one change.
    if (m_collection) m_collection->BeginUpdate();
    m_fieldName = source.m_fieldName;
    // A source without an own width passes on the one it computes, so this column then has an own
    // width and no longer follows its field.
    m_width = source.m_width > 0 ? source.m_width : source.Width();
    m_visible = source.m_visible;
    m_color = source.m_color;
    m_font = source.m_font;
    m_fontAssigned = source.m_fontAssigned;
    m_readOnly = source.m_readOnly;
    m_buttonStyle = source.m_buttonStyle;
    m_dropDownRows = source.m_dropDownRows;
    m_alignment = source.m_alignment;
    m_alignmentAssigned = source.m_alignmentAssigned;
    PickList = source.PickList;
    m_title.m_caption = source.m_title.m_caption;
    m_title.m_captionAssigned = source.m_title.m_captionAssigned;
    m_title.m_font = source.m_title.m_font;
    m_title.m_fontAssigned = source.m_title.m_fontAssigned;
    m_title.m_color = source.m_title.m_color;
    m_title.m_alignment = source.m_title.m_alignment;
    Changed(true);
    if (m_collection) m_collection->EndUpdate();
}

void TColumn::Changed(bool layout) {
    if (m_collection) m_collection->Changed(layout);
}

} // namespace db
