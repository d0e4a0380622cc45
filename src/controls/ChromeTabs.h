#pragma once
// TChromeTabs: a browser-style tab strip whose tabs carry a caption and a data object; the active tab and the
// close buttons report through virtual operations.

#include "platform/vcl/Control.h"

#include <QPointer>
#include <QTabBar>
#include <functional>
#include <vector>

namespace controls {

class TChromeTabs;

class TChromeTab : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
public:
    explicit TChromeTab(TChromeTabs* strip);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& value);
    QObject* Data() const { return m_data; }
    void SetData(QObject* value) { m_data = value; }
    int Index() const;
    bool Active() const;
    void SetActive(bool value);

private:
    TChromeTabs* m_strip;
    QString m_caption;
    QPointer<QObject> m_data;
};

using TChromeMouseEvent = std::function<void(QObject* Sender, Qt::MouseButton Button, Qt::MouseButtons Buttons,
                                             Qt::KeyboardModifiers Shift, int X, int Y)>;

// The strip's options that the family sets (kept; the Qt tab bar draws what applies).
struct TChromeTabsOptions {
    int MinTabWidth = 25;
    int TabTopOffset = 4;
    bool ScrollButtonsAutoHide = false;
    bool ShowAddButton = true;
    bool DragWithinStripOnly = false;
    bool ShowPopupMenu = true;
    bool AnimationTweening = true;
};

class TChromeTabs : public QTabBar, public vcl::TControl {
    Q_OBJECT
    VCL_CONTROL_PROPERTIES
    Q_PROPERTY(int ActiveTabIndex READ ActiveTabIndex WRITE SetActiveTabIndex)
public:
    explicit TChromeTabs(vcl::TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TChromeTabs() override;

    int TabCount() const { return int(m_tabs.size()); }
    TChromeTab* Tabs(int index) const;
    TChromeTab* AddTab(const QString& caption);
    void DeleteTab(int index);
    void ClearTabs();
    TChromeTab* ActiveTab() const { return Tabs(currentIndex()); }
    int ActiveTabIndex() const { return currentIndex(); }
    // Makes a tab the active one (DoOnActiveTabChanged follows).
    void SetActiveTabIndex(int index);
    // The tab under a point of the strip, or -1.
    int HitTest(QPoint p) const { return tabAt(p); }
    TChromeTabsOptions& Options() { return m_options; }

    TChromeMouseEvent OnMouseDown;

protected:
    virtual void DoOnActiveTabChanged(TChromeTab* ATab) {}
    // AllowClose true removes the tab.
    virtual void DoOnButtonCloseTabClick(TChromeTab* ATab, bool& AllowClose) {}
    void mousePressEvent(QMouseEvent* event) override;

private:
    friend class TChromeTab;
    std::vector<TChromeTab*> m_tabs;
    TChromeTabsOptions m_options;
    bool m_changing = false;
};

} // namespace controls
