#pragma once
// The query of the InterBase components: before it opens, the house dialect's markers are stripped from
// its statement, and the statement can be logged.

#include "platform/db/IBDatabase.h"
#include "platform/db/IBQuery.h"

#include <functional>

namespace data {

class TRyIBQuery : public db::TIBQuery {
    Q_OBJECT
public:
    explicit TRyIBQuery(vcl::TComponent* AOwner = nullptr);
    ~TRyIBQuery() override;
    // Rolls back (retaining) and frees the query's own transaction when it is active.
    Q_INVOKABLE void FreeTransaction();
    Q_INVOKABLE db::TIBTransaction* OwnTransaction() const { return FTransaction; }

    // Unit-wide settings (nothing in the family sets them): each query its own read-committed transaction;
    // a timing line after each open.
    static bool IBOwnTransaction;
    static bool IBTimingLog;
    // Where timing lines go; nothing by default (the family never opens its timing file).
    static std::function<void(const QString& line)> TimingLogWriter;
    // Milliseconds since an arbitrary start, for the timing line.
    static std::function<qint64()> TickCount;

protected:
    // Does nothing: a query stored as active is not opened when its form loads.
    void Loaded() override {}

    qint64 FStartTime = 0;
    db::TDataSetNotifyEvent FOldBeforeOpen, FOldAfterOpen;
    db::TIBTransaction* FTransaction = nullptr;

private:
    void OwnBeforeOpen(db::TDataSet* DataSet);
    void OwnAfterOpen(db::TDataSet* DataSet);
};

} // namespace data
