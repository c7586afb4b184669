// Primordial transverse momenta of the incoming partons of hard scatterings: each incoming parton
// gets a transverse momentum balanced by the remnant partons of its side, which also give up the
// change of its energy and longitudinal momentum; the products of the hard scattering are moved
// into the frame of the new incoming pair, so that the event keeps its four-momentum.
#include <algorithm>
#include <cmath>

#include "photohadron/cross_sections.hpp"
#include "photohadron/partons.hpp"
#include "photohadron/photohadron.hpp"
#include "records/podebg.hpp"
#include "records/poevt1.hpp"
#include "records/poevt2.hpp"
#include "records/pohslt.hpp"
#include "records/poinou.hpp"
#include "records/pomdls.hpp"
#include "records/popcms.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr int kMaxBalance = 5;
constexpr int kMaxRotate = 200;
// The redraw of a balanced set until the incoming parton's transverse momentum is below the
// bound ends with probability 1; this many redraws catch a bound that leaves nothing to draw.
constexpr int kMaxRedraw = 10000;

struct PrimktState {
  double pold[3][3]{}; // (1 pz, 2 E) x side
  double pnew[5][3]{}; // (1..4) x side
  int ibal[3]{};
  int ibalt[kMaxBalance + 1][3]{};
  double xp2[3][kMaxBalance]{};
  int iv2[3][kMaxBalance]{};
  int irot = 0;
  int irott[kMaxRotate + 1]{};
  double pts[kMaxBalance][3]{};
};
PrimktState pk;

bool talk() { return poinou.lpri >= 5; }

void list_found(int nhd) {
  const int lo = poinou.lo;
  const auto& s = pk;
  rt::write(lo, "(1X,2A,I4)", "WKT_PRIMKT: ", "hard scattering number: ", nhd / 100);
  rt::write(lo, "(1X,2A,I4)", "WKT_PRIMKT: ", "number of entries to rotate: ", s.irot);
  for (int i = 1; i <= s.irot; ++i)
    rt::write(lo, "(1X,2A,2I6)", "WKT_PRIMKT: ", "entries to rotate: ", i, s.irott[i]);
  rt::write(lo, "(1X,2A,2I4)", "WKT_PRIMKT: ", "number of entries to balance: ", s.ibal[1],
            s.ibal[2]);
  for (int j = 1; j <= 2; ++j)
    for (int i = 1; i <= s.ibal[j]; ++i)
      rt::write(lo, "(1X,A,3I6)", "WKT_PRIMKT: entries to balance (side,no,line)", j, i,
                s.ibalt[i][j]);
}

// Adds an entry to the balance list of side j; false (with a message) when the list is full.
bool add_balance(int j, int entry, double xp, int iv) {
  auto& s = pk;
  if (s.ibal[j] >= kMaxBalance) {
    if (talk())
      rt::write(poinou.lo, "(1X,2A,3I6)",
                "WKT_PRIMKT: ", "no memory left in IBALT, event rejected (max/side/entry)",
                kMaxBalance, j, entry);
    return false;
  }
  s.ibal[j] += 1;
  s.ibalt[s.ibal[j]][j] = entry;
  s.xp2[j][s.ibal[j] - 1] = xp;
  s.iv2[j][s.ibal[j] - 1] = iv;
  return true;
}

} // namespace

