// TRyGenelCmp's published operations over the pure functions of general::ops.

#include "general/RyGenelU.h"
#include "general/RyGenelU_Numbers.h"
#include "general/RyGenelU_Text.h"
#include "general/RyGenelU_Words.h"
#include "platform/barcode/StBarCode.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Forms.h"

#include <QAbstractItemView>
#include <QBuffer>
#include <QComboBox>
#include <QFont>

namespace general {

namespace {
// Looked up anew on each call, so the text and variant conversions below follow the program's
// current defaults, while the rounding functions in general::ops read and write their texts with
// the fixed Turkish settings.
const rtl::TFormatSettings& Fs() {
    return rtl::DefaultFormatSettings();
}
// The component's translation for the word operations.
ops::TTranslate Translator(const TRyGenelCmp* c) {
    // Captures the bare component pointer, so the function object must not outlive the component.
    // The methods below build a fresh one for each call instead of storing it.
    return [c](const QString& s) { return c->_(s); };
}
} // namespace

QString TRyGenelCmp::SayiyiYaziyaCevir(double Sayi, int ParaOran, const QString& ParaSimge,
                                       const QString& KurusSimge) const {
    // The words pass through the component's translation. The Azr variant receives neither a
    // translator nor format settings, and the Eng variant receives the format settings only.
    return ops::SayiyiYaziyaCevir(Sayi, ParaOran, ParaSimge, KurusSimge, Translator(this));
}
QString TRyGenelCmp::SayiyiYaziyaCevirAzr(double Sayi, int ParaOran, const QString& ParaSimge,
                                          const QString& KurusSimge) const {
    return ops::SayiyiYaziyaCevirAzr(Sayi, ParaOran, ParaSimge, KurusSimge);
}
QString TRyGenelCmp::SayiyiYaziyaCevirEng(double Sayi, int ParaOran, const QString& ParaSimge,
                                          const QString& KurusSimge) const {
    return ops::SayiyiYaziyaCevirEng(Sayi, ParaOran, ParaSimge, KurusSimge, Fs());
}
QString TRyGenelCmp::SureyiYaziyaCevir(int aSaniye) const {
    return ops::SureyiYaziyaCevir(aSaniye, Translator(this));
}

double TRyGenelCmp::SayiYuvarla(double GelSayi, double Hassasiyet, TSayiYuvarlaDrmA YuvarlamaTuru) const {
    // The kind travels as a plain number and has to match the order in general::ops: 0 for
    // automatic, 1 for down, 2 for up; another number gives 0. The double is widened exactly, so
    // its binary error comes along: 2.675 at two places arrives as 2.67499999... and the automatic
    // mode still returns 2.68.
    return double(ops::SayiYuvarla(GelSayi, Hassasiyet, int(YuvarlamaTuru)));
}
double TRyGenelCmp::KDVTutariHesapla(double Matrah, double KDVOrani, int Ondalik) const {
    // The rounding takes place in long double and the result is narrowed once at the end, so the
    // caller gets the double nearest to the rounded amount. KDVOrani is a percentage: 18 on 250
    // gives 45.
    return double(ops::KDVTutariHesapla(Matrah, KDVOrani, Ondalik));
}
double TRyGenelCmp::TevkifatHesaplaAlis(double KDVTutari, int Tev1, int Tev2, int Ondalik) const {
    // Takes the pair that StringToTevkifat fills in. "7/10" leads to 70 out of a tax of 100, while
    // "10" without a slash reads as 0 and 10 and leads to 0.
    return double(ops::TevkifatHesaplaAlis(KDVTutari, Tev1, Tev2, Ondalik));
}
double TRyGenelCmp::TevkifatHesaplaSatis(double KDVTutari, int Tev1, int Tev2, int Ondalik) const {
    return double(ops::TevkifatHesaplaSatis(KDVTutari, Tev1, Tev2, Ondalik));
}
void TRyGenelCmp::StringToTevkifat(const QString& Str, int& Tev1, int& Tev2) const {
    // Both outputs are overwritten in any case, with 0 for a part that cannot be read, so earlier
    // values of the caller's variables do not survive.
    ops::StringToTevkifat(Str, Tev1, Tev2);
}
QString TRyGenelCmp::BorcAlacakHesapla(double Deg1, double Deg2, int Ondalik, const QString& BorcStr,
                                       const QString& AlacakStr, const QString& SifirStr) const {
    // The translator is used only for a label passed in empty; a label the caller supplies is
    // returned untranslated.
    return ops::BorcAlacakHesapla(Deg1, Deg2, Ondalik, BorcStr, AlacakStr, SifirStr, Translator(this));
}
double TRyGenelCmp::RyABS(double Value, int Ondalik) const {
    return double(ops::RyABS(Value, Ondalik));
}
double TRyGenelCmp::RyFrac(double Value) const {
    return double(ops::RyFrac(Value));
}
double TRyGenelCmp::RyMin(double Value1, double Value2, bool ZeroCnt) const {
    return double(ops::RyMin(Value1, Value2, ZeroCnt));
}
double TRyGenelCmp::KesisenSureExt(double Baslangic1, double Bitis1, double Baslangic2, double Bitis2) const {
    // The result has the unit of the arguments. For dates that is days: 0.5 to 0.75 and 0.625 to
    // 1.0 share 0.125, which KesisenSureInt reports as 180 minutes.
    return double(ops::KesisenSureExt(Baslangic1, Bitis1, Baslangic2, Bitis2));
}
int TRyGenelCmp::KesisenSureInt(double Baslangic1, double Bitis1, double Baslangic2, double Bitis2) const {
    return ops::KesisenSureInt(Baslangic1, Bitis1, Baslangic2, Bitis2);
}
QString TRyGenelCmp::CepTelHarfDuzelt(const QString& AStr) const {
    return ops::CepTelHarfDuzelt(AStr);
}
QString TRyGenelCmp::CepTelKontrol(const QString& CepTel) const {
    // The interface language picks the mode: in Turkish the number must fit the mobile pattern, in
    // another language its digits are returned without a check of their length.
    return ops::CepTelKontrol(CepTel, TurkceAraYuz());
}
QString TRyGenelCmp::CepTelKontrolInt(const QString& aCepTel, const QString& aUlkeKodu) const {
    return ops::CepTelKontrolInt(aCepTel, aUlkeKodu);
}
bool TRyGenelCmp::CheckTCNoA(const QString& TCNo) const {
    return ops::CheckTCNoA(TCNo);
}

// Reports a wrong number to the user and returns nothing; a caller that needs the answer has to
// ask CheckTCNoA.
void TRyGenelCmp::CheckTCNoB(const QString& TCNo, QObject* Control) {
    // An empty number passes silently, so a field that must be filled in needs a check of its own.
    // Under another interface language no number is reported at all.
    if (ops::StringEmpty(TCNo) || ops::CheckTCNoA(TCNo) || !TurkceAraYuz()) return;
    // The focus moves before the message is shown, and Control may be null, in which case only the
    // message appears.
    if (Control) FocusControl(Control);
    MesajBilgi(_(QStringLiteral("Girilen TC No geçerli değildir.^M(Bu kontrol internet üzerinde yapılmamıştır.)")),
               MesajTipi, Control);
}

bool TRyGenelCmp::ValidateEMail(const QString& aMail) const {
    return ops::ValidateEMail(aMail);
}
bool TRyGenelCmp::IsNumeric(const QString& AValue) const {
    return ops::IsNumeric(AValue);
}

void TRyGenelCmp::KeyPressKontrol(vcl::TForm* Form, QChar& Key) {
    if (Key == u'\'') {
        // Key is a reference, so zeroing it swallows the apostrophe: the caller sees no character
        // left to insert. Other keys except Enter leave the method unchanged.
        Key = QChar(0);
        return;
    }
    if (Key != u'\r') return;
    auto* combo = Form ? qobject_cast<QComboBox*>(Form->focusWidget()) : nullptr;
    // While a drop-down list is open, Enter belongs to the list and picks its entry; passing it on
    // to TabMesaj would take that key press away from the list.
    if (combo && combo->view() && combo->view()->isVisible()) return;
    TabMesaj(Form, Key);
}

QString TRyGenelCmp::BooleanToStr(bool Bool, const QString& TrueStr, const QString& FalseStr) const {
    return ops::BooleanToStr(Bool, TrueStr, FalseStr);
}
bool TRyGenelCmp::StrToBoolean(const QString& Str, const QString& TrueStr, const QString& FalseStr,
                               bool Default) const {
    return ops::StrToBoolean(Str, TrueStr, FalseStr, Default);
}
int TRyGenelCmp::BooleanToInt(bool Bool, int TrueValue, int FalseValue) const {
    return ops::BooleanToInt(Bool, TrueValue, FalseValue);
}
bool TRyGenelCmp::IntToBoolean(int Bool, int TrueValue, int FalseValue, bool Default) const {
    return ops::IntToBoolean(Bool, TrueValue, FalseValue, Default);
}
double TRyGenelCmp::VarToFloat(const QVariant& Value, double Default) const {
    // Text in the variant is read with the default format settings, so the same string can give
    // another number once the program's separators change.
    return double(ops::VarToFloat(Value, Default, Fs()));
}
int TRyGenelCmp::VarToInteger(const QVariant& Value, int Default) const {
    return ops::VarToInteger(Value, Default, Fs());
}
qint64 TRyGenelCmp::VarToLargeint(const QVariant& Value, qint64 Default) const {
    return ops::VarToLargeint(Value, Default, Fs());
}
QVariant TRyGenelCmp::RyIfThenV(bool AValue, const QVariant& ATrue, const QVariant& AFalse) const {
    // Both alternatives are ordinary arguments and are evaluated before the call, unlike with the
    // ?: operator; an expression valid only in one case must not be passed here.
    return ops::RyIfThenV(AValue, ATrue, AFalse);
}
bool TRyGenelCmp::RyIn(const QString& Value, const QStringList& InValue) const {
    return ops::RyIn(Value, InValue);
}
QString TRyGenelCmp::RyUpperCase(const QString& Value) const {
    return ops::RyUpperCase(Value);
}
QString TRyGenelCmp::RyLowerCase(const QString& Value) const {
    return ops::RyLowerCase(Value);
}
bool TRyGenelCmp::StringEmpty(const QString& Text) const {
    return ops::StringEmpty(Text);
}
QStringList TRyGenelCmp::SplitString(const QString& S, const QString& Delimiters) const {
    return ops::SplitString(S, Delimiters);
}
QString TRyGenelCmp::GetValueItems(const QString& AValue, int ItemIndex, const QString& AAyrac) const {
    return ops::GetValueItems(AValue, ItemIndex, AAyrac);
}
QString TRyGenelCmp::AdSoyadAyir(const QString& Str, int DonusTipi) const {
    return ops::AdSoyadAyir(Str, DonusTipi);
}
QString TRyGenelCmp::GetEllipsisString(const QFont& Font, const QString& Text, int Width) const {
    return ops::GetEllipsisString(Font, Text, Width);
}
void TRyGenelCmp::SetStringArrayYuz(std::array<QString, 100>& Target, const QStringList& Values, bool Clear) const {
    // The target belongs to the caller and has exactly 100 places, fixed by its type; the method
    // writes into it and returns nothing.
    ops::SetStringArrayYuz(Target, Values, Clear);
}
QString TRyGenelCmp::BytesToString(const QByteArray& AValue, rtl::TextEncoding AByteEncoding) const {
    return ops::BytesToString(AValue, AByteEncoding);
}
QString TRyGenelCmp::StBarCodeToBase64(QObject* AStBarCode) const {
    auto* code = qobject_cast<barcode::TStBarCode*>(AStBarCode);
    // The cast gives null for a null pointer as well as for an object of another class, so both
    // end in this exception. StreamToBase64 answers the same situation with an empty string.
    if (!code) throw rtl::Exception(QStringLiteral("StBarCodeToBase64: verilen nesne bir barkod değil."));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    code->ToImage().save(&buffer, "PNG");
    // Base64 consists of ASCII characters only, so reading it as Latin-1 loses nothing.
    const QString text = QString::fromLatin1(png.toBase64());
    QStringList lines;
    // Cuts the text into lines of 76 characters, which hold 57 bytes each. A picture of 100 bytes
    // gives 136 characters, so lines of 76 and 60; the join puts breaks between the lines and none
    // after the last.
    for (qsizetype at = 0; at < text.size(); at += 76)
        lines << text.mid(at, 76);
    return lines.join(QStringLiteral("\r\n"));
}
QString TRyGenelCmp::ColorToHTML(quint32 aColor) const {
    return ops::ColorToHTML(aColor);
}
QString TRyGenelCmp::GenerateRandomString() const {
    return ops::GenerateRandomString();
}
void TRyGenelCmp::OutputString(const QString& AValue) const {
    ops::OutputString(AValue);
}
QString TRyGenelCmp::StringGetPart(const QString& Value, const QString& BlockName) const {
    return ops::StringGetPart(Value, BlockName);
}
QString TRyGenelCmp::StringDeletePart(const QString& Value, const QString& BlockName) const {
    return ops::StringDeletePart(Value, BlockName);
}
QString TRyGenelCmp::StringSetPart(const QString& OldValue, const QString& BlockName, const QString& BlockValue) const {
    return ops::StringSetPart(OldValue, BlockName, BlockValue);
}
void TRyGenelCmp::StringListExtendedSort(rtl::TStringList* SList) const {
    // Sorts the caller's list in place; a null list is ignored.
    if (SList) ops::StringListExtendedSort(*SList, Fs());
}
double TRyGenelCmp::StringSearchScoreBase(const QString& aSourceStr, const QString& aSearchStr) const {
    return double(ops::StringSearchScoreBase(aSourceStr, aSearchStr));
}
void TRyGenelCmp::StringSearchScoreList(rtl::TStringList* aSourceList, rtl::TStringList* aDestList,
                                        const QString& aSearchSt, double aMinScore, int aFirstLine) const {
    // Both lists are needed; if one is null, the other stays as it is and the caller gets no sign
    // of it.
    if (aSourceList && aDestList)
        ops::StringSearchScoreList(*aSourceList, *aDestList, aSearchSt, aMinScore, aFirstLine);
}
QString TRyGenelCmp::HttpEncode(const QString& Text) const {
    return ops::HttpEncode(Text);
}
QString TRyGenelCmp::HttpDecode(const QString& Text) const {
    return ops::HttpDecode(Text);
}
QString TRyGenelCmp::UrlEncode(const QString& Text) const {
    return ops::UrlEncode(Text);
}
QString TRyGenelCmp::UrlDecode(const QString& Text) const {
    return ops::UrlDecode(Text);
}
QString TRyGenelCmp::StreamToBase64(QObject* AStream) const {
    auto* device = qobject_cast<QIODevice*>(AStream);
    // An object that is not a QIODevice, or a null pointer, gives an empty string, which looks the
    // same as the result for an empty stream.
    return device ? ops::StreamToBase64(*device) : QString();
}
QObject* TRyGenelCmp::Base64ToDecodeStream(const QByteArray& Base64) const {
    // release() ends the smart pointer's ownership, so the stream passes to the caller, who has to
    // delete it.
    return ops::Base64ToDecodeStream(Base64).release();
}
void TRyGenelCmp::Base64ToDecodeFile(const QByteArray& Base64, const QString& AFileName) const {
    ops::Base64ToDecodeFile(Base64, AFileName);
}
QString TRyGenelCmp::EnDeCrypt(const QString& Value) const {
    return ops::EnDeCrypt(Value);
}
QString TRyGenelCmp::MadSifrele(const QString& DataStr, const QString& PasswordStr) const {
    return ops::MadSifrele(DataStr, PasswordStr);
}
QString TRyGenelCmp::MadSifreCoz(const QString& DataStr, const QString& PasswordStr) const {
    return ops::MadSifreCoz(DataStr, PasswordStr);
}
QString TRyGenelCmp::JsonValue(const QString& AJsonValue, const QString& AName) const {
    return ops::JsonValue(AJsonValue, AName);
}
rtl::TStringList* TRyGenelCmp::ParseSimpleJson(const QString& JsonStr) const {
    // As with Base64ToDecodeStream, the list is handed over by release() and the caller must free
    // it.
    return ops::ParseSimpleJson(JsonStr).release();
}
void TRyGenelCmp::RyDelay(int MSec) const {
    ops::RyDelay(MSec);
}

} // namespace general
