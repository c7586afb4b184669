// Helpers of the tests of the numerical library: accuracy against tables of reference values,
// and calls that must end the run through the abort routine.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <span>
#include <string>

#include "input/checks_support.hpp"

namespace voran::test {

// A reference value: f(x) = want, computed with high-precision arithmetic.
struct Ref {
  double x, want;
};

// Every value within 1e-13 relative of its reference (absolute for a zero reference); the worst
// case is printed.
inline void expect_accurate(const char* name, double (*f)(double), std::span<const Ref> refs) {
  double worst = 0.0;
  for (const Ref& r : refs) {
    const double got = f(r.x);
    const double rel = r.want == 0.0 ? std::fabs(got) : std::fabs(got / r.want - 1.0);
    EXPECT_LT(rel, 1e-13) << name << "(" << r.x << ") = " << got << ", want " << r.want;
    worst = std::fmax(worst, rel);
  }
  std::printf("  %s: worst relative error %.2e over %zu points\n", name, worst, refs.size());
}

// The call must end the run through the abort routine with `who` and `why` on the error unit.
inline void expect_abort(const std::function<void()>& f, const std::string& who,
                         const std::string& why) {
  testing::internal::CaptureStdout();
  const Outcome out = run(f);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(out.stopped) << who << ": " << why;
  EXPECT_NE(out.status, 0);
  EXPECT_NE(drain(15).find(abort_lines(who, why)), std::string::npos) << why;
}

} // namespace voran::test
