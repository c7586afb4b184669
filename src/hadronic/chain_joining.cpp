// Joining of the two ends of a chain into its last one or two hadrons: partner choice, species
// choice with retries, two-body decay of the joined system with an optional rejection weight,
// orientation of the pair, boost to the chain frame and the leading-quark check.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "hadronic/chain_choice.hpp"
#include "hadronic/chain_steps.hpp"
#include "hadronic/particle_lists.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/crqrks.hpp"
#include "records/finpar.hpp"
#include "records/iounit.hpp"
#include "records/part.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr long kMaxRejections = 100000;
constexpr double kLn1e30 = 69.07755278982137;

int digit(int word, int d) {
  int w = std::abs(word);
  for (int k = 1; k < d; ++k) w /= 10;
  return w % 10;
}

// Popcorn vertex kinds (4, 5 on side 0 and 9, 10 on side 1).
bool lvxpop(int kind) { return kind == 4 || kind == 5 || kind == 9 || kind == 10; }

// (num/den)^ex with a vanishing factor where the ratio is not positive.
double mass_factor(double num, double den, double ex) {
  if (!(num > 0.0) || !(den > 0.0)) return 0.0;
  return std::pow(num / den, ex);
}

bool holds_charm(int slot) {
  const Crqrks& q = crqrks;
  for (int c : {q.iqurk1(slot), q.iqurk2(slot), q.iqurk3(slot)})
    if (c > 0 && c % 6 == 4) return true;
  return false;
}

} // namespace

