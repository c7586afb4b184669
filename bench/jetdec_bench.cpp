// Cost of one QMD string decay: a 3 GeV proton-like string (ends u and (u d)) moving along z,
// its jet system taken from the string record, fitted, given its end flavours and fragmented
// through the string package's driver, and its hadrons handed to the QMD arrays; and, for
// comparison, the driver call alone on the same string with the end flavours and first-break
// options that a try of the decay sets (drawn untimed before each call).
// Counters: hadrons per string.
#include <benchmark/benchmark.h>

#include <chrono>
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
  double hadrons = 0, n = 0, split = 0;
  for (auto _ : state) {
    place_string();
    jetdec(1, 0);
    hadrons += bl1.nrmes(1) + (bl1.ityp(1) != -9999);
    split += jetdec_state.ktori == -1;
    n += 1;
    resampling.lresamp = false;
    benchmark::DoNotOptimize(bl4.p(0, 1));
  }
  state.counters["hadrons_per_string"] = hadrons / n;
  state.counters["two_hadron_share"] = split / n;
}
BENCHMARK(BM_JetdecProtonString)->Unit(benchmark::kMicrosecond);

// Settings of the string package as the hand-over leaves them for the next string.
void restore_settings() {
  auto& mst = ludat1.mst;
  auto& par = ludat1.par;
  const Ldsave& sv = ldsave;
  mst(10) = sv.mst10;
  mst(11) = sv.mst11;
  par(1) = sv.par1;
  par(2) = sv.par2;
  par(5) = sv.par5;
  par(8) = sv.par8;
  par(12) = sv.par12;
  par(14) = sv.par14;
  par(15) = sv.par15;
  par(51) = sv.par51;
  par(52) = sv.par52;
  luopt1.iopt(2) = parmbl.ida(16);
}

void BM_LuexecOfTheSameString(benchmark::State& state) {
  settings_once();
  // One decay leaves the string's own options; each iteration then draws the end flavours and
  // first-break options of a try (not timed) and times the driver on that system alone.
  place_string();
  jetdec(1, 0);
  const JetdecState string_options = jetdec_state;
  const Luopt1 options = luopt1;
  double hadrons = 0, n = 0;
  for (auto _ : state) {
    restore_settings();
    luopt1 = options;
    JetdecState& s = jetdec_state;
    s = string_options;
    luopt1.icqq = 0;
    s.iokay = 0;
    while (!jetdec_end_flavours(s)) s.iokay = 0;
    luopt1.kfstr = s.ltyp;
    ludat1.par(2) = ldsave.par2;
    ludat1.mst(11) = ldsave.mst11;
    ludat1.mst(7) = 0;
    lujets.nlund = 0;
    const auto t0 = std::chrono::steady_clock::now();
    lu2jet(1, s.iflb, s.ifla, kMass);
    luexec();
    const auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    for (int i = 1; i <= lujets.nlund; ++i) hadrons += lujets.k(i, 1) < 20000;
    n += 1;
    resampling.lresamp = false;
    benchmark::DoNotOptimize(lujets.plund(lujets.nlund, 4));
  }
  ludat1.mst(7) = 1;
  restore_settings();
  state.counters["hadrons_per_string"] = hadrons / n;
}
BENCHMARK(BM_LuexecOfTheSameString)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
