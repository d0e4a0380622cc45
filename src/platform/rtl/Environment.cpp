/*
 * Wraps Qt's environment functions and expands %NAME% references by looking each name up through
 * FindEnvironmentVariable.
 */
#include "platform/rtl/Environment.h"

#include <QtGlobal>

namespace rtl {

QString GetEnvironmentVariable(const char* name) {
    return qEnvironmentVariable(name);
}

bool FindEnvironmentVariable(const QString& name, QString& value) {
    const QByteArray key = name.toLocal8Bit();
    // The empty name of "%%" counts as not set, so expansion leaves both signs in the text.
    if (name.isEmpty() || !qEnvironmentVariableIsSet(key.constData())) return false;
    value = qEnvironmentVariable(key.constData());
    return true;
}

int GetEnvironmentPositiveInt(const char* name, int fallback) {
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v > 0 ? v : fallback;
}

void SetEnvironmentVariable(const char* name, const QString& value) {
    qputenv(name, value.toLocal8Bit());
}

QString ExpandEnvironmentStrings(const QString& text) {
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype start = text.indexOf(QLatin1Char('%'), i);
        const qsizetype end = start < 0 ? -1 : text.indexOf(QLatin1Char('%'), start + 1);
        // Without a complete pair of signs the rest is copied unchanged.
        if (end < 0) {
            out += text.mid(i);
            break;
        }
        out += text.mid(i, start - i);
        const QString name = text.mid(start + 1, end - start - 1);
        QString value;
        if (FindEnvironmentVariable(name, value)) {
            out += value;
            i = end + 1;
        } else {
            // Only the opening sign is written here. In "%A%B%" with A not set and B holding x,
            // this adds "%A", the next round reads "%B%", and the result is "%Ax".
            out += QLatin1Char('%') + name;
            i = end; // the closing "%" may open the next name
        }
    }
    return out;
}

} // namespace rtl
