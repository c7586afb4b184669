#include "geometry/voxel_input.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string>

#include "input/formats.hpp"
#include "input/nmwprs.hpp"
#include "input/preprocessor.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/input_line.hpp"
#include "numerics/oauxfi.hpp"
#include "numerics/strings.hpp"
#include "records/blnkcm.hpp"
#include "records/chvxlg.hpp"
#include "records/global.hpp"
#include "records/iounit.hpp"
#include "records/vxlgcm.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

using iounit::lunerr;
using iounit::lungeo;
using iounit::lunout;
using iounit::lunrdb;

constexpr int kLargestShort = 32767; // largest value of a 2-byte table entry
constexpr int kMaxTransform = 9999;  // transformation slots 1..9999
constexpr double kHuge = 1.0e30;     // coordinates beyond this do not describe a geometry
constexpr int kCardRecord = 80;      // bytes of a card stored in the voxel file

// Cards of the voxel file already shown on the listing: the card loop asks for them again on
// every pass over the deck, and each is listed once, when it is first handed over.
int ncards_listed = 0;

std::string_view file_name() { return chvxlg.filvxl.trimmed(); }

// Stops the run on a fault of the voxel file: the file and the fault are named on the listing
// and the error unit, then the run aborts with the routine's name and a short reason.
[[noreturn]] void file_fault(std::string_view routine, const std::string& fault,
                             const std::string& reason) {
  for (int lun : {lunout, lunerr})
    rt::write(lun, "(/,' *** Voxel file ',A,': ',A,' ***')", file_name(), fault);
  flabrt(routine, reason);
}

std::string record_label(int rec) {
  static constexpr std::array<const char*, 6> content = {"",
                                                         "title",
                                                         "dimensions and counts",
                                                         "voxel sizes",
                                                         "organ of each voxel",
                                                         "region of each organ"};
  if (rec <= 5) return "record " + std::to_string(rec) + " (" + content[rec] + ")";
  return "record " + std::to_string(rec) + " (input card " + std::to_string(rec - 5) + ")";
}

// Reads record `rec` of the voxel file on unit lunrdb into `items`.  The record may be longer
// than its content (the rest is skipped), not shorter.  Returns false at the end of the file
// when that is allowed there; every other fault stops the run.
bool read_record(std::string_view routine, int rec, std::span<const rt::IoItem> items,
                 long long need, bool eof_allowed) {
  const int ios = rt::read_binary(lunrdb, items);
  if (ios == 0) return true;
  const std::string n = std::to_string(rec);
  if (ios < 0) {
    if (eof_allowed) return false;
    file_fault(routine, "the file ends before " + record_label(rec),
               "VOXEL FILE ENDS BEFORE RECORD " + n);
  }
  // A failed read leaves the unit at the start of the record: when the record reads without
  // content it is whole and merely too short, otherwise the file is cut off or damaged.
  if (rt::read_binary(lunrdb, {}) == 0)
    file_fault(routine,
               record_label(rec) + " holds fewer than the " + std::to_string(need) +
                   " bytes of its content",
               "VOXEL FILE RECORD " + n + " TOO SHORT");
  file_fault(routine, record_label(rec) + " is cut off or damaged",
             "VOXEL FILE RECORD " + n + " DAMAGED");
}

// A run of bytes of a record, read as one character item.
rt::IoItem bytes_item(std::string& buf) {
  return {rt::IoItem::Kind::Char, buf.data(), 1, static_cast<std::int32_t>(buf.size())};
}

std::int16_t short_at(const std::string& buf, long i) {
  std::int16_t v;
  std::memcpy(&v, buf.data() + 2 * i, 2);
  return v;
}

// The voxel tables must end at or below the usable top of the pool.
void check_pool(long last) {
  const long top = std::min(addrcm.mblnmx, addrcm.ktmbgn);
  if (last <= top) return;
  for (int lun : {lunout, lunerr}) {
    rt::write(lun, "(/,1X,' **** Blank common exhausted in Vxlinp by ',I10,' I*4 units ****')",
              last - top);
    rt::write(lun,
              "(1X,' **** Voxel file ',A,' needs the pool up to word ',I12,', usable up to word ',"
              "I12,' ****')",
              file_name(), last, top);
  }
  rt::stop({}, rt::kExitError);
}

