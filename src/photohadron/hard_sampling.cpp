// Sampling of one hard parton-parton scattering of a sub-collision: the process from the weight
// maxima, its kinematics from the matrix element, acceptance by the weight, then the incoming
// and outgoing flavours, valence flags and the four parton momenta on mass shell; and the
// per-process statistics of trials and acceptances.
#include <cmath>

#include "photohadron/cross_sections.hpp"
#include "photohadron/hard.hpp"
#include "photohadron/mass_shell.hpp"
#include "photohadron/photohadron.hpp"
#include "records/pockin.hpp"
#include "records/pocons.hpp"
#include "records/pocsec.hpp"
#include "records/podebg.hpp"
#include "records/pohapa.hpp"
#include "records/pohpro.hpp"
#include "records/pohrcs.hpp"
#include "records/poinou.hpp"
#include "records/poloop.hpp"
#include "records/pomdls.hpp"
#include "records/popcms.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

constexpr int kMaxTrials = 1000;
constexpr int kMaxRestarts = 1000;

[[noreturn]] void stop(const char* text, int value) {
  if (poinou.lpri > 4) rt::write(poinou.lo, "(/1X,2A,I6)", "WKT_HARSCA:ERROR: ", text, value);
  wkt_abort();
}

// Share of direct process m (10..14) in the choice of the process.
double direct_share(int m, int ip) {
  const auto& h = pohrcs;
  const auto& c = pocsec;
  if (pomdls.ipamdl(115) == 0 && ip == 1) {
    if (h.mh_pro_on(m, 1) != 1) return 0.0;
    double fac = c.fsuh(1) * c.fsuh(2);
    if (m == 10 || m == 11) fac = c.fsuh(1) * c.fsup(2);
    if (m == 12 || m == 13) fac = c.fsup(1) * c.fsuh(2);
    return h.hwgx(m) * fac;
  }
  return h.mh_pro_on(m, ip) == 1 ? h.hwgx(m) : 0.0;
}

