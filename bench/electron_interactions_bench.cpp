// Cost of one discrete interaction of an electron or positron on the shower stack, time per
// call: Moller scattering of 1 and 100 MeV electrons, Bhabha scattering and annihilation in
// flight of 1 and 100 MeV positrons (kinetic energies) and annihilation at rest, in a medium
// with a delta-ray threshold of 10 keV. Each iteration puts the particle back on an empty stack.
#include <benchmark/benchmark.h>

#include <cmath>

#include "emshower/annihilation.hpp"
#include "emshower/moller_bhabha.hpp"
#include "records/wydmat.hpp"
#include "records/wydstk.hpp"
#include "records/wydthr.hpp"

namespace {

using namespace voran;

constexpr double kMe = 0.51099906;

void setup() {
  wydthr.eepmin(1) = kMe + 0.01;
  wydmat.malwyd(1) = 0;
}

void particle(int q, double ekin) {
  Wydstk& w = wydstk;
  w.npwyd = 1;
  w.ichwyd(1) = q;
  w.etwyd(1) = ekin + kMe;
  w.pmwyd(1) = std::sqrt(ekin * (ekin + 2 * kMe));
  w.uwyd(1) = 0.6;
  w.vwyd(1) = 0;
  w.wwyd(1) = 0.8;
  w.upol(1) = -2;
  w.vpol(1) = w.wpol(1) = 0;
  w.wtwyd(1) = 1;
}

void BM_moller(benchmark::State& state) {
  setup();
  const double ekin = static_cast<double>(state.range(0));
  for (auto _ : state) {
    particle(-1, ekin);
    moller(1);
    benchmark::DoNotOptimize(wydstk.etwyd(2));
  }
}
BENCHMARK(BM_moller)->Arg(1)->Arg(100);

void BM_bhabha(benchmark::State& state) {
  setup();
  const double ekin = static_cast<double>(state.range(0));
  for (auto _ : state) {
    particle(1, ekin);
    bhabha(1);
    benchmark::DoNotOptimize(wydstk.etwyd(2));
  }
}
BENCHMARK(BM_bhabha)->Arg(1)->Arg(100);

void BM_annflg(benchmark::State& state) {
  setup();
  const double ekin = static_cast<double>(state.range(0));
  for (auto _ : state) {
    particle(1, ekin);
    annflg(1);
    benchmark::DoNotOptimize(wydstk.etwyd(2));
  }
}
BENCHMARK(BM_annflg)->Arg(1)->Arg(100);

void BM_annrst(benchmark::State& state) {
  for (auto _ : state) {
    particle(1, 0.0);
    annrst();
    benchmark::DoNotOptimize(wydstk.wpol(2));
  }
}
BENCHMARK(BM_annrst);

} // namespace
