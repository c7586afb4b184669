// Ionisation energy loss, delta rays, ranges, effective charges, non-ionising energy loss and
// multiple scattering of charged hadrons, muons and ions.
//
// Minimal versions throughout: the stopping power is a constant 2 MeV per g/cm2 times the
// material density and the square of the charge, without fluctuations, delta rays, non-ionising
// shares or scattering.
#include "dedx/energy_loss.hpp"

#include <cmath>
#include <cstdlib>

#include "records/paprop.hpp"
#include "records/qvzmat.hpp"

namespace voran {

namespace {

// Stopping power of a unit charge per g/cm2, GeV.
constexpr double kUnitLoss = 0.002;

// Stopping power of a unit charge in material mmat, GeV/cm (0 in vacuum).
double unit_loss(int mmat) { return kUnitLoss * qvzmat.rho(mmat); }

} // namespace

double dedx(int ij, [[maybe_unused]] double p, int mmat, [[maybe_unused]] bool luniel,
            [[maybe_unused]] bool lrniel, [[maybe_unused]] bool lredpa, double& dedxnl,
            double& dedxnr, double& dedxdp) {
  // Minimal version: S = 0.002 GeV per g/cm2 x density x charge squared, at every momentum.
  dedxnl = 0.0;
  dedxnr = 0.0;
  dedxdp = 0.0;
  const double z = paprop.ichrge(ij);
  return unit_loss(mmat) * z * z;
}

void enion(int ij, double zeff, double& pla, double eke, double& step, int imat, double& deke,
           double& deniel, double& denire, double& derdpa) {
  // Minimal version: the mean loss S x step with S = unit loss x zeff^2; a particle that would
  // lose more than it has stops where its energy runs out.
  deniel = 0.0;
  denire = 0.0;
  derdpa = 0.0;
  const double s = unit_loss(imat) * zeff * zeff;
  if (s <= 0.0) {
    deke = 0.0;
    return;
  }
  deke = s * step;
  if (deke >= eke) {
    deke = eke;
    step = eke / s;
    pla = 0.0;
    return;
  }
  const double t = eke - deke;
  pla = std::sqrt(t * (t + 2.0 * paprop.am(ij)));
}

double deltas([[maybe_unused]] int ij, [[maybe_unused]] double eke, [[maybe_unused]] double pla,
              [[maybe_unused]] int imat) {
  // Minimal version: no explicit delta-ray production.
  return 0.0;
}

void deltar([[maybe_unused]] int ij, [[maybe_unused]] double eke, [[maybe_unused]] double pla,
            [[maybe_unused]] double txx, [[maybe_unused]] double tyy, [[maybe_unused]] double tzz,
            [[maybe_unused]] double txxpol, [[maybe_unused]] double tyypol,
            [[maybe_unused]] double tzzpol, [[maybe_unused]] double wee, [[maybe_unused]] int imat,
            bool& lrejec) {
  // Minimal version: every delta-ray event is rejected.
  lrejec = true;
}

void mulhad(int iarg, [[maybe_unused]] double eusplc, [[maybe_unused]] int medium,
            [[maybe_unused]] int ipartj, [[maybe_unused]] double& uu, [[maybe_unused]] double& vv,
            [[maybe_unused]] double& ww, [[maybe_unused]] double zpffct, double& ttstep,
            double& pstep, double& sstep, [[maybe_unused]] double rhof,
            [[maybe_unused]] double dedx, bool& lmscat, bool& llda, bool& lagain, bool& lstnew,
            [[maybe_unused]] bool lemagn) {
  // Minimal version: no multiple scattering; the path is the true step along the unchanged
  // direction.
  if (iarg != 1) return;
  pstep = ttstep;
  sstep = 1.0;
  lmscat = false;
  llda = false;
  lagain = false;
  lstnew = false;
}

void splgnl([[maybe_unused]] double ttstep, [[maybe_unused]] double pstep,
            [[maybe_unused]] double sstep, [[maybe_unused]] double& txx,
            [[maybe_unused]] double& tyy, [[maybe_unused]] double& tzz) {
  // Minimal version: no path-length correction.
}

} // namespace voran
