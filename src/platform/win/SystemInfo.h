#pragma once
// Facts about the computer the program runs on.

#include <QString>

namespace win {

// The computer's network name (the host name here).
QString ComputerName();

} // namespace win
