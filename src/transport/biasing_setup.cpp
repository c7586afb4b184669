#include "transport/biasing_setup.hpp"

#include <string>
#include <string_view>

#include "records/blnkcm.hpp"
#include "records/blnsav.hpp"
#include "records/blntmp.hpp"
#include "records/iounit.hpp"
#include "records/lowneu.hpp"
#include "records/qvzmat.hpp"
#include "records/rrcoun.hpp"
#include "records/thrscm.hpp"
#include "records/wwindw.hpp"
#include "records/wydswt.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

using iounit::lunout;

constexpr double kTiny = 5e-16;

// Listing lines of the areas: first and last 4-byte word.
constexpr std::string_view kNaFactors =
    "( /,' **** Non analog absorption factors start     at',' location ',I8,' and end at ',I8,"
    "' (I*4 addr.)',' ****' )";
constexpr std::string_view kDwFactors =
    "( /,' **** Biased downscattering factors start     at',' location ',I8,' and end at ',I8,"
    "' (I*4 addr.)',' ****' )";
constexpr std::string_view kNaGroups =
    "( /,' **** Non analog absorption group limits',' start at location',I8,' and end at ',I8,"
    "' (I*4 addr.) ****' )";
constexpr std::string_view kDwGroups =
    "( /,' **** Biased downscattering group limits',' start at location',I8,' and end at ',I8,"
    "' (I*4 addr.) ****' )";
constexpr std::string_view kCutGroups =
    "( /,' **** Cut-off group limits start        at loca','tion ',I8,' and end at ',I8,"
    "' (I*4 addr.)',' ****' )";
constexpr std::string_view kHadImp =
    "( /,' **** Voran  particle importances start at loca','tion ',I8,' and end at ',I8,"
    "' (I*4 addr.)',' ****' )";
constexpr std::string_view kEmImp =
    "( /,' **** EM     particle importances start at loca','tion ',I8,' and end at ',I8,"
    "' (I*4 addr.)',' ****' )";
constexpr std::string_view kLowImp =
    "( /,' **** Low en. neutron importances start at loca','tion ',I8,' and end at ',I8,"
    "' (I*4 addr.)',' ****' )";
constexpr std::string_view kRoulette =
    "( /,' **** Russian Roulette    factors start at loca','tion ',I8,' and end at ',I8,"
    "' (I*4 addr.)',' ****' )";
constexpr std::string_view kWwLower =
    "( /,' **** Lower Weight Window  limits start at loca','tion ',I8,' and end at ',I8,"
    "' (I*4 addr.)',' ****' )";
constexpr std::string_view kWwUpper =
    "( /,' **** Upper Weight Window  limits start at loca','tion ',I8,' and end at ',I8,"
    "' (I*4 addr.)',' ****' )";
constexpr std::string_view kWwFactors =
    "( /,' **** Multipl. factors for W.W.   start at loca','tion ',I8,' and end at ',I8,"
    "' (I*4 addr.)',' ****' )";
constexpr std::string_view kWwProfiles =
    "( /,' **** W.W. Weight profile indeces start at loca','tion ',I8,' and end at ',I8,"
    "' (I*4 addr.)',' ****' )";

[[noreturn]] void stop_regions() {
  rt::write(lunout,
            "( /,' **** Voran stopped in Blnset: insufficient ','allocated regions !!! ****',/,"
            "' ***** Increase the ','Nxxrgn variable in the Blntmp include module ****' )");
  rt::stop_error("BLNSET");
}

[[noreturn]] void stop_pool() {
  rt::write(lunout,
            "( /,' **** Voran stopped in Blnset: insufficient blank ','common dimension !!! "
            "****',/,' ***** Increase the ','Nblnmx parameter in the Blnkcm include module "
            "****' )");
  rt::stop_error("BLNSET");
}

// The final areas must end inside the pool.
void check_cells() {
  if (addrcm.kblnkl < addrcm.mblnmx) return;
  rt::write(lunout,
            "( /,' **** Voran stopped in Blnset: insufficient blank ','common dimension, ',I8,"
            "' cells missing ****',/,' ***** Increase the ','Nblnmx parameter in the Blnkcm "
            "include module ****' )",
            addrcm.kblnkl - addrcm.mblnmx);
  rt::stop_error("BLNSET");
}

// The final areas must stay below the temporary areas that are still to be read.
void check_below(long lowest_temporary) {
  if (addrcm.kblnkl + 1 >= lowest_temporary) stop_pool();
  check_cells();
}

void check_below_temporaries() {
  if (addrcm.kblnkl >= addrcm.ktmbgn - 2) stop_pool();
}

long even_up(long b) { return b % 2 != 0 ? b + 1 : b; }

// Places an area of n integers (words) or n doubles (2n words) at base b: its last word
// becomes kblnkl; writes its listing line.
void place(long b, long words, long& bgn, long& lst, std::string_view line) {
  bgn = b;
  lst = b + words;
  addrcm.kblnkl = lst;
  rt::write(lunout, line, bgn + 1, lst);
}

