#pragma once
// The framework's plain dialogs: message box, input box, folder and file dialogs. Each goes through one
// replaceable function, so tests install their own and nothing blocks.

#include "platform/vcl/Component.h"

#include <QString>
#include <QStringList>
#include <functional>

class QFileDialog;

namespace vcl {

// Message-box flags and answers, with the Windows numbers.
inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_OKCANCEL = 0x1;
inline constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
inline constexpr unsigned MB_YESNOCANCEL = 0x3;
inline constexpr unsigned MB_YESNO = 0x4;
inline constexpr unsigned MB_RETRYCANCEL = 0x5;
inline constexpr unsigned MB_ICONERROR = 0x10;
inline constexpr unsigned MB_ICONSTOP = MB_ICONERROR;
inline constexpr unsigned MB_ICONHAND = MB_ICONERROR;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONWARNING = 0x30;
inline constexpr unsigned MB_ICONEXCLAMATION = MB_ICONWARNING;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;
inline constexpr unsigned MB_ICONASTERISK = MB_ICONINFORMATION;
inline constexpr unsigned MB_DEFBUTTON1 = 0x0;
inline constexpr unsigned MB_DEFBUTTON2 = 0x100;
inline constexpr unsigned MB_DEFBUTTON3 = 0x200;
inline constexpr unsigned MB_TYPEMASK = 0xF;
inline constexpr unsigned MB_ICONMASK = 0xF0;
inline constexpr unsigned MB_DEFMASK = 0xF00;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Shows a message box and answers the ID of the button pressed (IDCANCEL when closed otherwise).
int MessageBox(const QString& text, const QString& caption, unsigned flags);
// MessageBox with the application's title, MB_OK.
void ShowMessage(const QString& text);

// Asks for one line of text; `value` is the starting text and, on OK, the answer.
bool InputQuery(const QString& caption, const QString& prompt, QString& value);
// InputQuery that answers `defaultValue` when cancelled.
QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue);

// Asks for a folder; `directory` is the starting folder and, on OK, the answer.
bool SelectDirectory(const QString& caption, const QString& root, QString& directory);

// One request of an open or save dialog. `Filter` uses the Delphi form "Text files|*.txt|All|*.*".
struct TFileDialogRequest {
    bool Save = false;
    QString Title;
    QString Filter;
    int FilterIndex = 1;
    QString InitialDir;
    QString DefaultExt;
    QString FileName;
};
// Answers true and the chosen file in `fileName` on OK.
bool PromptForFileName(const TFileDialogRequest& request, QString& fileName);

// The Delphi filter text turned into Qt's form ("Text files (*.txt);;All (*.*)").
QString QtFilterFromDelphi(const QString& filter);
// Qt's file dialogs write the modification dates of their list in the machine's locale; this makes `dialog` write
// them in the program's own (the default QLocale), like every other date the program shows.
void DatesInProgramLocale(QFileDialog* dialog);

// A Turkish text of the platform's own dialogs (buttons of message boxes, labels of file dialogs) in the
// interface's language: the program's translator answers it; the text itself when none is set.
QString DialogText(const QString& turkish);
using TDialogTextFunc = std::function<QString(const QString& turkish)>;
// Answers the former function; an empty function keeps the Turkish texts.
TDialogTextFunc SetDialogTextFunc(TDialogTextFunc fn);

// Seams. Each setter answers the former function; an empty function restores the Qt dialog.
using TMessageBoxFunc = std::function<int(const QString& text, const QString& caption, unsigned flags)>;
using TInputQueryFunc = std::function<bool(const QString& caption, const QString& prompt, QString& value)>;
using TSelectDirectoryFunc = std::function<bool(const QString& caption, const QString& root, QString& directory)>;
using TFileDialogFunc = std::function<bool(const TFileDialogRequest& request, QString& fileName)>;
TMessageBoxFunc SetMessageBoxFunc(TMessageBoxFunc fn);
TInputQueryFunc SetInputQueryFunc(TInputQueryFunc fn);
TSelectDirectoryFunc SetSelectDirectoryFunc(TSelectDirectoryFunc fn);
TFileDialogFunc SetFileDialogFunc(TFileDialogFunc fn);

// The open and save dialog components; Execute goes through the file-dialog seam.
class TOpenDialog : public TObjectComponent {
    Q_OBJECT
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
    Q_PROPERTY(QString Filter READ Filter WRITE SetFilter)
    Q_PROPERTY(int FilterIndex READ FilterIndex WRITE SetFilterIndex)
    Q_PROPERTY(QString InitialDir READ InitialDir WRITE SetInitialDir)
    Q_PROPERTY(QString DefaultExt READ DefaultExt WRITE SetDefaultExt)
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
public:
    explicit TOpenDialog(TComponent* AOwner = nullptr);
    bool Execute();

    QString Title() const { return m_request.Title; }
    void SetTitle(const QString& v) { m_request.Title = v; }
    QString Filter() const { return m_request.Filter; }
    void SetFilter(const QString& v) { m_request.Filter = v; }
    int FilterIndex() const { return m_request.FilterIndex; }
    void SetFilterIndex(int v) { m_request.FilterIndex = v; }
    QString InitialDir() const { return m_request.InitialDir; }
    void SetInitialDir(const QString& v) { m_request.InitialDir = v; }
    QString DefaultExt() const { return m_request.DefaultExt; }
    void SetDefaultExt(const QString& v) { m_request.DefaultExt = v; }
    QString FileName() const { return m_request.FileName; }
    void SetFileName(const QString& v) { m_request.FileName = v; }

protected:
    TFileDialogRequest m_request;
};

class TSaveDialog : public TOpenDialog {
    Q_OBJECT
public:
    explicit TSaveDialog(TComponent* AOwner = nullptr);
};

} // namespace vcl
