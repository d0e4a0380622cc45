#include "platform/rtl/Environment.h"

#include <QtGlobal>

namespace rtl {

QString GetEnvironmentVariable(const char* name) {
    return qEnvironmentVariable(name);
}

bool FindEnvironmentVariable(const QString& name, QString& value) {
    const QByteArray key = name.toLocal8Bit();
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

} // namespace rtl
