// Cost of the low-energy neutron group transport: one history of a 1 MeV neutron born at the
// centre of a large block of water, followed by kasneu from collision to collision until it is
// captured (time per history, collisions per history; its secondaries are stacked and dropped),
// and one group-wise collision of eveneu alone on the hydrogen of the water at 1 MeV (time per
// collision). The water and its library media come from a real START of a deck, run once in a
// scratch directory.
#include <benchmark/benchmark.h>

#include "start_deck.hpp"

#include <unistd.h>

#include <climits>
#include <cmath>
#include <fstream>
#include <vector>

#include "lowneutron/eveneu.hpp"
#include "lowneutron/group_services.hpp"
#include "lowneutron/kasneu.hpp"
#include "records/dimpar.hpp"
#include "records/lowneu.hpp"
#include "records/qvzmat.hpp"
#include "records/qvzstk.hpp"
#include "records/sumcou.hpp"
#include "records/trackr.hpp"
#include "run/voranm.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace {

using namespace voran;

constexpr int kWater = 2; // region of the deck below
constexpr double kMn = 0.93956563;

const char* const kDeck = R"(TITLE
Low-energy neutrons in water
BEAM          -0.001                                                  NEUTRON
BEAMPOS          0.0       0.0       0.0
GEOBEGIN                                                              COMBNAME
    0    0          One block of water
RPP blkbody    -1.0E5 1.0E5 -1.0E5 1.0E5 -1.0E5 1.0E5
RPP water      -1.0E4 1.0E4 -1.0E4 1.0E4 -1.0E4 1.0E4
END
BLKHOLE      5 +blkbody -water
WATER        5 +water
END
GEOEND
ASSIGNMA    BLCKHOLE   BLKHOLE
ASSIGNMA       WATER     WATER
START            1.0
STOP
)";

bool setup() {
  static int state = 0;
  if (state != 0) return state > 0;
  state = -1;
  bool ok = voran_bench::start_deck(kDeck, "/tmp/voran_lowneutron_transport_bench_XXXXXX");
  const int m = qvzmat.medqvz(kWater, 1);
  ok = ok && lowneu.nmgp > 0 && (lowneu.neumed(m) > 0 || lowneu.lcompn(m));
  trackr.iprodc = 1;
  state = ok ? 1 : -1;
  return ok;
}

void BM_KasneuWaterHistory(benchmark::State& state) {
  if (!setup()) {
    state.SkipWithError("START of the water deck failed");
    return;
  }
  const int n0 = sumcou.neulow;
  long histories = 0;
  for (auto _ : state) {
    double ekin = 0.001, pla = std::sqrt((2 * kMn + ekin) * ekin), wate = 1;
    double u = 0, v = 0, w = 1, x = 0, y = 0, z = 0;
    int llo = 1, mreg = kWater, ierr = 0;
    bool ldcynt = false;
    qvzstk.npqvza = 0;
    qvzstk.igroun = 0;
    kasneu(ekin, pla, wate, u, v, w, x, y, z, llo, mreg, ldcynt, ierr);
    benchmark::DoNotOptimize(wate);
    ++histories;
  }
  qvzstk.npqvza = 0;
  state.counters["collisions_per_history"] =
      histories > 0 ? double(sumcou.neulow - n0) / double(histories) : 0;
}
BENCHMARK(BM_KasneuWaterHistory)->Unit(benchmark::kMicrosecond);

void BM_EveneuHydrogenCollision(benchmark::State& state) {
  if (!setup()) {
    state.SkipWithError("START of the water deck failed");
    return;
  }
  // The hydrogen of the water: the first component with a library medium.
  const int m = qvzmat.medqvz(kWater, 1);
  int imat = m;
  if (qvzmat.icomp(m) > 0)
    for (int i = qvzmat.icomp(m); i < qvzmat.icomp(m) + qvzcmp.icompl(m); ++i)
      if (qvzmat.ztar(qvzcmp.matnum(i)) < 1.5) imat = qvzcmp.matnum(i);
  const int imed = lowneu.neumed(imat);
  const int ig0 = igsttn_library(0.001);
  std::vector<int> igsec(dimpar::mxp + 1, 0);
  for (auto _ : state) {
    int ig = ig0;
    double ekneu = 0.001, planeu = std::sqrt((2 * kMn + ekneu) * ekneu);
    double u = 0, v = 0, w = 1, wate = 1, wratio = 1, weiref = 1e30;
    double wninou = 0, wcinou = 0, wfiss = 0, wrsnc = 0, tkniel = 0, tkrnie = 0, tkedpa = 0;
    bool lfsslw = false, lrsncs = false, lexplc = false, lcnene = false, lcnint = false;
    eveneu(ig, ekneu, planeu, u, v, w, wate, imed, imat, kWater, igsec.data(), wratio, weiref,
           wninou, wcinou, wfiss, wrsnc, tkniel, tkrnie, tkedpa, 1, lfsslw, lrsncs, lexplc, lcnene,
           lcnint);
    benchmark::DoNotOptimize(ig);
  }
}
BENCHMARK(BM_EveneuHydrogenCollision)->Unit(benchmark::kNanosecond);

} // namespace
