/*
 * Opens a local table, finds the row of one form class or adds it, stamps a start or end tick and
 * closes the table again. Start, End and the static Write all end in Record and differ only in the
 * flag they pass. No table stays open between calls, so the pairing of an end with its start rests
 * on the stored row alone.
 */
#include "data/RyFormCreateTime.h"

#include "core/AppPaths.h"
#include "data/RyTempData.h"

#include <QDir>

namespace data {

TRyFormCreateTimeLog::TRyFormCreateTimeLog(QString databaseName) : m_databaseName(std::move(databaseName)) {
    if (m_databaseName.isEmpty())
        m_databaseName = QDir(core::ProgramFolder()).filePath(QStringLiteral("TEMP/FormCreateTime.db"));
}

void TRyFormCreateTimeLog::Start(const QString& formClassName, qint64 tick) {
    Record(formClassName, tick, true);
}

void TRyFormCreateTimeLog::End(const QString& formClassName, qint64 tick) {
    Record(formClassName, tick, false);
}

void TRyFormCreateTimeLog::Write(const QString& databaseName, const QString& formClassName, bool start, qint64 tick) {
    TRyFormCreateTimeLog(databaseName).Record(formClassName, tick, start);
}

void TRyFormCreateTimeLog::Record(const QString& formClassName, qint64 tick, bool start) {
    using namespace db;
    TRyTempData data;
    data.SetDatabaseName(m_databaseName);
    data.SetDatabaseDelete(false);
    data.SetTableName(QStringLiteral("FORMCREATE_TIME"));
    data.SetTableDelete(false);
    auto add = [&data](TField* f, const char* name) {
        f->SetFieldName(QLatin1String(name));
        f->SetDataSet(&data);
        return f;
    };
    add(new TAutoIncField(&data), "TEMPBLKODU");
    add(new TStringField(&data), "FORM_NAME")->SetSize(50);
    add(new TLargeintField(&data), "START_TIME");
    add(new TLargeintField(&data), "END_TIME");
    add(new TLargeintField(&data), "DIFF_TIME");
    data.RY_SQL().SetText(QStringLiteral("SELECT * FROM FORMCREATE_TIME"));
    data.Open();
    // A class that was opened before reuses its row, so its earlier ticks are overwritten.
    if (data.Locate(QStringLiteral("FORM_NAME"), formClassName)) {
        data.Edit();
    } else {
        data.Append();
        data.FieldByName(QStringLiteral("FORM_NAME"))->SetAsString(formClassName);
    }
    // A start leaves the previous END_TIME and DIFF_TIME in the row until the next end. With a
    // start at 1000, an end at 1350 stores a difference of 350.
    if (start) {
        data.FieldByName(QStringLiteral("START_TIME"))->SetAsLargeInt(tick);
    } else {
        data.FieldByName(QStringLiteral("END_TIME"))->SetAsLargeInt(tick);
        data.FieldByName(QStringLiteral("DIFF_TIME"))
            ->SetAsLargeInt(tick - data.FieldByName(QStringLiteral("START_TIME"))->AsLargeInt());
    }
    data.Post();
    data.Close();
}

} // namespace data
