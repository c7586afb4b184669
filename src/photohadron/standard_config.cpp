// Standard parton configuration of one inelastic interaction between two entries of the event
// record: the c.m. frame of the pair, the particle combination, the hard cross sections at the
// pair's energy, then the partons of the soft pomerons and reggeons, of the resolved hard
// scatterings (with remnants, initial-state radiation and colour flow) or of one direct photon
// process, all built in the pair's c.m. frame and finally rotated and boosted into the record.
// A failed attempt leaves the record as it was found.
#include <algorithm>
#include <cmath>

#include "photohadron/cross_sections.hpp"
#include "photohadron/events.hpp"
#include "photohadron/hard.hpp"
#include "photohadron/partons.hpp"
#include "photohadron/photohadron.hpp"
#include "records/pocut1.hpp"
#include "records/podebg.hpp"
#include "records/poevt1.hpp"
#include "records/poevt2.hpp"
#include "records/pogcms.hpp"
#include "records/pohdfl.hpp"
#include "records/pohlim.hpp"
#include "records/pohslt.hpp"
#include "records/poinou.hpp"
#include "records/poloop.hpp"
#include "records/pomdls.hpp"
#include "records/popcms.hpp"
#include "records/popisr.hpp"
#include "records/poppdf.hpp"
#include "records/poprcs.hpp"
#include "records/porecu.hpp"
#include "records/posoft.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

// Working values shared by the steps of one configuration call.
struct Config {
  int ii = 0;  // particle combination 1..4
  int jm1 = 0; // mother moving along +z in the pair frame
  int jm2 = 0;
  int igen = 0;
  int ival1 = 0, ival2 = 0;
  int mspar1 = 0, mspar2 = 0;
  int mhpar1 = 0, mhpar2 = 0;
  int ind1 = 0, ind2 = 0;
};

bool talk(int level) { return poinou.lpri >= 5 && podebg.ideb(23) >= level; }

// Appends one entry to the event record and returns its position.
int put(int isth, int idpdg, int idbam, int jm1, int jm2, double px, double py, double pz, double e,
        int h1, int h2, int c1, int c2) {
  int ipos = 0;
  wkt_regpar(isth, idpdg, idbam, jm1, jm2, px, py, pz, e, h1, h2, c1, c2, ipos, 1);
  return ipos;
}

// A flavour that carries the anticolour end of a string: antiquark or diquark.
bool takes_anticolour(int ifl) { return (ifl >= -6 && ifl <= -1) || ifl > 6; }

// ---- Soft cuts of the general branch ------------------------------------------------------------

