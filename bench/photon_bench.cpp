// Cost of the shower's photon transport: one photon step with the choice and the performing of
// its interaction, in a lead-like and a water-like medium (time per step), and one call of the
// free-electron Compton scattering and of the pair production at several energies (time per
// call). The cross-section tables are constant in energy with shares near those of lead and of
// water at 10 MeV; the lookups cost the same whatever their values. The photon cut is put just
// below the photon's energy, so that a step ends either at the time limit (one mean free path
// away) or at the interaction, after which the scattered photon is removed: one step per photon.
// The runs of a fixed number of iterations serve callgrind (instructions per call: the count
// collected in photon, comptn or pair divided by 20000).
#include <benchmark/benchmark.h>

#include <cmath>

#include "emshower/photon_transport.hpp"
#include "emshower/shower_services.hpp"
#include "emshower/zerwyd.hpp"
#include "records/blnkcm.hpp"
#include "records/cmtime.hpp"
#include "records/eleinp.hpp"
#include "records/trackr.hpp"
#include "records/wydmat.hpp"
#include "records/wydrgn.hpp"
#include "records/wydstk.hpp"

namespace {

using namespace voran;

constexpr long kBase = 4000000;
constexpr double kClight = 2.99792458e10;

struct Shares {
  double compton, pair_nucleus, pair_electrons;
};
// Per cm: lead and water at 10 MeV, roughly.
constexpr Shares kLead{0.185, 0.35, 0.0045};
constexpr Shares kWater{0.0173, 0.0047, 0.0002};

void medium(int m, const Shares& s, long base) {
  phoinp.ge1(m) = 1;
  phoinp.ge0(m) = 1; // grid index ln E + 1, E up to 20 MeV
  wydmat.mxtbge(m) = 4;
  wydmat.iekedg(m) = 0;
  wydmat.metofl(m) = 2 + m;
  wydmat.lxfluo(m) = false;
  const double total = s.compton + s.pair_nucleus + s.pair_electrons;
  const double values[] = {total, s.compton, s.pair_nucleus, s.pair_electrons, 0.0, 0.0};
  int* ptrs[] = {&phoinp.igsigt(m), &phoinp.igcmpt(m), &phoinp.igprnt(m),
                 &phoinp.igpret(m), &phoinp.igphet(m), &phoinp.igrayt(m)};
  for (int t = 0; t < 6; ++t) {
    *ptrs[t] = static_cast<int>(base + 10 * t);
    for (int k = 0; k <= 4; ++k) blnkcm.dset(*ptrs[t] + k, values[t]);
  }
  phoinp.igprmt(m) = -2140000000;
  wydrgn.medwyd(m, 1) = wydrgn.medwyd(m, 2) = m;
  wydrgn.elethr(m) = 1.0;
  wydrgn.iraylr(m) = 3;
}

void setup() {
  static bool done = false;
  if (done) return;
  done = true;
  zerwyd();
  Wydcmp& c = wydcmp;
  c.ic0wyd(1) = 0;
  c.iclwyd(1) = 1;
  c.zetwyd(1) = 82;
  c.pzwyd(1) = 1;
  c.aocmbe(1) = 0.033;
  wydmat.amswyd(1) = 207.2;
  c.ic0wyd(2) = 1;
  c.iclwyd(2) = 2;
  c.zetwyd(2) = 1;
  c.pzwyd(2) = 2;
  c.aocmbe(2) = 0.0669;
  c.zetwyd(3) = 8;
  c.pzwyd(3) = 1;
  c.aocmbe(3) = 0.0334;
  wydmat.amswyd(2) = 6.0;
  medium(1, kLead, kBase);
  medium(2, kWater, kBase + 100);
  addrcm.krfbgn = 2 * (kBase + 200);
  for (int k = 1; k <= 4; ++k) blnkcm.dset(kBase + 200 + k, 1.0);
}

void push_photon(double e, int reg) {
  Wydstk& w = wydstk;
  w.npwyd = 1;
  w.etwyd(1) = w.pmwyd(1) = e;
  w.xwyd(1) = w.ywyd(1) = w.zwyd(1) = 0;
  w.uwyd(1) = w.vwyd(1) = 0;
  w.wwyd(1) = 1;
  w.upol(1) = -2;
  w.vpol(1) = w.wpol(1) = 0;
  w.dnear(1) = 1e30; // no geometry call
  w.irwyd(1) = reg;
  w.ichwyd(1) = 0;
  w.wtwyd(1) = 1;
  w.agwyd(1) = 0;
  w.llowyd(1) = 1;
  w.lrdwyd(1) = false;
}

// One photon of 10 MeV per iteration in region 1 (lead) or 2 (water).
void BM_photon_step(benchmark::State& state) {
  setup();
  const int reg = static_cast<int>(state.range(0));
  const Shares& s = reg == 1 ? kLead : kWater;
  const double e = 10.0;
  cmtime.tcutof = 1.0 / (s.compton + s.pair_nucleus + s.pair_electrons) / kClight;
  wydrgn.phothr(reg) = e * (1 - 1e-9);
  trackr.iprodc = 1;
  long interactions = 0;
  for (auto _ : state) {
    push_photon(e, reg);
    photon();
    interactions += wydstk.npwyd > 0 ? 1 : 0;
    wydstk.npwyd = 0;
  }
  state.counters["interactions"] =
      benchmark::Counter(static_cast<double>(interactions), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_photon_step)->Arg(1)->Arg(2)->ArgName("region");
// A fixed number of photons, for counting instructions under callgrind.
BENCHMARK(BM_photon_step)->Arg(1)->Arg(2)->ArgName("region")->Iterations(20000);

// One free-electron Compton scattering (without S(q)) in lead at E = range / 1000 MeV.
void BM_comptn(benchmark::State& state) {
  setup();
  const double e = static_cast<double>(state.range(0)) / 1000.0;
  for (auto _ : state) {
    push_photon(e, 1);
    bool lrejec = false;
    comptn(0, lrejec, 1);
    benchmark::DoNotOptimize(wydstk.etwyd(2));
  }
}
BENCHMARK(BM_comptn)->Arg(100)->Arg(1000)->Arg(10000)->Arg(1000000);
BENCHMARK(BM_comptn)->Arg(1000)->Iterations(20000);

// One pair production in the nuclear field of lead at E = range / 1000 MeV.
void BM_pair(benchmark::State& state) {
  setup();
  const double e = static_cast<double>(state.range(0)) / 1000.0;
  for (auto _ : state) {
    push_photon(e, 1);
    bool lrejec = false;
    pair(1, 1, lrejec);
    benchmark::DoNotOptimize(wydstk.etwyd(2));
  }
}
BENCHMARK(BM_pair)->Arg(2000)->Arg(10000)->Arg(1000000)->Arg(100000000);
BENCHMARK(BM_pair)->Arg(10000)->Arg(1000000)->Iterations(20000);

} // namespace
