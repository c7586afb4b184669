#include "input/physics_card.hpp"

#include <algorithm>

#include "input/option_range.hpp"
#include "numerics/flabrt.hpp"
#include "records/beamcm.hpp"
#include "records/brprhv.hpp"
#include "records/clsccm.hpp"
#include "records/cmelds.hpp"
#include "records/dpdxcm.hpp"
#include "records/evaflg.hpp"
#include "records/frbkcm.hpp"
#include "records/genthr.hpp"
#include "records/iounit.hpp"
#include "records/knwncm.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr double kGiven = 5e-16; // a real value counts as given above it, as a reset below -it
constexpr int kTopCode = 64;     // last particle code of the decay-flag table
constexpr double kLargestEnergy = 1e9; // GeV per nucleon, the BEAM card's largest momentum
// Largest nucleon-nucleon c.m. momentum of the LIMITS option (GeV/c): a proton of 8.5e8 GeV/c
// on a proton at rest, within the BEAM card's largest momentum.  The generators' energy grids
// and table sizes are set up for the c.m. energy it gives, and turn it into integer counts.
constexpr double kLargestCmMomentum = 2e4;

bool given(double w) { return w > kGiven; }
bool reset(double w) { return w < -kGiven; }

// A switch follows the sign of the rounded value and stays unchanged for 0.
void set_switch(bool& s, double w) {
  const int n = rt::nint(w);
  if (n > 0)
    s = true;
  else if (n < 0)
    s = false;
}

// Option word as a blank-padded eight-character word (longer words are cut at eight).
bool is(std::string_view sdum, std::string_view key) {
  const std::string_view w = sdum.substr(0, std::min<std::size_t>(sdum.size(), 8));
  if (w.size() < key.size() || w.substr(0, key.size()) != key) return false;
  for (std::size_t i = key.size(); i < w.size(); ++i)
    if (w[i] != ' ') return false;
  return true;
}

// Particle range of "DECAYS": lowest WHAT(4) (at least 1), highest WHAT(5) (default the lowest),
// step WHAT(6) (0 meaning 1; negative counts downwards).
struct CodeRange {
  int low, high, step;
  bool empty() const { return step > 0 ? low > high : low < high; }
  int top() const { return std::max(low, high); }
};

CodeRange code_range(const double* w) {
  CodeRange r{optcrd::range_index(w[3]), optcrd::range_index(w[4]), optcrd::range_index(w[5])};
  if (r.low < 1) r.low = 1;
  if (r.high < 1) r.high = r.low;
  if (r.step == 0) r.step = 1;
  return r;
}

void decays(const double* w, const CodeRange& r) {
  const int n = rt::nint(w[0]);
  if (n == 0 || r.empty()) return;
  // The codes visited lie between the two ends: check the table limit before any write.
  if (r.top() > kTopCode) {
    for (int unit : {iounit::lunout, iounit::lunerr})
      rt::write(unit,
                "(/,1X,'*** PHYSICS DECAYS card: particle code ',I0,' exceeds the decay-flag "
                "table idcflg (last code ',I0,') ***')",
                r.top(), kTopCode);
    flabrt("PHYCRD", "PARTICLE CODE BEYOND IDCFLG");
  }
  const int flag = n > 0 ? n : 1;
  for (int k = r.low; r.step > 0 ? k <= r.high : k >= r.high; k += r.step) part.idcflg(k) = flag;
}

// Lowest energy per nucleon (GeV/n) from which the dual-parton-model generator is given ions.
// Its chains need the nucleon-nucleon collision energy that their valence and diquark cut-offs
// take, and a nucleus-nucleus event is given up when none of its six attempts builds them; the
// interaction is then drawn again from the start. Measured share of failed attempts, 14N on
// hydrogen, 12C on water, 208Pb on lead, with the expected number of whole new draws of an
// interaction of the worst pair (lead on lead):
//   0.2-0.4 GeV/n  1.000 1.000 1.000   none of 2.2e5 attempts succeeds: no event at all
//   0.4-0.5        0.9996 0.9996 0.9999 about 3000 new draws
//   0.6-0.7        0.965 0.975 0.994   about 26
//   0.8-0.9        0.80  0.88  0.96    about 3
//   1.0-1.1        0.45  0.65  0.88    under 1
//   2-3            0     0.005 0.43    0.006
// Below 1 GeV/n the cost of an event of heavy nuclei grows about threefold per 0.1 GeV/n and the
// generator stops making events near 0.45 GeV/n; from 1 GeV/n every pair is served with less than
// one new draw per interaction.
constexpr double kDpmIonLowest = 1.0;

