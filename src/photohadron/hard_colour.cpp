// Colour flow of the leading-order hard scatterings: the outgoing partons c, d of a process get
// their colour labels from those of the incoming a, b through one of the colour-flow diagrams
// of the process (drawn with its weight at the given t/s, or with fixed shares in the simple
// large-Nc mode), and colour lines cut by the scattering are joined again in the partons already
// written for the event.
#include <algorithm>
#include <cmath>
#include <utility>

#include "photohadron/cross_sections.hpp"
#include "photohadron/events.hpp"
#include "photohadron/photohadron.hpp"
#include "records/podebg.hpp"
#include "records/poevt1.hpp"
#include "records/poevt2.hpp"
#include "records/pohpro.hpp"
#include "records/poinou.hpp"
#include "records/pomdls.hpp"
#include "runtime/array.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

struct HardColourState {
  // iconf(m,k): scatterings of resolved process m given colour configuration k (1..4); column
  // 5 the sum, formed at the summary.  irecn(m,1/2): with / without colour re-connection.
  rt::FArray<int, rt::Dim{1, 8}, rt::Dim{1, 5}> iconf{};
  rt::FArray<int, rt::Dim{1, 8}, rt::Dim{1, 2}> irecn{};
  // Working labels of c (ic1, ic2) and d (ic3, ic4); they keep their values between calls.
  int ic1 = 0, ic2 = 0, ic3 = 0, ic4 = 0;
};
HardColourState hc;

// A fresh colour-anticolour pair; returns the colour N (the anticolour is -N).
int new_pair() {
  int i1 = 0, i2 = 0, i3 = 0, i4 = 0;
  wkt_selcol(0, 0, i1, i2, i3, i4, 1);
  return i1;
}

void summary() {
  const int lo = poinou.lo;
  const bool talk = poinou.lpri >= 5;
  auto& s = hc;
  if (talk) {
    rt::write(lo, "(/1X,A/1X,A)", "WKT_HARCOL: sampled color configurations",
              "----------------------------------------");
    rt::write(lo, "(6X,A,15X,A)", "diagram                  color configurations (1-4)", "sum");
  }
  for (int m = 1; m <= 8; ++m) {
    s.iconf(m, 5) = s.iconf(m, 1) + s.iconf(m, 2) + s.iconf(m, 3) + s.iconf(m, 4);
    if (talk)
      rt::write(lo, "(2X,A,4I11,I12)", pohpro.proc(m), s.iconf(m, 1), s.iconf(m, 2), s.iconf(m, 3),
                s.iconf(m, 4), s.iconf(m, 5));
  }
  if (pomdls.iswmdl(11) >= 2 && talk) {
    rt::write(lo, "(/6X,A)", "diagram             with   /   without color re-connection");
    for (int m = 1; m <= 8; ++m)
      rt::write(lo, "(2X,A,2I11)", pohpro.proc(m), s.irecn(m, 1), s.irecn(m, 2));
  }
}

[[noreturn]] void invalid_process(const char* what, int mspr) {
  if (poinou.lpri >= 5) rt::write(poinou.lo, "(/1X,A,I3)", what, mspr);
  wkt_abort();
}

// The weights of the colour-flow diagrams divide by t/s and u/s: outside -1 < v < 0 (also a NaN)
// they are meaningless or trap.
void check_v(double v, int mspr) {
  if (!std::isnan(v) && v < 0.0 && v > -1.0) return;
  if (poinou.lpri >= 5)
    rt::write(poinou.lo, "(/1X,A,I3,E12.4)",
              "WKT_HARCOL:ERROR:invalid scattering variable (MSPR,V)", mspr, v);
  wkt_abort();
}

// Colour re-connection: the outgoing partons keep the labels of the incoming ones.  True when
// it is given.
bool reconnect(int mspr, int a1, int a2, int b1, int b2) {
  auto& s = hc;
  const auto& p = pomdls.parmdl;
  double prob = -1.0;
  bool cond = false;
  if (mspr == 1) {
    cond = a1 + a2 != 0 && b1 + b2 != 0;
    prob = p(140);
  } else if (mspr == 3) {
    cond = a1 + a2 != 0 && b1 + b2 != 0;
    prob = p(141);
  } else if (mspr == 5 || mspr == 7 || mspr == 8) {
    cond = a1 + b1 != 0;
    prob = p(142);
  }
  if (cond && dt_rndm(0.0) < prob) {
    s.ic1 = a1;
    s.ic2 = a2;
    s.ic3 = b1;
    s.ic4 = b2;
    ++s.irecn(mspr, 1);
    return true;
  }
  if (mspr >= 1 && mspr <= 8) ++s.irecn(mspr, 2);
  return false;
}

