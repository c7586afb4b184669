// Break decision at a chain end: minimum mass and available energy of the hadron to be broken
// off, its sampled energy, the popcorn alternative at a diquark end, or the closing of the end.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "hadronic/chain_steps.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

// Digits (units first) of the magnitudes of the option words read at every break.
OptionDigits im0_digits, ipp_digits, i3_digits;

// Flavour 1..6 of a code, 0 for an empty place; the codes 0..12 of quarks and antiquarks from
// a table.
constexpr int kFlavour[13] = {0, 1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6};
int flavour(int k) {
  if (k >= 0 && k <= 12) [[likely]]
    return kFlavour[k];
  return (k - 1) % 6 + 1;
}

double gauss() {
  double g = 0.0;
  return flnrrn(g);
}

} // namespace

void abbrch(int it, int ll, int& la, int /*lt*/, const SideD& e0, double /*p0*/, double /*pgx*/,
            double /*pgy*/, double /*pgz*/, const KorvI& kfr1, const KorvI& kfr2, bool /*loq1*/,
            bool /*loq2*/, const KorvD& re, const EndFlavours& iqrkll, bool /*loqr1r*/,
            bool /*loqr2r*/, bool /*loqr1l*/, bool /*loqr2l*/, const KorvD& rpx, const KorvD& rpy,
            const KorvD& rpz, double /*rpxjll*/, double /*rpyjll*/, double /*rpzjll*/,
            const SideD& rejtll, const KorvI& /*iv*/, double b1par, double b2par, double c1par,
            double c2par, double d12par, const QuarkMasses& qrkmss, QuarkMasses& frdqms,
            double dm0par, double bm0par, double em0par, double ur0par, double dr0par,
            double sr0par, int im0hlp, double poppar, int ipphlp, bool& lfrpop, int i3par, int iopt,
            int iyy, double& eab, double& am0, double& rxabbr, const SideL& labfll, double crsqrs,
            bool lctsqs, int /*kmxjcm*/) {
  for (int q = 0; q <= 6; ++q) frdqms(q) = 1.0;
  lfrpop = false;
  if (la == 1) return;
  const int* md = im0_digits.of(std::abs(im0hlp));
  const int im0flg = md[0], jm0flg = md[1], ic0flg = md[6];
  const int mppflg = ipp_digits.of(std::abs(ipphlp))[4], iptreo = i3_digits.of(std::abs(i3par))[0];
  const bool lsqrts = ic0flg == 9 || lctsqs;
  const bool popok = mppflg == 1 || mppflg == 2;

  const int j = it - 1, lo = 1 - ll;
  int kx1 = kfr1(j, ll), kx2 = kfr2(j, ll);
  const double rx = re(j, ll);
  const int kx1oth = iqrkll(1, lo), kx2oth = iqrkll(2, lo);

  // Resonance mass scales, lowered at low end energy.
  int labmss = 0;
  double rm = 0.764, rmk = 0.891, dm = 1.87, pivot = 0.891;
  if ((im0flg == 6 || im0flg == 7) && kx1 * kx2 > 0) {
    labmss = 1;
    rm = 1.232;
    rmk = 1.385;
    dm = 2.29;
    pivot = 1.385;
  }
  const double elow = (im0flg == 1 || im0flg == 5 || im0flg == 7) ? rx : e0(ll);
  bool low = false;
  if (elow <= pivot - em0par) {
    low = true;
  } else if (elow < pivot + em0par) {
    const double f = 0.5 + 0.5 * std::sin((elow - pivot) * (std::numbers::pi / 2.0) / em0par);
    low = flrndm() >= f;
  }
  if (low) {
    rm = labmss == 1 ? 0.96 : 0.17;
    rmk = labmss == 1 ? 1.2 : 0.6;
    if (im0flg <= 7) {
      frdqms(1) = ur0par;
      frdqms(2) = dr0par;
      frdqms(3) = sr0par;
    }
  }
  auto m = [&](int q) { return frdqms(q) * qrkmss(q); };
  const double mlight = std::min(m(1), m(2));

  // Flavours of the other end's start, as 1..6 (0 for an empty place).
  const int ky1 = flavour(kx1oth), ky2 = flavour(kx2oth);
  double am01ll = 0.0, sqrsef = crsqrs;
  if (ic0flg == 1 || ic0flg == 2) {
    am01ll = m(ky1) + m(ky2) + mlight;
    if (ic0flg != 2) am01ll += em0par;
    if (ky1 * ky2 > 0 && kx1 * kx2 == 0) am01ll += dm0par;
    am01ll = std::min(am01ll, e0(lo));
    const bool tr0 = std::abs(rpx(j, 0)) + std::abs(rpy(j, 0)) >= 5e-16;
    const bool tr1 = std::abs(rpx(j, 1)) + std::abs(rpy(j, 1)) >= 5e-16;
    if (iptreo >= 1 && it >= 2 && tr0 && tr1) {
      const double pt = std::hypot(rpx(j, ll), rpy(j, ll));
      const double pto = std::hypot(rpx(j, lo), rpy(j, lo));
      const double s = re(j, 0) + re(j, 1);
      const double pz = rpz(j, 0) + rpz(j, 1);
      const double pp = std::sqrt(pz * pz + (pto - pt) * (pto - pt));
      const double m2 = (s - pp) * (s + pp);
      sqrsef = m2 > 0.0 ? std::sqrt(m2) : 0.0;
    }
  }
  if (kx1 > 6) kx1 -= 6;
  if (kx2 > 6) kx2 -= 6;
  const int kfaa = std::max(kx1, kx2);
  const bool diq = kx1 * kx2 > 0, diqoth = ky1 * ky2 > 0;

  // Minimum masses of the ordinary hadron and of the popcorn alternative.
  double am0pop;
  if (lsqrts) {
    am0 = m(ky1) + m(ky2) + mlight;
    am0pop = am0;
    if (diq != diqoth) am0 += dm0par;
    if (diq && diqoth) am0 += 2.0 * dm0par;
  } else if (im0flg >= 4 && im0flg <= 7) {
    am0 = m(kx1) + m(kx2) + mlight + (diq ? dm0par : 0.0);
    am0pop = diq && popok ? mlight + std::min(m(kx1), m(kx2)) : am0;
  } else if (im0flg == 2 || im0flg == 3) {
    const double mq = std::min(qrkmss(1), qrkmss(2));
    am0 = qrkmss(kx1) + qrkmss(kx2) + mq + (diq ? dm0par : 0.0);
    am0pop = diq && popok ? mq + std::min(qrkmss(kx1), qrkmss(kx2)) : am0;
    if (im0flg == 3) {
      auto reduce = [&](double x) {
        const double den = e0(ll) + x;
        if (den == 0.0) return x;
        const double r = x / den;
        return x / (1.0 + r * r);
      };
      am0 = reduce(am0);
      am0pop = reduce(am0pop);
    }
  } else {
    if (kfaa == 1 || kfaa == 2)
      am0 = rm;
    else if (kfaa == 3)
      am0 = rmk;
    else if (kfaa == 4)
      am0 = dm;
    else
      rt::stop_error("STOP:ABBRCH-UNKNOWN-QUARK");
    am0pop = am0;
  }
  if (bm0par > 5e-16 && bm0par < 999999.999999999) {
    const double g = std::exp(gauss() / bm0par);
    am0 *= g;
    am0pop *= g;
  }

  // Energies available for the ordinary and the popcorn hadron.
  auto e2 = [&](double a, double b) { return ((a - b) * (a + b) / sqrsef + sqrsef) / 2.0; };
  double rxapop, eneeps = -1e30;
  if (lsqrts) {
    rxabbr = rxapop = crsqrs;
    eneeps = em0par;
  } else if (ic0flg == 1) {
    const double den = re(j, 0) + re(j, 1) - am01ll;
    rxabbr = den != 0.0 ? std::max(0.0, (sqrsef - am01ll) * rx / den) : 0.0;
    rxapop = rxabbr;
  } else if (ic0flg == 2) {
    if (sqrsef <= 5e-16) {
      rxabbr = rxapop = 0.0;
    } else {
      rxabbr = std::min(rx, std::max(0.0, e2(am0, am01ll)));
      rxapop = rxabbr;
      if (am0 - am0pop > 2e-15)
        rxapop = std::min(rx, std::max(0.0, e2(am0pop, ky1 * ky2 < 1 ? am01ll + dm0par : am01ll)));
    }
  } else {
    rxabbr = rxapop = rx;
  }

  // Slopes of the mass and energy sampling, with their energy dependence.
  const double ecrchn = rejtll(lo) + rx;
  double es = 0.0;
  if (d12par > 5e-16) {
    if (lsqrts && e0(0) + e0(1) > 5e-16)
      es = e0(0) + e0(1);
    else if ((ic0flg == 1 || ic0flg == 2) && sqrsef > 5e-16)
      es = sqrsef;
    else
      es = ecrchn;
  } else if (rxabbr > 5e-16) {
    es = rxabbr;
  }
  const double scale = es != 0.0 ? (d12par / es) * (d12par / es) : 0.0;
  const double b1use = std::abs(b1par) + c1par * scale;
  const double b2use = std::abs(b2par) + c2par * scale;
  if (!(b1use > 0.0) || !(b2use > 0.0)) flabrt("ABBRCH", "NON-POSITIVE SAMPLING SLOPE");
  const bool neg1 = b1par < 0.0, neg2 = b2par < 0.0;

  const double rr = rxabbr, rp = rxapop;
  const double dd = std::max(0.0, rr - am0), dp = std::max(0.0, rp - am0pop);
  double am = am0, ampop = am0pop, eka = 0.0, ekapop = 0.0;
  double x = 0.0, y = 0.0;
  auto pair = [&] { flnrr2(x, y); };
  switch (jm0flg) {
  case 1:
  case 2:
  case 5:
  case 6: {
    pair();
    const double e = std::abs(x) / b1use;
    am = am0 + e;
    ampop = am0pop + e;
    if (jm0flg == 1) {
      eka = ekapop = std::abs(y) / b2use;
    } else if (jm0flg == 2) {
      eka = dd * std::abs(y) / b2use;
      ekapop = dp * std::abs(y) / b2use;
    } else if (jm0flg == 5) {
      if (neg1) {
        const double xp = gauss();
        eka = ekapop = std::sqrt(xp * xp + y * y) / b2use;
      } else {
        eka = ekapop = std::exp(y) / b2use;
      }
    } else {
      double tt;
      if (neg2) {
        const double xp = gauss();
        tt = std::sqrt(xp * xp + y * y) / (b2use * b2use);
      } else {
        tt = std::exp(y / b2use) / b2use;
      }
      eka = rr * tt;
      ekapop = rp * tt;
    }
    break;
  }
  case 3:
  case 4:
    pair();
    am = am0 + dd * std::abs(x) / b1use;
    ampop = am0pop + dp * std::abs(x) / b1use;
    if (jm0flg == 3) {
      eka = ekapop = std::abs(y) / b2use;
    } else {
      eka = dd * std::abs(y) / b2use;
      ekapop = dp * std::abs(y) / b2use;
    }
    break;
  case 7:
  case 8:
    if (neg1) {
      pair();
      const double z = gauss();
      const double q =
          (x / b1use) * (x / b1use) + (y / b1use) * (y / b1use) + (z / b2use) * (z / b2use);
      const double f1 = jm0flg == 7 ? rr * rr : 1.0, f2 = jm0flg == 7 ? rp * rp : 1.0;
      eka = std::sqrt(am * am + f1 * q) - am;
      ekapop = std::sqrt(ampop * ampop + f2 * q) - ampop;
    } else {
      const double tt = std::exp(gauss() / b1use) / b2use;
      eka = tt;
      ekapop = jm0flg == 7 ? rr * tt : tt;
    }
    break;
  case 9: {
    pair();
    const double z = gauss();
    const double tt = (x / b1use) * (x / b1use) + (y / b1use) * (y / b1use);
    const double l = (z / b2use) * (z / b2use);
    const double t1 = neg1 ? tt * rr * rr : tt, tp = neg1 ? tt * rp * rp : tt;
    const double l1 = neg2 ? l * rr * rr : l, lp = neg2 ? l * rp * rp : l;
    eka = std::sqrt(am * am + t1 + l1) - am;
    ekapop = std::sqrt(ampop * ampop + tp + lp) - ampop;
    break;
  }
  default: {
    const double e = -std::log(1.0 - flrndm()) / b1use;
    (void)flrndm();
    am = am0 + e;
    ampop = am0pop + e;
    eka = ekapop = -std::log(1.0 - flrndm()) / b2use;
    (void)flrndm();
    break;
  }
  }

  // Decision: break off the hadron, take the popcorn alternative, or close the end.
  for (;;) {
    eab = std::sqrt(am * am + std::abs((2.0 * am0 + eka) * eka));
    if (eab < rxabbr && (lctsqs || rx > eneeps)) return;
    if (am0 - am0pop > 2e-15 && popok) {
      const double r = (mppflg == 1 || it > 1) ? flrndm() : 0.999999999999999;
      if (r >= poppar) {
        lfrpop = true;
        am0 = am0pop;
        am = ampop;
        eka = ekapop;
        rxabbr = rxapop;
        continue;
      }
    }
    break;
  }
  if (labfll(ll) && it < 2) return;
  if (it == 1 && iopt != 5) {
    const double w = e0(ll) > 0.0 ? am0 / e0(ll) : 1.0;
    double p;
    if (iopt == 4) {
      p = std::min(w, 1.0) / 3.0;
      if (iyy == 1) p = (2.0 / 3.0) * std::min(2.0 * w, 1.0) / (1.0 - p);
    } else {
      p = std::min(w, 1.0) / 2.0;
      if (iyy == 1) p = 2.0 * p / (1.0 - p);
    }
    if (flrndm() < p) return;
  }
  lfrpop = false;
  la = 1;
}

} // namespace voran