// The fields of a "VOXELS" card.
struct VoxelsCard {
  rt::FixedString<8> keyword;
  double what[6] = {};
  rt::FixedString<10> what4; // WHAT(4) as text: the cage transformation
  rt::FixedString<8> sdum;   // voxel file name without extension
};

// Stops the run at a fixed-format VOXELS card (line `line` of `lingeo`) whose numbers do not keep
// to their fields: they are read with their blanks dropped, so two numbers in one field or one
// across the edge of two would be read as other numbers.  WHAT(4), a transformation name, is
// left out of the test.
void check_fixed_fields(int lingeo, std::string_view line) {
  std::string numbers(line.substr(0, std::min<std::size_t>(line.size(), 80)));
  numbers.resize(80, ' ');
  numbers.replace(40, 10, 10, ' ');
  const std::string slip = field_slip(numbers, 10, 10, 6, 6);
  if (slip.empty()) return;
  const std::array<std::string, 2> why{
      " *** Line " + std::to_string(rt::records_read(lingeo)) + " of " + line_source(lingeo) +
          ", the VOXELS card: " + slip + " ***",
      " *** keep each number within its 10 columns: WHAT(1) to WHAT(6) are the fields of columns "
      "11-20 to 61-70, WHAT(4) the name of a transformation ***"};
  flabrt("VXLINP", "AMBIGUOUS VOXELS CARD", why);
}

void decode_fixed(std::string_view line, VoxelsCard& c) {
  if (rt::read_internal(line, "(A8,2X,3F10.0,A10,2F10.0,A8)", c.keyword, c.what[0], c.what[1],
                        c.what[2], c.what4, c.what[4], c.what[5], c.sdum) > 0)
    flabrt("VXLINP", "UNREADABLE NUMBER ON THE VOXELS CARD");
}

void decode_free(std::string_view line, VoxelsCard& c) {
  constexpr int kMaxFields = 66;
  std::array<rt::FixedString<mxfrln>, kMaxFields> tok;
  std::array<int, kMaxFields> len{};
  int nelem = 0;
  parse(line, tok, nelem, len, kCardRecord);
  auto field = [&](int i) -> std::string_view {
    if (i > nelem) return {};
    return tok[i - 1].view().substr(0, static_cast<std::size_t>(std::min(len[i - 1], mxfrln)));
  };
  c.keyword = field(1);
  for (int k = 1; k <= 6; ++k) {
    const std::string_view t = field(k + 1);
    if (k == 4) {
      if (len[4] > 10 && nelem >= 5) flabrt("VXLINP", "TRANSFORMATION NAME LONGER THAN 10");
      c.what4 = t;
      continue;
    }
    c.what[k - 1] = 0.0;
    if (lnnbln(t) > 0 && rt::read_internal_list(t, c.what[k - 1]) != 0)
      flabrt("VXLINP", "UNREADABLE NUMBER ON THE VOXELS CARD");
  }
  c.sdum = field(8).substr(0, std::min<std::size_t>(8, field(8).size()));
}

