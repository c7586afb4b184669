#include "nuclear/folded_potential.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "nuclear/density_functions.hpp"
#include "nuclear/density_setup.hpp"
#include "nuclear/isotope_stages_shells.hpp"
#include "records/cmws.hpp"
#include "records/currpt.hpp"
#include "records/incpot.hpp"
#include "records/ncdnvp.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/resnuc.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

using test::Saved;

constexpr double kPi = 3.141592653589793;
constexpr double kFourPiThird = 4.1887902047863905;
constexpr int kLout = 21;

// A symmetrised-Fermi density of n nucleons with half-value radius c and diffuseness a, written
// with all its derived members into set s of kind k.
void sws_set(int k, int s, double n, double c, double a) {
  auto& d = ncdnvp;
  const double x = kPi * a / c, g = c / a;
  d.rhcpsf(k, s) = c;
  d.rhapsf(k, s) = a;
  d.rh0psf(k, s) = n / (kFourPiThird * c * c * c * (1 + x * x));
  d.rhcesf(k, s) = d.rh0psf(k, s) * std::sinh(g) / (1 + std::cosh(g));
  d.rrmssf(k, s) = 0.6 * c * c * (1 + 7.0 / 3.0 * x * x);
  d.rreqsf(k, s) = std::cbrt(n / kFourPiThird / d.rhcesf(k, s));
}

// A point shell-model density: ns and np nucleons in the s and p shells, widths bs and bp
// (a_p = b_p for a point distribution).
void shell_set(int k, int s, double ns, double np, double bs, double bp) {
  auto& d = ncdnvp;
  d.rhapsf(k, s) = bs;
  d.rhcpsf(k, s) = np > 0 ? bp : 0.0;
  d.rh0psf(k, s) = bp;
  d.sshlnc(k) = ns;
  d.pshlnc(k) = np;
  d.rhcesf(k, s) = 0.17958712212516656 * ns / (bs * bs * bs);
  d.rrmssf(k, s) =
      1.5 * bs * bs + (np > 0 ? np / (ns + np) * (1.5 * (bp * bp - bs * bs) + bp * bp) : 0);
  d.rreqsf(k, s) = std::cbrt((ns + np) / kFourPiThird / d.rhcesf(k, s));
}

struct Nucleus {
  const char* name;
  int z, n;
  bool shell;
  double cp, ap, cn, an; // symmetrised Fermi: c and a; shell model: b_s and b_p
};

class FoldedPotential : public test::TempDirTest {
protected:
  Saved<Ncdnvp> n_{ncdnvp};
  Saved<Currpt> c_{currpt};
  Saved<Incpot> i_{incpot};
  Saved<Nucgeo> g_{nucgeo};
  Saved<Nucge3> e3_{nucge3};
  Saved<Cmws> w_{cmws};
  Saved<Resnuc> r_{resnuc};
  rt::FArray<int, rt::Dim{1, 2}> jnz{};

  // The point distribution (set 5) of the nucleus, potential set 2 with the option family opt
  // (700 folded, 600 density dependent).
  void prepare(const Nucleus& nu, int opt) {
    ncdnvp = Ncdnvp{};
    currpt.iptcur = 2;
    resnuc.ibtar = nu.z + nu.n;
    resnuc.ichtar = nu.z;
    jnz(1) = nu.z;
    jnz(2) = nu.n;
    incpot.lnptun = false;
    for (int k = 1; k <= 2; ++k) {
      incpot.kflgnp(k) = incpot.iflgnp(k) = opt;
      nucgeo.rdttnc(k, 2) = 20;
    }
    ncdnvp.lshmdu = nu.shell;
    if (nu.shell) {
      shell_set(1, 5, std::min(nu.z, 2), std::max(nu.z - 2, 0), nu.cp, nu.ap);
      shell_set(2, 5, std::min(nu.n, 2), std::max(nu.n - 2, 0), nu.cn, nu.an);
    } else {
      sws_set(1, 5, nu.z, nu.cp, nu.ap);
      sws_set(2, 5, nu.n, nu.cn, nu.an);
      // The charge-like set 1: the same radius, a wider surface.
      sws_set(1, 1, nu.z, nu.cp, nu.ap + 0.1);
      sws_set(2, 1, nu.n, nu.cn, nu.an + 0.1);
    }
    ncdnvp.jbouvp = 2;
    ncdnvp.jnrhvp = 1;
    ncdnvp.jrhodn = 5;
    nucge3.ipwell = 2;
    cmws.lexphl = true;
  }
  std::vector<std::string> lines(int unit) {
    rt::close_all_units();
    std::istringstream in(slurp("fort." + std::to_string(unit)));
    std::vector<std::string> v;
    for (std::string l; std::getline(in, l);) v.push_back(l);
    std::remove(("fort." + std::to_string(unit)).c_str());
    return v;
  }
};

