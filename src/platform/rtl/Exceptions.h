/*
 * Defines an exception tree rooted in one class that derives from std::exception, so handlers can
 * catch a single kind, a whole branch or everything. Most classes come from a macro that adds
 * nothing but the name, and the base holds the message as a QString with a UTF-8 copy made on
 * demand.
 */
#pragma once
// Exception classes of the Delphi run-time, each carrying a QString message.

#include <QString>
#include <exception>

namespace rtl {

// ClassName is virtual, so a handler that catches by reference to a base still gets the name of
// the class thrown.
class Exception : public std::exception {
public:
    explicit Exception(QString message = QString()) : m_message(std::move(message)) {}
    const QString& Message() const noexcept { return m_message; }
    void SetMessage(const QString& message) {
        m_message = message;
        // Drops the converted copy so that the next what() shows the new text; pointers from
        // earlier what() calls must not be used after this.
        m_utf8.clear();
    }
    // Name of the Delphi class, as `E.ClassName` would give it.
    virtual const char* ClassName() const noexcept { return "Exception"; }
    const char* what() const noexcept override {
        // Converted on first request and kept in the object, because the returned pointer must
        // outlive the call.
        if (m_utf8.isEmpty()) m_utf8 = m_message.toUtf8();
        return m_utf8.constData();
    }

private:
    QString m_message;
    mutable QByteArray m_utf8;
};

// Inherits the base's constructors and turns the class's own identifier into its ClassName. The
// base must already be declared, and the expansion ends in a semicolon, so uses need none.
#define RTL_EXCEPTION_CLASS(Name, Base)                                                                                \
    class Name : public Base {                                                                                         \
    public:                                                                                                            \
        using Base::Base;                                                                                              \
        const char* ClassName() const noexcept override { return #Name; }                                              \
    };

// Silent abort: ends the current user action without a message.
class EAbort : public Exception {
public:
    // Written out instead of using the macro because it has a default message of its own.
    explicit EAbort(QString message = QStringLiteral("Operation aborted")) : Exception(std::move(message)) {}
    const char* ClassName() const noexcept override { return "EAbort"; }
};

// The second argument decides what a handler catches: one for EStreamError also takes EReadError
// and EWriteError.
RTL_EXCEPTION_CLASS(EConvertError, Exception)
RTL_EXCEPTION_CLASS(EInOutError, Exception)
RTL_EXCEPTION_CLASS(EFOpenError, Exception)
RTL_EXCEPTION_CLASS(EFCreateError, Exception)
RTL_EXCEPTION_CLASS(EStreamError, Exception)
RTL_EXCEPTION_CLASS(EReadError, EStreamError)
RTL_EXCEPTION_CLASS(EWriteError, EStreamError)
RTL_EXCEPTION_CLASS(EStringListError, Exception)
RTL_EXCEPTION_CLASS(EListError, Exception)
RTL_EXCEPTION_CLASS(EIniFileException, Exception)
RTL_EXCEPTION_CLASS(EArgumentException, Exception)
RTL_EXCEPTION_CLASS(EArgumentOutOfRangeException, EArgumentException)
RTL_EXCEPTION_CLASS(ENotSupportedException, Exception)
RTL_EXCEPTION_CLASS(EInvalidOperation, Exception)
RTL_EXCEPTION_CLASS(EInvalidPointer, Exception)
RTL_EXCEPTION_CLASS(EIntError, Exception)
RTL_EXCEPTION_CLASS(EDivByZero, EIntError)
RTL_EXCEPTION_CLASS(ERangeError, EIntError)
RTL_EXCEPTION_CLASS(EIntOverflow, EIntError)
RTL_EXCEPTION_CLASS(EMathError, Exception)
RTL_EXCEPTION_CLASS(EZeroDivide, EMathError)
RTL_EXCEPTION_CLASS(EOverflow, EMathError)
RTL_EXCEPTION_CLASS(EInvalidOp, EMathError)
RTL_EXCEPTION_CLASS(EVariantError, Exception)
RTL_EXCEPTION_CLASS(EDatabaseError, Exception)
RTL_EXCEPTION_CLASS(EOSError, Exception)
RTL_EXCEPTION_CLASS(EAssertionFailed, Exception)

// Raises EAbort, as Delphi's Abort does.
[[noreturn]] inline void Abort() {
    throw EAbort();
}

} // namespace rtl
