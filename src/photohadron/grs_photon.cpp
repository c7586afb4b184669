// GRS leading-order parton densities of a virtual photon (Glueck, Reya, Stratmann, Phys. Rev.
// D 51 (1995) 3220): a point-like part with coefficients depending on the virtuality
// through two logarithms, and a hadronic part damped by the virtuality.  Results are x f
// divided by the electromagnetic coupling.  The coefficients are the generated tables of
// src/photohadron/pdf_tables.cpp.
#include <cmath>

#include "photohadron/densities.hpp"
#include "photohadron/pdf_tables.hpp"
#include "records/poinou.hpp"
#include "runtime/io.hpp"

namespace voran {

double wkt_grsf1(double x, double s, double alp, double bet, double a, double b, double ga,
                 double gb, double gc, double gd, double ge, double gep) {
  const double lx = std::log(1.0 / x);
  return (std::pow(x, a) * (ga + gb * std::sqrt(x) + gc * std::pow(x, b)) +
          std::pow(s, alp) * std::exp(-ge + std::sqrt(gep * std::pow(s, bet) * lx))) *
         std::pow(1.0 - x, gd);
}

double wkt_grsf2(double x, double s, double alp, double bet, double a, double b, double ga,
                 double gb, double gc, double gd, double ge, double gep) {
  const double lx = std::log(1.0 / x);
  return (s * std::pow(x, a) * (ga + gb * std::sqrt(x) + gc * std::pow(x, b)) +
          std::pow(s, alp) * std::exp(-ge + std::sqrt(gep * std::pow(s, bet) * lx))) *
         std::pow(1.0 - x, gd);
}

namespace {
// The ten coefficients of a part at s with the virtuality logarithms lp1, lp2: each a sum of
// terms (c0 + c1 lp1 + c2 lp2) t with t = 1, sqrt(s), s or s^2.
void coefficients(const pdf_tables::GrsPart& part, double s, double lp1, double lp2, double* c) {
  const double pw[4] = {1.0, std::sqrt(s), s, s * s};
  for (int k = 0; k < 10; ++k) {
    c[k] = 0.0;
    for (int j = 0; j < part.nterm[k]; ++j) {
      const auto& t = part.t[k][j];
      c[k] += (t.c[0] + t.c[1] * lp1 + t.c[2] * lp2) * pw[t.pw];
    }
  }
}

double shape(bool second, double x, double s, const double* c) {
  return second ? wkt_grsf2(x, s, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9])
                : wkt_grsf1(x, s, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9]);
}
} // namespace

void wkt_grscalc(double x, double q2, double p2, double& ugam, double& dgam, double& sgam,
                 double& ggam) {
  const double mu2 = pdf_tables::grs_mu2, lam2 = pdf_tables::grs_lam * pdf_tables::grs_lam;
  double s, lp1 = 0.0, lp2 = 0.0;
  if (p2 <= mu2) {
    s = std::log(std::log(q2 / lam2) / std::log(mu2 / lam2));
  } else {
    s = std::log(std::log(q2 / lam2) / std::log(p2 / lam2));
    const double l4 = std::log(p2 / mu2);
    lp1 = l4 * l4;
    lp2 = std::log(l4 + p2 / mu2);
  }
  double c[10];
  const auto& part = pdf_tables::grs_part;
  coefficients(part[0], s, lp1, lp2, c);
  const double upart1 = shape(true, x, s, c);
  coefficients(part[1], s, lp1, lp2, c);
  const double dspart1 = shape(true, x, s, c);
  coefficients(part[2], s, lp1, lp2, c);
  const double gpart1 = shape(true, x, s, c);
  const double sh = std::log(std::log(q2 / lam2) / std::log(mu2 / lam2));
  const double damp = 1.0 / ((1.0 + p2 / 0.59) * (1.0 + p2 / 0.59));
  coefficients(part[3], sh, 0.0, 0.0, c);
  const double udpart2 = damp * shape(false, x, sh, c);
  coefficients(part[4], sh, 0.0, 0.0, c);
  const double spart2 = damp * shape(true, x, sh, c);
  coefficients(part[5], sh, 0.0, 0.0, c);
  const double gpart2 = damp * shape(false, x, sh, c);
  ugam = upart1 + udpart2;
  dgam = dspart1 + udpart2;
  sgam = dspart1 + spart2;
  ggam = gpart1 + gpart2;
}

void wkt_dorglv(double x, double q2, double p2, double& ugam, double& dgam, double& sgam,
                double& ggam) {
  if (x < 1.0e-4 || q2 < 0.6 || q2 > 5.0e4 || q2 < 5.0 * p2) {
    // Outside the fit's range the densities are zero.
    ugam = dgam = sgam = ggam = 0.0;
    if (poinou.lpri > 4) {
      rt::write(poinou.lo, "(A)", " GRS PDF parametrization: x/q2/p2 limits exceeded");
      rt::write(poinou.lo, "(A,3E12.3)", " current X, Q2, P2:", x, q2, p2);
    }
    return;
  }
  wkt_grscalc(x, q2, p2, ugam, dgam, sgam, ggam);
}

} // namespace voran
