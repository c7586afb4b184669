// Cosine of the c.m. scattering angle of proton-proton and neutron-proton elastic scattering
// up to 3.5 GeV kinetic energy: below 0.74 GeV (np) a flat part plus a power of the cosine in
// each hemisphere, above binned distributions interpolated between measured energies; pp is
// isotropic below 0.5 GeV and binned above, symmetric about 90 degrees.
#include <algorithm>

#include "dpm/lowenergy.hpp"
#include "records/dtqvza.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

constexpr double kDclin[195] = {
    0.5,    1,      0,      1,      0,      0.4993, 0.9881, 0.05963, 0.9851, 0.05945, 0.4936,
    0.8955, 0.5224, 0.8727, 0.5091, 0.4889, 0.8228, 0.8859, 0.7871,  0.8518, 0.4874,  0.758,
    1.21,   0.7207, 1.117,  0.4912, 0.6969, 1.516,  0.6728, 1.309,   0.5075, 0.6471,  1.765,
    0.6667, 1.333,  0.5383, 0.6054, 1.973,  0.7059, 1.176,  0.5397,  0.599,  2.005,   0.7023,
    1.191,  0.5336, 0.6083, 1.958,  0.6959, 1.216,  0.5317, 0.6075,  1.962,  0.6897,  1.241,
    0.53,   0.6016, 1.992,  0.6786, 1.286,  0.5281, 0.6063, 1.969,   0.6786, 1.286,   0.528,
    0.596,  2.02,   0.6667, 1.333,  0.5273, 0.592,  2.04,   0.6604,  1.358,  0.5273,  0.5862,
    2.069,  0.6538, 1.385,  0.5223, 0.598,  2.814,  0.6538, 1.385,   0.5202, 0.5969,  2.822,
    0.6471, 1.412,  0.5183, 0.5881, 2.883,  0.6327, 1.469,  0.5159,  0.5866, 2.894,   0.625,
    1.5,    0.5133, 0.585,  2.905,  0.617,  1.532,  0.5106, 0.5833,  2.917,  0.6087,  1.565,
    0.5084, 0.5801, 2.939,  0.6,    1.6,    0.5063, 0.5763, 2.966,   0.5909, 1.636,   0.5036,
    0.573,  2.989,  0.5814, 1.674,  0.5014, 0.5683, 3.022,  0.5714,  1.714,  0.4986,  0.5641,
    3.051,  0.561,  1.756,  0.4964, 0.558,  3.094,  0.55,   1.8,     0.4936, 0.5573,  3.099,
    0.5431, 1.827,  0.4909, 0.5509, 3.144,  0.5313, 1.875,  0.4885,  0.5512, 3.142,   0.5263,
    1.895,  0.4857, 0.5437, 3.194,  0.5135, 1.946,  0.483,  0.5353,  3.253,  0.5,     2,
    0.4801, 0.5323, 3.274,  0.4915, 2.034,  0.477,  0.5228, 3.341,   0.4767, 2.093,   0.4738,
    0.5156, 3.391,  0.4643, 2.143,  0.4701, 0.501,  3.493,  0.4444,  2.222,  0.4672,  0.499,
    3.507,  0.4375, 2.25,   0.4634, 0.4856, 3.601,  0.4194, 2.323};
constexpr double kDchn[143] = {
    0.477,  0.475,  0.4715,  0.4685,  0.465,   0.461,   0.457,   0.455,   0.45,    0.445,   0.4405,
    0.435,  0.43,   0.425,   0.42,    0.413,   0.406,   0.4,     0.3915,  0.384,   0.376,   0.3675,
    0.358,  0.35,   0.34,    0.33,    0.32,    0.31,    0.3,     0.29,    0.28,    0.27,    0.26,
    0.25,   0.24,   0.2315,  0.224,   0.215,   0.206,   0.2,     0.1915,  0.185,   0.178,   0.172,
    0.166,  0.16,   0.155,   0.15,    0.145,   0.14,    0.136,   0.132,   0.128,   0.125,   0.121,
    0.118,  0.115,  0.112,   0.11,    0.107,   0.105,   0.103,   0.101,   0.099,   0.097,   0.0955,
    0.0948, 0.094,  0.092,   0.0915,  0.091,   0.09,    0.0899,  0.089,   0.0885,  0.0875,  0.087,
    0.0865, 0.0855, 0.085,   0.08499, 0.0845,  0.0835,  0.083,   0.0825,  0.0815,  0.081,   0.0803,
    0.08,   0.0799, 0.0798,  0.0795,  0.079,   0.0786,  0.078,   0.0775,  0.0765,  0.0762,  0.076,
    0.0755, 0.0753, 0.075,   0.07499, 0.07498, 0.0748,  0.0745,  0.074,   0.0735,  0.073,   0.0725,
    0.0723, 0.072,  0.071,   0.0705,  0.0702,  0.07,    0.06999, 0.06995, 0.06993, 0.06991, 0.0699,
    0.0687, 0.0685, 0.068,   0.0678,  0.0675,  0.067,   0.0665,  0.0663,  0.066,   0.0655,  0.06525,
    0.0651, 0.065,  0.06499, 0.06498, 0.06496, 0.06494, 0.06493, 0.0649,  0.06488, 0.06485, 0.0648};
