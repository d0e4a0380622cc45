// Data set operations: reopening by parameters, moving an entry form by key, edit guards, record and data-set
// copies, field replacement, display formats, and filling data sets from text.

#include "general/RyGenelU.h"
#include "general/RyGenelU_Db.h"

#include "data/RYRXDBGrid.h"
#include "data/RyAdConnection.h"
#include "data/RyAdQuery.h"
#include "data/RyIBQuery.h"
#include "data/RyMemoryData.h"
#include "platform/db/ADMemTable.h"
#include "platform/db/Column.h"
#include "platform/db/ColumnTitle.h"
#include "platform/db/IBDataSet.h"
#include "platform/db/IBSQL.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/StrCase.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Control.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/Screen.h"

#include <QMetaProperty>
#include <memory>
#include <vector>

using namespace data;

namespace general {

namespace {

// States in which a record buffer takes field values. dsSetKey counts here too, so this test is
// wider than the edit/insert test of DsKontrol.
bool Buffered(const db::TDataSet* ds) {
    const db::TDataSetState s = ds->State();
    return s == db::dsEdit || s == db::dsInsert || s == db::dsSetKey;
}

// Accepts null because the message calls below may have no button or owner to point at.
QObject* ObjectOf(const vcl::TComponent* c) {
    return c ? c->AsObject() : nullptr;
}

// A source field and the destination field that takes its value.
struct FieldPair {
    db::TField* source;
    db::TField* dest;
    bool timeStamp; // takes only a date above 0
    bool raw;       // same stored form: the stored value is copied as it is
};

// Matches fields by name once, so that a loop over many records does not repeat the lookup. Fields
// without a counterpart and read-only destination fields drop out silently. The pairs hold bare
// pointers and are valid only while both data sets keep their field objects.
std::vector<FieldPair> PairFields(db::TDataSet* source, db::TDataSet* dest, const QStringList& notFields) {
    std::vector<FieldPair> pairs;
    for (db::TField* s : source->Fields()) {
        if (notFields.contains(s->FieldName())) continue;
        db::TField* d = dest->FindField(s->FieldName());
        if (!d || d->ReadOnly()) continue;
        const bool timeStamp = qobject_cast<db::TSQLTimeStampField*>(d) != nullptr;
        // Decimals need equal scales as well as equal kinds, since a raw decimal means something
        // only together with its scale. With scales 2 and 4 the pair goes through Value() instead.
        const bool raw = s->Kind() == d->Kind() && (s->Kind() != db::StorageKind::Decimal || s->Scale() == d->Scale());
        pairs.push_back({s, d, timeStamp, raw});
    }
    return pairs;
}

// Copies between the current records of both sides; the destination must already be in a state
// that accepts values.
void CopyPairs(const std::vector<FieldPair>& pairs) {
    for (const FieldPair& p : pairs) {
        if (p.timeStamp) {
            const double when = p.source->AsDateTime();
            // An empty or zero date is skipped, not written: a new record stays without a date,
            // while a record being edited keeps the date it had.
            if (when > 0) p.dest->SetAsDateTime(when);
        } else if (p.raw) {
            p.dest->SetRawValue(p.source->RawValue());
        } else {
            p.dest->SetValue(p.source->Value());
        }
    }
}

// A copy of a field with all its published properties, owned by `owner`.
db::TField* CopyField(db::TField* source, vcl::TComponent* owner) {
    // Creating from the source's own meta-object gives the same class. On null, DataSetClone
    // leaves that field out of the new table.
    db::TField* f = db::TField::Create(source->metaObject(), owner);
    if (!f) return nullptr;
    const QMetaObject* mo = source->metaObject();
    for (int i = 0; i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        // The object name is left out because it identifies one component, and the copy lives
        // beside its source.
        if (!p.isReadable() || !p.isWritable() || qstrcmp(p.name(), "objectName") == 0) continue;
        p.write(f, p.read(source));
    }
    // These are set by hand so that the copy does not depend on their being published properties.
    f->SetPrecision(source->Precision());
    f->SetScale(source->Scale());
    f->SetFieldKind(source->FieldKind());
    // The cast of the copy needs no null check: it was created from the same meta-object as the
    // source, so it is a TFloatField whenever the source is one.
    if (auto* sf = qobject_cast<db::TFloatField*>(source))
        qobject_cast<db::TFloatField*>(f)->SetCurrency(sf->Currency());
    return f;
}

// Fields are replaced while their data set is closed: an open one refuses with its own error before anything
// changes (its records, its place and the fields its controls hold stay).
void CheckFieldsReplaceable(const db::TDataSet* ds) {
    // A null data set passes, since a field that belongs to none can be replaced at any time.
    if (ds && ds->Active()) db::DatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"), ds);
}

// A published property by name, letter case ignored as the framework's run-time type information does.
QMetaProperty FindProperty(const QObject* o, const QString& name) {
    // The search includes inherited properties, and the first match wins. A missing name gives an
    // invalid property, which callers test with isValid().
    const QMetaObject* mo = o->metaObject();
    for (int i = 0; i < mo->propertyCount(); ++i)
        if (QString::fromLatin1(mo->property(i).name()).compare(name, Qt::CaseInsensitive) == 0) return mo->property(i);
    return QMetaProperty();
}

// The framework's word wrap: lines of at most maxCol characters, broken after a break character outside
// quoted text; a line without a break character runs on. Lines are joined by CR LF.
QString WrapText(const QString& line, const QString& breakChars, int maxCol) {
    const QString breakStr = QStringLiteral("\r\n");
    auto isQuote = [](QChar c) { return c == u'\'' || c == u'"'; };
    QString out;
    // linePos is where the current output line starts, breakPos the last place it may be cut (-1
    // for none), and col the column after the last character read. With a blank as break character
    // and maxCol 5, "aa bb cc" reaches col 6 after the second b, is cut at the first blank and
    // becomes "aa ", CR LF, "bb cc".
    qsizetype pos = 0, linePos = 0, breakPos = -1;
    int col = 1;
    // A blank here means "outside quotes"; otherwise it holds the quote character that must come
    // again to close the text.
    QChar quote = u' ';
    bool existingBreak = false;
    const qsizetype n = line.size();
    while (pos < n) {
        const QChar c = line[pos];
        if (QStringView(line).mid(pos).startsWith(breakStr)) {
            if (quote == u' ') {
                existingBreak = true;
                // Stops on the LF, so the step below moves past the pair. The cut then includes
                // the CR LF itself, which is why no second one is added further down.
                pos += breakStr.size() - 1;
                breakPos = pos;
            }
        } else if (breakChars.contains(c)) {
            if (quote == u' ') breakPos = pos;
        } else if (isQuote(c)) {
            // The other kind of quote inside a quoted text is ordinary text. A quote that is not
            // closed prevents any further break up to the end.
            if (c == quote)
                quote = u' ';
            else if (quote == u' ')
                quote = c;
        }
        ++pos;
        ++col;
        // A line break already in the text cuts at once, whatever the column. A long line is cut
        // only if a break character was met since linePos; otherwise it runs on until one comes.
        if (quote == u' ' && (existingBreak || (col > maxCol && breakPos >= linePos))) {
            // The characters read after the break already belong to the next line, so counting
            // resumes with them and not at 1.
            col = int(pos - breakPos);
            out += line.mid(linePos, breakPos - linePos + 1);
            // Further break characters right at the reading position are stepped over, so that
            // they do not offer a new break. They stay in the text, because output is cut from
            // linePos and not from pos.
            if (!isQuote(c))
                while (pos < n && breakChars.contains(line[pos]))
                    ++pos;
            if (!existingBreak && pos < n) out += breakStr;
            linePos = breakPos + 1;
            breakPos = -1;
            existingBreak = false;
        }
    }
    // The tail after the last cut has not been written yet; for a text that was not broken it is
    // the whole text.
    return out + line.mid(linePos);
}

} // namespace

// ---- opening and moving ----

bool TRyGenelCmp::DataSetAcInt(db::TDataSet* Ds, const QVariantList& ParamValue) {
    // Parameters are set while the data set is closed and take effect at Open. Values go by
    // position: too many raise an error and leave the data set closed, too few leave the later
    // parameters as they were. A data set that is no TADQuery is just reopened and ParamValue is
    // ignored.
    Ds->Close();
    if (auto* q = dynamic_cast<db::TADQuery*>(Ds)) {
        db::TParams& params = q->Params();
        for (int i = 0; i < ParamValue.size(); ++i) {
            if (i >= params.Count()) throw rtl::EListError(QStringLiteral("List index out of bounds (%1)").arg(i));
            db::TParam& p = params[i];
            // The type is cleared first, so that the string test after SetValue sees a type that
            // comes from this value and not from an earlier opening.
            p.DataType = db::TFieldType::ftUnknown;
            p.SetValue(ParamValue[i]);
            // On a Unicode database a text parameter is set again as wide text.
            if (DBIsUnicode() && p.DataType == db::TFieldType::ftString) p.SetAsWideString(p.Value.toString());
        }
    }
    Ds->Open();
    return Ds->RecordCount() > 0;
}

// Saves a reopening when the current record's primary key equals the first value. Further values
// are not compared, so a caller that changed only those must pass ForceOpen. Data sets other than
// TRyAdQuery are reopened on every call.
bool TRyGenelCmp::DataSetAcIntA(db::TDataSet* Ds, const QVariantList& ParamValue, bool ForceOpen) {
    bool same = false;
    if (!ForceOpen && Ds->Active()) {
        try {
            auto* q = dynamic_cast<TRyAdQuery*>(Ds);
            same = q && !ParamValue.isEmpty() &&
                   q->FieldByName(q->GetPrimaryKey())->AsLargeInt() == ParamValue.first().toLongLong();
        } catch (...) {
            // A key that cannot be read, for example because the field is not there, counts as a
            // different record and leads to a normal reopening.
            same = false;
        }
    }
    // Already open on the wanted record.
    if (same) return true;
    return DataSetAcInt(Ds, ParamValue);
}

// Counterpart of DataSetAcInt for TIBQuery, with the same rule of values by position. Success is
// judged by IsEmpty and not by a record count.
bool TRyGenelCmp::DataSetAcIntIB(db::TDataSet* Ds, const QVariantList& ParamValue) {
    Ds->Close();
    if (auto* q = dynamic_cast<db::TIBQuery*>(Ds)) {
        const bool ibDataSet = dynamic_cast<db::TIBDataSet*>(Ds) != nullptr;
        db::TParams& params = q->Params();
        for (int i = 0; i < ParamValue.size(); ++i) {
            if (i >= params.Count()) throw rtl::EListError(QStringLiteral("List index out of bounds (%1)").arg(i));
            const QVariant& v = ParamValue[i];
            // A signed 8-bit value is handed to a TIBDataSet as a float, so 5 goes in as 5.0;
            // other values pass unchanged.
            if (ibDataSet && v.typeId() == QMetaType::SChar)
                params[i].SetAsFloat(float(v.toInt()));
            else
                params[i].SetValue(v);
        }
    }
    Ds->Open();
    return !Ds->IsEmpty();
}

// Reopens the data set and returns to the record with the same value in the first field. If that
// value repeats, the search may stop at another record, so the first field should be the key.
// Without any known field it only reopens.
void TRyGenelCmp::DataSetYenile(db::TDataSet* UniDataSet) {
    QString name;
    if (!UniDataSet->FieldDefs().empty())
        name = UniDataSet->FieldDefs().front().Name;
    else if (UniDataSet->FieldCount() > 0)
        name = UniDataSet->Fields()[0]->FieldName();
    if (name.isEmpty()) {
        UniDataSet->Close();
        UniDataSet->Open();
        return;
    }
    // Must be read before DsLocate closes the data set. A closed data set has no current value, so
    // an empty one is searched for.
    const QVariant value = UniDataSet->Active() ? UniDataSet->FieldByName(name)->Value() : QVariant();
    DsLocate(UniDataSet, name, {value}, true);
}

// Mutes AfterScroll while reopening and searching, so the handler runs once, on the final record,
// and not for each move on the way. It runs after a failed search too. If an exception occurs the
// handler is put back but not called.
bool TRyGenelCmp::DsLocate(db::TDataSet* Ds, const QString& FieldName, const QVariantList& Value, bool DataSetYenile) {
    const db::TDataSetNotifyEvent afterScroll = Ds->AfterScroll;
    Ds->AfterScroll = nullptr;
    bool found = false;
    try {
        if (DataSetYenile) {
            Ds->Close();
            Ds->Open();
        }
        // A single value is passed as it is; several go as a list, to match a FieldName that lists
        // several fields.
        found = Ds->Locate(FieldName, Value.size() == 1 ? Value.first() : QVariant(Value));
    } catch (...) {
        Ds->AfterScroll = afterScroll;
        throw;
    }
    Ds->AfterScroll = afterScroll;
    if (afterScroll) afterScroll(Ds);
    return found;
}

// First half of a pair with DataSetFirstBitir. The handler removed here is not kept, so the caller
// must save AfterScroll beforehand and hand it to the second half; otherwise it is lost.
void TRyGenelCmp::DataSetFirstBasla(db::TDataSet* Ds, bool IsNilAfterScroll) {
    Ds->DisableControls();
    if (IsNilAfterScroll) Ds->AfterScroll = nullptr;
    Ds->First();
}

void TRyGenelCmp::DataSetFirstBitir(db::TDataSet* Ds, const std::function<void(db::TDataSet*)>& OnAfterScroll,
                                    bool CallAfterScroll) {
    // Assigned even when empty, so leaving it out removes the handler.
    Ds->AfterScroll = OnAfterScroll;
    if (OnAfterScroll && CallAfterScroll) OnAfterScroll(Ds);
    // Disabling is counted, and the loop runs the count down to zero. This also ends any disabling
    // that was begun outside the pair.
    while (Ds->ControlsDisabled())
        Ds->EnableControls();
}

// Works in two modes. With a FilterDs that has an owner it walks that list and opens Ds on the key
// of the row reached; otherwise it asks the table for the neighbouring key by SQL. Sender is
// compared with the four Ds* components to choose the direction.
void TRyGenelCmp::DsPriorNext(db::TDataSet* FilterDs, db::TDataSet* Ds, vcl::TComponent* Sender,
                              vcl::TComponent* DsFirst, vcl::TComponent* DsLast, vcl::TComponent* DsPrior,
                              vcl::TComponent* DsNext, vcl::TControl* BtnPrior, vcl::TControl* BtnNext,
                              const QString& Table, const QString& BlKodu, const QString& EkSart) {
    const QString firstText = QStringLiteral("Şu an ilk kayıttasınız.");
    const QString lastText = QStringLiteral("Şu an son kayıttasınız.");
    auto tell = [this](const QString& text, const vcl::TComponent* control) {
        MesajBilgi(_(text), MesajTipi, ObjectOf(control));
    };
    // Returns 0 for a closed or empty data set and for a missing key field. Keys must therefore be
    // above 0, and the tests below read 0 as "no record".
    auto keyOf = [&BlKodu](db::TDataSet* ds) -> qint64 {
        db::TField* f = ds->Active() ? ds->FindField(BlKodu) : nullptr;
        return f && !ds->IsEmpty() ? f->AsLargeInt() : 0;
    };
    auto isIB = [](db::TDataSet* ds) { return dynamic_cast<db::TIBDataSet*>(ds) != nullptr; };
    // Reopens Ds on a key; true when the record is there.
    auto openWith = [&](qint64 key) {
        // A data set of neither type is not reopened; the result then only tells whether it
        // already stands on a record.
        if (isIB(Ds))
            DataSetAcIntIB(Ds, {key});
        else if (dynamic_cast<TRyAdQuery*>(Ds))
            DataSetAcInt(Ds, {key});
        return keyOf(Ds) > 0;
    };

    // Moving reopens Ds, which closes it first, so an unfinished edit or insert has to be
    // completed before.
    if (Ds->State() == db::dsEdit || Ds->State() == db::dsInsert) {
        tell(QStringLiteral("Öncelikle kaydı tamamlayınız."), BtnPrior ? BtnPrior->Owner() : nullptr);
        return;
    }

    if (FilterDs && FilterDs->Owner()) {
        const qint64 k0 = keyOf(Ds);
        // RecNo is tested besides Bof and Eof, so that standing on the first or last row already
        // counts as the limit, without a further step being tried.
        auto atBeginning = [FilterDs] { return FilterDs->Bof() || FilterDs->RecNo() <= 1; };
        auto atEnd = [FilterDs] { return FilterDs->Eof() || FilterDs->RecNo() >= FilterDs->RecordCount(); };
        // Steps through the list until a record opens; at the end of the list, tells it.
        auto step = [&](bool back) {
            auto atLimit = [&] { return back ? atBeginning() : atEnd(); };
            if (atLimit()) {
                back ? tell(firstText, BtnPrior) : tell(lastText, BtnNext);
                return;
            }
            // Passes over list rows whose record no longer opens. With keys 10, 11, 12 and 11
            // gone, Next from 10 fails on 11, is not yet at the end, and opens 12.
            for (;;) {
                back ? FilterDs->Prior() : FilterDs->Next();
                if (openWith(keyOf(FilterDs))) return;
                if (atLimit()) {
                    back ? tell(firstText, BtnPrior) : tell(lastText, BtnNext);
                    return;
                }
            }
        };
        if (Sender == DsPrior) {
            step(true);
        } else if (Sender == DsNext) {
            step(false);
        } else if (Sender == DsFirst || Sender == DsLast) {
            Sender == DsFirst ? FilterDs->First() : FilterDs->Last();
            openWith(keyOf(FilterDs));
        }
        // The move left Ds without a record although it had one before: both the list and Ds go
        // back to the starting key.
        if (keyOf(Ds) <= 0 && k0 > 0) {
            FilterDs->Locate(BlKodu, k0);
            openWith(k0);
        }
        return;
    }

    // Table mode: the next key by a search in the table.
    QString sql = QStringLiteral("SELECT FIRST 1 %1 FROM %2").arg(BlKodu, Table);
    if (Sender == DsFirst)
        sql += QStringLiteral(" WHERE 1=1 %1 ORDER BY %2 ").arg(EkSart, BlKodu);
    else if (Sender == DsLast)
        sql += QStringLiteral(" WHERE 1=1 %1 ORDER BY %2 DESC").arg(EkSart, BlKodu);
    else if (Sender == DsPrior)
        sql += QStringLiteral(" WHERE %1<%2 %3").arg(BlKodu, QString::number(keyOf(Ds)), EkSart) +
               QStringLiteral(" ORDER BY ") + BlKodu + QStringLiteral(" DESC");
    else
        sql += QStringLiteral(" WHERE %1>%2 %3").arg(BlKodu, QString::number(keyOf(Ds)), EkSart) +
               QStringLiteral(" ORDER BY ") + BlKodu;
    qint64 found = 0;
    try {
        QVariant v;
        if (auto* ib = dynamic_cast<db::TIBDataSet*>(Ds)) {
            db::TIBSQL search(this);
            search.SetDatabase(ib->Database());
            // The search uses the database and transaction of Ds, so it sees the same data as Ds
            // does.
            search.SetTransaction(ib->Transaction());
            v = SQLCalistirIB1(&search, sql, 0, true, false);
        } else if (auto* q = dynamic_cast<db::TADQuery*>(Ds)) {
            v = SQLCalistir1(q->Connection(), sql, 0, false, false);
        }
        found = v.toLongLong();
    } catch (...) {
        found = 0; // a failing search finds nothing
    }
    if (found > 0) {
        isIB(Ds) ? DataSetAcIntIB(Ds, {found}) : DataSetAcInt(Ds, {found});
        return;
    }
    if (Sender == DsPrior)
        tell(firstText, BtnPrior);
    else
        tell(lastText, BtnNext);
}

// ---- state checks and edits ----

bool TRyGenelCmp::DsKontrol(db::TDataSet* DataSet, TDsKontrolStateA KontrolDrm) const {
    // The default branch accepts both states; DsPost and DsCancel reach it with dksEditInsert.
    const db::TDataSetState s = DataSet->State();
    switch (KontrolDrm) {
    case dksEdit:
        return s == db::dsEdit;
    case dksInsert:
        return s == db::dsInsert;
    default:
        return s == db::dsEdit || s == db::dsInsert;
    }
}

// Does nothing outside edit and insert, so callers need not check the state first. DsCancel
// follows the same rule.
void TRyGenelCmp::DsPost(db::TDataSet* Ds) const {
    if (DsKontrol(Ds, dksEditInsert)) Ds->Post();
}

void TRyGenelCmp::DsCancel(db::TDataSet* Ds) const {
    if (DsKontrol(Ds, dksEditInsert)) Ds->Cancel();
}

// Returns true when the caller may go on. Only dsEdit stops it; a record being inserted passes.
bool TRyGenelCmp::DataSetDeleteEditKontrol(db::TDataSet* Ds, vcl::TControl* Control) {
    if (Ds->State() != db::dsEdit) return true;
    MesajBilgi(_(QStringLiteral("Öncelikle kaydı tamamlayınız.")), MesajTipi, ObjectOf(Control));
    return false;
}

// With SoruSorChange, SoruSor is off during the deletions and is set to true on both ways out,
// whatever it was before.
void TRyGenelCmp::DetayDsTemizle(db::TDataSet* Ds, bool SoruSorChange) {
    if (SoruSorChange) SoruSor = false;
    try {
        Ds->First();
        // The number of deletions is fixed by the count at the start, so a Delete that removes
        // nothing cannot keep the loop running. No Next is needed, since the following record
        // takes the deleted one's place.
        for (int left = Ds->RecordCount(); left > 0 && !Ds->IsEmpty(); --left)
            Ds->Delete();
    } catch (...) {
        if (SoruSorChange) SoruSor = true;
        throw;
    }
    if (SoruSorChange) SoruSor = true;
}

// Runs both scripts before committing either, so an error in the second script still rolls back
// the first. ConDB2 may be null when only one database is involved. Ds is closed only after the
// commits and stays open on failure.
void TRyGenelCmp::DsKayitSil(TRyAdQuery* Ds, db::TADConnection* ConDB1, db::TADConnection* ConDB2,
                             rtl::TStringList* SQLListDB1, rtl::TStringList* SQLListDB2) {
    vcl::SetScreenCursor(vcl::crFamilyWait);
    try {
        // A connection that is not there deletes nothing: that is no success.
        if (!SQLCalistirScr(ConDB1, {SQLListDB1}, false, QStringLiteral(";"), false) ||
            (ConDB2 && !SQLCalistirScr(ConDB2, {SQLListDB2}, false, QStringLiteral(";"), false)))
            throw rtl::EDatabaseError(QStringLiteral("Connection is not active"));
        TrsCommit(ConDB1);
        if (ConDB2) TrsCommit(ConDB2);
        vcl::SetScreenCursor(vcl::crDefault);
        Ds->Close();
    } catch (...) {
        // The text is taken before the rollbacks, whose own errors are ignored, so the caller
        // learns the first cause. Only the text survives: whatever was thrown arrives as a plain
        // rtl::Exception.
        const QString message = vcl::ExceptionMessage(std::current_exception());
        vcl::SetScreenCursor(vcl::crDefault);
        IgnoreErrors([&] { TrsRollBack(ConDB1); });
        if (ConDB2) IgnoreErrors([&] { TrsRollBack(ConDB2); });
        throw rtl::Exception(message);
    }
}

// ---- record and data-set copies ----

void TRyGenelCmp::AssignDsRecord(db::TDataSet* SourceDs, db::TDataSet* DestDs, const QStringList& NotFieldName) const {
    // A destination that is not being edited is left alone without an error, so callers must call
    // Edit or Append first. Posting is left to them as well.
    if (!Buffered(DestDs)) return;
    CopyPairs(PairFields(SourceDs, DestDs, NotFieldName));
}

// Leaves the copy as a new, unposted record. Fields in NotFieldName keep what Append gave them; a
// key that must be unique belongs in that list.
void TRyGenelCmp::DuplicateDsRecord(db::TDataSet* Ds, const QStringList& NotFieldName) const {
    std::vector<std::pair<db::TField*, QVariant>> kept;
    // Values are read before Append, because afterwards the same field objects show the new
    // record.
    for (db::TField* f : Ds->Fields())
        kept.emplace_back(f, f->Value());
    Ds->Append();
    for (const auto& [f, v] : kept)
        if (!NotFieldName.contains(f->FieldName())) f->SetValue(v);
}

void TRyGenelCmp::ActiveAssignDsRecord(vcl::TComponent* Connection, TRyAdQuery* SourceDs, const QString& DestSql,
                                       const QStringList& NotFieldName) {
    // Opened before Append, so a failing query leaves SourceDs as it was. Contrary to its name,
    // SourceDs receives the record that DestSql reads; it stays unposted.
    std::unique_ptr<db::TADQuery> q(OpenReadQuery(*this, Connection, DestSql));
    SourceDs->Append();
    AssignDsRecord(q.get(), SourceDs, NotFieldName);
}

// Without ATargetDS it builds a memory table with copies of the source's fields, and the caller
// owns the returned object. With one, that same data set is returned. AutoPost matters only when a
// single record is copied; with AllRecord each record is posted.
db::TDataSet* TRyGenelCmp::DataSetClone(db::TDataSet* ASourceDS, db::TDataSet* ATargetDS, bool AllRecord, bool AutoPost,
                                        const QStringList& ANotFields, const TDataSetCloneAfterCopy& AOnAfterCopy,
                                        const TDataSetCloneAccept& AOnAccept) {
    std::unique_ptr<db::TADMemTable> made;
    db::TDataSet* target = ATargetDS;
    if (!target) {
        made = std::make_unique<db::TADMemTable>(nullptr);
        for (db::TField* f : ASourceDS->Fields())
            if (!ANotFields.contains(f->FieldName()))
                if (db::TField* copy = CopyField(f, made.get())) copy->SetDataSet(made.get());
        target = made.get();
    }
    ASourceDS->DisableControls();
    target->DisableControls();
    auto enable = [&] {
        ASourceDS->EnableControls();
        target->EnableControls();
    };
    try {
        if (!target->Active()) target->Open();
        if (AllRecord) {
            const db::TBookmark mark = ASourceDS->GetBookmark();
            // Paired once for the whole run, after the target is open; CopyPairs then works on
            // whatever record each side stands on.
            const std::vector<FieldPair> pairs = PairFields(ASourceDS, target, ANotFields);
            for (ASourceDS->First(); !ASourceDS->Eof(); ASourceDS->Next()) {
                bool accept = true;
                // A record is taken unless the callback clears the flag. A refused one is skipped
                // before Append, so nothing has to be cancelled in the target.
                if (AOnAccept) AOnAccept(accept, ASourceDS);
                if (!accept) continue;
                target->Append();
                CopyPairs(pairs);
                // Called before Post, so the callback can still change values of the new record.
                if (AOnAfterCopy) AOnAfterCopy(target);
                target->Post();
            }
            target->First();
            if (mark && ASourceDS->BookmarkValid(mark)) ASourceDS->GotoBookmark(mark);
        } else {
            // A target already being inserted or edited takes the values into that record;
            // otherwise its current record is edited.
            if (!Buffered(target)) target->Edit();
            AssignDsRecord(ASourceDS, target, ANotFields);
            if (AutoPost) target->Post();
        }
    } catch (...) {
        enable();
        throw;
    }
    enable();
    if (made) return made.release();
    return target;
}

void TRyGenelCmp::AssignObject(QObject* ASource, const QList<QObject*>& ADest, const QStringList& APropNames,
                               bool AShowError) {
    // The first property that is missing or cannot be set ends the whole run, for the remaining
    // destinations too. What was assigned up to then stays. A null destination counts as such a
    // failure.
    for (QObject* dest : ADest) {
        for (const QString& name : APropNames) {
            const QMetaProperty from = FindProperty(ASource, name);
            const QMetaProperty to = dest ? FindProperty(dest, name) : QMetaProperty();
            bool done = from.isValid() && to.isValid();
            if (done) {
                const QVariant value = from.read(ASource);
                if (from.metaType().flags() & QMetaType::PointerToQObject) {
                    // An object property assigns itself from the source's object.
                    QObject* target = to.read(dest).value<QObject*>();
                    // Writing the pointer would make both objects share one sub-object. Instead
                    // the destination keeps its own and copies the contents through an invokable
                    // Assign; if there is none, the property counts as failed.
                    done =
                        target && QMetaObject::invokeMethod(target, "Assign", Q_ARG(QObject*, value.value<QObject*>()));
                } else {
                    done = to.write(dest, value);
                }
            }
            if (!done) {
                if (AShowError)
                    vcl::MessageBox(name + QStringLiteral(" property not found."), ApplicationTitle(),
                                    vcl::MB_ICONERROR | vcl::MB_OK);
                return;
            }
        }
    }
}

// ---- fields and formats ----

void TRyGenelCmp::FieldHassAyarla(const QList<db::TField*>& Field, const QString& DisplayFormat,
                                  const QString& EditFormat) const {
    for (db::TField* f : Field) {
        // Null entries and fields without a DisplayFormat are passed over, so a mixed list of
        // fields may be given.
        if (!f || !FindProperty(f, QStringLiteral("DisplayFormat")).isValid()) continue;
        f->setProperty("DisplayFormat", DisplayFormat);
        f->setProperty("EditFormat", EditFormat);
    }
}

void TRyGenelCmp::HassasiyetBul(QString& DispVar, QString& EditVar, qint16& DecimalVar, int BasamakSayisi) const {
    DecimalVar = qint16(BasamakSayisi);
    // At most ten decimals reach the masks, while DecimalVar keeps the number as given. For 2,
    // DispVar is ",0.00;-,0.00" and EditVar "0.00;-0.00": the comma groups thousands for display
    // only, and the part after the semicolon is for negative numbers.
    const QString d = QStringLiteral("0000000000").left(std::clamp(BasamakSayisi, 0, 10));
    DispVar = QStringLiteral(",0.") + d + QStringLiteral(";-,0.") + d;
    EditVar = QStringLiteral("0.") + d + QStringLiteral(";-0.") + d;
}

void TRyGenelCmp::HassasiyetKopyala(db::TDataSet* SourceDs, db::TDataSet* DestDs) const {
    for (db::TField* s : SourceDs->Fields()) {
        // Only the source type is checked; the field of the same name takes the formats whatever
        // its own type is.
        if (s->DataType() != db::TFieldType::ftFloat) continue;
        if (db::TField* d = DestDs->FindField(s->FieldName())) {
            d->SetDisplayFormat(s->DisplayFormat());
            d->SetEditFormat(s->EditFormat());
        }
    }
}

int TRyGenelCmp::FieldOldValueInt(db::TField* Field, int Default) const {
    const QVariant old = Field->OldValue();
    bool ok = false;
    // Whole numbers are parsed as integers first, so large ones do not lose digits in a double. A
    // text such as "3.7" fails here and is cut to 3 below.
    const qint64 v = old.isValid() && !old.isNull() ? old.toString().toLongLong(&ok) : 0;
    if (ok) return int(v);
    if (old.isValid() && !old.isNull()) {
        const double d = old.toDouble(&ok);
        if (ok) return int(d);
    }
    // Reached when there is no old value or it is not a number. Default acts as a switch: -1 gives
    // the field's current value, anything else gives 0.
    return Default == -1 ? Field->AsInteger() : 0;
}

// Converts the text fields of all fitting data sets that Form owns. A memory table that holds
// records is left out, because it would have to be closed for the exchange.
void TRyGenelCmp::FieldToUnicode(vcl::TComponent* Form, bool ForceChange) {
    if (!(DBIsUnicode() || ForceChange)) return;
    for (int i = 0; i < Form->ComponentCount(); ++i) {
        auto* ds = dynamic_cast<db::TDataSet*>(Form->Components(i));
        if (!ds) continue;
        const bool query = dynamic_cast<TRyAdQuery*>(ds) != nullptr;
        const bool emptyMemory = dynamic_cast<db::TMemoryData*>(ds) && (!ds->Active() || ds->RecordCount() == 0);
        if (!query && !emptyMemory) continue;
        const bool wasOpen = ds->Active();
        ds->Close();
        // Counts down because FieldToUnicodeA deletes the field at this position and puts its
        // replacement there.
        for (int f = ds->FieldCount() - 1; f >= 0; --f)
            FieldToUnicodeA(Form, ds->Fields()[f], ForceChange);
        if (wasOpen) ds->Open();
    }
}

void TRyGenelCmp::FieldToUnicodeA(vcl::TComponent* AForm, db::TField* aSourceField, bool aForceChange) {
    if (!(DBIsUnicode() || aForceChange)) return;
    // Compares the exact class, so derived field classes are left unchanged, unlike with
    // qobject_cast.
    const QMetaObject* cls = aSourceField->metaObject();
    const bool text = cls == &db::TStringField::staticMetaObject;
    if (!text && cls != &db::TMemoField::staticMetaObject) return;
    CheckFieldsReplaceable(aSourceField->DataSet());
    // The new field belongs to AForm. The old object is deleted below, so pointers to it held
    // elsewhere must be fetched again afterwards.
    db::TField* f = text ? static_cast<db::TField*>(new db::TWideStringField(AForm)) : new db::TWideMemoField(AForm);
    f->SetSize(aSourceField->Size());
    f->SetFieldName(aSourceField->FieldName());
    f->SetDisplayLabel(aSourceField->DisplayLabel());
    f->SetOrigin(aSourceField->Origin());
    f->SetReadOnly(aSourceField->ReadOnly());
    f->SetRequired(aSourceField->Required());
    f->SetTransliterate(aSourceField->Transliterate());
    f->SetVisible(aSourceField->Visible());
    if (text) f->SetTag(aSourceField->Tag());
    f->SetFieldKind(aSourceField->FieldKind());
    f->OnGetText = aSourceField->OnGetText;
    f->OnSetText = aSourceField->OnSetText;
    f->OnChange = aSourceField->OnChange;
    // Data set, position and name are read before the delete. The name can be given to the new
    // field only afterwards, since two components of one owner cannot share it.
    db::TDataSet* ds = aSourceField->DataSet();
    const int index = aSourceField->Index();
    const QString name = aSourceField->Name();
    delete aSourceField;
    f->SetName(name);
    if (ds) {
        f->SetDataSet(ds);
        f->SetIndex(index);
    }
}

void TRyGenelCmp::DataSetTimeStampToDate(db::TDataSet* Ds, const QMetaObject* FieldClass) {
    for (int i = Ds->FieldCount() - 1; i >= 0; --i) {
        db::TField* old = Ds->Fields()[i];
        if (!qobject_cast<db::TSQLTimeStampField*>(old)) continue;
        // Checked only once a time-stamp field is found, so an open data set without one passes
        // unchanged.
        CheckFieldsReplaceable(Ds);
        // Created before the old field is deleted, so an unusable class raises the error with that
        // field still in place. Only the field name and the position carry over; labels and
        // formats do not.
        db::TField* f = FieldClass ? db::TField::Create(FieldClass, old->Owner()) : nullptr;
        if (!f) throw rtl::EInvalidPointer(QStringLiteral("Invalid field class"));
        f->SetFieldName(old->FieldName());
        delete old;
        f->SetDataSet(Ds);
        f->SetIndex(i);
    }
}

const QMetaObject* TRyGenelCmp::StrToFieldClass(const QString& FieldClass) {
    return db::FieldClassByName(FieldClass);
}

QVariant TRyGenelCmp::DBDateValueAktar(double Date) const {
    // Zero and negative values mean "no date" and become an empty value, which keeps the zero day
    // of the date count out of the database. DBDateValueAktar2 applies the same rule to a field.
    return Date > 0 ? QVariant(Date) : QVariant();
}

void TRyGenelCmp::DBDateValueAktar2(db::TField* Field, double Date) const {
    if (Date > 0)
        Field->SetAsDateTime(Date);
    else
        Field->Clear();
}

// Adds one field to FDataset for each definition row of the module and, if a grid is given, a
// column for it. FDataset owns the new fields.
void TRyGenelCmp::OzelAlanTanimCreate(TRyAdConnection* Connection, db::TDataSet* FDataset, const QString& Modul,
                                      TRYRXDBGrid* Grid) {
    std::unique_ptr<TRyAdQuery> q(
        QueryCreate(Connection,
                    QStringLiteral("SELECT MODUL, OT.BLKODU BLTANIMKODU, UZUNLUK, VERITIPI, OT.BASLIK, SECENEKLER FROM "
                                   "OZELALANGRUP OG, OZELALANTANIM OT WHERE OG.BLKODU=OT.BLGRUPKODU AND MODUL=") +
                        rtl::QuotedStr(Modul),
                    false, this));
    const bool memory = dynamic_cast<TRyMemoryData*>(FDataset) != nullptr;
    for (q->First(); !q->Eof(); q->Next()) {
        // The definition's key makes the name unique: key 12 gives OZELALANTANIM_12. A field
        // already present is skipped together with its column, so a second call adds nothing
        // twice.
        const QString name =
            QStringLiteral("OZELALANTANIM_") + q->FieldByName(QStringLiteral("BLTANIMKODU"))->AsString();
        if (FDataset->FindField(name)) continue;
        db::TField* f = nullptr;
        const int kind = q->FieldByName(QStringLiteral("VERITIPI"))->AsInteger();
        switch (kind) {
        case 1:
        case 7:
        case 8:
            f = DBIsUnicode() ? static_cast<db::TField*>(new db::TWideStringField(FDataset))
                              : new db::TStringField(FDataset);
            f->SetSize(q->FieldByName(QStringLiteral("UZUNLUK"))->AsInteger());
            break;
        case 2:
            f = new db::TIntegerField(FDataset);
            break;
        case 3:
            f = new db::TFloatField(FDataset);
            break;
        case 4:
            // Memory tables get plain date and time fields here and in case 5; other data sets get
            // a time stamp for both.
            f = memory ? static_cast<db::TField*>(new db::TDateField(FDataset)) : new db::TSQLTimeStampField(FDataset);
            break;
        case 5:
            f = memory ? static_cast<db::TField*>(new db::TTimeField(FDataset)) : new db::TSQLTimeStampField(FDataset);
            break;
        case 6:
            f = new db::TSmallintField(FDataset);
            break;
        default:
            // Continues the row loop, not the switch: a definition of an unknown type creates
            // neither field nor column.
            continue;
        }
        const QString title = q->FieldByName(QStringLiteral("BASLIK"))->AsString();
        f->SetFieldName(name);
        f->SetFieldKind(db::fkData);
        f->SetDataSet(FDataset);
        f->SetDisplayLabel(title);
        if (!Grid || GriddeAlanBulCol(Grid, name)) continue;
        db::TColumn* column = Grid->Columns().Add();
        column->SetFieldName(name);
        column->Title().SetCaption(title);
        if (kind == 4) column->SetWidth(70);
        if (kind == 5) {
            column->SetWidth(55);
            column->SetDropDownRows(99);
        }
        // SECENEKLER holds one choice per line; each becomes an entry of the column's pick list.
        rtl::TStringList choices;
        choices.SetText(q->FieldByName(QStringLiteral("SECENEKLER"))->AsString());
        for (int i = 0; i < choices.Count(); ++i)
            column->PickList << choices[i];
    }
}

// ---- data sets from text ----

void TRyGenelCmp::StringToDataSet(db::TDataSet* aDs, const QString& aFieldName, const QString& AValue,
                                  const QString& aBreakChar, int MaxSize) {
    db::TField* field = aDs->FieldByName(aFieldName);
    // A MaxSize of 0 means the size of the field. A line without a break character may still be
    // longer than this limit.
    const int size = MaxSize == 0 ? field->Size() : MaxSize;
    rtl::TStringList lines;
    lines.SetText(WrapText(AValue, aBreakChar, size));
    for (int i = 0; i < lines.Count(); ++i) {
        aDs->Append();
        // Trimming removes the blank that WrapText leaves at the end of a line it has cut. Each
        // line becomes a posted record of its own.
        field->SetAsString(lines.Strings(i).trimmed());
        aDs->Post();
    }
}

QString TRyGenelCmp::StringToDataSetReplace(const QString& AText, db::TDataSet* ADataSet) const {
    // From the end: a "]" opens a placeholder that the nearest "[" before it closes.
    QString text = AText;
    // Working backwards keeps the positions still to be read valid when a value of another length
    // is put in. Inserted values are not scanned again, so brackets inside them stay as text.
    qsizetype close = -1;
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (text[i] == u']') {
            close = i;
            continue;
        }
        if (text[i] != u'[' || close < 0) continue;
        const qsizetype open = i, end = close;
        const QString inner = text.mid(open + 1, end - open - 1).trimmed();
        // Each "]" serves one "[" only. In "[a[b]]" the inner placeholder is handled and the outer
        // brackets remain as text.
        close = -1;
        QString format, name = inner;
        const bool formatted = inner.startsWith(QLatin1Char('#'));
        if (formatted) {
            // The last semicolon separates format and name, so the format may contain semicolons
            // itself. "[#0.00;FIYAT]" gives format "0.00" and name "FIYAT", and a value of 12.5
            // appears as 12.50.
            const qsizetype semi = inner.lastIndexOf(QLatin1Char(';'));
            if (semi < 0) continue;
            format = inner.mid(1, semi - 1).trimmed();
            name = inner.mid(semi + 1).trimmed();
        }
        db::TField* f = name.isEmpty() ? nullptr : ADataSet->FindField(name);
        // An empty or unknown name leaves the placeholder in the text exactly as written.
        if (!f) continue;
        QString value;
        if (formatted)
            value = rtl::FormatFloat(format, f->AsFloat());
        else if (f->IsBlob())
            value = f->AsString();
        else
            value = f->DisplayText();
        text.replace(open, end - open + 1, value);
    }
    return text;
}

} // namespace general
