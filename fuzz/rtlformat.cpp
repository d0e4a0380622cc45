// The run-time's text conversions: Format, FormatFloat, FormatDateTime and the readers of numbers and dates.
// A text that does not convert raises EConvertError and nothing else, and the Try forms agree with the
// raising ones. Input: the format on the first line, the text to read on the second.

#include "FuzzSupport.h"

#include "platform/rtl/Convert.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"

#include <cmath>

namespace {

// The raising reader and the Try form give the same answer.
template <class T, class Raise, class Try> void Agree(const char* what, const QString& text, Raise raise, Try tryRead) {
    T raised{};
    const bool ok = fuzz::OnlyRaises<rtl::EConvertError>([&] { raised = raise(); });
    T tried{};
    const bool tryOk = tryRead(tried);
    fuzz::Check(ok == tryOk, what, text);
    if constexpr (std::is_floating_point_v<T>)
        fuzz::Check(!ok || (std::isnan(raised) && std::isnan(tried)) || raised == tried, what, text);
    else
        fuzz::Check(!ok || raised == tried, what, text);
}

void Run(const QString& format, const QString& text, const rtl::TFormatSettings& fs) {
    using namespace rtl;
    Agree<double>(
        "StrToFloat and TryStrToFloat differ", text, [&] { return StrToFloat(text, fs); },
        [&](double& v) { return TryStrToFloat(text, v, fs); });
    Agree<qint64>(
        "StrToInt64 and TryStrToInt64 differ", text, [&] { return StrToInt64(text); },
        [&](qint64& v) { return TryStrToInt64(text, v); });
    Agree<Currency>(
        "StrToCurr and TryStrToCurr differ", text, [&] { return StrToCurr(text, fs); },
        [&](Currency& v) { return TryStrToCurr(text, v, fs); });
    Agree<double>(
        "StrToDate and TryStrToDate differ", text, [&] { return StrToDate(text, fs); },
        [&](double& v) { return TryStrToDate(text, v, fs); });
    Agree<double>(
        "StrToTime and TryStrToTime differ", text, [&] { return StrToTime(text, fs); },
        [&](double& v) { return TryStrToTime(text, v, fs); });
    Agree<double>(
        "StrToDateTime and TryStrToDateTime differ", text, [&] { return StrToDateTime(text, fs); },
        [&](double& v) { return TryStrToDateTime(text, v, fs); });
    bool b = false;
    TryStrToBool(text, b);

    double value = 1234.5678;
    TryStrToFloat(text, value, fs);
    for (const double v : {value, -0.5, 0.0, 1e300, -123456789.125}) {
        fuzz::OnlyRaises<EConvertError>([&] { FormatFloat(format, v, fs); });
        fuzz::OnlyRaises<EConvertError>(
            [&] { FormatCurr(format, Currency::FromRaw(v < 0 ? -123456789 : 987654321), fs); });
        if (std::isfinite(v) && std::abs(v) < 3e6) // dates up to the year 9999
            fuzz::OnlyRaises<EConvertError>([&] { FormatDateTime(format, v, fs); });
    }
    fuzz::OnlyRaises<EConvertError>([&] {
        Format(format, {42, value, text, qint64(-7), QChar(u'x'), true, Currency::FromRaw(12345)}, fs);
    });
    fuzz::OnlyRaises<EConvertError>([&] { Format(format, QList<TVarRec>(), fs); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString input = fuzz::Text(data, size);
    const qsizetype nl = input.indexOf(u'\n');
    const QString format = (nl < 0 ? input : input.left(nl)).left(300);
    const QString text = (nl < 0 ? input : input.mid(nl + 1)).left(300);
    Run(format, text, rtl::TFormatSettings::Turkish());
    Run(format, text, rtl::TFormatSettings::Invariant());
    return 0;
}