void dpmthres(const double* w) {
  auto& g = genthr;
  if (given(w[0])) g.knxhdt = w[0];
  if (given(w[1]) && w[1] < kDpmIonLowest) {
    for (int unit : {iounit::lunout, iounit::lunerr})
      rt::write(unit,
                "(/,1X,'*** PHYSICS DPMTHRES card: WHAT(2) =',1P,E11.4,' GeV/n is below ',0P,F3.1,"
                "' GeV/n, the lowest energy per nucleon at which the dual-parton-model generator ',"
                "'makes nucleus-nucleus events: give at least that (ions below it go to the QMD ',"
                "'generator) ***')",
                w[1], kDpmIonLowest);
    flabrt("PHYCRD", "PHYSICS DPMTHRES WHAT(2) BELOW THE LOWEST ION ENERGY OF THE GENERATOR");
  }
  if (given(w[1])) g.knxiot = w[1];
  if (given(w[2])) g.qmdiot = w[2];
  if (given(w[3])) {
    g.dpqmsm = std::min({w[3], 0.5 * g.knxiot, 2.0});
    g.laasmr = true;
  } else if (reset(w[3])) {
    g.dpqmsm = 0;
    g.laasmr = false;
  }
  if (given(w[4])) {
    g.fldpsm = std::min(w[4], 0.5 * g.knxhdt);
    g.lfdsmr = true;
  } else if (reset(w[4])) {
    g.fldpsm = 0;
    g.lfdsmr = false;
  }
  set_switch(g.lknxhp, w[5]);
}

void em_disso(const double* w) {
  const int n = rt::nint(w[0]);
  if (n == 0) return;
  // Only the three switches: the tables of the record belong to the cross-section set-up.
  const auto set = [](bool on, bool proj, bool targ) {
    cmelds.leldss = on;
    cmelds.lpelds = proj;
    cmelds.ltelds = targ;
  };
  if (n < 0 || n == 1) {
    set(false, false, false);
  } else if (n == 2) {
    set(true, true, true);
  } else if (n == 3) {
    set(true, true, false);
  } else if (n == 4) {
    set(true, false, true);
  } else {
    set(true, false, false);
  }
}

// The old evaporation model is gone from the program: WHAT(1) = 1 stops the reading here,
// naming the field and the values that work, instead of at the first evaporation of the run.
void evaporat(const double* w) {
  const int n = rt::nint(w[0]);
  auto& e = evaflg;
  if (n == 1) {
    for (int unit : {iounit::lunout, iounit::lunerr})
      rt::write(unit,
                "(/,1X,'*** PHYSICS EVAPORAT card: WHAT(1) = 1 asks for the old evaporation ',"
                "'model, which is no longer supported: give 2 (or a negative value) for the ',"
                "'default model, 3 (100 k + 3, 10000 a + 100 k + 3) for the default model with ',"
                "'heavy fragments evaporated, or 0 to leave the model unchanged ***')");
    flabrt("PHYCRD", "PHYSICS EVAPORAT WHAT(1) = 1: OLD EVAPORATION NO LONGER SUPPORTED");
  }
  if (n < 0) {
    e.loldev = false;
    return;
  }
  if (n > 0) {
    e.loldev = false;
    if (n % 100 == 3 && frbkcm.lfrmbk) {
      e.lhvevp = true;
      const int k = (n / 100) % 100;
      if (k != 0) e.mxzhev = std::max(k, 4);
      if (n >= 10000) e.mxahev = std::max(n / 10000, 7);
    } else {
      e.lhvevp = false;
    }
  }
}

void neutrino(const double* w) {
  int digit[4];
  int rest = beamcm.nucdbm;
  for (int i = 0; i < 4; ++i) {
    digit[i] = rest % 10;
    rest /= 10;
  }
  for (int i = 0; i < 4; ++i) {
    const int n = rt::nint(w[i]);
    if (n > 0)
      digit[i] = std::min(n, 3);
    else if (n < 0)
      digit[i] = 0;
  }
  beamcm.nucdbm = digit[0] + 10 * digit[1] + 100 * digit[2] + 1000 * digit[3];
  set_switch(beamcm.lnufin, w[5]);
}

void qorthres(const double* w) {
  auto& g = genthr;
  double* limits[5] = {&g.qornct, &g.qorpit, &g.qorkat, &g.qorkbt, &g.qorant};
  for (int i = 0; i < 5; ++i)
    if (given(w[i])) *limits[i] = std::max(*limits[i], w[i]);
  if (given(w[5])) {
    g.qorhyt = std::max(g.qorhyt, w[5]);
    g.qoraht = std::max(g.qoraht, w[5]);
  }
}

