// Nuclear geometry tables by mass number A = 2..260, read from the nuclear data file.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Nucgid {
  static constexpr rt::Dim aa{2, 260};
  rt::FArray<double, aa> rhotab{}, rhatab{};
  rt::FArray<double, aa> alptab{}; // also named awstab
  rt::FArray<double, aa> radtab{}, skitab{}, haltab{}, ekatab{}, pfatab{}, pfrtab{};

  rt::FArray<double, aa>& awstab() { return alptab; }
};
inline Nucgid nucgid;

} // namespace voran
