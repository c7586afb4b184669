// Nucleon potentials made by folding the nucleon densities with the range of the
// nucleon-nucleon interaction, for one nucleus and one potential set jbouvp of ncdnvp.
//
// setflv: the folded densities (set jbouvp + 6) fitted by a symmetrised-Fermi or shell-model
// shape; the folding strength <V_NN> and the zero-range exchange strength <V_ex> from the central
// depths of the proton and neutron potentials; the measures of the resulting potentials.
// sscncp: the density-dependent folded potential through two central depths and two edge values
// (the folding range is searched), or a symmetrised-Fermi potential through the edge values.
#include "nuclear/folded_potential.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "nuclear/density_fits.hpp"
#include "nuclear/density_functions.hpp"
#include "nuclear/density_setup.hpp"
#include "nuclear/isotope_stages_density.hpp"
#include "nuclear/isotope_stages_shells.hpp"
#include "nuclear/isotope_tabulation.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/root_finders.hpp"
#include "records/cmws.hpp"
#include "records/ncdnvp.hpp"
#include "records/nucge.hpp"
#include "records/resnuc.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kFourPiThird = 4.1887902047863905;
constexpr double kPiM32 = 0.17958712212516656;   // pi^(-3/2), s-shell normalisation
constexpr double kP2PiM32 = 0.11972474808344435; // (2/3) pi^(-3/2), p-shell normalisation
constexpr double kLn1e30 = 69.07755278982137;    // beyond it exp(c/a) is taken as 1e30
constexpr double kTiny = 5e-16;
constexpr double kMuSat = 3 / 0.17; // saturation parameters mu_pp = mu_pn (fm^3)
constexpr double kNoSolution = 1e30;

float sp(double x) { return static_cast<float>(x); }

// sinh and cosh of g, both 1e30 beyond ln 1e30.
void sinh_cosh(double g, double& sh, double& ch) {
  if (g > kLn1e30) {
    sh = ch = 1e30;
    return;
  }
  const double e = std::exp(g);
  sh = (e - 1 / e) / 2;
  ch = (e + 1 / e) / 2;
}

// Mean-square radius and equivalent sharp radius of a symmetrised-Fermi shape c, a whose
// central-value factor is f0 = (1 + cosh g)/sinh g.
double sws_msr(double c, double a) {
  const double x = kPi * a / c;
  return 0.6 * c * c * (1 + 7.0 / 3.0 * x * x);
}
double sws_req(double c, double a, double f0) {
  const double x = kPi * a / c;
  return std::cbrt(c * c * c * f0 * (1 + x * x));
}

// Central density of kind k of set d folded with the Yukawa kernel whose rms radius is the
// difference of the mean-square radii of sets d (jrhodn) and f (jrhofl).
double folded_centre(int k, int d) {
  return 1e-5 * dgausf(frhfly, 0.0, kLn1e30 * ncdnvp.rhapsf(k, d), 1e-12);
}

