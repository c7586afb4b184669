#include "source/gcrspe.hpp"

#include <cmath>
#include <string>

#include "numerics/flabrt.hpp"
#include "records/beamcm.hpp"
#include "records/iounit.hpp"
#include "records/sourcm.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "source/cosmic_setup.hpp"
#include "source/cosmic_spectra.hpp"

namespace voran {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTiny = 5e-16;
using iounit::lunout;

float sp(double v) { return static_cast<float>(v); }

[[noreturn]] void field_fault(std::string_view what) {
  flabrt("GCRSPE", std::string("SPECSOUR ") + std::string(what));
}

// The common parameters of the source card: emission radius, energy limits, biasing index and
// transition energy, cut-off.
void common_parameters() {
  const auto& w = sourcm.whasou;
  crsour.eprmin = w(3);
  crsour.eprmax = w(4);
  crsour.gammas = w(5);
  crsour.eknsam = w(6);
  csmcry.lgmgco = rt::nint(w(7)) > 0;
  crsour.pcover = rt::nint(w(7)) == 2 ? w(8) : -1;
  if (!(crsour.eprmin > 0)) field_fault("WHAT(3): NON-POSITIVE MINIMUM ENERGY");
  if (!(crsour.eprmax >= crsour.eprmin)) field_fault("WHAT(4): MAXIMUM BELOW MINIMUM ENERGY");
}

// The biasing spectrum: a power law E^-gammas from eprmin to eknsam and 1/E from there to
// eprmax, continuous at eknsam.
void biasing_spectrum() {
  Crsour& s = crsour;
  const double gs = s.gammas, emin = s.eprmin, emax = s.eprmax, et = s.eknsam;
  if (!(emax > emin)) field_fault("WHAT(4): MAXIMUM ENERGY NOT ABOVE THE MINIMUM");
  if (gs < kTiny || std::abs(gs - 1) < kTiny || et <= emin) {
    s.eknsam = emin;
    s.asint1 = 0;
    s.asint2 = 1;
    s.aleskn = std::log(emin);
    s.almxmn = std::log(emax / emin);
    s.bsnorm = 1 / s.almxmn;
  } else if (et >= emax) {
    s.eknsam = emax;
    s.asint1 = 1;
    s.asint2 = 0;
    s.aprsmn = std::pow(emin, 1 - gs);
    s.asnorm = (gs - 1) / (std::pow(emin, 1 - gs) - std::pow(emax, 1 - gs));
  } else {
    const double p = (std::pow(emin, 1 - gs) - std::pow(et, 1 - gs)) / (gs - 1);
    s.aprsmn = std::pow(emin, 1 - gs);
    s.aleskn = std::log(et);
    s.almxmn = std::log(emax / et);
    const double ett = std::pow(et, 1 - gs);
    s.asnorm = 1 / (p + s.almxmn * ett);
    s.asint1 = p * s.asnorm;
    s.asint2 = s.almxmn * ett * s.asnorm;
    s.bsnorm = s.asnorm * ett;
  }
}

void energy_lines(std::string_view spnorm_tail) {
  rt::write_l(lunout, " *** Samp. transition energy:", sp(crsour.eknsam));
  rt::write_l(lunout, " *** Samp. spectral index:", sp(crsour.gammas));
  rt::write_l(lunout, " *** Real  spectral index:", sp(csmcry.gammae));
  rt::write_l(lunout, " *** Minimum energy:", sp(crsour.eprmin), " GeV ***");
  rt::write_l(lunout, " *** Maximum energy:", sp(crsour.eprmax), " GeV ***");
  if (spnorm_tail.empty())
    rt::write_l(lunout, " *** Spnorm:", sp(csmcry.spnorm));
  else
    rt::write_l(lunout, " *** Spnorm:", sp(csmcry.spnorm), spnorm_tail);
}

void flux_lines(bool height) {
  if (height)
    rt::write_l(lunout, " *** Emission height:", sp(crsour.rademi), " cm ***");
  else
    rt::write_l(lunout, " *** Emission radius:", sp(crsour.rademi), " cm ***");
  rt::write_l(lunout, " *** Flux:", sp(crsour.fluxpr), " Part/pr/cmq ***");
}

// Particles per primary per cm2 at the centre of a sphere of radius rademi.
void sphere_flux() {
  if (!(crsour.rademi > 0)) field_fault("WHAT(2): NON-POSITIVE EMISSION RADIUS");
  crsour.fluxpr = 4 / (csmcry.dosmpl * crsour.rademi * crsour.rademi);
  if (crsour.leshdw) crsour.fluxpr *= 0.5;
}

void normalise_or_unit() {
  if (csmcry.lgcrnr)
    gcr_normalise_estimators();
  else
    csmcry.crbnnr = 1;
}

void mode_power_law() {
  csmcry.gammae = sourcm.whasou(1);
  crsour.rademi = sourcm.whasou(2);
  common_parameters();
  if (std::abs(csmcry.gammae - 1) < kTiny) field_fault("WHAT(1): REAL SPECTRAL INDEX 1");
  csmcry.crbnnr = 1;
  csmcry.csthpr = 1;
  biasing_spectrum();
  const double g = csmcry.gammae;
  csmcry.spnorm = (std::pow(crsour.eprmin, 1 - g) - std::pow(crsour.eprmax, 1 - g)) / (g - 1);
  energy_lines("");
  beamcm.beawei = 1;
  csmcry.spnorm = 1 / csmcry.spnorm;
  sphere_flux();
  flux_lines(false);
  if (csmcry.lgcrnr) gcr_normalise_estimators();
  crsour.ktprnt = 100;
}

void mode_all_nucleon() {
  const double w2 = sourcm.whasou(2);
  crsour.rademi = std::abs(w2);
  crsour.lgeofl = w2 < -kTiny;
  crsour.leshdw = crsour.rademi >= 100000.00000000012;
  crsour.islact = rt::nint(sourcm.whasou(1));
  if (crsour.islact < 1 || crsour.islact > 3) crsour.islact = 1;
  common_parameters();
  if (!(crsour.eprmax > crsour.eprmin))
    field_fault("WHAT(4): MAXIMUM ENERGY NOT ABOVE THE MINIMUM");
  allnucleon_tables(crsour.islact, crsour.eprmin, crsour.eprmax);
  biasing_spectrum();
  rt::write_l(lunout, " *** Agrawal-Stanev-Gaisser-Lipari flux ***");
  energy_lines(" nuc/sr/cm^2/s");
  crsour.fluxst = (crsour.leshdw ? 2 : 4) * kPi * csmcry.spnorm;
  rt::write_l(lunout, " *** Fluxst:", sp(crsour.fluxst), " nuc/cm^2/s");
  csmcry.spnorm = 1 / csmcry.spnorm;
  spectrum_checks(CosmicRange{.eprmin = crsour.eprmin, .eprmax = crsour.eprmax});
  constexpr const char* column[3] = {" *** Average flux ***", " *** Maximum flux ***",
                                     " *** Minimum flux ***"};
  rt::write_l(lunout, column[crsour.islact - 1]);
  beamcm.beawei = 1;
  if (crsour.lgeofl) {
    crsour.fluxpr = 2;
    flux_lines(true);
  } else {
    sphere_flux();
    flux_lines(false);
  }
  normalise_or_unit();
  crsour.ktprnt = 100;
}

void mode_ions(int mode) {
  const int n = rt::nint(sourcm.whasou(1));
  if (n <= 99) {
    crsour.izmin = 1;
    crsour.izmax = std::min(n, 28);
  } else {
    crsour.izmax = std::min(n - 100 * (n / 100), 28);
    crsour.izmin = (n - crsour.izmax) / 100;
  }
  rt::write_l(iounit::lunstd, " From Z = ", crsour.izmin, " To Z = ", crsour.izmax);
  if (crsour.izmin < 1 || crsour.izmin > crsour.izmax) field_fault("WHAT(1): EMPTY ELEMENT RANGE");
  csmcry.gammae = mode == 3 ? 2.75 : 1.5;
  crsour.rademi = sourcm.whasou(2);
  crsour.leshdw = crsour.rademi >= 100000.00000000012;
  common_parameters();
  crsour.lsingl = std::abs((crsour.eprmax - crsour.eprmin) / crsour.eprmin) < 0.01;
  csmcry.nepins = rt::nint(sourcm.whasou(9));
  if (csmcry.nepins < 1) csmcry.nepins = mode == 3 ? 50 : 81;
  if (crsour.lsingl && mode != 3) flabrt("GCRSPE", "IONF FLUX SINGLE EN. RUN");
  csmcry.spnorm = 0;
  crsour.wzpnst = 0;
  CosmicRange range{.eprmin = crsour.eprmin,
                    .eprmax = crsour.eprmax,
                    .izmin = crsour.izmin,
                    .izmax = crsour.izmax,
                    .lsingl = crsour.lsingl};
  if (mode != 3) solar_tables(mode, range);
  const bool biased = rt::nint(sourcm.whasou(11)) >= 1;
  for (int iz = crsour.izmin; iz <= crsour.izmax; ++iz) {
    if (mode == 3) element_table(iz, range);
    crsour.wzpnsk(iz) = !biased ? csmcry.fpinst(iz) : iz == 1 ? 1.0 : 1.0 / (2 * iz);
    crsour.wzpnst += crsour.wzpnsk(iz);
  }
  crsour.fpnskt = range.fpnskt;
  if (!(range.fpnskt > 0) || !(crsour.wzpnst > 0)) field_fault("WHAT(1): NO FLUX IN THE RANGE");
  crsour.avzion = range.avzion / range.fpnskt;
  for (int iz = crsour.izmin; iz <= crsour.izmax; ++iz) crsour.wzpnsk(iz) /= crsour.wzpnst;
  if (crsour.lsingl) {
    crsour.eknsam = crsour.eprmax;
    rt::write_l(lunout, " *** Fixed Energy option ***");
    rt::write_l(lunout, " *** Sampled energy:", sp(crsour.eknsam));
  } else {
    biasing_spectrum();
    rt::write_l(lunout, mode == 3      ? " *** NASA - O'Neill (Pinsky) flux ***"
                        : mode == 1003 ? " *** SAMPEX - SEP 20-Jan-2005 flux ***"
                                       : " *** SAMPEX - SEP 28-Oct-2003 flux ***");
    energy_lines(" nuc/sr/cm^2/s");
    crsour.fluxst = (crsour.leshdw ? 2 : 4) * kPi * crsour.fpnskt;
    rt::write_l(lunout, " *** Fluxst:", sp(crsour.fluxst), " ions/cm^2/s");
    rt::write_l(lunout,
                crsour.leshdw ? " *** for full earth shadowing ***" : " *** for no shadowing ***");
    rt::write_l(lunout, " *** <Z_ion>:", sp(crsour.avzion), " ***");
    spectrum_checks(range);
  }
  beamcm.beawei = 1;
  sphere_flux();
  if (crsour.lsingl) crsour.fluxst = crsour.fluxpr;
  flux_lines(false);
  normalise_or_unit();
  crsour.ktprnt = 4000;
}

// Window printout and checks, and the cut-off constant.
void common_end() {
  Csmcry& c = csmcry;
  const char* deg = " (deg) ***";
  rt::write(lunout, "(A,1P,G14.6,A)", " *** Geomagnetic latitude :", sp(c.almgmg), deg);
  rt::write(lunout, "(A,1P,G14.6,A)", " *** Scoring range     +/-:", sp(c.alpscr), deg);
  rt::write(lunout, "(A,1P,G14.6,A)", " *** Geomagnetic longitude:", sp(c.phmgmg), deg);
  rt::write(lunout, "(A,1P,G14.6,A)", " *** Scoring range     +/-:", sp(c.dphscr / 2), deg);
  rt::write(lunout, "(A,1P,2G14.6,A)", " *** Sampling latitude +/-:", sp(90 - c.tmnsmp),
            sp(90 - c.tmxsmp), deg);
  rt::write(lunout, "(A,1P,2G14.6,A)", " *** Sampling longit.  +/-:", sp(c.pmxsmp), sp(c.pmnsmp),
            deg);
  const double rad = kPi / 180;
  for (double* a : {&c.almgmg, &c.phmgmg, &c.alpscr, &c.dphscr, &c.besmpl, &c.tmnsmp, &c.tmxsmp,
                    &c.pmnsmp, &c.pmxsmp})
    *a *= rad;
  const double th1 = kPi / 2 - c.almgmg - c.alpscr, th2 = kPi / 2 - c.almgmg + c.alpscr;
  const double c1 = th1 < 0 ? 1 : std::cos(th1), c2 = th2 > kPi ? -1 : std::cos(th2);
  if (std::abs(c.dphscr * (c1 - c2) - c.doscrn) > 1e-13 * c.doscrn)
    rt::stop(" STOP:GCRSPE-DOSCRN-DOCHCK", rt::kExitError);
  crsour.csthmx = std::cos(c.tmnsmp);
  crsour.csthmn = std::cos(c.tmxsmp);
  if (std::abs((c.pmxsmp - c.pmnsmp) * (crsour.csthmx - crsour.csthmn) - c.dosmpl) >
      1e-13 * c.dosmpl)
    rt::stop(" STOP:GCRSPE-DOSMPL-DOCHCK", rt::kExitError);
  const double cl = std::cos(c.almgmg);
  const double cl4 = cl * cl * cl * cl;
  if (!(cl4 > 0)) field_fault("GCR-SPE: SCORING WINDOW CENTRED ON A GEOMAGNETIC POLE");
  if (crsour.pcover < 0)
    crsour.pcover = 0.25 * 0.00299792458 * atnucm.eardip / (c.rplant * c.rplant) * cl4;
  c.pearth = 4 * crsour.pcover / cl4;
  atnucm.eardip = c.rplant * c.rplant * c.pearth * 1e13 / 29979245800.0;
  if (!c.lgmgco) crsour.pcover = 0;
  rt::write_l(lunout, " *** P: R_Earth=R_Stormer :", sp(c.pearth), " (GV)  ***");
  rt::write_l(lunout, " *** Vertical rigidity    :", sp(crsour.pcover), " (GV)  ***");
}

} // namespace

