// Densities, radii, binding energies, the Coulomb potential and the bound-nucleon potential of
// a nucleus tabulated for the intranuclear cascade.
#include "nuclear/isotope_stages_density.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "nuclear/deexcitation_services.hpp"
#include "nuclear/density_functions.hpp"
#include "nuclear/density_setup.hpp"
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
#include "records/cvpsf.hpp"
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
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kFourPi1e5 = 1256637.0614359172; // 4 pi 1e5
constexpr double kFourPiThird = 4.1887902047863905;
constexpr double kLn1e30 = 69.07755278982137;
constexpr double kLn1e15 = 34.538776394910684;
constexpr double kLn81 = 4.394449154672439;
constexpr double kE2 = 0.0014399651731164017; // GeV fm
constexpr double kHbarc = 0.197327053;        // GeV fm
constexpr double kAmu = 0.93149432;
constexpr double kTiny = 5e-16;
constexpr double kFoldMs = 0.765625; // (0.875 fm)^2, the proton's mean-square radius

WstoapState& st() { return wstoap_state; }
int slot() { return currpt.iptcur; }

// Root of f on [a, b] to the relative accuracy eps, with the usual call limit.
double root(RealFunction f, double a, double b, double eps) {
  double x = 0, resid = 0;
  dzerof(a, b, x, resid, eps, 10000, f);
  return x;
}

// A quantity the stages would divide by zero or take the root of a negative number of stops
// the run naming it instead.
double checked(double v, const char* what) {
  if (!std::isfinite(v)) flabrt("WSTOAP", std::string("STOP:WSTOAP-") + what);
  return v;
}
double safe_div(double num, double den, const char* what) {
  if (den == 0.0) flabrt("WSTOAP", std::string("STOP:WSTOAP-") + what);
  return checked(num / den, what);
}
double safe_sqrt(double x, const char* what) {
  if (!(x >= 0.0)) flabrt("WSTOAP", std::string("STOP:WSTOAP-") + what);
  return std::sqrt(x);
}

// Single-precision copies for the listing.
float sp(double x) { return static_cast<float>(x); }

// Normalised symmetrised-Fermi shape (1 + cosh(c/a))/(cosh(c/a) + cosh(r/a)).
double shape_norm(double r, double c, double a) {
  const double cc = std::cosh(c / a);
  return (1 + cc) / (cc + std::cosh(r / a));
}

// State of the root functions that remember a previous argument.
double delta_prev = 0; // finrms: the shift applied so far
double rho_target = 0; // finrsm: the target density

// Mass of the nucleus (a, z): atomic (GeV) from the mass excess, and nuclear.
struct Masses {
  double atomic, nuclear;
};
Masses masses(int a, int z) {
  int izdumm = 0;
  const double at = kAmu * a + 0.001 * exmsaz(a, z, false, izdumm);
  return {at, amaamn(at, a, z)};
}

void blank(int lout) { rt::write(lout, "(A)", ""); }

} // namespace

double radius_root(RealFunction f, double a, double b, double eps) {
  double x = 0, resid = 0;
  dzeroi(a, b, x, resid, eps, 10000, f);
  return x;
}

// ---------------------------------------------------------------------------------------------
// Density and root functions.

namespace {
// The Woods-Saxon density of cmws and slot iptcur, its parameters read once.
struct WoodsSaxon {
  double rho, c, a, atar;
  static WoodsSaxon now() { return {cmws.rhofws, nucgeo.cparws(slot()), cmws.aparws, cmws.abtar}; }
  double count(double r) const { return kFourPi1e5 * r * r * rho / (1 + std::exp((r - c) / a)); }
  double square(double r) const {
    return kFourPi1e5 * r * r * r * r * rho / (1 + std::exp((r - c) / a)) / atar;
  }
};
} // namespace

double frrhws(double& r) { return WoodsSaxon::now().count(r); }

double frmsws(double& r) { return WoodsSaxon::now().square(r); }

double integral_frrhws(double xa, double xb, double eps) {
  const WoodsSaxon w = WoodsSaxon::now();
  return flgaus_inline([&w](double& r) { return w.count(r); }, xa, xb, eps, 2, 0);
}

double integral_frmsws(double xa, double xb, double eps) {
  const WoodsSaxon w = WoodsSaxon::now();
  return flgaus_inline([&w](double& r) { return w.square(r); }, xa, xb, eps, 2, 0);
}

double frrhnc(double& r) { return kFourPi1e5 * r * r * frhonc(r); }

double frrhpn(double& r) { return kFourPi1e5 * r * r * frhopn(r, ncdnvp.jnrhvp); }

double finrws(double& c) {
  const int s = slot();
  cmws.rhofws = nucgeo.rhocen(s) * (1 + std::exp(-c / cmws.aparws));
  nucgeo.cparws(s) = c;
  return 1e-5 * integral_frrhws(0.0, cmws.r00, 1e-10) - cmws.abtar;
}

double setrms(double& d) {
  delta_prev = d;
  return kPi;
}

double finrms(double& d) {
  const int s = slot();
  const double move = d - delta_prev;
  delta_prev = d;
  cmws.aparws -= move;
  nucgeo.cparws(s) -= move;
  cmws.r00 = kLn1e30 * cmws.aparws;
  cmws.abtar = 1e-5 * integral_frrhws(0.0, cmws.r00, 1e-10);
  return 1e-5 * integral_frmsws(0.0, cmws.r00, 1e-10) - cmws.rmswse;
}

double finrsf(double& c) {
  const int s = slot();
  auto& x = nucsfx;
  x.cparsf(s) = c;
  x.aparsf(s) = std::sqrt(std::max((5 * cmws.rmswse - 3 * c * c) / 7, 0.0)) / kPi;
  x.expcoa = std::exp(-c / x.aparsf(s));
  x.rh0sfx(s) = nucgeo.rhocen(s) * (1 + x.expcoa) / (1 - x.expcoa);
  const double q = kPi * x.aparsf(s) / c;
  return kFourPiThird * x.rh0sfx(s) * c * c * c * (1 + q * q) - cmws.abtar;
}

// integral_frrhpn(r, r00, 1e-8), the same value, with the exponentials of density_at.
double finrnc(double& r) {
  const DensityShape shape = DensityShape::of(ncdnvp.jnrhvp, ncdnvp.jrhodn);
  auto count = [&shape](double& x) { return kFourPi1e5 * x * x * density_at(shape, x); };
  const double xb = cmws.r00;
  const double n = r == xb ? 0.0 : flgaus_inline(count, r, xb, 1e-8, 2, 0);
  return 1e-5 * n - cmws.aihws;
}

double setrsm(double& x) {
  rho_target = x;
  return kPi;
}

double finrsm(double& r) { return frhopn(r, ncdnvp.jnrhvp) - rho_target; }

// ---------------------------------------------------------------------------------------------
// Coulomb potential.

