#include "source/cosmic_spectra.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "numerics/flabrt.hpp"
#include "numerics/interpolation.hpp"
#include "numerics/oauxfi.hpp"
#include "numerics/quadrature.hpp"
#include "records/csmcry.hpp"
#include "records/iounit.hpp"
#include "records/isotop.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

constexpr double kProtonMass = 0.93827231; // GeV
constexpr int kUnit = 1;
constexpr int kNucleonPoints = csmlim::mxnucl;

constexpr std::array<double, 28> kRelzio = {
    0.3485,      0.0333478,   0.000116222, 8.64046e-05, 0.000302546, 0.000983204, 0.000269873,
    0.000899549, 2.16171e-05, 0.000139141, 3.05173e-05, 0.000184446, 3.15342e-05, 0.000137838,
    6.24514e-06, 2.75677e-05, 5.79842e-06, 1.03652e-05, 8.464e-06,   1.93922e-05, 4.10229e-06,
    1.27451e-05, 5.92411e-06, 1.25222e-05, 7.09197e-06, 9.20606e-05, 4.1126e-07,  3.69278e-06};

// x(E) for the real spectral index.
double xofe(double e) {
  const double g = csmcry.gammae;
  return std::pow(e, 1.0 - g) / (g - 1.0);
}

// Grid points per decade of energy of the ion tables: the element files of mode 3 have seven,
// the solar-event tables twenty.
int points_per_decade() { return csmcry.iflxfl >= 1000 ? 20 : 7; }

// V(x) of element izpins: the table in log10(E^g flux) on its equidistant grid in u = -log10 x,
// extended beyond the last point by the straight line through points n - 3 and n.
double vpins(double x) {
  const int n = csmcry.nepins;
  const double h = (csmcry.gammae - 1.0) / points_per_decade();
  const double u0 = -std::log10(xofe(1e-4));
  const double u = -std::log10(x);
  const double* col = &csmcry.flpins(1, csmcry.izpins);
  double g = 0;
  if (u < u0 + (n - 1) * h) {
    e4intp(u, g, h, u0, col, n);
  } else {
    const double un3 = u0 + (n - 4) * h;
    const double un = u0 + (n - 1) * h;
    g = col[n - 4] + (u - un3) / (un - un3) * (col[n - 1] - col[n - 4]);
  }
  return std::pow(10.0, g);
}

// A spectrum file that the installation does not hold: the SPECSOUR or GCR-SPE choice that
// asks for it is said, with the files that exist instead.
[[noreturn]] void missing_spectrum(const std::string& name, std::string_view asked_by,
                                   std::string_view stop_text) {
  for (int unit : {iounit::lunout, iounit::lunerr, iounit::lunstd})
    rt::write(unit,
              "(/,1X,'*** The cosmic-ray spectrum file ',A,' cannot be opened in the data',"
              "' directory: ',A,' ***')",
              name, asked_by);
  rt::stop(stop_text, rt::kExitError);
}

[[noreturn]] void file_fault(const std::string& name, std::string_view what) {
  flabrt("GCRSPE", std::string(what) + " IN SPECTRUM FILE " + name);
}

// Number of points of the ion tables: at least four for the extrapolation, at most the table.
void check_points(int nepins) {
  if (nepins < 4 || nepins > csmlim::mxpnsk)
    flabrt("GCRSPE", "SPECSOUR WHAT(9) OF THE CONTINUATION: TABLE POINTS OUTSIDE 4..100");
}

} // namespace

double relzio(int iz) { return kRelzio.at(static_cast<std::size_t>(iz - 1)); }

double fstani(double x) {
  double f = 0;
  d4intp(std::log(x), f, &csmcry.aflux(1), &csmcry.fflux(1), kNucleonPoints);
  return csmcry.spnorm * std::exp(f);
}

double fstanv(double e) {
  const double etot = e + kProtonMass;
  double f = 0;
  d4intp(std::log(xofe(etot)), f, &csmcry.aflux(1), &csmcry.fflux(1), kNucleonPoints);
  return csmcry.spnorm * std::exp(f) / std::pow(etot, csmcry.gammae);
}

