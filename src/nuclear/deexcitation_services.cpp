// Services of the nuclear de-excitation used by the nuclear data and the nuclear-model set-up.
#include "nuclear/deexcitation_services.hpp"

#include <cmath>

#include "nuclear/discrete_levels.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "records/cmshpr.hpp"
#include "records/evaflg.hpp"
#include "records/evapix.hpp"
#include "records/evaprd.hpp"
#include "records/fheavy.hpp"
#include "records/frbkcm.hpp"
#include "records/iounit.hpp"
#include "records/isotop.hpp"
#include "records/nucdat.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr double kMp = 0.93827231;     // GeV
constexpr double kMn = 0.93956563;     // GeV
constexpr double kMe = 0.00051099906;  // GeV
constexpr double kAmu = 0.93149432;    // GeV
constexpr double kDeltaN = 8.07131;    // neutron mass excess, MeV
constexpr double kDeltaH = 7.28898906; // hydrogen-atom mass excess, MeV

// A^(1/3) from the table where it is filled.
double a13(int ia) {
  if (ia >= 1 && ia <= 400 && evapix.a21o3(ia) > 0.0) return evapix.a21o3(ia);
  return std::cbrt(static_cast<double>(ia));
}

double electrons(int iz) {
  if (iz >= 0 && iz <= 130) return nucdat.elbnde(iz);
  return 1.433e-8 * std::pow(static_cast<double>(iz), 2.39);
}

// State of the Cameron formula: its first call stores the hydrogen and neutron excesses.
struct EnrgState {
  bool first = true;
  double exhydr = 0, exneut = 0, bndeut = 0;
};
EnrgState es;

// The liquid drop with tabulated shell (s) and pairing (p) terms by Z (98 rows) and N (150).
double liquid_drop(double a, double z, const rt::FArray<double, rt::Dim{1, 98}>& sz,
                   const rt::FArray<double, rt::Dim{1, 150}>& sn,
                   const rt::FArray<double, rt::Dim{1, 98}>& pz,
                   const rt::FArray<double, rt::Dim{1, 150}>& pn) {
  int iz = rt::nint(z);
  int in = rt::nint(a - z);
  const int ia = rt::nint(a);
  if (iz > 98) iz = iz % 2 == 0 ? 98 : 97;
  if (in < 1) return z * kDeltaH;
  if (in > 150) in = in % 2 == 0 ? 150 : 149;
  const double n = a - z;
  const double r = a13(ia);
  const double i = (a - 2 * z) / a;
  const double t = 1.3275806190244692 / r, t2 = t * t, t3 = t2 * t, t4 = t3 * t, t5 = t4 * t;
  const double q = 1 - t2 / 3;
  const double evs = -16.95381 * a * (1 - (1.4861166899947564 / r) * q * q) *
                     std::exp(-2.0575970828975905 * i * i);
  const double ec =
      (z * z * 0.85466 / 1.11078 / r) *
      (1 - 0.8333333333333334 * t2 + 0.5 * t3 + 0.4444444444444444 * t4 - 0.35714285714285715 * t5);
  const double ex = (-0.63264 * std::pow(z, 4.0 / 3.0) / 1.11078 / r) *
                    (1 - t + 1.3333333333333333 * t2 - 0.8666666666666667 * t3 +
                     1.1111111111111112 * t4 - 0.6 * t5);
  const double szv = iz >= 1 ? sz(iz) : 0.0, pzv = iz >= 1 ? pz(iz) : 0.0;
  return kDeltaN * n + kDeltaH * z + evs + ec + ex - pzv - pn(in) + szv + sn(in);
}

} // namespace

// ---- Masses ---------------------------------------------------------------------------------

double amaamn(double ama, int ia, int iz) {
  if (ia == iz) return ia * kMp;
  if (iz == 0) return ia * kMn;
  // The neutron and hydrogen-atom masses of the fragment table once the nuclear models are set
  // up, the values of the atomic mass excesses before.
  const double mn = fheavy.amheav(1) > 0.0 ? fheavy.amheav(1) : kAmu + 0.008071309999999986;
  const double mh = fheavy.amheav(2) > 0.0 ? fheavy.amheav(2) : kAmu + 0.00728898905999988;
  const double free = mn * (ia - iz) + mh * iz - 1e-11 * ia;
  if (ama < free) return ama - iz * kMe + electrons(iz);
  return iz * kMp + (ia - iz) * kMn;
}

