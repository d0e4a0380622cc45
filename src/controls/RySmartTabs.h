#pragma once
// TRySmartTabs: the family's own browser-style strip of the open forms of an MDI program. Tabs overlap, can be
// pinned at the left as narrow icon tabs, dragged, closed, listed in a menu and scrolled; a balloon shows a
// tab's full name; a search box at the right finds and runs commands of the main menu.
//
// The layout and the hit test are pure functions of the tab list and the width (namespace smarttabs), the
// painting composes one off-screen image (RySmartTabs_Paint.cpp), the search box lives in
// RySmartTabs_Search.cpp.

#include "controls/FormEventControl.h"
#include "controls/RyImageList.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Control.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

#include <QBrush>
#include <QImage>
#include <QPen>
#include <QPointer>
#include <QPolygon>
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QPainter;

// The classes the invokable methods name, complete for the meta-object system.
Q_MOC_INCLUDE("controls/RyPopup.h")
Q_MOC_INCLUDE("platform/vcl/BalloonHint.h")
Q_MOC_INCLUDE("platform/vcl/ExtCtrls.h")

namespace vcl {
class TTimer;
class TBalloonHint;
class TPanel;
} // namespace vcl

namespace controls {

class TRyPopup;
class TJvImageListBox;
class TRySmartTabs;

// ---- Layout and hit test ----
namespace smarttabs {

constexpr int TabOverLap = 20;
constexpr int PinnedWidth = 49; // with the overlap
constexpr int MinTabWidth = 100;
constexpr int MaxTabWidth = 150;
constexpr int TabOffsetTop = 2;
constexpr int StripHeight = TabOffsetTop + 26;
constexpr int MinCloseWidth = 100;
constexpr int SearchIdleWidth = 80;
constexpr int SearchWideWidth = 240;
constexpr int ScrollStep = 25;

struct TLayoutInput {
    int Width = 0; // the control's width
    int Height = StripHeight;
    int SearchWidth = 0; // the search box's width when it is visible, else 0
    bool ShowButton = false;
    int TabOffset = 0;
    int TabCount = 0;
    int PinnedCount = 0;
    int ScrollOff = 0;
};

struct TLayout {
    int A = 0; // available width
    int H = StripHeight;
    int TabOffset = 0;
    int TabCount = 0;
    int PinnedCount = 0;
    int Unpinned = 0; // n
    int P = 0;        // width taken by the pinned tabs (without the last overlap)
    int TabWidth = 0; // FTabWidth: unpinned tab width with the overlap
    int BmPWidth = 0; // width of the pinned area
    int BmTwidth = 0; // visible width of the scrolled area
    bool ScrollMode = false;
    int ScrollOff = 0;
    int ScrollMax = 0;
    int ScrollTabs = 0;
    QPoint ScrollView;
    QRect BmTabs; // the scrolled area
};

TLayout ComputeLayout(const TLayoutInput& in);
// The left edge of a tab in the control's coordinates (scrolled tabs shifted by the scroll offset).
int TabLeft(const TLayout& l, int index);
int TabWidth(const TLayout& l, int index);
// The ten-point outline of a tab with left edge x and width W.
QPolygon TabOutline(int x, int W, int H);
// The tab under a point, or -1; tabs overlap and the active one lies on top.
int TabAtXY(const TLayout& l, int activeTab, int x, int y);
// Whether a tab has a close button, and where it is.
bool HasCloseButton(const TLayout& l, int index, int activeTab, bool showClose, bool autoHideClose);
QRect CloseButtonRect(const TLayout& l, int index);
// The add button: its outline (outside scroll mode) or rectangle (in scroll mode).
QPolygon AddButtonOutline(const TLayout& l);
QRect ScrollLeftRect(const TLayout& l);
QRect ScrollRightRect(const TLayout& l);
// The scroll offset that brings scrolled tab k (counted among the unpinned tabs) into view.
int ScrollIntoView(const TLayout& l, int k);

} // namespace smarttabs

// The search box: an edit with an optional button.
class TMyComboEdit : public vcl::TEdit {
    Q_OBJECT
    Q_PROPERTY(bool ShowButton READ ShowButton WRITE SetShowButton)
public:
    explicit TMyComboEdit(vcl::TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    bool ShowButton() const { return m_showButton; }
    void SetShowButton(bool value) { m_showButton = value; }

    vcl::TNotifyEvent OnMouseDown;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_showButton = false;
};

// The hit list of the search box (one per process).
class TF_SmartTabsF : public vcl::TForm {
    Q_OBJECT
public:
    explicit TF_SmartTabsF(vcl::TComponent* AOwner);
    ~TF_SmartTabsF() override;

