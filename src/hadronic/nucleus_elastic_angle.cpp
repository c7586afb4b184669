// Lab angle of hadron-nucleus elastic scattering: a two-exponential distribution in
// u = 1 - cos(theta), narrow for the coherent diffraction peak of the nucleus, broad for the
// nucleon-size part.
#include "hadronic/nucleus_elastic_angle.hpp"

#include <algorithm>
#include <cmath>

#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"

namespace voran {

namespace {

constexpr int kNodes = 6;
// Target mass nodes of the tables.
constexpr double atw[kNodes] = {9.01, 12.01, 26.98, 63.55, 118.69, 207.19};
// Narrow slope per unit plab^2, by family (rows) and target node (columns).
constexpr double ba[6][kNodes] = {
    {72, 72.3, 119.4, 201, 311, 454},     {69.3, 75.9, 128.7, 212, 315, 448},
    {65.2, 65.5, 107.3, 188.9, 286, 435}, {63.4, 63.1, 105, 183, 277, 397},
    {60, 59.5, 105.6, 179, 270, 416},     {65.6, 68.1, 98.8, 178, 266, 403},
};
// Square root of the narrow weight.
constexpr double xnn[6][kNodes] = {
    {256.6, 335.3, 755.1, 1656, 3005, 5123}, {240.5, 355, 1344, 1886, 2559, 5444},
    {181, 241, 506, 1104, 2112, 4071},       {167.1, 229.7, 480.8, 1144, 2068, 3391},
    {144, 181.5, 431, 914, 1723, 3368},      {139, 196, 403, 939, 1791, 3168},
};
// Broad weight per target node, its scale per family, and the broad slope per unit plab^2.
constexpr double xna[kNodes] = {3.5, 3.4, 4.5, 6.7, 8.2, 9.5};
constexpr double shp[6] = {40, 40, 25, 25, 20, 20};
constexpr double bp[6] = {12, 12, 10, 10, 10, 10};

// Draws of u beyond 2 are rejected; a slope so small that almost every draw falls beyond
// cannot come from physical momenta, and the bound turns it into a stop.
constexpr int kMaxDraws = 100000;

// Nucleon-like projectiles up to 20 GeV/c: the fit in A with its low-energy corrections.
NucleusElasticAngle nucleon_fit(double anuc, double plab, double ekin, double m) {
  NucleusElasticAngle a;
  const double a3 = std::cbrt(anuc);
  const double p2 = plab * plab;
  if (anuc <= 62) {
    a.c = 12.5 * std::pow(anuc, 1.63);
    a.e = 17.5 * a3;
    a.ds = 14.5 * a3 * a3 * p2;
  } else {
    a.c = 50 * a3 * anuc;
    a.e = 20 * std::pow(anuc, 0.4);
    a.ds = 60 * a3 * p2;
  }
  a.fs = 10 * p2;
  // Slow projectiles: slopes shrink with the velocity, and on heavy nuclei the Coulomb-nuclear
  // interference raises the broad part.
  const double beta = plab / (m + ekin);
  a.ds /= std::pow(beta, 0.4);
  double fscr = 1;
  if (a3 > 2.5) {
    fscr = 1 + 0.045 * (a3 - 2.5) / ekin;
    a.fs /= std::pow(beta, 0.15 * (a3 - 2.5) + 1.0 / 3.0);
  } else {
    a.fs /= std::cbrt(beta);
  }
  const double x = ekin / 1.5;
  const double weig = std::min(2.3 / a3, 1.0) * std::exp(-x * x);
  const double a2 = std::min(0.035 * std::pow(0.15 / ekin, 1.2), 1.0);
  a.fcor = (a2 * weig + (1 - weig) * (1 - a2)) * fscr;
  return a;
}

// Every other case: the tables, interpolated (or extrapolated) between two target nodes.
NucleusElasticAngle tabulated(int f, double anuc, double plab) {
  int k; // 0-based lower node of the pair
  if (anuc <= 8.5)
    k = 1; // light targets extrapolate from the 12.01 and 26.98 nodes
  else if (anuc <= 12.01)
    k = 0;
  else if (anuc <= 26.98)
    k = 1;
  else if (anuc <= 63.55)
    k = 2;
  else if (anuc <= 118.69)
    k = 3;
  else
    k = 4;
  const int kk = k + 1;
  const int r = f - 1;
  const double p2 = plab * plab;
  const double x = (anuc - atw[k]) / (atw[kk] - atw[k]);
  NucleusElasticAngle a;
  const double xnel = xnn[r][k] + x * (xnn[r][kk] - xnn[r][k]);
  a.c = xnel * xnel;
  const double y = std::log(ba[r][kk] / ba[r][k]) / std::log(atw[kk] / atw[k]);
  a.ds = ba[r][k] * std::pow(anuc / atw[k], y) * p2;
  a.fs = bp[r] * p2;
  a.e = (xna[k] + x * (xna[kk] - xna[k])) * shp[r] * shp[r];
  a.fcor = 1;
  return a;
}

// Integral of one component over u in [0, 2], up to a common factor 2: weight (1 -
// exp(-4 s)) / s, and its limit 1 / s once the truncation no longer matters.
double component_weight(double w, double s) {
  return s < 20 ? w * (1 - std::exp(-4 * s)) / s : w / s;
}

} // namespace

NucleusElasticAngle nucleus_elastic_angle(int f, double anuc, double plab, double ekin, double m) {
  if (f == 1 && plab <= 20) return nucleon_fit(anuc, plab, ekin, m);
  return tabulated(f, anuc, plab);
}

void draw_nucleus_elastic_angle(const NucleusElasticAngle& a, double& cost, double& sint) {
  const double dd = component_weight(a.c, a.ds);
  const double ff = component_weight(a.e, a.fs) * a.fcor;
  const double g = flrndm() * (ff + dd) > dd ? 2 * a.fs : 2 * a.ds;
  for (int n = 0; n < kMaxDraws; ++n) {
    const double r = flrndm();
    if (r <= 0) continue; // u would be infinite: beyond 2 like any other rejected draw
    const double v = std::log(r) / g;
    if (std::abs(v) <= 2) {
      cost = 1 + v;
      sint = std::sqrt(-(2 + v) * v);
      return;
    }
  }
  flabrt("NUCREL", "ELASTIC ANGLE NOT FOUND IN 100000 DRAWS");
}

} // namespace voran
