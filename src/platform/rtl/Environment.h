#pragma once
// The process environment. The only place of the program that reads or changes it: the program's settings
// reach it through core/SystemSettings, the platform layers' own (registry store, drive map, CA file...)
// through a named function of their module.

#include <QString>

namespace rtl {

// The variable's value; empty when it is not set.
QString GetEnvironmentVariable(const char* name);
// True and the value (possibly empty) when the variable is set.
bool FindEnvironmentVariable(const QString& name, QString& value);
// The variable's value as a number; `fallback` when it is not set, not a whole number or not above 0.
int GetEnvironmentPositiveInt(const char* name, int fallback);
void SetEnvironmentVariable(const char* name, const QString& value);
// The text with each %NAME% replaced by the variable's value; names that are not set stay as written, and
// the "%" that closes such a name may open the next one.
QString ExpandEnvironmentStrings(const QString& text);

} // namespace rtl
