// Cost of the hadron-nucleon cross sections: shptot and shpela over every hadron code the maps
// serve and momenta from 0.1 GeV/c to 10 TeV/c (time per call, the mix of low-momentum partial
// waves, tables and fits a cascade meets), and of pinccs sampling a pion-nucleon angle (pi+ p
// elastic and pi- p charge exchange, 0.1 to 3 GeV/c).  The tables are the build's data
// directory's "sigmapi.bin" (make bench writes it).
#include <benchmark/benchmark.h>

#include <cmath>

#include "hadronic/hadron_nucleon.hpp"
#include "particles/particles.hpp"
#include "records/iounit.hpp"
#include "runtime/io.hpp"

namespace {

using namespace voran;

void setup() {
  static bool done = false;
  if (done) return;
  done = true;
  rt::open_unit(iounit::lunout,
                {.file = "/tmp/voran_hadron_nucleon_bench.lis", .status = rt::Status::Replace});
  reset_particle_tables();
  derive_particle_properties();
  shxini(1);
  pisgrd();
}

constexpr int kCodes[] = {1, 2, 8, 9, 13, 14, 15, 16, 17, 18, 20, 21, 23, 24, 25, 34};
constexpr int kNp = 64;

template <double (*F)(int, double)>
void BM_xsec(benchmark::State& state) {
  setup();
  double p[kNp];
  for (int k = 0; k < kNp; ++k) p[k] = 0.1 * std::pow(1e5, (k + 0.5) / kNp);
  for (auto _ : state) {
    double sum = 0.0;
    for (int ip : kCodes)
      for (double pla : p) sum += F(ip, pla);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kNp * static_cast<long>(std::size(kCodes)));
}
BENCHMARK(BM_xsec<shptot>)->Name("BM_shptot");
BENCHMARK(BM_xsec<shpela>)->Name("BM_shpela");

void BM_pinccs(benchmark::State& state) {
  setup();
  constexpr int kN = 256;
  double p[kN], lp[kN];
  for (int k = 0; k < kN; ++k) {
    p[k] = 0.1 * std::pow(30.0, (k + 0.5) / kN);
    lp[k] = std::log(p[k]);
  }
  for (auto _ : state) {
    double sum = 0.0, om;
    for (int k = 0; k < kN; ++k)
      sum += pinccs(13, 1, p[k], lp[k], om) + pinccs(14, -1, p[k], lp[k], om);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 2 * kN);
}
BENCHMARK(BM_pinccs);

} // namespace
