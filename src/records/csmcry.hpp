// The geophysical set-up of the cosmic-ray and solar-particle source: geomagnetic scoring and
// sampling windows, Earth radius, atmospheric shell surfaces, spectrum tables and the last
// primary (csmcry); the magnetic-field option, dipole and number of shells (atnucm) and the
// date part of the spectrum and shell file names (atnuch).
#pragma once
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

namespace csmlim {
inline constexpr int mxatsh = 201; // shell surfaces held
inline constexpr int mxpnsk = 100; // points of an ion spectrum table
inline constexpr int mxnucl = 79;  // points of an all-nucleon spectrum table
inline constexpr int mxzion = 28;  // elements of the ion tables (Z = 1 to 28)
} // namespace csmlim

struct Csmcry {
  double almgmg = 0, phmgmg = 0; // geomagnetic latitude, longitude of the scoring window centre
  double doscrn = 0;             // solid angle of the scoring window (sr)
  double alpscr = 0;             // half-width in latitude of the scoring window
  double dphscr = 0;             // full width in longitude of the scoring window
  double besmpl = 0;             // read from the shell file; no other use
  double dosmpl = 0;             // solid angle of the sampling window (sr)
  double tmnsmp = 0, tmxsmp = 0; // smallest, largest colatitude of the sampling window
  double pmnsmp = 0, pmxsmp = 0; // smallest, largest longitude of the sampling window
  double pearth = 0;             // Stormer rigidity of a unit charge at the Earth's radius (GV)
  double rplant = 637814000;     // radius of the Earth (cm)
  double rplnts = 0;             // a second copy of the default Earth radius
  double ratmsp = 0;             // radius of the outermost atmospheric shell, 1e30 without shells
  double rmnctf = 0, rmxctf = 0; // not used
  double crbnnr = 1;             // normalisation factor for track-length and dose binnings
  rt::FArray<double, rt::Dim{1, csmlim::mxatsh}> srscrn{}; // scoring surface of each shell
  double gammae = 0;                                       // real spectral index
  double spnorm = 0;                                       // spectrum normalisation
  double csthpr = 0;                                       // 1 in the isotropic power-law mode
  rt::FArray<double, rt::Dim{1, csmlim::mxnucl}> aflux{}, xflux{}, fflux{}, rflux{};
  rt::FArray<double, rt::Dim{1, csmlim::mxpnsk}, rt::Dim{1, csmlim::mxzion}> flpins{};
  rt::FArray<double, rt::Dim{1, csmlim::mxzion}> fpinst{}; // integral flux of each element
  double xcrcrr = 0, ycrcrr = 0, zcrcrr = 0;               // position of the last primary
  double txcrcr = 0, tycrcr = 0, tzcrcr = 0;               // its direction cosines
  double pcrcrr = 0;                                       // its momentum
  double thenpd = 11.8, phinpd = 291.0; // geomagnetic north pole (degrees); not used
  double rdipld = 43300000;             // eccentric-dipole distance from the centre; not used
  double thedpl = 74.7, phidpl = 151.1; // eccentric-dipole displacement (degrees); not used
  int iacrcr = 0, izcrcr = 0;           // mass and atomic number of the last primary
  int izpins = 0;                       // element in use by the ion flux functions
  int nepins = 0;                       // points of the ion spectrum tables
  int iflxfl = 0;                       // flux mode of the source
  bool lgmgco = false;                  // the geomagnetic cut-off is applied
  bool lmbckt = false, lcfcrc = false;  // not used
  bool lgcrin = false;                  // the set-up has been initialised
  bool lgmfld = false;                  // the magnetic field is the geomagnetic one
  bool lgcrnr = true;                   // normalise the estimators to the cosmic-ray flux
};
inline Csmcry csmcry;

struct Atnucm {
  double bequat = 0;                                    // field at the Earth's equator (T)
  double eardip = 0;                                    // dipole moment (T cm^3)
  double udipol = 0, vdipol = 0, wdipol = 0;            // unit vector of the dipole moment
  double blattd = 0;                                    // latitude of the tilted dipole (radians)
  double xdipol = 0, ydipol = 0, zdipol = 0;            // not used
  rt::FArray<double, rt::Dim{1, 5}> alatdt{}, alondt{}; // not used
  int nnudtc = 0, inudtc = 0;                           // not used
  int imgflg = 0; // field option: 0 centred dipole, 1 reference field, 3 tilted dipole on z
  int iflg3d = 0; // kept for user routines
  int iflosc = 0, iflams = 0; // kept for user routines
  int natmsh = 0;             // atmospheric shells: 51, 101, 201 built in, 10000 unit surfaces
  rt::FArray<bool, rt::Dim{1, 5}> lcfloc{}; // not used
};
inline Atnucm atnucm;

struct Atnuch {
  rt::FixedString<7> fldate; // date part of the shell and spectrum file names; "0000000" none
};
inline Atnuch atnuch;

} // namespace voran
