// End flavours of a string try: the flavours of the two end partons, the primordial transverse
// momentum of a two-parton string, a diquark end split into a spectator quark (which waits near
// the end and joins a later hadron) and a fragmenting quark, the strangeness condition of a broken
// diquark end; for a closed gluon loop the first break at the cut.  Also the spin order of an end
// diquark.
#include <cmath>
#include <cstdlib>

#include "oldstring/lusysj_work.hpp"
#include "oldstring/oldstring.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/resonance_services.hpp"
#include "records/ludat1.hpp"
#include "records/lujets.hpp"
#include "records/luopt1.hpp"
#include "records/lupobk.hpp"
#include "records/parmbl.hpp"
#include "records/qmdrun.hpp"
#include "runtime/io.hpp"

namespace voran {

int iqqrnd(int iflqq) {
  const int m = iflqq < 0 ? -iflqq : iflqq;
  if (m <= 9) return iflqq;
  const int d1 = m % 10;
  const int d2 = m / 10;
  if (d1 == d2) return iflqq;
  // A diquark of two flavours: spin 1 (the larger flavour in the tens place) in three cases of
  // four, spin 0 (the larger in the units place) otherwise, whatever order it came in.
  const float r = ranf(0.0f);
  const int hi = d1 > d2 ? d1 : d2;
  const int lo = d1 > d2 ? d2 : d1;
  const int code = r <= 0.75f ? 10 * hi + lo : 10 * lo + hi;
  return iflqq < 0 ? -code : code;
}

namespace lusysj_work {

namespace {

// Information line of the QMD generator directly after the end parton of side jt, or 0.
int info_entry(int jt) {
  const int e = st.ie[jt] + 1;
  if (e > lujets.nlund) return 0;
  const int k1 = lujets.k(e, 1);
  return (k1 >= 60000 && k1 <= 69999) ? e : 0;
}

// An s quark in a diquark code (tens digit or units digit 3), by absolute value.
bool holds_s(int code) {
  const int a = code < 0 ? -code : code;
  return a / 10 == 3 || a % 10 == 3;
}

Flow open_string_ends() {
  auto& s = st;
  auto& mst = ludat1.mst;
  auto& par = ludat1.par;
  s.px[1] = 0.0f;
  s.py[1] = 0.0f;
  if (s.ns == 1) luptdi(93, s.px[1], s.py[1]);
  s.px[2] = -s.px[1];
  s.py[2] = -s.py[1];
  int kfsum = 0;
  for (int jt = 1; jt <= 2; ++jt) {
    const int f = lujets.k(s.ie[jt], 2) % 500;
    const int fa = f < 0 ? -f : f;
    s.iflf[jt] = f;
    s.ifl[jt] = f;
    s.gam[jt] = 0.0f;
    // Colour triplets (quarks, antidiquarks) count +1, antitriplets -1.
    const int t = (10 - fa) * f;
    kfsum += t > 0 ? 1 : (t < 0 ? -1 : 0);
    if (fa > 9) {
      s.ifjsid = jt;
      if (luopt1.icqq != 0) s.ifl[jt] = iqqrnd(f);
      if (luopt1.icqq == 2 && s.ntry <= 100) {
        if (holds_s(s.iflf[jt])) {
          s.ihisbm = s.lflav == 3 ? 1 : 2;
        } else {
          s.ihisbm = s.lflav == 3 ? 3 : 4;
        }
      }
    }
    const int ie1 = info_entry(jt);
    if (mst(10) % 2 == 1 && fa > 9) {
      const int ifla = s.iflf[jt] / 10;
      const int iflb = s.iflf[jt] % 10;
      if (s.iflab == -1) {
        s.iflab = int(ranf(0.0f) + 0.5f);
        if (luopt1.ibbcol != 0) {
          if (std::abs(iflb) == 3 && s.iflab == 0) {
            if (ranf(0.0f) <= 0.25f) s.iflab = 1;
          } else if (std::abs(ifla) == 3 && s.iflab == 1) {
            if (ranf(0.0f) <= 0.25f) s.iflab = 0;
          }
        }
      }
      s.iflj[jt] = ifla + (iflb - ifla) * s.iflab;
      if (ie1 != 0 && std::abs(lujets.k(ie1, 2)) > 609) s.iflj[jt] = (lujets.k(ie1, 2) / 10) % 10;
      s.ifl[jt] = ifla + iflb - s.iflj[jt];
      s.ifstor[jt] = s.ifl[jt];
      luopt1.ibrtag = 0;
      luopt1.icqbar = s.icqstr;
      luopt1.idlj = -1;
      s.inol = 0;
      if (s.iflj[jt] != 0) {
        luspbk.iqqsp = 1;
        if (s.icqstr != 0 && s.iflj[jt] != s.icqstr) {
          if (ifla != s.icqstr && iflb != s.icqstr) {
            if (iounits.ioflag)
              rt::write_l(iounits.iou, "-8- icqstr,ifla,iflb", s.icqstr, ifla, iflb);
            errex("wrong icqstr in lusysj input");
          }
          s.iflj[jt] = s.icqstr;
          s.ifl[jt] = ifla + iflb - s.icqstr;
        }
      }
      luzdis(0, 1, 0.0f, s.zj[jt]);
      if (luopt1.iopt(4) != 0) s.zj[jt] = 0.0f;
      float pxr = 0.0f, pyr = 0.0f;
      if (par(12) > 0.0f) luptdi(94, pxr, pyr);
      s.px[jt] = 0.5f * s.px[jt] + pxr;
      s.py[jt] = 0.5f * s.py[jt] + pyr;
      s.pxj[jt] = s.px[jt] - 2.0f * pxr;
      s.pyj[jt] = s.py[jt] - 2.0f * pyr;
      if (ie1 != 0) lujets.plund(ie1, 1) = s.zj[jt];
    }
    s.pmq[jt] = ulmass(2, s.ifl[jt]);
  }
  if (kfsum != 0) {
    if (count_error(2)) return Flow::leave;
  }
  return Flow::next;
}

Flow closed_loop_ends() {
  auto& s = st;
  auto& par = ludat1.par;
  auto& p = lujets.plund;
  const int n = lujets.nlund;
  const float r1 = ranf(0.0f);
  const float r2 = ranf(0.0f);
  const int q = int((2.0f + par(2)) * r1 + 1.0f);
  s.ifl[3] = int(r2 + 0.5f) % 2 == 1 ? -q : q;
  int kfdum = 0;
  luifld(s.ifl[3], 0, 0, s.ifl[1], kfdum);
  luifld(-s.ifl[3], 0, 0, s.ifl[2], kfdum);
  if (s.ifl[2] >= -99 && s.ifl[2] <= 99) {
    s.ifl[2] = -(s.ifl[1] % 100);
  } else if (std::abs(s.ifl[2]) > 100) {
    s.ifl[1] = -(s.ifl[2] % 100);
  }
  s.iflstr = (std::abs(s.ifl[1]) + 90) / 100;
  luptdi(s.ifl[1], s.px[1], s.py[1]);
  s.px[2] = -s.px[1];
  s.py[2] = -s.py[1];

  // Light-cone position of the first break inside the cut piece.
  const float m = p(n + s.nr + 1, 5);
  const float m2 = m * m;
  // A cut piece without mass cannot hold a break.
  if (!(m2 > 0.0f)) return Flow::retry;
  const float pr3 = std::min(25.0f, 0.1f * m2);
  float z = 0.0f, zr = 1.0f;
  constexpr int kMaxDraws = 1000;
  for (int it = 0; it < kMaxDraws && !(zr < 1.0f); ++it) {
    luzdis(s.ifl[1], 0, pr3, z);
    zr = pr3 / (m2 * z);
  }
  if (!(zr < 1.0f)) return Flow::retry;
  for (int jt = 1; jt <= 2; ++jt) {
    s.pmq[jt] = ulmass(2, s.ifl[jt]);
    s.gam[jt] = pr3 * (1.0f - z) / z;
    const int in1 = jt == 1 ? n + s.nr + 1 : n + s.nr + 4 * s.ns - 3;
    const float fjt = float(jt);
    p(in1 + 2, jt) = 1.0f - z;
    p(in1 + 2, 3 - jt) = fjt - 1.0f;
    p(in1 + 2, 3) = (2.0f - fjt) * (1.0f - z) + (fjt - 1.0f) * z;
    p(in1 + 3, jt) = zr;
    p(in1 + 3, 3 - jt) = 2.0f - fjt;
    p(in1 + 3, 3) = (2.0f - fjt) * (1.0f - zr) + (fjt - 1.0f) * zr;
  }
  return Flow::next;
}

} // namespace

Flow end_flavours() {
  st.ihisbm = 0;
  return st.loop ? closed_loop_ends() : open_string_ends();
}

} // namespace lusysj_work
} // namespace voran
