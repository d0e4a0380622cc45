// The search box of the smart tab strip: it widens when the user clicks into it, finds main-menu commands by a
// piece of their caption or by an abbreviation, lists them with their menu images and runs the chosen one.

#include "controls/RySmartTabs.h"

#include "controls/JvImageListBox.h"
#include "controls/RyImageList.h"
#include "controls/RyPopup.h"
#include "controls/sSkinManager.h"
#include "general/RyGenelU.h"
#include "general/RyGenelU_Text.h"
#include "platform/rtl/StringList.h"
#include "platform/rtti/ObjectHandles.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/Mdi.h"
#include "platform/vcl/Messages.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace controls {

using namespace smarttabs;

namespace {

constexpr vcl::TColor kIdleFontColor = 10921638;   // grey 166
constexpr vcl::TColor kSearchFontColor = 16744448; // blue: red 0, green 128, blue 255
// With the 40-pixel rows set in the form's constructor, 275 has room for six whole hits and most
// of a seventh.
constexpr int kHitPanelHeight = 275;

// One hit-list form serves the whole process. The strip that finds none in Loaded creates and owns
// it; the QPointer turns null when the form is destroyed, so callers of F_SmartTabsF must test the
// result.
QPointer<TF_SmartTabsF>& SharedSearchForm() {
    static QPointer<TF_SmartTabsF> form;
    return form;
}

// Upper case with the Turkish letters folded to plain Latin capitals.
QString UpEng(const QString& s) {
    QString r = s;
    for (QChar& c : r)
        c = general::TRyGenelCmp::CharFUpEng(c);
    return r;
}

QString WithoutBlanks(QString s) {
    return s.remove(QLatin1Char(' '));
}

// A menu caption without its accelerator marks.
QString AccellTemizle(const QString& caption) {
    return QString(caption).remove(QLatin1Char('&'));
}

// The item and every parent enabled and visible.
bool Reachable(const vcl::TMenuItem* item) {
    // The loop ends at the item without a parent, so the menu's root is not tested itself. One
    // disabled or hidden submenu on the way up rules out everything below it.
    for (const vcl::TMenuItem* i = item; i && i->Parent(); i = i->Parent())
        if (!i->Enabled() || !i->Visible()) return false;
    return true;
}

} // namespace

TF_SmartTabsF* F_SmartTabsF() {
    return SharedSearchForm().data();
}

// ---- TMyComboEdit ----

TMyComboEdit::TMyComboEdit(vcl::TComponent* AOwner, QWidget* parent) : vcl::TEdit(AOwner, parent) {}

void TMyComboEdit::mousePressEvent(QMouseEvent* event) {
    vcl::TEdit::mousePressEvent(event);
    vcl::CallEvent(OnMouseDown, static_cast<QObject*>(this));
    vcl::CallEvent(OnClick, static_cast<QObject*>(this));
}

// ---- TF_SmartTabsF ----

TF_SmartTabsF::TF_SmartTabsF(vcl::TComponent* AOwner)
    : vcl::TForm(AOwner), PanelPopupAramaSonuc(new vcl::TPanel(this, this)),
      JvImageListBox1(new TJvImageListBox(this, PanelPopupAramaSonuc)) {
    PanelPopupAramaSonuc->SetName(QStringLiteral("PanelPopupAramaSonuc"));
    PanelPopupAramaSonuc->SetBevelOuter(vcl::bvNone);
    PanelPopupAramaSonuc->SetVisible(false);
    PanelPopupAramaSonuc->SetBounds(0, 0, SearchWideWidth, kHitPanelHeight);
    JvImageListBox1->SetName(QStringLiteral("JvImageListBox1"));
    JvImageListBox1->setCursor(Qt::PointingHandCursor);
    JvImageListBox1->SetAlign(vcl::alClient);
    JvImageListBox1->setFrameShape(QFrame::NoFrame);
    JvImageListBox1->SetColor(Qt::white);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(10);
    f.setBold(true);
    JvImageListBox1->setFont(f);
    JvImageListBox1->SetItemHeight(40);
    JvImageListBox1->OnDblClick = [this](QObject* s) { JvImageListBox1DblClick(s); };
    JvImageListBox1->OnKeyPress = [this](QObject* s, QChar& k) { JvImageListBox1KeyPress(s, k); };
    SetMessageHandler(WM_SMARTTABS_RUNITEM, [this](vcl::TMessage& m) { RunMenuItem(m); });
    FinishCreate();
}

TF_SmartTabsF::~TF_SmartTabsF() {
    Destroying();
}

