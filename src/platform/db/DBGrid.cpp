/*
 * Shows a data set in a table view that holds just the window of rows on screen: m_top is the
 * record of the first row. Data-set events arrive through Link at DataEvent, which rebuilds the
 * layout or calls RefreshWindow; the user's moves go the other way, through moveCursor,
 * currentChanged and the scroll bar. A layout runs ApplyColumns, updateGeometries and
 * RefreshWindow in that order. An open editor's text is stored before the rows move under it.
 * Flags such as m_syncing, m_settingScroll and m_postingEditor keep these paths from answering
 * their own changes.
 */
#include "platform/db/DBGrid.h"
#include "platform/db/Column.h"
#include "platform/db/DataLink.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/FieldDataLink.h"

#include "platform/db/Fields.h"

#include "platform/vcl/Guard.h"
#include "platform/vcl/Messages.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cmath>

namespace db {

namespace {

// Width of the indicator column (the vertical header), its grid line included.
constexpr int kIndicatorWidth = 12;

} // namespace

// ---- the grid's parts ----

class TDBGrid::Link : public TDataLink {
public:
    explicit Link(TDBGrid* grid) : m_grid(grid) {}
    // The event's argument is dropped: DataEvent works from the kind of event and the data set's
    // present state.
    void DataEvent(TDataEvent event, qintptr) override { m_grid->DataEvent(event); }

private:
    TDBGrid* m_grid;
};

// The window of rows over the records: one model row per shown record, one model column per grid column.
class TDBGrid::Model : public QAbstractTableModel {
public:
    explicit Model(TDBGrid* grid) : QAbstractTableModel(grid), m_grid(grid) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(m_fields.size());
    }

    TField* FieldOf(int column) const {
        // Gives nullptr for a column out of range and, because m_fields holds QPointers, also for
        // a field destroyed since RefreshFields ran.
        return column >= 0 && column < int(m_fields.size()) ? m_fields[size_t(column)].data() : nullptr;
    }

    // Runs `fn` with the fields reading the record of a view row.
    void ReadRow(int row, const std::function<void()>& fn) const {
        TDataSet* ds = m_grid->DataSet();
        if (!ds || !ds->Active()) return;
        // A record being inserted takes a place in the view but none among the stored records, so
        // the rows after it read one record lower. With m_top 10 and an insert position of 12, row
        // 1 reads record 11, row 2 runs fn on the fields as they stand, and row 3 (13) reads
        // record 12.
        int rec = m_grid->m_top + row;
        const int ins = ds->InsertPosition();
        if (ins >= 0) {
            if (rec == ins) {
                fn();
                return;
            }
            if (rec > ins) --rec;
        }
        // A row with no record behind it does not run fn, so callers must give their results a
        // default beforehand.
        if (rec < 0 || rec >= ds->RecordCount()) return;
        ds->ReadRecord(rec, fn);
    }

    QString CellText(int row, int column) const {
        TField* f = FieldOf(column);
        QString text;
        if (!f) return text;
        // A field whose text raises shows as an empty cell; the exception must not travel out
        // through the view that asked for the data.
        try {
            ReadRow(row, [&] { text = f->DisplayText(); });
        } catch (const std::exception&) {
            text.clear();
        }
        return text;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        // m_grid is null after Detach, and the model then answers with empty values while the
        // views are being torn down.
        if (!index.isValid() || !m_grid) return QVariant();
        switch (role) {
        case Qt::DisplayRole:
            return CellText(index.row(), index.column());
        case Qt::EditRole: {
            // The edit text is Text(), not the DisplayText() shown in the cell. The editor is
            // filled with it, and SourceOf keeps it as the stored text that typed text is later
            // compared with.
            TField* f = FieldOf(index.column());
            QString text;
            if (f) {
                try {
                    ReadRow(index.row(), [&] { text = f->Text(); });
                } catch (const std::exception&) {
                    text.clear();
                }
            }
            return text;
        }
        case Qt::TextAlignmentRole: {
            const TColumn* c = m_grid->m_columns->Items(index.column());
            const vcl::TAlignment a = c->Alignment();
            return int((a == vcl::taRightJustify ? Qt::AlignRight
                        : a == vcl::taCenter     ? Qt::AlignHCenter
                                                 : Qt::AlignLeft) |
                       Qt::AlignVCenter);
        }
        default:
            return QVariant();
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (!m_grid || orientation != Qt::Horizontal || section < 0 || section >= m_grid->m_columns->Count())
            return QVariant();
        const TColumnTitle& t = m_grid->m_columns->Items(section)->Title();
        switch (role) {
        case Qt::DisplayRole:
            return t.Caption();
        case Qt::FontRole:
            return t.Font().Font;
        case Qt::ForegroundRole:
            return vcl::ColorFromTColor(t.Font().Color);
        case Qt::BackgroundRole:
            // The default title colour is passed on as no colour, which leaves the background to
            // the header's own style.
            return t.Color() == vcl::clBtnFace ? QVariant() : QVariant(vcl::ColorFromTColor(t.Color()));
        case Qt::TextAlignmentRole:
            return int((t.Alignment() == vcl::taRightJustify ? Qt::AlignRight
                        : t.Alignment() == vcl::taCenter     ? Qt::AlignHCenter
                                                             : Qt::AlignLeft) |
                       Qt::AlignVCenter);
        default:
            return QVariant();
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags fl = QAbstractTableModel::flags(index);
        // Worked out on each request, so a cell's editability follows the data set's state without
        // the model being told.
        if (index.isValid() && m_grid && m_grid->CellEditable(index.column())) fl |= Qt::ItemIsEditable;
        return fl;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole || !index.isValid() || !m_grid) return false;
        // No dataChanged is emitted here; the shown rows are refreshed through the grid's
        // DataEvent and RefreshWindow.
        return m_grid->SetCellText(index.row(), index.column(), value.toString());
    }

    // The grid is going: its views, which outlive it a little, ask nothing more of it.
    void Detach() { m_grid = nullptr; }

    // The columns changed: the view learns the new column count.
    void ResetColumns() {
        // A reset makes the view drop its current index and any open editor, which is why
        // ApplyColumns asks for it just when FieldsMatchColumns fails. RefreshFields belongs
        // between the two calls, since the column count is the size of m_fields.
        beginResetModel();
        RefreshFields();
        endResetModel();
    }

    void RefreshFields() {
        m_fields.clear();
        for (TColumn* c : *m_grid->m_columns)
            m_fields.emplace_back(c->Field());
    }

    bool FieldsMatchColumns() const {
        // Compares field pointers, not names: a field destroyed and made again under the same name
        // counts as a mismatch, because its old QPointer is null.
        if (int(m_fields.size()) != m_grid->m_columns->Count()) return false;
        for (size_t i = 0; i < m_fields.size(); ++i)
            if (m_fields[i].data() != m_grid->m_columns->Items(int(i))->Field()) return false;
        return true;
    }

    void SetRows(int rows) {
        // Rows are added and taken off at the end, so the indexes of the rows that stay, and an
        // editor open on one of them, survive. Going from 20 rows to 18 removes rows 18 and 19.
        // What the remaining rows show may still have changed; RowsChanged announces that
        // separately.
        if (rows == m_rows) return;
        if (rows > m_rows) {
            beginInsertRows(QModelIndex(), m_rows, rows - 1);
            m_rows = rows;
            endInsertRows();
        } else {
            beginRemoveRows(QModelIndex(), rows, m_rows - 1);
            m_rows = rows;
            endRemoveRows();
        }
    }
    int Rows() const { return m_rows; }

    void RowsChanged() {
        // Without rows or columns there is no valid corner index to announce.
        if (m_rows > 0 && !m_fields.empty())
            Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, int(m_fields.size()) - 1));
    }

private:
    TDBGrid* m_grid;
    std::vector<QPointer<TField>> m_fields;
    int m_rows = 0;
};