// The signed transformation of the cage from WHAT(4): blank none, a number, or the name of a
// ROT-DEFI transformation with an optional sign (the sign selects the inverse).  `echo` receives
// the number found.
int cage_transformation(const rt::FixedString<10>& w4, double& echo) {
  echo = 0.0;
  if (lnnbln(w4.view()) < 1) return 0;
  int irtvxl = 0;
  if (lnumst(w4.view(), w4.length())) {
    if (rt::read_internal_list(w4.view(), echo) != 0)
      flabrt("VXLINP", "UNREADABLE NUMBER ON THE VOXELS CARD");
    irtvxl = rt::nint(echo);
  } else {
    std::string_view t = w4.view();
    t.remove_prefix(static_cast<std::size_t>(lfnbln(t) - 1));
    int sign = 1;
    if (t.front() == '+' || t.front() == '-') {
      sign = t.front() == '-' ? -1 : 1;
      t.remove_prefix(1);
    }
    bool ok = false;
    nmwprs(7, t, lnnbln(t), echo, ok);
    if (!ok) flabrt("VXLINP", "UNKNOWN ROTATION");
    irtvxl = sign * rt::nint(echo);
  }
  if (irtvxl < -kMaxTransform || irtvxl > kMaxTransform)
    flabrt("VXLINP", "TRANSFORMATION NUMBER OUT OF RANGE");
  return irtvxl;
}

