// Active parton-density set of each side: QCD scale, lowest scale, name, the particle it was
// activated for, valence flag, type, group, set and source, and the side last used.
#pragma once
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

struct Poppdf {
  rt::Vec<double, 2> pdflam{};
  rt::Vec<double, 2> pdfq2m{};
  rt::Vec<rt::FixedString<8>, 2> pdfnam{};
  rt::Vec<int, 2> iparid{};
  rt::Vec<int, 2> ipava{};
  rt::Vec<int, 2> itype{};
  rt::Vec<int, 2> igrp{};
  rt::Vec<int, 2> iset{};
  rt::Vec<int, 2> iext{};
  int npaold = 0;
};
inline Poppdf poppdf;

} // namespace voran
