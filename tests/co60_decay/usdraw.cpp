// The photons of each radioactive decay of a Co-60 beam at rest (deck
// tests/decks/radioactive_decay_co60), seen through the user dump at the decay (usdraw with code
// 110, when the products are still in genstk).  At the end of the run:
//  - every decay was one of Co-60 and every photon it emitted has the energy of one of the gamma
//    lines that the run loaded for Co-60 from the nuclear data file;
//  - the mean photon energy per decay equals the sum over those lines of intensity x energy
//    within 1 % (each line fires with its intensity; the two main lines, near 1.17 and 1.33 MeV,
//    carry almost all of it, so the spread per decay is small);
//  - that sum is the one of the Co-60 cascade, 2.45 to 2.55 MeV, so an empty or misplaced line
//    table cannot pass.
#include <cmath>
#include <cstdio>

#include "nuclear/heavy_ions.hpp"
#include "records/blnkcm.hpp"
#include "records/genstk.hpp"
#include "records/isotop.hpp"
#include "records/rdcycm.hpp"
#include "user/mgdraw.hpp"
#include "user/user_hooks.hpp"

namespace voran {
namespace {

constexpr int kDecayDump = 110; // usdraw code of a radioactive decay

long decays = 0;        // decays seen
long other_nuclide = 0; // decays of anything but Co-60
long photons = 0;       // photons emitted
long off_line = 0;      // photons whose energy is none of the loaded lines
double e_sum = 0;       // photon energy summed over all decays, GeV

// The Co-60 gamma lines in the storage pool: count and first word of the (intensity, energy)
// pairs.
void co60_lines(int& n, long& k0) {
  int slot = 0, jspin = 0, jpar = 0;
  double t12 = 0, excess = 0;
  int ia = 60, iz = 27, is = 0;
  ismrch(ia, iz, is, slot, t12, excess, jspin, jpar);
  n = 0;
  k0 = 0;
  if (slot < 1 || slot > isotopdim::nzgvax) return;
  n = isotop.ngmlns(60, slot);
  k0 = isotop.kgmlns(60, slot);
}

bool is_line(double e, int n, long k0) {
  for (int ig = 1; ig <= n; ++ig)
    if (e == static_cast<double>(blnkcm.fget(k0 + 2 * ig))) return true;
  return false;
}

} // namespace

void usdraw(const int& icode, const int& /*mreg*/, const double& /*xsco*/, const double& /*ysco*/,
            const double& /*zsco*/) {
  if (icode != kDecayDump) return;
  ++decays;
  if (rdcycm.iardcy != 60 || rdcycm.izrdcy != 27 || rdcycm.isrdcy != 0) ++other_nuclide;
  int n = 0;
  long k0 = 0;
  co60_lines(n, k0);
  const Genstk& g = genstk;
  for (int i = 1; i <= g.np; ++i) {
    if (g.kpart(i) != 7) continue;
    ++photons;
    e_sum += g.tki(i);
    if (!is_line(g.tki(i), n, k0)) ++off_line;
  }
}

void ftelos() {
  int n = 0;
  long k0 = 0;
  co60_lines(n, k0);
  double expected = 0;
  for (int ig = 1; ig <= n; ++ig)
    expected += static_cast<double>(blnkcm.fget(k0 + 2 * ig - 1)) * blnkcm.fget(k0 + 2 * ig);
  bool ok = true;
  auto check = [&ok](bool good, const char* what) {
    std::printf(" CO60-CHECK %-48s %s\n", what, good ? "ok" : "FAILED");
    ok = ok && good;
  };
  std::printf(" CO60-CHECK decays %ld, photons %ld, gamma lines %d\n", decays, photons, n);
  check(decays >= 1000, "at least 1000 decays dumped");
  check(other_nuclide == 0, "every decay one of Co-60");
  check(off_line == 0, "every photon at a loaded line energy");
  const double mean = decays > 0 ? e_sum / decays : 0;
  std::printf(" CO60-CHECK photon energy per decay %.6f MeV, sum of I x E %.6f MeV\n", 1000 * mean,
              1000 * expected);
  check(expected > 0.00245 && expected < 0.00255, "sum of I x E of the Co-60 cascade");
  check(expected > 0 && std::abs(mean - expected) <= 0.01 * expected,
        "energy per decay within 1 % of sum of I x E");
  if (ok) std::printf(" CO60-CHECK PASSED\n");
}

} // namespace voran
