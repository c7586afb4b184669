// Cost of moving a cascade particle to its next interaction: one nwisel selection of a 0.2 GeV
// proton and a 0.2 GeV pi+ started at a random point inside lead-208 in a random direction
// (smearing, orbit, stepping to the collision or the exit, partner, struck nucleon and
// acceptance; the time per iteration is the time per selection; counters: shares that collided
// and that left the nucleus), one rstsel capture of a
// negative pion at rest on lead-208, and one Glauber stage of a 5 GeV/c proton whose first
// collision in lead-208 is inelastic (walk, placement of the struck nucleons, momentum sharing
// and hand-over).  The tables are the build's data directory's.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

#include "cascade/cascade_pool.hpp"
#include "cascade/entry.hpp"
#include "cascade/entry_services.hpp"
#include "cascade/entry_standins.hpp"
#include "cascade/next_interaction.hpp"
#include "hadronic/generator_cards.hpp"
#include "hadronic/hadron_nucleon.hpp"
#include "nuclear/isotope_tabulation.hpp"
#include "numerics/random.hpp"
#include "particles/particles.hpp"
#include "records/blnkcm.hpp"
#include "records/chnglb.hpp"
#include "records/currpt.hpp"
#include "records/incpot.hpp"
#include "records/ncsfta.hpp"
#include "records/nucdat.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucgii.hpp"
#include "records/nuclev.hpp"
#include "records/nucpot.hpp"
#include "records/nucsft.hpp"
#include "records/nucsfx.hpp"
#include "records/parnuc.hpp"
#include "records/part.hpp"
#include "records/pnldcm.hpp"
#include "records/resnuc.hpp"
#include "records/rm64cm.hpp"
#include "records/tmplev.hpp"
#include "records/tmpnuc.hpp"
#include "result_hash.hpp"
#include "runtime/io.hpp"

#include "support/cascade_nuclei.hpp"

