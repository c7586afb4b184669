// Built-in point-wise data of hydrogen-1: ln of the elastic and capture cross sections (barn)
// on an equally spaced ln-energy grid of three segments from 1e-14 to 0.1 GeV, and the Legendre
// coefficients of the centre-of-mass elastic angular distribution on segments 2 and 3.
// Constant data, also read by the nucleon-nucleon elastic scattering of the cascade.
#pragma once
#include "records/pointwise_tables.hpp"
#include "runtime/array.hpp"

namespace voran {

struct H1pwxs {
  rt::FArray<double, rt::Dim{1, 3}> ekei1h{};                  // lower energy of each segment, GeV
  rt::FArray<double, rt::Dim{1, 3}> elni1h{};                  // its logarithm
  rt::FArray<double, rt::Dim{1, 3}> dlni1h{};                  // step in ln E of each segment
  rt::FArray<double, rt::Dim{1, 230}> seln1h{};                // ln elastic cross section
  rt::FArray<double, rt::Dim{1, 230}> sabn1h{};                // ln capture cross section
  rt::FArray<double, rt::Dim{1, 101}, rt::Dim{1, 6}> clg21h{}; // coefficients 1..6, segment 2
  rt::FArray<double, rt::Dim{1, 30}, rt::Dim{1, 14}> clg31h{}; // coefficients 1..14, segment 3
  rt::FArray<int, rt::Dim{1, 3}> npoi1h{};                     // intervals per segment
  rt::FArray<int, rt::Dim{1, 3}> nlgi1h{};                     // coefficients per segment
  int nene1h = 3;                                              // segments

  H1pwxs() {
    namespace t = pwxtab;
    for (int i = 1; i <= 3; ++i) {
      ekei1h(i) = t::ekei1h[i - 1];
      elni1h(i) = t::elni1h[i - 1];
      dlni1h(i) = t::dlni1h[i - 1];
      npoi1h(i) = t::npoi1h[i - 1];
      nlgi1h(i) = t::nlgi1h[i - 1];
    }
    for (int i = 1; i <= 230; ++i) {
      seln1h(i) = t::seln1h[i - 1];
      sabn1h(i) = t::sabn1h[i - 1];
    }
    // the tables are stored column by column, like the arrays
    for (std::size_t i = 0; i < clg21h.size(); ++i) clg21h.data()[i] = t::clg21h[i];
    for (std::size_t i = 0; i < clg31h.size(); ++i) clg31h.data()[i] = t::clg31h[i];
  }
};
inline const H1pwxs h1pwxs;

} // namespace voran
