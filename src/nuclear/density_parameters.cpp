// Proton and neutron density sets of a tabulated nucleus: symmetrised-Fermi fits of the charge
// and point distributions (fixed radius or droplet-model radii), the harmonic-oscillator sets of
// light nuclei, and the sets folded with projectile sizes and with the pion range.
#include "nuclear/density_parameters.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "nuclear/density_fits.hpp"
#include "nuclear/density_functions.hpp"
#include "nuclear/density_setup.hpp"
#include "nuclear/droplet_shell.hpp"
#include "nuclear/isotope_stages_density.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/quadrature.hpp"
#include "numerics/root_finders.hpp"
#include "numerics/special_functions.hpp"
#include "records/cmpisg.hpp"
#include "records/ncdnvp.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kPi2 = kPi * kPi;
constexpr double kFourPiThird = 4.1887902047863905;
constexpr double kLn1e30 = 69.07755278982137;
constexpr double kLn1e15 = 34.538776394910684;
constexpr double kTiny = 5e-16;
// Surface width b of a density whose 90 % to 10 % fall takes the skin t: b = (pi/sqrt 3) t/(4 ln
// 3).
constexpr double kPiOverSqrt3 = 1.8137993642342178;
constexpr double kLn3 = 1.0986122886681098;
// Mean-square radius of the pion interaction range: per unit of 0.22 A^(1/3) - 0.277, and the
// constant of the saturated rule.
constexpr double kPionRange = 2.0446316869179166;
constexpr double kPionRangeFixed = 12.267790121507499;

using Folrms = rt::FArray<double, rt::Dim{1, 4}>;

float sp(double x) { return static_cast<float>(x); }
void blank(int lout) { rt::write(lout, "(A)", ""); }

double root(RealFunction f, double a, double b, double eps) {
  double x = 0, resid = 0;
  dzerof(a, b, x, resid, eps, 10000, f);
  return x;
}

// sinh g and cosh g from e^g; beyond ln 1e30 both are 1e30.
struct Hyper {
  double sh, ch;
};
Hyper hyper(double g) {
  if (g > kLn1e30) return {1e30, 1e30};
  const double e = std::exp(g);
  return {0.5 * (e - 1 / e), 0.5 * (e + 1 / e)};
}

// Half-value radius of the unit-central shape of equivalent sharp radius r and parameter g.
double half_radius(double r, double g, const Hyper& h) {
  return r * std::cbrt(h.sh / (1 + h.ch) / (1 + kPi2 / (g * g)));
}

// Central radius C of a shape of factor rho0 and diffuseness a.
double central_radius(const Hyper& h, double rho0, double a) {
  return std::log((h.sh + 1 + h.ch) / (1 + h.ch - h.sh)) * rho0 * a;
}

// Stores set s of kind k at unit central density for the parameter g and sharp radius of the set.
void unit_shape(int k, int s, double g, const Hyper& h) {
  auto& d = ncdnvp;
  const double c = half_radius(d.rreqsf(k, s), g, h);
  d.rhapsf(k, s) = c / g;
  d.rhcpsf(k, s) = c;
  d.rhcesf(k, s) = 1;
  d.rh0psf(k, s) = (1 + h.ch) / h.sh;
}

double msr(double c, double a) {
  const double q = kPi * a / c;
  return 0.6 * c * c * (1 + (7.0 / 3.0) * q * q);
}
double volume(double rho0, double c, double a) {
  const double q = kPi * a / c;
  return kFourPiThird * rho0 * c * c * c * (1 + q * q);
}

void warn_count(int lerr, int nk, double aitest) {
  if (std::abs(nk - aitest) > 1e-9 * nk)
    rt::write_l(lerr, " **** JNZ, AITEST", nk, aitest, " ****");
}
void warn_msr(int lerr, double got, double want) {
  if (std::abs(want - got) > 1e-9 * want) {
    rt::write_l(lerr, " **** RRMSSF, RRMSTS", got, want, " ****");
  }
}