// Chooses and accepts one trial; returns the parton luminosity of the accepted trial.
double accepted_trial(int imode, int ip) {
  auto& h = pohrcs;
  auto& k = pockin;
  const int lo = poinou.lo;
  const bool talk = poinou.lpri > 4;
  const bool resolved = imode == 2;
  const int first = resolved ? -1 : 10, last = resolved ? 8 : 14, fallback = resolved ? 8 : 14;
  double total = 0.0;
  if (resolved) {
    h.mh_pro_on(0, ip) = 0;
    for (int m = -1; m <= 8; ++m)
      if (h.mh_pro_on(m, ip) == 1) total += h.hwgx(m);
    h.hwgx(9) = total;
    if (h.hwgx(9) < 1e-30) {
      if (talk)
        rt::write(lo, "(/1X,2A,I4,E12.4)",
                  "WKT_HARSCA:ERROR: ", "no resolved process possible for IP", ip, h.hwgx(9));
      wkt_abort();
    }
  } else {
    if (k.z1dif < 0.0)
      for (int m = 10; m <= 13; ++m) h.hwgx(m) = 0.0;
    for (int m = 10; m <= 14; ++m) total += direct_share(m, ip);
    h.hwgx(15) = total;
    if (h.hwgx(15) < 1e-30) stop("no direct/single-resolved process possible (IP)", ip);
  }
  const auto share = [&](int m) {
    if (!resolved) return direct_share(m, ip);
    return h.mh_pro_on(m, ip) == 1 ? h.hwgx(m) : 0.0;
  };
  const char* word = resolved ? "resolved" : "direct";
  k.irejsc = 1;
  for (;;) {
    const double b = dt_rndm(0.0) * total;
    int mspr = fallback;
    double sum = 0.0;
    for (int m = first; m <= last; ++m) {
      const double s = share(m);
      if (!(s > 0.0)) continue; // switched off or without a maximum: never chosen
      sum += s;
      if (sum >= b) {
        mspr = m;
        break;
      }
    }
    k.mspr = mspr;
    if (talk && podebg.ideb(78) >= 20)
      rt::write(lo, "(1X,A,2I6)",
                resolved ? "WKT_HARSCA: resolved process (MSPR,IREJSC)"
                         : "WKT_HARSCA: direct process (MSPR,IREJSC)",
                mspr, k.irejsc);
    bool accept = false;
    double pds = 0.0;
    int irej = 0;
    wkt_harkin(irej);
    if (irej != 0) {
      poloop.ifail(resolved ? 29 : 28) += 1;
    } else {
      double f = 0.0;
      wkt_harwgh(pds, k.pdf1, k.pdf2, f);
      if (std::isnan(f)) {
        if (talk)
          rt::write(lo, "(1X,A,I4)", "WKT_HARSCA:ERROR: weight is not a number, MSPR", mspr);
        wkt_fatal("WKT_HARSCA: weight is not a number");
      }
      if (f > 1e-15) {
        h.mh_tried(mspr, ip) += 1;
        k.weight = f / (1e-30 + h.hwgx(mspr));
        if (dt_rndm(0.0) <= k.weight) {
          accept = true;
          if (k.weight > 1.0) {
            if (talk) {
              rt::write(lo, "(/1X,A,2I4,2I7)",
                        resolved ? "WKT_HARSCA: (resolved) W>1 (MSPR,IP,ID1,2)"
                                 : "WKT_HARSCA: (direct) W>1 (MSPR,IP,ID1,2)",
                        mspr, ip, popcms.idpdg1, popcms.idpdg2);
              rt::write(lo, "(1X,A,3E12.4)", "F,HWgx(MSPR),W", f, h.hwgx(mspr), k.weight);
              rt::write(lo, "(1X,A,5E12.4)", "ECM,PTWANT,AS,AH,PT", popcms.ecmp, k.ptwant, k.as,
                        k.ah, k.pt);
              rt::write(lo, "(1X,A,5E12.4)", "ETAC,ETAD,X1,X2,V", k.etac, k.etad, k.x1, k.x2, k.v);
            }
            wkt_prevnt(-1);
          }
        }
      }
    }
    if (accept) {
      h.mh_acc_1(mspr, ip) += 1;
      if (k.mspr == -1) k.mspr = 3;
      return pds;
    }
    k.irejsc += 1;
    if (k.irejsc > kMaxTrials) {
      if (talk)
        rt::write(lo, "(/1X,A,A,A,I6)", "WKT_HARSCA:ERROR: too many rejections (", word, ")",
                  k.irejsc);
      wkt_abort();
    }
  }
}

