// Minimal version of the earlier stages of the isotope tabulation and of the services the later
// stages call: the density, binding-energy, Coulomb and bound-potential stages are not built
// yet.  What stands here fills the records those stages leave with a consistent nucleus of the
// default options (symmetrised-Fermi profiles from one radius law, the mean binding energy per
// nucleon, the Coulomb potential of a uniformly charged sphere, the local-density bound
// potential of option 432 calibrated on the level scheme), so that the later stages run on it.
// The density-functional set-ups (options 6xx, 7xx) stop, and the level radii are kept.
#include "nuclear/isotope_stage_services.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "nuclear/deexcitation_services.hpp"
#include "nuclear/density_functions.hpp"
#include "nuclear/isotope_stages_shells.hpp"
#include "nuclear/isotope_tabulation.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "nuclear/nucleon_potential.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/quadrature.hpp"
#include "numerics/root_finders.hpp"
#include "numerics/special_functions.hpp"
#include "records/cmws.hpp"
#include "records/currpt.hpp"
#include "records/incpot.hpp"
#include "records/ncdnvp.hpp"
#include "records/nucdat.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nuclev.hpp"
#include "records/nucpot.hpp"
#include "records/nucsft.hpp"
#include "records/nucsfx.hpp"
#include "records/resnuc.hpp"

namespace voran {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kE2 = 0.0014399651731164017; // GeV fm
constexpr double kHbarc = 0.197327053;
constexpr double kThreePi2 = 29.608813203268074;
constexpr double kAmu = 0.93149432;

// Minimal version: the Coulomb potential of a uniformly charged sphere of charge zcoul and
// radius rcoul (the sharp radius of the proton charge profile).
struct Coulomb {
  double zcoul = 0, rcoul = 0;
};
Coulomb coulomb;

// Radius where the symmetrised-Fermi profile (c, a) falls to the fraction p of its centre.
double fraction_radius(double c, double a, double p) {
  const double ch = std::cosh(c / a);
  return a * acosh((1 + ch) / p - ch);
}

// Nuclear mass (GeV) of (A, Z) from the mass excess.
double nuclear_mass(int ia, int iz) {
  int izz = 0;
  const double atomic = kAmu * ia + 0.001 * exmsaz(ia, iz, false, izz);
  return amaamn(atomic, ia, iz);
}

// The slope of the level scheme that makes the level at the Fermi level consistent with the
// central Fermi energy, for the kind nucge3.ipwell.
double aalvl = 0, bblvl = 0;
double finspa(double& x) {
  const int k = nucge3.ipwell, s = currpt.iptcur;
  const double vc = (2 - k) * nucgeo.vcoucn(s);
  nucpot.spauni(k, s) = x;
  nucsft.v0cesf(k, s) = -nucsft.evsfmx(k, s) - nucsft.bnvpsf(k, s) - vc;
  return ekfrnc(k, -x * aalvl, nucsft.evsfmx(k, s), vc, 1) - x * bblvl - x * aalvl;
}

} // namespace

double fvcoul(double r) {
  const double ze2 = coulomb.zcoul * kE2, rc = coulomb.rcoul;
  if (r >= rc) return r > 0 ? ze2 / r : 0.0;
  return ze2 / (2 * rc) * (3 - r * r / (rc * rc));
}

