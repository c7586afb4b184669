// Density profiles of a tabulated nucleus and the services built on them.
#include "nuclear/density_setup.hpp"

#include <cmath>

#include "numerics/flabrt.hpp"
#include "numerics/special_functions.hpp"
#include "records/ncdnvp.hpp"

namespace voran {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kFourPiThird = 4.1887902047863905;

// One symmetrised-Fermi profile of kind k, flavour f holding n nucleons, with its derived radii
// and central density; p is the fraction of the central density at the outer radius rhrdsf.
void fermi_profile(int k, int f, double n, double c, double a, double p) {
  auto& d = ncdnvp;
  const double x = kPi * a / c;
  const double rho0 = n / (kFourPiThird * c * c * c * (1 + x * x));
  d.rhcpsf(k, f) = c;
  d.rhapsf(k, f) = a;
  d.rh0psf(k, f) = rho0;
  d.rhcesf(k, f) = rho0 * std::tanh(0.5 * c / a); // rho0 sinh(c/a)/(1 + cosh(c/a))
  const double msr = (3 * c * c + 7 * kPi * kPi * a * a) / 5;
  d.rrmssf(k, f) = std::sqrt(msr);
  d.rreqsf(k, f) = std::sqrt(5 * msr / 3); // sharp sphere of the same mean-square radius
  const double ch = std::cosh(c / a);
  d.rhrdsf(k, f) = a * acosh((1 + ch) / p - ch);
}

} // namespace

// Minimal version: every flavour of both kinds is a symmetrised-Fermi profile with one
// half-density radius.  The charge distribution (flavour 1) takes the diffuseness of the skin,
// skindp/ln 81, and the rms radius of the fit 0.82 A^(1/3) + 0.58 fm to the measured charge
// radii (the deuteron, far off any such law, its measured 2.12799 fm); the point-nucleon
// distribution (flavours 5 to 8) is that charge distribution unfolded from the proton's size rmsprt
// (the diffuseness lowered so that the mean-square radius drops by rmsprt^2); flavours 2 to 4 are
// the point distribution folded with the sizes folrms(2..4).  Neutrons take the proton shapes
// normalised to N; the shell-model form, the neutron-width factors fpnblc, dpnblc and the listing
// are not used.
void setrho(const rt::FArray<int, rt::Dim{1, 2}>& jnz, bool /*lpnrho*/, bool /*lshmdl*/,
            bool /*lrhfl2*/, bool /*lrhfl3*/, int /*irhfl1*/, double skindp, double /*fpnblc*/,
            double /*dpnblc*/, const rt::FArray<double, rt::Dim{1, 4}>& folrms, double rmsprt,
            double vpsfa2, double /*vpsfpi*/, int /*lout*/) {
  auto& d = ncdnvp;
  d.lshmdu = false;
  const double a = jnz(1) + jnz(2);
  if (!(a >= 1) || !(skindp > 0) || !(vpsfa2 > 0 && vpsfa2 < 1)) {
    flabrt("SETRHO", "STOP:SETRHO-INVALID-NUCLEUS-SKIN-OR-FRACTION");
  }
  const double rms = a == 2 ? 2.12799 : 0.82 * std::cbrt(a) + 0.58;
  const double a1 = skindp / 4.394449154672439;
  const double csq = (5 * rms * rms - 7 * kPi * kPi * a1 * a1) / 3;
  if (!(csq > 0)) flabrt("SETRHO", "STOP:SETRHO-SKIN-TOO-LARGE-FOR-THE-RADIUS");
  const double c = std::sqrt(csq);
  // Mean-square radius (3c^2 + 7 pi^2 a^2)/5: a size s^2 moves a^2 by 5 s^2/(7 pi^2).
  const double per = 5 / (7 * kPi * kPi);
  const double a5sq = a1 * a1 - per * rmsprt * rmsprt;
  const double a5 = std::sqrt(std::max(a5sq, 0.0625 * a1 * a1));
  for (int k = 1; k <= 2; ++k) {
    const double n = jnz(k);
    fermi_profile(k, 1, n, c, a1, vpsfa2);
    for (int f = 2; f <= 4; ++f) {
      fermi_profile(k, f, n, c, std::sqrt(a5 * a5 + per * folrms(f) * folrms(f)), vpsfa2);
    }
    for (int f = 5; f <= 8; ++f) fermi_profile(k, f, n, c, a5, vpsfa2);
    d.sshlnc(k) = 0;
    d.pshlnc(k) = 0;
  }
}

} // namespace voran
