// The hard scatterings of the current interaction (at most 50): parton momenta, transverse momenta,
// rapidities, scales, densities, momentum fractions, flavours, valence flags and process numbers.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Pohslt {
  static constexpr int mscahd = 50;
  int lscahd = 0;
  int lsc1hd = 0;
  rt::Vec<int, 50> lsidx{};
  rt::FArray<double, rt::Dim{1, 400}, rt::Dim{1, 2}> pph{};
  rt::Vec<double, 50> pthd{};
  rt::FArray<double, rt::Dim{1, 50}, rt::Dim{1, 2}> etahd{};
  rt::FArray<double, rt::Dim{1, 50}, rt::Dim{1, 2}> q2sca{};
  rt::FArray<double, rt::Dim{1, 50}, rt::Dim{1, 2}> pdfva{};
  rt::FArray<double, rt::Dim{1, 50}, rt::Dim{1, 2}> xhd{};
  rt::Vec<double, 50> vhd{};
  rt::FArray<double, rt::Dim{1, 50}, rt::Dim{1, 2}> x0hd{};
  rt::FArray<int, rt::Dim{1, 50}, rt::Dim{1, 2}> ninhd{};
  rt::FArray<int, rt::Dim{1, 50}, rt::Dim{1, 2}> n0inhd{};
  rt::FArray<int, rt::Dim{1, 50}, rt::Dim{1, 2}> nival{};
  rt::FArray<int, rt::Dim{1, 50}, rt::Dim{1, 2}> n0ival{};
  rt::FArray<int, rt::Dim{1, 50}, rt::Dim{1, 2}> nouthd{};
  rt::FArray<int, rt::Dim{1, 50}, rt::Dim{1, 2}> nbrahd{};
  rt::Vec<int, 50> nprohd{};
};
inline Pohslt pohslt;

} // namespace voran
