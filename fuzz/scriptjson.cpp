// The scripts' JSON tree: any text parses or raises the run-time's exception, and so does the text it writes.
// The reader is lenient and the writer keeps strings as they stood, so the written text need not read back
// to the same tree.

#include "FuzzSupport.h"

#include "platform/rtl/Exceptions.h"
#include "scripting/JSON.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::EnsureApp();
    const QString text = fuzz::Text(data, size);
    fuzz::OnlyRaises<rtl::Exception>([&] {
        scripting::TJSON node;
        node.SetCode(text);
        scripting::TJSON again;
        again.SetCode(node.getJSON());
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
