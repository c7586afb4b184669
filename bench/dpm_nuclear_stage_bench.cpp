// Cost of the nuclear stage of one carbon-lead event of the dual-parton-model generator at
// 20 GeV per nucleon inside the transport: the wounded-nucleon scan, the potential corrections
// of the final particles and the final configuration of both residues, on a record of 220
// nucleons and 60 produced hadrons.
#include <benchmark/benchmark.h>

#include <cmath>

#include "dpm/dpm_init.hpp"
#include "dpm/dpm_setup.hpp"
#include "dpm/event_record.hpp"
#include "dpm/event_stages.hpp"
#include "dpm/kinematics.hpp"
#include "numerics/random.hpp"
#include "particles/particles.hpp"
#include "records/dtchai.hpp"
#include "records/dtevt.hpp"
#include "records/dtflg1.hpp"
#include "records/dtpart.hpp"
#include "records/dtprta.hpp"
#include "records/parevt.hpp"
#include "stringfrag/stringfrag.hpp"
#include "support/nuclear_data.hpp"

namespace {

using namespace voran;

void put_rest(int ist, int pdg, int side, double px, double py, double pz) {
  const int id = idt_icihad(pdg);
  const double m = dtpart.aam(id);
  const double e = std::sqrt(px * px + py * py + pz * pz + m * m);
  if (ist != 1) {
    dt_evtput(ist, pdg, 0, 0, px, py, pz, e, 0, 0, 0);
    return;
  }
  double qx, qy, qz, qe;
  dt_ltrans(px, py, pz, e, qx, qy, qz, qe, id, side + 1);
  dt_evtput(ist, pdg, 0, 0, qx, qy, qz, qe, 0, 0, 0);
}

void carbon_lead_record(int& nloop) {
  dtevt1.nhkk = 0;
  dt_evtini();
  dt_nclpot(6, 12, 82, 208, 0.0, 0.0, 0);
  dt_resncl(20.0, nloop, 1);
  for (int k = 0; k < 12; ++k) put_rest(k < 3 ? 11 : 13, k % 2 == 0 ? 2212 : 2112, 1, 0, 0, 0);
  for (int k = 0; k < 208; ++k) put_rest(k < 7 ? 12 : 14, k < 82 ? 2212 : 2112, 2, 0, 0, 0);
  dtevt2.npoint(1) = dtevt1.nhkk + 1;
  dtevt2.npoint(4) = dtevt1.nhkk + 1;
  const int kinds[6] = {211, -211, 111, 2212, 2112, 3122};
  for (int k = 0; k < 60; ++k) {
    const double scale = k % 3 == 0 ? 0.05 : 0.6;
    put_rest(1, kinds[k % 6], 1 + k % 2, scale * (dt_rndm(0.0) - 0.5), scale * (dt_rndm(0.0) - 0.5),
             scale * (dt_rndm(0.0) - 0.5));
    dtevt2.nobam(dtevt1.nhkk) = k % 4;
  }
}

void BM_DpmNuclearStageCarbonLead(benchmark::State& state) {
  test::load_nuclear_data();
  reset_particle_tables();
  derive_particle_properties();
  fl64in(4711, 12345, 0, 0);
  double epn = 0.0, ppn = 0.0;
  dt_defaul(epn, ppn);
  double e = 20.0, p = 0.0, ecm = 0.0;
  dt_ltini(1, 1, e, p, ecm, 1);
  dtprta.ip = 12;
  dtprta.ipz = 6;
  dtprta.it = 208;
  dtprta.itz = 82;
  dtprta.ijproj = dtprta.ijtarg = 1;
  dtflg1.itrspt = 1;
  parevt.levprt = true;
  dtimpa.icentr = 0;
  dtevno.nevent = 2;
  for (auto _ : state) {
    state.PauseTiming();
    int nloop = 0;
    carbon_lead_record(nloop);
    state.ResumeTiming();
    dt_scn4ba();
    int irej = 0;
    do {
      dt_resncl(20.0, nloop, 2);
      dt_ficonf(1, 12, 6, 208, 82, nloop, irej);
    } while (irej == 2 && nloop < 5);
    benchmark::DoNotOptimize(irej);
  }
}
BENCHMARK(BM_DpmNuclearStageCarbonLead)->Unit(benchmark::kMicrosecond);

} // namespace
