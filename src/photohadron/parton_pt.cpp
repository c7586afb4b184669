// Soft transverse momenta of the partons of cut pomerons, reggeons and hard-scattering remnants:
// the soft partons of a stretch of the event record get transverse momenta from the soft
// spectrum that add up to zero, either balanced by one randomly chosen parton or pair by pair
// between colour partners, which are then rebuilt as massless back-to-back pairs.
#include <algorithm>
#include <cmath>

#include "photohadron/cross_sections.hpp"
#include "photohadron/partons.hpp"
#include "photohadron/photohadron.hpp"
#include "records/podebg.hpp"
#include "records/poevt1.hpp"
#include "records/poevt2.hpp"
#include "records/poinou.hpp"
#include "records/pomdls.hpp"
#include "records/popcms.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

constexpr int kMaxPartons = 50;
constexpr int kMaxTries = 999;

// Working list of the selected partons (entries 1..ientry; index 0 unused).
struct PartptList {
  int modify[kMaxPartons + 1]{};
  double xp[kMaxPartons + 1]{};
  int iv[kMaxPartons + 1]{};
  double pts[kMaxPartons + 1][3]{};
};
PartptList pl;

void swap_entries(int a, int b) {
  std::swap(pl.modify[a], pl.modify[b]);
  std::swap(pl.xp[a], pl.xp[b]);
  std::swap(pl.iv[a], pl.iv[b]);
}

// Random balancing parton, swapped to list entry 1.
void choose_balancing(int ientry, int& ichoice) {
  ichoice = static_cast<int>(dt_rndm(0.0) * ientry + 1);
  ichoice = std::clamp(ichoice, 1, ientry);
  swap_entries(ichoice, 1);
}

} // namespace

