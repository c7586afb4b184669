// Momentum fractions of the soft partons on both sides of a sub-collision: a power law for each
// parton above its lower limit, pairs of partons (the two ends of one chain) above the smallest
// product of fractions, and the parton 1 of each side taking what the side has left.
#include <algorithm>
#include <cmath>

#include "photohadron/cross_sections.hpp"
#include "photohadron/partons.hpp"
#include "photohadron/photohadron.hpp"
#include "records/pockin.hpp"
#include "records/pocut1.hpp"
#include "records/podebg.hpp"
#include "records/pogcms.hpp"
#include "records/pohdfl.hpp"
#include "records/poinou.hpp"
#include "records/poloop.hpp"
#include "records/pomdls.hpp"
#include "records/popcms.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

constexpr int kMaxPot = 50;
// Draws of one pair of partons: the 50th ends the method.
constexpr int kPairDraws = 50;

bool talk() { return poinou.lpri >= 5; }

// Lower limit of parton i (1-based) on side k (1 or 2) in the two-per-parton layout.
inline double xlim(const double* xmin, int k, int i) { return xmin[2 * (i - 1) + (k - 1)]; }

// Inverse-integral tables of the power law x^p on [a, b] for one side: each draw is then one
// power evaluation. An exponent of -1 is the limit of the same law, uniform in ln x.
struct PowerLaw {
  double p1[kMaxPot]{}, inv[kMaxPot]{}, lo[kMaxPot]{}, span[kMaxPot]{};
  bool logarithmic[kMaxPot]{};
  void build(const double* xpot, const double* xmin, int k, int i1, int i2, double b) {
    for (int i = i1; i <= i2; ++i) {
      const int j = i - 1;
      const double a = xlim(xmin, k, i);
      p1[j] = 1.0 + xpot[j];
      logarithmic[j] = p1[j] == 0.0;
      if (logarithmic[j]) {
        lo[j] = a;
        span[j] = a > 0 && b > 0 ? std::log(b / a) : 0.0;
      } else {
        inv[j] = 1.0 / p1[j];
        lo[j] = std::pow(a, p1[j]);
        span[j] = std::pow(b, p1[j]) - lo[j];
      }
    }
  }
  double draw(int i) const {
    const int j = i - 1;
    const double r = dt_rndm(0.0);
    if (logarithmic[j]) return lo[j] * std::exp(r * span[j]);
    return std::pow(lo[j] + r * span[j], inv[j]);
  }
};

struct PairTables {
  PowerLaw s1, s2;
  void build(const double* xpot1, const double* xpot2, const double* xmin, int i1, int i2,
             double xmax1, double xmax2) {
    s1.build(xpot1, xmin, 1, i1, i2, xmax1);
    s2.build(xpot2, xmin, 2, i1, i2, xmax2);
  }
  // Draws pair i until its product of fractions reaches AS; false on the 50th draw.
  bool pair(int i, double* x1, double* x2) const {
    for (int n = 1; n < kPairDraws; ++n) {
      x1[i - 1] = s1.draw(i);
      x2[i - 1] = s2.draw(i);
      if (x1[i - 1] * x2[i - 1] >= pockin.as) return true;
    }
    return false;
  }
};

void selsxs_lines(const char* who, int msoft, int itry0, int itry1, const double* xmin,
                  double xmax1, double xmax2) {
  rt::write(poinou.lo, "(1X,2A,3I4)", who, "rejection (MSOFT,ITRY0/1)", msoft, itry0, itry1);
  for (int i = 1; i <= msoft; ++i)
    rt::write(poinou.lo, "(5X,I4,1P4E11.3)", i, xlim(xmin, 1, i), xlim(xmin, 2, i), xmax1, xmax2);
}

} // namespace

