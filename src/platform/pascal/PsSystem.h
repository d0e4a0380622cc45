#pragma once
// The standard classes (TObject, Exception and its descendants) and the System/SysUtils routines
// every compile receives.

#include <QString>

namespace pascal {

class TPSPascalCompiler;
class TPSExec;

void setupSystemClasses(TPSPascalCompiler& c);
// Declarations of the standard routines, and their run-time bindings.
void registerSystemImports(TPSPascalCompiler& c);
void bindSystemImports(TPSExec& x);
// Raises, in native code, the run-time library exception of the named class (EScriptException when
// the class is not one of the library's).
[[noreturn]] void throwHostException(const QString& className, const QString& message);

} // namespace pascal
