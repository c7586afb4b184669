// Search hints of the point-wise cross sections (pwxhnt): for a set read from a file, where each
// channel's table holds the energies of a fixed grid of kBins bins in ln E (1e-14 to 0.02 GeV),
// so that a look-up bisects a few points instead of the whole table; and the directory entry of
// each channel.  Built when the set is read; a set made otherwise (kbg not its pool word) has
// none and its look-ups bisect the whole table.  Where every point of a channel's table is a
// point of the set's total (channel 1), as in sets made from one evaluation, the channel's
// interval at an energy follows from the total's: for each point i of the total the count of
// the channel's points at or below it, so that one search on the total serves every channel.
// The last search on the total is kept per set (its energy and count); a look-up at that energy
// takes it instead of searching again.  The results are the same either way.  Per coarse bin of
// energy, the entries that are not 0 there, so that a sum over channels skips those that add 0.
#pragma once
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

namespace voran {

struct Pwxhnt {
  static constexpr int kSets = 711;
  static constexpr int kBins = 1024;
  static constexpr double kLnLo = -32.236191301916641; // ln 1e-14
  static constexpr double kLnHi = -3.912023005428146;  // ln 0.02
  static constexpr double kPerBin = kBins / (kLnHi - kLnLo);

  std::array<long, kSets> kbg{};                    // pool word of the set the hints are of
  std::array<int, kSets> first{};                   // its first hint
  std::array<std::array<short, 77>, kSets> entry{}; // directory entry of channel 1..76, 0 none
  // per set and directory entry the kBins + 1 counts of the table's energies at or below the
  // bins' edges
  std::vector<int> hint;

  // The counts of one directory entry's points at or below the total's points lo..hi (the
  // counts of the total's points at or below the entry's first point and below its last one):
  // map[first + i - lo] for the total's point i; first < 0 without them.
  // With the entry's channel ch, its npoine points and where they start in the set's block of
  // points (off floats after the first).
  struct Chmap {
    int lo = 0, hi = -1;
    long first = -1;
    int ch = 0, npoine = 0;
    long off = 0;
  };
  std::array<long, kSets> nwords{}; // per set the 4-byte words of its block of points
  // per set and channel 0..mxrpwx + 1 the first directory entry of that channel or above
  // (nrcpwx + 1: none)
  std::array<std::array<std::uint8_t, 78>, kSets> from{};
  // The fine bins of the total: a positive energy's bin is its bit pattern shifted right by
  // kFineShift (2^(52 - kFineShift) bins per factor of two, in the order of the energies) less
  // that of the total's first point; fine[ffirst + b] is the count of the total's points before
  // bin b, for b = 0..nfine (the last bin the total's last point's).
  static constexpr int kFineShift = 42;
  std::array<long, kSets> ffirst{};
  std::array<int, kSets> nfine{};
  std::array<long, kSets> fbase{}; // the first point's bin pattern
  std::vector<int> fine;

  std::array<int, kSets> mbase{};    // per set the Chmap of its directory entry 1
  std::array<int, kSets> total{};    // per set the directory entry of the total, 0 none
  std::array<double, kSets> elast{}; // per set the energy of the last search on the total
  std::array<int, kSets> clast{};    // and its count of the total's points at or below it
  std::vector<Chmap> chmap;
  std::vector<int> map;

  // The entries that can be other than 0 in coarse bins of the energy's bit pattern (shifted
  // right by kActShift: 2^(52 - kActShift) bins per factor of two, from kActLo, the bin of
  // 1e-14 GeV, on; the first and last of the kActBins bins take every energy below and above).
  // An entry's table is 0 (+0 to the bit) below the last point of its leading run of points
  // of value 0, and above the first point of its trailing run: for the other energies its entry
  // is listed, in the order of the directory, in aentry[aoff[afirst + b] .. aoff[afirst + b + 1]
  // - 1] for bin b.  afirst < 0: no lists.
  static constexpr int kActShift = 46;
  static constexpr long kActLo =
      static_cast<long>(std::bit_cast<std::uint64_t>(1e-14) >> kActShift);
  static constexpr int kActBins =
      static_cast<int>(static_cast<long>(std::bit_cast<std::uint64_t>(0.02) >> kActShift) -
                       kActLo) +
      1;
  std::array<long, kSets> afirst{};
  std::vector<int> aoff;
  std::vector<std::uint8_t> aentry;
  // The total's points (tnpt of them; nullptr: none with fine bins), for the look-up of the total
  // alone.
  std::array<const float*, kSets> tpts{};
  std::array<int, kSets> tnpt{};
  // The energies of the set's elastic Legendre table at pool word ekel (0: none): the count of
  // them at or below the lower edge of coarse bin b is ecount[efirst + b], b = 0..kActBins (the
  // last the count of them all), the first bin's edge taken as 0.
  std::array<long, kSets> ekel{};
  std::array<long, kSets> efirst{};
  std::vector<int> ecount;
  // The sum of the channels a collision chooses among (elastic, inelastic as a whole, capture
  // and the rest: channels 2..76 less the levels 7..47), added in the order of the directory as
  // the collision adds them, for a set whose every such channel has its points among the
  // total's: each channel is then linear between two points of the total, and so is the sum.
  // For the total's count c at an energy (c = 0 below its first point, nt at or above its
  // last), csum[cfirst + 2c] and csum[cfirst + 2c + 1] are the sum at the lower and upper ends
  // of that interval as its channels' lines give it (the held sums for c = 0 and nt).
  // cfirst < 0: none.
  std::array<long, kSets> cfirst{};
  std::vector<double> csum;
};
inline Pwxhnt pwxhnt;

// The fine-bin pattern of an energy e >= 0 (increasing with e).
inline long fine_pattern(double e) {
  return static_cast<long>(std::bit_cast<std::uint64_t>(e) >> Pwxhnt::kFineShift);
}

} // namespace voran
