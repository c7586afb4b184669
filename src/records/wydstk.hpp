// The shower stack: electrons, positrons and photons waiting for the shower transport, entry npwyd
// the top. Energies and momenta in MeV, lengths in cm, times in s.
#pragma once
#include "records/dimpar.hpp"
#include "runtime/array.hpp"

namespace voran {

struct Wydstk {
  static constexpr rt::Dim ent{1, dimpar::mestck};

  rt::FArray<double, ent> etwyd{}, pmwyd{};             // total energy and momentum, MeV
  rt::FArray<double, ent> xwyd{}, ywyd{}, zwyd{};       // position
  rt::FArray<double, ent> uwyd{}, vwyd{}, wwyd{};       // direction cosines
  rt::FArray<double, ent> dnear{};                      // safety distance (0: none guaranteed)
  rt::FArray<double, ent> usnrml{}, vsnrml{}, wsnrml{}; // boundary normal of the electron step
  rt::FArray<double, ent> wtwyd{};                      // statistical weight
  rt::FArray<double, ent> agwyd{};                      // age since the start of the history, s
  rt::FArray<int, ent> irwyd{};                         // region
  rt::FArray<int, ent> ichwyd{};                        // charge: -1, 0 or +1
  rt::FArray<int, ent> louwyd{};                        // user flag
  rt::FArray<int, rt::Dim{1, 11}, ent> iespak{};        // user integers; 11 is the track number
  rt::FArray<double, rt::Dim{1, 11}, ent> espark{};     // user reals
  rt::FArray<int, ent> llowyd{};                        // generation number
  rt::FArray<int, ent> nhpwyd{};                        // geometry-history pointer
  rt::FArray<int, ent> irlatt{};                        // lattice cell
  rt::FArray<double, ent> upol{}, vpol{}, wpol{};       // polarisation; upol = -2: unpolarised
  rt::FArray<double, ent> cmpwyd{};                     // cumulative path of the ancestry, cm
  rt::FArray<double, ent> rdlyem{};                     // delay of the producing decay, s
  rt::FArray<double, ent> dchwyd{};                     // crystal-channelling value
  rt::FArray<bool, ent> lrdwyd{};                       // product of radioactive decay
  rt::FArray<bool, ent> lchwyd{};                       // crystal-channelling flag
  int npwyd = 0;                                        // stack pointer (top entry)
  int npstrt = 1; // first entry put on by the last interaction
};
inline Wydstk wydstk;

} // namespace voran
