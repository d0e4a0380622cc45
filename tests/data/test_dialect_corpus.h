#pragma once
// The dialect's golden corpus (data/dialect/golden.txt) and a connection stand-in for the rewriting.

#include "data/RyAdQuery_Dialect.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct DialectCase {
    QString name;
    bool unicode = false;
    bool sequences = false;
    bool script = false;    // the Firebird text holds one statement per line
    bool malformed = false; // broken on purpose: no invariants
    QString engine;         // engine version text the connection reports
    QString in;
    std::optional<QString> mssql, mssqlError, ib, ibquery, other, strip;
    bool ibValid = true, ibqueryValid = true, stripValid = true;
};

std::vector<DialectCase> LoadDialectCorpus();

class FakeDialectConnection : public data::IDialectConnection {
public:
    explicit FakeDialectConnection(QString driver, QString engine = QString())
        : m_driver(std::move(driver)), m_engine(std::move(engine)) {}
    QString DialectDriverName() const override { return m_driver; }
    QString DialectEngineVersion() override {
        ++versionReads;
        return m_engine;
    }
    int versionReads = 0;

private:
    QString m_driver;
    QString m_engine;
};

// Keeps the unit-wide switches of the dialect as a test found them.
class DialectSettingsGuard {
public:
    DialectSettingsGuard()
        : m_unicode(data::DialectIsUnicode), m_convert(data::DialectConvert), m_sequences(data::DialectUseSequences) {}
    ~DialectSettingsGuard() {
        data::DialectIsUnicode = m_unicode;
        data::DialectConvert = m_convert;
        data::DialectUseSequences = m_sequences;
    }

private:
    bool m_unicode, m_convert, m_sequences;
};

// Rewrites for SQL Server with the switches and engine version of the case.
QString ConvertForMSSQL(const DialectCase& c, const QString& sql);
