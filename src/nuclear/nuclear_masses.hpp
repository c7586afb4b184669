// Nuclear masses: mass excesses of every nucleus and isomer on the atomic and the nuclear mass
// scale, and the conversion of nuclear into atomic masses.
//
// A mass is A * u + excess, with u = 931.49432 MeV on the atomic scale and 931.238906936212 MeV
// on the nuclear scale (in GeV: A * 0.93149432 + excess / 1000, or A * 0.9312389069362119 +
// excess / 1000).
#pragma once

namespace voran {

// Mass excess in MeV of nucleus (A, Z) = (nint(aa), nint(z)), atomic scale when lncmss is false
// and nuclear scale when true.  An isomer is asked for with aa = A + 1000 n (the n-th isomer of
// (A, Z)).  Measured values of the nuclide tables where present, otherwise the selected mass
// formula joined to the tables, with the rules for free nucleons, pure proton or neutron systems
// and particle-unbound light nuclei.  izz0 returns the column of (A, Z) in the tables when the
// value is measured (1 for the free neutron, 2 for the free proton), the isomer's list place for
// an isomer, otherwise -1.
double exmsaz(double aa, double z, bool lncmss, int& izz0);

// Whether the nuclide tables give nucleus (ia, iz) a mass: a measured value or a tabulated value
// of the mass formula (as exmsaz finds them); false before the tables are read and for nuclei
// that only the mass formula's extrapolation reaches.
bool mass_in_tables(int ia, int iz);

// Atomic mass (GeV) of nucleus (ia, iz) from its nuclear mass amn (GeV).
double amnama(double amn, int ia, int iz);

} // namespace voran
