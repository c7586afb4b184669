// Elastic scattering and quasi-elastic vector-meson production: two-body final states in the
// c.m. frame of the two mothers, a photon side turned into a rho, omega, phi or two-pion state
// by vector-meson dominance with the shares of the quasi-elastic cross sections, the momentum
// transfer drawn with the elastic or vector-meson slope, and the decays of the vector mesons.
#include <cmath>
#include <string>

#include "photohadron/cross_sections.hpp"
#include "photohadron/diffraction.hpp"
#include "photohadron/photohadron.hpp"
#include "records/pocsec.hpp"
#include "records/podcms.hpp"
#include "records/podebg.hpp"
#include "records/poevt1.hpp"
#include "records/poevt2.hpp"
#include "records/pogcms.hpp"
#include "records/poinou.hpp"
#include "records/pomdls.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

// PDG codes a photon side turns into: rho0, omega, phi and the two-pion continuum (92).
constexpr int kIdpro[5] = {0, 113, 223, 333, 92};

struct QelastState {
  int isamvm[5][5]{};
  int isamel = 0;
  int isamqe = 0;
  int icall = 0;
  rt::FixedString<8> vmesa[5] = {"vmeson", "rho", "omega", "phi", "pi+pi-"};
  rt::FixedString<8> vmesb[5] = {"vmeson", "rho", "omega", "phi", "pi+pi-"};
};
QelastState qel;

// A selection whose kinematics keep failing (an energy within 10 % of the two masses) is given
// up after this many repetitions.
constexpr int kMaxRepeat = 1000;

int reg(int isth, int idpdg, int idbam, int jm1, int jm2, double p1, double p2, double p3,
        double p4, int h1, int h2, int c1, int c2) {
  int ipos = 0;
  wkt_regpar(isth, idpdg, idbam, jm1, jm2, p1, p2, p3, p4, h1, h2, c1, c2, ipos, 1);
  return ipos;
}

void statistics() {
  auto& s = qel;
  if (s.icall < 10) return;
  if (poinou.lpri >= 5) {
    const int lo = poinou.lo;
    rt::write(lo, "(/,1X,A,I10/,1X,A)", "WKT_QELAST: statistics of (quasi-)elastic processes",
              s.icall, std::string(51, '-'));
    rt::write(lo, "(1X,A,I10)", "sampled elastic processes:", s.isamel);
    rt::write(lo, "(1X,A,I10)", "sampled quasi-elastic vectormeson production:", s.isamqe);
    rt::write(lo, "(15X,4(4X,A))", s.vmesb[1], s.vmesb[2], s.vmesb[3], s.vmesb[4]);
    for (int i = 1; i <= 4; ++i)
      rt::write(lo, "(5X,A,4I12)", s.vmesa[i], s.isamvm[i][1], s.isamvm[i][2], s.isamvm[i][3],
                s.isamvm[i][4]);
  }
  double dummy = 0;
  wkt_samass(-2, dummy);
}

void initialise() {
  auto& s = qel;
  for (auto& row : s.isamvm)
    for (int& n : row) n = 0;
  s.isamel = s.isamqe = 0;
  if (pogcms.ifpap(1) != 22) s.vmesa[1] = wkt_pname(pogcms.ifpap(1), 1).view().substr(0, 8);
  if (pogcms.ifpap(2) != 22) s.vmesb[1] = wkt_pname(pogcms.ifpap(2), 1).view().substr(0, 8);
  double dummy = 0;
  wkt_samass(-1, dummy);
  s.icall = 0;
}

} // namespace

