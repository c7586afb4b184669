// The scoring of a boundary crossing into the boundary-crossing estimators (usrscx).  Alone in
// its object, like the other scoring entries, so that a test program can put a recording
// version in its place.
//
// Per crossing, the equivalence weights, the dose coefficient and the boundary normal are
// computed at most once, at their first need, and shared by all estimators; nothing allocates
// or formats unless a wrong-facing normal is reported.
#include <cmath>

#include "geometry/boundary_normals.hpp"
#include "records/blnkcm.hpp"
#include "records/flgsco.hpp"
#include "records/iounit.hpp"
#include "records/scohlp.hpp"
#include "records/trackr.hpp"
#include "records/usrbx.hpp"
#include "runtime/io.hpp"
#include "scoring/auxiliary_weights.hpp"
#include "scoring/estimator_common.hpp"
#include "scoring/scoring_entries.hpp"

namespace voran {

namespace {

constexpr int kBoundaryKind = 1;
constexpr double kTiny = 1e-30;
// Range of the angular variable (units of 2 pi sr) of forward and reverse crossings.
constexpr double kForwardLow = 1.0e-30, kForwardHigh = 0.999999999999999;
constexpr double kReverseLow = 1.000000000000001, kReverseHigh = 1.999999999999998;

void clear_estimator() {
  scohlp.iscrng = 0;
  scohlp.jscrng = 0;
}

} // namespace

void usrscx(int ij, double xb, double yb, double zb, double txi, double tyi, double tzi, int kreg,
            int jreg, double rul0, int icall, int llo, double ekcont) {
  const Usrbx& x = usrbx;
  reset_call_caches();
  bool lnrmal = false;
  double costhe = 0.5;
  const int ktrack = trackr.ktrack;
  bool logged = false; // the decimal logarithm of the energy, once per call
  double log_e = 0;
  for (int n = 1; n <= x.nusrbx; ++n) {
    // The region pair first, since it rejects most estimators at no cost; with the early user
    // weighting on, the hook still sees every estimator in turn.
    double signus = 0;
    if (kreg == x.nr1usx(n) && jreg == x.nr2usx(n))
      signus = 1;
    else if (x.lwusbx(n) && kreg == x.nr2usx(n) && jreg == x.nr1usx(n))
      signus = -1;
    if (signus == 0 && !flgsco.lufflu) continue;
    scohlp.iscrng = kBoundaryKind;
    scohlp.jscrng = n;
    double rulll = rul0;
    double e = ekcont;
    if (flgsco.lufflu &&
        !fluence_user_weight(ij, e, txi, tyi, tzi, rul0, xb, yb, zb, jreg, kreg, llo, icall, rulll))
      continue;
    const int id = x.idusbx(n);
    if (!fluence_particle_taken(ij, id, llo, ekcont, ktrack, rulll)) continue;
    if (signus == 0) continue;
    if (!ldcyok(x.kdcyux(n), rulll)) continue;
    if (x.jdusbx(n) != 0 && !lauxid(ij, llo, x.jdusbx(n), ltrue)) continue;
    if (flgsco.lufflo &&
        !fluence_user_weight(ij, e, txi, tyi, tzi, rul0, xb, yb, zb, jreg, kreg, llo, icall, rulll))
      continue;
    if (id == 240 && !dose_equivalent_weight(ij, ekcont, llo, usxch.dequsx(n), rulll)) continue;
    double rullll = (id == 208 || id == 211) ? rulll * ekcont : rulll;

    double en = 0;
    if (ktrack > 0) {
      if (!x.llnusx(n) || ktrack > x.igmusx(n)) continue;
    } else {
      // An estimator whose energy bins all went to the groups takes nothing here.
      if (x.nebxbn(n) <= 0) continue;
      if (x.itusbx(n) > 0) {
        en = ekcont;
      } else {
        if (!logged) {
          logged = true;
          log_e = ekcont < kTiny || std::isnan(ekcont) ? -30.0 : std::log10(ekcont);
        }
        en = log_e;
      }
      if (!(en >= x.ebxlow(n) && en <= x.ebxhgh(n))) continue;
    }

    if (!lnrmal) {
      costhe = 0.5;
      bool needed = x.lfusbx(n) || x.nabxbn(n) > 1;
      if (!needed) {
        const double lo = signus > 0 ? kForwardLow : kReverseLow;
        const double hi = signus > 0 ? kForwardHigh : kReverseHigh;
        needed = x.abxlow(n) > lo || x.abxhgh(n) < hi;
      }
      if (needed) {
        lnrmal = true;
        double un = 0, vn = 0, wn = 0;
        geonor(xb, yb, zb, txi, tyi, tzi, jreg, kreg, 0, un, vn, wn);
        costhe = txi * un + tyi * vn + tzi * wn;
        if (costhe >= 0) {
          rt::write_l(iounit::lunerr, " **** Usrsco:costhe,mreg,nreg,txx,tyy,tzz,xa,ya,za", costhe,
                      kreg, jreg, txi, tyi, tzi, xb, yb, zb);
          clear_estimator();
          return;
        }
      }
    }
    const double c = std::copysign(std::fabs(costhe), signus);
    double a = std::fmax(0.0, 1.0 - c);
    const bool linear_angles = std::abs(x.itusbx(n)) == 1;
    double lower = x.abxlow(n);
    int offset = 0;
    if (!linear_angles) {
      a = a < kTiny ? -30.0 : std::log10(a);
      lower = -1.0e30;
      offset = 1;
    }
    if (a < lower || a > x.abxhgh(n)) continue;
    if (x.lfusbx(n)) {
      double cabs = std::fabs(c);
      if (cabs <= 2.0e-6) cabs = 1.0e-6;
      rullll /= cabs;
    }
    int ia = a >= x.abxlow(n) ? offset + static_cast<int>((a - x.abxlow(n)) / x.dabxbn(n)) : 0;
    if (ia > x.nabxbn(n) - 1) ia = x.nabxbn(n) - 1;
    long k;
    if (ktrack <= 0) {
      int ie = static_cast<int>((en - x.ebxlow(n)) / x.debxbn(n));
      if (ie > x.nebxbn(n) - 1) ie = x.nebxbn(n) - 1;
      k = x.kbusbx(n) + long(ia) * x.nebxbn(n) + ie;
    } else {
      k = x.kbusbx(n) + long(x.nebxbn(n)) * x.nabxbn(n) + long(ia) * x.igmusx(n) + ktrack - 1;
    }
    blnkcm.dset(k, blnkcm.dget(k) + rullll);
  }
  clear_estimator();
}

} // namespace voran
