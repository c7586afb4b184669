// Cost of the sampled ionisation loss: dedxfl for one sub-step of a 1 GeV proton in 1 cm of
// argon gas (all collisions one by one) and in 1 cm of aluminium (soft collisions through
// their cumulants), and enion for a whole 1 cm step of that proton in aluminium with
// fluctuations on (tables, sub-steps and the sampled loss), per call.
#include <benchmark/benchmark.h>

#include <cmath>

#include "dedx/continuous_loss.hpp"
#include "dedx/dedx.hpp"
#include "dedx/dpdx.hpp"
#include "dedx/ionisation_fluctuations.hpp"
#include "dedx/range_tables.hpp"
#include "nuclear/nuclear_data.hpp"
#include "particles/particles.hpp"
#include "records/beamcm.hpp"
#include "records/blnkcm.hpp"
#include "records/dpdxcm.hpp"
#include "records/enlssf.hpp"
#include "records/iounit.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/thrscm.hpp"
#include "runtime/io.hpp"
#include "transport/transport_setup.hpp"

namespace {

using namespace voran;

constexpr int kAluminium = 10, kArgon = 20;

// Aluminium and argon in regions 3 and 4 with their stopping-power tables, no delta rays.
void tables() {
  static bool done = false;
  if (done) return;
  done = true;
  rt::open_unit(iounit::lunout, {.file = "/dev/null"});
  rt::open_unit(iounit::lunerr, {.file = "/dev/null"});
  derive_particle_properties();
  ncdtrd();
  for (int m = 1; m <= qvzmat.nmat; ++m) {
    dpdxcm.rhorfl(m) = 1;
    dpdxcm.kwdpdx(m) = -10000;
  }
  qvzmat.nregs = 4;
  const int mat[5] = {0, 1, 2, kAluminium, kArgon};
  for (int r = 1; r <= 4; ++r) qvzmat.medqvz(r, 1) = mat[r];
  thrini();
  enlssf.nkdgfl = 0;
  enlssf.ilvlfl = 1;
  enlssf.nerqvz = 2;
  beamcm.pbeam = 10;
  beamcm.ijbeam = 1;
  range_tables_reset();
  addrcm.kblnkl = 1000;
  dpdx();
  for (int m : {kAluminium, kArgon}) dpdxcm.t0dpdx(m) = 1e30;
}

// Mean loss of a 1 GeV proton over dx in material m, from the stopping-power tables.
double mean_loss(int m, double dx) {
  const double am = paprop.am(1), p = std::sqrt(1.0 * (1.0 + 2 * am));
  double a, b, c;
  return -dedx(1, p, m, false, false, false, a, b, c) * p / std::hypot(p, am) * dx;
}

void run_dedxfl(benchmark::State& state, int m) {
  tables();
  const double mean = mean_loss(m, 1.0);
  for (auto _ : state) {
    double de = mean;
    bool ldextr = false;
    dedxfl(1, 1.0, 1.0, de, 1.0, m, 1, 2, 0, ldextr);
    benchmark::DoNotOptimize(de);
  }
}
void BM_dedxfl_thin_gas(benchmark::State& state) { run_dedxfl(state, kArgon); }
BENCHMARK(BM_dedxfl_thin_gas);
void BM_dedxfl_thick_solid(benchmark::State& state) { run_dedxfl(state, kAluminium); }
BENCHMARK(BM_dedxfl_thick_solid);

void BM_enion_step(benchmark::State& state) {
  tables();
  enlssf.landfl(kAluminium) = true;
  const double am = paprop.am(1), p0 = std::sqrt(1.0 * (1.0 + 2 * am));
  for (auto _ : state) {
    double pla = p0, step = 1.0, deke, a, b, c;
    enion(1, 1.0, pla, 1.0, step, kAluminium, deke, a, b, c);
    benchmark::DoNotOptimize(deke);
  }
}
BENCHMARK(BM_enion_step);

} // namespace
