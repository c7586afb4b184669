// Fission-product yield data of the low-energy neutrons: the loader of the independent yields
// (ENDF-6 MF8/MT454) into the storage pool, with its cache, and the sampling of the fission
// products of a group-wise fission from them.
//
// Layout of the area (4-byte words after kfybgn). The block of one fissioning nucleus starts at
// word o + 1 (o = izapnt(izp, iap, 1)) and holds, with LE incident energies and NP products:
// the energies E_1 .. E_LE (eV), the inverse widths 1/(E_(j+1) - E_j), j = 1 .. LE-1, then NP rows
// of LE + 1 words: the product's ZA code (integer) and its cumulative yield at each energy.
// Fragments of binary fission come first, ordered by Z*1000 + A, their cumulative yield scaled to
// end at exactly 2 (two fragments per fission); the light particles of ternary fission (charge
// below 20) follow, cumulated among themselves and not scaled (absolute yields per fission).
#include "lowneutron/fission_yields.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "numerics/data_checks.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/blnkcm.hpp"
#include "records/chcmpt.hpp"
#include "records/higfis.hpp"
#include "records/iounit.hpp"
#include "records/resnuc.hpp"
#include "records/xcfisb.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {
namespace {

using iounit::lunerr;
using iounit::lunout;
using iounit::lunrdb;
using iounit::lunstd;

constexpr long mxfisb = 60000;        // words of the area
constexpr int kLightKey = 200000;     // ZA codes up to this one: charge below 20
constexpr int kLightScale = 200;      // light keys are ordered after every fragment
constexpr int kLightSorted = 1999999; // ... so that a sorted light key exceeds this
constexpr std::string_view kCacheName = "xnloan.dat";
constexpr std::array<std::string_view, 3> chfinp{"e6r1nds3.fyi", "jendl3.fyi", "jef2.fyi"};
constexpr std::string_view kControl = "(2E11.4,4I11,I4,I2,I3)";

struct Loader {
  bool lfirst = true;
  long ihgwmk = 0;    // words of the area in use
  std::string chroot; // directory prefix of the data files
  std::string tape;   // the yield tape being read, for messages
  int record = 0;     // records read from it
  bool lfirst_fisn = true;
};
Loader ld;

// Area word w (1 .. mxfisb).
float area_f(long w) { return blnkcm.fget(addrcm.kfybgn + w); }
void area_fset(long w, float v) { blnkcm.fset(addrcm.kfybgn + w, v); }
int area_i(long w) { return blnkcm.iget(addrcm.kfybgn + w); }
void area_iset(long w, int v) { blnkcm.iset(addrcm.kfybgn + w, v); }

// A stop that is not an abort: the lines are already on the listing.
[[noreturn]] void stop_run(std::string_view reason) {
  rt::write(lunstd, "(' STOP ',A)", reason);
  fflush();
  rt::stop_error(reason);
}

// One formatted record of the tape; a failed read stops the run naming the tape and record.
template <typename... A>
void read_tape(std::string_view routine, std::string_view fmt, A&... a) {
  ++ld.record;
  const int ios = rt::read(lunrdb, fmt, a...);
  if (ios != rt::kIoOk) data_read_fault(routine, ld.tape, ld.record, ios);
}

void read_control(std::string_view routine, float& c1, float& c2, int& l1, int& l2, int& n1,
                  int& n2, int& math, int& mfh, int& mth) {
  read_tape(routine, kControl, c1, c2, l1, l2, n1, n2, math, mfh, mth);
}

// The directory prefix of the data files, from the run environment.
std::string directory_prefix() {
  switch (comput.komput) {
  case 1: return "VORAN$DIR:";
  case 2: return "/";
  default:
    if (comput.komput >= 5 && comput.komput <= 9 && comput.kfldir > 0)
      return std::string(chcmpt.hfldir.view().substr(0, static_cast<std::size_t>(comput.kfldir)));
    return "";
  }
}

// The cache: ihgwmk, izapnt and the words 1 .. ihgwmk of the area, as one record. A record of
// any other length, or one whose blocks do not lie inside the words it holds, stops the run.
void read_cache(const std::string& path) {
  if (rt::open_unit(lunrdb, {.file = path,
                             .status = rt::Status::Old,
                             .form = rt::Form::Unformatted,
                             .readonly = true}) != 0)
    data_file_fault("XNLOAN", path, 1, "CANNOT BE OPENED");
  std::vector<unsigned char> payload;
  const int ios = rt::read_binary_raw(lunrdb, payload);
  if (ios != rt::kIoOk) data_read_fault("XNLOAN", path, 1, ios);
  Xcfisb& x = xcfisb;
  const std::size_t nindex = x.izapnt.size() * 4;
  if (payload.size() < 4 + nindex) data_file_fault("XNLOAN", path, 1, "RECORD TOO SHORT");
  std::int32_t ihgwmk = 0;
  std::memcpy(&ihgwmk, payload.data(), 4);
  if (ihgwmk < 0 || ihgwmk > mxfisb)
    data_file_fault("XNLOAN", path, 1, "WORDS IN USE OUTSIDE 0..60000");
  const std::size_t need = 4 + nindex + 4 * static_cast<std::size_t>(ihgwmk);
  if (payload.size() < need) data_file_fault("XNLOAN", path, 1, "RECORD TOO SHORT");
  if (payload.size() > need) data_file_fault("XNLOAN", path, 1, "RECORD TOO LONG");
  std::memcpy(x.izapnt.data(), payload.data() + 4, nindex);
  for (int iap = 1; iap <= Xcfisb::maxiap; ++iap)
    for (int izp = 1; izp <= Xcfisb::maxizp; ++izp) {
      const long o = x.izapnt(izp, iap, 1), le = x.izapnt(izp, iap, 2), np = x.izapnt(izp, iap, 3);
      if (o == 0 && le == 0 && np == 0) continue;
      if (o < 0 || le < 1 || np < 1 || le > mxfisb || np > mxfisb ||
          o + 2 * le - 1 + np * (le + 1) > ihgwmk)
        data_file_fault("XNLOAN", path, 1, "YIELD BLOCK OUTSIDE THE WORDS IN USE");
    }
  if (ihgwmk > 0)
    std::memcpy(blnkcm.words(addrcm.kfybgn + 1, ihgwmk), payload.data() + 4 + nindex,
                4 * static_cast<std::size_t>(ihgwmk));
  ld.ihgwmk = ihgwmk;
}

// Words of the record of product p (1-based) of the block at offset o with le energies: the key
// word; the yields follow it.
long row_word(long o, int le, long p) { return o + 2L * le + (p - 1) * (le + 1); }

void swap_rows(long a, long b, int le) {
  for (int k = 0; k <= le; ++k) {
    const std::int32_t t = area_i(a + k);
    area_iset(a + k, area_i(b + k));
    area_iset(b + k, t);
  }
}

// One MF8/MT454 section of the fissioning nucleus izap (Z*10000 + A*10 + isomeric state), whose
// head record is in xctab1.
void load_section(int izap) {
  Xcfisb& x = xcfisb;
  const int iz = izap / 10000;
  const int ia = (izap / 10) % 1000;
  const int izp = iz - 85;
  const int iap = ia - izap / 5000;
  if (izp < 1 || izp > Xcfisb::maxizp || iap < 1 || iap > Xcfisb::maxiap) {
    rt::write(lunout, "(' Out-of-bound fission yield! Z/A ',I2.2,'/',I3.3,' IZP/IAP ',I4,'/',I4)",
              iz, ia, izp, iap);
    return;
  }
  if (x.izapnt(izp, iap, 2) != 0) return;
  const int le = xctab1.l1;
  if (le < 1 || le > mxfisb)
    data_file_fault("XNLOAN", ld.tape, ld.record, "NUMBER OF INCIDENT ENERGIES OUT OF RANGE");
  const long o = ld.ihgwmk;
  if (o + 2L * le - 1 > mxfisb) flabrt("XNLOAN", "STOP Increase MXFISB");
  x.izapnt(izp, iap, 1) = static_cast<int>(o);
  x.izapnt(izp, iap, 2) = le;

  // Yields per product key, summed over the products met twice at one energy.
  long ndata = 0;
  std::unordered_map<int, long> row_of;
  for (int j = 1; j <= le; ++j) {
    xnlist();
    const float e = xctab1.c1;
    if (e < 0 || (j > 1 && e <= area_f(o + j - 1)))
      data_file_fault("XNLOAN", ld.tape, ld.record,
                      "INCIDENT ENERGIES NOT POSITIVE AND INCREASING");
    area_fset(o + j, e);
    const int nprod = xctab1.n1 / 4;
    for (int q = 0; q < nprod; ++q) {
      const long w = addrcm.kblnkl + 4L * q;
      const float zafp = blnkcm.fget(w + 1), fps = blnkcm.fget(w + 2), yi = blnkcm.fget(w + 3);
      if (!(zafp >= 1001 && zafp < 120000 && fps >= 0 && fps <= 9 && yi >= 0 && yi <= 2))
        data_file_fault("XNLOAN", ld.tape, ld.record,
                        "FISSION PRODUCT ZA, STATE OR YIELD OUT OF RANGE");
      const float fkey = 10.0f * zafp + fps;
      int key = rt::nint(fkey);
      if (key <= kLightKey) key *= kLightScale;
      auto [it, fresh] = row_of.try_emplace(key, ndata + 1);
      const long r = it->second;
      if (fresh) {
        ndata = r;
        if (row_word(o, le, r) + le > mxfisb) flabrt("XNLOAN", "STOP Increase MXFISB");
        area_iset(row_word(o, le, r), key);
        for (int k = 1; k <= le; ++k) area_fset(row_word(o, le, r) + k, 0.0f);
      }
      area_fset(row_word(o, le, r) + j, area_f(row_word(o, le, r) + j) + yi);
    }
  }
  for (int j = 1; j < le; ++j) area_fset(o + le + j, 1.0f / (area_f(o + j + 1) - area_f(o + j)));

  // Ascending Z*1000 + A (light products after every fragment), by exchanges over all pairs.
  for (long i = 1; i < ndata; ++i)
    for (long k = i + 1; k <= ndata; ++k)
      if (area_i(row_word(o, le, k)) / 10 < area_i(row_word(o, le, i)) / 10)
        swap_rows(row_word(o, le, i), row_word(o, le, k), le);

  // Products whose yield reaches 1e-6 at some energy.
  long np = 0;
  for (long p = 1; p <= ndata; ++p) {
    float ymax = 0;
    for (int k = 1; k <= le; ++k) ymax = std::max(ymax, area_f(row_word(o, le, p) + k));
    if (ymax < 1e-6f) continue;
    ++np;
    if (np != p)
      for (int k = 0; k <= le; ++k)
        area_iset(row_word(o, le, np) + k, area_i(row_word(o, le, p) + k));
  }
  if (np == 0) stop_run("XNLOAN IPOIN LE 0");
  x.izapnt(izp, iap, 3) = static_cast<int>(np);

  // Light products get back their ZA code; t is the first of them.
  long t = np + 1;
  for (long p = np; p >= 1; --p) {
    const int key = area_i(row_word(o, le, p));
    if (key <= kLightSorted) break;
    area_iset(row_word(o, le, p), key / kLightScale);
    t = p;
  }
  if (t == 1)
    data_file_fault("XNLOAN", ld.tape, ld.record, "NO FISSION FRAGMENT ABOVE A YIELD OF 1E-6");

  // Cumulative yields: the fragments scaled to end at 2, the light products as they are.
  for (int j = 1; j <= le; ++j) {
    float c = 0;
    for (long p = 1; p < t; ++p) {
      c += area_f(row_word(o, le, p) + j);
      area_fset(row_word(o, le, p) + j, c);
    }
    if (!(c > 0))
      data_file_fault("XNLOAN", ld.tape, ld.record, "FRAGMENT YIELDS SUM TO ZERO AT AN ENERGY");
    // (2 c_p) / c_last: the last fragment gets exactly 2.
    for (long p = 1; p < t; ++p)
      area_fset(row_word(o, le, p) + j, 2.0f * area_f(row_word(o, le, p) + j) / c);
    c = 0;
    for (long p = t; p <= np; ++p) {
      c += area_f(row_word(o, le, p) + j);
      area_fset(row_word(o, le, p) + j, c);
    }
  }
  ld.ihgwmk += 2L * le - 1 + np * (le + 1);
}

// The three tapes in their order of priority; a nucleus already loaded is not read again.
void read_tapes() {
  Xctab1& c = xctab1;
  for (std::string_view name : chfinp) {
    rt::close_unit(lunrdb);
    ld.tape = ld.chroot + std::string(name);
    ld.record = 0;
    if (rt::open_unit(lunrdb, {.file = ld.tape,
                               .status = rt::Status::Old,
                               .form = rt::Form::Formatted,
                               .readonly = true}) != 0)
      data_file_fault("XNLOAN", ld.tape, 1, "CANNOT BE OPENED");
    int matrem = -1, izap = 0;
    for (;;) {
      xnnews(c.c1, c.c2, c.l1, c.l2, c.n1, c.n2, c.math, c.mfh, c.mth);
      if (c.math < 0) break;
      if (c.math != matrem) {
        matrem = c.math;
        izap = rt::nint(c.c1);
      }
      if (c.mfh == 1 && c.mth == 451) {
        // The target's isomeric state LISO.
        float elis = 0, sta = 0;
        int lis = 0, liso = 0, idum = 0, nfor = 0, mat = 0, mf = 0, mt = 0;
        read_tape("XNLOAN", kControl, elis, sta, lis, liso, idum, nfor, mat, mf, mt);
        if (izap < 0 || izap >= 200000 || liso < 0 || liso > 9)
          data_file_fault("XNLOAN", ld.tape, ld.record, "TARGET ZA OR ISOMERIC STATE OUT OF RANGE");
        izap = 10 * izap + liso;
      } else if (c.mfh == 8 && c.mth == 454) {
        load_section(izap);
      }
    }
  }
  rt::close_unit(lunrdb);
}

void write_cache() {
  if (rt::open_unit(
          lunrdb, {.file = kCacheName, .status = rt::Status::New, .form = rt::Form::Unformatted}) !=
      0)
    return;
  const int ihgwmk = static_cast<int>(ld.ihgwmk);
  const auto* words = static_cast<const std::int32_t*>(blnkcm.words(addrcm.kfybgn + 1, ld.ihgwmk));
  const std::array<rt::IoItem, 3> items{rt::io_item(ihgwmk), rt::io_item(xcfisb.izapnt),
                                        rt::io_run(words, static_cast<std::size_t>(ld.ihgwmk))};
  rt::write_binary(lunrdb, items);
}

// Interpolated cumulative yield of row k of the block at o with le energies, columns j1 and j2.
float cumulative(long o, int le, long k, int j1, int j2, float w1, float w2) {
  const long r = row_word(o, le, k);
  return w1 * area_f(r + j1) + w2 * area_f(r + j2);
}

} // namespace

