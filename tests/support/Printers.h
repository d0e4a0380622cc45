#pragma once
// Qt values as readable text in GoogleTest's messages. The build puts this header in front of every test
// file, so no test has to remember it.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <iosfwd>

QT_BEGIN_NAMESPACE
// "text" in UTF-8, control characters escaped (\n, \t, \x01...).
void PrintTo(const QString& s, std::ostream* os);
// ["a", "b"]
void PrintTo(const QStringList& list, std::ostream* os);
// QVariant(int, 5), QVariant(QString, "a")...
void PrintTo(const QVariant& v, std::ostream* os);
// b"bytes" with bytes outside printable ASCII escaped.
void PrintTo(const QByteArray& bytes, std::ostream* os);
QT_END_NAMESPACE
