// The START notice of the dose-equivalent estimators: which conversion set each one uses, and
// which energy ranges of each set's tables are provisional (log-log interpolation between the
// few values that define the set) for the particles this run can make at those energies.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "records/beamcm.hpp"
#include "records/iounit.hpp"
#include "records/paprop.hpp"
#include "records/thrscm.hpp"
#include "records/usrbn.hpp"
#include "records/usrbx.hpp"
#include "records/usrtc.hpp"
#include "records/usryl.hpp"
#include "runtime/io.hpp"
#include "scoring/dose_coefficients.hpp"
#include "scoring/dose_coefficients_data.hpp"
#include "scoring/estimator_common.hpp"

namespace voran {

namespace {

namespace dd = dosedata;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNuclearRelease = 0.02;  // GeV: reaction Q-values and de-excitation
constexpr double kPionMass = 0.13957;     // GeV: below it no pion (and no muon) is made
constexpr double kNucleonMass = 0.938272; // GeV
// GeV: the lowest energy at which a photon frees a nucleon from a stable nucleus (the neutron
// of 9Be); below it photons, electrons and positrons make no hadron.
constexpr double kPhotonuclearThreshold = 1.6654e-3;
// A range that the run reaches by less than this share of the table's grid step (in log E) is
// not listed: its values lie within that share of the step's change from the point below.
constexpr double kSliver = 0.1;

constexpr std::array<const char*, 9> kSetName{"",      "EAP74", "ERT74", "EWT74", "EAPMP",
                                              "ERTMP", "EWTMP", "AMB74", "AMBGS"};

const char* family_name(int family) {
  switch (family) {
  case 1: return "neutrons";
  case 2: return "protons";
  case 3: return "positive pions";
  case 4: return "negative pions";
  case 5: return "muons";
  case 7: return "photons";
  default: return "electrons";
  }
}
constexpr std::array<int, 7> kFamilies{1, 2, 3, 4, 5, 7, 8};

const char* quantity(int set) { return set <= 6 ? "effective dose" : "ambient dose equivalent"; }

// Set number (1..8) of a set name as deq99c matches it; 0 when it matches none.
int set_number(const rt::FixedString<10>& name) {
  static constexpr std::array<const char*, 16> names{
      "EAP74", "eap74", "ERT74", "ert74", "EWT74", "ewt74", "EAPMP", "eapmp",
      "ERTMP", "ertmp", "EWTMP", "ewtmp", "AMB74", "amb74", "AMBGS", "ambgs"};
  for (int i = 0; i < 16; ++i)
    if (std::string_view(name.data(), 5) == names[i]) return i / 2 + 1;
  return 0;
}

// Whether the name begins as a set's does (its first three characters, in one case): a name
// that does not stops the run at the estimator's first score; one that does but names no set
// scores 0.
bool known_prefix(const rt::FixedString<10>& name) {
  for (const char* p : {"EAP", "eap", "ERT", "ert", "EWT", "ewt", "AMB", "amb"})
    if (std::string_view(name.data(), 3) == p) return true;
  return false;
}

// The set whose table serves a family under a set: muons always take the MP effective-dose
// sets, photons and electrons the 74 ones; the GRS set has no photons or electrons (0).
int serving_set(int set, int family) {
  if (family == 5 && set <= 3) return set + 3;
  if (family == 7 || family == 8) {
    if (set == 8) return 0;
    if (set >= 4 && set <= 6) return set - 3;
  }
  return set;
}

std::string energy(double e) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.5G", e);
  return buf;
}

void line(const std::string& text) {
  for (int unit : {iounit::lunout, iounit::lunstd}) rt::write(unit, "(A)", text);
}

// What bounds the kinetic energy of the particles of the run: the plain beam only.
struct Reach {
  double emax = kInfinity;    // GeV, every family
  double beam = kInfinity;    // GeV, reached without a nuclear release (the beam's own)
  double neutron = kInfinity; // GeV, neutrons
  bool pions = true;          // pions and muons can be made
  bool hadrons = true;        // neutrons and protons can be made
};

Reach run_reach() {
  Reach r;
  const Beamcm& b = beamcm;
  // A user or special source, an ion or an isotope: no bound is known here.
  if (b.lsourc || b.ijbeam <= 0 || b.ijbeam > 64 || std::abs(paprop.ibarch(b.ijbeam)) > 1) return r;
  const int ip = b.ijbeam;
  const double m = paprop.am(ip);
  // Flat spread: full width; Gaussian: two FWHM, beyond four and a half standard deviations.
  const double p = std::fabs(b.pbeam) + (b.ldpgss ? 2 * b.dpbeam : 0.5 * b.dpbeam);
  double t = std::sqrt(p * p + m * m) - m;
  const bool plain = ip == 1 || ip == 3 || ip == 7 || ip == 8;
  if (ip == 4)
    t += 2 * m; // positron annihilation
  else if (paprop.ibarch(ip) < 0)
    t += m + kNucleonMass; // annihilation of an antibaryon
  else if (!plain)
    t += m; // a decay or capture releases at most the rest energy
  if ((ip == 3 || ip == 4 || ip == 7) && t < kPhotonuclearThreshold) {
    // Photons, electrons and positrons below every photonuclear threshold: a shower of photons
    // and electrons of at most the beam's energy.
    r.emax = r.beam = t;
    r.neutron = 0;
    r.hadrons = r.pions = false;
    return r;
  }
  r.beam = t;
  r.emax = t + kNuclearRelease;
  // Neutrons of the group treatment make neutrons in its groups only.
  r.neutron = ip == 8 && thrscm.llownt && t <= thrscm.ennmax ? thrscm.ennmax : r.emax;
  r.pions = !plain || r.emax >= kPionMass;
  return r;
}

bool reachable(const Reach& r, int family) {
  if (family >= 3 && family <= 5) return r.pions;
  return family > 2 || r.hadrons;
}

double family_limit(const Reach& r, int family) { return family == 1 ? r.neutron : r.emax; }

// The ratio of the grid point above e to the one at or below it, on the energy grid of the table
// of a set and family (the GRS bins of neutrons, protons and pions are a tenth of a decade).
template <std::size_t N>
double step_in(const std::array<double, N>& grid, double e) {
  for (std::size_t i = 0; i + 1 < N; ++i)
    if (grid[i] <= e && e < grid[i + 1]) return grid[i + 1] / grid[i];
  return 1.0;
}
double grid_step(int set, int family, double e) {
  if (set == 8 && family <= 4) return std::pow(10.0, 0.1);
  switch (family) {
  case 1: return step_in(dd::ebinn, e);
  case 2: return set == 7 ? step_in(dd::eambp, e) : step_in(dd::e74p, e);
  case 3:
  case 4: return step_in(dd::ebini, e);
  case 5: return set == 8 ? step_in(dd::eambm, e) : step_in(dd::ebinm, e);
  case 7: return step_in(dd::e74g, e);
  default: return set == 7 ? step_in(dd::eambe, e) : step_in(dd::e74e, e);
  }
}

// A range from lo of a set's family is listed when the beam's own energy reaches it, or when
// the run's highest energy (beyond the beam's by a nuclear release) reaches into it by at least
// a tenth of the grid step at lo; a range from 0 always.
bool listed(const Reach& r, int set, int family, double lo) {
  const double limit = family_limit(r, family);
  if (!(lo < limit)) return false;
  if (lo <= 0 || limit == kInfinity || lo <= r.beam) return true;
  const double step = grid_step(set, family, lo);
  return !(step > 1) || std::log(limit / lo) >= kSliver * std::log(step);
}

// A range of a set's table as far as the run reaches into it: " from lo to hi GeV", hi taken
// down to the highest energy of the run (the footer says that the ranges above are not listed).
std::string reached(double lo, double hi, double limit) {
  return " from " + energy(lo) + " to " + energy(std::min(hi, limit)) + " GeV";
}

// The advice for a provisional range (lo, hi) of a family: the other sets that hold published
// values over part of it, one line per part, the sets grouped by quantity.
std::vector<std::string> advice(int set, int family, double lo, double hi) {
  struct Part {
    double a, z;
    std::string effective, ambient;
  };
  std::vector<Part> parts;
  for (int other = 1; other <= 8; ++other) {
    if (other == set || serving_set(other, family) != other) continue;
    for (const dd::Coverage& c : dd::coverage) {
      if (c.set != other || c.family != family || c.origin != dd::Origin::kPublished) continue;
      const double a = std::max(lo, c.elo), z = std::min(hi, c.ehi);
      if (!(a < z)) continue;
      auto it = std::find_if(parts.begin(), parts.end(),
                             [&](const Part& p) { return p.a == a && p.z == z; });
      if (it == parts.end()) it = parts.insert(parts.end(), Part{a, z, "", ""});
      std::string& names = other <= 6 ? it->effective : it->ambient;
      names += (names.empty() ? "" : ", ") + std::string(kSetName[other]);
    }
  }
  std::vector<std::string> out;
  for (const Part& p : parts) {
    std::string text =
        " ***     published values from " + energy(p.a) + " to " + energy(p.z) + " GeV in ";
    if (!p.effective.empty()) text += p.effective + " (effective dose)";
    if (!p.effective.empty() && !p.ambient.empty()) text += ", ";
    if (!p.ambient.empty()) text += p.ambient + " (ambient dose equivalent)";
    out.push_back(text);
  }
  return out;
}

// The ranges of a family (served by set `serving`) where the set scores nothing.
int report_nothing(const Reach& reach, int serving, int family, const std::string& name) {
  int listed_lines = 0;
  for (const dd::Nothing& z : dd::nothing) {
    if (z.set != serving || z.family != family || !listed(reach, serving, family, z.elo)) continue;
    std::string where;
    if (z.elo <= 0)
      where = " below " + energy(z.ehi) + " GeV";
    else if (z.ehi == kInfinity)
      where = " from " + energy(z.elo) + " GeV up";
    else
      where = " from " + energy(z.elo) + " to " + energy(z.ehi) + " GeV";
    line(" ***   " + name + where +
         (z.largest > 0 ? ": the set scores practically nothing there (less than 1E-06 pSv cm2)"
                        : ": the set scores 0 there"));
    ++listed_lines;
  }
  return listed_lines;
}

// The ranges of a family where the set's values depart from the published table they follow.
int report_departures(const Reach& reach, int serving, int family, const std::string& name) {
  int listed_lines = 0;
  for (const dd::Departure& d : dd::departure) {
    if (d.set != serving || d.family != family || !listed(reach, serving, family, d.elo)) continue;
    char text[200];
    std::snprintf(text, sizeof text,
                  " ***   %s from %s to %s GeV: the values depart from the published table by up "
                  "to %+.0f %% (at %s GeV), its energies lying between the set's grid points",
                  name.c_str(), energy(d.elo).c_str(), energy(d.ehi).c_str(), 100 * d.largest,
                  energy(d.at).c_str());
    line(text);
    ++listed_lines;
  }
  return listed_lines;
}

void report_set(int set, const Reach& reach) {
  line(std::string(" *** Conversion set ") + kSetName[set] + " (" + quantity(set) +
       "): coefficients in the ranges below are PROVISIONAL, log-log interpolations between");
  line(" ***   the few values that define the set, not a published table; they can be wrong by "
       "large factors.");
  line(" ***   A range followed by a colon is not such a range: the words after the colon say what "
       "holds there.");
  int listed_lines = 0;
  for (int family : kFamilies) {
    if (!reachable(reach, family)) continue;
    const int serving = serving_set(set, family);
    const std::string name = family_name(family);
    if (serving == 0) {
      line(" ***   " + name + ": no coefficients in this set, they score nothing");
      ++listed_lines;
      continue;
    }
    const std::string of =
        serving != set ? std::string(" (values of ") + kSetName[serving] + ")" : "";
    const double limit = family_limit(reach, family);
    for (const dd::Coverage& c : dd::coverage) {
      if (c.set != serving || c.family != family || c.origin != dd::Origin::kInterpolated ||
          !listed(reach, serving, family, c.elo))
        continue;
      line(" ***   " + name + reached(c.elo, c.ehi, limit) + of);
      for (const std::string& better : advice(serving, family, c.elo, std::min(c.ehi, limit)))
        line(better);
      ++listed_lines;
    }
    listed_lines += report_nothing(reach, serving, family, name + of);
    listed_lines += report_departures(reach, serving, family, name + of);
    for (const dd::BelowBound& b : dd::below_bound) {
      if (b.set != serving || b.family != family || !listed(reach, serving, family, b.elo))
        continue;
      char factor[32];
      std::snprintf(factor, sizeof factor, "%.2G", b.factor);
      line(" ***   " + name + of + reached(b.elo, b.ehi, limit) +
           ": the values lie below the absorbed dose that the particle itself deposits at 10 mm "
           "depth in tissue, a lower bound, by up to a factor " +
           factor);
      ++listed_lines;
    }
  }
  if (listed_lines == 0) line(" ***   none for the particles and energies of this run");
}

} // namespace

