// Cost of the heavy-ion loop and of the RAY scan: one kashea step of a 1 GeV helium-4 fragment
// in water-free iron (steps limited to 0.01 cm, no delta rays; the steps are counted through the
// trajectory dump), and one region crossing of a RAY through 100 iron slabs of 1 cm (kasray with
// the shower off), per step and per crossing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "dedx/dpdx.hpp"
#include "dedx/range_tables.hpp"
#include "geometry_decks.hpp"
#include "nuclear/nuclear_data.hpp"
#include "particles/particles.hpp"
#include "records/beamcm.hpp"
#include "records/blnkcm.hpp"
#include "records/cmtime.hpp"
#include "records/dpdxcm.hpp"
#include "records/fheavy.hpp"
#include "records/iounit.hpp"
#include "records/mgddcm.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/qvzstk.hpp"
#include "records/stepsz.hpp"
#include "records/thrscm.hpp"
#include "records/trackr.hpp"
#include "records/wydswt.hpp"
#include "runtime/io.hpp"
#include "transport/kaskad.hpp"
#include "transport/transport_services.hpp"
#include "transport/transport_setup.hpp"
#include "user/mgdraw.hpp"

namespace voran {
// Counts the steps of the heavy-ion loop (the trajectory dump is called once per step).
long bench_dump_calls = 0;
void mgdraw(const int& /*icode*/, const int& /*mreg*/) { ++bench_dump_calls; }
} // namespace voran

namespace {

using namespace voran;

constexpr int kIron = 11;

// 100 slabs of 1 cm of iron along z inside a vacuum box; the materials go to the regions.
std::string slabs() {
  std::string bodies, regions;
  char line[200];
  for (int k = 0; k < 100; ++k) {
    std::snprintf(line, sizeof line, "RPP P%02d -50.0 50.0 -50.0 50.0 %d.0 %d.0\n", k, k, k + 1);
    bodies += line;
    std::snprintf(line, sizeof line, "L%02d 5 +P%02d\n", k, k);
    regions += line;
  }
  return "    0    0          One hundred iron slabs\n"
         "RPP BLK -1.0E3 1.0E3 -1.0E3 1.0E3 -1.0E3 1.0E3\n"
         "RPP WORLD -80.0 80.0 -80.0 80.0 -80.0 180.0\n"
         "RPP STACK -50.0 50.0 -50.0 50.0 0.0 100.0\n" +
         bodies + "END\nBLKHOLE 5 +BLK -WORLD\nVAC 5 +WORLD -STACK\n" + regions + "END\nGEOEND\n";
}

void setup() {
  static bool done = false;
  if (done) return;
  done = true;
  char tmpl[] = "/tmp/voran_bench_hio_XXXXXX";
  const char* d = mkdtemp(tmpl);
  std::filesystem::current_path(d ? d : "/tmp");
  rt::close_all_units();
  std::ofstream("deck.inp") << slabs();
  const int nregs = voran_bench::read_deck_geometry();
  rt::open_unit(iounit::lunout, {.file = "/dev/null"});
  rt::open_unit(iounit::lunerr, {.file = "/dev/null"});
  derive_particle_properties();
  ncdtrd();
  qvzmat.nregs = nregs;
  for (int r = 1; r <= nregs; ++r) {
    const int m = r == 1 ? 1 : r == 2 ? 2 : kIron;
    qvzmat.medqvz(r, 1) = qvzmat.medqvz(r, 2) = m;
  }
  for (int m = 1; m <= qvzmat.nmat; ++m) {
    dpdxcm.rhorfl(m) = 1;
    dpdxcm.kwdpdx(m) = -10000;
    dpdxcm.ldelta(m) = false;
  }
  thrini();
  beamcm.pbeam = 10;
  beamcm.ijbeam = 1;
  range_tables_reset();
  dpdx();
  // Density factors 1 and largest steps of 0.01 cm, in a pool area of their own.
  addrcm.krfbgn = addrcm.mblnmx - 8000;
  for (int r = 1; r <= nregs; ++r) {
    blnkcm.dset(addrcm.krfbgn / 2 + 2L * r - 1, 1.0);
    blnkcm.dset(addrcm.krfbgn / 2 + 2L * r, 1.0);
    blnkcm.dset(stepsz.isxbgn + r, 0.01);
  }
  for (int k = -6; k <= 64; ++k) cmtime.tctffp(k) = 1e30;
  fheavy.amnhea(6) = paprop.am(-6);
  wydswt.lwydon = false;
  trackr.iprodc = 1;
}

void BM_kashea_step(benchmark::State& state) {
  setup();
  mgddcm.lddraw = true;
  long steps = 0;
  for (auto _ : state) {
    fheavy.npheav = 1;
    fheavy.kheavy(1) = 6;
    fheavy.tkheav(1) = 1.0;
    fheavy.pheavy(1) = std::sqrt(1.0 * (1.0 + 2 * paprop.am(-6)));
    fheavy.cxheav(1) = fheavy.cyheav(1) = 0;
    fheavy.czheav(1) = 1;
    fheavy.wheavy(1) = 1;
    bench_dump_calls = 0;
    kashea(3, 1, 0.0, 0.0, 0.0, 0.0, 0.5, false);
    steps += bench_dump_calls;
  }
  mgddcm.lddraw = false;
  state.counters["ns_per_step"] = benchmark::Counter(
      static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["steps"] =
      benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_kashea_step)->Unit(benchmark::kMicrosecond);

void BM_kasray_crossing(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    qvzstk.npqvza = 1;
    qvzstk.iloqvz(1) = 0;
    qvzstk.tkeqvz(1) = qvzstk.pmoqvz(1) = 10.0;
    qvzstk.xqvz(1) = qvzstk.yqvz(1) = 0;
    qvzstk.zqvz(1) = -10;
    qvzstk.txqvz(1) = qvzstk.tyqvz(1) = 0;
    qvzstk.tzqvz(1) = 1;
    qvzstk.wtqvz(1) = 1;
    qvzstk.nrgqvz(1) = 2;
    qvzstk.nlattc(1) = 0;
    qvzstk.loqvz(1) = 1;
    kasray();
  }
  // The vacuum, 100 slabs, the vacuum again and the black hole: 102 crossings per ray.
  state.counters["ns_per_crossing"] = benchmark::Counter(
      102.0 * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_kasray_crossing)->Unit(benchmark::kMicrosecond);

} // namespace
