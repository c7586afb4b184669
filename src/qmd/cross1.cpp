// Total and elastic cross sections of any pair of QMD hadrons: tables on the common grid below
// their edges, laboratory-momentum parametrisations above, the additive-quark value for the
// rest, resonance and detailed-balance terms, and baryon-antibaryon annihilation.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_xsect.hpp"
#include "records/parmbl.hpp"
#include "records/potblk.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdxs.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr float kEdge = 5.1038747f;

// Table offsets in the cross-section record.
constexpr int kSpntot = 200, kSpnel = 300, kSpptot = 400, kSppel = 500, kSnnnd = 600, kSnpid = 700,
              kSpimp = 1500, kSppipe = 1600, kSppime = 1700, kSpbrpt = 1800, kSpbrpe = 1900,
              kSdnav = 2200, kSdndd = 2300, kSkncs = 3000, kSkmne = 3100, kSkpcs = 3200,
              kSkmpe = 3300, kSkppt = 3400, kSkppe = 3500, kSkpnt = 3600, kSkpnel = 3700,
              kSplmt = 4300, kSplmel = 4400;

// sigma(p) = A + B p^n + C ln^2 p + D ln p (mb, p in GeV/c).
struct Param {
  float a, b, n, c, d;
};
constexpr Param kP1{45.6f, 219, -4.23f, 0.41f, -3.41f};
constexpr Param kP2{11.2f, 25.5f, -1.12f, 0.151f, -1.62f};
constexpr Param kP3{47.7f, -100, -4.57f, 0.512f, -4.29f};
constexpr Param kP4{32.1f, 48700, -7.85f, 0.54f, -4.41f};
constexpr Param kP5{7.07f, 11.3f, -1.6f, 0.16f, -1.56f};
constexpr Param kP6{33.1f, 15, -1.41f, 0.458f, -4.06f};
constexpr Param kP7{1.73f, 11.2f, -0.63f, 0.0437f, 0};
constexpr Param kP8{25.2f, 0, 0, 0.38f, -2.9f};
constexpr Param kP9{7.24f, 46, -4.71f, 0.279f, -2.35f};
constexpr Param kP10{-21.1f, 56.2f, -0.27f, -0.155f, 6.24f};
constexpr Param kP11{17.1f, 5.54f, -2.67f, 0.139f, -0.27f};
constexpr Param kP12{5.84f, 17.2f, -3.06f, 0.206f, -1.71f};
constexpr Param kP13{18.4f, 175, -7.85f, 0.198f, -0.753f};
constexpr Param kP14{30.4f, 0, 0, 0, 1.6f};
constexpr Param kP15{12.3f, 0, 0, 0, -2.4f};
constexpr Param kP16{41.1f, 77.2f, -0.68f, 0.293f, -1.82f};
constexpr Param kP17{10.6f, 53.1f, -1.19f, 0.136f, -1.41f};

// The parametrisations are used only above a few GeV/c, so p > 0.
float param(const Param& c, float p) {
  const float l = std::log(p);
  const float bp = c.b != 0 ? c.b * std::pow(p, c.n) : 0.0f;
  return c.a + bp + c.c * l * l + c.d * l;
}

// Neutron-proton total far above the tables, a function of the c.m. energy.
float p18(float s) {
  const float l = std::log(s * s / 100);
  return 38.3f + 0.43f * l * l;
}

float sqrt0(float a) { return a > 0 ? std::sqrt(a) : 0.0f; }

// Laboratory momentum of a nucleon on a nucleon at rest at c.m. energy s.
float plab_nn(float s) {
  const float mn = prtpar.emnuc;
  if (s <= 2 * mn) return 0;
  const float e = s * s / (2 * mn) - mn;
  return sqrt0(e * e - mn * mn);
}

// Laboratory momentum of a particle of mass m on a nucleon at rest.
float plab_on_n(float s, float m) {
  const float mn = prtpar.emnuc;
  const float e = (s * s - mn * mn - m * m) / (2 * mn);
  return sqrt0(e * e - m * m);
}

float table(float s, float shift, int off, int icl) {
  float v = 0;
  crss1hl(s, shift, off, icl, v);
  return v;
}

// Resonance constants and normalisations of the first call.
struct FirstCall {
  bool done = false;
  float parama = 0, paramb = 0, b0im = 0;
};
FirstCall first;

