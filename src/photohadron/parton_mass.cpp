// Mass correction of the partons of one string: every parton is put on the mass the string
// fragmentation assigns to its flavour, the string's four-momentum kept, by exchanging momentum
// within pairs of partons or between one parton and the boosted rest of the string; and the
// three axis boosts that carry one four-vector onto the momentum of another.
#include <cmath>
#include <cstdlib>

#include "photohadron/mass_shell.hpp"
#include "photohadron/partons.hpp"
#include "photohadron/photohadron.hpp"
#include "records/podebg.hpp"
#include "records/poevt1.hpp"
#include "records/poevt2.hpp"
#include "records/poinou.hpp"
#include "records/poloop.hpp"
#include "records/postrg.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

void wkt_getltr(const double* p1, const double* p2, double* gam, double* gamb, double& dele,
                int& irej) {
  irej = 1;
  double pa[4], pp[4];
  for (int k = 0; k < 4; ++k) pa[k] = pp[k] = p1[k];
  const double m2 = p1[3] * p1[3] - p1[0] * p1[0] - p1[1] * p1[1] - p1[2] * p1[2];
  for (int i = 0; i < 3; ++i) {
    pp[i] = p2[i];
    const double e2 = m2 + pp[0] * pp[0] + pp[1] * pp[1] + pp[2] * pp[2];
    if (e2 <= 0.0) return;
    pp[3] = std::sqrt(e2);
    const double e = pa[3], a = pa[i], p = pp[i];
    // A spacelike vector can leave no real boost along this axis.
    const double root2 = e * e - a * a + p * p;
    const double den = p * p + e * e;
    if (root2 < 0.0 || den <= 0.0) return;
    const double beta = (p * std::sqrt(root2) - a * e) / den;
    const double g2 = 1.0 - beta * beta;
    if (g2 <= 0.0) return;
    gam[i] = 1.0 / std::sqrt(g2);
    gamb[i] = gam[i] * beta;
    for (int k = 0; k < 4; ++k) pa[k] = pp[k];
  }
  irej = 0;
  dele = p2[3] - pp[3];
}

void wkt_mksltr(const double* p1, double* p2, const double* gam, const double* gamb) {
  const double e0 = p1[3];
  p2[0] = gam[0] * p1[0] + gamb[0] * e0;
  const double e1 = gam[0] * e0 + gamb[0] * p1[0];
  p2[1] = gam[1] * p1[1] + gamb[1] * e1;
  const double e2 = gam[1] * e1 + gamb[1] * p1[1];
  p2[2] = gam[2] * p1[2] + gamb[2] * e2;
  p2[3] = gam[2] * e2 + gamb[2] * p1[2];
}

namespace {

constexpr int kMaxPartons = 100;
// Largest deviation (GeV) from the target mass accepted as correct.
constexpr double kDelm = 0.005;

struct Partons {
  double pl[kMaxPartons + 1][4];
  double xmp[kMaxPartons + 1];
  double xml[kMaxPartons + 1];
};
Partons tab;

int append(int isth, int idpdg, int jm1, int jm2, const double* p, int h1, int h2, int c1, int c2) {
  int idbam = 0, ipos = 0;
  double p1 = p[0], p2 = p[1], p3 = p[2], p4 = p[3];
  wkt_regpar(isth, idpdg, idbam, jm1, jm2, p1, p2, p3, p4, h1, h2, c1, c2, ipos, 1);
  return ipos;
}

void print_partons(int ipar) {
  for (int l = 1; l <= ipar; ++l)
    rt::write(poinou.lo, "(1X,4E12.4,2X,2E12.4)", tab.pl[l][0], tab.pl[l][1], tab.pl[l][2],
              tab.pl[l][3], tab.xmp[l], tab.xml[l]);
}

bool off_mass(int l) { return std::abs(tab.xml[l] - tab.xmp[l]) > kDelm; }

} // namespace

