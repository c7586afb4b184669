// The generator's event record: appending and reading entries (with code conversion, mass and
// mother-daughter links), the rotation and boost of a range of entries into the event frame,
// and the antiparticle of an internal code.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "photohadron/photohadron.hpp"
#include "records/podebg.hpp"
#include "records/poevt1.hpp"
#include "records/poevt2.hpp"
#include "records/poinou.hpp"
#include "records/popar2.hpp"
#include "runtime/io.hpp"

namespace voran {

void wkt_regpar(int& isth, int& idpdg, int& idbam, int& jm1, int& jm2, double& p1, double& p2,
                double& p3, double& p4, int& iphis1, int& iphis2, int& ic1, int& ic2, int& ipos,
                int imode) {
  auto& e = poevt1;
  auto& x = poevt2;
  const int lo = poinou.lo;
  const bool talk = poinou.lpri > 4;
  if (imode == 0) {
    e.nhep = 0;
    return;
  }
  if (imode == 2) {
    if (ipos > 0 && ipos <= e.nhep) {
      isth = e.isthep(ipos);
      idpdg = e.idhep(ipos);
      idbam = x.impart(ipos);
      jm1 = e.jmohep(1, ipos);
      jm2 = e.jmohep(2, ipos);
      p1 = e.phep(1, ipos);
      p2 = e.phep(2, ipos);
      p3 = e.phep(3, ipos);
      p4 = e.phep(4, ipos);
      iphis1 = x.iphist(1, ipos);
      iphis2 = x.iphist(2, ipos);
      ic1 = x.icolor(1, ipos);
      ic2 = x.icolor(2, ipos);
    } else if (talk) {
      rt::write(lo, "(1X,2A,2I8)", "WKT_REGPAR: ", "index out of bounds (NHEP,IPOS)", e.nhep, ipos);
    }
    return;
  }
  if (imode != 1) {
    if (talk) rt::write(lo, "(1X,A,I8)", "WKT_REGPAR: invalid mode", imode);
    return;
  }
  const bool trace = talk && podebg.ideb(76) > 25;
  if (trace) {
    rt::write(lo, "(1X,A,/2X,I3,I6,3I4,4E10.3)", "WKT_REGPAR: ISTH,IDPDG,IDBAM,JM1,JM2,P1,P2,P3,P4",
              isth, idpdg, idbam, jm1, jm2, p1, p2, p3, p4);
    rt::write(lo, "(1X,A,/2X,6I6)", "WKT_REGPAR: IPHIS1,IPHIS2,IC1,IC2,IPOS,IMODE", iphis1, iphis2,
              ic1, ic2, ipos, imode);
  }
  if (e.nhep >= e.nmxhep) {
    if (talk)
      rt::write(lo, "(/1X,2A,2I6/)",
                "WKT_REGPAR: ", "no space left in /POEVT1/ (NHEP,NMXHEP):", e.nhep, e.nmxhep);
    wkt_abort();
  }
  const int n = ++e.nhep;
  int kpdg = idpdg, kbam = idbam;
  if (isth >= -2 && isth <= 2) {
    if (kbam != 0 && kpdg == 0) kpdg = iwkt_id2pdg(kbam);
    if (kbam == 0 && kpdg != 0) kbam = iwkt_pdg2id(kpdg);
  }
  e.isthep(n) = isth;
  e.idhep(n) = kpdg;
  e.jmohep(1, n) = jm1;
  e.jmohep(2, n) = jm2;
  if (isth >= -1 && isth <= 1) {
    auto link = [&](int m) {
      // Only entries already in the record can be mothers.
      if (m < 1 || m >= n) return;
      if (e.jdahep(1, m) == 0) {
        e.jdahep(1, m) = n;
        e.isthep(m) = 2;
      }
      e.jdahep(2, m) = n;
    };
    if (jm1 > 0) link(jm1);
    if (jm2 > 0 && jm2 != jm1) {
      link(jm2);
    } else if (jm2 < 0) {
      for (int m = jm1 + 1; m <= -jm2; ++m) link(m);
    }
  }
  e.phep(1, n) = p1;
  e.phep(2, n) = p2;
  e.phep(3, n) = p3;
  e.phep(4, n) = p4;
  if ((isth >= -3 && isth <= 3) || isth == 20 || isth == 21) {
    const double m2 = (p4 - p3) * (p4 + p3) - p1 * p1 - p2 * p2;
    e.phep(5, n) = std::copysign(std::sqrt(std::abs(m2)), m2);
  } else {
    e.phep(5, n) = 0.0;
  }
  e.jdahep(1, n) = 0;
  e.jdahep(2, n) = 0;
  x.impart(n) = kbam;
  x.iphist(1, n) = iphis1;
  x.iphist(2, n) = iphis2;
  if (isth == 1) {
    x.icolor(1, n) = iwkt_chr3(n, 2);
    x.icolor(2, n) = iwkt_bar3(n, 2);
  } else {
    x.icolor(1, n) = ic1;
    x.icolor(2, n) = ic2;
  }
  ipos = n;
  if (trace)
    rt::write(lo, "(1X,A,2I4,2X,2I4,E12.3,I5)", "WKT_REGPAR: IPHIST1/2,IC1/2,MASS,IPOS",
              x.iphist(1, n), x.iphist(2, n), x.icolor(1, n), x.icolor(2, n), e.phep(5, n), ipos);
}

void wkt_ltrhep(int i1, int i2, double cod, double sid, double cof, double sif, double gam,
                double bgx, double bgy, double bgz) {
  auto& e = poevt1;
  const int last = std::min(i2, e.nhep);
  for (int i = std::max(i1, 1); i <= last; ++i) {
    const int st = e.isthep(i);
    const bool ordinary = std::abs(st) <= 10 || st == 21;
    if (!ordinary && st != 20) continue;
    const double px = e.phep(1, i), py = e.phep(2, i), pz = e.phep(3, i);
    const double en = st == 20 ? std::sqrt(px * px + py * py + pz * pz) : e.phep(4, i);
    const double x = cod * cof * px - sif * py + cof * sid * pz;
    const double y = cod * sif * px + cof * py + sif * sid * pz;
    const double z = cod * pz - sid * px;
    const double ep = x * bgx + y * bgy + z * bgz;
    const double pe = ep / (gam + 1.0) + en;
    e.phep(1, i) = x + bgx * pe;
    e.phep(2, i) = y + bgy * pe;
    e.phep(3, i) = z + bgz * pe;
    if (st != 20) e.phep(4, i) = gam * en + ep;
    if (podebg.ideb(70) > 0 && std::abs(st) <= 10) {
      const double q = e.phep(4, i);
      const double m2 = (q - e.phep(3, i)) * (q + e.phep(3, i)) - e.phep(1, i) * e.phep(1, i) -
                        e.phep(2, i) * e.phep(2, i);
      const double m = std::copysign(std::sqrt(std::abs(m2)), m2);
      if (std::abs(m - e.phep(5, i)) / std::max(1.0, e.phep(5, i)) > 0.001 && poinou.lpri > 4)
        rt::write(poinou.lo, "(1X,A,I5,2E13.4)", "WKT_LTRHEP: inconsistent masses:", i, m,
                  e.phep(5, i));
    }
  }
}

int iwkt_anti(int id) {
  const int a = std::abs(id);
  if (popar2.iba3_list(a) != 0 || popar2.ich3_list(a) != 0) return -id;
  const int code = iwkt_id2pdg(id);
  if (code == 310) return iwkt_pdg2id(130);
  if (code == 130) return iwkt_pdg2id(310);
  if (popar2.iq_list(1, a) + popar2.iq_list(2, a) + popar2.iq_list(3, a) != 0) return -id;
  const int ac = std::abs(code);
  if (ac == 12 || ac == 14 || ac == 16) return -id;
  return id;
}

} // namespace voran