    QPointer<TRySmartTabs> FRySmartTabs;
    vcl::TPanel* PanelPopupAramaSonuc;
    TJvImageListBox* JvImageListBox1;

    void JvImageListBox1DblClick(QObject* Sender);
    void JvImageListBox1KeyPress(QObject* Sender, QChar& Key);
    // Message 9216: clicks the menu item whose handle is in wParam.
    void RunMenuItem(vcl::TMessage& Message);
};

// Form of the first loaded strip's hit list, or nullptr.
TF_SmartTabsF* F_SmartTabsF();

enum TabState { stNormal, stHot, stSelected };

using TOnTabCloseEvent = std::function<void(QObject* Sender, int Index, bool& Close)>;
using TOnCustomDrawEvent = std::function<void(QObject* Sender, QPainter* ACanvas, QRect ARect, const QString& AText,
                                              TabState AState, int AIndex)>;
using TOnGetImageIndexEvent = std::function<void(QObject* Sender, int Tab, int& Index)>;

constexpr unsigned WM_SMARTTABS_RUNITEM = 9216;
constexpr unsigned WM_SMARTTABS_CARET = 9217;

class TRySmartTabs : public QWidget, public vcl::TControl {
    Q_OBJECT
    VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QString About READ About)
    Q_PROPERTY(int ActiveTab READ ActiveTab WRITE SetActiveTab)
    Q_PROPERTY(bool AllowTabDrag READ AllowTabDrag WRITE SetAllowTabDrag)
    Q_PROPERTY(bool AutoHideClose READ AutoHideClose WRITE SetAutoHideClose)
    Q_PROPERTY(bool AutoHideImages READ AutoHideImages WRITE SetAutoHideImages)
    Q_PROPERTY(bool GdiPlusText READ GdiPlusText WRITE SetGdiPlusText)
    Q_PROPERTY(QObject* Images READ ImagesObject)
    Q_PROPERTY(int LevelTabActive READ LevelTabActive WRITE SetLevelTabActive)
    Q_PROPERTY(int LevelTabHot READ LevelTabHot WRITE SetLevelTabHot)
    Q_PROPERTY(int LevelTabInActive READ LevelTabInActive WRITE SetLevelTabInActive)
    Q_PROPERTY(bool Outline READ Outline WRITE SetOutline)
    Q_PROPERTY(QString PinnedStr READ PinnedStr WRITE SetPinnedStr)
    Q_PROPERTY(QObject* PopupMenu READ PopupMenuObject)
    Q_PROPERTY(bool SeeThruTabs READ SeeThruTabs WRITE SetSeeThruTabs)
    Q_PROPERTY(bool ShowButton READ ShowButton WRITE SetShowButton)
    Q_PROPERTY(bool ShowClose READ ShowClose WRITE SetShowClose)
    Q_PROPERTY(bool ShowImages READ ShowImages WRITE SetShowImages)
    Q_PROPERTY(int TabOffset READ TabOffset WRITE SetTabOffset)
    Q_PROPERTY(QStringList Tabs READ Tabs WRITE SetTabs)
    Q_PROPERTY(bool TabStop READ TabStop WRITE SetTabStop)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(int ColorBackground READ ColorBackground WRITE SetColorBackground)
    Q_PROPERTY(int CloseBtnColor READ CloseBtnColor WRITE SetCloseBtnColor)
    Q_PROPERTY(int ColorTxtActive READ ColorTxtActive WRITE SetColorTxtActive)
    Q_PROPERTY(int ColorTxtHot READ ColorTxtHot WRITE SetColorTxtHot)
    Q_PROPERTY(int ColorTxtInActive READ ColorTxtInActive WRITE SetColorTxtInActive)
    Q_PROPERTY(int ColorBrdActive READ ColorBrdActive WRITE SetColorBrdActive)
    Q_PROPERTY(int ColorBrdHot READ ColorBrdHot WRITE SetColorBrdHot)
    Q_PROPERTY(int ColorBrdInActive READ ColorBrdInActive WRITE SetColorBrdInActive)
    Q_PROPERTY(QObject* Ry_MainMenu READ MainMenuObject)
    Q_PROPERTY(QObject* Ry_AramaBtnEdit READ AramaBtnEditObject)
    Q_PROPERTY(bool Ry_AramaVisible READ Ry_AramaVisible WRITE SetRy_AramaVisible)
    Q_PROPERTY(vcl::TAnchors Anchors READ Anchors WRITE SetAnchors)
    Q_PROPERTY(int Cursor READ Cursor WRITE SetCursor)
public:
    explicit TRySmartTabs(vcl::TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TRySmartTabs() override;

    QString About() const;

    // ---- Tab list ----
    Q_INVOKABLE int TabCount() const { return int(FTabs.size()); }
    QStringList Tabs() const;
    void SetTabs(const QStringList& value);
    // The tab list with each tab's object (a QObject* in the line's object, empty for none).
    rtl::TStringList TabStrings() const;
    // Copies lines and objects, recomputes the layout, clamps the active index and fires OnTabChange.
    void SetTabs(const rtl::TStrings& value);
    Q_INVOKABLE QObject* TabObject(int index) const;
    Q_INVOKABLE int AddTab(const QString& ATab) { return AddObject(ATab, nullptr); }
    Q_INVOKABLE int AddObject(const QString& ATab, QObject* AObject);
    Q_INVOKABLE void InsertTab(int AIndex, const QString& ATab) { InsertObj(AIndex, ATab, nullptr); }
    Q_INVOKABLE void InsertObj(int AIndex, const QString& ATab, QObject* AObject);
    Q_INVOKABLE void DeleteTab(int AIndex);
    Q_INVOKABLE bool DeleteTab(QObject* AObject);
    Q_INVOKABLE int FindTabIndex(QObject* AObject) const;
    Q_INVOKABLE bool ReplaceTitle(const QString& ATitle, QObject* AObject);
    Q_INVOKABLE bool ActiveTabObj(QObject* AObject);
    Q_INVOKABLE QString GetTabName(int AIndex) const;
    Q_INVOKABLE void SetTabName(int AIndex, const QString& AName);
    Q_INVOKABLE bool TabPinned(int AIndex) const;
    Q_INVOKABLE void PinTab(int AIndex);
    Q_INVOKABLE void UnPinTab(int AIndex);
    int ActiveTab() const { return FActiveTab; }
    void SetActiveTab(int value);
    Q_INVOKABLE int GetTabAtXY(int x, int y) const;
    static int MaxWidth() { return smarttabs::MaxTabWidth; }
    Q_INVOKABLE int PinnedTabs() const { return FPinnedTabs; }
    // The layout for the current state (also recounts the pinned tabs).
    smarttabs::TLayout Layout() const;

    // Follows a form (once).
    Q_INVOKABLE void AddForm(vcl::TForm* AForm);

    // ---- Properties ----
    bool AllowTabDrag() const { return FCanDrag; }
    void SetAllowTabDrag(bool v) { FCanDrag = v; }
    bool AutoHideClose() const { return FCloseHide; }
    void SetAutoHideClose(bool v) { SetAndRepaint(FCloseHide, v); }
    bool AutoHideImages() const { return FImageHide; }
    void SetAutoHideImages(bool v) { SetAndRepaint(FImageHide, v); }
    bool GdiPlusText() const { return FGdiPTExt; }
    void SetGdiPlusText(bool v) { SetAndRepaint(FGdiPTExt, v); }
    TImageList* Images() const { return FImages; }
    Q_INVOKABLE void SetImages(TImageList* value);
    int LevelTabActive() const { return FLevelTabActive; }
    void SetLevelTabActive(int v);
    int LevelTabHot() const { return FLevelTabHot; }
    void SetLevelTabHot(int v);
    int LevelTabInActive() const { return FLevelTabInActive; }
    void SetLevelTabInActive(int v);
    bool Outline() const { return FOutline; }
    void SetOutline(bool v) { SetAndRepaint(FOutline, v); }
    QString PinnedStr() const { return FPinnedStr; }
    void SetPinnedStr(const QString& v);
    vcl::TPopupMenu* PopupMenu() const;
    Q_INVOKABLE void SetPopupMenu(vcl::TPopupMenu* value);
    bool SeeThruTabs() const { return FSeeThruTabs; }
    void SetSeeThruTabs(bool v) { SetAndRepaint(FSeeThruTabs, v); }
    bool ShowButton() const { return FShowButton; }
    void SetShowButton(bool v) { SetAndRepaint(FShowButton, v); }
    bool ShowClose() const { return FShowClose; }
    void SetShowClose(bool v) { SetAndRepaint(FShowClose, v); }
    bool ShowImages() const { return FShowImages; }
    void SetShowImages(bool v) { SetAndRepaint(FShowImages, v); }
    int TabOffset() const { return FTabOffset; }
    void SetTabOffset(int v);
    bool TabStop() const { return focusPolicy() != Qt::NoFocus; }
    void SetTabStop(bool v) { setFocusPolicy(v ? Qt::StrongFocus : Qt::ClickFocus); }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool v) { SetAndRepaint(FTransparent, v); }
    // The sides of the parent whose distances the strip keeps while it is not aligned; each alignment sets them
    // anew (aligned to the top: left, top and right).
    vcl::TAnchors Anchors() const;
    void SetAnchors(vcl::TAnchors value);
    // The mouse cursor over the strip as the framework numbers it (crHandPoint, -21, by default; crDefault, 0, is
    // the parent's).
    int Cursor() const { return FCursor; }
    void SetCursor(int value);
    // Colours as TColor numbers ($00BBGGRR).
    vcl::TColor ColorBackground() const { return FColorBackground; }
    void SetColorBackground(vcl::TColor v) { SetTColor(FColorBackground, v); }
    vcl::TColor CloseBtnColor() const { return FCloseBtnColor; }
    void SetCloseBtnColor(vcl::TColor v) { SetTColor(FCloseBtnColor, v); }
    vcl::TColor ColorTxtActive() const { return FColorTxtActive; }
    void SetColorTxtActive(vcl::TColor v) { SetTColor(FColorTxtActive, v); }
    vcl::TColor ColorTxtHot() const { return FColorTxtHot; }
    void SetColorTxtHot(vcl::TColor v) { SetTColor(FColorTxtHot, v); }
    vcl::TColor ColorTxtInActive() const { return FColorTxtInActive; }
    void SetColorTxtInActive(vcl::TColor v) { SetTColor(FColorTxtInActive, v); }
    vcl::TColor ColorBrdActive() const { return FColorBrdActive; }
    void SetColorBrdActive(vcl::TColor v) { SetTColor(FColorBrdActive, v); }
    vcl::TColor ColorBrdHot() const { return FColorBrdHot; }
    void SetColorBrdHot(vcl::TColor v) { SetTColor(FColorBrdHot, v); }
    vcl::TColor ColorBrdInActive() const { return FColorBrdInActive; }
    void SetColorBrdInActive(vcl::TColor v) { SetTColor(FColorBrdInActive, v); }
    // The fixed fill and outline colours of the tabs.
    Q_INVOKABLE vcl::TColor ColorTabActive() const { return FColorTabActive; }
    Q_INVOKABLE vcl::TColor ColorTabHot() const { return FColorTabHot; }
    Q_INVOKABLE vcl::TColor ColorTabInActive() const { return FColorTabInActive; }