const Nucleus kNuclei[] = {
    {"Pb-208", 82, 126, false, 6.62, 0.45, 6.80, 0.50},
    {"Ca-40", 20, 20, false, 3.60, 0.50, 3.58, 0.50},
    {"C-13 shell model", 6, 7, true, 1.55, 1.60, 1.58, 1.63},
    {"He-4 shell model", 2, 2, true, 1.30, 1.30, 1.30, 1.30},
};

// Central depths of the folded potential with strengths vnn and vex for the unfolded density
// set 5 and the folded set f.
void central_depths(int f, double vnn, double vex, double& vcp, double& vcn) {
  auto& d = ncdnvp;
  const int jr = d.jrhodn;
  d.jrhodn = 5;
  const double rp = frhopn(0, 1), rn = frhopn(0, 2);
  d.jrhodn = f;
  const double rpf = frhopn(0, 1), rnf = frhopn(0, 2);
  d.jrhodn = jr;
  const double mu = 3 / 0.17, kap = 2.0 / 3.0;
  auto sat = [&](double x) { return fsatpn(std::pow(mu * x, kap)); };
  vcp = vnn * (0.25 * sat(rpf) * rpf + 0.75 * sat(rnf) * rnf) + vex * (0.25 * rp + 0.75 * rn);
  vcn = vnn * (0.25 * sat(rnf) * rnf + 0.75 * sat(rpf) * rpf) + vex * (0.25 * rn + 0.75 * rp);
}

// Depths made from the central condition with chosen strengths come back as those strengths,
// the potential function returns minus the depth at the centre, and the record keeps the
// folded density set and the selectors as promised.
TEST_F(FoldedPotential, CentralDepthsSolveBackToTheStrengths) {
  const double rrmsnn = 1.2, vnn = 0.8, vex = 0.05;
  for (const Nucleus& nu : kNuclei) {
    SCOPED_TRACE(nu.name);
    prepare(nu, 700);
    auto& d = ncdnvp;
    // First with the unfolded densities standing in for the folded ones, which builds set 8.
    double vcp = 0, vcn = 0;
    central_depths(5, vnn, vex, vcp, vcn);
    setflv(jnz, vcp, vcn, rrmsnn, true, 0);
    EXPECT_EQ(d.jrhodn, 5);
    EXPECT_EQ(d.jnrhvp, 1);
    EXPECT_EQ(d.jrhofl, 8);
    EXPECT_EQ(d.jrhdnf(2), 5);
    EXPECT_EQ(nucge3.ipwell, 2);
    EXPECT_TRUE(cmws.lexphl);
    central_depths(8, vnn, vex, vcp, vcn);
    setflv(jnz, vcp, vcn, rrmsnn, true, 0);
    if (nu.z == nu.n && nu.cp == nu.cn && nu.ap == nu.an) {
      // Equal proton and neutron densities cannot tell the exchange term from the folded one:
      // it is left out and the folded strength carries both depths.
      EXPECT_EQ(d.vpexsf(2), 0.0);
    } else {
      EXPECT_NEAR(d.vbarnn(2), vnn, 1e-12 * vnn);
      EXPECT_NEAR(d.vpexsf(2), vex, 1e-9 * vex);
    }
    EXPECT_NEAR(-fvpesf(0, 1), vcp, 1e-12 * vcp);
    EXPECT_NEAR(-fvpesf(0, 2), vcn, 1e-12 * vcn);
    for (int k = 1; k <= 2; ++k) {
      EXPECT_NEAR(d.rrmssf(k, 8), d.rrmssf(k, 5) + rrmsnn * rrmsnn, 1e-9 * d.rrmssf(k, 8));
      EXPECT_EQ(d.vpcpsf(k, 2), d.rhcpsf(k, 8));
      EXPECT_EQ(d.vpapsf(k, 2), d.rhapsf(k, 8));
      EXPECT_EQ(d.vp0psf(k, 2), d.rh0psf(k, 8));
      EXPECT_EQ(d.vrmssf(k, 2), d.rrmssf(k, 8));
      // Folding keeps the nucleons of the kind.
      EXPECT_NEAR(kFourPiThird * std::pow(d.rreqsf(k, 8), 3) * d.rhcesf(k, 8), jnz(k),
                  1e-6 * jnz(k));
    }
  }
}

