/*
 * Wraps the open of an InterBase query with its own handlers. Before the open they can attach a
 * private transaction, strip the dialect markers and log the statement; after it they can report
 * the time taken. Handlers found at construction run at the end of each wrapper, so they see the
 * stripped statement.
 */
#include "data/RyIBQuery.h"

#include "core/AppPaths.h"
#include "data/RyAdQuery.h"
#include "data/RyAdQuery_Dialect.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

namespace data {

bool TRyIBQuery::IBOwnTransaction = false;
bool TRyIBQuery::IBTimingLog = false;
std::function<void(const QString&)> TRyIBQuery::TimingLogWriter;
// The clock starts at the first call, so only differences between two readings mean anything.
std::function<qint64()> TRyIBQuery::TickCount = [] {
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
};

TRyIBQuery::TRyIBQuery(vcl::TComponent* AOwner) : db::TIBQuery(AOwner) {
    FOldBeforeOpen = BeforeOpen;
    FOldAfterOpen = AfterOpen;
    BeforeOpen = [this](db::TDataSet* ds) { OwnBeforeOpen(ds); };
    AfterOpen = [this](db::TDataSet* ds) { OwnAfterOpen(ds); };
}

TRyIBQuery::~TRyIBQuery() {
    FreeTransaction();
}

void TRyIBQuery::FreeTransaction() {
    // An inactive transaction is kept, and the next open uses it again instead of making another.
    if (!FTransaction || !FTransaction->Active()) return;
    try {
        FTransaction->RollbackRetaining();
    } catch (...) {
    }
    // The query lets go of the transaction before it is deleted, or it would keep a dangling
    // pointer. A different transaction set meanwhile is left alone.
    if (Transaction() == FTransaction) SetTransaction(nullptr);
    delete FTransaction;
    FTransaction = nullptr;
}

void TRyIBQuery::OwnBeforeOpen(db::TDataSet* DataSet) {
    if (IBOwnTransaction && Database() && !FTransaction) {
        FTransaction = new db::TIBTransaction(this);
        FTransaction->SetDefaultDatabase(Database());
        SetTransaction(FTransaction);
        FTransaction->Params().Clear();
        // Reads take the latest committed version of a record, and a lock conflict raises at once
        // instead of waiting.
        for (const char* line : {"read_committed", "rec_version", "nowait"})
            FTransaction->Params().Add(QLatin1String(line));
    }
    // Parameter values are data: only the statement text loses its markers.
    const QString text = SQL().Text();
    const QString stripped = IBStripDialectMarkers(text);
    if (stripped != text) SQL().SetText(stripped);
    // Logging is an extra: a failure in it must not stop the open. The switch file is looked up at
    // each open, so logging can be turned on while the program runs.
    try {
        if (QFileInfo::exists(SqlDebugSwitchFile())) {
            rtl::TStringList lines;
            lines.SetText(SQL().Text());
            db::TParams& params = Params();
            if (params.Count() > 0) {
                lines.Add(QStringLiteral("//Parameters"));
                for (int i = 0; i < params.Count(); ++i)
                    lines.Add(SqlLogParamText(params[i]));
            }
            const QString log = QDir(core::ProgramFolder()).filePath(QStringLiteral("sqlquery.txt"));
            WriteOwnerOnlyFile(log, rtl::EncodeText(lines.Text(), rtl::TextEncoding::UTF8, true), false);
        }
    } catch (...) {
    }
    // Taken after the log is written, so that work is not counted; the earlier handler's time is.
    if (IBTimingLog && TickCount) FStartTime = TickCount();
    if (FOldBeforeOpen) FOldBeforeOpen(DataSet);
}

void TRyIBQuery::OwnAfterOpen(db::TDataSet* DataSet) {
    if (IBTimingLog) {
        try {
            QString text = SQL().Text();
            text.replace(QLatin1String("\r\n"), QLatin1String(" "));
            const qint64 ms = TickCount ? TickCount() - FStartTime : 0;
            if (TimingLogWriter) TimingLogWriter(text + QStringLiteral(" --Executing Time=%1 ms").arg(ms));
        } catch (...) {
        }
    }
    if (FOldAfterOpen) FOldAfterOpen(DataSet);
}

} // namespace data
