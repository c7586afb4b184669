// Elastic hadron-nucleus and hadron-proton scattering events.
//
// On a nucleus the lab angle comes from the two-component diffraction distribution and the
// energy given to the nucleus follows from exact two-body kinematics; the nucleus recoils in
// resnuc, or becomes a transported ion when its kind is transported and it is fast enough.  On
// hydrogen the nucleons, antinucleons, pions and slow kaons scatter in the centre-of-mass
// system with the hadron-nucleon angular distributions, the other hadrons with the diffraction
// angle as lab angle.  An ion scatters only on hydrogen, worked out in its own rest frame as a
// proton hitting the ion and boosted back to the lab.
#include "hadronic/elastic_events.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "hadronic/hadron_nucleon.hpp"
#include "hadronic/nucleus_elastic_angle.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/lorentz.hpp"
#include "numerics/random.hpp"
#include "records/cmblnc.hpp"
#include "records/cmpisg.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/iounit.hpp"
#include "records/isotop.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "records/thrscm.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

constexpr double kProtonMass = 0.93827231;
constexpr double kProtonMass2 = 0.880354927712736;
// Nuclear mass per nucleon of carbon-12: the unit of the target mass.
constexpr double kAmuc12 = 0.9312389069362119;
// Angles the hydrogen kinematics cannot reach are drawn again, at most this often.
constexpr int kMaxAngles = 100000;

// Elastic family of codes 1..64 for the angular distribution: 1 nucleon-like,
// 2 antinucleon-like, 3 positive or neutral pion, 4 negative pion, 5 kaon, 6 antikaon; 0 none.
constexpr std::array<int, 65> kFamily = [] {
  std::array<int, 65> t{};
  for (int c : {1, 8, 17, 20, 21, 22, 30, 34, 36, 38}) t[c] = 1;
  for (int c : {2, 9, 18, 31, 32, 33, 35, 37, 39}) t[c] = 2;
  for (int c : {13, 23, 26}) t[c] = 3;
  t[14] = 4;
  for (int c : {12, 15, 19, 24}) t[c] = 5;
  for (int c : {16, 25}) t[c] = 6;
  return t;
}();

// Hadrons that scatter on hydrogen through the hadron-nucleon angular distributions.
bool hadron_nucleon_angles(int it, double plab) {
  switch (it) {
  case 1:
  case 2:
  case 8:
  case 9:
  case 13:
  case 14:
  case 23: return true;
  case 15:
  case 24: return plab < 1.5;
  case 16:
  case 25: return plab < 1.8;
  default: return false;
  }
}

// Fills product i with the common words of an elastic product.
void set_product(int i, int kpart, double tki, double plr, double x, double y, double z,
                 double wee) {
  Genstk& g = genstk;
  g.kpart(i) = kpart;
  g.tki(i) = tki;
  g.plr(i) = plr;
  g.cxr(i) = x;
  g.cyr(i) = y;
  g.czr(i) = z;
  g.wei(i) = wee;
  g.agesec(i) = 0;
  g.cxrpol(i) = -2;
  g.cyrpol(i) = 0;
  g.czrpol(i) = 0;
}

// Direction of the momentum (px, py, pz) of length p; a vanishing momentum (a recoil left at
// rest) keeps the fallback direction (fx, fy, fz) instead of dividing by zero.
void direction_of(double px, double py, double pz, double p, double fx, double fy, double fz,
                  double& x, double& y, double& z) {
  if (p > 0) {
    x = px / p;
    y = py / p;
    z = pz / p;
  } else {
    x = fx;
    y = fy;
    z = fz;
  }
}