// Diagram choice among two weights: 1 when w1 exceeds the drawn share, else 2.
int choose2(double w1, double w2) {
  const double xi = (w1 + w2) * dt_rndm(0.0);
  return w1 > xi ? 1 : 2;
}

// Weighted mode of the resolved processes 1..8.
void weighted(int mspr, double v, int ip1, int ip2, int ip3, int a1, int a2, int b1, int b2) {
  auto& s = hc;
  int& c1 = s.ic1;
  int& c2 = s.ic2;
  int& d1 = s.ic3;
  int& d2 = s.ic4;
  const double u = -1.0 - v;
  switch (mspr) {
  case 1: {
    check_v(v, mspr);
    const double w1 = 1 / (v * v) + 2 / v + 3 + 2 * v + v * v;
    const double w2 = 1 / (u * u) + 2 / u + 3 + 2 * u + u * u;
    const double w3 = 2 * v / u + (v / u) * (v / u) + 3 + 2 * u / v + (u / v) * (u / v);
    const double xi = (w1 + w2 + w3) * dt_rndm(0.0);
    const int diag = w1 > xi ? 1 : xi < w1 + w2 ? 2 : xi < w1 + w2 + w3 ? 3 : 4;
    if (diag == 1) {
      const int n = new_pair();
      if (dt_rndm(0.0) > 0.5) {
        c1 = n, c2 = a2, d1 = b1, d2 = -n;
        wkt_harcor(-b2, a1);
        if (b1 == -b2) d1 = a1;
      } else {
        c1 = a1, c2 = -n, d1 = n, d2 = b2;
        wkt_harcor(-b1, a2);
        if (b2 == -b1) d2 = a2;
      }
    } else if (diag == 2) {
      const int n = new_pair();
      if (dt_rndm(0.0) > 0.5) {
        c1 = b1, c2 = -n, d1 = n, d2 = a2;
        wkt_harcor(-b2, a1);
        if (b1 == -b2) c1 = a1;
      } else {
        c1 = n, c2 = b2, d1 = a1, d2 = -n;
        wkt_harcor(-b1, a2);
        if (b2 == -b1) c2 = a2;
      }
    } else {
      if (dt_rndm(0.0) > 0.5)
        c1 = b1, c2 = a2, d1 = a1, d2 = b2;
      else
        c1 = a1, c2 = b2, d1 = b1, d2 = a2;
    }
    ++s.iconf(1, diag);
    break;
  }
  case 2: {
    const int n = new_pair();
    check_v(v, mspr);
    const int diag = choose2(u / v - 2 * u * u, v / u - 2 * v * v);
    const bool anti = a1 < 1;
    if (diag == 1) {
      if (anti)
        c1 = n, c2 = a1, d1 = b1, d2 = -n;
      else
        c1 = a1, c2 = -n, d1 = n, d2 = b1;
      ++s.iconf(2, anti ? 2 : 1);
    } else {
      if (anti)
        c1 = b1, c2 = -n, d1 = n, d2 = a1;
      else
        c1 = n, c2 = b1, d1 = a1, d2 = -n;
      ++s.iconf(2, anti ? 4 : 3);
    }
    break;
  }
  case 3: {
    check_v(v, mspr);
    const int diag = choose2(2 * (u / v) * (u / v) - u, 2 / (v * v) - 1 / u);
    if (diag == 1) {
      const int n = new_pair();
      if (ip1 == 0) {
        if (ip2 < 1) {
          c1 = n, c2 = a2, d1 = -n, d2 = 0;
          wkt_harcor(-b1, a1);
        } else {
          c1 = a1, c2 = -n, d1 = n, d2 = 0;
          wkt_harcor(-b1, a2);
        }
        ++s.iconf(3, 2);
      } else {
        if (ip1 < 0) {
          c1 = -n, c2 = 0, d1 = n, d2 = b2;
          wkt_harcor(-a1, b1);
        } else {
          c1 = n, c2 = 0, d1 = b1, d2 = -n;
          wkt_harcor(-a1, b2);
        }
        ++s.iconf(3, 1);
      }
    } else {
      if (ip1 > 0) {
        c1 = b1, c2 = 0, d1 = a1, d2 = b2;
        ++s.iconf(3, 3);
      } else if (ip1 < 0) {
        c1 = b2, c2 = 0, d1 = b1, d2 = a1;
        ++s.iconf(3, 3);
      } else if (ip2 < 1) {
        c1 = a1, c2 = b1, d1 = a2, d2 = 0;
        ++s.iconf(3, 4);
      } else {
        c1 = b1, c2 = a2, d1 = a1, d2 = 0;
        ++s.iconf(3, 4);
      }
    }
    break;
  }
  case 4: {
    check_v(v, mspr);
    const int diag = choose2(u / v - 2 * u * u, v / u - 2 * v * v);
    const bool anti = ip3 < 1;
    if (diag == 1) {
      if (anti) {
        c1 = a2, c2 = 0, d1 = b1, d2 = 0;
        wkt_harcor(-b2, a1);
        if (b1 == -b2) d1 = a1;
      } else {
        c1 = a1, c2 = 0, d1 = b2, d2 = 0;
        wkt_harcor(-b1, a2);
        if (b2 == -b1) d1 = a2;
      }
      ++s.iconf(4, anti ? 2 : 1);
    } else {
      if (anti) {
        c1 = b2, c2 = 0, d1 = a1, d2 = 0;
        wkt_harcor(-b1, a2);
        if (b2 == -b1) c1 = a2;
      } else {
        c1 = b1, c2 = 0, d1 = a2, d2 = 0;
        wkt_harcor(-b2, a1);
        if (b1 == -b2) c1 = a1;
      }
      ++s.iconf(4, anti ? 4 : 3);
    }
    break;
  }
  case 5: {
    check_v(v, mspr);
    const int diag = choose2((1 + u * u) / (v * v), u * u + v * v);
    const bool anti = ip3 < 1;
    if (diag == 1) {
      wkt_harcor(-b1, a1);
      const int n = new_pair();
      c1 = anti ? -n : n, c2 = 0, d1 = -c1, d2 = 0;
      ++s.iconf(5, anti ? 2 : 1);
    } else {
      const int lo = std::min(a1, b1), hi = std::max(a1, b1);
      c1 = anti ? lo : hi, c2 = 0, d1 = anti ? hi : lo, d2 = 0;
      ++s.iconf(5, anti ? 4 : 3);
    }
    break;
  }
  case 6: {
    const bool anti = ip3 < 1;
    const int lo = std::min(a1, b1), hi = std::max(a1, b1);
    c1 = anti ? lo : hi, c2 = 0, d1 = anti ? hi : lo, d2 = 0;
    ++s.iconf(6, anti ? 2 : 1);
    break;
  }
  case 7: {
    check_v(v, mspr);
    const int diag = choose2((1 + u * u) / (v * v), (1 + v * v) / (u * u));
    if (diag == 1)
      c1 = b1, c2 = 0, d1 = a1, d2 = 0;
    else
      c1 = a1, c2 = 0, d1 = b1, d2 = 0;
    ++s.iconf(7, diag);
    break;
  }
  case 8:
    if (ip1 * ip2 < 0) {
      wkt_harcor(-b1, a1);
      const int n = new_pair();
      const bool anti = ip1 < 1;
      c1 = anti ? -n : n, c2 = 0, d1 = -c1, d2 = 0;
      ++s.iconf(8, anti ? 2 : 1);
    } else {
      c1 = b1, c2 = 0, d1 = a1, d2 = 0;
      ++s.iconf(8, 3);
    }
    break;
  default: break;
  }
}

