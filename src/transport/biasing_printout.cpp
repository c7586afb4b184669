#include "transport/biasing_printout.hpp"

#include <algorithm>
#include <cmath>

#include "records/blnkcm.hpp"
#include "records/blnsav.hpp"
#include "records/global.hpp"
#include "records/iounit.hpp"
#include "records/lowneu.hpp"
#include "records/qvzmat.hpp"
#include "records/rrcoun.hpp"
#include "records/thrscm.hpp"
#include "records/wwindw.hpp"
#include "records/wydswt.hpp"
#include "runtime/io.hpp"
#include "transport/biasing_user_hook.hpp"

namespace voran {

namespace {

using iounit::lunout;

// Which hook arguments a call ties to the region's stored values; the others are scratch.
enum Tie : unsigned {
  kTieRoulette = 1u << 0,
  kTieHadron = 1u << 1,
  kTieLowNeutron = 1u << 2,
  kTieEm = 1u << 3,
  kTieLowSettings = 1u << 4, // cut-off group, non-analogue and downscattering settings
  kTieWindow = 1u << 5,      // profile index and window values
};

bool has_hadron() { return rrcoun.limprh && addrcm.kihbgn > 0; }
bool has_em() { return wydswt.limpre && addrcm.kiebgn > 0; }
bool has_low_neutron() { return lowneu.limprn && addrcm.kinbgn > 0; }

// Offers region ir to the user hook and stores back what it leaves in the tied arguments.
void offer(int ir, unsigned ties) {
  Ubsarg& s = blnsav.scratch;
  Ubsarg v = s;
  if (ties & kTieRoulette) v.rrhadr = blnkcm.dget(rrcoun.irrbgn + ir);
  if (ties & kTieHadron) v.imphad = blnkcm.iget(addrcm.kihbgn + ir);
  if (ties & kTieLowNeutron) v.implow = blnkcm.iget(addrcm.kinbgn + ir);
  if (ties & kTieEm) v.impwyd = blnkcm.iget(addrcm.kiebgn + ir);
  if (ties & kTieLowSettings) {
    v.igcuto = blnkcm.iget(addrcm.kgcbgn + ir);
    v.ignona = blnkcm.iget(addrcm.kglbgn + ir);
    v.pnonan = blnkcm.dget(lowneu.inabgn + ir);
    v.igdwsc = blnkcm.iget(addrcm.kgdbgn + ir);
    v.fdowsc = blnkcm.dget(lowneu.idwbgn + ir);
  }
  if (ties & kTieWindow) {
    v.jwshpp = blnkcm.iget(addrcm.kwsbgn + ir);
    v.wwlow = blnkcm.dget(wwindw.iwlbgn + ir);
    v.wwhig = blnkcm.dget(wwindw.iwhbgn + ir);
    v.wwmul = blnkcm.dget(wwindw.iwmbgn + ir);
  }
  auto pick = [&](auto Ubsarg::*m, unsigned tie) -> auto& { return ties & tie ? v.*m : s.*m; };
  ubsset(ir, pick(&Ubsarg::rrhadr, kTieRoulette), pick(&Ubsarg::imphad, kTieHadron),
         pick(&Ubsarg::implow, kTieLowNeutron), pick(&Ubsarg::impwyd, kTieEm),
         pick(&Ubsarg::igcuto, kTieLowSettings), pick(&Ubsarg::ignona, kTieLowSettings),
         pick(&Ubsarg::pnonan, kTieLowSettings), pick(&Ubsarg::igdwsc, kTieLowSettings),
         pick(&Ubsarg::fdowsc, kTieLowSettings), pick(&Ubsarg::jwshpp, kTieWindow),
         pick(&Ubsarg::wwlow, kTieWindow), pick(&Ubsarg::wwhig, kTieWindow),
         pick(&Ubsarg::wwmul, kTieWindow), s.exptr, s.elecut, s.gamcut, s.lpwyd, s.elpwyd,
         s.plpwyd);
  if (ties & kTieRoulette) blnkcm.dset(rrcoun.irrbgn + ir, v.rrhadr);
  if (ties & kTieHadron) blnkcm.iset(addrcm.kihbgn + ir, v.imphad);
  if (ties & kTieLowNeutron) blnkcm.iset(addrcm.kinbgn + ir, v.implow);
  if (ties & kTieEm) blnkcm.iset(addrcm.kiebgn + ir, v.impwyd);
  if (ties & kTieLowSettings) {
    blnkcm.iset(addrcm.kgcbgn + ir, v.igcuto);
    blnkcm.iset(addrcm.kglbgn + ir, v.ignona);
    blnkcm.dset(lowneu.inabgn + ir, v.pnonan);
    blnkcm.iset(addrcm.kgdbgn + ir, v.igdwsc);
    blnkcm.dset(lowneu.idwbgn + ir, v.fdowsc);
  }
  if (ties & kTieWindow) {
    blnkcm.iset(addrcm.kwsbgn + ir, v.jwshpp);
    blnkcm.dset(wwindw.iwlbgn + ir, v.wwlow);
    blnkcm.dset(wwindw.iwhbgn + ir, v.wwhig);
    blnkcm.dset(wwindw.iwmbgn + ir, v.wwmul);
  }
}

// Offers the region once per family with importances, each call tying that family's
// importance and the shared settings.
void offer_families(int ir, unsigned shared, bool low_neutrons) {
  if (has_hadron()) offer(ir, shared | kTieHadron);
  if (has_em()) offer(ir, shared | kTieEm);
  if (low_neutrons && has_low_neutron()) offer(ir, shared | kTieLowNeutron);
}

// Importances as listed: 1 for a family without importances.
struct Importances {
  double hadron, em, low_neutron;
  bool biased() const {
    return std::fabs(hadron - 1) > 0.001 || std::fabs(em - 1) > 0.001 ||
           std::fabs(low_neutron - 1) > 0.001;
  }
};
Importances importances(int ir) {
  return {has_hadron() ? blnkcm.iget(addrcm.kihbgn + ir) * 1e-4 : 1.0,
          has_em() ? blnkcm.iget(addrcm.kiebgn + ir) * 1e-4 : 1.0,
          has_low_neutron() ? blnkcm.iget(addrcm.kinbgn + ir) * 1e-4 : 1.0};
}

void importance_table() {
  const bool low = thrscm.llownt;
  const bool rr = rrcoun.lrroul;
  const int nmgp = lowneu.nmgp;
  for (int ir = 1; ir <= qvzmat.nregs; ++ir) {
    if (low) {
      offer_families(ir, kTieLowSettings | (rr ? kTieRoulette : 0u), true);
      const Importances imp = importances(ir);
      const int cutoff = blnkcm.iget(addrcm.kgcbgn + ir);
      const int limit = blnkcm.iget(addrcm.kglbgn + ir);
      const double survival = blnkcm.dget(lowneu.inabgn + ir);
      const int down = blnkcm.iget(addrcm.kgdbgn + ir);
      const double down_factor = blnkcm.dget(lowneu.idwbgn + ir);
      bool biased = imp.biased() || limit <= nmgp || (down >= 1 && down <= nmgp);
      if (rr) {
        const double factor = blnkcm.dget(rrcoun.irrbgn + ir);
        rt::write(lunout,
                  "( /,1X,I7,2X,F10.4,1X,F10.4,1X,F10.4,5X,1P,E9.3,0P,2X,I6,4X,I6,7X,1P,E9.3,0P,"
                  "2X,I6,7X,1P,E9.3 )",
                  ir, imp.hadron, imp.em, imp.low_neutron, factor, cutoff, limit, survival, down,
                  down_factor);
        biased = biased || std::fabs(factor - 1) > 0.001;
      } else {
        rt::write(lunout,
                  "( /,1X,I7,2X,F10.4,1X,F10.4,1X,F10.4,5X,9X,2X,I6,4X,I6,7X,1P,E9.3,0P,2X,I6,7X,"
                  "1P,E9.3 )",
                  ir, imp.hadron, imp.em, imp.low_neutron, cutoff, limit, survival, down,
                  down_factor);
      }
      if (biased) global.lgbana = false;
    } else if (rr) {
      offer_families(ir, kTieRoulette, false);
      const Importances imp = importances(ir);
      const double factor = blnkcm.dget(rrcoun.irrbgn + ir);
      rt::write(lunout, "( /,1X,I7,2X,F10.4,1X,F10.4,1X,10X,5X,1P,E9.3 )", ir, imp.hadron, imp.em,
                factor);
      if (std::fabs(factor - 1) > 0.001 || std::fabs(imp.hadron - 1) > 0.001 ||
          std::fabs(imp.em - 1) > 0.001)
        global.lgbana = false;
    } else if (has_hadron() || has_em()) {
      offer_families(ir, 0u, false);
      const Importances imp = importances(ir);
      rt::write(lunout, "( /,1X,I7,2X,F10.4,1X,F10.4 )", ir, imp.hadron, imp.em);
      if (std::fabs(imp.hadron - 1) > 0.001 || std::fabs(imp.em - 1) > 0.001) global.lgbana = false;
    } else {
      return;
    }
  }
}

void window_table() {
  global.lgbana = false;
  const bool low = thrscm.llownt;
  if (low) {
    rt::write(lunout, "('1',/,'  Region       Weight Window          Threshold',' mult.  Group "
                      "prof.',/,'  number    lower limit   upper limit     factor',9X,'index')");
  } else {
    rt::write(lunout, "( '1',/,'  Region       Weight Window          Threshold',' mult.  ',/,"
                      "'  number    lower limit   upper limit     factor')");
  }
  blnsav.jwshmx = 0;
  for (int ir = 1; ir <= qvzmat.nregs; ++ir) {
    offer(ir, kTieWindow);
    const double lower = blnkcm.dget(wwindw.iwlbgn + ir);
    const double upper = blnkcm.dget(wwindw.iwhbgn + ir);
    const double factor = blnkcm.dget(wwindw.iwmbgn + ir);
    if (low) {
      const int profile = blnkcm.iget(addrcm.kwsbgn + ir);
      rt::write(lunout, "( /,1X,I7,5X,1P,E9.3,5X,E9.3,6X,E9.3,6X,0P,I4 )", ir, lower, upper, factor,
                profile);
      blnsav.jwshmx = std::max(blnsav.jwshmx, profile);
    } else {
      rt::write(lunout, "( /,1X,I7,5X,1P,E9.3,5X,E9.3,6X,E9.3 )", ir, lower, upper, factor);
    }
  }
  if (!low) return;
  rt::write(lunout, "( '1' )");
  // Only the profiles the group table holds can be listed.
  const int profiles = std::min(blnsav.jwshmx, dimpar::mxlwwp);
  const int groups = std::min(lowneu.nmgp, dimpar::mxglwn);
  for (int js = 1; js <= profiles; ++js) {
    rt::write(lunout, "( /,'   Weight Profile for Low Energy Neutrons Groups #',I3 )", js);
    for (int ig0 = 1; ig0 <= groups; ig0 += 10) {
      const int n = std::min(10, groups - ig0 + 1);
      int numbers[10];
      double values[10];
      for (int k = 0; k < n; ++k) {
        numbers[k] = ig0 + k;
        values[k] = lowneu.wshpln(ig0 + k, js);
      }
      rt::write(lunout, "( /,2X,' Group',10(2X,I6,2X))", std::span<const int>(numbers, n));
      rt::write(lunout, "(   8X,1P,10(1X,E9.3) )", std::span<const double>(values, n));
    }
  }
}

} // namespace

void blnpro() {
  const int nextra = (wwindw.lwwndw ? 1 : 0) + (rrcoun.lexptr ? 1 : 0);
  if (nextra < blnsav.ntmpls || thrscm.llownt) {
    rt::write(lunout,
              "('1',/,'  Region        Particle   importances       ','  RR factor   Cut off  "
              "N.A. abs.   N.A. abs. ',' Bias. Dow.  Bias. Dow.',/,'  number  Voran part.   EM "
              "part.  Low en. n. ','               group     group      factor   ','    group "
              "     factor',/)");
    importance_table();
  }
  if (wwindw.lwwndw) window_table();
}

} // namespace voran
