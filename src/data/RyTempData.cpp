/*
 * Gives a query its own scratch table in a SQLite file, with columns made from the fields of the
 * data set. SetActive does most of the work: it connects, makes or replaces the table where
 * needed, and then opens the select through the base class. Closing also closes the connection,
 * which releases the file, and an old file is deleted before a later opening and not at closing.
 * CreateField and CopyStructure add fields and reopen, and CopyRecord fills in rows from another
 * data set. The open-file counts are shared by the whole process under a lock, so one object does
 * not delete a file that another has open.
 */
#include "data/RyTempData.h"

#include "platform/win/DriveMap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <map>
#include <mutex>

namespace data {

namespace {

// Gives each generated table name its own number within the process, so several objects can share
// one database file. It is atomic, so two threads do not draw the same number.
std::atomic<int> g_tableCounter{0};

// SQLite files that connections of this process hold open, with the number of connections on each.
std::mutex g_filesLock;
std::map<QString, int> g_openFiles;

// Brings different spellings of a path to one key, so that connections to the same file are
// counted together. The canonical path is empty for a file that does not exist, and the cleaned
// absolute path is used then.
QString fileKey(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// Quotes a name for SQL and doubles quotes inside it, so a"b becomes "a""b". The copy is needed
// because replace changes the string it is called on.
QString quotedIdent(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// True for the class itself and for classes derived from it, unlike the exact comparison in
// CreateFieldDefinition.
template <class T> bool isA(db::TFieldClass cls) {
    return db::FieldClassInherits(cls, db::FieldClassOf<T>());
}

} // namespace

TRyTempData::TRyTempData(vcl::TComponent* AOwner) : TRyAdQuery(AOwner) {
    FRy_SQL = new rtl::TStringList();
    FDatabaseName = QStringLiteral(".\\DATA\\Temp.rydb");
    FDatabaseDelete = true;
    // While a constructor runs, metaObject does not answer for a derived class yet, so an object
    // of a subclass is not named after its subclass here. SetActive makes a new name, then by the
    // real class, if the name has been emptied.
    FTableName = NewTableName(metaObject()->className());
    FTableDelete = true;
}

// The order matters: the data set closes first, then it lets go of the connection, then the helper
// query goes, and the connection that both used goes last. Errors while closing are swallowed,
// because a destructor must not throw.
TRyTempData::~TRyTempData() {
    if (Active()) {
        try {
            Close();
        } catch (...) {
        }
    }
    delete FRy_SQL;
    FRy_SQL = nullptr;
    SetConnection(nullptr);
    delete FAdTempQuery;
    FAdTempQuery = nullptr;
    if (FAdConnection) FAdConnection->Close(); // its AfterDisconnect releases the file
    delete FAdConnection;
    FAdConnection = nullptr;
}

QString TRyTempData::NewTableName(const char* className) {
    // The table is named by the class alone, without its namespace.
    const QString name = QString::fromLatin1(className).section(QLatin1String("::"), -1);
    // The first name drawn for data::TRyTempData is TRyTempData_1.
    return name + QLatin1Char('_') + QString::number(++g_tableCounter);
}

// Copies the lines into the object's own list. The caller keeps its list, and a null pointer
// empties the own one.
void TRyTempData::SetRY_SQLList(rtl::TStringList* Value) {
    if (Value)
        FRy_SQL->Assign(*Value);
    else
        FRy_SQL->Clear();
}

// Before the first connection only the name is stored, and MakeConnection reads it later. With a
// connection, the data set is closed and the parameter replaced, so the next opening goes to the
// new file.
void TRyTempData::SetDatabaseName(const QString& Value) {
    if (Value == FDatabaseName) return;
    FDatabaseName = Value;
    if (FAdConnection) {
        Close();
        FAdConnection->Params().SetValues(QStringLiteral("Database"), LocalDatabasePath());
    }
}

// Paths with a drive letter go through the drive map. Others only get their slashes turned, so
// .\DATA\Temp.rydb becomes ./DATA/Temp.rydb and stays relative to the working directory.
QString TRyTempData::LocalDatabasePath() const {
    if (win::IsDrivePath(FDatabaseName)) return win::LocalPath(FDatabaseName);
    return QString(FDatabaseName).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// Does nothing when deletion is switched off, when there is no file, or when a connection of this
// process is counted on it. The caller must have closed its own connection first, or its own count
// would keep the file.
void TRyTempData::DeleteDatabaseFileIfAllowed() {
    if (!FDatabaseDelete) return;
    const QString path = LocalDatabasePath();
    if (!QFileInfo::exists(path)) return;
    {
        std::lock_guard<std::mutex> g(g_filesLock);
        const auto it = g_openFiles.find(fileKey(path));
        if (it != g_openFiles.end() && it->second > 0) return; // still in use: leave it
    }
    // A journal left beside a deleted file would be played into the next file of that name.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

void TRyTempData::MakeConnection() {
    FAdConnection = new db::TADConnection(this);
    // Set before Open, so that the first connection is counted as well.
    FAdConnection->AfterConnect = [this](db::TADConnection*) {
        // The key is remembered because SetDatabaseName changes the name before it closes the
        // connection. Working the key out again at that moment would take the count off the wrong
        // file.
        FRegisteredPath = fileKey(LocalDatabasePath());
        std::lock_guard<std::mutex> g(g_filesLock);
        ++g_openFiles[FRegisteredPath];
    };
    FAdConnection->AfterDisconnect = [this](db::TADConnection*) {
        // An empty path means that nothing is counted for this object, so a repeated disconnect
        // does not take off the count of another one.
        if (FRegisteredPath.isEmpty()) return;
        std::lock_guard<std::mutex> g(g_filesLock);
        const auto it = g_openFiles.find(FRegisteredPath);
        // The entry goes when its last connection closes, so a file with no entry is one that this
        // process does not hold open.
        if (it != g_openFiles.end() && --it->second <= 0) g_openFiles.erase(it);
        FRegisteredPath.clear();
    };
    // Done before this object's own connection is opened and counted.
    DeleteDatabaseFileIfAllowed();
    FAdConnection->SetDriverName(QStringLiteral("SQLite"));
    FAdConnection->Params().Clear();
    FAdConnection->Params().Add(QStringLiteral("Database=") + LocalDatabasePath());
    FAdConnection->Params().Add(QStringLiteral("DriverId=SQLite"));
    FAdConnection->Open();
}

// Looks the table up in SQLite's own catalogue. FAdTempQuery must exist already, and whatever it
// had open is closed.
bool TRyTempData::TableExists() {
    FAdTempQuery->Close();
    FAdTempQuery->SQL().SetText(QStringLiteral("SELECT * FROM SQLITE_MASTER WHERE NAME = :NAME"));
    FAdTempQuery->ParamByName(QStringLiteral("NAME")).SetAsString(FTableName);
    FAdTempQuery->Open();
    const bool exists = !FAdTempQuery->IsEmpty();
    FAdTempQuery->Close();
    return exists;
}

// Uses the same helper query as TableExists, so a result read through it must be finished before
// this call.
void TRyTempData::ExecHelper(const QString& sql) {
    FAdTempQuery->Close();
    FAdTempQuery->SQL().SetText(sql);
    FAdTempQuery->ExecSQL();
}

// Does nothing without a connection or a running transaction, so callers need not know whether one
// is open.
void TRyTempData::CommitIfOpen() {
    if (FAdConnection && FAdConnection->Connected() && FAdConnection->InTransaction()) FAdConnection->Commit();
}

// The tests go by inheritance and the first match wins, so a class derived from another must be
// tested before its base. A TStringField of size 20 gives VARCHAR(20). An unlisted class gives an
// empty type, which SQLite accepts for a column.
QString TRyTempData::ColumnTypeOf(const db::TField* Field) {
    const db::TFieldClass cls = Field->metaObject();
    auto sized = [Field](const char* type) {
        return QStringLiteral("%1(%2)").arg(QLatin1String(type)).arg(Field->Size());
    };
    using namespace db;
    if (isA<TWideStringField>(cls)) return sized("NVARCHAR");
    if (isA<TStringField>(cls)) return sized("VARCHAR");
    if (isA<TSmallintField>(cls) || isA<TIntegerField>(cls) || isA<TWordField>(cls) || isA<TAutoIncField>(cls))
        return QStringLiteral("INTEGER");
    if (isA<TLargeintField>(cls)) return QStringLiteral("BIGINT");
    if (isA<TBooleanField>(cls)) return QStringLiteral("BOOLEAN");
    if (isA<TFloatField>(cls) || isA<TCurrencyField>(cls) || isA<TBCDField>(cls) || isA<TFMTBCDField>(cls))
        return QStringLiteral("FLOAT");
    if (isA<TDateField>(cls)) return QStringLiteral("DATE");
    if (isA<TTimeField>(cls)) return QStringLiteral("TIME");
    if (isA<TDateTimeField>(cls)) return QStringLiteral("DATETIME");
    if (isA<TSQLTimeStampField>(cls)) return QStringLiteral("TIMESTAMP");
    if (isA<TWideMemoField>(cls)) return QStringLiteral("NTEXT");
    if (isA<TBlobField>(cls)) return QStringLiteral("BLOB");
    return QString();
}

// Builds the column text for ALTER TABLE. Classes are compared exactly, so a derived class that is
// not listed gets no type. A TStringField named AD with size 30 gives "AD" VARCHAR(30), and a size
// of 0 leaves out the brackets.
QString TRyTempData::CreateFieldDefinition(db::TFieldClass FieldType, const QString& FieldName, int FieldSize) {
    using namespace db;
    auto is = [FieldType](std::initializer_list<TFieldClass> classes) {
        for (TFieldClass c : classes)
            if (c == FieldType) return true;
        return false;
    };
    QString type;
    if (is({FieldClassOf<TWideStringField>()}))
        type = QStringLiteral("NVARCHAR");
    else if (is({FieldClassOf<TStringField>()}))
        type = QStringLiteral("VARCHAR");
    else if (is({FieldClassOf<TSmallintField>(), FieldClassOf<TIntegerField>(), FieldClassOf<TWordField>(),
                 FieldClassOf<TAutoIncField>()}))
        type = QStringLiteral("INTEGER");
    else if (is({FieldClassOf<TLargeintField>()}))
        type = QStringLiteral("BIGINT");
    else if (is({FieldClassOf<TBooleanField>()}))
        type = QStringLiteral("BOOLEAN");
    else if (is({FieldClassOf<TFloatField>(), FieldClassOf<TCurrencyField>(), FieldClassOf<TBCDField>(),
                 FieldClassOf<TFMTBCDField>()}))
        type = QStringLiteral("FLOAT");
    else if (is({FieldClassOf<TDateField>()}))
        type = QStringLiteral("DATE");
    else if (is({FieldClassOf<TTimeField>()}))
        type = QStringLiteral("TIME");
    else if (is({FieldClassOf<TDateTimeField>()}))
        type = QStringLiteral("DATETIME");
    else if (is({FieldClassOf<TSQLTimeStampField>()}))
        type = QStringLiteral("TIMESTAMP");
    else if (is({FieldClassOf<TBlobField>(), FieldClassOf<TMemoField>(), FieldClassOf<TGraphicField>(),
                 FieldClassOf<TWideMemoField>()}))
        type = QStringLiteral("BLOB");
    if (FieldSize > 0 && (type == QLatin1String("NVARCHAR") || type == QLatin1String("VARCHAR")))
        type += QStringLiteral("(%1)").arg(FieldSize);
    return quotedIdent(FieldName) + QLatin1Char(' ') + type;
}

void TRyTempData::SetActive(bool Value) {
    if (Value == Active()) return;
    if (!Value) {
        // Pending changes are committed before closing, since closing the data set also closes the
        // connection.
        CommitIfOpen();
        TRyAdQuery::SetActive(false);
        return;
    }
    if (FTableName.isEmpty()) FTableName = NewTableName(metaObject()->className());
    // SQLite creates a missing database file but not a missing folder.
    QDir().mkpath(QFileInfo(LocalDatabasePath()).absolutePath());
    if (FAdConnection) {
        // Closing takes off this object's own count, without which the deletion below would find
        // the file in use.
        FAdConnection->Close();
        DeleteDatabaseFileIfAllowed();
    } else {
        MakeConnection();
    }
    if (!FAdTempQuery) {
        FAdTempQuery = new db::TADQuery(this);
        FAdTempQuery->SetConnection(FAdConnection);
    }
    const bool exists = TableExists();
    std::vector<db::TField*> dataFields;
    for (db::TField* f : Fields())
        if (f->FieldKind() == db::fkData) dataFields.push_back(f);
    bool same = true;
    if (exists && !dataFields.empty()) {
        FAdTempQuery->SQL().SetText(QStringLiteral("SELECT * FROM ") + quotedIdent(FTableName));
        FAdTempQuery->Open();
        // The table fits when it has a column for each data field. Additional columns and
        // differing types are not noticed here.
        for (db::TField* f : dataFields)
            if (!FAdTempQuery->FindField(f->FieldName())) same = false;
        FAdTempQuery->Close();
    }
    // Without fields an existing table is opened as it stands. When there is none either, the
    // method returns with the connection made but the data set still closed.
    if (FieldCount() == 0) {
        if (!exists) return;
    } else if (FTableDelete || !same || !exists) {
        if (exists) ExecHelper(QStringLiteral("DROP TABLE ") + quotedIdent(FTableName));
        QStringList columns;
        for (db::TField* f : dataFields) {
            QString def = quotedIdent(f->FieldName()) + QLatin1Char(' ') + ColumnTypeOf(f);
            // SQLite allows AUTOINCREMENT only on an INTEGER PRIMARY KEY, so the field at index 0
            // must be of a class that ColumnTypeOf maps to INTEGER. For the fields ID and AD this
            // gives "ID" INTEGER  NOT NULL PRIMARY KEY AUTOINCREMENT, "AD" VARCHAR(30).
            if (f->Index() == 0) def += QStringLiteral("  NOT NULL PRIMARY KEY AUTOINCREMENT");
            columns << def;
        }
        ExecHelper(QStringLiteral("CREATE TABLE ") + quotedIdent(FTableName) + QStringLiteral(" (") +
                   columns.join(QStringLiteral(", ")) + QLatin1Char(')'));
    }
    SetConnection(FAdConnection);
    // A statement of the caller's own takes the place of the plain select. A text of blanks counts
    // as none.
    SQL().SetText(FRy_SQL->Text().trimmed().isEmpty() ? QStringLiteral("SELECT * FROM ") + quotedIdent(FTableName)
                                                      : FRy_SQL->Text());
    FAdConnection->StartTransaction();
    TRyAdQuery::SetActive(true);
    // Every row is read: end the reading transaction, so other connections to the file may write.
    CommitIfOpen();
}

// The connection closes with the data set, which takes this object off the file's count and lets a
// later opening delete the file.
void TRyTempData::DoAfterClose() {
    TRyAdQuery::DoAfterClose();
    if (FAdConnection) FAdConnection->Close();
}

// The base class runs first, so whatever it does on this connection is part of the same commit.
// DoAfterPost follows the same order.
void TRyTempData::DoAfterDelete() {
    TRyAdQuery::DoAfterDelete();
    CommitIfOpen();
}

void TRyTempData::DoAfterPost() {
    TRyAdQuery::DoAfterPost();
    CommitIfOpen();
}

// Adds a field to the data set and, where the table exists, a column to the table, then opens
// again. The data set is open afterwards even if it was closed before.
void TRyTempData::CreateField(db::TFieldClass FieldType, const QString& FieldName, int FieldSize, int Index) {
    const QString definition = CreateFieldDefinition(FieldType, FieldName, FieldSize);
    Close();
    // An opening followed by a closing builds the connection that the table test below needs.
    if (!FAdConnection) {
        Open();
        Close();
    }
    if (!FAdTempQuery) {
        FAdTempQuery = new db::TADQuery(this);
        FAdTempQuery->SetConnection(FAdConnection);
    }
    db::TField* field = db::TField::Create(FieldType, this);
    if (!field) db::DatabaseError(QStringLiteral("Invalid field class"), this);
    const QString componentName = Name() + FieldName;
    // The component name is set only when it is a valid identifier and still free. The field name,
    // which decides the column, is set in either case.
    if (vcl::IsValidIdent(componentName) && !FindComponent(componentName)) field->SetName(componentName);
    field->SetFieldName(FieldName);
    if (FieldSize > 0 &&
        (FieldType == db::FieldClassOf<db::TStringField>() || FieldType == db::FieldClassOf<db::TWideStringField>()))
        field->SetSize(FieldSize);
    field->SetDataSet(this);
    if (Index >= 0) field->SetIndex(Index);
    // When table and file are kept between openings, the new column makes the table fit the
    // fields, so the opening below does not drop it with its rows.
    if (TableExists())
        ExecHelper(QStringLiteral("ALTER TABLE ") + quotedIdent(FTableName) + QStringLiteral(" ADD ") + definition);
    Open();
}

// Adds the fields of the source that are missing here and leaves those with the same name alone.
// The source is opened if needed and stays open.
void TRyTempData::CopyStructure(db::TDataSet* SourceDataSet) {
    using namespace db;
    if (!SourceDataSet->Active()) SourceDataSet->Open();
    if (SourceDataSet->FieldCount() == 0) return;
    Open();
    Close();
    // Each CreateField closes and opens this data set, so controls stay disabled throughout. The
    // handler enables them again before the error travels on.
    DisableControls();
    try {
        for (TField* sf : SourceDataSet->Fields()) {
            if (FindField(sf->FieldName())) continue;
            const TFieldClass src = sf->metaObject();
            TFieldClass cls = nullptr;
            // Stored as a plain memo. The class is chosen before the loop, which then stops at its
            // first step.
            if (isA<TWideMemoField>(src)) cls = FieldClassOf<TMemoField>();
            for (TFieldClass c :
                 {FieldClassOf<TWideStringField>(), FieldClassOf<TStringField>(), FieldClassOf<TSmallintField>(),
                  FieldClassOf<TWordField>(), FieldClassOf<TAutoIncField>(), FieldClassOf<TIntegerField>(),
                  FieldClassOf<TLargeintField>(), FieldClassOf<TBooleanField>(), FieldClassOf<TCurrencyField>(),
                  FieldClassOf<TFloatField>(), FieldClassOf<TBCDField>(), FieldClassOf<TFMTBCDField>(),
                  FieldClassOf<TTimeField>(), FieldClassOf<TDateTimeField>(), FieldClassOf<TSQLTimeStampField>(),
                  FieldClassOf<TMemoField>(), FieldClassOf<TGraphicField>(), FieldClassOf<TBlobField>()}) {
                if (cls) break;
                // The first listed class that the source field is or derives from is taken, so the
                // order of the list matters. A field that matches none is left out.
                if (FieldClassInherits(src, c)) cls = c;
            }
            if (cls) CreateField(cls, sf->FieldName(), sf->Size(), -1);
        }
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
    Open();
}

// Appends the current record, or all records, of the source. A given AssignDsRecord replaces the
// field-by-field copy but not the Append and Post around it.
void TRyTempData::CopyRecord(const TAssignDsRecord& AssignDsRecord, db::TDataSet* SourceDataSet, bool AllRecords,
                             const QStringList& NotFieldName) {
    using namespace db;
    if (SourceDataSet->IsEmpty()) return;
    bool shared = false;
    for (TField* f : SourceDataSet->Fields())
        if (FindField(f->FieldName())) shared = true;
    // Without a common field name, rows would be added that hold nothing from the source.
    if (!shared) return;
    auto assign = [&] {
        if (AssignDsRecord) {
            AssignDsRecord(SourceDataSet, this, NotFieldName);
            return;
        }
        for (TField* sf : SourceDataSet->Fields()) {
            if (NotFieldName.contains(sf->FieldName(), Qt::CaseSensitive)) continue;
            TField* df = FindField(sf->FieldName());
            if (!df || df->ReadOnly()) continue;
            if (qobject_cast<TSQLTimeStampField*>(df)) {
                // A null or zero time stamp is skipped, so the new row's field stays as Append
                // left it.
                if (!sf->IsNull() && sf->AsDateTime() > 0) df->SetAsDateTime(sf->AsDateTime());
                continue;
            }
            df->SetValue(sf->Value());
        }
    };
    auto copyOne = [&] {
        Append();
        assign();
        Post();
    };
    if (!AllRecords) {
        copyOne();
        return;
    }
    DisableControls();
    // Both data sets are silenced during the loop, and both are enabled again on either way out.
    // The source is left at its end, not at its former record.
    SourceDataSet->DisableControls();
    try {
        SourceDataSet->First();
        while (!SourceDataSet->Eof()) {
            copyOne();
            SourceDataSet->Next();
        }
    } catch (...) {
        SourceDataSet->EnableControls();
        EnableControls();
        throw;
    }
    SourceDataSet->EnableControls();
    EnableControls();
}

void TRyTempData::EmptyDataSet() {
    // A record still being inserted is given up first, since it is not in the table yet and the
    // delete could not remove it.
    if (State() == db::dsInsert) Cancel();
    if (!Active() || IsEmpty()) return;
    ExecHelper(QStringLiteral("DELETE FROM ") + quotedIdent(FTableName));
    CommitIfOpen();
    // The delete ran through the helper query, so the rows already loaded here are replaced by
    // closing and opening again.
    Close();
    Open();
}

} // namespace data
