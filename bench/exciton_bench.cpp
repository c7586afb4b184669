// Cost of the exciton pre-equilibrium stage after the hand-over of a 0.05 GeV proton on lead-208:
// the residual bismuth-209 moving with the projectile's momentum and excited by the proton's
// kinetic energy plus its separation energy, one proton and one neutron above the Fermi sea over
// one hole (the state after the first collision).  The stage alone, and the stage followed by
// the evaporation of what it leaves, in microseconds per event; and one set-up plus one sample
// of the residual-excitation sampler, in nanoseconds.  The nucleus tables come from a real START
// of a deck, run once in a scratch directory.
#include <benchmark/benchmark.h>

#include "start_deck.hpp"

#include <cmath>
#include <string>

#include "cascade/exciton.hpp"
#include "hadronic/interaction_driver.hpp"
#include "nuclear/deexcitation_driver.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "records/cmblnc.hpp"
#include "records/cospre.hpp"
#include "records/currpt.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/nucgeo.hpp"
#include "records/nucgii.hpp"
#include "records/parevt.hpp"
#include "records/parnuc.hpp"
#include "records/part.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"

namespace {

using namespace voran;

const char* const kDeck = R"(TITLE
Lead-208 for the exciton stage
BEAM           -0.05                                                  PROTON
BEAMPOS          0.0       0.0       0.0
GEOBEGIN                                                              COMBNAME
    0    0          One block
RPP blkbody    -1.0E5 1.0E5 -1.0E5 1.0E5 -1.0E5 1.0E5
RPP pb         -1.0E4 1.0E4 -1.0E4 1.0E4 -1.0E4 1.0E4
END
BLKHOLE      5 +blkbody -pb
PB           5 +pb
END
GEOEND
MATERIAL        82.0  207.9767     11.35                         208.0LEAD208
ASSIGNMA    BLCKHOLE   BLKHOLE
ASSIGNMA     LEAD208        PB
START            1.0
STOP
)";

struct HandOver {
  Resnuc resnuc;
  Cmblnc cmblnc;
  double acoll = 0, zcoll = 0, avebin = 0, rho1 = 0, rho2 = 0, rhoi = 0, ekfi = 0;
};
HandOver handover;

bool setup() {
  static int state = 0;
  if (state != 0) return state > 0;
  state = -1;
  // Lead-208 of another benchmark's START serves as well: a second START in one process fails.
  auto lead = [] {
    for (int m = 1; m <= qvzmat.nmat; ++m)
      if (std::string(chqvzm.matnam(m).view()).rfind("LEAD208", 0) == 0) return m;
    return 0;
  };
  if (lead() == 0 && !voran_bench::start_deck(kDeck, "/tmp/voran_exciton_bench_XXXXXX"))
    return false;
  int mat = lead();
  if (mat == 0) return false;
  // One event puts lead's tables into the target slot.
  const double t = 0.05, mp = part.am(1), p = std::sqrt((2 * mp + t) * t);
  double pp = p;
  genstk.np0 = genstk.np = 0;
  parevt.levfin = false;
  eventv(1, pp, t, 0.0, 0.0, 1.0, 1.0, mat);
  Resnuc& r = resnuc;
  int izz0 = 0;
  r.ibtar = 208;
  r.ichtar = 82;
  r.amntar = 208 * 0.9312389069362119 + 0.001 * exmsaz(208, 82, true, izz0);
  r.ibres = 209;
  r.icres = 83;
  r.anow = 209;
  r.znow = 83;
  r.amnres = 209 * 0.9312389069362119 + 0.001 * exmsaz(209, 83, true, izz0);
  r.ammres = amnama(r.amnres, 209, 83);
  r.eres = r.amntar + mp + t;
  r.pxres = r.pyres = 0;
  r.pzres = p;
  r.ptres = p;
  r.ptres2 = p * p;
  r.igreyn = r.igreyp = r.iprdeu = r.iprtri = r.ipr3he = r.ipr4he = 0;
  r.anxres = r.anyres = r.anzres = r.angres = 0;
  currpt.iptcur = 2;
  currpt.ibcur = 208;
  currpt.ichcur = 82;
  Parnuc& pn = parnuc;
  pn.kpori = 1;
  pn.ibori = 1;
  pn.ekori = t;
  pn.pxori = pn.pyori = 0;
  pn.pzori = p;
  pn.nnucts(2) = 0;
  nucgii.nhlexp(2) = 0;
  Nucgeo& g = nucgeo;
  g.acoll(2) = 207;
  g.zcoll(2) = 81;
  cmblnc.umoini = std::sqrt(r.eres * r.eres - p * p);
  cmblnc.acmini = r.amnres;
  handover = {r,
              cmblnc,
              g.acoll(2),
              g.zcoll(2),
              g.avebin(2),
              g.rhoncj(1, 1, 2),
              g.rhoncj(2, 1, 2),
              g.rhoimj(1, 2),
              g.ekfimj(1, 2)};
  state = 1;
  return true;
}

