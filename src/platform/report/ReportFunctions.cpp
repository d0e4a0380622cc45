/*
 * Keeps functions and constants in two lists searched from the front without regard to case.
 * Registering an existing name overwrites its entry in place, so names stay unique and keep their
 * order. Call turns an unknown name, an empty function or a standard exception into an error
 * result.
 */
#include "platform/report/ReportFunctions.h"

#include <exception>

namespace report {

void TQRFunctionLibrary::RegisterFunction(const TQRFunctionInfo& Info) {
    for (auto& f : m_functions)
        if (f.Name.compare(Info.Name, Qt::CaseInsensitive) == 0) {
            f = Info;
            return;
        }
    m_functions.append(Info);
}

// The pointer leads into the list itself, so do not keep it across a later registration.
const TQRFunctionInfo* TQRFunctionLibrary::Find(const QString& Name) const {
    for (const auto& f : m_functions)
        if (f.Name.compare(Name, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

QStringList TQRFunctionLibrary::Names() const {
    QStringList names;
    for (const auto& f : m_functions)
        names.append(f.Name);
    return names;
}

TQREvResult TQRFunctionLibrary::Call(const QString& Name, const QList<TQREvResult>& Args) const {
    const TQRFunctionInfo* f = Find(Name);
    if (!f || !f->Calculate) return TQREvResult::Error();
    try {
        return f->Calculate(Args);
    } catch (const std::exception&) {
        return TQREvResult::Error();
    }
}

void TQRFunctionLibrary::AddConstant(const QString& Name, const QString& Expression) {
    for (auto& c : m_constants)
        if (c.first.compare(Name, Qt::CaseInsensitive) == 0) {
            c.second = Expression;
            return;
        }
    m_constants.append({Name, Expression});
}

QString TQRFunctionLibrary::Constant(const QString& Name) const {
    for (const auto& c : m_constants)
        if (c.first.compare(Name, Qt::CaseInsensitive) == 0) return c.second;
    return QString();
}

// Created at the first call and shared by all callers, so registrations made through it are seen
// everywhere.
TQRFunctionLibrary& QRFunctionLibrary() {
    static TQRFunctionLibrary library;
    return library;
}

} // namespace report
