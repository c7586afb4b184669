// Drivers of fixed beams: two colliding beams with a crossing angle, a beam on a target at
// rest, the c.m. kinematics of a given c.m. energy, and the pre-selection hook of the photon
// drivers.
#include <cmath>

#include "photohadron/driver_common.hpp"
#include "records/pogcms.hpp"
#include "records/pohdfl.hpp"
#include "records/pomdls.hpp"
#include "records/powght.hpp"

namespace voran {

namespace {

struct FixedState {
  double p1[4] = {}, p2[4] = {};
  double sigmax = 0, sigcur = 0;
  int itry = 0, irej = 0, mode = 0;
  int isavp1 = 0, isavb1 = 0, isavp2 = 0, isavb2 = 0;
};
FixedState col, lab;

// A side that is a remnant pseudo-particle stands for its hadron while the run initialises.
void substitute_remnants(FixedState& s) {
  auto& g = pogcms;
  s.isavp1 = g.ifpap(1);
  s.isavb1 = g.ifpab(1);
  s.isavp2 = g.ifpap(2);
  s.isavb2 = g.ifpab(2);
  if (g.ifpap(1) == 81) {
    g.ifpap(1) = pohdfl.ideqp(1);
    g.ifpab(1) = pohdfl.ideqb(1);
  }
  if (g.ifpap(2) == 82) {
    g.ifpap(2) = pohdfl.ideqp(2);
    g.ifpab(2) = pohdfl.ideqb(2);
  }
}
void restore_codes(const FixedState& s) {
  pogcms.ifpap(1) = s.isavp1;
  pogcms.ifpab(1) = s.isavb1;
  pogcms.ifpap(2) = s.isavp2;
  pogcms.ifpab(2) = s.isavb2;
}

// Calls the event entry until it accepts; the tries are counted.
void accepted_event(FixedState& s, int mode, drv::TryBound& bound) {
  bound.ok();
  for (;;) {
    ++s.itry;
    drv::event(mode, s.p1, s.p2, s.sigcur, s.irej);
    if (s.irej == 0) return;
    bound.fail();
  }
}

void summary(FixedState& s, int nev) {
  s.sigmax = nev * s.sigmax / s.itry;
  drv::box(s.sigmax);
  drv::event(-2, s.p1, s.p2, s.sigcur, s.irej);
  drv::hists(-2, s.sigmax);
}

} // namespace

void wkt_presel(int mode, int& irej) {
  irej = 0;
  if (wkt_presel_hook) wkt_presel_hook(mode, irej);
}

void wkt_pecms(int id, double pmass1, double pmass2, double ecm, double& pp, double& ee) {
  const double pm1 = std::copysign(pmass1 * pmass1, pmass1);
  const double pm2 = std::copysign(pmass2 * pmass2, pmass2);
  const double s = ecm * ecm;
  const double xlam = s * s - 2 * s * pm1 - 2 * s * pm2 - 2 * pm1 * pm2 + pm1 * pm1 + pm2 * pm2;
  // Below the threshold (or at a non-positive c.m. energy) no momentum exists.
  if (!(ecm > 0) || xlam < 0) {
    if (drv::talk())
      rt::write(poinou.lo, "(/1X,A,3E12.4)", "WKT_PECMS:ERROR: c.m. energy below threshold:", ecm,
                pmass1, pmass2);
    pp = -1;
    ee = -1;
    return;
  }
  pp = std::sqrt(xlam) / (2 * ecm);
  if (id == 1 || id == 2) {
    const double e2 = pp * pp + (id == 1 ? pm1 : pm2);
    if (e2 < 0) {
      // A space-like particle of this virtuality has no positive c.m. energy here.
      if (drv::talk())
        rt::write(poinou.lo, "(/1X,A,3E12.4)", "WKT_PECMS:ERROR: c.m. energy below threshold:", ecm,
                  pmass1, pmass2);
      pp = -1;
      ee = -1;
      return;
    }
    ee = std::sqrt(e2);
  } else {
    if (drv::talk())
      rt::write(poinou.lo, "(/1X,A,I3,/)", "WKT_PECMS:ERROR: invalid ID number:", id);
    ee = pp;
  }
}

void wkt_fixcol(double e1, double e2, double theta, double phi, int nev) {
  FixedState& s = col;
  substitute_remnants(s);
  auto& g = pogcms;
  const double pmass1 = wkt_pmass(g.ifpab(1), 0) - std::sqrt(g.pvirt(1));
  const double pmass2 = wkt_pmass(g.ifpab(2), 0) - std::sqrt(g.pvirt(2));
  if (e1 < std::abs(pmass1) || e2 < std::abs(pmass2)) {
    if (drv::talk())
      rt::write(poinou.lo, "(/1X,A,4E12.4)",
                "WKT_FIXCOL:ERROR: beam energy below the particle mass (E1,E2,M1,M2):", e1, e2,
                pmass1, pmass2);
    restore_codes(s);
    return;
  }
  const double pp1 = std::sqrt(e1 * e1 - pmass1 * pmass1);
  const double pp2 = std::sqrt(e2 * e2 - pmass2 * pmass2);
  // Each beam is tilted by half the crossing angle towards the same side.
  const double th = theta * 1.0e-6 * 0.5;
  const double ph = phi * 0.017453292519444445;
  s.p1[0] = pp1 * std::sin(th) * std::cos(ph);
  s.p1[1] = pp1 * std::sin(th) * std::sin(ph);
  s.p1[2] = pp1 * std::cos(th);
  s.p1[3] = e1;
  s.p2[0] = pp2 * std::sin(th) * std::cos(ph);
  s.p2[1] = pp2 * std::sin(th) * std::sin(ph);
  s.p2[2] = -pp2 * std::cos(th);
  s.p2[3] = e2;

  drv::event(-1, s.p1, s.p2, s.sigmax, s.irej);
  restore_codes(s);
  s.itry = 0;
  drv::hists(-1, s.sigmax);

  if (pomdls.ipamdl(13) > 0) {
    s.mode = pomdls.ipamdl(13);
    pomdls.ipamdl(13) = 0;
  } else {
    s.mode = 1;
  }
  drv::TryBound bound{"WKT_FIXCOL"};
  for (int i = 0; i < nev; ++i) {
    accepted_event(s, s.mode, bound);
    drv::hists(1, powght.hswght(0));
  }
  if (nev > 0) {
    summary(s, nev);
  } else if (drv::talk()) {
    rt::write(poinou.lo, "(1X,A,I5)", "POFCOL: no events simulated", nev);
  }
}

void wkt_fixlab(double plab, int nev) {
  FixedState& s = lab;
  pohdfl.spcm = plab;
  substitute_remnants(s);
  auto& g = pogcms;
  const double m1 = wkt_pmass(g.ifpab(1), 0), m2 = wkt_pmass(g.ifpab(2), 0);
  const double pmass1 = m1 * m1 - g.pvirt(1);
  const double pmass2 = m2 * m2 - g.pvirt(2);
  if (pmass2 < 0.1) {
    if (drv::talk())
      rt::write(poinou.lo, "(/1X,2A,2I7)", "WKT_FIXLAB:ERROR: ", "no LAB system possible",
                g.ifpab(1), g.ifpab(2));
    restore_codes(s);
    return;
  }
  const double e1sq = plab * plab + pmass1;
  if (e1sq <= 0) {
    // A projectile more space-like than its momentum has no laboratory energy.
    if (drv::talk())
      rt::write(poinou.lo, "(/1X,2A,2E12.4)",
                "WKT_FIXLAB:ERROR: ", "no LAB energy for this projectile (PLAB,M**2)", plab,
                pmass1);
    restore_codes(s);
    return;
  }
  s.p1[0] = 0;
  s.p1[1] = 0;
  s.p1[2] = plab;
  s.p1[3] = std::sqrt(e1sq);
  s.p2[0] = 0;
  s.p2[1] = 0;
  s.p2[2] = 0;
  s.p2[3] = std::sqrt(pmass2);

  drv::event(-1, s.p1, s.p2, s.sigmax, s.irej);
  restore_codes(s);
  s.itry = 0;
  drv::hists(-1, s.sigmax);

  drv::TryBound bound{"WKT_FIXLAB"};
  for (int i = 0; i < nev; ++i) {
    accepted_event(s, 1, bound);
    wkt_lhist(1, powght.hswght(0));
    // The event is already in the laboratory frame.
    int mode10 = 10;
    drv::phist(mode10, powght.hswght(0));
  }
  if (nev > 0) {
    summary(s, nev);
  } else if (drv::talk()) {
    rt::write(poinou.lo, "(1X,A,I5)", "WKT_FIXLAB: no events simulated", nev);
  }
}

} // namespace voran
