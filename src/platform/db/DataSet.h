#pragma once
// The data-set model: records kept column by column in memory, a view (the order of an index and the rows
// a filter lets through) over them, a current record, edit buffers and events in the framework's order.

#include "platform/db/ColumnArray.h"
#include "platform/db/DataSetTypes.h"
#include "platform/db/FieldList.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Component.h"

#include <QStringList>
#include <functional>
#include <unordered_map>
#include <vector>

namespace db {

class TDataSource;

// A declared field: name, type, size and origin, as the driver tells them or as code defines them.
struct TFieldDef {
    QString Name;
    TFieldType DataType = TFieldType::ftUnknown;
    int Size = 0;
    int Scale = 0;
    int Precision = 0;
    bool Required = false;
    QString Relation;
    QString Origin; // column of origin in that relation
};

struct TIndexDef {
    QString Name;
    QString Fields; // "A;B"
    bool Descending = false;
    bool CaseInsensitive = false;
};

class TDataSet : public vcl::TObjectComponent {
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(bool Filtered READ Filtered WRITE SetFiltered)
    Q_PROPERTY(QString Filter READ Filter WRITE SetFilter)
public:
    explicit TDataSet(vcl::TComponent* AOwner = nullptr);
    ~TDataSet() override;

    // State.
    bool Active() const { return m_state != dsInactive; }
    virtual void SetActive(bool value);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    // dsCalcFields while OnCalcFields runs.
    TDataSetState State() const { return m_calculating ? dsCalcFields : m_state; }
    bool IsEmpty() const { return m_view.empty() && m_state != dsInsert; }
    bool CanModify() const { return !m_readOnly; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool v) { m_readOnly = v; }

    // Fields.
    TFields& Fields() { return m_fields; }
    const TFields& Fields() const { return m_fields; }
    int FieldCount() const { return m_fields.Count(); }
    TField* FieldByName(const QString& name) const { return m_fields.FieldByName(name); }
    TField* FindField(const QString& name) const { return m_fields.FindField(name); }
    std::vector<TFieldDef>& FieldDefs() { return m_fieldDefs; }
    QStringList FieldNames() const;
    QVariant FieldValues(const QString& name) const { return FieldByName(name)->Value(); }
    // True while the fields were made by the data set itself at open (no persistent fields).
    bool DefaultFields() const { return m_defaultFields; }

    // Navigation.
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    int RecNo() const;
    void SetRecNo(int recNo);
    int RecordCount() const { return m_view.size(); }
    bool Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options = 0);
    QVariant Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields);

    // Bookmarks.
    TBookmark GetBookmark() const;
    void GotoBookmark(TBookmark bm);
    bool BookmarkValid(TBookmark bm) const;
    int CompareBookmarks(TBookmark a, TBookmark b) const;
    TBookmark Bookmark() const { return GetBookmark(); }
    void SetBookmark(TBookmark bm) { GotoBookmark(bm); }

    // Editing.
    void Append();
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    void CheckBrowseMode();
    void UpdateRecord();
    void ClearFields();
    virtual void Refresh();
    void Resync();

    // Controls.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }

    // Client-side index and filter.
    QString IndexFieldNames() const { return m_indexFieldNames; }
    void SetIndexFieldNames(const QString& fields);
    std::vector<TIndexDef>& Indexes() { return m_indexes; }
    QString IndexName() const { return m_indexName; }
    void SetIndexName(const QString& name);
    // An open data set shows its records again by the current index and filter (after their definitions changed).
    void ApplyIndexAndFilter();
    bool Filtered() const { return m_filtered; }
    void SetFiltered(bool v);
    QString Filter() const { return m_filter; }
    void SetFilter(const QString& text);

    // Cached updates: edits are kept in a log until applied, committed or cancelled.
    bool CachedUpdates() const { return m_cachedUpdates; }
    void SetCachedUpdates(bool v);
    bool UpdatesPending() const { return !m_changeOrder.empty(); }
    int ChangeCount() const { return int(m_changeOrder.size()); }
    virtual int ApplyUpdates(int maxErrors = -1);
    void CommitUpdates();
    void CancelUpdates();

    // Reads a cell of the view without moving the current record (the grid's access).
    QString CellText(int recIndex, int fieldIndex) const;
    QVariant CellValue(int recIndex, int fieldIndex) const;
    // Runs `fn` with the fields reading record `recIndex` of the view and RecNo answering its number, without
    // moving the current record (a grid painting one of its rows). The record being edited reads its edit
    // buffer; an index outside the view reads the current record.
    void ReadRecord(int recIndex, const std::function<void()>& fn) const;
    // View index the record being inserted takes when posted; -1 outside dsInsert.
    int InsertPosition() const;

    // A parsed filter condition (see SetFilter).
    struct FilterExpr;

    // Events, in the framework's order.
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent BeforeRefresh, AfterRefresh, OnNewRecord;
    // Computes the calculated fields of a record: runs for each record as it is read (open, refresh), after a
    // post and, while a record is edited, after each change of a data field. Only calculated fields may be
    // written in it; their values are kept with the record and never written to the server.
    TDataSetNotifyEvent OnCalcFields;
    TDataSetErrorEvent OnPostError, OnDeleteError, OnEditError;
    TFilterRecordEvent OnFilterRecord;

    // Used by TField.
    void FieldChanged(TField* field);
    bool CellIsNull(const TField* f) const;
    QVariant CellRaw(const TField* f) const;
    void SetCellRaw(TField* f, const QVariant& raw);
    qint64 CellInt(const TField* f) const;
    double CellDouble(const TField* f) const;
    QString CellString(const TField* f) const;
    QVariant OldCellRaw(const TField* f) const;
    void AddField(TField* f);
    void RemoveField(TField* f);
    void MoveField(TField* f, int index);

