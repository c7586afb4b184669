// Cost of one time-like parton shower of a u ubar pair back to back at 10 and 91.2 GeV (the
// pair's mass as the maximum virtuality, start values of the switches), with the partons per
// shower as a counter, and of one colour reconnection of two W -> q qbar systems at rest by the
// flux-tube overlap model (100 sample points).
#include <benchmark/benchmark.h>

#include <cmath>

#include "records/pydat1.hpp"
#include "records/pyint1.hpp"
#include "records/pyjets.hpp"
#include "records/pypars.hpp"
#include "records/rm64cm.hpp"
#include "stringfrag/stringfrag.hpp"

namespace {

using namespace voran;

void put(int i, int kf, double e, double m, double the, double phi) {
  const double pa = std::sqrt(std::max(0.0, e * e - m * m));
  pyjets.k(i, 1) = 1;
  pyjets.k(i, 2) = kf;
  for (int j = 3; j <= 5; ++j) pyjets.k(i, j) = 0;
  pyjets.p(i, 1) = pa * std::sin(the) * std::cos(phi);
  pyjets.p(i, 2) = pa * std::sin(the) * std::sin(phi);
  pyjets.p(i, 3) = pa * std::cos(the);
  pyjets.p(i, 4) = e;
  pyjets.p(i, 5) = m;
  for (int j = 1; j <= 5; ++j) pyjets.v(i, j) = 0;
  pyjets.n = i;
}

void BM_pyshow_uubar(benchmark::State& state) {
  const double ecm = state.range(0) / 10.0;
  pydat1.mstu(12) = 0;
  const double m = pymass(2);
  double partons = 0;
  const long draws0 = rm64cm.ntot + 1000000000L * rm64cm.ntot2;
  for (auto _ : state) {
    pyjets.n = 0;
    put(1, 2, 0.5 * ecm, m, 0, 0);
    put(2, -2, 0.5 * ecm, m, M_PI, 0);
    pyshow(1, 2, ecm);
    int nf = 0;
    for (int i = 3; i <= pyjets.n; ++i) nf += pyjets.k(i, 1) == 1 || pyjets.k(i, 1) == 3;
    partons += pyjets.n > 2 ? nf : 2;
  }
  const long draws = rm64cm.ntot + 1000000000L * rm64cm.ntot2 - draws0;
  state.counters["partons_per_shower"] = benchmark::Counter(partons / state.iterations());
  state.counters["draws_per_shower"] = benchmark::Counter(double(draws) / state.iterations());
}
BENCHMARK(BM_pyshow_uubar)->Arg(100)->Arg(912)->Unit(benchmark::kMicrosecond);

void BM_pyreco_overlap(benchmark::State& state) {
  pydat1.mstu(12) = 0;
  pypars.mstp(115) = 1;
  const double mw = 80.33, e = 0.5 * mw, m = pymass(2);
  for (auto _ : state) {
    pyjets.n = 0;
    put(1, 24, mw, mw, 0, 0);
    put(2, -24, mw, mw, 0, 0);
    pyjets.k(1, 1) = pyjets.k(2, 1) = 11;
    put(3, 2, e, m, 0.3, 0.1);
    put(4, -1, e, m, M_PI - 0.3, 0.1 + M_PI);
    put(5, 1, e, m, 1.2, 2.0);
    put(6, -2, e, m, M_PI - 1.2, 2.0 + M_PI);
    for (int i = 3; i <= 6; ++i) pyjets.k(i, 3) = i <= 4 ? 1 : 2;
    const int j1[2] = {3, 4}, j2[2] = {5, 6};
    pyjoin(2, j1);
    pyjoin(2, j2);
    pyreco(1, 2, 2, 6);
    benchmark::DoNotOptimize(pyint1.mint(32));
  }
}
BENCHMARK(BM_pyreco_overlap)->Unit(benchmark::kMicrosecond);

} // namespace
