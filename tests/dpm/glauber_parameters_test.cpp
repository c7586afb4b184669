// The installed Glauber parameter file of the host's impact-parameter tables: every block read,
// the pair map complete and symmetric, and its entries those of the Glauber calculation that runs
// make themselves (the generator's default model, with the photon/hadron generator set up as the
// generator's initialisation sets it up): recomputed here from the file's seeds, the
// distributions rebuilt from the fits lie within the tolerance stated in the file's trailer, and
// the trailer's tolerances and production cross sections are reproduced to the digits printed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "dpm/dpm_init.hpp"
#include "dpm/glauber.hpp"
#include "dpm/kinematics.hpp"
#include "dpm_cards.hpp"
#include "dpm_support.hpp"
#include "numerics/environment.hpp"
#include "records/dpm2gl.hpp"
#include "records/dtglgp.hpp"
#include "records/dtglxs.hpp"
#include "records/potabl.hpp"

namespace voran {
namespace {

// A value of the trailer as printed, with half a unit of its last printed digit.
struct Printed {
  double value = 0.0, half_unit = 0.0;
};

Printed printed(const std::string& token) {
  Printed p;
  p.value = std::stod(token);
  const std::size_t dot = token.find('.'), e = token.find_first_of("Ee");
  const int decimals = static_cast<int>((e == std::string::npos ? token.size() : e) - dot - 1);
  const int exponent = e == std::string::npos ? 0 : std::atoi(token.c_str() + e + 1);
  p.half_unit = 0.5 * std::pow(10.0, exponent - decimals);
  return p;
}

struct Trailer {
  int configurations = 0;
  bool model2 = false;
  // By record: the tolerance and the production cross sections at nodes 1 and 12 (mb).
  std::map<int, Printed> tolerance, sigma1, sigma12;
};

Trailer read_trailer(const std::string& path) {
  Trailer t;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("* inputs: configurations ", 0) == 0) {
      t.configurations = std::stoi(line.substr(25));
      t.model2 = line.find("model mcgene 2") != std::string::npos;
    }
    if (line.size() > 40 && line[0] == '*' && std::isdigit(static_cast<unsigned char>(line[7]))) {
      std::istringstream is(line.substr(1));
      int k, g1, g2, ap, at;
      std::string tol, s1, s12;
      is >> k >> g1 >> g2 >> ap >> at >> tol >> s1 >> s12;
      t.tolerance[k] = printed(tol);
      t.sigma1[k] = printed(s1);
      t.sigma12[k] = printed(s12);
    }
  }
  return t;
}

