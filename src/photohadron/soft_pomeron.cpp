// Partons of one cut soft pomeron: two soft partons from each side become two strings stretched
// between the sides (valence flavours for a side's first pair, sea flavours otherwise), or, with
// enhanced graphs, a pair of hadrons that the string stage treats as a diffractive or
// enhanced-graph system.
#include <cmath>

#include "photohadron/cross_sections.hpp"
#include "photohadron/events.hpp"
#include "photohadron/partons.hpp"
#include "photohadron/photohadron.hpp"
#include "records/pocut1.hpp"
#include "records/podebg.hpp"
#include "records/poevt1.hpp"
#include "records/poevt2.hpp"
#include "records/pogcms.hpp"
#include "records/poinou.hpp"
#include "records/poloop.hpp"
#include "records/pomdls.hpp"
#include "records/popcms.hpp"
#include "records/poprcs.hpp"
#include "records/porecu.hpp"
#include "records/posoft.hpp"
#include "records/potabl.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

// Draws of the enhanced-graph type before the plain cut is taken (the acceptance of the other
// types is positive but may be tiny at low energy).
constexpr int kMaxTypeDraws = 10000;

int put(int isth, int idpdg, int idbam, int jm1, int jm2, const double* p, int h1, int h2, int c1,
        int c2) {
  int ipos = 0;
  double p1 = p[0], p2 = p[1], p3 = p[2], p4 = p[3];
  wkt_regpar(isth, idpdg, idbam, jm1, jm2, p1, p2, p3, p4, h1, h2, c1, c2, ipos, 1);
  return ipos;
}

// The mother takes part with its own valence partons (not a pomeron, not a secondary system).
bool valence_mother(int jm) { return poevt2.iphist(2, jm) >= 0 && poevt1.idhep(jm) != 990; }

// Type of the cut: 1 two strings, 2..6 the enhanced-graph systems (central diffraction, high-
// mass single diffraction of side 1 and 2, double diffraction, two such systems), chosen by the
// tabulated partial cross sections at the energy esub with an energy-dependent acceptance;
// wgxout[1..6] the weights of the six types.
int enhanced_type(int ip, double esub, double* wgxout) {
  const int lo = poinou.lo;
  const auto& t = potabl;
  const int n = t.isimax;
  if (n < 2 || t.sigecm(ip, 1) <= 0.0) {
    if (poinou.lpri >= 5)
      rt::write(lo, "(/1X,A,2I5)",
                "WKT_POSPOM:ERROR: cross-section table /POTABL/ not filled (IP,ISIMAX)", ip, n);
    wkt_abort();
  }
  if (esub <= 0.0) return 1; // no invariant mass: a plain cut
  int i1 = 1, i2 = 2;
  if (esub >= t.sigecm(ip, n)) {
    if (poinou.lpri >= 5)
      rt::write(lo, "(/1X,A,2E12.4)", "WKT_POSPOM: energy too high", esub, t.sigecm(ip, n));
    wkt_prevnt(-1);
    i1 = n - 1;
    i2 = n;
  } else if (esub > t.sigecm(ip, 1)) {
    i2 = 2;
    while (i2 < n && esub > t.sigecm(ip, i2)) ++i2;
    i1 = i2 - 1;
  }
  // Linear in ln E; outside the grid the end interval is extrapolated.
  const double fac2 =
      std::log(esub / t.sigecm(ip, i1)) / std::log(t.sigecm(ip, i2) / t.sigecm(ip, i1));
  const double fac1 = 1.0 - fac2;
  auto s = [&](int col) { return fac1 * t.sigtab(ip, col, i1) + fac2 * t.sigtab(ip, col, i2); };
  const double wgxpom = s(56) + s(57);
  const double wgxcdf = s(65) + s(66) + s(67) + s(68);
  const double hsd1 = s(60), hsd2 = s(62), hdd = s(61) + s(63) + s(64);
  const double h = hsd1 + hsd2 + hdd;
  const double wgx[7] = {0.0, wgxpom - 3.0 * h + 15.0 * wgxcdf, wgxcdf, hsd1, hsd2, hdd, 2.0 * h};
  double sum = 0.0;
  for (int k = 1; k <= 6; ++k) sum += wgx[k];
  int i = 1;
  for (int draw = 0; draw < kMaxTypeDraws; ++draw) {
    const double xi = dt_rndm(0.0) * sum;
    double run = 0.0;
    i = 6;
    for (int k = 1; k <= 6; ++k) {
      run += wgx[k];
      if (xi <= run) {
        i = k;
        break;
      }
    }
    if (i == 1) break;
    const int isam = i <= 5 ? 4 : 8;
    const double pacc = std::exp(-isam * pomdls.parmdl(160 + ip) * pomdls.parmdl(8) / esub);
    if (dt_rndm(0.0) <= pacc) break;
    i = 1;
  }
  for (int k = 1; k <= 6; ++k) wgxout[k] = wgx[k];
  return i;
}

} // namespace

