#include "source/beam_cards.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "input/option_range.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/strings.hpp"
#include "records/beamcm.hpp"
#include "records/iounit.hpp"
#include "records/paprop.hpp"
#include "runtime/fstring.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

using iounit::lunerr;
using iounit::lunout;

constexpr double kPresent = 1e-30;             // a WHAT counts as given above this
constexpr double kZero = 5e-16;                // energies, weights and lengths below are 0
constexpr double kAbove = 1.000000000000001;   // limit factor of the dimension checks
constexpr double kBelow = 0.999999999999999;   // keeps an inner radius inside the outer one
constexpr double kRflood = 0.5641895835477563; // 1/sqrt(pi): flood sphere of 1 cm2 section
// Largest magnitude of a momentum or energy (GeV/c, GeV), divergence (mrad), spot size or
// starting coordinate (cm) of the beam cards, far beyond any physical beam.
constexpr double kLargestBeamValue = 1e30;
// Largest momentum or kinetic energy (GeV/c, GeV) and spread of a beam: the bremsstrahlung
// tables of the showers, set up to a few times the beam momentum, end near 1e10 GeV.
constexpr double kLargestBeamMomentum = 1e9;
constexpr int kLargestA = 999; // largest mass number of a radioactive isotope at rest
// Largest mass number of an ion beam. The Glauber configurations of the nucleus-nucleus models
// reach 246, but the nuclear radius and density table of the low-energy model ends at 240, and
// every ion beam slows down into that model's energy range.
constexpr int kLargestIonA = 240;
constexpr int kLargestZ = 99;     // largest atomic number of an ion
constexpr int kLargestIsomer = 9; // highest isomeric state of an ion

bool is(std::string_view sdum, std::string_view word) {
  return rt::compare_padded(sdum, word) == 0;
}

// A radioactive isotope at rest (BEAM ISOTOPE) with a positive HI-PROPE WHAT(3): an excitation
// energy means nothing for a nucleus at rest, and the value is in all likelihood an isomer
// number written without its minus sign.  Refused, naming the cure.
[[noreturn]] void excitation_at_rest_stop(double what3, const char* routine) {
  for (int unit : {lunout, lunerr})
    rt::write(unit,
              "(/,1X,'*** HI-PROPE card: WHAT(3) =',1P,E11.4,' is an excitation energy (GeV),',"
              "' which a BEAM ISOTOPE source, a nucleus at rest, cannot take: give minus the',"
              "' isomer number (-1 for the first isomer) or 0 for the ground state ***')",
              what3);
  flabrt(routine, "HI-PROPE EXCITATION ENERGY FOR AN ISOTOPE AT REST");
}

// (inner, outer) dimensions of a volume source from the card pair (a, b): a negative inner value
// counts as 0, a missing outer value keeps the previous one, a negative one means 1.  The inner
// value may equal the outer one (a shell of zero thickness) but not exceed it.
void dimension_pair(double a, double b, double& inner, double& outer, const char* message) {
  inner = std::max(a, 0.0);
  if (b >= kPresent)
    outer = b;
  else if (b < -kPresent)
    outer = 1;
  if (inner >= kAbove * outer) flabrt("BEACRD", message);
}

void set_volume_flags(bool flood, bool car, bool cyl, bool sph) {
  beamcm.lflood = flood;
  beamcm.lvlcar = car;
  beamcm.lvlcyl = cyl;
  beamcm.lvlsph = sph;
}

// The lines that follow the stop of a BEAM card whose SDUM is no particle name: the name
// as read, the nearest particle name, and where the name goes.
std::vector<std::string> unknown_particle(std::string_view sdum) {
  const std::string typed(rt::FixedString<8>(sdum).trimmed());
  std::string nearest;
  int best = 99;
  auto consider = [&](std::string_view candidate) {
    if (candidate.empty()) return;
    if (const int d = edit_distance(typed, candidate); d < best) {
      best = d;
      nearest = candidate;
    }
  };
  for (int k = -6; k <= 64; ++k) consider(chpprp.prname(k).trimmed());
  consider("ISOTOPE");
  std::string line = " *** BEAM card: SDUM \"" + typed + "\" is no particle name";
  if (best <= std::max<int>(2, static_cast<int>(typed.size()) / 2))
    line += ": the nearest particle name is " + nearest;
  line += "; write the particle name in SDUM (columns 71-80 in fixed format, the 8th field in "
          "free format) ***";
  return {line};
}

} // namespace

