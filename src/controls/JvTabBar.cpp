/*
 * Pairs a vector of item objects with the tabs of a QTabBar: position i in m_items and tab i on
 * the bar belong together, and adding or removing touches both. Items hold caption and image index
 * and push changes to the bar through UpdateTab. A change of the current tab arrives through Qt's
 * currentChanged signal and raises OnTabSelected unless m_changing mutes it. Closing goes through
 * CloseTab, which asks the handler before the item and its tab go.
 */
#include "controls/JvTabBar.h"

#include "controls/RyImageList.h"
#include "platform/vcl/Guard.h"

#include <QIcon>
#include <algorithm>

namespace controls {

TJvTabBarItem::TJvTabBarItem(TJvTabBar* bar) : QObject(bar), m_bar(bar) {}

void TJvTabBarItem::SetCaption(const QString& value) {
    m_caption = value;
    m_bar->UpdateTab(this);
}

void TJvTabBarItem::SetImageIndex(int value) {
    m_imageIndex = value;
    m_bar->UpdateTab(this);
}

// Found by a linear search of the bar's vector, so the answer follows insertions and removals; -1
// means the item is no longer, or not yet, in the bar.
int TJvTabBarItem::Index() const {
    const auto& items = m_bar->m_items;
    auto it = std::find(items.begin(), items.end(), this);
    return it == items.end() ? -1 : int(it - items.begin());
}

bool TJvTabBarItem::Selected() const {
    return m_bar->SelectedTab() == this;
}

void TJvTabBarItem::SetSelected(bool value) {
    if (value) m_bar->SetSelectedTab(this);
}

TJvTabBar::TJvTabBar(vcl::TComponent* AOwner, QWidget* parent) : QTabBar(nullptr), vcl::TControl(this, AOwner, parent) {
    setTabsClosable(true);
    setMovable(false);
    setExpanding(false);
    setDrawBase(false);
    setDocumentMode(true);
    resize(300, 23);
    connect(this, &QTabBar::currentChanged, this, [this](int index) {
        if (m_changing || IsDestroying()) return;
        if (TJvTabBarItem* item = Tabs(index)) vcl::CallEvent(OnTabSelected, static_cast<QObject*>(this), item);
    });
    // A click on the selected tab selects it again (its form may have gone behind or been minimised).
    connect(this, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0 && index == currentIndex()) SetSelectedTab(Tabs(index));
    });
    connect(this, &QTabBar::tabCloseRequested, this, [this](int index) { CloseTab(Tabs(index)); });
}

TJvTabBar::~TJvTabBar() {
    Destroying();
    QObject::disconnect(m_imagesLink);
}

TJvTabBarItem* TJvTabBar::Tabs(int index) const {
    return index >= 0 && index < Count() ? m_items[size_t(index)] : nullptr;
}

TJvTabBarItem* TJvTabBar::AddTab(const QString& caption) {
    auto* item = new TJvTabBarItem(this);
    // The item must be in the vector before SetCaption runs, because UpdateTab finds the tab
    // through Index().
    m_items.push_back(item);
    m_changing = true; // the first tab becomes current without a selection
    addTab(caption);
    m_changing = false;
    item->SetCaption(caption);
    return item;
}

void TJvTabBar::DeleteTab(TJvTabBarItem* item) {
    const int index = item ? item->Index() : -1;
    if (index < 0) return;
    // The vector shrinks before the bar does: the currentChanged handler that removeTab can
    // trigger looks its index up here. With A, B, C and A removed, index 0 must already mean B.
    m_items.erase(m_items.begin() + index);
    removeTab(index); // a new current tab is selected
    delete item;
}

void TJvTabBar::ClearTabs() {
    // Muted, since removing tabs one by one makes others current in turn and would raise
    // OnTabSelected for tabs about to vanish.
    m_changing = true;
    while (count() > 0)
        removeTab(count() - 1);
    m_changing = false;
    for (TJvTabBarItem* item : m_items)
        delete item;
    m_items.clear();
}

TJvTabBarItem* TJvTabBar::SelectedTab() const {
    return Tabs(currentIndex());
}

void TJvTabBar::SetSelectedTab(TJvTabBarItem* item) {
    const int index = item ? item->Index() : -1;
    if (index < 0) return;
    // setCurrentIndex emits nothing for the tab that is already current, so the event is raised
    // directly.
    if (index == currentIndex()) {
        vcl::CallEvent(OnTabSelected, static_cast<QObject*>(this), item);
        return;
    }
    setCurrentIndex(index);
}

void TJvTabBar::CloseTab(TJvTabBarItem* item) {
    if (!item || item->Index() < 0) return;
    bool allow = true;
    // A handler may delete the item; the guard then turns null and the remaining steps are
    // skipped.
    QPointer<TJvTabBarItem> guard(item);
    if (!vcl::CallEvent(OnTabClosing, static_cast<QObject*>(this), item, allow) || !allow || !guard) return;
    vcl::CallEvent(OnTabClosed, static_cast<QObject*>(this), item);
    if (guard) DeleteTab(item);
}

void TJvTabBar::SetImages(TImageList* value) {
    // Cut first, so a list that was replaced no longer refreshes the icons here.
    QObject::disconnect(m_imagesLink);
    m_images = value;
    if (value) m_imagesLink = connect(value, &TImageList::Change, this, [this] { RefreshIcons(); });
    RefreshIcons();
}

QObject* TJvTabBar::ImagesObject() const {
    return m_images.data();
}

void TJvTabBar::UpdateTab(const TJvTabBarItem* item) {
    const int index = item->Index();
    if (index < 0) return;
    setTabText(index, item->Caption());
    const QPixmap picture = m_images ? m_images->GetBitmap(item->ImageIndex()) : QPixmap();
    setTabIcon(index, picture.isNull() ? QIcon() : QIcon(picture));
}

void TJvTabBar::RefreshIcons() {
    for (const TJvTabBarItem* item : m_items)
        UpdateTab(item);
}

} // namespace controls
