// Weights and filters applied per contribution by the scoring entries.
#include "scoring/auxiliary_weights.hpp"

#include <cmath>
#include <initializer_list>
#include <utility>

#include "numerics/flabrt.hpp"
#include "numerics/interpolation.hpp"
#include "records/fheavy.hpp"
#include "records/iounit.hpp"
#include "records/paprop.hpp"
#include "records/rdcycm.hpp"
#include "records/sidmcm.hpp"
#include "records/trackr.hpp"
#include "runtime/io.hpp"
#include "scoring/estimator_setup.hpp"

namespace voran {

namespace {

constexpr int kNeutron = 8;
constexpr int kHeavyIon = -2; // the code under which every heavy fragment is filtered

// Members of each generalised particle with any member, as ranges of particle codes.
struct Range {
  int lo, hi;
};
struct Row {
  int code;
  std::initializer_list<Range> members;
};

LtrueTable make_ltrue() {
  LtrueTable t{};
  const Row rows[] = {
      {201, {{-30, 64}}},
      {202,
       {{-30, -2},
        {1, 4},
        {10, 11},
        {13, 16},
        {20, 21},
        {30, 31},
        {33, 33},
        {36, 39},
        {41, 42},
        {45, 46},
        {49, 52},
        {54, 54},
        {57, 58},
        {60, 60}}},
      {203,
       {{-1, 0},
        {5, 9},
        {12, 12},
        {17, 19},
        {22, 29},
        {32, 32},
        {34, 35},
        {43, 44},
        {47, 48},
        {53, 53},
        {55, 56},
        {59, 59},
        {61, 62}}},
      {204,
       {{2, 3},
        {11, 11},
        {14, 14},
        {16, 16},
        {20, 20},
        {31, 31},
        {36, 36},
        {38, 38},
        {42, 42},
        {46, 46},
        {50, 50},
        {57, 58},
        {60, 60}}},
      {205,
       {{-30, -2},
        {1, 1},
        {4, 4},
        {10, 10},
        {13, 13},
        {15, 15},
        {21, 21},
        {30, 30},
        {33, 33},
        {37, 37},
        {39, 39},
        {41, 41},
        {45, 45},
        {49, 49},
        {51, 52},
        {54, 54}}},
      {206, {{1, 1}, {8, 8}}},
      {207, {{1, 1}, {8, 8}, {13, 14}}},
      {209, {{13, 14}}},
      {212, {{10, 11}}},
      {213, {{3, 4}}},
      {214, {{2, 2}, {9, 9}}},
      {215, {{12, 12}, {15, 16}, {19, 19}, {24, 25}}},
      {216, {{12, 12}, {15, 22}, {24, 25}, {31, 39}}},
      {217, {{15, 16}}},
      {218,
       {{1, 2},
        {13, 16},
        {20, 21},
        {31, 31},
        {33, 39},
        {45, 46},
        {49, 52},
        {54, 54},
        {57, 58},
        {60, 60}}},
      {222, {{-30, 64}}},
      {223,
       {{8, 9},
        {12, 12},
        {17, 19},
        {22, 26},
        {32, 32},
        {34, 35},
        {47, 48},
        {53, 53},
        {55, 56},
        {59, 59},
        {61, 62}}},
      {224, {{12, 12}, {19, 19}, {24, 25}}},
      {225, {{45, 50}}},
      {226, {{51, 62}}},
      {227, {{45, 62}}},
      {236, {{-30, 64}}},
      {237, {{-30, -2}, {1, 1}, {8, 8}}},
      {240, {{-30, 64}}},
      {249, {{-30, -2}, {1, 2}, {8, 9}, {12, 26}, {31, 40}, {45, 62}}},
      {250, {{8, 8}}},
  };
  for (const Row& r : rows)
    for (const Range& g : r.members)
      for (int c = g.lo; c <= g.hi; ++c) t(c, r.code - 200) = true;
  return t;
}

// Damage weight at x on the 100-point grid x0 + (i - 1) step of table tab, held at the end
// values outside [lo, hi].
double damage_on_grid(double x, double lo, double hi, double step, const double* tab) {
  constexpr int kPoints = 100;
  if (x >= hi) return tab[kPoints - 1];
  if (x <= lo) return tab[0];
  double v = 0;
  e4intp(x, v, step, lo, tab, kPoints);
  return v;
}

// log10 of an energy, -30 for an energy of zero (or below).
double log_energy(double eke) { return eke > 0.0 ? std::log10(eke) : -30.0; }

// The particle code that made a deposit (208 or 211): the track's own, or the one recorded for
// a point deposit; heavy fragments count as heavy ions; 0 when none is known.
int depositing_particle() {
  int c = trackr.jtrack;
  if (c > 64) c = trackr.j0trck;
  if (c < -6) c = kHeavyIon;
  return c;
}

// Charge, mass number and isomeric state of particle code c for an isotope request; false when
// the code is not one of a particle or heavy fragment.
bool isotope_of(int c, int& z, int& a, int& m) {
  if (c >= -6 && c <= 64) {
    z = paprop.ichrge(c);
    a = paprop.ibarch(c);
    m = c == kHeavyIon ? (paprop.iparid(kHeavyIon) % 1000000000) / 10000000 : 0;
    return true;
  }
  if (c <= -7 && c >= -dimpar::kxheav) {
    z = fheavy.icheav(-c);
    a = fheavy.ibheav(-c);
    m = fheavy.imheav(-c);
    return true;
  }
  return false;
}

// An isotope request -(m 100000000 + A 100000 + Z 100): does particle code c match it?
bool isotope_match(int c, bool known, int jduser) {
  const int req = -jduser;
  const int zr = (req % 100000) / 100;
  const int ar = (req % 100000000) / 100000;
  const int mr = req / 100000000;
  int z = -10000, a = -10000, m = -10000; // never matching
  if (known) isotope_of(c, z, a, m);
  const bool state = m == mr || (mr == 9 && m == 0);
  if (zr != 0 && ar == 0) return mr == 0 ? z == zr : z == zr && state;
  if (zr != 0 && (z != zr || a != ar)) return false;
  if (zr == 0 && ar != 0 && a != ar) return false;
  return mr == 0 || state;
}

} // namespace

const LtrueTable ltrue = make_ltrue();

double fheheq(int ij, double eke, int /*ig*/) {
  if (ij == kNeutron) {
    if (eke <= 2e-4) return 0.0;
    return 1.0 - std::exp(-std::pow((eke - 2e-4) / 0.00924658, 3.01541));
  }
  if (ij == 1 || ij < 0) return eke >= 0.02 ? 1.0 : 0.0;
  if (ij <= 64) return paprop.lhadro(ij) ? 1.0 : 0.0;
  return 0.0;
}

double fthneq(int ij, double eke, int /*ig*/) {
  if (ij != kNeutron || eke <= 0.0) return 0.0;
  return std::sqrt(2.53e-11 / eke);
}

double fsidmw(int ij, double eke, int ig) {
  const Sidmcm& s = sidmcm;
  // A score asks for a weight: the set-ups are over and no neutron group structure comes any
  // more, so the tables are loaded now if nothing loaded them (a run without low-energy
  // neutron transport has no groups, and scores no neutron by group).
  if (!s.lsidmi) sidain_final();
  if (ij == kNeutron) {
    if (ig > 0) return s.sngsdm(ig);
    if (eke >= s.emxsdn) return s.sidmgn(100);
    double v = 0;
    e4intp(eke, v, s.desdmn, s.emnsdn, s.sidmgn.data(), 100);
    return v;
  }
  if (ij == 3 || ij == 4)
    return damage_on_grid(log_energy(eke), s.emnsde, s.emxsde, s.desdme, s.sidmge.data());
  if (ij < -6 || ij > 64 || !paprop.lhadro(ij)) return 0.0;
  if (paprop.ibarch(ij) != 0)
    return damage_on_grid(log_energy(eke), s.emnsdp, s.emxsdp, s.desdmp, s.sidmgp.data());
  return damage_on_grid(eke, s.emndpi, s.emxdpi, s.desdpi, s.sidmpi.data());
}

double fsidmn(double aloge) {
  const Sidmne& d = sidmne;
  const int n = d.nsidmn;
  if (n < 2) flabrt("FSIDMN", "NO NEUTRON DAMAGE FUNCTION LOADED");
  double v = 0;
  if (aloge <= d.ensidm(1)) {
    v = d.snsdmh(1) +
        (d.snsdmh(2) - d.snsdmh(1)) / (d.ensidm(2) - d.ensidm(1)) * (aloge - d.ensidm(1));
  } else if (aloge >= d.ensidm(n)) {
    v = d.snsdmh(n);
  } else {
    d4intp(aloge, v, d.ensidm.data(), d.snsdmh.data(), n);
  }
  return std::exp(v) * 1e5;
}

double fsithn(double ekin) {
  constexpr double kt = 2.524893805e-11; // GeV
  if (ekin <= 0.0) return 0.0;
  return fsidmn(std::log(ekin)) * ekin / (kt * kt) * std::exp(-ekin / kt);
}

bool lauxid(int ij, int llo, int jduser, const LtrueTable& ltrue) {
  if (jduser == 0) return true;
  if (ij < -6 ? jduser == kHeavyIon : jduser == ij) return true;
  if (jduser > 200) {
    const int k = jduser - 200;
    if (jduser == 210) return llo == 1; // "BEAMPART"
    if (k > LtrueTable::dim(1).hi) return false;
    if (ij <= 64) {
      const int c = ij < -6 ? kHeavyIon : ij;
      return c >= -30 && ltrue(c, k);
    }
    if (ij <= 200) return false;
    const int c = depositing_particle();
    if (c == 0 || c < -30 || c > 64) return false;
    return ltrue(c, k);
  }
  if (jduser < -99) {
    int c = 0;
    bool known = true;
    if (ij <= 200)
      c = ij;
    else if (trackr.jtrack <= 64)
      c = trackr.jtrack;
    else if (trackr.j0trck != 0)
      c = trackr.j0trck;
    else
      known = false;
    return isotope_match(c, known, jduser);
  }
  if (ij <= 200 || jduser > 64) return false;
  const int c = depositing_particle();
  return c != 0 && c == jduser;
}

bool ldcyok(int idcy, double& wcontr) {
  if (!rdcycm.lrddcy) return idcy <= 0;
  if (rdcycm.lardcy) return idcy < 0;
  if (idcy <= 0) return false;
  wcontr *= rdcycm.werdcy(idcy);
  return true;
}

} // namespace voran
