// Cost of one photon/hadron event through the generator's entry without the cross-section
// rejection: real photons colliding at 10 GeV through photon photon -> quark antiquark alone
// (hard scattering only, the single-resolved direct processes switched off), and protons
// colliding at 200 GeV with one hard scattering; minimum-bias protons at 200 GeV with the default
// processes, and the string formation with its corrections alone on their non-diffractive
// parton configurations.
#include <benchmark/benchmark.h>

#include <cmath>

#include "photohadron/cross_sections.hpp"
#include "photohadron/events.hpp"
#include "photohadron/partons.hpp"
#include "photohadron/photohadron.hpp"
#include "records/poevt1.hpp"
#include "records/pohrcs.hpp"
#include "records/poinou.hpp"
#include "records/poprcs.hpp"
#include "records/porecu.hpp"
#include "records/postrg.hpp"

namespace {

double pa[4], pb[4];

// Quiet set-up, hard scattering only, head-on pair of `id` at ecm (mass m), then the entry's
// initialisation.
void initialise_pair(int id, double m, double ecm, bool hard_only = true) {
  using namespace voran;
  int irej = 0;
  wkt_init(-1, 6, irej);
  poinou.lpri = 0;
  wkt_setpar(1, id, 0, 0.0);
  wkt_setpar(2, id, 0, 0.0);
  if (hard_only) wkt_setmdl(2, 0, 1);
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

void BM_PhotohadronProtonPairMinimumBiasEvent(benchmark::State& state) {
  initialise_pair(2212, 0.938272, 200.0, false);
  events(state);
}
BENCHMARK(BM_PhotohadronProtonPairMinimumBiasEvent)->Unit(benchmark::kMicrosecond);

// String formation with its corrections on non-diffractive parton configurations of the
// minimum-bias set-up (one to three soft cuts, a reggeon, one hard scattering): the configuration
// is made outside the timed region.
void BM_PhotohadronProtonPairStrings(benchmark::State& state) {
  using namespace voran;
  initialise_pair(2212, 0.938272, 200.0, false);
  struct Cuts {
    int mspom, msreg, mhpom;
  };
  const Cuts cuts[] = {{1, 0, 0}, {2, 0, 0}, {1, 1, 0}, {1, 0, 1}, {3, 0, 0}, {2, 0, 1}};
  auto add = [](const double* p) {
    int isth = 1, id = 2212, idbam = 0, jm1 = 0, jm2 = 0, h1 = 0, h2 = 0, c1 = 0, c2 = 0, ipos = 0;
    double px = p[0], py = p[1], pz = p[2], e = p[3];
    wkt_regpar(isth, id, idbam, jm1, jm2, px, py, pz, e, h1, h2, c1, c2, ipos, 1);
    return ipos;
  };
  double made = 0, kept = 0;
  std::size_t k = 0;
  for (auto _ : state) {
    state.PauseTiming();
    int irej = 1;
    for (int attempt = 0; attempt < 100 && irej != 0; ++attempt) {
      poevt1.nhep = 0;
      postrg.istr = 0;
      const int ja = add(pa), jb = add(pb);
      int i0 = 0;
      wkt_selcol(0, 0, i0, i0, i0, i0, 0);
      porecu.ipoix2 = 0;
      const Cuts c = cuts[k++ % std::size(cuts)];
      int mspom = c.mspom, msreg = c.msreg, mhpom = c.mhpom;
      wkt_stdpar(ja, jb, 1, mspom, msreg, mhpom, 0, irej);
    }
    made += irej == 0;
    state.ResumeTiming();
    wkt_string(1, irej);
    kept += irej == 0;
  }
  state.counters["configurations"] = made / static_cast<double>(state.iterations());
  state.counters["accepted"] = kept / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PhotohadronProtonPairStrings)->Unit(benchmark::kMicrosecond);

} // namespace
