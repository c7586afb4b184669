// The later stages of the isotope tabulation: the unbound-nucleon potential and its test
// tables, the radial shells, the shell totals and Fermi averages, the single-particle levels
// and their radii, and the potential tests that close an isotope.
#include "nuclear/isotope_stages_shells.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "nuclear/density_functions.hpp"
#include "nuclear/density_setup.hpp"
#include "nuclear/isotope_stages_density.hpp"
#include "nuclear/nucleon_potential.hpp"
#include "nuclear/nucleon_shell_tables.hpp"
#include "nuclear/pion_potential.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/quadrature.hpp"
#include "numerics/root_finders.hpp"
#include "numerics/special_functions.hpp"
#include "records/blnkcm.hpp"
#include "records/cmws.hpp"
#include "records/currpt.hpp"
#include "records/cvpsf.hpp"
#include "records/incpot.hpp"
#include "records/ncdnvp.hpp"
#include "records/ncsfta.hpp"
#include "records/nucdat.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucgid.hpp"
#include "records/nuclev.hpp"
#include "records/nucpot.hpp"
#include "records/nucsft.hpp"
#include "records/nucsfx.hpp"
#include "records/resnuc.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

constexpr double kTiny = 5e-16;
constexpr double kPi = 3.141592653589793;
constexpr double kHbarc = 0.197327053;                 // GeV fm
constexpr double kThreePi2 = 29.608813203268074;       // 3 pi^2
constexpr double kFourPi1e5 = 1256637.0614359172;      // 4 pi 1e5
constexpr double kNucleonMass = 0.93891897;            // mean nucleon mass, GeV
constexpr double kNucleonMass2 = 0.8815688322258609;   // its square
constexpr double kThreeOverFourPi = 0.238732414637843; // 3/(4 pi)

// Working values of the unbound stage kept for the whole run.
struct UnboundWork {
  rt::FArray<double, rt::Dim{1, 2}> v0cerd{}, vrdhlp{}, rdptrd{};
  double pfrmxx = 0, vcoloc = 0, rrmsnn = 0;
};
UnboundWork uw;

// The selectors of the one-argument functions, put back when the scope ends.
struct SelectorGuard {
  int jnrhvp = ncdnvp.jnrhvp, jbouvp = ncdnvp.jbouvp, jrhodn = ncdnvp.jrhodn;
  ~SelectorGuard() {
    ncdnvp.jnrhvp = jnrhvp;
    ncdnvp.jbouvp = jbouvp;
    ncdnvp.jrhodn = jrhodn;
  }
};

// Symmetrised Woods-Saxon shape sinh(c/a)/(cosh(r/a) + cosh(c/a)).
double sws_shape(double r, double c, double a) {
  return (1 - std::exp(-2 * c / a)) / ((1 + std::exp((r - c) / a)) * (1 + std::exp(-(r + c) / a)));
}

// Energy of the last occupied level of n protons (k = 1) or neutrons (k = 2) in units of the
// level-scheme slope; a nucleus beyond the tables cannot be represented.
double level_table(int k, int n) {
  const int top = k == 1 ? 114 : 164;
  if (n < 1 || n > top) {
    flabrt("WSTOAP", "STOP:WSTOAP-NO-LEVEL-TABLE-FOR-A=" + std::to_string(resnuc.ibtar) +
                         "-Z=" + std::to_string(resnuc.ichtar));
  }
  return k == 1 ? nuclev.enplvl(n) : nuclev.ennlvl(n);
}

void not_implemented(int lerr) {
  rt::write(lerr, "(A)", " *** Not implemented Nuclear potential option ***");
  rt::stop({}, rt::kExitError);
}

// Root functions of the unbound calibration: the trial value goes into the bound slots for one
// call of ekfrnc, whose negative energy argument reads them.
struct BorrowBound {
  int ip, s;
  double vpemax, vpsqmx, v0cesf;
  BorrowBound(int k, int slot, double vpe, double vsq, double v0)
      : ip(k), s(slot), vpemax(nucpot.vpemax(k, slot)), vpsqmx(nucpot.vpsqmx(k, slot)),
        v0cesf(nucsft.v0cesf(k, slot)) {
    nucpot.vpemax(ip, s) = vpe;
    nucpot.vpsqmx(ip, s) = vsq;
    nucsft.v0cesf(ip, s) = v0;
  }
  ~BorrowBound() {
    nucpot.vpemax(ip, s) = vpemax;
    nucpot.vpsqmx(ip, s) = vpsqmx;
    nucsft.v0cesf(ip, s) = v0cesf;
  }
};

double finvpe(double& vpe) {
  const int ip = nucge3.ipwell, s = currpt.iptcur;
  auto& v = nucpot;
  v.vpmxrd(ip, s) = vpe;
  if (cvpsf.lvphlp) v.vqmxrd(ip, s) = 2 * vpe * vpe;
  uw.vcoloc = (2 - ip) * nucgeo.vcoucn(s);
  const double vsq = cvpsf.lvphlp ? 2 * vpe * vpe : v.vqmxrd(ip, s);
  BorrowBound b(ip, s, vpe, vsq, -v.evrdmx(ip, s) - nucsft.bnvpsf(ip, s) - uw.vcoloc);
  return ekfrnc(ip, -cvpsf.ekrat0, v.evrdmx(ip, s), uw.vcoloc, 1) - cvpsf.ekrat1 - cvpsf.ekrat0;
}

double finspe(double& spa) {
  const int ip = nucge3.ipwell, s = currpt.iptcur;
  auto& v = nucpot;
  v.spunrd(ip, s) = spa;
  uw.vcoloc = (2 - ip) * nucgeo.vcoucn(s);
  BorrowBound b(ip, s, v.vpmxrd(ip, s), v.vqmxrd(ip, s),
                -v.evrdmx(ip, s) - nucsft.bnvpsf(ip, s) - uw.vcoloc);
  return ekfrnc(ip, -spa * cvpsf.ekrat0, v.evrdmx(ip, s), uw.vcoloc, 1) - spa * cvpsf.ekrat1 -
         spa * cvpsf.ekrat0;
}

double fincrd(double& cpv) {
  const int ip = nucge3.ipwell, s = currpt.iptcur;
  const double a = nucpot.eaprad(ip, s);
  const double ch = std::cosh(cpv / a);
  return (1 + ch) / (ch + std::cosh(nucgeo.radtot(s) / a)) - cvpsf.ekrat1;
}

double root(double xa, double xb, RealFunction f, double eps = 1e-8) {
  double x = 0, resid = 0;
  dzerof(xa, xb, x, resid, eps, 10000, f);
  return x;
}

// Radius where the normalised symmetrised Woods-Saxon shape of kind ip takes the value x.
double shape_radius(double a, double coshca, double x) {
  return a * acosh((1 + coshca) / x - coshca);
}

// The central Fermi momentum of kind ip from the central density.
double central_fermi_momentum(int ip, int s) {
  const double q = kHbarc * std::cbrt(0.5 * kThreePi2 * nucgeo.rhocen(s));
  if (!nucflg.lpnrho(s)) return q * nucgeo.hhlp(ip, s);
  SelectorGuard keep;
  ncdnvp.jrhodn = incpot.lnptun ? 5 : 1;
  const double rp = frhopn(0, 1), rn = frhopn(0, 2);
  if (!(rp + rn > 0)) flabrt("WSTOAP", "STOP:WSTOAP-NO-CENTRAL-DENSITY");
  const double z = rp / (rp + rn);
  const double hkap = 1 / (z * z + (1 - z) * (1 - z));
  return q * std::cbrt((ip == 1 ? z : 1 - z) * hkap);
}

