// Analytic stopping power. The stopping number F is twice the logarithmic term of the Bethe
// formula; the stopping power per unit density is -a (F - C - delta + 2 L1 + 2 L2) with
// a = (K/2)<Z/A> z^2 g^2/beta^2, g the ratio of effective to bare charge. The low-energy
// correction C is the shell correction that makes the formula reproduce the tabulated stopping
// of a reference particle (proton or alpha) at the same velocity; above eta^2 = 0.2 it falls as
// 1/eta^2. Where the table's mean excitation energy differs from the material's, the energy
// used passes from the table's to the material's as the corrections lose weight.
#include "dedx/analytic_stopping.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "dedx/effective_charge.hpp"
#include "dedx/higher_order.hpp"
#include "dedx/low_energy_stopping.hpp"
#include "dedx/mott.hpp"
#include "dedx/nuclear_stopping.hpp"
#include "numerics/flabrt.hpp"
#include "records/dpdxcm.hpp"
#include "records/iounit.hpp"
#include "records/isotop.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr int kProton = 1, kElectron = 3, kPositron = 4, kAlpha = -6, kHeavyIon = -2;
constexpr double kAvogadro = 6.0221367e23;
constexpr double kEvSq = 2e18; // 2 x (GeV to eV)^2
constexpr double kToln10 = dpdxcn::toln10;
constexpr double kDpdxr1 = dpdxcn::dpdxr1, kDpdxr2 = dpdxcn::dpdxr2, kErdedx = dpdxcn::erdedx;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kLn4 = 1.3862943611198906;
constexpr double kDeuteronMass = 1.87561339;
constexpr double kAmu = 0.93149432;
constexpr double kEtaFloor = 2e-4; // eta^2 below which the heavy-element correction scales

// The reference particle of a projectile and the charges that go with it.
struct Reference {
  int code = kProton; // PROTON or 4-HELIUM
  int n = 1;          // the projectile's integer charge
  double zc = 1;      // charge for Barkas and Bloch
  double zr = 1;      // reference charge
  double g = 1, gr = 1;
  int qr = 1; // reference charge class
  double tmax = 0, tref = 0;
  double mref = 0;
  double r = 1; // scale of eta^2 for electrons and positrons
};

Reference reference_of(int ij, double p, double e, double t, double eta2, int m) {
  Reference r;
  const double am = paprop.am(ij);
  const double me = paprop.am(kElectron);
  const double mp = paprop.am(kProton), ma = paprop.am(kAlpha);
  const int z = paprop.ichrge(ij);
  const double zm = qvzmat.ztar(m);
  const double tm = 2 * p * p / (am * am / me + 2 * e + me);
  r.mref = mp;
  if (ij == kElectron || ij == kPositron) {
    r.r = (t / 0.00051099906) * 0.5 / eta2;
    r.n = ij == kElectron ? -1 : 1;
    r.zc = r.n;
    r.tmax = ij == kElectron ? 0.5 * t : t;
    r.tref = 0;
    return r;
  }
  const int n = std::abs(z);
  const double eta = std::sqrt(eta2);
  if (n == 1 || am < kDeuteronMass) {
    r.n = 1;
    r.zc = z;
    r.tmax = tm;
    r.tref = t * mp / am;
    return r;
  }
  r.code = kAlpha;
  r.mref = ma;
  r.qr = 2;
  r.n = n;
  r.tmax = tm;
  r.tref = t * ma / am;
  if (n == 2) {
    r.zc = zffctv(2, eta, zm);
    r.zr = r.zc;
    r.g = r.gr = 0.5 * r.zc;
  } else {
    r.zc = zffctv(n, eta, zm);
    r.zr = zffctv(2, eta, zm);
    r.g = r.zc / n;
    r.gr = 0.5 * r.zr;
  }
  if (r.qr != 1 && r.qr != 2) flabrt("DPDXIO", "INVALID IJREF");
  return r;
}

// The low-energy correction of elements above Z = 92, interpolated between protactinium and
// uranium in Z and carried down in velocity below eta^2 = 2e-4.
struct HeavyTerms {
  double w1, w1r, w2r, l2r;
};

