// Cost of one inelastic hadron-nucleon collision in the cascade: a 1 GeV proton on carbon-12
// entering until its first collision is inelastic on one nucleon (outside the timing), then
// hdncin; and the hadron-nucleon event of the same pair alone (hncnev with the input hdncin
// left), the generator's share of the handler.  The tables are the build's data directory's (make
// bench writes them).
#include <benchmark/benchmark.h>

#include <cmath>

#include "cascade/entry.hpp"
#include "cascade/entry_standins.hpp"
#include "cascade/hadron_nucleon_event.hpp"
#include "hadronic/chain_models.hpp"
#include "hadronic/generator_cards.hpp"
#include "hadronic/hadron_nucleon.hpp"
#include "hadronic/resonance_model.hpp"
#include "nuclear/isotope_tabulation.hpp"
#include "particles/ampart.hpp"
#include "particles/chanwt.hpp"
#include "particles/particles.hpp"
#include "records/cmblnc.hpp"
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
#include "records/resonance_model.hpp"
#include "runtime/io.hpp"

#include "cascade_target.hpp"
#include "nuclear_data_load.hpp"

namespace {

using namespace voran;

void setup() {
  static bool done = false;
  if (done) return;
  done = true;
  bench::load_nuclear_data_for_tabulation();
  rt::open_unit(iounit::lunerr,
                {.file = "/tmp/voran_inelastic_bench.err", .status = rt::Status::Replace});
  rt::open_unit(iounit::lunout,
                {.file = "/tmp/voran_inelastic_bench.lis", .status = rt::Status::Replace});
  bench::cascade_particles();
  bench::hadron_generator_tables();
  bench::cascade_target(12, 6);
}

// A 1 GeV proton brought to its first collision, until that is inelastic on one nucleon.
void prepare() {
  const double m = part.am(1), t = 1.0;
  for (;;) {
    auto& f = nucflg;
    f.lelstc = f.lchexc = f.linels = f.lstexc = f.lannhl = f.labrst = f.labsrp = false;
    f.labsth = f.lnusct = f.lncdcy = f.llpsct = false;
    nucflg.lpnprj() = true;
    nucgii.nuscin.fill(0);
    nucgii.nhlexp.fill(0);
    nuclev.nacnuc(1, 2) = 6;
    nuclev.nacnuc(2, 2) = 6;
    parnuc.npnuc = 0;
    nucge3.kprin = 1;
    nucge2.ekecon = t;
    nucge2.pnucco = std::sqrt(t * (t + 2 * m));
    // The entry runs with formation-time tracking, the handler without its corrections.
    nucflg.lftcur = true;
    bool lblwbr = false;
    bimsel(1, 0, 0, 1, false, lblwbr);
    nucflg.lftcur = false;
    if (nucflg.linels && nucgeo.ntargt(2) <= 1) {
      // The invariant mass of the proton on the whole carbon nucleus, as the driver sets it.
      resnuc.amntar = 11.174864;
      const double e = t + m + resnuc.amntar, p = nucge2.pnucco;
      cmblnc.umoini = std::sqrt((e - p) * (e + p));
      return;
    }
  }
}

void BM_hdncin_p_C12(benchmark::State& state) {
  setup();
  int accepted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    prepare();
    int ikpmx = 0, krflin = 0, icycl = 0, nhole = 0, nprot = 0, nneut = 0, npro0 = 0, nneu0 = 0;
    double erecmn = 0;
    bool lbimpc = true, ltrnxt = false;
    state.ResumeTiming();
    hdncin(ikpmx, krflin, 1.0, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt);
    accepted += !ltrnxt;
  }
  state.counters["accepted"] = accepted;
}
BENCHMARK(BM_hdncin_p_C12)->Unit(benchmark::kMicrosecond);

void BM_hncnev_p_C12(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    state.PauseTiming();
    prepare();
    int ikpmx = 0, krflin = 0, icycl = 0, nhole = 0, nprot = 0, nneut = 0, npro0 = 0, nneu0 = 0;
    double erecmn = 0;
    bool lbimpc = true, ltrnxt = false;
    hdncin(ikpmx, krflin, 1.0, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt);
    state.ResumeTiming();
    // The channel permissions hdncin hands the generator.
    const bool on_p = nucgeo.knucij(1, 2) == 1;
    const bool lchxch = (on_p ? nucge3.sigmpc() : nucge3.sigmnc()) < 5e-16;
    const bool lstxch = (on_p ? nucge3.sigmps() : nucge3.sigmns()) < 5e-16;
    const bool lannih = (on_p ? nucge3.sigmph() : nucge3.sigmnh()) < 5e-16;
    int nhadrn = 0;
    hncnev(1, 1, 1, 1, lchxch, lstxch, lannih, false, nhadrn);
    benchmark::DoNotOptimize(nhadrn);
  }
}
BENCHMARK(BM_hncnev_p_C12)->Unit(benchmark::kMicrosecond);

} // namespace
