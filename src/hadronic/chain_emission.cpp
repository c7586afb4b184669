// Hadron emission at a break point of a chain: the candidate lists of the hadron(s) to be made,
// the decision whether the energy left allows another hadron, the transverse momentum of a
// trial hadron, the kinematics and fragmentation weight of every candidate, and the weighted
// draw into finpar.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "hadronic/chain_choice.hpp"
#include "hadronic/chain_math.hpp"
#include "hadronic/pt_sampling.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/crqrks.hpp"
#include "records/finpar.hpp"
#include "records/hdslcm.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

constexpr double kTiny = 5e-16;
constexpr double kHuge = 1e30;
constexpr double kL = 69.07755278982137; // ln 1e30, lower limit of a weight exponent
constexpr double kM = 62.16979751083923; // ln 1e27, beyond it no second rescaling

// Digits of the option words ifrflg and |i3ptfl| (units first).
OptionDigits ifrflg_digits, i3ptfl_digits;

// Popcorn vertex kinds 4, 5 (side 0) and 9, 10 (side 1); other values are no popcorn vertex.
bool lvxpop(int kind) { return kind == 4 || kind == 5 || kind == 9 || kind == 10; }

// Working values of one break, kept between calls as the emission's own state: the per-chain
// values (itsave, lpopll) and the transverse-momentum values that the candidate weights reuse.
struct Emission {
  int itsave = 0;
  bool lpopll[2] = {false, false};
  // Options of the call.
  bool lctcms = false, lcrrpt = false, lprept = false, lpt2in = false, lptbef = false;
  bool lptsca = false, lptiak = false;
  int ipmode = 0, joqrpt = 0;
  // Lightest candidate per side (mass, place).
  double ammini[3] = {0.0, 0.0, 0.0};
  int immini[3] = {0, 0, 0};
  // Trial hadron and the energy of this break.
  double amtrhl = 0.0, ettrhl = 0.0, rxuse = 0.0, axmnm = 0.0, axmntr = 0.0, amnmst = 0.0;
  int icptbf = 0, ibptbf = 0, nqptsl = 0;
  // Frame of the remaining chain.
  double crstrn = 0.0, crsqst = 0.0, ctlght = 0.0, gammtr = 1.0, etatrn = 0.0;
  double etatx = 0.0, etaty = 0.0, etatz = 0.0;
  // Transverse momentum of the trial hadron and its correlation state.
  double ptprtn = 0.0, ektrhl = 0.0, sgnpln = 1.0, pptrhl = 0.0, plong = 0.0;
  double bpar = 0.0, cpar = 0.0, q3effc = 0.0;
  // Previous transverse momentum: magnitude, the cosine and sine of its azimuth, components.
  double ptprev = 0.0, cphprv = 1.0, sphprv = 0.0, pxprev = 0.0, pyprev = 0.0;
  double sinphi = kHuge, cosphi = kHuge, pptmax = -kHuge, ettmax = 0.0, alphaa = 0.0;
  double r3help = -kHuge;
  double pcand = 0.0; // momentum of the last candidate given its own break-point angle
  // Closing with one new hadron: energies of the two-body split.
  double he1 = 0.0, he2 = 0.0;
  // Largest weighted probability and largest weight per side.
  double pidmax[3] = {0.0, 0.0, 0.0}, fidmax[3] = {0.0, 0.0, 0.0};
};
Emission em;

// Azimuth of the previous transverse momentum from its components (x, y) of length r; an
// azimuth of 0 when r is not above 5e-16.
void set_previous_azimuth(Emission& e, double x, double y, double r) {
  if (r > kTiny) {
    e.cphprv = x / r;
    e.sphprv = y / r;
  } else {
    e.cphprv = 1.0;
    e.sphprv = 0.0;
  }
}

// Cosine and sine of the angle alpha (given as ca, sa) added to the previous azimuth.
void rotate_by_previous(const Emission& e, double ca, double sa, double& c, double& s) {
  c = ca * e.cphprv - sa * e.sphprv;
  s = sa * e.cphprv + ca * e.sphprv;
}

// Inputs of one call that the steps below share.
struct Call {
  int it, la, iak, ll, nprtst;
  const KorvI& iv;
  double b3ptfl, e3ptfl, f3ptfl, q3ptfl, t3ptfl, p3ptfl, r3ptfl, s3ptfl, ch3pfl;
  int i3ptfl, iptflg;
  double rx, cplght, cmlght, cxlght, cylght;
  double anb, anm, bzb, bzm, epcpop;
  int ifrflg, ippflg;
  bool lctsqs;
};

