// Which biasing applies to the prompt radiation of a run and which to the radiation of the
// radioactive decays, and the multipliers of the electromagnetic transport thresholds for each.
// First index: 1 interaction and decay length biasing, 2 leading-particle biasing, 3 importance
// and weight-window biasing; second index: 1 prompt, 2 decay radiation.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Prvsdc {
  using Pairs = rt::FArray<bool, rt::Dim{1, 3}, rt::Dim{1, 2}>;
  Pairs lpvdhm = prompt_only();                                  // hadrons and muons
  Pairs lpvdem = prompt_only();                                  // electromagnetic shower
  Pairs lpvdne = prompt_only();                                  // low-energy neutrons
  rt::FArray<double, rt::Dim{1, 2}> emctml = unit_multipliers(); // prompt, decay

  static Pairs prompt_only() {
    Pairs p{};
    for (int k = 1; k <= 3; ++k) {
      p(k, 1) = true;
      p(k, 2) = false;
    }
    return p;
  }
  static rt::FArray<double, rt::Dim{1, 2}> unit_multipliers() {
    rt::FArray<double, rt::Dim{1, 2}> m{};
    m(1) = 1;
    m(2) = 1;
    return m;
  }
};
inline Prvsdc prvsdc;

} // namespace voran
