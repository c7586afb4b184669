// Cost of one 10 GeV muon-neutrino interaction on iron through the nuclear-interaction
// dispatcher from a real START (the initial state, the cascade with the neutrino collision and
// everything it starts, repeats of rejected collisions included; µs per interaction), the same
// with only the cascade of a 10 GeV proton for comparison, and of reading one external event of
// six entries through tpevst (µs per event). bench/neutrino_share_callgrind.sh splits the
// interaction's instructions between the neutrino parts and the cascade around them.
#include <benchmark/benchmark.h>

#include <cmath>

#include "hadronic/interaction_driver.hpp"
#include "neutrino/external_events.hpp"
#include "records/beamcm.hpp"
#include "records/genstk.hpp"
#include "records/ndnicm.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "runtime/stop.hpp"
#include "start_deck.hpp"

namespace {

using namespace voran;

const char* const kDeck = R"(TITLE
Iron
BEAM           -10.0                                                  NEUTRIM
BEAMPOS          0.0       0.0       5.0
GEOBEGIN                                                              COMBNAME
    0    0          One block
RPP blkbody    -1.0E5 1.0E5 -1.0E5 1.0E5 -1.0E5 1.0E5
RPP fe         -1.0E4 1.0E4 -1.0E4 1.0E4 0.0 1.0E4
END
BLKHOLE      5 +blkbody -fe
FE           5 +fe
END
GEOEND
ASSIGNMA    BLCKHOLE   BLKHOLE
ASSIGNMA        IRON        FE
START            1.0
STOP
)";

bool setup() {
  static int state = 0;
  if (state != 0) return state > 0;
  const bool ok = voran_bench::start_deck(kDeck, "/tmp/voran_neutrino_nucleus_bench_XXXXXX") &&
                  voran_bench::material("IRON") > 0;
  state = ok ? 1 : -1;
  return ok;
}

void BM_NeutrinoIron10GeV(benchmark::State& state) {
  if (!setup()) {
    state.SkipWithError("START of the deck failed");
    return;
  }
  const int m = voran_bench::material("IRON");
  for (auto _ : state) {
    genstk.np0 = genstk.np = 0;
    parevt.levfin = false;
    try {
      nutrev(27, 10.0, 10.0, 0, 0, 1, 0, 0, 0, 1.0, m);
    } catch (const rt::Stop&) {
      state.SkipWithError("the interaction stopped the run");
      return;
    }
    benchmark::DoNotOptimize(genstk.np);
  }
}
BENCHMARK(BM_NeutrinoIron10GeV)->Unit(benchmark::kMicrosecond);
// A fixed number of interactions for the instruction counts of bench/neutrino_share_callgrind.sh.
BENCHMARK(BM_NeutrinoIron10GeV)->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_ProtonIron10GeVCascade(benchmark::State& state) {
  if (!setup()) {
    state.SkipWithError("START of the deck failed");
    return;
  }
  const int m = voran_bench::material("IRON");
  const double am = part.am(1), p = std::sqrt(10.0 * (10.0 + 2 * am));
  for (auto _ : state) {
    genstk.np0 = genstk.np = 0;
    parevt.levfin = false;
    double pp = p;
    int mm = m;
    try {
      eventv(1, pp, 10.0, 0, 0, 1, 1.0, mm);
    } catch (const rt::Stop&) {
      state.SkipWithError("the event stopped the run");
      return;
    }
    benchmark::DoNotOptimize(genstk.np);
  }
}
BENCHMARK(BM_ProtonIron10GeVCascade)->Unit(benchmark::kMicrosecond);

void BM_TpevstSixEntries(benchmark::State& state) {
  // nu_mu n -> mu- p pi+ pi-: target, neutrino and four final-state particles.
  static int kbuf[200] = {-8, -27, 11, 1, 13, 14};
  static float px[200] = {0, 0, 0.3f, -0.25f, 0.05f, 0.1f};
  static float py[200] = {0, 0, -0.1f, 0.1f, 0.02f, 0.02f};
  static float pz[200] = {0, 10, 6, 2, 1, 1};
  static int mult[2] = {0, 6};
  for (auto _ : state) {
    int jrec = 3;
    bool lrsmpl = false;
    tpevst(kbuf, px, py, pz, mult, 1000000, 200, 1, jrec, 1, 2, 27, 10.0, lrsmpl);
    benchmark::DoNotOptimize(ndnicm.etndni(1));
  }
}
BENCHMARK(BM_TpevstSixEntries)->Unit(benchmark::kMicrosecond);

} // namespace
