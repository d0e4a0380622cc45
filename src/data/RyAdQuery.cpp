/*
 * Prepares a statement just before it runs and hooks the dataset events around it. Opening and
 * executing both pass through DoBeforeOpen, which rewrites the SQL text for the connected server,
 * stores it back in SQL(), then hands it to the debug trace and, if the switch file exists, to the
 * log functions further down. The constructor chains the error events to fill FLastError, and the
 * refresh event to carry the current key value into its parameter.
 */
#include "data/RyAdQuery.h"

#include "core/AppPaths.h"
#include "core/RyDebugViewerLib.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SecretNames.h"
#include "platform/rtl/StrCase.h"
#include "platform/rtl/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace data {

bool TRyAdQuery::ShowLiraSign = false;

namespace {

const QString kQueryIB = QStringLiteral("IB");

// The rewriting's view of a connection that is not the family's own: its driver, no engine version.
class PlainDialectConnection : public IDialectConnection {
public:
    explicit PlainDialectConnection(db::TADConnection* c) : m_c(c) {}
    QString DialectDriverName() const override { return m_c->DriverName(); }
    QString DialectEngineVersion() override { return QString(); }

private:
    db::TADConnection* m_c;
};

bool isStringType(db::TFieldType t) {
    return t == db::TFieldType::ftString || t == db::TFieldType::ftWideString;
}

} // namespace

// ---- query ----

TRyAdQuery::TRyAdQuery(vcl::TComponent* AOwner) : db::TADQuery(AOwner) {
    // Execution borrows the open path, so statements that return no rows are rewritten and logged
    // too.
    BeforeExecute = [this](db::TDataSet*) { DoBeforeOpen(); };
    AfterExecute = [this](db::TDataSet*) { core::DebugTrace(QStringLiteral("AfterExecute"), Name()); };
    FOldBeforeRefresh = BeforeRefresh;
    BeforeRefresh = [this](db::TDataSet* ds) { RebindKeyBeforeRefresh(ds); };
    FOldExecuteError = OnExecuteError;
    // Stores the message, then calls the handler found at construction; the error events below
    // follow the same pattern. Code that assigns one of these events later replaces the lambda and
    // must call it itself if FLastError is still to be filled.
    OnExecuteError = [this](db::TADQuery* q, rtl::Exception& e, db::TADErrorAction& a) {
        FLastError = e.Message();
        if (FOldExecuteError) FOldExecuteError(q, e, a);
    };
    FOldPostError = OnPostError;
    OnPostError = [this](db::TDataSet* ds, rtl::EDatabaseError& e, db::TDataAction& a) {
        FLastError = e.Message();
        if (FOldPostError) FOldPostError(ds, e, a);
    };
    FOldReConcileError = OnReconcileError;
    OnReconcileError = [this](db::TDataSet* ds, rtl::Exception& e, db::TUpdateKind k, db::TADDAptReconcileAction& a) {
        FLastError = e.Message();
        // Abort is preset before the earlier handler runs, so that handler can still choose
        // another action.
        a = db::raAbort;
        if (FOldReConcileError) FOldReConcileError(ds, e, k, a);
    };
    FOldUpdateError = OnUpdateError;
    OnUpdateError = [this](db::TDataSet* ds, rtl::Exception& e, db::TUpdateKind k, db::TADErrorAction& a) {
        FLastError = e.Message();
        if (FOldUpdateError) FOldUpdateError(ds, e, k, a);
    };
    AliasList = new rtl::TStringList();
    MacroExpand = false;
}

TRyAdQuery::~TRyAdQuery() {
    delete AliasList;
    AliasList = nullptr;
}

void TRyAdQuery::Loaded() {
    db::TADQuery::Loaded();
    // Read once, at load time: changing ShowLiraSign later leaves queries already loaded as they
    // are.
    if (!ShowLiraSign) return;
    FOldAfterOpen = AfterOpen;
    AfterOpen = [this](db::TDataSet* ds) { LiraSignAfterOpen(ds); };
}

void TRyAdQuery::LiraSignAfterOpen(db::TDataSet* DataSet) {
    // The earlier handler goes first so that any OnGetText it installs is seen, and left alone, by
    // GiveTLGetText.
    if (FOldAfterOpen) FOldAfterOpen(DataSet);
    GiveTLGetText(this, {QStringLiteral("PARA_SIMGESI"), QStringLiteral("HESAP"), QStringLiteral("HESAP_TURU"),
                         QStringLiteral("PARABIRIMI"), QStringLiteral("MALIYET_HESAP")});
}

