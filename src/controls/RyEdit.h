#pragma once
// The family's single-line edits: TRyBtnEdit, an edit with a side button that never lets a line break into its
// text, and TRyTimeEdit, a positional mask for a time of day that repairs what was typed when it is left. The
// unit also carries the field-type enumeration of the filter edit and the routines of the check-list drop-down
// edit.

#include "platform/vcl/StdCtrls.h"

#include <QString>
#include <QStringList>
#include <functional>

class QCalendarWidget;
class QToolButton;

namespace general {
class TRyGenelCmp;
}
namespace vcl {
class TCheckListBox;
class TTimer;
} // namespace vcl

namespace controls {

enum TRyFFieldType { FtString, ftInteger };

// An edit whose key presses pass Delphi's KeyDown and KeyPress steps before the edit handles them.
class TRyCustomEdit : public vcl::TEdit {
    Q_OBJECT
    Q_PROPERTY(bool AutoSelect READ AutoSelect WRITE SetAutoSelect)
public:
    explicit TRyCustomEdit(vcl::TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TRyCustomEdit() override;
    // Select the whole text when the edit is entered (not by a click).
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool value) { FAutoSelect = value; }

protected:
    // A key went down; setting Key to 0 drops it.
    virtual void KeyDown(int& Key, Qt::KeyboardModifiers Shift) {}
    // The character of a key; setting it to a null character drops it. Here: OnKeyPress.
    virtual void KeyPress(QChar& Key);
    // The edit's own handling of a key that passed both steps (`key` is its character, null for none).
    virtual void HandleKey(QKeyEvent* event, QChar key);
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    bool FAutoSelect = true;
};

class TRyBtnEdit : public TRyCustomEdit {
    Q_OBJECT
    Q_PROPERTY(QString About READ About WRITE SetAbout)
    Q_PROPERTY(bool ShowButton READ ShowButton WRITE SetShowButton)
public:
    explicit TRyBtnEdit(vcl::TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TRyBtnEdit() override;

    QString About() const { return QStringLiteral("s1.04"); }
    void SetAbout(const QString&) {}
    bool ShowButton() const;
    void SetShowButton(bool value);
    // The side button's width while it is shown, else 0.
    Q_INVOKABLE int ButtonWidth() const;
    QToolButton* Button() const { return FButton; }
    Q_INVOKABLE virtual QString GetTanim() const;

    // Pastes the clipboard over the selection with every line break left out (nothing when read-only).
    Q_INVOKABLE void Paste();

    vcl::TNotifyEvent OnButtonClick;

protected:
    void KeyPress(QChar& Key) override;
    void HandleKey(QKeyEvent* event, QChar key) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceButton();
    QToolButton* FButton;
};

// A file name edit: its button opens the file dialog on Filter ("Excel Dosyaları|*.xls;*.xlsx|..."), starting at
// the file typed, and the chosen file becomes the text.
class TRyFilenameEdit : public TRyBtnEdit {
    Q_OBJECT
    Q_PROPERTY(QString Filter READ Filter WRITE SetFilter)
    Q_PROPERTY(QString DialogTitle READ DialogTitle WRITE SetDialogTitle)
public:
    explicit TRyFilenameEdit(vcl::TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TRyFilenameEdit() override;
    QString Filter() const { return FFilter; }
    void SetFilter(const QString& value) { FFilter = value; }
    QString DialogTitle() const { return FDialogTitle; }
    void SetDialogTitle(const QString& value) { FDialogTitle = value; }
    // Opens the dialog; true when a file was chosen.
    bool Browse();

private:
    QString FFilter;
    QString FDialogTitle;
};

// A positional mask of digit places between fixed separators: each place holds a digit or a blank (shown as the
// mask character), a typed digit takes the place at the caret and the caret jumps the separators, and nothing but
// digits gets in. Descendants say how long the mask is and where its separators stand.
class TRyMaskEdit : public TRyCustomEdit {
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)
public:
    explicit TRyMaskEdit(vcl::TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TRyMaskEdit() override;

    // The text with blanks for the places not typed; setting it puts each character in its place (anything but
    // a digit becomes a blank, the separators stay).
    QString Text() const;
    void SetText(const QString& value);
    // No digit typed at all.
    bool IsBlank() const;

protected:
    virtual int MaskLength() const = 0;
    virtual QChar SeparatorAt(int pos) const = 0;
    bool IsLiteral(int pos) const { return !SeparatorAt(pos).isNull(); }
    // A key that moves the caret on to the next part.
    virtual bool IsPartKey(QChar Key) const = 0;
    QChar BlankChar() const { return FMaskChar; }
    void SetBlankChar(QChar value) { FMaskChar = value; }
    // The text laid out in the mask: fixed length, separators in place, digits or blanks elsewhere.
    QString Conform(const QString& text) const;
    void Show(const QString& text, int cursor);
    // Only Backspace, Enter, the part keys and the digits pass.
    void KeyPress(QChar& Key) override;
    void HandleKey(QKeyEvent* event, QChar key) override;

private:
    void TypeDigit(QChar digit);
    void BlankRange(int from, int to);
    void BackSpace();
    void DeleteAt();
    void SkipToNextPart();

    QChar FMaskChar = QLatin1Char('_');
};

// The time edit: hours and minutes ("hh:mm") or with seconds; its text holds blanks where nothing was typed
// (shown as the mask character). The time value 1.0 means empty.
class TRyTimeEdit : public TRyMaskEdit {
    Q_OBJECT
    Q_PROPERTY(QChar TimeSeperator READ TimeSeperator WRITE SetTimeSeperator)
    Q_PROPERTY(QChar MaskChar READ MaskChar WRITE SetMaskChar)
    Q_PROPERTY(TRyTimeFormat TimeFormat READ TimeFormat WRITE SetTimeFormat)
    Q_PROPERTY(QString EditMask READ EditMask)
    Q_PROPERTY(QString About READ About WRITE SetAbout)
public:
    enum TRyTimeFormat { AtfSSDD, AtfSSDDSS };
    Q_ENUM(TRyTimeFormat)

