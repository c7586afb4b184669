#include "transport/biasing_cards.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "numerics/flabrt.hpp"
#include "records/blnkcm.hpp"
#include "records/blnsav.hpp"
#include "records/blntmp.hpp"
#include "records/iounit.hpp"
#include "records/lowneu.hpp"
#include "records/rrcoun.hpp"
#include "records/wwindw.hpp"
#include "records/wydswt.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

using iounit::lunout;

// Card values whose magnitude is below this count as zero.
constexpr double kTiny = 5e-16;
bool positive(double x) { return x > kTiny; }
bool negative(double x) { return x < -kTiny; }

// The card word without its trailing blanks.
std::string_view word_of(std::string_view sdum) {
  while (!sdum.empty() && (sdum.back() == ' ' || sdum.back() == '\0')) sdum.remove_suffix(1);
  return sdum;
}

[[noreturn]] void stop_pool() {
  rt::write(lunout,
            "( /,' **** Voran stopped in Blnini: insufficient blank ','common dimension !!! "
            "****',/,' ***** Increase the ','Nblnmx parameter in the Blnkcm include module "
            "****' )");
  rt::stop_error("BLNINI");
}

// The temporary areas grow downwards from ktmbgn; the bottom areas must stay below them.
void check_room() {
  if (addrcm.ktmbgn < 1 || addrcm.ktmbgn - 1 <= addrcm.kblnkl) stop_pool();
}

// A new temporary area of nxxrgn integers: its base word (values at base + ir).
int new_int_area() {
  addrcm.ktmbgn -= blntmp.nxxrgn;
  check_room();
  return static_cast<int>(addrcm.ktmbgn);
}

// A new temporary area of nxxrgn doubles: its base word, even, so that its double base is
// base / 2 and the value of region ir is double base / 2 + ir.
int new_double_area() {
  long k = addrcm.ktmbgn - 2L * blntmp.nxxrgn;
  if (k % 2 != 0) --k;
  addrcm.ktmbgn = k;
  check_room();
  return static_cast<int>(k);
}

void append_kind(int kind) {
  if (blnsav.ntmpls >= Blnsav::mxtmpl)
    flabrt("BLNINI", "TABLE OF TEMPORARY BIASING AREAS (ITMPLS) FULL");
  blnsav.itmpls(++blnsav.ntmpls) = kind;
}

// Particle codes ip0..ip1 in steps ipd from three card fields.
struct ParticleRange {
  int ip0, ip1, ipd;
  template <typename F>
  void each(F&& f) const {
    // Codes outside the particle tables are passed over.
    for (long ip = ip0; ipd > 0 ? ip <= ip1 : ip >= ip1; ip += ipd)
      if (ip >= -6 && ip <= 64) f(static_cast<int>(ip));
  }
};
ParticleRange particle_range(double first, double second, double third) {
  ParticleRange r{rt::nint(first), rt::nint(second), rt::nint(third)};
  if (r.ip0 == 0) {
    r.ip0 = 1;
  } else {
    if (r.ip1 == 0) r.ip1 = r.ip0;
    if (r.ip0 < -6) r.ip0 = -6;
  }
  r.ip1 = r.ip1 == 0 ? 64 : std::min(r.ip1, 64);
  if (r.ipd == 0) r.ipd = 1;
  return r;
}

// Regions ir0..ir1 in steps ird from WHAT(4..6); a region beyond nxxrgn stops the run.
struct RegionRange {
  int ir0, ir1, ird;
  template <typename F>
  void each(F&& f) const {
    for (long ir = ir0; ird > 0 ? ir <= ir1 : ir >= ir1; ir += ird) f(static_cast<int>(ir));
  }
};
RegionRange region_range(const double* what) {
  RegionRange r{rt::nint(what[3]), rt::nint(what[4]), rt::nint(what[5])};
  if (r.ir0 < 1) r.ir0 = 2;
  if (r.ir1 < 1) r.ir1 = r.ir0;
  if (r.ird == 0) r.ird = 1;
  const long largest = std::max({long{r.ir0}, long{r.ir1}, std::labs(long{r.ird})});
  if (largest > blntmp.nxxrgn) {
    rt::write(lunout,
              "( /,' **** Voran stopped in Blnini: meaningless region ','number ',3I10,' ****' )",
              r.ir0, r.ir1, r.ird);
    rt::stop_error("BLNINI");
  }
  return r;
}

