/*
 * Checks the library that holds report functions and named constants. A function goes in as an
 * info record whose Calculate takes the argument values, and Call finds it by name, runs it and
 * hands back a result tagged with its kind. Each test builds its own library, so registrations do
 * not carry over between tests.
 */
#include "platform/report/ReportFunctions.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace report;

namespace {

// Only the name and the calculation vary between tests; the other fields are fixed filler, of
// which ArgumentCode is read back once.
TQRFunctionInfo Info(const QString& name, TQREvCalculate fn) {
    TQRFunctionInfo i;
    i.Name = name;
    i.Description = name + QStringLiteral("(<X>)|Test");
    i.Vendor = QStringLiteral("TEST");
    i.ArgumentCode = QStringLiteral("5V");
    i.Calculate = std::move(fn);
    return i;
}

} // namespace

TEST(ReportFunctionLibrary, FindsFunctionsByNameInAnyCase) {
    TQRFunctionLibrary lib;
    lib.RegisterFunction(Info(QStringLiteral("UPPER"), [](const QList<TQREvResult>& a) {
        // value(0) gives a default result when the argument is absent, where indexing would be out
        // of range.
        return TQREvResult::String(a.value(0).StrResult.toUpper());
    }));
    ASSERT_NE(lib.Find(QStringLiteral("upper")), nullptr);
    EXPECT_EQ(lib.Find(QStringLiteral("Upper"))->ArgumentCode, QStringLiteral("5V"));
    EXPECT_EQ(lib.Find(QStringLiteral("LOWER")), nullptr);
    const TQREvResult r = lib.Call(QStringLiteral("upper"), {TQREvResult::String(QStringLiteral("abc"))});
    EXPECT_EQ(r.Kind, TQREvResultType::resString);
    EXPECT_EQ(r.StrResult, QStringLiteral("ABC"));
}

// Names that differ only in case share one entry, so "F" and "f" leave one name, and calling "F"
// runs the second function and gives 2.
TEST(ReportFunctionLibrary, LaterRegistrationReplacesEarlier) {
    TQRFunctionLibrary lib;
    lib.RegisterFunction(Info(QStringLiteral("F"), [](const QList<TQREvResult>&) { return TQREvResult::Int(1); }));
    lib.RegisterFunction(Info(QStringLiteral("f"), [](const QList<TQREvResult>&) { return TQREvResult::Int(2); }));
    EXPECT_EQ(lib.Names().size(), 1);
    EXPECT_EQ(lib.Call(QStringLiteral("F"), {}).IntResult, 2);
}

// Call lets no exception from a calculation out: a throwing function and an unknown name end in
// the same error result, and the exception's own text "boom" is dropped.
TEST(ReportFunctionLibrary, UnknownNamesAndExceptionsGiveTheErrorText) {
    TQRFunctionLibrary lib;
    lib.RegisterFunction(Info(QStringLiteral("BAD"),
                              [](const QList<TQREvResult>&) -> TQREvResult { throw std::runtime_error("boom"); }));
    for (const QString& name : {QStringLiteral("BAD"), QStringLiteral("MISSING")}) {
        const TQREvResult r = lib.Call(name, {});
        EXPECT_EQ(r.Kind, TQREvResultType::resError) << name.toStdString();
        EXPECT_EQ(r.StrResult, QStringLiteral("ERROR: "));
    }
}

// The stored text is an expression, so its quotes come back too and nothing is evaluated here. An
// unknown name gives an empty text.
TEST(ReportFunctionLibrary, ConstantsKeepTheirExpression) {
    TQRFunctionLibrary lib;
    lib.AddConstant(QStringLiteral("LineBreak"), QStringLiteral("'\r\n'"));
    EXPECT_EQ(lib.Constant(QStringLiteral("LINEBREAK")), QStringLiteral("'\r\n'"));
    EXPECT_TRUE(lib.Constant(QStringLiteral("Other")).isEmpty());
}