// Soft pomerons and reggeon cuts from the soft-parton list that the sampling left; 0 or the
// code of the failing step.
int soft_cuts(Config& c, int mspom, int mhpom, int msreg) {
  const int lo = poinou.lo;
  if (talk(15)) {
    rt::write(lo, "(1X,A,/1X,7I5)", "WKT_STDPAR: MSPOM,MHPOM,MSREG,MSPAR1/2,IVAL1/2", mspom, mhpom,
              msreg, c.mspar1, c.mspar2, c.ival1, c.ival2);
  }
  // Start cursors: the valence entries come first; a hard scattering that took a valence
  // parton leaves one (positive index) or two (negative index) entries before the soft pairs.
  auto start = [mspom](int& ival, int& ind) {
    if (ival == 0) {
      ind = mspom >= 1 ? 1 : 4;
    } else if (ival > 0) {
      ind = 2;
    } else {
      ind = 3;
      ival = -ival;
    }
  };
  start(c.ival1, c.ind1);
  start(c.ival2, c.ind2);
  if (talk(20))
    rt::write(lo, "(1X,A,4I5)", "WKT_STDPAR: IND1/2,IVAL1/2", c.ind1, c.ind2, c.ival1, c.ival2);
  const int k = mspom + mhpom + msreg;
  for (int i = 1; i <= mspom; ++i) {
    int iswap = 0, irej = 0;
    wkt_pospom(c.ii, c.ind1, c.ind2, c.igen, i, k, iswap, irej);
    if (irej != 0) {
      poloop.ifail(8) += 1;
      return irej;
    }
  }
  const auto& s = posoft;
  for (int i = 1; i <= msreg; ++i) {
    const double cmass1 = std::min(s.psoft1(4, c.ind1), s.psoft2(4, c.ind2));
    int ifla1 = 0, iflb1 = 0;
    // The sea pair is chosen after the hadron of either side with equal probability.
    if (dt_rndm(0.0) < 0.5) {
      wkt_seafla(c.jm1, ifla1, iflb1, cmass1);
    } else {
      wkt_seafla(c.jm2, ifla1, iflb1, cmass1);
    }
    int ica1 = 0, ica2 = 0, icb1 = 0, icb2 = 0;
    wkt_selcol(0, 0, ica1, ica2, icb1, icb2, 1);
    if (takes_anticolour(ifla1)) wkt_swapi(ica1, icb1);
    const int ipos1 = put(-1, ifla1, 0, c.jm1, c.jm2, s.psoft1(1, c.ind1), s.psoft1(2, c.ind1),
                          s.psoft1(3, c.ind1), s.psoft1(4, c.ind1), i, c.igen, ica1, ica2);
    ++c.ind1;
    const int ipos2 = put(-1, iflb1, 0, c.jm2, c.jm1, s.psoft2(1, c.ind2), s.psoft2(2, c.ind2),
                          s.psoft2(3, c.ind2), s.psoft2(4, c.ind2), i, c.igen, icb1, icb2);
    ++c.ind2;
    if (talk(20)) {
      rt::write(lo, "(1X,A,/1X,6I6)", "WKT_STDPAR: reg.cut: IND1,IND2,IFLA,IFLB,IPOS1,IPOS2",
                c.ind1 - 1, c.ind2 - 1, ifla1, iflb1, ipos1, ipos2);
    }
    if (pomdls.iswmdl(18) == 0) {
      int irej = 0;
      wkt_partpt(0, ipos1, ipos2, pocut1.ptcut(c.ii), irej);
      if (irej != 0) {
        poloop.ifail(25) += 1;
        return irej;
      }
    }
  }
  return 0;
}

// ---- Single soft reggeon ----------------------------------------------------------------------

// The interaction is one cut reggeon: two massless partons along the axis; 0 or the failing
// code.
int single_reggeon(Config& c) {
  int ifl1 = 0, ifl2 = 0, irej = 0;
  wkt_regfla(c.jm1, c.jm2, ifl1, ifl2, irej);
  if (irej != 0) {
    poloop.ifail(24) += 1;
    return irej;
  }
  int ica1 = 0, ica2 = 0, icb1 = 0, icb2 = 0;
  wkt_selcol(0, 0, ica1, ica2, icb1, icb2, 1);
  if (takes_anticolour(ifl1)) wkt_swapi(ica1, icb1);
  const double ecmh = popcms.ecmp / 2.0;
  double e1 = ecmh, e2 = ecmh;
  // At the top level of a sub-collision the reggeon carries the sides' momentum fractions.
  if (pomdls.ipamdl(13) > 0 && porecu.ipoix3 == 0 && poprcs.iproce == 1) {
    e1 = ecmh * pohdfl.xpsub;
    e2 = ecmh * pohdfl.xtsub;
  }
  const int ipos1 = put(-1, ifl1, 0, c.jm1, c.jm2, 0.0, 0.0, e1, e1, -1, c.igen, ica1, 0);
  const int ipos2 = put(-1, ifl2, 0, c.jm1, c.jm2, 0.0, 0.0, -e2, e2, -1, c.igen, icb1, 0);
  if (pomdls.iswmdl(18) == 0) {
    wkt_partpt(0, ipos1, ipos2, pocut1.ptcut(c.ii), irej);
    if (irej != 0) {
      poloop.ifail(25) += 1;
      return irej;
    }
  }
  return 0;
}

// ---- Hard scatterings ---------------------------------------------------------------------------

// Parton-density identifier of side k.
int density_id(int k) { return poppdf.igrp(k) * 1000 + poppdf.iset(k); }