// The editor of a column with a pick list: the cell's text with a drop-down of the list's lines, DropDownRows of
// them shown at a time. Alt+Down or Alt+Up opens it on the line of the cell's text and, open, closes it taking the
// highlighted line as Enter does; the arrow keys without Alt, the page keys and the wheel belong to the grid, as in
// every cell.
class PickListEdit : public QComboBox {
public:
    PickListEdit(QWidget* parent, const QStringList& lines, int rows) : QComboBox(parent) {
        setEditable(true);
        // Enter in the text does not add the typed line to the list.
        setInsertPolicy(QComboBox::NoInsert);
        setCompleter(nullptr); // a typed text stays as typed
        setFrame(false);
        addItems(lines);
        // A DropDownRows of 0 or less still shows one line.
        setMaxVisibleItems(std::max(1, rows));
        // While the list is open it receives the keys, so Alt with an arrow has to be caught on
        // the view and not in keyPressEvent.
        view()->installEventFilter(this);
    }
    void showPopup() override {
        // The match is exact and case-sensitive. A text that is not among the lines leaves the
        // list without a highlighted line, and the event filter then closes it without picking
        // one.
        const int line = findText(currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
        QComboBox::showPopup();
        view()->setCurrentIndex(line >= 0 ? model()->index(line, modelColumn()) : QModelIndex());
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (event->modifiers() & Qt::AltModifier) {
                showPopup();
                return;
            }
            [[fallthrough]];
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // An ignored key is passed on to the parent widget, which is how it gets back to the
            // grid.
            event->ignore();
            return;
        default:
            QComboBox::keyPressEvent(event);
        }
    }
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == view() && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) && (key->modifiers() & Qt::AltModifier)) {
                if (view()->currentIndex().isValid()) {
                    // The sent key passes through this same filter, but being Return it fails the
                    // test above and goes on to the base class.
                    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                    QCoreApplication::sendEvent(view(), &enter); // the list's own pick
                } else {
                    hidePopup();
                }
                return true;
            }
        }
        return QComboBox::eventFilter(watched, event);
    }
};

class TDBGrid::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(TDBGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        // PickListColumn gives nullptr unless the column has a list that may be used. Qt then
        // makes the editor from the type of the edit value, a string here, which gives a line
        // edit.
        const TColumn* column = m_grid->PickListColumn(index.column());
        if (!column) return QStyledItemDelegate::createEditor(parent, option, index);
        auto* editor = new PickListEdit(parent, column->PickList, column->DropDownRows());
        // A picked line goes to the field at once; the cell stays open.
        auto* self = const_cast<Delegate*>(this);
        // The signal fires when the user picks a line, not when the text is set by code. The
        // delegate is the connection's context, so the connection ends with it; the cast is needed
        // because createEditor is const and the signal is not.
        connect(editor, &QComboBox::activated, self, [self, editor] { Q_EMIT self->commitData(editor); });
        return editor;
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The style's own cell painting is left out altogether: PaintCell fills, writes and frames
        // the cell for the grid and for the fixed columns alike.
        const bool selected = option.state & QStyle::State_Selected;
        const bool focused = option.state & QStyle::State_HasFocus;
        m_grid->PaintCell(painter, option.rect, index.row(), index.column(), selected, focused);
    }
    // The views fill every open editor again whenever the shown rows are refreshed (a resize, a repaint, any
    // data-set event). An editor keeps what the user typed as long as its cell shows the record and the stored
    // text it was filled with; a changed record or value fills it again.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        // The source is taken before the comparison and kept after filling, so PostEditor can
        // later compare the typed text with what the editor really started from.
        const CellSource now = m_grid->SourceOf(index);
        if (editor == m_filled && now == m_source) return;
        QStyledItemDelegate::setEditorData(editor, index);
        // Typing replaces the text, as in a plain cell.
        if (auto* box = qobject_cast<QComboBox*>(editor)) box->lineEdit()->selectAll();
        m_filled = editor;
        m_source = now;
    }
    // What `editor` was last filled with; nullptr for an editor this delegate did not fill last.
    const CellSource* SourceOfEditor(const QWidget* editor) const {
        // The null test matters: m_filled is null once its editor is deleted, and a null argument
        // would otherwise match it and get the old source.
        return editor && editor == m_filled ? &m_source : nullptr;
    }

protected:
    bool eventFilter(QObject* editor, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // The grid sees the key first, then the check against the field, and last Qt's own
            // handling of keys such as Enter, Tab and Escape. If EditorKeyPress does not get as
            // far as returning, taken stays false and the key goes on.
            bool taken = false;
            vcl::Guarded([&] { taken = m_grid->EditorKeyPress(key); });
            // A character the cell's field cannot hold does not go in.
            if (taken || RefuseTypedKey(m_grid->SelectedField(), key)) return true;
        }
        return QStyledItemDelegate::eventFilter(editor, event);
    }

private:
    TDBGrid* m_grid;
    // A QPointer, so that a new editor created at a deleted one's address is not taken for one
    // already filled. Both members are mutable because setEditorData is const.
    mutable QPointer<QWidget> m_filled;
    mutable CellSource m_source;
};

// The indicator column: a mark on the current record's row (an arrow while browsing, a bar while editing, a
// star while inserting).
class TDBGrid::Indicator : public QHeaderView {
public:
    explicit Indicator(TDBGrid* grid) : QHeaderView(Qt::Vertical, grid), m_grid(grid) {
        setSectionResizeMode(QHeaderView::Fixed);
        // The style's default minimum could be taller than a small RowsHeight and would then push
        // the rows apart.
        setMinimumSectionSize(1);
        setFixedWidth(kIndicatorWidth);
        setHighlightSections(false);
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        TDataSet* ds = m_grid->DataSet();
        // Both sides count a record being inserted as a place of its own, so the star lands on the
        // new row.
        if (!ds || !ds->Active() || m_grid->RecordOfRow(logicalIndex) != m_grid->CurrentRecord()) return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(palette().color(QPalette::ButtonText));
        painter->setBrush(palette().color(QPalette::ButtonText));
        const QPointF c = QRectF(rect).center();
        switch (ds->State()) {
        case dsEdit:
            painter->drawLine(QPointF(c.x(), c.y() - 4), QPointF(c.x(), c.y() + 4));
            break;
        case dsInsert:
            painter->drawText(rect, Qt::AlignCenter, QStringLiteral("*"));
            break;
        default: {
            const QPointF tri[3] = {{c.x() - 2, c.y() - 4}, {c.x() + 2.5, c.y()}, {c.x() - 2, c.y() + 4}};
            painter->drawPolygon(tri, 3);
            break;
        }
        }
        painter->restore();
    }

private:
    TDBGrid* m_grid;
};

