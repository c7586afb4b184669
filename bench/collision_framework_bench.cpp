// Cost of the in-medium cross sections in the bound (Fermi-motion) mode for a 0.3 GeV proton,
// pi+ and K- in lead-208, and of one default nucleon-nucleon collision of a 0.1 GeV proton in
// carbon-12 (the entry that prepares the collision is outside the timing).  The tables are the
// build's data directory's (make bench writes them).
#include <benchmark/benchmark.h>

#include <cmath>

#include "cascade/cascade_pool.hpp"
#include "cascade/entry.hpp"
#include "cascade/entry_services.hpp"
#include "cascade/nucleon_nucleon.hpp"
#include "hadronic/hadron_nucleon.hpp"
#include "nuclear/isotope_tabulation.hpp"
#include "particles/particles.hpp"
#include "records/currpt.hpp"
#include "records/ncsfta.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucgii.hpp"
#include "records/nuclev.hpp"
#include "records/nucsft.hpp"
#include "records/parnuc.hpp"
#include "records/part.hpp"
#include "records/pnldcm.hpp"
#include "records/resnuc.hpp"
#include "runtime/io.hpp"

#include "nuclear_data_load.hpp"

namespace {

using namespace voran;

// Nucleus (a, z) tabulated as isotope ii and restored into the target slot.
void target(int a, int z, int ii) {
  const int ia[] = {a}, iz[] = {z}, iiv[] = {ii};
  bool lrdhlp = false;
  wstoap(1, ia, iz, iiv, false, lrdhlp, true, -15);
  ncsfta.icriso(2) = ii;
  resnuc.ibtar = a;
  resnuc.ichtar = z;
  pnldcm.ibtold = 0;
  nucflg.lpnprj() = true;
  bool lblwbr = false;
  bimsel(0, 0, 0, 1, false, lblwbr);
  for (int k = 1; k <= 2; ++k) nucgeo.bnenrg(k, 2) = nucsft.bnvpsf(k, 2);
  nucgeo.bnenrg(3, 2) = 0.5 * (nucsft.bnvpsf(1, 2) + nucsft.bnvpsf(2, 2));
}

void setup() {
  static bool done = false;
  if (done) return;
  done = true;
  bench::load_nuclear_data_for_tabulation();
  rt::open_unit(iounit::lunerr,
                {.file = "/tmp/voran_collision_bench.err", .status = rt::Status::Replace});
  reset_particle_tables();
  derive_particle_properties();
  shxini(1);
  pisgrd();
  const int ia[] = {208, 12}, iz[] = {82, 6}, ii[] = {1, 2};
  bool lrdhlp = false;
  wstoap(0, ia, iz, ii, false, lrdhlp, true, -15);
  nucflg.lftcur = true;
}

void bound_sigfer(benchmark::State& state, int kp) {
  setup();
  target(208, 82, 1);
  currpt.iptcur = 2;
  nuclev.nacnuc(1, 2) = 82;
  nuclev.nacnuc(2, 2) = 126;
  nucge3.kprin = kp;
  const double eke = 0.3, m = part.am(kp), p = std::sqrt(eke * (eke + 2 * m));
  const double* rp = pool_table(ncsfta.isfrpp(2), 1);
  const double* rn = pool_table(ncsfta.isfrnp(2), 1);
  const int mr = ncsfta.mrsfbn(2);
  for (auto _ : state) {
    sigfer(part.kptoip(kp), eke, p, true, rp, rn, mr, mr, false, false);
    benchmark::DoNotOptimize(nucge2.sigmap);
  }
}

void nucleon_collision(benchmark::State& state) {
  setup();
  target(12, 6, 2);
  int accepted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bool ready = false;
    while (!ready) {
      auto& f = nucflg;
      f.lelstc = f.lchexc = f.linels = f.lstexc = f.lannhl = f.labrst = f.labsrp = false;
      f.labsth = f.lnusct = f.lncdcy = f.llpsct = false;
      nucflg.lpnprj() = true;
      nucgii.nuscin.fill(0);
      nucgii.nhlexp.fill(0);
      parnuc.npnuc = 0;
      nucge3.kprin = 1;
      nucge2.ekecon = 0.1;
      nucge2.pnucco = std::sqrt(0.1 * (0.1 + 2 * part.am(1)));
      resnuc.anow = 12;
      resnuc.znow = 6;
      bool lblwbr = false;
      bimsel(1, 0, 0, 1, false, lblwbr);
      ready = nucflg.lelstc;
    }
    int ikpmx = 0, krflin = 0, icycl = 0, nhole = 0, nprot = 0, nneut = 0, npro0 = 0, nneu0 = 0;
    double erecmn = 0;
    bool lbimpc = true, ltrnxt = false;
    // The collision stands as made (no configuration corrections).
    nucflg.lftcur = false;
    state.ResumeTiming();
    nucnuc(ikpmx, krflin, 1.0, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt);
    state.PauseTiming();
    nucflg.lftcur = true;
    accepted += !ltrnxt;
    state.ResumeTiming();
  }
  state.counters["accepted"] = accepted;
}

} // namespace

BENCHMARK_CAPTURE(bound_sigfer, proton, 1);
BENCHMARK_CAPTURE(bound_sigfer, pion_plus, 13);
BENCHMARK_CAPTURE(bound_sigfer, kaon_minus, 16);
BENCHMARK(nucleon_collision);
