// Photon tables of point-wise sets (pwxgam), read from the file "<ZA>-<T>.pwg" beside the set's
// ".pwx" file: the photons of each reaction channel from the evaluation's photon production.
// Channel ch (2..76) of set s has nrow[s][ch] incident energies and nline[s][ch] lines; from word
// first[s][ch] of data on lie the nline line energies (GeV), then nrow rows of
// 2 + nline + nquant[s] + 1 words: the incident energy (GeV, increasing), the mean number of
// photons of each line, that of the continuum, and the continuum's energies (GeV) at the
// cumulative probabilities prob[s][0..nquant[s]] (0 to 1; the energies all 0 where the
// continuum's number is 0), and for each of the channel's nang[s][ch] anisotropic lines in turn the
// ncoef[s][ch] coefficients c_1..c_n of the density 1/2 + sum c_l P_l(mu) of its laboratory
// cosine mu about the incident neutron's direction.  The anisotropic lines' indices (1..nline,
// increasing) are aline[afirst[s][ch] ..]; every other photon is isotropic.
// nrow 0: the channel's photons come from the set's level tables.
// The share of the excitation that the photons of set s leave to the kerma (made when the set is
// read: build_photon_kerma_shares) at the energies kShareLow * 10^(i / kSharePerDecade), i = 0 ..
// kSharePoints - 1, is share[sfirst[s] + i]; nshare[s] 0: none.  The channels whose residual
// keeps what its particles, drawn from their spectra, leave ((n,2n), (n,3n), one charged particle,
// a neutron and a charged particle) have shares of their own on the same energies where
// cshare[s][ch] is above 0: share[cshare[s][ch] - 1 + i].
#pragma once
#include <array>
#include <vector>

namespace voran {

struct Pwxgam {
  static constexpr int kSets = 711;     // point-wise sets, 1..710
  static constexpr int kChannels = 77;  // channels 1..76
  static constexpr int kMaxLines = 500; // lines of a channel
  static constexpr int kMaxQuant = 128; // quantiles of a continuum
  static constexpr int kMaxCoef = 24;   // Legendre coefficients of a line's angular law
  std::array<std::array<int, kChannels>, kSets> first{}, nrow{}, nline{}, nang{}, ncoef{}, afirst{};
  std::array<int, kSets> nquant{};
  std::array<std::array<float, kMaxQuant + 1>, kSets> prob{};
  static constexpr double kShareLow = 1e-11; // GeV
  static constexpr int kSharePerDecade = 40;
  static constexpr int kSharePoints = 374; // up to 2.1e-2 GeV
  std::array<int, kSets> sfirst{}, nshare{};
  std::array<std::array<int, kChannels>, kSets> cshare{};
  std::vector<float> data;
  std::vector<int> aline;
  std::vector<float> share;
};
inline Pwxgam pwxgam;

} // namespace voran
