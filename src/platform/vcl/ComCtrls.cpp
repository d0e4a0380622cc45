/*
 * Qt tree, frame, tab, tool bar and button widgets given Delphi's properties and events. Qt
 * signals are turned into event calls, and the destructors call Destroying() first, since the tree
 * and page control handlers test IsDestroying(). The page control and the tool bar take in their
 * children through InsertControl, so sheets and tool buttons set their parent late in
 * construction. The page control tracks the shown page in m_shown, with three flags that tell code
 * changes, vetoes in progress and reverts apart.
 */
#include "platform/vcl/ComCtrls.h"

#include "platform/rtti/RttiMembers.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Guard.h"

#include <QPainter>
#include <QTabBar>
#include <QTreeWidgetItemIterator>

namespace vcl {

// TTreeView

TTreeView::TTreeView(TComponent* AOwner, QWidget* parent) : QTreeWidget(nullptr), TControl(this, AOwner, parent) {
    setColumnCount(1);
    setHeaderHidden(true);
    // Applies the default of m_readOnly to the view; Qt's own default triggers would open an
    // editor on double click.
    SetReadOnly(true);
    connect(this, &QTreeWidget::currentItemChanged, this, [this] {
        if (!IsDestroying()) CallEvent(OnChange, this);
    });
    connect(this, &QTreeWidget::itemClicked, this, [this] { Click(); });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this] { CallEvent(OnDblClick, this); });
}

TTreeView::~TTreeView() {
    Destroying();
}

QTreeWidgetItem* TTreeView::AddChild(QTreeWidgetItem* parent, const QString& text) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, text);
    // Qt creates tree items without the editable flag, so a node added to a writable tree must be
    // given it here.
    if (!m_readOnly) item->setFlags(item->flags() | Qt::ItemIsEditable);
    return item;
}

namespace {
constexpr int kImageIndexRole = Qt::UserRole + 100;
constexpr int kSelectedIndexRole = Qt::UserRole + 101;
} // namespace

void TTreeView::SetImages(QObject* value) {
    m_images = value;
    // The connection kept in m_imagesChange goes along, so that the tree can follow the new list
    // instead of the former one.
    vcl::FollowImageList(m_imagesChange, value, this, SLOT(UpdateImages()));
    UpdateImages();
}

void TTreeView::SetNodeImages(QTreeWidgetItem* node, int ImageIndex, int SelectedIndex) {
    if (!node) return;
    // The indexes are stored, not the pictures, so UpdateImages can fetch the pictures again after
    // the list changes.
    node->setData(0, kImageIndexRole, ImageIndex);
    node->setData(0, kSelectedIndexRole, SelectedIndex);
    ShowNodeImages(node);
}

int TTreeView::NodeImageIndex(const QTreeWidgetItem* node) {
    const QVariant v = node ? node->data(0, kImageIndexRole) : QVariant();
    // The validity test matters: an unset role would otherwise read as 0, which is a real picture
    // index.
    return v.isValid() ? v.toInt() : -1;
}

int TTreeView::NodeSelectedIndex(const QTreeWidgetItem* node) {
    const QVariant v = node ? node->data(0, kSelectedIndexRole) : QVariant();
    return v.isValid() ? v.toInt() : -1;
}

void TTreeView::ShowNodeImages(QTreeWidgetItem* node) const {
    // The selected picture is the icon's selected mode, which the view paints for a selected node.
    const QPixmap normal = ImageListPicture(m_images, NodeImageIndex(node));
    const QPixmap selected = ImageListPicture(m_images, NodeSelectedIndex(node));
    QIcon icon;
    if (!normal.isNull()) icon.addPixmap(normal, QIcon::Normal);
    if (!selected.isNull()) icon.addPixmap(selected, QIcon::Selected);
    node->setIcon(0, icon);
    // The view has one icon size for all its nodes, so the last node shown with a picture decides
    // it. The size is in device-independent units: a 32x32 pixmap with a pixel ratio of 2 gives
    // 16x16.
    if (!normal.isNull() || !selected.isNull())
        const_cast<TTreeView*>(this)->setIconSize(
            (normal.isNull() ? selected : normal).deviceIndependentSize().toSize());
}

void TTreeView::UpdateImages() {
    for (QTreeWidgetItem* node : Nodes())
        ShowNodeImages(node);
}

QList<QTreeWidgetItem*> TTreeView::Nodes() const {
    QList<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator it(const_cast<TTreeView*>(this)); *it; ++it)
        nodes << *it;
    return nodes;
}

