// A user importance ratio along vacuum steps (deck tests/decks/vacuum_electron_user_importance):
// 50 MeV electrons from the vacuum VOID cross the vacuum gap GAP (z 0 to 10 cm) in steps of
// 3 cm into the vacuum TAIL.  usimbs doubles the importance along each step that stays in the
// gap and leaves every crossing alone, so each electron is split in two at the ends of its first
// three steps in the gap: per primary, eight electrons of weight 1/8 cross from the gap into
// TAIL, and their weights add up to the primary's.
#include <cmath>
#include <cstdio>

#include "records/trackr.hpp"
#include "user/mgdraw.hpp"
#include "user/transport_hooks.hpp"
#include "user/user_hooks.hpp"

namespace voran {
namespace {

constexpr int kGap = 3, kTail = 4;
constexpr int kElectron = 3;
constexpr long kPrimaries = 100;

long crossings = 0, off_weight = 0, other = 0;
double weight = 0;

} // namespace

void usimbs(const int& mreg, const int& newreg, double& fimp) {
  fimp = mreg == kGap && newreg == kGap ? 2.0 : 1.0;
}

void bxdraw(const int& /*icode*/, const int& mreg, const int& newreg, const double& /*xsco*/,
            const double& /*ysco*/, const double& /*zsco*/) {
  if (mreg != kGap || newreg != kTail) return;
  if (trackr.jtrack != kElectron) {
    ++other;
    return;
  }
  ++crossings;
  weight += trackr.wtrack;
  if (trackr.wtrack != 0.125) ++off_weight;
}

void ftelos() {
  bool ok = true;
  auto check = [&ok](bool good, const char* what) {
    std::printf(" USER-IMPORTANCE %-58s %s\n", what, good ? "ok" : "FAILED");
    ok = ok && good;
  };
  std::printf(" USER-IMPORTANCE %ld electrons from the gap into TAIL, weight %.6f, %ld other\n",
              crossings, weight, other);
  check(crossings == 8 * kPrimaries, "eight electrons per primary cross into TAIL");
  check(off_weight == 0, "each of weight 1/8");
  check(std::abs(weight - kPrimaries) < 1e-9, "their weights add up to the primaries'");
  check(other == 0, "no other particle crosses");
  if (ok) std::printf(" USER-IMPORTANCE PASSED\n");
}

} // namespace voran
