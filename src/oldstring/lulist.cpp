// Listings of the older string package (banner, event record, particle, parton and parameter
// tables) and the event quantities of one line or of the whole event.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "oldstring/oldstring.hpp"
#include "records/ludat1.hpp"
#include "records/ludat2.hpp"
#include "records/ludat4.hpp"
#include "records/ludta3.hpp"
#include "records/lujets.hpp"
#include "records/qmdrun.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

// Writes one line of the particle table on the listing unit and, with the QMD print flag,
// echoes it after a "-8-" line on the generator's unit.
template <typename... A>
void table_line(std::string_view fmt, const A&... a) {
  rt::write(ludat1.mst(20), fmt, a...);
  if (iounits.ioflag) {
    rt::write_l(iounits.iou, "-8-");
    rt::write(iounits.iou, fmt, a...);
  }
}

void event_listing(int mlist) {
  const int mu = ludat1.mst(20);
  auto& k = lujets.k;
  auto& p = lujets.plund;
  if (mlist <= 2) {
    rt::write(mu, "(///20x,'event listing'//5x,'i     ori   part/jet',7x,'px',9x,'py',9x,'pz',"
                  "9x,'e',10x,'m'/)");
  } else {
    rt::write(mu, "(///20x,'event listing (extended)'//5x,'i  k(i,1)  k(i,2)',3x,'part/jet',7x,"
                  "'p(i,1)',7x,'p(i,2)',7x,'p(i,3)',7x,'p(i,4)',7x,'p(i,5)'/)");
  }
  const int first = std::max(1, ludat1.mst(1));
  const int last = std::min(ludat1.mst(2) > 0 ? ludat1.mst(2) : lujets.nlund, Lujets::mxlund);
  const std::string_view marks(ludat4.chag(36));
  for (int i = first; i <= last; ++i) {
    rt::FixedString<8> name;
    luname(k(i, 2), name);
    const int st = k(i, 1);
    char mark = 0;
    if (st >= 20000 && st < 40000)
      mark = std::abs(k(i, 2)) < 500 ? marks[0] : marks[1];
    else if (st >= 40000 && st < 50000)
      mark = marks[2];
    else if (st >= 50000 && st < 60000)
      mark = marks[3];
    if (mark != 0) name.set(8, 8, std::string_view(&mark, 1));
    const bool special = st >= 70000;
    if (mlist <= 2) {
      if (special)
        rt::write(mu, "(2x,i4,1x,i7,4x,i7,5(1x,f10.3))", i, st, k(i, 2), p(i, 1), p(i, 2), p(i, 3),
                  p(i, 4), p(i, 5));
      else
        rt::write(mu, "(2x,i4,1x,i7,3x,a8,5(1x,f10.3))", i, st % 10000, name, p(i, 1), p(i, 2),
                  p(i, 3), p(i, 4), p(i, 5));
    } else {
      if (special)
        rt::write(mu, "(2x,i4,2(1x,i7),11x,5(1x,f12.5))", i, st, k(i, 2), p(i, 1), p(i, 2), p(i, 3),
                  p(i, 4), p(i, 5));
      else
        rt::write(mu, "(2x,i4,2(1x,i7),3x,a8,5(1x,f12.5))", i, st, k(i, 2), name, p(i, 1), p(i, 2),
                  p(i, 3), p(i, 4), p(i, 5));
    }
  }
  if (mlist == 1 || mlist == 11) {
    float s[7];
    for (int j = 1; j <= 6; ++j) s[j] = plu(0, j);
    rt::write(mu, mlist == 1 ? "(10x,'sum:',6(1x,f10.3))" : "(16x,'sum:',6(1x,f12.5))", s[6], s[1],
              s[2], s[3], s[4], s[5]);
  }
  if (mlist == 2 || mlist == 12) {
    const int upto = std::min(lujets.nlund + ludat1.mst(3), Lujets::mxlund);
    for (int i = lujets.nlund + 1; i <= upto; ++i)
      rt::write(mu,
                mlist == 2 ? "(2x,i4,1x,i7,4x,i7,5(1x,f10.3))" : "(2x,i4,2(1x,i7),11x,5(1x,f12.5))",
                i, k(i, 1), k(i, 2), p(i, 1), p(i, 2), p(i, 3), p(i, 4), p(i, 5));
  }
}

int heaviest_flavour(int kf) {
  int ifla = 0, iflb = 0, iflc = 0, ksp = 0;
  luiflv(kf, ifla, iflb, iflc, ksp);
  return ifla;
}

