// Giant-dipole-resonance and quasi-deuteron photoabsorption of nuclei and natural elements.
#include "photonuclear/giant_dipole.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "nuclear/nuclear_masses.hpp"
#include "records/blnkcm.hpp"
#include "records/gdrdcm.hpp"
#include "records/isotop.hpp"

namespace voran {
namespace {

constexpr int kEntries = 141;
constexpr int kSlots = 350;                 // natural isotopes 1..304, long-lived 305..350
constexpr double kBin = 0.2;                // MeV, spacing of the tabulated curves
constexpr double kAmu = 0.9312389069362119; // GeV, nuclear mass unit per nucleon
constexpr double kDeuteronBinding = 2.2259; // MeV

} // namespace

namespace gdr {
namespace {

// Measured giant-dipole Lorentzians of elements and of single isotopes: the entry numbers of
// the parameter table with their values. Entries not listed carry no data and are referenced by
// no element and no slot.
struct Row {
  int index; // element Z or isotope slot
  int first; // first entry
  int count;
  Lorentzian lor[2];
};
constexpr Row kElements[] = {
    {25, 3, 2, {{16.82, 4.33, 51.4}, {20.09, 4.09, 45.2}}},
    {27, 5, 2, {{16.43, 2.73, 28.3}, {18.66, 7.38, 58.4}}},
    {31, 14, 1, {{16.69, 6.91, 107}, {}}},
    {33, 19, 2, {{15.105, 4.08, 55.15}, {17.925, 7.505, 75.75}}},
    {37, 29, 1, {{16.8, 4.47, 190}, {}}},
    {38, 30, 1, {{16.84, 4.5, 206}, {}}},
    {39, 31, 1, {{16.787, 3.963, 205.3}, {}}},
    {40, 32, 1, {{16.52, 4.41, 174}, {}}},
    {41, 37, 1, {{16.59, 5.05, 200}, {}}},
    {45, 43, 1, {{16.16, 7.26, 191}, {}}},
    {46, 44, 1, {{15.92, 7.18, 199}, {}}},
    {47, 46, 1, {{16.07, 7.38, 199}, {}}},
    {48, 47, 1, {{15.81, 6.22, 227}, {}}},
    {51, 55, 1, {{15.48, 5.05, 277}, {}}},
    {52, 62, 1, {{15.46, 5.32, 297}, {}}},
    {53, 58, 2, {{14.517, 3.553, 156}, {16.28, 5.543, 141}}},
    {56, 64, 1, {{15.29, 4.89, 356}, {}}},
    {59, 68, 1, {{15.19, 4.24, 338}, {}}},
    {60, 70, 1, {{14.92, 4.7, 315}, {}}},
    {65, 89, 2, {{12.145, 2.81, 188.5}, {15.775, 5.035, 234}}},
    {67, 93, 2, {{12.103, 2.48, 230.3}, {15.653, 4.99, 281.7}}},
    {68, 95, 2, {{12.12, 2.76, 242}, {15.58, 4.74, 259}}},
    {74, 101, 2, {{12.56, 2.66, 268}, {15.17, 4.69, 328}}},
    {75, 105, 2, {{12.63, 2.77, 279}, {15.24, 4.69, 375}}},
    {77, 117, 1, {{13.8, 5.08, 487}, {}}},
    {78, 118, 1, {{13.72, 4.99, 512}, {}}},
    {79, 119, 1, {{13.73, 4.76, 502}, {}}},
    {80, 120, 1, {{13.72, 4.39, 582}, {}}},
    {82, 124, 1, {{13.48, 4.2, 602}, {}}},
    {83, 125, 1, {{13.505, 3.845, 584.5}, {}}},
    {90, 126, 2, {{11.03, 2.71, 302}, {13.87, 4.77, 449}}},
    {93, 136, 2, {{11, 2.555, 283.5}, {14.095, 4.685, 466}}},
    {94, 140, 2, {{11.28, 2.48, 325}, {13.73, 4.25, 384}}},
};
// Isotope slots with their own Lorentzians: slot 54 (V-50) and slot 60 (Mn-55, the pair of its
// element).
constexpr Row kSlotRows[] = {
    {54, 1, 2, {{17.895, 4.02, 56.05}, {21.085, 6.125, 34.75}}},
    {60, 3, 2, {{16.82, 4.33, 51.4}, {20.09, 4.09, 45.2}}},
};

struct Tables {
  std::array<Lorentzian, kEntries + 1> lor{};
  std::array<int, 101> nel{}, iel{};
  std::array<int, kSlots + 1> nis{}, iis{};
};

constexpr Tables build() {
  Tables t{};
  for (const Row& r : kElements) {
    t.nel[r.index] = r.count;
    t.iel[r.index] = r.first;
    for (int k = 0; k < r.count; ++k) t.lor[r.first + k] = r.lor[k];
  }
  for (const Row& r : kSlotRows) {
    t.nis[r.index] = r.count;
    t.iis[r.index] = r.first;
    for (int k = 0; k < r.count; ++k) t.lor[r.first + k] = r.lor[k];
  }
  return t;
}
constexpr Tables kTables = build();

// Every reference points into the table at entries with data, and an entry shared by an
// element and a slot carries the same values for both.
constexpr bool consistent() {
  for (const Row& r : kElements)
    for (int k = 0; k < r.count; ++k) {
      const Lorentzian& l = kTables.lor[r.first + k];
      if (r.first + k > kEntries || l.xlor != r.lor[k].xlor || l.elor != r.lor[k].elor)
        return false;
    }
  for (const Row& r : kSlotRows)
    for (int k = 0; k < r.count; ++k) {
      const Lorentzian& l = kTables.lor[r.first + k];
      if (r.first + k > kEntries || l.xlor != r.lor[k].xlor || l.elor != r.lor[k].elor)
        return false;
    }
  return true;
}
static_assert(consistent());

} // namespace

const Lorentzian& entry(int j) { return kTables.lor.at(j); }
int nellor(int z) { return kTables.nel.at(z); }
int iellor(int z) { return kTables.iel.at(z); }
int nislor(int js) { return kTables.nis.at(js); }
int iislor(int js) { return kTables.iis.at(js); }

} // namespace gdr

namespace {

using gdr::Lorentzian;

// L(E) = sigma0 / (1 + (E^2 - E0^2)^2 / (E Gamma)^2); a line of no width, or a photon of no
// energy, absorbs nothing.
double lorentz(double e, const Lorentzian& l) {
  const double eg = e * l.glor;
  if (!(eg > 0.0)) return 0.0;
  const double d = e * e - l.elor * l.elor;
  return l.xlor / (1.0 + d * d / (eg * eg));
}

// Sum of the count Lorentzians from entry first.
double lorentz_sum(double e, int first, int count) {
  double s = 0.0;
  for (int k = 0; k < count; ++k) s += lorentz(e, gdr::entry(first + k));
  return s;
}

// Systematic giant-dipole Lorentzian of mass number A and charge Z: peak energy from the
// droplet-model interpolation, integrated strength from the Thomas-Reiche-Kuhn sum with its
// mass dependence, peak cross section from a fit in the neutron number.
Lorentzian systematic(int numa, int numz) {
  const double a = numa, z = numz, n = a - z;
  const double ee0 = 31.2 * std::pow(a, -1.0 / 3.0) + 20.6 * std::pow(a, -1.0 / 6.0);
  const double lg = std::log10(0.04 * a);
  const double xg = (2.0 * 60.0 / std::numbers::pi) * (n * z / a) *
                    (1.544117 - std::exp(-lg * lg)) * (1.0 - std::pow(0.5, 0.1 * a));
  const double xx0 = (1.0 + 2.8 * std::exp(-0.693 * n / 6.5)) *
                     std::exp(6.198478716492308 * (1.0 - std::exp(-0.030701135 * n)) *
                              std::exp(-0.007716352 * n) / (0.92 * std::exp(-0.693 * n / 100.0)));
  return {ee0, xg / xx0, xx0};
}

double max0(double x) { return x > 0.0 ? x : 0.0; }

void record_entries(int first, int count) {
  Gdrdcm& g = gdrdcm;
  g.igdrmt = -count;
  for (int k = 1; k <= count && k <= 2; ++k) {
    const Lorentzian& l = gdr::entry(first + k - 1);
    g.fgdrpk(k) = l.elor;
    g.fgdrgm(k) = l.glor;
    g.fgdrxp(k) = l.xlor;
  }
}

void record_systematic(const Lorentzian& l) {
  Gdrdcm& g = gdrdcm;
  g.igdrmt = 0;
  g.fgdrpk(1) = l.elor;
  g.fgdrgm(1) = l.glor;
  g.fgdrxp(1) = l.xlor;
}

// Lorentzians of natural-isotope slot js (its own, else the systematics), recorded on request.
double slot_value(double e, int js, int a, int z, bool record, bool clip) {
  if (gdr::nislor(js) > 0) {
    if (record) record_entries(gdr::iislor(js), gdr::nislor(js));
    return lorentz_sum(e, gdr::iislor(js), gdr::nislor(js));
  }
  const Lorentzian s = systematic(a, z);
  if (record) record_systematic(s);
  const double v = lorentz(e, s);
  return clip ? max0(v) : v;
}

double element_value(double e, int z) { return lorentz_sum(e, gdr::iellor(z), gdr::nellor(z)); }

// Natural-isotope slot of (A, Z), 0 when A is not a natural isotope of Z.
int natural_slot(int a, int z) {
  const Isotop& t = isotop;
  for (int js = t.isondx(1, z); js <= t.isondx(2, z); ++js)
    if (t.isomnm(js) == a) return js;
  return 0;
}

// Quasi-deuteron cross section of one nucleus.
double quasi_deuteron(double e, int numa, int numz) {
  if (numa <= numz || numz < 1) return 0.0;
  const double a = numa;
  const auto deuteron_like = [e] {
    return 62.4 * std::pow(e - kDeuteronBinding, 1.5) / (e * e * e);
  };
  if (e <= kDeuteronBinding) return 0.0;
  if (numa == 2) return deuteron_like();
  // Threshold: the neutron leaves the nucleus, the residual keeps its pairing energy.
  int izz0 = 0;
  const double mt = 1000.0 * a * kAmu + exmsaz(a, numz, true, izz0);
  const int ar = numa - 1, zr = numz;
  const double pair = 11.0 / std::sqrt(static_cast<double>(ar));
  const double eextra = (zr % 2 == 0 ? pair : 0.0) + ((ar - zr) % 2 == 0 ? pair : 0.0);
  const double ma = 1000.0 * ar * kAmu + exmsaz(ar, zr, true, izz0) + 939.56563 + eextra;
  const double egamth = std::max((ma - mt) * (ma + mt) / (2.0 * mt), kDeuteronBinding);
  if (e <= egamth) return 0.0;
  // Damping of the quasi-deuteron absorption by the Pauli blocking of the final nucleons.
  double dampin;
  if (e < 20.0) {
    dampin = 0.025602992 * (e * e / 400.0) *
             std::sin(0.5 * std::numbers::pi * (e - egamth) / (20.0 - egamth));
    dampin = max0(dampin);
  } else if (e < 140.0) {
    dampin = 0.083714 - 0.0098343 * e + 0.00041222 * e * e - 3.4762e-6 * e * e * e +
             9.3537e-9 * e * e * e * e;
    dampin = max0(dampin);
  } else {
    dampin = std::exp(-6.541103610659503 / (e - 102.21327055750501));
  }
  const double levinger = 6.8 - 11.2 * std::pow(a, -2.0 / 3.0) + 5.7 * std::pow(a, -4.0 / 3.0);
  return deuteron_like() * levinger * (a - numz) * numz / a * dampin;
}

} // namespace

double quadeu(double egam, int numa, int numz) {
  if (numa != 0) return quasi_deuteron(egam, numa, numz);
  // Natural element: the abundance-weighted sum over its natural isotopes.
  const Isotop& t = isotop;
  double sum = 0.0;
  for (int js = t.isondx(1, numz); js <= t.isondx(2, numz); ++js)
    sum += t.abuiso(js) * quasi_deuteron(egam, t.isomnm(js), numz);
  return sum;
}

double gdrtld(double egam, int numa, int numz) {
  const double e = egam;
  const int z = numz;
  const Isotop& t = isotop;
  const int nel = gdr::nellor(z);
  if (numa == 0) {
    if (nel > 0) {
      double abuava = 0.0;
      for (int js = t.isondx(1, z); js <= t.isondx(2, z); ++js)
        if (gdr::nislor(js) > 0) abuava += t.abuiso(js);
      if (!(abuava > 0.9)) return element_value(e, z);
    }
    double sum = 0.0;
    for (int js = t.isondx(1, z); js <= t.isondx(2, z); ++js)
      sum += t.abuiso(js) * slot_value(e, js, t.isomnm(js), z, false, false);
    return sum;
  }
  if (const int js = natural_slot(numa, z); js > 0) return slot_value(e, js, numa, z, false, false);
  if (nel > 0) return element_value(e, z);
  return lorentz(e, systematic(numa, z));
}

double gdrtot(double egam, int numa, int numz) {
  Gdrdcm& g = gdrdcm;
  g.igdrmt = 0;
  g.fgdrxp(1) = -1.0e30;
  const double e = egam;
  const int z = numz;
  const Isotop& t = isotop;
  const int nel = gdr::nellor(z);
  const int i1 = t.isondx(1, z), i2 = t.isondx(2, z);
  if (numa == 0) {
    if (nel > 0) {
      if (i1 > i2) {
        record_entries(gdr::iellor(z), nel);
        return element_value(e, z);
      }
      double quatot = 0.0, quaava = 0.0, abuava = 0.0;
      for (int js = i1; js <= i2; ++js) {
        const double quahlp = t.abuiso(js) * quadeu(e, t.isomnm(js), z);
        quatot += quahlp;
        if (gdr::nislor(js) > 0) {
          abuava += t.abuiso(js);
          quaava += quahlp;
        }
      }
      if (abuava > 0.9) {
        double sum = 0.0;
        for (int js = i1; js <= i2; ++js)
          sum += t.abuiso(js) * slot_value(e, js, t.isomnm(js), z, true, true);
        return max0(sum - quaava) / abuava;
      }
      record_entries(gdr::iellor(z), nel);
      return max0(element_value(e, z) - quatot);
    }
    double sum = 0.0;
    for (int js = i1; js <= i2; ++js) {
      const int a = t.isomnm(js);
      sum += t.abuiso(js) * max0(slot_value(e, js, a, z, true, true) - quadeu(e, a, z));
    }
    return sum;
  }

  // A given nucleus: its slot among the natural, then the long-lived isotopes.
  int js = natural_slot(numa, z);
  if (js == 0)
    for (int iq = t.isqndx(1, z); iq <= t.isqndx(2, z); ++iq)
      if (t.isqmnm(iq) == numa) {
        js = isotopdim::mxisnt + iq;
        break;
      }
  const double quahlp = quadeu(e, numa, z);
  if (js > 0 && std::abs(g.ngdrpn(js)) >= 2) {
    const int jistab = g.ngdrpn(js) < 0 ? -g.ngdrpn(js) : js;
    const int n = g.ngdrpn(jistab);
    const double eth = g.egdrth(jistab);
    const double emax = eth + kBin * (n - 1);
    if (e < eth || e >= emax) {
      g.igdrmt = jistab + 100000;
      return 0.0;
    }
    const int ilo = static_cast<int>((e - eth) / kBin + 1.0);
    const double elo = eth + kBin * (ilo - 1);
    const double efac = (e - elo) / kBin;
    const long idxlo = static_cast<long>(g.igdrpn(jistab)) + ilo - 1;
    const double lo = blnkcm.fget(idxlo), hi = blnkcm.fget(idxlo + 1);
    double sigma = lo + efac * (hi - lo);
    if (g.ltgdrt) sigma = max0(sigma - quahlp);
    g.igdrmt = jistab;
    return sigma;
  }
  if (js > 0 && js <= kSlots && gdr::nislor(js) > 0) {
    record_entries(gdr::iislor(js), gdr::nislor(js));
    return max0(lorentz_sum(e, gdr::iislor(js), gdr::nislor(js)) - quahlp);
  }
  if (js == 0 && nel > 0) {
    record_entries(gdr::iellor(z), nel);
    return max0(element_value(e, z) - quahlp);
  }
  const Lorentzian s = systematic(numa, z);
  record_systematic(s);
  return max0(lorentz(e, s) - quahlp);
}

} // namespace voran
