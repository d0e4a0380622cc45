/*
 * Rewrites typed arithmetic into float literals and runs it on an engine supplied by the caller,
 * which is asked only when the text does not already read as a plain number.
 */
#include "general/RyGenelU_Expr.h"

#include "platform/rtl/Convert.h"

namespace general::ops {

QString PrepareMathExpression(const QString& AScript, const rtl::TFormatSettings& fs) {
    QString text = AScript;
    text.remove(u' ');
    text.replace(u',', fs.ThousandSeparator);
    QString out, number;
    const auto flush = [&] {
        if (number.isEmpty()) return;
        // A whole number gains ".0", so 7/2 is divided as 7.0/2.0; 1.5 stays as it is.
        out += number.contains(u'.') ? number : number + QStringLiteral(".0");
        number.clear();
    };
    for (QChar c : text) {
        if ((c >= u'0' && c <= u'9') || c == u'.') {
            number += c;
        } else {
            flush();
            out += c;
        }
    }
    flush();
    return out;
}

long double ExecuteMathScript(const QString& AScript, long double ADefault, const TMathEngine& AEngine,
                              const std::function<void()>& OnInvalid, const rtl::TFormatSettings& fs,
                              const std::function<void(long double)>& AResult) {
    long double value = ADefault;
    if (AResult) AResult(value);
    if (rtl::TryStrToFloat(AScript, value, fs)) return value;
    value = ADefault;
    // A null engine yields a default TMathResult, whose status is Invalid, so OnInvalid is told
    // just as for bad text.
    const TMathResult r = AEngine ? AEngine(PrepareMathExpression(AScript, fs)) : TMathResult{};
    if (r.Status == TMathResult::Ok) {
        if (AResult) AResult(r.Value);
        return r.Value;
    }
    if (r.Status == TMathResult::Invalid && OnInvalid) OnInvalid();
    return ADefault;
}

} // namespace general::ops
