#pragma once
// The family's query: the house dialect rewritten for the connected server at every open and execution,
// an optional log of each statement beside the executable, the last error kept for the caller, and the
// key parameter re-bound on refresh.

#include "data/RyAdQuery_Dialect.h"
#include "platform/db/ADQuery.h"
#include "platform/db/Params.h"

#include <QStringList>

namespace data {

class TRyAdQuery : public db::TADQuery {
    Q_OBJECT
    Q_PROPERTY(QString GetLastError READ GetLastError)
public:
    explicit TRyAdQuery(vcl::TComponent* AOwner = nullptr);
    ~TRyAdQuery() override;

    // Message of the last error an error event reported; cleared before cached updates are applied.
    QString GetLastError() const { return FLastError; }
    // Adds an index on aFieldName ("A;B"), current when aSelected.
    Q_INVOKABLE void Ry_CreateNewIndex(const QString& aIndexName, const QString& aFieldName, bool aSelected,
                                       bool aDescending);
    // Name of the first key field; empty when none.
    Q_INVOKABLE QString GetPrimaryKey() const;
    // Display text: "TL" is shown as "₺".
    static void GetTLGetText(db::TField* Sender, QString& Text, bool DisplayText);

    int ApplyUpdates(int maxErrors = -1) override;

    // Name=value pairs: the grid chart report replaces each "name." by "value." in statements over this query.
    rtl::TStringList* AliasList = nullptr;

    // Unit-wide switch (nothing in the family sets it): currency-sign display of the account fields.
    static bool ShowLiraSign;

protected:
    void Loaded() override;
    void DoBeforeOpen() override;
    void DoAfterOpen() override;
    void DoBeforePost() override;
    void DoAfterPost() override;
    void DoBeforeScroll() override;
    void DoAfterScroll() override;

    db::TDataSetNotifyEvent FOldBeforeRefresh;
    std::function<void(db::TADQuery*, rtl::Exception&, db::TADErrorAction&)> FOldExecuteError;
    db::TDataSetErrorEvent FOldPostError;
    std::function<void(db::TDataSet*, rtl::Exception&, db::TUpdateKind, db::TADDAptReconcileAction&)>
        FOldReConcileError;
    std::function<void(db::TDataSet*, rtl::Exception&, db::TUpdateKind, db::TADErrorAction&)> FOldUpdateError;
    db::TDataSetNotifyEvent FOldAfterOpen;
    QString FLastError;

private:
    void RebindKeyBeforeRefresh(db::TDataSet* DataSet);
    void LiraSignAfterOpen(db::TDataSet* DataSet);
};

// ---- query log ----

// Bytes above which the ALLSQL log starts anew.
constexpr qint64 SqlLogRestartSize = 20000000;

// A parameter's value as text for a log; masked for secret names (rtl::IsSecretName).
QString SqlLogParamText(const db::TParam& param);
// The statement text with each ":NAME" (last parameter first, case-sensitive) replaced by its value, in
// quotes for string parameters.
QString SqlLogEntryText(const QString& sql, db::TParams& params);
// Appends an entry (a date-time line with hyphens, the text, an empty line) to `logName` in the program
// folder, in the ANSI code page, when "sqldebug.txt" is there: the file holds only the last entry unless the
// switch file has ALLSQL=1, and then restarts once it is above SqlLogRestartSize. New files get mode 0600.
// Errors are swallowed.
void WriteSqlLog(const QString& logName, const QString& entry);
// Writes or appends bytes to a file that only its owner may read (mode 0600, also for a file that was there).
bool WriteOwnerOnlyFile(const QString& path, const QByteArray& bytes, bool append);
// "sqldebug.txt" in the program folder.
QString SqlDebugSwitchFile();

// Gives every string field named in `names` that has no display-text handler the "TL" -> "₺" handler and
// repaints the controls when it gave at least one.
void GiveTLGetText(db::TDataSet* DataSet, const QStringList& names);

} // namespace data