void particle_table() {
  const int mu = ludat1.mst(20);
  constexpr int kfmax = 392;
  table_line("(///20x,'particle data table'//4x,'kf    particle   ','antipart  ktyp      mass     "
             "width     w-cut'/19x,'idc    mat    b.r.   decay products')");
  const int upper = ludat1.mst(2) > 0 ? std::min(ludat1.mst(2), kfmax) : kfmax;
  bool separate = true;
  for (int kf = std::max(1, ludat1.mst(1)); kf <= upper; ++kf) {
    if (separate) table_line("(10x)");
    separate = true;
    rt::FixedString<8> chap, chan;
    luname(kf, chap);
    luname(-kf, chan);
    const float pm = ulmass(0, kf);
    int ifla = 0, iflb = 0, iflc = 0, ksp = 0;
    int kty = 0;
    if (kf <= 100) {
      kty = ludat2.ktyp(kf);
    } else {
      luiflv(kf, ifla, iflb, iflc, ksp);
      kty = ludat2.ktyp(100 + ifla);
    }
    if (kty > 9) {
      const int w = kty / 10;
      table_line("(1x,i5,4x,a8,3x,a8,1x,i5,3(1x,f9.3))", kf, chap, chan, kty, pm,
                 ludat2.pwid(2 * w - 1), ludat2.pwid(2 * w));
    } else {
      table_line("(1x,i5,4x,a8,3x,a8,1x,i5,3(1x,f9.3))", kf, chap, chan, kty, pm);
    }
    int kfa = kf;
    if (kf > 100) {
      kfa = 76 + 5 * ifla + ksp;
      // The channels of a block of codes follow its last code.
      const int next = kf == kfmax ? 343 : kf + 1;
      if (kf < upper && heaviest_flavour(next) == ifla) {
        separate = false;
        continue;
      }
    }
    // A decay switched off by a negated pointer still lists its channels.
    const int idb = std::abs(ludta3.idb(kfa));
    if (idb == 0) continue;
    for (int idc = idb; idc <= 400; ++idc) {
      const int mat = std::abs(ludta3.kdp(4 * idc - 3)) / 1000;
      const float br = 100 * (idc == idb ? ludta3.cbr(idc) : ludta3.cbr(idc) - ludta3.cbr(idc - 1));
      rt::FixedString<8> prod[4];
      for (int j = 1; j <= 4; ++j) {
        const int kp = ludta3.kdp(4 * idc - 4 + j) % 1000;
        prod[j - 1] = "";
        if (kp != 0) luname(kp, prod[j - 1]);
      }
      rt::write(mu, "(17x,i5,3x,'(',i2,')',1x,f7.1,4(3x,a8))", idc, mat, br, prod[0], prod[1],
                prod[2], prod[3]);
      if (ludta3.cbr(idc) > 0.99999f) break;
    }
  }
}

void parton_table() {
  const int mu = ludat1.mst(20);
  rt::write(mu, "(///20x,'parton/jet data table'//4x,'kf   ifl     parton','    antipar  ktyp    "
                "m-cons    m-c.a.     width     w-cut')");
  const int m2 = ludat1.mst(2);
  for (int ifl = std::max(0, ludat1.mst(1)); ifl <= 88; ++ifl) {
    if (ifl > 0 && (ifl % 10 == 9 || ifl % 10 == 0)) continue;
    rt::FixedString<8> chap, chan;
    luname(500 + ifl, chap);
    luname(-500 - ifl, chan);
    const float pmc = ulmass(2, ifl);
    const float pma = ulmass(3, ifl);
    const int kty = ludat2.ktyp(100 + std::max(ifl / 10, ifl % 10));
    const int kf = 500 + ifl;
    if (kty > 9) {
      const int w = kty / 10;
      rt::write(mu, "(/1x,i5,1x,i5,4x,a8,3x,a8,1x,i4,4(1x,f9.3))", kf, ifl, chap, chan, kty, pmc,
                pma, ludat2.pwid(2 * w - 1), ludat2.pwid(2 * w));
    } else {
      rt::write(mu, "(/1x,i5,1x,i5,4x,a8,3x,a8,1x,i4,4(1x,f9.3))", kf, ifl, chap, chan, kty, pmc,
                pma);
    }
    if (m2 > 0 && (ifl >= m2 || (ifl % 10 == 8 && m2 - ifl <= 2))) break;
  }
}