// Shell model: folding with a Gaussian widens both widths by (2/3) rrmsnn^2; a nucleus without
// p-shell nucleons has none in the folded set; a mean-square radius that disagrees with the
// shell formula is reported on |lout| even when nothing else is printed.
TEST_F(FoldedPotential, ShellModelFoldingAndItsRadiusCheck) {
  prepare(kNuclei[2], 700);
  double vcp = 0, vcn = 0;
  central_depths(5, 0.8, 0.05, vcp, vcn);
  setflv(jnz, vcp, vcn, 1.2, true, -kLout);
  auto& d = ncdnvp;
  const double q = 2.0 / 3.0 * 1.44;
  EXPECT_DOUBLE_EQ(d.rhapsf(1, 8), std::sqrt(1.55 * 1.55 + q));
  EXPECT_DOUBLE_EQ(d.rhcpsf(2, 8), std::sqrt(1.63 * 1.63 + q));
  EXPECT_EQ(d.rh0psf(2, 8), 1.63);
  d.jrhodn = 8;
  EXPECT_NEAR(d.rhcesf(1, 8), frhopn(0, 1), 1e-14);
  EXPECT_TRUE(lines(kLout).empty());

  prepare(kNuclei[3], 700);
  central_depths(5, 0.8, 0.05, vcp, vcn);
  setflv(jnz, vcp, vcn, 1.2, true, -kLout);
  EXPECT_EQ(d.rhcpsf(1, 8), 0.0);
  EXPECT_DOUBLE_EQ(d.rhcesf(1, 8), 0.17958712212516656 * 2 / std::pow(1.3 * 1.3 + q, 1.5));
  EXPECT_TRUE(lines(kLout).empty());

  prepare(kNuclei[3], 700);
  d.rrmssf(2, 5) += 0.01;
  central_depths(5, 0.8, 0.05, vcp, vcn);
  setflv(jnz, vcp, vcn, 1.2, true, -kLout);
  const auto out = lines(kLout);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_NE(out[0].find(" **** RRMSSF, RRMSTS"), std::string::npos);
  EXPECT_NE(out[0].find(" ****", 20), std::string::npos);
}

TEST_F(FoldedPotential, SummaryIsPrintedOnlyWithAPositiveUnit) {
  prepare(kNuclei[1], 700);
  double vcp = 0, vcn = 0;
  central_depths(5, 0.8, 0.05, vcp, vcn);
  setflv(jnz, vcp, vcn, 1.2, false, kLout);
  const auto out = lines(kLout);
  ASSERT_GE(out.size(), 14u);
  const std::size_t s = out.size() - 14;
  EXPECT_TRUE(out[s].empty());
  EXPECT_NE(out[s + 1].find("    <V_p>/Z:"), std::string::npos);
  EXPECT_NE(out[s + 1].find("    <V_n>/N:"), std::string::npos) << out[s + 1];
  EXPECT_NE(out[s + 2].find("    <V_NN> :"), std::string::npos);
  EXPECT_NE(out[s + 4].find("    1/mu_pp:"), std::string::npos);
  EXPECT_NE(out[s + 4].find("      k_pow:"), std::string::npos);
  EXPECT_NE(out[s + 7].find("   Protons:"), std::string::npos);
  EXPECT_NE(out[s + 10].find("   Neutrons:"), std::string::npos);
  EXPECT_NE(out[s + 12].find("    c_eq_V :"), std::string::npos);
  EXPECT_TRUE(out[s + 13].empty());
  EXPECT_NE(out[1].find(" *** Folded potential distribution with SWS ***"), std::string::npos);
  EXPECT_EQ(ncdnvp.jrhdnf(2), 1);
  // The equivalent parameters of Ca-40's potential are fitted (more than 5 nucleons).
  std::istringstream ceq(out[s + 9].substr(out[s + 9].find(':') + 1));
  double c = 0;
  ceq >> c;
  EXPECT_GT(c, 2.0);

  prepare(kNuclei[1], 700);
  setflv(jnz, vcp, vcn, 1.2, false, -kLout);
  EXPECT_TRUE(lines(kLout).empty());
}

