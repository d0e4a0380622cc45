/*
 * Keeps menus as trees of items, shows popup trees as Qt menus, and converts shortcuts between key
 * sequences, text and integer codes. A popup's Qt menu is built afresh from the tree at each
 * Popup, and a chosen entry finds its way back to the item's Click. SetPopupMenu ties a menu to a
 * control through a shared table keyed by the widget's address, which the control's context-menu
 * request consults. The text and code conversions use just the first key combination of a
 * sequence.
 */
#include "platform/vcl/Menus.h"

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/Messages.h"

#include <QActionGroup>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>
#include <algorithm>
#include <cstring>

namespace vcl {

TMenuItem::TMenuItem(TComponent* AOwner) : TObjectComponent(AOwner) {}

// Frees the children first, then leaves the parent's list, so that the parent keeps no pointer to
// a dead item.
TMenuItem::~TMenuItem() {
    Clear();
    if (m_parent) m_parent->Remove(this);
}

// The lenient lookup: an index out of range gives nullptr, where GetItems throws EListError.
TMenuItem* TMenuItem::Items(int index) const {
    return index >= 0 && index < Count() ? m_items[size_t(index)] : nullptr;
}

TMenuItem* TMenuItem::GetItems(int Index) const {
    if (Index < 0 || Index >= Count())
        throw rtl::EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return m_items[size_t(Index)];
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
    auto it = std::find(m_items.begin(), m_items.end(), item);
    return it == m_items.end() ? -1 : int(it - m_items.begin());
}

int TMenuItem::MenuIndex() const {
    return m_parent ? m_parent->IndexOf(this) : -1;
}

void TMenuItem::Add(TMenuItem* item) {
    Insert(Count(), item);
}

void TMenuItem::Insert(int index, TMenuItem* item) {
    if (!item || item == this) return;
    // The item leaves its old parent before the index is clamped, because that parent may be this
    // one and its list is then one shorter. With three items, Add of the first passes index 3;
    // after the removal two are left, so 3 becomes 2 and the item lands at the end instead of past
    // it.
    if (item->m_parent) item->m_parent->Remove(item);
    index = std::clamp(index, 0, Count());
    m_items.insert(m_items.begin() + index, item);
    item->m_parent = this;
}

// Only detaches: the item stays alive and no longer goes with this parent. An item that is not in
// the list is left alone.
void TMenuItem::Remove(TMenuItem* item) {
    auto it = std::find(m_items.begin(), m_items.end(), item);
    if (it == m_items.end()) return;
    m_items.erase(it);
    item->m_parent = nullptr;
}

void TMenuItem::Clear() {
    // The loop ends because each destructor calls Remove on this item. Children are therefore
    // owned and must have been made with new.
    while (!m_items.empty())
        delete m_items.back(); // each one leaves the list
}

void TMenuItem::Click() {
    // A disabled item ignores the click; CallEvent copes with an unassigned handler and keeps
    // exceptions in.
    if (m_enabled) CallEvent(OnClick, static_cast<QObject*>(this));
}

// The root item holds the top-level entries. It has no owner, so the destructor deletes it, and
// the entries still in it go too.
TMenu::TMenu(TComponent* AOwner) : TObjectComponent(AOwner), m_items(new TMenuItem(nullptr)) {}

TMenu::~TMenu() {
    delete m_items;
    Destroying();
}

namespace {

// Searches depth first, so the first match in menu order wins. A disabled or hidden item is
// skipped with its whole submenu, so nothing below it can be reached by its shortcut.
TMenuItem* findShortCut(const TMenuItem* parent, const QKeySequence& shortCut) {
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* item = parent->Items(i);
        if (!item->Enabled() || !item->Visible()) continue;
        if (!item->ShortCut().isEmpty() && item->ShortCut() == shortCut) return item;
        if (TMenuItem* found = findShortCut(item, shortCut)) return found;
    }
    return nullptr;
}

// The entries of an item as a Qt menu; a chosen entry is clicked after the menu has closed.
void fillMenu(QMenu* menu, TMenuItem* parent) {
    QActionGroup* radios = nullptr;
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* item = parent->Items(i);
        if (!item->Visible()) continue;
        if (item->IsLine()) {
            menu->addSeparator();
            continue;
        }
        // Captions mark accelerators with "&" as Qt does.
        if (item->Count() > 0) {
            QMenu* sub = menu->addMenu(item->Caption());
            sub->setEnabled(item->Enabled());
            fillMenu(sub, item);
            continue;
        }
        QAction* action = menu->addAction(item->Caption());
        action->setEnabled(item->Enabled());
        action->setShortcut(item->ShortCut());
        if (item->Checked() || item->RadioItem()) {
            action->setCheckable(true);
            action->setChecked(item->Checked());
            if (item->RadioItem()) {
                // Created at the first radio item; the radio items of this level share it, so
                // checking one unchecks the others. A submenu gets its own group in the recursive
                // call.
                if (!radios) radios = new QActionGroup(menu);
                radios->addAction(action);
            }
        }
        // The item may be freed while the menu is open or while the click waits in the queue, so
        // the pointer is tested both times.
        QPointer<TMenuItem> guard(item);
        QObject::connect(action, &QAction::triggered, menu, [guard] {
            if (guard) Queue(guard.data(), [guard] { guard->Click(); });
        });
    }
}

