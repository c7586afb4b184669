// Fixture of the QMD generator's inelastic-channel tests: fresh records, the Delta threshold
// constants and pion-nucleon constants as the initialisation and the first total cross section
// set them, tabulated (unsmeared) string-package masses, and a few statistics helpers.
#pragma once
#include <cmath>
#include <vector>

#include "qmd/qmd_channels.hpp"
#include "qmd/qmd_xsect.hpp"
#include "qmd_support.hpp"
#include "records/ludat1.hpp"
#include "records/qmdchan.hpp"
#include "records/qmdcoll.hpp"
#include "records/qmdxs.hpp"

namespace voran::test {

class ChannelTest : public QmdTest {
protected:
  void SetUp() override {
    QmdTest::SetUp();
    iounits.iou = kQmdOut;
    Prtpar& pp = prtpar;
    pp.const_ = 2 * (pp.emnuc + pp.empion + 0.0035f - pp.emdelt) / pp.widdlt;
    pp.const1 = std::atan(pp.const_);
    pp.const2 = pp.pi / 2 - pp.const1;
    xspibk.xspin1 = 30;
    xspibk.xspin3 = 30.32f;
    xspibk.pow12 = 5.4f;
    xspibk.pow32 = 4.6f;
    mst8_ = ludat1.mst(8);
    ludat1.mst(8) = 0;
  }
  void TearDown() override {
    ludat1.mst(8) = mst8_;
    QmdTest::TearDown();
  }
  int mst8_ = 0;
};

// Pearson chi-square of observed counts against expected probabilities (bins with an expected
// count of at least 5).
inline double chi2(const std::vector<int>& obs, const std::vector<double>& prob, int& ndf) {
  double n = 0, c = 0;
  for (int o : obs) n += o;
  ndf = -1;
  for (size_t i = 0; i < obs.size(); ++i) {
    const double e = n * prob[i];
    if (e < 5) continue;
    c += (obs[i] - e) * (obs[i] - e) / e;
    ++ndf;
  }
  return c;
}

// Upper 0.1 % point of the chi-square distribution (Wilson-Hilferty).
inline double chi2_limit(int ndf) {
  const double z = 3.09;
  const double a = 2.0 / (9.0 * ndf);
  return ndf * std::pow(1 - a + z * std::sqrt(a), 3);
}

// Binomial count within five standard deviations of n p.
inline void expect_binomial(int k, int n, double p) {
  const double sd = std::sqrt(n * p * (1 - p));
  EXPECT_NEAR(k, n * p, 5 * sd + 1e-9) << "count " << k << " of " << n << " for p = " << p;
}

} // namespace voran::test
