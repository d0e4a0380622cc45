/*
 * Turns what the user enters in the filter controls into SQL conditions that start with " AND", or
 * into criterion objects. A control first compares its filter group, then passes its field,
 * comparison and value to a free function for texts, dates, times or numbers. Texts are split into
 * pieces, each piece is put in a template, and the results are joined; dates, times and numbers
 * give a single comparison. The date, time and number edits make their criterion from the finished
 * condition, while texts normally carry an operator and a list of values. Empty input is marked by
 * date 0, number 0 and time 1, and the two unit-wide lists affect later text conditions.
 */
#include "controls/RyFiltreEdit.h"

#include "data/RyAdQuery_Dialect.h"
#include "general/RyGenelU.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/StrCase.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpression>
#include <algorithm>
#include <array>

using namespace data;

namespace controls {

namespace {

// Condition templates of the text kinds up to ftEmpty: [|v1|] field, [|v2|] value, [|v3|] [|v4|] around it.
const std::array<const char*, 13> kTemplates = {
    "[|v1|]=[|v3|]'[|v2|]'[|v4|]",
    "[|v1|]<[|v3|]'[|v2|]'[|v4|]",
    "[|v1|]>[|v3|]'[|v2|]'[|v4|]",
    "[|v1|]<>[|v3|]'[|v2|]'[|v4|]",
    "[|v1|]<=[|v3|]'[|v2|]'[|v4|]",
    "[|v1|]>=[|v3|]'[|v2|]'[|v4|]",
    "[|v1|] LIKE [|v3|]'[|v2|]%#004 #004'[|v4|]",
    "([|v1|] NOT STARTING WITH [|v3|]'[|v2|]#004 #004'[|v4|] OR [|v1|] IS NULL)",
    "[|v1|] LIKE [|v3|]'%[|v2|]%'[|v4|]",
    "([|v1|] NOT LIKE [|v3|]'%[|v2|]%'[|v4|] OR [|v1|] IS NULL)",
    "[|v1|] IS NULL",
    "[|v1|] IS NOT NULL",
    "COALESCE([|v1|],'') = ''",
};

// Number formats of the kinds up to ftIsNotNull.
const std::array<const char*, 12> kNumberFormats = {
    "%1=%2",      "%1<%2",          "%1>%2",      "%1<>%2",         "%1<=%2",     "%1>=%2",
    "%1 LIKE %2", "%1 NOT LIKE %2", "%1 LIKE %2", "%1 NOT LIKE %2", "%1 IS NULL", "%1 IS NOT NULL",
};

// Indexed by TDateFilterType and covers only the six comparing kinds. The null and empty kinds lie
// past its end, so callers must deal with them before asking for an operator.
const std::array<const char*, 6> kOperators = {"=", "<", ">", "<>", "<=", ">="};

// Fixed English names, so the literal does not follow the user's language; the index is the month
// minus 1.
const std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool IsLikeKind(TFilterType t) {
    return t == ftLike1 || t == ftNotLike1 || t == ftLike2 || t == ftNotLike2;
}

// Numbers separated by commas ("1,2,3"; one number too), which may stand in a statement as they are.
bool IsNumberList(const QString& text) {
    // Splitting an empty text gives one empty entry, which is no number, so "" and "1,,2" are both
    // refused and end up as a quoted literal.
    const QStringList numbers = text.split(QLatin1Char(','));
    return std::all_of(numbers.begin(), numbers.end(), [](const QString& n) { return TextIsNumber(n.trimmed()); });
}

// A code template with "%v" put in its place: inside the template's quotes as the inside of a literal, outside
// them as checked numbers ("ID IN (%v)") or a whole literal.
QString FillValueTemplate(const QString& code, const QString& text) {
    QString out;
    // Each apostrophe of the template flips this flag, and a doubled one flips it twice, leaving
    // it as it was. Typed text is appended without being scanned, so an apostrophe or "%v" in it
    // changes nothing here.
    bool inQuotes = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar ch = code[i];
        if (ch == QLatin1Char('%') && i + 1 < code.size() && code[i + 1].toLower() == QLatin1Char('v')) {
            // "ID IN (%v)" with "1,2" becomes "ID IN (1,2)", while "a,b" goes in as one quoted
            // literal. In "N LIKE '%%v%'" the first percent sign is followed by another one and is
            // kept, then "%v" is filled.
            const QString value = inQuotes                       ? DialectLiteralBody(text)
                                  : IsNumberList(text.trimmed()) ? text.trimmed()
                                                                 : FilterTextLiteral(text);
            // a negative number after a minus would start a comment ("X--1")
            if (!inQuotes && value.startsWith(u'-') && out.endsWith(u'-')) out += u' ';
            out += value;
            ++i;
            continue;
        }
        if (ch == QLatin1Char('\'')) inQuotes = !inQuotes;
        out += ch;
    }
    return out;
}

// The piece after the unit-wide lists.
QString AdjustPiece(QString piece, TFilterType filterType, int databaseType) {
    // An empty entry must be skipped, since replacing an empty text would insert "_" between all
    // the characters.
    for (const QString& s : FiltreReplaceList())
        if (!s.isEmpty()) piece.replace(s, QLatin1String("_"));
    // Two passes keep inserted letters from being replaced again. With the entry "c,ç" at index 0,
    // "aç" first becomes "a[0]" and then "a[c,ç]"; writing the letters at once would let a later
    // letter match inside the brackets.
    if (databaseType == 1 && IsLikeKind(filterType)) {
        const QStringList& list = FiltreLikeCharList();
        for (int i = 0; i < list.size(); ++i)
            for (const QString& letter : list[i].split(QLatin1Char(','), Qt::SkipEmptyParts))
                piece.replace(letter, QStringLiteral("[%1]").arg(i));
        for (int i = 0; i < list.size(); ++i)
            piece.replace(QStringLiteral("[%1]").arg(i), QLatin1Char('[') + list[i] + QLatin1Char(']'));
    }
    return piece;
}

// Builds the condition of one trimmed piece without " AND". The kind is used as an index into a
// format table, so the range checks must come first; a kind beyond the table gives an empty text,
// which the caller leaves out.
QString PieceCondition(const QString& field, const QString& piece, TRyFFieldType fieldType, TFilterType filterType,
                       TRYFSQLUpperType upperType, int databaseType) {
    if (fieldType == ftInteger) {
        if (filterType > ftIsNotNull) return QString();
        QString value;
        // LIKE needs a text pattern even on a number field: "12" with ftLike1 gives X LIKE '12%'.
        // The other kinds write a strict number bare and quote everything else.
        if (filterType == ftLike1 || filterType == ftNotLike1)
            value = FilterTextLiteral(piece + QLatin1Char('%'));
        else if (filterType == ftLike2 || filterType == ftNotLike2)
            value = FilterTextLiteral(QLatin1Char('%') + piece + QLatin1Char('%'));
        else
            value = TextIsNumber(piece) ? piece : FilterTextLiteral(piece);
        // Both arguments go in with one call, so a "%1" or "%2" inside the field or value is not
        // taken for a placeholder.
        return QString::fromLatin1(kNumberFormats[size_t(filterType)]).arg(field, value);
    }
    if (filterType > ftEmpty) return QString();
    QString s = QString::fromLatin1(kTemplates[size_t(filterType)]);
    s.replace(QLatin1String("[|v1|]"), field);
    s.replace(QLatin1String("[|v3|]"), QString());
    s.replace(QLatin1String("[|v4|]"),
              upperType == sutSART || upperType == sutVTSART ? QStringLiteral(" ") : QString());
    // The value goes in last, so typed text that looks like a template mark is not replaced. "ab"
    // with ftLike2 on field N gives N LIKE '%ab%', followed by a space for the sutSART and
    // sutVTSART kinds.
    return s.replace(QLatin1String("[|v2|]"), DialectLiteralBody(AdjustPiece(piece, filterType, databaseType)));
}

QString DateOperator(TDateFilterType t) {
    return QString::fromLatin1(kOperators[size_t(t)]);
}

// The null and empty kinds; empty for the comparing kinds.
QString NullCondition(const QString& expr, TDateFilterType t) {
    switch (t) {
    case dftIsNull:
        return QStringLiteral(" AND ") + expr + QStringLiteral(" IS NULL");
    case dftIsNotNull:
        return QStringLiteral(" AND ") + expr + QStringLiteral(" IS NOT NULL");
    case dftEmpty:
        return QStringLiteral(" AND COALESCE(") + expr + QStringLiteral(",0)=0");
    default:
        return QString();
    }
}

bool IsNullKind(TDateFilterType t) {
    return t == dftIsNull || t == dftIsNotNull || t == dftEmpty;
}

} // namespace

