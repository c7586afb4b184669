// Per-medium electron, positron and photon tables of the electromagnetic shower: the energy
// grids (grid index = e1 * ln E + e0) and the pointers to the tables in the storage pool (0: not
// allocated), together with the multiple-scattering switches of the media.
#pragma once
#include "records/dimpar.hpp"
#include "runtime/array.hpp"

namespace voran {

struct Eleinp {
  static constexpr rt::Dim med{1, dimpar::mxxmde};
  rt::FArray<double, med> eke0{}, eke1{}; // e+/e- grid in the kinetic energy
  rt::FArray<double, med> ekrat{};        // ratio of consecutive grid energies
  // Grid intervals (electron, positron) within which the stopping power changes by < 15 %.
  rt::FArray<int, rt::Dim{1, 2}, med> nldedx{};
  // Pool pointers: restricted stopping power, non-ionising and related losses, maximum step,
  // total cross section, bremsstrahlung, Moller/Bhabha, impact ionisation, elastic scattering
  // (electron / positron) and annihilation.
  rt::FArray<int, med> ieddxt{}, ipddxt{}, iednxt{}, ipdnxt{}, iedpxt{}, ipdpxt{}, iedrxt{},
      ipdrxt{}, itxset{}, itxspt{}, iesigt{}, ipsigt{}, iebrst{}, ipbrst{}, ieinst{}, ipinst{},
      ieimpt{}, ipimpt{}, ielast{}, iplast{}, ipannt{};
  // Moliere constants of electrons and positrons (energies in shower units).
  rt::FArray<double, med> blcce{};  // screening constant per cm at beta -> 1, times (1 + blccre)
  rt::FArray<double, med> blccre{}; // fitted velocity coefficient of blcce
  rt::FArray<double, med> xcce{};   // constant of the characteristic angle
  rt::FArray<double, med> tfwyd0{}; // path length at which B reaches 4.5
  rt::FArray<double, med> xr0wyd{}; // xcce sqrt(4.5 tfwyd0)
};
inline Eleinp eleinp;

struct Phoinp {
  static constexpr rt::Dim med{1, dimpar::mxxmde};
  rt::FArray<double, med> ge0{}, ge1{}; // photon grid in the energy
  rt::FArray<int, med> ngr{};
  // Pool pointers: total, Compton, pair in the nuclear and in the electron field,
  // photoelectric, Rayleigh and muon-pair production.
  rt::FArray<int, med> igsigt{}, igcmpt{}, igprnt{}, igpret{}, igphet{}, igrayt{}, igprmt{};
};
inline Phoinp phoinp;

struct Mults {
  static constexpr rt::Dim med{1, dimpar::mxxmde};
  rt::FArray<double, med> ztldem{};          // effective Z of the spin-relativistic correction
  rt::FArray<double, med> alztle{};          // pi alpha Z~
  rt::FArray<double, med> alzt2e{};          // its square as it enters the discriminant
  rt::FArray<double, med> fudwyd{};          // atomic-electron share of the Moliere screening
  rt::FArray<double, med> ae1o3e{};          // cube root of the largest significant atomic weight
  rt::FArray<bool, med> lsrcre{};            // spin-relativistic correction on
  rt::FArray<bool, med> lnscre{};            // nuclear finite-size correction on
  rt::FArray<bool, rt::Dim{-1, 1}> lmlrge{}; // one option per particle charge
};
inline Mults mults;

// Step state of the current shower particle.
struct Wydaux {
  double eke = 0;                // kinetic energy at the start of the step, MeV
  double elke = 0;               // its logarithm (photons: ln of the energy in GeV)
  double beta2 = 0;              // velocity squared used by the scattering of the step
  double srhemi = 1, srhemo = 1; // density factors of the region: ionisation, everything else
  double tstep = 0;              // distance to the next discrete interaction, cm
  double tustep = 0;             // true (curved) length of the step, cm
  double ustep = 0;              // straight step asked of the geometry; out the one allowed, cm
};
inline Wydaux wydaux;

// Tracking state of the current shower particle: what the geometry step was handed and found.
struct Wydtrn {
  double xwydld = 0, ywydld = 0, zwydld = 0; // position handed to the geometry (field: end point)
  double uwydld = 0, vwydld = 0, wwydld = 0; // direction handed to the geometry (field: end one)
  double dedxem = 0;                         // stopping power of the step, MeV/cm
  double demelf = 0;                         // energy change in an electric field, MeV
  double edep = 0;     // energy deposited by the step or the interaction, shower units
  double rndrfl = 0;   // random number of the charge scoring at a boundary
  bool lemagn = false; // the step was tracked in a magnetic or electric field
  bool lrflbx = false; // reflected at a boundary
  int irold = 0;       // region at the start of the step
  int irnew = 0;       // region beyond the step
  int idisc = 0;       // > 0 lost in the geometry; < 0 the step enters the black hole
  int intrck = 0;      // surface indicator of the geometry, kept between steps of a particle
};
inline Wydtrn wydtrn;

// Composition of the shower media: components ic0wyd(m)+1 .. ic0wyd(m)+iclwyd(m) of medium m.
struct Wydcmp {
  static constexpr rt::Dim cmp{1, dimpar::icomax};
  static constexpr rt::Dim med{1, dimpar::mxxmde};
  rt::FArray<double, cmp> aocmbe{}; // atomic density, 1e24 atoms per cm3
  rt::FArray<double, cmp> zetwyd{}; // atomic number
  rt::FArray<int, cmp> mwydmt{};    // material of the element
  rt::FArray<double, cmp> eocmbe{}; // electron density
  rt::FArray<double, cmp> atwwyd{}; // atomic weight
  rt::FArray<double, cmp> pzwyd{};  // atom fraction
  rt::FArray<double, cmp> rhozef{}; // partial density, g/cm3
  rt::FArray<double, cmp> cnea13{}; // cube root of the atomic weight
  rt::FArray<double, cmp> sumzme{}; // cumulative share of Z (Z + fudwyd) for sampling the atom
  rt::FArray<int, med> ic0wyd{}, iclwyd{};
  rt::FArray<double, med> zsqwyd{}; // sum of atom fraction times Z^2
  // Shells of the energy-loss oscillator model: entries jc0wyd(m)+1 .. jc0wyd(m)+jchwyd(m) of
  // medium m, the last being the medium-wide outer level; energies in shower units.
  static constexpr rt::Dim shell{1, dimpar::ichmax};
  rt::FArray<double, shell> ehowyd{}; // edge or mean excitation energy of the entry
  rt::FArray<double, shell> elnhem{}; // its logarithm
  rt::FArray<double, shell> foswyd{}; // oscillator-strength share
  rt::FArray<double, shell> eliwyd{}; // level parameter of the density term
  rt::FArray<double, shell> zhowyd{}; // Z of a K-shell entry, -1 for the outer level
  rt::FArray<double, shell> ahowyd{}; // atomic weight of a K-shell entry, -1 for the outer level
  rt::FArray<double, med> pliwyd{};   // plasma energy of the medium
  rt::FArray<int, med> jc0wyd{}, jchwyd{};
};
inline Wydcmp wydcmp;

// The medium under tabulation.
struct Cmpwyd {
  int mdpmf = 0;
  int mipmf = 0;                       // medium whose density scales the collision loss
  bool lpwyd = false;                  // pre-computed shower data file in use (never)
  bool lpmffe = false, lpmffg = false; // pre-computed electron / photon tables (never)
  bool lmigd1 = false, lmigd2 = false; // dielectric and LPM suppression of bremsstrahlung
  bool lmigdp = false;                 // LPM suppression of pair production
  bool lposit = false;                 // the particle under tabulation is a positron
  int nelpmf = 0;                      // components of the medium under tabulation
  double fdpwyd = 0;                   // its fudwyd
  rt::FArray<double, rt::Dim{1, dimpar::nelemx}> zpwyd{}, pzpwyd{}, rhzpmf{}, wapwyd{};
  // Bremsstrahlung data file chosen at START: lbrslf the evaluated (rather than the analytic)
  // electron tables, lpored the positron tables of their own (rather than the electron ones).
  bool lbrslf = false, lpored = false;
};
inline Cmpwyd cmpwyd;

// Photon cross sections per element Z = 1..100 for four reactions (pn pair production in the
// nuclear field, pe in the electron field, ch coherent, ph photoelectric): pool bases of the
// energies (1, Z) and cross sections (2, Z), point and range counts, law codes and range ends.
struct Pmftmp {
  static constexpr rt::Dim elm{1, 100};
  using Base = rt::FArray<int, rt::Dim{1, 2}, elm>;
  using Count = rt::FArray<int, elm>;
  using Ranges = rt::FArray<int, rt::Dim{1, 7}, elm>;
  Base kgpntm{}, kgpetm{}, kgchtm{}, kgphtm{};
  Count ngpntm{}, ngpetm{}, ngchtm{}, ngphtm{};
  Count mgpntm{}, mgpetm{}, mgchtm{}, mgphtm{};
  Ranges igpntm{}, igpetm{}, igchtm{}, igphtm{};
  Ranges jgpntm{}, jgpetm{}, jgchtm{}, jgphtm{};
};
inline Pmftmp pmftmp;

// Bremsstrahlung sampling tables of the media: energy ladders, the reduced photon-energy grid,
// triangular index sums and the pool ranges of cross sections, bin exponents and dsigma/dk.
struct Wydbrm {
  static constexpr rt::Dim med{1, dimpar::mxxmde};
  rt::FArray<double, med> thbrem{}, althbr{}, ebrm0{}, albrm0{}, ebrmrt{}, abrmrt{};
  rt::FArray<double, rt::Dim{0, 160}> aktild{}, alktld{};
  rt::FArray<int, rt::Dim{0, 161}> indsum{};
  rt::FArray<int, rt::Dim{0, 160}> jndsum{};
  rt::FArray<int, rt::Dim{1, 2}, med> ind0br{}, ind1br{}, lnd0br{}, lnd1br{}, jnd0br{}, jnd1br{};
  rt::FArray<bool, med> lnwbrm{};
};
inline Wydbrm wydbrm;

// Extrapolation below the first node of a shower table allowed (set around a lookup).
struct Wydspc {
  bool lblthr = false;
};
inline Wydspc wydspc;

} // namespace voran
