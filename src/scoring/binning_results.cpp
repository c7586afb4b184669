// End-of-run output of the USRBIN binnings: the reduced-memory lists are merged, every binning
// is divided by the total primary weight and by the volume of its cells, and written as binary
// records (negative unit) or printed (positive unit).  After this the accumulators hold the
// normalised results.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <span>
#include <vector>

#include "numerics/flabrt.hpp"
#include "numerics/sorting.hpp"
#include "records/blnkcm.hpp"
#include "records/iounit.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "scoring/binning.hpp"
#include "scoring/estimator_results.hpp"
#include "scoring/result_files.hpp"

namespace voran {

namespace {

constexpr ResultWords kWords{"USBEND", "binning n.", "output unit for usr/eventbin n. ",
                             "printout skipped for this binning", "USRBIN"};

long cells(int nb) { return long(usrbn.nxbin(nb)) * usrbn.nybin(nb) * usrbn.nzbin(nb); }

// Volume of a cell of binning nb in radial bin ir (cylindrical meshes; any value for the
// others) times w: region binnings are divided by w alone, cylindrical ones by the volume of
// their ring sector, Cartesian ones by the volume of their box, doubled for each mirrored axis.
double divisor(int nb, int ir, double w) {
  const Usrbn& b = usrbn;
  const int d = rt::mod(b.itusbn(nb), 10);
  switch (d) {
  case 2:
  case 8: return w;
  case 1:
  case 7: {
    const double dx = b.dxusbn(nb);
    double v0 =
        std::numbers::pi * b.dzusbn(nb) * (dx * dx) * b.dyusbn(nb) / (2 * std::numbers::pi) * w;
    if (d == 7) v0 *= 2;
    return (2 * ir - 1 + 2 * b.xlow(nb) / dx) * v0;
  }
  default: {
    double v = b.dxusbn(nb) * b.dyusbn(nb) * b.dzusbn(nb) * w;
    if (d == 3 || d == 4 || d == 5) v *= 2;
    return v;
  }
  }
}

// Divides the value at pool index k (a double word, or a 4-byte word in single precision) by v.
// A zero divisor (a ring of no volume) leaves the value as it is.
void divide(int nb, long k, double v) {
  if (v == 0) return;
  if (usrbn.lsngbn(nb))
    blnkcm.fset(k, real32(double(blnkcm.fget(k)) / v));
  else
    blnkcm.dset(k, blnkcm.dget(k) / v);
}

double value_at(int nb, long k) {
  return usrbn.lsngbn(nb) ? double(blnkcm.fget(k)) : blnkcm.dget(k);
}

// Cell number c (from 1, first coordinate fastest) split into its three bin indices.
std::array<int, 3> bin_indices(int nb, int c) {
  const std::array<int, 3> dims{usrbn.nxbin(nb), usrbn.nybin(nb), usrbn.nzbin(nb)};
  std::array<int, 3> idhelp{};
  arrndx(c, 3, dims, idhelp);
  return idhelp;
}

// The data record(s) of binning nb on binary unit lout.
void write_binary_data(int lout, int nb) {
  const Usrbn& b = usrbn;
  const long kb = b.kbusbn(nb);
  if (b.lrmabn(nb)) {
    const int n = b.nusdbn(nb);
    rt::write_bin(lout, n);
    // Pairs of a 4-byte cell number and a 4-byte real, in list order.
    std::vector<std::int32_t> pairs(2 * static_cast<std::size_t>(std::max(n, 0)));
    for (int j = 0; j < n; ++j) {
      pairs[2 * j] = blnkcm.iget(b.kausbn(nb) + j);
      const float v = real32(value_at(nb, kb + j));
      std::memcpy(&pairs[2 * j + 1], &v, 4);
    }
    const rt::IoItem item = rt::io_run(pairs.data(), pairs.size());
    rt::write_binary(lout, std::span<const rt::IoItem>(&item, 1));
    return;
  }
  const long n = cells(nb);
  std::vector<float> data(static_cast<std::size_t>(n));
  for (long i = 0; i < n; ++i) data[i] = real32(value_at(nb, kb + i));
  const rt::IoItem item = rt::io_run(data.data(), data.size());
  rt::write_binary(lout, std::span<const rt::IoItem>(&item, 1));
}

// The printed values of binning nb on formatted unit lout, written in slices of whole lines.
void print_data(int lout, int nb) {
  const Usrbn& b = usrbn;
  const long kb = b.kbusbn(nb);
  if (b.lrmabn(nb)) {
    constexpr std::string_view fmt = "(1(5X,5(0P,I11,1X,1P,E11.4)))";
    const int n = b.nusdbn(nb);
    rt::write(lout, "(6X,'Number of cells printed:',I9)", n);
    if (n <= 0) {
      rt::write(lout, fmt);
      return;
    }
    constexpr int kSlice = 500; // pairs, a multiple of the five per line
    std::array<int, kSlice> cell;
    std::array<float, kSlice> value;
    std::array<rt::IoItem, 2 * kSlice> items;
    for (int j0 = 0; j0 < n; j0 += kSlice) {
      const int m = std::min(kSlice, n - j0);
      for (int j = 0; j < m; ++j) {
        cell[j] = blnkcm.iget(b.kausbn(nb) + j0 + j);
        value[j] = real32(value_at(nb, kb + j0 + j));
        items[2 * j] = rt::io_item(cell[j]);
        items[2 * j + 1] = rt::io_item(value[j]);
      }
      rt::write_fmt(lout, fmt, std::span<const rt::IoItem>(items.data(), 2 * m));
    }
    return;
  }
  constexpr std::string_view fmt = "(1(5X,1P,10(1X,E11.4)))";
  constexpr long kSlice = 1000; // values, a multiple of the ten per line
  const long n = cells(nb);
  std::array<float, kSlice> single;
  std::array<double, kSlice> dbl;
  for (long i0 = 0; i0 < n; i0 += kSlice) {
    const long m = std::min(kSlice, n - i0);
    rt::IoItem item;
    if (b.lsngbn(nb)) {
      for (long i = 0; i < m; ++i) single[i] = blnkcm.fget(kb + i0 + i);
      item = rt::io_run(single.data(), m);
    } else {
      for (long i = 0; i < m; ++i) dbl[i] = blnkcm.dget(kb + i0 + i);
      item = rt::io_run(dbl.data(), m);
    }
    rt::write_fmt(lout, fmt, std::span<const rt::IoItem>(&item, 1));
  }
}

} // namespace

void normalise_binning(int nb, double w) {
  const long n = cells(nb);
  const long kb = usrbn.kbusbn(nb);
  const int nx = usrbn.nxbin(nb);
  for (long c = 0; c < n; ++c) divide(nb, kb + c, divisor(nb, static_cast<int>(c % nx) + 1, w));
}

void consolidate_reduced_list(int nb, double w) {
  Usrbn& b = usrbn;
  merge_reduced_list(nb, false);
  const int n = b.nusdbn(nb);
  // After the merge every cell must be listed once.
  std::vector<int> listed(static_cast<std::size_t>(std::max(n, 0)));
  for (int j = 0; j < n; ++j) listed[j] = blnkcm.iget(b.kausbn(nb) + j);
  std::sort(listed.begin(), listed.end());
  const auto nhitcl = std::unique(listed.begin(), listed.end()) - listed.begin();
  if (nhitcl != n) flabrt("USRBIN", "REDUCED-MEMORY CELLS LISTED TWICE");
  for (int j = 0; j < n; ++j) {
    const std::array<int, 3> idhelp = bin_indices(nb, blnkcm.iget(b.kausbn(nb) + j));
    divide(nb, b.kbusbn(nb) + j, divisor(nb, idhelp[0], w));
  }
}

void write_binning_record(int lout, int nb) {
  const Usrbn& b = usrbn;
  // Cartesian meshes with a mirrored axis are written as plain Cartesian, cylindrical ones as
  // R-Phi-Z; the tens (scoring along the tracks) are kept.
  const int d = rt::mod(b.itusbn(nb), 10);
  const int dw = (d <= 2 || d == 8) ? d : (d <= 6 ? 0 : d / 7);
  const int type = 10 * (b.itusbn(nb) / 10) + dw;
  rt::write_bin(lout, nb, usrch.titusb(nb), type, b.idusbn(nb), real32(b.xlow(nb)),
                real32(b.xhigh(nb)), b.nxbin(nb), real32(b.dxusbn(nb)), real32(b.ylow(nb)),
                real32(b.yhigh(nb)), b.nybin(nb), real32(b.dyusbn(nb)), real32(b.zlow(nb)),
                real32(b.zhigh(nb)), b.nzbin(nb), real32(b.dzusbn(nb)), b.lntzer(nb),
                real32(b.bkusbn(nb)), real32(b.b2usbn(nb)), real32(b.tcusbn(nb)));
}

void print_binning_heading(int lout, int nb, bool track_remark) {
  const Usrbn& b = usrbn;
  const int d = rt::mod(b.itusbn(nb), 10);
  const rt::FixedString<10>& name = usrch.titusb(nb);
  bool fx = false, fy = false, fz = false;
  if (d == 2) {
    rt::write(lout,
              "('1',/,3X,'Region    binning n. ',I3,'  \"',A10,'\" , generalized particle n. ',"
              "I4,/,6X,I5,' bins corresponding to the region sets:',/,6X,'from region ',I5,"
              "' to region ',I5,' in step of ',I5,' regions, or',/,6X,'from region ',I5,"
              "' to region ',I5,' in step of ',I5,' regions, or',/,6X,'from region ',I5,"
              "' to region ',I5,' in step of ',I5,' regions',/,6X,'Data follow in an array "
              "A(ir), format ','(1(5x,1p,10(1x,e11.4)))',/)",
              nb, name, b.idusbn(nb), std::max({b.nxbin(nb), b.nybin(nb), b.nzbin(nb)}),
              rt::nint(b.xlow(nb)), rt::nint(b.xhigh(nb)), rt::nint(b.dxusbn(nb)),
              rt::nint(b.ylow(nb)), rt::nint(b.yhigh(nb)), rt::nint(b.dyusbn(nb)),
              rt::nint(b.zlow(nb)), rt::nint(b.zhigh(nb)), rt::nint(b.dzusbn(nb)));
  } else if (d == 8) {
    rt::write(lout,
              "(/,3X,'Reg/Lat/U binning n. ',I3,'  \"',A10,'\" , generalized particle n. ',I4,"
              "/,6X,I5,' bins corresponding to the region-related set:',/,6X,'from region ',I5,"
              "' to region ',I5,' in step of ',I5,' regions, and',/,6X,I5,' bins corresponding "
              "to the lattice-related set:',/,6X,'from lattice',I5,' to lattice',I5,' in step "
              "of ',I5,' lattices, and',/,6X,'U coordinate: from ',1P,E11.4,' to ',E11.4,' ux, ',"
              "0P,I5,' bins (',1P,E11.4,' ux wide)',/,6X,'Data follow in an array A(ir,il,iu), "
              "format ','(1(5x,1p,10(1x,e11.4)))',/)",
              nb, name, b.idusbn(nb), b.nxbin(nb), rt::nint(b.xlow(nb)), rt::nint(b.xhigh(nb)),
              rt::nint(b.dxusbn(nb)), b.nybin(nb), rt::nint(b.ylow(nb)), rt::nint(b.yhigh(nb)),
              rt::nint(b.dyusbn(nb)), b.zlow(nb), b.zhigh(nb), b.nzbin(nb), b.dzusbn(nb));
  } else if ((d == 1 || d == 7) && b.nybin(nb) <= 1) {
    rt::write(lout,
              "('1',/,3X,'R - Z     binning n. ',I3,'  \"',A10,'\" , generalized particle n. ',"
              "I4,/,6X,'R coordinate: from ',1P,E11.4,' to ',E11.4,' cm, ',0P,I5,' bins (',1P,"
              "E11.4,' cm wide)',/,6X,'Z coordinate: from ',1P,E11.4,' to ',E11.4,' cm, ',0P,I5,"
              "' bins (',1P,E11.4,' cm wide)',/,6X,'axis coordinates: X =',1P,E11.4,', Y = ',"
              "E11.4,' cm',/,6X,'Data follow in a matrix A(ir,iz), format ',"
              "'(1(5x,1p,10(1x,e11.4)))',/)",
              nb, name, b.idusbn(nb), b.xlow(nb), b.xhigh(nb), b.nxbin(nb), b.dxusbn(nb),
              b.zlow(nb), b.zhigh(nb), b.nzbin(nb), b.dzusbn(nb), b.xaxusb(nb), b.yaxusb(nb));
    fz = d == 7;
  } else if (d == 1 || d == 7) {
    rt::write(lout,
              "('1',/,3X,'R-Phi-Z   binning n. ',I3,'  \"',A10,'\" , generalized particle n. ',"
              "I4,/,6X,'R coordinate: from ',1P,E11.4,' to ',E11.4,'  cm, ',0P,I5,' bins (',1P,"
              "E11.4,' cm  wide)',/,6X,'P coordinate: from ',1P,E11.4,' to ',E11.4,' rad, ',0P,"
              "I5,' bins (',1P,E11.4,' rad wide)',/,6X,'Z coordinate: from ',1P,E11.4,' to ',"
              "E11.4,'  cm, ',0P,I5,' bins (',1P,E11.4,' cm  wide)',/,6X,'axis coordinates: "
              "X =',1P,E11.4,', Y = ',E11.4,' cm',/,6X,'Data follow in a matrix A(ir,ip,iz), "
              "format ','(1(5x,1p,10(1x,e11.4)))',/)",
              nb, name, b.idusbn(nb), b.xlow(nb), b.xhigh(nb), b.nxbin(nb), b.dxusbn(nb),
              b.ylow(nb), b.yhigh(nb), b.nybin(nb), b.dyusbn(nb), b.zlow(nb), b.zhigh(nb),
              b.nzbin(nb), b.dzusbn(nb), b.xaxusb(nb), b.yaxusb(nb));
    fz = d == 7;
  } else {
    rt::write(lout,
              "('1',/,3X,'Cartesian binning n. ',I3,'  \"',A10,'\" , generalized particle n. ',"
              "I4,/,6X,'X coordinate: from ',1P,E11.4,' to ',E11.4,' cm, ',0P,I5,' bins (',1P,"
              "E11.4,' cm wide)',/,6X,'Y coordinate: from ',1P,E11.4,' to ',E11.4,' cm, ',0P,I5,"
              "' bins (',1P,E11.4,' cm wide)',/,6X,'Z coordinate: from ',1P,E11.4,' to ',E11.4,"
              "' cm, ',0P,I5,' bins (',1P,E11.4,' cm wide)',/,6X,'Data follow in a matrix "
              "A(ix,iy,iz), format ','(1(5x,1p,10(1x,e11.4)))',/)",
              nb, name, b.idusbn(nb), b.xlow(nb), b.xhigh(nb), b.nxbin(nb), b.dxusbn(nb),
              b.ylow(nb), b.yhigh(nb), b.nybin(nb), b.dyusbn(nb), b.zlow(nb), b.zhigh(nb),
              b.nzbin(nb), b.dzusbn(nb));
    fx = d == 3 || d == 6;
    fy = d == 4 || d == 6;
    fz = d == 5 || d == 6;
  }

  if (fx) rt::write(lout, "(6X,'+/- X symmetry requested and implemented' )");
  if (fy) rt::write(lout, "(6X,'+/- Y symmetry requested and implemented' )");
  if (fz) rt::write(lout, "(6X,'+/- Z symmetry requested and implemented' )");
  if (b.itusbn(nb) > 9) rt::write(lout, "(6X,'accurate deposition along the tracks requested' )");
  if (track_remark && b.ltrkbn(nb)) rt::write(lout, "(6X,'this is a track-length binning')");
  if (b.lntzer(nb)) rt::write(lout, "(6X,'only non-zero cells will be printed')");
  if (b.lrmabn(nb))
    rt::write(lout, "(6X,'Reduced memory allocation (',F6.2,' %)')",
              100.0 * b.narmbn(nb) / double(cells(nb)));
  print_binning_factor_remarks(lout, nb);
  print_binning_quantity_remark(lout, nb);
}

void print_binning_quantity_remark(int lout, int nb) {
  const Usrbn& b = usrbn;
  if (b.idusbn(nb) != 239) return;
  const int d = rt::mod(b.itusbn(nb), 10);
  if (b.levtbn(nb))
    rt::write(lout, "(6X,'DPA-SCO cells: displacements per atom times the cell volume (cm3),',"
                    "' summed over the event')");
  else if (d == 2 || d == 8)
    rt::write(lout, "(6X,'DPA-SCO cells: displacements per atom times the region volume (cm3),',"
                    "' per unit primary weight')");
  else
    rt::write(lout, "(6X,'DPA-SCO cells: displacements per atom (dpa) per unit primary weight')");
}

void print_binning_factor_remarks(int lout, int nb) {
  const Usrbn& b = usrbn;
  if (std::fabs(b.clusbn(nb) - 1.0) > 5.0e-16)
    rt::write(lout, "(6X,'Calibration factor: ',1P,E9.2,' a.u./GeV or au cm^2')", b.clusbn(nb));
  if (b.bkusbn(nb) > 0)
    rt::write(lout,
              "(6X,'Birk law quenching factors: ',1P,E9.2,' g/(GeV cmq)',',',E9.2,"
              "' [g/(GeV cmq)]^2')",
              b.bkusbn(nb), b.b2usbn(nb));
  if (b.tcusbn(nb) < 1.0e30)
    rt::write(lout, "(6X,'Time cut off set at:',1P,E9.2,' s')", b.tcusbn(nb));
  if (b.krtnbn(nb) > 0)
    rt::write(lout, "(6X,'Coordinate transformation #',I4,' applied to this binning')",
              b.krtnbn(nb));
  if (b.lsngbn(nb)) rt::write(lout, "(6X,'Single precision storage requested for this binning')");
}

void usbend_units() {
  const Usrbn& b = usrbn;
  if (!b.lusbin) return;
  for (const bool binary : {true, false}) {
    ResultPass pass(binary);
    for (int nb = 1; nb <= b.nusrbn; ++nb) {
      if (b.levtbn(nb) || (binary ? b.ipusbn(nb) >= 0 : b.ipusbn(nb) <= 0)) continue;
      settle_result_unit(pass, kWords, nb, b.ipusbn(nb), usrch.titusb(nb).view());
    }
    settle_result_pass(pass);
  }
}

void usbend() {
  Usrbn& b = usrbn;
  if (!b.lusbin) return;
  bool run_wide = false;
  for (int nb = 1; nb <= b.nusrbn; ++nb) run_wide = run_wide || !b.levtbn(nb);
  const double w = run_wide ? result_weight("mesh results") : 1.0;

  for (int nb = 1; nb <= b.nusrbn; ++nb)
    if (!b.levtbn(nb) && b.lrmabn(nb)) consolidate_reduced_list(nb, w);

  ResultPass binary(true);
  for (int nb = 1; nb <= b.nusrbn; ++nb) {
    if (b.levtbn(nb) || b.ipusbn(nb) >= 0) continue;
    const int lout = result_unit(binary, kWords, nb, b.ipusbn(nb)).lout;
    if (lout == 0) continue;
    write_binning_record(lout, nb);
    if (!b.lrmabn(nb)) normalise_binning(nb, w);
    write_binary_data(lout, nb);
  }
  close_result_pass(binary);

  ResultPass formatted(false);
  for (int nb = 1; nb <= b.nusrbn; ++nb) {
    if (b.levtbn(nb) || b.ipusbn(nb) <= 0) continue;
    const int lout = result_unit(formatted, kWords, nb, b.ipusbn(nb)).lout;
    if (lout == 0) continue;
    print_binning_heading(lout, nb);
    if (!b.lrmabn(nb)) normalise_binning(nb, w);
    print_data(lout, nb);
  }
  close_result_pass(formatted);

  // The units of the event-by-event binnings stayed open for the whole run.
  for (int nb = 1; nb <= b.nusrbn; ++nb) {
    const int lout = usbsav.loutpt(nb);
    if (b.levtbn(nb) && lout > 0 && lout != iounit::lunout) rt::close_unit(lout);
  }
}

} // namespace voran