void TF_SmartTabsF::JvImageListBox1DblClick(QObject*) {
    const int index = JvImageListBox1->ItemIndex();
    if (index < 0) return;
    // The item is posted as a handle and runs later from the message queue, so by then the call
    // below has hidden the hits and ended the search. RunMenuItem turns the handle into an object
    // again and does nothing when that yields none.
    vcl::PostMessage(this, WM_SMARTTABS_RUNITEM, vcl::WPARAM(rtti::HandleOf(JvImageListBox1->LinkedObject(index))), 0);
    if (FRySmartTabs) FRySmartTabs->AramaDurumAyarla(false);
}

void TF_SmartTabsF::JvImageListBox1KeyPress(QObject* Sender, QChar& Key) {
    if (Key == QChar(13) && JvImageListBox1->ItemIndex() >= 0) {
        Key = QChar();
        JvImageListBox1DblClick(Sender);
    }
}

void TF_SmartTabsF::RunMenuItem(vcl::TMessage& Message) {
    auto* item = qobject_cast<vcl::TMenuItem*>(rtti::ObjectOfHandle(qint64(Message.WParam)));
    if (item && item->OnClick) {
        // The handler runs from a copy, so it may replace OnClick or free the item without
        // destroying the callable that is still running.
        const vcl::TNotifyEvent click = item->OnClick;
        click(item);
    }
}

// ---- The strip's search box ----

namespace {
// The box is aligned right with a right margin of 10 and the default margins of 3 above and below.
constexpr int SearchBoxRightMargin = 10;
} // namespace

int TRySmartTabs::SearchBoxWidth() const {
    // The room the box takes, its margin included.
    return FAramaBtnEdit && FAramaBtnEdit->Visible() ? FAramaBtnEdit->Width() + SearchBoxRightMargin : 0;
}

void TRySmartTabs::PlaceSearchBox() {
    if (!FAramaBtnEdit) return;
    const int w = FAramaBtnEdit->Width();
    // The right edge stays fixed, so a widening box grows to the left. In a strip 800 wide and 30
    // high a box of 150 gets x = 640 and height 24; max keeps the height from going negative in a
    // strip lower than 6.
    FAramaBtnEdit->setGeometry(width() - SearchBoxRightMargin - w, 3, w, std::max(0, height() - 6));
}

void TRySmartTabs::SetSearchFontColor(vcl::TColor color) {
    QPalette pal = FAramaBtnEdit->palette();
    pal.setColor(QPalette::Text, vcl::ColorFromTColor(color));
    FAramaBtnEdit->setPalette(pal);
}

void TRySmartTabs::SetRy_AramaVisible(bool value) {
    FAramaVisible = value;
    SetRy_MainMenu(FMainMenu);
}

void TRySmartTabs::SetRy_MainMenu(vcl::TMainMenu* value) {
    FMainMenu = value;
    const bool visible = FAramaVisible && FMainMenu;
    FAramaBtnEdit->SetVisible(visible);
    FAramaBtnEdit->SetWidth(visible ? SearchIdleWidth : 0);
    PlaceSearchBox();
    Repaint();
}

// The caption is the box's real text, not a Qt placeholder. Search therefore has to return while
// AramaDurum is true, or this word would itself be searched for.
void TRySmartTabs::SetPlaceholder() {
    QString text = QStringLiteral("Arama");
    if (general::TRyGenelCmp* g = general::DefaultGenelCmp()) text = g->_(text);
    FAramaBtnEdit->SetText(text + QStringLiteral("..."));
}

void TRySmartTabs::Loaded() {
    vcl::TControl::Loaded();
    if (!TabTemizlendi) {
        TabTemizlendi = true;
        if (TabCount() == 1 && FTabs[0].Text == About()) SetTabs(QStringList());
    }
    FAramaBtnEdit->OnChange = [this](QObject*) { AramaChange(); };
    FAramaBtnEdit->OnClick = [this](QObject*) { AramaDurumAyarla(true); };
    FAramaBtnEdit->OnMouseDown = [this](QObject*) { AramaDurumAyarla(true); };
    FAramaBtnEdit->OnEnter = [this](QObject*) { AramaDurumAyarla(true); };
    FAramaBtnEdit->OnKeyPress = [this](QObject*, QChar& k) { AramaKeyPress(k); };
    // Leaving for another control of the form stops the search; going to the hit list's window does not.
    FAramaBtnEdit->installEventFilter(this);
    SetRy_MainMenu(FMainMenu);
    FTimerAramaBar = new vcl::TTimer(this);
    // A 1 ms timer ticks at the system timer's pace (about 15 ms) where the family runs; so here.
    FTimerAramaBar->SetInterval(15);
    FTimerAramaBar->OnTimer = [this](QObject*) { TimerAramaBarTimer(); };
    // The parent form's keys are seen before its controls (its key preview).
    FParentForm = window();
    if (FParentForm && FParentForm != this) {
        FOldKeyPreview = true;
        // On the application object the filter sees the keys of every window; eventFilter narrows
        // them down to the focused widget of FParentForm.
        qApp->installEventFilter(this);
    }
    if (!SharedSearchForm()) {
        SharedSearchForm() = new TF_SmartTabsF(this);
        SharedSearchForm()->FRySmartTabs = this;
    }
    RyPopupArama = new TRyPopup(this);
    // The hits show under the box while the box keeps the focus.
    RyPopupArama->SetFocus = false;
    RyPopupArama->SetEscPopupClose(false);
    SetPlaceholder();
}

