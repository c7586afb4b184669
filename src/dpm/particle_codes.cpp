// Conversions between the generator's particle indices and PDG codes.
#include <cstdlib>

#include "dpm/kinematics.hpp"
#include "records/dtpart.hpp"

namespace voran {

namespace {

struct Pair {
  int pdg, index;
};

// |code| 10..99
constexpr Pair kNeg2[] = {{-11, 4}, {-12, 6}, {-13, 10}, {-15, 131}, {-16, 134}, {-14, 136}};
constexpr Pair kPos2[] = {{11, 3}, {12, 5}, {22, 7}, {13, 11}, {15, 132}, {16, 133}, {14, 135}};
// |code| 100..999
constexpr Pair kNeg3[] = {{-211, 14},  {-321, 16},  {-311, 25},  {-213, 34},
                          {-323, 38},  {-313, 39},  {-411, 118}, {-421, 119},
                          {-431, 121}, {-413, 125}, {-423, 126}, {-433, 128}};
constexpr Pair kPos3[] = {{130, 12},  {211, 13},  {321, 15},  {310, 19},  {111, 23},  {311, 24},
                          {221, 31},  {213, 32},  {113, 33},  {223, 35},  {323, 36},  {313, 37},
                          {331, 95},  {333, 96},  {421, 116}, {411, 117}, {431, 120}, {441, 122},
                          {423, 123}, {413, 124}, {433, 127}, {443, 130}};
// |code| 1000..9999
constexpr Pair kNeg4[] = {{-2212, 2},   {-2112, 9},   {-3122, 18},  {-2224, 67},  {-2214, 68},
                          {-2114, 69},  {-1114, 70},  {-2124, 75},  {-1214, 76},  {-3222, 99},
                          {-3212, 100}, {-3112, 101}, {-3322, 102}, {-3312, 103}, {-3224, 110},
                          {-3214, 111}, {-3114, 112}, {-3324, 113}, {-3314, 114}, {-3334, 115},
                          {-4122, 149}, {-4232, 150}, {-4132, 151}, {-4222, 152}, {-4212, 153},
                          {-4112, 154}};
constexpr Pair kPos4[] = {{2212, 1},   {2112, 8},   {3122, 17},  {3112, 20},  {3222, 21},
                          {3212, 22},  {3224, 48},  {3214, 49},  {3114, 50},  {3216, 51},
                          {3218, 52},  {2224, 53},  {2214, 54},  {2114, 55},  {1114, 56},
                          {3322, 97},  {3312, 98},  {3224, 104}, {3214, 105}, {3114, 106},
                          {3324, 107}, {3314, 108}, {3334, 109}, {4122, 137}, {4232, 138},
                          {4132, 139}, {4222, 140}, {4212, 141}, {4112, 142}};
// |code| 10000..70000
constexpr Pair kNeg5[] = {{-10323, 42},  {-10313, 43},  {-30323, 46}, {-30313, 47},
                          {-12224, 71},  {-12214, 72},  {-12114, 73}, {-11114, 74},
                          {-20211, 188}, {-20321, 191}, {-20311, 193}};
constexpr Pair kPos5[] = {{10323, 40},  {10313, 41},  {30323, 44},  {30313, 45},  {12224, 57},
                          {12214, 58},  {12114, 59},  {11114, 60},  {22212, 63},  {22112, 64},
                          {32124, 65},  {31214, 66},  {20443, 129}, {20211, 186}, {20111, 187},
                          {20321, 190}, {20311, 192}, {12212, 208}, {12112, 209}};
template <int N>
int find(const Pair (&list)[N], int code) {
  for (const Pair& p : list)
    if (p.pdg == code) return p.index;
  return 0;
}

} // namespace

int idt_ipdgha(int mcind) { return dthaic.iamcin(mcind); }

int idt_icihad(int mcind) {
  const int k = std::abs(mcind);
  if (k == 0 || k > 70000 || k <= 9) return 0;
  const bool neg = mcind < 0;
  if (k >= 10000) return neg ? find(kNeg5, mcind) : find(kPos5, mcind);
  if (k >= 1000) return neg ? find(kNeg4, mcind) : find(kPos4, mcind);
  if (k >= 100) return neg ? find(kNeg3, mcind) : find(kPos3, mcind);
  return neg ? find(kNeg2, mcind) : find(kPos2, mcind);
}

} // namespace voran

namespace voran {

namespace {

// PDG code of internal quark -6..6 (PDG numbers d 1, u 2).
constexpr int kQuarkPdg[13] = {-6, -5, -4, -3, -1, -2, 0, 2, 1, 3, 4, 5, 6};
// PDG code of the diquark of internal quarks a <= b, both 1..3.
constexpr int kDiquarkPdg[3][3] = {{2203, 2103, 3203}, {2103, 1103, 3103}, {3203, 3103, 3303}};

} // namespace

int idt_ib2pdg(int id1, int id2, int mode) {
  int a = id1, b = id2;
  if (mode == 1) {
    if (a > 6) a = 6 - a;
    if (b > 6) b = 6 - b;
  }
  if (b == 0) return (a >= -6 && a <= 6) ? kQuarkPdg[a + 6] : 0;
  if (a == 0 || a < -3 || a > 3 || b < -3 || b > 3) return 0;
  if ((a > 0) != (b > 0)) return 0; // a quark with an antiquark forms no diquark
  const int code = kDiquarkPdg[std::abs(a) - 1][std::abs(b) - 1];
  return a > 0 ? code : -code;
}

int idt_ipdg2b(int id, int nn, int mode) {
  int a = std::abs(id);
  if (a > 6) {
    const int kf = a > 999 ? 4 : 3;
    int div = 1;
    for (int n = 0; n < kf - nn; ++n) div *= 10;
    a = (a / div) % 10;
  }
  if (a == 1)
    a = 2;
  else if (a == 2)
    a = 1;
  if (id < 0) a = mode == 1 ? a + 6 : -a;
  return a;
}

} // namespace voran
