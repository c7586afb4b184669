// General hadron-nucleus parametrisations: the inelastic cross section from measured values on
// ten reference nuclei (hydrogen to uranium, 0.3 GeV/c to 10 TeV/c) and the elastic cross
// section from low-momentum tables and an elastic-to-inelastic ratio at high momentum.
#include <algorithm>
#include <cmath>

#include "hadronic/hadron_nucleon.hpp"
#include "hadronic/hadron_nucleus.hpp"
#include "numerics/random.hpp"
#include "records/paprop.hpp"

namespace voran {
namespace {

// ---- Inelastic reference tables: rows momentum kPmom, columns reference nucleus kAref --------
constexpr double kPmom[20] = {0.3, 0.4, 0.5, 0.6, 0.8, 1,   1.5, 2,   3,    4,
                              5,   6,   10,  20,  50,  100, 200, 400, 1000, 10000};
constexpr double kAref[10] = {1.0079, 2.0141, 9.01,  12.01, 26.98,
                              55.85,  63.55,  112.4, 207.2, 238.03};
constexpr double kPee[4] = {0.13, 0.19, 0.25, 0.3};
constexpr double kPlab[19] = {0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1, 1.1, 1.2,
                              1.3, 1.4, 1.5, 2,   3,   4,   5,   6, 10};
constexpr double kBet[4] = {1.27, 1.22, 0.9, 0.9};
constexpr double kAlph[4] = {0.748, 0.803, 0.63, 0.63};

constexpr double k_sig[20][10] = {
    {0.0001, 120, 202, 250, 456, 782, 860, 1236, 1820, 1990},
    {0.0001, 73, 194, 240, 434, 738, 810, 1178, 1760, 1930},
    {0.0001, 53, 187, 230, 416, 706, 775, 1140, 1720, 1890},
    {0.1, 45, 175, 216, 390, 661, 725, 1080, 1650, 1820},
    {1, 43, 158, 196, 361, 626, 690, 1025, 1570, 1730},
    {4, 46, 153, 190, 352, 611, 680, 1037, 1649, 1832},
    {24.5, 56, 217, 250, 467, 776, 847, 1261, 1930, 2127},
    {25, 72, 220, 260, 471, 780, 853, 1267, 1935, 2131},
    {27.2, 71, 212, 259, 458, 764, 850, 1250, 1920, 2120},
    {27.8, 70, 207, 254, 453, 760, 845, 1250, 1900, 2133},
    {28.5, 68.5, 203, 249, 450, 750, 840, 1224, 1893, 2090},
    {29.2, 66, 201, 247, 455, 760, 835, 1220, 1888, 2085},
    {29.7, 66, 199, 244, 460, 755, 825, 1213, 1880, 2080},
    {30.5, 65, 196, 241, 445, 740, 805, 1210, 1870, 2070},
    {31.5, 65, 194, 239, 435, 730, 795, 1200, 1860, 2060},
    {31.7, 66, 195, 240, 430, 726, 796, 1200, 1865, 2060},
    {32.1, 67, 196, 241, 432, 729, 799, 1210, 1870, 2070},
    {32.9, 68, 199, 244, 437, 736, 806, 1213, 1880, 2077},
    {34.5, 71, 204, 251, 446, 748, 819, 1230, 1900, 2095},
    {41.2, 85, 226, 276, 481, 792, 864, 1280, 1945, 2140},
};
constexpr double k_segp[20][10] = {
    {0.01, 122, 290, 350, 610, 1000, 1090, 1630, 2500, 2750},
    {0.1, 75, 264, 300, 540, 910, 1000, 1480, 2250, 2475},
    {0.5, 45, 212, 250, 490, 860, 960, 1310, 1960, 2200},
    {1, 41, 190, 240, 460, 800, 950, 1260, 1850, 2100},
    {6.1, 49, 189, 245, 435, 780, 880, 1240, 1820, 2100},
    {12, 55, 197, 260, 450, 775, 850, 1220, 1800, 2100},
    {22, 51.3, 190, 245, 440, 760, 835, 1200, 1780, 2070},
    {19.5, 44.9, 185, 230, 415, 710, 780, 1150, 1700, 1960},
    {21.3, 40.5, 180, 215, 410, 683, 750, 1115, 1690, 1880},
    {21.4, 40, 175, 210, 398, 670, 740, 1105, 1685, 1870},
    {20.8, 39.9, 170, 209, 392, 663, 730, 1095, 1680, 1840},
    {20.6, 40, 168, 208, 387, 654, 720, 1080, 1675, 1820},
    {20.2, 38.8, 164, 205, 370, 634, 700, 1062, 1660, 1800},
    {19.8, 37.8, 155, 185, 350, 598, 660, 1000, 1580, 1740},
    {19.9, 37.5, 145, 175, 333, 570, 630, 960, 1500, 1665},
    {20, 38, 145, 170, 333, 570, 630, 960, 1480, 1665},
    {20.5, 39, 148, 170, 335, 575, 635, 965, 1480, 1678},
    {21.5, 40, 150, 173, 338, 580, 640, 971, 1495, 1692},
    {23.5, 41.5, 155, 181, 348, 600, 660, 1000, 1530, 1744},
    {27.5, 45, 172, 205, 383, 653, 720, 1085, 1650, 1878},
};
constexpr double k_sigkp[20][10] = {
    {0.001, 12, 174.4, 216.3, 317.5, 683.8, 752.2, 1153, 1821.9, 2021.5},
    {0.001, 12, 174.4, 216.3, 317.5, 683.8, 752.2, 1153, 1821.9, 2021.5},
    {0.001, 13, 174.4, 216.3, 317.5, 683.8, 752.2, 1153, 1821.9, 2021.5},
    {0.001, 14, 174.4, 216.3, 317.5, 683.8, 752.2, 1153, 1821.9, 2021.5},
    {0.2, 16, 174.4, 216.3, 317.5, 683.8, 752.2, 1153, 1821.9, 2021.5},
    {4.5, 23, 174.4, 216.3, 317.5, 683.8, 752.2, 1153, 1821.9, 2021.5},
    {8.9, 27, 174.4, 216.3, 317.5, 683.8, 752.2, 1153, 1821.9, 2021.5},
    {11.6, 30, 129.6, 163.3, 313.2, 561.8, 622.4, 984.5, 1608.8, 1798.7},
    {12.2, 30, 124.6, 157, 301.1, 540.2, 598.4, 946.6, 1546.9, 1729.6},
    {13.4, 30, 126.1, 158.8, 304.6, 546.4, 605.3, 957.4, 1564.6, 1749.3},
    {13.6, 30, 124.6, 157, 301.1, 540.2, 598.4, 946.6, 1546.9, 1729.6},
    {13.7, 30, 122.9, 154.8, 296.8, 532.5, 589.9, 933.1, 1524.8, 1704.9},
    {13.7, 30.3, 119, 150, 287, 515, 570, 900, 1466, 1640},
    {14.9, 31.5, 117, 148, 284, 510, 565, 886, 1433, 1600},
    {15.9, 33, 119, 150, 286, 510, 565, 880, 1407, 1570},
    {16.5, 34.3, 129, 161, 299, 522, 575, 886, 1407, 1563},
    {17.4, 35.5, 131, 164, 302, 526, 579, 893, 1421, 1580},
    {18.6, 37, 136, 169, 311, 539, 594, 915, 1452, 1613},
    {20.9, 39.6, 144, 179, 328, 567, 624, 956, 1513, 1679},
    {28.8, 44.8, 174, 219, 386, 654, 718, 1085, 1689, 1868},
};
constexpr double k_sigkm[20][10] = {
    {38, 60, 174.4, 216.3, 396.8, 683.8, 752.2, 1153, 1821.9, 2021.5},
    {43, 52, 174.4, 216.3, 396.8, 683.8, 752.2, 1153, 1821.9, 2021.5},
    {23, 35, 174.4, 216.3, 396.8, 683.8, 752.2, 1153, 1821.9, 2021.5},
    {18.5, 36, 174.4, 216.3, 396.8, 683.8, 752.2, 1153, 1821.9, 2021.5},
    {20, 50, 174.4, 216.3, 396.8, 683.8, 752.2, 1153, 1821.9, 2021.5},
    {29, 59, 174.4, 216.3, 396.8, 683.8, 752.2, 1153, 1821.9, 2021.5},
    {25, 51, 174.4, 216.3, 396.8, 683.8, 752.2, 1153, 1821.9, 2021.5},
    {23, 48, 174.4, 216.3, 396.8, 683.8, 752.2, 1153, 1821.9, 2021.5},
    {22.5, 45, 161.6, 200.4, 367.6, 633.6, 697, 1068.3, 1688.1, 1873.1},
    {21, 43, 149, 187, 353, 624, 690, 1059, 1675, 1859},
    {20.5, 41.5, 148, 185.4, 350, 620, 685, 1053, 1670, 1854},
    {20, 40.3, 150, 187, 350, 616, 680, 1046, 1660, 1844},
    {19.2, 38.8, 146, 182, 341, 598, 660, 1018, 1620, 1800},
    {18.5, 36.3, 131, 165, 317, 569, 630, 937, 1433, 1620},
    {17.8, 36.3, 129, 161, 303, 534, 590, 898, 1407, 1580},
    {17.8, 37, 129, 161, 299, 522, 575, 886, 1407, 1563},
    {18.3, 37.5, 131, 164, 302, 526, 579, 893, 1421, 1580},
    {19.2, 38.3, 136, 169, 311, 539, 594, 915, 1452, 1613},
    {21.2, 40.3, 144, 179, 328, 567, 624, 956, 1513, 1679},
    {28.9, 44.8, 174, 219, 386, 654, 718, 1085, 1689, 1868},
};
// Antibaryons. The deuterium cell at 0.8 GeV/c is printed as 15.6 in the source tables, between
// 206 and 142: read as 156. Antibaryons at 2 GeV/c or below on A >= 2 take the scaled
// hadron-nucleon totals instead, so the cell is never used.
constexpr double k_sigap[20][10] = {
    {164, 385, 324, 388, 648, 1024, 1110, 1590, 2338, 2552},
    {126, 285, 324, 388, 648, 1024, 1110, 1590, 2338, 2552},
    {114, 231, 324, 388, 648, 1024, 1110, 1590, 2338, 2552},
    {98, 206, 324, 388, 648, 1024, 1110, 1590, 2338, 2552},
    {86, 156, 324, 388, 648, 1024, 1110, 1590, 2338, 2552},
    {72.4, 142, 324, 388, 648, 1024, 1110, 1590, 2338, 2552},
    {59, 123, 324, 388, 648, 1024, 1110, 1590, 2338, 2552},
    {57, 107, 324, 388, 648, 1024, 1110, 1590, 2338, 2552},
    {53, 94, 301, 360, 598, 941, 1020, 1457, 2136, 2330},
    {52, 86, 292, 350, 581, 915, 992, 1417, 2076, 2265},
    {48, 81, 284, 340, 564, 888, 963, 1376, 2017, 2200},
    {45.5, 78, 276, 330, 548, 862, 935, 1336, 1958, 2136},
    {43.5, 77, 272, 325, 540, 849, 921, 1316, 1928, 2103},
    {40.4, 75, 245, 296, 500, 801, 870, 1260, 1873, 2050},
    {36.5, 70, 202, 246, 434, 720, 788, 1175, 1800, 1984},
    {35.2, 68, 198, 242, 429, 716, 784, 1172, 1804, 1990},
    {34.5, 67, 196, 240, 427, 715, 784, 1176, 1816, 2004},
    {34.5, 67, 196, 240, 427, 715, 784, 1176, 1816, 2004},
    {35.4, 69, 199, 244, 432, 722, 792, 1185, 1826, 2015},
    {41.5, 81, 219, 266, 464, 763, 834, 1233, 1874, 2061},
};
constexpr double k_seeg[4][10] = {
    {0.1, 20.6, 360, 430, 670, 1130, 1240, 1880, 2930, 3240},
    {16, 62.9, 370, 435, 650, 1040, 1140, 1750, 2750, 3050},
    {35, 115, 310, 380, 630, 1000, 1100, 1645, 2540, 2800},
    {42, 122, 290, 350, 610, 1000, 1090, 1630, 2500, 2750},
};
constexpr double k_totcrs[19][5] = {
    {79.4, 54.2, 12, 13, 280},     {76.2, 51, 13.7, 14.5, 199.7},  {44.7, 36, 13, 14, 171.1},
    {36.5, 26, 12.5, 13, 154.3},   {33.1, 29.1, 11.2, 14.5, 140},  {40.2, 30, 12, 15.8, 130},
    {43.4, 30, 14.3, 16.9, 116.8}, {51.7, 36.6, 16, 18.5, 117.4},  {43.6, 33, 17.2, 20.6, 111.6},
    {36.9, 29.6, 18.1, 20.9, 109}, {31.2, 28.3, 17.9, 20, 106.5},  {31.6, 27, 18.3, 19.4, 102.8},
    {33.5, 26.4, 17.9, 19, 100},   {30.4, 22.7, 17.6, 18.8, 90.2}, {27.4, 21.8, 17.2, 17.8, 76.7},
    {25.4, 20.5, 17.6, 17.8, 68},  {24.5, 21, 17.2, 17.8, 62.8},   {24, 21.9, 17, 17.5, 60.7},
    {22.5, 20.6, 17.3, 17.5, 56},
};
constexpr double k_seg_h[20] = {42, 19,   16.1, 17,   22.7, 32.5, 24.6, 26.2, 25,   23.7,
                                23, 22.5, 22,   21.2, 20.8, 20.7, 21,   21.9, 23.8, 27.5};

// ---- Elastic tables -----------------------------------------------------------------------------
constexpr double kAel[9] = {9, 12, 27, 47.9, 55.9, 63.5, 112.4, 207.2, 238.1};
constexpr double kPel[16] = {0.13, 0.19, 0.25, 0.3, 0.4, 0.5, 0.6, 0.8, 1, 1.5, 2, 3, 4, 5, 6, 10};
constexpr double kPlabK[19] = {0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1, 1.1, 1.2,
                               1.3, 1.4, 1.5, 2,   3,   4,   5,   6, 10};
constexpr double kBetK[2] = {1.26, 1.31};
constexpr double kAlpK[2] = {0.823, 0.843};
constexpr double kStot[9] = {15, 20, 30, 40, 60, 80, 100, 150, 200};
// Nucleon-nucleus elastic (mb), rows kAel, columns kPel(4..16).
constexpr double k_sigel_n[9][13] = {
    {485, 223, 112, 82, 66, 78, 96, 102, 100, 98, 95, 90, 79},
    {680, 348, 175, 103, 84, 87, 106, 112, 111, 108, 107, 105, 101},
    {1200, 738, 387, 196, 191, 200, 248, 264, 264, 257, 252, 247, 228},
    {1658, 1110, 635, 364, 332, 356, 404, 408, 407, 404, 398, 396, 384},
    {1730, 1270, 725, 400, 375, 412, 495, 505, 495, 492, 487, 485, 475},
    {1875, 1470, 835, 480, 450, 450, 535, 580, 555, 540, 535, 530, 525},
    {2040, 2160, 1335, 850, 740, 760, 880, 905, 860, 840, 820, 815, 800},
    {2340, 2980, 2270, 1450, 1230, 1230, 1380, 1420, 1410, 1380, 1360, 1350, 1320},
    {2680, 3220, 2530, 1630, 1420, 1450, 1570, 1600, 1590, 1575, 1560, 1550, 1540},
};
// Pion-nucleus elastic (mb), rows kAel, columns kPel.
constexpr double k_sigel_pi[9][16] = {
    {24, 128, 249, 256, 202, 124, 73, 60, 64, 69, 62, 50, 44, 42, 42, 41},
    {21, 156, 273, 280, 220, 212, 94, 80, 82, 85, 80, 73, 69, 67, 66, 64},
    {56, 296, 560, 574, 467, 350, 235, 210, 210, 200, 190, 183, 176, 170, 165, 155},
    {100, 500, 895, 880, 690, 520, 378, 355, 384, 373, 352, 320, 300, 288, 280, 262},
    {75, 500, 965, 990, 775, 525, 410, 410, 433, 440, 425, 395, 374, 355, 340, 303},
    {125, 570, 1025, 1100, 825, 575, 418, 458, 500, 480, 460, 440, 422, 400, 384, 355},
    {300, 880, 1480, 1550, 1380, 940, 710, 720, 810, 760, 740, 700, 665, 645, 620, 570},
    {550, 1475, 2250, 2350, 1850, 1500, 1120, 1210, 1480, 1440, 1400, 1320, 1250, 1210, 1170, 1065},
    {540, 1300, 2220, 2560, 1980, 1650, 1160, 1360, 1600, 1560, 1510, 1410, 1350, 1300, 1270, 1200},
};
// Kaon-nucleon totals (mb), row 0 negative kaons and anti-K0, row 1 positive kaons and K0.
constexpr double k_sito[2][19] = {
    {66.8, 63.6, 40.35, 31.25, 31.1, 35.1, 36.7, 44.15, 38.3, 33.25, 29.75, 29.3, 29.95, 26.55,
     24.6, 22.95, 22.75, 22.95, 21.55},
    {12.5, 14.1, 13.5, 12.75, 12.85, 13.9, 15.6, 17.25, 18.9, 19.5, 18.95, 18.85, 18.45, 18.2, 17.5,
     17.7, 17.5, 17.25, 17.4},
};
// Elastic over inelastic hadron-nucleus ratio, rows kAel, columns kStot.
constexpr double k_rea[9][9] = {
    {0.2, 0.23, 0.27, 0.3, 0.35, 0.4, 0.47, 0.55, 0.6},
    {0.22, 0.26, 0.31, 0.35, 0.4, 0.45, 0.51, 0.59, 0.63},
    {0.24, 0.29, 0.36, 0.42, 0.5, 0.56, 0.6, 0.66, 0.68},
    {0.26, 0.32, 0.42, 0.49, 0.58, 0.63, 0.66, 0.71, 0.72},
    {0.27, 0.33, 0.44, 0.51, 0.61, 0.65, 0.68, 0.72, 0.74},
    {0.28, 0.35, 0.46, 0.53, 0.63, 0.66, 0.69, 0.73, 0.745},
    {0.35, 0.42, 0.53, 0.62, 0.69, 0.72, 0.74, 0.77, 0.78},
    {0.42, 0.51, 0.62, 0.69, 0.75, 0.77, 0.79, 0.81, 0.82},
    {0.44, 0.53, 0.64, 0.7, 0.76, 0.78, 0.8, 0.81, 0.82},
};

constexpr double kNoSigma = 1e-30;
constexpr double kNoLength = 1e30;
constexpr double kAmntm2 = 1.87783794;         // proton plus neutron mass (GeV)
constexpr double kAmncsq = 0.8815688322258609; // squared mean nucleon mass (GeV2)

// Family of a particle code in the inelastic tables, by the projectile's behaviour.
int family_of(int it, const int (&list)[11][8]) {
  for (int f = 1; f <= 10; ++f)
    for (int c : list[f])
      if (c == it) return f;
  return 0;
}
// Codes of each family (0 ends a row).
constexpr int kInelasticCodes[11][8] = {
    {0},  {1, 21}, {8, 17, 20, 22, 34, 36, 38}, {13, 23, 26}, {14},        {16},
    {15}, {2, 33}, {9, 18, 31, 32, 35, 37, 39}, {25},         {12, 19, 24}};
constexpr int kElasticCodes[11][8] = {
    {0},  {1, 20, 21, 36, 38}, {8, 17, 22, 32, 34}, {13, 23, 26}, {14}, {16},
    {15}, {2, 31, 33, 37, 39}, {9, 18, 35},         {12, 19, 24}, {25}};

// Table cell of family f at momentum index m (0-based) and reference nucleus j (0-based).
double cell(int f, int m, int j) {
  switch (f) {
  case 1:
  case 2: return k_sig[m][j];
  case 3: return k_segp[m][j];
  case 4: return j == 0 ? k_seg_h[m] : k_segp[m][j];
  case 5:
  case 9: return k_sigkm[m][j];
  case 6:
  case 10: return k_sigkp[m][j];
  default: return k_sigap[m][j];
  }
}

// Power law in mass number between reference nuclei j and jj (0-based) for the values tj, tjj.
double mass_law(double tj, double tjj, double a, int j, int jj) {
  if (j == jj) return tj;
  const double x = std::log(tjj / tj) / std::log(kAref[j + 1] / kAref[j]);
  return tj * std::pow(a / kAref[j], x);
}

// Random choice between K0 and anti-K0 for the neutral-kaon mixtures: the last number drawn and
// the generator's count after that choice.
double rnd_k0 = 0.0;
long long irou1 = 0;

long long drawn_so_far() {
  int im = 0, jm = 0, c1 = 0, c2 = 0;
  flrnoc(im, jm, c1, c2);
  return static_cast<long long>(c1) + 1000000000LL * c2;
}

} // namespace

int inelastic_family(int it) {
  if (it >= -6 && it <= -3) return -1;
  if (it == -2) return -2;
  if (it < 1 || it > 64) return 0;
  return family_of(it, kInelasticCodes);
}

int elastic_family(int it) {
  if (it < 1 || it > 64) return 0;
  return family_of(it, kElasticCodes);
}

void nizl(int it, double aaa, double eke, double po, double& si, double& zl) {
  si = kNoSigma;
  zl = kNoLength;
  // No inelastic channel on hydrogen below the pion-production thresholds.
  if (aaa < 1.5 && ((it == 13 && po <= 0.27043631198499) || (it == 1 && po <= 0.776527236216833) ||
                    (it == 8 && po <= 0.77728477547699))) {
    si = 0.0;
    return;
  }
  if (eke < 0.0499 || aaa < 0.99) return;
  int fam = it >= 1 && it <= 64 ? family_of(it, kInelasticCodes) : 0;
  if (fam == 0) return;
  if (it == 12 || it == 19) {
    // Repeated calls with no number drawn in between make the same choice.
    if (drawn_so_far() != irou1) rnd_k0 = flrndm();
    fam = rnd_k0 > 0.5 ? 9 : 10;
    irou1 = drawn_so_far();
  }

  if (aaa >= 2 && fam >= 5 && po <= 2) {
    // Scaled hadron-nucleon totals.
    const int g = (fam == 9 ? 5 : fam == 10 ? 6 : fam) - 4;
    int k = 0;
    while (k < 18 && kPlab[k] < po) ++k;
    const int c1 = g == 1 ? 0 : g == 2 ? 2 : 4;
    const int c2 = g == 1 ? 1 : g == 2 ? 3 : 4;
    double s = 0.5 * (k_totcrs[k][c1] + k_totcrs[k][c2]);
    if (k > 0)
      s += 0.5 * (k_totcrs[k - 1][c1] + k_totcrs[k - 1][c2] - k_totcrs[k][c1] - k_totcrs[k][c2]) *
           (po - kPlab[k]) / (kPlab[k - 1] - kPlab[k]);
    s *= kBet[g - 1] * std::pow(aaa, kAlph[g - 1]);
    if (it == 16 && po < 1.41) s *= 0.5 * (1.0 + std::sqrt(po * po + 0.244) - 0.494);
    si = s;
    zl = aaa / s / avogmb;
    return;
  }

  int kk = 0;
  while (kk < 19 && kPmom[kk] < po) ++kk;
  double a = aaa;
  int j = 0, jj = 0;
  if (aaa < 2) {
    a = 1.0;
  } else if (aaa > 207.2) {
    j = 8;
    jj = 9;
  } else {
    int i = 1;
    while (i < 9 && aaa > kAref[i]) ++i;
    j = i - 1;
    jj = i;
  }
  auto value = [&](int m) { return mass_law(cell(fam, m, j), cell(fam, m, jj), a, j, jj); };

  if ((fam == 3 || fam == 4) && kk == 0) {
    if (it == 13 && j == 0) {
      si = 5e-16;
    } else {
      const int kp = po <= 0.13 ? 0 : po <= 0.19 ? 1 : po <= 0.25 ? 2 : 3;
      auto low = [&](int m) { return mass_law(k_seeg[m][j], k_seeg[m][jj], a, j, jj); };
      si = low(kp);
      if (kp > 0) si += (po - kPee[kp]) * (low(kp - 1) - low(kp)) / (kPee[kp - 1] - kPee[kp]);
    }
  } else if (kk == 0) {
    si = value(0);
  } else if (po < 10000) {
    si = value(kk) + (po - kPmom[kk]) * (value(kk - 1) - value(kk)) / (kPmom[kk - 1] - kPmom[kk]);
  } else {
    // Linear in the logarithm of the squared c.m. energy on an average nucleon.
    const double m2 = paprop.am(it) * paprop.am(it);
    auto lns = [&](double q) { return std::log((m2 / 2 / q + q) * kAmntm2 + kAmncsq + m2); };
    const double v19 = value(18), v20 = value(19);
    const double b = (v19 - v20) / (lns(kPmom[18]) - lns(kPmom[19]));
    si = v19 - b * lns(kPmom[18]) + b * lns(po);
  }
  zl = a / si / avogmb;
}

void sigelh(int it, double /*zz*/, double aa, double ekin, double poo, double& sel, double& zl) {
  sel = kNoSigma;
  zl = kNoLength;
  const double A = aa, P = poo, E = ekin;
  const int fam = elastic_family(it);
  if (A < 0.99 || fam == 0) return;
  double result = 0.0;
  if (A < 1.2) {
    if (P <= 3 && it > 10 && E < 0.015) return;
    result = shpela(it, P);
  } else {
    if (E < 0.02) return;
    int ja = 7;
    for (int i = 1; i <= 7; ++i)
      if (A <= kAel[i]) {
        ja = i - 1;
        break;
      }
    // Elastic-to-inelastic ratio times the inelastic cross section at momentum q.
    auto high = [&](double q) {
      const double s = shptot(it == 2 || it == 9 ? 1 : it, q);
      const double g = s > 30 ? 0.02 * (s - 30) : 0.0;
      const double S = s * (1.1 + 4 / s + (0.02 / 7) * std::cbrt(A) * (40 - s) + g);
      int js = 7;
      for (int i = 1; i <= 7; ++i)
        if (S <= kStot[i]) {
          js = i - 1;
          break;
        }
      auto ra = [&](int s_) {
        return k_rea[ja][s_] +
               (k_rea[ja + 1][s_] - k_rea[ja][s_]) * (A - kAel[ja]) / (kAel[ja + 1] - kAel[ja]);
      };
      const double r1 = ra(js), r2 = ra(js + 1);
      const double R = r1 + (S - kStot[js]) * (r2 - r1) / (kStot[js + 1] - kStot[js]);
      double si = 0, zli = 0;
      nizl(it, A, 1e30, q, si, zli);
      return R * si;
    };
    auto in_a = [&](double tj, double tj1) {
      const double x = std::log(tj1 / tj) / std::log(kAel[ja + 1] / kAel[ja]);
      return tj * std::pow(A / kAel[ja], x);
    };
    if (fam == 7 || fam == 8 || P >= 20) {
      result = high(P);
    } else {
      const double pe = std::min(P, 10.0);
      double low = 0.0;
      if (fam == 1 || fam == 2) {
        int k = 0;
        while (k < 15 && kPel[k] < pe) ++k;
        const int kp = k <= 2 ? 0 : k - 3; // 0-based column of k_sigel_n
        const double v = in_a(k_sigel_n[ja][kp], k_sigel_n[ja + 1][kp]);
        low = v;
        if (kp > 0) {
          const double v0 = in_a(k_sigel_n[ja][kp - 1], k_sigel_n[ja + 1][kp - 1]);
          low = v0 + (v - v0) * (pe - kPel[kp + 2]) / (kPel[kp + 3] - kPel[kp + 2]);
        }
      } else if (fam == 3 || fam == 4) {
        int k = 0;
        while (k < 15 && kPel[k] < pe) ++k;
        const double v = in_a(k_sigel_pi[ja][k], k_sigel_pi[ja + 1][k]);
        low = v;
        if (k > 0) {
          const double v0 = in_a(k_sigel_pi[ja][k - 1], k_sigel_pi[ja + 1][k - 1]);
          low = v0 + (v - v0) * (pe - kPel[k - 1]) / (kPel[k] - kPel[k - 1]);
        }
      } else {
        const int c = (fam == 5 || fam == 10) ? 0 : 1;
        int k = 0;
        if (pe > 0.3)
          while (k < 18 && kPlabK[k] < pe) ++k;
        double s = k_sito[c][k];
        if (k > 0)
          s = k_sito[c][k - 1] + (k_sito[c][k] - k_sito[c][k - 1]) * (pe - kPlabK[k - 1]) /
                                     (kPlabK[k] - kPlabK[k - 1]);
        const double total = s * kBetK[c] * std::pow(A, kAlpK[c]);
        const int iv = it == 24 ? 15 : it == 25 ? 16 : it;
        double si = 0, zli = 0;
        nizl(iv, A, 1e30, pe, si, zli);
        low = total - si;
      }
      result = P <= 10 ? low : low + (high(20.0) - low) * (P - 10) / 10;
    }
  }
  if (result < 5e-16) return;
  sel = result;
  zl = A / (result * avogmb);
}

} // namespace voran
