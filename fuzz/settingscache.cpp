// The settings cache file: loading any JSON, saving the cache and loading it again gives the same values.

#include "FuzzSupport.h"

#include "core/Cache.h"
#include "platform/rtl/Exceptions.h"

#include <QFile>

namespace {

// One line for each entry as key=type:value, in key order. The type name tells apart values that
// print alike: an int 1 under "a" gives a=int:1, a text 1 gives a=QString:1.
QString Describe(const QMap<QString, QVariant>& dic) {
    QString s;
    for (auto it = dic.cbegin(); it != dic.cend(); ++it)
        s += it.key() + u'=' + QString::fromLatin1(it.value().typeName()) + u':' + it.value().toString() + u'\n';
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::EnsureApp();
    const QString in = fuzz::WriteScratch(QStringLiteral("in.json"), fuzz::Bytes(data, size));
    const QString out = fuzz::ScratchDir() + QStringLiteral("/out.json");
    // A file left by an earlier input could otherwise be loaded as if this run had saved it.
    QFile::remove(out);
    fuzz::OnlyRaises<rtl::Exception>([&] {
        auto firstCache = std::make_shared<core::TCacheVariant>(false);
        auto secondCache = std::make_shared<core::TCacheVariant>(false);
        core::TCacheVariant& first = *firstCache;
        core::TCacheVariant& second = *secondCache;
        if (!first.LoadFile(in, QString())) return;
        first.SaveFile(out, QString());
        // An empty cache need not load back: the load is then skipped and the second cache stays
        // as it was made.
        fuzz::Check(first.Count() == 0 || second.LoadFile(out, QString()), "saved cache does not load");
        bool same = first.Dic().size() == second.Dic().size();
        for (auto it = first.Dic().cbegin(); same && it != first.Dic().cend(); ++it) {
            const QVariant other = second.Dic().value(it.key());
            // The types are compared too, since QVariant finds an int 1 and a double 1.0 equal. A
            // key the second cache lacks gives an invalid QVariant here.
            same = other.metaType() == it.value().metaType() && other == it.value();
        }
        fuzz::Check(same, "cache changed by saving and loading",
                    Describe(first.Dic()) + u"--\n" + Describe(second.Dic()));
    });
    return 0;
}
