// The report definitions, the grouped statement and the group keys and labels.

#include "gridchart/RyGridGrfRapor.h"

#include "platform/db/Fields.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/IniFile.h"

#include <QRegularExpression>

namespace gridchart {

namespace {

// Even a blank item yields one empty part, so ParseGrfTanim can index part 0; later parts may be
// absent and are read with value().
QStringList TrimmedParts(const QString& item) {
    QStringList parts = item.split(QLatin1Char('='));
    for (QString& p : parts)
        p = p.trimmed();
    return parts;
}

// Padding 7 to 07 keeps period keys of one kind equally long, so that they sort as text in date
// order.
QString Two(int v) {
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

} // namespace

QCollator GrfSiralama() {
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// "R=G,A=1=255,B=2=0,,[ANALIZGUN]=2" gives group G, A summed, B counted and kind 2. The blank item
// comes from GrfTanimText, which ends each value with its own comma, and is skipped.
TGrfTanim ParseGrfTanim(const QString& value) {
    TGrfTanim t;
    const QStringList items = value.split(QLatin1Char(','));
    for (int i = 0; i < items.size(); ++i) {
        const QStringList parts = TrimmedParts(items[i]);
        if (i == 0) {
            t.GrupFieldName = parts.value(1);
            continue;
        }
        if (parts.value(0).isEmpty()) continue;
        if (parts[0] == QLatin1String("[ANALIZGUN]")) {
            t.AnalizTipi = rtl::StrToIntDef(parts.value(1), -1);
            continue;
        }
        t.Degerler.push_back({parts[0], rtl::StrToIntDef(parts.value(1), 1), rtl::StrToIntDef(parts.value(2), 255)});
    }
    return t;
}

QString GrfTanimText(const QString& raporAdi, const TGrfTanim& tanim) {
    QString items;
    for (const auto& d : tanim.Degerler)
        items += QStringLiteral("%1=%2=%3,").arg(d.FieldName).arg(d.Islem_Turu).arg(d.Color);
    // One arg call fills all five markers in a single pass, so a percent sign followed by a digit
    // in the report or group name is not taken for a marker.
    return QStringLiteral("%1=%2,%3,%4=%5")
        .arg(raporAdi, tanim.GrupFieldName, items, QStringLiteral("[ANALIZGUN]"), QString::number(tanim.AnalizTipi));
}

void GrfTanimKaydet(const QString& iniFile, const QString& oldName, const QString& newName, const TGrfTanim& tanim) {
    rtl::TIniFile ini(iniFile);
    // Deleting comes first: when a definition is saved under its old name, the other order would
    // remove the value just written.
    if (!oldName.isEmpty()) ini.DeleteKey(QString(), oldName);
    ini.WriteString(QString(), newName, GrfTanimText(newName, tanim));
    ini.UpdateFile();
}

QString GrfColumnName(const QString& fieldName) {
    const int dot = fieldName.indexOf(QLatin1Char('.'));
    return dot < 0 ? fieldName : fieldName.mid(dot + 1);
}

db::TField* GrfSourceField(db::TDataSet* dataSet, const QString& name) {
    if (!dataSet || name.isEmpty()) return nullptr;
    const int dot = name.indexOf(QLatin1Char('.'));
    const QString head = dot < 0 ? name : name.left(dot);
    db::TField* found = nullptr;
    // There is no early exit: for H.TUTAR both a field named H and one with the origin H.TUTAR
    // match, and the later one wins.
    for (db::TField* f : dataSet->Fields())
        if (f->FieldName().compare(head, Qt::CaseInsensitive) == 0 ||
            f->Origin().compare(name, Qt::CaseInsensitive) == 0)
            found = f;
    return found;
}

QString GrfSqlName(db::TField* field, const QString& definedName) {
    if (!field) return QString();
    // The name enters the statement unquoted, so the pattern admits one qualifier at most: H.TUTAR
    // passes, while A.B.C or a name with a space gives an empty result.
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*(\\.[A-Za-z_][A-Za-z0-9_$]*)?$"));
    const QString name =
        field->Origin().compare(definedName, Qt::CaseInsensitive) == 0 ? field->Origin() : field->FieldName();
    return ident.match(name).hasMatch() ? name : QString();
}

// H.TUTAR with operation 1 becomes SUM(H.TUTAR) TUTAR; the alias lets the result column be found
// by GrfColumnName. COUNT over a field leaves out its nulls.
QString GrfAggregateList(const std::vector<std::pair<QString, int>>& namesAndOps) {
    QStringList parts;
    for (const auto& [name, op] : namesAndOps)
        parts << QStringLiteral("%1(%2) %3")
                     .arg(op == 1 ? QStringLiteral("SUM") : QStringLiteral("COUNT"), name, GrfColumnName(name));
    return parts.join(QLatin1Char(','));
}

QString GrfGroupStatement(int analizTipi, TGrfSunucu sunucu, const QString& group, const QString& aggregates,
                          const QString& from) {
    const QString c = GrfColumnName(group);
    const bool ms = sunucu == TGrfSunucu::SQLServer;
    // GROUP BY repeats the whole expression because SQL Server accepts no select alias there. Kind
    // 2 over H.TARIH on Firebird selects ANALIZGUNBUL(2,H.TARIH) AS TARIH. On SQL Server a null
    // date is passed as 0.
    if (analizTipi >= 0 && analizTipi <= 5) {
        const QString k = QString::number(analizTipi);
        return ms ? QStringLiteral("SELECT ANALIZGUNBUL(%1,COALESCE(%2,0)) As %3, %4 FROM %5 GROUP BY "
                                   "ANALIZGUNBUL(%1,COALESCE(%2,0))")
                        .arg(k, group, c, aggregates, from)
                  : QStringLiteral("SELECT ANALIZGUNBUL(%1,%2) AS %3, %4 FROM %5 GROUP BY ANALIZGUNBUL(%1,%2)")
                        .arg(k, group, c, aggregates, from);
    }
    // The servers number weekdays differently, so the raw WEEKDAY values need GrfServerWeekday
    // before they match GrfWeekday.
    if (analizTipi == 6 || analizTipi == 7) {
        const QString part = analizTipi == 6 ? QStringLiteral("HOUR") : QStringLiteral("WEEKDAY");
        return ms ? QStringLiteral("SELECT DATEPART(%1, %2) AS %3, %4 FROM %5 GROUP BY DATEPART(%1, %2)")
                        .arg(part, group, c, aggregates, from)
                  : QStringLiteral("SELECT EXTRACT(%1 FROM %2) AS %3, %4 FROM %5 GROUP BY EXTRACT(%1 FROM %2)")
                        .arg(part, group, c, aggregates, from);
    }
    return QStringLiteral("SELECT %1, %2 FROM %3 GROUP BY %1").arg(group, aggregates, from);
}

QString GrfPeriodKey(int analizTipi, double tarih) {
    if (tarih <= 0 || analizTipi < 0 || analizTipi > 5) return QString();
    const double day = rtl::DateOf(tarih);
    int y, m, d;
    rtl::DecodeDate(day, y, m, d);
    const QString k = QString::number(analizTipi);
    switch (analizTipi) {
    case 0:
        return k + QString::number(y) + Two(m) + Two(d);
    case 1: {
        // ISO weeks: the week belongs to the month of its Thursday.
        const double thursday = day - (rtl::DayOfTheWeek(day) - 1) + 3;
        int ty, tm, td;
        rtl::DecodeDate(thursday, ty, tm, td);
        // Year and month are the Thursday's, so a week across New Year keeps one key: Monday 30
        // December 2024 has its Thursday on 2 January 2025 and gives 120250101.
        return k + QString::number(ty) + Two(rtl::WeekOfTheYear(day)) + Two(tm);
    }
    case 2:
        return k + QString::number(y) + Two(m);
    case 3:
        // Integer division: August gives (8 - 1) / 3 + 1 = 3.
        return k + QString::number(y) + QString::number((m - 1) / 3 + 1);
    case 4:
        return k + QString::number(y) + (m <= 6 ? QLatin1Char('1') : QLatin1Char('2'));
    default:
        return k + QString::number(y);
    }
}

int GrfWeekday(double tarih) {
    return rtl::DayOfTheWeek(tarih);
}

// SQL Server's 1, 2 and 7 become 7, 1 and 6; for Firebird just 0 changes. The SQL Server mapping
// holds while the session's DATEFIRST is 7, which makes Sunday 1.
int GrfServerWeekday(TGrfSunucu sunucu, int value) {
    if (sunucu == TGrfSunucu::SQLServer) return value == 1 ? 7 : value - 1;
    return value == 0 ? 7 : value;
}

QString GrfHourLabel(int hour) {
    return QStringLiteral("%1:00 - %1:59").arg(Two(hour));
}

QString GrfWeekdayName(int weekday) {
    static const char* const names[] = {"Pazartesi", "Salı", "Çarşamba", "Perşembe", "Cuma", "Cumartesi", "Pazar"};
    return weekday >= 1 && weekday <= 7 ? QString::fromUtf8(names[weekday - 1]) : QString();
}

} // namespace gridchart
