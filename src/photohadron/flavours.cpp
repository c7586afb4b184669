// Flavours of the generator's partons: sea quark pairs weighted by the mass available for them
// or by fixed weights, the valence partons of hadrons, photons, pomerons and reggeons, the
// flavours left by a reggeon exchange or by taking a quark out of a particle, and diquark codes.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "photohadron/cross_sections.hpp"
#include "photohadron/partons.hpp"
#include "photohadron/photohadron.hpp"
#include "records/podebg.hpp"
#include "records/poevt1.hpp"
#include "records/poevt2.hpp"
#include "records/pohdrn.hpp"
#include "records/poinou.hpp"
#include "records/pomdls.hpp"
#include "records/popar2.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {
// Number of sea flavours fixed at the initialisation of the sea-pair choice (0 before it).
int nfsea = 0;
// Redraws of a flavour that always succeed with finite probability; the bound only catches
// weight tables that cannot give an allowed flavour.
constexpr int kMaxRedraw = 10000;

bool talk() { return poinou.lpri >= 5; }
} // namespace

int iwkt_diqu(int iq1, int iq2) {
  const int i1 = std::abs(iq1);
  const int i2 = std::abs(iq2);
  int code = 0;
  if (i1 == i2) {
    code = 1100 * i1 + 3;
  } else {
    code = 1000 * std::max(i1, i2) + 100 * std::min(i1, i2);
    code += dt_rndm(0.0) > pomdls.parmdl(135) ? 1 : 3;
  }
  return iq1 < 0 ? -code : code;
}

void wkt_flaux(double equark, int& k) {
  const auto& h = pohdrn;
  const int nfs = h.nfs;
  if (nfs < 1 || nfs > 6) {
    if (talk())
      rt::write(poinou.lo, "(1X,A,I6)", "WKT_FLAUX: number of sea flavours outside 1..6 (NFS)",
                nfs);
    wkt_fatal("WKT_FLAUX: number of sea flavours outside 1..6");
  }
  double w[6] = {0, 0, 0, 0, 0, 0};
  double sum = 0;
  if (equark < h.qmass(1)) {
    w[0] = w[1] = 0.5;
    sum = 1.0;
    if (talk() && podebg.ideb(16) >= 5)
      rt::write(poinou.lo, "(1X,A,E12.3)", "WKT_FLAUX: VERY SMALL MASS", equark);
  } else {
    for (int i = 1; i <= nfs; ++i) {
      w[i - 1] = equark > h.qmass(i) ? wkt_betaf(equark, h.qmass(i), h.bet) : 0.0;
      sum += w[i - 1];
    }
  }
  const double xi = (dt_rndm(0.0) - 1e-14) * sum;
  k = 1;
  if (sum > 0) {
    double run = 0;
    for (int i = 1; i <= nfs; ++i) {
      run += w[i - 1];
      if (xi <= run) {
        k = i;
        break;
      }
    }
  }
  if (talk() && podebg.ideb(16) >= 20)
    rt::write(poinou.lo, "(1X,A,I5)", "WKT_FLAUX: selected flavour", k);
}

void wkt_seafla(int ipar, int& ifl1, int& ifl2, double chmass) {
  const int lo = poinou.lo;
  if (ipar == -1) {
    const int nfs = pohdrn.nfs;
    if (nfs < 1 || nfs > 6) {
      nfsea = 0; // a failed initialisation leaves the choice uninitialised
      if (talk())
        rt::write(lo, "(1X,A,I6)", "WKT_SEAFLA: number of sea flavours outside 1..6 (NFS)", nfs);
      wkt_fatal("WKT_SEAFLA: number of sea flavours outside 1..6");
    }
    nfsea = nfs;
    return;
  }
  if (ipar == -2) return;
  if (ipar <= 0) {
    if (talk()) rt::write(lo, "(1X,A,I10)", "WKT_SEAFLA:ERROR:INVALID IPAR", ipar);
    wkt_abort();
  }
  if (nfsea < 1) {
    if (talk()) rt::write(lo, "(1X,A)", "WKT_SEAFLA: sea flavours not initialised");
    wkt_fatal("WKT_SEAFLA: sea flavours not initialised");
  }
  int k = 0;
  if (pomdls.iswmdl(20) == 1 || chmass < 0) {
    for (int n = 0; n < kMaxRedraw && k == 0; ++n) {
      double sum = 0;
      for (int i = 1; i <= nfsea; ++i) sum += pomdls.parmdl(i);
      const double xi = dt_rndm(0.0) * sum;
      double run = 0;
      for (int i = 1; i <= nfsea; ++i) {
        run += pomdls.parmdl(i);
        if (xi <= run) {
          k = i;
          break;
        }
      }
    }
  } else {
    for (int n = 0; n < kMaxRedraw && (k == 0 || k > nfsea); ++n) wkt_flaux(chmass, k);
  }
  if (k < 1 || k > nfsea) {
    if (talk())
      rt::write(lo, "(1X,A,I6)", "WKT_SEAFLA: no flavour within NFSEA after redraws (K)", k);
    wkt_fatal("WKT_SEAFLA: no sea flavour could be drawn");
  }
  if (dt_rndm(0.0) > 0.5) k = -k;
  ifl1 = k;
  ifl2 = -k;
  if (talk() && podebg.ideb(46) >= 10)
    rt::write(lo, "(1X,A,3I5,E12.4)", "WKT_SEAFLA:IPAR,IFL1,IFL2,MASS", ipar, ifl1, ifl2, chmass);
}

