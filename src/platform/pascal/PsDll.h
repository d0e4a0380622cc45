#pragma once
// Routines of shared libraries that scripts declare, as in
//   function Cos(X: Double): Double; cdecl; external 'libm.so.6' name 'cos';
//   function Abs(X: Integer): Integer; external 'abs@libc.so.6 cdecl';
// called through libffi by the signature the script gives. The library is loaded and the routine
// looked up at its first call, so a missing library or routine is a run-time error of that call;
// a library is unloaded when the last compiled program using it is freed. Parameters and results
// are numbers, characters, truth values, enumerations, strings (passed as NUL-terminated UTF-8)
// and pointers; var and out parameters of the numeric kinds and of pointers are passed by address.

namespace pascal {

class TPSPascalCompiler;
struct Header;

// The compiler's handler for "external" declarations (TPSPascalCompiler::OnExternalProc).
bool DllExternalProc(TPSPascalCompiler& c, const Header& h);
// Lets the compiler's scripts declare library routines.
void RegisterDllImports(TPSPascalCompiler& c);

} // namespace pascal
