// Impact-parameter cuts of the dual-parton-model generator (dtimpa) and its cross-section
// fluctuation switch and table (dtxsfl).
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Dtimpa {
  double bimin = 0.0;    // lower end of the impact-parameter window (fm)
  double bimax = 1.0e10; // upper end (fm)
  double xsfrac = 1.0;   // fraction of the production cross section inside the window
  int icentr = 0;        // 2: central collisions; < 0: window biasing (< -99: from xsfrac)
};
inline Dtimpa dtimpa;

struct Dtxsfl {
  rt::Vec<double, 1000> fluixx{}; // cross-section fluctuation factors, drawn uniformly
  int ifluct = 0;                 // 1 switches the fluctuations on
};
inline Dtxsfl dtxsfl;

} // namespace voran
