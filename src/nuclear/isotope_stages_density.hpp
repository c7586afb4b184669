// The first stages of the tabulation of one nucleus for the intranuclear cascade: nucleon
// densities and radii, binding energies, the Coulomb potential of the charge distribution, and
// the static potential of bound nucleons with its radii.  They work on the nucleus of resnuc
// (ibtar, ichtar) in slot iptcur and leave their results in the shared records and in
// wstoap_state for the later stages.  GeV, fm.
#pragma once
#include <algorithm>
#include <bit>
#include <cstdint>

#include "nuclear/density_functions.hpp"
#include "numerics/quadrature.hpp"
#include "runtime/array.hpp"

namespace voran {

// The exponent below which std::exp gives 0: e^-750 is far below half the smallest subnormal.
inline constexpr double kExpGivesZero = -750.0;

// s(r), the same value, with fewer exponentials for the oscillator form: its s and p factors
// exp(-r^2/b^2) are one number when the two widths are the same (the shells of one oscillator),
// and 0 where the exponent lies below kExpGivesZero.
inline double density_at(const DensityShape& s, double r) {
  if (!s.oscillator) return s.num / (s.ch + std::cosh(r / s.a));
  const double ys = -r * r / s.bs2;
  const double es = ys < kExpGivesZero ? 0.0 : std::exp(ys);
  double rho = s.cs * es / s.ds;
  if (s.has_p) {
    const double x = s.ap * r / s.bp2;
    const double yp = -r * r / s.bp2;
    const double ep = yp == ys ? es : yp < kExpGivesZero ? 0.0 : std::exp(yp);
    rho += s.cp * (s.q + x * x) * ep / s.dp;
  }
  return rho;
}

// Whether a and b are the same shape, bit for bit (the two kinds of a nucleus with as many
// protons as neutrons): then a(r) and b(r) are one number.
inline bool same_density(const DensityShape& a, const DensityShape& b) {
  const double u[] = {a.num, a.ch, a.a, a.cs, a.bs2, a.ds, a.cp, a.q, a.ap, a.bp2, a.dp};
  const double v[] = {b.num, b.ch, b.a, b.cs, b.bs2, b.ds, b.cp, b.q, b.ap, b.bp2, b.dp};
  if (a.oscillator != b.oscillator || a.has_p != b.has_p) return false;
  for (int i = 0; i < 11; ++i) {
    if (std::bit_cast<std::uint64_t>(u[i]) != std::bit_cast<std::uint64_t>(v[i])) return false;
  }
  return true;
}

// Whether s is 0 at every r >= r0 for its own reason: the oscillator form whose exponents there
// all lie below kExpGivesZero (with a margin for abscissae an ulp below r0).
inline bool density_vanishes_beyond(const DensityShape& s, double r0) {
  if (!s.oscillator || !(r0 > 0)) return false;
  const double y = -r0 * r0;
  return y / s.bs2 < kExpGivesZero - 1 && (!s.has_p || y / s.bp2 < kExpGivesZero - 1);
}

// Stages in the order of the tabulation sequence.  lout >= 1: debug listing on that unit;
// warnings go to |lout|.
void wstoap_densities(int s, bool lrmsch, int lout); // densities, Woods-Saxon and profiles
void wstoap_binding(int s, int lout);                // adopted binding energies, edges
void wstoap_radii(int s, int lout);                  // radii of each kind, total radius
void wstoap_coulomb(int s, int lout);                // Coulomb table and values
void wstoap_bound_potential(int s, int lout);        // bound-nucleon potential and radii

// Root of f on [a, b] to the relative accuracy eps (on 1 + r) with the call limit of the
// stages, for the radii of the tables: the fraction radii of finrnc, the density radii of
// finrsm and the Woods-Saxon half-density radius of finrws.  Illinois false position (dzeroi):
// a dozen calls where plain false position creeps along the flat tail of a density in hundreds
// and stops short of the root by some 30 times the tolerance.
double radius_root(RealFunction f, double a, double b, double eps);

// Skin thickness (fm) assumed for a nucleus of mass number a before its densities are known.
double skin_guess(int a);
// Density fractions of the total radius, of the pion potential and of the potential shape at
// the total radius, by mass number and density option i0rdfl.
void density_fractions(int a, int i0rdfl, double& vpsfa2, double& vpsfpi, double& vpsfv2);

// Density and root functions handed to the quadrature and root finders.  Integrands carry the
// factor 4 pi 1e5; their integrals are multiplied by 1e-5.
double frrhws(double& r); // 4 pi r^2 rho_WS(r)
double frmsws(double& r); // 4 pi r^4 rho_WS(r)/abtar
double frrhnc(double& r); // 4 pi r^2 frhonc(r)
double frrhpn(double& r); // 4 pi r^2 frhopn(r, jnrhvp)
// flgaus(f, xa, xb, eps, 2, 0) of frrhws and frmsws, with the Woods-Saxon parameters of cmws
// and the slot taken once: the same values.
double integral_frrhws(double xa, double xb, double eps);
double integral_frmsws(double xa, double xb, double eps);
double finrws(double& c); // Woods-Saxon nucleon count minus A
double finrms(double& d); // Woods-Saxon mean-square radius minus rmswse after a shift d
double setrms(double& d); // sets the previous shift, returns pi
double finrsf(double& c); // symmetrised-Fermi count minus A
double finrnc(double& r); // nucleons of kind jnrhvp beyond r minus aihws
double finrsm(double& r); // frhopn(r, jnrhvp) minus the target density
double setrsm(double& x); // sets the target density, returns pi

// Coulomb potential energy (GeV) of a proton in the charge distribution of the nucleus: the
// table is built by fvcini from the flavour-1 proton density and read by fvcoul (r >= 0).
double fvcini(double& dummy);
double fvcoul(double r);
struct CoulombTable {
  rt::FArray<double, rt::Dim{0, 1000}> vctab{}; // potential at i*dr
  double rmax = 0, dr = 0;                      // outer radius of the table and its step
};
inline CoulombTable coulomb_table;
// The table of coulomb_table read at r as fvcoul reads it, after one check that it belongs to
// the charge distribution of the flavour-1 protons (the run stops otherwise): fvcoul(r) is
// coulomb_lookup()(r), and an integral of the potential checks once.
struct CoulombLookup {
  const double* v; // vctab(0..1000)
  double rmax, dr;
  double operator()(double r) const {
    if (r >= rmax) return rmax * v[1000] / r;
    r = std::max(r, 0.0); // the potential is even in r
    const int n = static_cast<int>(r / dr);
    if (n < 0) outside(r);
    const int i = std::min(n, 999);
    const double r0 = i * dr, r1 = r0 + dr;
    return ((r - r0) * v[i + 1] + (r1 - r) * v[i]) / dr;
  }
  [[noreturn]] static void outside(double r);
};
CoulombLookup coulomb_lookup();
// Integral of the potential that v reads over [ra, rb] (0 <= ra <= rb), summed exactly: the
// trapezoids of the linear pieces between the table points inside rmax, the logarithm of the
// point-charge tail beyond it.
double coulomb_table_integral(const CoulombLookup& v, double ra, double rb);
// The check of coulomb_lookup: the table was built from the current flavour-1 protons.
bool coulomb_table_fits();

// Static nuclear potential (GeV, negative inside) of a bound nucleon of kind k at r >= 0 in
// slot iptcur.
double fvposf(double r, int k);

// The potential of the options 400..499 (depth from the local Fermi momentum of the density),
// in the form that fvposf (bound: edge rdttnc, cut ravpsf, Fermi momentum pvsfmx) and fvpesf
// (unbound: edge rdttnc or the point-density radius, cut ravprd, momentum pvrdmx) evaluate,
// with its parameters taken once: fvposf(r, k) and fvpesf(r, k) are of(...)(r) for those
// options.  Inside the edge -(sqrt(p^2 + m^2) - m + B + V_C), p the momentum scaled by the
// cube root of the density relative to the centre; linear to 0 between edge and cut.
struct FermiDepthPotential {
  DensityShape shape;
  double rho0, pmax, m, b, edge, cut;
  bool bound;   // the bound form (the unbound one takes m^2 from nucdat.amnusq)
  double m2;    // m^2 of the unbound form
  bool proton;  // with the Coulomb potential
  bool checked; // the Coulomb table belongs to the charge distribution (else fvcoul stops)
  CoulombLookup vc;
  // The value inside(edge) of the linear stretch, taken at its first use.
  mutable bool have_edge = false;
  mutable double at_edge = 0;
  // The cube root of the density relative to the centre that scales the momentum at x, and
  // whether the other form would take the same root there: the bound form clamps the ratio
  // at 0 (and takes 0 without a central density), the unbound one does not.
  double density_root(double x, bool& shared) const {
    if (bound) {
      const double q = rho0 > 0 ? density_at(shape, x) / rho0 : 0.0;
      shared = rho0 > 0 && !(q < 0);
      return std::cbrt(rho0 > 0 ? std::max(q, 0.0) : 0.0);
    }
    const double q = density_at(shape, x) / rho0;
    shared = !(q < 0);
    return std::cbrt(q);
  }
  // The Coulomb potential that inside adds at x (0 for neutrons).
  double coulomb_at(double x) const { return proton ? (checked ? vc(x) : fvcoul(x)) : 0.0; }
  // inside(x) from the root that density_root gives at x.
  double inside_at(double x, double root) const { return inside_with(root, coulomb_at(x)); }
  // inside(x) from that root and the Coulomb potential v that coulomb_at gives at x.
  double inside_with(double root, double v) const {
    if (bound) {
      const double p = pmax * root;
      return -(std::sqrt(p * p + m * m) - m + b + v);
    }
    const double pf = pmax * root;
    double w = -(std::sqrt(pf * pf + m2) - m) - b;
    if (proton) w -= v;
    return w;
  }
  double inside(double x) const {
    bool shared;
    return inside_at(x, density_root(x, shared));
  }
  double edge_value() const {
    if (!have_edge) {
      at_edge = inside(edge);
      have_edge = true;
    }
    return at_edge;
  }
  double operator()(double r) const {
    if (r < edge) return inside(r);
    if (r < cut) return edge_value() * (cut - r) / (cut - edge);
    return 0.0;
  }
};
// The bound form of kind k in slot iptcur (density set jrhodn); the unbound one is
// unbound_fermi_depth of the later stages.
FermiDepthPotential bound_fermi_depth(int k);

// Root functions of the bound-potential calibration (kind ipwell, slot iptcur).
double finvpo(double& x); // solves for vpemax
double finspa(double& x); // solves for spauni
double fincpv(double& c); // half-way radius of the shape normalised at the total radius
double finrvp(double& c); // refit of the shape with conserved volume

} // namespace voran