void wkt_primkt(int imode, int ifirst, int ilast, double ptcut, int& irej) {
  auto& s = pk;
  auto& e = poevt1;
  auto& x = poevt2;
  const auto& m = pomdls;
  const int lo = poinou.lo;
  const int deb = podebg.ideb(10);
  const double ecmp = popcms.ecmp;
  if (talk() && deb >= 10)
    rt::write(lo, "(1X,A,3I6,E12.4)", "WKT_PRIMKT: called with IMODE,IF,IL,PTCUT", imode, ifirst,
              ilast, ptcut);
  if (imode == -1 || imode == -2) return;
  if (imode != 1) {
    if (talk()) rt::write(lo, "(1X,A,I6)", "WKT_PRIMKT:ERROR: invalid value of IMODE:", imode);
    wkt_abort();
  }
  int start = ifirst;
  for (;;) {
    int marker = 0;
    for (int i = start; i <= ilast; ++i)
      if (e.isthep(i) == 25) {
        marker = i;
        break;
      }
    if (marker == 0) return;
    const int nhd = x.iphist(1, marker + 1);
    const int k = pohslt.lsidx(nhd / 100);
    s.pold[1][1] = pohslt.xhd(k, 1) * ecmp / 2.0;
    s.pold[2][1] = pohslt.xhd(k, 1) * ecmp / 2.0;
    s.pold[1][2] = -pohslt.xhd(k, 2) * ecmp / 2.0;
    s.pold[2][2] = pohslt.xhd(k, 2) * ecmp / 2.0;
    s.ibal[1] = s.ibal[2] = 0;
    s.irot = 0;

    // Products to move and remnant partons to take the balance.
    int next = 0;
    for (int i = marker + 3; i <= ilast; ++i) {
      if (e.isthep(i) == 25) {
        next = i;
        break;
      }
      if (std::abs(e.isthep(i)) != 1) continue;
      const int h = x.iphist(1, i);
      if (h == -nhd || h == nhd + 1 || h == nhd + 2) {
        if (s.irot >= kMaxRotate) {
          if (talk())
            rt::write(lo, "(1X,2A,2I6)",
                      "WKT_PRIMKT: ", "no memory left in IROTT, event rejected (max/IROT)",
                      kMaxRotate, s.irot + 1);
          wkt_prevnt(0);
          irej = 1;
          return;
        }
        s.irott[++s.irot] = i;
      } else if (h == nhd) {
        const int j = e.phep(3, i) > 0.0 ? 1 : 2;
        int iv = m.iswmdl(24) == 0 ? (e.idhep(i) == 21 ? 0 : x.icolor(2, i))
                                   : (m.iswmdl(24) == 1 ? -1 : 1);
        if (!add_balance(j, i, e.phep(3, i) / ecmp, iv)) {
          irej = 1;
          return;
        }
      }
    }
    if (talk() && deb >= 15) list_found(nhd);

    // The incoming partons close the lists of their sides.
    for (int i = marker + 1; i <= marker + 2; ++i) {
      if (e.idhep(i) == 22 || e.idhep(i) == 990) continue;
      const int j = e.phep(3, i) > 0.0 ? 1 : 2;
      if (!add_balance(j, -i, s.pold[1][j] / ecmp, -1)) {
        irej = 1;
        return;
      }
    }
    if (s.ibal[1] > 4 || s.ibal[2] > 4) {
      if (talk()) {
        rt::write(lo, "(1X,2A,I10)", "WKT_PRIMKT: ",
                  "inconsistent hard scattering remnant for event: ", podebg.kevent);
        rt::write(lo, "(1X,A,3I6,E12.4)", "WKT_PRIMKT called with IMODE,IF,IL,PTCUT", imode, ifirst,
                  ilast, ptcut);
        list_found(nhd);
      }
      wkt_prevnt(0);
    }

    if (s.ibal[1] > 1 || s.ibal[2] > 1) {
      for (int j = 1; j <= 2; ++j) {
        const int n = s.ibal[j];
        if (n <= 1) {
          s.pnew[1][j] = s.pnew[2][j] = 0.0;
          s.pnew[3][j] = s.pold[1][j];
          s.pnew[4][j] = s.pold[2][j];
          continue;
        }
        // Balanced set below the cut-off; the incoming parton (entry n) also below PARMDL(100).
        const double bound = m.parmdl(100);
        int draws = 0;
        if (bound > 0.0) {
          do {
            wkt_softpt(n, ptcut, ptcut, s.xp2[j], s.iv2[j], &s.pts[0][0]);
          } while (s.pts[n - 1][0] >= bound && ++draws < kMaxRedraw);
        }
        if (!(bound > 0.0) || draws >= kMaxRedraw) {
          if (talk() && bound > 0.0)
            rt::write(lo, "(1X,2A,I6,E12.4)", "WKT_PRIMKT: ",
                      "no primordial kt below the bound (tries,PARMDL(100)):", kMaxRedraw, bound);
          for (int i = 0; i < n; ++i) s.pts[i][0] = s.pts[i][1] = s.pts[i][2] = 0.0;
        }
        const double dlc = std::abs(s.pold[1][j]) + s.pold[2][j];
        const double t = s.pts[n - 1][0] * s.pts[n - 1][0];
        s.pnew[1][j] = s.pts[n - 1][1];
        s.pnew[2][j] = s.pts[n - 1][2];
        s.pnew[4][j] = (dlc * dlc + t) / (2.0 * dlc);
        s.pnew[3][j] = (j == 1 ? 1.0 : -1.0) * (dlc * dlc - t) / (2.0 * dlc);
        double esum = 0.0;
        for (int i = 1; i < n; ++i) esum += e.phep(4, s.ibalt[i][j]);
        const double dz = s.pnew[3][j] - s.pold[1][j];
        const double de = s.pnew[4][j] - s.pold[2][j];
        for (int i = 1; i < n; ++i) {
          const int l = s.ibalt[i][j];
          const double frac = e.phep(4, l) / esum;
          e.phep(1, l) += s.pts[i - 1][1];
          e.phep(2, l) += s.pts[i - 1][2];
          e.phep(3, l) -= frac * dz;
          e.phep(4, l) -= frac * de;
        }
        if (talk() && deb >= 15) {
          rt::write(lo, "(1X,2A,I3,4E12.4)", "WKT_PRIMKT: ", "old incoming:", j, 0.0, 0.0,
                    s.pold[1][j], s.pold[2][j]);
          rt::write(lo, "(1X,2A,I3,4E12.4)", "WKT_PRIMKT: ", "new incoming:", j, s.pnew[1][j],
                    s.pnew[2][j], s.pnew[3][j], s.pnew[4][j]);
        }
      }

      // Move the products from the old into the new incoming system.
      const double eo = s.pold[2][1] + s.pold[2][2], zo = s.pold[1][1] + s.pold[1][2];
      const double ei = std::sqrt(std::max(0.0, eo * eo - zo * zo));
      double pn[5];
      for (int c = 1; c <= 4; ++c) pn[c] = s.pnew[c][1] + s.pnew[c][2];
      const double ef =
          std::sqrt(std::max(0.0, pn[4] * pn[4] - pn[1] * pn[1] - pn[2] * pn[2] - pn[3] * pn[3]));
      if (ei > 0.0 && ef > 0.0) {
        const double fac = ef / ei;
        if (talk() && deb >= 25)
          rt::write(lo, "(1X,A,E12.4)", "WKT_PRIMKT: scaling factor (E-final/E-initial): ", fac);
        const double gae = eo / ei, gaz = -zo / ei;
        double ga[5];
        for (int c = 1; c <= 4; ++c) ga[c] = pn[c] / ef;
        double p = 0, q[4];
        wkt_altra(ga[4], -ga[1], -ga[2], -ga[3], s.pnew[1][1], s.pnew[2][1], s.pnew[3][1],
                  s.pnew[4][1], p, q[0], q[1], q[2], q[3]);
        p = std::max(p, 1.0e-15);
        const double cod = q[2] / p;
        const double pt = std::sqrt(q[0] * q[0] + q[1] * q[1]);
        const double sid = pt / p;
        double cof = 1.0, sif = 0.0;
        if (p * sid > 1.0e-5) {
          cof = q[0] / pt;
          sif = q[1] / pt;
        }
        double sum_in[4] = {}, sum_out[4] = {};
        for (int r = 1; r <= s.irot; ++r) {
          const int l = s.irott[r];
          for (int c = 0; c < 4; ++c) sum_in[c] += e.phep(c + 1, l);
          double a[4], b[4], pp = 0;
          for (int c = 0; c < 4; ++c) a[c] = e.phep(c + 1, l) * fac;
          wkt_altra(gae, 0.0, 0.0, gaz, a[0], a[1], a[2], a[3], pp, b[0], b[1], b[2], b[3]);
          wkt_trans(b[0], b[1], b[2], cod, sid, cof, sif, a[0], a[1], a[2]);
          wkt_altra(ga[4], ga[1], ga[2], ga[3], a[0], a[1], a[2], b[3], pp, e.phep(1, l),
                    e.phep(2, l), e.phep(3, l), e.phep(4, l));
          for (int c = 0; c < 4; ++c) sum_out[c] += e.phep(c + 1, l);
        }
        if (talk() && deb >= 25) {
          rt::write(lo, "(1X,A,4E12.4)", "WKT_PRIMKT: ini. momentum (1):", 0.0, 0.0, zo, eo);
          rt::write(lo, "(1X,A,4E12.4)", "WKT_PRIMKT: fin. momentum (1):", sum_in[0], sum_in[1],
                    sum_in[2], sum_in[3]);
          rt::write(lo, "(1X,A,4E12.4)", "WKT_PRIMKT: ini. momentum (2):", pn[1], pn[2], pn[3],
                    pn[4]);
          rt::write(lo, "(1X,A,4E12.4)", "WKT_PRIMKT: fin. momentum (2):", sum_out[0], sum_out[1],
                    sum_out[2], sum_out[3]);
        }
      }
    }
    if (next == 0) return;
    start = next;
  }
}

} // namespace voran
