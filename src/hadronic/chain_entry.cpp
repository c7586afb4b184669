// Hadronisation entry of one colour chain: the low-mass break-up or the fragmentation, the
// ordering of the chain ends for the fragmentation, and (when asked) the tilt of the chain axis,
// the copies into the work and centre-of-mass lists, the decays and the conservation checks.
// Also the placement of a chain's hadrons in the event frame, the ordering of three masses and
// the decay of the generators' output list.
#include <cmath>
#include <cstdlib>
#include <utility>

#include "decay/hadron_decay.hpp"
#include "hadronic/both_units.hpp"
#include "hadronic/chain_fragmentation.hpp"
#include "hadronic/chain_models.hpp"
#include "hadronic/chain_steps.hpp"
#include "hadronic/particle_lists.hpp"
#include "hadronic/pt_sampling.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/auxpar.hpp"
#include "records/chncmm.hpp"
#include "records/cmblnc.hpp"
#include "records/finpar.hpp"
#include "records/hadpar.hpp"
#include "records/inpdat.hpp"
#include "records/iounit.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "records/qquark.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

using iounit::lunerr;

int sgn(int x) { return x >= 0 ? 1 : -1; }

[[noreturn]] void stop_label(const char* label) {
  std::string m = "STOP ";
  m += label;
  rt::stop_error(m);
}

// Names of the messages of the two entries.
struct EntryNames {
  const char* ijnrea;
  const char* ijnrea_after;
  const char* charge;
  const char* baryon;
  const char* strange;
  const char* resample;
};
constexpr EntryNames kClkxvt{" Clkxvt: Ijnrea = 0, > 64 !!",
                             " Clkxvt: Ijnrea = 0, > 64 after decay!!",
                             " Clkxvt: charge conservation failure: ",
                             " Clkxvt: baryon n. conservation failure: ",
                             " Clkxvt: strangeness conservation failure: ",
                             " *** Something not conserved in Clkxvt"};
constexpr EntryNames kCllwmc{" Cllwmc: Ijnrea = 0, > 64 !!",
                             " Cllwmc: Ijnrea = 0, > 64 after decay!!",
                             " Cllwmc: charge conservation failure: ",
                             " Cllwmc: baryon n. conservation failure: ",
                             " Cllwmc: strangeness conservation failure: ",
                             " *** Something not conserved in Cllwmc"};

