// Energy of a hadron made at a break point of a chain: its share of what is left of the chain
// end, sampled as eta = 1 - z from a flat and a power law between kinematic limits, with an
// optional break-point direction and the acceptance of the fragmentation function.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "hadronic/chain_choice.hpp"
#include "hadronic/chain_math.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/finpar.hpp"
#include "records/iounit.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr double kTiny = 5e-16;
constexpr double kLn1e30 = 69.07755278982137;
// Draws of eta (first draws and re-draws after a rejection) before the sampling gives up.
constexpr long kMaxEnergiDraws = 1000000;

OptionDigits ifrflg_digits;

// exp(x), 0 at or below ln 1e-30; capped far above 1 so that no factor overflows.
double expc(double x) { return x <= -kLn1e30 ? 0.0 : chain_exp(std::min(x, 700.0)); }

// x^y for x >= 0 and y > 0 through one logarithm and one exponential.
double powp(double x, double y) { return x > 0.0 ? chain_exp(y * std::log(x)) : 0.0; }

// The same value to the bit (a signed zero or a not-a-number is not another value's).
bool same(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// A meson is split off at vertex kinds 1, 4, 5 (side 0) and 6, 9, 10 (side 1); kinds 4, 5, 9
// and 10 are the popcorn vertices.
bool meson_vertex(int kind) {
  const int k = (kind - 1) % 5 + 1;
  return k == 1 || k == 4 || k == 5;
}
bool popcorn_vertex(int kind) {
  const int k = (kind - 1) % 5 + 1;
  return k == 4 || k == 5;
}

} // namespace

