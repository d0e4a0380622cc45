// The scripts' JSON tree: any text parses or raises the run-time's exception; what it writes reads back the same.

#include "FuzzSupport.h"

#include "platform/rtl/SysUtils.h"
#include "scripting/JSON.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::EnsureApp();
    const QString text = fuzz::Text(data, size);
    fuzz::OnlyRaises<rtl::Exception>([&] {
        scripting::TJSON node;
        node.SetCode(text);
        const QString written = node.getJSON();
        scripting::TJSON again;
        again.SetCode(written);
        fuzz::Check(again.getJSON() == written, "JSON tree changed by writing and reading", written);
        for (int i = 0; i < node.Count() && i < 8; ++i) {
            node.Key(i);
            if (const scripting::TJSONPtr child = node.Value(i)) {
                child->getStr(QString());
                child->getNum(0);
                child->getInt64(0);
            }
        }
    });
    return 0;
}