// ka, it and l0 are the stopping constant, mean excitation energy and logarithm of the element
// at the evaluation point, mm the mass that sets the point's kinematics.
double heavy_element_correction(int ij, const Reference& ref, double z, double ka, double it,
                                double l0, double etas2, double betas2, const HeavyTerms& h,
                                double mm) {
  const double me = paprop.am(kElectron);
  const double etae2 = std::max(etas2, kEtaFloor);
  double betae2 = betas2, l2e = h.l2r;
  if (etae2 != etas2) {
    betae2 = etae2 / (1 + etae2);
    l2e = dpdxcm.lz2l2b ? h.w2r * h.w2r * blchl2(betae2, h.w2r) : 0.0;
  }
  double l1e91 = 0, l1e92 = 0;
  if (dpdxcm.lzl1bk) {
    const double te = (std::sqrt(1 + etae2) - 1) * ref.mref;
    l1e91 = brksl1(ref.code, te, -91, false) * h.w1r;
    l1e92 = brksl1(ref.code, te, -92, false) * h.w1r;
  }
  double k1 = -1e30, g1 = -1e30, k2 = -1e30, g2 = -1e30;
  const double c1 = zgcshl(91, ref.qr, etae2, k1, g1, isotop.amssst(91), ref.gr, l1e91, l2e) / 91 *
                    fczshl(ij, ref.code, etae2, -91);
  const double c2 = zgcshl(92, ref.qr, etae2, k2, g2, isotop.amssst(92), ref.gr, l1e92, l2e) / 92 *
                    fczshl(ij, ref.code, etae2, -92);
  double o;
  if (c1 * c2 <= 0) {
    o = (z - 91) * (c2 - c1) + c1;
  } else {
    const double rho = std::fabs(c1) > std::fabs(c2) ? c2 / c1 : c1 / c2;
    o = (1 - rho) * ((z - 91) * (c2 - c1) + c1) +
        rho * (std::log((z - 89) / 2) * (c2 - c1) / 0.4054651081081644 + c1);
  }
  if (etae2 > 1.000000000000001 * etas2) {
    // Below eta^2 = 2e-4 the stopping is taken proportional to the velocity.
    const double ee = mm * std::sqrt(1 + etae2);
    const double temax = 2 * me * etae2 / ((me / (mm * mm)) * (2 * ee + me) + 1);
    const double sh = (ka / betae2) *
                      (0.5 * std::log(kEvSq * me * etae2 * temax / (it * it)) - betae2 - o) *
                      std::sqrt(etas2 / etae2);
    const double betax2 = etas2 / (1 + etas2);
    o = l0 - (sh / ka) * betax2 - betax2;
  }
  return o;
}

} // namespace

