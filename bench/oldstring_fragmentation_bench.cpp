// Cost of the older string package's string-system fragmentation: a u ubar string at 10 GeV
// along z, a u-(ud) string at 10 GeV and a u g ubar string of 11 GeV, each stored and fragmented
// directly, with the QMD generator's package settings.  The counters give the time per string
// (the benchmark's own), the hadrons per string and the time per hadron.
#include <benchmark/benchmark.h>

#include <cmath>

#include "oldstring/oldstring.hpp"
#include "records/ludat1.hpp"
#include "records/lujets.hpp"

namespace {

using namespace voran;

void put(int i, int status, int kf, double e, double the, double phi) {
  const double m = kf % 500 == 0 ? 0.0 : ulmass(2, kf);
  const double pa = std::sqrt(e * e - m * m);
  lujets.k(i, 1) = status;
  lujets.k(i, 2) = kf;
  lujets.plund(i, 1) = float(pa * std::sin(the) * std::cos(phi));
  lujets.plund(i, 2) = float(pa * std::sin(the) * std::sin(phi));
  lujets.plund(i, 3) = float(pa * std::cos(the));
  lujets.plund(i, 4) = float(e);
  lujets.plund(i, 5) = float(m);
}

void pair(int kf1, int kf2, double w) {
  const double m1 = ulmass(2, kf1), m2 = ulmass(2, kf2);
  const double p =
      std::sqrt((w * w - (m1 + m2) * (m1 + m2)) * (w * w - (m1 - m2) * (m1 - m2))) / (2.0 * w);
  put(1, 10000, kf1, std::sqrt(p * p + m1 * m1), 0.0, 0.0);
  put(2, 0, kf2, std::sqrt(p * p + m2 * m2), 3.14159265, 0.0);
  lujets.nlund = 2;
}

void settings() {
  ludat1.mst(8) = 1;
  ludat1.mst(10) = 0;
  ludat1.mst(11) = 1;
  ludat1.par(5) = 0.9f;
  ludat1.par(80) = 0.25f;
  ludat1.par(15) = ludat1.par(12);
}

template <typename Make>
void run(benchmark::State& state, Make make) {
  settings();
  double hadrons = 0, n = 0;
  for (auto _ : state) {
    make();
    const int n0 = lujets.nlund;
    lusysj(1);
    hadrons += lujets.nlund - n0;
    n += 1;
    benchmark::DoNotOptimize(lujets.plund(lujets.nlund, 4));
  }
  state.counters["hadrons_per_string"] = hadrons / n;
  state.counters["us_per_hadron"] =
      benchmark::Counter(hadrons * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_OldStringUUbar10(benchmark::State& state) {
  run(state, [] { pair(501, -501, 10.0); });
}
BENCHMARK(BM_OldStringUUbar10);

void BM_OldStringUDiquark10(benchmark::State& state) {
  run(state, [] { pair(501, 521, 10.0); });
}
BENCHMARK(BM_OldStringUDiquark10);

void BM_OldStringUGluonUbar(benchmark::State& state) {
  run(state, [] {
    put(1, 10000, 501, 4.0, 0.3, 0.0);
    put(2, 10000, 500, 3.0, 2.0, 0.4);
    put(3, 0, -501, 4.0, 2.2, 3.6);
    lujets.nlund = 3;
  });
}
BENCHMARK(BM_OldStringUGluonUbar);

} // namespace