void selector_out_of_range(int iarg) {
  rt::write(lunout, "( /,' **** Blnini: IARG out of range !!!',I8,' ****' )", iarg);
}

// The region-wise exponential transform has no parameter store: the card is ignored, and the
// user is told so, with the card and its regions, on the listing and on standard output.
void region_transform_ignored(const RegionRange& r) {
  std::string regions = r.ir0 == r.ir1
                            ? "region " + std::to_string(r.ir0)
                            : "regions " + std::to_string(r.ir0) + " to " + std::to_string(r.ir1) +
                                  " in steps of " + std::to_string(r.ird);
  for (int unit : {lunout, iounit::lunstd})
    rt::write(unit,
              "( /,' **** EXPTRANS for ',A,': the region-wise exponential transform',"
              "' is not available ****',/,' **** the card is ignored and the run goes on',"
              "' without it ****' )",
              regions);
}

// Region density-scaling factors, two doubles per region, both 1.
void prepare() {
  long b = addrcm.kblnkl;
  if (b % 2 != 0) ++b;
  addrcm.krfbgn = b;
  addrcm.krflst = b + 4L * blntmp.nxxrgn;
  if (addrcm.krflst > dimpar::nblnmx) stop_pool();
  rt::write(lunout,
            "( /,' **** Density scaling factors start at',' location ',I8,' and end at ',I8,' "
            "(I*4 addr.)',' ****' )",
            addrcm.krfbgn + 1, addrcm.krflst);
  addrcm.kblnkl = addrcm.krflst;
  const long base = b / 2;
  for (long d = base + 1; d <= base + 2L * blntmp.nxxrgn; ++d) blnkcm.dset(d, 1.0);
}

// BIASING with a negative WHAT(1): importance modifiers per particle.
void particle_importance_modifiers(const double* what, std::string_view sdum) {
  particle_range(what[2], what[3], what[4]).each([&](int ip) {
    rrcoun.extimp(ip) = negative(what[1]) ? 1.0 : what[1];
  });
  const std::string_view w = word_of(sdum);
  if (w == "PRIMARY") rrcoun.limppr = true;
  if (w == "NOPRIMAR") rrcoun.limppr = false;
}

// One particle family with region importances: its flag and its temporary area.
struct Family {
  bool& flag;
  int& area;
  int kind;
};