double fvcini(double& /*dummy*/) {
  auto& d = ncdnvp;
  auto& t = coulomb_table;
  const int jn = d.jnrhvp, jr = d.jrhodn;
  d.jnrhvp = 1;
  d.jrhodn = 1;
  const double z = resnuc.ichtar;
  t.rmax = d.rhcpsf(1, 1) + 30 * d.rhapsf(1, 1);
  if (!(t.rmax > 0)) flabrt("WSTOAP", "STOP:WSTOAP-COULOMB-TABLE-RADIUS");
  t.vctab(1000) = z * kE2 / t.rmax;
  t.dr = t.rmax / 1000;
  double field = z * kE2 / (t.rmax * t.rmax);
  double outside = 0;
  double b = kLn1e30 * d.rhapsf(1, 1);
  double r = t.rmax;
  // The field of the enclosed charge, integrated inward from the point-charge value at rmax:
  // the integrals of integral_frrhpn over the pieces between the table points, with the shape
  // of the protons taken once (each piece is integrated once).  A piece where the density is 0
  // at every abscissa adds 0 and is not integrated.
  const DensityShape shape = DensityShape::of(1, 1);
  auto charge = [&shape](double& x) { return kFourPi1e5 * x * x * density_at(shape, x); };
  for (int i = 999; i >= 1; --i) {
    const double prev = field;
    r -= t.dr;
    if (!(r > 0)) r = 0;
    if (!density_vanishes_beyond(shape, std::min(r, b))) {
      outside += 1e-5 * flgaus_inline(charge, r, b, 1e-10, 2, 0);
    }
    b = r;
    field = (z - outside) * kE2 / (r * r);
    t.vctab(i) = t.vctab(i + 1) + 0.5 * t.dr * (prev + field);
  }
  t.vctab(0) = t.vctab(1) + 0.5 * t.dr * field;
  d.jnrhvp = jn;
  d.jrhodn = jr;
  return t.vctab(0);
}

bool coulomb_table_fits() {
  const auto& t = coulomb_table;
  const double check = ncdnvp.rhcpsf(1, 1) + 30 * ncdnvp.rhapsf(1, 1);
  return std::abs(check - t.rmax) <= 1e-10 * t.rmax && t.dr > 0;
}

CoulombLookup coulomb_lookup() {
  if (!coulomb_table_fits()) rt::stop_error("FVCOUL");
  const auto& t = coulomb_table;
  return {t.vctab.data(), t.rmax, t.dr};
}

double coulomb_table_integral(const CoulombLookup& v, double ra, double rb) {
  double sum = 0;
  const double top = std::min(rb, v.rmax);
  if (ra < top) {
    // From ra to the end of its piece, whole pieces, then the piece that holds top.
    double x = ra, fx = v(ra);
    for (int i = std::min(static_cast<int>(ra / v.dr), 999);; ++i) {
      const double node = (i + 1) * v.dr;
      if (i == 999 || node >= top) {
        sum += 0.5 * (top - x) * (fx + v(top));
        break;
      }
      sum += 0.5 * (node - x) * (fx + v.v[i + 1]);
      x = node;
      fx = v.v[i + 1];
    }
  }
  if (rb > v.rmax) sum += v.rmax * v.v[1000] * std::log(rb / std::max(ra, v.rmax));
  return sum;
}

FermiDepthPotential bound_fermi_depth(int k) {
  const int s = slot();
  const auto& t = nucsft;
  const auto& c = coulomb_table;
  FermiDepthPotential v{};
  v.shape = DensityShape::of(k, ncdnvp.jrhodn);
  v.rho0 = v.shape(0.0);
  v.pmax = t.pvsfmx(k, s);
  v.m = nucdat.amnucl(k);
  v.b = t.bnvpsf(k, s);
  v.edge = nucgeo.rdttnc(k, s);
  v.cut = t.ravpsf(k, s);
  v.bound = true;
  v.proton = k == 1;
  v.checked = coulomb_table_fits();
  v.vc = {c.vctab.data(), c.rmax, c.dr};
  return v;
}

void CoulombLookup::outside(double r) {
  flabrt("FVCOUL", "STOP:FVCOUL-RADIUS-OUTSIDE-THE-TABLE R=" + std::to_string(r));
}

double fvcoul(double r) { return coulomb_lookup()(r); }

// ---------------------------------------------------------------------------------------------
// Stage: start density, Woods-Saxon fits and the density profiles.

double skin_guess(int a) {
  if (a > 19) return 2.4;
  if (a > 16) return 1.9 + 0.125 * (a - 16);
  if (a > 4) return 1.9;
  return 1.4;
}

void density_fractions(int a, int i0rdfl, double& vpsfa2, double& vpsfpi, double& vpsfv2) {
  if (a <= 16 && i0rdfl == 0) {
    vpsfa2 = vpsfpi = 0.002;
    vpsfv2 = 0.005;
  } else if (a <= 16 && i0rdfl == 1) {
    vpsfa2 = vpsfpi = 0.01 + 0.001 * (16 - a);
    vpsfv2 = 2 * vpsfa2;
  } else if (a > 16 && i0rdfl <= 1) {
    vpsfa2 = vpsfpi = vpsfv2 = 0.01;
  } else {
    flabrt("WSTOAP", "STOP:WSTOAP-UNIMPLEMENTED-I0RDFL-OPTION");
  }
}

void wstoap_densities(int s, bool lrmsch, int lout) {
  auto& w = st();
  auto& g = nucgeo;
  auto& m = cmws;
  const int ia = resnuc.ibtar, iz = resnuc.ichtar, in = ia - iz;
  // The level tables reach Z = 114 and N = 164; the isotope lists Z = 100 and A = 260; a
  // nucleus needs a proton and a neutron for the tables of both kinds.
  if (iz < 1 || iz > 100 || in < 1 || in > 164 || ia > 260) {
    flabrt("WSTOAP",
           "STOP:WSTOAP-NUCLEUS-OUT-OF-RANGE A=" + std::to_string(ia) + " Z=" + std::to_string(iz));
  }
  m.abtar = ia;
  w.zztar = iz;
  w.ar1o3 = std::cbrt(static_cast<double>(ia));
  g.rhocen(s) = 0.16992501725201786; // 3/(4 pi 1.12^3)
  g.skindp(s) = skin_guess(ia);
  w.minsfx = 21;

  // Woods-Saxon density with the prescribed centre and skin.
  m.aparws = g.skindp(s) / kLn81;
  m.r00 = kLn1e30 * m.aparws;
  g.cparws(s) = radius_root(finrws, 0.336 * w.ar1o3, 3.36 * w.ar1o3, 1e-8);
  m.rhofws = g.rhocen(s) * (1 + std::exp(-g.cparws(s) / m.aparws));
  if (lout >= 1) {
    rt::write(lout, "(A)", "     Unmodified Woods-Saxon parameters:");
    rt::write_l(lout, "      a_ws:", sp(m.aparws), "    c_ws:", sp(g.cparws(s)),
                " rhof_ws:", sp(m.rhofws));
  }

  // Unfolding of the proton's size.
  if (lrmsch) {
    const double rmsws0 = 1e-5 * integral_frmsws(0.0, m.r00, 1e-10);
    m.rmswse = rmsws0 - kFoldMs;
    const double aparld = m.aparws, cparld = g.cparws(s);
    double zero = 0;
    if (std::abs(setrms(zero) - kPi) > 1e-10) flabrt("WSTOAP", "SETRMS");
    const double delta = root(finrms, 0.0, 0.9 * m.aparws, 1e-8);
    m.aparws = aparld - delta;
    g.cparws(s) = cparld - delta;
    m.r00 = kLn1e30 * m.aparws;
    w.aichck = 1e-5 * integral_frrhws(0.0, m.r00, 1e-10);
    m.abtar = ia;
    m.rhofws = safe_div(ia * m.rhofws, w.aichck, "AICHCK");
    if (lout >= 1) {
      rt::write(lout, "(A)", "     Unfolded Woods-Saxon parameters:");
      rt::write_l(lout, "      a_ws:", sp(m.aparws), "    c_ws:", sp(g.cparws(s)),
                  " rhof_ws:", sp(m.rhofws));
    }
  }

  // Mean-square radius and the equivalent symmetrised-Fermi density.
  ncdnvp.jrhodn = 1;
  m.rmswse = 1e-5 * integral_frmsws(0.0, m.r00, 1e-10);
  w.aichck = 1e-5 * integral_frrhws(0.0, m.r00, 1e-10);
  auto& x = nucsfx;
  x.rcursf = x.rpcrsf = -1e30;
  double c = root(finrsf, 0.1 * m.aparws, 0.999999 * std::sqrt(5 * m.rmswse / 3), 1e-11);
  finrsf(c);
  x.rcursf = x.rpcrsf = -1e30;
  w.rhcnsv = g.rhocen(s);
  {
    const double q = kPi * x.aparsf(s) / x.cparsf(s);
    w.aitest = kFourPiThird * x.rh0sfx(s) * std::pow(x.cparsf(s), 3) * (1 + q * q);
  }
  if (std::abs(m.abtar - w.aitest) > 1e-9 * m.abtar) {
    rt::write_l(w.lerr, " **** ABTAR, AITEST", m.abtar, w.aitest, " ****");
  }
  if (lout >= 1) {
    rt::write(lout, "(A)", "    Symmetrized Woods-Saxon parameters:");
    rt::write_l(lout, "      a_sf:", sp(x.aparsf(s)), "    c_sf:", sp(x.cparsf(s)),
                " rhof_sf:", sp(x.rh0sfx(s)));
  }

  // Density fractions.
  nucsft.vpsfa0 = 0.9;
  nucsft.vpsfa1 = 0.1;
  density_fractions(ia, w.i0rdfl, w.vpsfa2, w.vpsfpi, w.vpsfv2);

  // The proton and neutron profiles.
  setrho(w.inclns, nucflg.lpnrho(s), incpot.lshmdl(s), incpot.lrhfl2(s), incpot.lrhfl3(s),
         incpot.irhfl1, g.skindp(s), nucge3.fpnblc, nucge3.dpnblc, nucpot.folrms, 0.875, w.vpsfa2,
         w.vpsfpi, lout);
  auto& d = ncdnvp;
  d.jnrhvp = 1;
  d.jrhodn = 1;
  g.rhocen(s) = d.rhcesf(1, 1) + d.rhcesf(2, 1);
  w.rhcnsv = g.rhocen(s);
  x.aparsf(s) = d.rhapsf(1, 1);
  x.cparsf(s) = d.rhcpsf(1, 1);
  x.rh0sfx(s) = d.rh0psf(1, 1);
  m.rmswse = d.rrmssf(1, 1);
  m.abtar = ia;
  (void)in;
}

