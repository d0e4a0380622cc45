/*
 * Lists a store's settings as text rows and lets the user change a value in a popup editor chosen
 * by the setting's type. FormShow copies the store into the memory table, EditValue opens the
 * editor, and the closing popup or a radio click writes the text back to the current row. Nothing
 * reaches the store until TamamClick has checked the rows, applied them and saved, so cancelling
 * drops the edits. The shared m_editing names the editor whose text is still to be written; it is
 * set before the popup opens and cleared when it closes.
 */
#include "controls/RyAdminUserStoreListU.h"

#include "controls/RyAdminUserU.h"
#include "controls/RyPopup.h"
#include "data/RYRXDBGrid.h"
#include "general/RyGenelU.h"
#include "platform/db/Column.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/db/MemData.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/StrCase.h"
#include "platform/vcl/BaseEdits.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTextCursor>
#include <algorithm>

namespace controls {

namespace {

// Returns the field it was given, so a caller may cast the result back to the type it has just
// created and set its size.
db::TField* AddField(db::TMemoryData* ds, db::TField* f, const char* name) {
    f->SetFieldName(QString::fromLatin1(name));
    f->SetDataSet(ds);
    return f;
}

vcl::TButton* Button(vcl::TForm* form, QWidget* parent, const QString& caption, const char* name) {
    auto* b = new vcl::TButton(form, parent);
    b->SetName(QString::fromLatin1(name));
    b->SetCaption(caption);
    return b;
}

} // namespace

// The names are indexed by the number of the variable type, so their order must follow TauVarType:
// 0 gives "String", 4 gives "Extended", and -1 or 5 gives an empty text.
QString TK_AdminUserStoreListF::VarTypeText(int VarType) {
    static const char* const names[] = {"String", "Boolean", "Integer", "Int64", "Extended"};
    return VarType >= 0 && VarType < 5 ? QString::fromLatin1(names[VarType]) : QString();
}

// Without an owner there is no store either: the form still builds, but its list stays empty and
// the OK button does nothing.
TK_AdminUserStoreListF::TK_AdminUserStoreListF(TRyAdminUser* AOwner)
    : vcl::TForm(AOwner), RyAdminUser(AOwner), RyStore(AOwner ? AOwner->RyStore() : nullptr) {
    SetName(QStringLiteral("K_AdminUserStoreListF"));
    SetCaption(QStringLiteral("KORVENTA Admin Ayarları"));
    SetPosition(vcl::poScreenCenter);
    SetClientWidth(623);
    SetClientHeight(363);

    PanelBottom = new vcl::TPanel(this, this);
    PanelBottom->SetName(QStringLiteral("PanelBottom"));
    PanelBottom->SetAlign(vcl::alBottom);
    PanelBottom->SetHeight(41);
    BtnVarsayilan = Button(this, PanelBottom, QStringLiteral("Varsayılan Değerleri Yükle"), "BtnVarsayilan");
    BtnVarsayilan->SetBounds(8, 8, 170, 25);
    BtnTamam = Button(this, PanelBottom, QStringLiteral("Tamam"), "BtnTamam");
    // Left is 623 - 8 - 100 - 6 - 311 = 198 and the width 311, so the button ends at 509, six
    // pixels before BtnIptal at 515.
    BtnTamam->SetBounds(623 - 8 - 100 - 6 - 623 / 2, 8, 623 / 2, 25);
    BtnIptal = Button(this, PanelBottom, QStringLiteral("İptal"), "BtnIptal");
    BtnIptal->SetBounds(623 - 8 - 100, 8, 100, 25);

    GroupBox1 = new vcl::TGroupBox(this, this);
    GroupBox1->SetName(QStringLiteral("GroupBox1"));
    GroupBox1->SetCaption(QStringLiteral("Store Listesi"));
    GroupBox1->SetAlign(vcl::alClient);

    Ayar_M = new db::TMemoryData(this);
    Ayar_M->SetName(QStringLiteral("Ayar_M"));
    auto* name = static_cast<db::TStringField*>(AddField(Ayar_M, new db::TStringField(Ayar_M), "NAME"));
    name->SetSize(100);
    auto* aciklama = static_cast<db::TStringField*>(AddField(Ayar_M, new db::TStringField(Ayar_M), "ACIKLAMA"));
    aciklama->SetSize(250);
    auto* value = static_cast<db::TStringField*>(AddField(Ayar_M, new db::TStringField(Ayar_M), "VALUE"));
    value->SetSize(4000);
    // The type number has no grid column; EditValue picks the editor by it and AcceptNumber checks
    // the typed text against it. The text form in VARTYPE_STR is for display.
    AddField(Ayar_M, new db::TIntegerField(Ayar_M), "VARTYPE");
    auto* typeText = static_cast<db::TStringField*>(AddField(Ayar_M, new db::TStringField(Ayar_M), "VARTYPE_STR"));
    typeText->SetSize(10);
    // A row without a name belongs to no setting, so it is removed as soon as it is posted.
    Ayar_M->AfterPost = [](db::TDataSet* ds) {
        if (ds->FieldByName(QStringLiteral("NAME"))->AsString().trimmed().isEmpty()) ds->Delete();
    };
    DataSource1 = new db::TDataSource(this);
    DataSource1->SetDataSet(Ayar_M);

    RYRXDBGrid1 = new data::TRYRXDBGrid(this, GroupBox1);
    RYRXDBGrid1->SetName(QStringLiteral("RYRXDBGrid1"));
    RYRXDBGrid1->SetAlign(vcl::alClient);
    RYRXDBGrid1->SetDataSource(DataSource1);
    struct Col {
        const char* field;
        const char* title;
        int width;
        bool readOnly;
    };
    // The order matters: VALUE must stay at index 2, because eventFilter compares the selected
    // column with that number before it opens an editor.
    static const Col cols[] = {{"NAME", "ADI", 150, true},
                               {"ACIKLAMA", "AÇIKLAMA", 250, true},
                               {"VALUE", "DEĞERİ", 120, false},
                               {"VARTYPE_STR", "TİPİ", 60, true}};
    for (const Col& c : cols) {
        db::TColumn* col = RYRXDBGrid1->Columns().Add();
        col->SetFieldName(QString::fromLatin1(c.field));
        col->Title().SetCaption(QString::fromUtf8(c.title));
        col->SetWidth(c.width);
        col->SetReadOnly(c.readOnly);
    }
    // Both objects are watched because a Qt scroll area receives mouse events on its viewport but
    // key events on the widget itself.
    RYRXDBGrid1->installEventFilter(this);
    if (RYRXDBGrid1->viewport()) RYRXDBGrid1->viewport()->installEventFilter(this);

    // Editors shown under the grid.
    RyPopup1 = new TRyPopup(this);
    RyPopup1->SetName(QStringLiteral("RyPopup1"));
    RyPopup1->OnPopupClose = [this](QObject*, vcl::TCloseAction&) { PopupClosed(); };

    PanelBoolean = new vcl::TPanel(this, this);
    PanelBoolean->SetName(QStringLiteral("PanelBoolean"));
    PanelBoolean->SetBounds(0, 0, 160, 60);
    RadioTrue = new vcl::TRadioButton(this, PanelBoolean);
    RadioTrue->SetCaption(QStringLiteral("True"));
    RadioTrue->SetBounds(10, 8, 120, 20);
    RadioFalse = new vcl::TRadioButton(this, PanelBoolean);
    RadioFalse->SetCaption(QStringLiteral("False"));
    RadioFalse->SetBounds(10, 32, 120, 20);
    // The clicked signal comes from a user's click and not from setting the state in code, so
    // EditValue can preset the buttons without writing to the row.
    connect(RadioTrue, &QRadioButton::clicked, this, [this] { RadioClick(true); });
    connect(RadioFalse, &QRadioButton::clicked, this, [this] { RadioClick(false); });
    PanelBoolean->SetVisible(false);

    PanelString = new vcl::TPanel(this, this);
    PanelString->SetName(QStringLiteral("PanelString"));
    PanelString->SetBounds(0, 0, 300, 150);
    MemoString = new vcl::TMemo(this, PanelString);
    MemoString->SetName(QStringLiteral("MemoString"));
    MemoString->SetBounds(4, 4, 292, 108);
    BtnStringTamam = Button(this, PanelString, QStringLiteral("Tamam"), "BtnStringTamam");
    BtnStringTamam->SetBounds(196, 118, 100, 25);
    BtnStringTamam->OnClick = [this](QObject*) { ClosePopup(); };
    PanelString->SetVisible(false);

    PanelNumber = new vcl::TPanel(this, this);
    PanelNumber->SetName(QStringLiteral("PanelNumber"));
    PanelNumber->SetBounds(0, 0, 160, 32);
    JvCalcEditNumber = new vcl::TJvCalcEdit(this, PanelNumber);
    JvCalcEditNumber->SetName(QStringLiteral("JvCalcEditNumber"));
    JvCalcEditNumber->SetBounds(4, 4, 152, 24);
    // The editor shows what it will store, thousands separators left out.
    JvCalcEditNumber->SetDisplayFormat(QString());
    JvCalcEditNumber->SetDecimalPlacesAlwaysShown(true);
    JvCalcEditNumber->installEventFilter(this);
    PanelNumber->SetVisible(false);

    Kapat = new QAction(QStringLiteral("Kapat"), this);
    Kapat->setObjectName(QStringLiteral("Kapat"));
    Kapat->setShortcut(QKeySequence(Qt::Key_Escape));
    // Esc works anywhere in this window. While an editor is popped up, eventFilter claims the key
    // first so that it closes the editor and not the list.
    Kapat->setShortcutContext(Qt::WindowShortcut);
    addAction(Kapat);
    connect(Kapat, &QAction::triggered, this, [this] { SetModalResult(vcl::mrCancel); });

    BtnTamam->OnClick = [this](QObject*) { TamamClick(); };
    BtnIptal->OnClick = [this](QObject*) { SetModalResult(vcl::mrCancel); };
    BtnVarsayilan->OnClick = [this](QObject*) { VarsayilanClick(); };
    OnShow = [this](QObject*) { FormShow(); };
    FinishCreate();
}

TK_AdminUserStoreListF::~TK_AdminUserStoreListF() {
    // An editor still popped up closes without writing, and its panel comes back before the controls go.
    m_editing = nullptr;
    // Emptied before the popup is closed, so that closing does not call PopupClosed on a form that
    // is being destroyed.
    RyPopup1->OnPopupClose = nullptr;
    if (RyPopup1->PopupForm()) RyPopup1->FormPopupClose();
    // The controls outlive this part of the form: their events must no longer reach its filter.
    RYRXDBGrid1->removeEventFilter(this);
    if (RYRXDBGrid1->viewport()) RYRXDBGrid1->viewport()->removeEventFilter(this);
    JvCalcEditNumber->removeEventFilter(this);
    Destroying();
}

void TK_AdminUserStoreListF::FormShow() {
    if (general::TRyGenelCmp* g = general::DefaultGenelCmp()) g->ControlDilYukle(this);
    // The table is opened even when there is no store, so the grid has an active, empty data set
    // to show.
    Ayar_M->Close();
    Ayar_M->Open();
    if (!RyStore) return;
    QList<TRyStoreCollectionItem*> items;
    for (int i = 0; i < RyStore->Count(); ++i)
        if (!RyStore->Items(i)->Name().trimmed().isEmpty()) items << RyStore->Items(i);
    // Sorts by name without regard to case. The stable sort keeps the store's own order for names
    // that compare equal, such as "Font" and "FONT".
    std::stable_sort(items.begin(), items.end(), [](const TRyStoreCollectionItem* a, const TRyStoreCollectionItem* b) {
        return rtl::AnsiCompareText(a->Name(), b->Name()) < 0;
    });
    for (TRyStoreCollectionItem* item : items) {
        Ayar_M->Append();
        Ayar_M->FieldByName(QStringLiteral("NAME"))->SetAsString(item->Name());
        Ayar_M->FieldByName(QStringLiteral("ACIKLAMA"))->SetAsString(item->FAciklama);
        Ayar_M->FieldByName(QStringLiteral("VALUE"))->SetAsString(item->ValueText());
        Ayar_M->FieldByName(QStringLiteral("VARTYPE"))->SetAsInteger(int(item->FVarType));
        Ayar_M->FieldByName(QStringLiteral("VARTYPE_STR"))->SetAsString(VarTypeText(int(item->FVarType)));
        Ayar_M->Post();
    }
    // Appending leaves the table on the last row, so the list is moved back to its start.
    Ayar_M->First();
}

// Key is the character typed on the grid, or null when the editor should open on the present
// value, as after a double click or Enter.
void TK_AdminUserStoreListF::EditValue(QChar Key) {
    if (!Ayar_M->Active() || Ayar_M->RecordCount() == 0) return;
    const QString value = Ayar_M->FieldByName(QStringLiteral("VALUE"))->AsString();
    const int type = Ayar_M->FieldByName(QStringLiteral("VARTYPE"))->AsInteger();
    LastKey = Key;
    switch (type) {
    case auVtString:
        // A typed letter or digit replaces the text: on "abc" the key x opens the editor with "x".
        // Another character, such as a minus, opens it with "abc" and is itself dropped.
        MemoString->setPlainText(!LastKey.isNull() && LastKey.isLetterOrNumber() ? QString(LastKey) : value);
        m_editing = MemoString;
        RyPopup1->ShowPopup(PanelString, static_cast<QWidget*>(RYRXDBGrid1), vcl::alBottom);
        // With the cursor at the end, the next keys follow the character that opened the editor.
        MemoString->moveCursor(QTextCursor::End);
        MemoString->setFocus();
        break;
    case auVtBoolean:
        // Anything but "True", compared without case or outer blanks, is shown as False, an empty
        // value included.
        RadioTrue->SetChecked(rtl::AnsiSameText(value.trimmed(), QStringLiteral("True")));
        RadioFalse->SetChecked(!RadioTrue->Checked());
        // RadioClick writes the row itself, so PopupClosed must find no editor here; closing the
        // panel without a click then changes nothing.
        m_editing = nullptr;
        RyPopup1->ShowPopup(PanelBoolean, static_cast<QWidget*>(RYRXDBGrid1), vcl::alBottom);
        break;
    default: {
        QString text = NumberEditText(TauVarType(type), value);
        // As many decimals as the value shows (whole numbers none), so that the calculator shows it unchanged.
        const qsizetype separator = text.indexOf(rtl::DefaultFormatSettings().DecimalSeparator);
        // A text with an exponent, such as "1E-20", gets 18 places without padding. Otherwise
        // "12.50" has length 5 and its separator at 2, which gives 5 - 2 - 1 = 2 places.
        const bool exponent = text.contains(QLatin1Char('E'), Qt::CaseInsensitive);
        int decimals = 0;
        if (exponent)
            decimals = 18;
        else if (type == auVtExtended && separator >= 0)
            decimals = int(text.size() - separator - 1);
        m_numberStart = text; // closed unchanged, the editor leaves the row's exact value
        // A digit typed on the grid starts the number as it is: no decimals are added that the next keys follow.
        if (!LastKey.isNull() && LastKey.isDigit()) {
            // m_numberStart keeps the old text, so on "12.50" the key 7 leaves "7" in the editor,
            // which counts as a change even if nothing more is typed.
            text = QString(LastKey);
            decimals = 0;
        }
        // The places are set before the text, so that the new number is not shown with the places
        // of the row edited before.
        JvCalcEditNumber->SetDecimalPlacesAlwaysShown(!exponent);
        JvCalcEditNumber->SetDecimalPlaces(decimals);
        JvCalcEditNumber->SetText(text);
        m_editing = JvCalcEditNumber;
        RyPopup1->ShowPopup(PanelNumber, static_cast<QWidget*>(RYRXDBGrid1), vcl::alBottom);
        JvCalcEditNumber->setFocus();
        break;
    }
    }
    LastKey = QChar();
}

// Writes to whichever row is current, so the table must not move while an editor is open. The
// store itself is not touched.
void TK_AdminUserStoreListF::WriteRowValue(const QString& value) {
    if (!Ayar_M->Active() || Ayar_M->RecordCount() == 0) return;
    Ayar_M->Edit();
    Ayar_M->FieldByName(QStringLiteral("VALUE"))->SetAsString(value);
    Ayar_M->Post();
}

QString TK_AdminUserStoreListF::NumberEditText(TauVarType type, const QString& value) {
    QVariant v;
    // A value that cannot be read is shown as 0. Since that is also the starting text, closing the
    // editor unchanged leaves the unreadable value in the row.
    if (!ReadStoreValue(type, value, v)) return QStringLiteral("0");
    if (type != auVtExtended) return value.trimmed(); // the integer as it is, however large
    // Two decimals, unless the value has more: then all of them.
    const long double d = v.value<long double>();
    // The two-decimal text is kept if it reads back as the same number: 2.5 gives "2.50". For
    // 0.125 two places lose a digit, the comparison fails and the full text is used.
    const QString two = rtl::ExtendedToStrF(d, rtl::ffFixed, 18, 2);
    long double back = 0;
    return rtl::TryStrToFloat(two, back) && back == d ? two : StoreExtendedText(d);
}

// Checks the text against the type of the current row and tells the user when it does not fit. The
// converted number is dropped, because the row stores the text.
bool TK_AdminUserStoreListF::AcceptNumber(const QString& text) {
    const auto type = TauVarType(Ayar_M->FieldByName(QStringLiteral("VARTYPE"))->AsInteger());
    QVariant v;
    if (ReadStoreValue(type, text, v)) return true;
    Refuse(StoreValueError(type, text));
    return false;
}

void TK_AdminUserStoreListF::Refuse(const QString& message) {
    // The popup stays open while the message is on the screen.
    const bool keep = RyPopup1->NotClosePopup;
    RyPopup1->NotClosePopup = true;
    vcl::MessageBox(message, DialogTitle(), vcl::MB_OK | vcl::MB_ICONWARNING);
    // Puts back the earlier value instead of false, so a caller that already held the popup open
    // keeps it so.
    RyPopup1->NotClosePopup = keep;
}

QString TK_AdminUserStoreListF::DialogTitle() {
    return QGuiApplication::applicationDisplayName().isEmpty() ? QCoreApplication::applicationName()
                                                               : QGuiApplication::applicationDisplayName();
}

void TK_AdminUserStoreListF::PopupClosed() {
    QWidget* editing = m_editing;
    // Cleared before anything is written, because AcceptNumber may show a message: events arriving
    // meanwhile, or a second close, then find no editor in use.
    m_editing = nullptr;
    if (editing == MemoString) {
        // The memo is written without comparing it to the old value; closing the popup is what
        // confirms the text.
        WriteRowValue(MemoString->toPlainText());
    } else if (editing == JvCalcEditNumber) {
        const QString text = JvCalcEditNumber->Text().trimmed();
        // Unchanged: the row keeps its exact value; not a number of the kind: the user is told, the row kept.
        if (text != m_numberStart && AcceptNumber(text)) WriteRowValue(text);
    }
}

// Closing the popup form leads to PopupClosed through OnPopupClose. Without a form that call would
// not come, so it is made directly and the edited value is still written.
void TK_AdminUserStoreListF::ClosePopup() {
    if (TPopupForm* popup = RyPopup1->PopupForm())
        popup->Close();
    else
        PopupClosed();
}

void TK_AdminUserStoreListF::RadioClick(bool Value) {
    // Written before the popup closes, since PopupClosed has no editor to read for a boolean.
    WriteRowValue(Value ? QStringLiteral("True") : QStringLiteral("False"));
    ClosePopup();
}

void TK_AdminUserStoreListF::TamamClick() {
    if (!RyAdminUser || !RyStore) return;
    // An edit still open in the grid is posted first, so that both passes below see its value.
    if (Ayar_M->State() == db::dsEdit || Ayar_M->State() == db::dsInsert) Ayar_M->Post();
    // A value that is not one of its setting's kind is refused before anything is put into the variables.
    for (Ayar_M->First(); !Ayar_M->Eof(); Ayar_M->Next()) {
        const QString name = Ayar_M->FieldByName(QStringLiteral("NAME"))->AsString();
        const TRyStoreCollectionItem* item = name.trimmed().isEmpty() ? nullptr : RyStore->FindItem(name);
        if (!item || !item->PVar) continue; // nothing would be put anywhere
        const QString value = Ayar_M->FieldByName(QStringLiteral("VALUE"))->AsString();
        QVariant v;
        // Returning here leaves the table on the refused row, so the user sees which one to
        // correct, and the dialog stays open.
        if (!ReadStoreValue(item->FVarType, value, v)) {
            Refuse(name + QStringLiteral(": ") + StoreValueError(item->FVarType, value));
            return;
        }
    }
    Ayar_M->First();
    while (!Ayar_M->Eof()) {
        const QString name = Ayar_M->FieldByName(QStringLiteral("NAME"))->AsString();
        // The rows hold no link to their settings, so each is looked up again by name; a row
        // without a match is skipped.
        TRyStoreCollectionItem* item = name.trimmed().isEmpty() ? nullptr : RyStore->FindItem(name);
        if (item) RyAdminUser->ApplyValue(item, Ayar_M->FieldByName(QStringLiteral("VALUE"))->AsString());
        Ayar_M->Next();
    }
    // Saves once, after the last row has been applied, so the stored settings hold the whole set
    // of changes.
    RyAdminUser->SaveStore();
    SetModalResult(vcl::mrOk);
}

void TK_AdminUserStoreListF::VarsayilanClick() {
    const QString caption = DialogTitle() + QStringLiteral(" Soru");
    const QString text = QStringLiteral("Varsayılan değerler yüklenecektir.\r\nDevam etmek istiyor musunuz?");
    // The second button, No, is the default, so pressing Enter at once does not reset the
    // settings.
    if (vcl::MessageBox(text, caption, vcl::MB_YESNO | vcl::MB_DEFBUTTON2 | vcl::MB_ICONQUESTION) != vcl::IDYES) return;
    if (RyAdminUser) RyAdminUser->Sifirla();
    vcl::ShowMessage(QStringLiteral("Ayarların geçerli olabilmesi için programı yeniden başlatınız."));
    // Closes as cancelled, so the rows, which still hold the values from before the reset, are not
    // applied over the defaults.
    SetModalResult(vcl::mrCancel);
}

// Returning true keeps the event from its target; the branches that do not return let it run on to
// the base class at the end.
bool TK_AdminUserStoreListF::eventFilter(QObject* watched, QEvent* event) {
    const bool onGrid = watched == RYRXDBGrid1 || watched == RYRXDBGrid1->viewport();
    if (onGrid && event->type() == QEvent::MouseButtonDblClick) {
        // Column 2 is VALUE, the one that can be edited. A double click on another column is left
        // to the grid.
        if (RYRXDBGrid1->SelectedIndex() == 2) {
            EditValue(QChar());
            return true;
        }
    } else if (watched == RYRXDBGrid1 && event->type() == QEvent::ShortcutOverride && m_editing &&
               RyPopup1->PopupForm()) {
        // Keys typed before the popped-up editor's window took the focus are the editor's, not short cuts of the
        // list (Esc would close the list).
        event->accept();
        return true;
    } else if (watched == RYRXDBGrid1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // While an editor is open, a key that still arrives at the grid is passed on to it, so
        // fast typing loses no characters. Esc goes to the popup's close action instead.
        if (TPopupForm* popup = RyPopup1->PopupForm(); m_editing && popup) {
            if (key->key() != Qt::Key_Escape)
                QCoreApplication::sendEvent(m_editing, key);
            else if (popup->AFormClose->isEnabled()) // the popup's own Esc
                popup->AFormClose->trigger();
            return true;
        }
        // On the last row Tab leaves the grid for the OK button; on earlier rows the grid handles
        // it.
        if (key->key() == Qt::Key_Tab && Ayar_M->RecNo() == Ayar_M->RecordCount()) {
            BtnTamam->setFocus();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter first posts a pending edit, so that EditValue reads the row's new value when
            // the same key opens the editor below.
            if (Ayar_M->State() == db::dsEdit) Ayar_M->Post();
        }
        const QString text = key->text();
        const QChar c = text.isEmpty() ? QChar() : text[0];
        // Backspace (8) and Tab (9) also produce a character but must not open an editor.
        if (!c.isNull() && c != QChar(8) && c != QChar(9) && RYRXDBGrid1->SelectedIndex() == 2) {
            // Enter arrives as character 13 and is passed as null, so the editor opens on the
            // whole value; another character is passed on as the first one typed.
            EditValue(c == QChar(13) ? QChar() : c);
            return true;
        }
    } else if (watched == JvCalcEditNumber && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) &&
               m_editing == JvCalcEditNumber) {
        // Taking or leaving the focus (another window, a message) the calculator shows its value anew, rounded to
        // its places: the text as the user typed it stays, and is what counts.
        const QString text = JvCalcEditNumber->Text();
        // The event is delivered by hand so that the text can be compared afterwards, and true is
        // returned so that it is not delivered twice. The cast is needed because event() is public
        // in QObject but protected in Qt's widget classes.
        static_cast<QObject*>(JvCalcEditNumber)->event(event);
        if (JvCalcEditNumber->Text() != text) JvCalcEditNumber->SetText(text);
        return true;
    } else if (watched == JvCalcEditNumber && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            const QString text = JvCalcEditNumber->Text().trimmed();
            // The text is checked before closing because a refusal after the popup had closed
            // would lose what was typed. Once accepted, the same text passes again in PopupClosed
            // without a second message.
            if (text == m_numberStart || AcceptNumber(text)) {
                ClosePopup();
            } else { // the editor stays open on the refused text
                JvCalcEditNumber->setFocus();
                JvCalcEditNumber->selectAll();
            }
            return true;
        }
    }
    return vcl::TForm::eventFilter(watched, event);
}

} // namespace controls
