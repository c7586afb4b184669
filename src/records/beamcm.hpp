// The beam and the choice of the source of primaries (beamcm), and the heavy-ion projectile of
// the beam (ioiocm).  Both keep their static initial values until a card changes them.
#pragma once
#include "records/dimpar.hpp"
#include "runtime/array.hpp"

namespace voran {

struct Beamcm {
  double pbeam = 200.0; // beam momentum (GeV/c)
  double dpbeam = 0;    // momentum spread: full width, or FWHM when ldpgss
  double pbmmax = 0;    // largest primary momentum expected in the run (GeV/c)
  double divbm = 0;     // divergence (rad): full aperture, or FWHM when ldvgss; > 2 pi isotropic
  double xspot = 0, yspot = 0;                // spot size (cm); outer and inner radius with lbeamc
  double xbeam = 0, ybeam = 0, zbeam = 0;     // starting point (cm)
  double ubeam = 0, vbeam = 0, wbeam = 1;     // direction cosines
  double ubmpol = -2, vbmpol = 0, wbmpol = 0; // polarisation direction; |ubmpol| >= 1 none
  double polfra = 1;                          // polarised fraction
  double beawei = 1;                          // statistical weight of each primary
  rt::FArray<double, rt::Dim{1, 3}, rt::Dim{1, 3}> bmaxis = [] {
    rt::FArray<double, rt::Dim{1, 3}, rt::Dim{1, 3}> a{};
    for (int i = 1; i <= 3; ++i) a(i, i) = 1.0;
    return a;
  }();                                // beam frame: column i is axis i in geometry coordinates
  double rflood = 0.5641895835477563; // radius of the flood sphere: 1 cm2 cross-section
  double rvlmin = 0, rvlmax = 1;      // inner and outer radius of a volume source
  double dxvlmn = 0, dxvlmx = 1;      // inner and outer extent along x of a box source
  double dyvlmn = 0, dyvlmx = 1;      // the same along y
  double dzvlmn = 0, dzvlmx = 1;      // the same along z (cylinder heights too)
  int ijbeam = 1;                     // particle code of the beam; -2 heavy ion or isotope
  int ijhion = 6012;                  // heavy-ion identifier
  int nucdbm = 3333;                  // neutrino interaction channels, one decimal digit each
  int isourc = 0;                     // 0 user source, 1 colliding beams, 2 cosmic rays
  bool ldpgss = false, ldvgss = false, ldxgss = false, ldygss = false; // Gaussian shapes
  bool lbeamc = false;                                                 // flat annular spot
  bool lpperp = false; // polarisation perpendicular to the direction
  bool lpfrac = false; // unpolarised share polarised at a right angle instead
  bool lbaxis = false; // the beam frame bmaxis is in force
  bool lflood = false, lvlcar = false, lvlcyl = false, lvlsph = false; // flood, volume sources
  bool lsourc = false; // a SOURCE or SPECSOUR card selects the source
  bool lrdbea = false; // radioactive isotope beam at rest
  bool lnufin = true;  // neutrino primaries are forced to interact
};
inline Beamcm beamcm;

struct Ioiocm {
  double eknion = 0;    // kinetic energy per nucleon of the heavy-ion beam
  double etnion = 0;    // total energy per nucleon
  double plnion = 0;    // momentum per nucleon
  double eexion = 0;    // excitation energy of the projectile
  double t12ion = 1e38; // half-life of the projectile (s)
  rt::FArray<int, rt::Dim{1, dimpar::mxxmdf}> matprj{}; // materials that must hold the projectile
  int nmatpr = 0;                                       // entries of matprj in use
  int iproa = 12, iproz = 6, iprom = 0; // mass number, atomic number, isomer of the beam ion
  bool lhipro = false;                  // a HI-PROPE card gave the ion (else 12-C is run)
};
inline Ioiocm ioiocm;

} // namespace voran
