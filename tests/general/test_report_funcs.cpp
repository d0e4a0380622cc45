/*
 * Checks the report functions STRINGREPLACE and YAZIILE on three levels: called directly, called
 * by name through the function library, and evaluated inside report expressions and list columns.
 * Arguments and results travel as TQREvResult, and a bad call comes back as an error result, not
 * as an exception. Direct calls of YAZIILE are given a translation function, while calls through
 * the library depend on a default TRyGenelCmp, so one has to exist first. Both tests that use the
 * library register the functions themselves, so neither relies on the other having run.
 */
#include "TextLiteral.h"
#include "general/RyGenelU.h"
#include "general/RyGenelU_ReportFuncs.h"
#include "platform/db/Fields.h"
#include "platform/db/MemData.h"
#include "platform/report/ListReport.h"
#include "platform/report/ReportExpression.h"

#include <gtest/gtest.h>

using namespace general::ops;
using report::TQREvResult;
using report::TQREvResultType;

namespace {

TQREvResult Str(const char* s) {
    return TQREvResult::String(S(s));
}
// Returns each text unchanged, so the expected words do not depend on a loaded translation.
const TTranslate kNoTranslation = [](const QString& s) { return s; };

// The text is compared in full: an error result says "ERROR: " with its blank and no detail after
// it.
void ExpectError(const TQREvResult& r) {
    EXPECT_EQ(r.Kind, TQREvResultType::resError);
    EXPECT_EQ(r.StrResult, S("ERROR: "));
}

} // namespace

TEST(ReportStringReplace, ThreeStringsOnly) {
    // Every match is replaced, and case counts: the "A" in the middle stays.
    const TQREvResult r = QREvReplace({Str("aAa"), Str("a"), Str("b")});
    EXPECT_EQ(r.Kind, TQREvResultType::resString);
    EXPECT_EQ(r.StrResult, S("bAb"));
    // An integer is not turned into text, and the count must be exactly three; two and four
    // arguments both fail.
    ExpectError(QREvReplace({Str("a1"), TQREvResult::Int(1), Str("b")}));
    ExpectError(QREvReplace({Str("a"), Str("b")}));
    ExpectError(QREvReplace({Str("a"), Str("b"), Str("c"), Str("d")}));
}

TEST(ReportYaziIle, ValuesCurrenciesAndLanguages) {
    // A text is read the Turkish way, so "1.234,56" is 1234.56. An integer in place of the
    // currency name falls back to TL and Kr, a whole number has no Kr part, and true counts as 1.
    // The fourth argument selects the language; "tr" in small letters gives English words.
    const struct {
        QList<TQREvResult> args;
        const char* expected;
    } cases[] = {
        {{Str("1.234,56")}, "Binİkiyüzotuzdört . TL Ellialtı . Kr "},
        {{TQREvResult::Double(1234.56L), Str("dollar"), Str("cent"), Str("EN")},
         "one thousand, two hundred and thirty four dollars and fifty six cents."},
        {{TQREvResult::Double(1234.56L), TQREvResult::Int(5)}, "Binİkiyüzotuzdört . TL Ellialtı . Kr "},
        {{TQREvResult::Int(3)}, "Üç . TL "},
        {{TQREvResult::Bool(true)}, "Bir . TL "},
        {{Str("123,45"), Str("AZN"), Str("qepik"), Str("AZR")}, "yüz iyirmi üç AZN qırx beş qepik"},
        {{TQREvResult::Int(2), Str("dollar"), Str("cent"), Str("tr")}, "two dollars."},
    };
    for (const auto& c : cases) {
        const TQREvResult r = QREvYaziIle(c.args, &kNoTranslation);
        EXPECT_EQ(r.Kind, TQREvResultType::resString) << c.expected;
        EXPECT_EQ(r.StrResult, S(c.expected));
    }
    // Four ways to fail: a text that is no number, no argument at all, no translation function,
    // and an amount as large as 1e16.
    ExpectError(QREvYaziIle({Str("abc")}, &kNoTranslation));
    ExpectError(QREvYaziIle({}, &kNoTranslation));
    ExpectError(QREvYaziIle({TQREvResult::Int(3)}, nullptr));
    ExpectError(QREvYaziIle({TQREvResult::Double(1e16L)}, &kNoTranslation));
}

