// The PLOTGEOM card: the picture lines, the picture's axes, the working storage and the order of
// the work of one picture.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "geometry/external_hooks.hpp"
#include "geometry/plot_geometry.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/input_line.hpp"
#include "numerics/oauxfi.hpp"
#include "records/blnkcm.hpp"
#include "records/chcmpt.hpp"
#include "records/global.hpp"
#include "records/iounit.hpp"
#include "records/pgmaxs.hpp"
#include "records/qvzmat.hpp"
#include "records/trackr.hpp"
#include "runtime/fstring.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

using iounit::lunout;
using iounit::lunpgo;
using iounit::lunpgs;
using iounit::lunscr;
using iounit::lunstd;

// Material given to the black-hole regions while the picture is made, so that the geometry step
// goes through them like through any other region.
constexpr int kBlackHoleMark = 999999;

// Ends the run with a message of the picture set-up on standard output, the listing and, when
// it is open, the picture's diagnostic listing.
[[noreturn, gnu::cold]] void picture_stop(std::string_view format) {
  rt::write(lunstd, format);
  rt::write(lunout, format);
  if (pgmout.lpgprn && rt::unit_opened(lunpgo)) rt::write(lunpgo, format);
  rt::stop_error("");
}

// Opens `file` on `unit` or ends the run naming the file.
void open_picture_file(std::string_view file, int unit, std::string_view how) {
  int ierr = 0;
  oauxfi(file, unit, how, ierr);
  if (ierr != 0) {
    rt::write(lunout, "(' PLOTGEOM: cannot open the file ',A,' on unit ',I3)", file, unit);
    flabrt("PLOTGM", "PICTURE FILE NOT OPENED");
  }
}

// Is `unit` one the run already uses, so that reading the picture lines from it would take
// the deck's, a listing's or the picture's own unit?
bool unit_in_use(int unit) {
  for (const int u : {iounit::lunin, lunstd, lunout, iounit::lunerr, lunscr, lunpgs, lunpgo})
    if (unit == u) return true;
  return rt::unit_opened(unit);
}

// The next picture line that is not a comment ("*" in column 1); the run ends when the lines
// run out or cannot be read.
void next_picture_line(std::string& line, bool skip_comments) {
  for (;;) {
    const int ios = rt::read_record(pgmout.lunpgi, line);
    if (ios != 0)
      picture_stop("('0Picture lines of the PLOTGEOM card missing or unreadable ***** STOP')");
    if (!skip_comments || line.empty() || line[0] != '*') return;
  }
}

// Six numbers of a picture line, in fixed fields of 10 columns, each taken as written: a number
// without a decimal point has no implied decimals ("-120" is -120 cm), as in the geometry.  A
// line that holds more than the 60 columns stops the run rather than losing a number, and so
// does one with a TAB, whose fields cannot be told.
void read_numbers(const std::string& line, double (&v)[6]) {
  check_line_tabs("PLOTGEOM", pgmout.lunpgi, line, "a picture line of PLOTGEOM");
  check_line_width("PLOTGEOM", pgmout.lunpgi, line, data_length(line), 60,
                   "a picture line of PLOTGEOM",
                   "Give the six numbers in fields of 10 columns, in columns 1 to 60.");
  // The fields are read with their blanks dropped: two numbers in one field, or one across the
  // edge of two, would be read as other numbers.
  if (const std::string slip = field_slip(line, 0, 10, 6, 6); !slip.empty()) {
    const std::string why =
        "0Picture line " + std::to_string(rt::records_read(pgmout.lunpgi)) + " of " +
        line_source(pgmout.lunpgi) +
        " of the PLOTGEOM card does not keep to its fields of 10 columns: " + slip + " ***** STOP";
    for (const int lu : {lunstd, lunout}) rt::write(lu, "(A)", why);
    if (pgmout.lpgprn && rt::unit_opened(lunpgo)) rt::write(lunpgo, "(A)", why);
    rt::stop_error("");
  }
  for (double& x : v) x = 0;
  if (rt::read_internal(line, "(6E10.0)", v[0], v[1], v[2], v[3], v[4], v[5]) != 0)
    picture_stop("('0Picture line of the PLOTGEOM card with a number that cannot be read "
                 "***** STOP')");
  // A NaN is tested first: an ordered comparison with it would trap.
  for (const double x : v) {
    if (std::isnan(x))
      picture_stop("('0Picture line of the PLOTGEOM card with a NaN, which is no number ***** "
                   "STOP')");
    if (!(std::abs(x) <= 1e30))
      picture_stop("('0Picture line of the PLOTGEOM card with a number beyond 1E30 ***** STOP')");
  }
}