double rstanv(double e) {
  const double etot = e + kProtonMass;
  double r = 0;
  d4intp(std::log(xofe(etot)), r, &csmcry.aflux(1), &csmcry.rflux(1), kNucleonPoints);
  return std::exp(r);
}

double fpinsi(double x) { return csmcry.fpinst(csmcry.izpins) * vpins(x); }

double fpinsk(double e) {
  return vpins(xofe(e)) / std::pow(e, csmcry.gammae) / csmcry.fpinst(csmcry.izpins);
}

double spprot(double e) {
  const int mode = csmcry.iflxfl;
  if (mode == 1) return csmcry.spnorm * std::pow(e, -csmcry.gammae);
  if (mode == 2) return fstanv(e);
  if (mode - 1000 * (mode / 1000) == 3) return fpinsk(e);
  rt::stop("STOP:SPPROT", rt::kExitError);
}

void allnucleon_tables(int islact, double eprmin, double eprmax) {
  const std::string name = "allnucok.dat";
  int ierr = 0;
  oauxfi(name, kUnit, "OLD", ierr);
  if (ierr != 0) rt::stop(" STOP:GCRSPE-OPEN-FAILURE", rt::kExitError);
  rt::FixedString<1> skip;
  for (int k = 0; k < 3; ++k)
    if (rt::read(kUnit, "(A1)", skip) != 0) file_fault(name, "SHORT HEADER");
  if (islact < 1 || islact > 3) islact = 1;
  double etop = 0; // highest total energy per nucleon of the table, GeV
  for (int j = kNucleonPoints; j >= 1; --j) {
    double v[7];
    if (rt::read_l(kUnit, v[0], v[1], v[2], v[3], v[4], v[5], v[6]) != 0)
      file_fault(name, "TOO FEW OR UNREADABLE LINES");
    const double e = v[0], flux = v[islact], ratio = v[3 + islact];
    etop = std::max(etop, e);
    if (!(e > 0) || !(flux > 0) || !(ratio > 0)) file_fault(name, "NON-POSITIVE VALUE");
    csmcry.xflux(j) = std::pow(e, -1.75) / 1.75;
    csmcry.aflux(j) = std::log(csmcry.xflux(j));
    csmcry.fflux(j) = std::log(flux * std::pow(e, 1.75));
    csmcry.rflux(j) = std::log(ratio);
    if (j < kNucleonPoints && !(csmcry.aflux(j) < csmcry.aflux(j + 1)))
      file_fault(name, "ENERGIES NOT INCREASING");
  }
  rt::close_unit(kUnit);
  // Above the table the flux would be extrapolated from its last points: in the variable of the
  // integral (E^-1.75) the extrapolated logarithm runs away, the integrand grows without bound
  // and the adaptive quadrature halves its interval until it stops ("FLGAUS: too much accuracy
  // required"). The spectrum is known only up to the table's top, so that is where the source
  // ends; below its bottom the flux is continued smoothly.
  const double top = etop - kProtonMass;
  if (eprmax > top * (1 + 1e-9)) {
    for (int unit : {iounit::lunout, iounit::lunerr, iounit::lunstd})
      rt::write(unit,
                "(/,1X,'*** SPECSOUR card (GCR-ALLF): WHAT(4), the largest kinetic energy per',"
                "' nucleon,',1P,E11.4,' GeV/n, lies above the top of the all-nucleon flux table',"
                "' (',A,'),',E11.4,' GeV/n: give WHAT(4) up to',E11.4,' ***')",
                eprmax, name, top, top);
    flabrt("GCRSPE", "SPECSOUR WHAT(4): MAXIMUM ENERGY ABOVE THE ALL-NUCLEON FLUX TABLE");
  }
  csmcry.gammae = 2.75;
  const double xmin = std::pow(kProtonMass + eprmax, -1.75) / 1.75;
  const double xmax = std::pow(kProtonMass + eprmin, -1.75) / 1.75;
  csmcry.spnorm = 1e10;
  const double integral = dgausf([](double& x) { return fstani(x); }, xmin, xmax, 1e-10);
  csmcry.spnorm = integral / 1e10;
}

