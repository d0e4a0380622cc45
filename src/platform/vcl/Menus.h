#pragma once
// Menus: menu items in a tree, the main menu and the popup menu, and the popup menu of a control.

#include "platform/vcl/Component.h"
#include "platform/vcl/Types.h"

#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <vector>

class QKeyEvent;
class QWidget;

namespace vcl {

class TMenu;

// A menu item. Sub-items belong to their parent item, which frees them with itself; the Owner (normally the
// form) is only the component owner.
class TMenuItem : public TObjectComponent {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(bool RadioItem READ RadioItem WRITE SetRadioItem)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(QKeySequence ShortCut READ ShortCut WRITE SetShortCut)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(int Count READ Count)
public:
    explicit TMenuItem(TComponent* AOwner = nullptr);
    ~TMenuItem() override;

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& value) { m_caption = value; }
    bool Checked() const { return m_checked; }
    void SetChecked(bool value) { m_checked = value; }
    bool RadioItem() const { return m_radioItem; }
    void SetRadioItem(bool value) { m_radioItem = value; }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value) { m_enabled = value; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool value) { m_visible = value; }
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int value) { m_imageIndex = value; }
    QKeySequence ShortCut() const { return m_shortCut; }
    void SetShortCut(const QKeySequence& value) { m_shortCut = value; }
    QString Hint() const { return m_hint; }
    void SetHint(const QString& value) { m_hint = value; }
    // A separator line (caption "-").
    bool IsLine() const { return m_caption == QLatin1String("-"); }

    int Count() const { return int(m_items.size()); }
    TMenuItem* Items(int index) const;
    // Items for scripts (the default property Items[Index]); an index out of range raises EListError.
    Q_INVOKABLE vcl::TMenuItem* GetItems(int Index) const;
    TMenuItem* Parent() const { return m_parent; }
    int MenuIndex() const;
    int IndexOf(const TMenuItem* item) const;
    // Takes the item out of its former parent.
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    void Remove(TMenuItem* item);
    // Frees the sub-items.
    void Clear();

    // Runs OnClick inside the guard with the item as Sender; nothing for a disabled item.
    virtual void Click();
    TNotifyEvent OnClick;

private:
    QString m_caption;
    bool m_checked = false;
    bool m_radioItem = false;
    bool m_enabled = true;
    bool m_visible = true;
    int m_imageIndex = -1;
    QKeySequence m_shortCut;
    QString m_hint;
    TMenuItem* m_parent = nullptr;
    std::vector<TMenuItem*> m_items;
};

class TMenu : public TObjectComponent {
    Q_OBJECT
    Q_PROPERTY(QObject* Images READ Images WRITE SetImages)
    Q_PROPERTY(vcl::TMenuItem* Items READ Items)
public:
    explicit TMenu(TComponent* AOwner = nullptr);
    ~TMenu() override;
    // The root item; its sub-items are the menu's entries.
    TMenuItem* Items() const { return m_items; }
    // The image list of the entries' ImageIndex (any image-list object; the menu does not own it).
    QObject* Images() const { return m_images; }
    void SetImages(QObject* value) { m_images = value; }
    // The first enabled, visible item with this short cut, depth first (an item, then its sub-items); a hidden
    // or disabled item hides its sub-items too.
    TMenuItem* FindShortCut(const QKeySequence& shortCut) const;

private:
    TMenuItem* m_items;
    QPointer<QObject> m_images;
};

class TMainMenu : public TMenu {
    Q_OBJECT
public:
    explicit TMainMenu(TComponent* AOwner = nullptr);
};

class TPopupMenu : public TMenu {
    Q_OBJECT
    Q_PROPERTY(bool AutoPopup READ AutoPopup WRITE SetAutoPopup)
public:
    explicit TPopupMenu(TComponent* AOwner = nullptr);
    ~TPopupMenu() override;
    bool AutoPopup() const { return m_autoPopup; }
    void SetAutoPopup(bool value) { m_autoPopup = value; }
    // The control the menu was last opened on.
    QObject* PopupComponent() const { return m_popupComponent; }
    void SetPopupComponent(QObject* value) { m_popupComponent = value; }
    // Runs OnPopup, then shows the entries at a point of the screen without waiting; a chosen entry is
    // clicked once the menu has closed.
    void Popup(int X, int Y);
    // The screen point of the last Popup.
    QPoint PopupPoint() const { return m_popupPoint; }
    // The menu now open, or nullptr.
    QMenu* Shown() const { return m_shown; }

    TNotifyEvent OnPopup;

private:
    bool m_autoPopup = true;
    QPointer<QObject> m_popupComponent;
    QPointer<QMenu> m_shown;
    QPoint m_popupPoint;
};

// The framework's short-cut texts: modifiers "Shift+", "Ctrl+", "Alt+" in that order, then the key's name
// ("F5", "A", "0", "BkSp", "Tab", "Esc", "Enter", "Space", "PgUp", "PgDn", "End", "Home", "Left", "Up", "Right",
// "Down", "Ins", "Del"). Reading ignores case and takes the modifiers in any order; an unknown text (or an empty
// one) gives an empty short cut, which writes as "".
QString ShortCutToText(const QKeySequence& shortCut);
QKeySequence TextToShortCut(const QString& text);
// The framework's code of a short cut: the key's virtual-key code, with 0x2000 for Shift, 0x4000 for Ctrl and 0x8000
// for Alt; 0 for none. Punctuation keys take the codes of the US layout, where ",", "-", "." and "+" are the same
// keys on every layout; a character typed with Shift there (":", "!") is its key with Shift.
int ShortCutCode(const QKeySequence& shortCut);
// The short cut of a framework code, the way back: a punctuation key is its US-layout character without Shift,
// the Shift bit its modifier. A code of no key gives an empty short cut.
QKeySequence ShortCutFromCode(int code);

// The key of a key press as a short cut (key and modifiers); empty for a modifier key alone.
QKeySequence ShortCutOf(const QKeyEvent& event);

// The popup menu of a control (PopupMenu property): a right click opens it with the control as its
// PopupComponent. nullptr gives the control back its own menu.
void SetPopupMenu(QWidget* control, TPopupMenu* menu);
TPopupMenu* PopupMenuOf(const QWidget* control);

} // namespace vcl
