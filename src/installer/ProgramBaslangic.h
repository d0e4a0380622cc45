#pragma once
// The program's start-up check: the built-in version text against the version stamp of the executable.

#include <QString>

#include <memory>

class QTranslator;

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

// Qt's own texts (standard buttons of message boxes, the folder dialog) in Turkish while the interface is
// Turkish, that is while no "language.lng" lies beside the program: the installed translator, which stays in
// force as long as it lives; null when the interface is not Turkish or Qt's translations are missing.
std::unique_ptr<QTranslator> QtCevirileriniYukle();

} // namespace installer
