// The scoring of a particle into the yield estimators (usrscy): a particle crossing a boundary,
// or one leaving an inelastic interaction (its code then below -80).  Alone in its object,
// like the other scoring entries, so that a test program can put a recording version in its
// place.
//
// Each kinematic quantity is computed at most once per call and shared by the estimators that
// need it; the saved quantities are dropped when an estimator looks along another reference
// direction (the surface kinds measure angles from the boundary normal) or when a user hook
// changes the momentum.  The centre-of-mass quantities are computed once per momentum.
#include <array>
#include <cmath>
#include <numbers>

#include "geometry/boundary_normals.hpp"
#include "numerics/flabrt.hpp"
#include "records/blnkcm.hpp"
#include "records/fheavy.hpp"
#include "records/flgsco.hpp"
#include "records/iounit.hpp"
#include "records/paprop.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "records/scohlp.hpp"
#include "records/trackr.hpp"
#include "records/uscsav.hpp"
#include "records/usryl.hpp"
#include "runtime/io.hpp"
#include "scoring/auxiliary_weights.hpp"
#include "scoring/dose_coefficients.hpp"
#include "scoring/estimator_common.hpp"
#include "scoring/quenching.hpp"
#include "scoring/scoring_dispatch.hpp"
#include "user/transport_hooks.hpp"

