#pragma once
// A copy of a file that never replaces one and never leaves half a file. Paths are local paths (a drive
// path is mapped by the caller).

#include <QString>

namespace win {

// Copies `from` to `to` unless `to` exists. The bytes go to a hidden temporary file in the target's folder,
// which takes the name only when every write and the sync to disk went through; on any failure it is
// removed. 0 when copied, EEXIST when `to` exists (nothing is written), otherwise the system's error number
// of what failed (ENOSPC for a full disk, EFBIG past the file-size limit, EACCES, EROFS, ENOENT...).
int CopyFileNoReplace(const QString& from, const QString& to);

} // namespace win