void TRyAdQuery::DoBeforeOpen() {
    core::DebugTrace(QStringLiteral("-----------------"));
    core::DebugTrace(QStringLiteral("BeforeOpen-Before"), Name());
    db::TADQuery::DoBeforeOpen();
    if (db::TADConnection* c = Connection()) {
        // Parameter values are data: only the statement text is rewritten.
        PlainDialectConnection plain(c);
        // Only a connection that implements IDialectConnection can report its engine version; any
        // other goes through the wrapper with an empty one.
        IDialectConnection* dc = dynamic_cast<IDialectConnection*>(c);
        if (!dc) dc = &plain;
        const QString text = SQL().Text();
        const QString converted = ConvertQuerySQLDialect(dc, text);
        // SQL() keeps the rewritten text, so the next open hands the converter its own output;
        // conversion rules must leave converted text intact.
        if (converted != text) SQL().SetText(converted);
    }
    // Tracing and logging must not stop the query, so their errors are dropped, while errors from
    // the rewriting above reach the caller.
    try {
        const QString text = SQL().Text();
        core::DebugTrace(text);
        if (QFileInfo::exists(SqlDebugSwitchFile()))
            WriteSqlLog(QStringLiteral("sqlquery.txt"), SqlLogEntryText(text, Params()));
    } catch (...) {
    }
}

void TRyAdQuery::DoAfterOpen() {
    db::TADQuery::DoAfterOpen();
    core::DebugTrace(QStringLiteral("AfterOpen-After"), Name());
}

void TRyAdQuery::DoBeforePost() {
    core::DebugTrace(QStringLiteral("BeforePost-Before"), Name());
    db::TADQuery::DoBeforePost();
}

void TRyAdQuery::DoAfterPost() {
    db::TADQuery::DoAfterPost();
    core::DebugTrace(QStringLiteral("AfterPost-After"), Name());
}

void TRyAdQuery::DoBeforeScroll() {
    core::DebugTrace(QStringLiteral("BeforeScroll-Before"), Name());
    db::TADQuery::DoBeforeScroll();
}

void TRyAdQuery::DoAfterScroll() {
    db::TADQuery::DoAfterScroll();
    core::DebugTrace(QStringLiteral("AfterScroll-After"), Name());
}

int TRyAdQuery::ApplyUpdates(int maxErrors) {
    FLastError.clear();
    return db::TADQuery::ApplyUpdates(maxErrors);
}

void TRyAdQuery::Ry_CreateNewIndex(const QString& aIndexName, const QString& aFieldName, bool aSelected,
                                   bool aDescending) {
    db::TIndexDef def;
    def.Name = aIndexName;
    def.Fields = aFieldName;
    def.Descending = aDescending;
    // A definition under a name that is there already takes the old one's place.
    std::vector<db::TIndexDef>& defs = Indexes();
    const auto same = std::find_if(defs.begin(), defs.end(),
                                   [&](const db::TIndexDef& d) { return rtl::AnsiSameText(d.Name, aIndexName); });
    if (same != defs.end())
        *same = def;
    else
        defs.push_back(def);
    // Case matters here but not in the branch below: with "idx1" current, a selected "IDX1" sets
    // the name, while an unselected "IDX1" only reapplies the index.
    if (aSelected && IndexName() != aIndexName)
        SetIndexName(aIndexName);
    else if (rtl::AnsiSameText(IndexName(), aIndexName))
        ApplyIndexAndFilter(); // the current index: its new definition holds at once
}

// A composite key yields just its first field in Fields() order, so the refresh binds only that
// one.
QString TRyAdQuery::GetPrimaryKey() const {
    for (db::TField* f : Fields())
        if (f->ProviderFlags() & db::pfInKey) return f->FieldName();
    return QString();
}

void TRyAdQuery::GetTLGetText(db::TField* Sender, QString& Text, bool) {
    const QString v = Sender->AsString();
    // The whole value must match exactly: "tl" and "100 TL" pass unchanged. Only the display text
    // is set, the field is not written.
    Text = v == QLatin1String("TL") ? QStringLiteral("₺") : v;
}

// Finds the key's parameter by its position in the statement and gives it the current record's
// key. Without a key field or a matching parameter, only the earlier handler runs.
void TRyAdQuery::RebindKeyBeforeRefresh(db::TDataSet* DataSet) {
    bool reopen = false;
    const QString key = GetPrimaryKey();
    if (!key.isEmpty()) {
        const qint64 value = FieldByName(key)->AsLargeInt();
        // The parameter name is taken to end at a blank, so line breaks become blanks in this
        // local copy; SQL() is not touched.
        QString text = SQL().Text();
        text.replace(QLatin1String("\r\n"), QLatin1String(" "));
        text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        const qsizetype at = text.indexOf(key);
        QString name;
        if (at >= 0) {
            // Skips the key and the two characters "=:", which must follow it without blanks. In
            // "ID=:ID AND X=1" the key is at 0, the name starts at 4 and the blank is at 6, giving
            // "ID". Only the key's first occurrence in the text is looked at.
            const qsizetype from = at + key.size() + 2;
            const qsizetype blank = text.indexOf(QLatin1Char(' '), from);
            name = from < text.size() ? text.mid(from, blank < 0 ? -1 : blank - from) : QString();
        }
        db::TParam* p = name.trimmed().isEmpty() ? nullptr : FindParam(name);
        if (p) {
            // Going from 12 to 300 resets the type and reopens; 300 to 400, or 300 to 12, only
            // changes the value. An unset old value converts to 0 and counts as small.
            if (value > 255 && p->Value.toLongLong() <= 255) {
                p->DataType = db::TFieldType::ftUnknown;
                reopen = true;
            }
            p->SetAsLargeInt(value);
        }
    }
    if (reopen) {
        Close();
        Open();
    }
    if (FOldBeforeRefresh) FOldBeforeRefresh(DataSet);
}