// The five documentation entries of scattering i with running number l; ipos1, ipos2 the
// positions of its outgoing partons c and d (the incoming ones are at ipos1-2, ipos1-1).
void documentation_block(const Config& c, int i, int l, int ipdf1, int ipdf2, int& ipos1,
                         int& ipos2) {
  const auto& h = pohslt;
  const int ifli1 = iwkt_cnv1(h.n0inhd(i, 1)), ifli2 = iwkt_cnv1(h.n0inhd(i, 2));
  const int iflo1 = iwkt_cnv1(h.nouthd(i, 1)), iflo2 = iwkt_cnv1(h.nouthd(i, 2));
  // The scattering itself: its mother fields hold the particle codes of the sides.
  put(25, c.ii, h.nprohd(i), popcms.idpdg1, popcms.idpdg2, h.x0hd(i, 1), h.x0hd(i, 2), h.pthd(i),
      h.vhd(i), h.n0inhd(i, 1), h.n0inhd(i, 2), iflo1, iflo2);
  const int in1 = 8 * i - 7, out1 = 8 * i - 3;
  // Incoming partons keep the scale of their side in the energy field.
  put(20, ifli1, ipdf1, c.jm1, c.jm2, h.pph(in1, 1), h.pph(in1 + 1, 1), h.pph(in1 + 2, 1),
      h.q2sca(i, 1), 100 * l, h.nbrahd(i, 1), 0, 0);
  put(20, ifli2, ipdf2, c.jm2, c.jm1, h.pph(in1, 2), h.pph(in1 + 1, 2), h.pph(in1 + 2, 2),
      h.q2sca(i, 2), 100 * l, h.nbrahd(i, 2), 0, 0);
  ipos1 = put(21, iflo1, ipdf1, c.jm1, c.jm2, h.pph(out1, 1), h.pph(out1 + 1, 1),
              h.pph(out1 + 2, 1), h.pph(out1 + 3, 1), 100 * l, h.nbrahd(i, 1), 0, 0);
  ipos2 = put(21, iflo2, ipdf2, c.jm2, c.jm1, h.pph(out1, 2), h.pph(out1 + 1, 2),
              h.pph(out1 + 2, 2), h.pph(out1 + 3, 2), 100 * l, h.nbrahd(i, 2), 0, 0);
}

void set_colours(int ipos, int ic1, int ic2) {
  poevt2.icolor(1, ipos) = ic1;
  poevt2.icolor(2, ipos) = ic2;
}

// Colour flow of scattering i without radiation entries: the incoming labels (those of the
// remnant step) go through the hard process onto the outgoing partons, which are written last.
// final_leptons: a direct process whose outgoing pair is colourless enters it as final particles.
void plain_colour(const Config& c, int i, int l, int ica1, int ica2, int icb1, int icb2, int ipos1,
                  int ipos2, bool final_leptons) {
  const auto& h = pohslt;
  set_colours(ipos1 - 2, ica1, ica2);
  set_colours(ipos1 - 1, icb1, icb2);
  wkt_harcol(h.nprohd(i), h.vhd(i), h.ninhd(i, 1), ica1, ica2, h.ninhd(i, 2), icb1, icb2,
             h.nouthd(i, 1), ica1, ica2, h.nouthd(i, 2), icb1, icb2);
  set_colours(ipos1, ica1, ica2);
  set_colours(ipos2, icb1, icb2);
  const int ist = final_leptons && std::abs(h.nouthd(1, 1)) > 12 ? 1 : -1;
  const int out1 = 8 * i - 3;
  put(ist, iwkt_cnv1(h.nouthd(i, 1)), 0, c.jm1, c.jm2, h.pph(out1, 1), h.pph(out1 + 1, 1),
      h.pph(out1 + 2, 1), h.pph(out1 + 3, 1), -100 * l, c.igen, ica1, ica2);
  put(ist, iwkt_cnv1(h.nouthd(i, 2)), 0, c.jm1, c.jm2, h.pph(out1, 2), h.pph(out1 + 1, 2),
      h.pph(out1 + 2, 2), h.pph(out1 + 3, 2), -100 * l, c.igen, icb1, icb2);
}

