// Angular laws of the neutrons of the discrete inelastic levels of point-wise sets (pwxang), read
// from the file "<ZA>-<T>.pwa" beside the set's ".pwx" file.  Level channel j (0..39, channel
// 7 + j, level j + 2 of the set's inelastic block) of set s has nang[s][j] energies of nlang[s][j]
// Legendre density coefficients c_1..c_nl of the centre-of-mass cosine (the density is
// 1/2 + sum c_l P_l), each row its energy (GeV) and the coefficients, from word first[s][j] of
// data on; nang 0: the level's neutron is emitted isotropically in the centre of mass.
// A continuum channel (slot k of kContinuum) has ncang[s][k] energies, each row its energy (GeV),
// the secondary energies (GeV) at the cumulative probabilities prob[s][0..nquant[s]] (0 to 1,
// every b / nband[s] among them), and, for each of nband[s] bands of equal probability (b /
// nband to (b + 1) / nband), ncleg[s][k] coefficients of the law of the cosine of a neutron
// emitted within the band (none: the emission is uniform in the cosines its energy allows).
// cframe[s][k] is the frame of its energies and cosines: kLab (as laboratory energies, the cosine
// about the system's motion), kCm (in the emitting system's rest frame) or kModel (as kCm: the
// two-body emissions that leave the residual in one of its levels by their cross sections, or at
// the energy the reaction's photons carry, a model where the evaluation gives the particle no
// spectrum).  Slots kSecond + ch give the charged particle of a two-particle channel ch.
#pragma once
#include <array>
#include <vector>

namespace voran {

struct Pwxang {
  static constexpr int kSets = 711;  // point-wise sets, 1..710
  static constexpr int kLevels = 40; // level channels of a set
  static constexpr int kMaxLeg = 48; // coefficients per energy

  std::array<std::array<int, kLevels>, kSets> first{}, nang{}, nlang{};
  std::array<int, kSets> nlaws{}; // laws of set s
  // the continuum channels with laws: inelastic continuum, (n,np), (n,n alpha), (n,nd), (n,nt),
  // (n,n 3He), (n,2n); then the one-particle channels (n,p), (n,d), (n,t), (n,3He), (n,alpha),
  // whose rows give the charged particle's spectrum; then the charged particles of (n,n alpha),
  // (n,np), (n,nd), (n,nt), (n,n 3He); then the neutrons of the channels of more than two
  // particles, (n,2n alpha), (n,3n alpha), (n,2np), (n,3n)
  static constexpr int kSecond = 100;
  static constexpr std::array<int, 21> kContinuum = {
      47, 53, 49, 56, 57, 58, 4, 64, 65, 66, 67, 68, 149, 153, 156, 157, 158, 51, 52, 62, 48};
  static constexpr int kLab = 1, kCm = 2, kModel = 3;
  static constexpr int kMaxBand = 16;    // bands of the secondary energy
  static constexpr int kMaxQuant = 64;   // quantiles of the secondary energy
  static constexpr int kMaxLegCont = 24; // coefficients of a band's law
  std::array<std::array<int, kContinuum.size()>, kSets> cfirst{}, ncang{}, ncleg{}, cframe{};
  std::array<int, kSets> nband{}, nquant{};
  std::array<std::array<float, kMaxQuant + 1>, kSets> prob{};
  // The slot of continuum channel ch in kContinuum, or -1.
  static constexpr int slot(int ch) {
    for (std::size_t k = 0; k < kContinuum.size(); ++k)
      if (kContinuum[k] == ch) return static_cast<int>(k);
    return -1;
  }
  std::vector<float> data;
  // The level laws' cosines as tabulated inverse distributions, made as the laws are read (as
  // the elastic cosine's, Pwxcos): per energy of the law of level channel j of set s its
  // Pwxcos::kBins + 1 cosines that cut the density into bins of equal probability, from
  // mu[mufirst[s][j]] on for mun[s][j] energies (0: none; the series itself is then sampled).
  std::array<std::array<long, kLevels>, kSets> mufirst{};
  std::array<std::array<int, kLevels>, kSets> mun{};
  std::vector<float> mu;
};
inline Pwxang pwxang;

} // namespace voran
