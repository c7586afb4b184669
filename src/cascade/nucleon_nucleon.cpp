#include "cascade/nucleon_nucleon.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "cascade/cascade_pool.hpp"
#include "cascade/cascade_services.hpp"
#include "cascade/nn_inmedium.hpp"
#include "nuclear/deexcitation_services.hpp"
#include "nuclear/nucleon_potential.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/currpt.hpp"
#include "records/incpot.hpp"
#include "records/iounit.hpp"
#include "records/ncsfta.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucgii.hpp"
#include "records/nucpot.hpp"
#include "records/parnuc.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr double kHbarc = 0.197327053;
constexpr double kTiny = 5e-16;

struct V3 {
  double x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(double s, V3 a) { return {s * a.x, s * a.y, s * a.z}; }
double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double norm(V3 a) { return std::sqrt(dot(a, a)); }

// Saved between calls: the rotation probability and number of the last draw.
double prorot = 0, rndrot = 0;

// Turns the unit vector c by the polar angle (ct, st) and the azimuth (cf, sf).
V3 turn(V3 c, double ct, double st, double cf, double sf) {
  const double s2 = (1 - c.z) * (1 + c.z);
  if (s2 < 2.5e-31) return {st * cf, st * sf, c.z * ct};
  const double s = std::sqrt(s2);
  return {c.x * ct + st * (cf * c.x * c.z - sf * c.y) / s,
          c.y * ct + st * (cf * c.y * c.z + sf * c.x) / s, c.z * ct - st * cf * s};
}

// An azimuth drawn by rejection in the unit disc.
void azimuth(double& cf, double& sf, const char* routine) {
  for (int n = 0; n < 100000; ++n) {
    const double r1 = 2 * flrndm() - 1, r2 = 2 * flrndm() - 1;
    const double q = r1 * r1 + r2 * r2;
    if (q > 1 || q <= 0) continue;
    cf = (r1 * r1 - r2 * r2) / q;
    sf = 2 * r1 * r2 / q;
    return;
  }
  flabrt(routine, "NO AZIMUTH IN 100000 DRAWS");
}

} // namespace

void cptmch(double pratio, double /*pfract*/, double& pnucl, double& pxnucl, double& pynucl,
            double& pznucl, double rstnuc, double xstnuc, double ystnuc, double zstnuc,
            double uptot, double vptot, double wptot, double uproj, double vproj, double wproj,
            int jopt) {
  const double pb = pnucl, pa = pratio * pb;
  if (!(pb > 0)) return;
  V3 b{pxnucl / pb, pynucl / pb, pznucl / pb};
  const V3 cr = rstnuc > 0 ? (-1.0 / rstnuc) * V3{xstnuc, ystnuc, zstnuc} : V3{};
  const V3 t{uptot, vptot, wptot}, j{uproj, vproj, wproj};
  const int iopt = jopt % 100, kopt = (jopt % 10000) / 100;
  const int ia = std::abs(iopt), ka = std::abs(kopt);
  const bool s = dot(b, cr) >= 0 || iopt < 0;
  V3 c;
  switch (ia) {
  case 0:
  case 2: c = t; break;
  case 3: c = s ? t + cr : cr - t; break;
  case 4: c = s ? b + cr : cr - b; break;
  case 5:
  case 6: {
    const double cj = dot(b, j);
    const V3 o = ia == 5 ? t : b;
    c = s ? (1 + cj) * cr + (1 - cj) * o : (1 + cj) * cr - (1 - cj) * o;
    break;
  }
  default: c = cr; break;
  }
  // Degenerate direction: the modulus alone is scaled.
  auto scale_only = [&] {
    pnucl = pa;
    pxnucl *= pratio;
    pynucl *= pratio;
    pznucl *= pratio;
  };
  const double cn = norm(c);
  if (!(cn > kTiny)) return scale_only();
  c = (1 / cn) * c;
  double d = 0;
  for (int pass = 0;; ++pass) {
    if (pass > 100) flabrt("CPTMCH", "NO TRANSFER DIRECTION IN 100 TURNS");
    const double c1 = std::clamp(dot(b, c), -1.0, 1.0);
    const double s1 = std::sqrt((1 - c1) * (1 + c1));
    const double delta = pa * pa - pb * pb * s1 * s1;
    if (delta >= 0) {
      const double sd = std::sqrt(delta);
      d = c1 >= 0 ? (pa * pa - pb * pb) / (pb * c1 + sd) : (pb * pb - pa * pa) / (sd - pb * c1);
      break;
    }
    if (!(s1 > kTiny)) return scale_only();
    const double ref = std::sqrt(std::max(0.0, 1 - pratio * pratio));
    double cb = ref;
    if (ka == 1) {
      cb = 1 - (1 - cb) * (1 - std::fabs(c1));
    } else if (ka == 2) {
      const double cj = dot(b, j);
      cb = cj >= 0 ? 1 - (1 - cb) * (1 - (1 - cj) * std::fabs(c1))
                   : 1 - (1 - cb) * (1 - std::fabs(c1));
    } else if (ka == 3) {
      const double cj = dot(j, b);
      if (cj <= 0) cb = 1 - (1 - cb) * (cj * std::fabs(c1) + 1);
    }
    double sb = std::sqrt(std::max(0.0, (1 - cb) * (1 + cb)));
    if (c1 < 0 && iopt > 0) cb = -cb;
    const double e = sb / s1, alpha = cb - e * c1;
    bool turn_b = ka == 4;
    if (ka == 5 || ka == 6) {
      if (ka == 5) {
        const double x = (pa * pa - pb * pb) / (cb * pb) / 0.2;
        prorot = 1 / (x * x + 1);
      } else {
        prorot = std::max(0.0, c1 * cb + sb * s1);
      }
      rndrot = flrndm();
      turn_b = prorot > rndrot;
    } else if (ka >= 7) {
      turn_b = prorot > rndrot;
    }
    if (turn_b) {
      b = e * b + alpha * c;
      pxnucl = pb * b.x;
      pynucl = pb * b.y;
      pznucl = pb * b.z;
    } else {
      c = e * c + alpha * b;
    }
    if (kopt != 0 && std::fabs(std::fabs(cb) - ref) > 5e-16) continue;
    if (!(std::fabs(cb) > kTiny)) return scale_only();
    d = (pa * pa - pb * pb) / (cb * pb);
    sb = 0;
    break;
  }
  V3 v = pb * b + d * c;
  const double vn = norm(v);
  pnucl = pa;
  if (vn > 0) v = (pa / vn) * v;
  pxnucl = v.x;
  pynucl = v.y;
  pznucl = v.z;
}

