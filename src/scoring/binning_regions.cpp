// Binnings that are not meshes in space: region lists, whose bins are the regions of up to
// three region sets, and region-lattice-user binnings, whose bins are a region, a lattice cell
// and a user variable given by user routines. Both take the whole contribution at once.
#include <cmath>

#include "records/iounit.hpp"
#include "records/mulbou.hpp"
#include "records/trackr.hpp"
#include "records/usrbn.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "scoring/binning_scoring.hpp"
#include "user/transport_hooks.hpp"

namespace voran {

namespace {

// Index of value k in the set first..last in steps of step, -1 when it is not a member or its
// bin lies beyond count.
int member_index(int k, int first, int last, int step, int count) {
  if (step == 0 || k < first || k > last || (k - first) % step != 0) return -1;
  const int i = (k - first) / step;
  return i >= 0 && i < count ? i : -1;
}

} // namespace

int usb_region_bin(int nb, int mreg) {
  const Usrbn& b = usrbn;
  const int count = b.nxbin(nb) * b.nybin(nb) * b.nzbin(nb);
  const double first[3] = {b.xlow(nb), b.ylow(nb), b.zlow(nb)};
  const double last[3] = {b.xhigh(nb), b.yhigh(nb), b.zhigh(nb)};
  const double step[3] = {b.dxusbn(nb), b.dyusbn(nb), b.dzusbn(nb)};
  for (int k = 0; k < 3; ++k) {
    const int i =
        member_index(mreg, rt::nint(first[k]), rt::nint(last[k]), rt::nint(step[k]), count);
    if (i >= 0) return i;
  }
  return -1;
}

void usb_region_list() {
  Usbscr& s = usbscr;
  const int n = s.nb;
  const int bin = usb_region_bin(n, s.mreg);
  if (bin < 0) return;
  // An activity contribution scores the call's amount here: no residual-nucleus weight.
  if (!usb_aux_filter() || !usb_deferred_weights(nullptr)) return;
  s.akbirk = usb_point_quenching();
  usb_add(n, usrbn.kbusbn(n) + bin, s.akbirk * s.rulll);
}

void usb_special() {
  Usbscr& s = usbscr;
  const Usrbn& b = usrbn;
  const int n = s.nb;
  const Trackr& t = trackr;
  const double pcontr = -s.econtr;
  const int lt1 = t.lt1trk, lt2 = t.lt2trk;

  const int region = musrbr(s.ij, pcontr, s.xa, s.ya, s.za, s.mreg, lt1, s.icall);
  const int ir = member_index(region, rt::nint(b.xlow(n)), rt::nint(b.xhigh(n)),
                              rt::nint(b.dxusbn(n)), b.nxbin(n));
  if (ir < 0) return;

  // A deposit along a step from one lattice cell into another is shared between the two.
  const bool split = !s.lstar && t.mtrack >= 1 && lt2 != lt1 && !mulbou.lbndrx;
  const int lfirst = rt::nint(b.ylow(n)), llast = rt::nint(b.yhigh(n));
  const int lstep = rt::nint(b.dyusbn(n));
  const int l1 = lusrbl(s.ij, pcontr, s.xa, s.ya, s.za, s.mreg, lt1, s.icall);
  const int il1 = member_index(l1, lfirst, llast, lstep, b.nybin(n));
  int il2 = -1;
  if (split) {
    const int l2 = lusrbl(s.ij, pcontr, s.xa, s.ya, s.za, s.mreg, lt2, s.icall);
    il2 = member_index(l2, lfirst, llast, lstep, b.nybin(n));
  }
  if (il1 < 0 && il2 < 0) return;

  const double u = fusrbv(s.ij, pcontr, s.xa, s.ya, s.za, s.mreg, s.icall);
  if (!(u >= b.zlow(n) && u < b.zhigh(n))) return;
  if (!usb_aux_filter() || !usb_deferred_weights(nullptr)) return;
  int iu = int((u - b.zlow(n)) / b.dzusbn(n));
  if (iu >= b.nzbin(n)) {
    rt::write_l(iounit::lunerr, " Usrsco: iu, nz, u", iu, b.nzbin(n), u);
    iu = b.nzbin(n) - 1;
  }
  s.akbirk = usb_point_quenching();
  const double amount = (split ? 0.5 : 1.0) * s.rulll * s.akbirk;
  const long base = b.kbusbn(n) + ir + long(b.nxbin(n)) * b.nybin(n) * iu;
  if (il1 >= 0) usb_add(n, base + long(b.nxbin(n)) * il1, amount);
  if (il2 >= 0) usb_add(n, base + long(b.nxbin(n)) * il2, amount);
}

} // namespace voran
