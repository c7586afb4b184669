// String formation of one photon/hadron event: the deferred sub-collisions of enhanced graphs are
// generated, gluons are optionally split into quark pairs, the colour lines of all partons are
// followed into colour-singlet strings (open strings between quark or diquark ends first, closed
// gluon loops after them), every string and final particle is listed in the string list, and
// the strings' masses are corrected.
#include <cstdlib>

#include "photohadron/diffraction.hpp"
#include "photohadron/events.hpp"
#include "photohadron/partons.hpp"
#include "photohadron/photohadron.hpp"
#include "records/podebg.hpp"
#include "records/poevt1.hpp"
#include "records/poevt2.hpp"
#include "records/pohrcs.hpp"
#include "records/poinou.hpp"
#include "records/poloop.hpp"
#include "records/pomdls.hpp"
#include "records/poprcs.hpp"
#include "records/porecu.hpp"
#include "records/postrg.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

int append(int isth, int idpdg, int idbam, int jm1, int jm2, const double* p, int h1, int h2,
           int c1, int c2) {
  int ipos = 0;
  double p1 = p[0], p2 = p[1], p3 = p[2], p4 = p[3];
  wkt_regpar(isth, idpdg, idbam, jm1, jm2, p1, p2, p3, p4, h1, h2, c1, c2, ipos, 1);
  return ipos;
}

// A copy of parton k for a string: same codes, history and colour labels, k as its mother.
int copy_parton(int k) {
  const auto& e = poevt1;
  const auto& x = poevt2;
  double p[4] = {e.phep(1, k), e.phep(2, k), e.phep(3, k), e.phep(4, k)};
  return append(-1, e.idhep(k), x.impart(k), k, 0, p, x.iphist(1, k), x.iphist(2, k),
                x.icolor(1, k), x.icolor(2, k));
}

// Quark, gluon or (anti)diquark code: only such entries carry colour labels; hadrons hold their
// charge and baryon number in the same fields.
bool parton_code(int code) {
  const int a = std::abs(code);
  return a <= 6 || a == 21 || (a > 1000 && a < 10000 && (a / 10) % 10 == 0);
}

void print_rejection(const char* what, int irej) {
  if (poinou.lpri > 4 && podebg.ideb(19) >= 3) {
    rt::write(poinou.lo, "(1X,A,I6)", what, irej);
    wkt_prevnt(-1);
  }
}

// Generates the pending sub-collisions of enhanced graphs; irej non-zero when one is rejected.
void pending_subcollisions(int& irej) {
  auto& q = porecu;
  auto& d = podebg;
  auto& pr = poprcs;
  auto& m = pomdls;
  const bool talk = poinou.lpri > 4 && d.ideb(4) >= 2;
  const auto report = [&](const char* what) {
    if (talk) {
      rt::write(poinou.lo, "(/1X,A,I5)", what, irej);
      wkt_prevnt(-1);
    }
  };
  // The pending list holds at most 100 entries and every cycle moves past the last one it saw.
  while (true) {
    const int i1 = std::max(1, q.ipoix1), i2 = q.ipoix2;
    if (m.iswmdl(14) == 1) q.ipoix1 = 0;
    const int kspom = d.kspom - 1, ksreg = d.ksreg, khpom = d.khpom, khdir = d.khdir;
    const int idifr1 = pr.idifr1, idifr2 = pr.idifr2, iddpom = pr.iddpom;
    for (int i = i1; i <= i2; ++i) {
      q.ipoix3 = i;
      d.kspom = d.khpom = d.ksreg = d.khdir = 0;
      const int jm1 = q.ipopos(1, i), jm2 = q.ipopos(2, i);
      const int kind = q.ipores(i);
      if (kind == 8) {
        d.kspom = 2;
        const int igen = std::abs(poevt2.iphist(2, jm1));
        int mspom = 2, msreg = 0, mhpom = 0;
        const int mhdir = 0;
        wkt_stdpar(jm1, jm2, igen, mspom, msreg, mhpom, mhdir, irej);
        d.kspom = kspom + mspom;
        d.ksreg = ksreg + msreg;
        d.khpom = khpom + mhpom;
        d.khdir = khdir + mhdir;
        if (irej != 0) {
          report("WKT_STRING: sec.rejection by WKT_STDPAR");
          return;
        }
      } else {
        int msoft = 0, mhard = 0;
        if (kind == 4) {
          const int keep = m.iswmdl(17);
          m.iswmdl(17) = 0;
          wkt_cdiff(jm1, jm2, msoft, mhard, 1, irej);
          m.iswmdl(17) = keep;
          if (irej == 0) d.ksdpo += 1;
        } else {
          int idif1 = 1, idif2 = 1;
          if (kind == 5) {
            idif2 = 0;
            d.kstrg += 1;
          } else if (kind == 6) {
            idif1 = 0;
            d.kstrg += 1;
          } else {
            d.ksloo += 1;
          }
          const int keep = m.iswmdl(16);
          m.iswmdl(16) = 0;
          wkt_difdis(idif1, idif2, jm1, jm2, 1.0, 0, msoft, mhard, irej);
          m.iswmdl(16) = keep;
        }
        d.kspom += kspom;
        d.ksreg += ksreg;
        d.khpom += khpom;
        d.khdir += khdir;
        if (irej != 0) {
          report(kind == 4 ? "WKT_STRING: sec.rejection by WKT_CDIFF"
                           : "WKT_STRING: sec.rejection by WKT_DIFDIS");
          return;
        }
      }
      pr.idifr1 = idifr1;
      pr.idifr2 = idifr2;
      pr.iddpom = iddpom;
    }
    if (i2 >= q.ipoix2) return;
    q.ipoix1 = i2 + 1;
  }
}