// The fixed columns: a view beside the indicator that shows the first FixedCols columns and never scrolls
// sideways. It shares the grid's rows; a click in it moves to the clicked record.
class TDBGrid::FrozenView : public QTableView {
public:
    explicit FrozenView(TDBGrid* grid) : QTableView(grid), m_grid(grid) {
        // The keyboard focus stays with the grid, which handles the keys for the fixed columns
        // too.
        setFocusPolicy(Qt::NoFocus);
        verticalHeader()->hide();
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        verticalHeader()->setMinimumSectionSize(1);
        horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        horizontalHeader()->setHighlightSections(false);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFrameShape(QFrame::NoFrame);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setCornerButtonEnabled(false);
        hide();
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        const QModelIndex index = indexAt(event->position().toPoint());
        // The base class is not called, so the press does not touch the selection shared with the
        // grid; MoveToRecord moves the data set and sets the current cell from it.
        if (index.isValid()) m_grid->MoveToRecord(m_grid->RecordOfRow(index.row()));
        event->accept();
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
    // The selection model is shared, so a new current cell asks this view to scroll as well. Doing
    // nothing keeps the fixed columns where they are.
    void scrollTo(const QModelIndex&, ScrollHint) override {}

private:
    TDBGrid* m_grid;
};

// ---- the grid ----

TDBGrid::TDBGrid(vcl::TComponent* AOwner, QWidget* parent)
    : QTableView(nullptr), TControl(this, AOwner, parent), m_link(std::make_unique<Link>(this)),
      m_columns(std::make_unique<TDBGridColumns>(this)), m_selectedRows(this) {
    // These are children of the grid and are deleted by Qt after the grid's own destructor has
    // run.
    m_model = new Model(this);
    m_delegate = new Delegate(this);
    m_frozen = new FrozenView(this);
    m_indicator = new Indicator(this);
    setVerticalHeader(m_indicator);
    setModel(m_model);
    setItemDelegate(m_delegate);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    setTabKeyNavigation(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Keeps the style's minimum from widening a narrow column behind the back of Column.Width.
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    m_frozen->setModel(m_model);
    m_frozen->setItemDelegate(m_delegate);
    // The fixed columns never edit: the editors' signals are the grid's alone.
    disconnect(m_delegate, &QAbstractItemDelegate::commitData, m_frozen, nullptr);
    disconnect(m_delegate, &QAbstractItemDelegate::closeEditor, m_frozen, nullptr);
    // With one selection model the current cell and a selected row are the same in both views.
    m_frozen->setSelectionModel(selectionModel());

    auto widthChanged = [this](QHeaderView* header) {
        return [this, header](int logical, int, int newSize) {
            // Sizes set by ApplyColumns come through here too. Taking them over would turn widths
            // worked out from the field into own widths of the columns.
            if (m_applyingColumns || logical < 0 || logical >= m_columns->Count()) return;
            // Hiding a section reports a size of 0, which must not become the column's width.
            if (header->isSectionHidden(logical)) return;
            TColumn* c = m_columns->Items(logical);
            // A section is one pixel wider than its column, for the grid line: dragging it to 81
            // gives a Width of 80. The member is written directly and LayoutChanged called here,
            // without going through the collection.
            c->m_width = std::max(1, newSize - 1);
            LayoutChanged();
        };
    };
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, widthChanged(horizontalHeader()));
    connect(m_frozen->horizontalHeader(), &QHeaderView::sectionResized, this,
            widthChanged(m_frozen->horizontalHeader()));
    auto titleClicked = [this](int logical) {
        if (logical < 0 || logical >= m_columns->Count()) return;
        vcl::Guarded([&] { TitleClick(logical, m_model->FieldOf(logical)); });
    };
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, titleClicked);
    connect(m_frozen->horizontalHeader(), &QHeaderView::sectionClicked, this, titleClicked);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &TDBGrid::SectionMoved);
    // A title pressed where it may be dragged ends the cell's editing first: the cells are laid out again.
    connect(horizontalHeader(), &QHeaderView::sectionPressed, this, [this] {
        if (ColumnsMovable()) PostEditor();
    });
    // Run once all parts exist, since both read and set the headers of the finished grid.
    ApplyColumnMoving();
    ApplyRowHeight();
}

TDBGrid::~TDBGrid() {
    // The link is cut first, so no further data event reaches a grid that is going. Detach comes
    // next because the model lives on as a child until the QObject base is destroyed, after the
    // grid's own members.
    m_link->SetDataSource(nullptr);
    m_model->Detach();
    Destroying();
}

TDataSource* TDBGrid::DataSource() const {
    return m_link->DataSource();
}

void TDBGrid::SetDataSource(TDataSource* value) {
    if (value == DataSource()) return;
    m_link->SetDataSource(value);
    // Bookmarks of the former data set mean nothing in the new one. They are dropped without the
    // repaint of Clear, because the event below refreshes the rows anyway.
    m_selectedRows.m_items.clear();
    m_selectedRows.m_set.clear();
    // A change of source is treated as a change of the data set, which rebuilds the columns, the
    // layout and the window in one go.
    DataEvent(deDataSetChange);
}

TDataSet* TDBGrid::DataSet() const {
    return m_link->DataSet();
}

void TDBGrid::SetOptions(TDBGridOptions value) {
    if (value == m_options) return;
    m_options = value;
    // Without multi-selection there is no way to unmark a row, so old marks must not stay behind.
    if (!(m_options & dgMultiSelect)) m_selectedRows.Clear();
    horizontalHeader()->setVisible(m_options & dgTitles);
    m_frozen->horizontalHeader()->setVisible(m_options & dgTitles);
    m_indicator->setVisible(m_options & dgIndicator);
    setShowGrid(m_options & (dgColLines | dgRowLines));
    setSelectionBehavior((m_options & dgRowSelect) ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    horizontalHeader()->setSectionResizeMode((m_options & dgColumnResize) ? QHeaderView::Interactive
                                                                          : QHeaderView::Fixed);
    ApplyColumnMoving();
    updateGeometries();
    Invalidate();
}

void TDBGrid::SetTitleButtons(bool value) {
    m_titleButtons = value;
    ApplyColumnMoving();
}

void TDBGrid::SetTitleButtonAllowMove(bool value) {
    m_titleButtonAllowMove = value;
    ApplyColumnMoving();
}

bool TDBGrid::ColumnsMovable() const {
    // Dragging a title needs dgColumnResize; where titles act as buttons it needs
    // TitleButtonAllowMove as well. SetOptions, SetTitleButtons and SetTitleButtonAllowMove each
    // call ApplyColumnMoving after changing one of the three.
    return (m_options & dgColumnResize) && (!m_titleButtons || m_titleButtonAllowMove);
}

void TDBGrid::ApplyColumnMoving() {
    horizontalHeader()->setSectionsMovable(ColumnsMovable());
}

void TDBGrid::SetReadOnly(bool value) {
    m_readOnly = value;
    Invalidate();
}

void TDBGrid::SetFixedCols(int value) {
    value = std::max(0, value);
    if (value == m_fixedCols) return;
    m_fixedCols = value;
    LayoutChanged();
}

void TDBGrid::SetDrawingStyle(TGridDrawingStyle value) {
    m_drawingStyle = value;
    Invalidate();
}

int TDBGrid::RowsHeight() const {
    // A set height counts while automatic sizing is off. Otherwise it comes from the font: a font
    // 16 high gives rows of 19, and with the grid line a section of 20.
    if (!m_autoSizeRows && m_rowsHeight > 0) return m_rowsHeight;
    return QFontMetrics(font()).height() + 3;
}

void TDBGrid::SetRowsHeight(int value) {
    if (value <= 0) return;
    // Stored even while rows size themselves; it then takes effect once SetAutoSizeRows(false) is
    // called.
    m_rowsHeight = value;
    ApplyRowHeight();
}

void TDBGrid::SetAutoSizeRows(bool value) {
    m_autoSizeRows = value;
    // Switching automatic sizing off with no height set keeps the font's present height, so a
    // later font change no longer alters the rows.
    if (!value && m_rowsHeight <= 0) m_rowsHeight = RowsHeight();
    ApplyRowHeight();
}

int TDBGrid::TitleRowHeight() const {
    if (!m_autoSizeRows && m_titleRowHeight > 0) return m_titleRowHeight;
    const QHeaderView* hh = horizontalHeader();
    // One pixel is taken off for the line under the title; updateGeometries adds it again when it
    // places the header.
    return std::max(1, std::clamp(hh->sizeHint().height(), hh->minimumHeight(), hh->maximumHeight()) - 1);
}

void TDBGrid::SetTitleRowHeight(int value) {
    if (value <= 0) return;
    m_titleRowHeight = value;
    updateGeometries();
}

void TDBGrid::ApplyRowHeight() {
    const int section = RowsHeight() + 1;
    // Both views need the same section size, or the fixed columns would no longer line up with the
    // rows beside them.
    for (QHeaderView* h : {verticalHeader(), m_frozen->verticalHeader()}) {
        h->setMinimumSectionSize(1);
        h->setDefaultSectionSize(section);
    }
    updateGeometries();
    RefreshWindow(true);
}

void TDBGrid::SetSortMarker(TSortMarker value) {
    m_sortMarker = value;
    ApplyColumns();
}

void TDBGrid::SetSortedField(const QString& value) {
    m_sortedField = value;
    ApplyColumns();
}

void TDBGrid::SetSelectedIndex(int value) {
    if (value < 0 || value >= m_columns->Count() || value == m_selectedIndex) return;
    // ColExit still sees the old SelectedIndex and ColEnter the new one. SyncCurrentIndex in
    // between moves the view's cell under m_syncing, so currentChanged does not raise the two
    // events again.
    vcl::Guarded([this] { ColExit(); });
    m_selectedIndex = value;
    SyncCurrentIndex();
    vcl::Guarded([this] { ColEnter(); });
}

TField* TDBGrid::SelectedField() const {
    return m_selectedIndex >= 0 ? m_model->FieldOf(m_selectedIndex) : nullptr;
}

TColumn* TDBGrid::SelectedColumn() const {
    return m_selectedIndex >= 0 && m_selectedIndex < m_columns->Count() ? m_columns->Items(m_selectedIndex) : nullptr;
}

int TDBGrid::LeftCol() const {
    // The scroll position counts the shown scrollable columns that are scrolled past.
    const QHeaderView* h = horizontalHeader();
    // With column 0 fixed, and so hidden in this header, and a scroll position of 2, columns 1 and
    // 2 are counted off and column 3 is the answer. When nothing is left to count, the result is
    // one past the last column.
    int skip = horizontalScrollBar()->value();
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (!h->isSectionHidden(logical) && skip-- == 0) return IndicatorOffset() + logical;
    }
    return IndicatorOffset() + m_columns->Count();
}