// What SetPopupMenu must remember to undo its work on a control: both connections and the
// context-menu policy it replaced.
struct ControlMenu {
    // Becomes null by itself when the menu is freed, so PopupMenuOf then answers nullptr although
    // the entry remains.
    QPointer<TPopupMenu> menu;
    QMetaObject::Connection request;
    QMetaObject::Connection gone;
    Qt::ContextMenuPolicy oldPolicy = Qt::DefaultContextMenu;
};

QHash<const QWidget*, ControlMenu>& ControlMenus() {
    static QHash<const QWidget*, ControlMenu> menus;
    return menus;
}

} // namespace

TMenuItem* TMenu::FindShortCut(const QKeySequence& shortCut) const {
    // An empty shortcut is refused here.
    return shortCut.isEmpty() ? nullptr : findShortCut(m_items, shortCut);
}

TMainMenu::TMainMenu(TComponent* AOwner) : TMenu(AOwner) {}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}

TPopupMenu::~TPopupMenu() {
    delete m_shown.data();
}

void TPopupMenu::Popup(int X, int Y) {
    m_popupPoint = QPoint(X, Y);
    // Runs before the Qt menu is filled, so the handler can still add, hide or check items for
    // this showing.
    CallEvent(OnPopup, static_cast<QObject*>(this));
    // Drops a menu left from an earlier Popup before m_shown is pointed at the new one.
    delete m_shown.data();
    auto* menu = new QMenu;
    // The Qt menu frees itself on closing; the item tree is not touched by that.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    fillMenu(menu, Items());
    m_shown = menu;
    menu->popup(QPoint(X, Y));
}

namespace {

struct KeyCap {
    int key;
    const char* text;
};

// Read both ways, by KeyName and KeyOfName, so a text written for one of these keys is also read
// back as that key.
constexpr KeyCap KeyCaps[] = {
    {Qt::Key_Backspace, "BkSp"}, {Qt::Key_Tab, "Tab"},     {Qt::Key_Escape, "Esc"},    {Qt::Key_Return, "Enter"},
    {Qt::Key_Space, "Space"},    {Qt::Key_PageUp, "PgUp"}, {Qt::Key_PageDown, "PgDn"}, {Qt::Key_End, "End"},
    {Qt::Key_Home, "Home"},      {Qt::Key_Left, "Left"},   {Qt::Key_Up, "Up"},         {Qt::Key_Right, "Right"},
    {Qt::Key_Down, "Down"},      {Qt::Key_Insert, "Ins"},  {Qt::Key_Delete, "Del"},
};

QString KeyName(int key) {
    // The keypad's Enter has its own Qt code but shares the name of Return.
    if (key == Qt::Key_Enter) key = Qt::Key_Return;
    for (const KeyCap& c : KeyCaps)
        if (c.key == key) return QString::fromLatin1(c.text);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return QString(QChar(key));
    if (key > Qt::Key_Space && key < 0x7f) return QString(QChar(key));
    return {};
}

int KeyOfName(const QString& name) {
    for (const KeyCap& c : KeyCaps)
        if (name.compare(QLatin1String(c.text), Qt::CaseInsensitive) == 0) return c.key;
    if (name.size() >= 2 && (name[0] == QLatin1Char('F') || name[0] == QLatin1Char('f'))) {
        bool ok = false;
        const int n = name.mid(1).toInt(&ok);
        // The digit test refuses a sign, which toInt would accept, as in "F+5". A lone "F" is too
        // short for this branch and is taken below as the letter.
        if (ok && n >= 1 && n <= 24 && name[1].isDigit()) return Qt::Key_F1 + n - 1;
    }
    if (name.size() == 1) {
        // Qt's codes for printable ASCII keys equal the upper-case character, so "s" gives
        // Qt::Key_S.
        const ushort u = name[0].toUpper().unicode();
        if (u > 0x20 && u < 0x7f) return u;
    }
    return 0;
}

} // namespace