// The density-dependent model W_k of kind k at radius r for strength v and saturation parameters
// mpp, mpn, built from the folded shapes that finvrm left in potential set 2 (before its scaling
// of vp0psf) and the unfolded densities of set 5.
struct Model {
  double c[3], a[3], omega[3];
  double shape(int k, double r) const {
    const double g = c[k] / a[k];
    return (1 + std::cosh(g)) / std::sinh(g) * std::sinh(g) / (std::cosh(g) + std::cosh(r / a[k]));
  }
  double w(int k, double r, double v, double mpp, double mpn) const {
    auto& d = ncdnvp;
    const int u = 3 - k;
    const double rho = frhosf(r), rk = frhopn(r, k), ru = frhopn(r, u),
                 pk = std::pow(rho, 2.0 / 3.0);
    const double ak = omega[k] * d.rhcesf(k, 5), au = omega[u] * d.rhcesf(u, 5);
    return v *
           (0.25 * (ak * shape(k, r) - mpp * rk * pk) + 0.75 * (au * shape(u, r) - mpn * ru * pk));
  }
};

Model model_after_finvrm() {
  Model m{};
  auto& d = ncdnvp;
  for (int k = 1; k <= 2; ++k) {
    m.c[k] = d.vpcpsf(k, 2);
    m.a[k] = d.vpapsf(k, 2);
    const double g = m.c[k] / m.a[k], x = kPi * m.a[k] / m.c[k];
    const double rf =
        std::cbrt(std::pow(m.c[k], 3) * (1 + std::cosh(g)) / std::sinh(g) * (1 + x * x));
    m.omega[k] = d.rreqsf(k, 5) / rf;
  }
  return m;
}

// Four values made from the model with chosen strength and saturation parameters at a range:
// finvrm returns 0 there and stores exactly those parameters, the potential function returns
// minus the prescribed values, and sscncp's range search finds that range.
TEST_F(FoldedPotential, DensityDependentConditionsGiveBackTheirParameters) {
  const double r0 = 1.3, v = 0.42, mpp = 2.5, mpn = 1.5;
  prepare(kNuclei[0], 600);
  auto& d = ncdnvp;
  const double rpe = 7.9, rne = 8.2;
  d.vprdsf(1, 2) = rpe;
  d.vprdsf(2, 2) = rne;
  d.vpdpsf(1, 2) = d.vpdpsf(2, 2) = 0.05;
  d.vpedsf(1, 2) = d.vpedsf(2, 2) = 0.005;
  double r = r0;
  finvrm(r);
  const Model m = model_after_finvrm();
  const double vcp = m.w(1, 0, v, mpp, mpn), vcn = m.w(2, 0, v, mpp, mpn);
  const double vep = m.w(1, rpe, v, mpp, mpn), ven = m.w(2, rne, v, mpp, mpn);
  d.vpdpsf(1, 2) = vcp;
  d.vpdpsf(2, 2) = vcn;
  d.vpedsf(1, 2) = vep;
  d.vpedsf(2, 2) = ven;
  EXPECT_NEAR(finvrm(r), 0.0, 1e-12 * v);
  EXPECT_NEAR(d.vbarnn(2), v, 1e-12 * v);
  EXPECT_NEAR(d.rcvpsf(1, 2), mpp, 1e-10 * mpp);
  EXPECT_NEAR(d.rcvpsf(2, 2), mpn, 1e-10 * mpn);
  EXPECT_EQ(d.jrhodn, 5);
  EXPECT_EQ(d.rreqsf(1, 8), -2.0);
  EXPECT_EQ(d.rhcpsf(2, 8), d.rhcpsf(2, 5));
  EXPECT_NEAR(-fvpesf(0, 1), vcp, 1e-12 * vcp);
  EXPECT_NEAR(-fvpesf(0, 2), vcn, 1e-12 * vcn);
  EXPECT_NEAR(-fvpesf(rpe, 1), vep, 1e-10 * std::abs(vcp));
  EXPECT_NEAR(-fvpesf(rne, 2), ven, 1e-10 * std::abs(vcn));

  double rrmsnn = 0;
  sscncp(vcp, vcn, vep, ven, rpe, rne, rrmsnn, 0, kLout);
  EXPECT_NEAR(rrmsnn, r0, 1e-8);
  EXPECT_NEAR(d.vbarnn(2), v, 1e-8 * v);
  EXPECT_EQ(d.vpexsf(2), 0.0);
  EXPECT_EQ(d.jnrhvp, 2);
  EXPECT_EQ(d.jrhofl, 8);
  const auto out = lines(kLout);
  ASSERT_EQ(out.size(), 8u);
  EXPECT_NE(out[1].find("    <V_NN> :"), std::string::npos);
  EXPECT_NE(out[2].find("   alpha_pp:"), std::string::npos);
  EXPECT_NE(out[4].find("       a_V :"), std::string::npos);
  EXPECT_TRUE(out[7].empty());
}