namespace stopping_point {

void evaluate(int ij, int m, double p, double e, double t, double tc, bool ltable, Point& pt) {
  const Dpdxcm& d = dpdxcm;
  const double am = paprop.am(ij);
  const double me = paprop.am(kElectron);
  const double mp = paprop.am(kProton);
  const bool electron = ij == kElectron, positron = ij == kPositron;

  // 4: velocity.
  pt.eta2 = p * p / (am * am);
  pt.beta2 = pt.eta2 / (1 + pt.eta2);
  pt.x = 0.5 * std::log10(pt.eta2);
  const double eta2 = pt.eta2, beta2 = pt.beta2, beta = std::sqrt(beta2);

  // 5-8: reference, charges, spins, cut.
  const Reference ref = reference_of(ij, p, e, t, eta2, m);
  double w1, w2, w1r, w2r;
  zxl1l2(ij, ref.code, std::sqrt(eta2), ref.zc, ref.zr, w1, w2, w1r, w2r);
  const int s = rt::mod(paprop.jspinp(ij), 2), sr = rt::mod(paprop.jspinp(ref.code), 2);
  const double tmax = ref.tmax;
  const double tcut = std::min(tmax, tc);
  pt.tmax = tmax;
  pt.tcut = tcut;
  pt.restricted = std::fabs(tmax - tcut) > 1e-10 * tmax;

  // 9: the two mean excitation energies.
  const double it = d.aviont(m), ip = d.avionp(m);
  const bool two_i = std::fabs(ip - it) > 1e-5 * ip;

  // 10: stopping numbers with I_t.
  if (electron || positron) {
    const double tau = t / me, g2 = (e / me) * (e / me);
    const double lam = std::log((2 + tau) * kEvSq * me * me / (it * it));
    auto number = [&](double dl) {
      if (electron)
        return lam + std::log(dl * (tau - dl)) - 1 - beta2 + tau / (tau - dl) +
               (0.5 * dl * dl + (2 * tau + 1) * std::log(1 - dl / tau)) / g2;
      const double y = 1 / (2 + tau);
      return lam + std::log(tau * dl) -
             (beta2 / tau) * (tau + 2 * dl - 1.5 * dl * dl * y - (1 - dl * dl / 3) * dl * y * y -
                              (0.5 - dl * tau / 3 + 0.25 * dl * dl) * dl * dl * y * y * y);
    };
    pt.f = number(tcut / me);
    pt.fu = number(tmax / me);
  } else {
    const double lg = kEvSq * me * eta2 / (it * it);
    if (ij == kHeavyIon && d.lhmott && ref.n > 2) {
      pt.f = std::log(lg * tcut) - beta2 + tsdmtc(0, tcut, tmax, beta, ref.n, true, true);
      pt.fu = std::log(lg * tmax) - beta2 + tsdmtc(0, tmax, tmax, beta, ref.n, true, true);
    } else {
      pt.f = std::log(lg * tcut) - (1 + tcut / tmax) * beta2 + 0.25 * s * (tcut / e) * (tcut / e);
      pt.fu = std::log(lg * tmax) - 2 * beta2 + 0.25 * s * (tmax / e) * (tmax / e);
    }
  }
  if (!pt.restricted) pt.f = pt.fu;

  // 11: density effect.
  double delta;
  if (pt.x >= d.xoster(m)) {
    delta = kToln10 * pt.x + d.ccster(m);
    if (pt.x <= d.xester(m)) delta += d.aaster(m) * std::pow(d.xester(m) - pt.x, d.amster(m));
  } else {
    delta = d.d0ster(m) * std::pow(10.0, 2 * (pt.x - d.xoster(m)));
  }
  if (ltable) {
    if (delta <= -5e-16) {
      for (int unit : {iounit::lunout, iounit::lunerr}) {
        rt::write_l(unit, " *** dp/dx:d,imat,ztar,ij,po,eo", delta, m, qvzmat.ztar(m), ij, p, e,
                    " ***");
        rt::write_l(unit, " ***       x,xoster,ccster,d0ster", pt.x, d.xoster(m), d.ccster(m),
                    d.d0ster(m), " ***");
      }
      delta = 0;
    }
  } else if (delta < -0.1) {
    flabrt("DPDXIO", "NONSENSE DENSITY EFFECT (<0)");
  }
  pt.delta = delta;

  // 12a: evaluation point of the correction.
  const double fe = ref.r * eta2;
  double etas2, betas2, ts, es, tref = ref.tref;
  if (fe <= 0.2) {
    if (electron || positron) {
      etas2 = fe;
      betas2 = fe / (1 + fe);
      es = mp * std::sqrt(1 + fe);
      tref = es - mp;
      ts = 2 * me * fe / ((me / (mp * mp)) * (2 * es + me) + 1);
    } else {
      etas2 = eta2;
      betas2 = beta2;
      ts = tmax;
      es = e;
    }
  } else {
    etas2 = 0.2;
    betas2 = 0.16666666666666669;
    const double mm = (electron || positron) ? mp : am;
    es = 1.0954451150103321 * mm;
    ts = 2 * me * 0.2 / ((me / (mm * mm)) * (2 * es + me) + 1);
    tref = (electron || positron) ? es - mp : (ref.mref / am) * (es - am);
  }
  // 12b: Bloch terms.
  double l2 = 0, l2r = 0;
  if (d.lz2l2b) {
    l2 = w2 * w2 * blchl2(beta2, w2);
    l2r = (ref.code != ij || betas2 != beta2) ? w2r * w2r * blchl2(betas2, w2r) : l2;
  }
  const bool same_point = ref.code == ij && etas2 == eta2;
  // 12c: per-electron correction.
  double o = 0, l1 = 0;
  const HeavyTerms heavy{w1, w1r, w2r, l2r};
  auto l0_of = [&](double i) { return 0.5 * std::log(kEvSq * me * etas2 * ts / (i * i)); };
  const int iz = rt::nint(qvzmat.ztar(m));
  const double mkin = (electron || positron) ? mp : am; // mass of the evaluation point
  if (qvzmat.icomp(m) < 1 || d.kwdpdx(m) < 0) {
    const bool compound = qvzmat.icomp(m) >= 1;
    const int code = compound ? d.kwdpdx(m) : iz;
    double ka = 2 * d.d0dpdx(m) * qvzmat.amss(m) * 1e24 / kAvogadro;
    if (!compound && iz > 92) {
      if (d.lzl1bk) l1 = brksl1(ij, t, m, false) * w1;
      o = heavy_element_correction(ij, ref, qvzmat.ztar(m), ka, it, l0_of(it), etas2, betas2, heavy,
                                   mkin);
    } else {
      double l1r = 0;
      if (d.lzl1bk) {
        l1 = brksl1(ij, t, m, false) * w1;
        l1r = same_point ? l1 : brksl1(ref.code, tref, m, false) * w1r;
      }
      double l0 = l0_of(it);
      o = zgcshl(code, ref.qr, etas2, ka, l0, qvzmat.amss(m), ref.gr, l1r, l2r) / code *
          fczshl(ij, ref.code, etas2, m);
    }
  } else {
    double c = 0, wsum = 0, asum = 0;
    const int i0 = qvzmat.icomp(m);
    for (int i = i0; i < i0 + qvzcmp.icompl(m); ++i) {
      const int el = qvzcmp.matnum(i);
      const double ze = qvzmat.ztar(el), ae = qvzmat.amss(el);
      const double wi = ze * qvzcmp.contnt(i) / ae / qvzmat.rho(m);
      wsum += wi;
      asum += qvzcmp.aocmbc(i);
      const int zi = rt::nint(ze);
      double ki = std::fabs(2 * d.d0dpdx(el) * ae * 1e24 / kAvogadro);
      const double itel = d.aviont(el);
      double l1i = 0, l1ri = 0;
      if (d.lzl1bk) {
        l1i = w1 * brksl1(ij, t, el, true);
        l1ri = same_point ? l1i : brksl1(ref.code, tref, el, true) * w1r;
        l1 += qvzcmp.aocmbc(i) * l1i;
      }
      if (zi <= 92) {
        double l0 = l0_of(itel);
        c += wi * zgcshl(zi, ref.qr, etas2, ki, l0, ae, ref.gr, l1ri, l2r) / ze *
             fczshl(ij, ref.code, etas2, el);
      } else {
        c += wi * heavy_element_correction(ij, ref, ze, ki, itel, l0_of(itel), etas2, betas2, heavy,
                                           mkin);
      }
    }
    if (asum > 0) l1 /= asum;
    o = wsum > 0 ? c / wsum : 0.0;
  }
  // 12d.
  pt.c = (2 * o + 0.25 * sr * (ts / es) * (ts / es)) * etas2 / (ref.r * eta2);
  pt.l1 = l1;
  pt.l2 = l2;

  // 13-14: prefactor and assembly.
  const int z = (electron || positron) ? 1 : paprop.ichrge(ij);
  pt.akk = d.d0dpdx(m) * z * z * ref.g * ref.g / beta2;
  const double hot = -pt.c - delta + 2 * l1 + 2 * l2;
  double h = 0;
  if (two_i) {
    const double di = 2 * std::log(it / ip);
    const double flim = std::max(pt.fu + di, kLn4);
    const double gt = std::min(tmax / (5e-9 * ip), 1.0);
    const double den = flim - delta;
    double rhoc = den > 0 ? (pt.fu - std::fabs(pt.c) - delta + 2 * l1 + 2 * l2) / den * gt : 1.0;
    rhoc = std::clamp(rhoc, 0.0, 1.0);
    const double q = 2 * eta2 / kErdedx;
    const double sig = q > 1 ? 1.0 : std::sin(kHalfPi * q);
    const double u = rhoc * sig;
    double w;
    if (u <= kDpdxr1)
      w = 0;
    else if (u >= kDpdxr2)
      w = 1;
    else
      w = 0.5 + 0.5 * std::sin((2 * u - kDpdxr1 - kDpdxr2) * kHalfPi / 0.55);
    const double iw = w * ip + (1 - w) * it;
    h = 2 * std::log(it / iw);
  }
  pt.sr = -pt.akk * (pt.f + h + hot);
  pt.su = -pt.akk * (pt.fu + h + hot);
}

} // namespace stopping_point

