// Reader of the group-wise neutron library: the group energies, one summary row per requested
// library medium and the media themselves go into one area of the storage pool.
#include "lowneutron/xsread.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "lowneutron/data_helpers.hpp"
#include "lowneutron/library_media.hpp"
#include "lowneutron/pointwise_elements.hpp"
#include "lowneutron/pointwise_events.hpp"
#include "lowneutron/pointwise_library.hpp"
#include "numerics/data_checks.hpp"
#include "numerics/environment.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/oauxfi.hpp"
#include "records/blnkcm.hpp"
#include "records/chcmpt.hpp"
#include "records/forward_shapes.hpp"
#include "records/iounit.hpp"
#include "records/lowneu.hpp"
#include "records/lownpt.hpp"
#include "records/lwnpwx.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "runtime/fstring.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {
namespace {

using iounit::lunerr;
using iounit::lunout;
using iounit::lunstd;

constexpr int kSizeBase = 954529; // 977 * 977: the media count's weight in the sizes record
constexpr int kGroupBase = 977;
constexpr int kPartialKermas = 19; // partial kermas per group in a library that carries them
constexpr int kFissionValues = 5;  // fission values per group
constexpr int kMaxAttempts = 50000;
constexpr int kNoFissionData = -1000000000;
constexpr int kNoPartialKermas = -1000000;
constexpr int kNeutron = 8;

// The medium header, 28 words and up to two optional counts.
struct Header {
  std::array<int, 30> w{};
  int& ixstlc() { return w[0]; }
  int& igvctg() { return w[1]; }
  int& ifsspg() { return w[2]; }
  int& itpn2g() { return w[3]; }
  int& ipdwpm() { return w[4]; }
  int& ianmtx() { return w[5]; }
  int& istrsz() { return w[6]; }
  int& iangpr() { return w[7]; }
  int& isdwv() { return w[8]; }
  int& irsg() { return w[9]; }
  int& ngrpn() { return w[10]; }
  int& npdwsc() { return w[11]; }
  int& ngrpg() { return w[12]; }
  int& nsdwsc() { return w[13]; }
  int& ngrtot() { return w[14]; }
  int& ntdwsc() { return w[15]; }
  int& nmixng() { return w[16]; }
  int& ncoef() { return w[17]; }
  int& nansct() { return w[18]; }
  int& npxsec() { return w[19]; }
  int& nxsone() { return w[20]; }
  int& nelem() { return w[21]; }
  int& ixsslc() { return w[22]; }
  int& invctg() { return w[23]; }
  int& nupsc() { return w[24]; }
  int& itotxs() { return w[25]; }
  int& inusct() { return w[26]; }
  int& indwg() { return w[27]; }
};

// Where the reader is in the library file, for the messages of a damaged file: its name, the
// record last read (counted from 1) and the library medium whose block it belongs to (0 before
// the first medium; the medium's name once its title record is read).
struct Place {
  std::string file;
  int record = 0;
  int medium = 0;
  std::string name;
  std::string label() const {
    std::string l = std::to_string(record);
    if (medium > 0) {
      l += " (LIBRARY MEDIUM " + std::to_string(medium);
      if (!name.empty()) l += " " + name;
      l += ")";
    }
    return l;
  }
};
Place g_at;

// A damaged or inconsistent library: the stop names the file, the record and the medium.
[[noreturn]] void fault(std::string_view what) {
  data_file_fault("XSREAD", g_at.file, g_at.label(), what);
}

// The values of a record of 4-byte reals (or of a part of it) finite and within [lo, hi].
void check_reals(const float* v, long n, double lo, double hi, std::string_view quantity) {
  check_data_values<float>("XSREAD", g_at.file, g_at.label(),
                           std::span<const float>(v, static_cast<std::size_t>(n)), lo, hi,
                           quantity);
}
void check_pool_reals(long first, long n, double lo, double hi, std::string_view quantity) {
  if (n > 0) check_reals(static_cast<const float*>(blnkcm.words(first, n)), n, lo, hi, quantity);
}

// Sequential reads that keep the record count.
int read_next(int unit, std::span<const rt::IoItem> items) {
  ++g_at.record;
  return rt::read_binary(unit, items);
}
template <typename... A>
int read_next(int unit, A&... a) {
  ++g_at.record;
  return rt::read_bin(unit, a...);
}
void step_back(int unit) {
  rt::backspace_unit(unit);
  --g_at.record;
}

// The end of the library's data where more was expected: the run cannot go on.
[[noreturn]] void file_too_short() { fault("XSEC FILE ENDS EARLY OR RECORD TOO SHORT"); }

// A stop that is not an abort: the lines are already on the listing; standard output gets the
// reason too and the run ends with an error status.
[[noreturn]] void stop_run(std::string_view reason) {
  rt::write(lunstd, "(' STOP ',A)", reason);
  fflush();
  rt::stop_error(reason);
}

// Reads the first n 4-byte words of the next record into the pool words first..first+n-1.
void read_words(int unit, long first, long n) {
  if (n < 0) fault("NEGATIVE RECORD LENGTH IN XSEC FILE");
  if (n == 0) {
    if (read_next(unit, {}) != rt::kIoOk) file_too_short();
    return;
  }
  float* p = static_cast<float*>(blnkcm.words(first, n));
  const rt::IoItem item = rt::io_run(p, static_cast<std::size_t>(n));
  if (read_next(unit, std::span<const rt::IoItem>(&item, 1)) != rt::kIoOk) file_too_short();
}

// Reads n single-precision values of the next record into every second pool word from first;
// each value finite, within [lo, hi] and, with `decreasing`, below the one before.
void read_odd_words(int unit, long first, int n, double lo, double hi, std::string_view quantity,
                    bool decreasing) {
  std::vector<float> v(static_cast<std::size_t>(n));
  const rt::IoItem item = rt::io_run(v.data(), v.size());
  if (read_next(unit, std::span<const rt::IoItem>(&item, 1)) != rt::kIoOk) file_too_short();
  check_reals(v.data(), n, lo, hi, quantity);
  for (int k = 1; decreasing && k < n; ++k)
    if (!(v[static_cast<std::size_t>(k)] < v[static_cast<std::size_t>(k - 1)]))
      fault(std::string(quantity) + " DO NOT DECREASE AT VALUE " + std::to_string(k + 1));
  for (int k = 0; k < n; ++k) blnkcm.fset(first + 2L * k, v[static_cast<std::size_t>(k)]);
}

void skip_record(int unit) {
  if (read_next(unit, {}) != rt::kIoOk) file_too_short();
}

// Reads a medium header; its shared counts become the library's.
void read_header(int unit, Header& h) {
  const int n = 28 + (lowneu.lexkrp ? 1 : 0) + (lowneu.lexnnu ? 1 : 0);
  const rt::IoItem item = rt::io_run(h.w.data(), static_cast<std::size_t>(n));
  if (read_next(unit, std::span<const rt::IoItem>(&item, 1)) != rt::kIoOk) file_too_short();
  int k = 28;
  if (lowneu.lexkrp) lowneu.npkerm = h.w[static_cast<std::size_t>(k++)];
  if (lowneu.lexnnu) lowneu.nnuchi = h.w[static_cast<std::size_t>(k)];
  lownpt.ngrpn = h.ngrpn();
  lownpt.ngrpg = h.ngrpg();
  lownpt.nansct = h.nansct();
  lownpt.nupsc = h.nupsc();
  lowneu.npxsec = h.npxsec();
  // Counts that size records and tables must not be negative (npxsec: at least one value).
  if (h.istrsz() < 0 || h.ngrpg() < 0 || h.nmixng() < 0 || h.ncoef() < 0 || h.nelem() < 0 ||
      h.nansct() < 0 || h.nupsc() < 0 || h.nxsone() < 0 || h.npxsec() < 1 || h.ngrpn() < 1 ||
      lowneu.npkerm < 0 || lowneu.nnuchi < 0)
    fault("INVALID COUNT IN MEDIUM HEADER");
}

// Whether a requested low-energy medium matches the library medium just read.
bool matches(int jmed, const rt::FixedString<10>& titdum, int id1, int id2, int id3) {
  const std::string_view want = chlwnt.titlow(jmed).view().substr(0, 8);
  const bool name = want == "        " || want == titdum.view().substr(0, 8);
  return name && (lowneu.id1med(jmed) == 0 || lowneu.id1med(jmed) == id1) &&
         (lowneu.id2med(jmed) == 0 || lowneu.id2med(jmed) == id2) &&
         (lowneu.id3med(jmed) == 0 || lowneu.id3med(jmed) == id3);
}

// The candidates for point-wise data, handed to the point-wise readers at the end.
struct Candidates {
  int n = 0;
  std::array<int, dimpar::mxxmdf> kaz{}, ktemp{}, kbou{}, kmed{}, krct{}, knrd{};
  void add(int kazpwx, int ktempw, int kboupw, int kmedpw, int knrdpw) {
    if (n >= dimpar::mxxmdf) flabrt("XSREAD", "POINT-WISE CANDIDATE TABLE FULL");
    const auto i = static_cast<std::size_t>(n++);
    kaz[i] = kazpwx;
    ktemp[i] = ktempw;
    kbou[i] = kboupw;
    kmed[i] = kmedpw;
    krct[i] = 0;
    knrd[i] = knrdpw;
  }
};

// Binding kind of a hydrogen medium from its two identifiers.
int hydrogen_binding(int id2, int id3) {
  struct Pair {
    int id2, id3, kind;
  };
  constexpr Pair table[] = {{-5, 296, 0}, {31, 296, 0}, {1, 87, 0},   {1, 296, 1},
                            {-2, 87, 0},  {-2, 296, 1}, {-3, 296, 2}, {11, 296, 2}};
  for (const Pair& p : table)
    if (p.id2 == id2 && p.id3 == id3) return p.kind;
  if (lowneu.nmgp != 72) fault("UNKNOWN HYDR");
  return 0;
}

// Reactions that the library medium just stored (load position n) switches on for its
// materials: recoil protons on hydrogen, (n,t) on lithium-6, argon-40, (n,p) on nitrogen-14.
// The medium decides (its library name and identifiers), and the atomic weight of a material
// that takes it, whatever the material's own name: hydrogen named "H", or in a user's
// compound, is the hydrogen of HYDROGEN.
void special_materials(int jmed, int n, int id1, int id2, int id3, Candidates& cand) {
  const auto& title = chlwnt.titlow(jmed);
  const int nmat = qvzmat.nmat;
  // The last material of the medium whose atomic weight lies in (lo, hi); 0 for none.
  auto users = [&](double lo, double hi) {
    int found = 0;
    for (int jm = 3; jm <= nmat; ++jm)
      if (lowneu.neumed(jm) == jmed && qvzmat.amss(jm) > lo && qvzmat.amss(jm) < hi) found = jm;
    return found;
  };
  // Hydrogen.
  int ihydr = rt::index_of(title.view(), "HYDR") * lownpt.nansct;
  lowneu.lrecpr(n) = false;
  if (ihydr >= 1 && id1 == 1 && (id2 == 1 || id2 == 11 || id2 == 21 || id2 == 31 || id2 < 0)) {
    ihydr = users(-1e30, 1.2);
    if (ihydr > 0) {
      lowneu.lrecpr(n) = true;
      rt::write(lunout,
                "( /,' *** Recoil proton production activated for Xsec',             ' mat. "
                "#',I5,' ***' )",
                n);
      if (lowneu.lpwxsc) {
        cand.add(10010, id3, hydrogen_binding(lowneu.id2med(jmed), lowneu.id3med(jmed)), jmed, n);
        lowneu.icnmed(jmed) = 1;
      }
    }
  }
  // Lithium-6.
  if (rt::index_of(title.view(), "LITHIU-6") * lownpt.nansct > 0 && id1 == 3 && id2 == 6 &&
      (id3 == 296 || id3 == 293)) {
    const int i6lit = users(5.7, 6.2);
    if (i6lit > 0 && lowneu.lpwxsc) {
      cand.add(30060, id3, 0, jmed, n);
      lowneu.icnmed(jmed) = 6;
    }
  }
  // Argon-40.
  if (rt::index_of(title.view(), "ARGON") * lownpt.nansct > 0 && id1 == 18 &&
      (id2 == -2 || id2 == 40) && (id3 == 87 || id3 == 293 || id3 == 296)) {
    const int i40ar = users(39.7, 40.1);
    if (i40ar > 0 && lowneu.lpwxsc) cand.add(180400, id3, 0, jmed, n);
  }
  // Any other nuclide with a point-wise file of its own, and the natural elements whose
  // isotopes all have files.
  if (lowneu.lpwxsc && lowneu.icnmed(jmed) == 0 && users(-1e30, 1e30) > 0 &&
      !(cand.n > 0 && cand.kmed[static_cast<std::size_t>(cand.n - 1)] == jmed)) {
    const int za = pointwise_candidate(jmed, id1, id2, id3, neutron_library_path());
    if (za > 0) cand.add(za, id3, 0, jmed, n);
  }
  // Without point-wise data START names the media that could have them.
  if (!lowneu.lpwxsc && users(-1e30, 1e30) > 0)
    pointwise_candidate(jmed, id1, id2, id3, neutron_library_path(), true);
  // Nitrogen-14.
  lowneu.ichcpt(n) = std::max(0, rt::index_of(title.view(), "NITR") * (lowneu.npxsec - 4));
  if (lowneu.ichcpt(n) == 0 || id1 != 7 || !(id2 == 14 || id2 < 0)) {
    lowneu.ichcpt(n) = 0;
  } else {
    lowneu.ichcpt(n) = 0;
    if (users(13.8, 14.2) > 0) {
      lowneu.ichcpt(n) = 1;
      rt::write(lunout,
                "( /,' *** (n,p)  proton production activated for Xsec',             ' mat. "
                "#',I5,' ***' )",
                n);
    }
  }
}

// Pointers of the file that must lie in the medium's cross-section table, each with the words
// of its item after it: an item of n words at pointer p occupies the words p+1 .. p+n.
void check_item_pointers(Header& h) {
  const long lo = h.ixstlc(), hi = static_cast<long>(h.ixstlc()) + h.istrsz();
  const long ng = h.ngrpn();
  auto inside = [&](int p, long n) { return p >= lo && p + n <= hi; };
  bool ok = inside(h.ixsslc(), ng) && inside(h.inusct(), ng) && inside(h.invctg(), ng) &&
            inside(h.ifsspg(), ng) && inside(h.ipdwpm(), 0) && inside(h.ixstlc(), ng);
  if (h.ngrpg() > 0) ok = ok && inside(h.igvctg(), ng) && inside(h.itpn2g(), ng * h.ngrpg());
  if (h.nansct() > 0) ok = ok && inside(h.iangpr(), 0) && inside(h.ianmtx(), 0);
  if (!ok) fault("ITEM POINTER OUTSIDE THE CROSS-SECTION TABLE");
}

// The transfer matrix of a medium (record b, in the pool, h relocated; `file` the pointers as
// the file gives them): row ig holds nstor(indwg+ig) entries, at least none and at most one per
// group it can reach, and starts after the entries of the rows before it; the matrix and its
// angular tables lie in the cross-section table.
void check_transfer_rows(Header h, Header file) {
  const int ng = h.ngrpn();
  long total = 0;
  for (int ig = 1; ig <= ng; ++ig) {
    const int n = blnkcm.iget(h.indwg() + static_cast<long>(ig));
    const int start = blnkcm.iget(h.isdwv() + static_cast<long>(ig));
    const long most = static_cast<long>(ng) + h.nupsc();
    if (n < 0 || n > most)
      fault("TRANSFER ROW " + std::to_string(ig) + " LENGTH " + std::to_string(n) + " OUTSIDE 0.." +
            std::to_string(most));
    if (start != total)
      fault("TRANSFER ROW " + std::to_string(ig) + " START " + std::to_string(start) +
            " IS NOT THE " + std::to_string(total) + " ENTRIES OF THE ROWS BEFORE IT");
    total += n;
  }
  const long hi = static_cast<long>(file.ixstlc()) + file.istrsz();
  const long nangle = total * h.nansct();
  if (file.ipdwpm() + total > hi ||
      (h.nansct() > 0 && (file.iangpr() + nangle > hi || file.ianmtx() + nangle > hi)))
    fault("TRANSFER MATRIX OF " + std::to_string(total) +
          " ENTRIES OUTSIDE THE CROSS-SECTION TABLE");
}

// The values of the items of a medium's cross-section table, stored from pool word p + 1 (file:
// the pointers as the file gives them, relative to the table's pointer ixstlc).
void check_table_values(Header h, Header file, long p) {
  const long ng = h.ngrpn();
  auto item = [&](int pointer, long n, double lo, double hi, std::string_view what) {
    check_pool_reals(p + (pointer - file.ixstlc()) + 1, n, lo, hi, what);
  };
  constexpr double kMaxBarn = 1e8; // far above any group cross section
  constexpr double kOne = 1.00001; // a probability, with the rounding of 4-byte sums
  item(file.ixstlc(), ng, 0, kMaxBarn, "TOTAL CROSS SECTION SIGT (BARN)");
  item(file.ixsslc(), ng, 0, kMaxBarn, "SCATTERING CROSS SECTION SIGST (BARN)");
  item(file.inusct(), ng, 0, kOne, "UPSCATTER PROBABILITY PNUP");
  // The non-absorption probability counts the neutrons out of (n,xn) reactions.
  item(file.invctg(), ng, 0, 10, "NON-ABSORPTION PROBABILITY PNABS");
  item(file.ifsspg(), ng, 0, kMaxBarn, "NU*FIS");
  if (h.ngrpg() > 0) {
    item(file.igvctg(), ng, 0, 1e3, "GAMMA GENERATION GAMGEN");
    item(file.itpn2g(), ng * h.ngrpg(), 0, kOne, "NEUTRON-TO-GAMMA TRANSFER");
  }
  long total = 0;
  for (int ig = 1; ig <= ng; ++ig) total += blnkcm.iget(h.indwg() + static_cast<long>(ig));
  item(file.ipdwpm(), total, 0, kOne, "TRANSFER PROBABILITY");
  if (h.nansct() > 0) {
    // A negative first probability marks an entry without angular data.
    item(file.iangpr(), total * h.nansct(), -1, kOne, "ANGLE PROBABILITY");
    item(file.ianmtx(), total * h.nansct(), -kOne, kOne, "ANGLE COSINE");
  }
}

// The residual-nuclei block of nusdum words from pool word k + 1 (k = klnrnc): the species
// count, the species' mass and atomic numbers, the cumulative pair counts of the groups and the
// pairs (species index, value) within the block; an index of 1..s names a species, -2..-6 a
// light nucleus, 0 an empty entry; -1, only as a group's first pair, is its weight entry: the
// residues' weight per non-elastic collision where the collisions making residues outnumber
// those (the reactions with one neutron out add theirs), the group's values being per
// collision making residues.
void check_residuals(long k, long nusdum, int ngrpn) {
  const int s = blnkcm.iget(k + 2);
  if (s < 0 || 2 + 2L * s + ngrpn > nusdum)
    fault("RESIDUAL SPECIES COUNT " + std::to_string(s) + " DOES NOT FIT THE BLOCK OF " +
          std::to_string(nusdum) + " WORDS");
  for (int i = 1; i <= s; ++i) {
    const int a = blnkcm.iget(k + 2 + 2L * i - 1), z = blnkcm.iget(k + 2 + 2L * i);
    if (a < 1 || a > 300 || z < 0 || z > a || z > 110)
      fault("RESIDUAL SPECIES " + std::to_string(i) + " HAS A = " + std::to_string(a) +
            ", Z = " + std::to_string(z));
  }
  const long g0 = k + 2 + 2L * s;
  int before = 0;
  for (int ig = 1; ig <= ngrpn; ++ig) {
    const int cum = blnkcm.iget(g0 + ig);
    if (cum < before || (cum - before) % 2 != 0 || g0 + ngrpn + cum > k + nusdum)
      fault("RESIDUAL PAIR COUNT " + std::to_string(cum) + " OF GROUP " + std::to_string(ig) +
            " OUT OF ORDER OR OUTSIDE THE BLOCK");
    for (long w = g0 + ngrpn + before + 1; w < g0 + ngrpn + cum; w += 2) {
      const int idx = blnkcm.iget(w);
      const bool first = w == g0 + ngrpn + before + 1;
      if (idx > s || idx < -6 || (idx == -1 && !first))
        fault("RESIDUAL SPECIES INDEX " + std::to_string(idx) + " OF GROUP " + std::to_string(ig) +
              " OUTSIDE -6..-2, 0, 1.." + std::to_string(s) + " (-1 FIRST)");
      if (idx == -1)
        check_pool_reals(w + 1, 1, 1e-30, 1e30, "RESIDUE WEIGHT PER NON-ELASTIC COLLISION");
      else if (idx > 0)
        check_pool_reals(w + 1, 1, 0, 1.00001, "RESIDUAL CUMULATIVE PROBABILITY");
      else if (idx < 0)
        check_pool_reals(w + 1, 1, 0, 100, "MEAN NUMBER OF LIGHT NUCLEI");
    }
    before = cum;
  }
}

} // namespace