// The records the stage changes, back to the hand-over.
void restore() {
  resnuc = handover.resnuc;
  cmblnc = handover.cmblnc;
  Nucgeo& g = nucgeo;
  g.acoll(2) = handover.acoll;
  g.zcoll(2) = handover.zcoll;
  g.avebin(2) = handover.avebin;
  g.rhoncj(1, 1, 2) = handover.rho1;
  g.rhoncj(2, 1, 2) = handover.rho2;
  g.rhoimj(1, 2) = handover.rhoi;
  g.ekfimj(1, 2) = handover.ekfi;
  nucgii.nhlfix(2) = 0;
  nucgii.ehlfix(2) = 0;
  cospre.lemiss = false;
  genstk.np0 = genstk.np = 0;
  fheavy.npheav = 0;
}

void stage(benchmark::State& state, bool evaporate) {
  if (!setup()) {
    state.SkipWithError("START of the deck failed");
    return;
  }
  long emitted = 0, events = 0;
  for (auto _ : state) {
    restore();
    int nn = 1, np = 1, nh = 1, nc = 0, n0 = 1, p0 = 1, icycl = 1;
    prepre(1.0, nn, np, nh, nc, n0, p0, icycl);
    emitted += genstk.np;
    if (evaporate) evevap(1.0);
    ++events;
  }
  state.counters["exciton_nucleons_per_event"] = events > 0 ? double(emitted) / events : 0;
}

void BM_ExcitonStageProtonLead(benchmark::State& state) { stage(state, false); }
BENCHMARK(BM_ExcitonStageProtonLead)->Unit(benchmark::kMicrosecond);

void BM_ExcitonStageThenEvaporation(benchmark::State& state) { stage(state, true); }
BENCHMARK(BM_ExcitonStageThenEvaporation)->Unit(benchmark::kMicrosecond);

// One set-up and one sample of two particles and two holes (the envelope mode).
void BM_PrusmpSetupAndSample(benchmark::State& state) {
  rt::FArray<int, rt::Dim{1, 2}> npart;
  npart(1) = npart(2) = 1;
  double sum = 0;
  for (auto _ : state) {
    int iflag = 0, ntent = 0, isampl = 0;
    bool lsprej = false;
    double uurnd = 0, flammx = 0.8, uumax = 0.035;
    prusmp(iflag, ntent, isampl, uurnd, 2, npart, 4, 1, lsprej, 0.0, 0.0, flammx, 0.03, 0.04, 0.0,
           uumax, 0.002);
    iflag = 1;
    prusmp(iflag, ntent, isampl, uurnd, 2, npart, 4, 1, lsprej, 0.0, 0.0, flammx, 0.03, 0.04, 0.0,
           uumax, 0.002);
    sum += uurnd;
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_PrusmpSetupAndSample)->Unit(benchmark::kNanosecond);

} // namespace
