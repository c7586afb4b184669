// Printout of a point-wise set: its elastic cross section and the elastic angular and
// recoil-energy distributions at 20 energies a decade from 1 keV to 20 MeV.
#include <algorithm>
#include <array>
#include <cmath>

#include "lowneutron/data_helpers.hpp"
#include "lowneutron/pointwise_library.hpp"
#include "lowneutron/pointwise_xsec.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/polynomials.hpp"
#include "records/blnkcm.hpp"
#include "records/iounit.hpp"
#include "records/lwnpwx.hpp"
#include "runtime/io.hpp"

namespace voran {

using iounit::lunerr;
using iounit::lunout;
using iounit::lunrdb;

void pwxspr(int kpwxs) {
  constexpr double amntrn = 0.93956563, amuc12 = 0.9312389069362119;
  constexpr int kMaxCoef = 50; // c_0 .. c_49
  auto& x = lwnpwx;
  if (kpwxs < 1 || kpwxs > x.nmpwxs) flabrt("PWXSPR", "KPWXS=<0 OR >NMPWXS");
  const int iz = x.iazpwx(kpwxs) / 10000;
  const int ia = (x.iazpwx(kpwxs) % 10000) / 10;
  int izz0 = 0;
  const double amtarg = ia * amuc12 + 0.001 * exmsaz(ia, iz, true, izz0);
  const int ne = x.nelsen(kpwxs);
  const int nl = ne >= 1 ? std::min(x.nellcf(kpwxs), kMaxCoef - 1) : 0;
  const float* elast =
      ne >= 1 ? static_cast<const float*>(blnkcm.words(
                    x.kelpwx(kpwxs) + 1, static_cast<long>(ne) * (x.nellcf(kpwxs) + 1)))
              : nullptr;
  PwxSigma sigpwx{};
  std::array<double, kMaxCoef> coef{}, plg{};
  for (int ie = 0; ie <= 100; ++ie) {
    const double ekin = ie == 0 ? 1e-6 : std::pow(10.0, 0.05 * ie - 6);
    if (ekin > 0.02) continue;
    const double p = std::sqrt((2 * amntrn + ekin) * ekin);
    const double etot = amntrn + amtarg + ekin;
    const double umo = std::sqrt((etot - p) * (etot + p));
    const double pstar = p * amtarg / umo;
    sgpwxs(ekin, kpwxs, sigpwx, kpwxel, kpwxel);
    rt::write(lunout, "(/,' Energy',1P,E12.4,' keV, sigma',E12.4,' b')", ekin * 1e6,
              sigpwx(kpwxel));
    rt::write(lunout, "(4x,'cos(theta)   T_rec (keV)    dP/dcos(theta) dP/dT_rec')");
    coef[0] = 0.5;
    if (nl >= 1) intpwx(ekin, elast, x.nellcf(kpwxs) + 1, ne, 0, coef.data() + 1);
    const double dcosdt = amtarg / (pstar * pstar);
    for (int io = 0; io <= 80; ++io) {
      const double cost = 1 - io / 40.0;
      const double trec = (1 - cost) / dcosdt;
      flgndr(cost, nl, plg.data());
      double f = 0;
      for (int l = 0; l <= nl; ++l) f += coef[l] * plg[l];
      rt::write(lunout, "(1P,4(1X,E14.7))", cost, trec * 1e6, f, f * dcosdt * 1e-6);
    }
  }
}

} // namespace voran