// Transverse momentum of the trial hadron: slope and scale, the sampled momentum and azimuth,
// and the break-point deviate and slope that the candidates and the energy sharing reuse.
void trial_transverse_momentum(const Call& c, double& rnptbf, double& rnphbf, double& b3ptbf,
                               double& q3ptbf) {
  Emission& e = em;
  const Crqrks& q = crqrks;
  const Finpar& f = finpar;
  const double r3 = c.r3ptfl;
  const int i3 = std::abs(c.i3ptfl);
  const int* id = i3ptfl_digits.of(i3);
  const int icrrpt = id[1], kcrrpt = id[4], jfjnpt = id[5];
  const int koqrpt = id[6];
  e.joqrpt = c.la < 1 ? icrrpt : jfjnpt;
  if (!e.lptbef || !(e.ettrhl > e.amtrhl)) {
    e.ptprtn = 0.0;
    e.ektrhl = 0.0;
    e.axmntr = e.axmnm;
    e.sgnpln = 1.0;
    return;
  }

  // Slope, with the charm factor of the trial hadron's side.
  double fc = 1.0;
  for (int k : {q.iqurk1(e.icptbf), q.iqurk2(e.icptbf), q.iqurk3(e.icptbf)})
    if (k == 4 || k == 10 || (k > 12 && k % 6 == 4)) fc = c.ch3pfl;
  // Quark-number scaling of the transverse-momentum scale.
  bool lptrdc = false;
  e.q3effc = c.q3ptfl;
  if (e.nqptsl >= 1) {
    bool popv = false;
    if (c.la < 1) {
      popv = lvxpop(c.iv(c.it, c.ll));
    } else if (c.nprtst == 1 && e.lptiak) {
      popv = lvxpop(f.ichnf(1, c.iak) % 100);
    }
    const double ppop = c.t3ptfl > kTiny && c.p3ptfl > kTiny && popv ? c.p3ptfl : 0.0;
    const double qn = std::abs(e.ibptbf) + 2.0;
    if (c.t3ptfl > kTiny)
      e.q3effc = c.q3ptfl * std::pow((ppop + qn) / std::max(qn - e.nqptsl + ppop, 1.0), c.t3ptfl);
    if (kcrrpt != 0) {
      const bool pop = e.lpopll[c.ll];
      if (c.la < 1) {
        lptrdc = kcrrpt == 2 || kcrrpt == 5 || kcrrpt == 6 ? !pop : true;
      } else {
        switch (kcrrpt) {
        case 1: lptrdc = true; break;
        case 2: lptrdc = !pop; break;
        case 4: lptrdc = c.it <= 2; break;
        case 6: lptrdc = !pop && c.it <= 2; break;
        default: lptrdc = false; break;
        }
      }
    } else {
      lptrdc = (icrrpt == 2 || icrrpt == 3) && !c.lctsqs;
    }
  }
  if (lptrdc && koqrpt > 0) {
    e.bpar = fc * c.b3ptfl;
  } else if (lptrdc) {
    lptrdc = false;
    e.bpar = fc * c.b3ptfl * e.q3effc;
  } else {
    e.bpar = fc * c.b3ptfl;
  }
  if (c.la > 0 && c.s3ptfl > kTiny) e.bpar *= c.s3ptfl;
  e.cpar = c.e3ptfl;
  e.pptrhl = std::sqrt((e.ettrhl - e.amtrhl) * (e.ettrhl + e.amtrhl));

  // Previous transverse momentum and the carry-over of a part of it.
  const double keep = std::max(1.0 - r3, kTiny);
  bool carry = false;
  if (c.lctsqs || e.lcrrpt || e.lprept) rnphbf = 2.0 * flrndm() - 1.0;
  if (e.lprept) {
    const Hdslcm& h = hdslcm;
    if (c.la < 1) {
      // The azimuth of the shift mirrored, -atan2(y, x).
      e.ptprev = std::sqrt(h.psdslx * h.psdslx + h.psdsly * h.psdsly);
      set_previous_azimuth(e, h.psdslx, -h.psdsly, e.ptprev);
      e.pxprev = -h.psdslx;
      e.pyprev = -h.psdsly;
    } else {
      e.ptprev = e.ctlght;
      set_previous_azimuth(e, c.cxlght, c.cylght, e.ctlght);
      e.pxprev = c.cxlght;
      e.pyprev = c.cylght;
    }
    carry = true;
  } else if (!e.lctcms || e.lcrrpt) {
    e.ptprev = r3 * e.ctlght;
    e.pxprev = r3 * c.cxlght;
    e.pyprev = r3 * c.cylght;
    set_previous_azimuth(e, c.cxlght, c.cylght, e.ctlght);
    carry = e.lcrrpt;
  }
  if (carry) {
    e.ettmax = e.ettrhl;
    e.pptmax = e.pptrhl;
    e.pptrhl = c.la < 1 ? (e.pptrhl + e.ptprev) / keep : e.pptrhl / keep;
    e.ettrhl = std::sqrt(e.amtrhl * e.amtrhl + e.pptrhl * e.pptrhl);
  }

  // Sampling.
  if (e.ibptbf != 0) e.bpar *= c.f3ptfl;
  if (lptrdc) {
    const double eh =
        std::sqrt(e.amtrhl * e.amtrhl + (e.pptrhl * e.q3effc) * (e.pptrhl * e.q3effc));
    double lo = 0.0, hi = e.amtrhl - eh;
    e.ptprtn = ptintr(e.bpar, e.cpar, e.amtrhl, eh, lo, hi, e.plong, c.iptflg) / e.q3effc;
    e.plong /= e.q3effc;
    q3ptbf = e.q3effc;
  } else {
    double lo = 0.0, hi = e.amtrhl - e.ettrhl;
    e.ptprtn = ptintr(e.bpar, e.cpar, e.amtrhl, e.ettrhl, lo, hi, e.plong, c.iptflg);
    q3ptbf = 1.0;
  }
  e.ektrhl = std::sqrt(e.amtrhl * e.amtrhl + e.ptprtn * e.ptprtn) - e.amtrhl;
  e.sgnpln = std::signbit(e.plong) ? -1.0 : 1.0;

  // Break-point deviate that reproduces the sampled direction.
  if (e.lptsca) {
    const double t = std::tan(0.5 * std::atan2(e.ptprtn, e.plong));
    b3ptbf = e.bpar;
    const double eps = 2.0 * t * t / (t * t + 1.0);
    rnptbf = rnbptd(eps, e.pptrhl * e.bpar * q3ptbf, e.bpar * e.amtrhl);
    e.lptsca = e.ipmode != 9;
  }

  // Correlation with the previous transverse momentum.
  if (e.lcrrpt || e.lprept) {
    if (c.la > 0) e.ptprtn *= 1.0 - r3;
    e.alphaa = crptal(e.ptprtn, e.ptprev, e.pptmax, r3, e.r3help, rnphbf, true, c.la);
    const double ca = std::cos(e.alphaa), sa = std::sin(e.alphaa);
    double cphi, sphi;
    rotate_by_previous(e, ca, sa, cphi, sphi);
    if (c.la < 1) {
      const double p = e.ptprtn;
      e.ptprtn = std::sqrt(std::max(0.0, e.ptprev * e.ptprev + (keep * p) * (keep * p) +
                                             2.0 * keep * e.ptprev * p * ca));
      if (e.ctlght > kTiny) {
        // Azimuth of the sum of the carried part and the new momentum.
        const double x = e.pxprev + p * cphi, y = e.pyprev + p * sphi;
        const double r = std::sqrt(x * x + y * y);
        if (r > 0.0) {
          cphi = x / r;
          sphi = y / r;
        } else {
          const double phi = std::atan2(y, x);
          cphi = std::cos(phi);
          sphi = std::sin(phi);
        }
      }
    }
    e.sinphi = sphi;
    e.cosphi = cphi;
    e.ektrhl = std::sqrt(e.amtrhl * e.amtrhl + e.ptprtn * e.ptprtn) - e.amtrhl;
  }

  // What the trial hadron leaves to the rest of the chain.
  if (c.lctsqs) {
    e.crstrn = c.cplght * c.cmlght;
    e.crsqst = e.crstrn > 0.0 ? std::sqrt(e.crstrn) : 0.0;
    double rest2;
    if (std::abs(e.ctlght) > kTiny) {
      const double rx = std::abs(c.cxlght) - std::abs(c.cxlght * e.ptprtn) / e.ctlght;
      const double ry = std::abs(c.cylght) - std::abs(c.cylght * e.ptprtn) / e.ctlght;
      rest2 = rx * rx + ry * ry;
    } else {
      rest2 = e.ptprtn * e.ptprtn;
    }
    e.axmntr = std::sqrt(e.axmnm * e.axmnm + rest2);
  } else {
    e.axmntr = e.axmnm;
  }
  if (e.lctcms) {
    const double phi = std::numbers::pi * rnphbf;
    e.sinphi = std::sin(phi);
    e.cosphi = std::cos(phi);
  } else if (!e.lcrrpt && !e.lprept) {
    const double a = crptal(e.ptprtn, e.ptprev, e.pptmax, r3, e.r3help, rnphbf, false, c.la);
    rotate_by_previous(e, std::cos(a), std::sin(a), e.cosphi, e.sinphi);
  }
}