// Tilt, copies, decays and checks of the ihad chain hadrons in finpar (chain frame), for a
// chain of end flavours q[0..3] (signed codes) and mass amchai; baryonic: the slope factor of
// diquark ends applies.
void close_chain(int& nhad, int ihad, const int q[4], double amchai, bool lptint, int& ichtau,
                 bool baryonic, const EntryNames& nm) {
  const Inpdat& d = inpdat;
  Finpar& f = finpar;
  Auxpar& a = auxpar;
  Cmsres& cr = cmsres;
  Cmblnc& cb = cmblnc;
  // Tilt of the chain axis.
  double cth = 1, sth = 0, cph = 1, sph = 0;
  if (lptint) {
    const int aip = std::abs(d.iptkxv);
    const int ie3flg = aip / 1000000 % 10;
    const int iptflg = d.iptkxv % 100;
    double b = d.b3korv * d.c3korv;
    double e = 0;
    if (ie3flg != 2) e = d.e3korv >= 0 ? d.e3korv * d.c3korv * d.c3korv : d.e3korv;
    if (std::fabs(d.f3korv - 1.0) > 2e-15 && baryonic) b *= d.f3korv;
    double en = 0, ptmax = 0, scale = 0;
    int law = 0;
    if (iptflg > 2) {
      en = 0.5 * amchai;
      ptmax = 0.5 * amchai;
      law = iptflg % 10;
      scale = 0.5 * amchai;
    } else {
      const double mp = part.am(1);
      en = std::fmax(amchai - mp, 2 * mp);
      ptmax = 1e30;
      law = std::abs(iptflg) % 10;
      scale = 0.25 * amchai;
    }
    double ptmin = 0, plong = 0;
    const double pt = ptintr(b, e, 0.0, en, ptmin, ptmax, plong, law);
    bool iso = false;
    if (pt >= 2 * scale) {
      iso = true;
    } else if (pt > scale) {
      const double r = (pt - scale) / scale;
      iso = flrndm() < r * r;
    }
    if (iso) {
      cth = 1.0 - 2.0 * flrndm();
      sth = std::sqrt((1.0 - cth) * (1.0 + cth));
    } else {
      sth = 2.0 * pt / amchai;
      cth = std::sqrt((1.0 - sth) * (1.0 + sth));
    }
    sfecfe(sph, cph);
  }
  // Copies into auxpar and cmsres.
  chklst("CLKXVT", "auxpar", ihad, Auxpar::mxaux);
  const int nres0 = cr.nres;
  chklst("CLKXVT", "cmsres", nres0 + ihad, Cmsres::mxres);
  for (int i = 1; i <= ihad; ++i) {
    const double px = f.pxf(i), py = f.pyf(i), pz = f.pzf(i);
    a.pxa(i) = px * cph * cth - py * sph + pz * sth * cph;
    a.pya(i) = px * sph * cth + py * cph + pz * sth * sph;
    a.pza(i) = pz * cth - px * sth;
    a.hepa(i) = f.hef(i);
    a.ama(i) = f.amf(i);
    a.icha(i) = f.ichf(i);
    a.ibara(i) = f.ibarf(i);
    a.nrea(i) = f.nref(i);
    a.ichnfa(1, i) = f.ichnf(1, i);
    a.ichnfa(2, i) = f.ichnf(2, i);
    chaxpr.ana(i) = chfnpr.anf(i);
    const int j = nres0 + i;
    a.ichnfa(3, i) = j;
    cr.pxr(j) = a.pxa(i);
    cr.pyr(j) = a.pya(i);
    cr.pzr(j) = a.pza(i);
    cr.her(j) = a.hepa(i);
    cr.amr(j) = a.ama(i);
    cr.ichr(j) = a.icha(i);
    cr.ibarr(j) = a.ibara(i);
    cr.nrer(j) = a.nrea(i);
    cr.ichnr(1, j) = a.ichnfa(1, i);
    cr.ichnr(2, j) = a.ichnfa(2, i);
    cr.ichnr(3, j) = j;
    chcmsr.anr(j) = chaxpr.ana(i);
  }
  cr.nres0 = nres0;
  cr.nres = nres0 + ihad;
  cr.nres1 = ihad;
  cr.nres2 = 0;
  int naux = ihad;
  // Decays.
  decaux(naux, 2);
  bool lissu = true;
  for (int i = 1; i <= naux; ++i) {
    const int k = part.kptoip(a.nrea(i));
    if (k < 1 || k > 64) {
      ++ichtau;
      rt::write_l(lunerr, nm.ijnrea, k, a.nrea(i), i, a.hepa(i));
      lissu = false;
    } else if (parevt.lchdcy && part.iptype(k) >= 12 && part.iptype(k) <= 22) {
      ++ichtau;
      lissu = false;
    }
  }
  if (!lissu && parevt.lchdcy) decaux(naux, 3);
  // Mass shell and sums.
  double esum = 0, pxs = 0, pys = 0, pzs = 0;
  int iccu = 0, ibbu = 0, issu = 0;
  for (int i = 1; i <= naux; ++i) {
    const double p2 = a.pxa(i) * a.pxa(i) + a.pya(i) * a.pya(i) + a.pza(i) * a.pza(i);
    const double e = a.hepa(i), m = a.ama(i);
    // A product at rest or below its mass shell keeps its momentum.
    if (p2 > 0.0 && e > m) {
      const double s = std::sqrt((e - m) * (e + m) / p2);
      a.pxa(i) *= s;
      a.pya(i) *= s;
      a.pza(i) *= s;
    }
    esum += e;
    pxs += a.pxa(i);
    pys += a.pya(i);
    pzs += a.pza(i);
    iccu += a.icha(i);
    ibbu += a.ibara(i);
    const int k = part.kptoip(a.nrea(i));
    if (k == 12 || k == 19) {
      lissu = false; // a long- or short-lived neutral kaon has no definite strangeness
    } else if (k >= 1 && k <= 64) {
      for (int j = 1; j <= 3; ++j) issu += qquark.iqschr(qquark.mquark(j, k));
    } else {
      if (parevt.lchdcy) write_both(nm.ijnrea_after, k, a.nrea(i), i, a.hepa(i));
      lissu = false;
    }
  }
  nhad = naux;
  int ech = 0, ebr = 0, istot = 0;
  for (int j = 0; j < 4; ++j) {
    ech += qquark.iqechr(q[j]);
    ebr += qquark.iqbchr(q[j]);
    istot += qquark.iqschr(q[j]);
  }
  const int ichtot = ech / 3, ibtot = ebr / 3;
  const char* what = nullptr;
  if (ichtot != iccu)
    what = nm.charge;
  else if (ibtot != ibbu)
    what = nm.baryon;
  else if (istot != issu && lissu)
    what = nm.strange;
  if (what != nullptr) {
    cb.lresmp = true;
    write_both(what, " ICCU,ICHTOT,IBBU,IBTOT,ISSU,ISTOT", iccu, ichtot, ibbu, ibtot, issu, istot);
  }
  const double dev[4] = {std::fabs(esum - amchai) / amchai, std::fabs(pxs) / amchai,
                         std::fabs(pys) / amchai, std::fabs(pzs) / amchai};
  for (double x : dev) {
    if (x > 1e-12) {
      if (x > 1e-8) cb.lresmp = true;
      break;
    }
  }
  if (cb.lresmp) write_both(nm.resample, " the event will be resampled ***");
}

} // namespace

