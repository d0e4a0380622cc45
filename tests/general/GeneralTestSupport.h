#pragma once
// A temporary program folder (MIRLET_HOME) and recorded message boxes for the general component's tests.

#include "platform/vcl/Dialogs.h"

#include "support/BoxRecorder.h"
#include "support/ScopedEnv.h"
#include "support/ScopedSeam.h"
#include "support/TempProgramFolder.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <ostream>
#include <vector>

inline std::ostream& operator<<(std::ostream& os, const QString& s) {
    return os << s.toStdString();
}
