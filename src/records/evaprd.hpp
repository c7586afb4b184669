// Evaporation channels and products.  Channel j = -1 fission, 0 photon, 1 neutron, 2 proton,
// 3 deuteron, 4 triton, 5 helium-3, 6 helium-4, 7.. heavier fragment states (one per state,
// the states of one nucleus consecutive).  Products are kept per kind 0..7 (kind 7 collects
// every channel above 6) for the residual of one interaction and all its fragments.  MeV.
#pragma once
#include "runtime/array.hpp"

namespace voran {

namespace evapdim {
inline constexpr int mxevpr = 700; // channels
inline constexpr int mxprev = 400; // products per kind
inline constexpr int mxemev = 600; // emissions
} // namespace evapdim

struct Evaprd {
  static constexpr rt::Dim ch{-1, evapdim::mxevpr};
  static constexpr rt::Dim pr{1, evapdim::mxprev};
  static constexpr rt::Dim kd{0, 7};

  rt::FArray<double, ch> flaevp{}, flzevp{};          // A and Z of the particle, as reals
  rt::FArray<double, ch> exmsev{};                    // its mass excess (level energy included)
  rt::FArray<double, ch> rhoevp{};                    // radius addend of the Coulomb barrier
  rt::FArray<double, ch> amevpr{}, amevsq{};          // its mass and the square
  rt::FArray<double, ch> bnmass{};                    // its binding energy
  rt::FArray<double, ch> gspinj{};                    // statistical weight
  rt::FArray<double, ch> genevp{};                    // decay width of the emitted state
  double amumev = 0;                                  // mass unit of the mass scale in use
  double qbrbe8 = 0;                                  // Q-value of 8-Be into two 4-He
  rt::FArray<double, pr, kd> eprtev{}, pprtev{};      // kinetic energy and momentum of each product
  rt::FArray<double, rt::Dim{1, 3}, pr, kd> cosevp{}; // its direction cosines
  rt::FArray<double, kd> smevpe{};                    // kinetic-energy sums per kind
  double hevsum = 0;                                  // smevpe(3) + .. + smevpe(6)
  rt::FArray<int, rt::Dim{0, 18}, rt::Dim{0, 16}, rt::Dim{1, 2}> inzevp{}; // channels of (N, Z)
  rt::FArray<int, rt::Dim{0, 25}, rt::Dim{1, 3}> jaevpr{};
  rt::FArray<int, rt::Dim{0, 16}, rt::Dim{1, 3}> jzevpr{};
  rt::FArray<int, ch> iaevpr{}, izevpr{}, jjsevp{}, iprevp{}, ievtkp{}, kfbevp{};
  rt::FArray<int, pr, kd> iprtev{};                      // channel of each product
  rt::FArray<int, kd> nprtev{};                          // products per kind
  rt::FArray<int, rt::Dim{1, evapdim::mxemev}> ioprev{}; // channel of each emission
  int npevap = 0;                                        // emissions recorded

  Evaprd() {
    // Fission, photon, neutron, proton, deuteron, triton, helium-3, helium-4.
    constexpr int ia[8] = {0, 0, 1, 1, 2, 3, 3, 4};
    constexpr int iz[8] = {0, 0, 0, 1, 1, 1, 2, 2};
    constexpr int js[8] = {0, 2, 1, 1, 2, 1, 1, 0};
    constexpr int ip[8] = {0, -1, 1, 1, 1, 1, 1, 1};
    constexpr int kp[8] = {-2, 7, 8, 1, -3, -4, -5, -6};
    constexpr double gs[8] = {0, 2, 2, 2, 3, 2, 2, 1};
    constexpr double rh[8] = {0, 0, 0, 0, 0.70588, 0.70588, 0.70588, 0.70588};
    for (int j = -1; j <= 6; ++j) {
      iaevpr(j) = ia[j + 1];
      izevpr(j) = iz[j + 1];
      jjsevp(j) = js[j + 1];
      iprevp(j) = ip[j + 1];
      ievtkp(j) = kp[j + 1];
      gspinj(j) = gs[j + 1];
      rhoevp(j) = rh[j + 1];
      flaevp(j) = ia[j + 1];
      flzevp(j) = iz[j + 1];
    }
  }
};
inline Evaprd evaprd;

} // namespace voran
