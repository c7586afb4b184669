#include "geometry/region_input.hpp"

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "geometry/names.hpp"
#include "geometry/region_expr.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/strings.hpp"
#include "records/ci7frm.hpp"
#include "records/global.hpp"
#include "records/gomloc.hpp"
#include "records/iounit.hpp"
#include "records/parem.hpp"
#include "records/vxlgcm.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

constexpr int kLineLength = 132;
constexpr int kMaxLineTokens = 25;

// Mnemonics of the body types as the echo shows them, by display type 1..20.
constexpr std::array<std::string_view, 20> kDisplayType{
    "ARB", "SPH", "RCC", "REC", "TRC", "ELL", "BOX", "WED", "RPP", "ZCC",
    "XYP", "PLA", "XCC", "YCC", "ZEC", "XEC", "YEC", "YZP", "XZP", "QUA"};
// Parameters echoed beyond six, by stored type code 1..15.
constexpr std::array<int, 15> kExtraParameters{24, -2, 1, 6, 2, 1, 6, 6, 0, -2, -5, 0, -2, -2, 4};

// Writes a comment line of the region section framed by two star lines.
void echo_comment(int iout, std::string_view text) {
  const rt::FixedString<79> framed(text);
  rt::write(iout, "( 1X, '*' )");
  rt::write(iout, "(' *---------------   ',A79,'   ---------------*')", framed);
  rt::write(iout, "( 1X, '*' )");
}

// Name of region r of a number-based geometry: Reg.#1 .. R9999999, or the voxel names.
rt::FixedString<8> fixed_region_name(int r) {
  rt::FixedString<8> name;
  if (vxlgcm.lvxlgm && r == vxlgcm.nr0vxl) {
    name = "VOXEL";
    return name;
  }
  if (vxlgcm.lvxlgm && r > vxlgcm.nr0vxl) {
    const int v = r - vxlgcm.nr0vxl;
    if (v <= 9)
      rt::write_internal(name, "('VOXEL00',I1)", v);
    else if (v <= 99)
      rt::write_internal(name, "('VOXEL0', I2)", v);
    else if (v <= 999)
      rt::write_internal(name, "('VOXEL',  I3)", v);
    else if (v <= 9999)
      rt::write_internal(name, "('VOXE',   I4)", v);
    else
      flabrt("REGNGN", "IR >= 10000");
    return name;
  }
  if (r <= 9)
    rt::write_internal(name, "('Reg.#',I1)", r);
  else if (r <= 99)
    rt::write_internal(name, "('Reg.#',I2)", r);
  else if (r <= 999)
    rt::write_internal(name, "('Reg.#',I3)", r);
  else if (r <= 9999)
    rt::write_internal(name, "('Reg#',I4)", r);
  else if (r <= 99999)
    rt::write_internal(name, "('Reg',I5)", r);
  else if (r <= 999999)
    rt::write_internal(name, "('Rg',I6)", r);
  else if (r <= 9999999)
    rt::write_internal(name, "('R',I7)", r);
  else if (r <= 99999999)
    rt::write_internal(name, "(I8)", r);
  else
    rt::stop_error(" REGION-NUMBER-TOO-LARGE");
  return name;
}

// The zone storage being filled: the argument tables and the running counters.
struct ZoneWriter {
  const PoolInts& ma;
  const PoolInts& locreg;
  const PoolInts& numbod;
  const PoolInts& iror;
  const PoolInts& mriz;
  const PoolInts& mrcz;
  const PoolInts& mmiz;
  const PoolInts& mmcz;
  const PoolInts& mrdn;
  const PoolNames& rgnm;
  int& n;
  int irtru = 0; // input regions so far
  long nazt = 0; // sum of |NAZ|
  int first = 0; // first zone of the current region
  int& zone;     // code zones so far (the tracer's zone counter)

