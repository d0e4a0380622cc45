#pragma once
// Amounts of money in words (Turkish, Azerbaijani, English) and durations in words.

#include "general/RyGenelU_Ops.h"

namespace rtl {
struct TFormatSettings;
}

namespace general::ops {

// Sayi: the amount; ParaOran: digits of the sub-unit; ParaSimge / KurusSimge: currency and sub-unit words.
// Turkish: raises rtl::EConvertError for amounts of 10^15 and more.
QString SayiyiYaziyaCevir(long double Sayi, int ParaOran, const QString& ParaSimge, const QString& KurusSimge,
                          const TTranslate& tr = {});
QString SayiyiYaziyaCevirAzr(long double Sayi, int ParaOran, const QString& ParaSimge, const QString& KurusSimge);
// English: "ERROR:" for amounts the number pattern cannot write. The thousands separator of `fs` cuts the
// groups; a closing "thousand, " loses its comma when the decimal separator is a comma.
QString SayiyiYaziyaCevirEng(long double Sayi, int ParaOran, const QString& ParaSimge, const QString& KurusSimge,
                             const rtl::TFormatSettings& fs);
QString SayiyiYaziyaCevirEng(long double Sayi, int ParaOran, const QString& ParaSimge, const QString& KurusSimge);
// Days, hours and minutes of a number of seconds ("1 Gün 1 Saat 1 Dk.").
QString SureyiYaziyaCevir(int aSaniye, const TTranslate& tr = {});

} // namespace general::ops
