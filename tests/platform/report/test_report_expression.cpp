// The report expression evaluator, over a library of test functions, and the list report's expression columns.
#include "platform/db/Fields.h"
#include "platform/db/MemData.h"
#include "platform/report/ListReport.h"
#include "platform/report/ReportExpression.h"

#include <gtest/gtest.h>

using namespace report;

namespace {

TQRFunctionInfo Info(const char* name, TQREvCalculate fn) {
    TQRFunctionInfo i;
    i.Name = QString::fromLatin1(name);
    i.Calculate = std::move(fn);
    return i;
}

// A library like the program's: a function of several arguments, one of none, one that fails, and constants.
TQRFunctionLibrary& Library() {
    static TQRFunctionLibrary lib = [] {
        TQRFunctionLibrary l;
        // JOIN(a; b; ...): the arguments' kinds and texts, to show what a call received.
        l.RegisterFunction(Info("JOIN", [](const QList<TQREvResult>& args) {
            QStringList parts;
            for (const TQREvResult& a : args)
                parts << QStringLiteral("%1:%2").arg(int(a.Kind)).arg(ResultText(a));
            return TQREvResult::String(parts.join(QLatin1Char('|')));
        }));
        l.RegisterFunction(Info("BES", [](const QList<TQREvResult>&) { return TQREvResult::Int(5); }));
        l.RegisterFunction(Info("BOZUK", [](const QList<TQREvResult>&) { return TQREvResult::Error(); }));
        l.AddConstant(QStringLiteral("LineBreak"), QStringLiteral("'\r\n'"));
        l.AddConstant(QStringLiteral("Iki"), QStringLiteral("BES() + -3"));
        l.AddConstant(QStringLiteral("Kendi"), QStringLiteral("Kendi"));
        return l;
    }();
    return lib;
}

TQREvResult Calc(const QString& text, const TQREvaluator::TNameLookup& names = {}) {
    TQREvaluator e(Library());
    return e.Calculate(text, names);
}

} // namespace