// Renormalises set s of kind k to nk nucleons after the check of its volume integral aitest.
void renormalise(int k, int s, int nk, double aitest) {
  auto& d = ncdnvp;
  d.rhcesf(k, s) *= nk / aitest;
  d.rh0psf(k, s) *= nk / aitest;
  d.rreqsf(k, s) = std::cbrt(nk / kFourPiThird / d.rhcesf(k, s));
}

// Radius at which the symmetrised-Fermi set s of kind k falls to the fraction f of its centre.
// A fraction outside (0, 1) has no such radius: acosh is then handed an argument below 1, which
// stops the run (at exactly 1 the rounding of the argument would decide).
void fraction_radius(int k, int s, double a, const Hyper& h, double f) {
  const double x = f > 0 && f < 1 ? (1 + h.ch) / f - h.ch : std::nextafter(1.0, 0.0);
  ncdnvp.rhrdsf(k, s) = a * acosh(x);
  ncdnvp.rhfrsf(k, s) = f;
}

const char* kind_label(int k) { return k == 1 ? "  Protons: " : "  Neutrons: "; }

void print_sf(int lout, double a, double c, double rho0) {
  rt::write_l(lout, "      a_sf:", sp(a), "    c_sf:", sp(c), " rhof_sf:", sp(rho0));
}

void print_pion(int lout, int k, double mpi) {
  const auto& d = ncdnvp;
  blank(lout);
  rt::write_l(lout, " *** R_rms_rho_nuc:", sp(std::sqrt(d.rrmssf(k, 1))));
  rt::write_l(lout, " *** R_rms_rho_pot:", sp(std::sqrt(d.rrmssf(k, 6))));
  rt::write_l(lout, " *** R_rms_pio_int:", sp(std::sqrt(mpi)));
  blank(lout);
}

// Mean-square radius of the pion interaction range for mass number a (before the corrections of
// each form).
double pion_range(double a13) {
  return cmpisg.lnwykw ? kPionRange * (0.22 * a13 - 0.277) : kPionRangeFixed;
}
double saturated_pion_range(double mpi, double rmsprt, double m5) {
  const double h = mpi - rmsprt * rmsprt;
  return h * m5 * m5 / (h * h + m5 * m5) + rmsprt * rmsprt;
}

// Symmetrised-Fermi set s of kind k fitted at its central density rhcesf and mean-square radius
// m with the nucleons of set jrhofl; the fit bracket starts at a tenth of afrom.
Hyper fit_folded(int k, int s, int nk, double m, double afrom, int lerr) {
  auto& d = ncdnvp;
  d.rreqsf(k, s) = std::cbrt(nk / kFourPiThird / d.rhcesf(k, s));
  const double c = root(finfpn, 0.1 * afrom, 0.99 * std::sqrt(5 * m / 3), 1e-11);
  const double a = std::sqrt((5 * m - 3 * c * c) / 7) / kPi;
  const Hyper h = hyper(c / a);
  d.rh0psf(k, s) = (1 + h.ch) * d.rhcesf(k, s) / h.sh;
  d.rhcpsf(k, s) = c;
  d.rhapsf(k, s) = a;
  d.rrmssf(k, s) = msr(c, a);
  const double aitest = volume(d.rh0psf(k, s), c, a);
  warn_count(lerr, nk, aitest);
  warn_msr(lerr, d.rrmssf(k, s), m);
  renormalise(k, s, nk, aitest);
  return h;
}

