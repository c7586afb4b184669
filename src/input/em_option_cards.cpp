#include "input/em_option_cards.hpp"

#include <algorithm>
#include <cmath>

#include "input/option_range.hpp"
#include "numerics/flabrt.hpp"
#include "records/brprhv.hpp"
#include "records/cmphnu.hpp"
#include "records/dimpar.hpp"
#include "records/gdrdcm.hpp"
#include "records/iounit.hpp"
#include "records/phmpcm.hpp"
#include "records/phnccm.hpp"
#include "runtime/fstring.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

using optcrd::check_span;
using optcrd::is;
using optcrd::signed_span;
using optcrd::Span;
using optcrd::starts;

constexpr double kGiven = 5e-16;             // a real value counts as given above this
constexpr double kUnity = 0.999999999999999; // a biasing factor this large means no biasing
// Largest weight of the longitudinal photoabsorption components of the muon photonuclear model:
// 400 times the default of 0.25, far beyond any measured longitudinal-to-transverse ratio.
constexpr double kLargestLongitudinalWeight = 100;

// A model factor between 0 and 1; a value above 1 or not a number gives 1.
double unit_factor(double x) {
  if (!(x <= 1)) return 1;
  return x < 0 ? 0 : x;
}

} // namespace

void pbrcrd(double* what, std::string_view sdum) {
  // Range with non-positive values taking the defaults; ascending only.
  Span r{optcrd::range_index(what[3]), optcrd::range_index(what[4]), optcrd::range_index(what[5])};
  if (r.first <= 0) {
    r.first = 3;
    what[3] = 3;
  }
  if (r.last <= 0) {
    r.last = r.first;
    what[4] = r.first;
  }
  if (r.step <= 0) {
    r.step = 1;
    what[5] = 1;
  }
  check_span(r, "PAIRBREM", "PBRCRD");
  int j = rt::nint(what[0]);
  if (j > 3 || j < -3) {
    j = j > 3 ? 3 : -3;
    what[0] = j;
  }
  // Bremsstrahlung nuclear form factor (one model for all materials), with or without the
  // Coulomb correction.
  struct Model {
    const char* word;
    int form, coulomb;
  };
  static constexpr Model models[] = {{"SAKUMO", 1, 1}, {"PETRUK", 2, 1}, {"ROZENT", 3, 1},
                                     {"KELNER", 4, 1}, {"SANOFC", 1, 0}, {"PENOFC", 2, 0},
                                     {"RONOFC", 3, 0}, {"KENOFC", 4, 0}};
  for (const Model& mdl : models)
    if (starts(sdum, mdl.word)) {
      brprhv.iofnbr = mdl.form;
      brprhv.iofcbr = mdl.coulomb;
    }
  const bool pair = j == 1 || j == 3 || j == -1 || j == -3;
  const bool brem = j == 2 || j == 3 || j == -2 || j == -3;
  const double t0pair = what[1] < -kGiven ? -1 : what[1];
  r.each([&](int m) {
    if (m <= 2) return; // the blackhole and the vacuum have no interactions
    if (pair) brprhv.lhpair(m) = j > 0;
    if (brem) brprhv.lhbrem(m) = j > 0;
    brprhv.t0pair(m) = t0pair;
    if (what[2] > kGiven)
      brprhv.t0brem(m) = what[2];
    else if (what[2] < -kGiven)
      brprhv.t0brem(m) = 0;
  });
}

void pbrcrd(const double* what, std::string_view sdum) {
  double w[6];
  std::copy_n(what, 6, w);
  pbrcrd(w, sdum);
}

void muphcd(double* what, std::string_view sdum) {
  if (is(sdum, "SIGIFACT")) {
    // Transverse factors from WHAT(1), WHAT(2), longitudinal ones from WHAT(3), WHAT(4): the
    // model expects each of them between 0 and 1.
    cmphnu.yess1t = unit_factor(what[0]);
    cmphnu.yess2t = unit_factor(what[1]);
    cmphnu.yess1l = unit_factor(what[2]);
    cmphnu.yess2l = unit_factor(what[3]);
    return;
  }
  if (is(sdum, "CONTFACT")) {
    cmphnu.phnord = unit_factor(what[0]);
    cmphnu.phnexo = unit_factor(what[1]);
    cmphnu.phnstr = unit_factor(what[2]);
    cmphnu.phnexs = unit_factor(what[3]);
    return;
  }
  const Span r = signed_span(what);
  check_span(r, "MUPHOTON", "MUPHCD");
  if (what[1] > kGiven) {
    optcrd::check_magnitude(what, 2, kLargestLongitudinalWeight, "MUPHOTON", "MUPHCD");
    cmphnu.xlnphn = what[1];
  }
  if (what[2] > kGiven) {
    cmphnu.fr1phn = std::min(what[2], 1.0);
    cmphnu.fr2phn = 1 - cmphnu.fr1phn;
  }
  const int opt = rt::nint(what[0]);
  if (opt == 0) return;
  r.each([&](int m) { cmphnu.jflphn(m) = opt > 0 ? opt : 0; });
}

void muphcd(const double* what, std::string_view sdum) {
  double w[6];
  std::copy_n(what, 6, w);
  muphcd(w, sdum);
}

void phncrd(double* what, std::string_view sdum) {
  const bool mupair = is(sdum, "MUMUPAIR") || is(sdum, "MUMUPRIM");
  const Span r = signed_span(what);
  check_span(r, "PHOTONUC", "PHNCRD");
  if (!mupair) {
    // Shorthands: all four mechanisms, or one of them alone.
    static constexpr int shorthand[] = {1111, 1, 10, 100, 1000};
    int flags = rt::nint(what[0]);
    if (flags >= 1 && flags <= 5) {
      flags = shorthand[flags - 1];
      what[0] = flags;
    }
    if (flags != 0) r.each([&](int m) { phnccm.ifphnc(m) = flags > 0 ? flags : 0; });
    gdrdcm.lgdrld = rt::index_of(sdum, "OLD-GDR") > 0;
    return;
  }
  int on = rt::nint(what[0]);
  if (on >= 1) {
    on = 1;
    what[0] = std::min(what[0], 1.0);
  } else if (on <= -1) {
    on = -1;
    what[0] = -1;
  }
  const double b = what[1], ab = std::fabs(b);
  r.each([&](int m) {
    if (on != 0) phmpcm.ifphmp(m) = on > 0 ? 1 : 0;
    if (ab >= kUnity)
      phmpcm.biphmp(m) = 0;
    else if (ab > kGiven)
      phmpcm.biphmp(m) = b;
  });
  phmpcm.lprbmp = is(sdum, "MUMUPRIM");
}

void phncrd(const double* what, std::string_view sdum) {
  double w[6];
  std::copy_n(what, 6, w);
  phncrd(w, sdum);
}

} // namespace voran