void cllwmc(int& nhad, int jqf1, int jqf2, int jqb1, int jqb2, bool lqvlf1, bool lqvlf2,
            bool lqvlb1, bool lqvlb2, double amchai, bool ltrdec, bool lptint, int& ichtau,
            double pxkxvt, double pykxvt, bool& loklmc) {
  const int f1 = jqf1, f2 = jqf2, b1 = jqb1, b2 = jqb2;
  if ((b1 == 0 && b2 == 0) || (f1 == 0 && f2 == 0)) {
    loklmc = false;
    return;
  }
  int k[4] = {0, 0, 0, 0};
  bool l[4] = {false, false, false, false};
  int iturnj = 1;
  auto abort = [](const char* why) { flabrt("CLLWMC", why); };
  auto pair_checks = [&]() {
    if (f1 * f2 < 0) abort("IQF1*IQF2<0");
    if (b1 * b2 < 0) abort("IQB1*IQB2<0");
    if (b1 == 0) abort("IQB1=0 && IQB2!=0");
    if (f1 == 0) abort("IQF1=0 && IQF2!=0");
  };
  auto swap_places = [&](int i, int j) {
    std::swap(k[i], k[j]);
    std::swap(l[i], l[j]);
  };
  if ((f2 > 0 && b2 < 0) || (f2 < 0 && b2 > 0)) {
    pair_checks();
    if (f2 > 0) {
      k[0] = f1, k[1] = f2, k[2] = b1, k[3] = b2;
      l[0] = lqvlf1, l[1] = lqvlf2, l[2] = lqvlb1, l[3] = lqvlb2;
    } else {
      k[0] = b1, k[1] = b2, k[2] = f1, k[3] = f2;
      l[0] = lqvlb1, l[1] = lqvlb2, l[2] = lqvlf1, l[3] = lqvlf2;
      iturnj = -1;
    }
    double u = flrndm();
    if (u < 0.5) {
      swap_places(0, 1);
      u = 2 * u;
    } else {
      u = 2 * (u - 0.5);
    }
    if (u < 0.5) swap_places(2, 3);
  } else if (f2 == 0 && b2 != 0) {
    if (f1 * b1 < 0) abort("IQF1*IQB1<0");
    if (f1 * b2 < 0) abort("IQF1*IQB2<0");
    if (b1 == 0) abort("IQB1=0 && IQB2!=0");
    k[0] = b1, k[1] = b2, k[2] = f1;
    l[0] = lqvlb1, l[1] = lqvlb2, l[2] = lqvlf1;
    iturnj = -1;
    if (flrndm() < 0.5) swap_places(0, 1);
  } else if (f2 != 0 && b2 == 0) {
    if (f1 * b1 < 0) abort("IQF1*IQB1<0");
    if (f1 * f2 < 0) abort("IQF1*IQF2<0");
    if (f1 == 0) abort("IQF1=0 && IQF2!=0");
    k[0] = f1, k[1] = f2, k[2] = b1;
    l[0] = lqvlf1, l[1] = lqvlf2, l[2] = lqvlb1;
    if (flrndm() < 0.5) swap_places(0, 1);
  } else if (f1 < 0 && b1 > 0) {
    if (f2 != 0) abort("AQ-Q && IQF2!=0");
    if (b2 != 0) abort("AQ-Q && IQB2!=0");
    k[0] = b1, k[1] = f1;
    l[0] = lqvlb1, l[1] = lqvlf1;
    iturnj = -1;
  } else if (f1 != 0 && b1 < 0) {
    if (f2 != 0) abort("Q-AQ && IQF2!=0");
    if (b2 != 0) abort("Q-AQ && IQB2!=0");
    k[0] = f1, k[1] = b1;
    l[0] = lqvlf1, l[1] = lqvlb1;
  } else {
    abort("??? QUARK COMBINATION ???");
  }
  int ihad = 0;
  lwmjev(ihad, k[0], k[1], k[2], k[3], l[0], l[1], l[2], l[3], amchai, pxkxvt, pykxvt, loklmc);
  if (!loklmc) return;
  Finpar& f = finpar;
  if (iturnj < 0)
    for (int i = 1; i <= ihad; ++i) f.pzf(i) = -f.pzf(i);
  ichtau = 0;
  if (!ltrdec) {
    nhad = ihad;
    return;
  }
  const int q[4] = {jqf1, jqf2, jqb1, jqb2};
  close_chain(nhad, ihad, q, amchai, lptint, ichtau, k[2] != 0, kCllwmc);
}