namespace {

using namespace voran;

// Checksum of the state a selection leaves: every word of the records it writes and the count
// of random numbers drawn.  A change that keeps the results must keep it.  Taken and printed
// for the fixed-count cases only (hashing the records costs more than a selection).
struct Checksum {
  explicit Checksum(const benchmark::State& st) : on(st.max_iterations == 2000) {}
  bool on;
  voran::bench::ResultHash hash;
  void state() {
    if (!on) return;
    hash.record(nucge2), hash.record(nucge3), hash.record(nucgeo), hash.record(resnuc);
    hash.record(nucflg), hash.record(nucpot), hash.record(nucsfx), hash.record(parnuc);
    hash.record(nuclev), hash.record(tmpnuc), hash.record(tmplev), hash.record(chnglb);
    hash.record(rm64cm.ntot);
  }
  void report(const char* what) const {
    if (on)
      std::fprintf(stderr, "%s checksum %016llx\n", what, static_cast<unsigned long long>(hash.h));
  }
};

void setup() {
  static bool done = false;
  if (done) return;
  done = true;
  reset_particle_tables();
  derive_particle_properties();
  test::start_nuclear_models();
  // The nucleon masses of the nuclear data, as the cascade fixtures set them.
  nucdat.amnucl(1) = 0.93827231;
  nucdat.amnucl(2) = 0.93956563;
  for (int k = 1; k <= 2; ++k) nucdat.amnusq(k) = nucdat.amnucl(k) * nucdat.amnucl(k);
  rt::open_unit(iounit::lunerr,
                {.file = "/tmp/voran_next_interaction_bench.err", .status = rt::Status::Replace});
  const int ia[] = {208}, iz[] = {82}, ii[] = {1};
  bool lrdhlp = false;
  addrcm.kblnkl = 2000;
  addrcm.kisbgn = addrcm.kislst = 0;
  wstoap(1, ia, iz, ii, false, lrdhlp, true, -15);
  ncsfta.icriso(2) = 1;
  resnuc.ibtar = 208;
  resnuc.ichtar = 82;
  pnldcm.ibtold = 0;
  nucflg.lpnprj() = true;
  nucflg.lftcur = true;
  bool lblwbr = false;
  bimsel(0, 0, 0, 1, false, lblwbr);
  for (int k = 1; k <= 2; ++k) nucgeo.bnenrg(k, 2) = nucsft.bnvpsf(k, 2);
  nucgeo.bnenrg(3, 2) = 0.5 * (nucsft.bnvpsf(1, 2) + nucsft.bnvpsf(2, 2));
  currpt.iptcur = 2;
  nuclev.rusnuc(1, 2) = nuclev.rusnuc(2, 2) = nucgeo.radtot(2);
  nuclev.nacnuc(1, 2) = 82;
  nuclev.nacnuc(2, 2) = 126;
}

void selection(benchmark::State& state, int kp) {
  setup();
  // Each case draws its own sequence, whichever cases ran before it.
  fl64in(67011, kp, 0, 0);
  const double eke = 0.2, m = part.am(kp);
  const double rmax = 0.9 * nucgeo.radtot(2);
  long collided = 0, left = 0, n = 0;
  auto& p = parnuc;
  Checksum sum(state);
  for (auto _ : state) {
    state.PauseTiming();
    if (n > 0) sum.state();
    double u, v, w, x, y, z;
    raco(u, v, w);
    raco(x, y, z);
    const double r = rmax * std::cbrt(flrndm());
    const double pm = std::sqrt(eke * (eke + 2 * m));
    p.kpnucl(1) = kp;
    p.xstnuc(1) = r * x, p.ystnuc(1) = r * y, p.zstnuc(1) = r * z, p.rstnuc(1) = r;
    int k = 1;
    while (k <= ncsfta.mcsfbn(2) && r >= pool_double(ncsfta.isfrat(2) + k)) ++k;
    p.isfnuc(1) = k;
    p.pnucl(1) = pm, p.pxnucl(1) = pm * u, p.pynucl(1) = pm * v, p.pznucl(1) = pm * w;
    p.ennuc(1) = eke + m;
    p.agenuc(1) = p.freepa(1) = p.taufpa(1) = 0;
    p.crrpap(1) = p.crrpan(1) = 100;
    // The particle's wells as the entry leaves them for a fresh particle (the tabulation leaves
    // bndnuc at -1e30, which puts the potential table at -1e30).
    p.bstnuc(1) = nucge3.bndpot = nucge3.bndnuc = nucgeo.bnenrg(kp == 1 ? 1 : 3, 2);
    nucge3.kprin = kp;
    nucge2.ekecon = eke;
    nucge2.pnucco = pm;
    // A fresh level occupation, as each interaction starts with one (else the levels run out).
    nclvin();
    nucpot.radeff = nucgeo.radtot(2);
    auto& f = nucflg;
    f.lelstc = f.llpsct = f.lchexc = f.linels = f.lstexc = f.lannhl = false;
    f.labrst = f.labsrp = f.labsth = f.lrsdcy = false;
    state.ResumeTiming();
    bool ltrppd = false;
    nwisel(1, false, ltrppd, 0.0);
    ++n;
    if (!ltrppd && nucge2.bimpct <= nucpot.radeff && nucgeo.ntargt(2) >= 0) ++collided;
    if (!ltrppd && nucge2.bimpct > nucpot.radeff) ++left;
    benchmark::DoNotOptimize(nucgeo.ntargt(2));
  }
  sum.state();
  sum.report(kp == 1 ? "nwisel p" : "nwisel pi+");
  state.counters["collided"] = n > 0 ? double(collided) / n : 0.0;
  state.counters["left"] = n > 0 ? double(left) / n : 0.0;
}
void BM_nwisel_p_Pb208(benchmark::State& s) { selection(s, 1); }
void BM_nwisel_pip_Pb208(benchmark::State& s) { selection(s, 13); }
BENCHMARK(BM_nwisel_p_Pb208)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_nwisel_pip_Pb208)->Unit(benchmark::kMicrosecond);
// Fixed counts for instruction counts under callgrind (the same selections each run).
BENCHMARK(BM_nwisel_p_Pb208)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_nwisel_pip_Pb208)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// One capture of a negative pion at rest on lead-208: the radial tables and the draw, each on a
// fresh level occupation (not timed); counter: share of captures on one proton (0.0374 for
// lead-208).
void BM_rstsel_pim_Pb208(benchmark::State& state) {
  setup();
  fl64in(67012, 14, 0, 0);
  long one = 0, n = 0;
  Checksum sum(state);
  for (auto _ : state) {
    state.PauseTiming();
    if (n > 0) sum.state();
    auto& f = nucflg;
    f.labrst = f.lstexc = f.lannhl = f.lprabs = f.lnusct = f.lncdcy = false;
    nucge3.kprin = 14;
    nucge2.ekecon = nucge2.pnucco = 0;
    nclvin();
    state.ResumeTiming();
    rstsel(14);
    one += nucgeo.ntargt(2) == 1;
    ++n;
    benchmark::DoNotOptimize(nucgeo.ntargt(2));
  }
  sum.state();
  sum.report("rstsel");
  state.counters["one"] = n > 0 ? double(one) / n : 0.0;
}
BENCHMARK(BM_rstsel_pim_Pb208)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_rstsel_pim_Pb208)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// One Glauber stage of a 5 GeV/c proton on lead-208 from the state its inelastic first
// collision left (the entry is not timed); counters: collision points sampled and kept.
void BM_stglau_p5_Pb208(benchmark::State& state) {
  setup();
  // The entry drawn decides how far the walk goes, so its sequence is fixed.
  fl64in(67013, 1, 0, 0);
  heegdf();
  hdrini();
  chnini();
  const double m = part.am(1), p = 5.0, eke = std::sqrt(p * p + m * m) - m;
  auto& f = nucflg;
  // Formation-time tracking goes with the Glauber stage (a capture at rest switches it off).
  f.lftcur = true;
  bool lblwbr = false;
  for (int i = 0; i < 100000 && !f.linels; ++i) {
    f.lelstc = f.llpsct = f.lchexc = f.linels = f.lstexc = f.lannhl = false;
    f.labrst = f.labsrp = f.labsth = f.lnusct = f.lncdcy = f.lrsdcy = false;
    nclvin();
    nucgii.nuscin(2) = 0;
    nucge3.kprin = 1;
    nucge2.ekecon = eke;
    nucge2.pnucco = p;
    bimsel(1, 0, 0, 1, false, lblwbr);
  }
  if (!f.linels) {
    state.SkipWithError("no inelastic first collision");
    return;
  }
  // The state the stage starts from.
  const Nucge2 g2 = nucge2;
  const Nucge3 g3 = nucge3;
  const Resnuc r0 = resnuc;
  const auto& g = nucgeo;
  const int k1 = g.knucij(1, 2), is1 = g.isftaj(1, 2);
  const double n1[] = {g.ximpcj(1, 2), g.yimpcj(1, 2),      g.zimpcj(1, 2),     g.rimpcj(1, 2),
                       g.rhoimj(1, 2), g.rhoncj(1, 1, 2),   g.rhoncj(2, 1, 2),  g.pnfrmj(1, 2),
                       g.ekferj(1, 2), g.ekfexj(1, 2),      g.pxferj(1, 2),     g.pyferj(1, 2),
                       g.pzferj(1, 2), nucpot.efabun(1, 2), tmplev.radscb(1, 2)};
  const int l1[] = {nuclev.iprnuc(1, 2), nuclev.jprnuc(1, 2), tmplev.nmshll(1, 2)};
  const double sgunfl[2] = {0.1 * g3.sigmpr(3), 0.1 * g3.sigmnu(3)};
  double b[6];
  const double l0 = gllngt(1, p, b[0], b[1], b[2], b[3], b[4], b[5]);
  long sampled = 0, kept = 0, n = 0;
  Checksum sum(state);
  for (auto _ : state) {
    state.PauseTiming();
    if (n > 0) sum.state();
    nucge2 = g2, nucge3 = g3, resnuc = r0;
    auto& w = nucgeo;
    w.ntargt(2) = 1;
    nuclev.nprnuc(2) = 1;
    w.knucij(1, 2) = k1, w.isftaj(1, 2) = is1;
    w.ximpcj(1, 2) = n1[0], w.yimpcj(1, 2) = n1[1], w.zimpcj(1, 2) = n1[2], w.rimpcj(1, 2) = n1[3];
    w.rhoimj(1, 2) = n1[4], w.rhoncj(1, 1, 2) = n1[5], w.rhoncj(2, 1, 2) = n1[6];
    w.pnfrmj(1, 2) = n1[7], w.ekferj(1, 2) = n1[8], w.ekfexj(1, 2) = n1[9];
    w.pxferj(1, 2) = n1[10], w.pyferj(1, 2) = n1[11], w.pzferj(1, 2) = n1[12];
    nucpot.efabun(1, 2) = n1[13], tmplev.radscb(1, 2) = n1[14];
    nuclev.iprnuc(1, 2) = l1[0], nuclev.jprnuc(1, 2) = l1[1], tmplev.nmshll(1, 2) = l1[2];
    double l = l0;
    state.ResumeTiming();
    stglau(1, eke, p, l, b[0], b[3], sgunfl, g3.isfcol);
    sampled += chnglb.nse0pr;
    kept += chnglb.nhttrg;
    ++n;
    benchmark::DoNotOptimize(chnglb.nhttrg);
  }
  sum.state();
  sum.report("stglau");
  state.counters["sampled"] = n > 0 ? double(sampled) / n : 0.0;
  state.counters["kept"] = n > 0 ? double(kept) / n : 0.0;
}
BENCHMARK(BM_stglau_p5_Pb208)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_stglau_p5_Pb208)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// The cost of pausing and resuming the timer around the set-up of one iteration, included in
// the times per iteration above.
void BM_pause_overhead(benchmark::State& state) {
  long n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++n;
    state.ResumeTiming();
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_pause_overhead);

} // namespace
