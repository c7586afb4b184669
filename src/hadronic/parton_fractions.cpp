// Light-cone momentum fractions of the partons of a projectile in a multiple collision: the
// valence quark, its antiquark or diquark partner and one quark-antiquark sea pair for each
// collision beyond the first, each above its cut-off and from its own beta-type distribution,
// adding up to 1; sea pairs that do not fit are dropped.
#include <algorithm>
#include <array>
#include <cmath>

#include "hadronic/chain_fractions.hpp"
#include "hadronic/glauber.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/corinc.hpp"
#include "records/parevt.hpp"
#include "runtime/intrinsics.hpp"

namespace voran {

namespace {

constexpr double kTol = 5e-16;
// Valence draws of one call: acceptance is always possible (at least twice the cut-off is
// free), so this many rejections mean parameters outside the model's range.
constexpr long kMaxValenceDraws = 1000000;

} // namespace

void hdxfrc(int& nseaqq, double gam, double uno, double gamsea, double unosea, double xmtrmn,
            bool /*lsqgsm*/, double* xcutff, double xminim, double& xquark, double* xsea,
            double* xasea, double& xqbdiq, int inmax, int inmxct) {
  std::array<int, Corinc::mxsea + 1> iseact{};
  std::array<double, Corinc::mxsea + 1> xqqhlp{};
  auto cut = [&](int i) -> double& { return xcutff[i - 1]; };
  // Retry rules: with the cascade's Glauber stage pairs are dropped only every 200 attempts.
  const bool casc = parevt.ltesmu;
  const int nseam1 = casc ? 8 : 3;
  const int ixmrst = casc ? 0 : -1;
  const int nremmx = casc ? 200 : 10;
  const int nrerst = casc ? 1 : -1;
  const double gamm1 = gam - 1, unom1 = uno - 1;
  if (nseaqq > inmax) nseaqq = inmax;
  if (nseaqq > Corinc::mxsea) flabrt("HDXFRC", "TOO MANY SEA PAIRS");
  auto drop_pair = [&] {
    if (inmxct < 2 || nseaqq < 1) {
      nseaqq = std::max(nseaqq - 1, 0);
      return;
    }
    const int i = std::min(nseaqq, std::max(1, rt::nint(flrndm() * nseaqq + 0.5)));
    cut(iseact[i]) = 0;
    for (int j = i; j < nseaqq; ++j) iseact[j] = iseact[j + 1];
    --nseaqq;
  };
  // Cut-offs.
  int ivalct = 1;
  double xminmm = 0;
  if (inmxct == 1) {
    for (int i = 1; i <= nseaqq; ++i) iseact[i] = 1;
    const double xctsea = 2 * cut(1);
    xminmm = std::max(xminim, xctsea);
    if (nseaqq * xctsea >= 1 - xminmm)
      nseaqq = std::max(0, static_cast<int>(std::floor((1 - xminmm) / xctsea)));
  } else {
    if (inmxct != nseaqq + 1) flabrt("HDXFRC", "INMXFR !=NSEAQQ+1");
    ivalct = nseaqq + 1;
    double xctsea = 0;
    for (int i = 1; i <= nseaqq; ++i) {
      iseact[i] = i;
      xctsea += 2 * cut(i);
    }
    xminmm = std::max(xminim, 2 * cut(ivalct));
    while (xctsea >= 1 - xminmm && nseaqq > 1) {
      const int i = std::min(nseaqq, std::max(1, rt::nint(flrndm() * nseaqq + 0.5)));
      xctsea -= 2 * cut(iseact[i]);
      cut(iseact[i]) = 0;
      for (int j = i; j < nseaqq; ++j) iseact[j] = iseact[j + 1];
      --nseaqq;
    }
  }
  int ixmini = 0, nresam = 0;
  const double xmtrqx = xmtrmn, xmtrqy = xmtrmn;
  long draws = 0;
  for (;;) {
    // Attempt: a pair is dropped after too many.
    ++nresam;
    if (nresam > nremmx) {
      drop_pair();
      if (nrerst > 0) nresam = nrerst;
    }
    bool restart = false;
    for (;;) {
      if (++draws > kMaxValenceDraws) flabrt("HDXFRC", "VALENCE FRACTIONS REJECTED TOO OFTEN");
      double xavail = 1;
      const double c = cut(ivalct);
      if (nseaqq < 1) {
        nseaqq = 0;
        xquark = betrst(gam, uno, c, 1, xmtrqx);
        xqbdiq = 1 - xquark;
        return;
      }
      bool placed = true;
      for (int i = 1; i <= nseaqq; ++i) {
        const double x = betrst(gamsea, unosea, 2 * cut(iseact[i]), 1, xmtrmn);
        xqqhlp[i] = x;
        xavail -= x;
        if (xavail < xminmm) {
          placed = false;
          break;
        }
      }
      if (!placed) {
        ++ixmini;
        if (ixmini % nseam1 == 0) drop_pair();
        if (ixmrst >= 0) ixmini = ixmrst;
        restart = true;
        break;
      }
      // Valence partons.
      bool accept = false;
      if (std::fabs(unom1) < kTol) {
        xquark = betrst(gam, uno, c, 1, xmtrqx);
        if (xavail - xquark >= c) {
          xqbdiq = xavail - xquark;
          accept = true;
        }
      } else if (std::fabs(gamm1) < kTol) {
        const double y = betrst(uno, gam, c, 1, xmtrqy);
        if (xavail - y >= c) {
          xquark = xavail - y;
          xqbdiq = y;
          accept = true;
        }
      } else if (unom1 >= kTol) {
        xquark = betrst(gam, uno, c, 1, xmtrqx);
        const double r = xavail - xquark;
        if (r >= c) {
          const double freje = std::pow(r / (1 - xquark), unom1);
          if (flrndm() < freje) {
            xqbdiq = r;
            accept = true;
          }
        }
      } else if (gamm1 >= kTol) {
        const double y = betrst(uno, gam, c, 1, xmtrqy);
        const double r = xavail - y;
        if (r >= c) {
          const double freje = std::pow(r / (1 - y), gamm1);
          if (flrndm() < freje) {
            xquark = r;
            xqbdiq = y;
            accept = true;
          }
        }
      } else {
        const double progam = std::max(0.0, (std::pow(0.5, gam) - std::pow(c, gam)) / gam);
        const double prouno = std::max(0.0, (std::pow(0.5, uno) - std::pow(c, uno)) / uno);
        const double x = flrndm() * (progam + prouno);
        const double xavold = xavail;
        if (x < progam) {
          const double rnreje = x / progam;
          const double xq = betrst(gam, 1, c, 0.5, xmtrqx);
          const double r = xavail - xq;
          if (r >= c && std::pow(xavold / r, unom1) > rnreje) {
            xquark = xq;
            xqbdiq = r;
            accept = true;
          }
        } else {
          const double rnreje = (x - progam) / prouno;
          const double y = betrst(uno, 1, c, 0.5, xmtrqy);
          const double r = xavail - y;
          if (r >= c && std::pow(xavold / r, gamm1) > rnreje) {
            xquark = r;
            xqbdiq = y;
            accept = true;
          }
        }
      }
      if (!accept) continue;
      // Each pair into quark and antiquark.
      for (int i = 1; i <= nseaqq; ++i) {
        const double xcuhlp = cut(iseact[i]) / xqqhlp[i];
        if (xcuhlp >= 0.5) {
          restart = true;
          break;
        }
        double xmtrse = 0.5 * xmtrmn / xqqhlp[i];
        xmtrse = std::isnan(xmtrse) ? 1.0 / 3.0 : std::min(1.0 / 3.0, xmtrse);
        const double z = betrst(0.5, 0.5, xcuhlp, 1 - xcuhlp, xmtrse);
        xsea[i - 1] = z * xqqhlp[i];
        xasea[i - 1] = xqqhlp[i] - xsea[i - 1];
        if (flrndm() < 0.5) std::swap(xsea[i - 1], xasea[i - 1]);
      }
      if (restart) break;
      return;
    }
    (void)restart;
  }
}

} // namespace voran