// One list for the whole program, created at first use and returned by reference, so a change
// counts for every condition built afterwards.
QStringList& FiltreReplaceList() {
    static QStringList list;
    return list;
}

QStringList& FiltreLikeCharList() {
    static QStringList list;
    return list;
}

// Takes "5", "-3.5", "5." and ".5"; refuses an empty text, "1,5", "1e5" and surrounding spaces, so
// callers here trim first. Text that passes may stand unquoted in a statement, which is why the
// grammar must stay this strict.
bool TextIsNumber(const QString& Text) {
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    return number.match(Text).hasMatch();
}

QString FilterTextLiteral(const QString& Text) {
    return DialectLiteral(Text);
}

QString FilterDateLiteral(double Date) {
    int y, m, d;
    rtl::DecodeDate(Date, y, m, d);
    return QStringLiteral("%1.%2.%3").arg(d).arg(QLatin1String(kMonths[size_t(m - 1)])).arg(y);
}

QString FilterTimeLiteral(double Time, int DatabaseType) {
    // A time of day is a fraction of a day below 1, so 1 is free to mean that no time was given.
    if (Time == 1) return QString();
    int h, n, s, ms;
    rtl::DecodeTime(Time, h, n, s, ms);
    const QChar sep = DatabaseType == 0 ? QLatin1Char('.') : QLatin1Char(':');
    return QString::number(h) + sep + QString::number(n) + sep + QString::number(s);
}