void TRySmartTabs::RefreshData() {
    general::TRyGenelCmp* g = general::DefaultGenelCmp();
    if (g) {
        const QString file = g->KisayolDizini() + QStringLiteral("MainMenu_Macro.ini");
        if (QFileInfo::exists(file)) {
            if (!MainMenu_MacroList) MainMenu_MacroList = std::make_unique<rtl::TStringList>();
            // The list is refilled with the entries that Abbreviation looks up by menu item name.
            // If the file is not there, the abbreviations loaded before stay in force.
            MainMenu_MacroList->Clear();
            MainMenu_MacroList->LoadFromFile(file);
        }
    }
    SetPlaceholder();
}

// AramaDurum runs opposite to the argument: false means a search is on, true that the box is idle
// or shrinking. Starting only sets the flag; TimerAramaBarTimer then widens the box and gives it
// the focus.
void TRySmartTabs::AramaDurumAyarla(bool AEnable) {
    if (AEnable) {
        AramaDurum = false;
        return;
    }
    if (RyPopupArama && RyPopupArama->PopupForm()) RyPopupArama->PopupForm()->hide();
    AramaDurum = true;
    // Focus returns to the control last focused in the active MDI child. Moving it raises FocusOut
    // and, through eventFilter, calls this method again; the box no longer has the focus by then,
    // so the second call ends here.
    if (FAramaBtnEdit->hasFocus())
        if (QMdiArea* client = vcl::MDIClient(window()))
            if (QMdiSubWindow* sub = client->activeSubWindow(); sub && sub->widget())
                if (QWidget* control = sub->widget()->focusWidget()) control->setFocus(Qt::OtherFocusReason);
}

void TRySmartTabs::TimerAramaBarTimer() {
    TF_SmartTabsF* form = F_SmartTabsF();
    if (!isVisible() || !form || !FAramaBtnEdit->Visible()) return;
    const int w = FAramaBtnEdit->Width();
    QWidget* focus = QApplication::focusWidget();
    const bool focusHere = focus == FAramaBtnEdit || focus == form->JvImageListBox1;
    // Lost focus ends the search only at full width. While the box is still widening it need not
    // have the focus yet, as it is given on arrival below.
    if (!focusHere && w >= SearchWideWidth) AramaDurum = true;
    const bool searching = !AramaDurum;
    // At rest at either end the tick stops here, so the arrival steps below run once per opening
    // or closing and not every 15 ms.
    if ((searching && w >= SearchWideWidth) || (!searching && w <= SearchIdleWidth)) return;
    int next;
    if (TsSkinManager::SkinActive()) {
        // A skinned program does not animate the box.
        next = searching ? SearchWideWidth : SearchIdleWidth;
    } else {
        if (searching) FAramaBtnEdit->SetText(QString());
        // Steps grow with the width: away from the end widths, a box at 95 goes to 105 and then to
        // 125. min and max cut the last step so that it lands exactly on the end width.
        const int step = w <= 10 ? 5 : w <= 100 ? 10 : 20;
        next = searching ? std::min(SearchWideWidth, w + step) : std::max(SearchIdleWidth, w - step);
    }
    FAramaBtnEdit->SetWidth(next);
    PlaceSearchBox();
    if (searching && next >= SearchWideWidth) {
        FAramaBtnEdit->SetText(QString());
        SetSearchFontColor(kSearchFontColor);
        FAramaBtnEdit->setFocus(Qt::OtherFocusReason);
        form->PanelPopupAramaSonuc->SetBounds(0, 0, FAramaBtnEdit->Width(), kHitPanelHeight);
    } else if (!searching && next <= SearchIdleWidth) {
        SetPlaceholder();
        if (RyPopupArama && RyPopupArama->PopupForm()) RyPopupArama->PopupForm()->hide();
        SetSearchFontColor(kIdleFontColor);
        FAramaBtnEdit->setCursorPosition(0);
    }
    Repaint();
}