// Flavours, valence flags and momenta of the accepted scattering; false when it is discarded.
bool assign_partons(double pds) {
  auto& k = pockin;
  const int lo = poinou.lo;
  const bool talk = poinou.lpri > 4;
  const int nf = pohapa.nf;
  const auto& q2 = pocons.q_ch2;
  const int id1 = popcms.idpdg1, id2 = popcms.idpdg2;
  const int m = k.mspr;
  const auto& a = k.pdf1;
  const auto& b = k.pdf2;
  double sum = 0.0;
  const double scheck = dt_rndm(0.0) * pds - 1e-10;
  int ia = 0, ib = 0;
  switch (m) {
  case 1:
  case 4:
  case 11:
  case 13:
  case 14: break;
  case 2:
  case 5:
  case 6:
    for (ia = -nf; ia <= nf + 1; ++ia) {
      if (ia == 0) continue;
      if (ia > nf) break;
      sum += a(ia) * b(-ia);
      if (sum >= scheck) break;
    }
    ib = -ia;
    break;
  case 3: {
    int i = -nf;
    for (; i <= nf; ++i) {
      if (i == 0) continue;
      sum += a(0) * b(i);
      if (sum >= scheck) {
        ia = 0;
        ib = i;
        break;
      }
      sum += a(i) * b(0);
      if (sum >= scheck) {
        ia = i;
        ib = 0;
        break;
      }
    }
    if (i > nf) ia = ib = nf + 1;
    break;
  }
  case 7:
    for (ia = -nf; ia <= nf + 1; ++ia) {
      if (ia == 0) continue;
      if (ia > nf) break;
      sum += a(ia) * b(ia);
      if (sum >= scheck) break;
    }
    ib = ia;
    break;
  case 8: {
    bool found = false;
    for (ia = -nf; ia <= nf && !found; ++ia) {
      if (ia == 0) continue;
      for (ib = -nf; ib <= nf; ++ib) {
        if (ib == 0 || ib == ia || ib == -ia) continue;
        sum += a(ia) * b(ib);
        if (sum >= scheck) {
          found = true;
          break;
        }
      }
      if (found) break;
    }
    if (!found) ia = ib = nf + 1;
    break;
  }
  case 10:
    ia = 0;
    for (ib = -nf; ib <= nf + 1; ++ib) {
      if (ib == 0) continue;
      if (ib > nf) break;
      sum += id1 == 22 ? b(ib) * q2(ib) : b(ib);
      if (sum >= scheck) break;
    }
    break;
  case 12:
    ib = 0;
    for (ia = -nf; ia <= nf + 1; ++ia) {
      if (ia == 0) continue;
      if (ia > nf) break;
      sum += id2 == 22 ? a(ia) * q2(ia) : a(ia);
      if (sum >= scheck) break;
    }
    break;
  default:
    if (talk) rt::write(lo, "(1X,A,I4)", "WKT_HARSCA:ERROR: no flavours for process", m);
    wkt_abort();
  }
  if (std::abs(ia) > nf || std::abs(ib) > nf) {
    if (talk) {
      rt::write(lo, "(1X,A,2I4)", "WKT_HARSCA: rejection, final check IA,IB", ia, ib);
      rt::write(lo, "(1X,A,I10,4I4)", "EVENT,MSPR,IA,IB,NF: ", podebg.kevent, m, ia, ib, nf);
    }
    return false;
  }
  int ic = ia, id = ib;
  switch (m) {
  case 2: ic = id = 0; break;
  case 4:
    ic = static_cast<int>(dt_rndm(0.0) * static_cast<double>(2 * nf)) + 1;
    if (ic > nf) ic = nf - ic;
    id = -ic;
    break;
  case 6:
    ic = static_cast<int>(dt_rndm(0.0) * static_cast<double>(2 * nf - 2)) + 1;
    if (ic >= nf) ic = nf - 1 - ic;
    if (std::abs(ic) == std::abs(ia)) ic = ic > 0 ? nf : -nf;
    id = -ic;
    break;
  case 11:
  case 13: {
    const bool photon = (m == 11 ? id1 : id2) == 22;
    double total = 0.0;
    for (int f = -nf; f <= nf; ++f)
      if (f != 0) total += photon ? q2(f) : 1.0;
    const double s = dt_rndm(0.0) * total - 1e-10;
    double run = 0.0;
    ic = nf;
    for (int f = -nf; f <= nf; ++f) {
      if (f == 0) continue;
      run += photon ? q2(f) : 1.0;
      if (run >= s) {
        ic = f;
        break;
      }
    }
    id = -ic;
    break;
  }
  case 12:
    ic = 0;
    id = ia;
    break;
  case 14: {
    const auto weight = [&](int f) {
      const double f1 = id1 == 22 && f % 2 == 0 ? 4.0 : 1.0;
      const double f2 = id2 == 22 && f % 2 == 0 ? 4.0 : 1.0;
      return f1 * f2;
    };
    double total = 0.0;
    for (int f = 1; f <= nf; ++f) total += weight(f);
    if (pomdls.ipamdl(64) != 0 && id1 == 22 && id2 == 22) total += 81.0;
    const double s = dt_rndm(0.0) * total - 1e-10;
    double run = 0.0;
    ic = 15;
    for (int f = 1; f <= nf; ++f) {
      run += weight(f);
      if (run >= s) {
        ic = f;
        break;
      }
    }
    id = -ic;
    if (dt_rndm(0.0) > 0.5) wkt_swapi(ic, id);
    break;
  }
  default: break;
  }
  k.ia = ia;
  k.ib = ib;
  k.ic = ic;
  k.id = id;
  const double xm3 = ic != 0 ? wkt_pmass(ic, 3) : 0.0;
  const double xm4 = id != 0 ? wkt_pmass(id, 3) : 0.0;
  k.iv1 = 0;
  k.iv2 = 0;
  if (std::abs(ic) != 15) {
    const auto valence = [&](int q, double x, double pvirt, int idp, const PdArray& pd) {
      if (q == 0) return 0;
      if (idp == 22) {
        double fxp = 0.0;
        wkt_qpmpdf(q, x, k.qqpd, 0.0, pvirt, fxp);
        return dt_rndm(0.0) * pd(q) > pd(q) - fxp ? 1 : 0;
      }
      return dt_rndm(0.0) * pd(q) > pd(-q) ? 1 : 0;
    };
    k.iv1 = valence(ia, k.x1, popcms.pvirtp(1), id1, a);
    k.iv2 = valence(ib, k.x2, popcms.pvirtp(2), id2, b);
  }
  double sinphi = 0.0, cosphi = 1.0;
  wkt_sfecfe(sinphi, cosphi);
  const double ecm2 = 0.5 * popcms.ecmp;
  const double x1 = k.x1, x2 = k.x2, u = k.u, v = k.v, pt = k.pt;
  const double phi1[5] = {0.0, 0.0, ecm2 * x1, ecm2 * x1, 0.0};
  const double phi2[5] = {0.0, 0.0, -ecm2 * x2, ecm2 * x2, 0.0};
  double pho1[5] = {pt * cosphi, pt * sinphi, ecm2 * (x2 * v - x1 * u), -ecm2 * (x1 * u + x2 * v),
                    xm3};
  double pho2[5] = {-pt * cosphi, -pt * sinphi, ecm2 * (x2 * u - x1 * v), -ecm2 * (x1 * v + x2 * u),
                    xm4};
  int irej = 0;
  wkt_mshell(pho1, pho2, xm3, xm4, pho1, pho2, irej);
  if (irej != 0) {
    if (talk && podebg.ideb(78) >= 5)
      rt::write(lo, "(1X,A,3E12.4)", "WKT_HARSCA: rejection by WKT_MSHELL (PT,M1,M2)", pt, xm3,
                xm4);
    return false;
  }
  pho1[4] = xm3;
  pho2[4] = xm4;
  for (int j = 1; j <= 5; ++j) {
    k.phi1(j) = phi1[j - 1];
    k.phi2(j) = phi2[j - 1];
    k.pho1(j) = pho1[j - 1];
    k.pho2(j) = pho2[j - 1];
  }
  k.ptfin = std::sqrt(pho1[0] * pho1[0] + pho1[1] * pho1[1]);
  if (podebg.ideb(78) >= 20 && talk) {
    const double shat = x1 * x2 * popcms.ecmp * popcms.ecmp;
    rt::write(lo, "(1X,A,5I4)", "WKT_HARSCA: MSPR,IA,IB,IC,ID", m, ia, ib, ic, id);
    rt::write(lo, "(1X,A,4E12.4)", "X1/2,MU2,Q2 ", x1, x2, k.qqpd, k.qqal);
    rt::write(lo, "(1X,A,4E12.4)", "U,V,PT,SHAT ", u, v, pt, shat);
    rt::write(lo, "(1X,A,5E12.4)", "PHI1 ", phi1[0], phi1[1], phi1[2], phi1[3], phi1[4]);
    rt::write(lo, "(1X,A,5E12.4)", "PHI2 ", phi2[0], phi2[1], phi2[2], phi2[3], phi2[4]);
    rt::write(lo, "(1X,A,5E12.4)", "PHO1 ", pho1[0], pho1[1], pho1[2], pho1[3], pho1[4]);
    rt::write(lo, "(1X,A,5E12.4)", "PHO2 ", pho2[0], pho2[1], pho2[2], pho2[3], pho2[4]);
  }
  return true;
}

