// The e-document units' start-up: every unit's port and types registered, in start-up order, into fresh
// registries (what the program does once before its main block), and each unit alone.
#include "edocument/EDocumentUnits.h"
#include "platform/soap/InvokeRegistry.h"

#include <benchmark/benchmark.h>

namespace {

void BM_WholeStartUp(benchmark::State& state) {
    int count = 0;
    const soap::TUnitInfo* const* units = edocument::StartupUnits(count);
    int64_t steps = 0;
    // The steps are added up before the timed loop. They turn iterations into registrations: 10
    // iterations over 300 steps would count as 3000 items.
    for (int i = 0; i < count; ++i)
        steps += units[i]->StepCount;
    for (auto _ : state) {
        // New registries in every iteration, so no registration meets entries left by the one
        // before; building and destroying them is timed as well.
        soap::TInvokableClassRegistry ports;
        soap::TRemotableTypeRegistry types;
        edocument::RegisterUnits(ports, types);
        benchmark::DoNotOptimize(types.Entries().size());
    }
    state.counters["units"] = count;
    state.counters["registrations"] = double(steps);
    state.SetItemsProcessed(state.iterations() * steps);
}
BENCHMARK(BM_WholeStartUp)->Unit(benchmark::kMicrosecond);

void BM_UnitStartUp(benchmark::State& state) {
    int count = 0;
    const soap::TUnitInfo* const* units = edocument::StartupUnits(count);
    // The benchmark's arguments are fixed at build time while the number of units is known only at
    // run time, so an index past the end is reported instead of read.
    if (state.range(0) >= count) {
        state.SkipWithError("no such unit");
        return;
    }
    const soap::TUnitInfo& unit = *units[state.range(0)];
    for (auto _ : state) {
        soap::TInvokableClassRegistry ports;
        soap::TRemotableTypeRegistry types;
        soap::RegisterUnit(unit, ports, types);
        benchmark::DoNotOptimize(types.Entries().size());
    }
    state.SetLabel(unit.Name);
    state.SetItemsProcessed(state.iterations() * unit.StepCount);
}
// Indexes 0 to 12 give 13 runs, one unit each; a unit added beyond them needs a wider range to be
// timed alone.
BENCHMARK(BM_UnitStartUp)->DenseRange(0, 12)->Unit(benchmark::kMicrosecond);

} // namespace
