// Cost of the entry of a projectile into the cascade nucleus: one bimsel call for a 0.5 GeV
// proton and a 0.5 GeV pi+ on lead-208 (impact-parameter trials, Coulomb orbit, path to the
// first collision, struck nucleon and channel; the time per iteration is the time per entry),
// and one shell step (sbcomp) of a proton crossing lead.  The tables are the build's data
// directory's (make bench writes them).
#include <benchmark/benchmark.h>

#include <cmath>

#include "cascade/cascade_pool.hpp"
#include "cascade/entry.hpp"
#include "cascade/entry_services.hpp"
#include "cascade/trajectory.hpp"
#include "hadronic/hadron_nucleon.hpp"
#include "nuclear/isotope_tabulation.hpp"
#include "numerics/random.hpp"
#include "particles/particles.hpp"
#include "records/blnkcm.hpp"
#include "records/chnglb.hpp"
#include "records/currpt.hpp"
#include "records/lbrctr.hpp"
#include "records/ncsfta.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucsft.hpp"
#include "records/nucsfx.hpp"
#include "records/part.hpp"
#include "records/pnldcm.hpp"
#include "records/potart.hpp"
#include "records/resnuc.hpp"
#include "runtime/io.hpp"

#include "cascade_target.hpp"
#include "nuclear_data_load.hpp"

namespace {

using namespace voran;

// Lead-208 tabulated as isotope 1 and restored into the target slot.
void setup() {
  static bool done = false;
  if (done) return;
  done = true;
  bench::load_nuclear_data_for_tabulation();
  rt::open_unit(iounit::lunerr,
                {.file = "/tmp/voran_cascade_entry_bench.err", .status = rt::Status::Replace});
  bench::cascade_particles();
  bench::cascade_target(208, 82);
}

void entry(benchmark::State& state, int kp) {
  setup();
  const double eke = 0.5, m = part.am(kp);
  for (auto _ : state) {
    auto& f = nucflg;
    f.lelstc = f.llpsct = f.lchexc = f.linels = f.lstexc = f.lannhl = false;
    f.labrst = f.labsrp = f.labsth = f.lnusct = f.lncdcy = false;
    nucflg.lpnprj() = true;
    nucge3.kprin = kp;
    nucge2.ekecon = eke;
    nucge2.pnucco = std::sqrt(eke * (eke + 2 * m));
    bool lblwbr = false;
    bimsel(kp, 0, 0, 1, false, lblwbr);
    benchmark::DoNotOptimize(nucgeo.ntargt(2));
  }
}
void BM_bimsel_p_Pb208(benchmark::State& s) { entry(s, 1); }
void BM_bimsel_pip_Pb208(benchmark::State& s) { entry(s, 13); }
BENCHMARK(BM_bimsel_p_Pb208)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_bimsel_pip_Pb208)->Unit(benchmark::kMicrosecond);

// Shell steps of 0.5 GeV protons through lead, from the Coulomb approach to the exit; the time
// per item is the time per step.
void BM_sbcomp_p_Pb208(benchmark::State& state) {
  setup();
  const int s = 2;
  const auto& t = ncsfta;
  const double* radsft = pool_table(t.isfrat(s), t.mcsfbn(s) + 1);
  const double eke = 0.5, m = part.am(1);
  nucge3.kprin = 1;
  nucge2.ekecon = eke;
  nucge2.pnucco = std::sqrt(eke * (eke + 2 * m));
  nucge2.cximpc = nucge2.cyimpc = 0;
  nucge2.czimpc = 1;
  nucge3.ubimpc = 1, nucge3.vbimpc = 0, nucge3.wbimpc = 0;
  double bfcmax = 0, vbarmx = 0;
  const double sg[2] = {0, 0};
  bool lblwbr = false, lbrblw = false;
  rcfset(true, false, 0, bfcmax);
  setvpi(1, vbarmx, sg, lblwbr, lbrblw, 1, true);
  long steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    lbrctr.biat00 = 6.0 * flrndm();
    couini();
    potart = Potart{};
    potart.angasq = lbrctr.angmom * lbrctr.angmom;
    bimcal(t.mrsfbn(s), t.mvsfbn(s), t.mcsfbn(s), radsft, nullptr, nullptr);
    state.ResumeTiming();
    for (int k = 0; k < 200; ++k) {
      double dcurbn, sbbin, sdbin;
      sbcomp(dcurbn, sbbin, sdbin, t.mrsfbn(s), t.mvsfbn(s), t.mcsfbn(s), t.nsfrht(s), 0.3, 0.3,
             0.0, radsft, nullptr, nullptr, nullptr, nullptr, false);
      ++steps;
      if (!nucsfx.lingng && nucsft.isfint > t.mvsfbn(s)) break;
    }
  }
  state.SetItemsProcessed(steps);
}
BENCHMARK(BM_sbcomp_p_Pb208);

} // namespace