// BIASING with WHAT(1) = 0..3: region importances of one or all families, and for hadrons the
// Russian-roulette factor of the secondaries produced in the region.
void region_importances(int iarg, const double* what, std::string_view sdum) {
  const std::string_view w = word_of(sdum);
  if (w == "PRINT") rrcoun.limpco = true;
  if (w == "NOPRINT") rrcoun.limpco = false;
  if (w == "USER") rrcoun.limpru = true;
  if (w == "NOUSER") rrcoun.limpru = false;
  if (w == "RRPRONLY") rrcoun.lrrprm = true;
  const RegionRange regions = region_range(what);

  bool imp_given;
  if (std::isnan(what[2]) || what[2] > 1e5) {
    blnsav.imp = 1000000000;
    imp_given = true;
  } else {
    // Held at -1e5 before scaling: below it the product would overflow, and any value not
    // above 0 only means that no importance is given.
    blnsav.imp = rt::nint(1e4 * std::max(what[2], -1e5));
    imp_given = blnsav.imp > 0;
  }
  blnsav.rrpar = what[1];
  const bool rr_given = positive(blnsav.rrpar);

  Family all[] = {{rrcoun.limprh, blntmp.kihbtm, Blnsav::kHadronImportance},
                  {wydswt.limpre, blntmp.kiebtm, Blnsav::kEmImportance},
                  {lowneu.limprn, blntmp.kinbtm, Blnsav::kLowNeutronImportance}};
  const int first = iarg == 0 ? 0 : iarg - 1;
  const int last = iarg == 0 ? 2 : iarg - 1;
  if (imp_given) {
    for (int f = first; f <= last; ++f) {
      if (all[f].flag) continue;
      all[f].area = new_int_area();
      all[f].flag = true;
      append_kind(all[f].kind);
    }
    if (iarg == 0) rrcoun.limprt = true;
  }
  const bool carries_rr = iarg <= 1;
  if (carries_rr && rr_given && blntmp.krrbtm < 1) {
    blntmp.krrbtm = new_double_area();
    blnsav.krr0 = blntmp.krrbtm / 2;
    rrcoun.lrroul = true;
    append_kind(Blnsav::kRoulette);
    for (long ir = 1; ir <= blntmp.nxxrgn; ++ir) blnkcm.dset(blnsav.krr0 + ir, 0.0);
  }
  check_room();
  regions.each([&](int ir) {
    for (int f = first; f <= last; ++f)
      if (all[f].flag && all[f].area > 0) blnkcm.iset(all[f].area + ir, blnsav.imp);
    if (carries_rr && rrcoun.lrroul && blntmp.krrbtm > 0)
      blnkcm.dset(blnsav.krr0 + ir, blnsav.rrpar);
  });
}

// LOW-BIAS: cut-off group, non-analogue absorption group limit and survival factor of
// low-energy neutrons per region.
void low_energy_bias(const double* what) {
  const RegionRange regions = region_range(what);
  const int igc = rt::nint(what[0]);
  const int igl = rt::nint(what[1]);
  const double fna = std::isnan(what[2]) ? 1.0 : std::clamp(what[2], 0.0, 1.0);
  if ((igc > 0 || igl > 0 || fna > 0) && !lowneu.lbiasn) {
    blntmp.kgcbtm = new_int_area();
    blntmp.kglbtm = new_int_area();
    blntmp.knabtm = new_double_area();
    blnsav.kna0 = blntmp.knabtm / 2;
    lowneu.lbiasn = true;
    for (long ir = 1; ir <= blntmp.nxxrgn; ++ir) blnkcm.dset(blnsav.kna0 + ir, 0.0);
  }
  if (!lowneu.lbiasn || blntmp.kgcbtm < 1) return;
  check_room();
  regions.each([&](int ir) {
    blnkcm.iset(blntmp.kgcbtm + ir, igc);
    blnkcm.iset(blntmp.kglbtm + ir, igl);
    blnkcm.dset(blnsav.kna0 + ir, fna);
  });
}

// LOW-DOWN: biased downscattering of low-energy neutrons per region.
void low_energy_downscattering(const double* what) {
  const RegionRange regions = region_range(what);
  const int igd = rt::nint(what[0]);
  const double fdw = std::isnan(what[1]) ? 3.0 : std::clamp(what[1], 0.0, 3.0);
  if ((igd > 0 || fdw > 0) && !lowneu.ldownn) {
    blntmp.kgdwtm = new_int_area();
    blntmp.kbdwtm = new_double_area();
    blnsav.kdw0 = blntmp.kbdwtm / 2;
    lowneu.ldownn = true;
    for (long ir = 1; ir <= blntmp.nxxrgn; ++ir) blnkcm.dset(blnsav.kdw0 + ir, 0.0);
  }
  if (!lowneu.ldownn || blntmp.kgdwtm < 1) return;
  check_room();
  regions.each([&](int ir) {
    blnkcm.iset(blntmp.kgdwtm + ir, igd);
    blnkcm.dset(blnsav.kdw0 + ir, fdw);
  });
}