void clkxvt(int& nhad, int jqf1, int jqf2, int jqb1, int jqb2, bool lqvlf1, bool lqvlf2,
            bool lqvlb1, bool lqvlb2, double amchai, bool ltrdec, bool lptint, int& ichtau,
            double pxkxvt, double pykxvt, int ilwmch) {
  // Low-mass break-up.
  if (chncmm.llwmjv && ilwmch >= 0) {
    const bool try_low = ilwmch > 0 || llwchn(jqf1, jqf2, jqb1, jqb2, amchai);
    if (try_low) {
      bool loklmc = false;
      cllwmc(nhad, jqf1, jqf2, jqb1, jqb2, lqvlf1, lqvlf2, lqvlb1, lqvlb2, amchai, ltrdec, lptint,
             ichtau, pxkxvt, pykxvt, loklmc);
      if (loklmc) return;
    }
  }
  // Order of the ends for the fragmentation.
  int f1 = jqf1, f2 = jqf2, b1 = jqb1, b2 = jqb2;
  bool lf1 = lqvlf1, lf2 = lqvlf2, lb1 = lqvlb1, lb2 = lqvlb2;
  int iturnj = 1, nrev = 0, iopt = 0;
  int k1 = 0, k2 = 0, k3 = 0, k4 = 0;
  bool l1 = false, l2 = false, l3 = false, l4 = false;
  for (;;) {
    if (f1 == 0 || f2 == 0) {
      const int q1 = f1 == 0 ? f2 : f1;
      const bool lq1 = f1 == 0 ? lf2 : lf1;
      if (q1 == 0) stop_label("CLKXVT_IQRK1");
      if (b2 == 0 || b1 == 0) {
        const int q2 = b1 != 0 ? b1 : b2;
        const bool lq2 = b1 != 0 ? lb1 : lb2;
        if (q2 == 0) stop_label("CLKXVT_IQRK2");
        iopt = 3;
        if (sgn(q1) == sgn(q2)) stop_label("CLKXVT_ISQ_2");
        if (q1 < 0) {
          k1 = q2, l1 = lq2;
          k2 = 6 - q1, l2 = lq1;
          iturnj = -iturnj;
        } else {
          k1 = q1, l1 = lq1;
          k2 = 6 - q2, l2 = lq2;
        }
      } else {
        iopt = 4;
        if (sgn(b1) != sgn(q1)) stop_label("CLKXVT_ISQ_2");
        if (sgn(b2) != sgn(q1)) stop_label("CLKXVT_ISQ_3");
        int d1 = b1, d2 = b2;
        bool ld1 = lb1, ld2 = lb2;
        if (flrndm() < 0.5) {
          std::swap(d1, d2);
          std::swap(ld1, ld2);
        }
        k1 = q1, k2 = d1, k3 = d2;
        l1 = lq1, l2 = ld1, l3 = ld2;
        if (q1 < 0) {
          k1 = 6 - k1;
          k2 = 6 - k2;
          k3 = 6 - k3;
        }
      }
      break;
    }
    if (f1 > 0 && b1 != 0 && b2 != 0) {
      iopt = 5;
      if (sgn(f2) != 1) stop_label("CLKXVT_ISQ_4");
      if (sgn(b1) != sgn(b2)) stop_label("CLKXVT_ISQ_5");
      if (b1 > 0) stop_label("CLKXVT_ISQ_6");
      double u = flrndm();
      if (u < 0.5) {
        std::swap(f1, f2);
        std::swap(lf1, lf2);
        u = 2 * u;
      } else {
        u = 2 * (u - 0.5);
      }
      if (u < 0.5) {
        std::swap(b1, b2);
        std::swap(lb1, lb2);
      }
      k1 = f1, k2 = f2, k3 = 6 - b1, k4 = 6 - b2;
      l1 = lf1, l2 = lf2, l3 = lb1, l4 = lb2;
      break;
    }
    if (++nrev > 1) stop_label("CLKXVT_IREVER");
    std::swap(f1, b1);
    std::swap(f2, b2);
    std::swap(lf1, lb1);
    std::swap(lf2, lb2);
    iturnj = -iturnj;
  }
  int ihad = 0;
  korvev(ihad, k1, k2, k3, k4, l1, l2, l3, l4, amchai, iopt, pxkxvt, pykxvt);
  Finpar& f = finpar;
  if (iturnj < 0)
    for (int i = 1; i <= ihad; ++i) f.pzf(i) = -f.pzf(i);
  ichtau = 0;
  if (!ltrdec) {
    nhad = ihad;
    return;
  }
  const int q[4] = {jqf1, jqf2, jqb1, jqb2};
  close_chain(nhad, ihad, q, amchai, lptint, ichtau, iopt == 4 || iopt == 5, kClkxvt);
}

