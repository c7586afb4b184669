// Inelastic and elastic hadron-nucleus cross sections per material.
#pragma once

namespace voran {

// Inelastic cross section sine (mb) and interaction length ainl (g/cm2, 1e30 when there is no
// inelastic interaction) of particle code it with kinetic energy ekin (GeV) and momentum poo
// (GeV/c) in material mmat.
void siginm(int it, int mmat, double ekin, double poo, double& sine, double& ainl);

// The same for elastic scattering: cross section sel (mb) and interaction length zl (g/cm2).
void sigelm(int kproj, int mmat, double ekin, double poo, double& sel, double& zl);
// Hadron-nucleus inelastic cross section si (mb) and length zl (g/cm2) of particle it on the
// nucleus (zzh, aah), each hadron family through its own routine.
void nizlnw(int it, double zzh, double aah, double eke, double po, double& si, double& zl);

// Total macroscopic cross section (1/(g/cm2)) used to sample the next event; with large0 and a
// charged particle the value bounds the total over the coming energy loss; lenold when the
// energy is the same as in the previous call.
double sgttot(int ij, double pla, double eke, double elke, int mmat, double sfrhio, double sfrhot,
              bool large0, bool lenold);
// Its inelastic, elastic, bremsstrahlung and pair-production parts (1/(g/cm2)).
double sgtinl(int ij, double eke, double elke, int mmat, bool lenold);
double sgtels(int ij, double eke, double elke, int mmat, bool lenold);
double sgtbre(int ij, double eke, double elke, int mmat, bool lenold);
double sgtpai(int ij, double eke, double elke, int mmat, bool lenold);

} // namespace voran
