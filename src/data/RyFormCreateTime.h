#pragma once
// Form-open timing log: one row per form class, holding its latest opening, in the table FORMCREATE_TIME of
// the local file "TEMP/FormCreateTime.db" in the program folder. The general component calls Start just
// before it creates a form and End once the form is set up, with tick counts in milliseconds.

#include <QString>

namespace data {

class TRyFormCreateTimeLog {
public:
    // An empty name: the program folder's "TEMP/FormCreateTime.db".
    explicit TRyFormCreateTimeLog(QString databaseName = QString());
    void Start(const QString& formClassName, qint64 tick);
    void End(const QString& formClassName, qint64 tick);
    const QString& DatabaseName() const { return m_databaseName; }
    // One step into the log of `databaseName`: the general component's form-open timing writer.
    static void Write(const QString& databaseName, const QString& formClassName, bool start, qint64 tick);

private:
    void Record(const QString& formClassName, qint64 tick, bool start);
    QString m_databaseName;
};

} // namespace data
