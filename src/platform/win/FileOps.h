#pragma once
// Whole-folder deletion that cannot reach outside the folder it was given.

#include <QString>
#include <QStringList>

namespace win {

// Deletes the folder (a drive path is mapped first) with everything in it, permanently and without any
// dialog. Links inside are removed themselves, never followed. Refused, with nothing deleted: a folder
// that does not exist, a path that is a link or runs through one (it resolves somewhere else than asked),
// the root, the home folder, a mapped drive's folder, any of `protectedFolders`, and a folder that holds
// one of those. With `toTrash` the folder is moved whole to the desktop's trash (freedesktop.org) instead;
// where no trash can be had, nothing is deleted. True when the folder is gone.
bool DeleteFolderTree(const QString& folder, const QStringList& protectedFolders, bool toTrash = false);

} // namespace win
