// Inspection points of the evaporation chain (evprtn, declared with the de-excitation services):
// the widths of one statistical pass and the samplers that use them, for checks of their
// distributions.
#pragma once
#include <vector>

namespace voran::evaporation_detail {

// The widths of nucleus (ia, iz) at rest with excitation u (MeV), as its first statistical pass
// computes them: widths[5 (j + 1) + i - 1] for sub-channel i = 1..5 of channel j = -1..jmax.
void pass_widths(int ia, int iz, double u, std::vector<double>& widths, int& jmax);
// One channel choice (j, i) among the widths of the last pass_widths call.
void draw_channel(int& j, int& i);
// The level-density variable s of one neutron emission into a continuum of exponent smax,
// level-density parameter a (1/MeV) and inverse-cross-section parameter beta (MeV), drawn with
// the uniform number r.
double continuum_s(double smax, double a, double beta, double r);

} // namespace voran::evaporation_detail
