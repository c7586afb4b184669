// The trajectory dump of a 100 MeV electron that crosses a vacuum box (region FBOX, z 0 to
// 10 cm) inside the vacuum (VOID), then a 10 micrometre silicon foil (FOIL, z 300 to
// 300.001 cm) and leaves into the black hole at z = 600 cm (deck tests/decks/vacuum_electron_dump).
// The dump sees the primary electron:
//  - at every step, in vacuum as in the foil: each step starts where the one before ended, and
//    the steps add up to the primary's path in each region, 10 cm in the box, 0.5 + 290 +
//    299.999 cm in the surrounding vacuum (the multiple scattering of the foil lengthens the
//    last part by far less than 0.01 cm);
//  - at every boundary, the crossings from vacuum into vacuum, into the foil, out of it and
//    into the black hole, in that order and at the planes of the boundaries.
#include <cmath>
#include <cstdio>
#include <vector>

#include "records/trackr.hpp"
#include "user/mgdraw.hpp"
#include "user/user_hooks.hpp"

namespace voran {
namespace {

constexpr int kBlack = 1, kVoid = 2, kBox = 3, kFoil = 4;
constexpr int kElectron = 3;

struct Crossing {
  int from, into;
  double z;
};

double track[5] = {}; // the primary's path per region
long steps = 0, gaps = 0, outside = 0;
bool started = false;
double end_x = 0, end_y = 0, end_z = 0;
std::vector<Crossing> crossings;

bool primary_electron() { return trackr.jtrack == kElectron && trackr.ltrack == 1; }

} // namespace

void mgdraw(const int& /*icode*/, const int& mreg) {
  if (!primary_electron()) return;
  const Trackr& t = trackr;
  ++steps;
  if (mreg < kBlack || mreg > kFoil) {
    ++outside;
    return;
  }
  track[mreg] += t.ctrack;
  if (started && std::hypot(t.xtrack(0) - end_x, t.ytrack(0) - end_y, t.ztrack(0) - end_z) > 1e-9)
    ++gaps;
  started = true;
  end_x = t.xtrack(t.ntrack);
  end_y = t.ytrack(t.ntrack);
  end_z = t.ztrack(t.ntrack);
}

void bxdraw(const int& /*icode*/, const int& mreg, const int& newreg, const double& /*xsco*/,
            const double& /*ysco*/, const double& zsco) {
  if (primary_electron()) crossings.push_back({mreg, newreg, zsco});
}

void ftelos() {
  bool ok = true;
  auto check = [&ok](bool good, const char* what) {
    std::printf(" VACUUM-DUMP %-58s %s\n", what, good ? "ok" : "FAILED");
    ok = ok && good;
  };
  std::printf(" VACUUM-DUMP %ld steps: %.6f cm in the box, %.6f cm in the vacuum, %.6f cm in the "
              "foil\n",
              steps, track[kBox], track[kVoid], track[kFoil]);
  for (const Crossing& c : crossings)
    std::printf(" VACUUM-DUMP crossing from region %d into %d at z = %.6f cm\n", c.from, c.into,
                c.z);
  check(outside == 0 && track[kBlack] == 0, "every step in the vacuum, the box or the foil");
  check(gaps == 0, "each step starts where the one before ended");
  check(std::abs(track[kBox] - 10) < 1e-9, "10 cm of steps in the vacuum box");
  check(std::abs(track[kVoid] - 590.499) < 0.01, "590.499 cm of steps in the surrounding vacuum");
  check(std::abs(track[kFoil] - 0.001) < 1e-6, "10 micrometres of steps in the foil");
  const Crossing want[] = {{kVoid, kBox, 0},
                           {kBox, kVoid, 10},
                           {kVoid, kFoil, 300},
                           {kFoil, kVoid, 300.001},
                           {kVoid, kBlack, 600}};
  bool same = crossings.size() == std::size(want);
  for (std::size_t i = 0; same && i < crossings.size(); ++i)
    same = crossings[i].from == want[i].from && crossings[i].into == want[i].into &&
           std::abs(crossings[i].z - want[i].z) < 1e-6;
  check(same, "the five crossings, in order, at their boundaries");
  if (ok) std::printf(" VACUUM-DUMP PASSED\n");
}

} // namespace voran