void first_call() {
  first.done = true;
  Xspibk& x = xspibk;
  x.xspin1 = 30.0f;
  x.xspin3 = 30.32f;
  x.pow12 = 5.4f;
  x.pow32 = 4.6f;
  x.xsbgl1 = 4.7f;
  x.xsbgl3 = 4.7f;
  x.xs1218 = 27.86f;
  x.xs32pn = 36.11f;
  x.xs12pn = 34.45f;
  const Prtpar& pp = prtpar;
  const float mpi2 = pp.empion * pp.empion;
  const float hbarc = pp.hc / (2 * pp.pi);
  first.parama = 4.5238f / mpi2 / 6 / pp.pi * pp.emnuc;
  first.paramb = 30.158665f / mpi2 * hbarc * hbarc;
  first.b0im = 0.035f / (mpi2 * mpi2);
  float dcrat = 0, bw = 0;
  // Delta normalisation at 2.0 GeV: excited states plus the Delta(1232).
  float p = pcmsr(2.0f, pp.emnuc, pp.empion);
  float sum = 0;
  for (int j = 1; j <= 9; ++j) {
    bwdist(1, 1, 2.0f, j, 1, dcrat, bw);
    sum += bw;
  }
  const float g = 29 * p * p * p / (1 + 40 * p * p);
  sum += 4 * g / (g * g / 4 + (2.0f - pp.emdelt) * (2.0f - pp.emdelt));
  float sig = 0.5f * pp.pi * 10 * hbarc * hbarc / (p * p) * sum;
  x.wnorm3 = sig / x.xspin3;
  // N* normalisation at 1.8 GeV.
  p = pcmsr(1.8f, pp.emnuc, pp.empion);
  sum = 0;
  for (int j = 1; j <= 9; ++j) {
    bwdist(2, 1, 1.8f, j, 1, dcrat, bw);
    sum += bw;
  }
  sig = 0.5f * pp.pi * 10 * hbarc * hbarc / (p * p) * sum;
  x.wnorm1 = sig / x.xs1218;
  if (iounits.ioflag) rt::write_l(iounits.iou, "-8- wnorm1=", x.wnorm1, "wnorm3=", x.wnorm3);
  qmd_version_report("cross1 -- total and elastic crossections      ",
                     "version devo 2.1  -- 24-nov-94   ");
}

float snnnd(float s, int icl) { return table(s, 0, kSnnnd, icl); }

// Like-charge nucleon pair.
float rule1(int iswelt, float s, int icl) {
  const float p = plab_nn(s);
  const Prtpar& pp = prtpar;
  if (iswelt == 0) return p > 3 ? param(kP2, p) : table(s, 0, kSppel, icl);
  float sig = p > 3 ? param(kP1, p) : table(s, 0, kSpptot, icl);
  if (s < pp.snnlim && parmbl.ida(4) > 0) sig += (pp.enhcnd - 1) * snnnd(s, icl);
  return sig;
}

// Neutron-proton total without the Delta enhancement.
float np_total(float s, float p, int icl) {
  if (p > 280) return p18(s);
  if (p > 2) return param(kP3, p);
  return table(s, 0, kSpntot, icl);
}

float np_elastic(float s, float p, int icl) {
  return s >= kEdge ? param(kP2, p) : table(s, 0, kSpnel, icl);
}

float rule2(int iswelt, float s, int icl) {
  const float p = plab_nn(s);
  const Prtpar& pp = prtpar;
  if (iswelt == 0) return np_elastic(s, p, icl);
  float sig = np_total(s, p, icl);
  if (s < pp.snnlim && parmbl.ida(4) > 0) sig += (pp.enhcnd - 1) * 0.5f * snnnd(s, icl);
  return sig;
}

bool in(int t, int lo, int hi) { return t >= lo && t <= hi; }