void TTreeView::SetReadOnly(bool value) {
    m_readOnly = value;
    setEditTriggers(value ? QAbstractItemView::NoEditTriggers
                          : QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // The triggers alone are not enough: Qt opens an editor just for items that carry the editable
    // flag.
    for (QTreeWidgetItem* item : Nodes())
        item->setFlags(value ? item->flags() & ~Qt::ItemIsEditable : item->flags() | Qt::ItemIsEditable);
}

// TStatusBar

TStatusBar::TStatusBar(TComponent* AOwner, QWidget* parent) : QFrame(nullptr), TControl(this, AOwner, parent) {
    SetHeight(19);
    SetAlign(alBottom);
}

TStatusBar::~TStatusBar() {
    Destroying();
}

void TStatusBar::SetSimpleText(const QString& value) {
    m_simpleText = value;
    update();
}

void TStatusBar::SetSimplePanel(bool value) {
    m_simplePanel = value;
    update();
}

void TStatusBar::AddPanel(const QString& text, int width) {
    m_panels.push_back(TStatusPanel{text, width});
    update();
}

void TStatusBar::SetPanelText(int index, const QString& text) {
    // at() throws for an index out of range; a negative one becomes a huge size_t and is refused
    // as well.
    m_panels.at(size_t(index)).Text = text;
    update();
}

void TStatusBar::ClearPanels() {
    m_panels.clear();
    update();
}

void TStatusBar::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect area = contentsRect().adjusted(2, 0, -2, 0);
    if (m_simplePanel || m_panels.empty()) {
        painter.drawText(area, int(Qt::AlignLeft | Qt::AlignVCenter), m_simpleText);
        return;
    }
    int x = area.left();
    for (size_t i = 0; i < m_panels.size(); ++i) {
        const bool last = i + 1 == m_panels.size();
        // The last panel ignores its Width and takes the space left. With the area running from 2
        // to 197 and widths 50, 80, 50, the panels start at 2, 52 and 132, and the last is 65
        // wide. It gets 0 when the others already fill the bar.
        const int w = last ? std::max(0, area.right() - x) : m_panels[i].Width;
        const QRect r(x, area.top(), w, area.height());
        painter.drawText(r.adjusted(2, 0, -2, 0), int(Qt::AlignLeft | Qt::AlignVCenter), m_panels[i].Text);
        if (!last) painter.drawLine(r.topRight(), r.bottomRight());
        x += w;
    }
}

// TPageControl

TPageControl::TPageControl(TComponent* AOwner, QWidget* parent) : QTabWidget(nullptr), TControl(this, AOwner, parent) {
    connect(this, &QTabWidget::currentChanged, this, [this](int index) { CurrentChanged(index); });
}

TPageControl::~TPageControl() {
    Destroying();
}

TTabSheet* TPageControl::Pages(int index) const {
    return qobject_cast<TTabSheet*>(widget(index));
}

TTabSheet* TPageControl::ActivePage() const {
    return Pages(ActivePageIndex());
}

void TPageControl::SetActivePage(TTabSheet* page) {
    // Null, or a sheet of another page control, gives -1, which SetActivePageIndex ignores.
    SetActivePageIndex(page ? indexOf(page) : -1);
}

int TPageControl::ActivePageIndex() const {
    // Qt has already switched when it reports the change, so during OnChanging currentIndex()
    // would name the new page.
    if (m_changing) return m_shown ? indexOf(m_shown) : -1;
    return currentIndex();
}

void TPageControl::SetActivePageIndex(int index) {
    if (index < 0 || index >= count()) return;
    // setCurrentIndex emits currentChanged before it returns, so CurrentChanged runs while the
    // flag is up.
    m_inCode = true;
    setCurrentIndex(index);
    m_inCode = false;
}

bool TPageControl::InsertControl(TControl* child) {
    auto* sheet = dynamic_cast<TTabSheet*>(child);
    if (!sheet) return false;
    // The first page added becomes current at once; the flag keeps OnChanging and OnChange silent,
    // while the sheet's OnShow still runs.
    m_inCode = true;
    const int index = addTab(sheet, sheet->m_caption);
    setTabVisible(index, sheet->m_tabVisible);
    m_inCode = false;
    return true;
}

void TPageControl::CurrentChanged(int index) {
    if (m_reverting || IsDestroying()) return;
    QWidget* old = m_shown;
    // A page that was removed cannot be returned to, so leaving it is not put to OnChanging.
    const bool oldGone = !old || indexOf(old) < 0;
    if (!m_inCode && !oldGone && widget(index) != old) {
        bool allow = true;
        m_changing = true;
        const bool ok = CallEvent(OnChanging, this, allow);
        m_changing = false;
        // A false result from CallEvent counts as a refusal, just like a handler that clears
        // allow.
        if (!ok || !allow) {
            // Going back emits currentChanged again; m_reverting makes that nested call return at
            // once, and m_shown still holds the old page.
            m_reverting = true;
            setCurrentWidget(old);
            m_reverting = false;
            return;
        }
    }
    // Moved on before the events run, so a page change made inside OnHide or OnShow starts from
    // the new page.
    m_shown = widget(index);
    if (auto* sheet = qobject_cast<TTabSheet*>(old); sheet && sheet != m_shown) CallEvent(sheet->OnHide, sheet);
    if (auto* sheet = qobject_cast<TTabSheet*>(m_shown.data()); sheet && sheet != old) CallEvent(sheet->OnShow, sheet);
    if (!m_inCode) CallEvent(OnChange, this);
}

