// Cost of the stopping power at run time (dedx) for a proton and for an ion scaled from the
// 4-HELIUM table (Barkas, Bloch, Mott and nuclear terms on), per call; and of the whole
// stopping-power set-up at START (dpdx) for the materials of a deck with water, carbon at
// 2.0 g/cm3 and lead under a 10 GeV/c proton beam.
#include <benchmark/benchmark.h>

#include <cmath>

#include "dedx/dedx.hpp"
#include "dedx/dpdx.hpp"
#include "dedx/range_tables.hpp"
#include "input/known_compounds.hpp"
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
#include "records/trackr.hpp"
#include "runtime/io.hpp"
#include "transport/transport_setup.hpp"

namespace {

using namespace voran;

constexpr int kCarbon = 6, kLead = 17;
int water = 0;

// The deck's materials in regions 3 to 5, the particle tables and thresholds.
void materials() {
  static bool done = false;
  if (done) return;
  done = true;
  rt::open_unit(iounit::lunout, {.file = "/dev/null"});
  rt::open_unit(iounit::lunerr, {.file = "/dev/null"});
  derive_particle_properties();
  ncdtrd();
  water = istkwc("WATER", 0);
  qvzmat.ztar(water) = 10.0 / 3.0;
  for (int m = 1; m <= qvzmat.nmat; ++m) {
    dpdxcm.rhorfl(m) = 1;
    dpdxcm.kwdpdx(m) = -10000;
    dpdxcm.ldelta(m) = true;
  }
  qvzmat.nregs = 5;
  const int mat[6] = {0, 1, 2, water, kCarbon, kLead};
  for (int r = 1; r <= 5; ++r) qvzmat.medqvz(r, 1) = mat[r];
  thrini();
  enlssf.nkdgfl = 0;
  beamcm.pbeam = 10;
  beamcm.ijbeam = 1;
}

// One set-up: the pool area, the finished marks and minimum-ionising values cleared first.
void setup() {
  range_tables_reset();
  addrcm.kblnkl = 1000;
  beamcm.pbmmax = 0;
  for (int m = 1; m <= qvzmat.nmat; ++m) {
    dpdxcm.d0dpdx(m) = dpdxcm.avionp(m) = dpdxcm.aviont(m) = dpdxcm.ccster(m) = 0;
    dpdxcm.kdpdxt(1, m) = 0;
    for (int ip = -2; ip <= 33; ++ip) dpdxcm.dedxmp(ip, m) = 0;
  }
  dpdx();
}

void BM_dpdx_setup(benchmark::State& state) {
  materials();
  for (auto _ : state) setup();
}
BENCHMARK(BM_dpdx_setup)->Unit(benchmark::kMillisecond);

constexpr int kN = 1000;

void BM_dedx_proton(benchmark::State& state) {
  materials();
  setup();
  double p[kN];
  for (int k = 0; k < kN; ++k) p[k] = 0.05 * std::pow(400.0, k / double(kN));
  for (auto _ : state) {
    double sum = 0, a, b, c;
    for (int k = 0; k < kN; ++k)
      sum += dedx(1, p[k], k & 1 ? kLead : water, false, false, false, a, b, c);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_dedx_proton);

void BM_dedx_scaled_ion(benchmark::State& state) {
  materials();
  setup();
  // Oxygen 16 in the generic ion entry (the tables hold carbon 12 in the HEAVYION slot).
  paprop.am(-2) = 14.89517;
  paprop.ichrge(-2) = 8;
  paprop.ibarch(-2) = 16;
  paprop.iparid(-2) = 801600 + 30;
  trackr.zfftrk = 7.8;
  double p[kN];
  for (int k = 0; k < kN; ++k) p[k] = 1.5 * std::pow(400.0, k / double(kN));
  for (auto _ : state) {
    double sum = 0, a, b, c;
    for (int k = 0; k < kN; ++k)
      sum += dedx(-2, p[k], k & 1 ? kLead : water, false, false, false, a, b, c);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_dedx_scaled_ion);

} // namespace
