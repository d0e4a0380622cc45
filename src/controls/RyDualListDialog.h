#pragma once
// TRyDualListDialog: moves items between two lists (for example the available and the chosen columns of a
// report) in a modal dialog, TRyDualListBoxF, and hands both lists back when the user confirms.

#include "platform/vcl/Forms.h"

#include <QPointer>
#include <QStringList>

namespace general {
class TRyGenelCmp;
}

namespace vcl {
class TButton;
class TLabel;
class TListBox;
class TPanel;
} // namespace vcl

namespace controls {

class TRYFormHeader;

class TRyDualListDialog : public vcl::TObjectComponent {
    Q_OBJECT
    Q_PROPERTY(QStringList List1 MEMBER FList1)
    Q_PROPERTY(QStringList List2 MEMBER FList2)
    Q_PROPERTY(QString Label1Caption MEMBER FLabel1Caption)
    Q_PROPERTY(QString Label2Caption MEMBER FLabel2Caption)
    Q_PROPERTY(QString Caption_BtnOK MEMBER FCaption_BtnOK)
    Q_PROPERTY(QString Caption_BtnCnc MEMBER FCaption_BtnCnc)
    Q_PROPERTY(QString Title MEMBER FTitle)
public:
    explicit TRyDualListDialog(vcl::TComponent* AOwner = nullptr);
    ~TRyDualListDialog() override;

    // Shows the dialog modally; on OK List1 and List2 take the left and the right list. True on OK.
    Q_INVOKABLE bool Execute();

    QStringList FList1, FList2;
    QString FLabel1Caption, FLabel2Caption;
    QString FCaption_BtnOK = QStringLiteral("Tamam");
    QString FCaption_BtnCnc = QStringLiteral("Iptal");
    QString FTitle;
    // The general component whose translator translates the dialog (none: not translated).
    QPointer<general::TRyGenelCmp> RyGenel;
};

class TRyDualListBoxF : public vcl::TForm {
    Q_OBJECT
public:
    explicit TRyDualListBoxF(vcl::TComponent* AOwner = nullptr);
    ~TRyDualListBoxF() override;

    TRYFormHeader* RYFormHeader1;
    vcl::TPanel* Bevel1;
    vcl::TLabel* Label1;
    vcl::TListBox* ListBox1;
    vcl::TLabel* Label2;
    vcl::TListBox* ListBox2;
    vcl::TButton* IncBtn;
    vcl::TButton* IncAllBtn;
    vcl::TButton* ExclBtn;
    vcl::TButton* ExclAllBtn;
    vcl::TButton* OkBtn;
    vcl::TButton* CancelBtn;
    QPointer<TRyDualListDialog> RyDualListDialog;

    // Moves the selection of one list into the other; the source keeps the focus with the item now at the
    // first moved item's place selected.
    void MoveSelected(vcl::TListBox* Source, vcl::TListBox* Target);
    void MoveAll(vcl::TListBox* Source, vcl::TListBox* Target);
    // ">" and "<" need items and a selection in their source list, ">>" and "<<" items.
    void SetButtons();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow(QObject* Sender);
};

} // namespace controls
