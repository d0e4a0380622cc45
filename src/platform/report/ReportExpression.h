#pragma once
// The report expression evaluator: the expressions a report prints, over the functions and constants of a
// function library.
//
// An expression is made of
// - literals: texts in single quotes (two quotes stand for one), numbers ("12", "1234,56" or "1234.56": a comma
//   or point followed by a digit is the decimal point; a minus sign may lead), True and False;
// - "+": two texts are joined, two numbers added; anything else is an error;
// - calls of the library's functions by name, arguments in parentheses separated by ";" (or by "," where it
//   cannot be a decimal comma: "F(1,5)" has one argument, "F(1; 5)" and "F('a', 'b')" two);
// - names: the library's constants (their own expression is evaluated) and, through a lookup, the report's
//   values (the fields of the record being printed);
// - parentheses.
// An error anywhere (an unknown name or function, an error of a function, a bad operand) makes the whole value
// the error result, whose text is "ERROR: ".

#include "platform/report/ReportFunctions.h"

#include <functional>
#include <memory>
#include <optional>

namespace report {

class TQREvaluator {
public:
    // The report's own values by name; nothing for a name it does not know.
    using TNameLookup = std::function<std::optional<TQREvResult>(const QString& Name)>;

    explicit TQREvaluator(const TQRFunctionLibrary& Library = QRFunctionLibrary());
    ~TQREvaluator();
    TQREvaluator(const TQREvaluator&) = delete;
    TQREvaluator& operator=(const TQREvaluator&) = delete;

    // Reads an expression for Value; false, with the reason in `Error`, when it does not read.
    bool Prepare(const QString& Expression, QString* Error = nullptr);
    bool Prepared() const { return m_root != nullptr; }
    // The names the prepared expression uses (constants and the report's values), each once.
    QStringList Names() const;
    // The prepared expression's value (the error result when none is prepared).
    TQREvResult Value(const TNameLookup& Names = TNameLookup()) const;
    // Prepare and Value in one; an expression that does not read gives the error result.
    TQREvResult Calculate(const QString& Expression, const TNameLookup& Names = TNameLookup());

    struct Node;

private:
    const TQRFunctionLibrary& m_library;
    std::unique_ptr<Node> m_root;
};

// What a report prints for a value: a text as it is, a number in the default format settings, True or False,
// the error text for an error.
QString ResultText(const TQREvResult& Result);

} // namespace report