// ---------------------------------------------------------------------------------------------
// Stage: binding energies and the potential edges.

void wstoap_binding(int s, int lout) {
  auto& w = st();
  auto& r = resnuc;
  const int a = r.ibtar, z = r.ichtar, n = a - z;
  const double mp = nucdat.amnucl(1), mn = nucdat.amnucl(2);
  if (!(mp > 0) || !(mn > 0)) flabrt("WSTOAP", "STOP:WSTOAP-NUCLEON-MASSES-NOT-SET");
  const int f1 = std::abs(incpot.iflgnp(1)), f2 = std::abs(incpot.iflgnp(2));
  auto inconsistent = [&] {
    rt::write(w.lerr, "(A)", " *** Inconsistent p/n pot. option ***");
    flabrt("WSTOAP", "IFLGNP");
  };

  // Neutron: compound (A+1, Z), the nucleus, residual (A-1, Z).
  Masses cmp = masses(a + 1, z);
  w.ammcmp = cmp.atomic;
  w.amncmp = cmp.nuclear;
  const Masses tar = masses(a, z);
  r.ammtar = tar.atomic;
  r.amntar = tar.nuclear;
  Masses res = masses(a - 1, z);
  r.ammres = res.atomic;
  r.amnres = res.nuclear;
  const double sepn = mn + res.nuclear - tar.nuclear;
  w.bncmpn(2) = mn + tar.nuclear - cmp.nuclear;
  w.avbnvp(2) = (z * mp + n * mn - tar.nuclear) / a;
  if (f2 >= 600) {
    if (f1 < 600) inconsistent();
    nucsft.bnvpsf(2, s) = w.bncmpn(2) > 0.001 ? w.bncmpn(2) : 0.001;
  } else {
    nucsft.bnvpsf(2, s) = w.avbnvp(2);
  }
  if (lout >= 1) {
    blank(lout);
    rt::write_l(lout, "     Neutron binding energy", sp(sepn));
    rt::write_l(lout, "     Neutron Com. Nuc. B.E.", sp(w.bncmpn(2)));
  }

  // Proton: compound (A+1, Z+1), residual (A-1, Z-1).
  cmp = masses(a + 1, z + 1);
  w.ammcmp = cmp.atomic;
  w.amncmp = cmp.nuclear;
  r.icres = z - 1;
  res = masses(a - 1, z - 1);
  r.ammres = res.atomic;
  r.amnres = res.nuclear;
  const double sepp = mp + res.nuclear - tar.nuclear;
  w.bncmpn(1) = mp + tar.nuclear - cmp.nuclear;
  w.avbnvp(1) = (z * mp + n * mn - tar.nuclear) / a;
  if (f1 >= 600 && f1 <= 699) {
    if (f2 < 600 || f2 > 699) inconsistent();
    nucsft.bnvpsf(1, s) = w.bncmpn(1) > 0.001 ? w.bncmpn(1) : 0.001;
  } else {
    nucsft.bnvpsf(1, s) = w.avbnvp(1);
  }
  if (lout >= 1) {
    rt::write_l(lout, "     Proton  binding energy", sp(sepp));
    rt::write_l(lout, "     Proton  Com. Nuc. B.E.", sp(w.bncmpn(1)));
    rt::write_l(lout, " Adopted neutron binding energy", sp(nucsft.bnvpsf(2, s)));
    rt::write_l(lout, " Adopted proton  binding energy", sp(nucsft.bnvpsf(1, s)));
    blank(lout);
  }
  for (int k = 1; k <= 2; ++k) nucpot.vpedge(k, s) = -(nucsft.bnvpsf(k, s) + 0.03);
  nucsft.v0ccou(s) = 0;
}

// ---------------------------------------------------------------------------------------------
// Stage: radii of each nucleon kind, total radius, skin and halo.

namespace {
// The protons' search for the radius beyond which a fraction of them lie: its count, range
// and bracket, its root and the calls it took.
struct KindRadius {
  double aihws, r00, req, root;
  int calls;
  bool same_search(const KindRadius& o) const {
    return std::bit_cast<std::uint64_t>(aihws) == std::bit_cast<std::uint64_t>(o.aihws) &&
           std::bit_cast<std::uint64_t>(r00) == std::bit_cast<std::uint64_t>(o.r00) &&
           std::bit_cast<std::uint64_t>(req) == std::bit_cast<std::uint64_t>(o.req);
  }
};
} // namespace