int TDBGrid::FullRows(int height) const {
    // Rows cut off at the bottom do not count: a height of 105 with rows of 19 plus a line gives
    // 105 / 20 = 5. At least 1 is returned, so a page move has a step even in a grid too low for
    // one row.
    return std::max(1, height / (RowsHeight() + 1));
}

int TDBGrid::VisibleRowCount() const {
    return FullRows(m_rowsAreaHeight);
}

int TDBGrid::RecordOfRow(int row) const {
    // The result is a place in the view, which counts a record being inserted; ReadRow turns it
    // into a stored record's number. Rows outside the window give -1.
    return row >= 0 && row < m_model->Rows() ? m_top + row : -1;
}

TDBGrid::CellSource TDBGrid::SourceOf(const QModelIndex& index) const {
    CellSource source;
    source.dataSet = DataSet();
    source.record = RecordOfRow(index.row());
    source.field = m_model->FieldOf(index.column());
    try {
        // The data set may be null here: ReadRow then returns without running the lambda. The
        // bookmark is read inside ReadRow so that it belongs to the row's record and not to the
        // current one; 0 stands for a record that could not be told.
        m_model->ReadRow(index.row(), [&] { source.bookmark = source.dataSet->GetBookmark(); });
    } catch (const std::exception&) {
        source.bookmark = 0;
    }
    source.stored = m_model->data(index, Qt::EditRole).toString();
    return source;
}

int TDBGrid::TotalRecords() const {
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active()) return 0;
    // A record being inserted is not in RecordCount yet but needs a row of its own.
    return ds->RecordCount() + (ds->State() == dsInsert ? 1 : 0);
}

int TDBGrid::CurrentRecord() const {
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active()) return -1;
    if (ds->State() == dsInsert) return ds->InsertPosition();
    // RecNo counts from 1 and the rows from 0, so RecNo 5 is record 4, and RecNo 0 gives -1 for no
    // current record.
    return std::max(-1, ds->RecNo() - 1);
}

int TDBGrid::FrozenWidth() const {
    int w = 0;
    for (int i = 0; i < std::min(m_fixedCols, m_columns->Count()); ++i)
        if (m_columns->Items(i)->Visible()) w += m_columns->Items(i)->Width() + 1;
    return w;
}

bool TDBGrid::ColumnSpan(int column, int* x, int* width) const {
    if (column < 0 || column >= m_columns->Count() || !m_columns->Items(column)->Visible()) return false;
    const QRect cr = contentsRect();
    const int indicator = m_indicator->isHidden() ? 0 : kIndicatorWidth;
    int pos = 0;
    if (column < m_fixedCols) {
        // Positions are in the grid's own coordinates, and the fixed columns are measured in their
        // own view because they are hidden in the main header.
        pos = cr.left() + indicator + m_frozen->columnViewportPosition(column);
    } else {
        const int vp = horizontalHeader()->sectionViewportPosition(column);
        // A column scrolled past on the left gives false. One beyond the right edge still gives
        // true, with an x outside the visible part.
        if (vp < 0) return false;
        pos = viewport()->geometry().left() + vp;
    }
    if (x) *x = pos;
    if (width) *width = m_columns->Items(column)->Width();
    return true;
}

QRect TDBGrid::RowsRect() const {
    return viewport()->geometry();
}

void TDBGrid::Invalidate() {
    viewport()->update();
    m_frozen->viewport()->update();
    m_indicator->viewport()->update();
}

// ---- columns ----

void TDBGrid::ColumnsChanged(bool layout) {
    if (layout)
        LayoutChanged();
    else {
        horizontalHeader()->viewport()->update();
        m_frozen->horizontalHeader()->viewport()->update();
        Invalidate();
    }
}

void TDBGrid::ApplyColumns() {
    // The resizes below report back through sectionResized; the flag keeps them from being taken
    // for the user's.
    m_applyingColumns = true;
    // The model must know the columns before the headers are sized, since a header has as many
    // sections as the model has columns. The reset loses the current cell, which SyncCurrentIndex
    // sets again from m_selectedIndex.
    if (!m_model->FieldsMatchColumns()) m_model->ResetColumns();
    QHeaderView* main = horizontalHeader();
    QHeaderView* fixed = m_frozen->horizontalHeader();
    // A header that repaints does so after each section's change, measuring every section before it; it paints
    // once afterwards. Only a header held on its own stays held: one held through its window follows the window.
    const bool mainHeld = main->testAttribute(Qt::WA_ForceUpdatesDisabled);
    const bool fixedHeld = fixed->testAttribute(Qt::WA_ForceUpdatesDisabled);
    main->setUpdatesEnabled(false);
    fixed->setUpdatesEnabled(false);
    bool anyFixed = false;
    for (int i = 0; i < m_columns->Count(); ++i) {
        const TColumn* c = m_columns->Items(i);
        const int size = c->Width() + 1;
        const bool isFixed = i < m_fixedCols;
        // A hidden section measures 0, so it is given its size again here; Qt keeps that size for
        // the moment the section is shown.
        if (main->sectionSize(i) != size) main->resizeSection(i, size);
        if (fixed->sectionSize(i) != size) fixed->resizeSection(i, size);
        // A visible column shows in exactly one of the two headers. With FixedCols 2, columns 0
        // and 1 are hidden in the main header and shown in the fixed one, and the others the other
        // way round.
        main->setSectionHidden(i, !c->Visible() || isFixed);
        fixed->setSectionHidden(i, !c->Visible() || !isFixed);
        anyFixed = anyFixed || (isFixed && c->Visible());
    }
    if (!mainHeld) main->setUpdatesEnabled(true);
    if (!fixedHeld) fixed->setUpdatesEnabled(true);
    int marked = -1;
    // Where several columns show the sorted field, the last of them gets the marker.
    for (int i = 0; m_sortMarker != smNone && i < m_columns->Count(); ++i)
        if (!m_sortedField.isEmpty() && m_columns->Items(i)->FieldName() == m_sortedField) marked = i;
    for (QHeaderView* h : {main, fixed}) {
        h->setSortIndicatorShown(marked >= 0);
        if (marked >= 0) h->setSortIndicator(marked, m_sortMarker == smUp ? Qt::AscendingOrder : Qt::DescendingOrder);
        h->viewport()->update();
    }
    m_frozen->setVisible(anyFixed);
    // The selected column is pulled back to the last one when columns went away, and becomes -1
    // when none are left. From -1 the first column after the fixed ones is chosen: with five
    // columns and FixedCols 2 that is column 2, and with all columns fixed the last one.
    if (m_selectedIndex >= m_columns->Count()) m_selectedIndex = m_columns->Count() - 1;
    if (m_selectedIndex < 0 && m_columns->Count() > 0) m_selectedIndex = std::min(m_fixedCols, m_columns->Count() - 1);
    m_applyingColumns = false;
}

// ---- the rows' window ----