// Nucleon, Delta and N* pairs.
float rule3(int iswelt, float s, float pr, int icl, float em1, float em2, int t1, int t2, int n1,
            int n2, bool& failed) {
  const Prtpar& pp = prtpar;
  const bool ground = n1 >= -1 && n1 <= 1 && n2 >= -1 && n2 <= 1 && s < kEdge;
  const bool nd = ground && ((in(t1, 1, 2) && in(t2, 3, 6)) || (in(t2, 1, 2) && in(t1, 3, 6)));
  const bool dd = ground && in(t1, 3, 6) && in(t2, 3, 6);
  if (s <= 2 * pp.emnuc) {
    errex("cross1:ppr=0.");
    failed = true;
    return 0;
  }
  if (iswelt == 1 && nd) {
    float sigeno = 0, sigel1 = 0, sigel2 = 0, sigdd1 = 0, sigdd2 = 0, sigdb = 0;
    wqdnch(icl, t1, t2, n1, n2, s, pr, em1, em2, sigeno, sigel1, sigel2, sigdd1, sigdd2, sigdb);
    if (resampling.lresamp) {
      failed = true;
      return 0;
    }
    const float sum = sigdb + sigel1 + sigel2 + sigeno + sigdd1 + sigdd2;
    // The neutron-proton total bounds the sum from below only above 2.5 GeV; below it is not
    // needed (its parametrisation and table reads have no side effects).
    if (!(s > 2.5f)) return sum;
    return std::fmax(np_total(s, plab_nn(s), icl), sum);
  }
  const float p = plab_nn(s);
  if (iswelt == 1) {
    const float sigb = np_total(s, p, icl);
    float sigdb = 0;
    detbal(s, pr, icl, t1, n1, t2, n2, em1, em2, sigdb);
    if (resampling.lresamp) {
      failed = true;
      return 0;
    }
    float sig = sigb + sigdb;
    if (dd) {
      const float sigin = table(s, 0, kSdndd, icl);
      const int m1 = 2 * t1 - 9, m2 = 2 * t2 - 9;
      int m1n = 0, m2n = 0, itag = -100;
      isocgk(m1, 3, m2, 3, 3, 3, m1n, m2n, itag);
      const rt::Vec<float, 4>& pj = pjbk.pjin;
      float sdd = 0;
      for (int imt = std::abs(m1 + m2), k = 0; imt <= 6; imt += 2, ++k) {
        if (imt == 2) {
          sdd = sigin * (0.44444f * pj(k + 1) + 0.8f * pj(k + 2));
          break;
        }
        if (imt == 4) {
          sdd = 0.8f * pj(k + 1) * sigin;
          break;
        }
      }
      const float emmxd = s - std::fmax(em1, em2);
      const float md = pp.emdelt, gd = pp.widdlt;
      // Renormalised share of the Delta mass range the energy leaves open; none when closed.
      const float open =
          std::atan(2 * (emmxd - md) / gd) - std::atan(2 * (pp.empion + pp.emnuc - md) / gd);
      const float v = open > 0 ? pp.pi / open : 0.0f;
      sdd = sdd * v * parmbl.da(12);
      if (s > pp.emnuc + md && pr > 0) {
        const float pout = pcmsr(s, pp.emnuc, md);
        sig += 0.5f * pout * pout / (pr * pr) * sdd;
      }
    }
    return sig;
  }
  const float sig0 = np_elastic(s, p, icl);
  if (!nd) return sig0;
  const float md = pp.emdelt, gd = pp.widdlt, mn = pp.emnuc;
  const float sp = s > mn + md ? s : std::sqrt(mn * mn + pr * pr) + std::sqrt(md * md + pr * pr);
  const float sigin = table(sp, 0, kSdnav, icl);
  const float emmxd = std::fmax(mn + pp.empion, s - mn);
  const float v =
      (std::atan(2 * (emmxd - md) / gd) - std::atan(2 * (mn + pp.empion - md) / gd)) / pp.pi;
  return std::fmax(0.0f, v * sig0 - v * sigin);
}

// Pion-nucleon total (iswelt 1) or elastic cross section of one isospin combination.
float pin_one(int iswelt, float s, float p, bool plus, int icl) {
  if (p <= 4) {
    const int off = iswelt == 1 ? (plus ? kSnpid : kSpimp) : (plus ? kSppipe : kSppime);
    return table(s, 0.938f, off, icl);
  }
  const float pc = std::fmin(p, 340.0f);
  if (iswelt == 1) return param(plus ? kP4 : kP6, pc);
  return param(plus ? kP5 : kP7, pc);
}