void wstoap_radii(int s, int lout) {
  auto& w = st();
  auto& g = nucgeo;
  auto& d = ncdnvp;
  const int a = resnuc.ibtar, z = resnuc.ichtar, n = a - z;
  w.ar1o3 = std::cbrt(static_cast<double>(a));
  w.arbnd = std::pow(static_cast<double>(a), nucpot.bndams);
  w.hkap = static_cast<double>(a) * a / (static_cast<double>(z) * z + static_cast<double>(n) * n);
  g.hhlp(1, s) = std::cbrt(z * w.hkap) / w.ar1o3;
  g.hhlp(2, s) = std::cbrt(n * w.hkap) / w.ar1o3;
  g.radiu0(s) = 1e30;
  w.radiu2 = 0;

  KindRadius kept_radius[2] = {}; // flavours 5 and 1
  for (int k = 1; k <= 2; ++k) {
    const double nk = k == 1 ? z : n;
    if (w.i1rdfl == 0) {
      w.frarad = std::min(std::max(1 / nk, w.vpsfa2), std::max(2 * w.vpsfa2, 0.01));
    } else if (w.i1rdfl == 1) {
      w.xrarad = 0.25;
      w.frarad = 0.25 / nk;
    } else {
      flabrt("WSTOAP", "STOP:WSTOAP-UNIMPLEMENTED-I1RDFL-OPTION");
    }
    cmws.r00 = kLn1e30 * cmws.aparws;
    d.jnrhvp = k;
    // The radius beyond which the fraction frarad of the nucleons of the kind lie.
    // The neutrons of a nucleus with as many protons have the protons' shape and count, and
    // their root search would repeat the protons' one call for call: its root is taken (unless
    // that search ran out of calls and said so on the listing).
    for (int fl : {5, 1}) {
      d.jrhodn = fl;
      cmws.aihws = nk * w.frarad;
      const double req = d.rreqsf(k, fl);
      KindRadius& kept = fl == 5 ? kept_radius[0] : kept_radius[1];
      const KindRadius now{cmws.aihws, cmws.r00, req, 0, 0};
      if (k == 2 && kept.calls < 10000 && kept.same_search(now) &&
          same_density(DensityShape::of(1, fl), DensityShape::of(2, fl))) {
        w.rnucle(k) = kept.root;
      } else {
        int calls = 0;
        auto counted = [&calls](double& r) {
          ++calls;
          return finrnc(r);
        };
        w.rnucle(k) = radius_root(counted, 0.01 * req, std::min(req / 0.02, kLn1e15), 1e-7);
        kept = now;
        kept.root = w.rnucle(k);
        kept.calls = calls;
      }
      if (fl == 5) w.rnuclp(k) = w.rnucle(k);
    }
    d.jrhodn = 1;
    // Radii at the fractions 0.9, vpsfa2, vpsfv2 and 0.1 of the central density.
    const double frac[4] = {nucsft.vpsfa0, w.vpsfa2, w.vpsfv2, nucsft.vpsfa1};
    double rp[4];
    for (int i = 0; i < 4; ++i) {
      const double p = frac[i];
      if (d.lshmdu) {
        double target = p * d.rhcesf(k, 1);
        if (std::abs(setrsm(target) - kPi) > 1e-10) flabrt("WSTOAP", "SETRSM");
        const double req = d.rreqsf(k, 1);
        rp[i] = radius_root(finrsm, 0.01 * req, std::min(req / 0.1, kLn1e15), 1e-8);
      } else {
        const double c = d.rhcpsf(k, 1), aa = d.rhapsf(k, 1);
        cvpsf.coshca = std::cosh(c / aa);
        rp[i] = aa * acosh((1 + cvpsf.coshca) / p - cvpsf.coshca);
      }
    }
    if (!(g.radiu0(s) <= rp[0])) g.radiu0(s) = rp[0];
    g.rdttnc(k, s) = rp[1];
    w.radiv1(k) = rp[2];
    w.radiu2 += nk / a * rp[3];
  }
  if (lout >= 1) {
    blank(lout);
    rt::write_l(lout, "  R_mass_proton : ", sp(w.rnucle(1)), " fm");
    rt::write_l(lout, "  R_mass_neutron: ", sp(w.rnucle(2)), " fm");
    blank(lout);
    rt::write_l(lout, "  R_p_m_proton  : ", sp(w.rnuclp(1)), " fm");
    rt::write_l(lout, "  R_p_m_neutron : ", sp(w.rnuclp(2)), " fm");
    blank(lout);
    rt::write_l(lout, "  R_rho_proton  : ", sp(g.rdttnc(1, s)), " fm");
    rt::write_l(lout, "  R_rho_neutron : ", sp(g.rdttnc(2, s)), " fm");
    blank(lout);
  }

  if (nucflg.lnwrad) {
    for (int k = 1; k <= 2; ++k) {
      g.rdttnc(k, s) = std::min(g.rdttnc(k, s), w.rnucle(k));
      if (incpot.lnptun && !(d.rhrdsf(k, 5) <= w.rnuclp(k))) d.rhrdsf(k, 5) = w.rnuclp(k);
    }
  }
  g.radiu1(s) = std::max(g.rdttnc(1, s), g.rdttnc(2, s));
  g.radtot(s) = g.radiu1(s);
  if (lout >= 1) {
    rt::write_l(lout, "  R_0:", sp(g.radiu0(s)), " rho_c", sp(g.rhocen(s)), "  rho_0",
                sp(frhosf(g.radiu0(s))));
    rt::write_l(lout, "  R_1:", sp(g.radiu1(s)), " rho_c", sp(g.rhocen(s)), "  rho_1",
                sp(frhosf(g.radiu1(s))));
  }
  g.skindp(s) = w.radiu2 - g.radiu0(s);
  g.halodp(s) = g.radiu1(s) - w.radiu2;
}

// ---------------------------------------------------------------------------------------------
// Stage: Coulomb table and values.

void wstoap_coulomb(int s, int lout) {
  auto& w = st();
  auto& t = nucsft;
  auto& g = nucgeo;
  const int z = resnuc.ichtar;
  if (incpot.lunfrm) incpot.laprad.fill(true);
  t.zvpcou(s) = z;
  double rzero = 0;
  t.ravcou = fvcini(rzero);
  if (std::abs(t.ravcou) > 1e30) rt::write_l(w.lerr, " VCOUL(0)", t.ravcou);
  g.vcoucn(s) = fvcoul(0);
  t.v0ccou(s) = fvcoul(g.radtot(s));
  const double d = 0.05 * g.vcoucn(s) > 1e-4 ? 0.05 * g.vcoucn(s) : 1e-4;
  t.ravcou = z * kE2 / d;
  w.intar = resnuc.ibtar - z;
  ncdnvp.jbouvp = 1;
  if (incpot.lbnzm1) {
    w.zboudf = 1;
    t.zbourd(s) = (z - 1.0) / z;
    incpot.laprad(1) = true;
  } else {
    w.zboudf = 0;
    t.zbourd(s) = 1;
  }
  t.v0ccou(s) *= t.zbourd(s);
  g.vcoucn(s) *= t.zbourd(s);
  if (lout >= 1) {
    blank(lout);
    rt::write_l(lout, " **** Iflgnp:", incpot.iflgnp(1), incpot.iflgnp(2), " ****");
  }
}

// ---------------------------------------------------------------------------------------------
// Bound-nucleon potential.