void xnloan_reset() {
  ld = Loader{};
  xcfisb = Xcfisb{};
}

void xnnews(float& c1, float& c2, int& l1, int& l2, int& n1, int& n2, int& math, int& mfh,
            int& mth) {
  int mat = 0, mf = 0, mt = 0;
  do read_tape("XNNEWS", "(66X,I4,I2,I3)", mat, mf, mt);
  while (mt != 0);
  read_control("XNNEWS", c1, c2, l1, l2, n1, n2, math, mfh, mth);
  if (mfh == 0) read_control("XNNEWS", c1, c2, l1, l2, n1, n2, math, mfh, mth);
  if (math == 0) read_control("XNNEWS", c1, c2, l1, l2, n1, n2, math, mfh, mth);
}

void xnlist() {
  Xctab1& c = xctab1;
  read_tape("XNLIST", "(2E11.0,4I11,I4,I2,I3)", c.c1, c.c2, c.l1, c.l2, c.n1, c.n2, c.math, c.mfh,
            c.mth);
  if (c.n1 < 0) data_file_fault("XNLIST", ld.tape, ld.record, "NEGATIVE NUMBER OF LIST ITEMS");
  const long mblnmx = addrcm.mblnmx, kblnkl = addrcm.kblnkl;
  if (c.n1 + kblnkl > mblnmx) {
    const int room = static_cast<int>(std::max(0L, mblnmx - kblnkl));
    rt::write(lunout, "(1X,I6,' points in LIST record, only ',I6,' will be read')", c.n1, room);
    c.n1 = room;
  }
  // Six items a line; an empty list has no line.
  const int nlines = c.n1 > 0 ? (c.n1 - 1) / 6 + 1 : 0;
  std::array<float, 6> v{};
  int mat = 0, mf = 0, mt = 0;
  for (int j = 0; j < nlines; ++j) {
    read_tape("XNLIST", "(6E11.0,I4,I2,I3)", v[0], v[1], v[2], v[3], v[4], v[5], mat, mf, mt);
    for (int m = 0; m < 6; ++m) {
      const long w = kblnkl + 6L * j + m + 1;
      if (w <= mblnmx) blnkcm.fset(w, v[static_cast<std::size_t>(m)]);
    }
  }
}

