// Scoring of the shower particle on top of the stack and the user dump of shower interactions:
// shower units are turned into the estimators' GeV, and each event goes to the scoring entries
// with its particle code, point, region and caller code, and to the energy balance of the run.
#include <cmath>

#include "emshower/shower_services.hpp"
#include "numerics/flabrt.hpp"
#include "records/eleinp.hpp"
#include "records/flgsco.hpp"
#include "records/genstk.hpp"
#include "records/iounit.hpp"
#include "records/mgddcm.hpp"
#include "records/mulbou.hpp"
#include "records/rdcycm.hpp"
#include "records/resnuc.hpp"
#include "records/sumcou.hpp"
#include "records/trackr.hpp"
#include "records/wydrgn.hpp"
#include "records/wydstk.hpp"
#include "records/wydswt.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "scoring/scoring_dispatch.hpp"
#include "user/mgdraw.hpp"
#include "user/transport_hooks.hpp"

namespace voran {
namespace {

constexpr int kEmEnergy = 211;      // generalised particle "EM-ENRGY"
constexpr int kEdShower = 2;        // energy-balance slots: electromagnetic showers,
constexpr int kEdEscape = 5;        // particles escaping the system,
constexpr int kEdTimeKill = 9;      // particles out of the time limit
constexpr double kBoundary = 5e-14; // relative shift of a point off a boundary

int ijwyd(int ich) { return ich < 0 ? 3 : (ich > 0 ? 4 : 7); }

// Moves the scoring point off the boundary along the direction before the step: forward by
// sign = +1, backward by -1.
void shift(double& xa, double& ya, double& za, double sign) {
  const Mulbou& mb = mulbou;
  xa += sign * std::fabs(xa * kBoundary) * mb.uold;
  ya += sign * std::fabs(ya * kBoundary) * mb.vold;
  za += sign * std::fabs(za * kBoundary) * mb.wold;
}

// Probability that a charged particle at a boundary into a medium of charge z stays on the old
// side, for kinetic energy ekegev (GeV) and direction cosine dotpro to the boundary normal.
double reflection_one(double ekegev, double dotpro, double z) {
  const double erfhlf = 1e-4 * std::pow(z / 13, 2.2) + 1e-4;
  const double prob1 = 0.4 * std::exp(-z / 33);
  const double xxx = ekegev / erfhlf;
  const double expm4 = std::exp(-ekegev / 0.004);
  double p = prob1 * std::exp(-20 * xxx) + (0.5 - prob1) * expm4 / (std::pow(xxx, 0.25) + 1);
  if (std::fabs(dotpro) > 2e-15) {
    // At high energy p is far below the rounding of 1 - p: log1p keeps ln(1 - p) finite, and
    // where even it gives 0 the exponent is infinite and p itself is the limit.
    const double l = std::log1p(-p);
    if (l != 0) {
      const double alpha = -std::log(2.0) / l;
      p += (0.5 - p) * std::pow(1 - std::fabs(dotpro), alpha);
    }
  } else {
    p = 0.5;
  }
  return p;
}

[[gnu::cold]] [[noreturn]] void obsolete_stop(const char* what, const char* stop) {
  for (int lu : {iounit::lunerr, iounit::lunout}) {
    rt::write(lu, "(A)", "");
    rt::write(lu, "(2A)", what, " production obsolete and no longer supported !! *** ");
    rt::write(lu, "(A)", " *** Execution terminated *** ");
  }
  rt::stop_error(stop);
}

} // namespace

double peprfl(double ekegev, double dotpro, double zoldmt, double znewmt) {
  const double pnwrfl = reflection_one(ekegev, dotpro, znewmt);
  const double pldrfl =
      std::fabs(zoldmt - znewmt) > 0.01 ? reflection_one(ekegev, dotpro, zoldmt) : pnwrfl;
  return pnwrfl * (1 - pldrfl + pldrfl * pnwrfl);
}

namespace {
// The stack entry a deposit refers to, after marking the step as a decay product's or not.
int deposit_entry(Trackr& tk) {
  tk.iprodc = rdcycm.lrddcy ? 2 : 1;
  const int npusd = wydstk.npwyd >= 1 ? wydstk.npwyd : 1;
  if (npusd > dimpar::mestck) flabrt("WYDSCO", "NPWYD OUT OF RANGE");
  return npusd;
}

// The deposit of a transport step (caller code 0), the call of every step: at the midpoint of
// the step, for a charged particle only. Out of line, so that wydsco reaches it by a jump
// without the set-up of its other events.
[[gnu::noinline]] void step_deposit() {
  const Wydstk& w = wydstk;
  const Wydtrn& tr = wydtrn;
  Trackr& tk = trackr;
  const double g = wydswt.wyd2gv;
  const int llo = tk.ltrack;
  const int npusd = deposit_entry(tk);
  const int k = tk.iprodc;
  if (w.ichwyd(npusd) == 0) return;
  if (tr.edep <= 0 && tk.tkniel <= 0) return;
  const double econtr = (w.etwyd(npusd) - wydswt.amewyd) * g;
  const double enwg = tr.edep * g * tk.wscrng;
  const double xa = 0.5 * (w.xwyd(npusd) + tk.xtrack(0));
  const double ya = 0.5 * (w.ywyd(npusd) + tk.ytrack(0));
  const double za = 0.5 * (w.zwyd(npusd) + tk.ztrack(0));
  sumcou.edpsco(kEdShower, k) += enwg;
  geoden(kEmEnergy, xa, ya, za, w.irwyd(npusd), enwg, -2, llo, econtr, 0);
}
} // namespace

void wydsco(int iarg) {
  if (iarg == 0) {
    step_deposit();
    return;
  }
  if (iarg == 7) {
    // The products of an interaction, handed to the user's stack hook: none of the event's
    // amounts or places below is needed for it.
    deposit_entry(trackr);
    mdstck(4, wydstk.npwyd - wydstk.npstrt + 1);
    return;
  }
  const Wydstk& w = wydstk;
  const Wydtrn& tr = wydtrn;
  Trackr& tk = trackr;
  const double g = wydswt.wyd2gv;

  const int llo = tk.ltrack;
  const int npusd = deposit_entry(tk);
  const int k = tk.iprodc;

  int ij = 7;
  double econtr = 0, ecotrk = 0;
  if (iarg == 4) {
    econtr = tr.edep * g;
  } else if (w.ichwyd(npusd) != 0) {
    ij = ijwyd(w.ichwyd(npusd));
    econtr = (w.etwyd(npusd) - wydswt.amewyd) * g;
    ecotrk = econtr + 0.5 * tr.edep * g;
  } else {
    if (iarg == 0) return;
    econtr = ecotrk = w.etwyd(npusd) * g;
  }
  int kreg = w.irwyd(npusd);
  double xa = w.xwyd(npusd), ya = w.ywyd(npusd), za = w.zwyd(npusd);
  const double enwg = tr.edep * g * tk.wscrng;

  switch (iarg) {
  case -1:
    sumcou.wekill(ij, k) += tk.wscrng;
    sumcou.edpsco(kEdTimeKill, k) += enwg;
    if (mgddcm.ledraw) endraw(24, kreg, enwg, xa, ya, za);
    break;
  case 0:
    if (tr.edep <= 0 && tk.tkniel <= 0) return;
    xa = 0.5 * (xa + tk.xtrack(0));
    ya = 0.5 * (ya + tk.ytrack(0));
    za = 0.5 * (za + tk.ztrack(0));
    sumcou.edpsco(kEdShower, k) += enwg;
    geoden(kEmEnergy, xa, ya, za, kreg, enwg, -2, llo, econtr, 0);
    break;
  case 1:
  case 2:
    if (tr.edep <= 0) {
      if (tr.edep < -5e-16)
        rt::write_l(iounit::lunerr, " Negative EDEP!!! EDEP =", tr.edep,
                    " ICHWYD=", w.ichwyd(npusd));
      return;
    }
    sumcou.edpsco(kEdShower, k) += enwg;
    if (kreg != tr.irold && !tr.lemagn) {
      shift(xa, ya, za, 1); // the deposit lies on a boundary entered in this step
    } else if (tr.lrflbx && !tr.lemagn) {
      shift(xa, ya, za, -1); // reflected back into the old region
    }
    geoden(kEmEnergy, xa, ya, za, kreg, enwg, -3, llo, econtr, 0);
    if (mgddcm.ledraw) endraw(iarg + 20, kreg, enwg, xa, ya, za);
    break;
  case 3: {
    const int newreg = tr.irnew;
    sumcou.edpsco(kEdEscape, k) += enwg;
    geoden(kEmEnergy, xa, ya, za, newreg, enwg, -5, llo, econtr, 1);
    if (flgsco.lntchr && std::fabs(tk.wcinou) >= 1e-30)
      geochr(ij, xa, ya, za, newreg, tk.wcinou, -5, llo, econtr, 1);
    if (mgddcm.ledraw) endraw(23, newreg, enwg, xa, ya, za);
    break;
  }
  case 4:
    tk.j0trck = tk.jtrack;
    tk.jtrack = kEmEnergy;
    sumcou.edpsco(kEdShower, k) += enwg;
    geoden(kEmEnergy, xa, ya, za, kreg, enwg, -2, llo, econtr, 0);
    if (mgddcm.ledraw) endraw(20, kreg, enwg, xa, ya, za);
    tk.jtrack = tk.j0trck;
    tk.j0trck = 0;
    break;
  case 5: {
    const int mreg = tr.irold, newreg = tr.irnew;
    if (flgsco.ltrflx) geotrk(ij, xa, ya, za, mreg, tk.wscrng * wydaux.tustep, -1, llo, ecotrk);
    if (mgddcm.lddraw) mgdraw(2, mreg);
    if (wydswt.lwydph && ij == 7)
      obsolete_stop(" *** Old style photohadron", " WYDSCO: STOP LWYDPH");
    if (wydswt.lwydeh && ij != 7)
      obsolete_stop(" *** Old style electrohadron", " WYDSCO: STOP LWYDEH");
    if (mreg != newreg) {
      if (mgddcm.lddraw || mgddcm.ledraw) bxdraw(29, mreg, newreg, xa, ya, za);
      if (flgsco.lbnflx && flgsco.lbxflx)
        geobdx(ij, xa, ya, za, w.uwyd(npusd), w.vwyd(npusd), w.wwyd(npusd), mreg, newreg, tk.wscrng,
               -4, llo, econtr);
    }
    break;
  }
  case 6: {
    int nt = tk.ntrack;
    if (nt <= 0) {
      nt = 1;
    } else {
      xa = 0.5 * (xa + tk.xtrack(0));
      ya = 0.5 * (ya + tk.ytrack(0));
      za = 0.5 * (za + tk.ztrack(0));
    }
    for (int i = 1; i <= 3; ++i)
      geomom(230 + i, xa, ya, za, kreg, tk.dptrck(i, nt) * tk.wscrng, -2, llo, econtr, 0);
    break;
  }
  case 8:
    if (flgsco.lntchr && std::fabs(tk.wcinou) >= 1e-30)
      geochr(ij, xa, ya, za, kreg, tk.wcinou, -2, llo, econtr, 0);
    break;
  case 9:
  case 10: {
    if (std::fabs(tk.wcinou) < 1e-30) return;
    double prorfl = 0;
    if (!tr.lemagn) {
      const int mold = wydrgn.medwyd(tr.irold, k);
      if (mold != 0) {
        const int mnew = wydrgn.medwyd(kreg, k);
        if (mnew < 1) flabrt("WYDSCO", "CHARGE AT A BOUNDARY INTO A REGION WITHOUT SHOWER MEDIUM");
        const double znwrfl = std::sqrt(wydcmp.zsqwyd(mnew));
        const double zldrfl = std::sqrt(wydcmp.zsqwyd(mold));
        const Mulbou& mb = mulbou;
        const double dotpro =
            w.uwyd(npusd) * mb.unorml + w.vwyd(npusd) * mb.vnorml + w.wwyd(npusd) * mb.wnorml;
        prorfl = peprfl(econtr, dotpro, zldrfl, znwrfl);
      }
    }
    if (flgsco.lntchr) {
      if (!tr.lemagn) {
        if (prorfl > tr.rndrfl) {
          kreg = tr.irold;
          shift(xa, ya, za, -1);
        } else {
          shift(xa, ya, za, 1);
        }
      }
      geochr(ij, xa, ya, za, kreg, tk.wcinou, -3, llo, econtr, 0);
    }
    break;
  }
  default: break;
  }
}

void wydusr(int icode) {
  if (!mgddcm.ludraw || icode == 227) return;
  const Wydstk& w = wydstk;
  Genstk& gs = genstk;
  const int top = w.npwyd;
  if (top < 1 || top > dimpar::mestck) flabrt("WYDUSR", "NPWYD OUT OF RANGE");
  const int mreg = w.irwyd(top);
  const double xsco = w.xwyd(top), ysco = w.ywyd(top), zsco = w.zwyd(top);
  gs.np0 = 0;
  gs.np = 0;
  if (top >= w.npstrt) {
    // Bremsstrahlung lists the charged particle first, Bhabha scattering the positron and
    // Compton scattering the photon.
    const int ich = w.ichwyd(top);
    const bool reverse =
        top != w.npstrt &&
        ((icode == 212 && ich != -1) || (icode == 208 && ich != 0) || (icode == 219 && ich == 0));
    const int first = reverse ? top : w.npstrt;
    const int step = reverse ? -1 : 1;
    const int n = top - w.npstrt + 1;
    if (n > dimpar::mxp) flabrt("WYDUSR", "TOO MANY PRODUCTS FOR GENSTK");
    for (int i = 0; i < n; ++i) {
      const int e = first + step * i;
      const int np = ++gs.np;
      gs.kpart(np) = ijwyd(w.ichwyd(e));
      const double et = w.etwyd(e) * wydswt.wyd2gv;
      if (w.ichwyd(e) != 0) {
        const double t = et - 0.00051099906;
        gs.tki(np) = t;
        gs.plr(np) = std::sqrt((t + 0.00102199812) * t);
      } else {
        gs.tki(np) = et;
        gs.plr(np) = et;
      }
      gs.cxr(np) = w.uwyd(e);
      gs.cyr(np) = w.vwyd(e);
      gs.czr(np) = w.wwyd(e);
      gs.cxrpol(np) = w.upol(e);
      gs.cyrpol(np) = w.vpol(e);
      gs.czrpol(np) = w.wpol(e);
      gs.wei(np) = w.wtwyd(e);
    }
  }
  usdraw(icode, mreg, xsco, ysco, zsco);
  gs.np = 0;
}

// Scoring after a shower interaction: its products (when there are any) with the interaction's
// net charge, then the momentum it left to the medium, converted to GeV, for the momentum-balance
// and net-charge scoring.
void score_products() {
  const Wydstk& w = wydstk;
  trackr.wcinou = resnuc.ichbln * trackr.wscrng;
  if (w.npwyd >= w.npstrt) wydsco(7);
  resnuc.pxres *= wydswt.wyd2gv;
  resnuc.pyres *= wydswt.wyd2gv;
  resnuc.pzres *= wydswt.wyd2gv;
  trackr.dptrck(1, 1) = resnuc.pxres;
  trackr.dptrck(2, 1) = resnuc.pyres;
  trackr.dptrck(3, 1) = resnuc.pzres;
  trackr.mtrack = trackr.ntrack = 0;
  if (flgsco.lumomb) wydsco(6);
  if (flgsco.lntchr) wydsco(8);
}

} // namespace voran
