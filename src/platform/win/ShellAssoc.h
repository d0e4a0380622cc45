#pragma once
// The shell's "open" of files and programs, and file associations: the desktop's default application of
// a file type, as xdg-mime names it, and the command line of its desktop entry.

#include <QString>
#include <QStringList>

namespace win {

// Shell "open" of a file, folder, address or program: a program (an executable file, or a name found in
// PATH) is started with `params` split into arguments (never through a shell); documents, folders and
// addresses go to the desktop's handler (ShellOpen), which takes no parameters; "explorer.exe" with
// "/select,<file>" shows the file in the desktop's file manager (ShowInFileManager). True when it started.
bool ShellExecute(const QString& file, const QString& params);

// Opens the document with the default application of its type and waits until that program ends (the
// event loop runs meanwhile). Without a default application the document goes to the desktop's handler,
// which is waited for (ShellOpenAndWait). True when something started, or the handler opened it.
bool ShellExecuteAndWait(const QString& file);

// The command line of the default application of a file type (".txt" or "txt"): the Exec line of the
// desktop entry that xdg-mime names for the extension's MIME type, as written there. Empty when none.
QString DefaultAppCommand(const QString& extension);
// The program of that command, a full path when PATH finds it; empty when none.
QString DefaultAppProgram(const QString& extension);

// The arguments of a desktop entry's Exec line: quoting and escapes resolved, "%f", "%F", "%u" and "%U"
// replaced by `file` (the file is added at the end when the line names none), other field codes dropped.
QStringList ExecArguments(const QString& exec, const QString& file);

} // namespace win