// The elements of the evaluations in data/sources, as the manifest beside the library lists
// them (every one is in the library that "scripts/make_data --neutrons-all" writes); false when
// the manifest or its line is missing.
bool shipped_elements(const std::string& library, std::vector<int>& zs) {
  const std::size_t dot = library.rfind(".bin");
  if (dot == std::string::npos) return false;
  std::ifstream in(library.substr(0, dot) + ".manifest");
  constexpr std::string_view key = "elements of data/sources";
  std::string line;
  for (int n = 0; n < 100000 && std::getline(in, line); ++n) {
    if (!line.starts_with(key)) continue;
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) return false;
    std::istringstream list(line.substr(colon + 1));
    for (int z = 0; zs.size() < 200 && list >> z;)
      if (z >= 1 && z <= 100) zs.push_back(z);
    return true;
  }
  return false;
}

namespace {

// One isotope of a natural element that the library holds stood in by another isotope or left
// out, as the manifest's line "missing: NICKEL 28 58 NI-58 68.0769 left-out | what it means"
// gives it; jmed is the medium of the run it touches.
struct ElementGap {
  std::string element, isotope, standin, text;
  int z = 0, a = 0, jmed = 0;
  double share = 0;
};
std::vector<ElementGap> g_gaps; // those of the media of the current run

// One line of the manifest beside the library that begins with a key: the words between the key
// and " | ", and the text after it.
struct ManifestLine {
  std::string head, text;
  std::string unread; // "line n: " and the line's start, for a line that does not read
};

std::string unread_line(int n, const std::string& line) {
  return "line " + std::to_string(n) + ": " + line.substr(0, 80);
}

// The lines of the manifest beside the library that begin with key, in their order; a line
// without " | " has no words, so that its reader names it as not read.
std::vector<ManifestLine> manifest_lines(const std::string& library, std::string_view key) {
  std::vector<ManifestLine> out;
  const std::size_t dot = library.rfind(".bin");
  if (dot == std::string::npos) return out;
  std::ifstream in(library.substr(0, dot) + ".manifest");
  std::string line;
  for (int n = 1; n <= 100000 && std::getline(in, line); ++n) {
    if (!line.starts_with(key)) continue;
    const std::size_t bar = line.find(" | ");
    if (bar == std::string::npos)
      out.push_back({"", "", unread_line(n, line)});
    else
      out.push_back(
          {line.substr(key.size(), bar - key.size()), line.substr(bar + 3), unread_line(n, line)});
  }
  return out;
}

// The "missing:" lines of the manifest beside the library; a line that does not read so is named
// in unread (its line number and why).
std::vector<ElementGap> element_gaps(const std::string& library, std::vector<std::string>& unread) {
  constexpr std::string_view key = "  missing: ";
  std::vector<ElementGap> gaps;
  for (const ManifestLine& m : manifest_lines(library, key)) {
    ElementGap g;
    std::istringstream words(m.head);
    std::string extra;
    if (!(words >> g.element >> g.z >> g.a >> g.isotope >> g.share >> g.standin) ||
        (words >> extra) || g.z < 1 || g.z > 110 || g.a < 1 || g.a > 300 ||
        !std::isfinite(g.share) || g.share <= 0 || g.share > 100 || g.element.size() > 8) {
      unread.push_back(m.unread);
      continue;
    }
    g.text = m.text;
    if (gaps.size() < 2000) gaps.push_back(g);
  }
  return gaps;
}

// A share as the manifest gives it, without trailing zeros.
std::string share_text(double share) {
  std::ostringstream o;
  o.precision(6);
  o << share;
  return o.str();
}

// The materials that take their low-energy neutron data from medium jmed, each followed by the
// compounds made of it whose data are those of their constituents ("IRON, STEEL").
std::string medium_users(int jmed, int nmat) {
  std::string users;
  for (int im = 3; im <= nmat; ++im) {
    if (lowneu.neumed(im) != jmed) continue;
    users += (users.empty() ? "" : ", ") + std::string(chqvzm.matnam(im).trimmed());
    for (int m = 3; m <= nmat; ++m) {
      if (qvzmat.icomp(m) <= 0 || !lowneu.lcompn(m)) continue;
      const int first = qvzmat.icomp(m);
      for (int i = first; i < first + qvzcmp.icompl(m); ++i)
        if (qvzcmp.matnum(i) == im) {
          users += ", " + std::string(chqvzm.matnam(m).trimmed());
          break;
        }
    }
  }
  return users;
}

} // namespace

