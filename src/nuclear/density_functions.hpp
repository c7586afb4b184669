// Radial density and potential shapes of the nucleus being tabulated for the intranuclear
// cascade.  The density set (jrhodn, jrhofl), nucleon kind (jnrhvp) and potential set (jbouvp)
// come from ncdnvp, the slot from currpt.  r in fm, densities in fm^-3.  The functions taking a
// reference are handed by name to the Gauss integrator and the root finders; integrands carry
// the factor 1e5 that their callers remove.
#pragma once
#include <cmath>
#include <string_view>

namespace voran {

// The density of kind k in set f with its parameters taken (and checked) once: frhopn(r, k) is
// DensityShape::of(k, jrhodn)(r), and an integral of one shape at many radii reads the sets
// once instead of at every abscissa.  The terms are grouped as in the formulas of frhopn, so
// both give the same value.
struct DensityShape {
  bool oscillator = false, has_p = false;        // the shell form (lshmdu), with a filled p shell
  double num = 0, ch = 0, a = 0;                 // rho0 sinh(c/a) / (cosh(c/a) + cosh(r/a))
  double cs = 0, bs2 = 0, ds = 0;                // s shell: cs exp(-r^2/bs^2) / ds
  double cp = 0, q = 0, ap = 0, bp2 = 0, dp = 0; // p shell: cp (q + x^2) exp(-r^2/bp^2) / dp
  static DensityShape of(int k, int f);
  double operator()(double r) const {
    if (!oscillator) return num / (ch + std::cosh(r / a));
    double rho = cs * std::exp(-r * r / bs2) / ds;
    if (has_p) {
      const double x = ap * r / bp2;
      rho += cp * (q + x * x) * std::exp(-r * r / bp2) / dp;
    }
    return rho;
  }
};

// The density of kind k in set f with its first radial derivative and its radial Laplacian,
// the parameters taken (and checked) once and each exponential or hyperbolic function of r
// evaluated once: at(r) holds frhopn(r, k), frhppn(r, k) and flappn(r, k) of set f, their
// terms grouped as in those functions.
struct DensityTerms {
  struct Values {
    double rho, d1, lap;
  };
  DensityShape shape;
  double rho0 = 0, sh = 0, ch = 0, a = 0;                         // symmetrised Fermi
  double bs = 0, bs2 = 0, s = 0, bp = 0, bp2 = 0, ap2 = 0, p = 0; // shell form
  static DensityTerms of(int k, int f);
  Values at(double r) const;
};

// Density of kind k (1 proton, 2 neutron) at r in set jrhodn: symmetrised Fermi, or the
// harmonic-oscillator shell form when lshmdu is set.
double frhopn(double r, int k);
// Its first and second radial derivatives.
double frhppn(double r, int k);
double frhspn(double r, int j);
// Protons plus neutrons.
double frhosf(double r);
// Radial Laplacian of the density of kind j: rho'' + 2 rho'/r, with its limit at the centre.
double flappn(double r, int j);
// 1e5 r rho(r, jnrhvp): twice its integral is the second radial moment of a unit-central shape.
double frhrpn(double& r);
// 4 pi 1e5 r^2 rho(r, jnrhvp) fparff(r, R_k) and 4 pi 1e5 r rho(r, jnrhvp) frvyuk(r, R_k), with
// R_k^2 the difference of the mean-square radii of sets jrhodn and jrhofl: integrated from 0 they
// give the central density of set jrhodn folded with an exponential or a Yukawa kernel.
double frhflr(double& r);
double frhfly(double& r);
// flgaus(frrhpn, xa, xb, eps, 2, 0) and flgaus(frhflr, xa, xb, eps, 2, 0) for the current kind
// jnrhvp and set jrhodn: the same values.  The integrals of frrhpn are kept, keyed by the
// exact parameters of the shape and the exact limits and tolerance: the proton and neutron
// densities of a nucleus with as many of each are the same shape, whose radii, shells and
// totals the tabulation would otherwise integrate twice.
double integral_frrhpn(double xa, double xb, double eps);
// flgaus(frhrpn, xa, xb, eps, 2, 0) for the current kind jnrhvp and set jrhodn, the shape taken
// once: the same value.
double integral_frhrpn(double xa, double xb, double eps);
double integral_frhflr(double xa, double xb, double eps);
// Switches the store of the integrals of frrhpn on or off (on at the start); either way it is
// emptied.  Off, every integral is computed.
void keep_density_integrals(bool on);
// Normalised exponential exp(-r/b)/(8 pi b^3), b = rms/sqrt(12), of mean-square radius rms^2.
double fparff(double r, double rms);
// Yukawa kernel exp(-r/r0)/(4 pi r0^2) (times 1/r), r0 = rms/sqrt(6), of mean-square radius rms^2.
double frvyuk(double r, double rms);
// Density of the nucleus in slot iptcur with each kind cut off at its radius rdttnc.
double frhonc(double r);
// Symmetrised Woods-Saxon shape of the folded potential of kind j in potential set jbouvp.
double fscsws(double r, int j);
// (1 - exp(-x))/x, by its series near 0.
double fsatpn(double x);
// 4 pi 1e5 r^4 times the unbound (fvqesf) or bound (fvqpsf) potential of kind ipwell.
double fvqesf(double& r);
double fvqpsf(double& r);

// Stops the run: routine needs a folding kernel, but the two density sets of kind jnrhvp have
// the same mean-square radius (names the nucleus of resnuc).
[[noreturn]] void zero_kernel_stop(std::string_view routine);

} // namespace voran
