#pragma once
// A temporary program folder: MIRLET_HOME points into a temporary folder for the life of the object.

#include "support/ScopedEnv.h"

#include <QString>
#include <QTemporaryDir>

struct TempProgramFolder {
    QTemporaryDir dir;
    ScopedEnv env{"MIRLET_HOME", dir.path() + "/Mirlet"};
    // The program folder with a trailing separator.
    QString home() const { return dir.path() + "/Mirlet/"; }
};