constexpr double kDchna[36] = {630,  0.0781, 0.1421, 0.1979, 0.2479, 0.336,  0.54,   0.7236, 1,
                               1540, 0.2225, 0.395,  0.5279, 0.6298, 0.7718, 0.9405, 0.9835, 1,
                               2560, 0.2625, 0.455,  0.5963, 0.702,  0.838,  0.9603, 0.9903, 1,
                               3520, 0.425,  0.6875, 0.8363, 0.9163, 0.9828, 1,      1,      1};
constexpr double kDchnb[60] = {
    630,  0.038,  0.07164, 0.1275, 0.2171, 0.3227, 0.4091, 0.5051, 0.6061, 0.7074, 0.8434, 1,
    2040, 0.12,   0.2115,  0.3395, 0.5295, 0.7251, 0.8511, 0.9487, 0.9987, 1,      1,      1,
    2200, 0.1344, 0.2324,  0.3754, 0.5674, 0.7624, 0.8896, 0.9808, 1,      1,      1,      1,
    2850, 0.233,  0.413,   0.661,  0.901,  0.997,  1,      1,      1,      1,      1,      1,
    3500, 0.33,   0.545,   0.795,  1,      1,      1,      1,      1,      1,      1,      1};
constexpr double kPdci[60] = {
    440,     0.1896,  0.1931,  0.1982,  0.1015,  0.1029,  0.0418,  0.04228, 0.04282, 0.0435,
    0.02204, 0.02236, 590,     0.1433,  0.1555,  0.1774,  0.1,     0.1128,  0.05132, 0.056,
    0.06158, 0.06796, 0.0366,  0.0382,  650,     0.1192,  0.1334,  0.162,   0.09527, 0.1141,
    0.05283, 0.05952, 0.06765, 0.07878, 0.04796, 0.06957, 800,     0.04872, 0.06694, 0.1152,
    0.09348, 0.1368,  0.06912, 0.07953, 0.09577, 0.1222,  0.07755, 0.09525, 1000,    0.03997,
    0.05456, 0.09804, 0.08084, 0.1208,  0.0652,  0.08233, 0.1084,  0.1474,  0.09328, 0.1093};
constexpr double kPdch[55] = {
    1000, 0.09453,  0.09804,  0.08084, 0.1208,  0.0652,  0.08233, 0.1084, 0.1474, 0.09328, 0.1093,
    1400, 0.1072,   0.0745,   0.06645, 0.1136,  0.0675,  0.0858,  0.111,  0.153,  0.101,   0.135,
    2170, 0.04004,  0.03013,  0.02664, 0.05511, 0.0424,  0.0766,  0.1364, 0.23,   0.167,   0.201,
    2900, 0.0187,   0.01804,  0.0132,  0.0297,  0.0286,  0.0516,  0.102,  0.24,   0.225,   0.337,
    4400, 0.001196, 0.008784, 0.01517, 0.02874, 0.02488, 0.04464, 0.0833, 0.2008, 0.236,   0.3567};

double u() { return dt_rndm(0.0); }

// Blocks of 1 + nb values (energy in MeV, then nb bin values): the pair of blocks around e
// (the first block above e, searched from the second one, and the block below it) and the
// fraction g between them.
void bracket(const double* t, int nblocks, int nb, double e, int& lo, int& hi, double& g) {
  hi = nblocks - 1;
  for (int k = 1; k < nblocks; ++k)
    if (t[k * (nb + 1)] > e) {
      hi = k;
      break;
    }
  lo = hi - 1;
  const double elo = t[lo * (nb + 1)], ehi = t[hi * (nb + 1)];
  g = (e - elo) / (ehi - elo);
}

double value(const double* t, int nb, int lo, int hi, double g, int bin) {
  const double a = t[lo * (nb + 1) + bin], b = t[hi * (nb + 1) + bin];
  return a + g * (b - a);
}

