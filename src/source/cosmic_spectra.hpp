// Spectrum tables of the cosmic-ray and solar-particle source and the flux functions that
// evaluate them.  The common abscissa is x(E) = E^(1-g)/(g-1), the integral of E'^(-g) from E
// to infinity for the real spectral index g (csmcry.gammae).
#pragma once

namespace voran {

// Relative element abundances Z = 1..28, the scale of the elements a solar event does not
// measure.
double relzio(int iz);

// Energy limits and element range of the run, and the running totals of the element integrals.
struct CosmicRange {
  double eprmin = 0, eprmax = 0; // kinetic energy per nucleon (GeV)
  int izmin = 1, izmax = 1;
  bool lsingl = false; // single-energy run: every integral flux is 1
  double fpnskt = 0;   // summed element flux
  double avzion = 0;   // flux-weighted sum of the charges
};

// All-nucleon flux: reads "allnucok.dat" (column islact: 1 average, 2 maximum, 3 minimum;
// others 1), sets gammae = 2.75 and leaves spnorm = the total flux per steradian between the
// energy limits (not yet inverted).  The unit is closed.
void allnucleon_tables(int islact, double eprmin, double eprmax);
// Element fluxes of mode 3: reads the file of element Z and its integral.
void element_table(int iz, CosmicRange& range);
// Solar events (mode 1003 or 2003): reads the event file, extends the hydrogen, helium and
// oxygen columns to 100 points and scales the elements of the range from them; then the
// integral of each element.
void solar_tables(int mode, CosmicRange& range);
// Integral flux of element Z between the energy limits, running totals and the listing line.
void element_integral(int iz, CosmicRange& range);
// The self-checks of the normalisation written to the standard output (" SPCHCK:").
void spectrum_checks(const CosmicRange& range);

// The flux functions.
double fstani(double x);
double fstanv(double e);
double rstanv(double e);
double fpinsi(double x);
double fpinsk(double e);
double spprot(double e);

} // namespace voran
