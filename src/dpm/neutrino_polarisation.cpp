// Polarisation of the charged lepton of a quasi-elastic event from the nucleon structure
// functions, the polarised leptonic decay of a tau at rest, and the fixed rotations the
// neutrino channels use to put the neutrino on the z axis and back.
#include <cmath>

#include "dpm/neutrino.hpp"
#include "nuclear/explod.hpp"
#include "records/dtchai.hpp"
#include "records/dtqvza.hpp"
#include "records/pyjets.hpp"
#include "records/qnmass.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

void dt_testrot(const double* pi, double* po, double phi, int mode) {
  const double c = std::cos(phi), s = std::sin(phi);
  const double x = pi[0], y = pi[1], z = pi[2];
  switch (mode) {
  case 1: po[0] = x, po[1] = c * y - s * z, po[2] = s * y + c * z; return;
  case 2: po[0] = y, po[1] = c * x - s * z, po[2] = s * x + c * z; return;
  case 3: po[0] = c * y + s * z, po[1] = x, po[2] = -s * y + c * z; return;
  case 4: po[0] = x, po[1] = c * y + s * z, po[2] = -s * y + c * z; return;
  default: rt::stop_error(" TESTROT: mode not supported!");
  }
}

void dt_lepdcyp(double ama, double aml, double pol, double& etl, double& pxl, double& pyl,
                double& pzl, double& etb, double& pxb, double& pyb, double& pzb, double& etn,
                double& pxn, double& pyn, double& pzn) {
  const double m = ama * ama, o = aml * aml;
  const double wmax = (m + o) * (m + o) / m * (m - o + std::sqrt(m * m + o * o - 3.0 * m * o));
  const double masses[3] = {aml, 0.0, 0.0};
  double et[3], px[3], py[3], pz[3];
  // The acceptance is about one in four; the bound only stops a broken sampler.
  for (int draw = 0; draw < 1000000; ++draw) {
    explod(3, masses, ama, et, px, py, pz);
    const double p3 = std::sqrt(px[2] * px[2] + py[2] * py[2] + pz[2] * pz[2]);
    const double cth3 = p3 > 0.0 ? pz[2] / p3 : 0.0;
    const double dot12 = et[0] * et[1] - px[0] * px[1] - py[0] * py[1] - pz[0] * pz[1];
    const double w = 16.0 * et[2] * ama * (1.0 - pol * cth3) * dot12;
    if (w > wmax) {
      if (dtqvza.lpri > 4) rt::write_l(dtqvza.lout, "Problems in LEPDCY", wmax, w);
      rt::stop_error(" LEPDCY: matrix-element weight above its bound");
    }
    if (w >= dt_rndm(0.0) * wmax) {
      etl = et[0], pxl = px[0], pyl = py[0], pzl = pz[0];
      etb = et[1], pxb = px[1], pyb = py[1], pzb = pz[1];
      etn = et[2], pxn = px[2], pyn = py[2], pzn = pz[2];
      return;
    }
  }
  rt::stop_error(" LEPDCY: no decay accepted in 1000000 trials");
}

void dt_prepola(double q2, int jtyp, double enu) {
  auto& k = pyjets.k;
  auto& p = pyjets.p;
  const double me = qnmass.emn, bm = 0.9396, bm2 = 0.88284816;
  const double eps = (jtyp == 3 || jtyp == 5) ? 1.0 : -1.0;
  const double gd = 1.0 / ((1.0 + q2 / 0.7055999999999999) * (1.0 + q2 / 0.7055999999999999));
  const double gm = 4.71 * gd;
  const double fa = -1.253 / ((1.0 + q2 / 1.0609) * (1.0 + q2 / 1.0609));
  const double x = q2 / (me * me), tau = x / 4.0;
  const double f1 = (gd + tau * gm) / (1.0 + tau), f2 = (gm - gd) / (1.0 + tau);
  const double fp = 2.0 * bm * fa / q2; // pion mass neglected
  const double f12 = f1 + f2;
  const double o1 = tau * (f12 * f12 + fa * fa) + fa * fa;
  const double o2 = fa * fa + f1 * f1 + tau * f2 * f2;
  const double o3 = 2.0 * fa * f12;
  const double o4 =
      (-f12 * f12 - (fa + 2.0 * fp) * (fa + 2.0 * fp) + (q2 / bm2 + 4.0) * fp * fp + o2) / 4.0;
  const double o5 = o2;
  const double w2m = 2.0 * me * me;
  const double w1 = w2m * o1, w2 = w2m * o2, w3 = w2m * o3, w4 = w2m * o4, w5 = w2m * o5;

  // Into the lepton rest frame; its velocity is kept to come back.
  pyjets.n = 5;
  const double vx = p(4, 1) / p(4, 4), vy = p(4, 2) / p(4, 4), vz = p(4, 3) / p(4, 4);
  pyrobo(1, 5, 0.0, 0.0, -vx, -vy, -vz);

  const double e = enu, ml = p(4, 5);
  const double qm2 = q2 + ml * ml, u = q2 / (2.0 * bm), t = 2.0 * bm * e;
  const double frac = w1 * qm2 + (2.0 * e * (e - u) - qm2 / 2.0) * w2 -
                      eps * (q2 * t - u * qm2) * w3 / (2.0 * bm2) +
                      ml * ml * (w4 * qm2 - t * w5) / (2.0 * 0.88284816);
  const double factk =
      2.0 * w1 - w2 - eps * (e / bm) * w3 + ((e - u) / bm) * w5 - ml * ml * w4 / 0.88284816;
  const double factp = (2.0 * e / bm) * w2 - qm2 * (eps * w3 + w5) / (2.0 * bm2);
  qnpol.pmodul = 0.0;
  for (int c = 1; c <= 3; ++c) {
    qnpol.polarx(c) = eps * ml * (factk * p(1, c) + factp * p(2, c)) / frac;
    qnpol.pmodul += qnpol.polarx(c) * qnpol.polarx(c);
  }

  if ((jtyp == 5 || jtyp == 6) && (qneuto.neudec == 1 || qneuto.neudec == 2)) {
    const double mdec = qneuto.neudec == 1 ? qnmass.eml(jtyp - 2) : qnmass.eml(jtyp - 4);
    double el, xl, yl, zl, eb, xb, yb, zb, en, xn, yn, zn;
    // The tau decays at the mass it was made with, so that its products carry its
    // four-momentum.
    dt_lepdcyp(ml, mdec, qnpol.polarx(3), el, xl, yl, zl, eb, xb, yb, zb, en, xn, yn, zn);
    pyjets.n += 3;
    k(4, 1) = 15;
    k(4, 4) = 6;
    k(4, 5) = 8;
    const int sgn = jtyp == 5 ? 1 : -1;
    const int lep = qneuto.neudec == 1 ? 13 : 11;
    const int codes[3] = {sgn * lep, sgn * 16, -sgn * (lep + 1)};
    const double four[3][4] = {{xl, yl, zl, el}, {xb, yb, zb, eb}, {xn, yn, zn, en}};
    const double mass[3] = {mdec, 0.0, 0.0};
    for (int i = 0; i < 3; ++i) {
      const int row = 6 + i;
      k(row, 1) = 1;
      k(row, 2) = codes[i];
      k(row, 3) = 4;
      k(row, 4) = 0;
      k(row, 5) = 0;
      for (int j = 0; j < 4; ++j) p(row, j + 1) = four[i][j];
      p(row, 5) = mass[i];
    }
  }
  // Back to the nucleon rest frame; the tau products stay in the tau rest frame.
  pyrobo(1, 5, 0.0, 0.0, vx, vy, vz);
}

} // namespace voran