// Simple (large-Nc) mode of the resolved processes 1..8: fixed assignments, with probability
// 1/2 where there are two.
void simple(int mspr, int ip1, int ip2, int ip3, int a1, int a2, int b1, int b2) {
  auto& s = hc;
  int& c1 = s.ic1;
  int& c2 = s.ic2;
  int& d1 = s.ic3;
  int& d2 = s.ic4;
  switch (mspr) {
  case 1:
    if (dt_rndm(0.0) > 0.5) {
      c1 = b1, c2 = a2, d1 = a1, d2 = b2;
      ++s.iconf(1, 1);
    } else {
      c1 = a1, c2 = b2, d1 = b1, d2 = a2;
      ++s.iconf(1, 2);
    }
    break;
  case 2: {
    const int n = new_pair();
    if (a1 < 0) {
      c1 = n, c2 = a1, d1 = b1, d2 = -n;
      ++s.iconf(2, 2);
    } else {
      c1 = a1, c2 = -n, d1 = n, d2 = b1;
      ++s.iconf(2, 1);
    }
    break;
  }
  case 3:
    if (dt_rndm(0.0) < 0.5) {
      if (ip1 + ip2 >= 1)
        c1 = b1, c2 = a2, d1 = a1, d2 = b2;
      else if (ip1 < 0)
        c1 = b2, c2 = 0, d1 = b1, d2 = a1;
      else
        c1 = a1, c2 = b1, d1 = a2, d2 = 0;
      ++s.iconf(3, 1);
    } else {
      if (ip1 >= 1) {
        c1 = a1, c2 = 0, d1 = b1, d2 = -a1;
        wkt_harcor(-a1, b2);
      } else if (ip2 >= 1) {
        c1 = a1, c2 = -b1, d1 = b1, d2 = 0;
        wkt_harcor(-b1, a2);
      } else if (ip1 < 0) {
        c1 = a1, c2 = 0, d1 = -a1, d2 = b2;
        wkt_harcor(-a1, b1);
      } else if (ip1 == 0 && ip2 < 0) {
        c1 = -b1, c2 = a2, d1 = b1, d2 = 0;
        wkt_harcor(-b1, a1);
      }
      ++s.iconf(3, 2);
    }
    break;
  case 4:
    c1 = a1, c2 = 0, d1 = b2 == -b1 ? a2 : b2, d2 = 0;
    wkt_harcor(-b1, a2);
    if (c1 * ip3 < 0) std::swap(c1, d1);
    ++s.iconf(4, 2);
    break;
  case 5: {
    const bool cross = a1 * ip3 < 0;
    if (dt_rndm(0.0) < 0.5) {
      c1 = cross ? b1 : a1, c2 = 0, d1 = cross ? a1 : b1, d2 = 0;
      ++s.iconf(5, 1);
    } else {
      c1 = cross ? -a1 : a1, c2 = 0, d1 = -c1, d2 = 0;
      wkt_harcor(-a1, b1);
      ++s.iconf(5, 2);
    }
    break;
  }
  case 6:
    if (a1 * ip3 < 0) {
      c1 = b1, c2 = 0, d1 = a1, d2 = 0;
      ++s.iconf(6, 1);
    } else {
      c1 = a1, c2 = 0, d1 = b1, d2 = 0;
      ++s.iconf(6, 2);
    }
    break;
  case 7:
    if (dt_rndm(0.0) < 0.5) {
      c1 = a1, c2 = 0, d1 = b1, d2 = 0;
      ++s.iconf(7, 1);
    } else {
      c1 = b1, c2 = 0, d1 = a1, d2 = 0;
      ++s.iconf(7, 2);
    }
    break;
  case 8:
    if (ip1 * ip2 < 0) {
      c1 = a1 * ip3 < 0 ? -a1 : a1, c2 = 0, d1 = -c1, d2 = 0;
      wkt_harcor(-a1, b1);
      ++s.iconf(8, 2);
    } else {
      if (ip1 == ip3)
        c1 = b1, c2 = 0, d1 = a1, d2 = 0;
      else
        c1 = a1, c2 = 0, d1 = b1, d2 = 0;
      ++s.iconf(8, 1);
    }
    break;
  default: break;
  }
}

