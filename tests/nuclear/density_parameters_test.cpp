#include "nuclear/density_parameters.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "nuclear/density_fits.hpp"
#include "nuclear/density_functions.hpp"
#include "nuclear/density_setup.hpp"
#include "nuclear/droplet_shell.hpp"
#include "records/cmpisg.hpp"
#include "records/ncdnvp.hpp"
#include "records/resnuc.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

using test::Saved;

constexpr double kPi = 3.141592653589793;
constexpr double kProtonMs = 0.765625; // 0.875^2 fm^2

class DensityParameters : public test::TempDirTest {
protected:
  Saved<Ncdnvp> d_{ncdnvp};
  Saved<Strhcm> s_{strhcm};
  Saved<Cmpisg> p_{cmpisg};
  Saved<Resnuc> r_{resnuc};

  struct Options {
    bool lpnrho = true, lshmdl = false, lrhfl2 = true, lrhfl3 = true;
    int irhfl1 = 0;
    double skindp = 2.3, fpnblc = 1, dpnblc = 0, vpsfa2 = 0.01, vpsfpi = 0.02;
    double fold2 = 0.875;
    int lout = -15;
  };
  static void run(int z, int n, const Options& o) {
    rt::FArray<int, rt::Dim{1, 2}> jnz{};
    jnz(1) = z;
    jnz(2) = n;
    rt::FArray<double, rt::Dim{1, 4}> folrms{};
    folrms(2) = o.fold2;
    folrms(3) = 1.3125;
    folrms(4) = 1.75;
    setrho(jnz, o.lpnrho, o.lshmdl, o.lrhfl2, o.lrhfl3, o.irhfl1, o.skindp, o.fpnblc, o.dpnblc,
           folrms, 0.875, o.vpsfa2, o.vpsfpi, o.lout);
  }
  // Runs f, which must stop the run; returns the stop message and the error unit.
  template <typename F>
  static std::string stop_of(F f) {
    try {
      f();
    } catch (const rt::Stop& s) {
      EXPECT_NE(s.status, 0);
      rt::close_all_units();
      return s.message + "\n" + slurp("fort.11") + slurp("fort.15");
    }
    ADD_FAILURE() << "no stop";
    return "";
  }
  static std::string unit_text(int unit) {
    rt::close_all_units();
    return slurp("fort." + std::to_string(unit));
  }
  // The numbers that follow `label` on each line of `text` that holds it.
  static std::vector<double> after(const std::string& text, const std::string& label) {
    std::vector<double> v;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      const auto p = line.find(label);
      if (p == std::string::npos) continue;
      std::istringstream rest(line.substr(p + label.size()));
      double x = 0;
      if (rest >> x) v.push_back(x);
    }
    return v;
  }
  // Integral of 4 pi r^n rho(r) of kind k in set s by the midpoint rule.
  static double moment(int k, int s, int n) {
    ncdnvp.jrhodn = s;
    double sum = 0;
    const double dr = 1e-3;
    for (double r = dr / 2; r < 40; r += dr) sum += std::pow(r, n) * frhopn(r, k);
    return 4 * kPi * sum * dr;
  }
};

TEST_F(DensityParameters, DropletModelOfLeadAndOfASymmetricNucleus) {
  ncdnvp.jrhodn = 5;
  double blcrhn = 0;
  droplt(126, 82, 0.9, blcrhn, 1.0, 0.0, -15);
  const auto& d = ncdnvp;
  const double rp = d.rreqsf(1, 5), rn = d.rreqsf(2, 5);
  EXPECT_NEAR(rp, 6.7121, 1e-4);
  EXPECT_NEAR(rn, 7.1064, 1e-4);
  // R_p = R - t N/A and R_n = R + t Z/A: the radius and the skin come back from the two.
  const double r = (82 * rp + 126 * rn) / 208, t = rn - rp;
  EXPECT_NEAR(r, 6.9510, 1e-4);
  EXPECT_NEAR(t, 0.39429, 1e-5);
  const double i = 44.0 / 208;
  EXPECT_NEAR(i - 1.5 * t / r, 0.12645, 1e-5);                     // delta
  EXPECT_NEAR(r / (1.18 * std::cbrt(208.0)) - 1, -0.005792, 1e-6); // epsilon
  for (int k = 1; k <= 2; ++k) {
    const double nk = k == 1 ? 82 : 126;
    EXPECT_NEAR(4 * kPi / 3 * std::pow(d.rreqsf(k, 5), 3) * d.rhcesf(k, 5), nk, 1e-12 * nk);
  }
  // Without dpnblc the neutron width is fpnblc times the proton width, whatever the skin.
  EXPECT_DOUBLE_EQ(blcrhn, 0.9);
  droplt(126, 82, 0.9, blcrhn, 1.2, 0.0, -15);
  EXPECT_DOUBLE_EQ(blcrhn, 1.2 * 0.9);
  droplt(126, 82, 0.9, blcrhn, 1.0, 0.5, -15);
  EXPECT_NEAR(blcrhn, 0.9 * (1 + 0.5 * t / rp), 1e-12);
  // N = Z: the Coulomb term alone makes a slightly negative skin.
  droplt(20, 20, 0.9, blcrhn, 1.0, 0.0, -15);
  EXPECT_LT(d.rreqsf(2, 5), d.rreqsf(1, 5));
  EXPECT_GT(d.rreqsf(2, 5), 0.99 * d.rreqsf(1, 5));
  EXPECT_EQ(unit_text(15), "");
}

