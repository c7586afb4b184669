// Level scheme and level occupation of the cascade nucleus, and the Fermi quantities of the
// nucleons that the collisions strike.
#include "cascade/nucleon_levels.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "cascade/cascade_pool.hpp"
#include "nuclear/nucleon_potential.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/chnglb.hpp"
#include "records/currpt.hpp"
#include "records/incpot.hpp"
#include "records/ncsfta.hpp"
#include "records/nucdat.hpp"
#include "records/nucflg.hpp"
#include "records/nucgeo.hpp"
#include "records/nuclev.hpp"
#include "records/nucpot.hpp"
#include "records/tmplev.hpp"
#include "records/tmpnuc.hpp"

namespace voran {

namespace {

constexpr double kTiny = 5e-16;
constexpr int kMaxLevels = 180;
constexpr int kMaxStruck = 260;
constexpr int kMaxHoles = 31;
constexpr long kMaxRedraws = 100000;

// Saved between calls of pfnclv: the pairing energy of the pairs broken in the current
// collision and the shell term per kind, and the Fermi momentum of the last struck nucleon per
// slot.
struct LevelState {
  double paiacc[3] = {0, 0, 0};
  double shlacc[3] = {0, 0, 0};
  double pprev[3] = {0, 0, 0};
};
LevelState ls;

// Last level of sub-shell m of kind i (levels hold one nucleon when unpaired, two otherwise).
[[gnu::always_inline]] inline int subshell_top(int m, int i, bool unpaired) {
  const int c = i == 1 ? nuclev.mgsspr(m) : nuclev.mgssne(m);
  return unpaired ? c : c / 2;
}

// First level of j0..j1 whose radius exceeds r (j1 when none does).
int first_beyond(int j0, int j1, double r, int i, int k) {
  for (int j = j0; j <= j1; ++j)
    if (nuclev.ranclv(j, i, k) > r) return j;
  return j1;
}

// Shell term of the Pauli threshold of kind i: the relative level step at the Fermi surface
// of the nucleus times the level-spacing unit.
[[gnu::always_inline]] inline double shell_term(int i, int k) {
  const auto& lv = nuclev;
  const int n = lv.ntanuc(i, k);
  if (i == 1) {
    if (n < 1 || n + 1 > 114) return 0.0;
    return (lv.enplvl(n + 1) - lv.enplvl(n)) / lv.enplvl(n) * nucpot.spauni(1, k);
  }
  if (n < 1 || n + 1 > 164) return 0.0;
  return (lv.ennlvl(n + 1) - lv.ennlvl(n)) / lv.ennlvl(n) * nucpot.spauni(2, k);
}

// First level above the highest sub-shell closure below the nucleon count of kind i: the
// levels from it up are not smeared.
int first_unsmeared_level(int i, int k, bool unpaired) {
  static constexpr int zc[18] = {2,  6,  8,  14, 16, 20, 28, 32, 38,
                                 40, 50, 58, 64, 76, 80, 82, 92, 106};
  static constexpr int nc[24] = {2,  6,  8,  14, 16, 20,  28,  32,  38,  40,  50,  56,
                                 64, 66, 70, 82, 90, 100, 114, 118, 124, 126, 136, 152};
  const int count = nuclev.ntanuc(i, k);
  const int* c = i == 1 ? zc : nc;
  const int nn = i == 1 ? 18 : 24;
  int closure = 0;
  for (int m = nn - 1; m >= 0; --m) {
    if (c[m] < count) {
      closure = c[m];
      break;
    }
  }
  if (closure == 0) flabrt("PFNCLV", i == 1 ? "3200" : "3300");
  return unpaired ? closure + 1 : closure / 2 + 1;
}

// Fermi kinetic energy of a nucleon of kind i whose level lies e below the Fermi surface, at a
// point of local Fermi energy ekfloc, Coulomb potential vc and effective-mass ratio rtm.
inline double level_fermi_energy(int i, double e, double ekfloc, double vc, double rtm) {
  return ekfrnc(i, -e, ekfloc, vc, rtm) - e;
}

} // namespace

void nclvst(int na, int nz) {
  auto& lv = nuclev;
  const auto& t = ncsfta;
  const int k = currpt.iptcur;
  lv.ntanuc(1, k) = nz;
  lv.ntanuc(2, k) = na - nz;
  int p[3] = {0, 0, 0};
  for (int i = 1; i <= 2; ++i) {
    const int n = lv.ntanuc(i, k);
    if (n < 1) flabrt("NCLVST", "STOP:NCLVST-KIND-WITHOUT-NUCLEONS");
    if (lv.lunprl(i, k)) {
      p[i] = 1;
      lv.navnuc(i, k) = n;
      lv.nlsnuc(i, k) = 1;
    } else {
      p[i] = 2;
      lv.navnuc(i, k) = n / 2 + n % 2;
      lv.nlsnuc(i, k) = 2 - n % 2;
    }
    if (lv.navnuc(i, k) > kMaxLevels) flabrt("NCLVST", "STOP:NCLVST-LEVEL-TABLE-ENNCLV-FULL");
  }
  lv.cumrad(0, 1, k) = lv.cumrad(0, 2, k) = 0;
  const int nap = lv.navnuc(1, k);
  for (int i = 1; i <= 2; ++i) {
    lv.hlanuc(i, k) = 0;
    const int nav = lv.navnuc(i, k);
    const long off = static_cast<long>(i - 1) * nap;
    for (int j = 1; j <= nav; ++j) {
      lv.ennclv(j, i, k) = pool_double(t.isflvt(k) + off + j);
      lv.ranclv(j, i, k) = pool_double(t.isfrlt(k) + off + j);
      lv.rexclv(j, i, k) = pool_double(t.isfret(k) + off + j);
      lv.eexclv(j, i, k) = pool_double(t.isfeet(k) + off + j);
      lv.jusnuc(j, i, k) = 0;
      const double w = j < nav ? p[i] : lv.nlsnuc(i, k);
      const double r = lv.ranclv(j, i, k);
      // The radial weight divides by the level radius: a tabulation without radii is unusable.
      if (!(r > 0)) flabrt("NCLVST", "STOP:NCLVST-LEVEL-RADIUS-NOT-POSITIVE");
      lv.cumrad(j, i, k) = lv.cumrad(j - 1, i, k) + w / (r * r * r);
      lv.hlanuc(i, k) += w * lv.ennclv(j, i, k);
    }
    lv.hlanuc(i, k) /= lv.ntanuc(i, k);
    for (int m = 1; m <= 8; ++m) {
      if (lv.magnum(m) >= lv.ntanuc(i, k)) {
        lv.magnuc(i, k) = m;
        break;
      }
    }
  }
  if (nucpot.frmano(1, k) > kTiny || nucpot.frmano(2, k) > kTiny) nucpot.franmx = 1.0;
}

void nclvin() {
  auto& lv = nuclev;
  const int k = currpt.iptcur;
  // Marks of earlier events read as untouched; before the event count would overflow, the marks
  // are cleared and the count starts again.
  if (lv.inuclv(k) == std::numeric_limits<int>::max()) {
    for (int i = 1; i <= 2; ++i)
      for (int j = 1; j <= kMaxLevels; ++j) lv.jusnuc(j, i, k) = 0;
    lv.inuclv(k) = 0;
  }
  lv.inuclv(k) += 1;
  lv.iprnuc(1, k) = lv.iprnuc(2, k) = lv.jprnuc(1, k) = lv.jprnuc(2, k) = 0;
  lv.nprnuc(k) = 0;
  // The event starts as a new collision does: no pair broken yet, the shell terms of the
  // nucleus (a first collision without a new-collision call reads them).
  ls.paiacc[1] = ls.paiacc[2] = 0;
  ls.shlacc[1] = shell_term(1, k);
  ls.shlacc[2] = shell_term(2, k);
  for (int i = 1; i <= 2; ++i) {
    const int nav = lv.navnuc(i, k);
    // A slot without a level scheme (a free nucleon) has no level to reach.
    lv.rusnuc(i, k) = nav >= 1 ? lv.ranclv(nav, i, k) : 0.0;
    lv.nusnuc(i, k) = 0;
    lv.nacnuc(i, k) = lv.ntanuc(i, k);
  }
  for (int i = 1; i <= 2; ++i) {
    const int n = lv.ntanuc(i, k);
    if (lv.nlsnuc(i, k) < 2 && !lv.lunprl(i, k) && lv.navnuc(i, k) >= 1)
      lv.jusnuc(lv.navnuc(i, k), i, k) = Nuclev::khalf;
    lv.jmxnuc(i, k) = n;
    lv.defrmi(i, k) = n > 0 ? (2.0 / 3.0) * nucgeo.ekfcen(i, k) / n : 0.0;
    lv.defmag(i, k) = 0;
    for (int m = 1; m <= lv.magnuc(i, k); ++m) {
      lv.mgsnuc(m, i, k) = lv.magnum(m) <= n ? 0 : -2;
      if (lv.magnum(m) == n) {
        lv.defmag(i, k) = std::max(0.0, lv.shenuc(n + 1, i) - lv.shenuc(n, i) + lv.paenuc(n, i));
      }
    }
  }
  nucgeo.pxfevt(k) = nucgeo.pyfevt(k) = nucgeo.pzfevt(k) = 0;
}

double pfnclv(int inc, bool linnew) {
  auto& lv = nuclev;
  auto& g = nucgeo;
  auto& v = nucpot;
  const auto& t = ncsfta;
  const auto& f = nucflg;
  const int k = currpt.iptcur;
  const int i = inc;
  if (f.lpnncl(k)) {
    g.ekferj(1, k) = g.ekfexj(1, k) = v.efabun(1, k) = 0;
    g.defnuc(1, k) = g.defnuc(2, k) = 0;
    return 0.0;
  }
  if (linnew) {
    lv.nprnuc(k) = 0;
    ls.paiacc[1] = ls.paiacc[2] = 0;
    ls.shlacc[1] = ls.shlacc[2] = 0;
  }
  if (lv.nprnuc(k) >= std::min(kMaxStruck, kMaxHoles))
    flabrt("PFNCLV", "STOP:PFNCLV-TENTATIVE-HOLES-RADSCB-FULL");
  const int n = lv.nprnuc(k) + 1;
  const int s = g.isftaj(n, k);
  const double ekfloc = g.ekfimj(n, k);
  const double r = pool_double(t.isfrat(k) + s - 1);
  // 3. Beyond the highest level still held.
  if (r > 0.999999999999999 * lv.rusnuc(i, k)) return -1e30;

  // 4. Admissible levels: from the first level whose sub-shell reaches beyond r.
  const bool unpaired = lv.lunprl(i, k);
  const int jmax = lv.navnuc(i, k);
  const bool half_last = !unpaired && lv.nlsnuc(i, k) == 1;
  int jmin = 0;
  if (lv.ranclv(1, i, k) > r) {
    jmin = 1;
  } else {
    const bool leqsbl = lv.leqsbl(k);
    if (!leqsbl) {
      const int l = std::min(jmax, subshell_top(1, i, unpaired));
      if (r < lv.ranclv(l, i, k)) jmin = first_beyond(2, l, r, i, k);
    }
    int fl = 0;
    for (int m = 2; jmin == 0 && m <= lv.nsbshl(i, k); ++m) {
      fl = subshell_top(m - 1, i, unpaired) + 1;
      if (fl >= jmax) {
        // The sub-shells from the last occupied level on: only the top level is left.
        jmin = jmax;
        break;
      }
      if (lv.ranclv(fl, i, k) > r) {
        jmin = fl;
        break;
      }
      if (leqsbl) continue;
      const int l = std::min(jmax, subshell_top(m, i, unpaired));
      if (r >= lv.ranclv(l, i, k)) continue;
      jmin = first_beyond(fl + 1, l, r, i, k);
    }
    if (jmin == 0) jmin = fl > 0 ? std::min(fl, jmax) : jmax;
  }
  double places = jmax - jmin + 1;
  if (half_last) places -= 0.5;

  // 5. The nucleons of this kind already struck in this collision in [jmin, jmax].
  const int nstr = lv.nprnuc(k);
  for (int m = 1; m <= nstr; ++m)
    if (lv.iprnuc(m, k) == i && lv.jprnuc(m, k) >= jmin && lv.jprnuc(m, k) <= jmax) places -= 1;
  if (places < 0.49) return -200.0;

  // Weight of level l taken by one nucleon struck from it in this collision.
  auto struck_weight = [&](int l) {
    const double w = lv.cumrad(l, i, k) - lv.cumrad(l - 1, i, k);
    return unpaired || (l == jmax && half_last) ? w : 0.5 * w;
  };
  // Struck weight in the levels jmin..j.
  auto struck_below = [&](int j) {
    double sw = 0;
    for (int m = 1; m <= nstr; ++m) {
      const int l = lv.jprnuc(m, k);
      if (lv.iprnuc(m, k) == i && l >= jmin && l <= j) sw += struck_weight(l);
    }
    return sw;
  };
  auto struck_in = [&](int j) {
    int c = 0;
    for (int m = 1; m <= nstr; ++m)
      if (lv.iprnuc(m, k) == i && lv.jprnuc(m, k) == j) ++c;
    return c;
  };

  const int v_evt = lv.inuclv(k);
  const double m_nuc = nucdat.amnucl(i);
  for (long restart = 0;; ++restart) {
    if (restart >= kMaxRedraws) flabrt("PFNCLV", "STOP:PFNCLV-TOO-MANY-CORRELATION-REDRAWS");
    // 6. Level choice.
    int j = jmin;
    if (lv.lclvsl(k)) {
      const double cummin = lv.cumrad(jmin - 1, i, k);
      const double wtot = lv.cumrad(jmax, i, k) - cummin - struck_below(jmax);
      const double target = flrndm() * wtot;
      int lo = jmin, hi = jmax;
      while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (lv.cumrad(mid, i, k) - struck_below(mid) - cummin > target)
          hi = mid;
        else
          lo = mid + 1;
      }
      j = lo;
    } else {
      const double h = half_last ? 0.5 : 0.0;
      const double span = jmax - jmin + 1 - h;
      for (long tries = 0;; ++tries) {
        if (tries >= kMaxRedraws) flabrt("PFNCLV", "STOP:PFNCLV-TOO-MANY-LEVEL-REDRAWS");
        const double x = flrndm() * span;
        j = std::min(jmax, jmin + static_cast<int>(x));
        if (struck_in(j) == 0) break;
        if (!unpaired && !(j == jmax && half_last) && x - (j - jmin) < 0.5) break;
      }
    }

    // 7. Availability of level j.
    const int mark = lv.jusnuc(j, i, k);
    if (mark == v_evt) return -1e30;
    const bool one_gone = mark == -v_evt || mark == Nuclev::khalf;
    int offer = one_gone ? (unpaired ? 0 : 1) : (unpaired ? 1 : 2);
    if (j == jmax && lv.nlsnuc(i, k) == 1) offer = std::min(offer, 1);
    const int c = struck_in(j);
    int left = offer - c;
    const int before_glauber = left;
    const int digit = (std::abs(f.iftflg) % 1000000) / 10000;
    if (f.lftcac && digit != 1 && (!chnglb.lglcur || digit == 0)) {
      const auto& tm = tmpnuc;
      for (int m = 1; m <= tm.nprnsv; ++m)
        if (tm.iprnsv(m) == i && tm.jprnsv(m) == j) --left;
    }
    if (left <= 0) {
      if (c == 0) return -1e30;
      if (offer == 0) return -200.0;
      return flrndm() * offer < c ? -200.0 : -1e30;
    }
    if (!unpaired && left == 1 && mark != Nuclev::khalf &&
        (!(f.lprabs || chnglb.lglcur) || mark == -v_evt)) {
      if (flrndm() < 0.5) return -1e30;
    }
    // Pair breaking.
    double paiadd = 0;
    const int nt = lv.ntanuc(i, k);
    if (!unpaired) {
      if (before_glauber == 2) paiadd = lv.paenuc(nt, i);
    } else {
      int partner = 0;
      if (j % 2 == 1)
        partner = j < nt ? j + 1 : 0;
      else
        partner = j - 1;
      // The partner's nucleon went earlier in this event (marks of earlier events read as
      // untouched).
      if (partner > 0 && lv.jusnuc(partner, i, k) == v_evt && struck_in(partner) == 0)
        paiadd = lv.paenuc(nt, i);
    }
    ls.paiacc[i] += paiadd;

    // 11 (first part). The tentative hole.
    lv.nprnuc(k) = n;
    lv.iprnuc(n, k) = i;
    lv.jprnuc(n, k) = j;

    // 8. Fermi kinetic energy of the level.
    double e = lv.ennclv(j, i, k);
    v.efabun(n, k) = -e;
    const double vc = i == 1 ? pool_double(t.isfcot(k) + s) : 0.0;
    const double rtm = pool_double(t.isfvet(k) + static_cast<long>(i - 1) * t.mvsfbn(k) + s);
    g.ekferj(n, k) = level_fermi_energy(i, e, ekfloc, vc, rtm);
    if (lv.irtdgn > 0 && g.ekferj(n, k) > 1e-30 && j < jmax) {
      const bool smear = lv.irtdgn < 2 || j < first_unsmeared_level(i, k, unpaired);
      if (smear) {
        const double su = lv.srtdgn * v.spauni(i, k);
        const double sigma = e >= 1e-30 ? std::min({su, 0.5 * g.ekferj(n, k), 0.5 * e})
                                        : std::min(su, 0.5 * g.ekferj(n, k));
        double d = 0;
        for (long tries = 0;; ++tries) {
          if (tries >= kMaxRedraws) flabrt("PFNCLV", "STOP:PFNCLV-TOO-MANY-SMEARING-REDRAWS");
          double gs;
          flnrrn(gs);
          d = sigma * gs;
          if (d >= g.ekferj(n, k) || std::fabs(gs) > 3 || (e >= 1e-30 && e + d <= 0)) continue;
          break;
        }
        e += d;
        v.efabun(n, k) = -e;
        g.ekferj(n, k) = level_fermi_energy(i, e, ekfloc, vc, rtm);
      }
    }

    // 9. Momentum, with the smearing of the momentum uncertainty of a localised nucleon.
    const double e0 = g.ekferj(n, k);
    double p = 0;
    if (e0 < 0) {
      g.ekferj(n, k) = 0;
    } else {
      p = std::min(std::sqrt((2 * m_nuc + e0) * e0), g.pfrimj(n, k));
    }
    if (incpot.lunrnf) {
      const double sg = 0.0986635265 / v.funrnf;
      double gx, gy, gz;
      flnrrn(gx);
      flnrrn(gy);
      flnrrn(gz);
      gx *= sg, gy *= sg, gz *= sg;
      const double pp = std::sqrt(gx * gx + gy * gy + (p - gz) * (p - gz));
      g.ekferj(n, k) = std::sqrt(nucdat.amnusq(i) + pp * pp) - m_nuc;
      g.ekfexj(n, k) = g.ekferj(n, k) - e0;
      p = pp;
    } else {
      g.ekfexj(n, k) = 0;
    }

    // 10. Two nucleons absorbing a pion at rest: their momenta are correlated.
    if (lv.nprnuc(k) == 2 && f.labrst) {
      const double q = ls.pprev[k];
      const double lo = std::max(0.05, q - g.pfrimj(n, k));
      const double d = std::max(std::fabs(p - q), lo);
      if (flrndm() * d >= lo) {
        ls.paiacc[i] -= paiadd;
        lv.nprnuc(k) -= 1;
        continue;
      }
    }

    // 11. Bookkeeping of the hole.
    int jn, nl;
    if (unpaired) {
      jn = j, nl = 1;
    } else if (j == jmax) {
      jn = 2 * j - 2 + lv.nlsnuc(i, k), nl = lv.nlsnuc(i, k);
    } else {
      jn = 2 * j, nl = 2;
    }
    tmplev.nlevel(k) = nl;
    tmplev.radscb(n, k) = j == 1 ? kTiny : lv.ranclv(j - 1, i, k);
    int msh = 8;
    for (int m = 1; m <= 8; ++m) {
      if (lv.magnum(m) >= jn) {
        msh = m;
        break;
      }
    }
    tmplev.nmshll(n, k) = msh;
    if (linnew) {
      ls.shlacc[1] = shell_term(1, k);
      ls.shlacc[2] = shell_term(2, k);
    } else {
      ls.shlacc[i] = shell_term(i, k);
    }
    for (int ii = 1; ii <= 2; ++ii) g.defnuc(ii, k) = std::max(0.0, ls.shlacc[ii] + ls.paiacc[ii]);
    // 12.
    ls.pprev[k] = p;
    return p;
  }
}