double enrgxx(double a, double z) {
  switch (evaflg.imssfr) {
  case 1: return enrg(a, z);
  case 2: return enrgce(a, z);
  case 3: return enrgck(a, z);
  case 4: return enrgnw(a, z);
  case 5: return enrgex(a, z);
  case 6: return enrgms(a, z);
  default: flabrt("ENRGXX", "UNKNOWN MASS FORMULA");
  }
}

void enrg_reset() { es = EnrgState{}; }

double enrg(double a, double z) {
  if (es.first) {
    es.first = false;
    es.exhydr = a;
    es.exneut = z;
    es.bndeut = es.exneut + es.exhydr - 13.1357;
    return -1e30;
  }
  const int iz = rt::nint(z), ia = rt::nint(a), in = rt::nint(a - z);
  if (iz < 1) return a * es.exneut;
  if (in < 1) return z * es.exhydr;
  const double r = a13(ia), am13 = 1 / r, am2 = am13 * am13;
  const double i = (a - 2 * z) / a, i2 = i * i;
  const double ev = -17.0354 * a * (1 - 1.84619 * i2);
  const double esf = 25.8357 * (1 - 1.712185 * i2) * (1 - 0.62025 * am2) * (r * r - 0.62025);
  const double ec =
      0.799 * z * (z - 1) * am13 * (1 - 1.5849 * am2 + 1.2273 * am2 * am13 + 1.5772 * am2 * am2);
  const double ex = -0.4323 * am13 * std::pow(z, 1.3333333) *
                    (1 - 0.57811 * am13 - 0.14518 * am2 + 0.49597 * am2 * am13);
  const double sp = iz <= 130 ? cmshpr.cmpspp(iz) : 0.0;
  const double sn = in <= 200 ? cmshpr.cmnspp(in) : 0.0;
  const double m =
      (8.367 * a - 0.783 * z + ev + esf + ec + ex + sp + sn + 931.145 * a) * 1.0000571983955238 -
      931.5775473776818 * a;
  const double f = z * es.exhydr + (a - z) * es.exneut;
  double r1 = std::isnan(m) ? f : std::min(f, m);
  if (iz + in > 4) {
    if (in == 1)
      r1 = (iz - 2) * es.exhydr + 14.9312 + 0.5 * es.bndeut;
    else if (iz == 1)
      r1 = (in - 2) * es.exneut + 14.9498 + 0.5 * es.bndeut;
  }
  return r1;
}

double enrgce(double a, double z) {
  const Cmshpr& c = cmshpr;
  return liquid_drop(a, z, c.szgica, c.sngica, c.pzgica, c.pngica);
}

double enrgck(double a, double z) {
  const Cmshpr& c = cmshpr;
  return liquid_drop(a, z, c.szcook, c.sncook, c.pzcook, c.pncook);
}

double enrgnw(double a, double z) {
  const Cmshpr& c = cmshpr;
  return liquid_drop(a, z, c.szgiex, c.sngiex, c.pzgiex, c.pngiex);
}

double enrgex(double a, double z) { return enrgnw(a, z); }

double enrgms(double a, double z) {
  const int iz = rt::nint(z), ia = rt::nint(a), in = rt::nint(a - z);
  if (iz < 1) return kDeltaN * a;
  const int jz = iz > 130 ? 130 - iz % 2 : iz;
  if (in < 1) return kDeltaH * z;
  const int jn = in > 200 ? 200 - in % 2 : in;
  const double r = a13(ia);
  const double x = 0.59 / r;
  const double bsurf = 1 - 3 * x * x + (1 + 1 / x) * (2 + 3 * x + 3 * x * x) * std::exp(-2 / x);
  const double y = 0.6 / r;
  const double bcoul =
      1 - 5 * y * y *
              (1 - 1.875 * y + 2.625 * y * y * y -
               0.75 * (1 + 4.5 * y + 7 * y * y + 3.5 * y * y * y) * std::exp(-2 / y));
  double d = std::abs(static_cast<double>(in - iz) / ia);
  double cs, cv, econg;
  if (!(d <= 0.5)) {
    d = 0.5;
    cs = 6.7534191725;
    cv = -8.408563286200001;
    econg = -1.5585793377743635;
  } else {
    cs = 18.96362 * (1 - 2.5755 * d * d);
    cv = -15.97288 * (1 - 1.89429 * d * d);
    econg = -10.83189 * std::exp(-3.877439671193116 * d);
  }
  const double kf = 1.14938 * std::cbrt(2.25 * z / a);
  const double k2 = (0.8 * kf) * (0.8 * kf);
  const double terms =
      cv * a + cs * bsurf * r * r + 15.35912 * r - 13.7039758863 +
      z * z * 0.863979103869841 / 1.14938 / r * bcoul -
      0.6597420658583878 * std::pow(z, 4.0 / 3.0) / r + econg -
      1.433e-5 * std::pow(static_cast<double>(iz), 2.39) -
      0.07586667799944058 * (z * z / a) *
          (3.0208333333333335 - 0.11354166666666667 * k2 + 0.0012624007936507936 * k2 * k2);
  double pairing = 0;
  const bool zodd = iz % 2 != 0, nodd = in % 2 != 0;
  if (zodd && !nodd) pairing = 4.8 / a13(iz);
  if (!zodd && nodd) pairing = 4.8 / a13(in);
  if (zodd && nodd) {
    pairing = 4.8 / a13(iz) + 4.8 / a13(in) - 6.6 / (r * r);
    if (iz == in) pairing += 30 / a;
  }
  const double h = r * r / 1.5874010519681996;
  const double az = a13(iz), an = a13(in);
  const double shell = (az * az / h) * cmshpr.szmysw(jz) + (an * an / h) * cmshpr.snmysw(jn);
  return kDeltaN * (a - z) + kDeltaH * z + terms + pairing + shell;
}