void beacrd(const double* what, std::string_view sdum) {
  Beamcm& b = beamcm;
  // Momenta, energies, divergence and spot sizes are squared and multiplied by the kinematics
  // and the sampling; a value beyond the bound can only be a typing error, and is refused
  // before it reaches them.
  for (int k = 1; k <= 5; ++k)
    optcrd::check_magnitude(what, k, kLargestBeamValue, "BEAM", "BEACRD");
  // The shower and cross-section tables reach a few times the beam momentum and its spread.
  optcrd::check_magnitude(what, 1, kLargestBeamMomentum, "BEAM", "BEACRD");
  optcrd::check_magnitude(what, 2, kLargestBeamMomentum, "BEAM", "BEACRD");
  if (std::fabs(what[0]) > kPresent) b.pbeam = what[0];
  if (std::fabs(what[1]) > kPresent) {
    b.dpbeam = std::fabs(what[1]);
    b.ldpgss = what[1] < -kPresent;
  }
  if (std::fabs(what[2]) > kPresent) {
    b.divbm = std::fabs(what[2]) / 1000; // the card gives milliradians
    b.ldvgss = what[2] < -kPresent;
  }
  if (std::fabs(what[3]) > kPresent) {
    b.xspot = std::fabs(what[3]);
    b.ldxgss = what[3] < -kPresent;
  }
  if (std::fabs(what[4]) > kPresent) {
    b.yspot = std::fabs(what[4]);
    b.ldygss = what[4] < -kPresent;
  } else if (what[5] >= 0) {
    b.yspot = b.xspot;
    b.ldygss = b.ldxgss;
  }

  // Every primary must carry weight 1: the estimators normalise per unit primary weight.
  b.beawei = std::fabs(what[5]);
  if (b.beawei < kZero) b.beawei = 1;
  if (std::fabs(b.beawei - 1) > kZero) {
    for (int unit : {lunout, lunerr})
      rt::write(unit,
                "(/,2X,'!!! The requested beam weight ',F10.4,"
                "' would make normalizations nonsense. Force to be 1 !!!')",
                std::fabs(what[5]));
    b.beawei = 1;
  }
  if (what[5] < 0 && !b.ldxgss && !b.ldygss && b.xspot > kPresent) {
    b.lbeamc = true;
    b.yspot = std::min(b.yspot, kBelow * b.xspot);
  } else {
    b.lbeamc = false;
  }

  b.lrdbea = false;
  bool found = false;
  for (int k = -6; k <= 64 && !found; ++k) {
    if (chpprp.prname(k) == sdum) {
      b.ijbeam = k;
      found = true;
    }
  }
  if (!found) {
    if (is(sdum, "")) {
      b.ijbeam = 1;
    } else if (is(sdum, "ISOTOPE")) {
      // A radioactive isotope at rest; the nucleus comes from HI-PROPE.
      b.ijbeam = -2;
      b.lrdbea = true;
      if (ioiocm.eexion > 0) excitation_at_rest_stop(ioiocm.eexion, "BEACRD");
      if (std::fabs(what[0]) > kZero)
        rt::write(lunout, "(/,2X,'!!! An energy/momentum different from zero makes',"
                          "' no sense for a (radioactive) isotope \"beam\"',/)");
      b.pbeam = 0;
      b.dpbeam = 0;
      return;
    } else {
      flabrt("VORANM", " UNKNOWN PROJECTILE OR \"OLD\" HEAVY ION OPTION (NO LONGER SUPPORTED)",
             unknown_particle(sdum));
    }
  }

  // A card without momentum or energy keeps the momentum of an earlier card or the default:
  // the user is told which beam the run has, as an energy typed in another field would
  // otherwise go unnoticed.
  if (std::fabs(what[0]) <= kPresent) {
    const std::string particle(rt::trim_right(chpprp.prname(b.ijbeam).view()));
    const std::string used = b.pbeam < 0
                                 ? rt::format("('a kinetic energy of',1P,E12.5,' GeV')", -b.pbeam)
                                 : rt::format("('a momentum of',1P,E12.5,' GeV/c')", b.pbeam);
    rt::write(iounit::lunstd,
              "(/,1X,'*** BEAM card without momentum or energy (WHAT(1) = 0): the beam is ',A,"
              "' with ',A,' ***')",
              particle, used);
  }

  // A negative value is minus the kinetic energy.  A heavy-ion beam keeps it per nucleon: the
  // ion's mass is known only once the interaction models are set up.
  if (b.pbeam < 0 && b.ijbeam != -2) {
    const double t = -b.pbeam;
    b.pbeam = std::sqrt(t * (t + 2 * paprop.am(b.ijbeam)));
  }
}