void TDBGrid::RefreshWindow(bool followCurrent) {
    // Nothing moves while the editor's text is being stored: the window is refreshed once it is.
    if (m_postingEditor) return;
    // The data set left the edited record unheard (its controls disabled): the text goes to its record first.
    if (EditorMode() && !EditorOnCurrentRecord()) StoreEditor();
    const int total = TotalRecords();
    const int full = FullRows(m_rowsAreaHeight);
    // The record being edited stays in view.
    int top = m_top;
    if (followCurrent || EditorMode()) {
        // With ten full rows, m_top 0 and the current record 12, top becomes 12 - 10 + 1 = 3, so
        // records 3 to 12 show and the current one is last. A current record above the window
        // becomes its first row.
        const int cur = CurrentRecord();
        if (cur >= 0 && cur < top) top = cur;
        if (cur >= 0 && cur >= top + full) top = cur - full + 1;
    }
    // No empty rows are left at the end while records remain above: with 95 records, ten full rows
    // and m_top at 90, the window goes back to 85.
    top = std::clamp(top, 0, std::max(0, total - full));
    if (top != m_top && EditorMode()) {
        // The rows move under the open editor: its text goes to its own record first, which stays in view.
        StoreEditor();
        // StoreEditor has closed the editor and given m_postingEditor back its old value, so this
        // second call is neither turned away at the top nor sent into this branch again. It starts
        // over because storing may have changed the number or the order of the records.
        RefreshWindow(true);
        return;
    }
    m_top = top;
    const int rowHeight = RowsHeight() + 1;
    // Rounded up, unlike FullRows, so that the row cut off at the bottom is drawn as well: a
    // height of 105 with sections of 20 gives 6 rows.
    const int fit = (m_rowsAreaHeight + rowHeight - 1) / rowHeight;
    const bool editing = EditorMode();
    m_model->SetRows(std::clamp(total - m_top, 0, std::max(fit, 0)));
    // Rows taken off the end drop the view out of its editing state though the editor stays open on its row.
    if (editing && !EditorMode() && indexWidget(currentIndex())) setState(QAbstractItemView::EditingState);
    m_rows = m_model->Rows();
    QScrollBar* sb = verticalScrollBar();
    // Setting the range and the value calls scrollContentsBy, which would otherwise take the
    // change for the user's scrolling and refresh the window again.
    m_settingScroll = true;
    sb->setRange(0, std::max(0, total - full));
    sb->setPageStep(full);
    sb->setSingleStep(1);
    sb->setValue(m_top);
    m_settingScroll = false;
    // SetRows says nothing when the count is unchanged, yet after a move of m_top each row shows
    // another record, so the contents are announced in any case.
    m_model->RowsChanged();
    Invalidate();
    SyncCurrentIndex();
}

void TDBGrid::SyncCurrentIndex() {
    if (!selectionModel()) return;
    // Tells currentChanged that this change follows the data set, so that it neither moves the
    // data set nor raises ColExit and ColEnter.
    m_syncing = true;
    // After scrolling, the current record may lie outside the window. The view then has no current
    // cell, while the data set keeps its record and m_selectedIndex its column.
    const int row = CurrentRecord() - m_top;
    int col = m_selectedIndex;
    if (col < 0 || col >= m_model->columnCount()) col = 0;
    const auto flags = QItemSelectionModel::ClearAndSelect |
                       ((m_options & dgRowSelect) ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate);
    if (row >= 0 && row < m_model->Rows() && m_model->columnCount() > 0) {
        const QModelIndex index = m_model->index(row, col);
        if (selectionModel()->currentIndex() != index) selectionModel()->setCurrentIndex(index, flags);
    } else if (selectionModel()->currentIndex().isValid()) {
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
    }
    m_syncing = false;
}

bool TDBGrid::MoveToRecord(int record) {
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active() || record < 0) return false;
    const int cur = CurrentRecord();
    const bool ok = vcl::Guarded([&] {
        // MoveBy takes a distance, so both numbers must be places in the view as CurrentRecord
        // counts them.
        if (record != cur) ds->MoveBy(record - cur);
    });
    // Run also when the move failed: the view has perhaps already gone to the clicked row and must
    // return to the record the data set is really on.
    SyncCurrentIndex();
    return ok;
}

const TColumn* TDBGrid::PickListColumn(int column) const {
    if (column < 0 || column >= m_columns->Count()) return nullptr;
    const TColumn* c = m_columns->Items(column);
    // A list counts for the automatic button style alone, and a read-only column gets no
    // drop-down.
    return c->ButtonStyle() == cbsAuto && !c->PickList.isEmpty() && !c->ReadOnly() ? c : nullptr;
}

bool TDBGrid::CellEditable(int column) const {
    // The model's flags call this for the cells, so it just looks at states and options. The
    // record is put into edit mode later, in SetCellText.
    if (!(m_options & dgEditing) || m_readOnly || column < 0 || column >= m_columns->Count()) return false;
    TField* f = m_model->FieldOf(column);
    TDataSet* ds = DataSet();
    // A browsed record is put into edit mode only where the data source lets controls do it.
    const bool editing = ds && (ds->State() == dsEdit || ds->State() == dsInsert);
    return f && ds && ds->Active() && ds->CanModify() && !f->ReadOnly() && f->FieldKind() == fkData &&
           !m_columns->Items(column)->ReadOnly() && (editing || DataSource()->AutoEdit());
}

bool TDBGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (index.isValid() && CellEditable(index.column())) {
        // Starts as false, so the cell stays closed if CanEditCell does not return. Cells that are
        // not editable skip the question and are left to the base class, which refuses them by
        // their flags.
        bool can = false;
        vcl::Guarded([&] { can = CanEditCell(m_model->FieldOf(index.column())); });
        if (!can) return false;
    }
    return QTableView::edit(index, trigger, event);
}

void TDBGrid::HideEditor() {
    if (!EditorMode()) return;
    // The text is dropped, not stored; whoever wants it kept goes through PostEditor. The state is
    // reset separately for the case that no editor widget is found at the current index.
    if (QWidget* editor = indexWidget(currentIndex())) closeEditor(editor, QAbstractItemDelegate::NoHint);
    setState(QAbstractItemView::NoState);
}

void TDBGrid::PostEditor() {
    if (!EditorMode()) return;
    // Only a changed text is stored: an untouched cell leaves the record as it was.
    const QModelIndex index = currentIndex();
    if (QWidget* editor = indexWidget(index)) {
        // The user property is the text of a line edit and the current text of a combo box, so
        // both kinds of editor are read in the same way.
        const QMetaProperty value = editor->metaObject()->userProperty();
        const CellSource* source = m_delegate->SourceOfEditor(editor);
        // The comparison is with the text the editor was filled with. A value changed by code in
        // the meantime therefore does not make an untouched editor look edited.
        const QVariant stored = source ? QVariant(source->stored) : model()->data(index, Qt::EditRole);
        // commitData goes through the delegate to the model's setData and from there to
        // SetCellText.
        if (value.isValid() && value.read(editor) != stored) commitData(editor);
    }
    HideEditor();
}

void TDBGrid::StoreEditor() {
    // While the flag is set, RefreshWindow returns at once and DataEvent does not store the editor
    // a second time. The rollback restores it on an exception too.
    const QScopedValueRollback<bool> posting(m_postingEditor, true);
    PostEditor();
}

bool TDBGrid::EditorOnCurrentRecord() const {
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active()) return true; // nothing to store into
    const QModelIndex index = currentIndex();
    // The row alone is not enough: after a move or a new order that the grid did not hear of, the
    // same row can stand for another record, so the bookmarks are compared as well. An editor
    // without a known bookmark is judged by its row.
    if (RecordOfRow(index.row()) != CurrentRecord()) return false;
    const CellSource* source = m_delegate->SourceOfEditor(indexWidget(index));
    return !source || source->bookmark == 0 || ds->GetBookmark() == source->bookmark;
}

