#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "nuclear/density_setup.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

constexpr int kLout = 21;

// Shell boundaries, cumulative density integral and first level radii of one nucleon kind.
struct Levels {
  std::vector<double> radsft, rhisfj, rlvsft;
  double weilev = 1, weilst = 1;
  int nlvlnz() const { return static_cast<int>(rlvsft.size()); }
  int mrsfbn() const { return static_cast<int>(radsft.size()) - 1; }
  void run(int lout) {
    std::vector<double> rex(rlvsft.size()), eex(rlvsft.size());
    setrmx(nlvlnz(), mrsfbn(), weilev, weilst, radsft.data(), rlvsft.data(), rex.data(), eex.data(),
           rhisfj.data(), lout, 0.0, false);
  }
};

class LevelRadii : public test::TempDirTest {
protected:
  std::string listing() {
    rt::close_all_units();
    return slurp("fort." + std::to_string(kLout));
  }
  // Runs a case that must stop; returns the stop status and the error unit's text.
  std::string stop_of(Levels lv, int& status) {
    status = 0;
    try {
      lv.run(0);
    } catch (const rt::Stop& s) { status = s.status; }
    rt::close_all_units();
    return slurp("fort.15");
  }
};

// Two shells of unit radius steps with one nucleon wanted in each and two single levels first
// at the outer radius: the lower level moves to the inner boundary, which leaves 9/8 nucleons
// in the inner shell and 7/8 in the outer one, and the listing shows exactly that.
TEST_F(LevelRadii, LowerLevelMovesInwardWhileTheExcessShrinks) {
  Levels lv{{0, 1, 2}, {0, 1, 2}, {2, 2}};
  lv.run(kLout);
  EXPECT_DOUBLE_EQ(lv.rlvsft[0], 1.0);
  EXPECT_DOUBLE_EQ(lv.rlvsft[1], 2.0);
  const std::string out = listing();
  EXPECT_NE(out.find("    SETRMX: 2  nucleons on  2  levels"), std::string::npos) << out;
  EXPECT_NE(out.find("\n ir:   1  1.0000000 vs   1.1250000\n ir:   2  1.0000000 vs   0.8750000\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\n New radii: \n Level    1  Radius   1.0000000\n"
                     " Level    2  Radius   2.0000000\n\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("Setrmx error"), std::string::npos);
}

TEST_F(LevelRadii, EdgeCasesKeepOrCutTheRadii) {
  // A single level keeps even a radius beyond the shells, and nothing is written.
  Levels one{{0, 1, 2}, {0, 1, 2}, {3.5}};
  one.run(kLout);
  EXPECT_EQ(one.rlvsft[0], 3.5);
  EXPECT_EQ(listing(), "");

  // No shell holds more than nlvlnz * 1e-6: only the first shell counts, nothing moves and every
  // level ends at min(radsft(1), its radius).
  Levels flat{{0, 1.5, 2, 3}, {0, 1e-7, 2e-7, 3e-7}, {1.2, 2.5, 2.8}};
  flat.run(0);
  EXPECT_EQ(flat.rlvsft, (std::vector<double>{1.2, 1.5, 1.5}));

  // Pairwise filling with an odd count: the top level has one nucleon; radii beyond the last
  // counted shell come back cut to it.
  Levels odd{{0, 1, 2, 3, 4}, {0, 1, 8, 27, 27}, {4, 4, 4}};
  odd.weilev = 2;
  odd.weilst = 1;
  odd.run(kLout);
  for (double r : odd.rlvsft) EXPECT_LE(r, 3.0);
  EXPECT_NE(listing().find("    SETRMX: 5  nucleons on  3  levels"), std::string::npos);
}

// A Fermi-like density on 16 shells filled pairwise: the adjusted level populations follow the
// density much better than the first radii, the radii ascend, and the tracked and fixed shell
// populations agree (no error line).
TEST_F(LevelRadii, LevelPopulationsFollowTheDensity) {
  Levels lv;
  const int mr = 16, nuc = 27;
  for (int i = 0; i <= mr; ++i) lv.radsft.push_back(0.5 * i);
  double cum = 0;
  lv.rhisfj.push_back(0);
  for (int i = 1; i <= mr; ++i) {
    const double r = 0.5 * (i - 0.5);
    const double v = (std::pow(lv.radsft[i], 3) - std::pow(lv.radsft[i - 1], 3));
    cum += v / (1 + std::exp((r - 4.0) / 0.55));
    lv.rhisfj.push_back(cum);
  }
  const int npair = (nuc + 1) / 2;
  lv.rlvsft.assign(npair, 0.0);
  for (int il = 0; il < npair; ++il) lv.rlvsft[il] = il < npair / 2 ? 5.0 : 7.0;
  lv.weilev = 2;
  lv.weilst = nuc - 2 * (npair - 1);
  lv.run(kLout);
  for (int il = 1; il < npair; ++il) EXPECT_LE(lv.rlvsft[il - 1], lv.rlvsft[il]);
  EXPECT_LT(lv.rlvsft[0], 3.0);
  EXPECT_DOUBLE_EQ(lv.rlvsft[npair - 1], 7.0 < lv.radsft[mr] ? 7.0 : lv.radsft[mr]);

  // Compare the final shell populations of the listing with the targets.
  std::istringstream in(listing());
  std::string line;
  double misfit = 0, first = 0;
  int shells = 0;
  while (std::getline(in, line)) {
    ASSERT_EQ(line.find("Setrmx error"), std::string::npos) << line;
    if (line.rfind(" ir:", 0) != 0) continue;
    const double t = std::stod(line.substr(8, 11)), got = std::stod(line.substr(23, 11));
    misfit += std::abs(got - t);
    ++shells;
  }
  EXPECT_EQ(shells, mr);
  // The first radii: all nucleons spread uniformly to 5 or 7 fm, far from the density.
  for (int ir = 1; ir <= mr; ++ir) {
    const double v = std::pow(lv.radsft[ir], 3) - std::pow(lv.radsft[ir - 1], 3);
    const double pop = 12 * v / 125.0 * (lv.radsft[ir] <= 5.0) + 15 * v / 343.0;
    first += std::abs(pop - nuc * (lv.rhisfj[ir] - lv.rhisfj[ir - 1]) / lv.rhisfj[mr]);
  }
  EXPECT_LT(misfit, 0.5 * first);
}

TEST_F(LevelRadii, FaultsStopNamingTheRoutine) {
  struct Case {
    const char* what;
    Levels lv;
    const char* reason;
  };
  const Case cases[] = {
      {"descending first radii", {{0, 1, 2}, {0, 1, 2}, {2, 1.5}}, "STOP:SETRMX-RLVSFT-IL-IL+1"},
      // The second level moves inside the first, which lay between two boundaries.
      {"final radii out of order",
       {{0, 1, 2}, {0, 2.5, 3}, {1.5, 2, 2}},
       "STOP:SETRMX-FINAL-RADII"},
      {"no nucleons in the shells", {{0, 1, 2}, {0, 0, 0}, {1, 2}}, "STOP:SETRMX-RHISFJ-ZERO"},
      {"too many levels",
       {{0, 1}, {0, 1}, std::vector<double>(171, 1.0)},
       "STOP:SETRMX-RLVNEW-TOO-MANY-LEVELS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int status = 0;
    const std::string err = stop_of(c.lv, status);
    EXPECT_NE(status, 0);
    EXPECT_NE(err.find("SETRMX"), std::string::npos) << err;
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
  }
}

} // namespace
} // namespace voran