// Boosts product i of the given mass from the ion's rest frame to the lab: the frame moves with
// momentum per unit mass eta (Lorentz factor gam).
void boost_to_lab(int i, double mass, const double eta[3], double gam) {
  Genstk& g = genstk;
  const double p[3] = {g.plr(i) * g.cxr(i), g.plr(i) * g.cyr(i), g.plr(i) * g.czr(i)};
  const double e = eta[0] * p[0] + eta[1] * p[1] + eta[2] * p[2];
  const double f = e / (1 + gam) + g.tki(i) + mass;
  const double q[3] = {p[0] + eta[0] * f, p[1] + eta[1] * f, p[2] + eta[2] * f};
  const double plr = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
  direction_of(q[0], q[1], q[2], plr, g.cxr(i), g.cyr(i), g.czr(i), g.cxr(i), g.cyr(i), g.czr(i));
  g.plr(i) = plr;
  if (mass <= 1e-30) {
    g.tki(i) = plr;
  } else {
    // Kinetic energy without the cancellation of sqrt(p^2 + m^2) - m for slow products.
    const double c = (plr / mass) * (plr / mass);
    g.tki(i) = c <= 1e-4 ? 0.5 * mass * c * (1 - 0.25 * c * (1 - 0.5 * c))
                         : std::sqrt(plr * plr + mass * mass) - mass;
  }
}

// The target nucleus of an element material: its isotope (drawn by natural abundance unless the
// material is one isotope) and nuclear and atomic masses.
void choose_target(int mimat) {
  Resnuc& r = resnuc;
  r.ichtar = rt::nint(qvzmat.ztar(mimat));
  if (qvzmat.mssnum(mimat) >= 1) {
    r.ibtar = qvzmat.mssnum(mimat);
  } else {
    const int z = r.ichtar;
    double u = flrndm();
    int is = isotop.isondx(2, z);
    for (int k = isotop.isondx(1, z); k <= isotop.isondx(2, z) - 1; ++k) {
      u -= isotop.abuiso(k);
      if (u < 0) {
        is = k;
        break;
      }
    }
    r.ibtar = isotop.isomnm(is);
  }
  if (r.ibtar == 1) {
    const int code = 8 - 7 * r.ichtar; // the free proton or neutron
    r.amntar = r.ammtar = paprop.am(code);
  } else {
    int izz0 = 0;
    r.amntar = r.ibtar * kAmuc12 + 0.001 * exmsaz(r.ibtar, r.ichtar, true, izz0);
    r.ammtar = amnama(r.amntar, r.ibtar, r.ichtar);
  }
}

// A hadron other than those with hadron-nucleon distributions on a proton at rest: the lab
// angle of the diffraction distribution with exact two-body kinematics; both particles go to
// genstk.
void hydrogen_kinematics(int it, double ekin, double plab, const double dir[3],
                         const NucleusElasticAngle& ang, double wee) {
  const double m = paprop.am(it);
  const double mp = paprop.am(1);
  const double e = m + ekin;
  const double etot = e + mp;
  const double s = (etot - plab) * (etot + plab);
  const double rs = std::sqrt(s);
  const double bgcm = plab / rs, gcm = etot / rs;
  const double pstar = mp * bgcm;
  double cost = 1, sint = 0, w = 0;
  bool found = false;
  for (int n = 0; n < kMaxAngles && !found; ++n) {
    draw_nucleus_elastic_angle(ang, cost, sint);
    // A projectile heavier than the proton has a largest lab angle, sin = mp / m.
    const double help = mp * mp - m * m * sint * sint;
    if (help < 0) continue;
    const double pp =
        plab * (etot * std::sqrt(help) + (e * mp + m * m) * cost) / (s + plab * plab * sint * sint);
    const double ep = std::sqrt(pp * pp + m * m);
    const double sinst = sint * pp / pstar;
    if (std::abs(sinst) > 1) continue;
    double cosst = std::sqrt(1 - sinst * sinst);
    if (pp * gcm * cost - bgcm * ep < 0) cosst = -cosst;
    const double half = std::tan(0.5 * std::atan2(sinst, cosst));
    const double t = half * half;
    w = 2 * pstar * pstar * t / (1 + t) / mp;
    found = true;
  }
  if (!found) flabrt("NUCREL", "NO REACHABLE ELASTIC ANGLE ON HYDROGEN");
  Cmblnc& b = cmblnc;
  b.ettot = etot;
  b.pttot = plab;

  const double v = ekin - w;
  const double pv = std::sqrt(std::max(0.0, (2 * m + v) * v));
  double sfe = 0, cfe = 0;
  sfecfe(sfe, cfe);
  double x = 0, y = 0, z = 0;
  ttrans(dir[0], dir[1], dir[2], cost, sint, sfe, cfe, x, y, z);
  set_product(1, it, v, pv, x, y, z, wee);
  // The recoil proton, opposite in azimuth; its lab angle from the transverse momentum balance.
  const double pr = std::sqrt((2 * mp + w) * w);
  const double sinr = pr > 0 ? std::min(1.0, pv / pr * sint) : 1.0;
  const double cosr = std::sqrt(1 - sinr * sinr);
  ttrans(dir[0], dir[1], dir[2], cosr, sinr, -sfe, -cfe, x, y, z);
  set_product(2, 1, w, pr, x, y, z, wee);
  genstk.np = 2;
}

