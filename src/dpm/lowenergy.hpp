// The low-energy hadron-nucleon resonance model of the dual-parton-model generator: lookups
// into its reaction tables (records/hn_tables.hpp), its hadron masses, and the kinematic
// helpers of its events and of resonance decays.  Directions are triples (cod, cof, sif): the
// polar cosine and the cosine and sine of the azimuth.
#pragma once

namespace voran {

// Restores the model's records to their fixed data and dt_dhadde to its first call (tests).
void dt_dhadde_reset();

// ---- Reaction-table lookups -----------------------------------------------------------------
// Energy point of reaction ire for laboratory momentum pl, or c.m. energy -pl when pl < 0.
int idt_iefund(double pl, int ire);
// Inelastic cross section si (mb) of reaction ire for projectile n of momentum plab on target
// itar at rest, with its energy point ie, masses amt, amn and c.m. energy ecm.
void dt_dsigin(int ire, double plab, int n, int& ie, double& amt, double& amn, double& ecm,
               double& si, int itar);
// C.m. energies of the energy points and thresholds of the single-state channels of the
// reaction of projectile n on target itta (1 proton, 8 neutron).
void dt_dcalum(int n, int itta);
// Mass of hadron it of the model; sampled over the width for a resonance (it > 23).
double dt_damg(int it);

// Substitute among the model's eleven projectile hadrons for generator particle itgvu (1..210),
// -1 when the model has none.
int idt_mchad(int itgvu);

// ---- Collisions ---------------------------------------------------------------------------
// One collision of projectile idpr (four-momentum and mass ppr) with nucleon idta (pta) in the
// caller's frame; mode 1 inelastic, 2 elastic.  Final state in dtcapa; irej 0 success, 1
// rejected, 2 no interaction.  Masses may be corrected in ppr and pta.
void dt_toskun(int idpr, double* ppr, int idta, double* pta, int mode, int& irej);
void dt_toskun_reset(); // the once-per-run warning may be written again (tests)
// Inelastic and elastic collision of model hadron n on nucleon itta at rest (final state in
// hnfspa); the projectile has momentum plab, energy elab and direction (cx, cy, cz).
void dt_dtosku(int& n, double plab, double elab, double cx, double cy, double cz, int itta);
void dt_elhain(int ip, double pla, double elab, double cx, double cy, double cz, int it, int& irej);
// Cosine of the c.m. angle of pp (kproj 1) or np (8) elastic scattering at kinetic energy ekin.
void dt_tsamcs(int kproj, double ekin, double& cst);

// ---- Kinematics -----------------------------------------------------------------------------
void dt_sttran(double xo, double yo, double zo, double cde, double sde, double sfe, double cfe,
               double& x, double& y, double& z);
void dt_dtrafo(double gam, double bgam, double cx, double cy, double cz, double& cod, double cof,
               double sif, double p, double ecm, double& pl, double& cxl, double& cyl, double& czl,
               double& el);
void dt_dtwopd(double umo, double& ecm1, double& ecm2, double& pcm1, double& pcm2, double& cod1,
               double& cof1, double& sif1, double& cod2, double& cof2, double& sif2, double am1,
               double am2);
void dt_dtwopa(double& e1, double& e2, double& p1, double& p2, double& cod1, double& cod2,
               double& cof1, double& cof2, double& sif1, double& sif2, int it1, int it2,
               double umoo, double ecm, double p, int n, double am1, double am2);
void dt_dtchoi(double& t, double p, double pp, double e, double ee, int i, int ii, int n,
               double am1, double am2);
void dt_dthrep(double umo, double& ecm1, double& ecm2, double& ecm3, double& pcm1, double& pcm2,
               double& pcm3, double& cod1, double& cof1, double& sif1, double& cod2, double& cof2,
               double& sif2, double& cod3, double& cof3, double& sif3, double am1, double am2,
               double am3);

} // namespace voran
