// Cost of one photon interaction sampled on the shower stack: Compton scattering of a 1 MeV
// photon on a bound electron of lead with de-excitation (compdp, rejected events included) and
// photoelectric absorption of a 200 keV photon in lead with its fluorescence and Auger products
// (photfl), time per call.  The data files are the build's data directory's.
#include <benchmark/benchmark.h>

#include <cmath>

#include "emshower/compton_bound.hpp"
#include "emshower/compton_profiles.hpp"
#include "emshower/fluorescence.hpp"
#include "emshower/photoelectric.hpp"
#include "emshower/photon_xsect.hpp"
#include "emshower/zerwyd.hpp"
#include "nuclear/nuclear_data.hpp"
#include "records/eleinp.hpp"
#include "records/global.hpp"
#include "records/iounit.hpp"
#include "records/qvzmat.hpp"
#include "records/wydmat.hpp"
#include "records/wydstk.hpp"
#include "runtime/io.hpp"

namespace {

using namespace voran;

constexpr double kMe = 0.51099906;

// Lead as shower medium 1 (material 5, mass 208), with the fluorescence, subshell cross-section,
// nuclear and Compton-profile data loaded once.
void setup() {
  static bool done = false;
  if (done) return;
  done = true;
  rt::open_unit(iounit::lunout, {.file = "/dev/null"});
  rt::open_unit(iounit::lunerr, {.file = "/dev/null"});
  zerwyd();
  global.lvoran = true;
  wydmat.nmdwyd = 1;
  wydcmp.ic0wyd(1) = 0;
  wydcmp.iclwyd(1) = 1;
  wydcmp.zetwyd(1) = 82;
  wydcmp.aocmbe(1) = 0.033;
  wydcmp.pzwyd(1) = 1;
  wydcmp.mwydmt(1) = 5;
  qvzmat.ztar(5) = 82;
  qvzmat.mssnum(5) = 208;
  fluoin();
  rdgmxs();
  ncdtrd();
  cmpdin(true, 0);
}

void photon(double e) {
  Wydstk& w = wydstk;
  w.npwyd = 1;
  w.etwyd(1) = w.pmwyd(1) = e;
  w.uwyd(1) = w.vwyd(1) = 0;
  w.wwyd(1) = 1;
  w.upol(1) = -2;
  w.vpol(1) = w.wpol(1) = 0;
  w.ichwyd(1) = 0;
}

void BM_compdp(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    photon(1.0);
    bool lrejec = false;
    compdp(1, 1e-3, kMe + 1e-3, lrejec, 1);
    benchmark::DoNotOptimize(wydstk.etwyd(1));
  }
}
BENCHMARK(BM_compdp);

void BM_photfl(benchmark::State& state) {
  setup();
  const double sgphea = sigpho(0.2, 82) * wydcmp.aocmbe(1); // partial cross sections at 200 keV
  for (auto _ : state) {
    photon(0.2);
    int iblobe = 0;
    photfl(true, sgphea, kMe + 1e-3, 1e-3, 1, iblobe);
    benchmark::DoNotOptimize(wydstk.etwyd(1));
  }
}
BENCHMARK(BM_photfl);

} // namespace