// Pion-nucleon cross section before the removal of resonances.
float pin_base(int iswelt, float s, int icl) {
  const Prtpar& pp = prtpar;
  const float p = plab_on_n(s, pp.empion);
  float sig = 0;
  if (icl == 22 || icl == 38)
    sig = pin_one(iswelt, s, p, true, icl);
  else if (icl == 23 || icl == 37)
    sig = pin_one(iswelt, s, p, false, icl);
  else
    sig = 0.5f * pin_one(iswelt, s, p, true, icl) + 0.5f * pin_one(iswelt, s, p, false, icl);
  if (iswelt == 1 && p <= 4 && parmbl.ida(4) > 0 && s > pp.emnuc + pp.empion && s <= 1.5f) {
    const float q = pcmsr(s, pp.emnuc, pp.empion);
    if (q > 0) {
      const float g = first.parama / s * q * q * q;
      sig += first.paramb / (s / pp.emnuc * q) * q * q * 0.04f /
             (g * g / 4 + (s - pp.emdelt) * (s - pp.emdelt));
    }
    if (p > 0) {
      const float hbarc = pp.hc / (2 * pp.pi);
      const float h5 = hbarc * hbarc * hbarc * hbarc * hbarc;
      const float epi = std::sqrt(pp.empion * pp.empion + p * p);
      sig += 1.5f * 20 * h5 * 2 * pp.pi / p * (1 + epi / (2 * pp.empion)) * first.b0im * pp.rho0 *
             std::exp(-6 * std::fmax(0.0f, epi - pp.empion - 0.1f));
    }
  }
  return sig;
}

float rule4(int iswel, float s, int icl) {
  const Prtpar& pp = prtpar;
  if (s + pp.emnuc < 1.8964808f) return 0;
  const int iswelt = iswel % 2;
  float sig = pin_base(iswelt, s, icl);
  if (iswel != 3 && iswel != 0) return sig;
  const Xspibk& x = xspibk;
  float xr = 0;
  if (icl == 22 || icl == 38)
    xr = x.xs32pn;
  else if (icl == 23 || icl == 37)
    xr = 0.3333f * x.xs32pn + 0.6667f * x.xs12pn;
  else
    xr = 0.6667f * x.xs32pn + 0.3333f * x.xs12pn;
  if (s <= 2) return 0;
  const float damp = std::pow(4 / (s * s), parmbl.da(7));
  const float sigt = iswel == 3 ? sig : pin_base(1, s, icl);
  if (!(sigt > 0)) return 0;
  return std::fmax(0.0f, sig * (1 - std::fmin(1.0f, damp * xr / sigt)));
}

// Meson-baryon pairs with resonance formation.
float rule5(int iswel, float s, float pr, int icl, float em1, float em2, int t1, int t2, int n1,
            int n2) {
  const int iswelt = iswel % 2;
  auto baryon_first = [&]() {
    if (in(t1, 1, 6) || t1 == 10 || t1 == 11 || t1 == 13 || t1 == 15) return true;
    if (t1 == 98 || t1 == 99) return parmbl.kspin(std::max(1, std::min(std::abs(n1), 71))) > 1;
    return false;
  };
  int icollc = 0, mstr = 0, ichd = -99, ichn = -99, ireco = 0, nscod = 0;
  float strrat = 0, vfspin = 0;
  if (baryon_first())
    ndstar(s, pr, em2, em1, icl, t2, n2, t1, n1, icollc, mstr, ichd, ichn, ireco, nscod, strrat,
           vfspin);
  else
    ndstar(s, pr, em1, em2, icl, t1, n1, t2, n2, icollc, mstr, ichd, ichn, ireco, nscod, strrat,
           vfspin);
  const float q = std::fmin(1.0f, std::pow(4 / (s * s), parmbl.da(7)));
  const int m = mstr != 0 ? 1 : 0;
  float sig = (1 - q) * sigasy(iswelt, 1, m, 0, m);
  if (iswelt == 1) {
    const int kaon_npid = t1 == 14 ? n1 : n2;
    if (icl == 67 || icl == 68 || icl == 76 || icl == 77 || (icl == 104 && kaon_npid > 0))
      sig += 10 * (1.5f / s) * (1.5f / s);
  }
  if (iswel == 1 && s > 1.3f) sig += xsesti(1, s, pr, strrat, ireco, mstr, icollc);
  return sig;
}

