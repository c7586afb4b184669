// One step of the formation-zone intranuclear cascade: a hadron of the event record followed
// through one nucleus.  It is formed after a formation length drawn from its Lorentz factor
// (reduced by its transverse mass), may be absorbed at once when it is a slow negative hadron,
// looks along its line of flight for the nearest spectator within reach of the hadron-nucleon
// cross section, and collides elastically, inelastically (low-energy model) or is absorbed on
// a nucleon pair.  The final state is Pauli-tested against the holes the struck nucleons left
// and written into the event record with its generation, statuses and production point.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "dpm/cascade.hpp"
#include "dpm/event_record.hpp"
#include "dpm/glauber.hpp"
#include "dpm/kinematics.hpp"
#include "dpm/lowenergy.hpp"
#include "records/dtcapa.hpp"
#include "records/dtchai.hpp"
#include "records/dtevt.hpp"
#include "records/dtflg1.hpp"
#include "records/dtglcp.hpp"
#include "records/dtnpot.hpp"
#include "records/dtnucstage.hpp"
#include "records/dtpart.hpp"
#include "records/dtpaul.hpp"
#include "records/dtqvza.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

constexpr double kFm = 1e-12;                    // fm in mm
constexpr double kLn1em10 = -23.025850929940457; // ln 1e-10
constexpr double kSurface = 4.605 * 0.545;       // nuclear surface taken into the nucleus (fm)
constexpr double kDiskMargin = 1.12;             // widening of the overlap disks (fm)

// Kinematics of the followed hadron in the rest frames of both nuclei (index 1 projectile,
// 2 target) and its positions there; all zero for a side without a nucleus.
struct Track {
  double pcas[3][5] = {};   // px, py, pz, E, m
  double ptocas[3] = {};    // momentum modulus
  double coscas[3][3] = {}; // direction cosines
  double bgcas[3] = {}, gacas[3] = {}, becas[3] = {};
  double vtxcas[3][4] = {}; // position and time (mm, mm/c)
  double vtxca1[3][4] = {}; // formation point, later the collision point
};

enum class Pauli { free, bound, blocked };

// Pauli test of a nucleon of particle index id and total energy e in nucleus k: free above the
// Fermi energy; below it the nucleon must fill the hole on top of the stack, which needs an
// energy at least that of the hole.
Pauli pauli_test(int k, int id, double e) {
  const Dtnpot& np = dtnpot;
  const double m = dtpart.aam(id);
  const double ef = m + np.epot(k, id) - (id == 1 ? np.ebindp(k) : np.ebindn(k));
  if (e > ef) return Pauli::free;
  Dtpaul& pl = dtpaul;
  if (pl.nwound(k) < 1 || e < pl.ewound(k, pl.nwound(k))) return Pauli::blocked;
  --pl.nwound(k);
  return Pauli::bound;
}

// Nucleus in which a final-state nucleon ends bound (0 free, -1 blocked), tested in the
// cascade nucleus and, when it is free there, in the other nucleus.
int pauli_place(int icas, int i2, bool other, int i) {
  const Dtcapa& c = dtcapa;
  const int id = c.idfsp(i);
  if (!dtfoti.lpauli || (id != 1 && id != 8)) return 0;
  Pauli t = pauli_test(icas, id, c.pfsp(4, i));
  if (t == Pauli::blocked) return -1;
  if (t == Pauli::bound) return icas;
  if (!other) return 0;
  double pz = 0, e = 0;
  dt_ltnuc(c.pfsp(3, i), c.pfsp(4, i), pz, e, i2 == 2 ? 1 : -1);
  t = pauli_test(i2, id, e);
  if (t == Pauli::blocked) return -1;
  return t == Pauli::bound ? i2 : 0;
}

void zero_momentum_warning(const Track& t) {
  if (dtqvza.lpri > 4)
    rt::write(dtqvza.lout, "(1X,2A,/,20X,2E12.4)", "INUCAS:   warning! zero momentum of initial",
              "  hadron ", t.ptocas[1], t.ptocas[2]);
}

} // namespace

