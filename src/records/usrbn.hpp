// The mesh estimators (binnings) of the USRBIN and EVENTBIN cards: definitions, storage places
// and run-wide switches (usrbn), and their names (usrch).
#pragma once
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

struct Usrbn {
  static constexpr int mxusbn = 400; // binnings
  template <typename T>
  using PerBin = rt::FArray<T, rt::Dim{1, mxusbn}>;

  PerBin<double> xlow{}, xhigh{};              // first-coordinate limits
  PerBin<double> ylow{}, yhigh{};              // second-coordinate limits
  PerBin<double> zlow{}, zhigh{};              // third-coordinate limits
  PerBin<double> dxusbn{}, dyusbn{}, dzusbn{}; // bin widths, or region and lattice steps
  PerBin<double> tcusbn{};                     // time cut (s); 1e30 none
  PerBin<double> clusbn{};                     // calibration factor
  PerBin<double> bkusbn{};               // first Birks coefficient (g/(GeV cm2)); 0 no quenching
  PerBin<double> b2usbn{};               // second Birks coefficient
  PerBin<double> xaxusb{}, yaxusb{};     // axis of a cylindrical binning (cm)
  PerBin<int> nxbin{}, nybin{}, nzbin{}; // bins per coordinate
  PerBin<int> itusbn{};                  // binning type 0..19
  PerBin<int> idusbn{};                  // scored quantity: particle or generalised-particle code
  PerBin<int> jdusbn{};                  // auxiliary particle filter, 0 none
  PerBin<int> kbusbn{};                  // start of the accumulators in the storage pool
  PerBin<int> kausbn{};                  // start of the auxiliary area in the storage pool
  PerBin<int> ipusbn{};                  // output unit; negative: binary
  PerBin<int> krtnbn{};                  // coordinate transformation, 0 none
  PerBin<int> kdcyub{};                  // cooling-time index, 0 none
  PerBin<int> narmbn{};                  // size of the reduced-memory storage
  PerBin<int> nusdbn{};                  // cells in use in reduced-memory storage
  PerBin<bool> levtbn{};                 // defined by EVENTBIN
  PerBin<bool> lntzer{};                 // only non-zero cells are written
  PerBin<bool> lsngbn{};                 // single-precision accumulators
  PerBin<bool> ltrkbn{};                 // track-length binning
  PerBin<bool> lrmabn{};                 // reduced-memory storage
  PerBin<bool> lmombn{};                 // momentum-transfer binning
  int nusrbn = 0;                        // binnings defined
  bool lusbin = false;                   // some USRBIN or EVENTBIN card was read
  bool lusevt = false;                   // some event-by-event binning exists
  bool lustkb = false;                   // some track-length binning exists
  bool lusmxb = false, lusmyb = false, lusmzb = false; // momentum-component binnings exist
  bool lusact = false;                                 // some activity binning exists
  bool luschr = false;                                 // some net-charge binning exists
  bool lusqlt = false;                                 // some LET-weighted dose binning exists
};
inline Usrbn usrbn;

struct Usrch {
  rt::FArray<rt::FixedString<10>, rt::Dim{1, Usrbn::mxusbn}> titusb; // binning names
  rt::FArray<rt::FixedString<10>, rt::Dim{1, Usrbn::mxusbn}> dequsb; // conversion-set names
};
inline Usrch usrch;

} // namespace voran
