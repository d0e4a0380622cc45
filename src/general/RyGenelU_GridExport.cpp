// The grid's protected text export enciphers its cells with the general component's MadSifrele.

#include "general/RyGenelU_Grid.h"

#include "data/RyGridExport.h"
#include "general/RyGenelU.h"
#include "platform/rtl/Exceptions.h"

namespace general {

void RegisterGridExportCipher() {
    data::SetGridExportCipher([](vcl::TComponent* genel, const QString& DataStr, const QString& PasswordStr) {
        auto* g = dynamic_cast<TRyGenelCmp*>(genel);
        if (!g) throw rtl::Exception(QStringLiteral("Şifreli aktarım için genel bileşen bulunamadı."));
        return g->MadSifrele(DataStr, PasswordStr);
    });
}

} // namespace general
