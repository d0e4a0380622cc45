#pragma once
// The calculator edit: a number edit that keeps its value apart from its text. Out of editing it shows the
// value in its display format; while editing, the plain number (or the display format when it formats while
// editing), with all its decimal places when they are always shown.

#include "platform/vcl/StdCtrls.h"

namespace vcl {

class TJvCustomCalcEdit : public TEdit {
    Q_OBJECT
    Q_PROPERTY(double Value READ Value WRITE SetValue)
    Q_PROPERTY(int DecimalPlaces READ DecimalPlaces WRITE SetDecimalPlaces)
    Q_PROPERTY(QString DisplayFormat READ DisplayFormat WRITE SetDisplayFormat)
    Q_PROPERTY(bool DecimalPlacesAlwaysShown READ DecimalPlacesAlwaysShown WRITE SetDecimalPlacesAlwaysShown)
    Q_PROPERTY(bool FormatOnEditing READ FormatOnEditing WRITE SetFormatOnEditing)
public:
    explicit TJvCustomCalcEdit(TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TJvCustomCalcEdit() override;

    // The value typed or set, rounded to the decimal places. It is kept as an Extended: whole numbers up to
    // 19 digits and decimals up to 18 significant digits stay exact.
    double Value() const { return double(m_value); }
    void SetValue(double value);
    int DecimalPlaces() const { return m_decimals; }
    void SetDecimalPlaces(int value);
    // A FormatFloat pattern (",0.##"); empty shows the plain number.
    QString DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const QString& value);
    // Every decimal place shows, zeros too.
    bool DecimalPlacesAlwaysShown() const { return m_alwaysShown; }
    void SetDecimalPlacesAlwaysShown(bool value);
    bool FormatOnEditing() const { return m_formatOnEditing; }
    void SetFormatOnEditing(bool value);

    // The text shown out of editing, and while editing.
    QString DisplayText() const;
    QString EditText() const;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // A typed or set text gives the value its number (0 for what does not read) before OnChange runs.
    void Change() override;

private:
    class Grouper;
    long double Rounded(long double value) const;
    // The text follows the value (edit text while the edit has the focus).
    void UpdateText();
    // `text` with the digits of its whole part grouped as the display format groups them; `cursor` stays
    // after the same characters.
    QString Regrouped(const QString& text, int& cursor) const;
    long double m_value = 0;
    int m_decimals = 2;
    QString m_displayFormat = QStringLiteral(",0.##");
    bool m_alwaysShown = false;
    bool m_formatOnEditing = false;
    bool m_editing = false;
    bool m_updating = false;
};

class TJvCalcEdit : public TJvCustomCalcEdit {
    Q_OBJECT
public:
    using TJvCustomCalcEdit::TJvCustomCalcEdit;
};

} // namespace vcl