    // ---- Search box ----
    vcl::TMainMenu* Ry_MainMenu() const { return FMainMenu; }
    Q_INVOKABLE void SetRy_MainMenu(vcl::TMainMenu* value);
    TMyComboEdit* Ry_AramaBtnEdit() const { return FAramaBtnEdit; }
    bool Ry_AramaVisible() const { return FAramaVisible; }
    void SetRy_AramaVisible(bool value);
    // Reads "MainMenu_Macro.ini" of the shortcut folder again.
    Q_INVOKABLE void RefreshData();
    // True starts searching, false stops it.
    Q_INVOKABLE void AramaDurumAyarla(bool AEnable);
    Q_INVOKABLE bool Searching() const { return !AramaDurum; }
    // One step of the search box's width animation (the search-bar timer).
    Q_INVOKABLE void TimerAramaBarTimer();
    Q_INVOKABLE vcl::TTimer* SearchBarTimer() const { return FTimerAramaBar; }
    Q_INVOKABLE TRyPopup* SearchPopup() const { return RyPopupArama; }
    // Fills the hit list for the box's text.
    Q_INVOKABLE void Search();
    // The abbreviation of a menu item (its macro, else the initials of its caption).
    Q_INVOKABLE QString Abbreviation(const vcl::TMenuItem* item) const;
    Q_INVOKABLE rtl::TStringList* MacroList() const { return MainMenu_MacroList.get(); }

