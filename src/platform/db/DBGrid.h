#pragma once
// The framework's data grid: a table view over a data source that shows a collection of columns, keeps the
// data set's current record as its current row, and reads only the records it shows. The view's rows are a
// window over the records (the first shown record is TopRecord), read on demand through the data set without
// moving it, so opening, painting and scrolling take the same time for ten records as for a million. The
// vertical header is the indicator column; the first FixedCols columns stay in place while the others scroll.
//
// Layout duty: whenever the grid lays out its cells it sends itself WM_OZELISLEMLER with the width and the
// height it is about to use in WParam and LParam; a handler may change them in the message (a grid that keeps
// a strip inside itself takes its height off LParam), and the rows and scroll ranges follow the values as they
// come back. When the first shown cell changes (scrolling either way) it sends the same message with
// WParam = -1 and LParam = -1, once the view has moved. A grid without a handler lays out as without the message.

#include "platform/db/DataSet.h"
#include "platform/vcl/Colors.h"
#include "platform/vcl/Control.h"

#include <QFont>
#include <QPointer>
#include <QSet>
#include <QTableView>
#include <functional>
#include <memory>
#include <vector>

namespace db {

inline constexpr unsigned WM_OZELISLEMLER = 5142;

enum TDBGridOption {
    dgEditing = 0x1,
    dgAlwaysShowEditor = 0x2,
    dgTitles = 0x4,
    dgIndicator = 0x8,
    dgColumnResize = 0x10,
    dgColLines = 0x20,
    dgRowLines = 0x40,
    dgTabs = 0x80,
    dgRowSelect = 0x100,
    dgAlwaysShowSelection = 0x200,
    dgConfirmDelete = 0x400,
    dgCancelOnExit = 0x800,
    dgMultiSelect = 0x1000,
};
using TDBGridOptions = int;
inline constexpr TDBGridOptions DefaultDBGridOptions = dgEditing | dgTitles | dgIndicator | dgColumnResize |
                                                       dgColLines | dgRowLines | dgTabs | dgConfirmDelete |
                                                       dgCancelOnExit;

enum TColumnButtonStyle { cbsAuto, cbsEllipsis, cbsNone };
enum TGridDrawingStyle { gdsClassic, gdsThemed, gdsGradient };
enum TSortMarker { smNone, smDown, smUp };
enum TDBGridColumnsState { csDefault, csCustomized };
enum TGridDrawStateFlag { gdSelected = 0x1, gdFocused = 0x2, gdFixed = 0x4 };
using TGridDrawState = int;

class TDBGrid;
class TDBGridColumns;
class TColumn;

// A font with its colour, as the framework's font object.
struct TGridFont {
    QFont Font;
    vcl::TColor Color = vcl::clWindowText;
};

// The cell parameters event: font and background of a cell about to be painted, with the fields reading the
// painted record. Highlight is true for the focused or selected cells.
using TGetCellParamsEvent =
    std::function<void(QObject* Sender, TField* Field, TGridFont& AFont, vcl::TColor& Background, bool Highlight)>;

class TColumnTitle {
public:
    // The own caption, else the field's display label, else the FieldName.
    QString Caption() const;
    void SetCaption(const QString& value);
    bool CaptionAssigned() const { return m_captionAssigned; }
    const TGridFont& Font() const;
    void SetFont(const TGridFont& value);
    vcl::TColor Color() const { return m_color; }
    void SetColor(vcl::TColor value);
    vcl::TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(vcl::TAlignment value);

private:
    friend class TColumn;
    explicit TColumnTitle(TColumn* column) : m_column(column) {}
    TColumn* m_column;
    QString m_caption;
    bool m_captionAssigned = false;
    mutable TGridFont m_font;
    bool m_fontAssigned = false;
    vcl::TColor m_color = vcl::clBtnFace;
    vcl::TAlignment m_alignment = vcl::taLeftJustify;
};

class TColumn : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString FieldName READ FieldName WRITE SetFieldName)
    Q_PROPERTY(int Index READ Index WRITE SetIndex)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(int DropDownRows READ DropDownRows WRITE SetDropDownRows)
