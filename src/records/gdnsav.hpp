// Saved state of the scoring hooks (geoden and its sister hooks): what the last call handed to
// the per-region score table and the yield scoring, and the count of deposit-in-vacuum warnings
// written in the run.
#pragma once

namespace voran {

struct Gdnsav {
  int iest = 0;        // kind of the last call: 0 deposit/star/momentum, 1 track, 2 crossing,
                       // 3 collision, 4 residual nuclei, -5 charge
  bool lgeodn = false; // the last deposit-like call was a deposit (energy or momentum)
  int newreg = 0;      // region entered (the crossing's new region, else the region)
  double wtsco = 0;    // amount handed to the per-region score table
  double pcontr = 0;   // momentum handed to the yield scoring, GeV/c
  int ivcerr = 0;      // deposit-in-vacuum warnings written so far (at most ten)
  int icontr = 0;      // the last icntr received
  double dp2 = 0;      // squared momentum deposited by the last momentum call, (GeV/c)^2
};
inline Gdnsav gdnsav;

} // namespace voran
