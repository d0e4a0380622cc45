#pragma once
// A data set whose rows live in a table of a local SQLite file. The fields a caller defines decide the
// table: it is made (or re-made) to match when the data set opens.

#include "data/RyAdQuery.h"
#include "platform/db/ADConnection.h"
#include "platform/rtl/StringList.h"

#include <functional>

namespace data {

class TRyTempData : public TRyAdQuery {
    Q_OBJECT
    Q_PROPERTY(QString DatabaseName READ DatabaseName WRITE SetDatabaseName)
    Q_PROPERTY(bool DatabaseDelete READ DatabaseDelete WRITE SetDatabaseDelete)
    Q_PROPERTY(QString TableName READ TableName WRITE SetTableName)
    Q_PROPERTY(bool TableDelete READ TableDelete WRITE SetTableDelete)
    Q_PROPERTY(rtl::TStringList* RY_SQL READ RY_SQLList WRITE SetRY_SQLList)
    Q_PROPERTY(db::TADConnection* AdConnection READ AdConnection)
public:
    explicit TRyTempData(vcl::TComponent* AOwner = nullptr);
    ~TRyTempData() override;

    // The SQLite file (default ".\DATA\Temp.rydb"; drive paths go through the drive map). Its folder is made
    // at open.
    QString DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const QString& Value);
    // Delete the file before the SQLite connection is (re)opened (default true). A file that another open
    // connection of this process still uses is never deleted.
    bool DatabaseDelete() const { return FDatabaseDelete; }
    void SetDatabaseDelete(bool Value) { FDatabaseDelete = Value; }
    // Default: the class name, "_" and a number counted per process ("TRyTempData_1").
    QString TableName() const { return FTableName; }
    void SetTableName(const QString& Value) { FTableName = Value; }
    // Drop and create the table at every open (default true).
    bool TableDelete() const { return FTableDelete; }
    void SetTableDelete(bool Value) { FTableDelete = Value; }
    // The statement that reads the table; blank: SELECT * FROM the table.
    rtl::TStringList& RY_SQL() { return *FRy_SQL; }
    void SetRY_SQL(const rtl::TStrings& Value) { FRy_SQL->Assign(Value); }
    // The property as scripts see it: the list itself; a list given is copied in (none empties it).
    rtl::TStringList* RY_SQLList() const { return FRy_SQL; }
    void SetRY_SQLList(rtl::TStringList* Value);

    db::TADConnection* AdConnection() const { return FAdConnection; }

    void SetActive(bool Value) override;

    // Adds a field of the class (and its column, when the table exists), then opens the data set.
    void CreateField(db::TFieldClass FieldType, const QString& FieldName, int FieldSize, int Index);
    // Adds a field for each field of the source that the data set lacks.
    void CopyStructure(db::TDataSet* SourceDataSet);
    // Copies the same-named fields of the source's current record (or of all its records) into new rows,
    // leaving out the fields named in NotFieldName. `AssignDsRecord` copies one record (the general
    // component's); empty: every same-named field that is not read-only takes the source's value.
    using TAssignDsRecord =
        std::function<void(db::TDataSet* SourceDs, db::TDataSet* DestDs, const QStringList& NotFieldName)>;
    void CopyRecord(const TAssignDsRecord& AssignDsRecord, db::TDataSet* SourceDataSet, bool AllRecords,
                    const QStringList& NotFieldName);
    // Deletes every row of the table.
    void EmptyDataSet();

    // Column type of a field class for the table made at open ("INTEGER", "VARCHAR(20)"...).
    static QString ColumnTypeOf(const db::TField* Field);
    // A column definition for CreateField: by the exact class given.
    static QString CreateFieldDefinition(db::TFieldClass FieldType, const QString& FieldName, int FieldSize);

protected:
    void DoAfterClose() override;
    void DoAfterDelete() override;
    void DoAfterPost() override;

private:
    static QString NewTableName(const char* className);
    QString LocalDatabasePath() const;
    void MakeConnection();
    void DeleteDatabaseFileIfAllowed();
    bool TableExists();
    void ExecHelper(const QString& sql);
    void CommitIfOpen();

    db::TADConnection* FAdConnection = nullptr;
    db::TADQuery* FAdTempQuery = nullptr;
    QString FDatabaseName;
    bool FDatabaseDelete = true;
    QString FTableName;
    bool FTableDelete = true;
    rtl::TStringList* FRy_SQL = nullptr;
    QString FRegisteredPath; // the file this instance's connection holds open, while connected
};

} // namespace data