void parameter_table() {
  const int mu = ludat1.mst(20);
  auto& mst = ludat1.mst;
  auto& par = ludat1.par;
  rt::write(mu, "(///20x,'parameter value table'//5x,'l',4x,'mst(l)',3x,'&(l+20)',7x,'par(l)',6x,"
                "'&(l+20)',6x,'&(l+40)',6x,'&(l+60)',6x,'dpar(l)'/)");
  for (int l = 1; l <= 20; ++l)
    rt::write(mu, "(1x,i5,2(1x,i9),5(1x,f12.4))", l, mst(l), mst(l + 20), par(l), par(l + 20),
              par(l + 40), par(l + 60), ludta3.dpar(l));
}

} // namespace

void lulist(int mlist) {
  if (mlist == -1) {
    rt::write(ludat1.mst(20), "(///20x,'the kelmar monte car - kelset version 6.2'/23x,'last "
                              "date of change : 30 march 1986')");
    ludat1.mst(19) = 0;
  } else if ((mlist >= 0 && mlist <= 2) || (mlist >= 10 && mlist <= 12)) {
    event_listing(mlist);
  } else if (mlist == 3) {
    particle_table();
  } else if (mlist == 4) {
    parton_table();
  } else if (mlist == 5) {
    parameter_table();
  }
}

float plu(int i, int j) {
  auto& k = lujets.k;
  auto& p = lujets.plund;
  if (i < 0 || j <= 0 || (i == 0 && j > 6) || (i > 0 && j > 25) || i > Lujets::mxlund) return 0;
  if (i == 0) {
    double s[7] = {};
    for (int l = 1; l <= lujets.nlund; ++l) {
      if (k(l, 1) >= 20000) continue;
      for (int m = 1; m <= 4; ++m) s[m] += p(l, m);
      s[6] += luchge(k(l, 2)) / 3.0;
      if (l < lujets.nlund && k(l + 1, 1) >= 60000 && k(l + 1, 1) <= 69999)
        s[6] += luchge(k(l + 1, 2)) / 3.0;
    }
    if (j <= 4) return float(s[j]);
    if (j == 6) return float(s[6]);
    const double m2 = s[4] * s[4] - s[1] * s[1] - s[2] * s[2] - s[3] * s[3];
    return m2 > 0 ? float(std::sqrt(m2)) : 0.0f;
  }
  if (j <= 5) return p(i, j);
  if (j == 6) return luchge(k(i, 2)) / 3.0f;
  const float px = p(i, 1), py = p(i, 2), pz = p(i, 3), e = p(i, 4);
  const float pt2 = px * px + py * py;
  const float pp2 = pt2 + pz * pz;
  switch (j) {
  case 7: return pp2;
  case 8: return std::sqrt(pp2);
  case 9: return pt2;
  case 10: return std::sqrt(pt2);
  case 11: return p(i, 5) * p(i, 5) + pt2;
  case 12: return std::sqrt(p(i, 5) * p(i, 5) + pt2);
  case 13: return ulangl(pz, std::sqrt(pt2));
  case 14: return ulangl(pz, std::sqrt(pt2)) * 180.0f / ludat1.par(71);
  case 15: return ulangl(px, py);
  case 16: return ulangl(px, py) * 180.0f / ludat1.par(71);
  case 17:
  case 18:
  case 19: {
    float mu2 = 0;
    if (j == 17) mu2 = p(i, 5) * p(i, 5);
    if (j == 18) mu2 = ulmass(0, 17) * ulmass(0, 17);
    float r = mu2 + pt2;
    float sr = 0;
    if (r < 1e-20f) {
      r = 1e-20f;
      sr = 1e-10f;
    } else {
      sr = std::sqrt(r);
    }
    const float q = (std::sqrt(r + pz * pz) + std::fabs(pz)) / sr;
    const float y = (q > 1e20f || std::isnan(q)) ? 46.0517f : std::log(q);
    return pz < 0 ? -y : y;
  }
  default: break;
  }
  // Scaled quantities need the reference energy of a driver call.
  const float ref = ludat1.par(75);
  if (ref == 0) return 0;
  switch (j) {
  case 20: return 2 * std::sqrt(pp2) / ref;
  case 21: return 2 * pz / ref;
  case 22: return 2 * std::sqrt(pt2) / ref;
  case 23: return 2 * e / ref;
  case 24: return (e + pz) / ref;
  default: return (e - pz) / ref;
  }
}

} // namespace voran