public:
    ~TColumn() override;
    TDBGridColumns* Collection() const { return m_collection; }
    TDBGrid* Grid() const;
    int Index() const;
    void SetIndex(int value);

    const QString& FieldName() const { return m_fieldName; }
    void SetFieldName(const QString& value);
    // The field of that name in the grid's data set; nullptr without one.
    TField* Field() const;

    // Without an own width: the field's display width in average characters (at least the title's width).
    int Width() const;
    void SetWidth(int value);
    bool Visible() const { return m_visible; }
    void SetVisible(bool value);
    vcl::TColor Color() const { return m_color; }
    void SetColor(vcl::TColor value);
    // The own font, else the grid's (the default font).
    const TGridFont& Font() const;
    void SetFont(const TGridFont& value);
    TGridFont DefaultFont() const;
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value);
    TColumnButtonStyle ButtonStyle() const { return m_buttonStyle; }
    void SetButtonStyle(TColumnButtonStyle value) { m_buttonStyle = value; }
    int DropDownRows() const { return m_dropDownRows; }
    void SetDropDownRows(int value) { m_dropDownRows = value; }
    // The own alignment, else right for numeric fields and left for the others.
    vcl::TAlignment Alignment() const;
    void SetAlignment(vcl::TAlignment value);
    QStringList PickList;
    TColumnTitle& Title() { return m_title; }
    const TColumnTitle& Title() const { return m_title; }

    void Assign(const TColumn& source);

private:
    friend class TDBGridColumns;
    friend class TColumnTitle;
    friend class TDBGrid;
    explicit TColumn(TDBGridColumns* collection);
    void Changed(bool layout);

    TDBGridColumns* m_collection;
    QString m_fieldName;
    int m_width = 0;
    bool m_visible = true;
    vcl::TColor m_color = vcl::clWindow;
    mutable TGridFont m_font;
    bool m_fontAssigned = false;
    bool m_readOnly = false;
    TColumnButtonStyle m_buttonStyle = cbsAuto;
    int m_dropDownRows = 7;
    vcl::TAlignment m_alignment = vcl::taLeftJustify;
    bool m_alignmentAssigned = false;
    TColumnTitle m_title;
};

// The grid's columns. While the state is csDefault the grid makes one column per visible field each time the
// fields change; adding or changing a column makes the state csCustomized.
class TDBGridColumns {
public:
    explicit TDBGridColumns(TDBGrid* grid) : m_grid(grid) {}
    ~TDBGridColumns();
    TDBGridColumns(const TDBGridColumns&) = delete;
    TDBGridColumns& operator=(const TDBGridColumns&) = delete;

    TDBGrid* Grid() const { return m_grid; }
    int Count() const { return int(m_items.size()); }
    TColumn* Items(int index) const { return m_items.at(size_t(index)); }
    TColumn* operator[](int index) const { return Items(index); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }
    int IndexOf(const TColumn* column) const;
    TColumn* Add();
    TColumn* Insert(int index);
    void Delete(int index);
    void Clear();
    // Moves a column to another position (clamped to the collection).
    void Move(int from, int to);
    // Copies the columns of another grid.
    void Assign(const TDBGridColumns& source);
    // One column per visible field of the data set; the state stays as it is.
    void RebuildColumns();
    TDBGridColumnsState State() const { return m_state; }
    void SetState(TDBGridColumnsState value);

    // Changes inside an update bracket reach the grid once, at its end.
    void BeginUpdate() { ++m_updateCount; }
    void EndUpdate();
    int UpdateCount() const { return m_updateCount; }

private:
    friend class TColumn;
    friend class TDBGrid;
    void Changed(bool layout);
    TDBGrid* m_grid;
    std::vector<TColumn*> m_items;
    TDBGridColumnsState m_state = csDefault;
    int m_updateCount = 0;
    bool m_pendingLayout = false;
    bool m_pendingPaint = false;
};