void energi(int it, int /*iopt*/, int ll, int ie00, int lt, const KorvI& iv, KorvD& re,
            const KorvD& /*rpx*/, const KorvD& /*rpy*/, const KorvD& /*rpz*/, double& hma,
            double& hps, double& hpx, double& hpy, double& hpz, double& he, double rxmnm,
            double /*r3ptfl*/, double /*s3ptfl*/, double rnptbf, double /*rnphbf*/, double b3ptbf,
            double q3ptbf, double a1b, double a1m, double anb, double anm, double bzb, double bzm,
            double epc, double rmxpop, double /*rsmpmx*/, double crsqrs, double cplght,
            double cmlght, double cxlght, double cylght, int ifrflg, bool& lirsmp, bool& lvrsmp,
            bool lctsqs, int /*kmxjcm*/) {
  Finpar& f = finpar;
  const int i = it;
  lirsmp = false;
  lvrsmp = false;

  // Options and the fragmentation-function parameters of this vertex.
  const int kind = iv(it, ll);
  const bool lmeson = meson_vertex(kind);
  const double a1 = lmeson ? a1m : a1b;
  const double an = lmeson ? anm : anb;
  const double b = lmeson ? bzm : bzb;
  const double amt = an > kTiny && an < 10000.0 ? an : 2.0;
  const int* fd = ifrflg_digits.of(ifrflg);
  const int units = fd[0], d2 = fd[2], d3 = fd[3];
  const bool lnwhkl = ifrflg % 100 > 0 || b > kTiny;
  const bool lnewsp = ifrflg % 100 > 9; // a rejection hands the species choice back
  // The power of the eta law and its inverse, and the popcorn factor's condition.
  const double an1 = an + 1.0, inv_an1 = 1.0 / an1;
  const bool lpopf = popcorn_vertex(kind) && epc > kTiny && rmxpop > 0.0;
  const bool lpzfrc = d2 == 1;
  const bool lepzfr = d2 == 2 || d2 == 3 || lctsqs;
  const bool lepzth = d2 == 3 || (d2 == 2 && lctsqs);
  const bool lpt2in = d3 == 0;
  const bool lptbef = d3 > 1 && lnwhkl;
  const bool lptsca = d3 >= 6 && lnwhkl;
  const bool lzcap = fd[6] == 2;
  const bool lfixmx = ifrflg >= 10000 && ifrflg <= 19999;
  const bool lctnot = std::abs(cxlght) + std::abs(cylght) <= kTiny;

  // The remaining system.
  double rx, crstrn = 0.0;
  if (lctsqs) {
    rx = crsqrs;
    crstrn = lptbef ? cplght * cmlght : crsqrs * crsqrs;
  } else {
    rx = re(it - 1, ll) - rxmnm;
  }

  // The set-up of the draw for one hadron species (limits, mixture, the normalisation of the
  // mass factor) depends only on the species' entry as the candidate list gives it: a
  // rejection that hands back a species seen before in this call takes its set-up again.
  struct SpeciesSetup {
    double amf, hef, pxf, pyf, pzf; // the entry it was made for
    double mt, hps, mr, c0, pmax, zmax, etamin, etamax, pf, pp, pwmax, pwmin, den, den_m2;
    int lh;
  };
  constexpr int kSetups = 8;
  SpeciesSetup setups[kSetups];
  int nsetups = 0, next_setup = 0;

  long ndraws = 0;
  for (;;) {
    // The hadron as it stands in entry i.
    SpeciesSetup* st = nullptr;
    for (int n = 0; n < nsetups; ++n) {
      SpeciesSetup& c = setups[n];
      if (same(c.amf, f.amf(i)) && same(c.hef, f.hef(i)) && same(c.pxf, f.pxf(i)) &&
          same(c.pyf, f.pyf(i)) && same(c.pzf, f.pzf(i))) {
        st = &c;
        break;
      }
    }
    double mt, mt2, zmax, mr, c0, pmax, etamin, etamax, pf, pp, pwmax, pwmin;
    int lh;
    if (st != nullptr) {
      hma = st->amf;
      mt = st->mt;
      if (lptbef) {
        hpx = st->pxf;
        hpy = st->pyf;
        hps = st->hps;
        hpz = st->pzf;
      } else {
        hps = hpx = hpy = hpz = 0.0;
      }
      mt2 = mt * mt;
      zmax = st->zmax;
      mr = st->mr;
      c0 = st->c0;
      pmax = st->pmax;
      lh = st->lh;
      etamin = st->etamin;
      etamax = st->etamax;
      pf = st->pf;
      pp = st->pp;
      pwmax = st->pwmax;
      pwmin = st->pwmin;
    } else {
      hma = f.amf(i);
      if (lptbef) {
        mt = f.hef(i);
        hpx = f.pxf(i);
        hpy = f.pyf(i);
        hps = std::sqrt(hpx * hpx + hpy * hpy);
        hpz = f.pzf(i);
      } else {
        mt = hma;
        hps = hpx = hpy = hpz = 0.0;
      }
      mt2 = mt * mt;

      // Limits of z.
      double zmin;
      mr = c0 = pmax = 0.0;
      lh = ll;
      if (lctsqs) {
        if (!lptbef) {
          mr = rxmnm;
        } else if (lctnot) {
          mr = std::sqrt(rxmnm * rxmnm + hps * hps);
        } else {
          const double ct = std::sqrt(cxlght * cxlght + cylght * cylght);
          const double qx = std::abs(cxlght) - std::abs(cxlght) * hps / ct;
          const double qy = std::abs(cylght) - std::abs(cylght) * hps / ct;
          mr = std::sqrt(rxmnm * rxmnm + qx * qx + qy * qy);
        }
        const double r = mt2 - mr * mr + crstrn;
        const double s = std::max(0.0, r * r - 4.0 * crstrn * mt2);
        if (crstrn > kTiny) {
          zmax = (r + std::sqrt(s)) / (2.0 * crstrn);
          zmin = zmax > kTiny ? mt2 / (crstrn * zmax) : zmax;
        } else {
          zmax = zmin = 1.0; // no room: the hadron takes the whole remainder
        }
        lh = hpz >= 0.0 ? ll : 1 - ll;
        c0 = lh == ie00 ? cplght : cmlght;
        if (lzcap && c0 > kTiny) {
          double e = re(it - 1, ll), p;
          if (mt2 + 0.09 > e * e) {
            e = std::sqrt(mt2 + 0.09);
            p = 0.3;
          } else {
            p = std::sqrt(e * e - mt2);
          }
          const double zx = (e + p) / c0;
          if (zmin < zx && zx < zmax) zmax = std::max(zmin + 0.2 * (zmax - zmin), zx);
        }
      } else {
        zmax = 1.0;
        if (lepzfr || lpzfrc) {
          pmax = std::sqrt(std::max(0.0, rx * rx - mt2));
          zmin = lpzfrc && !lepzfr ? 0.0 : (pmax + rx > 0.0 ? mt / (pmax + rx) : 1.0);
        } else {
          zmin = rx > 0.0 ? mt / rx : 1.0;
        }
      }
      if (lnwhkl && !lpt2in) {
        const double d = b * mt2 + 15.0 * zmax;
        if (d > 0.0) zmin = std::max(zmin, b * zmax * mt2 / d);
      }
      etamin = 1.0 - zmax;
      etamax = 1.0 - zmin;

      // Mixture of the flat part and the power part eta^an.
      pwmax = pwmin = 0.0;
      if (a1 < kTiny || an < kTiny) {
        pf = 1.0;
        pp = 0.0;
      } else {
        // With zmax = 1 the lower limit is eta = 0, whose power is 0 without a call.
        pwmax = powp(etamax, an1);
        pwmin = powp(etamin, an1);
        if (a1 >= 0.999999999999999) {
          pf = 0.0;
          pp = 1.0;
        } else if (lfixmx) {
          pf = 1.0 - a1;
          pp = a1;
        } else {
          const double fl = (etamax - etamin) * (1.0 - a1), pw = (pwmax - pwmin) * a1;
          if (fl + pw > 0.0) {
            pf = fl / (fl + pw);
            pp = pw / (fl + pw);
          } else {
            pf = 1.0;
            pp = 0.0;
          }
        }
      }

      st = &setups[next_setup];
      next_setup = (next_setup + 1) % kSetups;
      nsetups = std::max(nsetups, next_setup == 0 ? kSetups : next_setup);
      *st = {f.amf(i), f.hef(i), f.pxf(i), f.pyf(i), f.pzf(i), mt,    hps,   mr,  c0,   pmax,
             zmax,     etamin,   etamax,   pf,       pp,       pwmax, pwmin, 0.0, -1.0, lh};
    }

    // Normalisation of the mass factor: it depends on the draw only through the transverse
    // mass, which changes only when the break-point direction turns the hadron; kept from one
    // draw to the next for the same transverse mass, with the species' set-up.
    double& den = st->den;
    double& den_m2 = st->den_m2;
    double u = flrndm();
    for (;;) {
      if (++ndraws > kMaxEnergiDraws) flabrt("ENERGI", "HADRON NOT ACCEPTED AFTER 1000000 DRAWS");
      double eta;
      if (u < pf) {
        eta = etamin + (etamax - etamin) * u / pf;
      } else {
        const double w = pwmin + (pwmax - pwmin) * (u - pf) / pp;
        eta = powp(w, inv_an1);
      }
      if (eta < etamin || eta > etamax)
        rt::write_l(iounit::lunerr, " **** ENERGI:", eta, etamin, etamax, kind, " ****");
      const double z = 1.0 - eta;

      // Kinematics.
      double e, p, r, pz = 0.0;
      if (lctsqs) {
        const double c = std::max(z * c0, kTiny);
        pz = 0.5 * (c - mt2 / c);
        e = 0.5 * (c + mt2 / c);
        p = std::sqrt(std::max(0.0, e * e - mt2));
        r = re(it - 1, lh) - e;
      } else if (lepzfr) {
        const double w = std::max(z * (pmax + rx), kTiny);
        p = (w * w - mt2) / (2.0 * w);
        e = std::sqrt(mt2 + p * p);
        r = rx - e;
      } else if (lpzfrc) {
        p = z * pmax;
        e = std::sqrt(mt2 + p * p);
        r = rx - e;
      } else {
        e = z * rx;
        p = std::sqrt(std::max(0.0, e * e - mt2));
        r = eta * rx;
      }

      // Direction of the momentum from the break-point tables.
      bool turned = false;
      double mtw = mt;
      if (lptsca && (!lctsqs || lctnot)) {
        turned = true;
        const double eps = epsbpt(rnptbf, p * b3ptbf * q3ptbf, b3ptbf * hma);
        const double pold = std::sqrt(hps * hps + hpz * hpz);
        const double epsold = pold > 0.0 ? 1.0 - hpz / pold : 1.0;
        double sint = 0.0, cost = -1.0;
        if (eps < 2.0 && eps > 0.0) {
          const double t = std::sqrt(eps / (2.0 - eps));
          sint = 2.0 * t / (1.0 + t * t);
          cost = (1.0 - t * t) / (1.0 + t * t);
        } else if (!(eps > 0.0)) {
          cost = 1.0;
        }
        const double psnew = p * sint;
        if (hps > kTiny) {
          hpx *= psnew / hps;
          hpy *= psnew / hps;
        } else {
          hpx = psnew;
          hpy = 0.0;
        }
        hps = psnew;
        mtw = std::sqrt(hps * hps + hma * hma);
        if (lctsqs) {
          double s = pz < 0.0 ? -1.0 : 1.0;
          if ((eps - 1.0) * (epsold - 1.0) < 0.0) s = -s;
          hpz = s * std::abs(p * cost);
          pz = hpz;
        } else {
          hpz = p * cost;
        }
        f.pxf(i) = hpx;
        f.pyf(i) = hpy;
        f.pzf(i) = hpz;
      }

      // Acceptance of the fragmentation function.
      bool accept = true;
      double fw = 1.0, v = 0.0;
      const double m2 = mtw * mtw;
      if (lnwhkl) {
        if (units == 0) {
          if (b > kTiny) {
            const double zeff = std::min(b * m2, 1.0);
            fw = z > kTiny && zeff > kTiny ? (zeff / z) * expc(b * m2 * (z - zeff) / (z * zeff))
                                           : 0.0;
            v = flrndm();
            accept = v < fw;
          }
          if (!accept) {
            u = (v - fw) / (1.0 - fw);
            continue;
          }
        } else {
          // Threshold factor ((1 - fc) / (1 - g))^amt, as its logarithm, which joins the
          // exponent of the mass factor; none without the option, 0 at fc = 1.
          bool thr_zero = false, thr_left = false;
          double lnthr = 0.0;
          if (units >= 3) {
            double fc, g;
            if (lctsqs) {
              fc = lepzth && crstrn * z > 0.0 ? std::min(m2 / (crstrn * z), 1.0)
                                              : std::min(zmax, 1.0);
              g = zmax;
            } else {
              g = rx > 0.0 ? (mtw / rx) * (mtw / rx) : 1.0;
              fc = lepzth ? (z > 0.0 ? std::min(g / z, 1.0) : 1.0)
                          : (rx * e > 0.0 ? std::min(m2 / (rx * e), 1.0) : 1.0);
            }
            if (fc > 0.999999999999999) {
              thr_zero = true;
            } else if (1.0 - g > kTiny) {
              lnthr = amt * std::log((1.0 - fc) / (1.0 - g));
              thr_left = true;
            }
          }
          if (thr_zero) {
            fw = 0.0;
          } else if (b > kTiny) {
            if (!(z > kTiny)) {
              fw = 0.0;
            } else if (lpt2in) {
              const double zeff = std::min(zmax, b * m2);
              fw = zeff > kTiny ? (zeff / z) * expc(b * m2 * (z - zeff) / (z * zeff) + lnthr) : 0.0;
            } else {
              if (m2 != den_m2) {
                const double estar = lctsqs && rx > 0.0 ? 0.5 * ((m2 - mr * mr) / rx + rx) : rx;
                den = 1.0 - expc(-b * (estar * estar - m2));
                den_m2 = m2;
              }
              fw = expc(-b * eta * m2 / z + lnthr) * (1.0 - expc(-b * p * p / z));
              if (den > 0.0) fw /= den;
            }
          } else if (thr_left) {
            fw = chain_exp(lnthr);
          }
          if (lpopf) fw *= chain_exp(-epc * hma) / rmxpop;
          v = flrndm();
          accept = v < fw;
          if (!accept) {
            if (lnewsp) {
              lirsmp = true;
              return;
            }
            const int nhelp = f.nref(i);
            bool lmnmss = false;
            hdsmpl(it, lt, 1, lmnmss);
            if (f.nref(i) == nhelp && !turned) {
              u = (v - fw) / (1.0 - fw);
              continue;
            }
            if (f.amf(i) > rx || lmnmss)
              rt::write_l(iounit::lunerr, " *** ENERGI:AMF(I),RX,IFRFLG,NHELP,NREF(I),LMNMSS",
                          f.amf(i), rx, ifrflg, nhelp, f.nref(i), lmnmss);
            break; // start again from the re-chosen hadron's stored values
          }
        }
      }

      // Accepted.
      if (lctsqs) {
        f.pzf(i) = pz;
        re(it, ll) = r;
      } else {
        re(it, ll) = rxmnm + r;
      }
      he = e;
      f.hef(i) = e;
      return;
    }
  }
}

} // namespace voran