// Steps common to the density-dependent and the symmetrised-Fermi way, for kind k at range r:
// the folded mean-square radius and central density, and the symmetrised-Fermi fit of the
// folded density (the potential shape of set jb, central value 1).  Returns the ratio of the
// equivalent sharp radius of the unfolded density to that of the fit.  Inside the range search
// (trial) a folded density that no symmetrised-Fermi shape fits returns 0: that range is not a
// candidate, where elsewhere the root search stops the run.
double fit_folded_shape(const char* routine, int k, int jb, int d, int f, double r, bool trial) {
  auto& n = ncdnvp;
  const double mf = r * r + n.rrmssf(k, d);
  n.rrmssf(k, f) = mf;
  n.vrmssf(k, jb) = mf;
  n.rhcesf(k, f) = folded_centre(k, d);
  // Folding keeps the volume integral: the equivalent radius grows as the central density falls.
  if (!(n.rhcesf(k, f) > 0) || !(n.rhcesf(k, d) > 0)) {
    flabrt(routine, "STOP:NO-CENTRAL-DENSITY-TO-FOLD");
  }
  n.vreqsf(k, jb) = n.rreqsf(k, d) / std::cbrt(n.rhcesf(k, f) / n.rhcesf(k, d));
  double c = 0, resid = 0;
  const double lo = 0.1 * n.rhapsf(k, d), hi = 0.999999 * std::sqrt(5.0 / 3.0 * mf);
  if (trial) {
    double x = lo;
    const double flo = fincvp(x);
    x = hi;
    const double fhi = fincvp(x);
    if (flo * fhi > 0) return 0.0;
    dzero2(lo, hi, c, resid, 1e-12, 10000, fincvp);
  } else {
    dzerof(lo, hi, c, resid, 1e-12, 10000, fincvp);
  }
  n.vpcpsf(k, jb) = c;
  fincvp(c);
  const double a = n.vpapsf(k, jb);
  n.vrmssf(k, jb) = sws_msr(c, a);
  n.vreqsf(k, jb) = sws_req(c, a, n.vp0psf(k, jb));
  return n.rreqsf(k, d) / n.vreqsf(k, jb);
}

} // namespace

void setipw(int ip, bool lhlp) {
  nucge3.ipwell = ip;
  cmws.lexphl = lhlp;
}

void shoipw(int& ip, bool& lhlp) {
  ip = nucge3.ipwell;
  lhlp = cmws.lexphl;
}

// ---------------------------------------------------------------------------------------------
// Folded potential with the folding and exchange strengths fixed by the central depths.