    // ---- Painting ----
    // Composes the strip into an image of the client size (what the control shows, before the final line).
    QImage PaintImage();
    Q_INVOKABLE int HotIndex() const { return FHotIdx; }
    // The tab menu built on a right click.
    Q_INVOKABLE vcl::TPopupMenu* TabMenu() const { return FDefPopup; }
    // The tab whose close button is hot or pressed (-1 none).
    Q_INVOKABLE int CloseTabIndex() const { return FTabX; }
    Q_INVOKABLE bool Dragging() const { return FDragging; }
    Q_INVOKABLE int ScrollOffset() const { return ScrollOff; }
    Q_INVOKABLE void SetScrollOffset(int value);

    // ---- Balloon hint ----
    // One tick of the hint timer (every 20 ms).
    Q_INVOKABLE void HintTimerTimer();
    Q_INVOKABLE vcl::TBalloonHint* BalloonHint() const { return BlHint; }
    Q_INVOKABLE vcl::TTimer* HintTimer() const { return FHintTimer; }
    // The clock of the hint wait in milliseconds (a monotonic clock unless a test sets one).
    std::function<qint64()> Clock;
    // One step of the scroll timer (also a wheel step).
    Q_INVOKABLE void ScrollStepTimer();

    vcl::TNotifyEvent OnAddClick;
    TOnTabCloseEvent OnCloseTab;
    TOnCustomDrawEvent OnCustomDraw;
    TOnGetImageIndexEvent OnGetImageIndex;
    vcl::TNotifyEvent OnMouseEnter;
    vcl::TNotifyEvent OnMouseLeave;
    vcl::TNotifyEvent OnTabChange;
    vcl::TKeyEvent OnKeyDown;
    vcl::TKeyEvent OnKeyUp;
    vcl::TMouseEvent OnMouseDown;
    vcl::TMouseEvent OnMouseUp;
    vcl::TMouseMoveEvent OnMouseMove;

