// The track-length and collision estimators of the USRTRACK and USRCOLL cards: the two card
// readers, the set-up that lays out their energy cells in the pool, their listing and their
// end-of-run results per unit volume, primary weight and GeV.  Their scoring is usrsct and
// usrscc (track_scoring.cpp).
#include <algorithm>
#include <cmath>

#include "records/beamcm.hpp"
#include "records/blnkcm.hpp"
#include "records/iounit.hpp"
#include "records/thrscm.hpp"
#include "records/usrtc.hpp"
#include "records/utcreg.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "scoring/estimator_cards.hpp"
#include "scoring/estimator_common.hpp"
#include "scoring/estimator_printout.hpp"
#include "scoring/estimator_results.hpp"
#include "scoring/estimator_setup.hpp"
#include "scoring/result_files.hpp"
#include "scoring/track_estimators.hpp"

namespace voran {

namespace {

using iounit::lunerr;
using iounit::lunout;

constexpr ResultWords kWords{"UTCEND", "track/coll n.", "output unit for track/coll. estimator n. ",
                             "printout skipped for this estimator", "USRTRACK/USRCOLL"};

// Quantities that no track-length estimator scores; a collision estimator scores the fission
// and neutron-balance ones (219 to 222).
bool not_a_fluence(int id, bool track) {
  switch (id) {
  case 219:
  case 220:
  case 221:
  case 222: return track;
  case 228:
  case 231:
  case 232:
  case 233:
  case 234:
  case 235:
  case 238:
  case 239:
  case 241:
  case 242:
  case 243: return true;
  default: return false;
  }
}

// One card of either kind; track tells which.
void read_card(bool track, const double* what, std::string_view sdum10) {
  Usrtc& t = usrtc;
  if (utcsav.lfirst) {
    utcsav.lfirst = false;
    usrtc = Usrtc{};
    ustch = Ustch{};
  }
  const rt::FixedString<10> sdum(sdum10);
  if (sdum == "INI-ONLY") return;
  int& last = track ? utcsav.ntlast : utcsav.nclast;
  const char* card = track ? "USRTRACK" : "USRCOLL";
  if (sdum.index("&") > 0) {
    if (last > 0) {
      check_estimator_values(what, {1, 2}, kLargestEstimatorValue, card, card);
      t.etchgh(last) = what[0];
      t.etclow(last) = what[1];
    } else if (track) {
      rt::write(lunout,
                "(1X,'*** No user defined track card to be continued',', card ignored!!!')");
    } else {
      rt::write(lunout,
                "(1X,'*** No user defined coll  card to be continued',', card ignored!!!')");
    }
    last = 0;
    return;
  }
  t.lusrtc = true;
  if (t.nusrtc >= Usrtc::mxustc) {
    rt::write(lunout, "(1X,'*** The maximum number of user-track/coll is ',I4,', card ignored!!!')",
              Usrtc::mxustc);
    last = 0;
    return;
  }
  check_estimator_values(what, {5}, kLargestEstimatorValue, card, card);
  check_estimator_values(what, {6}, kLargestIntervalCount, card, card);
  const int n = ++t.nusrtc;
  utcreg.nbldtc = -1; // the per-region lists no longer hold every estimator
  if (track) {
    t.lustrk = true;
    t.iustrk(++t.nustrk) = n;
  } else {
    t.luscll = true;
    t.iuscll(++t.nuscll) = n;
  }
  last = n;
  const int kind = track ? 1 : 2;
  t.itustc(n) = rt::nint(what[0]) < 0 ? -kind : kind;
  const int id = rt::nint(what[1]);
  t.idustc(n) = id == 0 ? 201 : id;
  const int unit = rt::nint(what[2]);
  t.ipustc(n) = unit == 0 ? 11 : unit;
  const int reg = rt::nint(what[3]);
  t.nrustc(n) = reg == 0 ? 1 : reg;
  t.vusrtc(n) = what[4] == 0 ? 1.0 : what[4];
  t.netcbn(n) = rt::nint(what[5]);
  ustch.titutc(n) = sdum;
  if (not_a_fluence(t.idustc(n), track)) {
    for (int u : {lunout, lunerr}) {
      if (track)
        rt::write(u, "(1X,'*** Activity/fission/momentum/neutron balance/Dose','/net charge/Dose "
                     "with Q(L) scorings ***',/,1X,'*** cannot be track-length estimators!!! "
                     "***' )");
      else
        rt::write(u, "(1X,'*** Activity/momentum/Dose/net charge/Dose with Q(L)',' scoring ***',"
                     "/,1X,'*** cannot be collision estimators!!! ***' )");
    }
    rt::stop("", rt::kExitError);
  }
}

// Completes the binning of estimator n; returns its number of cells.
long complete_estimator(int n) {
  Usrtc& t = usrtc;
  double etcthr;
  const bool logarithmic = t.itustc(n) < 1;
  if (logarithmic) {
    if (t.etclow(n) <= 0) t.etclow(n) = 0.001;
    if (t.etchgh(n) <= 0) t.etchgh(n) = std::fmax(2 * t.etclow(n), beamcm.pbeam);
    etcthr = t.etclow(n);
    t.etclow(n) = std::log10(t.etclow(n));
    t.etchgh(n) = std::log10(t.etchgh(n));
  } else {
    if (t.etchgh(n) <= 0) t.etchgh(n) = beamcm.pbeam;
    if (t.etclow(n) < 0) t.etclow(n) = 0;
    etcthr = t.etclow(n);
  }
  if (t.netcbn(n) < 1) t.netcbn(n) = 10;
  t.detcbn(n) = (t.etchgh(n) - t.etclow(n)) / t.netcbn(n);
  check_bin_width(t.detcbn(n), t.netcbn(n), std::abs(t.itustc(n)) == 1 ? "USRTRACK" : "USRCOLL", n,
                  ustch.titutc(n), "energy");
  const int asked = t.netcbn(n);
  if ((t.idustc(n) == 8 || t.jdustc(n) == 8) && thrscm.llownt)
    cut_bins_below_groups(logarithmic, t.etclow(n), t.etchgh(n), t.detcbn(n), t.netcbn(n));
  if (t.ipustc(n) == 0) t.ipustc(n) = 11;
  t.igmutc(n) = scored_neutron_groups(t.idustc(n), etcthr, true);
  t.llnutc(n) = t.igmutc(n) > 0;
  note_bins_given_to_groups(std::abs(t.itustc(n)) == 1 ? "USRTRACK" : "USRCOLL", n, ustch.titutc(n),
                            asked, t.netcbn(n), t.igmutc(n));
  return long(t.netcbn(n)) + t.igmutc(n);
}

void write_estimator_line(int lout, int n) {
  const Usrtc& t = usrtc;
  const char* fmt = std::abs(t.itustc(n)) == 1
                        ? "(/,3X,'Track n. ',I3,2X,'\"',A10,'\"',' , generalized particle n. ',"
                          "I4,', region n. ',I5,/,6X,'detector volume: ',1P,E11.4,' cm**3')"
                        : "(/,3X,'Coll  n. ',I3,2X,'\"',A10,'\"',' , generalized particle n. ',"
                          "I4,', region n. ',I5,/,6X,'detector volume: ',1P,E11.4,' cm**3')";
  rt::write(lout, fmt, n, ustch.titutc(n), t.idustc(n), t.nrustc(n), t.vusrtc(n));
}

void write_groups_line(int lout, int n) {
  if (usrtc.llnutc(n))
    rt::write(lout, "(6X,'low energy neutrons scored from group 1 to group ',I5)", usrtc.igmutc(n));
}

// The per-region lists of one kind (c: 0 track length, 1 collision) from the card-order list
// rows of its nrows estimators: those on every region, and those on one region grouped by
// region in card order (a region beyond any of the geometry gets no list: no step is there).
template <typename Rows>
void build_region_lists(int c, const Rows& rows, int nrows) {
  const Usrtc& t = usrtc;
  Utcreg& r = utcreg;
  r.nalltc[c] = 0;
  r.mxrgtc[c] = 0;
  for (int k = 1; k <= nrows; ++k) {
    const int reg = t.nrustc(rows(k));
    if (reg < 0)
      r.kalltc[c](++r.nalltc[c]) = k;
    else if (reg <= Utcreg::mxreg)
      r.mxrgtc[c] = std::max(r.mxrgtc[c], reg);
  }
  // Counts per region, then the first entry of each region, then the entries.
  auto& first = r.kfsttc[c];
  const int top = r.mxrgtc[c];
  for (int reg = 1; reg <= top + 1; ++reg) first(reg) = 0;
  for (int k = 1; k <= nrows; ++k) {
    const int reg = t.nrustc(rows(k));
    if (reg >= 1 && reg <= top) ++first(reg);
  }
  int next = 1;
  for (int reg = 1; reg <= top + 1; ++reg) {
    const int count = first(reg);
    first(reg) = next;
    next += count;
  }
  // Filled through the first entries, which end one region further on.
  for (int k = 1; k <= nrows; ++k) {
    const int reg = t.nrustc(rows(k));
    if (reg >= 1 && reg <= top) r.kregtc[c](first(reg)++) = k;
  }
  for (int reg = top; reg >= 1; --reg) first(reg + 1) = first(reg);
  if (top >= 1) first(1) = 1;
}

void banner(const char* keyword, const char* gap) {
  rt::write(lunout, "(//,1X,'******* \"',A,'\"',A,'option:')", keyword, gap);
}

} // namespace

void usrtrk(const double* what, std::string_view sdum10) { read_card(true, what, sdum10); }

void usrcll(const double* what, std::string_view sdum10) { read_card(false, what, sdum10); }

void utcset() {
  Usrtc& t = usrtc;
  if (!t.lusrtc) return;
  long jj = addrcm.kblnkl + 2;
  if (jj % 2 == 0) ++jj;
  addrcm.ktcbgn = jj;
  const long mblnmx = addrcm.mblnmx;
  if (jj <= mblnmx) blnkcm.iset(jj, t.nusrtc);
  long jmem = jj + 1;
  addrcm.ktclst = jmem + 1;
  for (int n = 1; n <= t.nusrtc; ++n) {
    const long size = complete_estimator(n);
    t.kbustc(n) = static_cast<int>(std::min(jmem / 2 + 1, mblnmx / 2 + 1));
    jmem += 2 * size;
    addrcm.ktclst = jmem + 1;
    if (addrcm.ktclst > mblnmx) continue;
    for (long k = 0; k < size; ++k) blnkcm.dset(t.kbustc(n) + k, 0.0);
    rt::FixedString<10>& set = ustch.dequtc(n);
    if (t.idustc(n) == 240) {
      if (set == "") set = "AMB74";
    } else {
      set.blank();
    }
  }
  if (addrcm.ktclst > mblnmx) {
    rt::write(lunout,
              "(1X,'******* Stopped in Usrtrk: insufficient space for ','allocation in blank "
              "common *******',//,1X,'******* ',I8,' I*4 memory position available when ',I8,"
              "' needed',' *******')",
              mblnmx - jj + 1, addrcm.ktclst - jj + 1);
    rt::stop("", rt::kExitError);
  }
  rt::write(lunout,
            "(/,1X,'Starting location in blank common of',' track/coll data:',I8,/,1X,'Last "
            "location in blank common of track/coll data:',4X,I8)",
            addrcm.ktcbgn, addrcm.ktclst);
  addrcm.kblnkl = addrcm.ktclst % 2 == 0 ? addrcm.ktclst + 1 : addrcm.ktclst;
  build_region_lists(0, t.iustrk, t.nustrk);
  build_region_lists(1, t.iuscll, t.nuscll);
  utcreg.nbldtc = t.nusrtc;
}

void utcpro() {
  const Usrtc& t = usrtc;
  const auto track = [&](bool none) {
    banner("USRTRACK", " ");
    if (none) rt::write(lunout, "(//,1X,'No user track-length estimator defined')");
  };
  const auto coll = [&](bool none) {
    banner("USRCOLL", "  ");
    if (none) rt::write(lunout, "(//,1X,'No user collision density estimator defined')");
  };
  if (t.lustrk && t.luscll) {
    track(false);
    coll(false);
  } else if (t.lustrk) {
    coll(true);
    track(false);
  } else if (t.luscll) {
    track(true);
    coll(false);
  } else {
    track(true);
    coll(true);
  }
  if (!t.lusrtc) return;
  for (int n = 1; n <= t.nusrtc; ++n) {
    write_estimator_line(lunout, n);
    if (std::abs(t.itustc(n)) != 1)
      rt::write(lunout, "(6X,'Warning! Collision estimators not implemented ','for "
                        "electrons/positrons and photons')");
    write_groups_line(lunout, n);
    const bool lg = t.itustc(n) < 1;
    const auto lin = [lg](double v) { return lg ? std::pow(10.0, v) : v; };
    write_energy_binning(lunout, lg, lin(t.etclow(n)), lin(t.etchgh(n)), t.netcbn(n),
                         lin(t.detcbn(n)));
    write_output_unit(lunout, t.ipustc(n));
    write_selection_lines(lunout, t.idustc(n), ustch.dequtc(n), t.jdustc(n));
  }
}

void utcend_units() {
  const Usrtc& t = usrtc;
  if (!t.lusrtc) return;
  for (const bool binary : {true, false}) {
    ResultPass pass(binary);
    for (int n = 1; n <= t.nusrtc; ++n) {
      if (binary ? t.ipustc(n) >= 1 : t.ipustc(n) < 1) continue;
      settle_result_unit(pass, kWords, n, t.ipustc(n), ustch.titutc(n).view());
    }
    settle_result_pass(pass);
  }
}

void utcend() {
  Usrtc& t = usrtc;
  if (!t.lusrtc) return;
  const double weight = result_weight("track-length and collision results");
  const auto normalise = [&](int n) {
    normalise_energy_cells(t.kbustc(n), t.netcbn(n), t.itustc(n) < 0, t.etclow(n), t.detcbn(n),
                           t.vusrtc(n) * weight, t.igmutc(n));
  };

  ResultPass binary(true);
  for (int n = 1; n <= t.nusrtc; ++n) {
    if (t.itustc(n) < 0) {
      t.etclow(n) = std::pow(10.0, t.etclow(n));
      t.etchgh(n) = std::pow(10.0, t.etchgh(n));
      t.detcbn(n) = std::pow(10.0, t.detcbn(n));
    }
    if (t.ipustc(n) >= 1) continue;
    const int lout = result_unit(binary, kWords, n, t.ipustc(n)).lout;
    if (lout == 0) continue;
    const int lg = t.llnutc(n) ? 1 : 0;
    rt::write_bin(lout, n, ustch.titutc(n), t.itustc(n), t.idustc(n), t.nrustc(n),
                  real32(t.vusrtc(n)), lg, real32(t.etclow(n)), real32(t.etchgh(n)), t.netcbn(n),
                  real32(t.detcbn(n)));
    if (t.llnutc(n)) write_group_record(lout, t.igmutc(n));
    normalise(n);
    write_cells(lout, t.kbustc(n), long(t.netcbn(n)) + t.igmutc(n));
  }
  close_result_pass(binary);

  ResultPass formatted(false);
  for (int n = 1; n <= t.nusrtc; ++n) {
    if (t.ipustc(n) < 1) continue;
    const int lout = result_unit(formatted, kWords, n, t.ipustc(n)).lout;
    if (lout == 0) continue;
    rt::write(lout, "('1')");
    write_estimator_line(lout, n);
    write_groups_line(lout, n);
    write_energy_binning(lout, t.itustc(n) < 1, t.etclow(n), t.etchgh(n), t.netcbn(n), t.detcbn(n));
    normalise(n);
    rt::write(lout, "(6X,'Data follow in a vector A(ie), format ','(1(5x,1p,10(1x,e11.4)))',/)");
    print_cells(lout, t.kbustc(n), t.netcbn(n));
    if (t.llnutc(n)) {
      rt::write(lout,
                "(//,6X,'Low energy neutron data from group 1 to group ',I5,' follow in a "
                "vector A(ig), format ','(1(5x,1p,10(1x,e11.4)))',/)",
                t.igmutc(n));
      print_cells(lout, long(t.kbustc(n)) + t.netcbn(n), t.igmutc(n));
      print_group_bounds(lout, t.igmutc(n));
    }
  }
  close_result_pass(formatted);
}

} // namespace voran
