// Start values of the switches and parameters of the string-fragmentation package and of the
// resonance and process records it reads.  Every entry not set here starts at 0.
#include <numbers>

#include "records/pydat1.hpp"
#include "records/pyint4.hpp"
#include "records/pypars.hpp"
#include "records/pysubs.hpp"

namespace voran {

namespace {

template <typename A, typename T>
void put(A& a, int first, std::initializer_list<T> values) {
  int i = first;
  for (T v : values) a(i++) = v;
}

} // namespace

Pydat1::Pydat1() {
  // Utility switches: record size, colour-word base, table sizes, listing and errors.
  mstu(4) = 4000;
  mstu(5) = 10000;
  mstu(6) = 500;
  mstu(7) = 4000;
  mstu(10) = 2;
  mstu(11) = 6;
  mstu(12) = 1;
  mstu(13) = 1;
  mstu(15) = 1;
  mstu(16) = 1;
  mstu(21) = 2;
  mstu(22) = 10;
  mstu(25) = 1;
  mstu(26) = 10;
  put(mstu, 41, {2, 2, 1, 4, 2, 1, 1});
  mstu(51) = 25;
  mstu(52) = 24;
  mstu(54) = 1;
  mstu(101) = 1;
  put(mstu, 111, {1, 5, 3, 5});

  // Utility constants and couplings.
  paru(1) = std::numbers::pi;
  paru(2) = 2 * std::numbers::pi;
  put(paru, 3, {0.197327, 5.06773, 0.38938, 2.56819});
  put(paru, 11, {0.001, 0.09, 0.01});
  put(paru, 41, {2.0, 1.0, 0.25, 2.5, 0.05});
  paru(48) = 0.0001;
  put(paru, 51, {2.5, 1.5, 7.0, 1.0, 0.5, 2.0, 3.2});
  put(paru, 101, {0.00729735, 0.232, 0.007764, 1.0, 1.16639e-05});
  put(paru, 111, {0.2, 0.25, 1.0, 4.0, 10.0});
  put(paru, 121, {-0.693, -1.0, 0.387, 1.0, -0.08, -1.0, 1.0, 1.0, 1.0});
  put(paru, 131, {1.0, -1.0, 1.0, -1.0, 1.0});
  paru(141) = 5.0;
  put(paru, 142, {1.0, 1.0});
  put(paru, 145, {1.0, 1.0});
  paru(151) = 1.0;
  put(paru, 155, {1000.0, 1.0, 1.0, 1.0, 1.0});
  put(paru, 161, {1.0, 1.0, 1.0, 1.0, 1.0});
  put(paru, 171, {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0});
  put(paru, 181, {1.0, 1.0, 1.0});
  put(paru, 186, {1.0, 1.0});
  paru(195) = 1.0;

  // Fragmentation, decays, shower and matrix elements.
  put(mstj, 1, {1, 3, 0});
  put(mstj, 11, {4, 2, 0, 1, 0});
  put(mstj, 21, {2, 1, 1, 2, 1, 2, 2, 0});
  put(mstj, 41, {2, 2, 4, 2, 5, 3, 3, 0, 0, 3, 0, 3});
  put(mstj, 101, {5, 2, 7, 5, 1, 1});
  put(mstj, 108, {2, 0, 2, 0});
  put(mstj, 115, {1, 1});

  put(parj, 1, {0.1, 0.3, 0.4, 0.05, 0.5, 0.5, 0.5, 0.6, 1.2, 0.6});
  put(parj, 11, {0.5, 0.6, 0.75, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0});
  put(parj, 21, {0.36, 1.0, 0.01, 2.0, 1.0, 0.4});
  put(parj, 31, {0.1, 1.0, 0.8, 1.5});
  put(parj, 36, {2.0, 0.2, 2.5, 0.6});
  put(parj, 41, {0.3, 0.58, 0.5, 0.9, 0.5, 1.0, 1.0, 1.0});
  put(parj, 51, {0.77, 0.77, 0.77, -0.05, -0.005, -1e-05, -1e-05, -1e-05, 1.0});
  put(parj, 61, {4.5, 0.7, 0.0, 0.003, 0.5, 0.5});
  put(parj, 71, {10.0, 1000.0, 100.0, 1000.0});
  put(parj, 76, {0.7, 10.0});
  put(parj, 81, {0.29, 1.0, 1.0, 0.0, 10.0, 10.0});
  put(parj, 91, {0.02, 1.0, 0.2});
  put(parj, 121, {1.0, 0.25, 91.187, 2.489, 0.01, 2.0, 1.0, 0.25, 0.002});
  put(parj, 135, {0.01, 0.99});
  parj(139) = 0.2;
}

Pyint4::Pyint4() {
  for (int kc : {6, 7, 8, 17, 23, 24, 25, 32, 51, 52, 54, 55, 56}) mwid(kc) = 1;
  for (int kc = 34; kc <= 40; ++kc) mwid(kc) = 1;
  for (int kc = 334; kc <= 337; ++kc) mwid(kc) = 1;
  for (int kc = 302; kc <= 320; ++kc) mwid(kc) = 2;
  for (int kc = 322; kc <= 328; ++kc) mwid(kc) = 2;
  mwid(330) = 2;
  mwid(332) = 2;
}

Pypars::Pypars() {
  mstp(71) = 1;  // final-state showers of resonance products on
  mstp(115) = 0; // no colour reconnection
  put(mstp, 181, {6, 115, 1998, 1, 27});
  parp(37) = 2.0;
  parp(41) = 0.02;
  parp(42) = 2.0;
  parp(46) = 123.0;
  put(parp, 115, {1.5, 0.5, 0.6, 2.5, 2.0, 1.0});
  put(parp, 141, {0.33333, 82.0, 1.0, 4.0, 200.0});
}

Pysubs::Pysubs() { put(ckin, 45, {12.0, -1.0, 12.0, -1.0, 0.0, 0.0}); }

} // namespace voran