// Direct processes 10..14 (both modes): nothing is counted and nothing is joined.
void direct(int mspr, int ip3, int a1, int a2, int b1, int b2) {
  auto& s = hc;
  int& c1 = s.ic1;
  int& c2 = s.ic2;
  int& d1 = s.ic3;
  int& d2 = s.ic4;
  switch (mspr) {
  case 10:
  case 12: {
    // The quark line continues with a fresh label (c), the gluon (d) takes the old one.
    const int q1 = mspr == 10 ? b1 : a1, q2 = mspr == 10 ? b2 : a2;
    wkt_selcol(q1, q2, c1, c2, d1, d2, 2);
    if (ip3 == 0) {
      std::swap(c1, d1);
      std::swap(c2, d2);
    }
    break;
  }
  case 11:
  case 13:
    c1 = mspr == 11 ? b1 : a1, c2 = 0, d1 = mspr == 11 ? b2 : a2, d2 = 0;
    if (ip3 < 0) std::swap(c1, d1);
    break;
  case 14:
    if (ip3 > -13 && ip3 < 13) {
      const int n = new_pair();
      c1 = n, c2 = 0, d1 = -n, d2 = 0;
      if (ip3 < 0) std::swap(c1, d1);
    } else {
      c1 = c2 = d1 = d2 = 0;
    }
    break;
  default: break;
  }
}

} // namespace

