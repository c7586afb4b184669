// Fermi break-up of light excited nuclei: the level list of light nuclei, the break-up
// channels of every light system with their fragments, mass excesses, Coulomb terms and
// statistical weights, and the switches. Energies and masses in MeV, lengths in fm.
#pragma once
#include "runtime/array.hpp"

namespace voran {

namespace frbk {
inline constexpr int mxpsst = 700;   // levels in the level list
inline constexpr int mxafbk = 16;    // largest mass number in the level list
inline constexpr int mxnfbk = 12;    // largest N in the level list
inline constexpr int mxzfbk = 10;    // largest Z in the level list
inline constexpr int mxasst = 25;    // upper bound of the per-mass level index
inline constexpr int nxnfbk = 22;    // largest N of a break-up system
inline constexpr int nxzfbk = 20;    // largest Z of a break-up system
inline constexpr int nxafbk = 17;    // largest mass number of a break-up system
inline constexpr int mxpsfb = 43000; // size of the per-channel arrays
inline constexpr int mxppfb = 42500; // channels that may be filled
inline constexpr int mxffbk = 6;     // fragment limit of the channel lookup
inline constexpr int ibfrbk = 73;    // base in which spin multiplicities are packed
inline constexpr int jpwfbx = 4;     // highest digit position in one packed word
} // namespace frbk

struct Frbkcm {
  static constexpr rt::Dim lev{1, frbk::mxpsst};
  static constexpr rt::Dim chn{1, frbk::mxpsfb};

  double amufbk = 0;     // mass unit (depends on lncmss)
  double exmxfb = 80.0;  // mass-excess cut for systems with many candidate channels
  double r0frbk = 1.18;  // radius parameter of the break-up volume
  double r0cfbk = 2.173; // Coulomb radius parameter
  double c1cfbk = 0.006103, c2cfbk = 0.009443; // Coulomb radius coefficients
  double frbkls = 100.0;                       // suppression base of orbital momenta
  int iposst = 0;                              // levels in the list
  int iposfb = 0;                              // channels filled
  int ifbstf = 0;                              // level-use mode
  int ifbpsf = -1;                             // orbital-momentum selector; negative: off
  int ifbfrb = -1, ifbchn = -1, ifbnc1 = -1, ifbnc2 = -1; // run-time selectors
  int nbufbk = 500;   // candidate count beyond which the exmxfb cut applies
  bool lfrmbk = true; // Fermi break-up enabled
  bool lncmss = true; // masses are nuclear rather than atomic
  // The level list.
  rt::FArray<int, lev> ifrbkn{}, ifrbkz{}; // N and Z of the nucleus
  rt::FArray<int, lev> ifbksp{};           // twice the level spin
  rt::FArray<int, lev> ifbkpr{};           // parity
  rt::FArray<int, lev> ifbkst{};           // stability flag
  rt::FArray<double, lev> eexfbk{};        // excitation energy
  rt::FArray<double, lev> amfrbk{};        // mass of the nucleus in this level
  rt::FArray<double, lev> weifbk{};        // weight of the level
  rt::FArray<double, lev> gamfbk{};        // per-level value as read
  rt::FArray<int, lev> ifbklv{};           // number of the level in the nucleus's scheme
  // Indexes: first and last level and channel of (N, Z); last level and channel of mass A.
  rt::FArray<int, rt::Dim{0, frbk::nxnfbk}, rt::Dim{0, frbk::nxzfbk}, rt::Dim{1, 2}> ipsind{};
  rt::FArray<int, rt::Dim{0, frbk::mxasst}> jpsind{};
  rt::FArray<int, rt::Dim{0, frbk::nxnfbk}, rt::Dim{0, frbk::nxzfbk}, rt::Dim{1, 2}> ifbind{};
  rt::FArray<int, rt::Dim{0, frbk::nxafbk}> jfbind{};
  // The channel table.
  rt::FArray<int, rt::Dim{1, 9}, chn> ifbcha{};
  rt::FArray<double, chn> exfrbk{}; // summed mass excess of the fragments
  rt::FArray<double, chn> sdmfbk{}; // statistical weight factor
  rt::FArray<double, chn> coufbk{}; // Coulomb term
  rt::FArray<double, chn> cenfbk{}; // centrifugal barrier coefficient
};
inline Frbkcm frbkcm;

} // namespace voran
