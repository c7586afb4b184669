#include "input/optical_cards.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "input/option_range.hpp"
#include "numerics/flabrt.hpp"
#include "records/dimpar.hpp"
#include "records/iounit.hpp"
#include "records/opphcm.hpp"
#include "runtime/fstring.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

using iounit::lunerr;
using iounit::lunout;
using optcrd::has;
using optcrd::is;
using optcrd::Span;

constexpr double kTiny = 1e-30; // optical values count as given above this
// Highest photon energy (GeV) of the Cherenkov range: 1 keV, far above optical photons.
constexpr double kLargestOpticalEnergy = 1e-6;

// Photon energy (GeV) of an angular frequency (rad/s): hbar c / c.
double energy_of_omega(double om) { return 0.197327053 * om / 2.99792458e10 / 1e13; }
// Photon energy (GeV) of a wavelength (cm): h c.
double energy_of_wave(double wv) { return 1.2398424401186473e-13 / wv; }
// Angular frequency of a wavelength and back: 2 pi c, c in cm/s.
constexpr double kTwoPiC = 188365156730.8853;
double reciprocal(double x) { return x > 0 ? kTwoPiC / x : 0; }

// The material range with its defaults written back; a range leaving the material table stops
// the run before anything is stored.
Span material_span(double* w, const char* card, const char* routine) {
  const Span r = optcrd::signed_span(w);
  optcrd::check_span(r, card, routine);
  return r;
}

// A window value of OPT-PROP: below -1e-30 the default, above 1e-30 the value, else unchanged.
double window_value(double given, double current, double dflt) {
  if (given < -kTiny) return dflt;
  if (given > kTiny) return given;
  return current;
}

// One more scintillation line of material m, the line energy given by `energy`.
void add_scintillation(int m, const double* w, double (*energy)(double)) {
  opphcm.lscntl(m) = true;
  int k = 0;
  for (int l = 1; l <= 3 && k == 0; ++l)
    if (!(opphcm.escint(l, m) > kTiny) && std::fabs(opphcm.fscint(l, m)) < kTiny) k = l;
  if (k == 0) {
    rt::write(lunout,
              "(/,' *** Too many scintillation photons required for',' medium # ',I6,"
              "' ***',/)",
              m);
    return;
  }
  if (w[0] > kTiny) opphcm.escint(k, m) = energy(w[0]);
  if (w[1] > kTiny || w[1] < -99) opphcm.fscint(k, m) = w[1];
  if (w[2] > kTiny) {
    opphcm.tscint(k, m) = w[2];
    opphcm.ltscnt(k, m) = true;
  } else if (w[2] < 0) {
    opphcm.tscint(k, m) = 0;
    opphcm.ltscnt(k, m) = false;
  }
}

double same(double e) { return e; }

// One special-boundary request of OPT-PROP: add (k > 0) or remove (k < 0) the pair of regions.
void special_boundary(double wk, double w1, double w2) {
  const int k = rt::nint(wk);
  const int r1 = rt::nint(w1);
  int r2 = rt::nint(w2);
  if (r2 < 1) r2 = -1; // any region
  if (k > 0) {
    if (opphcm.nxopbx >= 40) {
      const std::string bang(62, '!');
      rt::write(lunout,
                "(/,1X,A,/,1X,'!!!! ','Too  many  special boundaries for  optical  photons',"
                "' !!!!',/,1X,'!!!! ','the one between region ',I7,' and ',I7,' rejected',"
                "' !!!!',/,1X,A)",
                bang, r1, r2, bang);
      return;
    }
    if (r1 < 1) return; // no first region: nothing to list
    ++opphcm.nxopbx;
    opphcm.m1rgbx(opphcm.nxopbx) = r1;
    opphcm.m2rgbx(opphcm.nxopbx) = r2;
  } else if (k < 0) {
    int kept = 0;
    for (int i = 1; i <= opphcm.nxopbx; ++i) {
      if (opphcm.m1rgbx(i) == r1 && opphcm.m2rgbx(i) == r2) continue;
      ++kept;
      opphcm.m1rgbx(kept) = opphcm.m1rgbx(i);
      opphcm.m2rgbx(kept) = opphcm.m2rgbx(i);
    }
    for (int i = kept + 1; i <= opphcm.nxopbx; ++i) opphcm.m1rgbx(i) = opphcm.m2rgbx(i) = 0;
    opphcm.nxopbx = kept;
  }
}

} // namespace

