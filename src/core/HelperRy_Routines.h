#pragma once
// The plain routines of HelperRy beside TUtils: the string record, splitting and matching, folder choice,
// control layout helpers, component lookup through frames, the program's version number, string-list
// helpers, the anonymous thread and the wait that keeps the user interface alive. Also the small types
// that TUtils' members take.

#include "core/JsonText.h"
#include "platform/rtl/Exceptions.h"

#include <QString>
#include <QStringList>
#include <QThread>
#include <functional>
#include <initializer_list>
#include <vector>

class QCoreApplication;
class QDomDocument;
class QDomNode;
class QWidget;

namespace rtl {
class TStrings;
}
namespace vcl {
class TComponent;
class TControl;
} // namespace vcl
namespace win {
class TRegistry;
using HKEY = quint32;
} // namespace win

namespace core {

// A zip archive that cannot be read or holds an entry that must not be written.
class EZipError : public rtl::Exception {
public:
    enum class Reason { Damaged, Unsafe, Password, Write };
    explicit EZipError(QString message = QString(), Reason reason = Reason::Damaged)
        : Exception(std::move(message)), m_reason(reason) {}
    const char* ClassName() const noexcept override { return "EZipError"; }
    // Damaged: unreadable archive or entry; Unsafe: an entry refused before anything was written;
    // Password: a missing or wrong password; Write: the target could not be written.
    Reason WhyFailed() const noexcept { return m_reason; }

private:
    Reason m_reason;
};

// Extraction options of TUtils::ZipUnpack.
enum TZMExtrOpt : unsigned {
    ExtrDirNames = 0x01,  // keep the folders of the entries (else every file lands in the target itself)
    ExtrOverWrite = 0x02, // replace existing files (else they are kept)
    ExtrFreshen = 0x04,   // only files that exist already and are older than the entry
    ExtrUpdate = 0x08,    // files that are missing or older than the entry
    ExtrTest = 0x10,      // check every entry's checksum and write nothing
    ExtrForceDirs = 0x20, // create the target folder when it is missing (else that is an error)
    ExtrNTFS = 0x40,      // file times from the archive (always done here)
};
using TZMExtrOpts = unsigned;

// One member of a JSON object as SuperObjFor hands it out.
struct TSuperObjectIter {
    QString key;
    JsonValue val;
};

// Options of SelectFolder, named after the system folder dialog's. The Qt folder dialog always picks
// folders of the file system and lets the user create new ones, so the options change nothing.
enum TFileDialogOption : unsigned {
    fdoPickFolders = 0x01,
    fdoForceFileSystem = 0x02,
    fdoPathMustExist = 0x04,
    fdoCreatePrompt = 0x08,
};
using TFileDialogOptions = unsigned;

// A text that version strings are taken apart with: TStr(s).Left(8).ToNumber(0).
struct TStr {
    QString Value;

    TStr() = default;
    TStr(const QString& value) : Value(value) {} // NOLINT: the implicit conversion is the point
    static TStr Implicit(const QString& value) { return TStr(value); }

    // The digits of Value as a number; ADefault when there are none or they do not read.
    qint64 ToNumber(int ADefault) const;
    // The first Count characters (all of them when Value is shorter).
    TStr Left(int Count) const;
};

// Pieces of Text between occurrences of the whole Delimiter, trimmed. Empty pieces before a delimiter are
// kept only with KeepEmpty; an empty rest after the last delimiter never is.
QStringList StrSplit(const QString& Text, const QString& Delimiter, bool KeepEmpty = false);
// Calls AProc with each non-empty, untrimmed piece.
void StrForEach(const QString& Text, const QString& Delimiter, const std::function<void(const QString&)>& AProc);
// Whether Text contains one of Words, letters compared without regard to case (a capital I matches both i
// and ı; i and ı differ, as do İ and ı).
bool ContainsAnyText(const QString& Text, std::initializer_list<QString> Words);
bool ContainsAnyText(const QString& Text, const QStringList& Words);

// The folder dialog (through the dialog seam of the platform); the folder chosen when it exists, else "".
QString SelectFolder(const QString& Title, const QString& InitialDir, TFileDialogOptions Options = 0);
// No alignment, and the control in the middle of the container's client area.
void CenterControl(vcl::TControl* Control, vcl::TControl* Container);
// Lock stops the control's repainting; unlocking repaints it with all its children. Nothing for nullptr.
void SetControlRedraw(QWidget* Control, bool Lock);
// The component named AName owned by Owner, else the first one found in Owner's frames (depth first).
vcl::TComponent* FindComponentInFrames(vcl::TComponent* Owner, const QString& AName);

// "ProductVersion" of the running executable's version stamp.
QString ExeProductVersion();
// The digits of ExeProductVersion as a number narrowed to 32 bits; 0 when there are none.
int ExeVersionNumber(QCoreApplication* Application = nullptr);

// Adds "Name=Value" (with the list's separator); answers the list.
rtl::TStrings& AddPair(rtl::TStrings& List, const QString& Name, const QString& Value);
// Deletes the first line named Name; answers the list.
rtl::TStrings& RemoveName(rtl::TStrings& List, const QString& Name);

// A thread that runs one procedure and frees itself when it ends. Created suspended: call Start.
class TAnonymousThread : public QThread {
public:
    explicit TAnonymousThread(std::function<void()> AProc);
    void Start() { start(); }

protected:
    void run() override;

private:
    std::function<void()> FProc;
};

// Waits AWaitSecond seconds while the event loop runs (timers fire, windows repaint, user input is
// handled; callers must expect re-entry). 0 returns at once.
void WaitSeconds(int AWaitSecond);

} // namespace core