void xnloan() {
  if (!ld.lfirst) return;
  ld.lfirst = false;

  // 1-2. The directory prefix and the cache.
  ld.chroot = directory_prefix();
  const std::string cache = ld.chroot + std::string(kCacheName);
  const bool lcache = rt::file_exists(cache);

  // 3. The area.
  addrcm.kfybgn = addrcm.kblnkl;
  addrcm.kfylst = addrcm.kblnkl + mxfisb;
  if (addrcm.kfylst > addrcm.mblnmx) {
    rt::write(lunout,
              "(1X,'******* Stopped in Xnloan: insufficient space for ',"
              "'allocation in blank common *******',//,1X,'******* ',I8,"
              "' I*4 memory position available when ',I8,' needed',' *******')",
              static_cast<int>(addrcm.mblnmx - addrcm.kfybgn), static_cast<int>(mxfisb));
    stop_run("INSUFFICIENT SPACE FOR THE FISSION-YIELD DATA");
  }
  rt::write(lunout, "(/,1X,'Starting location in blank common of fiss. yield data:',I8)",
            static_cast<int>(addrcm.kfybgn + 1));
  rt::write(lunout, "(1X,'Last location in blank common of fiss. yield data:',4X,I8)",
            static_cast<int>(addrcm.kfylst));
  addrcm.kblnkl = addrcm.kfylst + 2;
  if (addrcm.kblnkl % 2 != 0) ++addrcm.kblnkl;

  // 4-6. From the cache, or from the tapes, which then make the cache.
  if (lcache) {
    read_cache(cache);
  } else {
    xcfisb.izapnt.fill(0);
    ld.ihgwmk = 0;
    read_tapes();
    write_cache();
  }
  // 7.
  rt::close_unit(lunrdb);
  rt::write(lunout, "(' *** XNLOAN: Space used ',I6,' words ')", static_cast<int>(ld.ihgwmk));
}

