// Cost of one constraint step of the QMD generator: 40Ca on 40Ca at contact (80 nucleons in
// two touching spheres of radius 3.4 fm, 1 GeV per nucleon in the nucleon-nucleon frame), in
// the cascade mode (independent members synchronised to the observer time) and in the
// constrained mode with the quasi-potentials (neighbour tables, pair forces, mass-shell
// restoration). The item rate counts members.
#include <benchmark/benchmark.h>

#include <cmath>

#include "numerics/random.hpp"
#include "qmd/qmd_evolve.hpp"
#include "qmd/qmd_relham.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_state.hpp"
#include "records/nlist.hpp"
#include "records/parmbl.hpp"
#include "records/potblk.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"

namespace {

using namespace voran;

constexpr float kMn = 0.938f;
constexpr int kA = 40;

void nuclei(bool potentials) {
  fl64in(4711, 12345, 0, 0);
  iounits.ioflag = false;
  nlist2.switch_(6) = !potentials;
  nlist2.switch_(23) = !potentials;
  parmbl.ida(34) = 0;
  parmbl.ida(36) = 0;
  nlist2.ieos = 2;
  nlist2.inttyp = 0;
  seteos();
  nlist3.dt = 0.2f;
  potblk.pnorm(0) = 1;
  for (int k = 1; k <= 3; ++k) potblk.pnorm(k) = 0;
  bl3.n1old = kA;
  bl3.n2old = kA;
  bl1.nt = 2 * kA;
  bl1.kclst = 1;
  bl1.iofset = 0;
  bl1.itripl = 1;
  bl1.nrclst = 1;
  bl1.nrbar(1) = 2 * kA;
  bl1.nrmes(1) = 0;
  bl1.iclusz(1) = 2 * kA;
  bl2.psyst(0) = 2 * kA * 1.5f * kMn;
  // Velocity of each nucleus in the nucleon-nucleon frame at 1 GeV per nucleon.
  const float g = std::sqrt(1 + 1.0f / (2 * kMn));
  const float beta = std::sqrt(1 - 1 / (g * g));
  nucloc.betapr = beta;
  nucloc.betata = -beta;
  const float r = 3.4f;
  for (int i = 1; i <= 2 * kA; ++i) {
    float x, y, z;
    do {
      x = 2 * static_cast<float>(flrndm()) - 1;
      y = 2 * static_cast<float>(flrndm()) - 1;
      z = 2 * static_cast<float>(flrndm()) - 1;
    } while (x * x + y * y + z * z > 1);
    const bool proj = i <= kA;
    const float bz = proj ? beta : -beta;
    bl1.ityp(i) = 1 + (i % 2);
    bl1.npidec(i) = 0;
    bl1.issn(i) = i;
    bl1.nclcnt(i) = i % 3 == 0 ? 1 : 0;
    bl1.ichbig(i) = 0;
    bl4.em(i) = kMn;
    bl4.decay(i) = 1e35f;
    bl4.x(0, i) = 0;
    bl4.x(1, i) = r * x;
    bl4.x(2, i) = r * y;
    bl4.x(3, i) = r * z / g + (proj ? -r / g : r / g);
    bl4.p(0, i) = g * kMn;
    bl4.p(1, i) = bl4.p(2, i) = 0;
    bl4.p(3, i) = g * kMn * bz;
    for (int k = 0; k <= 3; ++k) bl4.qdot(k, i) = 0;
  }
}

void step(benchmark::State& state, bool potentials) {
  nuclei(potentials);
  int kdt = 0;
  for (auto _ : state) {
    state.PauseTiming();
    nuclei(potentials);
    bl1.kdt = ++kdt % 10 + 1;
    bl2.tbegin = -0.2f * static_cast<float>(bl1.kdt);
    bl2.pcorr(0) = bl2.pcorr(3) = 0;
    state.ResumeTiming();
    int itrig = 0;
    relham(itrig, 2 * kA, 0);
    if (resampling.lresamp) state.SkipWithError("the step failed");
  }
  state.SetItemsProcessed(state.iterations() * 2 * kA); // members per second
}

void BM_relham_cascade(benchmark::State& state) { step(state, false); }
BENCHMARK(BM_relham_cascade)->Unit(benchmark::kMicrosecond);

void BM_relham_potentials(benchmark::State& state) { step(state, true); }
BENCHMARK(BM_relham_potentials)->Unit(benchmark::kMicrosecond);

} // namespace