void rdcrtr(double* what, std::string_view sdum) {
  const Span r = material_span(what, "OPT-PROD", "RDCRTR");
  const double w1 = what[0], w2 = what[1];
  if (is(sdum, "CERE-OFF")) {
    r.each([](int m) {
      opphcm.lcrnkv(m) = false;
      opphcm.emncer(m) = opphcm.emxcer(m) = 0;
    });
  } else if (sdum.substr(0, 7) == "TRD-OFF") {
    r.each([](int m) {
      opphcm.ltrrad(m) = false;
      opphcm.emntrd(m) = opphcm.emxtrd(m) = 0;
    });
  } else if (is(sdum, "SCIN-OFF")) {
    r.each([](int m) {
      opphcm.lscntl(m) = false;
      for (int k = 1; k <= 3; ++k)
        opphcm.escint(k, m) = opphcm.fscint(k, m) = opphcm.tscint(k, m) = 0;
    });
  } else if (is(sdum, "CERENKOV")) {
    // Energies in GeV: an optical photon has a few eV.  A value of GeV would ask for billions
    // of photons per step (a value meant in eV).
    optcrd::check_magnitude(what, 1, kLargestOpticalEnergy, "OPT-PROD", "RDCRTR");
    optcrd::check_magnitude(what, 2, kLargestOpticalEnergy, "OPT-PROD", "RDCRTR");
    r.each([&](int m) {
      opphcm.lcrnkv(m) = true;
      if (w1 > kTiny)
        opphcm.emncer(m) = w1;
      else if (opphcm.ommnop(m) > kTiny)
        opphcm.emncer(m) = energy_of_omega(opphcm.ommnop(m));
      if (w2 > kTiny)
        opphcm.emxcer(m) = w2;
      else if (opphcm.ommxop(m) > kTiny)
        opphcm.emxcer(m) = energy_of_omega(opphcm.ommxop(m));
    });
  } else if (is(sdum, "CEREN-WV")) {
    r.each([&](int m) {
      opphcm.lcrnkv(m) = true;
      // The longest wavelength gives the lowest energy.
      const double longest = w2 > kTiny ? w2 : opphcm.wvmxop(m);
      const double shortest = w1 > kTiny ? w1 : opphcm.wvmnop(m);
      if (longest > kTiny) opphcm.emncer(m) = energy_of_wave(longest);
      if (shortest > kTiny) opphcm.emxcer(m) = energy_of_wave(shortest);
    });
  } else if (is(sdum, "CEREN-OM")) {
    r.each([&](int m) {
      opphcm.lcrnkv(m) = true;
      const double lowest = w1 > kTiny ? w1 : opphcm.ommnop(m);
      const double highest = w2 > kTiny ? w2 : opphcm.ommxop(m);
      if (lowest > kTiny) opphcm.emncer(m) = energy_of_omega(lowest);
      if (highest > kTiny) opphcm.emxcer(m) = energy_of_omega(highest);
    });
  } else if (is(sdum, "TR-RADIA")) {
    r.each([&](int m) {
      opphcm.ltrrad(m) = true;
      if (w1 > kTiny) opphcm.emntrd(m) = w1;
      if (w2 > kTiny) opphcm.emxtrd(m) = w2;
    });
  } else if (is(sdum, "SCINTILL")) {
    r.each([&](int m) { add_scintillation(m, what, same); });
  } else if (is(sdum, "SCINT-WV")) {
    r.each([&](int m) { add_scintillation(m, what, energy_of_wave); });
  } else if (is(sdum, "SCINT-OM")) {
    r.each([&](int m) { add_scintillation(m, what, energy_of_omega); });
  }
}

void rdcrtr(const double* what, std::string_view sdum) {
  double w[6];
  std::copy_n(what, 6, w);
  rdcrtr(w, sdum);
}