void wkt_selsxr(int& msoft, int msmin, const double* xpot1, const double* xpot2, const double* xmin,
                double& xs1, double& xs2, double xmax1, double xmax2, double* xsoft1,
                double* xsoft2, int& irej) {
  const int lo = poinou.lo;
  const bool deb = talk() && podebg.ideb(13) >= 10;
  if (deb) {
    rt::write(lo, "(1X,A)", "WKT_SELSXR:");
    rt::write(lo, "(5X,A,I4,5E11.3)", "MSOFT,XS1,XS2,XMAX1,2", msoft, xs1, xs2, xmax1, xmax2);
    for (int i = 1; i <= msoft; ++i)
      rt::write(lo, "(5X,A,I4,2E12.3)", "EXPONENTS", i, xpot1[i - 1], xpot2[i - 1]);
  }
  irej = 0;
  const double as = pockin.as;
  const double xmink = std::max(2.0 * pocut1.psomin / pogcms.ecm, pocut1.xsomin);
  const double xmin1 = std::max(xmink, as / xmax1);
  const double xmin2 = std::max(xmink, as / xmax2);
  if (msoft == 1) {
    xsoft1[1] = xsoft2[1] = 0.0;
    return;
  }
  const double p1 = xpot1[0], p2 = xpot2[0];
  // Largest weight of the remainder, each factor capped so that a zero lower limit with a
  // negative exponent cannot overflow.
  const auto bound = [](double xmax, double xmn, double p) {
    const double a = xmax > 0 ? std::pow(xmax, p) : 0.0;
    const double b = xmn > 0 ? std::pow(xmn, p) : (p < 0 ? 1e150 : 0.0);
    return std::min(std::max(a, b), 1e150);
  };
  const double xwmax = bound(xmax1, xmin1, p1) * bound(xmax2, xmin2, p2);
  PairTables t;
  t.build(xpot1, xpot2, xmin, 2, msoft, xmax1, xmax2);
  const int limit = pomdls.ipamdl(181);
  int itry0 = 0, itry1 = 0;
  for (;;) {
    ++itry0;
    if (itry0 >= limit) {
      if (msoft - msmin >= 2) {
        msoft = msmin;
        t.build(xpot1, xpot2, xmin, 2, msoft, xmax1, xmax2);
        itry0 = 0;
        ++itry1;
        continue;
      }
      break;
    }
    double r1 = 1.0 - xs1, r2 = 1.0 - xs2;
    bool ok = true;
    for (int i = 2; i <= msoft && ok; ++i) {
      if (!t.pair(i, xsoft1, xsoft2)) {
        irej = 1;
        return;
      }
      r1 -= xsoft1[i - 1];
      if (r1 < xmin1 || r1 < xlim(xmin, 1, 1)) ok = false;
      r2 -= xsoft2[i - 1];
      if (ok && (r2 < xmin2 || r2 < xlim(xmin, 2, 1) || r1 * r2 < as)) ok = false;
    }
    if (!ok) continue;
    xsoft1[0] = r1;
    xsoft2[0] = r2;
    const double w1 = r1 > 0 ? std::pow(r1, p1) : 0.0;
    const double w2 = r2 > 0 ? std::pow(r2, p2) : 0.0;
    if (w1 * w2 - dt_rndm(0.0) * xwmax >= 0.0) {
      xs1 = 1.0 - xsoft1[0];
      xs2 = 1.0 - xsoft2[0];
      return;
    }
  }
  irej = 1;
  if (talk() && podebg.ideb(13) >= 2) {
    rt::write(lo, "(1X,A,2I4)", "WKT_SELSXR: REJECTION(ITRY0/1)", itry0, itry1);
    rt::write(lo, "(5X,A,3E12.3)", "XMAX1,2,AS:", xmax1, xmax2, as);
  }
}

