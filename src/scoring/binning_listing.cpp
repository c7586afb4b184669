// Listing of the binnings in the run-settings printout: the mesh or region sets of every
// binning, its output unit and the options that qualify it.
#include <algorithm>
#include <cmath>

#include "records/iounit.hpp"
#include "records/paprop.hpp"
#include "runtime/fstring.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "scoring/binning.hpp"
#include "scoring/estimator_printout.hpp"

namespace voran {

namespace {

using iounit::lunout;

// Name of an auxiliary selection, fifteen characters: a particle, a generalised particle or an
// ion given by mass number, atomic number and isomeric state (0: any).
rt::FixedString<15> selection_name(int j) {
  rt::FixedString<15> chcase;
  if (j >= -6 && j <= 64) {
    chcase = "  " + chpprp.prname(j).str();
  } else if (j >= 201 && j <= 260) {
    chcase = "  " + chpprp.gnname(j - 200).str();
  } else if (j <= -100) {
    const long n = -static_cast<long>(j);
    const int a = static_cast<int>(n % 100000000 / 100000);
    const int z = static_cast<int>(n % 100000 / 100);
    const int m = static_cast<int>(n / 100000000);
    chcase.set(1, 5, a > 0 ? rt::format("('A:',I3)", a) : rt::format("('A: * ')"));
    chcase.set(6, 10, z > 0 ? rt::format("(' Z:',I2)", z) : rt::format("(' Z: *')"));
    chcase.set(11, 14, m > 0 ? rt::format("(' m:',I1)", m % 9) : rt::format("(' m:*')"));
  }
  return chcase;
}

// The three lines of a Cartesian coordinate or a cylindrical coordinate of the R-Phi-Z form.
constexpr const char* kCartesianBlock =
    "(/,3X,'Cartesian binning n. ',I3,'  \"',A10,'\" , generalized particle n. ',I4,"
    "/,6X,'X coordinate: from ',1P,E11.4,' to ',E11.4,' cm, ',0P,I5,' bins (',1P,E11.4,"
    "' cm wide)',/,6X,'Y coordinate: from ',1P,E11.4,' to ',E11.4,' cm, ',0P,I5,' bins (',1P,"
    "E11.4,' cm wide)',/,6X,'Z coordinate: from ',1P,E11.4,' to ',E11.4,' cm, ',0P,I5,"
    "' bins (',1P,E11.4,' cm wide)',/,6X,'data will be printed on unit ',I4,' (unformatted ',"
    "'if < 0)')";
constexpr const char* kRzBlock =
    "(/,3X,'R - Z     binning n. ',I3,'  \"',A10,'\" , generalized particle n. ',I4,"
    "/,6X,'R coordinate: from ',1P,E11.4,' to ',E11.4,' cm, ',0P,I5,' bins (',1P,E11.4,"
    "' cm wide)',/,6X,'Z coordinate: from ',1P,E11.4,' to ',E11.4,' cm, ',0P,I5,' bins (',1P,"
    "E11.4,' cm wide)',/,6X,'axis coordinates: X =',1P,E11.4,', Y = ',1P,E11.4,' cm',"
    "/,6X,'data will be printed on unit ',I4,' (unformatted ','if < 0)')";
constexpr const char* kRphizBlock =
    "(/,3X,'R-Phi-Z   binning n. ',I3,'  \"',A10,'\" , generalized particle n. ',I4,"
    "/,6X,'R coordinate: from ',1P,E11.4,' to ',E11.4,'  cm, ',0P,I5,' bins (',1P,E11.4,"
    "' cm  wide)',/,6X,'P coordinate: from ',1P,E11.4,' to ',E11.4,' rad, ',0P,I5,' bins (',1P,"
    "E11.4,' rad wide)',/,6X,'Z coordinate: from ',1P,E11.4,' to ',E11.4,'  cm, ',0P,I5,"
    "' bins (',1P,E11.4,' cm  wide)',/,6X,'axis coordinates: X =',1P,E11.4,', Y = ',1P,E11.4,"
    "' cm',/,6X,'data will be printed on unit ',I4,' (unformatted ','if < 0)')";
constexpr const char* kRegionBlock =
    "(/,3X,'Region    binning n. ',I3,'  \"',A10,'\" , generalized particle n. ',I4,"
    "/,6X,I5,' bins corresponding to the region sets:'"
    "/,6X,'from region ',I5,' to region ',I5,' in step of ',I5,' regions, or',"
    "/,6X,'from region ',I5,' to region ',I5,' in step of ',I5,' regions, or',"
    "/,6X,'from region ',I5,' to region ',I5,' in step of ',I5,' regions',"
    "/,6X,'data will be printed on unit ',I4,' (unformatted ','if < 0)')";
constexpr const char* kRegLatUBlock =
    "(/,3X,'Reg/Lat/U binning n. ',I3,'  \"',A10,'\" , generalized particle n. ',I4,"
    "/,6X,I5,' bins corresponding to the region-related set:'"
    "/,6X,'from region ',I5,' to region ',I5,' in step of ',I5,' regions, and',"
    "/,6X,I5,' bins corresponding to the lattice-related set:'"
    "/,6X,'from lattice',I5,' to lattice',I5,' in step of ',I5,' lattices, and',"
    "/,6X,'U coordinate: from ',1P,E11.4,' to ',E11.4,' ux, ',0P,I5,' bins (',1P,E11.4,"
    "' ux wide)',/,6X,'data will be printed on unit ',I4,' (unformatted ','if < 0)')";

void axis_line(int nb) {
  const double x = usrbn.xaxusb(nb), y = usrbn.yaxusb(nb);
  if (std::fabs(x) + std::fabs(y) > 5.0e-16)
    rt::write(lunout, "(6X,'Binning axis set at X=',1P,E11.4,', Y=',E11.4,' cm')", x, y);
}

} // namespace

void usbpro() {
  const Usrbn& b = usrbn;
  rt::write(lunout, "(//,1X,'******* \"usrbin\" option:')");
  if (!b.lusbin) {
    rt::write(lunout, "(//,1X,'No user binning defined')");
    return;
  }
  for (int nb = 1; nb <= b.nusrbn; ++nb) {
    const int d = rt::mod(b.itusbn(nb), 10);
    const rt::FixedString<10>& name = usrch.titusb(nb);
    bool lreflx = false, lrefly = false, lreflz = false;
    if (d == 2) {
      rt::write(lunout, kRegionBlock, nb, name, b.idusbn(nb),
                std::max({b.nxbin(nb), b.nybin(nb), b.nzbin(nb)}), rt::nint(b.xlow(nb)),
                rt::nint(b.xhigh(nb)), rt::nint(b.dxusbn(nb)), rt::nint(b.ylow(nb)),
                rt::nint(b.yhigh(nb)), rt::nint(b.dyusbn(nb)), rt::nint(b.zlow(nb)),
                rt::nint(b.zhigh(nb)), rt::nint(b.dzusbn(nb)), b.ipusbn(nb));
    } else if (d == 8) {
      rt::write(lunout, kRegLatUBlock, nb, name, b.idusbn(nb), b.nxbin(nb), rt::nint(b.xlow(nb)),
                rt::nint(b.xhigh(nb)), rt::nint(b.dxusbn(nb)), b.nybin(nb), rt::nint(b.ylow(nb)),
                rt::nint(b.yhigh(nb)), rt::nint(b.dyusbn(nb)), b.zlow(nb), b.zhigh(nb), b.nzbin(nb),
                b.dzusbn(nb), b.ipusbn(nb));
    } else if (d == 1 || d == 7) {
      if (b.nybin(nb) <= 1) {
        rt::write(lunout, kRzBlock, nb, name, b.idusbn(nb), b.xlow(nb), b.xhigh(nb), b.nxbin(nb),
                  b.dxusbn(nb), b.zlow(nb), b.zhigh(nb), b.nzbin(nb), b.dzusbn(nb), b.xaxusb(nb),
                  b.yaxusb(nb), b.ipusbn(nb));
      } else {
        rt::write(lunout, kRphizBlock, nb, name, b.idusbn(nb), b.xlow(nb), b.xhigh(nb), b.nxbin(nb),
                  b.dxusbn(nb), b.ylow(nb), b.yhigh(nb), b.nybin(nb), b.dyusbn(nb), b.zlow(nb),
                  b.zhigh(nb), b.nzbin(nb), b.dzusbn(nb), b.xaxusb(nb), b.yaxusb(nb), b.ipusbn(nb));
      }
      axis_line(nb);
      lreflz = d == 7;
    } else {
      rt::write(lunout, kCartesianBlock, nb, name, b.idusbn(nb), b.xlow(nb), b.xhigh(nb),
                b.nxbin(nb), b.dxusbn(nb), b.ylow(nb), b.yhigh(nb), b.nybin(nb), b.dyusbn(nb),
                b.zlow(nb), b.zhigh(nb), b.nzbin(nb), b.dzusbn(nb), b.ipusbn(nb));
      lreflx = d == 3 || d == 6;
      lrefly = d == 4 || d == 6;
      lreflz = d == 5 || d == 6;
    }

    // Option lines.
    if (usrch.dequsb(nb) != "" && b.idusbn(nb) == 240)
      rt::write(lunout, "(6X,'Fluence-to-dose-equivalent conversion set:',A10)", usrch.dequsb(nb));
    if (b.jdusbn(nb) != 0)
      rt::write(lunout,
                "(6X,'Secondary selection criterium: ','generalized particle n. ',I12,' (',A15,"
                "')')",
                b.jdusbn(nb), selection_name(b.jdusbn(nb)));
    if (lreflx) rt::write(lunout, "(6X,'+/- X symmetry requested and implemented' )");
    if (lrefly) rt::write(lunout, "(6X,'+/- Y symmetry requested and implemented' )");
    if (lreflz) rt::write(lunout, "(6X,'+/- Z symmetry requested and implemented' )");
    if (b.itusbn(nb) > 9)
      rt::write(lunout, "(6X,'accurate deposition along the tracks requested' )");
    if (b.levtbn(nb))
      rt::write(lunout, "(6X,'unnormalized data will be printed event by event')");
    else
      rt::write(
          lunout,
          "(6X,'normalized (per unit volume) data will be printed',' at the end of the run')");
    if (b.ltrkbn(nb)) rt::write(lunout, "(6X,'this is a track-length binning')");
    if (b.lntzer(nb)) rt::write(lunout, "(6X,'only non-zero cells will be printed')");
    if (b.lrmabn(nb)) {
      const double ncell = double(b.nxbin(nb)) * b.nybin(nb) * b.nzbin(nb);
      rt::write(lunout, "(6X,'Reduced memory allocation (',F6.2,' %)')",
                ncell > 0 ? 100.0 * b.narmbn(nb) / ncell : 0.0);
    }
    print_binning_factor_remarks(lunout, nb);
    print_binning_quantity_remark(lunout, nb);
  }
}

} // namespace voran