void element_integral(int iz, CosmicRange& range) {
  if (range.lsingl) {
    csmcry.fpinst(iz) = 1;
  } else {
    csmcry.izpins = iz;
    csmcry.fpinst(iz) = 1e10;
    const double integral =
        dgausf([](double& x) { return fpinsi(x); }, xofe(range.eprmax), xofe(range.eprmin), 1e-10);
    csmcry.fpinst(iz) = integral / 1e10;
  }
  const double fz = csmcry.fpinst(iz);
  range.fpnskt += fz;
  range.avzion += iz * fz;
  double spnucl = 0;
  for (int k = isotop.isondx(1, iz); k <= isotop.isondx(2, iz); ++k)
    spnucl += isotop.isomnm(k) * isotop.abuiso(k) * fz;
  csmcry.spnorm += spnucl;
  rt::write(iounit::lunout, "(A,I3,2(A,1PG12.5,A,G12.5,A))", " *** Z:", iz, ": Flux: ", fz,
            " (cum. ", range.fpnskt, ") p/cm^2/sr/s ", " Nucl. flux: ", spnucl, " (cum. ",
            csmcry.spnorm, ") nuc/cm^2/sr/s ***");
}

void element_table(int iz, CosmicRange& range) {
  check_points(csmcry.nepins);
  const std::string name = rt::format("(I2.2,A7,A4)", iz, atnuch.fldate, ".spc");
  int ierr = 0;
  oauxfi(name, kUnit, "OLD", ierr);
  if (ierr != 0)
    missing_spectrum(
        name,
        "the GCR-SPE card's SDUM gives the date of the element spectra of GCR-IONF"
        " (NO-NORM and NORMALIZ are read as dates too): give an installed date, ISOW000,"
        " ISOW050, ISOW100, ISOW150 or ISOW200, or use GCR-ALLF or GCR-ISOF",
        " STOP:GCRSPE-GCR-OPEN");
  for (int i = 1; i <= csmcry.nepins; ++i) {
    double e = 0, flux = 0;
    if (rt::read_l(kUnit, e, flux) != 0) file_fault(name, "TOO FEW OR UNREADABLE LINES");
    if (!(flux > 0)) file_fault(name, "NON-POSITIVE FLUX");
    const double ei = std::pow(10.0, (i - 1) / 7.0 - 4.0);
    csmcry.flpins(i, iz) = std::log10(std::pow(ei, 2.75) * flux * 0.1);
  }
  element_integral(iz, range);
  rt::close_unit(kUnit);
}

