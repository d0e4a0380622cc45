// SQL literals and condition builders: dates, times, numbers and texts in the form each server accepts, IN
// lists, condition tails, alias and DDL rewrites, and the labels of the analysis periods.

#include "general/RyGenelU.h"

#include "data/RyAdQuery.h"
#include "data/RyIBQuery.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/StrCase.h"
#include "platform/rtl/StringList.h"

#include <QRegularExpression>
#include <QSet>
#include <array>
#include <cmath>

using namespace data;

namespace general {

namespace {

// Fixed English names, independent of the regional settings; SQLTarihCevir writes them and
// SQLDateStrToDate reads them back.
const std::array<const char*, 12> kMonthAbbr = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// These texts also serve as keys for the translation, so changing a spelling would lose its
// translated form.
const std::array<const char*, 12> kMonthNames = {"Ocak",   "Şubat",   "Mart",  "Nisan", "Mayıs", "Haziran",
                                                 "Temmuz", "Ağustos", "Eylül", "Ekim",  "Kasım", "Aralık"};

// The last year of a date, and the day after its last day; no date lies further from 0 than it.
constexpr int kLastYear = 9999;
constexpr double kDateEnd = 2958466; // 1.1.10000

// Writing and reading go through the same settings, so the separators replaced below are those the
// conversions use.
const rtl::TFormatSettings& SqlFs() {
    return rtl::DefaultFormatSettings();
}

// Hour, minute and second without leading zeros, joined by the server's time separator.
QString TimeText(double value, QChar separator) {
    // Milliseconds are cut off, not rounded: 09:05:07.900 gives "9:5:7" with a colon and "9.5.7"
    // with a dot.
    int h, n, s, ms;
    rtl::DecodeTime(value, h, n, s, ms);
    return QString::number(h) + separator + QString::number(n) + separator + QString::number(s);
}

// The last day of a month, without time.
double MonthEnd(int year, int month) {
    // The day count takes leap years into account: February 2024 ends on the 29th.
    return rtl::EncodeDate(year, month, rtl::DaysInAMonth(year, month));
}

// Raises the conversion error of a value that is no date and time of the years 1 to 9999 (also after the rounding to
// the millisecond); NaN and infinities are none.
void CheckDateTime(double value) {
    // The year starts at 0, so a value that skips the decoding fails the range test below.
    int y = 0, m, d;
    // A comparison with NaN is false, so NaN isn't decoded, and neither is anything beyond the
    // limit. The limit itself passes, decodes to year 10000 and is refused by the next test.
    if (std::fabs(value) <= kDateEnd) rtl::DecodeDate(value, y, m, d);
    if (y < 1 || y > kLastYear)
        throw rtl::EConvertError(
            QStringLiteral("'%1' is not a valid date and time").arg(rtl::FloatToStr(value, SqlFs())));
}

} // namespace

// ---- dates, times and numbers ----

QString TRyGenelCmp::SQLTarihCevir(double Tarih, const QString& NullValue, TRyGenelDateType FilterType) const {
    // Zero and negative values count as no date and return before the check, so they never raise
    // an error. NaN is not caught here and fails in CheckDateTime.
    if (Tarih <= 0) return NullValue;
    CheckDateTime(Tarih);
    // adtDefault leaves the choice to DBDateType, where 0 means with time; an explicit type
    // overrides that setting.
    const bool withTime = FilterType == adtTimeStamp || (FilterType == adtDefault && DBDateType == 0);
    int y, m, d;
    rtl::DecodeDate(Tarih, y, m, d);
    // The month is written as a name, so day and month can't be swapped by the server: 45292.5
    // gives "1.Jan.2024", followed by " 12:0:0" on SQL Server and " 12.0.0" elsewhere when the
    // time is wanted.
    QString out = QStringLiteral("%1.%2.%3")
                      .arg(QString::number(d), QLatin1String(kMonthAbbr[size_t(m - 1)]), QString::number(y));
    if (withTime)
        out += QLatin1Char(' ') + TimeText(Tarih, DatabaseType == dbtSQLServer ? QLatin1Char(':') : QLatin1Char('.'));
    return out;
}

QString TRyGenelCmp::SQLTarihCevirQ(double Tarih, TRyGenelDateType FilterType) const {
    // NULL has to stay a keyword: in quotes the server would take it as a text.
    const QString s = SQLTarihCevir(Tarih, QStringLiteral("NULL"), FilterType);
    return s == QLatin1String("NULL") ? s : rtl::QuotedStr(s);
}

QString TRyGenelCmp::SQLSaatCevir1(double Saat) const {
    // Exactly 1.0 stands for no time and gives an empty text. Zero is a real time, midnight, and
    // gives "0:0:0" on SQL Server.
    if (Saat == 1.0) return QString();
    CheckDateTime(Saat);
    return TimeText(Saat, DatabaseType == dbtSQLServer ? QLatin1Char(':') : QLatin1Char('.'));
}

QString TRyGenelCmp::SQLSaatCevir2(db::TField* Field) const {
    // The result has no quotes; SQLSaatCevirIns1 is the form for an insert statement.
    return Field->IsNull() ? QStringLiteral("NULL") : SQLSaatCevir1(Field->AsDateTime());
}

QString TRyGenelCmp::SQLSaatCevirIns1(db::TField* Field) const {
    // The quotes go around the time only, so a null field still gives the keyword.
    return Field->IsNull() ? QStringLiteral("NULL") : rtl::QuotedStr(SQLSaatCevir1(Field->AsDateTime()));
}

QString TRyGenelCmp::SQLSaatCevirIns2(double Saat) const {
    // The value for no time gives an empty text without quotes, so the caller has to supply
    // something in its place.
    return Saat == 1.0 ? QString() : rtl::QuotedStr(SQLSaatCevir1(Saat));
}

QString TRyGenelCmp::SQLSayiCevir(double Value) const {
    // With a decimal comma in the settings, 1234.5 is first written as "1234,5" and then becomes
    // "1234.5", the form SQL expects.
    return rtl::FloatToStr(Value, SqlFs()).replace(SqlFs().DecimalSeparator, QLatin1Char('.'));
}

QString TRyGenelCmp::SQLSayiCevirIns(double Value, const QString& DefaultValue) const {
    // Zero yields DefaultValue exactly as passed, without quotes, so it can be NULL or 0; 2.5
    // gives '2.5' in quotes.
    return Value == 0 ? DefaultValue : rtl::QuotedStr(SQLSayiCevir(Value));
}

double TRyGenelCmp::SQLdenSayiCevir(const QString& Value, double DefaultValue) const {
    // The reverse of SQLSayiCevir, done on a copy of the text. What can't be read as a number
    // gives DefaultValue and no error.
    return rtl::StrToFloatDef(QString(Value).replace(QLatin1Char('.'), SqlFs().DecimalSeparator), DefaultValue,
                              SqlFs());
}

double TRyGenelCmp::SQLDateStrToDate(const QString& Tarih) const {
    QString s = Tarih.toLower();
    // Names become month numbers before the separators are changed: "1.Jan.2024" turns into
    // "1.1.2024". Both sides are in lower case, so the spelling of the input doesn't matter.
    for (int i = 0; i < 12; ++i)
        s.replace(QString::fromLatin1(kMonthAbbr[size_t(i)]).toLower(), QString::number(i + 1));
    s.replace(QLatin1Char('.'), SqlFs().DateSeparator);
    // Day and month are read in the order of the settings; a text that doesn't fit raises a
    // conversion error.
    return rtl::StrToDateTime(s, SqlFs());
}

// ---- texts and lists ----

QString TRyGenelCmp::SQLGetStr(const QString& Value, bool TirnakEkle, const QString& DefaultValue) const {
    // Blank text and the word NULL in any case give DefaultValue, which gets no quotes even when
    // TirnakEkle is set.
    if (Value.trimmed().isEmpty() || Value.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        return DefaultValue;
    return TirnakEkle ? rtl::QuotedStr(Value) : Value;
}

QString TRyGenelCmp::SQLInOlustur(const QString& AValue, QChar ASeperator) const {
    // An IN list may not be empty, so a blank input gives one empty text.
    if (AValue.trimmed().isEmpty()) return QStringLiteral("''");
    QStringList items = AValue.split(ASeperator);
    // One closing separator is tolerated: "A;B;" gives 'A','B'. Empty items in the middle stay and
    // become ''.
    if (items.last().isEmpty()) items.removeLast();
    for (QString& item : items)
        item = rtl::QuotedStr(item);
    return items.join(QLatin1Char(','));
}

QString TRyGenelCmp::SQLFiltreKodOlustur(const QString& Value, TSQLFilterTypeA SQLT) const {
    // The result is meant to follow a column name directly: the word operators bring their own
    // leading blank, the signs need none.
    const QString q = rtl::QuotedStr(Value);
    switch (SQLT) {
    case sftEsitA:
        return QLatin1Char('=') + q;
    case sftKucukA:
        return QLatin1Char('<') + q;
    case sftBuyukA:
        return QLatin1Char('>') + q;
    case sftEsitDegilA:
        return QStringLiteral("<>") + q;
    case sftKucukEsitA:
        return QStringLiteral("<=") + q;
    case sftBuyukEsitA:
        return QStringLiteral(">=") + q;
    case sftLike1A:
        // The percent sign is added before quoting, so it lands inside the literal: AB gives LIKE
        // 'AB%'.
        return QStringLiteral(" LIKE ") + rtl::QuotedStr(Value + QLatin1Char('%'));
    case sftNotLike1A:
        return QStringLiteral(" NOT LIKE ") + rtl::QuotedStr(Value + QLatin1Char('%'));
    case sftLike2A:
        return QStringLiteral(" LIKE ") + rtl::QuotedStr(QLatin1Char('%') + Value + QLatin1Char('%'));
    case sftNotLike2A:
        return QStringLiteral(" NOT LIKE ") + rtl::QuotedStr(QLatin1Char('%') + Value + QLatin1Char('%'));
    case sftIsNullA:
        // The null tests ignore Value, so it may be empty.
        return QStringLiteral(" IS NULL");
    case sftIsNotNullA:
        return QStringLiteral(" IS NOT NULL");
    }
    // Reached only by a value outside the listed kinds; no condition is added then.
    return QString();
}

void TRyGenelCmp::SQLInsertEkle(rtl::TStringList* SList, const QString& Table, const QStringList& Field,
                                const QStringList& Value) const {
    // Names and values are joined as they stand: texts have to arrive quoted, and both lists need
    // the same length and order.
    SList->Add(QStringLiteral("INSERT INTO ") + Table + QLatin1Char('(') + Field.join(QLatin1Char(',')) +
               QStringLiteral(") VALUES(") + Value.join(QLatin1Char(',')) + QStringLiteral(");"));
}

QString TRyGenelCmp::SQLSubStr(const QString& SQLCode, int Start, int Count, bool AddQuoted) const {
    // Quoting is for a literal; a column name or expression has to come with AddQuoted false, or
    // its name itself would be cut.
    const QString code = AddQuoted ? rtl::QuotedStr(SQLCode) : SQLCode;
    // For KOD, 1 and 3 this gives SUBSTRING(KOD,1,3) on SQL Server and SUBSTRING(KOD FROM 1 FOR 3)
    // elsewhere.
    return DatabaseType == dbtSQLServer
               ? QStringLiteral("SUBSTRING(%1,%2,%3)").arg(code, QString::number(Start), QString::number(Count))
               : QStringLiteral("SUBSTRING(%1 FROM %2 FOR %3)")
                     .arg(code, QString::number(Start), QString::number(Count));
}

void TRyGenelCmp::SqlSartEkle(rtl::TStrings* ASList, const QString& ASart) const {
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    // Runs of blanks and tabs are reduced to one for the search alone, so "GROUP   BY" is found
    // too; the list keeps its layout.
    const QString text = ASList->Text().replace(blanks, QStringLiteral(" "));
    // GROUP BY is looked for first because it precedes ORDER BY, and the condition has to stand
    // before both.
    QString marker;
    if (text.contains(QLatin1String("GROUP BY")))
        marker = QStringLiteral("GROUP BY");
    else if (text.contains(QLatin1String("ORDER BY")))
        marker = QStringLiteral("ORDER BY");
    // The search runs from the bottom, so a clause of a subquery higher up is passed over in
    // favour of the last one.
    if (!marker.isEmpty())
        for (int i = ASList->Count() - 1; i >= 0; --i)
            if (ASList->Strings(i).toUpper().replace(blanks, QStringLiteral(" ")).contains(marker)) {
                // Inserted above the whole line, so the clause should begin its line.
                ASList->Insert(i, ASart);
                return;
            }
    // Without either clause the condition becomes the last line.
    ASList->Add(ASart);
}

QString TRyGenelCmp::RySQLListFunc(db::TDataSet* Ds, const QString& FieldName, bool AddQuoted) const {
    // Counts distinct values, not rows; values found after the limit is reached are left out.
    constexpr int kMaxValues = 1300;
    QStringList values;
    QSet<QString> seen;
    // Looked up before the controls are disabled, so an unknown field name raises its error with
    // nothing to undo.
    db::TField* field = Ds->FieldByName(FieldName);
    const db::TBookmark mark = Ds->GetBookmark();
    // Keeps bound controls from following the scan. Each path out of the function has to enable
    // them again, hence the catch below.
    Ds->DisableControls();
    try {
        for (Ds->First(); !Ds->Eof() && values.size() < kMaxValues; Ds->Next()) {
            const QString v = field->AsString();
            if (v.isEmpty()) continue;
            // Values that differ only in case count as one, and the first spelling met is kept:
            // "abc" followed by "ABC" gives "abc" alone.
            const QString key = rtl::AnsiUpperCase(v);
            if (seen.contains(key)) continue;
            seen.insert(key);
            values << (AddQuoted ? rtl::QuotedStr(v) : v);
        }
        // Puts the caller back on the row it was on; the bookmark is checked because there may be
        // no such row.
        if (mark && Ds->BookmarkValid(mark)) Ds->GotoBookmark(mark);
    } catch (...) {
        Ds->EnableControls();
        throw;
    }
    Ds->EnableControls();
    // A list without values would make an IN condition invalid, so a single -1 fills it.
    if (values.isEmpty()) return AddQuoted ? QStringLiteral("'-1'") : QStringLiteral("-1");
    return values.join(QLatin1Char(','));
}

// ---- rewrites ----

QString TRyGenelCmp::UpdateSQLReplaceStr(const QString& ASql) const {
    QString s = ASql;
    if (DatabaseType == dbtSQLServer) {
        s.replace(QLatin1String("BLOB SUB_TYPE 1 SEGMENT SIZE 80"), QLatin1String("[text]"));
        s.replace(QLatin1String("COLLATE PXW_TURK_CI_AI"), QString());
        // The longer word has to go first: otherwise the next line would turn it into
        // "ASdatetime".
        s.replace(QLatin1String("ASTIMESTAMP"), QLatin1String("datetime"));
        s.replace(QLatin1String("TIMESTAMP"), QLatin1String("datetime"));
        if (DBIsUnicode()) {
            s.replace(QLatin1String("VARCHAR"), QLatin1String("NVARCHAR"));
            // Works on the "[text]" written above, so it has to come after that replacement.
            s.replace(QLatin1String("[text]"), QLatin1String("[ntext]"));
        }
    } else if (!DBCollate.trimmed().isEmpty()) {
        // On other servers only the collation name changes, and only when one is configured;
        // otherwise the statement stays as it is.
        s.replace(QLatin1String("PXW_TURK_CI_AI"), DBCollate);
    }
    return s;
}

QString TRyGenelCmp::AliasReplaceStr(const QString& SQLStr, const QStringList& TableName,
                                     const QStringList& AliasName) const {
    QString s = SQLStr;
    // A name without a partner in the other list is ignored.
    const qsizetype n = std::min(TableName.size(), AliasName.size());
    for (qsizetype i = 0; i < n; ++i)
        s.replace(TableName[i] + QLatin1Char('.'), AliasName[i] + QLatin1Char('.'));
    // The prefix becomes the mark of a global temporary table: PTMP_LIST is ##LIST on SQL Server.
    if (DatabaseType == dbtSQLServer) s.replace(QLatin1String("PTMP_"), QLatin1String("##"));
    return s;
}

void TRyGenelCmp::AliasReplace(db::TDataSet* Ds, const QStringList& TableName, const QStringList& AliasName) const {
    // Handles the two query classes; any other data set, null included, is left untouched.
    if (auto* q = dynamic_cast<TRyAdQuery*>(Ds)) {
        q->SQL().SetText(AliasReplaceStr(q->SQL().Text(), TableName, AliasName));
        // The list is optional; where it exists, it is rebuilt as "table=alias" so that it matches
        // the new statement.
        if (q->AliasList) {
            q->AliasList->Clear();
            const qsizetype n = std::min(TableName.size(), AliasName.size());
            for (qsizetype i = 0; i < n; ++i)
                q->AliasList->Add(QStringLiteral("%1=%2").arg(TableName[i], AliasName[i]));
        }
    } else if (auto* ib = dynamic_cast<TRyIBQuery*>(Ds)) {
        ib->SQL().SetText(AliasReplaceStr(ib->SQL().Text(), TableName, AliasName));
    }
}

// ---- analysis periods ----

QString TRyGenelCmp::AnalizGunBul(int Analiz, double Tarih, double& YilSira) const {
    // An empty label means no period, and YilSira then keeps the caller's value. Otherwise it
    // receives a date that stands for the period beside the label.
    if (Tarih <= 0 || Analiz < 0 || Analiz > 5) return QString();
    CheckDateTime(Tarih);
    const double day = rtl::DateOf(Tarih);
    int y, m, d;
    rtl::DecodeDate(day, y, m, d);
    auto twoDigits = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    switch (Analiz) {
    case 0:
        YilSira = Tarih;
        return rtl::DateToStr(Tarih, SqlFs());
    case 1: {
        // ISO weeks: the week belongs to the month of its Thursday.
        const double thursday = day - (rtl::DayOfTheWeek(day) - 1) + 3;
        int ty, tm, td;
        rtl::DecodeDate(thursday, ty, tm, td);
        YilSira = day + (6 - rtl::DayOfTheWeek(day) + 7) % 7;
        return QStringLiteral("%1-%2-%3.%4")
            .arg(QString::number(ty), twoDigits(tm), QString::number(rtl::WeekOfTheYear(day)),
                 _(QStringLiteral("Hafta")));
    }
    case 2:
        YilSira = MonthEnd(y, m);
        return QStringLiteral("%1-%2").arg(QString::number(y), twoDigits(m));
    case 3: {
        // Integer division groups the months by three: August gives (8 - 1) / 3 + 1 = 3, and the
        // period ends with month 9.
        const int quarter = (m - 1) / 3 + 1;
        YilSira = MonthEnd(y, quarter * 3);
        return QStringLiteral("%1 - %2.%3")
            .arg(QString::number(y), QString::number(quarter), _(QStringLiteral("Dönem")));
    }
    case 4: {
        // July to December give 2, so the end falls in month 12; the first half ends in month 6.
        const int half = m <= 6 ? 1 : 2;
        YilSira = MonthEnd(y, half * 6);
        return QStringLiteral("%1 - %2.%3").arg(QString::number(y), QString::number(half), _(QStringLiteral("Dönem")));
    }
    // Only 5 gets here, since the other values were handled above or refused at the start.
    default:
        YilSira = rtl::EncodeDate(y, 12, 31);
        return QString::number(y);
    }
}

// Turns a stored key into a label. The first character is the kind of period, the next four are
// the year, and the rest depends on the kind. An empty key or unknown kind gives an empty text; an
// unreadable number raises a conversion error, except for the day.
QString TRyGenelCmp::AnalizGunBulDB(const QString& Value) const {
    if (Value.isEmpty()) return QString();
    const QChar kind = Value[0];
    if (kind < u'0' || kind > u'5') return QString();
    const QString year = Value.mid(1, 4);
    rtl::StrToInt(year); // a key without a year is no key
    // A month outside 1 to 12 raises an error, which also protects the array index.
    auto monthName = [this](const QString& text) {
        const int month = rtl::StrToInt(text);
        if (month < 1 || month > 12) throw rtl::EConvertError(QStringLiteral("'%1' is not a valid month").arg(text));
        return _(QString::fromUtf8(kMonthNames[size_t(month - 1)]));
    };
    // Unlike a bad month, a period number out of range gives an empty label. The number is put in
    // before the translation, so the text looked up is "3.Dönem", for example.
    auto period = [this, &year](const QString& text, int periods) {
        const int p = rtl::StrToInt(text);
        if (p < 1 || p > periods) return QString();
        return QStringLiteral("%1 - %2").arg(year, _(QStringLiteral("%1.Dönem").arg(p)));
    };
    switch (kind.unicode()) {
    case u'0': {
        // The day may be missing: "0202403" is read as 01.03.2024.
        const int day = rtl::StrToIntDef(Value.mid(7, 2), 1);
        return rtl::FormatDateTime(QStringLiteral("dd.mm.yyyy dddd"),
                                   rtl::EncodeDate(rtl::StrToInt(year), rtl::StrToInt(Value.mid(5, 2)), day), SqlFs());
    }
    // The week comes before the month in the key but after it in the label: "120240501" gives
    // "2024-Ocak-05.Hafta" if the texts are untranslated.
    case u'1':
        return QStringLiteral("%1-%2-%3.%4")
            .arg(year, monthName(Value.mid(7, 2)), Value.mid(5, 2), _(QStringLiteral("Hafta")));
    case u'2':
        return QStringLiteral("%1-%2").arg(year, monthName(Value.mid(5, 2)));
    case u'3':
        // "320243" gives "2024 - 3.Dönem"; the limit 4 admits quarters, the 2 below half years.
        return period(Value.mid(5, 1), 4);
    case u'4':
        return period(Value.mid(5, 1), 2);
    default:
        return year;
    }
}

} // namespace general