// Kinematics and fragmentation weight of every candidate of side icrr; returns the popcorn
// normalisation in rmxpop when a popcorn factor applies.
void candidate_weights(const Call& c, int icrr, double rnptbf, double rnphbf, double b3ptbf,
                       double q3ptbf, double& rmxpop) {
  Emission& e = em;
  Hdslcm& h = hdslcm;
  const Finpar& f = finpar;
  const bool ordinary = c.la < 1;
  const bool onehad = !ordinary && c.nprtst == 1;
  const bool pair = !ordinary && c.nprtst == 2;
  const int other = 3 - icrr;
  const bool popv = ordinary && lvxpop(c.iv(c.it, c.ll));

  // Fragmentation parameters.
  double a, b;
  const int ipp = c.ippflg % 100;
  if (ordinary && icrr == 1 && popv && ipp >= 10 && ipp <= 19) {
    a = c.anb;
    b = c.bzb;
  } else if (h.ibdsel(icrr) != 0) {
    a = c.anb;
    b = c.bzb;
  } else {
    a = c.anm;
    b = c.bzm;
  }
  const double aeff = a > kTiny && a < 10000.0 ? a : 2.0;
  const int* fd = ifrflg_digits.of(c.ifrflg);
  const int ifrhlp = fd[2];
  const bool lpzfrc = ifrhlp == 1;
  const bool lepzfr = ifrhlp == 2 || ifrhlp == 3 || c.lctsqs;
  const bool lthres = fd[0] >= 2;

  h.ridsel(icrr) = 0.0;
  double pidmax = 0.0, fidmax = 0.0, s = 0.0;
  const double rx = c.rx, rxuse = e.rxuse;
  const double hm1 = onehad ? f.amf(c.iak) : 0.0;
  const double mo = pair ? e.ammini[other] : e.axmnm;
  const bool lctfull = c.lctsqs && e.ctlght > kTiny && !e.lctcms;
  // The stored azimuth, reversed when the trial hadron lies on the other side.
  double scos = e.cosphi, ssin = e.sinphi;
  if ((onehad && e.lptiak) || (pair && icrr != e.icptbf)) {
    scos = -scos;
    ssin = -ssin;
  }
  // Azimuth of a candidate against the previous transverse momentum: within one call it
  // depends on the candidate only through its transverse momentum, which is the same for every
  // candidate unless the break-point direction sets it; the last result is kept.
  struct Azimuth {
    bool set = false, corr = false;
    double pt = 0.0, cphi = 0.0, sphi = 0.0, calpha = 0.0;
  } az;
  auto azimuth = [&](double pt, bool corr) {
    if (!az.set || az.pt != pt || az.corr != corr) {
      const double alpha = crptal(pt, e.ptprev, e.pptmax, c.r3ptfl, e.r3help, rnphbf, corr, c.la);
      const double sa = std::sin(alpha);
      az.calpha = std::cos(alpha);
      rotate_by_previous(e, az.calpha, sa, az.cphi, az.sphi);
      az.set = true;
      az.pt = pt;
      az.corr = corr;
    }
  };
  auto cos_alpha = [&] { return az.calpha; };
  auto boost = [&](double& ec, double& rest, double m) {
    if (ec < m) {
      ec = rest = kTiny;
      return;
    }
    const double p = std::sqrt((ec - m) * (ec + m));
    ec = ec * e.gammtr + p * e.etatrn;
    rest = rest * e.gammtr - p * e.etatrn;
  };

  for (int j = 1; j <= h.nidsel(icrr); ++j) {
    const double m = h.aidsel(j, icrr);
    double ec = 0.0, rest = 0.0, pt = 0.0, z = -1.0, w = 0.0, zzmax = 0.0;
    bool zset = false;
    double he1 = 0.0, he2 = 0.0;
    if (onehad) {
      he1 = rxuse > 0.0 ? (rxuse * rxuse + hm1 * hm1 - m * m) / (2.0 * rxuse) : 0.0;
      he2 = rxuse - he1;
      w = c.lctsqs ? he2 : rxuse - hm1;
    }
    const bool nopt = e.ptprtn <= kTiny || (onehad && he1 * he2 <= kTiny);

    // Energy of the candidate and of the rest.
    if (ordinary) {
      if (!c.lctsqs) {
        ec = rxuse;
      } else {
        ec = rx > 0.0 ? (rx * rx + m * m - e.axmnm * e.axmnm) / (2.0 * rx) : kTiny;
        rest = rx - ec;
        if (e.axmnm > rest)
          ec = kTiny;
        else if (!nopt && !e.lctcms)
          boost(ec, rest, m);
      }
    } else if (pair) {
      if (nopt && c.lctsqs) {
        ec = rx > 0.0 ? (rx * rx + m * m - mo * mo) / (2.0 * rx) : kTiny;
        if (mo > rx - ec) ec = kTiny;
      } else {
        ec = rxuse > 0.0 ? (rxuse * rxuse + m * m - mo * mo) / (2.0 * rxuse) : kTiny;
        rest = rxuse - ec;
        if (mo > rest)
          ec = kTiny;
        else if (c.lctsqs && !nopt && !e.lctcms)
          boost(ec, rest, m);
      }
    } else {
      ec = he2;
      rest = he1;
      if (c.lctsqs && !nopt && !e.lctcms) boost(ec, rest, m);
    }

    // Transverse momentum and azimuth.
    double cphi = 1.0, sphi = 0.0, sgn = 1.0;
    if (nopt) {
      pt = 0.0;
      sgn = 1.0;
    } else {
      if (e.lptsca && j != e.immini[icrr] && ec > m) {
        switch (e.ipmode) {
        case 3:
        case 6: e.pcand = std::sqrt((ec - m) * (ec + m)); break;
        case 4:
        case 7:
          e.pcand =
              std::sqrt(std::max(0.0, (e.ettrhl - e.amtrhl + 2.0 * m) * (e.ettrhl - e.amtrhl)));
          break;
        case 5:
        case 8: e.pcand = e.pptrhl; break;
        default: break;
        }
        const double p = e.pcand;
        const double eps = epsbpt(rnptbf, p * b3ptbf * q3ptbf, b3ptbf * m);
        double pl;
        if (eps > 0.0 && eps < 2.0) {
          const double t = std::sqrt(eps / (2.0 - eps));
          pt = 2.0 * p * t / (1.0 + t * t);
          pl = p * (1.0 - t * t) / (1.0 + t * t);
        } else {
          pt = 0.0;
          pl = eps > 0.0 ? -p : p;
        }
        sgn = pl < 0.0 ? -1.0 : 1.0;
      } else {
        pt = e.ptprtn;
        sgn = e.sgnpln;
      }
      bool corr = false;
      if (lctfull) {
        if (j == e.immini[icrr]) {
          cphi = scos;
          sphi = ssin;
        } else {
          corr = e.lcrrpt || e.lprept;
          azimuth(pt, corr);
          cphi = az.cphi;
          sphi = az.sphi;
        }
      } else if ((e.lcrrpt || e.lprept) && j != e.immini[icrr]) {
        corr = true;
        azimuth(pt, true);
        cphi = az.cphi;
        sphi = az.sphi;
      } else if (c.lctsqs) {
        cphi = scos;
        sphi = ssin;
      } else {
        cphi = 1.0;
        sphi = 0.0;
      }
      if (corr && ordinary) {
        const double keep = 1.0 - c.r3ptfl;
        pt = std::sqrt(std::max(0.0, e.ptprev * e.ptprev + (keep * pt) * (keep * pt) +
                                         2.0 * keep * e.ptprev * pt * cos_alpha()));
      }
    }
    double kk = std::sqrt(m * m + pt * pt) - m;
    h.pxdsel(j, icrr) = pt * cphi;
    h.pydsel(j, icrr) = pt * sphi;
    if (e.lprept) {
      h.pxsdsl(j, icrr) = h.pxdsel(j, icrr) - e.pxprev;
      h.pysdsl(j, icrr) = h.pydsel(j, icrr) - e.pyprev;
    }

    // Energy and longitudinal momentum.
    double mt = m + kk, mr;
    if (lctfull) {
      if (ordinary) {
        const double qx = c.cxlght - h.pxdsel(j, icrr), qy = c.cylght - h.pydsel(j, icrr);
        mr = std::sqrt(e.axmnm * e.axmnm + qx * qx + qy * qy);
        ec = e.crsqst > 0.0 ? (e.crsqst * e.crsqst + mt * mt - mr * mr) / (2.0 * e.crsqst) : kTiny;
      } else {
        mr = std::sqrt(e.axmnm * e.axmnm + pt * pt);
        ec = rx > 0.0 ? (rx * rx + m * m - e.axmnm * e.axmnm) / (2.0 * rx) : kTiny;
      }
    } else {
      mr = nopt && ordinary ? e.axmnm : std::sqrt(mo * mo + pt * pt);
    }
    const double pz2 = (ec - mt) * (ec + mt);
    const bool noroom = pz2 < kTiny;
    if (noroom) {
      ec = kTiny;
      kk = kHuge;
      h.pxdsel(j, icrr) = kHuge;
      h.pydsel(j, icrr) = kHuge;
    } else if (e.lctcms) {
      // Candidate and rest in the rest frame of the remaining chain, then boosted with it.
      double en[2] = {ec, (ordinary ? rx : rxuse) - ec};
      double px[2] = {h.pxdsel(j, icrr), -h.pxdsel(j, icrr)};
      double py[2] = {h.pydsel(j, icrr), -h.pydsel(j, icrr)};
      const double pz = std::sqrt(pz2);
      double pzv[2] = {pz, -pz};
      if (e.joqrpt > 0) {
        const int nref[2] = {h.kidsel(j, icrr), onehad ? f.nref(c.iak) : 0};
        const int ibar[2] = {h.ibdsel(icrr), onehad ? f.ibarf(c.iak) : 0};
        const int noq[2] = {1, 1};
        stoqpt(2, en, px, py, pzv, nref, ibar, noq, 0, e.joqrpt, e.etatx, e.etaty, e.etatz,
               e.gammtr, e.crsqst);
      }
      if (ordinary) {
        const double fb = e.etatx * px[0] + e.etaty * py[0] + e.etatz * pzv[0];
        const double e0 = en[0];
        en[0] = e.gammtr * e0 + fb;
        px[0] += e.etatx * (e0 + fb / (1.0 + e.gammtr));
        py[0] += e.etaty * (e0 + fb / (1.0 + e.gammtr));
      }
      ec = en[0];
      h.pxdsel(j, icrr) = px[0];
      h.pydsel(j, icrr) = py[0];
      pt = std::sqrt(px[0] * px[0] + py[0] * py[0]);
      kk = std::sqrt(m * m + pt * pt) - m;
    }
    mt = m + kk;
    h.atdsel(j, icrr) = mt;
    h.pzdsel(j, icrr) = ec > mt ? sgn * std::sqrt((ec - mt) * (ec + mt)) : 0.0;

    // Fraction z and the energy w it is measured against.
    if (onehad) {
      if ((c.lctsqs && mt + mr > e.crsqst) || mt > he2 || hm1 > he1) {
        z = kTiny;
        zzmax = kTiny;
        zset = c.lctsqs;
        w = mt;
      } else if (mt > w) {
        z = -1.0;
      } else if (c.lctsqs) {
        z = zzmax = rx > 0.0 ? (he2 + std::sqrt((he2 - mt) * (he2 + mt))) / rx : kTiny;
        zset = true;
      } else if (lepzfr) {
        z = (he2 + std::sqrt((he2 - mt) * (he2 + mt))) / (w + std::sqrt((w - mt) * (w + mt)));
      } else if (lpzfrc) {
        const double d = (w - mt) * (w + mt);
        z = d > 0.0 ? std::sqrt((he2 - mt) * (he2 + mt) / d) : 1.0;
      } else {
        z = w > 0.0 ? he2 / w : kTiny;
      }
    } else if (c.lctsqs) {
      zset = true;
      if (ec <= mt || mt + mr > e.crsqst) {
        zzmax = kTiny;
        w = 0.0;
      } else if (ordinary) {
        const double hh = (mt - mr) * (mt + mr) + e.crstrn;
        zzmax =
            (hh + std::sqrt(std::max(0.0, hh * hh - 4.0 * e.crstrn * mt * mt))) / (2.0 * e.crstrn);
        w = ec;
      } else {
        w = rxuse;
        zzmax = 1.0;
      }
    } else {
      w = rxuse;
    }

    double fid = 0.0, massf = 0.0;
    if (!noroom) {
      // Threshold factor.
      double thr = 1.0;
      if (lthres) {
        double x = 1.0;
        if (zset)
          x = e.crstrn * zzmax > 0.0 ? mt * mt / (e.crstrn * zzmax) : 1.0;
        else if (w > kTiny)
          x = (mt / w) * (mt / w);
        // (1 - x)^aeff through one logarithm and one exponential.
        thr = x < 1.0 && w > kTiny ? chain_exp(aeff * std::log(1.0 - x)) : 0.0;
      }
      // Mass (fragmentation-function) factor, kept in range by one common rescaling.
      massf = 1.0;
      if (b > kTiny) {
        double zz = z;
        if (zz < 0.0) {
          if (e.lpt2in)
            zz = c.lctsqs ? zzmax : 1.0;
          else
            zz = c.lctsqs ? std::min(zzmax, b * mt * mt) : std::min(1.0, b * mt * mt);
        }
        const double mm = e.lpt2in ? m * m : mt * mt;
        auto exponent = [&] { return zz > 0.0 ? s - b * mm / zz : -kHuge; };
        double ex = exponent();
        if (ex <= -kL && s < kM && zz > 0.0) {
          const double g = chain_exp(kL - s);
          for (int k = 1; k < j; ++k) {
            h.pidsel(k, icrr) *= g;
            h.fidsel(k, icrr) *= g;
          }
          h.ridsel(icrr) *= g;
          pidmax *= g;
          fidmax *= g;
          s = kL;
          ex = exponent();
        }
        if (ex <= -kL) {
          massf = 0.0;
        } else if (e.lpt2in) {
          double bracket = 0.0;
          if (w >= m) {
            const double y = -b * (w * w - m * m) / zz;
            bracket = y < -kL ? 1.0 : 1.0 - chain_exp(y);
          }
          massf = chain_exp(ex) * bracket;
        } else {
          massf = chain_exp(ex) / zz;
        }
      }
      // Popcorn factor.
      double pop = 1.0;
      if (popv && c.epcpop > kTiny) {
        pop = chain_exp(-(m - e.ammini[icrr]) * c.epcpop);
        if (rmxpop == 0.0) rmxpop = chain_exp(-c.epcpop * e.ammini[icrr]);
      }
      fid = thr * massf * pop;
    }
    h.fidsel(j, icrr) = fid;
    h.pidsel(j, icrr) *= fid;
    h.ridsel(icrr) = std::max(h.ridsel(icrr), massf);
    pidmax = std::max(pidmax, h.pidsel(j, icrr));
    fidmax = std::max(fidmax, fid);
  }
  e.pidmax[icrr] = pidmax;
  e.fidmax[icrr] = fidmax;
}

} // namespace

