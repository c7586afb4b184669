// Resonance families of the QMD generator: for the eight baryon families (Delta, nucleon,
// Lambda, Sigma, Xi, Sigma(1385), Xi(1530), Omega) and the eight meson families (pion, eta,
// eta', kaon, rho, omega, phi, K*), per level 0..11 the pole mass and nominal width (GeV), twice
// the spin and the cumulative number of spin states; per family the lowest sampled mass and the
// highest level produced; the isoscalar mixing angles (degrees) of the eta/eta' and omega/phi
// pairs, and the acceptance of a new strange pair at a low-mass string break.
#pragma once
#include "runtime/array.hpp"

namespace voran {

namespace bresbk_init {
using LevFam = rt::FArray<float, rt::Dim{0, 11}, rt::Dim{1, 8}>;
using ILevFam = rt::FArray<int, rt::Dim{0, 11}, rt::Dim{1, 8}>;

template <typename A, typename T>
inline A rows(const T (&v)[8][12]) {
  A a{};
  for (int f = 1; f <= 8; ++f)
    for (int l = 0; l <= 11; ++l) a(l, f) = v[f - 1][l];
  return a;
}
template <typename T>
inline rt::Vec<T, 8> fam(const T (&v)[8]) {
  rt::Vec<T, 8> a{};
  for (int f = 1; f <= 8; ++f) a(f) = v[f - 1];
  return a;
}
// Cumulative spin states: the sum over levels 0..k of 2J + 1, an absent level (2J = -1) 0.
inline ILevFam states(const ILevFam& jsp, const int (&nlev)[8]) {
  ILevFam n{};
  for (int f = 1; f <= 8; ++f) {
    int s = 0;
    for (int l = 0; l <= 11; ++l) {
      if (l >= nlev[f - 1]) break;
      s += jsp(l, f) + 1;
      n(l, f) = s;
    }
  }
  return n;
}

inline constexpr float embarr[8][12] = {
    {1.23f, 1.6f, 1.62f, 1.7f, 1.9f, 1.905f, 1.91f, 1.92f, 1.93f, 1.95f, 0, 0},
    {0.938f, 1.44f, 1.52f, 1.535f, 1.65f, 1.675f, 1.68f, 1.7f, 1.71f, 1.72f, 1.99f, 0},
    {1.116f, 1.407f, 1.52f, 1.6f, 1.675f, 1.69f, 1.8f, 1.81f, 1.82f, 1.83f, 1.89f, 1.9f},
    {1.192f, 1.66f, 1.67f, 1.75f, 1.775f, 1.8f, 1.85f, 1.86f, 1.87f, 1.915f, 0, 0},
    {1.318f, 1.74f, 1.82f, 1.835f, 1.945f, 1.95f, 2.0f, 2.01f, 2.02f, 2.04f, 0, 0},
    {1.385f, 1.75f, 1.77f, 1.94f, 2.03f, 2.05f, 2.055f, 2.06f, 2.07f, 2.08f, 0, 0},
    {1.533f, 1.9f, 1.92f, 2.0f, 2.13f, 2.2f, 2.205f, 2.21f, 2.22f, 2.23f, 0, 0},
    {1.672f, 2.05f, 2.07f, 2.15f, 2.35f, 2.355f, 2.36f, 2.37f, 2.38f, 2.4f, 0, 0}};
// Family 6, level 5 holds 127.0 GeV as stored.
inline constexpr float gambar[8][12] = {
    {0.12f, 0.25f, 0.16f, 0.28f, 0.15f, 0.3f, 0.22f, 0.22f, 0.25f, 0.24f, 0, 0},
    {-1.0f, 0.2f, 0.125f, 0.15f, 0.15f, 0.155f, 0.125f, 0.1f, 0.11f, 0.2f, 0.29f, 0},
    {-1.0f, 0.05f, 0.0155f, 0.15f, 0.045f, 0.046f, 0.3f, 0.15f, 0.062f, 0.095f, 0.1f, 0.085f},
    {-1.0f, 0.1f, 0.06f, 0.09f, 0.12f, 0.127f, 0.085f, 0.093f, 0.17f, 0.12f, 0, 0},
    {-1.0f, 0.124f, 0.025f, 0.076f, 0.084f, 0.093f, 0.062f, 0.068f, 0.124f, 0.059f, 0, 0},
    {0.036f, 0.212f, 0.136f, 0.22f, 0.18f, 127.0f, 0.255f, 0.187f, 0.212f, 0.212f, 0, 0},
    {0.0095f, 0.155f, 0.099f, 0.174f, 0.046f, 0.093f, 0.186f, 0.136f, 0.155f, 0.155f, 0, 0},
    {0.054f, 0.112f, 0.072f, 0.126f, 0.067f, 0.135f, 0.099f, 0.112f, 0.112f, 0.108f, 0, 0}};
inline constexpr int jspbar[8][12] = {
    {3, 3, 1, 3, 1, 5, 1, 3, 5, 7, 0, 0}, {1, 1, 3, 1, 1, 5, 5, 3, 1, 3, 7, 0},
    {1, 1, 3, 1, 1, 3, 1, 1, 5, 5, 3, 3}, {1, 1, 3, 1, 5, 1, 3, 1, 3, 5, 0, 0},
    {1, 1, 3, 1, 5, 1, 3, 1, 3, 5, 0, 0}, {3, 3, 1, 3, 7, 1, 5, 1, 3, 5, 0, 0},
    {3, 3, 1, 3, 7, 1, 5, 1, 3, 5, 0, 0}, {3, 3, 1, 3, 1, 5, 1, 3, 5, 7, 0, 0}};
inline constexpr int nbarlev[8] = {10, 11, 12, 10, 10, 10, 10, 10}; // stored levels
inline constexpr float emmesr[8][12] = {
    {0.138f, 0.98f, 1.26f, 1.318f}, {0.55f, 1.4f, 1.42f, 1.27f},   {0.958f, 0.975f, 1.51f, 1.525f},
    {0.495f, 1.43f, 1.27f, 1.43f},  {0.77f, -1.0f, 1.233f, -1.0f}, {0.783f, -1.0f, 1.17f, -1.0f},
    {1.02f, -1.0f, 1.51f, -1.0f},   {0.895f, -1.0f, 1.4f, -1.0f}};
inline constexpr float gammes[8][12] = {
    {-1.0f, 0.057f, 0.138f, 0.11f},     {-1.0f, 0.6f, 0.055f, 0.185f},
    {0.00028f, 0.053f, 0.035f, 0.076f}, {-1.0f, 0.287f, 0.09f, 0.098f},
    {0.154f, -1.0f, 0.15f, -1.0f},      {0.0099f, -1.0f, 0.311f, -1.0f},
    {0.00421f, -1.0f, 0.035f, -1.0f},   {0.0508f, -1.0f, 0.174f, -1.0f}};
inline constexpr int jspmes[8][12] = {{0, 0, 2, 4},   {0, 0, 2, 4},   {0, 0, 2, 4},
                                      {0, 0, 2, 4},   {2, -1, 2, -1}, {2, -1, 2, -1},
                                      {2, -1, 2, -1}, {2, -1, 2, -1}};
inline constexpr int nmeslev[8] = {4, 4, 4, 4, 4, 4, 4, 4};
inline constexpr float embmin[8] = {1.079f, 1.079f, 1.34f, 1.34f, 1.46f, 1.34f, 1.46f, 1.82f};
inline constexpr int mxbsta[8] = {9, 9, 11, 9, 9, 9, 9, 9};
inline constexpr float emmmin[8] = {0.69f, 0.4f, 1.0f, 0.64f, 0.69f, 0.4f, 1.0f, 1.1f};
inline constexpr int mxmsta[8] = {3, 3, 3, 3, 2, 2, 2, 2};

inline rt::FArray<float, rt::Dim{0, 11}, rt::Dim{1, 2}> angles() {
  rt::FArray<float, rt::Dim{0, 11}, rt::Dim{1, 2}> a{};
  a(0, 1) = -18.0f;
  a(1, 1) = a(2, 1) = a(3, 1) = -54.74f;
  a(0, 2) = 41.0f;
  a(2, 2) = 35.26f;
  return a;
}
} // namespace bresbk_init

struct Bresbk {
  bresbk_init::LevFam embarr = bresbk_init::rows<bresbk_init::LevFam>(bresbk_init::embarr);
  bresbk_init::LevFam gambar = bresbk_init::rows<bresbk_init::LevFam>(bresbk_init::gambar);
  rt::Vec<float, 8> embmin = bresbk_init::fam(bresbk_init::embmin);
  bresbk_init::LevFam emmesr = bresbk_init::rows<bresbk_init::LevFam>(bresbk_init::emmesr);
  bresbk_init::LevFam gammes = bresbk_init::rows<bresbk_init::LevFam>(bresbk_init::gammes);
  rt::Vec<float, 8> emmmin = bresbk_init::fam(bresbk_init::emmmin);
  bresbk_init::ILevFam jspbar = bresbk_init::rows<bresbk_init::ILevFam>(bresbk_init::jspbar);
  bresbk_init::ILevFam nstatb = bresbk_init::states(jspbar, bresbk_init::nbarlev);
  rt::Vec<int, 8> mxbsta = bresbk_init::fam(bresbk_init::mxbsta);
  bresbk_init::ILevFam jspmes = bresbk_init::rows<bresbk_init::ILevFam>(bresbk_init::jspmes);
  bresbk_init::ILevFam nstatm = bresbk_init::states(jspmes, bresbk_init::nmeslev);
  rt::Vec<int, 8> mxmsta = bresbk_init::fam(bresbk_init::mxmsta);
  rt::FArray<float, rt::Dim{0, 11}, rt::Dim{1, 2}> anglmx = bresbk_init::angles();
  float qqbdif = 0.0f;
  float ssbdif = 0.3f;
};
inline Bresbk bresbk;

} // namespace voran