void wkt_valfla(int ipar, int& ifl1, int& ifl2, double e1, double e2) {
  const int lo = poinou.lo;
  if (ipar == -1 || ipar == -2) return;
  if (ipar <= 0 || ipar > poevt1.nhep) {
    if (talk())
      rt::write(lo, "(1X,A,I10)", "WKT_VALFLA:ERROR: invalid input particle (IPAR)", ipar);
    wkt_abort();
  }
  const int id = std::abs(poevt2.impart(ipar));
  const int idpdg = poevt1.idhep(ipar);
  ifl1 = ifl2 = 0;
  const int ibar = iwkt_bar3(ipar, 2);
  const auto iq = [&](int k) { return (id >= 1 && id <= 300) ? popar2.iq_list(k, id) : 0; };
  if (ibar != 0) {
    const int k = static_cast<int>(2.999999 * dt_rndm(0.0)) + 1;
    const int k1 = k % 3 + 1;
    const int k2 = k1 % 3 + 1;
    ifl1 = iwkt_diqu(iq(k1), iq(k2));
    ifl2 = iq(k);
  } else {
    const int apdg = std::abs(idpdg);
    if (apdg == 22) {
      for (int n = 0; n < kMaxRedraw; ++n) {
        const int k = static_cast<int>(6.0 * dt_rndm(0.0)) + 1;
        if (k <= 4) {
          ifl1 = 2, ifl2 = -2;
          break;
        }
        if (k == 5) {
          ifl1 = 1, ifl2 = -1;
          break;
        }
        if (dt_rndm(0.0) <= pomdls.parmdl(160)) {
          ifl1 = 3, ifl2 = -3;
          break;
        }
      }
      if (ifl1 == 0) wkt_fatal("WKT_VALFLA: no photon valence flavour after redraws");
      if (dt_rndm(0.0) < 0.5) std::swap(ifl1, ifl2);
    } else if (apdg == 990 || apdg == 110) {
      const int mode = pomdls.iswmdl(19);
      if (mode == 0) {
        const int k = static_cast<int>(3.0 * dt_rndm(0.0)) + 1;
        ifl1 = dt_rndm(0.0) < 0.5 ? k : -k;
        ifl2 = -ifl1;
      } else if (mode == 1) {
        wkt_seafla(ipar, ifl1, ifl2, std::min(e1, e2));
      } else {
        if (talk())
          rt::write(lo, "(/1X,2A,I5)", "WKT_VALFLA: ", "invalid flavour selection mode ISWMDL(19)",
                    mode);
        wkt_abort();
      }
    } else if (apdg == 111 || apdg == 113 || apdg == 223) {
      const int k = static_cast<int>(2.0 * dt_rndm(0.0)) + 1;
      ifl1 = k;
      ifl2 = -k;
    } else {
      const int k = static_cast<int>(2.0 * dt_rndm(0.0)) + 1;
      ifl1 = iq(k);
      ifl2 = iq(k % 2 + 1);
      if (ifl1 == 0) wkt_seafla(ipar, ifl1, ifl2, std::min(e1, e2));
    }
  }
  if (idpdg < 0) {
    ifl1 = -ifl1;
    ifl2 = -ifl2;
  }
  if (talk() && podebg.ideb(46) >= 10)
    rt::write(lo, "(1X,A,I5,2E12.4,2I7)", "WKT_VALFLA: IPAR,MASS1/2,FL1/2", ipar, e1, e2, ifl1,
              ifl2);
}