double fxnclv(double /*dummy*/) {
  constexpr double kPi = 3.141592653589793;
  auto& lv = nuclev;
  auto& g = nucgeo;
  const int k = currpt.iptcur;
  if (nucflg.lpnncl(k)) return kPi;
  const int v = lv.inuclv(k);
  if (lv.nprnuc(k) > kMaxHoles) flabrt("FXNCLV", "STOP:FXNCLV-TENTATIVE-HOLES-RADSCB-FULL");
  for (int n = 1; n <= lv.nprnuc(k); ++n) {
    const int i = lv.iprnuc(n, k), j = lv.jprnuc(n, k), m = tmplev.nmshll(n, k);
    int& mg = lv.mgsnuc(m, i, k);
    if (mg == 0)
      mg = 1;
    else if (mg == -2)
      mg = -1;
    int& mark = lv.jusnuc(j, i, k);
    if (lv.lunprl(i, k)) {
      mark = v;
      if (j >= lv.jmxnuc(i, k)) {
        lv.jmxnuc(i, k) -= tmplev.nlevel(k);
        lv.rusnuc(i, k) = tmplev.radscb(n, k);
      }
    } else if (mark != -v && mark != Nuclev::khalf) {
      mark = -v;
    } else {
      mark = v;
      if (2 * j >= lv.jmxnuc(i, k)) {
        lv.jmxnuc(i, k) -= tmplev.nlevel(k);
        lv.rusnuc(i, k) = tmplev.radscb(n, k);
      }
    }
    lv.nusnuc(i, k) += 1;
    lv.nacnuc(i, k) -= 1;
    if (lv.nacnuc(i, k) == 0) lv.rusnuc(i, k) = kTiny;
    g.pxfevt(k) += g.pxferj(n, k);
    g.pyfevt(k) += g.pyferj(n, k);
    g.pzfevt(k) += g.pzferj(n, k);
  }
  return kPi;
}

