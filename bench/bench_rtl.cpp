/*
 * Times one throw of rtl::EConvertError and its catch through rtl::Exception, with building and
 * reading the message included.
 */
#include "platform/rtl/Exceptions.h"

#include <benchmark/benchmark.h>

static void BM_ExceptionThrowCatch(benchmark::State& state) {
    for (auto _ : state) {
        try {
            throw rtl::EConvertError(QStringLiteral("x"));
        } catch (const rtl::Exception& e) {
            benchmark::DoNotOptimize(e.Message().size());
        }
    }
}
BENCHMARK(BM_ExceptionThrowCatch);