// Splits every gluon of the configuration into a quark pair; irej 1 when a split is refused.
void split_gluons(int& irej) {
  const auto& e = poevt1;
  const auto& x = poevt2;
  const int nhepo = e.nhep;
  for (int i = 3; i <= nhepo; ++i) {
    if (e.isthep(i) != -1 || e.idhep(i) != 21) continue;
    const int icg1 = x.icolor(1, i), icg2 = x.icolor(2, i);
    int iq1 = 0, iq2 = 0;
    for (int k = 3; k <= nhepo && (iq1 == 0 || iq2 == 0); ++k) {
      if (e.isthep(k) == 1 || e.isthep(k) >= 25 || !parton_code(e.idhep(k))) continue;
      // A neighbouring gluon (split already or not) may hold the label in either field.
      const int a = x.icolor(1, k);
      const int b = e.idhep(k) == 21 ? x.icolor(2, k) : 0;
      if (a == -icg1 || (b != 0 && b == -icg1))
        iq1 = k;
      else if (a == -icg2 || (b != 0 && b == -icg2))
        iq2 = k;
    }
    if (iq1 == 0 || iq2 == 0) {
      if (poinou.lpri > 4)
        rt::write(poinou.lo, "(/1X,2A,3I6)", "WKT_STRING:ERROR:(1) ",
                  "no matching color found (IG,ICG1,ICG2)", i, icg1, icg2);
      wkt_abort();
    }
    wkt_glu2qu(i, iq1, iq2, irej);
    if (irej != 0) {
      if (poinou.lpri > 4 && podebg.ideb(19) >= 5) {
        rt::write(poinou.lo, "(/,1X,A)", "WKT_STRING: no gluon splitting possible");
        wkt_prevnt(0);
      }
      irej = 1;
      return;
    }
  }
}

// The string entry after the copies jm1..jm2 of one colour singlet, and its list entry.
void close_string(int jm1, int jm2, const double* p, int ich, int iba, int hist2) {
  auto& s = postrg;
  const auto& e = poevt1;
  const int pos = append(-1, 90, 0, jm1, -jm2, p, s.istr, hist2, ich, iba);
  s.npos(1, s.istr) = pos;
  s.npos(2, s.istr) = jm1;
  s.npos(3, s.istr) = -jm2;
  s.npos(4, s.istr) = std::abs(hist2);
  wkt_id2str(e.idhep(jm1), e.idhep(jm2), s.ncode(s.istr), s.ipar1(s.istr), s.ipar2(s.istr),
             s.ipar3(s.istr), s.ipar4(s.istr));
  s.istr += 1;
}

// False (after the message) when the string list is full.
bool room_for_string() {
  auto& s = postrg;
  if (s.istr <= s.mstr) return true;
  if (poinou.lpri > 4) {
    rt::write(poinou.lo, "(1X,2A,2I4)",
              "WKT_STRING: ", "event has too many strings (ISTR,MSTR):", s.istr, s.mstr);
    wkt_prevnt(0);
  }
  // The list keeps the entries it could hold.
  s.istr = s.mstr;
  return false;
}

[[noreturn]] void no_partner(const char* what, int label) {
  if (poinou.lpri > 4) rt::write(poinou.lo, "(/1X,A,I5)", what, label);
  wkt_abort();
}

