/*
 * Converts between the check marks of a list and a separated text of the items' hidden values.
 * GetChecked and its SetChecked counterpart take a separator and demand a value for the items they
 * look up, while the Ry_CheckedValues pair uses commas and falls back to the captions when there
 * are no values.
 */
#include "controls/RyCheckListBox.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"

#include <QHash>
#include <QSignalBlocker>

namespace controls {

namespace {

// A separator of blanks counts as none, but one like "; " is used whole, including its space.
QString Separator(const QString& AAyrac) {
    return AAyrac.trimmed().isEmpty() ? QStringLiteral(",") : AAyrac;
}

} // namespace

TRyCheckListBox::TRyCheckListBox(vcl::TComponent* AOwner, QWidget* parent)
    : vcl::TCheckListBox(AOwner, parent), FValues(model(), Qt::UserRole + 1) {}

TRyCheckListBox::~TRyCheckListBox() {
    Destroying();
}

QString TRyCheckListBox::ValueOf(const QStringList& values, int index) const {
    if (index < 0 || index >= values.size())
        throw rtl::EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return values[index];
}

QString TRyCheckListBox::GetChecked(const QString& AAyrac) const {
    const QString separator = Separator(AAyrac);
    const QStringList values = Values();
    QString result;
    for (int i = 0; i < count(); ++i)
        if (Checked(i)) result += ValueOf(values, i) + separator;
    // The separator is never blank, so a non-blank result means something was checked: "a,c,"
    // becomes "a,c".
    if (!result.trimmed().isEmpty()) result.chop(separator.size());
    return result;
}

void TRyCheckListBox::SetChecked(const QString& AValues, const QString& AAyrac) {
    // Found as a string list finds a line: ignoring case.
    rtl::TStringList pieces;
    pieces.AddStrings(AValues.split(Separator(AAyrac)));
    const QStringList values = Values();
    for (int i = 0; i < count(); ++i)
        SetChecked(i, pieces.IndexOf(ValueOf(values, i)) >= 0);
}

int TRyCheckListBox::GetCheckedCount() const {
    int n = 0;
    for (int i = 0; i < count(); ++i)
        n += Checked(i) ? 1 : 0;
    return n;
}

QString TRyCheckListBox::Ry_CheckedValues() const {
    const QStringList values = Values();
    QString result;
    for (int i = 0; i < count(); ++i)
        if (Checked(i)) result += (values.isEmpty() ? item(i)->text() : ValueOf(values, i)) + QLatin1Char(',');
    return result;
}

void TRyCheckListBox::SetRy_CheckedValues(const QString& value) {
    const QSignalBlocker block(model());
    const QStringList values = Values();
    // Clearing first makes the text the complete selection; an empty text leaves nothing checked.
    CheckAll(false);
    // Each piece checks the first item of its name; a trailing comma (as the read gives it) names no item.
    QHash<QString, int> first;
    // Runs backwards so that the lowest index overwrites later duplicates: with "x" at 0 and 2, 0
    // remains. Items beyond the values get an empty key, which no piece can match because empty
    // pieces are skipped.
    for (int i = count() - 1; i >= 0; --i)
        first.insert(values.isEmpty() ? item(i)->text() : (i < values.size() ? values[i] : QString()), i);
    for (const QString& piece : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const auto it = first.constFind(piece); it != first.constEnd()) SetChecked(*it, true);
    // The model's signals are blocked during the changes, so the view has to be told to repaint.
    viewport()->update();
}

} // namespace controls
