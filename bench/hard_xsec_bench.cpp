// Cost of the photon/hadron generator's integrated hard cross sections: one proton-proton call
// at 200 GeV with the cut-off of the energy (resolved part: 26 x 16 x 16 points, each with the
// densities of both sides), and the tables of one combination up to 200 GeV (15 energy points).
#include <benchmark/benchmark.h>

#include "photohadron/hard.hpp"
#include "photohadron/photohadron.hpp"
#include "records/pogcms.hpp"
#include "records/pohtab.hpp"
#include "records/popreg.hpp"

namespace {

void BM_HardCrossSectionsPp200(benchmark::State& state) {
  int irej = 0;
  voran::wkt_init(-1, 6, irej);
  voran::wkt_harini(1, 2212, 2212, 0.0, 0.0, 0, 0);
  voran::popreg.akfac = 1.0;
  const double cut = voran::wkt_ptcut(200.0, 1);
  voran::HardXsec sig;
  voran::HardDpt dpt;
  for (auto _ : state) {
    voran::wkt_harxto(200.0, cut, cut, sig, dpt);
    benchmark::DoNotOptimize(sig(0));
  }
}
BENCHMARK(BM_HardCrossSectionsPp200)->Unit(benchmark::kMicrosecond);

void BM_HardTablesPp200(benchmark::State& state) {
  int irej = 0;
  voran::wkt_init(-1, 6, irej);
  voran::popreg.akfac = 1.0;
  voran::pogcms.ifpap(1) = 2212;
  voran::pogcms.ifpap(2) = 2212;
  for (auto _ : state) {
    voran::pohtab.ih_ecm_up(1) = 15;
    voran::wkt_harmci(1, 200.0);
    benchmark::DoNotOptimize(voran::pohtab.hsig_tab(0, 15, 1, 1, 1));
  }
}
BENCHMARK(BM_HardTablesPp200)->Unit(benchmark::kMillisecond);

} // namespace
