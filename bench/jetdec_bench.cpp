// Cost of one QMD string decay: a 3 GeV proton-like string (ends u and (u d)) moving along z,
// its jet system taken from the string record, fitted, given its end flavours and fragmented
// through the string package's driver, and its hadrons handed to the QMD arrays; and, for
// comparison, the driver call alone on the same u (u d) system with the options the decay sets.
// Counters: hadrons per string.
#include <benchmark/benchmark.h>

#include <cmath>

#include "oldstring/oldstring.hpp"
#include "qmd/jetdec_state.hpp"
#include "qmd/qmd_decay.hpp"
#include "records/ludat1.hpp"
#include "records/lujets.hpp"
#include "records/luopt1.hpp"
#include "records/parmbl.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"

namespace {

using namespace voran;

constexpr float kMass = 3.0f, kPz = 1.5f;

void settings_once() {
  static bool done = false;
  if (done) return;
  done = true;
  iounits.ioflag = false;
  ldinit();
  ludat1.mst(19) = 0; // no banner in the timing
  jetdec_state.ttjetdec = false;
}

// One cluster holding the string in slot 1 and its jet system alone in the string record.
void place_string() {
  Bl1& b = bl1;
  Bl4& r = bl4;
  b.kclst = b.nrclst = 1;
  b.iofset = 0;
  b.nrbar(1) = 1;
  b.nrmes(1) = 0;
  b.iclusz(1) = 200;
  b.nprtcl = b.lmax = 1;
  b.ityp(1) = 98;
  b.npidec(1) = 41;
  b.issn(1) = 1;
  for (int k = 1; k <= 5; ++k) b.itdth(k, 1) = 0;
  r.tdtg(1) = 0;
  r.em(1) = kMass;
  r.p(0, 1) = std::sqrt(kMass * kMass + kPz * kPz);
  r.p(1, 1) = r.p(2, 1) = 0;
  r.p(3, 1) = kPz;
  for (int k = 0; k <= 3; ++k) r.x(k, 1) = r.qdot(k, 1) = r.frfp(k, 1) = 0;
  r.decay(1) = r.tlast(1) = 0;
  Lujets& e = lujets;
  const float g = r.p(0, 1) / kMass, gb = kPz / kMass, h = 0.5f * kMass;
  e.nlund = 2;
  for (int i = 1; i <= 2; ++i) {
    const float c = i == 1 ? 0.6f : -0.6f, z = i == 1 ? 0.8f : -0.8f;
    e.plund(i, 1) = h * c;
    e.plund(i, 2) = 0;
    e.plund(i, 3) = g * h * z + gb * h;
    e.plund(i, 4) = g * h + gb * h * z;
    e.plund(i, 5) = 0;
  }
  e.k(1, 1) = 400001;
  e.k(1, 2) = 0;
  e.k(2, 1) = 400000;
  e.k(2, 2) = 0;
}

void BM_JetdecProtonString(benchmark::State& state) {
  settings_once();
  double hadrons = 0, n = 0;
  for (auto _ : state) {
    place_string();
    jetdec(1, 0);
    hadrons += bl1.nrmes(1) + (bl1.ityp(1) != -9999);
    n += 1;
    resampling.lresamp = false;
    benchmark::DoNotOptimize(bl4.p(0, 1));
  }
  state.counters["hadrons_per_string"] = hadrons / n;
}
BENCHMARK(BM_JetdecProtonString)->Unit(benchmark::kMicrosecond);

void BM_LuexecOfTheSameString(benchmark::State& state) {
  settings_once();
  // The options of the decay's fragmentation try, as one decay leaves them.
  place_string();
  jetdec(1, 0);
  const Luopt1 options = luopt1;
  const Ludat1 switches = ludat1;
  double hadrons = 0, n = 0;
  for (auto _ : state) {
    luopt1 = options;
    ludat1 = switches;
    ludat1.mst(7) = 0;
    lujets.nlund = 0;
    lu2jet(1, 21, 1, kMass);
    luexec();
    for (int i = 1; i <= lujets.nlund; ++i) hadrons += lujets.k(i, 1) < 20000;
    n += 1;
    benchmark::DoNotOptimize(lujets.plund(lujets.nlund, 4));
  }
  ludat1.mst(7) = 1;
  state.counters["hadrons_per_string"] = hadrons / n;
}
BENCHMARK(BM_LuexecOfTheSameString)->Unit(benchmark::kMicrosecond);

} // namespace
