// The pending collision of the formation-time tracking (tmpnuc): the products of the collision
// held back while its particle travels on, the bookkeeping of the nucleus at the moment it was
// held, the reference ages with which a later collision competes and the corrections the
// next-interaction search reads.  GeV, GeV/c, fm, fm/c, fm^-3.
#pragma once
#include "runtime/array.hpp"

namespace voran {

namespace tmpnucdim {
inline constexpr int mxprod = 500; // products held (the particle list's capacity)
inline constexpr int mxshel = 260; // shell occupations held
} // namespace tmpnucdim

struct Tmpnuc {
  using D = rt::FArray<double, rt::Dim{1, tmpnucdim::mxprod}>;
  using I = rt::FArray<int, rt::Dim{1, tmpnucdim::mxprod}>;
  double agtrgt = 1e30;          // reference age of the pending collision (1e30: nothing pending)
  int nsavin = 0;                // its configuration index (0: nothing pending)
  double pafrft = 0;             // free-path correction of the next search (0: none)
  double crrftp = 0, crrftn = 0; // correction thresholds towards protons and neutrons (1e30: none)
  double rhcmft = 0, rhexft = 0, rhmnft = 0; // density measures of the pending configuration
  // Copies of the particle-list arrays of the pending collision's products.
  D enctm{}, pnctm{}, ekfntm{}, xstntm{}, ystntm{}, zstntm{}, pxnctm{}, pynctm{}, pznctm{};
  D rstntm{}, frpntm{}, crnntm{}, crpntm{}, bstntm{}, agnctm{}, tfpntm{}, slcntm{};
  rt::FArray<double, rt::Dim{1, tmpnucdim::mxprod}, rt::Dim{1, 2}> rhnctm{};
  I kpnctm{}, krfntm{}, ilintm{}, intntm{}, isfntm{}, kiontm{}, krsntm{};
  rt::FArray<bool, rt::Dim{1, tmpnucdim::mxprod}> latatm{};
  // Bookkeeping of the nucleus when the collision was held.
  rt::FArray<double, rt::Dim{1, 2}> rhexsv{};
  rt::FArray<double, rt::Dim{1, tmpnucdim::mxshel}> rdscsv{};
  double hlexsv = 0, ekexsv = 0, amcrsv = 0, rhmesv = 0, ekmesv = 0, bimesv = 0;
  double agscnd = 1e30; // reference age of its products (1e30: nothing pending)
  double dtausv = 0;    // its formation interval
  double angxtm = 0, angytm = 0, angztm = 0; // angular-momentum account at the save
  int npntm = 0;                             // products held
  int icycsv = 0, nholsv = 0, iabcsv = 0, llacsv = 0, ininsv = 0;
  rt::FArray<int, rt::Dim{1, tmpnucdim::mxshel}> jprnsv{}, iprnsv{}, nmshsv{};
  int nprnsv = 0, nlvlsv = 0, npansv = 0;
};
inline Tmpnuc tmpnuc;

} // namespace voran
