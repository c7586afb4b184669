// Cost of one bremsstrahlung emission (bremnw): electrons and positrons of 1 MeV, 100 MeV and
// 10 GeV kinetic energy in lead and in water, on sampling tables built by the set-up from the
// bremsstrahlung data file (photon cut 10 keV, electron cut 100 keV, up to 20 GeV; no Migdal or
// dielectric suppression). Time per call; the runs of a fixed number of iterations serve
// callgrind (instructions per call: the count collected in bremnw divided by 20000).
#include <benchmark/benchmark.h>

#include <cmath>

#include "emshower/bremsstrahlung.hpp"
#include "emshower/bremsstrahlung_data.hpp"
#include "emshower/bremsstrahlung_sampling.hpp"
#include "emshower/zerwyd.hpp"
#include "records/blnkcm.hpp"
#include "records/eleinp.hpp"
#include "records/wydmat.hpp"
#include "records/wydstk.hpp"
#include "records/wydthr.hpp"
#include "support/lead_water.hpp"

namespace {

using namespace voran;

constexpr double kMe = 0.51099906;
constexpr double kCut = 0.01;

void build(int m) {
  wydthr.eepmin(m) = kMe + 0.1;
  wydthr.eepmax(m) = kMe + 2e4;
  wydbrm.thbrem(m) = kMe + kCut;
  wydbrm.althbr(m) = std::log(kCut);
  cmpwyd.mdpmf = m;
  brmset();
  brmmem();
}

void setup() {
  static bool done = false;
  if (done) return;
  done = true;
  zerwyd();
  cmpwyd.lbrslf = cmpwyd.lpored = true;
  bersel();
  cmpwyd.lmigd1 = cmpwyd.lmigd2 = false;
  test::lead_and_water_media();
  addrcm.kblnkl = 2 * 4000000L;
  build(1);
  build(2);
}

void push(int ich, double t) {
  Wydstk& w = wydstk;
  w.npwyd = 1;
  w.etwyd(1) = t + kMe;
  w.pmwyd(1) = std::sqrt(t * (t + 2 * kMe));
  w.xwyd(1) = w.ywyd(1) = w.zwyd(1) = 0;
  w.uwyd(1) = 0.6;
  w.vwyd(1) = 0;
  w.wwyd(1) = 0.8;
  w.upol(1) = -2;
  w.vpol(1) = w.wpol(1) = 0;
  w.ichwyd(1) = ich;
  w.wtwyd(1) = 1;
  w.llowyd(1) = 1;
  wydaux.eke = t;
  wydaux.elke = std::log(t);
}

// Arguments: medium (1 lead, 2 water), charge, kinetic energy in keV.
void BM_bremnw(benchmark::State& state) {
  setup();
  const int m = static_cast<int>(state.range(0));
  const int ich = static_cast<int>(state.range(1));
  const double t = static_cast<double>(state.range(2)) / 1000.0;
  for (auto _ : state) {
    push(ich, t);
    bremnw(m);
    benchmark::DoNotOptimize(wydstk.etwyd(2));
  }
}
void energies(benchmark::internal::Benchmark* b) {
  for (int m : {1, 2})
    for (int ich : {-1, 1})
      for (long t : {1000L, 100000L, 10000000L}) b->Args({m, ich, t});
}
BENCHMARK(BM_bremnw)->Apply(energies)->ArgNames({"medium", "charge", "keV"});
BENCHMARK(BM_bremnw)->Args({1, -1, 100000})->Iterations(20000);

} // namespace
