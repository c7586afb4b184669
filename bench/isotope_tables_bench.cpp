// Cost of the cascade's tables of one nucleus: wstoap of 12-C, 56-Fe and 208-Pb (time per
// isotope), each as the run's first tabulation into the same words of the pool.  The nuclear
// data are the build's (make bench writes them).
#include <benchmark/benchmark.h>

#include "nuclear/incini.hpp"
#include "nuclear/isotope_tabulation.hpp"
#include "records/blnkcm.hpp"
#include "records/ncsfta.hpp"
#include "support/nuclear_data.hpp"

namespace {

using namespace voran;

void setup() {
  static bool done = false;
  if (done) return;
  done = true;
  voran::test::load_nuclear_data();
  incini();
}

void run(benchmark::State& state, int a, int z) {
  setup();
  const long base = addrcm.kblnkl;
  const int ia[] = {a}, iz[] = {z}, ii[] = {400};
  bool lrdhlp = false;
  for (auto _ : state) {
    addrcm.kblnkl = base;
    addrcm.kisbgn = addrcm.kislst = 0;
    wstoap(1, ia, iz, ii, false, lrdhlp, true, -15);
    benchmark::DoNotOptimize(ncsfta.kasftb(400));
  }
  addrcm.kblnkl = base;
}

void BM_wstoap_C12(benchmark::State& s) { run(s, 12, 6); }
void BM_wstoap_Fe56(benchmark::State& s) { run(s, 56, 26); }
void BM_wstoap_Pb208(benchmark::State& s) { run(s, 208, 82); }

BENCHMARK(BM_wstoap_C12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_wstoap_Fe56)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_wstoap_Pb208)->Unit(benchmark::kMillisecond);

} // namespace