bool TDBGrid::SetCellText(int row, int column, const QString& text) {
    TDataSet* ds = DataSet();
    TField* f = m_model->FieldOf(column);
    if (!ds || !f) return false;
    // The open editor's record is known by its bookmark, also where the rows moved under it; a record that is
    // gone takes nothing.
    const QModelIndex index = m_model->index(row, column);
    // A source exists just for the open editor's own cell; text set for another cell, or without
    // an editor, is placed by its row.
    const CellSource* source = index == currentIndex() ? m_delegate->SourceOfEditor(indexWidget(index)) : nullptr;
    const TBookmark mark = source ? source->bookmark : 0;
    if (mark != 0 && !ds->BookmarkValid(mark)) return false;
    const int rec = RecordOfRow(row);
    // By bookmark, the record is current when the data set stands on it and is not inserting.
    // Without one, the row decides, and a row outside the window counts as current.
    const bool current =
        mark != 0 ? ds->State() != dsInsert && ds->GetBookmark() == mark : rec < 0 || rec == CurrentRecord();
    return vcl::Guarded([&] {
        if (current || !source) {
            // A cell of another row (no editor's) makes its record the current one.
            if (!current) ds->MoveBy(rec - CurrentRecord());
            // A data set that is already editing or inserting is left in its state; a browsed one
            // is put into edit mode through the data source.
            if (ds->State() == dsBrowse) DataSource()->Edit();
            f->SetText(text);
            return;
        }
        // The data set was moved away from the record by code: the text is stored in its own record, and the
        // data set goes back to where it was moved.
        const QScopedValueRollback<bool> posting(m_postingEditor, true);
        // Settles a pending edit of the record the data set is on before that record is left. The
        // bookmark for the way back is read after it, once that record is settled.
        ds->CheckBrowseMode();
        const TBookmark back = ds->GetBookmark();
        if (mark != 0)
            ds->GotoBookmark(mark);
        else
            ds->MoveBy(rec - CurrentRecord());
        DataSource()->Edit();
        f->SetText(text);
        // The edited record is posted here, since the next step leaves it again.
        ds->Post();
        if (back != 0) ds->GotoBookmark(back);
    });
}

// ---- painting ----

void TDBGrid::PaintCell(QPainter* painter, const QRect& rect, int row, int column, bool selected, bool focused) {
    if (column < 0 || column >= m_columns->Count()) return;
    TColumn* c = m_columns->Items(column);
    TField* f = m_model->FieldOf(column);
    TGridFont font = c->Font();
    vcl::TColor background = c->Color();
    QString text;
    TGridDrawState state = 0;
    bool marked = false;
    // Without the focus the selected cell loses its highlight, unless an option keeps it; marked
    // rows are highlighted regardless.
    const bool active = hasFocus() || (m_options & dgAlwaysShowSelection) || (m_options & dgRowSelect);
    // Runs inside ReadRow, so the bookmark, the field's text and both event handlers see the
    // record of this row and not the current one.
    auto paint = [&] {
        if (m_options & dgMultiSelect) marked = m_selectedRows.Contains(DataSet()->GetBookmark());
        const bool highlight = (selected && active) || marked;
        state = (highlight ? gdSelected : 0) | (focused ? gdFocused : 0);
        if (f) text = f->DisplayText();
        // The font and colour are passed by reference and used afterwards, so a handler's changes
        // go into the fill and the text below.
        GetCellParams(f, font, background, highlight);
        painter->save();
        painter->fillRect(rect, vcl::ColorFromTColor(background));
        painter->setFont(font.Font);
        painter->setPen(vcl::ColorFromTColor(font.Color));
        const vcl::TAlignment a = c->Alignment();
        const Qt::Alignment align = (a == vcl::taRightJustify ? Qt::AlignRight
                                     : a == vcl::taCenter     ? Qt::AlignHCenter
                                                              : Qt::AlignLeft) |
                                    Qt::AlignVCenter;
        const QRect textRect = rect.adjusted(2, 0, -2, 0);
        QString shown = text;
        // Text of several lines is drawn on one: "a\r\nb" becomes "a b".
        shown.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
        painter->drawText(textRect, int(align),
                          painter->fontMetrics().elidedText(shown, Qt::ElideRight, textRect.width()));
        if (focused && hasFocus() && !(m_options & dgRowSelect)) {
            painter->setPen(QPen(vcl::ColorFromTColor(font.Color), 1, Qt::DotLine));
            painter->drawRect(rect.adjusted(0, 0, -1, -1));
        }
        // Restored before the handler is called, so it draws over the finished cell with the
        // painter's settings as the view handed them over.
        painter->restore();
        DrawColumnCell(painter, rect, column, c, state);
    };
    try {
        // A row with no record behind it draws nothing, because the lambda is then not run.
        m_model->ReadRow(row, paint);
    } catch (const std::exception&) {
        painter->fillRect(rect, vcl::ColorFromTColor(c->Color()));
    }
}

void TDBGrid::GetCellParams(TField* Field, TGridFont& AFont, vcl::TColor& Background, bool Highlight) {
    // The highlight colours are set before the event, so a handler can see them and replace them.
    if (Highlight) {
        Background = vcl::clHighlight;
        AFont.Color = vcl::clHighlightText;
    }
    if (OnGetCellParams) OnGetCellParams(this, Field, AFont, Background, Highlight);
}

void TDBGrid::DrawColumnCell(QPainter* Canvas, const QRect& Rect, int DataCol, TColumn* Column, TGridDrawState State) {
    if (OnDrawColumnCell) OnDrawColumnCell(this, Canvas, Rect, DataCol, Column, State);
}

// ---- framework steps ----

void TDBGrid::LayoutChanged() {
    // The order matters: the geometry is worked out from the sections' sizes and visibility, and
    // the window needs the row area's height found there. updateGeometries refreshes the window
    // without following the current record, so the last call brings that record back into view.
    ApplyColumns();
    updateGeometries();
    RefreshWindow(true);
}

void TDBGrid::LinkActive(bool Value) {
    LayoutChanged();
}

bool TDBGrid::CanEditCell(TField* Field) {
    // The base answer; edit() asks it for a cell that CellEditable has already passed.
    return Field != nullptr;
}

void TDBGrid::TitleClick(int ACol, TField* AField) {
    if (m_titleButtons && OnTitleBtnClick) OnTitleBtnClick(this, ACol, AField);
}

void TDBGrid::SectionMoved(int logical, int oldVisual, int newVisual) {
    // Moving the section back reports a move again, which must not be handled as another drag.
    if (m_movingSection) return;
    // The header keeps its sections in column order: the move is undone there and made in the columns, which
    // lay the header out again.
    m_movingSection = true;
    horizontalHeader()->moveSection(newVisual, oldVisual);
    m_movingSection = false;
    // Visual and column order are the same once the move is undone, so the drop position can serve
    // as a column index. It is kept out of the fixed part: with FixedCols 2 and six columns, a
    // drop at 0 goes to 2. The inner minimum keeps the lower bound from passing the upper one when
    // all columns are fixed.
    const int to = std::clamp(newVisual, std::min(m_fixedCols, m_columns->Count() - 1), m_columns->Count() - 1);
    if (logical < m_fixedCols || logical >= m_columns->Count() || to == logical) return;
    // Remembered by pointer, because its index may change in the move. The index is then set
    // without ColExit and ColEnter, as the selected column is still the same.
    const TColumn* selected = SelectedColumn();
    vcl::Guarded([&] { ColumnMoved(logical, to); });
    // The selected column stays selected where it went.
    const int now = selected ? m_columns->IndexOf(selected) : -1;
    if (now >= 0) {
        m_selectedIndex = now;
        SyncCurrentIndex();
    }
}

void TDBGrid::ColumnMoved(int FromIndex, int ToIndex) {
    MoveColumn(FromIndex, ToIndex);
}

void TDBGrid::MoveColumn(int FromIndex, int ToIndex) {
    if (FromIndex < 0 || FromIndex >= m_columns->Count()) return;
    ToIndex = std::clamp(ToIndex, 0, m_columns->Count() - 1);
    if (FromIndex == ToIndex) return;
    // Both fields are looked up before the move, since afterwards the two indexes name other
    // columns. Without moving the field as well, the next DataEvent would find the names in a
    // different order and make the columns anew in the old one.
    TField* moved = m_columns->Items(FromIndex)->Field();
    TField* at = m_columns->Items(ToIndex)->Field();
    m_columns->Move(FromIndex, ToIndex);
    // Columns that follow the fields are made again from them: the field moves too.
    if (m_columns->State() == csDefault && moved && at && moved != at) moved->SetIndex(at->Index());
}

void TDBGrid::ColEnter() {
    vcl::CallEvent(OnColEnter, this);
}

void TDBGrid::ColExit() {
    vcl::CallEvent(OnColExit, this);
}

