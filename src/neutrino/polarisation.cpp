#include "neutrino/polarisation.hpp"

#include "neutrino/qe_xsec.hpp"
#include "records/nikncm.hpp"

namespace voran {

namespace {

// Polarisation from the five weights w(1..5), the energy transfer u and Q^2.
void polarisation(double qsquar, const double* w, double u, const double* vectrp,
                  const double* vectrk, double* polarx, double& pmodul) {
  const Nikncm& k = nikncm;
  const double m = k.amtnik, ml = k.amlnik, e = k.eneink;
  const double sn = k.isnikn;
  const double q2 = ml * ml + qsquar;
  const double r = (ml / m) * (ml / m);
  const double d = q2 * w[0] + (2 * e * (e - u) - q2 / 2) * w[1] +
                   sn / (2 * m * m) * (2 * m * e * qsquar - u * m * q2) * w[2] +
                   (q2 * w[3] - 2 * m * e * w[4]) * r / 2;
  const double ak = 2 * w[0] - w[1] + e * sn * w[2] / m + (e - u) * w[4] / m - r * w[3];
  const double ap = 2 * e / m * w[1] - q2 / (2 * m * m) * (w[4] - sn * w[2]);
  pmodul = 0;
  for (int i = 0; i < 3; ++i) {
    polarx[i] = (ml != 0 && d != 0) ? -ml * sn * (vectrk[i] * ak + vectrp[i] * ap) / d : 0.0;
    pmodul += polarx[i] * polarx[i];
  }
}

} // namespace

void qeccpl(double qsquar, const double* vectrp, const double* vectrk, double* polarx,
            double& pmodul) {
  constexpr double xi = 4.705890136;
  const double m = nikncm.amtnik;
  const double fa = fmfcta(qsquar), gd = fmfcte(qsquar), f4 = fmfct4(qsquar);
  const double fp = fmfctp(qsquar);
  const double t = qsquar / (m * m);
  const double w2 = fa * fa + f4 * gd * gd + f4 * gd * gd * 5.536350493025524 * t;
  const double w[5] = {
      fa * fa / f4 + 0.25 * 22.145401972102096 * gd * gd * t, w2, 2 * fa * xi * gd,
      -2 * fa * fa * fp * m * m * (1 - fp * qsquar / 2) - 5.286350493025524 * f4 * gd * gd, w2};
  polarisation(qsquar, w, qsquar / (2 * m), vectrp, vectrk, polarx, pmodul);
}

void dsccpl(double qsquar, double wsquar, const double* vectrp, const double* vectrk,
            double* polarx, double& pmodul) {
  const double m = nikncm.amtnik;
  const double wp2 = wsquar + qsquar;
  const double u = (wp2 - m * m) / (2 * m);
  if (!(u > 0)) { // no energy transfer: no weights
    polarx[0] = polarx[1] = polarx[2] = pmodul = 0;
    return;
  }
  const double x = qsquar / (wp2 - m * m);
  const double w[5] = {m / u, 2 * x * m / u, -2 * m / u, 0, 2 * m / u};
  polarisation(qsquar, w, u, vectrp, vectrk, polarx, pmodul);
}

} // namespace voran