double enknow(double a, double z, int& izz0) {
  const int ia = rt::nint(a), iz = rt::nint(z);
  const double d = exmsaz(a, z, true, izz0);
  const double base = d - 0.2554130637881215 * a + 0.51099906 * z;
  if (iz >= ia) return base - 1000 * z * nucdat.elbnde(1);
  return base - 1000 * electrons(iz);
}

double energy(double a, double z) {
  int izz0 = 0;
  return enknow(a, z, izz0);
}

// ---- Pairing, shell and level estimates -----------------------------------------------------

namespace {

double sqrt_a(int ia) { return std::sqrt(static_cast<double>(ia)); }

// Number of even nucleon species of (Z, N): 2 even-even, 1 odd-A, 0 odd-odd.
int even_species(int jz, int jn) { return (jz % 2 == 0 ? 1 : 0) + (jn % 2 == 0 ? 1 : 0); }

// Pairing shift (MeV) of the A^(-1/3) systematics: the odd-odd value is the neutron-proton
// interaction 6.6/A^(2/3), less the Wigner term 30/A for Z = N and never negative.
double pairing_a13(int jz, int jn) {
  const int ja = jz + jn;
  const bool ze = jz % 2 == 0, ne = jn % 2 == 0;
  if (ze && ne) return 4.8 / a13(jz) + 4.8 / a13(jn);
  if (!ze && ne) return 4.8 / a13(jz);
  if (ze && !ne) return 4.8 / a13(jn);
  const double r = a13(ja);
  double d = 6.6 / (r * r);
  if (jz == jn) d -= 30.0 / ja;
  return std::max(d, 0.0);
}

// Cameron's pairing energies (MeV), used beyond the Z <= 98, N <= 150 table sets.
double cameron_pairing(int jz, int jn) {
  const double pz = jz >= 1 && jz <= 130 ? cmshpr.cmppae(jz) : 0.0;
  const double pn = jn >= 1 && jn <= 200 ? cmshpr.cmnpae(jn) : 0.0;
  return pz + pn;
}

// The shell, pairing and mass formula of one table set.
struct TableSet {
  const rt::FArray<double, Cmshpr::zt>& sz;
  const rt::FArray<double, Cmshpr::nt>& sn;
  const rt::FArray<double, Cmshpr::zt>& pz;
  const rt::FArray<double, Cmshpr::nt>& pn;
  double (*mass)(double, double);
};

// Table set of shell options 3-10 and pairing options 3-10 ((option - 1) / 2: 1 Gilbert-Cameron,
// 2 Cook, 3 the szginw set, 4 the szgiex set; the szginw set's masses come from enrgnw).
TableSet table_set(int k) {
  const Cmshpr& c = cmshpr;
  switch (k) {
  case 1: return {c.szgica, c.sngica, c.pzgica, c.pngica, enrgce};
  case 2: return {c.szcook, c.sncook, c.pzcook, c.pncook, enrgck};
  case 3: return {c.szginw, c.snginw, c.pzginw, c.pnginw, enrgnw};
  default: return {c.szgiex, c.sngiex, c.pzgiex, c.pngiex, enrgex};
  }
}

// Myers-Swiatecki shell term (MeV) weighted by (2Z/A)^(2/3) and (2N/A)^(2/3).
double shell_ms(int jz, int jn) {
  const double r = a13(jz + jn);
  const double h = r * r / 1.5874010519681996;
  const double az = a13(jz), an = a13(jn);
  const double sz = jz >= 1 && jz <= 130 ? cmshpr.szmysw(jz) : 0.0;
  const double sn = jn >= 1 && jn <= 200 ? cmshpr.snmysw(jn) : 0.0;
  return (az * az / h) * sz + (an * an / h) * sn;
}

// Shell values of light nuclei by Z or N (1..29), MeV.
constexpr double kSxmysw[29] = {-1.779, -1.506, 0.238,  0.709,  2.364, -0.693, -1.329, -0.449,
                                2.714,  2.807,  2.835,  1.64,   1.895, -0.261, -0.231, 0.656,
                                1.053,  1.568,  1.872,  1.707,  3.24,  3.23,   2.583,  1.698,
                                0.77,   -0.16,  -1.305, -2.846, -2.214};

double shell_light(int jz, int jn) {
  const double r = a13(jz + jn), h = r * r;
  const double az = a13(jz), an = a13(jn);
  return (az * az / h) * kSxmysw[jz - 1] + (an * an / h) * kSxmysw[jn - 1];
}

bool light_nucleus(int jz, int jn) { return (jn <= 7 && jz <= 29) || (jz <= 7 && jn <= 29); }

bool tabulated(double v) { return std::abs(v) >= 1e-30; }

// Charge slot of (A, Z) in the nuclide grid, 0 outside it.
int grid_slot(int ja, int jz) {
  if (ja < 1 || ja > 330) return 0;
  const int kz = jz - isotop.inwaps(ja) + 1;
  return kz >= 1 && kz <= 34 ? kz : 0;
}

// The measured-mass form: the measured atomic excess less the formula's, plus its shell term;
// the formula's own pairing p exchanged for pairus (or handed back in it).
double measured_form(int jz, int jn, double m, double shell, double p, double& pairus,
                     bool& lmssdr) {
  lmssdr = true;
  int izz0 = 0;
  const double d = exmsaz(jz + jn, jz, false, izz0);
  const double u = d - m + shell;
  if (pairus > -100.0) return u - p + pairus;
  pairus = p;
  return u;
}

// Pairing energy (GeV) of the level systematics for the pairing formula k.
double level_pairing(int ja, int jz, int k) {
  const int jn = ja - jz;
  const Cmshpr& c = cmshpr;
  const bool big = jz > 98 || jn > 150;
  if (k == 1 || (big && k <= 5)) return cameron_pairing(jz, jn) / 1000;
  switch (k) {
  case 2: return (c.pzgica(jz) + c.pngica(jn)) / 1000;
  case 3: return (c.pzcook(jz) + c.pncook(jn)) / 1000;
  case 4: return (c.pzginw(jz) + c.pnginw(jn)) / 1000;
  case 5: return (c.pzgiex(jz) + c.pngiex(jn)) / 1000;
  case 6: return pairing_a13(jz, jn) / 1000;
  case 7: return 0.012 * even_species(jz, jn) / sqrt_a(ja);
  default: flabrt("EEXLVL", "UNKNOWN MASS FORMULA OPTION");
  }
}

// Measured first and second excited levels and the continuum edge (GeV) of the built-in nuclei.
struct LevelRow {
  int a, z;
  double e1, e2, ec;
};
constexpr LevelRow kLevelRows[] = {
    {6, 2, 0.0018, 0.0018, 0.0018},
    {6, 3, 0.002185, 0.003562, 0},
    {7, 3, 0.00047761, 0.00463, 0.00463},
    {7, 4, 0.0004292, 0.00457, 0.00457},
    {8, 4, 0.00294, 0.00294, 0.00294},
    {12, 6, 0.0044391, 0.007654, 0.007654},
    {16, 8, 0.006049, 0.0061304, 0.006049},
    {40, 20, 0.00335262, 0.00373669, 0.00373669},
    {56, 26, 0.00084675, 0.00208503, 0.0026576},
    {90, 40, 0.0017607, 0.0021863, 0.0021863},
    {208, 82, 0.0026146, 0.0031977, 0.0026146},
    {209, 83, 0.0008966, 0.0016085, 0.00243},
    {228, 90, 0.000057759, 0.000186823, 0.000328003},
};

// Where the built-in rows of each nucleus are: 0 none, k <= the count of the rows above the
// k-th of them, beyond it row k - that count of the derived ones (the first row of a nucleus in
// this order wins). Filled at compile time, so that the row of a nucleus, asked for at every
// emission step of the de-excitation, is one look-up instead of a search of some 400 rows.
constexpr int kIndexA = 260, kIndexZ = 100;
constexpr int kMainRows = sizeof(kLevelRows) / sizeof(kLevelRows[0]);
struct LevelRowIndex {
  short at[kIndexA + 1][kIndexZ + 1]{};
};
constexpr LevelRowIndex make_level_row_index() {
  LevelRowIndex x{};
  constexpr int nd = sizeof(cmshpr_sets::eexlvl_derived) / sizeof(cmshpr_sets::eexlvl_derived[0]);
  for (int k = nd - 1; k >= 0; --k) {
    const cmshpr_sets::EexlvlRow& r = cmshpr_sets::eexlvl_derived[k];
    if (r.a < 0 || r.a > kIndexA || r.z < 0 || r.z > kIndexZ) throw "derived row beyond the index";
    x.at[r.a][r.z] = static_cast<short>(kMainRows + k + 1);
  }
  for (int k = kMainRows - 1; k >= 0; --k) {
    const LevelRow& r = kLevelRows[k];
    if (r.a < 0 || r.a > kIndexA || r.z < 0 || r.z > kIndexZ) throw "row beyond the index";
    x.at[r.a][r.z] = static_cast<short>(k + 1);
  }
  return x;
}
constexpr LevelRowIndex kLevelRowIndex = make_level_row_index();

// The rows above, then the other built-in nuclei with their levels 2 and 3 from the level
// schemes of the RIPL-3 library (generated, cmshpr_sets.hpp).
bool level_row(int ja, int jz, LevelRow& row) {
  if (ja < 0 || ja > kIndexA || jz < 0 || jz > kIndexZ) return false; // no row lies there
  const int k = kLevelRowIndex.at[ja][jz];
  if (k == 0) return false;
  if (k <= kMainRows) {
    row = kLevelRows[k - 1];
  } else {
    const cmshpr_sets::EexlvlRow& r = cmshpr_sets::eexlvl_derived[k - kMainRows - 1];
    row = {r.a, r.z, r.e1, r.e2, r.ec};
  }
  return true;
}

// The single-hole configurations of the built-in nuclei: when a nucleus with one hole of kind
// iphol (0: either) is met, eexfor is set and eex1st, eex2nd, eexcon take the values given
// (negative: unchanged).
struct HoleRow {
  int a, z, iphol;
  double eexfor, e1, e2, ec, wgsvs1;
};
constexpr HoleRow kHoleRows[] = {
    {7, 4, 1, -1, 0.00457, 0.00457, 0.00457, 0.9},
    {7, 3, 2, -1, 0.00463, 0.00463, 0.00463, 0.9},
    {12, 6, 0, 0.007654, -1, 0.01271, 0.01, -1},
    {16, 8, 0, 0.006049, 0.0061304, 0.007117, 0.0061304, -1},
    {28, 14, 0, 0.0046178, -1, 0.0062765, 0.0062765, -1},
    {71, 31, 2, 0.00147592, 0.00149367, 0.00149367, 0.00149367, -1},
    {71, 32, 1, 0.00129874, 0.0013488, 0.0013488, 0.0013488, -1},
    {90, 40, 0, 0.0017607, 0.0021863, -1, -1, -1},
    {207, 81, 2, 0.0013481, 0.0027091, 0.0027091, 0.0027091, -1},
    {207, 82, 1, 0.0008978, 0.002339948, 0.002339948, 0.002339948, -1},
    {208, 82, 0, 0.0026146, 0.0031977, 0.003475, 0.003475, -1},
    {209, 82, 1, 0.001567, 0.00215, 0.00215, 0.00215, -1},
    {209, 83, 2, 0.0016085, 0.00243, 0.00243, 0.00243, -1},
};

// First excited level (GeV) of (A, Z) from the discrete-level data, 0 when it has none.
double first_level(int ja, int jz) {
  int nlevel = 0, nlevcm = 0;
  double elevel[3] = {0, 0, 0};
  int jsplev[6] = {0, 0, 0, 0, 0, 0};
  int iprlev[3] = {0, 0, 0};
  gtexlv(ja, jz, nlevel, elevel, jsplev, iprlev, 3, nlevcm, 2);
  return nlevel >= 2 ? elevel[1] : 0.0;
}

// The shared body of eexlvl and eexlvh; single tells whether the one-hole rules apply.
void level_estimates(int ja, int jz, double& eex1st, double& eex2nd, double& eexfor, double& eexcon,
                     double& wgsvs1, bool single, int iphol) {
  const int jn = ja - jz;
  if (ja < 2) {
    eex1st = eex2nd = eexcon = 2e15;
    return;
  }
  eex1st = eex2nd = eexcon = 0;
  if (jn < 1 || jz < 1) return;
  auto threshold = [](int i, int j, int k) {
    return std::max(fheavy.amheav(i) + fheavy.amheav(j) - fheavy.amheav(k),
                    fheavy.amnhea(i) + fheavy.amnhea(j) - fheavy.amnhea(k)) +
           1e-6;
  };
  if (ja <= 4) {
    if (ja == 2) eex1st = threshold(1, 2, 3);
    if (ja == 3 && jz == 1) eex1st = threshold(1, 3, 4);
    if (ja == 3 && jz == 2) eex1st = threshold(2, 3, 5);
    if (ja == 4 && jz == 2) eex1st = threshold(2, 4, 6);
    eex2nd = eexcon = eex1st;
    return;
  }
  const int kmssfr = evaflg.jmssfr % 100;
  const int lmssfr = evaflg.jmssfr / 100;
  const bool ze = jz % 2 == 0, ne = jn % 2 == 0;
  const double sa = sqrt_a(ja);
  if (LevelRow row; level_row(ja, jz, row)) {
    eex1st = row.e1;
    eex2nd = row.e2;
    eexcon = row.ec;
    if (single) {
      for (const HoleRow& h : kHoleRows) {
        if (h.a != ja || h.z != jz || (h.iphol != 0 && h.iphol != iphol)) continue;
        if (h.eexfor >= 0) eexfor = h.eexfor;
        if (h.e1 >= 0) eex1st = h.e1;
        if (h.e2 >= 0) eex2nd = h.e2;
        if (h.ec >= 0) eexcon = h.ec;
        if (h.wgsvs1 >= 0) wgsvs1 = h.wgsvs1;
      }
      if (ja == 209 && jz >= 82 && jz <= 84 && ze != ne && eexfor < 5e-16 &&
          ((ze && iphol == 1) || (ne && iphol == 2))) {
        eex2nd = 0.012 / sa;
        eexfor = std::max(eex1st, 0.006 / sa);
        eex1st = eexcon = eex2nd;
      }
    }
    // Mixing of the measured continuum edge with the pairing systematics.
    if (evaflg.jmssfr < 100 || (single && eexfor > 1e-30) || ja <= 16) return;
    const double s = eexcon;
    const double delta = level_pairing(ja, jz, kmssfr);
    eexcon = delta;
    if (delta + s < 1e-30) return;
    double w = 0;
    if (lmssfr == 1) {
      const double f =
          ja <= 220 ? std::exp(-0.5 * ((220.0 - ja) / 60.0) * ((220.0 - ja) / 60.0)) : 1.0;
      w = std::abs(delta - s) / std::max(delta, s) * f;
    } else if (lmssfr == 2) {
      w = 1;
    } else {
      const bool window = (ja >= 76 && ja <= 97) || (ja >= 101 && ja <= 109) ||
                          (ja >= 189 && ja <= 193) || ja > 209;
      w = window ? 1 : 0;
    }
    eexcon = s + w * (delta - s);
    return;
  }
  // The systematics.
  eexcon = level_pairing(ja, jz, kmssfr <= 0 && (jz > 98 || jn > 150) ? 1 : kmssfr);
  if (ze && ne) {
    eex1st = 0.012 / sa;
    eex2nd = std::max(eexcon, 0.024 / sa);
  } else if (ze != ne) {
    eex1st = first_level(ja, jz);
    eex2nd = std::max(eex1st, 0.012 / sa);
    if (single) {
      if ((ze && iphol == 1) || (ne && iphol == 2)) {
        eexfor = eex2nd / 2;
        eex1st = eexcon = eex2nd;
      }
      return;
    }
    eex2nd = std::max(eexcon, eex2nd);
  } else {
    eex1st = first_level(ja, jz);
    eex2nd = eex1st;
  }
}

// The level estimates of the nuclei met in a run, kept so that a nucleus asked for again (at
// every emission step of its de-excitation, by the cascade's closure and by the gamma cascade)
// costs one look-up instead of its level data and pairing systematics. Within a run nothing
// they are computed from changes (level data, pairing tables, masses, jmssfr), so a kept
// estimate is the computed one. Direct-mapped: a nucleus whose slot another has taken is
// computed afresh and takes the slot back.
struct KeptLevels {
  static constexpr int kBits = 11, kSlots = 1 << kBits;
  struct Slot {
    int key = -1; // nucleus and kind of estimate, -1 empty
    double eex1st, eex2nd, eexfor, eexcon, wgsvs1;
  };
  bool on = false;
  Slot slot[kSlots];
};
KeptLevels kept_levels;

// The estimate of (ja, jz) for the kind single / iphol, kept while a run keeps them; eexfor
// and wgsvs1 come in with the callers' starting values 0 and 0.5, as level_estimates takes them.
void kept_level_estimates(int ja, int jz, double& eex1st, double& eex2nd, double& eexfor,
                          double& eexcon, double& wgsvs1, bool single, int iphol) {
  KeptLevels& k = kept_levels;
  // Only a hole of kind 1 or 2 changes a single-hole estimate; any other kind acts as none.
  const int kind = !single ? 0 : iphol == 1 ? 2 : iphol == 2 ? 3 : 1;
  // The light nuclei (A <= 4) are a few comparisons; beyond 4095 or Z 255 the key has no room.
  if (!k.on || ja <= 4 || ja > 4095 || jz < 0 || jz > 255) {
    level_estimates(ja, jz, eex1st, eex2nd, eexfor, eexcon, wgsvs1, single, iphol);
    return;
  }
  const int key = ((ja << 8 | jz) << 2) | kind;
  KeptLevels::Slot& s = k.slot[(static_cast<unsigned>(key) * 2654435761u) >> (32 - k.kBits)];
  if (s.key != key) {
    // Emptied first: a stop inside the computation leaves no stale slot behind.
    s.key = -1;
    s.eexfor = eexfor;
    s.wgsvs1 = wgsvs1;
    level_estimates(ja, jz, s.eex1st, s.eex2nd, s.eexfor, s.eexcon, s.wgsvs1, single, iphol);
    s.key = key;
  }
  eex1st = s.eex1st;
  eex2nd = s.eex2nd;
  eexfor = s.eexfor;
  eexcon = s.eexcon;
  wgsvs1 = s.wgsvs1;
}

} // namespace

