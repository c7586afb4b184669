#include "input/deflts.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "input/cncprs.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/strings.hpp"
#include "records/blntmp.hpp"
#include "records/brprhv.hpp"
#include "records/cmphnu.hpp"
#include "records/dimpar.hpp"
#include "records/dpdxcm.hpp"
#include "records/enlssf.hpp"
#include "records/frbkcm.hpp"
#include "records/genflg.hpp"
#include "records/global.hpp"
#include "records/iounit.hpp"
#include "records/lowneu.hpp"
#include "records/mulhd.hpp"
#include "records/nucflg.hpp"
#include "records/paprop.hpp"
#include "records/parevt.hpp"
#include "records/qvzmat.hpp"
#include "records/thrscm.hpp"
#include "records/wydrgn.hpp"
#include "records/wydswt.hpp"
#include "runtime/fstring.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "runtime/stop_report.hpp"

namespace voran {

namespace {

// How the transport thresholds of the particles other than the neutron are set.
enum class Thresholds {
  Keep,       // unchanged
  Global,     // the global threshold (a third of it for photons)
  MassScaled, // proportional to the mass, 1 MeV for a proton (calorimetry)
  Shower,     // electrons, positrons and photons only (electromagnetic cascades)
};
// The group offset of non-analogue absorption.
enum class Offset { Keep, One, Thermal };

// One defaults set; an empty optional leaves the setting unchanged.
struct DefaultsSet {
  std::string_view name;
  std::optional<bool> lwydon;
  bool fluorescence; // set the fluorescence bit of every material
  std::optional<int> iraylr;
  bool lownen; // low-energy neutrons: llownt, ennmax, pthneu, neutron threshold, groups
  Offset ngnaof;
  // Point-wise cross sections wherever their files are installed (START names the media that
  // stay group-wise); a later LOW-NEUT card with WHAT(6) < 0 keeps the groups for all.
  // SHIELDIN takes them: behind thick walls the self-shielded groups let too few neutrons
  // through, so their dose lies on the unsafe side.
  std::optional<bool> lpwxsc;
  std::optional<double> fnadef;
  std::optional<bool> levprt, lheavy, levpgn, laltgn;
  std::optional<double> glbthr;
  Thresholds thresholds;
  std::optional<double> thmspr, thmssc;
  std::optional<double> ethrin; // inelastic and elastic interaction thresholds
  std::optional<bool> lpreeq, lfrmbk;
  // Per material 3..710.
  std::optional<double> estepf, p1dpdx, t0dpdx;
  std::optional<int> nbdpdx;
  std::optional<bool> ldelta, landfl, lanhlp;
  std::optional<int> jflphn;
  std::optional<double> t0pair, t0brem;
  std::optional<bool> lhradi; // lhpair and lhbrem
};

constexpr auto no = std::nullopt;
constexpr bool T = true, F = false;

// clang-format off
constexpr std::array<DefaultsSet, 10> sets{{
  //name        lwydon fluo iraylr lownen ngnaof           lpwxsc fnadef levprt lheavy levpgn laltgn glbthr thresholds              thmspr thmssc ethrin lpreeq lfrmbk estepf p1dpdx t0dpdx nbdpdx ldelta landfl lanhlp jflphn t0pair t0brem lhradi
  {"TELMOS",   T,     T,   2,     T,     Offset::One,     T,     no,    T,     T,     T,     F,     1e-4,  Thresholds::Global,     0.0,   0.0,   no,    no,    no,    0.05,  1.04,  1e-4,  80,    T,     T,     T,     1,     0.0,   3e-4,  T},
  {"EM-CASCA", T,     T,   2,     F,     Offset::Keep,    no,    no,    no,    F,     no,    no,    no,    Thresholds::Shower,     no,    no,    1e30,  F,     F,     no,    no,    no,    no,    F,     F,     T,     0,     -1.0,  0.0,   F},
  {"CALORIME", T,     T,   2,     T,     Offset::One,     T,     no,    T,     T,     T,     F,     1e-4,  Thresholds::MassScaled, 0.0,   0.0,   no,    no,    no,    0.08,  no,    1e-4,  80,    T,     T,     T,     1,     0.0,   3e-4,  T},
  {"PRECISIO", T,     T,   2,     T,     Offset::One,     T,     no,    T,     T,     T,     F,     1e-4,  Thresholds::Global,     0.0,   0.0,   no,    no,    no,    0.05,  1.04,  1e-4,  80,    T,     T,     T,     1,     0.0,   3e-4,  T},
  {"HADROTHE", T,     T,   2,     T,     Offset::Thermal, F,     0.95,  T,     T,     T,     F,     1e-4,  Thresholds::Global,     0.0,   0.0,   no,    no,    no,    0.02,  1.03,  1e-4,  no,    T,     T,     T,     no,    no,    no,    no},
  {"NEW-DEFA", T,     F,   -1,    T,     Offset::Thermal, F,     0.95,  T,     T,     T,     F,     0.01,  Thresholds::Global,     no,    0.02,  no,    no,    no,    no,    no,    0.001, no,    T,     T,     T,     1,     0.0,   0.001, T},
  {"SHIELDIN", no,    F,   no,    T,     Offset::Thermal, T,     0.95,  T,     T,     T,     F,     0.01,  Thresholds::Global,     no,    0.02,  no,    no,    no,    no,    no,    no,    no,    no,    no,    no,    0,     -1.0,  0.0,   F},
  {"NEUTRONS", no,    F,   no,    T,     Offset::One,     T,     no,    T,     T,     T,     F,     no,    Thresholds::Keep,       no,    no,    1e30,  F,     F,     no,    no,    no,    no,    no,    no,    no,    0,     -1.0,  0.0,   F},
  {"EET-TRAN", no,    F,   no,    T,     Offset::Thermal, F,     0.95,  T,     T,     T,     F,     0.001, Thresholds::Global,     0.01,  0.02,  no,    no,    no,    no,    no,    no,    no,    F,     T,     T,     0,     -1.0,  0.0,   F},
  {"EET/TRAN", no,    F,   no,    T,     Offset::Thermal, F,     0.95,  T,     T,     T,     F,     0.001, Thresholds::Global,     0.01,  0.02,  no,    no,    no,    no,    no,    no,    no,    F,     T,     T,     0,     -1.0,  0.0,   F},
}};
// clang-format on

constexpr int kNeutron = 8, kAntineutron = 9, kElectron = 3, kPositron = 4, kPhoton = 7;
constexpr double kProtonMass = 0.93827231; // GeV
constexpr double kTwoElectronMasses = 0.00102199812;

// Momentum of a particle of mass am with kinetic energy ekin.
double momentum(double ekin, double am) { return std::sqrt(ekin * (ekin + 2 * am)); }

bool is_neutrino(int j) { return j == 5 || j == 6 || j == 27 || j == 28 || j == 43 || j == 44; }

// Thresholds of every particle but the neutron from the global threshold (or, for
// calorimetry, from the mass), then the antineutron by the pre-equilibrium switch.
void threshold_rule(bool mass_scaled) {
  for (int j = -6; j <= 64; ++j) {
    if (j == kNeutron) continue;
    if (is_neutrino(j)) {
      thrscm.ethrij(j) = 0;
      thrscm.pthrij(j) = 0;
      continue;
    }
    double e = thrscm.glbthr;
    if (mass_scaled)
      e = paprop.am(j) > kTwoElectronMasses ? paprop.am(j) * 0.001 / kProtonMass : 1.02199812e-4;
    if (j == kPhoton) e *= 0.3333333333333333;
    thrscm.ethrij(j) = e;
    thrscm.pthrij(j) = momentum(e, paprop.am(j));
  }
  thrscm.ethrij(kAntineutron) = nucflg.lpreeq ? 1.0e-5 : 0.05;
  thrscm.pthrij(kAntineutron) = momentum(thrscm.ethrij(kAntineutron), paprop.am(kAntineutron));
}

template <typename A, typename V>
void set_materials(A& arr, const std::optional<V>& v) {
  if (!v) return;
  for (int k = 3; k <= dimpar::mxxmdf; ++k) arr(k) = *v;
}

void apply(const DefaultsSet& s) {
  if (s.lwydon) wydswt.lwydon = *s.lwydon;
  if (s.fluorescence)
    for (int k = 3; k <= dimpar::mxxmdf; ++k)
      qvzmat.mulflg(k) = qvzmat.mulflg(k) % 1073741824 + 1073741824;
  if (s.iraylr) {
    const int nreg = blntmp.nxxrgn;
    if (nreg > dimpar::mxxrgn) flabrt("DEFLTS", "NXXRGN EXCEEDS THE IRAYLR TABLE");
    for (int r = 1; r <= nreg; ++r) wydrgn.iraylr(r) = *s.iraylr;
  }
  if (s.lownen) {
    thrscm.llownt = true;
    thrscm.ennmax = 0.02;
    const double amn = paprop.am(kNeutron);
    thrscm.pthneu = std::sqrt((2 * amn + 0.02) * 0.02);
    thrscm.ethrij(kNeutron) = 1.0e-14;
    thrscm.pthrij(kNeutron) = std::sqrt((2 * amn + 1.0e-14) * 1.0e-14);
    lowneu.nmgp = 260;
    lowneu.nmtg = 302;
    lowneu.kprlow = 0;
  }
  if (s.ngnaof == Offset::One) lowneu.ngnaof = 1;
  if (s.ngnaof == Offset::Thermal) lowneu.ngnaof = 1 - lowneu.igrthn;
  if (s.lpwxsc) lowneu.lpwxsc = *s.lpwxsc;
  if (s.fnadef) lowneu.fnadef = *s.fnadef;
  if (s.levprt) parevt.levprt = *s.levprt;
  if (s.lheavy) parevt.lheavy = *s.lheavy;
  if (s.levpgn) genflg.levpgn = *s.levpgn;
  if (s.laltgn) genflg.laltgn = *s.laltgn;
  if (s.glbthr) thrscm.glbthr = *s.glbthr;
  switch (s.thresholds) {
  case Thresholds::Keep: break;
  case Thresholds::Global: threshold_rule(false); break;
  case Thresholds::MassScaled: threshold_rule(true); break;
  case Thresholds::Shower:
    for (int j : {kElectron, kPositron}) {
      thrscm.ethrij(j) = 1.0e-4;
      thrscm.pthrij(j) = momentum(1.0e-4, paprop.am(j));
    }
    thrscm.ethrij(kPhoton) = 1.0e-5;
    thrscm.pthrij(kPhoton) = 1.0e-5;
    break;
  }
  if (s.thmspr) mulhd.thmspr = *s.thmspr;
  if (s.thmssc) mulhd.thmssc = *s.thmssc;
  if (s.ethrin) thrscm.ethrin = thrscm.ethrel = *s.ethrin;
  if (s.lpreeq) nucflg.lpreeq = *s.lpreeq;
  if (s.lfrmbk) frbkcm.lfrmbk = *s.lfrmbk;
  set_materials(mulhd.estepf, s.estepf);
  if (s.p1dpdx)
    for (int k = 3; k <= dimpar::mxxmdf; ++k) dpdxcm.p1dpdx(1, k) = *s.p1dpdx;
  set_materials(dpdxcm.t0dpdx, s.t0dpdx);
  set_materials(dpdxcm.nbdpdx, s.nbdpdx);
  set_materials(dpdxcm.ldelta, s.ldelta);
  set_materials(enlssf.landfl, s.landfl);
  set_materials(enlssf.lanhlp, s.lanhlp);
  set_materials(cmphnu.jflphn, s.jflphn);
  set_materials(brprhv.t0pair, s.t0pair);
  set_materials(brprhv.t0brem, s.t0brem);
  set_materials(brprhv.lhpair, s.lhradi);
  set_materials(brprhv.lhbrem, s.lhradi);
}

} // namespace

void deflts(const double* what, std::string_view sdum) {
  (void)what;
  const rt::FixedString<8> name(sdum);
  // A set that leaves the shower transport off is named as its cause, unless a WYD card
  // switched it off before.
  auto note_shower_off = [&name] {
    if (wydswt.lwydon)
      wydswt.wydoff = "";
    else if (!(wydswt.wydoff == "WYD-OFF"))
      wydswt.wydoff = name;
  };
  if (name == "OLD-DEFA") {
    note_shower_off();
    return;
  }
  for (const auto& s : sets) {
    if (name == s.name) {
      apply(s);
      note_shower_off();
      return;
    }
  }
  // The valid names, the nearest of them, and how a fixed-format card was read when its text
  // crosses its fields (a free-format DEFAULTS card in a deck without its line FREE).
  std::string upper(name.trimmed()); // the names are upper case: "telmos" is near TELMOS
  for (char& ch : upper)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  std::string names;
  std::string_view nearest;
  int best = 99;
  for (const auto& s : sets) {
    names += std::string(names.empty() ? "" : ", ") + std::string(s.name);
    if (const int d = edit_distance(upper, s.name); d < best) {
      best = d;
      nearest = s.name;
    }
  }
  names += ", OLD-DEFA";
  if (edit_distance(upper, "OLD-DEFA") < best) {
    best = edit_distance(upper, "OLD-DEFA");
    nearest = "OLD-DEFA";
  }
  std::vector<std::string> lines;
  if (name.trimmed().empty()) {
    lines.push_back(" *** SDUM (columns 71-80 in fixed format, the 8th field in free format) is "
                    "blank: it names the set of defaults ***");
  } else {
    lines.push_back(" *** " + std::string(name.trimmed()) + " is no set of defaults" +
                    (best <= std::max<int>(2, static_cast<int>(upper.size()) / 2)
                         ? ": the nearest is " + std::string(nearest)
                         : std::string()) +
                    "; correct SDUM ***");
  }
  lines.push_back(" *** the sets: " + names + " ***");
  if (!global.lfrfmt)
    for (const std::string& line : fixed_layout_slip(rt::noted_card())) lines.push_back(line);
  for (int lun : {iounit::lunout, iounit::lunerr}) {
    rt::write(lun, "(/,/,A)", " **** No/unknown default specified, run stopped ****");
    for (const std::string& line : lines) rt::write(lun, "(A)", line);
  }
  rt::stop_error(" NO/UNKNOWN DEFAULT");
}

} // namespace voran
