// Cost of one coalescence call over 50 new candidates (25 protons, 25 neutrons) emitted from
// within 5 fm of the centre of a lead-208 residual, with momenta spread over 0.8 GeV/c, during
// the cascade (no level snapping), in microseconds per call; and the same candidates within
// 0.35 GeV/c, where many more tentative clusters pass the energy cut.
#include <benchmark/benchmark.h>

#include <cmath>

#include "cascade/coalescence.hpp"
#include "numerics/random.hpp"
#include "records/clsccm.hpp"
#include "records/cmblnc.hpp"
#include "records/currpt.hpp"
#include "records/genstk.hpp"
#include "records/nucgii.hpp"
#include "records/parnuc.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"

namespace {

using namespace voran;

// 50 candidates of momenta within spread (GeV/c) about 0.4 GeV/c along z, balanced against a
// residual lead nucleus at rest.
void fill(double spread) {
  Genstk& g = genstk;
  Clsccm& c = clsccm;
  Cmblnc& b = cmblnc;
  Resnuc& r = resnuc;
  b = Cmblnc{};
  g.np0 = g.np = 0;
  c.npclsc = 0;
  r.ibtar = 208;
  r.ichtar = 82;
  parnuc.kpori = 1;
  parnuc.ibori = 1;
  r.igreyp = r.igreyn = r.ipreeh = r.iprdeu = r.iprtri = r.ipr3he = r.ipr4he = 0;
  for (int m = 1; m <= 50; ++m) {
    const int code = m % 2 == 0 ? 1 : 8;
    const double am = part.am(code);
    const double px = spread * (flrndm() - 0.5), py = spread * (flrndm() - 0.5),
                 pz = 0.4 + spread * (flrndm() - 0.5);
    const double p = std::sqrt(px * px + py * py + pz * pz), e = std::sqrt(am * am + p * p);
    g.set(++g.np, code, e - am, p, px / p, py / p, pz / p, 1.0);
    b.eintr += e, b.pxintr += px, b.pyintr += py, b.pzintr += pz;
    b.ibintr += 1, b.icintr += part.ich(code);
    code == 1 ? ++r.igreyp : ++r.igreyn;
    const int n = ++c.npclsc;
    c.kclscn(n) = m, c.kp2cls(m) = n, c.iclscn(n) = 0, c.jclscn(n) = 2, c.kpclsc(n) = code;
    c.pxclsc(n) = px, c.pyclsc(n) = py, c.pzclsc(n) = pz, c.eclscn(n) = e;
    c.xclscn(n) = 5 * (flrndm() - 0.5), c.yclscn(n) = 5 * (flrndm() - 0.5),
    c.zclscn(n) = 5 * (flrndm() - 0.5);
    c.aclscn(n) = c.aclstk(m) = 1 + 3 * flrndm();
  }
  r.ibres = 209 - 50;
  r.icres = 83 - 25;
  r.amnres = r.ibres * 0.9312389069362119;
  r.eres = r.amnres + 0.05;
  r.pxres = r.pyres = r.pzres = r.ptres = r.ptres2 = 0;
  b.ettot = b.eintr + r.eres;
  b.pxttot = b.pxintr, b.pyttot = b.pyintr, b.pzttot = b.pzintr;
  c.nsclsc = 1;
  nucgii.nexpem(2) = g.np;
  currpt.iptcur = 2;
  currpt.ichcur = r.icres;
}

void run(benchmark::State& state, double spread) {
  for (auto _ : state) {
    state.PauseTiming();
    fill(spread);
    state.ResumeTiming();
    clscst(1.0, false);
    benchmark::DoNotOptimize(genstk.np);
  }
}

void BM_ClscstFiftyCandidates(benchmark::State& state) { run(state, 0.8); }
void BM_ClscstFiftyCloseCandidates(benchmark::State& state) { run(state, 0.35); }
BENCHMARK(BM_ClscstFiftyCandidates)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClscstFiftyCloseCandidates)->Unit(benchmark::kMicrosecond);

} // namespace
