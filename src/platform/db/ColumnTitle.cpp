/*
 * Gives a column's title its caption and font, falling back to the field, the FieldName or the
 * grid's font, and tells the column of changes.
 */
#include "platform/db/ColumnTitle.h"
#include "platform/db/Column.h"
#include "platform/db/Fields.h"

namespace db {

QString TColumnTitle::Caption() const {
    if (m_captionAssigned) return m_caption;
    if (TField* f = m_column->Field()) return f->DisplayLabel();
    return m_column->FieldName();
}

void TColumnTitle::SetCaption(const QString& value) {
    m_caption = value;
    m_captionAssigned = true;
    m_column->Changed(false);
}

const TGridFont& TColumnTitle::Font() const {
    // Refreshed on each call until a font is assigned, so the title follows the grid's font.
    if (!m_fontAssigned) m_font = m_column->DefaultFont();
    return m_font;
}

void TColumnTitle::SetFont(const TGridFont& value) {
    m_font = value;
    m_fontAssigned = true;
    m_column->Changed(true);
}

void TColumnTitle::SetColor(vcl::TColor value) {
    m_color = value;
    m_column->Changed(false);
}

void TColumnTitle::SetAlignment(vcl::TAlignment value) {
    m_alignment = value;
    m_column->Changed(false);
}

} // namespace db
