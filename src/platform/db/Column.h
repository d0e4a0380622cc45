#pragma once

#include "platform/db/ColumnTitle.h"
#include "platform/db/DBGridTypes.h"
#include "platform/vcl/Types.h"

#include <QObject>
#include <QStringList>

namespace db {

class TDBGrid;
class TDBGridColumns;
class TField;

class TColumn : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString FieldName READ FieldName WRITE SetFieldName)
    Q_PROPERTY(int Index READ Index WRITE SetIndex)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(int DropDownRows READ DropDownRows WRITE SetDropDownRows)
public:
    ~TColumn() override;
    TDBGridColumns* Collection() const { return m_collection; }
    TDBGrid* Grid() const;
    int Index() const;
    void SetIndex(int value);

    const QString& FieldName() const { return m_fieldName; }
    void SetFieldName(const QString& value);
    // The field of that name in the grid's data set; nullptr without one.
    TField* Field() const;

    // Without an own width: the field's display width in average characters (at least the title's width).
    int Width() const;
    void SetWidth(int value);
    bool Visible() const { return m_visible; }
    void SetVisible(bool value);
    vcl::TColor Color() const { return m_color; }
    void SetColor(vcl::TColor value);
    // The own font, else the grid's (the default font).
    const TGridFont& Font() const;
    void SetFont(const TGridFont& value);
    TGridFont DefaultFont() const;
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value);
    TColumnButtonStyle ButtonStyle() const { return m_buttonStyle; }
    void SetButtonStyle(TColumnButtonStyle value) { m_buttonStyle = value; }
    int DropDownRows() const { return m_dropDownRows; }
    void SetDropDownRows(int value) { m_dropDownRows = value; }
    // The own alignment, else right for numeric fields and left for the others.
    vcl::TAlignment Alignment() const;
    void SetAlignment(vcl::TAlignment value);
    QStringList PickList;
    TColumnTitle& Title() { return m_title; }
    const TColumnTitle& Title() const { return m_title; }

    void Assign(const TColumn& source);

private:
    friend class TDBGridColumns;
    friend class TColumnTitle;
    friend class TDBGrid;
    explicit TColumn(TDBGridColumns* collection);
    void Changed(bool layout);

    TDBGridColumns* m_collection;
    QString m_fieldName;
    int m_width = 0;
    bool m_visible = true;
    vcl::TColor m_color = vcl::clWindow;
    mutable TGridFont m_font;
    bool m_fontAssigned = false;
    bool m_readOnly = false;
    TColumnButtonStyle m_buttonStyle = cbsAuto;
    int m_dropDownRows = 7;
    vcl::TAlignment m_alignment = vcl::taLeftJustify;
    bool m_alignmentAssigned = false;
    TColumnTitle m_title;
};

} // namespace db