// Bookmarks of the rows marked under dgMultiSelect, in the order they were marked.
class TBookmarkList {
public:
    int Count() const { return int(m_items.size()); }
    TBookmark Items(int index) const { return m_items.at(size_t(index)); }
    bool Contains(TBookmark bm) const { return m_set.contains(bm); }
    // The current record is marked.
    bool CurrentRowSelected() const;
    void SetCurrentRowSelected(bool value);
    void Clear();

private:
    friend class TDBGrid;
    explicit TBookmarkList(TDBGrid* grid) : m_grid(grid) {}
    void Toggle(TBookmark bm);
    TDBGrid* m_grid;
    std::vector<TBookmark> m_items;
    QSet<TBookmark> m_set;
};

class TDBGrid : public QTableView, public vcl::TControl {
    Q_OBJECT
    VCL_CONTROL_PROPERTIES
    Q_PROPERTY(int Options READ Options WRITE SetOptions)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(int FixedCols READ FixedCols WRITE SetFixedCols)
    Q_PROPERTY(int RowsHeight READ RowsHeight WRITE SetRowsHeight)
    Q_PROPERTY(bool AutoSizeRows READ AutoSizeRows WRITE SetAutoSizeRows)
    Q_PROPERTY(bool TitleButtons READ TitleButtons WRITE SetTitleButtons)
    Q_PROPERTY(int SelectedIndex READ SelectedIndex WRITE SetSelectedIndex)
public:
    explicit TDBGrid(vcl::TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TDBGrid() override;

    TDataSource* DataSource() const;
    virtual void SetDataSource(TDataSource* value);
    // The data source's data set; nullptr without one.
    TDataSet* DataSet() const;
    TDBGridColumns& Columns() { return *m_columns; }
    const TDBGridColumns& Columns() const { return *m_columns; }

    TDBGridOptions Options() const { return m_options; }
    void SetOptions(TDBGridOptions value);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value);
    int FixedCols() const { return m_fixedCols; }
    virtual void SetFixedCols(int value);
    TGridDrawingStyle DrawingStyle() const { return m_drawingStyle; }
    void SetDrawingStyle(TGridDrawingStyle value);
    // Height of the data rows: from the font while AutoSizeRows, else the value set.
    int RowsHeight() const;
    void SetRowsHeight(int value);
    bool AutoSizeRows() const { return m_autoSizeRows; }
    void SetAutoSizeRows(bool value);
    bool TitleButtons() const { return m_titleButtons; }
    void SetTitleButtons(bool value) { m_titleButtons = value; }
    TSortMarker SortMarker() const { return m_sortMarker; }
    void SetSortMarker(TSortMarker value);
    // FieldName of the column that shows the sort marker.
    QString SortedField() const { return m_sortedField; }
    void SetSortedField(const QString& value);

    // The selected column (its index in Columns; -1 without columns), field and column.
    int SelectedIndex() const { return m_selectedIndex; }
    void SetSelectedIndex(int value);
    TField* SelectedField() const;
    TColumn* SelectedColumn() const;
    TBookmarkList& SelectedRows() { return m_selectedRows; }

    // 1 with the indicator column, 0 without.
    int IndicatorOffset() const { return (m_options & dgIndicator) ? 1 : 0; }
    // Grid column of the first scrollable column shown at the left (columns counted with the indicator).
    int LeftCol() const;
    // Record index (0-based, in view order) shown in the first data row.
    int TopRecord() const { return m_top; }
    // Data rows that fit the rows' area entirely (at least 1).
    int VisibleRowCount() const;
    // Rows the view shows (the last one may be cut).
    int ShownRowCount() const { return m_rows; }
    // Record index of a view row; -1 outside.
    int RecordOfRow(int row) const;
    // Where a column's cells start and how wide they are, in the grid's own coordinates; false when the
    // column is hidden or scrolled out of sight.
    bool ColumnSpan(int column, int* x, int* width) const;
    // The area the rows are painted in, in the grid's own coordinates.
    QRect RowsRect() const;

