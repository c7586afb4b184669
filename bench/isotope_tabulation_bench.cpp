// Cost of the isotope tabulation of the intranuclear cascade: one wstoap call for one nucleus
// (12C, 56Fe, 208Pb), all stages and the record; the time per iteration is the time per
// isotope.  The nuclear data file is
// the build's data directory's (make bench writes it).
#include <benchmark/benchmark.h>

#include "nuclear/deexcitation_services.hpp"
#include "nuclear/isotope_tabulation.hpp"
#include "nuclear/nuclear_data.hpp"
#include "records/blnkcm.hpp"
#include "records/iounit.hpp"
#include "records/isotop.hpp"
#include "records/nucdat.hpp"
#include "runtime/io.hpp"

#include "nuclear_data_load.hpp"

namespace {

using namespace voran;

void tabulate(benchmark::State& state, int a, int z) {
  bench::load_nuclear_data_for_tabulation();
  const int ia[] = {a}, iz[] = {z}, ii[] = {1};
  bool lrdhlp = false;
  wstoap(0, ia, iz, ii, false, lrdhlp, true, -15); // the first call of the run
  const long base = addrcm.kblnkl;
  for (auto _ : state) {
    addrcm.kblnkl = base;
    wstoap(1, ia, iz, ii, false, lrdhlp, true, -15);
  }
}

void BM_wstoap_C12(benchmark::State& s) { tabulate(s, 12, 6); }
void BM_wstoap_Fe56(benchmark::State& s) { tabulate(s, 56, 26); }
void BM_wstoap_Pb208(benchmark::State& s) { tabulate(s, 208, 82); }
BENCHMARK(BM_wstoap_C12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_wstoap_Fe56)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_wstoap_Pb208)->Unit(benchmark::kMillisecond);

} // namespace