namespace {

// Coulomb potential at the centre felt by the calibrated kind: protons only.
double central_coulomb(int k) { return (2 - k) * nucgeo.vcoucn(slot()); }

void set_central_depth(int k) {
  const int s = slot();
  nucsft.v0cesf(k, s) = -nucsft.evsfmx(k, s) - nucsft.bnvpsf(k, s) - central_coulomb(k);
}

// Volume integral of the symmetrised-Fermi shape of depth rhofws (taken at the centre) with
// half-way radius c and diffuseness a; vp0 receives its amplitude.
double shape_volume(double c, double a, double& vp0) {
  const double h = std::exp(-c / a);
  vp0 = (1 + h) * cmws.rhofws / (1 - h);
  const double q = kPi * a / c;
  return vp0 * kFourPiThird * c * c * c * (1 + q * q);
}

// Diffuseness tied to c by the mean-square radius rmswse.
double diffuseness_of_msr(double c) {
  return safe_sqrt((5 * cmws.rmswse - 3 * c * c) / 7, "APARVP-RADICAND") / kPi;
}

// Mode 3 of finrvp: the diffuseness that keeps the volume integral abtar at the central depth
// rhofws for the half-way radius c, by 15 fixed-point steps; vp0 and h receive the amplitude and
// exp(-c/a).
double diffuseness_of_volume(double c, double& vp0, double& h) {
  vp0 = cmws.rhofws;
  double a = 0;
  for (int i = 0; i < 15; ++i) {
    const double rad = 3 * cmws.abtar / (4 * kPi * vp0 * c * c * c) - 1;
    a = c / kPi * safe_sqrt(rad, "FINRVP-RADICAND");
    h = std::exp(-c / a);
    vp0 = (1 + h) * cmws.rhofws / (1 - h);
  }
  return a;
}

double msr_of_shape(double c, double a) {
  const double q = kPi * a / c;
  return 0.6 * c * c * (1 + 7.0 / 3.0 * q * q) + kFoldMs;
}

void check_volume(double c, double a, int lerr) {
  double vp0 = 0;
  const double aitest = shape_volume(c, a, vp0);
  st().aitest = aitest;
  if (std::abs(cmws.abtar - aitest) > 1e-9 * std::abs(cmws.abtar)) {
    rt::write_l(lerr, " **** Cparvp: ABTAR, AITEST", cmws.abtar, aitest, " ****");
  }
}

// The radius where the normalised shape of kind k equals x.
double shape_radius(int k, double x) {
  const int s = slot();
  const double a = nucsft.aparvp(k, s), cc = cvpsf.coshca;
  if (!(x > 0)) flabrt("WSTOAP", "STOP:WSTOAP-ALPRAT");
  return a * acosh((1 + cc) / x - cc);
}

void print_shape(int k, int lout) {
  if (lout < 1) return;
  const int s = slot();
  const double c = nucsft.cparvp(k, s), a = nucsft.aparvp(k, s);
  rt::write_l(lout, "   V_r1:", sp(cvpsf.ekrat1), "   V_p1", sp(shape_norm(st().radiv1(k), c, a)));
  rt::write_l(lout, "   V_pt:", sp(shape_norm(nucgeo.radtot(s), c, a)));
}

void finish_shape(int k, double depth, int lout) {
  const int s = slot();
  auto& t = nucsft;
  const double c = t.cparvp(k, s), a = t.aparvp(k, s);
  cvpsf.coshca = std::cosh(c / a);
  print_shape(k, lout);
  t.vsfhlp(k) = safe_div(1 + cvpsf.coshca, std::sinh(c / a), "VSFHLP");
  t.vparvp(k) = depth * t.vsfhlp(k);
  t.expvca(k) = std::exp(-c / a);
}

// Refit of the volume-conserving shape of kind k (modes 2 and 3 of ivpsws).
void refit_shape(int k, int mode, int lout) {
  const int s = slot();
  auto& w = st();
  auto& t = nucsft;
  auto& m = cmws;
  const int ia = resnuc.ibtar;
  const double rhofws_saved = m.rhofws;
  double c = t.cparvp(k, s), a = t.aparvp(k, s), vp0 = 0;
  m.rhofws = -t.v0cesf(k, s);
  if (mode == 2) {
    m.rmswse = msr_of_shape(c, a);
    m.abtar = shape_volume(c, a, vp0);
    m.lexphl = true;
    c = root(finrvp, 0.1 * a, 0.999999 * std::sqrt(5.0 / 3.0 * m.rmswse), 1e-11);
    a = diffuseness_of_msr(c);
  } else {
    const double rmsws0 = msr_of_shape(c, a);
    m.abtar = shape_volume(c, a, vp0);
    m.r00 = w.rnucle(k);
    m.onehaf = t.bnvpsf(k, s) + (2 - k) * fvcoul(m.r00);
    m.lexphl = false;
    const double ra = 0.2 * c;
    const double rb = 0.99 * std::cbrt(3 * m.abtar / (4 * kPi * m.rhofws));
    double xa = ra;
    const double fa = finrvp(xa);
    double upper = 0;
    bool found = false;
    for (int i = 1; i <= 15 && !found; ++i) {
      double xi = ra + i * (rb - ra) / 15;
      if (fa * finrvp(xi) < 0) {
        upper = xi;
        found = true;
      }
    }
    if (!found) flabrt("WSTOAP", "FINRVP");
    c = root(finrvp, ra, upper, 1e-11);
    double h = 0;
    a = diffuseness_of_volume(c, vp0, h);
    m.rmswse = msr_of_shape(c, a);
    if (lout >= 1) {
      rt::write_l(lout, k == 1 ? "   p: computed <r_vnn^2> :" : "   n: computed <r_vnn^2> :",
                  sp(m.rmswse - rmsws0), " fm^2");
    }
  }
  t.cparvp(k, s) = c;
  t.aparvp(k, s) = a;
  check_volume(c, a, w.lerr);
  m.rhofws = rhofws_saved;
  m.abtar = ia;
  if (mode == 3) m.r00 = m.aparws * kLn1e30;
}

// Turning-point and cut radii of the volume-conserving shape of kind k.
void shape_radii(int k, int lout) {
  const int s = slot();
  auto& w = st();
  auto& t = nucsft;
  const double b = t.bnvpsf(k, s);
  double alprat = 0;
  if (k == 1) {
    w.radpot(1) = nucgeo.radtot(s);
    for (int i = 0; i < 20; ++i) {
      alprat = safe_div(-(b + fvcoul(w.radpot(1))) * t.vsfhlp(1), t.vparvp(1), "VPARVP");
      w.radpot(1) = shape_radius(1, alprat);
    }
    alprat = std::min(safe_div(-0.25 * b, t.v0cesf(1, s), "V0CESF"), 0.05);
  } else {
    alprat = safe_div(-b * t.vsfhlp(2), t.vparvp(2), "VPARVP");
    w.radpot(2) = shape_radius(2, alprat);
    alprat = std::min(safe_div(-0.05 * b, t.v0cesf(2, s), "V0CESF"), 0.02);
  }
  t.ravpsf(k, s) = shape_radius(k, alprat);
  if (lout >= 1) {
    rt::write_l(lout, "   R_tot", sp(w.radpot(k)), " V(R_tot)", sp(fvposf(w.radpot(k), k)));
    rt::write_l(lout, "   R_pot", sp(t.ravpsf(k, s)), " V(R_pot)", sp(fvposf(t.ravpsf(k, s), k)));
  }
}

void not_implemented(int lerr) {
  rt::write(lerr, "(A)", " *** Not implemented Nuclear potential option ***");
  rt::stop_error("WSTOAP: NOT IMPLEMENTED NUCLEAR POTENTIAL OPTION");
}

// Mode 32 without root search: spauni from the quadratic of the depth's energy dependence.
double spauni_quadratic(int k, double e, double b, double vcoloc, double vm, double vs,
                        double aalvl, double bblvl, double spa_in, int lout) {
  auto& w = st();
  const double bh = b + vcoloc;
  const double bbbhlp = bh * bh * vm / vs;
  const double aaahlp = (e + bh) / (b + vm + vcoloc + bbbhlp);
  const double aacoff = aaahlp * aalvl * aalvl * vm / vs;
  const double bbcoff = -aalvl - bblvl + aaahlp * aalvl * (2 * vm * bh / vs + 1);
  const double cccoff = e;
  const double deltsq = bbcoff * bbcoff - 4 * aacoff * cccoff;
  auto none = [&](const char* why) {
    rt::write(w.lerr, "(A)", " *** No valid solution for Spauni ***");
    if (why[0] == 'D') rt::write_l(w.lerr, aacoff, bbcoff, cccoff, deltsq);
    flabrt("WSTOAP", why);
  };
  if (deltsq < 0) none("DELTSQ");
  double spaone = 0, spatwo = 0;
  if (aacoff == 0.0) {
    // Without the quadratic term (a single level) the equation is linear.
    spaone = spatwo = safe_div(-cccoff, bbcoff, "BBCOFF");
  } else {
    spaone = 0.5 * (-bbcoff - std::sqrt(deltsq)) / aacoff;
    spatwo = 0.5 * (std::sqrt(deltsq) - bbcoff) / aacoff;
  }
  const bool p1 = spaone > 0, p2 = spatwo > 0;
  if (!p1 && !p2) none("SPAONE-SPATWO");
  if (p1 != p2 || spaone == spatwo) return std::max(spaone, spatwo);
  // Two positive roots: the smaller unless it lies below half the natural value or the larger
  // is within three times it.
  const double spanat = spa_in / w.ar1o3 + nucpot.spa2nd(k) / std::pow(w.ar1o3, nucpot.spapwr(k));
  const double spamax = std::max(spaone, spatwo), spamin = std::min(spaone, spatwo);
  if (lout >= 1) {
    rt::write(lout, "(A)", " *** Two valid solutions for Spauni ***");
    rt::write_l(lout, sp(spaone), sp(spatwo));
  }
  if (spamax > 3 * spanat && spamin > 0.5 * spanat) {
    if (lout >= 1) rt::write(lout, "(A)", " *** The smaller has been selected ***");
    return spamin;
  }
  if (lout >= 1) rt::write(lout, "(A)", " *** The larger has been selected ***");
  return spamax;
}

} // namespace

