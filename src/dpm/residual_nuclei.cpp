// Residual nuclei of a dual-parton-model event: the initial four-momenta of projectile and
// target before the event, and after it the nuclear potential and Coulomb corrections of the
// final particles, booked on the residual nucleus in whose hemisphere each one moves.
#include <algorithm>
#include <cmath>

#include "dpm/event_record.hpp"
#include "dpm/event_stages.hpp"
#include "dpm/kinematics.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "records/dtevt.hpp"
#include "records/dtflg1.hpp"
#include "records/dtltra.hpp"
#include "records/dtnpot.hpp"
#include "records/dtnucstage.hpp"
#include "records/dtpart.hpp"
#include "records/dtprta.hpp"
#include "records/dtqvza.hpp"
#include "runtime/io.hpp"

namespace voran {

void dt_sort1(double* a, int* idx, int n, int i0, int i1, int mode);

namespace {

constexpr double kAmuc12 = 0.9312389069362119; // nuclear mass unit (GeV)
constexpr int kMaxBaryons = 5000, kMaxMesons = 10000, kMaxCorrected = 15000;

// Working lists of the correction pass, kept for the run.
struct ResnclWork {
  double pmomb[kMaxBaryons];
  int idxb[kMaxBaryons];
  double pmomm[kMaxMesons];
  int idxm[kMaxMesons];
  int idxcor[kMaxCorrected];
  int idxoth[nmxhkk];
  double pfsp[4];
  double scpot = 1.0;
};
ResnclWork work;

double nucleus_mass(int a, int z) {
  int izz0 = 0;
  return a * kAmuc12 + 0.001 * exmsaz(a, z, true, izz0);
}

double signed_square(double m) { return m >= 0.0 ? m * m : -m * m; }

// Initial projectile and target four-momenta in the nucleon-nucleon frame.
void initial_momenta(double epn) {
  Dtrnu1& u = dtrnu1;
  const Dtprta& s = dtprta;
  for (int k = 1; k <= 5; ++k)
    u.pinipr(k) = u.pinita(k) = u.prclpr(k) = u.prclta(k) = u.trclpr(k) = u.trclta(k) = 0.0;
  for (double& p : work.pfsp) p = 0.0;
  work.scpot = 1.0;
  if (s.ip <= 1 && s.it <= 1) return;
  if (s.ip == 1 && s.it > 1 && dtnpot.lfermi) {
    double epni = epn;
    const int id = s.ijproj;
    if (dtpart.iich(id) == 1) {
      if (epni <= dtnpot.etacou(2) + dtpart.aam(id)) {
        if (dtqvza.lpri > 4)
          rt::write(dtqvza.lout,
                    "(/,1X,'KKINC:  WARNING!  projectile energy',' below Coulomb threshold - "
                    "event rejected',/)");
        dtevt1.isthkk(1) = 1;
        return;
      }
    } else if (dtpart.iich(id) == -1) {
      epni += dtnpot.etacou(2);
    }
    if (id == 1 || id == 8) {
      double eb = dtnpot.ebindp(2);
      if (id == 8 && std::fabs(dtnpot.epot(2, 8)) > 0.005) eb = dtnpot.ebindn(2);
      epni += std::fabs(eb);
      double ppn = 0.0, ecm = 0.0;
      dt_ltini(s.ijproj, s.ijtarg, epni, ppn, ecm, 0);
    }
  }
  const double umo = dtltra.umo;
  if (s.ip == 1 && s.it > 1) {
    double m1 = dtpart.aam(s.ijproj);
    if (s.ijproj == 7) m1 = dtpart.aam(7) - std::sqrt(std::max(dtgpro.virt, 0.0));
    const double m2 = dtpart.aam(1);
    const double pm1 = signed_square(m1), pm2 = signed_square(m2);
    const double e = (umo * umo - pm2 + pm1) / (2.0 * umo);
    u.pinipr(4) = e;
    u.pinipr(5) = m1;
    u.pinipr(3) = std::sqrt(std::max(m1 > 0.0 ? (e - m1) * (e + m1) : e * e - pm1, 0.0));
  } else if (s.ip > 1 && s.it == 1) {
    const double m1 = dtpart.aam(1), m2 = dtpart.aam(s.ijtarg);
    const double pm1 = signed_square(m1), pm2 = signed_square(m2);
    const double e = (umo * umo - pm1 + pm2) / (2.0 * umo);
    u.pinita(4) = e;
    u.pinita(5) = m2;
    u.pinita(3) = -std::sqrt(std::max((e - m2) * (e + m2), 0.0));
  }
  if (s.ip > 1) {
    u.pinipr(5) = nucleus_mass(s.ip, s.ipz);
    dt_ltnuc(0.0, u.pinipr(5), u.pinipr(3), u.pinipr(4), 2);
  }
  if (s.it > 1) {
    u.pinita(5) = nucleus_mass(s.it, s.itz);
    dt_ltnuc(0.0, u.pinita(5), u.pinita(3), u.pinita(4), 3);
  }
}

int encode(int iflg, int iother, int i) {
  const int v = std::abs(iflg) * 10000000 + iother * 1000000 + i;
  return iflg < 0 ? -v : v;
}

// Potential and Coulomb corrections of the final particles after the event.
void correct_final_particles(int& nloop) {
  Dtevt1& r = dtevt1;
  Dtevt2& r2 = dtevt2;
  Dtwoun& w = dtwoun;
  Dtrnu1& u = dtrnu1;
  const Dtprta& s = dtprta;
  const Dtnpot& np = dtnpot;
  ++nloop;
  if (nloop > 1) work.scpot = 0.1; // a repeated pass adds a tenth of the potentials
  int jpw = w.npw, jpcw = w.npcw, jtw = w.ntw, jtcw = w.ntcw;
  for (double& p : work.pfsp) p = 0.0;

  int nb = 0, nm = 0;
  for (int i = r2.npoint(4); i <= r.nhkk; ++i) {
    work.idxoth[i - 1] = -1;
    const int id = r2.idbam(i);
    if (r.isthkk(i) != 1 || id == 7) continue;
    const bool proj_left = s.ip > 1 && s.ip - w.npw > 1;
    const bool targ_left = s.it > 1 && s.it - w.ntw > 1;
    int ipot = 0, iflg = 0, iother = 0;
    if (r.phkk(3, i) >= 0.0) {
      if (proj_left) {
        ipot = 1;
      } else if (targ_left) {
        ipot = 2;
        iother = s.ip > 1 ? 1 : 0;
      }
    } else {
      if (targ_left) {
        ipot = 2;
      } else if (proj_left) {
        ipot = 1;
        iother = s.it > 1 ? 1 : 0;
      }
    }
    if (ipot == 0) continue;
    iflg = -ipot;
    if (r2.nobam(i) != ipot && r2.nobam(i) <= 2) iflg = ipot;
    if (id == 0) continue;
    if (dtpart.iibar(id) != 0) {
      if (id == 1 || id == 8 || iflg > 0) {
        if (nb >= kMaxBaryons) flabrt("DT_RESNCL", "TABLE PMOMB OF BARYONS TO CORRECT IS FULL");
        work.pmomb[nb] = r.phkk(3, i);
        work.idxb[nb] = encode(iflg, iother, i);
        ++nb;
      }
    } else if (iflg > 0) {
      if (nm >= kMaxMesons) flabrt("DT_RESNCL", "TABLE PMOMM OF MESONS TO CORRECT IS FULL");
      work.pmomm[nm] = r.phkk(3, i);
      work.idxm[nm] = encode(iflg, iother, i);
      ++nm;
    }
  }
  dt_sort1(work.pmomb, work.idxb, nb, 1, nb, 1);
  dt_sort1(work.pmomm, work.idxm, nm, 1, nm, 1);

  // Order of correction: backward particles from the most backward on, then forward ones from
  // the most forward on. A particle at rest longitudinally is taken once, with the backward
  // ones.
  int ncor = 0;
  auto push = [&](int ref) { work.idxcor[ncor++] = ref; };
  int jb = 0;
  if (s.it > 1) {
    for (; jb < nb && work.pmomb[jb] <= 0.0; ++jb) push(work.idxb[jb]);
    if (s.ip > 1) {
      for (int j = nb - 1; j >= jb && work.pmomb[j] > 0.0; --j) push(work.idxb[j]);
    } else {
      for (int j = jb; j < nb; ++j) push(work.idxb[j]);
    }
  } else {
    for (int j = nb - 1; j >= 0; --j) push(work.idxb[j]);
  }
  int jm = 0;
  for (; jm < nm && work.pmomm[jm] <= 0.0; ++jm) push(work.idxm[jm]);
  for (int j = nm - 1; j >= jm && work.pmomm[j] > 0.0; --j) push(work.idxm[j]);

  const double tol = dtltra.eproj >= 2.0e6 ? 1.0 : 0.001;
  for (int c = 0; c < ncor; ++c) {
    const int ref = std::abs(work.idxcor[c]);
    const int ipot = ref / 10000000;
    const int iother = ref / 1000000 - 10 * ipot;
    const int i = ref - ipot * 10000000 - iother * 1000000;
    work.idxoth[i - 1] = 1;
    const int id = r2.idbam(i);
    const bool not_outside = r2.nobam(i) != ipot && r2.nobam(i) != 3;
    rt::Vec<double, 5>& trcl = ipot == 1 ? u.trclpr : u.trclta;
    if (np.lfermi) {
      double psec[4];
      dt_ltrans(r.phkk(1, i), r.phkk(2, i), r.phkk(3, i), r.phkk(4, i), psec[0], psec[1], psec[2],
                psec[3], id, -ipot - 1);
      const double pseco = std::sqrt(psec[0] * psec[0] + psec[1] * psec[1] + psec[2] * psec[2]);
      const double amsec = std::sqrt(std::fabs((psec[3] - pseco) * (psec[3] + pseco)));
      if (std::fabs(amsec - dtpart.aam(id)) > tol) {
        if (dtflg1.ioulev(3) > 0 && dtqvza.lpri > 4)
          rt::write(dtqvza.lout,
                    "(1X,'RESNCL: inconsistent mass of particle',' at entry ',I5,' (evt.',I8,"
                    "')',/,' IDSEC: ',I4,'   AMSEC: ',E12.3,'  AAM(IDSEC): ',E12.3,/)",
                    i, r.nevhkk, id, amsec, dtpart.aam(id));
      } else {
        const double psec0[4] = {psec[0], psec[1], psec[2], psec[3]};
        bool jpmod = false;
        double e = psec[3];
        double v = 0.0;
        bool has_v = false;
        if (id == 1 || id == 8) {
          if (ipot == 1 && jpw > 0 && iother == 0) {
            --jpw;
            has_v = true;
          } else if (ipot == 2 && jtw > 0 && iother == 0) {
            --jtw;
            has_v = true;
          } else {
            has_v = not_outside;
          }
        } else {
          has_v = not_outside;
        }
        if (has_v) {
          v = np.epot(ipot, id);
          e -= v * work.scpot;
          jpmod = true;
        }
        bool absorb = false;
        if (nloop == 1) {
          bool barrier = not_outside;
          if (id == 1) {
            int& jc = ipot == 1 ? jpcw : jtcw;
            if (jc > 0) {
              --jc;
              barrier = true;
            }
          }
          if (barrier) {
            if (dtpart.iich(id) > 0) {
              if (e < np.etacou(ipot) + amsec) absorb = true;
            } else if (dtpart.iich(id) < 0) {
              e -= np.etacou(ipot);
              jpmod = true;
            }
          }
        }
        if (!absorb && amsec > e) {
          if (dtflg1.ioulev(6) > 0 && dtqvza.lpri > 4)
            rt::write(dtqvza.lout,
                      "(1X,'KKINC: particle at DTEVT1-pos. ',I5,' is not allowed to escape "
                      "nucleus',/,8X,'id : ',I3,'   reduced energy: ',E15.4,'   mass: ',E12.3)",
                      i, id, e, amsec);
          absorb = true;
        }
        if (absorb) {
          r.isthkk(i) = 14 + ipot;
          for (int k = 1; k <= 4; ++k) {
            r.phkk(k, i) = psec0[k - 1];
            trcl(k) += psec0[k - 1];
          }
          if (id == 1 || id == 8) {
            if (ipot == 1) {
              --w.npw;
              if (id == 1) --w.npcw;
            } else {
              --w.ntw;
              if (id == 1) --w.ntcw;
            }
          }
          continue;
        }
        if (jpmod) {
          const double psecn = std::sqrt(std::max((e - amsec) * (e + amsec), 0.0));
          const double f = pseco > 0.0 ? psecn / pseco : 0.0;
          for (int k = 0; k < 3; ++k) psec[k] *= f;
          psec[3] = e;
          for (int k = 1; k <= 4; ++k) trcl(k) += psec0[k - 1] - psec[k - 1];
          dt_ltrans(psec[0], psec[1], psec[2], psec[3], r.phkk(1, i), r.phkk(2, i), r.phkk(3, i),
                    r.phkk(4, i), id, ipot + 1);
        }
      }
    }
    for (int k = 1; k <= 4; ++k) work.pfsp[k - 1] += r.phkk(k, i);
  }
  for (int i = r2.npoint(4); i <= r.nhkk; ++i)
    if (r.isthkk(i) == 1 && work.idxoth[i - 1] == -1)
      for (int k = 1; k <= 4; ++k) work.pfsp[k - 1] += r.phkk(k, i);

  for (int k = 1; k <= 5; ++k) {
    u.prclpr(k) = u.trclpr(k);
    u.prclta(k) = u.trclta(k);
  }
  if (s.ip == 1 && s.it > 1 && np.lfermi) {
    // The target residue takes everything the final particles do not carry away.
    for (int k = 1; k <= 4; ++k) {
      u.prclpr(k) = 0.0;
      u.prclta(k) = u.pinipr(k) + u.pinita(k) - work.pfsp[k - 1];
    }
  } else {
    double pz = 0.0, e = 0.0;
    dt_ltnuc(u.prclpr(3), u.prclpr(4), pz, e, 2);
    u.prclpr(3) = pz + u.pinipr(3);
    u.prclpr(4) = e + u.pinipr(4);
    dt_ltnuc(u.prclta(3), u.prclta(4), pz, e, 3);
    u.prclta(3) = pz;
    u.prclta(4) = e;
    if (s.it > 1) {
      u.prclta(3) += u.pinita(3);
      u.prclta(4) += u.pinita(4);
    }
  }
  if (dtflg1.lemcck) {
    int irej = 0;
    dt_evtemc(-u.pinipr(1), -u.pinipr(2), -u.pinipr(3), -u.pinipr(4), 1, 501, irej);
    dt_evtemc(-u.pinita(1), -u.pinita(2), -u.pinita(3), -u.pinita(4), 2, 501, irej);
    dt_evtemc(u.prclpr(1), u.prclpr(2), u.prclpr(3), u.prclpr(4), 2, 501, irej);
    dt_evtemc(u.prclta(1), u.prclta(2), u.prclta(3), u.prclta(4), 2, 501, irej);
    dt_evtemc(work.pfsp[0], work.pfsp[1], work.pfsp[2], work.pfsp[3], 2, 501, irej);
    dt_evtemc(0.0, 0.0, 0.0, 0.0, 5, 501, irej);
  }
}

} // namespace

void dt_resncl(double epn, int& nloop, int mode) {
  if (mode == 2) {
    correct_final_particles(nloop);
    return;
  }
  nloop = 0;
  initial_momenta(epn);
}

} // namespace voran
