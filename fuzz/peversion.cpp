// The version reader of executables: any file gives a version or nothing, never a fault.

#include "FuzzSupport.h"

#include "platform/win/VersionInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::EnsureApp();
    const QString path = fuzz::WriteScratch(QStringLiteral("program.exe"), fuzz::Bytes(data, size));
    fuzz::OnlyRaises<std::bad_alloc>([&] {
        const win::VersionInfo info = win::FileVersionInfo(path);
        fuzz::Check(info.Found || info.Strings.isEmpty(), "strings without a version");
        info.ProductVersion();
        info.FileVersion();
    });
    return 0;
}