void bmpcrd(const double* what, std::string_view sdum) {
  Beamcm& b = beamcm;
  const bool negative = is(sdum, "NEGATIVE");
  // Starting points are located in the geometry, whose tracer squares coordinates: the
  // coordinates of the beam position, and every dimension of a flood or volume source, keep to
  // the bound.
  const int lengths = negative || is(sdum, "") ? 3 : 6;
  for (int k = 1; k <= lengths; ++k)
    optcrd::check_magnitude(what, k, kLargestBeamValue, "BEAMPOS", "BEACRD");
  if (negative || is(sdum, "")) {
    b.xbeam = what[0];
    b.ybeam = what[1];
    b.zbeam = what[2];
    b.ubeam = what[3];
    b.vbeam = what[4];
    // Cosines far beyond 1 are scaled down first, so that their squares stay finite.
    const double big = std::max(std::fabs(what[3]), std::fabs(what[4]));
    const double scale = big > 1e150 ? big : 1;
    const double u = what[3] / scale, v = what[4] / scale;
    const double t = std::sqrt(u * u + v * v);
    if (std::fabs(u) > 1 || std::fabs(v) > 1 || t > 1 || scale > 1) {
      // t > 1 or the cosines were scaled by a positive factor: the division is safe.
      b.ubeam = u / t;
      b.vbeam = v / t;
      b.wbeam = 0;
      for (int unit : {lunout, lunerr})
        rt::write(unit, "(/,/,2X,' Inconsistent beam direction cosines have been',"
                        "' re-normalized',/)");
      // The user sees on the standard output which direction the beam takes: a coordinate
      // typed one field too far becomes a cosine, and the beam flies sideways.
      rt::write(iounit::lunstd,
                "(/,1X,'*** BEAMPOS: the direction cosines read, WHAT(4) =',1P,E12.5,"
                "' and WHAT(5) =',E12.5,', are not those of a direction; they have been',"
                "' re-normalized: the beam flies along u =',E12.5,', v =',E12.5,', w =',E12.5,"
                "' (the start point is WHAT(1..3)) ***')",
                what[3], what[4], b.ubeam, b.vbeam, b.wbeam);
    } else {
      b.wbeam = std::sqrt((1 - t) * (1 + t));
      if (negative) b.wbeam = -b.wbeam;
    }
    if (rt::nint(what[5]) > 0) {
      for (int unit : {lunout, lunerr})
        rt::write(unit, "(/,1X,40('*'),/,' *** The old style interaction forcing is',"
                        "' obsolete, use LAM-BIAS instead ***',/,1X,40('*'))");
      rt::stop_error({});
    }
  } else if (is(sdum, "FLOOD")) {
    set_volume_flags(true, false, false, false);
    if (what[0] > kPresent)
      b.rflood = what[0];
    else if (what[0] < -kPresent)
      b.rflood = kRflood;
  } else if (is(sdum, "CART-VOL")) {
    set_volume_flags(false, true, false, false);
    dimension_pair(what[0], what[1], b.dxvlmn, b.dxvlmx, "INVALID X_MIN/X_MAX IN BEAMPOS");
    dimension_pair(what[2], what[3], b.dyvlmn, b.dyvlmx, "INVALID Y_MIN/Y_MAX IN BEAMPOS");
    dimension_pair(what[4], what[5], b.dzvlmn, b.dzvlmx, "INVALID Z_MIN/Z_MAX IN BEAMPOS");
  } else if (is(sdum, "CYLI-VOL")) {
    set_volume_flags(false, false, true, false);
    dimension_pair(what[0], what[1], b.rvlmin, b.rvlmax, "INVALID R_MIN/R_MAX IN BEAMPOS");
    dimension_pair(what[2], what[3], b.dzvlmn, b.dzvlmx, "INVALID Z_MIN/Z_MAX IN BEAMPOS");
  } else if (is(sdum, "SPHE-VOL")) {
    set_volume_flags(false, false, false, true);
    dimension_pair(what[0], what[1], b.rvlmin, b.rvlmax, "INVALID R_MIN/R_MAX IN BEAMPOS");
  } else {
    flabrt("BEACRD", "UNKNOWN BEAMPOS OPTION");
  }
}

