/*
 * Keeps a list of tab objects in step with the tabs of a QTabBar, so that one index serves both.
 * Clicks, drags and close buttons arrive as Qt signals, and the lambdas connected in the
 * constructor turn them into list updates and virtual calls that a subclass can override. While
 * m_changing is set, changes of the current tab go unreported.
 */
#include "controls/ChromeTabs.h"

#include "platform/vcl/Guard.h"

#include <QMouseEvent>
#include <algorithm>

namespace controls {

TChromeTab::TChromeTab(TChromeTabs* strip) : QObject(strip), m_strip(strip) {}

// Also works for a tab that is not in the list: the caption is kept and the strip is left alone.
void TChromeTab::SetCaption(const QString& value) {
    m_caption = value;
    const int index = Index();
    if (index >= 0) m_strip->setTabText(index, value);
}

int TChromeTab::Index() const {
    const auto& tabs = m_strip->m_tabs;
    auto it = std::find(tabs.begin(), tabs.end(), this);
    return it == tabs.end() ? -1 : int(it - tabs.begin());
}

bool TChromeTab::Active() const {
    return m_strip->ActiveTab() == this;
}

// False does nothing, since a tab is deactivated by activating another.
void TChromeTab::SetActive(bool value) {
    if (value) m_strip->SetActiveTabIndex(Index());
}

TChromeTabs::TChromeTabs(vcl::TComponent* AOwner, QWidget* parent)
    : QTabBar(nullptr), vcl::TControl(this, AOwner, parent) {
    setTabsClosable(true);
    setMovable(true);
    setExpanding(false);
    setDocumentMode(true);
    setDrawBase(false);
    resize(300, 28);
    connect(this, &QTabBar::currentChanged, this, [this](int index) {
        if (m_changing || IsDestroying()) return;
        if (TChromeTab* tab = Tabs(index)) vcl::Guarded([&] { DoOnActiveTabChanged(tab); });
    });
    // A click on the active tab reports it again (its form may have gone behind or been minimised).
    connect(this, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0 && index == currentIndex()) SetActiveTabIndex(index);
    });
    connect(this, &QTabBar::tabMoved, this, [this](int from, int to) {
        // Repeats Qt's move in the list: with A, B, C, a move from 0 to 2 erases A and inserts it
        // at 2, giving B, C, A.
        TChromeTab* tab = m_tabs[size_t(from)];
        m_tabs.erase(m_tabs.begin() + from);
        m_tabs.insert(m_tabs.begin() + to, tab);
    });
    connect(this, &QTabBar::tabCloseRequested, this, [this](int index) {
        TChromeTab* tab = Tabs(index);
        if (!tab) return;
        bool allow = true;
        QPointer<TChromeTab> guard(tab);
        // The handler may delete or move tabs, so the guard is tested and the index is read
        // afresh.
        if (vcl::Guarded([&] { DoOnButtonCloseTabClick(tab, allow); }) && allow && guard) DeleteTab(tab->Index());
    });
}

TChromeTabs::~TChromeTabs() {
    Destroying();
}

TChromeTab* TChromeTabs::Tabs(int index) const {
    return index >= 0 && index < TabCount() ? m_tabs[size_t(index)] : nullptr;
}

TChromeTab* TChromeTabs::AddTab(const QString& caption) {
    auto* tab = new TChromeTab(this);
    m_tabs.push_back(tab);
    m_changing = true; // the first tab becomes current without a change report
    addTab(caption);
    m_changing = false;
    tab->SetCaption(caption);
    return tab;
}

void TChromeTabs::DeleteTab(int index) {
    TChromeTab* tab = Tabs(index);
    if (!tab) return;
    // The list shrinks before removeTab, whose change signal is looked up in it by the new index.
    m_tabs.erase(m_tabs.begin() + index);
    removeTab(index);
    delete tab;
}

void TChromeTabs::ClearTabs() {
    m_changing = true;
    while (count() > 0)
        removeTab(count() - 1);
    m_changing = false;
    for (TChromeTab* tab : m_tabs)
        delete tab;
    m_tabs.clear();
}

void TChromeTabs::SetActiveTabIndex(int index) {
    if (!Tabs(index)) return;
    if (index == currentIndex())
        vcl::Guarded([&] { DoOnActiveTabChanged(Tabs(index)); });
    else
        setCurrentIndex(index);
}

void TChromeTabs::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    vcl::CallEvent(OnMouseDown, static_cast<QObject*>(this), event->button(), event->buttons(), event->modifiers(),
                   p.x(), p.y());
    QTabBar::mousePressEvent(event);
}

} // namespace controls
