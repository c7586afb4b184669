// Cost of one pion collision handler call inside carbon-12, whose tables come from a real START
// of a deck and one event: a 0.2 GeV positive pion scattering elastically on a proton 1.2 fm
// from the centre (near the Delta peak, so most calls go through a Delta and its flight), and
// the same pion absorbed in flight on a neutron-proton pair; microseconds per call.
#include <benchmark/benchmark.h>

#include "start_deck.hpp"

#include <cmath>
#include <string>

#include "cascade/entry_standins.hpp"
#include "hadronic/hadron_nucleon.hpp"
#include "hadronic/interaction_driver.hpp"
#include "records/cmpisg.hpp"
#include "records/currpt.hpp"
#include "records/genstk.hpp"
#include "records/nucdat.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucgii.hpp"
#include "records/nucpot.hpp"
#include "records/parevt.hpp"
#include "records/parnuc.hpp"
#include "records/part.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "runtime/stop.hpp"

namespace {

using namespace voran;

const char* const kDeck = R"(TITLE
Carbon for the pion handlers
BEAM           -0.05                                                  PROTON
BEAMPOS          0.0       0.0       0.0
GEOBEGIN                                                              COMBNAME
    0    0          One block
RPP blkbody    -1.0E5 1.0E5 -1.0E5 1.0E5 -1.0E5 1.0E5
RPP c          -1.0E4 1.0E4 -1.0E4 1.0E4 -1.0E4 1.0E4
END
BLKHOLE      5 +blkbody -c
C            5 +c
END
GEOEND
ASSIGNMA    BLCKHOLE   BLKHOLE
ASSIGNMA      CARBON         C
START            1.0
STOP
)";

bool setup() {
  static int state = 0;
  if (state != 0) return state > 0;
  state = -1;
  auto carbon = [] {
    for (int m = 1; m <= qvzmat.nmat; ++m)
      if (std::string(chqvzm.matnam(m).view()).rfind("CARBON", 0) == 0) return m;
    return 0;
  };
  if (carbon() == 0 && !voran_bench::start_deck(kDeck, "/tmp/voran_pion_bench_XXXXXX"))
    return false;
  int mat = carbon();
  if (mat == 0) return false;
  // One event puts carbon's tables into the target slot; it may end where the cascade's
  // tracking is not available, after the tables are in place.
  const double t = 0.05, m = part.am(1);
  double p = std::sqrt((2 * m + t) * t);
  genstk.np0 = genstk.np = 0;
  parevt.levfin = false;
  if (!(nucdat.amnucl(1) > 0)) {
    nucdat.amnucl(1) = part.am(1);
    nucdat.amnucl(2) = part.am(8);
    for (int k = 1; k <= 2; ++k) nucdat.amnusq(k) = nucdat.amnucl(k) * nucdat.amnucl(k);
  }
  try {
    eventv(1, p, t, 0.0, 0.0, 1.0, 1.0, mat);
  } catch (const rt::Stop&) {}
  if (!(cmpisg.pmmpis > 0)) pisgrd();
  state = 1;
  return true;
}

// A 0.2 GeV pi+ along z at 1.2 fm on the nucleons kn (at 1.2 fm and beside it) of carbon.
void collision(std::initializer_list<int> kn) {
  const double t = 0.2, mp = part.am(13), p = std::sqrt(t * (t + 2 * mp));
  currpt.iptcur = 2;
  Nucge2& e2 = nucge2;
  Nucge3& e3 = nucge3;
  Nucgeo& g = nucgeo;
  e3.kprin = 13;
  e3.isfcol = 3;
  e3.eexany = 0;
  e3.bndpot = 0;
  e2.ximptr = e2.yimptr = 0;
  e2.zimptr = e2.rimptr = 1.2;
  e2.ekewll = e2.ekecon = t;
  e2.pprwll = p;
  e2.pxproj = e2.pyproj = 0;
  e2.pzproj = p;
  e2.vprwll = 0;
  Resnuc& r = resnuc;
  r.eres = t + mp;
  int j = 0;
  for (int c : kn) {
    ++j;
    g.knucij(j, 2) = c;
    g.isftaj(j, 2) = 3;
    g.ximpcj(j, 2) = 0.3 * (j - 1);
    g.yimpcj(j, 2) = 0;
    g.zimpcj(j, 2) = g.rimpcj(j, 2) = 1.2;
    g.ekfimj(j, 2) = 0.03;
    g.ekferj(j, 2) = g.ekfexj(j, 2) = 0;
    g.pxferj(j, 2) = g.pyferj(j, 2) = g.pzferj(j, 2) = 0;
    nucpot.efabun(j, 2) = -0.01;
    r.eres += part.am(c);
  }
  g.ntargt(2) = j;
  for (int n = 1; n <= 2; ++n) g.defnuc(n, 2) = 0;
  r.pxres = r.pyres = 0;
  r.pzres = p;
  r.ptres2 = p * p;
  parnuc.npnuc = 1;
  parnuc.kpnucl(1) = 13;
  nucgii.nuscin(2) = 1;
  nucgii.nhlexp(2) = 0;
  nucflg.lpnncl(2) = false;
  nucflg.lftcur = false;
}

template <typename H>
void run(benchmark::State& state, std::initializer_list<int> kn, bool absorb, H handler) {
  if (!setup()) {
    state.SkipWithError("START of the deck failed");
    return;
  }
  long done = 0, calls = 0, deltas = 0;
  for (auto _ : state) {
    collision(kn);
    (absorb ? nucflg.labsrp : nucflg.lelstc) = true;
    int ikpmx = 1, krflin = 0, icycl = 0, nhole = 0, nprot = 0, nneut = 0, npro0 = 0, nneu0 = 0;
    double erecmn = 0;
    bool lbimpc = false, ltrnxt = false;
    handler(ikpmx, krflin, 1.0, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt);
    done += ltrnxt ? 0 : 1;
    deltas += cmpisg.ldlres ? 1 : 0;
    ++calls;
  }
  state.counters["accepted"] = calls > 0 ? double(done) / calls : 0;
  if (!absorb) state.counters["through_delta"] = calls > 0 ? double(deltas) / calls : 0;
}

void BM_PionucPiPlusProton(benchmark::State& state) { run(state, {1}, false, pionuc); }
BENCHMARK(BM_PionucPiPlusProton)->Unit(benchmark::kMicrosecond);

void BM_PioabsPiPlusNeutronProton(benchmark::State& state) { run(state, {8, 1}, true, pioabs); }
BENCHMARK(BM_PioabsPiPlusNeutronProton)->Unit(benchmark::kMicrosecond);

} // namespace
