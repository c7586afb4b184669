// The last value of a function of one argument, kept with the argument it was made from: a
// caller that asks again and again with the same argument (one material along a track, one
// energy over the shells of a nucleus) gets the value computed the first time, so the result is
// the same as computing it anew.
#pragma once
#include <limits>

namespace voran {

class KeptValue {
public:
  // f(x), made anew only when x differs from the last argument (the first call always makes it:
  // no argument equals the not-a-number the record starts with).
  template <class F>
  [[gnu::always_inline]] double operator()(double x, F f) {
    if (x != x_) {
      x_ = x;
      v_ = f(x);
    }
    return v_;
  }

private:
  double x_ = std::numeric_limits<double>::quiet_NaN();
  double v_ = 0;
};

} // namespace voran
