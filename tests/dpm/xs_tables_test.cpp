// Glauber cross-section tables and the elastic hadron-nucleon table.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "dpm/glauber.hpp"
#include "dpm_support.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

TEST(DpmSigtbl, LookUpsInterpolateTheElasticTableInsideItsRange) {
  test::reset_dpm_setup();
  double sige = 0;
  dt_sigtbl(1, 1, 1.0, sige, 0);
  EXPECT_EQ(sige, -1.0) << "no table built yet";
  dt_sigtbl(0, 0, 0.0, sige, -1);
  double stot = 0, sela = 0;
  dt_xshn(1, 1, 20.0, 0.0, stot, sela);
  dt_sigtbl(1, 1, 20.0, sige, 0);
  EXPECT_NEAR(sige, sela, 1e-9 * sela);
  dt_xshn(13, 8, 0.01, 0.0, stot, sela);
  dt_sigtbl(13, 8, 0.01, sige, 0);
  EXPECT_NEAR(sige, sela, 1e-9 * std::max(1.0, sela));
  // Between two grid points the value lies between theirs, at the log-momentum share.
  const double d = (std::log10(20.0) + 2.0) / 150.0;
  const double p1 = std::pow(10.0, -2.0 + 100 * d), p2 = std::pow(10.0, -2.0 + 101 * d);
  double s1 = 0, s2 = 0;
  dt_xshn(14, 1, p1, 0.0, stot, s1);
  dt_xshn(14, 1, p2, 0.0, stot, s2);
  const double pm = std::pow(10.0, -2.0 + 100.25 * d);
  dt_sigtbl(14, 1, pm, sige, 0);
  EXPECT_NEAR(sige, s1 + 0.25 * (s2 - s1), 1e-6 * std::abs(s1));
  for (const auto& [jp, jt, p] : {std::tuple{1, 1, 0.0099}, std::tuple{1, 1, 20.01},
                                  std::tuple{15, 1, 5.0}, std::tuple{1, 2, 5.0}}) {
    dt_sigtbl(jp, jt, p, sige, 0);
    EXPECT_EQ(sige, -1.0) << jp << " " << jt << " " << p;
  }
}

TEST(DpmSigtbl, BuildWithModeOneWritesTheTable) {
  test::reset_dpm_setup();
  test::ScratchCwd cwd("sigtab");
  double sige = 0;
  // Without the directory the file cannot be opened: a stop naming it.
  EXPECT_THROW(dt_sigtbl(0, 0, 0.0, sige, 1), rt::Stop);
  std::filesystem::create_directories("outdata0");
  dt_sigtbl(0, 0, 0.0, sige, 1);
  const auto lines = test::file_lines("outdata0/sigtab.out");
  ASSERT_EQ(lines.size(), 151u);
  EXPECT_EQ(lines[0].size(), 75u);
  EXPECT_EQ(lines[0].substr(0, 5), "  0.0");
  EXPECT_EQ(lines[150].substr(0, 5), " 20.0");
  // The proton-proton elastic column at 20 GeV/c agrees with the look-up there.
  dt_sigtbl(1, 1, 20.0, sige, 0);
  EXPECT_NEAR(std::stod(lines[150].substr(5, 7)), sige, 0.006);
}

std::vector<std::vector<double>> numbers_after(const std::vector<std::string>& lines,
                                               const std::string& title) {
  std::vector<std::vector<double>> rows;
  bool on = false;
  for (const std::string& l : lines) {
    if (l.find(title) != std::string::npos) {
      on = true;
      continue;
    }
    if (!on || l.find_first_not_of(' ') == std::string::npos) continue;
    std::vector<double> v;
    for (std::size_t k = 0; k + 10 <= l.size(); k += 10) v.push_back(std::stod(l.substr(k, 10)));
    rows.push_back(v);
  }
  return rows;
}

// The tables are built on the generator's records, which later tests find as a run starts them.
class DpmXstabl : public ::testing::Test {
protected:
  void TearDown() override {
    dt_xsglau_reset_cache();
    dt_xshn_reset();
    dt_sigtbl_reset();
  }
  test::Saved<Dtglgp> glgp_{dtglgp};
  test::Saved<Dtglxs> glxs_{dtglxs};
  test::Saved<Dtglam> glam_{dtglam};
  test::Saved<Dtmodl> modl_{dtmodl};
  test::Saved<Dtdiha> diha_{dtdiha};
  test::Saved<Dtcomp> comp_{dtcomp};
  test::Saved<Dtqvza> qvza_{dtqvza};
  test::Saved<Dtprta> prta_{dtprta};
  test::Saved<Dtltra> ltra_{dtltra};
  test::Saved<Dtgpro> gpro_{dtgpro};
  test::Saved<Dtvdmp> vdmp_{dtvdmp};
  test::Saved<Potabl> potabl_{potabl};
  test::Saved<Rm64cm> rm64cm_{rm64cm};
};

TEST_F(DpmXstabl, CarbonOnCarbonTableOverThreeDecadesOfEnergy) {
  test::reset_dpm_setup();
  dtprta.ip = 12;
  dtprta.ipz = 6;
  dtprta.it = 12;
  dtprta.itz = 6;
  dtprta.ijproj = 1;
  dtglgp.jstatb = 60;
  dtglgp.lprod = false;
  const double what[6] = {-10.0, -1000.0, -2.0, 0, 0, 0};
  const auto lines = test::dpm_printed([&] { dt_xstabl(what, 0, 0); });
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[1].substr(0, 18), " XSTABL:  E_lo  = ");
  const auto rows = numbers_after(lines, "(E,STOT,SELA,SQEP,SQET,SQE2,SINE,SPROD)");
  ASSERT_EQ(rows.size(), 3u);
  const double e[3] = {10.0, 100.0, 1000.0};
  double last = 0;
  for (int k = 0; k < 3; ++k) {
    ASSERT_EQ(rows[k].size(), 11u);
    EXPECT_NEAR(rows[k][0], e[k], 1e-3 * e[k]);
    const double stot = rows[k][1], sine = rows[k][7], sprod = rows[k][6];
    EXPECT_GT(sine, 0.0);
    EXPECT_LT(sine, stot);
    EXPECT_GT(sprod, 0.0);
    EXPECT_LT(sprod, stot);
    // Carbon-carbon production grows slowly with energy, near 800-900 mb.
    EXPECT_GT(sprod, 650.0);
    EXPECT_LT(sprod, 1100.0);
    EXPECT_GT(sprod, last * 0.97);
    last = sprod;
  }
}

TEST_F(DpmXstabl, CompositeTargetFractionsAreNormalised) {
  test::reset_dpm_setup();
  dtprta.ip = 1;
  dtprta.ijproj = 1;
  dtglgp.jstatb = 30;
  dtcomp.ncompo = 2;
  dtcomp.iemuma(1) = 12;
  dtcomp.iemuma(2) = 16;
  dtcomp.emufra(1) = 1.5;
  dtcomp.emufra(2) = 0.5;
  const double what[6] = {20.0, 20.0, 0, 0, 0, 0};
  dt_xstabl(what, 0, 0);
  EXPECT_DOUBLE_EQ(dtcomp.emufra(1), 0.75);
  EXPECT_DOUBLE_EQ(dtcomp.emufra(2), 0.25);
  // Each component in its own slot, oxygen above carbon.
  EXPECT_GT(dtglxs.xspro(1, 1, 2), dtglxs.xspro(1, 1, 1));
  EXPECT_DOUBLE_EQ(dtglam.rbsh(2), 2.71);
}

} // namespace
} // namespace voran
