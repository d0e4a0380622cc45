#include "platform/vcl/BaseEdits.h"

#include "platform/rtl/Convert.h"
#include "platform/rtl/FormatSettings.h"

#include <QFocusEvent>
#include <QValidator>
#include <cmath>

namespace vcl {

// While the edit formats as it is edited, every change groups the whole part of the number again, as the
// display format does: digits typed into "1.234" read as the number they make, and a thousands separator typed
// where it groups nothing is dropped.
class TJvCustomCalcEdit::Grouper : public QValidator {
public:
    explicit Grouper(TJvCustomCalcEdit* edit) : QValidator(edit), m_edit(edit) {}
    State validate(QString& input, int& pos) const override {
        if (m_edit->m_editing && m_edit->m_formatOnEditing && !m_edit->m_displayFormat.isEmpty())
            input = m_edit->Regrouped(input, pos);
        return Acceptable;
    }

private:
    TJvCustomCalcEdit* m_edit;
};

TJvCustomCalcEdit::TJvCustomCalcEdit(TComponent* AOwner, QWidget* parent) : TEdit(AOwner, parent) {
    setAlignment(Qt::AlignRight);
    setValidator(new Grouper(this));
    UpdateText();
}

TJvCustomCalcEdit::~TJvCustomCalcEdit() {
    setValidator(nullptr); // reads the members going now
}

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

void TJvCustomCalcEdit::Change() {
    if (!m_updating) {
        long double value = 0;
        m_value = ReadNumber(text(), value) ? value : 0;
    }
    TEdit::Change();
}

QString TJvCustomCalcEdit::Regrouped(const QString& text, int& cursor) const {
    const rtl::TFormatSettings& fs = rtl::DefaultFormatSettings();
    const QChar thousand = fs.ThousandSeparator;
    if (thousand == fs.DecimalSeparator) return text;
    const qsizetype start = text.startsWith(u'-') || text.startsWith(u'+') ? 1 : 0;
    qsizetype end = start;
    QString digits;
    for (; end < text.size() && (text[end].isDigit() || text[end] == thousand); ++end)
        if (text[end] != thousand) digits += text[end];
    const bool groups = m_displayFormat.contains(u',');
    QString whole;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (groups && i > 0 && (digits.size() - i) % 3 == 0) whole += thousand;
        whole += digits[i];
    }
    const QString result = text.left(start) + whole + text.mid(end);
    if (result == text) return text;
    if (cursor >= end) {
        cursor += int(result.size() - text.size());
    } else if (cursor > start) {
        // after as many digits of the whole part as before
        qsizetype before = 0;
        for (qsizetype i = start; i < cursor; ++i)
            if (text[i] != thousand) ++before;
        qsizetype at = start;
        for (; before > 0; ++at)
            if (result[at] != thousand) --before;
        cursor = int(at);
    }
    return result;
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
