// Resonance families of the QMD generator: per baryon family (1 Delta, 2 nucleon, 3 Lambda,
// 4 Sigma, 5 Xi, 6 Sigma(1385), 7 Xi(1530), 8 Omega) and meson family (1 pion, 2 eta, 3 eta',
// 4 kaon, 5 rho, 6 omega, 7 phi, 8 K*) and level 0..11 the pole mass and nominal width (GeV;
// -1 a stable ground state or an absent meson level), twice the spin and the cumulative number
// of spin states; per family the lowest sampled mass and the highest level produced; the
// isoscalar mixing angles (degrees) per meson level of the eta/eta' (1) and omega/phi (2)
// pairs; the strange-pair weight of low-mass string splits.  Read-only.
#pragma once
#include "runtime/array.hpp"

namespace voran {

namespace bresbk_data {

inline constexpr float embarr[8][12] = {
    {1.23f, 1.6f, 1.62f, 1.7f, 1.9f, 1.905f, 1.91f, 1.92f, 1.93f, 1.95f, 0, 0},
    {0.938f, 1.44f, 1.52f, 1.535f, 1.65f, 1.675f, 1.68f, 1.7f, 1.71f, 1.72f, 1.99f, 0},
    {1.116f, 1.407f, 1.52f, 1.6f, 1.675f, 1.69f, 1.8f, 1.81f, 1.82f, 1.83f, 1.89f, 1.9f},
    {1.192f, 1.66f, 1.67f, 1.75f, 1.775f, 1.8f, 1.85f, 1.86f, 1.87f, 1.915f, 0, 0},
    {1.318f, 1.74f, 1.82f, 1.835f, 1.945f, 1.95f, 2.0f, 2.01f, 2.02f, 2.04f, 0, 0},
    {1.385f, 1.75f, 1.77f, 1.94f, 2.03f, 2.05f, 2.055f, 2.06f, 2.07f, 2.08f, 0, 0},
    {1.533f, 1.9f, 1.92f, 2.0f, 2.13f, 2.2f, 2.205f, 2.21f, 2.22f, 2.23f, 0, 0},
    {1.672f, 2.05f, 2.07f, 2.15f, 2.35f, 2.355f, 2.36f, 2.37f, 2.38f, 2.4f, 0, 0}};
// Family 6, level 5 holds 127.0 as stored (the level then decays at once).
inline constexpr float gambar[8][12] = {
    {0.12f, 0.25f, 0.16f, 0.28f, 0.15f, 0.3f, 0.22f, 0.22f, 0.25f, 0.24f, 0, 0},
    {-1, 0.2f, 0.125f, 0.15f, 0.15f, 0.155f, 0.125f, 0.1f, 0.11f, 0.2f, 0.29f, 0},
    {-1, 0.05f, 0.0155f, 0.15f, 0.045f, 0.046f, 0.3f, 0.15f, 0.062f, 0.095f, 0.1f, 0.085f},
    {-1, 0.1f, 0.06f, 0.09f, 0.12f, 0.127f, 0.085f, 0.093f, 0.17f, 0.12f, 0, 0},
    {-1, 0.124f, 0.025f, 0.076f, 0.084f, 0.093f, 0.062f, 0.068f, 0.124f, 0.059f, 0, 0},
    {0.036f, 0.212f, 0.136f, 0.22f, 0.18f, 127.0f, 0.255f, 0.187f, 0.212f, 0.212f, 0, 0},
    {0.0095f, 0.155f, 0.099f, 0.174f, 0.046f, 0.093f, 0.186f, 0.136f, 0.155f, 0.155f, 0, 0},
    {0.054f, 0.112f, 0.072f, 0.126f, 0.067f, 0.135f, 0.099f, 0.112f, 0.112f, 0.108f, 0, 0}};
inline constexpr int jspbar[8][12] = {
    {3, 3, 1, 3, 1, 5, 1, 3, 5, 7, 0, 0}, {1, 1, 3, 1, 1, 5, 5, 3, 1, 3, 7, 0},
    {1, 1, 3, 1, 1, 3, 1, 1, 5, 5, 3, 3}, {1, 1, 3, 1, 5, 1, 3, 1, 3, 5, 0, 0},
    {1, 1, 3, 1, 5, 1, 3, 1, 3, 5, 0, 0}, {3, 3, 1, 3, 7, 1, 5, 1, 3, 5, 0, 0},
    {3, 3, 1, 3, 7, 1, 5, 1, 3, 5, 0, 0}, {3, 3, 1, 3, 1, 5, 1, 3, 5, 7, 0, 0}};
inline constexpr int nstatb[8][12] = {
    {4, 8, 10, 14, 16, 22, 24, 28, 34, 42, 0, 0},  {2, 4, 8, 10, 12, 18, 24, 28, 30, 34, 42, 0},
    {2, 4, 8, 10, 12, 16, 18, 20, 26, 32, 36, 40}, {2, 4, 8, 10, 16, 18, 22, 24, 28, 34, 0, 0},
    {2, 4, 8, 10, 16, 18, 22, 24, 28, 34, 0, 0},   {4, 8, 10, 14, 22, 24, 30, 32, 36, 42, 0, 0},
    {4, 8, 10, 14, 22, 24, 30, 32, 36, 42, 0, 0},  {4, 8, 10, 14, 16, 22, 24, 28, 34, 42, 0, 0}};
// Meson levels 0..3 (levels 4..11 hold 0).
inline constexpr float emmesr[8][4] = {
    {0.138f, 0.98f, 1.26f, 1.318f}, {0.55f, 1.4f, 1.42f, 1.27f}, {0.958f, 0.975f, 1.51f, 1.525f},
    {0.495f, 1.43f, 1.27f, 1.43f},  {0.77f, -1, 1.233f, -1},     {0.783f, -1, 1.17f, -1},
    {1.02f, -1, 1.51f, -1},         {0.895f, -1, 1.4f, -1}};
inline constexpr float gammes[8][4] = {
    {-1, 0.057f, 0.138f, 0.11f}, {-1, 0.6f, 0.055f, 0.185f}, {0.00028f, 0.053f, 0.035f, 0.076f},
    {-1, 0.287f, 0.09f, 0.098f}, {0.154f, -1, 0.15f, -1},    {0.0099f, -1, 0.311f, -1},
    {0.00421f, -1, 0.035f, -1},  {0.0508f, -1, 0.174f, -1}};
inline constexpr int jspmes[8][4] = {{0, 0, 2, 4},   {0, 0, 2, 4},   {0, 0, 2, 4},
                                     {0, 0, 2, 4},   {2, -1, 2, -1}, {2, -1, 2, -1},
                                     {2, -1, 2, -1}, {2, -1, 2, -1}};
inline constexpr int nstatm[8][4] = {{1, 2, 5, 10}, {1, 2, 5, 10}, {1, 2, 5, 10}, {1, 2, 5, 10},
                                     {3, 3, 6, 6},  {3, 3, 6, 6},  {3, 3, 6, 6},  {3, 3, 6, 6}};
inline constexpr float embmin[8] = {1.079f, 1.079f, 1.34f, 1.34f, 1.46f, 1.34f, 1.46f, 1.82f};
inline constexpr int mxbsta[8] = {9, 9, 11, 9, 9, 9, 9, 9};
inline constexpr float emmmin[8] = {0.69f, 0.4f, 1.0f, 0.64f, 0.69f, 0.4f, 1.0f, 1.1f};
inline constexpr int mxmsta[8] = {3, 3, 3, 3, 2, 2, 2, 2};
inline constexpr float anglmx[2][4] = {{-18.0f, -54.74f, -54.74f, -54.74f},
                                       {41.0f, 0.0f, 35.26f, 0.0f}};

} // namespace bresbk_data

struct Bresbk {
  using Lev = rt::FArray<float, rt::Dim{0, 11}, rt::Dim{1, 8}>;
  using ILev = rt::FArray<int, rt::Dim{0, 11}, rt::Dim{1, 8}>;
  Lev embarr{}, gambar{};
  rt::Vec<float, 8> embmin{};
  Lev emmesr{}, gammes{};
  rt::Vec<float, 8> emmmin{};
  ILev nstatb{};
  rt::Vec<int, 8> mxbsta{};
  ILev jspbar{}, nstatm{};
  rt::Vec<int, 8> mxmsta{};
  ILev jspmes{};
  rt::FArray<float, rt::Dim{0, 11}, rt::Dim{1, 2}> anglmx{};
  float qqbdif = 0.0f, ssbdif = 0.3f;
  Bresbk() {
    namespace d = bresbk_data;
    for (int f = 1; f <= 8; ++f) {
      for (int l = 0; l <= 11; ++l) {
        embarr(l, f) = d::embarr[f - 1][l];
        gambar(l, f) = d::gambar[f - 1][l];
        jspbar(l, f) = d::jspbar[f - 1][l];
        nstatb(l, f) = d::nstatb[f - 1][l];
      }
      for (int l = 0; l <= 3; ++l) {
        emmesr(l, f) = d::emmesr[f - 1][l];
        gammes(l, f) = d::gammes[f - 1][l];
        jspmes(l, f) = d::jspmes[f - 1][l];
        nstatm(l, f) = d::nstatm[f - 1][l];
      }
      embmin(f) = d::embmin[f - 1];
      mxbsta(f) = d::mxbsta[f - 1];
      emmmin(f) = d::emmmin[f - 1];
      mxmsta(f) = d::mxmsta[f - 1];
    }
    for (int c = 1; c <= 2; ++c)
      for (int l = 0; l <= 3; ++l) anglmx(l, c) = d::anglmx[c - 1][l];
  }
};
inline Bresbk bresbk;

} // namespace voran
