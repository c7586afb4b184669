// The boundary-crossing estimators of the USRBDX card: the card reader, the set-up that lays
// out their energy-angle accumulators in the pool, their listing and their end-of-run results
// per unit area, primary weight, GeV and sr.  The scoring of a crossing is usrscx
// (boundary_scoring.cpp).
#include <cmath>
#include <limits>
#include <numbers>

#include "records/beamcm.hpp"
#include "records/blnkcm.hpp"
#include "records/iounit.hpp"
#include "records/sumcou.hpp"
#include "records/thrscm.hpp"
#include "records/usrbx.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "scoring/boundary_estimators.hpp"
#include "scoring/estimator_cards.hpp"
#include "scoring/estimator_common.hpp"
#include "scoring/estimator_printout.hpp"
#include "scoring/estimator_results.hpp"
#include "scoring/estimator_setup.hpp"
#include "scoring/result_files.hpp"

namespace voran {

namespace {

using iounit::lunerr;
using iounit::lunout;

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kFourPi = 4 * std::numbers::pi;
constexpr ResultWords kWords{"USXEND", "bdrx n.", "output unit for bdrx n. ",
                             "printout skipped for this bdrx", "USRBDX"};

int sign_of(int c) { return c < 0 ? -1 : 1; }

// The type code: hundreds (fluence), tens (two-way) and a signed units digit (binning type),
// as balanced digits so that 109 is 100 + 10 - 1.
void decode_type(double what1, bool& fluence, bool& two_way, int& type) {
  const int c = rt::nint(what1);
  const int h = (std::abs(c) >= 80 && std::abs(c) <= 99) ? sign_of(c) : c / 100;
  const int d = c - 100 * h;
  const int t = (std::abs(d) >= 7 && std::abs(d) <= 9) ? sign_of(d) : d / 10;
  int u = d - 10 * t;
  if (u == 0) u = 1;
  if (u > 2) u = 2;
  if (u < -2) u = -2;
  fluence = h != 0;
  two_way = t != 0;
  type = u;
}

// Quantities that are not particles crossing a boundary.
bool not_a_crossing(int id) {
  switch (id) {
  case 219:
  case 220:
  case 221:
  case 222:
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

void initialise_record() {
  usrbx = Usrbx{};
  usxch = Usxch{};
}

// Completes the binnings of estimator n and returns the double words of its accumulators.
long complete_estimator(int n) {
  Usrbx& x = usrbx;
  const rt::FixedString<10>& name = usxch.titusx(n);
  double ethr;
  if (x.itusbx(n) > 0) {
    if (x.ebxhgh(n) <= 0) x.ebxhgh(n) = beamcm.pbeam;
    if (x.ebxlow(n) < 0) x.ebxlow(n) = 0;
    if (x.nebxbn(n) <= 0) x.nebxbn(n) = 10;
    x.debxbn(n) = (x.ebxhgh(n) - x.ebxlow(n)) / x.nebxbn(n);
    ethr = x.ebxlow(n);
  } else {
    if (x.ebxlow(n) <= 0) x.ebxlow(n) = 0.001;
    if (x.ebxhgh(n) <= 0) x.ebxhgh(n) = std::fmax(2 * x.ebxlow(n), beamcm.pbeam);
    ethr = x.ebxlow(n);
    x.ebxlow(n) = std::log10(x.ebxlow(n));
    x.ebxhgh(n) = std::log10(x.ebxhgh(n));
    if (x.nebxbn(n) <= 0) x.nebxbn(n) = 10;
    x.debxbn(n) = (x.ebxhgh(n) - x.ebxlow(n)) / x.nebxbn(n);
  }
  check_bin_width(x.debxbn(n), x.nebxbn(n), "USRBDX", n, name, "energy");
  const int asked = x.nebxbn(n);
  if ((x.idusbx(n) == 8 || x.jdusbx(n) == 8) && thrscm.llownt)
    cut_bins_below_groups(x.itusbx(n) < 0, x.ebxlow(n), x.ebxhgh(n), x.debxbn(n), x.nebxbn(n));
  if (x.nabxbn(n) == 1) x.itusbx(n) = sign_of(x.itusbx(n));
  const double full = x.lwusbx(n) ? kFourPi : kTwoPi;
  if (std::abs(x.itusbx(n)) == 1) {
    if (x.abxlow(n) <= 0) x.abxlow(n) = 0;
    if (x.abxhgh(n) <= 0) x.abxhgh(n) = full;
    if (x.nabxbn(n) <= 0) x.nabxbn(n) = 1;
    x.abxlow(n) /= kTwoPi;
    x.abxhgh(n) /= kTwoPi;
    x.dabxbn(n) = (x.abxhgh(n) - x.abxlow(n)) / x.nabxbn(n);
  } else {
    if (x.abxlow(n) <= 0) x.abxlow(n) = 0.001;
    if (x.abxhgh(n) <= 0) x.abxhgh(n) = full;
    if (x.nabxbn(n) <= 0) x.nabxbn(n) = 3;
    const double g = std::pow(x.abxhgh(n) / x.abxlow(n), 1.0 / (x.nabxbn(n) - 1));
    x.dabxbn(n) = std::log10(g);
    x.abxhgh(n) = std::log10(x.abxhgh(n) / kTwoPi);
    x.abxlow(n) = std::log10(x.abxlow(n) / kTwoPi);
  }
  check_bin_width(x.dabxbn(n), x.nabxbn(n), "USRBDX", n, name, "angular");
  if (x.ipusbx(n) == 0) x.ipusbx(n) = 11;
  x.igmusx(n) = scored_neutron_groups(x.idusbx(n), ethr, true);
  x.llnusx(n) = x.igmusx(n) > 0;
  note_bins_given_to_groups("USRBDX", n, name, asked, x.nebxbn(n), x.igmusx(n));
  return long(x.nebxbn(n) + x.igmusx(n)) * x.nabxbn(n);
}

void write_estimator_lines(int lout, int n) {
  const Usrbx& x = usrbx;
  rt::write(lout,
            "(/,3X,'Bdrx n. ',I3,2X,'\"',A10,'\"',' , generalized particle n. ',I4,"
            "', from region n. ',I5,' to region n. ',I5,/,6X,'detector area: ',1P,E11.4,"
            "' cm**2')",
            n, usxch.titusx(n), x.idusbx(n), x.nr1usx(n), x.nr2usx(n), x.ausbdx(n));
  if (x.llnusx(n))
    rt::write(lout, "(6X,'low energy neutrons scored from group 1 to group ',I5)", x.igmusx(n));
  rt::write(lout, x.lwusbx(n) ? "(6X,'this is a two ways estimator')"
                              : "(6X,'this is a one way only estimator')");
  rt::write(lout, x.lfusbx(n) ? "(6X,'this is a fluence like estimator')"
                              : "(6X,'this is a current like estimator')");
}

// The energy and angular binning lines with the values as given (GeV and sr).
void write_binning_lines(int lout, int n, double elow, double ehigh, double ewidth, double alow,
                         double ahigh, double awidth) {
  const Usrbx& x = usrbx;
  write_energy_binning(lout, x.itusbx(n) < 0, elow, ehigh, x.nebxbn(n), ewidth);
  if (std::abs(x.itusbx(n)) == 1)
    rt::write(lout,
              "(6X,'linear angular binning from ',1P,E11.4,' to ',E11.4,' sr , ',0P,I5,"
              "' bins (',1P,E11.4,' sr wide )')",
              alow, ahigh, x.nabxbn(n), awidth);
  else
    rt::write(lout,
              "(6X,'logar. angular binning, first bin = ',1P,E11.4,' sr, upper limit ',E11.4,"
              "' sr, ',0P,I5,' bins ( ratio :',1P,E11.4,')')",
              alow, ahigh, x.nabxbn(n), awidth);
}

// Back to GeV and sr (and ratios for the logarithmic widths), as the results are written.
void convert_back(int n) {
  Usrbx& x = usrbx;
  if (x.itusbx(n) < 0) {
    x.ebxlow(n) = std::pow(10.0, x.ebxlow(n));
    x.ebxhgh(n) = std::pow(10.0, x.ebxhgh(n));
    x.debxbn(n) = std::pow(10.0, x.debxbn(n));
  }
  if (std::abs(x.itusbx(n)) > 1) {
    x.abxlow(n) = kTwoPi * std::pow(10.0, x.abxlow(n));
    x.abxhgh(n) = kTwoPi * std::pow(10.0, x.abxhgh(n));
    x.dabxbn(n) = std::pow(10.0, x.dabxbn(n));
  } else {
    x.abxlow(n) *= kTwoPi;
    x.abxhgh(n) *= kTwoPi;
    x.dabxbn(n) *= kTwoPi;
  }
}

// Divides the accumulators of estimator n (limits already converted back) by area, primary
// weight, energy width and solid angle.  A zero divisor leaves the value as it is.
void normalise(int n, double weight) {
  const Usrbx& x = usrbx;
  const double afact = x.ausbdx(n) * weight;
  const long k0 = x.kbusbx(n);
  const int ne = x.nebxbn(n), na = x.nabxbn(n), ng = x.igmusx(n);
  const long k1 = k0 + long(ne) * na - 1;
  for (int ia = 1; ia <= na; ++ia) {
    double domega;
    if (std::abs(x.itusbx(n)) == 1) {
      domega = x.dabxbn(n);
    } else {
      domega = ia == 1 ? x.abxlow(n) : log_bin_width(x.abxlow(n), x.dabxbn(n), ia - 1);
    }
    for (int ie = 1; ie <= ne; ++ie) {
      const double de = x.itusbx(n) < 0 ? log_bin_width(x.ebxlow(n), x.debxbn(n), ie) : x.debxbn(n);
      const long k = k0 + long(ia - 1) * ne + ie - 1;
      blnkcm.dset(k, divide_by_three(blnkcm.dget(k), de, afact, domega));
    }
    for (int ig = 1; ig <= ng; ++ig) {
      const double de = neutron_group_edge(ig) - neutron_group_edge(ig + 1);
      const long k = k1 + long(ia - 1) * ng + ig;
      blnkcm.dset(k, divide_by_three(blnkcm.dget(k), de, afact, domega));
    }
  }
}

long cells(int n) { return long(usrbx.nebxbn(n) + usrbx.igmusx(n)) * usrbx.nabxbn(n); }

} // namespace

void usrbdx(const double* what, std::string_view sdum10) {
  Usrbx& x = usrbx;
  if (usxsav.lfirst) {
    usxsav.lfirst = false;
    initialise_record();
  }
  const rt::FixedString<10> sdum(sdum10);
  if (sdum == "INI-ONLY") return;
  if (sdum.index("&") > 0) {
    const int n = usxsav.nxlast;
    if (n <= 0) {
      rt::write(lunout, "(1X,'*** No user defined bdrx card to be continued',', card ignored!!!')");
      return;
    }
    check_estimator_values(what, {1, 2, 4, 5}, kLargestEstimatorValue, "USRBDX", "USRBDX");
    check_estimator_values(what, {3, 6}, kLargestIntervalCount, "USRBDX", "USRBDX");
    x.ebxhgh(n) = what[0];
    x.ebxlow(n) = what[1];
    x.nebxbn(n) = rt::nint(what[2]);
    x.abxhgh(n) = what[3];
    x.abxlow(n) = what[4];
    x.nabxbn(n) = rt::nint(what[5]);
    usxsav.nxlast = 0;
    return;
  }
  x.lusbdx = true;
  if (x.nusrbx >= Usrbx::mxusbx) {
    rt::write(lunout, "(1X,'*** The maximum number of user-bdrx is ',I4,', card ignored!!!')",
              Usrbx::mxusbx);
    usxsav.nxlast = 0;
    return;
  }
  check_estimator_values(what, {6}, kLargestEstimatorValue, "USRBDX", "USRBDX");
  const int n = ++x.nusrbx;
  usxsav.nxlast = n;
  bool fluence = false, two_way = false;
  int type = 1;
  decode_type(what[0], fluence, two_way, type);
  x.lfusbx(n) = fluence;
  x.lwusbx(n) = two_way;
  x.itusbx(n) = type;
  const int id = rt::nint(what[1]);
  x.idusbx(n) = id == 0 ? 201 : id;
  const int unit = rt::nint(what[2]);
  x.ipusbx(n) = unit == 0 ? 11 : unit;
  const int r1 = rt::nint(what[3]), r2 = rt::nint(what[4]);
  x.nr1usx(n) = r1 <= 0 ? 1 : r1;
  x.nr2usx(n) = r2 <= 0 ? 2 : r2;
  x.ausbdx(n) = what[5] == 0 ? 1.0 : what[5];
  usxch.titusx(n) = sdum;
  if (not_a_crossing(x.idusbx(n))) {
    for (int u : {lunout, lunerr})
      rt::write(u,
                "(1X,'*** Activity/fission/momentum/neutron balance','/Dose/Net charge/Dose with "
                "Q(L) scoring ***',/,1X,'*** cannot be boundary crossing estimators!!! ***' )");
    rt::stop("", rt::kExitError);
  }
}

void usxset() {
  Usrbx& x = usrbx;
  if (!x.lusbdx) return;
  long jj = addrcm.kblnkl + 2;
  if (jj % 2 == 0) ++jj;
  addrcm.kuxbgn = jj;
  const long mblnmx = addrcm.mblnmx;
  if (jj <= mblnmx) blnkcm.iset(jj, x.nusrbx);
  long jmem = jj + 1;
  addrcm.kuxlst = jmem + 1;
  for (int n = 1; n <= x.nusrbx; ++n) {
    const long size = complete_estimator(n);
    x.kbusbx(n) = static_cast<int>(std::min(jmem / 2 + 1, mblnmx / 2 + 1));
    jmem += 2 * size;
    addrcm.kuxlst = jmem + 1;
    if (addrcm.kuxlst <= mblnmx)
      for (long k = 0; k < size; ++k) blnkcm.dset(x.kbusbx(n) + k, 0.0);
    rt::FixedString<10>& set = usxch.dequsx(n);
    if (x.idusbx(n) == 240) {
      if (set == "") set = "AMB74";
    } else {
      set.blank();
    }
  }
  if (mblnmx < addrcm.kuxlst) {
    rt::write(lunout,
              "(1X,'******* Stopped in Usrbdx: insufficient space for ','allocation in blank "
              "common *******',//,1X,'******* ',I8,' I*4 memory position available when ',I8,"
              "' needed',' *******')",
              mblnmx - jj + 1, addrcm.kuxlst - jj + 1);
    rt::stop("", rt::kExitError);
  }
  rt::write(lunout,
            "(/,1X,'Starting location in blank common of bdrx data:',I8,/,1X,'Last location in "
            "blank common of bdrx data:',4X,I8)",
            addrcm.kuxbgn, addrcm.kuxlst);
  addrcm.kblnkl = addrcm.kuxlst % 2 == 0 ? addrcm.kuxlst + 1 : addrcm.kuxlst;
}

void usxpro() {
  const Usrbx& x = usrbx;
  rt::write(lunout, "(//,1X,'******* \"USRBDX\" option:')");
  if (!x.lusbdx) {
    rt::write(lunout, "(//,1X,'No user bdrx defined')");
    return;
  }
  for (int n = 1; n <= x.nusrbx; ++n) {
    write_estimator_lines(lunout, n);
    const bool elog = x.itusbx(n) < 0;
    const double elow = elog ? std::pow(10.0, x.ebxlow(n)) : x.ebxlow(n);
    const double ehigh = elog ? std::pow(10.0, x.ebxhgh(n)) : x.ebxhgh(n);
    const double ewidth = elog ? std::pow(10.0, x.debxbn(n)) : x.debxbn(n);
    if (std::abs(x.itusbx(n)) == 1)
      write_binning_lines(lunout, n, elow, ehigh, ewidth, kTwoPi * x.abxlow(n),
                          kTwoPi * x.abxhgh(n), kTwoPi * x.dabxbn(n));
    else
      write_binning_lines(lunout, n, elow, ehigh, ewidth, kTwoPi * std::pow(10.0, x.abxlow(n)),
                          kTwoPi * std::pow(10.0, x.abxhgh(n)), std::pow(10.0, x.dabxbn(n)));
    write_output_unit(lunout, x.ipusbx(n));
    write_selection_lines(lunout, x.idusbx(n), usxch.dequsx(n), x.jdusbx(n));
  }
}

void usxend_units() {
  const Usrbx& x = usrbx;
  if (!x.lusbdx) return;
  for (const bool binary : {true, false}) {
    ResultPass pass(binary);
    for (int n = 1; n <= x.nusrbx; ++n) {
      if (binary ? x.ipusbx(n) >= 0 : x.ipusbx(n) <= 0) continue;
      settle_result_unit(pass, kWords, n, x.ipusbx(n), usxch.titusx(n).view());
    }
    settle_result_pass(pass);
  }
}

void usxend() {
  const Usrbx& x = usrbx;
  if (!x.lusbdx) return;
  const double weight = result_weight("boundary-crossing results");

  ResultPass binary(true);
  for (int n = 1; n <= x.nusrbx; ++n) {
    convert_back(n);
    if (x.ipusbx(n) >= 0) continue;
    const int lout = result_unit(binary, kWords, n, x.ipusbx(n)).lout;
    if (lout == 0) continue;
    const int ll = x.lwusbx(n) ? 1 : 0, lf = x.lfusbx(n) ? 1 : 0, lg = x.llnusx(n) ? 1 : 0;
    rt::write_bin(lout, n, usxch.titusx(n), x.itusbx(n), x.idusbx(n), x.nr1usx(n), x.nr2usx(n),
                  real32(x.ausbdx(n)), ll, lf, lg, real32(x.ebxlow(n)), real32(x.ebxhgh(n)),
                  x.nebxbn(n), real32(x.debxbn(n)), real32(x.abxlow(n)), real32(x.abxhgh(n)),
                  x.nabxbn(n), real32(x.dabxbn(n)));
    if (x.llnusx(n)) write_group_record(lout, x.igmusx(n));
    normalise(n, weight);
    write_cells(lout, x.kbusbx(n), cells(n));
  }
  close_result_pass(binary);

  ResultPass formatted(false);
  for (int n = 1; n <= x.nusrbx; ++n) {
    if (x.ipusbx(n) <= 0) continue;
    const int lout = result_unit(formatted, kWords, n, x.ipusbx(n)).lout;
    if (lout == 0) continue;
    rt::write(lout, "('1')");
    write_estimator_lines(lout, n);
    write_binning_lines(lout, n, x.ebxlow(n), x.ebxhgh(n), x.debxbn(n), x.abxlow(n), x.abxhgh(n),
                        x.dabxbn(n));
    rt::write(lout, "(6X,'Data follow in a matrix A(ie,ia), format ','(1(5x,1p,10(1x,e11.4)))',/)");
    normalise(n, weight);
    const long k0 = x.kbusbx(n), nm = long(x.nebxbn(n)) * x.nabxbn(n);
    print_cells(lout, k0, nm);
    if (x.llnusx(n)) {
      rt::write(lout,
                "(//,6X,'Low energy neutron data from group 1 to group ',I5,' follow in a "
                "matrix A(ig,ia), format ','(1(5x,1p,10(1x,e11.4)))',/)",
                x.igmusx(n));
      print_cells(lout, k0 + nm, long(x.igmusx(n)) * x.nabxbn(n));
      print_group_bounds(lout, x.igmusx(n));
    }
  }
  close_result_pass(formatted);
}

} // namespace voran