void qmdthres(const double* w) {
  auto& g = genthr;
  // WHAT(3) is capped by qmdiot as earlier cards left it (this card does not set it).
  if (given(w[0])) g.qmmiot = w[0];
  if (given(w[1])) g.bmeiot = w[1];
  if (given(w[2])) {
    g.rqmdmy = std::min({w[2], 0.5 * g.qmdiot, 0.2});
    g.lqqsmr = true;
  } else if (reset(w[2])) {
    g.rqmdmy = 0;
    g.lqqsmr = false;
  }
  if (given(w[3])) {
    g.qmybme = std::min({w[3], 0.5 * g.qmmiot, 0.15});
    g.lqbsmr = true;
  } else if (reset(w[3])) {
    g.qmybme = 0;
    g.lqbsmr = false;
  }
  if (given(w[4]))
    g.qvziom = std::min(w[4], 0.05);
  else if (reset(w[4]))
    g.qvziom = 0;
  if (given(w[5])) {
    g.rqmbme = std::min(w[5], 0.025);
    g.lqbsmr = true;
  } else if (reset(w[5])) {
    g.rqmbme = 0;
    g.lqbsmr = g.qmybme > kGiven;
  }
}

void restodpm(const double* w) {
  auto& g = genthr;
  if (given(w[0]))
    g.phaswt = w[0];
  else if (reset(w[0]))
    g.phaswt = 5.0;
  if (given(w[1])) {
    g.phasmr = std::min(w[1], 0.25 * g.phaswt);
    g.lhasmr = true;
  } else if (reset(w[1])) {
    g.phasmr = 0;
    g.lhasmr = false;
  }
  if (given(w[2])) {
    g.phnsmr = std::min(w[2], 0.25 * g.phaswt);
    g.lhnsmr = true;
  } else if (reset(w[2])) {
    g.phnsmr = 0;
    g.lhnsmr = false;
  }
}

void qmd_model_flag(int& flag, double w) {
  const int n = rt::nint(w);
  if (n > 0)
    flag = 1;
  else if (n < 0)
    flag = -1;
}

} // namespace

void phycrd(const double* what, std::string_view sdum) {
  const CodeRange range = code_range(what);
  if (is(sdum, "CHARMDEC")) {
    const int n = rt::nint(what[0]);
    if (n == 1)
      parevt.lchdcy = false;
    else if (n != 0)
      parevt.lchdcy = true;
  } else if (is(sdum, "COALESCE")) {
    set_switch(clsccm.lclscn, what[0]);
    if (clsccm.lclscn) {
      clsccm.laclsc = true;
      clsccm.ndclsc = 1;
    }
  } else if (is(sdum, "DECAYS")) {
    decays(what, range);
  } else if (is(sdum, "DEDX-SET")) {
    set_switch(dpdxcm.lncddx, what[0]);
    set_switch(knwncm.lknwcm, what[1]);
    set_switch(dpdxcm.lzl1bk, what[2]);
    set_switch(dpdxcm.lz2l2b, what[3]);
    set_switch(dpdxcm.lhmott, what[4]);
  } else if (is(sdum, "DPMTHRES")) {
    dpmthres(what);
  } else if (is(sdum, "EM-DISSO")) {
    em_disso(what);
  } else if (is(sdum, "EVAPORAT")) {
    evaporat(what);
  } else if (is(sdum, "IONBRPAI")) {
    set_switch(brprhv.lhvipr, what[0]);
    set_switch(brprhv.lhvibr, what[1]);
    set_switch(dpdxcm.lhvnff, what[2]);
  } else if (is(sdum, "IONSPLIT")) {
    // The window's limits per nucleon are multiplied by the ion's mass number at every step.
    set_switch(genthr.lionsp, what[0]);
    for (int k = 2; k <= 3; ++k)
      if (given(what[k - 1])) optcrd::check_magnitude(what, k, kLargestEnergy, "PHYSICS", "PHYCRD");
    if (given(what[1])) genthr.emnspi = what[1];
    if (given(what[2])) genthr.emxspi = what[2];
  } else if (is(sdum, "LIMITS")) {
    optcrd::check_magnitude(what, 1, kLargestCmMomentum, "PHYSICS", "PHYCRD");
    if (given(what[0]))
      genthr.ppcmsx = what[0];
    else if (reset(what[0]))
      genthr.ppcmsx = 0;
  } else if (is(sdum, "NEUTRINO")) {
    neutrino(what);
  } else if (is(sdum, "QORTHRES")) {
    qorthres(what);
  } else if (is(sdum, "QMDTHRES")) {
    qmdthres(what);
  } else if (is(sdum, "RESTODPM")) {
    restodpm(what);
  } else if (is(sdum, "RQMDFLAG")) {
    qmd_model_flag(genthr.iqmdfc, what[0]);
    qmd_model_flag(genthr.iqmdpr, what[1]);
  }
  // Any other option word leaves the settings unchanged.
}

} // namespace voran
