// The residual-nuclei estimators of the RESNUCLE card: their matrices of Z x (N-Z) and isomer
// slots in the pool, region, kind of products, volume, output unit and the cooling-time index
// given by DCYSCORE, the nuclei each could not store (usrsnc), and their names (usrsch).
#pragma once
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

struct Usrsnc {
  static constexpr int mxursn = 400; // residual-nuclei estimators
  static constexpr int nmzmin = -5;  // N-Z column k holds N-Z = k + nmzmin
  static constexpr rt::Dim est{1, mxursn};
  rt::FArray<double, est> vursnc{}; // detector volume, cm3
  rt::FArray<int, est> izrhgh{};    // highest Z scored (rows 1..izrhgh)
  rt::FArray<int, est> imrhgh{};    // N-Z columns: k = A - 2Z + 5 = 1..imrhgh
  rt::FArray<int, est> nrursn{};    // region, negative for every region
  rt::FArray<int, est> itursn{};    // products: 1 high energy, 2 low-energy neutrons, 3 all
  rt::FArray<int, est> kbursn{};    // double word before the estimator's first value
  rt::FArray<int, est> ipursn{};    // output unit, negative for binary records
  rt::FArray<int, est> kdcyur{};    // cooling-time index, 0 none
  rt::FArray<int, est> nismrs{};    // isomer slots after the matrix, 0 without isomers
  rt::FArray<bool, est> lzmtrs{};   // highest Z taken from the materials of the region(s)
  // The nuclei an estimator met but could not store (outside its Z x (N-Z) table, or an isomer
  // without a slot): their summed weight, and the highest Z and N-Z among them.
  rt::FArray<double, est> wtorsn{};
  rt::FArray<int, est> izorsn{}, imorsn{};
  int nursnc = 0;      // estimators defined
  bool lursnc = false; // some RESNUCLE estimator is defined
};
inline Usrsnc usrsnc;

struct Usrsch {
  rt::FArray<rt::FixedString<10>, rt::Dim{1, Usrsnc::mxursn}> tiursn; // estimator names
};
inline Usrsch usrsch;

} // namespace voran