QString FilterNumberLiteral(double Value) {
    return DialectNumberLiteral(Value);
}

// With "1,2" on integer field X, ftEsit gives " AND (X=1 OR X=2)" and ftEsitDegil gives " AND
// (X<>1 AND X<>2)". A blank field name gives nothing, whatever the kind.
QString FiltreKodOlustur(const QString& Field, const QString& Text, QChar Ayirac, TRyFFieldType FieldType,
                         TFilterType FilterType, TRYFSQLUpperType UpperType, int DatabaseType) {
    if (Field.trimmed().isEmpty()) return QString();
    // These kinds need no typed text, so they must be answered before the split, where a blank
    // text would give no pieces and no condition.
    if (FilterType == ftIsNull || FilterType == ftIsNotNull || FilterType == ftEmpty)
        return QStringLiteral(" AND ") +
               QString::fromLatin1(kTemplates[size_t(FilterType)]).replace(QLatin1String("[|v1|]"), Field);
    QStringList pieces;
    for (const QString& p : Text.split(Ayirac)) {
        const QString t = p.trimmed();
        // Blank pieces are dropped, so "a,,b" gives two values and a trailing separator does no
        // harm.
        if (!t.isEmpty()) pieces << t;
    }
    QStringList conditions;
    for (const QString& p : pieces) {
        const QString c = PieceCondition(Field, p, FieldType, FilterType, UpperType, DatabaseType);
        if (!c.isEmpty()) conditions << c;
    }
    // An SQL-code kind without its code gives nothing.
    if (conditions.isEmpty()) return QString();
    if (conditions.size() == 1) return QStringLiteral(" AND ") + conditions.first();
    // Excluding kinds must hold for all the values together: joined with OR, X<>1 OR X<>2 would be
    // true for every number.
    const bool allMust = FilterType == ftEsitDegil || FilterType == ftNotLike1 || FilterType == ftNotLike2;
    return QStringLiteral(" AND (") + conditions.join(allMust ? QStringLiteral(" AND ") : QStringLiteral(" OR ")) +
           QLatin1Char(')');
}

