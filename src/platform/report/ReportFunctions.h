#pragma once
// The function library of the report expression evaluator: functions registered by name that a report
// engine calls while it evaluates an expression, and the constants of its global environment.

#include <QList>
#include <QString>
#include <functional>

namespace report {

// Kind of an evaluated value.
enum class TQREvResultType { resInt, resDouble, resString, resBool, resError };

// One evaluated value: an argument handed to a function or the function's result.
struct TQREvResult {
    TQREvResultType Kind = TQREvResultType::resError;
    qint64 IntResult = 0;
    long double DblResult = 0;
    QString StrResult;
    bool BooResult = false;

    static TQREvResult Int(qint64 v) {
        TQREvResult r;
        r.Kind = TQREvResultType::resInt;
        r.IntResult = v;
        return r;
    }
    static TQREvResult Double(long double v) {
        TQREvResult r;
        r.Kind = TQREvResultType::resDouble;
        r.DblResult = v;
        return r;
    }
    static TQREvResult String(const QString& v) {
        TQREvResult r;
        r.Kind = TQREvResultType::resString;
        r.StrResult = v;
        return r;
    }
    static TQREvResult Bool(bool v) {
        TQREvResult r;
        r.Kind = TQREvResultType::resBool;
        r.BooResult = v;
        return r;
    }
    // An error result carries the evaluator's error text.
    static TQREvResult Error() {
        TQREvResult r;
        r.StrResult = QStringLiteral("ERROR: ");
        return r;
    }
};

using TQREvCalculate = std::function<TQREvResult(const QList<TQREvResult>& Args)>;

// Registration data of one function. Description: call pattern, "|", title. ArgumentCode: the library's
// code of the argument kinds (one character for the group, then one per argument). ResultKind: what a
// successful call gives.
struct TQRFunctionInfo {
    QString Name;
    QString Description;
    QString Vendor;
    QString ArgumentCode;
    TQREvResultType ResultKind = TQREvResultType::resString;
    TQREvCalculate Calculate;
};

class TQRFunctionLibrary {
public:
    // Adds a function; a later registration of the same name (any case) replaces the earlier one.
    void RegisterFunction(const TQRFunctionInfo& Info);
    // The function of that name (any case), or null.
    const TQRFunctionInfo* Find(const QString& Name) const;
    QStringList Names() const;
    // Calls a function by name. An unknown name, and any exception of the function, give an error result.
    TQREvResult Call(const QString& Name, const QList<TQREvResult>& Args) const;

    // Constants of the global environment: name and the expression text it stands for.
    void AddConstant(const QString& Name, const QString& Expression);
    // The expression of a constant (any case); empty when there is none.
    QString Constant(const QString& Name) const;

private:
    QList<TQRFunctionInfo> m_functions;
    QList<QPair<QString, QString>> m_constants;
};

// The process-wide library the report engine reads.
TQRFunctionLibrary& QRFunctionLibrary();

} // namespace report