// Colour flow of scattering i threaded through its initial-state emissions: each side's line is
// walked from the remnant towards the hard process, every emission splitting its labels.
void threaded_colour(const Config& c, int i, int l, int ica1, int ica2, int icb1, int icb2,
                     int ipos1, int ipos2) {
  const auto& h = pohslt;
  auto& r = popisr;
  int ici[2][2] = {{ica1, ica2}, {icb1, icb2}};
  int ifla[2] = {h.ninhd(i, 1), h.ninhd(i, 2)};
  for (int k = 1; k <= 2; ++k) {
    int* line = ici[k - 1];
    const int first = r.ipoisr(k, 1, i);
    for (int ipa = r.ipoisr(k, 2, i); ipa >= first + 1; --ipa) {
      int iifl = 0, ic1 = 0, ic2 = 0, ist = -1;
      // kk grows only while an emission is exchanged with a later one, so the walk is bounded
      // by the emissions left on this side.
      for (int kk = 1;; ++kk) {
        const int iflb = r.iflisr(k, ipa);
        if (iflb < -6 || iflb > 6) { // colourless emission
          iifl = iflb;
          ic1 = ic2 = 0;
          ist = 1;
          break;
        }
        if (line[0] * line[1] != 0) { // a gluon line
          if (iflb == 0) {
            wkt_selcol(line[0], line[1], ic1, ic2, line[0], line[1], 3);
          } else if (iflb < 0) {
            wkt_selcol(line[0], line[1], line[0], line[1], ic1, ic2, 4);
          } else {
            wkt_selcol(line[0], line[1], ic1, ic2, line[0], line[1], 4);
          }
        } else { // a quark or antiquark line
          if (iflb * (line[0] + line[1]) < 0 && ipa - kk > first) {
            wkt_swapi(r.iflisr(k, ipa), r.iflisr(k, ipa - kk));
            continue;
          }
          if (iflb == 0) {
            wkt_selcol(line[0], line[1], line[0], line[1], ic1, ic2, 2);
          } else {
            wkt_selcol(line[0], line[1], ic1, ic2, line[0], line[1], 2);
          }
        }
        iifl = iwkt_cnv1(iflb);
        ist = -1;
        ifla[k - 1] -= iflb;
        break;
      }
      put(ist, iifl, 0, c.jm1, c.jm2, r.phisr(k, 1, ipa), r.phisr(k, 2, ipa), r.phisr(k, 3, ipa),
          r.phisr(k, 4, ipa), k + 100 * l, c.igen, ic1, ic2);
    }
  }
  set_colours(ipos1 - 2, ici[0][0], ici[0][1]);
  set_colours(ipos1 - 1, ici[1][0], ici[1][1]);
  wkt_harcol(h.nprohd(i), h.vhd(i), ifla[0], ici[0][0], ici[0][1], ifla[1], ici[1][0], ici[1][1],
             h.nouthd(i, 1), ici[0][0], ici[0][1], h.nouthd(i, 2), ici[1][0], ici[1][1]);
  set_colours(ipos1, ici[0][0], ici[0][1]);
  set_colours(ipos2, ici[1][0], ici[1][1]);
  for (int k = 1; k <= 2; ++k) {
    const int ipa = r.ipoisr(k, 1, i);
    put(-1, iwkt_cnv1(r.iflisr(k, ipa)), 0, c.jm1, c.jm2, r.phisr(k, 1, ipa), r.phisr(k, 2, ipa),
        r.phisr(k, 3, ipa), r.phisr(k, 4, ipa), -100 * l, c.igen, ici[k - 1][0], ici[k - 1][1]);
  }
}

// Resolved hard scatterings of the general branch, in the order the sampling listed them, each
// with the remnants of both sides and its colour flow.
void resolved_hard(Config& c, int mspom, int mhpom) {
  const auto& h = pohslt;
  if (mhpom > Pohslt::mscahd) {
    if (poinou.lpri >= 5)
      rt::write(poinou.lo, "(/1X,A,2I5)",
                "WKT_STDPAR:ERROR: more hard scatterings than /POHSLT/ holds (MHPOM,MSCAHD)", mhpom,
                Pohslt::mscahd);
    wkt_abort();
  }
  c.ind1 = c.mspar1;
  c.ind2 = c.mspar2;
  const int ipdf1 = density_id(1), ipdf2 = density_id(2);
  for (int l = 1; l <= mhpom; ++l) {
    const int i = h.lsidx(l);
    int ipos1 = 0, ipos2 = 0;
    documentation_block(c, i, l, ipdf1, ipdf2, ipos1, ipos2);
    // Remnant of one side: the valence parton, the first scattering of an event without soft
    // cuts, or soft-parton entries taken from the end of the list.
    auto remnant = [&](int ival, int& ind_side, int ja, int jb, int ihpos, int& ic1, int& ic2) {
      int ivq = -1, ind = ind_side;
      if (ival == i) {
        ivq = 1;
        ind = 1;
      } else if (mspom == 0 && l == 1 && ival == 0) {
        ivq = 0;
        ind = 1;
      }
      int iused = 0, irej = 0;
      wkt_harrem(ja, jb, c.igen, ihpos, ivq, ind, ic1, ic2, iused, irej);
      if (ivq < 0) ind_side -= iused;
    };
    int ica1 = 0, ica2 = 0, icb1 = 0, icb2 = 0;
    remnant(c.ival1, c.ind1, c.jm1, c.jm2, l, ica1, ica2);
    remnant(c.ival2, c.ind2, c.jm2, c.jm1, -l, icb1, icb2);
    const bool thread = pomdls.iswmdl(8) >= 2 && !(pomdls.ipamdl(101) == 1 && l > 1);
    if (thread) {
      threaded_colour(c, i, l, ica1, ica2, icb1, icb2, ipos1, ipos2);
    } else {
      plain_colour(c, i, l, ica1, ica2, icb1, icb2, ipos1, ipos2, false);
    }
  }
}

