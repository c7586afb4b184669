// Cost of one photonuclear interaction of a muon through a virtual photon in iron, without the
// hadronic event (the energy transfer deposited on the spot): the energy transfer sampled under
// its envelope, the component and Q2, and the scattered muon (phnvev), time per call at 10 and
// 100 GeV; and of the cross section of the tables (phncvr), one integral per call.
#include <benchmark/benchmark.h>

#include <cmath>

#include "particles/particles.hpp"
#include "photonuclear/em_losses.hpp"
#include "photonuclear/muon_photonuclear.hpp"
#include "records/cmphnu.hpp"
#include "records/genstk.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"

namespace {

using namespace voran;

constexpr int kIron = 30;

void setup() {
  static bool done = false;
  if (done) return;
  done = true;
  reset_particle_tables();
  derive_particle_properties();
  qvzmat.ztar(kIron) = 26;
  qvzmat.amss(kIron) = 55.845;
  qvzmat.rho(kIron) = 7.874;
  qvzmat.icomp(kIron) = 0;
  qvzmat.mssnum(kIron) = 0;
  cmphnu.jflphn(kIron) = 2;
}

void BM_phnvev(benchmark::State& state) {
  setup();
  const double t = static_cast<double>(state.range(0));
  const double m = paprop.am(10), p = std::sqrt(t * (t + 2 * m));
  double sig = 0;
  phncvr(-10, kIron, t, p, sig);
  for (auto _ : state) {
    double b = 0;
    phnvev(10, p, t, 0, 0, 1, -2, 0, 0, 1.0, kIron, sig, b);
    benchmark::DoNotOptimize(genstk.tvrecl);
  }
}
BENCHMARK(BM_phnvev)->Arg(10)->Arg(100);

void BM_phncvr(benchmark::State& state) {
  setup();
  const double t = 50.0, m = paprop.am(10), p = std::sqrt(t * (t + 2 * m));
  for (auto _ : state) {
    double sig = 0;
    phncvr(-10, kIron, t, p, sig);
    benchmark::DoNotOptimize(sig);
  }
}
BENCHMARK(BM_phncvr);

} // namespace