// Gives null when there is nothing to filter. Only an SQL-code criterion may lack a field name, as
// its value holds the whole condition. Line breaks separate values as well as Ayirac does, and
// values keep their outer spaces: "a, b" gives "a" and " b".
std::unique_ptr<TRyFilterServiceCriteria> FiltreKodOlusturEx(const QString& Field, const QString& Text, QChar Ayirac,
                                                             TFilterType FilterType) {
    if (Field.trimmed().isEmpty() && FilterType != ftSQLCode) return nullptr;
    const bool nullKind = FilterType == ftIsNull || FilterType == ftIsNotNull;
    QStringList values;
    if (!nullKind) {
        static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
        for (const QString& part : Text.split(Ayirac))
            for (const QString& line : part.split(lineBreak))
                if (!line.trimmed().isEmpty()) values << line;
    }
    if (values.isEmpty() && !nullKind) return nullptr;
    // Must stay in the order of TFilterType, because the kind is the index.
    static const std::array<TRyFilterServiceCompOperator, 14> kOps = {
        afcoEqual,    afcoLess,  afcoGreater,  afcoNotEqual, afcoLessAndEqual, afcoGreaterAndEqual, afcoLike1,
        afcoNotLike1, afcoLike2, afcoNotLike2, afcoIsNull,   afcoIsNotNull,    afcoEmpty,           afcoSQLCode};
    auto c = std::make_unique<TRyFilterServiceCriteria>();
    c->FieldName = Field;
    c->CompOperator = kOps[size_t(FilterType)];
    c->Values = values;
    return c;
}

QString DateFilterCode(const QString& Field, TFiltreDateType FieldType, TDateFilterType FilterType, double Date,
                       bool TimeLinked, double Time, int DatabaseType) {
    if (Field.trimmed().isEmpty()) return QString();
    const bool withTime = TimeLinked && Time != 1;
    QString expr = Field;
    // Without a time the field is cut to its day, otherwise a record of 5 Jan 14:30 would fail "<=
    // 5 Jan". Firebird casts to DATE and back; SQL Server counts the days since day 0 and adds
    // them again. Other database types compare the field as it is.
    if (!withTime && FieldType == dtTimeStamp) {
        if (DatabaseType == 0)
            expr = QStringLiteral("CAST(CAST(%1 AS DATE) AS TIMESTAMP)").arg(Field);
        else if (DatabaseType == 1)
            expr = QStringLiteral("DATEADD(DAY,DATEDIFF(DAY,0,%1),0)").arg(Field);
    }
    // Comes before the date check because these kinds work with an empty date, and before
    // DateOperator, whose table does not hold them.
    if (IsNullKind(FilterType)) return NullCondition(expr, FilterType);
    if (Date <= 0) return QString();
    // Here the full moment counts, so the field stays uncut. On Firebird, from 5 Jan 2024 13:05:09
    // gives " AND X >='5.Jan.2024 13.5.9'".
    if (withTime)
        return QStringLiteral(" AND %1 %2").arg(Field, DateOperator(FilterType)) +
               rtl::QuotedStr(FilterDateLiteral(Date) + QLatin1Char(' ') + FilterTimeLiteral(Time, DatabaseType));
    return QStringLiteral(" AND ") + expr + DateOperator(FilterType) + rtl::QuotedStr(FilterDateLiteral(Date));
}

QString TimeFilterCode(const QString& Field, TFiltreDateType FieldType, TDateFilterType FilterType, double Time,
                       bool DateLinked, int DatabaseType) {
    if (Field.trimmed().isEmpty() || DateLinked) return QString();
    QString expr = Field;
    // A timestamp field is put between "#005" marks unless its text already has a CAST or CONVERT,
    // in upper or lower case. The null kinds below use the marked form too.
    if (FieldType == dtTimeStamp && !Field.contains(QLatin1String("CAST"), Qt::CaseInsensitive) &&
        !Field.contains(QLatin1String("CONVERT"), Qt::CaseInsensitive))
        expr = QStringLiteral("#005") + Field + QStringLiteral("#005");
    if (IsNullKind(FilterType)) return NullCondition(expr, FilterType);
    if (Time == 1) return QString();
    return QStringLiteral(" AND ") + expr + DateOperator(FilterType) +
           rtl::QuotedStr(FilterTimeLiteral(Time, DatabaseType));
}

