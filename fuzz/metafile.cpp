// Metafile pictures: any bytes give a picture no larger than 10000 pixels a side, or none; never a fault.

#include "FuzzSupport.h"

#include "platform/vcl/GraphicsMetafile.h"

#include <QGuiApplication>

// Qt's font database keeps the fontconfig patterns of the fallback fonts it looked up, one set per font the
// text of a metafile names: as in the tests, fontconfig's allocations are not counted as leaks.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Text records are drawn with fonts, which want a GUI application (on the offscreen platform).
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        static QGuiApplication app(argc, argv);
    }
    const QImage image = vcl::MetafileImage(fuzz::Bytes(data, size));
    fuzz::Check(image.isNull() || (image.width() <= 10000 && image.height() <= 10000), "picture too large",
                QStringLiteral("%1x%2").arg(image.width()).arg(image.height()));
    return 0;
}
