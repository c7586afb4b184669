// Cost of one photon/hadron event through the generator's entry without the cross-section
// rejection: real photons colliding at 10 GeV through photon photon -> quark antiquark alone
// (hard scattering only, the single-resolved direct processes switched off), and protons
// colliding at 200 GeV with one hard scattering.
#include <benchmark/benchmark.h>

#include <cmath>

#include "photohadron/photohadron.hpp"
#include "records/pohrcs.hpp"
#include "records/poinou.hpp"
#include "records/poprcs.hpp"

namespace {

double pa[4], pb[4];

// Quiet set-up, hard scattering only, head-on pair of `id` at ecm (mass m), then the entry's
// initialisation.
void initialise_pair(int id, double m, double ecm) {
  using namespace voran;
  int irej = 0;
  wkt_init(-1, 6, irej);
  poinou.lpri = 0;
  wkt_setpar(1, id, 0, 0.0);
  wkt_setpar(2, id, 0, 0.0);
  wkt_setmdl(2, 0, 1);
  const double e = 0.5 * ecm, pz = std::sqrt(e * e - m * m);
  const double a[4] = {0, 0, pz, e}, b[4] = {0, 0, -pz, e};
  for (int c = 0; c < 4; ++c) pa[c] = a[c], pb[c] = b[c];
  if (id == 22) {
    for (int j = 1; j <= 7; ++j) poprcs.ipron(j, 1) = 0;
    poprcs.ipron(8, 1) = 1;
    for (int mspr = 10; mspr <= 13; ++mspr) pohrcs.mh_pro_on(mspr, 1) = 0;
  }
  double fac = 0;
  wkt_event(-1, pa, pb, &fac, irej);
}

void events(benchmark::State& state) {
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

void BM_PhotohadronPhotonPairEvent(benchmark::State& state) {
  initialise_pair(22, 0.0, 10.0);
  events(state);
}
BENCHMARK(BM_PhotohadronPhotonPairEvent)->Unit(benchmark::kMicrosecond);

void BM_PhotohadronProtonPairHardEvent(benchmark::State& state) {
  initialise_pair(2212, 0.938272, 200.0);
  events(state);
}
BENCHMARK(BM_PhotohadronProtonPairHardEvent)->Unit(benchmark::kMicrosecond);

} // namespace
