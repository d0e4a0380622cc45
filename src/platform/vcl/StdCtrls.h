#pragma once
// Standard controls: label, button, edit, memo, combo box, check box, radio button, list box, group box.

#include "platform/vcl/Control.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>

namespace vcl {

// Text shown for a caption: "&&" gives "&", a single "&" (the accelerator mark) is dropped.
QString StripAccelerator(const QString& caption);

class TLabel : public QLabel, public TControl {
    Q_OBJECT
    VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
    Q_PROPERTY(vcl::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(vcl::TEllipsisPosition EllipsisPosition READ EllipsisPosition WRITE SetEllipsisPosition)
public:
    explicit TLabel(TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TLabel() override;
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& value);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value);
    bool WordWrap() const { return wordWrap(); }
    void SetWordWrap(bool value) { setWordWrap(value); }
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment value);
    // A caption wider than a label without word wrap ends (or, by path, is cut in the middle) with "...".
    TEllipsisPosition EllipsisPosition() const { return m_ellipsis; }
    void SetEllipsisPosition(TEllipsisPosition value);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // An auto-sized label follows its font.
    void changeEvent(QEvent* event) override;

private:
    void AdjustBounds();
    QString m_caption;
    bool m_autoSize = true;
    TAlignment m_alignment = taLeftJustify;
    TEllipsisPosition m_ellipsis = epNone;
};

class TButton : public QPushButton, public TControl {
    Q_OBJECT
    VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult)
    Q_PROPERTY(bool Default READ Default WRITE SetDefault)
    Q_PROPERTY(bool Cancel READ Cancel WRITE SetCancel)
public:
    explicit TButton(TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TButton() override;
    QString Caption() const { return text(); }
    void SetCaption(const QString& value) { setText(value); }
    TModalResult ModalResult() const { return m_modalResult; }
    void SetModalResult(TModalResult value) { m_modalResult = value; }
    bool Default() const { return m_default; }
    void SetDefault(bool value) { m_default = value; }
    bool Cancel() const { return m_cancel; }
    void SetCancel(bool value) { m_cancel = value; }
    // Sets the form's ModalResult (when not mrNone), then OnClick.
    void Click() override;

private:
    TModalResult m_modalResult = mrNone;
    bool m_default = false;
    bool m_cancel = false;
};

class TEdit : public QLineEdit, public TControl {
    Q_OBJECT
    VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(QString TextHint READ TextHint WRITE SetTextHint)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
    Q_PROPERTY(QString PasswordChar READ PasswordChar WRITE SetPasswordChar)
public:
    explicit TEdit(TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TEdit() override;
    QString Text() const { return text(); }
    void SetText(const QString& value) { setText(value); }
    QString TextHint() const { return placeholderText(); }
    void SetTextHint(const QString& value) { setPlaceholderText(value); }
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool value) { setReadOnly(value); }
    // 0 means no limit.
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int value);
    QString PasswordChar() const { return m_passwordChar; }
    void SetPasswordChar(const QString& value);

    // Fired on every change of the text, typed or set.
    TNotifyEvent OnChange;

    // Key press: the edit types the character the handler leaves (nothing for a null character).
    TKeyPressEvent OnKeyPress;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Hands a key press to the line edit with `key` as its character: as it came when that is its own
    // character, else `key` typed in its place (nothing for a null character).
    void TypeKey(QKeyEvent* event, QChar key);
    // The text changed: runs OnChange.
    virtual void Change();

private:
    int m_maxLength = 0;
    QString m_passwordChar;
};

class TMemo : public QPlainTextEdit, public TControl {
    Q_OBJECT
    VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QStringList Lines READ Lines WRITE SetLines)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
public:
    explicit TMemo(TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TMemo() override;
    // One entry per line; a final line break adds no empty line.
    QStringList Lines() const;
    void SetLines(const QStringList& value);
    // Lines joined with CR LF, each ended by it, as Delphi's Text of a list.
    QString Text() const;
    // Accepts CR LF, CR or LF line breaks.
    void SetText(const QString& value);
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool value) { setReadOnly(value); }
    bool WordWrap() const { return lineWrapMode() != QPlainTextEdit::NoWrap; }
    void SetWordWrap(bool value) { setLineWrapMode(value ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap); }

    TNotifyEvent OnChange;
};