namespace {

// Working state of one nucleon-nucleon collision.
struct Nn {
  int i = 2, kp = 1, kt = 1, kindp = 1, itfrmi = 1, npncld = 0, isfsav = 0, a = 0;
  double m1 = 0, m2 = 0;
  bool identical = false;
  // Option word of the exit potentials.
  int nitedv = 0, mitedv = 0, kitedv = 0, jopt = 0;
  bool litedv = false, ledpot = false, lrmnow = false, lrminv = false, lpshft = false;
  bool lswtau = false;
  // Kept current-particle and pair quantities.
  double ekewl0 = 0, vprwl0 = 0, pprwl0 = 0, pxpr0 = 0, pypr0 = 0, pzpr0 = 0;
  double eres0 = 0, pxres0 = 0, pyres0 = 0, pzres0 = 0, ptres0 = 0, ptrs20 = 0;
  // Wells and Coulomb energies.
  double efabpr = 0, efabtr = 0, efabpi = 0, efabti = 0;
  double vprwll = 0, vtrwll = 0, vcprji = 0, vctrgi = 0, vprncl = 0, vtrncl = 0;
  double vcprjo = 0, vctrgo = 0, dvtdet = 0, dexpfc = 1;
  int isfprj = 0, isftrg = 0;
  double ekfprj = 0, ekftrg = 0;
  // Thresholds and forbidden windows.
  double defrpr = 0, defrnu = 0, frgppa = 0, frgppb = 0, frgpta = 0, frgptb = 0;
  int ifrgpp = 0, ifrgpt = 0;
  // Centre of mass.
  V3 eta, pcm0, pcm, ccm;
  double gamcm = 0, etacm = 0, umo = 0, umosm2 = 0, ecmspr = 0, ecmsnu = 0, pcms = 0, pcms0 = 0;
  double costhe = 0, omcost = 0, sinthe = 0, cosqqs = 0, ptrans = 0, cosphi = 1, sinphi = 0;
  double ekesam = 0, plasam = 0, phelpp = 0, phelpt = 0, qsqcur = 0, cosfac = 0;
  double taucms[5] = {0, 0, 0, 0, 0};
  int i1tau = 1, i2tau = 2;
};
Nn w;

double coulomb(int s) {
  const int i = currpt.iptcur;
  const int n = std::clamp(s, 1, std::max(1, ncsfta.mcsfbn(i)));
  return pool_double(ncsfta.isfcot(i) + n);
}
double radial(int kind, int s) {
  const int i = currpt.iptcur;
  const int mv = ncsfta.mvsfbn(i);
  const int n = std::clamp(s, 1, std::max(1, mv));
  return pool_double(ncsfta.isfvet(i) + (kind - 1) * mv + n);
}
// Well of nucleon kind k of absolute energy ef at shell s with local Fermi energy ek.
double potential(int k, double ef, double ek, int s) {
  return vponuc(k, ef, ek, coulomb(s), radial(k, s));
}

// Threshold and forbidden window of a first collision leaving one hole of kind k.
void level_threshold(int k, double erecmn, double& thr, double& fa, double& fb, int& ifrg) {
  const int i = currpt.iptcur;
  const int ia = static_cast<int>(std::lround(resnuc.anow));
  const int iz = static_cast<int>(std::lround(resnuc.znow));
  double e1 = 0, e2 = 0, ef = 0, ec = 0, w1 = 0.5, w12 = 0.5, wf = 0.5;
  eexlvh(ia, iz, e1, e2, ef, ec, w1, w12, wf, 1, k);
  const double d = nucgeo.defnuc(k, i);
  ifrg = 0;
  if (ef <= e1) {
    const double t = (1 - wf) * ef + wf * e1 + erecmn;
    thr = std::isnan(t) ? d : std::max(d, t);
  } else if (ef < e2) {
    ifrg = 1;
    fa = wf * e1 + (1 - wf) * ef + erecmn;
    fb = ec < e2 ? ec : wf * e2 + (1 - wf) * ef + erecmn;
    thr = std::max(d, w1 * e1 + erecmn);
  } else {
    for (const int unit : {iounit::lunout, iounit::lunerr})
      rt::write_l(unit, " *** Nucnuc:iaaft,izaft,enc1st,enc2nd,encfor,enccon,ifrgpt", ia, iz, e1,
                  e2, ef, ec, ifrg);
    flabrt("NUCNUC", "NUCNUC-EEXLVH");
  }
}

// Puts back what a rejected collision changed and asks for the next point.
void reject(bool& ltrnxt, const EntryCopy& copy) {
  ltrnxt = true;
  parnuc.npnuc = w.npncld;
  copy.restore();
  Nucge2& g2 = nucge2;
  g2.ekewll = w.ekewl0;
  g2.vprwll = w.vprwl0;
  g2.pprwll = w.pprwl0;
  g2.pxproj = w.pxpr0;
  g2.pyproj = w.pypr0;
  g2.pzproj = w.pzpr0;
  Resnuc& r = resnuc;
  r.eres = w.eres0;
  r.pxres = w.pxres0;
  r.pyres = w.pyres0;
  r.pzres = w.pzres0;
  r.ptres = w.ptres0;
  r.ptres2 = w.ptrs20;
}

V3 pres() { return {resnuc.pxres, resnuc.pyres, resnuc.pzres}; }

// Laboratory energies of the two entries from the centre-of-mass state.
void back_to_lab() {
  const double ep = dot(w.eta, w.pcm);
  w.phelpp = ep / (1 + w.gamcm) + w.ecmspr;
  parnuc.ennuc(w.a) = w.gamcm * w.ecmspr + ep;
  w.phelpt = -ep / (1 + w.gamcm) + w.ecmsnu;
  parnuc.ennuc(w.a + 1) = w.gamcm * w.ecmsnu - ep;
}

// Self-consistent exit potentials of the two outgoing nucleons; false rejects the collision.
bool exit_potentials() {
  Parnuc& p = parnuc;
  const int a = w.a, b = a + 1;
  const int i = w.i;
  const Resnuc& r = resnuc;
  const double m1 = w.m1, m2 = w.m2;
  const double bnd1 = nucge3.bndnuc, bnd2 = nucgeo.bnenrg(w.itfrmi, i);
  const int kv = w.kitedv;
  if (kv < 1 || kv > 9) flabrt("NUCNUC", "UNKNOWN KITEDV");
  const bool lsacou = incpot.lsacou;
  double vprcur = lsacou ? w.vprncl + w.vcprjo : w.vprwll;
  double vtrcur = lsacou ? w.vtrncl + w.vctrgo : w.vtrwll;
  const double eresfr = r.eres - w.vtrwll - w.vprwll;
  const double vexfrm = nucgeo.ekfexj(1, i);
  const double efabav = 0.5 * (w.efabpi + w.efabti);
  const double s = std::max(efabav / 5, 0.03);
  const double dpt = w.efabpi - w.efabti;
  const double vexmns = vexfrm * std::exp(-dpt * dpt / (2 * s * s));
  const V3 eh = w.etacm > 0 ? (1 / w.etacm) * w.eta : V3{};
  const V3 pt = w.pcm0 - dot(eh, w.pcm0) * eh;
  const double pcmst = norm(pt);
  const double qsqcst = 2 * w.pcms * w.pcms * w.omcost;
  double vexfpr = 0, vexftr = 0;
  // Exchange terms normalised to their sum at the target energy (both 0 without a sum).
  auto normalise = [&] {
    const double sum = vexftr + vexfpr;
    if (sum != 0) {
      const double eratio = vexfrm / sum;
      vexfpr *= eratio;
      vexftr *= eratio;
    } else {
      vexfpr = vexftr = 0;
    }
  };
  if (kv == 1 || kv == 3 || kv == 5 || kv == 6 || kv == 7) {
    p.ennuc(a) -= vprcur;
    p.ennuc(b) -= vtrcur;
  } else if (kv == 9) {
    if (vexfrm > 1e-30) {
      w.efabpr = p.ennuc(a) - vprcur - m1 + bnd1;
      w.efabtr = p.ennuc(b) - vtrcur - m2 + bnd2;
      vexfpr = vexfnn(false, w.nitedv, w.efabpr, w.efabpi, w.efabti, vexfrm, vexmns);
      vexftr = vexfnn(true, w.nitedv, w.efabtr, w.efabpi, w.efabti, vexfrm, vexmns);
      const double sum = vexftr + vexfpr;
      const double eratio = sum != 0 ? vexfrm / sum : 0;
      vprcur += vexfpr * eratio;
      vtrcur += vexftr * eratio - vexfrm;
    }
    p.ennuc(a) -= vprcur;
    p.ennuc(b) -= vtrcur;
  }
  double pfacta = 1, pfactb = 1, eabdfa = -1e30, eabdfb = 1e30, pfactx = 1;
  double amprin = m1, amtrgt = m2, amprld = 0, amtrld = 0;
  for (int it = 1;; ++it) {
    if (kv == 2 || kv == 4 || kv == 8) {
      p.ennuc(a) -= vprcur;
      p.ennuc(b) -= vtrcur;
    }
    const V3 p1 = w.phelpp * w.eta + w.pcm;
    double pn1 = norm(p1);
    double e = p.ennuc(a);
    w.efabpr = e - m1 + bnd1;
    p.ennuc(a) = std::sqrt(pn1 * pn1 + m1 * m1);
    vprcur = p.ennuc(a) - e;
    vexfpr = vexfnn(false, w.nitedv, w.efabpr, w.efabpi, w.efabti, vexfrm, vexmns);
    const V3 p2 = w.phelpt * w.eta - w.pcm;
    double pn2 = norm(p2);
    if (kv == 5) {
      amprin = std::sqrt(std::max(0.0, p.ennuc(a) * p.ennuc(a) - pn1 * pn1));
      amtrgt = std::sqrt(std::max(0.0, p.ennuc(b) * p.ennuc(b) - pn2 * pn2));
    }
    e = p.ennuc(b);
    w.efabtr = e - m2 + bnd2;
    p.ennuc(b) = std::sqrt(pn2 * pn2 + m2 * m2);
    vtrcur = p.ennuc(b) - e;
    vexftr = vexfnn(true, w.nitedv, w.efabtr, w.efabpi, w.efabti, vexfrm, vexmns);
    normalise();
    const double vprhlp = vexfpr - potential(w.kindp, w.efabpr, w.ekfprj, w.isfprj);
    const double vtrhlp = vexftr - potential(w.itfrmi, w.efabtr, w.ekftrg, w.isftrg);
    const double d1 = vprcur - vprhlp, d2 = vtrcur - vtrhlp;
    const double n1 = std::fabs(vprcur) + std::fabs(vprhlp) + 0.005;
    const double n2 = std::fabs(vtrcur) + std::fabs(vtrhlp) + 0.005;
    const double eabdff = 2 * d1 / n1 + 2 * d2 / n2;
    const double rlvdff = 2 * std::fabs(d1) / n1 + 2 * std::fabs(d2) / n2;
    if (it == 1) {
      const double ea = p.ennuc(a) - vprcur, eb = p.ennuc(b) - vtrcur;
      amprld = ea * ea - pn1 * pn1;
      amtrld = eb * eb - pn2 * pn2;
      if (amprld < 0 || amtrld < 0) return false;
      amprld = std::sqrt(amprld);
      amtrld = std::sqrt(amtrld);
    } else if (it >= 3) {
      if (rlvdff <= 0.003) return it <= 50;
      if (it > 50) return false;
    }
    if (kv == 6 || kv == 7) {
      const double h = 1 / (rlvdff + 1);
      p.ennuc(a) -= d1 * h;
      p.ennuc(b) -= d2 * h;
      pn1 = p.ennuc(a) > m1 ? std::sqrt(p.ennuc(a) * p.ennuc(a) - m1 * m1) : 0;
      pn2 = p.ennuc(b) > m2 ? std::sqrt(p.ennuc(b) * p.ennuc(b) - m2 * m2) : 0;
    }
    vprcur = vprhlp;
    vtrcur = vtrhlp;
    double eresnw = eresfr;
    const double e1 = p.ennuc(a), e2 = p.ennuc(b);
    auto root0 = [](double q) { return q > 0 ? std::sqrt(q) : 0.0; };
    switch (kv) {
    case 1:
    case 7: {
      const double rr = eresfr / (e1 - vprhlp + e2 - vtrhlp);
      amprin = root0((e1 - vprhlp) * rr * (e1 - vprhlp) * rr - pn1 * pn1);
      amtrgt = root0((e2 - vtrhlp) * rr * (e2 - vtrhlp) * rr - pn2 * pn2);
      break;
    }
    case 2:
    case 4:
      amprin = m1;
      amtrgt = m2;
      eresnw = eresfr + vprhlp + vtrhlp;
      break;
    case 3:
    case 6:
    case 9: {
      p.ennuc(a) = w.efabpr + vprhlp - bnd1 + m1;
      p.ennuc(b) = w.efabtr + vtrhlp - bnd2 + m2;
      const double f1 = p.ennuc(a), f2 = p.ennuc(b);
      if (kv == 9) {
        const double q1 = m1 * m1 - (2 * f1 - vprhlp) * vprhlp;
        const double q2 = m2 * m2 - (2 * f2 - vtrhlp) * vtrhlp;
        if (q1 <= 0 || q2 <= 0) return false;
        amprin = std::sqrt(q1);
        amtrgt = std::sqrt(q2);
      } else {
        amprin = root0((f1 - vprhlp) * (f1 - vprhlp) - pn1 * pn1);
        amtrgt = root0((f2 - vtrhlp) * (f2 - vtrhlp) - pn2 * pn2);
      }
      eresnw = f1 + f2 - vprhlp - vtrhlp;
      break;
    }
    case 5: break;
    case 8: {
      amprin = m1;
      amtrgt = m2;
      // Regula falsi on the momentum factor with the signed mismatch.
      if (it == 1) {
        pfacta = pfactx;
        eabdfa = eabdff;
      } else if (it == 2) {
        pfactb = pfactx;
        eabdfb = eabdff;
        if (eabdfa > eabdfb) {
          std::swap(pfacta, pfactb);
          std::swap(eabdfa, eabdfb);
        }
      } else {
        const bool bracket = eabdfa <= 0 && eabdfb >= 0;
        if (bracket) {
          if (eabdff < 0) {
            pfacta = pfactx;
            eabdfa = eabdff;
          } else {
            pfactb = pfactx;
            eabdfb = eabdff;
          }
        } else if (eabdff * eabdfa <= 0) {
          pfactb = pfactx;
          eabdfb = eabdff;
        } else if (eabdff * eabdfb <= 0) {
          pfacta = pfactx;
          eabdfa = eabdff;
        } else if (std::fabs(eabdfa) < std::fabs(eabdfb)) {
          pfactb = pfactx;
          eabdfb = eabdff;
        } else {
          pfacta = pfactx;
          eabdfa = eabdff;
        }
        if (eabdfa > eabdfb) {
          std::swap(pfacta, pfactb);
          std::swap(eabdfa, eabdfb);
        }
      }
      if (it >= 2) {
        pfactx = std::fabs(eabdfb - eabdfa) <= 2e-15
                     ? std::sqrt(pfacta * pfactb)
                     : (eabdfb * pfacta - pfactb * eabdfa) / (eabdfb - eabdfa);
      }
      w.pcms = pfactx * w.pcms0;
      w.ecmspr = std::sqrt(m1 * m1 + w.pcms * w.pcms);
      w.ecmsnu = std::sqrt(m2 * m2 + w.pcms * w.pcms);
      eresnw = r.eres;
      break;
    }
    default: break;
    }
    const double u2 = eresnw * eresnw - r.ptres * r.ptres;
    if (!(u2 > 0)) return false;
    const double umonw = std::sqrt(u2);
    if (amprin + amtrgt >= umonw - 0.002) {
      if (it == 15) {
        amprin = amtrgt = 0.5 * umonw - 0.03;
      } else if (umonw - 0.003 > amprld + amtrld) {
        double ep = amprin - amprld, et = amtrgt - amtrld;
        for (int n = 0; amprin + amtrgt >= umonw - 0.002; ++n) {
          if (n > 100000) flabrt("NUCNUC", "NO MASS SHRINKING IN 100000 STEPS");
          ep = ep > 0 ? 0.9 * ep : 1.1 * ep;
          et = et > 0 ? 0.9 * et : 1.1 * et;
          amprin = amprld + ep;
          amtrgt = amtrld + et;
        }
      } else {
        const double f = (umonw - 0.002) / (amprin + amtrgt);
        amprin *= f;
        amtrgt *= f;
      }
    }
    w.etacm = r.ptres / umonw;
    w.gamcm = eresnw / umonw;
    w.eta = (1 / umonw) * pres();
    if (kv != 8) {
      w.ecmspr = (amprin * amprin - amtrgt * amtrgt + umonw * umonw) / (2 * umonw);
      w.pcms = std::sqrt(std::max(0.0, w.ecmspr * w.ecmspr - amprin * amprin));
    }
    const V3 ehn = w.etacm > 0 ? (1 / w.etacm) * w.eta : V3{};
    V3 pref;
    if (kv == 9) {
      w.ecmsnu = umonw - w.ecmspr;
      const double t = dot(w.eta, w.ccm) * w.pcms0;
      const double em = w.etacm * w.pcms0;
      const double dl =
          (w.pcms * w.pcms0) * (w.pcms * w.pcms0) - vprcur * vprcur * (em * em - t * t);
      if (dl <= 0 || !(w.pcms0 > 0)) return false;
      const double aa = (t * vprcur + std::sqrt(dl)) / (w.pcms0 * w.pcms0);
      w.pcm = aa * w.pcms0 * w.ccm - vprcur * w.eta;
    } else {
      if (kv == 4) {
        const double ep = m1 + nucge2.ekewll + nucpot.vprnuc - nucge2.vprwll;
        const V3 pp{nucge2.pxproj, nucge2.pyproj, nucge2.pzproj};
        const double pl = dot(ehn, pp);
        const V3 ptr = pp - pl * ehn;
        const double plong = w.gamcm * pl - w.etacm * ep;
        w.pcms = std::sqrt(dot(ptr, ptr) + plong * plong);
        w.ecmspr = w.gamcm * ep - w.etacm * pl;
        w.ecmsnu = umonw - w.ecmspr;
        pref = pp - (ep - dot(w.eta, pp) / (1 + w.gamcm)) * w.eta;
      } else {
        if (kv != 8) w.ecmsnu = umonw - w.ecmspr;
        const double c = w.pcms0 > 0 ? w.pcms / w.pcms0 : 0;
        const double l2 = w.pcms * w.pcms - (c * pcmst) * (c * pcmst);
        pref = c * pt + (l2 > 0 ? std::sqrt(l2) : 0.0) * ehn;
      }
      if (w.mitedv == 0) {
        w.pcm = w.pcms * w.ccm;
      } else {
        double ct = w.costhe, st = w.sinthe;
        if (w.mitedv == 1) {
          double om = w.pcms > 0 ? qsqcst / (2 * w.pcms * w.pcms) : 0;
          if (std::isnan(om)) om = 0;
          om = std::clamp(om, 0.0, 2.0);
          w.omcost = om;
          w.costhe = ct = 1 - om;
          w.sinthe = st = std::sqrt(om * (2 - om));
        }
        const double pr = norm(pref);
        const V3 u = pr > 0 ? (1 / pr) * pref : w.ccm;
        w.pcm = w.pcms * turn(u, ct, st, w.cosphi, w.sinphi);
      }
    }
    back_to_lab();
    amprld = amprin;
    amtrld = amtrgt;
  }
}

// Sets list entry k: identity, energy and the momentum mom.
void new_entry(int k, int code, int krflin, double bst, V3 mom) {
  Parnuc& p = parnuc;
  p.kpnucl(k) = code;
  p.krsnce(k) = 0;
  p.kionpr(k) = 0;
  p.krfnuc(k) = krflin + 1;
  p.bstnuc(k) = bst;
  p.pxnucl(k) = mom.x;
  p.pynucl(k) = mom.y;
  p.pznucl(k) = mom.z;
  p.pnucl(k) = norm(mom);
}

void scale_entry(int k, double f) {
  Parnuc& p = parnuc;
  p.pxnucl(k) *= f;
  p.pynucl(k) *= f;
  p.pznucl(k) *= f;
  p.pnucl(k) *= f;
}

void place_at_point(int k) {
  Parnuc& p = parnuc;
  const Nucge2& g2 = nucge2;
  p.xstnuc(k) = g2.ximptr;
  p.ystnuc(k) = g2.yimptr;
  p.zstnuc(k) = g2.zimptr;
  p.rstnuc(k) = std::fabs(g2.rimptr);
  p.isfnuc(k) = nucge3.isfcol;
  p.rhnucl(k, 1) = nucge3.rhonct(1);
  p.rhnucl(k, 2) = nucge3.rhonct(2);
}
void place_at_nucleon(int k) {
  Parnuc& p = parnuc;
  const Nucgeo& g = nucgeo;
  const int i = currpt.iptcur;
  p.xstnuc(k) = g.ximpcj(1, i);
  p.ystnuc(k) = g.yimpcj(1, i);
  p.zstnuc(k) = g.zimpcj(1, i);
  p.rstnuc(k) = std::fabs(g.rimpcj(1, i));
  p.isfnuc(k) = g.isftaj(1, i);
  p.rhnucl(k, 1) = g.rhoncj(1, 1, i);
  p.rhnucl(k, 2) = g.rhoncj(2, 1, i);
}

// Squared four-momentum transfer between (e0, p0) and list entry k.
double transfer2(double e0, V3 p0, int k) {
  const Parnuc& p = parnuc;
  const V3 d = V3{p.pxnucl(k), p.pynucl(k), p.pznucl(k)} - p0;
  const double de = p.ennuc(k) - e0;
  return dot(d, d) - de * de;
}

// Re-solves the pair at fixed energies so that the momenta sum to the pair momentum.
bool resolve_pair() {
  Parnuc& p = parnuc;
  const int a = w.a, b = a + 1;
  const double e = p.ennuc(a) + p.ennuc(b);
  const V3 pp = pres();
  const double m2 = e * e - dot(pp, pp);
  if (!(m2 > 0)) return false;
  const double mm = std::sqrt(m2);
  if (mm <= w.m1 + w.m2) return false;
  const V3 eta = (1 / mm) * pp;
  const double gam = e / mm, en = norm(eta);
  const double ecm = (w.m1 * w.m1 - w.m2 * w.m2 + m2) / (2 * mm);
  const double pc = std::sqrt(std::max(0.0, ecm * ecm - w.m1 * w.m1));
  const double lo = gam * ecm - en * pc, hi = gam * ecm + en * pc;
  if (p.ennuc(a) < lo || p.ennuc(a) > hi) return false;
  const V3 eh = en > 0 ? (1 / en) * eta : V3{0, 0, 1};
  const V3 p1{p.pxnucl(a), p.pynucl(a), p.pznucl(a)};
  V3 perp = p1 - dot(p1, eh) * eh;
  double pl = norm(perp);
  if (pl < kTiny) {
    double tx = 0, ty = 0, tz = 0;
    raco(tx, ty, tz);
    perp = V3{tx, ty, tz} - dot(V3{tx, ty, tz}, eh) * eh;
    pl = norm(perp);
  }
  const V3 az = pl > 0 ? (1 / pl) * perp : V3{1, 0, 0};
  double ct = en * pc > 0 ? (p.ennuc(a) - gam * ecm) / (en * pc) : 1.0;
  ct = std::clamp(ct, -1.0, 1.0);
  const double st = std::sqrt((1 - ct) * (1 + ct));
  // Centre-of-mass momentum of the first nucleon, then the boost along eta.
  const V3 q = pc * ct * eh + pc * st * az;
  const double eq = dot(eta, q);
  const V3 q1 = q + (ecm + eq / (1 + gam)) * eta;
  const double ecm2 = mm - ecm;
  const V3 q2 = (-1.0) * q + (ecm2 - eq / (1 + gam)) * eta;
  new_entry(a, p.kpnucl(a), p.krfnuc(a) - 1, p.bstnuc(a), q1);
  new_entry(b, p.kpnucl(b), p.krfnuc(b) - 1, p.bstnuc(b), q2);
  return true;
}

} // namespace