// Said at START on standard output and in the listing: every isotope of a natural element of the
// run that the library stands in by another isotope or leaves out, with its element, its share,
// the stand-in, the materials it touches and what it means for the results (the manifest's
// "missing:" lines, derived by the generator from the data).  Remembers them for the listing's
// material table (element_gap_note).

void announce_element_gaps(int itape) {
  g_gaps.clear();
  const std::string library = rt::unit_name(itape);
  std::vector<std::string> unread;
  const std::vector<ElementGap> all = element_gaps(library, unread);
  const int nmat = qvzmat.nmat;
  std::vector<int> seen;
  for (int im = 3; im <= nmat; ++im) {
    const int jmed = lowneu.neumed(im);
    if (jmed <= 0 || lowneu.imd2nr(jmed) <= 0 || lowneu.id2med(jmed) != -2) continue;
    if (std::find(seen.begin(), seen.end(), jmed) != seen.end()) continue;
    seen.push_back(jmed);
    const std::string name(rt::trim_right(chlwnt.titlow(jmed).view().substr(0, 8)));
    for (const ElementGap& g : all)
      if (g.element == name && g.z == lowneu.id1med(jmed)) {
        g_gaps.push_back(g);
        g_gaps.back().jmed = jmed;
      }
  }
  for (const std::string& u : unread)
    for (int unit : {lunstd, lunout})
      rt::write(unit, "(A)",
                " *** START: neuxsc.manifest beside " + library +
                    ": a line of the isotopes without data not read (" + u + ")");
  if (g_gaps.empty()) {
    fflush();
    return;
  }
  for (int unit : {lunstd, lunout})
    rt::write(unit, "(/,A)",
              " *** START: natural elements of the run that the low-energy neutron library " +
                  library + " does not hold whole (its neuxsc.manifest):");
  int last = 0;
  for (const ElementGap& g : g_gaps) {
    if (g.jmed != last) {
      last = g.jmed;
      const std::string users = medium_users(g.jmed, nmat);
      for (int unit : {lunstd, lunout})
        rt::write(unit, "(A)",
                  "     " + g.element + " (Z = " + std::to_string(g.z) + "), in " + users + ":");
    }
    const std::string what =
        g.standin == "left-out"
            ? "left out: the medium lacks these " + share_text(g.share) +
                  " % of the element's atoms, which neither scatter, capture nor react"
            : "stood in by " + g.standin;
    for (int unit : {lunstd, lunout})
      rt::write(unit, "(A)",
                "       " + g.isotope + ", " + share_text(g.share) + " % of the element: " + what);
    // the manifest's text, one clause a line
    for (std::size_t from = 0; from < g.text.size();) {
      std::size_t to = g.text.find("; ", from);
      if (to == std::string::npos) to = g.text.size();
      for (int unit : {lunstd, lunout})
        rt::write(unit, "(A)", "         " + g.text.substr(from, to - from));
      from = to + 2;
    }
  }
  for (int unit : {lunstd, lunout})
    rt::write(unit, "(A)",
              " *** Their rows in the listing's material correspondence table are marked ^^^.");
  fflush();
}

