/*
 * Feeds each unit of the start-up table, in table order, to the SOAP registration, filling the
 * caller's two registries.
 */
#include "edocument/EDocumentUnits.h"

#include "platform/soap/InvokeRegistry.h"

namespace edocument {

void RegisterUnits(soap::TInvokableClassRegistry& ports, soap::TRemotableTypeRegistry& types) {
    int count = 0;
    const soap::TUnitInfo* const* units = StartupUnits(count);
    for (int i = 0; i < count; ++i)
        soap::RegisterUnit(*units[i], ports, types);
}

} // namespace edocument
