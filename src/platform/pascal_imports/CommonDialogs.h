#pragma once
// The common dialogs that scripts use besides the file dialogs: colour, font, print, printer setup, page setup,
// find and replace. The modal ones go through one replaceable function each (colour and font through those of
// the VCL layer), so tests act as the user; the find and replace dialogs are modeless windows of their own.

#include "platform/vcl/Component.h"
#include "platform/vcl/FontDialogs.h"
#include "platform/vcl/Types.h"

#include <QColor>
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <functional>

namespace psimports {

// ---- print, printer setup, page setup ----

// One request of the print dialog (Setup: the printer setup dialog). Pages count from 1; 0 means none given.
struct TPrintDialogRequest {
    bool Setup = false;
    int Copies = 1;
    int FromPage = 0, ToPage = 0, MinPage = 0, MaxPage = 0;
    int PrintRange = 0; // prAllPages, prSelection, prPageNums
    int Options = 0;    // TPrintDialogOptions as the bits of their ordinals
    bool Collate = false;
    bool PrintToFile = false;
    QString PrinterName;
};
// One request of the page setup dialog: sizes in hundredths of a millimetre (pmMillimeters, and pmDefault) or
// thousandths of an inch (pmInches).
struct TPageSetupRequest {
    int Units = 0; // pmDefault, pmMillimeters, pmInches
    int Options = 0;
    int MarginLeft = 0, MarginTop = 0, MarginRight = 0, MarginBottom = 0;
    int PageWidth = 0, PageHeight = 0;
};
// Seams: each answers true and the user's choice in the request on OK; each setter answers the former function,
// an empty one restores Qt's dialog.
using TPrintDialogFunc = std::function<bool(TPrintDialogRequest& request)>;
using TPageSetupDialogFunc = std::function<bool(TPageSetupRequest& request)>;
TPrintDialogFunc SetPrintDialogFunc(TPrintDialogFunc fn);
TPageSetupDialogFunc SetPageSetupDialogFunc(TPageSetupDialogFunc fn);

class TColorDialog : public vcl::TObjectComponent {
    Q_OBJECT
    Q_PROPERTY(QColor Color MEMBER Color)
    Q_PROPERTY(QStringList CustomColors MEMBER CustomColors)
public:
    using vcl::TObjectComponent::TObjectComponent;
    // Through the VCL layer's colour dialog; true and the chosen colour on OK.
    bool Execute();
    QColor Color = Qt::black;
    QStringList CustomColors;
    int Options = 0; // TColorDialogOptions: kept for the script; Qt's dialog has none of them
};

class TPrintDialog : public vcl::TObjectComponent {
    Q_OBJECT
    Q_PROPERTY(int Copies READ Copies WRITE SetCopies)
    Q_PROPERTY(int FromPage READ FromPage WRITE SetFromPage)
    Q_PROPERTY(int ToPage READ ToPage WRITE SetToPage)
    Q_PROPERTY(int MinPage READ MinPage WRITE SetMinPage)
    Q_PROPERTY(int MaxPage READ MaxPage WRITE SetMaxPage)
    Q_PROPERTY(bool Collate READ Collate WRITE SetCollate)
    Q_PROPERTY(bool PrintToFile READ PrintToFile WRITE SetPrintToFile)
public:
    using vcl::TObjectComponent::TObjectComponent;
    bool Execute();
    int Copies() const { return Request.Copies; }
    void SetCopies(int v) { Request.Copies = std::max(1, v); }
    int FromPage() const { return Request.FromPage; }
    void SetFromPage(int v) { Request.FromPage = v; }
    int ToPage() const { return Request.ToPage; }
    void SetToPage(int v) { Request.ToPage = v; }
    int MinPage() const { return Request.MinPage; }
    void SetMinPage(int v) { Request.MinPage = v; }
    int MaxPage() const { return Request.MaxPage; }
    void SetMaxPage(int v) { Request.MaxPage = v; }
    bool Collate() const { return Request.Collate; }
    void SetCollate(bool v) { Request.Collate = v; }
    bool PrintToFile() const { return Request.PrintToFile; }
    void SetPrintToFile(bool v) { Request.PrintToFile = v; }
    TPrintDialogRequest Request;
};

class TPrinterSetupDialog : public vcl::TObjectComponent {
    Q_OBJECT
public:
    using vcl::TObjectComponent::TObjectComponent;
    bool Execute();
    // The printer chosen last; empty for the default one.
    QString PrinterName;
};

class TPageSetupDialog : public vcl::TObjectComponent {
    Q_OBJECT
    Q_PROPERTY(int MarginLeft READ MarginLeft WRITE SetMarginLeft)
    Q_PROPERTY(int MarginTop READ MarginTop WRITE SetMarginTop)
    Q_PROPERTY(int MarginRight READ MarginRight WRITE SetMarginRight)
    Q_PROPERTY(int MarginBottom READ MarginBottom WRITE SetMarginBottom)
    Q_PROPERTY(int PageWidth READ PageWidth WRITE SetPageWidth)
    Q_PROPERTY(int PageHeight READ PageHeight WRITE SetPageHeight)
public:
    using vcl::TObjectComponent::TObjectComponent;
    bool Execute();
    int MarginLeft() const { return Request.MarginLeft; }
    void SetMarginLeft(int v) { Request.MarginLeft = v; }
    int MarginTop() const { return Request.MarginTop; }
    void SetMarginTop(int v) { Request.MarginTop = v; }
    int MarginRight() const { return Request.MarginRight; }
    void SetMarginRight(int v) { Request.MarginRight = v; }
    int MarginBottom() const { return Request.MarginBottom; }
    void SetMarginBottom(int v) { Request.MarginBottom = v; }
    int PageWidth() const { return Request.PageWidth; }
    void SetPageWidth(int v) { Request.PageWidth = v; }
    int PageHeight() const { return Request.PageHeight; }
    void SetPageHeight(int v) { Request.PageHeight = v; }
    TPageSetupRequest Request;
};

// ---- find and replace ----

// Ordinals of TFindOption.
enum TFindOption {
    frDown,
    frFindNext,
    frHideMatchCase,
    frHideWholeWord,
    frHideUpDown,
    frMatchCase,
    frDisableMatchCase,
    frDisableUpDown,
    frDisableWholeWord,
    frReplace,
    frReplaceAll,
    frWholeWord,
    frShowHelp
};

// The modeless find dialog: Execute shows it and returns at once; "Sonrakini Bul" takes the text and options
// over and runs OnFind with frFindNext set.
class TFindDialog : public vcl::TObjectComponent {
    Q_OBJECT
    Q_PROPERTY(QString FindText READ FindText WRITE SetFindText)
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
public:
    explicit TFindDialog(vcl::TComponent* AOwner = nullptr);
    ~TFindDialog() override;
    bool Execute();
    void CloseDialog();
    // The window while it exists (the buttons are named "Find", "Replace", "ReplaceAll", "Cancel").
    QDialog* Form() const { return m_form; }