void report_dose_sets() {
  struct Entry {
    const char* kind;
    int index;
    const rt::FixedString<10>* title;
    const rt::FixedString<10>* set;
    int filter; // the AUXSCORE particle filter, 0 none
  };
  std::vector<Entry> entries;
  for (int n = 1; n <= usrbn.nusrbn; ++n)
    if (usrbn.idusbn(n) == 240 && !(usrch.dequsb(n) == ""))
      entries.push_back({usrbn.levtbn(n) ? "EVENTBIN" : "USRBIN", n, &usrch.titusb(n),
                         &usrch.dequsb(n), usrbn.jdusbn(n)});
  for (int n = 1; n <= usrbx.nusrbx; ++n)
    if (usrbx.idusbx(n) == 240 && !(usxch.dequsx(n) == ""))
      entries.push_back({"USRBDX", n, &usxch.titusx(n), &usxch.dequsx(n), usrbx.jdusbx(n)});
  for (int n = 1; n <= usrtc.nusrtc; ++n)
    if (usrtc.idustc(n) == 240 && !(ustch.dequtc(n) == ""))
      entries.push_back({std::abs(usrtc.itustc(n)) == 2 ? "USRCOLL" : "USRTRACK", n,
                         &ustch.titutc(n), &ustch.dequtc(n), usrtc.jdustc(n)});
  for (int n = 1; n <= usryl.nusryl; ++n)
    if (usryl.idusyl(n) == 240 && !(usych.dequyl(n) == ""))
      entries.push_back({"USRYIELD", n, &usych.tituyl(n), &usych.dequyl(n), usryl.jdusyl(n)});
  if (entries.empty()) return;

  line("");
  line(" *** Dose-equivalent estimators and their fluence-to-dose conversion sets:");
  line(" ***   estimator     name        set         particles (AUXSCORE filter)");
  std::array<bool, 9> used{};
  for (const Entry& e : entries) {
    std::string particles = "all";
    if (e.filter != 0) {
      const rt::FixedString<15> name = estimator_selection_name(e.filter);
      particles = name.str();
      particles.erase(0, particles.find_first_not_of(' '));
      particles.erase(particles.find_last_not_of(' ') + 1);
      if (particles.empty()) particles = "code " + std::to_string(e.filter);
    }
    char buf[128];
    std::snprintf(buf, sizeof buf, " ***   %-8s %4d %-10.10s  %-10.10s  %-10s", e.kind, e.index,
                  e.title->data(), e.set->data(), particles.c_str());
    const int set = set_number(*e.set);
    std::string text = buf;
    if (set > 0) {
      text += std::string("  (") + quantity(set) + ")";
      used[set] = true;
    } else if (known_prefix(*e.set)) {
      text += "  (no such conversion set: the estimator scores 0, without a further word)";
    } else {
      text += "  (no such conversion set: the run stops at the first score of this estimator, "
              "\"Invalid fluence-to-dose conversion set\")";
    }
    text.erase(text.find_last_not_of(' ') + 1);
    line(text);
  }
  const Reach reach = run_reach();
  for (int set = 1; set <= 8; ++set)
    if (used[set]) report_set(set, reach);
  if (reach.emax < kInfinity)
    line(" ***   (ranges above " + energy(reach.emax) +
         " GeV, the highest kinetic energy a particle of this run can reach, are not listed)");
  if (!reach.hadrons)
    line(" ***   (nor are the ranges of neutrons, protons, pions and muons: photons and electrons "
         "below " +
         energy(kPhotonuclearThreshold) + " GeV make none)");
  else if (reach.neutron < reach.emax)
    line(" ***   (neither are neutron ranges above " + energy(reach.neutron) +
         " GeV: neutrons of the group treatment make neutrons in its groups only)");
  line("");
}

} // namespace voran