// The recoiling nucleus becomes product 2 when its kind is transported and it is above the
// transport threshold; otherwise it stays in resnuc for the caller's residual scoring.
void recoil_product(double wee) {
  Resnuc& r = resnuc;
  Thrscm& th = thrscm;
  int ionid = 0;
  double threshold;
  if (r.ibres <= 4) {
    if (r.ibres == 2) {
      if (r.icres != 1) flabrt("NUCREL", "IATRG=2&&IZTRG!=1");
      ionid = 3;
    } else if (r.ibres == 3) {
      if (r.icres == 1)
        ionid = 4;
      else if (r.icres == 2)
        ionid = 5;
      else
        flabrt("NUCREL", "IATRG=3&&IZTRG!=1/2");
    } else if (r.ibres == 4) {
      if (r.icres != 2) flabrt("NUCREL", "IATRG=4&&IZTRG!=2");
      ionid = 6;
    } else {
      flabrt("NUCREL", "??? IBRES<=4");
    }
    threshold = th.ethrij(-ionid);
  } else {
    // Heavier nuclei: the alpha particle's threshold per nucleon.
    threshold = 0.25 * th.ethrij(-6) * r.ibres;
  }
  const bool kind = (th.liontr && ionid == 0) || (th.lhvtrn && ionid <= th.khvtrn);
  if (!kind || r.ekres < threshold) return;
  Genstk& g = genstk;
  g.np = 2;
  double x = 0, y = 0, z = 0;
  direction_of(r.pxres, r.pyres, r.pzres, r.ptres, g.cxr(1), g.cyr(1), g.czr(1), x, y, z);
  const int kpart =
      ionid > 0 ? -ionid
                : -(r.ismres * 10000000 + r.ihyres * 1000000000 + r.icres * 100000 + r.ibres * 100);
  set_product(2, kpart, r.ekres, r.ptres, x, y, z, wee);
  r.ibres = r.icres = 0;
  r.ekres = r.ptres = 0;
  g.tvrecl = g.tv = 0;
}

} // namespace