void lrbsch(int n, int naux, double amchai, double pxchai, double pychai, double pzchai,
            double pxend1, double pyend1, double pzend1) {
  if (n < 1) return;
  chklst("LRBSCH", "auxpar", naux + n - 1, Auxpar::mxaux);
  const Finpar& f = finpar;
  Auxpar& a = auxpar;
  const double p2x = pxchai - pxend1, p2y = pychai - pyend1, p2z = pzchai - pzend1;
  double tx = 0, ty = 0, tz = 0;
  if (pzend1 > p2z) {
    tx = pxend1 - p2x, ty = pyend1 - p2y, tz = pzend1 - p2z;
  } else {
    tx = p2x - pxend1, ty = p2y - pyend1, tz = p2z - pzend1;
  }
  const double t2 = tx * tx + ty * ty + tz * tz, tt2 = tx * tx + ty * ty;
  bool tilt = !(t2 < 5e-16 * (pzchai * pzchai + amchai * amchai));
  double sth = 0, cth = 1, cph = 1, sph = 0;
  if (tilt) {
    const double s2 = tt2 / t2;
    if (s2 < 2.5e-31) {
      tilt = false;
    } else {
      const double t = std::sqrt(t2);
      sth = std::sqrt(s2);
      cth = std::sqrt((1.0 - sth) * (1.0 + sth));
      cph = tx / (sth * t);
      sph = ty / (sth * t);
    }
  }
  double qx = pxchai, qy = pychai, qz = pzchai;
  if (tilt) {
    const double h = pxchai * cph + pychai * sph;
    qx = h * cth - pzchai * sth;
    qy = pychai * cph - pxchai * sph;
    qz = h * sth + pzchai * cth;
  }
  const double et = std::sqrt(qx * qx + qy * qy + amchai * amchai);
  const double e1x = qx / amchai, e1y = qy / amchai, g1 = et / amchai;
  const double etot = std::sqrt(qz * qz + et * et);
  const double e2z = qz / et, g2 = etot / et;
  for (int i = 1; i <= n; ++i) {
    double px = f.pxf(i), py = f.pyf(i), pz = f.pzf(i), e = f.hef(i);
    double s = e1x * px + e1y * py;
    double fac = s / (1.0 + g1) + e;
    px += fac * e1x;
    py += fac * e1y;
    e = g1 * e + s;
    s = e2z * pz;
    fac = s / (1.0 + g2) + e;
    pz += fac * e2z;
    e = g2 * e + s;
    const int t = naux + i - 1;
    a.hepa(t) = e;
    if (tilt) {
      a.pxa(t) = cph * cth * px - sph * py + cph * sth * pz;
      a.pya(t) = sph * cth * px + cph * py + sph * sth * pz;
      a.pza(t) = cth * pz - sth * px;
    } else {
      a.pxa(t) = px;
      a.pya(t) = py;
      a.pza(t) = pz;
    }
    a.ama(t) = f.amf(i);
    a.icha(t) = f.ichf(i);
    a.ibara(t) = f.ibarf(i);
    a.nrea(t) = f.nref(i);
    for (int w = 1; w <= 3; ++w) a.ichnfa(w, t) = f.ichnf(w, i);
    chaxpr.ana(t) = chfnpr.anf(i);
  }
}

