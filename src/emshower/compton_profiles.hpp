// Atomic-shell Compton profiles: the reader of "cmpdop.dat", the preparation of each shell's fit
// and the map from the fluorescence shells to the profile shells (record cmdpcm).
#pragma once

namespace voran {

// Fills or completes cmdpcm: reads "cmpdop.dat" unless the nuclear data file supplied the
// profiles, prepares every shell's fit and the shell map. lrdflu: the fluorescence data may be
// loaded and used; lout: unit of the data listing (none when <= 0 or inside the full program).
void cmpdin(bool lrdflu, int lout);
// Normalises the coefficients costft(1..ncsfit) of one shell, sets the three term amplitudes
// funccs and the two negative-part integrals ganegi; pmax is the element's largest momentum in
// atomic units, nshelc the shell's electron number.
void cmpdpi(double* costft, double* funccs, double* ganegi, int ncsfit, int ninfit, int nnegin,
            double pmax, int nshelc, int ishell, int iz);
// Stops the run naming the first element of shower medium mmat that has no Compton profiles.
void cmpdck(int mmat);

} // namespace voran