double finvpo(double& x) {
  const int k = nucge3.ipwell, s = slot();
  nucpot.vpemax(k, s) = x;
  if (cvpsf.lvphlp) nucpot.vpsqmx(k, s) = 2 * x * x;
  set_central_depth(k);
  return ekfrnc(k, -cvpsf.ekrat0, nucsft.evsfmx(k, s), central_coulomb(k), 1.0) - cvpsf.ekrat1 -
         cvpsf.ekrat0;
}

double finspa(double& x) {
  const int k = nucge3.ipwell, s = slot();
  nucpot.spauni(k, s) = x;
  set_central_depth(k);
  return ekfrnc(k, -x * cvpsf.ekrat0, nucsft.evsfmx(k, s), central_coulomb(k), 1.0) -
         x * cvpsf.ekrat1 - x * cvpsf.ekrat0;
}

double fincpv(double& c) {
  const int k = nucge3.ipwell, s = slot();
  return shape_norm(nucgeo.radtot(s), c, nucsft.aparvp(k, s)) - cvpsf.ekrat1;
}

double finrvp(double& c) {
  double vp0 = 0;
  if (cmws.lexphl) {
    // Mean-square radius held: the volume integral against its target.
    const double a = diffuseness_of_msr(c);
    return shape_volume(c, a, vp0) - cmws.abtar;
  }
  // Volume held: the potential at r00 against its target.
  double h = 0;
  const double a = diffuseness_of_volume(c, vp0, h);
  const double e = std::exp(cmws.r00 / a);
  return vp0 * (1 - h * h) / ((1 + h / e) * (1 + h * e)) - cmws.onehaf;
}

double fvposf(double r, int k) {
  auto& d = ncdnvp;
  const auto& t = nucsft;
  const int s = slot();
  const int jn = d.jnrhvp, jb = d.jbouvp;
  d.jnrhvp = k;
  d.jbouvp = 1;
  const int h = std::abs(incpot.iflgnp(k));
  const double a = t.aparvp(k, s), b = t.bnvpsf(k, s);
  auto shape = [&](double x) {
    const double ec = t.expvca(k);
    const double er = std::exp(x / a);
    nucsft.expvra(k) = er;
    return (1 - ec * ec) / ((1 + ec / er) * (1 + ec * er));
  };
  auto coulomb = [&](double x) { return k == 1 ? fvcoul(x) : 0.0; };
  double v = 0;
  if (h >= 300 && h <= 399) {
    v = t.vparvp(k) * shape(r);
  } else if (h >= 400 && h <= 499) {
    v = bound_fermi_depth(k)(r);
  } else if (h >= 500 && h <= 599) {
    const double rd = nucgeo.rdttnc(k, s), rv = t.ravpsf(k, s);
    auto inside = [&](double x) { return t.vparvp(k) * shape(x) - b - coulomb(x); };
    const bool in = r <= rd;
    if (in) {
      v = inside(r);
    } else if (r < rv) {
      v = inside(rd) * (rv - r) / (rv - rd);
    }
  } else if (h >= 600) {
    const int jr = d.jrhodn;
    const int jbb = 1;
    const int u = 3 - k; // the other kind
    if (h <= 699) {
      const double rl[3] = {0, frhopn(r, 1), frhopn(r, 2)};
      const double f[3] = {0, fscsws(r, 1), fscsws(r, 2)};
      if (std::abs(d.rcvpsf(1, jbb)) <= kTiny && std::abs(d.rcvpsf(2, jbb)) <= kTiny) {
        v = -f[k];
      } else {
        d.jrhodn = jbb + 6;
        const double rho[3] = {0, frhopn(r, 1), frhopn(r, 2)};
        double mm[3] = {0, rho[1] / f[1] * d.vbarnn(jbb), rho[2] / f[2] * d.vbarnn(jbb)};
        if (d.rreqsf(k, jbb + 6) < 0) {
          const double scale = std::pow(rho[1] + rho[2], d.pcvpsf(jbb));
          mm[1] *= scale;
          mm[2] *= scale;
        }
        v = -(d.akvppp * f[k] * (1 - mm[k] * d.rcvpsf(1, jbb)) +
              d.akvppn * f[u] * (1 - mm[u] * d.rcvpsf(2, jbb)) + (rl[u] - rl[k]) * d.vpexsf(jbb));
      }
    } else {
      d.jrhodn = d.jrhdnf(1);
      const double rl[3] = {0, frhopn(r, 1), frhopn(r, 2)};
      d.jrhodn = jbb + 6;
      const double rho[3] = {0, frhopn(r, 1), frhopn(r, 2)};
      const double gl = fsatpn(std::pow(d.rcvpsf(1, jbb) * rho[k], d.pcvpsf(jbb)));
      const double gu = fsatpn(std::pow(d.rcvpsf(2, jbb) * rho[u], d.pcvpsf(jbb)));
      v = -(d.vbarnn(jbb) * (d.akvppp * rho[k] * gl + d.akvppn * rho[u] * gu) +
            d.vpexsf(jbb) * (d.bkvppp * rl[k] + d.bkvppn * rl[u]));
    }
    d.jrhodn = jr;
  }
  d.jnrhvp = jn;
  d.jbouvp = jb;
  return v;
}

// ---------------------------------------------------------------------------------------------
// Stage: bound-nucleon potential parameters, potential radii and the static potential.

