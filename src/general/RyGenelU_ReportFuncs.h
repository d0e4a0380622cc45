#pragma once
// The family's report expression functions: STRINGREPLACE and YAZIILE, and the constant LineBreak.

#include "general/RyGenelU_Ops.h"
#include "platform/report/ReportFunctions.h"

namespace general::ops {

// STRINGREPLACE(text, old, new): every occurrence replaced, case-sensitive; anything but three strings is an
// error.
report::TQREvResult QREvReplace(const QList<report::TQREvResult>& Args);
// YAZIILE(value [, currency [, sub-unit [, language]]]): the amount in words with two sub-unit digits, in
// "TR", "AZR" or English. `tr` is the translation of the component instance; without one the result is an
// error.
report::TQREvResult QREvYaziIle(const QList<report::TQREvResult>& Args, const TTranslate* tr);

// Adds the two functions and LineBreak to a function library; YAZIILE translates through the default
// component instance.
void RegisterReportFunctions(report::TQRFunctionLibrary& Library);

} // namespace general::ops
