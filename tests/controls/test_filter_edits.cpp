// Filter controls: the conditions they give as text, and the same conditions run on an embedded Firebird
// database through the family's query (which rewrites the dialect), selecting exactly the expected rows.

#include "ControlsTestSupport.h"

#include "controls/RyFiltreEdit.h"
#include "data/RyAdConnection.h"
#include "data/RyAdQuery.h"
#include "general/RyGenelU.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Forms.h"
#include "support/firebird/FirebirdFixture.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTest>
#include <gtest/gtest.h>

using namespace data;

using namespace controls;

namespace {

// One call of the general builder and the text it must return. The separator is not a field here,
// since the loop passes a comma for each row; the name just labels a failure.
struct TextCase {
    const char* name;
    QString field;
    QString text;
    TRyFFieldType fieldType;
    TFilterType kind;
    TRYFSQLUpperType upper;
    int database;
    QString expected;
};

TEST(FilterEditText, GeneralBuilderWritesTheKindsSeparatorsAndLiterals) {
    // A condition starts with " AND " so that it can be appended to a WHERE clause, and is empty
    // when no field or no value is left. Values are trimmed and joined by OR, but by AND for not
    // equal, since "<>a OR <>b" would hold for any text. Number fields take bare numbers for
    // comparisons, and quoted text for anything else and for LIKE. "x#001y" is split into
    // 'x#0'||'01y' so that the query's dialect rewriting finds no marker inside the value.
    const TextCase cases[] = {
        {"begins with", "ADI", "ab", FtString, ftLike1, sutVTSART, 0, " AND ADI LIKE 'ab%#004 #004' "},
        {"no blank without upper type", "ADI", "ab", FtString, ftLike1, sutYok, 0, " AND ADI LIKE 'ab%#004 #004'"},
        {"two values or-ed", "ADI", "a,b", FtString, ftEsit, sutVTSART, 0, " AND (ADI='a'  OR ADI='b' )"},
        {"not equal and-ed", "ADI", "a, b", FtString, ftEsitDegil, sutYok, 0, " AND (ADI<>'a' AND ADI<>'b')"},
        {"not begins", "ADI", "ab", FtString, ftNotLike1, sutYok, 0,
         " AND (ADI NOT STARTING WITH 'ab#004 #004' OR ADI IS NULL)"},
        {"not contains", "ADI", "ab", FtString, ftNotLike2, sutYok, 0, " AND (ADI NOT LIKE '%ab%' OR ADI IS NULL)"},
        {"null needs no text", "ADI", "", FtString, ftIsNull, sutVTSART, 0, " AND ADI IS NULL"},
        {"empty", "ADI", "x", FtString, ftEmpty, sutYok, 0, " AND COALESCE(ADI,'') = ''"},
        {"apostrophe doubled", "ADI", "it's", FtString, ftEsit, sutYok, 0, " AND ADI='it''s'"},
        {"breakout stays a literal", "ADI", "x' OR '1'='1", FtString, ftEsit, sutYok, 0, " AND ADI='x'' OR ''1''=''1'"},
        {"dialect marker cut", "ADI", "x#001y", FtString, ftEsit, sutYok, 0, " AND ADI='x#0'||'01y'"},
        {"empty text", "ADI", "", FtString, ftEsit, sutYok, 0, ""},
        {"only separators", "ADI", " , ,", FtString, ftEsit, sutYok, 0, ""},
        {"no field", " ", "a", FtString, ftEsit, sutYok, 0, ""},
        {"number as it stands", "KOD", "-12.5", ftInteger, ftBuyukEsit, sutYok, 0, " AND KOD>=-12.5"},
        {"letters quoted", "KOD", "1 OR 1=1", ftInteger, ftEsit, sutYok, 0, " AND KOD='1 OR 1=1'"},
        {"comma decimal is no number", "KOD", "1;5", ftInteger, ftEsit, sutYok, 0, " AND KOD='1;5'"},
        {"number begins with", "KOD", "1", ftInteger, ftLike1, sutYok, 0, " AND KOD LIKE '1%'"},
        {"number contains", "KOD", "5", ftInteger, ftNotLike2, sutYok, 0, " AND KOD NOT LIKE '%5%'"},
        {"number null", "KOD", "", ftInteger, ftIsNotNull, sutYok, 0, " AND KOD IS NOT NULL"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(FiltreKodOlustur(c.field, c.text, QLatin1Char(','), c.fieldType, c.kind, c.upper, c.database),
                  c.expected)
            << c.name;
}

TEST(FilterEditText, NumbersFollowAStrictGrammar) {
    // The grammar is an optional sign, ASCII digits and at most one dot, with at least one digit.
    // "+4." and ".5" pass; blanks, exponents, commas and Arabic-Indic digits fail. It has to be
    // this narrow because text that passes goes into the SQL of a number field without quotes.
    const std::pair<const char*, bool> cases[] = {
        {"12", true},   {"-3", true},   {"+4.", true},  {".5", true},   {"1.25", true},  {"", false},
        {"1,5", false}, {"1e5", false}, {" 1", false},  {"1-", false},  {"0x10", false}, {"١٢", false},
        {"-", false},   {".", false},   {"1 2", false}, {"NaN", false},
    };
    for (const auto& [text, number] : cases)
        EXPECT_EQ(TextIsNumber(QString::fromUtf8(text)), number) << text;
}

TEST(FilterEditText, DateTimeAndNumberConditionsOnBothServers) {
    // The day used throughout, with no time part. Its literal carries an English month name,
    // 5.Jan.2024, which leaves no doubt about the order of day and month.
    const double day = rtl::EncodeDate(2024, 1, 5);
    // The single-digit minute and second show that the literals are not padded: 13:05:09 is
    // written 13.5.9 for server 0 and 13:5:9 for server 1.
    const double t = rtl::EncodeTime(13, 5, 9, 0);
    // For a timestamp field the time is cut off the column first, so that a comparison concerns
    // whole days; without this, equality would match midnight alone. The last argument chooses the
    // server's way of writing the cut: casts for 0, DATEADD with DATEDIFF for 1.
    EXPECT_EQ(DateFilterCode("F", dtTimeStamp, dftBuyukEsit, day, false, 1, 0),
              " AND CAST(CAST(F AS DATE) AS TIMESTAMP)>='5.Jan.2024'");
    EXPECT_EQ(DateFilterCode("F", dtTimeStamp, dftKucuk, day, false, 1, 1),
              " AND DATEADD(DAY,DATEDIFF(DAY,0,F),0)<'5.Jan.2024'");
    // A field that holds just a date or a time is compared bare, with no cast around it.
    EXPECT_EQ(DateFilterCode("F", dtDateOrTime, dftEsit, day, false, 1, 0), " AND F='5.Jan.2024'");
    // With a linked time the column is not cut: the full timestamp is compared with one literal
    // holding both date and time.
    EXPECT_EQ(DateFilterCode("F", dtTimeStamp, dftKucukEsit, day, true, t, 0), " AND F <='5.Jan.2024 13.5.9'");
    EXPECT_EQ(DateFilterCode("F", dtTimeStamp, dftKucukEsit, day, true, t, 1), " AND F <='5.Jan.2024 13:5:9'");
    // A linked time edit that holds no time leaves the day comparison.
    EXPECT_EQ(DateFilterCode("F", dtTimeStamp, dftEsit, day, true, 1, 0),
              " AND CAST(CAST(F AS DATE) AS TIMESTAMP)='5.Jan.2024'");
    // The test for empty works without a date; the 0 passed here is ignored. COALESCE makes a NULL
    // column count as empty too.
    EXPECT_EQ(DateFilterCode("F", dtTimeStamp, dftEmpty, 0, false, 1, 0),
              " AND COALESCE(CAST(CAST(F AS DATE) AS TIMESTAMP),0)=0");
    // A date of 0 means that none was entered, so a comparison yields no condition.
    EXPECT_EQ(DateFilterCode("F", dtTimeStamp, dftEsit, 0, false, 1, 0), "");

    // A plain field name of timestamp type is put between #005 markers, which are left for the
    // query to rewrite. The CAST expression two lines on is used as it stands.
    EXPECT_EQ(TimeFilterCode("F", dtTimeStamp, dftBuyuk, t, false, 0), " AND #005F#005>'13.5.9'");
    EXPECT_EQ(TimeFilterCode("F", dtTimeStamp, dftBuyuk, t, false, 1), " AND #005F#005>'13:5:9'");
    EXPECT_EQ(TimeFilterCode("CAST(F AS TIME)", dtTimeStamp, dftEsit, t, false, 0), " AND CAST(F AS TIME)='13.5.9'");
    // A null test needs no value, so it is written even though the time is 1, the value for no
    // time. The equality on the next line gives nothing for the same 1.
    EXPECT_EQ(TimeFilterCode("F", dtDateOrTime, dftIsNull, 1, false, 0), " AND F IS NULL");
    EXPECT_EQ(TimeFilterCode("F", dtDateOrTime, dftEsit, 1, false, 0), "");
    // The time is present, but the edit is linked to a date, whose condition already covers the
    // time; writing it here as well would test it twice.
    EXPECT_EQ(TimeFilterCode("F", dtDateOrTime, dftEsit, t, true, 0), "");

    EXPECT_EQ(CalcFilterCode("T", dftBuyuk, 12.5), " AND T>12.5");
    // Large numbers are written with an exponent, which is valid in SQL, and the sign stays in
    // front.
    EXPECT_EQ(CalcFilterCode("T", dftEsitDegil, -1e20), " AND T<>-1E20");
    // 0 counts as nothing entered, so this control cannot ask for rows equal to 0.
    EXPECT_EQ(CalcFilterCode("T", dftEsit, 0), "");
    EXPECT_EQ(CalcFilterCode("T", dftIsNotNull, 0), " AND T IS NOT NULL");
}

TEST(FilterEditControls, GroupFieldSqlCodeAndKeys) {
    TRyFiltreEdit e;
    e.F_FieldName = "ADI";
    e.F_FiltreGrubu = "G";
    // The outer blanks are trimmed before the condition is built, so the literal is 'ab'.
    e.setText("  ab  ");
    EXPECT_EQ(e.GetFilterCode("", "G"), " AND ADI='ab' ");
    EXPECT_EQ(e.GetFilterCode("", "g"), ""); // the group is compared exactly
    // A field name passed by the caller takes the place of F_FieldName; an empty one, as above,
    // falls back to it.
    EXPECT_EQ(e.GetFilterCode("X.ADI", "G"), " AND X.ADI='ab' ");

    // A code template: %c gives the collation, %v the text inside the template's quotes or as a literal.
    e.F_Collate = "PXW_TURK";
    // Inside the template's quotes %v doubles apostrophes and adds no quotes of its own. Outside
    // them %V writes a whole literal, or a bare number, so o'k becomes 'o''k' and 42 stays 42.
    // Upper and lower case placeholders both work.
    e.F_SQLCode = "AND ADI%c LIKE '%v%' AND KOD=%V";
    e.setText("o'k");
    EXPECT_EQ(e.GetFilterCode("", "G"), " AND ADI COLLATE PXW_TURK LIKE 'o''k%' AND KOD='o''k'");
    e.setText("42");
    EXPECT_EQ(e.GetFilterCode("", "G"), " AND ADI COLLATE PXW_TURK LIKE '42%' AND KOD=42");
    // Outside the quotes numbers separated by commas go in as they are; any other text is one literal.
    e.F_SQLCode = "AND KOD IN (%v)";
    // A list goes in bare only if each part between commas is a number. One letter, or one empty
    // part as in "1,,2", turns the entire text into a single quoted literal. Blanks at the outer
    // ends are trimmed, those between the numbers stay.
    for (const auto& [typed, code] : {std::pair<const char*, const char*>{"1,2,3", " AND KOD IN (1,2,3)"},
                                      {" 1, -2 ,3.5 ", " AND KOD IN (1, -2 ,3.5)"},
                                      {"7", " AND KOD IN (7)"},
                                      {"1,2,x", " AND KOD IN ('1,2,x')"},
                                      {"1,,2", " AND KOD IN ('1,,2')"},
                                      {"1,2,", " AND KOD IN ('1,2,')"},
                                      {"1) OR (1=1", " AND KOD IN ('1) OR (1=1')"},
                                      {"1,2) OR (1=1", " AND KOD IN ('1,2) OR (1=1')"}}) {
        e.setText(QString::fromUtf8(typed));
        EXPECT_EQ(e.GetFilterCode("", "G"), QString::fromUtf8(code)) << typed;
    }
    // A negative number after the template's minus stays a number, not the start of a comment.
    e.F_SQLCode = "AND KOD-%v=0 AND ADI=''";
    // Put in directly, the text would read KOD--1=0, and the two minus signs would comment out the
    // rest of the line, the ADI condition included. The blank in between keeps them apart.
    e.setText("-1");
    EXPECT_EQ(e.GetFilterCode("", "G"), " AND KOD- -1=0 AND ADI=''");

    // The text follows into the synchronised edit; an integer edit takes digits only.
    TRyFiltreEdit other;
    e.SetSyncEdit(&other);
    e.setText("xy");
    EXPECT_EQ(other.text(), "xy");
    TRyFiltreEdit digits;
    // The integer type filters keys as they are typed, and even the minus is dropped. Text set
    // from code does not pass through the key handling.
    digits.F_FieldType = ftInteger;
    QTest::keyClicks(&digits, "1a2-3");
    EXPECT_EQ(digits.text(), "123");

    TRyFiltreComboBox combo;
    combo.F_FiltreGrubu = "G";
    // With this flag the entries of Values are complete conditions, not values to compare a field
    // with. The item index picks the entry, so no field name is needed.
    combo.F_SQLCode = true;
    combo.SetItems({"Açık", "Kapalı", "Boş"});
    combo.Values = QStringList{"DURUM=1", "DURUM=0"};
    combo.SetItemIndex(1);
    EXPECT_EQ(combo.GetFilterCode("", "G"), " AND DURUM=0");
    // There are three items but two conditions, so index 2 has no counterpart. The text form then
    // returns an empty string and the Ex form a null pointer; callers of the latter must test for
    // it.
    combo.SetItemIndex(2); // beyond Values
    EXPECT_EQ(combo.GetFilterCode("", "G"), "");
    EXPECT_EQ(combo.GetFilterCodeEx("", "G"), nullptr);

    TRyFiltreCustom custom;
    EXPECT_EQ(custom.GetFilterCode("G"), "");
    // The handler receives the group and fills the result through its reference argument. Without
    // a handler the control gives no condition, as the line above checks.
    custom.FilterEvent = [](const QString& g, QString& r) { r = " AND GRUP='" + g + "'"; };
    EXPECT_EQ(custom.GetFilterCode("G"), " AND GRUP='G'");

    // Linked edits forget a control that goes away.
    TRyFiltreDateEdit date;
    {
        // Lives in its own block so that it is destroyed before the date edit. The link must then
        // read as null, because the date edit consults it when it builds its condition.
        TRyFiltreTimeEdit time;
        date.SetF_RyFltTimeEdit(&time);
        EXPECT_EQ(date.F_RyFltTimeEdit(), &time);
    }
    EXPECT_EQ(date.F_RyFltTimeEdit(), nullptr);
}

// A date that does not exist is refused with a Turkish message when the edit is left or Enter is pressed, and the
// edit shows its last date again; a date on the way there (31.01.2024 while 31.02.2026 is typed) is never kept.
TEST(FilterEditControls, TheDateEditRefusesADateThatDoesNotExist) {
    TempHome home;
    general::TRyGenelCmp g;
    // Constructing the component makes it the default one, which is where the message hook has to
    // sit for the date edit's messages to arrive in this test.
    ASSERT_EQ(general::DefaultGenelCmp(), &g);
    QStringList messages;
    g.SetOnMessageHook([&](bool& accept, general::TMesajHookType, const QString& text, int&) {
        messages << text;
        accept = true;
    });
    const double day = rtl::EncodeDate(2024, 1, 5);
    // Simulates the loss of focus by an event sent directly, so the form and the window system
    // play no part.
    auto leave = [](QWidget* w) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(w, &out);
    };
    auto enter = [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); };
    // Leaving and Enter run the same cases, each with a new edit, so both ways must refuse, report
    // and restore alike.
    for (const auto& [how, act] : {std::pair<const char*, std::function<void(QWidget*)>>{"left", leave},
                                   std::pair<const char*, std::function<void(QWidget*)>>{"Enter", enter}}) {
        SCOPED_TRACE(how);
        messages.clear();
        TRyFiltreDateEdit date;
        date.F_FieldName = "TARIH";
        date.SetDate(day);
        struct Case {
            const char* typed;
            const char* shown;
            bool fromBlank; // typed into an emptied edit: a date typed only in part
        };
        // The digits are typed over the date shown, from the first place on. "3112" over
        // 05.01.2024 would give 31.12.2024, a valid date, so that case starts from an emptied edit
        // and leaves the year places blank.
        for (const Case& c : {Case{"31022026", "31.02.2026", false}, Case{"30022024", "30.02.2024", false},
                              Case{"3112", "31.12.____", true}}) {
            SCOPED_TRACE(c.typed);
            messages.clear();
            if (c.fromBlank) date.SetText(QString());
            QTest::keyClick(&date, Qt::Key_Home);
            QTest::keyClicks(&date, c.typed);
            // While the text is no valid date the edit reports 0 and gives no condition, yet it
            // still remembers the last good date, which comes back after the refusal.
            EXPECT_EQ(date.Date(), 0) << "a date that does not exist is no date";
            EXPECT_EQ(date.GetFilterCode("", ""), "");
            act(&date);
            // Comparing the whole list also proves that the message appears once. It quotes the
            // text as displayed, mask characters included.
            EXPECT_EQ(messages, QStringList{QStringLiteral("\"%1\" geçerli bir tarih değil.").arg(c.shown)});
            EXPECT_EQ(date.Date(), day);
            EXPECT_EQ(date.text(), "05.01.2024");
            EXPECT_EQ(date.GetFilterCode("", ""), " AND CAST(CAST(TARIH AS DATE) AS TIMESTAMP)='5.Jan.2024'");
        }
        messages.clear();
        QTest::keyClick(&date, Qt::Key_Home);
        // 2024 is a leap year, so 29 February is accepted and no message may appear.
        QTest::keyClicks(&date, "29022024");
        act(&date);
        EXPECT_EQ(date.Date(), rtl::EncodeDate(2024, 2, 29));
        // An emptied edit is not an invalid date: leaving it keeps it empty with the value 0, and
        // the last date is not brought back.
        date.SetText(QString());
        act(&date);
        EXPECT_EQ(date.Date(), 0);
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    }
}

// A speed button takes no focus, and a short cut leaves it where it is: what they run, and the criteria saved, take
// the date typed, before the edit is left.
TEST(FilterEditControls, CommandsTakeTheDateTypedWhileTheEditHasTheFocus) {
    vcl::TForm form;
    form.resize(300, 80);
    auto* date = new TRyFiltreDateEdit(&form, &form);
    date->F_FieldName = "TARIH";
    // With this type the field is compared without casts, which keeps the expected text short.
    date->F_FieldType = dtDateOrTime;
    date->SetDate(rtl::EncodeDate(2024, 1, 5));
    QStringList codes;
    auto* button = new vcl::TSpeedButton(&form, &form);
    button->setGeometry(200, 10, 30, 24);
    // The handler asks for the condition at the moment of the click, when the date edit still has
    // the focus and no exit handling has run.
    button->OnClick = [&](QObject*) { codes << date->GetFilterCode("", ""); };
    auto* action = new vcl::TAction(&form);
    action->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_L));
    action->OnExecute = [&](QObject*) { codes << date->GetFilterCode("", ""); };
    form.show();
    form.activateWindow();
    // Short cuts and focus depend on an active window, so the test stops here if the form does not
    // become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    date->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), date);

    // Keys go to whichever widget has the focus, not to the date edit by name, so a focus that had
    // moved would show up as a failure.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    QTest::keyClicks(QApplication::focusWidget(), "10012024");
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), date);
    // Two equal entries, one from the button and one from the short cut, both with the date typed
    // and not the 5 January set at the start.
    EXPECT_EQ(codes, QStringList(2, " AND TARIH='10.Jan.2024'"));
    EXPECT_EQ(date->property("Date").toDouble(), rtl::EncodeDate(2024, 1, 10));

    // A day that does not exist: no date, no condition.
    codes.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    // Four digits replace day and month, while the year stays from the date before, which gives
    // 31.02.2024.
    QTest::keyClicks(QApplication::focusWidget(), "3102");
    EXPECT_EQ(date->text(), "31.02.2024");
    QTest::mouseClick(button, Qt::LeftButton);
    // The list holds one empty string: the handler did run, and the condition it got was empty.
    EXPECT_EQ(codes, QStringList{""});
    EXPECT_EQ(date->property("Date").toDouble(), 0);
}