class DpmGlauberParameters : public ::testing::Test {
protected:
  void SetUp() override {
    reset();
    path_ = std::string(default_install_dir()) + "kanlix/GlauberParameters";
  }
  void TearDown() override { reset(); }
  static void reset() {
    test::reset_dpm_cards();
    test::reset_photohadron();
    dt_wktini_reset();
    dt_xshn_reset();
    dpm2gl = Dpm2gl();
    oae = Oae();
  }
  // The generator as its initialisation leaves it for runs of the default model: the defaults,
  // and the photon/hadron generator initialised for a proton on a proton at the highest node.
  static void set_up_default_model(int configurations) {
    double epn = 0.0, ppn = 0.0;
    dt_defaul(epn, ppn);
    ASSERT_EQ(dtmodl.mcgene, 2);
    double e0 = 0.0, p0 = 0.0, ecm = std::pow(10.0, dpm2gl.ecmnn(12));
    dt_ltini(1, 1, e0, p0, ecm, 1);
    dt_wktini();
    ASSERT_GE(potabl.isimax, 2);
    dt_xshn_reset();
    dtglgp.jstatb = configurations;
    dtglgp.jbinsb = 50;
    dtglgp.lprod = true;
    dtglgp.ioglb = 0;
  }
  // The Glauber calculation of record k at node j from the file's seeds; returns the largest
  // difference between the distribution rebuilt from the file and the calculation's own.
  static double calculate(int k, int j, int ap, int at, int jpar) {
    fl64in(1000 + 12 * (k - 1) + j, 12345, 0, 0);
    const double ecm = std::pow(10.0, dpm2gl.ecmnn(j));
    dt_xsglau(ap, at, jpar == 0 ? 13 : 1, 0.0, 0.0, ecm, 1, 1, -1);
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
    glaubr(0.0, ecm, jpar, at, ap, info, barr);
    EXPECT_EQ(barr[0], 0.0);
    EXPECT_NEAR(barr[79], 1.0, 1e-12);
    double worst = 0.0;
    for (int i = 1; i <= 80; ++i)
      worst = std::max(worst, std::fabs(barr[i - 1] - calc((i - 1) * info[1])));
    return worst;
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

TEST_F(DpmGlauberParameters, RebuiltDistributionsMatchTheGlauberCalculationOfRuns) {
  ASSERT_EQ(initgl(), 1) << path_;
  const Trailer tr = read_trailer(path_);
  ASSERT_GE(tr.configurations, 2);
  EXPECT_TRUE(tr.model2) << "the file was not generated with the model that runs use";
  set_up_default_model(tr.configurations);
  // Pairs (projectile A, target A, meson), at the lowest, a middle and the highest node.
  const struct {
    int ap, at, jpar;
  } pairs[] = {{1, 12, 1}, {12, 12, 1}, {4, 16, 1}, {1, 12, 0}, {1, 1, 1}};
  for (const auto& pr : pairs)
    for (int j : {1, 6, 12}) {
      const int gp = pr.jpar == 0 ? -1 : dpm2gl.id(pr.ap), gt = dpm2gl.id(pr.at);
      const int k = dpm2gl.map(gt, gp);
      ASSERT_GE(k, 1);
      const double worst = calculate(k, j, pr.ap, pr.at, pr.jpar);
      EXPECT_LE(worst, tr.tolerance.at(k).value + 1e-5) << "record " << k << " node " << j;
      EXPECT_LT(worst, 0.03) << "record " << k << " node " << j;
    }
}

// Whole records recomputed at all 12 nodes: the record's tolerance (the largest difference over
// its nodes) and its production cross sections at the lowest and the highest node are those of
// the trailer, to half a unit of the last digit printed. A file made with another model, other
// seeds or other hadron-nucleon cross sections differs by far more (about 1 % in the cross
// section between the two elastic slopes of the chain models).
TEST_F(DpmGlauberParameters, TrailerFiguresAreThoseOfTheGlauberCalculationOfRuns) {
  ASSERT_EQ(initgl(), 1) << path_;
  const Trailer tr = read_trailer(path_);
  ASSERT_GE(tr.configurations, 2);
  set_up_default_model(tr.configurations);
  const struct { int ap, at, jpar; } pairs[] = {{1, 12, 1}, {1, 205, 1}, {12, 12, 1}, {1, 30, 0}};
  for (const auto& pr : pairs) {
    const int gp = pr.jpar == 0 ? -1 : dpm2gl.id(pr.ap), gt = dpm2gl.id(pr.at);
    const int k = dpm2gl.map(gt, gp);
    ASSERT_GE(k, 1);
    double worst = 0.0, sigma1 = 0.0, sigma12 = 0.0;
    for (int j = 1; j <= 12; ++j) {
      worst = std::max(worst, calculate(k, j, pr.ap, pr.at, pr.jpar));
      if (j == 1) sigma1 = dtglxs.xspro(1, 1, 1);
      if (j == 12) sigma12 = dtglxs.xspro(1, 1, 1);
    }
    const Printed &tol = tr.tolerance.at(k), &s1 = tr.sigma1.at(k), &s12 = tr.sigma12.at(k);
    EXPECT_NEAR(worst, tol.value, tol.half_unit + 1e-9) << "record " << k;
    EXPECT_NEAR(sigma1, s1.value, s1.half_unit * (1 + 1e-9)) << "record " << k;
    EXPECT_NEAR(sigma12, s12.value, s12.half_unit * (1 + 1e-9)) << "record " << k;
  }
}

} // namespace
} // namespace voran
