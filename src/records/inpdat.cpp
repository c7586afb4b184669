#include "records/inpdat.hpp"

#include <algorithm>
#include <array>

namespace voran {

namespace {

struct Content {
  std::array<int, 3> q; // flavours in ascending order, 1 u .. 4 c
  int b08, b10, a08, a10;
};

// Baryons of the u, d, s, c flavours by content: octet, decuplet, anti-octet, anti-decuplet.
// Where only a decuplet state exists the octet entries are 0.
constexpr Content kBaryons[] = {
    {{1, 1, 1}, 0, 53, 0, 67},       {{1, 1, 2}, 1, 54, 2, 68},
    {{1, 1, 3}, 21, 104, 99, 110},   {{1, 1, 4}, 140, 161, 152, 171},
    {{1, 2, 2}, 8, 55, 9, 69},       {{1, 2, 3}, 22, 105, 100, 111},
    {{1, 2, 4}, 137, 162, 149, 172}, {{1, 3, 3}, 97, 107, 102, 113},
    {{1, 3, 4}, 138, 164, 150, 174}, {{1, 4, 4}, 146, 167, 158, 177},
    {{2, 2, 2}, 0, 56, 0, 70},       {{2, 2, 3}, 20, 106, 101, 112},
    {{2, 2, 4}, 142, 163, 154, 173}, {{2, 3, 3}, 98, 108, 103, 114},
    {{2, 3, 4}, 139, 165, 151, 175}, {{2, 4, 4}, 147, 168, 159, 178},
    {{3, 3, 3}, 0, 109, 0, 115},     {{3, 3, 4}, 145, 166, 157, 176},
    {{3, 4, 4}, 148, 169, 160, 179}, {{4, 4, 4}, 0, 170, 0, 180},
};

// Mesons (antiquark a, quark q) of the u, d, s, c flavours, rows a = u, d, s, c.
constexpr int kPseudo[4][4] = {
    {23, 14, 16, 116}, {13, 23, 25, 117}, {15, 24, 31, 120}, {119, 118, 121, 122}};
constexpr int kVector[4][4] = {
    {33, 34, 38, 123}, {32, 33, 39, 124}, {36, 37, 96, 127}, {126, 125, 128, 129}};

} // namespace

Inpdat::Inpdat() {
  static constexpr double kQuarkMass[] = {0.0, 0.08, 0.08, 0.35, 2.1, 5.0, 175.0};
  for (int q = 0; q <= 6; ++q) qrkmss(q) = kQuarkMass[q];
  for (int a = 1; a <= 4; ++a)
    for (int q = 1; q <= 4; ++q) {
      imps(a, q) = kPseudo[a - 1][q - 1];
      imve(a, q) = kVector[a - 1][q - 1];
    }
  // The diquark index numbers the pairs {a <= b} row by row: 1 uu, 2 ud, ..., 21 tt.
  int ind = 0;
  for (int a = 1; a <= 6; ++a)
    for (int b = a; b <= 6; ++b) {
      ++ind;
      for (int i = 1; i <= 6; ++i) {
        std::array<int, 3> q{i, a, b};
        std::ranges::sort(q);
        for (const Content& c : kBaryons)
          if (c.q == q) {
            ib08(i, ind) = c.b08;
            ib10(i, ind) = c.b10;
            ia08(i, ind) = c.a08;
            ia10(i, ind) = c.a10;
          }
      }
    }
}

} // namespace voran
