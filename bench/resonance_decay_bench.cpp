// Cost of one resonance decay: a Z0 at rest into its neutrino channels (nothing a shower could
// radiate), channel choice from the partial widths, storage, angles, frame and history.
#include <benchmark/benchmark.h>

#include "records/pydat3.hpp"
#include "records/pyint4.hpp"
#include "records/pyjets.hpp"
#include "stringfrag/stringfrag.hpp"

namespace {

using namespace voran;

void BM_pyresd_z0(benchmark::State& state) {
  const int kc = pycomp(23);
  for (int kc2 = 1; kc2 <= 500; ++kc2)
    for (int j = 1; j <= 5; ++j) pyint4.wids(kc2, j) = 1;
  for (int idc = pydat3.mdcy(kc, 2); idc < pydat3.mdcy(kc, 2) + pydat3.mdcy(kc, 3); ++idc) {
    const int kf = pydat3.kfdp(idc, 1);
    if (kf != 12 && kf != 14 && kf != 16) pydat3.mdme(idc, 1) = 0;
  }
  for (auto _ : state) {
    pyjets.n = 1;
    pyjets.k(1, 1) = 1;
    pyjets.k(1, 2) = 23;
    pyjets.k(1, 4) = pyjets.k(1, 5) = 0;
    pyjets.p(1, 1) = pyjets.p(1, 2) = pyjets.p(1, 3) = 0;
    pyjets.p(1, 4) = pyjets.p(1, 5) = 91.187;
    pyresd(1);
    benchmark::DoNotOptimize(pyjets.p(2, 3));
  }
}
BENCHMARK(BM_pyresd_z0);

} // namespace
