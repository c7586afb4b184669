// Glauber table files: the writer's header, mass lists and block order for a lead-lead grid, read
// back by the reader; and the reader's interpolation on a small file written in the exact
// columns, whose cross sections are linear in log E and in the projectile mass so that the
// interpolated values are known exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "dpm/glauber.hpp"
#include "dpm_support.hpp"
#include "records/dtpart.hpp"

namespace voran {
namespace {

std::string stop_text(auto&& f) {
  try {
    f();
  } catch (const rt::Stop& s) { return s.message; }
  return "<no stop>";
}

class DpmGlauberTables : public ::testing::Test {
protected:
  void SetUp() override {
    test::reset_dpm_setup();
    dt_glbset_forget();
    dt_glbini_forget();
    dtprta.ijproj = dtprta.ijtarg = 1;
    dtglgp.cglb = "lead    ";
    dtglgp.ioglb = -100;
    dtglgp.jstatb = 2;
    dtglgp.jbinsb = 5;
  }
  void TearDown() override {
    dt_glbset_forget();
    dt_glbini_forget();
  }
  test::ScratchCwd cwd{"glbtab"};
};

// The mass numbers of a list that starts on line `first` of the file.
std::vector<int> mass_list(const std::vector<std::string>& lines, std::size_t& first) {
  const int n = std::stoi(lines[first].substr(0, 4));
  std::vector<int> m;
  for (int k = 0; k < n; k += 18, ++first)
    for (int j = 0; j < std::min(18, n - k); ++j)
      m.push_back(std::stoi(lines[first].substr(6 + 4 * j, 4)));
  return m;
}

TEST_F(DpmGlauberTables, LeadOnLeadFileHasItsGridAndEveryBlock) {
  // Lead on lead with the charges of lead: the binding energies of the nuclear potentials take
  // the mass excesses of the nucleus and its neighbours.
  dtprta.ip = dtprta.it = 208;
  dtprta.ipz = dtprta.itz = 82;
  const double what[6] = {10, 100, 5, 0, 0, 0};
  dt_glbini(what);
  auto lines = test::file_lines("lead.glb");
  ASSERT_GT(lines.size(), 3u);
  EXPECT_EQ(lines[0], "   5:   1.00000E+01  1.00000E+02");
  std::size_t at = 1;
  const std::vector<int> proj = mass_list(lines, at), targ = mass_list(lines, at);
  std::vector<int> want;
  for (int a = 1; a <= 18; ++a) want.push_back(a);
  for (int a = 23; a <= 208; a += 5) want.push_back(a);
  EXPECT_EQ(want.size(), 56u);
  EXPECT_EQ(proj, want);
  EXPECT_EQ(targ, std::vector<int>{208});
  // Blocks of four lines (five points fit on one line): nucleus blocks by energy point and
  // projectile mass, then "PI+" and "K+" per energy point.
  ASSERT_EQ(lines.size() - at, 4u * 348u);
  for (int k = 0; k < 348; ++k) {
    const std::string& h = lines[at + 4 * k];
    const int kproj = std::stoi(h.substr(0, 10)), ia = std::stoi(h.substr(10, 10));
    const int ib = std::stoi(h.substr(20, 10)), nsite = std::stoi(h.substr(40, 10));
    EXPECT_EQ(kproj, k < 336 ? 1 : (k < 342 ? 13 : 15)) << k;
    EXPECT_EQ(ia, k < 336 ? want[k % 56] : 1) << k;
    EXPECT_EQ(ib, 208);
    EXPECT_EQ(nsite, 5);
  }
  // The last hadron stays the projectile.
  EXPECT_EQ(dtprta.ijproj, 15);
  EXPECT_EQ(dtprta.ip, 1);
  // Read back: the file's target becomes the composite target.
  dtglgp.ioglb = 100;
  double elab = 0;
  dt_glbset(0, 0, 0, elab, 0);
  EXPECT_EQ(elab, 10.0);
  EXPECT_EQ(dtcomp.ncompo, 1);
  EXPECT_EQ(dtcomp.iemuma(1), 208);
  EXPECT_EQ(dtcomp.iemuch(1), 104);
  EXPECT_EQ(dtcomp.emufra(1), 1.0);
  EXPECT_EQ(dtcomp.iemul, 1);
  // Targets within 6 mass units of the file's target use it; 7 units away there is none.
  dt_glbset(1, 208, 202, elab = 30.0, 1);
  EXPECT_GT(dtglxs.xspro(1, 1, 1), 0.0);
  dt_glbset(1, 208, 214, elab = 30.0, 1);
  EXPECT_EQ(stop_text([&] { dt_glbset(1, 208, 201, elab = 30.0, 1); }),
            " GLBSET: data not found for target");
  // One block less: the count is checked after the whole file.
  {
    std::ofstream f("lead.glb");
    for (std::size_t i = 0; i + 4 < lines.size(); ++i) f << lines[i] << "\n";
  }
  dt_glbset_forget();
  EXPECT_EQ(stop_text([&] { dt_glbset(0, 0, 0, elab, 0); }), " GLBSET: NSET.NE.NSET0 !");
}

TEST_F(DpmGlauberTables, ProjectileListEndsWithTheProjectileAndWritingReadsBack) {
  // A projectile mass off the coarse steps is appended; one energy (no interval).
  dtprta.ip = 210, dtprta.ipz = 84;
  dtprta.it = 1, dtprta.itz = 1;
  double what[6] = {50, 50, 3, 0, 0, 0};
  dt_glbini(what);
  auto lines = test::file_lines("lead.glb");
  EXPECT_EQ(lines[0].substr(0, 6), "   0: ");
  std::size_t at = 1;
  const std::vector<int> proj = mass_list(lines, at);
  ASSERT_EQ(proj.size(), 57u);
  EXPECT_EQ(proj[55], 208);
  EXPECT_EQ(proj[56], 210);
  // Round trip on a small grid: the tables of a grid configuration are those of its block.
  dt_glbset_forget();
  dtprta = Dtprta();
  dtprta.ijproj = dtprta.ijtarg = 1;
  dtprta.ip = 4, dtprta.ipz = 2;
  dtprta.it = 12, dtprta.itz = 6;
  dtcomp = Dtcomp();
  what[0] = 10;
  what[1] = 1000;
  what[2] = 2;
  dt_glbini(what);
  lines = test::file_lines("lead.glb");
  at = 1;
  mass_list(lines, at);
  mass_list(lines, at);
  // Energy point 2 (100 GeV), projectile mass 3: block (2 - 1) 4 + 3 = 7 (of four lines).
  const std::size_t blk = at + 4 * 6;
  ASSERT_EQ(std::stoi(lines[blk].substr(10, 10)), 3);
  double xs[6];
  for (int c = 0; c < 6; ++c) xs[c] = std::stod(lines[blk + 1].substr(12 * c, 12));
  double prof[5];
  for (int j = 0; j < 5; ++j) prof[j] = std::stod(lines[blk + 3].substr(11 * j, 11));
  dtglgp.ioglb = 100;
  double elab = 0;
  dt_glbset(0, 0, 0, elab, 0);
  dt_glbset(1, 3, 12, elab = 100.0, 1);
  EXPECT_NEAR(dtglxs.xstot(1, 1, 1), xs[0], 1e-9 * xs[0]);
  EXPECT_NEAR(dtglxs.xspro(1, 1, 1), xs[5], 1e-9 * xs[5]);
  for (int j = 0; j < 5; ++j) EXPECT_NEAR(dtglam.bsite(0, 1, 1, j + 1), prof[j], 1e-12) << j;
  EXPECT_EQ(dtglam.nsiteb, 5);
  EXPECT_DOUBLE_EQ(dtglam.rash(1), dt_rnclus(3));
  EXPECT_DOUBLE_EQ(dtglam.bmax(1), 2.0 * (dt_rnclus(3) + dt_rnclus(12)));
}

TEST_F(DpmGlauberTables, GridEnergiesAndMassStepAreCheckedBeforeTheFileIsOpened) {
  dtprta.ip = dtprta.it = 4;
  const double zero[6] = {0, 100, 5, 0, 0, 0};
  EXPECT_NE(stop_text([&] { dt_glbini(zero); }).find("GLBINI"), std::string::npos);
  const double step[6] = {10, 100, 5, 0, 0.5, 0};
  EXPECT_NE(stop_text([&] { dt_glbini(step); }).find("GLBINI"), std::string::npos);
  EXPECT_FALSE(std::ifstream("lead.glb").good());
  dtglgp.cglb = "        ";
  const double ok[6] = {10, 100, 5, 0, 0, 0};
  EXPECT_NE(stop_text([&] { dt_glbini(ok); }).find("GLBINI"), std::string::npos);
}

// A file of three energies (10, 100, 1000 GeV), projectile masses 1, 4, 12 and targets 27, 33,
// whose cross section c (1..6) of a block is c (1 + log10 E) + 0.5 A_p + 0.01 A_t (+100 for
// the "PI+" and +200 for the "K+" blocks), its error a tenth of it, and whose distribution
// points are those of `profile`.
double xs_value(int c, double le, int ap, int at, int had) {
  return c * (1.0 + le) + 0.5 * ap + 0.01 * at + 100.0 * had;
}
double profile(int j, int ap) { return j == 0 ? 0.0 : std::pow(j / 4.0, 1.0 + 0.1 * ap); }

void write_synthetic(const char* name, bool cms) {
  std::FILE* f = std::fopen(name, "w");
  std::fprintf(f, "   2: %13.5E%13.5E\n", cms ? -10.0 : 10.0, 1000.0);
  std::fprintf(f, "   3:    1   4  12\n");
  std::fprintf(f, "   2:   27  33\n");
  const int ap[3] = {1, 4, 12}, at[2] = {27, 33};
  auto block = [&](int kp, int a, int t, int i, int had) {
    std::fprintf(f, "%10d%10d%10d%10d%10d%15.5E\n", kp, a, t, 2, 5, 10.0 * i);
    for (int c = 1; c <= 6; ++c) std::fprintf(f, "%12.5E", xs_value(c, i, a, t, had));
    std::fprintf(f, "\n");
    for (int c = 1; c <= 6; ++c) std::fprintf(f, "%12.5E", 0.1 * xs_value(c, i, a, t, had));
    std::fprintf(f, "\n");
    for (int j = 0; j < 5; ++j) std::fprintf(f, "%11.4E", profile(j, a));
    std::fprintf(f, "\n");
  };
  for (int i = 1; i <= 3; ++i)
    for (int t : at)
      for (int a : ap) block(1, a, t, i, 0);
  for (int had = 1; had <= 2; ++had)
    for (int i = 1; i <= 3; ++i)
      for (int t : at) block(had == 1 ? 13 : 15, 1, t, i, had);
  std::fclose(f);
}

TEST_F(DpmGlauberTables, InterpolationIsLinearInLogEnergyAndProjectileMass) {
  write_synthetic("lead.glb", false);
  double elab = 0;
  bool stopped = false;
  auto lines = test::dpm_printed([&] { dt_glbset(0, 0, 0, elab, 0); }, &stopped);
  ASSERT_FALSE(stopped);
  bool listed = false;
  for (const auto& l : lines) listed |= l.find("  13  15") != std::string::npos;
  EXPECT_TRUE(listed) << "the hadron projectiles of the file are listed";
  struct Case {
    int id, na, nb;
    double elab, le;
    int ap_lo, ap_hi;
    double fa;
    int at, had;
  };
  const Case cases[] = {
      {1, 4, 27, 100.0, 2.0, 4, 4, 0.0, 27, 0},                // on the grid
      {1, 8, 27, std::pow(10.0, 1.5), 1.5, 4, 12, 0.5, 27, 0}, // between masses and energies
      {1, 2, 33, 1000.0, 3.0, 1, 4, 1.0 / 3.0, 33, 0},         // at the top energy
      {1, 4, 30, 100.0, 2.0, 4, 4, 0.0, 33, 0},                // equally close targets: the later
      {13, 1, 27, 300.0, std::log10(300.0), 1, 1, 0.0, 27, 1}, // "PI+" tables
      {14, 1, 27, 300.0, std::log10(300.0), 1, 1, 0.0, 27, 1}, // "PI-" uses them too
      {16, 1, 33, 300.0, std::log10(300.0), 1, 1, 0.0, 33, 2}, // "K-" uses the "K+" tables
  };
  for (const Case& c : cases) {
    dt_glbset(c.id, c.na, c.nb, elab = c.elab, 1);
    const double got[6] = {dtglxs.xstot(1, 1, 1), dtglxs.xsela(1, 1, 1), dtglxs.xsqep(1, 1, 1),
                           dtglxs.xsqet(1, 1, 1), dtglxs.xsqe2(1, 1, 1), dtglxs.xspro(1, 1, 1)};
    for (int k = 1; k <= 6; ++k) {
      const double lo = xs_value(k, c.le, c.ap_lo, c.at, c.had);
      const double hi = xs_value(k, c.le, c.ap_hi, c.at, c.had);
      const double want = lo + c.fa * (hi - lo);
      EXPECT_NEAR(got[k - 1], want, 2e-4 * want) << c.id << " " << c.na << " " << c.nb << " " << k;
    }
    EXPECT_NEAR(dtglxs.xepro(1, 1, 1), 0.1 * dtglxs.xspro(1, 1, 1), 1e-4 * dtglxs.xspro(1, 1, 1));
    // The distribution rises from 0 over 2 (R_A + R_B), to 1 on a grid mass; between masses
    // the heavier neighbour's profile, rescaled, has not reached 1 there.
    EXPECT_EQ(dtglam.bsite(0, 1, 1, 1), 0.0);
    EXPECT_LE(dtglam.bsite(0, 1, 1, 5), 1.0 + 1e-12);
    if (c.fa == 0.0) { EXPECT_NEAR(dtglam.bsite(0, 1, 1, 5), 1.0, 1e-4); }
    for (int j = 2; j <= 5; ++j) EXPECT_GE(dtglam.bsite(0, 1, 1, j), dtglam.bsite(0, 1, 1, j - 1));
    EXPECT_DOUBLE_EQ(dtglam.bmax(1), 2.0 * (dt_rnclus(c.na) + dt_rnclus(c.nb)));
  }
  // On a grid mass the stored points come back unchanged.
  dt_glbset(1, 12, 27, elab = 100.0, 1);
  for (int j = 0; j < 5; ++j) EXPECT_NEAR(dtglam.bsite(0, 1, 1, j + 1), profile(j, 12), 1e-4);
  // Energies outside the file are clamped to it, with one warning each per run.
  lines = test::dpm_printed([&] {
    dt_glbset(1, 4, 27, elab = 1.0, 1);
    dt_glbset(1, 4, 27, elab = 2.0, 1);
  });
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_NEAR(dtglxs.xstot(1, 1, 1), xs_value(1, 1.0, 4, 27, 0), 1e-4);
  // Projectiles the file cannot give.
  EXPECT_EQ(stop_text([&] { dt_glbset(1, 13, 27, elab = 100.0, 1); }),
            " GLBSET: NA > IABIN(NABIN) !");
  EXPECT_EQ(stop_text([&] { dt_glbset(3, 1, 27, elab = 100.0, 1); }),
            " GLBSET: no data for this projectile !");
  EXPECT_EQ(stop_text([&] { dt_glbset(26, 1, 27, elab = 100.0, 1); }), " GLBSET: IDPROJ > 25 !");
}

TEST_F(DpmGlauberTables, CmsFileTakesTheProjectilesCmsEnergy) {
  write_synthetic("lead.glb", true);
  double elab = 0;
  dt_glbset(0, 0, 0, elab, 0);
  EXPECT_EQ(elab, -10.0);
  // A proton of lab energy E on a nucleon: sqrt(s) = sqrt(2 m^2 + 2 m E).
  const double m = dtpart.aam(1), e = 200.0;
  const double le = std::log10(std::sqrt(2.0 * m * m + 2.0 * m * e));
  dt_glbset(1, 4, 27, elab = e, 1);
  EXPECT_NEAR(dtglxs.xstot(1, 1, 1), xs_value(1, le, 4, 27, 0), 2e-4);
}

} // namespace
} // namespace voran