void write_corners_and_axes(int lu) {
  const Pgmaxs& p = pgmaxs;
  rt::write(lu, "('  X0PICT=',E14.5,'  Y0PICT=',E14.5,'  Z0PICT=',E14.5)", p.x0pict, p.y0pict,
            p.z0pict);
  rt::write(lu, "('  X1PICT=',E14.5,'  Y1PICT=',E14.5,'  Z1PICT=',E14.5)", p.x1pict, p.y1pict,
            p.z1pict);
  rt::write(lu, "('  TYX=',E14.5,' TYY=',E14.5,' TYZ=',E14.5)", p.tyx, p.tyy, p.tyz);
  rt::write(lu, "('  TXX=',E14.5,' TXY=',E14.5,' TXZ=',E14.5)", p.txx, p.txy, p.txz);
}

// Normalises (x, y, z); false when it is zero (the direction is not given).
bool normalise(double& x, double& y, double& z) {
  const double n = std::sqrt(x * x + y * y + z * z);
  if (!(n > 0)) return false;
  x /= n;
  y /= n;
  z /= n;
  return true;
}

void tell_geometry_kind() {
  if (!global.lflgeo) flgfwr(global.kflgeo);
}

} // namespace

float PlotArrays::wmhole(long i, long h) const { return blnkcm.fget(column(h) + i - 1); }
void PlotArrays::set_wmhole(long i, long h, float v) const { blnkcm.fset(column(h) + i - 1, v); }

void pgmini(const double* what, std::string_view sdum) {
  if (global.kflgeo == -1) {
    trackr.iprodc = 1;
    return;
  }
  const int saved = trackr.iprodc;
  trackr.iprodc = 1;
  plotgm(what, sdum);
  trackr.iprodc = saved;
}

void pgmgui(double /*tx*/, double /*ty*/, double /*tz*/) {}

