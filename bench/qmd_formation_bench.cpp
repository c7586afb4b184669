// Cost of resonance formation and of the in-medium pion absorption of the QMD generator: one
// formation of a pi+ p pair at 1.232 GeV (the Delta peak, in-medium entrance off), and one
// s-wave pion absorption on a nucleon of a 12-nucleon cluster (neighbour search, local rest
// frame, partner nucleon and two-nucleon final state).
#include <benchmark/benchmark.h>

#include <cmath>

#include "numerics/random.hpp"
#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_medium.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_xsect.hpp"
#include "records/parmbl.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"
#include "records/qmdxs.hpp"

namespace {

using namespace voran;

void row(int l, int t, float m, float x, float y, float z, float pz) {
  bl1.ityp(l) = t;
  bl1.npidec(l) = 0;
  bl1.issn(l) = l;
  bl4.em(l) = m;
  bl4.decay(l) = 1.0e35f;
  const float xs[4] = {0, x, y, z};
  for (int mu = 0; mu <= 3; ++mu) {
    bl4.x(mu, l) = xs[mu];
    bl4.qdot(mu, l) = 0;
    bl4.p(mu, l) = 0;
  }
  bl4.p(3, l) = pz;
  bl4.p(0, l) = std::sqrt(m * m + pz * pz);
}

void init() {
  fl64in(4711, 12345, 0, 0);
  parmbl.ida(43) = 0;
  float sig = 0;
  cross1(1, 1.3f, pcmsr(1.3f, 0.938f, 0.138f), 38, sig, 0.938f, 0.138f, 2, 9, 0, 0);
  // Positive once the N* weights of the resonance tables are in place; a stand-in value until.
  if (xspibk.wnorm1 == 0) xspibk.wnorm1 = 1.0f;
  bl1.kclst = 1;
  bl1.iofset = 0;
}

void BM_AbsorbPiPlusProtonAtTheDeltaPeak(benchmark::State& st) {
  init();
  parmbl.ida(4) = 0;
  const float cme = 1.232f, pr = pcmsr(cme, 0.138f, 0.938f);
  int formed = 0;
  for (auto _ : st) {
    row(1, 2, 0.938f, 0, 0, 0, -pr);
    row(2, 9, 0.138f, 0, 0, 0.4f, pr);
    int i3 = 0, i4 = 0, nop = 1, itagdl = 0, jesant = 0, iqqst = 0, isoan = 0, ichanl = 2;
    int t1 = 9, n1 = 0, t2 = 2, n2 = 0;
    float m1 = 0.138f, m2 = 0.938f;
    absorb(2, 1, i3, i4, nop, itagdl, jesant, 1, iqqst, isoan, t1, n1, t2, n2, 0, 0, 0, 0, ichanl,
           38, 17, 0, 41, 0, 0.0f, 10.0f, m1, m2, pr, 0, 0, cme);
    formed += ichanl == 2;
    benchmark::DoNotOptimize(ichanl);
  }
  st.counters["formed"] = benchmark::Counter(formed, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AbsorbPiPlusProtonAtTheDeltaPeak);

void BM_ImsedPionAbsorptionInACarbonSizedCluster(benchmark::State& st) {
  init();
  int absorbed = 0;
  for (auto _ : st) {
    // Six protons and six neutrons within 2 fm of nucleon 1, a pi0 of 0.25 GeV/c on it.
    for (int l = 1; l <= 12; ++l) {
      const float a = 0.5236f * l;
      row(l, 1 + l % 2, 0.938f, 1.6f * std::cos(a) * (l > 1), 1.6f * std::sin(a) * (l > 1),
          0.3f * (l - 6) * (l > 1), 0);
    }
    row(13, 8, 0.138f, 0, 0, 0, 0.25f);
    bl1.nrbar(1) = 12;
    bl1.lmax = 13;
    bl1.nspect = 0;
    timbl.dtprop = 0;
    int i3 = 0, i4 = 0, nop = 1, ichanl = 1;
    float pimsed = 0, pimsmx = 1;
    const float srt = std::sqrt(std::pow(bl4.p(0, 13) + 0.938f, 2.0f) - 0.25f * 0.25f);
    imsed(srt, pimsed, pimsmx, 1e-8f, ictype(8, 2), 13, 1, i3, i4, ichanl, nop);
    absorbed += nop == 3;
    benchmark::DoNotOptimize(nop);
  }
  st.counters["absorbed"] = benchmark::Counter(absorbed, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ImsedPionAbsorptionInACarbonSizedCluster);

} // namespace