class TComboBox : public QComboBox, public TControl {
    Q_OBJECT
    VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(QString TextHint READ TextHint WRITE SetTextHint)
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(vcl::TComboBoxStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(int DropDownCount READ DropDownCount WRITE SetDropDownCount)
public:
    explicit TComboBox(TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TComboBox() override;
    QString Text() const;
    // In a drop-down list the item with this text is selected (none when missing).
    void SetText(const QString& value);
    QString TextHint() const { return placeholderText(); }
    void SetTextHint(const QString& value) { setPlaceholderText(value); }
    QStringList Items() const;
    // Replaces the items; ItemIndex becomes -1 (an editable box keeps its text).
    void SetItems(const QStringList& value);
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int value);
    TComboBoxStyle Style() const { return m_style; }
    void SetStyle(TComboBoxStyle value);
    int DropDownCount() const { return maxVisibleItems(); }
    void SetDropDownCount(int value) { setMaxVisibleItems(value); }

    void showPopup() override;
    void hidePopup() override;

    // User changes only (a pick from the list or typing), as in Delphi.
    TNotifyEvent OnChange;
    // A pick from the list; without it a pick fires OnChange.
    TNotifyEvent OnSelect;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;

private:
    void ConnectEdit();
    TComboBoxStyle m_style = csDropDown;
};

// The skinned combo box of the skins: the same box, which some operations tell from a plain one.
class TsComboBox : public TComboBox {
    Q_OBJECT
public:
    using TComboBox::TComboBox;
};

class TCheckBox : public QCheckBox, public TControl {
    Q_OBJECT
    VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(vcl::TCheckBoxState State READ State WRITE SetState)
    Q_PROPERTY(bool AllowGrayed READ AllowGrayed WRITE SetAllowGrayed)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
public:
    explicit TCheckBox(TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TCheckBox() override;
    QString Caption() const { return text(); }
    void SetCaption(const QString& value);
    // Off, the box keeps the bounds it is given; on, its width follows its caption.
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value);
    bool Checked() const { return checkState() == Qt::Checked; }
    // Fires OnClick when the state changes, as Delphi does.
    void SetChecked(bool value) { setCheckState(value ? Qt::Checked : Qt::Unchecked); }
    TCheckBoxState State() const;
    void SetState(TCheckBoxState value);
    bool AllowGrayed() const { return isTristate(); }
    void SetAllowGrayed(bool value) { setTristate(value); }

private:
    void AdjustWidth();
    bool m_autoSize = false;
};

class TRadioButton : public QRadioButton, public TControl {
    Q_OBJECT
    VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
public:
    explicit TRadioButton(TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TRadioButton() override;
    QString Caption() const { return text(); }
    void SetCaption(const QString& value) { setText(value); }
    bool Checked() const { return isChecked(); }
    void SetChecked(bool value);
};

class TListBox : public QListWidget, public TControl {
    Q_OBJECT
    VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(bool MultiSelect READ MultiSelect WRITE SetMultiSelect)
    Q_PROPERTY(bool Sorted READ Sorted WRITE SetSorted)
public:
    explicit TListBox(TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TListBox() override;
    QStringList Items() const;
    // Replaces the items; ItemIndex becomes -1.
    void SetItems(const QStringList& value);
    int ItemIndex() const { return currentRow(); }
    void SetItemIndex(int value);
    bool MultiSelect() const { return selectionMode() == QAbstractItemView::ExtendedSelection; }
    void SetMultiSelect(bool value);
    // A sorted list box keeps its items in the order of the Turkish alphabet, case ignored (rtl::AnsiCompareText),
    // also the items added, changed or dropped later.
    bool Sorted() const { return m_sorted; }
    void SetSorted(bool value);
    bool Selected(int index) const;
    void SetSelected(int index, bool value);

protected:
    void dropEvent(QDropEvent* event) override;

private:
    void SortItems();
    bool m_settingIndex = false;
    bool m_sorted = false;
    // Sorting, or a drop whose rows are not filled yet.
    int m_sortBusy = 0;
};

class TGroupBox : public QGroupBox, public TControl {
    Q_OBJECT
    VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
public:
    explicit TGroupBox(TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TGroupBox() override;
    QString Caption() const { return title(); }
    void SetCaption(const QString& value) { setTitle(value); }
    void AlignChildren() override;
};

} // namespace vcl
