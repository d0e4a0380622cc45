#pragma once
// Where the program lives: the executable's folder, or the folder named by MIRLET_HOME.

#include <QString>

namespace core {

// The program folder, without a trailing separator.
QString ProgramFolder();
// The program's own path as the family sees it: the program folder joined with the executable's
// file name (so files "beside the executable" follow MIRLET_HOME).
QString ExeFileName();
// ExeFileName with its extension replaced ("MirletSetup" -> "MirletSetup.json").
QString ExeFileNameWithExt(const QString& ext);

} // namespace core