void TDBGrid::DataEvent(TDataEvent event) {
    TDataSet* ds = DataSet();
    switch (event) {
    case deDataSetChange:
    case deLayoutChange: {
        // Columns made from the fields are compared with the visible fields by name and order, and
        // made again just when they differ, so widths and titles survive an ordinary refresh.
        const bool active = ds && ds->Active();
        if (active && m_columns->State() == csDefault) {
            QStringList want, have;
            for (TField* f : ds->Fields())
                if (f->Visible()) want << f->FieldName();
            for (TColumn* c : *m_columns)
                have << c->FieldName();
            if (want != have) {
                m_applyingColumns = true; // the layout follows once below
                m_columns->BeginUpdate();
                m_columns->FollowFields();
                // Dropping the pending marks keeps EndUpdate from laying out or painting the
                // columns halfway through this event.
                m_columns->m_pendingLayout = m_columns->m_pendingPaint = false;
                m_columns->EndUpdate();
                m_applyingColumns = false;
            }
        }
        if (!active) m_selectedRows.Clear();
        if (active != m_wasActive) {
            // Noted before LinkActive runs, so an event that arrives during it is not taken for
            // the same opening or closing again.
            m_wasActive = active;
            if (!active) m_top = 0;
            vcl::Guarded([&] { LinkActive(active); });
        } else if (event == deLayoutChange || !m_model->FieldsMatchColumns()) {
            // Columns made again above no longer match the model's fields, so they get their
            // layout here even when the data set was active before.
            vcl::Guarded([this] { LayoutChanged(); });
        } else {
            RefreshWindow(true);
        }
        break;
    }
    case deDataSetScroll:
    case deUpdateState:
        // A move or a change of state can add or remove the row of an inserted record, so the
        // whole window is worked out again.
        RefreshWindow(true);
        break;
    case deCheckBrowseMode:
    case deUpdateRecord:
        // The record is about to be left or stored: the open editor's text goes into it first.
        if (EditorMode() && !m_postingEditor && EditorOnCurrentRecord()) StoreEditor();
        break;
    case deRecordChange:
    case deFieldChange:
        // The number and order of the records are as before, so reading the shown rows again is
        // enough.
        m_model->RowsChanged();
        Invalidate();
        break;
    default:
        break;
    }
}

// ---- layout ----

int TDBGrid::HorizontalRangeMax(int width) const {
    const QHeaderView* h = horizontalHeader();
    const int count = h->count();
    int inViewport = 0;
    // Counts from the right how many of the last columns fit whole; the rest can be scrolled past.
    // With five columns of 100 and a width of 250, two fit and the maximum is 3, where columns 3
    // and 4 show. One column counts as fitting even when it is wider than the view.
    for (int used = 0, visual = count - 1; visual >= 0; --visual) {
        const int logical = h->logicalIndex(visual);
        if (h->isSectionHidden(logical)) continue;
        used += h->sectionSize(logical);
        if (used > width) break;
        ++inViewport;
    }
    inViewport = std::max(inViewport, 1);
    const int shown = count - h->hiddenSectionCount();
    return std::max(0, shown - inViewport);
}

void TDBGrid::updateGeometries() {
    // Turns away calls made before the constructor has set the model and calls caused by the pass
    // below.
    if (m_inGeometries || !m_frozen || model() != m_model) return;
    m_inGeometries = true;
    QHeaderView* vh = verticalHeader();
    QHeaderView* hh = horizontalHeader();
    const int vhW = vh->isHidden() ? 0 : kIndicatorWidth;
    const int hhH = hh->isHidden() ? 0 : TitleRowHeight() + 1;
    const int frozenW = m_frozen->isHidden() ? 0 : FrozenWidth();
    const QRect cr = contentsRect();
    const int vsbW = verticalScrollBar()->sizeHint().width();
    const int hsbH = horizontalScrollBar()->sizeHint().height();
    const Qt::ScrollBarPolicy vPolicy = verticalScrollBarPolicy(), hPolicy = horizontalScrollBarPolicy();
    bool needV = vPolicy == Qt::ScrollBarAlwaysOn, needH = hPolicy == Qt::ScrollBarAlwaysOn;
    int w0 = 0, h0 = 0, w = 0, h = 0;
    // A scroll bar takes room and can thereby make the other one necessary, so the sizes are
    // worked out again until both decisions hold, three times at most.
    for (int pass = 0; pass < 3; ++pass) {
        w0 = std::max(0, cr.width() - vhW - frozenW - (needV ? vsbW : 0));
        h0 = std::max(0, cr.height() - hhH - (needH ? hsbH : 0));
        // The message carries the room left for the cells, and a handler may hand back a smaller
        // width or height. The clamps below keep the answer from going beyond what was offered. It
        // can be sent several times in one layout.
        vcl::TMessageEvent message(vcl::TMessage{WM_OZELISLEMLER, vcl::WPARAM(w0), vcl::LPARAM(h0), 0});
        QCoreApplication::sendEvent(this, &message);
        w = std::clamp(int(qintptr(message.Message.WParam)), 0, w0);
        h = std::clamp(int(message.Message.LParam), 0, h0);
        const bool nV = vPolicy == Qt::ScrollBarAsNeeded ? TotalRecords() > FullRows(h) : needV;
        const bool nH = hPolicy == Qt::ScrollBarAsNeeded ? HorizontalRangeMax(w) > 0 : needH;
        if (nV == needV && nH == needH) break;
        needV = nV;
        needH = nH;
    }
    // The room a handler took away stays outside the viewport, at the right and the bottom. With
    // 400 inside the frame, an indicator of 12, fixed columns of 81 and a scroll bar of 17, the
    // offer is 290; an answer of 250 leaves a strip of 40.
    setViewportMargins(vhW + frozenW, hhH, w0 - w, h0 - h);
    const QRect vg(cr.left() + vhW + frozenW, cr.top() + hhH, w, h);
    vh->setGeometry(cr.left(), vg.top(), vhW, h);
    hh->setGeometry(vg.left(), cr.top(), w, hhH);
    if (frozenW > 0) {
        m_frozen->horizontalHeader()->setFixedHeight(hhH);
        // The view of the fixed columns has its own titles, so it starts at the top of the frame
        // and covers both the title row and the rows.
        m_frozen->setGeometry(cr.left() + vhW, cr.top(), frozenW, hhH + h);
    }
    for (QObject* o : children()) {
        auto* corner = qobject_cast<QAbstractButton*>(o);
        // The table view offers no access to its corner button, so it is found among the children
        // by its class name.
        if (corner && corner->inherits("QTableCornerButton")) {
            corner->setGeometry(cr.left(), cr.top(), vhW, hhH);
            corner->setHidden(vhW == 0 || hhH == 0);
        }
    }
    // Columns across: one scroll step per column, as many steps as columns that do not fit.
    QScrollBar* hsb = horizontalScrollBar();
    const int hmax = HorizontalRangeMax(w);
    hsb->setRange(0, hmax);
    // A page is the number of columns that fit, and at least one.
    hsb->setPageStep(std::max(1, hh->count() - hh->hiddenSectionCount() - hmax));
    hsb->setSingleStep(1);
    if (hmax == 0)
        hh->setOffset(0);
    else
        AlignLeftColumn();
    // RefreshWindow works out its rows from this height, so it is stored before the call.
    m_rowsAreaHeight = h;
    m_inGeometries = false;
    RefreshWindow(false);
    // Calls the item view's version, skipping the table view's, which would set margins and scroll
    // ranges of its own over those just made.
    QAbstractItemView::updateGeometries();
    AlignChildren();
}

void TDBGrid::AlignChildren() {
    // Aligned children take the client part: inside the frame, beside and above the scroll bars.
    QRect client = contentsRect();
    // A bar shown as needed is recognised by its maximum, so the ranges must be set before the
    // children are aligned.
    if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ||
        (verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded && verticalScrollBar()->maximum() > 0))
        client.setRight(client.right() - verticalScrollBar()->sizeHint().width());
    if (horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ||
        (horizontalScrollBarPolicy() == Qt::ScrollBarAsNeeded && horizontalScrollBar()->maximum() > 0))
        client.setBottom(client.bottom() - horizontalScrollBar()->sizeHint().height());
    vcl::AlignControls(this, client);
}