std::string element_gap_note(int jmed) {
  std::string note;
  for (const ElementGap& g : g_gaps) {
    if (g.jmed != jmed) continue;
    note += (note.empty() ? g.element + " is not the natural element: " : std::string(", ")) +
            g.isotope + " " + share_text(g.share) + " % " +
            (g.standin == "left-out" ? std::string("left out") : "as " + g.standin);
  }
  return note;
}

namespace {

// One nuclide of the library whose data are a model calculation, not an evaluation, as the
// manifest's line "model: PB-206 82 206 24.1 TALYS-2.2 | what it means" gives it (the share of
// the natural element, 0 where it is not a natural isotope); jmed is the medium of the run that
// holds it.
struct ModelIsotope {
  std::string isotope, code, text;
  int z = 0, a = 0, jmed = 0;
  double share = 0;
};
std::vector<ModelIsotope> g_models; // those of the media of the current run

// The "model:" lines of the manifest beside the library; a line that does not read so is named
// in unread (its line number and why).
std::vector<ModelIsotope> model_isotopes(const std::string& library,
                                         std::vector<std::string>& unread) {
  constexpr std::string_view key = "  model: ";
  std::vector<ModelIsotope> out;
  for (const ManifestLine& l : manifest_lines(library, key)) {
    ModelIsotope m;
    std::istringstream words(l.head);
    std::string extra;
    if (!(words >> m.isotope >> m.z >> m.a >> m.share >> m.code) || (words >> extra) || m.z < 1 ||
        m.z > 110 || m.a < 1 || m.a > 300 || !std::isfinite(m.share) || m.share < 0 ||
        m.share > 100 || m.isotope.size() > 8) {
      unread.push_back(l.unread);
      continue;
    }
    m.text = l.text;
    if (out.size() < 2000) out.push_back(m);
  }
  return out;
}

} // namespace

// Said at START on standard output and in the listing: every nuclide of the run's media whose
// data are a model calculation and not an evaluation (the manifest's "model:" lines), with the
// medium and materials that hold it, its share and what the model means for the results.
// Remembers them for the listing's material table (model_isotope_note).
void announce_model_isotopes(int itape) {
  g_models.clear();
  const std::string library = rt::unit_name(itape);
  std::vector<std::string> unread;
  const std::vector<ModelIsotope> all = model_isotopes(library, unread);
  const int nmat = qvzmat.nmat;
  std::vector<int> seen;
  for (int im = 3; im <= nmat; ++im) {
    const int jmed = lowneu.neumed(im);
    if (jmed <= 0 || lowneu.imd2nr(jmed) <= 0) continue;
    if (std::find(seen.begin(), seen.end(), jmed) != seen.end()) continue;
    seen.push_back(jmed);
    const int a = lowneu.id2med(jmed);
    for (const ModelIsotope& m : all)
      if (m.z == lowneu.id1med(jmed) && ((a == -2 && m.share > 0) || a == m.a)) {
        g_models.push_back(m);
        g_models.back().jmed = jmed;
      }
  }
  for (const std::string& u : unread)
    for (int unit : {lunstd, lunout})
      rt::write(unit, "(A)",
                " *** START: neuxsc.manifest beside " + library +
                    ": a line of the model calculations not read (" + u + ")");
  if (g_models.empty()) {
    fflush();
    return;
  }
  for (int unit : {lunstd, lunout})
    rt::write(unit, "(/,A)",
              " *** START: nuclides of the run whose low-energy neutron data in " + library +
                  " are a model calculation, not an evaluation (its neuxsc.manifest):");
  int last = 0;
  for (const ModelIsotope& m : g_models) {
    const std::string medium(rt::trim_right(chlwnt.titlow(m.jmed).view().substr(0, 8)));
    if (m.jmed != last) {
      last = m.jmed;
      for (int unit : {lunstd, lunout})
        rt::write(unit, "(A)",
                  "     " + medium + " (Z = " + std::to_string(m.z) + "), in " +
                      medium_users(m.jmed, nmat) + ":");
    }
    const std::string part = lowneu.id2med(m.jmed) == -2
                                 ? ", " + share_text(m.share) + " % of the element"
                                 : std::string();
    for (int unit : {lunstd, lunout})
      rt::write(unit, "(A)", "       " + m.isotope + part + ": " + m.code + " model calculation");
    for (std::size_t from = 0; from < m.text.size();) {
      std::size_t to = m.text.find("; ", from);
      if (to == std::string::npos) to = m.text.size();
      for (int unit : {lunstd, lunout})
        rt::write(unit, "(A)", "         " + m.text.substr(from, to - from));
      from = to + 2;
    }
  }
  for (int unit : {lunstd, lunout})
    rt::write(unit, "(A)",
              " *** Their rows in the listing's material correspondence table are marked ^^^.");
  fflush();
}