// Low-energy neutrons: non-analogue absorption, biased downscattering and cut-off groups.
void low_energy_areas(int nregs) {
  place(even_up(addrcm.kblnkl + 2), 2L * nregs, addrcm.knabgn, addrcm.knalst, kNaFactors);
  lowneu.inabgn = static_cast<int>(addrcm.knabgn / 2);
  place(even_up(addrcm.kblnkl + 2), 2L * nregs, addrcm.kdwbgn, addrcm.kdwlst, kDwFactors);
  lowneu.idwbgn = static_cast<int>(addrcm.kdwbgn / 2);
  place(addrcm.kblnkl, nregs, addrcm.kglbgn, addrcm.kgllst, kNaGroups);
  place(addrcm.kblnkl, nregs, addrcm.kgdbgn, addrcm.kgdlst, kDwGroups);
  place(addrcm.kblnkl, nregs, addrcm.kgcbgn, addrcm.kgclst, kCutGroups);
  check_cells();
  check_below_temporaries();

  const int group_limit = lowneu.nmgp + lowneu.ngnaof;
  const int no_cutoff = lowneu.nmgp + 1;
  for (int ir = 1; ir <= nregs; ++ir) {
    double factor = lowneu.fnadef;
    int limit = group_limit, cutoff = no_cutoff;
    if (lowneu.lbiasn && blntmp.kgcbtm > 0) {
      const double f = blnkcm.dget(blnsav.kna0 + ir);
      if (f >= kTiny) factor = f;
      const int gl = blnkcm.iget(blntmp.kglbtm + ir);
      if (gl >= 1) limit = gl;
      const int gc = blnkcm.iget(blntmp.kgcbtm + ir);
      if (gc >= 1) cutoff = gc;
    }
    blnkcm.dset(lowneu.inabgn + ir, factor);
    blnkcm.iset(addrcm.kglbgn + ir, limit);
    blnkcm.iset(addrcm.kgcbgn + ir, cutoff);
  }
  for (int ir = 1; ir <= nregs; ++ir) {
    double factor = 1.5;
    int group = 0;
    if (lowneu.ldownn && blntmp.kgdwtm > 0) {
      const double f = blnkcm.dget(blnsav.kdw0 + ir);
      if (f >= kTiny) factor = f;
      const int g = blnkcm.iget(blntmp.kgdwtm + ir);
      if (g >= 0 && g <= lowneu.nmgp) group = g;
    }
    blnkcm.dset(lowneu.idwbgn + ir, factor);
    blnkcm.iset(addrcm.kgdbgn + ir, group);
  }
}

// Importances of one family (integers, importance x 10000), followed by six blocks of
// counters when they are kept.
void importance_area(int nregs, long& bgn, long& lst, int& counters, int temporary,
                     std::string_view line) {
  bgn = addrcm.kblnkl + 1;
  lst = bgn + nregs;
  if (rrcoun.limpco) {
    counters = static_cast<int>((lst + 1) / 2);
    lst = 2L * (counters + 6L * nregs);
  }
  addrcm.kblnkl = lst;
  rt::write(lunout, line, bgn + 1, lst);
  check_below(temporary);
  if (rrcoun.limpco)
    for (long d = counters + 1; d <= counters + 6L * nregs; ++d) blnkcm.dset(d, 0.0);
  for (int ir = 1; ir <= nregs; ++ir) {
    const int imp = blnkcm.iget(temporary + ir);
    blnkcm.iset(bgn + ir, imp >= 1 ? imp : 10000);
  }
}

void roulette_area(int nregs) {
  place(even_up(addrcm.kblnkl + 1), 2L * nregs, addrcm.krrbgn, addrcm.krrlst, kRoulette);
  rrcoun.irrbgn = static_cast<int>(addrcm.krrbgn / 2);
  check_below(blntmp.krrbtm);
  for (int ir = 1; ir <= nregs; ++ir) {
    const double f = blnkcm.dget(blnsav.krr0 + ir);
    blnkcm.dset(rrcoun.irrbgn + ir, f > kTiny ? f : rrcoun.reduct);
  }
}

// The lower window limits, the one window area that always exists.
void lower_window_area(int nregs) {
  place(even_up(addrcm.kblnkl + 1), 2L * nregs, addrcm.kwlbgn, addrcm.kwllst, kWwLower);
  wwindw.iwlbgn = static_cast<int>(addrcm.kwlbgn / 2);
}

