#pragma once
// Shell open of web pages, documents and folders, and the debugger output. Each goes through one
// function whose handler tests replace.

#include <QString>
#include <functional>

class QUrl;

namespace win {

using ShellOpenHandler = std::function<bool(const QUrl&)>;
// Told that the desktop's handler gave up on a target.
using ShellNotOpened = std::function<void()>;

// Opens a URL ("https://...", "mailto:...") or a file or folder (a path as LocalPath gives it: a drive path is
// mapped through the drive map, "\" separates folders) with the desktop's handler; true when the request was
// accepted. Never waits for the handler: xdg-open may run the program it chose until that ends. When the handler
// ends later with an error (no program for the target), `notOpened` (if given) runs on the GUI thread.
bool ShellOpen(const QString& target, ShellNotOpened notOpened = {});
// ShellOpen that waits until the desktop's handler is done: xdg-open runs a program of its own choice until that
// ends, or hands the target on and ends at once. True when something opened it.
bool ShellOpenAndWait(const QString& target);
// Replaces the handler of both (the default starts xdg-open); an empty one restores the default. The handler
// answers at once: its false is ShellOpen's, and `notOpened` is not run. Returns the handler that was in place.
ShellOpenHandler SetShellOpenHandler(ShellOpenHandler handler);

// Shows a file selected in the desktop's file manager (org.freedesktop.FileManager1 on the desktop's bus); where
// no file manager answers, the file's folder goes to ShellOpen. The path is taken as ShellOpen takes it.
bool ShowInFileManager(const QString& file);
// The bus the desktop's services are asked on, by its address; an empty one restores the session bus. Returns
// the address that was in place.
QString SetDesktopBusAddress(const QString& address);

using DebugOutputHandler = std::function<void(const QString&)>;

// Writes the text to the debugger output: the logging category "mirlet.debug" (stderr by default).
// May be called from any thread.
void OutputDebugString(const QString& text);
DebugOutputHandler SetDebugOutputHandler(DebugOutputHandler handler);

} // namespace win
