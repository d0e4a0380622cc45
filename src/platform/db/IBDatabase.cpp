/*
 * Selects the "IB" driver for the connection as it is constructed.
 */
#include "platform/db/IBDatabase.h"

namespace db {

TIBDatabase::TIBDatabase(vcl::TComponent* AOwner) : TADConnection(AOwner) {
    SetDriverName(QStringLiteral("IB"));
}

} // namespace db
