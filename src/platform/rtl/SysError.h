#pragma once
// The system's error numbers (errno) in Turkish words, for the messages the user reads.

#include <QString>

class QFileDevice;

namespace rtl {

// The system's error `errorCode` as a Turkish sentence ("Diskte yer kalmadı."); an error without its own text
// gives "Sistem hatası <number>.".
QString SysErrorMessage(int errorCode);

// Why an operation on `file` failed, in Turkish: the system's error `errorCode` (errno right after the step that
// failed), or, where that is 0, the kind of failure the file records.
QString FileErrorMessage(const QFileDevice& file, int errorCode);

} // namespace rtl