void setflv(const rt::FArray<int, rt::Dim{1, 2}>& jnz, double vcentp, double vcentn, double rrmsnn,
            bool lcentr, int lout) {
  auto& n = ncdnvp;
  const int lwarn = std::abs(lout);
  if (jnz(1) < 1 || jnz(2) < 1) {
    rt::write_l(lwarn, " *** SETFLV: a nucleon kind is empty, A, Z, N", resnuc.ibtar, jnz(1),
                jnz(2));
    flabrt("SETFLV", "STOP:SETFLV-NO-NUCLEONS-OF-A-KIND");
  }
  const int jnsave = n.jnrhvp, jrsave = n.jrhodn;
  const int jb = n.jbouvp, f = jb + 6, d = lcentr ? 5 : 1;
  n.vpexsf(jb) = 0;
  n.rcvpsf(1, jb) = n.rcvpsf(2, jb) = kMuSat;
  n.jrhofl = f;
  n.jrhdnf(jb) = d;
  n.jrhodn = d;
  auto kind_header = [&](int k, const char* what) {
    rt::write(lout, "(A)", "");
    rt::write_l(lout, k == 1 ? "  Protons: " : "  Neutrons: ");
    rt::write_l(lout, what);
  };

  if (n.lshmdu) {
    if (lout > 0) {
      rt::write(lout, "(A)", "");
      rt::write_l(lout, " *** Folded potential distribution with shell model ***");
    }
    // Gaussian shells folded with a Gaussian kernel of rms radius rrmsnn: each width squared
    // grows by (2/3) rrmsnn^2, the p-shell parameter a_p stays.
    const double q = 2.0 / 3.0 * rrmsnn * rrmsnn;
    for (int k = 1; k <= 2; ++k) {
      n.jnrhvp = k;
      const bool pshell = n.pshlnc(k) > kTiny;
      const double bs = std::sqrt(n.rhapsf(k, d) * n.rhapsf(k, d) + q);
      const double bp = pshell ? std::sqrt(n.rhcpsf(k, d) * n.rhcpsf(k, d) + q) : 0.0;
      const double ap = n.rh0psf(k, d);
      n.rhapsf(k, f) = bs;
      n.rhcpsf(k, f) = bp;
      n.rh0psf(k, f) = ap;
      // Central density: the p term at the centre is 1.5 (b_p^2 - a_p^2)/b_p^2 of its scale.
      const double rhos = kPiM32 * n.sshlnc(k) / (bs * bs * bs);
      const double rhop =
          pshell ? 1.5 * n.pshlnc(k) * kP2PiM32 * (bp * bp - ap * ap) / (bp * bp * bp * bp * bp)
                 : 0.0;
      if (!(rhos + rhop > 0)) flabrt("SETFLV", "STOP:SETFLV-NO-CENTRAL-DENSITY");
      n.rhcesf(k, f) = rhos + rhop;
      n.rreqsf(k, f) = std::cbrt(jnz(k) / kFourPiThird / (rhos + rhop));
      double mt = 1.5 * bs * bs;
      if (pshell) mt += n.pshlnc(k) / jnz(k) * (1.5 * (bp * bp - bs * bs) + ap * ap);
      n.rrmssf(k, f) = rrmsnn * rrmsnn + n.rrmssf(k, d);
      if (std::abs(mt - n.rrmssf(k, f)) > 1e-9 * mt) {
        rt::write_l(lwarn, " **** RRMSSF, RRMSTS", n.rrmssf(k, f), mt, " ****");
      }
      n.vpapsf(k, jb) = n.rhapsf(k, f);
      n.vpcpsf(k, jb) = n.rhcpsf(k, f);
      n.vrmssf(k, jb) = n.rrmssf(k, f);
      n.vreqsf(k, jb) = n.rreqsf(k, f);
      n.vp0psf(k, jb) = n.rh0psf(k, f);
      if (lout > 0) {
        kind_header(k, "    Shell model parameters for V_NN folded distr.:");
        rt::write_l(lout, "    b_s_sm:", sp(n.vpapsf(k, jb)), "  b_p_sm:", sp(n.vpcpsf(k, jb)),
                    "  a_p_sm:", sp(n.vp0psf(k, jb)));
        rt::write_l(lout, "   rho_cen:", sp(n.rhcesf(k, f)), "   R_rms:", sp(std::sqrt(mt)),
                    " R_sp_eq:", sp(n.vreqsf(k, jb)));
      }
    }
  } else {
    if (lout > 0) {
      rt::write(lout, "(A)", "");
      rt::write_l(lout, " *** Folded potential distribution with SWS ***");
    }
    for (int k = 1; k <= 2; ++k) {
      n.jnrhvp = k;
      fit_folded_shape("SETFLV", k, jb, d, f, rrmsnn, false);
      // The fitted shape normalised to the nucleons of the kind becomes the folded density set.
      const double c = n.vpcpsf(k, jb), a = n.vpapsf(k, jb), x = kPi * a / c;
      n.vp0psf(k, jb) = jnz(k) / kFourPiThird / (c * c * c) / (1 + x * x);
      n.rhcpsf(k, f) = c;
      n.rhapsf(k, f) = a;
      n.rrmssf(k, f) = n.vrmssf(k, jb);
      n.rreqsf(k, f) = n.vreqsf(k, jb);
      n.rh0psf(k, f) = n.vp0psf(k, jb);
      if (lout > 0) {
        kind_header(k, "    SWS parameters for V_NN folded distr.:");
        rt::write_l(lout, "     a_sws:", sp(n.vpapsf(k, jb)), "   c_sws:", sp(n.vpcpsf(k, jb)),
                    "  r0_sws:", sp(n.vp0psf(k, jb)));
        rt::write_l(lout, "   rho_cen:", sp(n.rhcesf(k, f)),
                    "   R_rms:", sp(std::sqrt(n.vrmssf(k, jb))), " R_sp_eq:", sp(n.vreqsf(k, jb)));
      }
    }
  }

  // Strengths from the two central conditions: their sum and difference.
  n.jrhodn = d;
  const double rp = frhopn(0.0, 1), rn = frhopn(0.0, 2);
  n.jrhodn = f;
  const double rpf = frhopn(0.0, 1), rnf = frhopn(0.0, 2);
  const double kap = n.pcvpsf(jb), mpp = n.rcvpsf(1, jb), mpn = n.rcvpsf(2, jb);
  const double fpp = fsatpn(std::pow(mpp * rpf, kap)), fnn = fsatpn(std::pow(mpp * rnf, kap));
  const double fpn = fsatpn(std::pow(mpn * rnf, kap)), fnp = fsatpn(std::pow(mpn * rpf, kap));
  const double s = n.akvppp * (fpp * rpf + fnn * rnf) + n.akvppn * (fpn * rnf + fnp * rpf);
  const double dd = n.akvppp * (fpp * rpf - fnn * rnf) + n.akvppn * (fpn * rnf - fnp * rpf);
  const double es = (rp + rn) * (n.bkvppp + n.bkvppn);
  const double ed = (rp - rn) * (n.bkvppp - n.bkvppn);
  if (!(s > 0)) flabrt("SETFLV", "STOP:SETFLV-NO-FOLDED-DENSITY");
  const double t = dd / s;
  const double den = ed - t * es;
  // Equal proton and neutron densities (N = Z without a skin) leave the difference of the two
  // depths to the exchange term alone, which then vanishes from both conditions: the exchange
  // strength is undetermined, taken as 0, and <V_NN> fits the mean depth.
  if (std::abs(den) > 1e-12 * std::abs(es)) {
    n.vpexsf(jb) = ((vcentp - vcentn) - t * (vcentp + vcentn)) / den;
  } else {
    n.vpexsf(jb) = 0;
  }
  n.vbarnn(jb) = (vcentp + vcentn - n.vpexsf(jb) * es) / s;

  // Measures of the two potentials.
  int ipsave = 0;
  bool lxsave = false;
  shoipw(ipsave, lxsave);
  double vint[3] = {}, vmsr[3] = {}, ceq[3] = {}, aeq[3] = {};
  for (int k = 1; k <= 2; ++k) {
    setipw(k, false);
    const double ru = 5 * n.vreqsf(k, jb);
    double v0 = 0;
    if (jb == 1) {
      vint[k] = 1e-5 * dgausf(fvvpsf, 0.0, ru, 1e-8);
      if (vint[k] != 0) vmsr[k] = 1e-5 * dgausf(fvqpsf, 0.0, ru, 1e-8) / vint[k];
      v0 = fvposf(0.0, k);
    } else {
      vint[k] = 1e-5 * dgausf(fvvesf, 0.0, ru, 1e-8);
      if (vint[k] != 0) vmsr[k] = 1e-5 * dgausf(fvqesf, 0.0, ru, 1e-8) / vint[k];
      v0 = fvpesf(0.0, k);
    }
    if (vint[k] == 0 || v0 == 0) flabrt("SETFLV", "STOP:SETFLV-POTENTIAL-VANISHES");
    n.vreqsf(k, jb) = std::cbrt(vint[k] / kFourPiThird / v0);
    // The equivalent shape is only listed: a potential that changes sign has none (zeros).
    if (jnz(k) > 5 && vmsr[k] > 0 && n.vreqsf(k, jb) > 0) {
      // Equivalent symmetrised-Fermi parameters of the potential, leaving no trace in the record.
      const double vp0 = n.vp0psf(k, jb), vpa = n.vpapsf(k, jb), vpc = n.vpcpsf(k, jb);
      const double vrm = n.vrmssf(k, jb);
      n.jnrhvp = k;
      n.vrmssf(k, jb) = vmsr[k];
      double c = 0, resid = 0;
      const double lo = 0.1 * n.rhapsf(k, f), hi = 0.999999 * std::sqrt(5.0 / 3.0 * vmsr[k]);
      double x = lo;
      const double flo = fincvp(x);
      x = hi;
      if (flo * fincvp(x) <= 0) {
        dzerof(lo, hi, c, resid, 1e-8, 10000, fincvp);
        n.vpcpsf(k, jb) = c;
        fincvp(c);
        ceq[k] = n.vpcpsf(k, jb);
        aeq[k] = n.vpapsf(k, jb);
      }
      n.vp0psf(k, jb) = vp0;
      n.vpapsf(k, jb) = vpa;
      n.vpcpsf(k, jb) = vpc;
      n.vrmssf(k, jb) = vrm;
    }
  }
  setipw(ipsave, lxsave);

  if (lout > 0) {
    rt::write(lout, "(A)", "");
    rt::write_l(lout, "    <V_p>/Z:", sp(vint[1] / jnz(1)), " GeV fm^3",
                "    <V_n>/N:", sp(vint[2] / jnz(2)), " GeV fm^3");
    rt::write_l(lout, "    <V_NN> :", sp(n.vbarnn(jb)), " GeV fm^3", "   r_rms_NN:", sp(rrmsnn),
                " fm");
    rt::write_l(lout, "   alpha_pp:", sp(n.akvppp), "         ", "   alpha_pn:", sp(n.akvppn));
    rt::write_l(lout, "    1/mu_pp:", sp(1 / n.rcvpsf(1, jb)), " fm^-3   ",
                "    1/mu_pn:", sp(1 / n.rcvpsf(2, jb)), " fm^-3   ",
                "      k_pow:", sp(n.pcvpsf(jb)));
    rt::write_l(lout, "    <V_ex> :", sp(n.vpexsf(jb)), " GeV fm^3");
    rt::write_l(lout, "    beta_pp:", sp(n.bkvppp), "         ", "    beta_pn:", sp(n.bkvppn));
    for (int k = 1; k <= 2; ++k) {
      rt::write_l(lout, k == 1 ? "   Protons:" : "   Neutrons:");
      rt::write_l(lout, "    R_eq_V :", sp(n.vreqsf(k, jb)), " fm      ",
                  "   R_rms_V :", sp(std::sqrt(vmsr[k])), " fm");
      rt::write_l(lout, "    c_eq_V :", sp(ceq[k]), " fm      ", "    a_eq_V :", sp(aeq[k]), " fm");
    }
    rt::write(lout, "(A)", "");
  }
  n.jnrhvp = jnsave;
  n.jrhodn = jrsave;
}

