// Mass-shell correction of a pair and the wrapping of a sub-collision's incoming pair.
#include "photohadron/mass_shell.hpp"

#include <cmath>

#include "photohadron/cross_sections.hpp"
#include "photohadron/photohadron.hpp"
#include "records/podebg.hpp"
#include "records/poevt1.hpp"
#include "records/poevt2.hpp"
#include "records/pohdfl.hpp"
#include "records/poinou.hpp"
#include "records/poloop.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

// Direction (polar cosine and sine, azimuth cosine and sine) of a momentum; the azimuth only
// when the transverse part is resolvable.
void direction(double px, double py, double pz, double& cod, double& sid, double& cof,
               double& sif) {
  // The polar angle of however short a vector (a pair moving with one velocity leaves only
  // rounding in its rest frame) keeps a rotation by these angles length-preserving; a vector
  // at rest takes the z axis.
  const double p = std::sqrt(px * px + py * py + pz * pz);
  const double pt = std::sqrt(px * px + py * py);
  cod = p > 0.0 ? pz / p : 1.0;
  sid = p > 0.0 ? pt / p : 0.0;
  cof = 1.0;
  sif = 0.0;
  if (pt > 1e-5) {
    cof = px / pt;
    sif = py / pt;
  }
}

void print4(const char* title, const double* a, const double* b) {
  const int lo = poinou.lo;
  rt::write(lo, "(1X,A)", title);
  rt::write(lo, "(5X,4E12.4)", a[0], a[1], a[2], a[3]);
  rt::write(lo, "(5X,4E12.4)", b[0], b[1], b[2], b[3]);
}

struct Wrap {
  int jm1s = 0, jm2s = 0, nheps = 0;
  double ecmd = 0.0;
  double gambed[4] = {0, 0, 0, 1};
  double codd = 1, sidd = 0, cofd = 1, sifd = 0;
};
Wrap wrap;

} // namespace

void wkt_mshell(const double* pa1, const double* pa2, double xm1, double xm2, double* p1,
                double* p2, int& irej) {
  const int lo = poinou.lo;
  const bool talk = poinou.lpri > 4;
  const int deb = podebg.ideb(40);
  irej = 0;
  if (deb >= 10 && talk) {
    print4("WKT_MSHELL: input momenta:", pa1, pa2);
    rt::write(lo, "(1X,A,2E12.4)", "new masses:", xm1, xm2);
  }
  const double px = pa1[0] + pa2[0], py = pa1[1] + pa2[1], pz = pa1[2] + pa2[2],
               ee = pa1[3] + pa2[3];
  const double xms2 = ee * ee - px * px - py * py - pz * pz;
  if (xm1 > 10000.0 || xm2 > 10000.0) {
    if (talk) rt::write(lo, "(1X,A,2E12.4)", "WKT_MSHELL: masses too large", xm1, xm2);
    wkt_fatal("WKT_MSHELL: masses too large");
  }
  if (xms2 < (xm1 + xm2) * (xm1 + xm2)) {
    poloop.ifail(37) += 1;
    irej = 1;
    if (deb >= 3 && talk) {
      rt::write(lo, "(1X,A,I10)", "WKT_MSHELL:reject: too small string mass (KEVENT)",
                podebg.kevent);
      rt::write(lo, "(1X,A,3E12.4)",
                "two-part.mass, part.masses:", std::copysign(std::sqrt(std::abs(xms2)), xms2), xm1,
                xm2);
      rt::write(lo, "(1X,A,4E12.4)", "PX,PY,PZ,EE:", px, py, pz, ee);
      rt::write(lo, "(1X,A,I3)", "WKT_MSHELL: inconsistent transformation (IDEV)", 5);
    }
    return;
  }
  const double xms = std::sqrt(xms2);
  const double gam = ee / xms, bgx = px / xms, bgy = py / xms, bgz = pz / xms;
  double p, sx, sy, sz, se;
  wkt_altra(gam, -bgx, -bgy, -bgz, pa1[0], pa1[1], pa1[2], pa1[3], p, sx, sy, sz, se);
  double cod, sid, cof, sif;
  direction(sx, sy, sz, cod, sid, cof, sif);
  const double pcmp = wkt_xlam(xms2, xm1 * xm1, xm2 * xm2) / (2.0 * xms);
  const double ee1 = std::sqrt(pcmp * pcmp + xm1 * xm1), ee2 = xms - ee1;
  double kx, ky, kz;
  wkt_trans(0.0, 0.0, pcmp, cod, sid, cof, sif, kx, ky, kz);
  wkt_altra(gam, bgx, bgy, bgz, kx, ky, kz, ee1, p, p1[0], p1[1], p1[2], p1[3]);
  wkt_altra(gam, bgx, bgy, bgz, -kx, -ky, -kz, ee2, p, p2[0], p2[1], p2[2], p2[3]);

  const double tol = 1e-4 * xms;
  const double sum[4] = {px, py, pz, ee};
  int idev = 0;
  for (int k = 0; k < 4 && idev == 0; ++k)
    if (std::abs(sum[k] - p1[k] - p2[k]) > tol) idev = k + 1;
  if (idev != 0 && talk) {
    rt::write(lo, "(1X,A,I3)", "WKT_MSHELL: inconsistent transformation (IDEV)", idev);
    print4("WKT_MSHELL: input momenta:", pa1, pa2);
    rt::write(lo, "(1X,A,3E12.4)", "ava.mass,masses:", xms, xm1, xm2);
    print4("WKT_MSHELL: output momenta:", p1, p2);
  } else if (idev == 0 && deb >= 10 && talk) {
    print4("WKT_MSHELL: output momenta:", p1, p2);
  }
}

