// Flavours of the partons of one dual-parton-model event (dtdpmf), in the generator's own quark
// numbering (1 u, 2 d, 3 s, 4 c, 5 b, 6 t, negative for antiquarks, 0 none), with the particle
// index of every nucleon; and the valence-quark contents of the first 39 particle indices
// (dtquar), from which a hadron's valence quark and diquark (or antiquark) are drawn.
#pragma once
#include "records/dtdpmx.hpp"
#include "runtime/array.hpp"

namespace voran {

struct Dtdpmf {
  rt::Vec<int, dpm_maxvqu> ipvq{}, ippv1{}, ippv2{}; // projectile valence quark and diquark
  rt::Vec<int, dpm_maxvqu> itvq{}, ittv1{}, ittv2{}; // target valence quark and diquark
  rt::Vec<int, dpm_maxsqu> ipsq{}, ipsq2{};   // projectile sea quark (second one: sea diquark)
  rt::Vec<int, dpm_maxsqu> ipsaq{}, ipsaq2{}; // projectile sea antiquark (antidiquark)
  rt::Vec<int, dpm_maxsqu> itsq{}, itsq2{}, itsaq{}, itsaq2{};
  rt::Vec<int, dpm_maxvqu> kkproj{}, kktarg{}; // particle index of each nucleon
};
inline Dtdpmf dtdpmf;

struct Dtquar {
  // mquark(k, j): the three valence flavours of particle index j, 0 where there are only two.
  rt::FArray<int, rt::Dim{1, 3}, rt::Dim{1, 39}> mquark = [] {
    constexpr int q[39][3] = {{2, 1, 1},    {-2, -1, -1}, {0, 0, 0},    {0, 0, 0},    {0, 0, 0},
                              {0, 0, 0},    {0, 0, 0},    {2, 2, 1},    {-2, -2, -1}, {0, 0, 0},
                              {0, 0, 0},    {0, 0, 0},    {1, -2, 0},   {2, -1, 0},   {1, -3, 0},
                              {3, -1, 0},   {1, 2, 3},    {-1, -2, -3}, {0, 0, 0},    {2, 2, 3},
                              {1, 1, 3},    {1, 2, 3},    {1, -1, 0},   {2, -3, 0},   {3, -2, 0},
                              {2, -2, 0},   {3, -3, 0},   {0, 0, 0},    {0, 0, 0},    {0, 0, 0},
                              {-1, -1, -3}, {-1, -2, -3}, {-2, -2, -3}, {1, 3, 3},    {-1, -3, -3},
                              {2, 3, 3},    {-2, -3, -3}, {3, 3, 3},    {-3, -3, -3}};
    rt::FArray<int, rt::Dim{1, 3}, rt::Dim{1, 39}> m{};
    for (int j = 1; j <= 39; ++j)
      for (int k = 1; k <= 3; ++k) m(k, j) = q[j - 1][k - 1];
    return m;
  }();
  // Charge and baryon number in thirds and strangeness of flavour -6..6 (generator numbering,
  // antiquarks negative, 0 none).
  static constexpr rt::Dim kf{-6, 6};
  rt::FArray<int, kf> iqechr = [] {
    constexpr int v[13] = {-2, 1, -2, 1, 1, -2, 0, 2, -1, -1, 2, -1, 2};
    rt::FArray<int, kf> a{};
    for (int q = -6; q <= 6; ++q) a(q) = v[q + 6];
    return a;
  }();
  rt::FArray<int, kf> iqbchr = [] {
    rt::FArray<int, kf> a{};
    for (int q = 1; q <= 6; ++q) {
      a(q) = 1;
      a(-q) = -1;
    }
    return a;
  }();
  rt::FArray<int, kf> iqschr = [] {
    rt::FArray<int, kf> a{};
    a(-3) = 1;
    a(3) = -1;
    return a;
  }();
};
inline Dtquar dtquar;

} // namespace voran
