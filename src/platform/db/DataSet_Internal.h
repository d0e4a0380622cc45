#pragma once

#include "platform/db/DataSet.h"

#include <memory>

namespace db {

// Parses a filter text into its tree; throws EDatabaseError on a malformed text.
std::shared_ptr<TDataSet::FilterExpr> ParseFilterExpr(const QString& text);

} // namespace db
