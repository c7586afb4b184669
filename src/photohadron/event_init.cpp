// Event initialisation: per-event counters and flags cleared, the event record rebuilt with the
// two incoming particles (and the beam particles that radiate photons), the collision kinematics,
// the cross sections at the current energy and virtualities, and the current cross section of
// the processes switched on.
#include <cmath>

#include "photohadron/cross_sections.hpp"
#include "photohadron/events.hpp"
#include "photohadron/photohadron.hpp"
#include "records/pocsec.hpp"
#include "records/podebg.hpp"
#include "records/poevt1.hpp"
#include "records/pofsrc.hpp"
#include "records/pogcms.hpp"
#include "records/poinou.hpp"
#include "records/pomdls.hpp"
#include "records/poprcs.hpp"
#include "records/porecu.hpp"
#include "records/postrg.hpp"
#include "records/powght.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {
struct EveiniState {
  int im[3] = {0, 0, 0}; // record positions of the beam-source particles (0: none)
  int ip = 1;            // particle combination: always the colliding pair
};
EveiniState ev;

// Appends a final-state entry with no second mother, history codes 0 (second one `ihis2`) and
// colour fields 0; returns its position.
int enter(int idpdg, int idbam, int mother, const double* p, int ihis2 = 0) {
  int isth = 1, jm2 = 0, ih1 = 0, ic1 = 0, ic2 = 0, ipos = 0;
  double px = p[0], py = p[1], pz = p[2], e = p[3];
  wkt_regpar(isth, idpdg, idbam, mother, jm2, px, py, pz, e, ih1, ihis2, ic1, ic2, ipos, 1);
  return ipos;
}

// Current cross section (mb) of the processes switched on for the collision.
double current_cross_section() {
  const auto& c = pocsec;
  auto on = [](int j) { return poprcs.ipron(j, 1) == 1; };
  double s = 0.0;
  if (pomdls.iswmdl(2) > 0) {
    const double sd1 = c.siglsd(1) + c.sighsd(1), sd2 = c.siglsd(2) + c.sighsd(2);
    const double dd = c.sigldd + c.sighdd;
    if (on(1)) s += c.sigtot - c.sigela - c.sigvm(0, 0) - c.sigcdf(0) - sd1 - sd2 - dd - c.sigdir;
    if (on(2)) s += c.sigela;
    if (on(3)) s += c.sigvm(0, 0);
    if (on(4)) s += c.sigcdf(0);
    if (on(5)) s += sd1;
    if (on(6)) s += sd2;
    if (on(7)) s += dd;
    if (on(8)) s += c.sigdir;
  } else {
    if (on(1)) s += c.sighar;
    if (on(8)) s += c.sigdir;
  }
  return s;
}
} // namespace

