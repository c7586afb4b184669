// Cost of one low-mass chain decay: a u-ubar chain of 1 GeV into pi+ pi- pi0 through lwmjev, on
// a hand-built class table with that single three-body channel (time per decay, including the
// transverse-momentum acceptance loop).
#include <benchmark/benchmark.h>

#include "hadronic/chain_steps.hpp"
#include "numerics/random.hpp"
#include "records/cphsps.hpp"
#include "records/finpar.hpp"
#include "records/part.hpp"

namespace {

using namespace voran;

void setup() {
  static bool done = false;
  if (done) return;
  done = true;
  fl64in(56201, 11, 0, 0);
  Cphsps& t = cphsps;
  const int slots[3] = {9, 10, 11}, codes[3] = {13, 23, 14};
  for (int n = 0; n < 3; ++n) {
    t.amphsp(1, slots[n]) = part.am(codes[n]);
    t.lmphsp(slots[n]) = 1;
    t.kpphsp(slots[n]) = codes[n];
    t.kcphsp(slots[n]) = codes[2 - n];
  }
  const double mc = part.am(13), m0 = part.am(23);
  t.ifphsp(5, 1) = 9, t.ifphsp(6, 1) = 11, t.ifphsp(7, 1) = 2, t.afphsp(1) = 2 * mc;
  t.ifphsp(5, 2) = -1, t.ifphsp(6, 2) = 10, t.ifphsp(7, 2) = 3, t.afphsp(2) = 2 * mc + m0;
  t.sdphsp(2) = t.bfphsp(2) = 1.0;
  t.idphsp(1, -1, 0, 0) = 11;
  t.k0phsp(11) = t.k1phsp(11) = 1;
  t.mcphsp(1) = 2;
}

void BM_lwmjev_three_hadrons(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    int ihad = 0;
    bool ok = false;
    lwmjev(ihad, 1, -1, 0, 0, true, true, false, false, 1.0, 0.0, 0.0, ok);
    benchmark::DoNotOptimize(finpar.hef(3));
  }
}
BENCHMARK(BM_lwmjev_three_hadrons)->Unit(benchmark::kMicrosecond);

} // namespace
