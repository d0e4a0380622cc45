// The registry store: importing any ".reg" text, and its export imported again giving the same store.

#include "FuzzSupport.h"

#include "platform/rtl/Exceptions.h"
#include "platform/win/RegStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::EnsureApp();
    fuzz::OnlyRaises<rtl::Exception>([&] {
        win::RegStore store;
        if (!store.Import(fuzz::Bytes(data, size))) return;
        const QByteArray exported = store.Export();
        win::RegStore again;
        fuzz::Check(again.Import(exported), "export of the store does not import");
        const QByteArray twice = again.Export();
        fuzz::Check(twice == exported, "store changed by export and import",
                    QString::fromUtf16(reinterpret_cast<const char16_t*>(exported.constData()), exported.size() / 2));
    });
    return 0;
}
