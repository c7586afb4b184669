// The Glauber configuration of one event: the impact parameter, the nucleon positions of
// projectile and target, and for every projectile-target nucleon pair the decision whether it
// collides, with the probability 1 - |1 - Gamma(s)|^2 of the nucleon-nucleon profile
// Gamma(s) = sigma (1 - i rho) / (4 pi B) exp(-s^2 / 2B). A photon projectile collides through
// a hadronic fluctuation of sampled mass, whose collisions are grouped by its coherence
// length; one group is chosen, and the photon may instead interact point-like.
#include <cmath>
#include <numbers>
#include <string>

#include "dpm/glauber.hpp"
#include "dpm/glauber_event.hpp"
#include "dpm/photon_xs.hpp"
#include "records/dtchai.hpp"
#include "records/dtflg1.hpp"
#include "records/dtglcp.hpp"
#include "records/dtglgp.hpp"
#include "records/dtglif.hpp"
#include "records/dtglxs.hpp"
#include "records/dtltra.hpp"
#include "records/dtpart.hpp"
#include "records/dtqvza.hpp"
#include "records/dtvdmp.hpp"
#include "records/pocut1.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

constexpr int kMaxN = 260;    // nucleons per nucleus, coherence groups of a photon
constexpr int kMaxInt = 5460; // collisions per configuration
constexpr int kConfigsPerB = 500;
// Impact parameters tried before a configuration without any collision is taken as a sign
// that none is possible (each with 500 configurations).
constexpr int kMaxB = 2000;

// Per coherence group of a photon: collisions, collisions of the (single) projectile nucleon,
// collisions of each target nucleon and the nucleons of each collision.
struct PhotonGroups {
  int js0[kMaxN];
  int jnt0[kMaxN];
  int jt0[kMaxN][kMaxN]; // [group][target nucleon]
  int ji1[kMaxN][kMaxN]; // [group][collision]
  int ji2[kMaxN][kMaxN];
};
PhotonGroups pg;

[[noreturn]] void too_many(int jnt) {
  if (dtqvza.lpri > 4)
    rt::write(dtqvza.lout, "(1X,A,I4,A,I4,A)", "DIAGR:  no. of requested interactions (", jnt,
              ") exceeds array dimensions (", kMaxInt, ")");
  rt::stop_error(" DIAGR: more than 5460 collisions in one configuration");
}

[[noreturn]] void too_many_in_group() {
  if (dtqvza.lpri > 4)
    rt::write(dtqvza.lout, "(1X,A,A,I4)", "DIAGR:  no. of requested interactions",
              " exceeds array dimensions ", kMaxN);
  rt::stop_error(" DIAGR: more than 260 collisions in one photon coherence group");
}

} // namespace

void dt_glaube(int na, int nb, int ijproj, double& b, int& intt, int& inta, int& intb, int* js,
               int* jt, int nidx) {
  Dtglxs& g = dtglxs;
  Dtglam& a = dtglam;
  g.ecmnow = dtltra.umo;
  g.q2 = dtgpro.virt;
  const int ntarg = std::abs(nidx);
  if (ntarg < 1 || ntarg > glb_ncompx) rt::stop_error(" GLAUBE: table entry outside 1..100");
  if (dtglgp.ioglb != 100) {
    // One energy and one virtuality point: the working copy is the tabulated distribution.
    for (int i = 1; i <= glb_ksiteb; ++i) a.bsite(0, 1, ntarg, i) = a.bsite(1, 1, ntarg, i);
  } else if (nidx != -2) {
    dt_glbset(ijproj, na, nb, dtltra.eproj, 1);
  }
  dt_diagr(na, nb, ijproj, b, js, jt, intt, inta, intb, dtgpro.idirec, nidx);
  if (nidx < 0) {
    dtglcp.rproj = a.rash(1);
    dtglcp.rtarg = a.rbsh(ntarg);
  } else {
    dtglcp.rproj = a.rash(ntarg);
    dtglcp.rtarg = a.rbsh(1);
  }
}