// TTabSheet

TTabSheet::TTabSheet(TComponent* AOwner, QWidget* parent) : QWidget(nullptr), TControl(this, AOwner, nullptr) {
    // Set here and not through the TControl initializer, because InsertControl finds a sheet by
    // dynamic_cast and reads its m_caption, which both need the sheet's own part constructed.
    if (parent) SetParent(parent);
}

TTabSheet::~TTabSheet() {
    Destroying();
}

TPageControl* TTabSheet::PageControl() const {
    QWidget* w = parentWidget();
    // QTabWidget keeps its pages in an inner stacked widget, so the page control is normally the
    // second step up: sheet, stack, page control. The indexOf test turns down a sheet that lies
    // inside the control without being a page.
    for (int depth = 0; w && depth < 2; ++depth, w = w->parentWidget())
        if (auto* pc = qobject_cast<TPageControl*>(w))
            return pc->indexOf(const_cast<TTabSheet*>(this)) >= 0 ? pc : nullptr;
    return nullptr;
}

QWidget* TTabSheet::Parent() const {
    if (TPageControl* pc = PageControl()) return pc;
    return TControl::Parent();
}

void TTabSheet::SetCaption(const QString& value) {
    // Kept in the sheet as well, so a caption set before the sheet has a page control is there for
    // InsertControl to use.
    m_caption = value;
    if (TPageControl* pc = PageControl()) pc->setTabText(pc->indexOf(this), value);
}

int TTabSheet::PageIndex() const {
    TPageControl* pc = PageControl();
    return pc ? pc->indexOf(const_cast<TTabSheet*>(this)) : -1;
}

void TTabSheet::SetPageIndex(int value) {
    TPageControl* pc = PageControl();
    if (!pc || value < 0 || value >= pc->count()) return;
    // QTabWidget moves the page along with its tab, so the sheet need not be removed and added
    // again.
    pc->tabBar()->moveTab(PageIndex(), value);
}

void TTabSheet::setVisible(bool visible) {
    // Showing a page that is not current would lay it over the current one; hiding passes through.
    if (TPageControl* pc = visible ? PageControl() : nullptr; pc && pc->currentWidget() != this) return;
    QWidget::setVisible(visible);
}

void TTabSheet::SetTabVisible(bool value) {
    m_tabVisible = value;
    if (TPageControl* pc = PageControl()) pc->setTabVisible(pc->indexOf(this), value);
}

// TToolBar, TToolButton

TToolBar::TToolBar(TComponent* AOwner, QWidget* parent) : QToolBar(nullptr), TControl(this, AOwner, parent) {
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    SetHeight(29);
    SetAlign(alTop);
}

TToolBar::~TToolBar() {
    Destroying();
}

void TToolBar::SetShowCaptions(bool value) {
    setToolButtonStyle(value ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    // Buttons placed with addWidget do not follow the bar's style by themselves, so each is set by
    // hand.
    for (QToolButton* b : findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        b->setToolButtonStyle(toolButtonStyle());
}

bool TToolBar::InsertControl(TControl* child) {
    auto* button = dynamic_cast<TToolButton*>(child);
    if (!button) return false;
    button->setToolButtonStyle(toolButtonStyle());
    addWidget(button);
    return true;
}

TToolButton::TToolButton(TComponent* AOwner, QWidget* parent) : QToolButton(nullptr), TControl(this, AOwner, nullptr) {
    connect(this, &QAbstractButton::clicked, this, [this] { Click(); });
    // Late for the same reason as in TTabSheet: the tool bar recognises the button by
    // dynamic_cast.
    if (parent) SetParent(parent);
}

TToolButton::~TToolButton() {
    Destroying();
}

void TToolButton::SetDown(bool value) {
    // Qt ignores setChecked on a button that is not checkable. The button stays checkable
    // afterwards, even after SetDown(false), so later clicks toggle it.
    setCheckable(true);
    setChecked(value);
}

// Reflection: the events of the common controls.
namespace {
// Initialising this constant is what runs the registrations, before the events are looked up by
// name. They run in order, and a false result skips those after it.
const bool kComCtrlsRtti =
    rtti::RegisterMembers<TTreeView>({}, {rtti::Event("OnChange", &TTreeView::OnChange)}) &&
    rtti::RegisterMembers<TPageControl>(
        {}, {rtti::Event("OnChanging", &TPageControl::OnChanging), rtti::Event("OnChange", &TPageControl::OnChange)}) &&
    rtti::RegisterMembers<TTabSheet>(
        {}, {rtti::Event("OnShow", &TTabSheet::OnShow), rtti::Event("OnHide", &TTabSheet::OnHide)});
} // namespace

} // namespace vcl
