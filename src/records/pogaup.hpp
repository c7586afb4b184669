// Numbers of Gauss-Legendre points of the hard cross section (two momentum fractions, rapidity), of
// its normalisation and of the impact-parameter integrations.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Pogaup {
  int ngaup1 = 0;
  int ngaup2 = 0;
  int ngauet = 0;
  int ngauin = 0;
  int ngauso = 0;
};
inline Pogaup pogaup;

} // namespace voran