// ---------------------------------------------------------------------------------------------
// Density-dependent potential through two central depths and two edge values.

double finvrm(double& rrmsnn) {
  auto& n = ncdnvp;
  const int jb = n.jbouvp, d = n.jrhodn, f = jb + 6;
  double omega[3] = {};
  for (int k = 1; k <= 2; ++k) {
    n.jnrhvp = k;
    n.jrhofl = f;
    omega[k] = fit_folded_shape("FINVRM", k, jb, d, f, rrmsnn, true);
    if (omega[k] == 0) return kNoSolution;
    // The folded set keeps the unfolded shape; the negative radius marks the form with the
    // power of the total density.
    n.rreqsf(k, f) = -2;
    n.rhcesf(k, f) = n.rhcesf(k, d);
    n.rh0psf(k, f) = n.rh0psf(k, d);
    n.rhapsf(k, f) = n.rhapsf(k, d);
    n.rhcpsf(k, f) = n.rhcpsf(k, d);
  }
  const double rpe = n.vprdsf(1, jb), rne = n.vprdsf(2, jb);
  const double spp = fscsws(rpe, 1), snp = fscsws(rpe, 2); // shapes at the proton edge
  const double snn = fscsws(rne, 2), spn = fscsws(rne, 1); // and at the neutron edge
  const double ap = omega[1] * n.rhcesf(1, d), an = omega[2] * n.rhcesf(2, d);
  const double app = n.akvppp, apn = n.akvppn, kap = n.pcvpsf(jb);
  const double cpp = app * ap * spp, cpn = apn * an * snp;
  const double cnn = app * an * snn, cnp = apn * ap * spn;
  // At a range where a folded shape has died out at an edge the conditions have no solution.
  if (cpp == 0 || cpn == 0 || cnn == 0 || cnp == 0) return kNoSolution;

  n.jrhodn = f;
  const double rhop = std::pow(frhosf(rpe), kap), rhon = std::pow(frhosf(rne), kap);
  const double rpp = rhop * frhopn(rpe, 1) / (ap * spp);
  const double rpn = rhop * frhopn(rpe, 2) / (an * snp);
  const double rnn = rhon * frhopn(rne, 2) / (an * snn);
  const double rnp = rhon * frhopn(rne, 1) / (ap * spn);
  const double rho0 = std::pow(frhosf(0.0), kap);
  const double sp0 = rho0 / omega[1], sn0 = rho0 / omega[2];
  n.jrhodn = d;

  const double vcp = n.vpdpsf(1, jb), vcn = n.vpdpsf(2, jb);
  const double vep = n.vpedsf(1, jb), ven = n.vpedsf(2, jb);
  const double q = cpp * cnp * rpp * rnp - cpn * cnn * rpn * rnn;
  const double op = cpp * cnp * rnp + cnp * cpn * rnp - cpn * cnn * rpn - cnp * cpn * rpn;
  const double on = cpp * cnn * rpp + cpp * cnp * rpp - cpp * cnn * rnn - cpn * cnn * rnn;
  const double pp = cpn * rpn * ven - cnp * rnp * vep;
  const double pn = cnn * rnn * vep - cpp * rpp * ven;
  const double g = (sn0 * an) * (sn0 * an) - (sp0 * ap) * (sp0 * ap);
  const double ep = app * (an * an * sn0 - ap * ap * sp0) + apn * an * ap * (sn0 - sp0);
  const double en = apn * (an * an * sn0 - ap * ap * sp0) + app * an * ap * (sn0 - sp0);
  const double fp = vcp * ap * sp0 - vcn * an * sn0;
  const double fn = vcn * ap * sp0 - vcp * an * sn0;
  const double dp = q * ep - app * g * op, dn = q * en - apn * g * on;
  if (dp == 0 || dn == 0 || q == 0) return kNoSolution;
  const double vpp = (app * g * pp - q * fp) / dp;
  const double vpn = (apn * g * pn - q * fn) / dn;
  if (vpp == 0 || vpn == 0) return kNoSolution;
  n.vbarnn(jb) = vpp;
  n.rcvpsf(1, jb) = (op * vpp + pp) / (q * vpp);
  n.rcvpsf(2, jb) = (on * vpn + pn) / (q * vpn);
  n.vp0psf(1, jb) *= ap * vpp;
  n.vp0psf(2, jb) *= an * vpp;
  return vpp - vpn;
}

