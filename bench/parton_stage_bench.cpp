// Cost of the parton stage of one central lead-on-lead event at 100 GeV per nucleon: flavours,
// x fractions, sea diquarks and chain pairs of every wounded nucleon (dt_splptn) and the
// chain-end partons in the event record (dt_getptn). The collision list comes from nucleon
// configurations of both nuclei at impact parameter 0 with a black-disc nucleon-nucleon
// profile of 30 mb, so that it has the size of a central Glauber event (about 1100 collisions).
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "dpm/event_record.hpp"
#include "dpm/glauber.hpp"
#include "dpm/partons.hpp"
#include "numerics/random.hpp"
#include "particles/particles.hpp"
#include "records/dtevt.hpp"
#include "records/dtglcp.hpp"
#include "records/dtglif.hpp"
#include "records/dtltra.hpp"
#include "records/dtpart.hpp"
#include "records/dtprta.hpp"

namespace {

using namespace voran;

int central_lead_collisions(std::vector<double>& pc, std::vector<double>& tc) {
  const double r = dt_rnclus(208), d2 = 3.0 / std::numbers::pi; // 30 mb = 3 fm^2
  dt_conucl(pc.data(), 208, r, 1);
  dt_conucl(tc.data(), 208, r, 1);
  dtglif = Dtglif();
  int nn = 0;
  for (int i = 1; i <= 208; ++i)
    for (int j = 1; j <= 208; ++j) {
      const double dx = pc[3 * (i - 1)] - tc[3 * (j - 1)];
      const double dy = pc[3 * (i - 1) + 1] - tc[3 * (j - 1) + 1];
      if (dx * dx + dy * dy >= d2 || nn >= 5460) continue;
      ++nn;
      dtglif.inter1(nn) = i;
      dtglif.inter2(nn) = j;
      ++dtglif.jssh(i);
      ++dtglif.jtsh(j);
    }
  return nn;
}

// Nucleon entries and their copies in the nucleon-nucleon c.m. frame.
void nucleons(std::vector<double>& pc, std::vector<double>& tc) {
  dt_evtini();
  dt_ininuc(1, 208, 82, pc.data(), dtglif.jssh.data(), 1);
  dt_ininuc(1, 208, 82, tc.data(), dtglif.jtsh.data(), 2);
}
void cm_copies(double ecm) {
  const int last = dtevt1.nhkk;
  for (int i = 1; i <= last; ++i) {
    const int st = dtevt1.isthkk(i);
    if (st != 11 && st != 12) continue;
    const double m = dtpart.aam(dtevt2.idbam(i)), e = 0.5 * ecm;
    const double pz = std::sqrt(e * e - m * m) * (st == 11 ? 1 : -1);
    dt_evtput(st - 2, dtevt1.idhkk(i), i, 0, 0.0, 0.0, pz, e, 0, 0, 0);
  }
}

void BM_PartonStagePb208Pb208(benchmark::State& state) {
  reset_particle_tables();
  derive_particle_properties();
  fl64in(4711, 12345, 0, 0);
  dtevno.nevent = 2;
  dtprta.ip = dtprta.it = 208;
  dtprta.ipz = dtprta.itz = 82;
  dtprta.ijproj = dtprta.ibproj = 1;
  const double ecm = std::sqrt(2 * 0.938 * (100.0 + 0.938));
  dtltra.umo = ecm;
  std::vector<double> pc(3 * 260), tc(3 * 260);
  const int nn = central_lead_collisions(pc, tc);
  int ncsy = 0;
  for (auto _ : state) {
    state.PauseTiming();
    nucleons(pc, tc);
    state.ResumeTiming();
    dt_splptn(nn);
    state.PauseTiming();
    cm_copies(ecm);
    state.ResumeTiming();
    int irej = 0;
    dt_getptn(208, nn, ncsy, irej);
  }
  state.counters["collisions"] = nn;
  state.counters["chain_systems"] = ncsy;
}
BENCHMARK(BM_PartonStagePb208Pb208)->Unit(benchmark::kMicrosecond);

} // namespace
