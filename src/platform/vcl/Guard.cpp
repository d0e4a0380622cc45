/*
 * Turns exceptions into a message, a class name or a call of one application-wide handler. Guarded
 * runs the code and passes what escapes, EAbort excepted, to HandleException, which calls the
 * installed handler or, when none is set, shows a message box. Threads share the handler slot, so
 * it is read and replaced under handlerMutex.
 */
#include "platform/vcl/Guard.h"

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Dialogs.h"

#include <QGuiApplication>
#include <mutex>

namespace vcl {

namespace {

std::mutex handlerMutex;
// Built on first use. It hands out a bare reference, so hold handlerMutex while touching it.
TExceptionHandler& handlerSlot() {
    static TExceptionHandler handler;
    return handler;
}

void showException(std::exception_ptr error) {
    MessageBox(ExceptionMessage(error), QGuiApplication::applicationDisplayName(), MB_OK | MB_ICONERROR);
}

} // namespace

QString ExceptionMessage(std::exception_ptr error) {
    try {
        // Rethrowing is how the type behind the pointer is reached; a null pointer skips the
        // handlers and gives an empty string.
        if (error) std::rethrow_exception(error);
    } catch (const rtl::Exception& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown exception");
    }
    return QString();
}

QString ExceptionClassName(std::exception_ptr error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const rtl::Exception& e) {
        return QString::fromLatin1(e.ClassName());
    } catch (const std::exception&) {
        return QStringLiteral("Exception");
    } catch (...) {
        return QStringLiteral("Exception");
    }
    return QString();
}

TExceptionHandler SetExceptionHandler(TExceptionHandler handler) {
    std::lock_guard lock(handlerMutex);
    TExceptionHandler old = std::move(handlerSlot());
    handlerSlot() = std::move(handler);
    return old;
}

void HandleException(std::exception_ptr error) {
    if (!error) return;
    try {
        std::rethrow_exception(error);
    } catch (const rtl::EAbort&) {
        return;
    } catch (...) {
    }
    // Copied under the lock but called after it is released: a handler that calls
    // SetExceptionHandler would otherwise lock the same mutex twice.
    TExceptionHandler handler;
    {
        std::lock_guard lock(handlerMutex);
        handler = handlerSlot();
    }
    // The handler itself must not let anything escape either.
    try {
        if (handler)
            handler(error);
        else
            showException(error);
    } catch (...) {
    }
}

bool Guarded(const std::function<void()>& fn) {
    try {
        if (fn) fn();
        return true;
    } catch (const rtl::EAbort&) {
        return false;
    } catch (...) {
        HandleException(std::current_exception());
        return false;
    }
}

} // namespace vcl
