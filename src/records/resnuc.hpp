// The residual nucleus of the last interaction, with the charge balance of the event and the
// light fragments counted by the evaporation and pre-equilibrium stages.
#pragma once
namespace voran {
struct Resnuc {
  double ekres = 0;                       // kinetic energy, GeV
  double pxres = 0, pyres = 0, pzres = 0; // momentum, GeV/c
  double ptres = 0;                       // modulus of the momentum, GeV/c
  double amnres = 0;                      // nuclear mass, GeV
  double ammres = 0;                      // atomic mass, GeV
  int ibres = 0;                          // mass number (0: no residual)
  int icres = 0;                          // atomic number
  int ismres = 0;                         // isomeric state
  int ihyres = 0;                         // bound hyperons
  int ichbln = 0;                         // charge balance of the event (in minus out)
  int ibtar = 0;                          // mass number of the target nucleus
  int ichtar = 0;                         // atomic number of the target nucleus
  double amntar = 0;                      // nuclear mass of the target, GeV
  // Light fragments emitted by the evaporation (iev..) and pre-equilibrium (ipr..) stages.
  int ievdeu = 0, ievtri = 0, iev3he = 0, iev4he = 0;
  int iprdeu = 0, iprtri = 0, ipr3he = 0, ipr4he = 0;
  int ievpro = 0;      // evaporated protons
  bool lrnfss = false; // the interaction ended in fission
};
inline Resnuc resnuc;
} // namespace voran
