#pragma once
// Questions and changes of files beyond what Qt offers. Paths are local paths (a drive path is mapped by
// the caller).

#include <QString>

namespace win {

// True when `path` is a regular file the user may write, that no other process holds open, that opens for
// writing and that no other open holds a lock on. False for a missing file, a folder, a read-only file (also
// for root), a file open in another process (of the same user; of any user for root), a file that does not
// open for writing, and a locked one.
bool IsFileFree(const QString& path);

// Sets the file's modification time (seconds since 1970-01-01 UTC) and leaves its access time.
bool SetFileModified(const QString& path, qint64 secondsSinceEpoch);
// Sets the file's permission bits (the 0777 part of `mode`).
bool SetFileMode(const QString& path, unsigned mode);

} // namespace win
