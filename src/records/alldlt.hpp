// Buffer of the explicit delta rays of the current charged step.
#pragma once
namespace voran {
struct Alldlt {
  bool lalldl = false; // delta rays of the step are buffered
  int nalldl = 0;      // number buffered
};
inline Alldlt alldlt;
} // namespace voran
