// Per-material macroscopic cross-section tables of hadrons, muons and ions: the logarithmic
// kinetic-energy grid, the pointers of each material's tables in the storage pool (REAL*4 words,
// the value of grid point ie at word K+ie), the particle-code to table-class maps, the
// delta-ray threshold and maximum data per class and material, the grid position of the last
// lookup, and the neutral-kaon state of the particle being transported.
//
// The grid has four segments of constant ratio: points 1..41 (ratio 1.1) from eksig0, 41..55
// (1.2), 55..68 (1.25), 68..67+npsig3 (1.4); the top segment follows the highest beam energy.
#pragma once
#include "records/dimpar.hpp"
#include "runtime/array.hpp"

namespace voran {

namespace sgtbcn {
inline constexpr double eksig0 = 0.0011047464076089997; // lowest grid energy (GeV)
inline constexpr double eksig1 = 0.05;                  // end of the first segment
inline constexpr double eksig2 = 0.641959232274432;     // end of the second; start of brems/pair
inline constexpr double eksig3 = 11.67717041015625;     // end of the third segment
inline constexpr double sigrt0 = 1.1, sigrt1 = 1.2, sigrt2 = 1.25, sigrt3 = 1.4;
inline constexpr double asgrt0 = 0.09531017980432487, asgrt1 = 0.18232155679395462,
                        asgrt2 = 0.22314355131420976, asgrt3 = 0.33647223662121295;
inline constexpr double elkeg0 = -6.808139465726986, elkeg1 = -2.995732273553991,
                        elkeg2 = -0.44323047843862623, elkeg3 = 2.4576356886461004;
inline constexpr int npsig0 = 40, npsig1 = 14, npsig2 = 13; // intervals of segments 0..2
inline constexpr int mpsigt = 36, mpsige = 35, mpsigi = 39, mpsigb = 14; // classes per list
inline constexpr int mpsigh = 5;                     // ion classes at the top of each list
inline constexpr double sqr1p5 = 1.2909944487358056; // sqrt(5/3)
inline constexpr double alg1p5 = 0.5108256237659907; // ln(5/3)
} // namespace sgtbcn

struct Sgtbcm {
  using Dl = rt::Dim;
  static constexpr Dl mat{1, dimpar::mxxmdf};
  static constexpr Dl clb{1, sgtbcn::mpsigb};
  static constexpr Dl code{-6, 64};

  double eksig4 = 0; // energy of the top grid point
  double elke0 = 0;  // positioning: logarithm of the first energy of the segment
  double elke1 = 0;  // positioning: logarithm of the segment's ratio
  double essgtb = 0; // positioning: fractional interval number within the segment
  double desgtb = 0; // positioning: interpolation weight of the upper point
  double ekiold = 0; // energy per nucleon of the last positioning of the total lookup
  rt::FArray<double, clb, mat> eksdth{}; // below it no delta ray is produced (-1e30: not set)
  rt::FArray<double, clb, mat> eksdmx{}; // energy of the largest delta-ray cross section
  rt::FArray<double, clb, mat> sgdlmx{}; // that largest cross section
  rt::FArray<float, clb, mat> sgdlix{};  // delta-ray cross section at kdltix
  rt::FArray<float, clb, mat> sgdljx{};  // at kdltix-1
  rt::FArray<float, clb, mat> sgdlke{};  // at kdltie+1
  rt::FArray<float, clb, mat> sgdlie{};  // at kdltie
  rt::FArray<float, clb, mat> sgdlje{};  // at kdltie-1
  rt::FArray<float, clb, mat> sgdlme{};  // at kdltie+2
  rt::FArray<int, clb, mat> kdltie{};    // two above the point just below eksdth
  rt::FArray<int, clb, mat> kdltix{};    // one above the point just below eksdmx
  rt::FArray<int, Dl{1, sgtbcn::mpsigt}, mat> ktsigt{}; // total tables (0: none)
  rt::FArray<int, Dl{1, sgtbcn::mpsige}, mat> kesigt{}; // elastic tables
  rt::FArray<int, Dl{1, sgtbcn::mpsigi}, mat> kisigt{}; // inelastic tables
  rt::FArray<int, clb, mat> kbsigt{}; // bremsstrahlung tables (points 55 up, offset like all)
  rt::FArray<int, clb, mat> kpsigt{}; // pair-production tables
  rt::FArray<int, clb, mat> kpsigd{}; // reserved
  rt::FArray<int, code> ijsigt{};     // particle code to total class (0: not tabulated)
  rt::FArray<int, code> ijsige{};     // to elastic class
  rt::FArray<int, code> ijsigi{};     // to inelastic class
  rt::FArray<int, code> ijsigb{};     // to bremsstrahlung, pair and delta-ray class
  int npsig3 = 0;                     // points of the top segment
  int iesgtb = 0;                     // positioning: interval from 0 (lower point iesgtb+1)
  int npsgmn = 0, npsgmx = 0;         // positioning: first and last boundary of the segment
  bool lkshrt = false;                // the K0 / anti-K0 mixture is currently treated as K-short
  bool lk0bar = false;                // a K-short or K-long interacts as anti-K0
  bool lkaon0 = false;                // the particle is a K0 or anti-K0 transported as a mixture
  bool lkaosl = false;                // the particle is a K-short or a K-long
  bool lexdcy = true;                 // decay is added at lookup, never tabulated

  Sgtbcm() { set_class_maps(); }
  // The class maps as at load.
  void set_class_maps();
};
inline Sgtbcm sgtbcm;

inline void Sgtbcm::set_class_maps() {
  ijsigt.fill(0);
  ijsige.fill(0);
  ijsigi.fill(0);
  ijsigb.fill(0);
  // code, total, elastic, inelastic, brems/pair/delta classes
  static constexpr int map[][5] = {
      {-6, 35, 34, 38, 13}, {-5, 34, 33, 37, 12}, {-4, 33, 32, 36, 11}, {-3, 32, 31, 35, 10},
      {-2, 36, 35, 39, 14}, {1, 1, 1, 1, 1},      {2, 2, 2, 2, 1},      {3, 0, 0, 30, 0},
      {4, 0, 0, 32, 0},     {7, 0, 30, 31, 0},    {8, 3, 3, 3, 0},      {9, 4, 4, 4, 0},
      {10, 5, 5, 5, 3},     {11, 6, 5, 6, 3},     {12, 7, 6, 7, 0},     {13, 8, 7, 8, 2},
      {14, 9, 8, 9, 2},     {15, 10, 9, 10, 4},   {16, 11, 10, 11, 4},  {17, 12, 11, 12, 0},
      {18, 13, 12, 13, 0},  {19, 14, 13, 14, 0},  {20, 15, 14, 15, 5},  {21, 16, 15, 16, 6},
      {22, 17, 16, 17, 0},  {23, 18, 17, 18, 0},  {24, 19, 18, 19, 0},  {25, 20, 19, 20, 0},
      {31, 21, 20, 21, 6},  {32, 22, 21, 22, 0},  {33, 23, 22, 23, 5},  {34, 24, 23, 24, 0},
      {35, 25, 24, 25, 0},  {36, 26, 25, 26, 7},  {37, 27, 26, 27, 7},  {38, 28, 27, 28, 8},
      {39, 29, 28, 29, 8},  {41, 30, 29, 33, 9},  {42, 31, 29, 34, 9},
  };
  for (const auto& e : map) {
    ijsigt(e[0]) = e[1];
    ijsige(e[0]) = e[2];
    ijsigi(e[0]) = e[3];
    ijsigb(e[0]) = e[4];
  }
}

} // namespace voran
