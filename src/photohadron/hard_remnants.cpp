// Spectators of one side of a hard scattering: when a parton of a particle enters the
// scattering, the rest of the particle stays behind as one to four partons (the remnant of a
// valence quark, a valence pair, the partner of a sea quark, a sea pair) that take their
// momenta from the reserved soft-list entries, their flavours from the particle's content and
// colour labels that connect them to the hard parton.
#include <cstdlib>
#include <utility>

#include "photohadron/cross_sections.hpp"
#include "photohadron/partons.hpp"
#include "photohadron/photohadron.hpp"
#include "records/podebg.hpp"
#include "records/poevt1.hpp"
#include "records/pohslt.hpp"
#include "records/poinou.hpp"
#include "records/pomdls.hpp"
#include "records/posoft.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {
// An end that closes a colour line opened by a quark: an antiquark or a diquark.
bool antiquark_like(int f) { return std::abs(f) < 7 ? f < 0 : f > 0; }
} // namespace

void wkt_harrem(int jm1, int jm2, int igen, int ihpos, int ival, int indxs, int& ic1, int& ic2,
                int& iused, int& irej) {
  const int lo = poinou.lo;
  const bool talk = poinou.lpri > 4;
  const bool trace = talk && podebg.ideb(28) >= 20;
  auto& h = pohslt;
  auto& so = posoft;
  const auto& im = pomdls.ipamdl;
  irej = 0;
  const int ah = std::abs(ihpos);
  if (ah < 1 || ah > Pohslt::mscahd) {
    if (talk)
      rt::write(lo, "(1X,A,I8)", "WKT_HARREM: hard scattering outside 1..50 (IHPOS)", ihpos);
    wkt_abort();
  }
  const int n = h.lsidx(ah);
  const bool side1 = ihpos > 0;
  const int indxh = side1 ? n : -n;
  const int ijh = iwkt_cnv1(h.ninhd(n, side1 ? 1 : 2));
  iused = 0;
  ic1 = ic2 = 0;
  if (ijh == 990 || ijh == 22) return; // the whole pomeron or photon entered the scattering
  const int ivsw = 1;
  const int ihp = 100 * ah;
  if (trace)
    rt::write(lo, "(1X,A,7I6)", "WKT_HARREM: JM1,JM2,IHPOS,INDXH,IFLH,IVAL,INDXS:", jm1, jm2, ihpos,
              indxh, ijh, ival, indxs);
  const int i = indxs;
  const int sgn = side1 ? 1 : -1;
  const auto p = [&](int c, int j) -> double { return side1 ? so.psoft1(c, j) : so.psoft2(c, j); };
  const auto ijsi = [&](int j) -> int& { return side1 ? so.ijsi1(j) : so.ijsi2(j); };
  const auto energy = [&](int j) { return p(4, j); };

  // One spectator of flavour ifl with momentum pv and colour labels (l1, l2) into the record.
  const auto add = [&](int ifl, double px, double py, double pz, double e, int l1, int l2,
                       const char* what, int entry) {
    int isth = -1, id = ifl, idbam = 0, m1 = jm1, m2 = jm2, h1 = ihp, h2 = igen, c1 = l1, c2 = l2,
        ipos = 0;
    wkt_regpar(isth, id, idbam, m1, m2, px, py, pz, e, h1, h2, c1, c2, ipos, 1);
    if (trace) rt::write(lo, "(1X,A,3I6)", what, ifl, ipos, sgn * entry);
  };
  const auto add_entry = [&](int ifl, int j, int l1, int l2, const char* what) {
    ijsi(j) = ifl;
    add(ifl, p(1, j), p(2, j), p(3, j), p(4, j), l1, l2, what, j);
  };

  int ica1 = 0, ica2 = 0, icb1 = 0, icb2 = 0, icc1 = 0, icc2 = 0;
  const auto new_pair = [&] { wkt_selcol(0, 0, ica1, ica2, icb1, icb2, 1); };
  // The pair C is inserted into the colour line that ends in A (or in B).
  const auto split_a = [&] { wkt_selcol(ica1, ica2, ica1, ica2, icc1, icc2, 2); };
  const auto split_b = [&] { wkt_selcol(icb1, icb2, icb1, icb2, icc1, icc2, 2); };
  const char* val = "WKT_HARREM: val.spectator:(IFL,IPOS,INDXS)";
  const char* sea = "WKT_HARREM: sea spectator:(IFL,IPOS,INDXS)";

  // A valence pair on entries i, i+1 with the pair C split off the line between them.
  const auto valence_pair = [&] {
    int ifl1 = 0, ifl2 = 0;
    wkt_valfla(jm1, ifl1, ifl2, energy(i), energy(i + 1));
    new_pair();
    if (antiquark_like(ifl1)) std::swap(ica1, icb1);
    if (dt_rndm(0.0) < 0.5)
      split_a();
    else
      split_b();
    add_entry(ifl1, i, ica1, ivsw, val);
    add_entry(ifl2, i + 1, icb1, ivsw, val);
  };

  if (ijh == 21) {
    if (ival == 1 && poevt1.idhep(jm1) == 990 && im(20) > 0) {
      new_pair();
      if (dt_rndm(0.0) < 0.5)
        split_a();
      else
        split_b();
      ijsi(i) = 0;
      add(21, p(1, i) + p(1, i + 1), p(2, i) + p(2, i + 1), p(3, i) + p(3, i + 1),
          p(4, i) + p(4, i + 1), ica1, icb1, "WKT_HARREM: val.gluon:(IFL,IPOS,INDXS)", i);
      iused = 2;
    } else if (ival == 1) {
      valence_pair();
      iused = 2;
    } else if (ival == -1 && im(18) != 0) {
      int a2 = 0, b1 = 0, b2 = 0;
      wkt_selcol(0, 0, icc1, a2, b1, b2, 1);
      icc2 = b1;
      if (trace) rt::write(lo, "(1X,A,I6)", "WKT_HARREM: no spectator added:(INDXS)", sgn * i);
      iused = 0;
    } else if (ival == -1) {
      new_pair();
      int ifl1 = 0, ifl2 = 0;
      wkt_seafla(jm1, ifl1, ifl2, pomdls.parmdl(161));
      if (antiquark_like(ifl1)) std::swap(ica1, icb1);
      if (dt_rndm(0.0) < 0.5)
        split_a();
      else
        split_b();
      add_entry(ifl1, i, ica1, ica2, sea);
      add_entry(ifl2, i - 1, icb1, icb2, sea);
      iused = 2;
    } else if (ival == 0) {
      valence_pair();
      iused = 2;
      if (im(18) == 0) {
        int ifl1 = 0, ifl2 = 0;
        wkt_seafla(jm1, ifl1, ifl2, pomdls.parmdl(161));
        const int a = std::abs(ifl1);
        if (icc1 < 1)
          ifl1 = -a, ifl2 = a;
        else
          ifl1 = a, ifl2 = -a;
        if (dt_rndm(0.0) < 0.5) {
          icb1 = icc2;
          wkt_selcol(icc1, 0, ica1, ica2, icc1, icc2, 2);
        } else {
          ica1 = icc1;
          wkt_selcol(icc2, 0, icb1, icb2, icc1, icc2, 2);
        }
        add_entry(ifl1, i + 2, ica1, 0, sea);
        add_entry(ifl2, i + 3, icb1, 0, sea);
        iused = 4;
      }
    } else {
      if (talk)
        rt::write(lo, "(1X,A,2I6)", "WKT_HARREM:ERROR: unsupported combination of IVAL,IJH", ival,
                  ijh);
      wkt_abort();
    }
    ic1 = icc1;
    ic2 = icc2;
    return;
  }

  if (ival == 1) {
    int irem = 0;
    wkt_parrem(jm1, ijh, irem, irej);
    if (irej != 0) {
      if (talk)
        rt::write(lo, "(1X,2A,2I6)", "WKT_HARREM: ", "invalid valence flavour requested JM,IFLA",
                  jm1, ijh);
      irej = 1;
      iused = 0;
      ic1 = ic2 = 0;
      return;
    }
    new_pair();
    if (antiquark_like(irem)) std::swap(ica1, icb1);
    add_entry(irem, i, ica1, ivsw, val);
    iused = 1;
  } else if (ival == -1) {
    new_pair();
    if (ijh > 0) std::swap(ica1, icb1);
    add_entry(-ijh, i, ica1, 0, sea);
    iused = 1;
  } else if (ival == 0) {
    int ivfl1 = 0, ivfl2 = 0;
    wkt_valfla(jm1, ivfl1, ivfl2, energy(i), energy(i + 1));
    new_pair();
    if (dt_rndm(0.0) < 0.5)
      split_b();
    else
      split_a();
    if (antiquark_like(ivfl1)) std::swap(ica1, icb1);
    add_entry(ivfl1, i, ica1, ivsw, val);
    add_entry(ivfl2, i + 1, icb1, ivsw, val);
    if (ijh < 0)
      ica1 = icc1, icb1 = icc2;
    else
      ica1 = icc2, icb1 = icc1;
    add_entry(-ijh, i + 2, ica1, 0, sea);
    iused = 3;
  } else {
    if (talk)
      rt::write(lo, "(1X,A,2I6)", "WKT_HARREM:ERROR:unsupported combination of IVAL,IJH", ival,
                ijh);
    wkt_abort();
  }
  ic1 = icb1;
  ic2 = 0;
}

} // namespace voran
