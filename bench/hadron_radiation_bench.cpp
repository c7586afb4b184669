// Cost of the radiative events of muons, time per call: a bremsstrahlung photon (hvbrem) and a
// direct electron pair (hvpair) of 10 and 1000 GeV muons in lead, photon threshold 1 MeV, pair
// threshold 1 MeV; the counter "trials" is the number of rejection trials per event. And the
// muon-pair cross section of a 10 GeV photon on lead with its sampling table (sigpmu).
#include <benchmark/benchmark.h>

#include <cmath>

#include "photonuclear/em_interactions.hpp"
#include "photonuclear/em_losses.hpp"
#include "photonuclear/photon_muon_pairs.hpp"
#include "records/brprhv.hpp"
#include "records/genstk.hpp"
#include "records/hvtemp.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "support/nuclear_data.hpp"
#include "support/radiation_media.hpp"

namespace {

using namespace voran;

constexpr int kMuon = 10;

void setup(double& p, double t) {
  test::radiation_media();
  brprhv.t0brem(test::kLead) = 0.001;
  brprhv.t0pair(test::kLead) = 0.001;
  p = std::sqrt(t * (t + 2 * paprop.am(kMuon)));
}

void BM_hvbrem(benchmark::State& state) {
  const double t = static_cast<double>(state.range(0));
  double p = 0, s = 0;
  setup(p, t);
  heabre(-kMuon, test::kLead, t, s, 0.001); // prepares the medium
  const int trials0 = hvtemp.ismpef;
  for (auto _ : state) {
    hvbrem(kMuon, t, p, 0.6, 0, 0.8, -2, 0, 0, 1, test::kLead, test::kLead);
    benchmark::DoNotOptimize(genstk.tki(2));
  }
  state.counters["trials"] =
      static_cast<double>(hvtemp.ismpef - trials0) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_hvbrem)->Arg(10)->Arg(1000);

void BM_hvpair(benchmark::State& state) {
  const double t = static_cast<double>(state.range(0));
  double p = 0, sig = 0;
  setup(p, t);
  heapai(kMuon, test::kLead, t, sig, 0.001, qvzmat.rho(test::kLead), false);
  const int trials0 = hvtemp.ismpef;
  for (auto _ : state) {
    hvpair(kMuon, t, p, 0.6, 0, 0.8, -2, 0, 0, 1, test::kLead, sig);
    benchmark::DoNotOptimize(genstk.tki(2));
  }
  state.counters["trials"] =
      static_cast<double>(hvtemp.ismpef - trials0) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_hvpair)->Arg(10)->Arg(1000);

void BM_sigpmu(benchmark::State& state) {
  double p = 0;
  setup(p, 10);
  test::load_nuclear_data();
  double x = 0;
  for (auto _ : state) {
    sigpmu(10, 82, 208, x);
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_sigpmu)->Unit(benchmark::kMillisecond);

} // namespace