double finvpc(double& c) {
  auto& n = ncdnvp;
  const int k = n.jnrhvp, jb = n.jbouvp;
  const double a = n.vpapsf(k, jb);
  n.vpcpsf(k, jb) = c;
  double sh = 0, ch = 0;
  sinh_cosh(c / a, sh, ch);
  n.vp0psf(k, jb) = n.vpdpsf(k, jb) * (1 + ch) / sh;
  // Beyond 700 diffusenesses the shape is nil; cosh would overflow.
  const double x = n.vprdsf(k, jb) / a;
  const double chr = x > 700 ? 1e300 : std::cosh(x);
  return n.vpedsf(k, jb) - n.vp0psf(k, jb) * sh / (ch + chr);
}

void setvrm(int /*jfdnvp*/, double rrmsnn) {
  auto& n = ncdnvp;
  const int jb = n.jbouvp, d = n.jrhodn, f = jb + 6;
  for (int k = 1; k <= 2; ++k) {
    n.jnrhvp = k;
    n.jrhofl = f;
    fit_folded_shape("SETVRM", k, jb, d, f, rrmsnn, false);
    // The potential keeps the diffuseness of the folded density and passes through the edge.
    const double a = n.vpapsf(k, jb), cfit = n.vpcpsf(k, jb);
    double c = 0, resid = 0;
    dzerof(0.1 * a, 3 * cfit, c, resid, 1e-12, 10000, finvpc);
    finvpc(c);
    double sh = 0, ch = 0;
    sinh_cosh(c / a, sh, ch);
    n.vrmssf(k, jb) = sws_msr(c, a);
    n.vreqsf(k, jb) = sws_req(c, a, (1 + ch) / sh);
  }
  n.rcvpsf(1, jb) = n.rcvpsf(2, jb) = 0;
  // Mean volume integral of the potential per nucleon.
  const double zz = kFourPiThird * n.rhcesf(1, d) * std::pow(n.rreqsf(1, d), 3);
  const double nn = kFourPiThird * n.rhcesf(2, d) * std::pow(n.rreqsf(2, d), 3);
  const double j1 = kFourPiThird * std::pow(n.vreqsf(1, jb), 3) * n.vpdpsf(1, jb);
  const double j2 = kFourPiThird * std::pow(n.vreqsf(2, jb), 3) * n.vpdpsf(2, jb);
  if (!(zz + nn > 0)) flabrt("SSCNCP", "STOP:SSCNCP-NO-NUCLEONS");
  n.vbarnn(jb) = (zz * j1 + nn * j2) / ((zz + nn) * (zz + nn));
}

