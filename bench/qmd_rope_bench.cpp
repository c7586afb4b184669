// Cost of the colour-rope formation of one decaying string run: the end momenta of string 1,
// the neighbour search over a cluster of four two-particle strings (three accepted), the
// rope breaking into hadrons and the hand-over to the QMD arrays.
#include <benchmark/benchmark.h>

#include <cmath>

#include "oldstring/oldstring.hpp"
#include "qmd/qmd_ropes.hpp"
#include "records/lujets.hpp"
#include "records/parmbl.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"
#include "records/ropes.hpp"

namespace {

using namespace voran;

// Four strings along z with transverse offsets inside the rope radius, like the strings of
// neighbouring nucleon-nucleon collisions in a calcium-calcium cluster.
void cluster() {
  const float xs[4] = {0.0f, 0.2f, 0.4f, 0.6f};
  Bl1& b = bl1;
  b.kclst = 1;
  b.iofset = 0;
  b.nrbar(1) = 0;
  b.nrmes(1) = 8;
  b.iclusz(1) = 20;
  b.nprtcl = 8;
  bl3.n1old = bl3.n2old = 40;
  for (int s = 1; s <= 4; ++s) {
    const int l1 = 2 * s - 1, l2 = 2 * s;
    for (int l : {l1, l2}) {
      b.issn(l) = l;
      b.ityp(l) = l == l1 ? 7 : 9; // pi- and pi+: a string of d and d-bar ends
      b.npidec(l) = 0;
      b.nclcnt(l) = l == l1 ? 101 : 102;
      b.itdth(1, l) = s;
      b.itdth(2, l) = 0;
      b.itdth(3, l) = s + 100000 * (40 + s); // projectile nucleon s, target nucleon 40 + s
      bl4.em(l) = 0.138f;
      for (int i = 0; i <= 3; ++i) {
        bl4.x(i, l) = i == 1 ? xs[s - 1] : 0.0f;
        bl4.p(i, l) = 0;
        bl4.qdot(i, l) = 0;
      }
      bl4.zlast(l) = 0;
    }
    const float e = 2.0f * (1 + 0.137f * s + 0.0291f * s * s); // ends of unequal momenta
    const float pz = std::sqrt(e * e - 0.138f * 0.138f);
    bl4.p(0, l1) = bl4.p(0, l2) = e;
    bl4.p(3, l1) = pz;
    bl4.p(3, l2) = -pz;
    bl4.frfp(0, l1) = 0;
    bl4.frfp(1, l1) = xs[s - 1];
    bl4.frfp(0, l2) = bl4.frfp(3, l2) = e;
  }
}

void BM_TubeFourStringRope(benchmark::State& st) {
  iounits.ioflag = false;
  ldinit();
  parmbl.ida(47) = 1;
  parmbl.ida(43) = 0;
  parmbl.ida(38) = 0;
  tube_keep.ttvers = false;
  dropbk.xsprta = 30;
  lujets.nlund = 0;
  long hadrons = 0, ropes = 0;
  for (auto _ : st) {
    cluster();
    // A failure exit marks the event for resampling; each rope here starts a fresh event.
    resampling.lresamp = false;
    rop1bk.lstar(1) = 1;
    rop1bk.lende(1) = 2;
    rop1bk.iroin = rop1bk.iroout = 1;
    rop3bk = Rop3bk();
    tube();
    // The rope's hadrons fill its strings' indices and the appended range; indices left over
    // are dead and hold no hadron.  A rope given up leaves every string unmarked.
    bool broken = false;
    for (int iro = 1; iro <= rop1bk.iroout; ++iro) {
      if (!rop3bk.manip(iro)) continue;
      broken = true;
      for (int l = rop1bk.lstar(iro); l <= rop1bk.lende(iro); ++l) hadrons += bl1.ityp(l) != -9999;
    }
    ropes += broken;
    benchmark::DoNotOptimize(rop1bk.iroin);
  }
  const double n = static_cast<double>(st.iterations());
  st.counters["strings"] = rop1bk.iroin;
  st.counters["hadrons_per_rope"] = static_cast<double>(hadrons) / n;
  st.counters["broken_share"] = static_cast<double>(ropes) / n;
  // Seconds of CPU time per rope hadron.
  st.counters["s_per_hadron"] = benchmark::Counter(
      static_cast<double>(hadrons), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TubeFourStringRope);

} // namespace
