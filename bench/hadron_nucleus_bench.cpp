// Cost of siginm, the inelastic cross section of a material as the per-material tables call it
// per grid point: a proton and a pi+ in water and in lead over 64 kinetic energies from 10 MeV
// to 10 TeV (time per call).  The data are the build's "nuclear.bin" and "sigmapi.bin".
#include <benchmark/benchmark.h>

#include <cmath>

#include "hadronic/hadron_nucleon.hpp"
#include "hadronic/hadronic_xsec.hpp"
#include "nuclear/nuclear_data.hpp"
#include "particles/particles.hpp"
#include "records/iounit.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "runtime/io.hpp"

namespace {

using namespace voran;

constexpr int kHydrog = 3, kOxygen = 8, kLead = 17, kWater = 26;

void setup() {
  static bool done = false;
  if (done) return;
  done = true;
  rt::open_unit(iounit::lunout,
                {.file = "/tmp/voran_hadron_nucleus_bench.lis", .status = rt::Status::Replace});
  reset_particle_tables();
  derive_particle_properties();
  shxini(1);
  pisgrd();
  ncdtrd();
  const double mol = 2 * qvzmat.amss(kHydrog) + qvzmat.amss(kOxygen);
  qvzmat.rho(kWater) = 1.0;
  qvzmat.icomp(kWater) = 1;
  qvzcmp.icompl(kWater) = 2;
  qvzcmp.matnum(1) = kHydrog;
  qvzcmp.matnum(2) = kOxygen;
  qvzcmp.contnt(1) = 2 * qvzmat.amss(kHydrog) / mol;
  qvzcmp.contnt(2) = qvzmat.amss(kOxygen) / mol;
}

constexpr int kNe = 64;

void BM_siginm(benchmark::State& state) {
  setup();
  const int ip = static_cast<int>(state.range(0)), m = static_cast<int>(state.range(1));
  double e[kNe], p[kNe];
  const double am = paprop.am(ip);
  for (int k = 0; k < kNe; ++k) {
    e[k] = 0.01 * std::pow(1e6, (k + 0.5) / kNe);
    p[k] = std::sqrt(e[k] * (e[k] + 2 * am));
  }
  for (auto _ : state) {
    double sum = 0.0;
    for (int k = 0; k < kNe; ++k) {
      double sine = 0, ainl = 0;
      siginm(ip, m, e[k], p[k], sine, ainl);
      sum += sine;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kNe);
}
BENCHMARK(BM_siginm)->Args({1, kWater})->Args({1, kLead})->Args({13, kWater})->Args({13, kLead});

} // namespace