void keep_level_estimates(bool keep) {
  for (KeptLevels::Slot& s : kept_levels.slot) s.key = -1;
  kept_levels.on = keep;
}

void eexlvl(int ja, int jz, double& eex1st, double& eex2nd, double& eexcon) {
  double eexfor = 0, wgsvs1 = 0.5;
  kept_level_estimates(ja, jz, eex1st, eex2nd, eexfor, eexcon, wgsvs1, false, 0);
}

void eexlvh(int ja, int jz, double& eex1st, double& eex2nd, double& eexfor, double& eexcon,
            double& wgsvs1, double& w1vs2n, double& wfrvso, int nhole, int iphol) {
  eexfor = 0;
  wgsvs1 = w1vs2n = wfrvso = 0.5;
  kept_level_estimates(ja, jz, eex1st, eex2nd, eexfor, eexcon, wgsvs1, nhole <= 1, iphol);
}

double pairng(int jz, int jn, int mode) {
  if (jz == 0 || jn == 0) return 0.0;
  const int option = std::abs(mode);
  const bool in_sets = jz <= 98 && jn <= 150;
  if (option <= 2) return cameron_pairing(jz, jn);
  if (option <= 10) {
    if (!in_sets) return cameron_pairing(jz, jn);
    const TableSet t = table_set((option - 1) / 2);
    return t.pz(jz) + t.pn(jn);
  }
  if (option == 11) return 12.0 * even_species(jz, jn) / sqrt_a(jz + jn);
  if (option == 12) return pairing_a13(jz, jn);
  if (option == 13) {
    double e1 = 0, e2 = 0, econ = 0;
    eexlvl(jz + jn, jz, e1, e2, econ);
    return 1000 * econ;
  }
  flabrt("PAIRNG", "OPTION NOT YET IMPLEMENTED");
}