  // Words n .. n + k - 1 of ma must exist.
  void need_words(int k) const {
    if (n < 1 || static_cast<long>(n) + k - 1 > ma.size())
      flabrt("REGNGN", "ZONE DATA BEYOND THE LENGTH OF MA");
  }

  // A new input region with neighbour count naz (0 counts as 5) and name `name`.
  void open_region(int naz, const rt::FixedString<8>& name) {
    if (irtru >= mriz.size()) flabrt("REGNGN", "MORE REGIONS THAN THE REGION TABLES HOLD");
    // The neighbour count reserves 2|NAZ| words of ma; the card field holds five digits.
    if (naz < -99999 || naz > 99999) flabrt("REGNGN", "NEIGHBOUR COUNT OUT OF RANGE");
    if (naz == 0) naz = 5;
    nazt += std::abs(naz);
    ++irtru;
    mrdn(irtru) = naz < 0 ? 1 : 0;
    rgnm.set(irtru, name);
    first = zone + 1;
  }

  // Opens a code zone of the current region: header word, no body yet.
  void open_zone() {
    if (zone > 0 && numbod.get(zone) == 0) flabrt("REGNGN", "ZONE WITHOUT BODIES");
    if (zone >= locreg.size()) flabrt("REGNGN", "MORE CODE ZONES THAN THE ZONE TABLES HOLD");
    need_words(1);
    ++zone;
    numbod(zone) = 0;
    locreg(zone) = n;
    iror(zone) = irtru;
    mrcz(zone) = mriz.get(irtru);
    mmcz(zone) = mmiz.get(irtru);
    ma(n) = first;
    n += 1;
  }

  // Appends the body entry of the signed body number `k` to the current zone.
  void add_body(int k) {
    need_words(4);
    ma(n) = k;
    ma(n + 1) = 8 * std::abs(k) - 7;
    ma(n + 2) = 0;
    ma(n + 3) = 0;
    n += 4;
    numbod(zone) += 1;
  }
};

// The body number of a number-based region card must name a stored body.
void check_body_number(int k) {
  if (k == 0) flabrt("REGNGN", "ZONE OPENED WITH BODY NUMBER 0");
  if (std::abs(k) > gomloc.numb) flabrt("REGNGN", "REGION CARD NAMES AN UNDEFINED BODY");
}

// Number-based region cards (the user's fixed cards).  Returns at the END card.
void read_fixed(ZoneWriter& zw, int iout, int in) {
  const bool wide = ci7frm.li7frm;
  const int nfield = wide ? 7 : 9;
  const std::string_view fmt = wide ? "( 2X, A3, I5, 7(A2,I7) )" : "( 2X, A3, I5, 9(A2,I5) )";
  const std::string_view echo =
      wide ? "( 2X, A3, I5, 7(A2,I7), 2X, 'Z', I7 )" : "( 2X, A3, I5, 9(A2,I5), 2X, 'Z', I7 )";
  rt::FixedString<kLineLength> line;
  rt::FixedString<3> marker;
  int naz = 0;
  std::array<rt::FixedString<2>, 9> zmark;
  std::array<int, 9> body{};
  for (;;) {
    if (rt::read(in, "(A132)", line) != 0) flabrt("REGNGN", "REGION DATA END WITHOUT END CARD");
    if (line(1) == '!' || line(1) == '*') {
      echo_comment(iout, line.view().substr(0, 79));
      continue;
    }
    std::vector<rt::IoItem> items{rt::io_item(marker), rt::io_item(naz)};
    for (int j = 0; j < nfield; ++j) {
      items.push_back(rt::io_item(zmark[j]));
      items.push_back(rt::io_item(body[j]));
    }
    if (rt::read_str(line.view(), fmt, items) > 0) flabrt("REGNGN", "UNREADABLE REGION CARD");
    const int znext = zw.zone + 1;
    items.push_back(rt::io_item(znext));
    rt::write_fmt(iout, echo, items);

    if (marker == "END") return;
    int j = 0;
    if (marker != "") {
      zw.open_region(naz, fixed_region_name(zw.irtru + 1));
      // The first pair opens the region's first zone whatever its zone marker.
      check_body_number(body[0]);
      zw.open_zone();
      zw.add_body(body[0]);
      j = 1;
    } else if (zw.irtru == 0) {
      flabrt("REGNGN", "CONTINUATION CARD BEFORE THE FIRST REGION");
    }
    for (; j < nfield; ++j) {
      if (zmark[j] == "OR") {
        check_body_number(body[j]);
        zw.open_zone();
        zw.add_body(body[j]);
      } else if (zmark[j] != "") {
        rt::write_l(iout, "*** Are you sure of your geometry? ***");
        rt::write_l(iout, "*** Check region data alignment!!! ***");
        rt::stop_error("IOR-GEOMETRY-ERROR");
      } else if (body[j] == 0) {
        break;
      } else {
        check_body_number(body[j]);
        zw.add_body(body[j]);
      }
    }
  }
}

