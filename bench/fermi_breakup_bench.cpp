// Cost of the Fermi break-up: the table set-up frbkin on the build's light-nucleus list (time per
// call) and one break-up of oxygen-16 at E* = 40 MeV at rest (time per call).  The nuclear data
// are the build's (make bench writes them).
#include <benchmark/benchmark.h>

#include "nuclear/deexcitation_services.hpp"
#include "nuclear/fermi_breakup.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/random.hpp"
#include "records/evaprd.hpp"
#include "records/frbkcm.hpp"
#include "records/higfis.hpp"
#include "support/nuclear_data.hpp"

namespace {

using namespace voran;

void setup() {
  static bool done = false;
  if (done) return;
  done = true;
  voran::test::load_nuclear_data();
  fl64in(54217, 137, 0, 0);
}

void BM_frbkin(benchmark::State& state) {
  setup();
  const Frbkcm saved = voran::test::NuclearRecordsOf<Frbkcm>();
  for (auto _ : state) {
    state.PauseTiming();
    frbkcm = saved;
    state.ResumeTiming();
    frbkin(true, false);
    benchmark::DoNotOptimize(frbkcm.iposfb);
  }
}
BENCHMARK(BM_frbkin)->Unit(benchmark::kMillisecond);

void BM_frmbrk_o16(benchmark::State& state) {
  setup();
  frbkcm = voran::test::NuclearRecordsOf<Frbkcm>();
  frbkin(true, false);
  int izz0 = 0;
  const double am = 16 * frbkcm.amufbk + exmsaz(16, 8, true, izz0);
  const int khy[4] = {};
  const double bhy[4] = {};
  for (auto _ : state) {
    evaprd.npevap = 0;
    evaprd.nprtev.fill(0);
    higfis.nfiss = 0;
    higfis.lfrgmn = false;
    int a = 16, z = 8, ist = 0, ism = 0;
    double m = am, ex = 40, ek = 0, px = 0, py = 0, pz = 0, pt = 0;
    bool ok = false;
    frmbrk(a, z, m, ex, ek, px, py, pz, pt, ist, ism, 0, khy, bhy, ok);
    benchmark::DoNotOptimize(evaprd.npevap);
  }
}
BENCHMARK(BM_frmbrk_o16)->Unit(benchmark::kMicrosecond);

} // namespace
