// Writer and reset of the dual-parton-model generator's event record.
#include "dpm/event_record.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "dpm/event_stages.hpp"
#include "dpm/kinematics.hpp"
#include "numerics/flabrt.hpp"
#include "records/dtevt.hpp"
#include "records/dtltra.hpp"
#include "records/dtqvza.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

// Kind of a chain from the identities of its two end partons: quarks have codes below 100,
// diquarks above.
int chain_kind(int id1, int id2) {
  const int a1 = std::abs(id1), a2 = std::abs(id2);
  if (a1 < 100 && a2 < 100) return 3;
  if (a1 < 100 && a2 > 100) return 4;
  if (a1 > 100 && a2 > 100) return 5;
  if (a1 > 100 && a2 < 100) return 6;
  return 0;
}

// Time-like component of a chain's position: its longitudinal position over a velocity of the
// frames; a frame at rest (zero velocity) contributes nothing.
double over(double z, double v) { return v != 0.0 ? z / v : 0.0; }

} // namespace

void dt_evtput(int ist, int id, int m1, int m2, double px, double py, double pz, double e, int idr,
               int idxr, int idc) {
  Dtevt1& r = dtevt1;
  Dtevt2& r2 = dtevt2;
  if (r.nhkk >= nmxhkk) {
    if (dtqvza.lpri > 4)
      rt::write(dtqvza.lout, "(1X,A,I7,A)", "EVTPUT: NHKK exeeds NMXHKK = ", nmxhkk,
                "! program execution stopped..");
    flabrt("DT_EVTPUT", "EVENT RECORD DTEVT1 FULL");
  }
  const int n = r.nhkk + 1;
  const int mo1 = m1 < 0 ? n + m1 : m1;
  const int mo2 = m2 < 0 ? n + m2 : m2;
  // A relative mother reaching before entry 1, or one beyond the record, would address rows
  // that do not exist.
  if (mo1 < 0 || mo2 < 0 || mo1 > nmxhkk || mo2 > nmxhkk)
    flabrt("DT_EVTPUT", "MOTHER OUTSIDE THE EVENT RECORD DTEVT1");
  r.nhkk = n;
  r.isthkk(n) = ist;
  r.idhkk(n) = id;
  r.jmohkk(1, n) = mo1;
  r.jmohkk(2, n) = mo2;
  r.jdahkk(1, n) = 0;
  r.jdahkk(2, n) = 0;
  r2.idres(n) = idr;
  r2.idxres(n) = idxr;
  r2.idch(n) = idc;
  r2.nobam(n) = id == 88888 && mo1 > 0 && mo2 > 0 ? chain_kind(r.idhkk(mo1), r.idhkk(mo2)) : 0;
  r2.idbam(n) = idt_icihad(id);
  // The first daughter stays; the second slot follows the latest one.
  for (const int mo : {mo1, mo2}) {
    if (mo <= 0) continue;
    if (r.jdahkk(1, mo) == 0)
      r.jdahkk(1, mo) = n;
    else
      r.jdahkk(2, mo) = n;
  }
  r.phkk(1, n) = px;
  r.phkk(2, n) = py;
  r.phkk(3, n) = pz;
  r.phkk(4, n) = e;
  const double p = std::sqrt(px * px + py * py + pz * pz);
  if (id >= 22 && id <= 24) {
    // Photons and weak bosons keep the sign of their virtuality: a space-like one gets a
    // negative mass.
    const double m2v = e * e - p * p;
    r.phkk(5, n) = std::copysign(std::sqrt(std::abs(m2v)), m2v);
  } else {
    r.phkk(5, n) = std::sqrt(std::abs((e - p) * (e + p)));
  }
  const int kind = id / 10000;
  if ((kind == 7 || kind == 8) && id != 80000) {
    // Chains and imported strings: the first position from the second end, the second from the
    // first end, with the times at which the ends pass through them.
    const double z1v = mo1 > 0 ? r.vhkk(3, mo1) : 0.0, z2v = mo2 > 0 ? r.vhkk(3, mo2) : 0.0;
    const double z1w = mo1 > 0 ? r.whkk(3, mo1) : 0.0, z2w = mo2 > 0 ? r.whkk(3, mo2) : 0.0;
    for (int k = 1; k <= 3; ++k) {
      r.vhkk(k, n) = mo2 > 0 ? r.vhkk(k, mo2) : 0.0;
      r.whkk(k, n) = mo1 > 0 ? r.whkk(k, mo1) : 0.0;
    }
    r.vhkk(4, n) = over(z2v, dtltra.blab) - over(z1v, dtltra.bglab);
    r.whkk(4, n) = over(z2w, dtltra.bglab) - over(z1w, dtltra.blab);
  } else if (mo1 > 0) {
    for (int k = 1; k <= 4; ++k) {
      r.vhkk(k, n) = r.vhkk(k, mo1);
      r.whkk(k, n) = r.whkk(k, mo1);
    }
  } else {
    for (int k = 1; k <= 4; ++k) {
      r.vhkk(k, n) = 0.0;
      r.whkk(k, n) = 0.0;
    }
  }
}

void dt_evtini() {
  Dtevt1& r = dtevt1;
  Dtevt2& r2 = dtevt2;
  const int nclear = dtevno.nevent == 1 ? nmxhkk : std::min(r.nhkk, nmxhkk);
  r.nhkk = 0;
  r.nevhkk = dtevno.nevent;
  for (int i = 1; i <= nclear; ++i) {
    r.isthkk(i) = 0;
    r.idhkk(i) = 0;
    r2.idres(i) = 0;
    r2.idxres(i) = 0;
    r2.nobam(i) = 0;
    r2.idch(i) = 0;
    for (int k = 1; k <= 2; ++k) {
      r.jmohkk(k, i) = 0;
      r.jdahkk(k, i) = 0;
      r2.ihist(k, i) = 0;
    }
    for (int k = 1; k <= 5; ++k) r.phkk(k, i) = 0.0;
    for (int k = 1; k <= 4; ++k) {
      r.vhkk(k, i) = 0.0;
      r.whkk(k, i) = 0.0;
    }
  }
  for (int k = 1; k <= 10; ++k) r2.npoint(k) = 0;
  dt_chasta(-1);
}

} // namespace voran
