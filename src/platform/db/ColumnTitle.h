/*
 * Describes the title of one grid column, with caption and font each kept beside a flag that tells
 * an assigned value from one worked out on demand.
 */
#pragma once

#include "platform/db/DBGridTypes.h"
#include "platform/vcl/Types.h"

#include <QString>

namespace db {

class TColumn;

class TColumnTitle {
public:
    // The own caption, else the field's display label, else the FieldName.
    QString Caption() const;
    void SetCaption(const QString& value);
    bool CaptionAssigned() const { return m_captionAssigned; }
    const TGridFont& Font() const;
    void SetFont(const TGridFont& value);
    vcl::TColor Color() const { return m_color; }
    void SetColor(vcl::TColor value);
    vcl::TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(vcl::TAlignment value);

private:
    friend class TColumn;
    explicit TColumnTitle(TColumn* column) : m_column(column) {}
    // Not owned: the title is itself a member of this column.
    TColumn* m_column;
    QString m_caption;
    bool m_captionAssigned = false;
    // Mutable because the const Font() stores the grid's font here while none is assigned.
    mutable TGridFont m_font;
    bool m_fontAssigned = false;
    vcl::TColor m_color = vcl::clBtnFace;
    vcl::TAlignment m_alignment = vcl::taLeftJustify;
};

} // namespace db
