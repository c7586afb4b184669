#include "input/particle_cards.hpp"

#include <cmath>

#include "input/option_range.hpp"
#include "numerics/flabrt.hpp"
#include "records/beamcm.hpp"
#include "records/iounit.hpp"
#include "records/paprop.hpp"
#include "records/parevt.hpp"
#include "records/thrscm.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr int lowest_code = -6;
constexpr int highest_code = 64;
constexpr double kLargestThreshold = 1e30; // GeV, GeV/c or a Lorentz factor

// The slightly-above-one Lorentz factor that stands in for a factor of 1 or less, so that the
// threshold stays a (tiny) positive kinetic energy.
constexpr double gamma_floor = 1.000000000000001;

// Kinetic-energy and momentum thresholds of one particle of mass m from the card's value w1,
// read as momentum / minus kinetic energy (per_mass false) or as momentum over mass / minus
// Lorentz factor (per_mass true).  w1 has already been kept off gammas of 1 or less.
void set_threshold(int ip, double w1, bool per_mass) {
  const double m = paprop.am(ip);
  if (w1 > 0) {
    const double p = per_mass ? w1 * m : w1;
    thrscm.pthrij(ip) = p;
    thrscm.ethrij(ip) = std::sqrt(m * m + p * p) - m;
  } else {
    // gamma = -w1 gives T = (gamma - 1) m.
    const double t = per_mass ? -(1 + w1) * m : -w1;
    thrscm.ethrij(ip) = t;
    thrscm.pthrij(ip) = std::sqrt(t * (t + 2 * m));
  }
}

} // namespace

void pthcrd(const double* what, std::string_view /*sdum*/) {
  // The threshold becomes a momentum or an energy through squares of it.
  optcrd::check_magnitude(what, 1, kLargestThreshold, "PART-THR", "PTHCRD");
  double w1 = what[0];
  const bool per_mass = rt::nint(what[4]) != 0;
  if (per_mass && w1 <= 0 && w1 >= -1) w1 = -gamma_floor;
  const bool charged_only = rt::nint(what[5]) >= 1;

  int first = rt::nint(what[1]);
  if (first < lowest_code) first = lowest_code;
  if (first == 0) first = 1;
  int last = rt::nint(what[2]);
  if (last == 0) last = first;
  int step = rt::nint(what[3]);
  if (step == 0) step = 1;

  // Number of codes visited, counting down for a negative step.
  const long long span = static_cast<long long>(last) - first;
  const long long trips = (step > 0 ? span >= 0 : span <= 0) ? span / step + 1 : 0;
  if (trips == 0) return;
  // The threshold tables end at codes -6 and 64: check the first and last code reached before
  // anything is written.
  const long long reached = first + (trips - 1) * step;
  for (const long long code : {static_cast<long long>(first), reached}) {
    if (code >= lowest_code && code <= highest_code) continue;
    for (int unit : {iounit::lunout, iounit::lunerr})
      rt::write(unit,
                "(/,1X,'*** PART-THR card: particle code ',I0,' outside the threshold tables "
                "(-6..64) ***')",
                static_cast<int>(code));
    flabrt("PTHCRD", "PARTICLE CODE OUTSIDE -6..64");
  }

  for (long long k = 0; k < trips; ++k) {
    const int ip = static_cast<int>(first + k * step);
    if (charged_only && paprop.ichrge(ip) == 0) continue;
    set_threshold(ip, w1, per_mass);
  }
}

void iotcrd(const double* what, std::string_view /*sdum*/) {
  const int n = rt::nint(what[0]);
  if (n == -2) {
    parevt.lheavy = true;
    thrscm.lhvtrn = true;
    thrscm.liontr = true;
    thrscm.khvtrn = 6;
  } else if (n <= -3 && n >= -6) {
    parevt.lheavy = true;
    thrscm.lhvtrn = true;
    thrscm.khvtrn = -n;
  } else if (n == -1) {
    thrscm.lhvtrn = false;
    thrscm.liontr = false;
    thrscm.khvtrn = 0;
    parevt.lheavy = true;
  } else if (n >= 1) {
    thrscm.lhvtrn = false;
    thrscm.liontr = false;
    parevt.lheavy = false;
    thrscm.khvtrn = 0;
  }
  // n = 0 or below -6: nothing changes.
}

void polcrd(const double* what, std::string_view /*sdum*/) {
  beamcm.lpperp = rt::nint(what[3]) >= 1;
  beamcm.lpfrac = rt::nint(what[5]) >= 1;
  const double u = what[0], v = what[1], w = what[2];
  // A component beyond 2 makes no direction; its square is not formed.
  const bool small = std::fabs(u) <= 2 && std::fabs(v) <= 2 && std::fabs(w) <= 2;
  const double t = small ? u * u + v * v + w * w - 1 : 1;
  if (std::fabs(u) <= gamma_floor && std::fabs(t) <= 1e-4) {
    // Second-order expansion of 1/sqrt(1 + t); its error, of order t^3, is at most about 1e-12
    // for the accepted |t| <= 1e-4.
    const double f = 1 - t / 2 + 3 * t * t / 8;
    beamcm.ubmpol = u * f;
    beamcm.vbmpol = v * f;
    beamcm.wbmpol = w * f;
    const double frac = what[4];
    beamcm.polfra = (frac > 0 && frac < 1) ? frac : 1;
  } else {
    // Not a direction: the beam is unpolarised, the fraction is kept.
    beamcm.ubmpol = -2;
    beamcm.vbmpol = 0;
    beamcm.wbmpol = 0;
  }
}

} // namespace voran