namespace voran {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kYieldKind = 5;
constexpr int kQuantities = 37;
constexpr double kFloor = 1e-30;

double floor30(double x) { return x > kFloor ? x : kFloor; }

// The particle of one call and the quantities worked out for it.
struct Particle {
  int ij = 0;       // decoded particle code
  double e = 0;     // kinetic energy
  double p = 0;     // momentum
  double m = 0;     // mass
  int charge = 0;   // electric charge
  int baryons = 0;  // baryon number
  double t[3] = {}; // direction
  double u[3] = {}; // reference direction of the saved laboratory angle
  bool angle = false;
  double cth = 1, sth = 0, theta = 0; // laboratory angle to u
  bool cms = false;
  double etst = 0, pst = 0, cthst = 1, sthst = 0, thst = 0; // centre-of-mass E*_t, p*, angle
  std::array<double, kQuantities + 1> value{};
  std::array<int, kQuantities + 1> done{}; // 1 computed; for the LET, its material
};

Particle pt;

void forget_quantities() {
  pt.done.fill(0);
  pt.angle = false;
  pt.cms = false;
}

void properties(int ij) {
  pt.ij = ij;
  if (ij >= -6 && ij <= 64) {
    pt.m = paprop.am(ij);
    pt.charge = paprop.ichrge(ij);
    pt.baryons = paprop.ibarch(ij);
  } else if (-ij >= Fheavy::typ.lo && -ij <= Fheavy::typ.hi) {
    pt.m = fheavy.amnhea(-ij);
    pt.charge = fheavy.icheav(-ij);
    pt.baryons = fheavy.ibheav(-ij);
  } else {
    pt.m = 0;
    pt.charge = 0;
    pt.baryons = 0;
  }
}

void lab_angle() {
  if (pt.angle) return;
  const double* u = pt.u;
  const double* t = pt.t;
  const double cx = u[1] * t[2] - u[2] * t[1], cy = u[2] * t[0] - u[0] * t[2],
               cz = u[0] * t[1] - u[1] * t[0];
  pt.sth = std::sqrt(cx * cx + cy * cy + cz * cz);
  pt.cth = u[0] * t[0] + u[1] * t[1] + u[2] * t[2];
  pt.theta = std::atan2(pt.sth, pt.cth);
  pt.angle = true;
}

void centre_of_mass() {
  if (pt.cms) return;
  const Usryl& y = usryl;
  const double et = pt.e + pt.m;
  const double pv[3] = {pt.p * pt.t[0], pt.p * pt.t[1], pt.p * pt.t[2]};
  const double eta[3] = {y.etxuyl, y.etyuyl, y.etzuyl};
  const double etap = eta[0] * pv[0] + eta[1] * pv[1] + eta[2] * pv[2];
  pt.etst = y.gamuyl * et - etap;
  double ps[3];
  for (int i = 0; i < 3; ++i) ps[i] = pv[i] - eta[i] * (et - etap / (y.gamuyl + 1));
  pt.pst = std::sqrt(ps[0] * ps[0] + ps[1] * ps[1] + ps[2] * ps[2]);
  const double uc[3] = {y.ucmuyl, y.vcmuyl, y.wcmuyl};
  const double along = uc[0] * ps[0] + uc[1] * ps[1] + uc[2] * ps[2];
  const double cx = uc[1] * ps[2] - uc[2] * ps[1], cy = uc[2] * ps[0] - uc[0] * ps[2],
               cz = uc[0] * ps[1] - uc[1] * ps[0];
  const double across = std::sqrt(cx * cx + cy * cy + cz * cz);
  pt.thst = std::atan2(across, along);
  pt.cthst = std::cos(pt.thst);
  pt.sthst = std::sin(pt.thst);
  pt.cms = true;
}

double lab_pt() {
  lab_angle();
  return pt.p * pt.sth;
}
double lab_mt() {
  const double ptr = lab_pt();
  return std::sqrt(pt.m * pt.m + ptr * ptr);
}
double over(double a, double b) { return b != 0 ? a / b : 0.0; }

// Quantity q of the current particle (q 1..33; the LET in material mat).
double quantity(int q, int mat, const char* reason) {
  if (q < 1 || q > 33 || q == 24 || q == 25) flabrt("USRSCO", reason);
  if (q == 23) {
    if (pt.done[23] != mat) {
      pt.value[23] = getlet(pt.ij, pt.e, pt.p, -1.0, mat);
      pt.done[23] = mat;
    }
    return pt.value[23];
  }
  if (pt.done[q]) return pt.value[q];
  const Usryl& y = usryl;
  const double et = pt.e + pt.m;
  const double bn = std::max(std::abs(pt.baryons), 1);
  double v = 0;
  switch (q) {
  case 1: v = pt.e; break;
  case 2: v = pt.p; break;
  case 3: v = -std::log(floor30(et - pt.p * (lab_angle(), pt.cth)) / floor30(lab_mt())); break;
  case 4:
    centre_of_mass();
    v = -std::log(floor30(pt.etst - pt.pst * pt.cthst) / floor30(lab_mt()));
    break;
  case 5:
    lab_angle();
    v = -std::log(floor30(std::tan(pt.theta / 2)));
    break;
  case 6:
    centre_of_mass();
    v = -std::log(floor30(std::tan(pt.thst / 2)));
    break;
  case 7: v = over(et, y.eusryl); break;
  case 8:
    centre_of_mass();
    v = over(pt.pst * pt.cthst, y.sqsuyl / 2);
    break;
  case 9:
  case 18: v = lab_pt(); break;
  case 10: v = lab_mt(); break;
  case 11:
    lab_angle();
    v = pt.p * pt.cth;
    break;
  case 12:
    centre_of_mass();
    v = pt.pst * pt.cthst;
    break;
  case 13: v = et; break;
  case 14:
  case 17:
    lab_angle();
    v = pt.theta;
    break;
  case 15:
    centre_of_mass();
    v = pt.thst;
    break;
  case 16: v = lab_pt() * lab_pt(); break;
  case 19: v = over(pt.p, y.pusryl); break;
  case 20: v = lab_mt() - pt.m; break;
  case 21: {
    const double ma = resnuc.amntar;
    const double px = y.pusryl * y.uusryl - pt.p * pt.t[0];
    const double py = y.pusryl * y.vusryl - pt.p * pt.t[1];
    const double pz = y.pusryl * y.wusryl - pt.p * pt.t[2];
    const double er = ma + y.eusryl - et;
    const double m2 = er * er - (px * px + py * py + pz * pz);
    v = std::sqrt(std::max(m2, 0.0)) - ma;
    break;
  }
  case 22: v = pt.charge; break;
  case 26: v = pt.e / bn; break;
  case 27: v = pt.p / bn; break;
  case 28: v = pt.baryons; break;
  case 29: {
    const double dx = pt.p * pt.t[0] - y.pusryt * y.uusryl;
    const double dy = pt.p * pt.t[1] - y.pusryt * y.vusryl;
    const double dz = pt.p * pt.t[2] - y.pusryt * y.wusryl;
    const double de = et - y.eusryt;
    v = dx * dx + dy * dy + dz * dz - de * de;
    break;
  }
  case 30:
    centre_of_mass();
    v = over(pt.pst * pt.cthst, y.pcmuyl);
    break;
  case 31:
  case 32: {
    centre_of_mass();
    const double d = y.sqsuyl - pt.etst;
    const double m2 = d * d - pt.pst * pt.pst;
    v = q == 31 ? m2 : over(m2, y.sqsuyl * y.sqsuyl);
    break;
  }
  case 33: v = trackr.atrack; break;
  default: flabrt("USRSCO", reason);
  }
  pt.value[q] = v;
  pt.done[q] = 1;
  return v;
}

[[noreturn]] void no_jacobian() {
  for (int unit : {iounit::lunout, iounit::lunerr})
    rt::write_l(unit, " *** Jacobian not available for", " Ed3s/d3p for this combination *** ");
  flabrt("USRSCO", "USRSCO-YIELD-JACOBIAN");
}

// The invariant cross section E d3s/dp3 of second variable q2 and first variable code q1.
double invariant(int q2, int q1) {
  const Usryl& y = usryl;
  const double p = floor30(pt.p);
  const double et = pt.e + pt.m;
  const double big_p = floor30(y.pcmuyl);
  const double el = y.eusryl * et / p;
  const auto ptr = [] { return lab_pt(); };
  const auto pl = [&] { return std::sqrt(std::max(p * p - ptr() * ptr(), 0.0)); };
  const auto est = [] {
    centre_of_mass();
    return pt.etst;
  };
  const auto s8_9 = [&] { return est() / (kPi * big_p * floor30(2 * ptr())); };
  const auto s8_14 = [&] {
    lab_angle();
    double c = pt.cth;
    if (std::fabs(c) < 5e-16) c = std::copysign(5e-16, c);
    return (est() - y.gamuyl * et * pt.sth * pt.sth) / (c * p * p * big_p);
  };
  const auto s8_15 = [&] {
    const double xf = quantity(8, 0, "USRSCO-IEHLP");
    const double c = pt.cthst / big_p;
    return est() * c * c * c / floor30(xf * xf);
  };
  const auto s2_9 = [&] { return et * pl() / (2 * kPi * floor30(p * ptr())); };
  switch (q2) {
  case 1:
    if (q1 == 14) return 1 / p;
    break;
  case 2:
    if (q1 == 9) return s2_9();
    if (q1 == 14) return et / (p * p);
    break;
  case 3:
  case 4:
    if (q1 == 16) return 1 / kPi;
    if (q1 == 9) return 1 / (2 * kPi * floor30(ptr()));
    if (q1 == 10 || q1 == 20) return 1 / (2 * kPi * floor30(lab_mt()));
    break;
  case 6:
    if (q1 == 16) return 1 / kPi;
    if (q1 == 9) return 1 / (2 * kPi * floor30(ptr()));
    break;
  case 8:
    if (q1 == 16) return est() / (kPi * big_p);
    if (q1 == 9) return s8_9();
    if (q1 == 14) return s8_14();
    if (q1 == 15) return s8_15();
    break;
  case 9:
    if (q1 == 2) return s2_9();
    if (q1 == 3 || q1 == 4 || q1 == 6) return 1 / (2 * kPi * floor30(ptr()));
    if (q1 == 7) return pl() / (el * kPi * floor30(2 * ptr()));
    if (q1 == 8) return s8_9();
    if (q1 == 11) return et / (kPi * floor30(2 * ptr()));
    if (q1 == 12) return est() / (kPi * floor30(2 * ptr()));
    break;
  case 10:
  case 20:
    if (q1 == 3 || q1 == 4) return 1 / (2 * kPi * floor30(lab_mt()));
    break;
  case 11:
    if (q1 == 16) return et / kPi;
    if (q1 == 9) return et / (kPi * floor30(2 * ptr()));
    break;
  case 12:
    if (q1 == 16) return est() / kPi;
    if (q1 == 9) return est() / (kPi * floor30(2 * ptr()));
    break;
  case 14:
    if (q1 == 1 || q1 == 13) return 1 / p;
    if (q1 == 2) return et / (p * p);
    if (q1 == 7) return et / (p * p * floor30(el));
    if (q1 == 8) return s8_14();
    break;
  case 15:
    if (q1 == 8) return s8_15();
    break;
  case 16:
    if (q1 == 3 || q1 == 4 || q1 == 6) return 1 / kPi;
    if (q1 == 7) return pl() / (floor30(el) * kPi);
    if (q1 == 8) return est() / (big_p * kPi);
    if (q1 == 11) return et / kPi;
    if (q1 == 12) return est() / kPi;
    break;
  default: break;
  }
  no_jacobian();
}

// The angular weight of a yield per solid angle or per transverse momentum.
double angular_weight(double x, int q1, int q2) {
  if (q1 == 17 || q2 == 17) {
    lab_angle();
    return x / (2 * kPi * floor30(pt.sth));
  }
  if (q1 == 18 || q2 == 18) return x / (2 * kPi * floor30(lab_pt()));
  return x;
}

double jacobian(int k, int q1, int q1_stored, int q2, double v1, double v2, int jreg, double c) {
  switch (k) {
  case 0:
  case 1:
  case 3: return angular_weight(1, q1, q2);
  case 2: return invariant(q2, q1_stored);
  case 4: return angular_weight(v2, q1, q2);
  case 5: return angular_weight(v1, q1, q2);
  case 6:
    if (jreg >= 1) return 1 / c;
    {
      const double w = angular_weight(v2, q1, q2);
      return w * w;
    }
  case 36:
  case 46: return jreg >= 1 ? 1 / c : 1.0;
  case 16: return jreg >= 1 ? angular_weight(v2, q1, q2) / c : 1.0;
  case 26: return jreg >= 1 ? angular_weight(v1, q1, q2) / c : 1.0;
  case 7: {
    const double w = angular_weight(v2, q1, q2);
    return w * w;
  }
  case 8: {
    const double w = angular_weight(v1, q1, q2);
    return w * w;
  }
  case 9: return v2 != 0 ? 1 / v2 : 9.999999999999999e29;
  case 10: return v1 != 0 ? 1 / v1 : 9.999999999999999e29;
  default: return 1.0;
  }
}

// The user fluence weighting hook (momentum handed over); a momentum it leaves negative
// becomes the particle's new momentum.  False when it drops the contribution.
bool user_weight(int ij, double& p, double txi, double tyi, double tzi, double rul0, double xb,
                 double yb, double zb, int jreg, int kreg, int llo, int icall, double& w) {
  scohlp.lsczer = false;
  double pla = p;
  w *= fluscw(ij, pla, txi, tyi, tzi, rul0, xb, yb, zb, jreg, kreg, llo, icall);
  if (scohlp.lsczer) return false;
  if (pla <= -5e-16) {
    p = -pla;
    pt.p = p;
    pt.e = std::sqrt(p * p + pt.m * pt.m) - pt.m;
    forget_quantities();
  }
  return true;
}

bool particle_taken(int ij, int id, int llo, double& w) {
  if (ij == id || (ij < -6 && id == -2)) return true;
  if (id >= 201) {
    if (ij == 211) return id == 208;
    if (id == 210) return llo == 1;
    if (id == 208) return true;
    if (id == 211) return ij == 3 || ij == 4 || ij == 7;
    if (id == 236 || id == 237 || id == 249 || id == 250) return false;
    const int k = id - 200;
    if (k > LtrueTable::dim(1).hi || ij > 64) return false;
    return ltrue(ij < -30 ? -2 : ij, k);
  }
  // KAONLONG and KAONSHRT rows take KAONZERO and AKAONZER at half weight.
  if (id >= -6 && id <= 64 && part.iptype(id) == -4 && (ij == 24 || ij == 25)) {
    w *= 0.5;
    return true;
  }
  return false;
}

} // namespace

