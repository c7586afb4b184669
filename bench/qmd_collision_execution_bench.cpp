// Cost of executing QMD collisions: one elastic proton-proton collision from its list entry to
// the accepted state (channel choice, angle, two-body kinematics, Pauli test of both protons
// against two neighbours, bookkeeping, propagation and list repair), and one whole event of
// 12C on 12C at 1 GeV per nucleon with its collisions executed.
#include <benchmark/benchmark.h>

#include <cmath>

#include "numerics/random.hpp"
#include "qmd/qmd_events.hpp"
#include "qmd/qmd_evolve.hpp"
#include "qmd/qmd_run.hpp"
#include "records/dtevt.hpp"
#include "records/nlist.hpp"
#include "records/potblk.hpp"
#include "records/qmdtab.hpp"
#include "support/nuclear_data.hpp"

namespace voran {
namespace {

constexpr float kMn = 0.938f;

void nucleon(int i, float x, float pz) {
  Bl4& r = bl4;
  bl1.ityp(i) = 2;
  bl1.npidec(i) = 0;
  bl1.issn(i) = i;
  bl1.nclcnt(i) = 0;
  bl1.lastcl(i) = 0;
  bl1.ichbig(i) = 0;
  bl1.idud(1, i) = 1;
  r.em(i) = kMn;
  const float e = std::sqrt(kMn * kMn + pz * pz);
  r.p(0, i) = e;
  r.p(1, i) = r.p(2, i) = 0;
  r.p(3, i) = pz;
  r.x(0, i) = 1;
  r.x(1, i) = x;
  r.x(2, i) = r.x(3, i) = 0;
  r.qdot(0, i) = 1;
  r.qdot(1, i) = r.qdot(2, i) = 0;
  r.qdot(3, i) = pz / e;
  r.tlast(i) = 0;
  r.decay(i) = 1e35f;
}

void pair_entry() {
  nucleon(1, 0.0f, 0.3f);
  nucleon(2, 0.0f, -0.3f);
  nucleon(3, 1.5f, 0.0f);
  nucleon(4, -1.5f, 0.1f);
  Cbk& c = cbk;
  c.nument = 1;
  c.i1c(1) = 1;
  c.i2c(1) = 2;
  c.ctime(1) = 1.0f;
  c.csig(1) = 1.0f;
  timbl.tlstev = 0;
}

void BM_ElasticNucleonCollision(benchmark::State& state) {
  static bool done = false;
  if (!done) {
    done = true;
    fl64in(54217, 137, 0, 0);
    for (int k = 1; k <= 121; ++k) cbk.seacut(k) = 3.0f;
    nlist3.dt = 1.0f;
    timbl.time = 0;
    timbl.timmax = 1;
    bl1.kclst = 1;
    bl1.iofset = 0;
    bl1.nrclst = 1;
    bl1.nrbar(1) = 4;
    bl1.nrmes(1) = 0;
    bl1.iclusz(1) = 10;
    bl1.ntclst = 4;
    bl1.nt = 2;
    bl1.nprtcl = 4;
    bl3.n1old = 2;
    bl3.n2old = 2;
    countb.ncollt = 1;
  }
  int executed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    pair_entry();
    state.ResumeTiming();
    int iforb = 0;
    coll(1, iforb);
    executed += ioutbk.ichanl == 1;
  }
  state.counters["elastic share"] =
      benchmark::Counter(executed, benchmark::Counter::kAvgIterations);
  state.SetLabel("pp at 0.3 GeV/c c.m. momentum, two neighbours");
}
BENCHMARK(BM_ElasticNucleonCollision)->Unit(benchmark::kMicrosecond);

void BM_CarbonOnCarbonEvent(benchmark::State& state) {
  static bool done = false;
  if (!done) {
    done = true;
    test::load_nuclear_data();
    fl64in(54217, 137, 0, 0);
    irqmd(-1, false, -1, false, 0, 0);
  }
  for (auto _ : state) {
    dtevt1.nhkk = 0;
    rrqmd(1.0f, 12, 6, 12, 6);
    benchmark::DoNotOptimize(dtevt1.nhkk);
  }
  state.SetLabel("12C on 12C, 1 GeV per nucleon, one accepted event");
}
BENCHMARK(BM_CarbonOnCarbonEvent)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace voran
