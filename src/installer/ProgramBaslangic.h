#pragma once
// The program's start-up check: the built-in version text against the version stamp of the executable.

#include <QString>

namespace installer {

inline constexpr char SurumUyusmazligiMesaji[] = "Exe versiyonları uyuşmuyur";

// The digits of the first 8 characters of a built-in version text as a number; 0 when there are none.
qint64 ProgramSurumSayisi(const QString& ASurumMetni);
// The digits of the executable's "ProductVersion" as a number, narrowed to 32 bits and widened back; 0 when
// the file has no version stamp or the digits do not read.
qint64 ExeSurumSayisi(const QString& AExePath);

// True when the two numbers agree, so the program may start.
bool VersionCheck(const QString& ABuiltInText, const QString& AExePath);
// VersionCheck; on a mismatch the plain message box says so (untranslated) and the answer is false.
bool BaslangicKontrolu(const QString& ABuiltInText, const QString& AExePath);

} // namespace installer
