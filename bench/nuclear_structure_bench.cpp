// Cost of the potential set-up of a tracked particle and of the Fermi quantities of a struck
// nucleon in lead-208: one setvpi call for a 0.3 GeV pi+ (shell tables with folded densities;
// the time per iteration is the time per tracked particle), and one pfnclv + pfcscr pair for a
// nucleon struck at a random shell (the time per item is the time per struck nucleon).
#include <benchmark/benchmark.h>

#include "cascade/cascade_services.hpp"
#include "cascade/entry.hpp"
#include "cascade/entry_services.hpp"
#include "hadronic/hadron_nucleon.hpp"
#include "nuclear/isotope_tabulation.hpp"
#include "numerics/random.hpp"
#include "particles/particles.hpp"
#include "records/currpt.hpp"
#include "records/iounit.hpp"
#include "records/ncsfta.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nuclev.hpp"
#include "records/nucsft.hpp"
#include "records/part.hpp"
#include "records/pnldcm.hpp"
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
                {.file = "/tmp/voran_nuclear_structure_bench.err", .status = rt::Status::Replace});
  bench::cascade_particles();
  bench::cascade_target(208, 82);
}

void BM_setvpi_pip_Pb208(benchmark::State& state) {
  setup();
  nucge3.kprin = 13;
  nucge2.ekecon = 0.3;
  nucge2.radpro = 0.875;
  const double sg[2] = {3.0, 3.0};
  bool lblwbr = false, lbrblw = false;
  for (auto _ : state) {
    double vbarmx = 0;
    setvpi(13, vbarmx, sg, lblwbr, lbrblw, 3, false);
    benchmark::DoNotOptimize(vbarmx);
  }
}
BENCHMARK(BM_setvpi_pip_Pb208)->Unit(benchmark::kMicrosecond);

void BM_pfnclv_pfcscr_Pb208(benchmark::State& state) {
  setup();
  const int s = 2, mr = ncsfta.mrsfbn(s);
  auto& g = nucgeo;
  nclvin();
  long n = 0;
  for (auto _ : state) {
    // A new event every 100 nucleons, so that the nucleus is never emptied.
    if (n % 100 == 0) nclvin();
    const int i = 1 + n % 2, is = 1 + static_cast<int>(flrndm() * mr);
    g.isftaj(1, s) = is;
    g.ekfimj(1, s) = fekfnc(is, i);
    g.pfrimj(1, s) = fpfrnc(is, i);
    const double p = pfnclv(i, true);
    if (p >= 0) {
      g.pnfrmj(1, s) = p;
      pfcscr(1);
      if (n % 4 == 0) fxnclv(0.0);
    }
    ++n;
    benchmark::DoNotOptimize(g.pxferj(1, s));
  }
  state.SetItemsProcessed(n);
}
BENCHMARK(BM_pfnclv_pfcscr_Pb208);

} // namespace