void dt_diagr(int na, int nb, int ijproj, double& b, int* js, int* jt, int& jnt, int& inta,
              int& intb, int& idirec, int nidx) {
  Dtglxs& g = dtglxs;
  Dtglam& a = dtglam;
  if (na < 1 || na > kMaxN || nb < 1 || nb > kMaxN)
    rt::stop_error(" DIAGR: mass number outside 1..260");
  const int ntarg = std::abs(nidx);
  const bool photon = ijproj == 7;

  // Profile function of this call.
  double dcoh = 1.0e10;
  int ipnt = 0;
  double rpnt = 0.0;
  const double sq2 = g.q2 > 0.0 ? g.q2 : 1.0e-4;
  const double s = g.ecmnow * g.ecmnow;
  const double x = sq2 / (s + sq2 - 0.879844);
  const double nu = (s + sq2 - 0.879844) / 1.876;
  if (photon) {
    // The mass is redrawn until it lies below 2 ptcut(1): that needs room above the lowest one.
    const double mmax = 2.0 * pocut1.ptcut(1);
    if (!(mmax * mmax > vdm_lowest_mass2()))
      rt::stop_error(" DIAGR: 2 PTCUT(1) at or below the lowest fluctuation mass");
    double amv2 = 0.0;
    int tries = 0;
    do {
      if (++tries > 10000000) rt::stop_error(" DIAGR: no fluctuation mass below 2 PTCUT(1)");
      amv2 = dt_sam2(sq2, g.ecmnow);
    } while (std::sqrt(amv2) > mmax);
    dt_poilik(nb, ntarg, g.ecmnow, sq2, ipnt, rpnt, 1);
    a.sigsh = (1.0 - rpnt) * dt_sigvp(x, sq2) / (dtvdmp.rl2 + amv2 + sq2) / 10.0;
    a.rosh = 0.1;
    g.bslope = 2.0 * (2.0 + 0.5929 / (amv2 + sq2) + 0.25 * std::log(s / (amv2 + sq2)));
    if (dtvdmp.ishad(3) == 1) dcoh = 2.0 * nu / (amv2 + sq2) * 0.1972;
  } else {
    const double m = dtpart.aam(ijproj);
    const double elab = (s - m * m - 0.879844) / 1.876;
    if (!(elab > m)) rt::stop_error(" DIAGR: c.m. energy at or below the projectile's threshold");
    const double plab = std::sqrt((elab - m) * (elab + m));
    double sela = 0.0;
    if (ijproj <= 12) {
      double ecm = g.ecmnow, stot = 0, sine = 0, sdif = 0;
      if (dtmodl.mcgene == 2)
        dt_wktxs(ijproj, 1, ecm, 0.0, stot, sine, sdif, g.bslope, 0);
      else
        g.bslope = 8.5 * (1.0 + 0.065 * std::log(s));
      a.rosh =
          g.ecmnow <= 3.0 ? -0.43 : (g.ecmnow <= 50.0 ? 0.175 * std::log(g.ecmnow) - 0.63 : 0.1);
      if (dtmodl.mcgene == 2)
        a.sigsh = stot;
      else
        dt_xshn(ijproj, 1, plab, 0.0, a.sigsh, sela);
    } else {
      g.bslope = 6.0 * (1.0 + 0.065 * std::log(s));
      a.rosh = 0.01;
      dt_xshn(ijproj, 1, plab, 0.0, a.sigsh, sela);
    }
    a.sigsh /= 10.0;
  }
  const bool mc3 = dtmodl.mcgene == 3;
  // Without a nucleon cross section no pair could ever collide.
  if (!mc3 && (!(a.sigsh > 0.0) || !(g.bslope > 0.0)))
    rt::stop_error(" DIAGR: no collision possible (zero nucleon cross section or slope)");
  const double gam = g.bslope > 0.0 ? 10.0 / (2.0 * g.bslope * 0.38938) : 0.0;
  a.gsh = gam;
  const double rca = gam * a.sigsh / (2.0 * std::numbers::pi);
  const double rosh = a.rosh;

  const double* pk = &dtnuco.pkoo(1, 1);
  const double* tk = &dtnuco.tkoo(1, 1);
  Dtglif& f = dtglif;
  int groups = 0;
  for (int ib = 0;; ++ib) {
    if (ib == kMaxB) rt::stop_error(" DIAGR: no collision in 10^6 configurations");
    // 1. New impact parameter.
    if (!mc3) dt_modb(b, nidx);
    bool found = false;
    for (int itry = 1; itry <= kConfigsPerB; ++itry) {
      // 2. New configuration.
      jnt = 0;
      for (int n = 0; n < na; ++n) js[n] = 0;
      for (int n = 0; n < nb; ++n) jt[n] = 0;
      if (photon)
        for (int k = 0; k < kMaxN; ++k) {
          pg.js0[k] = pg.jnt0[k] = 0;
          for (int n = 0; n < nb; ++n) pg.jt0[k][n] = 0;
        }
      // 3. Nucleon positions.
      if (nidx < 0) {
        dt_conucl(&dtnuco.pkoo(1, 1), na, a.rash(1), 0);
        dt_conucl(&dtnuco.tkoo(1, 1), nb, a.rbsh(ntarg), 0);
      } else {
        dt_conucl(&dtnuco.pkoo(1, 1), na, a.rash(ntarg), 0);
        dt_conucl(&dtnuco.tkoo(1, 1), nb, a.rbsh(1), 0);
      }
      // 4. The deep-inelastic lepton model: one collision with a random target nucleon.
      if (mc3) {
        jnt = 1;
        js[0] = 1;
        const int k = static_cast<int>(dt_rndm(0.0) * nb) + 1;
        jt[k - 1] = 1;
        b = 0.0;
        found = true;
        break;
      }
      // 5. The pairs.
      for (int ia = 0; ia < na; ++ia) {
        double fl = 1.0;
        if (dtxsfl.ifluct == 1) {
          const int k = static_cast<int>((dt_rndm(0.0) + 0.001) * 1000.0);
          fl = dtxsfl.fluixx(std::min(std::max(k, 1), 1000));
        }
        const double ar = rca * fl;
        int grp = 1, t0 = 0;
        const double px = pk[3 * ia], py = pk[3 * ia + 1];
        for (int it = 0; it < nb; ++it) {
          const double* tp = tk + 3 * it;
          if (photon && std::abs(tp[2] - tk[3 * t0 + 2]) > dcoh) {
            t0 = it;
            ++grp;
          }
          const double dx = b + tp[0] - px, dy = tp[1] - py;
          const double q = gam * (dx * dx + dy * dy);
          if (q > 15.0) continue;
          const double e = std::exp(-q);
          const double cr = 1.0 - ar * e, ci = rosh * ar * e;
          const double p = cr * cr + ci * ci;
          if (dt_rndm(0.0) < p) continue;
          ++jnt;
          if (photon) {
            const int gi = grp - 1;
            if (pg.jnt0[gi] == kMaxN) too_many_in_group();
            const int j = pg.jnt0[gi]++;
            ++pg.js0[gi];
            ++pg.jt0[gi][it];
            pg.ji1[gi][j] = ia + 1;
            pg.ji2[gi][j] = it + 1;
          } else {
            if (jnt > kMaxInt) too_many(jnt);
            ++js[ia];
            ++jt[it];
            f.inter1(jnt) = ia + 1;
            f.inter2(jnt) = it + 1;
          }
        }
        groups = grp;
      }
      if (jnt > 0) {
        found = true;
        break;
      }
    }
    if (found) break;
  }

  if (!mc3) {
    // 7. Photon: one coherence group, and the point-like decision.
    idirec = 0;
    if (photon) {
      int k = static_cast<int>(dt_rndm(0.0) * groups + 1.0);
      if (k > groups) k = groups;
      while (pg.jnt0[k - 1] == 0) k = k == groups ? 1 : k + 1;
      const int gi = k - 1;
      dt_poilik(nb, ntarg, g.ecmnow, sq2, ipnt, rpnt, 2);
      if (ipnt > 0) {
        jnt = 1;
        js[0] = 1;
        int first = 0;
        while (pg.jt0[gi][first] == 0) ++first;
        jt[first] = pg.jt0[gi][first];
        f.inter1(1) = 1;
        f.inter2(1) = first + 1;
        idirec = ipnt;
      } else {
        jnt = pg.jnt0[gi];
        js[0] = pg.js0[gi];
        for (int t = 0; t < nb; ++t) jt[t] = pg.jt0[gi][t];
        for (int i = 0; i < jnt; ++i) {
          f.inter1(i + 1) = pg.ji1[gi][i];
          f.inter2(i + 1) = pg.ji2[gi][i];
        }
      }
    }
  }
  // 8. Wounded nucleons; 9. statistics.
  inta = intb = 0;
  for (int n = 0; n < na; ++n)
    if (js[n] != 0) ++inta;
  for (int n = 0; n < nb; ++n)
    if (jt[n] != 0) ++intb;
  Dtsta3& st = dtsta3;
  st.icwpg = inta;
  st.icwtg = intb;
  st.icig = jnt;
  st.ipglb += inta;
  st.itglb += intb;
  ++st.nglb;
}

} // namespace voran