// Said at START on standard output and in the listing, one line per hydrogen medium of the run:
// how its thermal neutrons scatter, from the manifest's description of the medium (bound in
// water, or a free gas), the materials that hold it and the LOW-MAT card that takes the other
// form from the library.  The library's natural hydrogen is the one bound in water, so the
// hydrogen of every material (a plastic, a gas) scatters as in water unless a card says
// otherwise.
void announce_hydrogen_binding(int itape) {
  const std::string library = rt::unit_name(itape);
  std::vector<LibraryMedium> lib;
  if (!library_media(library, lib)) return;
  const int nmat = qvzmat.nmat;
  std::vector<int> seen;
  bool said = false;
  for (int im = 3; im <= nmat; ++im) {
    const int jmed = lowneu.neumed(im);
    if (jmed <= 0 || lowneu.imd2nr(jmed) <= 0 || lowneu.id1med(jmed) != 1) continue;
    if (std::find(seen.begin(), seen.end(), jmed) != seen.end()) continue;
    seen.push_back(jmed);
    const std::string name(rt::trim_right(chlwnt.titlow(jmed).view().substr(0, 8)));
    const LibraryMedium* m = nullptr;
    for (const LibraryMedium& l : lib)
      if (l.name == name && l.z == 1 && l.a == lowneu.id2med(jmed) && l.t == lowneu.id3med(jmed))
        m = &l;
    if (m == nullptr) continue;
    const bool bound = m->text.find("bound in water") != std::string::npos;
    if (!bound && m->text.find("free gas") == std::string::npos) continue; // deuterium
    // The library's hydrogen-1 of the other form, for the card.
    const LibraryMedium* other = nullptr;
    for (const LibraryMedium& l : lib)
      if (other == nullptr && l.z == 1 && (l.a == 1 || l.a == 31) &&
          l.text.find(bound ? "free gas" : "bound in water") != std::string::npos)
        other = &l;
    std::string line = " *** START: the hydrogen of " + medium_users(jmed, nmat) +
                       " takes the library medium " + name + " (" + m->text +
                       "): its thermal neutrons scatter " +
                       (bound ? "on hydrogen bound in water, in a plastic or a gas too"
                              : "on free hydrogen, as in a gas, not as in water");
    if (other != nullptr)
      line += "; a LOW-MAT card of " + std::string(chqvzm.matnam(im).trimmed()) + " with " +
              std::to_string(other->z) + ", " + std::to_string(other->a) + ", " +
              std::to_string(other->t) + " and SDUM " + other->name + " takes " + other->text;
    for (int unit : {lunstd, lunout}) rt::write(unit, "(A)", line);
    said = true;
  }
  if (said) fflush();
}

std::string model_isotope_note(int jmed) {
  std::string note;
  for (const ModelIsotope& m : g_models) {
    if (m.jmed != jmed) continue;
    note +=
        (note.empty() ? std::string("model calculation, not an evaluation: ") : std::string(", ")) +
        m.isotope + (lowneu.id2med(jmed) == -2 ? " " + share_text(m.share) + " %" : std::string()) +
        " (" + m.code + ")";
  }
  return note;
}

namespace {

// What a run loses in the materials of a medium the library lacks (where: their names): the
// neutrons below the library's top energy end where they are.
std::string neutrons_lost(std::string where) {
  for (std::size_t at = where.find(", "); at != std::string::npos; at = where.find(", ", at + 4))
    where.replace(at, 2, " or ");
  std::ostringstream top;
  top << blnkcm.dget(lowneu.idxsec + 1) * 1e3;
  return "       every neutron below " + top.str() + " MeV born in " + where +
         " ends where it is born or enters: a converter or shield of it emits none, and none "
         "scatters, is captured or makes a residue in it";
}

} // namespace

// The media of the run that the library lacks, said at START on standard output: each medium
// with its element and the materials that hold it, what becomes of the neutrons in them, and the
// cure: where the library holds media of the element, the LOW-MAT card that chooses one of them;
// otherwise whether "scripts/make_data --neutrons-all" supplies the element (data/sources holds
// an evaluation of it) or nothing shipped does.
void announce_missing_media(int itape, const std::array<int, dimpar::mxxmdf + 1>& meddum,
                            int nxsmed) {
  const int nmat = qvzmat.nmat;
  const std::string library = rt::unit_name(itape);
  const std::size_t slash = library.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : library.substr(0, slash);
  std::vector<int> shipped;
  const bool listed = shipped_elements(library, shipped);
  rt::write(lunstd, "(/,A)",
            " *** START: the low-energy neutron library " + library +
                " has no data for these media of the run:");
  std::vector<LibraryMedium> held;
  library_media(library, held);
  std::string addable, absent, other, cures;
  for (int lm = 1; lm <= nxsmed; ++lm) {
    const int jmed = meddum[static_cast<std::size_t>(lm)];
    if (jmed <= 0) continue;
    const std::string name(rt::trim_right(chlwnt.titlow(jmed).view().substr(0, 8)));
    const std::string users = medium_users(jmed, nmat);
    int z = lowneu.id1med(jmed), a = lowneu.id2med(jmed);
    for (int im = 3; im <= nmat && (z <= 0 || a == 0); ++im)
      if (lowneu.neumed(im) == jmed) {
        if (z <= 0) z = static_cast<int>(std::lround(qvzmat.ztar(im)));
        if (a == 0) a = qvzmat.mssnum(im); // a material of one isotope
      }
    const int t = lowneu.id3med(jmed);
    std::string line = "     " + name + " (Z = " + std::to_string(z);
    if (a > 0) line += ", A = " + std::to_string(a);
    if (t != 0) line += ", " + std::to_string(t) + " K";
    line += ")" + (users.empty() ? std::string() : ", in " + users);
    rt::write(lunstd, "(A)", line);
    for (int unit : {lunstd, lunout})
      rt::write(unit, "(A)", neutrons_lost(users.empty() ? name : users));
    // The library's own media of the element: a LOW-MAT card ties the material to one of them.
    std::string same;
    int nsame = 0;
    for (const LibraryMedium& m : held)
      if (m.z == z && ++nsame <= 12)
        same += (same.empty() ? "" : ", ") + m.name +
                (m.a > 0 ? " (A = " + std::to_string(m.a) + ")" : std::string(" (natural)"));
    if (nsame > 12) same += ", ...";
    if (nsame > 0) {
      cures += " *** " + name + ": the library's media of Z = " + std::to_string(z) + " are " +
               same + "; a LOW-MAT card of the material with one of these names chooses it.\n";
      continue;
    }
    const bool whole = a <= 0 && (t == 0 || t == 296);
    const bool has = std::find(shipped.begin(), shipped.end(), z) != shipped.end();
    // --neutrons-all is named only for an element its library holds (and this one lacks).
    std::string& to = !listed ? other : !has ? absent : whole ? addable : other;
    to += (to.empty() ? "" : ", ") + name;
  }
  rt::write(lunstd, "(A,1P,E10.4,A)", " *** Neutrons below the library's top energy (",
            blnkcm.dget(lowneu.idxsec + 1),
            " GeV) are not transported in these materials: each one ends where it enters or is "
            "born, its kinetic energy deposited there as particles below threshold; the run goes "
            "on.");
  for (std::size_t from = 0; from < cures.size();) {
    const std::size_t to = cures.find('\n', from);
    rt::write(lunstd, "(A)", cures.substr(from, to - from));
    from = to + 1;
  }
  if (!addable.empty())
    rt::write(lunstd, "(A)",
              " *** " + addable + ": add them with 'scripts/make_data --neutrons-all " + dir +
                  "' (in the source tree), then run again.");
  if (!absent.empty())
    rt::write(lunstd, "(A)",
              " *** " + absent +
                  ": data/sources holds no evaluation of the element; no library of the "
                  "installation supplies it.");
  if (!other.empty())
    rt::write(lunstd, "(A)",
              " *** " + other + ": 'scripts/make_data --neutrons-all " + dir +
                  "' (in the source tree) adds every nuclide data/sources holds, at 296 K; "
                  "neuxsc.manifest lists what the library has.");
  if (!addable.empty() || !absent.empty() || !other.empty())
    rt::write(lunstd, "(A)",
              " *** The library has no medium of their elements; a LOW-MAT card of a material "
              "ties it to another medium of the library by its name.");
  fflush();
}

namespace {
std::string g_library_path;
} // namespace

const std::string& neutron_library_path() { return g_library_path; }

