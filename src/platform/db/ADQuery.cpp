/*
 * Runs a statement through the connection's driver, loads its rows into the data set, and writes
 * edited rows back as generated SQL. An open or refresh goes through RunInTransaction into Fetch,
 * which asks the virtual BindStatement for text and marker values, so a descendant can supply
 * another statement. Values come from the parameter list, which is rebuilt when the SQL text
 * changes, or from the master's fields where a parameter is null. Edits reach ApplyRecord one row
 * at a time and depend on the key flags that MarkKeyFields set during the first fetch.
 * CheckConnection has to come before EffectiveTransaction, which uses the connection without
 * testing it.
 */
#include "platform/db/ADQuery.h"

#include "platform/db/DataLink.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/StrCase.h"

#include <algorithm>

namespace db {

namespace {

// Doubles embedded quotes, so the name A"B becomes "A""B" and stays one identifier.
QString quoted(const QString& ident) {
    return QLatin1Char('"') + QString(ident).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

} // namespace

// ---- query ----

class TADQuery::MasterLink : public TDataLink {
public:
    explicit MasterLink(TADQuery* q) : m_q(q) {}
    void DataEvent(TDataEvent event, qintptr) override {
        // Only a move to another record or a change of the whole set matters here; other events
        // leave the detail rows as they are.
        if (event != deDataSetScroll && event != deDataSetChange) return;
        TDataSet* master = DataSet();
        if (!m_q->Active() || !master || !master->Active()) return;
        // While the master is being edited or inserted, the detail rows stay put instead of being
        // reread.
        if (master->State() == dsInsert || master->State() == dsEdit) return;
        // The reopen binds again, and that is where BoundValues picks up the master's current
        // field values.
        m_q->Close();
        m_q->Open();
    }

private:
    TADQuery* m_q;
};

TADQuery::TADQuery(vcl::TComponent* AOwner) : TDataSet(AOwner) {}

// The link holds a plain pointer to this query, so it goes first. The connection's list holds one
// as well and must lose it before the object is gone.
TADQuery::~TADQuery() {
    m_masterLink.reset();
    if (m_connection) {
        auto& v = m_connection->m_queries;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
}

// Closes while the old connection is still set, then moves this query from one connection's list
// to the other's. Null just detaches; setting the same connection again does nothing, so the query
// is not listed twice.
void TADQuery::SetConnection(TADConnection* c) {
    if (c == m_connection) return;
    if (Active()) Close();
    if (m_connection) {
        auto& v = m_connection->m_queries;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    m_connection = c;
    if (c) c->m_queries.push_back(this);
}

void TADQuery::SetDataSource(TDataSource* source) {
    m_masterSource = source;
    if (!source) {
        m_masterLink.reset();
        return;
    }
    // One link serves for the query's life and is only pointed at another source; a null source
    // above removes it.
    if (!m_masterLink) m_masterLink = std::make_unique<MasterLink>(this);
    m_masterLink->SetDataSource(source);
}

// Rebuilds the parameter list only when the text differs from the one parsed last, then hands the
// old values over. Changing ":X, :Y" to ":Y, :Z" drops X, keeps Y and adds Z.
void TADQuery::SyncParams() {
    if (!m_paramsFromSql) return;
    const QString text = m_sql.Text();
    if (text == m_parsedText) return;
    m_parsedText = text;
    const ParsedSql p = parseNamedParams(text);
    TParams old = m_params;
    m_params.Clear();
    for (const QString& n : p.names)
        if (!m_params.FindParam(n)) m_params.Add(n);
    m_params.AssignValues(old);
}

TParams& TADQuery::Params() {
    SyncParams();
    return m_params;
}

// Returns exactly one value per entry of names, in that order, because the driver binds them to
// the "?" markers by position.
std::vector<ParamValue> TADQuery::BoundValues(const QStringList& names) {
    std::vector<ParamValue> values;
    TDataSet* master = m_masterSource ? m_masterSource->DataSet() : nullptr;
    for (const QString& n : names) {
        TParam& p = m_params.ParamByName(n);
        // A value set on the parameter wins; the master is consulted only for a null one, and only
        // when it has a field of that name.
        if (p.IsNull() && master && master->Active()) {
            if (TField* f = master->FindField(n)) {
                const bool dated = isDateTimeType(f->DataType());
                // Date and time values carry their field type along; the others go as ftUnknown.
                values.push_back(ParamValue{f->Value(), dated ? f->DataType() : TFieldType::ftUnknown});
                continue;
            }
        }
        values.push_back(p.ToParamValue());
    }
    return values;
}

// Opens a closed connection on demand, so callers can use the driver right after this returns.
TADConnection* TADQuery::CheckConnection() const {
    if (!m_connection) DatabaseError(QStringLiteral("Connection is not defined"), this);
    if (!m_connection->Connected()) m_connection->Open();
    return m_connection;
}

// The query's own transaction comes before the connection's default one. Without an own one,
// m_connection must be set.
TADTransaction* TADQuery::EffectiveTransaction() const {
    if (m_transaction) return m_transaction;
    return m_connection->DefaultTransaction();
}

void TADQuery::BindStatement(QString& sql, std::vector<ParamValue>& values) {
    // The list must match the text before BoundValues looks up each name in it.
    SyncParams();
    const ParsedSql p = parseNamedParams(m_sql.Text());
    sql = p.sql;
    values = BoundValues(p.names);
}

void TADQuery::Fetch(db::Transaction* tr) {
    QString sql;
    std::vector<ParamValue> values;
    BindStatement(sql, values);
    auto st = m_connection->Driver()->createStatement(tr);
    st->prepare(sql);
    st->execute(values);
    auto& defs = FieldDefs();
    // Columns are defined only when there are none yet. A refresh into existing columns just
    // appends rows, so the fields and their key flags stay.
    if (ColumnCount() == 0) {
        defs.clear();
        for (const ColumnInfo& c : st->columns())
            defs.push_back(TFieldDef{c.name, c.type, c.size, c.scale, c.precision, !c.nullable, c.relation, c.field});
        // BindFields comes first because MarkKeyFields walks the fields and reads their origins.
        BindFields();
        MarkKeyFields(tr);
    }
    while (st->fetch())
        AppendFetchedRow(*st);
    FetchDone();
}

void TADQuery::InternalOpen() {
    TADConnection* c = CheckConnection();
    TADTransaction* t = EffectiveTransaction();
    // This switches the option on the transaction component itself, so whatever else uses that
    // component is affected too.
    if (!m_autoCommit) t->Options().AutoCommit = false;
    try {
        c->RunInTransaction(t, [&](db::Transaction* tr) { Fetch(tr); });
    } catch (rtl::Exception& e) {
        // The handler sees the exception before it goes on; the open fails whatever action it
        // sets.
        if (OnExecuteError) {
            TADErrorAction action = eaFail;
            OnExecuteError(this, e, action);
        }
        throw;
    }
}

// Fetch reads to the last row and its statement is local to it, so nothing on the server remains
// to be released here.
void TADQuery::InternalClose() {}

void TADQuery::InternalRefresh() {
    TADConnection* c = CheckConnection();
    // Fetch only appends, so without this the old rows would stay in front of the new ones.
    ClearRows();
    c->RunInTransaction(EffectiveTransaction(), [&](db::Transaction* tr) { Fetch(tr); });
}

void TADQuery::Refresh() {
    // Stay on the same record: by its key when there is one, else by its position.
    CheckBrowseMode();
    // Names and values, not field pointers: a BeforeRefresh handler may close and reopen the query,
    // which frees the fields.
    QStringList names;
    QVariantList keyValues;
    for (TField* f : Fields())
        if (f->ProviderFlags() & pfInKey) {
            names << f->FieldName();
            keyValues << f->Value();
        }
    const int recNo = RecNo();
    TDataSet::Refresh();
    if (!names.isEmpty() && !IsEmpty()) {
        DisableControls();
        // A single key is passed as a bare value, several as a list in the order of the joined
        // names.
        const bool found =
            Locate(names.join(QLatin1Char(';')), keyValues.size() == 1 ? keyValues.first() : QVariant(keyValues));
        EnableControls();
        if (found) return;
    }
    // The record may be gone or the set shorter: from position 8 with 5 rows left, the cursor goes
    // to 5.
    if (recNo > 0) SetRecNo(std::min(recNo, RecordCount()));
}

void TADQuery::ExecSQL() {
    DoBeforeExecute();
    TADConnection* c = CheckConnection();
    TADTransaction* t = EffectiveTransaction();
    if (!m_autoCommit) t->Options().AutoCommit = false;
    // Each pass is a complete run with its own RunInTransaction call. The loop ends on success, on
    // an action that swallows the error, or by rethrowing.
    for (;;) {
        try {
            // Bound at each try: a retrying error handler may have changed the values.
            QString sql;
            std::vector<ParamValue> values;
            BindStatement(sql, values);
            c->RunInTransaction(t, [&](db::Transaction* tr) {
                auto st = c->Driver()->createStatement(tr);
                st->prepare(sql);
                st->execute(values);
                m_rowsAffected = st->rowsAffected();
            });
            break;
        } catch (rtl::Exception& e) {
            TADErrorAction action = eaFail;
            if (OnExecuteError) OnExecuteError(this, e, action);
            if (action == eaRetry) continue;
            // These two count as finished, so DoAfterExecute still runs; eaFail and the remaining
            // actions rethrow and skip it.
            if (action == eaSkip || action == eaExitSuccess) break;
            throw;
        }
    }
    DoAfterExecute();
}

// Takes the first source that applies: flags already on the fields, then KeyFields, then the
// table's primary key.
void TADQuery::MarkKeyFields(db::Transaction* tr) {
    for (TField* f : Fields())
        if (f->ProviderFlags() & pfInKey) return;
    QStringList keys;
    if (!KeyFields.isEmpty()) {
        keys = KeyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (TField* f : Fields())
            if (keys.contains(f->FieldName(), Qt::CaseInsensitive)) f->SetProviderFlags(f->ProviderFlags() | pfInKey);
        // A filled KeyFields settles the matter; the primary key is not asked for even if no name
        // matched.
        return;
    }
    const QString table = TableName();
    if (table.isEmpty()) return;
    keys = m_connection->PrimaryKeyOf(tr, table);
    for (TField* f : Fields()) {
        // An origin of ORDERS.ID splits at the last dot into ORDERS and ID. A field without a dot
        // has an empty table part and so is never flagged, and neither is a joined table's column
        // with the same name.
        const QString origin = f->Origin();
        const int dot = origin.lastIndexOf(QLatin1Char('.'));
        const QString rel = dot < 0 ? QString() : origin.left(dot);
        const QString col = dot < 0 ? f->FieldName() : origin.mid(dot + 1);
        if (rel.compare(table, Qt::CaseInsensitive) == 0 && keys.contains(col, Qt::CaseInsensitive))
            f->SetProviderFlags(f->ProviderFlags() | pfInKey);
    }
}

// In a join without UpdateTableName, the first field that has a table of origin decides where
// edits go.
QString TADQuery::TableName() const {
    if (!UpdateTableName.isEmpty()) return UpdateTableName;
    for (TField* f : Fields()) {
        const int dot = f->Origin().lastIndexOf(QLatin1Char('.'));
        if (dot > 0) return f->Origin().left(dot);
    }
    return QString();
}

// Builds one statement for the row from its stored and original values, then runs it. Marker order
// is the rule to keep: every "?" added to the text needs its value pushed at the same point.
void TADQuery::ApplyRecord(TUpdateKind kind, int row) {
    const QString table = TableName();
    if (table.isEmpty()) DatabaseError(QStringLiteral("Cannot determine the table to update"), this);
    TADConnection* c = CheckConnection();
    struct Col {
        TField* f;
        QString name;
    };
    // A field may be in both lists. When a key is edited, SET gets the new value and WHERE the
    // original one.
    std::vector<Col> cols, keys;
    for (TField* f : Fields()) {
        if (f->FieldKind() != fkData || f->Column() < 0) continue;
        const QString origin = f->Origin();
        const int dot = origin.lastIndexOf(QLatin1Char('.'));
        if (dot > 0 && origin.left(dot).compare(table, Qt::CaseInsensitive) != 0) continue; // joined columns
        const QString name = dot < 0 ? f->FieldName() : origin.mid(dot + 1);
        if (f->ProviderFlags() & pfInUpdate) cols.push_back({f, name});
        if (f->ProviderFlags() & pfInKey) keys.push_back({f, name});
    }
    // Without key fields, the row is identified by its pfInWhere columns; blobs are left out of
    // the comparison.
    if (keys.empty())
        for (const Col& col : cols)
            if ((col.f->ProviderFlags() & pfInWhere) && !col.f->IsBlob()) keys.push_back(col);
    // Decimals are stored as scaled integers. With scale 2, raw -5 gives the magnitude 5, padded
    // to "005", then "0.05" and finally "-0.05".
    auto paramOf = [](const TField* f, const QVariant& raw) {
        const TFieldType t = f->DataType();
        const bool dated = isDateTimeType(t);
        QVariant v = raw;
        if (raw.isValid() && f->Kind() == StorageKind::Decimal) { // exact decimal text
            const qint64 r = raw.toLongLong();
            // Negating as unsigned also works for the smallest qint64, whose positive counterpart
            // does not fit in a signed one.
            const quint64 mag = r < 0 ? quint64(0) - quint64(r) : quint64(r);
            QString digits = QString::number(mag).rightJustified(f->Scale() + 1, QLatin1Char('0'));
            if (f->Scale() > 0) digits.insert(digits.size() - f->Scale(), QLatin1Char('.'));
            v = r < 0 ? QLatin1Char('-') + digits : digits;
        } else if (raw.isValid() && t == TFieldType::ftBoolean) {
            v = raw.toLongLong() != 0;
        }
        return ParamValue{v, dated ? t : TFieldType::ftUnknown};
    };
    QString sql;
    std::vector<ParamValue> values;
    // Pushes key values as it builds the text, so an UPDATE must call it after all its SET values
    // are in.
    auto where = [&] {
        QStringList parts;
        for (const Col& k : keys) {
            const QVariant old = OriginalRaw(k.f->Column(), row);
            // In SQL "= NULL" matches no row, so a null original needs IS NULL and no marker.
            if (!old.isValid()) {
                parts << quoted(k.name) + QStringLiteral(" IS NULL");
            } else {
                parts << quoted(k.name) + QStringLiteral(" = ?");
                values.push_back(paramOf(k.f, old));
            }
        }
        return parts.join(QStringLiteral(" AND "));
    };
    if (kind == ukInsert) {
        QStringList names, marks;
        for (const Col& col : cols) {
            const QVariant v = StoredRaw(col.f->Column(), row);
            // A null column is left out of the INSERT, which lets the server apply its default or
            // generate the key.
            if (!v.isValid()) continue;
            names << quoted(col.name);
            marks << QStringLiteral("?");
            values.push_back(paramOf(col.f, v));
        }
        sql = names.isEmpty()
                  ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(table))
                  : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(quoted(table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    } else if (kind == ukModify) {
        QStringList sets;
        for (const Col& col : cols) {
            const QVariant now = StoredRaw(col.f->Column(), row);
            // Only changed columns are written; with none changed, no statement is sent.
            if (now == OriginalRaw(col.f->Column(), row)) continue;
            sets << quoted(col.name) + QStringLiteral(" = ?");
            values.push_back(paramOf(col.f, now));
        }
        if (sets.isEmpty()) return;
        if (keys.empty()) DatabaseError(QStringLiteral("Unable to find record: no key fields"), this);
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE ").arg(quoted(table), sets.join(QStringLiteral(", ")));
        sql += where();
    } else {
        // Checked before where() is called, since an empty key list would leave WHERE without a
        // condition.
        if (keys.empty()) DatabaseError(QStringLiteral("Unable to find record: no key fields"), this);
        sql = QStringLiteral("DELETE FROM %1 WHERE ").arg(quoted(table));
        sql += where();
    }
    qint64 affected = -1;
    qint64 newId = -1;
    c->RunInTransaction(EffectiveTransaction(), [&](db::Transaction* tr) {
        auto st = c->Driver()->createStatement(tr);
        st->prepare(sql);
        st->execute(values);
        affected = st->rowsAffected();
        if (kind == ukInsert) newId = c->Driver()->lastInsertId();
    });
    // Zero rows means that no row matches the original key values any more. A negative count
    // passes.
    if (kind != ukInsert && affected == 0)
        DatabaseError(QStringLiteral("Update command updated [0] instead of [1] record"), this);
    if (kind == ukInsert && newId > 0) { // the server made the key (SQLite auto-increment)
        // Only a null integer key takes the new id; a key the user supplied is kept.
        for (const Col& k : keys)
            if (!StoredRaw(k.f->Column(), row).isValid() && k.f->Kind() == StorageKind::Int)
                SetStoredRaw(k.f->Column(), row, newId);
    }
}

// Both handlers run when both are set. The result is false for raAbort or eaExitFailure and true
// otherwise, also without handlers.
bool TADQuery::DoUpdateError(rtl::Exception& e, TUpdateKind kind, int) {
    TADErrorAction action = eaFail;
    if (OnUpdateError) OnUpdateError(this, e, kind, action);
    if (OnReconcileError) {
        TADDAptReconcileAction ra = raSkip;
        OnReconcileError(this, e, kind, ra);
        if (ra == raAbort) return false;
    }
    return action != eaExitFailure;
}

} // namespace db