void wkt_selsxs(int& msoft, int msmin, const double* xpot1, const double* xpot2, const double* xmin,
                double& xs1, double& xs2, double xmax1, double xmax2, double* xsoft1,
                double* xsoft2, int& irej) {
  irej = 0;
  const double as = pockin.as;
  const auto single = [&] {
    xsoft1[1] = xsoft2[1] = 0.0;
    xsoft1[0] = 1.0 - xs1;
    xsoft2[0] = 1.0 - xs2;
  };
  if (msoft <= 1) {
    single();
    return;
  }
  PairTables t;
  t.build(xpot1, xpot2, xmin, 1, msoft, xmax1, xmax2);
  const int limit = pomdls.ipamdl(180);
  int itry0 = 0, itry1 = 0;
  for (;;) {
    ++itry0;
    if (itry0 >= limit) {
      if (msoft - msmin >= 2) {
        msoft = msmin;
        if (msoft == 1) {
          single();
          return;
        }
        t.build(xpot1, xpot2, xmin, 1, msoft, xmax1, xmax2);
        itry0 = 0;
        ++itry1;
        continue;
      }
      break;
    }
    double s1 = 0, s2 = 0;
    for (int i = 1; i <= msoft; ++i) {
      if (!t.pair(i, xsoft1, xsoft2)) {
        irej = 1;
        return;
      }
      s1 += xsoft1[i - 1];
      s2 += xsoft2[i - 1];
    }
    const double f1 = (1.0 - xs1) / s1, f2 = (1.0 - xs2) / s2;
    bool ok = true;
    for (int i = 1; i <= msoft; ++i) {
      xsoft1[i - 1] *= f1;
      xsoft2[i - 1] *= f2;
    }
    for (int i = 1; i <= msoft && ok; ++i)
      ok = xsoft1[i - 1] >= xlim(xmin, 1, i) && xsoft2[i - 1] >= xlim(xmin, 2, i) &&
           xsoft1[i - 1] * xsoft2[i - 1] >= as;
    if (ok) {
      xs1 = 1.0 - xsoft1[0];
      xs2 = 1.0 - xsoft2[0];
      return;
    }
  }
  irej = 1;
  if (talk() && podebg.ideb(14) >= 2)
    selsxs_lines("WKT_SELSXS: ", msoft, itry0, itry1, xmin, xmax1, xmax2);
}

void wkt_selsxi(int& msoft, int msmin, const double* xpot1, const double* xpot2, const double* xmin,
                double& xs1, double& xs2, double xmax1, double xmax2, double* xsoft1,
                double* xsoft2, int& irej) {
  irej = 0;
  PairTables t;
  t.build(xpot1, xpot2, xmin, 1, msoft, xmax1, xmax2);
  const int limit = pomdls.ipamdl(183);
  int itry0 = 0, itry1 = 0;
  const auto reduce = [&] {
    if (msoft - msmin < 2) return false;
    msoft = msmin;
    t.build(xpot1, xpot2, xmin, 1, msoft, xmax1, xmax2);
    itry0 = 0;
    ++itry1;
    return true;
  };
  for (;;) {
    ++itry0;
    if (itry0 >= limit) {
      if (reduce()) continue;
      break;
    }
    double s1 = xs1, s2 = xs2;
    for (int i = 3; i <= msoft; ++i) {
      if (!t.pair(i, xsoft1, xsoft2)) {
        irej = 1;
        return;
      }
      s1 += xsoft1[i - 1];
      s2 += xsoft2[i - 1];
    }
    if (s1 > 1.0 - xlim(xmin, 1, 1) - xlim(xmin, 1, 2) ||
        s2 > 1.0 - xlim(xmin, 2, 1) - xlim(xmin, 2, 2))
      continue;
    const double s1in = s1, s2in = s2;
    wkt_selsx2(xpot1, xpot2, xmin, s1, s2, xmax1, xmax2, xsoft1, xsoft2, irej);
    if (irej == 0) {
      xs1 = 1.0 - xsoft1[0];
      xs2 = 1.0 - xsoft2[0];
      return;
    }
    if (reduce()) {
      irej = 0;
      continue;
    }
    if (talk() && podebg.ideb(31) >= 2)
      rt::write(poinou.lo, "(1X,A,1P,4E11.4)",
                "WKT_SELSXI: rejection by WKT_SELSX2 (XSUM1/2,XMAX1/2)", s1in, s2in, xmax1, xmax2);
    return;
  }
  irej = 1;
  if (talk() && podebg.ideb(14) >= 2)
    selsxs_lines("WKT_SELSXI: ", msoft, itry0, itry1, xmin, xmax1, xmax2);
}

