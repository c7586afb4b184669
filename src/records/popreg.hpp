// Regge parameters of the current collision: pomeron and reggeon trajectories, couplings and
// coupling slopes of both sides, triple-Regge vertices, vector-meson-dominance factors, the
// slope of the hard impact-parameter profile and the K factor of the hard cross sections.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Popreg {
  double alpom = 0;
  double alpomp = 0;
  rt::Vec<double, 2> gp{};
  rt::Vec<double, 2> b0pom{};
  double alreg = 0;
  double alregp = 0;
  rt::Vec<double, 2> gr{};
  rt::Vec<double, 2> b0reg{};
  double gppp = 0;
  double gppr = 0;
  double b0ppp = 0;
  double b0ppr = 0;
  rt::Vec<double, 4> vdmfac{};
  rt::Vec<double, 4> vdmq2f{};
  double b0har = 0;
  double akfac = 0;
};
inline Popreg popreg;

} // namespace voran
