#pragma once
// The list of the administrator settings: one row per registered setting (name, description, value, kind); a
// value is edited in a small panel under the grid, and "Tamam" puts the values into the variables and writes
// the store.

#include "controls/RyAdminUserU.h"
#include "platform/vcl/Forms.h"

#include <QPointer>

class QAction;

namespace db {
class TDataSource;
class TField;
class TMemoryData;
} // namespace db
namespace vcl {
class TButton;
class TJvCalcEdit;
class TGroupBox;
class TMemo;
class TPanel;
class TRadioButton;
} // namespace vcl
namespace data {
class TRYRXDBGrid;
}

namespace controls {

class TRyAdminUser;
class TRyStoreCollection;
class TRyPopup;

class TK_AdminUserStoreListF : public vcl::TForm {
    Q_OBJECT
public:
    explicit TK_AdminUserStoreListF(TRyAdminUser* AOwner);
    ~TK_AdminUserStoreListF() override;

    vcl::TGroupBox* GroupBox1;
    data::TRYRXDBGrid* RYRXDBGrid1;
    db::TMemoryData* Ayar_M;
    db::TDataSource* DataSource1;
    TRyPopup* RyPopup1;
    vcl::TPanel* PanelBoolean;
    vcl::TRadioButton* RadioTrue;
    vcl::TRadioButton* RadioFalse;
    vcl::TPanel* PanelString;
    vcl::TMemo* MemoString;
    vcl::TButton* BtnStringTamam;
    vcl::TPanel* PanelNumber;
    vcl::TJvCalcEdit* JvCalcEditNumber;
    vcl::TPanel* PanelBottom;
    vcl::TButton* BtnVarsayilan;
    vcl::TButton* BtnTamam;
    vcl::TButton* BtnIptal;
    QAction* Kapat;

    QPointer<TRyAdminUser> RyAdminUser;
    TRyStoreCollection* RyStore;
    QChar LastKey;

    // Fills the rows from the registered settings, sorted by name.
    void FormShow();
    // Opens the editor of the current row's value; Key is the key typed on the grid (null for a double click).
    void EditValue(QChar Key);
    // The popup's editor closed: the memo's or the calculator's text goes into the row.
    void PopupClosed();
    // Closes the popup as "Tamam" of a panel or Enter in the calculator does.
    void ClosePopup();
    void RadioClick(bool Value);
    void TamamClick();
    void VarsayilanClick();
    // The kind's name in the list.
    static QString VarTypeText(int VarType);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The number editor's text for a row's value: an integer as it is, an Extended with two decimals unless it has
    // more, then all of them; "0" for a value that is not a number of the kind.
    static QString NumberEditText(TauVarType type, const QString& value);

private:
    void WriteRowValue(const QString& value);
    // True when `text` is a value of the current row's kind; otherwise tells the user so.
    bool AcceptNumber(const QString& text);
    // Shows why a value is refused; an open editor stays open.
    void Refuse(const QString& message);
    static QString DialogTitle();
    QWidget* m_editing = nullptr;
    QString m_numberStart; // the number editor's text when it opened
};

} // namespace controls
