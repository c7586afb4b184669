#include "cascade/cascade_bookkeeping.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "cascade/cascade_services.hpp"
#include "nuclear/isotope_tabulation.hpp"
#include "numerics/flabrt.hpp"
#include "records/blnkcm.hpp"
#include "records/cmpisg.hpp"
#include "records/currpt.hpp"
#include "records/incpot.hpp"
#include "records/isotop.hpp"
#include "records/ncdnvp.hpp"
#include "records/ncsfta.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nuclev.hpp"
#include "records/nucpot.hpp"
#include "records/nucsft.hpp"
#include "records/nucsfx.hpp"
#include "records/parnuc.hpp"
#include "records/resnuc.hpp"

namespace voran {

double fpauco(double x) {
  // Below 0.1 the closed form loses its digits to cancellation (3e-3 of the factor at 1e-7):
  // its series there, whose next term is below 1e-16.
  const double x2 = x * x;
  double a = 1.0 - x2 / 10.0;
  if (x > 0.1) {
    a = 3.0 / x2 * (std::sin(x) / x - std::cos(x));
  } else if (x > 1e-7) {
    a += x2 * x2 * (1.0 / 280.0 - x2 * (1.0 / 15120.0 - x2 / 1330560.0));
  }
  return 1.0 - 0.5 * a * a;
}

void cmanmo() {
  Parnuc& p = parnuc;
  const Nucge2& g = nucge2;
  const Nucgeo& n = nucgeo;
  const int s = currpt.iptcur;
  p.npanmo = p.npnuc;
  p.angxin = g.yimptr * g.pzproj - g.zimptr * g.pyproj;
  p.angyin = g.zimptr * g.pxproj - g.ximptr * g.pzproj;
  p.angzin = g.ximptr * g.pyproj - g.yimptr * g.pxproj;
  for (int j = 1; j <= n.ntargt(s); ++j) {
    const double x = n.ximpcj(j, s), y = n.yimpcj(j, s), z = n.zimpcj(j, s);
    const double px = n.pxferj(j, s), py = n.pyferj(j, s), pz = n.pzferj(j, s);
    p.angxin += y * pz - z * py;
    p.angyin += z * px - x * pz;
    p.angzin += x * py - y * px;
  }
}

void upanmo() {
  Parnuc& p = parnuc;
  if (p.npanmo >= p.npnuc) return;
  for (int ip = p.npanmo + 1; ip <= p.npnuc; ++ip) {
    const double x = p.xstnuc(ip), y = p.ystnuc(ip), z = p.zstnuc(ip);
    const double px = p.pxnucl(ip), py = p.pynucl(ip), pz = p.pznucl(ip);
    p.angxin -= y * pz - z * py;
    p.angyin -= z * px - x * pz;
    p.angzin -= x * py - y * px;
  }
  Resnuc& r = resnuc;
  r.anxres -= p.angxin;
  r.anyres -= p.angyin;
  r.anzres -= p.angzin;
  r.angres = std::sqrt(r.anxres * r.anxres + r.anyres * r.anyres + r.anzres * r.anzres);
  p.npanmo = 1000000;
}

int iclssf(int /*ipprin*/) {
  const Nucflg& f = nucflg;
  int c = 0;
  if (f.lelstc) {
    c = 1;
  } else if (f.lchexc) {
    c = 2;
  } else if (f.lstexc) {
    c = 3;
  } else if (f.linels) {
    c = 10;
  } else if (f.lannhl) {
    c = 20;
  } else if (f.labrst) {
    c = 100;
  } else if (f.labsrp) {
    c = 200;
  } else if (f.labsth) {
    c = 300;
  } else if (f.lprabs) {
    c = 400;
  } else if (f.lrsdcy || f.lrs2nn) {
    c = 1000;
  } else if (f.ldeust) {
    c = 10000;
  } else if (f.lncdcy) {
    c = 100000;
  } else if (f.lnusct || f.llpsct) {
    c = 1000000;
  } else {
    flabrt("ICLSSF", "NO CHANNEL SELECTED");
  }
  return c + 10000000 * std::abs(nucge3.kprin);
}

namespace {

// Nearest integer of a non-negative quotient, halves away from zero.
int nint_pos(double x) { return static_cast<int>(std::floor(x + 0.5)); }

// Splits a packed word into five signed groups, w = g5 10^8 + g4 10^6 + g3 10^4 + g2 100 + g1;
// a group is split off above 0.4 of its unit (0.7 for the hundreds) with the sign of the
// remainder it comes from.
void unpack(int w, int column) {
  auto& j = incpot.jflgft;
  long r = w;
  auto group = [&](long limit, double unit) {
    if (std::labs(r) <= limit) return 0L;
    const long g = nint_pos(std::labs(r) / unit) * (r < 0 ? -1 : 1);
    r -= g * static_cast<long>(unit);
    return g;
  };
  j(5, column) = static_cast<int>(group(39999999, 1e8));
  j(4, column) = static_cast<int>(group(399999, 1e6));
  j(3, column) = static_cast<int>(group(3999, 1e4));
  long g2 = 0;
  if (std::labs(r) > 69) {
    g2 = std::labs(r) / 100 + (std::labs(r) % 100 > 69 ? 1 : 0);
    if (r < 0) g2 = -g2;
    r -= g2 * 100;
  }
  j(2, column) = static_cast<int>(g2);
  j(1, column) = static_cast<int>(r);
}

// Moves the hundreds of a correlation-length word into its hard-core mode.
void hundreds(int& word, int& mode) {
  mode = std::abs(word) / 100;
  if (mode > 0) word += word > 0 ? -100 * mode : 100 * mode;
}

} // namespace

void dflgft() {
  Incpot& c = incpot;
  unpack(c.iflgft, 1);
  unpack(c.nflgft, 2);
  hundreds(c.iflgnc, c.jflgnc);
  hundreds(c.nflgnc, c.kflgnc);
}

void rtwstp(int ibchck, int ichchk) {
  const Currpt& cur = currpt;
  Ncsfta& p = ncsfta;
  const Blnkcm& b = blnkcm;
  if (nucge3.ievpre == -1) pstfdm();
  if (ibchck != cur.ibcur || ichchk != cur.ichcur) flabrt("RTWSTP", " INCONSISTENT INPUT");
  const int s = cur.iptcur;
  const int iso = p.icriso(s);
  if (iso < 1 || iso > 2480 || p.kasftb(iso) < 0) flabrt("RTWSTP", "IBCUR-NSTOR");
  const long k0 = p.kasftb(iso);
  if (b.iget(k0 + 1) != cur.ibcur) flabrt("RTWSTP", "IBCUR-NSTOR");
  if (b.iget(k0 + 2) != cur.ichcur) flabrt("RTWSTP", "ICHCUR-NSTOR");

  // Integer header.
  auto w = [&](int n) { return b.iget(k0 + n); };
  auto l = [&](int n) { return b.iget(k0 + n) != 0; };
  p.mrsfbn(s) = w(3);
  p.mvsfbn(s) = w(4);
  p.mcsfbn(s) = w(5);
  p.isfaut(s) = w(7);
  p.isfrat(s) = w(8);
  p.isfrpt(s) = w(9);
  p.isfrnt(s) = w(10);
  p.nsfrht(s) = w(11);
  p.isfrit(s) = w(12);
  p.isfvpt(s) = w(13);
  p.isfcot(s) = w(14);
  p.isfpft(s) = w(15);
  p.isflvt(s) = w(16);
  p.isfrlt(s) = w(17);
  p.isfret(s) = w(18);
  p.isfeet(s) = w(19);
  p.isflpt(s) = w(20);
  p.isfvet(s) = w(21);
  nucsft.ivcomx(s) = w(22);
  Incpot& ip = incpot;
  ip.lexpif(1, s) = l(23);
  ip.lexpif(2, s) = l(24);
  ip.lexpkf(1, s) = l(25);
  ip.lexpkf(2, s) = l(26);
  ip.lexpln(1, s) = l(27);
  ip.lexpln(2, s) = l(28);
  ip.lrhfl1(s) = l(29);
  ip.lrhfl2(s) = l(30);
  ip.lrhfl3(s) = l(31);
  nucflg.lpnrho(s) = l(32);
  ip.lshmdl(s) = l(33);
  Nuclev& lv = nuclev;
  lv.lflvsl(s) = l(34);
  lv.lrlvsl(s) = l(35);
  lv.leqsbl(s) = l(36);
  lv.lexrlv(s) = l(37);
  lv.lunprl(1, s) = l(38);
  lv.lunprl(2, s) = l(39);
  p.mrsfbn(s) = w(6);

  // Scalar block.
  const long a0 = p.isfaut(s);
  auto d = [&](int n) { return b.dget(a0 + n); };
  Nucgeo& g = nucgeo;
  Nucpot& v = nucpot;
  Nucsft& t = nucsft;
  Ncdnvp& dn = ncdnvp;
  g.radiu0(s) = d(1);
  g.radiu1(s) = d(2);
  g.radtot(s) = d(3);
  g.rdttnc(1, s) = g.rdttnc(2, s) = d(3);
  for (int k = 1; k <= 2; ++k) {
    v.vpsqmx(k, s) = d(3 + k);
    t.cparvp(k, s) = d(5 + k);
    t.aparvp(k, s) = d(7 + k);
    t.ravpsf(k, s) = d(9 + k);
    t.bnvpsf(k, s) = d(11 + k);
    v.spauni(k, s) = d(13 + k);
    t.evsfmx(k, s) = d(15 + k);
    v.vpemax(k, s) = d(17 + k);
    v.vpedge(k, s) = d(21 + k);
    v.eaprad(k, s) = d(23 + k);
    v.ecprad(k, s) = d(25 + k);
    v.frmano(k, s) = d(27 + k);
    v.etmrad(k, s) = d(31 + k);
    v.tmedge(k, s) = d(33 + k);
    v.vpmxrd(k, s) = d(35 + k);
    v.vqmxrd(k, s) = d(37 + k);
    v.evrdmx(k, s) = d(39 + k);
    t.v0cesf(k, s) = d(41 + k);
  }
  t.vcoumx(s) = d(20);
  t.v0ccou(s) = d(21);
  v.efrano(s) = d(30);
  v.e0fran(s) = d(31);
  nucsfx.aparsf(s) = d(44);
  nucsfx.cparsf(s) = d(45);
  g.rad1o2(s) = d(45);
  g.rhoave(s) = d(46);
  g.pfrave(s) = d(47);
  g.ekfave(s) = d(48);
  t.zbourd(s) = d(49);
  for (int k = 1; k <= 2; ++k) {
    for (int f : {1, 5}) {
      const int base = 50 + (f == 5 ? 6 : 0) + 3 * (k - 1);
      dn.rh0psf(k, f) = d(base);
      dn.rhapsf(k, f) = d(base + 1);
      dn.rhcpsf(k, f) = d(base + 2);
    }
  }

  // Derived quantities.
  const int m = p.mrsfbn(s), nv = p.mvsfbn(s);
  auto radius = [&](int i) { return b.dget(p.isfrat(s) + i); };
  auto rhop = [&](int i) { return b.dget(p.isfrpt(s) + i); };
  auto rhon = [&](int i) { return b.dget(p.isfrnt(s) + i); };
  t.pvsfmx(1, s) = b.dget(p.isfpft(s) + 1);
  t.pvsfmx(2, s) = b.dget(p.isfpft(s) + m + 1);
  g.ekfcen(1, s) = -b.dget(p.isfvpt(s) + 1) - t.bnvpsf(1, s) - t.zbourd(s) * b.dget(p.isfcot(s) + 1);
  g.ekfcen(2, s) = -b.dget(p.isfvpt(s) + nv + 1) - t.bnvpsf(2, s);
  g.pfrcen(1, s) = t.pvsfmx(1, s);
  g.pfrcen(2, s) = t.pvsfmx(2, s);
  t.dradsf(s) = radius(2) - radius(1);
  t.dravsf(s) = radius(nv) - radius(nv - 1);
  t.ravpot(s) = radius(nv);
  g.rad1o2(s) = nucsfx.cparsf(s);
  g.rhocen(s) = rhop(1) + rhon(1);
  t.zvpcou(s) = cur.ichcur;
  g.vcoucn(s) = b.dget(p.isfcot(s) + 1);
  g.rhoskn(s) = rhop(m - 5) + rhon(m - 5);
  g.radiu1(s) = radius(m - 5);
  g.rhocor(s) = rhop(2) + rhon(2);
  g.skindp(s) = g.radiu1(s) - g.radiu0(s);
  g.halodp(s) = g.radtot(s) - g.radiu1(s);
  t.pfsksf(1, s) = b.dget(p.isfpft(s) + m - 5);
  t.pfsksf(2, s) = b.dget(p.isfpft(s) + 2 * m - 5);
  t.vcousv(s) = t.vcoumx(s);
  g.itncmx(s) = g.pfrcen(1, s) <= g.pfrcen(2, s) ? 2 : 1;

  // Density profiles used by the cascade.
  const bool folded = ip.lrhfl2(s) || ip.lrhfl1(s) || ip.irhfl1 > 0;
  const int pp = p.isfrpt(s), nn = p.isfrnt(s);
  const int off_c = folded ? 4 * nv : nv;
  const int off_p = ip.lrhfl3(s) ? (folded ? 5 * nv : 2 * nv) : 0;
  p.isfrpp(s) = pp + off_p;
  p.isfrnp(s) = nn + off_p;
  p.isfrpc(s) = pp + off_c;
  p.isfrnc(s) = nn + off_c;

  // Composition factors of the slot.
  const double aa = cur.abcur, zz = cur.zzcur;
  const double fp = 2 * zz / aa, fn = 2 * (aa - zz) / aa;
  auto& rh = cmpisg.rhpicr;
  rh(1, s) = zz / aa;
  rh(2, s) = (aa - zz) / aa;
  rh(3, s) = std::sqrt(fn * (5.0 / 6.0 * fp + 1.0 / 6.0 * fn));
  rh(4, s) = std::sqrt(fp * (1.0 / 6.0 * fp + 5.0 / 6.0 * fn));
  rh(5, s) = std::sqrt(0.5 * fp * (1.0 / 3.0 * fp + 2.0 / 3.0 * fn) +
                       0.5 * fn * (2.0 / 3.0 * fp + 1.0 / 3.0 * fn));

  // Shell occupations of light nuclei.
  dn.lshmdu = ip.lshmdl(s);
  if (dn.lshmdu) {
    const int z = cur.ichcur;
    dn.sshlnc(1) = std::min(z, 2);
    dn.pshlnc(1) = z - dn.sshlnc(1);
    if (nucflg.lpnrho(s)) {
      const int n = cur.ibcur - cur.ichcur;
      dn.sshlnc(2) = std::min(n, 2);
      dn.pshlnc(2) = n - dn.sshlnc(2);
    } else {
      dn.sshlnc(2) = dn.sshlnc(1) * (aa - zz) / zz;
      dn.pshlnc(2) = dn.pshlnc(1) * (aa - zz) / zz;
    }
  }
}

void select_cascade_isotope(int ia, int iz) {
  Ncsfta& p = ncsfta;
  constexpr int kLast = 2480, kQuasi = 304, kExtra = 350;
  auto holds = [&](int i) {
    return i >= 1 && i <= kLast && p.kasftb(i) > 0 && blnkcm.iget(p.kasftb(i) + 1) == ia &&
           blnkcm.iget(p.kasftb(i) + 2) == iz;
  };
  if (holds(p.icriso(2))) return;
  int index = 0;
  const Isotop& t = isotop;
  if (iz >= 1 && iz <= 100) {
    for (int i = t.isondx(1, iz); i >= 1 && i <= t.isondx(2, iz); ++i)
      if (t.isomnm(i) == ia) index = i;
    for (int i = t.isqndx(1, iz); index == 0 && i >= 1 && i <= t.isqndx(2, iz); ++i)
      if (t.isqmnm(i) == ia) index = kQuasi + i;
  }
  if (index == 0) {
    for (int i = kExtra + 1; i <= kExtra + p.nextis && i <= kLast; ++i) {
      if (holds(i)) {
        p.icriso(2) = i;
        return;
      }
    }
    if (kExtra + p.nextis + 1 > kLast) flabrt("TESMUR", "ISOTOPE POINTERS EXHAUSTED");
    index = kExtra + ++p.nextis;
  }
  if (!holds(index)) {
    // The tabulation works in the interaction's records: they are kept aside meanwhile.
    const Resnuc r = resnuc;
    const Currpt c = currpt;
    bool lrdhlp = true;
    wstoap(1, &ia, &iz, &index, false, lrdhlp, true, -15);
    resnuc = r;
    currpt = c;
    if (!holds(index)) flabrt("TESMUR", "FAILED SETITB");
  }
  p.icriso(2) = index;
}

} // namespace voran
