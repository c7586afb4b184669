// Relaxation of an atom after an inner-shell vacancy: fluorescence X-rays from the K and L
// shells and one final Auger electron. Energies in MeV.
#pragma once

namespace voran {

// Relaxes element izeta with a vacancy in shell id0 (1 = K, 2..4 = L1..L3, ...). X-rays above
// flpcut and Auger electrons whose total energy is above flecut are written into energ(1..),
// first the nxray X-ray energies, then the nauger Auger total energies; at most nenerg values
// are written, what does not fit stays in eresid. eresid is the binding energy of the first
// vacancy less every emitted X-ray and Auger kinetic energy (deposited by the caller).
void fldeex(int izeta, int id0, double flpcut, double flecut, double* energ, double& eresid,
            int& nxray, int& nauger, int nenerg);

} // namespace voran