// Modifiers come out in a fixed order, whatever order they were given in: Ctrl+Shift+Delete gives
// "Shift+Ctrl+Del". A key without a name gives an empty text, not a bare "Ctrl+".
QString ShortCutToText(const QKeySequence& shortCut) {
    if (shortCut.isEmpty()) return {};
    const QKeyCombination k = shortCut[0];
    const QString name = KeyName(k.key());
    if (name.isEmpty()) return {};
    QString text;
    if (k.keyboardModifiers() & Qt::ShiftModifier) text += QStringLiteral("Shift+");
    if (k.keyboardModifiers() & Qt::ControlModifier) text += QStringLiteral("Ctrl+");
    if (k.keyboardModifiers() & Qt::AltModifier) text += QStringLiteral("Alt+");
    return text + name;
}

QKeySequence TextToShortCut(const QString& text) {
    static const struct {
        const char* prefix;
        Qt::KeyboardModifier modifier;
    } prefixes[] = {{"Shift+", Qt::ShiftModifier}, {"Ctrl+", Qt::ControlModifier}, {"Alt+", Qt::AltModifier}};
    Qt::KeyboardModifiers modifiers;
    QString rest = text;
    // Repeats until a pass strips nothing, so prefixes may come in any order. For "ctrl+shift+f5"
    // the first pass takes "ctrl+", the second "shift+", the third finds none, and "f5" is left as
    // the key name.
    for (bool found = true; found;) {
        found = false;
        for (const auto& p : prefixes) {
            const QLatin1String prefix(p.prefix);
            // "Ctrl++" is the plus key with Ctrl: a prefix must leave a key name behind.
            if (rest.size() > prefix.size() && rest.startsWith(prefix, Qt::CaseInsensitive)) {
                modifiers |= p.modifier;
                rest = rest.mid(prefix.size());
                found = true;
            }
        }
    }
    const int key = KeyOfName(rest);
    if (key == 0) return {};
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(key)));
}

namespace {

// Modifier bits of the framework's shortcut codes.
constexpr int kCodeShift = 0x2000, kCodeCtrl = 0x4000, kCodeAlt = 0x8000;

// Named keys and their virtual-key codes.
constexpr std::pair<int, int> kNamedCodes[] = {
    {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09},    {Qt::Key_Return, 0x0D},   {Qt::Key_Escape, 0x1B},
    {Qt::Key_Space, 0x20},     {Qt::Key_PageUp, 0x21}, {Qt::Key_PageDown, 0x22}, {Qt::Key_End, 0x23},
    {Qt::Key_Home, 0x24},      {Qt::Key_Left, 0x25},   {Qt::Key_Up, 0x26},       {Qt::Key_Right, 0x27},
    {Qt::Key_Down, 0x28},      {Qt::Key_Insert, 0x2D}, {Qt::Key_Delete, 0x2E},
};

// The punctuation keys of the US layout: the character without Shift, then with it, and the key's code.
constexpr char kPlainPunctuation[] = ";=,-./`[\\]'";
// Matched by index with the plain characters and the codes: "/" and "?" both stand at index 5,
// which is 0xBF. A change to one array needs the same change in the other two.
constexpr char kShiftedPunctuation[] = ":+<_>?~{|}\"";
constexpr int kPunctuationCodes[] = {0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xC0, 0xDB, 0xDC, 0xDD, 0xDE};
// The position is the digit on the same key: "%" stands at 5.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

} // namespace