QString CalcFilterCode(const QString& Field, TDateFilterType FilterType, double Value) {
    if (Field.trimmed().isEmpty()) return QString();
    // Must precede the test for 0. A typed 0 means no filter, so records holding 0 are reached
    // through dftEmpty, which also takes NULL.
    if (IsNullKind(FilterType)) return NullCondition(Field, FilterType);
    if (Value == 0) return QString();
    return QStringLiteral(" AND ") + Field + DateOperator(FilterType) + FilterNumberLiteral(Value);
}

// Expects a condition that starts with " AND" and cuts those four characters: " AND X>=5" leaves "
// X>=5". An empty condition gives null, so another group or an empty edit needs no check of its
// own.
std::unique_ptr<TRyFilterServiceCriteria> SqlCodeCriteria(const QString& Code) {
    const QString value = Code.mid(4);
    if (value.trimmed().isEmpty()) return nullptr;
    auto c = std::make_unique<TRyFilterServiceCriteria>();
    c->CompOperator = afcoSQLCode;
    c->Values << value;
    return c;
}

// ---- TRyFiltreEdit ----

TRyFiltreEdit::TRyFiltreEdit(vcl::TComponent* AOwner, QWidget* parent) : TRyBtnEdit(AOwner, parent) {
    SetShowButton(false);
    setCursor(Qt::PointingHandCursor);
    // The comparison of texts ends the exchange when two edits are linked to each other: the
    // second one finds the first already equal and stops.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (FSyncEdit && FSyncEdit != this && FSyncEdit->text() != text) FSyncEdit->setText(text);
    });
}

TRyFiltreEdit::~TRyFiltreEdit() = default;

// A template is used only when both it and the text are not blank; otherwise the filter kind
// decides. The template result gets just a leading space, so the template must bring its own AND.
QString TRyFiltreEdit::GetFilterCode(const QString& FieldName, const QString& FiltreGrubu) const {
    if (F_FiltreGrubu != FiltreGrubu) return QString();
    const QString field = FieldName.isEmpty() ? F_FieldName : FieldName;
    if (!F_SQLCode.trimmed().isEmpty() && !text().trimmed().isEmpty()) {
        static const QRegularExpression collate(QStringLiteral("%c"), QRegularExpression::CaseInsensitiveOption);
        QString code = F_SQLCode;
        // The collation goes in before the typed text, so a "%c" typed by the user stays as it is.
        code.replace(collate, QStringLiteral(" COLLATE ") + F_Collate);
        return QLatin1Char(' ') + FillValueTemplate(code, text());
    }
    return FiltreKodOlustur(field, text().trimmed(), F_Ayirac, F_FieldType, F_FilterType, F_UpperType, DatabaseType);
}

std::unique_ptr<TRyFilterServiceCriteria> TRyFiltreEdit::GetFilterCodeEx(const QString& FieldName,
                                                                         const QString& FilterGroup) {
    if (F_FiltreGrubu != FilterGroup) return nullptr;
    if (!F_SQLCode.trimmed().isEmpty() && !text().trimmed().isEmpty()) {
        static const QRegularExpression value(QStringLiteral("%v"), QRegularExpression::CaseInsensitiveOption);
        auto c = std::make_unique<TRyFilterServiceCriteria>();
        c->CompOperator = afcoSQLCode;
        c->Values << QString(F_SQLCode).replace(value, text().toLower());
        return c;
    }
    return FiltreKodOlusturEx(FieldName.isEmpty() ? F_FieldName : FieldName, text(), F_Ayirac, F_FilterType);
}

// Clearing the key drops it. Besides digits an integer edit takes only backspace (8) and Enter
// (13), so a minus sign, a dot and a comma are refused.
void TRyFiltreEdit::KeyPress(QChar& Key) {
    if (F_FieldType == ftInteger && Key != QChar(8) && Key != QChar(13) &&
        !(Key >= QLatin1Char('0') && Key <= QLatin1Char('9'))) {
        Key = QChar();
        return;
    }
    TRyBtnEdit::KeyPress(Key);
}

// ---- TRyFiltreComboBox ----

TRyFiltreComboBox::TRyFiltreComboBox(vcl::TComponent* AOwner, QWidget* parent) : vcl::TsComboBox(AOwner, parent) {}

TRyFiltreComboBox::~TRyFiltreComboBox() = default;