// Kaon-nucleon and antikaon-nucleon pairs.
float rule6(int iswel, float s, int icl, int t1, int t2, int n1, int n2, bool& failed) {
  const Prtpar& pp = prtpar;
  const int iswelt = iswel % 2;
  const int tn = t1 == 14 ? t2 : t1; // nucleon type
  const int kn = t1 == 14 ? n1 : n2; // kaon sub-code
  float shift = 0.483f;
  const float p = plab_on_n(s, pp.emkap);
  enum { iso1_anti, mixed_anti, iso1_kaon, mixed_kaon, none } grp = none;
  if ((tn == 1 && kn == -2) || (tn == 2 && kn == -1)) grp = iso1_anti;
  if ((tn == 2 && kn == -2) || (tn == 1 && kn == -1)) grp = mixed_anti;
  if ((tn == 2 && kn == 2) || (tn == 1 && kn == 1)) grp = iso1_kaon;
  if ((tn == 1 && kn == 2) || (tn == 2 && kn == 1)) grp = mixed_kaon;
  if (grp == none) {
    if (iounits.ioflag) rt::write_l(iounits.iou, "-8-", t1, n1, t2, n2);
    errex("undefined particle pair in cross1,400");
    failed = true;
    return 0;
  }
  if (grp == mixed_anti && kn == -1) shift = 0.487f;
  Param ptot{}, pel{};
  int otot = 0, oel = 0;
  float ptc = p;
  switch (grp) {
  case iso1_anti: ptot = kP8, pel = kP9, otot = kSkncs, oel = kSkmne; break;
  case mixed_anti:
    ptot = kP10, pel = kP9, otot = kSkpcs, oel = kSkmpe;
    ptc = std::fmin(p, 310.0f);
    break;
  case iso1_kaon: ptot = kP11, pel = kP12, otot = kSkppt, oel = kSkppe; break;
  case mixed_kaon: ptot = kP13, pel = kP12, otot = kSkpnt, oel = kSkpnel; break;
  case none: break;
  }
  auto lookup = [&](int off, float& v) {
    if (s >= kEdge - shift) {
      errex("cross1: kaon nucleon cm energy out of range");
      failed = true;
      return false;
    }
    v = table(s, shift, off, icl);
    return true;
  };
  float sig = 0;
  if (p > 3)
    sig = iswelt == 1 ? param(ptot, ptc) : param(pel, p);
  else if (!lookup(iswelt == 1 ? otot : oel, sig))
    return 0;
  if (grp != iso1_anti && grp != mixed_anti) return sig;
  if (iswel != 0 && iswel != 3) return sig;
  // Strangeness-exchange part of the mixed antikaon pairs.
  auto exchange = [&](float& sx) {
    int i1 = 0, m1 = 0, i2 = 0, m2 = 0;
    float cg = 0;
    retcgk(t1, n1, i1, m1, -1, cg);
    retcgk(t2, n2, i2, m2, -1, cg);
    if (resampling.lresamp) return false;
    if (i1 == 1) {
      if (i2 != 1) {
        errex("cross1:i2.ne.1");
        return false;
      }
      iswap(i1, i2);
      iswap(m1, m2);
    }
    sx = piynkb(i1, m1, i2, m2, 0, 4, s, 0.0f); // channel 4 takes no momentum ratio
    return true;
  };
  if (iswel == 0) {
    if (grp == mixed_anti) {
      float sx = 0;
      if (!exchange(sx)) {
        failed = true;
        return 0;
      }
      return std::fmax(0.0f, sig - sx);
    }
    if (s <= 2) return 0;
    return sig * (1 - std::pow(2 / s, 5.0f));
  }
  const float q = std::fmin(1.0f, std::pow(4 / (s * s), parmbl.da(7)));
  const float sn = (1 - q) * sig;
  float se = 0;
  if (p > 3)
    se = param(kP9, p);
  else if (!lookup(otot + 100, se))
    return 0;
  float out = q * se + sn;
  if (grp == mixed_anti) {
    float sx = 0;
    if (!exchange(sx)) {
      failed = true;
      return 0;
    }
    out -= sx;
  } else {
    out -= se * std::fmin(1.0f, std::pow(2 / s, 5.0f));
  }
  return std::fmax(0.0f, out);
}

enum class R7 { value, swap };