void wkt_qelast(int iproc, int jm1, int jm2, int& irej) {
  const int lo = poinou.lo;
  const bool talk = poinou.lpri >= 5;
  auto& s = qel;
  auto& e = poevt1;
  auto& d = podcms;
  if (iproc == -1) {
    initialise();
    return;
  }
  if (iproc == -2) {
    statistics();
    return;
  }
  if (iproc != 2 && iproc != 3) {
    if (talk) rt::write(lo, "(/1X,2A,I3)", "WKT_QELAST:ERROR: ", "unknown process ID", iproc);
    wkt_abort();
  }
  irej = 0;
  d.nposd(1) = jm1;
  d.nposd(2) = jm2;
  double pmi[3] = {};
  for (int k = 1; k <= 2; ++k) {
    pmi[k] = e.phep(5, d.nposd(k));
    if (pmi[k] < 0.1) pmi[k] = 0.765;
  }
  double pk1[5], pk2[5];
  for (int k = 0; k < 4; ++k) pk1[k] = e.phep(k + 1, jm1) + e.phep(k + 1, jm2);
  const double ss = (pk1[3] + pk1[2]) * (pk1[3] - pk1[2]) - pk1[0] * pk1[0] - pk1[1] * pk1[1];
  if (!(ss > 0.0)) {
    // A pair without a time-like sum has no c.m. frame: it is below every threshold.
    d.ecmd = 0.0;
  } else {
    d.ecmd = std::sqrt(ss);
  }
  if (pmi[1] + pmi[2] >= d.ecmd) {
    if (talk && podebg.ideb(34) >= 3)
      rt::write(lo, "(1X,A,I12,3E12.4)", "WKT_QELAST: too small mass (EV,ECM,M1,M2)", podebg.kevent,
                d.ecmd, pmi[1], pmi[2]);
    irej = 5;
    return;
  }
  for (int k = 1; k <= 4; ++k) d.gambed(k) = pk1[k - 1] / d.ecmd;
  double ptot1 = 0;
  wkt_altra(d.gambed(4), -d.gambed(1), -d.gambed(2), -d.gambed(3), e.phep(1, jm1), e.phep(2, jm1),
            e.phep(3, jm1), e.phep(4, jm1), ptot1, pk1[0], pk1[1], pk1[2], pk1[3]);
  d.codd = pk1[2] / ptot1;
  d.sidd = std::sqrt(pk1[0] * pk1[0] + pk1[1] * pk1[1]) / ptot1;
  d.cofd = 1.0;
  d.sifd = 0.0;
  if (ptot1 * d.sidd > 1.0e-5) {
    d.cofd = pk1[0] / (ptot1 * d.sidd);
    d.sifd = pk1[1] / (ptot1 * d.sidd);
    const double fsc = std::sqrt(d.cofd * d.cofd + d.sifd * d.sifd);
    d.cofd /= fsc;
    d.sifd /= fsc;
  }
  const double am12 = pmi[1] * pmi[1], am22 = pmi[2] * pmi[2];
  d.pcmd = wkt_xlam(ss, am12, am22) / (2.0 * d.ecmd);
  d.pmassd(1) = pmi[1];
  d.pmassd(2) = pmi[2];
  s.icall += 1;

  int ifl[3] = {};
  double rmass[3] = {};
  double tt = 0;
  int i = 0, j = 0;
  for (int repeat = 1;; ++repeat) {
    if (repeat > kMaxRepeat) {
      if (talk && podebg.ideb(34) >= 3)
        rt::write(lo, "(1X,A,I12,I5,E12.4)", "WKT_QELAST: kinematics rejection (EV,ITRY,ECM)",
                  podebg.kevent, kMaxRepeat, d.ecmd);
      irej = 5;
      return;
    }
    ifl[1] = e.idhep(d.nposd(1));
    ifl[2] = e.idhep(d.nposd(2));
    if (iproc == 3) {
      for (int itry = 1;; ++itry) {
        // Walk through the 16 pairs until the running number is used up: pair (i, j) with
        // probability sigvm(i, j) / sigvm(0, 0).
        double xi = dt_rndm(tt) * pocsec.sigvm(0, 0) - 1.0e-10;
        i = j = 4;
        bool found = false;
        for (int a = 1; a <= 4 && !found; ++a)
          for (int b = 1; b <= 4 && !found; ++b) {
            xi -= pocsec.sigvm(a, b);
            if (xi <= 0.0) {
              i = a;
              j = b;
              found = true;
            }
          }
        // Every attempt starts again from the mothers' codes, so that the codes always belong to
        // the pair just drawn and counted.
        ifl[1] = e.idhep(d.nposd(1));
        ifl[2] = e.idhep(d.nposd(2));
        if (ifl[1] == 22) ifl[1] = kIdpro[i];
        if (ifl[2] == 22) ifl[2] = kIdpro[j];
        s.isamvm[i][j] += 1;
        s.isamqe += 1;
        wkt_samass(ifl[1], rmass[1]);
        wkt_samass(ifl[2], rmass[2]);
        if (rmass[1] + rmass[2] < d.ecmd) break;
        if (itry + 1 > 50) {
          if (talk && podebg.ideb(34) >= 3)
            rt::write(lo, "(1X,A,I12,I5,E12.4)", "WKT_QELAST: mass rejection (EV,ITRY,ECM)",
                      podebg.kevent, itry + 1, d.ecmd);
          irej = 5;
          return;
        }
      }
    } else {
      i = j = 0;
      s.isamel += 1;
      rmass[1] = wkt_pmass(d.nposd(1), 2);
      rmass[2] = wkt_pmass(d.nposd(2), 2);
    }
    double slwght = 0;
    int jrej = 0;
    wkt_difslp(0, 0, i, j, rmass[1], rmass[2], rmass[1], tt, slwght, jrej);
    if (talk && podebg.ideb(34) >= 5)
      rt::write(lo, "(1X,A,2I6,I3,3E11.3)", "WKT_QELAST: IF1,2,T,RM1,RM2", ifl[1], ifl[2], iproc,
                tt, rmass[1], rmass[2]);
    wkt_difkin(rmass[1], rmass[2], tt, pk1, pk2, irej);
    if (irej == 0) break;
  }

  const double* p[3] = {nullptr, pk1, pk2};
  const int icpos = reg(35, iproc, 0, d.nposd(1), d.nposd(2), rmass[1], rmass[2], tt, d.ecmd,
                        ifl[1], ifl[2], e.idhep(d.nposd(1)), e.idhep(d.nposd(2)));
  const int i1 = e.nhep + 1;
  auto& x = poevt2;
  for (int k = 1; k <= 2; ++k) {
    const int m = 3 - k;
    const double* q = p[k];
    if (ifl[k] == 92) {
      const int ipos = reg(1, 113, 0, d.nposd(k), d.nposd(m), q[0], q[1], q[2], q[3], 0, 3, 0, 0);
      x.icolor(k, icpos) = ipos;
      wkt_sdecay(ipos, 0, -2);
    } else {
      const int hist = ifl[k] != e.idhep(d.nposd(k)) ? 3 : 2;
      const int ipos =
          reg(1, ifl[k], 0, d.nposd(k), d.nposd(m), q[0], q[1], q[2], q[3], 0, hist, 0, 0);
      x.icolor(k, icpos) = ipos;
    }
  }
  int i2 = e.nhep;
  const int spin = pomdls.iswmdl(21);
  if (spin >= 0) {
    const int isp = spin == 0 ? pomdls.ipamdl(3) : pomdls.ipamdl(4);
    for (int k = i1; k <= i2; ++k)
      if (e.idhep(e.jmohep(1, k)) == 22) wkt_sdecay(k, isp, 2);
  }
  i2 = e.nhep;
  wkt_ltrhep(i1, i2, d.codd, d.sidd, d.cofd, d.sifd, d.gambed(4), d.gambed(1), d.gambed(2),
             d.gambed(3));
  irej = 0;
}

} // namespace voran