void verein(int& it, int& la, int lt, double rer, double rel, double& rpxr, double& rpyr,
            double& rpzr, double& rpxl, double& rpyl, double& rpzl, int& kr1r, int& kr2r, int& kr1l,
            int& kr2l, bool& loqr1r, bool& loqr2r, bool& loqr1l, bool& loqr2l, int& ihad, int ll,
            const KorvI& kfr1, const KorvI& kfr2, const Inpdat::MesonTable& imps,
            const Inpdat::MesonTable& imve, const Inpdat::BaryonTable& ib08,
            const Inpdat::BaryonTable& ia08, const Inpdat::BaryonTable& ib10,
            const Inpdat::BaryonTable& ia10, double b3korv, double e3korv, double f3korv,
            double q3korv, double t3korv, double p3korv, double r3korv, double s3korv,
            double ch3kxv, int i3korv, int iptkxv, int ikmkxv, double as, double b8, double p1b,
            double p2m, double e2m, double estar, int iar, int& iak, int llar, int kfa1,
            int /*kfa2*/, int /*kfa3*/, int /*kfa4*/, int iopt, double pxkxvt, double pykxvt,
            double amchai, double etrnsv, double anbkxv, double anmkxv, double bzbkxv,
            double bzmkxv, double epckxv, int ifrkxv, int ippkxv, const KorvI& iv,
            const ChainSides& illf, bool lctsqs, bool lswpll, int kmxjcm) {
  if (it == 0) {
    la = 2;
    ihad = 1;
    return;
  }
  Finpar& f = finpar;
  const int iptreo = digit(i3korv, 1), ioqrpt = digit(i3korv, 3), joqrpt = digit(i3korv, 4);
  const int jfjnpt = digit(i3korv, 6);
  // Final orientation of the chain's hadrons about the chain axis.
  bool lxtrpt = !((ioqrpt == 0 && joqrpt == 0) || iopt < 3);
  double etatx = 0.0, etaty = 0.0, gammtr = 1.0;
  if (lxtrpt) {
    if (amchai > 0.0) {
      etatx = pxkxvt / amchai;
      etaty = pykxvt / amchai;
      gammtr = etrnsv / amchai;
    }
    if (!(amchai > 0.0) || std::hypot(pxkxvt, pykxvt) / amchai < 2e-15) lxtrpt = false;
  }
  if (it > 1 && iptreo != 0) redistribute_chain_pt(it, iptreo, iar, rpxr, rpyr, rpxl, rpyl);

  // Partner and flavour join.
  const bool rdiq = kr1r * kr2r > 0, ldiq = kr1l * kr2l > 0;
  const bool both = rdiq && ldiq;
  double reg, rpxg, rpyg, rpzg;
  int isgnzi, j, i, jq, iq;
  if (!both) {
    iak = it;
    const bool ll0 = iopt == 5 || (iopt == 4 && kfa1 > 6);
    bool lrght = illf(iak) == (ll0 ? 1 : 0);
    double rndver = flrndm();
    double proiar;
    if (iar == it) {
      proiar = 1.0;
      if (std::abs(f.pzf(it)) > 5e-16) lrght = f.ipzf(it) > 0;
    } else {
      double ex = 0.0;
      if (!lswpll && rer + rel > 0.0) ex = (illf(it) == 1 ? rel : rer) / (rer + rel);
      proiar = iar < 1 ? 0.0 : ex;
    }
    if (rndver < proiar) {
      iak = iar;
      lrght = llar == (ll0 ? 1 : 0);
      rndver = rndver / proiar;
    } else if (proiar < 1.0) {
      rndver = (rndver - proiar) / (1.0 - proiar);
    }
    reg = rer + rel + f.hef(iak);
    rpxg = rpxr + rpxl + f.pxf(iak);
    rpyg = rpyr + rpyl + f.pyf(iak);
    rpzg = rpzr + rpzl + f.pzf(iak);
    if (!rdiq && !ldiq) {
      isgnzi = lrght ? -1 : 1;
    } else {
      const bool lrdiq = ldiq ? ll0 : !ll0;
      if (lrdiq != lrght || f.ibarf(iak) == 0)
        isgnzi = lrdiq ? 1 : -1;
      else
        isgnzi = (rndver >= 0.5) == lrdiq ? 1 : -1;
      if (it == 1 && flrndm() < 0.5) isgnzi = lrght ? -1 : 1;
    }
    j = iak;
    i = it + 1;
    ++it;
    ++ihad;
    jq = -illf(j);
    iq = 1;
  } else {
    iak = 0;
    reg = rer + rel;
    rpxg = rpxr + rpxl;
    rpyg = rpyr + rpyl;
    rpzg = rpzr + rpzl;
    isgnzi = flrndm() < 0.5 ? 1 : -1;
    j = it + 1;
    i = it + 2;
    ++it;
    ihad += 2;
    jq = 1;
    iq = 2;
  }
  chklst("VEREIN", "finpar", i, Finpar::mxfinp);

  // Mass of the joined system.
  const double rpg = std::sqrt(rpxg * rpxg + rpyg * rpyg + rpzg * rpzg);
  if (rpg > reg) {
    la = 3;
    return;
  }
  const double rmg = std::sqrt((reg - rpg) * (reg + rpg));

  // Species, retried with lighter candidates while the pair does not fit.
  const int wdigit = digit(ifrkxv, 1), ifrhlp = digit(ifrkxv, 4), ifr7ll = digit(ifrkxv, 8);
  const bool lnwhkl = std::abs(ifrkxv) % 100 < 1 ? (bzmkxv > 5e-16 || bzbkxv > 5e-16) : true;
  const bool lcrrpt = ifr7ll == 4 && r3korv >= 5e-16;
  double hm1 = 0.0, hm2 = 0.0;
  const double ekmnm = 0.0;
  for (int iklass = 1;; ++iklass) {
    const bool lmnmss = iklass > 1 && ikmkxv > 9;
    int ie00 = -1, noqvtx = 0;
    double rxmnm = 0.0, rm0par = 0.0, em0par = 0.0, cxlght = 0.0, cylght = 0.0;
    double cplght = rmg, cmlght = rmg;
    double rnptbf = -1.0, rnphbf = -1e30, b3ptbf = -1.0, q3ptbf = 0.0, rmxpop = 0.0;
    if (lnwhkl)
      hdstin(it, lt, la, iak, ll, ie00, kfr1, kfr2, kr1r, kr2r, kr1l, kr2l, loqr1r, loqr2r, loqr1l,
             loqr2l, iv, imps, imve, ib08, ia08, ib10, ia10, b3korv, e3korv, f3korv, q3korv, t3korv,
             p3korv, r3korv, s3korv, ch3kxv, i3korv, iptkxv, rnptbf, rnphbf, b3ptbf, q3ptbf, as, b8,
             p1b, p2m, e2m, estar, iopt, rmg, rxmnm, cplght, cmlght, cxlght, cylght, rm0par, em0par,
             anbkxv, anmkxv, bzbkxv, bzmkxv, epckxv, rmxpop, ifrkxv, ippkxv, lmnmss, noqvtx, lctsqs,
             kmxjcm);
    else
      hklass(it, lt, la, ll, kfr1, kfr2, kr1r, kr2r, kr1l, kr2l, loqr1r, loqr2r, loqr1l, loqr2l, iv,
             imps, imve, ib08, ia08, ib10, ia10, as, b8, p1b, p2m, e2m, estar, iopt, lmnmss, noqvtx,
             kmxjcm);
    hm1 = f.amf(j);
    hm2 = f.amf(i);
    if (hm1 + hm2 + ekmnm <= rmg) break;
    if (ikmkxv < iklass || lmnmss) {
      la = 3;
      return;
    }
    if (both) --it;
  }
  if (!(rmg > 0.0)) {
    la = 3;
    return;
  }

  // Two-body decay of the joined system, with the rejection weight for two diquark ends.
  const bool lpt2in = ifrhlp == 0;
  const bool lptbef = ifrhlp > 1 && lnwhkl;
  double he1 = 0.0, he2 = 0.0, hm1tr = hm1, hm2tr = hm2;
  double px1tr = 0.0, py1tr = 0.0, pz1ln = 0.0, px2tr = 0.0, py2tr = 0.0, pz2ln = 0.0;
  double sgnpln = 1.0;
  for (long round = 1;; ++round) {
    if (round > kMaxRejections) flabrt("VEREIN", "PAIR NOT ACCEPTED AFTER 100000 ROUNDS");
    he1 = (rmg * rmg + hm1 * hm1 - hm2 * hm2) / (2.0 * rmg);
    he2 = rmg - he1;
    if (lptbef) {
      hm1tr = f.hef(j);
      px1tr = f.pxf(j);
      py1tr = f.pyf(j);
      pz1ln = f.pzf(j);
      hm2tr = f.hef(i);
      px2tr = f.pxf(i);
      py2tr = f.pyf(i);
      pz2ln = f.pzf(i);
      sgnpln = pz2ln < 0.0 ? -1.0 : 1.0;
    } else {
      hm1tr = hm1;
      hm2tr = hm2;
      px1tr = py1tr = pz1ln = px2tr = py2tr = pz2ln = 0.0;
      sgnpln = 1.0;
    }
    auto align = [&] {
      if (!lptbef) return;
      hm1tr = std::sqrt(px2tr * px2tr + py2tr * py2tr + hm1 * hm1);
      px1tr = -px2tr;
      py1tr = -py2tr;
      pz1ln = -pz2ln;
    };
    if (!both) {
      align();
      break;
    }
    if (wdigit == 0) break;
    double zeff1 = 1.0, zeff2 = 1.0;
    if (lctsqs) {
      zeff1 = (he1 + std::sqrt(std::max(0.0, he1 * he1 - hm1tr * hm1tr))) / rmg;
      zeff2 = (he2 + std::sqrt(std::max(0.0, he2 * he2 - hm2tr * hm2tr))) / rmg;
    }
    const double amteff = anmkxv > 5e-16 && anmkxv < 10000.0 ? anmkxv : 2.0;
    double freje = 1.0;
    if (bzmkxv > 5e-16) {
      const double b = bzmkxv;
      if (lpt2in) {
        const double p12sqa = he1 * he1 - hm1 * hm1, x = b * p12sqa * p12sqa;
        const double n1 = b * (rmg * rmg - hm1 * hm1), n2 = b * (rmg * rmg - hm2 * hm2);
        if (zeff1 > 0.0 && x / zeff1 < kLn1e30) {
          freje = 1.0 - std::exp(-x / zeff1);
          if (n1 < kLn1e30 && n1 > 0.0) freje /= 1.0 - std::exp(-n1);
        } else {
          freje = 1.0;
        }
        if (zeff2 > 0.0 && x / zeff2 < kLn1e30) {
          freje *= 1.0 - std::exp(-x / zeff2);
          if (n2 < kLn1e30 && n2 > 0.0) freje /= 1.0 - std::exp(-n2);
        }
        const double z = -b * hm1 * hm1 * (1.0 - zeff1) - bzbkxv * hm2 * hm2 * (1.0 - zeff2);
        freje = z > -kLn1e30 ? freje * std::exp(z) : 0.0;
      } else {
        freje = 1.0;
        for (int k = 1; k <= 2; ++k) {
          const double mk = k == 1 ? hm1tr : hm2tr, zk = k == 1 ? zeff1 : zeff2;
          const double zefmx = std::min(b * mk * mk, 1.0);
          if (zefmx > 0.0 && zk > 0.0)
            freje *= (zefmx / zk) * std::exp((zk - zefmx) * b * mk * mk / (zk * zefmx));
        }
      }
    }
    if (wdigit == 2) {
      freje *= mass_factor(1.0 - (hm1tr / (rmg - hm2tr)) * (hm1tr / (rmg - hm2tr)),
                           1.0 - (hm1tr / rmg) * (hm1tr / rmg), amteff) *
               mass_factor(1.0 - (hm2tr / (rmg - hm1tr)) * (hm2tr / (rmg - hm1tr)),
                           1.0 - (hm2tr / rmg) * (hm2tr / rmg), amteff);
    } else if (wdigit >= 3) {
      const double e1 = lctsqs ? rmg : rmg - hm2tr, e2 = lctsqs ? rmg : rmg - hm1tr;
      const double a1 = e1 > 0.0 && zeff1 > 0.0 ? (hm1tr / e1) * (hm1tr / e1) / zeff1 : 1.0;
      const double a2 = e2 > 0.0 && zeff2 > 0.0 ? (hm2tr / e2) * (hm2tr / e2) / zeff2 : 1.0;
      freje *= mass_factor(std::max(1.0 - a1, 0.0), 1.0 - (hm1tr / rmg) * (hm1tr / rmg), amteff) *
               mass_factor(std::max(1.0 - a2, 0.0), 1.0 - (hm2tr / rmg) * (hm2tr / rmg), amteff);
    }
    if (flrndm() < freje) break;
    // Rejected: draw both species again from their candidate lists.
    const int old1 = f.nref(j), old2 = f.nref(i);
    bool l1 = false, l2 = false;
    hdsmpl(j, lt, 1, l1);
    hdsmpl(i, lt, 2, l2);
    if (f.hef(j) + f.hef(i) + ekmnm >= rmg) {
      // Too heavy: the old pair stays as it was.
      auto restore = [&](int k, int code, double mass, double et, double px, double py, double pz) {
        f.nref(k) = code;
        f.amf(k) = mass;
        f.hef(k) = et;
        f.pxf(k) = px;
        f.pyf(k) = py;
        f.pzf(k) = pz;
        f.ichf(k) = part.ich(code);
        f.ibarf(k) = part.ibar(code);
        chfnpr.anf(k) = chpart.aname(code);
      };
      restore(j, old1, hm1, hm1tr, px1tr, py1tr, pz1ln);
      restore(i, old2, hm2, hm2tr, px2tr, py2tr, pz2ln);
      break;
    }
    if (f.nref(j) == old1 && f.nref(i) == old2) break;
    hm1 = f.amf(j);
    hm2 = f.amf(i);
  }

  // Momentum of the pair in the rest frame of the joined system.
  const double gaa = reg / rmg;
  const double etax = rpxg / rmg, etay = rpyg / rmg, etaz = rpzg / rmg;
  const int ihpz = 1 - 2 * ll;
  const bool first = flrndm() < 0.5; // hadron j sampled, else hadron i
  double hps = 0.0, hpx = 0.0, hpy = 0.0, hpz = 0.0;
  int ipthlp = iptkxv;
  if (lptbef) {
    const double sx = first ? px1tr : px2tr, sy = first ? py1tr : py2tr;
    const double sz = first ? pz1ln : pz2ln;
    hps = std::hypot(sx, sy);
    hpx = sx;
    hpy = sy;
    hpz = std::abs(sz) * sgnpln;
    ipthlp = -10000 - iptkxv;
  }
  const int ks = first ? j : i;
  double b3help = b3korv;
  if (f.ibarf(ks) != 0) b3help *= f3korv;
  if (holds_charm(first ? jq : iq)) b3help *= ch3kxv;
  const double p3help = first && iak != 0 && iak <= Korvcm::kmxjcm &&
                                (illf(iak) == 0 || illf(iak) == 1) && lvxpop(iv(iak, illf(iak)))
                            ? p3korv
                            : 0.0;
  impuls(first ? he1 : he2, first ? hm1 : hm2, hps, hpx, hpy, hpz, ll, b3help, e3korv, q3korv,
         t3korv, p3help, lctsqs || lcrrpt, ipthlp, 0, 0, false);
  if (ihpz * hpz <= -5e-16) isgnzi = -isgnzi;
  const double sx = first ? 1.0 : -1.0;
  double p1[3] = {sx * hpx, sx * hpy, 0.0}, p2[3] = {-sx * hpx, -sx * hpy, 0.0};
  p2[2] = isgnzi * std::abs(hpz);
  p1[2] = -p2[2];
  double e1 = he1, e2 = he2;
  if (rpg > 0.0) {
    if (jfjnpt >= 1 && it >= 3) {
      // Orient the pair against the transverse motion of the joined system.
      double ee[2] = {he1, he2}, xx[2] = {p1[0], p2[0]}, yy[2] = {p1[1], p2[1]};
      const double zz[2] = {p1[2], p2[2]};
      const int nr[2] = {f.nref(j), f.nref(i)}, nb[2] = {f.ibarf(j), f.ibarf(i)}, nq[2] = {1, 1};
      stoqpt(2, ee, xx, yy, zz, nr, nb, nq, 0, jfjnpt, rpxg / rmg, rpyg / rmg, 0.0,
             std::sqrt(rmg * rmg + rpxg * rpxg + rpyg * rpyg) / rmg, rmg);
      p1[0] = xx[0];
      p1[1] = yy[0];
      p2[0] = xx[1];
      p2[1] = yy[1];
    }
    const double etapcm = etax * p1[0] + etay * p1[1] + etaz * p1[2];
    e1 = gaa * he1 + etapcm;
    e2 = gaa * he2 - etapcm;
    const double c1 = he1 + etapcm / (1.0 + gaa), c2 = he2 - etapcm / (1.0 + gaa);
    const double eta[3] = {etax, etay, etaz};
    for (int c = 0; c < 3; ++c) {
      p1[c] += eta[c] * c1;
      p2[c] += eta[c] * c2;
    }
  }

  // Store the pair and check the leading quarks of the chain.
  f.pxf(j) = p1[0];
  f.pyf(j) = p1[1];
  f.pzf(j) = p1[2];
  f.hef(j) = e1;
  f.pxf(i) = p2[0];
  f.pyf(i) = p2[1];
  f.pzf(i) = p2[2];
  f.hef(i) = e2;
  if (!both) {
    f.ichnf(1, j) += 10;
    f.ichnf(1, i) = 100 * i + 40 + 10 * f.ibarf(i);
  } else {
    f.ichnf(1, j) = 100 * j + 60;
    f.ichnf(2, j) = f.noqrk(j);
    f.ichnf(3, j) = 0;
    f.ichnf(1, i) = 100 * i + 60;
  }
  f.ichnf(2, i) = f.noqrk(i);
  f.ichnf(3, i) = 0;
  int ntoqrk = 0;
  for (int k = 1; k <= it; ++k) ntoqrk += f.noqrk(k);
  if (ntoqrk != iopt - 1)
    rt::write_l(iounit::lunerr, " *** Verein:ntoqrk,iopt,it", ntoqrk, iopt, it);
  if (lxtrpt && it > 2)
    stoqpt(it, f.hef.data(), f.pxf.data(), f.pyf.data(), f.pzf.data(), f.nref.data(),
           f.ibarf.data(), f.noqrk.data(), ioqrpt, joqrpt, etatx, etaty, 0.0, gammtr, amchai);
}

} // namespace voran