// The direct branch: one direct photon process with the remnant of a resolved side. 0, 50 (the
// interaction cannot carry it) or the failing code.
int direct(Config& c) {
  int irej = 0;
  wkt_hardir(c.ii, c.ival1, c.ival2, c.mspar1, c.mspar2, c.mhpar1, c.mhpar2, irej);
  if (irej != 0) return irej;
  const auto& h = pohslt;
  const int m = h.nprohd(1);
  int ipdf1 = 0, ipdf2 = 0;
  if (m == 10 || m == 11) ipdf2 = density_id(2); // side 2 resolved
  if (m == 12 || m == 13) ipdf1 = density_id(1); // side 1 resolved
  int ipos1 = 0, ipos2 = 0;
  documentation_block(c, 1, 1, ipdf1, ipdf2, ipos1, ipos2);
  int ica1 = 0, ica2 = 0, icb1 = 0, icb2 = 0, iused = 0, irem = 0;
  if (m == 10 || m == 11) {
    wkt_harrem(c.jm2, c.jm1, c.igen, -1, c.ival2, 1, icb1, icb2, iused, irem);
  } else if (m == 12 || m == 13) {
    wkt_harrem(c.jm1, c.jm2, c.igen, 1, c.ival1, 1, ica1, ica2, iused, irem);
  }
  if (pomdls.iswmdl(8) >= 2 && m != 14) {
    threaded_colour(c, 1, 1, ica1, ica2, icb1, icb2, ipos1, ipos2);
  } else {
    plain_colour(c, 1, 1, ica1, ica2, icb1, icb2, ipos1, ipos2, true);
  }
  return 0;
}

// Initial kinematic limits of the hard processes.
void reset_limits() {
  auto& q = pohlim;
  q.etami.fill(1e10);
  q.etama.fill(-1e10);
  q.xxmi.fill(1.0);
  q.xxma.fill(0.0);
}

void print_limits() {
  const int lo = poinou.lo;
  const auto& q = pohlim;
  const char* title[2] = {"kinematic limits particle c (ETAMIN,ETAMAX,XMIN,XMAX)",
                          "kinematic limits particle d (ETAMIN,ETAMAX,XMIN,XMAX)"};
  for (int j = 1; j <= 2; ++j) {
    rt::write(lo, j == 1 ? "(/1X,A)" : "(1X,A)", title[j - 1]);
    for (int k = 1; k <= 15; ++k)
      rt::write(lo, "(5X,I3,4E13.5)", k, q.etami(j, k), q.etama(j, k), q.xxmi(j, k), q.xxma(j, k));
  }
}

} // namespace

