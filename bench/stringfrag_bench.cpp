// Cost of the particle-code look-up of the string-fragmentation package (the same code again,
// answered from the cache, and a sequence of different codes, each a bisection search), of a
// smeared mass (Breit-Wigner in m of the rho0) and of the whole-event sums pyp(0,J) over an
// event of 1000 rows.
#include <benchmark/benchmark.h>

#include <cmath>

#include "records/pydat1.hpp"
#include "records/pyjets.hpp"
#include "stringfrag/stringfrag.hpp"

namespace {

using namespace voran;

void BM_pycomp_repeated(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(pycomp(2212));
}
BENCHMARK(BM_pycomp_repeated);

void BM_pycomp_fresh(benchmark::State& state) {
  static const int codes[] = {211,   -321,    2212, 3122, 421,   -511, 4122,   10323,
                              20443, 1000022, 111,  5554, -2112, 313,  100553, 3334};
  int k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(pycomp(codes[k]));
    k = (k + 1) & 15;
  }
}
BENCHMARK(BM_pycomp_fresh);

void BM_pymass_smeared(benchmark::State& state) {
  pydat1.mstj(24) = 2;
  for (auto _ : state) benchmark::DoNotOptimize(pymass(113));
}
BENCHMARK(BM_pymass_smeared);

void BM_pyp_event_sums(benchmark::State& state) {
  pyjets.n = 1000;
  for (int i = 1; i <= 1000; ++i) {
    pyjets.k(i, 1) = i % 7 == 0 ? 11 : 1;
    pyjets.k(i, 2) = i % 2 == 0 ? 211 : -211;
    pyjets.p(i, 3) = 0.01 * i;
    pyjets.p(i, 5) = 0.13957;
    pyjets.p(i, 4) = std::sqrt(pyjets.p(i, 3) * pyjets.p(i, 3) + 0.13957 * 0.13957);
  }
  int j = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(pyp(0, j));
    j = j % 6 + 1;
  }
}
BENCHMARK(BM_pyp_event_sums);

} // namespace
