#pragma once
// The guard around every event handler: EAbort ends the action silently, any other exception goes to the one
// application-wide handler. No exception leaves a guarded call.

#include <QString>
#include <exception>
#include <functional>

namespace vcl {

using TExceptionHandler = std::function<void(std::exception_ptr)>;

// Runs `fn`; answers true when it ended without an exception.
bool Guarded(const std::function<void()>& fn);

// Hands an exception to the application-wide handler (EAbort is dropped here too).
void HandleException(std::exception_ptr error);

// Replaces the application-wide handler and answers the former one; an empty handler restores the default,
// which shows the message through MessageBox with MB_ICONERROR.
TExceptionHandler SetExceptionHandler(TExceptionHandler handler);

// Message and class name of an exception (Delphi's E.Message and E.ClassName); an unknown one gives a fixed text.
QString ExceptionMessage(std::exception_ptr error);
QString ExceptionClassName(std::exception_ptr error);

// Calls an event property when it is assigned, inside the guard. The handler is copied first, so it may replace
// itself.
template <class Event, class... Args> bool CallEvent(const Event& event, Args&&... args) {
    if (!event) return true;
    const Event handler = event;
    return Guarded([&] { handler(std::forward<Args>(args)...); });
}

} // namespace vcl
