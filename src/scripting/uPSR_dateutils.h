#pragma once
// Date/time library of scripts: run-time half (binds each declared routine to its implementation).

namespace pascal {
class TPSExec;
}

namespace scripting {

void RegisterDateTimeLibrary_R(pascal::TPSExec& exec);

} // namespace scripting
