// Cost of the per-material cross-section tables: the lookups of one transport step of a
// proton in water (sgttot, then sgtinl as at an interaction; time per step over 64 kinetic
// energies from 10 MeV to 1 TeV), and the START tabulation of the regression deck's iron and
// water for a 1000 GeV/c proton beam (time per build).  The data are the build's "nuclear.bin"
// and "sigmapi.bin".
#include <benchmark/benchmark.h>

#include <cmath>

#include "dedx/dpdx.hpp"
#include "hadronic/hadron_nucleon.hpp"
#include "hadronic/hadronic_xsec.hpp"
#include "hadronic/sigtab.hpp"
#include "nuclear/nuclear_data.hpp"
#include "particles/particles.hpp"
#include "records/beamcm.hpp"
#include "records/blnkcm.hpp"
#include "records/iounit.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/sgtbcm.hpp"
#include "runtime/io.hpp"

namespace {

using namespace voran;

constexpr int kHydrog = 3, kOxygen = 8, kIron = 11, kWater = 26;
constexpr long kBase = 80000000; // pool word of the tables

void build() {
  Sgtbcm& t = sgtbcm;
  t.ktsigt.fill(0);
  t.kesigt.fill(0);
  t.kisigt.fill(0);
  t.kbsigt.fill(0);
  t.kpsigt.fill(0);
  t.set_class_maps();
  addrcm.kblnkl = kBase;
  sigtab();
}

void setup() {
  static bool done = false;
  if (done) return;
  done = true;
  rt::open_unit(iounit::lunout,
                {.file = "/tmp/voran_xsec_tables_bench.lis", .status = rt::Status::Replace});
  reset_particle_tables();
  derive_particle_properties();
  shxini(1);
  pisgrd();
  ncdtrd();
  const double mol = 2 * qvzmat.amss(kHydrog) + qvzmat.amss(kOxygen);
  qvzmat.nmat = kWater;
  qvzmat.rho(kWater) = 1.0;
  qvzmat.icomp(kWater) = 1;
  qvzcmp.icompl(kWater) = 2;
  qvzcmp.matnum(1) = kHydrog;
  qvzcmp.matnum(2) = kOxygen;
  qvzcmp.contnt(1) = 2 * qvzmat.amss(kHydrog) / mol;
  qvzcmp.contnt(2) = qvzmat.amss(kOxygen) / mol;
  qvzmat.amss(kWater) = mol / 3;
  qvzmat.nregs = 4;
  qvzmat.medqvz(1, 1) = 1;
  qvzmat.medqvz(2, 1) = 2;
  qvzmat.medqvz(3, 1) = kIron;
  qvzmat.medqvz(4, 1) = kWater;
  beamcm.ijbeam = 1;
  beamcm.pbeam = 1000.0;
  beamcm.dpbeam = 0;
  beamcm.pbmmax = 0;
  cmpmax();
  build();
}

constexpr int kNe = 64;

void BM_step_lookups(benchmark::State& state) {
  setup();
  const int ip = 1;
  double e[kNe], p[kNe], l[kNe];
  const double am = paprop.am(ip);
  for (int k = 0; k < kNe; ++k) {
    e[k] = 0.01 * std::pow(1e5, (k + 0.5) / kNe);
    p[k] = std::sqrt(e[k] * (e[k] + 2 * am));
    l[k] = std::log(e[k]);
  }
  for (auto _ : state) {
    double sum = 0.0;
    for (int k = 0; k < kNe; ++k) {
      sum += sgttot(ip, p[k], e[k], l[k], kWater, 1.0, 1.0, false, false);
      sum += sgtinl(ip, e[k], l[k], kWater, false);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kNe);
}
BENCHMARK(BM_step_lookups);

void BM_sigtab(benchmark::State& state) {
  setup();
  for (auto _ : state) build();
  state.SetLabel(std::to_string(sgtbcm.npsig3 + 67) + " points");
}
BENCHMARK(BM_sigtab)->Unit(benchmark::kMillisecond);

} // namespace
