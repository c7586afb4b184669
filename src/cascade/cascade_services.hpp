// Small services of the intranuclear cascade that the collision handlers, the entry and the
// exciton stage share: the correlation length, the formation length, the guard of the
// diffraction flags, the transition ramp, the local Fermi quantities of a radial shell and the
// diagnostic stop hook.
#pragma once

#include "cascade/cascade_pool.hpp"
#include "records/currpt.hpp"
#include "records/ncsfta.hpp"
#include "records/nucsft.hpp"

namespace voran {

// Correlation length (fm) around a collision of particle kpnuc at density rhonow relative to
// rhocmp, with hard-core cross section harcsg (fm^2); lprcll selects the exciton stage's modes.
double rnccrr(int kpnuc, double rhonow, double rhocmp, double harcsg, bool lprcll);

// Formation length (fm) of hadron |kprnuc| (internal index; negative for the second and later
// hadrons of one collision, which share one exponential variate) of mass amkprt and momentum
// pmomm; taucms is a time given in the collision frame (negative: none).
double rtaufr(int kprnuc, double amkprt, double rholoc, double pmomm, double taufor, double taucms,
              double ptrans, double amrsft, bool lprcll);

// Density and formation factors of the correlation and formation lengths.
double frexal(int kprnuc, double rhonow, double rhocmp, bool lprcll);
double ftexal(int kprnuc, double amkprt, double rholoc, double pmomm, double taucms, bool lprcll);

// Diffraction flags around a collision handler: kept before it, restored after it unless the
// entry-phase hadron-nucleon event recorded its own (kpdffl).
void svdffl(bool lbimpc);
void rsdffl(bool lbimpc);
void kpdffl();

// Transition probability: prbcum below 30 MeV, 1 from 50 MeV, a half sine wave between.
double prbctf(double ekenuc, double prbcum);

// Local Fermi kinetic energy (GeV) and momentum (GeV/c) of nucleon kind ip (1 proton,
// 2 neutron) in radial shell is of the current nucleus, read from the slot's shell tables in
// the storage pool; 0 beyond the last shell.  In line: the stepping reads them bin by bin.
// The Fermi energy is the depth of the shell's well (nuclear, and for protons Coulomb) less
// the binding energy: positive inside the nucleus, not clipped where the well is shallower.
[[gnu::always_inline]] inline double fekfnc(int is, int ip) {
  if (is > 100000) return 0.0;
  const int k = currpt.iptcur;
  const auto& t = ncsfta;
  if (ip == 1) {
    return -(pool_double(t.isfvpt(k) + is) + nucsft.zbourd(k) * pool_double(t.isfcot(k) + is) +
             nucsft.bnvpsf(1, k));
  }
  return -(pool_double(t.isfvpt(k) + t.mvsfbn(k) + is) + nucsft.bnvpsf(2, k));
}

inline double fpfrnc(int is, int ip) {
  const int k = currpt.iptcur;
  const auto& t = ncsfta;
  if (is > t.mrsfbn(k)) return 0.0;
  return pool_double(t.isfpft(k) + static_cast<long>(ip - 1) * t.mrsfbn(k) + is);
}

// Diagnostic hook of the routines that read the shell tables: stops the run.
[[noreturn]] void pstfdm_stop();
template <typename... A>
[[noreturn]] void pstfdm(const A&...) {
  pstfdm_stop();
}

} // namespace voran