// Minimal version: the local-density (4xx) and symmetrised Woods-Saxon (3xx, 5xx) forms.
double fvposf(double r, int k) {
  const int s = currpt.iptcur;
  const int h = std::abs(incpot.iflgnp(k));
  const double rt = nucgeo.rdttnc(k, s), rp = nucsft.ravpsf(k, s), B = nucsft.bnvpsf(k, s);
  const double a = nucsft.aparvp(k, s), c = nucsft.cparvp(k, s);
  auto shape = [&](double x) {
    const double ec = std::exp(-c / a), er = std::exp(x / a);
    return (1 - ec * ec) / ((1 + ec / er) * (1 + ec * er));
  };
  if (h >= 300 && h <= 399) return nucsft.vparvp(k) * shape(r);
  if (h < 400 || h > 599) flabrt("WSTOAP", "STOP:WSTOAP-POTENTIAL-OPTION-NOT-AVAILABLE");
  const int jn = ncdnvp.jnrhvp, jb = ncdnvp.jbouvp;
  ncdnvp.jnrhvp = k;
  ncdnvp.jbouvp = 1;
  auto u = [&](double x) {
    double w;
    if (h <= 499) {
      const double rho0 = frhopn(0, k);
      const double p = nucsft.pvsfmx(k, s) * std::cbrt(frhopn(x, k) / rho0);
      w = -(std::sqrt(p * p + nucdat.amnusq(k)) - nucdat.amnucl(k)) - B;
    } else {
      w = nucsft.vparvp(k) * shape(x) - B;
    }
    return k == 1 ? w - fvcoul(x) : w;
  };
  double v;
  if (r < rt || (h >= 500 && r == rt)) {
    v = u(r);
  } else if (r < rp) {
    v = (rp - r) * u(rt) / (rp - rt);
  } else {
    v = 0;
  }
  ncdnvp.jnrhvp = jn;
  ncdnvp.jbouvp = jb;
  return v;
}

double frrhws(double& r) {
  const double w = cmws.rhofws / (1 + std::exp((r - nucgeo.cparws(currpt.iptcur)) / cmws.aparws));
  return 1256637.0614359172 * r * r * w;
}

double frrhpn(double& r) { return 1256637.0614359172 * r * r * frhopn(r, ncdnvp.jnrhvp); }

void sscncp(double, double, double, double, double, double, double&, int, int) {
  flabrt("WSTOAP", "STOP:WSTOAP-DENSITY-DEPENDENT-POTENTIAL-NOT-AVAILABLE");
}

void setflv(const rt::FArray<int, rt::Dim{1, 2}>&, double, double, double, bool, int) {
  flabrt("WSTOAP", "STOP:WSTOAP-FOLDED-POTENTIAL-NOT-AVAILABLE");
}

// Minimal version: the level radii stay as the level stage found them.
void setrmx(int, int, double, double, const double*, double*, double*, double*, const double*, int,
            double, bool) {}

