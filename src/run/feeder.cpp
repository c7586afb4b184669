// The event loop.  Each history takes its primaries from the selected source, hands them to the
// transport, calls the per-event hooks and is timed in processor seconds.  A progress line with
// the next random seeds is printed after the first history, every `ndelta` histories, at round
// history numbers once enough time has passed, and for every history near the end; the seed
// file is rewritten with each line.  The loop ends when all histories are done, when the longest
// history so far would no longer fit in the time left after the end-of-run reserve, when the
// source runs dry, or when a stop file appears.
#include "run/feeder.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <span>
#include <string_view>

#include "numerics/environment.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/beamcm.hpp"
#include "records/caslim.hpp"
#include "records/chcmpt.hpp"
#include "records/cmrnsd.hpp"
#include "records/cmtime.hpp"
#include "records/iounit.hpp"
#include "records/mgddcm.hpp"
#include "records/mulbou.hpp"
#include "records/qvzstk.hpp"
#include "records/rdpstk.hpp"
#include "records/sourcm.hpp"
#include "records/sumcou.hpp"
#include "records/usrbn.hpp"
#include "runtime/fstring.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "runtime/stop_report.hpp"
#include "scoring/estimator_results.hpp"
#include "scoring/evtdat.hpp"
#include "scoring/usevst.hpp"
#include "source/fldfsr.hpp"
#include "source/gcrspe.hpp"
#include "source/ppsour.hpp"
#include "source/soevsv.hpp"
#include "transport/kaskad.hpp"
#include "user/event_hooks.hpp"
#include "user/mgdraw.hpp"
#include "user/source.hpp"

