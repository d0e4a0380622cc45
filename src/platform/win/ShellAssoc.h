#pragma once
// The shell's "open" of files and programs, and file associations: the desktop's default application of
// a file type, as xdg-mime names it, and the command line of its desktop entry.

#include <QString>
#include <QStringList>
#include <functional>

namespace win {

// Shell "open" of a file, folder, address or program: a program (an executable file, or a name found in
// PATH) is started with `params` split into arguments (never through a shell); documents, folders and
// addresses go to the desktop's handler (ShellOpen), which takes no parameters; "explorer.exe" with
// "/select,<file>" shows the file in the desktop's file manager (ShowInFileManager). True when it started.
// `notOpened` is handed to ShellOpen: it runs later when the desktop's handler gives up on the document.
bool ShellExecute(const QString& file, const QString& params, std::function<void()> notOpened = {});

// Opens the document with the default application of its type and waits until that program ends (the
// event loop runs meanwhile). Without a default application the document goes to the desktop's handler,
// which is waited for (ShellOpenAndWait). True when something started, or the handler opened it.
bool ShellExecuteAndWait(const QString& file);

enum class ShellVerb { Open, Print, Edit, Explore, Other };
// The verb without regard to case: none, "open" and "runas" open; unknown verbs are Other.
ShellVerb VerbOf(const QString& verb);

// The shell's verbs on a file (the verb without regard to case):
// - none, "open" (and "runas", which starts the program as the user): as ShellExecute and ShellExecuteAndWait;
// - "print" prints a document: the print command that mailcap gives its type, else the print system's client
//   `printCommand` ("lp") with the file, whose answer tells whether the job was taken;
// - "edit" opens a document to be edited: the edit command that mailcap gives its type, else the "edit" action of
//   its default application's desktop entry, else the document opens as with "open";
// - "explore" shows a folder in the desktop's file manager, or a file selected in its folder (ShowInFileManager).
// Programs, folders and addresses neither print nor edit, and other verbs are refused, as the shell refuses a verb
// that the file's type lacks: false. Mailcap commands run as Mailcap.h says, the others with an argument list.
// True when the program started (for the print system's client: when it took the job).
bool ShellExecuteVerb(const QString& file, const QString& params, const QString& verb, const QString& printCommand);
// The same for a document, waiting until the started program ends (the event loop runs meanwhile).
bool ShellExecuteVerbAndWait(const QString& file, const QString& verb, const QString& printCommand);

// The command line of the default application of a file type (".txt" or "txt"): the Exec line of the
// desktop entry that xdg-mime names for the extension's MIME type, as written there. Empty when none.
QString DefaultAppCommand(const QString& extension);
// The program of that command, a full path when PATH finds it; empty when none.
QString DefaultAppProgram(const QString& extension);

// The arguments of a desktop entry's Exec line: quoting and escapes resolved, "%f", "%F", "%u" and "%U"
// replaced by `file` (the file is added at the end when the line names none), other field codes dropped.
QStringList ExecArguments(const QString& exec, const QString& file);

} // namespace win
