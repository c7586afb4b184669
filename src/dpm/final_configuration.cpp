// Final configuration of the residual nuclei of a dual-parton-model event: masses and
// excitation energies from their four-momenta, repairs of unphysical excitations, the
// residual-nucleus statistics, the status-1000 entries and, for a stand-alone generator, their
// de-excitation with its products copied into the event record.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "dpm/event_record.hpp"
#include "dpm/event_stages.hpp"
#include "dpm/kinematics.hpp"
#include "nuclear/deexcitation_driver.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "records/caslim.hpp"
#include "records/dtchai.hpp"
#include "records/dtevt.hpp"
#include "records/dtflg1.hpp"
#include "records/dtnucstage.hpp"
#include "records/dtpart.hpp"
#include "records/dtqvza.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/iounit.hpp"
#include "records/parevt.hpp"
#include "records/resnuc.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

constexpr double kAmuc12 = 0.9312389069362119; // nuclear mass unit (GeV)
constexpr int kExcBins = 260;
constexpr int kMaxPasses = 500;

// What the final configuration learns over the run: mean excitations of accepted residues per
// side and baryon number, and the last excitation per removed nucleon.
struct FiconfMemory {
  double exc[2][kExcBins] = {};
  int nexc[2][kExcBins] = {};
  double expnuc[2] = {0.004, 0.004};
  double excitf = 0.0;
  std::int32_t ncase = 0, mcase = 0; // the history whose residues they hold
};
FiconfMemory memory;

// Excitation reduction for the depth of the holes the removed nucleons left: holes in the
// skin of the nucleus leave less excitation than holes in its core.
double hole_depth_factor(int nchit, int a0, double& redori) {
  const double rdcore = 1.14 * std::cbrt(double(a0)) - 0.5;
  const double vc = rdcore * rdcore * rdcore;
  const double rs = rdcore + 2.4;
  const double vs = rs * rs * rs - vc;
  const double prskin = 0.5 * vs / (vs + vc);
  const double frmrdc = (1.0 - prskin) + 0.5 * prskin;
  redori = 1.0 / std::pow(frmrdc, 2.0 / 3.0);
  if (nchit <= 0) return 0.5;
  double sum = 0.0;
  for (int k = 0; k < nchit; ++k) {
    const double r1 = dt_rndm(0.0);
    const double r2 = dt_rndm(0.0);
    sum += r1 < prskin ? std::pow(r2, 2.0 / 3.0) : 1.0;
  }
  return sum / nchit;
}

} // namespace

void dt_ficonf_new_run() { memory = FiconfMemory(); }