void rdoppr(double* what, std::string_view sdum) {
  auto& o = opphcm;
  if (is(sdum, "WV-SENSI")) {
    o.lwvops = true;
    o.wvmnsn = window_value(what[0], o.wvmnsn, 2.5e-6);
    o.wvcnsn = window_value(what[1], o.wvcnsn, 5.89e-5);
    o.wvmxsn = window_value(what[2], o.wvmxsn, 0.0006000000000000001);
    o.ommxsn = reciprocal(o.wvmnsn);
    o.omcnsn = reciprocal(o.wvcnsn);
    o.ommnsn = reciprocal(o.wvmxsn);
    return;
  }
  if (is(sdum, "OM-SENSI")) {
    o.lwvops = false;
    o.ommnsn = window_value(what[0], o.ommnsn, 313941927884808.8);
    o.omcnsn = window_value(what[1], o.omcnsn, 3198050199166134.5);
    o.ommxsn = window_value(what[2], o.ommxsn, 75346062692354110.0);
    o.wvmxsn = reciprocal(o.ommnsn);
    o.wvcnsn = reciprocal(o.omcnsn);
    o.wvmnsn = reciprocal(o.ommxsn);
    return;
  }
  if (is(sdum, "SENSITIV")) {
    for (int k = 1; k <= 4; ++k) o.opsnpr(k) = what[k - 1];
    o.opsnmx = what[4];
    return;
  }
  if (is(sdum, "SPEC-BDX")) {
    special_boundary(what[0], what[1], what[2]);
    special_boundary(what[3], what[4], what[5]);
    return;
  }
  const Span r = material_span(what, "OPT-PROP", "RDOPPR");
  if (is(sdum, "RESET")) {
    r.each([&](int m) {
      o.lopprp(m) = false;
      o.lopmtl(m) = false;
      o.opphpr(1, m) = 1;
      for (int k = 2; k <= 12; ++k) o.opphpr(k, m) = 0;
    });
  } else if (is(sdum, "WV-LIMIT")) {
    r.each([&](int m) {
      o.lwvopp(m) = true;
      o.wvmnop(m) = window_value(what[0], o.wvmnop(m), 2.5e-5);
      o.wvcnop(m) = window_value(what[1], o.wvcnop(m), 5.89e-5);
      o.wvmxop(m) = window_value(what[2], o.wvmxop(m), 6e-5);
      o.ommxop(m) = reciprocal(o.wvmnop(m));
      o.omcnop(m) = reciprocal(o.wvcnop(m));
      o.ommnop(m) = reciprocal(o.wvmxop(m));
    });
  } else if (is(sdum, "OM-LIMIT")) {
    r.each([&](int m) {
      o.lwvopp(m) = false;
      o.ommnop(m) = window_value(what[0], o.ommnop(m), 3139419278848088.5);
      o.omcnop(m) = window_value(what[1], o.omcnop(m), 3198050199166134.5);
      o.ommxop(m) = window_value(what[2], o.ommxop(m), 7534606269235412.0);
      o.wvmxop(m) = reciprocal(o.ommnop(m));
      o.wvcnop(m) = reciprocal(o.omcnop(m));
      o.wvmnop(m) = reciprocal(o.ommxop(m));
    });
  } else if (has(sdum, "&")) {
    // Which set of three further coefficients: digit 1 (or none of 1..6) the first, 2 the
    // second, 3 the third; 4, 5, 6 alone store nothing.
    bool none = true;
    for (char c = '1'; c <= '6'; ++c) none = none && sdum.find(c) == std::string_view::npos;
    const int row = (none || has(sdum, "1")) ? 4 : has(sdum, "2") ? 7 : has(sdum, "3") ? 10 : 0;
    r.each([&](int m) {
      if (!o.lopprp(m)) {
        rt::write(lunout,
                  "(/,' *** Warning: optical property continuation card ***',/,"
                  "' *** for a material not yet set: ignored         ***',/,' *** Im:',I5,"
                  "' ***',/)",
                  m);
        return;
      }
      if (row == 0) return;
      for (int k = 0; k < 3; ++k) o.opphpr(row + k, m) = what[k];
    });
  } else {
    const bool metal = is(sdum, "METAL");
    r.each([&](int m) {
      o.lopprp(m) = true;
      o.lopmtl(m) = metal;
      for (int k = 1; k <= 3; ++k) o.opphpr(k, m) = what[k - 1];
    });
  }
}

void rdoppr(const double* what, std::string_view sdum) {
  double w[6];
  std::copy_n(what, 6, w);
  rdoppr(w, sdum);
}

} // namespace voran