void wkt_pospom(int ip, int& ind1, int& ind2, int igen, int ipom, int kcut, int& iswap, int& irej) {
  const int lo = poinou.lo;
  const bool print = poinou.lpri >= 5;
  const auto& s = posoft;
  const auto& e = poevt1;
  const auto& m = pomdls;
  const int jm1 = popcms.nposp(1), jm2 = popcms.nposp(2);
  iswap = 0;
  irej = 0;
  const int indx1 = ind1, indx2 = ind2;
  const double ecmp = popcms.ecmp;
  const double ea1 = s.xs1(ind1) * ecmp / 2.0, ea2 = s.xs1(ind1 + 1) * ecmp / 2.0;
  const double eb1 = s.xs2(ind2) * ecmp / 2.0, eb2 = s.xs2(ind2 + 1) * ecmp / 2.0;
  const double cmass1 = std::min(ea1, ea2), cmass2 = std::min(eb1, eb2);
  if (podebg.ideb(9) >= 20 && print) {
    rt::write(lo, "(1X,A,5I5)", "WKT_POSPOM: IP,IND1,IND2,KCUT,IPOIX1", ip, ind1, ind2, kcut,
              porecu.ipoix1);
    rt::write(lo, "(1X,A,2I5,2E12.4)", "MOTHER1/2,MASS1/2", jm1, jm2, cmass1, cmass2);
  }
  // A side's first pair takes its valence flavours, later pairs sea flavours.
  int ifla1 = 0, ifla2 = 0, iflb1 = 0, iflb2 = 0;
  if (ind1 == 1) {
    wkt_valfla(jm1, ifla1, ifla2, ea1, ea2);
  } else {
    wkt_seafla(jm1, ifla1, ifla2, cmass1);
  }
  if (ind2 == 1) {
    wkt_valfla(jm2, iflb1, iflb2, eb1, eb2);
  } else {
    wkt_seafla(jm2, iflb1, iflb2, cmass2);
  }
  double p1[4], p2[4];
  for (int k = 1; k <= 4; ++k) {
    p1[k - 1] = s.psoft1(k, ind1) + s.psoft1(k, ind1 + 1);
    p2[k - 1] = s.psoft2(k, ind2) + s.psoft2(k, ind2 + 1);
  }
  int i = 1;
  if (m.iswmdl(14) >= 1 && porecu.ipoix1 >= 1) {
    double esub = 0.0;
    if (m.ipamdl(16) == 2) {
      esub = ecmp;
    } else if (m.ipamdl(16) == 3) {
      esub = poprcs.iproce == 1 ? pogcms.ecm : ecmp;
    } else {
      const double px = p1[0] + p2[0], py = p1[1] + p2[1], pz = p1[2] + p2[2], en = p1[3] + p2[3];
      const double m2 = (en - pz) * (en + pz) - px * px - py * py;
      esub = m2 > 0.0 ? std::sqrt(m2) : 0.0;
    }
    double wgx[7] = {0, 0, 0, 0, 0, 0, 0};
    i = enhanced_type(ip, esub, wgx);
    // A single cut cannot turn into one diffractive system; a diquark-antidiquark pair always
    // gives strings.
    if (kcut == 1 && i <= 5) i = 1;
    if (std::abs(ifla1) > 1000 && ifla2 == -ifla1) i = 1;
    if (std::abs(iflb1) > 1000 && iflb2 == -iflb1) i = 1;
    if (print && podebg.ideb(9) >= 20) {
      rt::write(lo, "(1X,A)", "WKT_POSPOM: IPRO,ESUB,WGX(1-6)");
      rt::write(lo, "(1X,I3,7E10.3)", i, esub, wgx[1], wgx[2], wgx[3], wgx[4], wgx[5], wgx[6]);
    }
  }
  if (i >= 2) {
    // Each side's pair becomes one hadron carrying the pair's momentum.
    int idha1 = 0, idha2 = 0, idum = 0;
    wkt_hacode(ifla1, ifla2, idha1, idum);
    wkt_hacode(iflb1, iflb2, idha2, idum);
    const int idpd1 = iwkt_id2pdg(idha1), idpd2 = iwkt_id2pdg(idha2);
    int igen_had = indx1 == 1 && valence_mother(jm1) ? igen : -igen;
    put(1, idpd1, idha1, jm1, jm2, p1, ipom, igen_had, 0, 0);
    igen_had = indx2 == 1 && valence_mother(jm2) ? igen : -igen;
    const int ipos1 = put(1, idpd2, idha2, jm2, jm1, p2, ipom, igen_had, 0, 0);
    ind1 += 2;
    ind2 += 2;
    auto& r = porecu;
    r.ipoix2 += 1;
    if (r.ipoix2 > Porecu::maxspl) {
      if (print)
        rt::write(lo, "(1X,A,2I5)",
                  "WKT_POSPOM: no space left in /PORECU/ (IPOIX2,MAXIPX):", r.ipoix2,
                  Porecu::maxspl);
      irej = 1;
      return;
    }
    r.ipopos(1, r.ipoix2) = ipos1 - 1;
    r.ipopos(2, r.ipoix2) = ipos1;
    r.ipores(r.ipoix2) = i + 2;
    return;
  }
  if (m.iswmdl(12) != 0) return;
  // Two strings: n joins the first partons of the sides, m the second ones.
  int ica1 = 0, ica2 = 0, icb1 = 0, icb2 = 0, icc1 = 0, icc2 = 0, icd1 = 0, icd2 = 0;
  wkt_selcol(0, 0, ica1, ica2, icb1, icb2, 1);
  wkt_selcol(0, 0, icc1, icc2, icd1, icd2, 1);
  if ((e.idhep(jm1) == 990 && m.ipamdl(20) >= 1) || (m.ipamdl(19) == 1 && ind1 != 1))
    ifla1 = ifla2 = 21;
  if ((e.idhep(jm2) == 990 && m.ipamdl(20) >= 1) || (m.ipamdl(19) == 1 && ind2 != 1))
    iflb1 = iflb2 = 21;
  // Side 1's first parton carries a colour unless it is an antiquark or a diquark; side 2's an
  // anticolour unless it is a quark or an antidiquark.
  if (ifla1 != 21 && ((ifla1 >= -6 && ifla1 <= -1) || ifla1 > 6)) wkt_swapi(ica1, icd1);
  if (iflb1 != 21 && ((iflb1 >= 1 && iflb1 <= 6) || iflb1 < -6)) wkt_swapi(icb1, icc1);
  if (ica1 * icb1 > 0) {
    // The first partons are not the ends of one string: exchange the partons of one side.
    auto swap1 = [&] {
      wkt_swapi(ifla1, ifla2);
      wkt_swapi(ica1, icd1);
    };
    auto swap2 = [&] {
      wkt_swapi(iflb1, iflb2);
      wkt_swapi(icb1, icc1);
    };
    auto either = [&] {
      if (dt_rndm(0.0) > 0.5) {
        swap1();
      } else {
        swap2();
      }
    };
    if (ind1 != 1 && ind2 == 1) {
      swap1();
    } else if (ind1 != 1 && ind2 != 1) {
      either();
    } else if (ind1 == 1 && ind2 != 1) {
      swap2();
    } else {
      const bool zero1 = ifla1 + ifla2 == 0, zero2 = iflb1 + iflb2 == 0;
      if (zero1 && !zero2) {
        swap1();
      } else if (zero1 && zero2) {
        either();
      } else if (!zero1 && zero2) {
        swap2();
      } else {
        // Two baryon-like valence sides: the ends stay crossed.
        iswap = 1;
        if (podebg.ideb(9) >= 5 && print) {
          rt::write(lo, "(1X,A,I10)", "WKT_POSPOM: string end swap (KEVENT)", podebg.kevent);
          rt::write(lo, "(1X,A,4I7)", "flavors:", ifla1, ifla2, iflb1, iflb2);
          rt::write(lo, "(1X,A,4I7)", "colors :", ica1, icd1, icb1, icc1);
        }
      }
    }
  }
  int ipos1 = 0, ipos2 = 0;
  if (ifla1 == 21) {
    ipos1 = put(-1, 21, 0, jm1, jm2, p1, ipom, igen, ica1, icd1);
    ind1 += 2;
  } else {
    // The second colour field 1 marks the valence partons of the mother.
    if (indx1 == 1 && valence_mother(jm1)) ica2 = icd2 = 1;
    double q[4];
    for (int k = 1; k <= 4; ++k) q[k - 1] = s.psoft1(k, ind1);
    ipos1 = put(-1, ifla1, 0, jm1, jm2, q, ipom, igen, ica1, ica2);
    ++ind1;
    for (int k = 1; k <= 4; ++k) q[k - 1] = s.psoft1(k, ind1);
    put(-1, ifla2, 0, jm1, jm2, q, ipom, igen, icd1, icd2);
    ++ind1;
  }
  if (iflb1 == 21) {
    ipos2 = put(-1, 21, 0, jm2, jm1, p2, ipom, igen, icb1, icc1);
    ind2 += 2;
  } else {
    if (indx2 == 1 && valence_mother(jm2)) icb2 = icc2 = 1;
    double q[4];
    for (int k = 1; k <= 4; ++k) q[k - 1] = s.psoft2(k, ind2);
    put(-1, iflb1, 0, jm2, jm1, q, ipom, igen, icb1, icb2);
    ++ind2;
    for (int k = 1; k <= 4; ++k) q[k - 1] = s.psoft2(k, ind2);
    ipos2 = put(-1, iflb2, 0, jm2, jm1, q, ipom, igen, icc1, icc2);
    ++ind2;
  }
  if (m.iswmdl(18) == 0) {
    wkt_partpt(0, ipos1, ipos2, pocut1.ptcut(ip), irej);
    if (irej != 0) poloop.ifail(25) += 1;
  }
}

} // namespace voran
