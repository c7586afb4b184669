// Shell potential tables of pions, kaons, antikaons, hyperons, antihyperons, antinucleons and
// meson resonances.  All follow one frame: the family's local potential per shell with a
// binding correction, the local momentum, a folding radius from the local wavelength, the
// projectile's size and its cross section, effective densities interpolated between the
// smeared density versions, the barrier outside the effective matter, and the effective
// densities renormalised to the nucleus's protons and neutrons.  The families differ in the
// local potential, its Coulomb argument, the form of the binding correction, the Coulomb
// shells and the reference well.
#include "cascade/shell_potential_tables.hpp"

#include <cmath>
#include <string>

#include "cascade/hadron_potentials.hpp"
#include "nuclear/pion_potential.hpp"
#include "numerics/flabrt.hpp"
#include "records/cmpisg.hpp"
#include "records/currpt.hpp"
#include "records/incpot.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucpot.hpp"
#include "records/nucsft.hpp"
#include "records/part.hpp"
#include "records/qquark.hpp"

namespace voran {

namespace {

constexpr double kTiny = 5e-16;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kFourPiThird = 4.1887902047863905;
constexpr double kPlahlp = 0.009734491461416202; // (hbar c / 2)^2, GeV^2 fm^2
constexpr int kMaxShells = 49;                   // vptbpr(0:50) holds shell mcsfbn + 1

using LocalPotential = double (*)(int, double, double, double, double, double, double);

// How the binding shift bnddff enters a shell's potential V.
enum class Binding {
  whole,         // V (1 + b V / (V^2 + b^2))
  from_edge,     // the same on V less its value at the first Coulomb shell
  coulomb_shape, // b x^2 / (x^2 + b^2), x the unit-charge Coulomb potential less its edge value
  optical_only,  // the same as whole on V less the shell's own Coulomb energy
};

struct Branch {
  LocalPotential pot;
  int kpot;         // first argument of the local potential
  bool coulomb_arg; // the local potential gets the shell's Coulomb potential (else 0)
  Binding binding;
  double vptbzr;   // edge value of from_edge and coulomb_shape; the charge for optical_only
  double qcoulomb; // the Coulomb shells hold qcoulomb x vcosft(i)
  int ipwell;      // reference well set after the tables (0: left as it is)
};

// The shell tables of one nucleus, addressed as the pool lays them out.
struct Shells {
  int mv, ns;
  const double *vco, *rho, *rad, *rlp;
  double vcosft(int i) const { return vco[i - 1]; }
  double rhosft(int i, int j, int k) const { return rho[(i - 1) + mv * ((j - 1) + ns * (k - 1))]; }
  double radsft(int i) const { return rad[i]; }
  double rlpsft(int i, int k) const { return rlp[(i - 1) + mv * (k - 1)]; }
};

inline void barrier_candidate(int s, int i) {
  if (nucpot.vptbpr(i) > nucsft.vcoumx(s)) {
    nucsft.vcoumx(s) = nucpot.vptbpr(i);
    nucsft.ivcomx(s) = i;
  }
}

// The frame; br is null for a projectile the member does not tabulate (only the closing steps
// run).  unsmeared: the local potential always sees density version 1.
void shell_tables(const char* who, int mrsfbn, int mvsfbn, int mcsfbn, int nsfrht,
                  const double* vcosft, const double* rhosft, const double* radsft,
                  const double* rlpsft, const double* sgrhfl, bool unsmeared, const Branch* br) {
  if (mrsfbn < 1 || mrsfbn > mvsfbn || mvsfbn > mcsfbn || mcsfbn > kMaxShells || nsfrht < 1)
    flabrt(who, "SHELL COUNTS OUTSIDE THE VPTBPR TABLE");
  const int s = currpt.iptcur;
  const Shells t{mvsfbn, nsfrht, vcosft, rhosft, radsft, rlpsft};
  auto& np = nucpot;
  auto& ns = nucsft;
  const auto& g2 = nucge2;
  const auto& g3 = nucge3;

  // F1. Set-up.
  const int irp = !unsmeared && incpot.lrhfl3(s) ? nsfrht : 1;
  const double twoamp = 2.0 * part.am(g3.kprin);
  const double radpsq = g2.radpro * g2.radpro;
  np.bnddff = nucgeo.bnenrg(3, s) - g3.bndpot;
  np.bndfco = nucgeo.bnenrg(3, s) - g3.bndnuc;
  np.ekcopo = g2.ekecon - np.bndfco;
  const double ekeloc = np.ekcopo;
  const double bnddff = np.bnddff;
  // Cross section weighted with the central densities (none for a table without matter).
  const double rc1 = t.rhosft(1, 1, 1), rc2 = t.rhosft(1, 1, 2);
  const double sgrflt = rc1 + rc2 != 0 ? (rc1 * sgrhfl[0] + rc2 * sgrhfl[1]) / (rc1 + rc2) : 0.0;
  double sgrfle = sgrflt;
  const bool lsgrfl = sgrflt > 1e-4;
  const bool lbnddf = std::fabs(bnddff) > kTiny;
  const double bnddsq = bnddff * bnddff;
  const bool lrhfl2 = incpot.lrhfl2(s);
  const bool folding = lrhfl2 || lsgrfl;
  const auto& folrms = np.folrms;

  if (br != nullptr) {
    ns.vcoumx(s) = 0;
    ns.ivcomx(s) = mcsfbn;
    for (int i = 1; i <= mvsfbn; ++i) {
      if (i == mrsfbn + 1) {
        // F7, between the inner and the tail shells.
        np.vprnuc = 0;
        incpot.mesfbn = mvsfbn;
      }
      // F3. Potential of the shell.
      const double vc = t.vcosft(i);
      double v = br->pot(br->kpot, ekeloc, t.rhosft(i, irp, 1), t.rhosft(i, irp, 2),
                         br->coulomb_arg ? vc : 0.0, t.rlpsft(i, 1), t.rlpsft(i, 2));
      if (lbnddf) {
        switch (br->binding) {
        case Binding::whole: v *= 1 + bnddff * v / (v * v + bnddsq); break;
        case Binding::from_edge: {
          const double x = v - br->vptbzr;
          v = br->vptbzr + x * (1 + bnddff * x / (x * x + bnddsq));
          break;
        }
        case Binding::coulomb_shape: {
          const double x = vc - br->vptbzr;
          v = x * bnddff * x / (x * x + bnddsq);
          break;
        }
        case Binding::optical_only: {
          const double z = br->vptbzr * vc;
          const double x = v - z;
          v = z + x * (1 + bnddff * x / (x * x + bnddsq));
          break;
        }
        }
      }
      np.vptbpr(i) = v;
      // F4. Local momentum.
      const double tl = g2.ekecon - v + bnddff;
      double p2;
      if (tl > 0) {
        np.ppreff(i) = (twoamp + tl) * tl;
        p2 = np.ppreff(i);
      } else {
        np.ppreff(i) = -1;
        p2 = kTiny;
      }
      // F5, F6. Folding radius and effective densities.
      if (!folding) {
        np.rhoeff(i, 1) = t.rhosft(i, 1, 1);
        np.rhoeff(i, 2) = t.rhosft(i, 1, 2);
      } else {
        double r;
        if (lrhfl2) {
          const double sx = sgrfle > kTiny ? sgrfle / kTwoPi : 0.0;
          r = std::sqrt(kPlahlp / p2 + radpsq + sx);
        } else {
          r = std::sqrt(sgrfle / kTwoPi);
        }
        int k0;
        double w;
        if (r <= folrms(2)) {
          k0 = 1;
          w = (folrms(2) - r) / folrms(2);
        } else if (r <= folrms(3)) {
          k0 = 2;
          w = (folrms(3) - r) / (folrms(3) - folrms(2));
        } else {
          if (!(r <= folrms(4))) r = folrms(4);
          k0 = 3;
          w = (folrms(4) - r) / (folrms(4) - folrms(3));
        }
        if (k0 + 1 > nsfrht) flabrt(who, "DENSITY VERSION BEYOND THE RHOSFT TABLE");
        np.rmseff(i) = r;
        for (int kd = 1; kd <= 2; ++kd)
          np.rhoeff(i, kd) = w * t.rhosft(i, k0, kd) + (1 - w) * t.rhosft(i, k0 + 1, kd);
        const double rp = np.rhoeff(i, 1), rn = np.rhoeff(i, 2);
        if (lsgrfl && (rp < rn ? rp : rn) > 0.001)
          sgrfle = (rp * sgrhfl[0] + rn * sgrhfl[1]) / (rp + rn);
      }
      // F7. The barrier outside the effective matter, in the tail shells.
      if (i > mrsfbn) {
        if (folding) {
          if (np.rhoeff(i, 1) + np.rhoeff(i, 2) < kTiny) {
            if (incpot.mesfbn == mvsfbn) incpot.mesfbn = i - 1;
            barrier_candidate(s, i);
          }
        } else {
          barrier_candidate(s, i);
        }
      }
    }
    if (mrsfbn == mvsfbn) {
      np.vprnuc = 0;
      incpot.mesfbn = mvsfbn;
    }
    if (folding) {
      np.radeff = t.radsft(incpot.mesfbn);
    } else {
      incpot.mesfbn = mrsfbn;
      np.radeff = t.radsft(mrsfbn);
    }
    // F8. Coulomb shells.
    for (int i = mvsfbn + 1; i <= mcsfbn; ++i) {
      np.vptbpr(i) = br->qcoulomb * t.vcosft(i);
      barrier_candidate(s, i);
    }
    if (br->ipwell != 0) nucge3.ipwell = br->ipwell;
  }

  // F9. Effective densities renormalised to Z protons and A - Z neutrons.
  if (folding) {
    double checkz = 0, checkn = 0;
    for (int i = 1; i <= mvsfbn; ++i) {
      const double r1 = t.radsft(i), r0 = t.radsft(i - 1);
      const double vol = kFourPiThird * (r1 * r1 * r1 - r0 * r0 * r0);
      checkz += np.rhoeff(i, 1) * vol;
      checkn += np.rhoeff(i, 2) * vol;
    }
    const double zz = currpt.zzcur, nn = currpt.abcur - currpt.zzcur;
    if (std::fabs(checkn - nn) + std::fabs(checkz - zz) > 1e-10) {
      // A kind without matter has nothing to scale.
      const double rnormz = checkz != 0 ? zz / checkz : 1.0;
      const double rnormn = checkn != 0 ? nn / checkn : 1.0;
      for (int i = 1; i <= mvsfbn; ++i) {
        np.rhoeff(i, 1) *= rnormz;
        np.rhoeff(i, 2) *= rnormn;
      }
    }
  }
  np.vptbpr(0) = np.vptbpr(1);
  np.vptbpr(mcsfbn + 1) = 0;
}

// The unit-charge Coulomb potential of the first Coulomb shell.
double first_coulomb_shell(const char* who, int mvsfbn, int mcsfbn, const double* vcosft) {
  if (mcsfbn <= mvsfbn) flabrt(who, "NO COULOMB SHELL BEYOND THE POTENTIAL SHELLS IN VCOSFT");
  return vcosft[mvsfbn];
}

// Kaons and hyperons: the binding correction measured from the first Coulomb shell.
void kaon_like(const char* who, LocalPotential pot, int charge, int mrsfbn, int mvsfbn, int mcsfbn,
               int nsfrht, const double* vcosft, const double* rhosft, const double* radsft,
               const double* rlpsft, const double* sgrhfl, int ipwell) {
  const double v1 = first_coulomb_shell(who, mvsfbn, mcsfbn, vcosft);
  const int kp = nucge3.kprin;
  const Branch br =
      charge == 0 ? Branch{pot, kp, false, Binding::coulomb_shape, v1, 0.0, ipwell}
                  : Branch{pot, kp, true, Binding::from_edge, charge * v1, double(charge), ipwell};
  shell_tables(who, mrsfbn, mvsfbn, mcsfbn, nsfrht, vcosft, rhosft, radsft, rlpsft, sgrhfl, false,
               &br);
}

void check_projectile(const char* who, int kp) {
  if (kp < -6 || kp > 450) flabrt(who, "PROJECTILE INDEX OUTSIDE THE HADRON TABLE");
}

} // namespace

void piovpi(int mrsfbn, int mvsfbn, int mcsfbn, int nsfrht, const double* vcosft,
            const double* /*vposft*/, const double* rhosft, const double* radsft,
            const double* rlpsft, const double* sgrhfl) {
  const int kp = nucge3.kprin;
  check_projectile("PIOVPI", kp);
  Branch br{vpopio, 0, true, Binding::whole, 0.0, 0.0, 0};
  const Branch* b = &br;
  if (kp == 23) {
    br.qcoulomb = 0, br.ipwell = 2;
  } else if (kp == 13) {
    br.qcoulomb = 1, br.ipwell = 1;
  } else if (kp == 14) {
    br.qcoulomb = -1, br.ipwell = 1;
  } else {
    b = nullptr;
  }
  if (b != nullptr) br.kpot = cmpisg.kptojs(kp);
  shell_tables("PIOVPI", mrsfbn, mvsfbn, mcsfbn, nsfrht, vcosft, rhosft, radsft, rlpsft, sgrhfl,
               false, b);
}

void kaovpi(int mrsfbn, int mvsfbn, int mcsfbn, int nsfrht, const double* vcosft,
            const double* /*vposft*/, const double* rhosft, const double* radsft,
            const double* rlpsft, const double* sgrhfl) {
  const int kp = nucge3.kprin;
  check_projectile("KAOVPI", kp);
  if (kp == 24 || kp == 15) {
    kaon_like("KAOVPI", vpokao, kp == 15 ? 1 : 0, mrsfbn, mvsfbn, mcsfbn, nsfrht, vcosft, rhosft,
              radsft, rlpsft, sgrhfl, kp == 15 ? 1 : 2);
  } else {
    shell_tables("KAOVPI", mrsfbn, mvsfbn, mcsfbn, nsfrht, vcosft, rhosft, radsft, rlpsft, sgrhfl,
                 false, nullptr);
  }
}

void kbavpi(int mrsfbn, int mvsfbn, int mcsfbn, int nsfrht, const double* vcosft,
            const double* /*vposft*/, const double* rhosft, const double* radsft,
            const double* rlpsft, const double* sgrhfl) {
  const int kp = nucge3.kprin;
  check_projectile("KBAVPI", kp);
  if (kp == 25 || kp == 16) {
    kaon_like("KBAVPI", vpokba, kp == 16 ? -1 : 0, mrsfbn, mvsfbn, mcsfbn, nsfrht, vcosft, rhosft,
              radsft, rlpsft, sgrhfl, 0);
  } else {
    shell_tables("KBAVPI", mrsfbn, mvsfbn, mcsfbn, nsfrht, vcosft, rhosft, radsft, rlpsft, sgrhfl,
                 false, nullptr);
  }
}

void hypvpi(int mrsfbn, int mvsfbn, int mcsfbn, int nsfrht, const double* vcosft,
            const double* /*vposft*/, const double* rhosft, const double* radsft,
            const double* rlpsft, const double* sgrhfl) {
  const int kp = nucge3.kprin;
  check_projectile("HYPVPI", kp);
  kaon_like("HYPVPI", vpohyp, part.ich(kp), mrsfbn, mvsfbn, mcsfbn, nsfrht, vcosft, rhosft, radsft,
            rlpsft, sgrhfl, 0);
}

void ahyvpi(int mrsfbn, int mvsfbn, int mcsfbn, int nsfrht, const double* vcosft,
            const double* /*vposft*/, const double* rhosft, const double* radsft,
            const double* rlpsft, const double* sgrhfl) {
  const int kp = nucge3.kprin;
  check_projectile("AHYVPI", kp);
  kaon_like("AHYVPI", vpoahy, part.ich(kp), mrsfbn, mvsfbn, mcsfbn, nsfrht, vcosft, rhosft, radsft,
            rlpsft, sgrhfl, 0);
}

void ancvpi(int mrsfbn, int mvsfbn, int mcsfbn, int nsfrht, const double* vcosft,
            const double* /*vposft*/, const double* rhosft, const double* radsft,
            const double* rlpsft, const double* sgrhfl) {
  const int kp = nucge3.kprin;
  check_projectile("ANCVPI", kp);
  const int q = part.ich(kp);
  const Branch br = q == 0
                        ? Branch{vpoanc, kp, false, Binding::whole, 0.0, 0.0, 0}
                        : Branch{vpoanc, kp, true, Binding::optical_only, double(q), double(q), 0};
  shell_tables("ANCVPI", mrsfbn, mvsfbn, mcsfbn, nsfrht, vcosft, rhosft, radsft, rlpsft, sgrhfl,
               true, &br);
}

void mrsvpi(int kres, int mrsfbn, int mvsfbn, int mcsfbn, int nsfrht, const double* vcosft,
            const double* /*vposft*/, const double* rhosft, const double* radsft,
            const double* rlpsft, const double* sgrhfl) {
  check_projectile("MRSVPI", kres);
  check_projectile("MRSVPI", nucge3.kprin);
  // The quark content comes from the entry's particle code; an entry without one cannot be
  // placed.
  const int c = part.kptoip(kres);
  if (c < 1 || c > 64) flabrt("MRSVPI", "UNKNOWN RESONANCE");
  const int iq1 = qquark.mquark(1, c), iq2 = qquark.mquark(2, c);
  const int q = part.ich(kres);
  if (iq1 <= 2) {
    // a u or d quark, an antiquark or none in first place
  } else if (iq1 == 3 && iq2 == -3) {
    if (q != 0) flabrt("MRSVPI", "IMPOSSIBLE PHI RESONANCE");
  } else {
    flabrt("MRSVPI", "??? RESONANCE");
  }
  const Branch br{vpomrs, kres, q != 0, Binding::whole, 0.0, double(q), 0};
  shell_tables("MRSVPI", mrsfbn, mvsfbn, mcsfbn, nsfrht, vcosft, rhosft, radsft, rlpsft, sgrhfl,
               false, &br);
}

} // namespace voran