// A number typed with a dot where the decimal separator is a comma is no number: no condition, not one on a
// number ten times as large.
TEST(FilterEditControls, TheNumberEditGivesNoConditionForADotAsTheDecimalSeparator) {
    TRyFiltreCalcEdit calc;
    calc.F_FieldName = "TUTAR";
    calc.F_FilterType = dftBuyuk;
    QTest::keyClicks(&calc, "12.5");
    EXPECT_EQ(calc.GetFilterCode("", ""), "");
    calc.clear();
    // Here the dot groups the thousands and the comma is the decimal separator, so the text is
    // read as 1212.5. The SQL gets a decimal point whatever the format typed.
    QTest::keyClicks(&calc, "1.212,5");
    EXPECT_EQ(calc.GetFilterCode("", ""), " AND TUTAR>1212.5");
}

TEST(FilterEditControls, CriteriaCarryTheValuesAndTheOperator) {
    // The Ex form returns the values and an operator instead of SQL text. Line breaks separate
    // values as the comma does, and blank parts are dropped. Unlike in the SQL form, the blank in
    // front of "b" is kept.
    auto c = FiltreKodOlusturEx("ADI", "a, b\r\nc,, ", QLatin1Char(','), ftNotLike2);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->FieldName, "ADI");
    EXPECT_EQ(c->CompOperator, afcoNotLike2);
    EXPECT_EQ(c->Values, QStringList({"a", " b", "c"}));
    // The text "x" is ignored, since a null test compares with no value.
    c = FiltreKodOlusturEx("ADI", "x", QLatin1Char(','), ftIsNull);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->CompOperator, afcoIsNull);
    EXPECT_TRUE(c->Values.isEmpty());
    // Null is returned when no value remains or, on the next line, when there is no field. A
    // condition of the SQL kind carries its own field and is therefore accepted without one.
    EXPECT_EQ(FiltreKodOlusturEx("ADI", " , ", QLatin1Char(','), ftEsit), nullptr);
    EXPECT_EQ(FiltreKodOlusturEx("", "a", QLatin1Char(','), ftEsit), nullptr);
    ASSERT_NE(FiltreKodOlusturEx("", "a", QLatin1Char(','), ftSQLCode), nullptr);

    TRyFiltreCalcEdit calc;
    calc.F_FieldName = "TUTAR";
    calc.F_FilterType = dftBuyuk;
    calc.setText("12,5"); // the user's (Turkish) number format
    c = calc.GetFilterCodeEx("", "");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->CompOperator, afcoSQLCode);
    // The criterion is the SQL condition without its leading AND; the blank that followed the AND
    // remains.
    EXPECT_EQ(c->Values, QStringList{" TUTAR>12.5"});
    calc.setText("");
    EXPECT_EQ(calc.GetFilterCodeEx("", ""), nullptr);

    TRyFiltreEdit e;
    e.F_SQLCode = "ADI LIKE '%v%'";
    // The text reaches the template in lower case, Turkish letter included: ABÇ becomes abç. The
    // template itself keeps its capitals.
    e.setText("ABÇ");
    c = e.GetFilterCodeEx("", "");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->CompOperator, afcoSQLCode);
    EXPECT_EQ(c->Values, QStringList{"ADI LIKE 'abç%'"});
}

