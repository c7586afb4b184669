// Decay of a low-mass chain by phase space into two to six hadrons of the low-mass-chain
// tables, with a transverse-momentum acceptance and the leading-particle orientation.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "hadronic/chain_steps.hpp"
#include "hadronic/particle_lists.hpp"
#include "nuclear/explod.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/chncmm.hpp"
#include "records/cphsps.hpp"
#include "records/finpar.hpp"
#include "records/inpdat.hpp"
#include "records/part.hpp"
#include "records/qquark.hpp"

namespace voran {

namespace {

constexpr long kMaxRounds = 100000; // rounds of each resampling loop of one decay
constexpr double kAtan4 = 1.3258176636680326;
constexpr int kMaxOpen = 15000, kMaxOpen2 = 2000;

// Working tables of the open channels of one call.
struct LowMassWork {
  int icbrup[kMaxOpen + 1];
  double prbrup[kMaxOpen + 1];
  double phsprl[kMaxOpen2 + 1];
};
LowMassWork wk;

// Leading-particle options (lpkfrw, lrffrw) of baryon chains and of other chains, by the
// sixth digit of the option word.
constexpr bool kLeadOpt[10][2][2] = {
    {{false, false}, {false, false}}, {{true, true}, {false, false}},
    {{false, false}, {true, true}},   {{true, true}, {true, true}},
    {{false, true}, {false, false}},  {{false, false}, {false, true}},
    {{false, true}, {false, true}},   {{true, false}, {false, false}},
    {{false, false}, {true, false}},  {{true, false}, {true, false}}};

void lwm_stop(const char* reason) { flabrt("LWMJEV", reason); }

int key(int a, int b) { return 100 * std::max(a, b) + std::min(a, b); }

} // namespace

double pslamd(double a, double b, double c) {
  const double r = a * a + b * b + c * c - 2.0 * (a * b + b * c + c * a);
  return r > 0.0 ? std::sqrt(r) : 0.0;
}

double ptreje(double ptsmpl, double bbpar, double ccpar, double amp, double ep, int iflg,
              int ilwflg) {
  const int k = ilwflg % 10;
  if (k == 1) return 1.0;
  if (bbpar > 200.0) return 0.0;
  if (ep - amp < 2e-15 * amp) return 1.0;
  if (iflg < -999) flabrt("PTREJE", "IFLG =< -1000");
  const int j = std::abs(iflg) % 10;
  double b = bbpar;
  if ((j == 2 || j == 3) && ccpar < -5e-16) {
    // Two-slope mixture with the same mean slope: a fraction f of the draws takes the tail.
    const double c = -ccpar;
    const double n = std::trunc(c), f = c - n, g = n * 1e-4;
    b = flrndm() < f ? bbpar * g : bbpar * (1.0 - g * f) / (1.0 - f);
  }
  const double t = std::sqrt(amp * amp + ptsmpl * ptsmpl) - amp;
  double w;
  switch (j) {
  case 1:
  case 5: {
    // Weight against the maximum of t exp(-t b^2/2); a zero slope rejects nothing.
    if (b == 0.0) {
      w = 1.0;
      break;
    }
    const double t0 = 2.0 / (b * b);
    w = t < t0 ? 1.0 : (t / t0) * std::exp(-(t - t0) * b * b / 2.0);
    break;
  }
  case 2:
  case 3: w = std::exp(-t * b); break;
  case 4: {
    const double n = std::trunc(ccpar), f = ccpar - n, g = n * 1e-4;
    const double bp = flrndm() < f && g != 0.0 ? b / g : b;
    w = std::exp(-bp * bp * ptsmpl * ptsmpl / 2.0);
    break;
  }
  default: flabrt("PTREJE", "STOP:PTREJE-JFLG");
  }
  return k == 2 ? std::sqrt(w) : w;
}

void lwmjev(int& ihad, int jqrk1, int jqrk2, int jqrk3, int jqrk4, bool /*llvlq1*/, bool /*llvlq2*/,
            bool /*llvlq3*/, bool /*llvlq4*/, double sqrts, double /*pxkxvt*/, double /*pykxvt*/,
            bool& loklmc) {
  const Cphsps& t = cphsps;
  // Class of the flavour set; flavours beyond the tables have none.
  auto in_tables = [](int q) { return q >= -4 && q <= 4; };
  int ilcur = 0;
  if (in_tables(jqrk1) && in_tables(jqrk2) && in_tables(jqrk3) && in_tables(jqrk4))
    ilcur = t.idphsp(jqrk1, jqrk2, jqrk3, jqrk4);
  if (ilcur == 0) {
    loklmc = false;
    return;
  }
  int iqrk1 = jqrk1, iqrk2 = jqrk2, iqrk3 = jqrk3, iqrk4 = jqrk4;
  bool lchcon = false, lzrfl0 = false;
  if (ilcur < 0) {
    ilcur = -ilcur;
    lchcon = true;
    if (jqrk3 != 0) {
      iqrk1 = -jqrk1;
      iqrk2 = -jqrk2;
      iqrk3 = -jqrk3;
      iqrk4 = -jqrk4;
    } else {
      if (jqrk1 < 1) lwm_stop("MESON CHAIN JQRK1<=0");
      if (jqrk2 >= 0) lwm_stop("MESON CHAIN JQRK2>=0");
      if (jqrk4 != 0) lwm_stop("MESON CHAIN JQRK4!=0");
      // The conjugate swaps the ends: mirror the event at the end.
      iqrk1 = -jqrk2;
      iqrk2 = -jqrk1;
      iqrk3 = iqrk4 = 0;
      lzrfl0 = true;
    }
  }
  if (t.k1phsp(ilcur) < t.k0phsp(ilcur)) {
    loklmc = false;
    return;
  }
  if (iqrk1 * iqrk2 == 0 && iqrk3 * iqrk4 != 0) lwm_stop("IQ1*IQ2=0 && IQ3*IQ4!=0");
  if (iqrk3 == 0 && iqrk4 == 0) {
    if (iqrk2 >= 1) lwm_stop("IQ2>0 && IQ3,IQ4=0");
    if (iqrk1 < 0) lwm_stop("IQ1<0 && IQ3,IQ4=0");
  }
  ihad = 0;
  loklmc = true;

  // Slope and tail parameter of the transverse-momentum weight for this chain.
  const Inpdat& p = inpdat;
  const int aptk = std::abs(p.iptkxv);
  double b3 = p.b3korv;
  if (aptk / 100000 % 10 == 0) {
    if (p.d3korv > 5e-16) {
      const double l0 = std::log10(p.d3korv);
      const double den =
          sqrts > 0.0 ? l0 + std::log10((sqrts / p.d3korv) * (sqrts / p.d3korv) + 1.0) : 0.0;
      if (den != 0.0) b3 = p.b3korv * l0 / den;
    } else if (p.d3korv < -5e-16 && sqrts > 0.0) {
      b3 = p.b3korv - p.d3korv * std::log(sqrts);
    }
  }
  const double e3 = aptk / 1000000 % 10 == 1 ? 0.0 : p.e3korv;

  // The two members of a diquark in random order.
  if (iqrk3 != 0) {
    double u = flrndm();
    if (u < 0.5) {
      std::swap(iqrk1, iqrk2);
      u = 2.0 * u;
    } else {
      u = 2.0 * u - 1.0;
    }
    if (iqrk4 != 0) {
      if (iqrk1 * iqrk3 >= 1) lwm_stop("IQRK3*IQRK1 > 0");
      if (iqrk1 * iqrk2 < 0) lwm_stop("IQRK1*IQRK2 < 0");
      if (iqrk3 * iqrk4 < 0) lwm_stop("IQRK3*IQRK4 < 0");
      if (u < 0.5) std::swap(iqrk3, iqrk4);
    } else {
      if (iqrk3 * iqrk1 < 0) lwm_stop("IQRK3*IQRK1 < 0");
      if (iqrk3 * iqrk2 < 0) lwm_stop("IQRK3*IQRK2 < 0");
    }
  } else {
    if (iqrk1 * iqrk2 >= 1) lwm_stop("IQRK1*IQRK2 > 0");
    if (iqrk4 != 0) lwm_stop("IQRK3=0 && IQRK4!=0");
  }
  const Qquark& qq = qquark;
  const int ibachn =
      (qq.iqbchr(iqrk1) + qq.iqbchr(iqrk2) + qq.iqbchr(iqrk3) + qq.iqbchr(iqrk4)) / 3;
  const int kplwmj = chncmm.ilwmjv / 100000 % 10;
  const bool lpkfrw = kLeadOpt[kplwmj][ibachn != 0 ? 0 : 1][0];
  const bool lrffrw = kLeadOpt[kplwmj][ibachn != 0 ? 0 : 1][1];

  // Open channels of the class, weighted by the energy dependence of n-body phase space.
  int nbrkup = 0, n2brup = 0;
  double tpbrup = 0.0, t2pbru = 0.0;
  for (int slot = t.k0phsp(ilcur); slot <= t.k1phsp(ilcur); ++slot) {
    const int ic = t.mcphsp(slot);
    const double e = sqrts - t.afphsp(ic);
    if (e <= 1e-5) continue;
    if (nbrkup >= kMaxOpen) lwm_stop("MORE THAN 15000 OPEN CHANNELS (ICBRUP)");
    ++nbrkup;
    const int n = t.ifphsp(7, ic);
    wk.icbrup[nbrkup] = ic;
    wk.prbrup[nbrkup] = t.sdphsp(ic) * std::pow(e, 1.5 * n - 2.5);
    tpbrup += wk.prbrup[nbrkup];
    if (n < 3) {
      if (nbrkup > kMaxOpen2) lwm_stop("MORE THAN 2000 OPEN TWO-BODY CHANNELS (PHSPRL)");
      wk.phsprl[nbrkup] = 0.0;
      n2brup = nbrkup;
      t2pbru = tpbrup;
    }
  }
  auto species = [](int c) { return c % 10000; };
  // Member code: slot + 10000 x (mass point - 1).
  auto bin = [](int c) { return c / 10000 + 1; };
  auto bin_mass = [&](int c) { return t.amphsp(bin(c), species(c)); };

  bool l2bdpr = false;
  double t2prel = 0.0;
  int nbdy = 0, ic = 0, i2 = 0;
  int lpbdy[7] = {}, lmbdy[7] = {}, kpexpl[7] = {};
  double amexpl[7] = {}, etexpl[7] = {}, pxexpl[7] = {}, pyexpl[7] = {}, pzexpl[7] = {};
  double totmas = 0.0;
  bool lzrflc = false, lrotat = false;
  double cosph0 = 1.0, sinph0 = 0.0, costh0 = 1.0, sinth0 = 0.0;
  long nchoic = 0, nmass = 0, nmomen = 0;

  for (;;) {
    if (++nchoic > kMaxRounds) lwm_stop("NO CHANNEL ACCEPTED AFTER 100000 CHOICES");
    lzrflc = lzrfl0;
    bool lppcrn = false;
    double r = tpbrup * flrndm();
    if (r < t2pbru) {
      if (!l2bdpr) {
        // Relativistic two-body weights, once per call.
        l2bdpr = true;
        t2prel = 0.0;
        for (int i = 1; i <= n2brup; ++i) {
          const int c = wk.icbrup[i];
          const double m1 = bin_mass(t.ifphsp(5, c)) / sqrts, m2 = bin_mass(t.ifphsp(6, c)) / sqrts;
          wk.phsprl[i] =
              t.bfphsp(c) != 0.0 ? t.sdphsp(c) / t.bfphsp(c) * pslamd(1.0, m1 * m1, m2 * m2) : 0.0;
          t2prel += wk.phsprl[i];
        }
      }
      r = r * t2prel / t2pbru;
      i2 = 0;
      double sum = 0.0;
      for (int i = 1; i <= n2brup; ++i) {
        sum += wk.phsprl[i];
        if (sum > r) {
          i2 = i;
          break;
        }
      }
      if (n2brup < 1 || i2 == 0) lwm_stop("3400");
      ic = wk.icbrup[i2];
      nbdy = 2;
      const int c1 = t.ifphsp(5, ic), c2 = t.ifphsp(6, ic);
      lpbdy[1] = species(c1);
      lmbdy[1] = bin(c1);
      lpbdy[2] = species(c2);
      lmbdy[2] = bin(c2);
    } else {
      double sum = t2pbru;
      int i = n2brup;
      for (;;) {
        ++i;
        if (i > nbrkup) lwm_stop("3800");
        sum += wk.prbrup[i];
        if (r < sum) break;
      }
      ic = wk.icbrup[i];
      nbdy = t.ifphsp(7, ic);
      if (nbdy < 2 || nbdy > 6) lwm_stop("MBDY!=1");
      // Walk the combination links down to the first hadron.
      int m = nbdy, icw = ic, c = t.ifphsp(6, icw);
      lpbdy[m] = species(c);
      lmbdy[m] = bin(c);
      c = t.ifphsp(5, icw);
      while (c < 0) {
        icw = -c;
        if (--m < 2 || icw > Cphsps::mxcomb) lwm_stop("MBDY!=1");
        lpbdy[m] = species(t.ifphsp(6, icw));
        lmbdy[m] = bin(t.ifphsp(6, icw));
        c = t.ifphsp(5, icw);
      }
      if (--m != 1) lwm_stop("MBDY!=1");
      lpbdy[1] = species(c);
      lmbdy[1] = bin(c);
    }
    if (nbrkup >= 2) {
      if (ibachn != 0) {
        const int s1 = lpbdy[1];
        if (t.ibphsp(s1) != ibachn) lwm_stop("IBPHSP(1)!=IBACHN");
        const int k12 = key(iqrk1, iqrk2);
        const int q1 = t.iqphsp(1, 1, s1), q2 = t.iqphsp(2, 1, s1), q3 = t.iqphsp(3, 1, s1);
        if (k12 != key(q1, q2) && k12 != key(q1, q3) && k12 != key(q2, q3)) {
          // The leading baryon does not hold the chain's diquark: a popcorn event.
          if (!(flrndm() < 1.0 / std::sqrt(double(nbdy - 1)))) continue;
          lppcrn = true;
        }
      } else if (iqrk3 != 0 || iqrk4 != 0) {
        lwm_stop("UKNOWN CHAIN TYPE");
      } else if (t.ibphsp(lpbdy[1]) != 0) {
        lwm_stop("MESON CHAIN:IBPHSP(1)!=IBACHN");
      }
    }

    // Masses, broad hadrons sampled within their mass bins.
    bool again = false;
    for (;;) {
      if (++nmass > kMaxRounds) lwm_stop("NO MASS SET ACCEPTED AFTER 100000 ROUNDS");
      totmas = 0.0;
      for (int m = 1; m <= nbdy; ++m) {
        const int s = lpbdy[m], b = lmbdy[m];
        const int k = lchcon ? t.kcphsp(s) : t.kpphsp(s);
        kpexpl[m] = k;
        double mass;
        if (t.gaphsp(s) > 0.001) {
          const double x = ((b - 1) + flrndm()) * t.dmphsp;
          const double a = part.atnmna(k);
          const double lo = std::isnan(a) ? kAtan4 : std::min(a, kAtan4);
          const double hi = std::min(1.5 * lo, kAtan4);
          const double m0 = part.am(k), w0 = part.ga(k);
          const double m2 = m0 * (m0 + w0 * std::tan(x * (lo + hi) - lo));
          if (!(m2 > 0.0)) lwm_stop("M_RES**2 <= 0");
          mass = std::sqrt(m2);
          if (b < t.lmphsp(s) && mass > t.amphsp(b + 1, s) * (1.0 + 1e-15))
            lwm_stop("M_RES > M(M+1)");
          if (b >= 2 && t.amphsp(b - 1, s) * (1.0 - 1e-15) > mass) lwm_stop("M_RES < M(M-1)");
        } else {
          mass = t.amphsp(b, s);
        }
        amexpl[m] = mass;
        totmas += mass;
      }
      if (totmas <= t.afphsp(ic) * (1.0 + 1e-15)) break;
      if (t.ifphsp(8, ic) < 1) lwm_stop("TOTMAS>AFPHSP, NO RES!");
      double w = 0.0;
      if (nbdy == 2) {
        if (sqrts > amexpl[1] + amexpl[2] && wk.phsprl[i2] > 0.0 && t.bfphsp(ic) != 0.0) {
          const double m1 = amexpl[1] / sqrts, m2 = amexpl[2] / sqrts;
          w = t.sdphsp(ic) / t.bfphsp(ic) * pslamd(1.0, m1 * m1, m2 * m2) / wk.phsprl[i2];
        }
      } else {
        const double base = (sqrts - totmas) / (sqrts - t.afphsp(ic));
        if (base > 0.0) w = std::pow(base, 1.5 * nbdy - 2.5);
      }
      if (flrndm() < w) break;
      if (nbrkup >= 2) {
        again = true;
        break;
      }
    }
    if (again) continue;

    // Momenta by phase space, accepted by the transverse-momentum weight.
    for (;;) {
      if (++nmomen > kMaxRounds) lwm_stop("NO MOMENTA ACCEPTED AFTER 100000 ROUNDS");
      explod(nbdy, amexpl + 1, sqrts, etexpl + 1, pxexpl + 1, pyexpl + 1, pzexpl + 1);
      double w = 1.0;
      for (int m = 1; m <= nbdy; ++m) {
        const double b3h = t.ibphsp(lpbdy[m]) != 0 ? b3 * p.f3korv : b3;
        w *= ptreje(std::hypot(pxexpl[m], pyexpl[m]), b3h, e3, amexpl[m], etexpl[m], p.iptkxv,
                    chncmm.ilwmjv);
      }
      if (flrndm() < w) break;
      if (nbrkup >= 2) {
        again = true;
        break;
      }
    }
    if (again) continue;

    // Leading-particle step.
    lrotat = false;
    if (ibachn != 0 && nbrkup >= 2) {
      if (lppcrn) break;
      // The hadrons that carry the quark of the other end; with none the event is unlikely.
      int found = 0;
      double dmax = -1.0;
      for (int m = 2; m <= nbdy; ++m) {
        const int s = lpbdy[m];
        if (t.iqphsp(1, 1, s) != iqrk3 && t.iqphsp(1, 2, s) != iqrk3) continue;
        const double d = std::abs(pzexpl[1] - pzexpl[m]);
        if (found == 0 || d > dmax) {
          found = m;
          dmax = d;
        }
      }
      if (found == 0 && !(flrndm() < std::pow(0.25, nbdy))) continue;
      double u = flrndm();
      const double pzl = pzexpl[1], d = sqrts - totmas;
      bool rotate = pzl > 0.0;
      if (pzl < 0.0 && lrffrw) {
        const double pm = chncmm.wdalwm > 0.0 ? 1.0 - std::exp(-d / chncmm.wdalwm) : 1.0;
        if (u < pm) {
          lzrflc = !lzrflc;
          u = u / pm;
          rotate = true;
        }
      }
      if (rotate && lpkfrw) {
        const double px = pxexpl[1], py = pyexpl[1], pz = pzexpl[1];
        const double pt2 = px * px + py * py, p2 = pt2 + pz * pz;
        if (p2 > 0.0 && pt2 / p2 > 2.5e-31) {
          const double pt = std::sqrt(pt2), pabs = std::sqrt(p2);
          lrotat = true;
          cosph0 = px / pt;
          sinph0 = py / pt;
          const double c = pz / pabs;
          costh0 = c > 0.0 ? 1.0 - u * (1.0 - c) : -(1.0 - u * (1.0 - std::abs(c)));
          sinth0 = std::sqrt(std::max(0.0, (1.0 - costh0) * (1.0 + costh0)));
        }
      }
    } else if (iqrk3 == 0 && iqrk4 == 0 && nbrkup >= 2) {
      // Leading mesons: where do the carriers of the chain's quark and antiquark go?
      int fp = 0, fm = 0, bp = 0, bm = 0;
      double fpmax = 0.0, fmmin = 0.0, bpmax = 0.0, bmmin = 0.0;
      for (int m = 1; m <= nbdy; ++m) {
        const int s = lpbdy[m];
        const double pz = pzexpl[m];
        if (iqrk1 == t.iqphsp(1, 1, s) || iqrk1 == t.iqphsp(1, 2, s)) {
          if (pz >= fpmax) {
            fpmax = pz;
            fp = m;
          }
          if (pz < fmmin) {
            fmmin = pz;
            fm = m;
          }
        }
        if (iqrk2 == t.iqphsp(2, 1, s) || iqrk2 == t.iqphsp(2, 2, s)) {
          if (pz >= bpmax) {
            bpmax = pz;
            bp = m;
          }
          if (pz < bmmin) {
            bmmin = pz;
            bm = m;
          }
        }
      }
      enum class Cls { right, wrong, doubtful, ordered } cls;
      auto either = [] { return flrndm() < 0.5 ? Cls::right : Cls::wrong; };
      if (fp != 0 && fp == bp) {
        cls = bm != 0 ? (fm != 0 ? either() : Cls::right) : (fm != 0 ? Cls::wrong : Cls::doubtful);
      } else if (fm != 0 && fm == bm) {
        cls = bp == 0 ? (fp != 0 ? Cls::right : Cls::doubtful) : (fp != 0 ? either() : Cls::wrong);
      } else if (fp != 0 && bm != 0) {
        cls = Cls::ordered;
      } else {
        cls = Cls::wrong;
      }
      const double e = chncmm.wdblwm > 0.0 ? std::exp(-(sqrts - totmas) / chncmm.wdblwm) : 0.0;
      if (cls == Cls::doubtful) {
        const double prorej = (2.0 / nbdy) * (1.0 - e);
        if (flrndm() < prorej) continue;
      } else if (cls != Cls::ordered) {
        const double proswp = cls == Cls::right ? e / 2.0 : 1.0 - e / 2.0;
        if (flrndm() < proswp) lzrflc = !lzrflc;
      }
    }
    break;
  }

  // Output in the chain rest frame.
  Finpar& f = finpar;
  for (int m = 1; m <= nbdy; ++m) {
    ++ihad;
    chklst("LWMJEV", "finpar", ihad, Finpar::mxfinp);
    const int k = kpexpl[m];
    f.pxf(ihad) = pxexpl[m];
    f.pyf(ihad) = pyexpl[m];
    f.pzf(ihad) = pzexpl[m];
    f.hef(ihad) = etexpl[m];
    f.amf(ihad) = amexpl[m];
    f.nref(ihad) = k;
    f.ichf(ihad) = part.ich(k);
    f.ibarf(ihad) = part.ibar(k);
    chfnpr.anf(ihad) = chpart.aname(k);
    f.ipzf(ihad) = 0;
    f.noqrk(ihad) = 0;
    f.ichnf(1, ihad) = -(10000 * nbdy + 100 * m);
    f.ichnf(2, ihad) = 0;
    f.ichnf(3, ihad) = 0;
  }
  if (lrotat) {
    // Turn the leading baryon towards the chain axis by a random fraction of its polar angle.
    for (int k = 1; k <= ihad; ++k) {
      const double px = f.pxf(k), py = f.pyf(k), pz = f.pzf(k);
      const double a = px * cosph0 + py * sinph0;
      f.pxf(k) = a * costh0 - pz * sinth0;
      f.pyf(k) = py * cosph0 - px * sinph0;
      f.pzf(k) = a * sinth0 + pz * costh0;
    }
  }
  if (lzrflc)
    for (int k = 1; k <= ihad; ++k) f.pzf(k) = -f.pzf(k);
}

} // namespace voran
