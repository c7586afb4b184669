#include "nuclear/residual_spins.hpp"

#include <cmath>

#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/isotop.hpp"

namespace voran {

namespace {

constexpr double kHbarc2 = 38937.9658456648;       // (hbar c)^2, MeV^2 fm^2
constexpr double kHalfHbarc2 = 19468.982922832405; // (hbar c)^2 / 2
constexpr int kMaxDraws = 1000000;                 // bound of the rejection loop of jsprnd

// Nuclear temperature (MeV) of level-density parameter a at excitation u.
double temperature(double a, double u) {
  if (!(a > 0.0) || !(u > 0.0)) return 0.0;
  double t;
  if (u > 6.0 / a) {
    const double den = std::sqrt(a / u) - 1.25 / u;
    t = den > 0.0 ? 1.0 / den : 0.0;
  } else {
    const double den = std::sqrt(a / 6.0) - 0.20833333333333334;
    t = den > 0.0 ? std::sqrt(a * u / 6.0) / den : 0.0;
  }
  return t;
}

// Level-density cost of rotation for doubled spin j above the ground state of doubled spin jg:
// the level density at U - E_rot over that at U, the Fermi-gas form held constant below the
// matching point S = 2.5.
double rotation_cost(double moment, double a, double u, int j, int jg) {
  if (!(a > 0.0) || !(u > 0.0)) return 1.0;
  double erot = moment > 0.0
                    ? kHalfHbarc2 / moment * (double(j) * (j + 2) - double(jg) * (jg + 2)) / 4.0
                    : 0.0;
  if (!(erot > 0.0)) erot = 0.0;
  if (erot > 0.999999999999999 * u) erot = 0.999999999999999 * u;
  const double srot = 2.0 * std::sqrt(a * (u - erot));
  const double sexc = 2.0 * std::sqrt(a * u);
  if (srot >= 2.5) return std::pow(sexc / srot, 2.5) * std::exp(srot - sexc);
  if (sexc < 2.5) return 1.0;
  return std::pow(sexc, 2.5) * std::exp(-sexc) * 1.2327817119062041;
}

} // namespace

void jspipr(int izres, int iares, int igrnd, int& jsgrnd, int& ipgrnd) {
  int col = igrnd;
  if (col < 0) {
    col = 0;
    exmsaz(iares, izres, true, col);
  }
  if (col >= 1 && iares >= 1 && iares <= isotopdim::namsmx && col <= isotopdim::nzgvax) {
    jsgrnd = isotop.jspnuc(iares, col);
    ipgrnd = isotop.jptnuc(iares, col);
  } else {
    jsgrnd = -1;
    ipgrnd = 0;
  }
  if (ipgrnd == 0) {
    const int in = iares - izres;
    if (izres % 2 == 0 && in % 2 == 0)
      ipgrnd = 1;
    else
      ipgrnd = flrndm() < 0.5 ? -1 : 1;
  }
  if (jsgrnd < 0) jsgrnd = iares % 2;
}

int jsprnd(int iares, int /*izres*/, double asmall, double amresd, double excres, int jsgrnd,
           int /*ipgrnd*/) {
  const double r = 1.18 * std::cbrt(static_cast<double>(iares));
  const double moment = 0.4 * amresd * r * r;
  const double sig2 = moment * temperature(asmall, excres) / kHbarc2;
  const int j0 = iares % 2;
  double d = flrndm();
  double f = 0.0;
  for (int draw = 0; draw < kMaxDraws; ++draw) {
    // A rejected number, rescaled, is uniform again and serves the next candidate.
    const double v = 1.0 - (d - f) / (1.0 - f);
    const double x = (sig2 > 0.0 && v > 0.0) ? std::sqrt(-2.0 * sig2 * std::log(v)) : 0.0;
    const int jj = 2 * static_cast<int>(std::floor(x)) + j0;
    f = rotation_cost(moment, asmall, excres, jj, jsgrnd);
    if (!(f <= 1.0)) f = 1.0;
    d = flrndm();
    if (d < f) return jj;
  }
  flabrt("JSPRND", "NO SPIN ACCEPTED");
}

int jspcho(double rgbdin, double asmall, double excres, int jspmin, int jspmax, int jsgrnd) {
  const double sig2 = rgbdin * temperature(asmall, excres) / kHbarc2;
  // Probability of spin J in the spin cut-off distribution, exp(-J^2/2s2) - exp(-(J+1)^2/2s2).
  auto weight = [&](int jj) {
    const double fj = 0.5 * jj;
    double w;
    if (sig2 > 0.0)
      w = std::exp(-fj * fj / (2.0 * sig2)) - std::exp(-(fj + 1.0) * (fj + 1.0) / (2.0 * sig2));
    else
      w = jj <= 0 ? 1.0 : 0.0;
    return rotation_cost(rgbdin, asmall, excres, jj, jsgrnd) * w;
  };
  double total = 0.0;
  for (int jj = jspmin; jj <= jspmax; jj += 2) total += weight(jj);
  if (total > 0.0) {
    const double x = flrndm() * total;
    double c = 0.0;
    for (int jj = jspmin; jj <= jspmax; jj += 2) {
      c += weight(jj);
      if (x < c) return jj;
    }
  }
  flabrt("JSPCHO", "STOP: NO J VALUE SELECTED");
}

int jspslc(int jjsmin, int jjsmax) {
  if ((jjsmin + jjsmax) % 2 != 0) flabrt("JSPSLC", "JJSMIN/JJSMAX INCONSISTENCY");
  double total = 0.0;
  for (int jj = jjsmin; jj <= jjsmax; jj += 2) total += jj + 1;
  if (total > 0.0) {
    const double x = flrndm() * total;
    double c = 0.0;
    for (int jj = jjsmin; jj <= jjsmax; jj += 2) {
      c += jj + 1;
      if (c > x) return jj;
    }
  }
  flabrt("JSPSLC", "NO 2*J SELECTED");
}

} // namespace voran