void xnfisn(int izamat, float e0, rt::FArray<int, rt::Dim{1, 3}>& izaff) {
  if (ld.lfirst_fisn) {
    ld.lfirst_fisn = false;
    xnloan();
  }
  izaff.fill(0);
  const int izap = izamat % 10000000;
  const int iz = izap / 10000;
  const int izp = iz - 85;
  const int iap = izap / 10 - 1002 * iz;
  if (iz < 86 || iz > 105 || iap < 1 || iap > Xcfisb::maxiap) {
    constexpr std::string_view fmt =
        "(' Out-of-bound fission yield! Z/A ',I2.2,'/',I3.3,' IZP/IAP ',I4,'/',I4)";
    const int ia = (izap / 10) % 1000;
    rt::write(lunout, fmt, iz, ia, izp, iap);
    rt::write(lunerr, fmt, iz, ia, izp, iap);
    return;
  }
  const long o = xcfisb.izapnt(izp, iap, 1);
  const int ne = xcfisb.izapnt(izp, iap, 2);
  const long nd = xcfisb.izapnt(izp, iap, 3);
  if (nd == 0) {
    rt::write(lunout, "(' No fission information on ',I6)", izap);
    rt::write(lunerr, "(' No fission information on ',I6)", izap);
    return;
  }

  // The two columns that bracket e0 and their weights (the nearest end column alone outside).
  int j1 = 1, j2 = 1;
  float w1 = 1, w2 = 0;
  if (e0 <= area_f(o + 1)) {
  } else if (e0 >= area_f(o + ne)) {
    j1 = j2 = ne;
  } else {
    j1 = 1;
    while (j1 < ne - 1 && e0 >= area_f(o + j1 + 1)) ++j1;
    j2 = j1 + 1;
    w1 = (area_f(o + j2) - e0) * area_f(o + ne + j1);
    w2 = 1 - w1;
  }

  // Fragments are rows 1 .. nh, light particles of ternary fission rows nh + 1 .. nd.
  long nh = nd;
  while (nh > 0 && area_i(row_word(o, ne, nh)) <= kLightKey) --nh;
  // First row in first+1 .. last whose cumulative value reaches x (the last row beyond them).
  auto search = [&](float x, long first, long last) {
    long lo = first, hi = last;
    while (hi - lo > 1) {
      const long mid = (lo + hi) / 2;
      if (x > cumulative(o, ne, mid, j1, j2, w1, w2))
        lo = mid;
      else
        hi = mid;
    }
    return area_i(row_word(o, ne, hi));
  };
  const float x1 = static_cast<float>(flrndm());
  const float x2 = 1.0f + static_cast<float>(flrndm());
  const float x3 = static_cast<float>(flrndm());
  if (nh > 0) {
    izaff(1) = search(x1, 0, nh);
    izaff(2) = search(x2, 0, nh);
  }
  if (nh < nd && x3 <= cumulative(o, ne, nd, j1, j2, w1, w2)) izaff(3) = search(x3, nh, nd);
}