// Reads the voxel file named on the card into vxlgcm, chvxlg and the pool after word `ngeom`.
void read_voxel_file(int& ngeom, int lougeo, bool& lsuccs) {
  int ierr = 0;
  oauxfi(file_name(), lunrdb, "OLD UNFORMATTED", ierr);
  lsuccs = ierr == 0;
  if (!lsuccs) flabrt("VXLINP", "UNABLE TO OPEN VOXEL FILE");

  // Records 1 to 3: title, dimensions and counts, voxel sizes.
  read_record("VXLINP", 1, rt::IoList(chvxlg.tivxlg).items(), 80, false);
  std::array<int, 5> head{};
  read_record("VXLINP", 2, rt::IoList(std::span<int>(head)).items(), 20, false);
  std::array<double, 3> size{};
  read_record("VXLINP", 3, rt::IoList(std::span<double>(size)).items(), 24, false);
  const int nx = head[0], ny = head[1], nz = head[2], nreg = head[3], mxorg = head[4];
  const std::string dims =
      std::to_string(nx) + " x " + std::to_string(ny) + " x " + std::to_string(nz);
  if (nx < 1 || ny < 1 || nz < 1)
    file_fault("VXLINP", "the voxel counts " + dims + " are not all positive",
               "VOXEL FILE DIMENSIONS NOT POSITIVE");
  // nx ny fits in 64 bits; multiplied by nz only when it is itself an integer count.
  const long long nxy = static_cast<long long>(nx) * ny;
  const long long nvox = nxy <= std::numeric_limits<int>::max() ? nxy * nz : nxy;
  if (nxy > std::numeric_limits<int>::max() || nvox > std::numeric_limits<int>::max())
    file_fault("VXLINP", "the voxel counts " + dims + " give more voxels than an integer counts",
               "VOXEL FILE DIMENSIONS TOO LARGE");
  // Region indices are stored raised by one, organ numbers as they are, both in 2 bytes.
  if (nreg < 0 || nreg > kLargestShort - 1)
    file_fault("VXLINP",
               "the largest region index " + std::to_string(nreg) + " is outside 0.." +
                   std::to_string(kLargestShort - 1),
               "VOXEL FILE REGION COUNT OUT OF RANGE");
  if (mxorg < 0 || mxorg > kLargestShort)
    file_fault("VXLINP",
               "the largest organ number " + std::to_string(mxorg) + " is outside 0.." +
                   std::to_string(kLargestShort),
               "VOXEL FILE ORGAN COUNT OUT OF RANGE");
  const int n = static_cast<int>(nvox);
  const int count[3] = {nx, ny, nz};
  for (int k = 0; k < 3; ++k) {
    // The cage's far side x0 + n*d must be a finite coordinate.
    const double d = size[static_cast<std::size_t>(k)];
    if (!std::isfinite(d) || d == 0.0 || std::fabs(d) > kHuge / count[k])
      file_fault("VXLINP", "a voxel size is zero, not a number or too large",
                 "VOXEL FILE VOXEL SIZE INVALID");
  }
  vxlgcm.nxvxlg = nx;
  vxlgcm.nyvxlg = ny;
  vxlgcm.nzvxlg = nz;
  vxlgcm.nrvxlg = nreg;
  vxlgcm.mxrvxl = mxorg;
  vxlgcm.dxvxlg = size[0];
  vxlgcm.dyvxlg = size[1];
  vxlgcm.dzvxlg = size[2];

  rt::write(lougeo, "(/,'  Voxel title: ', /, 1X, A80)", chvxlg.tivxlg);
  constexpr std::string_view axis = "(/,'  Voxel ', A1,' axis starting at ', 1P, G15.7, 0P,"
                                    " ' cm, with ', I8, ' steps of dimension ', 1P, G15.7,' cm' )";
  rt::write(lougeo, axis, "X", vxlgcm.x0vxlg, nx, vxlgcm.dxvxlg);
  rt::write(lougeo, axis, "Y", vxlgcm.y0vxlg, ny, vxlgcm.dyvxlg);
  rt::write(lougeo, axis, "Z", vxlgcm.z0vxlg, nz, vxlgcm.dzvxlg);

  // Layout: organ per voxel, region per organ, the two voxels of each region's box bodies and
  // the voxel counts; the whole of it is checked against the pool before anything is stored.
  const long k0 = std::max<long>(ngeom, addrcm.kblnkl);
  const long k1 = k0 + (static_cast<long>(n) + 1) / 2;
  const long k2 = k1 + (static_cast<long>(mxorg) + 2) / 2;
  const long nrv = nreg + 1;
  const long k3 = k2 + 2 * nrv;
  const long last = vxlgcm.lvxovl ? k3 + nrv + 1 : k3;
  check_pool(last);
  addrcm.kvobgn = k0;
  vxlgcm.jvobgn = static_cast<int>(2 * k0);
  vxlgcm.jvrbgn = static_cast<int>(2 * k1 + 1);
  vxlgcm.kvrbgn = static_cast<int>(k2);

  // Record 4: the organ of each voxel; record 5: the region index of organs 1..mxorg.
  {
    std::string buf(2 * static_cast<std::size_t>(n), '\0');
    const rt::IoItem item = bytes_item(buf);
    read_record("VXLINP", 4, std::span<const rt::IoItem>(&item, 1), 2LL * n, false);
    for (long m = 1; m <= n; ++m) blnkcm.hset(vxlgcm.jvobgn + m, short_at(buf, m - 1));
  }
  {
    std::string buf(2 * static_cast<std::size_t>(mxorg), '\0');
    const rt::IoItem item = bytes_item(buf);
    read_record("VXLINP", 5, std::span<const rt::IoItem>(&item, 1), 2LL * mxorg, false);
    for (long k = 1; k <= mxorg; ++k) blnkcm.hset(vxlgcm.jvrbgn + k, short_at(buf, k - 1));
  }

  // Further records are input cards of 80 characters.
  int ncards = 0;
  for (;;) {
    rt::FixedString<kCardRecord> card;
    if (!read_record("VXLINP", 6 + ncards, rt::IoList(card).items(), kCardRecord, true)) break;
    ++ncards;
  }
  vxlgcm.lvxcrd = ncards > 0;
  ncards_listed = 0;
  rt::close_unit(lunrdb);

  // Every voxel's organ and every organ's region index are validated, whether or not the checks
  // were requested: the box bodies and the tracking index the tables with them.
  for (int m = 1; m <= n; ++m) {
    const int organ = blnkcm.hget(vxlgcm.jvobgn + m);
    if (organ < 0 || organ > mxorg) {
      int ix = 0, iy = 0, iz = 0;
      voxel_indices(m, ix, iy, iz);
      for (int lun : {lungeo, lunout})
        rt::write(lun, "(A,I7,A,3I7,A)", " !!!! Organ ", organ, " corresponding to voxel ", ix, iy,
                  iz, " out of range !!!!");
      file_fault("VXLINP",
                 "voxel " + std::to_string(m) + " holds organ " + std::to_string(organ) +
                     ", outside 0.." + std::to_string(mxorg),
                 " JVSTOR (JVOBGN+IMEM)");
    }
  }
  // Voxel region 1 holds organ 0 and the organs of file index 0; index R becomes region R + 1.
  // An index outside 0..NREG has no voxel region.
  vxlgcm.nrvxlg = nreg + 1;
  blnkcm.hset(vxlgcm.jvrbgn, 1);
  for (int k = 1; k <= mxorg; ++k) {
    const int index = blnkcm.hget(vxlgcm.jvrbgn + k);
    if (index < 0 || index > nreg) {
      for (int lun : {lungeo, lunout})
        rt::write(lun, "(A,I7,A,I7)", " !!!! Region ", index + 1, " corresponding to organ ", k,
                  " out of range !!!!");
      file_fault("VXLINP",
                 "organ " + std::to_string(k) + " has region index " + std::to_string(index) +
                     ", outside 0.." + std::to_string(nreg),
                 " JVSTOR (JVRBGN+NC)");
    }
    blnkcm.hset(vxlgcm.jvrbgn + k, static_cast<std::int16_t>(index + 1));
  }

  if (vxlgcm.lvxovl) {
    vxlgcm.kvvbgn = static_cast<int>(k3 + 1);
    blnkcm.zero_words(vxlgcm.kvvbgn, vxlgcm.kvvbgn + vxlgcm.nrvxlg);
    for (int m = 1; m <= n; ++m) {
      const int region = blnkcm.hget(vxlgcm.jvrbgn + blnkcm.hget(vxlgcm.jvobgn + m));
      const long w = vxlgcm.kvvbgn + region;
      blnkcm.iset(w, blnkcm.iget(w) + 1);
    }
  } else {
    vxlgcm.kvvbgn = -2000000000;
  }

  vxlgcm.lvxlgm = true;
  addrcm.kvolst = last;
  addrcm.kblnkl = last + 1;
  ngeom = static_cast<int>(last + 1);
}

} // namespace