void wstoap_density_potential_stages(int lout) {
  auto& st = wstoap_state;
  auto& d = ncdnvp;
  auto& g = nucgeo;
  auto& t = nucsft;
  auto& v = nucpot;
  const int s = currpt.iptcur;
  const int A = resnuc.ibtar, Z = resnuc.ichtar, N = A - Z;
  const int nk[2] = {Z, N};
  const double ar = std::cbrt(static_cast<double>(A));

  // Densities: one symmetrised-Fermi profile shape for every flavour, normalised per kind.
  const double c = 1.12 * ar - 0.86 / ar, a = 0.54;
  const double vpsfa2 = A <= 16 ? 0.002 : 0.01;
  st.vpsfv2 = A <= 16 ? 0.005 : 0.01;
  d.lshmdu = false;
  g.radiu0(s) = 1e30;
  double radiu2 = 0;
  for (int k = 1; k <= 2; ++k) {
    const double rho0 = nk[k - 1] / (4 * kPi / 3 * c * c * c * (1 + (kPi * a / c) * (kPi * a / c)));
    const double rms = std::sqrt(0.6 * c * c + 1.4 * kPi * kPi * a * a);
    const double rt = fraction_radius(c, a, vpsfa2);
    for (int f = 1; f <= 8; ++f) {
      d.rhcpsf(k, f) = c;
      d.rhapsf(k, f) = a;
      d.rh0psf(k, f) = rho0;
      d.rhcesf(k, f) = rho0 * std::tanh(c / (2 * a));
      d.rrmssf(k, f) = rms;
      d.rreqsf(k, f) = std::sqrt(5.0 / 3.0) * rms;
      d.rhrdsf(k, f) = rt;
    }
    g.rdttnc(k, s) = rt;
    st.radiv1(k) = fraction_radius(c, a, st.vpsfv2);
    g.radiu0(s) = std::min(g.radiu0(s), fraction_radius(c, a, 0.9));
    radiu2 += nk[k - 1] * fraction_radius(c, a, 0.1) / A;
  }
  d.jnrhvp = 1;
  d.jrhodn = 1;
  g.rhocen(s) = d.rhcesf(1, 1) + d.rhcesf(2, 1);
  g.radiu1(s) = std::max(g.rdttnc(1, s), g.rdttnc(2, s));
  g.radtot(s) = g.radiu1(s);
  g.skindp(s) = radiu2 - g.radiu0(s);
  g.cparws(s) = c;
  nucsfx.cparsf(s) = c;
  nucsfx.aparsf(s) = a;
  nucsfx.rh0sfx(s) = d.rh0psf(1, 1) + d.rh0psf(2, 1);
  cmws.aparws = a;
  cmws.rhofws = g.rhocen(s) * (1 + std::exp(-c / a));
  cmws.abtar = A;
  cmws.r00 = 69.07755278982137 * a;
  const double kappa = static_cast<double>(A) * A / (static_cast<double>(Z) * Z + N * N);
  for (int k = 1; k <= 2; ++k) g.hhlp(k, s) = std::cbrt(nk[k - 1] * kappa) / ar;
  st.aichck = 1e-5 * flgaus(frrhws, 0, cmws.r00, 1e-10, 2, 0);

  // Binding energies: the mean binding energy per nucleon for both kinds.
  const double mass = nuclear_mass(A, Z);
  resnuc.amntar = mass;
  const double avbnvp = (Z * nucdat.amnucl(1) + N * nucdat.amnucl(2) - mass) / A;
  for (int k = 1; k <= 2; ++k) {
    t.bnvpsf(k, s) = avbnvp;
    v.vpedge(k, s) = -(avbnvp + 0.03);
  }

  // Coulomb values.
  coulomb.zcoul = Z;
  coulomb.rcoul = d.rreqsf(1, 1);
  t.zbourd(s) = 1;
  g.vcoucn(s) = fvcoul(0);
  t.v0ccou(s) = fvcoul(g.radtot(s));
  t.ravcou = Z * kE2 / std::max(0.05 * g.vcoucn(s), 1e-4);

  // Bound potential of the default option: local-density form, slope of the level scheme.
  const double q = kHbarc * std::cbrt(0.5 * kThreePi2 * g.rhocen(s));
  for (int k = 1; k <= 2; ++k) {
    const int h = std::abs(incpot.iflgnp(k));
    if (h / 100 != 4 || h % 100 != 32) {
      flabrt("WSTOAP", "STOP:WSTOAP-POTENTIAL-OPTION-NOT-AVAILABLE");
    }
    incpot.iflgnp(k) = h;
    nucge3.ipwell = k;
    const double m = nucdat.amnucl(k);
    const double z = frhopn(0, 1) / (frhopn(0, 1) + frhopn(0, 2));
    const double hkap = 1 / (z * z + (1 - z) * (1 - z));
    st.pfrmax = q * std::cbrt((k == 1 ? z : 1 - z) * hkap);
    t.pvsfmx(k, s) = st.pfrmax;
    t.evsfmx(k, s) = std::sqrt(st.pfrmax * st.pfrmax + m * m) - m;
    const int n = nk[k - 1];
    if (n < 1 || n > (k == 1 ? 114 : 164)) flabrt("WSTOAP", "STOP:WSTOAP-NO-LEVEL-TABLE");
    const double top = k == 1 ? nuclev.enplvl(n) : nuclev.ennlvl(n);
    bblvl = k == 1 ? nuclev.enplvl(1) : nuclev.ennlvl(1);
    aalvl = top - bblvl;
    double x = 0, resid = 0;
    dzerof(0.00205 / ar, 0.41 / ar, x, resid, 1e-8, 10000, finspa);
    st.levspa = true;
    t.ravpsf(k, s) = v.bnddst * std::pow(static_cast<double>(A), v.bndams) + g.rdttnc(k, s);
    t.vparvp(k) = 0;
  }
  t.v0ccou(s) = t.zbourd(s) * fvcoul(g.radtot(s));
  g.radiu1(s) = radiu2;
  t.ravpot(s) = std::max(t.ravpsf(1, s), t.ravpsf(2, s));
  d.jnrhvp = d.jrhodn = 1;
  wstoap_bound_potential_test(lout);
  d.jbouvp = 2;
}

} // namespace voran