void wkt_partpt(int imode, int ifirst, int ilast, double ptcut, int& irej) {
  auto& e = poevt1;
  auto& x = poevt2;
  const auto& m = pomdls;
  const int lo = poinou.lo;
  const bool talk = poinou.lpri >= 5;
  const int deb = podebg.ideb(6);
  if (talk && deb >= 10)
    rt::write(lo, "(1X,A,3I6,E12.4)", "WKT_PARTPT: called with IMODE,IF,IL,PTCUT", imode, ifirst,
              ilast, ptcut);
  if (imode < 0) {
    wkt_softpt(imode, 0.0, 0.0, &pl.xp[1], &pl.iv[1], &pl.pts[1][0]);
    return;
  }
  irej = 0;
  if (m.iswmdl(3) == 10 && m.iswmdl(4) == 10) return;
  if (imode >= 2) {
    if (talk) rt::write(lo, "(1X,A,I6)", "WKT_PARTPT:ERROR: invalid mode", imode);
    wkt_abort();
  }

  // Collect the soft partons of the stretch.
  int ientry = 0, ichoice = 1;
  double emin = 1.0e20;
  for (int i = ifirst; i <= ilast; ++i) {
    if (e.isthep(i) != -1) continue;
    const int h = x.iphist(1, i);
    const bool take = imode == 0 ? std::abs(h) <= 99 : (h > 99 && h % 100 == 0);
    if (!take) continue;
    if (ientry == kMaxPartons) {
      if (talk)
        rt::write(lo, "(1X,A,2I6)", "WKT_PARTPT: too many partons, event rejected (max/IMODE)",
                  kMaxPartons, imode);
      irej = 1;
      return;
    }
    ++ientry;
    pl.modify[ientry] = i;
    const double xabs = std::abs(e.phep(4, i) / popcms.ecmp);
    pl.xp[ientry] = e.phep(3, i) >= 0.0 ? xabs : -xabs;
    int iv = e.idhep(i) == 21 ? 0 : x.icolor(2, i);
    if (imode == 1 && m.iswmdl(24) != 0) iv = m.iswmdl(24) == 1 ? -1 : 1;
    pl.iv[ientry] = iv;
    pl.pts[ientry][0] = pl.pts[ientry][1] = pl.pts[ientry][2] = 0.0;
    if (e.phep(4, i) < emin) {
      emin = e.phep(4, i);
      ichoice = ientry;
    }
  }
  if (talk && deb >= 5) {
    rt::write(lo, "(1X,2A,3I6)", "WKT_PARTPT: ", "number of partons, IPEAK,MODE", ientry, ichoice,
              imode);
    if (deb >= 20) wkt_prevnt(0);
  }
  if (ientry <= 1) return;

  const int assign = m.iswmdl(5);
  if (assign <= 1) {
    choose_balancing(ientry, ichoice);
    int iter = 0;
    for (;;) {
      double psumx = 0, psumy = 0;
      ++iter;
      if (iter > kMaxTries) {
        if (talk && deb >= 3) {
          rt::write(lo, "(1X,A,3I6)", "WKT_PARTPT: rejection for MODE,ENTRY,ITER", imode, ientry,
                    iter);
          rt::write(lo, "(1X,A,I4)", "I  II  IV       XP         EP", ichoice);
          for (int k = 1; k <= ientry; ++k)
            rt::write(lo, "(1X,3I4,2E11.3)", k, pl.modify[k], pl.iv[k], pl.xp[k],
                      e.phep(4, pl.modify[k]));
          if (deb >= 5) wkt_prevnt(0);
        }
        irej = 1;
        return;
      }
      for (int k = 2; k <= ientry; ++k) {
        const double ptmx = std::min(ptcut, e.phep(4, pl.modify[k]));
        wkt_softpt(1, assign == 0 ? ptcut : ptmx, ptmx, &pl.xp[k], &pl.iv[k], pl.pts[k]);
        psumx += pl.pts[k][1];
        psumy += pl.pts[k][2];
      }
      const double ptrem = std::sqrt(psumx * psumx + psumy * psumy);
      if (ptrem > std::min(e.phep(4, pl.modify[1]), ptcut)) continue;
      pl.pts[1][0] = ptrem;
      pl.pts[1][1] = -psumx;
      pl.pts[1][2] = -psumy;
      break;
    }
  } else if (assign == 2 || (assign == 3 && imode == 1)) {
    choose_balancing(ientry, ichoice);
    wkt_softpt(ientry, ptcut, ptcut, &pl.xp[1], &pl.iv[1], &pl.pts[1][0]);
  } else if (assign == 3) {
    for (int k = 1; k <= ientry; ++k) {
      if (pl.iv[k] < -89) continue;
      const int i1 = pl.modify[k];
      int l = 0;
      for (int j = k + 1; j <= ientry; ++j)
        if (x.icolor(1, pl.modify[j]) == -x.icolor(1, i1)) {
          l = j;
          break;
        }
      if (l == 0) {
        if (talk)
          rt::write(lo, "(1X,A,2I6)", "WKT_PARTPT:ERROR: no color found for (line,color)", i1,
                    x.icolor(1, i1));
        wkt_abort();
      }
      const int i2 = pl.modify[l];
      double ps[4];
      for (int c = 0; c < 4; ++c) ps[c] = e.phep(c + 1, i1) + e.phep(c + 1, i2);
      const double am2 = ps[3] * ps[3] - ps[0] * ps[0] - ps[1] * ps[1] - ps[2] * ps[2];
      // A pair without invariant mass (both partons along the same light-cone direction) has no
      // rest frame: it keeps its momenta and gets no transverse momentum.
      if (am2 > 0.0) {
        const double am = std::sqrt(am2);
        const double ptmx = am / 2.0;
        double xpb = pl.xp[k], pb[3] = {};
        int ivb = std::max(pl.iv[k], pl.iv[l]);
        wkt_softpt(1, ptcut, ptmx, &xpb, &ivb, pb);
        pl.pts[k][0] = pl.pts[l][0] = pb[0];
        pl.pts[k][1] = pb[1];
        pl.pts[k][2] = pb[2];
        pl.pts[l][1] = -pb[1];
        pl.pts[l][2] = -pb[2];
        const double pabs = std::sqrt(std::max(0.0, ptmx * ptmx - pb[0] * pb[0]) + 1.0e-12);
        const double plong = e.phep(3, i1) >= 0.0 ? pabs : -pabs;
        const double gam = ps[3] / am, bgz = ps[2] / am;
        double p = 0;
        wkt_altra(gam, 0.0, 0.0, bgz, pb[1], pb[2], plong, ptmx, p, e.phep(1, i1), e.phep(2, i1),
                  e.phep(3, i1), e.phep(4, i1));
        wkt_altra(gam, 0.0, 0.0, bgz, -pb[1], -pb[2], -plong, ptmx, p, e.phep(1, i2), e.phep(2, i2),
                  e.phep(3, i2), e.phep(4, i2));
      }
      pl.iv[k] -= 100;
      pl.iv[l] -= 100;
    }
  } else {
    if (talk) rt::write(lo, "(1X,A,I6)", "WKT_PARTPT:ERROR: invalid value of ISWMDL(5):", assign);
    wkt_abort();
  }

  for (int k = 1; k <= ientry; ++k) {
    if (pl.iv[k] < -89) continue;
    const int i = pl.modify[k];
    e.phep(1, i) += pl.pts[k][1];
    e.phep(2, i) += pl.pts[k][2];
    const double m2 = e.phep(4, i) * e.phep(4, i) - e.phep(1, i) * e.phep(1, i) -
                      e.phep(2, i) * e.phep(2, i) - e.phep(3, i) * e.phep(3, i);
    e.phep(5, i) = std::copysign(std::sqrt(std::abs(m2)), m2);
  }
  if (talk && deb >= 15) {
    rt::write(lo, "(1X,A)", "WKT_PARTPT: table of momenta");
    rt::write(lo, "(1X,A,I4)", "I  II  IV    XP    EP    PTS   PTX   PTY", ichoice);
    for (int k = 1; k <= ientry; ++k)
      rt::write(lo, "(1X,3I4,5E11.3)", k, pl.modify[k], pl.iv[k], pl.xp[k], e.phep(4, pl.modify[k]),
                pl.pts[k][0], pl.pts[k][1], pl.pts[k][2]);
    wkt_prevnt(0);
  }
}

} // namespace voran