// WW-FACTO: region weight windows; the word, read as a number, selects the group profile of
// low-energy neutrons.
void weight_window_factors(const double* what, std::string_view sdum) {
  blnsav.jwshpp = 0;
  if (!word_of(sdum).empty()) {
    double number = 0;
    if (rt::read_internal_list(sdum, number) == rt::kIoOk) blnsav.jwshpp = rt::nint(number);
  }
  const RegionRange regions = region_range(what);
  blnsav.jwshpp = std::min(blnsav.jwshpp, 5);
  if (what[0] == 0 && what[1] == 0 && what[2] == 0 && blnsav.jwshpp == 0) return;
  if (!blnsav.lwwtmp) {
    const long top = addrcm.ktmbgn;
    long lower = top - 2L * blntmp.nxxrgn;
    if (lower % 2 != 0) --lower;
    const long size = top - lower;
    blntmp.kwlotm = static_cast<int>(lower);
    blntmp.kwhitm = static_cast<int>(lower - size);
    blntmp.kwmutm = static_cast<int>(lower - 2 * size);
    blntmp.kwshtm = static_cast<int>(lower - 3 * size - blntmp.nxxrgn);
    addrcm.ktmbgn = blntmp.kwshtm;
    blnsav.lwwtmp = true;
    append_kind(Blnsav::kWeightWindow);
    check_room();
    for (long ir = 1; ir <= blntmp.nxxrgn; ++ir) {
      blnkcm.dset(blntmp.kwlotm / 2 + ir, -1.0);
      blnkcm.dset(blntmp.kwhitm / 2 + ir, 1e30);
      blnkcm.dset(blntmp.kwmutm / 2 + ir, 1.0);
      blnkcm.iset(blntmp.kwshtm + ir, 1);
    }
  }
  regions.each([&](int ir) {
    blnkcm.dset(blntmp.kwlotm / 2 + ir, what[0] >= 0 ? what[0] : -1.0);
    // An upper limit not above 1.7 times the lower one removes the upper limit.
    if (what[1] > std::max(kTiny, 1.7 * what[0]))
      blnkcm.dset(blntmp.kwhitm / 2 + ir, what[1]);
    else if (std::fabs(what[1]) >= kTiny)
      blnkcm.dset(blntmp.kwhitm / 2 + ir, 1e30);
    if (positive(what[2]))
      blnkcm.dset(blntmp.kwmutm / 2 + ir, what[2]);
    else if (negative(what[2]))
      blnkcm.dset(blntmp.kwmutm / 2 + ir, 1.0);
    if (blnsav.jwshpp > 0)
      blnkcm.iset(blntmp.kwshtm + ir, blnsav.jwshpp);
    else if (blnsav.jwshpp < 0)
      blnkcm.iset(blntmp.kwshtm + ir, 1);
  });
}

// EXPTRANS: exponential-transform factors per particle and, for low-energy neutrons, per group.
void exponential_transform(double* what) {
  if (negative(what[0])) {
    what[0] = what[0] < -1 ? 0.0 : std::fabs(what[0]);
    particle_range(what[1], what[2], what[3]).each([&](int ip) {
      if (ip != 40) {
        rrcoun.extext(ip) = what[0];
        return;
      }
      if (rt::nint(what[5]) < 1) what[5] = what[4];
      int ig0, ig1;
      if (rt::nint(what[4]) < 1) {
        ig0 = 1;
        what[4] = 1;
      } else {
        ig0 = std::min(rt::nint(what[4]), dimpar::mxglwn);
      }
      if (rt::nint(what[5]) < 1) {
        ig1 = dimpar::mxglwn;
        what[5] = dimpar::mxglwn;
      } else {
        ig1 = std::min(rt::nint(what[5]), dimpar::mxglwn);
      }
      for (int ig = ig0; ig <= ig1; ++ig) lowneu.extetl(ig) = what[0];
      lowneu.llowet = true;
    });
    return;
  }
  // The region-wise transform has no stored parameter: the parameter is limited and the
  // regions checked, then the card is reported and ignored.
  what[1] = std::isnan(what[1]) ? 0.98 : rt::sign(std::min(std::fabs(what[1]), 0.98), what[1]);
  const RegionRange regions = region_range(what);
  selector_out_of_range(7);
  region_transform_ignored(regions);
}

