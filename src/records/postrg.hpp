// String list of the current event (at most 500): record positions, string type, end flavours,
// mass-check result and the hadron replacing the string.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Postrg {
  static constexpr int mstr = 500;
  int istr = 0;
  rt::FArray<int, rt::Dim{1, 4}, rt::Dim{1, mstr}> npos{};
  rt::Vec<int, mstr> ncode{};
  rt::Vec<int, mstr> ipar1{};
  rt::Vec<int, mstr> ipar2{};
  rt::Vec<int, mstr> ipar3{};
  rt::Vec<int, mstr> ipar4{};
  rt::Vec<int, mstr> nnch{};
  rt::Vec<int, mstr> ibhad{};
};
inline Postrg postrg;

} // namespace voran