// Name-based region lines (each region already reduced to its zones).  Returns at "END".
void read_named(ZoneWriter& zw, const PoolInts& ma, int iout, int in) {
  rt::FixedString<kLineLength> line;
  std::array<LineToken, kMaxLineTokens> txelem;
  std::array<int, kMaxLineTokens> lenel{};
  char carried = ' '; // operator left at the end of the previous line
  for (;;) {
    if (rt::read(in, "(A132)", line) != 0) flabrt("REGNGN", "REGION DATA END WITHOUT END CARD");
    if (line(1) == '!' || line(1) == '*') {
      echo_comment(iout, line.view().substr(1, 79));
      continue;
    }
    if (lfnbln(line.view()) > kLineLength) continue;
    rt::write(iout, "(A)", line);
    int nelem = 0;
    rparse(line.view(), txelem, nelem, lenel, kMaxLineTokens, kLineLength);
    if (nelem == 0) continue;
    if (txelem[0] == "END" && lenel[0] == 3) return;

    const bool operator_first = txelem[0] == "+" || txelem[0] == "-" || txelem[0] == "|";
    const bool region_line = !operator_first && nelem >= 2 && lnumch(txelem[1].view());
    if (!region_line && (txelem[0] == "+" || txelem[0] == "-") && carried != ' ') {
      // An operator split over two lines: the two signs combine.
      const bool minus = (carried == '-') != (txelem[0] == "-");
      txelem[0] = minus ? "-" : "+";
    }
    if (nelem >= 1 && (txelem[nelem - 1] == "+" || txelem[nelem - 1] == "-")) {
      carried = txelem[nelem - 1](1);
      --nelem;
    } else {
      carried = ' ';
    }

    int i = 0;
    bool zone_open = false; // the region line has opened its first zone
    if (region_line) {
      int naz = 0;
      if (rt::read_internal_list(txelem[1].view(), naz) != 0)
        flabrt("REGNGN", "UNREADABLE NEIGHBOUR COUNT");
      zw.open_region(naz, rt::FixedString<8>(txelem[0].view()));
      zw.open_zone();
      zone_open = true;
      i = 2;
    } else if (zw.irtru == 0) {
      flabrt("REGNGN", "CONTINUATION LINE BEFORE THE FIRST REGION");
    }
    int sign = 1;
    for (; i < nelem; ++i) {
      const LineToken& t = txelem[i];
      if (t == "+") {
        sign = 1;
      } else if (t == "-") {
        sign = -1;
      } else if (t == "|") {
        if (!zone_open) zw.open_zone();
      } else {
        rt::FixedString<8> name(t.view());
        const rt::FixedString<8> written = name;
        int ibody = 0, ierr = 0;
        nm2bdy(name, ibody, ierr);
        if (ierr != 0) {
          for (int lun : {iout, iounit::lunerr})
            rt::write(lun, "(' Invalid body name: ',A8)", written);
          flabrt("REGNGN", " UNKNOWN BODY NAME");
        }
        zw.add_body(sign * ma.get(8 * ibody - 7));
      }
      zone_open = false;
    }
  }
}