// ---- query log ----

QString SqlDebugSwitchFile() {
    return QDir(core::ProgramFolder()).filePath(QStringLiteral("sqldebug.txt"));
}

QString SqlLogParamText(const db::TParam& param) {
    // Comes before the null test, so an empty secret is masked too and the log does not reveal
    // that it is empty.
    if (rtl::IsSecretName(param.Name)) return QStringLiteral("*****");
    if (param.IsNull()) return QString();
    const QVariant& v = param.Value;
    switch (param.DataType) {
    case db::TFieldType::ftDate:
    case db::TFieldType::ftTime:
    case db::TFieldType::ftDateTime:
    case db::TFieldType::ftTimeStamp:
        // Only a double is formatted as a date or time; any other content falls through to its own
        // string form.
        if (v.typeId() == QMetaType::Double) {
            if (param.DataType == db::TFieldType::ftDate) return rtl::DateToStr(v.toDouble());
            if (param.DataType == db::TFieldType::ftTime) return rtl::TimeToStr(v.toDouble());
            return rtl::DateTimeToStr(v.toDouble());
        }
        break;
    case db::TFieldType::ftBoolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        break;
    }
    return v.toString();
}

// One pass over the statement: each ":NAME" that names a parameter becomes its value, so ":ID" is never
// taken out of ":ID2" and a value holding ":X" is never substituted again.
QString SqlLogEntryText(const QString& sql, db::TParams& params) {
    auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); };
    QString text;
    text.reserve(sql.size());
    for (qsizetype i = 0; i < sql.size();) {
        if (sql[i] != QLatin1Char(':') || i + 1 >= sql.size() || !isNameChar(sql[i + 1])) {
            text += sql[i++];
            continue;
        }
        qsizetype end = i + 1;
        while (end < sql.size() && isNameChar(sql[end]))
            ++end;
        // The longest run of name characters is looked up, and one without a match stays as
        // written: in "12:30" the ":30" is copied unless a parameter is called "30".
        const db::TParam* p = params.FindParam(sql.mid(i + 1, end - i - 1));
        if (!p) {
            text += sql.mid(i, end - i);
        } else {
            QString value = SqlLogParamText(*p);
            // Inner quotes are doubled, so it's becomes 'it''s', and a null string becomes ''.
            // Dates and numbers stay bare.
            if (isStringType(p->DataType))
                value = QLatin1Char('\'') + value.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
            text += value;
        }
        i = end;
    }
    return text;
}

bool WriteOwnerOnlyFile(const QString& path, const QByteArray& bytes, bool append) {
    QFile file(path);
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!file.open(append ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate,
                   owner))
        return false;
    // The mode given to open applies to a newly created file; this call covers one that was
    // already there.
    file.setPermissions(owner);
    return file.write(bytes) == bytes.size();
}

void WriteSqlLog(const QString& logName, const QString& entry) {
    try {
        const QString switchFile = SqlDebugSwitchFile();
        if (!QFileInfo::exists(switchFile)) return;
        rtl::TStringList settings;
        settings.LoadFromFile(switchFile);
        const bool allSql = settings.Values(QStringLiteral("ALLSQL")) == QLatin1String("1");
        const QString path = QDir(core::ProgramFolder()).filePath(logName);
        const QFileInfo info(path);
        // The size is tested before writing, so an entry can carry the file past the limit; the
        // next call then truncates it.
        const bool append = allSql && info.exists() && info.size() <= SqlLogRestartSize;
        const rtl::TFormatSettings& fs = rtl::DefaultFormatSettings();
        const rtl::TDateTime now = rtl::Now();
        QString out = rtl::FormatDateTime(fs.ShortDateFormat + QLatin1Char(' ') + fs.LongTimeFormat, now, fs) +
                      QStringLiteral(" : ") + QString(107, QLatin1Char('-')) + QStringLiteral("\r\n");
        rtl::ForEachLine(entry, [&out](QStringView line, QStringView) {
            out += line;
            out += QLatin1String("\r\n");
        });
        out += QLatin1String("\r\n");
        WriteOwnerOnlyFile(path, rtl::UnicodeToAnsi(out), append);
    } catch (...) {
    }
}

void GiveTLGetText(db::TDataSet* DataSet, const QStringList& names) {
    bool gave = false;
    for (db::TField* f : DataSet->Fields()) {
        const bool text = f->DataType() == db::TFieldType::ftString || f->DataType() == db::TFieldType::ftWideString;
        // A handler already on the field wins. Fields served by an earlier call are skipped as
        // well, so a repeat call that finds nothing new causes no repaint.
        if (!text || f->OnGetText || !names.contains(f->FieldName(), Qt::CaseInsensitive)) continue;
        f->OnGetText = &TRyAdQuery::GetTLGetText;
        gave = true;
    }
    if (gave) {
        DataSet->DisableControls();
        DataSet->EnableControls();
    }
}

} // namespace data