protected:
    // Steps that descendants extend; each Do* fires its event.
    virtual void DoBeforeOpen() { fire(BeforeOpen); }
    virtual void DoAfterOpen() { fire(AfterOpen); }
    virtual void DoBeforeClose() { fire(BeforeClose); }
    virtual void DoAfterClose() { fire(AfterClose); }
    virtual void DoBeforeInsert() { fire(BeforeInsert); }
    virtual void DoAfterInsert() { fire(AfterInsert); }
    virtual void DoBeforeEdit() { fire(BeforeEdit); }
    virtual void DoAfterEdit() { fire(AfterEdit); }
    virtual void DoBeforePost() { fire(BeforePost); }
    virtual void DoAfterPost() { fire(AfterPost); }
    virtual void DoBeforeCancel() { fire(BeforeCancel); }
    virtual void DoAfterCancel() { fire(AfterCancel); }
    virtual void DoBeforeDelete() { fire(BeforeDelete); }
    virtual void DoAfterDelete() { fire(AfterDelete); }
    virtual void DoBeforeScroll() { fire(BeforeScroll); }
    virtual void DoAfterScroll() { fire(AfterScroll); }
    virtual void DoBeforeRefresh() { fire(BeforeRefresh); }
    virtual void DoAfterRefresh() { fire(AfterRefresh); }
    virtual void DoOnNewRecord() { fire(OnNewRecord); }

    // Fills FieldDefs and the rows (through AppendFetchedRow and the cells). The base has no rows.
    virtual void InternalOpen() {}
    virtual void InternalClose() {}
    // Writes one change to where the rows come from; raising keeps the record in its edit state.
    virtual void ApplyRecord(TUpdateKind kind, int row) {}
    // Re-reads the rows from where they come from; the base keeps them and computes their calculated fields
    // again.
    virtual void InternalRefresh();
    // Told of a change that ApplyUpdates could not write; false stops applying.
    virtual bool DoUpdateError(rtl::Exception& e, TUpdateKind kind, int row);

    void fire(const TDataSetNotifyEvent& e) {
        if (e) e(this);
    }
    void DataEvent(TDataEvent event, qintptr info = 0);
    void SetState(TDataSetState s);
    void CheckActive() const;
    void CheckInactive() const;
    // Creates fields for the defs (when there are no persistent fields) and binds fields to columns.
    void BindFields();
    void ClearRows();
    int AppendRow();
    // Setters of stored cells, for InternalOpen and drivers.
    void StoreNull(int col, int row);
    void StoreInt(int col, int row, qint64 v);
    void StoreDouble(int col, int row, double v);
    void StoreText(int col, int row, const QString& v);
    void StoreBytes(int col, int row, QByteArray v);
    void ReserveRows(int n);
    // Reads the current row of a statement into a new record (columns in field-def order).
    void AppendFetchedRow(const Statement& st);
    // The rows are all read: the room kept for more is given back.
    void FetchDone();
    QVariant StoredRaw(int col, int row) const;
    void SetStoredRaw(int col, int row, const QVariant& raw);
    // Original value of a cell in the change log (the stored one when unchanged).
    QVariant OriginalRaw(int col, int row) const;
    int CurrentRow() const {
        if (m_peekRow >= 0) return m_peekRow;
        if (m_pos < 0 || m_pos >= m_view.size()) return -1;
        return m_view[size_t(m_pos)];
    }
    // True while fields read and write the edit buffer rather than the stored record.
    bool ReadsBuffer() const {
        return (m_state == dsEdit || m_state == dsInsert || m_state == dsSetKey) && m_peekRow < 0;
    }
    // Rebuilds the view (filter, then index order) keeping the current record when it stays visible.
    void RebuildView();
    int ColumnCount() const { return int(m_columns.size()); }

