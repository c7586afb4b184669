// Event-by-event data (EVENTDAT): after every history its primary weight and energy, its energy
// balance and, for up to four SCORE quantities, the amount scored in every region during the
// history, as binary records or text; the generator seeds whenever the event loop reports them.
// Every value is the difference of the running totals after and before the history.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "input/option_range.hpp"
#include "records/beamcm.hpp"
#include "records/blnkcm.hpp"
#include "records/caslim.hpp"
#include "records/cmrnsd.hpp"
#include "records/ctitle.hpp"
#include "records/iounit.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/rdcycm.hpp"
#include "records/scexfl.hpp"
#include "records/sourcm.hpp"
#include "records/sumcou.hpp"
#include "runtime/fstring.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "scoring/estimator_cards.hpp"
#include "scoring/evtdat.hpp"
#include "scoring/result_files.hpp"

namespace voran {

namespace {

using iounit::lunout;

constexpr int kMaxSco = 4;
constexpr int kTrials = 10;

struct Evtsav {
  int idtout = 0;                         // unit of the card, negative for binary records
  rt::FixedString<10> filedt;             // file name of the card
  int lout = 0;                           // unit in use
  bool lopen = false;                     // opened here, closed at the end of the event loop
  int nsco = 0;                           // SCORE quantities carried
  std::array<long, kMaxSco + 1> iscmem{}; // pool base of the saved region values
  double enprim = 0;                      // energy of one beam primary
  double weipr0 = 0, tkesu0 = 0; // primary weight and source energy after the previous event
  double enepre = 0;             // deposited sum after the previous event
  std::array<std::array<double, 11>, 2> edppre{}; // energy balance after the previous event
};
Evtsav sav;

std::vector<float> region_values;

bool binary() { return sav.idtout < 0; }

// Opens the unit of the card, trying the next unit numbers when the open fails.
void open_output() {
  Evtsav& e = sav;
  if (e.idtout == 0 || e.idtout == 11) {
    e.lout = 11;
    e.lopen = false;
    e.idtout = 11;
    return;
  }
  e.lout = std::abs(e.idtout);
  const std::string file(rt::trim_right(e.filedt.view()));
  if (e.lout <= rt::kMaxUnit && rt::unit_opened(e.lout) && unit_writer(e.lout).empty()) {
    const bool formatted = rt::unit_form(e.lout) == "FORMATTED";
    if (formatted == binary() || !rt::unit_writable(e.lout))
      rt::stop_error(" EVTSET: unit " + std::to_string(e.lout) +
                     " is already connected in the other form or for reading only; event data "
                     "cannot be written on it");
    e.lopen = false;
    return;
  }
  const int asked = e.lout;
  for (int trial = 1; trial <= kTrials; ++trial) {
    int err = 0;
    // A unit another card writes (the seeds, the dump, a generator's printout) is passed over.
    if (const std::string_view other = unit_writer(e.lout); !other.empty()) {
      rt::write(lunout,
                "(/,5X,'***** I/O unit ',I4,' cannot be opened to write event data: it is ',"
                "'written by ',A,', try with unit ',I4,' *****')",
                e.lout, other, e.lout + 1);
      ++e.lout;
      continue;
    }
    // A unit connected already (the standard input, the standard output, the listing, a file
    // of an OPEN card) is the card's unit or none: the event data go to a new file.
    if (e.lout <= rt::kMaxUnit && rt::unit_opened(e.lout)) {
      const std::string_view what = e.lout == iounit::lunin    ? "the standard input"
                                    : e.lout == iounit::lunstd ? "the standard output"
                                    : e.lout == lunout         ? "the listing"
                                                       : "connected by another part of the run";
      rt::write(lunout,
                "(/,5X,'***** I/O unit ',I4,' cannot be opened to write event data: it is ',A,"
                "', try with unit ',I4,' *****')",
                e.lout, what, e.lout + 1);
      ++e.lout;
      continue;
    }
    if (e.lout <= rt::kMaxUnit) {
      rt::OpenSpec how;
      if (!file.empty()) how.file = file;
      how.status = rt::Status::New;
      how.form = binary() ? rt::Form::Unformatted : rt::Form::Formatted;
      err = rt::open_unit(e.lout, how);
      if (err == 0) {
        e.lopen = true;
        if (e.lout != asked) {
          // The user is told where the event data went.
          for (int unit : {lunout, iounit::lunstd})
            rt::write(unit,
                      "(/,1X,'*** Event data are written on unit ',I4,', file ',A,"
                      "', instead of unit ',I4,' ***')",
                      e.lout, rt::unit_name(e.lout), asked);
        }
        return;
      }
    }
    // A new file never replaces an existing one.  A named file exists whatever the unit: the
    // run stops at once, naming it.
    const std::string name = file.empty() ? "fort." + std::to_string(e.lout) : file;
    if (err == EEXIST && !file.empty()) {
      const std::string why = " EVTSET: the event-data file \"" + name +
                              "\" already exists; event data are not written over it (remove "
                              "it or name another file on EVENTDAT)";
      rt::write(lunout, "(/,A)", why);
      rt::stop_error(" EVTSET: EXISTING EVENT-DATA FILE " + name);
    }
    if (err == EEXIST)
      rt::write(lunout,
                "(/,5X,'***** I/O unit ',I4,' cannot be opened to write',' formatted "
                "(unformatted) event-data  *****',/,5X,'***** because its file ',A,"
                "' already exists, try with ',' unit ',I4,' *****')",
                e.lout, name, e.lout + 1);
    else
      rt::write(lunout,
                "(/,5X,'***** I/O unit ',I4,' cannot be opened to write',' formatted "
                "(unformatted) event-data  *****',/,5X,'***** because of an unrecognized error, "
                "try with ',' unit ',I4,' *****')",
                e.lout, e.lout + 1);
    ++e.lout;
  }
  const std::string name = file.empty() ? "the default file of its unit" : "\"" + file + "\"";
  const std::string why = " EVTSET: the event-data file " + name + " could not be opened after " +
                          std::to_string(kTrials) + " unit numbers";
  rt::write(lunout, "(/,A)", why);
  rt::stop_error(" EVTSET: NO UNIT FOR THE EVENT-DATA FILE");
}

double region_total(int s, int r) {
  return blnkcm.dget(scexfl.icmbgn + long(s - 1) * qvzmat.nregs + r);
}

} // namespace

void evtdat(const double* what, std::string_view sdum10) {
  // The output unit, negative for binary records, is a unit number (0 to kMaxUnit).
  optcrd::check_magnitude(what, 1, rt::kMaxUnit, "EVENTDAT", "EVTDAT");
  sav.idtout = rt::nint(what[0]);
  sav.filedt = sdum10;
  caslim.levtdt = true;
}

void evtset() {
  Evtsav& e = sav;
  e.weipr0 = e.tkesu0 = 0;
  e.edppre = {};
  e.enepre = 0;
  const int ij = beamcm.ijbeam;
  const double m = paprop.am(ij);
  e.enprim = std::sqrt(beamcm.pbeam * beamcm.pbeam + m * m) - m + paprop.amdisc(ij);
  e.nsco = 0;
  for (int s = 1; s <= kMaxSco; ++s)
    if (paprop.iscore(s) >= 1) e.nsco = s;

  const long nregs = qvzmat.nregs;
  const long h = addrcm.kblnkl / 2;
  if (h + 1 >= addrcm.mblnmx / 2 - e.nsco * nregs - 3) {
    rt::write(lunout,
              "(/,' **** Insufficient dynamic allocation for Event-data',I7,' cells available "
              "when',I7,' requested ****',/,' **** Voran stopped in evtdat: increase the blank',"
              "' common',' dimension ****')",
              addrcm.mblnmx - addrcm.kblnkl - 1, 2 * e.nsco * nregs + 6);
    rt::stop_error(" EVTSET: no room in the pool for the event data");
  }
  for (int s = 1; s <= e.nsco; ++s) e.iscmem[s] = h + 2 + (s - 1) * nregs;
  for (long d = h + 3; d <= h + 2 + e.nsco * nregs; ++d) blnkcm.dset(d, 0.0);
  addrcm.kblnkl = 2 * (h + 2 + e.nsco * nregs) + 2;

  open_output();
  if (binary()) {
    std::vector<int> codes(static_cast<std::size_t>(e.nsco));
    for (int s = 1; s <= e.nsco; ++s) codes[s - 1] = paprop.iscore(s);
    const int nr = qvzmat.nregs, ns = e.nsco;
    const std::array<rt::IoItem, 5> rec{rt::io_item(ctitle.runtit), rt::io_item(ctitle.runtim),
                                        rt::io_item(nr), rt::io_item(ns),
                                        rt::io_run(codes.data(), codes.size())};
    rt::write_binary(e.lout, std::span<const rt::IoItem>(rec));
    return;
  }
  rt::write_l(e.lout, "**** Event-Data ****");
  if (e.lopen) {
    rt::write_l(e.lout, ctitle.runtit);
    rt::write_l(e.lout, ctitle.runtim);
  }
  rt::write_l(e.lout, "  No. of regions.", qvzmat.nregs, "  No. of distr. scored", e.nsco);
}

void evtset_units() {
  if (!caslim.levtdt || sav.lout == lunout) return;
  reserve_result_unit(sav.lout, "EVENTDAT event data");
}

void evtprn() {
  Evtsav& e = sav;
  const Sumcou& c = sumcou;
  const double w = c.weipri - e.weipr0;
  const double eprim = sourcm.lussrc ? sourcm.tkesum - e.tkesu0 : e.enprim * w;
  const int col = rdcycm.ldordc ? 2 : 1;
  double sum = 0;
  for (int i = 1; i <= 9; ++i) sum += c.edpsco(i, col);
  const double edep = sum - e.enepre;
  e.enepre = sum;
  std::array<float, 12> balance{};
  std::array<float, 11> decay{};
  for (int i = 1; i <= 11; ++i) {
    balance[i - 1] = real32(c.edpsco(i, 1) - e.edppre[0][i - 1]);
    decay[i - 1] = real32(c.edpsco(i, 2) - e.edppre[1][i - 1]);
  }
  balance[11] = real32(eprim - edep);
  for (int i = 1; i <= 11; ++i) {
    e.edppre[0][i - 1] = c.edpsco(i, 1);
    e.edppre[1][i - 1] = c.edpsco(i, 2);
  }
  const int lout = e.lout;
  const int ncase = caslim.ncase;
  if (binary()) {
    rt::write_bin(lout, ncase, real32(w), real32(eprim));
    rt::write_bin(lout, std::span<float>(balance));
    if (rdcycm.ldordc) rt::write_bin(lout, std::span<float>(decay));
  } else {
    rt::write(lout, "(A)", "");
    rt::write_l(lout, "  Event #", ncase);
    rt::write_l(lout, "  Primary Weight", w, "  Primary Energy", eprim, " GeV");
    rt::write_l(lout, "      Contributions to the energy deposition ",
                "     (GeV not normalized to the weight):");
    rt::write_l(lout, std::span<float>(balance));
    if (rdcycm.ldordc) rt::write_l(lout, std::span<float>(decay));
  }
  const int nregs = qvzmat.nregs;
  region_values.resize(static_cast<std::size_t>(std::max(nregs, 0)));
  for (int s = 1; s <= e.nsco; ++s) {
    for (int r = 1; r <= nregs; ++r) {
      const double total = region_total(s, r);
      const long saved = e.iscmem[s] + r;
      region_values[r - 1] = real32(total - blnkcm.dget(saved));
      blnkcm.dset(saved, total);
    }
    const rt::IoItem values = rt::io_run(region_values.data(), region_values.size());
    if (binary()) {
      rt::write_bin(lout, s, paprop.iscore(s));
      rt::write_binary(lout, std::span<const rt::IoItem>(&values, 1));
    } else {
      rt::write_l(lout, "     Generalized scoring distribution #", paprop.iscore(s));
      rt::write_l(lout, "     from first to last region:");
      rt::write_list(lout, std::span<const rt::IoItem>(&values, 1));
    }
  }
  e.weipr0 = c.weipri;
  e.tkesu0 = sourcm.tkesum;
}

void evtsee(int iseed1, int iseed2, double seed1, double seed2) {
  const Evtsav& e = sav;
  if (binary()) {
    rt::write_bin(e.lout, caslim.ncase, -1.0e30f, -1.0e30f);
    const double s1 = cmrnsd.sseed(1), s2 = cmrnsd.sseed(2);
    rt::write_bin(e.lout, iseed1, iseed2, seed1, seed2, s1, s2);
    return;
  }
  if (e.lout == 11) return;
  std::array<std::int32_t, 4> halves{};
  std::memcpy(&halves[0], &seed1, 8);
  std::memcpy(&halves[2], &seed2, 8);
  rt::write_l(e.lout, "  Seeds after event #", caslim.ncase);
  rt::write(e.lout, "(1X,'***',2Z8,8Z8,'***')", iseed1, iseed2, halves[0], halves[1], halves[2],
            halves[3], cmrnsd.ksseed(1), cmrnsd.ksseed(2), cmrnsd.ksseed(3), cmrnsd.ksseed(4));
}

void evtfin() {
  if (sav.lopen) rt::close_unit(sav.lout);
  sav.lopen = false;
}

} // namespace voran