TEST_F(DensityParameters, LeadTheFixedRadiusAndTheDropletWay) {
  Options o;
  o.lout = 16;
  o.lpnrho = false;
  run(82, 126, o);
  const auto& d = ncdnvp;
  EXPECT_NEAR(strhcm.blcrho, 0.94932, 1e-5);
  EXPECT_NEAR(d.rreqsf(1, 1), 1.128 * std::cbrt(208.0), 1e-9);
  EXPECT_NEAR(d.rreqsf(1, 1), 6.6834, 1e-4);
  EXPECT_NEAR(d.rhcpsf(1, 1) / d.rhapsf(1, 1), 12.51, 5e-3);
  EXPECT_NEAR(d.rhcpsf(1, 1), 6.549, 5e-4);
  EXPECT_NEAR(d.rhapsf(1, 1), 0.5235, 5e-5);
  // The neutrons take the proton shape with N nucleons.
  EXPECT_EQ(d.rhcpsf(2, 1), d.rhcpsf(1, 1));
  EXPECT_NEAR(d.rhcesf(2, 1) / d.rhcesf(1, 1), 126.0 / 82, 1e-12);
  EXPECT_EQ(d.jnrhvp, 1);
  EXPECT_EQ(d.jrhodn, 1);

  o.lpnrho = true;
  run(82, 126, o);
  EXPECT_NEAR(d.rhcpsf(1, 5), 6.616, 5e-4);
  EXPECT_NEAR(d.rhapsf(1, 5), 0.4438, 5e-5);
  EXPECT_NEAR(d.rhcpsf(1, 1), 6.578, 5e-4);
  EXPECT_NEAR(d.rhapsf(1, 1), 0.5235, 5e-5);
  EXPECT_EQ(d.jnrhvp, 1);
  EXPECT_EQ(d.jrhodn, 1);

  // Achieved and target surface widths agree, one line per fitted set 1: one (fixed radius),
  // then two (droplet way).
  const std::string out = unit_text(16);
  const auto got = after(out, "Blcrsf:"), want = after(out, "Blcrho:");
  ASSERT_EQ(got.size(), 3u);
  ASSERT_EQ(want.size(), 3u);
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 2e-6) << i;
  for (const char* line : {"   Protons/Neutrons: ", "   Protons: ", "   Neutrons: ",
                           " *** Point dist. with droplet sharp radii and central dens. ***",
                           "     Symmetrized Woods-Saxon parameters for (charge) distr.:",
                           "     Symmetrized Woods-Saxon par. for rms_proj: 1.3125",
                           "     Symmetrized Woods-Saxon par. for pion pot. dens. distr."}) {
    EXPECT_NE(out.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(unit_text(15), "");
}

// Every built set of O-16, Ca-40 and Pb-208, both ways and in the shell model of O-16, holds its
// nucleons, adds the kernels' mean-square radii and has its fraction radius right.
TEST_F(DensityParameters, InvariantsOfEveryBuiltSet) {
  struct Case {
    int z, n;
    bool lpnrho, lshmdl;
  } cases[] = {{8, 8, false, false},   {8, 8, true, false},   {8, 8, true, true},
               {20, 20, false, false}, {20, 20, true, false}, {82, 126, false, false},
               {82, 126, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.z + c.n) + (c.lpnrho ? " droplet" : " fixed") +
                 (c.lshmdl ? " shell" : ""));
    Options o;
    o.lpnrho = c.lpnrho;
    o.lshmdl = c.lshmdl;
    run(c.z, c.n, o);
    auto& d = ncdnvp;
    EXPECT_EQ(d.jnrhvp, 1);
    EXPECT_EQ(d.jrhodn, 1);
    EXPECT_EQ(d.lshmdu, c.lshmdl);
    const double a13 = std::cbrt(static_cast<double>(c.z + c.n));
    double mpi = 2.0446316869179166 * (0.22 * a13 - 0.277);
    for (int k = 1; k <= 2; ++k) {
      const double nk = k == 1 ? c.z : c.n;
      d.jnrhvp = k;
      for (int s = 1; s <= 6; ++s) {
        SCOPED_TRACE("k=" + std::to_string(k) + " s=" + std::to_string(s));
        EXPECT_NEAR(4 * kPi / 3 * std::pow(d.rreqsf(k, s), 3) * d.rhcesf(k, s), nk, 1e-12 * nk);
        // The shape itself holds the nucleons, has the stated mean-square radius and central
        // density, and falls to the fraction at rhrdsf.
        const double n0 = moment(k, s, 2);
        EXPECT_NEAR(n0, nk, 1e-6 * nk);
        EXPECT_NEAR(moment(k, s, 4) / n0, d.rrmssf(k, s), 1e-6 * d.rrmssf(k, s));
        EXPECT_NEAR(frhopn(0, k), d.rhcesf(k, s), 1e-13);
        const double f = s == 6 ? 0.02 : 0.01;
        EXPECT_EQ(d.rhfrsf(k, s), f);
        const double slope = std::abs(frhppn(d.rhrdsf(k, s), k));
        EXPECT_NEAR(frhopn(d.rhrdsf(k, s), k), f * d.rhcesf(k, s),
                    1e-12 + 1e-6 * d.rhrdsf(k, s) * slope);
        if (!c.lshmdl) {
          const double g = d.rhcpsf(k, s) / d.rhapsf(k, s);
          EXPECT_NEAR(d.rhcesf(k, s), d.rh0psf(k, s) * std::sinh(g) / (1 + std::cosh(g)), 1e-14);
        }
      }
      EXPECT_NEAR(d.rrmssf(k, 1) - d.rrmssf(k, 5), kProtonMs, 1e-8);
      const double fold[] = {0.765625, 1.72265625, 3.0625};
      for (int s = 2; s <= 4; ++s) {
        EXPECT_NEAR(d.rrmssf(k, s) - d.rrmssf(k, 1), fold[s - 2], 1e-8) << s;
      }
      const double rho5 = d.rhcesf(k, 5);
      const double m = c.lshmdl && rho5 > 0.09 ? mpi * (rho5 / 0.09) * (rho5 / 0.09) : mpi;
      EXPECT_NEAR(d.rrmssf(k, 6) - d.rrmssf(k, 5), m, 1e-8);
    }
  }
  // No consistency warning on the warning unit.
  EXPECT_EQ(unit_text(15), "");
}