// Interpreted echo of bodies and regions in numeric form, on `in` and on `iout`.
void write_echo(const PoolInts& ma, const PoolDoubles& fpd, const PoolInts& locreg,
                const PoolInts& numbod, const PoolInts& ir1, const PoolInts& ir2,
                const PoolNames& rgnm, int irtru, int iout, int in) {
  const int luns[2] = {in, iout};
  auto both = [&](std::string_view fmt, std::span<const rt::IoItem> items) {
    for (int lun : luns) rt::write_fmt(lun, fmt, items);
  };
  const PoolNames chfpd(fpd.base(), fpd.size());

  both("(/,/,' Interpreted body echo ',/,/)", {});
  std::array<double, 30> par{};
  rt::FixedString<8> name;
  for (parem.nbo = 1; parem.nbo <= gomloc.numb; ++parem.nbo) {
    const int k = parem.nbo;
    bdy2nm(k, name, ma, chfpd);
    parem.itype = ma.get(8 * k - 5);
    const int t = parem.itype;
    if (t < 1 || t > 15) flabrt("REGNGN", "BODY RECORD WITH AN INVALID TYPE CODE");
    const int jfpd = ma.get(8 * k - 1);
    const int irot = ma.get(8 * k);
    int d = t;
    if (t == 10 || t == 13 || t == 14) {
      const double w3 = fpd.get(jfpd + 4);
      if (std::fabs(w3 - fpd.get(jfpd + 5)) > 1.0e-10 * w3) d = t == 10 ? 15 : t + 3;
    } else if (t == 11) {
      const int x = rt::nint(fpd.get(jfpd + 3));
      d = x > 2 ? 11 : 17 + x;
      if (d < 1) flabrt("REGNGN", "PLANE BODY WITH AN INVALID AXIS CODE");
    } else {
      d = t < 15 ? t : 20;
    }
    const rt::FixedString<3> mnem(kDisplayType[d - 1]);
    both("(' Body n. ', I8, 2X, A3, 2X, A8, '   Rot. ', I5 )",
         rt::IoList(k, mnem, name, irot).items());
    const int np = 6 + kExtraParameters[t - 1];
    for (int i = 0; i < np; ++i) par[i] = fpd.get(jfpd + 2 + i);
    both("(6G22.7)", rt::IoList(std::span<const double>(par.data(), np)).items());
  }

  both("(/,/,' Interpreted region echo ',/,/)", {});
  int body[7];
  rt::FixedString<2> marks[7];
  for (parem.ir = 1; parem.ir <= irtru; ++parem.ir) {
    const int r = parem.ir;
    reg2nm(r, name, rgnm);
    both("(' Region n. ', I8, 1X, A8 )", rt::IoList(r, name).items());
    const bool several = ir2.get(r) > ir1.get(r);
    for (int z = ir1.get(r); z <= ir2.get(r); ++z) {
      const int nb = numbod.get(z);
      const int loc = locreg.get(z);
      for (int j0 = 0; j0 < nb; j0 += 7) {
        const int m = std::min(7, nb - j0);
        std::vector<rt::IoItem> items;
        for (int j = 0; j < m; ++j) {
          marks[j] = (j0 + j == 0 && several) ? "OR" : "";
          body[j] = ma.get(loc + 1 + 4 * (j0 + j));
          items.push_back(rt::io_item(marks[j]));
          items.push_back(rt::io_item(body[j]));
        }
        both("(10X,7(A2,I7))", items);
      }
    }
  }
}

