// The event of a neutrino projectile: the struck target nucleon, the quasi-elastic or Delta
// final state of the neutrino channels, its particles copied into the event record, nucleons
// too slow to leave the nucleus marked, and the products taken into the nucleon-nucleon c.m.
// frame.
#include "dpm/dpm_init.hpp"
#include "dpm/event_record.hpp"
#include "dpm/event_stages.hpp"
#include "dpm/kinematics.hpp"
#include "dpm/neutrino.hpp"
#include "records/dtchai.hpp"
#include "records/dtevt.hpp"
#include "records/dtflg1.hpp"
#include "records/dtltra.hpp"
#include "records/dtnpot.hpp"
#include "records/dtprta.hpp"
#include "records/pyjets.hpp"
#include "runtime/stop.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

void dt_eventd(int& irej) {
  static bool first = true;
  irej = 0;
  if (first) {
    dt_mass_ini();
    first = false;
  }
  dt_initjs(0);
  auto& e1 = dtevt1;

  // The struck nucleon: drawn by the target's proton share for the Delta channels, fixed by
  // charge conservation for the quasi-elastic one.
  int ltarg = 0;
  if (qneuto.neudec > 9) {
    const double u = dt_rndm(0.0);
    ltarg = u <= static_cast<double>(dtprta.itz) / dtprta.it ? 1 : 2;
  } else {
    ltarg = (qneuto.neutyp % 2) == 1 ? 2 : 1;
  }
  const int code = ltarg == 1 ? 2212 : 2112;
  int inucl = 0;
  for (int i = 1; i <= e1.nhkk; ++i) {
    if (inucl == 0 && e1.idhkk(i) == code) {
      e1.isthkk(i) = 12;
      inucl = i;
    } else if (e1.isthkk(i) == 12) {
      e1.isthkk(i) = 14;
    }
  }
  if (inucl == 0) rt::stop_error(" EVENTD: interacting target nucleon not found! ");
  for (int j = 1; j <= 4; ++j) {
    e1.vhkk(j, 1) = e1.vhkk(j, inucl);
    e1.whkk(j, 1) = e1.whkk(j, inucl);
  }

  int jrej = 0;
  if (dtflg1.lemcck) {
    dt_evtemc(0.0, 0.0, dtltra.pproj, dtltra.eproj, 1, 0, jrej);
    dt_evtemc(e1.phkk(1, inucl), e1.phkk(2, inucl), e1.phkk(3, inucl), e1.phkk(4, inucl), 2, 0,
              jrej);
  }

  set_neutrino_channel_gave_up(false);
  double enu = dtltra.eproj;
  const double p21 = e1.phkk(1, inucl), p22 = e1.phkk(2, inucl), p23 = e1.phkk(3, inucl),
               p24 = e1.phkk(4, inucl), p25 = e1.phkk(5, inucl);
  if (qneuto.neudec <= 8)
    dt_qel_pol(enu, qneuto.neutyp, p21, p22, p23, p24, p25);
  else if (qneuto.neudec == 10)
    dt_gen_delta(enu, qneuto.neutyp, ltarg, 1, p21, p22, p23, p24, p25);
  else if (qneuto.neudec == 11)
    dt_gen_delta(enu, qneuto.neutyp, ltarg, 2, p21, p22, p23, p24, p25);
  else
    pyjets.n = 0; // no channel: nothing left over from an earlier event is copied
  // A channel that gave up leaves no final state (below threshold, or every final nucleon
  // Pauli-blocked): the driver generates the event anew rather than take its leftovers.
  if (neutrino_channel_gave_up()) {
    irej = 1;
    return;
  }

  const int first_new = e1.nhkk + 1;
  dtevt2.npoint(1) = first_new;
  dtevt2.npoint(4) = first_new;
  const int nlines = pyk(0, 1);
  for (int i = 4; i <= nlines; ++i) {
    if (pyjets.k(i, 1) != 1) continue;
    dt_evtput(1, pyjets.k(i, 2), 1, inucl, pyjets.p(i, 1), pyjets.p(i, 2), pyjets.p(i, 3),
              pyjets.p(i, 4), 0, 0, 0);
    const int n = e1.nhkk;
    const int idx = idt_icihad(e1.idhkk(n));
    if ((idx == 1 || idx == 8) && e1.phkk(4, n) - e1.phkk(5, n) <= dtnpot.epot(2, idx))
      e1.isthkk(n) = 16;
    for (int j = 1; j <= 4; ++j) {
      e1.vhkk(j, n) = e1.vhkk(j, inucl);
      e1.whkk(j, n) = e1.whkk(j, inucl);
    }
    if (dtflg1.lemcck)
      dt_evtemc(-e1.phkk(1, n), -e1.phkk(2, n), -e1.phkk(3, n), -e1.phkk(4, n), 2, 0, jrej);
  }
  if (dtflg1.lemcck) {
    dt_evtemc(0.0, 0.0, 0.0, 1.0e-5, -1, 778, jrej);
    if (jrej != 0) dt_evtout(4);
  }

  for (int i = first_new; i <= e1.nhkk; ++i) {
    if (e1.isthkk(i) != 1) continue;
    double pz = 0, ee = 0;
    dt_ltnuc(e1.phkk(3, i), e1.phkk(4, i), pz, ee, 3);
    e1.phkk(3, i) = pz;
    e1.phkk(4, i) = ee;
  }
}

} // namespace voran