namespace {

double stopping(int ij, double epo, double tc, int jmat, bool ldedx) {
  const int m = dpdxcm.maltmt(jmat) > 0 ? dpdxcm.maltmt(jmat) : jmat;
  const double am = paprop.am(ij);
  double p, e, t;
  if (ldedx) {
    t = epo;
    e = am + t;
    p = std::sqrt((2 * am + t) * t);
  } else {
    p = epo;
    e = std::sqrt(p * p + am * am);
    t = p * p / (e + am);
  }
  // Velocity floor: below it the stopping power is taken proportional to the momentum.
  const double bmin = std::abs(paprop.ichrge(ij)) < 2 ? 0.001 : 0.0007071067811865475;
  const double ps = p, es = e, ts = t;
  const bool floored = p < bmin * e;
  if (floored) {
    p = 0.001 * am;
    e = std::sqrt(am * am + p * p);
    const double r = p / am;
    t = am * (0.5 * r * r - 0.125 * r * r * r * r);
  }
  stopping_point::Point pt;
  stopping_point::evaluate(ij, m, p, e, t, tc, false, pt);
  double s = pt.restricted ? pt.sr : pt.su;
  if (floored) {
    s *= ps / p;
    p = ps;
    e = es;
    t = ts;
  }
  // Nuclear stopping of slow particles.
  const double ap = am / kAmu;
  const int z = paprop.ichrge(ij);
  if (dpdxcm.lncddx && t / ap < 0.1 * std::abs(z == 0 ? 1 : z)) s += denudx(ap, z, m, t, 1);
  if (!ldedx) s *= p > 0 ? e / p : 0.0;
  return s;
}

} // namespace

double dpdxio(int ij, double epo, int jmat, bool ldedx) {
  return stopping(ij, epo, 1e30, jmat, ldedx);
}

double dpdxre(int ij, double epo, double tdmax, int jmat, bool ldedx) {
  return stopping(ij, epo, tdmax, jmat, ldedx);
}

} // namespace voran
