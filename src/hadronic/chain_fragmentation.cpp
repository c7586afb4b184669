// Fragmentation of one colour chain: set-up of the chain's parameters, the start
// configuration (popcorn at the start, flavour grouping, end energies and their weight), the
// attempts of one configuration, the break points from both ends and the closing of the rest.
#include "hadronic/chain_fragmentation.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

#include "hadronic/chain_steps.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/cmblnc.hpp"
#include "records/crqrks.hpp"
#include "records/finpar.hpp"
#include "records/inpdat.hpp"
#include "records/iounit.hpp"
#include "records/korvcm.hpp"
#include "records/part.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

constexpr double kZero = 5e-16;
constexpr int kMaxPasses = 100;             // break-point passes of one attempt
constexpr long kMaxSpeciesRedraws = 100000; // new species asked by the energy sharing at one break

// By vertex kind 1..10: a meson is split off; a popcorn vertex; a diquark pair is produced.
constexpr bool kLmsvrt[11] = {false, true,  false, false, true, true,
                              true,  false, false, true,  true};
constexpr bool kLvxpop[11] = {false, false, false, false, true, true,
                              false, false, false, true,  true};
constexpr bool kLvxsqq[11] = {false, false, true,  false, false, false,
                              false, true,  false, false, false};

bool lmsvrt(int v) { return v >= 1 && v <= 10 && kLmsvrt[v]; }
bool lvxpop(int v) { return v >= 1 && v <= 10 && kLvxpop[v]; }
bool lvxsqq(int v) { return v >= 1 && v <= 10 && kLvxsqq[v]; }

// Digits (units first) of the option words read at the set-up of every chain.
OptionDigits ipt_digits, ipp_digits, im0_digits, ifr_digits, i3_digits;

// Unsigned flavour of a code (0 stays 0); the codes 0..12 of the chain ends from a table.
constexpr int kFlav[13] = {0, 1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6};
int flav(int k) {
  if (k >= 0 && k <= 12) [[likely]]
    return kFlav[k];
  return k > 0 ? (k - 1) % 6 + 1 : 0;
}
bool uds(int q) { return q >= 1 && q <= 3; }

// Fragmentation-function parameters (mixture weight, power, acceptance slope).
struct FragPar {
  double a1 = 0.0, an = 0.0, bz = 0.0;
};

// Working values of korvev, kept between calls as the routine's locals.
struct KorvevState {
  // End flavours after the ordering of the set-up, and their valence flags.
  int kfa1 = 0, kfa2 = 0, kfa3 = 0, kfa4 = 0;
  bool lvlnq1 = false, lvlnq2 = false, lvlnq3 = false, lvlnq4 = false;
  EndFlavours iqrkll{};
  EndFlags lvlqll{};
  bool loqr1r = false, loqr2r = false, loqr1l = false, loqr2l = false;
  SideD e0{}, p0{};
  SideD rejtll{}, rpxjll{}, rpyjll{}, rpzjll{};
  SideD pgx{}, pgy{}, pgz{};
  double cplght = 0.0, cmlght = 0.0, cxlght = 0.0, cylght = 0.0, crsqrs = 0.0;
  int it = 0, i = 0, la = 0, ll = 0, iyy = 0, iar = 0, iak = 0, llar = -1;
  rt::FArray<int, rt::Dim{0, 1}> nhdrll{};
  ChainSides illf{};
  SideL lactll{}, labcll{}, labnll{}, labfll{};
  int itmx = 100;
  int ngt63a = 0, ngt63b = 0, ngt63c = 0, ngt63t = 0;
  // Start configuration.
  double ppvlvl = 1.0, epchlp = 0.0, prpkxv = 0.0, prpkf1 = 0.0, prpkf2 = 0.0, prpkf3 = 0.0;
  bool lpop12 = false, lpopqx = false;
  double amh0 = 0.0, amh1 = 0.0, tm0hlp = 0.0, pophlp = 0.0, popuse = 0.0, rndpop = 0.0;
  double freje0 = 0.0, freje1 = 0.0, frej01 = 1.0, em0hlp = 0.0, popbsv = 0.0, popssv = 0.0;
  bool lapppc = false, lzrflc = false;
  int ie00 = 0, ie01 = 1, iude = 1, jh10 = 0, ja10 = 0;
  SideD amhdll{};
  SideD e0sav{}, p0sav{};
  EndFlavours iqrsav{};
  EndFlags lvlsav{};
  // One break point.
  QuarkMasses frdqms{};
  double eabbrc = 0.0, am0abb = 0.0, rxabbr = 0.0;
  bool lfrpop = false, lqqpp1 = false, lqqpp2 = false;
  double rxmnm = 0.0, rxhdsl = 0.0, rmxpop = 0.0;
  FlavourEnergies rxfla{};
  DiquarkLimits dxfla{};
  bool lokfth = false;
};

KorvevState korvev_state;
KorvevSetup korvev_setup_values;

// The ten inpdat members a call changes and restores.
struct SavedParameters {
  double a1bkxv, a1mkxv, b1korv, b2korv, b3korv, popkxv, popsbj, amebam, betmch, betbch;
  static SavedParameters take(const Inpdat& d) {
    return {d.a1bkxv, d.a1mkxv, d.b1korv, d.b2korv, d.b3korv,
            d.popkxv, d.popsbj, d.amebam, d.betmch, d.betbch};
  }
  void restore(Inpdat& d) const {
    d.a1bkxv = a1bkxv;
    d.a1mkxv = a1mkxv;
    d.b1korv = b1korv;
    d.b2korv = b2korv;
    d.b3korv = b3korv;
    d.popkxv = popkxv;
    d.popsbj = popsbj;
    d.amebam = amebam;
    d.betmch = betmch;
    d.betbch = betbch;
  }
};

// Transverse-momentum slope b3 scaled with the mass e of the chain (or of its rest): logarithmic
// growth for a positive scale d3korv, linear in ln e for a negative one.
double scaled_b3(double b3, double d, double e) {
  if (d > kZero) {
    // log10 of the scale, kept for the scale it was taken of (the scale is fixed for a run).
    static double d_kept = 0.0, lgd_kept = 0.0;
    if (std::bit_cast<std::uint64_t>(d) != std::bit_cast<std::uint64_t>(d_kept)) {
      lgd_kept = std::log10(d);
      d_kept = d;
    }
    const double lgd = lgd_kept;
    const double den = std::log10((e / d) * (e / d) + 1.0) + lgd;
    return den != 0.0 ? b3 * lgd / den : b3;
  }
  if (d < -kZero) return b3 - std::log(e) * d;
  return b3;
}

// Mass of the lightest pseudoscalar meson of flavour q with a u or d partner, and of q q-bar.
double m1(const Inpdat& d, int q) { return std::min(part.am(d.imps(q, 1)), part.am(d.imps(q, 2))); }
double mq(const Inpdat& d, int q) { return part.am(d.imps(q, q)); }

void stop_with(const char* text) {
  for (int u : {iounit::lunout, iounit::lunerr}) rt::write(u, "(A)", text);
  rt::stop_error(text);
}

// Exchange of flavours (and their flags, except for the valence pattern (false, true, true))
// between position 1 and position p (2 or 3) of the chain's ends, and the reflection choice that
// follows a start popcorn or a forced exchange.
void exchange_and_reflect(KorvevState& s, int p, double r, int lppflg) {
  const int kh = s.kfa1, kb = p == 3 ? s.kfa2 : s.kfa3;
  const bool keep_flags = !s.lvlnq1 && s.lvlnq2 && s.lvlnq3;
  if (p == 3) {
    std::swap(s.kfa1, s.kfa3);
    if (!keep_flags) std::swap(s.lvlnq1, s.lvlnq3);
  } else {
    std::swap(s.kfa1, s.kfa2);
    if (!keep_flags) std::swap(s.lvlnq1, s.lvlnq2);
  }
  if (lppflg == 2) {
    int h = kh, b = kb;
    if (h >= 7) {
      h -= 6;
      b -= 6;
    }
    const auto& qm = inpdat.qrkmss;
    const double mh = qm(std::clamp(h, 0, 6)), mb = qm(std::clamp(b, 0, 6));
    if (mh + mb > 0.0 && r < mh / (mh + mb)) s.lzrflc = !s.lzrflc;
  } else if (lppflg == 1) {
    if (r < 0.5) s.lzrflc = !s.lzrflc;
  } else {
    s.lzrflc = !s.lzrflc;
  }
}