// Energy dependence of the unbound set of kind ip (step by the last two digits of its option).
void unbound_energy_dependence(int ip, int s, int iflhlp, bool lfrano, int lerr, int lout) {
  auto& v = nucpot;
  auto& t = nucsft;
  auto& c = cvpsf;
  const int A = resnuc.ibtar, Z = resnuc.ichtar, N = A - Z;
  const double ar1o3 = std::cbrt(static_cast<double>(A));
  const double m = nucdat.amnucl(ip);
  const double B = t.bnvpsf(ip, s);
  double& E = v.evrdmx(ip, s);
  double& V = v.vpmxrd(ip, s);
  double& Q = v.vqmxrd(ip, s);
  double& S = v.spunrd(ip, s);
  double& vc = uw.vcoloc;
  const bool explicit_form = incpot.lexpkf(ip, s) || incpot.lexpln(ip, s);
  const bool analytic = !lfrano && !c.lvphlp && !explicit_form;
  double aalvl = 0, bblvl = 0;
  auto fermi_and_levels = [&] {
    v.pvrdmx(ip, s) = uw.pfrmxx;
    E = std::sqrt(uw.pfrmxx * uw.pfrmxx + m * m) - m;
    if (incpot.listrm(ip)) {
      const double trmiso = 0.024 * (N - Z) / A;
      E += (3 - 2 * ip) * trmiso;
      v.pvrdmx(ip, s) = std::sqrt(E * (E + 2 * m));
    }
    const int n = ip == 1 ? Z : N;
    aalvl = level_table(ip, n) - level_table(ip, 1);
    bblvl = level_table(ip, 1);
    vc = ip == 1 ? nucgeo.vcoucn(s) : 0.0;
  };
  auto divide = [](double num, double den, const char* what) {
    if (den == 0) flabrt("WSTOAP", what);
    return num / den;
  };
  if (iflhlp == 31 || iflhlp == 21 || iflhlp == 33) {
    S = S / ar1o3 + v.spu2nd(ip) / std::pow(ar1o3, v.spupwr(ip));
  }
  switch (iflhlp) {
  case 31:
    fermi_and_levels();
    if (analytic) {
      if (Q > 2e15) {
        V = divide(S * aalvl * (E + B + vc), (aalvl + bblvl) * S - E, "VPMXRD") - B - vc;
      } else {
        const double cccoff = E + B + vc, aaahlp = S * aalvl, bbbhlp = B + vc;
        const double ccchlp = E - (aalvl + bblvl) * S;
        const double aacoff =
            -ccchlp * (bbbhlp * bbbhlp / Q + 1) - (aaahlp + 2 * bbbhlp) * aaahlp * cccoff / Q;
        const double bbcoff = ccchlp * bbbhlp + aaahlp * cccoff;
        V = divide(bbcoff, aacoff, "VPMXRD");
      }
    } else {
      c.ekrat0 = S * aalvl;
      c.ekrat1 = S * bblvl;
      double vpemxm = root(0.01, 10, finvpe);
      if (vpemxm < kTiny) {
        c.lvphlp = true;
        vpemxm = root(0.01, 10, finvpe);
      }
      V = vpemxm;
    }
    break;
  case 33:
    E = S * level_table(ip, ip == 1 ? Z : N);
    v.pvrdmx(ip, s) = std::sqrt(E * (E + 2 * m));
    uw.pfrmxx = v.pvrdmx(ip, s);
    break;
  case 21: {
    double trmiso = 0.024 * (N - Z) / A, coflin, vcofix, cofqua;
    if (ip == 1) {
      coflin = 0.37;
      vc = nucgeo.vcoucn(s);
      vcofix = trmiso + 0.0524 + 4e-4 * Z / ar1o3;
    } else {
      vc = 0;
      trmiso = -trmiso;
      vcofix = 0.0524 + trmiso;
      coflin = divide(vcofix, v.vpmxrd(1, s), "VPMXRD");
    }
    if (Q > 2e15 || Q < 0.0025) {
      cofqua = 0.7;
      V = divide(vcofix - 0.7 * vc * vc, coflin - 1.4 * vc, "VPMXRD") - vc;
      Q = V * (coflin / cofqua - 2 * vc);
    } else {
      const double aaacof = vcofix / coflin - vc;
      const double bbbcof = (vc / Q) * (vc - 2 * vcofix / coflin) + 1;
      V = divide(aaacof, bbbcof, "VPMXRD");
      const double aaacf2 = divide(1.0, V, "VPMXRD") + 2 * vc / Q;
      cofqua = divide(coflin / Q, aaacf2, "VPMXRD");
    }
    E = cofqua * B * B + coflin * B + vcofix - vc - B;
    if (!(E * (E + 2 * m) >= 0)) flabrt("WSTOAP", "EVRDMX");
    v.pvrdmx(ip, s) = std::sqrt(E * (E + 2 * m));
    uw.pfrmxx = v.pvrdmx(ip, s);
    break;
  }
  case 32:
    fermi_and_levels();
    if (analytic) {
      if (Q > 2e15) {
        S = divide(E * (vc + V + B), (V - E) * aalvl + (B + V + vc) * bblvl, "SPUNRD");
      } else {
        const double bbbhlp = (B + vc) * (B + vc) * V / Q;
        const double aaahlp = (vc + B + E) / (bbbhlp + vc + B + V);
        const double aacoff = aaahlp * aalvl * aalvl * V / Q;
        const double bbcoff = -aalvl - bblvl + aalvl * aaahlp * (2 * (B + vc) * V / Q + 1);
        const double cccoff = E;
        const double deltsq = bbcoff * bbcoff - 4 * aacoff * cccoff;
        if (deltsq < 0) {
          rt::write(lerr, "(A)", " *** No valid solution for SPUNRD ***");
          rt::write_l(lerr, aacoff, bbcoff, cccoff, deltsq);
          flabrt("WSTOAP", "DELTSQ");
        }
        const double spaone = divide(-bbcoff - std::sqrt(deltsq), 2 * aacoff, "SPUNRD");
        const double spatwo = divide(std::sqrt(deltsq) - bbcoff, 2 * aacoff, "SPUNRD");
        if (spaone > 0 && spatwo > 0) {
          const double spanat =
              wstoap_saved_spunrd(ip, s) / ar1o3 + v.spu2nd(ip) / std::pow(ar1o3, v.spupwr(ip));
          const double spamax = std::max(spaone, spatwo), spamin = std::min(spaone, spatwo);
          if (lout >= 1) {
            rt::write(lout, "(A)", " *** Two valid solutions for SPUNRD ***");
            rt::write_l(lout, spaone, spatwo);
          }
          if (spamax > 3 * spanat && spamin > 0.5 * spanat) {
            S = spamin;
            if (lout >= 1) rt::write(lout, "(A)", " *** The smaller has been selected ***");
          } else {
            S = spamax;
            if (lout >= 1) rt::write(lout, "(A)", " *** The larger has been selected ***");
          }
        } else if (spaone > 0 || spatwo > 0) {
          S = std::max(spaone, spatwo);
        } else {
          rt::write(lerr, "(A)", " *** No valid solution for SPUNRD ***");
          flabrt("WSTOAP", "SPAONE-SPATWO");
        }
      }
    } else {
      c.ekrat0 = aalvl;
      c.ekrat1 = bblvl;
      const double spaa = 0.00205 / ar1o3;
      S = root(spaa, 200 * spaa, finspe);
    }
    break;
  default: not_implemented(lerr);
  }
  if (!(E * (E + 2 * m) >= 0)) flabrt("WSTOAP", "EVRDMX");
  v.pvrdmx(ip, s) = std::sqrt(E * (E + 2 * m));
}

// Radial form of the unbound set of kind ip.
void unbound_radial_form(int ip, int s, int jflgnp, int lout) {
  auto& v = nucpot;
  auto& d = ncdnvp;
  auto& c = cvpsf;
  const int A = resnuc.ibtar;
  const double E = v.evrdmx(ip, s), B = nucsft.bnvpsf(ip, s);
  const double zproj = 2 - ip;
  auto debug_shape = [&](double a) {
    if (lout < 1) return;
    const double ch = c.coshca;
    rt::write_l(lout, "   V_r1:", static_cast<float>(c.ekrat1), "   V_p1",
                static_cast<float>((1 + ch) / (ch + std::cosh(wstoap_state.radiv1(ip) / a))));
    rt::write_l(lout,
                "   V_pt:", static_cast<float>((1 + ch) / (ch + std::cosh(nucgeo.radtot(s) / a))));
  };
  if (jflgnp >= 400 && jflgnp <= 599) {
    c.ekrat1 = wstoap_state.vpsfv2;
    double a, xa, xb;
    if (d.lshmdu) {
      a = 0.8 * nucgeo.skindp(s) / 4.394449154672439 * 1.0833333;
      xa = 0.1 * d.rreqsf(ip, 5);
      xb = 5 * d.rreqsf(ip, 5);
    } else {
      a = d.rhapsf(ip, 5) + 0.2;
      xa = 0.2 * d.rhcpsf(ip, 5);
      xb = 6 * d.rhcpsf(ip, 5);
    }
    v.eaprad(ip, s) = a;
    v.ecprad(ip, s) = root(xa, xb, fincrd);
    const double cc = v.ecprad(ip, s);
    c.coshca = std::cosh(cc / a);
    debug_shape(a);
    uw.vrdhlp(ip) = (1 + c.coshca) / std::sinh(cc / a);
    v.veprad(ip) = -E * uw.vrdhlp(ip);
    uw.v0cerd(ip) = -E - B - nucgeo.vcoucn(s) * zproj;
    v.ravprd(ip) = v.bnddst * std::pow(static_cast<double>(A), v.bndams) + nucgeo.rdttnc(ip, s);
  } else if (jflgnp >= 301 && jflgnp <= 399) {
    const double a = v.eaprad(ip, s), cc = v.ecprad(ip, s);
    c.coshca = std::cosh(cc / a);
    debug_shape(a);
    uw.vrdhlp(ip) = (1 + c.coshca) / std::sinh(cc / a);
    v.veprad(ip) = -(E + B + nucgeo.vcoucn(s) * zproj) * uw.vrdhlp(ip);
    uw.v0cerd(ip) = -E - B - nucgeo.vcoucn(s) * zproj;
    if (v.veprad(ip) == 0) flabrt("WSTOAP", "VEPRAD");
    double alprat;
    if (ip == 2) {
      alprat = -B * uw.vrdhlp(2) / v.veprad(2);
      uw.rdptrd(2) = shape_radius(a, c.coshca, alprat);
      alprat = std::min(-0.05 * B / uw.v0cerd(2), 0.02);
      if (std::isnan(alprat)) alprat = 0.02;
    } else {
      uw.rdptrd(1) = nucgeo.radtot(s);
      for (int i = 0; i < 20; ++i) {
        alprat = -(B + fvcoul(uw.rdptrd(1))) * uw.vrdhlp(1) / v.veprad(1);
        uw.rdptrd(1) = shape_radius(a, c.coshca, alprat);
      }
      alprat = std::min(-0.25 * B / uw.v0cerd(1), 0.05);
      if (std::isnan(alprat)) alprat = 0.05;
    }
    v.ravprd(ip) = shape_radius(a, c.coshca, alprat);
    if (lout >= 1) {
      rt::write_l(lout, "   R_tot", uw.rdptrd(ip), " V(R_tot)", fvpesf(uw.rdptrd(ip), ip));
      rt::write_l(lout, "   R_pot", v.ravprd(ip), " V(R_pot)", fvpesf(v.ravprd(ip), ip));
    }
  }
}

