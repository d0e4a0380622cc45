#pragma once
// Rounding, tax and withholding, balances, interval overlap, and checks of what users type (mobile
// numbers, identity numbers, e-mail addresses).

#include "general/RyGenelU_Ops.h"

namespace rtl {
struct TFormatSettings;
}

namespace general::ops {

enum TSayiYuvarlaDrmA { sydOtomatik, sydAsagi, sydYukari };

// Hassasiyet: number of decimals. sydOtomatik rounds halves up and takes a fraction above 0.49(9...) for a
// half; sydAsagi truncates towards zero; sydYukari rounds positive numbers up. Any other kind gives 0.
long double SayiYuvarla(long double GelSayi, long double Hassasiyet, int YuvarlamaTuru);
long double KDVTutariHesapla(long double Matrah, long double KDVOrani, int Ondalik);
long double TevkifatHesaplaAlis(long double KDVTutari, int Tev1, int Tev2, int Ondalik);
long double TevkifatHesaplaSatis(long double KDVTutari, int Tev1, int Tev2, int Ondalik);
// "7/10" gives 7 and 10; a part that does not read gives 0; without "/" Tev1 is 0.
void StringToTevkifat(const QString& Str, int& Tev1, int& Tev2);
QString BorcAlacakHesapla(long double Deg1, long double Deg2, int Ondalik, const QString& BorcStr,
                          const QString& AlacakStr, const QString& SifirStr, const TTranslate& tr = {});
long double RyABS(long double Value, int Ondalik);
long double RyFrac(long double Value);
long double RyMin(long double Value1, long double Value2, bool ZeroCnt);
// Length of the common part of two intervals: as a difference of the values / in whole minutes of dates.
long double KesisenSureExt(long double Baslangic1, long double Bitis1, long double Baslangic2, long double Bitis2);
int KesisenSureInt(double Baslangic1, double Bitis1, double Baslangic2, double Bitis2);

// Text safe for an SMS gateway: no tabs, quotes or angle brackets, Latin letters, "&" as "&#38;".
QString CepTelHarfDuzelt(const QString& AStr);
// A Turkish mobile number in the form "90-5xx-xxxxxxx", or twelve question marks. With another interface
// language (TurkceAraYuz false) the digits alone.
QString CepTelKontrol(const QString& CepTel, bool TurkceAraYuz);
QString CepTelKontrolInt(const QString& aCepTel, const QString& aUlkeKodu);
bool CheckTCNoA(const QString& TCNo);
bool ValidateEMail(const QString& aMail);
bool IsNumeric(const QString& AValue);

} // namespace general::ops