void wkt_harcor(int icold, int icnew) {
  const auto& e = poevt1;
  auto& col = poevt2.icolor;
  if (e.nhep < 3) return;
  for (int i = e.nhep; i >= 3; --i) {
    if (e.isthep(i) != -1) continue;
    if (col(1, i) == icold) {
      col(1, i) = icnew;
      return;
    }
    if (e.idhep(i) == 21 && col(2, i) == icold) {
      col(2, i) = icnew;
      return;
    }
  }
}

void wkt_harcol(int mspr, double v, int ip1, int& ica1, int& ica2, int ip2, int& icb1, int& icb2,
                int ip3, int& icc1, int& icc2, int ip4, int& icd1, int& icd2) {
  auto& s = hc;
  const int lo = poinou.lo;
  const int ideb = podebg.ideb(26);
  if (mspr == -1) {
    s.iconf = {};
    s.irecn = {};
    return;
  }
  if (mspr == -2) {
    if (ideb >= 1) summary();
    return;
  }

  // A quark carries only its first label; a gluon carries its colour first.
  if (ip1 != 0)
    ica2 = 0;
  else if (ica1 < 0)
    std::swap(ica1, ica2);
  if (ip2 != 0)
    icb2 = 0;
  else if (icb1 < 0)
    std::swap(icb1, icb2);
  s.ic2 = s.ic4 = 0;
  const int a1 = ica1, a2 = ica2, b1 = icb1, b2 = icb2;

  if (ideb >= 15 && poinou.lpri >= 5) {
    rt::write(lo, "(1X,A,I4)", "WKT_HARCOL: process", mspr);
    rt::write(lo, "(5X,A,3I5,2X,3I5)", "initial partons and colors", ip1, a1, a2, ip2, b1, b2);
  }

  const bool given = pomdls.ipamdl(21) == 1 && reconnect(mspr, a1, a2, b1, b2);
  if (!given) {
    const bool large_nc = pomdls.iswmdl(11) == 1;
    if (large_nc && mspr <= 9) {
      if (mspr < 1 || mspr > 8)
        invalid_process("WKT_HARCOL:ERROR:invalid process number (MSPR)", mspr);
      simple(mspr, ip1, ip2, ip3, a1, a2, b1, b2);
    } else if (mspr >= 1 && mspr <= 8) {
      weighted(mspr, v, ip1, ip2, ip3, a1, a2, b1, b2);
    } else if (mspr >= 10 && mspr <= 14) {
      direct(mspr, ip3, a1, a2, b1, b2);
    } else {
      invalid_process("WKT_HARCOL:ERROR:invalid process number", mspr);
    }
  }

  if (poinou.lpri >= 5 && ideb >= 10)
    rt::write(lo, "(5X,A,3I5,2X,3I5)", "final partons and colors", ip3, s.ic1, s.ic2, ip4, s.ic3,
              s.ic4);
  icc1 = s.ic1;
  icc2 = s.ic2;
  icd1 = s.ic3;
  icd2 = s.ic4;
}

} // namespace voran