// ---- on Firebird ----

class FilterEditFirebird : public fbtest::FirebirdSuite {
protected:
    // Hides the base function of the same name, so that one has to be called explicitly, and
    // first, because the database is used right after it. The table is made once and shared by the
    // suite, so the tests should just read it.
    static void SetUpTestSuite() {
        fbtest::FirebirdSuite::SetUpTestSuite();
        // The rows cover the edge cases: row 5 has an empty name and row 6 a NULL one, and rows 4,
        // 7, 8 and 9 have no number, date or amount. Rows 2 and 3 lie one second before and
        // exactly at the end of 5 January, so a day comparison that is off by a moment selects a
        // wrong row. Rows 7 to 9 hold the LIKE wildcards and a marker as plain text.
        database().exec({
            "CREATE TABLE F (ID INTEGER NOT NULL PRIMARY KEY, ADI VARCHAR(40), KOD INTEGER, TARIH TIMESTAMP, "
            "TUTAR NUMERIC(15,2))",
            "INSERT INTO F VALUES (1, 'ab', 10, '2024-01-05 10:30:00', 12.5)",
            "INSERT INTO F VALUES (2, 'abc', 20, '2024-01-04 23:59:59', -3)",
            "INSERT INTO F VALUES (3, 'it''s', 5, '2024-01-06 00:00:00', 0)",
            "INSERT INTO F VALUES (4, 'xab', NULL, NULL, NULL)",
            "INSERT INTO F VALUES (5, '', 15, '2024-01-05 08:00:00', 100)",
            "INSERT INTO F VALUES (6, NULL, 25, '2024-01-07 12:00:00', 1)",
            "INSERT INTO F VALUES (7, 'a%b', NULL, NULL, NULL)",
            "INSERT INTO F VALUES (8, 'x#001y', NULL, NULL, NULL)",
            "INSERT INTO F VALUES (9, 'a_c', NULL, NULL, NULL)",
        });
    }
    // Runs before each test, and the fixture is built anew for each, so every test has its own
    // connection. The parameters must be set before Open.
    void SetUp() override {
        con.SetDriverName("IB");
        con.Params().SetValues("Database", database().path());
        con.Params().SetValues("User_Name", "SYSDBA");
        con.Params().SetValues("CharacterSet", "UTF8");
        con.Open();
    }
    // The IDs the condition selects, in order.
    QList<int> Ids(const QString& condition) {
        // The condition has to pass through this query class, because the markers the builders
        // write are rewritten there. It can follow 1=1 directly, as it is either empty or starts
        // with a blank and AND. ORDER BY makes the lists comparable, and a statement the server
        // refuses leaves this function as an exception.
        TRyAdQuery q;
        q.SetConnection(&con);
        q.SQL().SetText("SELECT ID FROM F WHERE 1=1" + condition + " ORDER BY ID");
        q.Open();
        QList<int> ids;
        for (; !q.Eof(); q.Next())
            ids << q.FieldByName("ID")->AsInteger();
        return ids;
    }
    TRyAdConnection con;
};