// Baryon mass corrections of the thresholds for an end pair (a, b) of u, d, s flavours; extra:
// the (q, q) row also lowers the s threshold.
void baryon_corrections(FlavourEnergies& rxfla, int a, int b, bool extra) {
  if (!uds(a) || !uds(b)) return;
  const Inpdat& d = inpdat;
  const int ns = (a == 3) + (b == 3);
  if (ns == 0) {
    if (a == b) {
      rxfla(a) -= d.uuukxv;
      if (extra) rxfla(3) -= d.suukxv;
    } else {
      rxfla(3) -= d.suukxv;
    }
  } else if (ns == 1) {
    rxfla(1) -= d.suukxv;
    rxfla(2) -= d.suukxv;
    rxfla(3) -= d.ssukxv;
  } else {
    rxfla(1) -= d.ssukxv;
    rxfla(2) -= d.ssukxv;
    rxfla(3) -= d.ssskxv;
  }
}

// The same corrections for the new diquarks made with the end quark c.
void diquark_corrections(DiquarkLimits& dx, int c) {
  const Inpdat& d = inpdat;
  if (c == 1 || c == 2) {
    dx(c, c) -= d.uuukxv;
    dx(3, 1) -= d.suukxv;
    dx(1, 3) -= d.suukxv;
    dx(3, 2) -= d.suukxv;
    dx(2, 3) -= d.suukxv;
    dx(3, 3) -= d.ssukxv;
  } else if (c == 3) {
    for (int a = 1; a <= 2; ++a)
      for (int b = 1; b <= 2; ++b) dx(a, b) -= d.suukxv;
    dx(1, 3) -= d.ssukxv;
    dx(3, 1) -= d.ssukxv;
    dx(2, 3) -= d.ssukxv;
    dx(3, 2) -= d.ssukxv;
    dx(3, 3) -= d.ssskxv;
  }
}

} // namespace

const KorvevSetup& korvev_setup() { return korvev_setup_values; }

void korvev_flavour_thresholds(const BreakPointState& s, int jc0flg, FlavourEnergies& rxfla,
                               DiquarkLimits& dxfla, bool& lokfth) {
  const Inpdat& d = inpdat;
  // Effective quark masses of the flavours 0..6.
  double mq[7];
  for (int q = 0; q <= 6; ++q) mq[q] = s.frdqms(q) * d.qrkmss(q);
  auto m = [&](int q) { return mq[q]; };
  const int v = s.v;
  const bool curpair = s.kq1cr > 0 && s.kq2cr > 0;
  const bool othpair = s.kq1ot > 0 && s.kq2ot > 0;
  for (int q = 1; q <= 6; ++q) rxfla(q) = s.lctsqs ? s.crsqrs : s.rx;
  lokfth = false;
  if (jc0flg == 2) {
    int nrsqrk = othpair ? 2 : 1;
    double axmnfl = m(s.kq1ot) + m(s.kq2ot) + m(s.kq1cr) + m(s.kq2cr);
    if (!s.lctsqs) axmnfl -= s.reot;
    int kqucr = 0, kqxcr = 0;
    double diqhlp = 0.0;
    if (lvxpop(v)) {
      const bool first = v == 4 || v == 9;
      kqucr = first ? s.kq1cr : s.kq2cr;
      kqxcr = first ? s.kq2cr : s.kq1cr;
      diqhlp = 0.0;
      nrsqrk += 2;
      if (nrsqrk == 3) axmnfl += d.dm0kxv;
    } else if (lvxsqq(v)) {
      kqxcr = 0;
      diqhlp = d.diqkxv / 4.0;
      if (nrsqrk == 1) axmnfl += d.dm0kxv;
      nrsqrk += 2;
      axmnfl += m(1);
    } else {
      nrsqrk += 1;
      kqxcr = 0;
      if (lmsvrt(v)) {
        diqhlp = 0.0;
        kqucr = s.kq1cr;
      } else {
        diqhlp = d.diqkxv / 2.0;
      }
      if (nrsqrk == 3) axmnfl += d.dm0kxv;
    }
    for (int q = 1; q <= 6; ++q) rxfla(q) -= axmnfl + m(q) + diqhlp;
    if (!lmsvrt(v) && curpair) {
      baryon_corrections(rxfla, s.kq1cr, s.kq2cr, false);
      if (nrsqrk == 3 && uds(s.kq1ot) && uds(s.kq2ot))
        baryon_corrections(rxfla, s.kq1ot, s.kq2ot, true);
    }
    const double phi = std::max(0.0, part.am(96) - m(3) - d.sqmkxv);
    if (lmsvrt(v)) {
      if (kqucr == 3) rxfla(3) -= phi;
      if (nrsqrk == 3) {
        const int k2 = lvxpop(v) ? kqxcr : s.kq2ot;
        if (uds(s.kq1ot) && uds(k2)) baryon_corrections(rxfla, s.kq1ot, k2, true);
      } else if (nrsqrk == 2 && s.kq1ot == 3) {
        rxfla(3) -= phi;
      }
    }
    if (!lmsvrt(v) && !curpair) {
      for (int b = 1; b <= 6; ++b) {
        const double r = rxfla(b) - 2.0 * diqhlp - m(b) + m(1);
        for (int a = 1; a <= 6; ++a) dxfla(a, b) = (a >= 4 && b >= 4) ? 0.0 : r - m(a);
      }
      diquark_corrections(dxfla, s.kq1cr);
      if (nrsqrk == 3 && uds(s.kq1ot)) diquark_corrections(dxfla, s.kq1ot);
    }
    // Floor: the flavour with the smallest shortfall keeps 0.01 GeV.
    const double t[7] = {0.0, d.uqmkxv, d.dqmkxv, d.sqmkxv, d.cqmkxv, d.bqmkxv, d.tqmkxv};
    double rxextr = 1e30;
    for (int q = 1; q <= 6; ++q) rxextr = std::min(rxextr, t[q] - rxfla(q) + diqhlp);
    if (rxextr > -0.01) {
      rxextr += 0.01;
      for (int q = 1; q <= 6; ++q) rxfla(q) += rxextr;
    }
    if (lvxsqq(v)) {
      const double tu = d.uqmkxv + diqhlp, td = d.dqmkxv + diqhlp, ts = d.sqmkxv + diqhlp;
      if (rxfla(3) > ts &&
          std::min({tu - dxfla(1, 3), td - dxfla(2, 3), ts - dxfla(3, 3)}) > -kZero)
        rxfla(3) = 0.0;
      double x = std::min({tu - dxfla(1, 1), tu - dxfla(1, 2), td - dxfla(2, 1), td - dxfla(2, 2)});
      if (x > -0.01) {
        x += 0.01;
        for (int a = 1; a <= 3; ++a)
          for (int b = 1; b <= 3; ++b) dxfla(a, b) += x;
      }
    }
    lokfth = true;
  } else if (jc0flg == 1) {
    int nrsqrk = othpair ? 2 : 1;
    double axmnfl = m(s.kq1ot) + m(s.kq2ot);
    if (!s.lctsqs) axmnfl -= s.reot;
    if (lvxpop(v)) {
      const int kqxcr = (v == 4 || v == 9) ? s.kq2cr : s.kq1cr;
      axmnfl += m(kqxcr);
      nrsqrk += 2;
    } else if (lvxsqq(v)) {
      nrsqrk += 2;
      axmnfl += m(1);
    } else {
      nrsqrk += 1;
    }
    if (nrsqrk == 3) axmnfl += d.dm0kxv;
    for (int q = 1; q <= 6; ++q) rxfla(q) -= axmnfl + m(q);
    if (lvxsqq(v)) {
      const double diqhlp = d.diqkxv / 2.0;
      for (int a = 1; a <= 6; ++a)
        for (int b = 1; b <= 6; ++b) dxfla(a, b) = (a >= 4 && b >= 4) ? 0.0 : rxfla(a) - diqhlp;
    }
  } else if (lvxsqq(v)) {
    for (int a = 1; a <= 6; ++a)
      for (int b = 1; b <= 6; ++b) dxfla(a, b) = (a >= 4 && b >= 4) ? 0.0 : rxfla(a);
  }
}

