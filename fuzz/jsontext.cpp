// The JSON reader that keeps number lexemes: what it reads, written and read again, is written the same.

#include "FuzzSupport.h"

#include "core/JsonText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = fuzz::Text(data, size);
    fuzz::OnlyRaises<std::bad_alloc>([&] {
        core::JsonValue value;
        if (!core::ParseJson(text, value)) return;
        const QString written = core::WriteJson(value);
        core::JsonValue again;
        fuzz::Check(core::ParseJson(written, again), "written JSON does not read", written);
        fuzz::Check(core::WriteJson(again) == written, "JSON changed by writing and reading", written);
    });
    return 0;
}