// Quark-content rule; asks for a swap into antiparticles when an antibaryon leads.
R7 rule7(int iswel, float s, float pr, int icl, int t1, int t2, int n1, int n2, float& sig) {
  const Prtpar& pp = prtpar;
  const int iswelt = iswel % 2;
  int a1 = t1, b1 = n1, a2 = t2, b2 = n2, kl1 = 0, kl2 = 0;
  transl(-1, a1, b1, kl1);
  transl(-1, a2, b2, kl2);
  int istra1 = 0, istra2 = 0, imeso1 = 0, imeso2 = 0, ibry1 = 0, ibry2 = 0, iann = 0;
  contnt(kl1, kl2, istra1, istra2, imeso1, imeso2, ibry1, ibry2, iann);
  const int prod = ibry1 * ibry2;
  if (prod > 1) {
    if (istra1 + istra2 == 1) {
      const float p = plab_on_n(s, pp.emlamb);
      if (iswelt == 1)
        sig = p < 3 ? table(s, 0, kSplmt, icl) : param(kP14, std::fmin(std::fmax(p, 3.0f), 21.0f));
      else
        sig = p < 3 ? table(s, 0, kSplmel, icl) : param(kP15, std::fmin(p, 24.0f));
    } else {
      sig = sigasy(iswelt, 0, istra1, 0, istra2);
    }
    return R7::value;
  }
  if (prod < 0) {
    float sp = s, siga = 0, dela = 0;
    if (parmbl.ida(19) != 0) {
      sp = 2 * std::sqrt(pp.emnuc * pp.emnuc + pr * pr);
      siga = sppban(sp);
      if (prod == -1) dela = sppban(sp) - sppban(s);
    } else {
      siga = sppban(s);
    }
    if (prod != -1) {
      sig = sigasy(iswelt, 0, istra1, 0, istra2);
      if (iswelt == 1) sig += siga;
      return R7::value;
    }
    const float p = plab_nn(s);
    const float se = std::fmin(sp, kEdge - pp.ekinmi);
    if (iswelt == 1)
      sig = (p > 5 ? param(kP16, p) : table(se, 0, kSpbrpt, icl)) + dela;
    else
      sig = p > 2 ? param(kP17, p) : table(se, 0, kSpbrpe, icl);
    return R7::value;
  }
  if (ibry1 < 0 || ibry2 < 0) return R7::swap;
  if (prod == 1) {
    // Two baryons of the nucleon kind reach this rule only as an excited hadron with a
    // nucleon or Delta, for which the rules give no value.
    sig = 0;
    return R7::value;
  }
  if (imeso1 == 1 && imeso2 == 1) {
    float sg = sigasy(iswelt, 1, istra1, 1, istra2);
    if (iswelt == 0) {
      sig = sg * (1 - std::fmin(1.0f, 1.6f / s));
      return R7::value;
    }
    float low = 0;
    if (s < 1.8f || pr < 0.9f) {
      if (icl <= 45 && n1 == 0 && n2 == 0)
        low = (icl == 35 || icl == 44) ? 120.0f : (icl == 43 ? 150.0f : 40.0f);
      else if (icl == 105 && n1 * n2 < 0)
        low = s < 1.2f && pr > 0 ? 6 / (pr * pr) : 40.0f;
      else if (icl >= 98 && icl <= 100)
        low = (s > 0.822f && s < 0.962f) ? 130.0f : 40.0f;
      else
        low = pr > 0 ? 25 / pr : 0.0f;
    } else if (s < 2.5f) {
      if ((icl == 105 && n1 * n2 < 0) || (icl <= 45 && (n1 != 0 || n2 != 0))) low = 10;
    }
    sig = sg + low;
    return R7::value;
  }
  // One meson and one baryon.
  const float base = sigasy(iswelt, imeso1, istra1, imeso2, istra2);
  const float damp = std::fmin(1.0f, std::pow(4 / (s * s), parmbl.da(7)));
  const float red = s > 2 ? std::fmax(0.0f, (1 - damp) * base) : 0.0f;
  switch (iann) {
  case 4: sig = red; break;
  case 3:
    sig = red;
    if (iswel == 1) sig += xsesti(5, s, pr, 0, 0, 0, 0);
    break;
  case 2:
    sig = s <= 1.5f ? 0.0f : red;
    if (s > 1.5f && iswel == 1) sig += xsesti(4, s, pr, 0, 0, 0, 0);
    break;
  default: sig = base; break;
  }
  return R7::value;
}

int fold(int icl) { return icl > 120 ? 121 : icl; }

// Class 121 pairs that form resonances.
bool excited_forms(int t1, int n1, int t2, int n2) {
  auto one = [](int te, int ne, int to) {
    if (te < 85 || te > 99) return false;
    if ((ne == 34 || ne == 35) && (in(to, 1, 6) || to == 10 || to == 11)) return true;
    return (ne == 28 || ne == 29) && (to == 13 || to == 15);
  };
  return one(t1, n1, t2) || one(t2, n2, t1);
}

} // namespace