void nucnuc(int& ikpmx, int& krflin, double /*wee*/, double& erecmn, bool& lbimpc, int& icycl,
            int& nhole, int& nprot, int& nneut, int& npro0, int& nneu0, bool& ltrnxt) {
  const int i = currpt.iptcur;
  Nucge2& g2 = nucge2;
  Nucge3& g3 = nucge3;
  Nucgeo& g = nucgeo;
  Parnuc& p = parnuc;
  Resnuc& r = resnuc;
  const Incpot& ip = incpot;
  if (g3.ievpre == -1)
    pstfdm(nucpot.rhoeff(1, 1), nucpot.rhoeff(1, 2), g.rhoncj(1, 1, i), g.rhoncj(2, 1, i));
  w = Nn{};
  w.i = i;
  ltrnxt = false;
  w.npncld = p.npnuc;
  w.isfsav = g3.isfcol;
  EntryCopy copy;
  copy.keep(w.npncld);
  if (!nucflg.lelstc) flabrt("NUCNUC", " STOP:NUCNUC-NOT-LELSTC");
  nucflg.lelstc = false;
  erecmn = 0;
  remember_entry_point(lbimpc);
  w.ekewl0 = g2.ekewll;
  w.vprwl0 = g2.vprwll;
  w.pprwl0 = g2.pprwll;
  w.pxpr0 = g2.pxproj;
  w.pypr0 = g2.pyproj;
  w.pzpr0 = g2.pzproj;
  w.eres0 = r.eres;
  w.pxres0 = r.pxres;
  w.pyres0 = r.pyres;
  w.pzres0 = r.pzres;
  w.ptres0 = r.ptres;
  w.ptrs20 = r.ptres2;

  // Projectile at the collision point.
  w.kp = g3.kprin;
  w.kt = g.knucij(1, i);
  w.m1 = part.am(w.kp);
  w.m2 = part.am(w.kt);
  w.kindp = w.kp / 8 + 1;
  w.itfrmi = w.kt / 8 + 1;
  w.identical = w.kp == w.kt;
  w.vcprji = w.kp == 1 ? -coulomb(g3.isfcol) : 0;
  w.efabtr = nucpot.efabun(1, i);
  w.efabpr = g2.ekewll - g2.vprwll + g3.bndnuc;
  const long ia = std::labs(static_cast<long>(ip.iinvar));
  const int t = static_cast<int>(ia / 1000000);
  w.nitedv = t / 1000;
  w.mitedv = (t % 1000) / 100;
  w.kitedv = t % 100;
  w.litedv = w.kitedv > 0;
  w.jopt = static_cast<int>(ia % 1000000);
  r.ptres = std::sqrt(r.ptres2);
  w.umosm2 = (r.eres - r.ptres) * (r.eres + r.ptres);
  w.ledpot = w.jopt >= 10000 && w.kitedv <= 0;
  if (w.ledpot) {
    const double efabav = 0.5 * (w.efabpr + w.efabtr);
    const double v = potential(w.kindp, efabav, g.ekfpro(i), g3.isfcol);
    const double eko = g2.ekewll;
    const double ekn = eko - v - g2.vprwll;
    g2.vprwll = -v;
    g2.ekewll = ekn;
    const double m = w.m1;
    const double den = (2 * m + eko) * eko;
    w.phelpp = den > 0 && ekn > 0 ? std::sqrt((ekn + 2 * m) * ekn / den) : 0;
    const double pn = std::sqrt(r.ptres2);
    const double ux = pn > 0 ? r.pxres / pn : 0, uy = pn > 0 ? r.pyres / pn : 0,
                 uz = pn > 0 ? r.pzres / pn : 1;
    cptmch(w.phelpp, 0, g2.pprwll, g2.pxproj, g2.pyproj, g2.pzproj, g.rimpcj(1, i), g.ximpcj(1, i),
           g.yimpcj(1, i), g.zimpcj(1, i), ux, uy, uz, g2.cximpc, g2.cyimpc, g2.czimpc, w.jopt);
    r.pxres = g.pxferj(1, i) + g2.pxproj;
    r.pyres = g.pyferj(1, i) + g2.pyproj;
    r.pzres = g.pzferj(1, i) + g2.pzproj;
    r.eres += ekn - eko;
    r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
    r.ptres = std::sqrt(r.ptres2);
  }
  const double u2 = (r.eres - r.ptres) * (r.eres + r.ptres);
  if (!(u2 > 0)) return reject(ltrnxt, copy);
  w.umo = std::sqrt(u2);

  // Struck nucleon.
  const double vcoloc = coulomb(g.isftaj(1, i));
  w.vctrgi = w.kt == 1 ? -vcoloc : 0;
  w.vtrwll = g.ekfexj(1, i) - potential(w.itfrmi, w.efabtr, g.ekfimj(1, i), g.isftaj(1, i));
  w.vprwll = g2.vprwll;
  w.lrmnow = false;
  if (ip.lrmncn && !nucflg.lpnncl(i)) {
    const double dlefab = 0.93891897 - w.efabtr - 0.93149432;
    if (dlefab != 0) {
      const double vtrrms =
          g.ekfexj(1, i) - potential(w.itfrmi, w.efabtr + dlefab, g.ekfimj(1, i), g.isftaj(1, i));
      w.dvtdet = (vtrrms - w.vtrwll) / dlefab;
      w.lrmnow = true;
    }
  }
  w.vprncl = w.vprwll - w.vcprji;
  w.vtrncl = w.vtrwll - w.vctrgi;
  g2.potinc = ip.lsacou ? w.vprncl + w.vtrncl : w.vtrwll + w.vprwll;

  // Pauli thresholds with the levels of the residual.
  if (nucgii.nuscin(i) != 0) {
    w.defrpr = g.defnuc(w.kindp, i);
    w.defrnu = g.defnuc(w.itfrmi, i);
  } else if (w.identical) {
    level_threshold(w.kindp, erecmn, w.defrpr, w.frgppa, w.frgppb, w.ifrgpp);
    w.defrnu = w.defrpr;
    w.frgpta = w.frgppa;
    w.frgptb = w.frgppb;
    w.ifrgpt = w.ifrgpp;
  } else {
    w.defrpr = g.defnuc(w.kindp, i);
    level_threshold(w.itfrmi, erecmn, w.defrnu, w.frgpta, w.frgptb, w.ifrgpt);
  }

  // Centre of mass and the scattering angle.
  const V3 ppr{g2.pxproj, g2.pyproj, g2.pzproj};
  const V3 pfe{g.pxferj(1, i), g.pyferj(1, i), g.pzferj(1, i)};
  w.eta = (1 / w.umo) * pres();
  w.gamcm = r.eres / w.umo;
  w.etacm = r.ptres / w.umo;
  w.efabpi = w.efabpr;
  w.efabti = w.efabtr;
  const double e1 = g2.ekewll + w.m1;
  const double ep = dot(w.eta, ppr);
  w.ecmspr = w.gamcm * e1 - ep;
  w.pcm0 = ppr - (e1 - ep / (1 + w.gamcm)) * w.eta;
  w.ecmsnu = w.gamcm * (g.ekferj(1, i) + w.m2) - dot(w.eta, pfe);
  w.pcms0 = w.pcms = norm(w.pcm0);
  w.ekesam = (w.umosm2 - w.m1 * w.m1 - w.m2 * w.m2) / (2 * w.m2) - w.m1;
  w.plasam = w.ekesam > 0 ? std::sqrt((2 * w.m1 + w.ekesam) * w.ekesam) : 0;
  w.sinthe = ssnnim(w.kp, w.kt, w.ekesam, w.plasam, w.costhe, w.omcost);
  const bool symm = ip.ifpshf > 999999 && (ip.lrhfl1(i) || ip.lrhfl2(i));
  if (w.identical && symm && flrndm() < 0.5) {
    w.omcost = 1 + w.costhe;
    w.costhe = -w.costhe;
  }
  w.ptrans = w.sinthe * w.pcms;

  // Exchange of places.
  auto weighted = [&] {
    const double u =
        (std::atan((w.ekesam - 0.1) / 0.3) + 0.5 * std::numbers::pi) / std::numbers::pi;
    return u * prcxnp(w.kp, w.omcost, w.ekesam, w.plasam) + 0.5 * (1 - u);
  };
  if (ip.lfpshf) {
    double prshft = 0.5;
    if (!w.identical) {
      switch (ip.ifpshf % 100) {
      case 0: prshft = prcxnp(w.kp, w.omcost, w.ekesam, w.plasam); break;
      case 1: prshft = w.costhe < 0 ? 1 : 0; break;
      case 2: prshft = weighted(); break;
      default: flabrt("NUCNUC", " UKNOWN IFPSHF");
      }
    }
    w.lpshft = prshft > flrndm();
    if (w.lrmnow) {
      w.dexpfc = 1 / (1 + w.dvtdet);
      w.lrminv = !w.identical && w.lpshft;
    }
  } else {
    w.lpshft = false;
    if (w.lrmnow) {
      w.dexpfc = 1 / (1 + w.dvtdet);
      switch (ip.irmncn) {
      case 0: w.lrminv = false; break;
      case 1:
        w.lrminv = !w.identical && prcxnp(w.kp, w.omcost, w.ekesam, w.plasam) > flrndm();
        break;
      case 2: w.lrminv = !w.identical && weighted() > flrndm(); break;
      case -2:
        if (flrndm() < 0.5) {
          w.dexpfc = (w.dexpfc - 1) * std::fabs(w.costhe) + 1;
          w.lrminv = w.costhe < 0 && !w.identical;
        } else {
          w.lrminv = false;
        }
        break;
      case -1:
        w.dexpfc = (w.dexpfc - 1) * std::fabs(w.costhe) + 1;
        w.lrminv = w.costhe < 0 && !w.identical;
        break;
      default: flabrt("NUCNUC", " UNKNOWN IRMNCN");
      }
    }
  }
  if (w.lpshft) {
    nucgii.inindx = 2;
    if (std::abs(ip.ifpshf % 10000) >= 100) {
      w.cosqqs = w.costhe;
      w.i1tau = 1;
      w.i2tau = 2;
    } else {
      w.cosqqs = -w.costhe;
      w.i1tau = 2;
      w.i2tau = 1;
    }
    w.isfprj = g.isftaj(1, i);
    w.isftrg = g3.isfcol;
    w.ekfprj = fekfnc(w.isfprj, g3.ipwell);
    w.ekftrg = fekfnc(w.isftrg, w.itfrmi);
    w.vcprjo = w.kp == 1 ? -coulomb(w.isfprj) : 0;
    w.vctrgo = w.kt == 1 ? -coulomb(w.isftrg) : 0;
    const int q = ip.ifpshf % 1000000;
    if (std::abs(q) <= 9999) {
      const double vp = w.vprncl, vt = w.vtrncl;
      w.vprncl = vt;
      w.vtrncl = vp;
      w.vtrwll = vp + w.vctrgi;
      w.vprwll = vt + w.vcprji;
      g2.vprwll = w.vprwll;
    } else if (q >= 10000 && q <= 19999) {
      std::swap(w.vprwll, w.vtrwll);
      w.vtrncl = w.vtrwll - w.vctrgi;
      w.vprncl = w.vprwll - w.vcprji;
      g2.vprwll = w.vprwll;
    }
  } else {
    w.cosqqs = w.costhe;
    w.isfprj = g3.isfcol;
    w.isftrg = g.isftaj(1, i);
    w.ekfprj = g.ekfpro(i);
    w.ekftrg = g.ekfimj(1, i);
    w.vcprjo = w.vcprji;
    w.vctrgo = w.vctrgi;
  }
  if (w.identical) w.cosqqs = std::fabs(w.cosqqs);
  w.lswtau = false;
  if (w.identical && w.costhe < 0) {
    const bool fold = !symm || flrndm() < 0.5;
    if (fold) {
      w.omcost = 1 + w.costhe;
      w.costhe = -w.costhe;
    } else {
      w.lswtau = true;
    }
  }

  // Formation-time scales from the momentum transfer.
  double qsqmin = 0, cosfmx = 1e30;
  const double pc2 = w.pcms * w.pcms;
  if (g3.eexany > 5e-16) {
    const double ep2 = w.etacm * w.pcms;
    if (!(ep2 > 0)) return reject(ltrnxt, copy);
    const double cosmin = w.identical ? 0 : -1;
    double costan = 1 - g3.eexany / ep2;
    if (costan <= cosmin) costan = 1 - 0.5 * g3.eexany / ep2;
    if (costan <= cosmin) return reject(ltrnxt, copy);
    qsqmin = (1 - costan) * 2 * pc2;
    cosfmx = kHbarc / qsqmin;
  }
  const double q2 = (1 - w.cosqqs) * 2 * pc2;
  w.cosfac = q2 > 0 ? std::min(cosfmx, kHbarc / q2) : cosfmx;
  w.qsqcur = std::max(qsqmin, q2);
  w.taucms[2] = w.cosfac;
  w.taucms[3] = 1e30;
  w.taucms[4] = pc2 > 0 ? 0.04933176325 / pc2 : 1e30;

  // Direction in the centre of mass.
  azimuth(w.cosphi, w.sinphi, "NUCNUC");
  const V3 ref = w.pcms > 0 ? (1 / w.pcms) * w.pcm0 : V3{0, 0, 1};
  w.ccm = turn(ref, w.costhe, w.sinthe, w.cosphi, w.sinphi);
  w.pcm = w.pcms * w.ccm;

  // First laboratory energies of the two entries.
  w.a = append_cascade_entry("NUCNUC");
  const int a = w.a;
  append_cascade_entry("NUCNUC");
  const int b = a + 1;
  back_to_lab();
  w.taucms[w.i1tau - 1] = w.m1 * w.cosfac;
  w.taucms[w.i2tau - 1] = w.m2 * w.cosfac;
  if (w.lrmnow) {
    const int k = w.lrminv ? a : b;
    const double m = w.lrminv ? w.m1 : w.m2;
    const double deorig = p.ennuc(k) - m - g.ekfimj(1, i);
    const double deaftr = w.dexpfc * deorig;
    p.ennuc(k) += deaftr - deorig;
    p.ennuc(k == a ? b : a) += deorig - deaftr;
  }

  // Energies at the exit points.
  const double bnd2 = g.bnenrg(w.itfrmi, i);
  if (ip.lncedp) {
    const double t1 = p.ennuc(a) - w.m1, t2 = p.ennuc(b) - w.m2;
    const double h = t1 + t2 != 0 ? g2.potinc / (t1 + t2) : 0;
    w.efabpr = t1 * (1 - h) + g3.bndnuc - (ip.lsacou ? w.vcprjo : 0);
    w.efabtr = t2 * (1 - h) + bnd2 - (ip.lsacou ? w.vctrgo : 0);
  } else if (w.litedv) {
    if (!exit_potentials()) return reject(ltrnxt, copy);
  } else {
    const double t1 = p.ennuc(a) - w.m1, t2 = p.ennuc(b) - w.m2;
    w.efabpr = ip.lsacou ? t1 - w.vprncl - w.vcprjo + g3.bndnuc : t1 - w.vprwll + g3.bndnuc;
    w.efabtr = ip.lsacou ? t2 - w.vtrncl - w.vctrgo + bnd2 : t2 - w.vtrwll + bnd2;
  }

  // Pauli test.
  if (w.efabpr <= w.defrpr || (w.ifrgpp > 0 && w.frgppa <= w.efabpr && w.efabpr <= w.frgppb) ||
      w.efabtr <= w.defrnu || (w.ifrgpt > 0 && w.frgpta <= w.efabtr && w.efabtr <= w.frgptb))
    return reject(ltrnxt, copy);

  // The two list entries.
  new_entry(a, w.kp, krflin, g3.bndnuc, w.phelpp * w.eta + w.pcm);
  const double v1 = potential(w.kindp, w.efabpr, w.ekfprj, w.isfprj);
  p.ekfnuc(a) = -v1 - g3.bndnuc;
  g2.potout = -v1 - (ip.lsacou ? w.vcprjo : 0);
  p.ennuc(a) = w.efabpr + w.m1 - v1 - g3.bndnuc;
  if (w.m1 >= p.ennuc(a) || !(p.pnucl(a) > 0)) return reject(ltrnxt, copy);
  const double fa = std::sqrt(p.ennuc(a) * p.ennuc(a) - w.m1 * w.m1) / p.pnucl(a);
  if (w.lpshft) {
    place_at_nucleon(a);
  } else {
    place_at_point(a);
  }
  new_entry(b, w.kt, krflin, bnd2, w.phelpt * w.eta - w.pcm);
  const double v2 = potential(w.itfrmi, w.efabtr, w.ekftrg, w.isftrg);
  p.ekfnuc(b) = -v2 - bnd2;
  g2.potout -= v2 + (ip.lsacou ? w.vctrgo : 0);
  p.ennuc(b) = w.efabtr + w.m2 - v2 - bnd2;
  if (w.m2 >= p.ennuc(b) || !(p.pnucl(b) > 0)) return reject(ltrnxt, copy);
  const double fb = std::sqrt(p.ennuc(b) * p.ennuc(b) - w.m2 * w.m2) / p.pnucl(b);
  if (w.lpshft) {
    place_at_point(b);
  } else {
    place_at_nucleon(b);
  }
  if (ip.linvar) {
    scale_entry(a, fa);
    scale_entry(b, fb);
  } else if (w.jopt != 0) {
    const double pn = std::sqrt(r.ptres2);
    const double ux = pn > 0 ? r.pxres / pn : 0, uy = pn > 0 ? r.pyres / pn : 0,
                 uz = pn > 0 ? r.pzres / pn : 1;
    for (const int k : {a, b})
      cptmch(k == a ? fa : fb, 0, p.pnucl(k), p.pxnucl(k), p.pynucl(k), p.pznucl(k), p.rstnuc(k),
             p.xstnuc(k), p.ystnuc(k), p.zstnuc(k), ux, uy, uz, g2.cximpc, g2.cyimpc, g2.czimpc,
             static_cast<int>(ip.iinvar));
  } else if (!resolve_pair()) {
    return reject(ltrnxt, copy);
  }
  if (w.ledpot) {
    g2.ekewll = w.ekewl0;
    g2.vprwll = w.vprwl0;
    g2.pprwll = w.pprwl0;
    g2.pxproj = w.pxpr0;
    g2.pyproj = w.pypr0;
    g2.pzproj = w.pzpr0;
    r.eres = w.eres0;
    r.pxres = w.pxres0;
    r.pyres = w.pyres0;
    r.pzres = w.pzres0;
    r.ptres = w.ptres0;
    r.ptres2 = w.ptrs20;
  }
  if (ip.jflgft(4, 1) != 0) {
    const double q1 =
        transfer2(g2.ekewll + w.m1, V3{g2.pxproj, g2.pyproj, g2.pzproj}, w.lpshft ? b : a);
    const double q2t = transfer2(g.ekferj(1, i) + w.m2, pfe, w.lpshft ? a : b);
    if (q1 > w.qsqcur) w.taucms[w.i1tau - 1] *= w.qsqcur / q1;
    if (q2t > w.qsqcur) w.taucms[w.i2tau - 1] *= w.qsqcur / q2t;
  }

  // Hole, formation times and the close of the collision.
  record_single_hole(ikpmx, lbimpc, icycl, nhole, 1000 * w.kp + w.kt);
  const int n = nucgii.nuscin(i);
  const int order = w.lswtau ? 2 : 1;
  const int s = std::clamp(g.isftaj(1, i), 1, 100);
  const double rhonow = nucpot.rhoeff(s, 1) + nucpot.rhoeff(s, 2);
  const double rhocmp = nucpot.rhoeff(1, 1) + nucpot.rhoeff(1, 2);
  for (int step = 0; step < 2; ++step) {
    const int k = w.lswtau ? b - step : a + step;
    p.xlcnuc(k) = p.xstnuc(k);
    p.ylcnuc(k) = p.ystnuc(k);
    p.zlcnuc(k) = p.zstnuc(k);
    p.slcnuc(k) = w.kt == 1 ? g2.sigmap : g2.sigman;
    p.agenuc(k) = nucgii.agexin(n, i);
    p.freepa(k) = rnccrr(p.kpnucl(k), rhonow, rhocmp, 0, false);
    const int ktau = k - w.npncld;
    const int code = ktau == order ? p.kpnucl(k) : -p.kpnucl(k);
    const double mk = part.am(p.kpnucl(k));
    const double tautau = rtaufr(code, mk, rhonow, p.pnucl(k), p.taufor, w.taucms[ktau - 1],
                                 w.ptrans, p.amrsft, false);
    if (w.kt == 1) {
      p.crrpap(k) = 0;
      p.crrpan(k) = 100;
    } else {
      p.crrpan(k) = 0;
      p.crrpap(k) = 100;
    }
    const double mm = mk < kTiny ? p.pnucl(k) : mk;
    p.taufpa(k) = p.pnucl(k) > 0 ? mm * tautau / p.pnucl(k) : 0;
    p.ilinuc(k, i) = n;
    p.latauf(k) = false;
  }
  finish_collision(icycl, nhole, nprot, nneut, npro0, nneu0, lbimpc, ltrnxt, w.isfsav, 0, 0, 0, 0,
                   w.taucms);
}

} // namespace voran