void wkt_stdpar(int ijm1, int ijm2, int igen, int& mspom, int& msreg, int& mhpom, int mhdir,
                int& irej) {
  const int lo = poinou.lo;
  const bool print = poinou.lpri >= 5;
  int i0 = 0;
  if (ijm1 == -1) {
    reset_limits();
    wkt_harsca(-1, 1);
    wkt_harcol(-1, 0.0, 0, i0, i0, 0, i0, i0, 0, i0, i0, 0, i0, i0);
    return;
  }
  if (ijm1 == -2) {
    if (podebg.ideb(23) >= 1 && print) print_limits();
    wkt_harsca(-2, 1);
    wkt_harcol(-2, 0.0, 0, i0, i0, 0, i0, i0, 0, i0, i0, 0, i0, i0);
    return;
  }
  auto& e = poevt1;
  auto& d = podebg;
  auto& pc = popcms;
  irej = 0;
  if (talk(6)) {
    rt::write(lo, "(1X,/1X,A,/1X,/1X,6I5)", "WKT_STDPAR: JM1/2,MSPOM,MHPOM,MSREG,MHDIR", ijm1, ijm2,
              mspom, mhpom, msreg, mhdir);
  }
  // A pomeron given first while beam 1 is not one is taken as side 2.
  Config c;
  c.igen = igen;
  if (e.idhep(ijm1) == 990 && pogcms.ifpap(1) != 990) {
    c.jm1 = ijm2;
    c.jm2 = ijm1;
  } else {
    c.jm1 = ijm1;
    c.jm2 = ijm2;
  }
  const int jm1 = c.jm1, jm2 = c.jm2;
  pc.nposp(1) = jm1;
  pc.nposp(2) = jm2;
  pc.idpdg1 = e.idhep(jm1);
  pc.idbam1 = poevt2.impart(jm1);
  pc.idpdg2 = e.idhep(jm2);
  pc.idbam2 = poevt2.impart(jm2);
  const int kspoms = d.kspom, khpoms = d.khpom, ksregs = d.ksreg, khdirs = d.khdir;
  const int nheps = e.nhep, ipois1 = porecu.ipoix1, ipois2 = porecu.ipoix2;
  // Rejection: every entry of the attempt is dropped and the mothers are undone.
  auto reject = [&](int code) {
    poloop.ifail(2) += 1;
    d.kspom = kspoms;
    d.khpom = khpoms;
    d.khdir = khdirs;
    d.ksreg = ksregs;
    for (const int m : {jm1, jm2}) {
      e.jdahep(1, m) = 0;
      e.jdahep(2, m) = 0;
      e.isthep(m) = 1;
    }
    e.nhep = nheps;
    porecu.ipoix1 = ipois1;
    porecu.ipoix2 = ipois2;
    if (talk(3)) {
      rt::write(lo, "(/1X,A,4I5)", "WKT_STDPAR: rejection (MSPOM,MHPOM,MSREG,MHDIR)", mspom, mhpom,
                msreg, mhdir);
    }
    irej = code;
  };
  // Threshold masses: a photon side always counts with the rho mass.
  const int idb[3] = {0, pc.idbam1, pc.idbam2};
  const int jm[3] = {0, jm1, jm2};
  for (int k = 1; k <= 2; ++k) {
    if (e.idhep(jm[k]) == 22) {
      pc.pmassp(k) = 0.766;
      pc.pvirtp(k) = e.phep(5, jm[k]) * e.phep(5, jm[k]);
    } else {
      pc.pmassp(k) = wkt_pmass(idb[k], 0);
      pc.pvirtp(k) = 0.0;
    }
  }
  double p4[4];
  for (int i = 1; i <= 4; ++i) p4[i - 1] = e.phep(i, jm1) + e.phep(i, jm2);
  const double ss = (p4[3] + p4[2]) * (p4[3] - p4[2]) - p4[0] * p4[0] - p4[1] * p4[1];
  const double thr = pc.pmassp(1) + pc.pmassp(2) + 1e-10;
  if (ss <= thr * thr) {
    if (print)
      rt::write(lo, "(/1X,A)",
                "WKT_STDPAR: energy smaller than two-particle threshold (event rejected)");
    wkt_prevnt(1);
    reject(5);
    return;
  }
  pc.ecmp = std::sqrt(ss);
  if (d.ideb(23) >= 5) {
    if (print)
      rt::write(lo, "(1X,2A,2I7,E12.4)",
                "WKT_STDPAR: ", "particles, available energy:", e.idhep(jm1), e.idhep(jm2),
                pc.ecmp);
    if (d.ideb(23) >= 25) wkt_prevnt(0);
  }
  // The pair's c.m. frame and the direction of side 1 in it.
  for (int i = 1; i <= 4; ++i) pc.gambep(i) = p4[i - 1] / pc.ecmp;
  double ptot1 = 0.0;
  wkt_altra(pc.gambep(4), -pc.gambep(1), -pc.gambep(2), -pc.gambep(3), e.phep(1, jm1),
            e.phep(2, jm1), e.phep(3, jm1), e.phep(4, jm1), ptot1, p4[0], p4[1], p4[2], p4[3]);
  const double pt1 = std::sqrt(p4[0] * p4[0] + p4[1] * p4[1]);
  pc.codp = 1.0;
  pc.sidp = 0.0;
  if (ptot1 > 0.0) { // side 1 at rest in the pair frame keeps the record's axis
    pc.codp = p4[2] / ptot1;
    pc.sidp = pt1 / ptot1;
  }
  pc.cofp = 1.0;
  pc.sifp = 0.0;
  if (pc.sidp * ptot1 > 1e-5) {
    pc.cofp = p4[0] / pt1;
    pc.sifp = p4[1] / pt1;
  }
  pc.pcmp =
      wkt_xlam(ss, pc.pmassp(1) * pc.pmassp(1), pc.pmassp(2) * pc.pmassp(2)) / (2.0 * pc.ecmp);
  // Particle combination: the two beams, a beam with a pomeron, or two pomerons.
  int ii = 0;
  const int ida = pc.idpdg1, idbb = pc.idpdg2;
  if (pogcms.ifpap(2) == idbb) {
    if (ida == pogcms.ifpap(1)) ii = 1;
  } else if (idbb == 990) {
    if (ida == pogcms.ifpap(1)) {
      ii = 2;
    } else if (ida == pogcms.ifpap(2)) {
      ii = 3;
    } else if (ida == 990) {
      ii = 4;
    }
  }
  if (ii == 0) {
    if (pomdls.iswmdl(14) >= 1) {
      ii = 1;
    } else {
      if (print)
        rt::write(lo, "(/1X,A,2I7)", "WKT_STDPAR:ERROR: invalid particle combination:", ida, idbb);
      wkt_abort();
    }
  }
  c.ii = ii;
  if (mhpom + mhdir > 0) {
    wkt_actpdf(ida, 1);
    wkt_actpdf(idbb, 2);
    (void)wkt_alphas(0.0, -4);
  }
  wkt_harint(ii, pc.ecmp, pc.pvirtp(1), pc.pvirtp(2), -1, 16, 1, 4, mspom + mhpom + mhdir);
  const int nlor1 = e.nhep + 1;
  if (mhdir == 1) {
    const int code = direct(c);
    if (code == 50) {
      irej = 50;
      return;
    }
    if (code != 0) return reject(code);
  } else if (msreg == 1 && mspom + mhpom == 0) {
    const int code = single_reggeon(c);
    if (code != 0) return reject(code);
  } else {
    int code = 0;
    wkt_pomsca(ii, mspom, mhpom, msreg, c.ival1, c.ival2, c.mspar1, c.mspar2, c.mhpar1, c.mhpar2,
               code);
    if (code == 50) {
      irej = 50;
      return;
    }
    if (code != 0) return reject(code);
    code = soft_cuts(c, mspom, mhpom, msreg);
    if (code != 0) return reject(code);
    resolved_hard(c, mspom, mhpom);
  }
  // Transverse momenta once over all new partons, then into the record frame.
  const double ptc = pocut1.ptcut(ii);
  int code = 0;
  if (mhpom + mhdir > 0) {
    if (pomdls.iswmdl(29) >= 1) {
      wkt_primkt(1, nlor1, e.nhep, ptc, code);
      if (code != 0) {
        poloop.ifail(27) += 1;
        return reject(code);
      }
    } else if (pomdls.iswmdl(24) >= 0) {
      wkt_partpt(1, nlor1, e.nhep, ptc, code);
      if (code != 0) {
        poloop.ifail(26) += 1;
        return reject(code);
      }
    }
  }
  if (mhdir == 0 && pomdls.iswmdl(18) == 1) {
    wkt_partpt(0, nlor1, e.nhep, ptc, code);
    if (code != 0) {
      poloop.ifail(25) += 1;
      return reject(code);
    }
  }
  wkt_ltrhep(nlor1, e.nhep, pc.codp, pc.sidp, pc.cofp, pc.sifp, pc.gambep(4), pc.gambep(1),
             pc.gambep(2), pc.gambep(3));
  irej = 0;
}

} // namespace voran
