#pragma once
// Pieces of the script host shared by its source files.

#include "platform/pascal/PsCompiler.h"
#include "scripting/RyPascalScriptU.h"

#include <QObject>

namespace scripting {

// The clipboard as scripts see it.
class TClipboard : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString AsText READ AsText WRITE SetAsText)
public:
    static TClipboard* Instance();
    QString AsText() const;
    void SetAsText(const QString& value);
    Q_INVOKABLE void Clear();
    Q_INVOKABLE bool HasFormat(int Format) const;

private:
    using QObject::QObject;
};

// Types the host routines name that neither the engine's imports nor the recorder declare (TPoint, HWND, the
// connection class's script name, the clipboard and helper classes).
void CompRegisterHostTypes(pascal::TPSPascalCompiler& x);

// Folders as the file utilities treat them (drive paths through the drive map).
bool CopyDirectoryTree(const QString& from, const QString& to);
bool MoveDirectoryTree(const QString& from, const QString& to);
QString PathExtractPathDepth(const QString& path, int depth);
int PathGetDepth(const QString& path);

// The first open form of the class (and state code when code >= 0) in screen order; nullptr when none.
QObject* FindOpenForm(const QString& className, int formDurumKodu);
// Starts following which window is in front (the screen order of the forms); once the application exists.
void StartWindowOrder();
// A new list of the owned components of the class (or a descendant), as a script TList the caller frees; a class
// the script does not know raises.
pascal::Value ComponentsOfClass(TRyPascalScript& host, pascal::NativeCall& c, QObject* owner, const QString& className);
// FindWindowMessage: posts the message to the window a title names exactly (a dialog or form of the program, else
// another program's window on the desktop), or to the foreground window for an empty title. True when it is posted:
// to a window of the program always, whether the window acts on it or not; another program's window gets WM_CLOSE as
// the window manager's close request, and no other message.
bool PostWindowMessage(const QString& title, unsigned Msg);

// Events called by name (the host routines ExecEvent, ExecEvent1, GetEvent, RestoreEvent).
pascal::Value ExecEventCall(TRyPascalScript& host, pascal::NativeCall& c, const pascal::Value& object,
                            const QString& name, const std::vector<pascal::Value>& params, int returnKind);
pascal::Value GetEventObject(TRyPascalScript& host, pascal::NativeCall& c, QObject* object, const QString& name);
void RestoreEventObject(pascal::NativeCall& c, const pascal::Value& event);

} // namespace scripting