void reset_statistics() {
  auto& h = pohrcs;
  for (int j = 1; j <= 4; ++j)
    for (int m = -1; m <= 16; ++m) h.mh_tried(m, j) = h.mh_acc_1(m, j) = h.mh_acc_2(m, j) = 0;
  if (podebg.ideb(78) < 0 || poinou.lpri <= 4) return;
  const int lo = poinou.lo;
  rt::write(lo, "(/1X,A)", "WKT_HARSCA: activated hard processes");
  rt::write(lo, "(1X,A)", std::string(36, '-'));
  rt::write(lo, "(1X,A)", "PROCESS,    IP= 1 ... 4 (on/off)");
  for (int m = 1; m <= 16; ++m)
    rt::write(lo, "(1X,I3,5X,A,4I3)", m, pohpro.proc(m), h.mh_pro_on(m, 1), h.mh_pro_on(m, 2),
              h.mh_pro_on(m, 3), h.mh_pro_on(m, 4));
}

void statistics() {
  auto& h = pohrcs;
  using Counts = decltype(h.mh_tried);
  Counts* arrays[3] = {&h.mh_tried, &h.mh_acc_1, &h.mh_acc_2};
  for (int j = 1; j <= 4; ++j)
    for (Counts* xp : arrays) {
      Counts& x = *xp;
      x(0, j) = x(9, j) = x(15, j) = 0;
      x(3, j) += x(-1, j);
      for (int m = 1; m <= 8; ++m) x(9, j) += x(m, j);
      for (int m = 10; m <= 14; ++m) x(15, j) += x(m, j);
      x(0, j) = x(15, j) + x(9, j);
    }
  if (podebg.ideb(78) <= 0 || poinou.lpri <= 4) return;
  const int lo = poinou.lo;
  rt::write(lo, "(/1X,A)", "WKT_HARSCA: internal rejection statistics");
  rt::write(lo, "(1X,A)", std::string(41, '-'));
  for (int j = 1; j <= 4; ++j) {
    if (h.mh_tried(0, j) <= 0) continue;
    rt::write(lo, "(1X,A,I3)", "process (sampled/accepted) for IP:", j);
    for (int m = 0; m <= 16; ++m)
      rt::write(lo, "(1X,I3,1X,A,2X,3I12,F10.4)", m, pohpro.proc(m), h.mh_tried(m, j),
                h.mh_acc_1(m, j), h.mh_acc_2(m, j),
                static_cast<double>(h.mh_acc_1(m, j)) / std::max(1, h.mh_tried(m, j)));
  }
}

} // namespace

void wkt_harsca(int imode, int ip) {
  switch (imode) {
  case -1: reset_statistics(); return;
  case -2: statistics(); return;
  case 1:
  case 2: break;
  default:
    if (poinou.lpri > 4)
      rt::write(poinou.lo, "(/1X,2A,I6)", "WKT_HARSCA:ERROR: ", "unsupported mode", imode);
    wkt_abort();
  }
  if (ip < 1 || ip > 4) stop("invalid combination (IP)", ip);
  // A scattering discarded by its flavour check or mass shell is sampled anew; the number of
  // new starts is bounded.
  for (int restart = 0; restart <= kMaxRestarts; ++restart) {
    const double pds = accepted_trial(imode, ip);
    if (assign_partons(pds)) return;
  }
  stop("too many restarts after rejected scatterings", kMaxRestarts);
}

} // namespace voran