// Sets 2 to 4 (set 1 folded with the projectile sizes) and 6 (set 5 folded with the pion range)
// of both kinds in the symmetrised-Fermi form.
void folded_sets(const rt::FArray<int, rt::Dim{1, 2}>& jnz, bool lrhfl2, bool lrhfl3, int irhfl1,
                 const Folrms& folrms, double rmsprt, double vpsfa2, double vpsfpi, int lout) {
  auto& d = ncdnvp;
  const int lerr = std::abs(lout);
  const double a13 = std::cbrt(static_cast<double>(jnz(1) + jnz(2)));
  const bool lfold = lrhfl2 || irhfl1 > 0;
  for (int k = 1; k <= 2; ++k) {
    const int nk = jnz(k);
    d.jnrhvp = k;
    if (lout > 0) {
      blank(lout);
      if (lfold || lrhfl3) rt::write_l(lout, kind_label(k));
    }
    if (lfold) {
      for (int s = 2; s <= 4; ++s) {
        const double m = d.rrmssf(k, 1) + folrms(s) * folrms(s);
        d.rrmssf(k, s) = m;
        // Central density of set 1 folded with the exponential kernel of rms folrms(s).
        d.jrhofl = s;
        d.jrhodn = 1;
        d.rhcesf(k, s) = 1e-5 * integral_frhflr(0.0, kLn1e30 * d.rhapsf(k, 1), 1e-12);
        d.jrhodn = s;
        d.jrhofl = 1;
        const Hyper h = fit_folded(k, s, nk, m, d.rhapsf(k, 1), lerr);
        if (lout > 0) {
          blank(lout);
          rt::write_l(lout, "    Symmetrized Woods-Saxon par. for rms_proj:", sp(folrms(s)));
          print_sf(lout, d.rhapsf(k, s), d.rhcpsf(k, s), d.rh0psf(k, s));
        }
        fraction_radius(k, s, d.rhapsf(k, s), h, vpsfa2);
      }
    }
    if (lrhfl3) {
      d.jrhodn = 6;
      double mpi = pion_range(a13);
      if (!cmpisg.lnwykw) mpi = saturated_pion_range(mpi, rmsprt, d.rrmssf(k, 5));
      const double m = mpi + d.rrmssf(k, 5);
      d.rrmssf(k, 6) = m;
      // Central density of set 5 folded with the Yukawa kernel of mean-square radius mpi.
      d.jrhofl = 6;
      d.jrhodn = 5;
      d.rhcesf(k, 6) = 1e-5 * flgaus(frhfly, 0.0, kLn1e30 * d.rhapsf(k, 5), 1e-12, 2, 0);
      d.jrhodn = 6;
      d.jrhofl = 5;
      const Hyper h = fit_folded(k, 6, nk, m, d.rhapsf(k, 5), lerr);
      if (lout > 0) {
        blank(lout);
        rt::write_l(lout, "    Symmetrized Woods-Saxon par. for pion pot. dens. distr.");
        print_sf(lout, d.rhapsf(k, 6), d.rhcpsf(k, 6), d.rh0psf(k, 6));
      }
      fraction_radius(k, 6, d.rhapsf(k, 6), h, vpsfpi);
      if (lout > 0) print_pion(lout, k, mpi);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Shell-model form.

// Mean-square radius of the shell-model set s of kind k with nk nucleons.
double shell_msr(int k, int s, double nk) {
  const auto& d = ncdnvp;
  const double bs = d.rhapsf(k, s), bp = d.rhcpsf(k, s), ap = d.rh0psf(k, s);
  return 1.5 * bs * bs + (d.pshlnc(k) / nk) * (1.5 * (bp - bs) * (bp + bs) + ap * ap);
}

// Set s of kind k from the point set 5 folded with a Gaussian that widens the squared widths by q:
// widths, central density and sharp radius.
void shell_from_point(int k, int s, double q, double nk) {
  auto& d = ncdnvp;
  const bool has_p = d.pshlnc(k) > kTiny;
  const double bs = std::sqrt(d.rhapsf(k, 5) * d.rhapsf(k, 5) + q);
  const double bp = has_p ? std::sqrt(d.rhcpsf(k, 5) * d.rhcpsf(k, 5) + q) : 0.0;
  const double ap = d.rh0psf(k, 5);
  d.rhapsf(k, s) = bs;
  d.rhcpsf(k, s) = bp;
  d.rh0psf(k, s) = ap;
  double rho = r0sshm * d.sshlnc(k) / (bs * bs * bs);
  if (has_p) {
    const double bp2 = bp * bp;
    rho += 1.5 * r0pshm * d.pshlnc(k) * (bp - ap) * (bp + ap) / (bp2 * bp2 * bp);
  }
  d.rhcesf(k, s) = rho;
  d.rreqsf(k, s) = std::cbrt(nk / kFourPiThird / rho);
}

// Radius of the shell-model set s of kind k at the fraction f of its central density.
void shell_fraction_radius(int k, int s, double f) {
  auto& d = ncdnvp;
  d.jrhodn = s;
  double target = f * d.rhcesf(k, s);
  setrsm(target);
  const double r = d.rreqsf(k, s);
  d.rhrdsf(k, s) = radius_root(finrsm, 0.01 * r, std::min(r / 0.1, kLn1e15), 1e-8);
  d.rhfrsf(k, s) = f;
}

void print_shell(int lout, int k, int s, double mt) {
  const auto& d = ncdnvp;
  rt::write_l(lout, "    b_s_sm:", sp(d.rhapsf(k, s)), "  b_p_sm:", sp(d.rhcpsf(k, s)),
              "  a_p_sm:", sp(d.rh0psf(k, s)));
  rt::write_l(lout, "   rho_cen:", sp(d.rhcesf(k, s)), "   R_rms:", sp(std::sqrt(mt)),
              " R_sp_eq:", sp(d.rreqsf(k, s)));
}

void shell_sets(const rt::FArray<int, rt::Dim{1, 2}>& jnz, bool lpnrho, bool lrhfl2, bool lrhfl3,
                int irhfl1, const Folrms& folrms, double rmsprt, double vpsfa2, double vpsfpi,
                int lout) {
  auto& d = ncdnvp;
  const int lerr = std::abs(lout);
  const int iz = jnz(1), in = jnz(2);
  d.lshmdu = true;
  d.jnrhvp = 1;
  d.jrhodn = 5;
  shlmdl(in, iz, lpnrho, lout);
  if (lout > 0) {
    blank(lout);
    rt::write_l(lout, " *** Point distribution with shell model ***");
  }
  const double ms = rmsprt * rmsprt;
  for (int k = 1; k <= 2; ++k) {
    const double nk = jnz(k);
    d.jnrhvp = k;
    d.jrhofl = 1;
    d.jrhodn = 5;
    shell_from_point(k, 1, (2.0 / 3.0) * ms, nk);
    d.rrmssf(k, 1) = ms + d.rrmssf(k, 5);
    double mt = shell_msr(k, 1, nk);
    warn_msr(lerr, d.rrmssf(k, 1), mt);
    if (lout > 0) {
      blank(lout);
      rt::write_l(lout, kind_label(k));
    }
    shell_fraction_radius(k, 1, vpsfa2);
    if (lout > 0) {
      rt::write_l(lout, "    Shell model parameters for (charge) distr.:");
      print_shell(lout, k, 1, mt);
    }
    shell_fraction_radius(k, 5, vpsfa2);
    mt = d.rrmssf(k, 5);
    if (lout > 0) {
      rt::write_l(lout, "    Shell model parameters for (point) distr.:");
      print_shell(lout, k, 5, mt);
    }
  }
  const bool lfold = lrhfl2 || irhfl1 > 0;
  const double a13 = std::cbrt(static_cast<double>(iz + in));
  for (int k = 1; k <= 2; ++k) {
    const double nk = jnz(k);
    d.jnrhvp = k;
    if ((lfold || lrhfl3) && lout > 0) {
      blank(lout);
      rt::write_l(lout, kind_label(k));
    }
    if (lfold) {
      for (int s = 2; s <= 4; ++s) {
        d.jrhodn = 5;
        d.jrhofl = s;
        const double f2 = folrms(s) * folrms(s);
        d.rrmssf(k, s) = d.rrmssf(k, 1) + f2;
        shell_from_point(k, s, (2.0 / 3.0) * (ms + f2), nk);
        const double mt = shell_msr(k, s, nk);
        warn_msr(lerr, d.rrmssf(k, s), mt);
        d.jrhodn = s;
        if (lout > 0) {
          rt::write_l(lout, "    Shell model parameters for rms_proj:", sp(folrms(s)));
          print_shell(lout, k, s, mt);
        }
        shell_fraction_radius(k, s, vpsfa2);
      }
    }
    if (lrhfl3) {
      double mpi = pion_range(a13);
      // The pion range grows with the square of a point central density above 0.09 fm^-3.
      if (d.rhcesf(k, 5) > 0.09) mpi *= (d.rhcesf(k, 5) / 0.09) * (d.rhcesf(k, 5) / 0.09);
      if (!cmpisg.lnwykw) mpi = saturated_pion_range(mpi, rmsprt, d.rrmssf(k, 5));
      d.jrhofl = 6;
      d.jrhodn = 5;
      d.rrmssf(k, 6) = d.rrmssf(k, 5) + mpi;
      shell_from_point(k, 6, (2.0 / 3.0) * mpi, nk);
      const double mt = shell_msr(k, 6, nk);
      warn_msr(lerr, d.rrmssf(k, 6), mt);
      if (lout > 0) {
        rt::write_l(lout, "    Shell model parameters for pion pot. dens.:");
        print_shell(lout, k, 6, mt);
      }
      shell_fraction_radius(k, 6, vpsfpi);
      if (lout > 0) print_pion(lout, k, mpi);
    }
  }
  d.jnrhvp = 1;
  d.jrhodn = 1;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Root functions of the surface-width fits.

double fincoa(double& g) {
  auto& d = ncdnvp;
  const int j = d.jnrhvp, s = d.jrhodn;
  const Hyper h = hyper(g);
  unit_shape(j, s, g, h);
  const double a = d.rhapsf(j, s);
  const double cc = central_radius(h, d.rh0psf(j, s), a);
  const double b = strhcm.blcrho;
  return 2e-5 * integral_frhrpn(0.0, kLn1e30 * a, 1e-10) - cc * cc - b * b;
}

double fincac(double& g) {
  auto& d = ncdnvp;
  const int j = d.jnrhvp, s = d.jrhodn, f = d.jrhofl;
  const Hyper h = hyper(g);
  unit_shape(j, s, g, h);
  const double a = d.rhapsf(j, s);
  d.rrmssf(j, s) = msr(d.rhcpsf(j, s), a);
  d.rrmssf(j, f) = strhcm.rmsaux * strhcm.rmsaux + d.rrmssf(j, s);
  // Central density of the unit shape folded with the proton's size; folding keeps the nucleons.
  d.rhcesf(j, f) = 1e-5 * integral_frhflr(0.0, kLn1e30 * a, 1e-13);
  d.rreqsf(j, f) = d.rreqsf(j, s) * std::cbrt(d.rhcesf(j, s) / d.rhcesf(j, f));
  d.jrhodn = f;
  d.jrhofl = s;
  double cf = 0, resid = 0;
  dzero2(0.1 * a, 0.99 * std::sqrt(5 * d.rrmssf(j, f) / 3), cf, resid, 1e-12, 10000, finfpn);
  d.jrhodn = s;
  d.jrhofl = f;
  const double af = std::sqrt((5 * d.rrmssf(j, f) - 3 * cf * cf) / 7) / kPi;
  const Hyper hf = hyper(cf / af);
  d.rhcesf(j, f) = 1;
  d.rhapsf(j, f) = af;
  d.rhcpsf(j, f) = cf;
  d.rh0psf(j, f) = (1 + hf.ch) / hf.sh;
  const double ccf = central_radius(hf, d.rh0psf(j, f), af);
  d.jrhodn = f;
  const double moment = 1e-5 * integral_frhrpn(0.0, kLn1e30 * af, 1e-10);
  d.jrhodn = s;
  const double b = strhcm.blcrho;
  return 2 * moment - ccf * ccf - b * b;
}

// ---------------------------------------------------------------------------------------------

void setrho(const rt::FArray<int, rt::Dim{1, 2}>& jnz, bool lpnrho, bool lshmdl, bool lrhfl2,
            bool lrhfl3, int irhfl1, double skindp, double fpnblc, double dpnblc,
            const Folrms& folrms, double rmsprt, double vpsfa2, double vpsfpi, int lout) {
  auto& d = ncdnvp;
  const int iz = jnz(1), in = jnz(2), ia = iz + in;
  const int lerr = std::abs(lout);
  // Every set is normalised to the nucleons of its kind: a kind without any has no shape.
  if (iz < 1 || in < 1) {
    flabrt("SETRHO", "STOP:SETRHO-KIND-WITHOUT-NUCLEONS Z=" + std::to_string(iz) +
                         " N=" + std::to_string(in));
  }
  if (iz <= 8 && in <= 8 && lshmdl) {
    shell_sets(jnz, lpnrho, lrhfl2, lrhfl3, irhfl1, folrms, rmsprt, vpsfa2, vpsfpi, lout);
    return;
  }
  d.lshmdu = false;
  d.jnrhvp = 1;
  const double a13 = std::cbrt(static_cast<double>(ia));
  const double b = kPiOverSqrt3 * skindp * 0.25 / kLn3;
  double blcrhp = b, blcrhn = b;
  const bool ldropl = lpnrho && ia > 16;
  if (ldropl) {
    // Point distributions with the droplet sharp radii; set 1 is each folded with the proton.
    d.jrhodn = 5;
    droplt(in, iz, blcrhp, blcrhn, fpnblc, dpnblc, lout);
    if (lout > 0) {
      blank(lout);
      rt::write_l(lout, " *** Point dist. with droplet sharp radii and central dens. ***");
    }
    strhcm.rmsaux = rmsprt;
    for (int k = 1; k <= 2; ++k) {
      strhcm.blcrho = k == 1 ? blcrhp : blcrhn;
      d.jnrhvp = k;
      d.jrhofl = 1;
      const double rhcsav = d.rhcesf(k, 5);
      d.rhcesf(k, 5) = 1;
      d.rhcesf(k, 1) = 1;
      const double r5 = d.rreqsf(k, 5);
      double g = root(fincac, 0.5 * r5, std::min(r5 / 0.1, kLn1e15), 1e-8);
      fincac(g);
      d.rhcesf(k, 5) = rhcsav;
      const double r1 = d.rreqsf(k, 1);
      d.rhcesf(k, 1) = jnz(k) / (kFourPiThird * r1 * r1 * r1);
    }
  } else {
    const double r1 = r0prch * a13;
    d.rreqsf(1, 1) = r1;
    d.rhcesf(1, 1) = iz / (kFourPiThird * r1 * r1 * r1);
  }

  const int kmax = ldropl ? 2 : 1;
  for (int k = 1; k <= kmax; ++k) {
    const int nk = jnz(k);
    d.jrhodn = 1;
    if (lout > 0) {
      blank(lout);
      rt::write_l(lout, ldropl ? kind_label(k) : "  Protons/Neutrons: ");
    }
    strhcm.blcrho = k == 1 ? blcrhp : blcrhn;
    d.jnrhvp = k;
    const double rhcsav = d.rhcesf(k, 1);
    d.rhcesf(k, 1) = 1;
    const double r1 = d.rreqsf(k, 1);
    const double g = ldropl ? d.rhcpsf(k, 1) / d.rhapsf(k, 1)
                            : root(fincoa, 0.5 * r1, std::min(r1 / 0.1, kLn1e15), 1e-8);
    const Hyper h = hyper(g);
    unit_shape(k, 1, g, h);
    const double c = d.rhcpsf(k, 1), a = d.rhapsf(k, 1);
    const double cleptd = central_radius(h, d.rh0psf(k, 1), a);
    const double blcrsf =
        std::sqrt(std::max(2e-5 * integral_frhrpn(0.0, kLn1e30 * a, 1e-10) - cleptd * cleptd, 0.0));
    if (lout > 0) rt::write_l(lout, "    Blcrsf:", sp(blcrsf), "   Blcrho:", sp(strhcm.blcrho));
    d.rhcesf(k, 1) = rhcsav;
    d.rh0psf(k, 1) *= rhcsav;
    d.rrmssf(k, 1) = msr(c, a);
    double rrmsts = d.rrmssf(k, 1);
    double aitest = volume(d.rh0psf(k, 1), c, a);
    warn_count(lerr, nk, aitest);
    renormalise(k, 1, nk, aitest);
    fraction_radius(k, 1, a, h, vpsfa2);
    if (lout > 0) {
      blank(lout);
      rt::write_l(lout, "    Symmetrized Woods-Saxon parameters for (charge) distr.:");
      print_sf(lout, a, c, d.rh0psf(k, 1));
      rt::write_l(lout, "   b_lepto:", sp(strhcm.blcrho), " C_lepto:", sp(cleptd),
                  " rho_cen:", sp(d.rhcesf(k, 1)));
      rt::write_l(lout, "     R_rms:", sp(std::sqrt(rrmsts)), " R_sp_eq:", sp(d.rreqsf(k, 1)));
    }

    // The point set: set 1 without the proton's size.
    d.jrhodn = 5;
    d.rrmssf(k, 5) = d.rrmssf(k, 1) - rmsprt * rmsprt;
    rrmsts = d.rrmssf(k, 5);
    double c5 = d.rhcpsf(k, 5), a5 = d.rhapsf(k, 5);
    if (!ldropl) {
      d.jrhofl = 1;
      c5 = root(finupn, 0.1 * d.rhapsf(k, 1), 0.99 * std::sqrt(5 * rrmsts / 3), 1e-11);
      a5 = std::sqrt((5 * rrmsts - 3 * c5 * c5) / 7) / kPi;
      d.rhcpsf(k, 5) = c5;
      d.rhapsf(k, 5) = a5;
    }
    const double g5 = c5 / a5;
    const Hyper h5 = hyper(g5);
    const double vol5 = 1 + kPi2 / (g5 * g5);
    d.rreqsf(k, 5) = c5 * std::cbrt((1 + h5.ch) / h5.sh * vol5);
    const double ratio = d.rreqsf(k, 5) / c5;
    d.rh0psf(k, 5) = ratio * ratio * ratio * d.rhcesf(k, 5) / vol5;
    d.rhcesf(k, 5) = d.rh0psf(k, 5) * h5.sh / (1 + h5.ch);
    d.rrmssf(k, 5) = msr(c5, a5);
    aitest = volume(d.rh0psf(k, 5), c5, a5);
    warn_count(lerr, nk, aitest);
    warn_msr(lerr, d.rrmssf(k, 5), rrmsts);
    renormalise(k, 5, nk, aitest);
    fraction_radius(k, 5, a5, h5, vpsfa2);
    if (lout > 0) {
      blank(lout);
      rt::write_l(lout, "    Symmetrized Woods-Saxon parameters for (point) distr.:");
      print_sf(lout, a5, c5, d.rh0psf(k, 5));
    }
  }

  if (!ldropl) {
    // The neutrons take the protons' shapes, normalised to N.
    for (int s : {1, 5}) {
      const double r = d.rreqsf(1, s);
      d.rreqsf(2, s) = r;
      d.rhcesf(2, s) = in / (kFourPiThird * r * r * r);
      d.rh0psf(2, s) = d.rhcesf(2, s) * d.rh0psf(1, s) / d.rhcesf(1, s);
      d.rhcpsf(2, s) = d.rhcpsf(1, s);
      d.rhapsf(2, s) = d.rhapsf(1, s);
      d.rrmssf(2, s) = d.rrmssf(1, s);
      d.rhrdsf(2, s) = d.rhrdsf(1, s);
      d.rhfrsf(2, s) = d.rhfrsf(1, s);
    }
  }
  folded_sets(jnz, lrhfl2, lrhfl3, irhfl1, folrms, rmsprt, vpsfa2, vpsfpi, lout);
  d.jnrhvp = 1;
  d.jrhodn = 1;
}

} // namespace voran
