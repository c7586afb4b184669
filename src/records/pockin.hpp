// Kinematics of the hard scattering being sampled: limits of the momentum fractions, the sampled
// variables, scales, densities, weight, parton momenta and codes.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Pockin {
  double ptwant = 0;
  double as = 0;
  double ah = 0;
  double alns = 0;
  double alnh = 0;
  double z1max = 0;
  double z1dif = 0;
  double z2max = 0;
  double z2dif = 0;
  double pt = 0;
  double ptfin = 0;
  double etac = 0;
  double etad = 0;
  double x1 = 0;
  double x2 = 0;
  double v = 0;
  double u = 0;
  double w = 0;
  double w1 = 0;
  double axx = 0;
  double qqpd = 0;
  double qqal = 0;
  rt::FArray<double, rt::Dim{-6, 6}> pdf1{};
  rt::FArray<double, rt::Dim{-6, 6}> pdf2{};
  double weight = 0;
  rt::Vec<double, 5> phi1{};
  rt::Vec<double, 5> phi2{};
  rt::Vec<double, 5> pho1{};
  rt::Vec<double, 5> pho2{};
  int ia = 0;
  int ib = 0;
  int ic = 0;
  int id = 0;
  int iv1 = 0;
  int iv2 = 0;
  int mspr = 0;
  int irejsc = 0;
};
inline Pockin pockin;

} // namespace voran
