// Point-wise data sets of low-energy neutrons: the lower energy limits of the two point-wise
// treatments, and per data set k (1..nmpwxs) the low-energy medium it serves and its energy range.
#pragma once
#include "records/dimpar.hpp"
#include "runtime/array.hpp"

namespace voran {

struct Lwnpwx {
  static constexpr rt::Dim set{1, dimpar::mxxmdf};

  double emnsab = 3.059023e-09;     // thermal scattering-law treatment
  double emnfrg = 1e-14;            // the second point-wise treatment
  int nmpwxs = 0;                   // point-wise data sets loaded
  rt::FArray<int, set> kmdpwx{};    // low-energy medium served by data set k
  rt::FArray<double, set> emnpwx{}; // lower energy of data set k, GeV
  rt::FArray<double, set> emxpwx{}; // upper energy of data set k, GeV
};
inline Lwnpwx lwnpwx;

} // namespace voran