void plotgm(const double* what, std::string_view sdum) {
  Pgmaxs& p = pgmaxs;
  Pgmout& po = pgmout;
  const int kflgeo0 = global.kflgeo;
  global.kflgeo += 1000;
  tell_geometry_kind();

  // The card.
  pgmqvz.lpgmop = what[1] != 0;
  const long n = rt::nint(what[3]);
  long lines = n == 0 ? 2000 : std::labs(n);
  po.lpgshr = n < 0;
  if (lines == 1) {
    // One line per pass leaves no line spacing: two lines, at the picture's two edges.
    rt::write(lunout, "(A)", " PLOTGEOM: 1 scan line per pass asked for, 2 are used");
    lines = 2;
  }
  // More lines than 4-byte integers count are refused by the working storage anyway.
  p.lwmhol = lines > 1000000000 ? 1000000000 : static_cast<int>(lines);
  po.lpgprn = rt::nint(what[4]) != 0;
  po.lunpgi = rt::nint(what[5]);
  if (po.lunpgi >= 1 && unit_in_use(po.lunpgi)) {
    for (const int lu : {lunstd, lunout})
      rt::write(lu, "(' PLOTGEOM: unit ',I6,' for the picture lines is already used by the run')",
                po.lunpgi);
    rt::stop_error(" PLOTGEOM: picture-line unit already in use");
  }

  // The files of the picture.
  const bool fresh = comput.komput == 1;
  const std::string_view status = fresh ? "NEW" : "UNKNOWN";
  if (po.lpgprn) open_picture_file(fresh ? "PLOTGEOM.OUT" : "plotgeom.out", lunpgo, status);
  if (po.lunpgi >= 1) {
    open_picture_file("plg.gfxindat", po.lunpgi, "OLD");
  } else {
    po.lunpgi = iounit::lunin;
  }
  open_picture_file("PLOTGEOM.BINARY", lunscr, std::string(status) + " UNFORMATTED");
  po.lpgunf = rt::FixedString<8>(sdum) != "FORMAT";
  open_picture_file("PLOTGEOM.STORE", lunpgs,
                    po.lpgunf ? std::string(status) + " UNFORMATTED" : std::string(status));
  if (po.lpgshr) {
    const rt::FixedString<80> mark(" ***COMPRESSED***COMPRESSED***");
    if (po.lpgunf) {
      rt::write_bin(lunpgs, mark);
    } else {
      rt::write(lunpgs, "(A)", mark);
    }
  }

  // The title.
  std::string line;
  next_picture_line(line, false);
  const rt::FixedString<80> title(line);
  // The title is text: a longer one keeps its first 80 columns, and the listing says so.
  if (const int length = data_length(line); length > 80)
    rt::write(iounit::lunout,
              "(' *** The PLOTGEOM title line holds ',I0,' characters: the title keeps its "
              "first 80 ***')",
              length);
  if (po.lpgprn) rt::write(lunpgo, "('1PLOTGEOM**',A80)", title);
  if (po.lpgunf) {
    rt::write_bin(lunpgs, title);
  } else {
    rt::write(lunpgs, "('1PLOTGEOM**',A80)", title);
  }

  // Black-hole regions are scanned like the others.
  Qvzmat& qm = qvzmat;
  for (int r = 1; r <= qm.nregs; ++r)
    if (qm.medqvz(r, 1) == 1) qm.medqvz(r, 1) = kBlackHoleMark;

  pgmpds();

  // The working storage of the picture, on the listing: standard output is kept for what the
  // user must see.
  const PlotArrays a = pgmwsp(p.lwmhol);
  rt::write_l(lunout, "KBLNKL", addrcm.kblnkl);
  rt::write_l(lunout, "NWMHOL", a.nwmhol);
  rt::write_l(lunout, "NFREEZ", a.nfreez);

  pgmpas(true);
  pgmscn(p.txx, p.txy, p.txz, a);
  pgmufz(a);
  pgmpas(false);
  pgmscn(p.tyx, p.tyy, p.tyz, a);
  pgmufz(a);

  for (int r = 1; r <= qm.nregs; ++r)
    if (qm.medqvz(r, 1) == kBlackHoleMark) qm.medqvz(r, 1) = 1;

  global.kflgeo += 1000;
  tell_geometry_kind();
  if (plfdat.imxpfx != 0 && plfdat.imxpfy != 0) plotfd();
  global.kflgeo = kflgeo0;
  tell_geometry_kind();

  rt::close_unit(lunscr, true);
  if (po.lpgprn) rt::close_unit(lunpgo);
  rt::close_unit(lunpgs);
  if (po.lunpgi != iounit::lunin) rt::close_unit(po.lunpgi);
  blnkcm.zero_words(a.kpgbeg + 1, a.kpglst);
}