void voxel_indices(int m, int& ix, int& iy, int& iz) {
  const int nx = vxlgcm.nxvxlg, ny = vxlgcm.nyvxlg;
  if (nx < 1 || ny < 1 || m < 1) {
    ix = iy = iz = 0;
    return;
  }
  const int i = m - 1;
  ix = i % nx + 1;
  iy = (i / nx) % ny + 1;
  iz = i / nx / ny + 1;
}

void vxlinp(int& ngeom, int& lingeo, int lougeo, bool& lsuccs) {
  lsuccs = true;
  bool seen = false;
  rt::FixedString<kCardRecord> line;
  bool active = lflprs(line.view(), lingeo);

  for (;;) {
    int length = 0;
    const int ios = rt::read_line(lingeo, line, length);
    if (ios > 0) flabrt("VXLINP", "READ ERROR ON THE GEOMETRY INPUT");
    if (ios < 0) {
      if (lflpri(line.view(), lingeo)) continue;
      break;
    }
    if (line(1) == '#') {
      active = lflprp(line.view(), lingeo);
      continue;
    }
    if (!active) continue;
    if (line(1) == '*') {
      rt::write(lougeo, "(' *----------------   ',A79,  '   ----------------*')", line.sub(2, 80));
      continue;
    }
    int lnxcrd = 0;
    frfxfm(line.view(), lnxcrd, true, lingeo, "a line of the geometry");
    if (lnxcrd != 0) continue;
    if (line.sub(1, 6) != "VOXELS") {
      // Not for us: the geometry reader takes this line.
      rt::backspace_unit(lingeo);
      break;
    }
    check_line_width("VXLINP", lingeo, line.view(), length, 80, "the VOXELS card",
                     "Write the card in 80 columns.");

    VoxelsCard card;
    if (global.lfrfmt)
      decode_free(line.view(), card);
    else {
      check_fixed_fields(lingeo, line.view());
      decode_fixed(line.view(), card);
    }
    vxlgcm.irtvxl = cage_transformation(card.what4, card.what[3]);
    if (seen) flabrt("VXLINP", "MORE THAN 1 VOXEL GEOMETRY");
    seen = true;

    for (int lun : {lougeo, lunout}) {
      rt::write_l(lun);
      rt::write_l(lun, "*** Geometry voxel capabilities activated ***");
      rt::write_l(lun);
    }
    const rt::FixedString<10> keyword("  " + card.keyword.str());
    const rt::FixedString<10> sdum10("  " + card.sdum.str());
    rt::write(lougeo, "(/,' *****NEXT CONTROL CARD ***** ',A10,6(1X,G11.4),2X,A10,/)", keyword,
              std::span<const double>(card.what, 6), sdum10);

    // isfinite first: an ordered comparison with a NaN would trap.
    for (int k = 0; k < 3; ++k)
      if (!std::isfinite(card.what[k]) || std::fabs(card.what[k]) > kHuge)
        flabrt("VXLINP", "VOXEL CAGE ORIGIN OUT OF RANGE");
    vxlgcm.x0vxlg = card.what[0];
    vxlgcm.y0vxlg = card.what[1];
    vxlgcm.z0vxlg = card.what[2];
    for (int k = 4; k < 6; ++k)
      if (!std::isfinite(card.what[k])) flabrt("VXLINP", "VOXELS CARD VALUE NOT A FINITE NUMBER");
    vxlgcm.lvxovl = rt::nint(card.what[4]) > 0;
    const int j = rt::nint(card.what[5]);
    vxlgcm.lvxchk = rt::mod(j, 10) > 0;
    vxlgcm.lvxdbg = j >= 10;
    chvxlg.filvxl = std::string(card.sdum.trimmed()) + ".vxl";
    read_voxel_file(ngeom, lougeo, lsuccs);
  }

  if (vxlgcm.lvxlgm && seen)
    rt::write(lunout,
              "(/,1X,'Starting location in blank common of',' voxel data:',I10,/,1X,"
              "'Last location in blank common of voxel data:',4X,I10)",
              addrcm.kvobgn, addrcm.kvolst);
}

