// Single Coulomb scattering of charged hadrons and muons.
//
// The angular distribution is the screened Rutherford form 1 / (tan^2(theta/2) + X/(4 + X))^2
// in tan^2(theta/2), X = e^(1-2C) chi_c^2 / (b_c beta^2 E^2) the screening over the
// characteristic angle per collision; the spin-relativistic factor and the nuclear form factor
// are applied by rejection. The distance to the next collision is sampled with an upper bound
// of the cross section and thinned by rejection.
#include "transport/single_scattering.hpp"

#include <cmath>

#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/dpdxcm.hpp"
#include "records/enlssf.hpp"
#include "records/iounit.hpp"
#include "records/mulhd.hpp"
#include "records/multmp.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "runtime/io.hpp"
#include "user/transport_hooks.hpp"

namespace voran {

namespace {

constexpr double e1m2eu = 0.8569023337737541;
constexpr double amelct = 0.00051099906;
constexpr int kMaxRounds = 100000; // bound of the thinning loop

// Per-call quantities shared by the three entries.
struct Common {
  int icproj = 0;
  double chrge2 = 0, sighlp = 0, srcrmx = 1, xcaa2 = 0, beta = 0;
  int kpa = 0;
  bool lsrcrr = false;
};

// Steps 2-8 of the common part: screening, Fano factor, cross section, spin-relativistic bound.
Common common(int ipartj, double zeffct, int medium, double e, double beta2, const char* who) {
  Mulhd& h = mulhd;
  Common c;
  const double am = paprop.am(ipartj);
  c.icproj = paprop.ichrge(ipartj);
  c.chrge2 = zeffct * zeffct;
  const double blccrc = c.chrge2 * h.blccra(medium), blccc = c.chrge2 * h.blcc(medium);
  double ef = h.lmlrgh ? blccc / (blccrc / beta2 + 1.0)
                       : blccc / (blccrc * std::sqrt(std::max(0.0, 1.0 - am / e)) / beta2 + 1.0);
  double f = 1.0;
  if (h.lhfano(medium) && am > 0) {
    const double gam = e / am, r = amelct / am;
    const double taum = std::min(0.5 * dpdxcm.t0dpdx(medium) / amelct,
                                 beta2 * gam * gam / (2.0 * gam * r + 1.0 + r * r));
    if (taum > 0 && h.zdfano(medium) > 0) {
      const double a = (std::log(taum) + h.fanolc(medium) - 0.5 * beta2) / h.zdfano(medium);
      f = std::exp(std::min(a, 700.0));
      if (f < 1.0 && taum > 0.01) rt::write_l(iounit::lunerr, who, f, e, taum, medium, ipartj);
    }
    f = std::max(f, 1.0);
  }
  multmp.fanouc = f;
  ef *= f;
  multmp.efblcc = ef;
  multmp.lmltmp = true;
  c.sighlp = ef / beta2 / e1m2eu;
  c.kpa = paprop.jspinp(ipartj) & 1;
  c.beta = std::sqrt(beta2);
  if (h.lsrcrh(medium)) {
    c.lsrcrr = true;
    const double v = h.alpztl(medium, c.kpa);
    if (c.icproj > 0 || v < 5e-16) {
      c.srcrmx = 1;
    } else {
      const double anusrm = 0.5 / (1.0 - c.beta / (v * c.icproj));
      c.srcrmx = 1.0 - 0.5 * c.icproj * v * c.beta * anusrm;
    }
  }
  const double xccc2 = c.chrge2 * h.xcc(medium) * h.xcc(medium);
  // A material without scattering constants has no collisions (sighlp 0).
  c.xcaa2 = ef > 0 ? e1m2eu * xccc2 / (ef * beta2 * e * e) : 0.0;
  return c;
}

// Correction weight of a collision with tan^2(theta/2) = ttsq.
double weight(const Common& c, int ipartj, int medium, double e, double beta2, double ttsq) {
  const double anu = std::sqrt(ttsq / (1.0 + ttsq));
  const double fsrcr = c.lsrcrr
                           ? (1.0 - anu * anu * beta2 -
                              c.icproj * mulhd.alpztl(medium, c.kpa) * c.beta * anu * (1.0 - anu)) /
                                 c.srcrmx
                           : 1.0;
  const double fnscr =
      e > mulhd.hthnsz(medium, ipartj) ? formfh(ipartj, medium, e, beta2, anu) : 1.0;
  double freje = fsrcr * fnscr;
  if (freje < 0) freje = 0;
  if (freje > 1.0) rt::write_l(iounit::lunerr, " *** HMSNSC: fsrcr, fnscr", fsrcr, fnscr);
  return freje;
}

// Turns (u, v, w) by the polar angle with tan^2(theta/2) = ttsq and a random azimuth.
void turn(double ttsq, double& u, double& v, double& w) {
  const double cost = (1.0 - ttsq) / (1.0 + ttsq), sint = 2.0 * std::sqrt(ttsq) / (1.0 + ttsq);
  double a, b, r2;
  do {
    a = 2.0 * flrndm() - 1.0;
    b = 2.0 * flrndm() - 1.0;
    r2 = a * a + b * b;
  } while (r2 > 1.0 || r2 <= 0.0);
  double cphi = (a * a - b * b) / r2;
  const double sphi = 2.0 * a * b / r2;
  const double s02 = u * u + v * v;
  if (s02 < 2.5e-31) {
    u = cphi * sint;
    v = sphi * sint;
    w = w * cost;
    return;
  }
  if (w < 0) cphi = -cphi;
  const double s0 = std::sqrt(s02);
  const double un = cphi * sint * (u / s0) * w - sphi * sint * (v / s0) + u * cost;
  const double vn = cphi * sint * (v / s0) * w + sphi * sint * (u / s0) + v * cost;
  const double wn = w * cost - cphi * sint * s0;
  u = un;
  v = vn;
  w = wn;
}

} // namespace

void smlhad(int ipartj, double zeffct, int medium, double eusplc, double beta2, double& sigmlr,
            bool lextra) {
  const Common c = common(ipartj, zeffct, medium, eusplc, beta2,
                          " *** Hmsnsc: fanouc,eusplc,taumax,medium,ipartj");
  if (lextra) {
    sigmlr = 1.25 * c.sighlp * c.srcrmx;
    if (enlssf.landfl(medium)) sigmlr *= 3.0 / (2.0 + beta2);
  } else {
    sigmlr = c.sighlp / (0.25 * c.xcaa2 + 1.0);
  }
}

void hmsnsc(int ipartj, double zeffct, int medium, double eusplc, double beta2, double sigmlr,
            double& uu, double& vv, double& ww, double& cossct, bool& loksct) {
  cossct = 1.0;
  loksct = false;
  if (beta2 < 1e-7) return;
  Common c = common(ipartj, zeffct, medium, eusplc, beta2,
                    " *** Hmsnsc: fanouc,eusplc,taumax,medium,ipartj");
  c.sighlp /= 0.25 * c.xcaa2 + 1.0;
  if (!(c.sighlp > 0)) return;
  double r = flrndm();
  double freje = sigmlr > 0 ? c.sighlp * c.srcrmx / sigmlr : 2.0;
  if (freje > 1.0) rt::write_l(iounit::lunerr, " *** Hmsnsc: sighlp,sigmlr", c.sighlp, sigmlr);
  if (r >= freje) return;
  r /= freje;
  const double ttsq = c.xcaa2 / (4.0 + c.xcaa2) * r / (1.0 - r);
  const double fw = weight(c, ipartj, medium, eusplc, beta2, ttsq);
  if (!(flrndm() < fw)) return;
  loksct = true;
  mulhd.hmsngl += 1;
  turn(ttsq, uu, vv, ww);
  cossct = (1.0 - ttsq) / (1.0 + ttsq);
}

void hmsnbk(int ipartj, double zeffct, int medium, double eusplc, double beta2, double& dtosnc,
            double& uu, double& vv, double& ww, bool loksct) {
  if (beta2 < 1e-7) {
    // Too slow to scatter: no collision within any distance.
    dtosnc = 1e30;
    return;
  }
  Common c = common(ipartj, zeffct, medium, eusplc, beta2,
                    " *** Hmsnsc: fanouc,eusplc,taumax,medium,ipartj");
  c.sighlp /= 0.25 * c.xcaa2 + 1.0;
  if (!(c.sighlp > 0)) {
    dtosnc = 1e30;
    return;
  }
  double r = flrndm();
  double dsosnc = -std::log(1.0 - r) / c.sighlp;
  r = flrndm();
  for (int round = 0; round < kMaxRounds; ++round) {
    const double ttsq = c.xcaa2 / (4.0 + c.xcaa2) * r / (1.0 - r);
    const double fw = weight(c, ipartj, medium, eusplc, beta2, ttsq);
    const double r1 = flrndm();
    if (r1 < fw) {
      dtosnc = dsosnc;
      if (loksct) turn(ttsq, uu, vv, ww);
      return;
    }
    const double r2 = (r1 - fw) / (1.0 - fw);
    dsosnc -= std::log(1.0 - r2) / c.sighlp;
    r = flrndm();
  }
  flabrt("HMSNBK", "NO REAL COLLISION FOUND");
}

double formfh(int ipartj, int mediu, double e, double beta2, double anu) {
  int mt = mediu;
  double ar2to3;
  if (qvzmat.icomp(mediu) < 1) {
    ar2to3 = mulhd.ae1o3(mediu) * mulhd.ae1o3(mediu);
  } else {
    const double rndfor = flrndm();
    const int first = qvzmat.icomp(mediu), last = first + qvzcmp.icompl(mediu) - 1;
    int jsel = last;
    bool found = false;
    for (int j = first; j <= last; ++j) {
      if (rndfor < qvzcmp.sumzmf(j)) {
        jsel = j;
        found = true;
        break;
      }
    }
    if (!found)
      for (int unit : {iounit::lunout, iounit::lunerr})
        rt::write_l(unit, " ****Formfh:mediu,rndfor,sumzmf", mediu, rndfor, qvzcmp.sumzmf(last));
    mt = qvzcmp.matnum(jsel);
    ar2to3 = qvzcmp.cona13(jsel) * qvzcmp.cona13(jsel);
  }
  const double zmediu = qvzmat.ztar(mt), amediu = qvzmat.amss(mt);
  const double qu2 = 102.72750291719062 * anu * anu * beta2 * e * e;
  const double fprosq = paprop.lhadro(ipartj) ? std::exp(-0.21333333333333337 * qu2) : 1.0;
  const double fu = formfu(ipartj, qu2, zmediu, amediu);
  if (fu >= -5e-16) return fu * fprosq;
  double res, frecl, fcohe = 1.0;
  if (amediu > 1.2) {
    fcohe = 1.0 / (1.0 + 0.24000000000000005 * ar2to3 * qu2);
    const double pr = 0.197327053 / amediu / 0.93149432;
    frecl = 1.0 + 0.5 * qu2 * pr * pr;
    res = fcohe * fcohe * frecl * fprosq;
  } else {
    frecl = 1.0 + 0.5 * qu2 * 0.04422984937090106;
    res = std::exp(-0.21333333333333337 * qu2) * frecl * fprosq;
  }
  if (res > 1.0)
    rt::write_l(iounit::lunerr, " *** Formfh,Qu2,Mediu,Zmediu,Amediu,Ar2to3,Frecl,Fcohe", res, qu2,
                mediu, zmediu, amediu, ar2to3, frecl, fcohe);
  return res;
}

} // namespace voran