double pai4fs(int jz, int jn, double delpai) {
  const int m = evaflg.memode;
  if (m == 1) return 0.2 * even_species(jz, jn);
  if (m >= 2 && m <= 6) flabrt("PAI4FS", "UNKNOWN OPTION");
  return 1.25 * delpai;
}

double shlltr(int jz, int jn, double& pairus, int mode, bool& lmssdr) {
  lmssdr = false;
  if (mode < 0 || mode > 14) flabrt("SHLLTR", "OPTION NOT YET IMPLEMENTED");
  const bool in_sets = jz <= 98 && jn <= 150;
  const int ja = jz + jn;
  const Cmshpr& c = cmshpr;
  int option = mode;
  if (!in_sets && option <= 10 && option != 1 && option != 2)
    option = option >= 4 && option % 2 == 0 ? 2 : 1;
  auto cameron_shell = [&] {
    const double z = jz >= 1 && jz <= 130 ? c.cmpspp(jz) + c.cmppae(jz) : 0.0;
    const double n = jn >= 1 && jn <= 200 ? c.cmnspp(jn) + c.cmnpae(jn) : 0.0;
    return z + n;
  };
  auto option12 = [&] {
    return measured_form(jz, jn, enrgms(ja, jz), shell_ms(jz, jn), pairing_a13(jz, jn), pairus,
                         lmssdr);
  };
  switch (option) {
  case 0:
  case 5: return c.szcook(jz) + c.sncook(jn);
  case 1: return cameron_shell();
  case 2:
    return measured_form(jz, jn, enrg(ja, jz), cameron_shell(), cameron_pairing(jz, jn), pairus,
                         lmssdr);
  case 3:
  case 7:
  case 9: {
    const TableSet t = table_set((option - 1) / 2);
    return t.sz(jz) + t.sn(jn);
  }
  case 4:
  case 6:
  case 8:
  case 10: {
    const TableSet t = table_set((option - 1) / 2);
    return measured_form(jz, jn, t.mass(ja, jz), t.sz(jz) + t.sn(jn), t.pz(jz) + t.pn(jn), pairus,
                         lmssdr);
  }
  case 11: return shell_ms(jz, jn);
  case 12: return option12();
  default: break;
  }
  // Thomas-Fermi shell corrections of the nuclide grid (option 13) and the measured mass less the
  // Thomas-Fermi mass (option 14).
  if (jz == 0 || jn == 0) return option == 13 ? 0.0 : option12();
  const int kz = grid_slot(ja, jz);
  const double waps = kz > 0 ? isotop.waps(ja, kz) : 0.0;
  const double tf = kz > 0 ? isotop.tfexms(ja, kz) : 0.0;
  const double sh = kz > 0 ? isotop.shllmn(ja, kz) : 0.0;
  const bool carbon12 = jz == 6 && jn == 6;
  if (option == 13) {
    if (light_nucleus(jz, jn)) {
      double u = shell_light(jz, jn);
      if (kz > 0 && (tabulated(waps) || carbon12) && tabulated(tf)) u += waps - tf;
      return u;
    }
    if (kz == 0 || !tabulated(sh)) return shell_ms(jz, jn);
    return tabulated(waps) && tabulated(tf) ? sh + waps - tf : sh;
  }
  double w = 0;
  if (light_nucleus(jz, jn)) {
    if (kz == 0 || !(tabulated(tf) || carbon12)) return option12();
    w = shell_light(jz, jn);
  } else {
    if (kz == 0 || !tabulated(sh)) return option12();
    w = sh;
  }
  lmssdr = true;
  int izz0 = 0;
  const double u = exmsaz(ja, jz, false, izz0) - tf + w;
  const double p = pairing_a13(jz, jn);
  if (pairus > -100.0) return u - p + pairus;
  pairus = p;
  return u;
}