// The code is the virtual key in the low byte with the modifier bits above it: Ctrl+S is 0x4000 |
// 0x53 = 0x4053, Shift+F5 is 0x2000 | 0x74 = 0x2074. A key without a code gives 0, the same as an
// empty shortcut.
int ShortCutCode(const QKeySequence& shortCut) {
    if (shortCut.isEmpty()) return 0;
    const QKeyCombination k = shortCut[0];
    int key = k.key();
    int code = 0;
    if (k.keyboardModifiers() & Qt::ShiftModifier) code |= kCodeShift;
    if (k.keyboardModifiers() & Qt::ControlModifier) code |= kCodeCtrl;
    if (k.keyboardModifiers() & Qt::AltModifier) code |= kCodeAlt;
    if (key == Qt::Key_Enter) key = Qt::Key_Return;
    for (const auto& [named, vk] : kNamedCodes)
        if (named == key) return code | vk;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return code | (0x70 + key - Qt::Key_F1);
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) return code | key;
    if (key == Qt::Key_Plus) return code | 0xBB; // the plus key, whatever the layout
    // The range check must come before strchr, which narrows its argument to a char: a large Qt
    // key value could match by its low byte, and 0 would match the terminator. A shifted character
    // adds the Shift bit even if the modifier is absent, so "?" gives 0x20BF.
    if (key > 0x20 && key < 0x7f) {
        if (const char* p = strchr(kPlainPunctuation, key)) return code | kPunctuationCodes[p - kPlainPunctuation];
        if (const char* p = strchr(kShiftedPunctuation, key))
            return code | kCodeShift | kPunctuationCodes[p - kShiftedPunctuation];
        if (const char* p = strchr(kShiftedDigits, key)) return code | kCodeShift | int('0' + (p - kShiftedDigits));
    }
    return 0;
}

QKeySequence ShortCutFromCode(int code) {
    // Bits between the key byte and the modifiers have no meaning here, so such a code is refused
    // rather than cut down to some other key.
    if (code <= 0 || code > 0xFFFF || (code & 0x1F00)) return {};
    Qt::KeyboardModifiers modifiers;
    if (code & kCodeShift) modifiers |= Qt::ShiftModifier;
    if (code & kCodeCtrl) modifiers |= Qt::ControlModifier;
    if (code & kCodeAlt) modifiers |= Qt::AltModifier;
    const int vk = code & 0xFF;
    int key = 0;
    for (const auto& [named, namedVk] : kNamedCodes)
        if (namedVk == vk) key = named;
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) key = vk;
    if (vk >= 0x70 && vk <= 0x87) key = Qt::Key_F1 + vk - 0x70;
    // Gives the unshifted character and leaves Shift as a modifier: 0x20BF becomes Shift with "/",
    // which ShortCutCode turns into 0x20BF again.
    for (size_t i = 0; i < std::size(kPunctuationCodes); ++i)
        if (kPunctuationCodes[i] == vk) key = kPlainPunctuation[i];
    if (key == 0) return {};
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(key)));
}

QKeySequence ShortCutOf(const QKeyEvent& event) {
    const int key = event.key();
    // A modifier pressed on its own is not a shortcut yet.
    if (key == 0 || key == Qt::Key_unknown || key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
        key == Qt::Key_Meta || key == Qt::Key_AltGr)
        return {};
    // Drops other flags such as the keypad's, which would make the sequence differ from one built
    // with the plain key.
    const Qt::KeyboardModifiers mods =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return QKeySequence(QKeyCombination(mods, Qt::Key(key)));
}

void SetPopupMenu(QWidget* control, TPopupMenu* menu) {
    if (!control) return;
    auto& menus = ControlMenus();
    auto it = menus.find(control);
    // The former entry is undone first. Otherwise the policy saved below would be the custom one
    // set here, and the control's own would be lost. A null menu stops after this step.
    if (it != menus.end()) {
        QObject::disconnect(it->request);
        QObject::disconnect(it->gone);
        control->setContextMenuPolicy(it->oldPolicy);
        menus.erase(it);
    }
    if (!menu) return;
    ControlMenu entry;
    entry.menu = menu;
    entry.oldPolicy = control->contextMenuPolicy();
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    entry.request = QObject::connect(control, &QWidget::customContextMenuRequested, control, [control](QPoint p) {
        // Looked up at the time of the request, so a menu freed meanwhile simply shows nothing.
        TPopupMenu* m = PopupMenuOf(control);
        if (!m || !m->AutoPopup()) return;
        m->SetPopupComponent(control);
        const QPoint global = control->mapToGlobal(p);
        m->Popup(global.x(), global.y());
    });
    // The table is keyed by address, so the entry must go with the control, or a later widget at
    // the same address would inherit its menu.
    entry.gone = QObject::connect(control, &QObject::destroyed, [control] { ControlMenus().remove(control); });
    menus.insert(control, entry);
}

TPopupMenu* PopupMenuOf(const QWidget* control) {
    auto it = ControlMenus().constFind(control);
    return it == ControlMenus().constEnd() ? nullptr : it->menu.data();
}

} // namespace vcl