void bmacrd(const double* what, [[maybe_unused]] std::string_view sdum) {
  double x[3] = {what[0], what[1], what[2]};
  double z[3] = {what[3], what[4], what[5]};
  // Only the directions count: axes with components far beyond 1 are scaled down first, so
  // that their squares stay finite.
  for (double* a : {x, z}) {
    const double big = std::max({std::fabs(a[0]), std::fabs(a[1]), std::fabs(a[2])});
    if (big > 1e150)
      for (int i = 0; i < 3; ++i) a[i] /= big;
  }

  double zlen = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
  if (zlen < kZero) {
    for (int unit : {lunout, lunerr})
      rt::write(unit, "(/,/,2X,' Inconsistent beam frame z-axis has been reset to 0,0,1',/)");
    z[0] = 0;
    z[1] = 0;
    z[2] = 1;
  } else {
    for (double& c : z) c /= zlen;
  }

  // Gram-Schmidt: keep only the part of x orthogonal to z.
  double xz = x[0] * z[0] + x[1] * z[1] + x[2] * z[2];
  for (int i = 0; i < 3; ++i) x[i] -= xz * z[i];
  double xlen = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
  if (xlen < kZero) {
    for (int unit : {lunout, lunerr})
      rt::write(unit, "(/,/,2X,' Inconsistent beam frame x-axis has been reset to 1,0,0',/)");
    x[0] = 1 - z[0] * z[0];
    x[1] = -z[0] * z[1];
    x[2] = -z[0] * z[2];
    xlen = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    // With z along the geometry x axis the fallback vanishes as well: no frame can be built.
    if (xlen < kZero) {
      for (int unit : {lunout, lunerr})
        rt::write(unit, "(/,' *** BEAMAXES: the x axis is parallel to the z axis and the z axis',"
                        "' lies along the geometry x axis: no beam frame can be built ***')");
      flabrt("BMACRD", "DEGENERATE BEAMAXES FRAME");
    }
  }
  for (double& c : x) c /= xlen;

  const double y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2],
                       z[0] * x[1] - z[1] * x[0]};
  for (int i = 1; i <= 3; ++i) {
    beamcm.bmaxis(i, 1) = x[i - 1];
    beamcm.bmaxis(i, 2) = y[i - 1];
    beamcm.bmaxis(i, 3) = z[i - 1];
  }
  beamcm.lbaxis = true;
}

void hipcrd(const double* what, [[maybe_unused]] std::string_view sdum) {
  Ioiocm& io = ioiocm;
  // The ion identifiers are sums of A, Z and the isomer times factors up to ten million: the
  // mass number has three digits, the atomic number two (A + 1000 Z + 100000 m, and 100 A +
  // 100000 Z + 10000000 m + 30), the isomer one.  Larger values would run into the next field:
  // Z = 100 would read as an isomer of a nucleus without charge.
  // A blank (zero) atomic or mass number takes carbon-12's; a negative one names no nucleus.
  const int z = rt::nint(what[0]), a = rt::nint(what[1]), m = rt::nint(-std::min(what[2], 0.0));
  if (z > kLargestZ || z < 0)
    optcrd::out_of_table("HI-PROPE", "atomic number", z, "1..99", "HIPCRD",
                         "HI-PROPE ATOMIC NUMBER OUT OF RANGE");
  // A radioactive isotope at rest (BEAM ISOTOPE, read before) may be heavier than an ion beam.
  if (beamcm.lrdbea ? a > kLargestA || a < 0 : a > kLargestIonA || a < 0)
    optcrd::out_of_table("HI-PROPE", "mass number", a,
                         beamcm.lrdbea ? "1..999"
                                       : "1..240 (the nuclear radius table of the low-energy "
                                         "nucleus-nucleus model ends at A = 240)",
                         "HIPCRD", "HI-PROPE MASS NUMBER OUT OF RANGE");
  if (m > kLargestIsomer)
    optcrd::out_of_table("HI-PROPE", "isomer", m, "0..9", "HIPCRD", "HI-PROPE ISOMER OUT OF RANGE");
  // A nucleus at rest has no excitation energy to take: a positive WHAT(3) with BEAM ISOTOPE
  // is an isomer number written without its minus sign, and would run the ground state.
  if (what[2] > 0 && beamcm.lrdbea) excitation_at_rest_stop(what[2], "HIPCRD");
  io.lhipro = true;
  io.iproz = z;
  if (io.iproz <= 0) io.iproz = 6;
  io.iproa = a;
  if (io.iproa <= 0) io.iproa = 12;
  if (what[2] > 0)
    io.eexion = what[2];
  else if (m > 0)
    io.iprom = m;
  // A nucleus holds at least as many nucleons as protons.
  if (io.iproa < io.iproz) {
    for (int unit : {lunout, lunerr})
      rt::write(unit,
                "(/,1X,'*** HI-PROPE card: mass number ',I0,' lies below the atomic number ',"
                "I0,' ***')",
                io.iproa, io.iproz);
    flabrt("HIPCRD", "HI-PROPE MASS NUMBER BELOW THE ATOMIC NUMBER");
  }

  if (io.iproz > 3 || io.iproa > 4) {
    beamcm.ijhion = io.iproa + 1000 * io.iproz + 100000 * io.iprom;
    return;
  }
  for (int unit : {lunout, lunerr})
    rt::write(unit, "(/,' *** Improperly defined heavy ion beam:',"
                    "' use p/n/d/t/3-He/alpha explicitly instead! ***',/,"
                    "' *** execution terminated ***')");
  rt::stop_error({});
}

} // namespace voran
