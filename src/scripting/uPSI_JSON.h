#pragma once
// The JSON tree's script import: enumerations JDType and JVType, class TJSON with its properties and methods.

namespace pascal {
class TPSPascalCompiler;
class TPSExec;
} // namespace pascal

namespace scripting {

// Declares the types and the class (TObject must be known); members are bound as they are declared.
void SIRegister_JSON(pascal::TPSPascalCompiler& compiler);
// Run-time half: the engine binds class members at declaration, so nothing is left to bind here; kept so the
// host calls both halves as it does for every import.
void RIRegister_JSON(pascal::TPSExec& exec);

} // namespace scripting