void wkt_dfwrap(int mode, int& jm1, int& jm2) {
  auto& e = poevt1;
  auto& x = poevt2;
  auto& w = wrap;
  if (mode == 1) {
    w.jm1s = jm1;
    w.jm2s = jm2;
    w.nheps = e.nhep;
    const double xm1 = e.phep(5, jm1), xm2 = e.phep(5, jm2);
    double s[4];
    for (int k = 0; k < 4; ++k) s[k] = e.phep(k + 1, jm1) + e.phep(k + 1, jm2);
    const double m2 = (s[3] + s[2]) * (s[3] - s[2]) - s[0] * s[0] - s[1] * s[1];
    if (!(m2 > 0.0)) wkt_fatal("WKT_DFWRAP: incoming pair without positive mass");
    w.ecmd = std::sqrt(m2);
    for (int k = 0; k < 4; ++k) w.gambed[k] = s[k] / w.ecmd;
    double p, sx, sy, sz, se;
    wkt_altra(w.gambed[3], -w.gambed[0], -w.gambed[1], -w.gambed[2], e.phep(1, jm1), e.phep(2, jm1),
              e.phep(3, jm1), e.phep(4, jm1), p, sx, sy, sz, se);
    direction(sx, sy, sz, w.codd, w.sidd, w.cofd, w.sifd);
    const double h = 0.5 * w.ecmd;
    const double p1[4] = {0.0, 0.0, pohdfl.xpsub * h, pohdfl.xpsub * h};
    const double p2[4] = {0.0, 0.0, -pohdfl.xtsub * h, pohdfl.xtsub * h};
    // A sub-collision too light for the two masses keeps the collinear momenta: the generator
    // run on the copies then fails and the caller drops them.
    double p3[4] = {p1[0], p1[1], p1[2], p1[3]}, p4[4] = {p2[0], p2[1], p2[2], p2[3]};
    int irej = 0;
    wkt_mshell(p1, p2, xm1, xm2, p3, p4, irej);
    const int src[2] = {jm1, jm2};
    const double* mom[2] = {p3, p4};
    int pos[2] = {0, 0};
    for (int c = 0; c < 2; ++c) {
      const int j = src[c];
      int isth = 1, idpdg = e.idhep(j), idbam = x.impart(j);
      int m1 = src[c], m2 = src[1 - c];
      int h1 = x.iphist(1, j), h2 = x.iphist(2, j), c1 = x.icolor(1, j), c2 = x.icolor(2, j);
      double q1 = mom[c][0], q2 = mom[c][1], q3 = mom[c][2], q4 = mom[c][3];
      int ipos = 0;
      wkt_regpar(isth, idpdg, idbam, m1, m2, q1, q2, q3, q4, h1, h2, c1, c2, ipos, 1);
      pos[c] = e.nhep;
    }
    jm1 = pos[0];
    jm2 = pos[1];
  } else if (mode == 2) {
    wkt_ltrhep(jm1, e.nhep, w.codd, w.sidd, w.cofd, w.sifd, w.gambed[3], w.gambed[0], w.gambed[1],
               w.gambed[2]);
    jm1 = w.jm1s;
    jm2 = w.jm2s;
  } else if (mode == -2) {
    e.nhep = w.nheps;
    jm1 = w.jm1s;
    jm2 = w.jm2s;
  } else if (poinou.lpri > 4) {
    rt::write(poinou.lo, "(1X,A,I4)", "WKT_DFWRAP: invalid MODE parameter:", mode);
  }
}

} // namespace voran
