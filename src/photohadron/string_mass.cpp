// General mass correction of the strings of one event: a string too light to fragment becomes
// its lightest hadron, or keeps its place with exactly that mass, or (diquark-antidiquark) is
// raised above the baryon-pair threshold; the four-momentum this needs comes from the string
// that forms the largest invariant mass with it, so the event's four-momentum is kept.
#include <cmath>
#include <cstdlib>

#include "photohadron/events.hpp"
#include "photohadron/mass_shell.hpp"
#include "photohadron/partons.hpp"
#include "photohadron/photohadron.hpp"
#include "records/podebg.hpp"
#include "records/poevt1.hpp"
#include "records/poevt2.hpp"
#include "records/poinou.hpp"
#include "records/poloop.hpp"
#include "records/pomdls.hpp"
#include "records/popar2.hpp"
#include "records/postrg.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

struct MascorState {
  int ictot = 0; // strings seen
  int iccor = 0; // exchanges made
};
MascorState mascor_state;

// Smallest squared pair mass (GeV^2) of a usable partner.
constexpr double kEmin = 0.3;
// The mass cut of the switch values 1 and 2 is the single-precision value of 0.99.
constexpr double kCut99f = 0.9900000095367432;
// Pass limit of one call; the last pass rejects.
constexpr int kNiter = 100;

int append(int isth, int idpdg, int idbam, int jm1, int jm2, const double* p, int h1, int h2,
           int c1, int c2) {
  int ipos = 0;
  double p1 = p[0], p2 = p[1], p3 = p[2], p4 = p[3];
  wkt_regpar(isth, idpdg, idbam, jm1, jm2, p1, p2, p3, p4, h1, h2, c1, c2, ipos, 1);
  return ipos;
}

// Constituents of the string entry j: jmohep(1) .. max(jmohep(1), -jmohep(2)), and jmohep(2)
// itself when it is positive.
struct Constituents {
  int k1 = 0, k2 = 0, extra = 0;
  double esum = 0;
  explicit Constituents(int j) {
    const auto& e = poevt1;
    k1 = e.jmohep(1, j);
    k2 = std::max(k1, -e.jmohep(2, j));
    if (e.jmohep(2, j) > 0) extra = e.jmohep(2, j);
    for (int ii = k1; ii <= k2; ++ii) esum += e.phep(4, ii);
    if (extra > 0) esum += e.phep(4, extra);
  }
  template <typename F>
  void each(F&& f) const {
    for (int ii = k1; ii <= k2; ++ii) f(ii);
    if (extra > 0) f(extra);
  }
};

// Copy of entry j with status isth, momentum p and mothers m1, m2; a string entry it supersedes
// gets code 91 and its string-list entry points to the copy.
int supersede(int j, int isth, const double* p, int m1, int m2) {
  auto& e = poevt1;
  const auto& x = poevt2;
  auto& s = postrg;
  const int inew = append(isth, e.idhep(j), x.impart(j), m1, m2, p, x.iphist(1, j), x.iphist(2, j),
                          x.icolor(1, j), x.icolor(2, j));
  const int n = x.iphist(1, j);
  if (e.idhep(j) == 90) {
    e.idhep(j) = 91;
    s.npos(1, n) = inew;
    s.npos(2, n) = m1;
    s.npos(3, n) = m2;
  } else if (n >= 1 && n <= s.istr && s.npos(1, n) == j) {
    s.npos(1, n) = inew;
  }
  return inew;
}

} // namespace