    class TFormEventControl : public TFormEventControlBase {
    public:
        TFormEventControl(vcl::TForm* AOwner, TRySmartTabs* AStrip);
        ~TFormEventControl() override;

    private:
        void Activated() override;
        void Shown() override;
        void Closing(vcl::TCloseAction Action) override;
        QPointer<TRySmartTabs> FRySmartTabs;
    };

protected:
    void Loaded() override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TF_SmartTabsF;
    QObject* ImagesObject() const;
    QObject* PopupMenuObject() const { return PopupMenu(); }
    QObject* MainMenuObject() const { return FMainMenu.data(); }
    QObject* AramaBtnEditObject() const { return FAramaBtnEdit; }
    struct TabLine {
        QString Text;
        QPointer<QObject> Object;
        bool HasObject = false;
    };

    void SetAndRepaint(bool& field, bool value);
    void SetTColor(vcl::TColor& field, vcl::TColor value);
    void RebuildBrushes();
    void Changed(); // OnTabChange (not during construction)
    void Repaint() { update(); }
    void RecountPinned();
    void ScrollActiveIntoView(bool resetWhenLast);
    void BringForward(int index);
    void MoveLine(int from, int to);
    void PlaceSearchBox();
    int SearchBoxWidth() const;
    void BuildTabMenu(QPoint globalPos);
    void MouseDown(Qt::MouseButton button, QPoint p);
    void MouseMove(Qt::MouseButtons buttons, QPoint p);
    void MouseUp(Qt::MouseButton button, QPoint p);
    void DragTo(int target);
    // OnKeyDown or OnKeyUp for a key of the strip's own; false when the handler took the key (set it to 0).
    bool KeyEvent(const vcl::TKeyEvent& handler, QKeyEvent* event);
    // The parent whose resizing moves the strip by its anchors.
    void WatchParent();
    // Where the strip is and how large its parent, as the anchors keep them.
    void KeepAnchorBase();
    void ApplyAnchors();
    // Search box handlers.
    void AramaChange();
    void AramaKeyPress(QChar& Key);
    bool FormKeyDown(QKeyEvent* event);
    void ShowHits();
    void RunSelectedHit();
    void SetPlaceholder();
    void SetSearchFontColor(vcl::TColor color);
    // Painting steps.
    void PaintTabs(QImage& img, const QImage& background, const smarttabs::TLayout& l, bool scrolled);
    void PaintTab(QPainter& p, QImage& img, const QImage& background, const smarttabs::TLayout& l, int index, int x,
                  TabState state, bool brushFill);
    void PaintContents(QPainter& p, const smarttabs::TLayout& l, int index, int x, int W, TabState state);
    void RestoreOverlap(QImage& img, const QImage& background, const smarttabs::TLayout& l, int leftTab, int leftX,
                        int leftW, int from, int to);
    void PaintAddButton(QPainter& p, const smarttabs::TLayout& l);
    void PaintScrollArrows(QPainter& p, const smarttabs::TLayout& l);
    QImage TabMask(int W, int H) const;