void weight_window_areas(int nregs) {
  lower_window_area(nregs);
  addrcm.kwhbgn = addrcm.kwllst;
  addrcm.kwhlst = addrcm.kwhbgn + 2L * nregs;
  wwindw.iwhbgn = static_cast<int>(addrcm.kwhbgn / 2);
  addrcm.kwmbgn = addrcm.kwhlst;
  addrcm.kwmlst = addrcm.kwmbgn + 2L * nregs;
  wwindw.iwmbgn = static_cast<int>(addrcm.kwmbgn / 2);
  addrcm.kwsbgn = addrcm.kwmlst;
  addrcm.kwslst = addrcm.kwsbgn + nregs;
  addrcm.kblnkl = addrcm.kwslst;
  rt::write(lunout, kWwUpper, addrcm.kwhbgn + 1, addrcm.kwhlst);
  rt::write(lunout, kWwFactors, addrcm.kwmbgn + 1, addrcm.kwmlst);
  if (thrscm.llownt) rt::write(lunout, kWwProfiles, addrcm.kwsbgn + 1, addrcm.kwslst);
  check_below(blntmp.kwshtm);

  bool any = false;
  for (int ir = 1; ir <= nregs; ++ir) {
    const double lower = blnkcm.dget(blntmp.kwlotm / 2 + ir);
    const double upper = blnkcm.dget(blntmp.kwhitm / 2 + ir);
    blnkcm.dset(wwindw.iwlbgn + ir, lower);
    blnkcm.dset(wwindw.iwhbgn + ir, upper);
    blnkcm.dset(wwindw.iwmbgn + ir, blnkcm.dget(blntmp.kwmutm / 2 + ir));
    blnkcm.iset(addrcm.kwsbgn + ir, blnkcm.iget(blntmp.kwshtm + ir));
    if (lower > 0 || upper < 1e30) any = true;
  }
  wwindw.lwwndw = any;
  if (any) return;
  // No region has a window: only the lower limits stay, all -1; the other three areas are
  // given back.
  const long released_last = addrcm.kwslst;
  addrcm.kwhbgn = addrcm.kwhlst = addrcm.kwmbgn = addrcm.kwmlst = 0;
  addrcm.kwsbgn = addrcm.kwslst = 0;
  wwindw.iwhbgn = wwindw.iwmbgn = 0;
  for (int ir = 1; ir <= nregs; ++ir) blnkcm.dset(wwindw.iwlbgn + ir, -1.0);
  blnkcm.zero_words(addrcm.kwllst + 1, released_last);
  addrcm.kblnkl = addrcm.kwllst;
}

// The line after the warning on importances of the shower family without the shower
// transport: what the importances are, and the setting that left the shower off.
void em_importances_ignored() {
  const rt::FixedString<8>& cause = wydswt.wydoff;
  std::string why = "the electromagnetic shower transport is off";
  if (cause == "WYD-OFF")
    why += " (WYD card with WYD-OFF)";
  else if (!(cause == ""))
    why += " (DEFAULTS " + std::string(cause.trimmed()) + ")";
  rt::write(lunout,
            "(' **** the BIASING importances of electrons, positrons and photons are',"
            "' ignored: ',A,' ****')",
            why);
}

} // namespace

void blnset() {
  const int nregs = qvzmat.nregs;
  if (nregs > blntmp.nxxrgn) stop_regions();
  if (addrcm.ktmbgn < 1 || addrcm.kblnkl >= addrcm.ktmbgn - 2) stop_pool();
  // No electromagnetic biasing without the shower code, no low-energy-neutron biasing without
  // their transport.
  wydswt.limpre = wydswt.limpre && wydswt.lwydon;
  wydswt.lexpte = wydswt.lexpte && wydswt.lwydon;
  lowneu.limprn = lowneu.limprn && thrscm.llownt;
  lowneu.llowet = lowneu.llowet && thrscm.llownt;

  if (thrscm.llownt) low_energy_areas(nregs);

  for (int k = 1; k <= blnsav.ntmpls; ++k) {
    switch (blnsav.itmpls(k)) {
    case Blnsav::kHadronImportance:
      importance_area(nregs, addrcm.kihbgn, addrcm.kihlst, rrcoun.ichbgn, blntmp.kihbtm, kHadImp);
      break;
    case Blnsav::kEmImportance:
      if (!wydswt.lwydon) {
        rt::write(lunout, "( /,' **** Warning: WYD neutron importances',' input, but no WYD "
                          "option ****' )");
        em_importances_ignored();
        break;
      }
      importance_area(nregs, addrcm.kiebgn, addrcm.kielst, rrcoun.icebgn, blntmp.kiebtm, kEmImp);
      break;
    case Blnsav::kLowNeutronImportance:
      if (!thrscm.llownt) {
        rt::write(lunout, "( /,' **** Warning: low energy neutron importances',' input, but "
                          "no low energy neutron option ****' )");
        break;
      }
      importance_area(nregs, addrcm.kinbgn, addrcm.kinlst, rrcoun.icnbgn, blntmp.kinbtm, kLowImp);
      break;
    case Blnsav::kRoulette: roulette_area(nregs); break;
    case Blnsav::kWeightWindow: weight_window_areas(nregs); break;
    default: break;
    }
  }

  if (!blnsav.lwwtmp) {
    wwindw.lwwndw = false;
    lower_window_area(nregs);
    check_cells();
    for (int ir = 1; ir <= nregs; ++ir) blnkcm.dset(wwindw.iwlbgn + ir, -1.0);
    wwindw.iwhbgn = wwindw.iwmbgn = 0;
  }
}

} // namespace voran