float sigasy(int iswelt, int imeso1, int istra1, int imeso2, int istra2) {
  const float sig = 40 * std::pow(0.6666f, static_cast<float>(imeso1 + imeso2)) *
                    (1 - 0.4f * istra1 / (3 - imeso1)) * (1 - 0.4f * istra2 / (3 - imeso2));
  if (iswelt == 0) return 0.03952847f * std::pow(sig, 1.5f);
  return sig;
}

float sppban(float srt) {
  const float s0 = 2 * prtpar.emnuc;
  const float b = (0.05f * s0) * (0.05f * s0);
  const float c = srt * srt - s0 * s0;
  return (s0 / srt) * (s0 / srt) * 120 * (b / (c * c + b) + 0.6f);
}

void cross1(int iswel, float srt, float pr, int icltp, float& sig, float em1, float em2, int ityp1,
            int ityp2, int npid1, int npid2) {
  if (!first.done) first_call();
  sig = 0;
  int icl = fold(icltp);
  const float s = icl <= 66 ? std::sqrt(em1 * em1 + pr * pr) + std::sqrt(em2 * em2 + pr * pr) : srt;
  if (s < em1 + em2) return;
  const int iswelt = iswel % 2;
  int t1 = ityp1, t2 = ityp2, n1 = npid1, n2 = npid2;
  bool failed = false;
  for (int pass = 1;; ++pass) {
    if (pass > 2) {
      if (iounits.ioflag) rt::write_l(iounits.iou, "-8- wrong igo in cross1", pass);
      errex("cross1:wrong igo");
      sig = 0;
      return;
    }
    if (icl <= 0) {
      if (iounits.ioflag) {
        rt::write_l(iounits.iou, "-8- icltyp invalid in  cross1   ", icl);
        rt::write_l(iounits.iou, "-8-", t1, t2, n1, n2);
      }
      errex("cross1:fatal error");
      sig = 0;
      return;
    }
    int rule = 7;
    if (icl == 1 || icl == 3)
      rule = 1;
    else if (icl == 2)
      rule = 2;
    else if (in(icl, 4, 21) || in(icl, 46, 51) || in(icl, 55, 61) || icl == 65 || icl == 66)
      rule = 3;
    else if (icl == 22 || icl == 23 || icl == 29 || icl == 30 || icl == 37 || icl == 38)
      rule = (n1 != 0 || n2 != 0) ? 5 : 4;
    else if (in(icl, 25, 27) || in(icl, 31, 34) || in(icl, 39, 41) || in(icl, 52, 54) ||
             in(icl, 62, 64) || in(icl, 67, 72) || icl == 76 || icl == 77)
      rule = 5;
    else if (icl == 92 || icl == 93)
      rule = 6;
    else if (icl == 104 || icl == 119)
      rule = (t1 == 14 ? n1 : n2) >= 0 ? 5 : 7;
    else if (icl == 121)
      rule = excited_forms(t1, n1, t2, n2) ? 5 : 7;
    switch (rule) {
    case 1: sig = rule1(iswelt, s, icl); return;
    case 2: sig = rule2(iswelt, s, icl); return;
    case 3: sig = rule3(iswelt, s, pr, icl, em1, em2, t1, t2, n1, n2, failed); break;
    case 4: sig = rule4(iswel, s, icl); return;
    case 5: sig = rule5(iswel, s, pr, icl, em1, em2, t1, t2, n1, n2); return;
    case 6: sig = rule6(iswel, s, icl, t1, t2, n1, n2, failed); break;
    default:
      if (rule7(iswel, s, pr, icl, t1, t2, n1, n2, sig) == R7::swap) {
        qinvrt(t1, n1, em1);
        qinvrt(t2, n2, em2);
        // The conjugate of an antinucleon comes back as a ground-state nucleon in the slot of
        // the excited nucleons (sub-code 3); it scatters as the nucleon it is.
        for (int* t : {&t1, &t2}) {
          int& n = t == &t1 ? n1 : n2;
          if ((*t == 10 || *t == 11) && n == 3) {
            *t -= 9;
            n = 0;
          }
        }
        icl = fold(ictype(t1, t2));
        continue;
      }
      return;
    }
    if (failed) sig = 0;
    return;
  }
}

} // namespace voran
