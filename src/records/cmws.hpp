// Parameters handed to the one-argument Woods-Saxon density, potential and root functions of
// the isotope tabulation.  fm, fm^-3.
#pragma once

namespace voran {

struct Cmws {
  double aparws = 0;   // Woods-Saxon diffuseness
  double rhofws = 0;   // its amplitude (also a central depth in the potential fits)
  double abtar = 0;    // normalisation: the mass number
  double r00 = 0;      // upper integration radius, or target radius of a fit
  double rmswse = 0;   // mean-square radius
  double aihws = 0;    // target nucleon count of the count root function
  double onehaf = 0;   // target value of a root function
  bool lexphl = false; // radial weighting of the integrands
  bool lrd1o2 = false; // the extra block of shell integrals is computed
};
inline Cmws cmws;

} // namespace voran