void gcrspe_setup() {
  sourcm.tkesum = 0;
  sourcm.lussrc = true;
  if (!csmcry.lgcrin) {
    const double what[6] = {10000000, 0, 0, 0, 0, 0};
    gcrini(what, "");
  }
  crsour.lfllio = rt::nint(sourcm.whasou(12)) > 0;
  crsour.lgeofl = crsour.lsingl = crsour.leshdw = false;
  const auto& w = chsocm.sdusou;
  int mode = 0;
  if (w == "GCR-BEAM")
    mode = 100;
  else if (w == "GCR-ISOF")
    mode = 1;
  else if (w == "GCR-ALLF")
    mode = 2;
  else if (w == "GCR-IONF")
    mode = 3;
  else if (w == "SPE-SPEC" || w == "SPE-2005")
    mode = 1003;
  else if (w == "SPE-2003")
    mode = 2003;
  else if (w == "GCR-MGTS")
    mode = 10;
  else
    rt::stop(" STOP:UNKNOWN-SDUSOU", rt::kExitError);
  csmcry.iflxfl = mode;
  switch (mode) {
  case 100:
    crsour.pcover = 0;
    crsour.ktprnt = 200000;
    crsour.rademi = 1;
    csmcry.crbnnr = 1;
    return;
  case 10:
    crsour.ktprnt = 10000;
    crsour.rademi = 1;
    return;
  case 1: mode_power_law(); break;
  case 2: mode_all_nucleon(); break;
  default: mode_ions(mode); break;
  }
  common_end();
  crsour.iblckh = 0;
  crsour.ivacuu = 0;
  crsour.avzion = 0;
}

void gcrspe(int& nomore) {
  if (crsour.lfirst) {
    crsour.lfirst = false;
    gcrspe_setup();
  }
  // Minimal version: the primaries themselves are not sampled yet, so it has no primaries.
  nomore = 1;
}

} // namespace voran
