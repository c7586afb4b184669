// Cost of the QMD generator's nucleon-Delta channels: the six partial cross sections of a
// p Delta+ pair at 2.3 GeV and the final state of p p -> N Delta at 2.5 GeV (Delta(1232) mass
// draw with its energy weight).
#include <benchmark/benchmark.h>

#include <cmath>

#include "numerics/random.hpp"
#include "qmd/qmd_channels.hpp"
#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_xsect.hpp"
#include "records/parmbl.hpp"

namespace {

using namespace voran;

void constants() {
  Prtpar& pp = prtpar;
  pp.const_ = 2 * (pp.emnuc + pp.empion + 0.0035f - pp.emdelt) / pp.widdlt;
  pp.const1 = std::atan(pp.const_);
  pp.const2 = pp.pi / 2 - pp.const1;
  fl64in(4711, 12345, 0, 0);
}

void BM_WqdnchProtonDeltaPlus(benchmark::State& state) {
  constants();
  const float srt = 2.3f, pr = pcmsr(srt, 0.938f, 1.232f);
  float a, b, c, d, e, f;
  for (auto _ : state) {
    wqdnch(12, 2, 5, 0, 1, srt, pr, 0.938f, 1.232f, a, b, c, d, e, f);
    benchmark::DoNotOptimize(f);
  }
}
BENCHMARK(BM_WqdnchProtonDeltaPlus);

void BM_CmassProtonPairToNucleonDelta(benchmark::State& state) {
  constants();
  const float srt = 2.5f, pr = pcmsr(srt, 0.938f, 0.938f);
  for (auto _ : state) {
    float em1 = 0.938f, em2 = 0.938f;
    int t1 = 2, t2 = 2, n1 = 0, n2 = 0, ic = 1;
    cmass(srt, pr, em1, em2, t1, t2, 0, 3, n1, n2, ic);
    benchmark::DoNotOptimize(em1);
    benchmark::DoNotOptimize(em2);
  }
}
BENCHMARK(BM_CmassProtonPairToNucleonDelta);

} // namespace
