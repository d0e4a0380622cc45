/*
 * Gives the edits of a form one shared context menu and a stored look of their own.
 * AddComponentContextMenu hangs the menu on the edits a component owns and applies their stored
 * colours and font through LoadCompStyle. When the menu opens, the form notes the edit it was
 * opened on, and the editing commands and the appearance dialog then act on that edit. The dialog
 * writes to the style file and applies the result through LoadCompStyle again. The menu form, the
 * file and the switch live in one process-wide state, and setting them up needs a default general
 * component.
 */
#include "controls/CustomContextMenu.h"

#include "controls/RYFormHeader.h"
#include "core/FileSearch.h"
#include "general/RyGenelU.h"
#include "platform/rtl/IniFile.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/StdCtrls.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <memory>

namespace controls {

namespace {

const QString kFileName = QStringLiteral("InputStyle.ini");
const QString kStateSection = QStringLiteral("STYLE_STATE");
constexpr int kStyleMask = 0x7F;

// The unit's state: the menu form, the style file and the folder it was opened with, the feature switch.
struct UnitState {
    // Becomes null by itself if the form is deleted elsewhere, so users of it test it first.
    QPointer<TF_CCMenuF> form;
    // Owned here, while the menu form holds a plain pointer to the same object. Whoever replaces
    // the file must hand the form the new pointer.
    std::unique_ptr<rtl::TMemIniFile> styleIni;
    QString iniFolder;
    bool enabled = true;
    TCustomContextMenu::TPanelDialogFunc panelDialog;
};

UnitState& State() {
    static UnitState state;
    return state;
}

// An edit of any kind: single-line (with the calculator and button edits), memo, or date and time edit.
bool IsEdit(const QObject* o) {
    return qobject_cast<const QLineEdit*>(o) || qobject_cast<const QPlainTextEdit*>(o) ||
           qobject_cast<const QAbstractSpinBox*>(o);
}

// The line of text the commands act on: the edit itself, or the text line of a date edit.
QLineEdit* LineOf(QWidget* w) {
    // Null for a memo, which is why the commands below also try QPlainTextEdit. QAbstractSpinBox
    // keeps its lineEdit() protected, so the text line is looked up as a child widget.
    if (auto* line = qobject_cast<QLineEdit*>(w)) return line;
    return qobject_cast<QAbstractSpinBox*>(w) ? w->findChild<QLineEdit*>() : nullptr;
}

// The class name without its namespace: "controls::TF_CCMenuF" gives "TF_CCMenuF". SectionOf
// builds the file's section names from it.
QString ClassName(const QObject* o) {
    const QString full = QString::fromLatin1(o->metaObject()->className());
    const qsizetype at = full.lastIndexOf(QLatin1String("::"));
    return at < 0 ? full : full.mid(at + 2);
}

QColor FontColorOf(const QWidget* w) {
    return w->palette().color(QPalette::Text);
}

void SetFontColor(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Text, c);
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

// Packs the four style switches of a font into one number for the file. SetStyleBits is its
// inverse, so both must handle the same flags.
int StyleBits(const QFont& f) {
    return (f.bold() ? vcl::fsBold : 0) | (f.italic() ? vcl::fsItalic : 0) | (f.underline() ? vcl::fsUnderline : 0) |
           (f.strikeOut() ? vcl::fsStrikeOut : 0);
}

void SetStyleBits(QFont& f, int bits) {
    f.setBold(bits & vcl::fsBold);
    f.setItalic(bits & vcl::fsItalic);
    f.setUnderline(bits & vcl::fsUnderline);
    f.setStrikeOut(bits & vcl::fsStrikeOut);
}

// The panel in a modal form of its own with a header showing the title; the panel goes back afterwards.
int PanelForm(vcl::TPanel* panel, const QString& title) {
    // The old parent can be destroyed while the modal loop runs; the pointer is then null and the
    // panel ends up without a parent.
    QPointer<QWidget> oldParent = panel->Parent();
    const bool oldVisible = panel->Visible();
    vcl::TForm form;
    form.SetBorderStyle(vcl::bsSingle);
    form.SetPosition(vcl::poScreenCenter);
    form.SetCaption(QApplication::applicationDisplayName());
    auto* header = new TRYFormHeader(&form, &form);
    header->SetTitle(title);
    // Taken before the panel is aligned, because alClient resizes it to fill the form. The
    // appearance panel of 353 by 217 gets a client area 358 wide and 227 high plus the header.
    const QSize size(panel->Width(), panel->Height());
    form.SetClientWidth(size.width() + 5);
    form.SetClientHeight(header->Height() + size.height() + 10);
    panel->SetParent(&form);
    panel->SetVisible(true);
    panel->SetAlign(vcl::alClient);
    const int result = form.ShowModal();
    // The alignment is dropped before the saved size is put back, so that it no longer governs the
    // bounds.
    panel->SetAlign(vcl::alNone);
    panel->SetBounds(0, 0, size.width(), size.height());
    panel->SetVisible(oldVisible);
    // Must happen before the function returns: the form is a local object, and a Qt parent deletes
    // its child widgets, so a panel left on it would be destroyed with it.
    panel->SetParent(oldParent);
    return result;
}

} // namespace

// ---- TF_CCMenuF ----

TF_CCMenuF::TF_CCMenuF(vcl::TComponent* AOwner)
    : vcl::TForm(AOwner), CustomPopupMenu(new vcl::TPopupMenu(this)), PanelFontStyle(new vcl::TPanel(this, this)),
      FontDialog1(new vcl::TFontDialog(this)) {
    SetName(QStringLiteral("F_CCMenuF"));
    CustomPopupMenu->SetName(QStringLiteral("CustomPopupMenu"));
    // Builds one menu item and appends it, so the order of the calls below is the order in the
    // menu. An empty name leaves the item unnamed, as for the separator lines.
    auto entry = [this](const QString& name, const QString& caption, const QKeySequence& key, vcl::TNotifyEvent click) {
        auto* item = new vcl::TMenuItem(this);
        if (!name.isEmpty()) item->SetName(name);
        item->SetCaption(caption);
        item->SetShortCut(key);
        item->OnClick = std::move(click);
        CustomPopupMenu->Items()->Add(item);
        return item;
    };
    auto line = [&] { entry(QString(), QStringLiteral("-"), {}, nullptr); };
    // Wraps an editing action as a click handler. The edit is looked up when the item is clicked,
    // not here, so one menu can serve many edits.
    auto command = [this](std::function<void(QWidget*)> fn) { return [this, fn](QObject*) { EditCommand(fn); }; };
    EditUndo1 =
        entry(QStringLiteral("EditUndo1"), QStringLiteral("Geri Al"), QKeySequence::Undo, command([](QWidget* w) {
                  if (auto* e = LineOf(w)) e->undo();
                  if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->undo();
              }));
    line();
    EditCut1 = entry(QStringLiteral("EditCut1"), QStringLiteral("Kes"), QKeySequence::Cut, command([](QWidget* w) {
                         if (auto* e = LineOf(w)) e->cut();
                         if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->cut();
                     }));
    EditCopy1 =
        entry(QStringLiteral("EditCopy1"), QStringLiteral("Kopyala"), QKeySequence::Copy, command([](QWidget* w) {
                  if (auto* e = LineOf(w)) e->copy();
                  if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->copy();
              }));
    EditPaste1 =
        entry(QStringLiteral("EditPaste1"), QStringLiteral("Yapıştır"), QKeySequence::Paste, command([](QWidget* w) {
                  if (auto* e = LineOf(w)) e->paste();
                  if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->paste();
              }));
    EditDelete1 =
        entry(QStringLiteral("EditDelete1"), QStringLiteral("Sil"), QKeySequence::Delete, command([](QWidget* w) {
                  if (auto* e = LineOf(w)) e->del();
                  // QPlainTextEdit has no del() of its own. textCursor() returns a copy, but
                  // removing text through the copy still changes the document.
                  if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->textCursor().removeSelectedText();
              }));
    line();
    EditSelectAll1 = entry(QStringLiteral("EditSelectAll1"), QStringLiteral("Tümünü Seç"), QKeySequence::SelectAll,
                           command([](QWidget* w) {
                               if (auto* e = LineOf(w)) e->selectAll();
                               if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->selectAll();
                           }));
    line();
    ActionGorunumAyari = entry(QStringLiteral("ActionGorunumAyari"), QStringLiteral("Görünüm Ayarı"), {},
                               [this](QObject* s) { ActionGorunumAyariExecute(s); });
    CustomPopupMenu->OnPopup = [this](QObject* s) { CustomPopupMenuPopup(s); };

    // The appearance dialog's content.
    PanelFontStyle->SetName(QStringLiteral("PanelFontStyle"));
    PanelFontStyle->SetBevelOuter(vcl::bvNone);
    PanelFontStyle->SetBounds(0, 0, 353, 217);
    // Stays hidden on the menu form until PanelForm borrows it for the dialog.
    PanelFontStyle->SetVisible(false);
    BtnYaziGorunumu = new vcl::TBitBtn(this, PanelFontStyle);
    BtnYaziGorunumu->SetName(QStringLiteral("BtnYaziGorunumu"));
    BtnYaziGorunumu->SetCaption(QStringLiteral("Yazı Görünümü"));
    BtnYaziGorunumu->SetBounds(24, 20, 305, 34);
    // The choice stays in the dialog object. ActionGorunumAyariExecute reads it after the panel is
    // closed with mrOk, so the edit does not change yet.
    BtnYaziGorunumu->OnClick = [this](QObject*) { FontDialog1->Execute(); };
    ColorSelectArkaPlan = new TsColorSelect(this, PanelFontStyle);
    ColorSelectArkaPlan->SetName(QStringLiteral("ColorSelectArkaPlan"));
    ColorSelectArkaPlan->SetCaption(QStringLiteral("Arka Plan Rengi"));
    ColorSelectArkaPlan->SetBounds(24, 64, 305, 34);
    BtnVarsayilan = new vcl::TBitBtn(this, PanelFontStyle);
    BtnVarsayilan->SetName(QStringLiteral("BtnVarsayilan"));
    BtnVarsayilan->SetCaption(QStringLiteral("Varsayılan Görünümü Yükle"));
    BtnVarsayilan->SetBounds(24, 108, 305, 34);
    BtnVarsayilan->OnClick = [this](QObject* s) { BtnVarsayilanClick(s); };
    BtnTamam = new vcl::TBitBtn(this, PanelFontStyle);
    BtnTamam->SetName(QStringLiteral("BtnTamam"));
    BtnTamam->SetCaption(QStringLiteral("Tamam"));
    // Ends the modal form that hosts the panel with mrOk, the one result on which
    // ActionGorunumAyariExecute goes on to save.
    BtnTamam->SetModalResult(vcl::mrOk);
    BtnTamam->SetDefault(true);
    BtnTamam->SetBounds(24, 170, 150, 34);
    BtnIptal = new vcl::TBitBtn(this, PanelFontStyle);
    BtnIptal->SetName(QStringLiteral("BtnIptal"));
    BtnIptal->SetCaption(QStringLiteral("İptal"));
    BtnIptal->SetModalResult(vcl::mrCancel);
    BtnIptal->SetCancel(true);
    BtnIptal->SetBounds(179, 170, 150, 34);
    FontDialog1->SetName(QStringLiteral("FontDialog1"));
    FinishCreate();
}

TF_CCMenuF::~TF_CCMenuF() {
    Destroying();
}

void TF_CCMenuF::EditCommand(const std::function<void(QWidget*)>& command) {
    if (FCustomEdit) command(FCustomEdit);
}

void TF_CCMenuF::CustomPopupMenuPopup(QObject*) {
    general::TRyGenelCmp* genel = general::DefaultGenelCmp();
    if (genel && genel->FileSearch()) {
        // The menu follows the current language.
        genel->FileSearch()->ReLoadOrginal(this);
        genel->FileSearch()->DilDosyasiYukle(this, true);
    }
    auto* edit = qobject_cast<QWidget*>(CustomPopupMenu->PopupComponent());
    // The commands and the appearance dialog use this edit and the section name set below, so both
    // are renewed at each opening of the menu.
    FCustomEdit = edit;
    vcl::TControl* control = vcl::ControlOf(edit);
    if (!control) return;
    SectionName = TCustomContextMenu::SectionOf(control);
    // The dialog fields start from the edit's present look. Pressing OK without a choice is then
    // recognised as no change.
    FontDialog1->SetFont(edit->font());
    FontDialog1->SetFontColor(FontColorOf(edit));
    ColorSelectArkaPlan->SetColorValue(control->Color());
    // The editing commands as the standard edit actions enable them.
    const QLineEdit* line = LineOf(edit);
    const auto* memo = qobject_cast<QPlainTextEdit*>(edit);
    // A single-line or date edit is judged by its text line, anything else as a memo; if it is
    // neither, the flags are false. A read-only edit with selected text, for example, offers copy
    // and select all, but not undo, cut, paste or delete.
    const bool readOnly = line ? line->isReadOnly() : memo && memo->isReadOnly();
    const bool selected = line ? line->hasSelectedText() : memo && memo->textCursor().hasSelection();
    const bool hasText = line ? !line->text().isEmpty() : memo && !memo->document()->isEmpty();
    EditUndo1->SetEnabled(!readOnly && (line ? line->isUndoAvailable() : memo && memo->document()->isUndoAvailable()));
    EditCut1->SetEnabled(!readOnly && selected);
    EditCopy1->SetEnabled(selected);
    EditPaste1->SetEnabled(!readOnly && !QApplication::clipboard()->text().isEmpty());
    EditDelete1->SetEnabled(!readOnly && selected);
    EditSelectAll1->SetEnabled(hasText);
}

void TF_CCMenuF::ActionGorunumAyariExecute(QObject*) {
    general::TRyGenelCmp* genel = general::DefaultGenelCmp();
    // The modal dialog runs a message loop in which the edit's form may be destroyed. The pointer
    // is tested again after the dialog, before the edit or its control is touched.
    QPointer<QWidget> edit = FCustomEdit;
    vcl::TControl* control = vcl::ControlOf(edit);
    if (!genel || !control || !StyleIni) return;
    const QString title = genel->_(QStringLiteral("Görünüm Ayarı"));
    if (TCustomContextMenu::ShowPanel(PanelFontStyle, title) != vcl::mrOk || !edit) return;
    const QColor background = ColorSelectArkaPlan->ColorValue();
    const QFont font = FontDialog1->Font();
    const QColor fontColor = FontDialog1->FontColor();
    const QFont current = edit->font();
    // Background colours are compared as TColor numbers, the form in which they are stored.
    const bool unchanged = vcl::TColorFromColor(background) == vcl::TColorFromColor(control->Color()) &&
                           fontColor == FontColorOf(edit) && font.pointSize() == current.pointSize() &&
                           font.family() == current.family() && StyleBits(font) == StyleBits(current);
    // Without this, OK on an untouched dialog would create a section and pin the edit to its
    // present look, even if the form's own look changes later.
    if (unchanged) return;
    StyleIni->WriteInteger(SectionName, QStringLiteral("COLOR"), vcl::TColorFromColor(background));
    StyleIni->WriteInteger(SectionName, QStringLiteral("FONT_COLOR"), vcl::TColorFromColor(fontColor));
    StyleIni->WriteInteger(SectionName, QStringLiteral("FONT_SIZE"), font.pointSize());
    StyleIni->WriteString(SectionName, QStringLiteral("FONT_NAME"), font.family());
    StyleIni->WriteInteger(SectionName, QStringLiteral("FONT_STYLE"), StyleBits(font) & kStyleMask);
    // The memory ini file holds the writes until this call puts them on disk.
    StyleIni->UpdateFile();
    // Applies the look by reading the new values back, the same way as when a form is opened, so
    // both give the same result.
    TCustomContextMenu::LoadCompStyle(control);
}

void TF_CCMenuF::BtnVarsayilanClick(QObject*) {
    if (StyleIni) {
        // With its section gone, LoadCompStyle finds nothing for this edit and leaves it as its
        // form sets it up.
        StyleIni->EraseSection(SectionName);
        StyleIni->UpdateFile();
    }
    if (general::TRyGenelCmp* genel = general::DefaultGenelCmp())
        genel->MesajBilgi(genel->_(QStringLiteral("Ayarların aktif olabilmesi için formu yeniden açınız.")));
    // The edit keeps its look until its form is opened again.
    if (auto* dialog = qobject_cast<vcl::TForm*>(PanelFontStyle->window()); dialog && dialog != this)
        dialog->SetModalResult(vcl::mrCancel);
}

// ---- TCustomContextMenu ----

TF_CCMenuF* TCustomContextMenu::Form() {
    return State().form;
}

bool TCustomContextMenu::StyleEnabled() {
    return State().enabled;
}

QString TCustomContextMenu::StyleFileName() {
    return State().styleIni ? State().styleIni->FileName() : QString();
}

// Returns the previous function so that the caller can put it back. An empty function restores the
// built-in modal form.
TCustomContextMenu::TPanelDialogFunc TCustomContextMenu::SetPanelDialogFunc(TPanelDialogFunc fn) {
    return std::exchange(State().panelDialog, std::move(fn));
}

int TCustomContextMenu::ShowPanel(vcl::TPanel* panel, const QString& title) {
    if (State().panelDialog) return State().panelDialog(panel, title);
    return PanelForm(panel, title);
}

// Opens the style file of the general component's current folder, replacing the one opened before.
// Without a general component the previous file and switch stay as they are.
void TCustomContextMenu::OpenStyleFile() {
    UnitState& s = State();
    general::TRyGenelCmp* genel = general::DefaultGenelCmp();
    if (!genel) return;
    s.iniFolder = genel->IniDizini();
    // Folder and name are joined as they stand, so the folder has to end with its separator. The
    // assignment also destroys the previous file object.
    s.styleIni = std::make_unique<rtl::TMemIniFile>(s.iniFolder + kFileName);
    // The feature is on unless the file says otherwise: a missing section or a missing ENABLED key
    // counts as 1, and just a stored 0 turns it off.
    s.enabled = !(s.styleIni->SectionExists(kStateSection) &&
                  s.styleIni->ReadInteger(kStateSection, QStringLiteral("ENABLED"), 1) == 0);
    // The form's plain pointer referred to the object destroyed above, so it has to be renewed
    // here.
    if (s.form) s.form->StyleIni = s.styleIni.get();
}

// True means that the menu form was created by this call. False means either that there is no
// general component or that the form already existed, in which case the style file is still opened
// again.
bool TCustomContextMenu::Initalize() {
    if (!general::DefaultGenelCmp()) return false;
    if (State().form) {
        OpenStyleFile();
        return false;
    }
    // The form is created before the file is opened, because OpenStyleFile passes the file to the
    // form.
    State().form = new TF_CCMenuF(nullptr);
    OpenStyleFile();
    return true;
}

void TCustomContextMenu::Finalize() {
    // The form goes before the file it points to. The switch and the panel function keep their
    // values.
    delete State().form.data();
    State().form = nullptr;
    State().styleIni.reset();
    State().iniFolder.clear();
}

// Names the section by the owner's class and the edit's name: Edit1 owned by a TOrderForm gives
// "TOrderForm_Edit1". Every instance of a form class therefore shares the stored look, and
// renaming the class or the edit loses it.
QString TCustomContextMenu::SectionOf(const vcl::TControl* edit) {
    const vcl::TComponent* owner = edit ? edit->Owner() : nullptr;
    const QString ownerClass = owner && owner->AsObject() ? ClassName(owner->AsObject()) : QString();
    return QStringLiteral("%1_%2").arg(ownerClass, edit ? edit->Name() : QString());
}

void TCustomContextMenu::AddComponentContextMenu(vcl::TComponent* AComponent) {
    general::TRyGenelCmp* genel = general::DefaultGenelCmp();
    if (!genel || !AComponent) return;
    // Creates the form on first use, so callers need not call Initalize themselves.
    if (!State().form) Initalize();
    // Another user: another file.
    if (genel->IniDizini() != State().iniFolder) OpenStyleFile();
    if (!State().enabled || !State().form) return;
    // Goes through the components that AComponent owns directly; what those own in turn is not
    // visited.
    for (int i = 0; i < AComponent->ComponentCount(); ++i) {
        vcl::TComponent* c = AComponent->Components(i);
        auto* control = dynamic_cast<vcl::TControl*>(c);
        // An edit that already has a popup menu keeps it and gets no stored look either. This also
        // makes a second call for the same component skip the edits it has already served.
        if (!control || !IsEdit(c->AsObject()) || vcl::PopupMenuOf(control->Widget())) continue;
        vcl::SetPopupMenu(control->Widget(), State().form->CustomPopupMenu);
        LoadCompStyle(control);
    }
}

void TCustomContextMenu::LoadCompStyle(vcl::TControl* ACustomEdit) {
    UnitState& s = State();
    if (!ACustomEdit || !s.enabled || !s.styleIni) return;
    const QString section = SectionOf(ACustomEdit);
    // No section means that nothing was ever stored for this edit, or that it was reset, so its
    // look is left alone.
    if (!s.styleIni->SectionExists(section)) return;
    // Edits here do not size themselves by their font, so a larger font keeps the height as it is.
    QWidget* w = ACustomEdit->Widget();
    const rtl::TMemIniFile& ini = *s.styleIni;
    // Each value falls back to the edit's present one, so a section holding just COLOR changes the
    // background and nothing else.
    ACustomEdit->SetColor(vcl::ColorFromTColor(
        ini.ReadInteger(section, QStringLiteral("COLOR"), vcl::TColorFromColor(ACustomEdit->Color()))));
    SetFontColor(w, vcl::ColorFromTColor(
                        ini.ReadInteger(section, QStringLiteral("FONT_COLOR"), vcl::TColorFromColor(FontColorOf(w)))));
    QFont font = w->font();
    const int size = ini.ReadInteger(section, QStringLiteral("FONT_SIZE"), font.pointSize());
    // pointSize() is -1 for a font sized in pixels, and such a value can come from the file or
    // from the fallback. QFont accepts only positive point sizes, so the size is then kept.
    if (size > 0) font.setPointSize(size);
    font.setFamily(ini.ReadString(section, QStringLiteral("FONT_NAME"), font.family()));
    SetStyleBits(font, ini.ReadInteger(section, QStringLiteral("FONT_STYLE"), StyleBits(font)));
    ACustomEdit->SetFont(font);
}

} // namespace controls