void nucrel(int ip, double& pproj, double& ekproj, double& cx, double& cy, double& cz,
            double& cxpol, double& cypol, double& czpol, int mimat, double wee) {
  Genstk& g = genstk;
  Resnuc& r = resnuc;
  Cmblnc& b = cmblnc;
  double dir[3] = {cx, cy, cz};
  const bool ion = ip < 0;
  int it = ip;
  double plab = pproj, ekin = ekproj;
  double eta[3] = {0, 0, 0}, gam = 1;
  int ionid = 0;

  if (!ion) {
    r.ismres = r.ihyres = 0;
    choose_target(mimat);
  } else {
    // The ion's rest frame: a proton of the ion's velocity hits the ion at rest.
    if (rt::nint(qvzmat.ztar(mimat)) != 1 || rt::nint(qvzmat.amss(mimat)) != 1)
      flabrt("NUCREL", "ION ELASTIC ON A>1");
    const double m = paprop.am(ip);
    const double etap = pproj / m;
    for (int k = 0; k < 3; ++k) eta[k] = etap * dir[k];
    gam = (ekproj + m) / m;
    plab = pproj * kProtonMass / m;
    for (double& d : dir) d = -d;
    ekin = std::sqrt(plab * plab + kProtonMass2) - kProtonMass;
    const double tol = 2e-14 * (ekproj + m);
    if (std::abs(gam * kProtonMass - ekin - kProtonMass) > tol)
      flabrt("NUCREL", "ETPART!=EKIN+AMTRGT");
    const double pboost =
        std::sqrt(eta[0] * eta[0] + eta[1] * eta[1] + eta[2] * eta[2]) * kProtonMass;
    if (std::abs(pboost - plab) > tol) flabrt("NUCREL", "PTTOT!=PLAB");
    b.pttot = plab;
    it = 1;
    r.amntar = m;
    r.ibtar = paprop.ibarch(ip);
    r.ichtar = paprop.ichrge(ip);
    r.ammtar = amnama(r.amntar, r.ibtar, r.ichtar);
    if (ip == -2) {
      // The generic heavy ion: slot, A, Z, isomer and hyperon digits of its packed identity.
      const int id = paprop.iparid(-2);
      ionid = id % 100;
      r.ibres = (id % 100000) / 100;
      r.icres = (id % 10000000) / 100000;
      r.ismres = (id % 1000000000) / 10000000;
      r.ihyres = id / 1000000000;
    } else {
      r.ibres = paprop.ibarch(ip);
      r.icres = paprop.ichrge(ip);
      r.ismres = r.ihyres = 0;
    }
  }

  b.ettot = ekin + r.amntar + paprop.am(it);
  r.amnres = r.amntar;
  r.ammres = r.ammtar;
  r.ibres = r.ibtar;
  r.icres = r.ichtar;
  r.istres = 0;
  g.np0 = 0;
  g.np = 1;
  g.tv = g.tvcms = g.tvrecl = g.tvheav = 0;
  fheavy.npheav = 0;
  r.lrnfss = r.lfragm = false;
  const double anuc = r.amntar / kAmuc12;
  r.ichbln = -r.ichtar;
  b.pxttot = plab * dir[0];
  b.pyttot = plab * dir[1];
  b.pzttot = plab * dir[2];
  if (it == 30) {
    rt::write_l(iounit::lunout, " *** No heavy ion elastic scattering implemented ***");
    rt::stop({}, rt::kExitError);
  }

  if (anuc < 1.2) {
    g.tv = g.tvrecl = g.tvheav = 0;
    r.ibres = r.icres = 0; // the target proton is emitted
    if (hadron_nucleon_angles(it, plab)) {
      double ek = ekin, pl = plab;
      nuprel(it, ek, pl, cx, cy, cz, cxpol, cypol, czpol, wee);
      return;
    }
  }
  const int f = it >= 1 && it <= 64 ? kFamily[static_cast<std::size_t>(it)] : 0;
  if (f == 0) flabrt("NUCREL", "PARTICLE WITHOUT ELASTIC FAMILY");
  const double m = paprop.am(it);
  const NucleusElasticAngle ang = nucleus_elastic_angle(f, anuc, plab, ekin, m);
  if (anuc < 1.2) {
    hydrogen_kinematics(it, ekin, plab, dir, ang, wee);
    return;
  }

  // Nucleus kinematics.  A projectile heavier than the target is given its own mass as target
  // mass, so that every lab angle is reachable.
  double cost = 1, sint = 0;
  draw_nucleus_elastic_angle(ang, cost, sint);
  const double tm = std::max(r.amntar, m);
  const double e = m + ekin, etot = e + tm;
  const double pp = plab *
                    ((tm * e + m * m) * cost + etot * std::sqrt(tm * tm - m * m * sint * sint)) /
                    (etot * etot - plab * plab * cost * cost);
  const double ekout = std::sqrt(m * m + pp * pp) - m;
  double tr = ekin - ekout;
  if (m * m < 0.001 * pp * plab && tr < 1e-7 * ekin) {
    // Ultra-relativistic projectile losing almost nothing: the transfer without the
    // cancellation of two nearly equal energies.
    const double h = m * m / (pp * plab);
    tr = (plab - pp) *
         (1 - 0.5 * h * (1 - 0.25 * h * (plab * pp + plab * plab + pp * pp) / (plab * pp)));
  }
  if (!(tr >= 0))
    tr = 0;
  else
    ekin -= tr;
  g.tv = tr;
  if (pp <= 0) {
    for (int unit : {iounit::lunout, iounit::lunerr})
      rt::write_l(unit, " *** Nucrel: plab", pp, " ***");
  }
  plab = std::sqrt((2 * m + ekin) * ekin);
  double sfe = 0, cfe = 0;
  sfecfe(sfe, cfe);
  double x = 0, y = 0, z = 0;
  ttrans(dir[0], dir[1], dir[2], cost, sint, sfe, cfe, x, y, z);
  const int k = ion ? 2 : 1;
  if (ion) g.np = 2;
  set_product(k, it, ekin, plab, x, y, z, wee);
  cxpol = -2;
  cypol = 0;
  czpol = 0;
  r.pxres = b.pxttot - plab * x;
  r.pyres = b.pyttot - plab * y;
  r.pzres = b.pzttot - plab * z;
  r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
  r.ptres = std::sqrt(r.ptres2);
  r.ekres = g.tvrecl = tr;

  if (!ion) {
    ekproj = ekin;
    pproj = plab;
    recoil_product(wee);
    return;
  }

  // Ion on hydrogen: product 1 is the recoiling ion, product 2 the proton; both back to the lab.
  double rx = 0, ry = 0, rz = 0;
  direction_of(r.pxres, r.pyres, r.pzres, r.ptres, -dir[0], -dir[1], -dir[2], rx, ry, rz);
  const int kion = ip == -2 ? -(r.ismres * 10000000 + r.ihyres * 1000000000 + r.icres * 100000 +
                                r.ibres * 100 + ionid)
                            : ip;
  set_product(1, kion, r.ekres, r.ptres, rx, ry, rz, wee);
  boost_to_lab(1, r.amntar, eta, gam);
  boost_to_lab(2, paprop.am(1), eta, gam);
  r.amntar = r.ammtar = kProtonMass;
  r.ibtar = paprop.ibarch(1);
  r.ichtar = paprop.ichrge(1);
  g.tv = g.tvrecl = 0;
  r.ibres = r.icres = 0;
  r.ekres = r.ptres = 0;
  r.ichbln = -r.ichtar;
  ekproj = g.tki(1);
  pproj = g.plr(1);
  cx = g.cxr(1);
  cy = g.cyr(1);
  cz = g.czr(1);
  g.np = 2;
}

