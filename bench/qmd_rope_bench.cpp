// Cost of the colour-rope formation of one decaying string run: the end momenta of string 1,
// the neighbour search over a cluster of four two-particle strings (three accepted), the
// rope breaking and the hand-over to the QMD arrays.
#include <benchmark/benchmark.h>

#include <cmath>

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
      b.ityp(l) = 7;
      b.npidec(l) = 1;
      b.itdth(1, l) = s;
      b.itdth(2, l) = 0;
      b.itdth(3, l) = 100 + s + 100000 * (200 + s);
      bl4.em(l) = 0.138f;
      bl4.x(1, l) = xs[s - 1];
      bl4.zlast(l) = 0;
    }
    const float e = std::sqrt(4 + 0.138f * 0.138f);
    bl4.p(0, l1) = bl4.p(0, l2) = e;
    bl4.p(3, l1) = 2;
    bl4.p(3, l2) = -2;
    bl4.frfp(0, l1) = 0;
    bl4.frfp(1, l1) = xs[s - 1];
    bl4.frfp(0, l2) = bl4.frfp(3, l2) = 2;
  }
}

void BM_TubeFourStringRope(benchmark::State& st) {
  iounits.ioflag = false;
  parmbl.ida(47) = 1;
  parmbl.ida(43) = 0;
  parmbl.ida(38) = 0;
  tube_keep.ttvers = false;
  dropbk.xsprta = 30;
  cluster();
  lujets.nlund = 0;
  for (auto _ : st) {
    rop1bk.lstar(1) = 1;
    rop1bk.lende(1) = 2;
    rop1bk.iroin = rop1bk.iroout = 1;
    rop3bk = Rop3bk();
    tube();
    benchmark::DoNotOptimize(rop1bk.iroin);
  }
  st.counters["strings"] = rop1bk.iroin;
}
BENCHMARK(BM_TubeFourStringRope);

} // namespace
