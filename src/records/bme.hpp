// Shared records of the Boltzmann-master-equation model of low-energy nucleus-nucleus
// collisions: the entrance channel, printout units and mechanism flags, the overlap geometry,
// the reaction cross-section parameters, the excited source with its emission list, and the
// energy-balance state and mean angle of the reaction mechanisms.  GeV unless marked; lengths
// in fm, cross sections in mb, energies per nucleon in MeV.
#pragma once
#include "runtime/array.hpp"

namespace voran {

// Entrance channel.
struct Ionpbm {
  double tlanmu = 0;             // projectile kinetic energy per atomic mass unit
  double aapbme = 0, zzpbme = 0; // projectile A, Z
  double aatbme = 0, zztbme = 0; // target A, Z
  double fmproj = 0, fmtarg = 0; // nuclear masses
  double r0proj = 0, r0targ = 0; // reduced radii (fm)
  double elabpn = 0;             // laboratory kinetic energy per nucleon (MeV)
  double betala = 0;             // projectile velocity (c)
  int iapbme = 0, izpbme = 0;    // projectile A, Z (integers)
  int iatbme = 0, iztbme = 0;    // target A, Z
  int ialigh = 0, izligh = 0;    // lighter partner (by nuclear mass)
  int iaheav = 0, izheav = 0;    // heavier partner
  bool linvpt = false;           // the projectile is the heavier partner
};
inline Ionpbm ionpbm;

// Printout units and mechanism flags.
struct Outmer {
  int lunbme = 0;      // unit of the event printout
  int luncfe = 0;      // unit of the pre-equilibrium printout
  bool lprbme = false; // printout on
  bool lcfhap = false; // complete fusion
  bool l3body = false; // three-body scattering
  bool linesc = false; // inelastic scattering
  bool ltrans = false; // transfer
  bool l3bifu = false; // three-body incomplete fusion
};
inline Outmer outmer;

// Nuclear geometry, impact parameter and the work members of the overlap integrals.
struct Denove {
  double gerpro = 0, gertar = 0; // sphere radii of the overlap geometry
  double hdrpro = 0, hdrtar = 0; // half-density radii
  double sstpro = 0, ssttar = 0; // surface thicknesses
  double rho0pr = 0, rho0tg = 0; // central densities (fm^-3)
  double bimpar = 0;             // impact parameter
  double adiffu = 0, hdrhdr = 0; // diffuseness and half-density radius of the integrand
  double yyyyyy = 0, bbibbi = 0; // shell radius and cutting plane of the integrand
  double daproj = 0, datarg = 0; // nucleons in the overlap (-1 no overlap; 1000 wholly inside)
  int ibigge = 0;                // 0 none, 1 projectile, 2 target is the bigger sphere
  bool lilcon = false;           // inner angular integral from -1
};
inline Denove denove;

// Reaction cross-section parameters.
struct Kawixs {
  double apnapn = 0, atnatn = 0; // Gaussian range parameters (fm^2)
  double chichi = 0;             // opacity at zero impact parameter
  double arparp = 0, artart = 0; // Coulomb radii (fm)
  double zprztg = 0;             // product of the charges
  double ecmecm = 0;             // c.m. kinetic energy (MeV)
  double cofucs = 0;             // complete-fusion cross section (mb)
};
inline Kawixs kawixs;

inline constexpr int ndimti = 1500; // emission steps of one pre-equilibrium sequence

// The excited source and its pre-equilibrium emissions; momenta in sqrt(u MeV) where marked.
struct Predee {
  rt::FArray<double, rt::Dim{1, ndimti}, rt::Dim{1, 2}> fmemcm{}; // |p|, polar angle (emitter)
  rt::FArray<double, rt::Dim{1, ndimti}, rt::Dim{1, 3}> fmelab{}; // lab momentum
  double pxtot0 = 0, pytot0 = 0, pztot0 = 0;    // lab momentum of the source's system
  double eetot0 = 0;                            // its lab energy
  double eexccn = 0;                            // excitation of the source
  double thlacn = 0, phlacn = 0;                // lab direction of the source
  double ajs0ms = 0;                            // angular momentum of a middle source (-1 none)
  double dmulti = 0, rmulti = 0;                // multiplicity step and last step
  double pxresl = 0, pyresl = 0, pzresl = 0;    // momentum of the remaining source
  double ajsajs = 0;                            // its angular momentum
  rt::FArray<int, rt::Dim{1, ndimti}> memopt{}; // particle-table index emitted per step
  int mseqcn = 0;                               // 0 complete fusion, 1 middle source
};
inline Predee predee;

// The nuclear radius and density table of 41 nuclei.
struct Nufede {
  static constexpr int n = 41;
  rt::FArray<double, rt::Dim{1, n}> r0abme{}, ratbme{}, rh0bme{}, tttbme{};
  rt::FArray<int, rt::Dim{1, n}> iaabme{};
  Nufede();
};
inline Nufede nufede;

// The particle table of the pre-equilibrium stage (table index i: 1 t, 2 3He, 3 alpha, 4 d,
// 5 p, 6 n).
struct Prepar {
  rt::FArray<double, rt::Dim{1, 50}> roxins{}, roxlis{}, cxinsi{}, axcbar{}, bxcbar{}, exmaej{};
  double aneuis = 0.073667, bneuis = 0.5162867;
  double clambd = 0;
  double routam = 1.3;
  double seneut = 0, seprot = 0, sedeut = 0, setrit = 0, sehel3 = 0, sealph = 0;
  rt::FArray<int, rt::Dim{1, 50}, rt::Dim{1, 2}> nzpart{};
  rt::FArray<int, rt::Dim{1, 50}> iapart{};
  rt::FArray<int, rt::Dim{1, 2}> innucl{}, nenucl{};
  int inalpe = 0;
  int nppart = 6;
  int iopzam = 1;
  int isigin = 0;
  Prepar();
};
inline Prepar prepar;

struct Prpach {
  const char* ppartn[51] = {"",      "  t  ", " he3 ", "alpha",
                            "  d  ", "  p  ", "  n  "}; // printed names, 1-based
};
inline Prpach prpach;

// The energy-conservation problem of two or three fragments in the c.m. frame.
struct Excsha {
  double etotcm = 0;
  double p2firs = 0, p2seco = 0, p2thir = 0;
  double fmfirs = 0, fmseco = 0, fmthir = 0;
  double eesha1 = 0, eesha2 = 0;
  int iicase = 0; // 1 pl,tl,ms; 2 two fragments; 3 pf,sn,un
};
inline Excsha excsha;

struct Mecman {
  double themea = 0; // prescribed mean emission angle (rad)
};
inline Mecman mecman;

// Generic parameterisation of the pre-equilibrium multiplicities at five energies.
struct Mulpro {
  double enpenp[5] = {12, 30, 50, 70, 100};
  double aaaatm[5] = {0.935408, 1.5665981, 1.81737, 1.74025, 1.183097};
  double bbbbtm[5] = {0.3426342, 0.724205, 1.03592, 1.2811, 1.55108};
  double cccctm[5] = {-0.008615, -0.013714, -0.015859, -0.01561, -0.012296};
  double fnepr0[5] = {-0.0313383, 0.0469184, 0.0971286, 0.127462, 0.148513};
  double propr0[5] = {0.0329307, 0.0862013, 0.121249, 0.142302, 0.155918};
  double deupr0[5] = {0.0672757, 0.0902489, 0.100686, 0.106261, 0.110638};
  double tripr0[5] = {-0.156145, -0.173628, -0.159705, -0.143606, -0.122751};
  double he3pr0[5] = {-0.017592, -0.0169989, -0.0153008, -0.0157738, -0.0176587};
  double alppr0[5] = {-0.0878755, -0.0429598, -0.0103287, 0.0107964, 0.0356549};
  double fnepr1[5] = {1.68115, 1.28309, 1.08817, 0.981644, 0.898693};
  double propr1[5] = {0.133265, 0.0994225, 0.0837574, 0.0749486, 0.0675312};
  double deupr1[5] = {6.48501e-5, 5.75437e-5, 4.94672e-5, 4.44278e-5, 4.07244e-5};
  double tripr1[5] = {0.127331, 0.149521, 0.144397, 0.136406, 0.127079};
  double he3pr1[5] = {0.0317367, 0.0417219, 0.0450361, 0.0486457, 0.0551098};
  double alppr1[5] = {6.32664, 5.00211, 3.40172, 2.25419, 1.08176};
};
inline Mulpro mulpro;

// Angular distributions and spectrum parameters of the current emission.
struct Anensa {
  double asympa[18] = {0,        0,        0.0666667, 0.0857143, 0.111111, 0.142857,
                       0.2,      0.2,      0.2,       0.230769,  0.255814, 0.333333,
                       0.333333, 0.384615, 0.454545,  0.538462,  0.555556, 0.849765};
  rt::FArray<double, rt::Dim{1, 89}> fthfth{};
  double p0p0p0 = 0, p2p2p2 = 0;
  double thrmax = 0;
  int isyste = 0;
  bool lsysid = false;
};
inline Anensa anensa;

struct Aesach {
  const char* system[18] = {"OO", "CC",  "NO",   "FO",  "NeO", "CO",  "MgO", "B8C", "Li8C",
                            "BO", "AlO", "Li8O", "B8O", "AlC", "LiO", "CCa", "OFe", "OAu"};
};
inline Aesach aesach;

struct Aesch2 {
  char chosys[12] = "           "; // chosen system name, blank-padded
  char partty[4] = "   ";          // particle word of the current call
};
inline Aesch2 aesch2;

} // namespace voran
