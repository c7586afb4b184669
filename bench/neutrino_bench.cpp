// Cost of one quasi-elastic neutrino event: the channel set-up niknst and the Q^2 sampling
// doqenc of a 2 GeV muon neutrino on a neutron (envelope built anew for the event); and of the
// resonance (W, Q^2) sampling of a 2 GeV muon neutrino on a proton; and of the kinematics of
// one deep-inelastic charged-current event of a 10 GeV muon neutrino on a proton (niknst and
// nundis: Q^2 and x, partons, lepton; the hadronisation is not included, its chain road is not
// built yet) (µs per event).
#include <benchmark/benchmark.h>

#include "neutrino/dis_driver.hpp"
#include "neutrino/generator_setup.hpp"
#include "neutrino/kinematics.hpp"
#include "neutrino/qe_sampling.hpp"
#include "neutrino/resonance.hpp"
#include "numerics/random.hpp"
#include "records/nikncm.hpp"

namespace {

using namespace voran;

void setup() {
  static bool done = false;
  if (done) return;
  done = true;
  fl64in(56201, 11, 0, 0);
  nuevin(0);
}

void BM_quasi_elastic_event(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    bool lblwth = false;
    niknst(27, 8, 1, 1, 2.0, true, lblwth);
    int ismpln = 0;
    doqenc(ismpln);
    benchmark::DoNotOptimize(nikncm.q2nikn);
  }
}
BENCHMARK(BM_quasi_elastic_event)->Unit(benchmark::kMicrosecond);

void BM_resonance_sampling(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    bool lblwth = false;
    niknst(27, 1, 1, 2, 2.0, true, lblwth);
    double w = 0, q2 = 0;
    int irej = 0;
    ressam(2.0, w, q2, irej);
    benchmark::DoNotOptimize(w);
  }
}
BENCHMARK(BM_resonance_sampling)->Unit(benchmark::kMicrosecond);

void BM_dis_event(benchmark::State& state) {
  setup();
  int nunevt = 0;
  for (auto _ : state) {
    bool lblwth = false;
    niknst(27, 1, 1, 3, 10.0, true, lblwth);
    double x = 0;
    nundis(0, nunevt, x);
    benchmark::DoNotOptimize(nikncm.q2nikn);
  }
}
BENCHMARK(BM_dis_event)->Unit(benchmark::kMicrosecond);

} // namespace