// ---- Dostrovsky's factors --------------------------------------------------------------------

namespace {
// Linear interpolation in the charge of the residual between the points Z = 10, 20, .., 70.
double dostrovsky(const double (&t)[7], double z) {
  if (z >= 70.0) return t[6];
  if (z <= 10.0) return t[0];
  const int j = static_cast<int>(z / 10.0);
  const double x = (z - 10.0 * j) / 10.0;
  return (1 - x) * t[j - 1] + x * t[j];
}
} // namespace

double bpdost(int i, double z) {
  static constexpr double kp[7] = {0.36, 0.51, 0.60, 0.66, 0.68, 0.69, 0.69};
  static constexpr double ka[7] = {0.77, 0.81, 0.85, 0.89, 0.93, 0.97, 1.00};
  return dostrovsky(i == 1 ? kp : ka, z);
}

double cedost(int i, double z) {
  static constexpr double cp[7] = {0.08, 0.00, -0.06, -0.10, -0.10, -0.10, -0.10};
  static constexpr double ca[7] = {0, 0, 0, 0, 0, 0, 0};
  return dostrovsky(i == 1 ? cp : ca, z);
}

void erup(int /*iares*/, int /*izres*/, double /*amresd*/, double /*uu*/, double /*ekstar*/,
          double /*prstar*/, double /*pxstar*/, double /*pystar*/, double /*pzstar*/,
          int /*istres*/, int /*ismres*/, int /*ihyres*/, const int* /*khyres*/,
          const double* /*bhyres*/, int /*jfiss*/) {
  rt::write(iounit::lunout, "(A)", " *** Old evaporation model no longer supported ***");
  flabrt("ERUP", "OLD EVAPORATION NO LONGER SUPPORTED");
}

} // namespace voran