void TDBGrid::SendTopLeftChanged() {
    // Both values are -1 to tell this notice of a scroll from the offer of room in
    // updateGeometries; no answer is read.
    vcl::TMessageEvent message(vcl::TMessage{WM_OZELISLEMLER, vcl::WPARAM(-1), vcl::LPARAM(-1), 0});
    QCoreApplication::sendEvent(this, &message);
}

void TDBGrid::AlignLeftColumn() {
    // The view scrolls by whole columns: the first shown scrollable column starts at the left edge, also at the
    // end of the range (where the item view would align the last column to the right edge instead).
    QHeaderView* h = horizontalHeader();
    // With scroll position 2 and no hidden columns, two sections are counted off and the offset is
    // the start of the third. If the count runs out, the offset falls back to 0.
    int skip = horizontalScrollBar()->value(), offset = 0;
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (h->isSectionHidden(logical)) continue;
        if (skip-- == 0) {
            offset = h->sectionPosition(logical);
            break;
        }
    }
    if (h->offset() != offset) {
        h->setOffset(offset);
        viewport()->update();
    }
}

void TDBGrid::scrollContentsBy(int dx, int dy) {
    // When RefreshWindow itself sets the bar, m_top is already right and nothing is left to do.
    if (dy != 0 && !m_settingScroll) {
        // The editor's text is stored where it was typed, the rows held where they are scrolled to.
        if (EditorMode()) StoreEditor();
        m_top = verticalScrollBar()->value();
        // The current record is not followed, or the window would jump straight back to it and
        // scrolling away would be impossible.
        RefreshWindow(false);
    }
    if (dx != 0) {
        // The vertical part is not passed on: the rows are filled with other records, not moved by
        // pixels.
        QTableView::scrollContentsBy(dx, 0);
        AlignLeftColumn();
    }
    // The message goes out once the view has moved, so that what it places follows the new first column.
    if ((dx != 0 || dy != 0) && !m_settingScroll) SendTopLeftChanged();
}

void TDBGrid::scrollTo(const QModelIndex& index, ScrollHint) {
    // Rows are always in the window; only columns scroll.
    if (!index.isValid()) return;
    const QHeaderView* h = horizontalHeader();
    if (h->isSectionHidden(index.column())) return;
    std::vector<int> shown; // logical indexes of the shown columns, in visual order
    for (int v = 0; v < h->count(); ++v)
        if (!h->isSectionHidden(h->logicalIndex(v))) shown.push_back(h->logicalIndex(v));
    const auto it = std::find(shown.begin(), shown.end(), index.column());
    if (it == shown.end()) return;
    const int pos = int(it - shown.begin());
    QScrollBar* sb = horizontalScrollBar();
    int first = sb->value();
    // A column to the left becomes the first one shown. For one further right, the first is moved
    // on until everything up to the target fits: with columns of 100, a width of 250 and target 3,
    // starting at 0, the sums are 400, 300 and 200, so the first is 2. A column wider than the
    // view ends up first.
    if (pos < first) {
        first = pos;
    } else {
        auto widthFrom = [&](int from) {
            int sum = 0;
            for (int i = from; i <= pos; ++i)
                sum += h->sectionSize(shown[size_t(i)]);
            return sum;
        };
        while (first < pos && widthFrom(first) > viewport()->width())
            ++first;
    }
    if (first != sb->value()) sb->setValue(std::min(first, sb->maximum()));
}

QModelIndex TDBGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active()) return QModelIndex();
    const QHeaderView* h = horizontalHeader();
    int column = m_selectedIndex;
    // Fixed columns are hidden in this header, so Home, End and the steps from column to column
    // move among the scrollable ones.
    auto firstShown = [&] {
        for (int v = 0; v < h->count(); ++v)
            if (!h->isSectionHidden(h->logicalIndex(v))) return h->logicalIndex(v);
        return -1;
    };
    auto lastShown = [&] {
        for (int v = h->count() - 1; v >= 0; --v)
            if (!h->isSectionHidden(h->logicalIndex(v))) return h->logicalIndex(v);
        return -1;
    };
    auto step = [&](int from, int dir) {
        for (int v = h->visualIndex(from) + dir; v >= 0 && v < h->count(); v += dir)
            if (!h->isSectionHidden(h->logicalIndex(v))) return h->logicalIndex(v);
        return -1;
    };
    // The data set is moved right here, because the model holds just the rows of the window and
    // cannot give an index for a record outside it. The move's event shifts m_top, and the row is
    // worked out from it afterwards.
    vcl::Guarded([&] {
        const bool ctrl = modifiers & Qt::ControlModifier;
        switch (cursorAction) {
        case MoveUp:
            ds->Prior();
            break;
        case MoveDown:
            ds->Next();
            break;
        case MovePageUp:
            ds->MoveBy(-VisibleRowCount());
            break;
        case MovePageDown:
            ds->MoveBy(VisibleRowCount());
            break;
        case MoveHome:
            if (ctrl)
                ds->First();
            else
                column = firstShown();
            break;
        case MoveEnd:
            if (ctrl)
                ds->Last();
            else
                column = lastShown();
            break;
        case MoveLeft:
        case MovePrevious: {
            // At the first column, the left arrow stays where it is, while stepping back
            // (Shift+Tab) goes on at the last column of the record before, unless there is none.
            const int c = column < 0 ? -1 : step(column, -1);
            if (c >= 0)
                column = c;
            else if (cursorAction == MovePrevious && !ds->Bof()) {
                ds->Prior();
                column = lastShown();
            }
            break;
        }
        case MoveRight:
        case MoveNext: {
            // The mirror case: Tab goes on at the first column of the next record, and on the last
            // record the column stays. Without a selected column the step lands on the first shown
            // one.
            const int c = column < 0 ? firstShown() : step(column, 1);
            if (c >= 0)
                column = c;
            else if (cursorAction == MoveNext && ds->RecNo() < ds->RecordCount()) {
                ds->Next();
                column = firstShown();
            }
            break;
        }
        }
    });
    const int row = CurrentRecord() - m_top;
    // An invalid index tells the view that there is no cell to go to.
    if (column < 0 || row < 0 || row >= m_model->Rows()) return QModelIndex();
    return m_model->index(row, column);
}

void TDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // A change made by SyncCurrentIndex comes from the data set, so it must not be sent back to
    // it.
    if (m_syncing || !current.isValid()) return;
    if (current.column() != m_selectedIndex) {
        vcl::Guarded([this] { ColExit(); });
        m_selectedIndex = current.column();
        vcl::Guarded([this] { ColEnter(); });
    }
    const int rec = RecordOfRow(current.row());
    // After a key the record has already been moved by moveCursor, so this takes effect for clicks
    // on another row.
    if (rec >= 0 && rec != CurrentRecord()) MoveToRecord(rec);
    Invalidate();
}

void TDBGrid::keyPressEvent(QKeyEvent* event) {
    // The framework's grid copies nothing itself (the item view would copy the cell's text).
    if (event->matches(QKeySequence::Copy)) {
        event->ignore();
        return;
    }
    TDataSet* ds = DataSet();
    // While an editor is open Escape is the editor's and ends the cell; pressed again, it cancels
    // the whole record.
    if (event->key() == Qt::Key_Escape && state() != QAbstractItemView::EditingState && ds &&
        (ds->State() == dsEdit || ds->State() == dsInsert)) {
        vcl::Guarded([ds] { ds->Cancel(); });
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TDBGrid::mousePressEvent(QMouseEvent* event) {
    // The base class comes first because it makes the clicked row current, by way of
    // currentChanged; the lines below then mark that row. A plain click on a cell clears the
    // marks, and a click beside the cells leaves them.
    QTableView::mousePressEvent(event);
    if (!(m_options & dgMultiSelect) || event->button() != Qt::LeftButton) return;
    if (!indexAt(event->position().toPoint()).isValid()) return;
    if (event->modifiers() & Qt::ControlModifier)
        m_selectedRows.SetCurrentRowSelected(!m_selectedRows.CurrentRowSelected());
    else
        m_selectedRows.Clear();
}

void TDBGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The font decides the height of rows that size themselves and, for columns without own
        // values, the font and width, so both have to be worked out again.
        ApplyRowHeight();
        LayoutChanged();
    }
}

} // namespace db