    // State, in the order of the family's fields where it matters.
    int FActiveTab = 0;
    QImage FBmp;
    bool FButtonDown = false;
    bool FCanDrag = true;
    bool FCloseDown = false;
    bool FCloseHide = false;
    vcl::TColor FColorBackground;
    vcl::TColor FColorBrdActive;
    vcl::TColor FColorBrdHot;
    vcl::TColor FColorBrdInActive;
    vcl::TColor FColorTabActive;
    vcl::TColor FColorTabHot;
    vcl::TColor FColorTabInActive;
    vcl::TColor FColorTxtActive;
    vcl::TColor FColorTxtHot;
    vcl::TColor FColorTxtInActive;
    vcl::TColor FColorOutActive;
    vcl::TColor FColorOutHot;
    vcl::TColor FColorOutInActive;
    vcl::TPopupMenu* FDefPopup;
    bool FDragging = false;
    int FDragOff = 0;
    QPoint FDragPoint{-1, -1};
    int FDragX = 0;
    int FDragTab = -1;
    bool FDragKnown = false;
    bool FGdiPTExt = false;
    bool FHotButton = false;
    bool FHotClose = false;
    int FHotIdx = -1;
    bool FImageHide = false;
    QPointer<TImageList> FImages;
    int FLevelTabActive = 255;
    int FLevelTabHot = 192;
    int FLevelTabInActive = 224;
    bool FOutline = false;
    QString FPinnedStr = QStringLiteral("!");
    bool FShowButton = false;
    mutable int FPinnedTabs = 0;
    int FTabOffset = 0;
    int FTabX = -1;
    std::vector<TabLine> FTabs;
    bool FShowImages = false;
    bool FShowClose = true;
    bool FTransparent = true;
    bool FSeeThruTabs = false;
    vcl::TTimer* ScrollTimer;
    vcl::TColor FCloseBtnColor;
    vcl::TTimer* FHintTimer;
    vcl::TBalloonHint* BlHint;
    int LastHintIndex = -1;
    int OldHintIndex = -1;
    int ShowHintIndex = -1;
    QPoint OldPoint{-1, -1};
    qint64 OldHintTime = 0;
    // Search box.
    vcl::TTimer* FTimerAramaBar = nullptr;
    bool AramaDurum = true;
    TRyPopup* RyPopupArama = nullptr;
    QPointer<vcl::TMainMenu> FMainMenu;
    bool FOldKeyPreview = false;
    bool TabTemizlendi = false;
    std::unique_ptr<rtl::TStringList> MainMenu_MacroList;
    TMyComboEdit* FAramaBtnEdit;
    bool FAramaVisible = true;
    bool FHitsShownOnce = false;
    QPointer<QWidget> FParentForm;
    // Layout state.
    bool InCreate = true;
    bool ScrollLeft = false;
    bool FWasScrollMode = false;
    int ScrollOff = 0;
    QPoint CMP;
    int PopUpTab = -1;
    // Anchors, with the alignment they were set for, and the place and parent size they keep.
    mutable vcl::TAnchors FAnchors = {vcl::akLeft, vcl::akTop};
    mutable vcl::TAlign FAnchorsAlign = vcl::alNone;
    QRect FAnchorRect;
    QSize FAnchorParentSize;
    bool FAnchoring = false;
    QPointer<QWidget> FWatchedParent;
    int FCursor = 0;
    // Brushes and pens, rebuilt when a colour or level changes.
    QColor BrushInActive, BrushHot, BrushActive;
    QPen PenBrdInActive, PenBrdHot, PenBrdActive, PenClose, PenCloseHot;
};

} // namespace controls
