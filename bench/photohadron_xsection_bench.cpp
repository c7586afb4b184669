// Cost of the photon/hadron generator's Monte Carlo initialisation for a proton pair at 200 GeV
// (cross-section and cut-probability tables of the four particle combinations), and of one
// interpolation of the cross-section tables at an energy not met before.
#include <benchmark/benchmark.h>

#include <cmath>

#include "photohadron/cross_sections.hpp"
#include "photohadron/photohadron.hpp"
#include "records/pocsec.hpp"
#include "records/pogcms.hpp"
#include "records/poinou.hpp"
#include "records/powght.hpp"

namespace {

void proton_pair_at_200() {
  int irej = 0;
  voran::wkt_init(-1, 6, irej);
  voran::poinou.lpri = 0;
  voran::wkt_setpar(1, 2212, 0, 0.0);
  voran::wkt_setpar(2, 2212, 0, 0.0);
  voran::pogcms.ecm = 200.0;
  voran::wkt_fitpar(1);
}

void BM_PhotohadronMcIniProtonPair200(benchmark::State& state) {
  proton_pair_at_200();
  for (auto _ : state) {
    voran::wkt_eikon_forget();
    voran::wkt_prbdis_forget();
    voran::wkt_mcini();
    benchmark::DoNotOptimize(voran::powght.siggen(4));
  }
}
BENCHMARK(BM_PhotohadronMcIniProtonPair200)->Unit(benchmark::kMillisecond);

void BM_PhotohadronCsintNewEnergy(benchmark::State& state) {
  proton_pair_at_200();
  voran::wkt_mcini();
  double e = 20.0;
  for (auto _ : state) {
    e = e < 190.0 ? e * 1.0001 : 20.0; // a new energy on every call
    voran::wkt_csint(1, 2212, 2212, -1, -1, e, 0.0, 0.0);
    benchmark::DoNotOptimize(voran::pocsec.sigtot);
  }
}
BENCHMARK(BM_PhotohadronCsintNewEnergy)->Unit(benchmark::kMicrosecond);

} // namespace
