// Hadron-nucleus cross sections of a material.
//
// Minimal version: every hadron and ion sees an energy-independent inelastic cross section
// with the interaction length lambda_I = 35 g/cm2 x A^(1/3) of the target nucleus and an
// elastic cross section of a quarter of it; leptons, photons, optical photons and the
// geometry-scanning ray do not interact. The hadronic cross-section subsystem's own tables
// replace it.
//
// The macroscopic values (sgt...) are per cm at the material's nominal density: the transport
// multiplies them by the region's density factor sfrhot. A compound adds the contributions of
// its elements at their partial densities.
#include "hadronic/hadronic_xsec.hpp"

#include <algorithm>
#include <cmath>

#include "dedx/delta_rays.hpp"
#include "records/dpdxcm.hpp"
#include "records/genstk.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "run/random.hpp"

namespace voran {
namespace {

constexpr double kLambdaUnit = 35.0;   // inelastic length of a nucleus of A = 1 (g/cm2)
constexpr double kElasticShare = 0.25; // elastic cross section over the inelastic one
constexpr double kAvogadro = 6.0221367e23;
constexpr double kMbPerCm2 = 1e27;
constexpr double kClight = 2.99792458e10; // cm/s
// Momentum reduction over which a charged particle's decay part is bounded (large0).
constexpr double kMomentumDrop = 1.2909944487358056;
constexpr double kNoLength = 1e30;
constexpr double kStable = 1e17; // mean lives from here on count as stable

// The particle code takes part in hadron-nucleus interactions: hadrons, light ions and the
// generic heavy ion.
bool interacts(int ij) {
  if (ij == -2) return true;
  if (ij < -6 || ij > 64) return false;
  return paprop.lhadro(ij);
}

// Inelastic interaction length (g/cm2) of an element material, 0 when it has no nucleus.
double element_length(int m) {
  const double a = qvzmat.amss(m);
  return a > 0 ? kLambdaUnit * std::cbrt(a) : 0.0;
}

// Inelastic macroscopic cross section (1/cm) of material m at its nominal density.
double inelastic_per_cm(int m) {
  if (m <= 2) return 0.0; // black hole and vacuum
  if (qvzmat.icomp(m) >= 1) {
    const int first = qvzmat.icomp(m);
    const int last = first + qvzcmp.icompl(m) - 1;
    double sum = 0.0;
    for (int j = first; j <= last; ++j) {
      const double length = element_length(qvzcmp.matnum(j));
      if (length > 0) sum += qvzcmp.contnt(j) / length;
    }
    return sum;
  }
  const double length = element_length(m);
  return length > 0 ? qvzmat.rho(m) / length : 0.0;
}

// Decay part of the total (1/cm, to be multiplied by sfrhot): one over the decay length at
// momentum pla, divided by sfrhot so that the product with sfrhot is the true decay rate.
double decay_part(int ij, double pla, double sfrhot, bool large0) {
  if (ij < 8 || ij > 64) return 0.0; // codes below 8 never decay
  const double tau = paprop.tmnlf(ij);
  const double am = paprop.am(ij);
  if (!(tau > 0 && tau < kStable) || !(am > 0)) return 0.0;
  const double p = (large0 && paprop.ichrge(ij) != 0) ? pla / kMomentumDrop : pla;
  const double length = kClight * tau * p / am * sfrhot;
  return length > 1e-30 ? 1.0 / length : kNoLength;
}

} // namespace

// Minimal version: lambda_I = 35 A^(1/3) g/cm2 for hadrons and ions; replaced by the hadronic
// cross-section subsystem.
void siginm(int it, int mmat, double /*ekin*/, double /*poo*/, double& sine, double& ainl) {
  sine = 0.0;
  ainl = kNoLength;
  if (!interacts(it) || mmat <= 2) return;
  const double a = qvzmat.amss(mmat);
  double length = 0.0;
  if (qvzmat.icomp(mmat) >= 1) {
    const double sigma = inelastic_per_cm(mmat);
    if (sigma > 0 && qvzmat.rho(mmat) > 0) length = qvzmat.rho(mmat) / sigma;
  } else {
    length = element_length(mmat);
  }
  if (!(length > 0) || !(a > 0)) return;
  ainl = length;
  sine = a / (kAvogadro * length) * kMbPerCm2;
}

// Minimal version: a quarter of the inelastic cross section of siginm; replaced by the hadronic
// cross-section subsystem.
void sigelm(int kproj, int mmat, double ekin, double poo, double& sel, double& zl) {
  double sine = 0.0, ainl = kNoLength;
  siginm(kproj, mmat, ekin, poo, sine, ainl);
  sel = kElasticShare * sine;
  zl = sine > 0 ? ainl / kElasticShare : kNoLength;
}

// Minimal version: inelastic + elastic + decay parts of the constant model, and the delta-ray
// production of the material; replaced by the hadronic cross-section subsystem.
double sgttot(int ij, double pla, double eke, double elke, int mmat, double sfrhio, double sfrhot,
              bool large0, bool lenold) {
  // Delta rays scale with the ionisation density factor of the region. A long step may slow the
  // particle down: the larger of the values at the momentum and at the momentum divided by
  // sqrt(5/3), times 1.15, bounds the cross section over the step.
  double delta = 0;
  if (dpdxcm.ldelta(mmat) && sfrhot > 0 && pla > 0) {
    delta = deltas(ij, eke, pla, mmat);
    if (large0) {
      const double am = paprop.am(ij), p2 = pla / std::sqrt(5.0 / 3.0);
      const double e2 = p2 * p2 / (std::sqrt(p2 * p2 + am * am) + am);
      delta = 1.15 * std::max(delta, deltas(ij, e2, p2, mmat));
    }
    delta *= sfrhio / sfrhot;
  }
  return sgtinl(ij, eke, elke, mmat, lenold) + sgtels(ij, eke, elke, mmat, lenold) +
         decay_part(ij, pla, sfrhot, large0) + delta;
}

// Minimal version: rho / lambda_I summed over the elements; replaced by the hadronic
// cross-section subsystem.
double sgtinl(int ij, double /*eke*/, double /*elke*/, int mmat, bool /*lenold*/) {
  return interacts(ij) ? inelastic_per_cm(mmat) : 0.0;
}

// Minimal version: a quarter of sgtinl; replaced by the hadronic cross-section subsystem.
double sgtels(int ij, double eke, double elke, int mmat, bool lenold) {
  return kElasticShare * sgtinl(ij, eke, elke, mmat, lenold);
}

// Minimal version: no bremsstrahlung of hadrons and muons; replaced by the subsystem of their
// electromagnetic interactions.
double sgtbre(int /*ij*/, double /*eke*/, double /*elke*/, int /*mmat*/, bool /*lenold*/) {
  return 0.0;
}

// Minimal version: no pair production by hadrons and muons; replaced by the subsystem of their
// electromagnetic interactions.
double sgtpai(int /*ij*/, double /*eke*/, double /*elke*/, int /*mmat*/, bool /*lenold*/) {
  return 0.0;
}

// Minimal version: the projectile keeps its energy and takes an isotropic direction, with no
// recoiling nucleus; replaced by the hadronic cross-section subsystem's elastic model.
void nucrel(int ip, double pproj, double ekproj, double /*cx*/, double /*cy*/, double /*cz*/,
            double /*cxpol*/, double /*cypol*/, double /*czpol*/, int /*mimat*/, double wee) {
  Genstk& g = genstk;
  double u = 0, v = 0, w = 0;
  raco(u, v, w);
  g.kpart(1) = ip;
  g.tki(1) = ekproj;
  g.plr(1) = pproj;
  g.cxr(1) = u;
  g.cyr(1) = v;
  g.czr(1) = w;
  g.cxrpol(1) = -2.0;
  g.cyrpol(1) = 0.0;
  g.czrpol(1) = 0.0;
  g.wei(1) = wee;
  g.agesec(1) = 0.0;
  g.infext(1) = 0;
  g.np0 = 0;
  g.np = 1;
  g.tv = 0.0;
  g.tvrecl = 0.0;
  resnuc.ibres = 0;
  resnuc.icres = 0;
  resnuc.ekres = 0.0;
  resnuc.pxres = resnuc.pyres = resnuc.pzres = resnuc.ptres = 0.0;
}

} // namespace voran