void dt_ficonf(int ijproj, int ip, int ipz, int it, int itz, int nloop, int& irej) {
  (void)ipz;
  (void)itz;
  Dtevt1& r = dtevt1;
  Dtevt2& r2 = dtevt2;
  Dtrnu1& u = dtrnu1;
  Dtrnu2& n = dtrnu2;
  Dtsta2& st = dtsta2;
  irej = 0;
  u.lrclpr = u.lrclta = false;
  // The excitations remembered for residues below their ground state are those of the current
  // history: every history starts from the defaults, as a run continued from its seed file does.
  if (memory.ncase != caslim.ncase || memory.mcase != caslim.mcase) {
    memory = FiconfMemory();
    memory.ncase = caslim.ncase;
    memory.mcase = caslim.mcase;
  }
  const int icentr = dtimpa.icentr;
  // Inside the transport every residue is handed over, whatever the evaporation switch and
  // its excitation: the transport side decides on the de-excitation and closes the balance.
  const bool inside = dtflg1.itrspt == 1;
  if ((!parevt.levprt && !inside) || icentr > 0 || icentr == -100 || icentr == -1) return;
  const bool print3 = dtflg1.ioulev(3) > 0 && dtqvza.lpri > 4;

  auto reject = [&](int code) {
    u.lrclpr = u.lrclta = true;
    irej = code;
  };

  const int inuc[2] = {ip, it};
  int mo1[2] = {0, 0}, mo2[2] = {0, 0};
  double vsum[2][4] = {}, wsum[2][4] = {};
  for (int k = 1; k <= 2; ++k) {
    n.ntot(k) = n.npro(k) = n.nn(k) = n.nh(k) = n.nhpos(k) = n.nq(k) = 0;
    n.eexc(k) = n.amrcl0(k) = 0.0;
  }
  int nfinal = 0, idlast = 0;
  for (int i = 1; i <= r.nhkk; ++i) {
    const int ist = r.isthkk(i);
    if (ist == 1 || ist == -1) {
      ++nfinal;
      idlast = r2.idbam(i);
    }
    int side = 0;
    if (ist == 13 || ist == 15) side = 1;
    if (ist == 14 || ist == 16) side = 2;
    if (side == 0) continue;
    const int s = side - 1;
    if (mo1[s] == 0) mo1[s] = i;
    mo2[s] = i;
    for (int k = 0; k < 4; ++k) {
      vsum[s][k] += r.vhkk(k + 1, i);
      wsum[s][k] += r.whkk(k + 1, i);
    }
    const int id = r2.idbam(i);
    const int charge = id > 0 ? dtpart.iich(id) : 0;
    ++n.ntot(side);
    n.nq(side) += charge;
    if (r.idhkk(i) == 2212) {
      ++n.npro(side);
    } else if (r.idhkk(i) == 2112) {
      ++n.nn(side);
    } else if (id > 0 && dtpart.iibar(id) == 1) {
      ++n.nh(side);
      if (charge > 0) ++n.nhpos(side);
    } else {
      // Mesons and antibaryons cannot stay in a nucleus: they leave as final particles.
      r.isthkk(i) = 1;
      --n.ntot(side);
      n.nq(side) -= charge;
    }
  }
  if (ip == 1 && nfinal == 1 && idlast == ijproj) {
    ++dtrejc.irexci(3);
    reject(1);
    return;
  }

  double prcl[2][5];
  double amrcl[2] = {0.0, 0.0};
  bool has_residue[2] = {false, false};
  bool needs_shell = false;
  for (int side = 1; side <= 2; ++side) {
    const int s = side - 1;
    rt::Vec<double, 5>& pr = side == 1 ? u.prclpr : u.prclta;
    if (n.ntot(side) > 0)
      for (int k = 0; k < 4; ++k) {
        vsum[s][k] /= n.ntot(side);
        wsum[s][k] /= n.ntot(side);
      }
    for (int k = 0; k < 5; ++k) prcl[s][k] = pr(k + 1);
    // The residue's charge is that of all the baryons it keeps: a Sigma- or a Xi- takes one
    // off, a Delta++ adds two.
    const int a = n.ntot(side), z = n.nq(side);
    if (a == 1) {
      if (dtqvza.lpri > 4)
        rt::write(dtqvza.lout, "(1X,'FICONF:   warning! NTOT(I)=1? (I=',I3,')')", side);
      reject(1);
      return;
    }
    if (a == 0) {
      n.amrcl0(side) = n.eexc(side) = 0.0;
      amrcl[s] = 0.0;
      continue;
    }
    if (z < 0 || z > a) {
      // Negative hyperons among neutrons only (or Delta++ among protons): no nucleus.
      if (dtqvza.lpri > 4)
        rt::write(dtqvza.lout, "(1X,'FICONF:   warning! residue charge',I4,' of A=',I4)", z, a);
      reject(1);
      return;
    }
    has_residue[s] = true;
    int izz0 = 0;
    n.amrcl0(side) = a * kAmuc12 + 0.001 * exmsaz(a, z, true, izz0);
    const double p2 = prcl[s][0] * prcl[s][0] + prcl[s][1] * prcl[s][1] + prcl[s][2] * prcl[s][2];
    const double m2 = prcl[s][3] * prcl[s][3] - p2;
    if (m2 <= 0.0) {
      if (print3)
        rt::write(dtqvza.lout, "(1X,'warning! negative excitation energy',/,I4,4E15.4,2I4)", side,
                  prcl[s][0], prcl[s][1], prcl[s][2], prcl[s][3], n.ntot(1), n.ntot(2));
      n.amrcl0(side) = 0.0;
      if (nloop > kMaxPasses) {
        ++dtrejc.irexci(2);
        reject(1);
      } else {
        reject(2);
      }
      return;
    }
    double m = std::sqrt(m2);
    const double m0 = n.amrcl0(side);
    if (m < m0) {
      // Below the ground state: take the mean excitation of earlier residues.
      const int j = std::min(a, kExcBins);
      double fill = -1.0;
      for (int jj = j; jj <= kExcBins && (jj == j || jj < inuc[s]); ++jj)
        if (memory.nexc[s][jj - 1] > 0) {
          fill = memory.exc[s][jj - 1] / memory.nexc[s][jj - 1];
          break;
        }
      if (fill < 0.0)
        fill = a < inuc[s] ? (inuc[s] - a) * memory.expnuc[s] : 0.5 * memory.expnuc[s];
      m = m0 + fill;
      n.eexc(side) = m - m0;
      needs_shell = true;
    } else if (m >= 2.5 * m0) {
      if (print3)
        rt::write(dtqvza.lout, "(1X,'warning! too high excitation energy',/,I4,1P,2E15.4,3I5)",
                  side, m, m0, n.ntot(1), n.ntot(2), r.nevhkk);
      n.amrcl0(side) = 0.0;
      if (nloop > kMaxPasses) {
        ++dtrejc.irexci(2);
        reject(1);
      } else {
        reject(2);
      }
      return;
    } else {
      const int nchit = std::max(inuc[s] - a, 0);
      double redori = 1.0;
      const double redctn = hole_depth_factor(nchit, inuc[s], redori);
      n.eexc(side) = (m - m0) * redctn / redori;
      m = m0 + n.eexc(side);
      prcl[s][3] = std::sqrt(p2 + m * m);
      if (dtevno.icasca == 0) {
        memory.expnuc[s] = n.eexc(side) / std::max(nchit, 1);
        memory.exc[s][std::min(a, kExcBins) - 1] += n.eexc(side);
        ++memory.nexc[s][std::min(a, kExcBins) - 1];
      }
    }
    amrcl[s] = m;
  }
  u.prclpr(5) = amrcl[0];
  u.prclta(5) = amrcl[1];
  for (int k = 0; k < 4; ++k) {
    u.prclpr(k + 1) = prcl[0][k];
    u.prclta(k + 1) = prcl[1][k];
  }
  if (needs_shell) {
    if (has_residue[0] && has_residue[1]) {
      double p1[4], p2[4];
      int jrej = 0;
      dt_mashel(prcl[0], prcl[1], amrcl[0], amrcl[1], p1, p2, jrej);
      if (jrej != 0) {
        if (dtqvza.lpri > 4) rt::write(dtqvza.lout, "(1X,'ficonf-mashel rejection')");
        reject(1);
        return;
      }
      for (int k = 0; k < 4; ++k) {
        prcl[0][k] = u.prclpr(k + 1) = p1[k];
        prcl[1][k] = u.prclta(k + 1) = p2[k];
      }
    } else {
      if (print3)
        rt::write(dtqvza.lout,
                  "(1X,'FICONF:   warning! no residual nucleus for',' correction',/,11X,"
                  "'at event',I8,',  nucleon config. 1:',2I4,' 2:',2I4,/,11X,3E12.3,/,11X,"
                  "3E12.3)",
                  r.nevhkk, n.ntot(1), n.nq(1), n.ntot(2), n.nq(2), n.amrcl0(1), amrcl[0],
                  amrcl[0] - n.amrcl0(1), n.amrcl0(2), amrcl[1], amrcl[1] - n.amrcl0(2));
      if (nloop <= kMaxPasses) {
        reject(2);
        return;
      }
      ++dtrejc.irexci(1);
    }
  }

  ++st.nresev(2);
  for (int side = 1; side <= 2; ++side) {
    st.excdpm(side) += n.eexc(side);
    st.excdpm(side + 2) += n.eexc(side) / std::max(n.ntot(side), 1);
    st.nresto(side) += n.ntot(side);
    st.nrespr(side) += n.npro(side);
    st.nresnu(side) += n.nn(side);
    st.nresba(side) += n.nh(side);
    st.nrespb(side) += n.nhpos(side);
    st.nresch(side) += n.nq(side);
  }

  for (int side = 1; side <= 2; ++side) {
    const int s = side - 1;
    const int a = n.ntot(side), z = n.nq(side);
    if (inuc[s] <= 1 || a <= 1 || (n.eexc(side) <= 0.0 && !inside)) continue;
    double* p = prcl[s];
    const double m = amrcl[s];
    const double pp2 = p[0] * p[0] + p[1] * p[1] + p[2] * p[2];
    if (inside) {
      if (std::fabs(m - n.amrcl0(side) - n.eexc(side)) > 1.0e-4) {
        // Unit 77 belongs to the run when one of its files or estimators opened it.
        const int unit = rt::unit_opened(77) ? iounit::lunerr : 77;
        rt::write_l(unit, " DT_FICONF:AMRCL(I),AMRCL0(I),EEXC(I)", m, n.amrcl0(side), n.eexc(side));
      }
      const double e = std::sqrt(pp2 + m * m);
      if (std::fabs(e - p[3]) > 0.1 && dtqvza.lpri > 4)
        rt::write_l(dtqvza.lout, " PRCL(I,4) recalculated :", p[3], e);
      p[3] = e;
    }
    dt_evtput(1000, 80000, mo1[s], mo2[s], p[0], p[1], p[2], p[3], a, z, 0);
    const int entry = r.nhkk;
    r2.nobam(entry) = side;
    for (int k = 0; k < 4; ++k) {
      r.vhkk(k + 1, entry) = vsum[s][k];
      r.whkk(k + 1, entry) = wsum[s][k];
    }
    if (!inside) {
      Resnuc& rn = resnuc;
      Genstk& g = genstk;
      rn.pxres = p[0];
      rn.pyres = p[1];
      rn.pzres = p[2];
      rn.ibres = n.npro(side) + n.nn(side) + n.nh(side);
      rn.icres = z;
      rn.anow = rn.ibres;
      rn.znow = rn.icres;
      rn.ptres = std::sqrt(pp2);
      rn.amnres = n.amrcl0(side);
      rn.ammres = amnama(rn.amnres, rn.ibres, rn.icres);
      g.tv = 0.0;
      g.tvrecl = p[3] - m;
      g.tvcms = n.eexc(side);
      // The recoil momentum for the atomic mass of the residue.
      const double pnew = std::sqrt(std::fabs(g.tvrecl * (g.tvrecl + 2.0 * (rn.ammres + g.tvcms))));
      if (rn.ptres < 5.0e-16) {
        double wx, wy, wz;
        dt_raco(wx, wy, wz);
        rn.pxres = wx;
        rn.pyres = wy;
        rn.pzres = wz;
        rn.ptres = 1.0;
      }
      const double f = pnew / rn.ptres;
      rn.pxres *= f;
      rn.pyres *= f;
      rn.pzres *= f;
      rn.ptres = pnew;
      g.np = 0;
      fheavy.npheav = 0;
      rn.lrnfss = rn.lfragm = false;
      evevap(1.0);
      int jrej = 0;
      dt_eva2he(entry, memory.excitf, side, jrej);
    }
    n.eexcfi(side) = memory.excitf;
    st.exceva(side) += memory.excitf;
  }
}

} // namespace voran
