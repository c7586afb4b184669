// Point-wise data beyond the built-in rules: a medium of one nuclide takes the set of its own
// file "<ZA>-293.pwx" when the installation has one, and a natural element takes the sets of
// all its isotopes, with the atom fractions the library's medium of the element was made
// with (the manifest beside the library lists them).  An element's neutron sees the sum of the
// isotopes' cross sections weighted by their fractions; a collision chooses the isotope by its
// share, and the isotope's own point-wise event follows.
#include "lowneutron/pointwise_elements.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lowneutron/pointwise_library.hpp"
#include "lowneutron/pointwise_xsec.hpp"
#include "numerics/element_symbols.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/oauxfi.hpp"
#include "records/iounit.hpp"
#include "records/lowneu.hpp"
#include "records/lwnpwx.hpp"
#include "records/pwxelm.hpp"
#include "runtime/io.hpp"

namespace voran {

std::string nuclide_name(int z, int a) {
  rt::FixedString<2> sym;
  std::string s = ichsyz(z, sym) > 0 ? std::string(sym.view()) : "Z" + std::to_string(z);
  s.erase(0, s.find_first_not_of(' '));
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s + "-" + std::to_string(a);
}

namespace {

// The isotopes' shares of an element at the last energy asked for (element 0: none), with the
// element's sets and their pool words, so that a share is taken again only for the same data.
struct Kept {
  int element = 0, niso = 0;
  double energy = 0, total = 0;
  std::array<double, Pwxelm::kMaxIso> part{};
  std::array<int, Pwxelm::kMaxIso> set{};
  std::array<int, Pwxelm::kMaxIso> word{};
  std::array<double, Pwxelm::kMaxIso> frac{};