void korvev_minimum_mass(const BreakPointState& s, const MinimumMassState& m, double& rxmnm,
                         double& rxhdsl) {
  const Inpdat& d = inpdat;
  auto ms = [&](int q) { return s.frdqms(q) * d.qrkmss(q); };
  const bool newpair = m.f1 > 0 && m.f2 > 0, othpair = m.o1 > 0 && m.o2 > 0;
  if (s.lctsqs) {
    double axmnm = ms(m.o1) + ms(m.o2) + ms(m.f1) + ms(m.f2);
    if (newpair && othpair) {
      axmnm += std::max(part.am(13), d.tm0kxv);
    } else if (newpair != othpair) {
      axmnm += d.dm0kxv;
      const int a = newpair ? m.f1 : m.o1, b = newpair ? m.f2 : m.o2, c = newpair ? m.o1 : m.f1;
      if (uds(a) && uds(b) && uds(c)) {
        const int ns = (a == 3) + (b == 3) + (c == 3);
        if (ns == 3)
          axmnm += d.ssskxv;
        else if (ns == 2)
          axmnm += d.ssukxv;
        else if (ns == 1)
          axmnm += d.suukxv;
        else if (a == b && b == c)
          axmnm += d.uuukxv;
      }
    }
    rxmnm = axmnm;
    rxhdsl = s.crsqrs;
    return;
  }
  const int k = m.km0flg;
  if (k <= 0 || k > 9 || m.eabbrc >= m.rxabbr || (m.both_broken && m.it == 1)) {
    rxmnm = 0.0;
    rxhdsl = s.rx;
    return;
  }
  if (k <= 7) {
    double x;
    if (k == 1) {
      x = m.eabbrc;
    } else {
      x = k >= 4 ? ms(m.f1) + ms(m.f2) : d.qrkmss(m.f1) + d.qrkmss(m.f2);
      if (m.lm0flg == 2 || m.lm0flg == 3) {
        x += m.lm0flg == 2 ? d.qrkmss(m.o1) + d.qrkmss(m.o2) : ms(m.o1) + ms(m.o2);
        const int idqrks = (newpair ? 1 : 0) + (othpair ? 1 : 0);
        x += idqrks == 0 ? d.tm0kxv : idqrks == 1 ? d.dm0kxv + d.tm0kxv : 2.0 * d.tm0kxv;
        x -= m.rejot;
        if (d.rm0kxv > kZero) {
          double rgauss = 0.0;
          flnrrn(rgauss);
          const double smesig = std::min(d.rm0kxv, 1.0);
          x = std::max(0.0, x + smesig * rgauss * d.em0kxv);
        } else {
          x = std::max(0.0, x);
        }
      } else if (newpair && (m.lm0flg != 1 || !othpair)) {
        x += d.dm0kxv;
      }
    }
    rxmnm = x * d.fm0kxv;
    if (d.sm0kxv > kZero) {
      double rgauss = 0.0;
      flnrrn(rgauss);
      rxmnm *= std::exp(d.sm0kxv * rgauss);
    }
  }
  if (rxmnm > kZero) {
    rxmnm = std::min(rxmnm, (1.0 - d.sm0kxv) * s.rx);
    if (m.it == 1) {
      double am0 = m.am0abb, eab = m.eabbrc;
      if (lvxpop(m.iv1) && !m.lfrpop) {
        am0 = std::max(0.0, am0 - d.dm0kxv);
        eab = std::max(0.0, eab - d.dm0kxv);
      }
      const double dd = s.rx - rxmnm;
      if (eab > dd) {
        if (am0 > dd)
          rxmnm = std::max(0.0, s.rx - am0);
        else
          rxmnm = s.rx - (dd - am0) * (dd - am0) / (eab - am0) - am0;
      }
    }
  }
  rxhdsl = s.rx;
}