QString TRyFiltreComboBox::GetFilterCode(const QString& FieldName, const QString& FiltreGrubu) const {
    if (F_FiltreGrubu != FiltreGrubu) return QString();
    // Values runs parallel to the items. No selection (-1), an index beyond Values or a blank
    // entry gives no condition; an entry is used as SQL without quoting, so it must be a complete
    // condition.
    if (F_SQLCode) {
        const int i = ItemIndex();
        if (i < 0 || i >= Values.size() || Values[i].trimmed().isEmpty()) return QString();
        return QStringLiteral(" AND ") + Values[i];
    }
    // The database type is fixed at 0, so the list of LIKE letters, used for type 1 only, has no
    // effect on a combo box.
    return FiltreKodOlustur(FieldName.isEmpty() ? F_FieldName : FieldName, Text(), F_Ayirac, FtString, F_FilterType,
                            F_UpperType, 0);
}

std::unique_ptr<TRyFilterServiceCriteria> TRyFiltreComboBox::GetFilterCodeEx(const QString& FieldName,
                                                                             const QString& FilterGroup) {
    if (F_FiltreGrubu != FilterGroup) return nullptr;
    if (F_SQLCode) {
        const int i = ItemIndex();
        if (i < 0 || i >= Values.size()) return nullptr;
        auto c = std::make_unique<TRyFilterServiceCriteria>();
        c->CompOperator = afcoSQLCode;
        // "\r\n" comes first so that a Windows line end counts as one break; empty lines are kept
        // as values here.
        static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
        c->Values = Values[i].split(lineBreak);
        return c;
    }
    return FiltreKodOlusturEx(FieldName.isEmpty() ? F_FieldName : FieldName, Text(), F_Ayirac, F_FilterType);
}

// ---- TRyFiltreDateEdit ----

TRyFiltreDateEdit::TRyFiltreDateEdit(vcl::TComponent* AOwner, QWidget* parent) : TRyDateEdit(AOwner, parent) {}

TRyFiltreDateEdit::~TRyFiltreDateEdit() = default;

// Keeps whole days only: 45296.75 becomes 45296, and a negative value becomes the empty date 0.
// FDate is stored as well, because a refused entry goes back to it.
void TRyFiltreDateEdit::SetDate(double value) {
    FDate = value > 0 ? double(qint64(value)) : 0;
    TRyDateEdit::SetDate(FDate);
}

// FDate changes only when the text is accepted. During the message the edit loses the focus, and
// without FRefusing focusOutEvent would call this method again and show a second message.
bool TRyFiltreDateEdit::AcceptTyped() {
    double typed = 0;
    if (TypedDate(typed)) {
        FDate = typed;
        return true;
    }
    FRefusing = true; // the message takes the focus: that is no leaving
    ShowInvalidDate(this, general::DefaultGenelCmp());
    FRefusing = false;
    TRyDateEdit::SetDate(FDate);
    return false;
}

// Brings FDate up to the chosen day, so a later refused entry returns to it and not to an older
// date.
void TRyFiltreDateEdit::DateChosen() {
    AcceptTyped();
}

void TRyFiltreDateEdit::keyPressEvent(QKeyEvent* event) {
    // AcceptTyped runs only for Enter. After a refusal the key goes no further, and the restored
    // text is selected so that typing replaces it.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !AcceptTyped()) {
        selectAll();
        return;
    }
    TRyDateEdit::keyPressEvent(event);
}