void wkt_selsx2(const double* xpot1, const double* xpot2, const double* xmin, double& xsum1,
                double& xsum2, double xmax1, double xmax2, double* xs1, double* xs2, int& irej) {
  const int lo = poinou.lo;
  const double as = pockin.as;
  if (talk() && podebg.ideb(32) >= 10) {
    rt::write(lo, "(1X,A)", "WKT_SELSX2:");
    rt::write(lo, "(5X,A,5E11.3)", "AS,XSUM1,2,XMAX1,2", as, xsum1, xsum2, xmax1, xmax2);
    for (int i = 1; i <= 2; ++i)
      rt::write(lo, "(5X,A,I4,2E12.3)", "EXPONENTS", i, xpot1[i - 1], xpot2[i - 1]);
  }
  irej = 1;
  const double fac1 = 1.0 - xsum1, fac2 = 1.0 - xsum2, fac = fac1 * fac2;
  // One Beta split of a side, redrawn until both shares lie above their limits.
  const auto split = [&](const double* xpot, int k, double& z) {
    for (int n = 1; n < kPairDraws; ++n) {
      z = wkt_rndbet(1.0 + xpot[0], 1.0 + xpot[1]);
      if (z > xlim(xmin, k, 1) && 1.0 - z > xlim(xmin, k, 2)) return true;
    }
    return false;
  };
  const int limit = pomdls.ipamdl(182);
  int itry0 = 0, itry1 = 0, itry2 = 0;
  bool done = false, out = false;
  for (itry0 = 1; itry0 <= limit && !done && !out; ++itry0) {
    double z1 = 0, z2 = 0;
    if (!split(xpot1, 1, z1)) {
      ++itry1;
      out = true;
      break;
    }
    if (!split(xpot2, 2, z2)) {
      ++itry2;
      out = true;
      break;
    }
    if (!(z1 * z2 * fac > as && (1.0 - z1) * (1.0 - z2) * fac > as)) continue;
    xs1[0] = z1 * fac1;
    xs1[1] = (1.0 - z1) * fac1;
    xs2[0] = z2 * fac2;
    xs2[1] = (1.0 - z2) * fac2;
    done = xs1[0] > xlim(xmin, 1, 1) && xs1[1] > xlim(xmin, 1, 2) && xs2[0] > xlim(xmin, 2, 1) &&
           xs2[1] > xlim(xmin, 2, 2);
  }
  if (done) {
    irej = 0;
    xsum1 += xs1[1];
    xsum2 += xs2[1];
    return;
  }
  if (talk() && podebg.ideb(32) >= 2) {
    rt::write(lo, "(1X,A,3I4)", "WKT_SELSX2: REJECTION(ITRY0/1/2)", itry0, itry1, itry2);
    rt::write(lo, "(5X,A,3E12.3)", "XMAX1,2,AS:", xmax1, xmax2, as);
  }
}