// The symmetrised-Fermi way: the potential with the central depth passes through 1.000001 times
// the edge value, the range stays, nothing of the folded set's shape is touched, and the
// strengths are the mean volume integral with no saturation and no exchange term.
TEST_F(FoldedPotential, SymmetrisedFermiWayPassesThroughTheEdge) {
  prepare(kNuclei[0], 600);
  auto& d = ncdnvp;
  d.vpexsf(2) = 0.3;
  d.rhcpsf(1, 8) = 1.25;
  d.rreqsf(2, 8) = 3.5;
  double rrmsnn = 1.1;
  const double vcp = 0.052, vcn = 0.047, vep = 0.004, ven = 0.003, rpe = 8.0, rne = 8.3;
  sscncp(vcp, vcn, vep, ven, rpe, rne, rrmsnn, 1, -kLout);
  EXPECT_EQ(rrmsnn, 1.1);
  EXPECT_EQ(d.vpexsf(2), 0.0);
  EXPECT_EQ(d.rcvpsf(1, 2), 0.0);
  EXPECT_EQ(d.rcvpsf(2, 2), 0.0);
  EXPECT_EQ(d.rhcpsf(1, 8), 1.25);
  EXPECT_EQ(d.rreqsf(2, 8), 3.5);
  EXPECT_NEAR(d.rrmssf(1, 8), d.rrmssf(1, 5) + 1.21, 1e-12);
  EXPECT_NEAR(fscsws(0, 1), vcp, 1e-12 * vcp);
  EXPECT_NEAR(fscsws(rpe, 1), 1.000001 * vep, 1e-10 * vep);
  EXPECT_NEAR(fscsws(rne, 2), 1.000001 * ven, 1e-10 * ven);
  EXPECT_NEAR(-fvpesf(rne, 2), 1.000001 * ven, 1e-10 * ven);
  double num = 0, den = 0;
  for (int k = 1; k <= 2; ++k) {
    const double nk = kFourPiThird * d.rhcesf(k, 5) * std::pow(d.rreqsf(k, 5), 3);
    num += nk * kFourPiThird * std::pow(d.vreqsf(k, 2), 3) * d.vpdpsf(k, 2);
    den += nk;
  }
  EXPECT_NEAR(d.vbarnn(2), num / (den * den), 1e-12 * d.vbarnn(2));
  EXPECT_TRUE(lines(kLout).empty());
}

TEST_F(FoldedPotential, RangeWithoutBracketStops) {
  prepare(kNuclei[0], 600);
  // Repulsive depths: no range gives a positive strength.
  double rrmsnn = 0;
  int status = 0;
  try {
    sscncp(-0.05, -0.05, -0.004, -0.004, 7.9, 8.2, rrmsnn, 0, 0);
  } catch (const rt::Stop& s) { status = s.status; }
  rt::close_all_units();
  EXPECT_NE(status, 0);
  EXPECT_NE(slurp("fort.15").find("FINVRM-RA"), std::string::npos);
}

} // namespace
} // namespace voran