TEST_F(DensityParameters, MassSixteenWithoutTheShellModelAndThePionRange) {
  Options o;
  run(8, 8, o);
  const auto& d = ncdnvp;
  EXPECT_NEAR(d.rreqsf(1, 1), 1.128 * std::cbrt(16.0), 1e-12);
  for (int s : {1, 5}) {
    EXPECT_EQ(d.rhcpsf(2, s), d.rhcpsf(1, s));
    EXPECT_EQ(d.rhapsf(2, s), d.rhapsf(1, s));
    EXPECT_NEAR(d.rhcesf(2, s), 8 / (4 * kPi / 3 * std::pow(d.rreqsf(1, s), 3)), 1e-15);
  }
  // Al-27: A^(1/3) = 3 puts the pion range at 2.0446... x 0.383; the saturated rule otherwise.
  run(13, 14, o);
  EXPECT_NEAR(d.rrmssf(1, 6) - d.rrmssf(1, 5), 0.7830939360895621, 1e-12);
  cmpisg.lnwykw = false;
  run(13, 14, o);
  const double h = 12.267790121507499 - kProtonMs, m5 = d.rrmssf(2, 5);
  EXPECT_NEAR(d.rrmssf(2, 6) - m5, h * m5 * m5 / (h * h + m5 * m5) + kProtonMs, 1e-12);
}

TEST_F(DensityParameters, FoldedSetsOnlyWhenAsked) {
  Options o;
  o.lrhfl2 = false;
  o.lrhfl3 = false;
  o.lout = 16;
  ncdnvp.rhcpsf(1, 2) = ncdnvp.rhcpsf(2, 6) = -7; // left untouched
  run(26, 30, o);
  EXPECT_EQ(ncdnvp.rhcpsf(1, 2), -7);
  EXPECT_EQ(ncdnvp.rhcpsf(2, 6), -7);
  const std::string out = unit_text(16);
  EXPECT_EQ(out.find("rms_proj"), std::string::npos);
  EXPECT_EQ(out.find("pion pot."), std::string::npos);
  // irhfl1 > 0 builds sets 2 to 4 without lrhfl2.
  o.irhfl1 = 1;
  run(26, 30, o);
  EXPECT_NEAR(ncdnvp.rrmssf(1, 2) - ncdnvp.rrmssf(1, 1), 0.765625, 1e-8);
  EXPECT_EQ(ncdnvp.rhcpsf(2, 6), -7);
}