void pgmpds() {
  Pgmaxs& p = pgmaxs;
  std::string line;
  double v[6];
  next_picture_line(line, true);
  read_numbers(line, v);
  p.x0pict = v[0], p.y0pict = v[1], p.z0pict = v[2];
  p.x1pict = v[3], p.y1pict = v[4], p.z1pict = v[5];
  next_picture_line(line, true);
  read_numbers(line, v);
  p.tyx = v[0], p.tyy = v[1], p.tyz = v[2];
  p.txx = v[3], p.txy = v[4], p.txz = v[5];
  next_picture_line(line, true);
  read_numbers(line, v);
  p.expany = v[0];
  p.expanx = v[1];
  plfdat.imxpfx = rt::nint(v[2]);
  plfdat.imxpfy = rt::nint(v[3]);
  if (plfdat.imxpfx < 1 || plfdat.imxpfy < 1) {
    plfdat.imxpfx = plfdat.imxpfy = 0;
  } else {
    if (plfdat.imxpfx > 1000) plfdat.imxpfx = 1000;
    if (plfdat.imxpfy > 1000) plfdat.imxpfy = 1000;
  }

  if (p.expanx < 0.1 || p.expany < 0.1) {
    p.expanx = p.expany = 1;
  } else if (p.expanx < p.expany) {
    p.expany /= p.expanx;
    p.expanx = 1;
  } else {
    p.expanx /= p.expany;
    p.expany = 1;
  }

  const double dx = p.x1pict - p.x0pict, dy = p.y1pict - p.y0pict, dz = p.z1pict - p.z0pict;
  const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (normalise(p.tyx, p.tyy, p.tyz)) {
    p.yaxlen = dx * p.tyx + dy * p.tyy + dz * p.tyz;
    p.xaxlen = std::sqrt(std::max(0.0, (d - p.yaxlen) * (d + p.yaxlen)));
    if (!(p.xaxlen > 0 && p.yaxlen > 0))
      picture_stop("('0Corner P1 does not span the picture along both plot axes ***** STOP')");
    p.txx = (dx - p.yaxlen * p.tyx) / p.xaxlen;
    p.txy = (dy - p.yaxlen * p.tyy) / p.xaxlen;
    p.txz = (dz - p.yaxlen * p.tyz) / p.xaxlen;
    normalise(p.txx, p.txy, p.txz);
  } else if (normalise(p.txx, p.txy, p.txz)) {
    p.xaxlen = dx * p.txx + dy * p.txy + dz * p.txz;
    p.yaxlen = std::sqrt(std::max(0.0, (d - p.xaxlen) * (d + p.xaxlen)));
    if (!(p.xaxlen > 0 && p.yaxlen > 0))
      picture_stop("('0Corner P1 does not span the picture along both plot axes ***** STOP')");
    p.tyx = (dx - p.xaxlen * p.txx) / p.yaxlen;
    p.tyy = (dy - p.xaxlen * p.txy) / p.yaxlen;
    p.tyz = (dz - p.xaxlen * p.txz) / p.yaxlen;
    normalise(p.tyx, p.tyy, p.tyz);
  } else {
    constexpr std::string_view msg = "('0Direction vectors of plot axes missing ***** STOP')";
    rt::write(lunstd, msg);
    rt::write(lunout, msg);
    if (pgmout.lpgprn) rt::write(lunpgo, msg);
    rt::stop_error("");
  }

  // Picture coordinates are written in single precision.
  if (!(p.xaxlen * p.expanx <= 1e30 && p.yaxlen * p.expany <= 1e30))
    picture_stop("('0Picture too large for its coordinates ***** STOP')");

  if (pgmout.lpgprn) {
    rt::write(lunpgo, "('0Scale Parameters Used',/)");
    write_corners_and_axes(lunpgo);
    rt::write(lunpgo, "('  EXPANX=',E14.5,' EXPANY=',E14.5)", p.expanx, p.expany);
  }

  if (pgmout.lpgunf) {
    const float def[14] = {
        static_cast<float>(p.x0pict), static_cast<float>(p.y0pict), static_cast<float>(p.z0pict),
        static_cast<float>(p.x1pict), static_cast<float>(p.y1pict), static_cast<float>(p.z1pict),
        static_cast<float>(p.tyx),    static_cast<float>(p.tyy),    static_cast<float>(p.tyz),
        static_cast<float>(p.txx),    static_cast<float>(p.txy),    static_cast<float>(p.txz),
        static_cast<float>(p.xaxlen), static_cast<float>(p.yaxlen)};
    rt::write_bin(lunpgs, std::span<const float>(def, 14));
  } else {
    rt::write(lunpgs, "(A)", " Origin and axis parameters");
    write_corners_and_axes(lunpgs);
    rt::write(lunpgs, "('  XAXLEN=',E14.5,' YAXLEN=',E14.5)", p.xaxlen, p.yaxlen);
  }
}

