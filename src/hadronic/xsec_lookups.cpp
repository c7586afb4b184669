// Run-time lookups of the per-material cross-section tables: the inelastic, elastic,
// bremsstrahlung and pair-production shares (sgtinl, sgtels, sgtbre, sgtpai) and the total that
// fixes the distance to the next interaction (sgttot), with decay in flight, the exact
// delta-ray cross section near its threshold and maximum, the region density factors, the
// upper bound over long steps and electromagnetic dissociation.  Outside the tables the values
// come from the nuclear cross sections directly.  Macroscopic values in 1/cm at the material's
// nominal density.
#include <cmath>

#include "dedx/delta_rays.hpp"
#include "hadronic/hadronic_xsec.hpp"
#include "hadronic/xsec_tables.hpp"
#include "photonuclear/em_dissociation.hpp"
#include "photonuclear/em_interactions.hpp"
#include "photonuclear/em_losses.hpp"
#include "records/blnkcm.hpp"
#include "records/brprhv.hpp"
#include "records/cmelds.hpp"
#include "records/dpdxcm.hpp"
#include "records/genthr.hpp"
#include "records/iounit.hpp"
#include "records/nucflg.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/sgtbcm.hpp"
#include "records/thrscm.hpp"
#include "runtime/io.hpp"

namespace voran {

using namespace sgtbcn;

double sgtgrd(int ie) {
  // Each segment from its own first energy, so that points 41, 55 and 68 are exact.
  if (ie <= npsig0) return eksig0 * std::pow(sigrt0, ie - 1);
  if (ie <= npsig0 + npsig1) return eksig1 * std::pow(sigrt1, ie - 41);
  if (ie <= npsig0 + npsig1 + npsig2) return eksig2 * std::pow(sigrt2, ie - 55);
  return eksig3 * std::pow(sigrt3, ie - 68);
}

double sgtrat(int ie) {
  if (ie <= npsig0) return sigrt0;
  if (ie <= npsig0 + npsig1) return sigrt1;
  if (ie <= npsig0 + npsig1 + npsig2) return sigrt2;
  return sigrt3;
}

namespace {

constexpr double kClight = 2.99792458e10; // cm/s

// Kept between total lookups: the delta-ray cross section at the last positioned energy, and
// the last electromagnetic-dissociation computation.
struct Kept {
  double delta = 0;
  int eld_key = 0, eld_mat = 0;
  double eld_mass = 0, eld_energy = 0, eld_value = 0;
  bool eld_set = false;
};
Kept kept;

// Linear interpolation of the table at pointer k at the current grid position.
inline double interpolate(long k) {
  const Sgtbcm& t = sgtbcm;
  return blnkcm.fget(k + t.iesgtb + 1) * (1 - t.desgtb) + blnkcm.fget(k + t.iesgtb + 2) * t.desgtb;
}

// The generic heavy ion has tables only for the isotope they were made for.
inline bool heavy_ion_tabulated() { return (paprop.iparid(-2) / 100) * 100 == dpdxcm.iazmdp; }

inline bool valid_material(int mmat) { return mmat >= 1 && mmat <= dimpar::mxxmdf; }

void inconsistent(const char* what, int ij) {
  rt::write(iounit::lunout, "(A,I6)", what, ij);
  rt::write(iounit::lunerr, "(A,I6)", what, ij);
}

// ln A of the mass numbers made so far (0 marks one not made yet: ln A > 0 for A >= 2).
constexpr int kLogMassNumbers = 300;
double kept_log_a[kLogMassNumbers + 1] = {};

// Kinetic energy and momentum per particle: ekin per nucleon and ln A for an ion.
inline void per_nucleon(int ij, double eke, double& ekin, double& alamup, int& a) {
  a = std::abs(paprop.ibarch(ij));
  if (a < 2) {
    ekin = eke;
    alamup = 0;
  } else {
    ekin = eke / a;
    alamup = log_mass_number(a);
  }
}

// A macroscopic cross section computed from the nuclear cross sections, kept with everything
// it depends on besides the material and nuclear tables of the run (which sgttot_forget
// covers): the particle code, its mass, charge and baryon number, the energy, the material,
// the biasing and the switches of the hadron-nucleus cross sections.  An ion without a table
// is asked at the same energy by the total of the event point, by the choice of the event and
// by the new total after a rejection.
struct DirectKept {
  int k = 0, mmat = 0, z = 0, a = 0, switches = 0;
  double eke = 0, am = 0;
  double extra = 0; // the inelastic biasing factor, or the proton mass of the elastic value
  double value = 0;
  bool valid = false;
  bool same(int k_, double eke_, int mmat_, double am_, int z_, int a_, double extra_,
            int sw) const {
    return valid && eke == eke_ && k == k_ && mmat == mmat_ && am == am_ && z == z_ && a == a_ &&
           extra == extra_ && switches == sw;
  }
};
// Two inelastic values (a large step asks at the present energy and at 3/5 of it) and one
// elastic value.
DirectKept kept_inelastic[2], kept_elastic;
int next_inelastic = 0;

// The large-step search of the tables: the largest tabulated total over the grid points from
// the one 3/5 of the energy below to the one above the present interval, with the delta-ray part
// raised near its threshold and maximum.  It reads only the tables of the run (which
// sgttot_forget covers) at points fixed by the table, the material, the interval and the span, so
// that the steps of a particle within one interval of the grid find it again.
struct LargeSearch {
  int k = 0, ib = 0, mmat = 0, iesgtb = 0, npsgmn = 0, n = 0;
  double best = 0, dmax = -1;
  int pmax = 0;
  bool valid = false;
  bool same(int k_, int ib_, int mmat_, int iesgtb_, int npsgmn_, int n_) const {
    return valid && k == k_ && iesgtb == iesgtb_ && ib == ib_ && mmat == mmat_ &&
           npsgmn == npsgmn_ && n == n_;
  }
};
LargeSearch large_search;

// The switches that the hadron-nucleus cross sections read, and the biasing of the material.
inline int direct_switches(int mmat) {
  return nucflg.lpreeq | nucflg.lnwxan << 1 | qvzmat.libsnm(mmat) << 2;
}

// Inelastic macroscopic cross section of code k computed from the nuclear cross sections,
// before the biasing of the material.
double unbiased_inelastic_value(int k, double eke, int mmat) {
  const double pla = std::sqrt((2 * paprop.am(k) + eke) * eke);
  double value = 0;
  if (qvzmat.icomp(mmat) >= 1) {
    const int first = qvzmat.icomp(mmat);
    for (int i = first; i < first + qvzcmp.icompl(mmat); ++i) {
      double s = 0, length = 0;
      siginm(k, qvzcmp.matnum(i), eke, pla, s, length);
      if (length > 0) value += qvzcmp.contnt(i) / length;
    }
  } else {
    double s = 0, length = 0;
    siginm(k, mmat, eke, pla, s, length);
    if (length > 0) value = qvzmat.rho(mmat) / length;
  }
  return value;
}

// The inelastic biasing of material mmat applied to the value of code k.
inline double biased_inelastic(int k, double value, int mmat) {
  const double b = std::fabs(paprop.biasin(k));
  if (b > 5e-16 && qvzmat.libsnm(mmat)) value /= b;
  return value;
}

double direct_inelastic_value(int k, double eke, int mmat) {
  return biased_inelastic(k, unbiased_inelastic_value(k, eke, mmat), mmat);
}

double direct_inelastic(int k, double eke, int mmat) {
  if (!valid_material(mmat) || mmat <= 2) return 0;
  const double am = paprop.am(k), bias = paprop.biasin(k);
  const int z = paprop.ichrge(k), a = paprop.ibarch(k), sw = direct_switches(mmat);
  for (const DirectKept& m : kept_inelastic)
    if (m.same(k, eke, mmat, am, z, a, bias, sw)) return m.value;
  const double value = direct_inelastic_value(k, eke, mmat);
  kept_inelastic[next_inelastic] = {k, mmat, z, a, sw, eke, am, bias, value, true};
  next_inelastic ^= 1;
  return value;
}

// Elastic macroscopic cross section of the heavy ion computed from the nuclear cross sections
// (on the material's hydrogen-1, with the proton's mass).
double elastic_value(double eke, int mmat) {
  const double pla = std::sqrt((2 * paprop.am(-2) + eke) * eke);
  double s = 0, length = 0;
  sigelm(-2, mmat, eke, pla, s, length);
  return s < 5e-16 || !(length > 0) ? 0 : qvzmat.rho(mmat) / length;
}

double direct_elastic(double eke, int mmat) {
  const double am = paprop.am(-2), mp = paprop.am(1);
  const int z = paprop.ichrge(-2), a = paprop.ibarch(-2), sw = direct_switches(mmat);
  if (kept_elastic.same(-2, eke, mmat, am, z, a, mp, sw)) return kept_elastic.value;
  const double value = elastic_value(eke, mmat);
  kept_elastic = {-2, mmat, z, a, sw, eke, am, mp, value, true};
  return value;
}

// Tables of the inelastic (before biasing) and elastic macroscopic cross sections of an ion
// without a table of the run (the fragments that the heavy-ion code carries), one per ion
// species and material.  They depend only on the species (charge, mass number, mass), the
// material, the proton mass and the switches of the hadron-nucleus cross sections, and are kept
// for the run (sgttot_forget drops them with the run's tables).  The grid is uniform in
// ln(energy per nucleon), ion_table_per_efold points per e-fold from ion_table_energy(0); its
// values are made the first time they are needed.  Between grid points a value is the cubic
// through the four nearest ones.  The parametrisations join their energy regions with kinks and
// steps (blends of two forms, thresholds, clamps at zero) that no smooth interpolation follows:
// an interval is therefore accepted, the first time it is asked, only when the cubic agrees with
// the direct value at a quarter and at three quarters of the interval within kIonCheck
// (relative); otherwise its values are computed directly.  On a smooth function the error of the
// cubic peaks mid-interval at 1.4 times its value at those points, with one kink anywhere within
// the four points at 3.3 times, so that an accepted interval holds the direct value within
// 1e-5.
constexpr double kIonCheck = 2e-6;
constexpr int kIonSlots = 64, kIonProbes = 8;
enum : unsigned char { kUnchecked = 0, kCubic = 1, kDirect = 2 };

struct IonTable {
  int z = 0, a = 0, mmat = 0, switches = 0;
  double am = 0, mp = 0;
  bool used = false;
  double value[2][ion_table_nodes];       // inelastic, elastic
  bool made[2][ion_table_nodes];          // whether the value is made
  unsigned char cell[2][ion_table_nodes]; // state of the interval from each point
};
IonTable ion_tables[kIonSlots];
int ion_last = -1; // the table of the last question

inline int ion_switches() { return nucflg.lpreeq | nucflg.lnwxan << 1; }

// The coordinate on the grid of the ion tables (points from ion_table_energy(0)) of energy per
// nucleon ekin > 0, kept for the last energy: the inelastic, elastic and delta-ray lookups of
// one total ask at the same energy.
struct GridCoordinate {
  double ekin = 0, x = 0;
};
GridCoordinate grid_kept;

inline double grid_coordinate(double ekin) {
  if (ekin != grid_kept.ekin)
    grid_kept = {ekin, (std::log(ekin) - ion_table_log_low) * ion_table_per_efold};
  return grid_kept.x;
}

// The table of the present heavy ion in material mmat, made empty when new.  When the slots it
// may take are held by other species, the first of them is emptied for it: a table made again
// holds the same values, so that which species keep their tables changes no result.
// The slot of the table of species (a, z) in material mmat: the last one asked when `same`
// recognises it, else the first of kIonProbes slots from the species' hash that is free or
// recognised, else the first of them (which the caller empties for the species).
template <class Table, class Same>
int table_slot(const Table (&tables)[kIonSlots], int last, int a, int z, int mmat,
               const Same& same) {
  if (last >= 0 && same(tables[last])) return last;
  const unsigned h = static_cast<unsigned>(a * 31 + z * 7 + mmat * 3);
  for (int probe = 0; probe < kIonProbes; ++probe) {
    const int p = static_cast<int>((h + probe) % kIonSlots);
    if (!tables[p].used || same(tables[p])) return p;
  }
  return static_cast<int>(h % kIonSlots);
}

IonTable& ion_table(int mmat) {
  const int z = paprop.ichrge(-2), a = paprop.ibarch(-2), sw = ion_switches();
  const double am = paprop.am(-2), mp = paprop.am(1);
  auto same = [&](const IonTable& t) {
    return t.used && t.a == a && t.z == z && t.mmat == mmat && t.am == am && t.mp == mp &&
           t.switches == sw;
  };
  const int slot = table_slot(ion_tables, ion_last, a, z, mmat, same);
  IonTable& t = ion_tables[slot];
  if (!same(t)) {
    t.z = z;
    t.a = a;
    t.mmat = mmat;
    t.switches = sw;
    t.am = am;
    t.mp = mp;
    for (int q = 0; q < 2; ++q)
      for (int i = 0; i < ion_table_nodes; ++i) {
        t.made[q][i] = false;
        t.cell[q][i] = kUnchecked;
      }
    t.used = true;
  }
  ion_last = slot;
  return t;
}

// The direct value of table q (0 inelastic before biasing, 1 elastic) at total kinetic energy
// eke.
inline double ion_direct(int q, double eke, int mmat) {
  return q == 0 ? unbiased_inelastic_value(-2, eke, mmat) : elastic_value(eke, mmat);
}

double ion_node(IonTable& t, int q, int i) {
  if (!t.made[q][i]) {
    t.value[q][i] = ion_direct(q, t.a * ion_table_energy(i), t.mmat);
    t.made[q][i] = true;
  }
  return t.value[q][i];
}

// The cubic through the values at points -1, 0, 1 and 2 at fraction u of the interval from 0.
inline double cubic(const double* f, double u) {
  const double um = u - 1, u2 = u - 2, up = u + 1;
  return (-u * um * u2 * f[0] + up * u * um * f[3]) * (1.0 / 6) +
         (up * um * u2 * f[1] - up * u * u2 * f[2]) * 0.5;
}

// Whether the cubic through the values f at points i - 1 .. i + 2 of the ion grid holds the
// direct values direct(energy per nucleon) at a quarter and three quarters of interval i within
// the relative tolerance tol.
template <class Direct>
bool cubic_holds_within(const double (&f)[4], int i, double tol, const Direct& direct) {
  for (const double u : {0.25, 0.75}) {
    const double d = direct(std::exp(ion_table_log_low + (i + u) / ion_table_per_efold));
    if (!(std::fabs(cubic(f, u) - d) <= tol * std::fabs(d))) return false;
  }
  return true;
}

// Whether the cubic of interval i of table q holds the direct values.
bool cubic_holds(IonTable& t, int q, int i) {
  double f[4];
  for (int j = 0; j < 4; ++j) f[j] = ion_node(t, q, i - 1 + j);
  return cubic_holds_within(f, i, kIonCheck,
                            [&](double epn) { return ion_direct(q, t.a * epn, t.mmat); });
}

// Table q of the present heavy ion at energy per nucleon ekin in material mmat: true with the
// value in v when the energy lies within the table and its interval holds the cubic.
bool ion_tabulated(int q, double ekin, int mmat, double& v) {
  if (!(ekin > 0)) return false;
  const double x = grid_coordinate(ekin);
  if (!(x >= 1 && x < ion_table_nodes - 2)) return false;
  IonTable& t = ion_table(mmat);
  const int i = static_cast<int>(x);
  unsigned char& c = t.cell[q][i];
  if (c == kUnchecked) c = cubic_holds(t, q, i) ? kCubic : kDirect;
  if (c != kCubic) return false;
  v = cubic(&t.value[q][i - 1], x - i);
  return true;
}

// Tables of the delta-ray cross section deltas(-2, eke, pla, mmat) of the heavy ion, one per
// ion species (charge, mass number, spin, mass) and material, on the grid of the ion tables.
// The cross section depends only on those, the energy and the run's stopping-power constants,
// thresholds and Mott corrections (which sgttot_forget covers); the momentum is the one of the
// energy and the mass.  The values are made the first time they are needed.  As for the
// nuclear cross sections, an interval is accepted the first time it is asked only when the
// cubic through its four nearest points agrees with the direct value at a quarter and at three
// quarters of it within kDeltaCheck (relative); otherwise, as in the intervals around the
// energy at which the largest transfer reaches the production threshold, the value is computed
// directly.  By the bounds given for the ion tables an accepted interval holds the direct value
// within 1e-6.
constexpr double kDeltaCheck = 2e-7;

struct DeltaTable {
  int z = 0, a = 0, spin = 0, mmat = 0;
  double am = 0;
  bool used = false;
  double value[ion_table_nodes];
  bool made[ion_table_nodes];
  unsigned char cell[ion_table_nodes];
};
DeltaTable delta_tables[kIonSlots];
int delta_last = -1; // the table of the last question

// The delta-ray table of the present heavy ion in material mmat, made empty when new (a slot
// held by another species is emptied for it, as for the ion tables).
DeltaTable& delta_table(int mmat) {
  const int z = paprop.ichrge(-2), a = paprop.ibarch(-2), spin = paprop.jspinp(-2);
  const double am = paprop.am(-2);
  auto same = [&](const DeltaTable& t) {
    return t.used && t.a == a && t.z == z && t.mmat == mmat && t.am == am && t.spin == spin;
  };
  const int slot = table_slot(delta_tables, delta_last, a, z, mmat, same);
  DeltaTable& t = delta_tables[slot];
  if (!same(t)) {
    t.z = z;
    t.a = a;
    t.spin = spin;
    t.mmat = mmat;
    t.am = am;
    for (int i = 0; i < ion_table_nodes; ++i) {
      t.made[i] = false;
      t.cell[i] = kUnchecked;
    }
    t.used = true;
  }
  delta_last = slot;
  return t;
}

// The delta-ray cross section of the table's ion at energy per nucleon epn.
inline double delta_direct(const DeltaTable& t, double epn) {
  const double e = (t.a < 2 ? 1 : t.a) * epn;
  return deltas(-2, e, std::sqrt((2 * t.am + e) * e), t.mmat);
}

double delta_node(DeltaTable& t, int i) {
  if (!t.made[i]) {
    t.value[i] = delta_direct(t, ion_table_energy(i));
    t.made[i] = true;
  }
  return t.value[i];
}

// Whether the cubic of interval i holds the direct delta-ray values.
bool delta_cubic_holds(DeltaTable& t, int i) {
  double f[4];
  for (int j = 0; j < 4; ++j) f[j] = delta_node(t, i - 1 + j);
  return cubic_holds_within(f, i, kDeltaCheck, [&](double epn) { return delta_direct(t, epn); });
}

// The delta-ray cross section deltas(ij, eke, pla, mmat): for the heavy ion from its table when
// the energy lies within it, the momentum is the one of the energy (within rounding) and the
// interval holds the cubic; directly otherwise.
double delta_value(int ij, double eke, double pla, int mmat) {
  if (ij == -2 && eke > 0) {
    const int a = std::abs(paprop.ibarch(-2));
    const double am = paprop.am(-2), p2 = pla * pla;
    const double ekin = a < 2 ? eke : eke / a;
    if (std::fabs(p2 - (2 * am + eke) * eke) <= 1e-10 * p2) {
      const double x = grid_coordinate(ekin);
      if (x >= 1 && x < ion_table_nodes - 2) {
        DeltaTable& t = delta_table(mmat);
        const int i = static_cast<int>(x);
        unsigned char& c = t.cell[i];
        if (c == kUnchecked) c = delta_cubic_holds(t, i) ? kCubic : kDirect;
        if (c == kCubic) return cubic(&t.value[i - 1], x - i);
      }
    }
  }
  return deltas(ij, eke, pla, mmat);
}

// Pair-production cross section of the heavy ion above zero energy transfer.
double heavy_ion_pair(double eke, int mmat) {
  double sum = 0, s = 0;
  if (qvzmat.icomp(mmat) >= 1) {
    const int first = qvzmat.icomp(mmat);
    for (int i = first; i < first + qvzcmp.icompl(mmat); ++i) {
      heapai(-2, qvzcmp.matnum(i), eke, s, 0, qvzcmp.contnt(i), false);
      sum += s;
    }
  } else {
    heapai(-2, mmat, eke, s, 0, qvzmat.rho(mmat), false);
    sum = s;
  }
  return sum;
}

// Kinetic energy of momentum p for mass m, accurate for small p/m.
inline double kinetic(double p, double m) {
  const double h = 0.5 * p * p / (m * m);
  return h < 0.001 ? m * h * (1 - 0.25 * h) : std::sqrt(p * p + m * m) - m;
}

// Decay part of the total (to be multiplied by sfrhot): one over the biased decay length of
// code d at momentum p, divided by sfrhot.
inline double decay_term(int d, double p, double sfrhot) {
  double length = kClight * paprop.tmnlf(d) * p / paprop.am(d);
  const double b = std::fabs(paprop.biasdc(d));
  if (paprop.lbsdcy(d))
    length = std::min(length, b);
  else if (b > 5e-16)
    length *= b;
  const double x = length * sfrhot;
  return x > 0 ? 1 / x : 0;
}

// The delta-ray cross section that the last total computed at its present energy, with what it
// depends on besides the material tables of the run (which sgttot_forget covers): the choice of
// the event at the event point, and the new total after a rejected event point, ask for it
// again at the same energy and momentum.
struct PresentDelta {
  int ij = 0, mmat = 0, z = 0, a = 0, spin = 0;
  double eke = 0, pla = 0, am = 0, value = 0;
  bool valid = false;
};
PresentDelta present_delta;

double delta_now(int ij, double eke, double pla, int mmat) {
  PresentDelta& d = present_delta;
  const double am = paprop.am(ij);
  const int z = paprop.ichrge(ij), a = paprop.ibarch(ij), spin = paprop.jspinp(ij);
  if (d.valid && d.eke == eke && d.pla == pla && d.ij == ij && d.mmat == mmat && d.am == am &&
      d.z == z && d.a == a && d.spin == spin)
    return d.value;
  const double value = delta_value(ij, eke, pla, mmat);
  d = {ij, mmat, z, a, spin, eke, pla, am, value, true};
  return value;
}

// Delta-ray cross section at the present energy, computed once per positioning.
inline double kept_delta(int ij, double eke, double pla, int mmat) {
  if (!sgttot_delta_kept) {
    kept.delta = delta_now(ij, eke, pla, mmat);
    sgttot_delta_kept = true;
  }
  return kept.delta;
}

// Electromagnetic dissociation of a charged projectile, reused for long steps within an
// energy window.
double dissociation(int ij, double pla, double eke, int mmat, bool large0) {
  const int key = ij == -2 ? -(100000 * paprop.ichrge(-2) + 100 * paprop.ibarch(-2)) : ij;
  Kept& k = kept;
  if (large0 && k.eld_set && key == k.eld_key && mmat == k.eld_mat) {
    if (!(std::fabs(paprop.am(ij) - k.eld_mass) > 1e-6 || eke > k.eld_energy ||
          eke < 0.67 * k.eld_energy))
      return k.eld_value;
  } else {
    k.eld_key = key;
    k.eld_mat = mmat;
  }
  k.eld_mass = paprop.am(ij);
  k.eld_energy = eke;
  k.eld_set = true;
  xeldis(ij, pla, mmat, k.eld_value);
  return k.eld_value;
}

} // namespace

double log_mass_number(int a) {
  if (a > kLogMassNumbers) return std::log(static_cast<double>(a));
  double& v = kept_log_a[a];
  if (v == 0) v = std::log(static_cast<double>(a));
  return v;
}

double ion_table_energy(int i) {
  return std::exp(ion_table_log_low + static_cast<double>(i) / ion_table_per_efold);
}

void sgttot_forget() {
  for (IonTable& t : ion_tables) t.used = false;
  ion_last = -1;
  for (DeltaTable& t : delta_tables) t.used = false;
  delta_last = -1;
  present_delta.valid = false;
  large_search.valid = false;
  for (DirectKept& m : kept_inelastic) m.valid = false;
  kept_elastic.valid = false;
  next_inelastic = 0;
}

double sgttot_deltas(int ij, double eke, double pla, int mmat) {
  return delta_now(ij, eke, pla, mmat);
}

double light_ion_model_floor() {
  const Genthr& g = genthr;
  constexpr double onemns = 0.999999999999999;
  double floor;
  if (g.qmmiot < onemns * g.qmdiot)
    floor = g.lqbsmr && g.bmeiot < onemns * g.qmmiot ? g.qmmiot + g.qmybme : g.qmmiot;
  else
    floor = g.lqbsmr && g.bmeiot < onemns * g.qmdiot ? g.qmdiot - g.rqmbme : g.qmdiot;
  return std::min(floor, g.laasmr ? g.knxiot + g.dpqmsm : g.knxiot);
}

double light_ion_qmd_boundary(double ethrqm, double a) {
  const Genthr& g = genthr;
  constexpr double onemns = 0.999999999999999;
  if (a <= 3 && g.qmmiot >= onemns * g.qmdiot && g.lqbsmr && g.bmeiot < onemns * g.qmdiot)
    return std::min(ethrqm, (g.qmdiot - g.rqmbme) * a);
  return ethrqm;
}

double sgtinl(int ij, double eke, double elke, int mmat, bool lenold) {
  const Sgtbcm& t = sgtbcm;
  double ekin, alamup;
  int a;
  per_nucleon(ij, eke, ekin, alamup, a);
  // Deuterons, tritons and helium-3 interact only where a model takes them.
  if (ij <= -3 && ij >= -5 && !(ekin > light_ion_model_floor() || ekin < genthr.qvziom)) return 0;
  int ip = t.lkaosl ? t.ijsigi(t.lk0bar ? 25 : 24) : t.ijsigi(ij);
  if (ij == -2 && !heavy_ion_tabulated()) ip = 0;
  if (ekin < eksig0) {
    if (ekin < thrscm.ethrin) return 0;
    if (t.lkaon0 || t.lkaosl)
      return direct_inelastic(t.lkaosl ? (t.lk0bar ? 25 : 24) : ij, eke, mmat);
    if (ij == 9) return direct_inelastic(9, eke, mmat);
    return 0;
  }
  if (ip > 0) {
    if (!valid_material(mmat)) return 0;
    const int k = t.kisigt(ip, mmat);
    if (k == 0) return 0;
    if (!lenold) sgtpos(ekin, elke, alamup);
    return interpolate(k);
  }
  if (ekin < thrscm.ethrin) return 0;
  if (ij == -2) {
    if (!(ekin > genthr.emnhio || (ekin < genthr.qvziom && a <= 9))) return 0;
    if (!valid_material(mmat) || mmat <= 2) return 0;
    double v;
    if (ion_tabulated(0, ekin, mmat, v)) return biased_inelastic(-2, v, mmat);
    return direct_inelastic(-2, eke, mmat);
  }
  if (ij > 44) return 0;
  inconsistent(" *****  SGTINL inconsistently called, part. n.", ij);
  return 0;
}

double sgtels(int ij, double eke, double elke, int mmat, bool lenold) {
  const Sgtbcm& t = sgtbcm;
  double ekin, alamup;
  int a;
  per_nucleon(ij, eke, ekin, alamup, a);
  if (ekin < eksig0) return 0;
  int ip = t.lkaosl ? t.ijsige(t.lk0bar ? 25 : 24) : t.ijsige(ij);
  if (ij == -2 && !heavy_ion_tabulated()) ip = 0;
  if (ip > 0) {
    if (!valid_material(mmat)) return 0;
    const int k = t.kesigt(ip, mmat);
    if (k == 0) return 0;
    if (!lenold) sgtpos(ekin, elke, alamup);
    return interpolate(k);
  }
  if (ekin < thrscm.ethrel) return 0;
  if (ij == -2) {
    if (!valid_material(mmat) || mmat <= 2) return 0;
    double v;
    if (ion_tabulated(1, ekin, mmat, v)) return v;
    return direct_elastic(eke, mmat);
  }
  if (ij > 44) return 0;
  inconsistent(" *****  Sgtels inconsistently called, part. n.", ij);
  return 0;
}

double sgtbre(int ij, double eke, double elke, int mmat, bool lenold) {
  const Sgtbcm& t = sgtbcm;
  double ekin, alamup;
  int a;
  per_nucleon(ij, eke, ekin, alamup, a);
  if (ekin < eksig0) return 0;
  int ip = t.ijsigb(ij);
  if (ij == -2 && !heavy_ion_tabulated()) ip = 0;
  if (ip < 1) {
    if (ij <= 44 && ij != -2) inconsistent(" *****  Sgtbre inconsistently called, part. n.", ij);
    return 0;
  }
  if (!lenold) sgtpos(ekin, elke, alamup);
  if (ekin < eksig2 || !valid_material(mmat)) return 0;
  const int k = t.kbsigt(ip, mmat);
  return k == 0 ? 0 : interpolate(k);
}

double sgtpai(int ij, double eke, double elke, int mmat, bool lenold) {
  const Sgtbcm& t = sgtbcm;
  double ekin, alamup;
  int a;
  per_nucleon(ij, eke, ekin, alamup, a);
  if (ekin < eksig0 || !valid_material(mmat)) return 0;
  int ip = t.ijsigb(ij);
  if (ij == -2 && !heavy_ion_tabulated()) ip = 0;
  if (ip < 1) {
    if (!brprhv.lhpair(mmat)) return 0;
    if (ij != -2) {
      if (ij <= 44) inconsistent(" *****  Sgtpai inconsistently called, part. n.", ij);
      return 0;
    }
    return brprhv.lhvipr && mmat > 2 ? heavy_ion_pair(eke, mmat) : 0;
  }
  if (!lenold) sgtpos(ekin, elke, alamup);
  if (ekin < eksig2) return 0;
  const int k = t.kpsigt(ip, mmat);
  return k == 0 ? 0 : interpolate(k);
}

namespace {

// The total of sgttot for every particle but a neutrino without a table.
[[gnu::noinline]] double total_lookup(int ij, double pla, double eke, double elke, int mmat,
                                      double sfrhio, double sfrhot, bool large0, bool lenold) {
  Sgtbcm& t = sgtbcm;
  double ekin, alamup;
  int a;
  per_nucleon(ij, eke, ekin, alamup, a);
  // Classes: a neutral kaon propagates as its short- or long-lived state and interacts in a
  // definite strangeness state.
  int it, d = ij, ie = 0, ii = 0;
  bool kaon = false;
  if (t.lkaon0 && !t.lkaosl) {
    d = t.lkshrt ? 19 : 12;
    it = t.ijsigt(d);
    ie = t.ijsige(ij);
    ii = t.ijsigi(ij);
    kaon = true;
  } else if (t.lkaosl) {
    it = t.ijsigt(ij);
    const int s = t.lk0bar ? 25 : 24;
    ie = t.ijsige(s);
    ii = t.ijsigi(s);
    kaon = true;
  } else {
    it = t.ijsigt(ij);
    if (ij == -2 && !heavy_ion_tabulated()) it = 0;
  }
  const bool charged = paprop.ichrge(ij) != 0;

  if (it == 0) {
    // No table of the particle.
    sgttot_delta_kept = false;
    double r;
    if (ij == -2) {
      // Inelastic and delta-ray parts bounded over the energies down to the momentum
      // divided by sqrt(5/3) (and its mid-point at low energy per nucleon).
      const double m = paprop.am(-2);
      double p2 = pla / sqr1p5, e2 = kinetic(p2, m);
      // (Without a table the logarithm of the energy is not read: 0 stands for it.)
      double sin = sgtinl(-2, eke, elke, mmat, false);
      if (large0) {
        sin = std::max(sin, sgtinl(-2, e2, 0.0, mmat, false));
        const double epn = a > 0 ? eke / a : eke;
        if (0.01 < epn && epn < 0.05) {
          e2 = 0.5 * (eke + e2);
          p2 = std::sqrt((2 * m + e2) * e2);
          sin = std::max(sin, sgtinl(-2, e2, 0.0, mmat, false));
        }
      }
      const double sel = sgtels(-2, eke, elke, mmat, false);
      double del = 0;
      if (valid_material(mmat) && dpdxcm.ldelta(mmat) && charged) {
        del = delta_now(-2, eke, pla, mmat);
        if (large0) del = 1.15 * std::max(del, delta_value(-2, e2, p2, mmat));
      }
      double pai = 0;
      if (valid_material(mmat) && mmat > 2 && brprhv.lhpair(mmat) && brprhv.lhvipr)
        pai = heavy_ion_pair(eke, mmat);
      r = sin + sel + del + pai;
    } else if (ij > 44 && ij <= 64) {
      r = 0;
      if (valid_material(mmat) && dpdxcm.ldelta(mmat) && charged) {
        double del = delta_now(ij, eke, pla, mmat);
        if (large0) {
          const double p2 = pla / sqr1p5;
          del = 1.15 * std::max(del, deltas(ij, kinetic(p2, paprop.am(ij)), p2, mmat));
        }
        if (sfrhot > 0) r += del * sfrhio / sfrhot;
      }
      r += decay_term(ij, large0 ? pla / sqr1p5 : pla, sfrhot);
    } else if (ij == 5 || ij == 6 || ij == 27 || ij == 28 || ij == 43 || ij == 44) {
      return 0;
    } else {
      inconsistent(" *****  Sgttot inconsistently called, part. n.", ij);
      return 0;
    }
    if (cmelds.leldss && charged) r += dissociation(ij, pla, eke, mmat, large0);
    return r;
  }

  const bool larger = large0 && charged;
  const int ib = t.ijsigb(ij);
  const bool delta_on = valid_material(mmat) && dpdxcm.ldelta(mmat) && charged;

  if (ekin < eksig0) {
    // Below the grid: decay, delta rays and, for the neutral kaons and the antineutron, the
    // inelastic cross section.
    double r = 0;
    if (ij > 7) r += decay_term(d, larger ? pla / sqr1p5 : pla, sfrhot);
    if (delta_on) {
      double del;
      if (larger) {
        const double p2 = pla / sqr1p5;
        const double now = delta_now(ij, eke, pla, mmat);
        del = 1.15 * std::max(now, delta_value(ij, kinetic(p2, paprop.am(ij)), p2, mmat));
      } else {
        del = delta_now(ij, eke, pla, mmat);
      }
      if (sfrhot > 0) r += del * sfrhio / sfrhot;
    }
    if (kaon || ij == 9) r += sgtinl(ij, eke, elke, mmat, lenold);
    return r;
  }

  // Inside the grid.
  double decay = 0;
  if (ij > 7) {
    double length = kClight * paprop.tmnlf(d) * pla / paprop.am(d);
    if (larger) length *= 0.6;
    const double b = std::fabs(paprop.biasdc(d));
    if (paprop.lbsdcy(d))
      length = std::min(length, b);
    else if (b > 5e-16)
      length *= b;
    const double x = length * sfrhot;
    decay = x > 0 ? 1 / x : 0;
  }
  if (!lenold) {
    t.ekiold = ekin;
    sgtpos(ekin, elke, alamup);
    sgttot_delta_kept = false;
  }
  const int k = valid_material(mmat) ? t.ktsigt(it, mmat) : 0;
  double r = 0;
  int pmax = 0;     // grid point of the largest value of a large-step search
  double dmax = -1; // the delta-ray value used there (-1: none)
  const bool xdelta = ib >= 1 && k != 0;
  const int x = xdelta ? t.kdltix(ib, mmat) : 0, e = xdelta ? t.kdltie(ib, mmat) : 0;
  if (k != 0 && larger) {
    // Large-step search: the largest tabulated value over the energies down to 3/5 of the
    // present one, with the delta-ray part raised to a safe value below its maximum.
    const int n = static_cast<int>(alg1p5 / t.elke1);
    LargeSearch& ls = large_search;
    if (!ls.same(k, ib, mmat, t.iesgtb, t.npsgmn, n)) {
      ls = {k, ib, mmat, t.iesgtb, t.npsgmn, n, 0, -1, 0, false};
      int span = n + 2;
      if (t.iesgtb + 1 - span < t.npsgmn) span = n + 4;
      const int first = std::max(t.iesgtb + 1 - span, 0) + 1, last = t.iesgtb + 2;
      bool found = false;
      for (int p = first; p <= last; ++p) {
        double q = blnkcm.fget(k + p), dv = -1;
        if (xdelta) {
          if (p > x) {
          } else if (p == x - 1) {
            q += -t.sgdljx(ib, mmat) + t.sgdlmx(ib, mmat);
            dv = t.sgdlmx(ib, mmat);
          } else if (p == x) {
            q += -t.sgdlix(ib, mmat) + t.sgdlmx(ib, mmat);
            dv = t.sgdlmx(ib, mmat);
          } else if (p == e + 2) {
            dv = t.sgdlme(ib, mmat);
          } else if (p == e + 1) {
            q += -t.sgdlke(ib, mmat) + t.sgdlme(ib, mmat);
            dv = t.sgdlme(ib, mmat);
          } else if (p == e) {
            q += -t.sgdlie(ib, mmat) + t.sgdlke(ib, mmat);
            dv = t.sgdlke(ib, mmat);
          } else if (p == e - 1 && x >= e) {
            q += -t.sgdlje(ib, mmat) + t.sgdlie(ib, mmat);
            dv = t.sgdlie(ib, mmat);
          }
        }
        if (!found || q > ls.best) {
          ls.best = q;
          ls.pmax = p;
          ls.dmax = dv;
          found = true;
        }
      }
      ls.valid = true;
    }
    pmax = ls.pmax;
    dmax = ls.dmax;
    r = std::max(ls.best, 0.0);
  } else if (k != 0) {
    r = interpolate(k);
    if (kaon) {
      if (ie > 0 && t.kesigt(ie, mmat) != 0) r += interpolate(t.kesigt(ie, mmat));
      if (ii > 0 && t.kisigt(ii, mmat) != 0) r += interpolate(t.kisigt(ii, mmat));
    }
    if (xdelta) {
      // Near the threshold and the maximum the interpolated delta-ray part is replaced by the
      // exact one.
      const int v = t.iesgtb + 1;
      const double p1 = 1 - t.desgtb;
      double ac = 0;
      bool corr = true;
      if (x == v + 1) {
        r -= t.sgdljx(ib, mmat) * p1;
        ac = t.sgdlix(ib, mmat);
      } else if (v == e + 1 && v < x - 1) {
        r -= t.sgdlke(ib, mmat) * p1;
        ac = t.sgdlme(ib, mmat);
      } else if (v == e && v < x - 1) {
        r -= t.sgdlie(ib, mmat) * p1;
        ac = t.sgdlke(ib, mmat);
      } else if (e == v + 1) {
        r -= t.sgdlje(ib, mmat) * p1;
        ac = t.sgdlie(ib, mmat);
      } else if (e == v + 2) {
        ac = t.sgdlje(ib, mmat);
      } else {
        corr = false;
      }
      if (corr) r += -ac * t.desgtb + kept_delta(ij, eke, pla, mmat);
    }
  }
  // Region density factors: the delta-ray part scales with the ionisation factor.
  if (charged && std::fabs(sfrhio - sfrhot) > 2e-15 && sfrhot > 0 && valid_material(mmat)) {
    double del;
    if (pmax > 0) {
      if (dmax > 0) {
        del = dmax;
      } else {
        const double en = (a < 2 ? 1 : a) * sgtgrd(pmax);
        del = delta_value(ij, en, std::sqrt((2 * paprop.am(ij) + en) * en), mmat);
      }
    } else {
      del = kept_delta(ij, eke, pla, mmat);
    }
    r += del * (sfrhio / sfrhot - 1);
  }
  r += decay;
  if (cmelds.leldss && charged) r += dissociation(ij, pla, eke, mmat, large0);
  return r;
}

} // namespace

double sgttot_lookup(int ij, double pla, double eke, double elke, int mmat, double sfrhio,
                     double sfrhot, bool large0, bool lenold) {
  return total_lookup(ij, pla, eke, elke, mmat, sfrhio, sfrhot, large0, lenold);
}

} // namespace voran