private:
    // How a fetched cell becomes the stored value of its column (decided once per open).
    enum class FetchAs : quint8 { None, Int, IntFromDouble, Decimal, DecimalFromDouble, Double, Text, Bytes };
    struct ColumnData {
        StorageKind kind = StorageKind::Text;
        FetchAs fetch = FetchAs::None;
        double fetchFactor = 1; // 10^scale of the field bound to the column, for DecimalFromDouble
        // Integers in 32 bits while the column's type has no more (`narrow`); a wider value widens the column.
        bool narrow = false;
        TColumnArray<qint32> i32;
        TColumnArray<qint64> i;
        TColumnArray<double> d;
        // Texts as UTF-8, one after the other in `text`: a cell runs from its start to the next cell's
        // (`start` holds one entry more than there are rows). A changed cell's text is kept in `editedText`.
        TColumnArray<char> text;
        TColumnArray<quint32> start;
        TColumnArray<char> editedText;
        std::unordered_map<quint32, std::pair<quint32, quint32>> edited; // row -> start, length in editedText
        std::vector<QByteArray> b;
        std::vector<bool> null;
        qint64 Int(size_t row) const { return narrow ? i32[row] : i[row]; }
        // A value outside 32 bits turns a narrow column into a wide one.
        void WidenFor(qint64 v);
        void SetInt(size_t row, qint64 v);
        void PushInt(qint64 v);
        QByteArrayView Utf8(size_t row) const;
        QString Text(size_t row) const { return QString::fromUtf8(Utf8(row)); }
        void SetText(size_t row, QByteArrayView utf8);
        void PushText(QByteArrayView utf8);
        void PushEmpty();
        void Clear();
        // Gives back the room kept for more rows.
        void Shrink();
    };
    enum class RowStatus : quint8 { Unchanged, Inserted, Modified, Deleted };
    // Rows are Unchanged until a change: the status list grows on the first one.
    RowStatus StatusOf(int row) const {
        return size_t(row) < m_status.size() ? m_status[size_t(row)] : RowStatus::Unchanged;
    }
    void SetStatus(int row, RowStatus status);
    // Calculated fields: runs OnCalcFields for a stored row (-1: the edit buffer) with its calculated fields
    // cleared first; CalculateRows does it for every stored row. Nothing happens without calculated fields or
    // without a handler.
    bool Calculates() const { return m_calcFieldCount > 0 && OnCalcFields; }
    void CalculateFields(int row);
    void CalculateRows();
    static bool IsCalculated(const TField* f);

    void OpenCursor();
    void CloseCursor();
    bool FilterAccepts(int row);
    void SortView();
    std::vector<std::pair<int, bool>> ActiveIndexColumns(bool& caseInsensitive) const;
    void MoveTo(int pos, int bofEof);
    void CheckRequired();
    void LogChange(int row, RowStatus status);
    int OriginalIndex(int row) const { return size_t(row) < m_originalOf.size() ? m_originalOf[size_t(row)] : -1; }
    void SetOriginalIndex(int row, int index);
    int RowOfBookmark(TBookmark bm) const;
    bool MatchRow(int row, const std::vector<TField*>& fields, const QVariantList& values, TLocateOptions o) const;
    void ResolveFields(const QString& names, std::vector<TField*>& out) const;

    TDataSetState m_state = dsInactive;
    TFields m_fields;
    std::vector<TFieldDef> m_fieldDefs;
    std::vector<ColumnData> m_columns;
    int m_rowCount = 0;
    std::vector<RowStatus> m_status;
    // The physical rows in view order: the rows themselves, one after the other, until a filter, an index or a
    // deletion needs a list of them.
    class RowView {
    public:
        int size() const { return m_identity ? m_count : int(m_rows.size()); }
        bool empty() const { return size() == 0; }
        int operator[](size_t pos) const { return m_identity ? int(pos) : m_rows[pos]; }
        void SetIdentity(int count) {
            std::vector<int>().swap(m_rows);
            m_identity = true;
            m_count = count;
        }
        void clear() {
            m_identity = false;
            m_count = 0;
            m_rows.clear();
        }
        void reserve(size_t n) { m_rows.reserve(n); }
        void push_back(int row) { Rows().push_back(row); }
        void Insert(int pos, int row) {
            if (m_identity && pos == m_count && row == m_count) {
                ++m_count; // a row appended at the end keeps the order
                return;
            }
            Rows().insert(Rows().begin() + pos, row);
        }
        void Erase(int pos) { Rows().erase(Rows().begin() + pos); }
        // The view position of a row; -1 when it is not in view.
        int IndexOf(int row) const {
            if (m_identity) return row >= 0 && row < m_count ? row : -1;
            for (size_t i = 0; i < m_rows.size(); ++i)
                if (m_rows[i] == row) return int(i);
            return -1;
        }
        // The list itself (made from the identity first).
        std::vector<int>& Rows() {
            if (m_identity) {
                m_rows.resize(size_t(m_count));
                for (int i = 0; i < m_count; ++i)
                    m_rows[size_t(i)] = i;
                m_identity = false;
            }
            return m_rows;
        }

    private:
        bool m_identity = false;
        int m_count = 0;
        std::vector<int> m_rows;
    };
    RowView m_view;
    int m_pos = -1; // current view index
    bool m_bof = true, m_eof = true;
    // Edit buffer: raw values of every column, for the row being edited or inserted.
    std::vector<QVariant> m_buffer;
    int m_editRow = -1;
    int m_insertPos = 0;
    bool m_appending = false;
    mutable int m_peekRow = -1; // row read by fields while a filter or a grid cell is evaluated
    mutable int m_peekPos = -1; // view index that RecNo answers during ReadRecord
    bool m_defaultFields = false;
    int m_calcFieldCount = 0; // calculated fields bound to columns
    bool m_calculating = false;
    int m_calcRow = -1; // row OnCalcFields computes; -1: the edit buffer
    bool m_defsFromFields = false;
    bool m_readOnly = false;
    bool m_filtered = false;
    QString m_filter;
    std::shared_ptr<FilterExpr> m_filterExpr;
    QString m_indexFieldNames, m_indexName;
    std::vector<TIndexDef> m_indexes;
    int m_disableCount = 0;
    bool m_cachedUpdates = false;
    std::vector<int> m_changeOrder;
    std::vector<std::vector<QVariant>> m_original; // per changed row, indexed through m_originalOf
    std::vector<int> m_originalOf;                 // row -> index in m_original, -1 when none (grown on need)
    std::vector<TDataSource*> m_sources;
    const std::vector<QVariant>* m_applyOld = nullptr; // old values of the row being written
    int m_applyRow = -1;
    friend class TDataSource;
    friend class TField;
};

// The data set's own messages.
[[noreturn]] void DatabaseError(const QString& message, const vcl::TComponent* component = nullptr);

} // namespace db