void wkt_parcor(int mode, int& irej) {
  irej = 0;
  if (mode <= 0) return;
  const auto& e = poevt1;
  const auto& x = poevt2;
  const int lo = poinou.lo;
  const bool talk = poinou.lpri > 4;
  const int level = podebg.ideb(82);
  int ich = 0;
  const int i1 = e.jmohep(1, mode);
  const int i2 = std::abs(e.jmohep(2, mode));
  const int ipar = i2 >= i1 && i1 > 0 ? i2 - i1 + 1 : 0;
  const double xmc = e.phep(5, mode);
  if (ipar > kMaxPartons) {
    if (talk)
      rt::write(lo, "(1X,A,2I6)", "WKT_PARCOR: too many partons in string (IPAR,MAX):", ipar,
                kMaxPartons);
    irej = 1;
    return;
  }
  for (int l = 1; l <= ipar; ++l) {
    const int i = i1 + l - 1;
    for (int k = 0; k < 4; ++k) tab.pl[l][k] = e.phep(k + 1, i);
    tab.xmp[l] = e.phep(5, i);
    tab.xml[l] = pymass(e.idhep(i));
  }
  if (talk && level > 19) {
    rt::write(lo, "(1X,A,I7,2I4)", "WKT_PARCOR: ini.momenta,masses(C/L),EV,ICH,L", podebg.kevent,
              mode, ipar);
    print_partons(ipar);
  }
  int ifai = 0;
  const auto reject = [&] {
    irej = 1;
    if (talk && level > 2)
      rt::write(lo, "(/1X,A,/,5X,3I5,E12.4)", "WKT_PARCOR: rejection I,IPAR,ICHAIN,MCHAIN", ifai,
                ipar, mode, xmc);
    if (talk && level > 4) {
      rt::write(lo, "(1X,A,I7,2I4)", "WKT_PARCOR: momenta,masses(C/L),(EV,ICH,L)", podebg.kevent,
                mode, ipar);
      print_partons(ipar);
    }
  };
  double pp1[4], pp2[4];
  if (ipar == 2) {
    if (tab.xml[1] + tab.xml[2] >= xmc) {
      if (talk && level > 5)
        rt::write(lo, "(1X,A,/,5X,I3,3E12.4)", "WKT_PARCOR: REJECTION I,XM1,XM2,XMC", mode,
                  tab.xml[1], tab.xml[2], xmc);
      reject();
      return;
    }
    int jrej = 0;
    wkt_mshell(tab.pl[1], tab.pl[2], tab.xml[1], tab.xml[2], pp1, pp2, jrej);
    if (jrej != 0) {
      poloop.ifail(36) += 1;
      if (talk && level > 5)
        rt::write(lo, "(1X,A,I8,I4,E12.4)", "WKT_PARCOR: rejection by WKT_MSHELL EV,STRING,MASS",
                  podebg.kevent, mode, xmc);
      reject();
      return;
    }
    for (int k = 0; k < 4; ++k) {
      tab.pl[1][k] = pp1[k];
      tab.pl[2][k] = pp2[k];
    }
    tab.xmp[1] = tab.xml[1];
    tab.xmp[2] = tab.xml[2];
    ich = 1;
  } else if (ipar > 2) {
    int k1 = 1, k2 = ipar, ks = 1;
    if (dt_rndm(0.0) < 0.5) {
      k1 = ipar;
      k2 = 1;
      ks = -1;
    }
    bool done = false;
    for (int iter = 1; iter <= 4 && !done; ++iter) {
      if (iter > 1) {
        std::swap(k1, k2);
        ks = -ks;
      }
      ifai = 0;
      if (iter <= 2) {
        // Pairs: a parton off its mass exchanges momentum with a later parton of the string.
        for (int ii = k1; ii != k2; ii += ks) {
          bool fixed = false;
          for (int ik = ii + ks; ik != k2 + ks; ik += ks) {
            if (!off_mass(ii) && !off_mass(ik)) {
              fixed = true;
              break;
            }
            int jrej = 0;
            wkt_mshell(tab.pl[ii], tab.pl[ik], tab.xml[ii], tab.xml[ik], pp1, pp2, jrej);
            if (jrej == 0) {
              ++ich;
              for (int k = 0; k < 4; ++k) {
                tab.pl[ii][k] = pp1[k];
                tab.pl[ik][k] = pp2[k];
              }
              tab.xmp[ii] = tab.xml[ii];
              tab.xmp[ik] = tab.xml[ik];
              fixed = true;
              break;
            }
            poloop.ifail(36) += 1;
            if (talk && level > 5)
              rt::write(lo, "(1X,2A,I8,3I4)", "WKT_PARCOR: ", "int.rej. by WKT_MSHELL EV,IC,I1,I2",
                        podebg.kevent, mode, ii, ik);
          }
          if (!fixed) ifai = ii;
        }
        done = ifai == 0;
        continue;
      }
      // One parton against the rest of the string, which is boosted as a whole.
      bool failed = false;
      for (int i = k1; i != k2 + ks; i += ks) {
        if (!off_mass(i)) continue;
        ++ich;
        ifai = i;
        double pb1[4], pb2[4];
        for (int k = 0; k < 4; ++k) {
          pb1[k] = tab.pl[i][k];
          pb2[k] = e.phep(k + 1, mode) - pb1[k];
        }
        const double m2 = pb2[3] * pb2[3] - pb2[0] * pb2[0] - pb2[1] * pb2[1] - pb2[2] * pb2[2];
        if (m2 < 0.0) {
          if (talk && level > 9)
            rt::write(lo, "(1X,2A,/,5X,3I3,4E12.4)",
                      "WKT_PARCOR: ", "int.rej. I,IPA,ICH,XML,XMP,XM2**2,MCHAIN", i, ipar, mode,
                      tab.xml[i], tab.xmp[i], m2, xmc);
          failed = true;
          break;
        }
        const double xm2 = std::sqrt(m2);
        if (tab.xml[i] + xm2 >= xmc) {
          if (talk && level > 9)
            rt::write(lo, "(1X,2A,/,5X,3I3,4E12.4)",
                      "WKT_PARCOR: ", "int.rej. I,IPA,ICH,XML,XMP,XM2,XMC", i, ipar, mode,
                      tab.xml[i], tab.xmp[i], xm2, xmc);
          failed = true;
          break;
        }
        int jrej = 0;
        wkt_mshell(pb1, pb2, tab.xml[i], xm2, pp1, pp2, jrej);
        if (jrej != 0) {
          poloop.ifail(36) += 1;
          if (talk && level > 5)
            rt::write(lo, "(1X,A,I8,3I4)", "WKT_PARCOR: WKT_MSHELL rej. ITER,STRING,PARTON", iter,
                      mode, i);
          failed = true;
          break;
        }
        double gam[3], gamb[3], dele = 0;
        wkt_getltr(pb2, pp2, gam, gamb, dele, jrej);
        if (jrej != 0) {
          if (talk && level > 5)
            rt::write(lo, "(1X,A,I8,3I4)", "WKT_PARCOR: WKT_GETLTR rej. ITER,STRING,PARTON", iter,
                      mode, i);
          failed = true;
          break;
        }
        ifai = 0;
        for (int l = 1; l <= ipar; ++l) {
          if (l == i) continue;
          double q[4];
          wkt_mksltr(tab.pl[l], q, gam, gamb);
          for (int k = 0; k < 4; ++k) tab.pl[l][k] = q[k];
        }
        for (int k = 0; k < 4; ++k) tab.pl[i][k] = pp1[k];
        tab.xmp[i] = tab.xml[i];
      }
      if (!failed) done = true;
    }
    if (!done) {
      reject();
      return;
    }
  }
  if (ich == 0) return;
  const int ip1 = e.nhep + 1;
  for (int i = i1; i <= i2; ++i)
    append(-1, e.idhep(i), mode, 0, tab.pl[i - i1 + 1], x.iphist(1, i), x.iphist(2, i),
           x.icolor(1, i), x.icolor(2, i));
  const int ip2 = e.nhep;
  double ps[4];
  for (int k = 0; k < 4; ++k) ps[k] = e.phep(k + 1, mode);
  const int inew = append(-1, 90, ip1, -ip2, ps, x.iphist(1, mode), x.iphist(2, mode),
                          x.icolor(1, mode), x.icolor(2, mode));
  const int n = x.iphist(1, mode);
  if (n >= 1 && n <= postrg.istr) {
    postrg.npos(1, n) = inew;
    postrg.npos(2, n) = ip1;
    postrg.npos(3, n) = -ip2;
  }
  if (talk && level > 19) {
    rt::write(lo, "(1X,A,I7,2I4)", "WKT_PARCOR: fin.momenta,masses(C/L),(EV,ICH,L)", podebg.kevent,
              mode, ipar);
    print_partons(ipar);
    rt::write(lo, "(1X,A,2I5)", "WKT_PARCOR: conversion done (old/new ICH)", mode, inew);
  }
}

} // namespace voran