void lnfrnc(int /*ig*/, double ekneu, int /*imat*/, int iz, int ia, bool& lrsncs) {
  Resnuc& r = resnuc;
  Higfis& h = higfis;
  r.ievpro = r.ievdeu = r.ievtri = r.iev3he = r.iev4he = 0;
  r.icres = r.ibres = r.istres = r.ismres = r.ihyres = 0;
  r.lrnfss = true;
  r.lfragm = false;
  h.nfiss = 0;

  const int izamat = iz * 10000 + ia * 10;
  const float e0 = static_cast<float>(1e9 * ekneu);
  rt::FArray<int, rt::Dim{1, 3}> izaff{};
  xnfisn(izamat, e0, izaff);
  for (int i = 1; i <= 3; ++i) {
    const int code = izaff(i);
    if (code <= 0) continue;
    switch (code) {
    case 10020: ++r.ievdeu; break;
    case 10030: ++r.ievtri; break;
    case 20030: ++r.iev3he; break;
    case 20040: ++r.iev4he; break;
    default: {
      if (h.nfiss >= Higfis::mxfiss) flabrt("LNFRNC", "FISSION FRAGMENT TABLE HIGFIS FULL");
      const int n = ++h.nfiss;
      h.istfis(n) = 0;
      h.ismfis(n) = code % 10;
      h.ihyfis(n) = 0;
      h.atfis(n) = (code / 10) % 1000;
      h.ztfis(n) = code / 10000;
    }
    }
  }
  r.ievaph = r.ievdeu + r.ievtri + r.iev3he + r.iev4he;
  lrsncs = r.ievaph + r.ievpro > 0 || h.nfiss > 0;
}

} // namespace voran
