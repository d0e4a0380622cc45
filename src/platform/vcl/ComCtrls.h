#pragma once
// Tree view, status bar, page control with tab sheets, tool bar with tool buttons.

#include "platform/vcl/Control.h"

#include <QFrame>
#include <QPointer>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <vector>

namespace vcl {

// Tree nodes are the Qt items; `Nodes` lists them depth-first, the order of Delphi's Items.
class TTreeView : public QTreeWidget, public TControl {
    Q_OBJECT
    VCL_CONTROL_PROPERTIES
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(QObject* Images READ Images WRITE SetImages)
public:
    explicit TTreeView(TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TTreeView() override;
    // The image list whose pictures the nodes show (an object with Image(int) and, optionally, a Change() signal).
    QObject* Images() const { return m_images; }
    void SetImages(QObject* value);
    // A node's picture in the list, and the one it shows while selected; -1 shows none.
    void SetNodeImages(QTreeWidgetItem* node, int ImageIndex, int SelectedIndex);
    static int NodeImageIndex(const QTreeWidgetItem* node);
    static int NodeSelectedIndex(const QTreeWidgetItem* node);
    // Adds a node under `parent` (nullptr: at the top level) after its last child.
    QTreeWidgetItem* AddChild(QTreeWidgetItem* parent, const QString& text);
    QList<QTreeWidgetItem*> Nodes() const;
    QTreeWidgetItem* Selected() const { return currentItem(); }
    void SetSelected(QTreeWidgetItem* node) { setCurrentItem(node); }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value);

    // The selected node changed.
    TNotifyEvent OnChange;

private Q_SLOTS:
    void UpdateImages();

private:
    void ShowNodeImages(QTreeWidgetItem* node) const;
    bool m_readOnly = true;
    QPointer<QObject> m_images;
    QMetaObject::Connection m_imagesChange;
};

struct TStatusPanel {
    QString Text;
    int Width = 50;
};

class TStatusBar : public QFrame, public TControl {
    Q_OBJECT
    VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QString SimpleText READ SimpleText WRITE SetSimpleText)
    Q_PROPERTY(bool SimplePanel READ SimplePanel WRITE SetSimplePanel)
public:
    // Aligned to the bottom, as in Delphi.
    explicit TStatusBar(TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TStatusBar() override;
    QString SimpleText() const { return m_simpleText; }
    void SetSimpleText(const QString& value);
    bool SimplePanel() const { return m_simplePanel; }
    void SetSimplePanel(bool value);
    int PanelCount() const { return int(m_panels.size()); }
    const TStatusPanel& Panels(int index) const { return m_panels.at(size_t(index)); }
    void AddPanel(const QString& text, int width);
    void SetPanelText(int index, const QString& text);
    void ClearPanels();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_simpleText;
    bool m_simplePanel = false;
    std::vector<TStatusPanel> m_panels;
};

class TTabSheet;

class TPageControl : public QTabWidget, public TControl {
    Q_OBJECT
    VCL_CONTROL_PROPERTIES
    Q_PROPERTY(int ActivePageIndex READ ActivePageIndex WRITE SetActivePageIndex)
public:
    explicit TPageControl(TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TPageControl() override;
    int PageCount() const { return count(); }
    TTabSheet* Pages(int index) const;
    TTabSheet* ActivePage() const;
    void SetActivePage(TTabSheet* page);
    // While OnChanging runs this is still the page being left.
    int ActivePageIndex() const;
    // Changing the page in code fires the sheets' OnShow/OnHide but not OnChanging/OnChange.
    void SetActivePageIndex(int index);
    bool InsertControl(TControl* child) override;

    TTabChangingEvent OnChanging;
    TNotifyEvent OnChange;

private:
    void CurrentChanged(int index);
    QPointer<QWidget> m_shown;
    bool m_inCode = false;
    bool m_reverting = false;
    bool m_changing = false;
};

class TTabSheet : public QWidget, public TControl {
    Q_OBJECT
    VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int PageIndex READ PageIndex WRITE SetPageIndex)
    Q_PROPERTY(bool TabVisible READ TabVisible WRITE SetTabVisible)
public:
    // With a page control as parent the sheet becomes its last page.
    explicit TTabSheet(TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TTabSheet() override;
    TPageControl* PageControl() const;
    void SetPageControl(TPageControl* pageControl) { SetParent(pageControl); }
    QWidget* Parent() const override;
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& value);
    int PageIndex() const;
    void SetPageIndex(int value);
    bool TabVisible() const { return m_tabVisible; }
    void SetTabVisible(bool value);
    // A page of a page control is shown only while it is the current page.
    void setVisible(bool visible) override;

    TNotifyEvent OnShow;
    TNotifyEvent OnHide;

private:
    friend class TPageControl;
    QString m_caption;
    bool m_tabVisible = true;
};

class TToolBar : public QToolBar, public TControl {
    Q_OBJECT
    VCL_CONTROL_PROPERTIES
    Q_PROPERTY(bool ShowCaptions READ ShowCaptions WRITE SetShowCaptions)
public:
    // Aligned to the top, as in Delphi.
    explicit TToolBar(TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TToolBar() override;
    bool ShowCaptions() const { return toolButtonStyle() != Qt::ToolButtonIconOnly; }
    void SetShowCaptions(bool value);
    bool InsertControl(TControl* child) override;
};

class TToolButton : public QToolButton, public TControl {
    Q_OBJECT
    VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(bool Down READ Down WRITE SetDown)
public:
    // With a tool bar as parent the button is added at its end.
    explicit TToolButton(TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TToolButton() override;
    QString Caption() const { return text(); }
    void SetCaption(const QString& value) { setText(value); }
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int value) { m_imageIndex = value; }
    bool Down() const { return isChecked(); }
    void SetDown(bool value);

private:
    int m_imageIndex = -1;
};

} // namespace vcl
