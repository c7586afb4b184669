#include "nuclear/nucleon_potential.hpp"

#include <cmath>

#include "numerics/kept_value.hpp"
#include "records/currpt.hpp"
#include "records/incpot.hpp"
#include "records/nucflg.hpp"
#include "records/nucgeo.hpp"
#include "records/nucpot.hpp"
#include "records/nucsft.hpp"

namespace voran {

namespace {

constexpr double kTiny = 5e-16;

// Exponential of the energy dependence.  Without a density dependence of the energy scale a
// shell table asks for the exponential of one argument shell after shell: the last argument
// and its exponential are kept (the kept value is the one computed, so nothing changes).
double energy_exp(double x) {
  static KeptValue kept;
  return kept(x, [](double a) { return std::exp(a); });
}

// max(x, 0), also 0 when x is not a number.
inline double positive_part(double x) { return x > 0.0 ? x : 0.0; }

// Weight of the effective mass at energy e above the Fermi level: 0 at and below the Fermi level
// when the energy scale is not positive, e^2 / (scale^2 + e^2) otherwise.
inline double mass_weight(double etmrad, double e) {
  if (etmrad < kTiny && e <= 0.0) return 0.0;
  return e * e / (etmrad * etmrad + e * e);
}

// The energy scales, the density dependence and the energy dependence itself (fednuc), in line
// where the shell tables and the local potential ask for them shell after shell.
[[gnu::always_inline]] inline double ratio_at(int inc, double eabfer, int s) {
  return eabfer > 0.0 ? nucpot.vqmxrd(inc, s) : nucpot.vpsqmx(inc, s);
}
[[gnu::always_inline]] inline double scale_at(int inc, double eabfer, int s) {
  return eabfer > 0.0 ? nucpot.vpmxrd(inc, s) : nucpot.vpemax(inc, s);
}
[[gnu::always_inline]] inline double density_dependence(int inc, double eabfer, double ekfloc,
                                                        double vcoloc, int s) {
  const bool above = eabfer > 0.0;
  const int n = above ? incpot.keptrd(inc) : incpot.ieptrd(inc);
  if (n < 1 || n > 4) return 1.0;
  // Ratio of the local Fermi-level potential to the central one (Coulomb for protons only).
  const double v0 = nucsft.v0cesf(inc, s);
  const double vpoloc = -ekfloc - (2 - inc) * vcoloc - nucsft.bnvpsf(inc, s);
  if (v0 == 0.0) return 1.0; // no central potential to scale by: no density dependence
  const double r = vpoloc / v0;
  const bool inverse = n == 1 || (n == 3 && above) || (n == 4 && !above);
  if (!inverse) return r;
  return r != 0.0 ? 1.0 / r : 1.0;
}

// The Fermi-anomaly parameters of nucpot (frmano, efrano) are carried but add no term: the
// anomaly has no strength in this model.
[[gnu::always_inline]] inline double energy_dependence(int inc, double eabfer, double ekfloc,
                                                       double vcoloc) {
  const int s = currpt.iptcur;
  const double e = eabfer;
  const double frddep = density_dependence(inc, e, ekfloc, vcoloc, s);

  enum class Form { Exponential, Linear, Quadratic } form;
  if (e > 0.0) {
    form = incpot.lexpkf(inc, s) || incpot.lexpln(inc, s) ? Form::Exponential : Form::Quadratic;
  } else if (incpot.lexpif(inc, s)) {
    form = Form::Exponential;
  } else {
    form = incpot.lexpln(inc, s) ? Form::Linear : Form::Quadratic;
  }

  if (form != Form::Quadratic) {
    const double v0ovtt = ratio_at(inc, e, s);
    const double scale = scale_at(inc, e, s) * frddep;
    if (scale == 0.0) return 1.0; // no energy scale: no energy dependence
    if (form == Form::Exponential) return v0ovtt + (1.0 - v0ovtt) * energy_exp(-e / scale);
    // The exponential continued below the Fermi level with its slope at the Fermi level.
    return 1.0 - e * (1.0 - v0ovtt) / scale;
  }

  // Quadratic in the kinetic energy, held at its vertex beyond it.
  const double vpmxus = scale_at(inc, e, s) * frddep;
  const double vpsqus = ratio_at(inc, e, s) * frddep * frddep;
  if (vpsqus == 0.0 || vpmxus == 0.0) return 0.0; // the form is undefined
  const double vphlp = vpmxus / vpsqus;
  const double xstar = 0.5 / vphlp;
  const double bnhlp = inc == 1 ? nucsft.bnvpsf(1, s) + vcoloc : nucsft.bnvpsf(2, s);
  double ekcpot = e - bnhlp;
  if (xstar < ekcpot) ekcpot = xstar;
  const double den = vpmxus + bnhlp + vphlp * bnhlp * bnhlp;
  if (den == 0.0) return 0.0;
  const double f = (vpmxus - ekcpot + vphlp * ekcpot * ekcpot) / den;
  return f > 0.0 ? f : 0.0;
}

// Shared body of vponuc (binding correction on) and ekfrnc (off).
double local_potential(bool lbind, int k, double e, double ekfloc, double vcoulc, double rtmloc) {
  const int s = currpt.iptcur;
  if (nucflg.lpnncl(s)) return 0.0;
  const double bnvpsf = nucsft.bnvpsf(k, s);
  const double bndhlp = lbind ? bnvpsf - nucgeo.bnenrg(k, s) : 0.0;

  double vcoloc = 0.0, vcolcl = 0.0, v0cedg = 0.0;
  if (k == 1) {
    vcoloc = vcoulc;
    vcolcl = e <= 0.0 ? vcoulc * nucsft.zbourd(s) : vcoulc;
    v0cedg = nucsft.v0ccou(s);
  }
  const double vpoloc = ekfloc + bnvpsf + vcolcl;
  const double rtmhlp = mass_weight(nucpot.etmrad(k, s), e);
  const double rtmact = 1.0 - rtmhlp + rtmhlp * rtmloc;
  const double vpedge = nucpot.vpedge(k, s);
  const double ekfedg = -vpedge - bnvpsf - v0cedg;

  double vpohlp;
  bool inside = ekfloc >= ekfedg;
  if (inside) {
    const double fekcop = energy_dependence(k, e, positive_part(ekfloc), vcoloc);
    vpohlp = vcolcl - vpoloc * fekcop * rtmact;
  } else if (vpedge != 0.0) {
    // Beyond the edge the edge potential, with the energy dependence taken at the edge, is
    // scaled by the local depth; the binding correction is scaled with it.
    const double fekcop = energy_dependence(k, e, positive_part(ekfedg), v0cedg);
    const double fbndra = -rtmact * vpoloc / vpedge;
    vpohlp = fbndra * (fekcop * vpedge + bndhlp) + vcolcl;
  } else {
    // An edge without nuclear potential has no nuclear tail to scale: Coulomb only.
    vpohlp = vcolcl;
  }
  if (lbind) return inside ? vpohlp + bndhlp : vpohlp;
  return -vpohlp - bnvpsf;
}

} // namespace

double vponuc(int inc, double eabfer, double ekfloc, double vcoulc, double rtmloc) {
  return local_potential(true, inc, eabfer, ekfloc, vcoulc, rtmloc);
}

double ekfrnc(int inc, double eabfer, double ekfloc, double vcoulc, double rtmloc) {
  return local_potential(false, inc, eabfer, ekfloc, vcoulc, rtmloc);
}

double vcsfnc(int inc, double eabfer, double /*ekfloc*/, double /*vcoloc*/) {
  return ratio_at(inc, eabfer, currpt.iptcur);
}

double veexnc(int inc, double eabfer, double /*ekfloc*/, double /*vcoloc*/) {
  return scale_at(inc, eabfer, currpt.iptcur);
}

double vemxnc(int inc, double eabfer, double /*ekfloc*/, double /*vcoloc*/) {
  return scale_at(inc, eabfer, currpt.iptcur);
}

double vqmxnc(int inc, double eabfer, double /*ekfloc*/, double /*vcoloc*/) {
  return ratio_at(inc, eabfer, currpt.iptcur);
}

double vecdrd(int inc, double eabfer, double ekfloc, double vcoloc) {
  return density_dependence(inc, eabfer, ekfloc, vcoloc, currpt.iptcur);
}

double fednuc(int inc, double eabfer, double ekfloc, double vcoloc) {
  return energy_dependence(inc, eabfer, ekfloc, vcoloc);
}

} // namespace voran