TEST_F(DensityParameters, ShellModelWidthsOccupationsAndPrintout) {
  const auto& d = ncdnvp;
  ncdnvp.jrhodn = 5;
  shlmdl(8, 8, true, 16);
  for (int k = 1; k <= 2; ++k) {
    EXPECT_EQ(d.rhapsf(k, 5), 1.76);
    EXPECT_EQ(d.rhcpsf(k, 5), 1.76);
    EXPECT_EQ(d.sshlnc(k), 2);
    EXPECT_EQ(d.pshlnc(k), 6);
  }
  const std::string out = unit_text(16);
  const double bs = std::sqrt(1.76 * 1.76 * 15 / 16 + 0.5104166666666666);
  EXPECT_NEAR(bs, 1.8478, 1e-4);
  EXPECT_NE(out.find("     a_s_0  1.760     fm,   a_s  1.848    \n"), std::string::npos) << out;
  EXPECT_NE(out.find(" Shell model p parameters (de Vries):"), std::string::npos);
  EXPECT_NE(out.find(" Shell model n parameters (de Vries):"), std::string::npos);

  rt::FArray<double, rt::Dim{1, 2}> as{}, ap{};
  shlmpr(3, 3, as, ap, 0);
  EXPECT_EQ(as(1), 1.56);
  EXPECT_EQ(ap(2), 2.0);
  // Z = N = 2: no p shell in any set; the densities need no p width.
  Options o;
  o.lshmdl = true;
  run(2, 2, o);
  for (int k = 1; k <= 2; ++k) {
    EXPECT_EQ(d.pshlnc(k), 0);
    for (int s = 1; s <= 6; ++s) EXPECT_EQ(d.rhcpsf(k, s), 0) << s;
  }
  EXPECT_EQ(d.rhapsf(1, 5), 1.18);
  // The deuteron's set 1: the s width widened by the proton's size, its central density.
  run(1, 1, o);
  const double b1 = std::sqrt(1.55 * 1.55 + 0.5104166666666666);
  for (int k = 1; k <= 2; ++k) {
    EXPECT_DOUBLE_EQ(d.rhapsf(k, 1), b1);
    EXPECT_DOUBLE_EQ(d.rhcesf(k, 1), 0.17958712212516656 / (b1 * b1 * b1));
  }
  // Without lpnrho the neutrons follow the protons, occupations scaled by N/Z.
  ncdnvp.jrhodn = 5;
  shlmdl(5, 4, false, 0);
  EXPECT_DOUBLE_EQ(d.sshlnc(2), 2.5);
  EXPECT_DOUBLE_EQ(d.pshlnc(2), 2.5);
  EXPECT_EQ(d.rhapsf(2, 5), d.rhapsf(1, 5));
  EXPECT_EQ(unit_text(15), "");
}

TEST_F(DensityParameters, StopsInsteadOfZeroDivisors) {
  Options o;
  o.vpsfa2 = 1;
  EXPECT_NE(stop_of([&] { run(26, 30, o); }).find("ACOSH"), std::string::npos);
  o = Options{};
  EXPECT_NE(stop_of([&] { run(0, 2, o); }).find("SETRHO-KIND-WITHOUT-NUCLEONS Z=0 N=2"),
            std::string::npos);
  ncdnvp.jrhodn = 5;
  EXPECT_NE(stop_of([] { shlmdl(0, 3, true, 0); }).find("SHLMDL-KIND-WITHOUT-NUCLEONS Z=3 N=0"),
            std::string::npos);
  // A projectile kernel of zero size: the folding integrand names itself and the nucleus.
  resnuc.ibtar = 56;
  resnuc.ichtar = 26;
  o.fold2 = 0;
  const std::string msg = stop_of([&] { run(26, 30, o); });
  EXPECT_NE(msg.find("FRHFLR-ZERO-KERNEL-RMS A=56 Z=26"), std::string::npos) << msg;
  // The same for the Yukawa integrand and the unfolding fit when the two sets have one
  // mean-square radius.
  ncdnvp.jnrhvp = 1;
  ncdnvp.jrhodn = 5;
  ncdnvp.jrhofl = 1;
  ncdnvp.rrmssf(1, 1) = ncdnvp.rrmssf(1, 5);
  for (auto f : {frhfly, finupn}) {
    const std::string m = stop_of([&] {
      double x = 1;
      f(x);
    });
    EXPECT_NE(m.find("-ZERO-KERNEL-RMS A=56 Z=26"), std::string::npos) << m;
  }
}

} // namespace
} // namespace voran