void sscncp(double vcentp, double vcentn, double vedgep, double vedgen, double redgep,
            double redgen, double& rrmsnn, int jfdnvp, int lout) {
  auto& n = ncdnvp;
  const int jb = n.jbouvp;
  n.vpexsf(jb) = 0;
  n.vprdsf(1, jb) = redgep;
  n.vprdsf(2, jb) = redgen;
  n.vpdpsf(1, jb) = vcentp;
  n.vpdpsf(2, jb) = vcentn;
  n.vpedsf(1, jb) = vedgep;
  n.vpedsf(2, jb) = vedgen;
  if (jfdnvp <= 0) {
    // Bracket the range on a logarithmic ladder of 100^(1/60) from 0.1 fm up and from 10 fm down.
    constexpr double kStep = 1.0797751623277096;
    auto acceptable = [&](double v) { return std::abs(v) < 5e29 && n.vbarnn(jb) > 0; };
    double ra = 0, fa = 0;
    bool found = false;
    for (int j = 0; j <= 58 && !found; ++j) {
      ra = 0.1 * std::pow(kStep, j);
      fa = finvrm(ra);
      found = acceptable(fa);
    }
    if (!found) flabrt("SSCNCP", "FINVRM-RA");
    double rb = 0;
    found = false;
    for (int j = 0; j <= 58 && !found; ++j) {
      rb = 10 / std::pow(kStep, j);
      if (rb < ra) continue;
      const double fb = finvrm(rb);
      found = acceptable(fb) && fb * fa < 0;
    }
    if (!found) flabrt("SSCNCP", "FINVRM-RB");
    double resid = 0;
    dzerof(ra, rb, rrmsnn, resid, 1e-12, 10000, finvrm);
    finvrm(rrmsnn);
  } else {
    n.vpedsf(1, jb) *= 1.000001;
    n.vpedsf(2, jb) *= 1.000001;
    setvrm(jfdnvp, rrmsnn);
  }
  if (lout > 0) {
    rt::write(lout, "(A)", "");
    rt::write_l(lout, "    <V_NN> :", sp(n.vbarnn(jb)), " GeV fm^3", "   r_rms_NN:", sp(rrmsnn),
                " fm");
    rt::write_l(lout, "   alpha_pp:", sp(n.rcvpsf(1, jb)), "         ",
                "   alpha_pn:", sp(n.rcvpsf(2, jb)));
    for (int k = 1; k <= 2; ++k) {
      rt::write_l(lout, k == 1 ? "   Protons:" : "   Neutrons:");
      rt::write_l(lout, "    R_eq_V :", sp(n.vreqsf(k, jb)), " fm      ",
                  "       a_V :", sp(n.vpapsf(k, jb)), " fm");
    }
    rt::write(lout, "(A)", "");
  }
}

} // namespace voran