// Bin (from 1) of cumulative (cum true) or single-bin probabilities at energy e.
int choose_bin(const double* t, int nblocks, int nb, double e, bool cum) {
  int lo = 0, hi = 0;
  double g = 0;
  bracket(t, nblocks, nb, e, lo, hi, g);
  const double r = u();
  double sum = 0;
  for (int i = 1; i <= nb; ++i) {
    const double v = value(t, nb, lo, hi, g, i);
    sum = cum ? v : sum + v;
    if (sum > r) return i;
  }
  return nb;
}

double np_low(double ekin) {
  const int i = static_cast<int>(ekin / 0.02);
  int row = ekin < 0.3 ? i + 1 : i + 2;
  double f = (ekin - 0.02 * i) / 0.02;
  if (row >= 39) { // the last row ends the range
    row = 38;
    f = 1.0;
  }
  auto col = [&](int c) {
    const double a = kDclin[(row - 1) * 5 + c], b = kDclin[row * 5 + c];
    return a + f * (b - a);
  };
  const bool back = u() < col(0);
  const double sign = back ? -1.0 : 1.0;
  const double aflat = back ? col(1) : col(3);
  if (u() < aflat) return sign * u();
  int n = 4;
  if (back) n += ekin < 0.3 ? 1 : 3;
  double x = 0.0;
  for (int k = 0; k < n; ++k) x = std::max(x, u());
  return sign * x;
}

double np_high(double ekin) {
  const double e1 = ekin - 0.66;
  const int i = static_cast<int>(e1 / 0.02);
  const double f = (e1 - 0.02 * i) / 0.02;
  const int j = i < 1 ? 1 : (i > 142 ? 142 : i);
  const double pb = kDchn[j - 1] + f * (kDchn[j] - kDchn[j - 1]);
  const double e = 1000.0 * ekin;
  if (u() < pb) {
    const int b = choose_bin(kDchnb, 5, 11, e, true);
    const double r = u();
    switch (b) {
    case 1:
    case 2: return 0.01 * (b - r) - 1.0;
    case 3: return 0.02 * r - 0.98;
    case 4: return 0.04 * r - 0.96;
    case 5:
    case 6: return 0.06 * (b - r) - 1.16;
    case 7: return 0.08 * r - 0.8;
    case 8: return 0.1 * r - 0.72;
    case 9: return 0.12 * r - 0.62;
    case 10: return 0.2 * r - 0.5;
    default: return 0.3 * (r - 1.0);
    }
  }
  const int b = choose_bin(kDchna, 4, 8, e, true);
  const double r = u();
  if (b <= 4) return 1.0 - 0.025 * (b - r);
  if (b == 5) return 0.85 + 0.05 * r;
  if (b == 6) return 0.7 + 0.15 * r;
  if (b == 7) return 0.5 + 0.2 * r;
  return 0.5 * r;
}

double pp(double ekin) {
  if (ekin <= 0.5) return 2.0 * u() - 1.0;
  const double e = 1000.0 * ekin;
  double c = 0.0;
  if (ekin < 1.0) {
    const int b = choose_bin(kPdci, 5, 11, e, false);
    const double r = u();
    if (b <= 3)
      c = 0.2 * (b - r);
    else if (b <= 5)
      c = 0.3 + 0.1 * (b - r);
    else if (b <= 9)
      c = 0.6 + 0.04 * (b - r);
    else
      c = 0.78 + 0.02 * (b - r);
  } else {
    const int b = choose_bin(kPdch, 5, 10, e, false);
    const double r = u();
    if (b == 1)
      c = 0.4 * r;
    else if (b == 2)
      c = 0.2 * (b + r);
    else if (b <= 4)
      c = 0.3 + 0.1 * (b + r);
    else if (b <= 8)
      c = 0.6 + 0.04 * (b + r);
    else
      c = 0.78 + 0.02 * (b + r);
  }
  return u() > 0.5 ? -c : c;
}

} // namespace

void dt_tsamcs(int kproj, double ekin, double& cst) {
  cst = 1.0;
  if (ekin > 3.5) return;
  if (kproj != 1 && kproj != 8) {
    if (dtqvza.lpri > 4) {
      rt::write(dtqvza.lout, "(A,I5)", " INVALID PARTICLE TYPE IN DNUPRE - KPROJ=", kproj);
      rt::write(dtqvza.lout, "(A)", " COS(THETA) = 1D0 RETURNED");
    }
    return;
  }
  if (kproj == 1)
    cst = pp(ekin);
  else
    cst = ekin <= 0.74 ? np_low(ekin) : np_high(ekin);
}

} // namespace voran
