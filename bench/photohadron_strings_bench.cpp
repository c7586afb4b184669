// Cost of string formation with its corrections on a hand-built event of the size of a p p
// collision at 200 GeV (two valence strings, two sea strings of a soft pomeron, a hard gluon
// pair on a string, a light string that is corrected, a gluon loop and final particles), beside
// the cost of registering that configuration alone.
#include <benchmark/benchmark.h>

#include <cmath>

#include "photohadron/partons.hpp"
#include "photohadron/photohadron.hpp"
#include "records/poevt1.hpp"
#include "records/pomdls.hpp"
#include "records/postrg.hpp"
#include "stringfrag/stringfrag.hpp"

namespace {

using namespace voran;

void parton(int code, double px, double py, double pz, int c1, int c2, int isth = -1) {
  const double m = isth == 1 ? 0.13957 : pymass(code);
  int st = isth, id = code, idbam = 0, jm1 = 0, jm2 = 0, h1 = 1, h2 = 1, ipos = 0;
  double e = std::sqrt(m * m + px * px + py * py + pz * pz);
  wkt_regpar(st, id, idbam, jm1, jm2, px, py, pz, e, h1, h2, c1, c2, ipos, 1);
}

void configuration() {
  int st = 0, id = 0, idbam = 0, jm1 = 0, jm2 = 0, h1 = 0, h2 = 0, c1 = 0, c2 = 0, ipos = 0;
  double p = 0;
  wkt_regpar(st, id, idbam, jm1, jm2, p, p, p, p, h1, h2, c1, c2, ipos, 0);
  parton(2212, 0, 0, 100, 0, 0, 1);
  parton(2212, 0, 0, -100, 0, 0, 1);
  postrg.istr = 0;
  parton(2, 0.3, 0.1, 60, 1, 0);       // valence u of side 1
  parton(2101, -0.2, 0.3, -55, -1, 0); // ud of side 2
  parton(2101, 0.1, -0.4, 30, -2, 0);  // ud of side 1
  parton(1, -0.3, 0.2, -35, 2, 0);     // valence d of side 2
  parton(3, 0.4, 0.1, 2.0, 3, 0);      // sea pair of a soft pomeron
  parton(-3, -0.2, -0.3, -1.5, -3, 0);
  parton(-1, 0.1, 0.5, 1.0, -4, 0);
  parton(1, 0.3, -0.2, -0.8, 4, 0);
  parton(2, 0.9, 0.1, 4.0, 5, 0); // hard scattering: u g g ubar
  parton(21, 3.0, 1.0, 1.0, -5, 6);
  parton(21, -3.2, -0.8, -0.5, -6, 7);
  parton(-2, -0.7, 0.0, -3.0, -7, 0);
  parton(2, 0.05, 0.0, 0.1, 8, 0); // a light u dbar string
  parton(-1, -0.05, 0.0, -0.08, -8, 0);
  parton(21, 1.0, 0.2, 0.3, -9, 10); // gluon loop
  parton(21, -0.5, 0.8, -0.2, -10, 11);
  parton(21, -0.4, -0.9, 0.1, -11, 9);
  for (int i = 0; i < 4; ++i) parton(211, 0.2 * i, 0.1, 0.5 - 0.3 * i, 0, 0, 1);
}

void BM_PhotohadronConfiguration(benchmark::State& state) {
  int irej = 0;
  wkt_init(-1, 6, irej);
  for (auto _ : state) {
    configuration();
    benchmark::DoNotOptimize(poevt1.nhep);
  }
}
BENCHMARK(BM_PhotohadronConfiguration)->Unit(benchmark::kMicrosecond);

void BM_PhotohadronStringFormation(benchmark::State& state) {
  int irej = 0;
  wkt_init(-1, 6, irej);
  pomdls.iswmdl(7) = 1;
  wkt_string(-1, irej);
  for (auto _ : state) {
    configuration();
    wkt_string(1, irej);
    if (irej != 0 || postrg.istr != 11) {
      state.SkipWithError("the configuration was rejected");
      break;
    }
  }
}
BENCHMARK(BM_PhotohadronStringFormation)->Unit(benchmark::kMicrosecond);

} // namespace
