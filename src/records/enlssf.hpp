// Ionisation-fluctuation options: per material for hadrons and muons (landfl) and for
// electrons and positrons (lanhlp), and the run-wide algorithm settings of the two families.
#pragma once
#include "records/dimpar.hpp"
#include "runtime/array.hpp"

namespace voran {

struct Enlssf {
  rt::FArray<bool, rt::Dim{1, dimpar::mxxmdf}> landfl{}; // fluctuations, hadrons and muons
  rt::FArray<bool, rt::Dim{1, dimpar::mxxmdf}> lanhlp{}; // fluctuations, electrons
  int ilvlfl = 0, ilvlhl = 0;                            // approximation level
  int nerqvz = 0, nerhlp = 0; // largest number of discrete distant-collision levels
  int nkdgfl = 0, nkdghl = 0; // inner shells kept
};
inline Enlssf enlssf;

} // namespace voran
