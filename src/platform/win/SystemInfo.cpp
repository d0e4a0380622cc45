#include "platform/win/SystemInfo.h"

#include <QSysInfo>

namespace win {

QString ComputerName() {
    return QSysInfo::machineHostName();
}

} // namespace win
