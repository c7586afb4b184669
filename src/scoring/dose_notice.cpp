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

namespace voran {

namespace {

namespace dd = dosedata;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNuclearRelease = 0.02;  // GeV: reaction Q-values and de-excitation
constexpr double kPionMass = 0.13957;     // GeV: below it no pion (and no muon) is made
constexpr double kNucleonMass = 0.938272; // GeV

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
  double neutron = kInfinity; // GeV, neutrons
  bool pions = true;          // pions and muons can be made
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
  r.emax = t + kNuclearRelease;
  // Neutrons of the group treatment make neutrons in its groups only.
  r.neutron = ip == 8 && thrscm.llownt && t <= thrscm.ennmax ? thrscm.ennmax : r.emax;
  r.pions = !plain || r.emax >= kPionMass;
  return r;
}

bool reachable(const Reach& r, int family) { return !(family >= 3 && family <= 5) || r.pions; }

double family_limit(const Reach& r, int family) { return family == 1 ? r.neutron : r.emax; }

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

void report_set(int set, const Reach& reach) {
  line(std::string(" *** Conversion set ") + kSetName[set] + " (" + quantity(set) +
       "): coefficients in the ranges below are PROVISIONAL, log-log interpolations between");
  line(" ***   the few values that define the set, not a published table; they can be wrong by "
       "large factors.");
  int listed = 0;
  for (int family : kFamilies) {
    if (!reachable(reach, family)) continue;
    const int serving = serving_set(set, family);
    const char* name = family_name(family);
    if (serving == 0) {
      line(std::string(" ***   ") + name + ": no coefficients in this set, they score nothing");
      ++listed;
      continue;
    }
    const double limit = family_limit(reach, family);
    for (const dd::Coverage& c : dd::coverage) {
      if (c.set != serving || c.family != family || c.origin != dd::Origin::kInterpolated ||
          !(c.elo < limit))
        continue;
      std::string text = std::string(" ***   ") + name + " from " + energy(c.elo) + " to " +
                         energy(c.ehi) + " GeV";
      if (serving != set) text += std::string(" (values of ") + kSetName[serving] + ")";
      line(text);
      for (const std::string& better : advice(serving, family, c.elo, std::min(c.ehi, limit)))
        line(better);
      ++listed;
    }
    for (const dd::BelowBound& b : dd::below_bound) {
      if (b.set != serving || b.family != family || !(b.elo < limit)) continue;
      char factor[32];
      std::snprintf(factor, sizeof factor, "%.2G", b.factor);
      line(
          std::string(" ***   ") + name + " from " + energy(b.elo) + " to " + energy(b.ehi) +
          " GeV: the values lie below the absorbed dose that the particle itself deposits at 10 mm "
          "depth in tissue, a lower bound, by up to a factor " +
          factor);
      ++listed;
    }
  }
  if (listed == 0) line(" ***   none for the particles and energies of this run");
}

} // namespace

void report_dose_sets() {
  struct Entry {
    const char* kind;
    int index;
    const rt::FixedString<10>* title;
    const rt::FixedString<10>* set;
  };
  std::vector<Entry> entries;
  for (int n = 1; n <= usrbn.nusrbn; ++n)
    if (usrbn.idusbn(n) == 240 && !(usrch.dequsb(n) == ""))
      entries.push_back(
          {usrbn.levtbn(n) ? "EVENTBIN" : "USRBIN", n, &usrch.titusb(n), &usrch.dequsb(n)});
  for (int n = 1; n <= usrbx.nusrbx; ++n)
    if (usrbx.idusbx(n) == 240 && !(usxch.dequsx(n) == ""))
      entries.push_back({"USRBDX", n, &usxch.titusx(n), &usxch.dequsx(n)});
  for (int n = 1; n <= usrtc.nusrtc; ++n)
    if (usrtc.idustc(n) == 240 && !(ustch.dequtc(n) == ""))
      entries.push_back({std::abs(usrtc.itustc(n)) == 2 ? "USRCOLL" : "USRTRACK", n,
                         &ustch.titutc(n), &ustch.dequtc(n)});
  for (int n = 1; n <= usryl.nusryl; ++n)
    if (usryl.idusyl(n) == 240 && !(usych.dequyl(n) == ""))
      entries.push_back({"USRYIELD", n, &usych.tituyl(n), &usych.dequyl(n)});
  if (entries.empty()) return;

  line("");
  line(" *** Dose-equivalent estimators and their fluence-to-dose conversion sets:");
  std::array<bool, 9> used{};
  for (const Entry& e : entries) {
    char buf[96];
    std::snprintf(buf, sizeof buf, " ***   %-8s %4d %-10.10s  %-10.10s", e.kind, e.index,
                  e.title->data(), e.set->data());
    const int set = set_number(*e.set);
    std::string text = buf;
    text.erase(text.find_last_not_of(' ') + 1);
    if (set > 0) {
      text += std::string("  (") + quantity(set) + ")";
      used[set] = true;
    } else {
      text += "  (no such conversion set: the estimator scores 0, or the run stops at its first "
              "score when the name does not begin as a set's does)";
    }
    line(text);
  }
  const Reach reach = run_reach();
  for (int set = 1; set <= 8; ++set)
    if (used[set]) report_set(set, reach);
  if (reach.emax < kInfinity)
    line(" ***   (ranges above " + energy(reach.emax) +
         " GeV, the highest kinetic energy a particle of this run can reach, are not listed)");
  if (reach.neutron < reach.emax)
    line(" ***   (neither are neutron ranges above " + energy(reach.neutron) +
         " GeV: neutrons of the group treatment make neutrons in its groups only)");
  line("");
}

} // namespace voran
