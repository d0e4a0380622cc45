#pragma once
// The proxy units and their start-up registration.

namespace soap {
class TInvokableClassRegistry;
class TRemotableTypeRegistry;
struct TUnitInfo;
} // namespace soap

namespace edocument {

// The units in start-up order.
const soap::TUnitInfo* const* StartupUnits(int& count);

// Registers every unit's port and types, unit after unit in start-up order; what is registered already is not
// registered again. The program's start-up does this with the process-wide registries.
void RegisterUnits(soap::TInvokableClassRegistry& ports, soap::TRemotableTypeRegistry& types);

} // namespace edocument
