// Antikaon-nucleon partial-wave amplitudes (isospin 0 and 1; channels antikaon-nucleon elastic,
// pi-Sigma, pi-Lambda; eleven waves) on a grid of centre-of-mass energies, and the final states,
// channel types and isospin combinations of the six antikaon-nucleon reactions.
#pragma once
#include "runtime/array.hpp"

namespace voran {

inline constexpr int mkbetb = 200; // energy points
inline constexpr int mkbwav = 11;  // partial waves
inline constexpr int mkbrea = 6;   // reactions
inline constexpr double tkmp00 = 0.0;

struct Cmkbsg {
  // re0kba, re1kba, aim0kb, aim1kb (200, 11, 3) each, stored one after the other: the table airh
  // (200, 132) sees them as columns 1..33, 34..66, 67..99, 100..132.
  rt::FArray<double, rt::Dim{1, mkbetb}, rt::Dim{1, 132}> airh{};
  rt::FArray<double, rt::Dim{1, mkbetb}> ekbtab{}; // total c.m. energy (GeV)
  int nekbtb = 0;                                  // energy points loaded
  rt::FArray<int, rt::Dim{1, 2}, rt::Dim{1, 6}, rt::Dim{1, 2}, rt::Dim{1, 2}> kbnout{};
  rt::FArray<int, rt::Dim{1, 6}, rt::Dim{1, 2}, rt::Dim{1, 2}> ipkbar{};
  rt::FArray<bool, rt::Dim{1, 6}, rt::Dim{1, 2}, rt::Dim{1, 2}> lcxkbr{};

  // Column of wave iw, channel in in block b (0 re0kba, 1 re1kba, 2 aim0kb, 3 aim1kb).
  static constexpr int column(int b, int iw, int in) { return 33 * b + iw + 11 * (in - 1); }
  double& re0kba(int ie, int iw, int in) { return airh(ie, column(0, iw, in)); }
  double& re1kba(int ie, int iw, int in) { return airh(ie, column(1, iw, in)); }
  double& aim0kb(int ie, int iw, int in) { return airh(ie, column(2, iw, in)); }
  double& aim1kb(int ie, int iw, int in) { return airh(ie, column(3, iw, in)); }

  Cmkbsg() { set_initial(); }
  // The built-in reaction maps (the file normally repeats them).
  void set_initial() {
    // final states per reaction for K- p, anti-K0 p, K- n, anti-K0 n (0, 0: closed)
    constexpr int out[6][4][2] = {
        {{16, 1}, {25, 1}, {16, 8}, {25, 8}},     {{25, 8}, {0, 0}, {0, 0}, {16, 1}},
        {{14, 21}, {23, 21}, {14, 22}, {13, 20}}, {{13, 20}, {13, 22}, {23, 20}, {14, 21}},
        {{23, 17}, {13, 17}, {14, 17}, {23, 17}}, {{23, 22}, {0, 0}, {0, 0}, {23, 22}}};
    constexpr int typ[6][4] = {{1, 1, 1, 1}, {1, -1, -1, 1}, {2, 2, 2, 2},
                               {2, 2, 2, 2}, {3, 3, 3, 3},   {4, -4, -4, 4}};
    constexpr bool cx[6] = {false, true, false, true, false, false};
    for (int r = 1; r <= 6; ++r)
      for (int t = 1; t <= 2; ++t)
        for (int p = 1; p <= 2; ++p) {
          const int col = (p - 1) + 2 * (t - 1); // K- p, anti-K0 p, K- n, anti-K0 n
          kbnout(1, r, p, t) = out[r - 1][col][0];
          kbnout(2, r, p, t) = out[r - 1][col][1];
          ipkbar(r, p, t) = typ[r - 1][col];
          lcxkbr(r, p, t) = cx[r - 1];
        }
  }
};
inline Cmkbsg cmkbsg;

} // namespace voran