void wkt_eveini(int imode, const double* p1, const double* p2, int& ip1, int& ip2) {
  const int mode = imode < 0 ? 0 : (imode > 2 ? 2 : imode);
  const int lo = poinou.lo;
  const bool talk = poinou.lpri > 4;
  auto& d = podebg;
  const auto& ipm = pomdls.ipamdl;
  const auto& src = pofsrc;

  // Step 1: per-event counters and flags.
  d.kspom = d.khpom = d.ksreg = d.khdir = d.kstrg = d.khtrg = d.ksloo = d.khloo = d.ksdpo = 0;
  d.ksoft = d.khard = 0;
  poprcs.idnodf = poprcs.idifr1 = poprcs.idifr2 = poprcs.iddpom = 0;
  postrg.istr = 0;
  porecu.ipoix1 = pomdls.iswmdl(14) > 0 ? 1 : 0;
  porecu.ipoix2 = 0;
  porecu.ipoix3 = 0;

  // Step 2: empty record and colour labels.
  {
    int z = 0, ipos = 0;
    double zd = 0.0;
    wkt_regpar(z, z, z, z, z, zd, zd, zd, zd, z, z, z, z, ipos, 0);
    int a1 = 0, a2 = 0, b1 = 0, b2 = 0;
    wkt_selcol(0, 0, a1, a2, b1, b2, 0);
  }
  powght.ipowgc = {};
  ev.im[1] = ev.im[2] = 0;

  // Step 3: the initial state; entries 1 and 2 are the two incoming objects of the event.
  const double* pk[3] = {nullptr, p1, p2};
  bool source[3] = {false, ipm(11) > 0 && src.idpsrc(1) != 0, ipm(12) > 0 && src.idpsrc(2) != 0};
  int pos[3] = {0, 0, 0};
  for (int k = 1; k <= 2; ++k) {
    if (source[k]) {
      const double pin[4] = {src.pini(1, k), src.pini(2, k), src.pini(3, k), src.pini(4, k)};
      ev.im[k] = enter(src.idpsrc(k), src.idbsrc(k), 0, pin);
    } else {
      pos[k] = enter(pogcms.ifpap(k), pogcms.ifpab(k), 0, pk[k]);
    }
  }
  for (int k = 1; k <= 2; ++k) {
    if (!source[k]) continue;
    const double pout[4] = {src.pfin(1, k), src.pfin(2, k), src.pfin(3, k), src.pfin(4, k)};
    enter(src.idpsrc(k), src.idbsrc(k), ev.im[k], pout, 10);
    pos[k] = enter(pogcms.ifpap(k), pogcms.ifpab(k), ev.im[k], pk[k]);
  }
  ip1 = pos[1];
  ip2 = pos[2];

  // Step 4.
  poevt1.nevhep = d.kaccep;

  // Step 5: kinematics.
  if (mode != 2) {
    const double e = p1[3] + p2[3], px = p1[0] + p2[0], py = p1[1] + p2[1], pz = p1[2] + p2[2];
    const double s = e * e - px * px - py * py - pz * pz;
    if (!(s >= 0.0)) {
      if (talk)
        rt::write(lo, "(1X,A,1PE13.5)",
                  "WKT_EVEINI:ERROR: negative squared invariant mass of the colliding pair", s);
      wkt_fatal("WKT_EVEINI: negative squared invariant mass of the colliding pair");
    }
    pogcms.ecm = std::sqrt(s);
    const int ipk[3] = {0, ip1, ip2};
    for (int k = 1; k <= 2; ++k) {
      pogcms.pmass(k) = poevt1.phep(5, ipk[k]);
      pogcms.pvirt(k) = pogcms.ifpap(k) == 22 ? pogcms.pmass(k) * pogcms.pmass(k) : 0.0;
    }
  }

  if (mode != 1) {
    // Step 6: cross sections at the current energy and virtualities.
    wkt_csint(ev.ip, pogcms.ifpap(1), pogcms.ifpap(2), src.ighel(1), src.ighel(2), pogcms.ecm,
              pogcms.pvirt(1), pogcms.pvirt(2));
    // Step 7: current cross section of a new event.
    if (mode == 0) powght.siggen(3) = current_cross_section();
  }

  // Step 8: debug output.
  if (d.ideb(63) < 15) return;
  if (talk)
    rt::write(lo, "(1X,A,A,I10,I3)", "WKT_EVEINI: ", "/POEVT1/ initialized (event/mode)", d.kevent,
              imode);
  if (mode != 0) {
    wkt_prevnt(0);
    return;
  }
  if (talk) {
    rt::write(lo, "(1X,A,A)",
              "WKT_EVEINI: ", "current suppression factors total-1/2 hard-1/2 diff-1/2:");
    const auto& c = pocsec;
    rt::write(lo, "(1X,1P6E12.4)", c.fsup(1), c.fsup(2), c.fsuh(1), c.fsuh(2), c.fsud(1),
              c.fsud(2));
  }
  const int keep = d.ideb(57);
  d.ideb(57) = keep < 5 ? 5 : keep;
  wkt_xsect(1, 0, -1.0);
  d.ideb(57) = keep;
  wkt_prevnt(0);
}

} // namespace voran