    QString FindText() const { return m_findText; }
    void SetFindText(const QString& v);
    int Left() const { return m_left; }
    void SetLeft(int v) { m_left = v; }
    int Top() const { return m_top; }
    void SetTop(int v) { m_top = v; }
    bool Has(TFindOption o) const { return Options & (1 << o); }
    void Set(TFindOption o, bool on) { Options = on ? Options | (1 << o) : Options & ~(1 << o); }

    int Options = 1 << frDown;
    vcl::TNotifyEvent OnFind;
    vcl::TNotifyEvent OnClose;

protected:
    virtual bool IsReplace() const { return false; }
    // A button of the window: takes the window's entries over, sets the button's option and runs its event.
    void Pressed(TFindOption button);
    QString m_findText;

private:
    void Build();
    QPointer<QDialog> m_form;
    int m_left = -1, m_top = -1;
};

class TReplaceDialog : public TFindDialog {
    Q_OBJECT
    Q_PROPERTY(QString ReplaceText READ ReplaceText WRITE SetReplaceText)
public:
    using TFindDialog::TFindDialog;
    QString ReplaceText() const { return m_replaceText; }
    void SetReplaceText(const QString& v);
    vcl::TNotifyEvent OnReplace;

protected:
    bool IsReplace() const override { return true; }

private:
    friend class TFindDialog;
    QString m_replaceText;
};

} // namespace psimports
