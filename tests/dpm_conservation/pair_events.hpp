// Events of one projectile-target pair through the dual-parton-model generator's hadronic event
// step, for the run checks: the frames and Glauber tables of the pair, then one
// event at a time (nuclear potentials, nucleon configuration, dt_kkevnt). Needs a run's START
// state with the generator set up.
#pragma once
#include "dpm/dpm_events.hpp"
#include "dpm/dpm_setup.hpp"
#include "dpm/event_record.hpp"
#include "dpm/event_stages.hpp"
#include "dpm/glauber.hpp"
#include "dpm/glauber_event.hpp"
#include "dpm/kinematics.hpp"
#include "records/dtevt.hpp"
#include "records/dtflg1.hpp"
#include "records/dtglcp.hpp"
#include "records/dtglgp.hpp"
#include "records/dtglxs.hpp"
#include "records/dtltra.hpp"
#include "records/dtprta.hpp"

namespace voran::test {

struct DpmPair {
  int ap, zp, at, zt;
  double epn; // GeV per nucleon in the target rest frame
};

// mcgene 2: collisions and chain systems from the photon/hadron generator as strings; 1: every
// chain system of the generator's own, fragmented by the string package.
inline void dpm_pair_setup(const DpmPair& p, int mcgene) {
  dtmodl.mcgene = mcgene;
  dtglgp.ioglb = 0;
  dtglgp.jstatb = 200;
  dt_modb_forget();
  double e = p.epn, ppn = 0, ecm = 0;
  dt_ltini(1, 1, e, ppn, ecm, 1);
  dt_xsglau(p.ap, p.at, 1, 0.0, 0.0, dtltra.umo, 1, 1, -1);
  auto& pr = dtprta;
  pr.ip = p.ap;
  pr.ipz = p.zp;
  pr.it = p.at;
  pr.itz = p.zt;
  pr.ijproj = pr.ibproj = 1;
  pr.ijtarg = pr.ibtarg = 1;
  dtflg1.lemcck = true;
  dtglcp = Dtglcp();
}

// One event numbered ev of the pair set up last; the rejection flag of dt_kkevnt.
inline int dpm_pair_event(const DpmPair& p, int ev) {
  dtevno.nevent = ev + 2;
  int nloop = 0;
  dt_nclpot(p.zp, p.ap, p.zt, p.at, 0.0, 0.0, 0);
  dt_resncl(p.epn, nloop, 1);
  int irej = 0;
  dt_kkevnt(-1, irej);
  return irej;
}

} // namespace voran::test