void mordin(double& amlwa, double& amlwb, double& amlwc, int& icmna, int& icmnb, int& icmnc) {
  double* m[3] = {&amlwa, &amlwb, &amlwc};
  int* c[3] = {&icmna, &icmnb, &icmnc};
  for (int i = 0; i < 2; ++i)
    for (int j = i + 1; j < 3; ++j)
      if (*m[j] < *m[i]) {
        std::swap(*m[i], *m[j]);
        std::swap(*c[i], *c[j]);
      }
}

void dechad(int& nhad, int numu) {
  chklst("DECHAD", "finpar", nhad, Finpar::mxfinp);
  Finpar& f = finpar;
  Hadpar& h = hadpar;
  for (int i = 1; i <= nhad; ++i) {
    f.pxf(i) = h.pxh(i);
    f.pyf(i) = h.pyh(i);
    f.pzf(i) = h.pzh(i);
    f.hef(i) = h.heph(i);
    f.amf(i) = h.amh(i);
    f.ichf(i) = h.ichh(i);
    f.ibarf(i) = h.ibarh(i);
    f.nref(i) = h.nreh(i);
    chfnpr.anf(i) = chhdpr.anh(i);
  }
  if (nhad < 1) return;
  decay(nhad, numu);
  chklst("DECHAD", "hadpar", nhad, Hadpar::mxhad);
  for (int i = 1; i <= nhad; ++i) {
    h.pxh(i) = f.pxf(i);
    h.pyh(i) = f.pyf(i);
    h.pzh(i) = f.pzf(i);
    h.heph(i) = f.hef(i);
    h.amh(i) = f.amf(i);
    h.ichh(i) = f.ichf(i);
    h.ibarh(i) = f.ibarf(i);
    h.nreh(i) = f.nref(i);
    chhdpr.anh(i) = chfnpr.anf(i);
  }
}

} // namespace voran
