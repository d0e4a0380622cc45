/*
 * Replaces text and spells out amounts for report expressions. Both functions take arguments that
 * are already evaluated and check their number and kind before use. Arguments they cannot work
 * with come back as an error result.
 */
#include "general/RyGenelU_ReportFuncs.h"

#include "general/RyGenelU_Words.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/StrCase.h"

namespace general::ops {

using report::TQREvResult;
using report::TQREvResultType;

TQREvResult QREvReplace(const QList<TQREvResult>& Args) {
    if (Args.size() != 3) return TQREvResult::Error();
    for (const auto& a : Args)
        if (a.Kind != TQREvResultType::resString) return TQREvResult::Error();
    return TQREvResult::String(rtl::ReplaceStr(Args[0].StrResult, Args[1].StrResult, Args[2].StrResult));
}

TQREvResult QREvYaziIle(const QList<TQREvResult>& Args, const TTranslate* tr) {
    if (Args.isEmpty() || !tr) return TQREvResult::Error();
    // An optional argument that is missing or not a string takes its default, so YAZIILE(value)
    // alone gives Turkish words with TL and Kr.
    const auto text = [&](int i, const char* fallback) {
        return Args.size() > i && Args[i].Kind == TQREvResultType::resString ? Args[i].StrResult
                                                                             : QString::fromLatin1(fallback);
    };
    const QString currency = text(1, "TL"), subUnit = text(2, "Kr"), language = text(3, "TR");
    long double value = 1;
    const TQREvResult& a = Args[0];
    try {
        switch (a.Kind) {
        case TQREvResultType::resInt:
            value = a.IntResult;
            break;
        case TQREvResultType::resDouble:
            value = a.DblResult;
            break;
        case TQREvResultType::resString: {
            QString s = a.StrResult;
            // Text is read with "." for grouping and "," for decimals: "1.234,56" becomes
            // "1234.56". The dots must go first, or the new decimal point would be removed with
            // them.
            s.remove(u'.').replace(u',', u'.');
            if (!rtl::TryStrToFloat(s, value, rtl::TFormatSettings::Invariant())) return TQREvResult::Error();
            break;
        }
        default:
            break;
        }
        if (language == QLatin1String("TR"))
            return TQREvResult::String(SayiyiYaziyaCevir(value, 2, currency, subUnit, *tr));
        if (language == QLatin1String("AZR"))
            return TQREvResult::String(SayiyiYaziyaCevirAzr(value, 2, currency, subUnit));
        // Any language other than "TR" and "AZR" ends up in English; the codes are compared
        // case-sensitively.
        return TQREvResult::String(SayiyiYaziyaCevirEng(value, 2, currency, subUnit));
    } catch (const std::exception&) {
        return TQREvResult::Error();
    }
}

} // namespace general::ops
