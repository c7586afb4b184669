// The point-wise neutron library: data files of single nuclides, one per temperature, read
// into the storage pool at set-up and indexed in record lwnpwx; the built-in hydrogen-1 and
// lithium-6 sets with the free-gas broadening of the thermal hydrogen tables; the printout of
// a set.
#pragma once
#include "runtime/fstring.hpp"

namespace voran {

// The file name of nuclide iaziso (ZA code) at temperature itemp (K): "<ZA>-<TTT>.pwx".
rt::FixedString<50> pwx_file_name(int iaziso, int itemp);
// Reads the set of nuclide iaziso (ZA code) at temperature itemp (K) for low-energy material
// medpwx; kpwxs = 1000 * (set index) on return, 0 when its file cannot be opened (said in the
// listing).  A file that is there but holds no set of the nuclide at that temperature (empty, or
// another nuclide's) stops the run naming the file and the sets it holds.
void pwxsrd(int iaziso, int itemp, int medpwx, int& kpwxs);
// Sets up a built-in set: kpwxs carries the special index in (1 hydrogen-1, 6 lithium-6) and
// 1000 * (set index) out.  ibound non-zero: hydrogen bound in a compound.  nrepwx: the number
// of channel entries recorded for the set.
void pwxsst(int iaziso, int itemp, int ibound, int medpwx, int nrepwx, int& kpwxs);
// Free-gas broadening at temperature t (K) for a target of mass amtarg (GeV) of the cross
// sections xs(1..np) at the energies e(1..np) (GeV, increasing) up to ekmax; leqspc: ln e
// equally spaced.  np at most mxhlpt.
inline constexpr int mxhlpt = 1000;
void xsbrdn(const double* e, double* xs, int np, double t, double amtarg, bool leqspc,
            double ekmax);
// Prints the elastic cross section and the elastic angular and recoil distributions of set
// kpwxs on a grid of energies.
void pwxspr(int kpwxs);

} // namespace voran