PlotArrays pgmwsp(int lwmhol) {
  PlotArrays a;
  a.lwmhol = lwmhol;
  a.kpgbeg = addrcm.kblnkl + 4;
  if (a.kpgbeg % 2 != 0) ++a.kpgbeg;
  const long avail = addrcm.ktmbgn - a.kpgbeg - 6;
  const long per_hole = static_cast<long>(lwmhol) + 20;
  long nw = avail > 0 ? avail / per_hole : 0;
  nw = nw > 699 ? 700 : nw - nw % 2;
  long nf = (avail - (static_cast<long>(lwmhol) + 11) * nw - 10) / 3;
  nf -= nf % 2;
  // Three holes at least: their columns are the point buffers of the worm output.
  if (nw < 4 || nf < 2) flabrt("PLOTGM", "KPGLST-KTMBGN");
  a.nwmhol = static_cast<int>(nw);
  a.nfreez = static_cast<int>(nf > 1000000000 ? 1000000000 : nf);
  nf = a.nfreez;
  const long dbase = a.kpgbeg / 2;
  a.c = PoolDoubles(dbase, nw);
  a.clast = PoolDoubles(dbase + nw, nw);
  long k = a.kpgbeg + 4 * nw;
  a.wormc = PoolInts(k + 1, nw);
  a.nhnew = PoolInts(k + nw + 1, nw);
  a.wormcl = PoolInts(k + 2 * nw + 1, nw);
  a.nhlast = PoolInts(k + 3 * nw + 1, nw);
  k += 4 * nw;
  a.kwmhol = k + 1;
  k += static_cast<long>(lwmhol) * nw;
  a.ocupid = PoolInts(k + 1, nw);
  a.lhole = PoolInts(k + nw + 1, nw);
  a.ihead = PoolInts(k + 2 * nw + 1, nw);
  k += 3 * nw;
  a.kstohd = PoolInts(k + 1, nf);
  a.kstotl = PoolInts(k + nf + 1, nf);
  a.lworm = PoolInts(k + 2 * nf + 1, nf);
  a.kpglst = k + 3 * nf;
  if (a.kpglst >= addrcm.ktmbgn) flabrt("PLOTGM", "KPGLST-KTMBGN");
  return a;
}

void pgmpas(bool first) {
  const Pgmaxs& p = pgmaxs;
  Pgmcur& pc = pgmcur;
  const double lm1 = p.lwmhol - 1;
  pc.xscan0 = p.x0pict;
  pc.yscan0 = p.y0pict;
  pc.zscan0 = p.z0pict;
  double side = 0, eps = 0, expan = 1, tx = 0, ty = 0, tz = 0;
  if (first) {
    pc.ient = 0;
    pc.lpgscx = true;
    pc.apgeom = p.xaxlen;
    pc.expand = p.expanx;
    pc.epsy = 0.99999 * p.yaxlen * p.expany / lm1;
    pc.epsx = 0.99999 * p.xaxlen * p.expanx / lm1;
    side = p.yaxlen * p.expany, eps = pc.epsy, expan = p.expany;
    tx = p.tyx, ty = p.tyy, tz = p.tyz;
  } else {
    pc.lpgscx = false;
    pc.apgeom = p.yaxlen;
    pc.expand = p.expany;
    side = p.xaxlen * p.expanx, eps = pc.epsx, expan = p.expanx;
    tx = p.txx, ty = p.txy, tz = p.txz;
  }
  pc.txstep = tx, pc.tystep = ty, pc.tzstep = tz;
  // Never more lines than a worm hole holds points (with very many lines the rounding of the
  // spacing would give one line more).
  const double lines = side / eps + 1;
  pc.imax = lines >= p.lwmhol ? p.lwmhol : static_cast<int>(lines);
  pc.xstep = tx * eps / expan;
  pc.ystep = ty * eps / expan;
  pc.zstep = tz * eps / expan;
}

} // namespace voran
