#include "nuclear/nucleon_shell_tables.hpp"

#include <cmath>

#include "nuclear/nucleon_potential.hpp"
#include "numerics/flabrt.hpp"
#include "records/currpt.hpp"
#include "records/incpot.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucpot.hpp"
#include "records/nucsft.hpp"
#include "records/part.hpp"

namespace voran {

namespace {

constexpr double kTiny = 5e-16;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kFourPiThird = 4.1887902047863905;
constexpr double kPlahlp = 0.009734491461416202; // (hbar c / 2)^2, GeV^2 fm^2
constexpr int kMaxShells = 49;                   // vptbpr(0:50) holds shell mcsfbn + 1

inline double positive_part(double x) { return x > 0.0 ? x : 0.0; }

// The shell tables of one nucleus, addressed as the pool lays them out.
struct Shells {
  int mv, ns;
  const double *vco, *vpo, *vpe, *rho, *rad;
  double vcosft(int i) const { return vco[i - 1]; }
  double vposft(int i, int k) const { return vpo[(i - 1) + (k - 1) * mv]; }
  double vpesft(int i, int k) const { return vpe[(i - 1) + (k - 1) * mv]; }
  double rhosft(int i, int j, int k) const { return rho[(i - 1) + mv * ((j - 1) + ns * (k - 1))]; }
  double radsft(int i) const { return rad[i]; }
};

// Running state of the density folding over the shells of one call.
struct Folding {
  bool lrhfl2;   // fold with the projectile's wavelength and size
  bool lsgrfl;   // fold with its cross section
  double sgrfle; // running cross section, fm^2
  double radpsq; // projectile radius squared
  const double* sgrhfl;

  bool on() const { return lrhfl2 || lsgrfl; }