TEST(ReportYaziIle, RegisteredWithTheLibraryAndTheDefaultComponent) {
    report::TQRFunctionLibrary& lib = report::QRFunctionLibrary();
    // What the program's start-up does.
    general::ops::RegisterReportFunctions(lib);
    const report::TQRFunctionInfo* yazi = lib.Find(S("YAZIILE"));
    ASSERT_NE(yazi, nullptr);
    EXPECT_EQ(yazi->Description, S("YAZIILE(<INPUTVAL>, <PARASIMGE>, <KURUSSIMGE>, <DIL>)|SayiyiYaziyaCevir Function"));
    EXPECT_EQ(yazi->Vendor, S("KORVENTA"));
    EXPECT_EQ(yazi->ArgumentCode, S("5ZVY"));
    const report::TQRFunctionInfo* replace = lib.Find(S("STRINGREPLACE"));
    ASSERT_NE(replace, nullptr);
    EXPECT_EQ(replace->ArgumentCode, S("5ZVV"));
    EXPECT_EQ(replace->Description, S("STRINGREPLACE(<INPUTVAL>, <OLDVAL>, <NEWVAL>)|StringReplace Function"));
    // The constant includes its quotes because it is held as expression text; evaluated, it gives
    // the bare CR LF.
    EXPECT_EQ(lib.Constant(S("LineBreak")), S("'\r\n'"));
    EXPECT_EQ(lib.Call(S("STRINGREPLACE"), {Str("x-y"), Str("-"), Str("+")}).StrResult, S("x+y"));

    // Checked only when there is no default component yet, since one may already exist.
    // Constructing cmp below then makes sure that there is one.
    if (!general::DefaultGenelCmp()) ExpectError(lib.Call(S("YAZIILE"), {TQREvResult::Int(3)}));
    general::TRyGenelCmp cmp;
    ASSERT_NE(general::DefaultGenelCmp(), nullptr);
    EXPECT_EQ(lib.Call(S("YAZIILE"), {TQREvResult::Int(3)}).StrResult, S("Üç . TL "));
}

// The family's functions and constant in a report expression, evaluated by the report: in an expression alone and
// in the columns of a list report over a data set.
TEST(ReportExpressions, TheFamilysFunctionsEvaluateInAReport) {
    general::ops::RegisterReportFunctions(report::QRFunctionLibrary());
    general::TRyGenelCmp cmp;
    report::TQREvaluator e;
    // In an expression the comma is the decimal sign and the semicolon separates arguments, so
    // 1234,56 is a single number.
    const TQREvResult words = e.Calculate(S("YAZIILE(1234,56;'TL';'Kr') + LineBreak"));
    EXPECT_EQ(words.Kind, TQREvResultType::resString);
    EXPECT_EQ(words.StrResult, S("Binİkiyüzotuzdört . TL Ellialtı . Kr \r\n"));
    EXPECT_EQ(e.Calculate(S("STRINGREPLACE('a-b'; '-'; LineBreak)")).StrResult, S("a\r\nb"));
    EXPECT_EQ(e.Calculate(S("YAZIILE(2; 'dollar'; 'cent'; 'EN')")).StrResult, S("two dollars."));
    ExpectError(e.Calculate(S("STRINGREPLACE('a'; 1; 'b')")));

    db::TMemoryData ds;
    auto* tutar = new db::TFloatField(&ds);
    tutar->SetFieldName(S("TUTAR"));
    tutar->SetDataSet(&ds);
    ds.Open();
    ds.Append();
    tutar->SetAsFloat(3);
    ds.Post();
    // The columns are a plain field, a function over that field and an expression without any
    // field. The field value 3 must reach YAZIILE and come out as "Üç . TL ".
    const auto list = report::CreateListReport(
        &ds, {S("TUTAR"), S("YAZIILE(TUTAR)"), S("YAZIILE(1234,56;'TL';'Kr') + LineBreak")}, S("Liste"));
    ASSERT_EQ(list->Rows.size(), 1);
    EXPECT_EQ(list->Rows[0][1], S("Üç . TL "));
    EXPECT_EQ(list->Rows[0][2], S("Binİkiyüzotuzdört . TL Ellialtı . Kr \r\n"));
    EXPECT_TRUE(list->PlainText().contains(S("Binİkiyüzotuzdört . TL Ellialtı . Kr")));
}