void xsread(int itape) {
  const long mblnmx = addrcm.mblnmx;
  for (int j = 1; j <= dimpar::mxxmdf; ++j) fwdshp.libmed(j) = fwdshp.slot(j) = 0;
  const int nmat = qvzmat.nmat;

  // 1. The file.
  rt::FixedString<21> filnam(lowneu.nmgp == 72 ? "neuxsc-ind_72.bin" : "neuxsc.bin");
  int ierr = 0;
  oauxfi(filnam.trimmed(), itape, "OLD UNFORMATTED READONLY", ierr);
  if (ierr > 0) {
    // The opener looked in the working directory, the installation directory and the home
    // directory; the library belongs to the installation directory.
    const std::string inst(comput.kfldir >= 1 ? chcmpt.hfldir.sub(1, comput.kfldir)
                                              : default_install_dir());
    for (int u : {lunout, lunerr})
      rt::write(u,
                "(1X,'*** Low-energy neutron library ',A,' not found in the working, the',"
                "' installation (',A,') or the home directory ***')",
                filnam.trimmed(), inst);
    flabrt("XSREAD", "ERROR OPENING XSEC FILE " + std::string(filnam.trimmed()) +
                         " (INSTALLATION DIRECTORY " + inst + ")");
  }
  list_data_file("Low-energy neutron library", itape);
  g_library_path = rt::unit_name(itape);
  g_at = Place{std::string(filnam.trimmed()), 0, 0, ""};

  // 2. The request list: the media of materials 3..nmat, each once.
  std::array<int, dimpar::mxxmdf + 1> meddum{};
  long nlast = addrcm.kblnkl;
  int nxsmed = 0;
  for (int jm = 3; jm <= nmat; ++jm) {
    const int jmed = lowneu.neumed(jm);
    if (jmed <= 0) continue;
    bool known = false;
    for (int l = 1; l <= nxsmed && !known; ++l) known = meddum[static_cast<std::size_t>(l)] == jmed;
    if (!known) meddum[static_cast<std::size_t>(++nxsmed)] = jmed;
  }
  lownpt.nxsmed = nxsmed;

  // 3. Area start, on a double word.
  lowneu.i0xsec = static_cast<int>(nlast);
  lowneu.idxsec = static_cast<int>(nlast / 2);
  if (nlast % 2 != 0) {
    lowneu.i0xsec = static_cast<int>(nlast + 1);
    lowneu.idxsec = static_cast<int>(nlast / 2 + 1);
  }
  addrcm.kxsbgn = lowneu.i0xsec;
  bool lnwfmt = true, linfmt = false;
  lowneu.lexkrp = lowneu.lexnnu = false;
  lowneu.npkerm = lowneu.nnuchi = lowneu.ikpbgn = 0;

  // 4. Identification and sizes records.
  int nmgp0 = 0, nmtg0 = 0, mednum = 0;
  ierr = 1;
  for (;;) {
    nmgp0 = lowneu.nmgp;
    nmtg0 = lowneu.nmtg;
    if (!lnwfmt) {
      g_at.record = 1; // the identification record could not be read
      fault("UNRECOGNIZED N XSEC FORMAT");
    }
    rt::FixedString<80> chcopy;
    if (read_next(itape, chcopy) != rt::kIoOk) {
      lnwfmt = linfmt = false;
      rt::rewind_unit(itape);
      g_at.record = 0;
    } else {
      linfmt = rt::index_of(chcopy.view(), "Indep") > 0;
      lowneu.lexkrp = rt::index_of(chcopy.view(), "pKermas") > 0;
      lowneu.lexnnu = rt::index_of(chcopy.view(), "nuInfo") > 0;
      int idummy = 0;
      if (read_next(itape, idummy) == rt::kIoOk) {
        if (idummy < 0) fault("NEGATIVE SIZES WORD IN XSEC FILE");
        mednum = idummy / kSizeBase;
        lowneu.nmgp = (idummy % kSizeBase) / kGroupBase;
        lowneu.nmtg = idummy % kGroupBase;
        break;
      }
    }
    if (++ierr > kMaxAttempts) {
      // The file that was opened, with the directory it was found in.
      std::error_code ec;
      const std::filesystem::path path = std::filesystem::absolute(rt::unit_name(itape), ec);
      for (int u : {lunout, lunerr}) {
        rt::write_l(u, "");
        rt::write_l(u, " ***** ERROR OPENING XSEC FILE!!!!!! *****");
        rt::write(u,
                  "(1X,'***** ',A,' (directory ',A,'): its identification and sizes',"
                  "' records could not be read in ',I0,' attempts *****')",
                  path.filename().string(), path.parent_path().string(), kMaxAttempts);
      }
      stop_run("ERROR OPENING XSEC FILE " + path.string());
    }
  }

  // 5. The group structure must be the run's.
  const int nmgp = lowneu.nmgp, nmtg = lowneu.nmtg;
  if (nmgp != nmgp0 || nmtg != nmtg0) {
    constexpr std::string_view fmt =
        "( /,' *** Voran stopped in Xsread: group number dis',               'agreement between "
        "input and xsec file ****',/,                   ' *** Nmgp = ',I6,', Nmgp0 = ',I6,', "
        "Nmtg = ',I6,                 ', Nmtg0 = ',I6,' ***' )";
    for (int unit : {lunout, lunerr, lunstd}) rt::write(unit, fmt, nmgp, nmgp0, nmtg, nmtg0);
    stop_run("GROUP NUMBER DISAGREEMENT BETWEEN INPUT AND XSEC FILE");
  }
  if (nmgp < 1 || nmgp > dimpar::mxglwn || nmtg < nmgp)
    fault("GROUP NUMBERS OF THE XSEC FILE OUT OF RANGE");

  // 6. Room for the group tables.
  long nreq = 2L * (nmtg + 3L * nmgp + 2);
  if (nlast + nreq >= mblnmx) {
    rt::write_l(lunout, "");
    rt::write_l(lunout, " **** Blank common dimension too small", " for group data !!! **** ");
    rt::write_l(lunout, " **** ", static_cast<int>(nlast + nreq - mblnmx),
                " I*4 locations missing !!! ****");
    stop_run("BLANK COMMON DIMENSION TOO SMALL FOR GROUP DATA");
  }

  // 7. Group tables: each value first in the odd word of its double, then widened in place.
  const long i0 = lowneu.i0xsec;
  // Energies in GeV up to 1 GeV, speeds in cm/s up to the speed of light.
  read_odd_words(itape, i0 + 1, nmgp + 1, 1e-20, 1, "NEUTRON GROUP LIMITS", true);
  read_odd_words(itape, i0 + 2L * nmgp + 3, nmtg - nmgp + 1, 1e-20, 1, "GAMMA GROUP LIMITS", true);
  long isenav = i0 + 2L * nmtg + 4;
  read_odd_words(itape, isenav + 1, nmgp, 1e-20, 1, "MEAN GROUP ENERGIES", false);
  long isveln = isenav + 2L * nmgp;
  read_odd_words(itape, isveln + 1, nmgp, 1e-10, 2.998e10, "GROUP SPEEDS", false);
  for (long j = 1; i0 + 2 * j - 1 <= isveln + 2L * nmgp; ++j)
    blnkcm.dset(lowneu.idxsec + j, wrea8(blnkcm.fget(i0 + 2 * j - 1)));
  nlast = isveln + 4L * nmgp;
  lowneu.ispnav = static_cast<int>((isveln + 2L * nmgp) / 2);
  lowneu.isveln = static_cast<int>(isveln / 2);
  lowneu.isenav = static_cast<int>(isenav / 2);
  const double amn = paprop.am(kNeutron);
  for (int ig = 1; ig <= nmgp; ++ig) {
    const double e = blnkcm.dget(lowneu.isenav + ig);
    blnkcm.dset(lowneu.ispnav + ig, std::sqrt((2 * amn + e) * e));
  }

  // 8. Group listing.
  const int first = static_cast<int>(i0 + 1), last = static_cast<int>(nlast);
  const int ix = lowneu.idxsec;
  if (true) {
    rt::write(lunout,
              "( '1',/,' ***** Neutron Xsec: group limits, average ',              'energies, "
              "velocities and momenta *****',/,                       ' ***** start at location "
              "',                                      I8,', end at location ',I8,' (I*4 addr.) "
              "*****',/ )",
              first, last);
  }
  constexpr std::string_view lower = "( 24X,'  lower limit ',1PE10.4,' GeV',/ )";
  if (lowneu.kprlow > 0) {
    for (int ig = 1; ig <= nmgp; ++ig)
      rt::write(lunout,
                "( 5X,'Neutron group n.:',I5,'  upper limit ',1PE10.4,               ' GeV,  "
                "average energy ',1PE10.4,' GeV,',/,                       29X,'velocity ',     "
                "                                             1PE10.4,' cm/s,  momentum "
                "',1PE10.4,' GeV/c' )",
                ig, blnkcm.dget(ix + ig), blnkcm.dget(lowneu.isenav + ig),
                blnkcm.dget(lowneu.isveln + ig), blnkcm.dget(lowneu.ispnav + ig));
    rt::write(lunout, lower, blnkcm.dget(ix + nmgp + 1));
    for (int ig = 1; ig <= nmtg - nmgp; ++ig)
      rt::write(lunout,
                "( 5X,'Gamma   group n.:',I5,'  upper limit ',1PE10.4,               ' GeV' )", ig,
                blnkcm.dget(ix + nmgp + 1 + ig));
    rt::write(lunout, lower, blnkcm.dget(ix + nmtg + 2));
  } else {
    rt::write(lunout,
              "( /,' *****',20X,' Neutron Xsec:',20X,' ****',/,                    ' **** Group "
              "limits, average ',                                   'energies, velocities and "
              "momenta start at location ',            I8,', end at location ',I8,' (I*4 addr.) "
              "*****',/ )",
              first, last);
  }

  // 9. Library title and the first medium header, read twice.
  std::array<rt::FixedString<4>, 20> title;
  {
    rt::FixedString<80> t;
    if (read_next(itape, t) != rt::kIoOk) file_too_short();
    for (int k = 0; k < 20; ++k) title[static_cast<std::size_t>(k)] = t.view().substr(4 * k, 4);
  }
  if (!linfmt) fault("!LNWFMT || !LINFMT");
  Header h;
  g_at.medium = 1;
  read_header(itape, h);
  if ((lowneu.npkerm > 0) != lowneu.lexkrp) fault("LEXKRP != NPKERM > 0");
  if ((lowneu.nnuchi > 0) != lowneu.lexnnu) fault("LEXNNU != NNUCHI > 0");
  if (lowneu.lexkrp && lowneu.npkerm != kPartialKermas) fault("LEXKRP && NPKERM != MPKERM");
  if (lowneu.lexnnu && lowneu.nnuchi != kFissionValues) fault("LEXNNU && NNUCHI != 5");
  step_back(itape);

  // 10. Summary tables, one row per load position.
  const int ngrpn = lownpt.ngrpn;
  lowneu.ikrbgn = static_cast<int>(nlast);
  lowneu.ipxbgn = static_cast<int>(nlast + static_cast<long>(ngrpn) * nxsmed);
  nlast = lowneu.ipxbgn + static_cast<long>(lowneu.npxsec) * ngrpn * nxsmed;
  if (lowneu.lexkrp) {
    lowneu.ikpbgn = static_cast<int>(nlast);
    nlast += static_cast<long>(lowneu.npkerm) * ngrpn * nxsmed;
  } else {
    lowneu.ikpbgn = kNoPartialKermas;
  }
  if (nlast >= mblnmx) {
    rt::write_l(lunout, "");
    rt::write_l(lunout, " **** Blank common dimension too", " small for neutron Xsec !!! **** ");
    rt::write_l(lunout, " **** ", static_cast<int>(nlast - mblnmx),
                " I*4 locations missing !!! ****");
    stop_run("BLANK COMMON DIMENSION TOO SMALL FOR NEUTRON XSEC");
  }
  const long imstrt = nlast + 1;
  lowneu.imd2nr(lowneu.neumed(1)) = 0;
  lowneu.imd2nr(lowneu.neumed(2)) = 1000;
  Candidates cand;
  pointwise_elements_clear();
  int nmread = 0;
  // Media named after materials whose names the library lacks: those of their compositions.
  media_by_composition(itape, std::span<const int>(meddum.data() + 1, nxsmed));

  // 11. The media, in the order of the file.
  bool complete = false;
  for (int im = 1; im <= mednum && !complete; ++im) {
    g_at.medium = im;
    g_at.name.clear();
    read_header(itape, h);
    if (h.ngrpn() != nmgp) fault("NMGP != NGRPN");
    const int ngrpg = h.ngrpg();
    const int npxsec = lowneu.npxsec;
    const long lenb =
        3L * h.nmixng() + static_cast<long>(h.nelem()) * h.ncoef() + 2L * ngrpn + 2L * ngrpg;
    nreq = static_cast<long>(h.nxsone()) * h.istrsz() + lenb;
    if (nreq + nlast >= mblnmx) {
      rt::write_l(lunout, "");
      rt::write_l(lunout, " **** Blank common dimension too", " small for neutron Xsec !!! **** ");
      rt::write_l(lunout, " **** ", static_cast<int>(nlast + nreq - mblnmx),
                  " I*4 locations missing !!! ****");
      stop_run("BLANK COMMON DIMENSION TOO SMALL FOR NEUTRON XSEC");
    }
    check_item_pointers(h);
    // The transfer-matrix vectors lie in the group-structure record, the cross-section table
    // after it and inside the words reserved for the medium (tested on the file's pointers
    // relative to its record base, before they are moved into the pool).
    auto in_b = [&](int p) {
      const long r = static_cast<long>(p) - h.irsg();
      return r >= 0 && r + ngrpn <= lenb;
    };
    if (!in_b(h.indwg()) || !in_b(h.isdwv()))
      fault("TRANSFER VECTORS OUTSIDE THE GROUP-STRUCTURE RECORD");
    const long table_at = static_cast<long>(h.ixstlc()) - h.irsg();
    if (table_at < lenb || table_at + h.istrsz() > nreq)
      fault("CROSS-SECTION TABLE OUTSIDE THE MEDIUM'S ROOM");
    // Relocation of the file's addresses to this pool.
    const long noffst = nlast - h.irsg();
    Header read = h; // the pointers as the file gives them
    for (int* p : {&h.indwg(), &h.isdwv(), &h.inusct(), &h.ixstlc(), &h.ixsslc(), &h.invctg(),
                   &h.igvctg(), &h.ifsspg(), &h.itpn2g(), &h.ipdwpm(), &h.iangpr(), &h.ianmtx()})
      *p = static_cast<int>(*p + noffst);
    h.irsg() = static_cast<int>(nlast);
    long nfrbdn = nlast + nreq;
    read_words(itape, nlast + 1, lenb);
    check_transfer_rows(h, read);
    long joflst = h.ixstlc();

    rt::FixedString<10> titdum;
    int id1dum = 0, id2dum = 0, id3dum = 0;
    if (read_next(itape, titdum, id1dum, id2dum, id3dum) != rt::kIoOk) file_too_short();
    g_at.name = std::string(titdum.view().substr(0, 8));
    while (!g_at.name.empty() && g_at.name.back() == ' ') g_at.name.pop_back();
    const long mlast = nlast, mfrbdn = nfrbdn, koflst = joflst;

    for (int lm = 1; lm <= nxsmed; ++lm) {
      const int jmed = meddum[static_cast<std::size_t>(lm)];
      if (jmed <= 0 || !matches(jmed, titdum, id1dum, id2dum, id3dum)) continue;
      long p = joflst;
      if (nlast != mlast) {
        nlast = mlast;
        nfrbdn = mfrbdn;
        p = koflst;
      }
      lownpt.jndwg(jmed) = h.indwg();
      lownpt.jsdwv(jmed) = h.isdwv();
      lownpt.jnusct(jmed) = read.inusct();
      lownpt.jgvctg(jmed) = read.igvctg();
      lownpt.jnvctg(jmed) = read.invctg();
      lownpt.janmtx(jmed) = read.ianmtx();
      lownpt.jpdwpm(jmed) = read.ipdwpm();
      lownpt.jangpr(jmed) = read.iangpr();
      lownpt.jtpn2g(jmed) = read.itpn2g();
      lownpt.jxstlc(jmed) = read.ixstlc();
      lownpt.jfsspg(jmed) = read.ifsspg();
      lownpt.jxsslc(jmed) = read.ixsslc();
      lownpt.jstrsz(jmed) = h.istrsz();
      lownpt.jxffst(jmed) = static_cast<int>(p - read.ixstlc());
      fwdshp.libmed(jmed) = im;
      const int n = ++nmread;
      read_words(itape, p + 1, h.istrsz());
      check_table_values(h, read, p);
      joflst = p + h.istrsz();
      const long kerma = lowneu.ikrbgn + static_cast<long>(n - 1) * ngrpn + 1;
      read_words(itape, kerma, ngrpn);
      // Energy deposited per collision, GeV: at most the neutron's and the reaction's energy.
      check_pool_reals(kerma, ngrpn, -1, 1, "KERMA (GEV PER COLLISION)");
      const long partials = lowneu.ipxbgn + static_cast<long>(n - 1) * npxsec * ngrpn + 1;
      read_words(itape, partials, static_cast<long>(npxsec) * ngrpn);
      check_pool_reals(partials, static_cast<long>(npxsec) * ngrpn, 0, 1.00001,
                       "PARTIAL PROBABILITY");
      int nusdum = 0;
      if (read_next(itape, nusdum) != rt::kIoOk) file_too_short();
      if (nusdum >= 1) {
        lowneu.klnrnc(jmed) = static_cast<int>(joflst + 1);
        if (nfrbdn >= lowneu.klnrnc(jmed) + 1L) fault(" XSREAD-IA-NFRBDN");
        const long ib = lowneu.klnrnc(jmed) + static_cast<long>(nusdum);
        nfrbdn = ib;
        nreq = ib - nlast;
        if (ib >= mblnmx) {
          rt::write_l(lunout, "");
          rt::write_l(lunout, " **** Blank common dimension too small",
                      " for neutron residual nuclei infos !!! **** ");
          stop_run("BLANK COMMON DIMENSION TOO SMALL FOR NEUTRON RESIDUAL NUCLEI INFOS");
        }
        read_words(itape, lowneu.klnrnc(jmed) + 1L, nusdum);
        check_residuals(lowneu.klnrnc(jmed), nusdum, ngrpn);
        nlast = ib;
      } else {
        skip_record(itape);
        nlast = joflst;
      }
      if (lowneu.lexkrp) {
        const long first = lowneu.ikpbgn + static_cast<long>(n - 1) * lowneu.npkerm * ngrpn + 1;
        read_words(itape, first, static_cast<long>(lowneu.npkerm) * ngrpn);
        check_pool_reals(first, static_cast<long>(lowneu.npkerm) * ngrpn, -1, 1,
                         "PARTIAL KERMA (GEV PER COLLISION)");
      }
      if (lowneu.lexnnu) {
        int nnuhlp = 0;
        if (read_next(itape, nnuhlp) != rt::kIoOk) file_too_short();
        if (nnuhlp < 1) {
          lownpt.jnnuch(jmed) = kNoFissionData;
          skip_record(itape);
        } else {
          if (nnuhlp != lowneu.nnuchi * ngrpn) fault("NNUHLP !=NNUCHI*NGRPN");
          lownpt.jnnuch(jmed) = static_cast<int>(nlast + 1);
          const long ib = nlast + nnuhlp + 1;
          nfrbdn = ib;
          nreq = nnuhlp + 1L;
          if (ib >= mblnmx) {
            rt::write_l(lunout, "");
            rt::write_l(lunout, " **** Blank common dimension too small",
                        " for neutron fission nu/chi infos !!! **** ");
            stop_run("BLANK COMMON DIMENSION TOO SMALL FOR NEUTRON FISSION NU/CHI INFOS");
          }
          read_words(itape, nlast + 2, nnuhlp);
          // Neutron multiplicities and spectrum fractions of fission.
          check_pool_reals(nlast + 2, nnuhlp, 0, 100, "FISSION NEUTRON DATA");
          nlast = ib;
        }
      } else {
        lownpt.jnnuch(jmed) = kNoFissionData;
      }
      lowneu.id1med(jmed) = id1dum;
      lowneu.id2med(jmed) = id2dum;
      lowneu.id3med(jmed) = id3dum;
      chlwnt.titlow(jmed) = titdum.view().substr(0, 8);
      lowneu.icnmed(jmed) = 0;
      lowneu.ipwsgc(jmed) = 0;
      lowneu.imd2nr(jmed) = n;
      special_materials(jmed, n, id1dum, id2dum, id3dum, cand);
      meddum[static_cast<std::size_t>(lm)] = -jmed;
      const int back = 5 + (lowneu.lexkrp ? 1 : 0) + (lowneu.lexnnu ? 2 : 0);
      for (int k = 0; k < back; ++k) step_back(itape);
    }
    const int skip = 5 + (lowneu.lexkrp ? 1 : 0) + (lowneu.lexnnu ? 2 : 0);
    for (int k = 0; k < skip; ++k) skip_record(itape);
    if (nmread >= nxsmed) complete = true;
  }

  // 13. Requested media missing from the library.
  if (!complete) {
    rt::write_l(lunout, " **** Low energy neutron xsec not found ", "for some media ", nmread,
                nxsmed, " ****");
    for (int lm = 1; lm <= nxsmed; ++lm) {
      const int jmed = meddum[static_cast<std::size_t>(lm)];
      if (jmed <= 0) continue;
      const std::string_view name = chlwnt.titlow(jmed).view().substr(0, 8);
      if (name != "        ") rt::write(lunout, "(1X,A8)", name);
    }
    // The installed library does not yet hold every element (no processable evaluation of some
    // nuclides): rather than refuse every run with such a material, its materials are left
    // without a low-energy medium, which the listing and unit 15 say, and neutrons below the
    // group threshold end in them as in a material without group data.
    announce_missing_media(itape, meddum, nxsmed);
    for (int lm = 1; lm <= nxsmed; ++lm) {
      const int jmed = meddum[static_cast<std::size_t>(lm)];
      if (jmed <= 0) continue;
      for (int im = 3; im <= nmat; ++im)
        if (lowneu.neumed(im) == jmed) lowneu.neumed(im) = 0;
    }
    for (int iu : {lunout, lunerr})
      rt::write_l(iu, " **** Materials of the media above have no low-energy neutron data:",
                  "neutrons below the group threshold are absorbed where they are in them ****");
  }

  // Isotopes of the run's natural elements that the library stands in or leaves out, and the
  // nuclides of its media whose data are a model calculation.
  announce_element_gaps(itape);
  announce_model_isotopes(itape);
  announce_hydrogen_binding(itape);

  // 14. Closing.
  addrcm.kblnkl = nlast;
  addrcm.kxslst = nlast;
  rt::write(lunout,
            "( 1X, 'Group cross sections storage starts at ', I9, /,             ' Last location "
            "used for group xsecs ',I9 )",
            static_cast<int>(imstrt), static_cast<int>(nlast));
  rt::write(lunout, "(/,/,20X,'*** Values read from the cross section file ***')");
  rt::write(lunout, "(1X,20A4)", title[0], title[1], title[2], title[3], title[4], title[5],
            title[6], title[7], title[8], title[9], title[10], title[11], title[12], title[13],
            title[14], title[15], title[16], title[17], title[18], title[19]);
  rt::write(lunout,
            "(/,                                                                ' Number of "
            "primary groups',       8X, I6, /,                     ' Number of primary "
            "downscatters', 2X, I6, /,                     ' Number of primary upscatters',   "
            "4X, I6, /,                     ' Number of secondary groups',     6X, I6, /,       "
            "              ' Number of secondary downscatters',   I6, /,                     ' "
            "Number of neutron+gamma groups', 2X, I6, /,                     ' Total xsec table "
            "length',        9X, I6, /,                     ' Loc. of within group (g->g) xsec',"
            "   I6, /,                     ' Number of media read',          12X, I6, /,        "
            "             ' Number of Leg. coefficients',    5X, I6, /,                     ' "
            "Number of discrete angles',      7X, I6)",
            h.ngrpn(), h.npdwsc(), h.nupsc(), h.ngrpg(), h.nsdwsc(), h.ngrtot(),
            h.nupsc() + h.itotxs() + h.ntdwsc(), h.nupsc() + h.itotxs() + 1, mednum, h.ncoef(),
            h.nansct());
  rt::rewind_unit(itape);
  rt::close_unit(itape);
  addrcm.kpwbgn = addrcm.kblnkl;

  // 15. Point-wise data for the media that can have them.
  for (int i = 0; i < cand.n; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const int kmed = cand.kmed[k];
    int icdumm = 0;
    if (lowneu.icnmed(kmed) > 0) {
      icdumm = lowneu.icnmed(kmed);
      const int ispecl = icdumm;
      pwxsst(cand.kaz[k], cand.ktemp[k], cand.kbou[k], kmed, cand.krct[k], icdumm);
      if (icdumm > 0)
        lowneu.icnmed(kmed) += icdumm;
      else
        lowneu.icnmed(kmed) = 0; // no data set was made: the medium stays group-wise
      // Lithium-6: its other reactions from the file of the nuclide.
      if (icdumm > 0 && ispecl == 6) li6_file_set(icdumm / 1000, cand.ktemp[k], kmed);
    } else {
      pwxsrd(cand.kaz[k], cand.ktemp[k], kmed, icdumm);
      if (icdumm > 0) lowneu.icnmed(kmed) = icdumm;
    }
    if (icdumm > 0) {
      const int kpwx = icdumm / 1000;
      if (kpwx < 1 || kpwx > lwnpwx.nmpwxs) flabrt("XSREAD", "POINT-WISE DATA SET OUT OF RANGE");
      rt::write(lunout,
                "( /,' *** Pointwise cross sections activated for Xsec',             ' mat. "
                "#',I5,' ',A10,' ***',/,' *** from ',1P,E12.5,              ' GeV to ',E12.5,' "
                "GeV ***' )",
                cand.knrd[k], chlwnt.titlow(lwnpwx.kmdpwx(kpwx)), lwnpwx.emnpwx(kpwx),
                lwnpwx.emxpwx(kpwx));
    }
  }
  pointwise_elements_load();
}

} // namespace voran