void wkt_softxx(int jm1, int jm2, int& mspar1, int& mspar2, int ival1, int ival2, int msm1,
                int msm2, double& xsum1, double& xsum2, double xmax1, double xmax2, double* xs1,
                double* xs2, int& irej) {
  const int lo = poinou.lo;
  const auto& pm = pomdls.parmdl;
  irej = 0;
  const int msmax = std::max(mspar1, mspar2);
  const int msmin = std::max(msm1, msm2);
  if (msmax > kMaxPot) {
    if (talk())
      rt::write(lo, "(1X,2A,2I4)", "WKT_SOFTXX: no space left in ",
                "local fields XPOT1/2 (MSMAX,MAXPOT):", msmax, kMaxPot);
    irej = 1;
    return;
  }
  const double ecmp = popcms.ecmp;
  const double as = pockin.as;
  const int ibar1 = iwkt_bar3(jm1, 2);
  const int ibar2 = iwkt_bar3(jm2, 2);
  const bool mixed = std::abs(ibar1) + std::abs(ibar2) == 1;
  const double psbar = mixed ? pm(53) : pm(52);
  const double psmes = mixed ? pm(57) : pm(56);
  const double xmmina = 2.0 * pm(157) / ecmp;
  const double xbmina = 2.0 * pm(158) / ecmp;
  const double xsmina = 2.0 * pm(159) / ecmp;
  const double xmin1 = std::max(pocut1.xsomin, as / xmax2);
  const double xmin2 = std::max(pocut1.xsomin, as / xmax1);
  const double xmaxp1 = std::min(xmax1, 1.0 - msmax * xmin1);
  const double xmaxp2 = std::min(xmax2, 1.0 - msmax * xmin2);

  double xpot[2][kMaxPot]{};
  double xmin[2 * kMaxPot]{};
  struct Side {
    int ibar, ihfls, ival;
    double xmn;
  };
  const Side sides[2] = {{ibar1, pohdfl.ihfls(1), ival1, xmin1},
                         {ibar2, pohdfl.ihfls(2), ival2, xmin2}};
  double xmm[2], xbm[2], xsm[2];
  for (int k = 0; k < 2; ++k) {
    const Side& s = sides[k];
    xmm[k] = std::max(xmmina, s.xmn);
    xbm[k] = std::max(xbmina, s.xmn);
    xsm[k] = std::max(xsmina, s.xmn);
    double p1, p2, a1, a2;
    const double sea = s.ibar != 0 ? psbar : psmes;
    if (s.ibar != 0 && s.ihfls != 0)
      p1 = pm(50), p2 = pm(51), a1 = xbm[k], a2 = xmm[k];
    else if (s.ibar == 0 && s.ihfls != 0)
      p1 = pm(54), p2 = pm(55), a1 = xmm[k], a2 = xmm[k];
    else
      p1 = pm(62), p2 = pm(63), a1 = xsm[k], a2 = xsm[k];
    xpot[k][0] = p1;
    xpot[k][1] = p2;
    xmin[k] = a1;
    xmin[2 + k] = a2;
    for (int i = 3 - s.ival; i <= msmax; ++i) {
      xpot[k][i - 1] = sea;
      xmin[2 * (i - 1) + k] = xsm[k];
    }
  }

  double xss1 = xsum1, xss2 = xsum2;
  int msoft = msmax;
  double xmins[2] = {xsum1, xsum2};
  for (int k = 0; k < 2; ++k) {
    if (sides[k].ihfls != 0) xmins[k] += (pm(166) / ecmp) * (pm(166) / ecmp);
    for (int i = 1; i <= msmax; ++i) xmins[k] += xmin[2 * (i - 1) + k];
  }
  if (xmin[0] >= xmaxp1 || xmin[2] >= xmaxp1 || xmin[1] >= xmaxp2 || xmin[3] >= xmaxp2 ||
      xmins[0] >= 1.0 || xmins[1] >= 1.0) {
    poloop.ifail(42) += 1;
    irej = 1;
    if (podebg.ideb(60) >= 1) {
      rt::write(6, "(1X,A,1P,2E11.3,/1X,A,/5X,6E11.3)",
                "WKT_SOFTXX: Xmin>Xmax or sum(Xmin)>1 (ECM,AS)", ecmp, as,
                "WKT_SOFTXX: Xmin1/2,Xmaxp1/2,sum(Xmin1/2)", xmin1, xmin2, xmaxp1, xmaxp2, xmins[0],
                xmins[1]);
      if (talk()) {
        rt::write(lo, "(1X,A,1P,3E11.3)", "WKT_SOFTXX: Xmmina,Xbmina,Xsmina:", xmmina, xbmina,
                  xsmina);
        rt::write(lo, "(1X,A,1P,3E11.3)", "WKT_SOFTXX: Xmmin1,Xbmin1,Xsmin1:", xmm[0], xbm[0],
                  xsm[0]);
        rt::write(lo, "(1X,A,1P,3E11.3)", "WKT_SOFTXX: Xmmin2,Xbmin2,Xsmin2:", xmm[1], xbm[1],
                  xsm[1]);
        rt::write(lo, "(1X,A)", "WKT_SOFTXX: Table of lower x limits (I,Xmin(1,I),Xmin(2,I))");
        for (int i = 1; i <= msoft; ++i)
          rt::write(lo, "(5X,I3,1P,2E11.3)", i, xmin[2 * (i - 1)], xmin[2 * (i - 1) + 1]);
        rt::write(lo, "(1X,A,I10,2I4,2E11.3)",
                  "WKT_SOFTXX: KEVENT,MSPAR1/2,XSUM1/2:", podebg.kevent, mspar1, mspar2, xsum1,
                  xsum2);
        rt::write(lo, "(1X,A)", "WKT_SOFTXX: I   XPOT1/2   XMIN1/2");
        for (int i = 1; i <= msoft; ++i)
          rt::write(lo, "(5X,I3,4E12.4)", i, xpot[0][i - 1], xpot[1][i - 1], xmin[2 * (i - 1)],
                    xmin[2 * (i - 1) + 1]);
      }
    }
    return;
  }

  const int method = pomdls.ipamdl(14);
  if (method < 0 || method > 3) {
    if (talk()) rt::write(lo, "(/,1X,A,I3)", "WKT_SOFTXX:ERROR: unsupported IPAMDL(14)", method);
    wkt_fatal("WKT_SOFTXX: unsupported IPAMDL(14)");
  }
  double* a = xpot[0];
  double* b = xpot[1];
  if (msmax == 2 && method != 2) {
    wkt_selsx2(a, b, xmin, xss1, xss2, xmaxp1, xmaxp2, xs1, xs2, irej);
  } else if (method == 0 && msmax <= 4) {
    wkt_selsxr(msoft, msmin, a, b, xmin, xss1, xss2, xmaxp1, xmaxp2, xs1, xs2, irej);
  } else if (method == 3 && ival1 + ival2 == 0 && msmax > 1) {
    wkt_selsxi(msoft, msmin, a, b, xmin, xss1, xss2, xmaxp1, xmaxp2, xs1, xs2, irej);
  } else {
    // A single parton per side takes all the x that is left, whatever the method.
    wkt_selsxs(msoft, msmin, a, b, xmin, xss1, xss2, xmaxp1, xmaxp2, xs1, xs2, irej);
  }
  if (irej != 0) {
    poloop.ifail(41) += 1;
    if (talk() && podebg.ideb(60) >= 2) {
      rt::write(lo, "(1X,A,I12,4I3)", "WKT_SOFTXX: rejection: EVE,MSP1/2,MSM1/2", podebg.kevent,
                mspar1, mspar2, msm1, msm2);
      rt::write(lo, "(1X,A,1P4E11.3)", "XSUM1/2,XMAX1/2", xsum1, xsum2, xmax1, xmax2);
    }
    return;
  }

  // Fewer chains than asked for: both sides lose the dropped pairs, a side keeping at least its
  // one parton that takes the rest.
  if (msoft < msmax) {
    mspar1 = std::max(1, mspar1 - (msmax - msoft));
    mspar2 = std::max(1, mspar2 - (msmax - msoft));
  }
  double* xs[2] = {xs1, xs2};
  double* xss[2] = {&xss1, &xss2};
  const double xsum[2] = {xsum1, xsum2};
  const int mspar[2] = {mspar1, mspar2};
  for (int k = 0; k < 2; ++k) {
    if (mspar[k] == msoft) continue;
    if (mspar[k] > 1) {
      double xdel = 0;
      for (int i = mspar[k] + 1; i <= msoft; ++i) xdel += xs[k][i - 1];
      const double xfac = (1.0 - xsum[k]) / (1.0 - xdel - xsum[k]);
      for (int i = 2; i <= mspar[k]; ++i) xs[k][i - 1] *= xfac;
      *xss[k] = (*xss[k] - xdel - xsum[k]) * xfac + xsum[k];
    } else {
      *xss[k] = xsum[k];
    }
  }
  xs1[0] = 1.0 - xss1;
  xs2[0] = 1.0 - xss2;
  xsum1 = xss1;
  xsum2 = xss2;
  if (talk() && podebg.ideb(60) >= 10) {
    rt::write(lo, "(1X,A,I8,2I4,2E12.4)", "WKT_SOFTXX: EVE,MSPAR1/2,XSUM1/2:", podebg.kevent,
              mspar1, mspar2, xsum1, xsum2);
    rt::write(lo, "(1X,A)", "WKT_SOFTXX: I  XS1/2   XPOT1/2  XMIN1/2");
    for (int i = 1; i <= msoft; ++i)
      rt::write(lo, "(5X,I3,6E12.4)", i, xs1[i - 1], xs2[i - 1], xpot[0][i - 1], xpot[1][i - 1],
                xmin[2 * (i - 1)], xmin[2 * (i - 1) + 1]);
  }
}

} // namespace voran
