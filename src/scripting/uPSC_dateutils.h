#pragma once
// Date/time library of scripts: compile-time half (types and routine declarations).

namespace pascal {
class TPSPascalCompiler;
}

namespace scripting {

// Declares TDateTime, TDate and TTime (exported doubles) and the 44 routines, in table order.
void RegisterDateTimeLibrary_C(pascal::TPSPascalCompiler& compiler);

} // namespace scripting