  bool same(int e, double ekneu) const { return ekneu == energy && e == element && same_data(e); }
  // The element's sets, their words and fractions are those kept.
  bool same_data(int e) const {
    const auto k = static_cast<std::size_t>(e - 1);
    if (pwxelm.niso[k] != niso) return false;
    const int* kset = pwxelm.kset[k].data();
    const double* f = pwxelm.frac[k].data();
    // A set equal to set[i] is one whose word keep read through the checked accessor: its word
    // is read here without the check.  The fractions are compared bit for bit (the same bits
    // give the same shares).
    const int* kbg = lwnpwx.kbgpwx.data() - Lwnpwx::set.lo;
    for (std::size_t i = 0; i < static_cast<std::size_t>(niso); ++i) {
      const int s = kset[i];
      if (s != set[i] || kbg[s] != word[i] ||
          std::bit_cast<std::uint64_t>(f[i]) != std::bit_cast<std::uint64_t>(frac[i]))
        return false;
    }
    return true;
  }
  // The element, energy and sum of the shares in part.
  void keep(int e, double ekneu, double t) {
    // The sets, words and fractions change only with the data, which start again from Kept{}.
    const bool known = e == element;
    element = e;
    energy = ekneu;
    total = t;
    if (known) return;
    const auto k = static_cast<std::size_t>(e - 1);
    niso = pwxelm.niso[k];
    for (std::size_t i = 0; i < static_cast<std::size_t>(niso); ++i) {
      set[i] = pwxelm.kset[k][i];
      word[i] = lwnpwx.kbgpwx(set[i]);
      frac[i] = pwxelm.frac[k][i];
    }
  }
};
// One per element: a compound's flight takes every element's total, and the collision that
// follows takes again the shares of the element it chose.
std::array<Kept, Pwxelm::kMaxElem> g_kept;

struct Isotope {
  int a = 0;
  double share = 0; // per cent, as the manifest gives it
};
struct Candidate {
  int jmed = 0, z = 0, temp = 0;
  std::vector<Isotope> iso;
};
std::vector<Candidate> g_candidates;
std::vector<std::string> g_group_only;  // media that stay group-wise, with the reason
std::vector<std::string> g_offered;     // media with installed files that a group-wise run takes
std::vector<std::string> g_lead_groups; // media of Pb-208 (or natural lead) that take its groups

// Medium name, of Pb-208 or natural lead, takes Pb-208's groups: their kerma is noted at START.
void note_lead_groups(const std::string& name) {
  if (std::find(g_lead_groups.begin(), g_lead_groups.end(), name) == g_lead_groups.end())
    g_lead_groups.push_back(name);
}

// The library name of medium jmed, its trailing blanks dropped.
std::string medium_name(int jmed) {
  std::string title(chlwnt.titlow(jmed).view().substr(0, 8));
  title.erase(title.find_last_not_of(' ') + 1);
  return title;
}

bool file_of(int za) { return auxfile_exists(pwx_file_name(za, 293).trimmed()); }

// The isotopes of the natural element (name, z, temperature) in the manifest's media table:
// "  IRON 26 -2 296 natural, 54:5.845% 56:91.754% ...", up to a ';' or a '('.  bound is set
// when the line says the element is bound (its group data carry a thermal scattering law
// that free-gas point-wise collisions would lose).  False when the line is not there.
// The lines of the media table of the manifest beside the library, read once per reading of the
// library (pointwise_elements_clear forgets them).
std::vector<std::string> g_media_lines;
std::string g_media_library; // the library they were read for; empty: none read

const std::vector<std::string>& media_table(const std::string& library) {
  if (!library.empty() && g_media_library == library) return g_media_lines;
  g_media_lines.clear();
  g_media_library = library;
  const std::size_t dot = library.rfind(".bin");
  if (dot == std::string::npos) return g_media_lines;
  std::ifstream in(library.substr(0, dot) + ".manifest");
  std::string line;
  bool table = false;
  for (int n = 1; n <= 100000 && std::getline(in, line); ++n) {
    if (line.starts_with("media (")) {
      table = true;
    } else if (table) {
      if (!line.starts_with("  ")) break;
      g_media_lines.push_back(line);
    }
  }
  return g_media_lines;
}

bool manifest_isotopes(const std::string& library, std::string_view name, int z, int temp,
                       std::vector<Isotope>& iso, bool& bound) {
  for (const std::string& line : media_table(library)) {
    std::istringstream words(line);
    std::string title, kind;
    int lz = 0, la = 0, lt = 0;
    if (!(words >> title >> lz >> la >> lt >> kind)) continue;
    if (title != name || lz != z || la != -2 || lt != temp || kind != "natural,") continue;
    bound = line.find("(bound") != std::string::npos;
    std::string word;
    while (words >> word && iso.size() < Pwxelm::kMaxIso + 1) {
      if (word.starts_with("(")) break;
      const bool last = word.ends_with(";");
      const std::size_t colon = word.find(':');
      if (colon == std::string::npos) return false;
      Isotope i;
      try {
        i.a = std::stoi(word.substr(0, colon));
        i.share = std::stod(word.substr(colon + 1));
      } catch (...) { return false; }
      if (i.a < 1 || i.a > 300 || !(i.share > 0)) return false;
      iso.push_back(i);
      if (last) break;
    }
    return !iso.empty();
  }
  return false;
}

} // namespace

int pointwise_candidate(int jmed, int id1, int id2, int id3, const std::string& library,
                        bool offer_only) {
  if (id1 <= 1 || id1 > 100) return 0; // hydrogen: its own rule
  if ((id1 == 3 && id2 == 6) || (id1 == 18 && (id2 == 40 || id2 == -2))) return 0; // the same
  const std::string name = medium_name(jmed);
  // Lead whose Pb-208 takes the groups: their kerma is noted at START.
  auto lead_groups = [&] {
    if (id1 == 82 && (id2 == 208 || id2 == -2)) note_lead_groups(name);
  };
  // why the medium stays group-wise (not noted when only offering)
  auto group_only = [&](const std::string& why) {
    if (!offer_only) g_group_only.push_back(name + " (" + why + ")");
    lead_groups();
    return 0;
  };
  // installed, and taken group-wise by a run that only offers point-wise data
  auto offered = [&] {
    g_offered.push_back(name);
    lead_groups();
    return 0;
  };
  if (id3 != 293 && id3 != 296)
    return group_only("no point-wise files at " + std::to_string(id3) + " K");
  if (id2 >= 1 && id2 <= 300) {
    const int za = id1 * 10000 + id2 * 10;
    if (!file_of(za)) return group_only("no point-wise file");
    if (!offer_only) return za;
    return offered();
  }
  if (id2 != -2) return 0;
  Candidate c{jmed, id1, id3, {}};
  bool bound = false;
  if (!manifest_isotopes(library, name, id1, id3, c.iso, bound))
    return group_only("its isotopes are not in the library's manifest");
  if (bound) return group_only("bound: its group data carry the binding");
  if (c.iso.size() > static_cast<std::size_t>(Pwxelm::kMaxIso))
    return group_only("more than " + std::to_string(Pwxelm::kMaxIso) + " isotopes");
  std::string lacking;
  for (const Isotope& i : c.iso)
    if (!file_of(id1 * 10000 + i.a * 10))
      lacking += (lacking.empty() ? "" : ", ") + nuclide_name(id1, i.a);
  if (!lacking.empty()) return group_only("no point-wise file for " + lacking);
  if (offer_only) return offered();
  g_candidates.push_back(std::move(c));
  return 0;
}

void pointwise_elements_clear() {
  g_candidates.clear();
  g_group_only.clear();
  g_offered.clear();
  g_lead_groups.clear();
  pwxelm = Pwxelm{};
  g_kept.fill(Kept{});
  g_media_lines.clear();
  g_media_library.clear();
}

void pointwise_elements_load() {
  using iounit::lunout;
  g_kept.fill(Kept{});
  for (const Candidate& c : g_candidates) {
    if (pwxelm.nelem >= Pwxelm::kMaxElem) flabrt("XSREAD", "POINT-WISE ELEMENT TABLE FULL");
    const std::string title = medium_name(c.jmed);
    std::vector<int> sets;
    double sum = 0;
    for (const Isotope& i : c.iso) {
      int kpwxs = 0;
      pwxsrd(c.z * 10000 + i.a * 10, c.temp, c.jmed, kpwxs);
      if (kpwxs <= 0) break;
      sets.push_back(kpwxs / 1000);
      sum += i.share;
    }
    if (sets.size() != c.iso.size() || !(sum > 0)) {
      g_group_only.push_back(title + " (an isotope's file at " + std::to_string(c.temp) +
                             " K cannot be opened)");
      if (c.z == 82) note_lead_groups(title);
      continue;
    }
    const int e = ++pwxelm.nelem;
    const auto k = static_cast<std::size_t>(e - 1);
    pwxelm.med[k] = c.jmed;
    pwxelm.niso[k] = static_cast<int>(sets.size());
    pwxelm.emin[k] = 0;
    pwxelm.emax[k] = 1e30;
    std::string list;
    for (std::size_t i = 0; i < sets.size(); ++i) {
      const int s = sets[i];
      pwxelm.kset[k][i] = s;
      pwxelm.frac[k][i] = c.iso[i].share / sum;
      pwxelm.emin[k] = std::max(pwxelm.emin[k], lwnpwx.emnpwx(s));
      pwxelm.emax[k] = std::min(pwxelm.emax[k], lwnpwx.emxpwx(s));
      std::string pct = rt::format("(F8.4)", 100 * pwxelm.frac[k][i]);
      pct.erase(0, pct.find_first_not_of(' '));
      list += (i ? ", " : "") + nuclide_name(c.z, c.iso[i].a) + " " + pct + " %";
    }
    build_element_union(e);
    lowneu.icnmed(c.jmed) = 1000 * e + Pwxelm::kElement;
    rt::write(lunout,
              "( /,' *** Pointwise cross sections activated for Xsec',             ' element ',A,"
              "' ***',/,' *** from ',1P,E12.5,' GeV to ',E12.5,' GeV, isotopes (atom %): ',A,' "
              "***' )",
              title, pwxelm.emin[k], pwxelm.emax[k], list);
    if (c.z == 3) {
      // Lithium: which set each isotope takes, and the model of the break-up levels.
      std::string sets_of;
      for (std::size_t i = 0; i < sets.size(); ++i)
        sets_of +=
            (i ? ", " : "") + nuclide_name(c.z, c.iso[i].a) + " from the file " +
            std::string(pwx_file_name(c.z * 10000 + c.iso[i].a * 10, c.temp == 296 ? 293 : c.temp)
                            .trimmed());
      const std::string line =
          " *** START: " + title + ": point-wise " + sets_of +
          " (the medium LITHIU-6 takes capture, (n,t) and (n,p) from the built-in Li-6 "
          "tables, its other reactions from the file); a 6Li or 7Li left by "
          "inelastic scattering above its d + alpha or t + alpha threshold in a level the "
          "evaluation gives as breaking up (7Li's (n,n't)alpha levels; 6Li's 3.563 MeV level "
          "decays by its photon) breaks up into the two isotropically, the neutron at the "
          "level's two-body energy; in 7Li's (n,2n alpha)d and (n,3n alpha)p and 6Li's "
          "(n,2np)alpha the neutrons come one after the other from the evaluation's spectrum of "
          "the reaction and the rest breaks up into the charged particle and the light residual "
          "isotropically: models";
      for (int unit : {iounit::lunstd, lunout}) rt::write(unit, "(A)", line);
    }
  }
  if (!g_group_only.empty()) {
    rt::write(lunout, "(A)",
              " *** Point-wise data taken where installed; these media stay group-wise:");
    for (const std::string& s : g_group_only) rt::write(lunout, "(A,A)", " ***   ", s);
  }
  if (!g_offered.empty()) {
    std::string list;
    for (const std::string& m : g_offered) list += (list.empty() ? "" : ", ") + m;
    const std::string line =
        " *** START: point-wise data are installed for " + list +
        ", which this run takes group-wise: LOW-NEUT WHAT(6) = 1 (the defaults of PRECISIO, "
        "NEUTRONS and SHIELDIN) takes them continuous in energy. Behind thick shields the "
        "self-shielded groups let through fewer neutrons than a continuous-energy calculation "
        "(1 m of concrete at 14.1 MeV 0.95 of its neutrons, point-wise 0.99; 20 cm of iron at 2 "
        "MeV 0.94, point-wise 0.997)";
    for (int unit : {iounit::lunstd, lunout}) rt::write(unit, "(A)", line);
  }
  // The groups' kerma of Pb-208 against an independent processing of its evaluation (measured
  // by the library's kerma check, group by group) and against the point-wise events', which
  // give every reaction the evaluation's energy balance but (n,2n) and (n,3n) their recoils'
  // kinematics.
  for (const std::string& m : g_lead_groups) {
    const std::string line =
        " *** START: " + m +
        ": Pb-208's group kerma above 8 MeV exceeds an independent processing's heating (MT301) "
        "of the same evaluation, 1.04 at 8.2 MeV, 1.13 at 10.4 MeV, 1.47 at 14.1 MeV, 2.12 at 19 "
        "MeV, and is below the point-wise events' (0.99, 0.94, 0.87, 0.89 of it; not explained): "
        "that heating is below the evaluation's own energy balance, whose (n,2n) recoils are "
        "below their kinematics; point-wise data give both";
    for (int unit : {iounit::lunstd, lunout}) rt::write(unit, "(A)", line);
  }
  g_candidates.clear();
  g_group_only.clear();
  g_offered.clear();
  g_lead_groups.clear();
}

namespace {

// The isotopes' shares of element e's total at ekneu into kept.part from each set's own total,
// for an element without its union grid; returns their sum.
[[gnu::noinline]] double shares_by_sets(Kept& kept, int e, double ekneu) {
  const auto k = static_cast<std::size_t>(e - 1);
  double total = 0;
  for (int i = 0; i < pwxelm.niso[k]; ++i) {
    const auto u = static_cast<std::size_t>(i);
    kept.part[u] = pwxelm.frac[k][u] * sgpwtt(ekneu, pwxelm.kset[k][u]);
    total += kept.part[u];
  }
  return total;
}

// The isotopes' shares of element e's total at ekneu (fraction times the set's total) and their
// sum, made into kept (g_kept's element e); returns the sum.
[[gnu::noinline]] double make_shares(Kept& kept, int e, double ekneu) {
  kept.energy = -1; // no energy while the shares are made
  double total = 0;
  if (!element_union_shares(e, ekneu, kept.part.data(), total)) [[unlikely]]
    total = shares_by_sets(kept, e, ekneu);
  kept.keep(e, ekneu, total);
  return total;
}

[[gnu::noinline]] bool same_data(const Kept& kept, int e) { return kept.same_data(e); }

// The shares last found for element e, kept for the collision that follows a step at the same
// energy (the same element and energy give the same shares).
[[gnu::always_inline]] inline Kept& kept_of(int e, const char* routine) {
  if (e < 1 || e > pwxelm.nelem) [[unlikely]]
    flabrt(routine, "POINT-WISE ELEMENT OUT OF RANGE");
  return g_kept[static_cast<std::size_t>(e - 1)];
}

} // namespace

double pointwise_element_total(int e, double ekneu) {
  Kept& kept = kept_of(e, "XTLWNT");
  // A flight mostly comes at a new energy: the kept data are checked out of line.
  if (ekneu == kept.energy && e == kept.element && same_data(kept, e)) return kept.total;
  return make_shares(kept, e, ekneu);
}

namespace {

// The set of the isotope of element e whose share (kept) the uniform number xi falls in.
[[gnu::always_inline]] inline int isotope_by_share(const Kept& kept, int e, double xi) {
  const double total = kept.total;
  if (!(total > 0)) flabrt("EVEPWN", "NO ISOTOPE OF THE ELEMENT SELECTED");
  const auto k = static_cast<std::size_t>(e - 1);
  const int n = pwxelm.niso[k];
  double r = xi * total;
  for (int i = 0; i < n; ++i) {
    r -= kept.part[static_cast<std::size_t>(i)];
    if (r < 0) return pwxelm.kset[k][static_cast<std::size_t>(i)];
  }
  // Rounding at xi near 1: the last isotope with a share.
  for (int i = n - 1; i >= 0; --i)
    if (kept.part[static_cast<std::size_t>(i)] > 0)
      return pwxelm.kset[k][static_cast<std::size_t>(i)];
  flabrt("EVEPWN", "NO ISOTOPE OF THE ELEMENT SELECTED");
  return 0;
}

// isotope_by_share once the shares at ekneu are made (out of line: a collision mostly comes at
// the energy of its flight, whose shares are kept).
[[gnu::noinline]] int isotope_of_new_shares(Kept& kept, int e, double ekneu, double xi) {
  make_shares(kept, e, ekneu);
  return isotope_by_share(kept, e, xi);
}

} // namespace

int pointwise_element_isotope(int e, double ekneu, double xi) {
  Kept& kept = kept_of(e, "EVEPWN");
  if (!kept.same(e, ekneu)) [[unlikely]]
    return isotope_of_new_shares(kept, e, ekneu, xi);
  return isotope_by_share(kept, e, xi);
}

int pointwise_collision_set(int imed) {
  const int code = lowneu.icnmed(imed);
  // A set chosen for the collision under way (an element's isotope or a built-in set's file
  // set) is the collision's whatever the medium.
  if (pwxelm.kcur > 0) return pwxelm.kcur;
  return code % 1000 == Pwxelm::kElement ? pwxelm.kcur : code / 1000;
}

} // namespace voran