    // Repaints every shown cell (the framework's Invalidate).
    void Invalidate();

    TGetCellParamsEvent OnGetCellParams;
    std::function<void(QObject* Sender, int ACol, TField* Field)> OnTitleBtnClick;
    std::function<void(QObject* Sender, QPainter* Canvas, const QRect& Rect, int DataCol, TColumn* Column,
                       TGridDrawState State)>
        OnDrawColumnCell;
    vcl::TNotifyEvent OnColEnter;
    vcl::TNotifyEvent OnColExit;

protected:
    // The framework's virtual steps, under their names; descendants call the inherited step.
    // The columns or the fields changed: the cells are laid out anew.
    virtual void LayoutChanged();
    // The data set was opened (true) or closed (false).
    virtual void LinkActive(bool Value);
    // Asked before a cell is edited.
    virtual bool CanEditCell(TField* Field);
    // A click on a column title; the default runs OnTitleBtnClick when TitleButtons is on.
    virtual void TitleClick(int ACol, TField* AField);
    virtual void ColEnter();
    virtual void ColExit();
    // Fills the cell parameters; the default gives highlighted cells the highlight colours, then runs
    // OnGetCellParams.
    virtual void GetCellParams(TField* Field, TGridFont& AFont, vcl::TColor& Background, bool Highlight);
    // Runs after a data cell has been painted.
    virtual void DrawColumnCell(QPainter* Canvas, const QRect& Rect, int DataCol, TColumn* Column,
                                TGridDrawState State);

    // The data set's event as the grid's data link hears it.
    virtual void DataEvent(TDataEvent event);

    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void AlignChildren() override;

private:
    class Link;
    class Model;
    class Delegate;
    class Indicator;
    class FrozenView;
    friend class TDBGridColumns;
    friend class TColumn;
    friend class TBookmarkList;

    void ColumnsChanged(bool layout);
    void ApplyColumns();
    void ApplyRowHeight();
    bool CellEditable(int column) const;
    void RefreshWindow(bool followCurrent);
    void SyncCurrentIndex();
    int TotalRecords() const;
    int CurrentRecord() const;
    int FullRows(int height) const;
    int FrozenWidth() const;
    bool MoveToRecord(int record);
    bool SetCellText(int row, int column, const QString& text);
    void PaintCell(QPainter* painter, const QRect& rect, int row, int column, bool selected, bool focused);
    void SendTopLeftChanged();
    void AlignLeftColumn();
    int HorizontalRangeMax(int width) const;

    std::unique_ptr<Link> m_link;
    Model* m_model = nullptr;
    Delegate* m_delegate = nullptr;
    Indicator* m_indicator = nullptr;
    FrozenView* m_frozen = nullptr;
    std::unique_ptr<TDBGridColumns> m_columns;
    TBookmarkList m_selectedRows;
    TDBGridOptions m_options = DefaultDBGridOptions;
    bool m_readOnly = false;
    int m_fixedCols = 0;
    TGridDrawingStyle m_drawingStyle = gdsThemed;
    int m_rowsHeight = 0;
    bool m_autoSizeRows = true;
    bool m_titleButtons = false;
    TSortMarker m_sortMarker = smNone;
    QString m_sortedField;
    int m_selectedIndex = -1;
    int m_top = 0;
    int m_rows = 0;
    int m_rowsAreaHeight = 0;
    bool m_wasActive = false;
    bool m_inGeometries = false;
    bool m_syncing = false;
    bool m_applyingColumns = false;
    bool m_settingScroll = false;
};

} // namespace db
