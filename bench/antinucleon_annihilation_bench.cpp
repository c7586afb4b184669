// Cost of one antinucleon annihilation in the cascade: a 0.5 GeV/c antiproton on carbon-12
// entering until its first collision is an annihilation (outside the timing), then anncan; and
// the hadron-nucleon event of the same pair alone (hncnev with the input anncan left), the
// generator's share of the handler.  The tables are the build's data directory's (make bench
// writes them).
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
                {.file = "/tmp/voran_annihilation_bench.err", .status = rt::Status::Replace});
  rt::open_unit(iounit::lunout,
                {.file = "/tmp/voran_annihilation_bench.lis", .status = rt::Status::Replace});
  bench::cascade_particles();
  bench::hadron_generator_tables();
  bench::cascade_target(12, 6);
}

// A 0.5 GeV/c antiproton brought to its first collision, until that is an annihilation.
void prepare() {
  const double m = part.am(2), p = 0.5;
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
    nucge3.kprin = 2;
    nucge2.ekecon = std::sqrt(p * p + m * m) - m;
    nucge2.pnucco = p;
    // The entry runs with formation-time tracking, the handler without its corrections.
    nucflg.lftcur = true;
    bool lblwbr = false;
    bimsel(2, 0, 0, 1, false, lblwbr);
    nucflg.lftcur = false;
    if (nucflg.lannhl) return;
  }
}

void BM_anncan_pbar_C12(benchmark::State& state) {
  setup();
  int accepted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    prepare();
    int ikpmx = 0, krflin = 0, icycl = 0, nhole = 0, nprot = 0, nneut = 0, npro0 = 0, nneu0 = 0;
    double erecmn = 0;
    bool lbimpc = true, ltrnxt = false;
    state.ResumeTiming();
    anncan(ikpmx, krflin, 1.0, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt);
    accepted += !ltrnxt;
  }
  state.counters["accepted"] = accepted;
}
BENCHMARK(BM_anncan_pbar_C12)->Unit(benchmark::kMicrosecond);

void BM_hncnev_pbar_C12(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    state.PauseTiming();
    prepare();
    int ikpmx = 0, krflin = 0, icycl = 0, nhole = 0, nprot = 0, nneut = 0, npro0 = 0, nneu0 = 0;
    double erecmn = 0;
    bool lbimpc = true, ltrnxt = false;
    anncan(ikpmx, krflin, 1.0, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt);
    state.ResumeTiming();
    int nhadrn = 0;
    hncnev(1, 1, 1, 1, false, false, true, true, nhadrn);
    benchmark::DoNotOptimize(nhadrn);
  }
}
BENCHMARK(BM_hncnev_pbar_C12)->Unit(benchmark::kMicrosecond);

} // namespace
