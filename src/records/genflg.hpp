// Choice of the hadron-nucleus event generator (genflg) and the values of the generator cards
// KANLIX, DEVO, MYQMD and BME kept for their initialisation (genflg, chgnfl).
#pragma once
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

struct Genflg {
  rt::FArray<double, rt::Dim{1, 6}> whdpmj{}; // WHATs of the last KANLIX card
  rt::FArray<double, rt::Dim{1, 6}> whrqmd{}; // WHATs of the last DEVO card
  rt::FArray<double, rt::Dim{1, 6}> whmqmd{}; // WHATs of the last MYQMD card
  rt::FArray<double, rt::Dim{1, 6}> whtbme{}; // WHATs of the last BME card
  bool levpgn = false;                        // the built-in interaction driver is used
  bool laltgn = false;                        // the user event generator is used
};
inline Genflg genflg;

struct Chgnfl {
  rt::FixedString<8> sddpmj, sdrqmd, sdmqmd, sdubme; // SDUMs of those cards
};
inline Chgnfl chgnfl;

} // namespace voran