void wkt_mascor(int& irej) {
  auto& st = mascor_state;
  const int lo = poinou.lo;
  const bool talk = poinou.lpri > 4;
  if (irej == -1) {
    st.ictot = st.iccor = 0;
    return;
  }
  if (irej == -2) {
    if (talk)
      rt::write(lo, "(/1X,A,2I8/)", "WKT_MASCOR: total/converted strings", st.ictot, st.iccor);
    return;
  }
  auto& e = poevt1;
  const auto& x = poevt2;
  auto& s = postrg;
  const int level = podebg.ideb(42);
  const int mode = pomdls.iswmdl(7);
  irej = 0;
  st.ictot += s.istr;
  if (mode == -1) return;
  if (level > 24) wkt_prstrg();
  int itouch = 0;
  for (int iter = 1;; ++iter) {
    if (iter >= kNiter) {
      irej = 1;
      if (talk && level > 1) rt::write(lo, "(1X,A,2I5)", "WKT_MASCOR: rejection", iter, kNiter);
      if (level > 9) wkt_prevnt(0);
      return;
    }
    const bool forward = dt_rndm(0.0) < 0.5;
    bool exchanged = false;
    for (int step = 0; step < s.istr && !exchanged; ++step) {
      const int i = forward ? step + 1 : s.istr - step;
      const int ncode = s.ncode(i);
      if (ncode < 0) continue;
      const int j1 = s.npos(1, i);
      const double cmass0 = e.phep(5, j1);
      double am1 = 0, am2 = 0, am3 = 0, am4 = 0;
      int ip1 = 0, ip2 = 0;
      switch (ncode) {
      case 3: wkt_memass(s.ipar1(i), s.ipar2(i), am1, am2, am3, am4, ip1, ip2); break;
      case 4:
      case 6: wkt_bamass(s.ipar1(i), s.ipar2(i), s.ipar3(i), am1, am2, am3, am4, ip1, ip2); break;
      case 5: wkt_dqmass(s.ipar1(i), s.ipar2(i), s.ipar3(i), s.ipar4(i), am1, am2); break;
      case 7:
        // A closed gluon string collapses into pi0 or rho0.
        am1 = 0.15;
        am2 = 0.3;
        am3 = 0.765;
        am4 = 1.5;
        ip1 = iwkt_pdg2id(111);
        ip2 = iwkt_pdg2id(113);
        break;
      default:
        if (talk) rt::write(lo, "(/,1X,A,2I5)", "WKT_MASCOR:ERROR: string no,NCODE", j1, ncode);
        wkt_abort();
      }
      if (talk && level > 19)
        rt::write(lo, "(1X,A,/3X,I3,5E11.3,2I5)",
                  "WKT_MASCOR: string no CHMASS,AM1,AM2,AM3,AM4,IP1,IP2:", i, cmass0, am1, am2, am3,
                  am4, ip1, ip2);

      // Decision: which state, if any, the string must reach.
      s.ibhad(i) = 0;
      s.nnch(i) = 0;
      double chmass = 0;
      bool ineed = false;
      const auto mark = [&](int ib, int nn, double m) {
        s.ibhad(i) = ib;
        s.nnch(i) = nn;
        chmass = m;
      };
      if (ncode == 5) {
        if (cmass0 < 1.3 * am1) {
          if (mode > 2) {
            irej = 1;
            return;
          }
          mark(90, -1, 1.3 * am1);
        }
      } else if (mode == 0) {
        if (cmass0 < 0.99 * am1) {
          mark(ip1, -1, am1);
          ineed = true;
        } else if (cmass0 < 1.2 * std::min(am2, am4)) {
          const double w1 = 1.0 / ((cmass0 - am1) * (cmass0 - am1) + 1e-10);
          const double w2 = 1.0 / ((cmass0 - am3) * (cmass0 - am3) + 1e-10);
          if (dt_rndm(0.0) < w1 / (w1 + w2))
            mark(ip1, -1, am1);
          else
            mark(ip2, 1, am3);
        }
      } else if (mode == 1 || mode == 2) {
        if (cmass0 < kCut99f * am1) {
          mark(ip1, -1, am1);
          ineed = true;
        }
      } else if (mode == 3) {
        if (am1 > cmass0) {
          irej = 1;
          return;
        }
      } else {
        if (talk) rt::write(lo, "(/1X,A,I5)", "WKT_MASCOR:ERROR:UNSUPPORTED ISWMDL(7)", mode);
        wkt_abort();
      }
      if (s.ibhad(i) == 0) continue;
      // The fixed masses of a gluon string decide its fate; a hadron it becomes gets its own.
      if (ncode == 7 && (mode == 0 || mode == 1)) chmass = popar2.xm_list(std::abs(s.ibhad(i)));

      // Partner: the string forming the largest invariant mass with this one.
      int ipos = 0;
      double cmass1 = -1;
      for (int j2 = e.nhep; j2 >= 3; --j2) {
        if (std::abs(e.isthep(j2)) != 1) continue;
        const int ii = x.iphist(1, j2);
        if (ii < 1 || ii > s.istr) {
          if (talk)
            rt::write(lo, "(1X,2A,I7,I12)",
                      "WKT_MASCOR: ", "inconsistent IPHIST(1,J2) entry (J2,KEV):", j2,
                      podebg.kevent);
          wkt_prevnt(0);
          continue;
        }
        if (s.ncode(ii) <= 0) continue;
        double p[4];
        for (int k = 0; k < 4; ++k) p[k] = e.phep(k + 1, j1) + e.phep(k + 1, j2);
        const double ss = p[3] * p[3] - p[0] * p[0] - p[1] * p[1] - p[2] * p[2];
        if (ss > cmass1) {
          cmass1 = ss;
          ipos = j2;
        }
      }
      const int j2 = ipos;
      if (j2 == j1 || cmass1 <= kEmin) {
        if (ineed) {
          irej = 1;
          return;
        }
        s.ibhad(i) = 0;
        s.nnch(i) = 0;
        continue;
      }

      // Four-momentum exchange with the partner, which keeps its mass where it can.
      const int ista = e.isthep(j1), istb = e.isthep(j2);
      cmass1 = std::sqrt(cmass1);
      double cmass2 = e.phep(5, j2);
      if (cmass1 < cmass2 + chmass) cmass2 = cmass1 - 1.1 * chmass;
      double pc1[4], pc2[4];
      int jrej = 1;
      if (cmass2 > 0) {
        double pa[4], pb[4];
        for (int k = 0; k < 4; ++k) {
          pa[k] = e.phep(k + 1, j1);
          pb[k] = e.phep(k + 1, j2);
        }
        wkt_mshell(pa, pb, chmass, cmass2, pc1, pc2, jrej);
      }
      if (jrej != 0) {
        poloop.ifail(24) += 1;
        if (talk && level > 1)
          rt::write(lo, "(1X,A,2I4)", "WKT_MASCOR: rejection by WKT_MSHELL (J1,J2):", j1, j2);
        if (level > 9) wkt_prevnt(0);
        irej = 1;
        return;
      }
      double ptr[4];
      for (int k = 0; k < 4; ++k) ptr[k] = e.phep(k + 1, j2) - pc2[k];
      if (talk && level > 9)
        rt::write(lo, "(1X,A,/5X,2I3,4E12.3)", "WKT_MASCOR: J1,J2,transfer", j1, j2, ptr[0], ptr[1],
                  ptr[2], ptr[3]);

      // The light string's constituents take the transfer in proportion to their energies.
      int k1a = j1, k2a = j2;
      if (e.idhep(j1) == 90) {
        const Constituents c(j1);
        if (std::abs(c.esum) < 1e-38) {
          irej = 1;
          return;
        }
        k1a = e.nhep + 1;
        c.each([&](int ii) {
          const double fac = e.phep(4, ii) / c.esum;
          double p[4];
          for (int k = 0; k < 4; ++k) p[k] = e.phep(k + 1, ii) + fac * ptr[k];
          append(-1, e.idhep(ii), 0, j1, j2, p, x.iphist(1, ii), x.iphist(2, ii), x.icolor(1, ii),
                 x.icolor(2, ii));
        });
        k2a = -e.nhep;
      }
      // The partner's constituents are boosted onto its new momentum, the energy the boosts
      // cannot supply shared in proportion to their energies.
      int k1b = j1, k2b = j2;
      if (e.idhep(j2) == 90) {
        double pold[4];
        for (int k = 0; k < 4; ++k) pold[k] = e.phep(k + 1, j2);
        double gam[3], gamb[3], dele = 0;
        int irejl = 0;
        wkt_getltr(pold, pc2, gam, gamb, dele, irejl);
        const Constituents c(j2);
        if (c.esum <= 1e-38) {
          irej = 1;
          return;
        }
        k1b = e.nhep + 1;
        c.each([&](int ii) {
          const double fac = e.phep(4, ii) / c.esum;
          double p[4], q[4];
          for (int k = 0; k < 4; ++k) q[k] = e.phep(k + 1, ii);
          if (irejl != 0) {
            for (int k = 0; k < 4; ++k) p[k] = q[k] - fac * ptr[k];
          } else {
            wkt_mksltr(q, p, gam, gamb);
            p[3] += fac * dele;
          }
          append(-1, e.idhep(ii), 0, j1, j2, p, x.iphist(1, ii), x.iphist(2, ii), x.icolor(1, ii),
                 x.icolor(2, ii));
        });
        k2b = -e.nhep;
      }

      // The light string's new entry.
      if ((mode == 0 || mode == 1) && ncode == 5) {
        // The raised string keeps the charge and baryon fields of the entry it replaces.
        const int inew = append(-1, 90, 0, k1a, k2a, pc1, x.iphist(1, j1), x.iphist(2, j1),
                                x.icolor(1, j1), x.icolor(2, j1));
        e.idhep(j1) = 91;
        s.npos(1, i) = inew;
        s.npos(2, i) = k1a;
        s.npos(3, i) = k2a;
      } else if (mode == 0 || mode == 1) {
        const int inew =
            append(1, 0, s.ibhad(i), k1a, k2a, pc1, x.iphist(1, j1), x.iphist(2, j1), 0, 0);
        s.ncode(i) = -99;
        e.idhep(j1) = 92;
        s.npos(1, i) = inew;
        s.npos(2, i) = k1a;
        s.npos(3, i) = k2a;
      } else {
        supersede(j1, ista, pc1, k1a, k2a);
      }
      supersede(j2, istb, pc2, k1b, k2b);

      ++st.iccor;
      ++itouch;
      if (level > 4) {
        int idev = 0;
        wkt_check(-1, idev);
      }
      if (level > 24) wkt_prevnt(0);
      exchanged = true;
    }
    if (!exchanged) {
      if (level > 14 && (itouch > 0 || level > 24)) {
        if (talk) rt::write(lo, "(1X,A,I5)", "WKT_MASCOR: iterations:", iter);
        wkt_prevnt(1);
      }
      return;
    }
  }
}

} // namespace voran