// The edge radii of the density-functional forms, pulled in by runrnf when lunrnf is set.
double pull_in(double r) {
  const double u = nucpot.runrnf;
  return incpot.lunrnf ? r - u / (u / r + 1) : r;
}
double push_out(double r, double r0) {
  const double u = nucpot.runrnf;
  return incpot.lunrnf ? r + u / (u / r0 + 1) : r;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Unbound-nucleon potential.

FermiDepthPotential unbound_fermi_depth(int ip) {
  const int s = currpt.iptcur;
  // With lnptun the point density (set 5) and its radius stand for those of the nucleus.
  const bool point = incpot.lnptun;
  FermiDepthPotential v{};
  v.shape = DensityShape::of(ip, point ? 5 : ncdnvp.jrhodn);
  v.rho0 = v.shape(0.0);
  if (!(v.rho0 > 0)) flabrt("WSTOAP", "STOP:WSTOAP-FVPESF-NO-CENTRAL-DENSITY");
  v.pmax = nucpot.pvrdmx(ip, s);
  v.m = nucdat.amnucl(ip);
  v.m2 = nucdat.amnusq(ip);
  v.b = nucsft.bnvpsf(ip, s);
  v.edge = point ? ncdnvp.rhrdsf(ip, 5) : nucgeo.rdttnc(ip, s);
  v.cut = nucpot.ravprd(ip);
  v.bound = false;
  v.proton = ip == 1;
  v.checked = coulomb_table_fits();
  v.vc = {coulomb_table.vctab.data(), coulomb_table.rmax, coulomb_table.dr};
  return v;
}

double fvpesf(double r, int ip) {
  auto& d = ncdnvp;
  const int s = currpt.iptcur;
  SelectorGuard keep;
  struct RadiusGuard {
    double& rt;
    double saved;
    ~RadiusGuard() { rt = saved; }
  } keep_radius{nucgeo.rdttnc(ip, s), nucgeo.rdttnc(ip, s)};
  d.jnrhvp = ip;
  d.jbouvp = 2;
  if (incpot.lnptun) {
    nucgeo.rdttnc(ip, s) = d.rhrdsf(ip, 5);
    d.jrhodn = 5;
  }
  const double rt = nucgeo.rdttnc(ip, s);
  const double rp = nucpot.ravprd(ip);
  const double c = nucpot.ecprad(ip, s), a = nucpot.eaprad(ip, s);
  const double B = nucsft.bnvpsf(ip, s);
  const int o = std::abs(incpot.kflgnp(ip));
  auto taper = [&](auto&& u, bool inner_at_rt) {
    if (r < rt || (inner_at_rt && r == rt)) return u(r);
    if (r < rp) return (rp - r) * u(rt) / (rp - rt);
    return 0.0;
  };
  if (o <= 399) return nucpot.veprad(ip) * sws_shape(r, c, a);
  if (o <= 499) return unbound_fermi_depth(ip)(r);
  if (o <= 599) {
    auto u = [&](double x) {
      double w = nucpot.veprad(ip) * sws_shape(x, c, a) - B;
      if (ip == 1) w -= fvcoul(x);
      return w;
    };
    return taper(u, true);
  }
  const double rlp = frhopn(r, 1), rln = frhopn(r, 2);
  if (o <= 699) {
    const double sp = fscsws(r, 1), sn = fscsws(r, 2);
    if (std::abs(d.rcvpsf(1, 2)) <= kTiny && std::abs(d.rcvpsf(2, 2)) <= kTiny) {
      return ip == 1 ? -sp : -sn;
    }
    if (sp == 0 || sn == 0) flabrt("WSTOAP", "STOP:WSTOAP-FVPESF-ZERO-SHAPE");
    d.jrhodn = 8;
    const double rhp = frhopn(r, 1), rhn = frhopn(r, 2);
    double mup = rhp / sp * d.vbarnn(2), mun = rhn / sn * d.vbarnn(2);
    if (d.rreqsf(ip, 8) < 0) {
      const double dd = std::pow(rhp + rhn, d.pcvpsf(2));
      mup *= dd;
      mun *= dd;
    }
    double w;
    if (ip == 1) {
      w = d.akvppp * sp * (1 - mup * d.rcvpsf(1, 2)) + d.akvppn * sn * (1 - mun * d.rcvpsf(2, 2)) +
          (rln - rlp) * d.vpexsf(2);
    } else {
      w = d.akvppp * sn * (1 - mun * d.rcvpsf(1, 2)) + d.akvppn * sp * (1 - mup * d.rcvpsf(2, 2)) +
          (rlp - rln) * d.vpexsf(2);
    }
    return -w;
  }
  // Folded form: the local densities of the set's profile, then the folded ones.
  d.jrhodn = d.jrhdnf(keep.jbouvp);
  const double flp = frhopn(r, 1), fln = frhopn(r, 2);
  d.jrhodn = 8;
  const double rhp = frhopn(r, 1), rhn = frhopn(r, 2);
  double w;
  if (ip == 1) {
    const double gp = fsatpn(std::pow(d.rcvpsf(1, 2) * rhp, d.pcvpsf(2)));
    const double gn = fsatpn(std::pow(d.rcvpsf(2, 2) * rhn, d.pcvpsf(2)));
    w = (d.akvppp * rhp * gp + d.akvppn * rhn * gn) * d.vbarnn(2) +
        (d.bkvppp * flp + d.bkvppn * fln) * d.vpexsf(2);
  } else {
    const double gp = fsatpn(std::pow(d.rcvpsf(2, 2) * rhp, d.pcvpsf(2)));
    const double gn = fsatpn(std::pow(d.rcvpsf(1, 2) * rhn, d.pcvpsf(2)));
    w = (d.akvppp * rhn * gn + d.akvppn * rhp * gp) * d.vbarnn(2) +
        (d.bkvppp * fln + d.bkvppn * flp) * d.vpexsf(2);
  }
  return -w;
}

double ftmrad(double r, int ip) {
  if (!incpot.laprad(ip)) return 1.0;
  const double bound = 0.98 * nucsft.ravpsf(ip, currpt.iptcur);
  const double rr = r <= bound ? r : bound;
  const double fvpedt = fvpesf(rr, ip);
  const double fvcomp = fvposf(rr, ip);
  const double floor = std::abs(0.001 * fvpedt);
  const double mag = std::isnan(fvcomp) ? floor : std::max(std::abs(fvcomp), floor);
  // Both potentials vanish: no energy dependence to speak of.
  if (mag == 0) return 1.0;
  const double sign = fvcomp < 0 ? -1.0 : 1.0;
  return fvpedt / (sign * mag);
}

// ---------------------------------------------------------------------------------------------
// Density Laplacian terms.

double flapsf(double r) { return flappn(r, 1) + flappn(r, 2); }

double flpspn(double r, int j) {
  const int k = 3 - j;
  const double rj = frhopn(r, j), rk = frhopn(r, k);
  const double dj = frhppn(r, j), dk = frhppn(r, k);
  const double lj = flappn(r, j), lk = flappn(r, k);
  return 2 * rj * lj + 2 * dj * dj + rj * lk + rk * lj + 2 * dj * dk;
}

double flpssf(double r) { return flpspn(r, 1) + flpspn(r, 2); }

// ---------------------------------------------------------------------------------------------
// Radial integrands.

namespace {
double weight(double r) { return cmws.lexphl ? 1e5 : kFourPi1e5 * r * r; }
double fermi_momentum(double rho) { return kHbarc * std::cbrt(0.5 * kThreePi2 * rho); }
double fermi_energy(double rho) {
  const double p = fermi_momentum(rho);
  return std::sqrt(p * p + kNucleonMass2) - kNucleonMass;
}
double mass_number() {
  if (!(cmws.abtar > 0)) flabrt("WSTOAP", "STOP:WSTOAP-MASS-NUMBER-NOT-POSITIVE");
  return cmws.abtar;
}
double total_radius() {
  const int s = currpt.iptcur;
  if (s < 1 || s > 2) flabrt("WSTOAP", "STOP:WSTOAP-NO-CURRENT-SLOT");
  if (!(nucgeo.radtot(s) > 0)) flabrt("WSTOAP", "STOP:WSTOAP-TOTAL-RADIUS-NOT-POSITIVE");
  return nucgeo.radtot(s);
}
} // namespace

double frrhsf(double& r) { return kFourPi1e5 * r * r * frhosf(r); }
double fvvcou(double& r) { return weight(r) * fvcoul(r); }
double fvvpsf(double& r) { return weight(r) * fvposf(r, nucge3.ipwell); }
double fvvesf(double& r) { return weight(r) * fvpesf(r, nucge3.ipwell); }
double fllppn(double& r) { return weight(r) * flappn(r, ncdnvp.jnrhvp); }
double fllspn(double& r) { return weight(r) * flpspn(r, ncdnvp.jnrhvp); }
double fcolsf(double& r) { return 1e5 * frhosf(r); }
double fpfcav(double& r) {
  return 19732.7053 * std::cbrt(1.5 * kPi * kPi * frhosf(r)) / total_radius();
}
double fefcav(double& r) { return 1e5 * fermi_energy(frhosf(r)) / total_radius(); }
double frhave(double& r) {
  const double rho = frhosf(r);
  return kFourPi1e5 * r * r * rho * rho / mass_number();
}
double fpfrav(double& r) {
  const double rho = frhosf(r);
  return kFourPi1e5 * r * r * std::pow(rho, 1.333333333333333) * kHbarc * 2.4554457015685776 /
         mass_number();
}
double fekfav(double& r) {
  const double rho = frhosf(r);
  return kFourPi1e5 * r * r * rho * fermi_energy(rho) / mass_number();
}
double frhinc(double& r) {
  if (r > total_radius()) return nucsfx.rhisfx(21);
  auto frrhnc = [](double& x) { return kFourPi1e5 * x * x * frhonc(x); };
  return 1e-5 * dgausf(frrhnc, 0, r, 1e-10);
}

// ---------------------------------------------------------------------------------------------
// Unbound-nucleon stage.

void wstoap_unbound_potential(int lout) {
  auto& st = wstoap_state;
  const int lerr = st.lerr;
  const int s = currpt.iptcur;
  auto& d = ncdnvp;
  auto& v = nucpot;
  auto& t = nucsft;
  auto& g = nucgeo;
  auto& ic = incpot;
  const int A = resnuc.ibtar;
  const double ar1o3 = std::cbrt(static_cast<double>(A));
  const double rdtsav[2] = {g.rdttnc(1, s), g.rdttnc(2, s)};
  const bool lfrano = v.frmano(1, s) > kTiny || v.frmano(2, s) > kTiny;

  d.jbouvp = 2;
  if (lout >= 1) {
    rt::write(lout, "(A)", "");
    rt::write_l(lout, " **** Kflgnp:", ic.kflgnp(1), ic.kflgnp(2), " ****");
  }
  if (ic.lnptun) {
    ic.laprad(1) = ic.laprad(2) = true;
    d.jrhodn = 5;
  } else {
    d.jrhodn = 1;
  }

  for (int ip = 1; ip <= 2; ++ip) {
    if (!ic.laprad(ip)) {
      v.eaprad(ip, s) = t.aparvp(ip, s);
      v.ecprad(ip, s) = t.cparvp(ip, s);
      v.veprad(ip) = t.vparvp(ip);
      v.vqmxrd(ip, s) = v.vpsqmx(ip, s);
      v.vpmxrd(ip, s) = v.vpemax(ip, s);
      v.spunrd(ip, s) = v.spauni(ip, s);
      v.pvrdmx(ip, s) = t.pvsfmx(ip, s);
      v.evrdmx(ip, s) = t.evsfmx(ip, s);
      v.ravprd(ip) = t.ravpsf(ip, s);
      uw.pfrmxx = st.pfrmax;
      ic.kflgnp(ip) = ic.iflgnp(ip);
      ic.lexpkf(ip, s) = ic.lexpif(ip, s);
      continue;
    }
    if (!ic.lexpkf(ip, s) && !ic.lexpln(ip, s) && ic.kflgnp(ip) < 0) {
      ic.kflgnp(ip) = -ic.kflgnp(ip);
      cvpsf.lvphlp = true;
      v.vqmxrd(ip, s) = 2 * v.vpmxrd(ip, s) * v.vpmxrd(ip, s);
    } else {
      cvpsf.lvphlp = false;
    }
    if (!(v.eaprad(ip, s) >= 0.001)) v.eaprad(ip, s) = 0.001;
    // Half-value radius: with an additive constant, the radius whose symmetrised Woods-Saxon
    // form has the volume of the sharp sphere of radius cparvv.
    if (t.bparvp(ip) > kTiny) {
      const double cparv0 = t.bparvp(ip) + v.ecprad(ip, s) * ar1o3;
      const double cparvv = cparv0, a = v.eaprad(ip, s);
      double cold = cparvv;
      bool converged = false;
      for (int ji = 1; ji <= 100; ++ji) {
        const double x = kPi * a / cold;
        const double cnew = cparvv / std::cbrt(1 + x * x);
        v.ecprad(ip, s) = cnew;
        if (std::abs(cnew - cold) < 1e-4 * cold && ji >= 5) {
          converged = true;
          break;
        }
        cold = cnew;
      }
      if (!converged) {
        rt::write(lerr, "(A)", " *** Ecprad not converged !!! ***");
        rt::write_l(lerr, " ECPRAD,IP,CPARV0", v.ecprad(ip, s), ip, cparv0);
        flabrt("WSTOAP", "ECPRAD");
      }
    } else {
      v.ecprad(ip, s) *= ar1o3;
    }
    if (lout >= 1) {
      rt::write_l(lout, " Lparad:", ic.laprad(ip), " Eap:", static_cast<float>(v.eaprad(ip, s)),
                  " Ecp:", static_cast<float>(v.ecprad(ip, s)));
    }
    const int jflgnp = ic.kflgnp(ip);
    const int iflhlp = jflgnp % 100;
    uw.rdptrd(ip) = 1e30;
    nucge3.ipwell = ip;
    uw.pfrmxx = central_fermi_momentum(ip, s);
    if (jflgnp <= 300) not_implemented(lerr);
    unbound_energy_dependence(ip, s, iflhlp, lfrano, lerr, lout);
    unbound_radial_form(ip, s, jflgnp, lout);
  }

  uw.v0cerd(1) = -v.evrdmx(1, s) - t.bnvpsf(1, s) - g.vcoucn(s);
  uw.v0cerd(2) = -v.evrdmx(2, s) - t.bnvpsf(2, s);
  d.jnrhvp = 1;
  d.jrhodn = 1;
  d.jbouvp = 2;
  if (lout >= 1) {
    auto f = [](double x) { return static_cast<float>(x); };
    rt::write_l(lout, "   R_tot", g.radtot(s), " rho(R_tot)", frhosf(g.radtot(s)));
    for (int k = 1; k <= 2; ++k) {
      rt::write(lout, "(A)",
                k == 1 ? "    Energy-dependent V parameters for unbound p:"
                       : "    Energy-dependent V parameters for unbound n:");
      rt::write_l(lout, "  V_E_max :", f(v.vpmxrd(k, s)),
                  k == 1 ? "  spa_uni:" : " spa_uni:", f(v.spunrd(k, s)));
      rt::write_l(lout, "  V_sq_mx :", f(v.vqmxrd(k, s)));
    }
    for (int k = 1; k <= 2; ++k) {
      rt::write(lout, "(A)",
                k == 1 ? "    Symmetrized Woods-Saxon V parameters for unbound p:"
                       : "    Symmetrized Woods-Saxon V parameters for unbound n:");
      rt::write_l(lout, "      a_v :", f(v.eaprad(k, s)), "    c_v :", f(v.ecprad(k, s)),
                  "  V0f_sf:", f(v.veprad(k)));
    }
  }
  const int k1 = std::abs(ic.kflgnp(1)), k2 = std::abs(ic.kflgnp(2));
  const bool dd1 = k1 >= 600 && k1 <= 699, dd2 = k2 >= 600 && k2 <= 699;
  if ((dd1 && !dd2) || (k1 >= 700 && k2 <= 699)) {
    rt::write(lerr, "(A)", " *** Inconsistent p/n pot. option ***");
    flabrt("WSTOAP", "KFLGNP");
  } else if (k1 <= 599 && k2 >= 600) {
    rt::write(lerr, "(A)", " *** Inconsistent p/n pot. option ***");
  }
  if (k1 >= 600) {
    const int jrhosv = d.jrhodn;
    double redgep, redgen;
    if (ic.lnptun) {
      redgep = d.rhrdsf(1, 5);
      redgen = d.rhrdsf(2, 5);
      d.jrhodn = 5;
    } else {
      d.jrhodn = 1;
      redgep = g.rdttnc(1, s);
      redgen = g.rdttnc(2, s);
    }
    const double redgp0 = redgep, redgn0 = redgen;
    redgep = pull_in(redgep);
    redgen = pull_in(redgen);
    d.jbouvp = 2;
    const double vedgep = t.zbourd(s) * fvcoul(redgep) + t.bnvpsf(1, s);
    const double vedgen = t.bnvpsf(2, s);
    const double rms =
        std::sqrt((v.eaprad(1, s) * v.eaprad(1, s) + v.eaprad(2, s) * v.eaprad(2, s)) / 2);
    if (k1 <= 699) {
      int jfdnvp = 0;
      if (ic.kvpsws(1) >= 1 || ic.kvpsws(2) >= 1) {
        jfdnvp = ic.kvpsws(1);
        uw.rrmsnn = rms;
      }
      sscncp(-uw.v0cerd(1), -uw.v0cerd(2), vedgep, vedgen, redgep, redgen, uw.rrmsnn, jfdnvp, lout);
    } else {
      uw.rrmsnn = rms;
      setflv(st.inclns, -uw.v0cerd(1), -uw.v0cerd(2), uw.rrmsnn, ic.lnptun, lout);
    }
    redgep = push_out(redgep, redgp0);
    redgen = push_out(redgen, redgn0);
    v.ravprd(1) = 4 * d.vpapsf(1, d.jbouvp) + redgep;
    v.ravprd(2) = 4 * d.vpapsf(2, d.jbouvp) + redgen;
    d.jnrhvp = 1;
    d.jrhodn = jrhosv;
  }
  // The bound stage may have lowered the Coulomb potential of bound protons by (Z-1)/Z: the
  // unbound ones feel all of it.
  if (t.zbourd(s) != 1) {
    if (t.zbourd(s) > kTiny) {
      g.vcoucn(s) /= t.zbourd(s);
      t.v0ccou(s) /= t.zbourd(s);
    } else {
      // A lone proton: nothing to divide, take the potential itself.
      g.vcoucn(s) = fvcoul(0);
      t.v0ccou(s) = fvcoul(g.radtot(s));
    }
    const double evold[2] = {v.evrdmx(1, s), v.evrdmx(2, s)};
    v.evrdmx(1, s) = -uw.v0cerd(1) - t.bnvpsf(1, s) - g.vcoucn(s);
    v.evrdmx(2, s) = -uw.v0cerd(2) - t.bnvpsf(2, s);
    for (int k = 1; k <= 2; ++k) {
      const double e = v.evrdmx(k, s), m = nucdat.amnucl(k);
      if (!(e * (e + 2 * m) >= 0)) flabrt("WSTOAP", "EVRDMX");
      v.pvrdmx(k, s) = std::sqrt(e * (e + 2 * m));
      if (evold[k - 1] != 0) v.spunrd(k, s) *= e / evold[k - 1];
    }
  }
  if (lout >= 1) wstoap_unbound_potential_test(lout);
  d.jnrhvp = d.jrhodn = d.jbouvp = 1;
  g.rdttnc(1, s) = rdtsav[0];
  g.rdttnc(2, s) = rdtsav[1];
  if (lout >= 1) wstoap_pion_potential_test(lout);
}

// ---------------------------------------------------------------------------------------------
// Potential test tables.

namespace {
template <typename F>
void radial_table(const char* fmt, F&& row) {
  const double ravpot = nucsft.ravpot(currpt.iptcur);
  for (int jj = 0; jj <= 100; ++jj) row(jj * ravpot / 100, fmt);
}
} // namespace

void wstoap_bound_potential_test(int lout) {
  if (lout < 1) return;
  const int s = currpt.iptcur;
  rt::write(lout, "(A)", "");
  rt::write(lout, "(A)", "  *** Potential test printout: ***");
  rt::write(lout, "(A)", "    R    V_tot_neut     V_tot_prot     V_coul");
  radial_table("(1P,4G14.5)", [&](double ra, const char* fmt) {
    const float vc = static_cast<float>(nucsft.zbourd(s) * fvcoul(ra));
    rt::write(lout, fmt, static_cast<float>(ra), static_cast<float>(fvposf(ra, 2)),
              static_cast<float>(fvposf(ra, 1) + nucsft.zbourd(s) * fvcoul(ra)), vc);
  });
}

void wstoap_unbound_potential_test(int lout) {
  if (lout < 1) return;
  rt::write(lout, "(A)", "");
  rt::write(lout, "(A)", "  *** Potential test printout for unbound nucleons: ***");
  rt::write(lout, "(A)", "    R    V_tot_neut     V_tot_prot     V_coul");
  radial_table("(1P,4G14.5)", [&](double ra, const char* fmt) {
    rt::write(lout, fmt, static_cast<float>(ra), static_cast<float>(fvpesf(ra, 2)),
              static_cast<float>(fvpesf(ra, 1) + fvcoul(ra)), static_cast<float>(fvcoul(ra)));
  });
  rt::write(lout, "(A)", "    R    F_tm_neut     F_tm_prot");
  radial_table("(1P,3G14.5)", [&](double ra, const char* fmt) {
    rt::write(lout, fmt, static_cast<float>(ra), static_cast<float>(ftmrad(ra, 2)),
              static_cast<float>(ftmrad(ra, 1)));
  });
}

void wstoap_pion_potential_test(int lout) {
  if (lout < 1) return;
  const int s = currpt.iptcur;
  for (const double ekefre : {0.02, 0.14}) {
    rt::write(lout, "(A)", "");
    rt::write(lout, "(A)",
              ekefre < 0.1 ? "  *** Potential test printout (E_k= 20 MeV): ***"
                           : "  *** Potential test printout (E_k=140 MeV): ***");
    rt::write(lout, "(A)", "    R    V_tot_pi+     V_tot_pi0      V_tot_pi-");
    radial_table("(1P,4G14.5)", [&](double ra, const char* fmt) {
      if (incpot.lrhfl3(s)) ncdnvp.jrhodn = 6;
      const double rhploc = frhopn(ra, 1), rhnloc = frhopn(ra, 2);
      const double rlploc = flapsf(ra), rlsloc = flpssf(ra);
      const double vcoloc = fvcoul(ra);
      float vp[3];
      const int kinds[3] = {3, 5, 4};
      for (int m = 0; m < 3; ++m) {
        vp[m] =
            static_cast<float>(vpopio(kinds[m], ekefre, rhploc, rhnloc, vcoloc, rlploc, rlsloc));
      }
      rt::write(lout, fmt, static_cast<float>(ra), vp[0], vp[1], vp[2]);
      ncdnvp.jrhodn = 1;
    });
  }
}

// ---------------------------------------------------------------------------------------------
// Radial shells.

namespace {

// Linear mean over [ra, rb] of a 1e5-scaled integrand.
double line_mean(RealFunction f, double ra, double rb, double eps) {
  return 1e-5 * flgaus(f, ra, rb, eps, 2, 0) / (rb - ra);
}
double integral(RealFunction f, double ra, double rb, double eps = 1e-10) {
  return 1e-5 * flgaus(f, ra, rb, eps, 2, 0);
}
// line_mean of fvvpsf and fvvesf (kind ipwell) over [ra, rb] to 1e-8: the same values, with
// the potential's parameters taken once for the options 400..499.
// Any callable of the radius stands for the potential (the walks that record or replay the
// density roots).
template <class Potential>
double depth_line_mean(const Potential& v, double ra, double rb) {
  double sum = 0.0;
  if (cmws.lexphl) {
    sum = flgaus_inline([&v](double& r) { return 1e5 * v(r); }, ra, rb, 1e-8, 2, 0);
  } else {
    sum = flgaus_inline([&v](double& r) { return kFourPi1e5 * r * r * v(r); }, ra, rb, 1e-8, 2, 0);
  }
  return 1e-5 * sum / (rb - ra);
}
// The roots of the density that the bound walk took, node by node in the order of its calls,
// for the unbound walk over the same interval: the two forms scale the momentum by the same
// root of the same shape, and their adaptive walks mostly visit the same abscissae.  A node
// whose abscissa differs in its bits, or beyond the record, has its root computed.
struct RootRecord {
  static constexpr int kSize = 32768;
  std::uint64_t x[kSize];
  double root[kSize];
  double coulomb[kSize]; // the Coulomb potential there, which both forms add
  bool shared[kSize];
  int n = 0;
};
RootRecord root_record;

std::uint64_t bits_of(double x) { return std::bit_cast<std::uint64_t>(x); }

// The same density root of two potentials: the same shape with the same centre.
bool same_root(const FermiDepthPotential& u, const FermiDepthPotential& v) {
  const DensityShape &a = u.shape, &b = v.shape;
  const double du[] = {a.num, a.ch, a.a, a.cs, a.bs2, a.ds, a.cp, a.q, a.ap, a.bp2, a.dp, u.rho0};
  const double dv[] = {b.num, b.ch, b.a, b.cs, b.bs2, b.ds, b.cp, b.q, b.ap, b.bp2, b.dp, v.rho0};
  if (a.oscillator != b.oscillator || a.has_p != b.has_p) return false;
  for (int i = 0; i < 12; ++i) {
    if (bits_of(du[i]) != bits_of(dv[i])) return false;
  }
  return true;
}

// depth_line_mean of the bound form v, keeping its roots in root_record.
double recorded_line_mean(const FermiDepthPotential& v, double ra, double rb) {
  auto& rec = root_record;
  rec.n = 0;
  auto value = [&v, &rec](double r) {
    const int i = rec.n;
    if (!(r < v.edge)) {
      if (i < RootRecord::kSize) {
        rec.x[i] = bits_of(r);
        rec.shared[i] = false;
        rec.n = i + 1;
      }
      return v(r);
    }
    bool shared;
    const double root = v.density_root(r, shared);
    const double coulomb = v.coulomb_at(r);
    if (i < RootRecord::kSize) {
      rec.x[i] = bits_of(r);
      rec.root[i] = root;
      rec.coulomb[i] = coulomb;
      rec.shared[i] = shared;
      rec.n = i + 1;
    }
    return v.inside_with(root, coulomb);
  };
  return depth_line_mean(value, ra, rb);
}

// Whether the forms u and v add the same Coulomb potential: none, or the same checked table.
bool same_coulomb(const FermiDepthPotential& u, const FermiDepthPotential& v) {
  if (u.proton != v.proton) return false;
  if (!u.proton) return true;
  return u.checked && v.checked && u.vc.v == v.vc.v && bits_of(u.vc.rmax) == bits_of(v.vc.rmax) &&
         bits_of(u.vc.dr) == bits_of(v.vc.dr);
}

// depth_line_mean of the unbound form v with the roots of root_record where its nodes meet
// those of the bound walk, and their Coulomb potentials when both forms add the same one.
double replayed_line_mean(const FermiDepthPotential& v, double ra, double rb, bool coulomb) {
  const auto& rec = root_record;
  int i = 0;
  auto value = [&v, &rec, &i, coulomb](double r) {
    const int j = i++;
    if (!(r < v.edge)) return v(r);
    if (j < rec.n && rec.shared[j] && rec.x[j] == bits_of(r)) {
      return coulomb ? v.inside_with(rec.root[j], rec.coulomb[j]) : v.inside_at(r, rec.root[j]);
    }
    return v.inside(r);
  };
  return depth_line_mean(value, ra, rb);
}

} // namespace

void shell_line_means(double ra, double rb, double& vpo, double& vpe) {
  const int k = nucge3.ipwell;
  const int h = std::abs(incpot.iflgnp(k)), o = std::abs(incpot.kflgnp(k));
  const bool bound_depth = h >= 400 && h <= 499 && ra != rb;
  const bool unbound_depth = o >= 400 && o <= 499 && ra != rb;
  if (!bound_depth) {
    vpo = line_mean(fvvpsf, ra, rb, 1e-8);
  } else if (!unbound_depth) {
    vpo = depth_line_mean(bound_fermi_depth(k), ra, rb);
  } else {
    const FermiDepthPotential vb = bound_fermi_depth(k);
    vpo = recorded_line_mean(vb, ra, rb);
    const FermiDepthPotential vu = unbound_fermi_depth(k);
    vpe = same_root(vb, vu) ? replayed_line_mean(vu, ra, rb, same_coulomb(vb, vu))
                            : depth_line_mean(vu, ra, rb);
    return;
  }
  vpe = unbound_depth ? depth_line_mean(unbound_fermi_depth(k), ra, rb)
                      : line_mean(fvvesf, ra, rb, 1e-8);
}

namespace {

// line_mean of fvvcou over [ra, rb], with the Coulomb table checked once.  The linear mean of
// the piecewise-linear table is its exact sum (within the 1e-10 the quadrature was asked for);
// the volume-weighted one is integrated to 1e-10.
double coulomb_line_mean(double ra, double rb) {
  double sum = 0.0;
  if (ra != rb) {
    const CoulombLookup v = coulomb_lookup();
    if (cmws.lexphl) {
      sum = 1e5 * coulomb_table_integral(v, ra, rb);
    } else {
      sum =
          flgaus_inline([&v](double& r) { return kFourPi1e5 * r * r * v(r); }, ra, rb, 1e-10, 2, 0);
    }
  }
  return 1e-5 * sum / (rb - ra);
}

float sp(double x) { return static_cast<float>(x); }
float differ(double shell, double edge) { return sp(100 * (shell - edge) / edge); }

// Density shell i of kind k: the shell means of the bound and unbound potentials, the
// Fermi momentum, and the one-tenth rule for a shell without Fermi sea inside the nucleus.
void density_shell_kind(int i, int k, double ra, double rb) {
  auto& tb = isotope_tables;
  const int s = currpt.iptcur;
  const double rc = nucgeo.rdttnc(k, s);
  const double B = nucsft.bnvpsf(k, s);
  const double coul = k == 1 ? nucsft.zbourd(s) * tb.vcosft(i) : 0.0;
  nucge3.ipwell = k;
  ncdnvp.jrhodn = 1;
  ncdnvp.jnrhvp = k;
  shell_line_means(ra, rb, tb.vposft(i, k), tb.vpesft(i, k));
  double vpohlp = tb.vposft(i, k), vpehlp = tb.vpesft(i, k);
  if (tb.rhisfj(i, k) >= kTiny && rb > rc) shell_line_means(ra, rc, vpohlp, vpehlp);
  if (tb.vposft(i, k) == 0 || vpohlp == 0) {
    flabrt("WSTOAP", "STOP:WSTOAP-ZERO-MEAN-BOUND-POTENTIAL-IN-SHELL-" + std::to_string(i));
  }
  tb.vpesft(i, k) /= tb.vposft(i, k);
  vpehlp /= vpohlp;
  double ekfrst = -tb.vposft(i, k) - B - coul;
  const double m = nucdat.amnucl(k);
  if (ekfrst >= 0) {
    tb.pfrsft(i, k) = std::sqrt(ekfrst * (ekfrst + 2 * m));
    return;
  }
  const double u = nucpot.runrnf;
  if (incpot.lftail && rc <= ra + u / (u / nucgeo.radtot(s) + 1)) {
    tb.pfrsft(i, k) = 0;
    return;
  }
  ekfrst = 0.1 * (-vpohlp - B - coul);
  if (ekfrst < 0) { flabrt("WSTOAP", "STOP:WSTOAP-NEGATIVE-EKFRST-IN-SHELL-" + std::to_string(i)); }
  tb.vposft(i, k) = -ekfrst - B - coul;
  tb.vpesft(i, k) = vpehlp;
  tb.pfrsft(i, k) = std::sqrt(ekfrst * (ekfrst + 2 * m));
}

// The proton and neutron potential lines of a shell listing.
void list_potentials(int lout, int i, double ra, double rb, bool density_shell) {
  const auto& tb = isotope_tables;
  const int s = currpt.iptcur;
  const double zb = nucsft.zbourd(s);
  rt::write(lout, "(A)", "     Proton:");
  {
    const double cz = density_shell ? zb : 1.0;
    const double voa = fvposf(ra, 1) + cz * fvcoul(ra), vob = fvposf(rb, 1) + cz * fvcoul(rb);
    const double vtb = zb * tb.vcosft(i) + tb.vposft(i, 1);
    rt::write_l(lout, "          V_tb:", sp(vtb));
    rt::write_l(lout, "          V_ra:", sp(voa));
    rt::write_l(lout, "      % differ:", differ(vtb, voa));
    rt::write_l(lout, "          V_rb:", sp(vob));
    rt::write_l(lout, "      % differ:", differ(vtb, vob));
    if (density_shell) rt::write_l(lout, "         Pf_tb:", sp(tb.pfrsft(i, 1)));
  }
  rt::write(lout, "(A)", "     Neutron:");
  double voa = fvposf(ra, 2), vob = fvposf(rb, 2);
  if (!density_shell) {
    if (std::abs(voa) < kTiny) voa = kTiny;
    if (std::abs(vob) < kTiny) vob = kTiny;
  }
  const double vtb = tb.vposft(i, 2);
  rt::write_l(lout, "          V_tb:", sp(vtb));
  rt::write_l(lout, "          V_ra:", sp(voa));
  rt::write_l(lout, "      % differ:", differ(vtb, voa));
  rt::write_l(lout, "          V_rb:", sp(vob));
  rt::write_l(lout, "      % differ:",
              density_shell ? differ(vtb, vob) : differ(vtb, std::min(vob, -kTiny)));
  if (density_shell) rt::write_l(lout, "         Pf_tb:", sp(tb.pfrsft(i, 2)));
}

} // namespace

void wstoap_radial_shells(int lout) {
  auto& tb = isotope_tables;
  auto& g = nucgeo;
  auto& d = ncdnvp;
  auto& t = nucsft;
  auto& p = ncsfta;
  auto& ic = incpot;
  const int s = currpt.iptcur;
  const int lerr = wstoap_state.lerr;

  nucge2.wllred = 1.0;
  nucsfx.asfhlf = 0.5 * nucsfx.aparsf(s);
  const bool folded = ic.lrhfl2(s) || ic.irhfl1 >= 1;
  double drvpot = g.radtot(s);
  if (folded) {
    for (int j = 2; j <= 4; ++j) drvpot = std::max({drvpot, d.rhrdsf(1, j), d.rhrdsf(2, j)});
  }
  if (ic.lrhfl3(s)) drvpot = std::max({drvpot, d.rhrdsf(1, 6), d.rhrdsf(2, 6)});
  t.ravpot(s) = std::max({t.ravpsf(1, s), t.ravpsf(2, s), drvpot});
  // The ranges must nest: density shells inside the potential shells inside the Coulomb ones.
  if (!(t.ravpot(s) > g.radtot(s))) flabrt("WSTOAP", "STOP:WSTOAP-RAVPOT-NOT-BEYOND-RADTOT");
  if (!(t.ravcou > t.ravpot(s))) flabrt("WSTOAP", "STOP:WSTOAP-RAVCOU-NOT-BEYOND-RAVPOT");

  // Inner core: the smallest inner radius of the density flavours in use.
  double radiu0 = 1e300;
  auto inner = [&](int j) {
    double x[2];
    for (int k = 1; k <= 2; ++k) {
      x[k - 1] = d.lshmdu ? d.rhcpsf(k, j) : d.rhcpsf(k, j) - 3 * d.rhapsf(k, j);
    }
    radiu0 = std::min(radiu0, std::max(0.1, std::min(x[0], x[1])));
  };
  inner(1);
  if (ic.lrhfl1(s)) inner(5);
  if (folded) {
    for (int j = 2; j <= 4; ++j) inner(j);
  }
  if (ic.lrhfl3(s)) inner(6);
  if (d.lshmdu) radiu0 = std::min(0.9 * g.radiu1(s), radiu0);
  g.radiu0(s) = radiu0;
  g.skindp(s) = g.radiu1(s) - g.radiu0(s);
  tb.radsft(0) = 0;
  tb.rhisfj(0, 1) = tb.rhisfj(0, 2) = 0;
  const int mr = p.mrsfbn(s) = 16, mv = p.mvsfbn(s) = 22, mc = p.mcsfbn(s) = 32;
  cmws.lexphl = true;

  double rb = 0;
  for (int i = 1; i <= mr; ++i) {
    const double ra = rb;
    if (i == 1) {
      rb = g.radiu0(s);
      t.dradsf(s) = (g.radtot(s) - g.radiu0(s)) / (mr - 1);
    } else {
      rb = ra + t.dradsf(s);
    }
    if (!(rb - ra > kTiny)) flabrt("WSTOAP", " UFFA ");
    tb.volnor(i) = kThreeOverFourPi / (rb - ra) / (ra * ra + ra * rb + rb * rb);
    d.jrhodn = 1;
    for (int k = 1; k <= 2; ++k) {
      d.jnrhvp = k;
      const double rc = g.rdttnc(k, s);
      tb.rhisfj(i, k) = ra >= rc ? 0.0 : 1e-5 * integral_frrhpn(ra, std::min(rb, rc), 1e-10);
    }
    tb.vcosft(i) = coulomb_line_mean(ra, rb);
    density_shell_kind(i, 1, ra, rb);
    density_shell_kind(i, 2, ra, rb);
    tb.radsft(i) = rb;
    tb.rhosfj(i, 1, 1) = tb.rhisfj(i, 1) * tb.volnor(i);
    tb.rhosfj(i, 1, 2) = tb.rhisfj(i, 2) * tb.volnor(i);
    if (lout >= 1) {
      d.jrhodn = 1;
      const double rhoa = frhosf(tb.radsft(i - 1)), rhob = frhosf(tb.radsft(i));
      const double rhotb = tb.rhosfj(i, 1, 1) + tb.rhosfj(i, 1, 2);
      rt::write_l(lout, "   Interval n.:", i);
      rt::write_l(lout, "      Integral:", sp(tb.rhisfj(i, 1) + tb.rhisfj(i, 2)));
      rt::write_l(lout, "        Rho_tb:", sp(rhotb));
      rt::write_l(lout, "        Rho_ra:", sp(rhoa));
      rt::write_l(lout, "      % differ:", differ(rhotb, rhoa));
      rt::write_l(lout, "        Rho_rb:", sp(rhob));
      rt::write_l(lout, "      % differ:", differ(rhotb, rhob));
      list_potentials(lout, i, ra, rb, true);
      rt::write_l(lout, "           Ra :", sp(ra), "   Rb :", sp(rb));
    }
  }

  for (int i = mr + 1; i <= mv; ++i) {
    const double ra = rb;
    tb.rhosfj(i, 1, 1) = tb.rhosfj(i, 1, 2) = 0;
    if (i == mr + 1) t.dravsf(s) = (t.ravpot(s) - g.radtot(s)) / (mv - mr);
    rb = ra + t.dravsf(s);
    tb.volnor(i) = kThreeOverFourPi / (rb - ra) / (ra * ra + ra * rb + rb * rb);
    tb.vcosft(i) = coulomb_line_mean(ra, rb);
    d.jrhodn = 1;
    for (int k = 1; k <= 2; ++k) {
      nucge3.ipwell = k;
      d.jnrhvp = k;
      shell_line_means(ra, rb, tb.vposft(i, k), tb.vpesft(i, k));
      if (std::abs(tb.vposft(i, k)) > kTiny) {
        tb.vpesft(i, k) /= tb.vposft(i, k);
      } else if (std::abs(tb.vpesft(i, k)) > kTiny) {
        rt::write_l(lerr, " *** LEXPHL,ISFT,IPWELL,VPOSFT,VPESFT,RB,RA,RAVPSF,RAVPRD", cmws.lexphl,
                    i, nucge3.ipwell, tb.vposft(i, k), tb.vpesft(i, k), rb, ra, t.ravpsf(k, s),
                    nucpot.ravprd(k));
        flabrt("WSTOAP", "WSTOAP:VPESFT");
      } else {
        tb.vpesft(i, k) = tb.vpesft(i - 1, k);
      }
    }
    tb.radsft(i) = rb;
    if (lout >= 1) {
      rt::write_l(lout, "   Interval n.:", i);
      list_potentials(lout, i, ra, rb, false);
      rt::write_l(lout, "           Ra :", sp(ra), "   Rb :", sp(rb));
    }
  }

  const double dracsf = (t.ravcou - t.ravpot(s)) / (mc - mv);
  for (int i = mv + 1; i <= mc; ++i) {
    const double ra = rb;
    rb = ra + dracsf;
    tb.vcosft(i) = coulomb_line_mean(ra, rb);
    tb.radsft(i) = rb;
    if (lout >= 1) {
      const double vca = fvcoul(ra), vcb = fvcoul(rb), vtb = t.zbourd(s) * tb.vcosft(i);
      rt::write_l(lout, "   Interval n.:", i);
      rt::write(lout, "(A)", "     Proton:");
      rt::write_l(lout, "          V_tb:", sp(vtb));
      rt::write_l(lout, "          V_ra:", sp(vca));
      rt::write_l(lout, "      % differ:", differ(vtb, std::max(vca, kTiny)));
      rt::write_l(lout, "          V_rb:", sp(vcb));
      rt::write_l(lout, "      % differ:", differ(vtb, std::max(vcb, kTiny)));
      rt::write_l(lout, "           Ra :", sp(ra), "   Rb :", sp(rb));
    }
  }

  d.jnrhvp = 1;
  d.jrhodn = 1;
  d.jbouvp = 1;
  cmws.lexphl = false;
  for (int k = 1; k <= 2; ++k) {
    nucpot.vpedge(k, s) = fvposf(g.radtot(s), k);
    nucpot.tmedge(k, s) = ftmrad(g.radtot(s), k);
  }
}

// ---------------------------------------------------------------------------------------------
// Shell totals, normalisation and Fermi averages.

namespace {
// A kind without nucleons keeps empty shells; one whose nucleons the shells miss cannot be
// normalised.
double normaliser(double n, double sum, const char* what) {
  if (n == 0) return 0.0;
  if (sum == 0) flabrt("WSTOAP", what);
  return n / sum;
}

// integral of a callable seen by the compiler: the same value as integral of the same function.
template <typename F>
double integral_of(const F& f, double ra, double rb, double eps = 1e-10) {
  return 1e-5 * flgaus_inline(f, ra, rb, eps, 2, 0);
}

} // namespace

namespace {

constexpr double kTwoPiM32 = 0.3591742442503331; // 2 pi^(-3/2)

// t.at(r), the same values, with the exponentials of the oscillator form taken as density_at
// takes them: one for the s and p shells of one width, none where they give 0.
DensityTerms::Values terms_at(const DensityTerms& t, double r) {
  const DensityShape& shape = t.shape;
  if (!shape.oscillator) return t.at(r);
  DensityTerms::Values v;
  const double ys = -r * r / t.bs2;
  const double es = ys < kExpGivesZero ? 0.0 : std::exp(ys);
  const double bs5 = t.bs2 * t.bs2 * t.bs;
  v.rho = shape.cs * es / shape.ds;
  v.d1 = -kTwoPiM32 * t.s * r * es / bs5;
  const double x = r * r / t.bs2;
  double d2 = kTwoPiM32 * t.s * (2 * x - 1) * es / bs5;
  double pp = 0;
  if (shape.has_p) {
    const double yp = -r * r / t.bp2;
    const double ep = yp == ys ? es : yp < kExpGivesZero ? 0.0 : std::exp(yp);
    const double xp = shape.ap * r / t.bp2;
    v.rho += shape.cp * (shape.q + xp * xp) * ep / shape.dp;
    const double hh = 5 * t.ap2 - 3 * t.bp2, q = r * r * t.ap2 / t.bp2;
    const double bp7 = t.bp2 * t.bp2 * t.bp2 * t.bp;
    v.d1 += r0pshm * t.p * (hh * r - 2 * r * q) * ep / bp7;
    d2 += r0pshm * t.p * ((hh - 6 * q) - (2 * r / t.bp2) * (hh * r - 2 * r * q)) * ep / bp7;
    pp = r0pshm * t.p * (hh - 2 * q) * ep / bp7;
  }
  if (r / t.bs >= kTiny) {
    v.lap = d2 + 2 * v.d1 / r;
  } else {
    const double dd = kTwoPiM32 * t.s * es / bs5;
    v.lap = d2 + 2 * (pp - dd);
  }
  return v;
}

// Whether a and b hold the same terms, bit for bit: then a.at(r) and b.at(r) are the same.
bool same_terms(const DensityTerms& a, const DensityTerms& b) {
  const double u[] = {a.rho0, a.sh, a.ch, a.a, a.bs, a.bs2, a.s, a.bp, a.bp2, a.ap2, a.p};
  const double v[] = {b.rho0, b.sh, b.ch, b.a, b.bs, b.bs2, b.s, b.bp, b.bp2, b.ap2, b.p};
  for (int i = 0; i < 11; ++i) {
    if (std::bit_cast<std::uint64_t>(u[i]) != std::bit_cast<std::uint64_t>(v[i])) return false;
  }
  return same_density(a.shape, b.shape);
}

} // namespace

double shell_laplacian_integral(double ra, double rb, bool squared) {
  const int j = ncdnvp.jnrhvp, f = ncdnvp.jrhodn;
  const bool line = cmws.lexphl;
  auto weight = [line](double r) { return line ? 1e5 : kFourPi1e5 * r * r; };
  const DensityTerms tj = DensityTerms::of(j, f);
  if (!squared) {
    return integral_of([&](double& r) { return weight(r) * terms_at(tj, r).lap; }, ra, rb);
  }
  // The other kind's terms, unless they are those of kind j (as many protons as neutrons).
  const DensityTerms tk = DensityTerms::of(3 - j, f);
  const bool twin = same_terms(tj, tk);
  return integral_of(
      [&](double& r) {
        const DensityTerms::Values vj = terms_at(tj, r), vk = twin ? vj : terms_at(tk, r);
        const double rj = vj.rho, rk = vk.rho, dj = vj.d1, dk = vk.d1, lj = vj.lap, lk = vk.lap;
        return weight(r) * (2 * rj * lj + 2 * dj * dj + rj * lk + rk * lj + 2 * dj * dk);
      },
      ra, rb);
}

void wstoap_shell_totals(bool ltrasp, int lout) {
  auto& tb = isotope_tables;
  auto& g = nucgeo;
  auto& d = ncdnvp;
  auto& ic = incpot;
  const int s = currpt.iptcur;
  const int mr = ncsfta.mrsfbn(s), mv = ncsfta.mvsfbn(s);
  const auto& inclns = wstoap_state.inclns;
  const bool folded = ic.lrhfl2(s) || ic.irhfl1 >= 1;

  // A. Further density flavours and the shell means of the Laplacian terms.
  cmws.lexphl = false;
  for (int k = 1; k <= 2; ++k) {
    d.jnrhvp = k;
    auto flavour = [&](int j) {
      d.jrhodn = j;
      const double lim = d.rhrdsf(k, j);
      double sum = 0;
      for (int i = 1; i <= mv; ++i) {
        const double ra = tb.radsft(i - 1), rb = tb.radsft(i);
        if (lim > ra) {
          const double n = 1e-5 * integral_frrhpn(ra, rb, 1e-10);
          sum += n;
          tb.rhosfj(i, j, k) = tb.volnor(i) * n;
        } else {
          tb.rhosfj(i, j, k) = 0;
        }
      }
      const double f = normaliser(inclns(k), sum, "STOP:WSTOAP-ZERO-NUCLEON-SUM-OF-A-FLAVOUR");
      for (int i = 1; i <= mv; ++i) tb.rhosfj(i, j, k) *= f;
    };
    if (ic.lrhfl1(s)) flavour(5);
    if (folded) {
      for (int j = 2; j <= 4; ++j) flavour(j);
    }
    const bool l3 = ic.lrhfl3(s);
    double lim;
    if (l3) {
      d.jrhodn = 6;
      lim = d.rhrdsf(k, 6) + 3;
    } else {
      d.jrhodn = 1;
      lim = g.rdttnc(k, s);
    }
    double sum = 0;
    for (int i = 1; i <= mv; ++i) {
      const double ra = tb.radsft(i - 1), rb = tb.radsft(i);
      if (lim > ra) {
        if (l3) {
          const double n = 1e-5 * integral_frrhpn(ra, rb, 1e-10);
          sum += n;
          tb.rhosfj(i, 6, k) = tb.volnor(i) * n;
        } else {
          sum += tb.rhosfj(i, 1, k) / tb.volnor(i);
        }
        tb.rlpsfj(i, 1, k) = tb.volnor(i) * shell_laplacian_integral(ra, rb, false);
        tb.rlpsfj(i, 2, k) = tb.volnor(i) * shell_laplacian_integral(ra, rb, true);
      } else {
        if (l3) tb.rhosfj(i, 6, k) = 0;
        tb.rlpsfj(i, 1, k) = tb.rlpsfj(i, 2, k) = 0;
      }
    }
    const double f = normaliser(inclns(k), sum, "STOP:WSTOAP-ZERO-NUCLEON-SUM-S");
    for (int i = 1; i <= mv; ++i) {
      if (l3) tb.rhosfj(i, 6, k) *= f;
      tb.rlpsfj(i, 1, k) *= f;
      tb.rlpsfj(i, 2, k) *= f;
    }
  }

  // B. Nucleons inside and outside the kind radius.
  d.jrhodn = 1;
  double aiins[2];
  for (int k = 1; k <= 2; ++k) {
    d.jnrhvp = k;
    aiins[k - 1] = 1e-5 * integral_frrhpn(0, g.rdttnc(k, s), 1e-10);
    const double aiout = 1e-5 * integral_frrhpn(g.rdttnc(k, s), cmws.r00, 1e-10);
    if (lout >= 1) {
      const char* l[2][3] = {{"     Z_ins_pro:", "     Z_out_pro:", "     Z_tot_pro:"},
                             {"     N_ins_neu:", "     N_out_neu:", "     N_tot_neu:"}};
      rt::write_l(lout, l[k - 1][0], sp(aiins[k - 1]));
      rt::write_l(lout, l[k - 1][1], sp(aiout));
      rt::write_l(lout, l[k - 1][2], sp(aiins[k - 1] + aiout));
    }
  }

  // C. Nucleons inside the Woods-Saxon half-density radius.
  const double A = cmws.abtar;
  double cws = g.cparws(s);
  double aap0cc = integral(frrhsf, 0, cws);
  const double aws0cc = 1e-5 * integral_frrhws(0, cws, 1e-10);
  const double awsc00 = A - aws0cc;
  double aapc00 = A - aap0cc;
  if (lout >= 1) {
    rt::write_l(lout, "   I_0c_ws:", sp(aws0cc), "   I_0c_sf:", sp(aap0cc));
    rt::write_l(lout, "  I_coo_ws:", sp(awsc00), "  I_coo_sf:", sp(aapc00));
  }

  // D. Nuclear averages of the density, Fermi momentum and Fermi energy.
  {
    // The integrands of fcolsf, fpfcav, fefcav, frhave, fpfrav and fekfav with the two
    // densities of set jrhodn taken once.
    // With as many protons as neutrons the two densities are one number, taken once.
    const DensityShape p1 = DensityShape::of(1, d.jrhodn), p2 = DensityShape::of(2, d.jrhodn);
    const bool twin = same_density(p1, p2);
    auto rho = [&p1, &p2, twin](double r) {
      const double x = density_at(p1, r);
      return x + (twin ? x : density_at(p2, r));
    };
    const double r00 = cmws.r00;
    if (ltrasp) {
      g.rhoave(s) =
          integral_of([&rho](double& r) { return 1e5 * rho(r); }, 0, r00) / total_radius();
      g.pfrave(s) = integral_of(
          [&rho](double& r) {
            return 19732.7053 * std::cbrt(1.5 * kPi * kPi * rho(r)) / total_radius();
          },
          0, r00);
      g.ekfave(s) = integral_of(
          [&rho](double& r) { return 1e5 * fermi_energy(rho(r)) / total_radius(); }, 0, r00);
    } else {
      g.rhoave(s) = integral_of(
          [&rho](double& r) {
            const double x = rho(r);
            return kFourPi1e5 * r * r * x * x / mass_number();
          },
          0, r00);
      g.pfrave(s) = integral_of(
          [&rho](double& r) {
            const double x = rho(r);
            return kFourPi1e5 * r * r * std::pow(x, 1.333333333333333) * kHbarc *
                   2.4554457015685776 / mass_number();
          },
          0, r00);
      g.ekfave(s) = integral_of(
          [&rho](double& r) {
            const double x = rho(r);
            return kFourPi1e5 * r * r * x * fermi_energy(x) / mass_number();
          },
          0, r00);
    }
  }

  // E. Normalisation, the flavours not in use, cumulative counts.
  g.rhocen(s) = 0;
  for (int k = 1; k <= 2; ++k) {
    const double f = normaliser(inclns(k), aiins[k - 1], "STOP:WSTOAP-ZERO-AIINS");
    g.rhocen(s) += f * d.rhcesf(k, 1);
    for (int i = 1; i <= mv; ++i) {
      tb.rhosfj(i, 1, k) *= f;
      const double r1 = tb.rhosfj(i, 1, k);
      if (!ic.lrhfl1(s)) tb.rhosfj(i, 5, k) = r1;
      if (!ic.lrhfl2(s) && ic.irhfl1 <= 0) {
        tb.rhosfj(i, 2, k) = tb.rhosfj(i, 3, k) = tb.rhosfj(i, 4, k) = r1;
      }
      if (!ic.lrhfl3(s)) tb.rhosfj(i, 6, k) = r1;
    }
    for (int i = 1; i <= mr; ++i) tb.rhisfj(i, k) = f * tb.rhisfj(i, k) + tb.rhisfj(i - 1, k);
  }

  // F. Columns of the stored density tables.
  {
    const bool l1 = ic.lrhfl1(s), l2 = ic.lrhfl2(s), l3 = ic.lrhfl3(s), fold = ic.irhfl1 > 0;
    int h, c6, c5;
    if (!l1 && !l2 && !l3 && !fold) {
      h = 2, c6 = 1, c5 = 2;
    } else if (l3 && !l2 && !l1 && !fold) {
      h = 3, c6 = 3, c5 = 2;
    } else if (l3) {
      h = 6, c6 = 6, c5 = 5;
    } else {
      h = 5, c6 = 1, c5 = 5;
    }
    ncsfta.nsfrht(s) = h;
    ncsfta.isfrpp(s) = ncsfta.isfrnp(s) = c6;
    ncsfta.isfrpc(s) = ncsfta.isfrnc(s) = c5;
  }

  // G. Counts of the cut density.
  aap0cc = frhinc(cws);
  double rt = g.radtot(s);
  const double inside = frhinc(rt);
  aapc00 = inside - aap0cc;

  // H. Central values by mass number.
  const int ia = resnuc.ibtar;
  if (ia >= 2 && ia <= 260) {
    nucgid.rhotab(ia) = g.rhocen(s);
    nucgid.radtab(ia) = g.radtot(s);
    nucgid.pfrtab(ia) = kHbarc * std::cbrt(0.5 * kThreePi2 * g.rhocen(s));
  }
  if (lout >= 1) {
    rt::write_l(lout, "   I_0c_ap:", sp(aap0cc), "   I_coo_ap:", sp(aapc00));
    rt::write_l(lout, "     <rho>:", sp(g.rhoave(s)), "   <p_f>:", sp(g.pfrave(s)),
                "  <Ek_f>:", sp(g.ekfave(s)));
    rt::write_l(lout, "   ( I_wsc:", sp(wstoap_state.aichck), "  I_appr:", sp(inside), ")");
  }
  d.jrhodn = 1;
  d.jnrhvp = 2;
  cmws.lexphl = false;
}

// ---------------------------------------------------------------------------------------------
// Single-particle levels.

double frdpft(double ekcjnc, int inc, const rt::FArray<double, IsotopeTables::shl>& radsft,
              const rt::FArray<double, IsotopeTables::shl, IsotopeTables::kind>& vposft,
              const rt::FArray<double, IsotopeTables::shl>& vcosft,
              const rt::FArray<double, IsotopeTables::shl, IsotopeTables::kind>& vpesft) {
  const int s = currpt.iptcur;
  for (int isft = ncsfta.mrsfbn(s); isft >= 1; --isft) {
    const double vcoloc = inc == 1 ? vcosft(isft) : 0.0;
    const double ekfloc = -vposft(isft, inc) - nucsft.bnvpsf(inc, s) - nucsft.zbourd(s) * vcoloc;
    const double rtmloc = vpesft(isft, inc);
    if (ekfrnc(inc, ekcjnc, ekfloc, vcoloc, rtmloc) + ekcjnc > 0) return radsft(isft);
  }
  rt::write(11, "(A)", " **** Problem in Frdpft !!!! ****");
  rt::stop("Frdpft", rt::kExitError);
}

void wstoap_levels(int lout) {
  auto& tb = isotope_tables;
  auto& st = wstoap_state;
  auto& t = nucsft;
  auto& g = nucgeo;
  auto& lv = nuclev;
  const int s = currpt.iptcur;
  const int lerr = st.lerr;
  const int Z = resnuc.ichtar, N = resnuc.ibtar - Z;
  const int mr = ncsfta.mrsfbn(s), mv = ncsfta.mvsfbn(s), mc = ncsfta.mcsfbn(s);

  // 1. Level counts: paired levels hold two nucleons, unpaired ones one.
  tb.izpair = lv.lunprl(1, s) ? Z : (Z + 1) / 2;
  tb.inpair = lv.lunprl(2, s) ? N : (N + 1) / 2;
  for (int k = 1; k <= 2; ++k) {
    const int n = k == 1 ? Z : N;
    const int top = k == 1 ? 114 : 164;
    const int levels = k == 1 ? tb.izpair : tb.inpair;
    if ((n > top && !lv.lflvsl(s)) || levels > IsotopeTables::lvl.hi) {
      flabrt("WSTOAP", "STOP:WSTOAP-LEVELS-BEYOND-TABLES-FOR-A=" + std::to_string(resnuc.ibtar) +
                           "-Z=" + std::to_string(Z));
    }
  }

  // 2. Top of the proton barrier.
  t.vcoumx(s) = -1e30;
  t.ivcomx(s) = 0;
  for (int isft = 1; isft <= mv; ++isft) {
    const double x = tb.vposft(isft, 1) + tb.vcosft(isft);
    if (x > t.vcoumx(s)) t.vcoumx(s) = x, t.ivcomx(s) = isft;
  }
  for (int isft = mv + 1; isft <= mc; ++isft) {
    if (tb.vcosft(isft) > t.vcoumx(s)) t.vcoumx(s) = tb.vcosft(isft), t.ivcomx(s) = isft;
  }

  for (int inc = 1; inc <= 2; ++inc) {
    const bool proton = inc == 1;
    const int n = proton ? Z : N;
    const int npair = proton ? tb.izpair : tb.inpair;
    // 3. Reference points: the centre and the innermost shell.
    const double ekfloc = t.evsfmx(inc, s);
    const double vcoloc = proton ? g.vcoucn(s) : 0.0;
    const double rtmloc = ftmrad(0.0, inc);
    const double ekfhlp = proton ? -t.zbourd(s) * tb.vcosft(1) - tb.vposft(1, 1) - t.bnvpsf(1, s)
                                 : -tb.vposft(1, 2) - t.bnvpsf(2, s);
    const double vcohlp = proton ? tb.vcosft(1) : 0.0;
    const double rtmhlp = tb.vpesft(1, inc);
    const bool tables = !lv.lflvsl(s) && n >= lv.nmnsbs(inc);
    // 4. The levels, from the deepest up to the Fermi level.
    for (int jnc = 1; jnc <= npair; ++jnc) {
      const int jnuc = lv.lunprl(inc, s) ? jnc : 2 * jnc;
      double ekcjnc;
      if (tables) {
        ekcjnc = (level_table(inc, jnuc) - level_table(inc, n)) * nucpot.spauni(inc, s);
      } else {
        st.leqsbu = false;
        st.lflvsu = true;
        ekcjnc =
            (std::pow(static_cast<double>(jnc) / npair, 0.6666666666666666) - 1) * t.evsfmx(inc, s);
      }
      const double ekfjnc = ekfrnc(inc, ekcjnc, ekfloc, vcoloc, rtmloc) + ekcjnc;
      const double ekfchk = ekfrnc(inc, ekcjnc, ekfhlp, vcohlp, rtmhlp) + ekcjnc;
      if (ekfchk < 0) rt::write_l(lerr, " *** Ekfchk,Ekfjnc:", ekfchk, ekfjnc);
      if (ekfjnc > ekfloc * 1.000000000000001) {
        rt::write_l(lerr, " *** Inconsistent Fermi energy:", sp(ekfjnc), sp(ekfloc), inc, jnuc,
                    " ***");
      }
      if (st.levspa && lout >= 1 && jnuc <= (proton ? 114 : 164)) {
        const double tab = nucpot.spauni(inc, s) * level_table(inc, jnuc);
        if (std::abs(ekfjnc - tab) > 1e-10 * ekfjnc) {
          rt::write_l(lout, proton ? " *** Jchtar:" : " *** Jntar :", jnuc, sp(ekfjnc), sp(tab),
                      sp(-ekcjnc), sp(ekfchk));
        }
      }
      double radjnc = frdpft(ekcjnc, inc, tb.radsft, tb.vposft, tb.vcosft, tb.vpesft);
      if (incpot.lunrnf) {
        const double u = nucpot.runrnf;
        radjnc += u / (u / g.radtot(s) + 1);
        for (int isft = mr; isft >= 1; --isft) {
          if (radjnc >= tb.radsft(isft)) {
            radjnc = tb.radsft(isft);
            break;
          }
        }
        if (jnc == npair) radjnc = std::max(g.rdttnc(inc, s), radjnc);
      }
      tb.elvsft(jnc, inc) = -ekcjnc;
      tb.rlvsft(jnc, inc) = radjnc;
      tb.rexsft(jnc, inc) = 0.0;
      tb.eexsft(jnc, inc) = 1.0;
      if (lout >= 1) {
        rt::write_l(lout, "  Nucleon ", inc, "  Level ", jnc, "  Energy ", sp(tb.elvsft(jnc, inc)),
                    "  Radius ", sp(tb.rlvsft(jnc, inc)));
      }
    }
    // 5. The level radii follow the radial density.
    if (lv.lrlvsl(s) && npair > 0) {
      double weilev = 1.0, weilst = 1.0;
      if (!lv.lunprl(inc, s)) {
        weilst = n - 2 * npair + 2;
        weilev = 2.0;
      }
      setrmx(npair, mr, weilev, weilst, &tb.radsft(0), &tb.rlvsft(1, inc), &tb.rexsft(1, inc),
             &tb.eexsft(1, inc), &tb.rhisfj(0, inc), lout, lv.rmslvl(inc), lv.lexrlv(s));
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Final potential tests and the reset of the slot.

double wstoap_test_radius(int s) {
  const auto& ic = incpot;
  if (ic.lrhfl2(s) || ic.lrhfl1(s)) return 0.875;
  return ic.irhfl1 % 10 >= 5 ? 0.875 : 1.75;
}

void wstoap_final_tests(bool lfirst, int lout) {
  const int s = currpt.iptcur;
  auto& p = ncsfta;
  auto& g = nucgeo;
  auto& ge2 = nucge2;
  auto& ge3 = nucge3;

  ge2.radpro = wstoap_test_radius(s);
  ge3.kprin = 1;
  ge3.bndpot = ge3.bndnuc = g.bnenrg(1, s);
  ge2.ekecon = 0.1;

  // The tables as stored in the record, copied out of the pool in its layout.
  const int mr = p.mrsfbn(s), mv = p.mvsfbn(s), mc = p.mcsfbn(s), ns = p.nsfrht(s);
  if (mc > 49 || ns > 6) flabrt("WSTOAP", "STOP:WSTOAP-SHELL-TABLES-TOO-LONG-FOR-THE-TESTS");
  static double vco[100], vpo[200], vpe[200], rho[1200], rad[100];
  auto copy = [](double* to, long origin, int n) {
    for (int j = 0; j < n; ++j) to[j] = blnkcm.dget(origin + j);
  };
  copy(vco, p.isfcot(s) + 1, mc);
  copy(vpo, p.isfvpt(s) + 1, 2 * mv);
  copy(vpe, p.isfvet(s) + 1, 2 * mv);
  copy(rho, p.isfrpt(s) + 1, 2 * ns * mv);
  copy(rad, p.isfrat(s), mc + 1);
  const double* sgrhfl = &wstoap_state.sgrhfl(1);
  auto test = [&] { nucvpi(mr, mv, mc, ns, vco, vpo, vpe, rho, rad, sgrhfl); };
  auto print = [&](const char* title) {
    rt::write(lout, "(A)", "");
    rt::write(lout, "(A)", title);
    static int index[50];
    static rt::IoItem items[100];
    for (int isf = 1; isf <= mc; ++isf) {
      index[isf - 1] = isf;
      items[2 * (isf - 1)] = rt::io_item(index[isf - 1]);
      items[2 * (isf - 1) + 1] = rt::io_item(nucpot.vptbpr(isf));
    }
    rt::write_list(lout, std::span<const rt::IoItem>(items, 2 * mc));
  };
  test();
  if (lout >= 1) {
    print(" *** Proton 100 MeV, potential test ***");
    ge2.ekecon = -g.bnenrg(1, s);
    test();
    print(" *** Proton Fermi level, potential test ***");
    ge2.ekecon = -0.02;
    test();
    print(" *** Proton -20 MeV, potential test ***");
    ge3.kprin = 8;
    ge3.bndpot = ge3.bndnuc = g.bnenrg(2, s);
    ge2.ekecon = 0.1;
    test();
    print(" *** Neutron 100 MeV, potential test ***");
    ge2.ekecon = -g.bnenrg(2, s);
    test();
    print(" *** Neutron Fermi level, potential test ***");
    ge2.ekecon = -0.02;
    test();
    print(" *** Neutron -20 MeV, potential test ***");
  }
  ge2.ekecon = ge2.radpro = ge3.bndpot = ge3.bndnuc = -1e30;

  auto& v = nucpot;
  auto& t = nucsft;
  if (lfirst) {
    for (int k = 1; k <= 2; ++k) {
      v.spauni(k, s) = v.spunrd(k, s) = v.vpsqmx(k, s) = v.vpemax(k, s) = -1e30;
      v.vqmxrd(k, s) = v.vpmxrd(k, s) = v.frmano(k, s) = -1e30;
      t.cparvp(k, s) = t.aparvp(k, s) = -1e30;
    }
  }
  for (int j = 1; j <= 2; ++j) {
    if (j == 2 && !lfirst) break;
    g.radtot(j) = g.vcoucn(j) = g.rhoave(j) = g.ekfave(j) = g.pfrave(j) = -1e30;
    t.vcoumx(j) = t.v0ccou(j) = -1e30;
    nucsfx.cparsf(j) = nucsfx.aparsf(j) = -1e30;
    for (int k = 1; k <= 2; ++k) {
      g.rdttnc(k, j) = g.bnenrg(k, j) = -1e30;
      t.v0cesf(k, j) = t.evsfmx(k, j) = t.bnvpsf(k, j) = -1e30;
      v.vpedge(k, j) = -1e30;
    }
    p.nsfrht(j) = p.isfrpp(j) = p.isfrnp(j) = p.isfrpc(j) = p.isfrnc(j) = -100000;
  }
}

} // namespace voran