void korvev(int& ihad, int kkfa1, int kkfa2, int kkfa3, int kkfa4, bool llvlq1, bool llvlq2,
            bool llvlq3, bool llvlq4, double ae0, int iopt, double pxkxvt, double pykxvt) {
  KorvevState& s = korvev_state;
  Inpdat& d = inpdat;
  Korvcm& k = korvcm;
  Finpar& f = finpar;
  KorvevSetup& out = korvev_setup_values;
  const auto& am = part.am;
  constexpr int kmx = Korvcm::kmxjcm;
  constexpr double pi = std::numbers::pi;

  if (!(ae0 > 0.0) || !std::isfinite(ae0)) flabrt("KORVEV", "CHAIN MASS NOT POSITIVE");

  // ---- Set-up ----
  const SavedParameters sv = SavedParameters::take(d);
  if (d.ichkxv == 1) {
    const double lg = std::log10(ae0);
    d.betmch = sv.betmch - lg * d.betpch;
    d.betbch = sv.betbch - lg * d.betpch;
  }
  const int iptabs = std::abs(d.iptkxv);
  const int* pt = ipt_digits.of(iptabs);
  const int ie3flg = pt[6], islflg = pt[5];
  const double e3ptsa = ie3flg == 1 ? 0.0 : d.e3korv;
  if (islflg == 0) d.b3korv = scaled_b3(sv.b3korv, d.d3korv, ae0);
  double pvcpr1 = 0.0, pvcpr2 = 0.0;
  if (d.pvckxv > 1.000000000000001) {
    const int h = rt::nint(d.pvckxv / 10.0);
    pvcpr2 = std::max(d.pvckxv - 10.0 * h, 0.0);
    pvcpr1 = std::max(10.0 * h * 1e-5, 0.0);
    if (pvcpr1 + pvcpr2 > 1.0) {
      const double sum = pvcpr1 + pvcpr2;
      pvcpr1 /= sum;
      pvcpr2 /= sum;
    }
  } else {
    pvcpr2 = std::max(d.pvckxv, 0.0);
  }
  out.pvcpr1 = pvcpr1;
  out.pvcpr2 = pvcpr2;
  out.restarts = 0;

  s.kfa1 = kkfa1;
  s.kfa2 = kkfa2;
  s.kfa3 = kkfa3;
  s.kfa4 = kkfa4;
  s.lvlnq1 = llvlq1;
  s.lvlnq2 = llvlq2;
  s.lvlnq3 = llvlq3;
  s.lvlnq4 = llvlq4;
  if (iopt == 4) {
    if (flrndm() >= 0.5) {
      std::swap(s.kfa2, s.kfa3);
      std::swap(s.lvlnq2, s.lvlnq3);
    }
  } else if (iopt >= 5) {
    double r = flrndm();
    if (r < 0.5) {
      r = 2.0 * r;
    } else {
      std::swap(s.kfa1, s.kfa2);
      std::swap(s.lvlnq1, s.lvlnq2);
      r = 2.0 * (r - 0.5);
    }
    if (r >= 0.5) {
      std::swap(s.kfa3, s.kfa4);
      std::swap(s.lvlnq3, s.lvlnq4);
    }
  }
  const bool own_set = iopt >= 4 || iopt == 2;
  const FragPar ob{own_set ? d.a1obbj : d.a1vbbj, own_set ? d.aobkxv : d.avbkxv,
                   own_set ? d.bobkxv : d.bvbkxv};
  const FragPar om{own_set ? d.a1ombj : d.a1vmbj, own_set ? d.aomkxv : d.avmkxv,
                   own_set ? d.bomkxv : d.bvmkxv};
  const double etrnsv = (d.i3korv % 10000 >= 100 && iopt >= 3)
                            ? std::sqrt(ae0 * ae0 + pxkxvt * pxkxvt + pykxvt * pykxvt)
                            : ae0;
  const double echain = ae0;
  s.lzrflc = false;
  s.lapppc = false;
  s.em0hlp = d.em0kxv;
  const int* pp = ipp_digits.of(d.ippkxv);
  const int ippflg = pp[0], jppflg = pp[1];
  const int kppflg = pp[2], lppflg = pp[3];
  const int nppflg = pp[5], ipcflg = pp[6];
  const int* m0 = im0_digits.of(d.im0kxv);
  const int im0flg = m0[0], km0flg = m0[2];
  const int lm0flg = m0[3], mm0flg = m0[4];
  const int nm0flg = m0[5], jc0flg = m0[7];
  const int is0flg = m0[8];
  const int* fr = ifr_digits.of(d.ifrkxv);
  const int ifr5ll = fr[5], ifr6ll = fr[6];
  const int ifr7ll = fr[7];
  const bool lswpll = ifr5ll >= 2, lctsqs = ifr6ll >= 1;
  const bool lcrrpt = (ifr7ll == 3 || ifr7ll == 4) && d.r3korv >= kZero;
  const int icrrpt = i3_digits.of(d.i3korv)[1];
  const int ie0flg = d.ie0kxv % 10;
  const int iqqflg = d.iqqkxv % 10, ivlflg = d.ivlkxv % 10;
  const bool npp13 = nppflg == 1 || nppflg == 3, npp23 = nppflg == 2 || nppflg == 3;
  if (is0flg == 1) {
    auto energy_dependent = [&](double saved, double dslope, double scale) {
      double x = 0.0;
      if (scale > 0.0) {
        const double lg = std::log10(ae0 / scale);
        if (lg > 0.0) x = lg;
      }
      if (dslope > kZero) return saved + dslope * x * x;
      if (dslope < -kZero) return saved / (1.0 - dslope * x * x);
      return saved;
    };
    d.b1korv = energy_dependent(sv.b1korv, d.b1dkxv, d.b1skxv);
    d.b2korv = energy_dependent(sv.b2korv, d.b2dkxv, d.b2skxv);
  }
  const FragPar pb{d.a1bkxv, d.anbkxv, d.bzbkxv}, pm{d.a1mkxv, d.anmkxv, d.bzmkxv};
  const bool ipc24 = ipcflg == 2 || ipcflg == 4;

  auto give_up = [&](const char* why, long n) {
    for (int u : {iounit::lunout, iounit::lunerr})
      rt::write_l(u, " *** KORVEV: chain not closed,", why, n, "- handed back for resampling");
    cmblnc.lresmp = true;
    ihad = 0;
    sv.restore(d);
  };

  bool keep_pop = false;
  int restarts = 0;
  long attempts = 0;
  double rx = 0.0;
  int noqvtx = 0;

restart:
  // ---- Start configuration ----
  if (!keep_pop) d.popkxv = sv.popkxv;
  keep_pop = false;
  s.ppvlvl = 1.0;
  {
    const bool valence_pair = (iopt == 4 && s.lvlnq2 && s.lvlnq3) ||
                              (iopt == 5 && ((s.lvlnq1 && s.lvlnq2) || (s.lvlnq3 && s.lvlnq4)));
    if (valence_pair && ipcflg >= 1) {
      s.epchlp = 0.0;
      if (ipc24) {
        s.ppvlvl = std::exp(am(13) * d.epckxv);
        d.popkxv = 1.0 - (1.0 - d.popkxv) * s.ppvlvl;
      }
      s.lpop12 = s.lpopqx = false;
    } else {
      s.epchlp = d.epckxv;
      s.lpop12 = d.epckxv > kZero && npp23;
      s.lpopqx = d.epckxv > kZero && npp13;
    }
  }
  hdllst(s.kfa1, s.kfa2, s.kfa3, s.kfa4, iopt, d.imps, s.ie00, s.ie01, s.iude, s.jh10, s.ja10,
         s.amhdll);
  if (iopt >= 4 && !s.lapppc) {
    const double ep = std::max(ae0 - (iopt - 3) * d.popebj, 0.0);
    d.popkxv = (d.popkxv - d.polwbj) * ep / ae0 + d.polwbj;
    d.popsbj = (d.popsbj - d.polwbj) * ep / ae0 + d.polwbj;
    s.prpkxv = (1.0 - d.popkxv) / 2.0;
    s.prpkf2 = s.prpkf3 = s.prpkxv;
    if (iopt == 4 && s.lpop12) {
      const int f2 = flav(s.kfa2), f3 = flav(s.kfa3);
      const bool l2 = f2 <= 2, l3 = f3 <= 2;
      auto sup = [&](double x) { return s.prpkxv * std::exp(-x * s.epchlp); };
      if (l2 && !l3) {
        s.prpkf3 = sup(m1(d, f3) - mq(d, f2));
      } else if (!l2 && l3) {
        s.prpkf3 = sup(m1(d, f2) - mq(d, f3));
      } else if (!l2 && !l3) {
        s.prpkf2 = sup(m1(d, f2) - am(d.imps(1, 1)));
        s.prpkf3 = sup(m1(d, f3) - am(d.imps(1, 1)));
      }
      d.popkxv = 1.0 - s.prpkf2 - s.prpkf3;
    }
  }
  if (ippflg >= 1 && iopt >= 3 && !s.lapppc) {
    const int ipphlp = ippflg % 2 == 1 ? 1 : 2, ippiop = (ippflg - 1) / 2 + 1;
    bool test = false;
    double a = 0.0;
    s.amh0 = s.amhdll(s.ie00);
    s.amh1 = s.amhdll(s.ie01);
    if (iopt == 3 && (ippiop == 2 || ippiop == 4)) {
      test = true;
      a = 0.5;
      if (ipphlp == 2) {
        const int q = s.kfa2 - 6;
        s.amh0 = std::min(am(d.imve(s.kfa1, 1)), am(d.imve(s.kfa1, 2)));
        s.amh1 = std::min(am(d.imve(1, q)), am(d.imve(2, q)));
      }
    } else if (iopt == 4 && d.popkxv < 0.999999999999999) {
      test = true;
      a = d.popkxv;
      if (ipphlp == 2) {
        s.amh0 = am(d.imve(flav(s.kfa1), s.iude));
        s.amh1 = am(s.jh10);
      }
    } else if (iopt == 5 && ippiop >= 3) {
      test = true;
      a = 0.5;
      if (ipphlp == 2) {
        s.amh0 = am(s.jh10);
        s.amh1 = am(s.ja10);
      }
    }
    if (!test) {
      s.popuse = 1.0;
    } else {
      s.tm0hlp = d.tm0kxv > kZero ? 2.0 * d.tm0kxv : 2.0 * am(13);
      s.pophlp = s.amh0 + s.amh1 < ae0 - s.tm0hlp
                     ? std::pow(1.0 - a, (ae0 - s.amh0 - s.amh1) / s.tm0hlp)
                     : 1.0 - a;
      double r = flrndm();
      s.rndpop = r;
      if (r >= s.pophlp) {
        s.popuse = a + s.pophlp;
        if (iopt == 4) d.popkxv = s.popuse;
      } else {
        r /= s.pophlp;
        if (iopt == 3 || iopt == 5) {
          s.lzrflc = !s.lzrflc;
          s.lapppc = true;
        } else {
          const double sum = s.prpkf2 + s.prpkf3;
          const double p3 = sum > 0.0 ? s.prpkf3 / sum : 0.5, p2 = 1.0 - p3;
          int p;
          if (r < p3) {
            r = p3 > 0.0 ? r / p3 : 0.0;
            p = 3;
          } else {
            r = p2 > 0.0 ? (r - p3) / p2 : 0.0;
            p = 2;
          }
          exchange_and_reflect(s, p, r, lppflg);
          s.lapppc = true;
          d.popkxv = 1.0;
          s.popuse = 1.0;
          keep_pop = true;
          if (++restarts > kKorvevMaxRestarts) return give_up("restarts", restarts);
          out.restarts = restarts;
          goto restart;
        }
      }
    }
  }
  qrkini(iopt, 0, s.kfa1, s.kfa2, s.kfa3, s.kfa4, s.lvlnq1, s.lvlnq2, s.lvlnq3, s.lvlnq4,
         s.iqrkll(1, 0), s.iqrkll(2, 0), s.lvlqll(1, 0), s.lvlqll(2, 0));
  qrkini(iopt, 1, s.kfa1, s.kfa2, s.kfa3, s.kfa4, s.lvlnq1, s.lvlnq2, s.lvlnq3, s.lvlnq4,
         s.iqrkll(1, 1), s.iqrkll(2, 1), s.lvlqll(1, 1), s.lvlqll(2, 1));
  eshrjt(echain, s.iqrkll, iopt, d.ie0kxv, d.tm0kxv, d.imps, d.imve, s.ie00, s.ie01, s.iude, s.jh10,
         s.ja10, s.amhdll, d.qrkmss, d.dm0kxv, s.e0, s.p0);
  // End-energy weight.
  if (iopt < 3 || (ie0flg < 1 && lctsqs)) {
    s.frej01 = 1.0;
    s.popbsv = d.popkxv;
  } else {
    auto weight = [&](int side) {
      const double dd = s.e0(side) - s.amhdll(side);
      if (dd >= 2.0 * s.em0hlp) return 1.0;
      if (dd < 0.0) return 0.0;
      return 0.5 + 0.5 * std::sin((dd - s.em0hlp) * (pi / 2.0) / s.em0hlp);
    };
    s.freje0 = weight(0);
    s.freje1 = weight(1);
    s.frej01 = s.freje0 * s.freje1;
    double r = flrndm();
    s.rndpop = r;
    if (r < s.frej01) {
      s.popbsv = d.popkxv;
    } else {
      r = (r - s.frej01) / (1.0 - s.frej01);
      if (iopt == 4) {
        int p;
        if (r < 0.5) {
          r = 2.0 * r;
          p = 3;
        } else {
          r = 2.0 * (r - 0.5);
          p = 2;
        }
        exchange_and_reflect(s, p, r, lppflg);
        s.lapppc = true;
        d.popkxv = 1.0;
        s.em0hlp *= 0.9;
        keep_pop = true;
        if (++restarts > kKorvevMaxRestarts) return give_up("restarts", restarts);
        out.restarts = restarts;
        goto restart;
      }
      if (iopt == 5) {
        d.popkxv *= s.frej01;
        s.popbsv = d.popkxv;
      } else {
        s.frej01 = 1.0;
        s.popbsv = d.popkxv;
      }
    }
  }
  s.e0sav = s.e0;
  s.p0sav = s.p0;
  s.iqrsav = s.iqrkll;
  s.lvlsav = s.lvlqll;
  s.popssv = d.popsbj;
  s.labnll(0) = s.labnll(1) = false;
  s.labfll(0) = s.labfll(1) = false;
  s.la = 0;
  s.ngt63a = s.ngt63b = s.ngt63c = 0;
  s.ngt63t = rt::nint(std::exp(1.0 / std::max(1.0 - s.frej01, 0.05))) + 1;
  out.frej01 = s.frej01;
  out.ngt63t = s.ngt63t;

attempt:
  // ---- One attempt of the start configuration ----
  s.e0 = s.e0sav;
  s.p0 = s.p0sav;
  s.iqrkll = s.iqrsav;
  s.lvlqll = s.lvlsav;
  if (s.ngt63a + s.ngt63b + s.ngt63c > s.ngt63t) {
    s.lapppc = false;
    if (++restarts > kKorvevMaxRestarts) return give_up("restarts", restarts);
    out.restarts = restarts;
    goto restart;
  }
  if (++attempts > kKorvevMaxAttempts) return give_up("attempts", attempts);
  for (int side = 0; side <= 1; ++side)
    for (int n = 0; n <= std::min(s.itmx, kmx); ++n) {
      k.iv(n, side) = k.kfr1(n, side) = k.kfr2(n, side) = k.isk12(n, side) = 0;
      k.loq1(n, side) = k.loq2(n, side) = false;
    }
  if (iopt >= 3 && nm0flg == 1 && ((s.labnll(0) && s.labnll(1)) || s.labfll(0) || s.labfll(1))) {
    const bool first = flrndm() < 0.5;
    s.labfll(0) = first;
    s.labfll(1) = !first;
  } else {
    s.labfll(0) = s.labfll(1) = false;
  }
  s.itmx = 0;
  s.iyy = 0;
  ihad = 0;
  s.it = 0;
  s.labcll(0) = s.labcll(1) = false;
  s.lactll(0) = s.lactll(1) = false;
  s.labnll(0) = s.labnll(1) = true;
  f.pxf(1) = f.pyf(1) = f.pzf(1) = f.hef(1) = 0.0;
  f.ipzf(1) = 0;
  s.iar = 0;
  s.llar = -1;
  if (ifr5ll >= 1 && iopt >= 3)
    s.ll = flrndm() < 0.5 ? 1 : 0;
  else
    s.ll = ((s.kfa1 <= 6 && iopt == 2) || (s.kfa1 >= 7 && iopt == 4)) ? 1 : 0;
  out.first_side = s.ll;
  for (int side = 0; side <= 1; ++side) {
    s.nhdrll(side) = 0;
    s.rejtll(side) = k.re(0, side) = s.e0(side);
    s.rpxjll(side) = s.rpyjll(side) = k.rpx(0, side) = k.rpy(0, side) = 0.0;
    s.rpzjll(side) = k.rpz(0, side) = s.p0(side);
    s.pgx(side) = s.pgy(side) = s.pgz(side) = 0.0;
    const int c1 = s.iqrkll(1, side), c2 = s.iqrkll(2, side);
    k.kfr1(0, side) = c1;
    k.kfr2(0, side) = c2;
    k.loq1(0, side) = c1 != 0;
    k.loq2(0, side) = c2 != 0;
    const int f1 = flav(c1), f2 = flav(c2);
    if (c2 == 0) {
      k.iv(0, side) = c1 <= 6 ? 1 : 6;
      k.isk12(0, side) = f1 <= 2 ? 1 : 0;
    } else {
      k.iv(0, side) = c1 <= 6 ? 7 : 2;
      if (f1 <= 2) {
        if (f2 == f1)
          k.isk12(0, side) = 2;
        else if (f2 >= 3)
          k.isk12(0, side) = 1;
        else
          k.isk12(0, side) = flrndm() < 1.0 / 3.0 ? 2 : 0;
      } else {
        k.isk12(0, side) = f2 >= 3 ? 0 : 1;
      }
    }
  }
  s.loqr1r = s.iqrkll(1, 0) >= 1;
  s.loqr2r = s.iqrkll(2, 0) >= 1;
  s.loqr1l = s.iqrkll(1, 1) >= 1;
  s.loqr2l = s.iqrkll(2, 1) >= 1;
  s.cxlght = s.cylght = 0.0;
  s.cplght = s.rejtll(0) + s.rejtll(1) + s.rpzjll(0) + s.rpzjll(1);
  s.cmlght = s.rejtll(0) + s.rejtll(1) - s.rpzjll(0) - s.rpzjll(1);
  s.i = 1;

  // ---- Break-point loop ----
  for (;;) {
    int& it = s.it;
    int& ll = s.ll;
    s.la = 0;
    const int j = it;
    ++it;
    k.iv(it, ll) = k.kfr1(it, ll) = k.kfr2(it, ll) = k.isk12(it, ll) = 0;
    k.loq1(it, ll) = k.loq2(it, ll) = false;
    const bool pair = k.kfr1(j, ll) != 0 && k.kfr2(j, ll) != 0;
    const bool valence_pair = pair && s.lvlqll(1, ll) && s.lvlqll(2, ll);
    // Popcorn flags of this end.
    if (valence_pair && s.nhdrll(ll) == 0 && ipcflg >= 1) {
      s.epchlp = 0.0;
      s.lpop12 = s.lpopqx = false;
    } else {
      s.epchlp = d.epckxv;
      s.lpop12 = d.epckxv > kZero && npp23;
      s.lpopqx = d.epckxv > kZero && npp13;
    }
    bool stopped = false; // the side stops at this pass
    bool made = false;    // a hadron was booked
    for (;;) {            // from the popcorn strength (a hadron that does not fit returns here)
      d.popkxv = s.popbsv;
      d.popsbj = s.popssv;
      if (s.ppvlvl > 1.000000000000001) {
        if (pair && !valence_pair && d.popkxv < 0.999999999999999)
          d.popkxv = 1.0 - (1.0 - d.popkxv) / s.ppvlvl;
      } else if (valence_pair && ipc24) {
        d.popkxv = 1.0 - (1.0 - d.popkxv) * std::exp(am(13) * d.epckxv);
      }
      s.prpkxv = (1.0 - d.popkxv) / 2.0;
      s.prpkf1 = s.prpkf2 = s.prpkxv;
      if (pair && s.lpop12) {
        const int f1 = flav(k.kfr1(j, ll)), f2 = flav(k.kfr2(j, ll));
        auto sup = [&](double x) { return s.prpkxv * std::exp(-x * s.epchlp); };
        if (f1 > 2 && f2 <= 2) {
          s.prpkf2 = sup(m1(d, f1) - mq(d, f2));
        } else if (f1 > 2) {
          s.prpkf1 = sup(m1(d, f1) - am(d.imps(1, 1)));
          s.prpkf2 = sup(m1(d, f2) - am(d.imps(1, 1)));
        }
        d.popkxv = 1.0 - s.prpkf1 - s.prpkf2;
      }
      if (s.la <= 0) s.labcll(ll) = true;
      {
        const double arg = s.cplght * s.cmlght - s.cxlght * s.cxlght - s.cylght * s.cylght;
        s.crsqrs = arg > 0.0 ? std::sqrt(arg) : 0.0;
      }
      if (islflg == 1) {
        double e = lctsqs ? s.crsqrs : s.rejtll(0) + s.rejtll(1);
        if (!(e >= 0.5)) e = 0.5;
        d.b3korv = scaled_b3(sv.b3korv, d.d3korv, e);
      }
      abbrch(it, ll, s.la, d.ltkorv, s.e0, s.p0(ll), s.pgx(ll), s.pgy(ll), s.pgz(ll), k.kfr1,
             k.kfr2, k.loq1(j, ll), k.loq2(j, ll), k.re, s.iqrkll, s.loqr1r, s.loqr2r, s.loqr1l,
             s.loqr2l, k.rpx, k.rpy, k.rpz, s.rpxjll(ll), s.rpyjll(ll), s.rpzjll(ll), s.rejtll,
             k.iv, d.b1korv, d.b2korv, d.c1korv, d.c2korv, d.d12kxv, d.qrkmss, s.frdqms, d.dm0kxv,
             d.bm0kxv, d.em0kxv, d.ur0kxv, d.dr0kxv, d.sr0kxv, d.im0kxv, d.popkxv, d.ippkxv,
             s.lfrpop, d.i3korv, iopt, s.iyy, s.eabbrc, s.am0abb, s.rxabbr, s.labfll, s.crsqrs,
             lctsqs, kmx);
      s.lactll(ll) = s.lactll(ll) || s.la != 0;
      s.labnll(ll) = s.labnll(ll) && s.la != 0;
      {
        const int o = 1 - ll;
        k.kfr1(it, o) = k.kfr1(j, o);
        k.kfr2(it, o) = k.kfr2(j, o);
        k.isk12(it, o) = k.isk12(j, o);
        k.loq1(it, o) = k.loq1(j, o);
        k.loq2(it, o) = k.loq2(j, o);
        k.iv(it, o) = k.iv(j, o);
      }
      s.itmx = std::max(s.itmx, it);
      if (s.la != 0) {
        stopped = true;
        break;
      }

      // Vertex, flavour and hadron of this break point.
      rx = k.re(j, ll);
      const int o = 1 - ll;
      BreakPointState bp;
      bp.rx = rx;
      bp.crsqrs = s.crsqrs;
      bp.lctsqs = lctsqs;
      bp.kq1cr = flav(k.kfr1(j, ll));
      bp.kq2cr = flav(k.kfr2(j, ll));
      bp.kq1ot = flav(s.iqrkll(1, o));
      bp.kq2ot = flav(s.iqrkll(2, o));
      bp.reot = k.re(j, o);
      bp.frdqms = s.frdqms;
      double pophlp = d.popkxv, amehlp = d.amebam;
      if (pair && kppflg == 2) stop_with(" STOP:KORVEV-KPPFLG=2-NOT-YET-IMPLEMENTED");
      auto light_pair_mass = [&] {
        const int iqrkud = flrndm() < 0.5 ? 1 : 2;
        double mm = d.qrkmss(iqrkud);
        if (im0flg >= 4) mm *= s.frdqms(iqrkud);
        return 2.0 * mm;
      };
      if (s.lfrpop) {
        pophlp = 0.0;
        const double sum = s.prpkf1 + s.prpkf2;
        s.prpkf1 = sum > 0.0 ? s.prpkf1 / sum : 0.5;
        s.prpkf2 = 1.0 - s.prpkf1;
      } else if (kppflg == 1 && pair) {
        double rxchck = s.rxabbr;
        if (lm0flg == 3)
          rxchck = s.rejtll(o) + s.rxabbr + s.frdqms(bp.kq1ot) * d.qrkmss(bp.kq1ot) +
                   s.frdqms(bp.kq2ot) * d.qrkmss(bp.kq2ot);
        else if (lm0flg == 2)
          rxchck = s.rejtll(o) + s.rxabbr + d.qrkmss(bp.kq1ot) + d.qrkmss(bp.kq2ot);
        const bool othsingle = bp.kq2ot == 0;
        if ((s.eabbrc >= rxchck && othsingle) || s.eabbrc + light_pair_mass() >= rxchck) {
          pophlp = 1.0;
          s.prpkf1 = s.prpkf2 = 0.0;
        }
      } else {
        bool masstest = false;
        if (s.nhdrll(ll) >= 1 && (mm0flg == 2 || mm0flg == 3)) {
          if (!pair) {
            if (!lmsvrt(k.iv(j, ll)))
              amehlp = 1.0;
            else if (mm0flg == 3)
              masstest = true;
          }
        } else if (!pair && (mm0flg == 1 || mm0flg == 3)) {
          masstest = true;
        }
        if (masstest) {
          if (s.eabbrc >= s.rxabbr || s.eabbrc + d.dm0kxv + light_pair_mass() >= s.rxabbr)
            amehlp = 1.0;
        }
      }
      int lnwhkl_rounds = 0;
      bool lnwhkl = false, lptbef = false;
      double rnptbf = -1.0, rnphbf = -1e30, b3ptbf = -1.0, q3ptbf = 0.0;
      FragPar bar, mes;
      bool give_up_attempt = false;
      const rt::FArray<bool, rt::Dim{1, 2}> lvlqsv = [&] {
        rt::FArray<bool, rt::Dim{1, 2}> a{};
        a(1) = s.lvlqll(1, ll);
        a(2) = s.lvlqll(2, ll);
        return a;
      }();
      bool refit = false; // the hadron does not fit: back to the popcorn strength
      for (;;) {          // vertex (a new vertex is chosen when a hadron does not fit)
        vertex(it, d.ltkorv, ll, s.kfa1, k.iv, k.kfr1, k.kfr2, amehlp, pophlp, s.prpkf1, s.prpkf2,
               iopt, kmx);
        const int v = k.iv(it, ll);
        bp.v = v;
        int w = -1;
        if (lvxpop(v)) {
          w = jppflg;
        } else if (lvxsqq(v)) {
          w = iqqflg;
        } else {
          s.lqqpp1 = s.lqqpp2 = false;
        }
        switch (w) {
        case 0: s.lqqpp1 = s.lqqpp2 = false; break;
        case 1:
          s.lqqpp1 = true;
          s.lqqpp2 = false;
          break;
        case 2:
          s.lqqpp1 = false;
          s.lqqpp2 = true;
          break;
        case 3:
          s.lqqpp1 = flrndm() < 0.5;
          s.lqqpp2 = false;
          break;
        case 4:
          s.lqqpp2 = flrndm() < 0.5;
          s.lqqpp1 = false;
          break;
        default: break;
        }
        const bool pop1 = lvxpop(v) && s.lqqpp1, pop2 = lvxpop(v) && s.lqqpp2;
        const bool sqq1 = lvxsqq(v) && s.lqqpp1, sqq2 = lvxsqq(v) && s.lqqpp2;
        const bool first = s.nhdrll(ll) == 0;
        if (pair && first) {
          if (ivlflg == 1 && !valence_pair) {
            bar = pb;
            mes = pop1 ? pb : pm;
          } else {
            bar = ob;
            mes = pop1 ? ob : pop2 ? om : pm;
          }
        } else if (first) {
          const bool nonval =
              (k.kfr1(j, ll) > 0 && !s.lvlqll(1, ll)) || (k.kfr2(j, ll) > 0 && !s.lvlqll(2, ll));
          if (ivlflg == 1 && nonval) {
            mes = pm;
            bar = sqq1 ? pm : pb;
          } else {
            mes = om;
            bar = sqq1 ? om : sqq2 ? ob : pb;
          }
        } else {
          bar = sqq1 ? pm : pb;
          mes = pop1 ? pb : pm;
        }
        const double b8help = d.b8korv, sdfpop = d.popkxv - d.popsbj;
        korvev_flavour_thresholds(bp, jc0flg, s.rxfla, s.dxfla, s.lokfth);
        const double epcnow = (ipcflg >= 3 && npp13) ? d.epckxv : s.epchlp;
        FlavourLimits rx4;
        for (int q = 1; q <= 4; ++q) rx4(q) = s.rxfla(q);
        fflavr(it, ll, k.iv, rx4, s.dxfla, k.kfr1, k.kfr2, k.loq1, k.loq2, k.isk12, s.lvlqll,
               d.imps, d.isubam, d.iudkxv, d.betmbj, d.betbbj, d.betmch, d.betbch, b8help, d.p2korv,
               d.e2korv, sdfpop, epcnow, s.lpopqx, 0.5, d.uqmkxv, d.dqmkxv, d.sqmkxv, d.cqmkxv,
               d.bqmkxv, d.tqmkxv, d.diqkxv, noqvtx, s.lokfth, kmx);
        {
          MinimumMassState mm;
          mm.f1 = flav(k.kfr1(it, ll));
          mm.f2 = flav(k.kfr2(it, ll));
          mm.o1 = flav(k.kfr1(it, o));
          mm.o2 = flav(k.kfr2(it, o));
          mm.km0flg = km0flg;
          mm.lm0flg = lm0flg;
          mm.eabbrc = s.eabbrc;
          mm.rxabbr = s.rxabbr;
          mm.am0abb = s.am0abb;
          mm.both_broken = s.labcll(0) && s.labcll(1);
          mm.it = it;
          mm.rejot = s.rejtll(o);
          mm.lfrpop = s.lfrpop;
          mm.iv1 = k.iv(1, ll);
          korvev_minimum_mass(bp, mm, s.rxmnm, s.rxhdsl);
        }
        // Hadron choice.
        if (std::abs(d.ifrkxv) % 100 < 1 && mes.bz <= kZero && bar.bz <= kZero) {
          lnwhkl = false;
          lptbef = false;
          hklass(it, d.ltkorv, s.la, ll, k.kfr1, k.kfr2, s.iqrkll(1, 0), s.iqrkll(2, 0),
                 s.iqrkll(1, 1), s.iqrkll(2, 1), s.loqr1r, s.loqr2r, s.loqr1l, s.loqr2l, k.iv,
                 d.imps, d.imve, d.ib08, d.ia08, d.ib10, d.ia10, d.askorv, b8help, d.p1korv,
                 d.p2korv, d.e2korv, d.estkxv, iopt, false, noqvtx, kmx);
          rnptbf = -1.0;
          rnphbf = -1e30;
          b3ptbf = -1.0;
          q3ptbf = 0.0;
        } else {
          lnwhkl = true;
          s.iak = 0;
          const int m4 = std::abs(d.ifrkxv) % 10000;
          lptbef = m4 >= 2000 && m4 <= 2999;
          hdstin(it, d.ltkorv, s.la, s.iak, ll, s.ie00, k.kfr1, k.kfr2, s.iqrkll(1, 0),
                 s.iqrkll(2, 0), s.iqrkll(1, 1), s.iqrkll(2, 1), s.loqr1r, s.loqr2r, s.loqr1l,
                 s.loqr2l, k.iv, d.imps, d.imve, d.ib08, d.ia08, d.ib10, d.ia10, d.b3korv, e3ptsa,
                 d.f3korv, d.q3korv, d.t3korv, d.p3korv, d.r3korv, d.s3korv, d.ch3kxv, d.i3korv,
                 d.iptkxv, rnptbf, rnphbf, b3ptbf, q3ptbf, d.askorv, b8help, d.p1korv, d.p2korv,
                 d.e2korv, d.estkxv, iopt, s.rxhdsl, s.rxmnm, s.cplght, s.cmlght, s.cxlght,
                 s.cylght, d.rm0kxv, d.em0kxv, bar.an, mes.an, bar.bz, mes.bz, s.epchlp, s.rmxpop,
                 d.ifrkxv, d.ippkxv, false, noqvtx, lctsqs, kmx);
          if (s.la >= 1) {
            refit = true; // the side stops here
            break;
          }
        }
        s.itmx = std::max(s.itmx, it);
        // Does the hadron fit?
        for (;;) {
          const double e = s.rxhdsl - s.rxmnm;
          bool to_accept = e - 1e-5 > 1.000000000000002 * f.hef(it);
          bool revertex = false;
          if (!to_accept) {
            const double r = flrndm();
            if (d.ikmkxv >= 20 && !lctsqs) {
              hklass(it, d.ltkorv, s.la, ll, k.kfr1, k.kfr2, s.iqrkll(1, 0), s.iqrkll(2, 0),
                     s.iqrkll(1, 1), s.iqrkll(2, 1), s.loqr1r, s.loqr2r, s.loqr1l, s.loqr2l, k.iv,
                     d.imps, d.imve, d.ib08, d.ia08, d.ib10, d.ia10, d.askorv, b8help, d.p1korv,
                     d.p2korv, d.e2korv, d.estkxv, iopt, true, noqvtx, kmx);
              if (e > 1.000000000000001 * f.hef(it))
                to_accept = true;
              else
                give_up_attempt = true;
            } else if (r < pvcpr1) {
              revertex = true;
            } else if (r >= pvcpr1 + pvcpr2) {
              give_up_attempt = true;
            }
          }
          if (give_up_attempt) break;
          if (revertex) {
            k.iv(it, ll) = k.isk12(it, ll) = k.kfr1(it, ll) = k.kfr2(it, ll) = 0;
            k.loq1(it, ll) = k.loq2(it, ll) = false;
            s.lvlqll(1, ll) = lvlqsv(1);
            s.lvlqll(2, ll) = lvlqsv(2);
            break;
          }
          if (e - 1e-5 <= f.hef(it)) {
            s.la = 1;
            refit = true;
            break;
          }
          // Soft edge of the reserve (half of it divides below: tested rather than the reserve).
          if (e - f.hef(it) < 0.01 && !lctsqs && 0.5 * s.rxmnm > 0.0) {
            const double rxextr = 0.5 * s.rxmnm < 0.01 ? 0.5 * s.rxmnm : 0.01;
            const double fcextr =
                0.5 - 0.5 * std::sin(pi * (e - f.hef(it) - rxextr / 2.0) / rxextr);
            s.rxmnm -= rxextr * fcextr;
          }
          double he = 0.0, hma = 0.0, hps = 0.0, hpx = 0.0, hpy = 0.0, hpz = 0.0;
          bool lirsmp = false, lvrsmp = false;
          const double rsmpmx = 1.0;
          const FragPar& fb = bar;
          const FragPar& fm = mes;
          energi(it, iopt, ll, s.ie00, d.ltkorv, k.iv, k.re, k.rpx, k.rpy, k.rpz, hma, hps, hpx,
                 hpy, hpz, he, s.rxmnm, d.r3korv, d.s3korv, rnptbf, rnphbf, b3ptbf, q3ptbf, fb.a1,
                 fm.a1, fb.an, fm.an, fb.bz, fm.bz, s.epchlp, s.rmxpop, rsmpmx, s.crsqrs, s.cplght,
                 s.cmlght, s.cxlght, s.cylght, d.ifrkxv, lirsmp, lvrsmp, lctsqs, kmx);
          if (lirsmp) {
            if (!lnwhkl) stop_with(" KORVEV: ENERGI-LIRSMP-NOT-LNWHKL");
            if (++lnwhkl_rounds > kMaxSpeciesRedraws)
              flabrt("KORVEV", "NO HADRON SPECIES ACCEPTED AT A BREAK POINT");
            bool lm = false;
            hdsmpl(it, 0, 1, lm);
            continue;
          }
          if (lvrsmp) stop_with(" KORVEV: ENERGI-LVRSMP-NOT-YET-IMPLEMENTED");
          // Transverse momentum.
          const int icrjet = lswpll ? it : it - s.iar;
          const int ipthlp = lptbef ? -10000 - d.iptkxv : d.iptkxv;
          double b3help = d.b3korv;
          if (f.ibarf(it) != 0) b3help *= d.f3korv;
          {
            const Crqrks& q = crqrks;
            bool charm = false;
            for (int c : {q.iqurk1(1), q.iqurk2(1), q.iqurk3(1)})
              if (c == 4 || c == 10 || (c > 12 && c % 6 == 4)) charm = true;
            if (charm) b3help *= d.ch3kxv;
          }
          const double p3help = lmsvrt(k.iv(it, ll)) ? d.p3korv : 0.0;
          const bool lcthlp = lctsqs ? true : lcrrpt;
          impuls(he, hma, hps, hpx, hpy, hpz, ll, b3help, e3ptsa, d.q3korv, d.t3korv, p3help,
                 lcthlp, ipthlp, icrrpt, icrjet, lswpll);
          // Direction along the chain: hadrons of side ie00 move towards +z.
          int ihpz = 1 - 2 * ll;
          if ((iopt >= 3 && ((iopt == 4 && s.kfa1 >= 7) || iopt == 5)) || (iopt < 3 && ll == 1)) {
            ihpz = -ihpz;
            hpz = -hpz;
          }
          if ((ihpz > 0) != (ll == s.ie00)) stop_with(" STOP:KORVEV-IHPZ>0.NEQV.LL=IE00");
          // Book the hadron.
          const int n = it;
          s.nhdrll(ll) += 1;
          ++ihad;
          f.ichnf(1, n) = 100 * s.nhdrll(ll) + k.iv(n, ll);
          f.ichnf(2, n) = f.noqrk(n);
          f.ichnf(3, n) = 0;
          s.iqrkll(1, ll) = k.kfr1(n, ll);
          s.iqrkll(2, ll) = k.kfr2(n, ll);
          if (ll == 0) {
            s.loqr1r = k.loq1(n, ll);
            s.loqr2r = k.loq2(n, ll);
          } else {
            s.loqr1l = k.loq1(n, ll);
            s.loqr2l = k.loq2(n, ll);
          }
          {
            Crqrks& q = crqrks;
            q.iqurk1(-ll) = q.iqurk1(1);
            q.iqurk2(-ll) = q.iqurk2(1);
            q.iqurk3(-ll) = q.iqurk3(1);
          }
          k.rpx(n, ll) = k.rpx(j, ll) - hpx;
          k.rpy(n, ll) = k.rpy(j, ll) - hpy;
          k.rpz(n, ll) = k.rpz(j, ll) - hpz;
          s.rejtll(ll) = k.re(n, ll);
          s.rpxjll(ll) = k.rpx(n, ll);
          s.rpyjll(ll) = k.rpy(n, ll);
          s.rpzjll(ll) = k.rpz(n, ll);
          k.re(n, o) = k.re(j, o);
          k.rpx(n, o) = k.rpx(j, o);
          k.rpy(n, o) = k.rpy(j, o);
          k.rpz(n, o) = k.rpz(j, o);
          s.pgx(ll) += hpx;
          s.pgy(ll) += hpy;
          s.pgz(ll) += hpz;
          s.cplght -= he + hpz;
          s.cmlght -= he - hpz;
          s.cxlght -= hpx;
          s.cylght -= hpy;
          f.pxf(n) = hpx;
          f.pyf(n) = hpy;
          f.pzf(n) = hpz;
          f.ipzf(n) = ihpz;
          s.illf(n) = ll;
          made = true;
          break;
        }
        if (give_up_attempt || refit || made) break;
        // A new vertex for the same break point.
      }
      if (give_up_attempt) {
        ++s.ngt63a;
        goto attempt;
      }
      if (made) break;
      // refit: the hadron does not fit or the side must stop; the stop test is asked again.
      (void)refit;
    }

    if (stopped) {
      --s.it;
      bool close = false, cont = false;
      const int ll = s.ll;
      if (iopt <= 2) {
        s.itmx = std::max(s.itmx, s.it);
        goto finish;
      }
      if (lctsqs) {
        s.llar = ll;
        s.iar = s.it;
        close = true;
      } else if (ifr5ll == 1) {
        const int o = 1 - ll;
        if ((lswpll && s.lactll(o)) || (!lswpll && s.labcll(o))) {
          close = true;
        } else {
          s.llar = ll;
          s.ll = o;
          cont = true;
        }
      } else if (iopt == 3 || iopt == 5 || (iopt == 4 && s.kfa1 <= 6)) {
        if (ll == 1) {
          close = true;
        } else {
          s.llar = 0;
          s.ll = 1;
          cont = true;
        }
      } else if (iopt == 4) {
        if (ll == 0) {
          close = true;
        } else {
          s.llar = 1;
          s.ll = 0;
          cont = true;
        }
      } else {
        cont = true;
      }
      if (close) goto closing;
      if (cont) {
        s.iyy = 1;
        s.iar = s.it;
      }
    } else if (lswpll) {
      // Side switch after a hadron.
      const int ll = s.ll, o = 1 - ll;
      if (!s.lactll(o)) {
        bool sw = false;
        if (ifr5ll == 2) {
          sw = true;
        } else if (ifr5ll == 3) {
          sw = s.it % 2 == 1;
        } else if (ifr5ll == 4) {
          sw = flrndm() < 0.5;
        } else if ((ifr5ll == 7 || ifr5ll == 8) && s.nhdrll(o) < 1) {
          sw = true;
        } else if (ifr5ll >= 5 && ifr5ll <= 8) {
          auto w = [&](int side) {
            const double num = ifr5ll == 5 || ifr5ll == 7 ? k.re(s.it, side) : k.rpz(s.it, side);
            const double den = ifr5ll == 5 || ifr5ll == 7 ? s.e0(side) : s.p0(side);
            if (den == 0.0) return 0.0;
            const double x = num / den;
            return x > 0.0 ? x : 0.0; // negative or not a number counts as 0
          };
          const double wl = w(ll), wo = w(o);
          const double p = wl + wo > kZero ? wo / (wl + wo) : 0.5;
          sw = flrndm() < p;
        }
        if (sw) s.ll = o;
      }
    }
    ++s.i;
    if (s.i > kMaxPasses) {
      for (int u : {iounit::lunerr, iounit::lunout})
        rt::write_l(u, " *** Korvev: exiting from loop abnormally!!!! ");
      s.itmx = std::max(s.itmx, s.it);
      if (iopt <= 2) goto finish;
      goto closing;
    }
  }

closing:
  if (lswpll && s.it >= 1) {
    const int it = s.it;
    s.ll = s.illf(it);
    s.llar = 1 - s.ll;
    s.iar = s.nhdrll(s.llar);
    for (int kp = it - 1; kp >= 1; --kp) {
      if (s.illf(kp) != s.llar) continue;
      int jp = 0;
      for (int q = 1; q <= it; ++q)
        if (s.illf(q) == s.ll) {
          jp = q;
          break;
        }
      if (jp == 0 || jp >= kp) break;
      std::swap(f.pxf(jp), f.pxf(kp));
      std::swap(f.pyf(jp), f.pyf(kp));
      std::swap(f.pzf(jp), f.pzf(kp));
      std::swap(f.hef(jp), f.hef(kp));
      std::swap(f.amf(jp), f.amf(kp));
      std::swap(chfnpr.anf(jp), chfnpr.anf(kp));
      std::swap(f.nref(jp), f.nref(kp));
      std::swap(f.ipzf(jp), f.ipzf(kp));
      std::swap(f.ichf(jp), f.ichf(kp));
      std::swap(f.ibarf(jp), f.ibarf(kp));
      std::swap(f.noqrk(jp), f.noqrk(kp));
      for (int c = 1; c <= 3; ++c) std::swap(f.ichnf(c, jp), f.ichnf(c, kp));
      std::swap(s.illf(jp), s.illf(kp));
    }
  }
  verein(s.it, s.la, d.ltkorv, s.rejtll(0), s.rejtll(1), s.rpxjll(0), s.rpyjll(0), s.rpzjll(0),
         s.rpxjll(1), s.rpyjll(1), s.rpzjll(1), s.iqrkll(1, 0), s.iqrkll(2, 0), s.iqrkll(1, 1),
         s.iqrkll(2, 1), s.loqr1r, s.loqr2r, s.loqr1l, s.loqr2l, ihad, s.ll, k.kfr1, k.kfr2, d.imps,
         d.imve, d.ib08, d.ia08, d.ib10, d.ia10, d.b3korv, d.e3korv, d.f3korv, d.q3korv, d.t3korv,
         d.p3korv, d.r3korv, d.s3korv, d.ch3kxv, d.i3korv, d.iptkxv, d.ikmkxv, d.askorv, d.b8korv,
         d.p1korv, d.p2korv, d.e2korv, d.estkxv, s.iar, s.iak, s.llar, s.kfa1, s.kfa2, s.kfa3,
         s.kfa4, iopt, pxkxvt, pykxvt, ae0, etrnsv, d.anbkxv, d.anmkxv, d.bzbkxv, d.bzmkxv,
         d.epckxv, d.ifrkxv, d.ippkxv, k.iv, s.illf, lctsqs, lswpll, kmx);
  if (s.la == 3 || s.la == 2) {
    if (s.la == 3)
      ++s.ngt63b;
    else
      ++s.ngt63c;
    goto attempt;
  }

finish:
  s.itmx = std::max(s.itmx, s.it);
  if (s.lzrflc)
    for (int n = 1; n <= s.it; ++n) f.pzf(n) = -f.pzf(n);
  if (d.lekorv != 0) {
    rt::write(iounit::lunout, "(2X,'NF,NAME,MASS,IQ,IB,PX,PY,PZ,E')");
    for (int n = 1; n <= s.it; ++n)
      rt::write(iounit::lunout, "(2X,I3,A6,F6.3,2I4,4F8.4)", f.nref(n), chfnpr.anf(n), f.amf(n),
                f.ichf(n), f.ibarf(n), f.pxf(n), f.pyf(n), f.pzf(n), f.hef(n));
  }
  sv.restore(d);
}

} // namespace voran