TEST(ReportExpression, LiteralsSumsCallsAndConstants) {
    using K = TQREvResultType;
    const struct {
        const char* text;
        K kind;
        const char* shown; // in the default (Turkish) format settings
    } cases[] = {
        {"'Fatura'", K::resString, "Fatura"},
        {"'O''nun'", K::resString, "O'nun"},
        {"12", K::resInt, "12"},
        {"-7", K::resInt, "-7"},
        {"1234,56", K::resDouble, "1234,56"},
        {"1234.5", K::resDouble, "1234,5"},
        {"True", K::resBool, "True"},
        {"'a' + 'b' + 'c'", K::resString, "abc"},
        {"1 + 2", K::resInt, "3"},
        {"1 + 0,5", K::resDouble, "1,5"},
        {"('a' + ('b'))", K::resString, "ab"},
        {"JOIN(1,5; 'x'; 2)", K::resString, "1:1,5|2:x|0:2"},
        {"JOIN('a', 'b')", K::resString, "2:a|2:b"},
        {"JOIN(1, 2)", K::resString, "0:1|0:2"},
        {"join()", K::resString, ""},
        {"BES()", K::resInt, "5"},
        {"Iki", K::resInt, "2"},
        {"'x' + LineBreak", K::resString, "x\r\n"},
        {"JOIN(linebreak)", K::resString, "2:\r\n"},
        {"  JOIN( 'a' ;BES() + 1 )  ", K::resString, "2:a|0:6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TQREvResult r = Calc(QString::fromUtf8(c.text));
        EXPECT_EQ(int(r.Kind), int(c.kind));
        EXPECT_EQ(ResultText(r), QString::fromUtf8(c.shown));
    }
}

// An error anywhere is the value of the whole expression; a text that does not read says where.
TEST(ReportExpression, ErrorsAndTextsThatDoNotRead) {
    for (const char* text : {"'a' + 1", "1 + 'a'", "True + 1", "YOK(1)", "Bilinmeyen", "BOZUK() + 'x'", "JOIN(BOZUK())",
                             "Kendi", "'a' + ", "(1", "JOIN(1;", "'kapanmayan", "1 2", "1 - 2", "", "+"}) {
        SCOPED_TRACE(text);
        const TQREvResult r = Calc(QString::fromUtf8(text));
        EXPECT_EQ(r.Kind, TQREvResultType::resError);
        EXPECT_EQ(ResultText(r), QStringLiteral("ERROR: "));
    }
    TQREvaluator e(Library());
    QString why;
    EXPECT_FALSE(e.Prepare(QStringLiteral("JOIN('a' 'b')"), &why));
    EXPECT_EQ(why, QStringLiteral("İfade okunamadı (10. karakter): \";\" veya \")\" bekleniyordu"));
    EXPECT_FALSE(e.Prepared());
    EXPECT_EQ(e.Value().Kind, TQREvResultType::resError);
    // Nesting deeper than any expression a person writes is refused, not followed down the stack.
    EXPECT_FALSE(
        e.Prepare(QString(100000, QLatin1Char('(')) + QStringLiteral("1") + QString(100000, QLatin1Char(')'))));
    // A long sum is no deeper than a short one.
    QString ones = QStringLiteral("1");
    for (int i = 0; i < 100000; ++i)
        ones += QStringLiteral("+1");
    EXPECT_EQ(Calc(ones).IntResult, 100001);
    EXPECT_EQ(Calc(QStringLiteral("9223372036854775807 + 1")).Kind, TQREvResultType::resDouble); // no overflow
}

TEST(ReportExpression, NamesComeFromTheReportAfterTheConstants) {
    TQREvaluator e(Library());
    ASSERT_TRUE(e.Prepare(QStringLiteral("JOIN(ADI; TUTAR + 1; LineBreak)")));
    EXPECT_EQ(e.Names(), QStringList({QStringLiteral("ADI"), QStringLiteral("TUTAR"), QStringLiteral("LineBreak")}));
    const auto names = [](const QString& name) -> std::optional<TQREvResult> {
        if (name == QLatin1String("ADI")) return TQREvResult::String(QStringLiteral("Çay"));
        if (name == QLatin1String("TUTAR")) return TQREvResult::Double(2.5L);
        if (name == QLatin1String("LineBreak")) return TQREvResult::String(QStringLiteral("gölgelenir"));
        return std::nullopt;
    };
    EXPECT_EQ(e.Value(names).StrResult, QStringLiteral("2:Çay|1:3,5|2:\r\n"));
    EXPECT_EQ(e.Value().Kind, TQREvResultType::resError); // without the report's values ADI is unknown
}

// The list report prints an expression column: evaluated for every record over its fields.
TEST(ReportExpression, AListReportColumnIsAnExpressionOverTheRecord) {
    TQRFunctionLibrary& lib = QRFunctionLibrary();
    lib.RegisterFunction(Info("ETIKET", [](const QList<TQREvResult>& args) {
        return TQREvResult::String(QStringLiteral("<%1>").arg(ResultText(args.value(0))));
    }));
    db::TMemoryData ds;
    auto* ad = new db::TStringField(&ds);
    ad->SetFieldName(QStringLiteral("ADI"));
    ad->SetSize(20);
    ad->SetDataSet(&ds);
    auto* tutar = new db::TFloatField(&ds);
    tutar->SetFieldName(QStringLiteral("TUTAR"));
    tutar->SetDataSet(&ds);
    ds.Open();
    for (const auto& [name, amount] : {std::pair{"Çay", 2.5}, std::pair{"Simit", 10.0}}) {
        ds.Append();
        ad->SetAsString(QString::fromUtf8(name));
        tutar->SetAsFloat(amount);
        ds.Post();
    }
    ds.First();
    ds.Next();
    const auto list = CreateListReport(
        &ds, {QStringLiteral("ADI"), QStringLiteral("ETIKET(ADI) + ' ' + 'TL'"), QStringLiteral("TUTAR + 1")},
        QStringLiteral("Liste"));
    ASSERT_EQ(list->Columns.size(), 3);
    EXPECT_EQ(list->Columns[1].Caption, QStringLiteral("ETIKET(ADI) + ' ' + 'TL'"));
    EXPECT_FALSE(list->Columns[1].RightAligned);
    EXPECT_TRUE(list->Columns[2].RightAligned);
    ASSERT_EQ(list->Rows.size(), 2);
    EXPECT_EQ(list->Rows[0], QStringList({QStringLiteral("Çay"), QStringLiteral("<Çay> TL"), QStringLiteral("3,5")}));
    EXPECT_EQ(list->Rows[1],
              QStringList({QStringLiteral("Simit"), QStringLiteral("<Simit> TL"), QStringLiteral("11")}));
    EXPECT_EQ(ds.RecNo(), 2); // the position is kept
    EXPECT_TRUE(list->PlainText().contains(QStringLiteral("<Simit> TL")));

    // A name that is neither a field nor a constant, and a text that is no expression, raise as unknown fields.
    EXPECT_ANY_THROW(CreateListReport(&ds, {QStringLiteral("ETIKET(ADII)")}, QStringLiteral("Liste")));
    EXPECT_ANY_THROW(CreateListReport(&ds, {QStringLiteral("AD I")}, QStringLiteral("Liste")));
}