QString TRySmartTabs::Abbreviation(const vcl::TMenuItem* item) const {
    if (MainMenu_MacroList && !item->Name().isEmpty()) {
        // An abbreviation from the macro file, kept under the item's component name, wins over the
        // initials; a blank entry counts as none.
        const QString macro = MainMenu_MacroList->Values(item->Name());
        if (!macro.trimmed().isEmpty()) return macro;
    }
    // Separators become blanks so that the parts beside them count as words: "Sayfa Yapısı (A4)"
    // gives S, Y and A, thus "SYA". SkipEmptyParts drops the empty words that doubled blanks would
    // produce.
    QString caption = AccellTemizle(item->Caption());
    for (QChar c : {QLatin1Char('/'), QLatin1Char('-'), QLatin1Char('('), QLatin1Char(')')})
        caption.replace(c, QLatin1Char(' '));
    QString initials;
    for (const QString& word : caption.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        initials += general::ops::RyUpperCase(word.left(1));
    return initials;
}

void TRySmartTabs::Search() {
    TF_SmartTabsF* form = F_SmartTabsF();
    if (!form || !FMainMenu || AramaDurum) return;
    TJvImageListBox* list = form->JvImageListBox1;
    const QString text = FAramaBtnEdit->Text();
    // Blank input must end here: an empty search text is contained in every caption and would
    // match the whole menu.
    if (text.trimmed().isEmpty()) {
        list->clear();
        if (RyPopupArama && RyPopupArama->PopupForm()) RyPopupArama->PopupForm()->hide();
        return;
    }
    list->BeginUpdate();
    list->clear();
    list->SetImages(qobject_cast<TImageList*>(FMainMenu->Images()));
    // Blanks and case are ignored on both sides: typing "farklı kay" gives "FARKLIKAY", which is
    // found in "FARKLIKAYDET" from "&Farklı Kaydet".
    const QString S = UpEng(WithoutBlanks(text));
    const bool withMacros = general::DefaultGenelCmp() != nullptr;
    std::vector<const vcl::TMenuItem*> added;
    // Next free place among the abbreviation hits. They go ahead of the caption hits yet keep menu
    // order: with A and B found by caption, later abbreviation hits C and D give C, D, A, B.
    int top = 0;
    auto add = [&](const vcl::TMenuItem* item, bool atTop) {
        // Submenu heads without a handler are not listed, but walk still descends into them.
        if (!Reachable(item) || !item->OnClick) return;
        // An item can match by abbreviation and by caption. The abbreviation is tested first, so
        // such an item is listed once, in the upper group.
        if (std::find(added.begin(), added.end(), item) != added.end()) return;
        added.push_back(item);
        const QString caption = AccellTemizle(item->Caption());
        auto* linked = const_cast<vcl::TMenuItem*>(item);
        if (atTop)
            list->InsertItem(top++, caption, item->ImageIndex(), linked);
        else
            list->AddItem(caption, item->ImageIndex(), linked);
    };
    std::function<void(const vcl::TMenuItem*)> walk = [&](const vcl::TMenuItem* parent) {
        for (int i = 0; i < parent->Count(); ++i) {
            const vcl::TMenuItem* item = parent->Items(i);
            if (withMacros && UpEng(Abbreviation(item)) == S) add(item, true);
            if (UpEng(WithoutBlanks(AccellTemizle(item->Caption()))).contains(S)) add(item, false);
            walk(item);
        }
    };
    walk(FMainMenu->Items());
    // The first hit is selected at once so that Enter can run it; JvImageListBox1DblClick does
    // nothing without a selection.
    if (list->count() > 0) list->SetItemIndex(0);
    list->EndUpdate();
    // Until the box has its full width the hits are collected but not shown from here.
    if (FAramaBtnEdit->Width() > SearchWideWidth - 1) ShowHits();
}

void TRySmartTabs::ShowHits() {
    TF_SmartTabsF* form = F_SmartTabsF();
    if (!form || !RyPopupArama) return;
    if (form->JvImageListBox1->count() == 0 || FAramaBtnEdit->Text().trimmed().isEmpty()) {
        if (RyPopupArama->PopupForm()) RyPopupArama->PopupForm()->hide();
        return;
    }
    form->PanelPopupAramaSonuc->SetBounds(0, 0, FAramaBtnEdit->Width(), kHitPanelHeight);
    // ShowPopup is needed only while there is no popup form; later searches move the existing one,
    // since the box may have changed its place, and show it again.
    if (!RyPopupArama->PopupForm()) {
        RyPopupArama->NotClosePopup = true;
        RyPopupArama->ShowPopup(form->PanelPopupAramaSonuc, FAramaBtnEdit, vcl::alBottom);
        RyPopupArama->NotClosePopup = true;
    } else {
        TPopupForm* popup = RyPopupArama->PopupForm();
        const QPoint P = RyPopupArama->PositionTasmaAyarla(
            RyPopupArama->ControlPositionAyarla(form->PanelPopupAramaSonuc, FAramaBtnEdit, vcl::alBottom),
            form->PanelPopupAramaSonuc);
        popup->move(P - QPoint(2, 2));
        popup->show();
    }
    FAramaBtnEdit->setFocus(Qt::OtherFocusReason);
    FAramaBtnEdit->setCursorPosition(int(FAramaBtnEdit->Text().size()));
}

void TRySmartTabs::AramaChange() {
    Search();
}

void TRySmartTabs::RunSelectedHit() {
    if (TF_SmartTabsF* form = F_SmartTabsF()) form->JvImageListBox1DblClick(form->JvImageListBox1);
}

void TRySmartTabs::AramaKeyPress(QChar& Key) {
    TF_SmartTabsF* form = F_SmartTabsF();
    const bool hitsShown = form && RyPopupArama && RyPopupArama->PopupForm() &&
                           RyPopupArama->PopupForm()->isVisible() && form->JvImageListBox1->count() > 0;
    if (Key == QChar(13)) {
        Key = QChar();
        if (hitsShown)
            RunSelectedHit();
        else
            FAramaBtnEdit->selectAll();
        return;
    }
    // With the application filter installed, FormKeyDown takes a plain Esc during a search before
    // the box gets it. An Esc that still arrives here only hides the hits.
    if (Key == QChar(27)) {
        Key = QChar();
        if (RyPopupArama && RyPopupArama->PopupForm()) RyPopupArama->PopupForm()->hide();
        return;
    }
    if (Key.isPrint()) {
        const QString up = general::ops::RyUpperCase(QString(Key));
        if (!up.isEmpty()) Key = up.at(0);
    }
}

bool TRySmartTabs::FormKeyDown(QKeyEvent* event) {
    TF_SmartTabsF* form = F_SmartTabsF();
    // Form short cuts: Esc in an active search stops it and goes no further.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && FAramaBtnEdit->hasFocus() &&
        !AramaDurum) {
        AramaDurumAyarla(false);
        return true;
    }
    if (!form || !RyPopupArama || !RyPopupArama->PopupForm() || !RyPopupArama->PopupForm()->isVisible()) return false;
    TJvImageListBox* list = form->JvImageListBox1;
    if (list->count() == 0 || list->hasFocus()) return false;
    const int key = event->key();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // Plain Home and End stay with the box, where they move the caret; only with Ctrl are they
    // passed to the list.
    const bool pass = key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Up || key == Qt::Key_Down ||
                      (ctrl && (key == Qt::Key_Home || key == Qt::Key_End));
    if (!pass) return false;
    QKeyEvent copy(QEvent::KeyPress, key, event->modifiers(), event->text());
    // sendEvent delivers at once and does not take ownership, so a local copy will do. The copy
    // meets the application filter too, but eventFilter lets it pass because the list is not the
    // focused widget.
    QApplication::sendEvent(list, &copy);
    if (key == Qt::Key_Up || key == Qt::Key_Down)
        vcl::PostMessage(this, WM_SMARTTABS_CARET, vcl::WPARAM(FAramaBtnEdit->cursorPosition()), 0);
    return true;
}

bool TRySmartTabs::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FWatchedParent && event->type() == QEvent::Resize) {
        ApplyAnchors();
        return false;
    }
    if (watched == FAramaBtnEdit && event->type() == QEvent::FocusOut) {
        // Activating another window or opening a popup does not end the search here. The box still
        // gets its own FocusOut in either case, as the filter returns false.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            vcl::Guarded([this] { AramaDurumAyarla(false); });
        return false;
    }
    // Qt offers an unaccepted key to the parent widgets too, and each offer passes this filter.
    // Testing for the focused widget keeps FormKeyDown from handling the same key again for a
    // parent.
    if (event->type() == QEvent::KeyPress && FParentForm && watched->isWidgetType() &&
        watched == QApplication::focusWidget() && static_cast<QWidget*>(watched)->window() == FParentForm) {
        bool handled = false;
        vcl::Guarded([&] { handled = FormKeyDown(static_cast<QKeyEvent*>(event)); });
        return handled;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace controls
