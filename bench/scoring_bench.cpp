// Cost of one energy deposit through the scoring hook geoden into the per-region score table,
// with the four SCORE slots ENERGY, EM-ENRGY, ALL-PART and BEAMPART (the default choice) and no
// mesh or detector defined: the path every charged step of a run takes. The rate is reported
// as deposits per second.
#include <benchmark/benchmark.h>

#include "records/blnkcm.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/scexfl.hpp"
#include "records/trackr.hpp"
#include "scoring/scoring_dispatch.hpp"

namespace {

using namespace voran;

constexpr int kRegions = 100;
constexpr int kN = 1000;

void prepare() {
  qvzmat.nregs = kRegions;
  for (int r = 1; r <= kRegions; ++r) qvzmat.medqvz(r, 1) = 3 + r % 5;
  scexfl.icmbgn = 1000;
  const int slots[4] = {208, 211, 201, 210};
  for (int s = 1; s <= 4; ++s) paprop.iscore(s) = slots[s - 1];
  trackr.iprodc = 1;
  trackr.wscrng = 1;
}

void BM_geoden(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    for (int k = 0; k < kN; ++k) {
      const int mreg = 1 + k % kRegions;
      geoden(k % 3 == 0 ? 211 : 208, 0.1 * k, 0.0, 1.0, mreg, 1e-3, 131, 2, 0.5, 0);
    }
  }
  benchmark::DoNotOptimize(blnkcm.dget(scexfl.icmbgn + 1));
  state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_geoden);

} // namespace
