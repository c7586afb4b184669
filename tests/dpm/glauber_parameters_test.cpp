// The installed Glauber parameter file of the host's impact-parameter tables: every block read,
// the pair map complete and symmetric, and the distributions rebuilt from the fits within the
// tolerance, stated in the file's trailer, of the Glauber calculation they were fitted to
// (recomputed here from the same seeds).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "dpm/glauber.hpp"
#include "dpm_support.hpp"
#include "numerics/environment.hpp"
#include "records/dpm2gl.hpp"
#include "records/dtglgp.hpp"
#include "records/dtglxs.hpp"

namespace voran {
namespace {

struct Trailer {
  int configurations = 0;
  std::map<int, double> tolerance; // by record
};

Trailer read_trailer(const std::string& path) {
  Trailer t;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("* inputs: configurations ", 0) == 0)
      t.configurations = std::stoi(line.substr(25));
    if (line.size() > 40 && line[0] == '*' && std::isdigit(static_cast<unsigned char>(line[7]))) {
      std::istringstream is(line.substr(1));
      int k, g1, g2, ap, at;
      double tol;
      is >> k >> g1 >> g2 >> ap >> at >> tol;
      t.tolerance[k] = tol;
    }
  }
  return t;
}

class DpmGlauberParameters : public ::testing::Test {
protected:
  void SetUp() override {
    test::reset_dpm_setup();
    dt_xshn_reset();
    dpm2gl = Dpm2gl();
    oae = Oae();
    path_ = std::string(default_install_dir()) + "kanlix/GlauberParameters";
  }
  void TearDown() override {
    dt_xshn_reset();
    dpm2gl = Dpm2gl();
  }
  test::ScratchCwd cwd{"glbpar"}; // no file of that name in the working directory
  std::string path_;
};

TEST_F(DpmGlauberParameters, EveryBlockIsReadIntoACompleteSymmetricMap) {
  ASSERT_EQ(initgl(), 1) << path_;
  const Dpm2gl& t = dpm2gl;
  std::set<int> records;
  for (int g1 = -1; g1 <= 36; ++g1)
    for (int g2 = -1; g2 <= 36; ++g2) {
      if (g1 == -1 && g2 == -1) {
        EXPECT_EQ(t.map(g1, g2), 0); // no meson on a meson
        continue;
      }
      EXPECT_EQ(t.map(g1, g2), t.map(g2, g1));
      ASSERT_GE(t.map(g1, g2), 1) << g1 << " " << g2;
      records.insert(t.map(g1, g2));
    }
  EXPECT_EQ(records.size(), 740u);
  EXPECT_EQ(*records.begin(), 1);
  EXPECT_EQ(*records.rbegin(), 740);
  for (int k = 1; k <= 740; ++k) {
    EXPECT_GT(t.bbin(k), 0.0) << k;
    for (int j = 1; j <= 12; ++j) EXPECT_GT(std::fabs(t.fitpar(k, j, 10)), 0.0f) << k << " " << j;
  }
  const Trailer tr = read_trailer(path_);
  EXPECT_GE(tr.configurations, 2);
  EXPECT_EQ(tr.tolerance.size(), 740u);
}

TEST_F(DpmGlauberParameters, RebuiltDistributionsMatchTheGlauberCalculation) {
  ASSERT_EQ(initgl(), 1) << path_;
  const Trailer tr = read_trailer(path_);
  ASSERT_GE(tr.configurations, 2);
  // Pairs (projectile A, target A, meson), at the lowest, a middle and the highest node.
  const struct {
    int ap, at, jpar;
  } pairs[] = {{1, 12, 1}, {12, 12, 1}, {4, 16, 1}, {1, 12, 0}, {1, 1, 1}};
  for (const auto& pr : pairs)
    for (int j : {1, 6, 12}) {
      const int gp = pr.jpar == 0 ? -1 : dpm2gl.id(pr.ap), gt = dpm2gl.id(pr.at);
      const int k = dpm2gl.map(gt, gp);
      ASSERT_GE(k, 1);
      // The calculation as the tool ran it.
      dtmodl.mcgene = 1;
      dtglgp.jstatb = tr.configurations;
      dtglgp.jbinsb = 50;
      dtglgp.lprod = true;
      dtglgp.ioglb = 0;
      dt_xshn_reset();
      fl64in(1000 + 12 * (k - 1) + j, 12345, 0, 0);
      const double ecm = std::pow(10.0, dpm2gl.ecmnn(j));
      dt_xsglau(pr.ap, pr.at, pr.jpar == 0 ? 13 : 1, 0.0, 0.0, ecm, 1, 1, -1);
      const int n = dtglam.nsiteb;
      const double step = dtglam.bstep(1);
      auto calc = [&](double b) {
        const double u = b / step;
        const int i = static_cast<int>(u);
        if (i >= n - 1) return dtglam.bsite(1, 1, 1, n);
        return dtglam.bsite(1, 1, 1, i + 1) +
               (u - i) * (dtglam.bsite(1, 1, 1, i + 2) - dtglam.bsite(1, 1, 1, i + 1));
      };
      double info[4] = {}, barr[200] = {};
      glaubr(0.0, ecm, pr.jpar, pr.at, pr.ap, info, barr);
      double worst = 0.0;
      for (int i = 1; i <= 80; ++i)
        worst = std::max(worst, std::fabs(barr[i - 1] - calc((i - 1) * info[1])));
      EXPECT_LE(worst, tr.tolerance.at(k) + 1e-5) << "record " << k << " node " << j;
      EXPECT_LT(worst, 0.03) << "record " << k << " node " << j;
      EXPECT_EQ(barr[0], 0.0);
      EXPECT_NEAR(barr[79], 1.0, 1e-12);
    }
}

} // namespace
} // namespace voran
