// The break-point tables of the chain hadronisation (bptecm): the distribution of the
// break-point variable eps = 1 - cos(theta) of a hadron made at a break point, on a grid of
// ln alpha (slope times factor times momentum) and ln beta (slope times mass).  Read once at
// start-up from the tail of "elasct.bin"; read-only afterwards.  Grid point ia stands for
// ln alpha = alnal0 + ia dlnalp, point ib for ln beta = alnbe0 + ib dlnbet.  Above eps = 1 the
// distribution is flat up to eps = 2, so that the probability beyond prchpi needs no table.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Bptecm {
  static constexpr int mxprcn = 100;     // highest percentile index
  static constexpr int mxalph = 25;      // highest ln alpha grid index
  static constexpr int mxbeta = 25;      // highest ln beta grid index
  static constexpr int mxdcds = 6;       // highest decade index
  static constexpr double epsepi = 1e-9; // the small probability of the extreme point

  static constexpr rt::Dim ia{0, mxalph};
  static constexpr rt::Dim ib{0, mxbeta};

  double alnal0 = 0, alnal1 = 0, dlnalp = 0; // ln alpha at index 0 and 25, step
  double alnbe0 = 0, alnbe1 = 0, dlnbet = 0; // ln beta at index 0 and 25, step
  // eps where the cumulative probability reaches ip/100
  rt::FArray<double, rt::Dim{0, mxprcn}, ia, ib> epsper{};
  // eps where it reaches 1 - 10^-(id+2)
  rt::FArray<double, rt::Dim{0, mxdcds}, ia, ib> epsdcd{};
  rt::FArray<double, ia, ib> epsomn{}; // eps where it reaches 1 - epsepi
  rt::FArray<double, ia, ib> prcoof{}; // cumulative probability at eps = 0.05
  rt::FArray<double, ia, ib> prcotn{}; // at eps = 0.1
  rt::FArray<double, ia, ib> prchlf{}; // at eps = 0.5
  rt::FArray<double, ia, ib> prchpi{}; // at eps = 1
};
inline Bptecm bptecm;

} // namespace voran
