// Conditions of filter controls of other kinds, read from their published properties.

#include "controls/RyFiltreEdit.h"

#include <QRegularExpression>
#include <QVariant>

namespace controls {

namespace {

// A null control never matches, so callers may dereference Control after this check. The
// comparison is case-sensitive, and a control without the property counts as belonging to the
// empty group.
bool OfGroup(const QObject* c, const QString& group) {
    return c && c->property("F_FiltreGrubu").toString() == group;
}

// A field name passed by the caller wins over the control's own F_FieldName.
QString FieldOf(const QObject* c, const QString& field) {
    return field.isEmpty() ? c->property("F_FieldName").toString() : field;
}

// Doubles inner quotes so the text stays one SQL literal: O'Neil becomes 'O''Neil'.
QString Quoted(const QString& v) {
    return QLatin1Char('\'') + QString(v).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// The condition of a text piece without its leading " AND ".
QString WithoutAnd(const QString& code) {
    // Only the exact five-character prefix is cut, so a piece without it passes through unchanged.
    return code.startsWith(QLatin1String(" AND ")) ? code.mid(5) : code;
}

} // namespace

QString GetItemFilterCode(const QObject* Control, const QString& FiltreGrubu) {
    if (!OfGroup(Control, FiltreGrubu)) return {};
    const int i = Control->property("ItemIndex").toInt();
    const QStringList values = Control->property("Values").toStringList();
    // An index outside the list, such as -1 for no selection, or a blank entry means no condition.
    if (i < 0 || i >= values.size() || values[i].trimmed().isEmpty()) return {};
    return QStringLiteral(" AND ") + values[i];
}

QString GetCheckFilterCode(const QObject* Control, const QString& FiltreGrubu) {
    if (!OfGroup(Control, FiltreGrubu)) return {};
    // Both states can filter, since each has its own SQL text. Leaving one blank makes that state
    // add nothing.
    const QString code =
        Control->property(Control->property("Checked").toBool() ? "F_CheckedSQL" : "F_UnCheckedSQL").toString();
    return code.trimmed().isEmpty() ? QString() : QStringLiteral(" AND ") + code;
}

QString GetValueItemFilterCode(const QObject* Control, const QString& FieldName, const QString& FiltreGrubu) {
    if (!OfGroup(Control, FiltreGrubu)) return {};
    const QString field = FieldOf(Control, FieldName);
    const int i = Control->property("ItemIndex").toInt();
    const QStringList items = Control->property("Items").toStringList();
    const QStringList values = Control->property("Values").toStringList();
    // Items and Values are parallel lists, so the index has to fall inside both.
    if (field.trimmed().isEmpty() || i < 0 || i >= items.size() || i >= values.size()) return {};
    const QString value = values[i];
    // This check also precedes the null tests, which don't use the value. An item of kind
    // vikIsNull therefore still needs some non-blank text in Values.
    if (items[i].trimmed().isEmpty() || value.trimmed().isEmpty()) return {};
    QString op;
    switch (TRyValueItemKind(Control->property("F_ValueKind").toInt())) {
    case vikIn:
        // The value is the whole list as written: 1,2,3 on field F gives " AND F IN(1,2,3)".
        return QStringLiteral(" AND ") + field + QStringLiteral(" IN(") + value + ')';
    case vikKucuk:
        op = QStringLiteral("<");
        break;
    case vikBuyuk:
        op = QStringLiteral(">");
        break;
    case vikEsitDegil:
        op = QStringLiteral("<>");
        break;
    case vikKucukEsit:
        op = QStringLiteral("<=");
        break;
    case vikBuyukEsit:
        op = QStringLiteral(">=");
        break;
    case vikIsNull:
        return QStringLiteral(" AND ") + field + QStringLiteral(" IS NULL");
    case vikIsNotNull:
        return QStringLiteral(" AND ") + field + QStringLiteral(" IS NOT NULL");
    default:
        return {};
    }
    // The value goes in unquoted, so an entry for a text field has to carry its own quotes. Field
    // F with vikBuyuk and 100 gives " AND F>100".
    return QStringLiteral(" AND ") + field + op + value;
}

QString GetCheckListFilterCode(const QObject* Control, const QString& FieldName, const QString& FiltreGrubu) {
    if (!OfGroup(Control, FiltreGrubu)) return {};
    const QString field = FieldOf(Control, FieldName);
    if (field.trimmed().isEmpty()) return {};
    const QString own = Control->property("CheckedValuesText").toString();
    // True when the values come from SelectedValues because CheckedValuesText is blank. The size
    // limits below apply to this source only.
    const bool selected = own.trimmed().isEmpty();
    const QStringList values =
        selected ? Control->property("SelectedValues").toStringList() : own.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (values.isEmpty()) return {};
    const bool numbers = Control->property("F_NumberValues").toBool();
    const TRyCheckListMode mode = TRyCheckListMode(Control->property("F_ListMode").toInt());
    const QString notNull = QStringLiteral(" AND %1 IS NOT NULL ").arg(field);
    QString result;
    if (mode == clmIn) {
        // The limit looks at the number of items in the control, not at how many are selected.
        // Past it the condition only asks for a filled field.
        if (selected && Control->property("ItemCount").toInt() > 1000) return notNull;
        QString list = own;
        if (selected) {
            QStringList quoted;
            for (const QString& v : values)
                quoted << (numbers && TextIsNumber(v) ? v : Quoted(v));
            list = quoted.join(QLatin1Char(','));
        }
        // The star is replaced after the list is built, so 1*2,3 ends as IN(1,2,3). The
        // two-argument arg() fills both places in one pass, which leaves a "%1" inside a value
        // alone.
        result = QStringLiteral(" AND %1 IN(%2) ").arg(field, list.replace(QLatin1Char('*'), QLatin1Char(',')));
    } else {
        const QString joiner =
            Control->property("F_OrJoin").toBool() ? QStringLiteral(" OR ") : QStringLiteral(" AND ");
        QStringList parts;
        for (QString v : values) {
            // Quotes are stripped because the branches below add their own; v is a copy, so the
            // list keeps its text.
            v.remove(QLatin1Char('\''));
            if (mode == clmLike)
                parts << field + QStringLiteral(" LIKE '%") + v + QStringLiteral("%'");
            else
                parts << field + '=' + (numbers && TextIsNumber(v) ? v : Quoted(v));
        }
        // The brackets keep an OR from reaching the conditions around it: A,B in like mode gives "
        // AND (F LIKE '%A%' OR F LIKE '%B%')".
        result = QStringLiteral(" AND (") + parts.join(joiner) + ')';
    }
    return selected && result.size() > 3500 ? notNull : result;
}

QString GetMultiFieldFilterCode(const QObject* Control, const QString& FiltreGrubu) {
    if (!OfGroup(Control, FiltreGrubu)) return {};
    const QStringList fields = Control->property("CheckedFields").toStringList();
    const QStringList templates = Control->property("FieldSQL").toStringList();
    const TFilterType kind = TFilterType(Control->property("F_FilterType").toInt());
    const QVariant sep = Control->property("F_Ayirac");
    const QChar ayirac = sep.isValid() ? sep.toChar() : QLatin1Char(',');
    // The fields' conditions for one text, joined by " OR ".
    auto conditions = [&](const QString& text) {
        QStringList parts;
        for (const QString& field : fields) {
            // The leading " AND " has to go because the pieces are joined by OR or placed inside a
            // template.
            const QString code = WithoutAnd(FiltreKodOlustur(field, text, ayirac, FtString, kind, sutYok, 0));
            if (code.trimmed().isEmpty()) continue;
            QString entry;
            for (const QString& t : templates) {
                // A template reads field=SQL and splits at the first equals sign, so the SQL may
                // contain more of them. The first non-empty match wins.
                const qsizetype eq = t.indexOf(QLatin1Char('='));
                if (eq > 0 && entry.isEmpty() && t.left(eq).compare(field, Qt::CaseInsensitive) == 0)
                    entry = t.mid(eq + 1);
            }
            // Upper-casing comes before the replacement, so %v works too and the inserted code
            // keeps its case. The template "not (%v)" with code F='x' gives "NOT (F='x')".
            parts << (entry.isEmpty() ? code : entry.toUpper().replace(QLatin1String("%V"), code));
        }
        return parts.isEmpty() ? QString() : QStringLiteral(" AND (") + parts.join(QStringLiteral(" OR ")) + ')';
    };
    const QString text = Control->property("Text").toString();
    if (!Control->property("F_MultiLine").toBool()) return conditions(text);
    QString result;
    // "\r\n" stands first in the pattern so that it counts as one break. Each non-blank line adds
    // its own AND group: with two lines, a record must meet both, each in at least one checked
    // field.
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
        if (!line.trimmed().isEmpty()) result += conditions(line);
    return result;
}

} // namespace controls