void pfcscr(int jjnuc) {
  auto& g = nucgeo;
  const auto& lv = nuclev;
  const int k = currpt.iptcur;
  const int n = std::abs(jjnuc);
  if (nucflg.lpntrg()) {
    g.pxferj(n, k) = g.pyferj(n, k) = g.pzferj(n, k) = 0;
    return;
  }
  // The kind of the nucleon (from its code when no level was drawn for it).
  const int i = lv.iprnuc(n, k) >= 1 ? lv.iprnuc(n, k) : g.knucij(n, k) / 8 + 1;
  const int den = lv.ntanuc(1, k) + lv.ntanuc(2, k) - 1;
  const double fr = den > 0 ? double(lv.nusnuc(1, k) + lv.nusnuc(2, k) + n - 1) / den : 0.0;
  const double pf = g.pnfrmj(n, k);
  double tx, ty, tz;
  if (fr <= kTiny) {
    raco(tx, ty, tz);
    g.pxferj(n, k) = tx * pf, g.pyferj(n, k) = ty * pf, g.pzferj(n, k) = tz * pf;
    return;
  }
  double px = g.pxfevt(k), py = g.pyfevt(k), pz = g.pzfevt(k);
  for (int j = 1; j < n; ++j) px += g.pxferj(j, k), py += g.pyferj(j, k), pz += g.pzferj(j, k);
  const double pm = std::sqrt(px * px + py * py + pz * pz);
  if (incpot.lunrnf) {
    raco(tx, ty, tz);
    double vx = tx * pf, vy = ty * pf, vz = tz * pf;
    const int r = lv.ntanuc(1, k) - lv.nusnuc(1, k) + lv.ntanuc(2, k) - lv.nusnuc(2, k) - n + 1;
    const double rr = r >= 1 ? r : 1;
    vx -= (px + vx) / rr, vy -= (py + vy) / rr, vz -= (pz + vz) / rr;
    g.pxferj(n, k) = vx, g.pyferj(n, k) = vy, g.pzferj(n, k) = vz;
    const double e0 = g.ekferj(n, k) - g.ekfexj(n, k);
    const double vm = std::sqrt(vx * vx + vy * vy + vz * vz);
    g.pnfrmj(n, k) = vm;
    g.ekferj(n, k) = std::sqrt(vm * vm + nucdat.amnusq(i)) - nucdat.amnucl(i);
    g.ekfexj(n, k) = g.ekferj(n, k) - e0;
    return;
  }
  if (pm <= kTiny) {
    raco(tx, ty, tz);
  } else {
    const double cmax = 1 - 2 * fr;
    double ct = flrndm() * (cmax + 1) - 1;
    if (std::fabs(ct) > 1) ct = std::copysign(1.0, ct);
    const double st = std::sqrt((1 - ct) * (1 + ct));
    double sp, cp;
    sfecfe(sp, cp);
    const double ax = px / pm, ay = py / pm, az = pz / pm;
    const double a = st * cp, b = st * sp, gg = ct;
    if (ax * ax + ay * ay <= 2.5e-31) {
      tx = a, ty = b, tz = az * gg;
    } else {
      const double sa = std::sqrt(ax * ax + ay * ay);
      const double c = ax / sa, sn = ay / sa;
      tx = c * az * a - sn * b + c * sa * gg;
      ty = sn * az * a + c * b + sn * sa * gg;
      tz = az * gg - sa * a;
    }
  }
  g.pxferj(n, k) = tx * pf, g.pyferj(n, k) = ty * pf, g.pzferj(n, k) = tz * pf;
}

} // namespace voran
