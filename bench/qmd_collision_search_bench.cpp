// Cost of the QMD collision search: the closest-approach test of one nucleon pair that the
// distance cut refuses and of one that collides (cross section included), and the rebuild of
// the collision list of two lead nuclei at contact (416 nucleons, 86320 pair tests).
#include <benchmark/benchmark.h>

#include <cmath>

#include "numerics/random.hpp"
#include "qmd/qmd_collide.hpp"
#include "qmd/qmd_run.hpp"
#include "records/nlist.hpp"
#include "records/parmbl.hpp"
#include "records/potblk.hpp"
#include "records/qmdtab.hpp"

namespace {

using namespace voran;

constexpr float kMn = 0.938f;

// Proton in row i through point x at evolution time tc with velocity v; step [0, 1] fm/c.
void proton(int i, const float x[3], const float v[3], float tc) {
  const float g = 1 / std::sqrt(1 - (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
  bl1.ityp(i) = 2;
  bl1.npidec(i) = 0;
  bl1.issn(i) = i;
  bl1.lastcl(i) = 0;
  bl1.ichbig(i) = 0;
  bl4.em(i) = kMn;
  bl4.p(0, i) = g * kMn;
  bl4.qdot(0, i) = 1;
  bl4.x(0, i) = 1;
  bl4.tlast(i) = 0;
  for (int k = 1; k <= 3; ++k) {
    bl4.p(k, i) = g * kMn * v[k - 1];
    bl4.qdot(k, i) = v[k - 1];
    bl4.x(k, i) = x[k - 1] + v[k - 1] * (1 - tc);
  }
}

void setup() {
  for (int k = 1; k <= 121; ++k) cbk.seacut(k) = 3.0f;
  nlist3.dt = 1.0f;
  timbl.time = 0;
  timbl.tlstev = 0;
  timbl.timmax = 1;
  bl1.kclst = 1;
  bl1.iofset = 0;
  bl1.nt = 2;
  parmbl.ida(57) = 0; // collisions within the step, with the distance cut
}

void pair(float b, float zsep) {
  const float x1[3] = {0.5f * b, 0, 0.5f * zsep}, x2[3] = {-0.5f * b, 0, -0.5f * zsep};
  const float v1[3] = {0, 0, -0.8f}, v2[3] = {0, 0, 0.8f};
  proton(1, x1, v1, 0.4f);
  proton(2, x2, v2, 0.4f);
}

void BM_hit_refused(benchmark::State& state) {
  setup();
  pair(9.0f, 0.0f); // 9 fm apart sideways: out at the distance cut
  float srt = 0, sig = 0, sigel = 0, thit = 0;
  for (auto _ : state) benchmark::DoNotOptimize(hit(0, 1, 2, srt, sig, sigel, thit));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_hit_refused);

void BM_hit_accepted(benchmark::State& state) {
  setup();
  pair(0.5f, 0.0f);
  float srt = 0, sig = 0, sigel = 0, thit = 0;
  bool ok = hit(0, 1, 2, srt, sig, sigel, thit);
  if (!ok) state.SkipWithError("the pair does not collide");
  for (auto _ : state) benchmark::DoNotOptimize(hit(0, 1, 2, srt, sig, sigel, thit));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_hit_accepted);

void BM_coload_lead_on_lead(benchmark::State& state) {
  setup();
  fl64in(4711, 12345, 0, 0);
  constexpr int kA = 208;
  const float radius = 1.12f * std::cbrt(float(kA));
  for (int i = 1; i <= 2 * kA; ++i) {
    float x[3];
    do {
      for (float& c : x) c = radius * (2 * ranf(0) - 1);
    } while (x[0] * x[0] + x[1] * x[1] + x[2] * x[2] > radius * radius);
    const bool proj = i <= kA;
    x[2] += proj ? -radius : radius;
    const float v[3] = {0.05f * (2 * ranf(0) - 1), 0.05f * (2 * ranf(0) - 1),
                        (proj ? 0.6f : -0.6f) + 0.05f * (2 * ranf(0) - 1)};
    proton(i, x, v, 0);
  }
  bl1.nrbar(1) = 2 * kA;
  bl1.nrmes(1) = 0;
  bl1.ntclst = 2 * kA;
  for (auto _ : state) {
    coload();
    benchmark::DoNotOptimize(cbk.nument);
  }
  state.counters["entries"] = cbk.nument;
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_coload_lead_on_lead)->Unit(benchmark::kMillisecond);

} // namespace
