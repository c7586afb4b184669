// Cost of the formation-zone cascade of one proton-lead event of the dual-parton-model
// generator at 20 GeV: a record of the 208 target nucleons at their sampled positions (five of
// them wounded) and 40 hadrons produced along the proton's path, followed generation after
// generation through the target.  The counter "hadrons" is the number of hadrons the driver
// followed per event (its time divided by it is the cost per followed hadron).
#include <benchmark/benchmark.h>

#include <cmath>

#include "dpm/dpm_init.hpp"
#include "dpm/dpm_setup.hpp"
#include "dpm/event_record.hpp"
#include "dpm/event_stages.hpp"
#include "dpm/kinematics.hpp"
#include "dpm/lowenergy.hpp"
#include "numerics/random.hpp"
#include "particles/particles.hpp"
#include "records/dtchai.hpp"
#include "records/dtevt.hpp"
#include "records/dtglcp.hpp"
#include "records/dtpart.hpp"
#include "records/dtprta.hpp"
#include "records/dtqvza.hpp"
#include "stringfrag/stringfrag.hpp"
#include "support/nuclear_data.hpp"

namespace {

using namespace voran;

constexpr double kFm = 1e-12; // fm in mm

void place(int n, double x, double y, double z) {
  dtevt1.vhkk(1, n) = x * kFm;
  dtevt1.vhkk(2, n) = y * kFm;
  dtevt1.vhkk(3, n) = z * kFm;
}

// A p-Pb record: the projectile, 208 nucleons uniformly in a sphere of 6.6 fm (the first five
// wounded), 40 hadrons (pions, kaons, nucleons) in the c.m. frame with positions on the path.
void proton_lead_record() {
  dtevt1.nhkk = 0;
  dt_evtini();
  dt_evtput(11, 2212, 0, 0, 0, 0, 0, dtpart.aam(1), 0, 0, 0);
  for (int k = 0; k < 208; ++k) {
    double x, y, z;
    do {
      x = 13.2 * (dt_rndm(0.0) - 0.5);
      y = 13.2 * (dt_rndm(0.0) - 0.5);
      z = 13.2 * (dt_rndm(0.0) - 0.5);
    } while (x * x + y * y + z * z > 6.6 * 6.6);
    const int pdg = k % 5 < 2 ? 2212 : 2112;
    dt_evtput(k < 5 ? 12 : 14, pdg, 0, 0, 0, 0, 0, dtpart.aam(idt_icihad(pdg)), 0, 0, 0);
    place(dtevt1.nhkk, x, y, z);
  }
  dtevt2.npoint(1) = dtevt1.nhkk + 1;
  dtevt2.npoint(4) = dtevt1.nhkk + 1;
  const int kinds[8] = {211, -211, 111, 211, -211, 321, 2212, 2112};
  for (int k = 0; k < 40; ++k) {
    const int pdg = kinds[k % 8];
    const int id = idt_icihad(pdg);
    const double m = dtpart.aam(id);
    // Transverse momenta about 0.35 GeV/c, rapidities over the c.m. range.
    const double pt = 0.35 * std::sqrt(-std::log(dt_rndm(0.0) + 1e-12));
    const double phi = 6.283185307179586 * dt_rndm(0.0);
    const double y = 3.0 * (2.0 * dt_rndm(0.0) - 1.0);
    const double mt = std::sqrt(pt * pt + m * m);
    dt_evtput(1, pdg, 0, 0, pt * std::cos(phi), pt * std::sin(phi), mt * std::sinh(y),
              mt * std::cosh(y), 0, 0, 0);
    place(dtevt1.nhkk, 0.8, 0.3, 13.2 * (dt_rndm(0.0) - 0.5));
  }
}

void BM_DpmCascadeProtonLead(benchmark::State& state) {
  test::load_nuclear_data();
  reset_particle_tables();
  derive_particle_properties();
  fl64in(4711, 12345, 0, 0);
  double epn = 0.0, ppn = 0.0;
  dt_defaul(epn, ppn);
  dt_dhadde();
  dt_dchant();
  dt_dchanh();
  double e = 20.0, p = 0.0, ecm = 0.0;
  dt_ltini(1, 1, e, p, ecm, 1);
  dtprta.ip = 1;
  dtprta.ipz = 1;
  dtprta.it = 208;
  dtprta.itz = 82;
  dtprta.ijproj = dtprta.ijtarg = 1;
  dtglcp.rtarg = 6.6;
  dtglcp.rproj = 0.0;
  dtglcp.bimpac = 0.0;
  dtqvza.lpri = 0;
  dtevno.nevent = 2;
  double followed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    proton_lead_record();
    state.ResumeTiming();
    bool lfzc = false;
    int irej = 0;
    dt_fozoca(lfzc, irej);
    benchmark::DoNotOptimize(irej);
    state.PauseTiming();
    // Every final hadron of generation below the limit was offered to the step.
    for (int i = dtevt2.npoint(4); i <= dtevt1.nhkk; ++i)
      if (dtevt1.isthkk(i) != 15 && dtevt1.isthkk(i) != 16 && dtevt2.idch(i) < dtfoti.ktauge)
        followed += 1;
    state.ResumeTiming();
  }
  state.counters["hadrons"] = benchmark::Counter(followed, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DpmCascadeProtonLead)->Unit(benchmark::kMicrosecond);

} // namespace