void dt_sihnab(int idp, int idt, double plab, double& sigabs) {
  sigabs = 0.0;
  if ((idp != 13 && idp != 14 && idp != 23) || (idt != 1 && idt != 8)) return;
  const double p = 1000.0 * plab;
  const double t = std::sqrt(p * p + 19600.0) - 140.0;
  if (t < 0.001 || t > 400.0) return;
  const double rs = std::sqrt(2.0 * 1876.0 * t + 4064256.0);
  sigabs = (3.5 / std::sqrt(t) - 1.2 + 74000.0 / ((rs - 2136.0) * (rs - 2136.0) + 5600.0)) / 0.4;
  if (idp == 23) sigabs *= 0.5;
}

void dt_inucas(int it, int ip, int idxcas, bool& lcas, int ncas, int& irej) {
  Dtevt1& r = dtevt1;
  Dtevt2& r2 = dtevt2;
  const Dtpart& d = dtpart;
  const Dtnpot& np = dtnpot;
  const Dtglcp& gl = dtglcp;
  Dtsta2& st = dtsta2;
  Dtpaul& pl = dtpaul;
  Dtcapa& c = dtcapa;
  irej = 0;
  if (r.nevhkk != st.nincev(1)) {
    ++st.nincev(2);
    st.nincev(1) = r.nevhkk;
  }
  const int idcas = r2.idbam(idxcas);
  if (idt_mchad(idcas) == -1) return;
  if (d.aam(idcas) < 0.01) return;
  const bool lcas_in = lcas;
  const bool both = ip >= 2 && it >= 2;
  Track t;
  for (int k = 1; k <= 2; ++k) {
    if ((k == 1 ? ip : it) < 2) continue;
    double* pc = t.pcas[k];
    dt_ltrans(r.phkk(1, idxcas), r.phkk(2, idxcas), r.phkk(3, idxcas), r.phkk(4, idxcas), pc[0],
              pc[1], pc[2], pc[3], idcas, k == 1 ? -2 : -3);
    const double p = std::sqrt(pc[0] * pc[0] + pc[1] * pc[1] + pc[2] * pc[2]);
    t.ptocas[k] = p;
    const double m2 = (pc[3] - p) * (pc[3] + p);
    pc[4] = m2 > 0.0 ? std::sqrt(m2) : d.aam(idcas);
    const double pdiv = p < 1e-10 ? 1e-10 : p;
    for (int j = 0; j < 3; ++j) t.coscas[k][j] = pc[j] / pdiv;
    const double mdiv = pc[4] < 1e-10 ? 1e-10 : pc[4];
    t.bgcas[k] = p / mdiv;
    t.gacas[k] = pc[3] / mdiv;
    t.becas[k] = t.bgcas[k] / t.gacas[k];
  }
  const double bimpc[3] = {0.0, 0.0, gl.bimpac * kFm};
  const double rnuc[3] = {0.0, (gl.rproj + kSurface) * kFm, (gl.rtarg + kSurface) * kFm};
  for (int j = 0; j < 4; ++j) {
    t.vtxcas[1][j] = r.whkk(j + 1, idxcas);
    t.vtxcas[2][j] = r.vhkk(j + 1, idxcas);
  }
  const int icas = ncas == 1 ? 1 : 2, i2 = 3 - icas;
  if (t.ptocas[icas] < 1e-10) {
    zero_momentum_warning(t);
    irej = 1;
    return;
  }
  int nspe = 0, idxspe[2] = {0, 0}, idspe[2] = {0, 0};
  double sela = 0, sabs = 0, stot = 0, dist = 1e10, bint = 0;
  int iproc = 0;
  bool labsor = false;
  const double* pci = t.pcas[icas];
  // Formation length in the frame of the nucleus and the same formation seen in the other one.
  double del0 = t.bgcas[icas] * dtfoti.taufor;
  if (dtfoti.itauve == 1) {
    const double m2 = pci[4] * pci[4];
    del0 *= m2 / (pci[0] * pci[0] + pci[1] * pci[1] + m2);
  }
  const double rn = dt_rndm(0.0);
  const double del1 = -del0 * (rn < 1e-10 ? kLn1em10 : std::log(rn));
  const double rel1 = t.bgcas[i2] * del1 / t.bgcas[icas];

  auto no_interaction = [&] {
    if (lcas_in) {
      for (int j = 1; j <= 4; ++j) {
        r.whkk(j, idxcas) = t.vtxca1[1][j - 1];
        r.vhkk(j, idxcas) = t.vtxca1[2][j - 1];
      }
    }
    lcas = true;
  };

  bool collided = false;
  // Slow antiprotons, negative pions and kaons below the potential and Coulomb barrier are
  // absorbed before they move.
  if (d.iich(idcas) == -1 && idcas <= 19 &&
      pci[3] < d.aam(idcas) + np.epot(icas, idcas) + np.etacou(icas)) {
    int irej1 = 0;
    dt_absorp(idcas, pci, ncas, nspe, idspe, idxspe, 0, irej1);
    if (irej1 != 0) {
      irej = 1;
      return;
    }
    if (nspe >= 1) {
      labsor = true;
      collided = true;
    }
  }
  if (!collided) {
    // Formation point in both frames; the hadron moves there.
    const double dd = del1 * kFm, rr = rel1 * kFm;
    // A hadron at rest in the other frame has no time of flight there.
    const double dt2 = both && t.becas[i2] > 0.0 ? rr / t.becas[i2] : 0.0;
    for (int j = 0; j < 3; ++j) {
      t.vtxca1[icas][j] = t.vtxcas[icas][j] + dd * t.coscas[icas][j];
      t.vtxca1[i2][j] = t.vtxcas[i2][j] + rr * t.coscas[i2][j];
    }
    t.vtxca1[icas][3] = t.vtxcas[icas][3] + dd / t.becas[icas];
    t.vtxca1[i2][3] = t.vtxcas[i2][3] + dt2;
    for (int k = 1; k <= 2; ++k)
      for (int j = 0; j < 4; ++j) t.vtxcas[k][j] = t.vtxca1[k][j];
    const double x = t.vtxcas[icas][0], y = t.vtxcas[icas][1];
    if (both && std::hypot(x, y) < (gl.rproj + kDiskMargin) * kFm &&
        std::hypot(x - gl.bimpac * kFm, y) < (gl.rtarg + kDiskMargin) * kFm && r2.idch(idxcas) == 0)
      r2.nobam(idxcas) = 3;
    const double rx = t.vtxcas[icas][0] - bimpc[icas], ry = t.vtxcas[icas][1],
                 rz = t.vtxcas[icas][2];
    if (std::sqrt(rx * rx + ry * ry + rz * rz) >= rnuc[icas]) {
      // Formed outside the nucleus.
      if (r2.idch(idxcas) == 0 && r2.nobam(idxcas) <= 2) r2.nobam(idxcas) += icas;
      no_interaction();
      return;
    }
    ++st.ninchr(icas, 1);
    if (t.ptocas[icas] <= 0.01 || t.ptocas[icas] >= 9.0) {
      ++st.ninchr(icas, 2);
      no_interaction();
      return;
    }
    // Partner: the nearest nucleon ahead within reach of the total cross section.
    double dnearp = 1e10, dnearn = 1e10;
    int inearp = 0, inearn = 0;
    const int idcas1 = idt_mchad(idcas);
    const bool pion = idcas == 13 || idcas == 14 || idcas == 23;
    for (int n = 1; n <= pl.noinc; ++n) {
      const int i = pl.idxinc(n);
      if (r.isthkk(i) != 12 + icas && r.isthkk(i) != 14 + icas) continue;
      double s[3];
      for (int j = 0; j < 3; ++j)
        s[j] = (icas == 1 ? r.whkk(j + 1, i) : r.vhkk(j + 1, i)) - t.vtxcas[icas][j];
      const double posnuc =
          s[0] * t.coscas[icas][0] + s[1] * t.coscas[icas][1] + s[2] * t.coscas[icas][2];
      const double distnu = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
      const int idnuc = idt_icihad(r.idhkk(i));
      if (posnuc > 0.0) {
        const double b2 = distnu * distnu - posnuc * posnuc;
        if (b2 < 0.0) {
          if (dtqvza.lpri > 4)
            rt::write(dtqvza.lout, "(1X,2A,/,20X,3E12.4)", "INUCAS:   warning! inconsistent impact",
                      "  parameter ", distnu, posnuc, b2);
          continue;
        }
        const double bimnu = std::sqrt(b2);
        const int idnuc1 = idt_mchad(idnuc);
        const double en = r.phkk(4, i);
        const double mn = r.phkk(5, i) < 1e-10 ? 1e-10 : r.phkk(5, i);
        double pptot = 0, qx = 0, qy = 0, qz = 0, qe = 0;
        dt_daltra(en / mn, -r.phkk(1, i) / mn, -r.phkk(2, i) / mn, -r.phkk(3, i) / mn, pci[0],
                  pci[1], pci[2], pci[3], pptot, qx, qy, qz, qe);
        double sigt = 0, sige = 0, siga = 0;
        dt_xshn(idcas1, idnuc1, pptot, 0.0, sigt, sige);
        dt_sihnab(idcas1, idnuc1, pptot, siga);
        // Only the pions themselves are absorbed on a pair; other members of the pion classes
        // (eta, rho, omega) would vanish without products.
        if (!pion) siga = 0.0;
        if ((idcas1 == 13 || idcas1 == 14) && pptot < 0.15) sige *= 0.5;
        const double bimmax = std::sqrt(std::max(sigt, 0.0) / (10.0 * std::numbers::pi)) * kFm;
        if (sigt > 0.0 && bimnu <= bimmax && distnu < dist) {
          dist = distnu;
          bint = bimnu;
          if (idnuc != idspe[0]) {
            idspe[1] = idspe[0];
            idxspe[1] = idxspe[0];
            idspe[0] = idnuc;
          }
          idxspe[0] = i;
          nspe = 1;
          sela = sige;
          sabs = siga;
          stot = sigt;
        }
      }
      if (idnuc == 1 && distnu < dnearp) {
        dnearp = distnu;
        inearp = i;
      } else if (idnuc == 8 && distnu < dnearn) {
        dnearn = distnu;
        inearn = i;
      }
    }
    if (nspe == 0) {
      no_interaction();
      return;
    }
    if (idxspe[1] == 0) {
      const int other = idspe[0] == 1 ? inearn : inearp;
      if (other > 0) {
        idxspe[1] = other;
        idspe[1] = idspe[0] == 1 ? 8 : 1;
      } else {
        stot -= sabs;
        sabs = 0.0;
      }
    }
    // Without a second nucleon only elastic and inelastic collisions remain; a partner left
    // with no cross section for either does not collide.
    if (stot <= 0.0) {
      no_interaction();
      return;
    }
    const double rp = dt_rndm(0.0);
    iproc = rp < sela / stot ? 2 : rp < (sela + sabs) / stot ? 3 : 1;
    int irej1 = 0;
    if (iproc == 3) {
      nspe = 2;
      dt_absorp(idcas, pci, ncas, nspe, idspe, idxspe, 1, irej1);
      if (irej1 != 0) {
        irej = 1;
        return;
      }
      // A pair that cannot absorb leaves the hadron untouched (no products would carry its
      // energy).
      if (nspe < 1) {
        no_interaction();
        return;
      }
      labsor = true;
    } else {
      double ppr[5], pta[5];
      std::copy(pci, pci + 5, ppr);
      for (int j = 0; j < 5; ++j) pta[j] = r.phkk(j + 1, idxspe[0]);
      dt_toskun(idcas, ppr, r2.idbam(idxspe[0]), pta, iproc, irej1);
      // The model may have put the hadron on its mass shell: the balance starts from that.
      std::copy(ppr, ppr + 5, t.pcas[icas]);
      if (irej1 == 1) {
        irej = 1;
        return;
      }
      if (irej1 > 1) {
        no_interaction();
        return;
      }
    }
  }

  // ---- Final state: holes, Pauli test, event record ----------------------------------------
  for (int n = 0; n < nspe; ++n) {
    if (pl.nwound(icas) < kMaxHoles) {
      ++pl.nwound(icas);
      pl.ewound(icas, pl.nwound(icas)) = r.phkk(4, idxspe[n]);
    }
  }
  const bool check = dtflg1.lemcck;
  int jrej = 0;
  if (check) dt_evtemc(pci[0], pci[1], pci[2], pci[3], 1, 0, jrej);
  const int saved[2] = {pl.nwound(1), pl.nwound(2)};
  const bool other = icas == 1 ? it >= 2 : ip >= 2;
  for (int i = 1; i <= c.nfsp; ++i) {
    if (labsor) break;
    if (pauli_place(icas, i2, other, i) < 0) {
      pl.nwound(1) = saved[0];
      pl.nwound(2) = saved[1];
      no_interaction();
      return;
    }
  }
  pl.nwound(1) = saved[0];
  pl.nwound(2) = saved[1];
  if (!labsor && c.nfsp >= 1) {
    // Collision point: closest approach to the partner, in both frames.
    const double l = std::sqrt(std::max(0.0, (dist - bint) * (dist + bint)));
    const double l2 = l * t.bgcas[i2] / t.bgcas[icas];
    for (int j = 0; j < 3; ++j) {
      t.vtxca1[icas][j] = t.vtxcas[icas][j] + l * t.coscas[icas][j];
      t.vtxca1[i2][j] = t.vtxcas[i2][j] + l2 * t.coscas[i2][j];
    }
    t.vtxca1[icas][3] = t.vtxcas[icas][3] + l / t.becas[icas];
    t.vtxca1[i2][3] = t.vtxcas[i2][3] + (both && t.becas[i2] > 0.0 ? l2 / t.becas[i2] : 0.0);
  }
  const int ist0 = r.isthkk(idxcas);
  const int gen = r2.idch(idxcas) + 1;
  const int partner = idxspe[0];
  for (int i = 1; i <= c.nfsp; ++i) {
    const int place = labsor ? 0 : pauli_place(icas, i2, other, i);
    const int ist = place > 0 ? 14 + place : ist0;
    if (check) dt_evtemc(-c.pfsp(1, i), -c.pfsp(2, i), -c.pfsp(3, i), -c.pfsp(4, i), 2, 0, jrej);
    const int id = c.idfsp(i);
    double q[4] = {c.pfsp(1, i), c.pfsp(2, i), c.pfsp(3, i), c.pfsp(4, i)};
    int mode = 0;
    if (place == 0)
      mode = icas + 1;
    else if (place == 2 && icas == 1)
      mode = 1;
    else if (place == 1 && icas == 2)
      mode = -1;
    if (mode != 0)
      dt_ltrans(c.pfsp(1, i), c.pfsp(2, i), c.pfsp(3, i), c.pfsp(4, i), q[0], q[1], q[2], q[3], id,
                mode);
    dt_evtput(ist, idt_ipdgha(id), idxcas, partner, q[0], q[1], q[2], q[3], 0, labsor ? 99 : 0,
              gen);
    const int nn = r.nhkk;
    if (place > 0 && pl.noinc < kMaxCandidates) {
      ++pl.noinc;
      pl.idxinc(pl.noinc) = nn;
    }
    if (labsor) {
      for (int j = 1; j <= 4; ++j) {
        r.whkk(j, nn) = r.whkk(j, idxcas);
        r.vhkk(j, nn) = r.vhkk(j, idxcas);
      }
    } else {
      for (int j = 1; j <= 3; ++j) {
        r.whkk(j, nn) = 0.5 * (t.vtxca1[1][j - 1] + r.whkk(j, partner));
        r.vhkk(j, nn) = 0.5 * (t.vtxca1[2][j - 1] + r.vhkk(j, partner));
      }
      r.whkk(4, nn) = t.vtxca1[1][3];
      r.vhkk(4, nn) = t.vtxca1[2][3];
    }
  }
  r.isthkk(idxcas) = labsor ? 19 : 2;
  if (!labsor) {
    for (int j = 1; j <= 4; ++j) {
      r.whkk(j, idxcas) = t.vtxca1[1][j - 1];
      r.vhkk(j, idxcas) = t.vtxca1[2][j - 1];
    }
  }
  for (int n = 0; n < nspe; ++n) {
    const int s = idxspe[n];
    if (check) dt_evtemc(r.phkk(1, s), r.phkk(2, s), r.phkk(3, s), r.phkk(4, s), 2, 0, jrej);
    if (r.isthkk(s) == 12 + icas)
      r.isthkk(s) = 16 + icas;
    else if (r.isthkk(s) == 14 + icas)
      r.isthkk(s) = 2;
    if (n >= 1) {
      r.jdahkk(1, s) = r.jdahkk(1, partner);
      r.jdahkk(2, s) = r.jdahkk(2, partner);
    }
  }
  if (check) {
    dt_evtemc(0.0, 0.0, 0.0, 0.0, 4, 500, jrej);
    if (jrej != 0) {
      irej = 1;
      return;
    }
  }
  if (labsor)
    ++st.nincco(icas, 1);
  else if (iproc == 1)
    ++st.nincco(icas, 2);
  else if (iproc == 2)
    ++st.nincco(icas, 3);
}

} // namespace voran