void hdstin(int& it, int lt, int& la, int iak, int ll, int /*ie00*/, const KorvI& kfr1,
            const KorvI& kfr2, int& kr1r, int& kr2r, int& kr1l, int& kr2l, bool& loqr1r,
            bool& loqr2r, bool& loqr1l, bool& loqr2l, const KorvI& iv,
            const Inpdat::MesonTable& imps, const Inpdat::MesonTable& imve,
            const Inpdat::BaryonTable& ib08, const Inpdat::BaryonTable& ia08,
            const Inpdat::BaryonTable& ib10, const Inpdat::BaryonTable& ia10, double b3ptfl,
            double e3ptfl, double f3ptfl, double q3ptfl, double t3ptfl, double p3ptfl,
            double r3ptfl, double s3ptfl, double ch3pfl, int i3ptfl, int iptflg, double& rnptbf,
            double& rnphbf, double& b3ptbf, double& q3ptbf, double as, double b8, double p1b,
            double p2m, double e2m, double estar, int /*iopt*/, double rx, double& rxmnm,
            double cplght, double cmlght, double cxlght, double cylght, double rm0par,
            double em0par, double anb, double anm, double bzb, double bzm, double epcpop,
            double& rmxpop, int ifrflg, int ippflg, bool lmnmss, int& noqvtx, bool lctsqs,
            int kmxjcm) {
  Emission& e = em;
  Hdslcm& h = hdslcm;
  Crqrks& q = crqrks;
  const Finpar& f = finpar;

  // Per-chain state: the shift of the hadron chosen at the previous step.
  if (it <= 1) {
    e.lpopll[0] = e.lpopll[1] = false;
    h.psdslx = h.psdsly = 0.0;
  } else if (it > e.itsave && h.jidsel(1) >= 1) {
    h.psdslx = h.pxsdsl(h.jidsel(1), 1);
    h.psdsly = h.pysdsl(h.jidsel(1), 1);
  }
  e.itsave = it;

  qrstvx(it, la, ll, kfr1, kfr2, kr1r, kr2r, kr1l, kr2l, loqr1r, loqr2r, loqr1l, loqr2l, iv,
         q.iqurk1, q.iqurk2, q.iqurk3, 2, h.nqdsel, h.ibdsel, 2, q.nprtst, noqvtx, kmxjcm);
  const int nprtst = q.nprtst;

  // Options of this call.
  const int* fd = ifrflg_digits.of(ifrflg);
  const int ifr1 = fd[0];
  e.ipmode = fd[3];
  const int icmode = fd[7];
  e.lctcms = lctsqs && (icmode <= 0 || (la > 0 && icmode % 2 != 0));
  e.lcrrpt = r3ptfl > kTiny && (icmode == 4 || (icmode == 3 && la <= 0));
  e.lprept = !e.lcrrpt && (icmode == 5 ? la < 1 : icmode == 6);
  e.lpt2in = e.ipmode == 0;
  e.lptbef = e.ipmode > 1;
  e.lptsca = e.ipmode > 2 && nprtst == 1;
  e.lptiak = false;
  rnptbf = -1.0;
  rnphbf = -1e30;
  b3ptbf = -1.0;
  q3ptbf = 0.0;
  rmxpop = 0.0;
  e.r3help = -kHuge;
  e.pptmax = -kHuge;
  e.sinphi = e.cosphi = kHuge;
  e.amnmst = 0.0;
  const int itstrt = it;

  // Candidate lists and their lightest members.
  for (int icrr = 1; icrr <= nprtst; ++icrr) {
    h.nidsel(icrr) = 0;
    if (icrr >= 2) {
      if (la < 1) rt::stop_error("HDSTIN-ICRR-LA");
      ++it;
    }
    hdslct(q.iqurk1(icrr), q.iqurk2(icrr), q.iqurk3(icrr), imps, imve, ib08, ia08, ib10, ia10, b8,
           as, p1b, p2m, e2m, estar, h.nidsel(icrr), &h.pidsel(1, icrr), &h.aidsel(1, icrr),
           &h.atdsel(1, icrr), &h.pxdsel(1, icrr), &h.pydsel(1, icrr), &h.pzdsel(1, icrr),
           &h.kidsel(1, icrr));
    e.ammini[icrr] = kHuge;
    e.immini[icrr] = 0;
    for (int j = 1; j <= h.nidsel(icrr); ++j)
      if (h.aidsel(j, icrr) < e.ammini[icrr]) {
        e.ammini[icrr] = h.aidsel(j, icrr);
        e.immini[icrr] = j;
      }
  }

  // Frame of the remaining chain.
  if (lctsqs) {
    e.crstrn = cplght * cmlght;
    e.crsqst = e.crstrn < 0.0 ? 0.0 : std::sqrt(e.crstrn);
    if (std::abs(cxlght) + std::abs(cylght) > kTiny && rx > 0.0) {
      e.ctlght = std::sqrt(cxlght * cxlght + cylght * cylght);
      e.gammtr = e.crsqst / rx;
      e.etatrn = e.ctlght / rx;
      e.etatx = cxlght / rx;
      e.etaty = cylght / rx;
    } else {
      e.ctlght = 0.0;
      e.gammtr = 1.0;
      e.etatrn = e.etatx = e.etaty = 0.0;
    }
    e.etatz = 0.0;
  } else {
    e.ctlght = std::sqrt(cxlght * cxlght + cylght * cylght);
    e.crsqst = rx;
    e.crstrn = rx * rx;
    e.gammtr = 1.0;
    e.etatrn = e.etatx = e.etaty = e.etatz = 0.0;
  }
  e.rxuse = rx - rxmnm;

  // Trial hadron.
  if (la < 1) {
    if (lvxpop(iv(it, ll))) e.lpopll[ll] = true;
    e.amtrhl = e.ammini[1];
    if (e.rxuse < e.amtrhl || lctsqs) {
      if (lctsqs) {
        e.axmnm = rxmnm;
        if (rx > rxmnm + e.amtrhl) {
          e.ettrhl = (rx * rx + e.amtrhl * e.amtrhl - rxmnm * rxmnm) / (2.0 * rx);
          if (!e.lctcms)
            e.ettrhl = e.ettrhl * e.gammtr +
                       std::sqrt((e.ettrhl - e.amtrhl) * (e.ettrhl + e.amtrhl)) * e.etatrn;
        } else {
          e.ettrhl = kTiny;
        }
      } else if (rx >= e.amtrhl) {
        // Not enough left above the reserve: close the chain, or borrow from the reserve with
        // a probability that falls fast with the shortfall.
        if (rm0par <= kTiny) {
          la = 1;
          return;
        }
        const double x = (rm0par + 1.0) * (e.amtrhl - e.rxuse) / rxmnm / rm0par;
        const double freje = x < 1e3 ? std::exp(-x * x * (x * x + 1.0)) : 0.0;
        if (flrndm() >= freje) {
          la = 1;
          return;
        }
        e.rxuse = std::min(rx, (1.0 + rm0par) * e.amtrhl);
        rxmnm = rx - e.rxuse;
        e.ettrhl = e.rxuse;
        e.axmnm = 0.0;
      } else {
        e.ettrhl = e.rxuse;
        e.axmnm = 0.0;
      }
    } else {
      if (e.amtrhl * rm0par > e.rxuse - e.amtrhl) {
        const double extra =
            std::min(std::max(std::min(e.amtrhl * rm0par, rm0par * rxmnm), em0par), rxmnm);
        rxmnm -= extra;
        e.rxuse += extra;
      }
      e.ettrhl = e.rxuse;
      e.axmnm = 0.0;
    }
    e.ibptbf = h.ibdsel(1);
    e.nqptsl = h.nqdsel(1);
    e.icptbf = 1;
    e.amnmst = e.amtrhl;
  } else if (nprtst == 1) {
    const double hm1 = f.amf(iak), hm2 = e.ammini[1];
    e.axmnm = hm1;
    e.he1 = e.rxuse > 0.0 ? (e.rxuse * e.rxuse + hm1 * hm1 - hm2 * hm2) / (2.0 * e.rxuse) : 0.0;
    e.he2 = e.rxuse - e.he1;
    if (flrndm() < 0.5) {
      e.ettrhl = e.he2;
      e.amtrhl = hm2;
      e.ibptbf = h.ibdsel(1);
      e.nqptsl = h.nqdsel(1);
    } else {
      e.ettrhl = e.he1;
      e.amtrhl = hm1;
      e.ibptbf = f.ibarf(iak);
      e.nqptsl = f.noqrk(iak);
      e.lptiak = true;
    }
    e.icptbf = 1;
    e.r3help = r3ptfl * e.rxuse - e.ettrhl;
    e.amnmst = e.ammini[1];
  } else {
    const double hm1 = e.ammini[1], hm2 = e.ammini[2];
    e.amnmst = hm1 + hm2;
    e.he1 = e.rxuse > 0.0 ? (e.rxuse * e.rxuse + hm1 * hm1 - hm2 * hm2) / (2.0 * e.rxuse) : 0.0;
    e.he2 = e.rxuse - e.he1;
    if (flrndm() < 0.5) {
      e.ettrhl = e.he2;
      e.amtrhl = hm2;
      e.axmnm = hm1;
      e.icptbf = 2;
    } else {
      e.ettrhl = e.he1;
      e.amtrhl = hm1;
      e.axmnm = hm2;
      e.icptbf = 1;
    }
    e.ibptbf = h.ibdsel(e.icptbf);
    e.nqptsl = h.nqdsel(e.icptbf);
    e.r3help = r3ptfl * e.rxuse - e.ettrhl;
  }

  const Call c{itstrt, la,     iak,    ll,     nprtst, iv,     b3ptfl, e3ptfl, f3ptfl, q3ptfl,
               t3ptfl, p3ptfl, r3ptfl, s3ptfl, ch3pfl, i3ptfl, iptflg, rx,     cplght, cmlght,
               cxlght, cylght, anb,    anm,    bzb,    bzm,    epcpop, ifrflg, ippflg, lctsqs};
  trial_transverse_momentum(c, rnptbf, rnphbf, b3ptbf, q3ptbf);

  // Weights and the draw, side by side.
  it = itstrt;
  for (int icrr = 1; icrr <= nprtst; ++icrr) {
    if (icrr >= 2) {
      if (la < 1) rt::stop_error("HDSTIN-ICRR-LA");
      ++it;
    }
    if (h.nidsel(icrr) < 1) flabrt("HDSTIN", "NO CANDIDATE HADRON");
    candidate_weights(c, icrr, rnptbf, rnphbf, b3ptbf, q3ptbf, rmxpop);
    bool lhelp = lmnmss || e.pidmax[icrr] < kTiny || e.fidmax[icrr] < kTiny;
    hdsmpl(it, lt, icrr, lhelp);
    h.midsel = icrr;
  }

  // A closing pair that does not fit into the energy left is drawn again, at most three times,
  // then made of the lightest candidates.
  if (la > 0 && nprtst == 2 && ifr1 >= 2 && e.rxuse > e.amnmst) {
    for (int n = 1; f.amf(it - 1) + f.amf(it) > e.rxuse; ++n) {
      if (n > 3 || e.pidmax[1] < kTiny || e.pidmax[2] < kTiny) {
        bool l1 = true, l2 = true;
        hdsmpl(it - 1, lt, 1, l1);
        hdsmpl(it, lt, 2, l2);
        break;
      }
      const double u = flrndm();
      bool l = false;
      if (u * (h.nidsel(1) + h.nidsel(2)) < h.nidsel(2))
        hdsmpl(it, lt, 2, l);
      else
        hdsmpl(it - 1, lt, 1, l);
    }
  }
}

} // namespace voran