void wkt_regfla(int jm1, int jm2, int& iflr1, int& iflr2, int& irej) {
  const int lo = poinou.lo;
  if (jm1 == -1 || jm1 == -2) return;
  if (jm1 <= 0) {
    if (talk()) rt::write(lo, "(1X,A,I10)", "WKT_REGFLA: invalid mother particle (JM1)", jm1);
    wkt_abort();
  }
  irej = 0;
  const auto& e = poevt1;
  const double ee = e.phep(4, jm1) + e.phep(4, jm2);
  const double px = e.phep(1, jm1) + e.phep(1, jm2);
  const double py = e.phep(2, jm1) + e.phep(2, jm2);
  const double pz = e.phep(3, jm1) + e.phep(3, jm2);
  const double m2 = ee * ee - px * px - py * py - pz * pz;
  const double e1 = 0.5 * std::sqrt(std::max(0.0, m2));
  const int deb = podebg.ideb(41);
  for (int itry = 1; itry <= 50; ++itry) {
    int a1 = 0, a2 = 0, b1 = 0, b2 = 0;
    wkt_valfla(jm1, a1, a2, e1, e1);
    wkt_valfla(jm2, b1, b2, e1, e1);
    int r1 = 0, r2 = 0;
    bool found = true;
    if (a1 == -b1)
      r1 = a2, r2 = b2;
    else if (a1 == -b2)
      r1 = a2, r2 = b1;
    else if (a2 == -b1)
      r1 = a1, r2 = b2;
    else if (a2 == -b2)
      r1 = a1, r2 = b1;
    else
      found = false;
    if (found) {
      iflr1 = r1;
      iflr2 = r2;
      if (talk() && deb >= 10)
        rt::write(lo, "(1X,A,/5X,2I4,2I6,2I5,1PE10.3)", "WKT_REGFLA: JM1/2,PDG-ID1/2,IFLR1/2,MASS",
                  jm1, jm2, e.idhep(jm1), e.idhep(jm2), iflr1, iflr2, e1);
      return;
    }
    if (talk() && deb >= 25)
      rt::write(lo, "(/1X,A,3I4)", "WKT_REGFLA: int.rejection JM1,JM2,ITRY", jm1, jm2, itry);
  }
  irej = 1;
  if (talk() && deb >= 2)
    rt::write(lo, "(/1X,A,2I7,1P,E12.4)", "WKT_REGFLA: rejection, no reggeon found for",
              e.idhep(jm1), e.idhep(jm2), e1);
}

void wkt_parrem(int indx, int iout, int& irem, int& irej) {
  const int lo = poinou.lo;
  irej = 0;
  if (indx < 1 || indx > poevt1.nhep) {
    if (talk()) rt::write(lo, "(1X,A,I10)", "WKT_PARREM: invalid record position (INDX)", indx);
    wkt_abort();
  }
  const int id1 = poevt1.idhep(indx);
  const int id2 = poevt2.impart(indx);
  if (id2 == 0) {
    if (talk()) rt::write(lo, "(1X,A,I6)", "WKT_PARREM: no CPC ID available for", indx);
    wkt_abort();
  }
  int q[3] = {0, 0, 0};
  bool ok = true;
  int rem = 0;
  if (id1 == 22 || id1 == 110 || id1 == 990) {
    rem = -iout;
  } else if (id1 == 111 || id1 == 113 || id1 == 223) {
    ok = iout >= -2 && iout <= 2;
    rem = -iout;
  } else if (id1 == 130 || id1 == 310 || id1 == 311 || id1 == -311) {
    switch (iout) {
    case 1: rem = -3; break;
    case -1: rem = 3; break;
    case 3: rem = -1; break;
    case -3: rem = 1; break;
    default: ok = false;
    }
  } else {
    const int a = std::abs(id2);
    if (a > 300) {
      if (talk()) rt::write(lo, "(1X,A,I6)", "WKT_PARREM: no CPC ID available for", indx);
      wkt_abort();
    }
    const int s = id2 > 0 ? 1 : -1;
    for (int k = 0; k < 3; ++k) q[k] = s * popar2.iq_list(k + 1, a);
    if (std::abs(iout) <= 999) {
      int k = -1;
      for (int j = 0; j < 3 && k < 0; ++j)
        if (q[j] == iout) k = j;
      if (k < 0) {
        ok = false;
      } else {
        const int k1 = k == 0 ? 1 : 0;
        const int k2 = k == 2 ? 1 : 2;
        if (q[2] != 0)
          rem = iwkt_diqu(q[k1], q[k2]);
        else
          rem = k == 0 ? q[1] : q[0];
      }
    } else {
      const int d1 = iout / 1000;
      const int d2 = (iout % 1000) / 100;
      int c[3] = {q[0], q[1], q[2]};
      const auto take = [&](int d) {
        for (int j = 0; j < 3; ++j)
          if (c[j] == d) {
            c[j] = 0;
            return true;
          }
        return false;
      };
      ok = q[2] != 0 && take(d1) && take(d2);
      rem = c[0] + c[1] + c[2];
    }
  }
  if (!ok) {
    irej = 1;
    if (talk() && podebg.ideb(72) >= 2)
      rt::write(lo, "(1X,A,5I6)", "WKT_PARREM: rejection IDPDG,Q1-3,IOUT", id1, q[0], q[1], q[2],
                iout);
    return;
  }
  irem = rem;
  if (talk() && podebg.ideb(72) >= 10)
    rt::write(lo, "(1X,A,5I6)", "WKT_PARREM: INDX,ID-PDG,ID-BAM,IOUT,IREM", indx, id1, id2, iout,
              irem);
}

} // namespace voran
