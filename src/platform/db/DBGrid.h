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

#include "platform/db/BookmarkList.h"
#include "platform/db/DBGridColumns.h"
#include "platform/db/DBGridTypes.h"
#include "platform/db/DataSetTypes.h"
#include "platform/vcl/Colors.h"
#include "platform/vcl/Control.h"

#include <QTableView>
#include <functional>
#include <memory>
#include <vector>

namespace db {

class TColumn;
class TDataSet;
class TDataSource;
class TField;

class TDBGrid : public QTableView, public vcl::TControl {
    Q_OBJECT
    VCL_CONTROL_PROPERTIES
    Q_PROPERTY(int Options READ Options WRITE SetOptions)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(int FixedCols READ FixedCols WRITE SetFixedCols)
    Q_PROPERTY(int RowsHeight READ RowsHeight WRITE SetRowsHeight)
    Q_PROPERTY(bool AutoSizeRows READ AutoSizeRows WRITE SetAutoSizeRows)
    Q_PROPERTY(int TitleRowHeight READ TitleRowHeight WRITE SetTitleRowHeight)
    Q_PROPERTY(bool TitleButtons READ TitleButtons WRITE SetTitleButtons)
    Q_PROPERTY(bool TitleButtonAllowMove READ TitleButtonAllowMove WRITE SetTitleButtonAllowMove)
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
    // Height of the title row: the value set once AutoSizeRows is off, else (or with none set) from the font.
    int TitleRowHeight() const;
    void SetTitleRowHeight(int value);
    bool TitleButtons() const { return m_titleButtons; }
    void SetTitleButtons(bool value);
    // With title buttons a title is dragged to move its column only while this is on.
    bool TitleButtonAllowMove() const { return m_titleButtonAllowMove; }
    void SetTitleButtonAllowMove(bool value);
    // The user may move a column by dragging its title: the column sizing option is on, and title buttons (when
    // on) allow it. Fixed columns never move, nor does a column move among them.
    bool ColumnsMovable() const;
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
    // The grid's own cell editor is open.
    bool EditorMode() const { return state() == QAbstractItemView::EditingState; }
    // Closes the grid's own cell editor without storing its text.
    void HideEditor();
    // Closes it storing the text the user changed in it.
    void PostEditor();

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
    // The user dragged the title of column FromIndex to the place of column ToIndex; the default moves it there.
    virtual void ColumnMoved(int FromIndex, int ToIndex);
    // Column FromIndex takes the place of column ToIndex (clamped to the columns); while the columns follow the
    // fields, its field moves too, so that the place is kept when they are made again.
    void MoveColumn(int FromIndex, int ToIndex);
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
    // A key pressed in the grid's own cell editor; true when it goes no further.
    virtual bool EditorKeyPress(QKeyEvent* event) { return false; }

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

    // What an editor cell shows: the record (its data set, place and bookmark), the field and the stored text.
    struct CellSource {
        const TDataSet* dataSet = nullptr;
        int record = -1;
        TBookmark bookmark = 0;
        const TField* field = nullptr;
        QString stored;
        bool operator==(const CellSource&) const = default;
    };
    CellSource SourceOf(const QModelIndex& index) const;
    void ColumnsChanged(bool layout);
    void ApplyColumns();
    void ApplyColumnMoving();
    void SectionMoved(int logical, int oldVisual, int newVisual);
    void ApplyRowHeight();
    bool CellEditable(int column) const;
    // The column edits with a drop-down of its pick list: its button shows by itself, it has lines and it may be
    // written; nullptr otherwise.
    const TColumn* PickListColumn(int column) const;
    void RefreshWindow(bool followCurrent);
    void SyncCurrentIndex();
    int TotalRecords() const;
    int CurrentRecord() const;
    int FullRows(int height) const;
    int FrozenWidth() const;
    bool MoveToRecord(int record);
    bool SetCellText(int row, int column, const QString& text);
    // PostEditor with the rows' window held still until it is done.
    void StoreEditor();
    // The open editor edits the current record, on its row.
    bool EditorOnCurrentRecord() const;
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
    int m_titleRowHeight = 0;
    bool m_autoSizeRows = true;
    bool m_titleButtons = false;
    bool m_titleButtonAllowMove = false;
    bool m_movingSection = false;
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
    bool m_postingEditor = false;
};

} // namespace db
