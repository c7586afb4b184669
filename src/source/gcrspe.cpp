#include "source/gcrspe.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>

#include "geometry/geometry_services.hpp"
#include "geometry/point_location.hpp"
#include "nuclear/heavy_ions.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/beamcm.hpp"
#include "records/cmtime.hpp"
#include "records/dimpar.hpp"
#include "records/fheavy.hpp"
#include "records/genthr.hpp"
#include "records/gomloc.hpp"
#include "records/iounit.hpp"
#include "records/isotop.hpp"
#include "records/ltclcm.hpp"
#include "records/nucdat.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/qvzstk.hpp"
#include "records/rrcoun.hpp"
#include "records/sourcm.hpp"
#include "records/sumcou.hpp"
#include "records/usryl.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "source/cosmic_setup.hpp"
#include "source/cosmic_spectra.hpp"
#include "source/soevsv.hpp"

namespace voran {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTiny = 5e-16;
using iounit::lunout;

// Single precision for the set-up lines; a value beyond its range prints as the largest one.
float sp(double v) {
  constexpr double kMax = std::numeric_limits<float>::max();
  return static_cast<float>(std::clamp(v, -kMax, kMax));
}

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
// Whether e^(1 - g) stays inside the double range for each energy limit.
bool power_in_range(double g, std::initializer_list<double> energies) {
  constexpr double kLargestLog = 700; // exp() of a larger argument leaves the double range
  for (double e : energies)
    if (!(std::abs((1 - g) * std::log(e)) < kLargestLog)) return false;
  return true;
}

void biasing_spectrum() {
  Crsour& s = crsour;
  const double gs = s.gammas, emin = s.eprmin, emax = s.eprmax, et = s.eknsam;
  if (!(emax > emin)) field_fault("WHAT(4): MAXIMUM ENERGY NOT ABOVE THE MINIMUM");
  const bool power_law = !(gs < kTiny || std::abs(gs - 1) < kTiny || et <= emin);
  if (power_law && !power_in_range(gs, {emin, std::min(et, emax)}))
    field_fault("WHAT(5): SPECTRAL INDEX TOO LARGE FOR THE ENERGY RANGE");
  if (!power_law) {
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

// The emission sphere must reach into the geometry, into matter or vacuum: a primary started
// on or beyond the outer boundary, or inside a black hole, is lost at once, and a sphere with
// no point in a transport region would have the sampling try again for ever.  Twenty-six
// points of the sphere are located (towards the faces, edges and corners of a cube around its
// centre); the set-up stops when none of them lies in a region that transports particles.
// Without a geometry read there is nothing to place the sphere in, and nothing is checked.
void check_emission_sphere() {
  if (gomloc.irtru < 1) return;
  const double r = crsour.rademi;
  double x = 0, y = 0, z = 0;
  int nreg = 0, idisc = 0;
  for (int i = -1; i <= 1; ++i)
    for (int j = -1; j <= 1; ++j)
      for (int k = -1; k <= 1; ++k) {
        if (i == 0 && j == 0 && k == 0) continue;
        const double norm = std::sqrt(double(i * i + j * j + k * k));
        const double u = i / norm, v = j / norm, w = k / norm;
        x = beamcm.xbeam + r * u;
        y = beamcm.ybeam + r * v;
        z = beamcm.zbeam + r * w;
        geocrs(-u, -v, -w);
        nreg = idisc = 0;
        georeg(x, y, z, nreg, idisc);
        if (idisc == 0 && nreg >= 1 && qvzmat.medqvz(nreg, 1) != 1) return;
      }
  // The last point tried (the corner direction (1, 1, 1)) stands for all of them.
  for (int unit : {lunout, iounit::lunerr})
    rt::write(
        unit,
        "(/,' *** SPECSOUR card: WHAT(2), the emission radius',1P,E12.4,' cm, puts the',"
        "' sphere ',A,'; e.g. the point (',3E12.4,') ***')",
        r,
        std::string_view(idisc != 0 || nreg < 1 ? "outside the geometry" : "in black-hole regions"),
        x, y, z);
  field_fault("WHAT(2): EMISSION SPHERE NOT INSIDE THE GEOMETRY");
}

// Particles per primary per cm2 at the centre of a sphere of radius rademi.
void sphere_flux() {
  if (!(crsour.rademi > 0)) field_fault("WHAT(2): NON-POSITIVE EMISSION RADIUS");
  check_emission_sphere();
  const double area = csmcry.dosmpl * crsour.rademi * crsour.rademi;
  if (!(area > 4 / std::numeric_limits<double>::max()))
    field_fault("WHAT(2): EMISSION RADIUS TOO SMALL");
  crsour.fluxpr = 4 / area;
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
  if (!power_in_range(g, {crsour.eprmin, crsour.eprmax}))
    field_fault("WHAT(1): SPECTRAL INDEX TOO LARGE FOR THE ENERGY RANGE");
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
  if (crsour.lsingl && mode != 3) {
    const std::string why[] = {
        " *** SPECSOUR card: WHAT(3) and WHAT(4), the energy range, lie within 1 % of each other,"
        " which asks for a single energy: only GCR-IONF samples one; give the solar-event"
        " spectrum a wider range, or use GCR-IONF ***"};
    flabrt("GCRSPE", "IONF FLUX SINGLE EN. RUN", why);
  }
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
  else {
    // The card takes GCR-SPEC (and any GCR- or SPE- word it knows) before the source is set up.
    for (int unit : {iounit::lunout, iounit::lunerr, iounit::lunstd})
      rt::write(unit,
                "(/,1X,'*** SPECSOUR card: SDUM ',A,' names no cosmic-ray spectrum of this',"
                "' program: give GCR-IONF, GCR-ISOF, GCR-ALLF, GCR-BEAM, GCR-MGTS, SPE-SPEC,',"
                "' SPE-2005 or SPE-2003 ***')",
                rt::trim_right(w.view()));
    rt::stop(" STOP:UNKNOWN-SDUSOU", rt::kExitError);
  }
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

bool lcostr(int iz, double p, double coslam, double /*sinlam*/, double sinthe, double r,
            double& pcutof) {
  const double s = iz >= 0 ? 1.0 : -1.0;
  const double c3 = coslam * coslam * coslam;
  const double ratio = csmcry.rplant / r;
  const double root = 1 + std::sqrt(std::max(0.0, 1 - s * sinthe * c3));
  pcutof = std::abs(iz) * csmcry.pearth * ratio * ratio * c3 * coslam / (root * root);
  return p <= pcutof;
}

namespace {

constexpr double kAmu = 0.9312389069362119; // GeV per mass unit
constexpr int kMaxAttempts = 100000000;     // attempts per primary before the run is stopped

void statistics_printout() {
  const double w = sumcou.weipri;
  if (!(w > 1) || crsour.ktprnt <= 0) return;
  if (std::fmod(std::nearbyint(w), crsour.ktprnt) != 0) return;
  const int tried = crsour.iblckh + crsour.ivacuu;
  const float values[6] = {sp(tried > 0 ? static_cast<double>(crsour.iblckh) / tried : 0),
                           sp(crsour.avzion / w),
                           sp(crsour.waver / w),
                           sp(crsour.eavers / w),
                           sp(crsour.eavert / w),
                           sp(crsour.pcoave / w)};
  constexpr const char* labels[6] = {"  <Blckhl> :", "  <Z_ion>  :", "  <Weight> :",
                                     "  <E_k_sam>:", "  <E_k>    :", "  <P_co>   :"};
  for (int unit : {iounit::lunstd, lunout})
    for (int i = 0; i < 6; ++i) rt::write_l(unit, labels[i], values[i]);
}

// Energy from the biasing spectrum for the uniform number xi, and the weight factor that
// turns it into the real spectrum.
void biased_energy(double xi, double& eksamp, double& f) {
  const Crsour& s = crsour;
  if (s.lsingl) {
    eksamp = s.eknsam;
    if (std::abs(eksamp - s.eprmax) > 1e-10 * s.eprmax)
      rt::write_l(iounit::lunerr, " Gcrspe 1: Eksamp = ", eksamp);
    f = 1;
  } else if (xi < s.asint1) {
    eksamp = std::pow(s.aprsmn - (s.gammas - 1) * xi / s.asnorm, 1 / (1 - s.gammas));
    f = std::pow(eksamp, s.gammas) / s.asnorm * spprot(eksamp);
    if (eksamp < s.eprmin || eksamp > s.eknsam)
      for (int unit : {77, iounit::lunstd})
        rt::write_l(unit, " ^^^GCRSPE:EKSAMP,EPRMIN,EKNSAM", eksamp, s.eprmin, s.eknsam);
  } else {
    const double x = (xi - s.asint1) / s.asint2;
    eksamp = std::exp(s.aleskn + x * s.almxmn);
    f = eksamp / s.bsnorm * spprot(eksamp);
    if (eksamp < s.eknsam || eksamp > s.eprmax)
      for (int unit : {77, iounit::lunstd})
        rt::write_l(unit, " ^^^GCRSPE:EKSAMP,EPRMAX,EKNSAM", eksamp, s.eprmax, s.eknsam);
  }
}

// Class code of a particle for the user flags of the stack entry.
void class_flags(int code, int k) {
  int cls = 0;
  if (code == 1 || code == 7 || code == 8)
    cls = code;
  else if (code >= 12 && code <= 32)
    cls = 13;
  else if (code >= -6 && code <= -3)
    cls = -6;
  else if (code == -7)
    cls = -2;
  else {
    qvzstk.ispark(10, k) = qvzstk.ispark(9, k);
    return;
  }
  qvzstk.ispark(9, k) = cls;
  qvzstk.ispark(10, k) = cls;
}

} // namespace

void gcrspe(int& nomore) {
  if (crsour.lfirst) {
    crsour.lfirst = false;
    gcrspe_setup();
  }
  nomore = 0;
  Qvzstk& s = qvzstk;
  if (s.npqvza > 0) rt::stop(" STOP:GCRSPE-NPQVZA>0", rt::kExitError);
  statistics_printout();
  const int mode = csmcry.iflxfl;
  const bool ions = mode == 3 || mode == 1003 || mode == 2003;
  const bool grouped = rrcoun.lmducl(8) || rrcoun.lmducl(20) || crsour.lfllio;
  for (int attempt = 1;; ++attempt) {
    if (attempt > kMaxAttempts) flabrt("GCRSPE", "NO PRIMARY ACCEPTED IN 1E8 ATTEMPTS");
    double zzbeam = 1, wzcrrt = 1, eksamp = 0, f = 1, pla = 0, cosamp = 0;
    double xi = flrndm();
    int izpins = 0, iapins = 0;
    double amcsmr = 0;
    if (ions) {
      double cum = 0;
      for (int iz = crsour.izmin; iz <= crsour.izmax; ++iz) {
        if (cum + crsour.wzpnsk(iz) > xi) {
          izpins = iz;
          break;
        }
        cum += crsour.wzpnsk(iz);
      }
      if (izpins == 0) rt::stop(" STOP:GCRSPE-FCUMUL", rt::kExitError);
      xi = (xi - cum) / crsour.wzpnsk(izpins);
      cum = 0;
      for (int k = isotop.isondx(1, izpins); k <= isotop.isondx(2, izpins); ++k) {
        if (cum + isotop.abuiso(k) > xi) {
          iapins = isotop.isomnm(k);
          xi = (xi - cum) / isotop.abuiso(k);
          break;
        }
        cum += isotop.abuiso(k);
      }
      if (iapins == 0) rt::stop(" STOP:GCRSPE-ABUTOT", rt::kExitError);
      int izz0 = 0;
      amcsmr = iapins * kAmu + 0.001 * exmsaz(iapins, izpins, true, izz0);
      zzbeam = izpins;
      wzcrrt = csmcry.fpinst(izpins) / crsour.fpnskt / crsour.wzpnsk(izpins);
      biased_energy(xi, eksamp, f);
    } else if (mode == 1 || mode == 2) {
      biased_energy(xi, eksamp, f);
    } else {
      const int ij = beamcm.ijbeam;
      zzbeam = paprop.ichrge(ij);
      pla = beamcm.pbeam + (xi - 0.5) * beamcm.dpbeam;
      const double m = paprop.am(ij);
      eksamp = std::sqrt(pla * pla + m * m) - m;
      if (mode == 10) {
        cosamp = flrndm();
        f = cosamp;
      }
    }
    // Push.
    if (s.npqvza >= dimpar::mfstck) flabrt("GCRSPE", "MAIN STACK QVZSTK FULL");
    const int k = ++s.npqvza;
    const double wratio = f * wzcrrt;
    crsour.eavers += eksamp;
    crsour.eavert += wratio * eksamp;
    s.wtqvz(k) = wratio;
    crsour.waver += wratio;
    crsour.avzion += wzcrrt * zzbeam;
    sumcou.weipri += 1;
    s.iloqvz(k) = beamcm.ijbeam;
    double ambeam = paprop.am(beamcm.ijbeam);
    if (ions) {
      ambeam = amcsmr;
      eksamp *= amcsmr / kAmu;
      if (!grouped && genthr.knxiot > 6 && (genthr.emnspi > 10 || genthr.emnspi > genthr.emxspi))
        rt::stop(" STOP:GCRSPE-LMDUCL-8/20", rt::kExitError);
      if (iapins > 4) {
        s.iloqvz(k) = -7;
        fheavy.ibheav(7) = iapins;
        fheavy.icheav(7) = izpins;
        fheavy.amnhea(7) = amcsmr;
        fheavy.amheav(7) = amcsmr + izpins * 0.00051099906 - nucdat.elbnde(izpins);
      } else if (iapins >= 3) {
        if (izpins != 2) rt::stop(" GCRSPE:IZPINS-NOT-2", rt::kExitError);
        s.iloqvz(k) = iapins == 4 ? -6 : -5;
      } else if (iapins == 2) {
        if (izpins != 1) rt::stop(" GCRSPE:IZPINS-NOT-1", rt::kExitError);
        s.iloqvz(k) = -3;
      } else {
        if (izpins != 1) rt::stop(" GCRSPE:IZPINS-NOT-1", rt::kExitError);
        s.iloqvz(k) = 1;
        ambeam = 0.93827231;
      }
    }
    if (mode == 2) {
      const double r = rstanv(eksamp);
      const double f0 = r / (1 + r);
      if (grouped) {
        const double xi2 = flrndm();
        if (xi2 >= 1 - 1.5 * f0) {
          --s.npqvza;
          continue;
        }
        if (xi2 < f0 / 2) {
          eksamp *= 4;
          s.iloqvz(k) = -6;
          zzbeam = 2;
          ambeam = fheavy.amnhea(6);
        }
      } else if (flrndm() < f0) {
        s.iloqvz(k) = 8;
        zzbeam = 0;
        ambeam = paprop.am(8);
      }
    }
    s.loqvz(k) = 1;
    s.nevent(k) = 0;
    s.lraddc(k) = false;
    ++s.nparma;
    s.numpar(k) = s.nparma;
    s.dfnear(k) = 0;
    s.lchqvz(k) = false;
    s.igroup(k) = 0;
    s.raddly(k) = 0;
    s.dchqvz(k) = 0;
    s.aknshr(k) = -2;
    s.tkeqvz(k) = eksamp;

    double xxx = 0, yyy = 0, zzz = 0, u = 0, v = 0, w = 0, ageag0 = 0;
    if (mode == 2 && crsour.lgeofl) {
      crsour.rademi = 1;
      s.pmoqvz(k) = std::sqrt(eksamp * (eksamp + 2 * ambeam));
      const double xi3 = flrndm();
      const double sth = std::sqrt(xi3), cth = std::sqrt(1 - xi3);
      double sfe = 0, cfe = 0;
      sfecfe(sfe, cfe);
      u = -cfe * sth;
      v = -sfe * sth;
      w = -cth;
    } else if (mode == 100) {
      crsour.rademi = 1;
      s.pmoqvz(k) = pla;
      u = beamcm.ubeam;
      v = beamcm.vbeam;
      w = beamcm.wbeam;
    } else if (mode == 10) {
      crsour.rademi = 1;
      s.pmoqvz(k) = pla;
      double sfe = 0, cfe = 0;
      sfecfe(sfe, cfe);
      const double st = std::sqrt((1 - cosamp) * (1 + cosamp));
      u = sfe * st;
      v = cfe * st;
      w = cosamp;
      const double ff = cosamp >= 0.001 ? std::max(kPi, 1 / cosamp) : 1000.0;
      const double m = paprop.am(beamcm.ijbeam);
      const double beta = pla / (m + eksamp);
      ageag0 = beta > 0
                   ? std::max(0.0, cmtime.tdelap(beamcm.ijbeam) -
                                       2 * std::abs(beamcm.zbeam) * ff / (beta * 29979245800.0))
                   : 0.0;
    } else {
      s.pmoqvz(k) = std::sqrt(eksamp * (eksamp + 2 * ambeam));
      const double costh0 = crsour.csthmn + flrndm() * (crsour.csthmx - crsour.csthmn);
      const double sinth0 = std::sqrt((1 - costh0) * (1 + costh0));
      const double phiph0 = csmcry.pmnsmp + flrndm() * (csmcry.pmxsmp - csmcry.pmnsmp);
      xxx = sinth0 * std::cos(phiph0);
      yyy = sinth0 * std::sin(phiph0);
      zzz = costh0;
      const double xi6 = flrndm();
      const double sth = std::sqrt(xi6), cth = std::sqrt(1 - xi6);
      double sfe = 0, cfe = 0;
      sfecfe(sfe, cfe);
      const double tt = -cfe * sth, tp = -sfe * sth, tr = -cth;
      if (sinth0 > kTiny) {
        u = tr * xxx + (tt * xxx * zzz - tp * yyy) / sinth0;
        v = tr * yyy + (tt * yyy * zzz + tp * xxx) / sinth0;
        w = tr * zzz - tt * sinth0;
      } else {
        u = tt;
        v = tp;
        w = tr * zzz;
      }
      if (csmcry.lgmgco) {
        double thetas = std::atan2(v, u) - phiph0 - kPi;
        while (thetas < -kPi) thetas += 2 * kPi;
        while (thetas >= kPi) thetas -= 2 * kPi;
        double pcutof = 0;
        const int iz = rt::nint(zzbeam);
        const bool cut =
            lcostr(iz, s.pmoqvz(k), sinth0, costh0, std::sin(thetas), crsour.rademi, pcutof);
        if (zzbeam > 0) crsour.pcoave += pcutof / zzbeam;
        if (cut) {
          --s.npqvza;
          continue;
        }
      }
    }
    s.agestk(k) = ageag0;
    s.txpol(k) = -2;
    s.typol(k) = 0;
    s.tzpol(k) = 0;
    s.xqvz(k) = beamcm.xbeam + crsour.rademi * xxx;
    s.yqvz(k) = beamcm.ybeam + crsour.rademi * yyy;
    s.zqvz(k) = beamcm.zbeam + crsour.rademi * zzz;
    s.txqvz(k) = u;
    s.tyqvz(k) = v;
    s.tzqvz(k) = w;
    usryl.uusryl = u;
    usryl.vusryl = v;
    usryl.wusryl = w;
    const int code = s.iloqvz(k);
    if (code >= -6)
      sourcm.tkesum += s.wtqvz(k) * (s.tkeqvz(k) + paprop.amdisc(code));
    else
      sourcm.tkesum += s.wtqvz(k) * s.tkeqvz(k);
    class_flags(code, k);

    geocrs(u, v, w);
    int idisc = 0;
    s.nrgqvz(k) = 0;
    georeg(s.xqvz(k), s.yqvz(k), s.zqvz(k), s.nrgqvz(k), idisc);
    const int nreg = s.nrgqvz(k);
    // A start point the location gives up on is rejected like one in the black hole.
    if (idisc != 0 || nreg < 1 || qvzmat.medqvz(nreg, 1) == 1) {
      ++crsour.iblckh;
      sumcou.edpsco(5, 1) += s.wtqvz(k) * s.tkeqvz(k);
      --s.npqvza;
      continue;
    }
    ++crsour.ivacuu;
    geohsm(s.nhspnt(k), 1, -11, ltclcm.mlattc);
    s.cmpath(k) = 0;
    s.nlattc(k) = ltclcm.mlattc;
    csmcry.xcrcrr = s.xqvz(k);
    csmcry.ycrcrr = s.yqvz(k);
    csmcry.zcrcrr = s.zqvz(k);
    csmcry.txcrcr = u;
    csmcry.tycrcr = v;
    csmcry.tzcrcr = w;
    csmcry.pcrcrr = s.pmoqvz(k);
    if (code == -7) {
      csmcry.iacrcr = fheavy.ibheav(7);
      csmcry.izcrcr = fheavy.icheav(7);
      if (crsour.lfllio) {
        beamcm.ijhion = 100000 * izpins + 100 * iapins + 30;
        int copy = beamcm.ijhion;
        dcdion(copy);
        copy = beamcm.ijhion;
        setion(copy);
        s.iloqvz(k) = beamcm.ijhion;
      }
    } else {
      csmcry.iacrcr = paprop.ibarch(code);
      csmcry.izcrcr = paprop.ichrge(code);
    }
    soevsv();
    return;
  }
}

} // namespace voran