TEST_F(FilterEditFirebird, TextAndNumberConditionsSelectTheExpectedRows) {
    struct Case {
        QString field, text;
        TRyFFieldType type;
        TFilterType kind;
        QList<int> ids;
    };
    // The result when no condition is given: a blank filter must not restrict the rows.
    const QList<int> all{1, 2, 3, 4, 5, 6, 7, 8, 9};
    // A NULL name satisfies no plain comparison, so row 6 is absent from not equal. The negated
    // LIKE conditions add IS NULL and bring it back. "%" is an ordinary character under equality,
    // whereas "_" typed into a LIKE filter matches any character, so "a_" finds four rows. LIKE on
    // KOD compares the digits as text: "1" finds 10 and 15.
    const Case cases[] = {
        {"ADI", "ab", FtString, ftEsit, {1}},
        {"ADI", "ab, abc", FtString, ftEsit, {1, 2}},
        {"ADI", "ab,abc", FtString, ftEsitDegil, {3, 4, 5, 7, 8, 9}},
        {"ADI", "b", FtString, ftKucuk, {1, 2, 5, 7, 9}},
        {"ADI", "x", FtString, ftBuyuk, {4, 8}},
        {"ADI", "ab", FtString, ftKucukEsit, {1, 5, 7, 9}},
        {"ADI", "xab", FtString, ftBuyukEsit, {4}},
        {"ADI", "ab", FtString, ftLike1, {1, 2}},
        {"ADI", "ab", FtString, ftNotLike1, {3, 4, 5, 6, 7, 8, 9}},
        {"ADI", "ab", FtString, ftLike2, {1, 2, 4}},
        {"ADI", "ab", FtString, ftNotLike2, {3, 5, 6, 7, 8, 9}},
        {"ADI", "", FtString, ftIsNull, {6}},
        {"ADI", "", FtString, ftIsNotNull, {1, 2, 3, 4, 5, 7, 8, 9}},
        {"ADI", "", FtString, ftEmpty, {5, 6}},
        {"ADI", "", FtString, ftEsit, all},
        {"ADI", " ,, ", FtString, ftLike1, all},
        {"ADI", "it's", FtString, ftEsit, {3}},
        {"ADI", "x' OR '1'='1", FtString, ftEsit, {}},
        {"ADI", "a%b", FtString, ftEsit, {7}},
        {"ADI", "a_", FtString, ftLike1, {1, 2, 7, 9}},
        {"ADI", "x#001y", FtString, ftEsit, {8}},
        {"ADI", "#001", FtString, ftLike2, {8}},
        {"ADI", "x#00", FtString, ftLike1, {8}},
        {"KOD", "10", ftInteger, ftEsit, {1}},
        {"KOD", "10, 20", ftInteger, ftEsit, {1, 2}},
        {"KOD", "15", ftInteger, ftBuyuk, {2, 6}},
        {"KOD", "-1", ftInteger, ftKucukEsit, {}},
        {"KOD", "1", ftInteger, ftLike1, {1, 5}},
        {"KOD", "5", ftInteger, ftLike2, {3, 5, 6}},
        {"KOD", "1.5", ftInteger, ftEsit, {}},
        {"KOD", "", ftInteger, ftIsNull, {4, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        // Built with the upper type sutVTSART, so the rows also confirm that the case marks it
        // adds survive the query's rewriting.
        const QString cond = FiltreKodOlustur(c.field, c.text, QLatin1Char(','), c.type, c.kind, sutVTSART, 0);
        EXPECT_EQ(Ids(cond), c.ids) << cond.toStdString();
    }
}

TEST_F(FilterEditFirebird, LettersForANumberFieldNeverBecomeSql) {
    // Not a number: a quoted literal, which the server refuses to compare with the number column.
    for (const QString text : {"abc", "1 OR 1=1", "0) OR (1=1"}) {
        const QString cond = FiltreKodOlustur("KOD", text, QLatin1Char(','), ftInteger, ftEsit, sutYok, 0);
        // The exception is the wanted outcome. If the text had become SQL, "1 OR 1=1" would have
        // run without error and returned rows.
        EXPECT_THROW(Ids(cond), std::exception) << cond.toStdString();
    }
    // A template's list of numbers selects its rows; anything else stays one literal.
    TRyFiltreEdit e;
    e.F_SQLCode = "AND ID IN (%v)";
    e.setText("1,3, 5");
    // The blank before the 5 stays in the list and does no harm there, since SQL ignores it
    // between numbers.
    EXPECT_EQ(Ids(e.GetFilterCode("", "")), QList<int>({1, 3, 5}));
    e.setText("1,3) OR (1=1");
    // The text is sent as one literal, '1,3) OR (1=1', which cannot be converted for the
    // comparison with the integer ID.
    EXPECT_THROW(Ids(e.GetFilterCode("", "")), std::exception);
}

TEST_F(FilterEditFirebird, DateTimeAndNumberEditsSelectTheExpectedRows) {
    const double day = rtl::EncodeDate(2024, 1, 5);
    TRyFiltreDateEdit date;
    date.F_FieldName = "TARIH";
    date.SetDate(day);
    struct DateCase {
        TDateFilterType kind;
        QList<int> ids;
    };
    // Equality finds rows 1 and 5, at 10:30 and 08:00 on the same day, because the time is cut off
    // the column. Row 3, at midnight of the next day, belongs to the later rows. Rows without a
    // date appear just under the null test.
    for (const DateCase& c : {DateCase{dftEsit, {1, 5}}, DateCase{dftBuyukEsit, {1, 3, 5, 6}}, DateCase{dftKucuk, {2}},
                              DateCase{dftEsitDegil, {2, 3, 6}}, DateCase{dftIsNull, {4, 7, 8, 9}},
                              DateCase{dftIsNotNull, {1, 2, 3, 5, 6}}}) {
        date.F_FilterType = c.kind;
        const QString cond = date.GetFilterCode("", "");
        EXPECT_EQ(Ids(cond), c.ids) << cond.toStdString();
    }

    // A linked time: date and time compared as they are.
    TRyFiltreTimeEdit time;
    // Seconds are needed to compare exactly with the timestamps in the table.
    time.SetTimeFormat(AtfSSDDSS);
    // The link is set in both directions: the date edit needs it to read the time, and the time
    // edit needs it to know that it must give no condition of its own.
    date.SetF_RyFltTimeEdit(&time);
    time.SetF_RyFltDateEdit(&date);
    time.SetTime(rtl::EncodeTime(10, 30, 0, 0));
    date.F_FilterType = dftBuyukEsit;
    // The limit is now 5 January 10:30:00. Row 1 lies exactly on it and is included, while row 5,
    // at 08:00 on the same day, drops out and turns up under less than.
    EXPECT_EQ(Ids(date.GetFilterCode("", "")), QList<int>({1, 3, 6}));
    date.F_FilterType = dftKucuk;
    EXPECT_EQ(Ids(date.GetFilterCode("", "")), QList<int>({2, 5}));
    EXPECT_EQ(time.GetFilterCode("", ""), ""); // the date edit gives the whole condition

    // The time alone: the time of day of the timestamp.
    TRyFiltreTimeEdit alone;
    alone.SetTimeFormat(AtfSSDDSS);
    alone.F_FieldName = "TARIH";
    alone.F_FilterType = dftBuyuk;
    // The day plays no part here: of all the rows, only row 2, at 23:59:59, is later than 23:00.
    alone.SetTime(rtl::EncodeTime(23, 0, 0, 0));
    EXPECT_EQ(Ids(alone.GetFilterCode("", "")), QList<int>({2}));
    alone.F_FilterType = dftKucukEsit;
    // Row 3 counts as 00:00:00 and row 5 lies exactly on the limit, so both are selected whatever
    // their dates.
    alone.SetTime(rtl::EncodeTime(8, 0, 0, 0));
    EXPECT_EQ(Ids(alone.GetFilterCode("", "")), QList<int>({3, 5}));

    TRyFiltreCalcEdit calc;
    calc.F_FieldName = "TUTAR";
    struct CalcCase {
        TDateFilterType kind;
        QString text;
        QList<int> ids;
    };
    // The amounts are typed with a decimal comma. Equality with 0 selects all rows because 0 gives
    // no condition, whereas the test for empty finds the row with 0 and the rows with NULL.
    for (const CalcCase& c :
         {CalcCase{dftBuyuk, "12,5", {5}}, CalcCase{dftKucuk, "-1", {2}}, CalcCase{dftBuyukEsit, "12,5", {1, 5}},
          CalcCase{dftEsit, "0", {1, 2, 3, 4, 5, 6, 7, 8, 9}}, CalcCase{dftEmpty, "", {3, 4, 7, 8, 9}}}) {
        calc.F_FilterType = c.kind;
        calc.setText(c.text);
        const QString cond = calc.GetFilterCode("", "");
        EXPECT_EQ(Ids(cond), c.ids) << cond.toStdString();
    }
}

// Filter controls of other kinds, described by their published properties.
struct OtherCase {
    const char* name;
    // A plain function pointer lets one table drive builders of different signatures; the small
    // functions below supply the fixed arguments, among them the group "G".
    QString (*code)(const QObject*);
    // Set by name on a bare QObject, because the builders read a control through its properties. A
    // name left out here tests the builder's default.
    QList<std::pair<const char*, QVariant>> properties;
    QString expected;
    QList<int> ids;
};

QString ItemCode(const QObject* c) {
    return GetItemFilterCode(c, "G");
}
QString CheckCode(const QObject* c) {
    return GetCheckFilterCode(c, "G");
}
QString ValueItemCode(const QObject* c) {
    return GetValueItemFilterCode(c, "", "G");
}
// Passes a field of its own, which must win over the control's F_FieldName: the case using it sets
// KOD and expects ID.
QString ValueItemOnId(const QObject* c) {
    return GetValueItemFilterCode(c, "ID", "G");
}
QString CheckListCode(const QObject* c) {
    return GetCheckListFilterCode(c, "", "G");
}
QString MultiFieldCode(const QObject* c) {
    return GetMultiFieldFilterCode(c, "G");
}

TEST_F(FilterEditFirebird, OtherControlKindsGiveConditionsThatSelectTheExpectedRows) {
    const QList<int> all{1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The captions that go with the Values lists in the cases below; the first, with a blank
    // value, stands for no restriction.
    const QStringList kodItems{"Tümü", "On", "Yirmi"};
    // Four hundred values joined by OR make a condition too long to send. The builder then settles
    // for IS NOT NULL, as it does for a list of 1001 items.
    QStringList many;
    for (int i = 0; i < 400; ++i)
        many << QString("deger%1").arg(i, 4, 10, QLatin1Char('0'));
    // Turns the number column into text, so that one search text can be compared with it and with
    // ADI alike.
    const QString castKod = "CAST(KOD AS VARCHAR(10))";
    // An index without a value, a blank value and an index of -1 all give no condition. Checked
    // values use IN by default; the LIKE and equal modes write one comparison per value, joined by
    // AND unless F_OrJoin is set. In the multi field control one text is tried on all checked
    // fields, joined by OR. With F_MultiLine the lines are joined by AND, so "ab,abc" and then
    // "20" leaves row 2, which has name abc and number 20.
    const OtherCase cases[] = {
        {"item", ItemCode, {{"ItemIndex", 1}, {"Values", QStringList{"", "KOD>10"}}}, " AND KOD>10", {2, 5, 6}},
        {"item blank", ItemCode, {{"ItemIndex", 0}, {"Values", QStringList{" ", "KOD>10"}}}, "", all},
        {"item beyond the list", ItemCode, {{"ItemIndex", 2}, {"Values", QStringList{"", "KOD>10"}}}, "", all},
        {"item none", ItemCode, {{"ItemIndex", -1}, {"Values", QStringList{"KOD>10"}}}, "", all},
        {"check on",
         CheckCode,
         {{"Checked", true}, {"F_CheckedSQL", "ADI IS NULL"}, {"F_UnCheckedSQL", "KOD IS NULL"}},
         " AND ADI IS NULL",
         {6}},
        {"check off",
         CheckCode,
         {{"Checked", false}, {"F_CheckedSQL", "ADI IS NULL"}, {"F_UnCheckedSQL", "KOD IS NULL"}},
         " AND KOD IS NULL",
         {4, 7, 8, 9}},
        {"check off blank", CheckCode, {{"Checked", false}, {"F_CheckedSQL", "ADI IS NULL"}}, "", all},
        {"value in",
         ValueItemCode,
         {{"F_FieldName", "KOD"}, {"ItemIndex", 1}, {"Items", kodItems}, {"Values", QStringList{"", "10,20", "20"}}},
         " AND KOD IN(10,20)",
         {1, 2}},
        {"value greater",
         ValueItemCode,
         {{"F_FieldName", "KOD"},
          {"ItemIndex", 2},
          {"Items", kodItems},
          {"Values", QStringList{"", "10", "20"}},
          {"F_ValueKind", int(vikBuyuk)}},
         " AND KOD>20",
         {6}},
        {"value not equal",
         ValueItemCode,
         {{"F_FieldName", "KOD"},
          {"ItemIndex", 1},
          {"Items", kodItems},
          {"Values", QStringList{"", "10", "20"}},
          {"F_ValueKind", int(vikEsitDegil)}},
         " AND KOD<>10",
         {2, 3, 5, 6}},
        {"value less or equal on the field given",
         ValueItemOnId,
         {{"F_FieldName", "KOD"},
          {"ItemIndex", 1},
          {"Items", kodItems},
          {"Values", QStringList{"", "2", "20"}},
          {"F_ValueKind", int(vikKucukEsit)}},
         " AND ID<=2",
         {1, 2}},
        {"value null",
         ValueItemCode,
         {{"F_FieldName", "KOD"},
          {"ItemIndex", 1},
          {"Items", kodItems},
          {"Values", QStringList{"", "1", "2"}},
          {"F_ValueKind", int(vikIsNull)}},
         " AND KOD IS NULL",
         {4, 7, 8, 9}},
        {"value blank",
         ValueItemCode,
         {{"F_FieldName", "KOD"}, {"ItemIndex", 0}, {"Items", kodItems}, {"Values", QStringList{"", "1", "2"}}},
         "",
         all},
        {"check list own text in",
         CheckListCode,
         {{"F_FieldName", "ADI"}, {"CheckedValuesText", "'ab','abc'"}},
         " AND ADI IN('ab','abc') ",
         {1, 2}},
        {"check list own text with stars",
         CheckListCode,
         {{"F_FieldName", "KOD"}, {"CheckedValuesText", "10*20"}},
         " AND KOD IN(10,20) ",
         {1, 2}},
        {"check list selected quoted",
         CheckListCode,
         {{"F_FieldName", "ADI"}, {"SelectedValues", QStringList{"ab", "it's"}}},
         " AND ADI IN('ab','it''s') ",
         {1, 3}},
        {"check list selected numbers",
         CheckListCode,
         {{"F_FieldName", "KOD"}, {"SelectedValues", QStringList{"10", "25"}}, {"F_NumberValues", true}},
         " AND KOD IN(10,25) ",
         {1, 6}},
        {"check list like or",
         CheckListCode,
         {{"F_FieldName", "ADI"},
          {"SelectedValues", QStringList{"bc", "'s"}},
          {"F_ListMode", int(clmLike)},
          {"F_OrJoin", true}},
         " AND (ADI LIKE '%bc%' OR ADI LIKE '%s%')",
         {2, 3}},
        {"check list like and",
         CheckListCode,
         {{"F_FieldName", "ADI"}, {"SelectedValues", QStringList{"a", "b"}}, {"F_ListMode", int(clmLike)}},
         " AND (ADI LIKE '%a%' AND ADI LIKE '%b%')",
         {1, 2, 4, 7}},
        {"check list equal numbers",
         CheckListCode,
         {{"F_FieldName", "KOD"},
          {"CheckedValuesText", "10,20"},
          {"F_ListMode", int(clmEqual)},
          {"F_OrJoin", true},
          {"F_NumberValues", true}},
         " AND (KOD=10 OR KOD=20)",
         {1, 2}},
        {"check list equal texts lose their quotes",
         CheckListCode,
         {{"F_FieldName", "ADI"},
          {"SelectedValues", QStringList{"it's", "ab"}},
          {"F_ListMode", int(clmEqual)},
          {"F_OrJoin", true}},
         " AND (ADI='its' OR ADI='ab')",
         {1}},
        {"check list many items",
         CheckListCode,
         {{"F_FieldName", "ADI"}, {"SelectedValues", QStringList{"ab"}}, {"ItemCount", 1001}},
         " AND ADI IS NOT NULL ",
         {1, 2, 3, 4, 5, 7, 8, 9}},
        {"check list long",
         CheckListCode,
         {{"F_FieldName", "ADI"}, {"SelectedValues", many}, {"F_ListMode", int(clmLike)}, {"F_OrJoin", true}},
         " AND ADI IS NOT NULL ",
         {1, 2, 3, 4, 5, 7, 8, 9}},
        {"check list nothing", CheckListCode, {{"F_FieldName", "ADI"}}, "", all},
        {"multi field",
         MultiFieldCode,
         {{"CheckedFields", QStringList{"ADI", castKod}}, {"Text", "1"}, {"F_FilterType", int(ftLike1)}},
         " AND (ADI LIKE '1%#004 #004' OR CAST(KOD AS VARCHAR(10)) LIKE '1%#004 #004')",
         {1, 5}},
        {"multi field template",
         MultiFieldCode,
         {{"CheckedFields", QStringList{"ADI", castKod}},
          {"Text", "it's"},
          {"FieldSQL", QStringList{castKod + "=coalesce(kod,0)=5 and %v"}}},
         " AND (ADI='it''s' OR COALESCE(KOD,0)=5 AND CAST(KOD AS VARCHAR(10))='it''s')",
         {3}},
        {"multi field lines",
         MultiFieldCode,
         {{"CheckedFields", QStringList{"ADI", castKod}}, {"Text", "ab,abc\n20"}, {"F_MultiLine", true}},
         " AND ((ADI='ab' OR ADI='abc') OR (CAST(KOD AS VARCHAR(10))='ab' OR CAST(KOD AS VARCHAR(10))='abc'))"
         " AND (ADI='20' OR CAST(KOD AS VARCHAR(10))='20')",
         {2}},
        {"multi field one line", MultiFieldCode, {{"CheckedFields", QStringList{"ADI"}}, {"Text", " "}}, "", all},
    };
    for (const OtherCase& c : cases) {
        // A new object for each case, so that no property of the case before is left behind.
        QObject control;
        control.setProperty("F_FiltreGrubu", "G");
        // setProperty on a name the class does not declare creates a dynamic property, so no
        // control class is needed here.
        for (const auto& [name, value] : c.properties)
            control.setProperty(name, value);
        const QString code = c.code(&control);
        // The text and the rows are checked separately: the first pins the exact wording, the
        // second shows that the server understands it as intended.
        EXPECT_EQ(code, c.expected) << c.name;
        EXPECT_EQ(Ids(code), c.ids) << c.name;
        control.setProperty("F_FiltreGrubu", "g"); // another group gives nothing
        EXPECT_EQ(c.code(&control), "") << c.name;
    }
}

} // namespace