// Dump of ma(1 .. ldata), seven words to a row with the first and last index of the row.
void dump_ma(const PoolInts& ma, int ldata, int iout) {
  rt::write(iout, "( 50X, '  MA-Array' )");
  int row[7];
  for (int i = 1; i <= ldata; i += 7) {
    const int m = std::min(7, ldata - i + 1);
    for (int j = 0; j < m; ++j) row[j] = ma.get(i + j);
    const int last = i + m - 1;
    const std::string fmt = "( I7, " + std::to_string(m) + "I10, I7 )";
    rt::write(iout, fmt, i, std::span<const int>(row, m), last);
  }
}

} // namespace

void regngn(const PoolInts& ma, const PoolDoubles& fpd, const PoolInts& locreg,
            const PoolInts& numbod, const PoolInts& iror, const PoolInts& mriz,
            const PoolInts& mrcz, const PoolInts& mmiz, const PoolInts& mmcz, const PoolInts& ir1,
            const PoolInts& ir2, const PoolInts& mrdn, const PoolNames& rgnm, int ltmabd, int& n,
            int icread, int /*i1*/, int iout, int in) {
  rt::rewind_unit(in);
  std::string skipped;
  for (int i = 0; i < icread; ++i)
    if (rt::read_record(in, skipped) != 0) flabrt("REGNGN", "GEOMETRY SCRATCH UNIT TOO SHORT");

  for (int w = ltmabd + 1; w <= gomloc.ltma; ++w) ma(w) = 0;
  rt::write(iout, "( /, /, 50X, 'Input region data' )");

  parem.ir = 0;
  ZoneWriter zw{ma, locreg, numbod, iror, mriz, mrcz, mmiz, mmcz, mrdn, rgnm, n, 0, 0, 0, parem.ir};
  if (global.lnmgeo)
    read_named(zw, ma, iout, in);
  else
    read_fixed(zw, iout, in);
  if (zw.irtru == 0) flabrt("REGNGN", "NO REGION IN THE GEOMETRY");
  if (numbod.get(zw.zone) == 0) flabrt("REGNGN", "ZONE WITHOUT BODIES");

  const int irtru = zw.irtru;
  const int numr = zw.zone;
  gomloc.irtru = irtru;
  gomloc.numr = numr;
  gomloc.ldata = n;
  const long ltma = n + 2 * zw.nazt;
  if (ltma > std::numeric_limits<int>::max())
    flabrt("REGNGN", "NEIGHBOUR LISTS BEYOND THE STORAGE POOL");
  gomloc.ltma = static_cast<int>(ltma);

  rt::write(iout,
            "(    1X, 'Number of input regions ', I7                             /, 1X, "
            "'Number of  code zones   ', I7                             /, 1X, 'Length of "
            "integer array ', I7 )",
            irtru, numr, gomloc.ltma);
  rt::write(iout, "(//,' CODE ZONE    INPUT REGION   ZONE DATA LOC.    NO. OF',' BODIES    "
                  "REGION NO.' )");
  for (int z = 1; z <= numr; ++z)
    rt::write(iout, "( I7, I13, I16, I18, I16, 13X )", z, iror.get(z), locreg.get(z), numbod.get(z),
              mrcz.get(z));

  // Zone ranges of the regions: the zones of a region are consecutive.
  ir1(1) = 1;
  ir2(1) = 1;
  int l = 1;
  for (int i = 2; i <= numr; ++i) {
    if (iror.get(i) == iror.get(i - 1)) {
      ir2(l) = i;
    } else {
      ++l;
      ir1(l) = i;
      ir2(l) = i;
    }
  }
  std::vector<int> table;
  table.reserve(3 * static_cast<std::size_t>(l));
  for (int r = 1; r <= l; ++r) {
    table.push_back(r);
    table.push_back(ir1.get(r));
    table.push_back(ir2.get(r));
  }
  rt::write(iout, "( /, /, '    I    IR1(I)    IR2(I)', /, ( I5, I8, I10 ) )",
            std::span<const int>(table));

  write_echo(ma, fpd, locreg, numbod, ir1, ir2, rgnm, irtru, iout, in);

  if (parem.idbg != 0) dump_ma(ma, gomloc.ldata, iout);
}

} // namespace voran