void wstoap_bound_potential(int s, int lout) {
  auto& w = st();
  auto& t = nucsft;
  auto& v = nucpot;
  auto& g = nucgeo;
  auto& ip = incpot;
  auto& d = ncdnvp;
  const int a = resnuc.ibtar, z = resnuc.ichtar, n = a - z;
  const bool lfrano = v.frmano(1, s) > kTiny || v.frmano(2, s) > kTiny;
  if (lfrano) v.franmx = 1.0;

  for (int k = 1; k <= 2; ++k) {
    // spauni was set back to its saved default at the start of the isotope.
    const double spa_in = v.spauni(k, s);
    // Option decoding: a negative code ties the squared term to twice the squared depth.
    if (!ip.lexpif(k, s) && !ip.lexpln(k, s) && ip.iflgnp(k) < 0) {
      ip.iflgnp(k) = -ip.iflgnp(k);
      cvpsf.lvphlp = true;
      v.vpsqmx(k, s) = 2 * v.vpemax(k, s) * v.vpemax(k, s);
    } else {
      cvpsf.lvphlp = false;
    }
    const int jflgnp = ip.iflgnp(k);
    const int iflhlp = jflgnp % 100;
    w.radpot(k) = 1e30;
    nucge3.ipwell = k;
    const double amnsf = nucdat.amnucl(k);
    const int zproj = 2 - k;

    // Central Fermi momentum.
    const double q = std::cbrt(29.608813203268074 * g.rhocen(s) * 0.5) * kHbarc;
    double pfrmax = 0;
    if (nucflg.lpnrho(s)) {
      const int jr = d.jrhodn;
      d.jrhodn = 1;
      const double rp = frhopn(0.0, 1), rn = frhopn(0.0, 2);
      const double zz = safe_div(rp, rp + rn, "CENTRAL-DENSITY");
      w.hkap = 1 / (zz * zz + (1 - zz) * (1 - zz));
      const double hhhlp = std::cbrt((k == 1 ? zz : 1 - zz) * w.hkap);
      pfrmax = q * hhhlp;
      d.jrhodn = jr;
    } else {
      pfrmax = q * g.hhlp(k, s);
    }
    if (jflgnp <= 300) not_implemented(w.lerr);

    // Fermi energy and level scheme.
    w.pfrmax = pfrmax;
    t.pvsfmx(k, s) = pfrmax;
    t.evsfmx(k, s) = std::sqrt(pfrmax * pfrmax + amnsf * amnsf) - amnsf;
    if (ip.listrm(k)) {
      const double trmiso = (n - z) * 0.024 / a;
      t.evsfmx(k, s) += (3 - 2 * k) * trmiso;
      t.pvsfmx(k, s) = safe_sqrt(t.evsfmx(k, s) * (2 * amnsf + t.evsfmx(k, s)), "EVSFMX-RADICAND");
    }
    const double lvl_n = k == 1 ? nuclev.enplvl(z) : nuclev.ennlvl(n);
    const double lvl_1 = k == 1 ? nuclev.enplvl(1) : nuclev.ennlvl(1);
    const double aalvl = lvl_n - lvl_1, bblvl = lvl_1;
    double vcoloc = k == 1 ? g.vcoucn(s) : 0.0;
    const bool analytic = !(lfrano || cvpsf.lvphlp || ip.lexpif(k, s) || ip.lexpln(k, s));
    const double b = t.bnvpsf(k, s);
    if (iflhlp == 31 || iflhlp == 21 || iflhlp == 33) {
      v.spauni(k, s) = v.spauni(k, s) / w.ar1o3 + v.spa2nd(k) / std::pow(w.ar1o3, v.spapwr(k));
    }
    const double e = t.evsfmx(k, s), sv = v.spauni(k, s);
    const double vm = v.vpemax(k, s), vs = v.vpsqmx(k, s);

    switch (iflhlp) {
    case 31: // solve for vpemax
      if (analytic) {
        if (vs > 2e15) {
          v.vpemax(k, s) =
              safe_div(sv * aalvl * (e + b + vcoloc), (aalvl + bblvl) * sv - e, "VPEMAX") - b -
              vcoloc;
        } else {
          const double cccoff = e + b + vcoloc, aaahlp = sv * aalvl, bbbhlp = b + vcoloc;
          const double ccchlp = e - (aalvl + bblvl) * sv;
          if (vs == 0.0) flabrt("WSTOAP", "STOP:WSTOAP-VPSQMX");
          const double vsd = vs;
          const double aacoff =
              -ccchlp * (bbbhlp * bbbhlp / vsd + 1) - (2 * bbbhlp + aaahlp) * aaahlp * cccoff / vsd;
          const double bbcoff = ccchlp * bbbhlp + aaahlp * cccoff;
          v.vpemax(k, s) = safe_div(bbcoff, aacoff, "VPEMAX");
        }
      } else {
        cvpsf.ekrat0 = sv * aalvl;
        cvpsf.ekrat1 = sv * bblvl;
        double vpemxm = root(finvpo, 0.01, 10.0, 1e-8);
        if (vpemxm < kTiny) {
          cvpsf.lvphlp = true; // the squared term tied to twice the squared depth, once
          vpemxm = root(finvpo, 0.01, 10.0, 1e-8);
        }
        v.vpemax(k, s) = vpemxm;
      }
      break;
    case 32: // solve for spauni
      if (analytic) {
        if (vs > 2e15) {
          v.spauni(k, s) = safe_div((vm + b + vcoloc) * e,
                                    (vm - e) * aalvl + (vcoloc + vm + b) * bblvl, "SPAUNI");
        } else {
          if (vs == 0.0) flabrt("WSTOAP", "STOP:WSTOAP-VPSQMX");
          v.spauni(k, s) = spauni_quadratic(k, e, b, vcoloc, vm, vs, aalvl, bblvl, spa_in, lout);
        }
      } else {
        cvpsf.ekrat0 = aalvl;
        cvpsf.ekrat1 = bblvl;
        const double spaa = 0.00205 / w.ar1o3;
        v.spauni(k, s) = root(finspa, spaa, 200 * spaa, 1e-8);
      }
      break;
    case 33: // Fermi energy from the level scheme
      t.evsfmx(k, s) = v.spauni(k, s) * lvl_n;
      t.pvsfmx(k, s) = safe_sqrt(t.evsfmx(k, s) * (2 * amnsf + t.evsfmx(k, s)), "EVSFMX-RADICAND");
      break;
    case 21: { // Fermi energy quadratic in the binding energy
      double trmiso = (n - z) * 0.024 / a;
      double coflin = 0, vcofix = 0;
      if (k == 1) {
        vcoloc = g.vcoucn(s);
        coflin = 0.37;
        vcofix = trmiso + 0.0524 + z * 4e-4 / w.ar1o3;
      } else {
        vcoloc = 0;
        trmiso = -trmiso;
        vcofix = 0.0524 + trmiso;
        coflin = safe_div(vcofix, v.vpemax(1, s), "VPEMAX");
      }
      double cofqua = 0;
      if (vs > 2e15 || vs < 0.0025) {
        cofqua = 0.7;
        v.vpemax(k, s) =
            safe_div(vcofix - 0.7 * vcoloc * vcoloc, coflin - 1.4 * vcoloc, "COFLIN") - vcoloc;
        v.vpsqmx(k, s) = v.vpemax(k, s) * (coflin / cofqua - 2 * vcoloc);
      } else {
        const double vpe = safe_div(vcofix / coflin - vcoloc,
                                    vcoloc / vs * (vcoloc - 2 * vcofix / coflin) + 1, "VPEMAX");
        v.vpemax(k, s) = vpe;
        cofqua = safe_div(coflin / vs, 1 / vpe + 2 * vcoloc / vs, "COFQUA");
      }
      t.evsfmx(k, s) = cofqua * b * b + coflin * b + vcofix - vcoloc - b;
      t.pvsfmx(k, s) = safe_sqrt(t.evsfmx(k, s) * (2 * amnsf + t.evsfmx(k, s)), "EVSFMX-RADICAND");
      break;
    }
    default: not_implemented(w.lerr);
    }
    w.levspa = true;
    t.pvsfmx(k, s) = safe_sqrt(t.evsfmx(k, s) * (2 * amnsf + t.evsfmx(k, s)), "EVSFMX-RADICAND");

    // Radial shape.
    if (jflgnp >= 400 && jflgnp <= 599) {
      // Shape normalised at the total radius to the fraction vpsfv2.
      cvpsf.ekrat1 = w.vpsfv2;
      double lo = 0, hi = 0;
      if (d.lshmdu) {
        t.aparvp(k, s) = g.skindp(s) / kLn81 * 1.0833333;
        lo = 0.1 * d.rreqsf(k, 1);
        hi = 5 * d.rreqsf(k, 1);
      } else {
        t.aparvp(k, s) = d.rhapsf(k, 1) + 0.2;
        lo = 0.2 * d.rhcpsf(k, 1);
        hi = 6 * d.rhcpsf(k, 1);
      }
      t.cparvp(k, s) = root(fincpv, lo, hi, 1e-8);
      finish_shape(k, -t.evsfmx(k, s), lout);
      set_central_depth(k);
      t.ravpsf(k, s) = v.bnddst * w.arbnd + g.rdttnc(k, s);
    } else if (jflgnp >= 301 && jflgnp <= 399) {
      // Shape with conserved volume.
      const double av = t.aparvp(k, s);
      if (t.bparvp(k) > kTiny) {
        const double cparvv = t.bparvp(k) + t.cparvp(k, s) * w.ar1o3;
        double cparv0 = cparvv;
        bool done = false;
        for (int it = 1; it <= 100 && !done; ++it) {
          const double qq = kPi * av / cparv0;
          const double cnew = cparvv / std::cbrt(1 + qq * qq);
          if (std::abs(cnew - cparv0) < 1e-4 * cparv0 && it >= 5) {
            t.cparvp(k, s) = cnew;
            done = true;
          } else {
            cparv0 = cnew;
          }
        }
        if (!done) {
          rt::write(w.lerr, "(A)", " *** Cparvp not converged !!! ***");
          rt::write_l(w.lerr, " CPARVP,IP,CPARV0", t.cparvp(k, s), k, cparv0);
          flabrt("WSTOAP", "CPARVP");
        }
      } else {
        t.cparvp(k, s) *= w.ar1o3;
      }
      set_central_depth(k);
      if (ip.ivpsws(k) == 2 || ip.ivpsws(k) == 3) refit_shape(k, ip.ivpsws(k), lout);
      finish_shape(k, -(t.evsfmx(k, s) + b + g.vcoucn(s) * zproj), lout);
      shape_radii(k, lout);
    }
  }
  t.v0cesf(1, s) = -t.evsfmx(1, s) - t.bnvpsf(1, s) - g.vcoucn(s);
  t.v0cesf(2, s) = -t.evsfmx(2, s) - t.bnvpsf(2, s);

  // Density-functional families: the fits of the density set-up.
  const int f1 = std::abs(ip.iflgnp(1));
  if (f1 >= 600) {
    const int jr = d.jrhodn;
    d.jrhodn = 1;
    d.jbouvp = 1;
    double redgep = g.rdttnc(1, s), redgen = g.rdttnc(2, s);
    if (ip.lunrnf) {
      const double u = v.runrnf;
      redgep -= u / (u / redgep + 1);
      redgen -= u / (u / redgen + 1);
    }
    const double vedgep = fvcoul(redgep) + t.bnvpsf(1, s), vedgen = t.bnvpsf(2, s);
    const double rms =
        std::sqrt((t.aparvp(1, s) * t.aparvp(1, s) + t.aparvp(2, s) * t.aparvp(2, s)) / 2);
    if (f1 <= 699) {
      int jfdnvp = 0;
      if (ip.ivpsws(1) > 0 || ip.ivpsws(2) > 0) {
        jfdnvp = ip.ivpsws(1);
        w.rrmsnn = rms;
      }
      sscncp(-t.v0cesf(1, s), -t.v0cesf(2, s), vedgep, vedgen, redgep, redgen, w.rrmsnn, jfdnvp,
             lout);
    } else {
      w.rrmsnn = rms;
      setflv(w.inclns, -t.v0cesf(1, s), -t.v0cesf(2, s), w.rrmsnn, false, lout);
    }
    d.jrhodn = jr;
    d.jnrhvp = 1;
    for (int k = 1; k <= 2; ++k) {
      w.radpot(k) = g.rdttnc(k, s);
      t.ravpsf(k, s) = w.radpot(k) + 4 * d.vpapsf(k, d.jbouvp);
    }
  }

  // Final radii.
  if (nucflg.lpnrho(s)) {
    for (int k = 1; k <= 2; ++k) g.rdttnc(k, s) = std::min(w.radpot(k), g.rdttnc(k, s));
    g.radtot(s) = std::max(g.rdttnc(1, s), g.rdttnc(2, s));
  } else {
    g.radtot(s) = std::min({g.rdttnc(1, s), g.rdttnc(2, s), w.radpot(1), w.radpot(2)});
    g.rdttnc(1, s) = g.rdttnc(2, s) = g.radtot(s);
  }
  t.v0ccou(s) = t.zbourd(s) * fvcoul(g.radtot(s));
  if (lout >= 1) {
    blank(lout);
    rt::write_l(lout, "   R_tot_pro", sp(g.rdttnc(1, s)), "   R_tot_neu", sp(g.rdttnc(2, s)));
  }
  g.radiu1(s) = w.radiu2;
  d.jnrhvp = d.jrhodn = d.jbouvp = 1;
  g.halodp(s) = g.radtot(s) - g.radiu1(s);
  t.ravpot(s) = std::max(t.ravpsf(1, s), t.ravpsf(2, s));

  if (lout >= 1) {
    rt::write_l(lout, "   R_tot", sp(g.radtot(s)), " rho(R_tot)", sp(frhosf(g.radtot(s))));
    for (int k = 1; k <= 2; ++k) {
      rt::write(lout, "(A)",
                k == 1 ? "    Energy-dependent V parameters for p:"
                       : "    Energy-dependent V parameters for n:");
      rt::write_l(lout, "  V_E_max :", sp(v.vpemax(k, s)), " spa_uni:", sp(v.spauni(k, s)));
      rt::write_l(lout, "  V_sq_mx :", sp(v.vpsqmx(k, s)));
    }
    for (int k = 1; k <= 2; ++k) {
      rt::write(lout, "(A)",
                k == 1 ? "    Symmetrized Woods-Saxon V parameters for p:"
                       : "    Symmetrized Woods-Saxon V parameters for n:");
      rt::write_l(lout, "      a_v :", sp(t.aparvp(k, s)), "    c_v :", sp(t.cparvp(k, s)),
                  "  V0f_sf:", sp(t.vparvp(k)));
    }
    rt::write(lout, "(A)", "    Coulomb barrier:");
    rt::write_l(lout, "     R_cou:", sp(t.ravcou), "  V_rcou:", sp(fvcoul(t.ravcou)));
    rt::write_l(lout, "      V_c :", sp(fvcoul(0)), "  V_rtot:", sp(fvcoul(g.radtot(s))),
                "  V_rpot:", sp(fvcoul(t.ravpsf(1, s))));
  }
  wstoap_bound_potential_test(lout);
  d.jbouvp = 2; // the unbound set, for the unbound-nucleon stage
}

} // namespace voran
