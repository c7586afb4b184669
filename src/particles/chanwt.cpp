// Decay-channel weights: branching ratios to cumulative selection weights.
//
// While a range is converted its weights are stored negative, which marks the channels as
// done for any later entry that owns the same range; the final pass turns the marks back into
// positive weights and reports any channel of an owned range that was never converted.
#include "particles/chanwt.hpp"

#include <array>
#include <cmath>

#include "numerics/flabrt.hpp"
#include "records/decayc.hpp"
#include "records/iounit.hpp"
#include "records/part.hpp"
#include "runtime/io.hpp"

namespace voran {
namespace {

constexpr int kMaxChannels = 100; // channels one entry may own
constexpr double kSumOverrun = 1.000000000000001;
constexpr double kSumTolerance = 2e-15; // accepted deviation of a complete sum from one

bool owns_channels(int j) { return part.k1(j) != 0 && part.k2(j) != 0; }

} // namespace

void chanwt() {
  using iounit::lunerr;
  std::array<double, kMaxChannels> partial{};

  for (int j = -6; j <= dimpar::idmaxp; ++j) {
    if (!owns_channels(j)) continue;
    const int k1 = part.k1(j);
    const int k2 = part.k2(j);
    double sum = 0.0;
    bool converted = false;
    for (int c = k1; c <= k2; ++c) {
      const double w = decayc.wt(c);
      if (converted) {
        if (w > 0.0) flabrt("CHANWT", "WT>0,LCHDON");
      } else if (w < 0.0) {
        if (c != k1) flabrt("CHANWT", "WT<0,IK>IK1");
        converted = true; // an earlier owner of the range has converted it
      } else {
        const int slot = c - k1;
        if (slot >= kMaxChannels) flabrt("CHANWT", "TOO MANY CHANNELS FOR PARTIAL-SUM TABLE");
        sum += w;
        partial[slot] = sum;
        if (sum > kSumOverrun)
          rt::write(lunerr, "( 2X,' DECAY WT  ERROR =', F20.16, ' IK,KP,K1=', 3I5 )", sum, c, j,
                    k1);
      }
    }
    if (converted) {
      if (std::abs(1.0 + decayc.wt(k2)) > kSumTolerance)
        rt::write(lunerr, "( 2X,' DECAY WTF ERROR =', F20.16, ' KP,K1,K2=', 3I5 )", -decayc.wt(k2),
                  j, k1, k2);
      continue;
    }
    if (std::abs(sum - 1.0) > kSumTolerance)
      rt::write(lunerr, "( 2X,' DECAY SUM ERROR =', F20.16, ' KP,K1,K2=', 3I5 )", sum, j, k1, k2);
    // A range of zero weights has nothing to normalise: its channels stay at zero.
    if (sum == 0.0) continue;
    for (int c = k1; c <= k2; ++c) decayc.wt(c) = -partial[c - k1] / sum;
  }

  for (int c = -6; c <= dimpar::idmxdc; ++c) {
    const double w = decayc.wt(c);
    if (w < 0.0) {
      decayc.wt(c) = -w;
    } else if (w > 0.0) {
      for (int j = -6; j <= dimpar::idmaxp; ++j) {
        if (owns_channels(j) && part.k1(j) <= c && c <= part.k2(j)) {
          rt::write(lunerr, "( 2X,' DECAY WT>0 @ END=', F20.16, ' IK,KP,K1,K2=', 4I5 )", w, c, j,
                    part.k1(j), part.k2(j));
          break;
        }
      }
    }
  }
}

} // namespace voran