    explicit TRyTimeEdit(vcl::TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TRyTimeEdit() override;

    QChar TimeSeperator() const { return FTimeSeperator; }
    void SetTimeSeperator(QChar value);
    QChar MaskChar() const { return BlankChar(); }
    void SetMaskChar(QChar value);
    TRyTimeFormat TimeFormat() const { return FTimeFormat; }
    void SetTimeFormat(TRyTimeFormat value);
    // "!99:99;1;_" (with seconds "!99:99:99;1;_"), with the separator and mask character in force.
    QString EditMask() const;
    QString About() const { return QStringLiteral("s1.03"); }
    void SetAbout(const QString&) {}

    // The time typed; 1 when the hour is blank. Raises rtl::EConvertError for an hour above 23 or a minute or
    // second above 59 (the text is repaired only when the edit is left).
    Q_INVOKABLE double Time() const;
    // 1 blanks the edit.
    Q_INVOKABLE void SetTime(double value);
    Q_INVOKABLE bool IsEmpty() const;
    Q_INVOKABLE double GetDate() const;
    Q_INVOKABLE virtual QString GetTanim() const;

    // Repairs the text: half-typed parts get their zero, an hour above 23 or a minute or second above 59 becomes
    // 00, and a blank hour blanks the whole time.
    Q_INVOKABLE void Normalise();
    // The exit message: the edit is left (LeaveEdit), then OnExit runs.
    Q_INVOKABLE void DoExit() override;

protected:
    // Leaving the edit: the text is repaired. Throws where the edit cannot be left.
    virtual void LeaveEdit();
    // The text SetTime shows for a value.
    QString TimeText(double value) const;
    int MaskLength() const override { return FTimeFormat == AtfSSDDSS ? 8 : 5; }
    QChar SeparatorAt(int pos) const override;
    bool IsPartKey(QChar Key) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Applies a change of the mask, keeping what was typed in its places, then repairs the text.
    void ChangeMask(const std::function<void()>& change);

    QChar FTimeSeperator = QLatin1Char(':');
    TRyTimeFormat FTimeFormat = AtfSSDD;
};

using TRyTimeFormat = TRyTimeEdit::TRyTimeFormat;
using enum TRyTimeEdit::TRyTimeFormat;

// The date edit: "dd.mm.yyyy" in a positional mask, with a button that drops a calendar down. A date that does not
// exist (31.02.2026) or is only partly typed is never turned into another one: TypedDate says it is not a date.
class TRyDateEdit : public TRyMaskEdit {
    Q_OBJECT
    Q_PROPERTY(double Date READ Date WRITE SetDate)
public:
    explicit TRyDateEdit(vcl::TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TRyDateEdit() override;

    // The date typed (0 for a blank edit) when the text is one; false for a partly typed or impossible date.
    bool TypedDate(double& Value) const;
    // The typed date; 0 when the text is blank or no date.
    double Date() const;
    // 0 blanks the edit; the time of day is not shown.
    void SetDate(double Value);

    bool DroppedDown() const;
    // Drops the calendar down under the edit on the typed date (today when none); a click in it takes the date.
    void DropDown();
    void CloseUp();
    QToolButton* Button() const { return FButton; }
    QCalendarWidget* Calendar() const { return FCalendar; }
    // A date was taken from the calendar.
    vcl::TNotifyEvent OnCloseUp;

protected:
    int MaskLength() const override { return 10; }
    QChar SeparatorAt(int pos) const override;
    bool IsPartKey(QChar Key) const override;
    void KeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void resizeEvent(QResizeEvent* event) override;
    // The calendar's date was chosen (the edit shows it already).
    virtual void DateChosen() {}

private:
    QToolButton* FButton;
    QCalendarWidget* FCalendar = nullptr;
};

// Refuses the text of a date edit that is no date: `"31.02.2026" geçerli bir tarih değil.` through the general
// component (a balloon on the edit, or a message box without one).
void ShowInvalidDate(TRyDateEdit* Edit, general::TRyGenelCmp* Genel);

// What the check-list drop-down edit routines need of that edit; the edit class itself lives outside this kit.
class IRyCheckListEdit {
public:
    virtual ~IRyCheckListEdit() = default;
    virtual QObject* AsSender() = 0;
    virtual vcl::TCheckListBox* CheckList() = 0;
    // Hidden values, index for index with the check list's items (may be shorter).
    virtual QStringList Values() const = 0;
    // Values go into the values text as they stand rather than as quoted SQL strings.
    virtual bool UnquotedValues() const = 0;
    virtual void RefreshList() = 0;
    virtual void BeginChange() = 0;
    virtual void EndChange() = 0;
    virtual void SetText(const QString& value) = 0;
    virtual QString ValuesText() const = 0;
    virtual void SetValuesText(const QString& value) = 0;
    virtual void SetChanged(bool value) = 0;
    // Null when the edit has none.
    virtual vcl::TTimer* ScrollTimer() = 0;
    virtual int ClientWidth() const = 0;
    virtual int ButtonWidth() const = 0;
    virtual bool DroppedDown() const = 0;
    virtual const vcl::TNotifyEvent& OnChange() const = 0;
};

// Unchecks every item, refreshes the edit and rebuilds its texts.
void UncheckAllItems(IRyCheckListEdit& Edit);
QString GetCheckedValuesText(const IRyCheckListEdit& Edit);
// The captions of the checked items become the edit's text and their values (quoted unless the edit says
// otherwise) its values text, each list separated by commas.
void RebuildCheckedTexts(IRyCheckListEdit& Edit, QObject* Sender);

} // namespace controls
