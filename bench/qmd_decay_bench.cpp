// Cost of the QMD decays: one resonance decay of a Delta+ of 1.3 GeV moving along z (no Pauli
// test, products placed, decay times drawn, the parent's slot rebuilt each time) and one
// decay of a rho0 through the string package in the time evolution.
#include <benchmark/benchmark.h>

#include <cmath>

#include "qmd/qmd_decay.hpp"
#include "qmd/qmd_evolve.hpp"
#include "records/lujets.hpp"
#include "records/nlist.hpp"
#include "records/parmbl.hpp"
#include "records/potblk.hpp"
#include "records/qmdtab.hpp"

namespace {

using namespace voran;

void table(int it, int np, float em) {
  Bl1& b = bl1;
  Bl4& r = bl4;
  b.kclst = 1;
  b.nrclst = 1;
  b.iofset = 0;
  b.nrbar(1) = it <= 6 ? 1 : 0;
  b.nrmes(1) = it <= 6 ? 0 : 1;
  b.iclusz(1) = 40;
  b.nprtcl = 1;
  b.ityp(1) = it;
  b.npidec(1) = np;
  b.issn(1) = 1;
  b.lastcl(1) = 0;
  b.ichbig(1) = 0;
  r.em(1) = em;
  r.p(1, 1) = r.p(2, 1) = 0;
  r.p(3, 1) = 1.0f;
  r.p(0, 1) = std::sqrt(em * em + 1.0f);
  for (int k = 0; k <= 3; ++k) r.x(k, 1) = r.qdot(k, 1) = 0;
  r.decay(1) = 0;
  lujets.nlund = 0;
}

void BM_resdec_delta(benchmark::State& state) {
  potblk.pnorm(0) = 1;
  Prtpar& pp = prtpar;
  pp.const_ = 2.0f * (pp.emnuc + pp.empion + 0.0035f - pp.emdelt) / pp.widdlt;
  pp.const1 = std::atan(pp.const_);
  pp.const2 = pp.pi / 2.0f - pp.const1;
  nlist2.switch_(10) = false;
  for (auto _ : state) {
    table(5, 0, 1.3f);
    sveifo(1, 1);
    int lmes = 0, ntag = 0;
    resdec(1, lmes, ntag);
    benchmark::DoNotOptimize(lmes);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_resdec_delta);

void BM_lddec_rho(benchmark::State& state) {
  potblk.pnorm(0) = 1;
  for (auto _ : state) {
    table(8, 2, 0.77f);
    int ntag = 0;
    lddec(1, ntag);
    benchmark::DoNotOptimize(ntag);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_lddec_rho);

} // namespace
