// Cost of one photon/hadron event through the generator's entry without the cross-section
// rejection: real photons colliding at 10 GeV through photon photon -> quark antiquark alone
// (hard scattering only, the single-resolved direct processes switched off).
#include <benchmark/benchmark.h>

#include "photohadron/photohadron.hpp"
#include "records/pohrcs.hpp"
#include "records/poinou.hpp"
#include "records/poprcs.hpp"

namespace {

double pa[4] = {0, 0, 5, 5}, pb[4] = {0, 0, -5, 5};

void initialise_photon_pair() {
  using namespace voran;
  int irej = 0;
  wkt_init(-1, 6, irej);
  poinou.lpri = 0;
  wkt_setpar(1, 22, 0, 0.0);
  wkt_setpar(2, 22, 0, 0.0);
  for (int j = 1; j <= 7; ++j) poprcs.ipron(j, 1) = 0;
  poprcs.ipron(8, 1) = 1;
  for (int m = 10; m <= 13; ++m) pohrcs.mh_pro_on(m, 1) = 0;
  wkt_setmdl(2, 0, 1);
  double fac = 0;
  wkt_event(-1, pa, pb, &fac, irej);
}

void BM_PhotohadronPhotonPairEvent(benchmark::State& state) {
  initialise_photon_pair();
  double fac = 0;
  int irej = 0;
  double accepted = 0;
  for (auto _ : state) {
    voran::wkt_event(2, pa, pb, &fac, irej);
    accepted += irej == 0;
  }
  // Share of the calls that gave an event.
  state.counters["accepted"] = accepted / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PhotohadronPhotonPairEvent)->Unit(benchmark::kMicrosecond);

} // namespace