// Follows the colour lines into strings; irej 1 when the string list overflows.
void build_strings(int& irej) {
  auto& e = poevt1;
  auto& x = poevt2;
  auto& s = postrg;
  s.istr += 1;
  const int nhepo = e.nhep;
  // Open strings, from each quark or diquark end to the parton closing its colour line, and the
  // final particles, in record order.
  for (int i = 3; i <= nhepo; ++i) {
    if (!room_for_string()) {
      irej = 1;
      return;
    }
    if (e.isthep(i) == 1) {
      s.npos(1, s.istr) = i;
      s.npos(2, s.istr) = s.npos(3, s.istr) = 0;
      s.npos(4, s.istr) = std::abs(x.iphist(2, i));
      s.ncode(s.istr) = -99;
      x.iphist(1, i) = s.istr;
      s.istr += 1;
      continue;
    }
    if (e.isthep(i) != -1 || e.idhep(i) == 21) continue;
    int icol1 = -x.icolor(1, i);
    double p[4] = {e.phep(1, i), e.phep(2, i), e.phep(3, i), e.phep(4, i)};
    int ich = iwkt_chr3(i, 2), iba = iwkt_bar3(i, 2);
    const int jm1 = copy_parton(i);
    int k = 0;
    do {
      k = 0;
      int next = 0;
      for (int kk = 3; kk <= nhepo; ++kk) {
        if (e.isthep(kk) != -1) continue;
        if (e.idhep(kk) == 21) {
          if (x.icolor(1, kk) == icol1) {
            next = -x.icolor(2, kk);
          } else if (x.icolor(2, kk) == icol1) {
            next = -x.icolor(1, kk);
          } else {
            continue;
          }
        } else if (x.icolor(1, kk) == icol1) {
          next = 0;
        } else {
          continue;
        }
        k = kk;
        break;
      }
      if (k == 0) no_partner("WKT_STRING:ERROR:(2) no matching color found for", -icol1);
      icol1 = next;
      for (int c = 0; c < 4; ++c) p[c] += e.phep(c + 1, k);
      ich += iwkt_chr3(k, 2);
      iba += iwkt_bar3(k, 2);
      copy_parton(k);
    } while (icol1 != 0);
    close_string(jm1, e.nhep, p, ich, iba, x.iphist(2, k));
  }
  // Closed gluon loops.
  for (int i = 3; i <= nhepo; ++i) {
    if (!room_for_string()) {
      irej = 1;
      return;
    }
    if (e.isthep(i) != -1) continue;
    int icol1 = -x.icolor(1, i);
    double p[4] = {e.phep(1, i), e.phep(2, i), e.phep(3, i), e.phep(4, i)};
    const int jm1 = copy_parton(i);
    int last = i;
    while (icol1 != x.icolor(2, i)) {
      int k = 0, next = 0;
      for (int kk = i; kk <= nhepo; ++kk) {
        if (e.isthep(kk) != -1) continue;
        if (x.icolor(1, kk) == icol1) {
          next = -x.icolor(2, kk);
        } else if (x.icolor(2, kk) == icol1) {
          next = -x.icolor(1, kk);
        } else {
          continue;
        }
        k = kk;
        break;
      }
      if (k == 0) no_partner("WKT_STRING:ERROR:(3) no matching color found for", -icol1);
      icol1 = next;
      for (int c = 0; c < 4; ++c) p[c] += e.phep(c + 1, k);
      copy_parton(k);
      last = k;
    }
    // A gluon closing its own loop gives the string its own history label.
    close_string(jm1, e.nhep, p, 0, 0, x.iphist(2, last));
  }
  s.istr -= 1;
}

} // namespace

void wkt_string(int imode, int& irej) {
  if (imode == -1 || imode == -2) {
    int ir = imode;
    wkt_pomcor(ir);
    ir = imode;
    wkt_mascor(ir);
    wkt_parcor(imode, irej);
    return;
  }
  const auto& e = poevt1;
  const auto& x = poevt2;
  auto& s = postrg;
  const int level = podebg.ideb(19);
  const bool talk = poinou.lpri > 4;
  irej = 0;
  if (porecu.ipoix2 > 0) {
    pending_subcollisions(irej);
    if (irej != 0) return;
  }
  if (pomdls.iswmdl(9) > 0) {
    split_gluons(irej);
    if (irej != 0) return;
  }
  build_strings(irej);
  if (irej != 0) return;
  if (level > 16) {
    if (talk) rt::write(poinou.lo, "(1X,A)", "WKT_STRING: after string construction");
    wkt_prevnt(0);
  }

  // Mass corrections: joining of light pomeron strings, the general correction, then the
  // partons of every remaining string.
  irej = 0;
  wkt_pomcor(irej);
  if (irej != 0) {
    poloop.ifail(38) += 1;
    print_rejection("WKT_STRING: rejection by WKT_POMCOR (IREJ)", irej);
    return;
  }
  irej = 0;
  wkt_mascor(irej);
  if (irej != 0) {
    poloop.ifail(34) += 1;
    print_rejection("WKT_STRING: rejection by WKT_MASCOR (IREJ)", irej);
    return;
  }
  for (int i = 1; i <= s.istr; ++i) {
    if (s.ncode(i) < 0) continue;
    wkt_parcor(s.npos(1, i), irej);
    if (irej != 0) {
      poloop.ifail(35) += 1;
      print_rejection("WKT_STRING: rejection by WKT_PARCOR (IREJ)", irej);
      return;
    }
  }

  // Accepted hard scatterings by process and particle combination.
  for (int i = 3; i <= e.nhep; ++i)
    if (e.isthep(i) == 25) pohrcs.mh_acc_2(x.impart(i), e.idhep(i)) += 1;

  if (level >= 5) {
    if (level >= 10) {
      int idev = 0;
      wkt_check(1, idev);
    }
    if (level < 15)
      wkt_prstrg();
    else
      wkt_prevnt(0);
  }
}

} // namespace voran
