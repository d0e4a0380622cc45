#pragma once
// TJvTabBar: a tab bar of items with a caption, an image and a close button; selecting and closing a tab raise
// events (closing may be refused).

#include "platform/vcl/Control.h"

#include <QPointer>
#include <QTabBar>
#include <functional>
#include <vector>

// The classes the invokable methods name, complete for the meta-object system.
Q_MOC_INCLUDE("controls/RyImageList.h")

namespace controls {

class TImageList;
class TJvTabBar;

class TJvTabBarItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
public:
    explicit TJvTabBarItem(TJvTabBar* bar);
    TJvTabBar* TabBar() const { return m_bar; }
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& value);
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int value);
    int Index() const;
    bool Selected() const;
    void SetSelected(bool value);

private:
    TJvTabBar* m_bar;
    QString m_caption;
    int m_imageIndex = -1;
};

using TJvTabBarItemEvent = std::function<void(QObject* Sender, TJvTabBarItem* Item)>;
using TJvTabBarClosingEvent = std::function<void(QObject* Sender, TJvTabBarItem* Item, bool& AllowClose)>;

class TJvTabBar : public QTabBar, public vcl::TControl {
    Q_OBJECT
    VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QObject* Images READ ImagesObject)
    Q_PROPERTY(bool CloseButton READ CloseButton WRITE SetCloseButton)
public:
    explicit TJvTabBar(vcl::TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TJvTabBar() override;

    Q_INVOKABLE int Count() const { return int(m_items.size()); }
    Q_INVOKABLE TJvTabBarItem* Tabs(int index) const;
    Q_INVOKABLE TJvTabBarItem* AddTab(const QString& caption);
    // Removes the tab without asking.
    Q_INVOKABLE void DeleteTab(TJvTabBarItem* item);
    Q_INVOKABLE void ClearTabs();
    Q_INVOKABLE TJvTabBarItem* SelectedTab() const;
    // Selecting a tab raises OnTabSelected.
    Q_INVOKABLE void SetSelectedTab(TJvTabBarItem* item);
    bool CloseButton() const { return tabsClosable(); }
    void SetCloseButton(bool value) { setTabsClosable(value); }
    TImageList* Images() const { return m_images; }
    Q_INVOKABLE void SetImages(TImageList* value);

    TJvTabBarItemEvent OnTabSelected;
    TJvTabBarClosingEvent OnTabClosing;
    TJvTabBarItemEvent OnTabClosed;

    // Asks OnTabClosing and removes the tab when allowed (the close button of a tab).
    Q_INVOKABLE void CloseTab(TJvTabBarItem* item);

private:
    friend class TJvTabBarItem;
    void UpdateTab(const TJvTabBarItem* item);
    void RefreshIcons();
    QObject* ImagesObject() const;
    std::vector<TJvTabBarItem*> m_items;
    QPointer<TImageList> m_images;
    QMetaObject::Connection m_imagesLink;
    bool m_changing = false;
};

} // namespace controls