void TRyFiltreDateEdit::focusOutEvent(QFocusEvent* event) {
    TRyDateEdit::focusOutEvent(event);
    // The calendar or another window taking the focus is no leaving.
    const Qt::FocusReason reason = event->reason();
    if (FRefusing || DroppedDown() || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
    AcceptTyped();
}

// Null without a link, and also once the time edit has been destroyed, as the pointer is a guarded
// one.
TRyFiltreTimeEdit* TRyFiltreDateEdit::F_RyFltTimeEdit() const {
    return qobject_cast<TRyFiltreTimeEdit*>(FTimeEdit.data());
}

void TRyFiltreDateEdit::SetF_RyFltTimeEdit(TRyFiltreTimeEdit* value) {
    FTimeEdit = value;
}

QObject* TRyFiltreDateEdit::TimeEditObject() const {
    return FTimeEdit;
}

// An object that is no TRyFiltreTimeEdit clears the link.
void TRyFiltreDateEdit::SetTimeEditObject(QObject* v) {
    FTimeEdit = qobject_cast<TRyFiltreTimeEdit*>(v);
}

// Date and time form one condition with the field, comparison and group of the date edit; from the
// time edit only the time is taken. Without one, 1.0 stands for no time.
QString TRyFiltreDateEdit::GetFilterCode(const QString& FieldName, const QString& FiltreGrubu) const {
    if (F_FiltreGrubu != FiltreGrubu) return QString();
    const TRyFiltreTimeEdit* time = F_RyFltTimeEdit();
    return DateFilterCode(FieldName.isEmpty() ? F_FieldName : FieldName, F_FieldType, F_FilterType, Date(),
                          time != nullptr, time ? time->TimeOrEmpty() : 1.0, DatabaseType);
}

std::unique_ptr<TRyFilterServiceCriteria> TRyFiltreDateEdit::GetFilterCodeEx(const QString& FieldName,
                                                                             const QString& FilterGroup) {
    return SqlCodeCriteria(GetFilterCode(FieldName, FilterGroup));
}

// ---- TRyFiltreCalcEdit ----

TRyFiltreCalcEdit::TRyFiltreCalcEdit(vcl::TComponent* AOwner, QWidget* parent) : vcl::TJvCalcEdit(AOwner, parent) {}

TRyFiltreCalcEdit::~TRyFiltreCalcEdit() = default;

QString TRyFiltreCalcEdit::GetFilterCode(const QString& FieldName, const QString& FiltreGrubu) const {
    if (F_FiltreGrubu != FiltreGrubu) return QString();
    return CalcFilterCode(FieldName.isEmpty() ? F_FieldName : FieldName, F_FilterType, Value());
}

std::unique_ptr<TRyFilterServiceCriteria> TRyFiltreCalcEdit::GetFilterCodeEx(const QString& FieldName,
                                                                             const QString& FilterGroup) {
    return SqlCodeCriteria(GetFilterCode(FieldName, FilterGroup));
}

// ---- TRyFiltreTimeEdit ----

TRyFiltreTimeEdit::TRyFiltreTimeEdit(vcl::TComponent* AOwner, QWidget* parent) : TRyTimeEdit(AOwner, parent) {}

TRyFiltreTimeEdit::~TRyFiltreTimeEdit() = default;

// Turns a failed reading into the empty time, so a half-typed time leaves out the condition and
// raises no error while the filter is built.
double TRyFiltreTimeEdit::TimeOrEmpty() const {
    try {
        return Time();
    } catch (const std::exception&) {
        return 1;
    }
}

// Gives nothing while a date edit is linked, even if that date is empty. If the date edit is
// destroyed, the guarded pointer becomes null and the time filters alone again.
QString TRyFiltreTimeEdit::GetFilterCode(const QString& FieldName, const QString& FiltreGrubu) const {
    if (F_FiltreGrubu != FiltreGrubu) return QString();
    return TimeFilterCode(FieldName.isEmpty() ? F_FieldName : FieldName, F_FieldType, F_FilterType, TimeOrEmpty(),
                          !FDateEdit.isNull(), DatabaseType);
}

std::unique_ptr<TRyFilterServiceCriteria> TRyFiltreTimeEdit::GetFilterCodeEx(const QString& FieldName,
                                                                             const QString& FilterGroup) {
    return SqlCodeCriteria(GetFilterCode(FieldName, FilterGroup));
}

// ---- TRyFiltreCustom ----

TRyFiltreCustom::TRyFiltreCustom(vcl::TComponent* AOwner) : vcl::TObjectComponent(AOwner) {}

TRyFiltreCustom::~TRyFiltreCustom() = default;

// The group is not compared here: the handler receives it and must leave the result empty for
// groups it does not serve. Without a handler there is no condition.
QString TRyFiltreCustom::GetFilterCode(const QString& AFiltreGrubu) const {
    QString result;
    if (FilterEvent) FilterEvent(AFiltreGrubu, result);
    return result;
}

} // namespace controls
