// Cross sections of one particle combination at one energy: total, elastic, quasi-elastic,
// inelastic and non-diffractive, direct, low- and high-mass diffraction, central diffraction,
// the Born graphs, single-cut terms, slopes, the rescaling correction, the photon-virtuality
// suppression factors and the key of the last interpolation.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Pocsec {
  static constexpr rt::Dim v4{0, 4};
  double sigtot = 0;
  double sigela = 0;
  rt::FArray<double, v4, v4> sigvm{};
  double sigine = 0;
  double signdf = 0;
  double sigdir = 0;
  rt::Vec<double, 2> siglsd{};
  rt::Vec<double, 2> sighsd{};
  double sigldd = 0;
  double sighdd = 0;
  rt::FArray<double, v4> sigcdf{};
  double sigpom = 0;
  double sigreg = 0;
  double sighar = 0;
  rt::Vec<double, 2> sigtr1{};
  rt::Vec<double, 2> sigtr2{};
  double sigloo = 0;
  rt::Vec<double, 4> sigdpo{};
  double sig1so = 0;
  double sig1ha = 0;
  double sloel = 0;
  rt::FArray<double, rt::Dim{1, 4}, rt::Dim{1, 4}> slovm{};
  double sigcor = 0;
  rt::Vec<double, 2> fsup{};
  rt::Vec<double, 2> fsud{};
  rt::Vec<double, 2> fsuh{};
  double ecmfil = 0;
  double p2afil = 0;
  double p2bfil = 0;
  int ipfil = 0;
  int ifafil = 0;
  int ifbfil = 0;
};
inline Pocsec pocsec;

} // namespace voran
