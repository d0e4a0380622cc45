#include "platform/vcl/BaseEdits.h"

#include "platform/rtl/Convert.h"
#include "platform/rtl/FormatSettings.h"

#include <QFocusEvent>
#include <cmath>

namespace vcl {

TJvCustomCalcEdit::TJvCustomCalcEdit(TComponent* AOwner, QWidget* parent) : TEdit(AOwner, parent) {
    setAlignment(Qt::AlignRight);
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { TextChanged(text); });
    UpdateText();
}

TJvCustomCalcEdit::~TJvCustomCalcEdit() = default;

long double TJvCustomCalcEdit::Rounded(long double value) const {
    const long double scale = std::pow(10.0L, m_decimals);
    return std::round(value * scale) / scale;
}

void TJvCustomCalcEdit::SetValue(double value) {
    m_value = Rounded(value);
    UpdateText();
}

void TJvCustomCalcEdit::SetDecimalPlaces(int value) {
    m_decimals = std::clamp(value, 0, 18);
    m_value = Rounded(m_value);
    UpdateText();
}

void TJvCustomCalcEdit::SetDisplayFormat(const QString& value) {
    m_displayFormat = value;
    UpdateText();
}

void TJvCustomCalcEdit::SetDecimalPlacesAlwaysShown(bool value) {
    m_alwaysShown = value;
    UpdateText();
}

void TJvCustomCalcEdit::SetFormatOnEditing(bool value) {
    m_formatOnEditing = value;
    UpdateText();
}

QString TJvCustomCalcEdit::DisplayText() const {
    if (m_displayFormat.isEmpty()) return EditText();
    QString format = m_displayFormat;
    if (m_alwaysShown) {
        // The pattern's decimals become as many zeros as there are decimal places.
        const qsizetype point = format.indexOf(QLatin1Char('.'));
        qsizetype end = point < 0 ? format.size() : point + 1;
        while (end < format.size() && (format[end] == u'0' || format[end] == u'#'))
            ++end;
        const QString decimals = m_decimals > 0 ? u'.' + QString(m_decimals, u'0') : QString();
        format.replace(point < 0 ? format.size() : point, end - (point < 0 ? format.size() : point), decimals);
    }
    return rtl::FormatFloat(format, double(m_value));
}

QString TJvCustomCalcEdit::EditText() const {
    if (m_formatOnEditing && !m_displayFormat.isEmpty() && m_editing) return DisplayText();
    // Whole numbers with every digit.
    if (m_decimals == 0 && m_value >= -0x1p63L && m_value < 0x1p63L && m_value == std::round(m_value))
        return QString::number(qint64(m_value));
    if (m_alwaysShown) return rtl::ExtendedToStrF(m_value, rtl::ffFixed, 18, m_decimals);
    return rtl::FloatToStr(double(m_value));
}

void TJvCustomCalcEdit::UpdateText() {
    m_updating = true;
    setText(m_editing ? EditText() : DisplayText());
    m_updating = false;
}

namespace {

// The number of a typed or shown text. Thousands separators read only where they group the whole part by
// threes, as the display format writes them ("1.234,5"); a separator anywhere else ("12.5" where the decimal
// separator is ",") makes the text no number, as StrToFloat has it.
bool ReadNumber(const QString& text, long double& value) {
    const rtl::TFormatSettings& fs = rtl::DefaultFormatSettings();
    QString plain = text.trimmed();
    const QChar thousand = fs.ThousandSeparator;
    if (thousand != fs.DecimalSeparator && plain.contains(thousand)) {
        const qsizetype start = plain.startsWith(u'-') || plain.startsWith(u'+') ? 1 : 0;
        qsizetype end = start;
        while (end < plain.size() && (plain[end].isDigit() || plain[end] == thousand))
            ++end;
        if (plain.indexOf(thousand, end) >= 0) return false;
        const QStringList groups = plain.mid(start, end - start).split(thousand);
        if (groups.first().isEmpty() || groups.first().size() > 3) return false;
        for (qsizetype i = 1; i < groups.size(); ++i)
            if (groups[i].size() != 3) return false;
        plain = plain.left(start) + groups.join(QString()) + plain.mid(end);
    }
    return rtl::TryStrToFloat(plain, value, fs);
}

} // namespace

void TJvCustomCalcEdit::TextChanged(const QString& text) {
    if (m_updating) return;
    // Typed or set text: its number; what does not read is 0.
    long double value = 0;
    m_value = ReadNumber(text, value) ? value : 0;
}

void TJvCustomCalcEdit::focusInEvent(QFocusEvent* event) {
    TEdit::focusInEvent(event);
    m_editing = true;
    UpdateText();
}

void TJvCustomCalcEdit::focusOutEvent(QFocusEvent* event) {
    TEdit::focusOutEvent(event);
    m_editing = false;
    m_value = Rounded(m_value);
    UpdateText();
}

} // namespace vcl
