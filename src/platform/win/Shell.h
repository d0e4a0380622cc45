#pragma once
// Shell open of web pages, documents and folders, and the debugger output. Each goes through one
// function whose handler tests replace.

#include <QString>
#include <functional>

class QUrl;

namespace win {

using ShellOpenHandler = std::function<bool(const QUrl&)>;

// Opens a URL ("https://...", "mailto:...") or a file or folder (a drive path is mapped through the
// drive map) with the desktop's handler; true when the request was accepted.
bool ShellOpen(const QString& target);
// Replaces the handler (the default starts xdg-open); an empty one restores the default.
// Returns the handler that was in place.
ShellOpenHandler SetShellOpenHandler(ShellOpenHandler handler);

using DebugOutputHandler = std::function<void(const QString&)>;

// Writes the text to the debugger output: the logging category "mirlet.debug" (stderr by default).
// May be called from any thread.
void OutputDebugString(const QString& text);
DebugOutputHandler SetDebugOutputHandler(DebugOutputHandler handler);

} // namespace win