namespace voran {

namespace {

using iounit::lunerr;
using iounit::lunout;
using iounit::lunran;

constexpr std::int32_t kBase = 1000000000; // base of the two-word counters
constexpr std::array<std::int32_t, 10> kPow10 = {1,      10,      100,      1000,      10000,
                                                 100000, 1000000, 10000000, 100000000, kBase};

// The three header lines of the progress table; the second shows the end-of-run reserve.
// clang-format off
constexpr std::string_view kHead1 = "('1NUMBER OF BEAM       NUMBER OF BEAM        APPROXIMATE', ' NUMBER    AVERAGE TIME USED     TIME LEFT (RESERVED   NUMBER',  ' OF STARS')";
constexpr std::string_view kHead2 = "(' PARTICLES HANDLED    PARTICLES LEFT        OF BEAM ',    'PARTICLES     BY A BEAM PARTICLE    ',F8.1,' SECONDS      ',     'CREATED')";
constexpr std::string_view kHead3 = "(44X,'THAT CAN STILL BE',27X,'FOR PRINTOUT)',               /,44X,'HANDLED',/)";
// clang-format on

// One more in a two-word counter (units below 1e9, thousand millions).
void incr2(std::int32_t& lo, std::int32_t& hi) {
  if (lo >= kBase - 1) {
    lo -= kBase - 1;
    ++hi;
  } else {
    ++lo;
  }
}

// One less in a two-word counter; false (counter unchanged) when it would become negative.
bool decr2(std::int32_t& lo, std::int32_t& hi) {
  if (lo < 1) {
    if (hi < 1) return false;
    lo += kBase - 1;
    --hi;
  } else {
    --lo;
  }
  return true;
}

// 10^k for k = the integer part of log10(x), the factor guarding against a logarithm that
// rounds just below an exact power of ten; k is kept within 0..9.
int decade(double x) {
  const int k = static_cast<int>(std::log10(x * 1.000000000001));
  return kPow10[std::clamp(k, 0, 9)];
}

// Looks for the run's own stop file (the run's name up to its first blank, with ".stop") and
// then for the common "rvoran.stop".  filnam names the file to delete: blank for the common one,
// which stays in place for every run that looks for it.
void look_for_stop_file(std::string& filnam, bool& lexist) {
  std::string_view run = chcmpt.inpfil.view();
  if (const auto blank = run.find(' '); blank != std::string_view::npos) run = run.substr(0, blank);
  filnam.assign(run);
  filnam.append(".stop");
  lexist = rt::file_exists(filnam);
  if (!lexist) {
    lexist = rt::file_exists("rvoran.stop");
    filnam.clear();
  }
}

// The seed line on the listing and the error unit: the two counts of numbers drawn, the two
// saved values of the normal sampler as two words each, and the four seed words of cmrnsd,
// whose first two receive the generator's seeds.  The values shown are returned for the event
// file.
void seed_line(int& icoun1, int& icoun2, double& seed1, double& seed2) {
  int imagic = 0, jmagic = 0;
  flrnoc(imagic, jmagic, icoun1, icoun2);
  cmrnsd.ksseed(1) = imagic;
  cmrnsd.ksseed(2) = jmagic;
  flnrut(seed1, seed2);
  // The doubles as 32-bit words in storage order.
  std::array<std::int32_t, 4> words{};
  std::memcpy(&words[0], &seed1, sizeof seed1);
  std::memcpy(&words[2], &seed2, sizeof seed2);
  const std::span<const std::int32_t> gauss(words);
  for (int unit : {lunout, lunerr})
    rt::write(unit, "(' NEXT SEEDS:',2Z8,8Z8)", icoun1, icoun2, gauss, cmrnsd.ksseed);
}

} // namespace

std::string progress_line(std::int32_t ncase, double ancase, double anleft, double anappr,
                          std::int32_t nappr, double tpmean, double tleft, std::int32_t ntstar,
                          std::int32_t mtstar) {
  rt::FixedString<22> chstar;
  if (mtstar < 1) {
    rt::write_internal(chstar, "(I10)", ntstar);
  } else {
    const double stars = ntstar + 1e9 * mtstar;
    rt::write_internal(chstar, "(F18.0)", stars);
  }
  const std::string_view star = chstar.sub(1, 17);
  if (std::max({ancase, anleft, anappr}) <= 999999999.0) {
    const int nleft = rt::nint(anleft);
    return rt::format("(3(1X,I10,11X),2(1X,1PE14.7,7X),0P,1X,A17)", ncase, nleft, nappr, tpmean,
                      tleft, star);
  }
  rt::FixedString<22> chcase, chleft, chappr;
  rt::write_internal(chcase, "(1X,F15.0,6X)", ancase);
  rt::write_internal(chleft, "(1X,F15.0,6X)", anleft);
  rt::write_internal(chappr, "(1X,F15.0,6X)", anappr);
  return rt::format("(3A22,2(1X,1PE14.7,7X),0P,1X,A17)", chcase, chleft, chappr, tpmean, tleft,
                    star);
}

void feeder(int& kendcn) {
  // State of the whole call.
  double ancass = 0; // histories requested
  double ancase = 0; // histories started (run counters of caslim)
  double ancsrn = 0; // histories run by this call
  double anleft = 0; // histories left
  double anlfta = 0; // histories that the time left allows
  double anappr = 0; // the smaller of the two
  double tdelta = 0; // processor seconds between time-driven progress lines
  double tseed = 0;  // seconds since the last progress line
  double tstop = 0;  // seconds since the last stop-file check
  double tleft = 0;  // seconds left of the budget
  double tdiff = 0;  // seconds of the last history
  std::int32_t ncsrun = 0, mcsrun = 0;
  std::int32_t nappr = 0, ndelta = 0;
  int nomore = 0, ierr = 0;
  int icoun1 = 0, icoun2 = 0;
  double seed1 = 0, seed2 = 0;
  bool lendcn = false, lchkst = false, lexist = false;
  std::string filnam;

  // Header of the progress table and the seeds the run starts from.
  for (int unit : {lunout, lunerr}) {
    rt::write(unit, kHead1);
    rt::write(unit, kHead2, caslim.trnlim);
    rt::write(unit, kHead3);
  }
  seed_line(icoun1, icoun2, seed1, seed2);

  // The event data and the event-by-event binnings are opened, and where every estimator will
  // write its results is settled, past the units that other cards write: a run that would lose
  // or mix results stops before its first history, at its START card.
  settle_result_units();
  // The set-up is over: a stop from here on is not the fault of one card.
  rt::note_card({});
  cmtime.tstart = 0;
  cmtime.tcutof = 1e30;
  kendcn = 0;
  qvzstk.nparma = 0;
  qvzstk.nstmax = 1;
  sourcm.tkesum = 0;
  dtimel(tleft);
  ancass = caslim.ncases + 1e9 * caslim.mcases;

  // Progress interval: a fiftieth of the histories rounded down to one significant digit;
  // fewer than 100 histories print every history.
  if (ancass > 1e9) {
    ndelta = 20000000;
  } else {
    ndelta = rt::nint(ancass) / 50;
    if (ndelta < 2) {
      caslim.lpseed = true;
    } else {
      const int p = decade(ndelta);
      if (ndelta / p >= 10) rt::stop_error("FEEDER-IDELTA");
      ndelta = (ndelta / p) * p;
      tdelta = tleft / 110;
    }
  }
  tseed = tstop = 0;
  dtimed(tdiff);
  ncsrun = mcsrun = 0;
  ancsrn = 0;

  bool overflow = false;
  while (ancsrn <= ancass - 0.5) {
    lchkst = false;
    incr2(ncsrun, mcsrun);
    incr2(caslim.ncase, caslim.mcase);
    ancsrn = ncsrun + 1e9 * mcsrun;
    ancase = caslim.ncase + 1e9 * caslim.mcase;
    caslim.ncoinc = caslim.ncase;
    caslim.mcoinc = caslim.mcase;
    sourcm.lsouit = false;
    rdpstk.nprdpr = 0;

    // Primaries and their transport; a user source may ask to be called again within the
    // same history after what it stacked has been transported.
    bool source_dry = false;
    caslim.nsouit = 0;
    do {
      ++caslim.nsouit;
      nomore = 0;
      if (!beamcm.lsourc) {
        fldfsr();
        soevsv();
      } else {
        switch (beamcm.isourc) {
        case 0: source(nomore); break;
        case 1: ppsour(nomore); break;
        case 2: gcrspe(nomore); break;
        default: flabrt("FEEDER", "UNKNOWN ISOURC OPTION");
        }
      }
      if (nomore == 1) {
        if (caslim.nsouit == 1) {
          // Nothing was started in this history: it is not counted.
          if (!decr2(caslim.ncase, caslim.mcase)) flabrt("FEEDER", "NONSENSE MCASE");
          if (!decr2(ncsrun, mcsrun)) flabrt("FEEDER", "NONSENSE MCSRUN");
          ancase = caslim.ncase + 1e9 * caslim.mcase;
          ancsrn = ncsrun + 1e9 * mcsrun;
        }
        rt::write(lunout, "(A)", " *** RUN TERMINATION FORCED FROM SOURCE ***");
        tleft = 0;
        lendcn = true;
        kendcn = 2;
        rnwrit(lunran);
        source_dry = true;
        break;
      }
      if (caslim.nsouit == 1) usrein();
      if (mgddcm.lsdraw) sodraw();
      if (qvzstk.iloqvz(qvzstk.npqvza) == 0) {
        kasray();
        ierr = 0;
      } else {
        kaskad(ierr);
      }
      mulbou.lmgnmv = false;
      // A stack overflow ends the history at once, even when the source asked to be called
      // again: the next transport call would clear the overflow result.
    } while (sourcm.lsouit && ierr != 4);
    if (source_dry) break;

    usreou();
    if (caslim.levtdt) evtprn();
    if (usrbn.lusevt) usevpr();
    if (ierr == 4) {
      kendcn = 3;
      overflow = true;
      break;
    }

    // Timing of the history and what the time left allows, from one clock reading.
    dtimed(tdiff);
    caslim.tprmax = std::max(caslim.tprmax, tdiff);
    caslim.trntot += tdiff;
    caslim.tpmean = caslim.trntot / ancase;
    dtimel_at_dtimed(tleft);
    anleft = ancass - ancase;
    anlfta = caslim.tpmean > 0 ? (tleft - caslim.trnlim) / caslim.tpmean : 1e14;

    // End of the run, or whether this history gets a progress line.
    bool print = false;
    lendcn = ancase > ancass - 0.5 || caslim.tprmax + caslim.trnlim > tleft;
    if (lendcn) {
      print = true;
    } else {
      anappr = std::min(anleft, anlfta);
      nappr = anappr > 1e9 ? kBase : rt::nint(anappr);
      if (caslim.lpseed || nappr < 51) {
        print = true;
      } else {
        tseed += tdiff;
        tstop += tdiff;
        const bool first = caslim.ncase == 1 && caslim.mcase == 0;
        if (first || caslim.ncase % ndelta == 0) {
          print = true;
        } else {
          if (tstop > 300) {
            tstop = 0;
            lchkst = true;
            look_for_stop_file(filnam, lexist);
            rnwrit(lunran);
            print = lexist;
          }
          // Time-driven lines fall on round history numbers: 1..9, 10, 20, ..., 100, 200, ...
          // (multiples of 1e9 once the count has passed it).
          if (!print && tseed >= tdelta) {
            const int p = ancase > 1e9 ? kBase : decade(ancase);
            const int q = caslim.ncase / p;
            if (q >= 10) flabrt("FEEDER", "FEEDER-IDELTA-2");
            print = q * p == caslim.ncase;
          }
        }
      }
    }

    if (print) {
      tseed = tstop = 0;
      const std::string line = progress_line(caslim.ncase, ancase, anleft, anappr, nappr,
                                             caslim.tpmean, tleft, sumcou.ntstar, sumcou.mtstar);
      for (int unit : {lunout, lunerr}) rt::write(unit, "(A)", line);
      seed_line(icoun1, icoun2, seed1, seed2);
      rnwrit(lunran);
      fflush();
      if (caslim.levtdt) evtsee(icoun1, icoun2, seed1, seed2);
      if (!lchkst) look_for_stop_file(filnam, lexist);

      if (lexist) {
        // The run's own stop file is removed so that the next run is not stopped by it; one
        // that cannot be opened for removal is ignored and the run goes on.
        bool stop = true;
        if (!filnam.empty()) {
          if (rt::open_unit(1, {.file = filnam, .status = rt::Status::Old}) == rt::kIoOk)
            rt::close_unit(1, true);
          else
            stop = false;
        }
        if (stop) {
          rt::write(lunout, "(A)", " *** RUN TERMINATION FORCED FROM OUTSIDE ***");
          tleft = 0;
          lendcn = true;
        }
      }
    }

    if (lendcn) {
      kendcn = ancase >= ancass - 0.5 ? 1 : 2;
      break;
    }
  }

  if (!overflow) rnwrit(lunran);
  evtfin();
}

} // namespace voran