void nuprel(int kproj, double& ekin, double& plab, double ctx, double cty, double ctz,
            double& cxpol, double& cypol, double& czpol, double wee) {
  const double mp = paprop.am(1), m = paprop.am(kproj);
  const double s = 2 * mp * ekin + (m + mp) * (m + mp);
  const double rs = std::sqrt(s);
  const double etot = m + ekin + mp;
  const double eta[3] = {ctx * plab / rs, cty * plab / rs, ctz * plab / rs};
  const double gcm = etot / rs;
  const double epst = (m * m - mp * mp + s) / (2 * rs);
  const double etst = rs - epst;
  const double pst = std::sqrt(std::max(0.0, epst * epst - m * m));

  // Centre-of-mass angle from the hadron-nucleon distribution of the projectile's family.
  double cosst = 1, sinst = 0, omc = 0;
  const int family = paprop.iparid(kproj);
  if (family == 1) {
    sinst = ssncnc(kproj, 1, ekin, plab, cosst, omc);
    if (kproj == 1) cosst = std::abs(cosst); // identical particles: the forward one is followed
  } else if (family == 2) {
    sinst = ssncnc(kproj == 2 ? 8 : 1, 1, ekin, plab, cosst, omc);
  } else {
    if (family == 3) {
      const double algpla = plab >= cmpisg.pmmpis ? std::log(plab) : 0.0;
      cmpisg.prrsdl = -2;
      cosst = pinccs(kproj, 1, plab, algpla, omc);
    } else if (kproj == 15 || kproj == 24) {
      cosst = cskanc(kproj, 1, plab, ekin, omc);
    } else if (kproj == 16 || kproj == 25) {
      cosst = cskbnc(kproj, 1, plab, ekin);
    } else {
      for (int unit : {iounit::lunout, iounit::lunerr})
        rt::write_l(unit, " *** Nuprel called with an unsupported projectile:", kproj, " ***");
      flabrt("NUPREL", "UNSUPPORTED-PROJECTILE");
    }
    sinst = std::sqrt((1 + cosst) * (1 - cosst));
  }

  // The centre-of-mass direction about the projectile's direction.
  double sfe = 0, cfe = 0;
  sfecfe(sfe, cfe);
  const double u = sinst * cfe, v = sinst * sfe;
  double x, y, z;
  const double st2 = ctx * ctx + cty * cty;
  if (st2 < 2.5e-31) {
    x = u;
    y = v;
    z = cosst * ctz;
  } else {
    const double st0 = std::sqrt(st2);
    const double cf0 = ctx / st0, sf0 = cty / st0, ct0 = ctz;
    x = u * cf0 * ct0 - v * sf0 + cosst * cf0 * st0;
    y = v * cf0 + u * sf0 * ct0 + cosst * sf0 * st0;
    z = cosst * ct0 - st0 * u;
  }
  const double q[3] = {pst * x, pst * y, pst * z};
  const double e = eta[0] * q[0] + eta[1] * q[1] + eta[2] * q[2];

  Genstk& g = genstk;
  g.np0 = 0;
  g.np = 2;
  const double fp = e / (1 + gcm) + epst, ft = -e / (1 + gcm) + etst;
  const double elab[2] = {gcm * epst + e, gcm * etst - e};
  const double plv[2][3] = {{q[0] + eta[0] * fp, q[1] + eta[1] * fp, q[2] + eta[2] * fp},
                            {-q[0] + eta[0] * ft, -q[1] + eta[1] * ft, -q[2] + eta[2] * ft}};
  const int codes[2] = {kproj, 1};
  const double masses[2] = {m, mp};
  for (int i = 0; i < 2; ++i) {
    // Rounding may put a product left at rest a hair below its mass.
    const double tki = std::max(0.0, elab[i] - masses[i]);
    const double plr = std::sqrt((2 * masses[i] + tki) * tki);
    const double len =
        std::sqrt(plv[i][0] * plv[i][0] + plv[i][1] * plv[i][1] + plv[i][2] * plv[i][2]);
    double dx = 0, dy = 0, dz = 0;
    direction_of(plv[i][0], plv[i][1], plv[i][2], len, ctx, cty, ctz, dx, dy, dz);
    set_product(i + 1, codes[i], tki, plr, dx, dy, dz, wee);
  }
  g.tv = 0;
  ekin = g.tki(1);
  plab = g.plr(1);
  cxpol = -2;
  cypol = 0;
  czpol = 0;
}

void elnnuc(int /*kproj*/, double /*ekin*/, double /*pla*/, double /*sigela*/, double /*txx*/,
            double /*tyy*/, double /*tzz*/, double /*txxpol*/, double /*tyypol*/, double /*tzzpol*/,
            double /*wee*/, int /*mmat*/, bool /*lelsin*/) {
  flabrt("ELNNUC", "NOT YET IMPLEMENTED");
}

} // namespace voran
