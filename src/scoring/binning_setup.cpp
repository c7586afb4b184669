// Storage set-up of the binnings at START: every binning is completed (default bin counts,
// ordered limits, widths, the axis of cylindrical meshes, region-set counts), checked, and given
// its zeroed accumulators in the storage pool.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "numerics/flabrt.hpp"
#include "records/blnkcm.hpp"
#include "records/flgsco.hpp"
#include "records/iounit.hpp"
#include "runtime/edit_width.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "scoring/binning.hpp"
#include "scoring/estimator_setup.hpp"

namespace voran {

namespace {

using iounit::lunerr;
using iounit::lunout;

constexpr double kZero = 5.0e-16;
constexpr double kTiny = 1.0e-30;
// Axis names in messages: X, Y, Z of Cartesian meshes, R, Phi, Z of cylindrical ones (the last
// also names the user coordinate U of region-lattice-U binnings).
constexpr const char* kAxis[] = {" X ", " Y ", " Z ", " R ", "Phi", " Z "};

// Number of cells of binning nb; a product beyond any pool is held at 2^50, so that the space
// check at the end reports it without overflow.
long cells(int nb) {
  const double n = double(usrbn.nxbin(nb)) * usrbn.nybin(nb) * usrbn.nzbin(nb);
  return n > 0x1p50 ? (1L << 50) : static_cast<long>(n);
}

[[noreturn]] void inconsistent_symmetry(int nb) {
  rt::write(lunout,
            "(//,1X,'******* Voran stopped in Usrbin: \"usr/eventbin\" ','n. ',I4,' *******',/,1X,"
            "'******* Inconsistent X/Y/Z or R limit ','with the requested symmetry option ******')",
            nb);
  flabrt("USRBIN", "USRBIN-SYMMETRY");
}

// Exchanges reversed (or equal) limits with a message on both units.
void order_limits(int nb, double& low, double& high, int axis) {
  if (low < high) return;
  for (int unit : {lunout, lunerr})
    rt::write(unit,
              "(//,1X,'Usr/eventbin n. ',I4,' has max ',1P,G11.4,' smaller than min ',G11.4,0P,/,"
              "1X,'for axis: ',A3,' -> max and min swapped')",
              nb, high, low, kAxis[axis]);
  std::swap(low, high);
}

// A width below 1e-30 ends the run after its message on both units.
void check_width(int nb, double width, int axis) {
  if (width >= kTiny) return;
  for (int unit : {lunout, lunerr})
    rt::write(unit,
              "(//,1X,'******* Voran stopped in Usrbin: \"usr/eventbin\" ','n. ',I4,' *******',/,"
              "1X,'******* with zero width ',1P,G11.4,0P,' for axis ',A3,1X,'******')",
              nb, width, kAxis[axis]);
  rt::stop("", rt::kExitError);
}

void cartesian(int nb, int d) {
  Usrbn& b = usrbn;
  const bool fx = d == 3 || d == 6, fy = d == 4 || d == 6, fz = d == 5 || d == 6;
  if ((fx && b.xlow(nb) < -kZero) || (fy && b.ylow(nb) < -kZero) || (fz && b.zlow(nb) < -kZero))
    inconsistent_symmetry(nb);
  if (int(fx) + int(fy) + int(fz) > 1) {
    rt::write(lunout,
              "(//,1X,'******* Voran stopped in Usrbin: \"usr/eventbin\" ','n. ',I4,' *******',/,"
              "1X,'******* Combined X/Y/Z symmetries ','inihibited due to a bug ******')",
              nb);
    flabrt("USRBIN", "USRBIN-SYMMETRY-NOT-YET-IMPLEMENTED");
  }
  if (b.nxbin(nb) < 1) b.nxbin(nb) = 30;
  if (b.nybin(nb) < 1) b.nybin(nb) = 30;
  if (b.nzbin(nb) < 1) b.nzbin(nb) = 10;
  order_limits(nb, b.xlow(nb), b.xhigh(nb), 0);
  order_limits(nb, b.ylow(nb), b.yhigh(nb), 1);
  order_limits(nb, b.zlow(nb), b.zhigh(nb), 2);
  b.dxusbn(nb) = (b.xhigh(nb) - b.xlow(nb)) / b.nxbin(nb);
  b.dyusbn(nb) = (b.yhigh(nb) - b.ylow(nb)) / b.nybin(nb);
  b.dzusbn(nb) = (b.zhigh(nb) - b.zlow(nb)) / b.nzbin(nb);
  check_width(nb, b.dxusbn(nb), 0);
  check_width(nb, b.dyusbn(nb), 1);
  check_width(nb, b.dzusbn(nb), 2);
}

void cylindrical(int nb, int d) {
  Usrbn& b = usrbn;
  if (d == 7 && b.zlow(nb) < -kZero) inconsistent_symmetry(nb);
  if (b.nxbin(nb) < 1) b.nxbin(nb) = 50;
  if (b.nybin(nb) < 1) b.nybin(nb) = 1;
  if (b.nzbin(nb) < 1) b.nzbin(nb) = 50;
  order_limits(nb, b.xlow(nb), b.xhigh(nb), 3);
  order_limits(nb, b.zlow(nb), b.zhigh(nb), 5);
  b.dzusbn(nb) = (b.zhigh(nb) - b.zlow(nb)) / b.nzbin(nb);
  b.dxusbn(nb) = (b.xhigh(nb) - b.xlow(nb)) / b.nxbin(nb);
  check_width(nb, b.dxusbn(nb), 3);
  check_width(nb, b.dzusbn(nb), 5);
  // The card fields of the Y limits hold the axis position; Phi always spans -pi..pi.
  b.xaxusb(nb) = b.ylow(nb);
  b.yaxusb(nb) = b.yhigh(nb);
  b.ylow(nb) = -std::numbers::pi;
  b.yhigh(nb) = std::numbers::pi;
  b.dyusbn(nb) = 2 * std::numbers::pi / b.nybin(nb);
}

// Number of regions of a set first..last in steps of step.
int set_count(double first, double last, int step) {
  if ((last - first) * step < 0) return 1;
  return (rt::nint(last) - rt::nint(first)) / step + 1;
}

void regions(int nb) {
  Usrbn& b = usrbn;
  b.krtnbn(nb) = 0;
  double* first[] = {&b.xlow(nb), &b.ylow(nb), &b.zlow(nb)};
  double* last[] = {&b.xhigh(nb), &b.yhigh(nb), &b.zhigh(nb)};
  int* step[] = {&b.nxbin(nb), &b.nybin(nb), &b.nzbin(nb)};
  double* width[] = {&b.dxusbn(nb), &b.dyusbn(nb), &b.dzusbn(nb)};
  int count[3];
  for (int s = 0; s < 3; ++s) {
    if (rt::nint(*first[s]) == 0) *first[s] = *last[s];
    if (*step[s] == 0) *step[s] = 1;
    *width[s] = *step[s];
    count[s] = set_count(*first[s], *last[s], *step[s]);
  }
  // The binning has as many bins as its longest set.
  if (count[0] >= count[1] && count[0] >= count[2]) {
    b.nxbin(nb) = count[0];
    b.nybin(nb) = b.nzbin(nb) = 1;
  } else if (count[1] >= count[0] && count[1] >= count[2]) {
    b.nybin(nb) = count[1];
    b.nxbin(nb) = b.nzbin(nb) = 1;
  } else {
    b.nzbin(nb) = count[2];
    b.nxbin(nb) = b.nybin(nb) = 1;
  }
}

void region_lattice_user(int nb) {
  Usrbn& b = usrbn;
  b.krtnbn(nb) = 0;
  if (rt::nint(b.xlow(nb)) > rt::nint(b.xhigh(nb))) b.xlow(nb) = b.xhigh(nb);
  if (rt::nint(b.ylow(nb)) > rt::nint(b.yhigh(nb))) b.ylow(nb) = b.yhigh(nb);
  if (b.zlow(nb) > b.zhigh(nb)) b.zlow(nb) = b.zhigh(nb);
  if (b.nxbin(nb) == 0) b.nxbin(nb) = 1;
  if (b.nybin(nb) == 0) b.nybin(nb) = 1;
  if (b.nzbin(nb) == 0) b.nzbin(nb) = 1;
  b.dxusbn(nb) = b.nxbin(nb);
  b.dyusbn(nb) = b.nybin(nb);
  b.dzusbn(nb) = (b.zhigh(nb) - b.zlow(nb)) / b.nzbin(nb);
  check_width(nb, b.dzusbn(nb), 5);
  b.nxbin(nb) = set_count(b.xlow(nb), b.xhigh(nb), b.nxbin(nb));
  b.nybin(nb) = set_count(b.ylow(nb), b.yhigh(nb), b.nybin(nb));
}

// The four lines of a restriction of momentum-transfer binnings.
void momentum_notice(int unit, int nbang, std::string_view what, int nb) {
  rt::write(unit, "()");
  const std::string bangs(nbang, '!');
  rt::write_l(unit, bangs);
  rt::write_l(unit, what, " for momentum transfer binnings ", nb);
  rt::write_l(unit, bangs);
}

void momentum_restrictions(int nb) {
  Usrbn& b = usrbn;
  if (!b.lmombn(nb)) return;
  if (b.lrmabn(nb)) {
    b.lrmabn(nb) = false;
    for (int unit : {lunerr, lunout})
      momentum_notice(unit, 36, " Reduced memory not yet implemented ", nb);
  }
  if (b.lntzer(nb)) {
    b.lntzer(nb) = false;
    momentum_notice(lunerr, 33, " Zero-skip not yet implemented ", nb);
    momentum_notice(lunout, 33, " Zero-skip  not yet implemented ", nb);
  }
}

// The next odd word after jmem (areas start on 8-byte boundaries).
long next_odd(long jmem) { return jmem % 2 == 0 ? jmem + 1 : jmem + 2; }
long even_up(long j) { return j % 2 == 0 ? j : j + 1; }

} // namespace

void usbset() {
  Usrbn& b = usrbn;
  usb_deposit_lists_changed();
  if (!b.lusbin) return;
  long jj = addrcm.kblnkl + 2;
  if (jj % 2 == 0) ++jj;
  addrcm.kubbgn = jj;
  const long mblnmx = addrcm.mblnmx;
  if (jj <= mblnmx) blnkcm.iset(jj, b.nusrbn);
  long jmem = jj + 1;

  for (int nb = 1; nb <= b.nusrbn; ++nb) {
    const int d = rt::mod(b.itusbn(nb), 10);
    switch (d) {
    case 1:
    case 7: cylindrical(nb, d); break;
    case 2: regions(nb); break;
    case 8: region_lattice_user(nb); break;
    default: cartesian(nb, d); break;
    }

    if (b.ipusbn(nb) == 0) b.ipusbn(nb) = 11;
    if (!b.levtbn(nb) && !b.lrmabn(nb)) b.lntzer(nb) = false;
    const int q = b.idusbn(nb);
    if (q != 208 && q != 211 && q != 228 && q != 241) b.bkusbn(nb) = b.b2usbn(nb) = 0;
    momentum_restrictions(nb);

    // Reservation of the accumulators (and of the cell numbers of a reduced-memory list).
    const long ncell = cells(nb);
    long first = 0, last = 0; // words to zero
    bool fits;
    if (b.lrmabn(nb)) {
      // The card counts thousandths of the cells, rounded up per thousand cells.
      const long want = (ncell / 1000 + 1) * b.narmbn(nb);
      b.narmbn(nb) = static_cast<int>(std::min({ncell, want, long(mblnmx)}));
      const long n = b.narmbn(nb);
      if (b.lsngbn(nb)) {
        first = next_odd(jmem);
        b.kbusbn(nb) = static_cast<int>(std::min(first, mblnmx + 1));
        jmem = even_up(first - 1 + n);
      } else {
        b.kbusbn(nb) = static_cast<int>(std::min(jmem / 2 + 1, mblnmx + 1));
        first = jmem + 1;
        jmem += 2 * n;
      }
      const long aux = next_odd(jmem);
      b.kausbn(nb) = static_cast<int>(std::min(aux, mblnmx + 1));
      jmem = even_up(aux - 1 + n);
      last = jmem;
      fits = jmem <= mblnmx;
    } else if (b.lsngbn(nb)) {
      first = next_odd(jmem);
      b.kbusbn(nb) = static_cast<int>(std::min(first, mblnmx + 1));
      jmem = even_up(first - 1 + ncell);
      last = jmem;
      fits = jmem <= mblnmx;
    } else {
      b.kbusbn(nb) = static_cast<int>(std::min(jmem / 2 + 1, mblnmx + 1));
      first = jmem + 1;
      jmem += 2 * ncell;
      last = jmem;
      fits = jmem + 1 <= mblnmx;
    }
    addrcm.kublst = jmem + 1;
    // Beyond the pool nothing is written: the run stops once every binning is laid out.
    if (fits && last >= first) blnkcm.zero_words(first, last);

    // Dose-equivalent binnings convert with the ambient set unless one is named; no other
    // binning converts.
    if (q == 240) {
      if (usrch.dequsb(nb) == "") usrch.dequsb(nb) = "AMB74";
    } else {
      usrch.dequsb(nb).blank();
    }
  }

  addrcm.kublst = jmem + 1;
  if (addrcm.kublst > mblnmx) {
    const long available = mblnmx - addrcm.kubbgn + 1, needed = addrcm.kublst - addrcm.kubbgn + 1;
    rt::write(lunout,
              "(1X,'******* Stopped in usrbin: insufficient space for ','allocation in blank "
              "common *******',//,1X,'******* '," +
                  rt::int_edit(available, 8) + ",' I*4 memory position available when '," +
                  rt::int_edit(needed, 8) + ",' needed',' *******')",
              available, needed);
    rt::stop("", rt::kExitError);
  }
  rt::write(lunout,
            "(/,1X,'Starting location in blank common of binning data:',I8,/,1X,'Last location "
            "in blank common of binning data:',4X,I8)",
            addrcm.kubbgn, addrcm.kublst);
  addrcm.kblnkl = addrcm.kublst % 2 == 0 ? addrcm.kublst + 1 : addrcm.kublst;
  if (b.luschr) flgsco.lntchr = true;
}

} // namespace voran
