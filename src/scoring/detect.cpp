// Event-by-event energy-deposition detectors (DETECT): the card reader, the histograms of 1024
// bins per detector in the pool, the sums of the current history, the closing of every history
// into the histograms, the listing and the detector file on unit 17.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/blnkcm.hpp"
#include "records/caslim.hpp"
#include "records/ctitle.hpp"
#include "records/detct.hpp"
#include "records/iounit.hpp"
#include "records/sumcou.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "scoring/estimator_cards.hpp"
#include "scoring/estimator_printout.hpp"
#include "scoring/estimator_results.hpp"
#include "scoring/estimator_setup.hpp"
#include "scoring/result_files.hpp"
#include "scoring/scoring_entries.hpp"

namespace voran {

namespace {

using detlim::ndtbin;
using detlim::ndtcmx;
using detlim::nrgnmx;
using detlim::nscrmx;
using iounit::lunerr;
using iounit::lunout;

constexpr int kLundet = 17;
constexpr ResultWords kWords{"DETEND", "detector file n.", "output unit for the detector file n. ",
                             "printout skipped for the detectors", "DETECT"};
constexpr int kMaxOverflowMessages = 100;
constexpr int kBase = 1000000000;

// The sums of the current history and the condition of each detector.
struct Detloc {
  rt::FArray<double, rt::Dim{1, ndtcmx}> accump{}; // energy in the histogrammed regions
  rt::FArray<double, rt::Dim{1, ndtcmx}> accumn{}; // energy in the (anti-)coincidence regions
  rt::FArray<int, rt::Dim{1, ndtcmx}> icoinc{};    // +1 coincidence, -1 anti-coincidence, 0 none
  int nclast = 1, mclast = 0;                      // the history the sums belong to
  int noverf = 0;                                  // overflow messages written
  int ndcont = 0;                                  // detector being continued, 0 none
  int nscont = 0;                                  // combination being continued, 0 none
};
Detloc loc;

int region_count(int n) {
  int k = 0;
  while (k < nrgnmx && detct.kdtreg(k + 1, n) != 0) ++k;
  return k;
}

int detector_count(int s) {
  int k = 0;
  while (k < ndtcmx && detct.kdtdet(k + 1, s) != 0) ++k;
  return k;
}

// Appends region value r to detector n; false when it is refused.
bool add_region(int n, int r) {
  if (region_count(n) >= nrgnmx) {
    rt::write(lunout,
              "(1X,'*** The maximum number of regions per detector is ',I4,"
              "', region ignored!!!')",
              nrgnmx);
    loc.ndcont = 0;
    return false;
  }
  if (std::abs(r) > dimpar::mxxrgn) {
    rt::write(lunout,
              "(1X,'*** The maximum number of allocated regions is ',I0,', region ignored!!!')",
              dimpar::mxxrgn);
    return false;
  }
  detct.kdtreg(region_count(n) + 1, n) = r;
  ++detct.idtreg(std::abs(r));
  return true;
}

void detectors_ignored() {
  rt::write(lunout, "(1X,'*** The maximum number of detectors is ',I4,', detector ignored!!!')",
            ndtcmx);
}

// Appends detector d to combination s; false when the rest of the card is to be passed over.
bool add_detector(int s, int d, bool continuation) {
  if (continuation && detector_count(s) >= ndtcmx) {
    rt::write(lunout,
              "(1X,'*** The maximum number of detectors per combination',' is ',I4,"
              "', detector ignored!!!')",
              ndtcmx);
    loc.nscont = 0;
    return false;
  }
  if (std::abs(d) > ndtcmx) {
    detectors_ignored();
    return !continuation;
  }
  detct.kdtdet(detector_count(s) + 1, s) = d;
  if (d > 0) ++detct.kdtscd(s);
  return true;
}

long bin_word(int n, int b) { return addrcm.kdtbgn + long(n - 1) * ndtbin + 1 + b; }

// Counts `repeat` histories with the sums in loc (all but the first have zero sums, so their
// outcome is the same) into the histograms, from the history after the stored one, and clears
// the sums.
void close_histories(long long repeat) {
  const Detct& d = detct;
  for (int n = 1; n <= d.ndtdet; ++n) {
    const double ep = loc.accump(n);
    bool counted = ep >= d.edtmin(n);
    if (counted && loc.icoinc(n) == 1) counted = loc.accumn(n) >= d.edtcut(n);
    if (counted && loc.icoinc(n) == -1) counted = loc.accumn(n) <= d.edtcut(n);
    if (!counted) continue;
    // The energy is compared with the top edge before the division: with a bin width near
    // the smallest double the quotient of an energy beyond the top would overflow.
    const double above = ep - d.edtmin(n);
    const double q = above < d.edtbin(n) * ndtbin ? above / d.edtbin(n) : ndtbin;
    if (!(q < ndtbin)) {
      for (long long h = 0; h < repeat && loc.noverf < kMaxOverflowMessages; ++h) {
        ++loc.noverf;
        const int number = static_cast<int>((loc.nclast + h) % kBase);
        rt::write_l(lunerr, " *** Detect: histogram overflow", number, n, real32(ep), " ****");
      }
      continue;
    }
    const long w = bin_word(n, static_cast<int>(q) + 1);
    blnkcm.iset(w, static_cast<int>(blnkcm.iget(w) + repeat));
  }
  for (int n = 1; n <= ndtcmx; ++n) loc.accump(n) = loc.accumn(n) = 0;
}

void close_history() { close_histories(1); }

void advance() {
  if (++loc.nclast >= kBase) {
    loc.nclast -= kBase;
    ++loc.mclast;
  }
}

// Histories from the stored one up to the current one, the current one excluded.
long long gap() {
  return (static_cast<long long>(caslim.mcoinc) - loc.mclast) * kBase +
         (static_cast<long long>(caslim.ncoinc) - loc.nclast);
}

// Closes the pending history and, with zero sums (at once, since they all end alike), every
// history after it up to the current one, which becomes the stored one.
void catch_up() {
  close_history();
  advance();
  const long long zero = gap();
  if (zero > 0) {
    close_histories(zero);
    loc.nclast = caslim.ncoinc;
    loc.mclast = caslim.mcoinc;
  }
}

std::string region_list(int n, int sign) {
  std::string list;
  int count = 0;
  for (int j = 1; j <= region_count(n); ++j) {
    const int r = detct.kdtreg(j, n);
    if ((r > 0) != (sign > 0)) continue;
    if (count++ > 0) list += ',';
    list += rt::format("(I4)", std::abs(r));
  }
  return rt::format("(6X,'energy deposition in ',I3,' regions, (n.:',A,')')", count, list);
}

} // namespace

void detini(const double* what, std::string_view sdum10) {
  Detct& d = detct;
  d.ldtctr = true;
  const bool continuation = sdum10.find('&') != std::string_view::npos;
  const bool combination = rt::nint(what[0]) != 0;
  if (!combination && !continuation) {
    if (d.ndtdet >= ndtcmx) {
      rt::write(lunout, "(1X,'*** The maximum number of detectors is ',I4,', card ignored!!!')",
                ndtcmx);
      loc.ndcont = 0;
      return;
    }
    // A histogram needs an upper edge above its lower edge.
    if (!(what[2] > what[1]) || !std::isfinite(what[2] - what[1])) {
      rt::write(lunout,
                "(1X,'*** Detector \"',A,'\": upper energy edge not above the lower one, ',"
                "'card ignored!!!')",
                rt::FixedString<10>(sdum10));
      loc.ndcont = 0;
      return;
    }
    const int n = ++d.ndtdet;
    loc.ndcont = n;
    d.edtmin(n) = what[1];
    d.edtbin(n) = (what[2] - what[1]) / ndtbin;
    d.edtcut(n) = what[3] < 1.0e-9 || std::isnan(what[3]) ? 1.0e-9 : what[3];
    loc.icoinc(n) = rt::nint(what[4]) > 0 ? 1 : -1;
    if (what[5] != 0) add_region(n, rt::nint(what[5]));
    detch.titdet(n) = sdum10;
    return;
  }
  if (!combination) {
    if (loc.ndcont == 0) {
      rt::write(lunout, "(1X,'*** No detector card to be continued',', card ignored!!!')");
      return;
    }
    for (int k = 1; k <= 5; ++k) {
      if (what[k] == 0) continue;
      if (!add_region(loc.ndcont, rt::nint(what[k]))) break;
    }
    return;
  }
  if (!continuation) {
    if (d.ndtsco >= nscrmx) {
      rt::write(lunout,
                "(1X,'*** The maximum number of detector combination is ',I4,"
                "', card ignored!!!')",
                nscrmx);
      loc.nscont = 0;
      return;
    }
    const int s = ++d.ndtsco;
    loc.nscont = s;
    for (int k = 1; k <= 5; ++k)
      if (what[k] != 0) add_detector(s, rt::nint(what[k]), false);
    detch.titsco(s) = sdum10;
    return;
  }
  if (loc.nscont == 0) {
    rt::write(lunout, "(1X,'*** No combination card to be continued',', card ignored!!!')");
    return;
  }
  for (int k = 1; k <= 5; ++k) {
    if (what[k] == 0) continue;
    if (!add_detector(loc.nscont, rt::nint(what[k]), true)) break;
  }
}

void detset() {
  Detct& d = detct;
  if (!d.ldtctr) return;
  addrcm.kdtbgn = addrcm.kblnkl % 2 == 0 ? addrcm.kblnkl + 3 : addrcm.kblnkl + 2;
  addrcm.kdtlst = addrcm.kdtbgn + long(ndtbin) * d.ndtdet + 1;
  if (addrcm.kdtlst > addrcm.mblnmx) {
    rt::write(lunout,
              "(1X,'******* Stopped in Detect: insufficient space for ','allocation in blank "
              "common *******',//,1X,'******* ',I8,' I*4 memory position available when ',I8,' "
              "needed',' *******')",
              addrcm.mblnmx - addrcm.kdtbgn + 1, addrcm.kdtlst - addrcm.kdtbgn + 1);
    rt::stop_error("");
  }
  rt::write(lunout,
            "(/,1X,'Starting location in blank common of detector data:',I8,/,1X,'Last "
            "location in blank common of detector data:',4X,I8)",
            addrcm.kdtbgn, addrcm.kdtlst);
  addrcm.kblnkl = addrcm.kdtlst % 2 == 0 ? addrcm.kdtlst + 1 : addrcm.kdtlst;
  for (long w = addrcm.kdtbgn; w <= addrcm.kdtlst; ++w) blnkcm.iset(w, 0);
  blnkcm.iset(addrcm.kdtbgn, d.ndtdet);
  blnkcm.iset(addrcm.kdtbgn + 1, d.ndtsco);
  for (int n = 1; n <= d.ndtdet; ++n) {
    bool conditioned = false;
    for (int j = 1; j <= region_count(n); ++j) conditioned = conditioned || d.kdtreg(j, n) < 0;
    if (!conditioned) {
      loc.icoinc(n) = 0;
      d.edtcut(n) = 0;
    }
    loc.accump(n) = loc.accumn(n) = 0;
  }
  loc.nclast = 1;
  loc.mclast = 0;
  loc.noverf = 0;
}

void detpro() {
  const Detct& d = detct;
  rt::write(lunout, "(//,1X,'******* \"Detect\" option:')");
  if (!d.ldtctr) {
    rt::write(lunout, "(//,1X,'No detector defined')");
    return;
  }
  for (int n = 1; n <= d.ndtdet; ++n) {
    rt::write(lunout,
              "(/,3X,'Detector n. ',I3,2X,'\"',A10,'\"',' , Ecutoff =',1P,E10.3,' GeV',/,3X,I5,"
              "' energy bins',E10.3,' GeV wide, from',E10.3,' to',E10.3,' GeV')",
              n, detch.titdet(n), d.edtcut(n), ndtbin, d.edtbin(n), d.edtmin(n),
              d.edtmin(n) + ndtbin * d.edtbin(n));
    rt::write(lunout, "(A)", region_list(n, 1));
    if (loc.icoinc(n) == 0) continue;
    rt::write(lunout, loc.icoinc(n) < 0 ? "(10X,'in anti-coincidence with')"
                                        : "(10X,'in coincidence with')");
    rt::write(lunout, "(A)", region_list(n, -1));
  }
}

void detect(int nreg, double edep, int /*itype*/) {
  if (loc.nclast != caslim.ncoinc || loc.mclast != caslim.mcoinc) catch_up();
  const Detct& d = detct;
  const int want = d.idtreg(nreg);
  int found = 0;
  for (int n = 1; n <= d.ndtdet; ++n) {
    for (int j = 1; j <= nrgnmx; ++j) {
      const int r = d.kdtreg(j, n);
      if (r == 0) break;
      if (std::abs(r) != nreg) continue;
      if (r > 0)
        loc.accump(n) += edep;
      else
        loc.accumn(n) += edep;
      if (++found >= want) return;
    }
  }
}

void detend() {
  const Detct& d = detct;
  if (!d.ldtctr) return;
  // The pending history, then those after it that deposited nothing; a run without any history
  // has nothing pending.
  if (caslim.ncoinc != 0 || caslim.mcoinc != 0) {
    close_history();
    advance();
    const long long zero = gap() + 1;
    if (zero > 0) close_histories(zero);
  }
  // The unit settled at START: 17, or the next one when fort.17 exists or another card writes
  // on 17 (a new file, or the file an OPEN card connected, gets the file header).
  ResultPass pass(true);
  const int lout = result_unit(pass, kWords, 1, -kLundet).lout;
  if (lout > 0) {
    std::vector<int> counts(ndtbin);
    for (int n = 1; n <= d.ndtdet; ++n) {
      rt::write_bin(lout, n, detch.titdet(n), ndtbin, real32(d.edtmin(n)), real32(d.edtbin(n)),
                    real32(d.edtcut(n)));
      for (int b = 1; b <= ndtbin; ++b) counts[b - 1] = blnkcm.iget(bin_word(n, b));
      const rt::IoItem item = rt::io_run(counts.data(), counts.size());
      rt::write_binary(lout, std::span<const rt::IoItem>(&item, 1));
    }
  }
  close_result_pass(pass);
}

void detend_units() {
  const Detct& d = detct;
  if (!d.ldtctr) return;
  const int lout = settle_reserved_result_unit(kWords, 1, -kLundet, "DETECT detectors");
  // The detectors of one file are found by their names.
  for (int n = 1; n <= d.ndtdet; ++n) {
    const std::string_view name = detch.titdet(n).view();
    settled_result_name("detector n.",
                        result_unit_label({"", "detector n.", "", "", "DETECT"}, n, name), name,
                        lout);
  }
}

} // namespace voran
