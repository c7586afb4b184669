// Shared pieces of the parton tests: fresh parton records, a collision list of the Glauber
// records, and the Kolmogorov distance of a sample from a distribution function.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "dpm/event_record.hpp"
#include "dpm_support.hpp"
#include "records/dtchai.hpp"
#include "records/dtchsy.hpp"
#include "records/dtdpmf.hpp"
#include "records/dtdpmx.hpp"
#include "records/dtevt.hpp"
#include "records/dtflg1.hpp"
#include "records/dtglcp.hpp"
#include "records/dtglif.hpp"
#include "records/dtnpot.hpp"

namespace voran::test {

inline void reset_partons(int seed = 4711) {
  reset_dpm_setup(seed);
  dtdpmx = Dtdpmx();
  dtdpm0 = Dtdpm0();
  dtdpmi = Dtdpmi();
  dtdpmf = Dtdpmf();
  dtchsy = Dtchsy();
  dtglif = Dtglif();
  dtglcp = Dtglcp();
  dtnpot = Dtnpot();
  hnthre = Hnthre();
  dtxcut = Dtxcut();
  dtchai = Dtchai();
  dtflg1 = Dtflg1();
  dtflg3 = Dtflg3();
  dtsta1 = Dtsta1();
  dtevno = Dtevno();
  dt_evtini();
}

// Collisions (projectile nucleon, target nucleon) into dtglif, with the collision counts of
// every nucleon.
inline void set_collisions(const std::vector<std::pair<int, int>>& c) {
  dtglif = Dtglif();
  int k = 0;
  for (auto [p, t] : c) {
    ++k;
    dtglif.inter1(k) = p;
    dtglif.inter2(k) = t;
    ++dtglif.jssh(p);
    ++dtglif.jtsh(t);
  }
}

// Largest distance between the empirical distribution of xs and cdf.
inline double ks_distance(std::vector<double> xs, const std::function<double(double)>& cdf) {
  std::sort(xs.begin(), xs.end());
  const double n = static_cast<double>(xs.size());
  double d = 0;
  for (std::size_t i = 0; i < xs.size(); ++i) {
    const double f = cdf(xs[i]);
    d = std::max({d, std::fabs(f - i / n), std::fabs((i + 1) / n - f)});
  }
  return d;
}

// Kolmogorov bound at the 0.1 % level for n samples.
inline double ks_bound(std::size_t n) { return 1.95 / std::sqrt(static_cast<double>(n)); }

// Distribution function of the density f on [a, b], by Simpson quadrature on a fine grid.
class NumericCdf {
public:
  NumericCdf(const std::function<double(double)>& f, double a, double b, int n = 20000)
      : a_(a), h_((b - a) / n), c_(n + 1, 0.0) {
    for (int i = 1; i <= n; ++i) {
      const double x0 = a + (i - 1) * h_, x1 = x0 + h_;
      c_[i] = c_[i - 1] + h_ / 6.0 * (f(x0) + 4.0 * f(0.5 * (x0 + x1)) + f(x1));
    }
    for (double& v : c_) v /= c_.back();
  }
  double operator()(double x) const {
    const double u = (x - a_) / h_;
    if (u <= 0) return 0.0;
    const std::size_t i = static_cast<std::size_t>(u);
    if (i + 1 >= c_.size()) return 1.0;
    return c_[i] + (u - i) * (c_[i + 1] - c_[i]);
  }

private:
  double a_, h_;
  std::vector<double> c_;
};

} // namespace voran::test