void vxlcrr(rt::FixedString<132>& acard, int& nvxlcr) {
  if (!vxlgcm.lvxcrd || !vxlgcm.lvxlgm) {
    nvxlcr = -1;
    return;
  }
  if (nvxlcr <= 0) {
    int ierr = 0;
    oauxfi(file_name(), lunrdb, "OLD UNFORMATTED", ierr);
    if (ierr != 0) flabrt("VXLCRR", "UNABLE TO OPEN VOXEL FILE");
    for (int rec = 1; rec <= 5; ++rec) read_record("VXLCRR", rec, {}, 0, false);
    nvxlcr = 0;
  }
  rt::FixedString<kCardRecord> card;
  if (!read_record("VXLCRR", 6 + nvxlcr, rt::IoList(card).items(), kCardRecord, true)) {
    nvxlcr = -1;
    rt::close_unit(lunrdb);
    return;
  }
  ++nvxlcr;
  // A stored card is a line of the user's: a carriage return with nothing but blanks after it
  // is the line end it was written with, one inside its text stops the run, as on every line
  // the program reads.
  if (const std::size_t cr = card.view().find('\r'); cr != std::string_view::npos) {
    if (card.view().find_first_not_of(' ', cr + 1) != std::string_view::npos)
      file_fault("VXLCRR",
                 record_label(5 + nvxlcr) + " holds a carriage return (CR) in column " +
                     std::to_string(cr + 1) + ", inside its text",
                 "CARRIAGE RETURN INSIDE A VOXEL FILE CARD");
    card.set(static_cast<int>(cr) + 1, kCardRecord, "");
  }
  acard.set(1, kCardRecord, card.view());
  if (nvxlcr > ncards_listed) {
    if (nvxlcr == 1)
      rt::write(lunout, "(/,' *** Input cards stored in the voxel file ',A,' ***')", file_name());
    rt::write(lunout, "(1X,'Card',I5,': ',A80)", nvxlcr, card);
    ncards_listed = nvxlcr;
  }
}

} // namespace voran
