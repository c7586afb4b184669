// Electromagnetic interactions of muons and charged hadrons, photonuclear events and
// electromagnetic dissociation, as the transport loop calls them.
#include "photonuclear/em_interactions.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "photonuclear/photonuclear_xsec.hpp"
#include "records/blnkcm.hpp"
#include "records/cmelds.hpp"
#include "records/genstk.hpp"
#include "records/isotop.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "runtime/intrinsics.hpp"

namespace voran {
namespace {

// The projectile goes on unchanged as the only product; the nucleus takes no momentum.
void projectile_unchanged(int ij, double ekin, double pla, double txx, double tyy, double tzz,
                          double txxpol, double tyypol, double tzzpol, double wee) {
  Genstk& g = genstk;
  g.kpart(1) = ij;
  g.tki(1) = ekin;
  g.plr(1) = pla;
  g.cxr(1) = txx;
  g.cyr(1) = tyy;
  g.czr(1) = tzz;
  g.cxrpol(1) = txxpol;
  g.cyrpol(1) = tyypol;
  g.czrpol(1) = tzzpol;
  g.wei(1) = wee;
  g.agesec(1) = 0.0;
  g.infext(1) = 0;
  g.np0 = 0;
  g.np = 1;
  g.tv = 0.0;
  resnuc.pxres = resnuc.pyres = resnuc.pzres = resnuc.ptres = 0.0;
  resnuc.ichbln = 0;
}

} // namespace

// Minimal version: no pair is produced, the projectile goes on unchanged; replaced by the
// subsystem of electromagnetic interactions of muons and hadrons.
void hvpair(int ij, double ekin, double pla, double txx, double tyy, double tzz, double txxpol,
            double tyypol, double tzzpol, double wee, int /*mmat*/, double /*sigpai*/) {
  projectile_unchanged(ij, ekin, pla, txx, tyy, tzz, txxpol, tyypol, tzzpol, wee);
}

// Minimal version: no photon is radiated, the projectile goes on unchanged; replaced by the
// subsystem of electromagnetic interactions of muons and hadrons.
void hvbrem(int ij, double ekin, double pla, double txx, double tyy, double tzz, double txxpol,
            double tyypol, double tzzpol, double wee, int /*mmat*/, int /*imat*/) {
  projectile_unchanged(ij, ekin, pla, txx, tyy, tzz, txxpol, tyypol, tzzpol, wee);
}

} // namespace voran