// WW-THRES: energy range of the weight window per particle; for low-energy neutrons the
// group range.
void weight_window_thresholds(const double* what, std::string_view sdum) {
  particle_range(what[3], what[4], what[5]).each([&](int ip) {
    if (ip == 40) {
      if (rt::nint(what[4]) != 40) return;
      const int w1 = rt::nint(what[0]);
      if (w1 < 0) {
        lowneu.iwwlwb = lowneu.iwwlwt = 0;
        lowneu.llowww = false;
        return;
      }
      if (w1 > 0) {
        lowneu.iwwlwb = w1;
        const int w2 = rt::nint(what[1]);
        lowneu.iwwlwt = w2 > 0 ? std::max(w1, w2) : w1;
        lowneu.llowww = true;
        if (what[2] > 0.1)
          lowneu.wwamfl = what[2];
        else if (negative(what[2]))
          lowneu.extwwl = -what[2];
      }
      if (what[2] > 0.1)
        wwindw.wwexwd(40) = what[2];
      else if (negative(what[2]))
        wwindw.extwwn(40) = -what[2];
      return;
    }
    if (negative(what[0]))
      wwindw.ethww1(ip) = 0;
    else if (positive(what[0]))
      wwindw.ethww1(ip) = what[0];
    wwindw.ethww2(ip) = what[1] >= 0 && what[1] < wwindw.ethww1(ip) ? what[1] : wwindw.ethww1(ip);
    if (what[2] > 0.1)
      wwindw.wwexwd(ip) = what[2];
    else if (negative(what[2]))
      wwindw.extwwn(ip) = -what[2];
  });
  const std::string_view w = word_of(sdum);
  if (w == "PRIMARY") wwindw.lwwprm = true;
  if (w == "NOPRIMAR") wwindw.lwwprm = false;
}

// WW-PROFI: group profiles of the windows and group importances of low-energy neutrons.
void weight_window_profiles(double* what) {
  int ig0 = rt::nint(what[2]);
  if (ig0 < 1) {
    ig0 = 1;
    what[2] = 1;
  }
  int ig1 = rt::nint(what[3]);
  if (ig1 == 0) {
    ig1 = ig0;
    what[3] = what[2];
  }
  int igd = rt::nint(what[4]);
  if (igd == 0) {
    igd = 1;
    what[4] = 1;
  }
  const int js = std::clamp(rt::nint(what[5]), 1, dimpar::mxlwwp);
  what[5] = js;
  for (long ig = ig0; igd > 0 ? ig <= ig1 : ig >= ig1; ig += igd) {
    if (ig < 1 || ig > dimpar::mxglwn)
      flabrt("BLNINI", "GROUP OUTSIDE THE WEIGHT-PROFILE TABLE WSHPLN");
    if (negative(what[0]))
      lowneu.wshpln(ig, js) = 1;
    else if (positive(what[0]))
      lowneu.wshpln(ig, js) = what[0];
    if (negative(what[1]))
      lowneu.shpimp(ig) = 1;
    else if (positive(what[1]))
      lowneu.shpimp(ig) = what[1];
  }
}

} // namespace

void blnini(int iarg, const double* what_in, std::string_view sdum) {
  // Some cards normalise their fields before use; they work on a copy.
  double what[6];
  std::copy(what_in, what_in + 6, what);
  if (iarg == kBlniniPrepare) {
    prepare();
    return;
  }
  if (iarg < 0) {
    particle_importance_modifiers(what, sdum);
    return;
  }
  switch (iarg) {
  case 0:
  case 1:
  case 2:
  case 3: region_importances(iarg, what, sdum); break;
  case 4: low_energy_bias(what); break;
  case 5: low_energy_downscattering(what); break;
  case 6: weight_window_factors(what, sdum); break;
  case 7: exponential_transform(what); break;
  case 8: weight_window_thresholds(what, sdum); break;
  case 9: weight_window_profiles(what); break;
  default: selector_out_of_range(iarg); break;
  }
}

} // namespace voran
