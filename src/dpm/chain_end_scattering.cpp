// Multiple scattering of chain ends on their way out of the projectile or target nucleus: the
// direction of each chain end is tilted by a small random angle whose width grows with the
// square root of the nuclear path ahead of it and falls with its momentum; the valence chain
// ends then take back the change of the event's four-momentum in proportion to their energies.
#include <algorithm>
#include <cmath>

#include "dpm/chain_fusion.hpp"
#include "dpm/kinematics.hpp"
#include "records/dtchai.hpp"
#include "records/dtevt.hpp"
#include "records/dtglcp.hpp"
#include "records/dtqvza.hpp"
#include "records/dtrejc.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {
constexpr double kMmToFm = 1.0e12;
constexpr double kPmin = 8.0;      // GeV/c: slower chain ends do not scatter
constexpr double kThetaMax0 = 0.1; // largest width of the angle (rad)
constexpr double kThetaCut = 0.3;  // a larger sampled angle leaves the end unscattered
constexpr double kDeMax = 0.05;    // largest relative energy change in the collision frame
constexpr int kTrials = 200;
bool lstart = true;

double mass_of(const double* p) {
  return std::sqrt(std::abs(p[3] * p[3] - p[0] * p[0] - p[1] * p[1] - p[2] * p[2]));
}
} // namespace

void dt_cromsc_reset() { lstart = true; }

void dt_cromsc(const double* pin, const double* r, double* pout, int incl) {
  for (int k = 0; k < 4; ++k) pout[k] = pin[k];
  dtrejc.ircron(1) += 1;
  if (lstart) {
    if (dtqvza.lpri > 4)
      rt::write(dtqvza.lout,
                "(/,1X,'CROMSC:  multiple scattering of chain ends',' treated',/,10X,"
                "'with parameter CRONCO = ',F5.2)",
                dtchai.cronco);
    lstart = false;
  }
  const double rnuc = incl == 1 ? dtglcp.rproj : dtglcp.rtarg;
  double pz = 0.0, pe = 0.0;
  dt_ltnuc(pin[2], pin[3], pz, pe, -(incl + 1));
  const double ptot = std::sqrt(pin[0] * pin[0] + pin[1] * pin[1] + pz * pz);
  if (ptot <= kPmin) {
    dtrejc.ircron(2) += 1;
    return;
  }
  const double n[3] = {pin[0] / ptot, pin[1] / ptot, pz / ptot};
  const double s = r[0] * r[0] + r[1] * r[1] + r[2] * r[2] - rnuc * rnuc;
  if (s >= -0.001) return; // not inside the nucleus
  const double a = r[0] * n[0] + r[1] * n[1] + r[2] * n[2];
  const double t = a * a - s;
  if (t < 0.0) {
    dtrejc.ircron(3) += 1;
    return;
  }
  const double d = std::sqrt(t) - a;
  double theta0 = std::min(dtchai.cronco * std::sqrt(std::abs(d)) / ptot, kThetaMax0);
  // Polar angles of the direction, for the rotation of the scattered direction.
  const double sde = std::sqrt(n[0] * n[0] + n[1] * n[1]), cde = n[2];
  const double cfe = sde > 0.0 ? n[0] / sde : 1.0, sfe = sde > 0.0 ? n[1] / sde : 0.0;
  double trial[4] = {0, 0, 0, 0};
  for (int fail = 1; fail <= kTrials; ++fail) {
    double g = 0.0, g2 = 0.0;
    dt_rannor(g, g2);
    const double theta = std::abs(g * theta0);
    if (theta > kThetaCut) {
      dtrejc.ircron(2) += 1;
      return;
    }
    double sphi = 0.0, cphi = 0.0;
    dt_dsfecf(sphi, cphi);
    const double st = std::sin(theta), ct = std::cos(theta);
    double nx = 0.0, ny = 0.0, nz = 0.0;
    dt_mytran(1, st * cphi, st * sphi, ct, cde, sde, cfe, sfe, nx, ny, nz);
    trial[0] = nx * ptot;
    trial[1] = ny * ptot;
    dt_ltnuc(nz * ptot, pe, trial[2], trial[3], incl + 1);
    if (pin[3] > 0.0 && std::abs(pin[3] - trial[3]) / pin[3] <= kDeMax) {
      for (int k = 0; k < 4; ++k) pout[k] = trial[k];
      return;
    }
    theta0 *= 0.5;
  }
  if (dtqvza.lpri > 4)
    rt::write(dtqvza.lout,
              "(1X,'CROMSC: inconsistent scattering angle ',E12.4,/,1X,'        PIN :',4E12.4,/,"
              "1X,'       POUT:',4E12.4)",
              theta0, pin[0], pin[1], pin[2], pin[3], trial[0], trial[1], trial[2], trial[3]);
  dtrejc.ircron(2) += 1;
}

void dt_cronin(int incl) {
  auto& ev = dtevt1;
  double dev[4] = {0, 0, 0, 0};
  const int first = dtevt2.npoint(2);
  for (int i = first; i <= ev.nhkk; ++i) {
    if (i < 1 || ev.isthkk(i) >= 0) continue;
    double r[3];
    r[0] = ev.vhkk(1, i) * kMmToFm;
    if (incl == 2) r[0] -= dtglcp.bimpac;
    r[1] = ev.vhkk(2, i) * kMmToFm;
    // The longitudinal position is that of the nucleon of the nucleus being crossed; the
    // neighbouring entry is the other end of the same chain.
    int nuc = ev.jmohkk(1, i);
    if (incl == 1 && nuc > 0 && ev.isthkk(nuc) == 10 && i > 1)
      nuc = ev.jmohkk(1, i - 1);
    else if (incl == 2 && nuc > 0 && ev.isthkk(nuc) == 9 && i < ev.nhkk)
      nuc = ev.jmohkk(1, i + 1);
    r[2] = nuc > 0 ? ev.vhkk(3, nuc) * kMmToFm : 0.0;
    double pin[4], pout[4];
    for (int k = 0; k < 4; ++k) pin[k] = ev.phkk(k + 1, i);
    dt_cromsc(pin, r, pout, incl);
    for (int k = 0; k < 4; ++k) {
      dev[k] += pout[k] - pin[k];
      ev.phkk(k + 1, i) = pout[k];
    }
    ev.phkk(5, i) = mass_of(pout);
  }
  double etot = 0.0;
  for (int i = first; i <= ev.nhkk; ++i)
    if (i >= 1 && (ev.isthkk(i) == -21 || ev.isthkk(i) == -22)) etot += ev.phkk(4, i);
  if (etot <= 0.0) return; // no valence chain end: nothing absorbs the change
  for (int i = first; i <= ev.nhkk; ++i) {
    if (i < 1 || (ev.isthkk(i) != -21 && ev.isthkk(i) != -22)) continue;
    const double w = ev.phkk(4, i) / etot;
    double p[4];
    for (int k = 0; k < 4; ++k) {
      ev.phkk(k + 1, i) -= dev[k] * w;
      p[k] = ev.phkk(k + 1, i);
    }
    ev.phkk(5, i) = mass_of(p);
  }
}

} // namespace voran