void solar_tables(int mode, CosmicRange& range) {
  int n = csmcry.nepins;
  check_points(n);
  const std::string name = mode == 2003 ? "sep28oct2003.spc" : "sep20jan2005.spc";
  int ierr = 0;
  oauxfi(name, kUnit, "OLD", ierr);
  if (ierr != 0)
    missing_spectrum(name,
                     "the SPECSOUR card's SDUM asks for this solar-event spectrum, which the"
                     " installation does not hold: add the file to the data directory, or use a"
                     " galactic spectrum (GCR-IONF, GCR-ISOF, GCR-ALLF)",
                     " STOP:GCRSPE-SEP-OPEN");
  rt::FixedString<1> skip;
  for (int k = 0; k < 2; ++k)
    if (rt::read(kUnit, "(A1)", skip) != 0) file_fault(name, "SHORT HEADER");
  // Continuation of a column: power law times exponential, E0 in MeV like the file energies.
  constexpr double alpha[3] = {-1.05, -1.0, -1.1};
  constexpr double e0[3] = {28.2, 16.8, 13.9};
  constexpr const char* zero[3] = {"ZERO Z=1 FLUX UNKNOWN SEP", "ZERO Z=2 FLUX UNKNOWN SEP",
                                   "ZERO Z=8 FLUX UNKNOWN SEP"};
  // Linear fluxes of hydrogen, helium and oxygen (per cm2 sr s GeV per nucleon).
  double lin[3][csmlim::mxpnsk + 1] = {};
  double eprev = 0, elast = 0;
  for (int i = 1; i <= n; ++i) {
    double e = 0, f[3] = {};
    if (rt::read_l(kUnit, e, f[0], f[1], f[2]) != 0)
      file_fault(name, "TOO FEW OR UNREADABLE LINES");
    if (!(e > 0) || (i > 1 && !(e > eprev))) file_fault(name, "ENERGIES NOT INCREASING");
    for (int c = 0; c < 3; ++c) {
      double v = f[c] * 1000;
      if (!(v > 0)) {
        // Without a previous line there is nothing to continue from.
        if (mode != 2003 || i == 1) flabrt("GCRSPE", zero[c]);
        v = lin[c][i - 1] * std::pow(e / eprev, alpha[c]) * std::exp(-(e - eprev) / e0[c]);
      }
      lin[c][i] = v;
    }
    eprev = e;
    elast = e;
  }
  rt::close_unit(kUnit);
  // Extension to 100 points; the damping takes the energy step in MeV, the unit of E0.
  double ratio[3];
  for (int c = 0; c < 3; ++c) ratio[c] = lin[c][n] / lin[c][n - 1];
  eprev = 0.001 * elast;
  for (int k = n + 1; k <= csmlim::mxpnsk; ++k) {
    const double ek = std::pow(10.0, (k - 1) / 20.0 - 4.0);
    const double de_mev = (ek - eprev) * 1000.0;
    for (int c = 0; c < 3; ++c) {
      const double p = mode == 1003 ? ratio[c] : std::pow(ek / eprev, alpha[c]);
      const double d = std::exp(-de_mev / (mode == 1003 ? 4000.0 : e0[c]));
      lin[c][k] = lin[c][k - 1] * p * d;
    }
    eprev = ek;
  }
  n = csmlim::mxpnsk;
  csmcry.nepins = n;
  // Elements of the range, each from the linear column it is scaled from.
  for (int iz = range.izmin; iz <= range.izmax; ++iz) {
    for (int i = 1; i <= n; ++i) {
      const double ei = std::pow(10.0, (i - 1) / 20.0 - 4.0);
      double flux = 0;
      if (iz == 1)
        flux = lin[0][i];
      else if (iz == 2)
        flux = lin[1][i];
      else if (iz == 8)
        flux = lin[2][i];
      else if (iz <= 4)
        flux = lin[1][i] * relzio(iz) / 0.0333478;
      else if (iz <= 7)
        flux = lin[2][i] * relzio(iz) / 0.000899549;
      else
        flux = 2 * lin[2][i] * relzio(iz) / 0.000899549;
      // A column damped below the range of the doubles stays at the logarithm of the smallest.
      const double v = std::pow(ei, 1.5) * flux;
      csmcry.flpins(i, iz) = v > 1e-300 ? std::log10(v) : -300.0;
    }
    element_integral(iz, range);
  }
}

void spectrum_checks(const CosmicRange& range) {
  const auto check = [&](double (*fx)(double), double xa, double xb) {
    const double v = dgausf([fx](double& x) { return fx(x); }, xa, xb, 1e-10);
    rt::write_l(iounit::lunstd, " SPCHCK:", v);
  };
  if (csmcry.iflxfl == 2) {
    const double xmin = std::pow(kProtonMass + range.eprmax, -1.75) / 1.75;
    const double xmax = std::pow(kProtonMass + range.eprmin, -1.75) / 1.75;
    check(fstani, xmin, xmax);
    check(fstanv, range.eprmin, range.eprmax);
    return;
  }
  const auto one = [&](int iz) {
    csmcry.izpins = iz;
    const double keep = csmcry.fpinst(iz);
    csmcry.fpinst(iz) = 1.0 / keep;
    check(fpinsi, xofe(range.eprmax), xofe(range.eprmin));
    csmcry.fpinst(iz) = keep;
    check(fpinsk, range.eprmin, range.eprmax);
  };
  if (range.izmin < 2) one(1);
  if (range.izmin <= 2 && 2 <= range.izmax) one(2);
  if (range.izmax > 2) one(range.izmax);
}

} // namespace voran