  // Effective densities of shell i for a local momentum squared pprhlp.
  void shell(const Shells& t, int i, double pprhlp) {
    double rmshlp;
    if (lrhfl2) {
      double r2 = kPlahlp / pprhlp + radpsq;
      if (sgrfle > kTiny) r2 += sgrfle / kTwoPi;
      rmshlp = std::sqrt(r2);
    } else if (lsgrfl) {
      rmshlp = std::sqrt(sgrfle / kTwoPi);
    } else {
      nucpot.rhoeff(i, 1) = t.rhosft(i, 1, 1);
      nucpot.rhoeff(i, 2) = t.rhosft(i, 1, 2);
      return;
    }
    const auto& folrms = nucpot.folrms;
    int j0, j1;
    double w;
    if (rmshlp <= folrms(2)) {
      j0 = 1, j1 = 2;
      w = (folrms(2) - rmshlp) / folrms(2);
    } else if (rmshlp <= folrms(3)) {
      j0 = 2, j1 = 3;
      w = (folrms(3) - rmshlp) / (folrms(3) - folrms(2));
    } else {
      j0 = 3, j1 = 4;
      if (!(rmshlp <= folrms(4))) rmshlp = folrms(4);
      w = (folrms(4) - rmshlp) / (folrms(4) - folrms(3));
      if (w < -1.0 / 3.0) w = -1.0 / 3.0;
    }
    nucpot.rmseff(i) = rmshlp;
    for (int m = 1; m <= 2; ++m)
      nucpot.rhoeff(i, m) = w * t.rhosft(i, j0, m) + (1.0 - w) * t.rhosft(i, j1, m);
    // Where both densities are sizeable the cross section follows the local composition.
    const double rp = nucpot.rhoeff(i, 1), rn = nucpot.rhoeff(i, 2);
    if (lsgrfl && (rp < rn ? rp : rn) > 0.001)
      sgrfle = (rp * sgrhfl[0] + sgrhfl[1] * rn) / (rn + rp);
  }
};

// Local momentum squared of the projectile in a shell where its potential is v; pprhlp gets the
// value the folding uses (a tiny one where the projectile has no local momentum).
void local_momentum(int i, double v, double twoamp, double& pprhlp) {
  const double ekeeff = nucge2.ekecon - v;
  if (ekeeff > 0.0) {
    nucpot.ppreff(i) = (twoamp + ekeeff) * ekeeff;
    pprhlp = nucpot.ppreff(i);
  } else {
    nucpot.ppreff(i) = -1.0;
    pprhlp = kTiny;
  }
}

// Largest potential outside the nuclear density so far (the Coulomb barrier for protons).
inline void barrier_candidate(int s, int i) {
  if (nucpot.vptbpr(i) > nucsft.vcoumx(s)) {
    nucsft.vcoumx(s) = nucpot.vptbpr(i);
    nucsft.ivcomx(s) = i;
  }
}

} // namespace

void nucvpi(int mrsfbn, int mvsfbn, int mcsfbn, int nsfrht, const double* vcosft,
            const double* vposft, const double* vpesft, const double* rhosft, const double* radsft,
            const double* sgrhfl) {
  if (mrsfbn < 1 || mrsfbn > mvsfbn || mvsfbn > mcsfbn || mcsfbn > kMaxShells || nsfrht < 1)
    flabrt("NUCVPI", "SHELL COUNTS OUTSIDE THE VPTBPR TABLE");
  const int s = currpt.iptcur;
  const Shells t{mvsfbn, nsfrht, vcosft, vposft, vpesft, rhosft, radsft};
  const int kprin = nucge3.kprin;
  const double twoamp = 2.0 * part.am(kprin);
  const double radpro = nucge2.radpro;

  // Central cross section; folding by the cross section when it is sizeable.
  const double rc1 = t.rhosft(1, 1, 1), rc2 = t.rhosft(1, 1, 2);
  const double sgr0 = rc2 + rc1 != 0.0 ? (rc1 * sgrhfl[0] + sgrhfl[1] * rc2) / (rc2 + rc1) : 0.0;
  Folding fold{incpot.lrhfl2(s), sgr0 > 1e-4, sgr0, radpro * radpro, sgrhfl};
  if (fold.on() && nsfrht < 4) flabrt("NUCVPI", "FOLDED VERSIONS MISSING IN THE RHOSFT TABLE");

  const int k = kprin == 1 ? 1 : kprin == 8 ? 2 : 0;
  if (k != 0) {
    const bool proton = k == 1;
    // Projectile energy above the Fermi level with the binding corrections.
    nucsft.ivcomx(s) = mcsfbn;
    nucsft.vcoumx(s) = 0.0;
    const double bnvpsf = nucsft.bnvpsf(k, s);
    nucpot.bnddff = bnvpsf - nucge3.bndpot;
    nucpot.bndfco = bnvpsf - nucge3.bndnuc;
    nucpot.ekcopo = nucge2.ekecon - nucpot.bndfco;
    const double e = nucpot.ekcopo + bnvpsf;
    const double etmrad = nucpot.etmrad(k, s);
    const double rtmhlp = etmrad < kTiny && e <= 0.0 ? 0.0 : e * e / (etmrad * etmrad + e * e);
    double pprhlp;

    // Interior shells.
    for (int i = 1; i <= mrsfbn; ++i) {
      const double vcoloc = proton ? t.vcosft(i) : 0.0;
      const double ekfloc = -t.vposft(i, k) - bnvpsf - vcoloc;
      const double fekcop = fednuc(k, e, positive_part(ekfloc), vcoloc);
      const double rtmact = 1.0 - rtmhlp + rtmhlp * t.vpesft(i, k);
      double v = fekcop * t.vposft(i, k) * rtmact + nucpot.bnddff;
      if (proton) v += t.vcosft(i);
      nucpot.vptbpr(i) = v;
      local_momentum(i, v, twoamp, pprhlp);
      fold.shell(t, i, pprhlp);
    }

    // The nuclear edge: one energy dependence for every tail shell.
    const double vpedge = nucpot.vpedge(k, s);
    nucpot.vprnuc = vpedge;
    const double vcoedg = proton ? nucsft.v0ccou(s) : 0.0;
    const double fekcop = fednuc(k, e, positive_part(-vpedge - bnvpsf - vcoedg), vcoedg);
    incpot.mesfbn = mvsfbn;

    // Tail shells: the edge potential scaled with the tabulated profile.
    for (int i = mrsfbn + 1; i <= mvsfbn; ++i) {
      const double rtmact = 1.0 - rtmhlp + rtmhlp * t.vpesft(i, k);
      const double fbndra = vpedge != 0.0 ? rtmact * t.vposft(i, k) / vpedge : 0.0;
      double v = (nucpot.vprnuc * fekcop + nucpot.bnddff) * fbndra;
      if (proton) v += t.vcosft(i);
      nucpot.vptbpr(i) = v;
      local_momentum(i, v, twoamp, pprhlp);
      fold.shell(t, i, pprhlp);
      if (fold.on()) {
        // The nuclear potential ends where the folded density vanishes.
        if (nucpot.rhoeff(i, 1) + nucpot.rhoeff(i, 2) < kTiny) {
          if (incpot.mesfbn == mvsfbn) incpot.mesfbn = i - 1;
          barrier_candidate(s, i);
        }
      } else if (proton) {
        barrier_candidate(s, i);
      }
    }

    // End of the table; outside it the Coulomb potential alone (protons) or nothing.
    if (fold.on()) {
      const int me = incpot.mesfbn;
      nucpot.vprnuc = nucpot.vptbpr(me) - (proton ? t.vcosft(me) : 0.0);
      nucpot.radeff = t.radsft(me);
    } else {
      incpot.mesfbn = mrsfbn;
      nucpot.vprnuc = vpedge * fekcop * (1.0 - rtmhlp + rtmhlp * nucpot.tmedge(k, s));
      nucpot.radeff = nucgeo.radtot(s);
    }
    for (int i = incpot.mesfbn + 1; i <= mcsfbn; ++i) {
      if (proton) {
        nucpot.vptbpr(i) = t.vcosft(i);
        barrier_candidate(s, i);
      } else {
        nucpot.vptbpr(i) = 0.0;
      }
    }
  }

  // Folded densities renormalised to the charge and neutron number of the nucleus.
  if (fold.on()) {
    double checkz = 0.0, checkn = 0.0;
    for (int i = 1; i <= mvsfbn; ++i) {
      const double r1 = t.radsft(i), r0 = t.radsft(i - 1);
      const double vol = kFourPiThird * (r1 * r1 * r1 - r0 * r0 * r0);
      checkz += nucpot.rhoeff(i, 1) * vol;
      checkn += nucpot.rhoeff(i, 2) * vol;
    }
    const double zz = currpt.zzcur, nn = currpt.abcur - currpt.zzcur;
    if (std::fabs(checkz - zz) + std::fabs(checkn - nn) > 1e-10 &&
        currpt.ibcur + currpt.ichcur > 0) {
      // A kind without any density has nothing to scale.
      const double fz = checkz != 0.0 ? zz / checkz : 1.0;
      const double fn = checkn != 0.0 ? nn / checkn : 1.0;
      for (int i = 1; i <= mvsfbn; ++i) {
        nucpot.rhoeff(i, 1) *= fz;
        nucpot.rhoeff(i, 2) *= fn;
      }
    }
  }
  nucpot.vptbpr(0) = nucpot.vptbpr(1);
  nucpot.vptbpr(mcsfbn + 1) = 0.0;
}

} // namespace voran
