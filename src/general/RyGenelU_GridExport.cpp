// The grid's protected text export enciphers its cells with the general component's MadSifrele.

#include "data/RyGridExport.h"
#include "general/RyGenelU.h"
#include "platform/rtl/Exceptions.h"

namespace general {
namespace {

using namespace data;

const bool registered =
    (SetGridExportCipher([](vcl::TComponent* genel, const QString& DataStr, const QString& PasswordStr) {
         auto* g = dynamic_cast<TRyGenelCmp*>(genel);
         if (!g) throw rtl::Exception(QStringLiteral("Şifreli aktarım için genel bileşen bulunamadı."));
         return g->MadSifrele(DataStr, PasswordStr);
     }),
     true);

} // namespace
} // namespace general