void usrscy(int ij, double xb, double yb, double zb, double txi, double tyi, double tzi, int kreg,
            int jreg, double rul0, int icall, int llo, double ekcont, double ppcont) {
  const Usryl& y = usryl;
  forget_quantities();
  uscsav.doseqc = -1e30;
  uscsav.dsqcsd.blank();
  if (y.nusryl == 0) {
    scohlp.iscrng = 0;
    scohlp.jscrng = 0;
    return;
  }
  const bool product = ij < -80;
  const int code = product ? -100 - ij : ij;
  properties(code);
  pt.e = ekcont;
  pt.p = ppcont;
  pt.t[0] = txi;
  pt.t[1] = tyi;
  pt.t[2] = tzi;
  double p = ppcont;
  const int g = trackr.ktrack;
  bool lnrmal = false;
  double normal[3] = {0, 0, 0};
  double cosn = 0;
  for (int i = 1; i <= y.nusryl; ++i) {
    scohlp.iscrng = kYieldKind;
    scohlp.jscrng = i;
    double w = rul0;
    if (flgsco.lufflu &&
        !user_weight(ij, p, txi, tyi, tzi, rul0, xb, yb, zb, jreg, kreg, llo, icall, w))
      continue;
    const int id_row = y.idusyl(i);
    if (product ? id_row >= -20 : id_row < -80) continue;
    const int id = product ? -100 - id_row : id_row;
    if (!particle_taken(code, id, llo, w)) continue;
    const int k = y.ixusyl(i) % 50;
    const bool surface = k % 10 == 6;
    double s;
    if (y.nr1uyl(i) == kreg && y.nr2uyl(i) == jreg)
      s = 1;
    else if (surface && y.nr1uyl(i) == jreg && y.nr2uyl(i) == kreg)
      s = -1;
    else
      continue;
    if (!ldcyok(y.kdcyuy(i), w)) continue;
    if (y.jdusyl(i) != 0 && !lauxid(code, llo, y.jdusyl(i), ltrue)) continue;
    if (flgsco.lufflo &&
        !user_weight(ij, p, txi, tyi, tzi, rul0, xb, yb, zb, jreg, kreg, llo, icall, w))
      continue;
    if (id_row == 240 || id == 240) {
      if (uscsav.doseqc < -5e-16 || uscsav.dsqcsd != usych.dequyl(i)) {
        int lloc = llo;
        uscsav.doseqc = deq99c(code, p, lloc);
        uscsav.dsqcsd = usych.dequyl(i);
      }
      w *= uscsav.doseqc;
      if (w < 1e-60) continue;
    }
    const double a = (id == 208 || id == 211) ? w * pt.e : w;
    const bool group = g >= 1 && y.llnuyl(i);
    if (group && g > y.igmuyl(i)) continue;

    // The reference direction of the angles: the beam, or for the surface kinds at a boundary
    // the normal towards the region entered.
    double u[3] = {y.uusryl, y.vusryl, y.wusryl};
    double c = 0;
    if (surface && jreg >= 1) {
      if (!lnrmal) {
        geonor(xb, yb, zb, txi, tyi, tzi, jreg, kreg, 0, normal[0], normal[1], normal[2]);
        cosn = normal[0] * txi + normal[1] * tyi + normal[2] * tzi;
        lnrmal = true;
        if (cosn >= 0) {
          rt::write_l(iounit::lunerr, " **** Usrscy:costhe,mreg,nreg,txx,tyy,tzz,xa,ya,za", cosn,
                      kreg, jreg, txi, tyi, tzi, xb, yb, zb);
          scohlp.iscrng = 0;
          scohlp.jscrng = 0;
          return;
        }
      }
      for (int j = 0; j < 3; ++j) u[j] = -s * normal[j];
      c = std::fabs(cosn);
      if (c < 2e-6) c = 1e-6;
    }
    if (u[0] != pt.u[0] || u[1] != pt.u[1] || u[2] != pt.u[2]) {
      forget_quantities();
      for (int j = 0; j < 3; ++j) pt.u[j] = u[j];
    }

    const int q1 = std::abs(y.ieusyl(i));
    const int q2 = y.iausyl(i);
    const double v1 = quantity(q1, y.jmtuyl(i), "USRSCO-IEHLP");
    const double v2 = quantity(q2, y.jmtuyl(i), "USRSCO-IAHLP");
    long word;
    if (group) {
      if (!(v2 >= y.ayllow(i) && v2 < y.aylhgh(i))) continue;
      word = long(y.kbusyl(i)) + y.neylbn(i) + g;
    } else {
      // An estimator whose bins all went to the groups takes nothing here.
      if (y.neylbn(i) <= 0) continue;
      const double e =
          y.ieusyl(i) < 0 ? (v1 < kFloor || std::isnan(v1) ? -30.0 : std::log10(v1)) : v1;
      if (e < y.eyllow(i) || e > y.eylhgh(i)) continue;
      if (!(v2 >= y.ayllow(i) && v2 < y.aylhgh(i))) continue;
      int b = static_cast<int>((e - y.eyllow(i)) / y.deylbn(i)) + 1;
      if (b > y.neylbn(i)) b = y.neylbn(i);
      word = long(y.kbusyl(i)) + b;
    }
    const double xfact = jacobian(k, q1, y.ieusyl(i), q2, v1, v2, jreg, c);
    blnkcm.dset(word, blnkcm.dget(word) + a * xfact);
  }
  scohlp.iscrng = 0;
  scohlp.jscrng = 0;
}

} // namespace voran
