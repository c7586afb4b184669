// Fluence-to-dose conversion: the coefficient of a particle at a kinetic energy from one of the
// eight conversion sets, interpolated log-log in energy in the compiled-in tables.
#include "scoring/dose_coefficients.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "numerics/flabrt.hpp"
#include "records/iounit.hpp"
#include "records/paprop.hpp"
#include "records/scohlp.hpp"
#include "records/usrbn.hpp"
#include "records/usrbx.hpp"
#include "records/usrtc.hpp"
#include "records/usryl.hpp"
#include "runtime/fstring.hpp"
#include "runtime/io.hpp"
#include "scoring/dose_coefficients_data.hpp"

namespace voran {

namespace {

namespace dd = dosedata;

// Sets, numbered as the coded query form numbers them.
enum Set { kEap74 = 1, kErt74, kEwt74, kEapmp, kErtmp, kEwtmp, kAmb74, kAmbgs, kNsets = kAmbgs };
// Coefficient families of the particles.
enum Family {
  kNeutron = 1,
  kProton = 2,
  kPionPlus = 3,
  kPionMinus = 4,
  kMuon = 5,
  kPhoton = 7,
  kElectron = 8,
  kNone = 99
};
constexpr int kNfamilies = 8;
constexpr double kLn10 = 2.302585092994045684;

// Family of the particle codes 1..40.
constexpr std::array<int, 41> itt{0,        kProton,   kProton,    kElectron, kElectron,  kNone,
                                  kNone,    kPhoton,   kNeutron,   kNeutron,  kMuon,      kMuon,
                                  kNone,    kPionPlus, kPionMinus, kPionPlus, kPionMinus, kNeutron,
                                  kNeutron, kNone,     kPionMinus, kPionPlus, kNone,      kNone,
                                  kNone,    kNone,     kNone,      kNone,     kNone,      kNone,
                                  kNone,    kNone,     kNone,      kNone,     kNone,      kNone,
                                  kNone,    kNone,     kNone,      kNone,     kNone};

// Representative particle code of each family (index = family, 0 for none).
int representative(int family) {
  switch (family) {
  case kNeutron: return 8;
  case kProton: return 1;
  case kPionPlus: return 13;
  case kPionMinus: return 14;
  case kMuon: return 10;
  case kPhoton: return 7;
  case kElectron: return 3;
  default: return 0;
  }
}

// Names of the sets in match order: upper case, then lower case, for sets 1..8.
constexpr std::array<const char*, 16> kSetNames{
    "EAP74", "eap74", "ERT74", "ert74", "EWT74", "ewt74", "EAPMP", "eapmp",
    "ERTMP", "ertmp", "EWTMP", "ewtmp", "AMB74", "amb74", "AMBGS", "ambgs"};

// A coefficient table on its grid, both as decimal logarithms.  Points 1..nbis (0: none) are
// searched by bisection, the rest by an index estimate from point s = max(nbis, 1).
struct Curve {
  int nbis = 0;
  bool below_first = false; // below the grid: the first value (else 0)
  int n = 0;
  int s = 1;
  double scale = 0; // (n - s) / (lg(n) - lg(s)); 0 when s = n
  double first = 0, last = 0;
  std::array<double, 81> lg{}, ly{};
};

constexpr int kMaxCurves = 48;
struct Tables {
  std::array<Curve, kMaxCurves> curve{};
  int ncurve = 0;
  // Curve of each set and family, -1 where the set has no table for the family.
  std::array<std::array<int, kNfamilies + 1>, kNsets + 1> index{};
};

Tables tab;
Deqsav& sav = deqsav;

template <std::size_t N, std::size_t M>
void add(int set, int family, const std::array<double, N>& grid, const std::array<double, M>& coef,
         bool below_first, int nbis = 0) {
  static_assert(N == M && N <= 81);
  Curve& c = tab.curve[tab.ncurve];
  c.n = static_cast<int>(N);
  c.nbis = nbis;
  c.s = nbis > 0 ? nbis : 1;
  c.below_first = below_first;
  c.first = coef[0];
  c.last = coef[N - 1];
  for (std::size_t i = 0; i < N; ++i) {
    c.lg[i] = std::log10(grid[i]);
    // A coefficient that is not positive is held as the logarithm of 5e-16.
    c.ly[i] = coef[i] > 0 ? std::log10(coef[i]) : -15.30103;
  }
  // The index estimate needs points beyond the bisected ones; a table searched by bisection
  // over all its points (the 16-point GRS muon table) has none, and no scale.
  c.scale = c.s < c.n ? (c.n - c.s) / (c.lg[N - 1] - c.lg[c.s - 1]) : 0.0;
  tab.index[set][family] = tab.ncurve++;
}

// Builds the logarithmic copies of every grid and table.
void build() {
  for (auto& row : tab.index) row.fill(-1);
  tab.ncurve = 0;
  constexpr int kNeutronBisection = 47; // the neutron grid is irregular below 0.02 GeV
  add(kEap74, kNeutron, dd::ebinn, dd::ap74n, true, kNeutronBisection);
  add(kErt74, kNeutron, dd::ebinn, dd::rt74n, true, kNeutronBisection);
  add(kEwt74, kNeutron, dd::ebinn, dd::wt74n, true, kNeutronBisection);
  add(kEapmp, kNeutron, dd::ebinn, dd::appln, true, kNeutronBisection);
  add(kErtmp, kNeutron, dd::ebinn, dd::rtpln, true, kNeutronBisection);
  add(kEwtmp, kNeutron, dd::ebinn, dd::wtpln, true, kNeutronBisection);
  add(kAmb74, kNeutron, dd::ebinn, dd::ambn, true, kNeutronBisection);
  add(kEap74, kProton, dd::e74p, dd::ap74p, false);
  add(kErt74, kProton, dd::e74p, dd::rt74p, false);
  add(kEwt74, kProton, dd::e74p, dd::wt74p, false);
  add(kEapmp, kProton, dd::eplp, dd::applp, false);
  add(kErtmp, kProton, dd::eplp, dd::rtplp, false);
  add(kEwtmp, kProton, dd::eplp, dd::wtplp, false);
  add(kAmb74, kProton, dd::eambp, dd::ambp, false);
  add(kEap74, kPionPlus, dd::ebini, dd::ap74i, false);
  add(kErt74, kPionPlus, dd::ebini, dd::rt74i, false);
  add(kEwt74, kPionPlus, dd::ebini, dd::wt74i, false);
  add(kEapmp, kPionPlus, dd::ebini, dd::appli, false);
  add(kErtmp, kPionPlus, dd::ebini, dd::rtpli, false);
  add(kEwtmp, kPionPlus, dd::ebini, dd::wtpli, false);
  add(kAmb74, kPionPlus, dd::ebini, dd::ambi, false);
  add(kEap74, kPionMinus, dd::ebini, dd::ap74j, false);
  add(kErt74, kPionMinus, dd::ebini, dd::rt74j, false);
  add(kEwt74, kPionMinus, dd::ebini, dd::wt74j, false);
  add(kEapmp, kPionMinus, dd::ebini, dd::applj, false);
  add(kErtmp, kPionMinus, dd::ebini, dd::rtplj, false);
  add(kEwtmp, kPionMinus, dd::ebini, dd::wtplj, false);
  add(kAmb74, kPionMinus, dd::ebini, dd::ambj, false);
  add(kEapmp, kMuon, dd::ebinm, dd::applm, false);
  add(kErtmp, kMuon, dd::ebinm, dd::rtplm, false);
  add(kEwtmp, kMuon, dd::ebinm, dd::wtplm, false);
  add(kAmb74, kMuon, dd::ebinm, dd::ambm, false);
  // The GRS muon table keeps its end values beyond 0.01 and 1000 GeV; its 16 points are
  // searched by bisection.
  add(kAmbgs, kMuon, dd::eambm, dd::h10mu, true, static_cast<int>(dd::eambm.size()));
  add(kEap74, kPhoton, dd::e74g, dd::ap74g, true);
  add(kErt74, kPhoton, dd::e74g, dd::rt74g, true);
  add(kEwt74, kPhoton, dd::e74g, dd::wt74g, true);
  add(kAmb74, kPhoton, dd::e74g, dd::ambg, true);
  add(kEap74, kElectron, dd::e74e, dd::ap74e, false);
  add(kErt74, kElectron, dd::e74e, dd::rt74e, false);
  add(kEwt74, kElectron, dd::e74e, dd::wt74e, false);
  add(kAmb74, kElectron, dd::eambe, dd::ambe, true);
  sav.lfirst.fill(true);
  sav.built = true;
}

// Log-log interpolation in one curve at x = log10(E).
double interpolate(const Curve& c, double x) {
  const double* g = c.lg.data(); // g[i] is point i + 1
  if (x < g[0]) return c.below_first ? c.first : 0.0;
  if (x > g[c.n - 1]) return c.last;
  int lo; // 1-based lower point of the interval
  if (c.nbis > 0 && (x < g[c.nbis - 1] || c.nbis == c.n)) {
    // Bisection for the number of points below x, which is the lower point of the interval
    // (the first point when x lies on it); the window halves without branching on the data.
    const double* base = g;
    int n = c.nbis;
    while (n > 1) {
      const int half = n / 2;
      base = base[half - 1] < x ? base + half : base;
      n -= half;
    }
    lo = std::max(static_cast<int>(base - g) + (base[0] < x ? 1 : 0), 1);
  } else {
    // Index estimate on a grid close to uniform in log E, then correction steps.
    lo = static_cast<int>((x - g[c.s - 1]) * c.scale + c.s);
    if (lo < c.s) lo = c.s;
    if (lo > c.n) lo = c.n;
    while (lo > c.s && g[lo - 1] > x) --lo;
    while (lo < c.n && x > g[lo]) ++lo;
    if (lo >= c.n) return c.last;
  }
  const double y0 = c.ly[lo - 1], y1 = c.ly[lo];
  return std::exp(kLn10 * (y0 + (x - g[lo - 1]) / (g[lo] - g[lo - 1]) * (y1 - y0)));
}

// The coefficient of family `family` at kinetic energy e (GeV) in set `set`.
double lookup(int set, int family, double e) {
  if (set == kAmbgs && family <= kPionMinus) {
    // Bins of a tenth of a decade from 1e-11 GeV, no interpolation.
    const double d = 10.0 * (std::log10(e) + 11.0);
    if (!(d > -1.0) || d >= 150.0) return 0.0;
    const int k = static_cast<int>(d) + 1; // truncation towards zero
    switch (family) {
    case kNeutron: return dd::h10n[k - 1];
    case kProton: return dd::h10pr[k - 1];
    default: return dd::h10pi[k - 1];
    }
  }
  const int ic = tab.index[set][family];
  if (ic < 0) return 0.0;
  return interpolate(tab.curve[ic], std::log10(e));
}

// Kinetic energy from pla (momentum, or minus the kinetic energy); 0 when pla is 0.
double kinetic(int ip, double pla) {
  if (pla < 0) return -pla;
  if (pla == 0) return 0;
  const double m = paprop.am(ip);
  return std::sqrt(pla * pla + m * m) - m;
}

// The set name of the estimator being scored.
const rt::FixedString<10>& estimator_set(int kind, int index) {
  switch (kind) {
  case 1: return usxch.dequsx(index);
  case 2: return usrch.dequsb(index);
  case 3:
  case 4: return ustch.dequtc(index);
  default: return usych.dequyl(index);
  }
}

// The first n characters of a name as one little-endian integer, so that names are compared
// in single integer operations.
constexpr std::uint64_t key(const char* p, int n) {
  std::uint64_t k = 0;
  for (int i = n - 1; i >= 0; --i) k = k << 8 | static_cast<unsigned char>(p[i]);
  return k;
}
static_assert(std::endian::native == std::endian::little);
constexpr std::uint64_t kMask3 = 0xFFFFFF, kMask5 = 0xFFFFFFFFFF;

bool valid_prefix(std::uint64_t k) {
  for (const char* p : {"EAP", "eap", "ERT", "ert", "EWT", "ewt", "AMB", "amb"})
    if ((k & kMask3) == key(p, 3)) return true;
  return false;
}

[[noreturn]] void invalid_set(const rt::FixedString<10>& name) {
  for (int unit : {iounit::lunout, iounit::lunerr}) {
    rt::write(unit, "()");
    rt::write(unit, "(' *** Invalid fluence-to-dose conversion set',A10,' ***')", name);
    rt::write(unit, "(' *** Run stopped *** ')");
  }
  flabrt("DEQ99C", "INVALID CONV. COEFF.");
}

// Writes the message of the first use of a set.
void first_use(int set) {
  using iounit::lunout;
  if (set <= kEwtmp) {
    rt::write(lunout, "(1X,'DEQ99C:  direct conversion of fluence to effective ',         "
                      "'dose requested with')");
    if (set <= kEwt74)
      rt::write(lunout, "(12X,'- ICRP radiation weighting factors Wr')");
    else
      rt::write(lunout, "(12X,'- Pelliccioni radiation weighting factors Wr')");
    switch ((set - 1) % 3) {
    case 0: rt::write(lunout, "(12X,'- anterior-posterior irradiation')"); break;
    case 1: rt::write(lunout, "(12X,'- rotational irradiation geometry')"); break;
    default: rt::write(lunout, "(12X,'- worst possible geometry for the irradiation')"); break;
    }
  } else {
    rt::write(lunout, "(1X,'DEQ99C:  direct conversion of fluence to ambient ',           "
                      "'dose eq. requested with')");
    if (set == kAmb74)
      rt::write(lunout, "(12X,'- ICRP74 and Pelliccioni conversion factors')");
    else
      rt::write(lunout, "(12X,'- GRS conversion factors')");
  }
}

// The coded query form: set and particle packed into iij.
double coded_query(int iij, double pla, int& llo) {
  const long packed = -static_cast<long>(iij);
  int n = static_cast<int>(packed / 10000);
  const int k = static_cast<int>(packed % 10000);
  if (k < 1 || k > 40) {
    llo = 0;
    return 0.0;
  }
  const int family = itt[k];
  llo = representative(family);
  if (family == kNone) return 0.0;
  if (family == kMuon && n >= kEap74 && n <= kEwt74) n += 3;
  if (family == kPhoton || family == kElectron) {
    if (n >= kEapmp && n <= kEwtmp) n -= 3;
    if (n > kNsets) return 0.0;
  }
  if (n < 1 || n > kNsets) return 0.0;
  const double e = kinetic(k, pla);
  if (e <= 0) return 0.0;
  return lookup(n, family, e);
}

} // namespace

double deq99c(int iij, double pla, int& llo) {
  scohlp.lsczer = false;
  if (!sav.built) build();
  if (iij < -10000) return coded_query(iij, pla, llo);

  const int kind = scohlp.iscrng;
  if (kind < 1 || kind > 5) return 1.0;
  // The name is examined as an integer of its first five characters; the working copy cset is
  // only written here.
  const rt::FixedString<10>& name = estimator_set(kind, scohlp.jscrng);
  std::uint64_t k;
  std::memcpy(&k, name.data(), 8);
  k &= kMask5;
  sav.cset = name;
  if (!valid_prefix(k)) invalid_set(name);

  if (iij <= 0 || iij > 40) return 0.0; // ions, optical photons, the geometry ray, ...
  const int family = itt[iij];
  if (family == kNone) return 0.0;
  const double e = kinetic(iij, pla);
  if (e <= 0) return 0.0;

  const std::uint64_t c0 = k & 0xFF, c45 = k >> 24; // first character, characters 4-5
  std::uint64_t a45 = c45;
  if (family == kMuon) {
    // Muons always take the MP effective-dose sets.
    if (c0 == 'E' && c45 == key("74", 2)) a45 = key("MP", 2);
    if (c0 == 'e' && c45 == key("74", 2)) a45 = key("mp", 2);
  } else if (family == kPhoton || family == kElectron) {
    // Photons and electrons have only the 74 effective-dose sets, and no GRS data.
    const std::uint64_t c3 = k & kMask3;
    if ((c0 == 'E' || c0 == 'e') && (c45 == key("MP", 2) || c45 == key("mp", 2))) {
      a45 = key("74", 2);
    } else if ((c3 == key("AMB", 3) || c3 == key("amb", 3)) &&
               (c45 == key("GS", 2) || c45 == key("gs", 2))) {
      return 0.0;
    }
  }
  if (a45 != c45) {
    k = (k & kMask3) | a45 << 24;
    sav.cset.data()[3] = static_cast<char>(a45 & 0xFF);
    sav.cset.data()[4] = static_cast<char>(a45 >> 8);
  }
  int set = 0;
  for (int i = 0; i < 16; ++i)
    if (k == key(kSetNames[i], 5)) {
      set = i / 2 + 1;
      break;
    }
  if (set == 0) return 0.0;
  if (sav.lfirst[set]) {
    first_use(set);
    sav.lfirst[set] = false;
  }
  return lookup(set, family, e);
}

} // namespace voran
