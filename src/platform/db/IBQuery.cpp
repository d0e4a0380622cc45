/*
 * Switches m_autoCommit off on top of what TADQuery's constructor sets.
 */
#include "platform/db/IBQuery.h"

namespace db {

TIBQuery::TIBQuery(vcl::TComponent* AOwner) : TADQuery(AOwner) {
    m_autoCommit = false;
}

} // namespace db
