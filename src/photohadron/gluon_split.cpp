// Splitting of a gluon into a quark-antiquark pair: the momentum share from the g -> q qbar
// splitting function, the flavour from the sea-flavour choice bounded by the masses towards the
// two colour neighbours, and the orientation that lets each new parton close a colour line.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "photohadron/partons.hpp"
#include "photohadron/photohadron.hpp"
#include "records/podebg.hpp"
#include "records/poevt1.hpp"
#include "records/poevt2.hpp"
#include "records/poinou.hpp"
#include "records/poloop.hpp"
#include "records/pomdls.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {
// Smallest invariant mass squared (GeV^2) of a new parton with its colour neighbour.
constexpr double kCutM = 0.02;
} // namespace

double wkt_gluspl(double zmin) {
  const bool deb = poinou.lpri > 4;
  const int level = podebg.ideb(69);
  if (zmin >= 0.5) {
    if (deb && level > 2) rt::write(poinou.lo, "(1X,A,E12.4)", "WKT_GLUSPL: ZMIN>=0.5", zmin);
    return 0.0;
  }
  double zl = zmin;
  if (zmin <= 0.0) {
    if (deb && level > 2) rt::write(poinou.lo, "(1X,A,E12.4)", "WKT_GLUSPL: ZMIN<=0", zmin);
    zl = 1e-10;
  }
  const double zu = 1.0 - zl;
  // z^2 on [zl, zu] by inversion of its integral, then the mirror image with probability 1/2.
  const double xi = dt_rndm(0.0);
  double z = std::pow((1.0 - xi) * zl * zl * zl + xi * zu * zu * zu, 0.3333333333);
  if (dt_rndm(0.0) < 0.5) z = 1.0 - z;
  if (deb && level > 9) rt::write(poinou.lo, "(1X,A,2E12.4)", "WKT_GLUSPL: ZMIN,Z ", zmin, z);
  return z;
}

void wkt_glu2qu(int ig, int iq1, int iq2, int& irej) {
  const auto& e = poevt1;
  const auto& x = poevt2;
  const int lo = poinou.lo;
  const bool deb = poinou.lpri > 4;
  const int level = podebg.ideb(73);
  irej = 0;
  const auto dot2 = [&](int a, int b) {
    return 2.0 * (e.phep(4, a) * e.phep(4, b) - e.phep(1, a) * e.phep(1, b) -
                  e.phep(2, a) * e.phep(2, b) - e.phep(3, a) * e.phep(3, b));
  };
  const auto smass = [&](int a) {
    const double m = e.phep(5, a);
    return m < 0 ? -m * m : m * m;
  };
  const double cmass1 = dot2(ig, iq1);
  const double cmass2 = dot2(ig, iq2);
  const double s1 = smass(iq1), s2 = smass(iq2);
  double zmin = 0, zmin1 = 0, zmin2 = 0;
  const auto reject = [&] {
    irej = 1;
    poloop.ifail(33) += 1;
  };
  if (pomdls.iswmdl(9) == 1) {
    if (cmass1 < kCutM) {
      if (deb && level >= 5)
        rt::write(lo, "(1X,A,3I4,4E10.3)", "WKT_GLU2QU:REJECTION:IG,IQ1,IQ2,CMASS1", ig, iq1, iq2,
                  cmass1);
      reject();
      return;
    }
    if (cmass2 < kCutM) {
      if (deb && level >= 5)
        rt::write(lo, "(1X,A,3I4,4E10.3)", "WKT_GLU2QU:REJECTION:IG,IQ1,IQ2,CMASS2", ig, iq1, iq2,
                  cmass2);
      reject();
      return;
    }
    zmin1 = (kCutM - s1) / cmass1 + 1e-5;
    zmin2 = (kCutM - s2) / cmass2 + 1e-5;
    zmin = std::min(zmin1, zmin2);
    if (std::max(zmin1, zmin2) >= 0.45) {
      if (deb && level >= 5)
        rt::write(lo, "(1X,A,3I3,4E10.3)",
                  "WKT_GLU2QU:REJECTION:IG,IQ1,IQ2,ZMIN1,ZMIN2,P1*PG,P2*PG", ig, iq1, iq2, zmin1,
                  zmin2, cmass1, cmass2);
      reject();
      return;
    }
  } else {
    const double eg = e.phep(4, ig);
    zmin = eg > 0 ? std::min(0.5 / eg, 0.1) : 0.1;
  }
  const double z = wkt_gluspl(zmin);
  double zfrac = z;
  if (z < zmin1 || 1.0 - z < zmin2) zfrac = 1.0 - z;
  double p1[4], p2[4];
  for (int k = 0; k < 4; ++k) {
    p1[k] = zfrac * e.phep(k + 1, ig);
    p2[k] = (1.0 - zfrac) * e.phep(k + 1, ig);
  }
  // A spacelike neighbour can make the pair mass squared negative: no mass is then available.
  const double m1 = std::sqrt(std::max(0.0, zfrac * cmass1 + s1));
  const double m2 = std::sqrt(std::max(0.0, (1.0 - zfrac) * cmass2 + s2));
  int k = 0, kbar = 0;
  wkt_seafla(ig, k, kbar, std::min(m1, m2));
  const int id1 = e.idhep(iq1);
  const int ak = std::abs(k);
  if (std::abs(id1) > 6)
    k = id1 > 0 ? ak : -ak;
  else
    k = id1 > 0 ? -ak : ak;
  const int ca = x.icolor(1, ig), cb = x.icolor(2, ig);
  const int ic1 = k > 0 ? std::max(ca, cb) : std::min(ca, cb);
  const int ic2 = k > 0 ? std::min(ca, cb) : std::max(ca, cb);
  const int hist = x.iphist(1, ig);
  const auto add = [&](int code, double* p, int col) {
    int isth = -1, idpdg = code, idbam = 0, jm1 = ig, jm2 = 0, h1 = hist, h2 = 0, c1 = col, c2 = 0,
        ipos = 0;
    wkt_regpar(isth, idpdg, idbam, jm1, jm2, p[0], p[1], p[2], p[3], h1, h2, c1, c2, ipos, 1);
  };
  add(k, p1, ic1);
  add(-k, p2, ic2);
  if (deb && level >= 20) {
    rt::write(lo, "(1X,A,/1X,A,3I3,5E10.3)", "WKT_GLU2QU:", "   IG,IQ1,IQ2,ZMIN1,2,Z,P1*PG,P2*PG",
              ig, iq1, iq2, zmin1, zmin2, zfrac, m1, m2);
    rt::write(lo, "(1X,A,4I5)", "   flavours, colors  ", k, -k, ic1, ic2);
  }
}

} // namespace voran
