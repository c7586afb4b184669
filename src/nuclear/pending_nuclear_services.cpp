// Minimal version of the mass formulas, pairing and shell corrections, level estimates,
// barrier factors, Fermi break-up set-up and evaporation set-up that the nuclear-model
// initialisation, the thresholds and the level density call.  They stand in for the nuclear
// de-excitation services until those are provided, with their final interfaces
// (nuclear/deexcitation_services.hpp); only what the callers need to run is here: a
// liquid-drop mass excess for the three mass formulas, a smooth pairing term, no shell
// correction, a fixed first-level estimate, and set-up calls that do nothing beyond the
// switches they own.
#include <cmath>

#include "nuclear/deexcitation_services.hpp"
#include "records/evaprd.hpp"
#include "records/frbkcm.hpp"

namespace voran {

namespace {

bool enrg_first = true;

// Atomic mass excess (MeV) of a liquid drop with Z protons in A nucleons.
double liquid_drop_excess(double a, double z) {
  if (a < 1.0) return 0.0;
  constexpr double hydrogen = 7.28897, neutron = 8.07132; // atomic mass excesses, MeV
  const double a13 = std::cbrt(a);
  const double i = (a - 2.0 * z) / a;
  const double binding = 15.56 * a - 17.23 * a13 * a13 - 0.697 * z * z / a13 - 23.285 * a * i * i;
  return z * hydrogen + (a - z) * neutron - binding;
}

} // namespace

double enrg(double a, double z) {
  if (enrg_first) {
    enrg_first = false;
    return -1e30;
  }
  return liquid_drop_excess(a, z);
}

void enrg_reset() { enrg_first = true; }

double enrgnw(double a, double z) { return liquid_drop_excess(a, z); }

double enrgms(double a, double z) { return liquid_drop_excess(a, z); }

void eexlvl(int ja, int /*jz*/, double& eex1st, double& eex2nd, double& eexcon) {
  // A few MeV, falling with the mass number.
  const double e = ja > 0 ? 0.03 / std::sqrt(static_cast<double>(ja)) : 0.03;
  eex1st = e;
  eex2nd = 2 * e;
  eexcon = 3 * e;
}

double pairng(int jz, int jn, int /*mode*/) {
  if (jz <= 0 || jn <= 0) return 0.0;
  const double even = (jz % 2 == 0 ? 0.5 : 0.0) + (jn % 2 == 0 ? 0.5 : 0.0);
  return 12.0 / std::sqrt(static_cast<double>(jz + jn)) * even;
}

double pai4fs(int /*jz*/, int /*jn*/, double delpai) { return 1.25 * delpai; }

double shlltr(int /*jz*/, int /*jn*/, double /*pairus*/, int /*mode*/, bool& lmssdr) {
  lmssdr = false;
  return 0.0;
}

double bpdost(int i, double z) {
  constexpr double kp[7] = {0.36, 0.51, 0.60, 0.66, 0.68, 0.69, 0.69};
  constexpr double ka[7] = {0.77, 0.81, 0.85, 0.89, 0.93, 0.97, 1.00};
  const double* t = i == 1 ? kp : ka;
  if (z <= 10.0) return t[0];
  if (z >= 70.0) return t[6];
  const int j = static_cast<int>(z / 10.0) - 1;
  const double f = (z - 10.0 * (j + 1)) / 10.0;
  return t[j] + f * (t[j + 1] - t[j]);
}

void frbkin(bool lnchlp, bool /*lprint*/) {
  frbkcm.lncmss = lnchlp;
  frbkcm.ifbchn = -1;
  frbkcm.ifbfrb = -1;
  frbkcm.amufbk = lnchlp ? 931.238906936212 : 931.49432;
}

void evprtn(int& iares, int& izres, double& /*amresd*/, double& /*uexres*/, double& /*ekstar*/,
            double& /*prstar*/, double& /*pxstar*/, double& /*pystar*/, double& /*pzstar*/,
            double& /*anstar*/, double& /*axstar*/, double& /*aystar*/, double& /*azstar*/,
            int& /*istres*/, int& /*ismres*/, const int& /*ihyres*/, const int* /*khyres*/,
            const double* /*bhyres*/, int /*jfiss*/, int /*iacmp0*/, int /*izcmp0*/, int /*kproj0*/,
            int /*npemi0*/, int /*lproj0*/) {
  // The set-up call fixes the mass unit of the channel table.
  if (iares == -1 && izres == -1) evaprd.amumev = frbkcm.lncmss ? 931.238906936212 : 931.49432;
}

} // namespace voran
